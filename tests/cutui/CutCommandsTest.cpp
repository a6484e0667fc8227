// The Cutter menu's commands of the main window: what each does without a cutter and with one,
// the laser-pointer preview that skips the cut dialog, the mat actions, and the cut preview mode's
// flag word and options window.

#include "cutui/NuboCutSettings2Dialog.h"
#include "dialogs/preferences/NuboPreviewOptionsDialog4.h"
#include "platform/window/WindowHelpers.h"
#include "tests/cutui/CutTestSupport.h"
#include "ui/framework/PleaseWaitDialog.h"

#include <gtest/gtest.h>

#include <functional>

namespace unity_CutCommandsTest {

using namespace cuttest;

class CutCommandsTest : public CutFlowTest {};

// Without a cutter the cut commands open "Manage My Cutters" and report false; the calibration
// commands report false and show nothing.
TEST_F(CutCommandsTest, WithoutACutter)
{
    struct Case {
        const char* name;
        std::function<bool()> command;
        bool opensManager;
    };
    const Case cases[] = {
        {"Cut with", [&] { return workspace->CutWith(); }, true},
        {"Print-2-Cut", [&] { return workspace->PrintAndCut(); }, true},
        {"Laser Cut Preview", [&] { return workspace->LaserCutPreview(); }, true},
        {"Cutter Settings", [&] { return workspace->ShowCutterSettings(); }, true},
        {"Load Mat", [&] { return workspace->LoadMat(true); }, true},
        {"Load Mat Toggle", [&] { return workspace->ToggleMat(); }, true},
        {"Laser Calibration", [&] { return workspace->CalibrateLaser(); }, false},
        {"Origin Calibration", [&] { return workspace->CalibrateOrigin(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool opened = false;
        if (c.opensManager)
            headless->ScriptDialog(571, [&](HWND dialog) {
                opened = true;
                Click(dialog, 1);
            });
        EXPECT_FALSE(c.command());
        EXPECT_EQ(opened, c.opensManager);
        EXPECT_EQ(headless->PendingScripts(), 0u);
    }
}

TEST_F(CutCommandsTest, OriginCalibrationIsForTheEclips2Only)
{
    PtyPair pty;
    RolandOn(pty.SlavePath());
    headless->ScriptMessageBox(IDOK, u"This option is for the Sizzix eclips2 only");
    EXPECT_FALSE(workspace->CalibrateOrigin());
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_EQ(workspace->GetCutUI()->GetDriver(), nullptr);
}

// "Laser Cut Preview" traces every checked colour group with the pointer, without the cut dialog.
TEST_F(CutCommandsTest, LaserCutPreviewSkipsTheCutDialog)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    RolandOn(pty.SlavePath());
    AddShape(MakeRect(96, 96, 288, 192));
    bool dialogShown = false;
    headless->ScriptDialog(kCutSettingsTemplate, [&](HWND dialog) {
        dialogShown = true;
        Click(dialog, 2);
    });
    EXPECT_TRUE(workspace->LaserCutPreview());
    EXPECT_FALSE(dialogShown);
    const std::vector<PenPoint> moves = DecodePenMoves(cutter.WaitQuiet());
    EXPECT_GE(std::count_if(moves.begin(), moves.end(), [](const PenPoint& p) { return p.down; }), 4);
    EXPECT_EQ(workspace->sessionsEnded, 1);
    EXPECT_EQ(workspace->GetCutUI()->GetPassesSent(), 1);
}

// Load Mat runs its thread behind "Please Wait...", pauses a second, and leaves nothing behind:
// the next mat action runs.
TEST_F(CutCommandsTest, MatActionsRunBehindPleaseWait)
{
    PtyPair pty;
    RolandOn(pty.SlavePath());
    for (auto action : {std::function<bool()>([&] { return workspace->LoadMat(true); }),
                        std::function<bool()>([&] { return workspace->LoadMat(false); }),
                        std::function<bool()>([&] { return workspace->ToggleMat(); })}) {
        const uint64_t before = headless->NowMilliseconds();
        EXPECT_TRUE(action());
        EXPECT_GE(headless->NowMilliseconds() - before, 1000u);
    }
}

// The preview flag word: one bit per preference, the marks bit only for a cutter with marks.
TEST_F(CutCommandsTest, PreviewFlagWord)
{
    ModelListBrand brand(1);
    MakeActive(&brand);
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    struct Case {
        const char* name;
        std::function<void()> set;
        bool marks;
        uint32_t flags;
    };
    const Case cases[] = {
        {"nothing", [] {}, true, 0},
        {"nodes", [&] { prefs.show_preview_nodes = true; }, true, 1},
        {"marks on a cutter with marks", [&] { prefs.show_preview_reg_marks = true; }, true, 2},
        {"marks on a cutter without", [&] { prefs.show_preview_reg_marks = true; }, false, 0},
        {"cut", [&] { prefs.show_preview_cut = true; }, true, 4},
        {"draw", [&] { prefs.show_preview_draw = true; }, true, 8},
        {"score", [&] { prefs.show_preview_score = true; }, true, 16},
        {"print", [&] { prefs.show_preview_print = true; }, true, 32},
        {"margins", [&] { prefs.show_preview_print_margins = true; }, true, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.show_preview_nodes = prefs.show_preview_reg_marks = prefs.show_preview_cut = false;
        prefs.show_preview_draw = prefs.show_preview_score = prefs.show_preview_print = false;
        prefs.show_preview_print_margins = false;
        c.set();
        brand.Model().withMarks = c.marks;
        EXPECT_EQ(workspace->GetMatPreviewFlags(), c.flags);
    }
    Users()->RemoveCutter(&brand);
}

// The options window of the preview keeps its place unless one was stored; a stored place beyond
// the work area comes back to 0; leaving the mode closes it.
TEST_F(CutCommandsTest, PreviewOptionsWindowPlacement)
{
    RECT area{};
    ASSERT_TRUE(GetMonitorWorkArea(area, nullptr));
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    AddShape(MakeRect(96, 96, 288, 192));
    struct Case {
        int x, y;
        int expectX, expectY; // INT_MIN: where the template puts it
    };
    const Case cases[] = {
        {-1, -1, INT_MIN, INT_MIN},
        {40, 50, 40, 50},
        {area.right + 500, 50, 0, 50},
        {40, area.bottom + 500, 40, 0},
    };
    int defaultX = INT_MIN;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        prefs.preview_window_x = c.x;
        prefs.preview_window_y = c.y;
        EXPECT_TRUE(workspace->ShowCutPreview(false));
        HWND options = FindWindowW(nullptr, u"Preview Options");
        ASSERT_TRUE(options);
        RECT r{};
        GetWindowRect(options, &r);
        if (c.expectX == INT_MIN) {
            defaultX = r.left;
        } else {
            EXPECT_EQ(r.left, c.expectX);
            EXPECT_EQ(r.top, c.expectY);
        }
        workspace->LeavePreviewMode(true);
        EXPECT_FALSE(IsWindow(options));
    }
    EXPECT_NE(defaultX, INT_MIN);
}

} // namespace unity_CutCommandsTest
