/*
 * Runs writing callbacks against the XML writers and compares the resulting text byte for byte.
 * FileText sends a callback through Open, write and Close on disk, so its result includes what
 * opening and closing add. MemoryBody reads the buffer before Close with default options, so it
 * shows just what the callback wrote. Callbacks take the base writer type, which lets one callback
 * run through both kinds and expose where they differ. Further tests cover buffer growth,
 * reopening, a round trip through the reader and acceptance by xmllint.
 */
#include "core/XmlWriter.h"

#include "core/ColorValue.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "tests/core/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace unity_XmlWriterTest {

namespace fs = std::filesystem;

namespace {

// There are no question marks, so this is an ordinary start tag of an element named xml and not a
// declaration. kTrailer must close it, and whatever is written in between becomes its child.
constexpr char kHeader[] = "<xml version=\"1.0\" encoding=\"UTF-8\">\n";
constexpr char kTrailer[] = "\n</xml>\n";

XmlWriterOptions ProgramOptions()
{
    XmlWriterOptions options;
    options.relativePaths = true;
    options.header = true;
    return options;
}

// The text a file writer leaves after write has run between Open and Close.
std::string FileText(const std::function<void(CZR_XmlWriter&)>& write, XmlWriterOptions options = ProgramOptions())
{
    // Open is told not to overwrite, so out.xml must not exist yet. Tests that call FileText
    // several times depend on TestFolder giving a folder without it on each call.
    const fs::path file = TestFolder() / "out.xml";
    {
        CZR_XmlWriter writer;
        EXPECT_TRUE(writer.Open(PathOf(file), options, false));
        write(writer);
        EXPECT_TRUE(writer.Close());
    }
    // Read after Close, because the finished text appears under this name only once the document
    // is complete.
    return ReadFileText(file);
}

std::string MemoryText(CZR_XmlWriterMemory& writer)
{
    // The length is passed explicitly because a completely full buffer has no room for a
    // terminating zero.
    return std::string(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength());
}

std::string MemoryBody(const std::function<void(CZR_XmlWriter&)>& write)
{
    CZR_XmlWriterMemory writer;
    // Default options have the header off, and the text is taken before Close, so neither a header
    // nor a final newline mixes with the body.
    XmlWriterOptions options;
    EXPECT_TRUE(writer.Open(options));
    write(writer);
    return MemoryText(writer);
}

// A page record as the program's writers put it together.
void WritePage(CZR_XmlWriter& w)
{
    ColorValue color;
    color.SetRgb(1.0, 0.5, 0.0);
    // With false the tag stays open and ends in a space, so the attributes can follow. The caller
    // writes the names, the quotes and the closing bracket itself, while WriteEscapedWide keeps
    // quotes in the value from ending it early.
    w.BeginTag(u"page", false);
    w.WriteNarrow("name=\"");
    w.WriteEscapedWide(u"Tom & \"Jerry\"\nline\t2 \u00e9");
    w.WriteNarrow("\" w=\"").WriteDouble(8.5).WriteNarrow("\" h=\"").WriteDouble(11.0);
    w.WriteNarrow("\" n=\"").WriteInt(-3).WriteNarrow("\" visible=\"").WriteBool(true);
    w.WriteNarrow("\" color=\"").WriteColor(color).WriteNarrow("\">\n");
    w.BeginTag(u"layer", true);
    w.WriteNarrow("</page>");
}

// The newline and tab in the name are character references because an XML parser turns literal
// ones inside an attribute into spaces. 11.0 becomes "11", while color parts keep four decimals,
// as in 0.5000.
constexpr char kPageText[] =
    "<page name=\"Tom &amp; &quot;Jerry&quot;&#x0a;line&#x09;2 \xc3\xa9\" w=\"8.5\" h=\"11\" n=\"-3\" "
    "visible=\"true\" color=\"rgb;1.0000;0.5000;0.0000\">\n<layer />\n</page>";

} // namespace

TEST(XmlWriter, FileHasTheProgramsOwnRootForm)
{
    EXPECT_EQ(FileText(WritePage), std::string(kHeader) + kPageText + kTrailer);
}

TEST(XmlWriter, HeaderOptions)
{
    XmlWriterOptions standard = ProgramOptions();
    // A real declaration opens no element, so Close adds just a newline here instead of the
    // closing xml tag. With the header off that newline is still added.
    standard.standardDeclaration = true;
    EXPECT_EQ(FileText([](CZR_XmlWriter& w) { w.WriteNarrow("<a/>"); }, standard),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<a/>\n");
    XmlWriterOptions none;
    EXPECT_EQ(FileText([](CZR_XmlWriter& w) { w.WriteNarrow("<a/>"); }, none), "<a/>\n");
}

TEST(XmlWriter, OpenRespectsExistingFilesAndFolders)
{
    const fs::path folder = TestFolder();
    const fs::path file = folder / "keep.xml";
    WriteFileText(file, "old");
    {
        CZR_XmlWriter writer;
        // The file exists and overwriting is off, so Open refuses. The writer then has no target:
        // text given to it is dropped, and Close still returns true because nothing failed to be
        // written.
        EXPECT_FALSE(writer.Open(PathOf(file), ProgramOptions(), false));
        writer.WriteNarrow("lost");
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(ReadFileText(file), "old");

    {
        CZR_XmlWriter writer;
        ASSERT_TRUE(writer.Open(PathOf(file), ProgramOptions(), true));
        writer.WriteNarrow("<a/>");
        // The old file stays in place until the new one is complete.
        EXPECT_EQ(ReadFileText(file), "old");
    } // the destructor completes the document
    EXPECT_EQ(ReadFileText(file), std::string(kHeader) + "<a/>" + kTrailer);

    // One writer goes through three failing opens: a folder as target, a missing parent folder and
    // an empty path. Permission to overwrite helps none of them, and missing folders are not
    // created.
    CZR_XmlWriter writer;
    EXPECT_FALSE(writer.Open(PathOf(folder), ProgramOptions(), true));
    EXPECT_FALSE(writer.Open(PathOf(folder / "missing" / "a.xml"), ProgramOptions(), true));
    EXPECT_FALSE(writer.Open(FilePath(), ProgramOptions(), true));
    // Nothing but the file written above is left in the folder (no temporary files).
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(XmlWriter, BeginTag)
{
    // With true the element is complete and its line ended; with false the trailing space leaves
    // room for attributes.
    EXPECT_EQ(MemoryBody([](CZR_XmlWriter& w) { w.BeginTag(u"page", true); }), "<page />\n");
    EXPECT_EQ(MemoryBody([](CZR_XmlWriter& w) { w.BeginTag(u"page", false); }), "<page ");
}

TEST(XmlWriter, Escaping)
{
    struct Case {
        const char* input;
        bool utf8;
        const char* expected;
    };
    // The flag says how bytes from 0x80 up are read: without it 0xE9 is one character and becomes
    // &#xe9;, with it the pair C3 A9 passes through unchanged. Tab, LF and CR become references,
    // and other control characters are dropped because XML 1.0 cannot hold them. Two literals are
    // split before the "b" because it is a hex digit and would otherwise join the \x1f escape.
    const Case cases[] = {
        {"\"a<b & \"c\"\"", false, "&quot;a&lt;b &amp; &quot;c&quot;&quot;"},
        {"\"a<b & \"c\"\"", true, "&quot;a&lt;b &amp; &quot;c&quot;&quot;"},
        {"it's > x", true, "it&apos;s &gt; x"},
        {"a\nb\rc\td", false, "a&#x0a;b&#x0d;c&#x09;d"},
        {"a\nb\rc\td", true, "a&#x0a;b&#x0d;c&#x09;d"},
        {"a\x01\x1f"
         "b",
         true, "ab"},
        {"a\x01\x1f"
         "b",
         false, "ab"},
        {"caf\xe9", false, "caf&#xe9;"},
        {"caf\xc3\xa9", true, "caf\xc3\xa9"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto write = [&](CZR_XmlWriter& w) { w.WriteEscaped(c.input, c.utf8); };
        EXPECT_EQ(MemoryBody(write), c.expected);
        // The same callback must give the same escaping on disk; the extra newline comes from
        // Close.
        EXPECT_EQ(FileText(write, XmlWriterOptions()), std::string(c.expected) + "\n");
    }
    // A null pointer writes nothing in each of these four calls, just like an empty string.
    EXPECT_EQ(MemoryBody([](CZR_XmlWriter& w) {
                  w.WriteEscaped(nullptr, true);
                  w.WriteEscapedWide(nullptr);
                  w.WriteWide(nullptr);
                  w.WriteNarrow(nullptr);
              }),
              "");
}

TEST(XmlWriter, MultiLineTextSurvivesASave)
{
    const fs::path file = TestFolder() / "note.xml";
    // The text holds LF, tab and CR LF on purpose. A parser turns a literal CR LF into LF, and
    // line breaks or tabs in an attribute into spaces, so the comparison below holds only if they
    // are written as references.
    const std::u16string note = u"first line\nsecond\tline\r\nthird <&>";
    {
        CZR_XmlWriter writer;
        ASSERT_TRUE(writer.Open(PathOf(file), ProgramOptions(), false));
        writer.WriteNarrow("<note text=\"");
        writer.WriteEscapedWide(note.c_str());
        writer.WriteNarrow("\">");
        writer.WriteEscapedWide(note.c_str());
        writer.WriteNarrow("</note>");
    }
    // The inner scope has ended, so the writer's destructor has already completed the file that is
    // opened here.
    CZR_XmlReader reader;
    ASSERT_TRUE(reader.OpenFile(PathOf(file)));
    XmlValue root;
    XmlChildList children;
    XmlValue child;
    // The root is the xml element from the header, so the note is its first child and not the root
    // itself.
    ASSERT_TRUE(reader.GetRoot(root));
    ASSERT_TRUE(children.Attach(root.node));
    ASSERT_TRUE(children.GetChild(0, child));
    XmlValue attribute;
    ASSERT_TRUE(XmlElement(child).GetAttribute("text", attribute));
    EXPECT_EQ(attribute.GetWString(), note);
    EXPECT_EQ(child.GetWString(), note);
}

TEST(XmlWriter, NumbersUseTheCLocaleGeneralForm)
{
    // Must come before the numbers are written and stay alive through the whole test. Its
    // destructor restores the locale even when an ASSERT returns early.
    ScopedCommaLocale comma;
    if (comma.Active()) {
        char probe[16];
        std::snprintf(probe, sizeof probe, "%g", 0.5);
        ASSERT_STREQ(probe, "0,5"); // the process locale really writes a decimal comma
    } else {
        std::printf("[   NOTE   ] no decimal-comma locale installed (e.g. de_DE.UTF-8); numbers are "
                    "checked in the current locale only\n");
    }
    // These follow printf's %g with six significant digits, so 1234.5678 rounds to 1234.57. The
    // exponent form starts below 0.0001 and at 1000000: 0.0001 and 999999 stay plain, while
    // 0.00001 gives 1e-05. Negative zero keeps its sign.
    const std::pair<double, const char*> doubles[] = {
        {0.1, "0.1"},
        {100.0, "100"},
        {-2.5, "-2.5"},
        {0.5, "0.5"},
        {1.0, "1"},
        {1234.5678, "1234.57"},
        {0.0, "0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {123456.0, "123456"},
        {1000000.0, "1e+06"},
        {1234567.0, "1.23457e+06"},
        {-0.000123456789, "-0.000123457"},
        {1e300, "1e+300"},
        {-0.0, "-0"},
        {999999.0, "999999"},
        {-999999.0, "-999999"},
        {std::nan(""), "nan"},
    };
    for (const auto& [value, expected] : doubles) {
        EXPECT_EQ(MemoryBody([&](CZR_XmlWriter& w) { w.WriteDouble(value); }), expected);
        EXPECT_EQ(MemoryBody([&](CZR_XmlWriter& w) { w.PutDouble(value); }), expected);
    }
    // 0.1f widened to double is about 0.100000001, and six digits round that back to 0.1.
    EXPECT_EQ(MemoryBody([](CZR_XmlWriter& w) { w.WriteFloat(0.1f); }), "0.1");
    EXPECT_EQ(MemoryBody([](CZR_XmlWriter& w) { w.PutFloat(2.25f); }), "2.25");

    ColorValue cmyk;
    cmyk.kind = ColorValue::KindCmyk;
    // Color parts have four fixed decimals, so 0.123456 becomes 0.1235. The comma locale is still
    // active when one is installed, so this also checks their decimal point.
    cmyk.SetCmyk(0.1, 0.25, 1.0, 0.123456);
    EXPECT_EQ(FileText([&](CZR_XmlWriter& w) { w.WriteColor(cmyk); }, XmlWriterOptions()),
              "cmyk;0.1000;0.2500;1.0000;0.1235\n");
}

TEST(XmlWriter, Integers)
{
    // The smallest signed values are included because their positive counterparts do not fit the
    // same type, and UINT32_MAX would show as -1 if it were treated as signed. The spaces keep
    // neighboring numbers apart.
    const auto text = MemoryBody([](CZR_XmlWriter& w) {
        w.WriteInt(-5).WriteChar(' ').WriteInt64(INT64_MIN).WriteChar(' ').WriteULong(UINT32_MAX);
        w.WriteChar(' ').WriteUInt(7).WriteChar(' ').WriteShort(-32768).WriteChar(' ').WriteUShort(65535);
        w.PutChar(' ');
        w.PutInt(INT32_MIN);
        w.PutChar(' ');
        w.PutUInt(0);
        w.PutChar(' ');
        w.PutShort(12);
        w.PutChar(' ');
        w.PutUShort(13);
        w.PutChar(' ');
        w.WriteBool(false);
    });
    EXPECT_EQ(text, "-5 -9223372036854775808 4294967295 7 -32768 65535 -2147483648 0 12 13 false");
}

TEST(XmlWriter, BytesAndCharactersDifferBetweenFileAndMemory)
{
    // The two kinds treat these calls in opposite ways. WriteByte(65) gives the character A in a
    // file but the digits 65 in memory, while PutWideChar of U+00E9 gives the digits 233 in a file
    // but the UTF-8 bytes C3 A9 in memory.
    const auto write = [](CZR_XmlWriter& w) {
        w.WriteByte(65);
        w.PutByte(66);
        w.WriteChar('C');
        w.PutWideChar(u'\u00e9');
    };
    EXPECT_EQ(FileText(write, XmlWriterOptions()), "ABC233\n");
    EXPECT_EQ(MemoryBody(write), "6566C\xc3\xa9");
    // A byte from 0x80 up stays valid UTF-8 in memory (as a character of the ANSI code page).
    EXPECT_EQ(MemoryBody([](CZR_XmlWriter& w) { w.WriteChar('\xe9'); }), "\xc3\xa9");
}

TEST(XmlWriter, ColorsAndBase64)
{
    ColorValue other;
    // A kind that is neither RGB nor CMYK writes nothing at all, not even a prefix.
    other.kind = 7;
    EXPECT_EQ(MemoryBody([&](CZR_XmlWriter& w) { w.WriteColor(other); }), "");
    ColorValue rgb;
    rgb.SetRgb(0.2, 0.4, 1.0);
    EXPECT_EQ(MemoryBody([&](CZR_XmlWriter& w) { w.WriteColor(rgb); }), "rgb;0.2000;0.4000;1.0000");

    // Starts at -1 so that a returned 0 can be told from a count that was never set. The count is
    // in output characters: 3 bytes make 4.
    int count = -1;
    EXPECT_EQ(MemoryBody([&](CZR_XmlWriter& w) { count = w.WriteBase64("ABC", 3); }), "QUJD");
    EXPECT_EQ(count, 4);
    // The wide form encodes UTF-16 little-endian bytes without a terminator: 41 00 E9 00 is 4
    // bytes, which pad out to 8 characters.
    EXPECT_EQ(MemoryBody([&](CZR_XmlWriter& w) { count = w.WriteBase64Wide(u"A\u00e9"); }), "QQDpAA==");
    EXPECT_EQ(count, 8);
    EXPECT_EQ(MemoryBody([&](CZR_XmlWriter& w) { count = w.WriteBase64(nullptr, 3); }), "");
    EXPECT_EQ(count, 0);
}

TEST(XmlWriter, PathsRelativeToTheWrittenFile)
{
    const fs::path folder = TestFolder();
    fs::create_directories(folder / "pictures");
    // The first path lies below the written file's folder and so can be made relative; the drive
    // path has nothing in common with it and stays as given. The ampersand is escaped in both
    // modes.
    const auto write = [&](CZR_XmlWriter& w) {
        w.WritePath(PathOf(folder / "pictures" / "a&b.png"));
        w.WriteChar('|');
        w.PutPath(FilePath(u"C:\\other\\x.png"));
    };
    // "./pictures" is relative to the folder of out.xml, so this relies on TestFolder returning
    // the same path inside FileText.
    EXPECT_EQ(FileText(write, ProgramOptions()),
              std::string(kHeader) + "./pictures/a&amp;b.png|C:\\other\\x.png" + kTrailer);
    const std::string absolute = FileText(write, XmlWriterOptions());
    EXPECT_EQ(absolute, (folder / "pictures" / "a&amp;b.png").string() + "|C:\\other\\x.png\n");
}

TEST(XmlWriterMemory, GrowsOnlyWhenFull)
{
    CZR_XmlWriterMemory writer;
    ASSERT_TRUE(writer.Open(ProgramOptions()));
    EXPECT_EQ(writer.GetCapacity(), CZR_XmlWriterMemory::kGrowth);
    const uint32_t header = static_cast<uint32_t>(std::strlen(kHeader));
    EXPECT_EQ(writer.GetLength(), header);

    // Together with the header this fills the buffer to its last byte, which must not make it grow
    // yet.
    const std::string fill(CZR_XmlWriterMemory::kGrowth - header, 'x');
    writer.AppendBytes(fill.data(), static_cast<uint32_t>(fill.size()));
    EXPECT_EQ(writer.GetCapacity(), CZR_XmlWriterMemory::kGrowth);
    EXPECT_EQ(writer.GetRemaining(), 0u);
    EXPECT_EQ(writer.GetLength(), writer.GetCapacity()); // no room for a terminator: use the length

    writer.AppendBytes("y", 1);
    // Growth adds kGrowth to what is needed: kGrowth + 1 bytes needed plus kGrowth more gives 2 *
    // kGrowth + 1.
    EXPECT_EQ(writer.GetCapacity(), 2 * CZR_XmlWriterMemory::kGrowth + 1);
    EXPECT_EQ(writer.GetLength(), CZR_XmlWriterMemory::kGrowth + 1);
    EXPECT_TRUE(writer.Close());
    const std::string text = MemoryText(writer);
    EXPECT_EQ(text.substr(0, header), kHeader);
    // The trailer is 8 characters, so the last 9 are the appended "y" and the trailer, which shows
    // that nothing was lost when the buffer moved on to its larger size.
    EXPECT_EQ(text.substr(text.size() - 9), "y" + std::string(kTrailer));
    EXPECT_FALSE(writer.HasFailed());
}

TEST(XmlWriterMemory, CloseWritesTheTrailerOnceAndClearsTheRest)
{
    CZR_XmlWriterMemory writer;
    // A memory writer refuses to open a file path, and that refusal does not stop the next Open
    // from working.
    EXPECT_FALSE(writer.Open(FilePath(u"/tmp/never.xml"), ProgramOptions(), true));
    ASSERT_TRUE(writer.Open(ProgramOptions()));
    WritePage(writer);
    EXPECT_TRUE(writer.Close());
    // A second Close succeeds without adding another trailer, which the next comparison would
    // show.
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(MemoryText(writer), std::string(kHeader) + kPageText + kTrailer);
    const uint8_t* rest = writer.GetBuffer() + writer.GetLength();
    EXPECT_TRUE(std::all_of(rest, rest + writer.GetRemaining(), [](uint8_t b) { return b == 0; }));

    // Opening again starts a fresh document.
    ASSERT_TRUE(writer.Open(XmlWriterOptions()));
    writer.WriteNarrow("<a/>");
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(MemoryText(writer), "<a/>\n");
}

// Every kind of file the writers produce is well-formed XML to an independent parser.
TEST(XmlWriter, OutputIsAcceptedByXmllint)
{
    const fs::path folder = TestFolder();
    std::vector<fs::path> files;
    // An ASSERT in here returns from the lambda and not from the test. The local writer is
    // destroyed at the end of each call, so every file is complete before xmllint reads it.
    const auto add = [&](const char* name, XmlWriterOptions options, const std::function<void(CZR_XmlWriter&)>& write) {
        files.push_back(folder / name);
        CZR_XmlWriter writer;
        ASSERT_TRUE(writer.Open(PathOf(files.back()), options, false));
        write(writer);
    };
    add("page.xml", ProgramOptions(), WritePage);
    XmlWriterOptions standard = ProgramOptions();
    standard.standardDeclaration = true;
    add("standard.xml", standard, WritePage);
    // Collects input that could break well-formedness: control characters, bytes above 0x7F, a
    // lone surrogate and "]]>", which may not stand literally in text. Only acceptance by the
    // parser is checked, not the exact output. The Base64 call passes a length because its data
    // begins with a zero byte.
    add("awkward.xml", ProgramOptions(), [](CZR_XmlWriter& w) {
        w.WriteNarrow("<t a=\"");
        w.WriteEscaped("ctl\x01\x02\x7f bytes \xe9\xff", false);
        w.WriteNarrow("\" b=\"");
        w.WriteEscapedWide(u"\u00e9\u20ac\U0001F600 \xd800 lone");
        w.WriteNarrow("\" c=\"");
        w.WriteBase64("\x00\xff", 2);
        w.WriteNarrow("\">");
        w.WriteEscapedWide(u"]]> <!-- -->");
        w.WriteNarrow("</t>");
    });

    CZR_XmlWriterMemory memory;
    ASSERT_TRUE(memory.Open(ProgramOptions()));
    WritePage(memory);
    memory.WriteNarrow("<c>");
    memory.PutWideChar(u'\u20ac');
    memory.WriteChar('\xe9');
    memory.WriteNarrow("</c>");
    EXPECT_TRUE(memory.Close());
    files.push_back(folder / "memory.xml");
    WriteFileText(files.back(), MemoryText(memory));

    const fs::path broken = folder / "broken.xml";
    WriteFileText(broken, "<a><b></a>");
    // A file known to be malformed goes first. A status of -1 means the tool could not be run, and
    // a status of 0 would mean that acceptance of the other files proves nothing.
    const int brokenStatus = RunXmllint(broken);
    if (brokenStatus == -1)
        GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
    ASSERT_NE(brokenStatus, 0); // the check itself can fail

    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(RunXmllint(file), 0) << ReadFileText(file);
    }
}

} // namespace unity_XmlWriterTest
