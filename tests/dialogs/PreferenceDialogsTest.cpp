// The preference dialogs, driven headless: the Options dialog in a millimetre document, Restore
// Defaults, the workspace layout dialogs, the preview options window and the name entry dialog.

#include "PreferencesTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include "dialogs/preferences/NuboOptionsDialog.h"
#include "dialogs/preferences/NuboPreferencesHost.h"
#include "dialogs/preferences/NuboPreviewOptionsDialog4.h"
#include "dialogs/preferences/NuboRenameDialog.h"
#include "dialogs/preferences/NuboWorkspaceDialogs.h"
#include "platform/window/CommonControls.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowHelpers.h"

namespace unity_PreferenceDialogsTest {

using namespace preftest;

namespace {

class StandInHost : public CZR_NuboPreferencesHost {
public:
    HWND GetWindow() override { return window; }
    void ApplyPreferences() override { ++applied; }
    void RedrawCanvas(int) override { ++redraws; }
    int GetDocumentUnit() override { return unit; }
    uint32_t GetMatPreviewFlags() override { return GetNuboPreferences().show_preview_cut ? 1u : 0u; }
    void SetCanvasPreviewFlags(uint32_t flags) override { canvasFlags = flags, ++flagChanges; }
    void EndPreviewMode(bool) override { ++previewEnded; }
    void RebuildWorkspaceMenu() override { ++menus; }

    HWND window = nullptr;
    int unit = 0;
    int applied = 0;
    int redraws = 0;
    uint32_t canvasFlags = 0xFFFF;
    int flagChanges = 0;
    int previewEnded = 0;
    int menus = 0;
};

class PreferenceDialogsTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        m_folder = TestFolder();
        m_config = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (m_folder / "config").c_str());
        nubo::reg::Store::ResetDefault();
        host.window = TopLevel(u"Main", 0, 0, 900, 700);
    }
    void TearDown() override
    {
        nubo::reg::Store::ResetDefault();
        m_config.reset();
        uitest::UiTest::TearDown();
    }

    static void Command(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, id, 0); }
    static std::u16string ItemText(HWND dialog, int id)
    {
        char16_t text[256] = {};
        GetWindowTextW(GetDlgItem(dialog, id), text, 256);
        return text;
    }
    static void SetItemText(HWND dialog, int id, const char16_t* text) { SetWindowTextW(GetDlgItem(dialog, id), text); }
    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

    StandInHost host;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<ScopedEnvironment> m_config;
};

} // namespace

TEST_F(PreferenceDialogsTest, OptionsShowAndTakeLengthsInTheDocumentsUnit)
{
    host.unit = 1; // millimetres
    CZR_NuboPreferences prefs;
    prefs.svg_dpi = 2;
    prefs.remember_last_mat_size = true;
    prefs.keep_proportions_free_transform = true;
    CZR_NuboOptionsDialog dialog(&host, prefs, 1);
    std::u16string nudgeShown;
    bool editPaneShown = false;
    bool generalPaneHidden = false;
    headless->ScriptDialog(kOptionsDialogTemplate, [&](HWND window) {
        HWND general = dialog.GetGeneralPane().GetWindow();
        HWND edit = dialog.GetEditPane().GetWindow();
        editPaneShown = IsWindowVisible(edit);
        generalPaneHidden = !IsWindowVisible(general);
        nudgeShown = ItemText(edit, 1216);
        EXPECT_EQ(ItemText(edit, 1215).substr(0, 6), u"15.000");
        EXPECT_FALSE(Checked(edit, 1047)) << "keeping proportions: \"Do not keep\" is not checked";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(edit, 1045))) << "Default Shadowing is hidden";
        EXPECT_EQ(SendMessageW(GetDlgItem(general, 1186), CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(SendMessageW(GetDlgItem(general, 1186), CB_GETCOUNT, 0, 0), 5);
        SetItemText(edit, 1216, u"1");
        SetItemText(edit, 1217, u"not a number");
        SetItemText(edit, 1188, u"");
        SetItemText(edit, 1215, u"22.5");
        SetItemText(edit, 1189, u"33");
        CheckDlgButton(edit, 1047, BST_CHECKED);
        CheckDlgButton(general, 1055, BST_UNCHECKED);
        SendMessageW(GetDlgItem(general, 1186), CB_SETCURSEL, 4, 0);
        // What cannot be read is refused with a word, box by box, and the dialog stays; a comma
        // is a decimal mark as good as the point.
        headless->ScriptMessageBox(IDOK, u"A value is missing.");
        Command(window, IDOK);
        ASSERT_TRUE(IsWindow(window)) << "an empty box is refused";
        SetItemText(edit, 1188, u"1,27");
        headless->ScriptMessageBox(IDOK, u"\"not a number\" is not a number.");
        Command(window, IDOK);
        ASSERT_TRUE(IsWindow(window)) << "a word is refused";
        EXPECT_EQ(headless->PendingScripts(), 0u);
        SetItemText(edit, 1217, u"2,54");
        Command(window, IDOK);
    });
    EXPECT_EQ(dialog.RunModal(kOptionsDialogTemplate, host.window), IDOK);
    EXPECT_TRUE(editPaneShown);
    EXPECT_TRUE(generalPaneHidden);
    EXPECT_EQ(nudgeShown.substr(0, 5), u"0.254");
    EXPECT_NE(nudgeShown.find(u"mm"), std::u16string::npos);
    EXPECT_DOUBLE_EQ(prefs.nudge_increment, 1 / 25.4);
    EXPECT_DOUBLE_EQ(prefs.arrow_key_increment, 2.54 / 25.4) << "typed with a comma";
    EXPECT_DOUBLE_EQ(prefs.default_shadow_size, 1.27 / 25.4);
    EXPECT_EQ(prefs.angle_constrain, 22.5) << "angles are never scaled";
    EXPECT_EQ(prefs.auto_simplify_thresh, 33);
    EXPECT_FALSE(prefs.keep_proportions_free_transform) << "box 1047 checked means false";
    EXPECT_FALSE(prefs.remember_last_mat_size);
    EXPECT_EQ(prefs.svg_dpi, 4);
    EXPECT_FALSE(prefs.defaultShadowing);
    EXPECT_EQ(host.applied, 1);
}

TEST_F(PreferenceDialogsTest, ATypedDistanceIsShownAgainWithThreeDecimalsAndTheTabsSwitchPanes)
{
    CZR_NuboPreferences prefs;
    CZR_NuboOptionsDialog dialog(&host, prefs, 0);
    headless->ScriptDialog(kOptionsDialogTemplate, [&](HWND window) {
        HWND edit = dialog.GetEditPane().GetWindow();
        EXPECT_FALSE(IsWindowVisible(edit));
        SetItemText(edit, 1217, u"0.5");
        dialog.GetEditPane().OnControlNotify(0, GetDlgItem(edit, 1217));
        EXPECT_EQ(ItemText(edit, 1217), u"0.500 in");
        // Unchecking the free-transform box stores true.
        CheckDlgButton(edit, 1047, BST_UNCHECKED);
        HWND tab = GetDlgItem(window, 1043);
        SendMessageW(tab, TCM_SETCURSEL, 1, 0);
        NMHDR header{tab, 1043, TCN_SELCHANGE};
        SendMessageW(window, WM_NOTIFY, 1043, reinterpret_cast<LPARAM>(&header));
        EXPECT_TRUE(IsWindowVisible(edit));
        EXPECT_FALSE(IsWindowVisible(dialog.GetGeneralPane().GetWindow()));
        SendMessageW(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(dialog.RunModal(kOptionsDialogTemplate, host.window), IDCANCEL);
    EXPECT_EQ(prefs.arrow_key_increment, 0.1) << "the close box applies nothing";
    EXPECT_EQ(host.applied, 0);

    CZR_NuboOptionsDialog again(&host, prefs, 0);
    headless->ScriptDialog(kOptionsDialogTemplate, [&](HWND window) {
        CheckDlgButton(again.GetEditPane().GetWindow(), 1047, BST_UNCHECKED);
        Command(window, IDOK);
    });
    EXPECT_EQ(again.RunModal(kOptionsDialogTemplate, host.window), IDOK);
    EXPECT_TRUE(prefs.keep_proportions_free_transform);
}

TEST_F(PreferenceDialogsTest, RestoreDefaultsAppliesNothingUntilOk)
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.svg_dpi = 3;
    prefs.angle_constrain = 45.0;
    prefs.warn_too_many_fonts = false;
    ASSERT_TRUE(prefs.SaveToRegistry());
    const auto before = DumpStore();

    for (int answer : {IDNO, IDYES}) {
        CZR_NuboOptionsDialog dialog(&host, prefs, 0);
        headless->ScriptMessageBoxForString(219, answer);
        headless->ScriptDialog(kOptionsDialogTemplate, [&](HWND window) {
            Command(window, 1051);
            const bool restored = answer == IDYES;
            EXPECT_EQ(SendMessageW(GetDlgItem(dialog.GetGeneralPane().GetWindow(), 1186), CB_GETCURSEL, 0, 0),
                      restored ? 2 : 3);
            Command(window, IDCANCEL);
        });
        EXPECT_EQ(dialog.RunModal(kOptionsDialogTemplate, host.window), IDCANCEL);
    }
    ASSERT_TRUE(prefs.SaveToRegistry());
    EXPECT_TRUE(DumpStore() == before) << "Cancel leaves the store as it was";

    CZR_NuboOptionsDialog dialog(&host, prefs, 0);
    headless->ScriptMessageBoxForString(219, IDYES);
    headless->ScriptDialog(kOptionsDialogTemplate, [&](HWND window) {
        Command(window, 1051);
        Command(window, IDOK);
    });
    EXPECT_EQ(dialog.RunModal(kOptionsDialogTemplate, host.window), IDOK);
    ASSERT_TRUE(prefs.SaveToRegistry());
    EXPECT_EQ(Get(u"svg_dpi").data, (std::vector<uint8_t>{2, 0, 0, 0}));
    // Saved by this version: a 72 chosen later is read back as a choice.
    EXPECT_EQ(Get(u"svg_dpi_css").data, (std::vector<uint8_t>{1, 0, 0, 0}));
    double angle = 0;
    ASSERT_EQ(Get(u"angle_constrain").data.size(), 8u);
    std::memcpy(&angle, Get(u"angle_constrain").data.data(), 8);
    EXPECT_EQ(angle, 15.0);
    EXPECT_TRUE(prefs.warn_too_many_fonts);
}

TEST_F(PreferenceDialogsTest, SavingAWorkspaceNeedsANameAndAsksBeforeReplacing)
{
    CZR_NuboPreferences prefs;
    auto existing = std::make_unique<CZR_NuboWorkspaceLayout>();
    ASSERT_EQ(Text(existing->name), u"My Workspace");
    ASSERT_TRUE(prefs.AddOrReplaceWorkspace(existing));

    auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
    CZR_NuboSaveWorkspaceDialog dialog(prefs, layout.get());
    headless->ScriptMessageBoxForString(295, IDOK);
    headless->ScriptMessageBoxForString(296, IDNO);
    headless->ScriptMessageBoxForString(296, IDYES);
    headless->ScriptDialog(kSaveWorkspaceTemplate, [&](HWND window) {
        EXPECT_EQ(ItemText(window, 1158), u"My Workspace");
        SetItemText(window, 1158, u"");
        Command(window, IDOK);
        EXPECT_FALSE(dialog.HasEnded()) << "an empty name is refused";
        SetItemText(window, 1158, u"my workspace");
        Command(window, IDOK);
        EXPECT_FALSE(dialog.HasEnded()) << "No keeps the dialog open";
        Command(window, IDOK);
    });
    EXPECT_EQ(dialog.RunModal(kSaveWorkspaceTemplate, host.window), IDOK);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_TRUE(layout->modified);
    EXPECT_EQ(Text(layout->name), u"my workspace");
    layout->mainw = 777;
    ASSERT_TRUE(prefs.AddOrReplaceWorkspace(layout));
    ASSERT_EQ(prefs.workspaces.size(), 1u) << "replaced, not added";
    EXPECT_EQ(prefs.workspaces[0]->mainw, 777);
}

TEST_F(PreferenceDialogsTest, ManagingWorkspacesRenamesAndDeletesTheSelectedRow)
{
    CZR_NuboPreferences prefs;
    for (const char16_t* name : {u"One", u"Two", u"Three"}) {
        auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
        layout->name.Assign(name);
        ASSERT_TRUE(prefs.AddOrReplaceWorkspace(layout));
    }
    auto select = [](HWND window, int row) {
        LVITEMW state;
        state.stateMask = LVIS_SELECTED;
        state.state = LVIS_SELECTED;
        SendMessageW(GetDlgItem(window, 1161), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
        Command(window, 1161);
    };
    headless->ScriptDialog(kManageWorkspacesTemplate, [&](HWND window) {
        EXPECT_EQ(SendMessageW(GetDlgItem(window, 1161), LVM_GETITEMCOUNT, 0, 0), 3);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, 1163)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, 1160)));
        Command(window, 1163); // nothing selected: nothing happens
        select(window, 1);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, 1163)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, 1160)));
        Command(window, 1163);
        EXPECT_EQ(Text(prefs.workspaces[1]->name), u"Deux");
        Command(window, 1160);
        EXPECT_EQ(prefs.workspaces.size(), 2u);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, 1160)));
        EXPECT_EQ(SendMessageW(GetDlgItem(window, 1161), LVM_GETITEMCOUNT, 0, 0), 2);
        Command(window, IDOK);
    });
    // The rename: its own name and another's are refused, then a new one is taken.
    headless->ScriptMessageBoxForString(296, IDOK);
    headless->ScriptMessageBoxForString(296, IDOK);
    headless->ScriptDialog(kRenameWorkspaceTemplate, [&](HWND window) {
        EXPECT_EQ(ItemText(window, 1164), u"Two");
        Command(window, IDOK);
        SetItemText(window, 1164, u"one");
        Command(window, IDOK);
        SetItemText(window, 1164, u"Deux");
        Command(window, IDOK);
    });
    headless->ScriptMessageBox(IDYES, u"\"Deux\"");
    EXPECT_EQ(RunManageWorkspaces(&host, prefs), IDOK);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_EQ(host.menus, 1);
    ASSERT_EQ(prefs.workspaces.size(), 2u);
    EXPECT_EQ(Text(prefs.workspaces[0]->name), u"One");
    EXPECT_EQ(Text(prefs.workspaces[1]->name), u"Three");
    EXPECT_TRUE(prefs.workspaces[1]->modified) << "moved down a place";
}

TEST_F(PreferenceDialogsTest, PreviewOptionsApplyAtOnceAndRememberTheirPlace)
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    RECT area{};
    ASSERT_TRUE(GetMonitorWorkArea(area, nullptr));
    struct Placement {
        int storedX;
        int storedY;
        bool moved;
        int x;
        int y;
    };
    const Placement placements[] = {
        {-1, 200, false, 0, 0},
        {area.right - area.left + 50, 30, true, 0, 30},
        {-20, 40, true, 0, 40},
        {60, 70, true, 60, 70},
    };
    for (const Placement& p : placements) {
        prefs.preview_window_x = p.storedX;
        prefs.preview_window_y = p.storedY;
        CZR_NuboPreviewOptionsDialog4 dialog(&host, prefs);
        ASSERT_TRUE(dialog.CreateModeless(kPreviewOptionsTemplate, host.window));
        RECT before{};
        GetWindowRect(dialog.GetWindow(), &before);
        dialog.PlaceAtStoredPosition();
        RECT after{};
        GetWindowRect(dialog.GetWindow(), &after);
        if (p.moved) {
            EXPECT_EQ(after.left, p.x) << p.storedX;
            EXPECT_EQ(after.top, p.y) << p.storedX;
        } else {
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.top, before.top);
        }
        EXPECT_EQ(after.right - after.left, before.right - before.left) << "the size stays";
    }

    prefs.preview_window_x = 60;
    prefs.preview_window_y = 70;
    prefs.show_preview_score = false;
    auto dialog = std::make_unique<CZR_NuboPreviewOptionsDialog4>(&host, prefs);
    ASSERT_TRUE(dialog->Create());
    HWND window = dialog->GetWindow();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, 2022)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, 1080)));
    EXPECT_TRUE(Checked(window, 2020));
    EXPECT_FALSE(Checked(window, 1506));

    headless->Click(GetDlgItem(window, 2020), POINT{4, 4});
    Pump();
    EXPECT_FALSE(prefs.show_preview_cut) << "applied at once";
    EXPECT_EQ(host.canvasFlags, 0u);
    EXPECT_EQ(host.redraws, 1);
    CheckDlgButton(window, 1506, BST_CHECKED);
    Command(window, 1506);
    EXPECT_TRUE(prefs.show_preview_nodes);
    EXPECT_FALSE(prefs.show_preview_score) << "the score switch is neither shown nor changed";

    SetWindowPos(window, nullptr, 111, 122, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Command(window, IDOK);
    EXPECT_EQ(prefs.preview_window_x, 111);
    EXPECT_EQ(prefs.preview_window_y, 122);
    EXPECT_EQ(dialog->GetEndResult(), IDOK);
    EXPECT_EQ(host.previewEnded, 1);
    EXPECT_FALSE(IsWindow(window));
    dialog.reset();
}

TEST_F(PreferenceDialogsTest, TheNameEntryDialogLeavesRefusingToItsCallback)
{
    struct Case {
        const char* what;
        CZR_NuboRenameDialogParams::CheckCallback callback;
        const char16_t* typed;
        int button;
        int result;
        std::u16string name;
    };
    static int calls = 0;
    auto refuseEmpty = [](const char16_t* name, uint8_t flag, HWND dialog, void* owner) {
        ++calls;
        EXPECT_EQ(flag, 1);
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(owner, &calls);
        return name[0] != 0;
    };
    const Case cases[] = {
        {"no callback takes an empty name", nullptr, u"", IDOK, IDOK, u""},
        {"a taken name", refuseEmpty, u"Sunset", IDOK, IDOK, u"Sunset"},
        {"cancel keeps the name", nullptr, u"Other", IDCANCEL, IDCANCEL, u"Start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZR_NuboRenameDialogParams params;
        params.callback = c.callback;
        params.owner = &calls;
        params.flag = 1;
        params.captionId = 722;
        params.labelId = 659;
        params.name.Assign(u"Start");
        CZR_NuboRenameDialog dialog(&params);
        headless->ScriptDialog(kRenameDialogTemplate, [&](HWND window) {
            char16_t caption[64] = {};
            GetWindowTextW(window, caption, 64);
            EXPECT_EQ(std::u16string(caption), u"My Workspace");
            EXPECT_EQ(ItemText(window, 1429), u"Name");
            EXPECT_EQ(ItemText(window, 1428), u"Start");
            SetItemText(window, 1428, c.typed);
            Command(window, c.button);
        });
        EXPECT_EQ(dialog.RunModal(kRenameDialogTemplate, host.window), c.result);
        EXPECT_EQ(Text(params.name), c.name);
    }

    // A refusal keeps the dialog open and the name as it was.
    calls = 0;
    CZR_NuboRenameDialogParams params;
    params.callback = refuseEmpty;
    params.owner = &calls;
    params.flag = 1;
    params.name.Assign(u"Start");
    CZR_NuboRenameDialog dialog(&params);
    headless->ScriptDialog(kRenameDialogTemplate, [&](HWND window) {
        SetItemText(window, 1428, u"");
        Command(window, IDOK);
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_EQ(Text(params.name), u"Start");
        Command(window, IDCANCEL);
    });
    EXPECT_EQ(dialog.RunModal(kRenameDialogTemplate, host.window), IDCANCEL);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Text(params.name), u"Start");
}

} // namespace unity_PreferenceDialogsTest
