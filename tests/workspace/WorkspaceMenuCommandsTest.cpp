// The Object, Path, Text, Effects and Layer menu commands of the main window headless: which of
// them record a step (and under which label), which repaint, how align, distribute, Auto Fit and
// Paste (Auto Fill) place the objects, the booleans with Undo, Split Path's refusals, typing into
// the selected text, the dialogs the launchers run and the snap toggles.

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboClipboard.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/EffectSettings.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "geometry/path/PathBox.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSandbox.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/Clipboard.h"
#include "text/NuboGlyphAttr.h"
#include "text/NuboObjectGroupText.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace unity_WorkspaceMenuCommandsTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// One RunModal call as the window made it. The launcher test compares both values with its table,
// so each run needs its own entry here.
struct DialogRun {
    unsigned templateId;
    LONG_PTR context;
};

// Stands for a dialog of a later part: records how it was run and ends with its answer.
class RecordingDialog : public NuboObjectResultDialog {
public:
    // The run list belongs to the window and is held by reference. The dialog is gone once its
    // command drops it, while the record stays for the test to read. The answer is copied, so
    // changing the window's answer later does not affect a dialog already built.
    RecordingDialog(std::vector<DialogRun>& runs, int answer) : m_runs(runs), m_answer(answer) {}
    int RunModal(unsigned templateId, HWND, LONG_PTR userValue, ResultHandler) override
    {
        // No modal loop runs: the call is noted and the answer comes back at once, so the
        // launching command goes on in the same call. The owner window and the result handler are
        // ignored, so a result can leave this dialog only through TakeResult.
        m_runs.push_back({templateId, userValue});
        return m_answer;
    }
    // Hands ownership over; a second call gives null, as does a dialog that was given no result.
    std::unique_ptr<CZR_NuboObject> TakeResult() override { return std::move(result); }
    std::unique_ptr<CZR_NuboObject> result;

private:
    std::vector<DialogRun>& m_runs;
    int m_answer;
};

// Corners are in document units, 96 to the inch, with y growing from top to bottom.
std::unique_ptr<CZR_NuboObject> Rectangle(double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
    // The path went straight into the list, so the bounds are brought up to date before anyone
    // asks for the object's box.
    shape->UpdateBounds();
    return shape;
}

// The main window with the labels of its pushed steps, its repaints and its dialogs recorded.
class CommandWindow : public CZR_NuboWorkspaceDialog {
public:
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override
    {
        // The base class must take the step first: the label read below is the one on top of the
        // history, which should be that of the step just handed over.
        CZR_NuboWorkspaceDialog::PushUndoAction(std::move(action));
        CZR_UndoManager_Nubo* undo = GetUndoManager();
        // This counts steps handed over, not steps kept. The weeding test gets two entries here
        // while the history holds one action. "?" marks a push without an undo manager.
        pushed.push_back(undo ? std::u16string(undo->GetUndoLabel().GetText()) : u"?");
    }
    void RedrawCanvas(int flags) override
    {
        // Requests are counted whatever their flags, before the base class decides what to do with
        // them.
        ++redraws;
        CZR_NuboWorkspaceDialog::RedrawCanvas(flags);
    }
    // The launchers all get the same recorder, and the number asked for is ignored. Which dialog
    // was meant shows only in the template id passed to RunModal.
    std::unique_ptr<CZR_Dialog> NewEffectDialog(int) override { return Offer(); }
    std::unique_ptr<CZR_Dialog> NewImageFilterDialog(int) override { return Offer(); }
    std::unique_ptr<CZR_Dialog> NewLatticeDialog() override { return Offer(); }
    std::unique_ptr<CZR_Dialog> NewMoveDialog() override { return Offer(); }
    std::unique_ptr<CZR_Dialog> NewPageDialog(int) override { return Offer(); }
    std::unique_ptr<NuboObjectResultDialog> NewWeedDialog() override
    {
        if (!offerDialogs)
            return nullptr;
        // Built here and not through Offer, because this dialog also needs a result for the
        // command to take. The rectangle is there whatever the answer is, so a cancelled run shows
        // whether the command leaves it alone.
        auto dialog = std::make_unique<RecordingDialog>(runs, answer);
        dialog->result = Rectangle(500, 500, 600, 600);
        return dialog;
    }

    // Null stands for a command that has no dialog to show; the launcher must cope with it without
    // running anything.
    std::unique_ptr<CZR_Dialog> Offer()
    {
        return offerDialogs ? std::make_unique<RecordingDialog>(runs, answer) : nullptr;
    }

    std::vector<std::u16string> pushed;
    int redraws = 0;
    bool offerDialogs = true;
    // Read when a dialog is built, so a test sets it before calling the launcher.
    int answer = IDOK;
    // Grows over all commands of a test; clear it before counting the runs of a single one.
    std::vector<DialogRun> runs;
};

class WorkspaceMenuCommandsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        // Set before the preferences and the window are touched, so that whatever is looked up
        // through this variable lands in the test's own folder. The object is kept in the fixture
        // because the setting lasts only as long as it does.
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        // Preferences and the current glyph attributes are shared by the whole process, so they
        // are reset before and after each test. Otherwise a toggle such as auto_simplify would
        // leak into the next one.
        GetNuboPreferences().ResetToDefaults();
        CurrentGlyphAttr().SetDefaults();
        // Started only when its group is not there yet, so a catalogue already running is not
        // started twice.
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<CommandWindow>();
        // Modeless, so creation returns and the tests can call the commands directly.
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    }

    void TearDown() override
    {
        // The window goes first, while the catalogue, the preferences and the glyph attributes it
        // may use are still in place.
        window.reset();
        StopCutterCatalogue();
        GetNuboPreferences().ResetToDefaults();
        CurrentGlyphAttr().SetDefaults();
        MSG message;
        // The filter lets only WM_QUIT through and PM_REMOVE takes it out of the queue, so a quit
        // posted while the window closed does not wait for the message loop of a later test.
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    // Looked up at each call, so the helpers below follow NewDocument to the new document's page.
    CZR_NuboPage& Page() { return *window->GetDocument()->GetCurrentPage(); }
    CZR_NuboSelection& Selection() { return Page().GetSelection(); }
    size_t Layers() { return Page().GetRoot()->GetChildCount(); }
    // Index 0 is the back-most layer. The pointer is borrowed from the page, and the index must be
    // below Layers().
    CZR_NuboObject* Layer(size_t i) { return Page().GetRoot()->GetChildren()[i].get(); }

    // Rectangles in document units as layers, all selected; the count of steps and repaints
    // starts from here.
    void Place(std::initializer_list<ShapeRect> rects)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after Place still run.
        for (const ShapeRect& r : rects)
            ASSERT_TRUE(window->AddObjectToPage(Rectangle(r.left, r.top, r.right, r.bottom), 0x80 | 0x400, 0, 0));
        Selection().DeselectAll();
        // Takes in every layer on the page, also those that were there before this call.
        for (size_t i = 0; i < Layers(); ++i)
            Selection().Select(Layer(i), false);
        // Cleared last, so that nothing adding or selecting caused is counted as the tested
        // command's work.
        window->pushed.clear();
        window->redraws = 0;
    }

    PathBox Box(CZR_NuboObject* object)
    {
        // A command may have moved or reshaped the object, so the bounds are worked out again
        // before the box is read.
        object->UpdateBounds();
        return object->GetCurveBox();
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CommandWindow> window;
};

} // namespace

TEST_F(WorkspaceMenuCommandsTest, EachEditIsOneStepAndRepaintsOnlyWhenItShould)
{
    using Command = void (CZR_NuboWorkspaceUI::*)();
    // Each row is a fresh page, a command and what it may leave behind. Step and repaint are
    // independent: Reverse Path records without repainting, Hide repaints without recording, and
    // Distribute Left on two objects does neither.
    struct Case {
        const char* what;
        std::vector<ShapeRect> rects;
        Command command;
        const char16_t* label; // null: no step
        bool repaints;
    } cases[] = {
        {"Align Left on one object", {{0, 0, 96, 96}}, &CZR_NuboWorkspaceUI::AlignLeft, nullptr, false},
        {"Align Left on two", {{0, 0, 96, 96}, {50, 200, 150, 300}}, &CZR_NuboWorkspaceUI::AlignLeft, u"Move object",
         true},
        {"Align Centers on two", {{0, 0, 96, 96}, {50, 200, 150, 300}}, &CZR_NuboWorkspaceUI::AlignCenters,
         u"Move object", true},
        {"Distribute Left on two", {{0, 0, 96, 96}, {200, 0, 300, 96}}, &CZR_NuboWorkspaceUI::DistributeLeft, nullptr,
         false},
        {"Flip Horizontal", {{0, 0, 96, 48}}, &CZR_NuboWorkspaceUI::FlipHorizontal, u"Flip horizontal", true},
        {"Flip Vertical without a selection", {}, &CZR_NuboWorkspaceUI::FlipVertical, nullptr, false},
        {"Auto Fit", {{0, 0, 96, 96}}, &CZR_NuboWorkspaceUI::AutoFit, u"Auto fit", true},
        {"Reverse Path", {{0, 0, 96, 96}}, &CZR_NuboWorkspaceUI::ReversePath, u"Reverse path", false},
        {"Bring To Front the back one", {{0, 0, 96, 96}, {10, 10, 50, 50}}, &CZR_NuboWorkspaceUI::BringToFront,
         u"Send to front", true},
        {"Group", {{0, 0, 96, 96}, {200, 0, 300, 96}}, &CZR_NuboWorkspaceUI::Group, u"Group", true},
        {"Remove Effects without effects", {{0, 0, 96, 96}}, &CZR_NuboWorkspaceUI::RemoveEffects, nullptr, false},
        {"Hide", {{0, 0, 96, 96}}, &CZR_NuboWorkspaceUI::HideSelection, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each row, so no layer or selection of the row before takes part.
        ASSERT_TRUE(window->NewDocument());
        for (const ShapeRect& r : c.rects)
            ASSERT_TRUE(window->AddObjectToPage(Rectangle(r.left, r.top, r.right, r.bottom), 0x80 | 0x400, 0, 0));
        // Place is not used here because it would select everything. A row without rectangles
        // passes through the selection loop without selecting anything.
        Selection().DeselectAll();
        // Bring To Front acts on the back rectangle alone.
        if (c.command == &CZR_NuboWorkspaceUI::BringToFront)
            Selection().Select(Layer(0), false);
        else
            for (size_t i = 0; i < Layers(); ++i)
                Selection().Select(Layer(i), false);
        window->pushed.clear();
        window->redraws = 0;
        (window.get()->*c.command)();
        if (c.label) {
            // ASSERT rather than EXPECT, since the next line reads the first entry and must not do
            // so on an empty list.
            ASSERT_EQ(1u, window->pushed.size());
            EXPECT_EQ(std::u16string(c.label), window->pushed[0]);
        } else {
            EXPECT_TRUE(window->pushed.empty());
        }
        // Only whether a repaint happened is compared; the number of repaints is left open.
        EXPECT_EQ(c.repaints, window->redraws > 0);
    }
}

TEST_F(WorkspaceMenuCommandsTest, DistributeFollowsItsReference)
{
    // Below: the bottom-most of four stays and the other three spread over its box.
    Place({{0, 0, 960, 96}, {500, 200, 596, 296}, {300, 200, 396, 296}, {600, 200, 696, 296}});
    // The widest rectangle was added first, so it lies at the bottom and serves as the reference,
    // from 0 to 960.
    CZR_NuboObject* bottom = Layer(0);
    const PathBox before = Box(bottom);
    window->SetDistributeToSelectionBelow();
    window->DistributeLeft();
    ASSERT_EQ(1u, window->pushed.size());
    EXPECT_EQ(u"Move object", window->pushed[0]);
    const PathBox after = Box(bottom);
    // Compared without a tolerance: the reference must not move at all, not even by rounding
    // through a move of zero.
    EXPECT_DOUBLE_EQ(before.minX, after.minX);
    EXPECT_DOUBLE_EQ(before.maxX, after.maxX);
    std::vector<double> lefts;
    for (size_t i = 1; i < 4; ++i)
        lefts.push_back(Box(Layer(i)).minX);
    // The left edges start at 500, 300 and 600 in layer order, so layer order is not left-to-right
    // order. Sorting makes the checks independent of which object takes which place.
    std::sort(lefts.begin(), lefts.end());
    EXPECT_NEAR(0, lefts[0], 0.01);
    // The last object ends flush with the reference's right edge, so its left edge is one width
    // short: 960 - 96 = 864. With the first at 0 the middle one belongs at 432.
    EXPECT_NEAR(960 - 96, lefts[2], 0.01);
    EXPECT_NEAR((lefts[0] + lefts[2]) / 2, lefts[1], 0.01);

    // The page: over (0, 0) to the mat's size, not the cut area.
    ASSERT_TRUE(window->NewDocument());
    Place({{100, 0, 196, 96}, {300, 0, 396, 96}, {350, 0, 446, 96}});
    window->SetDistributeToPage();
    window->DistributeLeft();
    double matWidth = 0, matHeight = 0;
    window->GetDocument()->GetMatSize(matWidth, matHeight);
    // Start values outside any possible box, so the first layer replaces both.
    double minX = 1e9, maxX = -1e9;
    for (size_t i = 0; i < 3; ++i) {
        minX = std::min(minX, Box(Layer(i)).minX);
        maxX = std::max(maxX, Box(Layer(i)).maxX);
    }
    EXPECT_NEAR(0, minX, 0.01);
    // The mat size is in inches, hence the factor 96. Although left edges are being distributed,
    // the right edge of the last object is what meets the mat's right edge.
    EXPECT_NEAR(matWidth * 96, maxX, 0.01);
}

TEST_F(WorkspaceMenuCommandsTest, AutoFitLeavesASixteenthEachSideAndAutoFillMakesOneStep)
{
    CZR_NuboDocument& document = *window->GetDocument();
    // The material is made as large as the mat, then the cut area is worked out from it. In the
    // other order the area would still be that of the old material.
    document.SetMaterialSize(document.GetMatWidth(), document.GetMatHeight());
    document.UpdateCutArea();
    Place({{10, 10, 58, 34}});
    window->AutoFit();
    double left = 0, right = 0, top = 0, bottom = 0;
    // The order is left, right, top, bottom, unlike ShapeRect's left, top, right, bottom, and the
    // values are in inches.
    document.GetCutArea(left, right, top, bottom);
    const PathBox box = Box(Layer(0));
    // A sixteenth of an inch is 0.0625 * 96 = 6 document units. All four edges are checked, so the
    // 48 by 24 rectangle is stretched on each axis by itself and does not keep its 2:1 shape.
    EXPECT_NEAR((left + 0.0625) * 96, box.minX, 0.05);
    EXPECT_NEAR((right - 0.0625) * 96, box.maxX, 0.05);
    EXPECT_NEAR((top + 0.0625) * 96, box.minY, 0.05);
    EXPECT_NEAR((bottom - 0.0625) * 96, box.maxY, 0.05);

    ASSERT_TRUE(window->NewDocument());
    Place({{0, 0, 96, 96}});
    // Copy works on the selection Place has left, so deselecting comes after it.
    ASSERT_TRUE(window->Copy());
    Selection().DeselectAll();
    const size_t layers = Layers();
    window->PasteAutoFill();
    ASSERT_EQ(1u, window->pushed.size());
    EXPECT_EQ(u"Auto fil", window->pushed[0]);
    ASSERT_EQ(layers + 1, Layers());
    // The copies arrive as children of one new layer on top. Their exact number is left open; more
    // than four is enough to show that the page was filled.
    EXPECT_GT(Layer(layers)->GetChildCount(), 4u);
    // A single Undo takes away all the copies together and leaves the source.
    EXPECT_TRUE(window->Undo());
    EXPECT_EQ(layers, Layers());
}

TEST_F(WorkspaceMenuCommandsTest, BooleansAreOneStepOrNone)
{
    // The argument adds the bit 2 to the constant bit 1: 1 | 2 = 3 with it, 1 without.
    EXPECT_EQ(3u, BooleanCommandFlags(true));
    EXPECT_EQ(1u, BooleanCommandFlags(false));
    GetNuboPreferences().auto_simplify = true;
    // The squares overlap from 48 to 96 on both axes, so their union reaches from 0 to 144.
    Place({{0, 0, 96, 96}, {48, 48, 144, 144}});
    window->Union();
    ASSERT_EQ(1u, window->pushed.size());
    EXPECT_EQ(u"Union", window->pushed[0]);
    // Both sources are gone and the result has taken their place, selected so that the next
    // command can act on it.
    ASSERT_EQ(1u, Layers());
    EXPECT_TRUE(Selection().Contains(Layer(0)));
    const PathBox united = Box(Layer(0));
    // With simplifying on, the outline may differ slightly from the exact one, so half a unit of
    // play is accepted.
    EXPECT_NEAR(0, united.minX, 0.5);
    EXPECT_NEAR(144, united.maxX, 0.5);
    EXPECT_TRUE(window->Undo());
    EXPECT_EQ(2u, Layers());

    // Two squares that do not meet have no intersection: no step, and both stay, still selected,
    // since no step would give the selection back.
    ASSERT_TRUE(window->NewDocument());
    // The gap from 96 to 300 leaves nothing in common.
    Place({{0, 0, 96, 96}, {300, 0, 396, 96}});
    window->Intersection();
    EXPECT_TRUE(window->pushed.empty());
    EXPECT_EQ(2u, Layers());
    EXPECT_EQ(2u, Selection().GetObjects().size());
    EXPECT_TRUE(Selection().Contains(Layer(0)));
    EXPECT_TRUE(Selection().Contains(Layer(1)));
}

namespace {

// Needs at least one point, since the outline begins at points[0]. The first point is not repeated
// at the end; kEndClose closes the outline.
std::unique_ptr<CZR_NuboObject> Polygon(const std::vector<std::pair<double, double>>& points)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    CZR_NuboPathList& list = shape->OwnPathList();
    list.BeginSubPath(points[0].first, points[0].second, CZR_NuboPathList::kEndClose);
    for (size_t i = 1; i < points.size(); ++i)
        list.LineTo(points[i].first, points[i].second);
    list.EndSubPath(CZR_NuboPathList::kEndClose);
    shape->UpdateBounds();
    return shape;
}

std::string PointsJson(const std::vector<std::pair<double, double>>& points)
{
    std::ostringstream out;
    // 17 significant digits bring a double back unchanged, so the comparison outside works on the
    // very coordinates used here.
    out.precision(17);
    out << "[";
    for (size_t i = 0; i < points.size(); ++i)
        out << (i ? "," : "") << "[" << points[i].first << "," << points[i].second << "]";
    out << "]";
    return out.str();
}

// Every outline below object as rings of its anchors.
void CollectRings(CZR_NuboObject& object, std::vector<std::string>& rings)
{
    // Depth first, so a result that is a group or holds several shapes is found at any level.
    for (const auto& child : object.GetChildren())
        CollectRings(*child, rings);
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        std::vector<std::pair<double, double>> ring;
        // Control points are skipped and the anchors are joined by straight lines. That gives the
        // true outline only while the edges are straight, which is why the caller turns
        // simplifying off.
        for (const auto& node : subPath->Nodes())
            if (node->IsAnchor())
                ring.emplace_back(node->x, node->y);
        // Fewer than three anchors enclose no area and make no polygon.
        if (ring.size() >= 3)
            rings.push_back(PointsJson(ring));
    }
}

} // namespace

TEST_F(WorkspaceMenuCommandsTest, BooleansAgreeWithShapely)
{
    GetNuboPreferences().auto_simplify = false; // outlines stay polygons
    const std::vector<std::pair<double, double>> back = {{0, 0}, {192, 0}, {192, 192}, {0, 192}};
    const std::vector<std::pair<double, double>> front = {{96, 48}, {300, 100}, {150, 260}, {60, 150}};
    struct Case {
        const char* name;
        void (CZR_NuboWorkspaceUI::*command)();
    } cases[] = {{"union", &CZR_NuboWorkspaceUI::Union},
                 {"intersection", &CZR_NuboWorkspaceUI::Intersection},
                 {"exclude", &CZR_NuboWorkspaceUI::Exclude},
                 {"front minus back", &CZR_NuboWorkspaceUI::FrontMinusBack},
                 {"back minus front", &CZR_NuboWorkspaceUI::BackMinusFront}};
    std::ostringstream json;
    // The file has the form {"back": ring, "front": ring, "results": {"union": [ring, ...], ...}},
    // each ring being a list of [x, y] pairs.
    json << "{\"back\":" << PointsJson(back) << ",\"front\":" << PointsJson(front) << ",\"results\":{";
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(window->NewDocument());
        ASSERT_TRUE(window->AddObjectToPage(Polygon(back), 0x80 | 0x400, 0, 0));
        ASSERT_TRUE(window->AddObjectToPage(Polygon(front), 0x80 | 0x400, 0, 0));
        Selection().DeselectAll();
        // Layer 0 is the polygon added first, so it is the back one. The two subtractions depend
        // on this order.
        Selection().Select(Layer(0), false);
        Selection().Select(Layer(1), false);
        window->pushed.clear();
        (window.get()->*c.command)();
        ASSERT_EQ(1u, window->pushed.size());
        std::vector<std::string> rings;
        // The walk starts at the page's root, so a source the command failed to remove would
        // appear among the rings and spoil the comparison.
        CollectRings(*Page().GetRoot(), rings);
        json << (first ? "" : ",") << "\"" << c.name << "\":[";
        // Outer outlines and holes are written alike as plain rings; nothing in the file tells
        // them apart.
        for (size_t i = 0; i < rings.size(); ++i)
            json << (i ? "," : "") << rings[i];
        json << "]";
        first = false;
    }
    json << "}}";
    const fs::path folder = TestFolder();
    WriteFileText(folder / "boolean-cases.json", json.str());
    // The system interpreter: its modules come from the Debian packages.
    const int status = RunProgram({"/usr/bin/python3", std::string(NUBO_TEST_DATA_DIR) + "/../workspace/boolean_reference.py",
                                   (folder / "boolean-cases.json").string(), (folder / "report.txt").string()});
    // Status 2 is taken as the module being absent and a negative one as the program not having
    // run; both skip. Any other status but 0 fails, with the report as its message.
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with shapely (python3-shapely) is not installed";
    EXPECT_EQ(0, status) << ReadFileText(folder / "report.txt");
}

TEST_F(WorkspaceMenuCommandsTest, SplitPathRefusesOrSplitsAsOneStep)
{
    // The selected anchors of the rectangle's outline are its split points.
    auto selectAnchors = [this](std::initializer_list<size_t> indices) {
        // A split point is simply a node whose selected flag is set on the displayed outline, so
        // setting it by hand equals picking the anchor.
        CZR_NuboSubPath* outline = Layer(0)->GetPathList(kOutlineDisplayed)->SubPaths()[0];
        for (size_t i : indices)
            outline->Nodes()[i]->selected = true;
    };
    // No anchor and too many anchors are refused with different texts; exactly two split the
    // outline.
    struct Case {
        std::initializer_list<size_t> anchors;
        unsigned text; // the refusal's text; 0 when it splits
    } cases[] = {{{}, 484}, {{0, 1, 2}, 483}, {{0, 2}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(window->NewDocument());
        Place({{0, 0, 96, 96}});
        selectAnchors(c.anchors);
        // The headless window keeps the texts of earlier rows too, so each row compares with the
        // count at its start.
        const size_t boxes = headless->MessageBoxTexts().size();
        // The answer has to be ready before the command, because the box opens and closes inside
        // it.
        headless->ScriptMessageBox(IDOK);
        window->SplitPath();
        if (c.text) {
            ASSERT_EQ(boxes + 1, headless->MessageBoxTexts().size());
            // The expected wording is loaded by its number, so a reworded text does not break the
            // test.
            EXPECT_EQ(std::u16string(WideStringBuffer(c.text).GetText()), headless->MessageBoxTexts().back());
            EXPECT_TRUE(window->pushed.empty());
            EXPECT_EQ(1u, Layers());
            // A refusal leaves the object selected, so the user can correct the anchors and try
            // again.
            EXPECT_EQ(1u, Selection().Count());
        } else {
            EXPECT_EQ(boxes, headless->MessageBoxTexts().size());
            ASSERT_EQ(1u, window->pushed.size());
            EXPECT_EQ(u"Split path", window->pushed[0]);
            EXPECT_EQ(2u, Layers());
            EXPECT_TRUE(window->Undo());
            EXPECT_EQ(1u, Layers());
        }
    }
}

TEST_F(WorkspaceMenuCommandsTest, SplittingTheOnlyChildOfAGroupTakesTheGroupAway)
{
    Place({{0, 0, 96, 96}});
    ASSERT_TRUE(Page().GroupSelection());
    ASSERT_EQ(1u, Layers());
    CZR_NuboObject* group = Layer(0);
    ASSERT_EQ(1u, group->GetChildCount());
    CZR_NuboObject* square = group->GetChildren()[0].get();
    Selection().DeselectAll();
    // Selects the child inside the group, not the layer, so the split happens one level below the
    // page.
    Selection().SelectSingle(square);
    CZR_NuboSubPath* outline = square->GetPathList(kOutlineDisplayed)->SubPaths()[0];
    outline->Nodes()[0]->selected = true;
    outline->Nodes()[2]->selected = true;
    window->pushed.clear();
    window->SplitPath();
    // Comparing the whole list checks the count and the label at once: removing the group is part
    // of the split and takes no step of its own.
    ASSERT_EQ(std::vector<std::u16string>{u"Split path"}, window->pushed);
    ASSERT_EQ(2u, Layers());
    // Two layers that are both shapes mean the pieces now lie directly on the page and no emptied
    // group is left around them or beside them.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(kObjectKindShape, Layer(i)->GetKind());
}

TEST_F(WorkspaceMenuCommandsTest, GroupUndoesToThePageAndHideRecordsNothing)
{
    Place({{0, 0, 96, 96}, {200, 0, 296, 96}});
    window->Group();
    ASSERT_EQ(1u, Layers());
    EXPECT_EQ(2u, Layer(0)->GetChildCount());
    EXPECT_TRUE(window->Undo());
    ASSERT_EQ(2u, Layers());
    // No children: the back layer is a plain rectangle again, not a group.
    EXPECT_EQ(0u, Layer(0)->GetChildCount());

    // Selected afresh, so the hiding below does not depend on what Undo left selected.
    Selection().DeselectAll();
    Selection().Select(Layer(0), false);
    Selection().Select(Layer(1), false);
    window->pushed.clear();
    window->HideSelection();
    EXPECT_TRUE(window->pushed.empty());
    EXPECT_FALSE(Layer(0)->IsVisible());
    EXPECT_FALSE(Layer(1)->IsVisible());
    // Hidden objects leave the selection, so a following command cannot change something the user
    // does not see.
    EXPECT_TRUE(Selection().IsEmpty());
    // Not a step, but the project changed.
    EXPECT_TRUE(window->IsDocumentModified());
    window->ShowAll();
    EXPECT_TRUE(Layer(0)->IsVisible());
}

TEST_F(WorkspaceMenuCommandsTest, TypingBringsTheSelectedTextToTheTextBox)
{
    // Without a selected text, typing creates one and selects it.
    ASSERT_TRUE(window->UpdateGlyphs(u"ab"));
    CZR_NuboObject* text = Page().GetSelectedText();
    ASSERT_TRUE(text);
    struct Case {
        // The whole content of the text box after an edit, not the keys pressed. Each row starts
        // from the one before: "ab" to "abc" appends, "abc" to "ac" deletes in the middle, "ac" to
        // "abd" replaces the end.
        const char16_t* typed;
        // What reads back can differ from what was typed: a space returns as "_", while a control
        // code and a lone surrogate are dropped.
        const char16_t* reads;
    } cases[] = {{u"abc", u"abc"}, {u"ac", u"ac"}, {u"abd", u"abd"}, {u"abcz", u"abcz"}, {u"a b", u"a_b"},
                 {u"a\x01\xD800" u"b", u"ab"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        window->pushed.clear();
        ASSERT_TRUE(window->UpdateGlyphs(c.typed));
        WideStringBuffer shown;
        ASSERT_TRUE(window->GetSelectedTextString(shown));
        EXPECT_EQ(std::u16string(c.reads), shown.GetText());
        EXPECT_LE(window->pushed.size(), 1u);
    }
    // Undo takes the last edit back as one step.
    EXPECT_TRUE(window->Undo());
    WideStringBuffer shown;
    ASSERT_TRUE(window->GetSelectedTextString(shown));
    // The last edit turned "a_b" into "ab", so one Undo returns to "a_b" and not to the text
    // before the first row.
    EXPECT_EQ(std::u16string(u"a_b"), shown.GetText());
}

TEST_F(WorkspaceMenuCommandsTest, PastedTextGoesInAtTheCaret)
{
    ASSERT_TRUE(window->UpdateGlyphs(u"ad"));
    CZR_NuboObject* text = Page().GetSelectedText();
    ASSERT_TRUE(text);
    // Caret 1 lies between "a" and "d", so "bc" must land there and not at the end.
    AsText(text)->SetCaret(1);
    ASSERT_TRUE(window->GetSystemClipboard().SetText(u"bc", window->GetWindow()));
    window->pushed.clear();
    EXPECT_TRUE(window->Paste());
    WideStringBuffer shown;
    ASSERT_TRUE(window->GetSelectedTextString(shown));
    EXPECT_EQ(std::u16string(u"abcd"), shown.GetText());
    // Both characters come in as one step.
    EXPECT_EQ(std::vector<std::u16string>{u"Add text"}, window->pushed);
}

TEST_F(WorkspaceMenuCommandsTest, HostilePastedTextIsBounded)
{
    // A million characters of every kind, control codes and lone surrogates among them.
    std::u16string flood(1000000, u'x');
    // Every seventh character becomes its index modulo 65536. As 7 shares no factor with 65536 and
    // the string is long enough, each 16-bit value occurs. 0 becomes 1, since a null would end the
    // string at c_str(). Index 55300 gives 0xD804, a surrogate left alone between two "x".
    for (size_t i = 0; i < flood.size(); i += 7)
        flood[i] = static_cast<char16_t>(i % 0x10000 ? i % 0x10000 : 1);
    ASSERT_TRUE(window->UpdateGlyphs(flood.c_str()));
    CZR_NuboObject* text = Page().GetSelectedText();
    ASSERT_TRUE(text);
    // The limit is on the glyphs that are made, however long the input was.
    EXPECT_LE(static_cast<size_t>(AsText(text)->GetGlyphCount()), CZR_NuboWorkspaceUI::kMaxTypedCharacters);
    EXPECT_LE(window->pushed.size(), 1u);
}

TEST_F(WorkspaceMenuCommandsTest, PlacedObjectsLayARow)
{
    // With 0x100 the two numbers are a position in inches: 1 and 2 become 96 and 192 document
    // units.
    window->AddObjectToPage(Rectangle(0, 0, 96, 48), 0x100, 1, 2);
    // With 0x200 the object goes to the right of the one before, on the same top edge, and the
    // numbers do not place it. The left edges come out at 96, then 96 + 96 = 192, then 192 + 48 =
    // 240.
    window->AddObjectToPage(Rectangle(0, 0, 48, 48), 0x200, 0, 0);
    window->AddObjectToPage(Rectangle(0, 0, 96, 96), 0x200, 0, 0);
    ASSERT_EQ(3u, Layers());
    EXPECT_NEAR(96, Box(Layer(0)).minX, 0.01);
    EXPECT_NEAR(192, Box(Layer(0)).minY, 0.01);
    EXPECT_NEAR(Box(Layer(0)).maxX, Box(Layer(1)).minX, 0.01);
    EXPECT_NEAR(Box(Layer(1)).maxX, Box(Layer(2)).minX, 0.01);
    EXPECT_NEAR(192, Box(Layer(2)).minY, 0.01);
}

TEST_F(WorkspaceMenuCommandsTest, LaunchersRunTheirTemplates)
{
    Place({{0, 0, 96, 96}});
    struct Case {
        void (CZR_NuboWorkspaceUI::*command)();
        unsigned templateId;
        LONG_PTR context;
    } cases[] = {{&CZR_NuboWorkspaceUI::ShowWave, 809, 2982},
                 {&CZR_NuboWorkspaceUI::ShowCanned, 808, 2982},
                 {&CZR_NuboWorkspaceUI::ShowArch, 819, 2982},
                 {&CZR_NuboWorkspaceUI::ShowWrapper, 810, 2982},
                 {&CZR_NuboWorkspaceUI::ShowBrightnessFilter, 897, 2215},
                 {&CZR_NuboWorkspaceUI::ShowGrayscaleFilter, 896, 2215},
                 {&CZR_NuboWorkspaceUI::ShowLatticeDialog, 392, 2139},
                 {&CZR_NuboWorkspaceUI::ShowMoveDialog, 851, 2117},
                 {&CZR_NuboWorkspaceUI::ShowPageProperties, 263, 2106}};
    for (const Case& c : cases) {
        // Cleared for each launcher, so a count of one proves that this one ran exactly one
        // dialog.
        window->runs.clear();
        (window.get()->*c.command)();
        ASSERT_EQ(1u, window->runs.size());
        EXPECT_EQ(c.templateId, window->runs[0].templateId);
        EXPECT_EQ(c.context, window->runs[0].context);
    }
    // 0 means that no template belongs to this effect number.
    EXPECT_EQ(0u, EffectDialogTemplate(4));
    // Without an object both functions end with 0.
    EXPECT_EQ(0, window->RunEffectDialog(nullptr, 14));
    EXPECT_EQ(0, window->RunLatticeDialog(nullptr));

    // Lattice without a selection is not run; a command with no dialog opens nothing.
    Selection().DeselectAll();
    window->runs.clear();
    window->ShowLatticeDialog();
    EXPECT_TRUE(window->runs.empty());
    window->offerDialogs = false;
    window->ShowWave();
    EXPECT_TRUE(window->runs.empty());
}

TEST_F(WorkspaceMenuCommandsTest, RemoveEffectsIsOneStepThatUndoes)
{
    Place({{0, 0, 96, 96}, {200, 0, 296, 96}});
    // Settings left at their defaults already count as an effect once they are set on an object.
    CZR_NuboLineFillSettings fill;
    for (size_t i = 0; i < 2; ++i)
        ASSERT_TRUE(Layer(i)->SetLineFillSettings(&fill, true));
    ASSERT_TRUE(Layer(0)->HasEffects() && Layer(1)->HasEffects());
    window->RemoveEffects();
    // One step for both objects together, so a single Undo has to give both their effects back.
    ASSERT_EQ(std::vector<std::u16string>{u"FX"}, window->pushed);
    EXPECT_FALSE(Layer(0)->HasEffects() || Layer(1)->HasEffects());
    EXPECT_TRUE(window->Undo());
    ASSERT_EQ(2u, Layers());
    // The layers are looked up again after Undo and not through pointers kept from before, since
    // Undo may put other objects in their place.
    EXPECT_TRUE(Layer(0)->HasEffects() && Layer(1)->HasEffects());
}

TEST_F(WorkspaceMenuCommandsTest, WeedingRecordsOnlyWhatItMade)
{
    Place({{0, 0, 96, 96}});
    // No dialog, then a cancelled one: no step.
    window->offerDialogs = false;
    window->ShowWeeding();
    window->offerDialogs = true;
    window->answer = IDCANCEL;
    window->ShowWeeding();
    // The cancelled dialog carried a rectangle as well; it must reach neither the page nor the
    // history.
    EXPECT_TRUE(window->pushed.empty());
    EXPECT_EQ(1u, Layers());
    // OK: the result's own step. The weeding step itself left the page as it was (the stand-in
    // dialog only hands over its result), so it takes no place in the history.
    window->answer = IDOK;
    window->ShowWeeding();
    // The launch without a dialog recorded no run, the cancelled one and this one did: 2 - 1 = 1.
    ASSERT_EQ(1u, window->runs.size() - 1);
    EXPECT_EQ(475u, window->runs.back().templateId);
    ASSERT_EQ(2u, window->pushed.size()) << "both hand their step over";
    CZR_UndoManager_Nubo* history = window->GetUndoManager();
    ASSERT_TRUE(history);
    // This counts the whole history, so neither the weeding step nor the placing at the start has
    // an entry in it.
    EXPECT_EQ(1u, history->GetActionCount());
    EXPECT_EQ(u"Add shape", std::u16string(history->GetUndoLabel().GetText()));
    EXPECT_EQ(2u, Layers());
}

TEST_F(WorkspaceMenuCommandsTest, ClipGroupsStrokesAndGuidesWithoutMenuItems)
{
    Place({{0, 0, 96, 96}, {48, 48, 144, 144}});
    window->MakeClipPath();
    // Clipping is recorded under the label of grouping, as the two squares become one group.
    ASSERT_EQ(std::vector<std::u16string>{u"Group"}, window->pushed);
    ASSERT_EQ(1u, Layers());
    int32_t mode = 0;
    Layer(0)->GetClipMode(mode);
    EXPECT_EQ(1, mode);
    EXPECT_TRUE(Selection().Contains(Layer(0)));
    window->ReleaseClip();
    // The list was not cleared, so this is the clip's step plus one for the release.
    ASSERT_EQ(2u, window->pushed.size());
    Layer(0)->GetClipMode(mode);
    EXPECT_EQ(0, mode);
    // Released again: nothing changes, no step.
    window->ReleaseClip();
    EXPECT_EQ(2u, window->pushed.size());

    ASSERT_TRUE(window->NewDocument());
    Place({{0, 0, 96, 96}});
    window->StrokeToPath();
    EXPECT_EQ(std::vector<std::u16string>{u"Stroke to path"}, window->pushed);
    window->pushed.clear();
    window->UnjoinPaths();
    EXPECT_TRUE(window->pushed.empty());

    CZR_NuboSnapGuides* guides = Page().GetSnapGuides();
    ASSERT_TRUE(guides);
    // Put straight into the page's lists, which own their guides, so no mouse drag across a ruler
    // is needed.
    guides->guides.horizontal.push_back(std::make_unique<CZR_NuboGuideline>());
    guides->guides.vertical.push_back(std::make_unique<CZR_NuboGuideline>());
    window->SetGuidesLocked(true);
    // Locking reaches the guides that already exist, in both directions.
    EXPECT_TRUE(guides->guides.horizontal[0]->locked && guides->guides.vertical[0]->locked);
    window->SetGuidesVisible(false);
    // Visibility is asked of the page, not of the single guides, and hiding does not remove them.
    EXPECT_FALSE(Page().AreGuidesShown());
    window->SetGuidesVisible(true);
    // Both guides are still locked here, so clearing takes locked ones too.
    window->ClearGuides();
    EXPECT_TRUE(guides->guides.horizontal.empty() && guides->guides.vertical.empty());
}

TEST_F(WorkspaceMenuCommandsTest, SnapToObjectsOffGreysItsKinds)
{
    HMENU bar = window->GetMenuBar();
    ASSERT_TRUE(bar);
    const bool was = GetNuboPreferences().snap_obj;
    window->ToggleSnapToObjects();
    EXPECT_NE(was, GetNuboPreferences().snap_obj);
    // Worked out from the preference after the toggle, so the check holds whichever way the toggle
    // went.
    const UINT grey = GetNuboPreferences().snap_obj ? 0u : static_cast<UINT>(MF_GRAYED);
    EXPECT_EQ(grey, GetMenuState(bar, 33454, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(grey, GetMenuState(bar, 33455, MF_BYCOMMAND) & MF_GRAYED);
    window->ToggleSnapToGrid();
    EXPECT_TRUE(GetNuboPreferences().snap_grid);
    // The toggle must reach three places: the stored preference, the snap settings in use and the
    // check mark in the menu.
    EXPECT_TRUE(GetSnapSettings().grid);
    EXPECT_TRUE(GetMenuState(bar, 33456, MF_BYCOMMAND) & MF_CHECKED);
}

} // namespace unity_WorkspaceMenuCommandsTest
