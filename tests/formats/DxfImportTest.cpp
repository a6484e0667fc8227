// The DXF import: drawings written by ezdxf (python3-ezdxf) at test time, read back and measured
// against ezdxf's own geometry (bulge arcs, spline points); unit scaling, joining, the y mirror,
// blocks and inserts, the binary form, and damaged or hostile files.

#include "tests/formats/FormatsTestSupport.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "formats/dxf/DxfGroupStream.h"
#include "formats/dxf/DxfReader.h"
#include "formats/dxf/NuboObjectImporterDxf.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace unity_DxfImportTest {

namespace {

// Writes every fixture into the folder, and refs.txt: one line per reference, a name and numbers.
const char* const kFixtures = R"PY(
import sys, math, ezdxf
from ezdxf.math import bulge_to_arc
out = sys.argv[1]
refs = open(out + '/refs.txt', 'w')

def new(units):
    doc = ezdxf.new('R2010')
    if units is None:
        del doc.header['$INSUNITS']
    else:
        doc.header['$INSUNITS'] = units
    return doc

for name, units in (('units_none', None), ('units_6', 6), ('units_1', 1)):
    doc = new(units)
    doc.modelspace().add_line((0, 0), (25.4, 0))
    doc.saveas(out + '/' + name + '.dxf')

doc = new(4)
msp = doc.modelspace()
for a, b in (((0, 0), (10, 0)), ((10, 10), (10, 0)), ((10, 10), (0, 10)), ((0, 10), (0, 0))):
    msp.add_line(a, b)
doc.saveas(out + '/square.dxf')

doc = new(6)
msp = doc.modelspace()
for i in range(12):
    x = i * 20
    for a, b in (((x, 0), (x + 10, 0)), ((x + 10, 10), (x + 10, 0)), ((x + 10, 10), (x, 10)), ((x, 10), (x, 0))):
        msp.add_line(a, b)
doc.saveas(out + '/squares.dxf')

doc = new(4)
doc.modelspace().add_line((0, 0), (0, 10))
doc.saveas(out + '/mirror.dxf')

for flags in (0, 1, 129):
    doc = new(6)
    p = doc.modelspace().add_lwpolyline([(0, 0), (10, 0), (10, 10)])
    p.dxf.flags = flags
    doc.saveas(out + '/lw%d.dxf' % flags)

for i, b in enumerate((0.5, 1, 2, -0.5, -3)):
    doc = new(6)
    doc.modelspace().add_lwpolyline([(0, 0, 0, 0, b), (10, 0)], format='xyseb')
    c, sa, ea, r = bulge_to_arc((0, 0), (10, 0), b)
    doc.saveas(out + '/bulge%d.dxf' % i)
    refs.write('bulge%d %r %r %r\n' % (i, c.x, c.y, r))

doc = new(6)
doc.modelspace().add_arc((0, 0), 10, 0, 0)
doc.saveas(out + '/arc.dxf')

doc = new(6)
blk = doc.blocks.new('B', base_point=(1, 1))
blk.add_lwpolyline([(1, 1), (6, 1), (6, 6), (1, 6)], close=True)
doc.modelspace().add_blockref('B', (100, 0))
doc.modelspace().add_blockref('B', (200, 50), dxfattribs={'xscale': 2, 'yscale': 2, 'rotation': 90})
doc.saveas(out + '/block.dxf')

doc = new(4)
msp = doc.modelspace()
msp.add_line((0, 0), (30, 5))
msp.add_arc((50, 50), 12, 30, 250)
msp.add_circle((-20, 10), 7)
msp.add_lwpolyline([(0, 40, 0, 0, 0.4), (20, 45, 0, 0, -1.5), (35, 60), (10, 70)], format='xyseb', close=True)
msp.add_open_spline([(60, 0), (70, 20), (90, -10), (100, 15)], degree=3)
blk = doc.blocks.new('C')
blk.add_circle((0, 0), 3)
blk.add_line((0, 0), (5, 5))
msp.add_blockref('C', (120, 20), dxfattribs={'rotation': 30, 'xscale': 1.5})
doc.saveas(out + '/mixed.dxf')
doc.saveas(out + '/mixed_bin.dxf', fmt='bin')

doc = new(6)
blk = doc.blocks.new('S')
blk.add_line((0, 0), (5, 0))
blk.add_blockref('S', (10, 10))
doc.modelspace().add_blockref('S', (0, 0))
doc.saveas(out + '/self.dxf')

doc = new(6)
a = doc.blocks.new('A')
a.add_line((0, 0), (5, 0))
a.add_blockref('B', (0, 10))
b = doc.blocks.new('B')
b.add_line((0, 0), (5, 3))
b.add_blockref('A', (0, 20))
doc.modelspace().add_blockref('A', (0, 0))
doc.saveas(out + '/mutual.dxf')

doc = new(6)
for k in range(100):
    doc.blocks.new('D%d' % k).add_blockref('D%d' % (k + 1), (1, 0))
doc.blocks.new('D100').add_line((0, 0), (1, 1))
doc.modelspace().add_blockref('D0', (0, 0))
doc.modelspace().add_line((0, 5), (1, 5))
doc.saveas(out + '/deep.dxf')

doc = new(6)
doc.blocks.new('N0').add_line((0, 0), (1, 0))
for k in range(1, 5):
    doc.blocks.new('N%d' % k).add_blockref('N%d' % (k - 1), (0, 0), dxfattribs={'column_count': 100, 'row_count': 100, 'column_spacing': 2, 'row_spacing': 2})
doc.modelspace().add_blockref('N4', (0, 0))
doc.saveas(out + '/explode.dxf')
doc = new(6)
msp = doc.modelspace()
msp.add_circle((10, 0), 1, dxfattribs={'extrusion': (0, 0, -1)})
msp.add_lwpolyline([(20, 0), (30, 0)], dxfattribs={'extrusion': (0, 0, -1)})
msp.add_arc((50, 0), 2, 0, 90, dxfattribs={'extrusion': (0, 0, -1)})
doc.saveas(out + '/extrusion.dxf')
refs.close()
)PY";

// Drawings of every kind of entity a cutter can cut, in the DXF versions that hold it (R12 in
// ASCII and binary), and geometry.txt: ezdxf's own reading of each, flattened to 0.001 mm, one
// line per outline (the drawing's name, then x y pairs in millimetres).
const char* const kReferenceDrawings = R"PY(
import sys, math, ezdxf
from ezdxf import path as ezpath
from ezdxf.disassemble import recursive_decompose
out = sys.argv[1]
refs = open(out + '/geometry.txt', 'w')

def reference(name, doc, skip=()):
    for e in recursive_decompose(e for e in doc.modelspace() if e.dxftype() not in skip):
        if e.dxftype() == 'SPLINE' and e.control_point_count():
            # ezdxf's own curve over the knots that define it (its path runs over every knot,
            # beyond the defined span of a periodic spline)
            curve = e.construction_tool()
            knots = curve.knots()
            a, b = knots[curve.degree], knots[curve.count]
            pts = [curve.point(a + (b - a) * i / 2000) for i in range(2001)]
            refs.write(name + ' ' + ' '.join('%r %r' % (v.x, v.y) for v in pts) + '\n')
            continue
        if e.dxftype() in ('CIRCLE', 'ARC', 'ELLIPSE'):
            # points on the curve itself (ezdxf's path of a circle is four cubics)
            pts = list(e.flattening(0.0005))
            if len(pts) >= 2:
                refs.write(name + ' ' + ' '.join('%r %r' % (v.x, v.y) for v in pts) + '\n')
            continue
        try:
            p = ezpath.make_path(e)
        except TypeError:
            continue
        for sub in p.sub_paths():
            pts = list(sub.flattening(0.001))
            if len(pts) < 2:
                continue
            refs.write(name + ' ' + ' '.join('%r %r' % (v.x, v.y) for v in pts) + '\n')

def save(name, doc, binary=False):
    doc.saveas(out + '/' + name + '.dxf', fmt='bin' if binary else 'asc')
    reference(name, doc)

def new(version):
    doc = ezdxf.new(version)
    doc.header['$INSUNITS'] = 4
    return doc

for v in ('R12', 'R2000', 'R2010', 'R2018'):
    doc = new(v)
    msp = doc.modelspace()
    msp.add_polyline2d([(0, 0), (20, 0), (20, 10), (5, 15)])
    msp.add_polyline2d([(30, 0, 0.5), (50, 0, 0), (50, 20, -1.2), (30, 20, 0)], format='xyb', close=True)
    msp.add_polyline3d([(60, 0, 0), (70, 5, 3), (80, 0, 6), (90, 10, 0)])
    blk = doc.blocks.new('P')
    blk.add_polyline2d([(0, 0), (5, 0), (5, 5), (0, 5)], close=True)
    blk.add_polyline2d([(0, 0, 1), (5, 5, 0)], format='xyb')
    msp.add_blockref('P', (100, 0))
    msp.add_blockref('P', (100, 20), dxfattribs={'xscale': 2, 'yscale': 1.5, 'rotation': 30})
    save('polyline_' + v, doc)
    if v == 'R12':
        save('polyline_bin_' + v, doc, True)
    # arcs with angles beyond one turn or below zero
    doc = new(v)
    msp = doc.modelspace()
    for i, (a, b) in enumerate(((-30, 400), (370, 20), (720, 90), (-400, -300), (10, 370), (-90, 90))):
        msp.add_arc((i * 30, 0), 10, a, b)
    save('arcs_' + v, doc)
    if v == 'R12':
        save('arcs_bin_' + v, doc, True)
    # blocks used before they are defined, nested, and a grid
    doc = new(v)
    outer = doc.blocks.new('OUTER')
    outer.add_blockref('INNER', (10, 0), dxfattribs={'rotation': 90})
    outer.add_line((0, 0), (3, 0))
    inner = doc.blocks.new('INNER', base_point=(1, 1))
    inner.add_circle((1, 1), 2)
    inner.add_polyline2d([(1, 1), (4, 1), (4, 3)])
    msp = doc.modelspace()
    msp.add_blockref('OUTER', (50, 50), dxfattribs={'xscale': 2, 'yscale': 2, 'rotation': 45})
    ref = msp.add_blockref('INNER', (0, 80), dxfattribs={'column_count': 3, 'row_count': 2, 'column_spacing': 12, 'row_spacing': 9}) if v != 'R12' else msp.add_blockref('INNER', (0, 80))
    save('blocks_' + v, doc)

    # loose pieces: a square of lines, an open chain, and ends a little apart
    doc = new(v)
    msp = doc.modelspace()
    for a, b in (((0, 0), (10, 0)), ((10, 10), (10, 0)), ((10, 10), (0, 10)), ((0, 10), (0, 0))):
        msp.add_line(a, b)
    msp.add_line((20, 0), (30, 0))
    msp.add_arc((30, 5), 5, -90, 90)
    msp.add_line((30, 10), (22, 10))
    msp.add_line((40, 0), (50, 0))
    msp.add_line((50.3, 0), (60, 0))
    for a, b in (((70, 0), (80, 0)), ((80, 0), (80, 10)), ((80, 10), (70, 10)), ((70, 10), (70, 0.1))):
        msp.add_line(a, b)
    save('join_' + v, doc)
    if v == 'R12':
        # the drawing's entities ahead of the blocks they insert
        text = open(out + '/blocks_R12.dxf').read().split('\n')
        sections, at = [], 0
        while at < len(text):
            if text[at].strip() == '0' and at + 1 < len(text) and text[at + 1].strip() == 'SECTION':
                end = at
                while not (text[end].strip() == '0' and text[end + 1].strip() == 'ENDSEC'):
                    end += 2
                sections.append((text[at + 3].strip(), text[at:end + 2]))
                at = end + 2
            else:
                break
        order = {'HEADER': 0, 'TABLES': 1, 'ENTITIES': 2, 'BLOCKS': 3}
        sections.sort(key=lambda s: order.get(s[0], 4))
        with open(out + '/blocks_late_R12.dxf', 'w') as f:
            f.write('\n'.join(line for _, lines in sections for line in lines) + '\n  0\nEOF\n')
        for line in open(out + '/geometry.txt').read().splitlines():
            if line.startswith('blocks_R12 '):
                refs.write('blocks_late_R12 ' + line.split(' ', 1)[1] + '\n')
    if v == 'R12':
        continue
    doc = new(v)
    msp = doc.modelspace()
    msp.add_open_spline([(0, 0), (10, 20), (30, -10), (40, 15), (55, 5), (70, 30)], degree=3)
    msp.add_open_spline([(0, 40), (10, 60), (30, 30), (40, 55)], degree=2)
    msp.add_open_spline([(0, 80), (10, 100), (20, 70), (30, 95), (40, 75), (50, 99), (60, 80)], degree=5)
    msp.add_rational_spline([(80, 0), (80, 40), (120, 40), (120, 0)], [1, 10, 0.3, 2], degree=3)
    msp.add_rational_spline([(80, 60), (80, 100), (120, 100)], [1, 0.7071, 1], degree=2)
    s = msp.add_spline(dxfattribs={"degree": 3}); s.set_closed([(150, 0, 0), (170, 10, 0), (180, 30, 0), (160, 40, 0), (140, 20, 0)])
    # given by fit points alone, with and without end tangents
    msp.add_spline([(200, 0), (210, 15), (225, 5), (240, 20), (250, 0), (262, 9)])
    s = msp.add_spline([(200, 50), (215, 70), (230, 55), (245, 75)])
    s.dxf.start_tangent = (0, 1, 0)
    s.dxf.end_tangent = (1, -1, 0)
    save('splines_' + v, doc)
    doc = new(v)
    msp = doc.modelspace()
    msp.add_ellipse((0, 0), major_axis=(20, 5), ratio=0.4)
    msp.add_ellipse((60, 0), major_axis=(0, 15), ratio=0.5, start_param=-1, end_param=4)
    msp.add_solid([(100, 0), (120, 0), (100, 10), (125, 15)])
    msp.add_solid([(130, 0), (150, 0), (140, 10)])
    msp.add_trace([(0, 50), (20, 50), (0, 55), (20, 58)])
    h = msp.add_hatch()
    h.paths.add_polyline_path([(40, 50), (60, 50, 0.6), (60, 70), (40, 70)], is_closed=True)
    e = h.paths.add_edge_path()
    e.add_line((70, 50), (90, 50))
    e.add_arc((90, 60), 10, -90, 90)
    e.add_ellipse((80, 70), major_axis=(10, 0), ratio=0.5, start_angle=0, end_angle=180)
    e.add_line((70, 70), (70, 50))
    e2 = h.paths.add_edge_path()
    e2.add_arc((120, 60), 8, 0, 360)
    e3 = h.paths.add_edge_path()
    e3.add_line((140, 50), (150, 50))
    e3.add_arc((150, 55), 5, 90, 270, ccw=False)
    e3.add_line((150, 60), (140, 60))
    e3.add_line((140, 60), (140, 50))
    # an ellipse edge whose angles are not its parameters, closed by a line
    def at(angle):
        t = math.atan2(math.sin(math.radians(angle)) / 0.5, math.cos(math.radians(angle)))
        return (200 + 10 * math.cos(t), 50 + 5 * math.sin(t))
    e4 = h.paths.add_edge_path()
    e4.add_ellipse((200, 50), major_axis=(10, 0), ratio=0.5, start_angle=30, end_angle=200)
    e4.add_line(at(200), at(30))
    # spline edges, by control points and by fit points
    e5 = h.paths.add_edge_path()
    e5.add_spline(control_points=[(220, 0), (230, 20), (250, -10), (260, 0)], degree=3)
    e5.add_line((260, 0), (220, 0))
    e6 = h.paths.add_edge_path()
    e6.add_spline(fit_points=[(270, 0), (280, 15), (295, 5), (310, 20), (320, 0), (332, 9)])
    e6.add_line((332, 9), (270, 0))
    # the same kinds drawn with an upside-down extrusion
    up = {'extrusion': (0, 0, -1)}
    msp.add_ellipse((0, 100), major_axis=(20, 5), ratio=0.4, start_param=0.5, end_param=3, dxfattribs=up)
    msp.add_solid([(-100, 100), (-120, 100), (-100, 110), (-125, 115)], dxfattribs=up)
    h = msp.add_hatch(dxfattribs=up)
    h.paths.add_polyline_path([(-40, 150), (-60, 150, 0.6), (-60, 170), (-40, 170)], is_closed=True)
    e = h.paths.add_edge_path()
    e.add_line((-140, 150), (-150, 150))
    e.add_arc((-150, 155), 5, 90, 270, ccw=False)
    e.add_line((-150, 160), (-140, 160))
    e.add_ellipse((-140, 155), major_axis=(0, 5), ratio=0.6, start_angle=180, end_angle=360, ccw=False)
    # a circle and an ellipse large enough that four cubics would stray, an arc without a radius
    # (on the circle, where it cannot hide), and one edge path holding two loops
    msp.add_circle((0, 2000), 775)
    msp.add_ellipse((2000, 2000), major_axis=(400, 0), ratio=0.75)
    msp.add_arc((775, 2000), 0, 0, 90)
    h = msp.add_hatch()
    e = h.paths.add_edge_path()
    for x in (400, 420):
        e.add_line((x, 0), (x + 10, 0))
        e.add_line((x + 10, 0), (x + 10, 10))
        e.add_line((x + 10, 10), (x, 10))
        e.add_line((x, 10), (x, 0))
    save('fills_' + v, doc)

# 3DFACEs and a DIMENSION, which a cutter can cut, among entities it cannot, and leftout.txt:
# ezdxf's count of the entities of every kind the import leaves out, over the drawing and its
# blocks (the dimension's own block holds its text and points)
cut = {'LINE', 'ARC', 'CIRCLE', 'LWPOLYLINE', 'POLYLINE', 'SPLINE', 'ELLIPSE', 'SOLID', 'TRACE', 'HATCH',
       'INSERT', '3DFACE', 'DIMENSION', 'VIEWPORT', 'ATTDEF'}
left = open(out + '/leftout.txt', 'w')
for v in ('R12', 'R2010'):
    doc = new(v)
    msp = doc.modelspace()
    msp.add_3dface([(0, 0, 0), (20, 0, 5), (20, 10, 5), (0, 10, 0)])
    msp.add_3dface([(30, 0, 0), (45, 0, 0), (30, 12, 3), (30, 12, 3)])
    msp.add_linear_dim(base=(10, 30), p1=(0, 20), p2=(40, 20)).render()
    msp.add_text('one', dxfattribs={'insert': (0, 60)})
    msp.add_text('two', dxfattribs={'insert': (0, 70)})
    for x in (5, 6, 7):
        msp.add_point((x, 80))
    if v != 'R12':
        msp.add_mtext('three', dxfattribs={'insert': (0, 90)})
        msp.add_leader([(50, 50), (60, 60), (70, 60)])
        picture = doc.add_image_def(filename='picture.png', size_in_pixel=(10, 10))
        msp.add_image(picture, insert=(100, 100), size_in_units=(10, 10))
    name = 'leftovers_' + v
    doc.saveas(out + '/' + name + '.dxf')
    reference(name, doc, skip=('TEXT', 'MTEXT', 'POINT', 'LEADER', 'IMAGE'))
    read = ezdxf.readfile(out + '/' + name + '.dxf')
    counts = {}
    for block in read.blocks:
        for e in block:
            if e.dxftype() not in cut:
                counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
    left.write(name + ' ' + ' '.join('%s %d' % kv for kv in sorted(counts.items())) + '\n')
left.close()

def saved(name, doc, skip=()):
    # judged as ezdxf reads the file back
    doc.saveas(out + '/' + name + '.dxf')
    reference(name, ezdxf.readfile(out + '/' + name + '.dxf'), skip)

# pieces a million inches out beside small ones near the origin: an open triangle whose ends lie
# 8.5 mm apart and two lines 5 mm apart stay apart; two of the far pieces meet exactly and join
doc = new('R2010')
msp = doc.modelspace()
for a, b in (((0, 0), (40, 0)), ((40, 0), (20, 30)), ((20, 30), (3, 8)), ((60, 0), (70, 0)), ((75, 0), (90, 0))):
    msp.add_line(a, b)
far = 2.54e7
msp.add_line((far, far), (far + 12, far))
msp.add_line((far + 12, far), (far + 12, far + 9))
msp.add_line((-far, -far), (-far + 10, -far - 4))
saved('farout_R2010', doc)

# aligned dimensions as AutoCAD writes them: arrowheads inserted as blocks, one block naming a
# base point its drawing does not use, and one dimension moved by its insertion point
doc = new('R2010')
msp = doc.modelspace()
d = msp.add_aligned_dim(p1=(0, 0), p2=(40, 30), distance=10)
d.render()
d.dimension.get_geometry_block().block.dxf.base_point = (2.5, 1)
d = msp.add_aligned_dim(p1=(100, 0), p2=(130, 40), distance=-8)
d.render()
d.dimension.dxf.insert = (5, -7)
saved('dimension_R2010', doc, skip=('TEXT', 'MTEXT', 'POINT'))

# outlines whose last point is their first, not flagged closed: closed as ezdxf takes them
doc = new('R2010')
msp = doc.modelspace()
msp.add_lwpolyline([(0, 50), (20, 50), (20, 60), (0, 50)])
msp.add_polyline2d([(30, 50), (50, 50), (40, 65), (30, 50)])
msp.add_arc((80, 50), 10, 0, 360)
saved('endsmeet_R2010', doc)
refs.close()
)PY";

// Set once for the suite, before the first test runs; Import and the reference drawings build
// their paths on it.
std::filesystem::path g_folder;
// The lines of refs.txt by name. For a bulge the three numbers are the centre's x and y and the
// radius, in drawing units.
std::map<std::string, std::vector<double>> g_refs;

// Each outline is a flat list x0 y0 x1 y1 and so on. An empty map means the drawings have not been
// made yet.
std::map<std::string, std::vector<std::vector<double>>> g_geometry; // ezdxf's outlines by drawing

// Takes a name relative to the fixture folder. The importer is gone on return, so tests that ask
// it afterwards why it refused or what it left out create their own.
std::unique_ptr<CZR_NuboObject> Import(const std::string& name)
{
    CZR_NuboObjectImporterDxf importer;
    return importer.Import(PathOf(g_folder / name), 0);
}

// Hands the bytes over with their length, so binary drawings and text with zero bytes in it go
// through whole.
std::unique_ptr<CZR_NuboObject> ImportText(const std::string& text)
{
    CZR_NuboObjectImporterDxf importer;
    return importer.ImportBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), u"t.dxf");
}

// Gathers the subpaths of all leaves, group or single object alike. The pointers belong to the
// object and are good only while it lives.
std::vector<CZR_NuboSubPath*> SubPaths(CZR_NuboObject* object)
{
    std::vector<CZR_NuboSubPath*> out;
    for (CZR_NuboObject* leaf : Leaves(object))
        for (CZR_NuboSubPath* sub : leaf->OwnPathList().SubPaths())
            out.push_back(sub);
    return out;
}

// A cubic holds two control nodes between its anchors, so half the number of controls is the
// number of cubics; straight pieces add nothing.
size_t Cubics(const CZR_NuboSubPath& sub)
{
    size_t controls = 0;
    for (const auto& node : sub.Nodes())
        controls += node->kind == CZR_NuboPathNode::kControl;
    return controls / 2;
}

// Every node coordinate of the result, in order.
std::vector<double> AllCoordinates(CZR_NuboObject* object)
{
    // x stands at even places and y at odd ones, with y still pointing down. Control nodes are
    // included, and since they need not lie on the curve, a box taken from this list can be
    // slightly larger than the curve's own.
    std::vector<double> out;
    for (CZR_NuboSubPath* sub : SubPaths(object))
        for (const auto& node : sub->Nodes()) {
            out.push_back(node->x);
            out.push_back(node->y);
        }
    return out;
}

// The result's outlines in millimetres with y up, as the drawing has them: lines as they are,
// cubics in 64 steps.
std::vector<std::vector<double>> OutlinesInMillimetres(CZR_NuboObject* object, size_t& closed)
{
    // Document units are 96 to the inch, so 96 units become 25.4 mm.
    const double k = 25.4 / 96.0;
    std::vector<std::vector<double>> out;
    // Set to zero here, so the caller's variable reports this object alone.
    closed = 0;
    for (CZR_NuboSubPath* sub : SubPaths(object)) {
        const auto& nodes = sub->Nodes();
        // A subpath without nodes gives no outline, so the counts the tests compare do not include
        // it.
        if (nodes.empty())
            continue;
        // The minus turns the import's downward y back to the drawing's upward one; the same sign
        // has to be on each point added below.
        std::vector<double> line = {k * nodes[0]->x, -k * nodes[0]->y};
        for (size_t i = 1; i < nodes.size();) {
            // A control at i opens a cubic: the node before it is the start, i and i + 1 are the
            // controls, i + 2 is the end. If fewer nodes are left than that needs, the node is
            // taken as a plain point instead of reading past the list.
            if (nodes[i]->IsControl() && i + 2 < nodes.size()) {
                const CZR_NuboPathNode &a = *nodes[i - 1], &b = *nodes[i], &c = *nodes[i + 1], &d = *nodes[i + 2];
                // Starts at 1 because the cubic's first point is already in the list; step 64
                // gives t = 1 and so lands exactly on the end anchor.
                for (int step = 1; step <= 64; ++step) {
                    const double t = step / 64.0, u = 1 - t;
                    line.push_back(k * (u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x));
                    line.push_back(-k *
                                   (u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y));
                }
                // Skips both controls and the end anchor, which is the start of whatever follows
                // and is reached as nodes[i - 1].
                i += 3;
            } else {
                line.push_back(k * nodes[i]->x);
                line.push_back(-k * nodes[i]->y);
                ++i;
            }
        }
        // The closing edge has no node of its own. Repeating the first point turns it into a
        // segment, so that it is measured like the others.
        if (sub->closed) {
            ++closed;
            line.push_back(line[0]);
            line.push_back(line[1]);
        }
        out.push_back(std::move(line));
    }
    return out;
}

// The largest distance from a point of one set of outlines (sampled every 0.01 mm along its
// segments) to the other set, found through a grid of the other set's segments.
double DirectedDistance(const std::vector<std::vector<double>>& from, const std::vector<std::vector<double>>& to)
{
    // The size of a cell affects the speed and not the result, since a segment is entered in each
    // cell its box touches after widening by kReach. A point within reach of a segment therefore
    // finds it in the one cell the point falls into.
    constexpr double kCell = 0.5;
    constexpr double kReach = 1.0; // farther is reported as this far
    // Holds pointers to the first of a segment's four numbers inside the other set, which must
    // stay unchanged while the grid is in use.
    std::unordered_map<uint64_t, std::vector<const double*>> grid;
    auto cellOf = [](long x, long y) {
        // Two cells may end up under one key. That only adds segments to look at, since the true
        // distance is computed for each of them. Negative cell numbers wrap round in the
        // conversion, which is well defined for unsigned types.
        return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y);
    };
    for (const std::vector<double>& line : to)
        for (size_t i = 0; i + 3 < line.size(); i += 2) {
            // A segment is the four numbers from i on, and the next begins two numbers later,
            // sharing a point. An outline of a single point gives no segment and so cannot be
            // found from the other side.
            const double* s = &line[i];
            // Rounding down, also below zero, keeps cells equally wide on both sides of the
            // origin. For x from 12.3 to 12.3 the widened range 11.3 to 13.3 covers the cells 22
            // to 26.
            const long x0 = std::lround(std::floor((std::min(s[0], s[2]) - kReach) / kCell));
            const long x1 = std::lround(std::floor((std::max(s[0], s[2]) + kReach) / kCell));
            const long y0 = std::lround(std::floor((std::min(s[1], s[3]) - kReach) / kCell));
            const long y1 = std::lround(std::floor((std::max(s[1], s[3]) + kReach) / kCell));
            for (long x = x0; x <= x1; ++x)
                for (long y = y0; y <= y1; ++y)
                    grid[cellOf(x, y)].push_back(s);
        }
    // Stays 0 if there is nothing to measure from, so an empty first set looks like a perfect
    // match. The callers therefore measure both ways: in the other direction the empty set gives
    // 1.0.
    double worst = 0.0;
    auto measure = [&](double px, double py) {
        // Where no segment is near, this value is kept, so a missing piece counts as 1 mm off,
        // well beyond the 0.05 the tests allow.
        double best = kReach;
        const auto found = grid.find(cellOf(std::lround(std::floor(px / kCell)), std::lround(std::floor(py / kCell))));
        if (found != grid.end())
            for (const double* s : found->second) {
                const double dx = s[2] - s[0], dy = s[3] - s[1];
                const double length = dx * dx + dy * dy;
                // The place on the segment nearest to the point, held between its two ends. A
                // segment of no length would divide by zero and is taken as its first point. The
                // variable length is the squared length, which is what the projection needs.
                const double t =
                    length > 0 ? std::clamp(((px - s[0]) * dx + (py - s[1]) * dy) / length, 0.0, 1.0) : 0.0;
                best = std::min(best, std::hypot(s[0] + t * dx - px, s[1] + t * dy - py));
            }
        worst = std::max(worst, best);
    };
    for (const std::vector<double>& line : from) {
        // The loop below needs two points, so an outline of one point is measured here; otherwise
        // it would go unseen.
        if (line.size() == 2)
            measure(line[0], line[1]);
        for (size_t i = 0; i + 3 < line.size(); i += 2) {
            const double length = std::hypot(line[i + 2] - line[i], line[i + 3] - line[i + 1]);
            // At least one step, so the division below is sound for a segment of no length. A
            // segment of 0.035 mm gets 4 steps, that is 5 points 0.00875 mm apart.
            const int steps = std::max(1, static_cast<int>(std::ceil(length / 0.01)));
            for (int step = 0; step <= steps; ++step) {
                const double t = static_cast<double>(step) / steps;
                measure(line[i] + t * (line[i + 2] - line[i]), line[i + 1] + t * (line[i + 3] - line[i + 1]));
            }
        }
    }
    return worst;
}

// The reference drawings and ezdxf's geometry of them, made on first use (only the tests that
// need them pay for them).
void MakeReferenceDrawings()
{
    // The map doubles as the sign that the work is done, so later tests in the same run go
    // straight on.
    if (!g_geometry.empty())
        return;
    std::filesystem::create_directories(g_folder / "ref");
    // Python takes the script from the command line and sees the folder as its first argument. A
    // fatal check leaves only this function, not the test that called it, so a caller that depends
    // on the drawings has to look at the map itself.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", kReferenceDrawings, (g_folder / "ref").string()}), 0);
    std::ifstream geometry(g_folder / "ref" / "geometry.txt");
    for (std::string line; std::getline(geometry, line);) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        std::vector<double> outline;
        // Reads numbers until the line ends, in pairs of x and y as the script wrote them.
        for (double v; fields >> v;)
            outline.push_back(v);
        // A name comes up once for each outline, so the lines of one drawing gather under one key.
        g_geometry[name].push_back(std::move(outline));
    }
}

class DxfImportTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so Python is started a single time for all the
    // small drawings.
    static void SetUpTestSuite()
    {
        g_folder = TestFolder() / "dxf";
        std::filesystem::create_directories(g_folder);
        // If the script fails, refs.txt is not read and g_refs stays empty.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", kFixtures, g_folder.string()}), 0)
            << "python3-ezdxf is needed (tools/debian-packages.txt lists it)";
        // Each line is a name followed by its numbers, split at blanks.
        std::ifstream refs(g_folder / "refs.txt");
        std::string line;
        while (std::getline(refs, line)) {
            std::istringstream fields(line);
            std::string name;
            fields >> name;
            double v;
            while (fields >> v)
                g_refs[name].push_back(v);
        }
    }
};

} // namespace

TEST_F(DxfImportTest, InsertionUnitsScaleALineAndItComesBackNamedAfterTheFile)
{
    // The same line, 25.4 units long, in three files. Without a unit in the header it is taken as
    // millimetres: one inch, so 96. Code 6 leaves the numbers as they are, and code 1 takes them
    // as inches, 25.4 times 96 or 2438.4.
    const struct {
        const char* file;
        double width;
    } cases[] = {{"units_none.dxf", 96.0}, {"units_6.dxf", 25.4}, {"units_1.dxf", 25.4 * 96.0}};
    for (const auto& c : cases) {
        std::unique_ptr<CZR_NuboObject> result = Import(c.file);
        ASSERT_TRUE(result) << c.file;
        // A single outline comes back as the object itself and not as a group with one child.
        EXPECT_EQ(result->GetChildCount(), 0u) << c.file;
        EXPECT_EQ(NameOf(*result), c.file);
        EXPECT_NEAR(BoxWidth(*result), c.width, 1e-6) << c.file;
    }
}

TEST_F(DxfImportTest, FourLinesJoinIntoOneClosedOutlineAndYPointsDown)
{
    // The four lines do not all run the same way round: two of them start at (10, 10). Joining
    // them into one outline means turning some of them about.
    std::unique_ptr<CZR_NuboObject> square = Import("square.dxf");
    ASSERT_TRUE(square);
    const std::vector<CZR_NuboSubPath*> subs = SubPaths(square.get());
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_TRUE(subs[0]->closed);
    // Ten millimetres are 10 * 96 / 25.4, or 37.795 units.
    EXPECT_NEAR(BoxWidth(*square), 37.795, 0.01);

    // Many outlines in one drawing: each is joined, closed and keeps its own box.
    std::unique_ptr<CZR_NuboObject> squares = Import("squares.dxf");
    ASSERT_TRUE(squares);
    ASSERT_EQ(squares->GetChildCount(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        // The children are expected to be whole squares, so lines of neighbouring squares, 10
        // units apart, must not be mixed.
        CZR_NuboObject* one = squares->GetChild(static_cast<long>(i));
        ASSERT_EQ(SubPaths(one).size(), 1u) << i;
        EXPECT_TRUE(SubPaths(one)[0]->closed) << i;
        EXPECT_NEAR(BoxWidth(*one), 10.0, 1e-9) << i;
    }
    // Twelve squares at steps of 20, the last starting at 220 and 10 wide, reach 230.
    EXPECT_NEAR(BoxWidth(*squares), 230.0, 1e-9);

    std::unique_ptr<CZR_NuboObject> line = Import("mirror.dxf");
    ASSERT_TRUE(line);
    // The at call throws if no subpath came in, where plain indexing would read past the end.
    const CZR_NuboSubPath* sub = SubPaths(line.get()).at(0);
    // The line runs from (0, 0) up to (0, 10) in the drawing. The first anchor stays at 0 and the
    // last comes out negative, because up is towards smaller y in the document.
    EXPECT_NEAR(sub->FirstAnchor()->y, 0.0, 1e-9);
    EXPECT_NEAR(sub->LastAnchor()->y, -37.795, 0.01);
}

TEST_F(DxfImportTest, ClosedFlagIsBitOne)
{
    // 129 is 128 + 1, so the flag has to be tested as a bit; a comparison of the whole number with
    // 1 would leave the third polyline open.
    const struct {
        const char* file;
        bool closed;
    } cases[] = {{"lw0.dxf", false}, {"lw1.dxf", true}, {"lw129.dxf", true}};
    for (const auto& c : cases) {
        std::unique_ptr<CZR_NuboObject> result = Import(c.file);
        ASSERT_TRUE(result) << c.file;
        const std::vector<CZR_NuboSubPath*> subs = SubPaths(result.get());
        ASSERT_EQ(subs.size(), 1u) << c.file;
        EXPECT_EQ(subs[0]->closed != 0, c.closed) << c.file;
    }
}

TEST_F(DxfImportTest, BulgesDrawTheirArcsAsEzdxfDefinesThem)
{
    // The five bulges cover arcs shorter than, equal to and longer than a half circle, and both
    // directions. Over the chord of 10, a bulge of 1 is a half circle of radius 5, and 0.5 gives a
    // radius of 6.25.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "bulge" + std::to_string(i);
        // Indexing adds an empty entry for an unknown name; the size check after it catches that
        // before the numbers are used.
        const std::vector<double>& ref = g_refs[name];
        ASSERT_EQ(ref.size(), 3u) << name;
        std::unique_ptr<CZR_NuboObject> result = Import(name + ".dxf");
        ASSERT_TRUE(result) << name;
        const std::vector<CZR_NuboSubPath*> subs = SubPaths(result.get());
        ASSERT_EQ(subs.size(), 1u) << name;
        const auto& nodes = subs[0]->Nodes();
        // Four nodes are the least that hold a cubic. A bulge drawn as a straight line would have
        // two and stop here.
        ASSERT_GE(nodes.size(), 4u) << name;
        // The ends must be the polyline's own points to rounding, not points computed back from
        // the arc's angles.
        EXPECT_NEAR(nodes.front()->x, 0.0, 1e-9);
        EXPECT_NEAR(nodes.back()->x, 10.0, 1e-9);
        // Points along each cubic lie on ezdxf's circle (y mirrored).
        for (size_t n = 0; n + 3 < nodes.size(); n += 3) {
            // Anchors could lie on the circle while the curve between them bulges wrongly, so the
            // inside of each cubic is tried. The outer loop moves on by three, since neighbouring
            // cubics share an anchor.
            for (double t : {0.25, 0.5, 0.75}) {
                const double u = 1 - t;
                const double x = u * u * u * nodes[n]->x + 3 * u * u * t * nodes[n + 1]->x +
                                 3 * u * t * t * nodes[n + 2]->x + t * t * t * nodes[n + 3]->x;
                const double y = u * u * u * nodes[n]->y + 3 * u * u * t * nodes[n + 1]->y +
                                 3 * u * t * t * nodes[n + 2]->y + t * t * t * nodes[n + 3]->y;
                // The reference circle has y up, hence the minus. These files use code 6, where
                // document units equal drawing units, so no scaling is needed.
                EXPECT_NEAR(std::hypot(x - ref[0], -y - ref[1]), ref[2], 0.01) << name << " t " << t;
            }
        }
    }
}

TEST_F(DxfImportTest, EveryDrawingMatchesEzdxfsGeometryWithinFiftyMicrometres)
{
    // Each drawing against ezdxf's reading of it, both ways: every point of ezdxf's outlines lies
    // within 0.05 mm of the import and every point of the import within 0.05 mm of ezdxf's.
    const struct {
        // The stem of the file in the ref folder, and the key of its outlines in g_geometry.
        const char* name;
        int outlines; // after joining; -1 where each entity stays an outline of its own
        int closed;
    } cases[] = {
        // POLYLINE, 2D with bulges and 3D, on their own and inside blocks
        {"polyline_R12", 7, 3},
        {"polyline_bin_R12", 7, 3},
        {"polyline_R2000", 7, 3},
        {"polyline_R2010", 7, 3},
        {"polyline_R2018", 7, 3},
        // ARCs whose angles lie beyond one turn or below zero (10 to 370 degrees is a whole turn,
        // closed as ezdxf takes it)
        {"arcs_R12", -1, 1},
        {"arcs_bin_R12", -1, 1},
        {"arcs_R2000", -1, 1},
        {"arcs_R2010", -1, 1},
        {"arcs_R2018", -1, 1},
        // blocks inserted before their definition, nested, turned, scaled and in grids
        {"blocks_R12", -1, -1},
        {"blocks_late_R12", -1, -1},
        {"blocks_R2000", -1, -1},
        {"blocks_R2010", -1, -1},
        {"blocks_R2018", -1, -1},
        // splines of degree 2, 3 and 5, rational, closed, and given by fit points alone
        {"splines_R2000", 8, 1},
        {"splines_R2010", 8, 1},
        {"splines_R2018", 8, 1},
        // ellipses, SOLID, TRACE and a HATCH's boundary loops, also with an upside-down extrusion
        {"fills_R2000", 20, 18},
        {"fills_R2010", 20, 18},
        {"fills_R2018", 20, 18},
        // lines that meet exactly join (the square closes); ends 0.1 and 0.3 mm apart stay apart
        {"join_R12", 5, 1},
        {"join_R2000", 5, 1},
        {"join_R2010", 5, 1},
        {"join_R2018", 5, 1},
        // ends far from the origin do not widen how far ends near it reach
        {"farout_R2010", 5, 0},
        // a dimension's block where the drawing has it, moved only by its insertion point
        {"dimension_R2010", 12, 4},
        // an outline that ends where it began is closed
        {"endsmeet_R2010", 3, 3},
    };
    // Called at the start of each test that reads the ref folder, since a test can also be run by
    // itself.
    MakeReferenceDrawings();
    // Needed besides the helper's own check, whose failure ends just the helper and would let this
    // test run on.
    ASSERT_FALSE(g_geometry.empty()) << "python3-ezdxf is needed (tools/debian-packages.txt lists it)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A misspelt or missing name gives an empty list here, which the next line turns into a
        // failure.
        const std::vector<std::vector<double>>& reference = g_geometry[c.name];
        ASSERT_FALSE(reference.empty());
        CZR_NuboObjectImporterDxf importer;
        std::unique_ptr<CZR_NuboObject> result =
            importer.Import(PathOf(g_folder / "ref" / (std::string(c.name) + ".dxf")), 0);
        ASSERT_TRUE(result);
        size_t closed = 0;
        const std::vector<std::vector<double>> outlines = OutlinesInMillimetres(result.get(), closed);
        // A piece the import lost shows only when measuring from the reference, a piece it made up
        // only when measuring from the import. The 0.05 mm also has to take in the flattening of
        // the curves on both sides.
        EXPECT_LE(DirectedDistance(reference, outlines), 0.05);
        EXPECT_LE(DirectedDistance(outlines, reference), 0.05);
        // Distances cannot tell a joined outline from loose pieces lying in the same place, so the
        // counts are checked as well where the table gives them.
        if (c.outlines >= 0) {
            EXPECT_EQ(outlines.size(), static_cast<size_t>(c.outlines));
        }
        if (c.closed >= 0) {
            EXPECT_EQ(closed, static_cast<size_t>(c.closed));
        }
    }
}

// A 3DFACE comes in as its outline seen from above and a DIMENSION as the block that draws it,
// both as ezdxf draws them; text, points, leaders and pictures stay out, counted by kind as
// ezdxf counts them in the drawing and its blocks, and told in one line.
TEST_F(DxfImportTest, FacesAndDimensionsComeInAndWhatCannotBeCutIsCounted)
{
    MakeReferenceDrawings();
    // By drawing and then by kind, in the shape GetLeftOut returns, so the two maps can be
    // compared whole.
    std::map<std::string, std::map<std::string, int>> expected;
    std::ifstream left(g_folder / "ref" / "leftout.txt");
    for (std::string line; std::getline(left, line);) {
        std::istringstream fields(line);
        std::string name, kind;
        fields >> name;
        int count = 0;
        // The line goes on in pairs of kind and count; the loop stops at the first pair that
        // cannot be read, which is the end of the line.
        while (fields >> kind >> count)
            expected[name][kind] = count;
    }
    const struct {
        const char* name;
        // The drawing itself has two texts, and the third of the R12 piece sits in the dimension's
        // block, so the count has to reach into blocks. The other piece shows the form of the
        // line: number, kind, comma, with IMAGE ahead of LEADER.
        const char16_t* told; // a piece of the line for the user
    } cases[] = {
        {"leftovers_R12", u"3 TEXT"},
        {"leftovers_R2010", u"1 IMAGE, 1 LEADER, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::vector<double>>& reference = g_geometry[c.name];
        ASSERT_GE(reference.size(), 4u) << "two faces and the dimension's lines";
        // A fresh importer for each drawing, because what it left out is asked of it after the
        // import.
        CZR_NuboObjectImporterDxf importer;
        std::unique_ptr<CZR_NuboObject> result =
            importer.Import(PathOf(g_folder / "ref" / (std::string(c.name) + ".dxf")), 0);
        ASSERT_TRUE(result);
        size_t closed = 0;
        const std::vector<std::vector<double>> outlines = OutlinesInMillimetres(result.get(), closed);
        EXPECT_LE(DirectedDistance(reference, outlines), 0.05);
        EXPECT_LE(DirectedDistance(outlines, reference), 0.05);
        ASSERT_TRUE(expected.count(c.name));
        // Whole maps are compared, so a kind too many fails just as a wrong count does.
        EXPECT_EQ(importer.GetLeftOut(), expected[c.name]);
        // The drawing holds two texts and three points of its own, whatever the dimension's block
        // adds. The at call throws if the kind was not counted at all.
        EXPECT_GE(importer.GetLeftOut().at("TEXT"), 2);
        EXPECT_GE(importer.GetLeftOut().at("POINT"), 3);
        EXPECT_NE(importer.DescribeLeftOut().find(c.told), std::u16string::npos);
    }
    // A drawing with nothing left out tells nothing.
    CZR_NuboObjectImporterDxf importer;
    ASSERT_TRUE(importer.Import(PathOf(g_folder / "ref" / "join_R2010.dxf"), 0));
    // The map and the line for the user have to agree that there is nothing to tell.
    EXPECT_TRUE(importer.GetLeftOut().empty());
    EXPECT_EQ(importer.DescribeLeftOut(), u"");
}

TEST_F(DxfImportTest, FullArcIsThirtyTwoPieces)
{
    // The arc in this file starts and ends at 0 degrees, which has to be read as a whole turn and
    // not as nothing.
    std::unique_ptr<CZR_NuboObject> result = Import("arc.dxf");
    ASSERT_TRUE(result);
    const std::vector<CZR_NuboSubPath*> subs = SubPaths(result.get());
    ASSERT_EQ(subs.size(), 1u);
    // A whole turn in 32 cubics is 11.25 degrees each. The number is fixed here, so another
    // division of arcs needs another number in this test.
    EXPECT_EQ(Cubics(*subs[0]), 32u);
    EXPECT_NEAR(BoxWidth(*result), 20.0, 0.01);
}

TEST_F(DxfImportTest, InsertsPlaceTheBlockAtTheirPointScaleAndTurn)
{
    std::unique_ptr<CZR_NuboObject> result = Import("block.dxf");
    ASSERT_TRUE(result);
    // One child for each insert, in the order of the drawing, which the two lookups below count
    // on.
    ASSERT_EQ(result->GetChildCount(), 2u);
    // Base point (1, 1): the first copy spans 100..105 in x, 0..5 up; the second, doubled and
    // turned a quarter, spans 190..200 in x and 50..60 up.
    std::vector<double> xs = AllCoordinates(result->GetChild(0));
    std::vector<double> ys;
    double minX = 1e9, maxX = -1e9;
    // Steps by two, since x and y alternate in the list.
    for (size_t i = 0; i < xs.size(); i += 2) {
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
    }
    EXPECT_NEAR(minX, 100.0, 1e-9);
    EXPECT_NEAR(maxX, 105.0, 1e-9);
    // For the second insert, the corner (1, 6) less the base point is (0, 5), doubled (0, 10),
    // turned a quarter (-10, 0), and placed at (200, 50) it is (190, 50). The corner (6, 1) goes
    // by (5, 0) and (10, 0) to (0, 10) and lands on (200, 60). Another order of the steps would
    // give other numbers.
    xs = AllCoordinates(result->GetChild(1));
    double minY = 1e9, maxY = -1e9;
    // The x range still holds the first copy and has to be started afresh, or 100 would remain the
    // minimum.
    minX = 1e9;
    maxX = -1e9;
    for (size_t i = 0; i < xs.size(); i += 2) {
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        // Turns y back to pointing up, so the expected values can be read straight from the
        // drawing.
        minY = std::min(minY, -xs[i + 1]);
        maxY = std::max(maxY, -xs[i + 1]);
    }
    EXPECT_NEAR(minX, 190.0, 1e-9);
    EXPECT_NEAR(maxX, 200.0, 1e-9);
    EXPECT_NEAR(minY, 50.0, 1e-9);
    EXPECT_NEAR(maxY, 60.0, 1e-9);
}

TEST_F(DxfImportTest, AnUpsideDownExtrusionMirrorsIntoWorldCoordinates)
{
    std::unique_ptr<CZR_NuboObject> result = Import("extrusion.dxf");
    ASSERT_TRUE(result);
    // The children are taken in the order in which the drawing lists its entities; the table of
    // expected ranges follows it.
    ASSERT_EQ(result->GetChildCount(), 3u);
    // Object x is world -x: the circle spans -11..-9, the polyline -30..-20, the arc -52..-50.
    const double expected[3][2] = {{-11, -9}, {-30, -20}, {-52, -50}};
    for (size_t i = 0; i < 3; ++i) {
        // Only the x range is looked at: mirrored x is what tells these apart from entities drawn
        // the right way up.
        const std::vector<double> c = AllCoordinates(result->GetChild(static_cast<long>(i)));
        double minX = 1e9, maxX = -1e9;
        for (size_t k = 0; k < c.size(); k += 2) {
            minX = std::min(minX, c[k]);
            maxX = std::max(maxX, c[k]);
        }
        EXPECT_NEAR(minX, expected[i][0], 0.01) << i;
        EXPECT_NEAR(maxX, expected[i][1], 0.01) << i;
    }
}

TEST_F(DxfImportTest, BinaryDxfGivesTheSameDrawing)
{
    // Both files were saved from one document, so each number should come back the same apart from
    // its text form.
    std::unique_ptr<CZR_NuboObject> ascii = Import("mixed.dxf");
    std::unique_ptr<CZR_NuboObject> binary = Import("mixed_bin.dxf");
    ASSERT_TRUE(ascii);
    ASSERT_TRUE(binary);
    // Keeps the comparison from passing on two drawings that both came in nearly empty.
    EXPECT_GE(ascii->GetChildCount(), 5u);
    const std::vector<double> a = AllCoordinates(ascii.get());
    const std::vector<double> b = AllCoordinates(binary.get());
    // Fatal, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-9) << i;
}

TEST_F(DxfImportTest, RefusedAndHostileFiles)
{
    // The one importer takes several refused files in turn; a refusal must not depend on what it
    // was given before.
    CZR_NuboObjectImporterDxf importer;
    EXPECT_FALSE(importer.Import(PathOf(g_folder / "absent.dxf"), 0));
    // The contents are a good DXF drawing, so it is the name that gets the file refused, here with
    // its ending in capitals.
    WriteFileText(g_folder / "drawing.DWG", ReadFileText(g_folder / "square.dxf"));
    EXPECT_FALSE(importer.Import(PathOf(g_folder / "drawing.DWG"), 0));
    EXPECT_FALSE(ImportText("hello, this is not a drawing\n"));
    EXPECT_FALSE(ImportText(""));

    // Opens the entities section and leaves it open; each text below adds its entities and then
    // closes section and file itself.
    const std::string head = "0\nSECTION\n2\nENTITIES\n";
    // Counts dxflib would size its arrays from.
    EXPECT_FALSE(ImportText(head + "0\nLWPOLYLINE\n90\n2000000000\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n"));
    // A negative count is refused as well as a huge one.
    EXPECT_FALSE(ImportText(head + "0\nSPLINE\n71\n3\n72\n-5\n0\nENDSEC\n0\nEOF\n"));
    // A degree-1000 spline draws nothing, quickly.
    std::string spline = head + "0\nSPLINE\n70\n8\n71\n1000\n72\n2002\n73\n1002\n";
    for (int i = 0; i < 2002; ++i)
        spline += "40\n" + std::to_string(i) + "\n";
    for (int i = 0; i < 1002; ++i)
        spline += "10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 7) + "\n30\n0\n";
    // A plain line after the spline shows that reading went on properly past all its knots and
    // points.
    spline += "0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n0\nEOF\n";
    std::unique_ptr<CZR_NuboObject> drawn = ImportText(spline);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(SubPaths(drawn.get()).size(), 1u); // the line alone
    // Non-finite numbers leave their entity out.
    std::unique_ptr<CZR_NuboObject> finite = ImportText(
        head + "0\nLINE\n10\nnan\n20\n0\n11\n5\n21\n0\n0\nLINE\n10\n0\n20\n9\n11\n5\n21\n9\n0\nENDSEC\n0\nEOF\n");
    // The drawing still comes in: the line with a nan in it is dropped and the good one at y 9
    // kept.
    ASSERT_TRUE(finite);
    EXPECT_EQ(SubPaths(finite.get()).size(), 1u);

    // A block inserting itself keeps its own line; nested grids stop at the copy budget.
    std::unique_ptr<CZR_NuboObject> self = Import("self.dxf");
    ASSERT_TRUE(self);
    // The block's line is counted once; the insert of the block within itself adds nothing.
    EXPECT_EQ(SubPaths(self.get()).size(), 1u);
    // Grids of grids nested four deep would make 10^16 copies: refused before any is made, saying so.
    CZR_NuboObjectImporterDxf exploding;
    // Four levels of 100 x 100 copies over one line multiply to (10^4)^4 = 10^16.
    EXPECT_FALSE(exploding.Import(PathOf(g_folder / "explode.dxf"), 0));
    // The count is a double, and 10^16 is held in one exactly, so it can be compared without a
    // tolerance.
    EXPECT_EQ(exploding.GetRefusedOutlines(), 1e16);
    EXPECT_NE(exploding.DescribeRefusal().find(u"would make 10000000000000000 outlines"), std::u16string::npos);
    // Blocks that insert each other draw each block once; nesting beyond the limit is left out.
    std::unique_ptr<CZR_NuboObject> mutual = Import("mutual.dxf");
    ASSERT_TRUE(mutual);
    // One line from A and one from B; the insert of A inside B would start the circle again and is
    // left out.
    EXPECT_EQ(SubPaths(mutual.get()).size(), 2u);
    std::unique_ptr<CZR_NuboObject> deep = Import("deep.dxf");
    ASSERT_TRUE(deep);
    // The chain of blocks runs from D0 down to D100, and the only line in it sits at the very
    // bottom, so none of it arrives.
    EXPECT_EQ(SubPaths(deep.get()).size(), 1u); // the drawing's own line

    // Angles and axes far out of range, a spline of many spans of the highest degree, and more
    // fit points than are interpolated: each finishes quickly, finite.
    std::string wild = head;
    // An arc whose angles are far beyond anything that can be brought back into one turn by
    // repeated subtraction.
    wild += "0\nARC\n10\n0\n20\n0\n40\n5\n50\n1e300\n51\n-1e300\n";
    wild += "0\nELLIPSE\n10\n0\n20\n0\n11\n1e300\n21\n1e300\n40\n1e300\n41\n-1e300\n42\n1e300\n";
    const int knots = 40000;
    // A spline has as many knots as control points plus degree plus one, so with degree 25 the
    // 40,000 knots go with 39,974 points. The counts must agree, or the spline could be turned
    // away before the costly part is reached.
    wild += "0\nSPLINE\n70\n4\n71\n25\n72\n" + std::to_string(knots) + "\n73\n" + std::to_string(knots - 26) + "\n";
    for (int i = 0; i < knots; ++i)
        wild += "40\n" + std::to_string(i) + "\n";
    // Points and weights run in short cycles. The weights go from 1 to 5 and differ from point to
    // point, so the spline is truly rational.
    for (int i = 0; i < knots - 26; ++i)
        wild += "10\n" + std::to_string(i % 13) + "\n20\n" + std::to_string(i % 7) + "\n30\n0\n41\n" +
                std::to_string(1 + i % 5) + "\n";
    // This spline has fit points and no control points, so the curve has to be found from them.
    wild += "0\nSPLINE\n71\n3\n74\n2500\n";
    for (int i = 0; i < 2500; ++i)
        wild += "11\n" + std::to_string(i) + "\n21\n" + std::to_string(i % 3) + "\n31\n0\n";
    wild += "0\nENDSEC\n0\nEOF\n";
    std::unique_ptr<CZR_NuboObject> survived = ImportText(wild);
    // At least one entity must come through; a refusal of the whole text would leave the loop
    // below nothing to look at.
    ASSERT_TRUE(survived);
    // A single infinite or undefined coordinate would spread into boxes and lengths computed from
    // the outlines.
    for (double v : AllCoordinates(survived.get()))
        ASSERT_TRUE(std::isfinite(v));
}

TEST_F(DxfImportTest, BytesAfterTheEndAreNotReadAndARefusalSaysWhy)
{
    // What follows the end of file group is left unread, as ezdxf leaves it, in both forms.
    MakeReferenceDrawings();
    const std::string tail = std::string("\r\n\x1a\0\xff junk a mailer left\n12x\n", 31);
    // Text and binary form are both in the list, and the outline counts are those of the files
    // without anything added.
    const struct {
        const char* file;
        size_t outlines;
    } drawings[] = {{"square.dxf", 1}, {"ref/polyline_bin_R12.dxf", 7}, {"ref/join_R2010.dxf", 5}};
    for (const auto& d : drawings) {
        SCOPED_TRACE(d.file);
        const std::string text = ReadFileText(g_folder / d.file) + tail;
        CZR_NuboObjectImporterDxf importer;
        std::unique_ptr<CZR_NuboObject> result =
            importer.ImportBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), u"t.dxf");
        ASSERT_TRUE(result);
        EXPECT_EQ(SubPaths(result.get()).size(), d.outlines);
        // A drawing that was imported leaves no reason behind.
        EXPECT_EQ(importer.DescribeRefusal(), u"");
    }

    // A refused file says why.
    const std::string head = "0\nSECTION\n2\nENTITIES\n";
    const struct {
        std::string text;
        const char16_t* said;
    } refused[] = {
        {"hello, this is not a drawing\n",
         u"The file is not a DXF drawing: line 1 holds no group code; nothing was imported."},
        {"0\nSECTION\n2\nENTITIES\n0\nLINE\nten\n0\n",
         u"The file is not a DXF drawing: line 7 holds no group code; nothing was imported."},
        {"", u"The file holds no section of a DXF drawing; nothing was imported."},
        {"999\ncomment\n0\nEOF\n", u"The file holds no section of a DXF drawing; nothing was imported."},
        {head + "0\nLWPOLYLINE\n90\n2000000000\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n",
         u"The drawing announces 2000000000 values (group code 90) where the file cannot hold them; nothing "
         u"was imported."},
    };
    for (const auto& r : refused) {
        // A new importer for each text, so that a reason cannot be left over from the one before.
        CZR_NuboObjectImporterDxf importer;
        EXPECT_FALSE(importer.ImportBytes(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size(), u"t.dxf"));
        EXPECT_EQ(importer.DescribeRefusal(), r.said) << r.text.substr(0, 40);
    }
    // A file that cannot be opened has a message of its own, apart from those about its contents.
    CZR_NuboObjectImporterDxf absent;
    EXPECT_FALSE(absent.Import(PathOf(g_folder / "absent.dxf"), 0));
    EXPECT_EQ(absent.DescribeRefusal(), u"The file could not be read; nothing was imported.");
}

// A drawing of blocks: B0 draws a circle, each further block inserts the one below `copies` times
// (or, outermost first, the one above), and the drawing inserts the last one and draws a circle of
// its own.
std::string NestedBlocks(int blocks, int copies, bool outermostFirst)
{
    // The number of outlines is copies to the power of blocks - 1, plus the drawing's own circle:
    // 11 blocks with 2 copies give 2^10 + 1 = 1025. Only the text of each block is written out, so
    // the file stays small however large that number gets.
    std::string text = "0\nSECTION\n2\nBLOCKS\n";
    for (int k = 0; k < blocks; ++k) {
        text += "0\nBLOCK\n8\n0\n2\nB" + std::to_string(k) + "\n70\n0\n10\n0\n20\n0\n";
        // The block with the circle is the last one written when the outermost comes first, and
        // the first one otherwise. Outermost first means that each insert names a block the reader
        // has not met yet.
        const bool leaf = outermostFirst ? k == blocks - 1 : k == 0;
        if (leaf)
            text += "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1\n";
        else
            for (int c = 0; c < copies; ++c)
                text += "0\nINSERT\n8\n0\n2\nB" + std::to_string(outermostFirst ? k + 1 : k - 1) + "\n10\n" +
                        std::to_string(3 * c) + "\n20\n0\n";
        text += "0\nENDBLK\n8\n0\n";
    }
    text += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    // Starts from the outermost block, so the whole chain is reached.
    text += "0\nINSERT\n8\n0\n2\nB" + std::to_string(outermostFirst ? 0 : blocks - 1) + "\n10\n0\n20\n0\n";
    // This circle lies outside the blocks. It gives the import something to return when the whole
    // chain is left out for its depth.
    text += "0\nCIRCLE\n8\n0\n10\n0\n20\n-50\n40\n1\n0\nENDSEC\n0\nEOF\n";
    return text;
}

TEST_F(DxfImportTest, NestedInsertsAreCountedBeforeTheyArePlaced)
{
    // Blocks nested past the limit are left out whole, however many copies they would make; a
    // drawing whose inserts would make more than the copy budget is refused, saying how many
    // outlines it would make; one within it is placed whole. Each through the file import.
    const struct {
        // The first two cases are too deep and keep just the drawing's own circle. Three copies
        // over 400 levels would be 3^399, far beyond 64 bits, yet the drawing is not refused, so
        // the limit on depth has to take effect before the copies count.
        const char* name;
        int blocks, copies;
        bool outermostFirst;
        size_t outlines; // 0: refused
        // For 40 blocks with two copies it is 2^39 + 1 = 549755813889, which a double holds
        // exactly.
        double refused;
    } cases[] = {
        {"400 deep, three copies each", 400, 3, false, 1, 0},
        {"300 deep outermost first, two copies each", 300, 2, true, 1, 0},
        {"40 deep, two copies each", 40, 2, false, 0, 549755813889.0},
        {"11 deep, two copies each", 11, 2, false, 1025, 0},
    };
    for (const auto& c : cases) {
        // The one file is written over for each case.
        const std::filesystem::path file = g_folder / "nested.dxf";
        WriteFileText(file, NestedBlocks(c.blocks, c.copies, c.outermostFirst));
        CZR_NuboObjectImporterDxf importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(file), 0);
        // Refusal must leave no object, the exact number and the full message; the checks after
        // this branch are for drawings that came in.
        if (c.outlines == 0) {
            EXPECT_FALSE(result) << c.name;
            EXPECT_EQ(importer.GetRefusedOutlines(), c.refused) << c.name;
            EXPECT_EQ(importer.DescribeRefusal(),
                      u"The drawing's blocks would make 549755813889 outlines when placed, more than can be "
                      u"imported; nothing was imported.")
                << c.name;
            continue;
        }
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(SubPaths(result.get()).size(), c.outlines) << c.name;
        // A drawing that was only thinned out for its depth does not count as refused and gives no
        // reason.
        EXPECT_EQ(importer.GetRefusedOutlines(), 0.0) << c.name;
        EXPECT_TRUE(importer.DescribeRefusal().empty()) << c.name;
    }
}

TEST_F(DxfImportTest, AMillionPointsAreCountedWithoutBeingKept)
{
    // Points have nothing to cut: the drawing's one circle comes in, the points are counted, and
    // of each point only the group naming it is held while reading.
    constexpr int kPoints = 1'000'000;
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    // A point takes 20 bytes of text, so 24 for each leaves ample room for the start and the
    // circle at the end, and the string does not have to grow by copying.
    text.reserve(24 * kPoints);
    for (int i = 0; i < kPoints; ++i)
        text += "0\nPOINT\n10\n1.5\n20\n2\n";
    text += "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1\n0\nENDSEC\n0\nEOF\n";
    // The group reader is called directly first, because the number of groups it holds cannot be
    // seen from the import's result.
    std::vector<DxfGroup> groups;
    ASSERT_TRUE(ReadDxfGroups(reinterpret_cast<const uint8_t*>(text.data()), text.size(), groups,
                              &CZR_DxfReader::IsImportedKind));
    // One group for each point, plus nine: two for the section's start, five for the circle with
    // its layer, centre and radius, one for the section's end and one for the end of file.
    EXPECT_EQ(groups.size(), kPoints + 9u);
    // Gives the million groups back before the import reads the same drawing again; the text is
    // let go in the same way once it is on disk.
    groups = {};
    const std::filesystem::path file = g_folder / "points.dxf";
    WriteFileText(file, text);
    text = {};
    CZR_NuboObjectImporterDxf importer;
    std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(file), 0);
    // The file is some 20 MB, so it goes as soon as it has been read, before a failing check can
    // end the test.
    std::filesystem::remove(file);
    ASSERT_TRUE(result);
    EXPECT_EQ(SubPaths(result.get()).size(), 1u);
    // The whole map is compared: a million points and no other kind, so the circle must not be
    // counted as left out.
    EXPECT_EQ(importer.GetLeftOut(), (std::map<std::string, int>{{"POINT", kPoints}}));
}

TEST_F(DxfImportTest, MutatedAndTruncatedFilesNeverCrash)
{
    MakeReferenceDrawings();
    // The seed is fixed and the generator's sequence is set by the standard, so a round that
    // crashes can be repeated exactly.
    std::mt19937 random(73);
    const struct {
        const char* name;
        // The rounds add up to 2,000 damaged drawings over text and binary files.
        int rounds;
    } files[] = {{"mixed.dxf", 600},           {"mixed_bin.dxf", 600},         {"ref/polyline_bin_R12.dxf", 200},
                 {"ref/fills_R2018.dxf", 200}, {"ref/splines_R2018.dxf", 200}, {"ref/blocks_late_R12.dxf", 200}};
    for (const auto& [name, rounds] : files) {
        const std::string original = ReadFileText(g_folder / name);
        // Also keeps the remainders below from dividing by zero, since they are taken by the
        // length of the text.
        ASSERT_FALSE(original.empty());
        for (int round = 0; round < rounds; ++round) {
            std::string bytes = original;
            // A third of the rounds cut the file short, possibly to nothing. The others change 1
            // to 8 bytes: odd rounds put in any byte at all, even ones a character that could
            // stand in a number, which gets further into the reader because the text often stays
            // well formed.
            if (round % 3 == 0) {
                bytes.resize(random() % bytes.size());
            } else {
                const int edits = 1 + random() % 8;
                for (int e = 0; e < edits; ++e) {
                    const size_t at = random() % bytes.size();
                    // The size less one leaves out the zero at the end of the literal.
                    static const char kPicks[] = "0123456789-\n.e9";
                    bytes[at] = round % 2 ? static_cast<char>(random()) : kPicks[random() % (sizeof kPicks - 1)];
                }
            }
            (void)ImportText(bytes);
        }
    }
}


namespace {

// ezdxf's outlines of drawings it reads from files, one line of millimetres per outline, each file's
// lines after a "file <path> <units>" line; files ezdxf cannot read are reported as unreadable.
const char* const kLibraryGeometry = R"PY(
import sys, ezdxf
from ezdxf import path as ezpath, recover
from ezdxf.disassemble import recursive_decompose
out = open(sys.argv[1], 'w')
for name in open(sys.argv[2]).read().splitlines():
    try:
        doc, auditor = recover.readfile(name)
    except Exception:
        out.write('unreadable %s\n' % name)
        continue
    out.write('file %s %d\n' % (name, doc.header.get('$INSUNITS', 4)))
    try:
        entities = list(recursive_decompose(doc.modelspace()))
    except Exception:
        continue
    for e in entities:
        if e.dxftype() in ('TEXT', 'MTEXT', 'ATTRIB', 'ATTDEF', 'DIMENSION', 'POINT', 'IMAGE', 'LEADER'):
            continue
        if e.dxftype() == 'SPLINE' and e.control_point_count():
            curve = e.construction_tool()
            knots = curve.knots()
            a, b = knots[curve.degree], knots[curve.count]
            pts = [curve.point(a + (b - a) * i / 2000) for i in range(2001)]
        elif e.dxftype() in ('CIRCLE', 'ARC', 'ELLIPSE'):
            # points on the curve itself (ezdxf's path of a circle is four cubics)
            try:
                pts = list(e.flattening(0.0005))
            except Exception:
                continue
        else:
            try:
                p = ezpath.make_path(e)
            except Exception:
                continue
            for sub in p.sub_paths():
                pts = list(sub.flattening(0.001))
                if len(pts) >= 2:
                    out.write(' '.join('%r %r' % (v.x, v.y) for v in pts) + '\n')
            continue
        out.write(' '.join('%r %r' % (v.x, v.y) for v in pts) + '\n')
)PY";

} // namespace

// The parts library that Debian's CAD package ships (librecad-data, drawings made by LibreCAD and
// by the programs its users drew in): each drawing against ezdxf's reading of it, both ways, within
// 0.05 mm. Lettering, dimensions and points are left out on both sides. The suite reads every
// 50th drawing; NUBO_DXF_LIBRARY_ALL=1 reads all of them and prints the count.
TEST_F(DxfImportTest, DrawingsDebianShipsMatchEzdxfsGeometry)
{
    const std::filesystem::path library = "/usr/share/librecad/library";
    if (!std::filesystem::is_directory(library))
        GTEST_SKIP() << "librecad-data is not installed";
    std::vector<std::string> files;
    // Folders below are searched too; a file counts by its ending in small letters.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(library))
        if (entry.is_regular_file() && entry.path().extension() == ".dxf")
            files.push_back(entry.path().string());
    // The order in which a folder is listed is not defined, so without sorting each run could pick
    // other drawings.
    std::sort(files.begin(), files.end());
    // It is enough that the variable is set; its value is not read.
    const bool all = std::getenv("NUBO_DXF_LIBRARY_ALL") != nullptr;
    if (!all) {
        std::vector<std::string> some;
        // Takes the files at 0, 50, 100 and so on, so a library of at least one file always gives
        // at least one.
        for (size_t i = 0; i < files.size(); i += 50)
            some.push_back(files[i]);
        files.swap(some);
    }
    const std::filesystem::path list = g_folder / "library.txt";
    const std::filesystem::path geometryFile = g_folder / "library-geometry.txt";
    {
        // The inner block closes the list, and with that writes it out, before Python opens it.
        std::ofstream names(list);
        for (const std::string& file : files)
            names << file << '\n';
    }
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", kLibraryGeometry, geometryFile.string(), list.string()}), 0);
    struct Drawing {
        // Replaced by the number on the drawing's "file" line; the script writes 4 there as well
        // when the header has no unit.
        int units = 4;
        std::vector<std::vector<double>> outlines;
    };
    // A map keeps its entries in place as others are added, so the pointer to the current drawing
    // stays good while reading.
    std::map<std::string, Drawing> drawings;
    size_t unreadable = 0;
    {
        std::ifstream geometry(geometryFile);
        // Null until a "file" line has been seen and again after an unreadable file, so that
        // outlines are never added to the wrong drawing.
        Drawing* current = nullptr;
        for (std::string line; std::getline(geometry, line);) {
            std::istringstream fields(line);
            // Searching backwards from position 0 can match only at the start of the line, so this
            // asks whether the line begins with the word.
            if (line.rfind("file ", 0) == 0) {
                std::string word, name;
                Drawing drawing;
                fields >> word >> name >> drawing.units;
                current = &(drawings[name] = std::move(drawing));
            } else if (line.rfind("unreadable ", 0) == 0) {
                ++unreadable;
                current = nullptr;
            } else if (current) {
                std::vector<double> outline;
                for (double v; fields >> v;)
                    outline.push_back(v);
                current->outlines.push_back(std::move(outline));
            }
        }
    }
    size_t matching = 0, compared = 0;
    for (const auto& [name, drawing] : drawings) {
        SCOPED_TRACE(name);
        // A drawing in which the script found nothing to compare, such as one of lettering alone,
        // is passed over and not counted.
        if (drawing.outlines.empty())
            continue;
        CZR_NuboObjectImporterDxf importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(name), 0);
        // Counted ahead of the check, so a drawing that is not imported lowers the share printed
        // at the end; it is named in the output and fails no expectation.
        ++compared;
        if (!result) {
            std::printf("%-70s not imported\n", name.c_str());
            continue;
        }
        size_t closed = 0;
        // Our outlines are in millimetres for a drawing in millimetres; the reference is in the
        // drawing's own units, scaled here as the import scales them.
        const double unit = DxfUnitFactor(drawing.units);
        // From drawing units by way of document units to millimetres. For a drawing in millimetres
        // the factor 96 / 25.4 cancels out and leaves 1; with a factor of 1 a drawing unit is
        // 0.2646 mm.
        const double millimetres = (unit > 0.0 ? unit : 1.0) * 25.4 / 96.0;
        // A copy, because the drawings are read through a const reference and the scaling happens
        // in place.
        std::vector<std::vector<double>> reference = drawing.outlines;
        for (std::vector<double>& outline : reference)
            for (double& v : outline)
                v *= millimetres;
        const std::vector<std::vector<double>> outlines = OutlinesInMillimetres(result.get(), closed);
        const double there = DirectedDistance(reference, outlines);
        const double back = DirectedDistance(outlines, reference);
        // Both directions have to be within the limit, since each one alone is blind to artwork
        // missing on one side.
        const bool match = there <= 0.05 && back <= 0.05;
        matching += match;
        // In a sampled run only the drawings that miss are printed; in a full run each one is,
        // with its two distances.
        if (!match || all)
            std::printf("%-70s %.3f %.3f mm\n", name.c_str(), there, back);
        // The full run is a survey: it prints and counts the drawings that miss, but only the
        // sample makes them failures.
        if (!all) {
            EXPECT_LE(there, 0.05);
            EXPECT_LE(back, 0.05);
        }
    }
    std::printf("%zu of %zu drawings within 0.05 mm of ezdxf's geometry (%zu that ezdxf cannot read left out)\n",
                matching, compared, unreadable);
    // Guards against passing on nothing, for instance when the library is empty or ezdxf could
    // read none of it.
    EXPECT_GT(compared, 0u);
}

} // namespace unity_DxfImportTest
