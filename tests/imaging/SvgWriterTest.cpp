/*
 * Checks the text that the SVG writer produces, object by object and for whole documents. A test
 * builds path, group, clip path or image objects, has the writer save them in the test's own
 * folder, and reads the file back after Close. Written and Body cut the result down to the part
 * between the root start tag and the end tag, so expected strings need not repeat the header.
 * Tests that depend on header settings, or that write straight to an open writer, drive Open and
 * Close themselves. Where xmllint can be run, it also confirms that some of the files are
 * well-formed XML.
 */
#include "imaging/svg/SvgWriter.h"

#include "imaging/Image.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

namespace unity_SvgWriterTest {

using namespace svgtk;

namespace {

// What the objects write between the root start tag and the end of the document.
std::string Body(const std::string& document)
{
    // Relies on xml:space being the last attribute of the root tag and on a line break straight
    // after it; a change to the header's layout turns every body into "(no document)".
    const size_t start = document.find("xml:space=\"preserve\">\n");
    // The search runs from the back, and the line break in front of the end tag belongs to the
    // match. An object that ends its own line therefore still shows its "\n" in the body.
    const size_t end = document.rfind("\n</svg>");
    if (start == std::string::npos || end == std::string::npos)
        return "(no document)";
    const size_t from = start + std::strlen("xml:space=\"preserve\">\n");
    return document.substr(from, end - from);
}

// Saves one object as the only root child and returns the body. The object has to be in
// rootChildren before the file is finished, and the file is read only after Close, when the end
// tag is there for Body to find. A failed Open or Close is recorded here, and the caller's
// comparison still runs.
std::string Written(std::unique_ptr<CZR_SvgObj> object, const std::filesystem::path& file)
{
    CZR_SvgWriter writer;
    CZR_SvgHeader header;
    header.width = 10;
    header.height = 10;
    header.viewBoxFactor = 1;
    writer.rootChildren.push_back(std::move(object));
    EXPECT_TRUE(writer.Open(PathOf(file), header));
    EXPECT_TRUE(writer.Close());
    return Body(ReadFileText(file));
}

// With the style given, the commands come out as d="M 1 2 L 3 4 ", including the blank after the
// last number.
std::unique_ptr<CZR_SvgPath> PathWithStyle(std::unique_ptr<CZR_SvgStyle> style)
{
    auto path = std::make_unique<CZR_SvgPath>();
    path->SetStyle(std::move(style));
    path->AddCommand(std::make_unique<CZR_SvgPathCommandMoveTo>(1, 2));
    path->AddCommand(std::make_unique<CZR_SvgPathCommandLineTo>(3, 4));
    return path;
}

TEST(SvgWriterObjects, StylesTransformsAndPaths)
{
    const std::filesystem::path folder = TestFolder();
    // A style with no flag set still writes its fill rule and "fill:none". A path without any
    // style object, such as closed below, has no style attribute at all.
    EXPECT_EQ(Written(PathWithStyle(std::make_unique<CZR_SvgStyle>()), folder / "a.svg"),
              "<path style=\"fill-rule:evenodd;fill:none;\" d=\"M 1 2 L 3 4 \"/>\n");

    auto style = std::make_unique<CZR_SvgStyle>();
    // The flags decide which properties are written. The stroke colour is flagged but not set, so
    // its default shows up as #000000.
    style->flags = CZR_SvgStyle::kFill | CZR_SvgStyle::kStroke | CZR_SvgStyle::kStrokeWidth | CZR_SvgStyle::kDashArray;
    // Each channel becomes two hex digits: 255, 0, 16 gives #FF0010, so a small value must keep
    // its leading zero.
    style->fill[0] = 255;
    style->fill[1] = 0;
    style->fill[2] = 16;
    style->strokeWidth = 3;
    style->dashes = {5, 2.5};
    EXPECT_EQ(Written(PathWithStyle(std::move(style)), folder / "b.svg"),
              "<path style=\"fill-rule:evenodd;fill:#FF0010;stroke:#000000;stroke-width:3;stroke-dasharray:5,2.5;\" "
              "d=\"M 1 2 L 3 4 \"/>\n");

    auto closed = std::make_unique<CZR_SvgPath>();
    closed->AddCommand(std::make_unique<CZR_SvgPathCommandMoveTo>(0, 0));
    closed->AddCommand(std::make_unique<CZR_SvgPathCommandCubicCurve>(1, 0, 2, 1, 2, 2.25));
    // Closing writes "z" without a blank after it, unlike the commands that end in numbers.
    closed->AddCommand(std::make_unique<CZR_SvgPathCommandClosePath>());
    EXPECT_EQ(Written(std::move(closed), folder / "c.svg"), "<path d=\"M 0 0 C 1 0 2 1 2 2.25 z\"/>\n");

    CZR_SvgWriter writer;
    CZR_SvgHeader header;
    ASSERT_TRUE(writer.Open(PathOf(folder / "t.svg"), header));
    // The transform is no child object and so cannot go through Written; it writes its attribute
    // straight into the open document. A fresh one is the identity matrix.
    CZR_SvgTransform().Write(writer);
    ASSERT_TRUE(writer.Close());
    EXPECT_NE(ReadFileText(folder / "t.svg").find("transform=\"matrix(1,0,0,1,0,0)\""), std::string::npos);
}

TEST(SvgWriterObjects, GroupsIdsAndClipPaths)
{
    const std::filesystem::path folder = TestFolder();
    // Clip path numbers run across documents.
    auto first = std::make_unique<CZR_SvgClipPath>();
    auto second = std::make_unique<CZR_SvgClipPath>();
    // The number is taken on construction, before any document exists. Another clip path created
    // earlier in the same process would shift both expected ids.
    EXPECT_EQ(first->id, u"CLIP1");
    EXPECT_EQ(second->id, u"CLIP2");

    auto group = std::make_unique<CZR_SvgGroup>();
    group->SetId(WideStringBuffer(u"A&B"));
    // The group gets a plain pointer while root later takes ownership. Moving the unique_ptr
    // leaves the object at its address, so the pointer still holds when the group writes
    // url(#CLIP1).
    group->SetClipPath(first.get());
    auto inner = std::make_unique<CZR_SvgGroup>();
    inner->SetId(WideStringBuffer(u"x\ny"));
    group->Add(std::move(inner));
    auto root = std::make_unique<CZR_SvgGroup>();
    // Children come out in the order they were added, which puts the clip path in front of the
    // group that refers to it. The root group has no id and still writes id="".
    root->Add(std::move(first));
    root->Add(std::move(group));
    EXPECT_EQ(Written(std::move(root), folder / "g.svg"),
              "<g id=\"\">\n<clipPath id=\"CLIP1\">\n</clipPath>\n<g id=\"A&amp;B\" clip-path=\"url(#CLIP1)\">\n"
              "<g id=\"x&#x0a;y\">\n</g>\n</g>\n</g>\n");
}

TEST(SvgWriterObjects, EscapesCodePoints)
{
    const std::filesystem::path file = TestFolder() / "e.svg";
    CZR_SvgWriter writer;
    CZR_SvgHeader header;
    ASSERT_TRUE(writer.Open(PathOf(file), header));
    // e acute becomes a reference; U+0141 (bit 7 clear) stays a character; the pair of U+1F600
    // is one character (bit 7 clear, so UTF-8), never two halves; control characters XML cannot
    // hold are left out, a tab stays; a lone half of a pair is dropped.
    writer.WriteEscaped(u"\u00e9\u0141<\U0001F600\x01\x1f\t'\"");
    writer.WriteEscaped(std::u16string(1, char16_t(0xD800)) + u"z");
    ASSERT_TRUE(writer.Close());
    const std::string text = ReadFileText(file);
    // C5 81 is U+0141 in UTF-8 and F0 9F 98 80 is U+1F600. The two control characters leave no
    // trace between that and the tab.
    EXPECT_EQ(Body(text), "&#xe9;\xC5\x81&lt;\xF0\x9F\x98\x80\t&apos;&quot;z");
}

TEST(SvgWriterObjects, RootUnitsAndValidity)
{
    const std::filesystem::path folder = TestFolder();
    // Unit 0 rounds to whole pixels, so 863.6 becomes 864. The unknown unit 9 also writes px but
    // keeps the fraction of 1.5.
    struct Case {
        int unit;
        double width;
        const char* expected;
    } cases[] = {{0, 863.6, " width=\"864px\""},
                 {3, 304.8, " width=\"304.8mm\""},
                 {1, 2.5, " width=\"2.5in\""},
                 {2, 10, " width=\"10cm\""},
                 {9, 1.5, " width=\"1.5px\""}};
    // Numbers stay in the C locale whatever the process locale is.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because the next setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string saved = old ? old : "C";
    // Two spellings of one locale, as systems differ in the name. German uses a decimal comma, so
    // a number formatted by the process locale would read 2,5 instead of 2.5. With neither
    // installed the cases run in the current locale.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    for (const Case& c : cases) {
        const std::filesystem::path file = folder / ("u" + std::to_string(c.unit) + ".svg");
        CZR_SvgWriter writer;
        writer.comment = u"Nubovant";
        // Declares the prefix that the next attribute uses, so the two belong together.
        writer.extraAttribute1 = "xmlns:nubo=\"https://nubovant.example/namespaces/nubovant\"";
        writer.extraAttribute2 = "nubo:dpi=\"96\"";
        CZR_SvgHeader header;
        header.width = c.width;
        header.height = 20;
        header.viewBoxFactor = 2;
        header.unit = c.unit;
        auto path = std::make_unique<CZR_SvgPath>();
        // The ampersand has to be escaped in the id, or xmllint would reject the file.
        path->SetId(WideStringBuffer(u"p&1"));
        path->AddCommand(std::make_unique<CZR_SvgPathCommandMoveTo>(0.5, 1));
        writer.rootChildren.push_back(std::move(path));
        ASSERT_TRUE(writer.Open(PathOf(file), header));
        ASSERT_TRUE(writer.Close());
        const std::string text = ReadFileText(file);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_NE(text.find("<!-- Nubovant -->\n"), std::string::npos);
        EXPECT_NE(text.find("M 0.5 1 "), std::string::npos);
        // Open takes the header by reference and the writer fills in the view box: height 20 times
        // factor 2 gives 40.
        EXPECT_EQ(header.viewBoxHeight, 40);
        // A status of -1 means that the program could not be run; the check is then passed over
        // and the text comparisons above stand alone.
        const int status = RunProgram({"xmllint", "--noout", "--nonet", file.string()});
        if (status != -1) {
            EXPECT_EQ(status, 0) << text;
        }
    }
    // The locale belongs to the whole process, so later tests would inherit the German one.
    std::setlocale(LC_NUMERIC, saved.c_str());

    // A file that cannot be created is reported.
    CZR_SvgWriter writer;
    CZR_SvgHeader header;
    // The folder "missing" is never created, and Open does not create it either.
    EXPECT_FALSE(writer.Open(PathOf(folder / "missing" / "x.svg"), header));
}

TEST(SvgWriterObjects, ImagesAsPngDataOrReference)
{
    auto linked = std::make_unique<CZR_SvgImage>();
    // Without pixel data the element keeps its default size of 100 by 100 and writes the
    // reference, escaped, as the link.
    linked->reference = u"a&b.png";
    const std::filesystem::path linkedFile = TestFolder() / "linked.svg";
    EXPECT_EQ(Written(std::move(linked), linkedFile),
              "<image  x=\"0\" y=\"0\" width=\"100\" height=\"100\" preserveAspectRatio=\"none\"  "
              "xlink:href=\"a&amp;b.png\"/>\n");
    const int status = RunProgram({"xmllint", "--noout", "--nonet", linkedFile.string()});
    if (status != -1) {
        EXPECT_EQ(status, 0);
    }

    CZR_Image image;
    // One row of two pixels with three bytes each, matching the 24 bits per pixel passed to
    // Create.
    const uint8_t pixels[6] = {255, 0, 0, 0, 0, 255};
    ASSERT_TRUE(image.Create(2, 1, 24, pixels));
    auto element = std::make_unique<CZR_SvgImage>();
    // The element takes its size from the picture, hence 2 by 1 in the text instead of 100 by 100.
    ASSERT_TRUE(element->SetImage(image));
    EXPECT_EQ(element->width, 2);
    const std::string text = Written(std::move(element), TestFolder() / "i.svg");
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test. The rest of the base64 data depends on how the PNG was compressed and is not
    // compared.
    EXPECT_EQ(text.rfind("<image  x=\"0\" y=\"0\" width=\"2\" height=\"1\" preserveAspectRatio=\"none\" "
                         " xlink:href=\"data:image/png;base64,iVBORw0KGgo",
                         0),
              0u)
        << text;
}

} // namespace

} // namespace unity_SvgWriterTest
