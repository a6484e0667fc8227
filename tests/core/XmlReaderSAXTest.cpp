#include "core/XmlReaderSAX.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "tests/core/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include "tests/support/TestPaths.h"

namespace unity_XmlReaderSAXTest {

namespace fs = std::filesystem;

namespace {

// A project-like file: the wanted elements sit at several depths, with ends of all kinds between.
constexpr char kProject[] = "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                            "<document>\n"
                            "  <page><layer><shape a=\"1\"/><preview data=\"QUJD\" n=\"deep\"/></layer></page>\n"
                            "  <Preview data=\"WFla\" n=\"capital\"/>\n"
                            "  <preview n=\"second\" note=\"x &amp; y&#x0a;z\">text<child/></preview>\n"
                            "  <project_help type=\"text\" txt=\"Help\"/>\n"
                            "  <preview/>\n"
                            "  <preview data=\"\" n=\"empty\"/>\n"
                            "  <preview data=\"!!!\" n=\"junk\"/>\n"
                            "</document>\n"
                            "</xml>\n";

class XmlSaxTest : public ::testing::Test {
protected:
    FilePath Write(const std::string& text)
    {
        const fs::path file = TestFolder() / "project.xml";
        WriteFileText(file, text);
        return PathOf(file);
    }

    CZR_XmlReaderSAX m_reader;
};

} // namespace

TEST_F(XmlSaxTest, FindsEachMatchAtAnyDepthInOrder)
{
    ASSERT_TRUE(m_reader.Open(Write(kProject)));
    std::vector<std::string> found;
    while (XmlSaxNode* node = m_reader.NextElement("preview")) {
        EXPECT_EQ(node->name.ToWString(), u"preview");
        const char* n = node->GetAttribute("n");
        found.push_back(n ? n : "(none)");
    }
    EXPECT_EQ(found, (std::vector<std::string>{"deep", "second", "(none)", "empty", "junk"}));
    // At the end of the file every later search gives nothing.
    EXPECT_EQ(m_reader.NextElement("preview"), nullptr);
    EXPECT_EQ(m_reader.NextElement("xml"), nullptr);
}

TEST_F(XmlSaxTest, Attributes)
{
    ASSERT_TRUE(m_reader.Open(Write(kProject)));
    XmlSaxNode* deep = m_reader.NextElement("preview");
    ASSERT_NE(deep, nullptr);
    size_t length = 99;
    auto bytes = deep->GetDataAttribute(length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::memcmp(bytes.get(), "ABC", 4), 0);
    EXPECT_EQ(deep->GetAttribute("N"), nullptr); // names compare exactly
    EXPECT_EQ(deep->GetAttribute(nullptr), nullptr);

    XmlSaxNode* second = m_reader.NextElement("preview");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetAttribute("note"), "x & y\nz");
    length = 99;
    EXPECT_EQ(second->GetDataAttribute(length), nullptr);
    EXPECT_EQ(length, 99u); // no "data" at all: untouched

    XmlSaxNode* bare = m_reader.NextElement("preview");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetAttribute("n"), nullptr);

    for (const char* expected : {"empty", "junk"}) {
        XmlSaxNode* node = m_reader.NextElement("preview");
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(node->GetAttribute("n"), expected);
        length = 99;
        EXPECT_EQ(node->GetDataAttribute(length), nullptr);
        EXPECT_EQ(length, 0u);
    }
}

TEST_F(XmlSaxTest, NamesCompareExactly)
{
    ASSERT_TRUE(m_reader.Open(Write(kProject)));
    XmlSaxNode* node = m_reader.NextElement("Preview");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetAttribute("n"), "capital");
    EXPECT_EQ(m_reader.NextElement("PREVIEW"), nullptr);
    EXPECT_EQ(m_reader.NextElement(nullptr), nullptr);
}

TEST_F(XmlSaxTest, DifferentNamesOneAfterAnother)
{
    ASSERT_TRUE(m_reader.Open(Write(kProject)));
    XmlSaxNode* help = m_reader.NextElement("project_help");
    ASSERT_NE(help, nullptr);
    EXPECT_STREQ(help->GetAttribute("txt"), "Help");
    // The search goes on after the element found, so the earlier previews are behind it.
    XmlSaxNode* preview = m_reader.NextElement("preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetAttribute("n"), nullptr);
}

// The rest of the file after the first match is never parsed: a damaged tail does not matter.
TEST_F(XmlSaxTest, StopsAtTheFirstMatch)
{
    std::string text = "<xml><a><b><preview data=\"QUJD\"/></b></a>";
    text += std::string(200000, 'x') + "<<<not xml at all";
    ASSERT_TRUE(m_reader.Open(Write(text)));
    XmlSaxNode* node = m_reader.NextElement("preview");
    ASSERT_NE(node, nullptr);
    size_t length = 0;
    EXPECT_NE(node->GetDataAttribute(length), nullptr);
    // Asking again runs into the damage and ends the search.
    EXPECT_EQ(m_reader.NextElement("preview"), nullptr);
    EXPECT_EQ(m_reader.NextElement("preview"), nullptr);
}

TEST_F(XmlSaxTest, DamageBeforeTheElementEndsTheSearch)
{
    ASSERT_TRUE(m_reader.Open(Write("<xml><a></b><preview data=\"QUJD\"/></xml>")));
    EXPECT_EQ(m_reader.NextElement("preview"), nullptr);
}

TEST_F(XmlSaxTest, LargeFileAcrossManyChunks)
{
    std::string text = "<xml>";
    for (int i = 0; i < 20000; ++i)
        text += "<item index=\"" + std::to_string(i) + "\"><sub/></item>\n";
    text += "<preview n=\"last\"/></xml>";
    ASSERT_TRUE(m_reader.Open(Write(text)));
    XmlSaxNode* node = m_reader.NextElement("preview");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetAttribute("n"), "last");

    ASSERT_TRUE(m_reader.Open(Write(text)));
    int items = 0;
    while (XmlSaxNode* item = m_reader.NextElement("item")) {
        ASSERT_EQ(std::string(item->GetAttribute("index")), std::to_string(items));
        ++items;
    }
    EXPECT_EQ(items, 20000);
}

TEST_F(XmlSaxTest, OpenFailuresAndReset)
{
    const fs::path folder = TestFolder();
    EXPECT_FALSE(m_reader.Open(FilePath()));
    EXPECT_FALSE(m_reader.Open(PathOf(folder / "missing.xml")));
    EXPECT_FALSE(m_reader.Open(PathOf(folder)));
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(m_reader.Open(PathOf(folder / "pipe")));
    EXPECT_EQ(m_reader.NextElement("preview"), nullptr);

    ASSERT_TRUE(m_reader.Open(Write(kProject)));
    ASSERT_NE(m_reader.NextElement("preview"), nullptr);
    EXPECT_TRUE(m_reader.Reset());
    EXPECT_EQ(m_reader.NextElement("preview"), nullptr);

    // An empty file is not a document.
    ASSERT_TRUE(m_reader.Open(Write("")));
    EXPECT_EQ(m_reader.NextElement("preview"), nullptr);
}

TEST_F(XmlSaxTest, RefusesEntityExpansionQuicklyAndWithoutLargeMemory)
{
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    ASSERT_TRUE(m_reader.Open(PathOf(fs::path(NUBO_TEST_DATA_DIR) / "xml" / "entity-bomb.xml")));
    EXPECT_EQ(m_reader.NextElement("preview"), nullptr);
    EXPECT_EQ(m_reader.NextElement("nubo_install"), nullptr);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);

    // Declaring any entity is refused, even a harmless one.
    ASSERT_TRUE(m_reader.Open(Write("<!DOCTYPE r [<!ENTITY e \"x\">]><r><preview a=\"&e;\"/></r>")));
    EXPECT_EQ(m_reader.NextElement("preview"), nullptr);
    // External entities are never loaded.
    ASSERT_TRUE(
        m_reader.Open(Write("<!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\"><r><preview a=\"&amp;\"/></r>")));
    XmlSaxNode* node = m_reader.NextElement("preview");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetAttribute("a"), "&");
}

} // namespace unity_XmlReaderSAXTest
