#!/usr/bin/python3
# The point at a length along an SVG path, measured by svgelements (the outside measure of the
# Silhouette builder's overcut). argv: the path data, the length, the report file. Writes "x y" to
# the report. Exit status 0, 2 when svgelements is missing.
import sys

try:
    from svgelements import CubicBezier, Line, Path
except ImportError:
    sys.exit(2)

path = Path(sys.argv[1])
target = float(sys.argv[2])
walked = 0.0
for segment in path.segments():
    if segment.start is None or segment.end is None or type(segment).__name__ == "Move":
        continue
    length = segment.length(error=1e-7)
    if walked + length >= target and length > 0:
        # Bisect the segment's own parameter on its measured length.
        low, high = 0.0, 1.0
        for _ in range(40):
            middle = (low + high) / 2
            # The first part of a cubic, split by de Casteljau, measured by svgelements.
            if isinstance(segment, CubicBezier):
                p0, p1, p2, p3 = segment.start, segment.control1, segment.control2, segment.end
                t = middle
                a = p0 + (p1 - p0) * t
                b = p1 + (p2 - p1) * t
                c = p2 + (p3 - p2) * t
                d = a + (b - a) * t
                e = b + (c - b) * t
                f = d + (e - d) * t
                measure = CubicBezier(p0, a, d, f).length(error=1e-7)
            else:
                measure = Line(segment.start, segment.point(middle)).length()
            if walked + measure < target:
                low = middle
            else:
                high = middle
        point = segment.point((low + high) / 2)
        with open(sys.argv[3], "w") as out:
            out.write("%.6f %.6f\n" % (point.x, point.y))
        sys.exit(0)
    walked += length
with open(sys.argv[3], "w") as out:
    out.write("beyond %.6f\n" % walked)
sys.exit(1)
