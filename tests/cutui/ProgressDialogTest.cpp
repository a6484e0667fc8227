// The cut progress window: its buttons and flags, and reports from a job thread that arrive as
// posted updates, newest value winning, while the window's thread is busy.

#include "tests/cutui/CutTestSupport.h"

#include <gtest/gtest.h>

namespace unity_ProgressDialogTest {

using namespace cuttest;

namespace {

int BarPosition(HWND dialog)
{
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, CZR_NuboProgressDialog::kBarItem), PBM_GETPOS, 0, 0));
}

std::u16string TextOf(HWND window)
{
    char16_t buffer[128] = {};
    GetWindowTextW(window, buffer, 127);
    return buffer;
}

} // namespace

class ProgressDialogTest : public uitest::UiTest {};

// The buttons as the job allows them, Cancel and Pause, and the report's own values.
TEST_F(ProgressDialogTest, ButtonsAndFlags)
{
    struct Case {
        const char* name;
        bool pauseAllowed;
        bool disablePause;
        bool cancelAllowedByJob;
        bool cancelEnabled;
        bool pauseEnabled;
        bool pauseVisible;
    };
    const Case cases[] = {
        {"new window", true, false, false, false, false, true},
        {"job allows cancel", true, false, true, true, true, true},
        {"no pause", false, false, true, true, false, true},
        {"pause disabled", true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboProgressDialog dialog(nullptr, nullptr, c.pauseAllowed);
        if (c.disablePause)
            dialog.DisablePause();
        bool cancelEnabled = false, pauseEnabled = false, pauseVisible = false;
        headless->ScriptDialog(kProgressDialogTemplate, [&](HWND window) {
            if (c.cancelAllowedByJob)
                dialog.SetCancelAllowed(true);
            // Reports reach the window through its queue.
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            cancelEnabled = IsWindowEnabled(GetDlgItem(window, CZR_NuboProgressDialog::kCancelItem)) != FALSE;
            pauseEnabled = IsWindowEnabled(GetDlgItem(window, CZR_NuboProgressDialog::kPauseItem)) != FALSE;
            pauseVisible = IsWindowVisible(GetDlgItem(window, CZR_NuboProgressDialog::kPauseItem)) != FALSE;
            Click(window, CZR_NuboProgressDialog::kCancelItem);
        });
        EXPECT_EQ(dialog.RunModal(kProgressDialogTemplate, nullptr), 2);
        EXPECT_EQ(cancelEnabled, c.cancelEnabled);
        EXPECT_EQ(pauseEnabled, c.pauseEnabled);
        EXPECT_EQ(pauseVisible, c.pauseVisible);
        EXPECT_TRUE(dialog.IsCancelled()) << "Cancel ends the window at once and leaves the request";
        EXPECT_FALSE(dialog.cancelAllowed);
    }
}

TEST_F(ProgressDialogTest, PauseTogglesUntilTheJobAcknowledges)
{
    CZR_NuboProgressDialog dialog(nullptr, nullptr, true);
    std::vector<std::u16string> captions;
    std::vector<bool> enabled;
    headless->ScriptDialog(kProgressDialogTemplate, [&](HWND window) {
        HWND pause = GetDlgItem(window, CZR_NuboProgressDialog::kPauseItem);
        dialog.SetCancelAllowed(true);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Click(window, CZR_NuboProgressDialog::kPauseItem);
        captions.push_back(TextOf(pause));
        enabled.push_back(IsWindowEnabled(pause) != FALSE);
        EXPECT_TRUE(dialog.pauseRequested);
        // The job saw the request.
        dialog.pauseAcknowledged = true;
        dialog.PauseAcknowledged();
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        enabled.push_back(IsWindowEnabled(pause) != FALSE);
        Click(window, CZR_NuboProgressDialog::kPauseItem);
        captions.push_back(TextOf(pause));
        EXPECT_FALSE(dialog.pauseRequested);
        Click(window, CZR_NuboProgressDialog::kCancelItem);
    });
    dialog.RunModal(kProgressDialogTemplate, nullptr);
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"Resume", u"Pause"}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
}

// A job thread that reports text, range and many positions, then finishes: the window shows the
// newest of each and ends with 1; the thread never waits for the window, which here does not even
// look at its queue until the job is done.
TEST_F(ProgressDialogTest, JobReportsArePostedAndTheNewestWins)
{
    std::thread job;
    CZR_NuboProgressDialog* progress = nullptr;
    std::atomic<bool> jobDone{false};
    auto start = [&] {
        job = std::thread([&] {
            progress->SetTextById(160);
            progress->SetRange(0, 50000);
            for (int i = 0; i < 50000; ++i)
                progress->Advance(1);
            jobDone = true;
            progress->done = true;
            progress->Finish();
        });
        // The window's thread is busy until the job has sent every report.
        while (!jobDone)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    CZR_NuboProgressDialog dialog(nullptr, start, false);
    progress = &dialog;
    EXPECT_EQ(dialog.RunModal(kProgressDialogTemplate, nullptr), 1);
    job.join();
    EXPECT_EQ(dialog.GetPosition(), 50000);
    int32_t low = 0, high = 0;
    dialog.GetRange(low, high);
    EXPECT_EQ(high, 50000);
    EXPECT_LE(dialog.PostedUpdates(), 2) << "one update message stands for any number of reports";
    EXPECT_FALSE(dialog.IsCancelled());

    // Advance adds to the position the window holds.
    CZR_NuboProgressDialog other(nullptr, nullptr, false);
    other.SetPosition(10);
    other.Advance(5);
    EXPECT_EQ(other.GetPosition(), 15);
}

// The bar and the text show what the job reported last, once the window reads its queue.
TEST_F(ProgressDialogTest, WindowShowsTheNewestReport)
{
    CZR_NuboProgressDialog dialog(nullptr, nullptr, false);
    int position = -1;
    std::u16string text;
    headless->ScriptDialog(kProgressDialogTemplate, [&](HWND window) {
        std::thread job([&] {
            dialog.SetRange(0, 200);
            dialog.SetPosition(20);
            dialog.SetText(u"first");
            dialog.SetPosition(150);
            dialog.SetText(u"Cutting...");
        });
        job.join();
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        position = BarPosition(window);
        text = TextOf(GetDlgItem(window, CZR_NuboProgressDialog::kTextItem));
        dialog.Finish();
    });
    EXPECT_EQ(dialog.RunModal(kProgressDialogTemplate, nullptr), 1);
    EXPECT_EQ(position, 150);
    EXPECT_EQ(text, u"Cutting...");
}

} // namespace unity_ProgressDialogTest
