// The PostScript importer against outside programs: potrace's EPS of a bitmap imports to the
// nodes its SVG of the same bitmap does, in the box Ghostscript's bbox device measures; an arc
// circle fills Ghostscript's box; and the PostScript and Illustrator files pstoedit writes import
// with one shape per paint.

#include "tests/formats/FormatsTestSupport.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "formats/postscript/NuboObjectImporterPs.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace unity_PostscriptReferenceTest {

namespace {

constexpr double kUnitsPerPoint = 96.0 / 72.0;

std::unique_ptr<CZR_NuboObject> ImportPs(const std::filesystem::path& file)
{
    CZR_NuboObjectImporterPs importer;
    return importer.Import(PathOf(file), 0);
}

// Every node of every leaf, relative to the top left corner of the whole result's box.
std::vector<PointD> NodesFromCorner(CZR_NuboObject& result)
{
    const PathBox& box = result.GetCurveBox();
    std::vector<PointD> nodes;
    for (CZR_NuboObject* leaf : Leaves(&result))
        for (const CZR_NuboSubPath* subPath : leaf->OwnPathList().SubPaths())
            for (const auto& node : subPath->Nodes())
                nodes.push_back({node->x - box.minX, node->y - box.minY});
    return nodes;
}

// Ghostscript's high-resolution bounding box of the file (points), from its bbox device.
bool GhostscriptBox(const std::filesystem::path& file, double box[4])
{
    const std::filesystem::path folder = file.parent_path();
    const int status = RunCapturing({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=bbox", file.string()},
                                    folder / "gs.out", folder / "gs.err");
    if (status != 0)
        return false;
    std::istringstream lines(ReadFileText(folder / "gs.err") + ReadFileText(folder / "gs.out"));
    std::string line;
    while (std::getline(lines, line))
        if (std::sscanf(line.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3]) == 4)
            return true;
    return false;
}

// The box (points, from the page's bottom left corner) of what Ghostscript paints of a page of
// 400 x 400 points, from its grey picture at 72 dots per inch.
bool GhostscriptInkBox(const std::filesystem::path& file, double box[4])
{
    const std::filesystem::path picture = file.parent_path() / "ink.pgm";
    if (!ProgramSucceeds({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pgmraw", "-r72", "-g400x400",
                          "-o", picture.string(), file.string()}))
        return false;
    const std::string bytes = ReadFileText(picture);
    constexpr size_t kSide = 400;
    if (bytes.size() < kSide * kSide)
        return false;
    const char* pixels = bytes.data() + bytes.size() - kSide * kSide;
    box[0] = box[1] = kSide, box[2] = box[3] = 0;
    for (size_t y = 0; y < kSide; ++y)
        for (size_t x = 0; x < kSide; ++x)
            if (static_cast<unsigned char>(pixels[y * kSide + x]) < 128) {
                box[0] = std::min(box[0], double(x)), box[2] = std::max(box[2], double(x + 1));
                box[1] = std::min(box[1], double(kSide - 1 - y)), box[3] = std::max(box[3], double(kSide - y));
            }
    return box[2] > box[0];
}

// A 60 x 40 bitmap of a disc with a hole beside a bar: curves and straight edges.
std::string Bitmap()
{
    std::string pbm = "P1\n60 40\n";
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const double r = std::hypot(x - 18.5, y - 19.5);
            const bool ring = r < 15.0 && r > 6.0;
            const bool bar = x >= 40 && x < 52 && y >= 6 && y < 34;
            pbm += ring || bar ? "1 " : "0 ";
        }
        pbm += '\n';
    }
    return pbm;
}

} // namespace

TEST(PostscriptReference, PotraceEpsImportsToTheNodesOfItsSvgInGhostscriptsBox)
{
    if (!ProgramAvailable("potrace"))
        GTEST_SKIP() << "potrace is not installed (Debian package potrace)";
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "art.pbm", Bitmap());
    // Both quantised finely (potrace rounds each format to a tenth of its own unit by default).
    ASSERT_TRUE(ProgramSucceeds(
        {"potrace", "-e", "-c", "-u", "1000", (folder / "art.pbm").string(), "-o", (folder / "art.eps").string()}));
    ASSERT_TRUE(ProgramSucceeds(
        {"potrace", "-b", "svg", "-u", "1000", (folder / "art.pbm").string(), "-o", (folder / "art.svg").string()}));
    std::unique_ptr<CZR_NuboObject> eps = ImportPs(folder / "art.eps");
    CZR_NuboObjectImporterSvg svgImporter;
    std::unique_ptr<CZR_NuboObject> svg = svgImporter.Import(PathOf(folder / "art.svg"), 0);
    ASSERT_TRUE(eps);
    ASSERT_TRUE(svg);
    // The prolog's short names (m, l, c ...) were defined by the file and found again.
    const std::vector<PointD> ours = NodesFromCorner(*eps);
    std::vector<PointD> theirs = NodesFromCorner(*svg);
    ASSERT_GT(ours.size(), 20u);
    ASSERT_EQ(ours.size(), theirs.size());
    size_t matched = 0;
    for (const PointD& p : ours) {
        for (PointD& q : theirs)
            if (std::fabs(p.x - q.x) <= 0.01 && std::fabs(p.y - q.y) <= 0.01) {
                q = {1e300, 1e300}; // each node of the SVG matches once
                ++matched;
                break;
            }
    }
    EXPECT_EQ(matched, ours.size());

    double box[4];
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "Ghostscript is not installed (Debian package ghostscript): the box is not compared";
    ASSERT_TRUE(GhostscriptBox(folder / "art.eps", box));
    EXPECT_NEAR(BoxWidth(*eps), (box[2] - box[0]) * kUnitsPerPoint, 1.0);
    EXPECT_NEAR(BoxHeight(*eps), (box[3] - box[1]) * kUnitsPerPoint, 1.0);
}

// potrace compresses its EPS by default: the drawing is a program in LZW over ASCII85 that the
// file runs with currentfile ... filter cvx exec. It imports to the nodes of the plain one.
TEST(PostscriptReference, PotracesCompressedEpsImportsAsItsPlainEps)
{
    if (!ProgramAvailable("potrace"))
        GTEST_SKIP() << "potrace is not installed (Debian package potrace)";
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "art.pbm", Bitmap());
    ASSERT_TRUE(ProgramSucceeds({"potrace", "-e", (folder / "art.pbm").string(), "-o", (folder / "packed.eps").string()}));
    ASSERT_TRUE(
        ProgramSucceeds({"potrace", "-e", "-c", (folder / "art.pbm").string(), "-o", (folder / "plain.eps").string()}));
    ASSERT_EQ(ReadFileText(folder / "packed.eps").find(" rcurveto"), std::string::npos) << "potrace wrote it plain";
    std::unique_ptr<CZR_NuboObject> packed = ImportPs(folder / "packed.eps");
    std::unique_ptr<CZR_NuboObject> plain = ImportPs(folder / "plain.eps");
    ASSERT_TRUE(packed);
    ASSERT_TRUE(plain);
    const std::vector<PointD> a = NodesFromCorner(*packed);
    const std::vector<PointD> b = NodesFromCorner(*plain);
    ASSERT_GT(b.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-6) << "node " << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-6) << "node " << i;
    }
}

TEST(PostscriptReference, AnArcCircleFillsGhostscriptsBox)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "Ghostscript is not installed (Debian package ghostscript)";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path file = folder / "circle.eps";
    WriteFileText(file, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 300 300\n%%EndComments\n"
                        "newpath 150 140 63.5 0 360 arc fill\n0 0 1 setrgbcolor 40 260 20 200 20 arc fill\n%%EOF\n");
    std::unique_ptr<CZR_NuboObject> circle = ImportPs(file);
    ASSERT_TRUE(circle);
    double box[4];
    ASSERT_TRUE(GhostscriptBox(file, box));
    EXPECT_NEAR(BoxWidth(*circle), (box[2] - box[0]) * kUnitsPerPoint, 1.0);
    EXPECT_NEAR(BoxHeight(*circle), (box[3] - box[1]) * kUnitsPerPoint, 1.0);
}

TEST(PostscriptReference, PicturesInTheFileDoNotStopTheDrawingAroundThem)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "Ghostscript is not installed (Debian package ghostscript)";
    // Pictures in the forms EPS writers use, each between two squares, all inside the squares' box
    // so that Ghostscript's box is the squares' box whether or not the pictures count.
    std::string hex;
    for (int i = 0; i < 8 * 8 * 3 * 2; ++i) // two digits per sample
        hex += "0123456789ABCDEF"[i % 16] + std::string(i % 40 == 39 ? "\n" : "");
    const std::string body =
        "/square { newpath moveto 20 0 rlineto 0 20 rlineto -20 0 rlineto closepath fill } def\n"
        "0 0 1 setrgbcolor 10 10 square\n"
        "gsave 40 40 translate 30 30 scale /row 24 string def\n"
        "8 8 8 [8 0 0 -8 0 8] {currentfile row readhexstring pop} false 3 colorimage\n" + hex +
        "\ngrestore\n"
        "1 0 0 setrgbcolor 100 10 square\n"
        "gsave 40 40 translate 30 30 scale\n"
        "8 8 8 [8 0 0 -8 0 8] currentfile /ASCIIHexDecode filter false 3 colorimage\n" + hex +
        ">\ngrestore\n"
        "0 1 0 setrgbcolor 10 100 square\n"
        "gsave 40 40 translate 30 30 scale /DeviceGray setcolorspace\n"
        "<< /ImageType 1 /Width 8 /Height 8 /BitsPerComponent 8 /Decode [0 1] /ImageMatrix [8 0 0 -8 0 8]\n"
        "   /DataSource currentfile /ASCII85Decode filter >> image\n"
        // The samples 0 to 63: their text holds a "(" that, read as code, would open a string.
        R"a85(!!*-'"9eu7#RLhG$k3[W&.oNg'GVB"(`=52*$$(B+<_pR,UFcb-n-Vr/1iJ-0JP==1c70M3&s#]4?Ykm~>)a85" "\n"
        "grestore\n"
        "gsave 50 50 translate 10 10 scale 8 8 true [8 0 0 -8 0 8] {<FF00FF00FF00FF00>} imagemask grestore\n"
        "0 setgray 100 100 square\n";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path file = folder / "pictures.eps";
    WriteFileText(file, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n" + body +
                            "showpage\n%%EOF\n");
    std::unique_ptr<CZR_NuboObject> result = ImportPs(file);
    ASSERT_TRUE(result);
    // The four squares, and the four pictures as image objects between them in painting order.
    std::vector<int32_t> kinds;
    for (CZR_NuboObject* leaf : Leaves(result.get()))
        kinds.push_back(leaf->GetKind() == kObjectKindImage ? 1 : 0);
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 1, 0}));
    double box[4];
    ASSERT_TRUE(GhostscriptBox(file, box));
    EXPECT_NEAR(box[2] - box[0], 110.0, 0.5);
    EXPECT_NEAR(BoxWidth(*result), (box[2] - box[0]) * kUnitsPerPoint, 1.0);
    EXPECT_NEAR(BoxHeight(*result), (box[3] - box[1]) * kUnitsPerPoint, 1.0);
}

// Ghostscript's eps2write carries its own PDF reader as a procset; its sampled functions and
// pattern cells need exit to end only the innermost loop, and at once.
TEST(PostscriptReference, Eps2writePatternFillImportsWhatGhostscriptPaints)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "Ghostscript is not installed (Debian package ghostscript)";
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "pattern.ps",
                  "%!PS\n<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20\n"
                  "   /PaintProc { pop 0 0 1 setrgbcolor 0 0 10 10 rectfill } >> matrix makepattern setpattern\n"
                  "100 100 200 200 rectfill\nshowpage\n");
    ASSERT_TRUE(ProgramSucceeds({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=eps2write", "-o",
                                 (folder / "pattern.eps").string(), (folder / "pattern.ps").string()}));
    std::unique_ptr<CZR_NuboObject> result = ImportPs(folder / "pattern.eps");
    ASSERT_TRUE(result);
    // Ghostscript paints the ten by ten squares from 100 to 290 points each way; eps2write's
    // pattern matrix of 0.99998 puts the fill's edges a hair past the grid lines, and no cell of
    // the grid beyond them comes in (before, a row and a column more did, clipped away but in the
    // import's box). The bbox device measures the fill's path (200 points), not what it paints.
    double ink[4] = {};
    ASSERT_TRUE(GhostscriptInkBox(folder / "pattern.ps", ink));
    EXPECT_NEAR(ink[2] - ink[0], 190.0, 1.0);
    EXPECT_NEAR(BoxWidth(*result), (ink[2] - ink[0]) * kUnitsPerPoint, 1.5);
    EXPECT_NEAR(BoxHeight(*result), (ink[3] - ink[1]) * kUnitsPerPoint, 1.5);
    const double side = 10 * kUnitsPerPoint;
    size_t squares = 0;
    for (CZR_NuboObject* leaf : Leaves(result.get()))
        squares += std::fabs(BoxWidth(*leaf) - side) < 0.1 && std::fabs(BoxHeight(*leaf) - side) < 0.1 ? 1 : 0;
    EXPECT_EQ(squares, 100u);
}

TEST(PostscriptReference, ShowAdvancesAsFarAsGhostscriptsOwnFonts)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "Ghostscript is not installed (Debian package ghostscript)";
    const std::filesystem::path folder = TestFolder();
    for (const char* font : {"Helvetica", "Helvetica-Bold", "Times-Roman", "Courier"}) {
        SCOPED_TRACE(font);
        const std::string setup = std::string("/") + font + " findfont 20 scalefont setfont\n";
        const std::string text = "(Hello World, it's 10 o'clock) ";
        // Ghostscript's own advance of the string, as its stringwidth gives it.
        const std::filesystem::path probe = folder / "width.ps";
        WriteFileText(probe, "%!PS\n" + setup + text + "stringwidth pop 20 string cvs print\n");
        ASSERT_EQ(RunCapturing({"gs", "-q", "-dSAFER", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", probe.string()},
                               folder / "width.out", folder / "width.err"),
                  0);
        const double theirs = std::atof(ReadFileText(folder / "width.out").c_str());
        ASSERT_GT(theirs, 100.0);
        // A mark at x 0 and a stroke from where the string ends: the import's width is the advance.
        const std::filesystem::path file = folder / "text.eps";
        WriteFileText(file, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 500 100\n%%EndComments\n" + setup +
                                "0 0 moveto 0 10 rlineto stroke 10 50 moveto " + text + "show 0 10 rlineto stroke\n"
                                "10 50 moveto 1 0 " + text + "ashow 0 10 rlineto stroke\n%%EOF\n");
        std::unique_ptr<CZR_NuboObject> result = ImportPs(file);
        ASSERT_TRUE(result);
        const std::vector<CZR_NuboObject*> strokes = Leaves(result.get());
        ASSERT_EQ(strokes.size(), 3u);
        // Helvetica is measured in its metric-compatible stand-in, whose widths round differently.
        EXPECT_NEAR(strokes[1]->GetCurveBox().minX, (10 + theirs) * kUnitsPerPoint, 0.25);
        // ashow adds its spacing after each of the 28 characters.
        EXPECT_NEAR(strokes[2]->GetCurveBox().minX, (10 + theirs + 28) * kUnitsPerPoint, 0.25);
    }
}

TEST(PostscriptReference, PstoeditOutputImportsWithOneShapePerPaint)
{
    if (!ProgramAvailable("pstoedit"))
        GTEST_SKIP() << "pstoedit is not installed (Debian package pstoedit)";
    const std::filesystem::path folder = TestFolder();
    // Three paints: a filled triangle, a filled circle and a stroked line.
    WriteFileText(folder / "in.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
                                     "1 0 0 setrgbcolor 20 20 moveto 80 20 lineto 80 80 lineto closepath fill\n"
                                     "0 0 1 setrgbcolor newpath 140 140 30 0 360 arc fill\n"
                                     "0 setgray 2 setlinewidth 10 190 moveto 190 110 lineto stroke\nshowpage\n%%EOF\n");
    struct Case {
        const char* format;
        const char* output;
    } cases[] = {{"ps", "out.ps"}, {"ps2ai", "out.ai"}};
    for (const Case& c : cases) {
        const std::filesystem::path out = folder / c.output;
        ASSERT_EQ(RunCapturing({"pstoedit", "-f", c.format, (folder / "in.eps").string(), out.string()},
                               folder / "pstoedit.out", folder / "pstoedit.err"),
                  0)
            << c.format << ": " << ReadFileText(folder / "pstoedit.err");
        std::unique_ptr<CZR_NuboObject> result = ImportPs(out);
        ASSERT_TRUE(result) << c.format;
        const std::vector<CZR_NuboObject*> shapes = Leaves(result.get());
        ASSERT_EQ(shapes.size(), 3u) << c.format;
        // The circle: 60 points across.
        EXPECT_NEAR(BoxWidth(*shapes[1]), 60.0 * kUnitsPerPoint, 0.5) << c.format;
        int32_t fill = -1, stroke = -1;
        shapes[2]->GetFillType(fill);
        shapes[2]->GetStrokeType(stroke);
        EXPECT_EQ(fill, kFillNone) << c.format;
        EXPECT_EQ(stroke, kStrokeColor) << c.format;
    }
}

} // namespace unity_PostscriptReferenceTest
