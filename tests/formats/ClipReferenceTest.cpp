// Clipped artwork shows only what its clip lets through, as the outside readers draw it: SVG clip
// paths against rsvg-convert, PDF clips (PDF files written by rsvg-convert through cairo) against
// pdftocairo, PostScript clip and eoclip against Ghostscript, and our SVG export of a clip group read
// back by rsvg-convert. Our side is always the program's own picture exporter at 96 dots per inch.

#include "core/GraphicsContext.h"
#include "cutjob/export/NuboImageExporter.h"
#include "document/NuboClipGroup.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "formats/common/NuboObjectExporter.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/postscript/NuboObjectImporterPs.h"
#include "formats/svg/NuboObjectExporterSvg.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/PdfTestDocuments.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace unity_ClipReferenceTest {

namespace {

// The svg tag is left open here: each fixture goes on with its width, height and the closing
// bracket. The xlink namespace has to be declared for the fixture whose use element points at its
// shape through xlink:href.
constexpr const char* kHead = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' ";

// One SVG picture with a clip in it. The name also becomes the stem of the files the tests write,
// so two fixtures must not share one, and it has to be usable as a file name.
struct ClipFixture {
    std::string name;
    std::string svg;
    // False also keeps the fixture out of the export test, which goes by the same flag.
    bool throughPdf; // fills only: PDF import takes no stroke widths over
};

// Three tests draw from this list. Each entry must hold a clip path that is put to use, because
// the SVG and PDF tests expect at least one clip group in the imported artwork.
std::vector<ClipFixture> SvgFixtures()
{
    // A std::string, so that the plus signs below join text at run time; the quoted pieces that
    // follow one another are already one literal by then.
    const std::string head = kHead;
    // Several pictures also hold ink that a wrong clip would change. In the first, the bar at x
    // 190 stands outside the clipped group and must stay whole, while the two rectangles inside it
    // are cut to the circle of radius 45.
    return {
        {"group-in-a-circle",
         head + "width='220' height='160'><defs><clipPath id='c'><circle cx='80' cy='60' r='45'/></clipPath></defs>"
                "<g clip-path='url(#c)'><rect x='20' y='20' width='120' height='50'/>"
                "<rect x='60' y='80' width='120' height='60'/></g><rect x='190' y='10' width='20' height='140'/></svg>",
         true},
        {"transformed-shape-and-clip",
         head + "width='220' height='160'><clipPath id='c' transform='translate(20 10)'>"
                "<rect x='10' y='10' width='60' height='60' transform='rotate(15 40 40)'/></clipPath>"
                "<path d='M0 0 L140 0 L140 90 L0 90 Z' transform='translate(20 20) rotate(5)' clip-path='url(#c)'/>"
                "</svg>",
         true},
        {"bounding-box-units",
         head + "width='220' height='160'><clipPath id='c' clipPathUnits='objectBoundingBox'>"
                "<circle cx='0.5' cy='0.5' r='0.5'/></clipPath>"
                "<rect x='20' y='10' width='160' height='70' clip-path='url(#c)'/>"
                "<g clip-path='url(#c)' transform='translate(0 95)'><rect x='30' y='0' width='60' height='50'/>"
                "<rect x='120' y='10' width='60' height='40'/></g></svg>",
         true},
        {"clip-inside-clip",
         head + "width='220' height='160'><clipPath id='a'><rect x='10' y='10' width='120' height='100'/></clipPath>"
                "<clipPath id='b'><circle cx='120' cy='80' r='60'/></clipPath>"
                "<g clip-path='url(#a)'><g clip-path='url(#b)'><rect width='220' height='160'/></g>"
                "<rect x='0' y='95' width='220' height='40'/></g></svg>",
         true},
        {"two-shapes-and-a-line",
         head + "width='220' height='160'><clipPath id='c'><rect x='10' y='10' width='60' height='60'/>"
                "<circle cx='140' cy='60' r='40'/></clipPath>"
                "<g clip-path='url(#c)'><rect x='0' y='30' width='220' height='20'/>"
                "<path d='M0 0 L220 110' stroke='black' fill='none'/></g></svg>",
         false},
        {"overlapping-pieces",
         head + "width='220' height='160'><clipPath id='c'><circle cx='80' cy='80' r='50'/>"
                "<circle cx='130' cy='80' r='50'/></clipPath><rect width='220' height='160' clip-path='url(#c)'/></svg>",
         false},
        {"clip-path-defined-later",
         head + "width='220' height='160'><rect x='20' y='20' width='150' height='100' clip-path='url(#late)'/>"
                "<defs><clipPath id='late'><circle cx='95' cy='70' r='50'/></clipPath></defs></svg>",
         true},
        {"used-element",
         head + "width='220' height='160'><defs><rect id='r' width='120' height='70'/>"
                "<clipPath id='c'><circle cx='80' cy='60' r='40'/></clipPath></defs>"
                "<use xlink:href='#r' x='30' y='30' clip-path='url(#c)'/></svg>",
         true},
    };
}

// Takes the bytes in the order blue, green, red, which is how cairo's 32-bit pixels lie in memory
// on a little-endian machine. The weights add up to 1, so white gives 255. Alpha is not looked at,
// so a fully transparent pixel, stored as zeros, reads as black.
double Luminance(const unsigned char* pixel)
{
    return 0.114 * pixel[0] + 0.587 * pixel[1] + 0.299 * pixel[2];
}

// The inked pixels of a picture: darker than half way between white and its darkest pixel (our
// fills are a little translucent, a reader's are black). The box of the ink is kept, so two
// pictures placed differently on their page can be laid over each other.
struct Ink {
    int width = 0;
    int height = 0;
    // One byte a pixel, 0 or 1, row after row without padding, unlike the surface's own rows.
    std::vector<uint8_t> inked;
    // The bounds are inclusive. A picture without ink ends with minX equal to its width, minY
    // equal to its height and both maxima at -1.
    int minX = 0, minY = 0, maxX = -1, maxY = -1;

    // Reads the surface twice, once for its darkest pixel and once to mark what lies below the
    // threshold drawn from it. The marks are copied out, so the surface may be destroyed as soon
    // as the constructor returns.
    explicit Ink(cairo_surface_t* surface)
    {
        // Cairo may still hold drawing back; the pixel memory may only be read directly after a
        // flush.
        cairo_surface_flush(surface);
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        // Rows can be padded, so the step from row to row has to be the stride and not four times
        // the width.
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const cairo_format_t format = cairo_image_surface_get_format(surface);
        // Gives a pixel's brightness. Formats other than the two 32-bit ones count as white
        // throughout, so such a surface yields no ink instead of being misread.
        auto level = [&](int x, int y) {
            const unsigned char* p = data + y * stride;
            if (format == CAIRO_FORMAT_A8 || format == CAIRO_FORMAT_A1)
                return 255.0;
            if (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32)
                return Luminance(p + x * 4);
            return 255.0;
        };
        double darkest = 255.0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                darkest = std::min(darkest, level(x, y));
        // Capping the darkest value at 128 keeps pale pictures from turning into ink. Darkest 0
        // gives a threshold of 127.5 and darkest 60 gives 157.5, but a page whose darkest pixel is
        // 200 gets 191.5, so nothing on it counts; a white page comes out empty the same way.
        const double threshold = (255.0 + std::min(darkest, 128.0)) / 2.0;
        inked.assign(static_cast<size_t>(width) * height, 0);
        // The box starts inside out, so the first inked pixel sets all four sides.
        minX = width, minY = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (level(x, y) < threshold) {
                    // The row is widened to size_t before it is multiplied, so the index is not
                    // computed in int.
                    inked[static_cast<size_t>(y) * width + x] = 1;
                    minX = std::min(minX, x), minY = std::min(minY, y);
                    maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                }
    }
    // Anything off the picture is no ink. IoU relies on this, since it asks for positions outside
    // one picture or the other.
    bool At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && inked[static_cast<size_t>(y) * width + x];
    }
    long Count() const { return static_cast<long>(std::count(inked.begin(), inked.end(), 1)); }
};

// Shared over all inked pixels; aligned lays the two inks' boxes corner on corner first.
double IoU(const Ink& ours, const Ink& theirs, bool aligned)
{
    // The shift that carries a pixel of theirs onto ours. With ours.minX 10 and theirs.minX 4, dx
    // is 6, and their column 4 is compared with our column 10. Unaligned, both stay 0 and a
    // misplaced drawing costs overlap.
    const int dx = aligned ? ours.minX - theirs.minX : 0;
    const int dy = aligned ? ours.minY - theirs.minY : 0;
    long both = 0, either = 0;
    const int width = std::max(ours.width, theirs.width + std::abs(dx));
    const int height = std::max(ours.height, theirs.height + std::abs(dy));
    // The loops run in their coordinates. With a positive dx our column 0 lies at x = -dx, so the
    // scan has to begin below zero to see ink that sticks out to the left of or above their
    // picture.
    for (int y = -std::abs(dy); y < height; ++y)
        for (int x = -std::abs(dx); x < width; ++x) {
            const bool a = ours.At(x + dx, y + dy);
            const bool b = theirs.At(x, y);
            // Each bool adds 0 or 1: a pixel inked in both pictures raises both sums, a pixel
            // inked in one raises only the second.
            both += a && b;
            either += a || b;
        }
    // Two pictures without ink score 0 and not a perfect match, which also avoids dividing by
    // zero; a test in which nothing was drawn therefore fails.
    return either == 0 ? 0.0 : double(both) / double(either);
}

// Puts the artwork on a page and draws the page with the picture exporter: one pixel a document unit.
bool Render(std::unique_ptr<CZR_NuboObject> artwork, const std::function<void(cairo_surface_t*)>& use,
            CZR_NuboDocument* into = nullptr)
{
    // Used when the caller hands in no document, and gone when the function returns. The export
    // test passes its own because it still needs the page afterwards.
    CZR_NuboDocument own;
    CZR_NuboDocument& document = into ? *into : own;
    document.SetOrientation(kMatVertical, false);
    // A document that already has pages has its first one drawn on, so the page rendered here is
    // the one a caller finds at GetPage(0).
    CZR_NuboPage* page = document.GetPageCount() > 0 ? document.GetPage(0) : document.AddPage(true);
    // A null artwork, as a failed import leaves it, ends here with false, so an import's result
    // can be passed in unchecked.
    if (!artwork || !page->AddObject(artwork, 0, nullptr))
        return false;
    CZR_NuboImageRenderOptions options;
    CZR_NuboImageExporter exporter;
    // Setup ties the exporter to document and page and has to succeed before Render is tried; the
    // short circuit keeps that order.
    if (!exporter.Setup(&document, page, options) || !exporter.Render())
        return false;
    // The callback runs only after a successful render, and the exporter is destroyed soon after.
    // Whoever wants the surface for longer has to take a reference inside the callback.
    use(exporter.GetContext().GetSurface());
    return true;
}

// Uses up the artwork and returns the overlap with the reference picture. The checks are EXPECTs,
// so the caller gets a number even when one fails; if our side cannot be drawn, that number is 0
// and misses the caller's limit.
double CompareWithPng(std::unique_ptr<CZR_NuboObject> artwork, const std::filesystem::path& png, bool aligned)
{
    cairo_surface_t* theirs = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS) << png;
    double iou = 0.0;
    // Taken before our picture is drawn, since the callback compares against it.
    const Ink reference(theirs);
    // An empty reference would score 0 anyway; the separate check tells a blank reader's picture
    // apart from a wrong import.
    EXPECT_GT(reference.Count(), 0) << "the reference shows no ink";
    // Our ink is read within the callback, while the surface is certain to exist.
    EXPECT_TRUE(Render(std::move(artwork), [&](cairo_surface_t* ours) { iou = IoU(Ink(ours), reference, aligned); }));
    cairo_surface_destroy(theirs);
    return iou;
}

// The SVG test compares without aligning, so the artwork must stay where the file places it, and
// one user unit must come out as one pixel, as in rsvg-convert's picture. The two flags ask for
// that.
std::unique_ptr<CZR_NuboObject> ImportSvgFile(const std::filesystem::path& svg)
{
    CZR_NuboObjectImporterSvg importer;
    return importer.Import(PathOf(svg), kImportKeepPosition | kImportUserUnits96);
}

// Pictures are drawn through the raster importers, as the program installs them at start.
void InstallRasterImporters()
{
    // The registry outlives a single test, so a second test that calls this finds it there and
    // leaves it alone.
    if (!GetMediaImporterRegistry())
        if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
            RegisterRasterImporters(*registry);
}

// Counts the object itself and everything below it, so a clip nested in another adds to the
// number. It has to run before the artwork is moved into a comparison.
size_t CountClipGroups(const CZR_NuboObject& object)
{
    size_t count = IsClipPathGroup(object) ? 1 : 0;
    for (const auto& child : object.GetChildren())
        count += CountClipGroups(*child);
    return count;
}

} // namespace

} // namespace unity_ClipReferenceTest

using namespace unity_ClipReferenceTest;

// Each fixture is written to disk once and read twice, by rsvg-convert for the reference and by
// our importer for the artwork, and the two pictures are laid over each other where they stand.
TEST(ClipReference, SvgClipPathsInkWhatRsvgConvertInks)
{
    if (!ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path stylesheet = folder / "cut.css";
    // The important mark makes this rule win over the strokes' own styling in rsvg-convert's
    // picture. It is given to the reader alone; our importer sees just the SVG file.
    WriteFileText(stylesheet, "* { stroke-width: 1px !important; }");
    int matching = 0;
    const std::vector<ClipFixture> fixtures = SvgFixtures();
    for (const ClipFixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const std::filesystem::path svg = folder / (fixture.name + ".svg");
        const std::filesystem::path png = folder / (fixture.name + "-rsvg.png");
        WriteFileText(svg, fixture.svg);
        // Without a white background the PNG would be transparent where nothing is drawn, and
        // Luminance, which ignores alpha, would take all of that for ink. A failed run ends the
        // whole test, not this fixture alone.
        ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "--background-color=white", "-s", stylesheet.string(), "-o",
                                     png.string(), svg.string()}));
        std::unique_ptr<CZR_NuboObject> artwork = ImportSvgFile(svg);
        ASSERT_TRUE(artwork);
        // The pixels alone could also match if the outlines had been cut to shape on import; this
        // asks for the clip to be kept as a group.
        EXPECT_GE(CountClipGroups(*artwork), 1u);
        // Unaligned, so the artwork's place on the page is tested along with its shape.
        const double iou = CompareWithPng(std::move(artwork), png, false);
        std::printf("svg %-28s IoU %.3f\n", fixture.name.c_str(), iou);
        matching += iou >= 0.95;
        // An EXPECT, so one fixture that misses the limit does not keep the rest from being
        // measured and printed.
        EXPECT_GE(iou, 0.95);
    }
    std::printf("%d of %zu clipped SVG files match rsvg-convert at IoU 0.95\n", matching, fixtures.size());
}

// The same SVG sources take a longer way here: rsvg-convert turns each into a PDF, and that file
// goes both to pdftocairo and to our PDF importer.
TEST(ClipReference, PdfClipsDrawAsPdftocairoDrawsThem)
{
    if (!ProgramAvailable("rsvg-convert") || !ProgramAvailable("pdftocairo"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) or pdftocairo (poppler-utils) is not installed";
    const std::filesystem::path folder = TestFolder();
    int matching = 0, count = 0;
    for (const ClipFixture& fixture : SvgFixtures()) {
        if (!fixture.throughPdf)
            continue;
        SCOPED_TRACE(fixture.name);
        ++count;
        const std::filesystem::path svg = folder / (fixture.name + ".svg");
        const std::filesystem::path pdf = folder / (fixture.name + ".pdf");
        // A stem without extension, because pdftocairo adds .png itself; with -singlefile it adds
        // no page number, so the name built for the comparison below fits.
        const std::filesystem::path stem = folder / (fixture.name + "-poppler");
        WriteFileText(svg, fixture.svg);
        ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "-f", "pdf", "-o", pdf.string(), svg.string()}));
        // At 96 dots per inch the reference has the scale of our picture. Aligning shifts the
        // pictures but never resizes them, so another resolution would spoil the overlap.
        ASSERT_TRUE(ProgramSucceeds({"pdftocairo", "-png", "-r", "96", "-singlefile", pdf.string(), stem.string()}));
        CZR_NuboObjectImporterPdf importer;
        std::unique_ptr<CZR_NuboObject> artwork = importer.ImportPage(PathOf(pdf), 0, 0);
        ASSERT_TRUE(artwork);
        EXPECT_GE(CountClipGroups(*artwork), 1u);
        // Aligned by the ink's box: shape and size are compared here, the position on the page is
        // not.
        const double iou = CompareWithPng(std::move(artwork), stem.string() + ".png", true);
        std::printf("pdf %-28s IoU %.3f\n", fixture.name.c_str(), iou);
        matching += iou >= 0.95;
        EXPECT_GE(iou, 0.95);
    }
    std::printf("%d of %d clipped PDF files match pdftocairo at IoU 0.95\n", matching, count);
}

// Artwork drawn far past the page, as drawing programs leave it on a sheet: a viewer shows only the
// page, and the import's box is the page's, not that of everything drawn.
TEST(ClipReference, PdfArtworkFarPastThePageKeepsToWhatPdftocairoShows)
{
    if (!ProgramAvailable("pdftocairo"))
        GTEST_SKIP() << "pdftocairo (poppler-utils) is not installed";
    // A grey picture of 600 x 300 pixels, fine enough that its edges, drawn smooth, stay sharp.
    const std::string picture = pdftest::Stream("/Type /XObject /Subtype /Image /Width 600 /Height 300 "
                                                "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                                std::string(600 * 300, '\x40'));
    // The box checks below expect 200 x 100 points in each case, however far the drawing operators
    // run, and the name doubles as the file name.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        // The page's own clip over a fill thousands of points wide.
        {"page-clip-over-a-huge-fill", "0 0 200 100 re W n -5000 -5000 m 5000 5000 l 5000 -5000 l f 0 0 1 rg "
                                       "10 10 50 50 re f"},
        {"huge-clip", "-10000 -10000 20000 20000 re W n 10 10 50 50 re f"},
        // A white full-bleed background under the artwork, unclipped.
        {"white-full-bleed", "1 g -5000 -5000 10000 10000 re f 0 g 10 10 50 50 re f"},
        // Something drawn far off the sheet, nothing of it on the page.
        {"far-off-the-page", "10 10 50 50 re f 3000 3000 10 10 re f"},
        {"stroke-across-the-clip", "0 0 200 100 re W n -3000 50 m 3000 50 l S 10 10 50 50 re f"},
        {"nested-clips", "q 0 0 200 100 re W n q 20 20 100 50 re W n -3000 -3000 6000 6000 re f Q Q"},
        // A picture placed over 1,200 x 600 points: the pixels on the page stay.
        {"huge-picture-under-a-clip", "q 0 0 200 100 re W n 1200 0 0 600 -500 -250 cm /Im1 Do Q"},
    };
    // Has to come before the imports, for the sake of the case that places a picture.
    InstallRasterImporters();
    const std::filesystem::path folder = TestFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path pdf = folder / (std::string(c.name) + ".pdf");
        const std::filesystem::path stem = folder / (std::string(c.name) + "-poppler");
        // The resources name object 5 as Im1, so the picture has to be the object that PagePdf
        // numbers 5. The entry is there in each case, also where the content never draws it.
        WriteFileText(pdf, pdftest::PagePdf(c.content, "<< /XObject << /Im1 5 0 R >> >>", {picture}));
        ASSERT_TRUE(ProgramSucceeds({"pdftocairo", "-png", "-r", "96", "-singlefile", pdf.string(), stem.string()}));
        CZR_NuboObjectImporterPdf importer;
        std::unique_ptr<CZR_NuboObject> artwork = importer.ImportPage(PathOf(pdf), 0, 0);
        ASSERT_TRUE(artwork);
        // A reference into the artwork, so both checks on it have to stay ahead of the move into
        // CompareWithPng.
        const PathBox& box = artwork->GetCurveBox();
        // The box is in 96ths of an inch and the page in points: 200 points are 266.67 units, and
        // times 72/96 that is 200 again.
        EXPECT_NEAR((box.maxX - box.minX) * 72.0 / 96.0, 200.0, 0.05);
        EXPECT_NEAR((box.maxY - box.minY) * 72.0 / 96.0, 100.0, 0.05);
        // Not aligned, unlike the other PDF test: the page's corner itself must be the origin, so
        // a box widened or moved by far-off artwork would show.
        const double iou = CompareWithPng(std::move(artwork), stem.string() + ".png", false);
        std::printf("pdf %-28s IoU %.3f\n", c.name, iou);
        EXPECT_GE(iou, 0.95);
    }
}

TEST(ClipReference, PostScriptClipsDrawAsGhostscriptDrawsThem)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    // The bounding box matters to both sides: Ghostscript crops its picture to it, and the
    // importer crops the artwork to it. At 96 dots per inch it is about 267 x 200 pixels.
    const std::string head = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 150\n";
    // Fills the whole bounding box, so after a clip the ink that is left is the clip's own shape.
    const std::string page = "0 0 moveto 200 0 lineto 200 150 lineto 0 150 lineto closepath fill\n";
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"band-in-a-circle", "newpath 100 75 60 0 360 arc clip newpath "
                             "0 40 moveto 200 40 lineto 200 70 lineto 0 70 lineto closepath fill "
                             "0 100 moveto 200 100 lineto 200 110 lineto 0 110 lineto closepath fill\n"},
        {"nested-and-restored",
         "gsave 20 20 moveto 120 20 lineto 120 120 lineto 20 120 lineto closepath clip newpath "
         "gsave 120 70 50 0 360 arc clip newpath " + page +
             "grestore 0 100 moveto 200 100 lineto 200 110 lineto 0 110 lineto closepath fill grestore "
             "150 10 moveto 190 10 lineto 190 40 lineto 150 40 lineto closepath fill\n"},
        {"even-odd-ring", "newpath 100 75 60 0 360 arc closepath 130 75 moveto 100 75 30 0 360 arc closepath "
                          "eoclip newpath " + page},
        // Artwork past the file's box, which the reader crops to.
        {"past-the-box", "newpath -40 -30 100 90 rectfill 150 120 moveto 240 120 lineto 240 180 lineto closepath fill "
                         "120 20 50 40 rectfill\n"},
        // A picture is clipped as a path is.
        {"picture-in-a-circle", "newpath 100 75 60 0 360 arc clip newpath gsave 200 150 scale "
                                "1 1 8 [1 0 0 1 0 0] {<00>} image grestore\n"},
    };
    InstallRasterImporters();
    const std::filesystem::path folder = TestFolder();
    int matching = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path eps = folder / (std::string(c.name) + ".eps");
        const std::filesystem::path png = folder / (std::string(c.name) + "-gs.png");
        // Ghostscript puts out a page only at showpage, so each body needs it at the end.
        WriteFileText(eps, head + c.body + "showpage\n");
        // The png16m device writes opaque pixels on white, so no background has to be asked for
        // here as it is with rsvg-convert.
        ASSERT_TRUE(ProgramSucceeds({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r96",
                                     "-dEPSCrop", "-sOutputFile=" + png.string(), eps.string()}));
        CZR_NuboObjectImporterPs importer;
        std::unique_ptr<CZR_NuboObject> artwork = importer.Import(PathOf(eps), 0);
        ASSERT_TRUE(artwork);
        // This holds for the past-the-box case too, although its PostScript never clips: the group
        // found there has to come from cropping to the bounding box.
        EXPECT_GE(CountClipGroups(*artwork), 1u);
        const double iou = CompareWithPng(std::move(artwork), png, true);
        std::printf("eps %-28s IoU %.3f\n", c.name, iou);
        matching += iou >= 0.95;
        EXPECT_GE(iou, 0.95);
    }
    std::printf("%d of %zu clipped EPS files match Ghostscript at IoU 0.95\n", matching, std::size(cases));
}

// Illustrator's EPS paint their gradients through procedures of its procset: a clip, then the
// shading dictionary handed to a procedure that calls shfill (or makes a shading pattern of it)
// when the interpreter has shfill. The shading's area within the clip comes in as Ghostscript
// paints it.
TEST(ClipReference, PostScriptProcsetShadingsPaintTheirClipAsGhostscriptDoes)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    // A small prolog with the procedures the bodies call. Its dictionary is left open by the final
    // begin so that sh, shpat and clp_npth are found, and is closed by the end written after each
    // body. Where the interpreter lacks shfill, sh and shpat just drop the dictionary and paint
    // nothing.
    const std::string head = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Adobe Illustrator(R) 13.0\n"
                             "%%BoundingBox: 0 0 200 150\n%%EndComments\n%%BeginProlog\n"
                             "%%BeginResource: procset Adobe_AGM_Core 2.0 0\n"
                             "userdict /Adobe_AGM_Core 50 dict dup begin put\n"
                             "/level3 systemdict /shfill known def\n"
                             "/clp_npth {clip newpath} def\n"
                             "/sh {level3 {gsave shfill grestore} {pop} ifelse} def\n"
                             "/shpat {level3 {matrix makepattern setpattern} {pop} ifelse} def\n"
                             "end\n%%EndResource\n%%EndProlog\nAdobe_AGM_Core begin\n";
    // Red at x 20 to blue at x 180. Both ends count as ink in the reference: full red has a
    // luminance of about 76 and full blue about 29, which puts the threshold near 142. The test
    // therefore compares the painted area, not the colours.
    const std::string axial = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 180 0] /Extend [true true] "
                              "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
    // Not extended past its outer circle, which the ellipse reaches beyond: that part stays empty.
    const std::string radial = "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [100 75 0 100 75 50] "
                               "/Extend [true false] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] "
                               "/C1 [0 0 0.5] /N 1 >> >>";
    // In the second case a circle of radius 40 is scaled by 1.5 in x, giving an ellipse that
    // reaches 60 points to each side. The radial shading ends at radius 50, so the last 10 points
    // left and right stay white.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"axial-in-a-rectangle", "newpath 20 20 moveto 180 20 lineto 180 130 lineto 20 130 lineto closepath clp_npth " +
                                     axial + " sh\n"},
        {"radial-in-an-ellipse", "matrix currentmatrix 100 75 translate 1.5 1 scale newpath 0 0 40 0 360 arc "
                                 "closepath setmatrix clp_npth " + radial + " sh\n"},
        {"shading-pattern-fill", "<< /PatternType 2 /Shading " + axial + " >> shpat "
                                 "newpath 100 75 60 0 360 arc closepath fill\n"},
    };
    InstallRasterImporters();
    const std::filesystem::path folder = TestFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path eps = folder / (std::string(c.name) + ".eps");
        const std::filesystem::path png = folder / (std::string(c.name) + "-gs.png");
        // The end closes the dictionary the prolog left open, and it has to come after the body,
        // which uses the procedures in it.
        WriteFileText(eps, head + c.body + "end\nshowpage\n%%EOF\n");
        ASSERT_TRUE(ProgramSucceeds({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r96",
                                     "-dEPSCrop", "-sOutputFile=" + png.string(), eps.string()}));
        CZR_NuboObjectImporterPs importer;
        std::unique_ptr<CZR_NuboObject> artwork = importer.Import(PathOf(eps), 0);
        ASSERT_TRUE(artwork);
        // No clip groups are counted in this test; the painted area alone decides.
        const double iou = CompareWithPng(std::move(artwork), png, true);
        std::printf("eps %-28s IoU %.3f\n", c.name, iou);
        EXPECT_GE(iou, 0.95);
    }
}

// The exported file holds a real clipPath element, and rsvg-convert inks what our own picture shows.
TEST(ClipReference, ExportedClipGroupsReadBackThroughRsvgConvert)
{
    if (!ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const std::filesystem::path folder = TestFolder();
    for (const ClipFixture& fixture : SvgFixtures()) {
        if (!fixture.throughPdf)
            continue;
        SCOPED_TRACE(fixture.name);
        const std::filesystem::path source = folder / (fixture.name + ".svg");
        const std::filesystem::path exported = folder / (fixture.name + "-exported.svg");
        const std::filesystem::path png = folder / (fixture.name + "-exported.png");
        WriteFileText(source, fixture.svg);
        // Declared outside Render so that the page with its artwork is still there for the
        // exporter; both pictures then come from the same page.
        CZR_NuboDocument document;
        cairo_surface_t* ours = nullptr;
        ASSERT_TRUE(Render(ImportSvgFile(source),
                           [&](cairo_surface_t* surface) {
                               // The exporter inside Render is about to go, so the surface is kept
                               // by a reference of our own, given back below once the inks are
                               // read.
                               ours = cairo_surface_reference(surface);
                           },
                           &document));
        CZR_NuboExportOptions options;
        options.unitOrOrigin = 1; // inches: 96 pixels an inch, as our picture
        CZR_NuboObjectExporterSvg exporter;
        ASSERT_TRUE(exporter.Export(&document, document.GetPage(0), PathOf(exported), options));
        const std::string text = ReadFileText(exported);
        // The ink would be the same if the export had written outlines already cut to shape, so
        // the text is searched for the clip's definition and for a use of it.
        EXPECT_NE(text.find("<clipPath id="), std::string::npos);
        EXPECT_NE(text.find("clip-path=\"url(#"), std::string::npos);
        // White again, since transparent pixels would be read as ink.
        ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "--background-color=white", "-o", png.string(), exported.string()}));
        cairo_surface_t* theirs = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);
        // Both inks are copied out of their surfaces within this expression, so the surfaces can
        // be released right after it.
        const double iou = IoU(Ink(ours), Ink(theirs), true);
        cairo_surface_destroy(theirs);
        cairo_surface_destroy(ours);
        std::printf("export %-25s IoU %.3f\n", fixture.name.c_str(), iou);
        EXPECT_GE(iou, 0.95);
    }
}

// A helper rather than a check: it draws each EPS file of the folder named in the environment
// variable and writes the picture next to it. With the variable unset it is skipped.
TEST(ClipReference, TmpDumpOurPicture)
{
    const char* dir = std::getenv("NUBO_TMP_DUMP");
    if (!dir)
        GTEST_SKIP();
    InstallRasterImporters();
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".eps")
            continue;
        CZR_NuboObjectImporterPs importer;
        std::unique_ptr<CZR_NuboObject> artwork = importer.Import(PathOf(entry.path()), 0);
        // A file the importer turns down is reported and passed over, so the rest of the folder is
        // still drawn.
        if (!artwork) { std::printf("%s: refused\n", entry.path().c_str()); continue; }
        // The suffix goes after the full name, so the picture ends in .png and is not itself taken
        // for an EPS file.
        const std::string out = entry.path().string() + "-ours.png";
        Render(std::move(artwork), [&](cairo_surface_t* ours) { cairo_surface_write_to_png(ours, out.c_str()); });
        std::printf("%s: written\n", out.c_str());
    }
}
