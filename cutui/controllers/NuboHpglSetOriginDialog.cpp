/*
 * Runs two small cutter dialogs on one skeleton: set-up attaches the controls, fills them, opens
 * the device and begins a command session, and the end closes that session and reports a result.
 * The tool dialog replaces InitControls and the step handling but reuses AttachControls and
 * OpenForJogging. SessionBegun ties the parts together: OpenForJogging gets it set, and GoToStep
 * sends tool commands to the device only once it is. Both versions of EndWithResult close the
 * session first, then finish the dialog, then call endHandler if one was set.
 */
#include "cutui/controllers/NuboHpglSetOriginDialog.h"

#include "cutters/CutterSettings.h"
#include "devices/base/NuboDevice.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "platform/window/Window.h"
#include "ui/controls/NuboControlBladeMover.h"
#include "workspace/NuboWorkspaceUI.h"

CZR_NuboHpglSetOriginDialog::CZR_NuboHpglSetOriginDialog(CZR_NuboWorkspaceUI* workspaceUI, CZR_NuboDevice* deviceUsed)
    : CZR_NuboHpglControllerDialogBase(workspaceUI, deviceUsed)
{
}

void CZR_NuboHpglSetOriginDialog::SetHintFolder()
{
    SetHintFolderPath({u"hpgl", u"SetOrigin"});
}

bool CZR_NuboHpglSetOriginDialog::AttachControls()
{
    HWND window = GetWindow();
    valueX.AttachToDialogItem(kValueXItem, &window, 0);
    valueY.AttachToDialogItem(kValueYItem, &window, 0);
    resetButton.AttachToDialogItem(kResetItem, &window, 0);
    okButton.AttachToDialogItem(1, &window, 0);
    hintPane.AttachToDialogItem(kHintItem, &window, 0);
    return true;
}

bool CZR_NuboHpglSetOriginDialog::SetupControls()
{
    AttachControls();
    return InitControls();
}

bool CZR_NuboHpglSetOriginDialog::InitControls()
{
    SetHintFolder();
    if (CZR_NuboCutterSettings* model = GetModelSettings()) {
        double x = 0.0, y = 0.0;
        model->GetOriginOffset(&x, &y, 1);
        valueX.SetTextFormat(true, u"%.3f", x);
        valueY.SetTextFormat(true, u"%.3f", y);
    }
    if (ModelHas(kModelResetOnSession))
        resetButton.Show(true);
    ShowHintPage(u"intro");
    // The outcome of opening the device becomes the outcome of the set-up, so a cutter that was
    // not found makes SetupControls return false here.
    return OpenForJogging();
}

bool CZR_NuboHpglSetOriginDialog::OpenForJogging()
{
    if (OpenDevice()) {
        // The session begins before the pad is enabled, so the first jog already has BeginCommands
        // behind it.
        BeginCutterSession();
        if (jogPad) {
            jogPad->SetEnabled(true);
            jogPad->SetMode(2);
        }
        return true;
    }
    if (jogPad)
        jogPad->SetEnabled(false);
    if (workspace)
        workspace->ShowCutterNotFound(BrandNumber(), GetWindow());
    okButton.Enable(false);
    return false;
}

void CZR_NuboHpglSetOriginDialog::BeginCutterSession()
{
    // A second call is harmless: BeginCommands and the reset run once per session. The reset comes
    // after BeginCommands because it is itself a device command.
    if (SessionBegun || !device)
        return;
    device->BeginCommands();
    SessionBegun = true;
    if (ModelHas(kModelResetOnSession))
        device->ResetDevice();
}

bool CZR_NuboHpglSetOriginDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case 1:
        Ok();
        return true;
    case 2:
        EndWithResult(2);
        return true;
    case kResetItem:
        OnResetOrigin();
        return true;
    default:
        return false;
    }
}

void CZR_NuboHpglSetOriginDialog::OnResetOrigin()
{
    if (device)
        device->ResetDevice();
}

void CZR_NuboHpglSetOriginDialog::Ok()
{
    // Without a cutter there is nothing to confirm (OK is disabled, Return neither).
    if (okButton.GetWindow() && !IsWindowEnabled(okButton.GetWindow()))
        return;
    // EndWithResult(1) makes the place where the head stands the origin, so the laser offset has
    // to be applied before it. The signs differ per axis: from a last position of (1000, 500) with
    // offsets (40, 15) the head goes to (960, 515).
    if (CZR_NuboCutterSettings* model = GetModelSettings(); model && model->blade_to_pointer && device)
        MoveDeviceRaw(device->lastX - model->laser_offsetx, device->lastY + model->laser_offsety);
    EndWithResult(1);
}

void CZR_NuboHpglSetOriginDialog::Cancel()
{
    EndWithResult(2);
}

void CZR_NuboHpglSetOriginDialog::EndWithResult(int result)
{
    EndSessionAndClose(result == 1 ? kEndSetOrigin : kEndHome);
    Finish(result);
    if (endHandler)
        endHandler(result);
}

// ---- Replace tool -------------------------------------------------------------------------------

CZR_NuboHpglReplaceToolDialog::CZR_NuboHpglReplaceToolDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                             CZR_NuboDevice* deviceUsed)
    : CZR_NuboHpglSetOriginDialog(workspaceUI, deviceUsed)
{
}

void CZR_NuboHpglReplaceToolDialog::SetHintFolder()
{
    SetHintFolderPath({u"hpgl", u"ReplaceTool"});
}

bool CZR_NuboHpglReplaceToolDialog::InitControls()
{
    SetHintFolder();
    CZR_NuboCutterSettings* model = GetModelSettings();
    // Without a model, or with any setting other than right, the left side (0) is used. GoToStep
    // passes this number on to SelectTool.
    ToolSide = model && model->tool_side == CZR_NuboCutterSettings::kToolSideRight ? 1 : 0;
    ShowHintPage(ToolSide == 1 ? u"intro_right" : u"intro_left");
    if (okButton.GetWindow())
        okButton.SetTextId(kTextNext);
    return OpenForJogging();
}

bool CZR_NuboHpglReplaceToolDialog::SetupControls()
{
    AttachControls();
    InitControls();
    step = 0;
    // Has to follow InitControls, which opens the device: before that SessionBegun is false and
    // the carriage would not be sent to the exchange place. If opening failed, this call just
    // shows the intro page again.
    GoToStep(0);
    return true;
}

void CZR_NuboHpglReplaceToolDialog::GoToStep(int newStep)
{
    step = newStep;
    // Stays null without a session or when the driver is not an HPGL one; the pages and captions
    // still change, but no tool command is sent.
    auto* hpgl = SessionBegun ? dynamic_cast<CZR_NuboDeviceHpgl*>(device) : nullptr;
    if (step == 0) {
        ShowHintPage(ToolSide == 1 ? u"intro_right" : u"intro_left");
        if (okButton.GetWindow())
            okButton.SetTextId(kTextNext);
        if (hpgl) {
            hpgl->SelectTool(ToolSide);
            hpgl->MoveUpTo(kToolChangeX, kToolChangeY);
        }
        return;
    }
    ShowHintPage(u"add_tool");
    if (okButton.GetWindow())
        okButton.SetTextId(kTextOk);
    if (hpgl)
        hpgl->LowerTool();
}

void CZR_NuboHpglReplaceToolDialog::Step(int delta)
{
    int next = step + delta;
    // The guide has two steps, so the result is held to 0..1: Step(-1) at step 0 repeats step 0.
    if (next < 0)
        next = 0;
    if (next > 1)
        next = 1;
    GoToStep(next);
}

void CZR_NuboHpglReplaceToolDialog::Ok()
{
    if (okButton.GetWindow() && !IsWindowEnabled(okButton.GetWindow()))
        return;
    // The first OK advances to the step that lowers the tool, the second ends with 1. The pad goes
    // off before the session closes, so no jog can follow it.
    if (step == 1) {
        if (jogPad)
            jogPad->SetEnabled(false);
        EndWithResult(1);
        return;
    }
    Step(+1);
}

void CZR_NuboHpglReplaceToolDialog::OnPositionConfirmed(int32_t x, int32_t y)
{
    ShowHeadPosition(x, y);
    // Confirming on the pad counts as pressing OK, so it advances or ends the guide in the same
    // way.
    Ok();
}

void CZR_NuboHpglReplaceToolDialog::EndWithResult(int result)
{
    // Both results end with kEndHome, so exchanging a tool does not turn the exchange place into
    // the origin.
    EndSessionAndClose(kEndHome);
    Finish(result);
    if (endHandler)
        endHandler(result);
}
