/*
 * Draws small black shapes into rasters, runs them through the two tracers with writeSvg set, and
 * checks the SVG text read back from the test folder. CZR_TraceBitmap4 takes the raw pixels, while
 * the older CZR_TraceBitmap needs them wrapped in a CZR_Image first. Both answer 0 on success and
 * 1 when the file cannot be written. One test skips the tracers and drives TracedPathSvgWriter
 * directly, because the writer carries its position and last command from call to call. The checks
 * compare literal text, so a change in number format, line breaks or path start shows up here.
 */
#include "operations/trace/TraceBitmap.h"
#include "operations/trace/TraceBitmap4.h"

#include "document/NuboObjectShape.h"
#include "imaging/Image.h"
#include "imaging/trace/PotraceBitmap.h"
#include "imaging/trace/TraceBmpReader.h"
#include "imaging/trace/TracedPathSvg.h"
#include "tests/support/TestSandbox.h"
#include "tests/trace/TraceTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

namespace unity_TracedSvgTest {

using namespace trace_test;

namespace {

// The 10 x 10 square traced with the given tracer settings, as written.
std::string SquareSvg(bool older, const std::filesystem::path& file)
{
    Raster square(10, 10);
    // The fill covers the whole raster, so the outline runs along the raster's own border and
    // there is no white margin around the shape.
    square.FillRect(0, 0, 10, 10, 0);
    CZR_TraceParams params = Whole(square);
    params.writeSvg = 1;
    if (older) {
        CZR_Image image;
        EXPECT_TRUE(image.Create(10, 10, 8, square.bytes.data()));
        CZR_TraceBitmap tracer;
        EXPECT_EQ(tracer.Trace(image, PathOf(file), params), 0);
    } else {
        CZR_TraceBitmap4 tracer;
        // The second 10 is the height, 8 the bits per pixel and the last 10 the bytes per row,
        // equal to the width because a Raster has no row padding.
        EXPECT_EQ(tracer.TracePixels(square.bytes.data(), 10, 10, 8, 10, PathOf(file), params), 0);
    }
    return ReadFileText(file);
}

TEST(TracedSvg, SquareByteForByte)
{
    const std::filesystem::path folder = TestFolder();
    const std::string head = "<?xml version=\"1.0\" standalone=\"no\"?>\n"
                             "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
                             " \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
                             "<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n"
                             " width=\"10pt\" height=\"10pt\" viewBox=\"0 0 10 10\"\n"
                             " >\n";
    // The path starts at the middle of the left side, (0,5). The eight relative steps then visit
    // (0,0), (5,0), (10,0), (10,5), (10,10), (5,10) and (0,10) and come back to (0,5), so each
    // corner takes two steps.
    const std::string tail = "\"\nfill=\"#000000\" stroke=\"none\">\n"
                             // Four corners, each with its vertex and the next side's middle.
                             "<path d=\"M0.000 5.000 l0.000 -5.000 5.000 0.000 5.000 0.000 0.000 5.000 0.000 5.000 "
                             "-5.000 0.000 -5.000 0.000 0.000 -5.000 z \"/>\n"
                             "</g>\n</svg>\n";
    const std::string current = head + "<g transform=\"scale(1.000000,1.000000)" + tail;
    // The older tracer's group flips the picture, sending y to 10 - y. The square is symmetric, so
    // its path data is the same as the current tracer's and only the transform differs.
    const std::string older = head + "<g transform=\"translate(0,10) scale(1.000000,-1.000000)" + tail;
    EXPECT_EQ(SquareSvg(false, folder / "square.svg"), current);
    EXPECT_EQ(SquareSvg(true, folder / "old.svg"), older);

    // Numbers stay in the C locale whatever the process locale is.
    const char* german = nullptr;
    // Systems spell the same locale differently, so several names are tried. A failed setlocale
    // returns null and leaves the locale as it was, so the skip below needs no restore.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_ALL, name)) {
            german = name;
            break;
        }
    if (!german)
        GTEST_SKIP() << "no de_DE locale is installed";
    // A German locale prints a decimal comma, so a number formatted by the process locale would
    // give "5,000" instead of "5.000" and break the comparison.
    EXPECT_EQ(SquareSvg(false, folder / "square-de.svg"), current);
    EXPECT_EQ(SquareSvg(true, folder / "old-de.svg"), older);
    // The locale belongs to the whole process and would leak into later tests. The checks above
    // are EXPECT, which do not leave the function, so this line is still reached when they fail.
    std::setlocale(LC_ALL, "C");
}

TEST(TracedSvg, CommandLettersAndEmptyTrees)
{
    TracedPathSvgWriter writer;
    std::string out;
    // A letter is written only when the command changes, so the second curve and the second line
    // just add numbers. Curve points count from the start of their own curve: the one from (4,1)
    // to (7,1) is again 1 0, 2 0, 3 0. The last move goes from (7,3) to (1,1), hence -6 -2.
    writer.MoveTo(out, 1, 1);
    writer.CurveTo(out, 2, 1, 3, 1, 4, 1);
    writer.CurveTo(out, 5, 1, 6, 1, 7, 1);
    writer.LineTo(out, 7, 2);
    writer.LineTo(out, 7, 3);
    writer.MoveToRelative(out, 1, 1);
    EXPECT_EQ(out, "M1.000 1.000 c1.000 0.000 2.000 0.000 3.000 0.000 1.000 0.000 2.000 0.000 3.000 0.000 "
                   "l0.000 1.000 0.000 1.000 m-6.000 -2.000 ");

    // An empty tree writes one empty path element; a zero width is written as 1.
    TracedPathSvgWriter empty;
    // The height comes before the width here: 5 turns up as the height, and the 0 is the width
    // that is raised to 1.
    const std::string text = empty.Document(nullptr, 5, 0, false);
    EXPECT_NE(text.find(" width=\"1pt\" height=\"5pt\" viewBox=\"0 0 1 5\"\n"), std::string::npos);
    EXPECT_NE(text.find("<path d=\"\"/>\n"), std::string::npos);
}

TEST(TracedSvg, ResolutionScalesPathsNotSizes)
{
    Raster square(10, 10);
    square.FillRect(0, 0, 10, 10, 0);
    CZR_TraceParams params = Whole(square);
    params.writeSvg = 1;
    // At 144 the path coordinates are twice those of the default run, so the start moves from
    // (0,5) to (0,10), while the viewBox keeps the raster's 10 x 10.
    params.resolution = 144.0;
    const std::filesystem::path file = TestFolder() / "double.svg";
    CZR_TraceBitmap4 tracer;
    ASSERT_EQ(tracer.TracePixels(square.bytes.data(), 10, 10, 8, 10, PathOf(file), params), 0);
    const std::string text = ReadFileText(file);
    EXPECT_NE(text.find("viewBox=\"0 0 10 10\""), std::string::npos);
    EXPECT_NE(text.find("M0.000 10.000 l0.000 -10.000 10.000 0.000 10.000 0.000"), std::string::npos);
}

TEST(TracedSvg, UnwritableFileFailsTheTrace)
{
    Raster square(10, 10);
    square.FillRect(0, 0, 10, 10, 0);
    CZR_TraceParams params = Whole(square);
    params.writeSvg = 1;
    // The parent folder does not exist, so opening the file fails although the tracing itself has
    // nothing to complain about.
    const std::filesystem::path missing = TestFolder() / "no-such-folder" / "x.svg";
    CZR_TraceBitmap4 tracer;
    EXPECT_EQ(tracer.TracePixels(square.bytes.data(), 10, 10, 8, 10, PathOf(missing), params), 1);
    // A trace that fails at the writing step leaves no result object behind.
    EXPECT_EQ(tracer.result, nullptr);
    CZR_Image image;
    ASSERT_TRUE(image.Create(10, 10, 8, square.bytes.data()));
    CZR_TraceBitmap older;
    EXPECT_EQ(older.Trace(image, PathOf(missing), params), 1);
}

TEST(TracedSvg, EveryFilePassesXmllint)
{
    const std::filesystem::path folder = TestFolder();
    Raster ring(40, 40);
    // The order of the fills matters, since each one overwrites the last: a black 30 x 30 block, a
    // white 16 x 16 hole in it, then a black 4 x 4 island in the hole.
    ring.FillRect(5, 5, 35, 35, 0);
    ring.FillRect(12, 12, 28, 28, 255);
    ring.FillRect(18, 18, 22, 22, 0);
    CZR_TraceParams params = Whole(ring);
    params.writeSvg = 1;
    CZR_TraceBitmap4 tracer;
    ASSERT_EQ(tracer.TracePixels(ring.bytes.data(), 40, 40, 8, 40, PathOf(folder / "ring.svg"), params), 0);
    CZR_Image image;
    ASSERT_TRUE(image.Create(40, 40, 8, ring.bytes.data()));
    CZR_TraceBitmap older;
    ASSERT_EQ(older.Trace(image, PathOf(folder / "ring-old.svg"), params), 0);
    const std::string file = ReadFileText(folder / "ring.svg");
    // The text is cut at the path element because the header also contains letters such as the "m"
    // of "xml", which would spoil the counts below. Without a path element, substr throws and the
    // test fails.
    const std::string text = file.substr(file.find("<path d="));
    EXPECT_EQ(std::count(text.begin(), text.end(), 'z'), 3) << "outline, hole and island in one path";
    // Outlines and islands start absolute, holes relative.
    EXPECT_EQ(std::count(text.begin(), text.end(), 'M'), 2);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'm'), 1);
    for (const char* name : {"ring.svg", "ring-old.svg"}) {
        // The --nonet option keeps xmllint from fetching the DTD named in the header, so the
        // result does not depend on a network. Exit status 0 means the file parsed as well-formed
        // XML.
        const int status = RunProgram({"xmllint", "--noout", "--nonet", (folder / name).string()});
        if (status == -1)
            GTEST_SKIP() << "xmllint is not installed";
        EXPECT_EQ(status, 0) << name;
    }
}

} // namespace

} // namespace unity_TracedSvgTest
