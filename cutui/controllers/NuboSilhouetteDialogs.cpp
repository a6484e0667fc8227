/*
 * Runs the dialogs that jog a cutter by hand, search for printed marks, cut a test shape and edit
 * the mark sensor's offset. A message hook takes keys for the one active controller dialog: arrows
 * drive the jog pad, Return and Escape become commands 1 and 2. The pad reports back to
 * OnPositionConfirmed, where print-and-cut first searches for marks and later ends with 1, while
 * the test dialog cuts. The active dialog, the hook and the held-key flag are shared by all
 * instances, so taking the keyboard must be matched by releasing it.
 */
#include "cutui/controllers/NuboSilhouetteDialogs.h"

#include "cutjob/NuboCutJob.h"
#include "cutters/CutMaterialPresetManager.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "cutui/controllers/ControllerStrings.h"
#include "devices/base/NuboDevice.h"
#include "devices/drivers/NuboDeviceGraphtec.h"
#include "document/NuboDocument.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlBladeMover.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

namespace {

// The keyboard belongs to one Silhouette controller dialog at a time (they are modal).
CZR_NuboSilhouetteControllerDialogBase* g_activeController = nullptr;
HHOOK g_keyboardHook = nullptr;
bool g_jogKeyHeld = false;

bool IsArrowKey(WPARAM key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// IsChild also accepts deeper descendants, so keys typed into the edit inside a combo box count as
// the dialog's.
bool BelongsToDialog(HWND dialog, HWND window)
{
    return dialog && window && (window == dialog || IsChild(dialog, window));
}

LRESULT SilhouetteKeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // A negative code has to go straight to the next hook. A taken message is already blanked in
    // place, so returning 0 here just keeps it from the other hooks in the chain.
    if (code >= 0 && lParam &&
        CZR_NuboSilhouetteControllerDialogBase::FilterKeyMessage(reinterpret_cast<MSG*>(lParam)))
        return 0;
    return CallNextHookEx(g_keyboardHook, code, wParam, lParam);
}

// The user pointer is the base-class pointer given in OnInitDialog. It must be cast back to that
// same type, since a dialog with a second base class has parts at different addresses. The virtual
// call then reaches the subclass.
void ForwardJogPadPosition(int* x, int* y, void* user)
{
    if (auto* dialog = static_cast<CZR_NuboSilhouetteControllerDialogBase*>(user))
        dialog->OnPositionConfirmed(x ? *x : 0, y ? *y : 0);
}

} // namespace

// ---- Base ---------------------------------------------------------------------------------------

CZR_NuboSilhouetteControllerDialogBase::CZR_NuboSilhouetteControllerDialogBase(CZR_NuboWorkspaceUI* workspaceUI,
                                                                               CZR_NuboDevice* deviceUsed)
    : workspace(workspaceUI), device(deviceUsed)
{
    // Virtual dispatch does not reach a subclass during construction, so an override of
    // CreateJogPad takes no part here.
    jogPad = CZR_NuboSilhouetteControllerDialogBase::CreateJogPad();
}

CZR_NuboSilhouetteControllerDialogBase::~CZR_NuboSilhouetteControllerDialogBase()
{
    // The keyboard is given back first, so no key can be routed to a dialog whose pad is already
    // gone.
    ReleaseKeyboard();
    jogPad.reset();
}

CZR_NuboSilhouetteControllerDialogBase* CZR_NuboSilhouetteControllerDialogBase::GetActiveController()
{
    return g_activeController;
}

bool CZR_NuboSilhouetteControllerDialogBase::IsJogKeyHeld()
{
    return g_jogKeyHeld;
}

std::unique_ptr<CZR_NuboControlBladeMoverSilhouette> CZR_NuboSilhouetteControllerDialogBase::CreateJogPad()
{
    return std::make_unique<CZR_NuboControlBladeMoverSilhouette>(this, device);
}

// Finish, OnDestroy and the destructor all come here, so repeated calls must do no harm: after the
// first, g_activeController is no longer this dialog and the rest is skipped. The same test keeps
// a replaced dialog from removing its successor's hook.
void CZR_NuboSilhouetteControllerDialogBase::ReleaseKeyboard()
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

// Arrow presses are the dialog's hot keys and their releases stop the move; Return, key 0x2B and
// Escape go to the dialog's key handling. What is taken becomes a null message so that no control
// acts on it again; keys for other windows (a message box over the dialog) pass untouched.
bool CZR_NuboSilhouetteControllerDialogBase::FilterKeyMessage(MSG* message)
{
    CZR_NuboSilhouetteControllerDialogBase* dialog = g_activeController;
    if (!message || !dialog || !BelongsToDialog(dialog->GetWindow(), message->hwnd))
        return false;
    // Copied now because the branches below blank the message before they call the dialog.
    const WPARAM key = message->wParam;
    // Any arrow's release stops the move, whichever arrow began it: with Left held, letting go of
    // Up also clears the flag and calls OnArrowKeyUp.
    if (message->message == WM_KEYUP && IsArrowKey(key)) {
        *message = MSG{};
        g_jogKeyHeld = false;
        dialog->OnArrowKeyUp();
        return true;
    }
    if (message->message != WM_KEYDOWN)
        return false;
    if (IsArrowKey(key)) {
        *message = MSG{};
        dialog->OnHotKey(static_cast<int>(key));
        return true;
    }
    if (key == VK_RETURN || key == WPARAM(kExecuteKey) || key == VK_ESCAPE) {
        const DialogMessage keyMessage{message->hwnd, WM_KEYDOWN, key, message->lParam};
        *message = MSG{};
        dialog->OnKeyDown(keyMessage);
        return true;
    }
    return false;
}

// While one arrow is held the others are swallowed too: with Left down, pressing Up starts
// nothing. The flag must be cleared by a release before the next move can begin.
bool CZR_NuboSilhouetteControllerDialogBase::OnHotKey(int key)
{
    // The keyboard's repeats of a held key start nothing more.
    if (g_jogKeyHeld)
        return true;
    g_jogKeyHeld = true;
    if (jogPad)
        jogPad->OnKeyDown(key, 0);
    return true;
}

bool CZR_NuboSilhouetteControllerDialogBase::OnArrowKeyUp()
{
    if (jogPad)
        jogPad->OnKeyUp(0, 0);
    return false;
}

// Return and Escape go through the virtual OnCommand and so take the same path as the buttons. The
// made-up wParam of 1 or 2 has 0 in its high word, which reads as the notification code of a plain
// button click.
bool CZR_NuboSilhouetteControllerDialogBase::OnKeyDown(const DialogMessage& message)
{
    if (message.wParam == VK_RETURN || message.wParam == WPARAM(kExecuteKey))
        return OnCommand(1, DialogMessage{GetWindow(), WM_COMMAND, 1, 0});
    if (message.wParam == VK_ESCAPE)
        return OnCommand(2, DialogMessage{GetWindow(), WM_COMMAND, 2, 0});
    return false;
}

bool CZR_NuboSilhouetteControllerDialogBase::OnInitDialog()
{
    // The earlier dialog removes its hook here, which leaves g_keyboardHook null and lets the code
    // below install a new one.
    if (g_activeController && g_activeController != this)
        g_activeController->ReleaseKeyboard();
    g_activeController = this;
    g_jogKeyHeld = false;
    // The hook covers the calling thread alone, and for a thread of the same process the module
    // handle is null.
    if (!g_keyboardHook)
        g_keyboardHook =
            SetWindowsHookExW(WH_GETMESSAGE, SilhouetteKeyboardHookProc, nullptr, GetCurrentThreadId());
    HWND window = GetWindow();
    // The pad is bound before SetupControls runs, because subclasses set its mode there.
    if (jogPad) {
        jogPad->AttachToDialogItem(kJogPadItem, &window, 0);
        jogPad->SetPositionCallback(ForwardJogPadPosition, this);
    }
    if (!SetupControls())
        return false;
    if (jogPad && jogPad->GetWindow())
        SetFocus(jogPad->GetWindow());
    // By the Win32 rule for WM_INITDIALOG, false leaves the focus where SetFocus put it.
    return false;
}

bool CZR_NuboSilhouetteControllerDialogBase::OnDestroy()
{
    ReleaseKeyboard();
    return CZR_Dialog::OnDestroy();
}

bool CZR_NuboSilhouetteControllerDialogBase::OnClose()
{
    // Closing the window goes on to the virtual Cancel, so a subclass's own clean-up runs here as
    // well.
    RequestCancel();
    return true;
}

bool CZR_NuboSilhouetteControllerDialogBase::OnCommand(int id, const DialogMessage&)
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

void CZR_NuboSilhouetteControllerDialogBase::OnPositionConfirmed(int32_t, int32_t) {}

void CZR_NuboSilhouetteControllerDialogBase::RequestCancel()
{
    Cancel();
}

void CZR_NuboSilhouetteControllerDialogBase::RequestOk()
{
    Ok();
}

bool CZR_NuboSilhouetteControllerDialogBase::SetupControls()
{
    return true;
}

void CZR_NuboSilhouetteControllerDialogBase::Ok()
{
    Finish(1);
}

void CZR_NuboSilhouetteControllerDialogBase::Cancel()
{
    Finish(2);
}

// The connection is left alone, so a caller that closes the device has to stop the move itself
// beforehand, as EndWithResult does.
void CZR_NuboSilhouetteControllerDialogBase::Finish(int result)
{
    // A move still running stops before the window goes.
    if (jogPad)
        jogPad->OnKeyUp(0, 0);
    ReleaseKeyboard();
    End(result);
}

void CZR_NuboSilhouetteControllerDialogBase::ShowIntroHint(const char16_t* folder, int item)
{
    FilePath hints;
    hints.SetInModuleFolder(u"Hints");
    FilePath family;
    family.JoinFolder(u"silhouette", hints);
    hintFolder.JoinFolder(folder, family);
    HWND window = GetWindow();
    hintPane.AttachToDialogItem(item, &window, 0);
    FilePath page;
    page.JoinFolder(u"intro.html", hintFolder);
    if (hintPane.GetWindow())
        hintPane.NavigateToFile(page);
}

// ---- Print and cut ------------------------------------------------------------------------------

CZR_NuboSilhouettePrint2CutDialog::CZR_NuboSilhouettePrint2CutDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                                     CZR_NuboDocument* page, CZR_NuboCutJob* job,
                                                                     CZR_NuboDevice* deviceUsed,
                                                                     PrintCutMarkRecord* markRecord)
    : CZR_NuboSilhouetteControllerDialogBase(workspaceUI, deviceUsed),
      CZR_NuboCutSettingsMaterialControls4(this, page, deviceUsed ? deviceUsed->cutter : nullptr),
      record(markRecord), cutJob(job), document(page)
{
    firstMask &= ~kHasHolder;
    CZR_NuboCutter* cutter = deviceUsed ? deviceUsed->cutter : nullptr;
    // Without a cutter no ranges are set and regMarks stays null, which SetupControls and Cancel
    // both allow for.
    if (!cutter)
        return;
    if (CZR_NuboCutterSettings* model = cutter->GetCurrentSettings())
        if (model->material_presets)
            model->material_presets->SetTypeFilter(1);
    int32_t low = 1, high = 1;
    cutter->GetSpeedRange(&low, &high);
    SetSpeedRange(low, high);
    cutter->GetPressureRange(&low, &high);
    SetPressureRange(low, high);
    regMarks = cutter->GetRegMarks();
}

CZR_NuboSilhouettePrint2CutDialog::~CZR_NuboSilhouettePrint2CutDialog() = default;

bool CZR_NuboSilhouettePrint2CutDialog::SetupControls()
{
    HWND window = GetWindow();
    CZR_NuboCutSettingsMaterialControls4::AttachControls();
    CZR_NuboCutSettingsMaterialControls4::InitControls();
    for (CZR_Control* control : {static_cast<CZR_Control*>(&speedCaption), static_cast<CZR_Control*>(&speedSlider),
                                 static_cast<CZR_Control*>(&speedText)})
        if ((firstMask & kHasSpeedSlider) && control->GetWindow())
            control->Show(true);
    for (CZR_Control* control : {static_cast<CZR_Control*>(&pressureCaption),
                                 static_cast<CZR_Control*>(&pressureSlider), static_cast<CZR_Control*>(&pressureText)})
        if ((firstMask & kHasPressureSlider) && control->GetWindow())
            control->Show(true);
    marksFound = false;
    statusText.AttachToDialogItem(kStatusItem, &window, 0);
    statusText.SetTextFormat(true, u"");
    detectButton.AttachToDialogItem(kDetectOrCutItem, &window, 0);
    printButton.AttachToDialogItem(kPrintItem, &window, 0);
    cancelButton.AttachToDialogItem(2, &window, 0);
    detectAgainButton.AttachToDialogItem(kDetectAgainItem, &window, 0);
    detectAgainButton.Show(false);
    // Cancel turns the marks off again; ending with 1 or through RequestCalibrate leaves them on.
    if (regMarks)
        regMarks->show = true;
    ShowIntroHint(u"PrintCut", kHintItem);
    detectButton.Enable(true);
    if (jogPad) {
        jogPad->SetMode(1);
        jogPad->SetEnabled(true);
    }
    LoadSettings();
    // The controls are already filled at this point, so a failed connection still leaves a
    // complete dialog; false makes OnInitDialog skip giving the pad the focus.
    if (!device || !device->Connect(document, nullptr)) {
        if (workspace)
            workspace->ShowCutterNotFound(kSilhouetteBrand, GetWindow());
        return false;
    }
    // Jogs count from the connection this dialog opened.
    if (auto* craft = dynamic_cast<CZR_NuboDeviceCraftCutter*>(device))
        craft->jogCount = 0;
    return true;
}

void CZR_NuboSilhouettePrint2CutDialog::LoadSettings()
{
    SyncToolPresets();
}

// Stores the controls in the tool and rebuilds the job as one cut pass: with two of four colour
// groups checked, that pass holds the objects of both. One click can call this twice, from
// OnDetectOrCut and again from OnPositionConfirmed, and ClearPasses keeps the second call from
// adding another pass.
bool CZR_NuboSilhouettePrint2CutDialog::SaveSettings()
{
    if (!StoreControlsToTool())
        return false;
    if (!cutJob)
        return true;
    size_t checked = 0;
    for (size_t index = 0; index < cutJob->colourGroups.GroupCount(); ++index)
        if (auto* group = cutJob->colourGroups.GroupAt(index); group && group->checked)
            ++checked;
    // Tested before ClearPasses, so a refused save leaves the job's present passes alone.
    if (checked == 0) {
        MessageBoxError(GetWindow(), controller_strings::kError, controller_strings::kNoShapesToCut);
        return false;
    }
    cutJob->ClearPasses();
    auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
    cutJob->colourGroups.CollectCheckedObjects(pass->objects);
    pass->owner = cutJob;
    cutJob->AddPass(std::move(pass));
    return true;
}

void CZR_NuboSilhouettePrint2CutDialog::SetControlsEnabled(bool enable)
{
    detectButton.Enable(enable);
    printButton.Enable(enable);
    cancelButton.Enable(enable);
    detectAgainButton.Enable(enable);
    if (jogPad)
        jogPad->SetEnabled(enable);
}

// The return value is true whether or not marks were found; the outcome is in marksFound, which is
// cleared first so that an earlier success cannot stand in for this search. The pause and the
// search both run inside this call, with the controls disabled around them.
bool CZR_NuboSilhouettePrint2CutDialog::DetectMarks()
{
    marksFound = false;
    SetControlsEnabled(false);
    statusText.SetTextId(controller_strings::kScanning);
    Sleep(kPauseBeforeSearchMs);
    auto* craft = dynamic_cast<CZR_NuboDeviceCraftCutter*>(device);
    // The first attempt uses mode 2 and later ones mode 6, but a jog count above zero overrides
    // both: a third attempt with two jogs counted runs in mode 1.
    int mode = attempts == 0 ? kSearchFirst : kSearchAgain;
    if (craft && craft->jogCount > 0)
        mode = kSearchFromHead;
    // A device of another class leaves craft null and ends in the failure branch.
    if (craft && craft->SearchMarks(mode))
        marksFound = true;
    if (!marksFound) {
        MessageBoxError(GetWindow(), controller_strings::kError, controller_strings::kFailedToDetect);
        statusText.SetTextId(controller_strings::kMarksNotDetected);
    } else {
        detectAgainButton.Show(true);
        statusText.SetTextId(controller_strings::kMarksDetected);
        detectButton.SetTextId(controller_strings::kCut);
    }
    SetControlsEnabled(true);
    ++attempts;
    return true;
}

// Button and Return share this path. Settings are saved ahead of the search too, so a job without
// a checked group is refused before the cutter scans. With the pad in mode 0 nothing follows the
// save; SetupControls sets mode 1.
void CZR_NuboSilhouettePrint2CutDialog::OnDetectOrCut()
{
    if (!SaveSettings())
        return;
    if (jogPad && jogPad->GetMode() != 0) {
        // These values only satisfy the callback's signature, as this class's OnPositionConfirmed
        // ignores them; without a device they stay 0.
        double x = 0.0, y = 0.0;
        if (device)
            device->GetPosition(&x, &y);
        OnPositionConfirmed(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
}

// The first confirmation searches, and one made after a success saves and ends with 1. A failed
// search leaves marksFound false, so the next press searches again.
void CZR_NuboSilhouettePrint2CutDialog::OnPositionConfirmed(int32_t, int32_t)
{
    // The pad's centre button comes here directly: the pass is made from the values before a cut.
    if (!marksFound)
        DetectMarks();
    else if (SaveSettings())
        Finish(1); // the connection stays open for the cut
}

void CZR_NuboSilhouettePrint2CutDialog::DetectMarksAgain()
{
    DetectMarks();
}

void CZR_NuboSilhouettePrint2CutDialog::RequestCalibrate()
{
    // The item's id, 1449, doubles as the dialog's result.
    EndWithResult(kEndCalibrate);
}

void CZR_NuboSilhouettePrint2CutDialog::OnPrint()
{
    if (workspace)
        workspace->Print(nullptr);
}

void CZR_NuboSilhouettePrint2CutDialog::Cancel()
{
    if (regMarks)
        regMarks->show = false;
    EndWithResult(2);
}

// The order matters: the move is stopped while the device is still open, then the connection is
// closed, then the window ends.
void CZR_NuboSilhouettePrint2CutDialog::EndWithResult(int endCode)
{
    if (jogPad)
        jogPad->OnKeyUp(0, 0);
    if (device)
        device->Close();
    Finish(endCode);
}

bool CZR_NuboSilhouettePrint2CutDialog::OnCommand(int id, const DialogMessage& message)
{
    // The material controls see each command first, with the notification code from the high word;
    // one they take never reaches the switch.
    if (CZR_NuboCutSettingsMaterialControls4::OnCommand(id, HIWORD(message.wParam)))
        return true;
    switch (id) {
    case 1:
    case kDetectOrCutItem:
        OnDetectOrCut();
        return true;
    case 2:
        Cancel();
        return true;
    case kDetectAgainItem:
        DetectMarksAgain();
        return true;
    case kPrintItem:
        OnPrint();
        return true;
    case kEndCalibrate:
        RequestCalibrate();
        return true;
    default:
        return false;
    }
}

// The slider is identified by its window alone; the scroll code is dropped.
bool CZR_NuboSilhouettePrint2CutDialog::OnHScroll(WPARAM, HWND control)
{
    return CZR_NuboCutSettingsMaterialControls4::OnScroll(control);
}

bool CZR_NuboSilhouettePrint2CutDialog::OnControlNotify(WPARAM codeOrWindow, HWND control)
{
    return OnEditValue(static_cast<int>(codeOrWindow), control);
}

// ---- Test cut -----------------------------------------------------------------------------------

bool CZR_NuboSilhouetteTestCutDialog::SetupControls()
{
    if (jogPad)
        jogPad->SetMode(1);
    return true;
}

void CZR_NuboSilhouetteTestCutDialog::OnPositionConfirmed(int32_t, int32_t)
{
    Ok();
}

// The dialog ends with 1 even if the cut failed, so the caller has to ask TestCutDone. With no
// device the test cut is skipped and the result is false.
void CZR_NuboSilhouetteTestCutDialog::Ok()
{
    CZR_NuboDocument* page = workspace ? workspace->GetDocument() : nullptr;
    testCutDone = device && device->TestCut(page);
    Finish(1);
}

// ---- Mark-sensor offset -------------------------------------------------------------------------

void CZR_NuboSilhouetteCalibrateEditDialog::FillUnitsList()
{
    // The order fixes what unitIndex means: 0 is inch, 1 is mm and 2 is GP-GL.
    unitsList.AddString(u"inch");
    unitsList.AddString(u"mm");
    unitsList.AddString(u"GP-GL");
    unitsList.SetSelection(unitIndex);
}

// Without a model nothing is written and the result is false; GetOffsets then reports 0, 0, the
// same as the defaults.
bool CZR_NuboSilhouetteCalibrateEditDialog::StoreOffsets(int32_t x, int32_t y)
{
    if (!model)
        return false;
    model->sensor_offsetx = x;
    model->sensor_offsety = y;
    return true;
}

void CZR_NuboSilhouetteCalibrateEditDialog::GetOffsets(int32_t& x, int32_t& y)
{
    x = model ? model->sensor_offsetx : 0;
    y = model ? model->sensor_offsety : 0;
}

void CZR_NuboSilhouetteCalibrateEditDialog::GetDefaultOffsets(int32_t& x, int32_t& y)
{
    x = 0;
    y = 0;
}
