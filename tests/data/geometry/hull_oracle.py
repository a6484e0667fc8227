# Reference for the concave hull tests, with shapely.
# Input lines: the points (x y pairs), then the ring (x y pairs, closed).
# Output: 1 or 0 for "the ring is a valid polygon", "it covers every point" and "it lies inside the
# convex hull of the points", then the ring's area and the convex hull's area.
import sys

from shapely.geometry import MultiPoint, Polygon


def pairs(line):
    values = [float(v) for v in line.split()]
    return list(zip(values[0::2], values[1::2]))


def main():
    lines = open(sys.argv[1]).read().split("\n")
    points = MultiPoint(pairs(lines[0]))
    ring = Polygon(pairs(lines[1]))
    hull = points.convex_hull
    valid = ring.is_valid
    covers = ring.buffer(1e-7).covers(points)
    inside = hull.buffer(1e-7).covers(ring)
    with open(sys.argv[2], "w") as f:
        f.write("%d %d %d %r %r\n" % (valid, covers, inside, ring.area, hull.area))


main()
