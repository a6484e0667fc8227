#!/usr/bin/python3
# Checks the blade-offset points of finished cut paths with shapely: the first point lies the
# offset into the first segment; every later raw point has a finished point the offset (the offset
# + 4 after a segment shorter than 10) beyond it along its incoming segment; every point between two
# of those lies on a corner arc, at that distance from the corner it turns round.
# argv: JSON {"offset": r, "paths": [{"raw": [[x, y], ...], "finished": [...]}, ...]}, the report
# file. Exit status 0 when every point is where it belongs, 1 when not, 2 when shapely is missing.
import json
import math
import sys

try:
    from shapely.geometry import Point
except ImportError:
    sys.exit(2)

TOLERANCE = 1e-6

with open(sys.argv[1]) as f:
    job = json.load(f)
r0 = job["offset"]
faults = []
checked = 0
arc_points = 0


def pushed(p, frm, distance):
    dx, dy = p[0] - frm[0], p[1] - frm[1]
    length = math.hypot(dx, dy)
    return Point(p[0] + distance * dx / length, p[1] + distance * dy / length)


for index, path in enumerate(job["paths"]):
    raw, finished = path["raw"], path["finished"]
    if len(raw) < 2:
        faults.append("path %d has fewer than two raw points" % index)
        continue
    first = pushed(raw[0], raw[1], -r0)
    if Point(finished[0]).distance(first) > TOLERANCE:
        faults.append("path %d starts at %s, not %s" % (index, finished[0], first.coords[0]))
    k = 1
    for j in range(1, len(raw)):
        shifts = (r0, r0 + 4) if j > 1 else (r0,)
        targets = [pushed(raw[j], raw[j - 1], s) for s in shifts]
        corner = Point(raw[j - 1])
        while k < len(finished) and min(Point(finished[k]).distance(t) for t in targets) > TOLERANCE:
            radius = Point(finished[k]).distance(corner)
            if min(abs(radius - r0), abs(radius - r0 - 4)) > TOLERANCE:
                faults.append("path %d point %d %s is neither pushed from raw point %d nor on its corner arc"
                              % (index, k, finished[k], j))
            arc_points += 1
            k += 1
        if k >= len(finished):
            faults.append("path %d has no finished point for raw point %d" % (index, j))
            break
        checked += 1
        k += 1
    if k < len(finished):
        faults.append("path %d has %d finished points beyond its last raw point" % (index, len(finished) - k))

with open(sys.argv[2], "w") as f:
    f.write("%d pushed points, %d corner-arc points\n" % (checked, arc_points))
    f.write("\n".join(faults[:20]))
if checked == 0 or arc_points == 0:
    sys.exit(1)
sys.exit(1 if faults else 0)
