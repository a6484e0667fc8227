#include "cutui/controllers/NuboAmCoZaDialogs.h"

#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/base/NuboDevice.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "document/NuboDocument.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlBladeMover.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

#include <cmath>
#include <utility>

namespace {

constexpr unsigned kCaptionError = 133;
constexpr unsigned kTextNoShapes = 415;
// The first page's move runs without the laser; the head needs this long to get there.
constexpr DWORD kFirstMovePauseMs = 2000;

int32_t Truncate(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value > 2.0e9)
        return 2000000000;
    if (value < -2.0e9)
        return -2000000000;
    return static_cast<int32_t>(value);
}

// A pen-up move of the head itself, the laser offset left out.
void MovePenUpRaw(CZR_NuboDevice* device, int32_t x, int32_t y)
{
    if (auto* hpgl = dynamic_cast<CZR_NuboDeviceHpgl*>(device)) {
        hpgl->PenUp(x, y);
        hpgl->Flush();
    }
}

} // namespace

// ---- Calibration ------------------------------------------------------------------------------------

CZR_NuboAmCoZaCalibrateDialog::CZR_NuboAmCoZaCalibrateDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                             CZR_NuboDevice* deviceUsed)
    : CZR_NuboHpglCalibrateDialog(workspaceUI, deviceUsed)
{
}

void CZR_NuboAmCoZaCalibrateDialog::BeginCutterSession()
{
    if (!SessionBegun && device) {
        device->BeginCommands();
        SessionBegun = true;
    }
    StartPollTimer();
}

void CZR_NuboAmCoZaCalibrateDialog::OnPollTimer()
{
    if (device && SessionBegun)
        device->TerminateAndFlush();
}

void CZR_NuboAmCoZaCalibrateDialog::ShowLaserStep()
{
    BeginCutterSession();
    MovePenUpRaw(device, bladeX, bladeY);
    ShowLaserPageAndButtons();
}

void CZR_NuboAmCoZaCalibrateDialog::ComputePointerOffset()
{
    ComputeOffsetRuleA(false);
}

// ---- Manual print-and-cut ---------------------------------------------------------------------------

void CZR_NuboAmCoZaPrint2CutDialog::SetHintFolder()
{
    SetHintFolderPath({u"amcoza", u"PrintCut_VSmart"});
}

bool CZR_NuboAmCoZaPrint2CutDialog::PageTarget(int page, double& x, double& y)
{
    if (!record || page < kStepFirst || page > kStepLast)
        return false;
    const PointD& e1 = record->expected[kMarkTopLeft];
    const PointD& e2 = record->expected[kMarkTopRight];
    const PointD& e3 = record->expected[kMarkBottomLeft];
    const PointD& e4 = record->expected[kMarkBottomRight];
    const PointD& m1 = record->measured[kMarkTopLeft];
    const PointD& m2 = record->measured[kMarkTopRight];
    const PointD& m3 = record->measured[kMarkBottomLeft];
    const bool turned = Orientation() == 1;
    switch (page) {
    case kStepFirst: {
        double matWidth = document ? document->GetMatWidth() / 1000.0 : 0.0;
        double matHeight = document ? document->GetMatHeight() / 1000.0 : 0.0;
        if (turned)
            std::swap(matWidth, matHeight);
        const double w = DocToDeviceX(96.0 * matWidth);
        const double h = DocToDeviceY(96.0 * matHeight);
        if (turned) {
            x = w - e4.x + e1.x;
            y = h - e4.y + e1.y;
        } else {
            x = w - (e2.x - e3.x);
            y = e3.y - e1.y;
        }
        return true;
    }
    case kStepSecond:
        x = turned ? e2.x - e1.x + m1.x : m3.x;
        y = turned ? m1.y : m3.y - (e3.y - e1.y);
        return true;
    default:
        x = turned ? m2.x : e2.x - e3.x + m1.x;
        y = turned ? m2.y - (e2.y - e3.y) : m1.y;
        return true;
    }
}

void CZR_NuboAmCoZaPrint2CutDialog::GoToStep(int newStep)
{
    if (newStep <= kStepIntro) {
        CZR_NuboHpglPrint2CutDialog::GoToStep(kStepIntro);
        return;
    }
    step = newStep > kStepLast ? kStepLast : newStep;
    static const char16_t* const kPages[] = {u"intro", u"regmarkTL", u"regmarkTR", u"regmarkBL", u"regmarkBR"};
    ShowHintPage(kPages[step]);
    CZR_NuboControlBladeMoverHpgl* pad = jogPad.get();
    double targetX = 0.0, targetY = 0.0, x = 0.0, y = 0.0;
    const bool move = PageTarget(step, targetX, targetY);
    if (move)
        MapPoint(targetX, targetY, x, y, false);
    if (step == kStepFirst) {
        prevButton.Enable(false);
        nextButton.Enable(false);
        if (move) {
            MovePenUpRaw(device, Truncate(x), Truncate(y));
            Sleep(kFirstMovePauseMs);
        }
        SetNextCaption(kTextNext);
        if (pad) {
            pad->SetEnabled(true);
            pad->SetMode(2);
        }
        prevButton.Enable(true);
        nextButton.Enable(true);
        return;
    }
    prevButton.Enable(true);
    nextButton.Enable(true);
    if (move)
        MoveHeadTo(x, y);
    if (pad) {
        pad->SetEnabled(true);
        pad->SetMode(step == kStepLast ? 1 : 2);
    }
    SetNextCaption(step == kStepLast ? kTextCut : kTextNext);
}

// ---- Automatic print-and-cut --------------------------------------------------------------------------

CZR_NuboAmCoZaAutoPrint2CutDialog::CZR_NuboAmCoZaAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                                     CZR_NuboDocument* documentUsed,
                                                                     CZR_NuboCutJob* job, CZR_NuboDevice* deviceUsed,
                                                                     PrintCutMarkRecord* record)
    : CZR_NuboHpglControllerDialogBase(workspaceUI, deviceUsed),
      CZR_NuboCutSettingsMaterialControls4(this, documentUsed, deviceUsed ? deviceUsed->cutter : nullptr),
      m_document(documentUsed), m_job(job), m_record(record)
{
    if (CZR_NuboCutter* cutter = CZR_NuboHpglControllerDialogBase::GetCutter()) {
        int32_t low = 1, high = 1;
        cutter->GetSpeedRange(&low, &high);
        SetSpeedRange(low, high);
        cutter->GetPressureRange(&low, &high);
        SetPressureRange(low, high);
        m_marks = cutter->GetRegMarks();
    }
}

CZR_NuboAmCoZaAutoPrint2CutDialog::~CZR_NuboAmCoZaAutoPrint2CutDialog() = default;

bool CZR_NuboAmCoZaAutoPrint2CutDialog::OnInitDialog()
{
    SetupControls();
    return true;
}

bool CZR_NuboAmCoZaAutoPrint2CutDialog::SetupControls()
{
    HWND window = GetWindow();
    CZR_NuboCutSettingsMaterialControls4::AttachControls();
    CZR_NuboCutSettingsMaterialControls4::InitControls();
    if (firstMask & kFlagSoftwareSpeed)
        m_softwareSpeed.AttachToDialogItem(kSoftwareSpeedItem, &window, 0);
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
    if (firstMask & kHasQualityList)
        AttachQualityList();
    if (firstMask & kHasMultiCut)
        AttachMultiCutList();
    const bool speed = (firstMask & kHasSpeedSlider) != 0;
    const bool pressure = (firstMask & kHasPressureSlider) != 0;
    for (CZR_Control* control : {static_cast<CZR_Control*>(&speedCaption), static_cast<CZR_Control*>(&speedSlider),
                                 static_cast<CZR_Control*>(&speedText)})
        if (speed && control->GetWindow())
            control->Show(true);
    for (CZR_Control* control : {static_cast<CZR_Control*>(&pressureCaption),
                                 static_cast<CZR_Control*>(&pressureSlider), static_cast<CZR_Control*>(&pressureText)})
        if (pressure && control->GetWindow())
            control->Show(true);
    if (m_marks)
        m_marks->show = true;
    SetHintFolder();
    hintPane.AttachToDialogItem(kHintItem, &window, 0);
    if (m_record)
        if (auto* positioned = dynamic_cast<CZR_NuboRegMarks*>(m_marks))
            for (int corner = 0; corner < 4; ++corner)
                m_record->expected[corner] = positioned->expected[corner];
    m_prev.AttachToDialogItem(kPrevItem, &window, 0);
    m_next.AttachToDialogItem(kNextItem, &window, 0);
    m_calibrate.AttachToDialogItem(kCalibrateItem, &window, 0);
    LoadValues();
    ShowPage(0);
    return true;
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::SetHintFolder()
{
    SetHintFolderPath({u"pazzles", u"PrintCut"});
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::LoadValues()
{
    SyncToolPresets();
    if (firstMask & kFlagSoftwareSpeed) {
        CZR_NuboCutterSettings* model = GetModelSettings();
        const bool on = model && model->use_software_speedforce;
        if (m_softwareSpeed.GetWindow())
            CheckDlgButton(GetWindow(), kSoftwareSpeedItem, on ? BST_CHECKED : BST_UNCHECKED);
        EnableSliders(on);
    }
}

bool CZR_NuboAmCoZaAutoPrint2CutDialog::SaveValues()
{
    if (!StoreControlsToTool())
        return false;
    if (m_job) {
        size_t checked = 0;
        for (size_t index = 0; index < m_job->colourGroups.GroupCount(); ++index)
            if (auto* group = m_job->colourGroups.GroupAt(index); group && group->checked)
                ++checked;
        if (checked == 0) {
            MessageBoxError(GetWindow(), kCaptionError, kTextNoShapes);
            return false;
        }
        m_job->ClearPasses();
        auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
        m_job->colourGroups.CollectCheckedObjects(pass->objects);
        pass->owner = m_job;
        m_job->AddPass(std::move(pass));
    }
    // An unbound box reads as unchecked.
    if (CZR_NuboCutterSettings* model = GetModelSettings())
        model->use_software_speedforce = m_softwareSpeed.GetWindow() && m_softwareSpeed.IsChecked();
    return true;
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::ShowPage(int page)
{
    m_page = page;
    if (page != 0)
        return;
    ShowHintPage(u"intro");
    m_prev.Enable(false);
    m_next.Enable(true);
    if (m_next.GetWindow())
        m_next.SetTextId(kTextStartScan);
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::ChangePage(int delta)
{
    if (m_page == 0) {
        if (!OpenDevice()) {
            ReportDeviceError();
            return;
        }
    }
    int next = m_page + delta;
    next = next < 0 ? 0 : next > 2 ? 2 : next;
    ShowPage(next);
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::OnNext()
{
    if (m_page == 0 && SaveValues())
        EndWithResult(1);
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::OnPrev()
{
    ChangePage(-1);
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::Cancel()
{
    if (m_marks)
        m_marks->show = false;
    EndWithResult(2);
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::OnCalibrate()
{
    EndWithResult(kCalibrateItem);
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::OnPrint()
{
    if (workspace)
        workspace->Print(m_document);
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::MoveHeadTo(double x, double y)
{
    MoveDeviceTo(Truncate(x), Truncate(y));
}

void CZR_NuboAmCoZaAutoPrint2CutDialog::EndWithResult(int result)
{
    Finish(result == 1 ? kNextItem : result);
}

bool CZR_NuboAmCoZaAutoPrint2CutDialog::OnCommand(int id, const DialogMessage& message)
{
    if (CZR_NuboCutSettingsMaterialControls4::OnCommand(id, HIWORD(message.wParam)))
        return true;
    switch (id) {
    case IDOK:
        // The dialog has no OK: Enter presses "Next", which checks the values first.
        return true;
    case IDCANCEL:
        Cancel();
        return true;
    case kSoftwareSpeedItem:
        if (m_softwareSpeed.GetWindow())
            EnableSliders(m_softwareSpeed.IsChecked());
        return true;
    case kCalibrateItem:
        OnCalibrate();
        return true;
    case kPrevItem:
        OnPrev();
        return true;
    case kNextItem:
        OnNext();
        return true;
    case kPrintItem:
        OnPrint();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboAmCoZaAutoPrint2CutDialog::OnHScroll(WPARAM, HWND control)
{
    return CZR_NuboCutSettingsMaterialControls4::OnScroll(control);
}
