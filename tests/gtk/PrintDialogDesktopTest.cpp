// The print dialog on the real desktop: GTK's print dialog (with the program's tab of boxes) comes
// up over the owner, and a cancel typed into it by xdotool answers a cancel and changes nothing.

#include "GtkTestSupport.h"

#include "platform/window/PrintDialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

namespace unity_PrintDialogDesktopTest {

using namespace gtktest;

TEST(PrintDialogDesktop, ShowsTheDialogAndCancelChangesNothing)
{
    NUBO_REQUIRE_DESKTOP();
    RegisterTestClass(u"PrintDialogOwner", DefWindowProcW);
    HWND owner = CreateTestWindow(u"PrintDialogOwner", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    ShowWindow(owner, SW_SHOWNORMAL);
    PumpFor(100);

    // The dialog runs its own loop; xdotool, started before it, waits for it to show.
    Child canceller;
    ASSERT_TRUE(StartChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Print$", "windowfocus", "--sync",
                            "%1", "sleep", "0.3", "key", "Escape"},
                           canceller));
    PrintDialogChoice choice;
    choice.printer = u"kept";
    choice.maxPage = 3;
    choice.optionsTitle = u"Nubovant";
    choice.optionLabels = {u"Print outlines only", u"Print registration marks", u"Print selection only"};
    choice.options = {true, false, true};
    EXPECT_FALSE(RunSystemPrintDialog(owner, choice));
    EXPECT_EQ(WaitChild(canceller, 20000), 0) << "the dialog never showed: " << canceller.output;
    EXPECT_EQ(choice.printer, u"kept");
    EXPECT_EQ(choice.options, (std::array<bool, 3>{true, false, true}));
    DestroyWindow(owner);
}

} // namespace unity_PrintDialogDesktopTest
