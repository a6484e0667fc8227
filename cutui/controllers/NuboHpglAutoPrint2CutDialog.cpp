/*
 * Leads the user through an introduction, a scan and a done step: GoToStep sets up each page, and
 * OnNext or a confirmed pad position moves the work on. ScanAtScanStep starts the search on the
 * device, waits in a modal dialog and reads the result; the found marks then go to the mark set,
 * and EndWithResult decides what becomes of the connection. SessionBegun and scanSucceeded carry
 * the state between these methods, so both must be up to date before EndWithResult runs. The
 * Graphtec, Tavix, Pazzles and KNK classes replace single stages and inherit the rest.
 */
#include "cutui/controllers/NuboHpglAutoPrint2CutDialog.h"

#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "cutui/controllers/NuboHpglAutoScanProgressDialog.h"
#include "cutui/controllers/NuboProgressScanMarksDialog.h"
#include "devices/base/NuboDevice.h"
#include "document/NuboDocument.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlBladeMover.h"
#include "ui/framework/MessageBoxRequest.h"

#include <cmath>

namespace {

constexpr unsigned kCaptionError = controller_strings::kError;
constexpr uint32_t kCapabilityCalibrate = 0x40;

// Cuts off the fraction towards zero: 12.9 gives 12 and -12.9 gives -12. NaN, infinity and values
// beyond 2.0e9 either way give 0, because converting a double that does not fit in int32_t is
// undefined behaviour.
int32_t Truncate(double value)
{
    if (!std::isfinite(value) || value > 2.0e9 || value < -2.0e9)
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

CZR_NuboHpglAutoPrint2CutDialog::CZR_NuboHpglAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                                 CZR_NuboDocument* documentUsed, CZR_NuboCutJob* job,
                                                                 CZR_NuboDevice* deviceUsed,
                                                                 PrintCutMarkRecord* markRecord)
    : CZR_NuboHpglPrint2CutDialog(workspaceUI, documentUsed, job, deviceUsed, markRecord)
{
    // The cut settings are always there; the connection is never kept alive by this dialog.
    firstMask |= kFlagCutSettings;
    firstMask &= ~kFlagKeepAlive;
    // Without a cutter marks stays null; ScanMode then answers 0 and ScanStepWithJog true, which
    // gives the full three-step road.
    if (CZR_NuboCutter* cutter = CZR_NuboHpglControllerDialogBase::GetCutter())
        marks = cutter->GetRegMarks();
}

CZR_NuboHpglAutoPrint2CutDialog::~CZR_NuboHpglAutoPrint2CutDialog() = default;

int32_t CZR_NuboHpglAutoPrint2CutDialog::ScanFlags() const
{
    CZR_NuboCutterSettings* model = GetModelSettings();
    return model ? model->AutoScanFlags : 0;
}

int32_t CZR_NuboHpglAutoPrint2CutDialog::ScanMode() const
{
    return marks ? marks->ScanMode : 0;
}

bool CZR_NuboHpglAutoPrint2CutDialog::ScanStepWithJog() const
{
    return marks ? marks->ScanStepWithJog : true;
}

bool CZR_NuboHpglAutoPrint2CutDialog::OffersCalibrate() const
{
    CZR_NuboCutter* cutter = CZR_NuboHpglControllerDialogBase::GetCutter();
    return cutter && (cutter->capabilities2 & kCapabilityCalibrate) != 0;
}

void CZR_NuboHpglAutoPrint2CutDialog::ShowExtraGroups()
{
    if (firstMask & kHasHolder)
        AttachHolderControls();
    if (firstMask & kHasBladeOffsetEdit)
        AttachBladeOffsetEdit();
    if (firstMask & kHasBladeOffsetList)
        AttachBladeOffsetList();
    if (firstMask & kHasOvercutEdit)
        AttachOvercutEdit();
    if (firstMask & kHasOvercutList)
        AttachOvercutList();
}

bool CZR_NuboHpglAutoPrint2CutDialog::SetupControls()
{
    HWND window = GetWindow();
    CZR_NuboCutSettingsMaterialControls4::AttachControls();
    CZR_NuboCutSettingsMaterialControls4::InitControls();
    CZR_NuboCutterSettings* model = GetModelSettings();
    // Must be set before GoToStep below, which uses it up when it shows the introduction. A
    // setting of 2 starts at once, 1 does not.
    autoStart = model && model->auto_scan_regmarks > 1;
    if (firstMask & kFlagSoftwareSpeed) {
        softwareSpeedCheck.AttachToDialogItem(kSoftwareSpeedItem, &window, 0);
        softwareSpeedCheck.Show(true);
    }
    if (firstMask & kHasQualityList)
        AttachQualityList();
    if (firstMask & kHasMultiCut)
        AttachMultiCutList();
    ShowExtraGroups();
    // A slider group needs both its flag and an attached window, so a template without these
    // controls is tolerated.
    for (CZR_Control* control : {static_cast<CZR_Control*>(&speedCaption), static_cast<CZR_Control*>(&speedSlider),
                                 static_cast<CZR_Control*>(&speedText)})
        if ((firstMask & kHasSpeedSlider) && control->GetWindow())
            control->Show(true);
    for (CZR_Control* control : {static_cast<CZR_Control*>(&pressureCaption),
                                 static_cast<CZR_Control*>(&pressureSlider), static_cast<CZR_Control*>(&pressureText)})
        if ((firstMask & kHasPressureSlider) && control->GetWindow())
            control->Show(true);
    if (marks)
        marks->show = true;
    SetHintFolder();
    hintPane.AttachToDialogItem(kHintItem, &window, 0);
    // Only a CZR_NuboRegMarks has the four expected corners; for another kind of mark set, or a
    // null one, the cast gives null and the record keeps what it had.
    if (record)
        if (auto* positioned = dynamic_cast<CZR_NuboRegMarks*>(marks))
            for (int corner = 0; corner < 4; ++corner)
                record->expected[corner] = positioned->expected[corner];
    prevButton.AttachToDialogItem(kPrevItem, &window, 0);
    nextButton.AttachToDialogItem(kNextItem, &window, 0);
    if (HWND calibrate = GetDlgItem(window, kCalibrateItem))
        ShowWindow(calibrate, OffersCalibrate() ? SW_SHOW : SW_HIDE);
    LoadSettings();
    // Without jogging the wizard opens directly on the scan step. Step, which opens the device
    // when leaving the introduction, has then not run, so OnNext opens it there instead.
    step = ScanStepWithJog() ? kStepIntro : kStepScan;
    GoToStep(step);
    return true;
}

void CZR_NuboHpglAutoPrint2CutDialog::SetHintFolder()
{
    SetHintFolderPath({u"hpgl", u"PrintCutAuto"});
}

void CZR_NuboHpglAutoPrint2CutDialog::GoToStep(int newStep)
{
    step = newStep;
    CZR_NuboControlBladeMoverHpgl* pad = jogPad.get();
    if (step == kStepIntro) {
        ShowHintPage(u"intro");
        prevButton.Enable(false);
        nextButton.Enable(true);
        if (pad) {
            pad->SetMode(0);
            pad->SetEnabled(false);
        }
        SetNextCaption(kTextNext);
        // Cleared before OnNext, so that coming back to the introduction with the previous button
        // does not send the user forward again.
        if (autoStart) {
            autoStart = false;
            OnNext();
        }
        return;
    }
    prevButton.Enable(true);
    nextButton.Enable(true);
    if (step == kStepScan) {
        // The session is begun once and SessionBegun remembers it, so showing this step again
        // after a failed scan does not begin a second one. A cancelled scan clears the flag, and
        // the next visit begins a new session.
        if (ScanStepWithJog() && device && !SessionBegun) {
            device->BeginCommands();
            SessionBegun = true;
        }
        ShowHintPage(BrandNumber() == 2 ? u"scan_bl" : u"scan");
        SetNextCaption(controller_strings::kStartScan);
        if (pad) {
            pad->SetEnabled(ScanStepWithJog());
            if (ScanStepWithJog())
                pad->SetMode(2);
        }
        return;
    }
    ShowHintPage(u"done");
    if (pad)
        pad->SetMode(1);
    SetNextCaption(kTextCut);
}

// Leaving the introduction needs an open device; if that fails, the step does not change. The
// target is held between the introduction and the done step, so +1 on the done step (2 + 1 = 3)
// stays at 2.
void CZR_NuboHpglAutoPrint2CutDialog::Step(int delta)
{
    if (step == kStepIntro && !OpenDevice()) {
        ReportDeviceError();
        return;
    }
    int next = step + delta;
    next = next < kStepIntro ? kStepIntro : next > kStepDone ? kStepDone : next;
    GoToStep(next);
}

void CZR_NuboHpglAutoPrint2CutDialog::OnNext()
{
    if (step == kStepIntro) {
        // Mode 1 ends here with the saved settings, before the device is opened or any search is
        // made.
        if (ScanMode() == 1) {
            if (SaveSettings())
                EndWithResult(1);
            return;
        }
        Step(+1);
        return;
    }
    if (step == kStepScan) {
        // Mode 2 goes as far as the scan step but leaves without a search by this dialog.
        if (ScanMode() == 2) {
            if (SaveSettings())
                EndWithResult(1);
            return;
        }
        if (!ScanStepWithJog()) {
            if (!OpenDevice()) {
                ReportDeviceError();
                return;
            }
            if (jogPad)
                jogPad->SetMode(2);
        }
        // The scan does not start here but in OnPositionConfirmed. With no pad there is no
        // position to ask for, so it is called directly with 0,0.
        if (jogPad)
            jogPad->NotifyPosition();
        else
            OnPositionConfirmed(0, 0);
        return;
    }
    if (!SaveSettings())
        return;
    if (jogPad)
        jogPad->NotifyPosition();
    else
        OnPositionConfirmed(0, 0);
}

void CZR_NuboHpglAutoPrint2CutDialog::OnPrev()
{
    Step(-1);
}

// Replaces the passes of the job with one cut pass. The pass is added even if no object was
// collected, and its owner has to be set before the move, which leaves the local pointer empty.
void CZR_NuboHpglAutoPrint2CutDialog::MakeSinglePass()
{
    if (!cutJob)
        return;
    cutJob->ClearPasses();
    auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
    cutJob->colourGroups.CollectCheckedObjects(pass->objects);
    pass->owner = cutJob;
    cutJob->AddPass(std::move(pass));
}

void CZR_NuboHpglAutoPrint2CutDialog::HandOverFoundMarks()
{
    if (marks && document)
        marks->ComputeCorrection(*document);
}

void CZR_NuboHpglAutoPrint2CutDialog::StartMarkScan(CZR_NuboProgress*) {}

// Runs the search and picks the way on from AutoScanFlags. kScanNoWait is tested first and wins
// over the others: 3 (1 + 2) ends at once without reading a result. With 6 (2 + 4) the dialog
// waits, reads the marks and ends for the cut without handing them over; with 0 a good scan leads
// to the done step.
void CZR_NuboHpglAutoPrint2CutDialog::ScanAtScanStep()
{
    // Reset first, since EndWithResult would otherwise judge this run by the success of an earlier
    // one.
    scanSucceeded = false;
    if (device)
        (void)device->ReadRegMarks(marks);
    if (ScanFlags() & kScanNoWait) {
        MakeSinglePass();
        EndWithResult(1);
        return;
    }
    CZR_NuboProgressScanMarksDialog wait;
    if (wait.RunModal(CZR_NuboProgressScanMarksDialog::kTemplateId, GetWindow()) == 1) {
        scanSucceeded = device && device->ReadRegMarksResult(marks);
        if (!scanSucceeded) {
            MessageBoxError(GetWindow(), kCaptionError, controller_strings::kScanFailure);
            // Shows the same step again, so the user can start another search.
            GoToStep(step);
            return;
        }
        if (!(ScanFlags() & kScanCutAtOnce)) {
            GoToStep(kStepDone);
            return;
        }
        // If the settings cannot be saved, the dialog stays on the scan step.
        if (SaveSettings()) {
            if (!(ScanFlags() & kScanKeepMarks))
                HandOverFoundMarks();
            EndWithResult(1);
        }
        return;
    }
    // Cancelled while the cutter searched: the cutter is reset and the scan step stays.
    if (device) {
        (void)device->ResetDevice();
        device->EndCommands(0);
    }
    // Must precede GoToStep, which begins a new session only while this flag is false.
    SessionBegun = false;
    GoToStep(step);
}

void CZR_NuboHpglAutoPrint2CutDialog::OnPositionConfirmed(int32_t x, int32_t y)
{
    ShowHeadPosition(x, y);
    if (step == kStepScan) {
        ScanAtScanStep();
    } else if (step == kStepDone && SaveSettings()) {
        HandOverFoundMarks();
        EndWithResult(1);
    }
}

void CZR_NuboHpglAutoPrint2CutDialog::MoveHeadTo(double x, double y)
{
    MoveDeviceTo(Truncate(x), Truncate(y));
}

void CZR_NuboHpglAutoPrint2CutDialog::OnCalibrateLaser()
{
    EndWithResult(kEndCalibrate);
}

// The order of the cases matters. Result 2 with a begun session closes it whatever the mode.
// Result 1 after a successful scan with kScanCutAtOnce keeps the connection for the cut. In mode 2
// the device is closed without ending the session commands, and only if the scan step had jogging.
// Everything else, including the calibrate result outside mode 2, goes through EndSessionAndClose.
void CZR_NuboHpglAutoPrint2CutDialog::EndWithResult(int result)
{
    if (result == 2 && SessionBegun) {
        EndSessionAndClose(1);
    } else if (result == 1 && (ScanFlags() & kScanCutAtOnce) && scanSucceeded) {
        // Left open for the cut.
    } else if (ScanMode() == 2) {
        if (ScanStepWithJog()) {
            SessionBegun = false;
            if (device)
                device->Close();
        }
    } else {
        EndSessionAndClose(1);
    }
    Finish(result);
}

// ---- Graphtec -----------------------------------------------------------------------------------

CZR_NuboGraphtecAutoPrint2CutDialog::~CZR_NuboGraphtecAutoPrint2CutDialog()
{
    JoinScan();
}

void CZR_NuboGraphtecAutoPrint2CutDialog::JoinScan()
{
    if (scanThread.joinable())
        scanThread.join();
}

// Unlike the common version, this one neither begins a command session at the scan step nor looks
// at autoStart.
void CZR_NuboGraphtecAutoPrint2CutDialog::GoToStep(int newStep)
{
    step = newStep;
    CZR_NuboControlBladeMoverHpgl* pad = jogPad.get();
    prevButton.Enable(step != kStepIntro);
    nextButton.Enable(true);
    if (step == kStepIntro) {
        ShowHintPage(u"intro");
        if (pad) {
            pad->SetMode(0);
            pad->SetEnabled(false);
        }
        SetNextCaption(kTextNext);
    } else if (step == kStepScan) {
        ShowHintPage(u"scan");
        SetNextCaption(controller_strings::kStartScan);
    } else {
        ShowHintPage(u"done");
        if (pad)
            pad->SetMode(1);
        SetNextCaption(kTextCut);
    }
}

void CZR_NuboGraphtecAutoPrint2CutDialog::OnNext()
{
    if (step == kStepIntro) {
        // Any mode other than 0 ends on the introduction, whereas the common class tells modes 1
        // and 2 apart.
        if (ScanMode() != 0) {
            if (SaveSettings())
                EndWithResult(1);
            return;
        }
        Step(+1);
    } else if (step == kStepScan) {
        RunScan();
    } else if (SaveSettings()) {
        if (jogPad)
            jogPad->NotifyPosition();
        else
            OnPositionConfirmed(0, 0);
    }
}

void CZR_NuboGraphtecAutoPrint2CutDialog::OnPositionConfirmed(int32_t x, int32_t y)
{
    ShowHeadPosition(x, y);
    if (step == kStepScan) {
        RunScan();
    } else if (step == kStepDone && SaveSettings()) {
        HandOverFoundMarks();
        EndWithResult(1);
    }
}

// The thread holds pointers to this dialog and to the local progress window, so it must be joined
// before the function returns. The join also makes the thread's write to scanSucceeded visible
// here, which is why the flag is read only afterwards.
void CZR_NuboGraphtecAutoPrint2CutDialog::RunScan()
{
    scanSucceeded = false;
    CZR_NuboHpglAutoScanProgressDialog progress([this](CZR_NuboProgress* report) { StartMarkScan(report); });
    // Over this dialog, so that nothing in it can start a second search meanwhile.
    progress.RunModal(CZR_NuboHpglAutoScanProgressDialog::kTemplateId, GetWindow());
    // The window ends when the search thread finished it; the thread is then at its end.
    JoinScan();
    if (scanSucceeded)
        EndWithResult(1);
    else
        MessageBoxError(GetWindow(), kCaptionError, controller_strings::kScanFailure);
}

// Starts the search and returns: the user-interface thread keeps serving the progress window
// (and every other window) while the cutter searches, and joins the thread once the window ends.
void CZR_NuboGraphtecAutoPrint2CutDialog::StartMarkScan(CZR_NuboProgress* progress)
{
    // Assigning to a std::thread that is still joinable would terminate the program, so an earlier
    // search is joined first.
    JoinScan();
    CZR_NuboDevice* scanDevice = device;
    CZR_NuboRegMarksBase* scanMarks = marks;
    scanThread = std::thread([this, scanDevice, scanMarks, progress] {
        const bool found = scanDevice && scanDevice->ReadRegMarks(scanMarks);
        if (found)
            MakeSinglePass();
        // Stored before Finish, because Finish lets the progress window end and RunScan go on to
        // the result.
        scanSucceeded = found;
        if (progress)
            progress->Finish();
    });
}

// ---- Tavix --------------------------------------------------------------------------------------

bool CZR_NuboTavixAutoPrint2CutDialog::SetupControls()
{
    CZR_NuboHpglAutoPrint2CutDialog::SetupControls();
    // Comes after the common setup, which may have shown the button according to the cutter's
    // capabilities.
    if (HWND calibrate = GetDlgItem(GetWindow(), kCalibrateItem))
        ShowWindow(calibrate, SW_HIDE);
    return true;
}

void CZR_NuboTavixAutoPrint2CutDialog::GoToStep(int newStep)
{
    step = newStep;
    CZR_NuboControlBladeMoverHpgl* pad = jogPad.get();
    prevButton.Enable(step != kStepIntro);
    nextButton.Enable(true);
    if (step == kStepIntro) {
        ShowHintPage(u"intro");
        if (pad) {
            pad->SetMode(0);
            pad->SetEnabled(false);
        }
        SetNextCaption(kTextNext);
    } else if (step == kStepScan) {
        ShowHintPage(u"scan_ivorn");
        SetNextCaption(controller_strings::kScanAndCut);
        if (pad)
            pad->SetMode(2);
    } else {
        ShowHintPage(u"done");
        if (pad)
            pad->SetMode(1);
        SetNextCaption(kTextCut);
    }
}

void CZR_NuboTavixAutoPrint2CutDialog::OnNext()
{
    if (step == kStepIntro) {
        Step(+1);
        return;
    }
    // Settings are saved before the position is confirmed, because OnPositionConfirmed ends the
    // dialog without saving.
    if (!SaveSettings())
        return;
    if (jogPad)
        jogPad->NotifyPosition();
    else
        OnPositionConfirmed(0, 0);
}

void CZR_NuboTavixAutoPrint2CutDialog::OnPositionConfirmed(int32_t x, int32_t y)
{
    ShowHeadPosition(x, y);
    if (step == kStepScan) {
        // The return value is dropped: the dialog ends with 1 whether or not the read worked.
        if (device)
            (void)device->ReadRegMarks(marks);
        EndWithResult(1);
    } else if (step == kStepDone) {
        EndWithResult(1);
    }
}

void CZR_NuboTavixAutoPrint2CutDialog::EndWithResult(int result)
{
    if (result == 1) {
        Finish(kEndCut);
        return;
    }
    EndSessionAndClose(1);
    Finish(result);
}

// ---- Pazzles ------------------------------------------------------------------------------------

CZR_NuboPazzlesAutoPrint2CutDialog::CZR_NuboPazzlesAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                                       CZR_NuboDocument* documentUsed,
                                                                       CZR_NuboCutJob* job,
                                                                       CZR_NuboDevice* deviceUsed,
                                                                       PrintCutMarkRecord* markRecord)
    : CZR_NuboHpglAutoPrint2CutDialog(workspaceUI, documentUsed, job, deviceUsed, markRecord)
{
    // Cleared in the constructor, before SetupControls passes the mask to ShowExtraGroups, so
    // those groups are not attached.
    firstMask &= ~kExtraGroups;
}

void CZR_NuboPazzlesAutoPrint2CutDialog::SetHintFolder()
{
    SetHintFolderPath({u"pazzles", u"PrintCut"});
}

// Ignores the requested step, so the common setup ends up on the introduction even when it asks
// for the scan step.
void CZR_NuboPazzlesAutoPrint2CutDialog::GoToStep(int)
{
    step = kStepIntro;
    ShowHintPage(u"intro");
    prevButton.Enable(false);
    nextButton.Enable(true);
    SetNextCaption(controller_strings::kStartScan);
}

void CZR_NuboPazzlesAutoPrint2CutDialog::OnNext()
{
    if (SaveSettings())
        EndWithResult(1);
}

// Neither closes the device nor ends a session, as this class begins none; 1 becomes kEndCut and
// other results pass unchanged.
void CZR_NuboPazzlesAutoPrint2CutDialog::EndWithResult(int result)
{
    Finish(result == 1 ? kEndCut : result);
}

// ---- KNK Zing Orbit -----------------------------------------------------------------------------

void CZR_NuboKnkOrbitAutoPrint2CutDialog::SetHintFolder()
{
    SetHintFolderPath({u"knkzingorbit", u"PrintCut"});
}

void CZR_NuboKnkOrbitAutoPrint2CutDialog::EndWithResult(int result)
{
    // The session has to be ended while the device is still open, hence before Close. With result
    // 1 the commands are not ended here, only the flag is cleared.
    if (result != 1 && SessionBegun && device)
        device->EndCommands(1);
    SessionBegun = false;
    if (device)
        device->Close();
    Finish(result);
}
