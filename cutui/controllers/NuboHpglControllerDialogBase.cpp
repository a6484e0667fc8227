#include "cutui/controllers/NuboHpglControllerDialogBase.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboDevice.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlBladeMover.h"
#include "workspace/NuboWorkspaceUI.h"

namespace {

// The keyboard belongs to one controller dialog at a time (they are modal).
CZR_NuboHpglControllerDialogBase* g_activeController = nullptr;
HHOOK g_keyboardHook = nullptr;
bool g_jogKeyHeld = false;

bool IsArrowKey(WPARAM key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

bool BelongsToDialog(HWND dialog, HWND window)
{
    return dialog && window && (window == dialog || IsChild(dialog, window));
}

LRESULT HpglKeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && lParam && CZR_NuboHpglControllerDialogBase::FilterKeyMessage(reinterpret_cast<MSG*>(lParam)))
        return 0;
    return CallNextHookEx(g_keyboardHook, code, wParam, lParam);
}

void HpglPollTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    if (auto* dialog = dynamic_cast<CZR_NuboHpglControllerDialogBase*>(CZR_Dialog::FromWindow(window)))
        dialog->OnPollTimer();
}

void ForwardJogPadPosition(int* x, int* y, void* user)
{
    if (auto* dialog = static_cast<CZR_NuboHpglControllerDialogBase*>(user))
        dialog->OnPositionConfirmed(x ? *x : 0, y ? *y : 0);
}

} // namespace

CZR_NuboHpglControllerDialogBase::CZR_NuboHpglControllerDialogBase(CZR_NuboWorkspaceUI* workspaceUI,
                                                                   CZR_NuboDevice* deviceUsed)
    : workspace(workspaceUI), device(deviceUsed)
{
    jogPad = CZR_NuboHpglControllerDialogBase::CreateJogPad();
}

CZR_NuboHpglControllerDialogBase::~CZR_NuboHpglControllerDialogBase()
{
    StopPollTimer();
    ReleaseKeyboard();
    jogPad.reset();
}

CZR_NuboHpglControllerDialogBase* CZR_NuboHpglControllerDialogBase::GetActiveController()
{
    return g_activeController;
}

bool CZR_NuboHpglControllerDialogBase::IsJogKeyHeld()
{
    return g_jogKeyHeld;
}

void CZR_NuboHpglControllerDialogBase::ReleaseKeyboard()
{
    if (g_activeController != this)
        return;
    if (g_keyboardHook) {
        UnhookWindowsHookEx(g_keyboardHook);
        g_keyboardHook = nullptr;
    }
    g_activeController = nullptr;
    g_jogKeyHeld = false;
}

// Arrow presses jog, their releases end the pressed look; Return and Escape stand for the default
// command and Cancel. What is taken here is turned into a null message so no control acts on it
// again; keys for other windows (a message box over the dialog) pass untouched.
bool CZR_NuboHpglControllerDialogBase::FilterKeyMessage(MSG* message)
{
    CZR_NuboHpglControllerDialogBase* dialog = g_activeController;
    if (!message || !dialog || !BelongsToDialog(dialog->GetWindow(), message->hwnd))
        return false;
    const WPARAM key = message->wParam;
    if (message->message == WM_KEYUP && IsArrowKey(key)) {
        g_jogKeyHeld = false;
        dialog->OnArrowKeyUp();
        *message = MSG{};
        return true;
    }
    if (message->message != WM_KEYDOWN)
        return false;
    if (IsArrowKey(key)) {
        int mask = 0;
        if (GetKeyState(VK_SHIFT) < 0)
            mask |= kShiftMask;
        if (GetKeyState(VK_CONTROL) < 0)
            mask |= kCtrlMask;
        const bool repeat = (message->lParam & (LPARAM(1) << 30)) != 0;
        *message = MSG{};
        dialog->OnJogKey(static_cast<int>(key), mask, repeat);
        return true;
    }
    if (key == VK_RETURN || key == kExecuteKey || key == VK_ESCAPE) {
        const DialogMessage keyMessage{message->hwnd, WM_KEYDOWN, key, message->lParam};
        *message = MSG{};
        dialog->OnKeyDown(keyMessage);
        return true;
    }
    return false;
}

bool CZR_NuboHpglControllerDialogBase::OnJogKey(int key, int mask, bool repeat)
{
    // A held key (the keyboard's repeats) keeps moving only for plain and Shift steps, and only
    // while repeats are allowed; a Ctrl step needs a new press.
    if (repeat && ((mask & kCtrlMask) || !allowRepeat))
        return true;
    if (jogPad)
        jogPad->OnKeyDown(key, mask);
    g_jogKeyHeld = true;
    return true;
}

void CZR_NuboHpglControllerDialogBase::OnArrowKeyUp()
{
    if (jogPad)
        jogPad->OnKeyUp(0, 0);
}

bool CZR_NuboHpglControllerDialogBase::OnKeyDown(const DialogMessage& message)
{
    if (message.wParam == VK_RETURN || message.wParam == WPARAM(kExecuteKey))
        return OnCommand(DefaultCommand(), DialogMessage{GetWindow(), WM_COMMAND, WPARAM(DefaultCommand()), 0});
    if (message.wParam == VK_ESCAPE)
        return OnCommand(2, DialogMessage{GetWindow(), WM_COMMAND, 2, 0});
    return false;
}

bool CZR_NuboHpglControllerDialogBase::OnInitDialog()
{
    // A dialog left over from an earlier run gives the keyboard up first.
    if (g_activeController && g_activeController != this)
        g_activeController->ReleaseKeyboard();
    g_activeController = this;
    g_jogKeyHeld = false;
    if (!g_keyboardHook)
        g_keyboardHook = SetWindowsHookExW(WH_GETMESSAGE, HpglKeyboardHookProc, nullptr, GetCurrentThreadId());
    HWND window = GetWindow();
    if (jogPad) {
        jogPad->AttachToDialogItem(kJogPadItem, &window, 0);
        jogPad->SetPositionCallback(ForwardJogPadPosition, this);
    }
    positionText.AttachToDialogItem(kPositionItem, &window, 0);
    positionText.SetTextId(kTextNotAvailable);
    if (!SetupControls()) {
        // Nothing to jog: the keyboard starts on Cancel, never on the pad.
        if (HWND cancel = GetDlgItem(window, 2))
            SetFocus(cancel);
        return false;
    }
    if (jogPad && jogPad->GetWindow())
        SetFocus(jogPad->GetWindow());
    return false;
}

bool CZR_NuboHpglControllerDialogBase::OnDestroy()
{
    StopPollTimer();
    ReleaseKeyboard();
    return CZR_Dialog::OnDestroy();
}

bool CZR_NuboHpglControllerDialogBase::OnCommand(int id, const DialogMessage&)
{
    if (id == 1) {
        RequestOk();
        return true;
    }
    if (id == 2) {
        RequestCancel();
        return true;
    }
    return false;
}

void CZR_NuboHpglControllerDialogBase::OnPositionConfirmed(int32_t x, int32_t y)
{
    ShowHeadPosition(x, y);
}

void CZR_NuboHpglControllerDialogBase::ShowHeadPosition(int32_t x, int32_t y)
{
    const double units = UnitsPerInch();
    positionText.SetTextFormat(true, u"(%.2f, %.2f)", x / units, y / units);
}

void CZR_NuboHpglControllerDialogBase::RequestCancel()
{
    Cancel();
}

void CZR_NuboHpglControllerDialogBase::RequestOk()
{
    Ok();
}

void CZR_NuboHpglControllerDialogBase::OnPollTimer() {}

void CZR_NuboHpglControllerDialogBase::StartPollTimer()
{
    if (timerStarted || !GetWindow())
        return;
    if (SetTimer(GetWindow(), kPollTimerId, kPollPeriodMs, HpglPollTimerProc))
        timerStarted = true;
}

void CZR_NuboHpglControllerDialogBase::StopPollTimer()
{
    if (!timerStarted)
        return;
    if (GetWindow())
        KillTimer(GetWindow(), kPollTimerId);
    timerStarted = false;
}

std::unique_ptr<CZR_NuboControlBladeMoverHpgl> CZR_NuboHpglControllerDialogBase::CreateJogPad()
{
    return std::make_unique<CZR_NuboControlBladeMoverHpgl>(this, dynamic_cast<CZR_NuboDeviceHpgl*>(device));
}

bool CZR_NuboHpglControllerDialogBase::SetupControls()
{
    return true;
}

void CZR_NuboHpglControllerDialogBase::Ok()
{
    Finish(1);
}

void CZR_NuboHpglControllerDialogBase::Cancel()
{
    Finish(2);
}

void CZR_NuboHpglControllerDialogBase::Finish(int result)
{
    StopPollTimer();
    ReleaseKeyboard();
    End(result);
}

bool CZR_NuboHpglControllerDialogBase::OnClose()
{
    RequestCancel();
    return true;
}

static_assert(CZR_NuboHpglControllerDialogBase::kModelKeepAlive == CZR_NuboCutterSettings::kFeatureKeepAlive);
static_assert(CZR_NuboHpglControllerDialogBase::kModelBladeToPointer == CZR_NuboCutterSettings::kFeatureBladeToPointer);
static_assert(CZR_NuboHpglControllerDialogBase::kModelToolOnRight == CZR_NuboCutterSettings::kFeatureToolOnRight);

bool CZR_NuboHpglControllerDialogBase::ModelHas(uint32_t bit) const
{
    CZR_NuboCutterSettings* model = GetModelSettings();
    return model && (model->feature_flags & bit) != 0;
}

void CZR_NuboHpglControllerDialogBase::SetHintFolderPath(std::initializer_list<const char16_t*> parts)
{
    FilePath folder;
    folder.SetInModuleFolder(u"Hints");
    for (const char16_t* part : parts) {
        FilePath next;
        next.JoinFolder(part, folder);
        folder = next;
    }
    hintFolder = folder;
}

void CZR_NuboHpglControllerDialogBase::ShowHintPage(const char16_t* name)
{
    hintPage = name ? name : u"";
    FilePath page;
    GetLocalizedHintPagePath(name, hintFolder, page);
    if (hintPane.GetWindow())
        hintPane.NavigateToFile(page);
}

double CZR_NuboHpglControllerDialogBase::UnitsPerInch() const
{
    if (auto* hpgl = dynamic_cast<CZR_NuboDeviceHpgl*>(device)) {
        const double units = hpgl->GetUnitsPerInch();
        if (units > 0.0)
            return units;
    }
    return 1016.0;
}

CZR_NuboCutter* CZR_NuboHpglControllerDialogBase::GetCutter() const
{
    return device ? device->cutter : nullptr;
}

CZR_NuboCutterSettings* CZR_NuboHpglControllerDialogBase::GetModelSettings() const
{
    CZR_NuboCutter* cutter = GetCutter();
    return cutter ? cutter->GetCurrentSettings() : nullptr;
}

int CZR_NuboHpglControllerDialogBase::BrandNumber() const
{
    CZR_NuboCutter* cutter = GetCutter();
    return cutter ? cutter->kind : 0;
}

void CZR_NuboHpglControllerDialogBase::ReportDeviceError()
{
    if (workspace)
        workspace->ReportCutResult(BrandNumber(), device ? device->status : CZR_NuboDevice::kStatusNotFound,
                                   GetWindow());
}

bool CZR_NuboHpglControllerDialogBase::OpenDevice()
{
    if (!device)
        return false;
    CZR_NuboDocument* document = workspace ? workspace->GetDocument() : nullptr;
    if (device->Connect(document, nullptr))
        return true;
    if (device->status == CZR_NuboDevice::kStatusOk)
        device->status = CZR_NuboDevice::kStatusNotFound;
    return false;
}

void CZR_NuboHpglControllerDialogBase::EndSessionAndClose(int32_t flags)
{
    if (device) {
        if (SessionBegun)
            device->EndCommands(flags);
        device->Close();
    }
    SessionBegun = false;
}

void CZR_NuboHpglControllerDialogBase::MoveDeviceTo(int32_t x, int32_t y)
{
    if (auto* hpgl = dynamic_cast<CZR_NuboDeviceHpgl*>(device))
        hpgl->MoveHeadFromOrigin(x, y);
}

void CZR_NuboHpglControllerDialogBase::MoveDeviceRaw(int32_t x, int32_t y)
{
    if (auto* hpgl = dynamic_cast<CZR_NuboDeviceHpgl*>(device))
        hpgl->MoveHead(x, y);
}
