// File > Import and Place Image headless: the chosen file's extension picks the import (the
// importers themselves are recorded, so rows whose reader is still missing check the choice
// alone), a file that gives nothing is said, and the raster registry finds a picture by probing.

#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "cutjob/export/NuboImageExporter.h"
#include "cutjob/export/NuboObjectExporterFcm.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "imaging/Image.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/ImagePng.h"
#include "platform/window/WindowConstants.h"
#include "tests/ui/UiTestSupport.h"
#include "platform/registry/RegistryStore.h"
#include "workspace/NuboSendToNubo2.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

namespace unity_WorkspaceImportTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// The main window with each import recorded instead of run; the answer each gives is set by the test.
class ImportWindow : public CZR_NuboWorkspaceDialog {
public:
    bool Record(const char* name)
    {
        calls.push_back(name);
        return answer;
    }
    bool ImportSvgFile(const FilePath& path) override
    {
        return realSvg ? CZR_NuboWorkspaceDialog::ImportSvgFile(path) : Record("svg");
    }
    bool ImportPdfFirstPage(const FilePath& path) override
    {
        return realPdf ? CZR_NuboWorkspaceDialog::ImportPdfFirstPage(path) : Record("pdf page 0");
    }
    bool ImportGsdFile(const FilePath& path) override
    {
        return realGsdWpc ? CZR_NuboWorkspaceDialog::ImportGsdFile(path) : Record("gsd");
    }
    bool ImportFcmFile(const FilePath& path) override
    {
        Record("fcm");
        return CZR_NuboWorkspaceDialog::ImportFcmFile(path);
    }
    bool ImportPltFile(const FilePath& path) override
    {
        Record("plt");
        return CZR_NuboWorkspaceDialog::ImportPltFile(path);
    }
    bool ImportDxfFile(const FilePath& path) override
    {
        Record("dxf");
        return CZR_NuboWorkspaceDialog::ImportDxfFile(path);
    }
    bool ImportEpsFile(const FilePath& path) override
    {
        Record("eps");
        return CZR_NuboWorkspaceDialog::ImportEpsFile(path);
    }
    bool ImportWpcFile(const FilePath& path) override
    {
        return realGsdWpc ? CZR_NuboWorkspaceDialog::ImportWpcFile(path) : Record("wpc");
    }
    bool ImportDigiFile(const FilePath& path) override
    {
        Record("nubo");
        return CZR_NuboWorkspaceDialog::ImportDigiFile(path);
    }
    bool TraceImageFile(const FilePath&, int flags) override { return Record(flags == 0 ? "trace" : "trace p&c"); }
    bool OpenPath(const FilePath&, int flags) override { return Record(flags == 10 ? "insert" : "open"); }
    bool PlaceImageFile(const FilePath&) override { return Record("place"); }

    std::vector<std::string> calls;
    bool answer = true;
    bool realSvg = false;
    bool realPdf = false;
    bool realGsdWpc = false;
};

// Little-endian bytes of a file built field by field.
struct FileBytes {
    std::string data;
    template <typename T> FileBytes& Put(T v)
    {
        data.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    FileBytes& Text(const std::string& text)
    {
        Put(uint8_t(text.size()));
        data += text;
        return *this;
    }
    FileBytes& Raw(const std::string& raw)
    {
        data += raw;
        return *this;
    }
};

// A GSD file on a 100 x 200 mm page with one line from (0, 0) to (25.4, 25.4) mm.
std::string GsdLine()
{
    FileBytes b;
    b.Raw("GRAPHTEC PRT&CUT").Raw(std::string(112, '\0'));
    b.Raw(std::string("\x03\x03\x04\x02", 4)).Put(100.0).Put(200.0);
    b.Raw(std::string("\x00\x04\x00\x00\x01\x04\x00\x00", 8));
    b.Raw(std::string("\x0a\x04\x04\x02", 4)).Put(0.0).Put(0.0);
    b.Raw(std::string("\x0a\x04\x04\x02", 4)).Put(25.4).Put(25.4);
    return b.data;
}

// A WPC file holding one drill mark in the box (0, 1) to (1, 0) inches.
std::string WpcDrillMark()
{
    FileBytes b;
    b.Put(uint32_t(1)).Put(uint32_t(0)).Text("x").Put(uint32_t(0));
    b.Put(uint32_t(0)).Put(1.0).Put(2.0).Put(uint8_t(0)).Put(uint32_t(0)).Put(uint32_t(1)).Put(uint32_t(0));
    b.Put(uint8_t(0)).Put(0.0).Text("title").Text("");
    for (int i = 0; i < 5; ++i)
        b.Put(uint8_t(0));
    b.Text("subject");
    for (int i = 0; i < 7; ++i)
        b.Put(uint32_t(0));
    b.Put(uint8_t(0)).Put(uint8_t(0)).Put(uint8_t(0)).Put(uint16_t(1));
    b.Put(uint16_t(0xFFFF)).Put(uint16_t(100)).Put(uint16_t(12)).Raw("CPointDrille");
    for (int i = 0; i < 5; ++i)
        b.Put(uint32_t(0));
    b.Put(uint8_t(0)).Put(0.0).Put(1.0).Put(1.0).Put(0.0).Put(uint8_t(0)).Put(uint32_t(0)).Put(uint32_t(0));
    return b.data;
}

// A one-page PDF (200 x 100 points) with the content stream, its cross-reference table exact.
std::string OnePagePdf(const std::string& content)
{
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    std::string out = "%PDF-1.4\n";
    std::string table = "xref\n0 5\n0000000000 65535 f \n";
    for (size_t i = 0; i < objects.size(); ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", out.size());
        table += line;
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t start = out.size();
    return out + table + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
}

// A one-inch square at (1, 1) inch on the page.
void AddSquare(CZR_NuboPage& page)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 192});
    shape->UpdateBounds();
    std::unique_ptr<CZR_NuboObject> object = std::move(shape);
    ASSERT_TRUE(page.AddObject(object, 0, nullptr));
}

size_t LayerCount(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRoot() ? page->GetRoot()->GetChildCount() : 0;
}

class WorkspaceImportTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<ImportWindow>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    }

    void TearDown() override
    {
        window.reset();
        StopCutterCatalogue();
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    // Import with the chooser answering path; the import's result.
    bool ImportChosen(const fs::path& path)
    {
        headless->ScriptChooser(u"open", {Utf8ToUtf16(path.string())});
        return window->Import(nullptr);
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<ImportWindow> window;
};

} // namespace

TEST_F(WorkspaceImportTest, TheExtensionPicksTheImport)
{
    const fs::path folder = TestFolder();
    struct Case {
        const char* name;
        std::vector<std::string> calls;
        bool result;
        bool told; // the refusal message
    };
    // Files that are not what their names say give nothing, which is said (an EPS file that is no
    // PostScript, plot, FCM and DXF files of one letter). An Illustrator file the PostScript
    // reader gives nothing for is read as a PDF's first page.
    const Case cases[] = {
        {"design.SVGZ", {"svg"}, true, false},
        {"page.pdf", {"pdf page 0"}, true, false},
        {"art.eps", {"eps"}, false, true},
        {"art.ai", {"pdf page 0"}, true, false},
        {"plot.plt", {"plt"}, false, true},
        {"cut.fcm", {"fcm"}, false, true},
        {"drawing.DXF", {"dxf"}, false, true},
        {"photo.png", {"trace"}, true, false},
        {"old.wpc", {"wpc"}, true, false},
        {"shapes.gsd", {"gsd"}, true, false},
        {"library.nubo", {"nubo"}, false, true},
        {"project.zorp3", {"insert"}, true, false},
        {"embroidery.mds", {}, false, true},
        {"notes.txt", {}, true, false},
        {"photo.tif", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(folder / c.name, "x");
        window->calls.clear();
        const size_t boxes = headless->MessageBoxTexts().size();
        // The DXF reader says in its own words why it read nothing.
        if (c.told)
            headless->ScriptMessageBox(IDOK, c.calls == std::vector<std::string>{"dxf"} ? u"is not a DXF drawing"
                                                                                        : u"Nothing could be imported");
        EXPECT_EQ(ImportChosen(folder / c.name), c.result);
        EXPECT_EQ(window->calls, c.calls);
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + (c.told ? 1 : 0));
        EXPECT_EQ(LayerCount(window->GetDocument()), 0u);
    }
    // A failing import of a reader that is there is said too.
    window->answer = false;
    headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
    EXPECT_FALSE(ImportChosen(folder / "design.SVGZ"));
    EXPECT_EQ(headless->PendingScripts(), 0u);

    // Cancel imports nothing; an out path takes the choice without importing.
    window->calls.clear();
    headless->ScriptChooser(u"open", {});
    EXPECT_FALSE(window->Import(nullptr));
    FilePath out;
    headless->ScriptChooser(u"open", {Utf8ToUtf16((folder / "page.pdf").string())});
    EXPECT_TRUE(window->Import(&out));
    EXPECT_EQ(out.GetNativePath(), (folder / "page.pdf").string());
    EXPECT_TRUE(window->calls.empty());
}

TEST_F(WorkspaceImportTest, APdfPageIsPlacedByImportAndDropAndNothingIsRefused)
{
    const fs::path folder = TestFolder();
    WriteFileText(folder / "shapes.pdf", OnePagePdf("1 0 0 rg 10 10 50 50 re f 0 0 1 rg 100 10 m 150 10 l 120 60 l f"));
    WriteFileText(folder / "garbage.pdf", "%PDF-1.4 and then nothing a reader can use");
    WriteFileText(folder / "text.pdf", OnePagePdf("BT /F1 12 Tf 10 10 Td (Only words) Tj ET"));
    window->realPdf = true;
    EXPECT_TRUE(ImportChosen(folder / "shapes.pdf"));
    ASSERT_EQ(LayerCount(window->GetDocument()), 1u);
    window->OnFileDropped(PathOf(folder / "shapes.pdf"), 0, 0);
    EXPECT_EQ(LayerCount(window->GetDocument()), 2u);

    // A damaged file and one with only text place nothing and are said once, by import and drop.
    for (const char* name : {"garbage.pdf", "text.pdf"}) {
        SCOPED_TRACE(name);
        const size_t boxes = headless->MessageBoxTexts().size();
        headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
        EXPECT_FALSE(ImportChosen(folder / name));
        headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
        window->OnFileDropped(PathOf(folder / name), 0, 0);
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 2);
        EXPECT_EQ(LayerCount(window->GetDocument()), 2u);
    }
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(WorkspaceImportTest, EpsAndIllustratorArtworkIsPlacedByImportAndDrop)
{
    const fs::path folder = TestFolder();
    const std::string art = "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n1 0 0 setrgbcolor 10 10 moveto 60 10 lineto "
                            "60 60 lineto closepath fill\n%%EOF\n";
    WriteFileText(folder / "art.eps", art);
    WriteFileText(folder / "art.ai", art);
    WriteFileText(folder / "empty.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n1 2 add pop\n%%EOF\n");
    WriteFileText(folder / "modern.ai", OnePagePdf("0 0 1 rg 10 10 50 50 re f"));
    window->realPdf = true;
    EXPECT_TRUE(ImportChosen(folder / "art.eps"));
    ASSERT_EQ(LayerCount(window->GetDocument()), 1u);
    window->OnFileDropped(PathOf(folder / "art.eps"), 0, 0);
    window->OnFileDropped(PathOf(folder / "art.ai"), 0, 0);
    EXPECT_EQ(LayerCount(window->GetDocument()), 3u);
    // A PDF-based Illustrator file is read as PDF, dropped or imported.
    window->OnFileDropped(PathOf(folder / "modern.ai"), 0, 0);
    EXPECT_TRUE(ImportChosen(folder / "modern.ai"));
    EXPECT_EQ(LayerCount(window->GetDocument()), 5u);
    // A file that paints nothing is said, dropped or imported, and the page stays.
    const size_t boxes = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
    EXPECT_FALSE(ImportChosen(folder / "empty.eps"));
    headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
    window->OnFileDropped(PathOf(folder / "empty.eps"), 0, 0);
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 2);
    EXPECT_EQ(LayerCount(window->GetDocument()), 5u);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// Pages of a PostScript file would lie over one another: the first comes in, and the user hears
// how many later pages were left out; a single page says nothing.
TEST_F(WorkspaceImportTest, LaterPagesOfAPostScriptFileAreLeftOutAndSaid)
{
    const fs::path folder = TestFolder();
    const std::string square = "10 10 moveto 60 10 lineto 60 60 lineto closepath fill showpage\n";
    const std::string head = "%!PS-Adobe-3.0\n%%Pages: 3\n%%EndComments\n";
    WriteFileText(folder / "three.eps",
                  head + "%%Page: 1 1\n" + square + "%%Page: 2 2\n" + square + "%%Page: 3 3\n" + square + "%%EOF\n");
    WriteFileText(folder / "two.eps", head + square + square + "%%EOF\n");
    WriteFileText(folder / "one.eps", head + square + "showpage\n%%EOF\n");
    const struct {
        const char* name;
        const char16_t* said; // null: nothing is said
    } cases[] = {
        {"three.eps", u"Only the first page of \"three.eps\" was imported; 2 more pages were left out. To import "
                      u"them, save each page as a file of its own in the program that made the file."},
        {"two.eps", u"Only the first page of \"two.eps\" was imported; one more page was left out. To import it, "
                    u"save that page as a file of its own in the program that made the file."},
        {"one.eps", nullptr},
    };
    size_t layers = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t boxes = headless->MessageBoxTexts().size();
        if (c.said)
            headless->ScriptMessageBox(IDOK, u"Only the first page");
        EXPECT_TRUE(ImportChosen(folder / c.name));
        ASSERT_EQ(LayerCount(window->GetDocument()), ++layers);
        ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + (c.said ? 1 : 0));
        if (c.said) {
            EXPECT_EQ(headless->MessageBoxTexts().back(), c.said);
        }
    }
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(WorkspaceImportTest, ADxfDrawingIsPlacedByImportAndDropAndAnEmptyOneIsSaid)
{
    const fs::path folder = TestFolder();
    const std::string head = "0\nSECTION\n2\nENTITIES\n";
    WriteFileText(folder / "lines.dxf", head + "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n25.4\n21\n0\n"
                                                "0\nCIRCLE\n8\n0\n10\n50\n20\n0\n40\n5\n0\nENDSEC\n0\nEOF\n");
    WriteFileText(folder / "empty.dxf", head + "0\nTEXT\n8\n0\n10\n0\n20\n0\n1\nwords\n0\nENDSEC\n0\nEOF\n");
    WriteFileText(folder / "drawing.dwg", "AC1027 and the rest of a drawing");
    EXPECT_TRUE(ImportChosen(folder / "lines.dxf"));
    ASSERT_EQ(LayerCount(window->GetDocument()), 1u);
    window->OnFileDropped(PathOf(folder / "lines.dxf"), 0, 0);
    EXPECT_EQ(LayerCount(window->GetDocument()), 2u);

    for (const char* name : {"empty.dxf", "truncated.dxf"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "truncated.dxf")
            WriteFileText(folder / name, "0\nSECT");
        const size_t boxes = headless->MessageBoxTexts().size();
        // An empty drawing is said as any empty import; a damaged one in the DXF reader's words.
        const char16_t* said = std::string(name) == "empty.dxf" ? u"Nothing could be imported" : u"nothing was imported";
        headless->ScriptMessageBox(IDOK, said);
        EXPECT_FALSE(ImportChosen(folder / name));
        headless->ScriptMessageBox(IDOK, said);
        window->OnFileDropped(PathOf(folder / name), 0, 0);
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 2);
        EXPECT_EQ(LayerCount(window->GetDocument()), 2u);
    }
    // What has nothing to cut is left out and said, by kind, once the rest is placed.
    WriteFileText(folder / "labelled.dxf", head + "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n25.4\n21\n0\n"
                                                  "0\nTEXT\n8\n0\n10\n0\n20\n0\n1\nwords\n"
                                                  "0\nPOINT\n8\n0\n10\n1\n20\n1\n0\nPOINT\n8\n0\n10\n2\n20\n2\n"
                                                  "0\nENDSEC\n0\nEOF\n");
    {
        const size_t boxes = headless->MessageBoxTexts().size();
        headless->ScriptMessageBox(IDOK, u"left out: 2 POINT, 1 TEXT.");
        EXPECT_TRUE(ImportChosen(folder / "labelled.dxf"));
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
        EXPECT_EQ(LayerCount(window->GetDocument()), 3u);
    }
    // DWG is not supported: the import gives nothing.
    EXPECT_FALSE(window->ImportDxfFile(PathOf(folder / "drawing.dwg")));
    EXPECT_EQ(LayerCount(window->GetDocument()), 3u);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// A file the interpreter stops at its limits (here the operand stack's) says so: what it painted
// before is placed and the user hears that it is only a part; a file stopped before it painted
// anything is refused with that reason instead of the plain message.
TEST_F(WorkspaceImportTest, APostScriptFileStoppedAtTheInterpretersLimitsIsSaid)
{
    const fs::path folder = TestFolder();
    const std::string head = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n";
    const std::string square = "10 10 moveto 60 10 lineto 60 60 lineto closepath fill\n";
    WriteFileText(folder / "partly.eps", head + square + "{ 1 } loop\n%%EOF\n");
    WriteFileText(folder / "nothing.eps", head + "{ 1 } loop\n" + square + "%%EOF\n");
    WriteFileText(folder / "whole.eps", head + square + "%%EOF\n");
    const struct {
        const char* name;
        bool placed;
        const char16_t* said; // null: nothing is said
    } cases[] = {
        {"partly.eps", true,
         u"The file asks for more work than one import does, so it was stopped; only what it painted until then "
         u"was imported."},
        {"nothing.eps", false,
         u"The file asks for more work than one import does, so it was stopped before it painted anything; "
         u"nothing was imported."},
        {"whole.eps", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t layers = LayerCount(window->GetDocument());
        const size_t boxes = headless->MessageBoxTexts().size();
        if (c.said)
            headless->ScriptMessageBox(IDOK, u"asks for more work");
        EXPECT_EQ(ImportChosen(folder / c.name), c.placed);
        EXPECT_EQ(LayerCount(window->GetDocument()), layers + (c.placed ? 1 : 0));
        ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + (c.said ? 1 : 0));
        if (c.said) {
            EXPECT_EQ(headless->MessageBoxTexts().back(), c.said);
        }
    }
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(WorkspaceImportTest, DrawingsAndPicturesTooLargeToMakeAreRefusedAndSaid)
{
    // Blocks nested forty deep, each inserting the one below twice: the drawing would make 2^39
    // circles and its own one. Refused before any is made, and the count is what the user hears.
    const fs::path folder = TestFolder();
    std::string blocks =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB0\n10\n0\n20\n0\n0\nCIRCLE\n10\n0\n20\n0\n40\n1\n0\nENDBLK\n";
    for (int k = 1; k < 40; ++k) {
        blocks += "0\nBLOCK\n2\nB" + std::to_string(k) + "\n10\n0\n20\n0\n";
        for (int c = 0; c < 2; ++c)
            blocks += "0\nINSERT\n2\nB" + std::to_string(k - 1) + "\n10\n" + std::to_string(3 * c) + "\n20\n0\n";
        blocks += "0\nENDBLK\n";
    }
    blocks += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB39\n10\n0\n20\n0\n"
              "0\nCIRCLE\n10\n0\n20\n-50\n40\n1\n0\nENDSEC\n0\nEOF\n";
    WriteFileText(folder / "nested.dxf", blocks);
    const size_t layers = LayerCount(window->GetDocument());
    size_t boxes = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK, u"would make 549755813889 outlines");
    EXPECT_FALSE(ImportChosen(folder / "nested.dxf"));
    ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
    EXPECT_EQ(LayerCount(window->GetDocument()), layers);
    // The next file that gives nothing hears the plain message again.
    WriteFileText(folder / "empty.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
    EXPECT_FALSE(ImportChosen(folder / "empty.dxf"));

    // A well-formed drawing of more elements than one import reads is told the limit it passed,
    // and the file after it the plain message again.
    std::string many = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    many.reserve(many.size() + 500001 * 4 + 6);
    for (int i = 0; i < 500001; ++i)
        many += "<g/>";
    many += "</svg>";
    WriteFileText(folder / "many.svg", many);
    WriteFileText(folder / "broken.svg", "<svg");
    window->realSvg = true;
    boxes = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK, u"more than 500,000 elements");
    EXPECT_FALSE(ImportChosen(folder / "many.svg"));
    headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
    EXPECT_FALSE(ImportChosen(folder / "broken.svg"));
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 2);
    EXPECT_EQ(LayerCount(window->GetDocument()), layers);
    window->realSvg = false;

    // A 60-byte RLE8 BMP declaring 2050 x 25600 pixels and a 20-byte GIF declaring a 39212 x 3074
    // screen: refused by Place Image, said, and nothing placed.
    std::string bmp = {'B', 'M', 60, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0, 40, 0, 0, 0};
    for (uint32_t v : {2050u, 25600u, 0x00080001u, 1u, 0u, 0u, 0u, 1u, 0u})
        bmp.append(reinterpret_cast<const char*>(&v), 4);
    bmp += std::string("\x0a\x14\x1e\x00\x00\x01", 6);
    ASSERT_EQ(bmp.size(), 60u);
    const std::string gif("GIF89a\x2c\x99\x02\x0c\x80\x00\x00\x00\x00\x00\xff\xff\xff\x3b", 20);
    WriteFileText(folder / "tall.bmp", bmp);
    WriteFileText(folder / "wide.gif", gif);
    window->RegisterMediaImporters();
    for (const char* name : {"tall.bmp", "wide.gif"}) {
        SCOPED_TRACE(name);
        boxes = headless->MessageBoxTexts().size();
        headless->ScriptMessageBox(IDOK, u"Failed to load the image");
        EXPECT_FALSE(window->CZR_NuboWorkspaceDialog::PlaceImageFile(PathOf(folder / name)));
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
        EXPECT_EQ(LayerCount(window->GetDocument()), layers);
    }
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(WorkspaceImportTest, GsdAndWpcDrawingsArePlacedAndADamagedOneIsSaid)
{
    const fs::path folder = TestFolder();
    WriteFileText(folder / "line.gsd", GsdLine());
    WriteFileText(folder / "mark.wpc", WpcDrillMark());
    WriteFileText(folder / "truncated.gsd", GsdLine().substr(0, 20));
    WriteFileText(folder / "truncated.wpc", WpcDrillMark().substr(0, 40));
    window->realGsdWpc = true;
    EXPECT_TRUE(ImportChosen(folder / "line.gsd"));
    ASSERT_EQ(LayerCount(window->GetDocument()), 1u);
    window->OnFileDropped(PathOf(folder / "line.gsd"), 0, 0);
    EXPECT_EQ(LayerCount(window->GetDocument()), 2u);
    EXPECT_TRUE(ImportChosen(folder / "mark.wpc"));
    EXPECT_EQ(LayerCount(window->GetDocument()), 3u);

    for (const char* name : {"truncated.gsd", "truncated.wpc"}) {
        SCOPED_TRACE(name);
        const size_t boxes = headless->MessageBoxTexts().size();
        headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
        EXPECT_FALSE(ImportChosen(folder / name));
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
        EXPECT_EQ(LayerCount(window->GetDocument()), 3u);
    }
    // A dropped GSD file that gives nothing is said as well.
    const size_t boxes = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
    window->OnFileDropped(PathOf(folder / "truncated.gsd"), 0, 0);
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
    EXPECT_EQ(LayerCount(window->GetDocument()), 3u);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(WorkspaceImportTest, ADamagedFileChangesNothingAndIsSaid)
{
    // The real SVG reader on a damaged file and on one of another kind: the page stays as it was.
    const fs::path folder = TestFolder();
    WriteFileText(folder / "broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    WriteFileText(folder / "binary.svgz", std::string("\x1f\x8b\x08\x00garbage", 12));
    window->realSvg = true;
    for (const char* name : {"broken.svg", "binary.svgz"}) {
        SCOPED_TRACE(name);
        headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
        EXPECT_FALSE(ImportChosen(folder / name));
        EXPECT_EQ(LayerCount(window->GetDocument()), 0u);
        EXPECT_FALSE(window->IsDocumentModified());
    }
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// The importer carries no SVG text: what it leaves out is said with its count and the way to keep
// it, when the rest is placed and when the file held nothing else.
TEST_F(WorkspaceImportTest, SvgTextThatIsLeftOutIsSaid)
{
    const fs::path folder = TestFolder();
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">";
    WriteFileText(folder / "card.svg", head + "<rect width=\"50\" height=\"20\"/><text x=\"5\" y=\"40\">Happy</text>"
                                              "<text x=\"5\" y=\"60\"><tspan>Birthday</tspan></text></svg>");
    WriteFileText(folder / "word.svg", head + "<text x=\"5\" y=\"40\">Alone</text></svg>");
    WriteFileText(folder / "shapes.svg", head + "<rect width=\"50\" height=\"20\"/></svg>");
    window->realSvg = true;

    size_t boxes = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK, u"were left out");
    EXPECT_TRUE(ImportChosen(folder / "card.svg"));
    EXPECT_EQ(LayerCount(window->GetDocument()), 1u);
    ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
    EXPECT_EQ(headless->MessageBoxTexts().back(),
              u"2 text elements of \"card.svg\" were left out: text in SVG files is not imported. To keep them, "
              u"convert the text to paths (outlines) in the drawing program that made the file and import it again.");

    // Only text: the one element is named, and then that nothing could be imported.
    boxes = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK, u"One text element of \"word.svg\" was left out");
    headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
    EXPECT_FALSE(ImportChosen(folder / "word.svg"));
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 2);
    EXPECT_EQ(LayerCount(window->GetDocument()), 1u);

    // A file without text says nothing, dropped as imported.
    boxes = headless->MessageBoxTexts().size();
    EXPECT_TRUE(ImportChosen(folder / "shapes.svg"));
    headless->ScriptMessageBox(IDOK, u"were left out");
    window->OnFileDropped(PathOf(folder / "card.svg"), 0, 0);
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
    EXPECT_EQ(LayerCount(window->GetDocument()), 3u);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// An SVG that names pictures outside its own folder (by file: URL or path) keeps only the one
// beside it; the import says which were left out.
TEST_F(WorkspaceImportTest, SvgPicturesOutsideTheFilesFolderAreLeftOutAndNamed)
{
    const fs::path folder = TestFolder() / "received";
    fs::create_directories(folder);
    CZR_Image dot;
    ASSERT_TRUE(dot.Create(1, 1, 32));
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePngToMemory(dot, png));
    WriteFileText(folder / "beside.png", std::string(png.begin(), png.end()));
    WriteFileText(folder.parent_path() / "private.png", std::string(png.begin(), png.end()));
    const std::string outside = "file://" + (folder.parent_path() / "private.png").string();
    WriteFileText(folder / "card.svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                  "width=\"100\" height=\"100\"><image width=\"10\" height=\"10\" xlink:href=\"" +
                      outside +
                      "\"/><image x=\"20\" width=\"10\" height=\"10\" xlink:href=\"file:beside.png\"/>"
                      "<image x=\"40\" width=\"10\" height=\"10\" xlink:href=\"../private.png\"/></svg>");
    window->realSvg = true;
    const size_t boxes = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK, u"were left out");
    EXPECT_TRUE(ImportChosen(folder / "card.svg"));
    ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
    EXPECT_EQ(headless->MessageBoxTexts().back(),
              u"Pictures that \"card.svg\" names were left out (2): an SVG file may use only pictures in its own "
              u"folder or below it, and these lead elsewhere: \"" +
                  Utf8ToUtf16(outside) + u"\", \"../private.png\".");
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// The SVG DPI preference sizes the user unit of the next import; an index no list item has counts
// as the default, the CSS inch.
TEST_F(WorkspaceImportTest, TheSvgDpiPreferenceSetsTheImportUnit)
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    const int32_t saved = prefs.svg_dpi;
    for (const auto& [index, resolution] : std::vector<std::pair<int32_t, double>>{
             {0, 72.0}, {1, 90.0}, {2, 96.0}, {3, 100.0}, {4, 300.0}, {5, 96.0}, {-1, 96.0}}) {
        prefs.svg_dpi = index;
        window->ApplyPreferences();
        EXPECT_DOUBLE_EQ(SvgImportResolution, resolution) << index;
    }
    prefs.svg_dpi = saved;
    window->ApplyPreferences();
    EXPECT_DOUBLE_EQ(SvgImportResolution, 96.0);
}

TEST_F(WorkspaceImportTest, PlaceImagePlacesTheChosenPicture)
{
    const fs::path folder = TestFolder();
    headless->ScriptChooser(u"open", {});
    EXPECT_FALSE(window->PlaceImage());
    headless->ScriptChooser(u"open", {Utf8ToUtf16((folder / "a.jpg").string())});
    EXPECT_TRUE(window->PlaceImage());
    EXPECT_EQ(window->calls, std::vector<std::string>{"place"});
}

TEST_F(WorkspaceImportTest, TheRasterRegistryFindsATifByProbing)
{
    window->RegisterMediaImporters();
    CZR_MediaImporterRegistry* registry = GetMediaImporterRegistry();
    ASSERT_NE(registry, nullptr);
    const size_t count = registry->Count();
    window->RegisterMediaImporters();
    EXPECT_EQ(GetMediaImporterRegistry(), registry) << "one registry per program";
    EXPECT_EQ(registry->Count(), count);

    const fs::path folder = TestFolder();
    const fs::path tif = folder / "scan.tif";
    if (RunProgram({"convert", "-size", "4x3", "xc:red", ("tiff:" + tif.string())}) != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    std::unique_ptr<CZR_MediaImporter> importer = registry->CreateImporterFor(PathOf(tif));
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importer->GetKind(), kMediaKindTiff);
    WriteFileText(folder / "fake.tif", "not a picture");
    EXPECT_EQ(registry->CreateImporterFor(PathOf(folder / "fake.tif")), nullptr);
}

TEST_F(WorkspaceImportTest, ExportToFileAnswersForWhatItWrote)
{
    const fs::path folder = TestFolder();
    CZR_NuboImageRenderOptions options;
    options.resolutionX = options.resolutionY = 10;
    // Not one of the five: false, and nothing written.
    EXPECT_FALSE(window->ExportToFile(PathOf(folder / "page.gif"), options, 0));
    EXPECT_FALSE(fs::exists(folder / "page.gif"));
    EXPECT_TRUE(window->ExportToFile(PathOf(folder / "page.png"), options, 0));
    EXPECT_TRUE(fs::exists(folder / "page.png"));
    // A target that cannot be written is false, with a message.
    fs::create_directories(folder / "taken.png");
    headless->ScriptMessageBox(IDOK, u"could not be written");
    EXPECT_FALSE(window->ExportToFile(PathOf(folder / "taken.png"), options, 0));
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_EQ(SvgExportResolution(1), 90.0);
    for (int dpi : {0, 2, 3, 4})
        EXPECT_EQ(SvgExportResolution(dpi), 72.0) << dpi;
}

TEST_F(WorkspaceImportTest, SendToTheOlderProgramNeedsItsSettingsAndStartsItWithAnArgumentVector)
{
    const fs::path folder = TestFolder();
    // Not installed: nothing happens and nothing is said.
    const size_t boxes = headless->MessageBoxTexts().size();
    EXPECT_FALSE(window->SendToOlderProduct());
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes);

    const fs::path program = folder / "old program";
    fs::create_directories(program);
    const fs::path record = folder / "args.txt";
    WriteFileText(program / "Nubovant 2.exe", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + record.string() +
                                                  ".part'; done\nmv '" + record.string() + ".part' '" +
                                                  record.string() + "'\n");
    fs::permissions(program / "Nubovant 2.exe", fs::perms::owner_all);
    {
        CZR_RegistryKey key;
        ASSERT_TRUE(key.Create(nubo::reg::Root::CurrentUser, CZR_NuboSendToNubo2::kKeyPath, nubo::reg::KEY_WRITE));
        ASSERT_TRUE(key.WriteString(u"app_path", Utf8ToUtf16(program.string()).c_str()));
        ASSERT_TRUE(key.WriteString(u"import_path", Utf8ToUtf16((folder / "import here").string()).c_str()));
    }
    CZR_NuboSendToNubo2 send;
    ASSERT_TRUE(send.ReadSettings());
    EXPECT_TRUE(fs::is_directory(folder / "import here")) << "the import folder is made";
    const fs::path file = folder / "import here" / "nubo2.zorp2";
    ASSERT_TRUE(send.Launch(PathOf(file)));
    for (int waited = 0; waited < 10000 && !fs::exists(record); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadFileText(record), "/i\n" + file.string() + "\n");

    // Send writes the page as the exchange file, then starts the older program with it.
    fs::remove(record);
    AddSquare(*window->GetDocument()->GetCurrentPage());
    ASSERT_TRUE(send.Send(*window));
    for (int waited = 0; waited < 10000 && !fs::exists(record); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadFileText(record), "/i\n" + file.string() + "\n");
    EXPECT_NE(ReadFileText(file).find("<nubovant version_major=\"2\""), std::string::npos) << "the exchange file";

    // The executable removed: said, and false.
    fs::remove(program / "Nubovant 2.exe");
    headless->ScriptMessageBox(IDOK, u"Unable to start Nubovant 2");
    EXPECT_FALSE(send.Launch(PathOf(file)));
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(WorkspaceImportTest, PlotAndFcmFilesArePlacedFromTheirReaders)
{
    const fs::path folder = TestFolder();
    // A plot file's square keeps its size (1016 plotter units to the inch).
    WriteFileText(folder / "square.plt", "IN;PU0,0;PD1016,0,1016,1016,0,1016,0,0;PU;");
    EXPECT_TRUE(ImportChosen(folder / "square.plt"));
    ASSERT_EQ(LayerCount(window->GetDocument()), 1u);
    CZR_NuboObject* plot = window->GetDocument()->GetCurrentPage()->GetRoot()->GetChild(0);
    plot->UpdateBounds();
    PathBox box;
    CZR_NuboObject::GetObjectsBounds({plot}, box);
    EXPECT_NEAR(box.maxX - box.minX, 1.0, 0.01) << "inches";
    EXPECT_NEAR(box.maxY - box.minY, 1.0, 0.01);

    // The page written as an FCM file comes back as one more object.
    const fs::path fcm = folder / "square.fcm";
    {
        CZR_NuboObjectExporterFcm exporter;
        ASSERT_TRUE(exporter.Export(window->GetDocument(), window->GetDocument()->GetCurrentPage(), PathOf(fcm),
                                    CZR_NuboExportOptions()));
    }
    EXPECT_TRUE(ImportChosen(fcm));
    EXPECT_EQ(LayerCount(window->GetDocument()), 2u);
    EXPECT_EQ(headless->PendingScripts(), 0u);

    // An FCM file that names itself so but gives no outline is said, and nothing is placed.
    std::string damaged = ReadFileText(fcm);
    damaged.resize(60);
    WriteFileText(folder / "damaged.fcm", damaged);
    const size_t boxes = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK, u"Nothing could be imported");
    EXPECT_FALSE(ImportChosen(folder / "damaged.fcm"));
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
    EXPECT_EQ(LayerCount(window->GetDocument()), 2u);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

} // namespace unity_WorkspaceImportTest
