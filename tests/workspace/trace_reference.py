#!/usr/bin/python3
"""Sub-path count and covered share of the picture of a traced outline.

Arguments: an SVG file (the potrace command's) or a file of path data with the picture's width and
height in the path's own units (ours). Prints the count and the filled area divided by the
picture's area. Curves are flattened by svgelements; shapely tells a ring's winding, holes wind
against their outlines.
"""
import sys

from shapely.geometry import LinearRing
from svgelements import SVG, Move, Path


def rings(path):
    for sub in path.as_subpaths():
        points = []
        for segment in sub:
            if isinstance(segment, Move):
                points.append((segment.end.x, segment.end.y))
                continue
            for i in range(1, 33):
                p = segment.point(i / 32)
                points.append((p.x, p.y))
        if len(points) >= 3:
            yield points


def shoelace(points):
    area = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        area += x0 * y1 - x1 * y0
    return abs(area) / 2


def measure(paths):
    count = 0
    outer = None
    total = 0.0
    for path in paths:
        for points in rings(path):
            count += 1
            ccw = LinearRing(points).is_ccw
            if outer is None:
                outer = ccw
            total += shoelace(points) if ccw == outer else -shoelace(points)
    return count, abs(total)


def main():
    if len(sys.argv) == 2:
        svg = SVG.parse(sys.argv[1], reify=True)
        count, area = measure(e for e in svg.elements() if isinstance(e, Path))
        width, height = svg.width, svg.height
    else:
        with open(sys.argv[1]) as f:
            count, area = measure([Path(f.read())])
        width, height = float(sys.argv[2]), float(sys.argv[3])
    print(count, area / (width * height))


main()
