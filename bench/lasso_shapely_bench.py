# The lasso's work done by shapely, for the lasso benchmark to stand beside: simplify the track by
# one document unit, then test which boxes the outline contains. Writes the mean seconds per run.
# argv: track file, boxes file, runs, output file.
import sys
import time
from shapely.geometry import Polygon, box
from shapely.prepared import prep

track = [tuple(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
boxes = [box(*map(float, line.split())) for line in open(sys.argv[2]) if line.strip()]
runs = int(sys.argv[3])
start = time.perf_counter()
for _ in range(runs):
    outline = prep(Polygon(track).simplify(1.0))
    held = sum(1 for b in boxes if outline.contains(b))
elapsed = (time.perf_counter() - start) / runs
with open(sys.argv[4], "w") as out:
    out.write("%.9f %d\n" % (elapsed, held))
