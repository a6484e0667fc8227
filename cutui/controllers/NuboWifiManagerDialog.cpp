/*
 * Edits the local server's autostart and password preferences and starts or stops that server
 * through the host. The controls are filled once from the preferences; after that each change is
 * written straight back by ControlsToValues, so closing the dialog undoes nothing. A successful
 * start ends the dialog with 1, while a stop leaves it open.
 */
#include "cutui/controllers/NuboWifiManagerDialog.h"

#include "core/WideStringBuffer.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <vector>

namespace {

constexpr int kStartButton = 1798;
constexpr int kStopButton = 1797;
constexpr int kAutostartBox = 1789;
constexpr int kPasswordBox = 1169;
constexpr int kPasswordEdit = 1599;
constexpr int kPasswordLabel = 1600;

constexpr unsigned kRestartServerText = 605; // "Restart Server"
constexpr unsigned kStartServerText = 606; // "Start Server"
constexpr unsigned kPasswordNeededCaption = 66050; // "Tablet Server"
constexpr unsigned kPasswordNeededText = 66051; // a password is required but none is set

void SetCaption(HWND dialog, int id, unsigned stringId)
{
    WideStringBuffer text;
    // If the string cannot be loaded, the item keeps its present text.
    if (text.LoadResourceString(stringId))
        SetDlgItemTextW(dialog, id, reinterpret_cast<LPCWSTR>(text.GetText()));
}

} // namespace

bool CZR_NuboWifiManagerDialog::OnInitDialog()
{
    AttachControls();
    ValuesToControls();
    return true;
}

bool CZR_NuboWifiManagerDialog::AttachControls()
{
    // The password boxes are part of the dialog: a required password must be settable here.
    for (int id : {kPasswordBox, kPasswordEdit, kPasswordLabel})
        if (HWND item = GetDlgItem(GetWindow(), id))
            ShowWindow(item, SW_SHOW);
    return true;
}

void CZR_NuboWifiManagerDialog::ValuesToControls()
{
    HWND dialog = GetWindow();
    const CZR_NuboPreferences& preferences = GetNuboPreferences();
    // Both boxes are set before the password text, because setting an edit's text can raise
    // EN_CHANGE, whose handler copies the controls back into the preferences.
    CheckDlgButton(dialog, kAutostartBox, preferences.autostart_server ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kPasswordBox, preferences.server_pass ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextW(dialog, kPasswordEdit,
                    reinterpret_cast<LPCWSTR>(preferences.qq_npy.GetText() ? preferences.qq_npy.GetText() : u""));
    EnableWindow(GetDlgItem(dialog, kPasswordEdit), preferences.server_pass);
    SetCaption(dialog, kStartButton, m_host.IsLocalServerRunning() ? kRestartServerText : kStartServerText);
}

bool CZR_NuboWifiManagerDialog::ControlsToValues()
{
    HWND dialog = GetWindow();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.server_pass = IsDlgButtonChecked(dialog, kPasswordBox) == BST_CHECKED;
    // With the box cleared the stored password is not touched, so it survives the requirement
    // being turned off.
    if (preferences.server_pass) {
        // Room for 255 characters and the terminator; longer text is cut.
        std::vector<char16_t> text(256, u'\0');
        GetDlgItemTextW(dialog, kPasswordEdit, reinterpret_cast<LPWSTR>(text.data()), int(text.size()));
        preferences.qq_npy.Assign(text.data());
    }
    preferences.autostart_server = IsDlgButtonChecked(dialog, kAutostartBox) == BST_CHECKED;
    return true;
}

// The controls are read first, so the test below sees the password as typed. Start and Restart
// both come here, and if the host reports failure the dialog stays open.
void CZR_NuboWifiManagerDialog::StartServer()
{
    ControlsToValues();
    const CZR_NuboPreferences& preferences = GetNuboPreferences();
    // A required password that is empty would let no peer pair: the server is not started.
    if (preferences.server_pass && preferences.qq_npy.IsEmpty()) {
        MessageBoxError(GetWindow(), kPasswordNeededCaption, kPasswordNeededText);
        return;
    }
    if (m_host.StartLocalServer())
        End(1);
}

bool CZR_NuboWifiManagerDialog::OnCommand(int id, const DialogMessage& message)
{
    HWND dialog = GetWindow();
    switch (id) {
    case kPasswordBox:
        EnableWindow(GetDlgItem(dialog, kPasswordEdit), IsDlgButtonChecked(dialog, kPasswordBox) == BST_CHECKED);
        ControlsToValues();
        return true;
    case kAutostartBox:
        ControlsToValues();
        return true;
    case kPasswordEdit:
        // An edit also reports focus and scrolling through this id; only a change of text is
        // stored.
        if (HIWORD(message.wParam) == EN_CHANGE)
            ControlsToValues();
        return true;
    case kStartButton:
        StartServer();
        return true;
    case kStopButton:
        m_host.StopLocalServer();
        // A successful start closes the window, so a stop is the one action that has to change the
        // caption while it is open.
        SetCaption(dialog, kStartButton, kStartServerText);
        return true;
    case IDCANCEL: // the close box: the server stays as it is
        End(IDCANCEL);
        return true;
    default:
        return false;
    }
}
