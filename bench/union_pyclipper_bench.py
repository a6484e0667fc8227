#!/usr/bin/python3
"""Times pyclipper's union of squares read from a file ("x y side" per line; scaled by 1000 to
Clipper's integers, as the program's bridge does) and writes "seconds outlines" to the answer
file. Exit status 2 when pyclipper is missing."""
import sys
import time

try:
    import pyclipper
except ImportError:
    sys.exit(2)

squares = []
with open(sys.argv[1]) as handle:
    for line in handle:
        x, y, side = map(float, line.split())
        squares.append([(x, y), (x + side, y), (x + side, y + side), (x, y + side)])
start = time.perf_counter()
clipper = pyclipper.Pyclipper()
clipper.AddPaths(pyclipper.scale_to_clipper(squares, 1000), pyclipper.PT_SUBJECT, True)
united = clipper.Execute(pyclipper.CT_UNION, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)
outlines = pyclipper.scale_from_clipper(united, 1000)
seconds = time.perf_counter() - start
with open(sys.argv[2], 'w') as out:
    out.write('%.9f %d\n' % (seconds, len(outlines)))
