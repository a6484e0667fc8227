// The exporters that prepare a page as the cutter gets it: the one-line HP-GL plot file and the
// FCM cut file (read back by the FCM importer).

#include "core/FilePath.h"
#include "cutjob/export/NuboObjectExporterFcm.h"
#include "cutjob/export/NuboObjectExporterNubo2.h"
#include "cutjob/export/NuboObjectExporterPlt.h"
#include "formats/fcm/FileFcm.h"
#include "document/services/EffectSettings.h"
#include "formats/fcm/NuboObjectImporterFcm.h"
#include "tests/operations/OperationsTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace unity_ForeignExportTest {

namespace {

// The search resumes one character after each hit, so overlapping hits would count too. The "PD"
// searched for below cannot overlap itself.
size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Builds a shape of one open cubic curve. The bounds are copied last because they are taken from
// the path, which has to be there first.
std::unique_ptr<CZR_NuboObjectShape> MakeCurve(double x0, double y0, double x1, double y1, double x2, double y2,
                                                double x3, double y3)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto* subPath = new CZR_NuboSubPath;
    subPath->MoveTo(x0, y0);
    subPath->CubicTo(x1, y1, x2, y2, x3, y3);
    shape->OwnPathList().AddSubPath(subPath);
    shape->CopyBoundsFromPath();
    return shape;
}

// Builds the plot text in memory, without a file. A failure is reported here, yet the text is
// still returned, so the caller's comparison runs as well.
std::string PlotOf(PageFixture& page, const CZR_NuboExportOptions& options)
{
    CZR_NuboObjectExporterPlt exporter;
    std::string text;
    EXPECT_TRUE(exporter.BuildText(&page.document, page.page, options, text));
    return text;
}

} // namespace

// Fixes the whole plot text for one square, then checks the other origin setting and the ways an
// export to a file can fail.
TEST(ForeignExportTest, PlotFileOfTheInchSquare)
{
    PageFixture page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    page.Layer(MakeRect(96, 96, 192, 192));
    CZR_NuboExportOptions options;
    // With 96 document units and 1016 plotter units to the inch, the corners at 96 and 192 become
    // 1016 and 2032. The pen goes up to the first corner, draws four sides back to it, and returns
    // to 0,0 raised.
    const std::string expected = "IN;VS32,1;PW0.350,1;P0;PU1016,1016;PD2032,1016;PD2032,2032;PD1016,2032;"
                                 "PD1016,1016;PU0,0;!PG;";
    EXPECT_EQ(expected, PlotOf(page, options));
    {
        // A decimal comma in the process locale changes nothing in the file.
        const std::string old = std::setlocale(LC_ALL, nullptr);
        // setlocale returns null when this locale is not installed, and the check is then skipped.
        // The old name was copied into a string first because a later setlocale call may overwrite
        // the buffer it returned.
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            EXPECT_EQ(expected, PlotOf(page, options));
            std::setlocale(LC_ALL, old.c_str());
        }
    }
    // This setting flips the vertical axis and leaves x alone. The mat is 12 inches or 12192
    // plotter units high, so y = 1016 becomes 12192 - 1016 = 11176 and 2032 becomes 10160.
    options.unitOrOrigin = 2;
    EXPECT_EQ("IN;VS32,1;PW0.350,1;P0;PU1016,11176;PD2032,11176;PD2032,10160;PD1016,10160;PD1016,11176;PU0,0;!PG;",
              PlotOf(page, options));

    const auto folder = TestFolder();
    CZR_NuboObjectExporterPlt exporter;
    ASSERT_TRUE(exporter.Export(&page.document, page.page, PathOf(folder / "a.plt"), options));
    // The exporter works out the page width itself: a mat size of 12000 is reported as 12.0
    // inches.
    EXPECT_EQ(12.0, exporter.GetUsedOptions().pageWidth);
    EXPECT_NE(std::string::npos, ReadFileText(folder / "a.plt").find("PU1016,11176;"));
    // A folder that does not exist is not created: the export fails. A null page fails as well.
    EXPECT_FALSE(exporter.Export(&page.document, page.page, PathOf(folder / "no" / "a.plt"), options));
    EXPECT_FALSE(exporter.Export(&page.document, nullptr, PathOf(folder / "b.plt"), options));
}

// A text is written as its glyphs' outlines.
TEST(ForeignExportTest, PlotFileWritesTextAsOutlines)
{
    PageFixture page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    auto text = std::make_unique<TestText>();
    auto glyph = std::make_unique<TestGlyph>();
    // The glyph has the same outline as the inch square in the test above, so the same plotter
    // coordinates are expected.
    glyph->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 192});
    glyph->CopyBoundsFromPath();
    glyph->AddFont(7, true);
    AddTo(*text, std::move(glyph));
    // The text's bounds are refreshed after the glyph is in place, so that they take it in.
    text->RefreshBounds(true);
    page.Layer(std::move(text));
    const std::string plot = PlotOf(page, CZR_NuboExportOptions());
    EXPECT_NE(std::string::npos, plot.find("PU1016,1016;PD2032,1016;")) << plot;
}

TEST(ForeignExportTest, PlotCurvesByResolution)
{
    // 960 plotter units per inch: ten per document unit, so the curve is 300.5 units long.
    struct Case {
        int resolution;
        double length; // document units
        size_t moves;
    };
    // The curve is the same in the first three cases, and only the resolution changes the number
    // of steps: 7 at setting 0, 10 at setting 1, 30 at setting 2. The last case is just 5 plotter
    // units long and still gets 3 steps.
    for (const Case& c : {Case{1, 30.05, 10}, Case{0, 30.05, 7}, Case{2, 30.05, 30}, Case{1, 0.5, 3}}) {
        PageFixture page;
        ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
        // The control points sit at one and two thirds of a horizontal line, so the curve is
        // straight and evenly paced, and any bend in the output comes from the exporter.
        page.Layer(MakeCurve(10, 10, 10 + c.length / 3, 10, 10 + 2 * c.length / 3, 10, 10 + c.length, 10));
        CZR_NuboExportOptions options;
        options.plotterUnitsPerInch = 960;
        options.curveResolution = c.resolution;
        const std::string text = PlotOf(page, options);
        EXPECT_EQ(c.moves, Count(text, "PD")) << c.resolution << " " << text;
        // The last point must be the curve's true end, cut to a whole number: 100 + 30.05 x 10 =
        // 400.5 gives "PD400,100". The pen then returns home.
        EXPECT_NE(std::string::npos, text.find("PD" + std::to_string(int(100 + c.length * 10)) + ",100;PU0,0;"));
        EXPECT_EQ(std::string::npos, text.find(",99;")) << "a straight curve stays on its line";
    }
}

// Checks how the kind of an object and whether it is closed show up in the path flags, and how
// outlines are divided into segments.
TEST(ForeignExportTest, FcmPiecesActionsAndLeftOutObjects)
{
    PageFixture page;
    CZR_NuboObjectExporterFcm exporter;
    CZR_FileFcm file;
    auto drawClosed = MakeRect(0, 0, 96, 96);
    drawClosed->SetCutDrawType(kCutDrawDraw);
    auto drawOpen = MakePolyline({0, 0, 96, 0, 96, 96}, false);
    drawOpen->SetCutDrawType(kCutDrawDraw);
    auto printed = MakeRect(0, 0, 96, 96);
    printed->SetCutDrawType(kCutDrawPrintCutPrint);
    auto printCut = MakeRect(0, 0, 96, 96);
    printCut->SetCutDrawType(kCutDrawPrintCutCut);
    EXPECT_TRUE(exporter.AddObject(drawClosed.get(), nullptr, file));
    EXPECT_TRUE(exporter.AddObject(drawOpen.get(), nullptr, file));
    // AddObject also returns true for an object it leaves out, so the return value does not tell
    // whether a piece was added. The count of pieces below does.
    EXPECT_TRUE(exporter.AddObject(printed.get(), nullptr, file));
    EXPECT_TRUE(exporter.AddObject(printCut.get(), nullptr, file));
    ASSERT_EQ(3u, file.pieces.size()) << "the print-and-cut print object is missing";
    EXPECT_EQ(4, file.pieces[0]->paths[0]->flags);
    EXPECT_EQ(5, file.pieces[1]->paths[0]->flags);
    // Piece 2 comes from the fourth object, as the third added none. Across the three pieces,
    // closed drawing gives 4, open drawing 5 and cutting a closed shape 6.
    EXPECT_EQ(6, file.pieces[2]->paths[0]->flags);
    // The 1-inch square: start at minus half its side (12.7 mm), one line segment of four points.
    const CZR_FileFcmPath& square = *file.pieces[0]->paths[0];
    EXPECT_EQ(-1270, square.x);
    EXPECT_EQ(-1270, square.y);
    ASSERT_EQ(1u, square.segments.size());
    // The start point is kept in the path's x and y, so the segment holds the other three corners
    // and the return to the start.
    EXPECT_EQ(4u, square.segments[0]->points.size());
    // A cubic run of two curves is one curve segment of six points.
    auto circle = MakeCircle(48, 48, 48);
    CZR_FileFcm curves;
    exporter.AddObject(circle.get(), nullptr, curves);
    ASSERT_EQ(1u, curves.pieces.size());
    ASSERT_FALSE(curves.pieces[0]->paths[0]->segments.empty());
    EXPECT_EQ(kFcmSegmentCurves, curves.pieces[0]->paths[0]->segments[0]->type);
    // Each cubic adds three points, two controls and an end, so the 12 points are the circle's
    // four curves gathered in one segment.
    EXPECT_EQ(12u, curves.pieces[0]->paths[0]->segments[0]->points.size());
}

// Writes a page, reads it back with the importer and compares positions. It then does the same for
// a single object, whose position on the page is not kept.
TEST(ForeignExportTest, FcmPageAndObjectReadBackAsTheirOutlines)
{
    const auto folder = TestFolder();
    PageFixture page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    page.Layer(MakeRect(96, 96, 192, 150));
    page.Layer(MakeCircle(400, 300, 50));
    page.Layer(MakeRect(500, 500, 520, 520));
    CZR_NuboObjectExporterFcm exporter;
    ASSERT_TRUE(exporter.Export(&page.document, page.page, PathOf(folder / "page.fcm"), CZR_NuboExportOptions()));
    const std::string bytes = ReadFileText(folder / "page.fcm");
    // Three objects on the page give three pieces, each with a name of its own that can be found
    // in the raw bytes.
    for (const char* name : {"A01", "A02", "A03"})
        EXPECT_NE(std::string::npos, bytes.find(name)) << name;
    CZR_NuboObjectImporterFcm importer;
    std::unique_ptr<CZR_NuboObject> group = importer.Import(PathOf(folder / "page.fcm"), 0);
    ASSERT_TRUE(group);
    ASSERT_EQ(3u, group->GetChildCount());
    // The file stores lengths in hundredths of a millimetre, so a coordinate may shift a little by
    // rounding. 0.01 mm is about 0.038 document units.
    const double tolerance = 0.01 / 25.4 * 96; // 0.01 mm
    // The circle's box is its centre plus and minus the radius: 400 - 50 = 350 to 450 across and
    // 250 to 350 down.
    const PathBox boxes[] = {{96, 96, 192, 150}, {350, 250, 450, 350}, {500, 500, 520, 520}};
    for (size_t i = 0; i < 3; ++i) {
        const PathBox& box = group->GetChild(static_cast<long>(i))->GetCurveBox();
        const PathBox& want = boxes[i];
        EXPECT_NEAR(want.minX, box.minX, tolerance) << i;
        EXPECT_NEAR(want.minY, box.minY, tolerance) << i;
        EXPECT_NEAR(want.maxX, box.maxX, tolerance) << i;
        EXPECT_NEAR(want.maxY, box.maxY, tolerance) << i;
    }

    // One object: a group of two shapes is one piece, moved to the origin; the file has a preview.
    auto pair = std::make_unique<CZR_NuboObjectGroup>();
    AddTo(*pair, MakeRect(200, 200, 296, 296));
    AddTo(*pair, MakeRect(400, 200, 448, 248));
    // The group's bounds must include both children before the export, as the move to the origin
    // depends on them.
    pair->RefreshBounds(true);
    ASSERT_TRUE(exporter.ExportObject(pair.get(), PathOf(folder / "one.fcm"), CZR_NuboExportOptions()));
    EXPECT_FALSE(pair->GetParent()) << "the object is the caller's again";
    const std::string one = ReadFileText(folder / "one.fcm");
    // Makes sure that byte 12 exists before it is read.
    ASSERT_GT(one.size(), 16u);
    EXPECT_NE(16, one[12]) << "a preview section follows the header";
    std::unique_ptr<CZR_NuboObject> back = importer.Import(PathOf(folder / "one.fcm"), 0);
    ASSERT_TRUE(back);
    ASSERT_EQ(1u, back->GetChildCount());
    EXPECT_EQ(2u, back->GetChild(0)->OwnPathList().Count());
    EXPECT_NEAR(0.0, back->GetCurveBox().minX, tolerance);
    // Together the squares span 200 to 448 across and 200 to 296 down. Moved to the origin, that
    // becomes 0 to 248 and 0 to 96.
    EXPECT_NEAR(248.0, back->GetCurveBox().maxX, tolerance);
    EXPECT_NEAR(96.0, back->GetCurveBox().maxY, tolerance);

    // A failed write leaves an existing file as it was.
    WriteFileText(folder / "keep.fcm", "old");
    // A null object has to be refused before the target file is opened for writing, since opening
    // it would already empty it.
    EXPECT_FALSE(exporter.ExportObject(nullptr, PathOf(folder / "keep.fcm"), CZR_NuboExportOptions()));
    EXPECT_FALSE(exporter.Export(&page.document, page.page, PathOf(folder / "none" / "x.fcm"), CZR_NuboExportOptions()));
    EXPECT_EQ("old", ReadFileText(folder / "keep.fcm"));
}

} // namespace unity_ForeignExportTest

namespace unity_ForeignExportTest {

TEST(ForeignExportTest, ExchangeFileFixedLinesAndLayerBlock)
{
    const auto folder = TestFolder();
    PageFixture page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 24000));
    page.document.SetOrientation(kMatVertical, false);
    page.Layer(MakeRect(10, 10, 100, 100));
    page.Layer(MakeRect(200, 200, 300, 300));
    CZR_NuboObjectExporterNubo2 exporter;
    ASSERT_TRUE(exporter.Export(&page.document, page.page, PathOf(folder / "nubo2.zorp2"), CZR_NuboExportOptions()));
    const std::string text = ReadFileText(folder / "nubo2.zorp2");
    // The expected text stops at the opening quote of mat_f because that value is not fixed; the
    // checks below just require it to have four digits. Mat sizes of 12000 and 24000 appear as 12
    // and 24 inches.
    EXPECT_EQ(0u, text.find("<xml version=\"1.0\" encoding=\"UTF-8\">\n<nubovant version_major=\"2\" "
                            "version_minor=\"44\">\n<nubo2_data mat_w=\"12\" mat_h=\"24\" "
                            "mat_orientation=\"vertical\" mat_units=\"in\" mat_f=\""))
        << text.substr(0, 300);
    EXPECT_EQ(24.0, exporter.GetUsedOptions().pageWidth);
    EXPECT_GE(exporter.GetMatF(), 1000);
    EXPECT_LE(exporter.GetMatF(), 9999);
    EXPECT_GE(exporter.GetMatC(), 1000);
    EXPECT_LE(exporter.GetMatC(), 9999);
    EXPECT_NE(std::string::npos, text.find("cut_machine=\"cricut\" tool_type=\"arrow\" >\n<page_data name="));
    // The closing tag with its two line breaks is 8 characters long, so finding it at size - 8
    // means that nothing follows it.
    EXPECT_EQ(text.size() - 8, text.rfind("\n</xml>\n"));
    // A separate Python program extracts the layer block, so the exporter's output is read by code
    // other than its own.
    const int status = RunProgram({"/usr/bin/python3", NUBO_CUTJOB_SCRIPTS "/nubo2_layers.py",
                                   (folder / "nubo2.zorp2").string(), (folder / "block.xml").string()});
    // Status 2 or -1 means that the tools are missing on this machine, and the test is skipped.
    // Other non-zero results count as failures.
    if (status == 2 || status == -1)
        GTEST_SKIP() << "python3-cryptography is missing";
    ASSERT_EQ(0, status);
    const std::string block = ReadFileText(folder / "block.xml");
    // The page has two rectangles, so a second layer and a second shape must be in the block.
    EXPECT_NE(std::string::npos, block.find("<layer id=\"2\" stype=\"shape\""));
    EXPECT_NE(std::string::npos, block.find("<shape id=\"2\" "));
    EXPECT_EQ(block.size() - 8, block.rfind("\n</xml>\n"));
    // d2 holds the vector, the padded block and the tag.
    const size_t d1 = block.size();
    const size_t at = text.find("d2=\"") + 4;
    // Base64 carries 3 bytes in 4 characters, hence / 4 * 3. Its closing = signs can make this up
    // to 2 bytes too long, which is the tolerance below.
    const size_t d2Length = (text.find('"', at) - at) / 4 * 3;
    // The padding expected here is d1 % 256 bytes. A block of 1000 bytes gets 232 more, and with
    // 16 for the vector and 32 for the tag the total is 1280.
    EXPECT_NEAR(double(16 + d1 + d1 % 256 + 32), double(d2Length), 2.0);
}

} // namespace unity_ForeignExportTest

namespace unity_ForeignExportTest {

// hp2xx, an HP-GL reader of its own, finds the drawing where the page's outlines are.
TEST(ForeignExportTest, PlotFileReadByHp2xx)
{
    const auto folder = TestFolder();
    PageFixture page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    page.Layer(MakeRect(96, 120, 300, 200));
    page.Layer(MakeCircle(500, 400, 60));
    CZR_NuboObjectExporterPlt exporter;
    ASSERT_TRUE(exporter.Export(&page.document, page.page, PathOf(folder / "page.plt"), CZR_NuboExportOptions()));
    // The program's log is what matters here, as it reports the range of coordinates found; the
    // converted drawing itself is not looked at.
    const int status = RunProgram({"hp2xx", "-m", "gpt", "-f", (folder / "out.gpt").string(), "-l",
                                   (folder / "hp2xx.log").string(), (folder / "page.plt").string()});
    if (status == -1)
        GTEST_SKIP() << "hp2xx is not installed";
    const std::string log = ReadFileText(folder / "hp2xx.log");
    const size_t at = log.find("Coordinate range: (");
    // Must stop the test when the text is absent, because the position is used as an offset into
    // the log right after.
    ASSERT_NE(std::string::npos, at) << log;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(4, std::sscanf(log.c_str() + at, "Coordinate range: (%lf, %lf) ... (%lf, %lf)", &x0, &y0, &x1, &y1));
    // The drawn extent: from the rectangle's top-left corner to the circle's far side.
    const double k = 1016.0 / 96.0;
    // The file holds whole plotter units, so a difference of 1 is allowed. The rectangle's corner
    // at 96, 120 maps to 1016, 1270, and the circle's far side at 500 + 60 and 400 + 60 maps to
    // about 5926.7, 4868.3.
    EXPECT_NEAR(96 * k, x0, 1.0);
    EXPECT_NEAR(120 * k, y0, 1.0);
    EXPECT_NEAR(560 * k, x1, 1.0);
    EXPECT_NEAR(460 * k, y1, 1.0);
}

} // namespace unity_ForeignExportTest

namespace unity_ForeignExportTest {

// Stones of 3 mm become point records of radius 150 (hundredths of a millimetre), one per stone.
TEST(ForeignExportTest, FcmRhinestonesArePoints)
{
    auto shape = MakeRect(0, 0, 192, 192);
    CZR_NuboRhinestoneSettings stones;
    stones.stoneSize = 3.0;
    stones.spacing = 2.0;
    ASSERT_TRUE(shape->SetRhinestoneSettings(&stones, true));
    // Read after the settings are applied, because the displayed outline is then the stones, with
    // one sub path for each, and no longer the square.
    const CZR_NuboPathList* outline = shape->GetPathList(kOutlineDisplayed);
    ASSERT_TRUE(outline);
    // Guards the comparison of counts below, which would also hold if the outline and the piece
    // were both nearly empty.
    ASSERT_GE(outline->Count(), 12u);
    CZR_NuboObjectExporterFcm exporter;
    CZR_FileFcm file;
    ASSERT_TRUE(exporter.AddObject(shape.get(), nullptr, file));
    ASSERT_EQ(1u, file.pieces.size());
    ASSERT_EQ(outline->Count(), file.pieces[0]->paths.size());
    for (const auto& path : file.pieces[0]->paths) {
        EXPECT_EQ(150, path->radius);
        // The open bit is masked out, so a stone may be written with or without it; the point and
        // cut bits must be there and no others.
        EXPECT_EQ(kFcmFlagPoint | kFcmActionCut, path->flags & ~kFcmFlagOpen);
        // Positions are measured from the centre of the piece. The square is 2 inches or 50.8 mm
        // wide, so a stone's centre lies at most 25.4 mm away, which is 2540.
        EXPECT_LE(std::abs(path->x), 2540);
        EXPECT_LE(std::abs(path->y), 2540);
    }
}

} // namespace unity_ForeignExportTest
