// Shaded artwork as the reference readers draw it: PDF files that cairo (rsvg-convert) and
// Ghostscript write from gradients, shfill and small pictures (which Ghostscript keeps inline in
// the page), and EPS files with shadings, pictures and tiling patterns, are
// imported, put on a page and drawn by the program's picture exporter; the painted area must
// match pdftocairo's (or Ghostscript's) picture of the same file, and the colours at a few points
// inside must agree.

#include "cutjob/export/NuboImageExporter.h"
#include "core/GraphicsContext.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/postscript/NuboObjectImporterPs.h"
#include "geometry/math/Matrix2D.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "tests/formats/FormatsTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace unity_ShadingReferenceTest {

namespace {

struct Rgb {
    int r = 255, g = 255, b = 255;
};

// cairo keeps blue, green, red and alpha bytes.
Rgb PixelAt(cairo_surface_t* surface, int x, int y)
{
    const unsigned char* p =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
    return {p[2], p[1], p[0]};
}

// Anything clearly off the white paper is paint.
bool Painted(const Rgb& c)
{
    return std::max({255 - c.r, 255 - c.g, 255 - c.b}) > 32;
}

struct InkBox {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool Empty() const { return maxX < 0; }
};

InkBox PaintedBox(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    InkBox box;
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
            if (Painted(PixelAt(surface, x, y))) {
                box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
            }
    return box;
}

// Painted pixels shared over painted pixels of either, over the reference's size.
double PaintedIoU(cairo_surface_t* ours, cairo_surface_t* theirs)
{
    cairo_surface_flush(ours);
    cairo_surface_flush(theirs);
    const int width = std::min(cairo_image_surface_get_width(theirs), cairo_image_surface_get_width(ours));
    const int height = std::min(cairo_image_surface_get_height(theirs), cairo_image_surface_get_height(ours));
    long both = 0, either = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool a = Painted(PixelAt(ours, x, y));
            const bool b = Painted(PixelAt(theirs, x, y));
            both += a && b;
            either += a || b;
        }
    return either == 0 ? 0.0 : double(both) / double(either);
}

void InstallRasterImporters()
{
    if (!GetMediaImporterRegistry())
        if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
            RegisterRasterImporters(*registry);
}

// Puts the import on a page with its box's corner at (left, top) (document units, one a pixel at
// 96 dots per inch) and hands the picture exporter's drawing of the page to use.
bool ExportAt(std::unique_ptr<CZR_NuboObject> result, double left, double top,
              const std::function<void(cairo_surface_t*)>& use)
{
    if (!result)
        return false;
    result->UpdateBounds();
    const PathBox box = result->GetCurveBox();
    result->ApplyMatrix(CZR_Matrix2D(1, 0, 0, 1, left - box.minX, top - box.minY), kMatrixCommit);
    result->UpdateBounds();
    CZR_NuboDocument document;
    document.SetOrientation(kMatVertical, false);
    CZR_NuboPage* page = document.AddPage(true);
    if (!page->AddObject(result, 0, nullptr))
        return false;
    InstallRasterImporters();
    CZR_NuboImageRenderOptions options;
    CZR_NuboImageExporter exporter;
    if (!exporter.Setup(&document, page, options) || !exporter.Render())
        return false;
    use(exporter.GetContext().GetSurface());
    return true;
}

struct Probe {
    int x, y; // pixels of the reference picture
};

// Our import against the reference picture: the painted areas overlap at IoU 0.95 and the
// colours at the probes agree within tolerance per channel.
void ExpectDrawnAlike(std::unique_ptr<CZR_NuboObject> result, const std::filesystem::path& reference,
                      const std::vector<Probe>& probes, int tolerance)
{
    ASSERT_TRUE(result);
    cairo_surface_t* theirs = cairo_image_surface_create_from_png(reference.c_str());
    ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);
    const InkBox box = PaintedBox(theirs);
    ASSERT_FALSE(box.Empty()) << "the reference paints nothing";
    // The importer puts its artwork's corner at the origin; the reference's painted box says where
    // the artwork lies on its page.
    ASSERT_TRUE(ExportAt(std::move(result), box.minX, box.minY, [&](cairo_surface_t* ours) {
        const double iou = PaintedIoU(ours, theirs);
        EXPECT_GE(iou, 0.95) << "painted areas overlap at IoU " << iou;
        for (const Probe& probe : probes) {
            const Rgb a = PixelAt(ours, probe.x, probe.y);
            const Rgb b = PixelAt(theirs, probe.x, probe.y);
            EXPECT_NEAR(a.r, b.r, tolerance) << "red at " << probe.x << "," << probe.y;
            EXPECT_NEAR(a.g, b.g, tolerance) << "green at " << probe.x << "," << probe.y;
            EXPECT_NEAR(a.b, b.b, tolerance) << "blue at " << probe.x << "," << probe.y;
        }
    }));
    cairo_surface_destroy(theirs);
}

// pdftocairo's picture of the first page at 96 dots per inch.
std::filesystem::path RenderPdf(const std::filesystem::path& pdf)
{
    const std::filesystem::path stem = pdf.parent_path() / (pdf.stem().string() + "-poppler");
    EXPECT_TRUE(ProgramSucceeds({"pdftocairo", "-png", "-r", "96", "-singlefile", pdf.string(), stem.string()}));
    return stem.string() + ".png";
}

std::unique_ptr<CZR_NuboObject> ImportPdfFile(const std::filesystem::path& pdf)
{
    CZR_NuboObjectImporterPdf importer;
    return importer.ImportPage(PathOf(pdf), 0, 0);
}

// Linear and radial gradients on a rectangle, a circle and a turned path, and one stop list
// stitched from three colours.
const char* const kGradientSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">
<defs>
<linearGradient id="across" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#e00000"/><stop offset="1" stop-color="#0000e0"/></linearGradient>
<linearGradient id="down" gradientUnits="userSpaceOnUse" x1="0" y1="120" x2="0" y2="190" gradientTransform="rotate(10 60 150)">
<stop offset="0" stop-color="#208020"/><stop offset="0.5" stop-color="#e0e000"/><stop offset="1" stop-color="#802080"/></linearGradient>
<radialGradient id="round" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#f0c000"/><stop offset="0.6" stop-color="#00a000"/><stop offset="1" stop-color="#006060"/></radialGradient>
</defs>
<rect x="10" y="10" width="140" height="70" fill="url(#across)"/>
<circle cx="220" cy="70" r="55" fill="url(#round)"/>
<path d="M20 120 L140 130 L120 190 L30 180 Z" fill="url(#down)"/>
</svg>)svg";

// An axial shading clipped to a rectangle, a radial one left unclipped (its circle paints, the
// ends are not extended) and a shading pattern filling a triangle.
const char* const kShfillPostScript = R"(%!PS-Adobe-3.0 EPSF-3.0
%%BoundingBox: 0 0 300 200
gsave
newpath 20 20 moveto 180 20 lineto 180 110 lineto 20 110 lineto closepath clip
<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 180 0] /Extend [true true]
   /Function << /FunctionType 2 /Domain [0 1] /C0 [0.9 0.1 0.1] /C1 [0.1 0.1 0.9] /N 1 >> >> shfill
grestore
<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [240 130 0 240 130 50] /Extend [false false]
   /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0.8 0] /C1 [0 0.5 0] /N 1 >> >> shfill
<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceGray /Coords [200 0 290 0]
   /Extend [true true] /Function << /FunctionType 2 /Domain [0 1] /C0 [0.1] /C1 [0.7] /N 1 >> >> >>
matrix makepattern setpattern
newpath 200 10 moveto 290 10 lineto 245 60 lineto closepath fill
%%EOF
)";

// Gradients as Illustrator's procset writes them: shfill where the interpreter says it is level 3,
// otherwise bands whose colours a procedure reads with get from the ramp's hexadecimal sample
// strings (one byte a sample, scaled by its component's [a b]; a number for a component that
// stays) and sets with setcolor. Each row describes one ramp both ways, so the bands must show
// the shading's colours: CMYK, a spot colour through its tint transform, and the same spot colour
// as an index into a table its procedure computes (the procset's form for level-2 printers).
// 64 bands of about 5 pixels, so a probe in a band's middle sees the band and not its edges.
std::string LevelTwoRampPostScript()
{
    auto samples = [](const std::function<int(int)>& byte) {
        std::string hex = "<";
        for (int i = 0; i < 64; ++i)
            hex += std::string(1, "0123456789abcdef"[byte(i) >> 4]) + "0123456789abcdef"[byte(i) & 15] +
                   (i % 32 == 31 ? "\n" : "");
        return hex + ">";
    };
    const std::string up = samples([](int i) { return i * 255 / 63; });
    const std::string down = samples([](int i) { return 255 - i * 255 / 63; });
    const std::string half = samples([](int i) { return i * 255 / 126; });
    const std::string spot = "/Spot /DeviceCMYK {dup 0.9 mul exch dup 0.1 mul exch 0.6 mul 0}";
    // A shading's space cannot be Indexed: the indexed row's shading is in the spot colour.
    auto row = [&](const std::string& space, const std::string& bands, const std::string& colours, double y0,
                   double y1, const std::string& ramp) {
        const std::string box = std::to_string(y0) + " " + std::to_string(y1);
        return "gsave newpath 20 " + std::to_string(y0) + " moveto 280 " + std::to_string(y0) + " lineto 280 " +
               std::to_string(y1) + " lineto 20 " + std::to_string(y1) + " lineto closepath clip newpath\n" +
               bands + " setcolorspace\nlevel3 {\n<< /ShadingType 2 /ColorSpace " + space +
               " /Coords [20 0 280 0] /Extend [true true]\n   /Function << /FunctionType 2 /Domain [0 1] " + colours +
               " /N 1 >> >> shfill\n} if\nlevel3 not {\n" + ramp + "\n20 280 " + box + " ramp_strips\n} if\ngrestore\n";
    };
    return R"(%!PS-Adobe-3.1 EPSF-3.0
%%Creator: Adobe Illustrator(R) 13.0
%%BoundingBox: 0 0 300 200
%%EndComments
%%BeginProlog
userdict /Adobe_AGM_Core 20 dict dup begin put
/level3 /languagelevel where {pop systemdict /languagelevel get 3 ge} {false} ifelse def
/ramp_color {
  /i exch def
  0 1 NumComp 1 sub {
    dup Samples exch get dup type /stringtype eq {i get} if
    exch Scaling exch get aload pop 3 1 roll mul add
  } for setcolor
} bind def
/ramp_strips {
  /y1 exch def /y0 exch def /x1 exch def /x0 exch def
  begin
  /w x1 x0 sub NumSamples div def
  0 1 NumSamples 1 sub { dup ramp_color w mul x0 add y0 w y1 y0 sub rectfill } for
  end
} bind def
end
%%EndProlog
%%Page: 1 1
Adobe_AGM_Core begin
)" + row("/DeviceCMYK", "/DeviceCMYK", "/C0 [0 1 0 0.1] /C1 [1 0 0.5 0.1]", 20, 70,
               "<< /NumSamples 64 /NumComp 4 /Scaling [[0.00392157 0] [0.00392157 0] [0.00392157 0] [1 0]]\n"
               "   /Samples [\n" + up + "\n" + down + "\n" + half + "\n0.1] >>") +
           row("[/Separation " + spot + "]", "[/Separation " + spot + "]", "/C0 [0] /C1 [1]", 75, 125,
               "<< /NumSamples 64 /NumComp 1 /Scaling [[0.00392157 0]] /Samples [\n" + up + "] >>") +
           row("[/Separation " + spot + "]", "[/Indexed /DeviceCMYK 255 {255 div " + spot.substr(spot.find('{') + 1) + "]",
               "/C0 [0] /C1 [1]", 130, 180,
               "<< /NumSamples 64 /NumComp 1 /Scaling [[1 0]] /Samples [\n" + up + "] >>") +
           "end\nshowpage\n%%EOF\n";
}

// Hexadecimal samples of a picture of cells: columns x rows cells of size pixels each, the
// bytes of cell (column, row) given by cell().
std::string CellSamples(int columns, int rows, int size, int bytesPerPixel,
                        const std::function<std::string(int, int)>& cell)
{
    std::string hex;
    for (int y = 0; y < rows * size; ++y) {
        for (int x = 0; x < columns * size; ++x) {
            const std::string bytes = cell(x / size, y / size);
            for (int i = 0; i < bytesPerPixel; ++i)
                hex += bytes.substr(size_t(2 * i), 2);
        }
        hex += '\n';
    }
    return hex;
}

// Pictures in the forms real files use: RGB samples read from the file through a filter, grey
// samples from a string procedure, a mask, CMYK samples, each under a matrix of its own, with
// about a sample a pixel so that smoothing touches only the pictures' edges.
std::string PicturePostScript()
{
    const char* rgb[2][4] = {{"ff0000", "00ff00", "0000ff", "ffff00"}, {"00ffff", "ff00ff", "808080", "202020"}};
    const char* grey[2][2] = {{"00", "80"}, {"c0", "40"}};
    const char* cmyk[4] = {"ff000000", "00ff0000", "0000ff00", "000000ff"};
    // The mask: its top row of cells paints on the left, the bottom row on the right.
    std::string mask;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 160; x += 8)
            mask += (y < 40) == (x < 80) ? "ff" : "00";
        mask += '\n';
    }
    std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 300 200\n";
    ps += "gsave 20 20 translate 120 80 scale\n"
          "160 80 8 [160 0 0 -80 0 80] currentfile /ASCIIHexDecode filter false 3 colorimage\n" +
          CellSamples(4, 2, 40, 3, [&](int c, int r) { return std::string(rgb[r][c]); }) + ">\ngrestore\n";
    ps += "0.2 0.6 0.2 setrgbcolor 150 20 10 10 rectfill\n";
    ps += "gsave 170 30 translate 100 60 scale\n100 100 8 [100 0 0 100 0 0] {<" +
          CellSamples(2, 2, 50, 1, [&](int c, int r) { return std::string(grey[r][c]); }) + ">} image\ngrestore\n";
    ps += "gsave 0 0 1 setrgbcolor 170 120 translate 100 60 scale\n"
          "160 80 true [160 0 0 -80 0 80] {<" +
          mask + ">} imagemask\ngrestore\n";
    ps += "gsave 20 120 translate 120 60 scale\n160 40 8 [160 0 0 40 0 0] {<" +
          CellSamples(4, 1, 40, 4, [&](int c, int) { return std::string(cmyk[c]); }) +
          ">} false 4 colorimage\ngrestore\n%%EOF\n";
    return ps;
}

// Ghostscript's picture of an EPS file, cropped to its bounding box, at 96 dots per inch. With
// exactFills a fill covers the pixels whose middle it covers, as cairo's do, instead of every
// pixel it touches: artwork of many small shapes then compares by its shapes, not their edges.
std::filesystem::path RenderEps(const std::filesystem::path& eps, bool exactFills = false)
{
    const std::filesystem::path png = eps.parent_path() / (eps.stem().string() + "-gs.png");
    // Device colours as PostScript defines their conversion, without colour management.
    std::vector<std::string> argv = {"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-dEPSCrop", "-dUseFastColor",
                                     "-sDEVICE=png16m", "-r96", "-o", png.string()};
    if (exactFills)
        argv.insert(argv.end(), {"-c", "0 0 .setfilladjust2", "-f"});
    argv.push_back(eps.string());
    EXPECT_TRUE(ProgramSucceeds(argv));
    return png;
}

std::unique_ptr<CZR_NuboObject> ImportPsFile(const std::filesystem::path& file)
{
    CZR_NuboObjectImporterPs importer;
    return importer.Import(PathOf(file), 0);
}

// Points of the 300 x 200 point page, y up, as pixels of a picture at 96 dots per inch.
Probe At(double x, double y)
{
    return Probe{int(x * 96.0 / 72.0), int((200.0 - y) * 96.0 / 72.0)};
}

// Small pictures, which Ghostscript's PDF writer keeps inline in the page: RGB samples (written
// with a PNG predictor under Flate), 4-bit grey samples and a mask, each under a matrix of its
// own, in cells of several samples so that smoothing touches only the cells' edges.
std::string InlinePicturesPostScript()
{
    const char* rgb[4][4] = {{"ff0000", "00ff00", "0000ff", "ffff00"},
                             {"00ffff", "ff00ff", "808080", "202020"},
                             {"0000ff", "ffff00", "ff0000", "00ff00"},
                             {"202020", "808080", "00ffff", "ff00ff"}};
    const char grey[4][5] = {"0f3c", "a596", "3c0f", "96a5"};
    const int mask[8] = {0xff, 0x81, 0xbd, 0xa5, 0xa5, 0xbd, 0x81, 0xff};
    std::string nibbles, bits;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            nibbles += grey[y / 8][x / 8];
        nibbles += '\n';
    }
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 8; ++x)
            bits += (mask[y / 8] >> (7 - x)) & 1 ? "ff" : "00";
        bits += '\n';
    }
    std::string ps = "%!PS\n<< /PageSize [300 200] >> setpagedevice\n";
    ps += "gsave 10 10 translate 80 80 scale 32 32 8 [32 0 0 -32 0 32] {<" +
          CellSamples(4, 4, 8, 3, [&](int c, int r) { return std::string(rgb[r][c]); }) +
          ">} false 3 colorimage grestore\n";
    ps += "gsave 100 10 translate 80 80 scale 32 32 4 [32 0 0 -32 0 32] {<" + nibbles + ">} image grestore\n";
    ps += "gsave 0 0.5 0 setrgbcolor 190 10 translate 80 80 scale 64 64 true [64 0 0 -64 0 64] {<" + bits +
          ">} imagemask grestore\nshowpage\n";
    return ps;
}

// Tiling patterns: a coloured cell on the grid of the default space, an uncoloured one in blue
// under a scaling matrix (its cell's own red is not used), and one made under a translation that
// is undone before the fill: the cells stay where makepattern's CTM put them. Cells are whole
// pixels at 96 dots per inch, so that Ghostscript's tiles repeat without drifting.
const char* const kTilingPostScript = R"(%!PS-Adobe-3.0 EPSF-3.0
%%BoundingBox: 0 0 300 200
%%EndComments
<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 15 15] /XStep 15 /YStep 15
   /PaintProc { pop 1 0 0 setrgbcolor 0 0 7.5 7.5 rectfill 0 0.6 0 setrgbcolor 7.5 7.5 7.5 7.5 rectfill } >>
matrix makepattern setpattern
15 15 105 60 rectfill
[/Pattern /DeviceRGB] setcolorspace
<< /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 7.5 7.5] /XStep 7.5 /YStep 7.5
   /PaintProc { pop 1 0 0 setrgbcolor newpath 0 0 moveto 7.5 0 lineto 0 7.5 lineto closepath fill } >>
[2 0 0 2 150 15] makepattern 0 0 1 4 -1 roll setcolor
150 15 90 60 rectfill
gsave 15 120 translate
<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 30 30] /XStep 30 /YStep 30
   /PaintProc { pop 0.5 0 0.5 setrgbcolor 0 0 15 30 rectfill } >> matrix makepattern
grestore setpattern
newpath 15 120 moveto 105 120 lineto 105 180 lineto 15 180 lineto closepath fill
%%EOF
)";

// A device CMYK colour without black, and an axial shading in a spot colour, which shows through its
// tint transform.
const char* const kDeviceColourPostScript = R"(%!PS-Adobe-3.0 EPSF-3.0
%%BoundingBox: 0 0 300 200
0.1 0.2 0.9 0 setcmykcolor 180 20 60 60 rectfill
gsave newpath 20 110 moveto 280 110 lineto 280 180 lineto 20 180 lineto closepath clip newpath
<< /ShadingType 2 /ColorSpace [/Separation /Spot /DeviceCMYK {dup 0.9 mul exch dup 0.1 mul exch 0.6 mul 0}]
   /Coords [20 0 280 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0.2] /C1 [1] /N 1 >> >> shfill
grestore
%%EOF
)";

} // namespace

TEST(ShadingReference, GhostscriptInlinePicturesImportAsPdftocairoDrawsThem)
{
    if (!ProgramAvailable("ps2pdf") || !ProgramAvailable("pdftocairo"))
        GTEST_SKIP() << "ps2pdf (ghostscript) or pdftocairo (poppler-utils) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path ps = folder / "inline.ps";
    const std::filesystem::path pdf = folder / "inline.pdf";
    WriteFileText(ps, InlinePicturesPostScript());
    ASSERT_TRUE(ProgramSucceeds({"ps2pdf", ps.string(), pdf.string()}));
    // The pictures must be the page's own inline images, or this test shows nothing.
    std::string bytes;
    {
        std::ifstream in(pdf, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_EQ(bytes.find("/Subtype/Image"), std::string::npos) << "Ghostscript wrote the pictures as XObjects";
    std::unique_ptr<CZR_NuboObject> result = ImportPdfFile(pdf);
    ASSERT_TRUE(result);
    size_t images = 0;
    for (CZR_NuboObject* leaf : Leaves(result.get()))
        images += leaf->GetKind() == kObjectKindImage;
    EXPECT_EQ(images, 3u);
    // A cell's middle of each colour picture, grey levels, and the mask's painted and open parts.
    const std::vector<Probe> probes = {At(20, 80),  At(80, 80),  At(40, 60),  At(60, 20),  At(110, 80),
                                       At(170, 80), At(130, 40), At(160, 20), At(195, 85), At(235, 55),
                                       At(215, 65), At(265, 15)};
    ExpectDrawnAlike(std::move(result), RenderPdf(pdf), probes, 24);
}

TEST(ShadingReference, PostScriptTilingPatternsImportAsGhostscriptDrawsThem)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "gs (ghostscript) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path eps = folder / "tiling.eps";
    WriteFileText(eps, kTilingPostScript);
    // Both squares of a coloured cell, the blue triangles and their gaps, the translated cells.
    const std::vector<Probe> probes = {At(18.75, 18.75),  At(26.25, 26.25), At(26.25, 18.75), At(108.75, 63.75),
                                       At(153.75, 18.75), At(161.25, 26.25), At(228.75, 63.75), At(22.5, 150),
                                       At(37.5, 150),     At(82.5, 170)};
    ExpectDrawnAlike(ImportPsFile(eps), RenderEps(eps, true), probes, 24);
}

TEST(ShadingReference, CairoGradientsImportAsPdftocairoDrawsThem)
{
    if (!ProgramAvailable("rsvg-convert") || !ProgramAvailable("pdftocairo"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) or pdftocairo (poppler-utils) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path svg = folder / "gradients.svg";
    const std::filesystem::path pdf = folder / "gradients.pdf";
    WriteFileText(svg, kGradientSvg);
    ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "-f", "pdf", "-o", pdf.string(), svg.string()}));
    const std::filesystem::path reference = RenderPdf(pdf);
    // rsvg-convert writes an SVG pixel as 3/4 of a point, which is one pixel again at 96 dots per
    // inch: the probes are the SVG's own coordinates.
    const std::vector<Probe> probes = {{20, 45}, {140, 45}, {80, 30}, {220, 70}, {250, 70}, {80, 155}};
    ExpectDrawnAlike(ImportPdfFile(pdf), reference, probes, 24);
}

TEST(ShadingReference, GhostscriptShadingsImportAsPdftocairoDrawsThem)
{
    if (!ProgramAvailable("ps2pdf") || !ProgramAvailable("pdftocairo"))
        GTEST_SKIP() << "ps2pdf (ghostscript) or pdftocairo (poppler-utils) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path ps = folder / "shfill.eps";
    const std::filesystem::path pdf = folder / "shfill.pdf";
    WriteFileText(ps, kShfillPostScript);
    ASSERT_TRUE(ProgramSucceeds({"ps2pdf", "-dEPSCrop", ps.string(), pdf.string()}));
    const std::filesystem::path reference = RenderPdf(pdf);
    const std::vector<Probe> probes = {At(30, 60), At(100, 60), At(170, 60), At(240, 130), At(270, 130), At(245, 25)};
    ExpectDrawnAlike(ImportPdfFile(pdf), reference, probes, 24);
}

TEST(ShadingReference, PostScriptShadingsImportAsGhostscriptDrawsThem)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "gs (ghostscript) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path eps = folder / "shfill.eps";
    WriteFileText(eps, kShfillPostScript);
    const std::vector<Probe> probes = {At(30, 60), At(100, 60), At(170, 60), At(240, 130), At(270, 130), At(245, 25)};
    ExpectDrawnAlike(ImportPsFile(eps), RenderEps(eps), probes, 24);
}

TEST(ShadingReference, CairoEpsGradientsImportAsGhostscriptDrawsThem)
{
    if (!ProgramAvailable("rsvg-convert") || !ProgramAvailable("gs"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) or gs (ghostscript) is not installed";
    // cairo's EPS clips with rectclip and its own path procedures, and paints gradients with shfill
    // over stitched functions.
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path svg = folder / "gradients.svg";
    const std::filesystem::path eps = folder / "gradients.eps";
    WriteFileText(svg, kGradientSvg);
    ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "-f", "eps", "-o", eps.string(), svg.string()}));
    const std::filesystem::path reference = RenderEps(eps);
    cairo_surface_t* theirs = cairo_image_surface_create_from_png(reference.c_str());
    ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);
    const InkBox box = PaintedBox(theirs);
    cairo_surface_destroy(theirs);
    ASSERT_FALSE(box.Empty());
    // The picture is cropped to the file's box: the SVG's points lie at its painted box's offset.
    auto probe = [&](int x, int y) { return Probe{box.minX + x - 10, box.minY + y - 10}; };
    const std::vector<Probe> probes = {probe(20, 45),  probe(140, 45), probe(80, 30),
                                       probe(220, 70), probe(250, 70), probe(80, 155)};
    ExpectDrawnAlike(ImportPsFile(eps), reference, probes, 24);
}

TEST(ShadingReference, PostScriptPicturesLandWhereGhostscriptDrawsThem)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "gs (ghostscript) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path eps = folder / "pictures.eps";
    WriteFileText(eps, PicturePostScript());
    // A pixel's middle of each kind of picture, and one left unpainted by the mask.
    const std::vector<Probe> probes = {At(35, 80),  At(65, 40),   At(125, 40),  At(155, 25),  At(195, 45),
                                       At(245, 75), At(195, 172), At(245, 157), At(245, 172), At(35, 150),
                                       At(65, 150), At(95, 150),  At(125, 150)};
    ExpectDrawnAlike(ImportPsFile(eps), RenderEps(eps), probes, 24);
}

TEST(ShadingReference, IllustratorsLevelTwoGradientBandsImportAsGhostscriptDrawsTheShadings)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "gs (ghostscript) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path eps = folder / "level-two-ramp.eps";
    WriteFileText(eps, LevelTwoRampPostScript());
    // The middles of bands 0, 16, 32, 48 and 63 of each row: both ends, the quarters and the
    // middle, where the samples pass 127.
    std::vector<Probe> probes;
    for (double y : {45.0, 100.0, 155.0})
        for (double x : {22.0, 87.0, 152.0, 217.0, 278.0})
            probes.push_back(At(x, y));
    ExpectDrawnAlike(ImportPsFile(eps), RenderEps(eps), probes, 24);
}

TEST(ShadingReference, PostScriptDeviceAndSpotColoursImportAsGhostscriptDrawsThem)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "gs (ghostscript) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path eps = folder / "device-colours.eps";
    WriteFileText(eps, kDeviceColourPostScript);
    const std::vector<Probe> probes = {At(210, 50), At(30, 145), At(150, 145), At(270, 145)};
    ExpectDrawnAlike(ImportPsFile(eps), RenderEps(eps), probes, 24);
}

} // namespace unity_ShadingReferenceTest
