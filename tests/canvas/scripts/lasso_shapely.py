# Which boxes a closed track holds and which it touches, by shapely.
# argv: track file (x y per line, document units), boxes file (minx miny maxx maxy per line), output.
# Output: one line per box: "<contains> <intersects> <contains is sure> <intersects is sure>"; an
# answer is sure when moving the outline by two units either way does not change it.
import sys
from shapely.geometry import Polygon, box

track = [tuple(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
boxes = [tuple(map(float, line.split())) for line in open(sys.argv[2]) if line.strip()]
outline = Polygon(track)
grown = outline.buffer(2.0)
shrunk = outline.buffer(-2.0)
with open(sys.argv[3], "w") as out:
    for b in boxes:
        shape = box(*b)
        contains, intersects = outline.contains(shape), outline.intersects(shape)
        sure_contains = grown.contains(shape) == shrunk.contains(shape)
        sure_intersects = grown.intersects(shape) == shrunk.intersects(shape)
        out.write("%d %d %d %d\n" % (contains, intersects, sure_contains, sure_intersects))
