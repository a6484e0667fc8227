"""Checks the shape effects against independent references: numpy multiplies the same three
rotations (column-vector form) for the 3D rotation and the perspective, and shapely measures the
wrapper outline's distances from the cone's tip.

Usage: shape_effects_reference.py cases.json report.txt
Exit status 0 when every case agrees, 1 when one differs (the report says which), 2 when a
module is missing.
"""

import json
import math
import sys

try:
    import numpy as np
    from shapely.geometry import Point
except ImportError as missing:
    print("missing module: %s" % missing)
    sys.exit(2)


def rotation(ax, ay, az):
    x, y, z = (math.radians(a) for a in (ax, ay, az))
    rx = np.array([[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]])
    ry = np.array([[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]])
    rz = np.array([[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]])
    return rz @ ry @ rx


def rotate(case, report):
    r = rotation(*case["angles"])
    cx, cy = case["center"]
    p = min(case["perspective"], 100.0)
    size = case["size"]
    d = (100.0 - p) / 100.0 * size + size * 0.5
    for (x, y), (ox, oy) in zip(case["points"], case["ours"]):
        v = r @ np.array([x - cx, y - cy, 0.0])
        X, Y, Z = v
        if p != 0:
            X, Y = X * d / (d + Z), Y * d / (d + Z)
        if abs(cx + X - ox) > 1e-9 or abs(cy + Y - oy) > 1e-9:
            report.append("%s: (%g, %g) gave (%r, %r), numpy (%r, %r)" % (case["name"], x, y, ox, oy, cx + X, cy + Y))


def wrapper(case, report):
    tip = Point(0, 0)
    radii = case["radii"]
    for x, y in case["points"]:
        d = tip.distance(Point(x, y))
        if min(abs(d - r) for r in radii) > case["tolerance"]:
            report.append("%s: outline point (%g, %g) lies %g from the tip" % (case["name"], x, y, d))


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        cases = json.load(f)
    report = []
    for case in cases.get("rotate", []):
        rotate(case, report)
    for case in cases.get("wrapper", []):
        wrapper(case, report)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(report) + "\n")
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
