#!/usr/bin/python3
"""Outside references of the tree edit tests.

segments OUT: writes a DXF drawing of closed outlines (lines and arcs) with ezdxf, reads it back,
  flattens the arcs, and writes to OUT one line "seg x0 y0 x1 y1" per segment, shuffled and some
  reversed, then one line "area A" per outline with shapely's area of the same outline.
rotate IN OUT: IN holds "pivot x y", "point x y" and "turn degrees x y" lines; writes to OUT one
  "x y" line per turn: the point turned about the pivot by numpy's rotation matrix in the
  program's convention (y pointing down: x' = x cos + y sin, y' = -x sin + y cos).
Exit status 2 when a module is missing.
"""
import math
import random
import sys
import tempfile

try:
    import ezdxf
    import numpy
    from shapely.geometry import Polygon
except ImportError:
    sys.exit(2)


def outlines():
    """Closed outlines as lists of ('line', p0, p1) and ('arc', centre, radius, start, end)."""
    shapes = []
    for k in range(12):
        x = 300.0 * k
        w, h = 100.0 + 7 * k, 60.0 + 5 * k
        r = 10.0 + k
        # A rounded rectangle: four lines and four quarter arcs.
        shapes.append([
            ('line', (x + r, 0), (x + w - r, 0)),
            ('arc', (x + w - r, r), r, 270, 360),
            ('line', (x + w, r), (x + w, h - r)),
            ('arc', (x + w - r, h - r), r, 0, 90),
            ('line', (x + w - r, h), (x + r, h)),
            ('arc', (x + r, h - r), r, 90, 180),
            ('line', (x, h - r), (x, r)),
            ('arc', (x + r, r), r, 180, 270),
        ])
        # A triangle of lines.
        shapes.append([
            ('line', (x, 400), (x + 120, 400)),
            ('line', (x + 120, 400), (x + 50, 500 + k)),
            ('line', (x + 50, 500 + k), (x, 400)),
        ])
    return shapes


def segments_mode(out_path):
    document = ezdxf.new()
    space = document.modelspace()
    for shape in outlines():
        for item in shape:
            if item[0] == 'line':
                space.add_line(item[1], item[2])
            else:
                space.add_arc(item[1], item[2], item[3], item[4])
    with tempfile.NamedTemporaryFile(suffix='.dxf') as handle:
        document.saveas(handle.name)
        read = ezdxf.readfile(handle.name)
    pieces = []
    for entity in read.modelspace():
        if entity.dxftype() == 'LINE':
            pieces.append([(entity.dxf.start.x, entity.dxf.start.y), (entity.dxf.end.x, entity.dxf.end.y)])
        elif entity.dxftype() == 'ARC':
            points = [(v.x, v.y) for v in entity.flattening(0.05)]
            for a, b in zip(points, points[1:]):
                pieces.append([a, b])
    rings = []
    for shape in outlines():
        ring = []
        for item in shape:
            if item[0] == 'line':
                ring.append(item[1])
            else:
                centre, radius, start, end = item[1], item[2], item[3], item[4]
                arc = ezdxf.math.ConstructionArc(centre, radius, start, end)
                ring.extend((v.x, v.y) for v in arc.flattening(0.05))
        rings.append(Polygon(ring).area)
    generator = random.Random(11)
    generator.shuffle(pieces)
    with open(out_path, 'w') as out:
        for piece in pieces:
            if generator.random() < 0.5:
                piece.reverse()
            out.write('seg %.17g %.17g %.17g %.17g\n' % (piece[0][0], piece[0][1], piece[1][0], piece[1][1]))
        for area in rings:
            out.write('area %.17g\n' % area)


def rotate_mode(in_path, out_path):
    pivot = point = None
    results = []
    with open(in_path) as handle:
        for line in handle:
            words = line.split()
            if words[0] == 'pivot':
                pivot = numpy.array([float(words[1]), float(words[2])])
            elif words[0] == 'point':
                point = numpy.array([float(words[1]), float(words[2])])
            elif words[0] == 'turn':
                t = math.radians(float(words[1]))
                # Row vectors times the matrix, as the program's matrices are applied.
                matrix = numpy.array([[math.cos(t), -math.sin(t)], [math.sin(t), math.cos(t)]])
                turned = (point - pivot) @ matrix + pivot
                results.append('%.17g %.17g %s %s' % (turned[0], turned[1], words[2], words[3]))
    with open(out_path, 'w') as out:
        out.write('\n'.join(results) + '\n')


if __name__ == '__main__':
    if sys.argv[1] == 'segments':
        segments_mode(sys.argv[2])
    else:
        rotate_mode(sys.argv[2], sys.argv[3])
