# The eraser's subtraction done by pyclipper, for the eraser benchmark to stand beside: the same
# outline taken from each of the same shapes. Writes the mean seconds per run.
# argv: outline file (one ring per line: x y x y ...), shapes file (one ring per line), runs, output.
import sys
import time
import pyclipper

def rings(path):
    out = []
    for line in open(path):
        v = list(map(float, line.split()))
        if v:
            out.append([(int(round(v[i] * 1000)), int(round(v[i + 1] * 1000))) for i in range(0, len(v), 2)])
    return out

outline = rings(sys.argv[1])
shapes = rings(sys.argv[2])
runs = int(sys.argv[3])
start = time.perf_counter()
kept = 0
for _ in range(runs):
    kept = 0
    for shape in shapes:
        pc = pyclipper.Pyclipper()
        pc.AddPath(shape, pyclipper.PT_SUBJECT, True)
        pc.AddPaths(outline, pyclipper.PT_CLIP, True)
        kept += len(pc.Execute(pyclipper.CT_DIFFERENCE, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO))
elapsed = (time.perf_counter() - start) / runs
with open(sys.argv[4], "w") as out:
    out.write("%.9f %d\n" % (elapsed, kept))
