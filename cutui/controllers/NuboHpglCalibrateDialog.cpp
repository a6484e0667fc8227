#include "cutui/controllers/NuboHpglCalibrateDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/controllers/NuboHpglPrint2CutDialog.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboDevice.h"
#include "ui/controls/NuboControlBladeMover.h"
#include "ui/framework/MessageBoxRequest.h"

#include <cstdlib>

namespace {

constexpr unsigned kCaptionMatNotFound = controller_strings::kMatNotFound;
constexpr unsigned kTextLoadMat = controller_strings::kLoadTheMat;
constexpr unsigned kCaptionCommunication = controller_strings::kCommunicationError;
constexpr unsigned kTextCommunication = controller_strings::kCannotCommunicate;
constexpr int32_t kStatusMatNotLoaded = 3;

} // namespace

CZR_NuboHpglCalibrateDialog::CZR_NuboHpglCalibrateDialog(CZR_NuboWorkspaceUI* workspaceUI, CZR_NuboDevice* deviceUsed)
    : CZR_NuboHpglControllerDialogBase(workspaceUI, deviceUsed)
{
}

CZR_NuboHpglCalibrateDialog::~CZR_NuboHpglCalibrateDialog() = default;

bool CZR_NuboHpglCalibrateDialog::AttachControls()
{
    HWND window = GetWindow();
    previousButton.AttachToDialogItem(kPreviousItem, &window, 0);
    nextButton.AttachToDialogItem(kNextItem, &window, 0);
    hintPane.AttachToDialogItem(kHintItem, &window, 0);
    return true;
}

bool CZR_NuboHpglCalibrateDialog::InitControls()
{
    SetHintFolder();
    step = kStepIntro;
    GoToStep(kStepIntro);
    return true;
}

bool CZR_NuboHpglCalibrateDialog::SetupControls()
{
    AttachControls();
    InitControls();
    return true;
}

void CZR_NuboHpglCalibrateDialog::SetHintFolder()
{
    SetHintFolderPath({u"hpgl", u"Calibrate"});
}

bool CZR_NuboHpglCalibrateDialog::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case 2:
        EndWithResult(2);
        return true;
    case kNextItem:
        OnNext();
        return true;
    case kPreviousItem:
        OnPrevious();
        return true;
    case kEditValuesItem:
        OnEditValues();
        return true;
    default:
        return CZR_NuboHpglControllerDialogBase::OnCommand(id, message);
    }
}

void CZR_NuboHpglCalibrateDialog::BeginCutterSession()
{
    if (!SessionBegun && device) {
        device->BeginCommands();
        SessionBegun = true;
    }
    if (keepAlive)
        StartPollTimer();
}

void CZR_NuboHpglCalibrateDialog::OnPollTimer()
{
    if (keepAlive && SessionBegun && device)
        device->TerminateAndFlush();
}

void CZR_NuboHpglCalibrateDialog::OnLeaveBladeStep() {}

void CZR_NuboHpglCalibrateDialog::OnLeaveLaserStep() {}

void CZR_NuboHpglCalibrateDialog::GoToStep(int newStep)
{
    if (step != newStep) {
        if (step == kStepBlade)
            OnLeaveBladeStep();
        else if (step == kStepLaser)
            OnLeaveLaserStep();
    }
    step = newStep;
    if (step == kStepIntro)
        ShowIntroStep();
    else if (step == kStepBlade)
        ShowBladeStep();
    else if (step == kStepLaser)
        ShowLaserStep();
}

void CZR_NuboHpglCalibrateDialog::ShowIntroPage()
{
    ShowHintPage(u"intro");
}

void CZR_NuboHpglCalibrateDialog::ShowBladePage()
{
    ShowHintPage(u"moveblade");
}

void CZR_NuboHpglCalibrateDialog::ShowIntroStep()
{
    ShowIntroPage();
    previousButton.Enable(false);
    nextButton.Enable(true);
    if (nextButton.GetWindow())
        nextButton.SetTextId(kTextNext);
    if (jogPad) {
        jogPad->SetEnabled(false);
        jogPad->SetMode(0);
    }
}

void CZR_NuboHpglCalibrateDialog::ShowBladeStep()
{
    BeginCutterSession();
    ShowBladePage();
    previousButton.Enable(true);
    nextButton.Enable(true);
    if (nextButton.GetWindow())
        nextButton.SetTextId(kTextNext);
    if (jogPad) {
        jogPad->SetEnabled(true);
        jogPad->SetMode(1);
    }
}

void CZR_NuboHpglCalibrateDialog::ShowLaserPageAndButtons()
{
    if (device) {
        laserStartX = device->lastX;
        laserStartY = device->lastY;
    }
    ShowHintPage(u"movelaser");
    previousButton.Enable(true);
    nextButton.Enable(true);
    if (nextButton.GetWindow())
        nextButton.SetTextId(kTextFinished);
    if (jogPad) {
        jogPad->SetEnabled(true);
        jogPad->SetMode(2);
    }
}

// The head goes where the laser should meet the cross if the present offset is right.
void CZR_NuboHpglCalibrateDialog::ShowLaserStep()
{
    BeginCutterSession();
    if (device)
        MoveDeviceTo(device->crossX, device->crossY);
    ShowLaserPageAndButtons();
}

void CZR_NuboHpglCalibrateDialog::ShowLaserStepRaw()
{
    BeginCutterSession();
    MoveDeviceRaw(bladeX, bladeY);
    ShowLaserPageAndButtons();
}

void CZR_NuboHpglCalibrateDialog::ShowLaserStepInPlace()
{
    BeginCutterSession();
    ShowLaserPageAndButtons();
}

void CZR_NuboHpglCalibrateDialog::Step(int delta)
{
    if (step == kStepIntro) {
        if (!OpenDevice()) {
            ReportDeviceError();
            return;
        }
        BeginCutterSession();
    }
    int next = step + delta;
    if (next < kStepIntro)
        next = kStepIntro;
    if (next > kStepLaser)
        next = kStepLaser;
    GoToStep(next);
}

void CZR_NuboHpglCalibrateDialog::OnNext()
{
    switch (step) {
    case kStepIntro:
        Step(+1);
        break;
    case kStepBlade:
        // Without a cross there is nothing to aim the laser at: the blade step stays.
        if (RecordBladePosition())
            Step(+1);
        break;
    case kStepLaser:
        if (jogPad)
            jogPad->SetEnabled(false);
        ComputePointerOffset();
        EndWithResult(1);
        break;
    default:
        break;
    }
}

void CZR_NuboHpglCalibrateDialog::OnPrevious()
{
    Step(-1);
}

bool CZR_NuboHpglCalibrateDialog::RecordBladePosition()
{
    crossCut = false;
    if (!device)
        return false;
    bladeX = device->lastX;
    bladeY = device->lastY;
    if (device->DrawCalibrationCross()) {
        crossCut = true;
        return true;
    }
    if (device->status == kStatusMatNotLoaded)
        MessageBoxError(GetWindow(), kCaptionMatNotFound, kTextLoadMat);
    else
        MessageBoxError(GetWindow(), kCaptionCommunication, kTextCommunication);
    return false;
}

void CZR_NuboHpglCalibrateDialog::StorePointerOffset(int32_t x, int32_t y)
{
    if (CZR_NuboCutterSettings* model = GetModelSettings()) {
        model->laser_offsetx = x;
        model->laser_offsety = y;
    }
    GetCalibrationOffset().calX = x;
    GetCalibrationOffset().calY = y;
}

void CZR_NuboHpglCalibrateDialog::ComputePointerOffset()
{
    if (!device)
        return;
    const CalibrationOffset& offset = GetCalibrationOffset();
    StorePointerOffset(offset.calX.load() + device->lastX - laserStartX,
                       offset.calY.load() + laserStartY - device->lastY);
}

void CZR_NuboHpglCalibrateDialog::ComputeOffsetRuleA(bool absolute)
{
    if (!device)
        return;
    int32_t x = device->lastX - device->originX - laserStartX;
    int32_t y = device->lastY - device->originY - laserStartY;
    if (absolute) {
        x = std::abs(x);
        y = std::abs(y);
    }
    StorePointerOffset(x, y);
}

void CZR_NuboHpglCalibrateDialog::OnEditValues()
{
    EndSessionAndClose(1);
    GoToStep(kStepIntro);
    EndWithResult(kEndEditValues);
}

void CZR_NuboHpglCalibrateDialog::EndWithResult(int result)
{
    EndSessionAndClose(1);
    Finish(result);
}

void CZR_NuboHpglCalibrateDialog::Cancel()
{
    EndWithResult(2);
}

void CZR_NuboHpglCalibrateDialog::OnPositionConfirmed(int32_t x, int32_t y)
{
    ShowHeadPosition(x, y);
    if (step >= kStepBlade)
        OnNext();
}

// ---- Brand variants -----------------------------------------------------------------------------

CZR_NuboPlotterGenericCalibrateDialog::CZR_NuboPlotterGenericCalibrateDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                                             CZR_NuboDevice* deviceUsed)
    : CZR_NuboHpglCalibrateDialog(workspaceUI, deviceUsed)
{
    keepAlive = true;
}

void CZR_NuboPlotterGenericCalibrateDialog::ShowLaserStep()
{
    ShowLaserStepRaw();
}

void CZR_NuboPlotterGenericCalibrateDialog::ComputePointerOffset()
{
    ComputeOffsetRuleA(false);
}

void CZR_NuboBlackCatCalibrateDialog::ComputePointerOffset()
{
    ComputeOffsetRuleA(true);
}

CZR_NuboGazelleCalibrateDialog::CZR_NuboGazelleCalibrateDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                               CZR_NuboDevice* deviceUsed)
    : CZR_NuboBlackCatCalibrateDialog(workspaceUI, deviceUsed)
{
    keepAlive = false;
}

void CZR_NuboRheinsternCalibrateDialog::OnLeaveBladeStep()
{
    if (SessionBegun && device) {
        device->EndCommands(0);
        SessionBegun = false;
    }
}

void CZR_NuboRheinsternCalibrateDialog::OnLeaveLaserStep()
{
    OnLeaveBladeStep();
}

void CZR_NuboRheinsternCalibrateDialog::ShowLaserStep()
{
    ShowLaserStepInPlace();
}

void CZR_NuboRheinsternCalibrateDialog::ComputePointerOffset()
{
    if (device)
        StorePointerOffset(device->lastX, device->lastY);
}

void CZR_NuboOrvaneCalibrateDialog::ComputePointerOffset()
{
    if (!device)
        return;
    switch (ModelNumberOf(GetCutter())) {
    case 1:
        StorePointerOffset(device->lastX, device->lastY);
        return;
    case 2:
    case 6:
        ComputeOffsetRuleA(false);
        return;
    case 9:
        StorePointerOffset(device->lastX - device->originX, device->lastY - device->originY);
        return;
    case 10:
    case 11:
        StorePointerOffset(device->lastX - laserStartX, device->lastY - laserStartY);
        return;
    default: {
        const CalibrationOffset& offset = GetCalibrationOffset();
        StorePointerOffset(offset.calX.load() + device->lastX - device->originX - laserStartX,
                           offset.calY.load() + device->lastY - device->originY - laserStartY);
        return;
    }
    }
}

void CZR_NuboOrvaneCalibrateDialog::ShowIntroPage()
{
    ShowHintPage(ModelNumberOf(GetCutter()) == 9 ? u"intro_orvanetc" : u"intro");
}
