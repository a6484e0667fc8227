// Imported artwork lands where librsvg draws it: each fixture is imported, put on a page, drawn by
// the program's own picture exporter and its inked pixels compared with rsvg-convert's picture of
// the same file (text hidden through a user stylesheet; strokes as wide as the file draws them,
// as the import carries their widths over).

#include "core/Base64.h"
#include "core/GraphicsContext.h"
#include "cutjob/export/NuboImageExporter.h"
#include "document/LineStyle.h"
#include "document/NuboClipGroup.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectImage.h"
#include "document/NuboPage.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"
#include "imaging/codecs/RasterImporters.h"
#include "imaging/MediaImporter.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/SvgPlacementFixtures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace unity_SvgPlacementTest {

namespace {

// What rsvg-convert is given besides the file: text is not imported.
constexpr const char* kReferenceStylesheet = "text { display: none !important; }";

// Left without its closing bracket on purpose: each fixture that starts with it adds the root's
// size and other attributes and then closes the tag itself. SVG attributes are written in single
// quotes so that the C++ literals need no escapes. The xlink prefix has to be declared here
// because the fixtures refer to shapes and pictures through xlink:href, and an undeclared prefix
// is a namespace error in XML.
constexpr const char* kHead = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' ";

// A picture of 40 x 30 pixels: dark with a light band across its upper third and a light square
// in its lower left corner, so a turned or mirrored picture shows.
CZR_Image MakePicture()
{
    // One pointer walks through the whole picture, three bytes a pixel, so the rows must follow
    // one another without a gap. A row is 40 x 3 = 120 bytes, a multiple of four, so even rows
    // aligned to four bytes would have no padding. A width such as 41 (123 bytes) would not have
    // that property.
    CZR_Image picture;
    // The checks in these helpers are EXPECT and not ASSERT because the functions return a value,
    // and ASSERT can only leave a function that returns void. A failure is still recorded in
    // whichever test asked for the picture.
    EXPECT_TRUE(picture.Create(40, 30, 24));
    uint8_t* p = picture.GetPixels();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x, p += 3) {
            // The band is rows 0 to 9, the square is columns 0 to 11 of rows 20 to 29. The two
            // levels lie far apart so that 235 counts as paper and 30 as ink under the threshold
            // of CompareInk. PicturesKeepTheirAspectRatioAsTheFileSays also reads the first byte
            // and expects more than 200, so the band has to stay at the top and bright.
            const bool light = y < 10 || (x < 12 && y >= 20);
            p[0] = p[1] = p[2] = light ? 235 : 30;
        }
    return picture;
}

std::string DataUrl(const char* type, const std::vector<uint8_t>& bytes)
{
    // Builds a data URL from encoded picture bytes; type is the part of the media type after
    // image/, such as png or jpeg. When no text comes back from the encoder the URL ends after the
    // comma, which makes a picture reference without data instead of reading through a null
    // pointer.
    CZR_Base64 base64;
    EXPECT_TRUE(base64.Encode(bytes.data(), bytes.size()));
    const std::unique_ptr<char[]> text = base64.ToNewString();
    return std::string("data:image/") + type + ";base64," + (text ? text.get() : "");
}

std::string PngDataUrl()
{
    // The picture is made and encoded anew on each call, so a caller that needs the same URL twice
    // keeps the string, as AnImportedPictureKeepsItsPictureFile does. PNG is lossless, which lets
    // a test read exact pixel levels back.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodePngToMemory(MakePicture(), bytes));
    return DataUrl("png", bytes);
}

std::string JpegDataUrl()
{
    // The same picture through a lossy codec: its levels may shift a little on the way, so what is
    // compared is ink against paper, or the picture's size, and not exact pixel values.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodeJpegToMemory(MakePicture(), bytes));
    return DataUrl("jpeg", bytes);
}

// Luminance of a pixel; cairo keeps blue, green, red and alpha bytes.
double Luminance(const unsigned char* pixel)
{
    // The weights add up to 1, so white gives 255 and pure blue only 0.114 x 255, about 29. The
    // fourth byte is left out, and a fully transparent pixel, stored by cairo as zeros, would
    // therefore read as black. That is why rsvg-convert is asked for a white background wherever
    // its picture goes through this function.
    return 0.114 * pixel[0] + 0.587 * pixel[1] + 0.299 * pixel[2];
}

// The level half way between white paper and the darkest ink of the top-left width x height
// pixels: a pixel darker than it is at least half covered. (The exporter lays fills on a little
// translucent, so its ink is a dark grey where rsvg-convert's is black.)
double InkThreshold(cairo_surface_t* surface, int width, int height)
{
    // The surface must have been flushed before its bytes are read; CompareInk does so for both
    // pictures. Only the area given is searched, so anything drawn on a larger page beyond it
    // cannot move the level.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    double darkest = 255.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            darkest = std::min(darkest, Luminance(data + y * stride + x * 4));
    // Black ink gives (255 + 0) / 2 = 127.5, and a dark grey of 40 gives 147.5. The cap at 128
    // matters for pictures without real ink: on a blank page the darkest level is 255, the result
    // is (255 + 128) / 2 = 191.5, and no pixel falls below it. Without the cap the level would be
    // 255, and the slightest tint on a nearly white page would count as ink.
    return (255.0 + std::min(darkest, 128.0)) / 2.0;
}

// Result of a pixel comparison: pixels inked in both pictures and pixels inked in at least one.
// Their quotient is the intersection over union, so 98 shared pixels out of 100 inked ones give
// 0.98. Two blank pictures agree by definition and give 1.0, which also hides a fixture that draws
// nothing on either side; the fixture tests therefore check separately that either is above zero.
struct InkCount {
    long both = 0;
    long either = 0;
    double IoU() const { return either == 0 ? 1.0 : double(both) / double(either); }
};

// Compares the top-left width x height pixels of two pictures.
InkCount CompareInk(cairo_surface_t* ours, cairo_surface_t* theirs)
{
    InkCount count;
    // Cairo may hold back drawing, so a surface is flushed before its pixels are read directly.
    cairo_surface_flush(ours);
    cairo_surface_flush(theirs);
    const int width = cairo_image_surface_get_width(theirs);
    const int height = cairo_image_surface_get_height(theirs);
    // The reference sets the area compared. Our page may be larger, and what lies beyond the
    // reference is ignored; a smaller one would be read past its end. The count returned here is
    // empty and its IoU is 1.0, so it is the recorded failure, and not the score, that makes the
    // test fail.
    if (cairo_image_surface_get_width(ours) < width || cairo_image_surface_get_height(ours) < height) {
        ADD_FAILURE() << "our picture is smaller than rsvg-convert's";
        return count;
    }
    const unsigned char* a = cairo_image_surface_get_data(ours);
    const unsigned char* b = cairo_image_surface_get_data(theirs);
    const int strideA = cairo_image_surface_get_stride(ours);
    const int strideB = cairo_image_surface_get_stride(theirs);
    // Each picture gets a level from its own darkest ink. With a single level for both, the
    // lighter ink of the exporter would make its antialiased edges fall on the other side than
    // those of the reference, and thin shapes would lose shared pixels.
    const double levelA = InkThreshold(ours, width, height);
    const double levelB = InkThreshold(theirs, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inkA = Luminance(a + y * strideA + x * 4) < levelA;
            const bool inkB = Luminance(b + y * strideB + x * 4) < levelB;
            // The truth values are added as 0 or 1, so a pixel inked on both sides raises both
            // counters and one inked on a single side raises only the union.
            count.both += inkA && inkB;
            count.either += inkA || inkB;
        }
    return count;
}

} // namespace

} // namespace unity_SvgPlacementTest

// Defined outside the namespace of this test, since the header declares it there for its other
// user; the using directive inside brings the helpers into reach. Each call builds the whole list
// again, embedded pictures included.
std::vector<SvgFixture> SvgPlacementFixtures()
{
    using namespace unity_SvgPlacementTest;
    std::vector<SvgFixture> out;
    const std::string head = kHead;
    // With a single number the turn is about the origin and not about the shape. The corner (60,
    // 10) turned by 30 degrees goes to (60 x 0.866 - 10 x 0.5, 60 x 0.5 + 10 x 0.866), about (47,
    // 38.7). A turn about the rectangle's own middle would put it clearly elsewhere.
    out.push_back({"rotate-one-number", head + "width='200' height='160'>"
                                              "<rect x='60' y='10' width='70' height='40' transform='rotate(30)'/>"
                                              "<path d='M20 100 L90 100 L60 150 Z' transform='rotate(-10)'/></svg>"});
    // Spaces, a line break and commas between numbers and between functions are all part of the
    // transform grammar. The list applies from right to left: the circle is first squashed by
    // scale(1 0.5) to a flat ellipse around (180, 20) and then turned a quarter about that very
    // point, so it ends 20 wide and 40 high. In the other order it would land elsewhere.
    out.push_back({"rotate-about-a-point",
                   head + "width='220' height='180'>"
                          "<rect x='50' y='50' width='100' height='40' transform='rotate(45 100 70)'/>"
                          "<g transform=' translate(10,100)\n rotate(-20,50,30) '><rect width='80' height='30'/></g>"
                          "<circle cx='180' cy='40' r='20' transform='rotate(90,180,20) , scale(1 0.5)'/></svg>"});
    // By SVG 1.1 a switch draws the first direct child whose conditions hold and nothing after it.
    // The language, the extension and the feature asked for by the first three are made up, so the
    // circle is the one to draw, and the rectangle after it stays out although it has no condition
    // at all.
    out.push_back({"switch", head + "width='200' height='150'>"
                                    "<switch transform='translate(30 20)' fill='black'>"
                                    "<rect systemLanguage='zz-nowhere' width='150' height='100'/>"
                                    "<g requiredExtensions='http://example.org/unknown'><rect width='120' height='20'/></g>"
                                    "<g requiredFeatures='http://www.w3.org/TR/SVG11/feature#NoSuchFeature'>"
                                    "<rect y='60' width='120' height='20'/></g>"
                                    "<circle cx='50' cy='50' r='40' "
                                    "requiredFeatures='http://www.w3.org/TR/SVG11/feature#Shape'/>"
                                    "<rect x='100' width='40' height='100'/></switch></svg>"});
    // The outer switch takes its first child, itself a switch without conditions. Inside, the
    // rectangle asks for an extension and falls out, so the third switch is taken and draws its
    // triangle, moved by 20 + 10 = 30 both ways. Each rectangle that must not be chosen is large,
    // so a wrong choice costs most of the shared ink.
    out.push_back({"nested-switches", head + "width='200' height='150'>"
                                             "<switch><switch transform='translate(20 20)'>"
                                             "<rect requiredExtensions='x' width='160' height='110'/>"
                                             "<switch transform='translate(10 10)'><path d='M0 0 L80 0 L40 60 Z'/>"
                                             "<rect width='100' height='100'/></switch></switch>"
                                             "<rect width='200' height='150'/></switch></svg>"});
    // A symbol with a viewBox is scaled into the size given by its use: 60 x 60 over a 10 x 10 box
    // is a factor of 6, which puts the triangle's corners at (10, 10), (70, 10) and (40, 58). The
    // symbol without a viewBox keeps its own units and is only moved, and turned in the last use.
    out.push_back({"symbols", head + "width='240' height='160'><defs>"
                                     "<symbol id='box' viewBox='0 0 10 10'><path d='M0 0 L10 0 L5 8 Z'/></symbol>"
                                     "<symbol id='plain'><rect width='30' height='20'/><circle cx='45' cy='10' r='8'/></symbol>"
                                     "</defs><use xlink:href='#box' x='10' y='10' width='60' height='60'/>"
                                     "<use xlink:href='#box' x='90' y='20' width='40' height='40'/>"
                                     "<use xlink:href='#plain' x='20' y='100'/>"
                                     "<use xlink:href='#plain' x='140' y='110' transform='rotate(10)'/></svg>"});
    // Every alignment with meet and with slice, and none, on a viewport wider than its viewBox
    // and on one taller than it.
    const char* alignments[] = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid",
                                "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
    // An L shape and a disc in a 65 x 65 box, with unequal margins and no left-right or top-bottom
    // symmetry, so that a wrong shift, crop or mirroring changes which pixels are shared.
    const std::string content = "<path d='M5 5 L60 5 L60 20 L20 20 L20 60 L5 60 Z'/><circle cx='45' cy='45' r='12'/>";
    int shape = 0;
    for (const char* align : alignments)
        for (const char* mode : {"meet", "slice"}) {
            const char* size = (shape++ % 2) == 0 ? "width='200' height='100'" : "width='90' height='180'";
            out.push_back({std::string("aspect-") + align + "-" + mode,
                           head + size + " viewBox='0 0 65 65' preserveAspectRatio='" + align + " " + mode + "'>" +
                               content + "</svg>"});
        }
    // Both fixtures of this loop carry the same name; the running number the tests put in front of
    // file names keeps their files apart. With none the axes scale on their own: 200 / 65, about
    // 3.08, across and 100 / 65, about 1.54, down for the first size.
    for (const char* size : {"width='200' height='100'", "width='90' height='180'"})
        out.push_back({"aspect-none", head + size + " viewBox='0 0 65 65' preserveAspectRatio='none'>" + content +
                                          "</svg>"});
    // No attribute means xMidYMid meet: the smaller factor, 100 / 65, is used both ways, the
    // drawing becomes 100 wide and lies between x = 50 and x = 150.
    out.push_back({"aspect-default", head + "width='200' height='100' viewBox='0 0 65 65'>" + content + "</svg>"});
    // The first inner viewport is 100 x 50 over a 20 x 20 box: factor 2.5, so 50 units of width
    // are spare and xMax puts all of them on the left. Its square then spans x from 65 to 105 and
    // y from 15 to 55. The second stretches by 4.5 across and 5 down, which turns the circle into
    // an ellipse with radii 36 and 40.
    out.push_back({"aspect-nested", head + "width='220' height='120'><svg x='10' y='10' width='100' height='50' "
                                           "viewBox='0 0 20 20' preserveAspectRatio='xMaxYMid meet'>"
                                           "<rect x='2' y='2' width='16' height='16'/></svg>"
                                           "<svg x='120' y='10' width='90' height='100' viewBox='0 0 20 20' "
                                           "preserveAspectRatio='none'><circle cx='10' cy='10' r='8'/></svg></svg>"});
    // Hidden is inherited by the children here, so neither of the first two groups draws and only
    // the wide bar is inked. One group holds a single shape and the other two, so both forms of a
    // group are covered.
    out.push_back({"hidden-groups", head + "width='200' height='120'>"
                                           "<g visibility='hidden'><rect x='10' y='10' width='50' height='50'/></g>"
                                           "<g visibility='hidden'><rect x='70' y='10' width='50' height='50'/>"
                                           "<circle cx='160' cy='35' r='25'/></g>"
                                           "<g><rect x='10' y='70' width='180' height='40'/></g></svg>"});
    // In SVG a rectangle with a zero side, or a circle or ellipse with a zero radius, is not drawn
    // at all, not even its outline. The stroke on the root is what makes this visible: drawn as
    // lines, these shapes would leave ink. Only the last rectangle may show.
    out.push_back({"empty-shapes", head + "width='200' height='120' stroke='black'>"
                                          "<rect x='10' y='10' width='0' height='80'/><rect x='20' y='10' width='80' "
                                          "height='0'/><circle cx='60' cy='60' r='0'/>"
                                          "<ellipse cx='100' cy='60' rx='0' ry='40'/><ellipse cx='100' cy='60' "
                                          "rx='40' ry='0'/><rect x='130' y='30' width='50' height='50'/></svg>"});
    // The boxes have the picture's own proportions, three times and twice 40 x 30, so no aspect
    // ratio rule comes into play. The JPEG is turned about (180, 50), the middle of its box, which
    // makes a turn in the wrong direction or about the wrong point show.
    out.push_back({"pictures", head + "width='260' height='140'>"
                                      "<image x='10' y='10' width='120' height='90' xlink:href='" + PngDataUrl() +
                                      "'/><image x='140' y='20' width='80' height='60' transform='rotate(10 180 50)' "
                                      "xlink:href='" + JpegDataUrl() + "'/>"
                                      "<rect x='20' y='110' width='200' height='20' transform='rotate(-3)'/></svg>"});
    return out;
}

namespace unity_SvgPlacementTest {

namespace {

// Pictures are decoded through the raster importers, as the program installs them at start.
void InstallRasterImporters()
{
    // The registry is shared by the whole process and an existing one is left alone, so repeated
    // calls from the tests do nothing. If none can be created, nothing is registered here either
    // and the tests that draw pictures report the difference.
    if (!GetMediaImporterRegistry())
        if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
            RegisterRasterImporters(*registry);
}

// Dashes are shared through the user's line styles, which the program sets up at start.
void InstallLineStyles()
{
    // An existing group is kept as it is; only a newly created one is filled with the default
    // styles. ExportImport calls this ahead of the import, because dashed lines of the file are
    // matched with line styles while it is read.
    if (!GetUserLineStyleGroup())
        if (CZR_NuboLineStyleGroup* group = CreateUserLineStyleGroup())
            group->ResetToDefaults();
}

// Imports the file (kept in place, one user unit a document unit), puts the result on a page and
// draws the page with the picture exporter at 96 dots per inch: one pixel a document unit.
bool ExportImport(const std::filesystem::path& svg, const std::function<void(cairo_surface_t*)>& use)
{
    InstallLineStyles();
    CZR_NuboObjectImporterSvg importer;
    // Keeping the position is essential: without it the artwork could not be expected on the same
    // pixels as in the reference. The second flag makes one SVG user unit one document unit, which
    // the exporter draws as one pixel, so both pictures have the same scale.
    std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(svg), kImportKeepPosition | kImportUserUnits96);
    CZR_NuboDocument document;
    document.SetOrientation(kMatVertical, false);
    CZR_NuboPage* page = document.AddPage(true);
    // An import that yields no object is not treated as an error here: the page stays empty and is
    // still drawn, and the comparison then sees a blank picture. Only an object the page does not
    // accept ends the function.
    if (result && !page->AddObject(result, 0, nullptr))
        return false;
    // Must be in place before Render, since the exporter draws the embedded pictures.
    InstallRasterImporters();
    CZR_NuboImageRenderOptions options;
    CZR_NuboImageExporter exporter;
    if (!exporter.Setup(&document, page, options) || !exporter.Render())
        return false;
    // The surface belongs to the exporter's context, and the exporter is a local of this function.
    // It is therefore handed to a callback while the exporter is alive and not returned; a
    // callback that needs the picture later has to copy or save it.
    use(exporter.GetContext().GetSurface());
    return true;
}

} // namespace

// Holds the shared fixtures to 0.98, tighter than the 0.95 used for the other fixture lists. For
// each fixture the same file goes two ways, through rsvg-convert to a PNG and through ExportImport
// to a cairo surface, and the two meet in CompareInk.
TEST(SvgPlacement, ImportedArtworkInksWhatRsvgConvertInks)
{
    if (!ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path stylesheet = folder / "cut.css";
    WriteFileText(stylesheet, kReferenceStylesheet);
    int index = 0;
    for (const SvgFixture& fixture : SvgPlacementFixtures()) {
        SCOPED_TRACE(fixture.name);
        // The number makes the file name unique where two fixtures share a name, as the two called
        // aspect-none do; without it the second would overwrite the first one's files.
        const std::string stem = std::to_string(index++) + "-" + fixture.name;
        const std::filesystem::path svg = folder / (stem + ".svg");
        const std::filesystem::path reference = folder / (stem + "-rsvg.png");
        WriteFileText(svg, fixture.svg);
        // A reference that cannot be made ends the whole test, as there is nothing to compare
        // with. The score further down is only an EXPECT, so one fixture that differs does not
        // keep the rest from being measured.
        ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "--background-color=white", "-s", stylesheet.string(), "-o",
                                     reference.string(), svg.string()}));
        cairo_surface_t* theirs = cairo_image_surface_create_from_png(reference.c_str());
        ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);
        InkCount count;
        // The comparison runs inside the callback, while our surface exists; count is filled by
        // reference and read after the call.
        ASSERT_TRUE(ExportImport(svg, [&](cairo_surface_t* ours) { count = CompareInk(ours, theirs); }));
        cairo_surface_destroy(theirs);
        // Needed beside the score, since two blank pictures have an IoU of 1.0 and would pass
        // unnoticed.
        EXPECT_GT(count.either, 0) << "neither picture holds ink";
        EXPECT_GE(count.IoU(), 0.98) << count.both << " of " << count.either << " inked pixels shared";
    }
}

// Content placed through use, symbol and nested svg viewports, path data written as tersely as the
// grammar allows, and markers: each is inked as rsvg-convert inks it.
std::vector<SvgFixture> StructureFixtures()
{
    const std::string head = kHead;
    std::vector<SvgFixture> out;
    // The x and y of a use are a move applied after its own transform; width and height mean
    // nothing for a group. The last use points to another use: moves of (0, -20), (-60, 10), (50,
    // 60) and the group's (5, 0) add up, so its rectangle starts at (-5, 50). The scale(1.5)
    // around the element with the id twice does not come along, because only the element itself is
    // referred to, not its surroundings.
    out.push_back({"use-group-moved-and-turned",
                   head + "width='200' height='160'><defs><g id='pair' transform='translate(5 0)'>"
                          "<rect width='30' height='15'/><circle cx='45' cy='8' r='7'/></g></defs>"
                          "<use xlink:href='#pair' x='10' y='10'/>"
                          "<use xlink:href='#pair' x='20' y='40' width='5' height='5' transform='rotate(20 50 50)'/>"
                          "<g transform='scale(1.5)'><use id='twice' xlink:href='#pair' x='50' y='60'/></g>"
                          "<use xlink:href='#twice' x='-60' y='10' transform='translate(0 -20)'/></svg>"});
    // A size on the use replaces that of the svg element it names, each side on its own. Without
    // one the scale is 40 / 10 = 4. With 120 x 60 it is 6 and the 60 wide drawing is centred,
    // starting at x = 90. With only a width of 50 the height stays 40, the scale stays 4 and the
    // 10 spare units put the drawing at x = 15.
    out.push_back({"use-svg-sized",
                   head + "width='220' height='140'><defs><svg id='frame' width='40' height='40' viewBox='0 0 10 10'>"
                          "<path d='M1 1 L9 1 L9 9 Z'/></svg></defs>"
                          "<use xlink:href='#frame' x='10' y='10'/>"
                          "<use xlink:href='#frame' x='60' y='10' width='120' height='60'/>"
                          "<use xlink:href='#frame' x='10' y='80' width='50'/></svg>"});
    // The first symbol is twice as wide as high: in 80 x 80 it scales by 4 to 80 x 40 and yMax
    // drops it to y from 50 to 90. The second has a box starting at -10, so its circle around the
    // origin must land in the middle of the 120 x 40 area, as an ellipse with radii 60 and 20.
    out.push_back({"symbol-aspect",
                   head + "width='240' height='200'><defs>"
                          "<symbol id='mark' viewBox='0 0 20 10' preserveAspectRatio='xMaxYMax meet'>"
                          "<path d='M0 0 L20 0 L20 10 L10 4 Z'/></symbol>"
                          "<symbol id='stretch' viewBox='-10 -10 20 20' preserveAspectRatio='none'>"
                          "<circle r='10'/></symbol>"
                          "<symbol id='low' viewBox='0 0 20 20' preserveAspectRatio='xMinYMax meet'>"
                          "<rect x='2' y='2' width='16' height='16'/></symbol></defs>"
                          "<use xlink:href='#mark' x='10' y='10' width='80' height='80'/>"
                          "<use xlink:href='#stretch' x='110' y='10' width='120' height='40'/>"
                          "<use xlink:href='#low' x='110' y='60' width='120' height='60' transform='translate(0 10)'/>"
                          "<use xlink:href='#mark' width='60' height='20' transform='translate(20 150) rotate(-10)'/>"
                          "</svg>"});
    // The root scales by 2. The width of 50% is measured in the units of the root's viewBox, 120
    // wide, and not in its 240 pixels, so it is 60 units. Over a 30 x 10 box that is a scale of 2,
    // and yMax places the 20 high drawing at the bottom of the 40 high viewport, at y from 25 to
    // 45.
    out.push_back(
        {"nested-viewports",
         head + "width='240' height='180' viewBox='0 0 120 90'>"
                "<svg x='5' y='5' width='50' height='30' viewBox='0 0 10 10' preserveAspectRatio='xMinYMid'>"
                "<rect x='1' y='1' width='8' height='8'/>"
                "<svg x='5' y='5' width='5' height='5' viewBox='0 0 1 1'><circle cx='0.5' cy='0.5' r='0.4'/>"
                "</svg></svg>"
                "<svg x='60' y='5' width='50%' height='40' viewBox='0 0 30 10' preserveAspectRatio='xMidYMax meet'>"
                "<path d='M0 0 H30 V10 Z'/></svg>"
                "<g transform='translate(10 50)'><svg width='40' height='30'><rect width='30' height='20'/>"
                "</svg></g></svg>"});
    // A nested svg hides what reaches outside its viewport. The first rectangle starts at (-20,
    // -20) within it, and only the 60 x 30 part from (20, 20) on the page remains. In the second,
    // slice scales by 8, so a circle of radius 40 sits in a viewport 40 high and loses 20 units
    // above and below.
    out.push_back({"nested-viewport-clips",
                   head + "width='200' height='120'>"
                          "<svg x='20' y='20' width='60' height='60'><rect x='-20' y='-20' width='120' height='50'/>"
                          "</svg><svg x='110' y='20' width='80' height='40' viewBox='0 0 10 10' "
                          "preserveAspectRatio='xMidYMid slice'><circle cx='5' cy='5' r='5'/></svg></svg>"});
    // Numbers may follow each other without a separator where the grammar still tells them apart.
    // In the arc a20 20 0 1020 20 the flags are single digits: 1, then 0, then the end point 20
    // 20. In l1.5.5 the second point starts a new number, giving 1.5 and 0.5, and -.5e1 is -5.
    // Pairs after a move without a letter of their own are lines.
    out.push_back({"path-data-terse",
                   head + "width='220' height='160'>"
                          "<path d='M10 10 40 10 40 40z m40 0 30 0 0 30z'/>"
                          "<path d='M100,10l30,0,0,30-30,0z'/>"
                          "<path d='M150 10h20v20h-20zM150 35h20v20h-20z'/>"
                          "<path d='M10 60a20 20 0 1020 20 20 20 0 0 0-20-20z'/>"
                          "<path d='M60 60a15 15 0 0110 10l0 10z'/>"
                          "<path d='M100 60l1.5.5 28.5-.5 0 30-.5e1 0zM150 60l30-.5e-2v30h-30z'/>"
                          "<path d='M10 120c10-10 20 10 30 0s20 10 30 0v30H10zM90 120q10-20 20 0t20 0 20 0v30h-60z'/>"
                          "</svg>"});
    // The dot is sized by the stroke width, which is 1 for these paths, so it is 4 units across;
    // the other two are in user units. The arrow scales its 10 unit box to 12 and has its
    // reference point at the tip, so the tip touches the vertex. The tick keeps its 45 degrees
    // whatever the direction of the line.
    out.push_back(
        {"markers", head +
                        "width='240' height='200'><defs>"
                        "<marker id='dot' markerWidth='4' markerHeight='4' refX='2' refY='2' markerUnits='strokeWidth'>"
                        "<circle cx='2' cy='2' r='2'/></marker>"
                        "<marker id='arrow' viewBox='0 0 10 10' refX='10' refY='5' markerWidth='12' markerHeight='12' "
                        "orient='auto' markerUnits='userSpaceOnUse'><path d='M0 0 L10 5 L0 10 Z'/></marker>"
                        "<marker id='tick' markerWidth='10' markerHeight='10' refX='0' refY='5' orient='45' "
                        "markerUnits='userSpaceOnUse'><rect width='10' height='2' y='4'/></marker></defs>"
                        "<path d='M20 20 L100 20 L100 80' fill='none' stroke='black' "
                        "marker-start='url(#dot)' marker-mid='url(#dot)' marker-end='url(#arrow)'/>"
                        "<polyline points='130,20 200,60 140,100' fill='none' stroke='black' "
                        "marker-end='url(#arrow)' marker-start='url(#tick)'/>"
                        "<line x1='20' y1='150' x2='200' y2='180' stroke='black' stroke-width='2' "
                        "marker-end='url(#arrow)' marker-start='url(#arrow)'/></svg>"});
    // The marker is defined after the group that names it, so references can only be resolved once
    // the whole file is read. The shorthand is inherited by each shape, and the polygon switches
    // off only the middle ones. The marker's box is 10 x 20 in a 16 x 16 area: scale 0.8, with the
    // spare width left on the right by xMin.
    out.push_back({"markers-curves-closed-inherited",
                   head + "width='240' height='200'>"
                          "<g style='marker: url(#late)' fill='none' stroke='black'>"
                          "<path d='M20 20 C60 0 80 60 120 20 Q150 0 180 40 A30 20 0 0 1 150 90'/>"
                          "<path d='M30 120 L90 120 L60 170 Z'/>"
                          "<polygon points='130,120 200,120 200,180' style='marker-mid:none'/></g>"
                          "<defs><marker id='late' viewBox='-5 -5 10 20' refX='0' refY='0' markerWidth='16' "
                          "markerHeight='16' orient='auto' markerUnits='userSpaceOnUse' preserveAspectRatio='xMinYMin'>"
                          "<path d='M-5 -4 L5 0 L-5 4 Z' stroke='none' fill='black'/></marker></defs></svg>"});
    // A use hands its fill and stroke down to shapes that set none of their own: the disc comes
    // out as a ring under fill none and a black stroke. The last uses must add nothing: one is not
    // displayed, one names an id that does not exist, one is hidden.
    out.push_back({"use-shapes-styles",
                   head + "width='220' height='160'><defs><rect id='bar' x='5' y='5' width='40' height='10' "
                          "transform='rotate(10)'/><circle id='dot' cx='10' cy='10' r='8'/>"
                          "<g id='ring' fill='none' stroke='black'><circle cx='20' cy='20' r='15'/></g></defs>"
                          "<use xlink:href='#bar' x='10' y='10'/><use xlink:href='#bar' transform='translate(100 0) "
                          "scale(2 1)'/><use xlink:href='#dot' x='20' y='60' fill='none' stroke='black'/>"
                          "<use xlink:href='#ring' x='100' y='60'/><use xlink:href='#dot' style='display:none'/>"
                          "<use xlink:href='#nowhere' x='5'/><use xlink:href='#dot' x='150' y='100' "
                          "visibility='hidden'/></svg>"});
    // A use of a symbol without width and height takes the full viewport, here 100 x 60 units of
    // the viewBox. Over the symbol's 20 x 20 box that is a scale of 3, so the disc has a radius of
    // 27 units around (50, 30), 54 pixels after the root's doubling. The second symbol scales by 2
    // under slice and is cut to the 20 x 10 area.
    out.push_back({"symbols-sized-by-default",
                   head + "width='200' height='120' viewBox='0 0 100 60'><defs>"
                          "<symbol id='full' viewBox='-10 -10 20 20'><circle r='9'/></symbol>"
                          "<symbol id='corner' viewBox='0 0 10 10' preserveAspectRatio='xMinYMin slice'>"
                          "<rect width='10' height='10'/></symbol></defs>"
                          "<use xlink:href='#full'/><use xlink:href='#corner' x='70' y='5' width='20' height='10'/>"
                          "</svg>"});
    // The outer percentages are of the 240 x 160 root: the viewport starts at (24, 16) and is 96 x
    // 80. Its viewBox is 20 units across, so 50% inside it is 10 units, not half of the 96. An
    // inch is 96 user units, which makes the last viewport 96 x 48.
    out.push_back({"nested-percentages",
                   head +
                       "width='240' height='160'>"
                       "<svg x='10%' y='10%' width='40%' height='50%' viewBox='-10 -10 20 20'>"
                       "<rect x='-8' y='-8' width='16' height='16'/><svg width='50%' height='50%' "
                       "viewBox='0 0 4 4'><circle cx='2' cy='2' r='2'/></svg></svg>"
                       "<svg x='150' y='20' width='1in' height='0.5in' viewBox='0 0 40 20' preserveAspectRatio='none'>"
                       "<path d='M0 0 L40 0 L0 20 Z'/></svg></svg>"});
    // Odd but valid path data. After Z the pen is back at the start of the sub-path, so both the
    // line L10 40 and the relative move m5 5 count from there; the latter starts at (105, 65). An
    // arc with a zero radius is a straight line, and radii too small to reach the end point grow
    // until they do: 2 becomes 20 for ends 40 apart.
    out.push_back(
        {"path-data-more",
         head + "width='220' height='120'>"
                "<path d='M10 10 L40 10 L40 40 Z L10 40 Z'/>"
                "<path d='M60,10 +30,10 +30,40 +1e1,4e1z'/>"
                "<path d='M110 10 A0 10 0 0 1 140 40 L110 40z'/>"
                "<path d='M160 25 A2 2 0 0 1 200 25 A2 2 0 0 1 160 25z'/>"
                "<path d='M10 60 C20 50 30 70 40 60 C 50 50 60 70 70 60 L 70 100 L10 100 Z M20 70h10v10h-10z' "
                "fill-rule='evenodd'/><path d='m100 60 20 0 0 20 -20 0 z m5 5 10 0 0 10 -10 0 z' fill-rule='evenodd'/>"
                "<path d='M150,60 l20,0 l0,20 l-20,0 z L 150 100 L 170 100 Z'/></svg>"});
    return out;
}

namespace {

// Every fixture is imported and inked as rsvg-convert inks it, held at IoU 0.95; the count that
// match is printed.
void ExpectFixturesInkAsRsvgConvert(const std::vector<SvgFixture>& fixtures)
{
    // Runs a list of fixtures through both programs as the first test does, with a lower bar and a
    // printed score for each. The function returns void so that ASSERT works in it, but a failed
    // ASSERT leaves only this function; the two tests that use it have nothing after the call that
    // would go on regardless.
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path stylesheet = folder / "cut.css";
    WriteFileText(stylesheet, kReferenceStylesheet);
    int matching = 0;
    int index = 0;
    for (const SvgFixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const std::string stem = std::to_string(index++) + "-" + fixture.name;
        const std::filesystem::path svg = folder / (stem + ".svg");
        const std::filesystem::path reference = folder / (stem + "-rsvg.png");
        WriteFileText(svg, fixture.svg);
        ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "--background-color=white", "-s", stylesheet.string(), "-o",
                                     reference.string(), svg.string()}));
        cairo_surface_t* theirs = cairo_image_surface_create_from_png(reference.c_str());
        ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);
        InkCount count;
        // NUBO_SVG_SUITE_KEEP names a folder that receives both pictures of every fixture, to look at.
        const char* keep = std::getenv("NUBO_SVG_SUITE_KEEP");
        ASSERT_TRUE(ExportImport(svg, [&](cairo_surface_t* ours) {
            count = CompareInk(ours, theirs);
            if (keep) {
                // Both pictures are written from within the callback because our surface is gone
                // afterwards. The status of the writing is not looked at: the folder has to exist
                // already, or no pictures appear and the test result stays the same.
                cairo_surface_write_to_png(ours, (std::filesystem::path(keep) / (stem + "-ours.png")).c_str());
                cairo_surface_write_to_png(theirs, (std::filesystem::path(keep) / (stem + "-rsvg.png")).c_str());
            }
        }));
        cairo_surface_destroy(theirs);
        EXPECT_GT(count.either, 0) << "neither picture holds ink";
        std::printf("%-32s IoU %.3f\n", fixture.name.c_str(), count.IoU());
        // Counted with the same bar as the check below, so the summary line agrees with the
        // failures listed. One fixture below the bar does not end the loop, and the others still
        // get their score.
        matching += count.IoU() >= 0.95;
        EXPECT_GE(count.IoU(), 0.95) << count.both << " of " << count.either << " inked pixels shared";
    }
    std::printf("%d of %zu match at IoU 0.95\n", matching, fixtures.size());
}

// One small file for each way artwork from other programs used to come in otherwise than they
// draw it: fill rules, units, rounded corners, attributes and style sheets, namespaces.
std::vector<SvgFixture> ArtworkFixtures()
{
    const std::string head = kHead;
    // Most entries pair a shape that must ink with a near twin that must not, or whose ink lies
    // elsewhere if the rule is read wrongly. At a bar of 0.95 a fixture needs its disputed part to
    // be a sizeable share of the ink, so keep that in mind when adding shapes that are surely
    // right.
    std::vector<SvgFixture> out;
    // Widths in user units under uniform and non-uniform scales (a line along one axis widens by
    // the scale across it), in mm, and none; caps, joins and a miter limit that bevels.
    out.push_back({"stroke-widths-caps-and-joins",
                   head + "width='260' height='160' viewBox='0 0 130 80'><g fill='none' stroke='black'>"
                          "<path d='M5 5 H30' stroke-width='3' transform='scale(1.8)'/>"
                          "<path d='M2 25 H15' stroke-width='2' transform='scale(4 1)'/>"
                          "<path d='M5 10 V20' stroke-width='1' transform='translate(50 30) scale(4 1)'/>"
                          "<polyline points='70,10 90,30 110,10' stroke-width='6' stroke-linejoin='round' "
                          "stroke-linecap='round'/><polyline points='70,40 90,60 110,40' stroke-width='6' "
                          "stroke-linejoin='bevel' stroke-linecap='square'/>"
                          "<path d='M5 45 L35 52 L5 59' stroke-width='5' stroke-miterlimit='1.2'/>"
                          "<line x1='5' y1='70' x2='60' y2='70' stroke-width='1mm'/>"
                          "<rect x='115' y='60' width='10' height='10' stroke-width='0'/></g></svg>"});
    // Dash lengths are user units as widths are: they scale with the transforms around the line;
    // a list of no length, or with a negative one, draws a solid line; an offset to the start of a
    // dash (forwards or backwards) starts the line there.
    out.push_back({"dashes-under-scales",
                   head + "width='260' height='120' viewBox='0 0 130 60'><g fill='none' stroke='black'>"
                          "<path d='M5 10 H60' stroke-width='4' stroke-dasharray='10 5'/>"
                          "<path d='M5 15 H40' stroke-width='3' stroke-dasharray='6 3 2 3' transform='scale(1.5)'/>"
                          "<path d='M5 50 H120' stroke-width='5' stroke-dasharray='2mm 1mm'/>"
                          "<path d='M70 10 H120' stroke-width='4' stroke-dasharray='0'/>"
                          "<path d='M70 25 H120' stroke-width='4' stroke-dasharray='0 0'/>"
                          "<path d='M70 38 H120' stroke-width='4' stroke-dasharray='5 -2'/>"
                          "<path d='M5 30 H60' stroke-width='4' stroke-dasharray='2 3 8 3' stroke-dashoffset='5'/>"
                          "<path d='M5 40 H60' stroke-width='4' stroke-dasharray='2 3 8 3' "
                          "stroke-dashoffset='-11'/></g></svg>"});
    // Offsets that land within a dash, at a gap's start and within a gap (which goes to the
    // nearer end of the gap, here its end half a unit on), round caps over the join of a dash cut
    // in two, and a pattern whose dashes are longer than its first.
    out.push_back({"dash-offsets-within-dashes-and-gaps",
                   head + "width='260' height='120' viewBox='0 0 130 60'><g fill='none' stroke='black'>"
                          "<path d='M5 8 H120' stroke-width='4' stroke-dasharray='10 5' stroke-dashoffset='4'/>"
                          "<path d='M5 18 H120' stroke-width='4' stroke-dasharray='10 10' stroke-dashoffset='10'/>"
                          "<path d='M5 28 H120' stroke-width='4' stroke-dasharray='2 3 8 3' stroke-dashoffset='9'/>"
                          "<path d='M5 38 H120' stroke-width='4' stroke-dasharray='6 2 1 2' stroke-dashoffset='37.5' "
                          "stroke-linecap='round'/>"
                          "<path d='M5 48 H120' stroke-width='4' stroke-dasharray='8 4' stroke-dashoffset='11.5'/>"
                          "<path d='M5 55 H120' stroke-width='3' stroke-dasharray='2 3 8 3'/></g></svg>"});
    // Dash lengths in em (on the inherited font size) and in percent (of the viewport's normalised
    // diagonal, here the viewBox's), and dashes of no length that only their caps draw.
    out.push_back({"dashes-relative-and-empty",
                   head + "width='260' height='120' viewBox='0 0 130 60'><g fill='none' stroke='black' "
                          "font-size='4'><path d='M5 8 H120' stroke-width='3' stroke-dasharray='2em 1em'/>"
                          "<path d='M5 18 H120' stroke-width='3' stroke-dasharray='10% 5%'/>"
                          "<path d='M5 28 H120' stroke-width='3' stroke-dasharray='1ex,4' font-size='8'/>"
                          "<path d='M5 38 H120' stroke-width='6' stroke-dasharray='0 12' stroke-linecap='round'/>"
                          "<path d='M5 48 H120' stroke-width='6' stroke-dasharray='0 12' stroke-linecap='square'/>"
                          "<path d='M5 56 H120' stroke-width='4' stroke-dasharray='0 9'/></g></svg>"});
    // The lines of the star cross, and the pentagon in the middle is wound around twice. Under
    // nonzero, the default, it is filled; under even-odd it would be a hole.
    out.push_back({"nonzero-star", head + "width='200' height='190'><path d='M100 10 L153 175 L12 73 L188 73 L47 175 Z'/>"
                                          "</svg>"});
    // Both squares run in the same direction, so their overlap from 50 to 90 has a winding of 2
    // and stays filled. The two circles also turn the same way, and the inner one therefore cuts
    // no hole: a full disc of radius 45 is expected and not a ring.
    out.push_back({"nonzero-overlapping-sub-paths",
                   head + "width='240' height='140'><path d='M10 10 H90 V90 H10 Z M50 50 H130 V130 H50 Z'/>"
                          "<path d='M190 70 m-45 0 a45 45 0 1 0 90 0 a45 45 0 1 0 -90 0 z "
                          "m20 0 a25 25 0 1 0 50 0 a25 25 0 1 0 -50 0 z'/></svg>"});
    // The two paths have the same form, an inner square in an outer one with both drawn in the
    // same direction. The first inherits even-odd and shows a 40 x 40 hole; the second sets
    // nonzero for itself and is solid.
    out.push_back({"nonzero-and-evenodd-inherited",
                   head + "width='220' height='120'><g fill-rule='evenodd'><path d='M10 10 H90 V90 H10 Z M30 30 H70 "
                          "V70 H30 Z'/><path fill-rule='nonzero' d='M120 10 H200 V90 H120 Z M140 30 H180 V70 H140 Z'/>"
                          "</g></svg>"});
    // For the area of a clip path clip-rule counts, not fill-rule, and its default is nonzero, so
    // the star's middle lets the rectangle through. The rectangle ends at y = 120 and cuts off the
    // lower points.
    out.push_back({"nonzero-clip",
                   head + "width='200' height='190'><defs><clipPath id='star'>"
                          "<path d='M100 10 L153 175 L12 73 L188 73 L47 175 Z'/></clipPath></defs>"
                          "<rect width='200' height='120' clip-path='url(#star)'/></svg>"});
    // At 96 units an inch, 20mm is about 75.6, 1cm about 37.8, 30pt is 40 and 2.5in is 240. The
    // root has no viewBox, so percentages are of its 300 x 200 size: the last rectangle starts at
    // (180, 100) and is 90 x 80.
    out.push_back({"shape-units",
                   head + "width='300' height='200'><rect x='5mm' y='0.2in' width='20mm' height='1cm'/>"
                          "<circle cx='150' cy='50' r='30pt'/><ellipse cx='4cm' cy='130' rx='1cm' ry='0.5in'/>"
                          "<rect x='60%' y='50%' width='30%' height='40%'/>"
                          "<line x1='10' y1='190' x2='2.5in' y2='190' stroke='black' stroke-width='4'/></svg>"});
    // A single corner radius serves both directions, and a radius is cut to half the side: 100 on
    // a 60 x 60 square becomes 30 and gives a circle. A circle without a radius and an ellipse
    // without either draw nothing, while an ellipse with only rx uses it for both and is a circle
    // of radius 30.
    out.push_back({"rounded-rects-and-missing-radii",
                   head + "width='260' height='160'><rect x='10' y='10' width='100' height='60' rx='20'/>"
                          "<rect x='130' y='10' width='100' height='60' rx='40' ry='15'/>"
                          "<rect x='10' y='90' width='60' height='60' rx='100'/>"
                          "<rect x='90' y='90' width='60' height='40' ry='10'/><circle cx='200' cy='120'/>"
                          "<ellipse cx='200' cy='120' rx='30'/><ellipse cx='100' cy='100'/></svg>"});
    // Values outside the grammar: miter is a way to join and not to end a line, x is no opacity,
    // qwe no transform and 7px7 no length. What is asked is that the import makes of them what
    // rsvg-convert does, and that one bad value does not cost the rest of the drawing.
    out.push_back({"attributes-that-do-not-parse",
                   head + "width='220' height='120'><path stroke-linecap='miter' fill-opacity='x' d='M10 10 H90 V90 "
                          "H10 Z'/><rect x='120' y='10' width='80' height='80' transform='qwe' rx='7px7'/></svg>"});
    // A style declaration wins over the attribute of the same name. The first square is black
    // although its attribute says none, the second is empty although its attribute says black, so
    // reading them the wrong way round swaps the two and leaves no shared ink.
    out.push_back({"style-over-attribute",
                   head + "width='220' height='120'><rect x='10' y='10' width='80' height='80' fill='none' "
                          "style='fill:black'/><rect x='120' y='10' width='80' height='80' fill='black' "
                          "style='fill: none'/></svg>"});
    // The rule for rect takes the fill away, and the class selector gives it back because a class
    // outweighs an element name, whatever the order. Any rule outweighs the fill='none' attribute
    // on the circle. The last class moves its triangle by a transform given in the style sheet,
    // with a length in px where the attribute would have a bare number.
    out.push_back({"css-selectors",
                   head + "width='240' height='120'><style>#gone { display: none } rect { fill: none } "
                          "g > .kept, circle.big { fill: black } .moved { transform: translate(100px, 0) }</style>"
                          "<rect id='gone' x='10' y='10' width='50' height='50' fill='black'/>"
                          "<g><rect class='kept other' x='10' y='60' width='50' height='50'/></g>"
                          "<circle class='big' cx='150' cy='35' r='25' fill='none'/>"
                          "<path class='moved' d='M10 10 L60 10 L35 50 Z'/></svg>"});
    // White lets through and black does not, and an area without content counts as black. In the
    // second mask lengths are fractions of the masked shape's box: 0.25 to 0.75 of the 80 x 80
    // square at (120, 10) is x from 140 to 180 and y from 30 to 70.
    out.push_back({"mask-shows-its-light-content",
                   head + "width='220' height='120'><defs><mask id='m'><circle cx='50' cy='50' r='40' fill='white'/>"
                          "<rect width='15' height='15' fill='black'/></mask>"
                          "<mask id='box' maskContentUnits='objectBoundingBox'><rect x='0.25' y='0.25' width='0.5' "
                          "height='0.5' fill='#fff'/></mask></defs><rect width='100' height='100' mask='url(#m)'/>"
                          "<rect x='120' y='10' width='80' height='80' mask='url(#box)'/></svg>"});
    // Blue and a faint white let through too little to be seen as shapes; a light grey shows.
    out.push_back({"mask-of-dark-and-faint-content",
                   head + "width='220' height='120'><defs><mask id='m' maskUnits='userSpaceOnUse' x='0' y='0' "
                          "width='220' height='120'><circle cx='50' cy='50' r='40' fill='blue'/>"
                          "<rect x='100' y='10' width='50' height='50' fill='white' fill-opacity='0.1'/>"
                          "<rect x='160' y='10' width='50' height='90' fill='#c0c0c0'/></mask></defs>"
                          "<rect width='220' height='120' mask='url(#m)'/></svg>"});
    // A mask's content shows its outlines too (where a clip path takes only the fill area): a
    // light outline over a dark fill shows as its band, open lines and sharp corners included,
    // in user space and in bounding-box units.
    out.push_back({"mask-content-outlines",
                   head + "width='320' height='120'><defs><mask id='m' maskUnits='userSpaceOnUse' x='0' y='0' "
                          "width='320' height='120'><circle cx='50' cy='50' r='30' fill='black' stroke='white' "
                          "stroke-width='12'/><path d='M100 20 L140 90 L180 20' fill='none' stroke='#eee' "
                          "stroke-width='8'/></mask><mask id='box' maskContentUnits='objectBoundingBox'>"
                          "<rect x='0.2' y='0.2' width='0.6' height='0.6' fill='none' stroke='#ccc' "
                          "stroke-width='0.1'/></mask></defs><rect width='200' height='120' mask='url(#m)'/>"
                          "<rect x='210' y='10' width='100' height='100' mask='url(#box)'/></svg>"});
    // Dark content over light content hides it (a hole punched in a light mask); light content
    // painted later shows again, and a dark outline hides its band.
    out.push_back({"mask-dark-content-hides-what-it-covers",
                   head + "width='220' height='120'><defs><mask id='m' maskUnits='userSpaceOnUse' x='0' y='0' "
                          "width='220' height='120'><rect x='10' y='10' width='200' height='100' fill='white'/>"
                          "<circle cx='60' cy='60' r='35' fill='black'/><circle cx='60' cy='60' r='12' "
                          "fill='white'/><rect x='130' y='30' width='60' height='60' fill='#eee' stroke='black' "
                          "stroke-width='10'/></mask></defs><rect width='220' height='120' mask='url(#m)'/></svg>"});
    // The rule stands on the clipPath element itself and has to be inherited by the path in it,
    // which gives a frame with an open middle. The second clip has the same form under the default
    // rule and is solid.
    out.push_back({"clip-rules", head + "width='220' height='120'><defs><clipPath id='odd' clip-rule='evenodd'>"
                                        "<path d='M10 10 H90 V90 H10 Z M30 30 H70 V70 H30 Z'/></clipPath>"
                                        "<clipPath id='any'><path d='M120 10 H200 V90 H120 Z M140 30 H180 V70 H140 Z'/>"
                                        "</clipPath></defs><rect width='100' height='100' clip-path='url(#odd)'/>"
                                        "<rect x='110' width='100' height='100' clip-path='url(#any)'/></svg>"});
    // A paint may name a gradient and a fallback. The first has no gradient to be found and falls
    // back to black at 0.8, which is 255 x 0.2 = 51 over white and still well within ink. The
    // third gradient is defined further down and has one stop, which paints the shape in that one
    // colour.
    out.push_back({"paint-fallbacks-and-alpha",
                   head + "width='220' height='120' fill='black'><rect x='10' y='10' width='40' height='40' "
                          "fill='url(#missing) rgba(0,0,0,0.8)'/><rect x='60' y='10' width='40' height='40' "
                          "fill='url(#missing)'/><rect x='110' y='10' width='40' height='40' fill='url(#late)'/>"
                          "<rect x='160' y='10' width='40' height='40' fill='hsl(0, 0%, 0%)'/>"
                          "<defs><linearGradient id='late'><stop offset='0' stop-color='black'/></linearGradient>"
                          "</defs></svg>"});
    // The tile of the second pattern is a fraction of the shape, 0.25 x 120 = 30 by 0.5 x 60 = 30,
    // and its content is too: a bar of 12 x 24. In the third, the square reaches from -5 to 10,
    // but a tile shows only what lies inside it, so 10 x 10 is left of it, turned by 30 degrees
    // with the tiling.
    out.push_back({"patterns-tiled-and-clipped",
                   head + "width='260' height='160'><defs><pattern id='dots' width='20' height='20' "
                          "patternUnits='userSpaceOnUse' x='5' y='5'><circle cx='10' cy='10' r='6'/></pattern>"
                          "<pattern id='bars' width='0.25' height='0.5' patternContentUnits='objectBoundingBox'>"
                          "<rect width='0.1' height='0.4'/></pattern><pattern id='over' width='20' height='20' "
                          "patternUnits='userSpaceOnUse' patternTransform='rotate(30)'><rect x='-5' y='-5' width='15' "
                          "height='15'/></pattern></defs><circle cx='60' cy='60' r='50' fill='url(#dots)'/>"
                          "<rect x='130' y='10' width='120' height='60' fill='url(#bars)'/>"
                          "<rect x='130' y='90' width='120' height='60' fill='url(#over)' transform='translate(0 0)'/>"
                          "</svg>"});
    // With auto-start-reverse one arrow serves both ends: at the start it is turned half round and
    // points away from the line. The second marker gives its angle in radians; 1.5708 is a quarter
    // turn, so the bar stands upright on the end of the horizontal line. Read as degrees it would
    // lie almost flat.
    out.push_back({"marker-orientations",
                   head + "width='260' height='120'><defs><marker id='a' viewBox='0 0 10 10' refX='10' refY='5' "
                          "markerWidth='20' markerHeight='20' orient='auto-start-reverse' markerUnits='userSpaceOnUse'>"
                          "<path d='M0 0 L10 5 L0 10 Z'/></marker><marker id='r' viewBox='0 0 10 10' refX='0' refY='5' "
                          "markerWidth='20' markerHeight='20' orient='1.5708rad' markerUnits='userSpaceOnUse'>"
                          "<rect width='10' height='4' y='3'/></marker></defs>"
                          "<path d='M40 30 L200 30' fill='none' stroke='black' marker-start='url(#a)' "
                          "marker-end='url(#a)'/><path d='M40 80 L200 80' fill='none' stroke='black' "
                          "marker-end='url(#r)'/></svg>"});
    // A marker's shapes draw their own markers, within the outer marker's viewport, as librsvg
    // draws them.
    out.push_back({"markers-inside-markers",
                   head + "width='160' height='80'><defs><marker id='inner' markerWidth='40' markerHeight='40' "
                          "markerUnits='userSpaceOnUse' refX='0' refY='0' overflow='visible'>"
                          "<rect x='-15' y='-15' width='30' height='30'/></marker>"
                          "<marker id='outer' markerWidth='20' markerHeight='20' refX='10' refY='10' "
                          "markerUnits='userSpaceOnUse'><path d='M2 10 L18 10' stroke='black' stroke-width='3' "
                          "marker-end='url(#inner)'/></marker></defs>"
                          "<path d='M20 30 L60 30' fill='none' stroke='black' marker-end='url(#outer)'/></svg>"});
    // Mid markers after curves, smooth curves and arcs turn with the curve's tangent at the join.
    out.push_back({"markers-after-curves",
                   head + "width='260' height='140'><defs><marker id='tick' viewBox='0 0 10 10' refX='0' "
                          "refY='5' markerWidth='24' markerHeight='24' orient='auto' markerUnits='userSpaceOnUse'>"
                          "<rect width='10' height='3' y='3.5'/></marker></defs>"
                          "<path d='M20 90 C40 40 70 40 90 90 S140 130 160 90 Q180 60 200 90 A20 30 0 0 1 240 90' "
                          "fill='none' stroke='black' marker-mid='url(#tick)'/></svg>"});
    // context-fill and context-stroke take the paints of the shape a marker is on and of the use
    // element; without such an element they paint nothing.
    out.push_back({"context-paints",
                   head + "width='260' height='140'><defs><marker id='m' markerWidth='30' markerHeight='30' "
                          "refX='15' refY='15' markerUnits='userSpaceOnUse'><circle cx='15' cy='15' r='10' "
                          "fill='context-stroke'/><rect x='12' y='0' width='6' height='6' fill='context-fill'/>"
                          "</marker><g id='pair'><rect width='40' height='30' fill='context-fill' "
                          "stroke='context-stroke' stroke-width='6'/></g></defs>"
                          "<path d='M20 30 L120 30' fill='none' stroke='black' stroke-width='2' marker-end='url(#m)'/>"
                          "<path d='M20 80 L120 80' fill='white' stroke='none' marker-end='url(#m)'/>"
                          "<use xlink:href='#pair' x='160' y='20' fill='white' stroke='black'/>"
                          "<use xlink:href='#pair' x='160' y='80' fill='black' stroke='none'/>"
                          "<rect x='20' y='110' width='30' height='20' fill='context-fill'/></svg>"});
    // The marker shorthand counts in a style, not as an attribute.
    out.push_back({"marker-shorthand-only-in-styles",
                   head + "width='220' height='100'><defs><marker id='m' markerWidth='20' markerHeight='20' refX='10' "
                          "refY='10' markerUnits='userSpaceOnUse'><rect width='20' height='20'/></marker></defs>"
                          "<path d='M20 30 L100 30 L180 30' fill='none' stroke='black' marker='url(#m)'/>"
                          "<path d='M20 70 L100 70 L180 70' fill='none' stroke='black' style='marker: url(#m)'/>"
                          "</svg>"});
    // A marker's content inherits from the group the marker stands in, not from the shape it is
    // on, and its viewport hides the part of a stroke that reaches outside it.
    out.push_back({"marker-inherits-where-it-stands",
                   head + "width='240' height='110'><g fill='black' stroke='none' stroke-width='8'>"
                          "<marker id='m' viewBox='0 0 20 20' markerWidth='30' markerHeight='30' refX='10' refY='10' "
                          "markerUnits='userSpaceOnUse'><rect width='20' height='20' stroke='black'/></marker></g>"
                          "<g fill='none' stroke='black' stroke-width='2'><path d='M20 30 L110 30 L200 80' "
                          "marker-start='url(#m)' marker-mid='url(#m)' marker-end='url(#m)'/></g></svg>"});
    // overflow visible, as an attribute or in the style, shows a marker's content beyond its box.
    out.push_back({"marker-overflow",
                   head + "width='240' height='110'><defs><marker id='a' markerWidth='10' markerHeight='10' refX='5' "
                          "refY='5' markerUnits='userSpaceOnUse' overflow='visible'><circle cx='5' cy='5' r='15'/>"
                          "</marker><marker id='b' markerWidth='10' markerHeight='10' refX='5' refY='5' "
                          "markerUnits='userSpaceOnUse' style='fill:black; overflow : visible'>"
                          "<rect x='-10' y='-10' width='30' height='30'/></marker><marker id='c' markerWidth='10' "
                          "markerHeight='10' refX='5' refY='5' markerUnits='userSpaceOnUse' overflow='hidden'>"
                          "<circle cx='5' cy='5' r='15'/></marker></defs><path d='M30 30 L110 30' fill='none' "
                          "stroke='black' marker-start='url(#a)' marker-end='url(#b)'/><path d='M30 80 L110 80' "
                          "fill='none' stroke='black' marker-end='url(#c)'/></svg>"});
    // A clip path takes shapes, and uses that point straight at a shape. The switch and the use of
    // a symbol therefore add nothing, and the right half of the page, which either would open,
    // stays empty. What shows is the 50 x 50 square and the used one from 60 to 100.
    out.push_back({"clip-children-svg-1-1-forbids",
                   head + "width='220' height='120'><defs><symbol id='s'><rect x='100' width='100' height='100'/>"
                          "</symbol><rect id='r' x='60' y='60' width='40' height='40'/><clipPath id='c'>"
                          "<rect width='50' height='50'/><switch><rect x='100' width='100' height='100'/></switch>"
                          "<use xlink:href='#s'/><use xlink:href='#r'/></clipPath></defs>"
                          "<rect width='220' height='120' clip-path='url(#c)'/></svg>"});
    // The root element has a clip path of its own, defined inside it. The rectangle covers the
    // whole page, so a clip that is passed over inks everything instead of a disc.
    out.push_back({"clip-on-the-root-svg",
                   head + "width='220' height='120' clip-path='url(#c)'><defs><clipPath id='c'>"
                          "<circle cx='60' cy='60' r='50'/></clipPath></defs><rect width='220' height='120'/></svg>"});
    // In box units the clip is measured on what the root holds, the rectangle from x = 10 to 110,
    // so its left half up to 60 remains. Measured on the 220 wide page instead, half would reach
    // to 110 and cut nothing.
    out.push_back({"clip-on-the-root-svg-with-a-view-box",
                   head + "width='220' height='120' viewBox='0 0 220 120' clip-path='url(#c)'><defs><clipPath id='c' "
                          "clipPathUnits='objectBoundingBox'><rect width='0.5' height='1'/></clipPath></defs>"
                          "<rect x='10' y='10' width='100' height='40'/></svg>"});
    // The viewBox doubles the units, which makes it matter in which of them the clip is read: the
    // radius of 25 is either 25 or 50 pixels on the page, and the middle moves as well.
    out.push_back({"clip-on-the-root-svg-under-a-scaling-view-box",
                   head + "width='220' height='120' viewBox='0 0 110 60' clip-path='url(#c)'><defs><clipPath id='c'>"
                          "<circle cx='40' cy='30' r='25'/></clipPath></defs><rect x='5' y='5' width='100' "
                          "height='50'/></svg>"});
    // The group's box decides where the half lies, and each way of measuring gives another cut.
    // With the unpainted rectangle at x from 150 to 200 the box runs from 10 to 200 and is cut at
    // 105; without it, from 10 to 110 and cut at 60. Counting the outline would shift the edges by
    // half its width of 4.
    out.push_back({"clip-in-box-units-of-a-stroked-group-with-text",
                   head + "width='220' height='120'><defs><clipPath id='h' clipPathUnits='objectBoundingBox'>"
                          "<rect width='0.5' height='1'/></clipPath></defs><g clip-path='url(#h)'>"
                          "<rect x='10' y='10' width='100' height='100' fill='none' stroke='black' stroke-width='4'/>"
                          "<rect x='30' y='30' width='60' height='60'/><rect x='150' y='10' width='50' height='50' "
                          "fill='none' stroke='none'/></g></svg>"});
    // A clip path cuts the markers of the shape it clips too; in bounding-box units it measures
    // the shape without them.
    out.push_back({"clip-in-box-units-of-a-shape-with-markers",
                   head + "width='240' height='140'><defs><clipPath id='h' clipPathUnits='objectBoundingBox'>"
                          "<rect width='0.5' height='1'/></clipPath><marker id='m' markerWidth='40' markerHeight='40' "
                          "refX='20' refY='20' markerUnits='userSpaceOnUse'><rect width='40' height='40'/></marker>"
                          "</defs><path d='M20 20 H100 V100 H20 Z' clip-path='url(#h)' stroke='black' "
                          "marker-end='url(#m)'/><path d='M130 30 L220 110' clip-path='url(#h)' stroke='black' "
                          "stroke-width='4' marker-start='url(#m)' marker-end='url(#m)'/></svg>"});
    // A shape within a clip path may itself be clipped. Only the left half of the disc, up to x =
    // 60, lets the rectangle through, while the second shape of the clip is not touched by the
    // inner one.
    out.push_back({"clip-on-a-clip-child",
                   head + "width='220' height='120'><defs><clipPath id='inner'><rect width='60' height='120'/>"
                          "</clipPath><clipPath id='c'><circle cx='60' cy='60' r='50' clip-path='url(#inner)'/>"
                          "<rect x='150' y='10' width='60' height='60'/></clipPath></defs>"
                          "<rect width='220' height='120' clip-path='url(#c)'/></svg>"});
    // The first gradient has no stops and takes the black one from a gradient that comes later in
    // the file. The last has a stop of its own, and with that the stops behind its reference do
    // not count: its square is white and leaves no ink.
    out.push_back({"gradient-href-to-a-later-gradient",
                   head + "width='220' height='120'><rect x='10' y='10' width='80' height='80' fill='url(#early)'/>"
                          "<rect x='110' y='10' width='80' height='80' fill='url(#own)'/>"
                          "<linearGradient id='early' xlink:href='#late'/><linearGradient id='late'>"
                          "<stop offset='0' stop-color='black'/></linearGradient>"
                          "<linearGradient id='own' xlink:href='#late'><stop stop-color='white'/></linearGradient>"
                          "</svg>"});
    // Written without the common head because the elements here carry a prefix and the root must
    // declare it. An element counts by its namespace, not by its local name: the rectangle of the
    // other namespace draws nothing. The use names its target by plain href, the form SVG 2 allows
    // beside xlink:href.
    out.push_back({"namespaces-and-href",
                   "<svg:svg xmlns:svg='http://www.w3.org/2000/svg' xmlns:o='http://example.org/other' "
                   "width='220' height='120'><svg:defs><svg:rect id='box' width='40' height='40'/></svg:defs>"
                   "<svg:rect x='10' y='10' width='50' height='50'/><o:rect x='100' y='10' width='50' height='50'/>"
                   "<svg:use href='#box' x='160' y='60'/></svg:svg>"});
    return out;
}

} // namespace

// Covers how referenced content, viewports, path data and markers are placed; the bar is 0.95 for
// each fixture, set in the shared helper.
TEST(SvgPlacement, UsedSymbolsViewportsPathsAndMarkersInkWhatRsvgConvertInks)
{
    if (!ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    ExpectFixturesInkAsRsvgConvert(StructureFixtures());
}

// Same procedure for the list on paints, units, styles, dashes, masks and clips, kept as a test of
// its own so that the two lists fail and can be run separately.
TEST(SvgPlacement, ArtworkFromOtherProgramsInksWhatRsvgConvertInks)
{
    if (!ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    ExpectFixturesInkAsRsvgConvert(ArtworkFixtures());
}

// A marker's content is a shape of its own, sized by the stroke width unless it is in user units,
// turned by its orientation and with its reference point on the vertex.
TEST(SvgPlacement, MarkersComeInAsTheShapesTheyDraw)
{
    // The marker's box from the end of a line 3 units wide along x.
    const struct {
        // The rest of the start tag, its closing bracket and the marker's content in one string;
        // the id is put in front and the end tag behind it when the document is built.
        const char* marker;
        // Expected box relative to the end of the line. First case: sized by the stroke width of
        // 3, the 2 x 2 marker is 6 units across with its middle on the vertex, so -3 to 3. Third
        // case: the 4 x 2 box lies at x from 0 to 4 and y from -1 to 1 before the quarter turn,
        // and (x, y) going to (-y, x) makes it -1 to 1 by 0 to 4.
        double minX, minY, maxX, maxY;
    } cases[] = {
        {"markerWidth='2' markerHeight='2' refX='1' refY='1'><rect width='2' height='2'/>", -3, -3, 3, 3},
        {"markerWidth='2' markerHeight='2' refX='1' refY='1' markerUnits='userSpaceOnUse'><rect width='2' "
         "height='2'/>",
         -1, -1, 1, 1},
        {"orient='90' refY='1' markerWidth='4' markerHeight='2' markerUnits='userSpaceOnUse'><rect width='4' "
         "height='2'/>",
         -1, 0, 1, 4},
        {"orient='auto' refY='2' markerUnits='userSpaceOnUse' viewBox='0 0 8 4' markerWidth='4' markerHeight='4'>"
         "<rect width='8' height='4'/>",
         0, -1, 4, 1},
        // display does not apply to a marker: it still draws where it is referred to.
        {"display='none' markerUnits='userSpaceOnUse'><rect width='2' height='2'/>", 0, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        std::unique_ptr<CZR_NuboObject> result =
            ImportSvgText(SvgDocumentText(std::string("<marker id='m' ") + c.marker +
                                          "</marker><line x1='10' y1='10' x2='50' y2='10' "
                                          "stroke='black' stroke-width='3' marker-end='url(#m)'/>"));
        ASSERT_NE(result, nullptr);
        const std::vector<CZR_NuboObject*> leaves = Leaves(result.get());
        // The line and one shape for its marker, in drawing order. The indexes below depend on
        // that order.
        ASSERT_EQ(leaves.size(), 2u);
        // Measured from the line's end.
        const PathBox line = leaves[0]->GetCurveBox();
        // The boxes are those of the curves without their stroke: half the stroke width of 3 would
        // move the line's top by 1.5. Only differences between the two boxes are compared, so it
        // does not matter where the import puts the artwork as a whole.
        const PathBox box = leaves[1]->GetCurveBox();
        EXPECT_NEAR(line.maxX - line.minX, 40.0, 1e-6);
        EXPECT_NEAR(box.minX - line.maxX, c.minX, 1e-6);
        EXPECT_NEAR(box.minY - line.minY, c.minY, 1e-6);
        EXPECT_NEAR(box.maxX - line.maxX, c.maxX, 1e-6);
        EXPECT_NEAR(box.maxY - line.minY, c.maxY, 1e-6);
    }
}

// Visibility is inherited, and a child may set it back. Both groups are hidden but hold only
// children that say visible, so the group has to come in visible, with one child as well as with
// two.
TEST(SvgPlacement, AHiddenGroupStaysHiddenWhetherItHoldsOneChildOrTwo)
{
    for (const char* children : {"<rect width='5' height='5' visibility='visible'/>",
                                 "<rect width='5' height='5' visibility='visible'/><rect x='9' width='1' height='1' "
                                 "visibility='visible'/>"}) {
        SCOPED_TRACE(children);
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(
            SvgDocumentText("<rect x='20' width='5' height='5'/><g visibility='hidden'>" + std::string(children) + "</g>"));
        ASSERT_NE(result, nullptr);
        // Two entries at the top in both rounds: the plain rectangle first, then what the group
        // came in as. Merging or dropping the group would change the count, and the indexes below
        // would point at something else.
        ASSERT_EQ(result->GetChildCount(), 2u);
        EXPECT_TRUE(result->GetChild(0)->IsVisible());
        // Children that say visible show under the hidden group, as rsvg-convert draws them.
        EXPECT_TRUE(result->GetChild(1)->IsVisible());
    }
}

TEST(SvgPlacement, AnImportedPictureKeepsItsPictureFile)
{
    // The same URL is used twice in one document, at full and at half size. That shows that equal
    // data still gives two separate files, and that a smaller box does not shrink the stored
    // picture.
    for (const std::string& url : {PngDataUrl(), JpegDataUrl()}) {
        std::unique_ptr<CZR_NuboObject> result =
            ImportSvgText(SvgDocumentText("<image x='3' y='4' width='40' height='30' xlink:href='" + url + "'/>"
                                          "<image width='20' height='15' xlink:href='" + url + "'/>"));
        ASSERT_NE(result, nullptr);
        std::vector<const CZR_NuboObjectImage*> images;
        // Picks the pictures out of the leaves by kind before casting; the cast itself does not
        // check anything.
        for (CZR_NuboObject* leaf : Leaves(result.get()))
            if (leaf->GetKind() == kObjectKindImage)
                images.push_back(static_cast<const CZR_NuboObjectImage*>(leaf));
        ASSERT_EQ(images.size(), 2u);
        // Each picture has files of its own, and the image file holds the whole picture.
        EXPECT_FALSE(images[0]->GetImageFile().IsEmpty());
        EXPECT_TRUE(images[0]->GetImageFile().Differs(images[1]->GetImageFile()));
        for (const CZR_NuboObjectImage* image : images) {
            CZR_Image picture;
            // Read back from the stored file: 40 x 30 pixels are expected for the second image
            // too, although it is shown at 20 x 15.
            ASSERT_TRUE(image->ReadImage(picture));
            EXPECT_EQ(picture.GetWidth(), 40);
            EXPECT_EQ(picture.GetHeight(), 30);
        }
    }
}

// A 40 x 30 picture in an 80 x 30 box: the image's preserveAspectRatio (by default "xMidYMid meet")
// decides where it lies and how much of it shows; only "none" stretches it. Positions are the
// picture's box as fractions of the image box, which a rectangle of the same size marks.
TEST(SvgPlacement, PicturesKeepTheirAspectRatioAsTheFileSays)
{
    const struct {
        const char* aspect; // nullptr: no attribute
        // Edges as fractions of the box. Under meet the scale is the smaller of 80 / 40 and 30 /
        // 30, so 1: the picture is 40 wide in a box of 80. Centred, 20 units are free on each
        // side, hence 0.25 to 0.75; xMin gives 0 to 0.5 and xMax 0.5 to 1.
        double left, right, top, bottom;
        // Size of the stored picture. Under slice the scale is 2, the picture would be 60 high in
        // a box of 30, and half of its 30 rows are kept: 15. In the other cases the whole picture
        // stays, stretched or not.
        int pixelWidth, pixelHeight;
    } cases[] = {
        {nullptr, 0.25, 0.75, 0.0, 1.0, 40, 30},
        {"xMidYMid meet", 0.25, 0.75, 0.0, 1.0, 40, 30},
        {"xMinYMin", 0.0, 0.5, 0.0, 1.0, 40, 30},
        {"xMaxYMax meet", 0.5, 1.0, 0.0, 1.0, 40, 30},
        {"none", 0.0, 1.0, 0.0, 1.0, 40, 30},
        {"xMidYMid slice", 0.0, 1.0, 0.0, 1.0, 40, 15},
        {"xMinYMin slice", 0.0, 1.0, 0.0, 1.0, 40, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect ? c.aspect : "(none given)");
        const std::string attribute = c.aspect ? std::string(" preserveAspectRatio='") + c.aspect + "'" : "";
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(
            "<rect x='10' y='20' width='80' height='30'/><image x='10' y='20' width='80' height='30'" + attribute +
            " xlink:href='" + PngDataUrl() + "'/>"));
        ASSERT_NE(result, nullptr);
        // The rectangle drawn with the same numbers as the image box. Comparing against it keeps
        // the expected values free of wherever the import places the artwork and of its units.
        const CZR_NuboObject* frame = nullptr;
        const CZR_NuboObjectImage* image = nullptr;
        for (CZR_NuboObject* leaf : Leaves(result.get())) {
            if (leaf->GetKind() == kObjectKindImage)
                image = static_cast<const CZR_NuboObjectImage*>(leaf);
            else
                frame = leaf;
        }
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(image, nullptr);
        const PathBox f = frame->GetCurveBox();
        const PathBox i = image->GetCurveBox();
        const double w = f.maxX - f.minX;
        const double h = f.maxY - f.minY;
        // Stops before the divisions below if the frame has no width.
        ASSERT_GT(w, 0.0);
        EXPECT_NEAR((i.minX - f.minX) / w, c.left, 1e-6);
        EXPECT_NEAR((i.maxX - f.minX) / w, c.right, 1e-6);
        EXPECT_NEAR((i.minY - f.minY) / h, c.top, 1e-6);
        EXPECT_NEAR((i.maxY - f.minY) / h, c.bottom, 1e-6);
        CZR_Image picture;
        ASSERT_TRUE(image->ReadImage(picture));
        // The part cut off by slice must be gone from the pixels themselves and not merely hidden
        // by a clip, so the height read back is 15 there and 30 elsewhere.
        EXPECT_EQ(picture.GetWidth(), c.pixelWidth);
        EXPECT_EQ(picture.GetHeight(), c.pixelHeight);
        // The first byte belongs to the first pixel of the first row, 235 in the light band. A
        // slice kept from the bottom would begin at row 15, where the left edge is dark at 30. No
        // attribute at all is a null pointer, which is why that is asked first.
        if (c.aspect && std::string(c.aspect) == "xMinYMin slice") {
            // The top rows of the picture are its light band: the slice kept from the top.
            EXPECT_GT(picture.GetPixels()[0], 200);
        }
    }
}

TEST(SvgPlacement, PicturesBesideTheFileAreFoundAndNothingOutsideItsFolder)
{
    // The document gets a folder of its own below the test folder, so that there is a place
    // outside it, one level up, for the picture that must not be reached.
    const std::filesystem::path folder = TestFolder() / "artwork";
    std::filesystem::create_directories(folder / "pictures");
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePngToMemory(MakePicture(), png));
    // Built from a range and not from a pointer, since PNG data holds zero bytes and a string made
    // from a pointer would end at the first one.
    const std::string bytes(png.begin(), png.end());
    WriteFileText(folder / "beside.png", bytes);
    WriteFileText(folder / "pictures" / "below.png", bytes);
    WriteFileText(folder.parent_path() / "outside.png", bytes);
    // A link in the folder that leads out of it.
    std::filesystem::create_symlink(folder.parent_path() / "outside.png", folder / "link.png");
    // The absolute path to an existing picture: when it is turned down, that is for where it lies
    // and not because nothing is there.
    const std::string outside = (folder.parent_path() / "outside.png").string();
    const struct {
        std::string reference;
        // The two flags keep three outcomes apart: taken, refused for where it leads, or simply
        // not there. A missing file is neither found nor counted as left out, so both are false
        // for it; no case has both true.
        bool found;
        bool leftOut; // refused for where it leads, and said so
    } cases[] = {
        {"beside.png", true, false},
        {"pictures/below.png", true, false},
        {"./pictures/../beside.png", false, true},
        {"../outside.png", false, true},
        {outside, false, true},
        {"missing.png", false, false},
        {"http://example.org/beside.png", false, true},
        // file: URLs as librsvg reads them: absolute or relative, only at or below the file's folder.
        {"file://" + outside, false, true},
        {"file://localhost" + outside, false, true},
        {"file://" + (folder / "pictures" / "below.png").string(), true, false},
        {"file://" + (folder / "pictures" / ".." / "beside.png").string(), false, true},
        {"file:pictures/below.png", true, false},
        {"file:../outside.png", false, true},
        {"file://" + (folder / "pictures" / ".." / ".." / "outside.png").string(), false, true},
        {"file://otherhost" + (folder / "beside.png").string(), false, true},
        {"file:///etc/passwd", false, true},
        {"link.png", false, true},
        {"file://" + (folder / "link.png").string(), false, true},
        {"file://" + (folder / "missing.png").string(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        // The same file is written over for each case. Its rectangle gives the import something to
        // return even when the picture is turned down, so the null check below stays meaningful.
        WriteFileText(folder / "art.svg",
                      SvgDocumentText("<rect width='5' height='5'/><image x='10' width='40' height='30' xlink:href='" +
                                      c.reference + "'/>"));
        // A new importer for each case, because the count and the list of references left out are
        // read from it afterwards.
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(folder / "art.svg"), kImportUserUnits96);
        ASSERT_NE(result, nullptr);
        size_t images = 0;
        for (CZR_NuboObject* leaf : Leaves(result.get()))
            images += leaf->GetKind() == kObjectKindImage;
        EXPECT_EQ(images, c.found ? 1u : 0u);
        EXPECT_EQ(importer.GetPicturesLeftOut(), c.leftOut ? 1u : 0u);
        if (c.leftOut) {
            // Asserted before the first entry is read. The reference must be reported exactly as
            // the file spells it, not as a resolved path.
            ASSERT_EQ(importer.GetPictureReferencesLeftOut().size(), 1u);
            EXPECT_EQ(importer.GetPictureReferencesLeftOut()[0], c.reference);
        }
        // librsvg, reading the same reference from the same folder, shows the picture exactly when
        // we take it, but for a way up that comes back down, which we refuse as well (web addresses
        // are not tried here).
        if (c.reference.compare(0, 5, "http:") == 0 || c.reference.find("/../beside.png") != std::string::npos)
            continue;
        // A second file in the same folder, so relative references lead to the same place, with
        // the picture alone in it. The name differs from the first file's, so the two never stand
        // in each other's way.
        WriteFileText(folder / "rsvg.svg",
                      SvgDocumentText("<image x='10' width='40' height='30' xlink:href='" + c.reference + "'/>",
                                      "width='60' height='40'"));
        const std::string rendered = (folder.parent_path() / "rsvg.png").string();
        // No background colour is asked for here, unlike in the ink comparisons: the page stays
        // transparent where nothing is drawn, and the alpha byte alone tells whether the picture
        // came in.
        ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "-o", rendered, (folder / "rsvg.svg").string()}));
        cairo_surface_t* theirs = cairo_image_surface_create_from_png(rendered.c_str());
        ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);
        cairo_surface_flush(theirs);
        // The pixel at x = 30, y = 15 is the middle of the picture, which lies from x = 10 to 50
        // and y = 0 to 30. Four bytes a pixel, and the fourth is alpha.
        const uint8_t* pixel =
            cairo_image_surface_get_data(theirs) + 15 * cairo_image_surface_get_stride(theirs) + 30 * 4;
        EXPECT_EQ(pixel[3] != 0, c.found) << "librsvg judges the reference otherwise";
        cairo_surface_destroy(theirs);
    }
    // Read from memory, a document has no folder to look in, not even for a file: URL.
    {
        // The picture named here exists and was accepted from a file in the same folder, so its
        // refusal can only come from the document having no place of its own. One leaf, the
        // rectangle, remains and one picture is counted as left out.
        CZR_NuboObjectImporterSvg importer;
        const std::string text = SvgDocumentText("<rect width='5' height='5'/><image width='4' height='3' "
                                                 "xlink:href='file://" +
                                                 (folder / "beside.png").string() + "'/>");
        std::unique_ptr<CZR_NuboObject> result = importer.ImportMemory(text.data(), text.size(), 0);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(Leaves(result.get()).size(), 1u);
        EXPECT_EQ(importer.GetPicturesLeftOut(), 1u);
    }
    // Read from memory, a document has no folder to look in.
    EXPECT_EQ(Leaves(ImportSvgText(SvgDocumentText("<rect width='5' height='5'/><image width='4' height='3' "
                                                   "xlink:href='beside.png'/>"))
                         .get())
                  .size(),
              1u);
}

} // namespace unity_SvgPlacementTest

// A marker, like a nested svg element, shows only what lies inside its viewport: content reaching
// out comes in as a clip group clipped to the viewport; content within it needs no clip.
TEST(SvgPlacement, AMarkerShowsOnlyWhatLiesInItsViewport)
{
    const struct {
        // The marker gives no size, so its viewport is 3 x 3 units. The first rectangle is 4 wide
        // and sticks out; the second fits its width exactly, and touching the edge must not bring
        // in a clip.
        const char* content;
        bool clipped;
    } cases[] = {{"<rect width='4' height='2'/>", true}, {"<rect width='3' height='2'/>", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(
            SvgDocumentText(std::string("<marker id='m' markerUnits='userSpaceOnUse'>") + c.content +
                            "</marker><line x1='10' y1='10' x2='50' y2='10' stroke='black' marker-end='url(#m)'/>"));
        ASSERT_NE(result, nullptr);
        std::vector<const CZR_NuboObject*> clipGroups;
        // A std::function because the lambda calls itself. It goes on below a clip group as well,
        // so nested clips would be counted and the exact number expected below would not hold.
        std::function<void(const CZR_NuboObject&)> walk = [&](const CZR_NuboObject& object) {
            if (IsClipPathGroup(object))
                clipGroups.push_back(&object);
            for (const auto& child : object.GetChildren())
                walk(*child);
        };
        walk(*result);
        ASSERT_EQ(clipGroups.size(), c.clipped ? 1u : 0u);
        if (c.clipped) {
            // The default viewport of three units a side.
            const PathBox box = ClipPathOf(*clipGroups[0])->GetCurveBox();
            EXPECT_NEAR(box.maxX - box.minX, 3.0, 1e-6);
            EXPECT_NEAR(box.maxY - box.minY, 3.0, 1e-6);
        }
    }
}

// What a mask lets through is the part of its content that is light enough to be seen: the fill
// and, painted over it, the band of the outline, each by its colour's luminance times its
// opacity (a fifth is enough); content painted dark enough over it hides what lies under it.
// Points: the middle of a circle, a point inside it under its outline's band, one outside it under
// the band, one beyond the band.
TEST(SvgPlacement, AMaskShowsTheFillsAndOutlinesOfItsContentThatAreLightEnough)
{
    // Radius 30 with a band 10 wide covers distances from 25 to 35 around (50, 50). The points
    // below lie at distances 0, 27, 33 and 45: in the fill only, in fill and band, in the band
    // only, and outside both. The tag is left open so that each case adds its paints.
    const std::string circle = "<circle cx='50' cy='50' r='30' stroke-width='10' ";
    // A square from 40 to 60, which covers the first point and none of the others. Painted dark
    // over the white disc it changes the first answer only; painted before the disc it changes
    // nothing.
    const std::string middle = "<rect x='40' y='40' width='20' height='20' ";
    const struct {
        std::string content;
        // One answer for each entry of points, in that order. White at opacity 0.3 lies above the
        // fifth that is needed and shows, at 0.1 it does not. Blue is too dark to show, red is
        // light enough. Black at half opacity over white does not hide what is under it, while
        // full black does.
        std::vector<bool> shown;
    } cases[] = {
        {circle + "fill='white'/>", {true, true, false, false}},
        {circle + "fill='black' stroke='white'/>", {false, true, true, false}},
        {circle + "fill='none' stroke='red'/>", {false, true, true, false}},
        {circle + "fill='none' stroke='blue'/>", {false, false, false, false}},
        {circle + "fill='white' fill-opacity='0.3'/>", {true, true, false, false}},
        {circle + "fill='white' fill-opacity='0.1'/>", {false, false, false, false}},
        {circle + "fill='white' stroke='white' stroke-opacity='0.1'/>", {true, true, false, false}},
        {circle + "fill='none' stroke='url(#g)'/>", {false, true, true, false}},
        {circle + "fill='white' stroke='black'/>", {true, false, false, false}},
        {circle + "fill='white'/>" + middle + "fill='black'/>", {false, true, false, false}},
        {circle + "fill='white'/>" + middle + "fill='black' fill-opacity='0.5'/>", {true, true, false, false}},
        {middle + "fill='black'/>" + circle + "fill='white'/>", {true, true, false, false}},
        {circle + "fill='white'/><g transform='translate(50 50)'><circle r='10'/></g>", {false, true, false, false}},
        {circle + "fill='white'/>" + middle + "fill='black' clip-path='url(#c)'/>", {false, true, false, false}},
    };
    const std::pair<double, double> points[] = {{50, 50}, {50, 23}, {50, 17}, {50, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Position and units are kept so that the points, given in the coordinates of the file,
        // can be looked up directly in the imported shapes.
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(
            SvgDocumentText("<linearGradient id='g'><stop offset='0' stop-color='white'/></linearGradient>"
                            "<clipPath id='c'><rect x='30' y='30' width='40' height='40'/></clipPath>"
                            "<mask id='m' maskUnits='userSpaceOnUse' x='0' y='0' width='100' height='100'>" +
                            c.content + "</mask><rect width='100' height='100' mask='url(#m)'/>"),
            kImportKeepPosition | kImportUserUnits96);
        ASSERT_NE(result, nullptr);
        std::vector<CZR_NuboObject*> shownBy;
        // Collects the shapes the mask came in as, which are the leaves of the clip group's path.
        // The walk stops at a clip group: going on would lead to the masked rectangle, which says
        // nothing about the mask. If there is no clip path the list stays empty and each point
        // reads as not shown.
        std::function<void(CZR_NuboObject&)> walk = [&](CZR_NuboObject& object) {
            if (IsClipPathGroup(object)) {
                if (CZR_NuboObject* mask = ClipPathOf(object))
                    shownBy = Leaves(mask);
                return;
            }
            for (const auto& child : object.GetChildren())
                walk(*child);
        };
        walk(*result);
        std::vector<bool> shown;
        for (const auto& [x, y] : points)
            shown.push_back(std::any_of(shownBy.begin(), shownBy.end(), [&](const CZR_NuboObject* leaf) {
                return leaf != nullptr && InsideEvenOdd(*leaf, x, y);
            }));
        EXPECT_EQ(shown, c.shown);
    }
}

// A use may name an element of another file beside the document, under the same rule as pictures:
// in its folder or below, never up and out, never by a scheme; a missing file or id draws nothing.
TEST(SvgPlacement, UsesOfElementsInOtherFilesBesideTheDocument)
{
    // As in the picture test, the document lies one level down so that outside.svg can stand above
    // its folder.
    const std::filesystem::path folder = TestFolder() / "artwork";
    std::filesystem::create_directories(folder / "parts");
    // The same two targets in each of the files: a single shape and a group of two, so that the
    // number of leaves tells which of them was drawn.
    const std::string parts = SvgDocumentText("<rect id='wide' width='40' height='10'/><g id='pair'><rect "
                                              "width='5' height='5'/><circle cx='20' cy='3' r='3'/></g>");
    WriteFileText(folder / "beside.svg", parts);
    WriteFileText(folder / "parts" / "below.svg", parts);
    WriteFileText(folder.parent_path() / "outside.svg", parts);
    // A file that names the next would lead on without end: only the document's own uses are followed.
    WriteFileText(folder / "chain.svg", SvgDocumentText("<g id='wide'><use xlink:href='beside.svg#wide'/></g>"));
    const struct {
        std::string reference;
        // Leaves the use adds. Zero stands for each way of drawing nothing: no such id, no id
        // given, no such file, a path that leads up or is absolute, a web address, and a target
        // that consists only of another reference to a file.
        size_t leaves;
    } cases[] = {
        {"beside.svg#wide", 1},
        {"beside.svg#pair", 2},
        {"parts/below.svg#pair", 2},
        {"beside.svg#missing", 0},
        {"beside.svg", 0},
        {"missing.svg#wide", 0},
        {"../outside.svg#wide", 0},
        {"parts/../beside.svg#wide", 0},
        {(folder.parent_path() / "outside.svg").string() + "#wide", 0},
        {"http://example.org/beside.svg#wide", 0},
        {"chain.svg#wide", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        // The rectangle stands for the rest of the drawing: it must come in whatever becomes of
        // the use, and it is the 1 added to the expected count.
        WriteFileText(folder / "art.svg", SvgDocumentText("<rect x='100' width='5' height='5'/><use x='10' "
                                                          "xlink:href='" + c.reference + "'/>"));
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(folder / "art.svg"), kImportUserUnits96);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(Leaves(result.get()).size(), 1 + c.leaves);
    }
}

// Fill paints a sub-path left open as if it were closed: a filled shape comes in closed, one that
// is only stroked keeps its open ends, and a sub-path whose ends meet is joined there.
TEST(SvgPlacement, FilledSubPathsLeftOpenComeInClosed)
{
    const struct {
        const char* element;
        // One flag for each sub-path in the order of the path data. The third case is only stroked
        // but returns to (0, 0), so its ends meet and it counts as closed. In the fourth only the
        // middle sub-path ends in Z; the fill closes the other two.
        std::vector<bool> closed;
    } cases[] = {
        {"<path d='M0 0 L50 0 L50 40'/>", {true}},
        {"<path fill='none' stroke='black' d='M0 0 L50 0 L50 40'/>", {false}},
        {"<path fill='none' stroke='black' d='M0 0 L50 0 L50 40 L0 0'/>", {true}},
        {"<path fill='red' stroke='black' d='M0 0 L50 0 L50 40 M60 0 L90 0 L90 30 Z M100 0 C120 0 120 30 100 30'/>",
         {true, true, true}},
        {"<polyline points='0 0 50 0 50 40'/>", {true}},
        {"<polyline fill='none' stroke='black' points='0 0 50 0 50 40'/>", {false}},
        {"<line x1='0' y1='0' x2='50' y2='40' stroke='black'/>", {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(c.element));
        ASSERT_NE(result, nullptr);
        const std::vector<CZR_NuboObject*> leaves = Leaves(result.get());
        // Each element comes in as one shape even when its path has several parts, so the
        // sub-paths are all found in the list of the first leaf.
        ASSERT_EQ(leaves.size(), 1u);
        const CZR_NuboPathList* list = leaves[0]->GetStylePathList();
        ASSERT_NE(list, nullptr);
        std::vector<bool> closed;
        for (const CZR_NuboSubPath* subPath : list->SubPaths())
            closed.push_back(subPath->closed != 0);
        EXPECT_EQ(closed, c.closed);
    }
}

namespace unity_SvgPlacementTest {

namespace {

// A pixel is ink when any channel is well away from white paper (so yellow counts as well as black).
bool Inked(const unsigned char* pixel)
{
    // Judged by the darkest channel and not by luminance: yellow has a luminance near white's but
    // no blue, so its lowest channel is 0. The fixed level of 208 makes a pixel ink once black
    // covers about a fifth of it, (255 - 208) / 255 or 18 percent. Grey of 220 still passes as
    // paper.
    return std::min({pixel[0], pixel[1], pixel[2]}) < 208;
}

InkCount CompareAnyInk(cairo_surface_t* ours, cairo_surface_t* theirs)
{
    // Counterpart of CompareInk for coloured artwork. The level is fixed instead of taken from the
    // darkest pixel, because here pale colours are ink as well, and the area is what both pictures
    // have in common, so a difference in size is no failure by itself; ink beyond the smaller
    // picture is not counted.
    InkCount count;
    cairo_surface_flush(ours);
    cairo_surface_flush(theirs);
    const int width = std::min(cairo_image_surface_get_width(theirs), cairo_image_surface_get_width(ours));
    const int height = std::min(cairo_image_surface_get_height(theirs), cairo_image_surface_get_height(ours));
    const unsigned char* a = cairo_image_surface_get_data(ours);
    const unsigned char* b = cairo_image_surface_get_data(theirs);
    const int strideA = cairo_image_surface_get_stride(ours);
    const int strideB = cairo_image_surface_get_stride(theirs);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inkA = Inked(a + y * strideA + x * 4);
            const bool inkB = Inked(b + y * strideB + x * 4);
            count.both += inkA && inkB;
            count.either += inkA || inkB;
        }
    return count;
}

// The text of a test (its title line, its revision, the lettering it checks) is left out on both
// sides: only what a cutter cuts from shapes is compared.
std::string WithoutText(std::string svg)
{
    // Works on the characters of the file, without an XML parser. After a removal the search goes
    // on at the same position, where the text behind has moved up, so elements that follow each
    // other directly are found too. For example, a rect after a text element inside a group stays,
    // and only what the text element spans disappears.
    for (size_t start = svg.find("<text"); start != std::string::npos; start = svg.find("<text", start)) {
        // The character after the name tells a text element from longer names that begin alike,
        // such as textPath. Those are stepped over by five characters; without that step the
        // search would find the same place again and never end. The zero at the end of the string
        // counts as no match.
        const char next = start + 5 < svg.size() ? svg[start + 5] : '\0';
        if (next != ' ' && next != '>' && next != '\n' && next != '\t' && next != '\r') {
            start += 5;
            continue;
        }
        const size_t close = svg.find('>', start);
        if (close == std::string::npos)
            break;
        // A tag that closes itself ends at its bracket. Otherwise the removal reaches to the end
        // tag, whose seven characters are included, or to the end of the string if there is none.
        size_t end = close + 1;
        if (svg[close - 1] != '/') {
            const size_t closing = svg.find("</text>", close);
            end = closing == std::string::npos ? svg.size() : closing + 7;
        }
        svg.erase(start, end - start);
    }
    return svg;
}

} // namespace

// The W3C SVG 1.1 tests that librsvg's own suite carries (Debian's librsvg2-tests): each test of a
// chapter is imported and inked as rsvg-convert inks it. The shapes, paths,
// coordinates and structure chapters are held to a floor; NUBO_SVG_SUITE_ALL=1 prints the painting
// and masking chapters' medians as well.
TEST(SvgPlacement, W3cSuiteTestsInkWhatRsvgConvertInks)
{
    // Where the Debian package installs the files. The test is skipped without it, since the list
    // of files would be empty and the count at the end could not be met.
    const std::filesystem::path suite = "/usr/libexec/installed-tests/RSVG/fixtures/reftests/svg1.1";
    if (!ProgramAvailable("rsvg-convert") || !std::filesystem::is_directory(suite))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) or the W3C tests (librsvg2-tests) are not installed";
    const bool all = std::getenv("NUBO_SVG_SUITE_ALL") != nullptr;
    // NUBO_SVG_SUITE_KEEP names a folder that receives both pictures of every test, to look at.
    const std::filesystem::path keep = std::getenv("NUBO_SVG_SUITE_KEEP") ? std::getenv("NUBO_SVG_SUITE_KEEP") : "";
    // Prefixes of the file names, with the hyphen so that a chapter name matches as a whole word.
    std::vector<std::string> chapters = {"shapes-", "paths-", "coords-", "struct-"};
    if (all)
        chapters.insert(chapters.end(), {"painting-", "masking-"});
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".svg")
            continue;
        for (const std::string& chapter : chapters)
            if (name.rfind(chapter, 0) == 0)
                files.push_back(entry.path());
    }
    // A directory lists its entries in no fixed order; sorting makes the printed scores comparable
    // from run to run.
    std::sort(files.begin(), files.end());
    const std::filesystem::path folder = TestFolder() / "w3c";
    std::filesystem::create_directories(folder);
    const std::filesystem::path stylesheet = folder / "cut.css";
    WriteFileText(stylesheet, kReferenceStylesheet);
    // Pictures and other files the tests refer to are found beside the copies: copied, since a link
    // out of the file's folder leads nowhere a picture may come from (nor does it for librsvg).
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(suite))
        if (entry.path().extension() != ".svg")
            std::filesystem::copy(entry.path(), folder / entry.path().filename(),
                                  std::filesystem::copy_options::recursive, ignored);
    std::map<std::string, std::vector<double>> byChapter;
    int matching = 0, counted = 0;
    for (const std::filesystem::path& file : files) {
        const std::string stem = file.stem().string();
        SCOPED_TRACE(stem);
        const std::filesystem::path copy = folder / (stem + ".svg");
        std::ifstream in(file, std::ios::binary);
        // Text is taken out by two different means: the import reads this copy without the
        // elements, while rsvg-convert reads the suite's own file with the stylesheet that hides
        // them.
        WriteFileText(copy, WithoutText(std::string(std::istreambuf_iterator<char>(in), {})));
        const std::filesystem::path reference = folder / (stem + "-rsvg.png");
        // A file rsvg-convert cannot draw is passed over and not scored. In the held chapters it
        // is still noticed, because the number of tests counted then falls short of the one
        // expected at the end.
        if (!ProgramSucceeds({"rsvg-convert", "--background-color=white", "-s", stylesheet.string(), "-o",
                              reference.string(), file.string()}))
            continue;
        cairo_surface_t* theirs = cairo_image_surface_create_from_png(reference.c_str());
        if (cairo_surface_status(theirs) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(theirs);
            continue;
        }
        InkCount count;
        const bool imported = ExportImport(copy, [&](cairo_surface_t* ours) {
            count = CompareAnyInk(ours, theirs);
            if (!keep.empty()) {
                cairo_surface_write_to_png(ours, (keep / (stem + "-ours.png")).c_str());
                // The reference is already a file, so it is copied rather than encoded again;
                // pictures from an earlier run are replaced.
                std::filesystem::copy_file(reference, keep / (stem + "-rsvg.png"),
                                           std::filesystem::copy_options::overwrite_existing, ignored);
            }
        });
        cairo_surface_destroy(theirs);
        // A failed import scores 0 instead of leaving the loop, so it counts against the floor and
        // shows up in the printed list.
        const double iou = imported ? count.IoU() : 0.0;
        std::printf("%-32s IoU %.3f\n", stem.c_str(), iou);
        // The part before the first hyphen: shapes-circle-01-t belongs to shapes.
        const std::string chapter = stem.substr(0, stem.find('-'));
        byChapter[chapter].push_back(iou);
        // Only these four chapters enter the totals. The painting and masking ones are printed and
        // have their median shown, but cannot make the test fail by their score.
        if (chapter == "shapes" || chapter == "paths" || chapter == "coords" || chapter == "struct") {
            ++counted;
            matching += iou >= 0.95;
        }
    }
    for (auto& [chapter, values] : byChapter) {
        std::sort(values.begin(), values.end());
        // The middle of the sorted scores, or the upper of the two middle ones for an even number:
        // index 2 of four. There is at least one value, since a chapter only gets an entry when a
        // score is added.
        std::printf("%-10s %zu tests, median IoU %.3f\n", chapter.c_str(), values.size(), values[values.size() / 2]);
    }
    std::printf("%d of %d shapes, paths, coordinates and structure tests match at IoU 0.95\n", matching, counted);
    // Guards against a test that passes because little was compared: files that are not there, or
    // that rsvg-convert cannot draw, lower this number. It depends on the suite installed and has
    // to be adjusted if that carries another set.
    EXPECT_EQ(counted, 43);
    // The floor is full agreement: each counted test must reach 0.95. The scores printed above
    // tell which ones fell short.
    EXPECT_EQ(matching, counted);
}

} // namespace unity_SvgPlacementTest
