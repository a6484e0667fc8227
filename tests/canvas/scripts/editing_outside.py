# Reference answers for the editing tools, computed outside the program.
# argv: "perspective" in out: in holds the rectangle's corners (8 numbers), the envelope's corners
#   (8 numbers) and then one point per line (x y, inches); out gets each point mapped by OpenCV's
#   getPerspectiveTransform and perspectiveTransform.
# argv: "areas" in out: one case per line, out gets one area (square inches) per line:
#   erase l t r b width x y ...   the rectangle less the round-tipped stroke (shapely)
#   brush width x y ...           the round-tipped stroke itself (shapely)
#   bridge l t r b width x1 y1 x2 y2   the rectangle less the band along the segment (pyclipper)
#   crop l t r b cl ct cr cb      the rectangle's part inside the crop rectangle (shapely)
import sys


def perspective(source, target):
    import numpy as np
    import cv2
    lines = [list(map(float, l.split())) for l in open(source) if l.strip()]
    src = np.array(lines[0], dtype=np.float64).reshape(4, 2).astype(np.float32)
    dst = np.array(lines[1], dtype=np.float64).reshape(4, 2).astype(np.float32)
    matrix = cv2.getPerspectiveTransform(src, dst)
    points = np.array(lines[2:], dtype=np.float64).reshape(-1, 1, 2)
    mapped = cv2.perspectiveTransform(points, matrix.astype(np.float64))
    with open(target, "w") as out:
        for p in mapped.reshape(-1, 2):
            out.write("%.12f %.12f\n" % (p[0], p[1]))


def stroke(width, coords):
    from shapely.geometry import LineString, Point
    points = list(zip(coords[0::2], coords[1::2]))
    if len(points) == 1:
        return Point(points[0]).buffer(width / 2, 256)
    return LineString(points).buffer(width / 2, 256)


def areas(source, target):
    from shapely.geometry import box
    import pyclipper
    with open(target, "w") as out:
        for line in open(source):
            words = line.split()
            if not words:
                continue
            kind, v = words[0], list(map(float, words[1:]))
            if kind == "erase":
                area = box(*v[0:4]).difference(stroke(v[4], v[5:])).area
            elif kind == "brush":
                area = stroke(v[0], v[1:]).area
            elif kind == "bridge":
                l, t, r, b, w, x1, y1, x2, y2 = v
                dx, dy = x2 - x1, y2 - y1
                n = (dx * dx + dy * dy) ** 0.5
                ox, oy = dy / n * w / 2, -dx / n * w / 2
                scale = 1e6
                rect = [(l, t), (r, t), (r, b), (l, b)]
                band = [(x1 + ox, y1 + oy), (x2 + ox, y2 + oy), (x2 - ox, y2 - oy), (x1 - ox, y1 - oy)]
                pc = pyclipper.Pyclipper()
                pc.AddPath(pyclipper.scale_to_clipper(rect, scale), pyclipper.PT_SUBJECT, True)
                pc.AddPath(pyclipper.scale_to_clipper(band, scale), pyclipper.PT_CLIP, True)
                result = pc.Execute(pyclipper.CT_DIFFERENCE, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)
                # Holes come back wound against their outline: the signed sum is the area.
                area = abs(sum(pyclipper.Area(p) for p in result)) / (scale * scale)
            elif kind == "crop":
                area = box(*v[0:4]).intersection(box(*v[4:8])).area
            else:
                raise SystemExit("unknown case " + kind)
            out.write("%.12f\n" % area)


if __name__ == "__main__":
    {"perspective": perspective, "areas": areas}[sys.argv[1]](sys.argv[2], sys.argv[3])
