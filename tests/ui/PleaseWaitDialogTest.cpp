// The please-wait box: its template, Cancel per the caller's flag, and a worker thread ending it,
// also before the box has opened.

#include "UiTestSupport.h"

#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/PleaseWaitDialog.h"

#include <chrono>
#include <thread>

namespace unity_PleaseWaitDialogTest {

using namespace uitest;

namespace {

class PleaseWaitTest : public UiTest {};

} // namespace

TEST_F(PleaseWaitTest, CancelFollowsItsFlag)
{
    for (const bool cancelEnabled : {false, true}) {
        SCOPED_TRACE(cancelEnabled);
        CZR_ProgressHUD hud;
        hud.GetDialog().SetCancelEnabled(cancelEnabled);
        bool cancelShownEnabled = !cancelEnabled;
        std::u16string caption;
        LONG_PTR barStyle = 0;
        headless->ScriptDialog(CZR_PleaseWaitDialog::kTemplateId, [&](HWND dialog) {
            caption = GetWindowTextString(dialog);
            HWND cancel = GetDlgItem(dialog, CZR_PleaseWaitDialog::kCancelId);
            cancelShownEnabled = IsWindowEnabled(cancel) != FALSE;
            barStyle = GetWindowLongPtrW(GetDlgItem(dialog, CZR_PleaseWaitDialog::kProgressId), GWL_STYLE);
            // Pressing a disabled Cancel (or Escape) does nothing; the test then ends the box itself.
            headless->Click(cancel, POINT{10, 5});
            headless->QueueIdleStep([&] {
                if (hud.GetDialog().GetWindow())
                    hud.GetDialog().End(9);
            });
        });
        CZR_ProgressHUD::RUN_PARAMS params;
        params.owner = TopLevel(u"Owner");
        EXPECT_TRUE(hud.Run(params));
        EXPECT_EQ(caption, u"Please Wait...");
        EXPECT_EQ(cancelShownEnabled, cancelEnabled);
        EXPECT_TRUE(barStyle & PBS_MARQUEE);
        EXPECT_EQ(hud.GetDialog().GetEndResult(), cancelEnabled ? IDCANCEL : 9);
        EXPECT_TRUE(IsWindowEnabled(params.owner)) << "the owner works again";
    }
}

TEST_F(PleaseWaitTest, WorkerThreadEndsTheBox)
{
    // Ended by the worker while the box shows.
    CZR_ProgressHUD hud;
    std::thread worker;
    headless->ScriptDialog(CZR_PleaseWaitDialog::kTemplateId, [&](HWND) {
        worker = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            hud.GetDialog().End(7);
        });
    });
    EXPECT_TRUE(hud.Run({}));
    worker.join();
    EXPECT_EQ(hud.GetDialog().GetEndResult(), 7);

    // A worker done before the box opened: the box ends as soon as it opens.
    CZR_ProgressHUD early;
    std::thread quick([&] { early.GetDialog().End(5); });
    quick.join();
    EXPECT_TRUE(early.Run({}));
    EXPECT_EQ(early.GetDialog().GetEndResult(), 5);
}

} // namespace unity_PleaseWaitDialogTest
