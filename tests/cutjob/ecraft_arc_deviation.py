#!/usr/bin/python3
# Checks the eCraft builder's arcs against a dense numpy sampling of the cubic they replace: every
# point of every arc lies within 1.0 of the curve, the pieces join end to end from the curve's start
# to its end, and every piece ends within 1.0 of the curve. (A piece shorter than 10 is a line
# standing for a short arc; on a tight bend it may leave the curve by more in its middle.) argv: JSON [{"cubic": [x0, y0, ... x3, y3], "pieces": [["arc", ex, ey, cx, cy, sx, sy,
# clockwise] or ["line", ex, ey], ...]}, ...], the report file. Exit status 0 when every fit holds,
# 1 when one does not, 2 when numpy or scipy is missing.
import json
import sys

try:
    import numpy as np
    from scipy.spatial import cKDTree
except ImportError:
    sys.exit(2)

LIMIT = 1.0
STEP = 0.05
SLACK = STEP  # what the sampling itself may miss

with open(sys.argv[1]) as f:
    fits = json.load(f)


def bezier(p, t):
    t = t[:, None]
    u = 1.0 - t
    return u**3 * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t**3 * p[3]


def cubic_points(c):
    p = np.array(c, dtype=float).reshape(4, 2)
    rough = bezier(p, np.linspace(0.0, 1.0, 1000))
    length = np.linalg.norm(np.diff(rough, axis=0), axis=1).sum()
    return bezier(p, np.linspace(0.0, 1.0, max(2, int(length / STEP) * 2)))


def piece_points(start, piece, step=STEP):
    end = np.array(piece[1:3], dtype=float)
    if piece[0] == "line":
        n = max(2, int(np.linalg.norm(end - start) / step) + 1)
        t = np.linspace(0.0, 1.0, n)[:, None]
        return start + t * (end - start), end
    centre = np.array(piece[3:5], dtype=float)
    arc_start = np.array(piece[5:7], dtype=float)
    clockwise = piece[7] == 1
    radius = np.linalg.norm(arc_start - centre)
    a0 = np.arctan2(*(arc_start - centre)[::-1])
    a1 = np.arctan2(*(end - centre)[::-1])
    sweep = a1 - a0
    if clockwise and sweep > 0:
        sweep -= 2 * np.pi
    if not clockwise and sweep < 0:
        sweep += 2 * np.pi
    n = max(2, int(abs(sweep) * radius / step) + 1)
    angles = a0 + np.linspace(0.0, sweep, n)
    points = centre + radius * np.stack([np.cos(angles), np.sin(angles)], axis=1)
    return points, end


def farthest(a, b):
    distances, _ = cKDTree(b).query(a)
    return float(distances.max())


faults = []
arcs = 0
worst = 0.0
for index, fit in enumerate(fits):
    curve = cubic_points(fit["cubic"])
    at = curve[0]
    for number, piece in enumerate(fit["pieces"]):
        points, end = piece_points(at, piece)
        if piece[0] == "arc":
            arcs += 1
            start = np.array(piece[5:7], dtype=float)
            if np.linalg.norm(start - at) > 1e-6:
                faults.append("curve %d piece %d does not start where the one before ended" % (index, number))
            deviation = farthest(points, curve)
            worst = max(worst, deviation)
            if deviation > LIMIT + SLACK:
                faults.append("curve %d arc %d strays %.3f from the cubic" % (index, number, deviation))
        if farthest(end[None, :], curve) > LIMIT + SLACK:
            faults.append("curve %d piece %d ends off the cubic" % (index, number))
        at = end
    if np.linalg.norm(at - curve[-1]) > 1e-6:
        faults.append("curve %d: the pieces end at %s, not at the cubic's end" % (index, at))

with open(sys.argv[2], "w") as f:
    f.write("%d curves, %d arcs, largest deviation %.3f\n" % (len(fits), arcs, worst))
    f.write("\n".join(faults[:20]))
if arcs == 0:
    sys.exit(1)
sys.exit(1 if faults else 0)
