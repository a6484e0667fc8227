// The EPS, PostScript and Illustrator importer: shapes, colours and placement of painted paths,
// runs that stop early, files that paint nothing, and files made by potrace.

#include "tests/formats/FormatsTestSupport.h"

#include "core/FilePath.h"
#include "document/NuboClipGroup.h"
#include "document/NuboObject.h"
#include "formats/postscript/NuboObjectImporterPs.h"
#include "postscript/PostscriptVM.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace unity_PostscriptImportTest {

namespace {

// Limits small enough that an endless program ends in a moment.
CZR_PostscriptVM_Limits SmallLimits()
{
    CZR_PostscriptVM_Limits limits;
    limits.work = 200'000;
    limits.pathPoints = 20'000;
    return limits;
}

std::unique_ptr<CZR_NuboObject> ImportEps(const std::string& body, const std::string& name = "art.eps")
{
    const std::filesystem::path file = TestFolder() / name;
    WriteFileText(file, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 612 792\n%%EndComments\n" + body + "\n%%EOF\n");
    CZR_NuboObjectImporterPs importer;
    importer.SetRunLimits(SmallLimits());
    return importer.Import(PathOf(file), 0);
}

uint32_t FillOf(CZR_NuboObject& object)
{
    COLORREF colour = 0;
    (void)object.GetFillColor(colour);
    return colour;
}

int32_t FillTypeOf(CZR_NuboObject& object)
{
    int32_t type = -1;
    (void)object.GetFillType(type);
    return type;
}

int32_t StrokeTypeOf(CZR_NuboObject& object)
{
    int32_t type = -1;
    (void)object.GetStrokeType(type);
    return type;
}

} // namespace

TEST(PostscriptImport, RedSquareIsPlacedTheRightWayUp)
{
    // A triangle's top corner tells up from down.
    std::unique_ptr<CZR_NuboObject> group =
        ImportEps("1 0 0 setrgbcolor 36 36 moveto 108 36 lineto 108 108 lineto 36 108 lineto closepath fill "
                  "0 0 1 setrgbcolor 36 200 moveto 108 200 lineto 72 236 lineto closepath fill");
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), 2u);
    CZR_NuboObject& square = *group->GetChild(0);
    EXPECT_EQ(FillTypeOf(square), kFillColor);
    EXPECT_EQ(FillOf(square), 0x0000FFu);
    EXPECT_EQ(StrokeTypeOf(square), kStrokeNone);
    const PathBox& box = square.GetCurveBox();
    EXPECT_NEAR(box.minX, 0.0, 1e-6);
    EXPECT_NEAR(box.maxX, 96.0, 1e-6);
    // Turned over within its own box (36 .. 236 points, 48 .. 314.67 units): the triangle at the
    // file's top takes the box's top, y 48, and the square moves down.
    const PathBox& triangle = group->GetChild(1)->GetCurveBox();
    EXPECT_NEAR(triangle.minY, 48.0, 1e-6);
    EXPECT_NEAR(box.minY, 48.0 + (236.0 - 108.0) * 96.0 / 72.0, 1e-6);
    EXPECT_NEAR(box.maxY - box.minY, 96.0, 1e-6);
    EXPECT_EQ(square.OwnPathList().Count(), 1u);
}

TEST(PostscriptImport, ColoursAndPaints)
{
    struct Case {
        const char* body;
        uint32_t fill;
        int32_t fillType;
        int32_t strokeType;
    } cases[] = {
        {"0.999 0.5 -0.2 setrgbcolor 0 0 moveto 10 0 lineto 10 10 lineto fill", 0x007FFE, kFillColor, kStrokeNone},
        {"1.7 0 0 setrgbcolor 0 0 moveto 10 0 lineto 10 10 lineto fill", 0x0000FF, kFillColor, kStrokeNone},
        // "B" fills the path and leaves the stroke an empty one: no outline.
        {"1 0 0 Xa 0 0 m 10 0 l 10 10 l B", 0x0000FF, kFillColor, kStrokeNone},
        {"0 0 1 XA 0 0 m 10 0 l 10 10 l S", 0, kFillNone, kStrokeColor},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CZR_NuboObject> group = ImportEps(c.body);
        ASSERT_TRUE(group) << c.body;
        ASSERT_EQ(group->GetChildCount(), 1u) << c.body;
        CZR_NuboObject& shape = *group->GetChild(0);
        EXPECT_EQ(FillTypeOf(shape), c.fillType) << c.body;
        if (c.fillType == kFillColor) {
            EXPECT_EQ(FillOf(shape), c.fill) << c.body;
        }
        EXPECT_EQ(StrokeTypeOf(shape), c.strokeType) << c.body;
    }
}

TEST(PostscriptImport, CompoundPathsArcsAndEarlyEnds)
{
    // *u ... *U: two fills make one shape of two sub-paths; the next paint a shape of its own.
    std::unique_ptr<CZR_NuboObject> compound =
        ImportEps("*u 0 0 m 10 0 l 10 10 l f 2 2 m 4 2 l 4 4 l f *U 20 20 m 30 20 l 30 30 l f");
    ASSERT_TRUE(compound);
    ASSERT_EQ(compound->GetChildCount(), 2u);
    EXPECT_EQ(compound->GetChild(0)->OwnPathList().Count(), 2u);
    // A compound path whose first paint gives nothing drawable: the next paint starts its shape.
    std::unique_ptr<CZR_NuboObject> late = ImportEps("*u gsave 1e308 dup scale 0 0 m 1e308 0 l F grestore "
                                                     "0 0 m 5 0 l 5 5 l F 9 9 m 12 9 l 12 12 l F *U");
    ASSERT_TRUE(late);
    ASSERT_EQ(late->GetChildCount(), 1u);
    EXPECT_EQ(late->GetChild(0)->OwnPathList().Count(), 2u);

    // A circle: its box is the circle's.
    std::unique_ptr<CZR_NuboObject> circle = ImportEps("newpath 100 100 36 0 360 arc fill");
    ASSERT_TRUE(circle);
    EXPECT_NEAR(BoxWidth(*circle), 96.0, 0.01);
    EXPECT_NEAR(BoxHeight(*circle), 96.0, 0.01);

    // Stopped by an undefined operator after two paints: both shapes are kept.
    std::unique_ptr<CZR_NuboObject> stopped =
        ImportEps("0 0 moveto 5 0 lineto 5 5 lineto fill 9 9 moveto 12 9 lineto stroke /nosuchoperator load 1 1 moveto fill");
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->GetChildCount(), 2u);

    // Nothing painted, a missing file, no PostScript header, points beyond the doubles: null.
    EXPECT_FALSE(ImportEps("1 2 add pop"));
    EXPECT_FALSE(ImportEps("1e308 dup scale 0 0 moveto 1e308 0 lineto 0 1e308 lineto fill"));
    CZR_NuboObjectImporterPs importer;
    EXPECT_FALSE(importer.Import(PathOf(TestFolder() / "missing.eps"), 0));
    const std::filesystem::path pdf = TestFolder() / "art.ai";
    WriteFileText(pdf, "%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n");
    EXPECT_FALSE(importer.Import(PathOf(pdf), 0));
    EXPECT_FALSE(importer.Import(PathOf(TestFolder()), 0));
}

TEST(PostscriptImport, FilesNamedAsPostScriptAreReadWithoutAHeader)
{
    // Hand-written pages and many programs' examples begin with the program itself.
    struct Case {
        const char* name;
        std::string text;
        size_t shapes; // 0: nothing comes in
    };
    const Case cases[] = {
        {"page.ps", "100 100 moveto 200 100 lineto 150 200 lineto closepath fill\n", 1},
        {"PAGE.EPS", "%!\n/s { 0 0 moveto 10 0 lineto 0 10 lineto fill } def s 20 20 translate s\n", 2},
        // A page whose first statement is a definition keeps it.
        {"defined.ps", "%!PS\n/x 100 def x x moveto 50 0 rlineto 0 50 rlineto fill\n", 1},
        // An Illustrator file without the header is left to the PDF importer, and binary bytes
        // are no PostScript.
        {"art.ai", "100 100 moveto 200 100 lineto 150 200 lineto closepath fill\n", 0},
        {"binary.eps", std::string("\x01\x02\x03 0 0 moveto 9 0 lineto 0 9 lineto fill\n"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = TestFolder() / c.name;
        WriteFileText(file, c.text);
        CZR_NuboObjectImporterPs importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(file), 0);
        if (c.shapes == 0) {
            EXPECT_FALSE(result);
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(Leaves(result.get()).size(), c.shapes);
    }
}

TEST(PostscriptImport, FilledSubPathsLeftOpenComeInClosedStrokedOnesStayOpen)
{
    struct Case {
        const char* body;
        std::vector<bool> closed; // per sub-path of the first shape
    };
    const Case cases[] = {
        {"0 0 moveto 50 0 lineto 50 50 lineto fill", {true}},
        {"0 0 moveto 50 0 lineto 50 50 lineto 60 60 moveto 90 60 lineto 90 90 lineto eofill", {true, true}},
        {"0 0 moveto 50 0 lineto 50 50 lineto stroke", {false}},
        {"0 0 moveto 50 0 lineto 50 50 lineto closepath stroke", {true}},
        {"0 0 m 50 0 l 50 50 l f", {true}},
        {"0 0 m 50 0 l 50 50 l S", {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::unique_ptr<CZR_NuboObject> group = ImportEps(c.body);
        ASSERT_TRUE(group);
        ASSERT_GE(group->GetChildCount(), 1u);
        std::vector<bool> closed;
        for (const CZR_NuboSubPath* subPath : group->GetChild(0)->OwnPathList().SubPaths())
            closed.push_back(subPath->closed != 0);
        EXPECT_EQ(closed, c.closed);
    }
}

TEST(PostscriptImport, NonzeroFillsAndClipsComeInAsTheRegionTheyCover)
{
    // Two squares one inside the other, drawn the same way round: fill and clip cover the middle,
    // eofill and eoclip leave it.
    const std::string squares = "newpath 50 0 moveto 150 0 lineto 150 100 lineto 50 100 lineto closepath "
                                "75 25 moveto 125 25 lineto 125 75 lineto 75 75 lineto closepath ";
    struct Case {
        std::string body;
        bool clip;
        bool middleCovered;
    };
    const Case cases[] = {
        {squares + "fill", false, true},
        {squares + "eofill", false, false},
        {"gsave " + squares + "clip newpath 0 0 moveto 200 0 lineto 200 100 lineto 0 100 lineto closepath fill grestore",
         true, true},
        {"gsave " + squares + "eoclip newpath 0 0 moveto 200 0 lineto 200 100 lineto 0 100 lineto closepath fill grestore",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::unique_ptr<CZR_NuboObject> group = ImportEps(c.body);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildCount(), 1u);
        const CZR_NuboObject* outline = c.clip ? ClipPathOf(*group->GetChild(0)) : group->GetChild(0);
        ASSERT_TRUE(outline);
        const PathBox& box = outline->GetCurveBox();
        EXPECT_EQ(InsideEvenOdd(*outline, (box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2), c.middleCovered);
        EXPECT_TRUE(InsideEvenOdd(*outline, (box.minX + box.maxX) / 2, box.minY + 2.0));
    }
}

// The first page that paints comes in; later pages that paint are counted, blank ones are not.
TEST(PostscriptImport, AFileOfSeveralPagesGivesItsFirstPage)
{
    const std::string red = "1 0 0 setrgbcolor 0 0 moveto 20 0 lineto 20 20 lineto closepath fill ";
    const std::string blue = "0 0 1 setrgbcolor 50 50 moveto 90 50 lineto 90 90 lineto closepath fill ";
    const struct {
        std::string body;
        size_t shapes;
        uint32_t colour; // of the first shape
        int32_t leftOut;
    } cases[] = {
        {red + red + "showpage", 2, 0x0000FF, 0},
        {red + "showpage " + blue + "showpage " + blue + blue + "showpage", 1, 0x0000FF, 2},
        {"showpage showpage " + blue + "showpage showpage " + red + "showpage", 1, 0xFF0000, 1},
        // What a page does after it is shown, it does on the next page: copypage is no new page.
        {red + "copypage " + blue + "showpage", 2, 0x0000FF, 0},
        {red + "showpage 1 1 1 setrgbcolor showpage", 1, 0x0000FF, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::filesystem::path file = TestFolder() / "pages.ps";
        WriteFileText(file, "%!PS-Adobe-3.0\n%%EndComments\n" + c.body + "\n%%EOF\n");
        CZR_NuboObjectImporterPs importer;
        std::unique_ptr<CZR_NuboObject> group = importer.Import(PathOf(file), 0);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildCount(), c.shapes);
        EXPECT_EQ(FillOf(*group->GetChild(0)), c.colour);
        EXPECT_EQ(importer.PagesLeftOut(), c.leftOut);
    }
}

// Artwork is cropped to the file's box (or the page of a file without one) where it reaches
// clearly past it, as a reader that crops to the box shows it; an outline that touches or overshoots the box by a writer's rounding comes
// in as it stands, and a rectangular clip that cuts nothing leaves no clip group.
TEST(PostscriptImport, ArtworkPastTheFilesBoxIsCroppedToIt)
{
    const std::string box = "%%BoundingBox: 0 0 100 100\n";
    const struct {
        std::string header;
        std::string body;
        size_t children; // of the result
        size_t clipGroups; // anywhere below it
        double clipWidth; // points: of the first clip group's clip path, 0 for none
    } cases[] = {
        {box, "10 10 80 80 rectfill 0 0 100.5 100.5 rectfill", 2, 0, 0},
        {box, "10 10 80 80 rectfill 50 50 70 20 rectfill", 2, 1, 100},
        // Each run of objects past the box is cropped on its own, so the paint order stays.
        {box, "-20 10 30 30 rectfill 40 40 20 20 rectfill 90 10 30 30 rectfill", 3, 2, 100},
        {"%%BoundingBox: 0 0 101 101\n%%HiResBoundingBox: 0 0 100.2 100.2\n", "0 0 101 101 rectfill", 1, 0, 0},
        {"%%BoundingBox: 0 0 101 101\n%%HiResBoundingBox: 0 0 100.2 100.2\n", "0 0 103 103 rectfill", 1, 1, 100.2},
        {box, "0 0 100 100 rectclip 10 10 80 80 rectfill", 1, 0, 0},
        {box, "20 20 50 50 rectclip 0 0 100 100 rectfill", 1, 1, 50},
        {box, "50 50 40 0 360 arc clip newpath 40 40 20 20 rectfill", 1, 1, 80},
        // No box: the Letter page a file without one is drawn on, 612 by 792 points.
        {"", "-50 -50 300 300 rectfill", 1, 1, 612},
        {"", "500 700 200 200 rectfill", 1, 1, 612},
        {"", "10 10 590 780 rectfill", 1, 0, 0},
        // The box given in the trailer, as "(atend)" in the header says: the artwork is within it.
        {"%%BoundingBox: (atend)\n", "500 700 200 200 rectfill\n%%Trailer\n%%BoundingBox: 500 700 700 900", 1, 0, 0},
        {"%%BoundingBox: (atend)\n%%HiResBoundingBox: (atend)\n",
         "500 700 200 200 rectfill 485 700 10 10 rectfill\n%%Trailer\n%%BoundingBox: 490 700 700 900\n"
         "%%HiResBoundingBox: 490 700 700 900",
         2, 1, 210},
        // A clip far larger than the page (xfig's) cuts nothing of what it clips: it goes.
        {box, "newpath -1000 5812 moveto -1000 -1000 lineto 9000 -1000 lineto 9000 5812 lineto closepath clip "
              "newpath 10 10 80 80 rectfill",
         1, 0, 0},
        {box, "0.06299 0.06299 scale newpath -1000 5812 moveto -1000 -1000 lineto 8812 -1000 lineto 8812 5812 "
              "lineto closepath clip newpath 7.5 setlinewidth 200 200 moveto 1200 1200 lineto stroke "
              "300 300 500 500 rectfill",
         2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header + c.body);
        const std::filesystem::path file = TestFolder() / "boxed.eps";
        WriteFileText(file, "%!PS-Adobe-3.0 EPSF-3.0\n" + c.header + "%%EndComments\n" + c.body + "\n%%EOF\n");
        std::unique_ptr<CZR_NuboObject> group = CZR_NuboObjectImporterPs().Import(PathOf(file), 0);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->GetChildCount(), c.children);
        std::vector<const CZR_NuboObject*> clips;
        std::function<void(const CZR_NuboObject&)> walk = [&](const CZR_NuboObject& object) {
            if (IsClipPathGroup(object))
                clips.push_back(&object);
            for (const auto& child : object.GetChildren())
                walk(*child);
        };
        walk(*group);
        ASSERT_EQ(clips.size(), c.clipGroups);
        if (clips.empty())
            continue;
        const PathBox& clipBox = ClipPathOf(*clips.front())->GetCurveBox();
        EXPECT_NEAR(clipBox.maxX - clipBox.minX, c.clipWidth * 96.0 / 72.0, 1e-6);
        // A clip group holds what it clips in front of its clip path.
        EXPECT_GE(clips.front()->GetChildCount(), 2u);
    }
}

// xfig clips to a vast area and cuts each arrowhead out of it (clippath, the head, eoclip) before
// it strokes the line: the clip is no object, so the artwork's box is what Ghostscript paints.
TEST(PostscriptImport, AClipFarLargerThanWhatItClipsLeavesThePaintedBox)
{
    const std::string vast = "newpath -1000 5812 moveto -1000 -1000 lineto 8812 -1000 lineto 8812 5812 lineto "
                             "closepath clip newpath ";
    const std::string arrow = "gsave clippath 250 40 moveto 290 50 lineto 250 60 lineto 260 50 lineto closepath "
                              "eoclip newpath 4 setlinewidth 10 50 moveto 290 50 lineto stroke grestore "
                              "newpath 250 40 moveto 290 50 lineto 250 60 lineto 260 50 lineto closepath fill ";
    const struct {
        const char* name;
        std::string body;
        double box[4]; // left, bottom, right, top in points, as Ghostscript's bbox device gives them
    } cases[] = {
        {"vast clip", vast + "10 10 80 30 rectfill", {10, 10, 90, 40}},
        {"arrowhead cut out of a vast clip", vast + arrow, {10, 40, 290, 60}},
        {"arrowhead cut out of the page", arrow, {10, 40, 290, 60}},
        {"vast clip scaled as xfig scales", "0.06 0.06 scale " + vast + "1000 1000 2000 500 rectfill",
         {60, 60, 180, 90}},
    };
    const std::filesystem::path folder = TestFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 300 100\n%%EndComments\n" + c.body +
                                 "\nshowpage\n%%EOF\n";
        const std::filesystem::path eps = folder / "vast-clip.eps";
        WriteFileText(eps, file);
        if (ProgramAvailable("gs")) {
            // Ghostscript paints what the expectation says.
            const std::filesystem::path out = folder / "bbox.txt";
            ASSERT_EQ(RunCapturing({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", eps.string()},
                                   folder / "gs-out.txt", out),
                      0);
            const std::string text = ReadFileText(out);
            const size_t at = text.find("%%HiResBoundingBox:");
            ASSERT_NE(at, std::string::npos) << text;
            double b[4] = {};
            ASSERT_EQ(std::sscanf(text.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &b[0], &b[1], &b[2], &b[3]),
                      4);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(b[i], c.box[i], 1.0) << i;
        }
        CZR_NuboObjectImporterPs importer;
        std::unique_ptr<CZR_NuboObject> group = importer.Import(PathOf(eps), 0);
        ASSERT_TRUE(group);
        EXPECT_NEAR(BoxWidth(*group) * 72.0 / 96.0, c.box[2] - c.box[0], 1.0);
        EXPECT_NEAR(BoxHeight(*group) * 72.0 / 96.0, c.box[3] - c.box[1], 1.0);
    }
}

// Clips set inside one another without end nest their groups only so deep, and what they clip
// still comes in (each paint one shape).
TEST(PostscriptImport, EndlesslyNestedClipsNestBoundedGroups)
{
    const struct {
        const char* clip;
        size_t children; // of the result
    } cases[] = {
        {"newpath 0 0 moveto 10 0 lineto 10 10 lineto closepath clip", 1},
        {"0 0 3 3 rectclip", 1},
        // Rectangles that cut nothing leave the shapes by themselves.
        {"0 0 200 200 rectclip", 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        std::unique_ptr<CZR_NuboObject> group =
            ImportEps(std::string("1 1 5000 { pop ") + c.clip + " 1 1 5 5 rectfill } for");
        ASSERT_TRUE(group);
        EXPECT_EQ(group->GetChildCount(), c.children);
        size_t deepest = 0, shapes = 0;
        std::function<void(const CZR_NuboObject&, size_t)> walk = [&](const CZR_NuboObject& object, size_t depth) {
            deepest = std::max(deepest, depth);
            if (object.GetChildCount() == 0 && object.GetParent() && ClipPathOf(*object.GetParent()) != &object)
                ++shapes;
            for (const auto& child : object.GetChildren())
                walk(*child, depth + 1);
        };
        walk(*group, 0);
        EXPECT_LE(deepest, 65u);
        EXPECT_EQ(shapes, 5000u);
    }
}

TEST(PostscriptImport, ManyStrokesArePlacedEachInItsOwnShape)
{
    // Placing each shape used to unite all its siblings' boxes: quadratic in the strokes.
    constexpr int kStrokes = 100000;
    std::string body;
    body.reserve(kStrokes * 40);
    for (int i = 0; i < kStrokes; ++i) {
        const std::string x = std::to_string(i % 500);
        const std::string y = std::to_string(i / 500);
        body += x + " " + y + " moveto " + x + ".5 " + y + ".5 lineto stroke\n";
    }
    const std::filesystem::path file = TestFolder() / "strokes.eps";
    WriteFileText(file, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 500 200\n%%EndComments\n" + body + "%%EOF\n");
    std::unique_ptr<CZR_NuboObject> group = CZR_NuboObjectImporterPs().Import(PathOf(file), 0);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), size_t(kStrokes));
    const double unit = 96.0 / 72.0;
    EXPECT_NEAR(BoxWidth(*group), 499.5 * unit, 0.01);
    EXPECT_NEAR(BoxHeight(*group), 199.5 * unit, 0.01);
    // The first stroke (bottom left in PostScript) is at the bottom left of the result, y down.
    const PathBox& first = group->GetChild(0)->GetCurveBox();
    EXPECT_NEAR(first.minX, 0.0, 0.01);
    EXPECT_NEAR(first.maxY, 199.5 * unit, 0.01);
    EXPECT_NEAR(group->GetCurveBox().minY, 0.0, 0.01);
}

// strokepath puts the outline of the stroke in the path's place, with the line parameters of the
// graphics state; filled, it comes in as the area the stroke covers.
TEST(PostscriptImport, StrokepathOutlinesTheStroke)
{
    const std::string line = "100 100 moveto 200 100 lineto ";
    const struct {
        const char* name;
        std::string body;
        size_t subPaths;
        double minX, minY, maxX, maxY; // points, in the file's orientation
        double near = 0.05; // points
    } cases[] = {
        {"butt caps", "20 setlinewidth " + line, 1, 100, 90, 200, 110},
        {"round caps", "20 setlinewidth 1 setlinecap " + line, 1, 90, 90, 210, 110},
        {"square caps", "20 setlinewidth 2 setlinecap " + line, 1, 90, 90, 210, 110},
        // A mitred corner reaches out to the corner of the two edges; a round one stays within
        // half the width of the path.
        {"miter join", "20 setlinewidth 100 100 moveto 200 100 lineto 100 140 lineto", 1, 96.286, 90, 251.926, 149.285},
        // Past the miter limit the corner is bevelled: cut off between the two outer corners.
        {"miter limit", "20 setlinewidth 2 setmiterlimit 100 100 moveto 200 100 lineto 100 140 lineto", 1, 96.286, 90,
         203.714, 149.285},
        // A closed square strokes as a ring.
        {"ring", "10 setlinewidth 10 10 moveto 90 10 lineto 90 90 lineto 10 90 lineto closepath", 2, 5, 5, 95, 95},
        // The pen is round in user space: scaled across, the line is three times as thick.
        {"turned pen", "1 3 scale 10 setlinewidth 100 30 moveto 200 30 lineto", 1, 100, 75, 200, 105},
        {"dashes", "2 setlinewidth [10 10] 0 setdash 0 100 moveto 95 100 lineto", 5, 0, 99, 90, 101},
        {"dash offset", "2 setlinewidth [10 10] 5 setdash 0 100 moveto 95 100 lineto", 5, 0, 99, 85, 101},
        {"odd dashes", "2 setlinewidth [10] 0 setdash 0 100 moveto 95 100 lineto", 5, 0, 99, 90, 101},
        // Dashes of no length are the dots of round caps.
        {"dots", "4 setlinewidth 1 setlinecap [0 10] 0 setdash 10 100 moveto 45 100 lineto", 4, 8, 98, 42, 102},
        {"lone moveto", "10 setlinewidth 50 50 moveto " + line, 1, 100, 95, 200, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZR_NuboObject> group = ImportEps(c.body + " strokepath fill");
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildCount(), 1u);
        CZR_NuboObject& shape = *group->GetChild(0);
        EXPECT_EQ(FillTypeOf(shape), kFillColor);
        EXPECT_EQ(shape.OwnPathList().SubPaths().size(), c.subPaths);
        const PathBox box = shape.GetCurveBox();
        constexpr double kUnits = 96.0 / 72.0;
        EXPECT_NEAR(box.maxX - box.minX, (c.maxX - c.minX) * kUnits, c.near * kUnits);
        EXPECT_NEAR(box.maxY - box.minY, (c.maxY - c.minY) * kUnits, c.near * kUnits);
    }
}

// Stroked rather than filled, the outline of strokepath shows its pieces as a printer makes them:
// one for each segment, each join and each cap.
TEST(PostscriptImport, StrokepathComesInPieces)
{
    const struct {
        const char* name;
        std::string body;
        size_t subPaths;
    } cases[] = {
        {"one segment", "0 0 moveto 100 0 lineto", 1},
        {"mitred corner", "0 0 moveto 100 0 lineto 100 100 lineto", 3},
        {"bevel past the miter limit", "1.2 setmiterlimit 0 0 moveto 100 0 lineto 100 100 lineto", 3},
        {"round join", "1 setlinejoin 0 0 moveto 100 0 lineto 100 100 lineto", 3},
        {"straight on", "0 0 moveto 50 0 lineto 100 0 lineto", 2},
        {"closed triangle", "0 0 moveto 100 0 lineto 100 100 lineto closepath", 6},
        {"round caps", "1 setlinecap 0 0 moveto 100 0 lineto", 3},
        {"square caps", "2 setlinecap 0 0 moveto 100 0 lineto", 3},
        {"dashes", "[30 20] 0 setdash 0 0 moveto 100 0 lineto", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZR_NuboObject> group =
            ImportEps("100 100 translate 10 setlinewidth " + c.body + " strokepath 0 setlinewidth stroke");
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildCount(), 1u);
        EXPECT_EQ(group->GetChild(0)->OwnPathList().SubPaths().size(), c.subPaths);
    }
}

// strokepath keeps what it cannot outline: an empty path, a matrix that flattens user space,
// patterns and widths of hostile sizes all end cleanly.
TEST(PostscriptImport, StrokepathOfDamagedInputEndsCleanly)
{
    EXPECT_FALSE(ImportEps("newpath strokepath fill"));
    EXPECT_FALSE(ImportEps("0 0 scale 10 10 moveto 20 20 lineto strokepath fill"));
    EXPECT_FALSE(ImportEps("1 0 2 0 6 array astore setmatrix 10 10 moveto 20 20 lineto strokepath fill"));
    // Too many dashes to outline: the path stays the line it was.
    std::unique_ptr<CZR_NuboObject> fine = ImportEps("[0.0001] 0 setdash 0 0 moveto 500 500 lineto strokepath stroke");
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->GetChildCount(), 1u);
    const char* bodies[] = {
        "1e300 setlinewidth 0 0 moveto 10 10 lineto strokepath fill",
        "1e30 setlinewidth 1 setlinejoin 1 setlinecap 0 0 moveto 10 10 lineto 20 0 lineto strokepath fill",
        "1e15 setlinewidth 2 setlinecap 0 0 moveto 10 10 lineto 20 0 lineto strokepath stroke",
        "1e30 setmiterlimit 1e12 setlinewidth 0 0 moveto 100 0 lineto 0 1e-9 lineto strokepath stroke",
        "[1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18] 0 setdash 0 0 moveto 100 0 lineto strokepath fill",
        "[0 0] 0 setdash 1 setlinecap 0 0 moveto 100 0 lineto strokepath fill",
        "[-1 2] 0 setdash 0 0 moveto 100 0 lineto strokepath fill",
        "[1 2] 1e300 setdash 0 0 moveto 100 0 lineto strokepath fill",
        "-5 setlinewidth 0 0 moveto 100 0 lineto strokepath fill",
        "0 setlinewidth 0 0 moveto 100 0 lineto strokepath strokepath strokepath fill",
        "1e-300 1e-300 scale 0 0 moveto 100 0 lineto strokepath fill",
        "0 0 moveto 1e300 0 lineto strokepath fill",
        "1 setlinecap 0 0 moveto closepath 5 5 moveto 5 5 lineto strokepath fill",
        "0 0 moveto 100 0 lineto 1 1 { strokepath } loop fill",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        (void)ImportEps(body);
    }
}

// Outlining a long path costs far more when it crosses itself at every turn: strokepath counts
// that against the run's work, so a scribble that would keep the offset busy for seconds ends the
// run at once, with what was painted before; a long path of the same length outlines as before.
TEST(PostscriptImport, StrokepathCountsTheCostOfCrossings)
{
    const std::string triangle = "0 0 moveto 10 0 lineto 10 10 lineto fill 2 setlinewidth ";
    const struct {
        const char* name;
        std::string body;
        size_t shapes;
    } cases[] = {
        {"scribble", triangle + "1 srand 0 0 moveto 2500 { rand 600 mod rand 600 mod lineto } repeat", 1},
        {"round scribble", triangle + "1 setlinejoin 1 srand 0 0 moveto 2500 { rand 600 mod rand 600 mod lineto } repeat",
         1},
        {"spiral", triangle + "1 setlinejoin 300 300 moveto 0 1 2100 { dup 0.055 mul 2 add exch 2.8648 mul "
                              "2 copy cos mul 300 add 3 1 roll sin mul 300 add lineto } for",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = TestFolder() / "long.eps";
        WriteFileText(file, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 612 792\n%%EndComments\n" + c.body +
                                " strokepath fill\n%%EOF\n");
        CZR_NuboObjectImporterPs importer; // with the limits of an ordinary import
        std::unique_ptr<CZR_NuboObject> group = importer.Import(PathOf(file), 0);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->GetChildCount(), c.shapes);
    }
}

// Round caps and joins make an outline many times the path's points (a disc of up to
// 256 for each): strokepath counts them against the run's work, so a short path of dashes outlined
// over and over ends the run at its work limit, with what was painted before, instead of seconds
// of discs; outlined a few times it comes in within the same limits.
TEST(PostscriptImport, StrokepathCountsThePointsOfItsRoundCapsAndJoins)
{
    const struct {
        int passes;
        bool endsAtALimit;
    } cases[] = {{2, false}, {40, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passes);
        const std::filesystem::path file = TestFolder() / "dashes.eps";
        WriteFileText(file, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
                            "0 0 moveto 5 0 lineto 5 5 lineto fill 1 setlinecap 20 setlinewidth [2 8] 0 setdash " +
                                std::to_string(c.passes) +
                                " { gsave newpath 50 100 moveto 150 100 lineto strokepath 0 setlinewidth stroke grestore } repeat\n"
                                "%%EOF\n");
        CZR_NuboObjectImporterPs importer;
        importer.SetRunLimits(SmallLimits());
        std::unique_ptr<CZR_NuboObject> group = importer.Import(PathOf(file), 0);
        ASSERT_TRUE(group);
        EXPECT_EQ(importer.EndedAtALimit(), c.endsAtALimit);
        EXPECT_GE(group->GetChildCount(), 2u) << "the triangle and the first outlines stay";
        if (!c.endsAtALimit)
            EXPECT_EQ(group->GetChildCount(), 1u + c.passes);
    }
}

// A short loop that strokes or fills again and again made a shape each pass until the work limit,
// millions of them from a file of a hundred bytes: the run ends at the paint limit instead, with the
// shapes painted before it. Pattern cells paint too.
TEST(PostscriptImport, APaintingLoopEndsAtThePaintLimitWithWhatItPainted)
{
    const char* const bodies[] = {
        "{ newpath 0 0 moveto 10 10 lineto stroke } loop",
        "{ 0 0 5 5 rectfill } loop",
        "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 2 2] /XStep 2 /YStep 2 "
        "/PaintProc { pop 0 0 1 1 rectfill } >> matrix makepattern setpattern 0 0 600 600 rectfill",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        const std::filesystem::path file = TestFolder() / "loop.eps";
        WriteFileText(file, std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 612 792\n%%EndComments\n") +
                                body + "\n%%EOF\n");
        CZR_PostscriptVM_Limits limits = SmallLimits();
        limits.paints = 1000;
        CZR_NuboObjectImporterPs importer;
        importer.SetRunLimits(limits);
        std::unique_ptr<CZR_NuboObject> group = importer.Import(PathOf(file), 0);
        ASSERT_TRUE(group);
        size_t shapes = 0;
        std::function<void(const CZR_NuboObject&)> walk = [&](const CZR_NuboObject& object) {
            shapes += object.GetChildCount() == 0 && object.GetParent() && ClipPathOf(*object.GetParent()) != &object;
            for (const auto& child : object.GetChildren())
                walk(*child);
        };
        walk(*group);
        EXPECT_EQ(shapes, 1000u);
    }
}

TEST(PostscriptImport, HostileFilesEndCleanly)
{
    // Endless drawing loops end at the run's limits with what was painted before, or nothing.
    EXPECT_FALSE(ImportEps("0 0 moveto { 1 1 rlineto } loop"));
    EXPECT_FALSE(ImportEps("{ gsave } loop"));
    std::unique_ptr<CZR_NuboObject> painted = ImportEps("0 0 moveto 5 0 lineto 5 5 lineto fill { 1 1 rlineto } loop");
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->GetChildCount(), 1u);

    // Mutations of a small drawing: every one ends without a crash.
    const std::string base = "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n/p { moveto lineto lineto closepath } def\n"
                             "1 0 0 setrgbcolor 0 0 10 0 10 10 p fill gsave 2 2 scale 0 0 5 0 360 arc stroke grestore\n"
                             "*u 0 0 m 1 1 2 2 3 3 c 4 4 5 5 v h f *U 0.5 g 1 0 0 0 k 0 0 m 9 9 l b\n%%EOF\n";
    std::mt19937 random(72);
    const std::filesystem::path file = TestFolder() / "fuzz.eps";
    for (int i = 0; i < 500; ++i) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                text.erase(at, 1 + random() % 8);
                break;
            default:
                text.insert(at, text.substr(random() % text.size(), 1 + random() % 12));
                break;
            }
            if (text.empty())
                text = "%!";
        }
        WriteFileText(file, text);
        CZR_NuboObjectImporterPs importer;
        importer.SetRunLimits(SmallLimits());
        (void)importer.Import(PathOf(file), 0);
    }
}

// A shading under a clip whose curves reach far past the page flattens the clip into more points
// than the run has work left: the run ends at its work limit (which the import reports), keeping
// what it painted before, instead of minutes in the area boolean. A shading under an ordinary clip
// comes in within the same limits. A shading pattern's fill is such an area too.
TEST(PostscriptImport, AShadingUnderAVastClipEndsAtTheWorkLimit)
{
    const std::string shading = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Function << "
                                "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
    const std::string shfill = shading + " shfill";
    const std::string patternFill =
        "<< /PatternType 2 /Shading " + shading + " >> matrix makepattern setpattern 0 0 200 200 rectfill";
    const std::string vast = "100 100 moveto -200000 -300000 300000 -200000 100 100 curveto "
                             "100 100 400000 300000 -300000 200000 curveto closepath clip";
    const std::string ordinary = "100 100 moveto 0 0 300 0 100 100 curveto closepath clip";
    struct Case {
        std::string clip;
        std::string paint;
        bool endsAtALimit;
        size_t children;
    };
    const Case cases[] = {
        {vast, shfill, true, 1},
        {vast, patternFill, true, 1},
        {ordinary, shfill, false, 2},
        {ordinary, patternFill, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip + " " + c.paint);
        const std::filesystem::path file = TestFolder() / "shade.eps";
        WriteFileText(file, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
                            "0 0 moveto 5 0 lineto 5 5 lineto fill gsave 0 0 200 200 rectclip newpath " +
                                c.clip + " " + c.paint + " grestore\n%%EOF\n");
        CZR_NuboObjectImporterPs importer;
        importer.SetRunLimits(SmallLimits());
        std::unique_ptr<CZR_NuboObject> group = importer.Import(PathOf(file), 0);
        ASSERT_TRUE(group);
        EXPECT_EQ(importer.EndedAtALimit(), c.endsAtALimit);
        EXPECT_EQ(group->GetChildCount(), c.children);
    }
}

TEST(PostscriptImport, PicturesAndShadingsOfHostileSizesEndCleanly)
{
    const std::string triangle = " 0 0 moveto 5 0 lineto 5 5 lineto fill";
    struct Case {
        std::string body;
        size_t shapes;
        size_t images;
    };
    const Case cases[] = {
        // Pictures beyond the size limit, with a singular matrix or an unknown sample size are
        // consumed and left out; the drawing around them stays.
        // (A procedure that gives a byte a call would take till the run's limit to give them all.)
        {triangle + " 100000 100000 8 [1 0 0 1 0 0] {<00>} image", 1, 0},
        {"100000 100000 8 [1 0 0 1 0 0] (abc) image" + triangle, 1, 0},
        {"4 4 8 [0 0 0 0 0 0] {<00>} image" + triangle, 1, 0},
        {"4 4 3 [4 0 0 4 0 0] {<00>} image" + triangle, 1, 0},
        // Data that ends early paints the samples it has.
        {"4 4 8 [4 0 0 4 0 0] currentfile /ASCIIHexDecode filter image\n0102>" + triangle, 1, 1},
        {"2 2 true [2 0 0 2 0 0] {<>} imagemask" + triangle, 1, 0},
        // A stitching function that holds itself ends at its depth; its colour stands in.
        {"/f << /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] >> def f /Functions [f] put "
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 10 0] /Function f >> shfill",
         1, 0},
        // An axis of no length paints nothing.
        {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 0 0] >> shfill" + triangle, 1, 0},
        {"<< /ShadingType 2 /Coords [1 2] >> shfill" + triangle, 1, 0},
        // Tiling patterns: steps too small for the area paint at most 4096 cells; a cell that
        // fills with its own pattern ends a few cells deep; a cell that restores past its own state
        // ends the tiling; an uncoloured pattern without its colour ends the run after the drawing
        // before it. The plain fill after each still comes in.
        {"<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 0.001 /YStep 0.001 "
         "/PaintProc { pop 0 0 0.5 0.5 rectfill } >> matrix makepattern setpattern" +
             triangle + " 0 0 0 setrgbcolor" + triangle,
         4097, 0},
        {"<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 5 /YStep 5 "
         "/PaintProc { setpattern 0 0 1 1 rectfill } >> matrix makepattern setpattern" +
             triangle + " 0 0 0 setrgbcolor" + triangle,
         1, 0},
        {"<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
         "/PaintProc { pop grestore grestore } >> matrix makepattern setpattern" +
             triangle + " 0 0 0 setrgbcolor" + triangle,
         1, 0},
        {triangle + " << /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
                    "/PaintProc { pop 0 0 1 1 rectfill } >> matrix makepattern setpattern" +
             triangle,
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 80));
        std::unique_ptr<CZR_NuboObject> result = ImportEps(c.body);
        ASSERT_TRUE(result);
        size_t shapes = 0, images = 0;
        for (size_t i = 0; i < result->GetChildCount(); ++i) {
            CZR_NuboObject* child = result->GetChild(long(i));
            // A pattern's cells come in a clip group of the path they fill (its first child is
            // the clip): each cell counts.
            int32_t mode = 0;
            (void)child->GetClipMode(mode);
            if (child->GetKind() == kObjectKindGroup && mode == 1) {
                for (size_t j = 1; j < child->GetChildCount(); ++j)
                    (child->GetChild(long(j))->GetKind() == kObjectKindImage ? images : shapes)++;
                continue;
            }
            (child->GetKind() == kObjectKindImage ? images : shapes)++;
        }
        EXPECT_EQ(shapes, c.shapes);
        EXPECT_EQ(images, c.images);
    }
}

TEST(PostscriptImport, PotraceOutputImports)
{
    if (!ProgramAvailable("potrace")) {
        GTEST_SKIP() << "potrace is not installed";
    }
    // A 20 x 10 bitmap with a filled rectangle holding a hole.
    std::string pbm = "P1\n20 10\n";
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x)
            pbm += (y >= 2 && y < 8 && x >= 2 && x < 18 && !(y >= 4 && y < 6 && x >= 6 && x < 14)) ? "1 " : "0 ";
        pbm += "\n";
    }
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "art.pbm", pbm);
    // Its default output (a program in LZW over ASCII85 that the file decodes and runs), its
    // prolog of short procedures (-c) and its plain operators (-c -q).
    for (const char* option : {"", "-c", "-q"}) {
        const std::filesystem::path eps = folder / (std::string("art") + option + ".eps");
        std::vector<std::string> argv = {"potrace", "-e"};
        if (*option) {
            argv.push_back("-c");
            argv.push_back(option);
        }
        argv.insert(argv.end(), {(folder / "art.pbm").string(), "-o", eps.string()});
        ASSERT_TRUE(ProgramSucceeds(argv));
        CZR_NuboObjectImporterPs importer;
        std::unique_ptr<CZR_NuboObject> group = importer.Import(PathOf(eps), 0);
        ASSERT_TRUE(group) << option;
        ASSERT_GE(group->GetChildCount(), 1u) << option;
        // potrace draws at 72 points per pixel-inch: the 16 x 6 rectangle.
        EXPECT_NEAR(BoxWidth(*group), 16.0 * 96.0 / 72.0, 1.0) << option;
        EXPECT_NEAR(BoxHeight(*group), 6.0 * 96.0 / 72.0, 1.0) << option;
    }
}

} // namespace unity_PostscriptImportTest
