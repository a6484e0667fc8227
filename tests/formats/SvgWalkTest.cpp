// The drawing walk: which callbacks each kind of element sends, in which order.

#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgParser.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImagePng.h"
#include "core/Base64.h"
#include "core/FilePath.h"
#include "tests/formats/FormatsTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace unity_SvgWalkTest {

namespace {

// The calls between the root's opening and closing. Left out: the root's own opening (it ends with
// its text anchor, the last of its default style) and "SetOpacity 1", which every element sends
// since its style starts with the opacity set.
std::string ChildCalls(const std::string& content)
{
    std::vector<std::string> calls = RecordWalk("<svg>" + content + "</svg>");
    auto first = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c == "SetTextAnchor 0"; });
    EXPECT_NE(first, calls.end());
    std::string out;
    for (auto it = first + 1; it + 1 < calls.end(); ++it)
        if (*it != "SetOpacity 1")
            out += (out.empty() ? "" : "; ") + *it;
    return out;
}

// The same for content read as a file in folder, where its pictures are looked for.
std::string ChildCallsInFolder(const std::string& content, const std::filesystem::path& folder)
{
    WriteFileText(folder / "walk.svg", "<svg>" + content + "</svg>");
    WalkRecorder recorder;
    zrsvgparser::CZR_SvgParser parser;
    parser.Callbacks() = recorder.callbacks;
    parser.SetDocumentFolder(folder.string());
    EXPECT_TRUE(parser.ReadFile(std::fopen((folder / "walk.svg").c_str(), "rb")));
    const std::vector<std::string>& calls = recorder.calls;
    auto first = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c == "SetTextAnchor 0"; });
    EXPECT_NE(first, calls.end());
    std::string out;
    for (auto it = first + 1; it + 1 < calls.end(); ++it)
        if (*it != "SetOpacity 1")
            out += (out.empty() ? "" : "; ") + *it;
    return out;
}

TEST(SvgWalk, TheCallbacksOfEachElementKind)
{
    const struct {
        const char* content;
        const char* calls;
    } cases[] = {
        {"<g display='none'><rect width='5' height='5'/></g>", ""},
        {"<rect visibility='hidden' width='5'/>", "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 0; EndElement"},
        {"<defs><path d='M0 0 L1 1'/></defs>", ""},
        {"<circle id='c' r='0'/>", "BeginElement c; Transform 1 0 0 1 0 0; SetVisibility 1; EndElement"},
        {"<path d='M0 0 L10 10 Z'/>",
         "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; MoveTo 0 0; LineTo 10 10; ClosePath; EndPath; "
         "EndElement"},
        {"<path d='M0 0 Q1 1 2 0 A3 4 30 1 0 5 6 C1 2 3 4 5 6'/>",
         "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; MoveTo 0 0; QuadraticCurveTo 1 1 2 0; "
         "ArcTo 3 4 30 1 0 5 6; CurveTo 1 2 3 4 5 6; EndPath; EndElement"},
        {"<ellipse cx='1' cy='2' rx='3' ry='0'/>",
         "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; EndElement"},
        {"<circle cx='1' cy='2' r='3mm'/>",
         "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; DrawEllipse 1 2 3mm 3mm; EndElement"},
        {"<line x1='1' y2='2in'/>",
         "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; DrawLine 1 0 0 2in; EndElement"},
        {"<rect x='1' width='2' height='3' rx='4' transform='translate(5 6)'/>",
         "BeginElement -; Transform 1 0 0 1 5 6; SetVisibility 1; DrawRect 1 0 2 3 4 4; EndElement"},
        {"<text x='1'>hi</text>",
         "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; DrawText 1 0 hi; EndElement"},
        {"<g id='a' fill='red' stroke-width='2' opacity='0.5'><rect/></g>",
         "BeginGroup a; Transform 1 0 0 1 0 0; SetFillPaint 1; SetOpacity 0.5; SetStrokeWidth 2; SetVisibility 1; "
         "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; DrawRect 0 0 0 0 0 0; EndElement; EndGroup"},
        {"<symbol id='s' viewBox='0 0 2 2'><rect/></symbol><use xlink:href='#s' x='3' y='4' width='8' height='8'/>",
         "BeginElement s; Transform 1 0 0 1 0 0; SetVisibility 1; EndElement; "
         "BeginGroup -; Transform 1 0 0 1 3 4; SetVisibility 1; "
         "BeginGroup s; Transform 4 0 0 4 0 0; SetVisibility 1; "
         "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; DrawRect 0 0 0 0 0 0; EndElement; "
         "EndGroup; EndGroup"},
        {"<rect id='r' transform='scale(2)'/><use xlink:href='#r' x='1' transform='translate(10 0)'/>",
         "BeginElement r; Transform 2 0 0 2 0 0; SetVisibility 1; DrawRect 0 0 0 0 0 0; EndElement; "
         "BeginGroup -; Transform 1 0 0 1 11 0; SetVisibility 1; "
         "BeginElement r; Transform 2 0 0 2 0 0; SetVisibility 1; DrawRect 0 0 0 0 0 0; EndElement; EndGroup"},
        // A pattern draws nothing where it stands: only as the fill of a shape (below).
        {"<pattern id='p' patternTransform='scale(3)'><rect/></pattern>", ""},
        // A marker draws nothing where it stands: only on the vertices of the shapes that use it.
        {"<marker><rect/></marker>", ""},
        // Its content inherits from where the marker stands (the root's style, every initial
        // value), not from the line's stroke width.
        {"<marker id='m' markerWidth='2' markerHeight='2' refX='1' refY='1'><rect/></marker>"
         "<line x2='10' marker-end='url(#m)' stroke-width='3'/>",
         "BeginElement -; Transform 1 0 0 1 0 0; SetStrokeWidth 3; SetVisibility 1; DrawLine 0 0 10 0; EndElement; "
         "BeginGroup -; Transform 3 0 0 3 7 -3; SetColor; SetFillOpacity 1; SetFillPaint 1; SetFillRule 0; "
         "SetFontFamily sans-serif; SetFontSize 10; SetFontStyle 0; SetFontWeight 400; SetDashArray 0; "
         "SetDashOffset 0; SetLineCap 0; SetLineJoin 1; SetMiterLimit 4; SetStrokeOpacity 1; SetStrokePaint 0; "
         "SetStrokeWidth 1; SetVisibility 1; SetTextAnchor 0; SetVisibility 1; BeginElement -; "
         "Transform 1 0 0 1 0 0; SetVisibility 1; DrawRect 0 0 0 0 0 0; EndElement; EndGroup"},
        // A defs element opens nothing, so its own style is not sent either.
        {"<defs fill='red'/><rect/>",
         "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; DrawRect 0 0 0 0 0 0; EndElement"},
        // A viewBox without area disables its element.
        {"<svg viewBox='0 0 0 1'><rect/></svg>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChildCalls(c.content), c.calls) << c.content;
}

// Drawn as a fill, a pattern sends its content through its transform; what it leaves out (here
// both) comes from the pattern its href names, further down the file or up.
TEST(SvgWalk, APatternDrawnAsAFillTakesWhatItLeavesOutFromItsReference)
{
    const struct {
        const char* content;
        const char* calls;
    } cases[] = {
        {"<pattern id='p' patternTransform='scale(3)'><rect/></pattern>",
         "BeginElement p; Transform 1 0 0 1 0 0; SetVisibility 1; BeginGroup -; Transform 3 0 0 3 0 0; "
         "SetVisibility 1; BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; DrawRect 0 0 0 0 0 0; "
         "EndElement; EndGroup; EndElement"},
        {"<pattern id='p' href='#base'/><pattern id='base' patternTransform='scale(3)'><rect/></pattern>",
         "BeginElement p; Transform 1 0 0 1 0 0; SetVisibility 1; BeginGroup -; Transform 3 0 0 3 0 0; "
         "SetVisibility 1; BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; DrawRect 0 0 0 0 0 0; "
         "EndElement; EndGroup; EndElement"},
        // Its own transform and content win; a reference back to itself ends the chain.
        {"<pattern id='base' href='#p' patternTransform='scale(3)'><rect/></pattern>"
         "<pattern id='p' href='#base' patternTransform='scale(2)'><circle r='1'/></pattern>",
         "BeginElement p; Transform 1 0 0 1 0 0; SetVisibility 1; BeginGroup -; Transform 2 0 0 2 0 0; "
         "SetVisibility 1; BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; DrawEllipse 0 0 1 1; "
         "EndElement; EndGroup; EndElement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        WalkRecorder recorder;
        zrsvgparser::CZR_SvgParser parser;
        parser.Callbacks() = recorder.callbacks;
        const std::string svg = std::string("<svg xmlns='http://www.w3.org/2000/svg'>") + c.content + "</svg>";
        ASSERT_TRUE(parser.ReadMemory(svg.data(), svg.size()));
        EXPECT_EQ(recorder.Joined().find("DrawRect"), std::string::npos) << "drawn where it stands";
        zrsvgparser::CZR_SvgElement* pattern = parser.GetDocument()->FindById("p");
        ASSERT_NE(pattern, nullptr);
        recorder.calls.clear();
        zrsvgparser::DrawSvgPatternFill(*pattern, recorder.callbacks);
        std::string out;
        for (const std::string& call : recorder.calls)
            if (call != "SetOpacity 1")
                out += (out.empty() ? "" : "; ") + call;
        EXPECT_EQ(out, c.calls);
    }
}

TEST(SvgWalk, TheRootWithAViewBox)
{
    const std::vector<std::string> calls =
        RecordWalk("<svg id='root' width='10mm' height='20mm' viewBox='0 0 10 20'><rect/></svg>");
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "BeginGroup root");
    EXPECT_EQ(calls[1], "SetViewportDimension 10mm 20mm");
    EXPECT_EQ(calls[2], "ApplyViewBox 0 0 10 20 1 0 0 10mm 20mm");
    EXPECT_EQ(calls.back(), "EndGroup");
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Transform", 0) == 0; }),
        1); // only the rectangle's
    // The root sends every style property from its defaults.
    for (const char* expected : {"SetFillPaint 1", "SetStrokePaint 0", "SetStrokeWidth 1", "SetFillRule 0",
                                 "SetFontFamily sans-serif", "SetTextAnchor 0", "SetDashArray 0"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
}

TEST(SvgWalk, ClassRulesOfAStyleElementApplyWhenDrawing)
{
    const std::string calls = ChildCalls("<style>.x{stroke:red;opacity:.25}</style><rect class='x'/>");
    EXPECT_NE(calls.find("SetOpacity 0.25; SetStrokePaint 1"), std::string::npos) << calls;
}

TEST(SvgWalk, ImagesFromDataUrls)
{
    CZR_Image picture;
    ASSERT_TRUE(picture.Create(2, 1, 32));
    const uint8_t pixels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::copy(pixels, pixels + 8, picture.GetPixels());
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePngToMemory(picture, png));
    CZR_Base64 base64;
    ASSERT_TRUE(base64.Encode(png.data(), png.size()));
    const std::string data(reinterpret_cast<const char*>(base64.Data()), base64.Size());

    const std::string png64 = "<image width='2' height='1' xlink:href='DATA:image/PNG;base64," + data + "'/>";
    EXPECT_EQ(ChildCalls(png64),
              "BeginElement -; Transform 1 0 0 1 0 0; SetVisibility 1; DrawImage 2x1 255,0,0,255; EndElement");
    // An SVG picture, a web address, a plain path and broken data give no image.
    for (const std::string reference : {"data:image/svg+xml;base64,PHN2Zy8+", "http://example.invalid/a.png",
                                        "/tmp/a.png", "data:image/png;base64,AAAA"}) {
        const std::string calls = ChildCalls("<image width='2' height='1' xlink:href='" + reference + "'/>");
        EXPECT_EQ(calls.find("DrawImage"), std::string::npos) << reference;
    }
    // Without a size nothing is loaded.
    EXPECT_EQ(ChildCalls("<image xlink:href='DATA:image/PNG;base64," + data + "'/>").find("DrawImage"),
              std::string::npos);
}

TEST(SvgWalk, ImagesFromFiles)
{
    const std::filesystem::path folder = TestFolder();
    CZR_Image picture;
    ASSERT_TRUE(picture.Create(1, 1, 32));
    const uint8_t pixel[4] = {0, 255, 0, 255};
    std::copy(pixel, pixel + 4, picture.GetPixels());
    ASSERT_TRUE(SavePng(picture, PathOf(folder / "dot.png")));
    const std::string absolute = (folder / "dot.png").string();
    EXPECT_NE(ChildCallsInFolder("<image width='1' height='1' xlink:href='file://" + absolute + "'/>", folder)
                  .find("DrawImage 1x1 0,255,0"),
              std::string::npos);
    // Read from memory the document has no folder, so no file: URL leads anywhere it may read.
    EXPECT_EQ(ChildCalls("<image width='1' height='1' xlink:href='file://" + absolute + "'/>").find("DrawImage"),
              std::string::npos);
    // Devices, FIFOs, folders and missing files are never read.
    ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    std::filesystem::create_directories(folder / "sub");
    for (const std::string& path :
         std::vector<std::string>{"/dev/zero", (folder / "fifo.png").string(), folder.string(),
                                  (folder / "sub").string(), absolute + ".missing"})
        EXPECT_EQ(ChildCallsInFolder("<image width='1' height='1' xlink:href='file://" + path + "'/>", folder)
                      .find("DrawImage"),
                  std::string::npos)
            << path;
}

} // namespace

} // namespace unity_SvgWalkTest
