# The line fill's work done by shapely, for the line-fill benchmark to stand beside: a disc of the
# given diameter hatched at the given spacing in three directions (0, 60 and 120 degrees), each
# set of lines intersected with the disc. Writes the mean seconds per run and the pieces made.
# argv: diameter, spacing (document units), runs, output file.
import math
import sys
import time
from shapely.geometry import MultiLineString, Point

diameter, spacing, runs = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
radius = diameter / 2
disc = Point(radius, radius).buffer(radius, resolution=256)
start = time.perf_counter()
pieces = 0
for _ in range(runs):
    pieces = 0
    for degrees in (0.0, 60.0, 120.0):
        a = math.radians(degrees)
        dx, dy = math.cos(a), math.sin(a)
        lines = []
        offset = -radius
        while offset <= radius:
            cx, cy = radius - offset * dy, radius + offset * dx
            lines.append(((cx - diameter * dx, cy - diameter * dy), (cx + diameter * dx, cy + diameter * dy)))
            offset += spacing
        cut = MultiLineString(lines).intersection(disc)
        pieces += len(getattr(cut, 'geoms', [cut]))
elapsed = (time.perf_counter() - start) / runs
with open(sys.argv[4], "w") as out:
    out.write("%.9f %d\n" % (elapsed, pieces))
