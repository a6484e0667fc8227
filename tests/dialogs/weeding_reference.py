"""Checks the weeding dialog's result shape against shapely: its first (closed) outline is the
design's bounding box grown by the border offset, and every piece of an "inside only" weeding line
lies inside the design.

Usage: weeding_reference.py cases.json report.txt
Exit status 0 when every case agrees, 1 when one differs (the report says which), 2 when shapely
is missing.
"""

import json
import sys

try:
    from shapely.geometry import LineString, Polygon, box
    from shapely.ops import unary_union
except ImportError as missing:
    print("missing module: %s" % missing)
    sys.exit(2)

TOLERANCE = 1e-6


def check(case, problems):
    design = unary_union([Polygon(ring) for ring in case["design"]])
    grow = case["offset"] * 96.0
    minx, miny, maxx, maxy = design.bounds
    expected = box(minx - grow, miny - grow, maxx + grow, maxy + grow)
    outline = Polygon(case["outlines"][0])
    if outline.symmetric_difference(expected).area > TOLERANCE:
        problems.append("%s: box %s, expected %s" % (case["name"], outline.bounds, expected.bounds))
    pieces = case["outlines"][1:]
    if len(pieces) != case["pieces"]:
        problems.append("%s: %d pieces, expected %d" % (case["name"], len(pieces), case["pieces"]))
    for piece in pieces:
        line = LineString(piece)
        if not design.buffer(TOLERANCE).contains(line):
            problems.append("%s: piece %s leaves the design" % (case["name"], list(line.coords)))


def main():
    cases = json.load(open(sys.argv[1]))
    problems = []
    for case in cases:
        check(case, problems)
    with open(sys.argv[2], "w") as report:
        report.write("\n".join(problems))
    sys.exit(1 if problems else 0)


main()
