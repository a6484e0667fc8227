"""Checks the outline effects against independent references: shapely measures pierce points
along lines, lattice areas and brush areas, and pyclipper (Clipper 6.4.2 as well) replays the
rhinestone fill's scan-line clip.

Usage: effects_reference.py cases.json report.txt
Exit status 0 when every case agrees, 1 when one differs (the report says which), 2 when a
module is missing.
"""

import json
import sys

try:
    import pyclipper
    from shapely.geometry import LineString, Point, Polygon
    from shapely.ops import unary_union
except ImportError as missing:
    print("missing module: %s" % missing)
    sys.exit(2)


def pierce(case, report):
    line = LineString(case["line"])
    s = case["spacing"]
    expected = [line.interpolate(k * s) for k in range(int(line.length / s + 1e-9) + 1)]
    got = case["points"]
    if len(expected) != len(got):
        report.append("%s: %d pierce points, shapely %d" % (case["name"], len(got), len(expected)))
        return
    for k, (p, q) in enumerate(zip(expected, got)):
        if abs(p.x - q[0]) > 1e-6 or abs(p.y - q[1]) > 1e-6:
            report.append("%s: point %d at %s, shapely %s" % (case["name"], k, q, (p.x, p.y)))


def lattice(case, report):
    bars = unary_union([Polygon(ring) for ring in case["bars"]])
    area = bars.intersection(Polygon(case["object"])).area
    if abs(area - case["ours"]) > case["tolerance"] * area:
        report.append("%s: lattice area %.3f, shapely %.3f" % (case["name"], case["ours"], area))


def scan(case, report):
    pc = pyclipper.Pyclipper()
    pc.AddPath(case["line"], pyclipper.PT_SUBJECT, False)
    pc.AddPaths(case["polygons"], pyclipper.PT_CLIP, True)
    tree = pc.Execute2(pyclipper.CT_INTERSECTION, pyclipper.PFT_EVENODD, pyclipper.PFT_EVENODD)
    expected = sorted(sorted(tuple(p) for p in piece) for piece in pyclipper.OpenPathsFromPolyTree(tree))
    got = sorted(sorted(tuple(p) for p in piece) for piece in case["pieces"])
    if expected != got:
        report.append("%s: pieces %s, pyclipper %s" % (case["name"], got, expected))


def brush(case, report):
    r = case["radius"]
    area = unary_union([Point(c).buffer(r, 64) for c in case["centres"]]).area
    if abs(area - case["ours"]) > 0.02 * area:
        report.append("%s: brush area %.2f, shapely %.2f" % (case["name"], case["ours"], area))


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        cases = json.load(f)
    report = []
    for case in cases.get("pierce", []):
        pierce(case, report)
    for case in cases.get("lattice", []):
        lattice(case, report)
    for case in cases.get("scan", []):
        scan(case, report)
    for case in cases.get("brush", []):
        brush(case, report)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(report) + "\n")
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
