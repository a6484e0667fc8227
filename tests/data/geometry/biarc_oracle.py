# Reference for the biarc tests, with numpy: how far a chain of fitted pieces lies from the cubic.
# Input lines: the cubic's four points (x y each), then one line per piece: "kind start.x start.y
# end.x end.y center.x center.y sweep" (kind 0 line, 1 arc).
# Output: the largest distance from a dense sampling of the cubic to the pieces, and the largest
# distance from a dense sampling of the pieces to the cubic's sampling.
import sys

import numpy as np


def main():
    lines = [l for l in open(sys.argv[1]).read().split("\n") if l.strip()]
    p = np.array([float(v) for v in lines[0].split()]).reshape(4, 2)
    t = np.linspace(0.0, 1.0, 2001)[:, None]
    curve = ((1 - t)**3) * p[0] + 3 * ((1 - t)**2) * t * p[1] + 3 * (1 - t) * t * t * p[2] + t**3 * p[3]
    samples = []
    for line in lines[1:]:
        kind, sx, sy, ex, ey, cx, cy, sweep = (float(v) for v in line.split())
        s = np.linspace(0.0, 1.0, 1001)[:, None]
        if kind == 0:
            samples.append(np.array([sx, sy]) + s * np.array([ex - sx, ey - sy]))
        else:
            radius = np.hypot(sx - cx, sy - cy)
            start = np.arctan2(sy - cy, sx - cx)
            angle = start + s[:, 0] * sweep
            samples.append(np.stack([cx + radius * np.cos(angle), cy + radius * np.sin(angle)], axis=1))
    pieces = np.concatenate(samples)

    def farthest(a, b):
        worst = 0.0
        for chunk in np.array_split(a, max(1, len(a) // 500)):
            d = np.sqrt(((chunk[:, None, :] - b[None, :, :])**2).sum(axis=2)).min(axis=1)
            worst = max(worst, float(d.max()))
        return worst

    with open(sys.argv[2], "w") as f:
        f.write("%r %r\n" % (farthest(curve, pieces), farthest(pieces, curve)))


main()
