// Print Setup on the real desktop: GTK's print dialog comes up over the owner, and a cancel typed
// into it by xdotool leaves the printer as it was.

#include "GtkTestSupport.h"

#include "core/Printer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

namespace unity_PrintSetupDesktopTest {

using namespace gtktest;

TEST(PrintSetupDesktop, ShowsTheDialogAndCancelChangesNothing)
{
    NUBO_REQUIRE_DESKTOP();
    RegisterTestClass(u"PrintSetupOwner", DefWindowProcW);
    HWND owner = CreateTestWindow(u"PrintSetupOwner", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    ShowWindow(owner, SW_SHOWNORMAL);
    PumpFor(100);

    // The dialog runs its own loop; xdotool, started before it, waits for it to show.
    Child canceller;
    ASSERT_TRUE(StartChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Print Setup$", "windowfocus",
                            "--sync", "%1", "sleep", "0.3", "key", "Escape"},
                           canceller));
    CZR_Printer printer;
    printer.SetPrinterName(u"kept");
    EXPECT_FALSE(printer.Setup(owner));
    EXPECT_EQ(WaitChild(canceller, 20000), 0) << "the dialog never showed: " << canceller.output;
    EXPECT_EQ(printer.GetPrinterName().ToUtf8String(), "kept");
    EXPECT_DOUBLE_EQ(printer.paperWidth, 1);
    DestroyWindow(owner);
}

} // namespace unity_PrintSetupDesktopTest
