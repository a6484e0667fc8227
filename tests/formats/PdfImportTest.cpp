// The PDF page import: the content-stream interpreter's operators, colour spaces, shadings,
// patterns and images, the importer's objects, and damaged or hostile files. Documents are made
// here, byte by byte, with a correct cross-reference table.

#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/PdfTestDocuments.h"

#include "core/ColorValue.h"
#include "core/FilePath.h"
#include "core/Gradient.h"
#include "document/NuboClipGroup.h"
#include "document/NuboObject.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/pdf/PdfPaint.h"
#include "formats/pdf/PdfParser.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace unity_PdfImportTest {

namespace {

using pdftest::MakePdf;
using pdftest::PagePdf;
using pdftest::Stream;

std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", std::fabs(v) < 5e-5 ? 0.0 : v);
    return text;
}

constexpr uint32_t kUnpainted = 0xFF000000u;

// Records the interpreter's callbacks as lines such as "fill 1 0 0".
struct Recorder {
    std::vector<std::string> calls;
    std::vector<std::vector<CZR_PDFParser_GradientStop>> shadings;
    std::vector<std::vector<uint32_t>> images; // pixels as 0x00BBGGRR
    std::vector<std::unique_ptr<CZR_PDFParser_Pattern>> patterns;

    void Add(const std::string& name, std::initializer_list<double> values)
    {
        std::string line = name;
        for (double v : values)
            line += " " + Number(v);
        calls.push_back(line);
    }

    void Attach(CZR_PDFParser& parser)
    {
        auto& cb = parser.callbacks;
        cb.userData = this;
        cb.MoveTo = [](double x, double y, void* u) { static_cast<Recorder*>(u)->Add("move", {x, y}); };
        cb.LineTo = [](double x, double y, void* u) { static_cast<Recorder*>(u)->Add("line", {x, y}); };
        cb.CurveTo = [](double a, double b, double c, double d, double e, double f, void* u) {
            static_cast<Recorder*>(u)->Add("curve", {a, b, c, d, e, f});
        };
        cb.Rectangle = [](double x, double y, double w, double h, void* u) {
            static_cast<Recorder*>(u)->Add("rect", {x, y, w, h});
        };
        cb.Fill = [](int32_t evenOdd, void* u) { static_cast<Recorder*>(u)->Add("paint", {double(evenOdd)}); };
        cb.StrokeColor = [](double r, double g, double b, void* u) {
            static_cast<Recorder*>(u)->Add("stroke", {r, g, b});
        };
        cb.FillColor = [](double r, double g, double b, void* u) { static_cast<Recorder*>(u)->Add("fill", {r, g, b}); };
        cb.ConcatMatrix = [](double a, double b, double c, double d, double e, double f, void* u) {
            static_cast<Recorder*>(u)->Add("cm", {a, b, c, d, e, f});
        };
        cb.SaveState = [](void* u) { static_cast<Recorder*>(u)->Add("q", {}); };
        cb.RestoreState = [](void* u) { static_cast<Recorder*>(u)->Add("Q", {}); };
        cb.Shading = [](const CZR_PDFParser_Gradient* g, void* u) {
            static_cast<Recorder*>(u)->shadings.push_back(g->stops);
        };
        cb.Pattern = [](CZR_PDFParser_Pattern* p, void* u) {
            static_cast<Recorder*>(u)->patterns.emplace_back(p);
            static_cast<Recorder*>(u)->Add("pattern", {p->xStep, p->yStep});
        };
        cb.Image = [](const CZR_PDFParser_Image* image, void* u) {
            std::vector<uint32_t> pixels;
            const CZR_Image& raster = *image->raster;
            const int bytes = raster.GetBytesPerPixel();
            for (int i = 0; i < raster.GetWidth() * raster.GetHeight(); ++i) {
                const uint8_t* p = raster.GetPixels() + bytes * i;
                // A pixel a mask leaves unpainted reads as kUnpainted.
                pixels.push_back(bytes == 4 && p[3] == 0 ? kUnpainted
                                                         : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
            }
            static_cast<Recorder*>(u)->images.push_back(pixels);
        };
    }
};

std::vector<std::string> RecordStream(const std::string& content, double dx = 0, double dy = 0)
{
    Recorder recorder;
    CZR_PDFParser parser;
    recorder.Attach(parser);
    (void)parser.Interpret(content.data(), content.size(), dx, dy);
    return recorder.calls;
}

bool RecordPage(Recorder& recorder, const std::string& pdf)
{
    CZR_PDFParser parser;
    recorder.Attach(parser);
    return parser.ParsePageOfMemory(pdf.data(), pdf.size(), 0);
}

std::unique_ptr<CZR_NuboObject> ImportPdf(const std::string& pdf, int32_t page = 0)
{
    CZR_NuboObjectImporterPdf importer;
    return importer.ImportPageOfMemory(pdf.data(), pdf.size(), page);
}

std::string Hex(uint32_t rgb)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06x", rgb);
    return text;
}

uint32_t CmykPacked(double c, double m, double y, double k)
{
    double r, g, b;
    CmykToRgb(c, m, y, k, r, g, b);
    return PackPdfRgb(r, g, b);
}

struct Paint {
    int32_t fillType = -1;
    COLORREF fill = 0;
    int32_t strokeType = -1;
    COLORREF stroke = 0;
    double width = 0;
};

Paint PaintOf(const CZR_NuboObject& object)
{
    Paint paint;
    (void)object.GetFillType(paint.fillType);
    (void)object.GetFillColor(paint.fill);
    (void)object.GetStrokeType(paint.strokeType);
    (void)object.GetStrokeColor(paint.stroke);
    (void)object.GetStrokeWidth(paint.width);
    return paint;
}

} // namespace

TEST(PdfInterpreterTest, OperatorsBecomeCallbacks)
{
    struct Case {
        const char* content;
        double dx, dy;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"1 2 3 4 5 6 c", 10, 20, {"curve 11 22 13 24 15 26"}},
        {"10 10 m 20 20 30 30 v", 0, 0, {"move 10 10", "curve 10 10 20 20 30 30"}},
        {"1 1 m 5 6 7 8 y", 0, 0, {"move 1 1", "curve 5 6 7 8 7 8"}},
        {"0 0 0 1 K 0 0 0 0 K", 0, 0, {"stroke 0 0 0", "stroke 1 1 1"}},
        {"0.5 0 0 0.5 k", 0, 0, {"fill 0.25 0.5 0.5"}},
        {"0.5 g 0.25 G", 0, 0, {"fill 0.5 0.5 0.5", "stroke 0.25 0.25 0.25"}},
        // An unknown operator with operands of its own between two colours.
        {"0 0 1 rg 7 /X (s) foo 1 0 0 rg", 0, 0, {"fill 0 0 1", "fill 1 0 0"}},
        // gs and d change nothing.
        {"/GS0 gs [3 2] 0 d 1 0 0 rg", 0, 0, {"fill 1 0 0"}},
        {"2 0 0 2 5 6 cm q Q", 0, 0, {"cm 2 0 0 2 5 6", "q", "Q"}},
        {"5 5 10 20 re f* f", 1, 1, {"rect 6 6 10 20", "paint 1", "paint 0"}},
        // Operators missing operands, or with operands of another kind, are skipped.
        {"m 1 l /A /B /C rg (x) 2 3 re /N 1 2 3 4 5 cm", 0, 0, {}},
        {"/DeviceRGB cs 0.2 0.4 0.6 sc", 0, 0, {"fill 0.2 0.4 0.6"}},
        {"/DeviceGray CS 0.5 SCN", 0, 0, {"stroke 0.5 0.5 0.5"}},
        // CMYK through a colour space converts as print colours do; k converts plainly.
        {"/DeviceCMYK cs 0 0 0 0 sc", 0, 0, {"fill 1 1 1"}},
        // The plain name Pattern is the Pattern space, as [/Pattern /DeviceRGB] is: a pattern not
        // among the resources sets nothing, numbers are taken as RGB.
        {"/Pattern cs /P0 scn 1 0 0 scn", 0, 0, {"fill 1 0 0"}},
        // Text is not imported.
        {"BT /F1 12 Tf 10 10 Td (Hello) Tj ET", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(RecordStream(c.content, c.dx, c.dy), c.calls);
    }
    const std::vector<std::string> black = RecordStream("/DeviceCMYK cs 0 0 0 1 sc");
    double r, g, b;
    CmykToRgb(0, 0, 0, 1, r, g, b);
    EXPECT_EQ(black, std::vector<std::string>{"fill " + Number(r) + " " + Number(g) + " " + Number(b)});
    EXPECT_NEAR(r, 0.1373, 0.001);
}

TEST(PdfInterpreterTest, ColourSpacesFromResources)
{
    const std::string icc = Stream("/N 3 /Alternate /DeviceRGB", "profile");
    const std::string iccBare = Stream("/N 3", "profile");
    const std::string resources = "<< /ColorSpace << /CS0 [/ICCBased 5 0 R] /CS1 [/ICCBased 6 0 R] >> >>";
    struct Case {
        const char* content;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"/CS0 cs 1 0 0 scn", {"fill 1 0 0"}},
        {"/CS0 cs 0 1 0 sc", {"fill 0 1 0"}}, // through the Alternate
        {"/CS1 cs 0 1 0 sc", {}}, // no Alternate: sc sets nothing
        {"/CS1 CS 0 0 1 SCN", {"stroke 0 0 1"}},
        {"/Missing cs 1 0 0 sc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Recorder recorder;
        EXPECT_TRUE(RecordPage(recorder, PagePdf(c.content, resources, {icc, iccBare})));
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

TEST(PdfInterpreterTest, FormsResolveTheirOwnResourcesInsideASavedState)
{
    // The form's resources name /C differently from the page's; the page's names hold again after.
    const std::string form = Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 0 0] "
                                    "/Resources << /ColorSpace << /C /DeviceGray >> >>",
                                    "/C cs 0.5 sc 1 1 m");
    const std::string resources = "<< /XObject << /F 5 0 R >> /ColorSpace << /C [/DeviceRGB] >> >>";
    Recorder recorder;
    EXPECT_TRUE(RecordPage(recorder, PagePdf("/F Do /C cs 1 0 0 sc", resources, {form})));
    const std::vector<std::string> expected = {"q", "cm 2 0 0 2 0 0", "fill 0.5 0.5 0.5", "move 1 1", "Q",
                                               "fill 1 0 0"};
    EXPECT_EQ(recorder.calls, expected);

    // A form that invokes itself, and one given its resources directly, end.
    const std::string self = Stream("/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /F 5 0 R >> >>",
                                    "0 0 m /F Do");
    Recorder loop;
    EXPECT_TRUE(RecordPage(loop, PagePdf("/F Do", "<< /XObject << /F 5 0 R >> >>", {self})));
    EXPECT_EQ(std::count(loop.calls.begin(), loop.calls.end(), "move 0 0"), 1);
}

TEST(PdfShadingTest, StitchedAxialShadingGivesThreeStops)
{
    const std::string shading = "<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 100 0] /Function 6 0 R >>";
    const std::string stitching =
        "<< /FunctionType 3 /Domain [0 1] /Functions [7 0 R 8 0 R] /Bounds [0.5] /Encode [0 1 0 1] >>";
    const std::string first = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>";
    const std::string second = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0 0] /C1 [1 1 0 0] /N 1 >>";
    const std::string clamped =
        "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0 0] /C1 [1 1 0 0] /N 1 /Range [0 1 0 0.2 0 1 0 1] >>";
    const std::string single = "<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 1 0] /Function 7 0 R >>";
    const std::string direct = "<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 1 0] /Function 6 0 R >>";
    const std::string resources = "<< /Shading << /Sh 5 0 R /One 9 0 R /Direct " + direct + " >> >>";
    {
        Recorder recorder;
        EXPECT_TRUE(RecordPage(recorder, PagePdf("/Sh sh /One sh /Direct sh", resources,
                                                 {shading, stitching, first, second, single})));
        // A single exponential function gives its two ends; a shading given directly is not read.
        ASSERT_EQ(recorder.shadings.size(), 2u);
        const auto& stops = recorder.shadings[0];
        ASSERT_EQ(stops.size(), 3u);
        EXPECT_EQ(stops[0].offset, 0.0);
        EXPECT_EQ(stops[1].offset, 0.5);
        EXPECT_EQ(stops[2].offset, 1.0);
        EXPECT_EQ(Hex(stops[0].color), Hex(CmykPacked(0, 0, 0, 0)));
        EXPECT_EQ(Hex(stops[1].color), Hex(CmykPacked(1, 0, 0, 0)));
        EXPECT_EQ(Hex(stops[2].color), Hex(CmykPacked(1, 1, 0, 0)));
        ASSERT_EQ(recorder.shadings[1].size(), 2u);
        EXPECT_EQ(recorder.shadings[1][0].offset, 0.0);
        EXPECT_EQ(recorder.shadings[1][1].offset, 1.0);
        EXPECT_EQ(Hex(recorder.shadings[1][0].color), Hex(CmykPacked(0, 0, 0, 0)));
        EXPECT_EQ(Hex(recorder.shadings[1][1].color), Hex(CmykPacked(1, 0, 0, 0)));
    }
    {
        // The second piece's Range holds magenta at 0.2.
        Recorder recorder;
        EXPECT_TRUE(RecordPage(recorder, PagePdf("/Sh sh", resources, {shading, stitching, first, clamped, single})));
        ASSERT_EQ(recorder.shadings.size(), 1u);
        ASSERT_EQ(recorder.shadings[0].size(), 3u);
        EXPECT_EQ(Hex(recorder.shadings[0][2].color), Hex(CmykPacked(1, 0.2, 0, 0)));
    }
}

TEST(PdfShadingTest, ShadingsBecomeShapesOverTheAreaTheyPaint)
{
    const std::string red2blue = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
    const std::vector<std::string> objects = {
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Extend [true true] /Function 6 0 R >>",
        red2blue,
        "<< /ShadingType 4 /ColorSpace /DeviceRGB /Background [0 1 0] /BitsPerCoordinate 8 >>",
        "<< /PatternType 2 /Shading 5 0 R /Matrix [1 0 0 1 0 0] >>",
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /BBox [10 10 50 50] /Function 6 0 R >>",
        "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [100 50 0 100 50 20] /Function 6 0 R >>",
    };
    const std::string resources = "<< /Shading << /A 5 0 R /M 7 0 R /B 9 0 R /R 10 0 R >> /Pattern << /P 8 0 R >> >>";
    struct Case {
        const char* content;
        double width, height; // points, of the shaded shape
        int32_t fillType;
        size_t children; // of the page's group
    };
    const Case cases[] = {
        // Unclipped: the page; clipped: the clip's outline, whatever the space the shading is in.
        {"/A sh", 200, 100, kFillGradient, 1},
        {"q 10 10 50 30 re W n /A sh Q", 50, 30, kFillGradient, 1},
        {"q 10 10 50 30 re W n 20 0 0 20 0 0 cm /A sh Q", 50, 30, kFillGradient, 1},
        {"q 0 0 100 100 re W n q 50 0 100 100 re W n /A sh Q Q", 50, 100, kFillGradient, 1},
        {"/B sh", 40, 40, kFillGradient, 1},
        // A mesh fills its area with the colour that stands for it.
        {"/M sh", 200, 100, kFillColor, 1},
        {"/Pattern cs /P scn 0 0 40 20 re f", 40, 20, kFillGradient, 1},
        // A radial shading whose ends are not extended paints its largest circle only.
        {"/R sh", 40, 40, kFillGradient, 1},
    };
    const double unit = 96.0 / 72.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::unique_ptr<CZR_NuboObject> group = ImportPdf(PagePdf(c.content, resources, objects));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->GetChildCount(), c.children);
        const std::vector<CZR_NuboObject*> leaves = Leaves(group.get());
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_EQ(leaves[0]->GetKind(), kObjectKindShape);
        EXPECT_NEAR(BoxWidth(*leaves[0]), c.width * unit, 0.6);
        EXPECT_NEAR(BoxHeight(*leaves[0]), c.height * unit, 0.6);
        const Paint paint = PaintOf(*leaves[0]);
        EXPECT_EQ(paint.fillType, c.fillType);
        EXPECT_EQ(paint.strokeType, kStrokeNone);
        if (c.fillType == kFillColor) {
            EXPECT_EQ(Hex(paint.fill), "00ff00");
        }
    }
    {
        // The gradient lies where the shading does, from red at x 0 to blue at x 100 points.
        std::unique_ptr<CZR_NuboObject> group = ImportPdf(PagePdf("/A sh", resources, objects));
        ASSERT_TRUE(group);
        CZR_NuboGradient* gradient = nullptr;
        (void)group->GetChild(0)->GetGradient(gradient);
        ASSERT_TRUE(gradient);
        EXPECT_EQ(gradient->type, kGradientLinear);
        EXPECT_NEAR(gradient->display.start.x, 0.0, 0.01);
        EXPECT_NEAR(gradient->display.end.x, 100 * unit, 0.01);
        ASSERT_EQ(gradient->GetStopCount(), 2u);
        EXPECT_EQ(Hex(gradient->GetStop(0)->color), "0000ff");
        EXPECT_EQ(Hex(gradient->GetStop(1)->color), "ff0000");
    }
    {
        // Within a clip that holds other content the shading keeps its place after it.
        std::unique_ptr<CZR_NuboObject> group =
            ImportPdf(PagePdf("q 10 10 50 30 re W n 1 0 0 rg 0 0 5 5 re f /A sh Q", resources, objects));
        ASSERT_TRUE(group);
        std::vector<std::string> painted; // the clip's mask left out
        for (CZR_NuboObject* leaf : Leaves(group.get())) {
            const Paint paint = PaintOf(*leaf);
            if (paint.fillType == kFillGradient)
                painted.push_back("gradient");
            else if (paint.fillType == kFillColor && Hex(paint.fill) == "0000ff")
                painted.push_back("red");
        }
        EXPECT_EQ(painted, (std::vector<std::string>{"red", "gradient"}));
    }
}

TEST(PdfImageTest, RastersFromSamples)
{
    struct Case {
        const char* name;
        std::string dictionary;
        std::string data;
        std::vector<uint32_t> pixels; // empty: not placed
    };
    const std::string paletteRgb = "[/Indexed /DeviceRGB 1 <FF00000000FF>]";
    const Case cases[] = {
        {"rgb", "/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
         std::string("\xFF\x00\x00\x00\xFF\x00", 6),
         {0x0000FF, 0x00FF00}},
        {"gray", "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", std::string("\x00\xFF", 2),
         {0x000000, 0xFFFFFF}},
        {"gray 1 bit, rows on bytes", "/Width 3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1",
         std::string("\xA0\x40", 2),
         {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000}},
        {"gray 16 bit", "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16", "\xFF\xFF", {0xFFFFFF}},
        // Indexed red and blue; a sample above hival takes the last entry.
        {"indexed", "/Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace " + paletteRgb,
         std::string("\x00\x01\x05", 3),
         {0x0000FF, 0xFF0000, 0xFF0000}},
        {"short data", "/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8", std::string("\xFF\x00\x00", 3), {}},
        {"huge", "/Width 100000 /Height 100000 /ColorSpace /DeviceRGB /BitsPerComponent 8", "\xFF\x00\x00", {}},
        {"separation", "/Width 1 /Height 1 /ColorSpace [/Separation /Spot /DeviceCMYK << >>] /BitsPerComponent 8",
         "\xFF", {}},
        {"odd bits", "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 3", "\xFF", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = Stream("/Type /XObject /Subtype /Image " + c.dictionary, c.data);
        Recorder recorder;
        EXPECT_TRUE(RecordPage(recorder, PagePdf("/Im Do", "<< /XObject << /Im 5 0 R >> >>", {image})));
        if (c.pixels.empty()) {
            EXPECT_TRUE(recorder.images.empty());
        } else {
            ASSERT_EQ(recorder.images.size(), 1u);
            EXPECT_EQ(recorder.images[0], c.pixels);
        }
    }
    // The lookup table as a stream.
    const std::string image = Stream("/Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 "
                                     "/ColorSpace [/Indexed /DeviceRGB 1 6 0 R]",
                                     std::string("\x01\x00", 2));
    const std::string lookup = Stream("", std::string("\xFF\x00\x00\x00\x00\xFF\x12\x34\x56", 9));
    Recorder recorder;
    EXPECT_TRUE(RecordPage(recorder, PagePdf("/Im Do", "<< /XObject << /Im 5 0 R >> >>", {image, lookup})));
    ASSERT_EQ(recorder.images.size(), 1u);
    EXPECT_EQ(recorder.images[0], (std::vector<uint32_t>{0xFF0000, 0x0000FF}));
}

namespace {

std::string Deflated(const std::string& bytes, int level = 9)
{
    uLongf size = compressBound(uLong(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  uLong(bytes.size()), level) != Z_OK)
        return std::string();
    out.resize(size);
    return out;
}

} // namespace

TEST(PdfInterpreterTest, InlineImagesDecodeAsImageObjectsDo)
{
    using Bytes = std::string;
    struct Case {
        const char* name;
        std::string image; // BI ... EI
        std::vector<uint32_t> pixels; // none when the picture is left out
    };
    const Case cases[] = {
        {"RGB samples", "BI /W 2 /H 1 /CS /RGB /BPC 8 ID " + Bytes("\xFF\x00\x00\x00\xFF\x00", 6) + " EI",
         {0x0000FF, 0x00FF00}},
        // Unfiltered samples are as long as the size declares, whatever bytes they hold.
        {"samples holding EI", "BI /W 3 /H 1 /CS /G /BPC 8 ID EI  EI", {0x454545, 0x494949, 0x202020}},
        {"hexadecimal", "BI /W 2 /H 1 /CS /DeviceRGB /F /AHx ID FF0000 0000FF> EI", {0x0000FF, 0xFF0000}},
        {"ASCII85 in a list", "BI /W 2 /H 1 /CS /RGB /F [/A85] ID !<3$!!<3~> EI", {0x00FF00, 0xFF0000}},
        {"run length", "BI /W 2 /H 1 /CS /G /F /RL ID " + Bytes("\x01\x00\xFF\x80", 4) + " EI", {0x000000, 0xFFFFFF}},
        {"flate", "BI /W 2 /H 1 /CS /G /F /Fl ID " + Deflated(Bytes("\x80\x40", 2)) + "\nEI", {0x808080, 0x404040}},
        // A clear code, the two samples and the end code, nine bits each.
        {"LZW", "BI /W 2 /H 1 /CS /G /F /LZW ID " + Bytes("\x80\x20\x08\x10\x10", 5) + " EI", {0x808080, 0x404040}},
        {"CMYK", "BI /W 1 /H 1 /CS /CMYK /BPC 8 ID " + Bytes("\x00\xFF\x00\x00", 4) + " EI", {CmykPacked(0, 1, 0, 0)}},
        {"indexed, 1 bit", "BI /W 2 /H 1 /CS [/I /RGB 1 <FF000000FF00>] /BPC 1 ID @ EI", {0x0000FF, 0x00FF00}},
        {"4 bits, decoded the other way", "BI /W 2 /H 1 /CS /G /BPC 4 /D [1 0] ID " + Bytes("\x0F", 1) + " EI",
         {0xFFFFFF, 0x000000}},
        {"16 bits", "BI /W 2 /H 1 /CS /G /BPC 16 ID " + Bytes("\x00\x00\xFF\xFF", 4) + " EI", {0x000000, 0xFFFFFF}},
        {"mask", "BI /IM true /W 2 /H 1 ID @ EI", {0x000000, kUnpainted}},
        // One group 3 row: an end-of-line code, a white run of 2 and a black run of 2 (0111 11),
        // black painting.
        {"fax", "BI /IM true /W 4 /H 1 /F /CCF /DP << /K 0 /Columns 4 /EndOfLine true >> ID " +
                    Bytes("\x00\x17\xC0", 3) + " EI",
         {kUnpainted, kUnpainted, 0x000000, 0x000000}},
        {"mask, painting ones", "BI /IM true /W 2 /H 1 /D [1 0] ID @ EI", {kUnpainted, 0x000000}},
        // Hostile pictures are left out and the page goes on after them.
        {"data shorter than its size", "BI /W 4 /H 4 /CS /RGB /BPC 8 ID abc EI", {}},
        {"huge", "BI /W 100000 /H 100000 /CS /G /BPC 8 ID abc EI", {}},
        {"expanding past its size", "BI /W 4 /H 4 /CS /G /F /Fl ID " + Deflated(Bytes(1 << 20, '\0')) + "\nEI", {}},
        {"unknown filter", "BI /W 1 /H 1 /CS /G /F /Nothing ID x EI", {}},
        {"no colour space", "BI /W 1 /H 1 /BPC 8 ID x EI", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        EXPECT_TRUE(RecordPage(recorder, PagePdf("q " + c.image + " Q 1 0 0 rg")));
        if (c.pixels.empty()) {
            EXPECT_TRUE(recorder.images.empty());
        } else {
            ASSERT_EQ(recorder.images.size(), 1u);
            EXPECT_EQ(recorder.images[0], c.pixels);
        }
        // What follows the picture is read as content again.
        ASSERT_FALSE(recorder.calls.empty());
        EXPECT_EQ(recorder.calls.back(), "fill 1 0 0");
    }
    // Without its EI the picture and the rest of the stream are left out.
    Recorder open;
    EXPECT_TRUE(RecordPage(open, PagePdf("BI /W 1 /H 1 /CS /G ID x 1 0 0 rg")));
    EXPECT_TRUE(open.images.empty());
    EXPECT_TRUE(open.calls.empty());
}

TEST(PdfImporterTest, InlineImagesArePlacedByTheMatrix)
{
    // A 2 x 1 picture drawn 20 x 10 points at (5, 5), beside a square at the origin; a mask takes
    // the fill colour.
    std::unique_ptr<CZR_NuboObject> group =
        ImportPdf(PagePdf("0 0 1 1 re f q 20 0 0 10 5 5 cm BI /W 2 /H 1 /CS /G ID " + std::string("\x00\xFF", 2) +
                          " EI Q 0 0 1 rg q 10 0 0 10 40 0 cm BI /IM true /W 1 /H 1 ID " + std::string(1, '\0') +
                          " EI Q"));
    ASSERT_TRUE(group);
    std::vector<const CZR_NuboObject*> images;
    for (CZR_NuboObject* leaf : Leaves(group.get()))
        if (leaf->GetKind() == kObjectKindImage)
            images.push_back(leaf);
    ASSERT_EQ(images.size(), 2u);
    const double unit = 96.0 / 72.0;
    const PathBox& box = images[0]->GetCurveBox();
    EXPECT_NEAR(box.minX, 5 * unit, 1e-6);
    EXPECT_NEAR(box.maxX - box.minX, 20 * unit, 1e-6);
    EXPECT_NEAR(box.maxY - box.minY, 10 * unit, 1e-6);
    // The group's top is the picture's top (15 points up); the square sits at its bottom.
    EXPECT_NEAR(box.minY, 0.0, 1e-6);
    EXPECT_NEAR(images[1]->GetCurveBox().minX, 40 * unit, 1e-6);
}

namespace {

std::string TilingPdf(const std::string& step, const std::string& cell, const std::string& content)
{
    const std::string pattern = Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] " + step +
                                           " /Resources << /Pattern << /P0 5 0 R >> /ColorSpace << /PS [/Pattern] >> >>",
                                       cell);
    return PagePdf(content, "<< /Pattern << /P0 5 0 R >> /ColorSpace << /PS [/Pattern /DeviceRGB] >> >>", {pattern});
}

} // namespace

TEST(PdfImporterTest, TilingPatternsRepeatTheirCell)
{
    struct Case {
        const char* name;
        std::string pdf;
        size_t shapes;
    };
    const Case cases[] = {
        {"six cells", TilingPdf("/XStep 10 /YStep 10", "0 0 1 0 rg 0 0 2 2 re f", "/PS cs /P0 scn 0 0 25 15 re f"),
         6},
        // Filled with the pattern and stroked: the cells and the outline over them.
        {"stroked", TilingPdf("/XStep 10 /YStep 10", "0 0 1 0 rg 0 0 2 2 re f", "/PS cs /P0 scn 0 0 25 15 re B"),
         7},
        {"zero step", TilingPdf("/XStep 0 /YStep -5", "0 0 2 2 re f", "/PS cs /P0 scn 0 0 25 15 re f"), 1},
        // A cell that fills with its own pattern: that fill is left out, the rest of the cell drawn.
        {"self", TilingPdf("/XStep 100 /YStep 100", "q /PS cs /P0 scn 0 0 2 2 re f Q 0 0 1 1 re f",
                           "/PS cs /P0 scn 0 0 5 5 re f"),
         1},
        // A pattern chosen inside q ... Q is gone after Q; one chosen before still fills inside.
        {"scope", TilingPdf("/XStep 100 /YStep 100", "0 0 2 2 re f",
                            "1 0 0 rg q /PS cs /P0 scn Q 0 0 5 5 re f /PS cs /P0 scn q 0 0 5 5 re f Q"),
         2},
        {"tiny steps", TilingPdf("/XStep 0.000001 /YStep 0.000001", "0 0 2 2 re f", "/PS cs /P0 scn 0 0 25 15 re f"),
         CZR_PDFParser::kMaxTileCells},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZR_NuboObject> group = ImportPdf(c.pdf);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->GetChildCount(), c.shapes);
        if (std::string(c.name) == "scope") {
            EXPECT_EQ(Hex(PaintOf(*group->GetChild(0)).fill), "0000ff"); // red 5 x 5 box
        }
        if (std::string(c.name) == "stroked" && group->GetChildCount() == c.shapes) {
            const CZR_NuboObject& outline = *group->GetChild(static_cast<long>(c.shapes - 1));
            EXPECT_EQ(PaintOf(outline).fillType, kFillNone);
            EXPECT_NE(PaintOf(outline).strokeType, kStrokeNone);
            EXPECT_NEAR(BoxWidth(outline), 25 * 96.0 / 72.0, 0.01);
        }
    }
}

TEST(PdfImporterTest, PathsBecomeShapesInDocumentUnits)
{
    {
        std::unique_ptr<CZR_NuboObject> group =
            ImportPdf(PagePdf("1 0 0 rg 10 10 m 40 10 l 10 40 l h f 0 0 1 RG 5 w 50 50 m 80 50 l S 0.5 g 0 0 3 3 re f"));
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildCount(), 3u);
        const Paint triangle = PaintOf(*group->GetChild(0));
        EXPECT_EQ(triangle.fillType, kFillColor);
        EXPECT_EQ(Hex(triangle.fill), "0000ff");
        EXPECT_EQ(triangle.strokeType, kStrokeNone);
        EXPECT_EQ(group->GetChild(0)->OwnPathList().Count(), 1u);
        const Paint line = PaintOf(*group->GetChild(1));
        EXPECT_EQ(line.fillType, kFillNone);
        EXPECT_EQ(line.strokeType, kStrokeColor);
        EXPECT_EQ(Hex(line.stroke), "ff0000");
        EXPECT_EQ(line.width, 1.0);
        EXPECT_EQ(Hex(PaintOf(*group->GetChild(2)).fill), "7f7f7f"); // trunc(0.5 x 255) = 127
        // The box starts at the origin, in units of 1/96 inch: (0..80, 0..50) points.
        const PathBox& box = group->GetCurveBox();
        EXPECT_NEAR(box.minX, 0.0, 1e-6);
        EXPECT_NEAR(box.minY, 0.0, 1e-6);
        EXPECT_NEAR(box.maxX, 80 * 96.0 / 72.0, 1e-6);
        EXPECT_NEAR(box.maxY, 50 * 96.0 / 72.0, 1e-6);
        // The y axis turns: y 10..40 on the page lies 10..40 points above the artwork's bottom.
        EXPECT_NEAR(group->GetChild(0)->GetCurveBox().minY, 10 * 96.0 / 72.0, 1e-6);
        EXPECT_NEAR(group->GetChild(0)->GetCurveBox().maxY, 40 * 96.0 / 72.0, 1e-6);
    }
    {
        // cm inside q ... Q affects only the paths inside.
        std::unique_ptr<CZR_NuboObject> group =
            ImportPdf(PagePdf("q 2 0 0 2 0 0 cm 0 0 10 10 re f Q 100 50 10 10 re f"));
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildCount(), 2u);
        const double unit = 96.0 / 72.0;
        EXPECT_NEAR(BoxWidth(*group->GetChild(0)), 20 * unit, 1e-6);
        EXPECT_NEAR(BoxWidth(*group->GetChild(1)), 10 * unit, 1e-6);
    }
}

TEST(PdfImporterTest, FullPageClipMasksGoAndEmptyClipsWithThem)
{
    // A full-page clip around a fill; a clip around nothing; a shape outside any clip; a path
    // ended without paint outside any clip; a small clip that stays.
    const std::string content = "q 0 0 200 100 re W n 1 0 0 rg 10 10 50 50 re f Q "
                                "q 20 20 5 5 re W n Q "
                                "0 0 1 rg 150 50 20 20 re f "
                                "70 70 m 90 90 l n "
                                "q 100 10 10 10 re W n 90 0 40 40 re f Q";
    std::unique_ptr<CZR_NuboObject> group = ImportPdf(PagePdf(content));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), 3u);
    CZR_NuboObject* full = group->GetChild(0);
    int32_t mode = -1;
    (void)full->GetClipMode(mode);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(full->GetChildCount(), 1u);
    EXPECT_EQ(Hex(PaintOf(*full->GetChild(0)).fill), "0000ff");
    EXPECT_EQ(Hex(PaintOf(*group->GetChild(1)).fill), "ff0000");
    CZR_NuboObject* small = group->GetChild(2);
    (void)small->GetClipMode(mode);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(small->GetChildCount(), 2u);
    EXPECT_EQ(NameOf(*small), "<clipped>");
    // The mask is the clip group's last child, after the content it clips.
    EXPECT_EQ(NameOf(*small->GetChild(1)), "<ClipMask>");
    EXPECT_EQ(small->GetChild(1)->GetChildCount(), 1u);
    EXPECT_EQ(small->GetChild(0)->GetKind(), kObjectKindShape);
}

TEST(PdfImporterTest, ImagesArePlacedByTheMatrix)
{
    const std::string image = Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                                     "/BitsPerComponent 8",
                                     std::string("\xFF\x00\x00\x00\xFF\x00", 6));
    std::unique_ptr<CZR_NuboObject> group =
        ImportPdf(PagePdf("q 40 0 0 20 10 10 cm /Im Do Q", "<< /XObject << /Im 5 0 R >> >>", {image}));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), 1u);
    EXPECT_EQ(group->GetChild(0)->GetKind(), kObjectKindImage);
    EXPECT_NEAR(BoxWidth(*group->GetChild(0)), 40 * 96.0 / 72.0, 1e-3);
    EXPECT_NEAR(BoxHeight(*group->GetChild(0)), 20 * 96.0 / 72.0, 1e-3);
}

// A picture placed inside a clip belongs to the clip group, in front of the mask that stays last;
// a clip inside a clip nests in front of the outer mask too.
TEST(PdfImporterTest, PicturesAndInnerClipsJoinTheClipGroupBeforeItsMask)
{
    const std::string image = Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                                     "/BitsPerComponent 8",
                                     std::string("\xFF\x00\x00\x00\xFF\x00", 6));
    std::unique_ptr<CZR_NuboObject> group =
        ImportPdf(PagePdf("0 0 1 rg 150 0 10 10 re f q 10 10 30 30 re W n q 40 0 0 20 0 0 cm /Im Do Q "
                          "q 20 20 5 5 re W n 0 0 50 50 re f Q Q",
                          "<< /XObject << /Im 5 0 R >> >>", {image}));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), 2u);
    CZR_NuboObject* clip = group->GetChild(1);
    int32_t mode = 0;
    (void)clip->GetClipMode(mode);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(clip->GetChildCount(), 3u);
    EXPECT_EQ(clip->GetChild(0)->GetKind(), kObjectKindImage);
    CZR_NuboObject* inner = clip->GetChild(1);
    (void)inner->GetClipMode(mode);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(inner->GetChildCount(), 2u);
    EXPECT_EQ(inner->GetChild(0)->GetKind(), kObjectKindShape);
    EXPECT_EQ(NameOf(*inner->GetChild(1)), "<ClipMask>");
    EXPECT_EQ(NameOf(*clip->GetChild(2)), "<ClipMask>");
}

TEST(PdfHostileInputTest, DamagedFilesFailCleanly)
{
    const std::string good = PagePdf("1 0 0 rg 0 0 10 10 re f");
    ASSERT_TRUE(ImportPdf(good));
    CZR_PDFParser counter;
    EXPECT_EQ(counter.GetPageCountOfMemory(good.data(), good.size()), 1);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "this is not a PDF at all, only words and more words"},
        // Cut inside the catalog: nothing to rebuild a document from (a file cut after its page
        // objects is read as viewers read it, as PdfDocumentTest shows).
        {"truncated", good.substr(0, good.find("/Pages"))},
        {"deep nesting", "%PDF-1.4\n1 0 obj\n" + std::string(100000, '[') + "\nendobj\n"},
        {"deep dictionaries", "%PDF-1.4\n1 0 obj\n" + std::string(50000, '<') + "\nendobj\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ImportPdf(c.bytes));
        CZR_PDFParser parser;
        EXPECT_EQ(parser.GetPageCountOfMemory(c.bytes.data(), c.bytes.size()), 0);
    }
    // A page index outside the document gives nothing.
    EXPECT_FALSE(ImportPdf(good, 1));
    EXPECT_FALSE(ImportPdf(good, -1));
    // Unbalanced restores, operators without operands and a lone path end quickly and keep the rest.
    std::unique_ptr<CZR_NuboObject> group =
        ImportPdf(PagePdf("Q Q Q l c v y re h S f B b n rg RG k K cm 1 0 0 rg 0 0 10 10 re f Q Q 5 5 l h f"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetChildCount(), 1u);
}

TEST(PdfHostileInputTest, FormsInvokingFormsManyTimesEndQuickly)
{
    // Five levels of forms, each invoking the next fifty times: 50^5 runs without a limit.
    std::vector<std::string> forms;
    std::string fifty;
    for (int i = 0; i < 50; ++i)
        fifty += "/F Do ";
    for (int level = 0; level < 5; ++level) {
        const std::string next = std::to_string(6 + level);
        forms.push_back(Stream("/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /F " + next + " 0 R >> >>",
                               level == 4 ? std::string("0 0 1 1 re f") : fifty));
    }
    std::unique_ptr<CZR_NuboObject> group = ImportPdf(PagePdf("/F Do", "<< /XObject << /F 5 0 R >> >>", forms));
    if (group) {
        EXPECT_LE(group->GetChildCount(), CZR_PDFParser::kMaxPageRuns);
    }
}

TEST(PdfHostileInputTest, MutatedFilesNeverCrash)
{
    const std::string form = Stream("/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /F 6 0 R >> >>",
                                    "q 0 0 m 1 1 l S /F Do Q");
    const std::string image = Stream("/Subtype /Image /Width 2 /Height 2 /ColorSpace [/Indexed /DeviceRGB 1 <FF0000>] "
                                     "/BitsPerComponent 4",
                                     "\x01\x10");
    const std::string seeds[2] = {
        TilingPdf("/XStep 5 /YStep 5", "0 1 0 rg 0 0 2 2 re f", "/PS cs /P0 scn 0 0 25 15 re f") +
        PagePdf("q 1 0 0 1 5 5 cm /F Do /Im Do 0 0 1 rg 1 1 m 5 5 10 10 20 0 c h B Q",
                "<< /XObject << /F 6 0 R /Im 5 0 R >> >>", {image, form})};
    std::mt19937 random(71);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = seeds[round % 2];
        const int edits = 1 + int(random() % 8);
        for (int i = 0; i < edits && !bytes.empty(); ++i) {
            const size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = char(random());
                break;
            case 1:
                bytes.erase(at, 1 + random() % 16);
                break;
            case 2:
                bytes.insert(at, std::string(1 + random() % 4, "[(<>)]/ 0123456789qQ"[random() % 20]));
                break;
            default:
                bytes.insert(at, bytes.substr(random() % bytes.size(), random() % 32));
                break;
            }
        }
        (void)ImportPdf(bytes);
        // The content stream alone, through the interpreter.
        CZR_PDFParser parser;
        (void)parser.Interpret(bytes.data(), bytes.size(), 0, 0);
    }
    SUCCEED();
}


TEST(PdfHostileInputTest, DeepNestingInContentStreamsIsRefusedBeforeItIsRead)
{
    const std::string deep = std::string(50000, '<') + std::string(50000, '>');
    // In the page's own uncompressed stream the page is refused.
    EXPECT_FALSE(ImportPdf(PagePdf("0 0 10 10 re f " + deep)));
    EXPECT_FALSE(ImportPdf(PagePdf("0 0 10 10 re f " + std::string(100000, '['))));
    CZR_PDFParser parser;
    EXPECT_FALSE(parser.Interpret(deep.data(), deep.size(), 0, 0));
    // In a form the form is left out and the page keeps what it painted itself.
    const std::string form = Stream("/Subtype /Form /BBox [0 0 1 1]", deep);
    std::unique_ptr<CZR_NuboObject> group =
        ImportPdf(PagePdf("0 0 10 10 re f /F Do", "<< /XObject << /F 5 0 R >> >>", {form}));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetChildCount(), 1u);
    // Ordinary nesting (marked content with a property list, an array operand) still reads.
    std::unique_ptr<CZR_NuboObject> tagged =
        ImportPdf(PagePdf("/P << /MCID 0 /A << /B [[1 2] [3]] >> >> BDC [2 1] 0 d 0 0 10 10 re f EMC"));
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->GetChildCount(), 1u);
}

namespace {

// A PDF 1.5 file whose page reads the content given and whose object 6 (the payload) lives in an
// object stream; the cross-reference stream finds it there. Each stream is deflated when asked.
struct ObjectStreamPdf {
    std::string content = "0 0 10 10 re f";
    std::string payload = "<< /Kind /Extra >>";
    bool deflateContent = false;
    bool deflateObjects = true;
    bool deflateXref = true;
    const char* otherFilter = nullptr; // the object stream in ASCIIHexDecode or RunLengthDecode instead
    bool typed = true;       // whether the object stream says /Type /ObjStm
};

std::string MakeObjectStreamPdf(const ObjectStreamPdf& spec)
{
    std::string out = "%PDF-1.5\n";
    std::vector<size_t> offsets;
    auto add = [&](const std::string& object) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + object + "\nendobj\n";
    };
    add("<< /Type /Catalog /Pages 2 0 R >>");
    add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << >> /Contents 4 0 R /Extra 6 0 R >>");
    add(spec.deflateContent ? Stream("/Filter /FlateDecode", Deflated(spec.content)) : Stream("", spec.content));
    const std::string header = "6 0 ";
    const std::string objects = header + spec.payload;
    const std::string objectDictionary =
        std::string(spec.typed ? "/Type /ObjStm " : "") + "/N 1 /First " + std::to_string(header.size());
    if (spec.otherFilter && std::string(spec.otherFilter) == "ASCIIHexDecode") {
        std::string hex;
        for (unsigned char c : objects)
            hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
        add(Stream(objectDictionary + " /Filter /ASCIIHexDecode", hex + ">"));
    } else if (spec.otherFilter && std::string(spec.otherFilter) == "ASCII85Decode") {
        std::string text;
        for (size_t at = 0; at < objects.size(); at += 4) {
            const size_t count = std::min<size_t>(4, objects.size() - at);
            uint32_t tuple = 0;
            for (size_t k = 0; k < 4; ++k)
                tuple = tuple << 8 | (k < count ? uint8_t(objects[at + k]) : 0);
            char digits[5];
            for (int k = 4; k >= 0; --k, tuple /= 85)
                digits[k] = char('!' + tuple % 85);
            text.append(digits, count + 1);
        }
        add(Stream(objectDictionary + " /Filter /ASCII85Decode", text + "~>"));
    } else if (spec.otherFilter) {
        // Literal runs of up to 128 bytes, then the end of data.
        std::string runs;
        for (size_t at = 0; at < objects.size(); at += 128) {
            const std::string run = objects.substr(at, 128);
            runs += char(run.size() - 1) + run;
        }
        add(Stream(objectDictionary + " /Filter /" + spec.otherFilter, runs + char(-128)));
    } else if (spec.deflateObjects)
        add(Stream(objectDictionary + " /Filter /FlateDecode", Deflated(objects, 1)));
    else
        add(Stream(objectDictionary, objects));
    // Rows of type (1 byte), offset or object stream (4 bytes), generation or index (2 bytes).
    std::string rows;
    auto row = [&](int type, uint32_t field, int index) {
        rows += char(type);
        for (int shift = 24; shift >= 0; shift -= 8)
            rows += char((field >> shift) & 0xFF);
        rows += char((index >> 8) & 0xFF);
        rows += char(index & 0xFF);
    };
    const size_t xref = out.size();
    row(0, 0, 0xFFFF);
    for (size_t offset : offsets)
        row(1, uint32_t(offset), 0);
    row(2, 5, 0);
    row(1, uint32_t(xref), 0);
    const std::string xrefDictionary = "/Type /XRef /Size 8 /W [1 4 2] /Root 1 0 R";
    out += "7 0 obj\n" +
           (spec.deflateXref ? Stream(xrefDictionary + " /Filter /FlateDecode", Deflated(rows))
                             : Stream(xrefDictionary, rows)) +
           "\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string NestedDictionaries(size_t depth)
{
    std::string out;
    out.reserve(depth * 6);
    for (size_t i = 0; i < depth; ++i)
        out += "<< /A ";
    for (size_t i = 0; i < depth; ++i)
        out += ">> ";
    return out;
}

} // namespace

TEST(PdfHostileInputTest, DeepNestingInCompressedStreamsIsRefusedOrReadWithinLimits)
{
    // The ordinary form of the file reads, with its object stream compressed or not.
    for (bool deflate : {true, false}) {
        ObjectStreamPdf plain;
        plain.deflateObjects = deflate;
        plain.deflateXref = deflate;
        plain.deflateContent = deflate;
        const std::string bytes = MakeObjectStreamPdf(plain);
        std::unique_ptr<CZR_NuboObject> group = ImportPdf(bytes);
        ASSERT_TRUE(group) << deflate;
        EXPECT_EQ(group->GetChildCount(), 1u);
        CZR_PDFParser counter;
        EXPECT_EQ(counter.GetPageCountOfMemory(bytes.data(), bytes.size()), 1);
    }
    struct Case {
        const char* name;
        ObjectStreamPdf spec;
        bool reads; // whether the page still reads (the nest is where nothing parses it)
    };
    auto with = [](auto edit) {
        ObjectStreamPdf spec;
        edit(spec);
        return spec;
    };
    const Case cases[] = {
        {"dictionaries in a compressed object stream",
         with([](ObjectStreamPdf& s) { s.payload = NestedDictionaries(50000); }), false},
        {"arrays in a compressed object stream",
         with([](ObjectStreamPdf& s) { s.payload = std::string(200000, '[') + std::string(200000, ']'); }), false},
        {"unclosed arrays in a compressed object stream",
         with([](ObjectStreamPdf& s) { s.payload = std::string(200000, '['); }), false},
        {"dictionaries in an uncompressed object stream",
         with([](ObjectStreamPdf& s) {
             s.payload = NestedDictionaries(50000);
             s.deflateObjects = false;
         }),
         false},
        {"arrays in an object stream without its type",
         with([](ObjectStreamPdf& s) {
             s.payload = std::string(200000, '[');
             s.typed = false;
         }),
         false},
        {"an object stream expanding past its limit",
         with([](ObjectStreamPdf& s) {
             s.payload = "<< /Pad (" + std::string(CZR_PDFParser::kMaxObjectStreamBytes, ' ') + ") >>";
         }),
         false},
        {"arrays in an object stream in ASCIIHex",
         with([](ObjectStreamPdf& s) {
             s.payload = std::string(200000, '[');
             s.otherFilter = "ASCIIHexDecode";
         }),
         false},
        {"an ordinary object stream in ASCIIHex", with([](ObjectStreamPdf& s) { s.otherFilter = "ASCIIHexDecode"; }),
         true},
        {"dictionaries in an object stream in ASCII85",
         with([](ObjectStreamPdf& s) {
             s.payload = NestedDictionaries(50000);
             s.otherFilter = "ASCII85Decode";
         }),
         false},
        {"an ordinary object stream in ASCII85", with([](ObjectStreamPdf& s) { s.otherFilter = "ASCII85Decode"; }),
         true},
        // A filter the check does not decode could hide a nest, so the file is refused.
        {"an ordinary object stream in a filter not measured",
         with([](ObjectStreamPdf& s) { s.otherFilter = "RunLengthDecode"; }), false},
        {"dictionaries in a compressed content stream",
         with([](ObjectStreamPdf& s) {
             s.content = "0 0 10 10 re f " + NestedDictionaries(50000);
             s.deflateContent = true;
         }),
         false},
        {"arrays in a compressed content stream",
         with([](ObjectStreamPdf& s) {
             s.content = "0 0 10 10 re f " + std::string(200000, '[');
             s.deflateContent = true;
         }),
         false},
        {"brackets in a string in an object stream",
         with([](ObjectStreamPdf& s) { s.payload = "<< /Pad (" + std::string(200000, '[') + ") >>"; }), true},
        {"shallow nesting in uncompressed streams",
         with([](ObjectStreamPdf& s) {
             s.payload = "<< /A [[1 2] << /B [3] >>] >>";
             s.deflateObjects = s.deflateXref = false;
         }),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = MakeObjectStreamPdf(c.spec);
        std::unique_ptr<CZR_NuboObject> group = ImportPdf(bytes);
        EXPECT_EQ(bool(group), c.reads);
        CZR_PDFParser counter;
        (void)counter.GetPageCountOfMemory(bytes.data(), bytes.size());
    }
}

namespace {

// A zlib stream of head followed by the given number of mebibytes of zeros, made without
// compressing them all: after a full flush each block of a mebibyte compresses alike and stands
// alone, so one is compressed and repeated, and the checksum is combined from its parts.
std::string DeflatedZeros(const std::string& head, size_t mebibytes)
{
    const std::string block(1u << 20, '\0');
    z_stream zs{};
    if (deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    auto compress = [&](const std::string& in, int flush) {
        std::string out(deflateBound(&zs, uLong(in.size())) + 64, '\0');
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        zs.avail_in = uInt(in.size());
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        (void)deflate(&zs, flush);
        out.resize(out.size() - zs.avail_out);
        return out;
    };
    std::string out = "\x78\xDA" + compress(head, Z_FULL_FLUSH) + compress(block, Z_FULL_FLUSH);
    const std::string repeated = compress(block, Z_FULL_FLUSH);
    for (size_t i = 1; i < mebibytes; ++i)
        out += repeated;
    out += compress(std::string(), Z_FINISH);
    deflateEnd(&zs);
    const uint64_t zeros = uint64_t(mebibytes) << 20;
    const uLong sum = adler32_combine(adler32(1, reinterpret_cast<const Bytef*>(head.data()), uInt(head.size())),
                                      uLong(zeros % 65521) << 16 | 1, z_off_t(zeros));
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((sum >> shift) & 0xFF);
    return out;
}

std::string HexOf(const std::string& bytes)
{
    std::string hex;
    for (unsigned char c : bytes)
        hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
    return hex + ">";
}

} // namespace

TEST(PdfHostileInputTest, ContentStreamsExpandingPastTheirLimitsAreRefused)
{
    // The bombs below are what they claim: sound zlib data of the size asked for.
    {
        const std::string small = DeflatedZeros("[(head)]", 3);
        std::string inflated((3u << 20) + 8, '\1');
        uLongf size = uLongf(inflated.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                             reinterpret_cast<const Bytef*>(small.data()), uLong(small.size())),
                  Z_OK);
        ASSERT_EQ(size, (3u << 20) + 8);
        EXPECT_EQ(inflated.substr(0, 8), "[(head)]");
        EXPECT_EQ(inflated.find_first_not_of('\0', 8), std::string::npos);
    }
    const size_t mebibyte = 1u << 20;
    const std::string rect = "0 0 10 10 re f";
    // The bomb paints before its zeros, so that a bomb read would show.
    const std::string bomb = Stream(
        "/Filter /FlateDecode", DeflatedZeros("50 50 10 10 re f\n", CZR_PDFParser::kMaxContentStreamBytes / mebibyte));
    // Within the limit of one stream, but refused by its nesting as soon as it is read: only the
    // limit of the page's streams in all stops the page decoding it again and again.
    const std::string nestedForm =
        Stream("/Subtype /Form /BBox [0 0 1 1] /Filter /FlateDecode",
               DeflatedZeros(std::string(1000, '['), CZR_PDFParser::kMaxPageContentBytes / mebibyte / 3 + 1));
    // Rows of 1 + 5 bytes under the PNG predictor "none".
    std::string rows;
    const std::string padded = rect + " ";
    for (size_t at = 0; at < padded.size(); at += 5)
        rows += '\0' + padded.substr(at, 5);
    struct Case {
        const char* name;
        std::string contents; // the page's /Contents entry
        std::string resources;
        std::vector<std::string> objects; // objects 4 on
        int children; // -1: the page is refused
    };
    const std::string form = "<< /XObject << /F 5 0 R >> >>";
    const Case cases[] = {
        {"an ordinary compressed stream", "4 0 R", "<< >>", {Stream("/Filter /FlateDecode", Deflated(rect))}, 1},
        {"an ordinary stream through two filters",
         "4 0 R",
         "<< >>",
         {Stream("/Filter [/AHx /Fl]", HexOf(Deflated(rect)))},
         1},
        {"an ordinary stream with a predictor",
         "4 0 R",
         "<< >>",
         {Stream("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 5 >>", Deflated(rows))},
         1},
        {"an ordinary compressed form",
         "4 0 R",
         form,
         {Stream("", "/F Do"), Stream("/Subtype /Form /BBox [0 0 10 10] /Filter /FlateDecode", Deflated(rect))},
         1},
        // A stream that expands too far is left out as a damaged one would be.
        {"a stream expanding past its limit beside an ordinary one",
         "[4 0 R 5 0 R]",
         "<< >>",
         {Stream("/Filter /FlateDecode", Deflated(rect)), bomb},
         1},
        {"forms expanding past the page's limit in all",
         "4 0 R",
         form,
         {Stream("", rect + " /F Do /F Do /F Do /F Do"), nestedForm},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + c.resources + " /Contents " +
                c.contents + " >>",
        };
        objects.insert(objects.end(), c.objects.begin(), c.objects.end());
        std::unique_ptr<CZR_NuboObject> group = ImportPdf(MakePdf(objects));
        if (c.children < 0) {
            EXPECT_FALSE(group);
        } else {
            ASSERT_TRUE(group);
            EXPECT_EQ(group->GetChildCount(), size_t(c.children));
        }
    }
}

// A page whose own stream holds more operators than one page may carry out is refused before any
// of it is drawn (it used to be interpreted up to the budget first, for many seconds), and says so.
TEST(PdfHostileInputTest, APageOverTheOperatorBudgetIsRefusedBeforeItIsDrawn)
{
    const uint64_t budget = CZR_PDFParser::kMaxOperators;
    std::string content = "0 0 10 10 re f\n";
    content.reserve(content.size() + 2 * budget);
    for (uint64_t i = 0; i < budget; ++i)
        content += "n\n";
    const std::string pdf = PagePdf(content);
    Recorder recorder;
    EXPECT_FALSE(RecordPage(recorder, pdf));
    EXPECT_TRUE(recorder.calls.empty()) << recorder.calls.front();
    CZR_NuboObjectImporterPdf importer;
    EXPECT_FALSE(importer.ImportPageOfMemory(pdf.data(), pdf.size(), 0));
    EXPECT_TRUE(importer.PassedOperatorLimit());

    // The count before interpreting never passes what the interpreter counts: only words outside
    // strings, names, comments, arrays and dictionaries, and nothing from an inline image's data on.
    const struct {
        const char* content;
        uint64_t operators;
    } counts[] = {
        {"0 0 m 10 10.5 l -1 .5 l S", 4},
        {"(re f \\) re (f)) Tj", 1},
        {"/re /f#20 gs", 1},
        {"% re f n\nn", 1},
        {"/P << /A true /B [x y] /C << /D z >> >> BDC EMC", 2},
        {"[(a) 10 (b)] TJ", 1},
        {"<7265> Tj true false null 1 0 R", 1},
        {"q BI /W 1 /H 1 ID \x01re f re\nEI n", 2},
        {"(a) ' 1 2 (b) \" T*", 3},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(CZR_PDFParser::CountOperatorsAtLeast(c.content, std::strlen(c.content), 100), c.operators);
    }
    // It stops once past its limit.
    EXPECT_EQ(CZR_PDFParser::CountOperatorsAtLeast("n n n n n n", 11, 2), 3u);
}

// The clips, shadings and soft masks of one page share the work of its fills: a page that asks
// more of them is refused and says so, in place of running for minutes; the same page asking a
// share of it imports, with nothing to say.
TEST(PdfHostileInputTest, APageWhoseShadingsAskTooMuchWorkIsRefusedAndSaysWhy)
{
    // A clip of many points within a large page, each shading under it cut to its outline again.
    std::string clip;
    constexpr int kPoints = 20000;
    for (int i = 0; i < kPoints; ++i) {
        const double angle = 2.0 * M_PI * i / kPoints;
        char point[64];
        std::snprintf(point, sizeof point, "%.2f %.2f %s\n", 10000.0 + 9000.0 * std::cos(angle),
                      10000.0 + 9000.0 * std::sin(angle), i == 0 ? "m" : "l");
        clip += point;
    }
    clip += "h W n\n";
    auto page = [&clip](const std::string& shadings) {
        return MakePdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20000 20000] /Resources << /Shading << /A 5 0 R >> >> "
            "/Contents 4 0 R >>",
            Stream("", clip + shadings),
            "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [2000 0 18000 0] /Function 6 0 R >>",
            "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>",
        });
    };
    auto shadings = [](int count) {
        std::string content;
        for (int i = 0; i < count; ++i)
            content += "/A sh\n";
        return content;
    };
    {
        CZR_NuboObjectImporterPdf importer;
        const std::string pdf = page(shadings(400));
        EXPECT_FALSE(importer.ImportPageOfMemory(pdf.data(), pdf.size(), 0));
        EXPECT_TRUE(importer.PassedWorkLimit());
        EXPECT_FALSE(importer.PassedOperatorLimit());
        EXPECT_EQ(importer.DescribeRefusal(),
                  u"The page's fills, clips and masks need more work than one import does; nothing was imported.");
    }
    {
        CZR_NuboObjectImporterPdf importer;
        const std::string pdf = page(shadings(3));
        std::unique_ptr<CZR_NuboObject> group = importer.ImportPageOfMemory(pdf.data(), pdf.size(), 0);
        ASSERT_TRUE(group);
        EXPECT_EQ(Leaves(group.get()).size(), 3u);
        EXPECT_FALSE(importer.PassedWorkLimit());
        EXPECT_TRUE(importer.DescribeRefusal().empty());
    }
}

TEST(PdfImporterTest, OnePathOfManySubPathsBecomesOneShape)
{
    // Each sub-path used to search the whole list and tell the shape: quadratic in their number.
    constexpr int kSubPaths = 100000;
    std::string content;
    content.reserve(kSubPaths * 24);
    for (int i = 0; i < kSubPaths; ++i) {
        const int x = i % 400;
        const int y = i / 400;
        content += std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x) + ".5 " +
                   std::to_string(y) + ".5 l\n";
    }
    content += "S";
    // A quarter of the size keeps the drawing on the page (what reaches past it would be clipped).
    std::unique_ptr<CZR_NuboObject> group = ImportPdf(PagePdf("0.25 0 0 0.25 0 0 cm\n" + content));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), 1u);
    const CZR_NuboPathList& list = group->GetChild(0)->OwnPathList();
    EXPECT_EQ(list.Count(), size_t(kSubPaths));
    // The shape's boxes are those of all its sub-paths.
    const double unit = 0.25 * 96.0 / 72.0;
    EXPECT_NEAR(BoxWidth(*group->GetChild(0)), 399.5 * unit, 0.01);
    EXPECT_NEAR(BoxHeight(*group->GetChild(0)), (kSubPaths / 400 - 1 + 0.5) * unit, 0.01);
}

// Only what lies on the page shows in a PDF viewer: artwork reaching past the page's edge comes in
// as a clip group whose clip path is the page; artwork on the page needs none.
TEST(PdfImporterTest, ArtworkReachingPastThePageIsClippedToIt)
{
    const struct {
        const char* content;
        bool clipped;
    } cases[] = {{"10 10 50 50 re f 150 20 100 30 re f", true},
                 {"-20 -20 60 60 re f", true},
                 {"10 10 50 50 re f 150 20 50 30 re f", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        std::unique_ptr<CZR_NuboObject> group = ImportPdf(PagePdf(c.content));
        ASSERT_TRUE(group);
        const CZR_NuboObject* clip = group->GetChildCount() == 1 ? group->GetChild(0) : nullptr;
        ASSERT_EQ(clip != nullptr && IsClipPathGroup(*clip), c.clipped);
        if (c.clipped) {
            // The page, 200 x 100 points.
            const PathBox box = ClipPathOf(*clip)->GetCurveBox();
            EXPECT_NEAR(box.maxX - box.minX, 200 * 96.0 / 72.0, 1e-6);
            EXPECT_NEAR(box.maxY - box.minY, 100 * 96.0 / 72.0, 1e-6);
        }
    }
}

TEST(PdfImporterTest, FilledSubPathsLeftOpenComeInClosedStrokedOnesStayOpen)
{
    struct Case {
        const char* content;
        std::vector<bool> closed; // per sub-path of the one shape
    };
    const Case cases[] = {
        {"0 0 m 50 0 l 50 50 l f", {true}},
        {"0 0 m 50 0 l 50 50 l 60 60 m 90 60 l 90 90 l f*", {true, true}},
        {"0 0 m 50 0 l 50 50 l B", {true}},
        {"0 0 m 50 0 l 50 50 l S", {false}},
        {"0 0 m 50 0 l 50 50 l h S", {true}},
        {"0 0 m 50 0 l 50 50 l 60 60 m 90 60 l S", {false, false}},
        {"0 0 m 50 0 50 50 0 50 c f", {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::unique_ptr<CZR_NuboObject> group = ImportPdf(PagePdf(c.content));
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildCount(), 1u);
        std::vector<bool> closed;
        for (const CZR_NuboSubPath* subPath : group->GetChild(0)->OwnPathList().SubPaths())
            closed.push_back(subPath->closed != 0);
        EXPECT_EQ(closed, c.closed);
    }
}

namespace {

// Artwork written as PostScript and turned into PDF by Ghostscript, as real files are made.
const char* const kReferencePostScript = R"(%!PS
<< /PageSize [200 100] >> setpagedevice
1 0 0 setrgbcolor
newpath 10 10 moveto 60 10 lineto 35 50 lineto closepath fill
gsave 100 20 translate 0.5 0.5 scale 0 0 1 setrgbcolor
newpath 0 0 moveto 80 0 lineto 80 80 lineto 0 80 lineto closepath fill grestore
0 1 0 setrgbcolor newpath 150 60 moveto 190 90 170 20 185 15 curveto closepath fill
0 0 0 setrgbcolor 2 setlinewidth newpath 20 80 moveto 80 90 lineto stroke
showpage
)";

std::vector<PathBox> LeafBoxes(CZR_NuboObject* group)
{
    std::vector<PathBox> boxes;
    for (CZR_NuboObject* leaf : Leaves(group))
        boxes.push_back(leaf->GetCurveBox());
    std::sort(boxes.begin(), boxes.end(), [](const PathBox& a, const PathBox& b) {
        return a.minX != b.minX ? a.minX < b.minX : a.minY < b.minY;
    });
    return boxes;
}

} // namespace

TEST(PdfReferenceTest, GhostscriptPagesMatchTheirSvgFromPdftocairo)
{
    if (!ProgramAvailable("gs") || !ProgramAvailable("pdftocairo"))
        GTEST_SKIP() << "gs (ghostscript) or pdftocairo (poppler-utils) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path source = folder / "art.ps";
    std::ofstream(source) << kReferencePostScript;
    const std::filesystem::path pdf = folder / "art.pdf";
    ASSERT_TRUE(ProgramSucceeds({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                 "-o", pdf.string(), source.string()}));
    const std::filesystem::path svg = folder / "art.svg";
    ASSERT_TRUE(ProgramSucceeds({"pdftocairo", "-svg", pdf.string(), svg.string()}));

    CZR_NuboObjectImporterPdf importer;
    EXPECT_EQ(importer.GetPageCount(PathOf(pdf)), 1);
    std::unique_ptr<CZR_NuboObject> fromPdf = importer.ImportPage(PathOf(pdf), 0, 0);
    ASSERT_TRUE(fromPdf);
    EXPECT_EQ(NameOf(*fromPdf), "art.pdf");
    CZR_NuboObjectImporterSvg svgImporter;
    std::unique_ptr<CZR_NuboObject> fromSvg = svgImporter.Import(PathOf(svg), kImportUserUnits72);
    ASSERT_TRUE(fromSvg);
    const std::vector<PathBox> pdfBoxes = LeafBoxes(fromPdf.get());
    const std::vector<PathBox> svgBoxes = LeafBoxes(fromSvg.get());
    ASSERT_EQ(pdfBoxes.size(), 4u);
    ASSERT_EQ(svgBoxes.size(), pdfBoxes.size());
    for (size_t i = 0; i < pdfBoxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pdfBoxes[i].minX, svgBoxes[i].minX, 0.5);
        EXPECT_NEAR(pdfBoxes[i].minY, svgBoxes[i].minY, 0.5);
        EXPECT_NEAR(pdfBoxes[i].maxX, svgBoxes[i].maxX, 0.5);
        EXPECT_NEAR(pdfBoxes[i].maxY, svgBoxes[i].maxY, 0.5);
    }
    std::vector<std::string> fills;
    for (CZR_NuboObject* leaf : Leaves(fromPdf.get())) {
        const Paint paint = PaintOf(*leaf);
        fills.push_back(paint.fillType == kFillColor ? Hex(paint.fill)
                                                      : "stroke " + Hex(paint.stroke));
    }
    EXPECT_EQ(fills, (std::vector<std::string>{"0000ff", "ff0000", "00ff00", "stroke 000000"}));

    // Three pages count three; each page imports on its own.
    std::ofstream(source) << kReferencePostScript << kReferencePostScript << kReferencePostScript;
    const std::filesystem::path three = folder / "three.pdf";
    ASSERT_TRUE(ProgramSucceeds({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                 "-o", three.string(), source.string()}));
    EXPECT_EQ(importer.GetPageCount(PathOf(three)), 3);
    EXPECT_TRUE(importer.ImportPage(PathOf(three), 2, 0));
    EXPECT_FALSE(importer.ImportPage(PathOf(three), 3, 0));
}

TEST(PdfReferenceTest, OpenSubPathsFromGhostscriptFillAsPdftocairoDrawsThem)
{
    if (!ProgramAvailable("gs") || !ProgramAvailable("pdftocairo"))
        GTEST_SKIP() << "gs (ghostscript) or pdftocairo (poppler-utils) is not installed";
    // A triangle filled without closepath and a corner stroked without it.
    const char* const postscript = R"(%!PS
<< /PageSize [200 100] >> setpagedevice
1 0 0 setrgbcolor newpath 10 10 moveto 60 10 lineto 35 50 lineto fill
0 0 1 setrgbcolor newpath 100 10 moveto 150 10 lineto 150 60 lineto stroke
showpage
)";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path source = folder / "open.ps";
    std::ofstream(source) << postscript;
    const std::filesystem::path pdf = folder / "open.pdf";
    ASSERT_TRUE(ProgramSucceeds({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-o",
                                 pdf.string(), source.string()}));
    const std::filesystem::path svg = folder / "open.svg";
    ASSERT_TRUE(ProgramSucceeds({"pdftocairo", "-svg", pdf.string(), svg.string()}));
    CZR_NuboObjectImporterPdf importer;
    std::unique_ptr<CZR_NuboObject> fromPdf = importer.ImportPage(PathOf(pdf), 0, 0);
    ASSERT_TRUE(fromPdf);
    CZR_NuboObjectImporterSvg svgImporter;
    std::unique_ptr<CZR_NuboObject> fromSvg = svgImporter.Import(PathOf(svg), kImportUserUnits72);
    ASSERT_TRUE(fromSvg);
    const std::vector<PathBox> pdfBoxes = LeafBoxes(fromPdf.get());
    const std::vector<PathBox> svgBoxes = LeafBoxes(fromSvg.get());
    ASSERT_EQ(pdfBoxes.size(), 2u);
    ASSERT_EQ(svgBoxes.size(), 2u);
    for (size_t i = 0; i < pdfBoxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pdfBoxes[i].minX, svgBoxes[i].minX, 0.5);
        EXPECT_NEAR(pdfBoxes[i].maxY, svgBoxes[i].maxY, 0.5);
    }
    // pdftocairo paints the fill as a closed area; the importer's shape is closed too, so a
    // document that fills closed shapes only shows it filled. The stroke stays open.
    for (CZR_NuboObject* leaf : Leaves(fromPdf.get())) {
        const Paint paint = PaintOf(*leaf);
        SCOPED_TRACE(Hex(paint.fillType == kFillColor ? paint.fill : paint.stroke));
        ASSERT_EQ(leaf->OwnPathList().Count(), 1u);
        EXPECT_EQ(leaf->OwnPathList().SubPaths()[0]->closed != 0, paint.fillType == kFillColor);
    }
}

TEST(PdfReferenceTest, CairoTilingPatternsFillWithTheirCellsAsGhostscriptDrawsThem)
{
    if (!ProgramAvailable("rsvg-convert") || !ProgramAvailable("gs"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) or gs (ghostscript) is not installed";
    // cairo writes a pattern fill as "/Pattern cs /p6 scn": the plain name, not an array resource.
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path svg = folder / "pattern.svg";
    std::ofstream(svg) << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
<defs><pattern id="p" width="10" height="10" patternUnits="userSpaceOnUse">
<rect width="5" height="5" fill="#ff0000"/></pattern></defs>
<rect x="20" y="20" width="98" height="48" fill="url(#p)"/>
<rect x="150" y="20" width="20" height="20" fill="#0000ff"/></svg>)svg";
    const std::filesystem::path pdf = folder / "pattern.pdf";
    ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "-f", "pdf", "-o", pdf.string(), svg.string()}));
    CZR_NuboObjectImporterPdf importer;
    std::unique_ptr<CZR_NuboObject> group = importer.ImportPage(PathOf(pdf), 0, 0);
    ASSERT_TRUE(group);
    size_t red = 0, blue = 0, other = 0;
    for (CZR_NuboObject* leaf : Leaves(group.get())) {
        const Paint paint = PaintOf(*leaf);
        const std::string fill = paint.fillType == kFillColor ? Hex(paint.fill) : "none";
        (fill == "0000ff" ? red : fill == "ff0000" ? blue : other)++;
    }
    // Ten by five cells of red, the blue square, and nothing filled solid in the pattern's place.
    EXPECT_GE(red, 50u);
    EXPECT_EQ(blue, 1u);
    EXPECT_EQ(other, 0u);
    // The cells lie within the area Ghostscript fills with the pattern (its box device measures
    // the filled area) and reach to within one cell step (10 units) of its edges.
    const std::filesystem::path out = folder / "gs.out";
    const std::filesystem::path err = folder / "gs.err";
    ASSERT_EQ(RunCapturing({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=bbox", pdf.string()}, out, err), 0);
    std::ifstream lines(err);
    std::string line;
    double box[4] = {};
    bool found = false;
    while (!found && std::getline(lines, line))
        found = std::sscanf(line.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3]) == 4;
    ASSERT_TRUE(found);
    const double unit = 96.0 / 72.0;
    const std::pair<double, double> sizes[] = {{BoxWidth(*group), (box[2] - box[0]) * unit},
                                               {BoxHeight(*group), (box[3] - box[1]) * unit}};
    for (const auto& [ours, theirs] : sizes) {
        EXPECT_LE(ours, theirs + 0.5);
        EXPECT_GE(ours, theirs - 10.0);
    }
}

TEST(PdfHostileInputTest, MutatedContentStreamsNeverCrash)
{
    const std::string seed = "q 2 0 0 2 5 5 cm 1 0 0 rg 0 0 m 10 0 l 10 10 20 20 5 5 c h f "
                             "/DeviceCMYK cs 0 0 1 0 sc 0 0 5 5 re W n 1 1 3 3 re B* Q "
                             "/CS0 cs 0.5 0.5 0.5 scn /PS cs /P0 scn 0 0 25 15 re f /Sh sh";
    const std::string pattern = Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 7 "
                                       "/YStep 7 /Resources << >>",
                                       "0 0 1 rg 0 0 2 2 re f");
    const std::string image = Stream("/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                     "abcd");
    const std::string resources = "<< /Pattern << /P0 5 0 R >> /XObject << /Im 6 0 R >> "
                                  "/ColorSpace << /PS [/Pattern] /CS0 [/ICCBased 7 0 R] >> >>";
    const std::string icc = Stream("/N 3 /Alternate /DeviceRGB", "profile");
    const char* const tokens[] = {"q", "Q", "cm", "re", "f", "W", "n", "scn", "/P0", "/Im", "Do", "1e308",
                                  "-5", "[", "]", "<<", ">>", "(", ")", "BI", "ID", "EI", "c", "0"};
    std::mt19937 random(113);
    for (int round = 0; round < 600; ++round) {
        std::string content = seed;
        const int edits = 1 + int(random() % 6);
        for (int i = 0; i < edits; ++i) {
            const size_t at = random() % (content.size() + 1);
            if (random() % 2)
                content.insert(at, std::string(" ") + tokens[random() % (sizeof tokens / sizeof *tokens)] + " ");
            else if (at < content.size())
                content.erase(at, 1 + random() % 8);
        }
        (void)ImportPdf(PagePdf(content, resources, {pattern, image, icc}));
    }
    SUCCEED();
}

TEST(PdfReferenceTest, GhostscriptImagesInJpegAndFlate)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "gs (ghostscript) is not installed";
    // A 64 x 64 picture, red fading to yellow from left to right, drawn 40 x 20 points at (10, 10).
    const char* const postscript = R"(%!PS
<< /PageSize [200 100] >> setpagedevice
/line 192 string def
0 1 63 { /i exch def line i 3 mul 255 put line i 3 mul 1 add i 4 mul put line i 3 mul 2 add 0 put } for
gsave 10 10 translate 40 20 scale
64 64 8 [64 0 0 -64 0 64] { line } false 3 colorimage grestore
1 0 0 setrgbcolor 100 10 20 20 rectfill
showpage
)";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path source = folder / "picture.ps";
    std::ofstream(source) << postscript;
    for (const char* filter : {"DCT", "Flate"}) {
        SCOPED_TRACE(filter);
        const std::filesystem::path pdf = folder / (std::string(filter) + ".pdf");
        ASSERT_TRUE(ProgramSucceeds({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                     "-dAutoFilterColorImages=false", "-dEncodeColorImages=true",
                                     std::string("-dColorImageFilter=/") + filter + "Encode", "-o", pdf.string(),
                                     source.string()}));
        CZR_NuboObjectImporterPdf importer;
        std::unique_ptr<CZR_NuboObject> group = importer.ImportPage(PathOf(pdf), 0, 0);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildCount(), 2u);
        CZR_NuboObject* picture = group->GetChild(0);
        ASSERT_EQ(picture->GetKind(), kObjectKindImage);
        const double unit = 96.0 / 72.0;
        EXPECT_NEAR(BoxWidth(*picture), 40 * unit, 0.01);
        EXPECT_NEAR(BoxHeight(*picture), 20 * unit, 0.01);
        // The picture's bottom edge and the square's lie on one line, y = 10 points on the page.
        EXPECT_NEAR(picture->GetCurveBox().maxY, group->GetChild(1)->GetCurveBox().maxY, 0.01);
        EXPECT_NEAR(picture->GetCurveBox().minX, 0.0, 0.01);
    }
}
} // namespace unity_PdfImportTest
