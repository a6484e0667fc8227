// The DXF import: drawings written by ezdxf (python3-ezdxf) at test time, read back and measured
// against ezdxf's own geometry (bulge arcs, spline points); unit scaling, joining, the y mirror,
// blocks and inserts, the binary form, and damaged or hostile files.

#include "tests/formats/FormatsTestSupport.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "formats/dxf/NuboObjectImporterDxf.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace unity_DxfImportTest {

namespace {

// Writes every fixture into the folder, and refs.txt: one line per reference, a name and numbers.
const char* const kFixtures = R"PY(
import sys, math, ezdxf
from ezdxf.math import bulge_to_arc, BSpline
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
cps = [(0, 0), (10, 20), (30, -10), (40, 15), (55, 5)]
s = doc.modelspace().add_open_spline(cps, degree=3)
doc.saveas(out + '/spline.dxf')
knots = list(s.knots)
curve = BSpline(cps, order=4, knots=knots)
pts = []
p = 3
for k in range(p, len(cps)):
    if knots[k + 1] > knots[k]:
        for j in range(30):
            pts.append(curve.point(knots[k] + (knots[k + 1] - knots[k]) * j / 30))
pts.append(curve.point(knots[len(cps)]))
refs.write('spline ' + ' '.join('%r %r' % (v.x, v.y) for v in pts) + '\n')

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

std::filesystem::path g_folder;
std::map<std::string, std::vector<double>> g_refs;

std::unique_ptr<CZR_NuboObject> Import(const std::string& name)
{
    CZR_NuboObjectImporterDxf importer;
    return importer.Import(PathOf(g_folder / name), 0);
}

std::unique_ptr<CZR_NuboObject> ImportText(const std::string& text)
{
    CZR_NuboObjectImporterDxf importer;
    return importer.ImportBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), u"t.dxf");
}

std::vector<CZR_NuboSubPath*> SubPaths(CZR_NuboObject* object)
{
    std::vector<CZR_NuboSubPath*> out;
    for (CZR_NuboObject* leaf : Leaves(object))
        for (CZR_NuboSubPath* sub : leaf->OwnPathList().SubPaths())
            out.push_back(sub);
    return out;
}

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
    std::vector<double> out;
    for (CZR_NuboSubPath* sub : SubPaths(object))
        for (const auto& node : sub->Nodes()) {
            out.push_back(node->x);
            out.push_back(node->y);
        }
    return out;
}

class DxfImportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_folder = TestFolder() / "dxf";
        std::filesystem::create_directories(g_folder);
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", kFixtures, g_folder.string()}), 0)
            << "python3-ezdxf is needed (tools/debian-packages.txt lists it)";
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
    const struct {
        const char* file;
        double width;
    } cases[] = {{"units_none.dxf", 96.0}, {"units_6.dxf", 25.4}, {"units_1.dxf", 25.4 * 96.0}};
    for (const auto& c : cases) {
        std::unique_ptr<CZR_NuboObject> result = Import(c.file);
        ASSERT_TRUE(result) << c.file;
        EXPECT_EQ(result->GetChildCount(), 0u) << c.file;
        EXPECT_EQ(NameOf(*result), c.file);
        EXPECT_NEAR(BoxWidth(*result), c.width, 1e-6) << c.file;
    }
}

TEST_F(DxfImportTest, FourLinesJoinIntoOneClosedOutlineAndYPointsDown)
{
    std::unique_ptr<CZR_NuboObject> square = Import("square.dxf");
    ASSERT_TRUE(square);
    const std::vector<CZR_NuboSubPath*> subs = SubPaths(square.get());
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_TRUE(subs[0]->closed);
    EXPECT_NEAR(BoxWidth(*square), 37.795, 0.01);

    // Many outlines in one drawing: each is joined, closed and keeps its own box.
    std::unique_ptr<CZR_NuboObject> squares = Import("squares.dxf");
    ASSERT_TRUE(squares);
    ASSERT_EQ(squares->GetChildCount(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        CZR_NuboObject* one = squares->GetChild(static_cast<long>(i));
        ASSERT_EQ(SubPaths(one).size(), 1u) << i;
        EXPECT_TRUE(SubPaths(one)[0]->closed) << i;
        EXPECT_NEAR(BoxWidth(*one), 10.0, 1e-9) << i;
    }
    EXPECT_NEAR(BoxWidth(*squares), 230.0, 1e-9);

    std::unique_ptr<CZR_NuboObject> line = Import("mirror.dxf");
    ASSERT_TRUE(line);
    const CZR_NuboSubPath* sub = SubPaths(line.get()).at(0);
    EXPECT_NEAR(sub->FirstAnchor()->y, 0.0, 1e-9);
    EXPECT_NEAR(sub->LastAnchor()->y, -37.795, 0.01);
}

TEST_F(DxfImportTest, ClosedFlagIsBitOne)
{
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
    for (int i = 0; i < 5; ++i) {
        const std::string name = "bulge" + std::to_string(i);
        const std::vector<double>& ref = g_refs[name];
        ASSERT_EQ(ref.size(), 3u) << name;
        std::unique_ptr<CZR_NuboObject> result = Import(name + ".dxf");
        ASSERT_TRUE(result) << name;
        const std::vector<CZR_NuboSubPath*> subs = SubPaths(result.get());
        ASSERT_EQ(subs.size(), 1u) << name;
        const auto& nodes = subs[0]->Nodes();
        ASSERT_GE(nodes.size(), 4u) << name;
        EXPECT_NEAR(nodes.front()->x, 0.0, 1e-9);
        EXPECT_NEAR(nodes.back()->x, 10.0, 1e-9);
        // Points along each cubic lie on ezdxf's circle (y mirrored).
        for (size_t n = 0; n + 3 < nodes.size(); n += 3) {
            for (double t : {0.25, 0.5, 0.75}) {
                const double u = 1 - t;
                const double x = u * u * u * nodes[n]->x + 3 * u * u * t * nodes[n + 1]->x +
                                 3 * u * t * t * nodes[n + 2]->x + t * t * t * nodes[n + 3]->x;
                const double y = u * u * u * nodes[n]->y + 3 * u * u * t * nodes[n + 1]->y +
                                 3 * u * t * t * nodes[n + 2]->y + t * t * t * nodes[n + 3]->y;
                EXPECT_NEAR(std::hypot(x - ref[0], -y - ref[1]), ref[2], 0.01) << name << " t " << t;
            }
        }
    }
}

TEST_F(DxfImportTest, SplineSamplesMatchEzdxfAndEndOnTheCurvesEnd)
{
    const std::vector<double>& ref = g_refs["spline"];
    std::unique_ptr<CZR_NuboObject> result = Import("spline.dxf");
    ASSERT_TRUE(result);
    const std::vector<CZR_NuboSubPath*> subs = SubPaths(result.get());
    ASSERT_EQ(subs.size(), 1u);
    const auto& nodes = subs[0]->Nodes();
    ASSERT_EQ(nodes.size() * 2, ref.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_NEAR(nodes[i]->x, ref[2 * i], 0.01) << i;
        EXPECT_NEAR(-nodes[i]->y, ref[2 * i + 1], 0.01) << i;
    }
}

TEST_F(DxfImportTest, FullArcIsThirtyTwoPieces)
{
    std::unique_ptr<CZR_NuboObject> result = Import("arc.dxf");
    ASSERT_TRUE(result);
    const std::vector<CZR_NuboSubPath*> subs = SubPaths(result.get());
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(Cubics(*subs[0]), 32u);
    EXPECT_NEAR(BoxWidth(*result), 20.0, 0.01);
}

TEST_F(DxfImportTest, InsertsPlaceTheBlockAtTheirPointScaleAndTurn)
{
    std::unique_ptr<CZR_NuboObject> result = Import("block.dxf");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->GetChildCount(), 2u);
    // Base point (1, 1): the first copy spans 100..105 in x, 0..5 up; the second, doubled and
    // turned a quarter, spans 190..200 in x and 50..60 up.
    std::vector<double> xs = AllCoordinates(result->GetChild(0));
    std::vector<double> ys;
    double minX = 1e9, maxX = -1e9;
    for (size_t i = 0; i < xs.size(); i += 2) {
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
    }
    EXPECT_NEAR(minX, 100.0, 1e-9);
    EXPECT_NEAR(maxX, 105.0, 1e-9);
    xs = AllCoordinates(result->GetChild(1));
    double minY = 1e9, maxY = -1e9;
    minX = 1e9;
    maxX = -1e9;
    for (size_t i = 0; i < xs.size(); i += 2) {
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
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
    ASSERT_EQ(result->GetChildCount(), 3u);
    // Object x is world -x: the circle spans -11..-9, the polyline -30..-20, the arc -52..-50.
    const double expected[3][2] = {{-11, -9}, {-30, -20}, {-52, -50}};
    for (size_t i = 0; i < 3; ++i) {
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
    std::unique_ptr<CZR_NuboObject> ascii = Import("mixed.dxf");
    std::unique_ptr<CZR_NuboObject> binary = Import("mixed_bin.dxf");
    ASSERT_TRUE(ascii);
    ASSERT_TRUE(binary);
    EXPECT_GE(ascii->GetChildCount(), 5u);
    const std::vector<double> a = AllCoordinates(ascii.get());
    const std::vector<double> b = AllCoordinates(binary.get());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-9) << i;
}

TEST_F(DxfImportTest, RefusedAndHostileFiles)
{
    CZR_NuboObjectImporterDxf importer;
    EXPECT_FALSE(importer.Import(PathOf(g_folder / "absent.dxf"), 0));
    WriteFileText(g_folder / "drawing.DWG", ReadFileText(g_folder / "square.dxf"));
    EXPECT_FALSE(importer.Import(PathOf(g_folder / "drawing.DWG"), 0));
    EXPECT_FALSE(ImportText("hello, this is not a drawing\n"));
    EXPECT_FALSE(ImportText(""));

    const std::string head = "0\nSECTION\n2\nENTITIES\n";
    // Counts dxflib would size its arrays from.
    EXPECT_FALSE(ImportText(head + "0\nLWPOLYLINE\n90\n2000000000\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n"));
    EXPECT_FALSE(ImportText(head + "0\nSPLINE\n71\n3\n72\n-5\n0\nENDSEC\n0\nEOF\n"));
    // A degree-1000 spline draws nothing, quickly.
    std::string spline = head + "0\nSPLINE\n70\n8\n71\n1000\n72\n2002\n73\n1002\n";
    for (int i = 0; i < 2002; ++i)
        spline += "40\n" + std::to_string(i) + "\n";
    for (int i = 0; i < 1002; ++i)
        spline += "10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 7) + "\n30\n0\n";
    spline += "0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n0\nEOF\n";
    std::unique_ptr<CZR_NuboObject> drawn = ImportText(spline);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(SubPaths(drawn.get()).size(), 1u); // the line alone
    // Non-finite numbers leave their entity out.
    std::unique_ptr<CZR_NuboObject> finite =
        ImportText(head + "0\nLINE\n10\nnan\n20\n0\n11\n5\n21\n0\n0\nLINE\n10\n0\n20\n9\n11\n5\n21\n9\n0\nENDSEC\n0\nEOF\n");
    ASSERT_TRUE(finite);
    EXPECT_EQ(SubPaths(finite.get()).size(), 1u);

    // A block inserting itself keeps its own line; nested grids stop at the copy budget.
    std::unique_ptr<CZR_NuboObject> self = Import("self.dxf");
    ASSERT_TRUE(self);
    EXPECT_EQ(SubPaths(self.get()).size(), 1u);
    std::unique_ptr<CZR_NuboObject> exploded = Import("explode.dxf");
    ASSERT_TRUE(exploded);
    EXPECT_LE(AllCoordinates(exploded.get()).size() / 2, CZR_NuboObjectImporterDxf::kMaxPoints);
}

TEST_F(DxfImportTest, MutatedAndTruncatedFilesNeverCrash)
{
    std::mt19937 random(73);
    for (const char* name : {"mixed.dxf", "mixed_bin.dxf"}) {
        const std::string original = ReadFileText(g_folder / name);
        ASSERT_FALSE(original.empty());
        for (int round = 0; round < 600; ++round) {
            std::string bytes = original;
            if (round % 3 == 0) {
                bytes.resize(random() % bytes.size());
            } else {
                const int edits = 1 + random() % 8;
                for (int e = 0; e < edits; ++e) {
                    const size_t at = random() % bytes.size();
                    static const char kPicks[] = "0123456789-\n.e9";
                    bytes[at] = round % 2 ? static_cast<char>(random()) : kPicks[random() % (sizeof kPicks - 1)];
                }
            }
            (void)ImportText(bytes);
        }
    }
}

} // namespace unity_DxfImportTest
