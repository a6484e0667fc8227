// HTML pages: escaped text reads back as the text it was (Python's html.unescape), bytes that are
// no UTF-8 keep their own references, and the markup's line feeds reach the file as CR LF.

#include "core/FilePath.h"
#include "core/HtmlWriter.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace unity_HtmlWriterTest {

namespace fs = std::filesystem;

TEST(HtmlWriter, EscapedTextUnescapesToTheInput)
{
    const fs::path folder = TestFolder();
    const std::string text = "Caf\xc3\xa9 <b>&amp; \"q\" 'a' \xe2\x82\xac \xf0\x9f\x98\x80 tab\there";
    CZR_HtmlWriter writer;
    ASSERT_TRUE(writer.Open(PathOf(folder / "index.html"), 0, false));
    writer.WriteNarrow("<p>\n");
    writer.WriteHtmlEscaped(text.c_str());
    EXPECT_TRUE(writer.Close());
    const std::string page = ReadFileText(folder / "index.html");
    EXPECT_EQ(page.substr(0, 5), "<p>\r\n");
    EXPECT_NE(page.find("Caf&#xe9; &lt;b&gt;&amp;amp; &quot;q&quot; &apos;a&apos; &#x20ac; &#x1f600; tab\there"),
              std::string::npos);
    WriteFileText(folder / "expected.txt", text);
    WriteFileText(folder / "check.py", "import sys, html\n"
                                       "page = open(sys.argv[1], encoding='utf-8', newline='').read()[5:]\n"
                                       "want = open(sys.argv[2], encoding='utf-8').read()\n"
                                       "sys.exit(0 if html.unescape(page) == want else 1)\n");
    EXPECT_EQ(RunProgram({"python3", (folder / "check.py").string(), (folder / "index.html").string(),
                          (folder / "expected.txt").string()}),
              0);

    // Bytes that start no character: each byte its own reference, the ASCII after it unchanged.
    CZR_HtmlWriter broken;
    ASSERT_TRUE(broken.Open(PathOf(folder / "b.html"), 0, false));
    broken.WriteHtmlEscaped("\xe9x\xc3(\xed\xa0\x80");
    EXPECT_TRUE(broken.Close());
    EXPECT_EQ(ReadFileText(folder / "b.html"), "&#xe9;x&#xc3;(&#xed;&#xa0;&#x80;");
}

} // namespace unity_HtmlWriterTest
