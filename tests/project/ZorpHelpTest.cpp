// Project notes and help: the notes element per version, the help bundle, the help page and the
// streaming help read.

#include "core/Base64.h"
#include "core/BitReader.h"
#include "core/BitStream.h"
#include "core/HtmlWriter.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "project/NuboZorpV2.h"
#include "project/NuboZorpV3.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

namespace unity_ZorpHelpTest {

namespace fs = std::filesystem;

namespace {

// The length is passed along, since a bundle contains zero bytes and would end early as a C
// string.
std::string Bytes(const CZR_BitStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetByteCount());
}

// The low byte comes first: 3 becomes 03 00.
std::string Le16(uint32_t v)
{
    return std::string{char(v & 0xFF), char(v >> 8 & 0xFF)};
}

// The low half goes first, so 53 becomes 35 00 00 00.
std::string Le32(uint32_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A bundle of the given names and contents, written byte by byte.
std::string Bundle(const std::vector<std::pair<std::string, std::string>>& files, int32_t claimedCount = -1)
{
    // The block holds one entry after another: a length byte, the name, four bytes of data length,
    // the data. The single length byte limits a name to 255 bytes.
    std::string block;
    for (const auto& [name, data] : files)
        block += char(name.size()) + name + Le32(static_cast<uint32_t>(data.size())) + data;
    // A claimed count of 0 or more replaces the true one, which lets a test build a header that
    // promises more files than the block holds.
    const uint32_t count = claimedCount >= 0 ? uint32_t(claimedCount) : uint32_t(files.size());
    // The header is 6 bytes: two for the file count and four for the size of the block behind it.
    return Le16(count) + Le32(static_cast<uint32_t>(block.size())) + block;
}

// False can mean that the reader did not open or that the bundle was refused, and the tests treat
// both alike.
bool Extract(CZR_NuboProjectInfo& info, const std::string& bundle, const fs::path& folder)
{
    CZR_BitReaderLittleEndian reader;
    // OpenBuffer takes a pointer to writable bytes, so it gets a copy and the caller's bundle
    // stays untouched.
    std::string copy = bundle;
    if (!reader.OpenBuffer(reinterpret_cast<uint8_t*>(copy.data()), static_cast<uint32_t>(copy.size()),
                           CZR_BitReader::FlagCopyBuffer))
        return false;
    return info.ExtractHelpBundle(reader, PathOf(folder));
}

std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    // Sub-folders are listed as well as files, and a symbolic link is marked with @, so an entry
    // of the wrong kind shows in the comparison.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(fs::relative(entry.path(), folder).string() + (entry.is_symlink() ? "@" : ""));
    // The order in which a folder is walked is not specified, so the names are sorted to compare
    // with a fixed list.
    std::sort(files.begin(), files.end());
    return files;
}

// Versions 3, 4 and 5 treat an absent attribute as empty or 0, overwriting what the info held.
// Version 2 leaves the email as it was, and keeps the cut type and help kind even when cut_type is
// given. The words are matched with their case, so "Draw" and "HTML" give 0. An id may be
// hexadecimal or decimal: 0x10 reads as 16 and 77 as 77.
TEST(ZorpNotes, ReadPerVersion)
{
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboZorp> zorp;
        const char* element;
        const char* title;
        const char* email;
        int32_t cutType;
        int32_t helpKind;
        uint32_t id;
    };
    Case cases[] = {
        {"V4Weed", std::make_unique<CZR_NuboZorpV4>(), "<project_notes title=\"T\" cut_type=\"weed\" help=\"text\"/>",
         "T", "", 0, 1, 0},
        {"V3Font", std::make_unique<CZR_NuboZorpV3>(), "<project_notes cut_type=\"font\" help=\"html\" id=\"0x10\"/>",
         "", "", 3, 2, 16},
        {"V5Case", std::make_unique<CZR_NuboZorpV5>(), "<project_notes cut_type=\"Draw\" help=\"HTML\"/>", "", "", 0, 0,
         0},
        {"V2KeepsWhatIsAbsent", std::make_unique<CZR_NuboZorpV2>(),
         "<project_notes title=\"T\" id=\"77\" cut_type=\"cut\"/>", "T", "old@x", 3, 1, 77},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboProjectInfo info;
        // These values differ from the defaults the newer versions are expected to set, so a field
        // that was cleared can be told from one that was not touched.
        info.email.Assign(u"old@x");
        info.cutType = 3;
        info.helpKind = 1;
        info.projectId = 5;
        CZR_XmlReader xml;
        EXPECT_TRUE(c.zorp->ReadProjectNotes(info, ParseElement(xml, c.element)));
        EXPECT_EQ(info.title.ToUtf8String(), c.title);
        EXPECT_EQ(info.email.ToUtf8String(), c.email);
        EXPECT_EQ(info.cutType, c.cutType);
        EXPECT_EQ(info.helpKind, c.helpKind);
        EXPECT_EQ(info.projectId, c.id);
    }
}

// Version 2 stops after the notes attribute, so the category set here is dropped without a sign.
// Version 4 writes all fields, the empty ones included.
TEST(ZorpNotes, WrittenPerVersion)
{
    CZR_NuboProjectInfo info;
    info.title.Assign(u"Star");
    info.author.Assign(u"Ann");
    info.category.Assign(u"Cards");
    // No word belongs to cut type 7. The attribute is still written, with an empty value.
    info.cutType = 7;
    info.helpKind = 2;
    struct Case {
        std::unique_ptr<CZR_NuboZorp> zorp;
        const char* expected;
    } cases[] = {
        {std::make_unique<CZR_NuboZorpV2>(),
         "<project_notes title=\"Star\" author=\"Ann\" email=\"\" website=\"\" notes=\"\" />\n"},
        {std::make_unique<CZR_NuboZorpV4>(),
         "<project_notes title=\"Star\" author=\"Ann\" email=\"\" website=\"\" notes=\"\" category=\"Cards\" "
         "keyword1=\"\" keyword2=\"\" keyword3=\"\" keyword4=\"\" description=\"\" cut_type=\"\" help=\"html\" />\n"},
    };
    for (const auto& c : cases) {
        CZR_XmlWriterMemory memory;
        ASSERT_TRUE(memory.Open(XmlWriterOptions{}));
        c.zorp->WriteProjectNotes(info, memory);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength()), c.expected);
    }
}

// Checks the bundle byte for byte against the one built by hand, then extracts it and bundles the
// extracted files again. The second bundle has to equal the first, which also shows that the order
// of the files is kept.
TEST(ZorpHelp, BundleLayout)
{
    const fs::path folder = ProjectFolder();
    WriteFileText(folder / "index.html", "<p>hi</p>");
    // The content begins with a zero byte, so the length of 4 is given explicitly.
    WriteFileText(folder / "pic.png", std::string("\0\1\2\3", 4));
    CZR_NuboProjectInfo info;
    // The last name is 304 characters long, more than one length byte can state. It is skipped and
    // not cut short, while gone.gif, which does not exist, still gets an entry with no data.
    info.helpFiles = {PathOf(folder / "index.html"), PathOf(folder / "pic.png"), PathOf(folder / "gone.gif"),
                      PathOf(folder / (std::string(300, 'n') + ".txt"))};
    CZR_BitStreamLittleEndian stream;
    EXPECT_TRUE(info.WriteHelpBundle(stream));
    EXPECT_EQ(Bytes(stream),
              Bundle({{"index.html", "<p>hi</p>"}, {"pic.png", std::string("\0\1\2\3", 4)}, {"gone.gif", ""}}))
        << "a missing file goes in empty; a name too long for the bundle stays out";
    // The three entries take 24, 16 and 13 bytes, so the header reads 3 files and 53 bytes. The
    // seventh byte is the length of the first name, 10 for index.html.
    EXPECT_EQ(Bytes(stream).substr(0, 7), Le16(3) + Le32((1 + 10 + 4 + 9) + (1 + 7 + 4 + 4) + (1 + 8 + 4)) + "\x0a");

    // Extracted again, the same bytes.
    const fs::path target = folder / "out";
    fs::create_directory(target);
    CZR_NuboProjectInfo copy;
    EXPECT_TRUE(Extract(copy, Bytes(stream), target));
    ASSERT_EQ(copy.helpFiles.size(), 3u);
    EXPECT_EQ(ReadFileText(target / "pic.png"), std::string("\0\1\2\3", 4));
    EXPECT_EQ(FilesBelow(target), (std::vector<std::string>{"gone.gif", "index.html", "pic.png"}));
    CZR_BitStreamLittleEndian again;
    copy.WriteHelpBundle(again);
    EXPECT_EQ(Bytes(again), Bytes(stream));
}

// Extraction has to get along with what the folder already holds: a plain file is replaced, a
// sub-folder of the same name is left and its entry skipped, and a symbolic link is replaced by a
// real file. The call still answers true when an entry was skipped.
TEST(ZorpHelp, ExtractionIntoAFolderWithContent)
{
    const fs::path folder = ProjectFolder() / "help";
    const fs::path outside = ProjectFolder() / "outside.txt";
    fs::create_directories(folder / "index.html");
    WriteFileText(folder / "index.html" / "keep.txt", "kept");
    WriteFileText(folder / "old.txt", "old");
    WriteFileText(outside, "outside");
    // The link points outside the help folder. Opening it for writing would change outside.txt, so
    // it has to be removed before the new file is created.
    fs::create_symlink(outside, folder / "link.txt");
    CZR_NuboProjectInfo info;
    info.helpFiles = {PathOf(folder / "earlier")};
    EXPECT_TRUE(Extract(info, Bundle({{"index.html", "page"}, {"old.txt", "new"}, {"link.txt", "through?"}}), folder));
    EXPECT_EQ(ReadFileText(folder / "index.html" / "keep.txt"), "kept") << "the sub-folder is left";
    EXPECT_EQ(ReadFileText(folder / "old.txt"), "new");
    EXPECT_EQ(ReadFileText(outside), "outside") << "a link is not written through";
    EXPECT_FALSE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadFileText(folder / "link.txt"), "through?");
    // The list is replaced, not extended: "earlier" is gone, and index.html is missing because it
    // was not written. The other two keep the order of the bundle.
    ASSERT_EQ(info.helpFiles.size(), 2u);
    EXPECT_EQ(info.helpFiles[0].GetFileName(false), u"old.txt");
    EXPECT_EQ(info.helpFiles[1].GetFileName(false), u"link.txt");
}

TEST(ZorpHelp, HostileBundlesAreRefusedWhole)
{
    // Each bundle breaks one rule on names or sizes. A name has to be valid UTF-8, not empty, not
    // a dot or two dots, and without slash, backslash or zero byte. The counts and lengths must
    // fit the bytes present. The length bytes stand in literals of their own because a hex escape
    // would swallow a following f or a.
    struct Case {
        const char* name;
        std::string bundle;
    } cases[] = {
        {"Parent", Bundle({{"fine.txt", "a"}, {"../x", "escaped"}})},
        {"Absolute", Bundle({{"fine.txt", "a"}, {"/abs/x", "escaped"}})},
        {"SubFolder", Bundle({{"a/b", "nested"}})},
        {"Backslash", Bundle({{"..\\x", "escaped"}})},
        {"DotDot", Bundle({{"..", "x"}})},
        {"Dot", Bundle({{".", "x"}})},
        {"EmptyName", Bundle({{"", "x"}})},
        {"NulInName", Bundle({{std::string("a\0b", 3), "x"}})},
        {"NotUtf8", Bundle({{"\xff\xfe.txt", "x"}})},
        {"MoreFilesThanHeld", Bundle({{"fine.txt", "a"}}, 3)},
        {"MoreDataThanHeld", Bundle({{"fine.txt", "a"}}).substr(0, 6) +
                                 "\x08"
                                 "fine.txt" +
                                 Le32(1000) + "short"},
        {"NameCutShort", Le16(1) + Le32(20) +
                             "\x14"
                             "abc"},
        {"HeaderCutShort", std::string("\x01", 1)},
        {"Nothing", ""},
    };
    const fs::path root = ProjectFolder();
    // The target lies two levels down, so a name such as ../x would land in a, still below root,
    // where the listing would show it.
    const fs::path folder = root / "a" / "b";
    fs::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboProjectInfo info;
        // An entry that is already there shows whether a refused bundle touched the list.
        info.helpFiles = {PathOf(root / "before.txt")};
        EXPECT_FALSE(Extract(info, c.bundle, folder));
        // Several bundles start with a valid fine.txt. It must not appear either, so the whole
        // bundle has to be checked before the first file is written.
        EXPECT_TRUE(FilesBelow(folder).empty()) << "nothing of the bundle was written";
        EXPECT_EQ(FilesBelow(root), (std::vector<std::string>{"a", "a/b"}));
        ASSERT_EQ(info.helpFiles.size(), 1u) << "the help files stay as they were";
    }
    CZR_NuboProjectInfo info;
    // A target folder that does not exist is not created, and an empty path is refused too, though
    // the bundle itself is good.
    EXPECT_FALSE(Extract(info, Bundle({{"fine.txt", "a"}}), root / "missing"));
    EXPECT_FALSE(Extract(info, Bundle({{"fine.txt", "a"}}), FilePath().GetNativePath()));
}

// WriteHelpPage works by help kind: none answers false, text becomes an index.html built from the
// title and the help text, and files are copied into the folder.
TEST(ZorpHelp, HelpPage)
{
    const fs::path folder = ProjectFolder();
    CZR_NuboProjectInfo info;
    EXPECT_FALSE(info.WriteHelpPage(PathOf(folder))) << "no help";
    info.helpKind = kProjectHelpText;
    info.title.Assign(u"Caf\u00e9 <A&B>");
    // Carriage return and line feed each become a break of their own, so the first line end gives
    // two breaks and the second gives one. The tab passes through unchanged.
    info.helpText.Assign(u"one\r\ntwo\nthree\tfour \"q\" 'a'");
    ASSERT_TRUE(info.WriteHelpPage(PathOf(folder)));
    EXPECT_EQ(ReadFileText(folder / "index.html"),
              "<html><head><style>body,html {color: #000;font-family: Verdana, Arial, Tahoma, sans-serif;"
              "background-color: #dad8c5;font-size:10px;}#hint_header {}#hint_header h3 {margin-bottom:0px}"
              "#hint_header hr {margin-top:2px;margin-bottom:6px;color:#960;}</style></head><body>"
              "<div id=\"hintheader\"><h3>Caf&#xe9; &lt;A&amp;B&gt;</h3><hr/></div>"
              "one<br><br>two<br>three\tfour &quot;q&quot; &apos;a&apos;</body></html>");
    // The folder has to exist already, as the page writer does not create it.
    EXPECT_FALSE(info.WriteHelpPage(PathOf(folder / "missing")));

    // Help files are copied beside each other; an existing file of the name is replaced.
    const fs::path source = folder / "source";
    const fs::path target = folder / "target";
    fs::create_directories(source);
    fs::create_directories(target);
    WriteFileText(source / "index.html", "page");
    WriteFileText(source / "pic.png", "pic");
    WriteFileText(target / "index.html", "old");
    info.helpKind = kProjectHelpFiles;
    info.helpFiles = {PathOf(source / "index.html"), PathOf(source / "pic.png")};
    EXPECT_TRUE(info.WriteHelpPage(PathOf(target)));
    EXPECT_EQ(ReadFileText(target / "index.html"), "page");
    EXPECT_EQ(ReadFileText(target / "pic.png"), "pic");
    // Source and target are the same files here. Copying a file onto itself could empty it, so
    // such files have to be recognised and left.
    EXPECT_TRUE(info.WriteHelpPage(PathOf(source))) << "files already in the folder stay";
    EXPECT_EQ(ReadFileText(source / "pic.png"), "pic");
}

// The last argument of Open decides whether an existing file may be replaced. With false the open
// fails and the old content stays; a folder cannot be opened even with true.
TEST(ZorpHelp, HtmlWriterOpenRules)
{
    const fs::path folder = ProjectFolder();
    WriteFileText(folder / "page.html", "old");
    CZR_HtmlWriter writer;
    EXPECT_FALSE(writer.Open(PathOf(folder / "page.html"), 0, false));
    EXPECT_EQ(ReadFileText(folder / "page.html"), "old");
    EXPECT_FALSE(writer.Open(PathOf(folder), 0, true));
    ASSERT_TRUE(writer.Open(PathOf(folder / "page.html"), 0, true));
    // WriteNarrow puts markup out as it stands, while the escaping call turns the single byte E9
    // into a character reference and each line end character into a break.
    writer.WriteNarrow("<b>");
    writer.WriteHtmlEscaped("\xe9\r\n");
    // The file is closed before it is read back, so that everything written has arrived.
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ReadFileText(folder / "page.html"), "<b>&#xe9;<br><br>");
}

// ReadHelp belongs to the base class and does not depend on a version. It fills the info from the
// help element and puts the files into the given folder. The kind is set even when the bundle is
// refused, so a caller has to look at the result as well. An unknown type counts as read, with
// kind 0 and no files.
TEST(ZorpHelp, ReadHelpOfAFile)
{
    const fs::path folder = ProjectFolder() / "show";
    fs::create_directories(folder);
    CZR_NuboZorp zorp;
    struct Case {
        const char* name;
        std::string help;
        bool result;
        int32_t kind;
        std::vector<std::string> files;
    };
    CZR_Base64 good;
    const std::string bundle = Bundle({{"index.html", "<p>help</p>"}, {"a.png", "png"}});
    good.Encode(bundle.data(), bundle.size());
    CZR_Base64 bad;
    const std::string hostile = Bundle({{"../escape.txt", "x"}});
    bad.Encode(hostile.data(), hostile.size());
    // The encoded data is copied with its size, so nothing depends on a closing zero byte.
    const std::string goodText(reinterpret_cast<const char*>(good.Data()), good.Size());
    const std::string badText(reinterpret_cast<const char*>(bad.Data()), bad.Size());
    Case cases[] = {
        {"Text", "<project_help type=\"text\" txt=\"Fold &amp; glue&#x0a;Dry\" />\n", true, 1, {"index.html"}},
        {"Html", "<project_help type=\"html\" data=\"" + goodText + "\" />\n", true, 2, {"a.png", "index.html"}},
        {"Hostile", "<project_help type=\"html\" data=\"" + badText + "\" />\n", false, 2, {}},
        {"OtherType", "<project_help type=\"pdf\" />\n", true, 0, {}},
        {"None", "", false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, so the listing shows what this one read produced.
        // The project file itself lies outside it.
        fs::remove_all(folder);
        fs::create_directories(folder);
        CZR_NuboProjectInfo info;
        const fs::path file = WriteProject("help.zorp4", Frame("<project_notes />\n" + c.help + "<nubo4_data />\n"));
        EXPECT_EQ(zorp.ReadHelp(PathOf(file), PathOf(folder), info), c.result);
        EXPECT_EQ(info.helpKind, c.kind);
        EXPECT_EQ(FilesBelow(folder), c.files);
        // From the folder "show", the name ../escape.txt would lead to this place.
        EXPECT_FALSE(fs::exists(ProjectFolder() / "escape.txt"));
    }
    CZR_NuboProjectInfo info;
    const fs::path file = WriteProject("help.zorp4", Frame(cases[0].help + "<nubo4_data />\n"));
    ASSERT_TRUE(zorp.ReadHelp(PathOf(file), PathOf(folder), info));
    // The XML reader resolves the attribute, so the text holds a plain & and a real line feed. The
    // page then escapes them anew, as &amp; and a break.
    EXPECT_EQ(info.helpText.ToWString(), u"Fold & glue\nDry");
    EXPECT_NE(ReadFileText(folder / "index.html").find("Fold &amp; glue<br>Dry"), std::string::npos);
    EXPECT_FALSE(zorp.ReadHelp(PathOf(ProjectFolder() / "missing.zorp4"), PathOf(folder), info));
}

// Reading a whole project unpacks its help bundle into a private folder that belongs to the
// project info. The info owns that folder and removes it on Reset, so paths from helpFiles must
// not be used after that.
TEST(ZorpHelp, AHelpBundleReadWithAProjectIsKeptPrivately)
{
    auto document = MakeDocument(1);
    const std::string bundle = Bundle({{"index.html", "<p>help</p>"}, {"a.png", "png"}});
    CZR_Base64 encoded;
    encoded.Encode(bundle.data(), bundle.size());
    const std::string data(reinterpret_cast<const char*>(encoded.Data()), encoded.Size());
    CZR_NuboZorpV4 zorp;
    ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("kept.zorp4", Frame("<project_notes help=\"html\" />\n"
                                                                      "<project_help type=\"html\" data=\"" +
                                                                      data + "\" />\n<nubo4_data />\n"))),
                              document.get(), 0));
    EXPECT_FALSE(zorp.IsPartlyRead());
    CZR_NuboProjectInfo& info = document->GetProjectInfo();
    ASSERT_EQ(info.helpFiles.size(), 2u);
    // The path is copied here because it is needed after Reset, when the info no longer holds the
    // help.
    const fs::path privateFolder = info.GetPrivateHelpFolder().GetNativePath();
    // The comparison is exact: the owner has all rights, group and others none. The mask removes
    // special bits such as set-group-ID, which a folder may inherit from its parent.
    EXPECT_EQ(fs::status(privateFolder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(ReadFileText(info.helpFiles[0].GetNativePath()), "<p>help</p>");

    // A bundle that does not hold up is left out and reported.
    auto other = MakeDocument(1);
    CZR_NuboZorpV4 hostile;
    // Four base64 characters hold at most 3 bytes, fewer than the 6 of a bundle header, so
    // extraction must fail. The project still loads and ReadFile answers true; IsPartlyRead is
    // what tells the caller that something was left out.
    ASSERT_TRUE(hostile.ReadFile(PathOf(WriteProject("bad.zorp4", Frame("<project_help type=\"html\" data=\"AQA=\" />\n"
                                                                        "<nubo4_data />\n"))),
                                 other.get(), 0));
    EXPECT_TRUE(hostile.IsPartlyRead());
    EXPECT_TRUE(other->GetProjectInfo().helpFiles.empty());

    info.Reset();
    EXPECT_FALSE(fs::exists(privateFolder)) << "the private folder goes with the help";
    EXPECT_TRUE(info.helpFiles.empty());
}

} // namespace

} // namespace unity_ZorpHelpTest
