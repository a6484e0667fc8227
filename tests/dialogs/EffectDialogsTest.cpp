// The shape-effect dialogs, driven headless over a page of two rectangles: OK makes one "FX" step
// that undoes and redoes, Cancel and the close box leave the page and the canvas as they were, a
// refused value keeps the dialog open, the preview follows the values only while live preview is
// on, and the bulge couples its opposite edges.

#include "tests/effects/EffectsTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "dialogs/effects/NuboFxDialogHost.h"
#include "dialogs/effects/NuboAppearanceDialogs.h"
#include "dialogs/effects/NuboFxExtrudeDialog.h"
#include "dialogs/effects/NuboFxParamDialogs.h"
#include "dialogs/effects/NuboFxWrapperDialog.h"
#include "dialogs/effects/NuboGradientDialog.h"
#include "dialogs/preferences/NuboRenameDialog.h"
#include "core/AppFolders.h"
#include "core/Gradient.h"
#include "dialogs/effects/NuboImageFxDialogs.h"
#include "document/NuboObjectImage.h"
#include "imaging/Image.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/ImagePng.h"
#include "imaging/codecs/RasterImporters.h"
#include "operations/effects/NuboImageFx.h"
#include "dialogs/effects/NuboKnockoutDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "operations/effects/NuboFxArch.h"
#include "operations/effects/NuboFxSimple.h"
#include "operations/effects/NuboFxWrapper.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "tests/canvas/RecordingCanvasHost.h"
#include "tests/support/RunTool.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

namespace unity_EffectDialogsTest {

namespace {

using Fingerprint = std::vector<std::array<double, 4>>;

// A canvas that remembers the last overlay it was given.
class OverlayCanvas : public CZR_NuboControlMatUI {
public:
    explicit OverlayCanvas(NuboCanvasHost* host) : CZR_NuboControlMatUI(host) {}
    void AddOverlayObject(CZR_NuboObject* object, int list) override
    {
        // Nothing clears this pointer when the overlays are taken away, so it means something only
        // while an overlay is known to be present. The tests assert the overlay count before they
        // read it.
        last = object;
        CZR_NuboControlMatUI::AddOverlayObject(object, list);
    }
    CZR_NuboObject* last = nullptr;
};

// The host the dialogs talk to. Document, page, canvas and undo actions are real, while the calls
// that would reach the main window are just recorded for the tests to inspect.
class StandInHost : public CZR_NuboFxDialogHost {
public:
    StandInHost() : canvas(&canvasHost)
    {
        page = document.AddPage(true);
        manager = std::make_unique<CZR_UndoManager_Nubo>(&document);
        manager->Clear();
    }
    HWND GetWindow() override { return window; }
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned labelId, int flags) override
    {
        // The id is kept for the tests, and the same id is loaded as the step's text, which is how
        // a step comes to be described as "FX" or "Lattice".
        labels.push_back(labelId);
        return std::make_unique<CZR_UndoAction_Nubo>(&document, WideStringBuffer(labelId), manager->GetFolder(),
                                                     flags);
    }
    // Takes ownership but does not pass the step to the undo manager, so the tests undo and redo
    // by calling the step itself.
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override { pushed.push_back(std::move(action)); }
    void RedrawCanvas(int flags) override { redraws.push_back(flags); }
    void UpdatePropertySections() override { ++sections; }
    CZR_NuboControlMatUI* GetCanvas() override { return &canvas; }
    // With 0 the dialogs take lengths as inches, with 1 as millimetres. The effect settings hold
    // inches either way, so 25.4 typed in unit 1 is stored as 1.
    int GetDocumentUnit() override { return unit; }
    CZR_NuboPage* GetCurrentPage() override { return &Page(); }
    void OnSelectionChanged(CZR_NuboSelection*, int) override {}

    // Both ways to go wrong throw: at() when no such step was pushed, and the reference cast when
    // the action is of another type. A test therefore fails here instead of reading a bad pointer.
    CZR_UndoAction_Nubo& Step(size_t index) { return dynamic_cast<CZR_UndoAction_Nubo&>(*pushed.at(index)); }
    CZR_NuboPage& Page() { return *document.GetPage(0); }
    // The node boxes of the page's layers, in order.
    Fingerprint Print()
    {
        // One entry per layer, in layer order, so a print notices an added, removed or reordered
        // layer as well as a moved one. It sees boxes only: a change inside an unchanged box does
        // not show.
        Fingerprint print;
        for (const auto& layer : Page().GetRoot()->GetChildren()) {
            const PathBox box = NodeBox(*layer);
            print.push_back({box.minX, box.minY, box.maxX, box.maxY});
        }
        return print;
    }

    HWND window = nullptr;
    int unit = 0;
    CZR_NuboDocument document;
    CZR_NuboPage* page = nullptr;
    std::unique_ptr<CZR_UndoManager_Nubo> manager;
    // Declared before the canvas, whose constructor is given its address; members are built in the
    // order of their declaration.
    canvastest::RecordingCanvasHost canvasHost;
    OverlayCanvas canvas;
    std::vector<unsigned> labels;
    // Declared after the document and the manager, so the steps, which hold a pointer to the
    // document, are destroyed before it.
    std::vector<std::unique_ptr<NuboUndoRecorder>> pushed;
    std::vector<int> redraws;
    int sections = 0;
};

void ExpectSamePrint(const Fingerprint& a, const Fingerprint& b)
{
    // A failed ASSERT leaves this helper only, not the test that called it. It has to come first,
    // because the loop indexes b with the size of a.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(a[i][k], b[i][k], 0.01) << "layer " << i;
}

// The limit of 0.5 is much wider than the 0.01 of ExpectSamePrint. A box edge that moved by 0.3 is
// neither the same nor different, so a test that expects a change needs a clear one and is not
// satisfied by rounding.
bool Differs(const Fingerprint& a, const Fingerprint& b)
{
    if (a.size() != b.size())
        return true;
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (std::fabs(a[i][k] - b[i][k]) > 0.5)
                return true;
    return false;
}

// Sets up two selected rectangles, 1.5 inches wide and 1 high, with live preview switched on. Each
// test builds a dialog over that selection, scripts what the user does in it, runs it modally and
// then looks at the host and the page.
class EffectDialogsTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        host.window = TopLevel(u"Main", 0, 0, 900, 700);
        for (int i = 0; i < 2; ++i) {
            // The first rectangle spans 0 to 1.5 and the second 2 to 3.5, so the selection is 3.5
            // inches wide. The can and the extrude tests count on that width.
            std::unique_ptr<CZR_NuboObject> shape = RectInches(i * 2.0, 0, i * 2.0 + 1.5, 1);
            // AddObject takes the unique_ptr by reference and may empty it, so the address is
            // saved before the call.
            CZR_NuboObject* raw = shape.get();
            ASSERT_TRUE(host.Page().AddObject(shape, 0, nullptr));
            // Each shape joins the selection without dropping the one before; the lattice tests
            // expect to find two.
            host.Page().GetSelection().Select(raw, false, true);
        }
        before = host.Print();
        // The preferences are shared by the whole test program, so the old value is kept here and
        // put back in TearDown. Tests may change the flag freely in between.
        m_livePreview = GetNuboPreferences().fx_auto_update;
        GetNuboPreferences().fx_auto_update = true;
    }
    void TearDown() override
    {
        GetNuboPreferences().fx_auto_update = m_livePreview;
        uitest::UiTest::TearDown();
    }

    // Only changes the text of the box. The dialog's settings do not follow until Commit is called
    // or a command such as OK makes the dialog read its boxes.
    static void Type(HWND dialog, int item, const char16_t* text) { SetWindowTextW(GetDlgItem(dialog, item), text); }
    static bool Commit(CZR_Dialog& dialog, HWND window, int item)
    {
        // Calls the handler directly instead of sending a message, because its return value tells
        // whether the typed value was accepted.
        return dialog.OnControlNotify(0, GetDlgItem(window, item));
    }
    // List 2 is the overlay list the previews are counted in. A count of 1 means a preview is
    // shown and 0 that it has been removed.
    size_t Overlays() const { return host.canvas.GetOverlayCount(2); }

    StandInHost host;
    Fingerprint before;

private:
    bool m_livePreview = false;
};

} // namespace

TEST_F(EffectDialogsTest, OkIsOneFxStepThatUndoesAndRedoes)
{
    CZR_NuboFxDialog_Wave dialog(host, &host.Page().GetSelection());
    // The script is registered before RunModal and runs while the dialog is open. RunModal blocks
    // until the dialog ends, so a script has to finish by sending OK, Cancel or a close.
    headless->ScriptDialog(CZR_NuboFxDialog_Wave::kTemplate, [&](HWND window) {
        EXPECT_EQ(Overlays(), 1u); // the first preview as the dialog opens
        Type(window, CZR_NuboFxDialog_Wave::kAmplitudeItem, u"0.5");
        EXPECT_TRUE(Commit(dialog, window, CZR_NuboFxDialog_Wave::kAmplitudeItem));
        // Still one overlay: the preview of the new amplitude replaces the first one and does not
        // pile up on it.
        EXPECT_EQ(Overlays(), 1u);
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboFxDialog_Wave::kTemplate, host.window, 2982), IDOK);

    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels, std::vector<unsigned>{kFxUndoLabel});
    EXPECT_EQ(host.Step(0).description.ToWString(), u"FX");
    // OK has to remove the preview as well as apply the effect, or its overlay would stay on the
    // canvas over the real result.
    EXPECT_EQ(Overlays(), 0u);
    EXPECT_EQ(host.sections, 1);
    const Fingerprint after = host.Print();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(Differs(after, before));

    // Redo is compared with the print taken right after OK, so it must bring back that very result
    // and not merely some changed page.
    EXPECT_TRUE(host.Step(0).Undo());
    ExpectSamePrint(host.Print(), before);
    EXPECT_TRUE(host.Step(0).Redo());
    ExpectSamePrint(host.Print(), after);
}

TEST_F(EffectDialogsTest, CancelAndCloseBoxLeaveThePageAndNoPreview)
{
    // Both ways out are run over the same page. As neither may change it, the print from SetUp
    // serves for both passes.
    for (const bool closeBox : {false, true}) {
        CZR_NuboFxDialog_Wave dialog(host, &host.Page().GetSelection());
        headless->ScriptDialog(CZR_NuboFxDialog_Wave::kTemplate, [&](HWND window) {
            Type(window, CZR_NuboFxDialog_Wave::kAmplitudeItem, u"2");
            EXPECT_TRUE(Commit(dialog, window, CZR_NuboFxDialog_Wave::kAmplitudeItem));
            // Asking for a preview while one is already shown must also leave a single overlay.
            SendMessageW(window, WM_COMMAND, kFxUpdatePreviewItem, 0);
            EXPECT_EQ(Overlays(), 1u);
            if (closeBox)
                SendMessageW(window, WM_CLOSE, 0, 0);
            else
                SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        });
        // The close box gives the same result code as the Cancel button, so callers need not tell
        // the two apart.
        EXPECT_EQ(dialog.RunModal(CZR_NuboFxDialog_Wave::kTemplate, host.window, 2982), IDCANCEL) << closeBox;
        EXPECT_TRUE(host.pushed.empty());
        EXPECT_EQ(Overlays(), 0u);
        ExpectSamePrint(host.Print(), before);
    }
}

TEST_F(EffectDialogsTest, RefusedValueStoresNothingAndKeepsTheDialogOpen)
{
    GetNuboPreferences().fx_auto_update = false; // no preview of the steep wave below
    CZR_NuboFxDialog_Wave dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(CZR_NuboFxDialog_Wave::kTemplate, [&](HWND window) {
        auto& wave = static_cast<CZR_NuboFxWave&>(*dialog.GetEffect());
        // A negative number, text and an empty box are refused alike, and the frequency keeps the
        // 0.1 the dialog opened with.
        for (const char16_t* bad : {u"-1", u"abc", u""}) {
            Type(window, CZR_NuboFxDialog_Wave::kCyclesItem, bad);
            EXPECT_FALSE(Commit(dialog, window, CZR_NuboFxDialog_Wave::kCyclesItem));
            EXPECT_DOUBLE_EQ(wave.settings.frequency, 0.1);
        }
        // An amplitude below zero is a wave the other way round.
        Type(window, CZR_NuboFxDialog_Wave::kAmplitudeItem, u"-50");
        EXPECT_TRUE(Commit(dialog, window, CZR_NuboFxDialog_Wave::kAmplitudeItem));
        EXPECT_DOUBLE_EQ(wave.settings.amplitude, -50.0);
        Type(window, CZR_NuboFxDialog_Wave::kAmplitudeItem, u"-0.5");

        // Not committed on purpose. OK has to read the box by itself, find the refused -3 and
        // leave the dialog open.
        Type(window, CZR_NuboFxDialog_Wave::kCyclesItem, u"-3");
        SendMessageW(window, WM_COMMAND, IDOK, 0);
        EXPECT_FALSE(dialog.HasEnded());
        // OK ends the dialog and lets the effect go, so the value is read before it.
        Type(window, CZR_NuboFxDialog_Wave::kCyclesItem, u"0.3");
        // The refused OK has not damaged the dialog: a good value is still accepted, and the next
        // OK ends it with a single step.
        EXPECT_TRUE(Commit(dialog, window, CZR_NuboFxDialog_Wave::kCyclesItem));
        EXPECT_DOUBLE_EQ(wave.settings.frequency, 0.3);
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboFxDialog_Wave::kTemplate, host.window, 2982), IDOK);
    EXPECT_EQ(host.pushed.size(), 1u);
}

TEST_F(EffectDialogsTest, PreviewFollowsValuesOnlyWhileLivePreviewIsOn)
{
    GetNuboPreferences().fx_auto_update = false;
    CZR_NuboFxDialog_Wave dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(CZR_NuboFxDialog_Wave::kTemplate, [&](HWND window) {
        // The tick box opens in the state of the preference, here switched off a few lines above.
        EXPECT_EQ(IsDlgButtonChecked(window, kFxAutoPreviewItem), static_cast<UINT>(BST_UNCHECKED));
        Type(window, CZR_NuboFxDialog_Wave::kAmplitudeItem, u"0.4");
        EXPECT_TRUE(Commit(dialog, window, CZR_NuboFxDialog_Wave::kAmplitudeItem));
        // Neither opening the dialog nor committing a value draws anything while live preview is
        // off.
        EXPECT_EQ(Overlays(), 0u);
        SendMessageW(window, WM_COMMAND, kFxUpdatePreviewItem, 0);
        ASSERT_EQ(Overlays(), 1u);
        // The numbers are copied out of the overlay object now, since the next preview replaces it
        // and the old object may be gone by the time of the comparison.
        const Fingerprint first = [&] {
            Fingerprint print;
            const PathBox box = NodeBox(*host.canvas.last);
            print.push_back({box.minX, box.minY, box.maxX, box.maxY});
            return print;
        }();
        // Ticking the box changes the preference and draws nothing by itself; the next commit does.
        CheckDlgButton(window, kFxAutoPreviewItem, BST_CHECKED);
        // CheckDlgButton changes the tick without telling the dialog, so the command a real click
        // would send is sent by hand.
        SendMessageW(window, WM_COMMAND, kFxAutoPreviewItem, 0);
        EXPECT_TRUE(GetNuboPreferences().fx_auto_update);
        Type(window, CZR_NuboFxDialog_Wave::kAmplitudeItem, u"1.5");
        EXPECT_TRUE(Commit(dialog, window, CZR_NuboFxDialog_Wave::kAmplitudeItem));
        ASSERT_EQ(Overlays(), 1u);
        const PathBox box = NodeBox(*host.canvas.last);
        // The new box is wrapped as a print of one layer, to match the single entry stored in
        // first.
        EXPECT_TRUE(Differs(first, {{box.minX, box.minY, box.maxX, box.maxY}}));
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboFxDialog_Wave::kTemplate, host.window, 2982), IDCANCEL);
}

TEST_F(EffectDialogsTest, BulgeCouplesOppositeEdges)
{
    host.unit = 1; // millimetres
    CZR_NuboFxDialog_Bulge dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(CZR_NuboFxDialog_Bulge::kTemplate, [&](HWND window) {
        // A reference into the dialog's own effect, so the checks below see each commit at once.
        // It must not be used after the OK at the end of the script.
        auto& settings = static_cast<CZR_NuboFxBulge&>(*dialog.GetEffect()).settings;
        SendMessageW(GetDlgItem(window, CZR_NuboFxDialog_Bulge::kTopBottomModeItem), CB_SETCURSEL, 1, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(CZR_NuboFxDialog_Bulge::kTopBottomModeItem, CBN_SELCHANGE), 0);
        // Mode 1 ties the bottom edge to the top. The bottom box is disabled because its value now
        // follows from the top one.
        EXPECT_EQ(settings.topBottomLink, 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, CZR_NuboFxDialog_Bulge::kBottomOffsetItem)));

        // 12.7 mm is 0.5 inch. The tied bottom edge receives the same amount with the opposite
        // sign, -0.5.
        Type(window, CZR_NuboFxDialog_Bulge::kTopOffsetItem, u"12.7");
        EXPECT_TRUE(Commit(dialog, window, CZR_NuboFxDialog_Bulge::kTopOffsetItem));
        EXPECT_NEAR(settings.topAmount, 0.5, 1e-9);
        EXPECT_NEAR(settings.bottomAmount, -0.5, 1e-9);
        // An excessive curve position is accepted and held to 100, unlike the values that other
        // boxes refuse. The tied edge takes the same 100, with no change of sign.
        Type(window, CZR_NuboFxDialog_Bulge::kTopCurveItem, u"130");
        EXPECT_TRUE(Commit(dialog, window, CZR_NuboFxDialog_Bulge::kTopCurveItem));
        EXPECT_DOUBLE_EQ(settings.topPosition, 100.0);
        EXPECT_DOUBLE_EQ(settings.bottomPosition, 100.0);

        SendMessageW(GetDlgItem(window, CZR_NuboFxDialog_Bulge::kTopBottomModeItem), CB_SETCURSEL, 0, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(CZR_NuboFxDialog_Bulge::kTopBottomModeItem, CBN_SELCHANGE), 0);
        // Untying hands the bottom box back to the user but does not reset it: the amount stays at
        // the -0.5 it got while tied.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, CZR_NuboFxDialog_Bulge::kBottomOffsetItem)));
        EXPECT_NEAR(settings.bottomAmount, -0.5, 1e-9);
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboFxDialog_Bulge::kTemplate, host.window, 2982), IDOK);
    EXPECT_EQ(host.pushed.size(), 1u);
}

TEST_F(EffectDialogsTest, ArchReadsLengthsInTheDocumentUnit)
{
    host.unit = 1;
    CZR_NuboFxDialog_Arch dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(CZR_NuboFxDialog_Arch::kTemplate, [&](HWND window) {
        auto& settings = static_cast<CZR_NuboFxArch&>(*dialog.GetEffect()).settings;
        // 50.8 mm divided by 25.4 is 2 inches.
        Type(window, CZR_NuboFxDialog_Arch::kWidthItem, u"50.8");
        EXPECT_TRUE(Commit(dialog, window, CZR_NuboFxDialog_Arch::kWidthItem));
        EXPECT_NEAR(settings.width, 2.0, 1e-9);
        // A height of zero is refused, and the setting keeps the 2 inches it had.
        Type(window, CZR_NuboFxDialog_Arch::kHeightItem, u"0");
        EXPECT_FALSE(Commit(dialog, window, CZR_NuboFxDialog_Arch::kHeightItem));
        EXPECT_NEAR(settings.height, 2.0, 1e-9);
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboFxDialog_Arch::kTemplate, host.window, 2982), IDCANCEL);
    ExpectSamePrint(host.Print(), before);
}

// Each row types one value into one box of one effect dialog and commits it.
struct CommitCase {
    // Tells NewShapeFxDialog which dialog to make. It also has to fit the getter in stored, which
    // casts the effect to one fixed type.
    int kind;
    // Names the template twice, for registering the script and for running the dialog. Both uses
    // must agree, or the script is not the one that runs.
    unsigned templateId;
    int unit;
    int item;
    const char16_t* text;
    // Whether the commit must report success. For a refused value, expected holds what the setting
    // was before.
    bool accepted;
    // Reads back one setting of the effect. It may be another setting than the one typed into: the
    // row with "abc" for the can's angle checks that the diameter is untouched.
    double (*stored)(CZR_NuboFx&);
    double expected;
};

// This getter and those below cast without a check, so a row that pairs one with another kind of
// effect has undefined behaviour.
double AngleX(CZR_NuboFx& fx) { return static_cast<CZR_NuboFx3dRotate&>(fx).settings.angleX; }
double RotatePerspective(CZR_NuboFx& fx) { return static_cast<CZR_NuboFx3dRotate&>(fx).settings.perspective; }
double CrawlAngle(CZR_NuboFx& fx) { return static_cast<CZR_NuboFxTitleCrawl&>(fx).settings.angle; }
double CrawlHeight(CZR_NuboFx& fx) { return static_cast<CZR_NuboFxTitleCrawl&>(fx).settings.depth; }
double CanDiameter(CZR_NuboFx& fx) { return static_cast<CZR_NuboFxTunaCan&>(fx).settings.diameter; }
double BarrelStrength(CZR_NuboFx& fx) { return static_cast<CZR_NuboFxBarrelDistortion&>(fx).settings.strength; }
double PerspectiveX(CZR_NuboFx& fx) { return static_cast<CZR_NuboFxPerspective&>(fx).settings.a; }
double EdgeAmount(CZR_NuboFx& fx) { return static_cast<CZR_NuboFxRandomEdge&>(fx).settings.amount; }
double SphereStrength(CZR_NuboFx& fx) { return static_cast<CZR_NuboFxSphericalMap&>(fx).settings.strength; }

TEST_F(EffectDialogsTest, CommitRulesOfTheParameterDialogs)
{
    GetNuboPreferences().fx_auto_update = false;
    // Angles wrap in two ways. The rotation takes 400 to 40 but -720 to -360, so a negative full
    // turn stays; the title crawl takes 725 to 5 and -360 to 0. The can's diameter starts at 1.1
    // times the 3.5 inches of the selection, which is the value its refused rows must still find.
    const CommitCase cases[] = {
        {kFxKind3dRotate, 817, 0, CZR_NuboFxDialog_3dRotate::kXItem, u"400", true, AngleX, 40},
        {kFxKind3dRotate, 817, 0, CZR_NuboFxDialog_3dRotate::kXItem, u"-720", true, AngleX, -360},
        {kFxKind3dRotate, 817, 0, CZR_NuboFxDialog_3dRotate::kPerspectiveItem, u"120", false, RotatePerspective, 0},
        {kFxKind3dRotate, 817, 0, CZR_NuboFxDialog_3dRotate::kPerspectiveItem, u"55", true, RotatePerspective, 55},
        {kFxKindTitleCrawl, 807, 0, CZR_NuboFxDialog_TitleCrawl::kAngleItem, u"725", true, CrawlAngle, 5},
        {kFxKindTitleCrawl, 807, 0, CZR_NuboFxDialog_TitleCrawl::kAngleItem, u"-360", true, CrawlAngle, 0},
        {kFxKindTitleCrawl, 807, 0, CZR_NuboFxDialog_TitleCrawl::kHeightItem, u"0", false, CrawlHeight, 3},
        {kFxKindTitleCrawl, 807, 1, CZR_NuboFxDialog_TitleCrawl::kHeightItem, u"50.8", true, CrawlHeight, 2},
        {kFxKindTunaCan, 808, 0, CZR_NuboFxDialog_TunaCan::kDiameterItem, u"-2", false, CanDiameter, 1.1 * 3.5},
        {kFxKindTunaCan, 808, 0, CZR_NuboFxDialog_TunaCan::kAngleItem, u"abc", false, CanDiameter, 1.1 * 3.5},
        {kFxKindBarrel, 861, 0, CZR_NuboFxDialog_Strength::kBarrelItem, u"150", false, BarrelStrength, 10},
        {kFxKindBarrel, 861, 0, CZR_NuboFxDialog_Strength::kBarrelItem, u"-100", true, BarrelStrength, -100},
        {kFxKindSphericalMap, 811, 0, CZR_NuboFxDialog_Strength::kSphericalItem, u"40", true, SphereStrength, 40},
        {kFxKindPerspective, 805, 2, CZR_NuboFxDialog_Perspective::kXItem, u"30", true, PerspectiveX, 30},
        {kFxKindRandomEdge, 806, 0, CZR_NuboFxDialog_RandomEdge::kAmountItem, u"-1", false, EdgeAmount, 10},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.templateId << " " << c.item);
        // Set before the dialog is made, so that its boxes open and read in the unit of this row.
        host.unit = c.unit;
        std::unique_ptr<CZR_NuboFxDialog> dialog = NewShapeFxDialog(c.kind, host, &host.Page().GetSelection());
        // Has to be an ASSERT, as the lines below use the pointer.
        ASSERT_NE(dialog, nullptr);
        headless->ScriptDialog(c.templateId, [&](HWND window) {
            Type(window, c.item, c.text);
            EXPECT_EQ(Commit(*dialog, window, c.item), c.accepted);
            EXPECT_NEAR(c.stored(*dialog->GetEffect()), c.expected, 1e-9);
            // Each row ends with Cancel, so accepted values do not reach the page and the next row
            // starts from the same two rectangles.
            SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dialog->RunModal(c.templateId, host.window, 2982), IDCANCEL);
    }
    ExpectSamePrint(host.Print(), before);
}

TEST_F(EffectDialogsTest, RotateSlidersFollowTheBoxesAndARefusedPerspectiveKeepsOkOpen)
{
    GetNuboPreferences().fx_auto_update = false;
    CZR_NuboFxDialog_3dRotate dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(CZR_NuboFxDialog_3dRotate::kTemplate, [&](HWND window) {
        auto& settings = static_cast<CZR_NuboFx3dRotate&>(*dialog.GetEffect()).settings;
        HWND xSlider = GetDlgItem(window, CZR_NuboFxDialog_3dRotate::kXSliderItem);
        Type(window, CZR_NuboFxDialog_3dRotate::kXItem, u"400");
        EXPECT_TRUE(Commit(dialog, window, CZR_NuboFxDialog_3dRotate::kXItem));
        // The slider follows the wrapped angle: 400 was typed, 40 is stored and 40 is where the
        // slider stands.
        EXPECT_EQ(SendMessageW(xSlider, TBM_GETPOS, 0, 0), 40);

        // Dragging a slider writes its box and stores the angle.
        HWND ySlider = GetDlgItem(window, CZR_NuboFxDialog_3dRotate::kYSliderItem);
        // TBM_SETPOS moves the thumb without notifying the parent, so the scroll message of a drag
        // has to be sent separately.
        SendMessageW(ySlider, TBM_SETPOS, TRUE, -90);
        SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), reinterpret_cast<LPARAM>(ySlider));
        EXPECT_DOUBLE_EQ(settings.angleY, -90.0);
        char16_t text[32] = {};
        GetWindowTextW(GetDlgItem(window, CZR_NuboFxDialog_3dRotate::kYItem), text, 32);
        EXPECT_EQ(std::u16string(text), u"-90");

        // Typed without a commit, so OK itself has to find that 120 is out of range and refuse to
        // close.
        Type(window, CZR_NuboFxDialog_3dRotate::kPerspectiveItem, u"120");
        SendMessageW(window, WM_COMMAND, IDOK, 0);
        EXPECT_FALSE(dialog.HasEnded());
        Type(window, CZR_NuboFxDialog_3dRotate::kPerspectiveItem, u"20");
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboFxDialog_3dRotate::kTemplate, host.window, 2982), IDOK);
    EXPECT_EQ(host.pushed.size(), 1u);
}

TEST_F(EffectDialogsTest, CanWithNothingSelectedRefusesOkUntilADiameterIsTyped)
{
    host.Page().GetSelection().DeselectAll();
    CZR_NuboFxDialog_TunaCan dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(CZR_NuboFxDialog_TunaCan::kTemplate, [&](HWND window) {
        // The starting diameter is taken from the width of the selection. With nothing selected it
        // is 0, which OK does not accept.
        EXPECT_DOUBLE_EQ(CanDiameter(*dialog.GetEffect()), 0.0);
        SendMessageW(window, WM_COMMAND, IDOK, 0);
        EXPECT_FALSE(dialog.HasEnded());
        Type(window, CZR_NuboFxDialog_TunaCan::kDiameterItem, u"2");
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboFxDialog_TunaCan::kTemplate, host.window, 2982), IDOK);
    // OK now succeeds, but there is no object for the effect to work on, so the page is the same
    // as before.
    ExpectSamePrint(host.Print(), before);
}

std::u16string Text(HWND window, int item)
{
    // Takes up to 63 characters and cuts off anything longer. The zeroed buffer yields an empty
    // string when the box is empty.
    char16_t text[64] = {};
    GetWindowTextW(GetDlgItem(window, item), text, 64);
    return text;
}

// Counts the selected objects that carry a lattice. The lattice preview is set on the objects
// themselves and not on an overlay, so this is how the tests see it come and go.
size_t WithLattice(CZR_NuboPage& page)
{
    size_t count = 0;
    for (CZR_NuboObject* object : page.GetSelection().GetObjects())
        count += object->GetLatticeSettings() != nullptr;
    return count;
}

TEST_F(EffectDialogsTest, LatticeWrapsAnglesRefusesEmptyBarsAndCancelTakesThePreviewBack)
{
    CZR_NuboLatticeDialog dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(CZR_NuboLatticeDialog::kTemplate, [&](HWND window) {
        // Compares just the first four characters, so the number of decimals the box shows does
        // not matter.
        EXPECT_EQ(Text(window, CZR_NuboLatticeDialog::kWidthItem).substr(0, 4), u"0.10");
        EXPECT_EQ(Text(window, CZR_NuboLatticeDialog::kAngleItem), u"30");
        // Minus 30 wraps to 330, and the box and the slider are both rewritten to show the stored
        // angle.
        Type(window, CZR_NuboLatticeDialog::kAngleItem, u"-30");
        Commit(dialog, window, CZR_NuboLatticeDialog::kAngleItem);
        EXPECT_EQ(Text(window, CZR_NuboLatticeDialog::kAngleItem), u"330");
        EXPECT_EQ(SendMessageW(GetDlgItem(window, CZR_NuboLatticeDialog::kAngleSliderItem), TBM_GETPOS, 0, 0), 330);
        EXPECT_DOUBLE_EQ(dialog.GetSettings().angle, 330.0);
        // 725 less two full turns is 5.
        Type(window, CZR_NuboLatticeDialog::kRotateItem, u"725");
        Commit(dialog, window, CZR_NuboLatticeDialog::kRotateItem);
        EXPECT_DOUBLE_EQ(dialog.GetSettings().rotate, 5.0);

        // The width slider stands at tenths of an inch.
        HWND widthSlider = GetDlgItem(window, CZR_NuboLatticeDialog::kWidthSliderItem);
        SendMessageW(widthSlider, TBM_SETPOS, TRUE, 7);
        SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), reinterpret_cast<LPARAM>(widthSlider));
        // Position 7 stands for 0.7 inch, and the drag writes it into both the box and the
        // settings.
        EXPECT_EQ(Text(window, CZR_NuboLatticeDialog::kWidthItem).substr(0, 4), u"0.70");
        EXPECT_DOUBLE_EQ(dialog.GetSettings().width, 0.7);
        // 0.25 inch is 2.5 tenths, and the slider has whole positions only, so it rounds up to 3.
        // The slider is a rough view; the box keeps the finer value.
        Type(window, CZR_NuboLatticeDialog::kWidthItem, u"0.25");
        Commit(dialog, window, CZR_NuboLatticeDialog::kWidthItem);
        EXPECT_EQ(SendMessageW(widthSlider, TBM_GETPOS, 0, 0), 3);

        // A gap of zero is refused when committed, and the settings keep 0.3.
        Type(window, CZR_NuboLatticeDialog::kGapItem, u"0");
        Commit(dialog, window, CZR_NuboLatticeDialog::kGapItem);
        EXPECT_DOUBLE_EQ(dialog.GetSettings().gap, 0.3);
        // The zero is typed again and left in the box, so the preview button has to refuse it by
        // itself: no object may get a lattice.
        Type(window, CZR_NuboLatticeDialog::kGapItem, u"0");
        SendMessageW(window, WM_COMMAND, CZR_NuboLatticeDialog::kPreviewButtonItem, 0);
        EXPECT_EQ(WithLattice(host.Page()), 0u);
        Type(window, CZR_NuboLatticeDialog::kGapItem, u"0.25");
        SendMessageW(window, WM_COMMAND, CZR_NuboLatticeDialog::kPreviewButtonItem, 0);
        EXPECT_EQ(WithLattice(host.Page()), 2u);
        EXPECT_FALSE(dialog.GetPreviewObjects().empty());
        // Both rectangles carry the preview's lattice at this point, so Cancel has real changes to
        // take back. The count of zero after RunModal proves that it did.
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboLatticeDialog::kTemplate, host.window, 2139), IDCANCEL);
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_EQ(WithLattice(host.Page()), 0u);
}

TEST_F(EffectDialogsTest, LatticeOkIsOneStepThatUndoes)
{
    CZR_NuboLatticeDialog dialog(host, &host.Page().GetSelection());
    // OK at once, with the values the dialog opens with and no preview first. Both rectangles must
    // get the lattice in one step, and a single undo must remove it from both.
    headless->ScriptDialog(CZR_NuboLatticeDialog::kTemplate,
                           [&](HWND window) { SendMessageW(window, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(dialog.RunModal(CZR_NuboLatticeDialog::kTemplate, host.window, 2139), IDOK);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.Step(0).description.ToWString(), u"Lattice");
    EXPECT_EQ(WithLattice(host.Page()), 2u);
    EXPECT_TRUE(host.Step(0).Undo());
    EXPECT_EQ(WithLattice(host.Page()), 0u);
}

TEST_F(EffectDialogsTest, LineFillRefusesSpacingsThatMakeNoOrTooManyLines)
{
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    // A preview writes its values into the shared preferences even if the dialog is then
    // cancelled, so the two it touches are saved here.
    const double savedSpacing = preferences.linefill_spacing;
    const double savedAngle = preferences.linefill_angle;
    host.unit = 1;
    CZR_NuboLineFillDialog dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(CZR_NuboLineFillDialog::kTemplate, [&](HWND window) {
        // Zero gives no lines at all and 0.0001 mm far too many. Preview and OK are both tried
        // with each, and the dialog has to stay open.
        for (const char16_t* bad : {u"0", u"0.0001"}) {
            Type(window, CZR_NuboLineFillDialog::kSpacingItem, bad);
            SendMessageW(window, WM_COMMAND, CZR_NuboLineFillDialog::kPreviewItem, 0);
            SendMessageW(window, WM_COMMAND, IDOK, 0);
            EXPECT_FALSE(dialog.HasEnded()) << std::u16string(bad).size();
        }
        // 2.54 mm is 0.1 inch, and below it an angle of 400 wraps to 40.
        Type(window, CZR_NuboLineFillDialog::kSpacingItem, u"2.54");
        Type(window, CZR_NuboLineFillDialog::kAngleItem, u"400");
        SendMessageW(window, WM_COMMAND, CZR_NuboLineFillDialog::kPreviewItem, 0);
        EXPECT_NEAR(dialog.GetSettings().spacing, 0.1, 1e-9);
        EXPECT_DOUBLE_EQ(dialog.GetSettings().angle, 40.0);
        // Like the lattice, this preview sits on the selected object itself, so Cancel must remove
        // it from there.
        EXPECT_NE(host.Page().GetSelection().GetObjects().front()->GetLineFillSettings(), nullptr);
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboLineFillDialog::kTemplate, host.window, 2992), IDCANCEL);
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_EQ(host.Page().GetSelection().GetObjects().front()->GetLineFillSettings(), nullptr);
    // The next line fill starts from the values of that preview.
    EXPECT_NEAR(preferences.linefill_spacing, 0.1, 1e-9);
    // Put back by hand, because the fixture restores only the live preview flag.
    preferences.linefill_spacing = savedSpacing;
    preferences.linefill_angle = savedAngle;
}

TEST_F(EffectDialogsTest, KnockoutTakesTheGapInTheDocumentUnitAndUndoRemovesIt)
{
    host.unit = 1;
    host.Page().NumberObjects();
    CZR_NuboKnockoutDialog dialog(host, &host.Page().GetSelection());
    // Kept to compare addresses after OK, when the object has moved from the dialog to the page.
    const CZR_NuboObject* previewed = nullptr;
    headless->ScriptDialog(CZR_NuboKnockoutDialog::kTemplate, [&](HWND window) {
        // 2.54 mm is a gap of 0.1 inch.
        Type(window, CZR_NuboKnockoutDialog::kGapItem, u"2.54");
        SendMessageW(window, WM_COMMAND, CZR_NuboKnockoutDialog::kPreviewItem, 0);
        EXPECT_NEAR(dialog.GetGap(), 0.1, 1e-9);
        EXPECT_EQ(Overlays(), 1u);
        previewed = dialog.GetPreviewResult();
        EXPECT_NE(previewed, nullptr);
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboKnockoutDialog::kTemplate, host.window, 2996), IDOK);
    // The overlay is gone although the object it showed lives on: OK places the previewed result
    // on the page and does not compute a second one.
    EXPECT_EQ(Overlays(), 0u);
    ASSERT_EQ(host.pushed.size(), 1u);
    const auto& layers = host.Page().GetRoot()->GetChildren();
    // The two rectangles have been replaced by one group, so a single layer is left.
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.front().get(), previewed); // the previewed result itself
    EXPECT_EQ(layers.front()->GetName().ToWString(), u"<Knockout>");

    // The print from SetUp has two entries, so undo must split the page back into two layers as
    // well as restore their boxes.
    EXPECT_TRUE(host.Step(0).Undo());
    ExpectSamePrint(host.Print(), before);
}

// The backs lose the front grown by the gap: shapely's difference with the front buffered (mitred
// corners) gives the same area.
TEST_F(EffectDialogsTest, KnockoutAreaMatchesShapely)
{
    // Grown by 0.1, the front covers 0.9 to 2.6 across and 0.15 to 0.85 down. It cuts 0.6 by 0.7,
    // or 0.42, from each back of area 1.5, so 1.08 is left of each and 2.16 in all.
    std::unique_ptr<CZR_NuboObject> front = RectInches(1, 0.25, 2.5, 0.75);
    CZR_NuboObject* raw = front.get();
    ASSERT_TRUE(host.Page().AddObject(front, 0, nullptr));
    host.Page().GetSelection().Select(raw, false, true);
    host.Page().NumberObjects();
    CZR_NuboKnockoutDialog dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(CZR_NuboKnockoutDialog::kTemplate, [&](HWND window) {
        Type(window, CZR_NuboKnockoutDialog::kGapItem, u"0.1");
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboKnockoutDialog::kTemplate, host.window, 2996), IDOK);
    const auto& layers = host.Page().GetRoot()->GetChildren();
    ASSERT_EQ(layers.size(), 1u);
    double ours = 0.0;
    // The group also holds the front, which must not be counted, so the pieces are picked by their
    // name. Dividing by 96 squared turns the area into square inches, the unit shapely is given.
    for (const auto& child : layers.front()->GetChildren())
        if (child->GetName().ToWString() == u"Back")
            ours += AreaOf(*child) / (96.0 * 96.0);
    std::string theirs;
    // Without python3 and shapely the comparison is skipped, but the checks above have already
    // run.
    if (!RunTool({"/usr/bin/python3", "-c",
                  "from shapely.geometry import box\n"
                  "f = box(1, 0.25, 2.5, 0.75).buffer(0.1, join_style=2)\n"
                  "print(box(0, 0, 1.5, 1).difference(f).area + box(2, 0, 3.5, 1).difference(f).area)\n"},
                 &theirs))
        GTEST_SKIP() << "python3 with shapely is not installed (python3-shapely)";
    const double reference = std::strtod(theirs.c_str(), nullptr);
    // Output that is no number turns into 0 and is caught here. Otherwise the tolerance below, a
    // share of the reference, would be zero too.
    ASSERT_GT(reference, 0.0);
    EXPECT_NEAR(ours, reference, reference * 0.005);
}

TEST_F(EffectDialogsTest, KnockoutOfOneObjectAndCancelChangeNothing)
{
    for (const bool one : {true, false}) {
        // Narrows the selection to one object. A knockout needs a front and a back, so even OK
        // pushes no step.
        if (one)
            host.Page().GetSelection().Select(host.Page().GetSelection().GetObjects().front(), true);
        CZR_NuboKnockoutDialog dialog(host, &host.Page().GetSelection());
        headless->ScriptDialog(CZR_NuboKnockoutDialog::kTemplate, [&](HWND window) {
            SendMessageW(window, WM_COMMAND, CZR_NuboKnockoutDialog::kPreviewItem, 0);
            // The single object is tried with OK and the other pass with Cancel. Both must take
            // away the overlay and leave the print alone.
            SendMessageW(window, WM_COMMAND, one ? IDOK : IDCANCEL, 0);
        });
        dialog.RunModal(CZR_NuboKnockoutDialog::kTemplate, host.window, 2996);
        EXPECT_TRUE(host.pushed.empty()) << one;
        EXPECT_EQ(Overlays(), 0u);
        ExpectSamePrint(host.Print(), before);
    }
}

// CB_SETCURSEL does not notify the parent, so the selection change that a user's pick would cause
// is sent after it. Without that message the dialog would go on working in the old mode.
void Choose(HWND window, int item, int index)
{
    SendMessageW(GetDlgItem(window, item), CB_SETCURSEL, index, 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(item, CBN_SELCHANGE), 0);
}

TEST_F(EffectDialogsTest, WrapperShowsEachSizeInItsModeAndNeverAMissingHeight)
{
    GetNuboPreferences().fx_auto_update = false;
    CZR_NuboPreferences& p = GetNuboPreferences();
    // A preview stores the wrapper sizes in the shared preferences. These five are saved so that
    // later tests find them as they were.
    const double saved[] = {p.fx_wrapper_td, p.fx_wrapper_bd, p.fx_wrapper_sh, p.fx_wrapper_w, p.fx_wrapper_h};
    // Fixed sizes, set before the dialog is made, give the script known numbers to start from.
    p.fx_wrapper_td = 2.25;
    p.fx_wrapper_bd = 1.5;
    p.fx_wrapper_sh = 2.25;
    using W = CZR_NuboFxDialog_Wrapper;
    W dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(W::kTemplate, [&](HWND window) {
        auto& s = static_cast<CZR_NuboFxWrapper&>(*dialog.GetEffect()).settings;
        // Mode 1 shows the radius: half of the 2.25 diameter is 1.125.
        Choose(window, W::kTopModeItem, 1);
        EXPECT_EQ(Text(window, W::kTopItem).substr(0, 5), u"1.125");
        // Mode 2 shows the circumference: 2.25 times pi is 7.069. A value typed in this mode is
        // converted back, so 10 is stored as a diameter of 10 / pi, or 3.183.
        Choose(window, W::kTopModeItem, 2);
        EXPECT_EQ(Text(window, W::kTopItem).substr(0, 5), u"7.069");
        Type(window, W::kTopItem, u"10");
        EXPECT_TRUE(Commit(dialog, window, W::kTopItem));
        EXPECT_NEAR(s.topDiameter, 3.183, 1e-3);

        // Mode 0 shows the diameter itself. The sizes typed next give radii of 1.5 and 1, which
        // differ by 0.5.
        Choose(window, W::kTopModeItem, 0);
        Type(window, W::kTopItem, u"3");
        EXPECT_TRUE(Commit(dialog, window, W::kTopItem));
        Type(window, W::kBottomItem, u"2");
        EXPECT_TRUE(Commit(dialog, window, W::kBottomItem));
        Type(window, W::kHeightItem, u"2.5");
        EXPECT_TRUE(Commit(dialog, window, W::kHeightItem));
        // In mode 1 the height is the vertical one, while the setting holds the length of the
        // slanted side. A side of 2.5 and a radius difference of 0.5 give the root of 6.25 - 0.25,
        // which is 2.449.
        Choose(window, W::kHeightModeItem, 1);
        EXPECT_EQ(Text(window, W::kHeightItem).substr(0, 5), u"2.449");
        // The other way round, a vertical height of 4 gives a side of the root of 16 + 0.25, which
        // is 4.031.
        Type(window, W::kHeightItem, u"4");
        EXPECT_TRUE(Commit(dialog, window, W::kHeightItem));
        EXPECT_NEAR(s.sideLength, 4.031, 1e-3);

        // A side shorter than the difference of the radii has no vertical height.
        Choose(window, W::kHeightModeItem, 0);
        // Radii of 1.5 and 5 differ by 3.5, more than the side of 1 typed next. The square root
        // would be of a negative number, so the box is left empty.
        Type(window, W::kBottomItem, u"10");
        EXPECT_TRUE(Commit(dialog, window, W::kBottomItem));
        Type(window, W::kHeightItem, u"1");
        EXPECT_TRUE(Commit(dialog, window, W::kHeightItem));
        Choose(window, W::kHeightModeItem, 1);
        EXPECT_EQ(Text(window, W::kHeightItem), u"");
        // Asking for a preview with that empty box must not overwrite the stored side length.
        SendMessageW(window, WM_COMMAND, kFxUpdatePreviewItem, 0);
        EXPECT_DOUBLE_EQ(s.sideLength, 1.0);

        // The two scales are linked, so the Y box follows. The boxes hold percent and the settings
        // a factor, so 150 is stored as 1.5.
        Type(window, W::kXScaleItem, u"150");
        EXPECT_TRUE(Commit(dialog, window, W::kXScaleItem));
        EXPECT_EQ(Text(window, W::kYScaleItem).substr(0, 3), u"150");
        EXPECT_DOUBLE_EQ(s.yScale, 1.5);
        Type(window, W::kXScaleItem, u"0");
        EXPECT_FALSE(Commit(dialog, window, W::kXScaleItem));
        // The refused 0 is replaced and the height goes back to mode 0, where the side of 1 can be
        // shown. The preview that follows therefore reads good values and stores them in the
        // preferences.
        Type(window, W::kXScaleItem, u"150");
        Choose(window, W::kHeightModeItem, 0);
        SendMessageW(window, WM_COMMAND, kFxUpdatePreviewItem, 0);
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.RunModal(W::kTemplate, host.window, 2982), IDCANCEL);
    // What was previewed is what the next dialog opens with.
    EXPECT_DOUBLE_EQ(p.fx_wrapper_bd, 10.0);
    // Stored by the preview, as the dialog ended with Cancel.
    EXPECT_DOUBLE_EQ(p.fx_wrapper_w, 1.5);
    ExpectSamePrint(host.Print(), before);
    // Put back one by one, in the order in which the array was filled.
    p.fx_wrapper_td = saved[0];
    p.fx_wrapper_bd = saved[1];
    p.fx_wrapper_sh = saved[2];
    p.fx_wrapper_w = saved[3];
    p.fx_wrapper_h = saved[4];
}

TEST_F(EffectDialogsTest, ExtrudeThatMakesNothingClosesWithoutAStep)
{
    // Nothing selected: nothing to extrude.
    host.Page().GetSelection().DeselectAll();
    CZR_NuboFxExtrudeDialog dialog(host, host.Page());
    headless->ScriptDialog(CZR_NuboFxExtrudeDialog::kTemplate,
                           [&](HWND window) { SendMessageW(window, WM_COMMAND, IDOK, 0); });
    // OK still returns IDOK although nothing was made. The caller can tell by the missing undo
    // step, not by the result code.
    EXPECT_EQ(dialog.RunModal(CZR_NuboFxExtrudeDialog::kTemplate, host.window, 2920), IDOK);
    EXPECT_TRUE(host.pushed.empty());
    ExpectSamePrint(host.Print(), before);
}

TEST_F(EffectDialogsTest, ExtrudeShowsLengthsInTheDocumentUnitAndHoldsThemToTheArrows)
{
    host.unit = 1;
    CZR_NuboFxExtrudeDialog dialog(host, host.Page());
    headless->ScriptDialog(CZR_NuboFxExtrudeDialog::kTemplate, [&](HWND window) {
        // The defaults are 1 inch of offset and 0.5 inch of depth, shown here as 25.4 and 12.7 mm.
        // Comparing a fixed number of characters leaves further decimals open.
        EXPECT_EQ(Text(window, CZR_NuboFxExtrudeDialog::kXOffsetItem).substr(0, 6), u"25.400");
        EXPECT_EQ(Text(window, CZR_NuboFxExtrudeDialog::kDepthItem).substr(0, 6), u"12.700");
        // The right edge of the second rectangle, 2 + 1.5 inches: the box in the parameters spans
        // the whole selection.
        EXPECT_NEAR(dialog.GetParams().box.x2, 3.5, 1e-6);
        // These two are held to their limits and not refused: 5000 becomes 1000 mm, about 39.37
        // inches, and a depth of -3 becomes 0.
        Type(window, CZR_NuboFxExtrudeDialog::kXOffsetItem, u"5000");
        Type(window, CZR_NuboFxExtrudeDialog::kDepthItem, u"-3");
        EXPECT_TRUE(dialog.ReadControls(true));
        EXPECT_NEAR(dialog.GetParams().x, 1000 / 25.4, 1e-9);
        EXPECT_DOUBLE_EQ(dialog.GetParams().depth, 0.0);
        // Text that is no number cannot be held to a limit, so reading the boxes fails.
        Type(window, CZR_NuboFxExtrudeDialog::kFourthItem, u"x");
        EXPECT_FALSE(dialog.ReadControls(false));
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboFxExtrudeDialog::kTemplate, host.window, 2920), IDCANCEL);
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_EQ(Overlays(), 0u);
    ExpectSamePrint(host.Print(), before);
}

// The page's rectangles give way to one picture, a grey ramp with some colours, selected.
class ImageFxDialogsTest : public EffectDialogsTest {
protected:
    void SetUp() override
    {
        EffectDialogsTest::SetUp();
        // The registry is shared by the test program, so the importers are registered only when no
        // earlier test has created it.
        if (!GetMediaImporterRegistry())
            RegisterRasterImporters(*CreateMediaImporterRegistry());
        CZR_Image picture;
        ASSERT_TRUE(picture.Create(64, 8, 32));
        uint8_t* p = picture.GetPixels();
        for (int i = 0; i < 64 * 8; ++i, p += 4) {
            // The first 256 pixels run from 0 to 255 in order; the rest visit the same values in
            // scattered order, as 37 is odd. Pixel 257, for example, gets 37. The three channels
            // are equal, so each pixel is grey, and with 255 in the fourth byte opaque.
            p[0] = p[1] = p[2] = static_cast<uint8_t>(i < 256 ? i : (i * 37) % 256);
            p[3] = 255;
        }
        picture.SetDpi(96, 96);
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePngToMemory(picture, png));
        folder = TestFolder();
        source = (folder / "ramp.png").string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the image object loads it.
        std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        auto image = std::make_unique<CZR_NuboObjectImage>();
        ASSERT_TRUE(image->LoadFromFile(PathOf(std::filesystem::path(source)), nullptr));
        CZR_NuboSelection& selection = host.Page().GetSelection();
        // The rectangles stay on the page and are merely no longer selected. The picture is added
        // after them, which is why the tests find it as the last layer.
        selection.DeselectAll();
        std::unique_ptr<CZR_NuboObject> object = std::move(image);
        CZR_NuboObject* raw = object.get();
        ASSERT_TRUE(host.Page().AddObject(object, 0, nullptr));
        selection.Select(raw, false, true);
        picture_ = static_cast<CZR_NuboObjectImage*>(raw);
        GetNuboPreferences().fx_auto_update = false;
    }
    // Returns a copy of the bytes, four per pixel, because the decoded image is gone when the
    // method returns. It reads whatever picture_ points at, so a test must set that pointer anew
    // after an effect or an undo has replaced the layer.
    std::vector<uint8_t> Pixels() const
    {
        CZR_Image picture;
        EXPECT_TRUE(picture_->ReadImage(picture));
        return {picture.GetPixels(),
                picture.GetPixels() + static_cast<size_t>(picture.GetWidth()) * picture.GetHeight() * 4};
    }

    std::filesystem::path folder;
    std::string source;
    CZR_NuboObjectImage* picture_ = nullptr;
};

TEST_F(ImageFxDialogsTest, BoxesSlidersListsAndZoomFollowTheirRules)
{
    using BW = CZR_NuboImageFxDialog_BlackWhite;
    BW blackWhite(host, &host.Page().GetSelection());
    headless->ScriptDialog(BW::kTemplate, [&](HWND window) {
        // The refused 300 leaves the threshold at 128, yet the slider moves to its end at 255. The
        // slider alone does not tell what is stored.
        Type(window, BW::kThresholdItem, u"300");
        EXPECT_FALSE(Commit(blackWhite, window, BW::kThresholdItem));
        EXPECT_EQ(static_cast<CZR_NuboImageFxBlackWhite&>(*blackWhite.GetEffect()).settings.threshold, 128);
        EXPECT_EQ(SendMessageW(GetDlgItem(window, BW::kSliderItem), TBM_GETPOS, 0, 0), 255);
        // More steps than needed to reach the smallest zoom, so the last ones must leave it at
        // 0.1.
        for (int i = 0; i < 60; ++i)
            SendMessageW(window, WM_COMMAND, CZR_NuboImageFxDialog::kZoomOutItem, 0);
        EXPECT_DOUBLE_EQ(blackWhite.GetPreview().GetZoom(), 0.1);
        SendMessageW(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(blackWhite.RunModal(BW::kTemplate, host.window, 2215), IDCANCEL);

    using BC = CZR_NuboImageFxDialog_Brightness;
    BC brightness(host, &host.Page().GetSelection());
    headless->ScriptDialog(BC::kTemplate, [&](HWND window) {
        auto& settings = static_cast<CZR_NuboImageFxBrightness&>(*brightness.GetEffect()).settings;
        Type(window, BC::kContrastItem, u"30");
        EXPECT_TRUE(Commit(brightness, window, BC::kContrastItem));
        // Here a refusal rewrites the box with the last good value, and the slider stays at 30
        // too, unlike the threshold above.
        Type(window, BC::kContrastItem, u"300");
        EXPECT_FALSE(Commit(brightness, window, BC::kContrastItem));
        EXPECT_EQ(settings.contrast, 30);
        EXPECT_EQ(Text(window, BC::kContrastItem), u"30");
        EXPECT_EQ(SendMessageW(GetDlgItem(window, BC::kContrastSliderItem), TBM_GETPOS, 0, 0), 30);
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(brightness.RunModal(BC::kTemplate, host.window, 2215), IDCANCEL);

    using GS = CZR_NuboImageFxDialog_Grayscale;
    GS grayscale(host, &host.Page().GetSelection());
    headless->ScriptDialog(GS::kTemplate, [&](HWND window) {
        // The matrix list goes with dithering method 1 only, so it is hidden at first, shown for 1
        // and hidden again for 2.
        HWND matrix = GetDlgItem(window, NuboDitherChoices::kMatrixItem);
        EXPECT_FALSE(IsWindowVisible(matrix));
        Choose(window, NuboDitherChoices::kMethodItem, 1);
        EXPECT_TRUE(IsWindowVisible(matrix));
        Choose(window, NuboDitherChoices::kMethodItem, 2);
        EXPECT_FALSE(IsWindowVisible(matrix));
        EXPECT_EQ(static_cast<CZR_NuboImageFxGrayscale&>(*grayscale.GetEffect()).settings.ditherMethod, 2);
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(grayscale.RunModal(GS::kTemplate, host.window, 2215), IDCANCEL);
    EXPECT_TRUE(host.pushed.empty());
}

// OK gives the picture the black-and-white filter at 128: ImageMagick's threshold on the average
// of the channels gives the same picture. Undo brings the grey ramp back.
TEST_F(ImageFxDialogsTest, BlackAndWhiteOkMatchesImageMagickAndUndoes)
{
    // Taken before the dialog runs, as the reference for both the change and the undo.
    const std::vector<uint8_t> original = Pixels();
    using BW = CZR_NuboImageFxDialog_BlackWhite;
    BW dialog(host, &host.Page().GetSelection());
    headless->ScriptDialog(BW::kTemplate, [&](HWND window) { SendMessageW(window, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(dialog.RunModal(BW::kTemplate, host.window, 2215), IDOK);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.Step(0).description.ToWString(), u"FX");
    // The layer is looked up again after OK instead of using the old pointer, and picture_ is set
    // to it because Pixels reads through that.
    CZR_NuboObjectImage* filtered = static_cast<CZR_NuboObjectImage*>(host.Page().GetRoot()->GetChildren().back().get());
    picture_ = filtered;
    EXPECT_NE(Pixels(), original);

    std::string quantum;
    // The range depends on how ImageMagick was built, so it is asked for. Where the tool is not
    // installed the comparison is left out, and the undo below is still checked.
    if (RunTool({"convert", "xc:", "-format", "%[fx:QuantumRange]", "info:"}, &quantum)) {
        CZR_Image ours;
        ASSERT_TRUE(filtered->ReadImage(ours));
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePngToMemory(ours, png));
        const std::string oursPath = (folder / "ours.png").string();
        const std::string theirs = (folder / "theirs.png").string();
        std::ofstream(oursPath, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        const long range = std::strtol(quantum.c_str(), nullptr, 10);
        // Scales the threshold to that range: with 65535 it is 128 * 65535 / 255 = 32896.
        ASSERT_TRUE(RunTool({"convert", source, "-intensity", "Average", "-threshold",
                             std::to_string(128 * range / 255), theirs}));
        // The metric counts differing pixels, and compare exits with 0 when the images match, so
        // not one pixel may differ.
        EXPECT_EQ(RunProgram({"compare", "-metric", "AE", oursPath, theirs, "null:"}), 0);
    }

    EXPECT_TRUE(host.Step(0).Undo());
    // Undo may put another object in the layer's place, so the pointer is fetched again before the
    // pixels are read.
    picture_ = static_cast<CZR_NuboObjectImage*>(host.Page().GetRoot()->GetChildren().back().get());
    EXPECT_EQ(Pixels(), original);
}

// The gradient dialog over a preset list of its own and a "Gradients" folder of the test's.
class GradientDialogTest : public EffectDialogsTest {
protected:
    void SetUp() override
    {
        EffectDialogsTest::SetUp();
        // The list is shared by the test program. Creating it only when absent and resetting it
        // afterwards gives each test the same start, the two built-in presets.
        if (!FindGradientPresetList())
            CreateGradientPresetList();
        FindGradientPresetList()->Reset();
        folder = TestFolder();
        // From here on presets are written to the test's own folder. The shared path is kept,
        // since TearDown has to put it back for later tests.
        saved = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Gradients];
        CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Gradients] = PathOf(folder);
    }
    void TearDown() override
    {
        CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Gradients] = saved;
        FindGradientPresetList()->Reset();
        EffectDialogsTest::TearDown();
    }
    std::filesystem::path folder;
    FilePath saved;
};

TEST_F(GradientDialogTest, PresetNamesArePlainFileNamesNotTakenInAnyCase)
{
    CZR_NuboGradientDialog dialog(host, nullptr, nullptr);
    const struct {
        const char16_t* name;
        // The id of the message for a bad name, or 0 for a usable one. Separators and ".." are
        // refused because the name becomes part of a file path.
        unsigned problem;
    } cases[] = {{u"", 65671}, {u"../x", 65695}, {u"a/b", 65695}, {u"a\\b", 65695}, {u"..", 65695},
                 {u"Warm", 0},  {u"bw linear", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CZR_NuboGradientDialog::ValidatePresetName(c.name), c.problem) << std::u16string(c.name).size();
    EXPECT_FALSE(dialog.AddPresetNamed(u"../x"));
    // The refused name has left no file behind in the presets folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0);
    // Far longer than a file name may be, so adding it must fail cleanly.
    EXPECT_FALSE(dialog.AddPresetNamed(std::u16string(100000, u'n').c_str()));

    // Black to white, linear, two stops: the seven lines of a preset file.
    ASSERT_TRUE(dialog.AddPresetNamed(u"A&B"));
    // The ampersand stays as it is in the file name but is escaped inside the XML text.
    const std::filesystem::path file = folder / "A&B.grad";
    // Colours are written in decimal, so white is 16777215, or 0xFFFFFF. The first line opens an
    // ordinary element and is no XML declaration, which is why the text ends by closing it.
    EXPECT_EQ(ReadFileText(file), "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                                  "<gradient name=\"A&amp;B\" type=\"linear\" >\n"
                                  "<stop offset=\"0\" color=\"0\" opacity=\"1\" />\n"
                                  "<stop offset=\"1\" color=\"16777215\" opacity=\"1\" />\n"
                                  "</gradient>\n"
                                  "\n"
                                  "</xml>\n");
    const int lint = RunXmllint(file);
    // A negative result means that xmllint could not be run, and then there is nothing to judge.
    if (lint >= 0) {
        EXPECT_EQ(lint, 0);
    }
    // A&B now exists, so the same name in other letters is taken.
    EXPECT_EQ(CZR_NuboGradientDialog::ValidatePresetName(u"a&b"), 65672u);
}

TEST_F(GradientDialogTest, AddPresetRefusesAWarmSecondTimeWithItsMessage)
{
    CZR_NuboGradientDialog dialog(host, nullptr, nullptr);
    // Queues the answer for the next rename dialog. The text is captured by value because the
    // script runs after this lambda has returned. If OK was refused, the window still exists, and
    // the script cancels it so that the modal loop can end.
    auto name = [&](const char16_t* text) {
        headless->ScriptDialog(kRenameDialogTemplate, [text](HWND window) {
            SetWindowTextW(GetDlgItem(window, 1428), text);
            SendMessageW(window, WM_COMMAND, IDOK, 0);
            if (IsWindow(window) && GetDlgItem(window, 1428))
                SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        });
    };
    headless->ScriptDialog(CZR_NuboGradientDialog::kTemplate, [&](HWND window) {
        // Queued before the command, as the command opens the rename dialog and does not return
        // until it has closed.
        name(u"Warm");
        SendMessageW(window, WM_COMMAND, CZR_NuboGradientDialog::kAddPresetItem, 0);
        name(u"warm");
        // The refusal shows its message from inside the rename dialog's OK, so the answer has to
        // be waiting before the button is pressed.
        headless->ScriptMessageBoxForString(65672, IDOK);
        SendMessageW(window, WM_COMMAND, CZR_NuboGradientDialog::kAddPresetItem, 0);
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboGradientDialog::kTemplate, host.window, 0), IDCANCEL);
    // No script is left over, which proves that both rename dialogs and the message box really
    // appeared.
    EXPECT_EQ(headless->PendingScripts(), 0u);
    // The two built-in presets and one Warm; the second attempt added nothing.
    EXPECT_EQ(FindGradientPresetList()->gradients.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(folder / "Warm.grad"));
    EXPECT_TRUE(host.pushed.empty());
}

TEST_F(GradientDialogTest, RemoveDeletesAPresetFileButNeverABuiltInOne)
{
    CZR_NuboGradientDialog dialog(host, nullptr, nullptr);
    headless->ScriptDialog(CZR_NuboGradientDialog::kTemplate, [&](HWND window) {
        ASSERT_TRUE(dialog.AddPresetNamed(u"Warm"));
        GradientPresetList& list = *FindGradientPresetList();
        CZR_NuboGradientPresetsPane& pane = dialog.GetPresetsPane();
        HWND remove = GetDlgItem(pane.GetWindow(), CZR_NuboGradientPresetsPane::kRemoveItem);
        // Rows: "BW Linear", "BW Radial", "Warm".
        pane.GetGrid().OnPress(0);
        EXPECT_FALSE(IsWindowEnabled(remove));
        EXPECT_FALSE(pane.RemovePreset());
        // One pixel into the third row, which is Warm. Picking a row also loads its gradient into
        // the dialog.
        pane.GetGrid().OnPress(2 * CZR_NuboControlGradientPresets::kRowHeight + 1);
        EXPECT_TRUE(IsWindowEnabled(remove));
        EXPECT_EQ(dialog.GetGradient().name.ToWString(), u"Warm");
        // Sent to the pane's window and not to the dialog, since the button belongs to the pane.
        SendMessageW(pane.GetWindow(), WM_COMMAND, CZR_NuboGradientPresetsPane::kRemoveItem, 0);
        EXPECT_EQ(list.gradients.size(), 2u);
        // The selection must be cleared, or it would still point at the preset just removed.
        EXPECT_EQ(pane.GetGrid().GetSelectedPreset(), nullptr);
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboGradientDialog::kTemplate, host.window, 0), IDCANCEL);
    // The dialog ended with Cancel, yet the file stays deleted: removing a preset takes effect at
    // once.
    EXPECT_FALSE(std::filesystem::exists(folder / "Warm.grad"));
}

TEST_F(GradientDialogTest, OkGivesTheSelectionTheGradientAsOneStep)
{
    int chosen = 0;
    // The callback receives the gradient when the dialog is confirmed. The counter makes sure that
    // this happens exactly once.
    CZR_NuboGradientDialog dialog(host, nullptr, [&](const CZR_NuboGradient& gradient) {
        ++chosen;
        EXPECT_EQ(gradient.type, kGradientRadial);
    });
    headless->ScriptDialog(CZR_NuboGradientDialog::kTemplate, [&](HWND window) {
        // The gradient starts as black to white, so after reversing it the first stop is white,
        // the 0xFFFFFF checked below.
        dialog.GetGradient().Reverse();
        dialog.GetGradient().type = kGradientRadial;
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboGradientDialog::kTemplate, host.window, 0), IDOK);
    EXPECT_EQ(chosen, 1);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.Step(0).description.ToWString(), u"Gradient");
    for (CZR_NuboObject* object : host.Page().GetSelection().GetObjects()) {
        // Starts as null because GetGradient hands back its result through this reference, and an
        // object without a gradient must be caught by the ASSERT.
        CZR_NuboGradient* gradient = nullptr;
        object->GetGradient(gradient);
        ASSERT_NE(gradient, nullptr);
        EXPECT_EQ(gradient->type, kGradientRadial);
        EXPECT_EQ(gradient->GetStop(0)->color, 0xFFFFFFu);
    }
    EXPECT_TRUE(host.Step(0).Undo());
    ASSERT_EQ(host.Page().GetRoot()->GetChildren().size(), 2u);
    for (const auto& layer : host.Page().GetRoot()->GetChildren()) {
        CZR_NuboGradient* gradient = nullptr;
        layer->GetGradient(gradient);
        // Undo may leave a layer with no gradient or with a linear one. What matters is that the
        // radial one is gone.
        EXPECT_TRUE(gradient == nullptr || gradient->type == kGradientLinear);
    }
}

// Uses no fixture: the dialogs are only made and asked for their kind, never run, so no window or
// script is needed.
TEST(EffectDialogFactory, MakesTheDialogsOfItsKinds)
{
    StandInHost host;
    for (int kind : {kFxKind3dRotate, kFxKindArch, kFxKindBarrel, kFxKindBulge, kFxKindPerspective,
                     kFxKindRandomEdge, kFxKindSphericalMap, kFxKindTitleCrawl, kFxKindTunaCan, kFxKindWave, kFxKindWrapper}) {
        std::unique_ptr<CZR_NuboFxDialog> dialog = NewShapeFxDialog(kind, host, &host.Page().GetSelection());
        ASSERT_NE(dialog, nullptr) << kind;
        EXPECT_EQ(dialog->GetKind(), kind);
    }
    // A number that is none of the shape kinds gives null instead of some default dialog. The null
    // selection is passed only in this case and the similar one below.
    EXPECT_EQ(NewShapeFxDialog(4, host, nullptr), nullptr);
    for (int kind : {kImageFxBlackWhite, kImageFxBrightness, kImageFxGrayscale, kImageFxHalftone}) {
        std::unique_ptr<CZR_Dialog> dialog = NewImageFxDialog(kind, host, &host.Page().GetSelection());
        ASSERT_NE(dialog, nullptr) << kind;
        EXPECT_EQ(static_cast<CZR_NuboImageFxDialog&>(*dialog).GetKind(), kind);
    }
    EXPECT_EQ(NewImageFxDialog(5, host, nullptr), nullptr);
}

} // namespace unity_EffectDialogsTest
