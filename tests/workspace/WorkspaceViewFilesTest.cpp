// The main window headless: the mat size and orientation commands with their check marks and
// scroll state, the answers to the revert and missing-file questions, design-library entries and
// their placement, file previews, tracing a picture and the chooser objects the window makes.

#include "canvas/NuboControlMatUI.h"
#include "core/GraphicsContext.h"
#include "cutters/CutterCatalogue.h"
#include "cutui/NuboFileChoosers.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/PathBox.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "platform/window/Menu.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "core/TextConversion.h"
#include "tests/ui/UiTestSupport.h"
#include "workspace/NuboSaveFileUI.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace unity_WorkspaceViewFilesTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

struct Placement {
    uint32_t flags;
    double x, y;
};

// A chooser that tells, when it goes, what its request was set up with.
struct ChooserRecord {
    uint32_t flags = 0;
    size_t groups = 0;
    std::u16string firstGroup;
    std::u16string defaultName;
};

void Record(FileDialogRequest& request, ChooserRecord& record)
{
    record.flags = request.flags;
    record.groups = request.filters.GetGroupCount();
    if (const FileFilterGroup* group = request.filters.GetGroup(0))
        record.firstGroup = group->description;
    record.defaultName = request.defaultFileName.GetText();
}

class RecordingChooseFileUI : public CZR_NuboChooseFileUI {
public:
    RecordingChooseFileUI(CZR_NuboWorkspaceUI* workspace, ChooserRecord& record)
        : CZR_NuboChooseFileUI(workspace), m_record(record)
    {
    }
    ~RecordingChooseFileUI() override { Record(GetRequest(), m_record); }

private:
    ChooserRecord& m_record;
};

class RecordingSaveFileUI : public CZR_NuboSaveFileUI {
public:
    RecordingSaveFileUI(CZR_NuboWorkspaceUI* workspace, ChooserRecord& record)
        : CZR_NuboSaveFileUI(workspace), m_record(record)
    {
    }
    ~RecordingSaveFileUI() override { Record(GetRequest(), m_record); }

private:
    ChooserRecord& m_record;
};

// The main window with its placements, canvas mat sizes and choosers recorded.
class ViewFilesWindow : public CZR_NuboWorkspaceDialog {
public:
    bool AddObjectToPage(std::unique_ptr<CZR_NuboObject> object, uint32_t flags, double x, double y) override
    {
        placements.push_back({flags, x, y});
        return CZR_NuboWorkspaceDialog::AddObjectToPage(std::move(object), flags, x, y);
    }
    void SetCanvasMatSize(double along, double across, int changeFlags) override
    {
        canvasFlags.push_back(changeFlags);
        CZR_NuboWorkspaceDialog::SetCanvasMatSize(along, across, changeFlags);
    }
    std::unique_ptr<CZR_NuboChooseFileUI> NewChooseFileUI() override
    {
        return std::make_unique<RecordingChooseFileUI>(this, openChooser);
    }
    std::unique_ptr<CZR_NuboSaveFileUI> NewSaveFileUI() override
    {
        return std::make_unique<RecordingSaveFileUI>(this, saveChooser);
    }

    std::vector<Placement> placements;
    std::vector<int> canvasFlags;
    ChooserRecord openChooser;
    ChooserRecord saveChooser;
};

// A design entry builds a rectangle; a project entry names a file.
class TestEntry : public CZR_NuboLibraryEntry {
public:
    TestEntry(int kind, FilePath path = {}) : m_kind(kind), m_path(std::move(path)) {}
    int GetKind() const override { return m_kind; }
    std::unique_ptr<CZR_NuboObject> BuildObjects() override
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{0, 0, 20, 10});
        return shape;
    }
    FilePath GetProjectPath() const override { return m_path; }

private:
    int m_kind;
    FilePath m_path;
};

std::unique_ptr<CZR_NuboObject> Rectangle(double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
    return shape;
}

size_t LayerCount(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRoot() ? page->GetRoot()->GetChildCount() : 0;
}

bool Checked(HMENU menu, UINT id)
{
    // An item the menu bar no longer holds (the 12 by 6 inch mat) answers -1: not checked.
    const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
}

// The pixels of the context that are not fully transparent.
int DrawnPixels(const CZR_NuboGraphicsContext& context)
{
    ImagePixels pixels;
    if (!context.CopyToImage(pixels))
        return -1;
    int drawn = 0;
    for (int i = 0; i < pixels.width * pixels.height; ++i)
        drawn += pixels.pixels[4 * i + 3] != 0;
    return drawn;
}

// A PNG of width x height pixels: white with a black square in its middle.
void WritePicture(const fs::path& path, int width, int height)
{
    CZR_NuboGraphicsContext picture;
    ASSERT_TRUE(picture.CreateSurface(width, height, kSurfaceArgb32));
    picture.FillRect(RECT{0, 0, width, height}, 0xFFFFFF);
    picture.FillRect(RECT{width / 4, height / 4, 3 * width / 4, 3 * height / 4}, 0x000000);
    ASSERT_TRUE(picture.WritePng(PathOf(path)));
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WorkspaceViewFilesTest : public UiTest {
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
        // Pictures decode through the raster importers, as in the running program.
        if (!GetMediaImporterRegistry()) {
            RegisterRasterImporters(*CreateMediaImporterRegistry());
            ownRegistry = true;
        }
        window = std::make_unique<ViewFilesWindow>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    }

    void TearDown() override
    {
        window.reset();
        StopCutterCatalogue();
        SetLargestMatSize(1200000, 1200000);
        if (ownRegistry)
            FreeMediaImporterRegistries();
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    // The document saved to path with n rectangles, as an opened project.
    void SaveProjectOf(int n, const fs::path& path)
    {
        window->NewDocument();
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(window->AddObjectToPage(Rectangle(i * 20, 0, i * 20 + 10, 10), 0, 0, 0));
        ASSERT_TRUE(window->SaveProjectFile(PathOf(path), 0));
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<ViewFilesWindow> window;
    bool ownRegistry = false;
};

} // namespace

TEST_F(WorkspaceViewFilesTest, MatSizeCommandsSetMatAndMaterialAndTheirChecks)
{
    CZR_NuboDocument* document = window->GetDocument();
    HMENU bar = GetMenu(window->GetWindow());
    struct Case {
        int id;
        int32_t width, height; // what the document holds after the command
        UINT checked;
    };
    const Case cases[] = {
        {32797, 24000, 12000, 32797}, {32796, 12000, 12000, 32796},
        {33199, 11000, 8500, 33199},  {32795, 12000, 6000, 33200}, // the 12 by 6 inch mat is never checked by its size
        {1, 12000, 6000, 33200}, // any other id takes the current size again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        window->SetMatSizeCommand(c.id);
        EXPECT_EQ(document->GetMatWidth(), c.width);
        EXPECT_EQ(document->GetMatHeight(), c.height);
        EXPECT_EQ(document->GetMaterialWidth(), c.width);
        EXPECT_EQ(document->GetMaterialHeight(), c.height);
        for (UINT id : {32795u, 32796u, 32797u, 33199u, 33200u})
            EXPECT_EQ(Checked(bar, id), id == c.checked) << id;
    }
    // The view is fitted only when the size changed.
    window->canvasFlags.clear();
    window->SetMatSizeCommand(32796);
    window->SetMatSizeCommand(32796);
    EXPECT_EQ(window->canvasFlags, (std::vector<int>{3, 1}));

    // A size beyond the largest mat is refused: the mat stays, the view is refreshed.
    SetLargestMatSize(20000, 20000);
    window->canvasFlags.clear();
    window->SetMatSizeCommand(32797);
    EXPECT_EQ(document->GetMatWidth(), 12000);
    EXPECT_EQ(document->GetMatHeight(), 12000);
    EXPECT_EQ(window->canvasFlags, std::vector<int>{1});
}

TEST_F(WorkspaceViewFilesTest, ScrollStateFollowsTheCanvas)
{
    window->SetScrollPosition(-5, 20);
    window->SetScrollRange(-3, 40);
    int x = -1, y = -1;
    window->GetScrollPosition(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 20));
    window->GetScrollRange(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 40));

    // A new mat size scrolls back to the start and takes the canvas's extent as the ranges.
    window->SetScrollPosition(30, 30);
    window->SetZoom(4.0, 0, 0);
    window->SetMatSizeCommand(32797);
    window->GetScrollPosition(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    int extentX = -1, extentY = -1;
    window->GetCanvas()->GetScrollExtent(extentX, extentY);
    window->GetScrollRange(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(extentX, extentY));

    // A refused zoom keeps the stored factor and zooms the canvas at it.
    const double stored = window->GetDocument()->GetMatZoom();
    window->GetCanvas()->SetZoom(3.0);
    EXPECT_FALSE(window->SetZoom(250.0, 0, 0));
    EXPECT_DOUBLE_EQ(window->GetDocument()->GetMatZoom(), stored);
    EXPECT_DOUBLE_EQ(window->GetCanvas()->GetZoom(), stored);

    // The bounds: above 0.01 up to and with 100 (the largest factor the zoom box gives).
    const struct {
        double factor;
        bool taken;
    } bounds[] = {{0.01, false}, {0.0101, true}, {100.0, true}, {100.05, false}, {-1.0, false}};
    for (const auto& b : bounds) {
        ASSERT_TRUE(window->SetZoom(2.0, 0, 0));
        EXPECT_EQ(window->SetZoom(b.factor, 0, 0), b.taken) << b.factor;
        EXPECT_DOUBLE_EQ(window->GetDocument()->GetMatZoom(), b.taken ? b.factor : 2.0) << b.factor;
    }
}

TEST_F(WorkspaceViewFilesTest, OrientationAnswersAndCommands)
{
    CZR_NuboDocument* document = window->GetDocument();
    HMENU bar = GetMenu(window->GetWindow());
    window->SetMatSizeCommand(32797);
    ASSERT_TRUE(window->AddObjectToPage(Rectangle(10, 10, 40, 100), 0, 0, 0));
    CZR_NuboObject* shape = document->GetCurrentPage()->GetSelection().GetObjects().front();
    auto boxOf = [&] {
        PathBox box;
        shape->UpdateBounds();
        CZR_NuboObject::GetObjectsBounds({shape}, box);
        return std::vector<double>{box.minX, box.minY, box.maxX, box.maxY};
    };
    struct Case {
        int button;
        int32_t orientation; // after the answer to "turn to landscape"
        bool objectsTurned;
    };
    const Case cases[] = {{IDCANCEL, 1, false}, {IDNO, 0, false}, {IDYES, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        window->SetOrientationCommand(33196);
        ASSERT_EQ(document->GetOrientation(), 1);
        const std::vector<double> before = boxOf();
        window->OnOrientationAnswer(c.button, 0);
        EXPECT_EQ(document->GetOrientation(), c.orientation);
        EXPECT_EQ(boxOf() != before, c.objectsTurned);
        EXPECT_EQ(Checked(bar, 33195), c.orientation == 0);
        EXPECT_EQ(Checked(bar, 33196), c.orientation == 1);
    }
    // An id other than the two orientation items keeps the orientation.
    window->SetOrientationCommand(33195);
    window->SetOrientationCommand(1);
    EXPECT_EQ(document->GetOrientation(), 0);
}

TEST_F(WorkspaceViewFilesTest, BuiltInLayoutsAndTextSizes)
{
    CZR_NuboDocument* document = window->GetDocument();
    struct Layout {
        void (CZR_NuboWorkspaceUI::*show)();
        int workspace;
    };
    const Layout layouts[] = {{&CZR_NuboWorkspaceUI::ShowAdvancedWorkspace, 1},
                              {&CZR_NuboWorkspaceUI::ShowBasicWorkspace, 0}};
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.workspace);
        document->SetUnits(1);
        window->SetOrientationCommand(33195);
        (window.get()->*l.show)();
        EXPECT_EQ(GetNuboPreferences().current_workspace, l.workspace);
        EXPECT_EQ(document->GetUnits(), 0);
        EXPECT_EQ(document->GetOrientation(), 1);
    }

    // Without texts selected only the text tools' size changes, and no step is recorded.
    struct Size {
        int id;
        double size;
    };
    const Size sizes[] = {{33030, 1}, {33039, 10}, {33019, 10}, {33040, 10}, {33032, 3}};
    ASSERT_TRUE(window->AddObjectToPage(Rectangle(0, 0, 10, 10), 0x80, 0, 0));
    // "Other..." asks the size; cancelled, the size stays.
    headless->ScriptDialog(343, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.id);
        window->ChooseTextSize(s.id);
        EXPECT_DOUBLE_EQ(window->GetTextSize(), s.size);
        EXPECT_FALSE(window->IsDocumentModified());
    }
}

TEST_F(WorkspaceViewFilesTest, RevertAndMissingFileAnswers)
{
    const fs::path folder = TestFolder();
    const fs::path path = folder / "kept.vkq4";
    CZR_NuboDocument* document = nullptr;

    // Revert: Yes reads the file again, any other answer shows a new document.
    SaveProjectOf(2, path);
    ASSERT_TRUE(window->AddObjectToPage(Rectangle(100, 0, 110, 10), 0, 0, 0));
    window->OnRevertAnswer(IDYES);
    document = window->GetDocument();
    EXPECT_EQ(LayerCount(document), 2u);
    EXPECT_EQ(document->GetFilePath().GetNativePath(), path.string());
    window->OnRevertAnswer(IDNO);
    EXPECT_TRUE(window->GetDocument()->GetFilePath().IsEmpty());

    // A file that no longer reads keeps the document as it was.
    SaveProjectOf(3, path);
    WriteFileText(path, "not a project");
    headless->ScriptMessageBoxForString(140, IDOK);
    window->OnRevertAnswer(IDYES);
    EXPECT_EQ(LayerCount(window->GetDocument()), 3u);
    EXPECT_EQ(window->GetDocument()->GetFilePath().GetNativePath(), path.string());

    // File missing: only Yes for a file that is gone gives a new document.
    struct Case {
        bool fileThere;
        int button;
        bool reset;
    };
    const Case cases[] = {{false, IDYES, true}, {true, IDYES, false}, {false, IDNO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileThere);
        SCOPED_TRACE(c.button);
        SaveProjectOf(2, path);
        if (!c.fileThere)
            fs::remove(path);
        window->OnFileMissingAnswer(c.button);
        EXPECT_EQ(LayerCount(window->GetDocument()), c.reset ? 0u : 2u);
        EXPECT_EQ(window->GetDocument()->GetFilePath().IsEmpty(), c.reset);
    }
}

TEST_F(WorkspaceViewFilesTest, LibraryEntriesArePlacedInARowAndProjectsInserted)
{
    struct Bits {
        size_t index, count;
        uint32_t bits;
    };
    const Bits table[] = {{0, 1, 0x101}, {0, 3, 0x501}, {1, 3, 0x601}, {2, 3, 0x201}};
    for (const Bits& b : table)
        EXPECT_EQ(LibraryEntryPlacementBits(b.index, b.count), b.bits) << b.index << " of " << b.count;

    EXPECT_FALSE(window->AddLibraryEntries(nullptr));
    TestEntry a(3), b(5), c(3);
    NuboLibraryEntries entries{{7, &c}, {1, &a}, {4, &b}};
    ASSERT_TRUE(window->AddLibraryEntries(&entries));
    ASSERT_EQ(window->placements.size(), 3u);
    double centreX = 0, centreY = 0;
    window->GetCanvas()->GetViewCentre(centreX, centreY);
    EXPECT_EQ(window->placements[0].flags, 0x501u);
    EXPECT_EQ(window->placements[1].flags, 0x601u);
    EXPECT_EQ(window->placements[2].flags, 0x201u);
    EXPECT_DOUBLE_EQ(window->placements[0].x, centreX);
    EXPECT_DOUBLE_EQ(window->placements[0].y, centreY);
    EXPECT_EQ(window->placements[2].x, 0);
    EXPECT_EQ(LayerCount(window->GetDocument()), 3u);

    // A project entry is inserted into the current document, which keeps its own path.
    const fs::path path = TestFolder() / "two.vkq4";
    SaveProjectOf(2, path);
    window->NewDocument();
    ASSERT_TRUE(window->AddObjectToPage(Rectangle(0, 0, 5, 5), 0, 0, 0));
    TestEntry project(4, PathOf(path));
    NuboLibraryEntries one{{0, &project}};
    window->placements.clear();
    ASSERT_TRUE(window->AddLibraryEntries(&one));
    EXPECT_EQ(LayerCount(window->GetDocument()), 3u);
    EXPECT_TRUE(window->GetDocument()->GetFilePath().IsEmpty());
}

TEST_F(WorkspaceViewFilesTest, FilePreviewsDrawWhatTheFileShows)
{
    const fs::path folder = TestFolder();
    WriteFileText(folder / "a.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
                                    "<rect x='0' y='0' width='100' height='50' fill='black'/></svg>");
    WriteFileText(folder / "broken.svg", "<svg");
    SaveProjectOf(2, folder / "with.vkq4");
    // The same project without its preview element.
    const std::string project = Bytes(folder / "with.vkq4");
    const std::string stripped = std::regex_replace(project, std::regex("<preview[^>]*/>"), "");
    ASSERT_NE(stripped, project) << "the writer embeds a preview";
    WriteFileText(folder / "without.vkq4", stripped);
    WritePicture(folder / "picture.png", 40, 20);
    WriteFileText(folder / "notes.txt", "text");
    // A pipe named like a project must not block the preview.
    ASSERT_EQ(mkfifo((folder / "pipe.vkq4").c_str(), 0600), 0);

    struct Case {
        const char* name;
        bool drawn;
    };
    const Case cases[] = {{"a.svg", true},       {"broken.svg", false}, {"with.vkq4", true},   {"without.vkq4", false},
                          {"picture.png", true}, {"notes.txt", false},  {"missing.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboGraphicsContext target;
        ASSERT_TRUE(target.CreateSurface(64, 64, kSurfaceArgb32));
        EXPECT_EQ(window->DrawFilePreview(PathOf(folder / c.name), target, RECT{0, 0, 64, 64}), c.drawn);
        EXPECT_EQ(DrawnPixels(target) > 0, c.drawn);
    }
}

TEST_F(WorkspaceViewFilesTest, TracedPicturesArePlacedAloneOrWithThePicture)
{
    const fs::path folder = TestFolder();
    WritePicture(folder / "mark.png", 64, 64);
    CZR_NuboDocument* document = window->GetDocument();

    ASSERT_TRUE(window->TraceImageFile(PathOf(folder / "mark.png"), 0));
    ASSERT_EQ(LayerCount(document), 1u);
    CZR_NuboObject* shape = document->GetCurrentPage()->GetSelection().GetObjects().front();
    EXPECT_EQ(shape->GetKind(), kObjectKindShape);
    EXPECT_EQ(window->placements.back().flags, 0x50u);

    // Print and cut: the picture and its outline in one group.
    ASSERT_TRUE(window->ImportFile(PathOf(folder / "mark.png")));
    ASSERT_EQ(LayerCount(document), 2u);
    CZR_NuboObject* group = document->GetCurrentPage()->GetSelection().GetObjects().front();
    ASSERT_EQ(group->GetChildCount(), 2u);
    EXPECT_EQ(group->GetChild(0)->GetKind(), kObjectKindImage);
    EXPECT_EQ(std::u16string(group->GetChild(0)->GetName().GetText()), u"Print");
    EXPECT_EQ(std::u16string(group->GetChild(1)->GetName().GetText()), u"Cut");

    // A file that is no picture, or a pipe: the error, nothing placed.
    WriteFileText(folder / "fake.png", "not a picture");
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    for (const char* name : {"fake.png", "pipe.png"}) {
        SCOPED_TRACE(name);
        headless->ScriptMessageBoxForString(448, IDOK);
        EXPECT_FALSE(window->TraceImageFile(PathOf(folder / name), 0));
        EXPECT_EQ(LayerCount(document), 2u);
    }
}

TEST_F(WorkspaceViewFilesTest, TheWindowsChoosersComeFromItsFactories)
{
    // Open: the project filters are shown first, not only "All Files".
    headless->ScriptChooser(u"open", {});
    EXPECT_FALSE(window->ChooseProjectToOpen());
    EXPECT_TRUE(window->openChooser.flags & kFileDialogUseFilters);
    EXPECT_EQ(window->openChooser.firstGroup, u"All Nubovant Projects");

    // Save: the proposed name, its extension and the one project filter are all marked as set.
    headless->ScriptChooser(u"save", {});
    EXPECT_FALSE(window->SaveProjectAs());
    EXPECT_EQ(window->GetAnswerState(), 2);
    const uint32_t wanted = kFileDialogUseFilters | kFileDialogDefaultFileName | kFileDialogDefaultExtension;
    EXPECT_EQ(window->saveChooser.flags & wanted, wanted);
    EXPECT_EQ(window->saveChooser.defaultName, u"Untitled.vkq4");
    EXPECT_EQ(window->saveChooser.groups, 1u);

    // Font files go through the same factory.
    window->openChooser = {};
    headless->ScriptChooser(u"open", {});
    EXPECT_TRUE(window->LoadFontFile());
    EXPECT_EQ(window->openChooser.firstGroup, u"Font Files (*.ttf, *.otf, *.opf)");
}

TEST_F(WorkspaceViewFilesTest, LibraryFilesReplaceTheirNamesakeInTheLibraryFolder)
{
    const fs::path folder = TestFolder();
    fs::create_directories(folder / "Library");
    fs::create_directories(folder / "chosen");
    WriteFileText(folder / "Library" / "shapes.lcut2", "old");
    WriteFileText(folder / "chosen" / "shapes.lcut2", "new");
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.libraryFolder = PathOf(folder / "Library");
    headless->ScriptChooser(u"open", {Utf8ToUtf16((folder / "chosen" / "shapes.lcut2").string())});
    EXPECT_TRUE(window->AddLibraryFile());
    EXPECT_EQ(Bytes(folder / "Library" / "shapes.lcut2"), "new");
    EXPECT_EQ(window->openChooser.firstGroup, u"NUBO Library (*.lcut2)");

    // A library path that is a file is not written over: the error, and still done.
    WriteFileText(folder / "plain", "kept");
    prefs.libraryFolder = PathOf(folder / "plain");
    headless->ScriptChooser(u"open", {Utf8ToUtf16((folder / "chosen" / "shapes.lcut2").string())});
    headless->ScriptMessageBoxForString(346, IDOK);
    const size_t boxes = headless->MessageBoxTexts().size();
    EXPECT_TRUE(window->AddLibraryFile());
    ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
    EXPECT_EQ(Bytes(folder / "plain"), "kept");
}

TEST(NuboChoosers, FilterSetsFollowOneAnotherAndFolderHandlersGoUncalled)
{
    CZR_NuboChooseFileUI plain(nullptr);
    EXPECT_FALSE(plain.GetRequest().flags & kFileDialogUseFilters) << "only All Files without a set";

    CZR_NuboChooseFileUI chooser(nullptr);
    EXPECT_TRUE(chooser.SetImageFilters());
    EXPECT_TRUE(chooser.SetFontFilters());
    const FileDialogRequest& request = chooser.GetRequest();
    EXPECT_TRUE(request.flags & kFileDialogUseFilters);
    // Group, five singles and "All Files", then group, three singles and "All Files".
    EXPECT_EQ(request.filters.GetGroupCount(), 12u);
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.filters.GetGroup(0)->description, u"Readable Files (*.bmp, *.gif, *.jpg, *.png, *.tiff)");
    EXPECT_EQ(request.filters.GetGroup(7)->description, u"Readable Files (*.ttf, *.otf, *.opf)");

    int calls = 0;
    {
        CZR_NuboChooseFolderUI folder(nullptr);
        folder.chosen.Subscribe([&](CZR_FileDialogResult*) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
}

} // namespace unity_WorkspaceViewFilesTest
