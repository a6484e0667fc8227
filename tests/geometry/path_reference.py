#!/usr/bin/env python3
"""Independent answers for the path hit-test checks, computed with numpy and shapely.

    path_reference.py nearest INPUT OUTPUT
        each input line: x0 y0 x1 y1 x2 y2 x3 y3 qx qy (a cubic and a query point); each output
        line: distance px py, the point of the cubic nearest to the query by dense sampling
        refined by golden-section search
    path_reference.py intersects INPUT OUTPUT
        each input line: n x y ... m x y ... (two polylines); each output line: 1 when shapely
        says they intersect, else 0
    path_reference.py hausdorff INPUT OUTPUT
        each input line: n x y ... m x y ... (two polylines); each output line: their Hausdorff
        distance, both densified to a vertex every half unit
"""

import sys

import numpy as np
from shapely.geometry import LineString, Point


def cubic_points(c, t):
    u = 1.0 - t
    b = np.stack([u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t], axis=-1)
    return b @ c


def nearest(c, q):
    samples = 20001
    t = np.linspace(0.0, 1.0, samples)
    d2 = np.sum((cubic_points(c, t) - q) ** 2, axis=1)
    step = 1.0 / (samples - 1)

    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = c.tolist()
    qx, qy = float(q[0]), float(q[1])

    def at(s):
        u = 1.0 - s
        b0, b1, b2, b3 = u * u * u, 3 * u * u * s, 3 * u * s * s, s * s * s
        return b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3, b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3

    def f(s):
        x, y = at(s)
        return (x - qx) ** 2 + (y - qy) ** 2

    def refine(i):
        # Golden-section search around the sample, then Newton steps on (B(t) - q).B'(t) = 0,
        # which settle the parameter to full precision.
        lo, hi = max(0.0, t[i] - step), min(1.0, t[i] + step)
        phi = (np.sqrt(5.0) - 1.0) / 2.0
        for _ in range(40):
            a = hi - phi * (hi - lo)
            b = lo + phi * (hi - lo)
            if f(a) < f(b):
                hi = b
            else:
                lo = a
        best = (lo + hi) / 2.0
        for _ in range(30):
            u = 1.0 - best
            a, b, e = 3 * u * u, 6 * u * best, 3 * best * best
            dx = a * (x1 - x0) + b * (x2 - x1) + e * (x3 - x2)
            dy = a * (y1 - y0) + b * (y2 - y1) + e * (y3 - y2)
            ddx = 6 * u * (x2 - 2 * x1 + x0) + 6 * best * (x3 - 2 * x2 + x1)
            ddy = 6 * u * (y2 - 2 * y1 + y0) + 6 * best * (y3 - 2 * y2 + y1)
            x, y = at(best)
            rx, ry = x - qx, y - qy
            denominator = dx * dx + dy * dy + rx * ddx + ry * ddy
            if denominator <= 0.0:
                break
            moved = min(1.0, max(0.0, best - (rx * dx + ry * dy) / denominator))
            if abs(moved - best) > 4.0 * step:
                break  # left the minimum's neighbourhood: keep the bracketed value
            best = moved
        return best

    # Every local minimum of the samples is refined, so a second branch of the curve passing
    # almost as close cannot be missed.
    inner = np.flatnonzero((d2[1:-1] <= d2[:-2]) & (d2[1:-1] <= d2[2:])) + 1
    ends = [0, samples - 1]  # a minimum may also hide between an end and its neighbour
    candidates = [refine(int(i)) for i in list(inner) + ends] + [0.0, 1.0]
    best = min(candidates, key=f)
    return float(np.sqrt(f(best))), at(best)


def polylines(line):
    values = [float(v) for v in line.split()]
    n = int(values[0])
    a = list(zip(values[1 : 1 + 2 * n : 2], values[2 : 2 + 2 * n : 2]))
    rest = values[1 + 2 * n :]
    m = int(rest[0])
    b = list(zip(rest[1 : 1 + 2 * m : 2], rest[2 : 2 + 2 * m : 2]))
    return a, b


def densify(points, spacing=0.5):
    """The polyline with extra vertices, no two more than spacing apart, so that shapely's
    vertex-based Hausdorff distance comes within spacing / 2 of the true one."""
    p = np.asarray(points, dtype=float)
    if len(p) < 2:
        return [tuple(v) for v in p]
    out = [p[:1]]
    for a, b in zip(p[:-1], p[1:]):
        n = max(1, int(np.ceil(np.hypot(*(b - a)) / spacing)))
        f = np.arange(1, n + 1)[:, None] / n
        out.append(a + f * (b - a))
    return [tuple(v) for v in np.concatenate(out)]


def geometry(points):
    return Point(points[0]) if len(points) == 1 else LineString(points)


def main():
    mode, source, target = sys.argv[1], sys.argv[2], sys.argv[3]
    out = []
    with open(source) as f:
        lines = [line for line in f if line.strip()]
    for line in lines:
        if mode == "nearest":
            v = np.array([float(x) for x in line.split()])
            c = v[:8].reshape(4, 2)
            distance, p = nearest(c, v[8:10])
            out.append("%.17g %.17g %.17g" % (distance, p[0], p[1]))
        elif mode == "intersects":
            a, b = polylines(line)
            out.append("1" if geometry(a).intersects(geometry(b)) else "0")
        elif mode == "hausdorff":
            a, b = polylines(line)
            out.append("%.17g" % geometry(densify(a)).hausdorff_distance(geometry(densify(b))))
        else:
            sys.exit(2)
    with open(target, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
