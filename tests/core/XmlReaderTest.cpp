#include "core/XmlReader.h"

#include "core/ColorValue.h"
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "tests/core/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include "tests/support/TestPaths.h"

namespace unity_XmlReaderTest {

namespace fs = std::filesystem;

namespace {

FilePath DataFile(const char* name)
{
    return PathOf(fs::path(NUBO_TEST_DATA_DIR) / "xml" / name);
}

long MaxResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A reader opened on text, with the root and the first child of the root at hand.
class XmlDocumentTest : public ::testing::Test {
protected:
    void Load(const std::string& text)
    {
        ASSERT_TRUE(m_reader.OpenMemory(text.data(), text.size())) << text;
        ASSERT_TRUE(m_reader.GetRoot(m_root));
        XmlChildList children;
        ASSERT_TRUE(children.Attach(m_root.node));
        if (children.count > 0) {
            ASSERT_TRUE(children.GetChild(0, m_first));
        }
    }
    // The value of attribute name of the first child (empty when missing).
    XmlValue Attribute(const char* name)
    {
        XmlValue value;
        XmlElement(m_first).GetAttribute(name, value);
        return value;
    }

    CZR_XmlReader m_reader;
    XmlValue m_root;
    XmlValue m_first;
};

} // namespace

TEST_F(XmlDocumentTest, ReadsTheProgramsOwnRootForm)
{
    Load("<xml version=\"1.0\" encoding=\"UTF-8\">\n<page name=\"a &amp; b&#x0a;c\"/>\n</xml>\n");
    WideStringBuffer name;
    ASSERT_TRUE(m_root.GetName(name));
    EXPECT_EQ(name.ToWString(), u"xml");
    XmlValue version;
    ASSERT_TRUE(XmlElement(m_root).GetAttribute("version", version));
    EXPECT_EQ(version.GetWString(), u"1.0");
    EXPECT_DOUBLE_EQ(version.GetDouble(0.0), 1.0);
    EXPECT_EQ(Attribute("name").GetWString(), u"a & b\nc");
    // An attribute value has no name.
    EXPECT_FALSE(Attribute("name").GetName(name));
}

TEST_F(XmlDocumentTest, TypedAttributes)
{
    Load("<xml><a empty=\"\" hex=\"0x10\" octal=\"010\" tail=\"12abc\" spaced=\"  -7\" word=\"abc\""
         " big=\"99999999999\" small=\"-99999999999\" minus=\"-2\" real=\"2.5e1x\" T=\"TRUE\""
         " t=\"True\" one=\"1\" yes=\"yes\"/></xml>");
    struct IntCase {
        const char* name;
        int32_t expected;
    };
    for (const IntCase& c :
         {IntCase{"empty", 5}, IntCase{"hex", 16}, IntCase{"octal", 8}, IntCase{"tail", 12}, IntCase{"spaced", -7},
          IntCase{"word", 0}, IntCase{"big", INT32_MAX}, IntCase{"small", INT32_MIN}, IntCase{"missing", 5}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Attribute(c.name).GetInt(5), c.expected);
    }
    EXPECT_EQ(Attribute("empty").GetUInt(), 0u);
    EXPECT_EQ(Attribute("hex").GetUInt(), 16u);
    EXPECT_EQ(Attribute("minus").GetUInt(), 4294967294u);
    EXPECT_EQ(Attribute("big").GetUInt(), UINT32_MAX);

    EXPECT_DOUBLE_EQ(Attribute("empty").GetDouble(1.5), 1.5);
    EXPECT_DOUBLE_EQ(Attribute("missing").GetDouble(1.5), 1.5);
    EXPECT_DOUBLE_EQ(Attribute("word").GetDouble(1.5), 0.0);
    EXPECT_DOUBLE_EQ(Attribute("real").GetDouble(1.5), 25.0);

    for (const char* name : {"T", "t"})
        EXPECT_TRUE(Attribute(name).GetBool()) << name;
    for (const char* name : {"one", "yes", "empty", "missing"})
        EXPECT_FALSE(Attribute(name).GetBool()) << name;

    // A missing attribute leaves the value untouched.
    XmlValue fresh;
    EXPECT_FALSE(XmlElement(m_first).GetAttribute("missing", fresh));
    EXPECT_TRUE(fresh.Text().IsEmpty());
    EXPECT_EQ(fresh.node, nullptr);
}

// Attribute values as the document means them, however they were written: references of every
// kind, a '&' among them, normalised white space, long and non-ASCII values.
TEST_F(XmlDocumentTest, AttributeValuesResolveAsWritten)
{
    const std::string longValue(300, 'x');
    Load("<xml><a amp=\"&amp;&#38;&#x26;\" mixed=\"1 &lt;&gt;&quot;&apos; 2\" tab=\"a\tb\nc\" "
         "long=\"" + longValue + "\" accent=\"\xc3\xa9t\xc3\xa9\" num=\"12\xc3\xa9\" longnum=\"" +
         std::string(70, ' ') + "42\"/></xml>");
    const struct {
        const char* name;
        std::u16string text;
    } cases[] = {
        {"amp", u"&&&"},
        {"mixed", u"1 <>\"' 2"},
        {"tab", u"a b c"},
        {"long", std::u16string(300, u'x')},
        {"accent", u"\u00e9t\u00e9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Attribute(c.name).GetWString(), c.text) << c.name;
    EXPECT_EQ(Attribute("num").GetInt(0), 12);
    EXPECT_EQ(Attribute("longnum").GetInt(0), 42);
    WideStringBuffer name;
    ASSERT_TRUE(m_first.GetName(name));
    EXPECT_EQ(name.ToWString(), u"a");
}

TEST_F(XmlDocumentTest, NumbersIgnoreTheProcessLocale)
{
    Load("<xml><a x=\"2.5\" y=\"2,5\"/></xml>");
    ScopedCommaLocale comma;
    EXPECT_DOUBLE_EQ(Attribute("x").GetDouble(0.0), 2.5);
    EXPECT_DOUBLE_EQ(Attribute("y").GetDouble(0.0), 2.0);
}

TEST_F(XmlDocumentTest, ElementText)
{
    Load("<xml><a>one<b>inner</b> two &amp; &#x41;<![CDATA[<c>]]></a><empty/><n> 0x1F </n></xml>");
    EXPECT_EQ(m_first.GetWString(), u"one two & A<c>");
    XmlChildList children;
    ASSERT_TRUE(children.Attach(m_root.node));
    XmlValue empty;
    ASSERT_TRUE(children.GetChild(1, empty));
    // An element without text: its text is empty, not missing, so numbers read 0.
    WideStringBuffer text(u"kept");
    EXPECT_TRUE(empty.GetText(text));
    EXPECT_EQ(text.ToWString(), u"kept");
    EXPECT_EQ(empty.GetInt(5), 0);
    EXPECT_DOUBLE_EQ(empty.GetDouble(1.5), 0.0);
    XmlValue number;
    ASSERT_TRUE(children.GetChild(2, number));
    EXPECT_EQ(number.GetInt(5), 31);
}

TEST_F(XmlDocumentTest, Colors)
{
    Load("<xml><a rgb=\"rgb;1;0;0.5\" short=\"rgb;1;0\" hsv=\"hsv;1;2;3\" cmyk=\"cmyk;0;1;0.5;0.25\""
         " lone=\";;\"/></xml>");
    ColorValue color;
    color.kind = ColorValue::KindCmyk;
    ASSERT_TRUE(Attribute("rgb").GetColor(color));
    EXPECT_EQ(color.kind, ColorValue::KindRgb);
    EXPECT_DOUBLE_EQ(color.red, 1.0);
    EXPECT_DOUBLE_EQ(color.green, 0.0);
    EXPECT_DOUBLE_EQ(color.blue, 0.5);

    ColorValue shortColor;
    shortColor.kind = ColorValue::KindCmyk;
    EXPECT_FALSE(Attribute("short").GetColor(shortColor));
    EXPECT_EQ(shortColor.kind, ColorValue::KindRgb);

    ColorValue unchanged(0x123456);
    EXPECT_TRUE(Attribute("hsv").GetColor(unchanged));
    EXPECT_FALSE(unchanged.Differs(ColorValue(0x123456)));
    EXPECT_TRUE(Attribute("lone").GetColor(unchanged));
    EXPECT_FALSE(unchanged.Differs(ColorValue(0x123456)));
    EXPECT_FALSE(Attribute("missing").GetColor(unchanged));

    ColorValue cmyk;
    ASSERT_TRUE(Attribute("cmyk").GetColor(cmyk));
    EXPECT_EQ(cmyk.kind, ColorValue::KindCmyk);
    EXPECT_DOUBLE_EQ(cmyk.magenta, 1.0);
    EXPECT_DOUBLE_EQ(cmyk.black, 0.25);
}

TEST_F(XmlDocumentTest, Base64Data)
{
    Load("<xml><a abc=\"QUJD\" empty=\"\"/><b>QU\nJD</b></xml>");
    size_t length = 99;
    auto bytes = Attribute("abc").GetBase64Data(length, true);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::memcmp(bytes.get(), "ABC", 4), 0);

    length = 99;
    EXPECT_EQ(Attribute("empty").GetBase64Data(length, true), nullptr);
    EXPECT_EQ(length, 99u);

    XmlChildList children;
    ASSERT_TRUE(children.Attach(m_root.node));
    XmlValue element;
    ASSERT_TRUE(children.GetChild(1, element));
    bytes = element.GetBase64Data(length, false);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), length), "ABC");
}

TEST_F(XmlDocumentTest, ChildLists)
{
    Load("<xml>\n  <a/>text<b/><!-- note --><c/>\n</xml>");
    XmlChildList children;
    EXPECT_FALSE(children.Attach(nullptr));
    ASSERT_TRUE(children.Attach(m_root.node));
    EXPECT_EQ(children.count, 3);
    std::u16string names;
    // Any order of visits gives the same children.
    for (int index : {2, 0, 1, 2}) {
        XmlValue child;
        WideStringBuffer name;
        ASSERT_TRUE(children.GetChild(index, child));
        ASSERT_TRUE(child.GetName(name));
        names += name.ToWString();
    }
    EXPECT_EQ(names, u"cabc");
    XmlValue child;
    EXPECT_FALSE(children.GetChild(3, child));
    EXPECT_FALSE(children.GetChild(-1, child));

    XmlChildList empty;
    EXPECT_FALSE(empty.GetChild(0, child));
}

TEST(XmlReader, OpenFailures)
{
    const fs::path folder = TestFolder();
    CZR_XmlReader reader;
    XmlValue root;
    EXPECT_FALSE(reader.OpenFile(PathOf(folder / "missing.xml")));
    EXPECT_FALSE(fs::exists(folder / "missing.xml"));
    EXPECT_FALSE(reader.OpenFile(FilePath()));
    EXPECT_FALSE(reader.OpenFile(PathOf(folder)));

    // A pipe is refused at once instead of waiting for a writer.
    const fs::path fifo = folder / "pipe.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(reader.OpenFile(PathOf(fifo)));

    const std::string truncated = "<xml><page name=\"a\"><layer></page";
    EXPECT_FALSE(reader.OpenMemory(truncated.data(), truncated.size()));
    EXPECT_FALSE(reader.GetRoot(root));
    const std::string good = "<xml/>";
    ASSERT_TRUE(reader.OpenMemory(good.data(), good.size()));
    EXPECT_FALSE(reader.OpenMemory(nullptr, 4));
    EXPECT_FALSE(reader.GetRoot(root)); // a failed open drops the document before it
    const std::string rootless = "<!-- nothing -->";
    EXPECT_FALSE(reader.OpenMemory(rootless.data(), rootless.size()));

    WriteFileText(folder / "empty.xml", "");
    EXPECT_FALSE(reader.OpenFile(PathOf(folder / "empty.xml")));
}

TEST(XmlReader, EncodingsOfOtherProducers)
{
    CZR_XmlReader reader;
    ASSERT_TRUE(reader.OpenFile(DataFile("latin1.xml")));
    XmlValue root;
    ASSERT_TRUE(reader.GetRoot(root));
    XmlChildList children;
    ASSERT_TRUE(children.Attach(root.node));
    XmlValue pen;
    ASSERT_TRUE(children.GetChild(0, pen));
    XmlValue name;
    ASSERT_TRUE(XmlElement(pen).GetAttribute("name", name));
    EXPECT_EQ(name.GetWString(), u"caf\u00e9");

    // UTF-16 with a byte-order mark.
    const std::u16string text = u"\ufeff<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\u20ac\"/>";
    ASSERT_TRUE(reader.OpenMemory(text.data(), text.size() * 2));
    ASSERT_TRUE(reader.GetRoot(root));
    ASSERT_TRUE(XmlElement(root).GetAttribute("a", name));
    EXPECT_EQ(name.GetWString(), u"\u20ac");
}

TEST(XmlReader, RefusesEntityExpansionQuicklyAndWithoutLargeMemory)
{
    const long before = MaxResidentKilobytes();
    CZR_XmlReader reader;
    EXPECT_FALSE(reader.OpenFile(DataFile("entity-bomb.xml")));
    XmlValue root;
    EXPECT_FALSE(reader.GetRoot(root));
    EXPECT_LT(MaxResidentKilobytes() - before, 64 * 1024);

    const std::string bomb = ReadFileText(fs::path(NUBO_TEST_DATA_DIR) / "xml" / "entity-bomb.xml");
    EXPECT_FALSE(reader.OpenMemory(bomb.data(), bomb.size()));
}

TEST(XmlReader, LoadsNothingFromOutside)
{
    const fs::path folder = TestFolder();
    WriteFileText(folder / "secret.txt", "secret");
    const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY s SYSTEM \"file://" +
                                 (folder / "secret.txt").string() + "\">]>\n<r a=\"x\">&s;</r>";
    CZR_XmlReader reader;
    EXPECT_FALSE(reader.OpenMemory(external.data(), external.size()));

    // A DTD by reference is neither fetched nor needed.
    const std::string referenced = "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\">\n"
                                   "<r a=\"x\">&amp;</r>";
    ASSERT_TRUE(reader.OpenMemory(referenced.data(), referenced.size()));
    XmlValue root;
    ASSERT_TRUE(reader.GetRoot(root));
    EXPECT_EQ(root.GetWString(), u"&");

    // Attribute defaults of an internal DTD are not attributes of the document.
    const std::string defaults = "<!DOCTYPE r [<!ATTLIST r d CDATA \"dflt\">]><r/>";
    ASSERT_TRUE(reader.OpenMemory(defaults.data(), defaults.size()));
    ASSERT_TRUE(reader.GetRoot(root));
    XmlValue value;
    EXPECT_FALSE(XmlElement(root).GetAttribute("d", value));
}

} // namespace unity_XmlReaderTest
