// The project file frame: the extension tables, the whole-file write and read, the root probe and
// the thumbnail.

#include "core/Base64.h"
#include "core/GraphicsContext.h"
#include "core/TextConversion.h"
#include "core/XmlWriter.h"
#include "imaging/Image.h"
#include "project/NuboProjectThumbnail.h"
#include "project/NuboZorpReader.h"
#include "project/NuboZorpV1.h"
#include "project/NuboZorpV2.h"
#include "project/NuboZorpV3.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <tuple>

namespace unity_ZorpFrameTest {

namespace fs = std::filesystem;

namespace {

// Each row gives a file name, the version its reader must report, the version its writer must
// report and whether the extension counts as a project. The lookup ignores case, so a.ZORP4 and
// a.Vkq4 still answer 4. A name with no known extension falls back to the version 3 reader and
// gets no writer. The extension is what follows the last dot of the file name itself, so
// dir.zorp4/a and a.zorp4.bak take that fallback too.
TEST(ZorpFactories, ExtensionTables)
{
    struct Case {
        const char* file;
        int32_t read;
        int32_t write; // 0: no writer
        bool project;
    } cases[] = {
        {"a.zorp4", 4, 4, true},      {"a.ZORP4", 4, 4, true},      {"a.hx4", 4, 4, true},
        {"a.Vkq4", 4, 4, true},       {"a.wzt4", 4, 4, true},       {"a.zorp5", 5, 0, true},
        {"a.hx5", 5, 0, true},        {"a.vkq5", 5, 0, true},       {"a.wzt5", 5, 0, true},
        {"a.zorp3", 3, 3, true},      {"a.zorp2", 2, 2, true},      {"a.zorp", 1, 0, true},
        {"a.txt", 3, 0, false},       {"noextension", 3, 0, false}, {"a.sstate", 3, 4, false},
        {"dir.zorp4/a", 3, 0, false}, {"a.zorp4.bak", 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const FilePath path(Utf8ToUtf16(c.file));
        // The factory hands out a reader even for a.txt and noextension. The check is fatal
        // because the next lines dereference the pointer.
        const auto reader = CZR_NuboZorpReaderFactory(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->GetVersion(), c.read);
        EXPECT_EQ(reader->GetFormSelector(), 1);
        // The writer factory may answer null, which the next line maps to 0 for the table.
        // a.sstate shows that the two factories are separate tables: it reads as version 3, writes
        // as version 4 and is still no project extension.
        const auto writer = CZR_NuboZorpWriterFactory(path);
        EXPECT_EQ(writer ? writer->GetVersion() : 0, c.write);
        EXPECT_EQ(IsProjectFileExtension(path), c.project);
        // The same table answers the version for the window's command line, choosers and drops.
        EXPECT_EQ(ProjectVersionOfExtension(path.GetExtension()), c.project ? c.read : 0);
    }
    // The order is part of the result: the highest version comes first, and within version 4 zorp4
    // leads its three siblings.
    EXPECT_EQ(ProjectExtensions(2, 4),
              (std::vector<std::u16string>{u"zorp4", u"hx4", u"vkq4", u"wzt4", u"zorp3", u"zorp2"}));
    // Four extensions each for versions 5 and 4, and one each for 3, 2 and 1, make 11.
    EXPECT_EQ(ProjectExtensions(1, 5).size(), 11u);
}

// The data element line of a written file, for the checks that look at one element.
std::string LineStarting(const std::string& text, const std::string& start)
{
    // The newline in front ties the match to the start of a line, so the same text inside an
    // attribute is not found. It also means the very first line of the text cannot be found.
    const size_t at = text.find("\n" + start);
    if (at == std::string::npos)
        return {};
    // The result leaves out both newlines. If the line is the last one and has no newline, end is
    // npos, the count becomes larger than what remains, and substr cuts it to the rest of the
    // text.
    const size_t end = text.find('\n', at + 1);
    return text.substr(at + 1, end - at - 1);
}

// Saves a document without pages in full mode and pins the text of the file piece by piece, then
// reads the preview and the version back from the same file. The literals are exact, down to the
// double space after nubo4_data, so a change in attribute order or spacing fails here.
TEST(ZorpFrame, EmptyDocumentWithThumbnail)
{
    const fs::path path = ProjectFolder() / "a.zorp4";
    CZR_NuboDocument document;
    // The list of temporary files is taken before the save, so files left by something else do not
    // disturb the comparison afterwards.
    const std::vector<std::string> before = TemporaryFiles();
    CZR_NuboZorpWriter writer;
    ASSERT_TRUE(writer.WriteFile(PathOf(path), &document, kZorpSaveModeFull));
    EXPECT_EQ(writer.GetVersion()->GetErrorCode(), kZorpErrorNone);
    EXPECT_EQ(TemporaryFiles(), before) << "the thumbnail file is gone";

    const std::string text = ReadProjectText(path);
    // A reverse search that starts at position 0 can match at position 0 and nowhere else, so the
    // result 0 means the text begins with these two lines.
    EXPECT_EQ(text.rfind("<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                         "<nubovant version_major=\"4\" version_minor=\"57\" product=\"vinkorapro\">\n",
                         0),
              0u);
    EXPECT_TRUE(text.ends_with("</nubovant>\n\n</xml>\n"));
    EXPECT_EQ(LineStarting(text, "<project_notes"),
              "<project_notes title=\"\" author=\"\" email=\"\" website=\"\" notes=\"\" category=\"\" keyword1=\"\" "
              "keyword2=\"\" keyword3=\"\" keyword4=\"\" description=\"\" cut_type=\"cut\" help=\"none\" />");
    // The notes above say help="none", and then no help element is written at all.
    EXPECT_EQ(text.find("<project_help"), std::string::npos);
    EXPECT_EQ(LineStarting(text, "<nubo4_data"),
              "<nubo4_data  mat_wu=\"12000\" mat_hu=\"12000\" material_wu=\"12000\" material_hu=\"12000\" "
              "mat_orientation=\"vertical\" mat_units=\"in\" mat_zoom=\"1\" tool_type=\"arrow\" >");
    EXPECT_NE(text.find("<pages >\n</pages>\n</nubo4_data>\n"), std::string::npos);

    // The preview is a PNG of at most 240 pixels across, in the file's head.
    const std::string preview = LineStarting(text, "<preview data=\"");
    ASSERT_FALSE(preview.empty());
    // The opening <preview data=" is 15 characters long and the closing quote, space, slash and
    // bracket are 4. What lies between is the bare base64 text.
    const std::string encoded = preview.substr(15, preview.size() - 15 - 4);
    CZR_Base64 base64;
    ASSERT_TRUE(base64.Decode(encoded.data(), encoded.size()));
    // The width is read from bytes 16 to 19 below, so the data has to reach past them before it is
    // indexed.
    ASSERT_GT(base64.Size(), 24u);
    EXPECT_EQ(std::memcmp(base64.Data(), "\x89PNG\r\n\x1a\n", 8), 0);
    // In a PNG the 8 byte signature is followed by the header chunk's length and type, 4 bytes
    // each. The width therefore starts at byte 16, highest byte first: 00 00 00 F0 would be 240.
    const uint32_t width = uint32_t(base64.Data()[16]) << 24 | uint32_t(base64.Data()[17]) << 16 |
                           uint32_t(base64.Data()[18]) << 8 | base64.Data()[19];
    EXPECT_GT(width, 0u);
    EXPECT_LE(width, 240u);
    CZR_Image image;
    CZR_NuboZorpReader reader;
    // The reader's own way to the preview must give an image of the same width as the one taken
    // from the raw bytes.
    ASSERT_TRUE(reader.ReadPreview(PathOf(path), image));
    EXPECT_EQ(uint32_t(image.GetWidth()), width);
    ASSERT_TRUE(reader.ProbeFile(PathOf(path)));
    EXPECT_EQ(reader.GetVersion()->GetProbedVersionMajor(), 4);
    EXPECT_EQ(reader.GetVersion()->GetProbedVersionMinor(), 57);
}

// The mode is a set of bits that work in opposite directions: the thumbnail has to be asked for,
// while the notes are written unless a bit leaves them out. That is why mode 0 gives notes without
// a preview, and the last row, which combines both bits, gives a preview without notes.
TEST(ZorpFrame, SaveModesLeaveOutThumbnailNotesAndHelp)
{
    struct Case {
        uint32_t mode;
        bool preview;
        bool notes;
    } cases[] = {{kZorpSaveModeFull, true, true},
                 {kZorpSaveModeNoThumbnail, false, true},
                 {kZorpSaveModeBare, false, false},
                 {0, false, true},
                 {kZorpSaveThumbnail | kZorpSaveWithoutNotes, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto document = MakeDocument(1);
        document->GetProjectInfo().helpKind = kProjectHelpText;
        document->GetProjectInfo().helpText.Assign(u"Cut slowly.");
        // All modes write to the same path, so each save also has to replace the whole file. A
        // preview left from the mode before would fail the checks of the next one.
        const fs::path path = ProjectFolder() / "modes.zorp4";
        CZR_NuboZorpWriter writer;
        ASSERT_TRUE(writer.WriteFile(PathOf(path), document.get(), c.mode));
        const std::string text = ReadProjectText(path);
        EXPECT_EQ(text.find("<preview ") != std::string::npos, c.preview);
        EXPECT_EQ(text.find("<project_notes ") != std::string::npos, c.notes);
        // The help has no bit of its own here. It appears and disappears with the notes, so the
        // same expected value serves for both.
        EXPECT_EQ(text.find("<project_help type=\"text\" txt=\"Cut slowly.\" />") != std::string::npos, c.notes);
        CZR_Image image;
        // ReadPreview answers false for a file without a preview element, which makes its result
        // match the mode.
        EXPECT_EQ(CZR_NuboZorpV4().ReadPreview(PathOf(path), image), c.preview);
    }
}

// The root states 4 and 57 whichever class writes it, so the root cannot tell the formats apart.
// The name of the data element does that, from nubo2_data to nubo5_data. Version 2 is also the one
// in this table that writes no help element.
TEST(ZorpFrame, EveryVersionWritesTheSameRoot)
{
    const struct {
        std::unique_ptr<CZR_NuboZorp> zorp;
        const char* data;
        bool help;
    } cases[] = {{std::make_unique<CZR_NuboZorpV2>(), "<nubo2_data ", false},
                 {std::make_unique<CZR_NuboZorpV3>(), "<nubo3_data ", true},
                 {std::make_unique<CZR_NuboZorpV4>(), "<nubo4_data ", true},
                 {std::make_unique<CZR_NuboZorpV5>(), "<nubo5_data ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        auto document = MakeDocument(2);
        document->GetProjectInfo().helpKind = kProjectHelpText;
        // The extension belongs to no version. WriteFile is called on the version object itself,
        // so the format comes from the class and not from the file name.
        const fs::path path = ProjectFolder() / "root.project";
        ASSERT_TRUE(c.zorp->WriteFile(PathOf(path), document.get(), kZorpSaveModeNoThumbnail));
        const std::string text = ReadProjectText(path);
        EXPECT_NE(text.find("\n<nubovant version_major=\"4\" version_minor=\"57\" product=\"vinkorapro\">\n"),
                  std::string::npos);
        EXPECT_NE(text.find(c.data), std::string::npos);
        EXPECT_EQ(text.find("<project_help ") != std::string::npos, c.help);
    }
}

// The target path is taken by a folder, so the file cannot be put in place. The save must report
// kZorpErrorCreate and clean up after itself, including what it made for the thumbnail.
TEST(ZorpFrame, ASaveOverAFolderFailsAndLeavesIt)
{
    const fs::path path = ProjectFolder() / "b.zorp4";
    fs::create_directory(path);
    // With a file inside, the test can tell a folder that was left alone from one that was removed
    // and made again.
    WriteFileText(path / "inside.txt", "kept");
    auto document = MakeDocument(1);
    const std::vector<std::string> before = TemporaryFiles();
    CZR_NuboZorpWriter writer;
    EXPECT_FALSE(writer.WriteFile(PathOf(path), document.get(), kZorpSaveModeFull));
    EXPECT_EQ(writer.GetVersion()->GetErrorCode(), kZorpErrorCreate);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ReadFileText(path / "inside.txt"), "kept");
    EXPECT_EQ(TemporaryFiles(), before);
    // The one entry is b.zorp4 itself. A second one would be a half-written file left beside the
    // folder. The default constructed iterator is the end of the range.
    EXPECT_EQ(std::distance(fs::directory_iterator(ProjectFolder()), fs::directory_iterator()), 1);
}

// Versions 1 and 2 refuse a document that holds objects, and they must do so before the target is
// opened, since the old file has to survive. The second half covers names for which the writer
// factory has nothing to offer.
TEST(ZorpFrame, WhatCannotBeWrittenTouchesNoFile)
{
    auto document = MakeDocument(2);
    // The rectangle goes on the second page and the first stays empty, so looking at the first
    // page alone would not be enough to refuse the document.
    AddRectangle(*document->GetPage(1), 0, 0, 96, 96);
    struct Case {
        const char* file;
        std::unique_ptr<CZR_NuboZorp> zorp;
        int32_t error;
    };
    Case cases[] = {{"objects.zorp2", std::make_unique<CZR_NuboZorpV2>(), kZorpErrorUnwritable},
                    {"objects.zorp", std::make_unique<CZR_NuboZorpV1>(), kZorpErrorUnwritable}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = ProjectFolder() / c.file;
        // The old content is the witness: a save that first emptied the file and then found the
        // objects would lose it.
        WriteFileText(path, "old");
        EXPECT_FALSE(c.zorp->WriteFile(PathOf(path), document.get(), kZorpSaveModeFull));
        EXPECT_EQ(c.zorp->GetErrorCode(), c.error);
        EXPECT_EQ(ReadFileText(path), "old");
        // A page snapshot of the page with objects is refused as well.
        CZR_XmlWriterMemory memory;
        ASSERT_TRUE(memory.Open(XmlWriterOptions{}));
        EXPECT_FALSE(c.zorp->WritePage(*document->GetPage(1), memory));
    }
    // These extensions have a reader but no writer, so WriteFile fails without creating the file.
    for (const char* file : {"a.zorp", "a.zorp5", "a.txt"}) {
        SCOPED_TRACE(file);
        CZR_NuboZorpWriter writer;
        EXPECT_FALSE(writer.WriteFile(PathOf(ProjectFolder() / file), document.get(), kZorpSaveModeFull));
        EXPECT_FALSE(fs::exists(ProjectFolder() / file));
    }
}

TEST(ZorpFrame, ProbeReadsOnlyTheHead)
{
    // Broken XML far behind the root: the probe has stopped long before it.
    const fs::path good =
        WriteProject("probe.zorp4", "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                                    "<nubovant version_major=\"3\" version_minor=\"12\" product=\"x\">\n" +
                                        std::string(600, ' ') + "<<<< not xml");
    // The probe reports what the root says, not the version of the class that probes. A version 4
    // object answers 3 and 12 for this file.
    CZR_NuboZorpV4 zorp;
    EXPECT_TRUE(zorp.ProbeFile(PathOf(good)));
    EXPECT_TRUE(zorp.GetProbeResult());
    EXPECT_EQ(zorp.GetProbedVersionMajor(), 3);
    EXPECT_EQ(zorp.GetProbedVersionMinor(), 12);

    // A file is refused when it is well formed but lacks the nubovant root, when it breaks off
    // before the root, when it is empty, and when it declares an entity, even though a proper root
    // follows in that last case.
    struct Case {
        const char* name;
        std::string text;
    } refused[] = {
        {"NoRoot", "<xml><project/></xml>"},
        {"BrokenEarly", "<xml><nub"},
        {"Empty", ""},
        {"EntityFirst", "<!DOCTYPE x [<!ENTITY a \"b\">]><xml><nubovant/></xml>"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case keeps the result of one probe from standing in for the
        // next.
        CZR_NuboZorpV4 probe;
        EXPECT_FALSE(probe.ProbeFile(PathOf(WriteProject("refused.zorp4", c.text))));
    }
    // A missing file, an empty path and a folder all answer false, even on an object whose earlier
    // probe succeeded.
    EXPECT_FALSE(zorp.ProbeFile(PathOf(ProjectFolder() / "missing.zorp4")));
    EXPECT_FALSE(zorp.ProbeFile(FilePath()));
    EXPECT_FALSE(zorp.ProbeFile(PathOf(ProjectFolder())));
}

// Pairs whole files with the result, the error code and whether the document changed. A read that
// fails must leave the document's page, mat width and title as they were, so the caller can go on
// using it.
TEST(ZorpFrame, ReadOutcomes)
{
    const std::string data =
        "<nubo4_data mat_wu=\"24000\"><pages><page id=\"1\" name=\"Read\"/></pages></nubo4_data>\n";
    // Result and error code are separate answers. When nubovant is the top element, without the
    // xml element around it, the read fails but the code stays kZorpErrorNone; the other failures
    // give kZorpErrorUnreadable. In the entity case each level is ten times the one below: a is 10
    // characters, d is 10,000, and the title would grow to 40,000.
    struct Case {
        const char* name;
        std::string text;
        bool result;
        int32_t error;
        bool read; // the document took the file's page
    } cases[] = {
        {"Whole", Frame(data), true, kZorpErrorNone, true},
        {"TopElementIsTheRoot", "<nubovant version_major=\"4\">" + data + "</nubovant>", false, kZorpErrorNone, false},
        {"RootWithoutData", Frame("<project_notes title=\"Lost\" />\n"), false, kZorpErrorUnreadable, false},
        {"RootWithOtherVersionsData", Frame("<nubo3_data />\n"), false, kZorpErrorUnreadable, false},
        {"Malformed", Frame(data).substr(0, 150), false, kZorpErrorUnreadable, false},
        {"NotXml", "zorp", false, kZorpErrorUnreadable, false},
        {"Empty", "", false, kZorpErrorUnreadable, false},
        {"EntityBomb",
         "<!DOCTYPE xml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>" +
             Frame("<project_notes title=\"&d;&d;&d;&d;\" />\n" + data),
         false, kZorpErrorUnreadable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = MakeDocument(1);
        // The title is expected to stay in every row. In RootWithoutData the file does carry notes
        // titled "Lost", so notes read before the missing data element is noticed must not reach
        // the document.
        document->GetProjectInfo().title.Assign(u"Mine");
        CZR_NuboZorpV4 zorp;
        EXPECT_EQ(zorp.ReadFile(PathOf(WriteProject("read.zorp4", c.text)), document.get(), 0), c.result);
        EXPECT_EQ(zorp.GetErrorCode(), c.error);
        ASSERT_EQ(document->GetPageCount(), 1u);
        // The file's page replaces the document's page instead of joining it, so the count stays 1
        // and the name tells which of the two is there.
        EXPECT_EQ(document->GetPage(0)->GetName().ToUtf8String(), c.read ? "Read" : "Page 1");
        EXPECT_EQ(document->GetMatWidth(), c.read ? 24000 : 12000);
        EXPECT_EQ(document->GetProjectInfo().title.ToUtf8String(), "Mine");
    }
    CZR_NuboZorpV4 zorp;
    // The temporary document lives until the end of the full expression, which is long enough for
    // the call.
    EXPECT_FALSE(zorp.ReadFile(PathOf(ProjectFolder() / "missing.zorp4"), MakeDocument(0).get(), 0));
    EXPECT_EQ(zorp.GetErrorCode(), kZorpErrorUnreadable);
    // Without a document the read answers false, although the file itself is the one that reads
    // well above.
    EXPECT_FALSE(zorp.ReadFile(PathOf(WriteProject("nodoc.zorp4", Frame(data))), nullptr, 0));
}

// Elements count in file order, up to the data element. Notes in front of it are taken and notes
// behind it are not, so a writer has to put the notes first. What lies behind does not make the
// file count as partly read.
TEST(ZorpFrame, ReadingStopsAtTheDataElement)
{
    auto document = MakeDocument(0);
    CZR_NuboZorpV4 zorp;
    ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("late.zorp4", Frame("<project_notes title=\"First\" />\n"
                                                                      "<nubo4_data />\n"
                                                                      "<project_notes title=\"Late\" />\n"))),
                              document.get(), 0));
    EXPECT_EQ(document->GetProjectInfo().title.ToUtf8String(), "First");
    EXPECT_EQ(zorp.GetContext().fileVersionMajor, 4);
    EXPECT_EQ(zorp.GetContext().fileVersionMinor, 57);
    EXPECT_FALSE(zorp.IsPartlyRead());
}

// The extension .zorp picks the version 1 reader, which refuses a file whose xml element lacks the
// root it expects. The document keeps its one page.
TEST(ZorpFrame, VersionOneWithoutItsRootIsRefused)
{
    auto document = MakeDocument(1);
    CZR_NuboZorpReader reader;
    EXPECT_FALSE(reader.ReadFile(PathOf(WriteProject("old.zorp", "<xml><cricut_data /></xml>")), document.get(), 0));
    EXPECT_EQ(reader.GetVersion()->GetVersion(), 1);
    EXPECT_EQ(reader.GetVersion()->GetErrorCode(), kZorpErrorUnreadable);
    EXPECT_EQ(document->GetPageCount(), 1u);
}

// The base class can be created on its own and does no file work. Its WriteFile answers true yet
// leaves no file, while reading and writing a page answer false. A derived version has to override
// these to have any effect.
TEST(ZorpFrame, TheBaseClassAnswersEmpty)
{
    CZR_NuboZorp zorp;
    auto document = MakeDocument(1);
    const fs::path path = ProjectFolder() / "base.zorp4";
    EXPECT_TRUE(zorp.WriteFile(PathOf(path), document.get(), 1));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(zorp.ReadFile(PathOf(path), document.get(), 0));
    CZR_XmlWriterMemory memory;
    ASSERT_TRUE(memory.Open(XmlWriterOptions{}));
    EXPECT_FALSE(zorp.WritePage(*document->GetPage(0), memory));
    EXPECT_FALSE(zorp.CanWriteObjects());
    EXPECT_EQ(zorp.GetVersion(), 0);
}

} // namespace

namespace {

// The colour (red, green, blue) of a pixel of an image surface.
std::tuple<int, int, int> PixelAt(const CZR_NuboGraphicsContext& context, int x, int y)
{
    cairo_surface_t* surface = context.GetSurface();
    // Cairo may hold drawing back, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    // The stride counts bytes, not pixels, and can include padding. The row is therefore found on
    // the byte pointer, and x is applied after the cast to 32 bit pixels.
    const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    // An ARGB32 pixel holds alpha in the top byte, then red, green and blue: 0xFFC3DAEA gives 195,
    // 218, 234. Cairo stores the colours multiplied by alpha, so the values are the plain colour
    // where the pixel is opaque.
    return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
}

TEST(ZorpFrame, ThumbnailFrameAndBackground)
{
    auto document = MakeDocument(1);
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(240, 240, kSurfaceArgb32));
    CZR_NuboProjectThumbnail framed;
    EXPECT_TRUE(framed.Draw(*document, context));
    // The point lies 5 pixels from the left edge at half height, in the border, while the next one
    // is the centre of the 240 pixel square.
    EXPECT_EQ(PixelAt(context, 5, 120), std::make_tuple(195, 218, 234)) << "the frame";
    EXPECT_EQ(PixelAt(context, 120, 120), std::make_tuple(255, 255, 255)) << "the white drawing box";
    // Every save of the graphics state must be matched by a restore, or the caller would go on
    // drawing with the thumbnail's settings.
    EXPECT_EQ(context.GetSaveDepth(), 0);

    CZR_NuboGraphicsContext small;
    ASSERT_TRUE(small.CreateSurface(92, 100, kSurfaceArgb32));
    CZR_NuboProjectThumbnail plain;
    // Without the frame the chosen background has to reach both the corner and the centre of the
    // 92 by 100 surface. Neither the border colour nor the white box may show.
    plain.framed = false;
    plain.drawFlags = 21;
    plain.background = RGB(10, 20, 30);
    EXPECT_TRUE(plain.Draw(*document, small));
    EXPECT_EQ(PixelAt(small, 0, 0), std::make_tuple(10, 20, 30));
    EXPECT_EQ(PixelAt(small, 46, 50), std::make_tuple(10, 20, 30));

    CZR_NuboGraphicsContext none;
    EXPECT_TRUE(framed.Draw(*document, none)) << "no surface: nothing drawn";
}

// A preview that fails must not cost the user the project. WriteFile still answers true and writes
// the data, and the failure shows in the error code alone, so a caller who looks at the result
// only will miss it.
TEST(ZorpFrame, AThumbnailThatCannotBeMadeIsLeftOut)
{
    // The temporary folder is pointed at a plain file, inside which no other file can be created,
    // so making the thumbnail fails.
    const fs::path blocker = ProjectFolder() / "not-a-folder";
    WriteFileText(blocker, "x");
    const fs::path path = ProjectFolder() / "without.zorp4";
    auto document = MakeDocument(1);
    CZR_NuboZorpV4 zorp;
    {
        // The block limits the life of this object to the save.
        ScopedEnvironment temp("TMPDIR", blocker.c_str());
        EXPECT_TRUE(zorp.WriteFile(PathOf(path), document.get(), kZorpSaveModeFull));
    }
    EXPECT_EQ(zorp.GetErrorCode(), kZorpErrorThumbnail);
    const std::string text = ReadProjectText(path);
    EXPECT_EQ(text.find("<preview"), std::string::npos);
    EXPECT_NE(text.find("<nubo4_data "), std::string::npos);
}

} // namespace

} // namespace unity_ZorpFrameTest
