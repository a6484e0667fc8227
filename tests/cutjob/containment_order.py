#!/usr/bin/python3
# Checks the cut order against shapely: every path must be cut before each path that contains it.
# argv: the paths as sent (JSON: a list of rings, each a list of [x, y]), the report file.
# Exit status 0 when the order holds, 1 when it does not, 2 when shapely is missing.
import json
import sys

try:
    from shapely.geometry import Polygon
except ImportError:
    sys.exit(2)

with open(sys.argv[1]) as f:
    rings = json.load(f)
polygons = [Polygon(ring) for ring in rings]
faults = []
pairs = 0
for i, inner in enumerate(polygons):
    for j, outer in enumerate(polygons):
        if i != j and outer.contains(inner):
            pairs += 1
            if j < i:
                faults.append("path %d is cut after path %d, which contains it" % (i, j))
with open(sys.argv[2], "w") as f:
    f.write("%d containing pairs\n" % pairs)
    f.write("\n".join(faults[:20]))
if pairs == 0:
    sys.exit(1)
sys.exit(1 if faults else 0)
