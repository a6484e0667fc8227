# Reference for the B-spline tests, with scipy.interpolate.BSpline.
# Input lines: "degree dimension count", the control points, the knots, the parameters to
# evaluate, then optionally the control points of the Bezier chain the spline was converted into.
# Output: the point at each parameter, then (with a chain) the largest distance between the chain's
# Bezier segments and the spline over their knot spans.
import sys

import numpy as np
from math import comb
from scipy.interpolate import BSpline


def numbers(line):
    return [float(v) for v in line.split()]


def main():
    lines = open(sys.argv[1]).read().split("\n")
    degree, dimension, count = (int(v) for v in lines[0].split())
    control = np.array(numbers(lines[1])).reshape(count, dimension)
    knots = np.array(numbers(lines[2]))
    spline = BSpline(knots, control, degree)
    out = []
    for u in numbers(lines[3]):
        out.extend(spline(u))
    if len(lines) > 4 and lines[4].strip():
        chain = np.array(numbers(lines[4])).reshape(-1, dimension)
        order = degree + 1
        breaks = np.unique(knots[degree:count + 1])
        if len(chain) != order * (len(breaks) - 1):
            out.append(1e9)
        else:
            s = np.linspace(0.0, 1.0, 201)
            basis = np.array([comb(degree, i) * s**i * (1 - s)**(degree - i) for i in range(order)])
            worst = 0.0
            for segment in range(len(breaks) - 1):
                points = chain[segment * order:(segment + 1) * order]
                bezier = basis.T @ points
                u = breaks[segment] + s * (breaks[segment + 1] - breaks[segment])
                worst = max(worst, float(np.max(np.abs(bezier - spline(u)))))
            out.append(worst)
    with open(sys.argv[2], "w") as f:
        f.write(" ".join(repr(float(v)) for v in out) + "\n")


main()
