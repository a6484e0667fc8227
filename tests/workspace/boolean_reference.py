"""Checks the boolean commands of the main window against shapely: the same two polygons are
united, intersected, excluded and subtracted by shapely, and each result the program made (its
outlines as rings, read even-odd) must agree in area and bounds within 0.1 %.

Usage: boolean_reference.py cases.json report.txt
Exit status 0 when every case agrees, 1 when one differs (the report says which), 2 when shapely
is missing.
"""

import json
import sys

try:
    from shapely.geometry import Polygon
    from shapely.ops import unary_union
except ImportError as missing:
    print("missing module: %s" % missing)
    sys.exit(2)


def even_odd(rings):
    """The area the rings enclose under the even-odd rule."""
    shape = Polygon()
    for ring in rings:
        if len(ring) >= 3:
            shape = shape.symmetric_difference(Polygon(ring).buffer(0))
    return shape


def main():
    cases = json.load(open(sys.argv[1]))
    back = Polygon(cases["back"])
    front = Polygon(cases["front"])
    expected = {
        "union": unary_union([back, front]),
        "intersection": back.intersection(front),
        "exclude": back.symmetric_difference(front),
        "front minus back": front.difference(back),
        "back minus front": back.difference(front),
    }
    failures = []
    for name, rings in cases["results"].items():
        made = even_odd(rings)
        want = expected[name]
        scale = max(want.bounds[2] - want.bounds[0], want.bounds[3] - want.bounds[1])
        if abs(made.area - want.area) > 0.001 * want.area:
            failures.append("%s: area %.4f, shapely %.4f" % (name, made.area, want.area))
        for got, ref in zip(made.bounds, want.bounds):
            if abs(got - ref) > 0.001 * scale:
                failures.append("%s: bounds %s, shapely %s" % (name, made.bounds, want.bounds))
                break
    with open(sys.argv[2], "w") as report:
        report.write("\n".join(failures) + "\n")
    sys.exit(1 if failures else 0)


main()
