#!/usr/bin/python3
"""Times shapely's linemerge on the segments of a file ("x0 y0 x1 y1" per line) and writes
"seconds outlines" to the answer file. Exit status 2 when shapely is missing."""
import sys
import time

try:
    from shapely.geometry import MultiLineString
    from shapely.ops import linemerge
except ImportError:
    sys.exit(2)

segments = []
with open(sys.argv[1]) as handle:
    for line in handle:
        x0, y0, x1, y1 = map(float, line.split())
        segments.append(((x0, y0), (x1, y1)))
start = time.perf_counter()
merged = linemerge(MultiLineString(segments))
seconds = time.perf_counter() - start
count = len(merged.geoms) if hasattr(merged, 'geoms') else 1
with open(sys.argv[2], 'w') as out:
    out.write('%.9f %d\n' % (seconds, count))
