// The "Tablet Server" dialog on the headless window system with a stand-in server: the start
// button's caption follows the server, a server that cannot start keeps the dialog open, a
// required empty password is refused before starting, and the boxes apply as they change.

#include "cutui/controllers/NuboWifiManagerDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "tests/ui/UiTestSupport.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unity_TabletServerDialogTest {

namespace {

class FakeServer : public CZR_NuboWifiManagerHost {
public:
    bool StartLocalServer() override
    {
        ++starts;
        running = canStart;
        return running;
    }
    void StopLocalServer() override
    {
        ++stops;
        running = false;
    }
    bool IsLocalServerRunning() override { return running; }

    bool running = false;
    bool canStart = true;
    int starts = 0;
    int stops = 0;
};

std::u16string ItemText(HWND dialog, int id)
{
    std::vector<char16_t> text(256, u'\0');
    GetDlgItemTextW(dialog, id, reinterpret_cast<LPWSTR>(text.data()), int(text.size()));
    return text.data();
}

void Press(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class TabletServerDialogTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        saved = GetNuboPreferences().server_pass;
        savedAutostart = GetNuboPreferences().autostart_server;
        savedPass.Assign(GetNuboPreferences().qq_npy.GetText() ? GetNuboPreferences().qq_npy.GetText() : u"");
        main = TopLevel(u"Main", 0, 0, 600, 500);
    }
    void TearDown() override
    {
        GetNuboPreferences().server_pass = saved;
        GetNuboPreferences().autostart_server = savedAutostart;
        GetNuboPreferences().qq_npy.Assign(savedPass.GetText() ? savedPass.GetText() : u"");
        uitest::UiTest::TearDown();
    }

    HWND main = nullptr;
    bool saved = false;
    bool savedAutostart = false;
    WideStringBuffer savedPass;
};

} // namespace

TEST_F(TabletServerDialogTest, StartCaptionFollowsTheServerAndStopKeepsTheDialogOpen)
{
    FakeServer server;
    server.running = true;
    CZR_NuboWifiManagerDialog dialog(server);
    headless->ScriptDialog(kWifiManagerDialogTemplate, [&](HWND window) {
        EXPECT_EQ(ItemText(window, 1798), u"Restart Server");
        // The password boxes are shown, not hidden as the layout once had them.
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, 1169)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, 1599)));
        // What the default, no password, lets in is said where the choice is made.
        EXPECT_NE(ItemText(window, 1602).find(u"Without a password every device on the network can send jobs"),
                  std::u16string::npos);
        Press(window, 1797);
        EXPECT_EQ(server.stops, 1);
        EXPECT_EQ(ItemText(window, 1798), u"Start Server");
        EXPECT_FALSE(dialog.HasEnded());
        // A server that cannot start leaves the dialog open; one that starts ends it with 1.
        server.canStart = false;
        Press(window, 1798);
        EXPECT_EQ(server.starts, 1);
        EXPECT_FALSE(dialog.HasEnded());
        server.canStart = true;
        Press(window, 1798);
    });
    EXPECT_EQ(dialog.RunModal(kWifiManagerDialogTemplate, main), 1);
    EXPECT_EQ(server.starts, 2);
    EXPECT_TRUE(server.running);
}

TEST_F(TabletServerDialogTest, BoxesApplyAsTheyChangeAndAnEmptyRequiredPasswordIsRefused)
{
    GetNuboPreferences().server_pass = false;
    GetNuboPreferences().autostart_server = false;
    GetNuboPreferences().qq_npy.Assign(u"kept");
    FakeServer server;
    CZR_NuboWifiManagerDialog dialog(server);
    headless->ScriptDialog(kWifiManagerDialogTemplate, [&](HWND window) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, 1599)));
        // Without "Require password" the stored password stays as it was.
        SetDlgItemTextW(window, 1599, reinterpret_cast<LPCWSTR>(u"typed"));
        CheckDlgButton(window, 1789, BST_CHECKED);
        Press(window, 1789);
        EXPECT_TRUE(GetNuboPreferences().autostart_server);
        EXPECT_EQ(GetNuboPreferences().qq_npy.ToWString(), u"kept");
        // Required and empty: refused with its message, nothing started, the dialog stays.
        CheckDlgButton(window, 1169, BST_CHECKED);
        Press(window, 1169);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, 1599)));
        SetDlgItemTextW(window, 1599, reinterpret_cast<LPCWSTR>(u""));
        headless->ScriptMessageBox(IDOK);
        Press(window, 1798);
        EXPECT_EQ(server.starts, 0);
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_TRUE(GetNuboPreferences().server_pass);
        // A typed password is taken and the server starts.
        SetDlgItemTextW(window, 1599, reinterpret_cast<LPCWSTR>(u"s3cret"));
        Press(window, 1798);
    });
    EXPECT_EQ(dialog.RunModal(kWifiManagerDialogTemplate, main), 1);
    EXPECT_EQ(server.starts, 1);
    EXPECT_EQ(GetNuboPreferences().qq_npy.ToWString(), u"s3cret");
    EXPECT_FALSE(headless->MessageBoxTexts().empty());

    // The close box leaves the server as it is.
    CZR_NuboWifiManagerDialog closed(server);
    headless->ScriptDialog(kWifiManagerDialogTemplate, [](HWND window) { SendMessageW(window, WM_CLOSE, 0, 0); });
    EXPECT_EQ(closed.RunModal(kWifiManagerDialogTemplate, main), IDCANCEL);
    EXPECT_TRUE(server.running);
    EXPECT_EQ(server.stops, 0);
}

} // namespace unity_TabletServerDialogTest
