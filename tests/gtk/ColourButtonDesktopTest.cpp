// A colour button on the desktop: with the keyboard's focus it still shows its colour swatch, and
// Space opens the desktop's colour chooser; cancelled, the colour stays.

#include "GtkTestSupport.h"

#include "platform/gtk/GtkDesktop.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/WindowResourceBridge.h"

#include <string>

namespace unity_ColourButtonDesktopTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 20000;
constexpr unsigned kSaveWorkspaceTemplate = 299;
constexpr int kColourItem = 3201;
constexpr COLORREF kColour = RGB(10, 120, 200);

class Host : public CZR_Dialog {
public:
    bool OnCommand(int id, const DialogMessage&) override
    {
        commands += id == kColourItem;
        return true;
    }
    int commands = 0;
};

} // namespace

TEST(ColourButtonDesktop, TheFocusKeepsTheSwatchAndSpaceOpensTheChooser)
{
    NUBO_REQUIRE_DESKTOP();
    InstallWindowResourceProviders();
    Host host;
    ASSERT_TRUE(host.CreateModeless(kSaveWorkspaceTemplate, nullptr));
    CZR_ControlColorButton button;
    ASSERT_TRUE(button.Create(&host, kColourItem, CZR_Rect{10, 36, 60, 60}, u""));
    SetWindowLongPtrW(button.GetWindow(), GWL_STYLE, GetWindowLongPtrW(button.GetWindow(), GWL_STYLE) | WS_TABSTOP);
    button.SetColor(kColour, true);
    ShowWindow(host.GetWindow(), SW_SHOW);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Save Workspace$"}, kWaitMs, &id),
              0);
    id = id.substr(0, id.find('\n'));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    SetFocus(button.GetWindow());
    RECT r{};
    GetClientRect(button.GetWindow(), &r);
    EXPECT_TRUE(
        PumpUntil([&] { return ScreenPixelOf(button.GetWindow(), r.right / 2, r.bottom / 2) == kColour; }, kWaitMs))
        << "the focused button does not show its colour";
    ASSERT_EQ(GetFocus(), button.GetWindow());

    // Space: the chooser comes up (found on the screen by its title) and Escape cancels it, once
    // the chooser can take the focus. Only the press is sent to the chooser's window: it closes
    // on the press, and a release sent after it to a window gone fails.
    Child user;
    ASSERT_TRUE(StartChild({"xdotool", "key", "space", "search", "--sync", "--onlyvisible", "--name", "^Color$",
                            "sleep", "0.5", "windowfocus", "--sync", "keydown", "Escape"},
                           user));
    EXPECT_EQ(WaitChild(user, kWaitMs, true), 0) << "no colour chooser on the screen: " << user.output;
    EXPECT_TRUE(PumpUntil([&] { return host.commands == 1; }, kWaitMs)) << "one command for the press";
    EXPECT_EQ(button.GetColor(), kColour);
    EXPECT_TRUE(
        PumpUntil([&] { return ScreenPixelOf(button.GetWindow(), r.right / 2, r.bottom / 2) == kColour; }, kWaitMs));
    DestroyWindow(host.GetWindow());
    PumpFor(100);
}

} // namespace unity_ColourButtonDesktopTest
