// Files made to hurt the reader: cut short, inflated, nested without end, full of values no page
// can hold. Each gives a clear answer, changes nothing it should not and writes nothing outside.

#include "core/Base64.h"
#include "document/NuboTileLayout.h"
#include "imaging/Image.h"
#include "document/NuboObjectRoot.h"
#include "project/NuboZorpReader.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

namespace unity_ZorpHostileTest {

namespace fs = std::filesystem;

namespace {

// Takes Size() characters from the encoder's buffer by count, so nothing depends on a terminating
// zero. The result goes straight into a quoted attribute value.
std::string Encoded(const std::string& bytes)
{
    CZR_Base64 base64;
    base64.Encode(bytes.data(), bytes.size());
    return std::string(reinterpret_cast<const char*>(base64.Data()), base64.Size());
}

// Puts the lowest byte first whatever the host's byte order: Le32(10) is 0A 00 00 00. The shift
// binds tighter than the mask, and the braced list keeps zero bytes that a C string would end at.
std::string Le32(uint32_t v)
{
    return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

// The state of a document that a refused read must leave alone.
std::string Fingerprint(CZR_NuboDocument& document)
{
    // Joins mat size, title, tool code and then each page's name and tile count in page order. A
    // refused read that altered something else would pass unnoticed, so a new part of the document
    // to protect must be added here.
    std::string text = std::to_string(document.GetMatWidth()) + "x" + std::to_string(document.GetMatHeight()) + " " +
                       document.GetProjectInfo().title.ToUtf8String() + " " +
                       std::to_string(document.GetToolData().toolCode);
    for (const auto& page : document.GetPages())
        text += "|" + page->GetName().ToUtf8String() + ":" + std::to_string(page->GetTileLayout().GetTileCount());
    return text;
}

// Gives the document values of its own, so that the fingerprint shows both a reader that
// overwrites them and one that resets them to defaults.
std::unique_ptr<CZR_NuboDocument> Victim()
{
    auto document = MakeDocument(2);
    document->SetMatSize(15000, 13000);
    document->GetProjectInfo().title.Assign(u"Mine");
    document->GetToolData().toolCode = 16;
    document->GetPage(1)->SetName(WideStringBuffer(u"Second"));
    return document;
}

TEST(ZorpHostile, TruncatedFilesChangeNothing)
{
    // A full file to cut: notes, thumbnail, help bundle and three pages with tiles.
    auto source = MakeDocument(3);
    source->GetProjectInfo().title.Assign(u"Source");
    source->GetProjectInfo().helpKind = kProjectHelpText;
    source->GetProjectInfo().helpText.Assign(u"help");
    for (size_t i = 0; i < 3; ++i) {
        CZR_NuboTileLayout& tiles = source->GetPage(i)->GetTileLayout();
        tiles.SetSingleTile({0, 0, 300, 300});
        tiles.columnCount = 2;
        tiles.BuildTiles();
    }
    const fs::path full = ProjectFolder() / "full.zorp4";
    CZR_NuboZorpWriter writer;
    ASSERT_TRUE(writer.WriteFile(PathOf(full), source.get(), kZorpSaveModeFull));
    const std::string text = ReadProjectText(full);
    // The last end tag closes the whole file. The cuts below stop at four of its six characters,
    // so even the longest one leaves the outer element open.
    const size_t end = text.rfind("</xml>");
    ASSERT_NE(end, std::string::npos);

    // One document serves every cut, so damage from any refused read would stay and show in the
    // next comparison.
    auto document = Victim();
    const std::string before = Fingerprint(*document);
    int refused = 0;
    // Dense steps at the start, wide ones after it: 0, 7, 14 up to 399 and 406, then 503, 600 and
    // so on.
    for (size_t length = 0; length < end + 5; length += (length < 400 ? 7 : 97)) {
        SCOPED_TRACE(length);
        const fs::path cut = WriteProject("cut.zorp4", text.substr(0, length));
        CZR_NuboZorpReader reader;
        EXPECT_FALSE(reader.ReadFile(PathOf(cut), document.get(), 0));
        EXPECT_EQ(reader.GetVersion()->GetErrorCode(), kZorpErrorUnreadable);
        // An assertion that ends the test, because the shared document would fail every later
        // comparison as well.
        ASSERT_EQ(Fingerprint(*document), before);
        CZR_Image image;
        // Either answer is accepted here, unlike for the malformed files below, which must give no
        // preview. What counts is that the call returns.
        reader.ReadPreview(PathOf(cut), image);
        ++refused;
    }
    // Shows that the loop really ran: the lengths from 0 to 399 alone make 58 cuts.
    EXPECT_GT(refused, 50);
    CZR_NuboZorpReader reader;
    // The same document then takes the uncut file, so the refusals came from the cuts and left it
    // usable.
    ASSERT_TRUE(reader.ReadFile(PathOf(full), document.get(), 0));
    EXPECT_EQ(document->GetProjectInfo().title.ToUtf8String(), "Source");
}

TEST(ZorpHostile, MalformedAndInflatedFilesAreRefused)
{
    // Opening and closing tags are kept apart so that one case leaves 100000 levels open and
    // another closes them all. The closed one must be refused although its tags balance.
    std::string deep;
    std::string closing;
    for (int i = 0; i < 100000; ++i) {
        deep += "<objects>";
        closing += "</objects>";
    }
    // In the entity case each name holds ten of the one before: a is 10 characters, b 100, and f
    // 1000000. Three attributes use f, so a small file would grow to three million characters.
    struct Case {
        const char* name;
        // A std::string and not a C string, because two of the cases contain zero bytes; those are
        // built with an explicit length, 12 + 1 + 13 + 1 = 27 for the second.
        std::string text;
    } cases[] = {
        {"BinaryGarbage", std::string("\0\x89PNG\xff\xfe\0\0zorp", 12)},
        {"NulInside", Frame(std::string("<nubo4_data>\0</nubo4_data>\n", 27))},
        {"UnendingNesting", Frame("<nubo4_data><pages><page>" + deep + "\n")},
        {"ClosedNesting", Frame("<nubo4_data><pages><page>" + deep + closing + "</page></pages></nubo4_data>\n")},
        {"EntityBomb",
         "<!DOCTYPE xml [<!ENTITY a \"0123456789\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>" +
             Frame("<preview data=\"&f;\" /><project_help type=\"text\" txt=\"&f;\" />"
                   "<nubo4_data tool_type=\"&f;\" />\n")},
        {"ExternalEntity", "<!DOCTYPE xml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
                               Frame("<project_notes title=\"&x;\" /><nubo4_data />\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = Victim();
        const std::string before = Fingerprint(*document);
        const fs::path path = WriteProject("bad.zorp4", c.text);
        CZR_NuboZorpReader reader;
        EXPECT_FALSE(reader.ReadFile(PathOf(path), document.get(), 0));
        EXPECT_EQ(reader.GetVersion()->GetErrorCode(), kZorpErrorUnreadable);
        EXPECT_EQ(Fingerprint(*document), before);
        CZR_Image image;
        // The preview and the help are read by paths of their own, so each must refuse the file as
        // the full read does.
        EXPECT_FALSE(reader.ReadPreview(PathOf(path), image));
        CZR_NuboProjectInfo info;
        EXPECT_FALSE(CZR_NuboZorp().ReadHelp(PathOf(path), PathOf(ProjectFolder()), info));
    }
}

TEST(ZorpHostile, ValuesNoPageCanHold)
{
    // Mixes integers at and beyond 32 bits, numbers that are not finite, hexadecimal and
    // upper-case words. Unlike the malformed files, this one is well-formed XML and has to open.
    const std::string page =
        "<page id=\"2147483647\" name=\"Edge\" color=\"-1\" regmark=\"a\" areg_tlx=\"nan\" "
        "areg_tly=\"-inf\" areg_trx=\"1e308\" guides=\"TRUE\" canvas=\"1\">"
        "<tiles col_type=\"fixed\" col_even=\"2000000000\" row_even=\"2000000000\" "
        "col_fixed=\"1e-300\" row_fixed=\"-1e308\" col_overlap=\"true\" col_overlap_inch=\"1e300\">"
        "<tile l=\"-2147483648\" t=\"-99999999999999\" r=\"2147483647\" b=\"0x7fffffff\"/></tiles>"
        "<guides><guide x=\"1e309\" a=\"-nan\" c=\"cmyk;nan;inf;-1;2\"/></guides>"
        "<canvas a=\"nan\" w=\"1e300\" h=\"-5\" x=\"inf\"><objects/></canvas>"
        "<selection><select id=\"-2147483648\"/></selection></page>";
    auto document = Victim();
    CZR_NuboZorpV5 zorp;
    ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("edge.zorp5", Frame("<nubo5_data mat_wu=\"2147483647\" "
                                                                      "mat_hu=\"-2147483648\" mat_zoom=\"nan\">"
                                                                      "<pages current=\"2147483647\">" +
                                                                      page + "</pages></nubo5_data>\n"))),
                              document.get(), 0));
    // Success together with this flag is the contract for bad values: the page is kept and the
    // caller can tell that something was replaced.
    EXPECT_TRUE(zorp.IsPartlyRead());
    ASSERT_EQ(document->GetPageCount(), 1u);
    CZR_NuboPage& read = *document->GetPage(0);
    EXPECT_EQ(read.GetPageNumber(), 2147483647);
    // Neither the 15000 the document had nor the 2147483647 of the file: a width out of range
    // gives 12000.
    EXPECT_EQ(document->GetMatWidth(), 12000);
    CZR_NuboTileLayout& tiles = read.GetTileLayout();
    EXPECT_EQ(tiles.columnCount, CZR_NuboTileLayout::kMaxGridCount);
    // A finite number is kept even when it is absurd, so BuildTiles below has to cope with a row
    // size of -1e308.
    EXPECT_EQ(tiles.rowSize, -1e308);
    ASSERT_EQ(tiles.GetTileCount(), 1u);
    TileRect cut;
    tiles.GetTile(0)->GetCutRect(cut);
    // The top edge of -99999999999999 stops at the lowest 32-bit value instead of wrapping, and
    // the bottom edge shows that 0x7fffffff is read as hexadecimal.
    EXPECT_EQ(cut, (TileRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}));
    // The layout still works on what was read: a grid over the widest area is bounded.
    tiles.BuildTiles();
    EXPECT_LE(tiles.GetTileCount(), size_t(1001) * 1001);
    EXPECT_TRUE(tiles.FollowDesignBounds(&read));
    // A page number at the top of the range does not wrap the next one.
    EXPECT_GT(document->GetNextPageNumber(), 0);
    EXPECT_EQ(read.GetSnapGuides()->guides.horizontal.size(), 1u);
    // 1e309 is above the largest double, about 1.8e308. The guide is kept and placed at 0, not
    // dropped.
    EXPECT_EQ(read.GetSnapGuides()->guides.horizontal[0]->x, 0.0);
}

TEST(ZorpHostile, BundlesInAFileWriteNothingOutside)
{
    const fs::path outside = ProjectFolder() / "x";
    for (const std::string& name :
         {std::string("../x"), std::string("../../x"), (ProjectFolder() / "x").string(), std::string("/abs/x")}) {
        SCOPED_TRACE(name);
        // After two opening bytes comes the size of the rest: one byte of name length, the name,
        // four bytes of content size and one byte of content. For "../x" that is 1 + 4 + 4 + 1 =
        // 10, the name's size plus 6.
        const std::string bundle =
            std::string("\x01\x00", 2) + Le32(name.size() + 6) + char(name.size()) + name + Le32(1) + "!";
        auto document = Victim();
        CZR_NuboZorpV4 zorp;
        const fs::path path = WriteProject(
            "bundle.zorp4", Frame("<project_help type=\"html\" data=\"" + Encoded(bundle) + "\" />\n<nubo4_data />\n"));
        // A bundle with a bad name costs only the help: the project opens, marked as partly read
        // and with no help files.
        ASSERT_TRUE(zorp.ReadFile(PathOf(path), document.get(), 0));
        EXPECT_TRUE(zorp.IsPartlyRead());
        EXPECT_TRUE(document->GetProjectInfo().helpFiles.empty());
        CZR_NuboProjectInfo info;
        // Two levels deep so that both climbing names land where the checks look: "../x" would be
        // show/x and "../../x" would be x in the project folder.
        const fs::path show = ProjectFolder() / "show" / "deeper";
        fs::create_directories(show);
        EXPECT_FALSE(CZR_NuboZorp().ReadHelp(PathOf(path), PathOf(show), info));
        EXPECT_TRUE(fs::is_empty(show));
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_FALSE(fs::exists(ProjectFolder() / "show" / "x"));
        EXPECT_FALSE(fs::exists("/abs/x"));
    }
}

TEST(ZorpHostile, ProjectReadsTakeValuesOverTenMegabytes)
{
    // A help picture of 12 MB: one attribute value of 16 MB once encoded.
    std::string picture(12 * 1024 * 1024, '\0');
    // Marks the first byte of each 4096-byte block with the low eight bits of the block's number;
    // all other bytes stay zero.
    for (size_t i = 0; i < picture.size(); i += 4096)
        picture[i] = char(i >> 12);
    // The size counts the length byte, the seven characters of the name, four bytes of content
    // size and the picture. The length byte is a literal of its own because in "\x07big" the b
    // would be taken as a hexadecimal digit.
    const std::string bundle = std::string("\x01\x00", 2) + Le32(1 + 7 + 4 + uint32_t(picture.size())) + "\x07" +
                               "big.png" + Le32(uint32_t(picture.size())) + picture;
    auto document = MakeDocument(0);
    CZR_NuboZorpV4 zorp;
    ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("large.zorp4", Frame("<project_help type=\"html\" data=\"" +
                                                                       Encoded(bundle) + "\" />\n<nubo4_data />\n"))),
                              document.get(), 0));
    // The size of the value alone must not mark the file as partly read.
    EXPECT_FALSE(zorp.IsPartlyRead());
    const auto& files = document->GetProjectInfo().helpFiles;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::file_size(files[0].GetNativePath()), picture.size());
}

} // namespace

namespace {

TEST(ZorpHostile, NestingWithinTheBoundIsRead)
{
    // 200 levels must open where 100000 are refused, so a change to the nesting limit has to stay
    // between the two.
    std::string nested;
    for (int i = 0; i < 200; ++i)
        nested += "<objects>";
    for (int i = 0; i < 200; ++i)
        nested += "</objects>";
    auto document = MakeDocument(0);
    CZR_NuboZorpV4 zorp;
    ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("nested.zorp4", Frame("<nubo4_data><pages><page name=\"Deep\">" +
                                                                        nested + "</page></pages></nubo4_data>\n"))),
                              document.get(), 0));
    EXPECT_EQ(document->GetPage(0)->GetName().ToUtf8String(), "Deep");
    // An element of no object kind inside a list is read as a shape; the lists inside it are not.
    EXPECT_EQ(document->GetPage(0)->GetRoot()->GetChildCount(), 1u);
}

} // namespace

} // namespace unity_ZorpHostileTest
