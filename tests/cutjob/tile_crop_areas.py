#!/usr/bin/python3
# Checks the areas of tile pieces against shapely: the even-odd area of the source outlines inside
# the tile rectangle. argv: the cases (JSON), the report file. Exit 0 when all match, 1 when one
# does not, 2 when shapely is missing.
import json
import sys

try:
    from shapely.geometry import Polygon, box
except ImportError:
    sys.exit(2)

with open(sys.argv[1]) as f:
    cases = json.load(f)
faults = []
for case in cases:
    shape = None
    for ring in case["rings"]:
        polygon = Polygon(ring).buffer(0)
        shape = polygon if shape is None else shape.symmetric_difference(polygon)
    left, top, right, bottom = case["rect"]
    expected = shape.intersection(box(left, top, right, bottom)).area
    ours = case["ours"]
    if abs(expected - ours) > 1e-6 * max(1.0, expected):
        faults.append("%s: ours %.9f, shapely %.9f" % (case["name"], ours, expected))
with open(sys.argv[2], "w") as f:
    f.write("%d cases\n" % len(cases))
    f.write("\n".join(faults))
sys.exit(1 if faults else 0)
