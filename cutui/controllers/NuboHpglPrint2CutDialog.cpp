/*
 * Leads the user through pointing the cutter's head at printed registration marks, then passes the
 * measured positions to the registration marks object, which computes the correction for the cut.
 * GoToStep drives the head to where a mark is expected, the user jogs it onto the mark, and
 * OnPositionConfirmed records the position and chooses the next step. The layout, page mode and
 * orientation decide which corners are visited and in what order. Measurements collect in the
 * PrintCutMarkRecord, which can outlast one run of the dialog. The classes at the end vary the
 * sign of the pointer offset, the value ranges or the way the session is closed.
 */
#include "cutui/controllers/NuboHpglPrint2CutDialog.h"

#include "cutjob/NuboCutJob.h"
#include "cutters/CutMaterialPresetManager.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboDevice.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/window/Dialog.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlBladeMover.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

#include <cmath>

namespace {

constexpr unsigned kCaptionError = controller_strings::kError;
constexpr unsigned kTextNoShapes = controller_strings::kNoShapesToCut;

// Drops the fraction toward zero, so 12.9 gives 12 and -12.9 gives -12. NaN and infinities give 0
// and large values are limited, so 3.0e9 gives 2000000000; casting a double that does not fit in
// int32_t would be undefined behaviour.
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

} // namespace

// Without a cutter the result is 0, which matches none of the model numbers tested by the variants
// below, so they take their general branch.
int32_t ModelNumberOf(CZR_NuboCutter* cutter)
{
    return cutter ? cutter->current_model : 0;
}

CZR_NuboHpglPrint2CutDialog::CZR_NuboHpglPrint2CutDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                         CZR_NuboDocument* documentUsed, CZR_NuboCutJob* job,
                                                         CZR_NuboDevice* deviceUsed, PrintCutMarkRecord* markRecord)
    : CZR_NuboHpglControllerDialogBase(workspaceUI, deviceUsed),
      CZR_NuboCutSettingsMaterialControls4(this, documentUsed, deviceUsed ? deviceUsed->cutter : nullptr),
      document(documentUsed), cutJob(job), record(markRecord)
{
    firstMask &= ~kFlagNoHolder;
    // The flag is copied from the model once, here; BeginCutterSession later uses it to decide
    // whether to start the poll timer.
    if (CZR_NuboCutterSettings* model = GetModelSettings(); model && model->keep_alive)
        firstMask |= kFlagKeepAlive;
    CZR_NuboCutter* cutter = CZR_NuboHpglControllerDialogBase::GetCutter();
    if (CZR_NuboCutterSettings* model = GetModelSettings())
        if (model->material_presets)
            model->material_presets->SetTypeFilter(1);
    if (cutter) {
        // Stays null when the cutter's marks are of another type. The code below tests for that,
        // and Layout then answers kRegLayoutFour.
        regMarks = dynamic_cast<CZR_NuboRegMarks*>(cutter->GetRegMarks());
        int32_t low = 1, high = 1;
        cutter->GetSpeedRange(&low, &high);
        SetSpeedRange(low, high);
        cutter->GetPressureRange(&low, &high);
        SetPressureRange(low, high);
    }
    // The mat size is held in thousandths of an inch, so 12000 becomes 12.0. MapPoint multiplies
    // by 96 to get document units.
    if (document)
        SetMatSizeOfJob(document->GetMatWidth() / 1000.0, document->GetMatHeight() / 1000.0);
}

CZR_NuboHpglPrint2CutDialog::~CZR_NuboHpglPrint2CutDialog() = default;

void CZR_NuboHpglPrint2CutDialog::GetPointerOffset(double& x, double& y)
{
    const CalibrationOffset& offset = GetCalibrationOffset();
    x = offset.calX.load();
    y = offset.calY.load();
}

// True selects the route that measures all four corners. Without a document or current page the
// answer is false, and the route then depends on Layout.
bool CZR_NuboHpglPrint2CutDialog::IsAbsolutePage() const
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRegistrationMode() == kRegistrationCorners;
}

int32_t CZR_NuboHpglPrint2CutDialog::Orientation() const
{
    return document ? document->GetOrientation() : 0;
}

int32_t CZR_NuboHpglPrint2CutDialog::Layout() const
{
    return regMarks ? regMarks->layout : kRegLayoutFour;
}

// ---- Set-up -------------------------------------------------------------------------------------

bool CZR_NuboHpglPrint2CutDialog::SetupControls()
{
    // All controls are attached before LoadSettings and the first hint page, because those write
    // to them. The cut settings block comes first, as the lists and sliders shown further down
    // belong to it.
    HWND window = GetWindow();
    if (firstMask & kFlagCutSettings) {
        CZR_NuboCutSettingsMaterialControls4::AttachControls();
        CZR_NuboCutSettingsMaterialControls4::InitControls();
    }
    if (firstMask & kFlagSoftwareSpeed) {
        softwareSpeedCheck.AttachToDialogItem(kSoftwareSpeedItem, &window, 0);
        softwareSpeedCheck.Show(true);
    }
    if (firstMask & kFlagCutSettings) {
        if (firstMask & kHasQualityList)
            AttachQualityList();
        if (firstMask & kHasMultiCut)
            AttachMultiCutList();
        if (firstMask & kHasSpeedSlider) {
            speedCaption.Show(true);
            speedSlider.Show(true);
            speedText.Show(true);
        }
        if (firstMask & kHasPressureSlider) {
            pressureCaption.Show(true);
            pressureSlider.Show(true);
            pressureText.Show(true);
        }
    }
    // Cancel switches this off again.
    if (regMarks)
        regMarks->show = true;
    SetHintFolder();
    hintPane.AttachToDialogItem(kHintItem, &window, 0);
    // GoToStep reads the expected corners from the record and not from regMarks, so they must be
    // copied before any step is entered.
    if (record && regMarks)
        for (int corner = 0; corner < 4; ++corner)
            record->expected[corner] = regMarks->expected[corner];
    mark1Text.AttachToDialogItem(kMark1Item, &window, 0);
    mark2Text.AttachToDialogItem(kMark2Item, &window, 0);
    mark3Text.AttachToDialogItem(kMark3Item, &window, 0);
    prevButton.AttachToDialogItem(kPrevItem, &window, 0);
    nextButton.AttachToDialogItem(kNextItem, &window, 0);
    LoadSettings();
    // A fresh run clears the mask so that corners from an abandoned run do not count as measured.
    // The positions themselves stay in the record until StoreMark overwrites them.
    if (!record || !record->previewDone) {
        if (record)
            record->measuredMask = 0;
        mark1Text.SetTextId(kTextNotAvailable);
        mark2Text.SetTextId(kTextNotAvailable);
        mark3Text.SetTextId(kTextNotAvailable);
        step = kStepIntro;
        GoToStep(kStepIntro);
        return true;
    }
    // The marks of an earlier run: straight to the last step.
    const bool bottom = Layout() == kRegLayoutThreeBottom;
    ShowMark(mark1Text, record->measured[kMarkTopLeft].x, record->measured[kMarkTopLeft].y);
    // The second label shows the middle mark of the route, which is the bottom left one when the
    // layout has two marks at the bottom and the top right one otherwise.
    const PointD& second = bottom ? record->measured[kMarkBottomLeft] : record->measured[kMarkTopRight];
    ShowMark(mark2Text, second.x, second.y);
    ShowMark(mark3Text, record->measured[kMarkBottomRight].x, record->measured[kMarkBottomRight].y);
    step = kStepLast;
    ShowHintPage(u"regmarkBR");
    prevButton.Enable(true);
    nextButton.Enable(true);
    MoveDeviceTo(Truncate(record->measured[kMarkBottomRight].x), Truncate(record->measured[kMarkBottomRight].y));
    if (jogPad) {
        jogPad->SetEnabled(true);
        jogPad->SetMode(1);
    }
    SetNextCaption(kTextCut);
    return true;
}

void CZR_NuboHpglPrint2CutDialog::SetHintFolder()
{
    SetHintFolderPath({u"hpgl", u"PrintCut"});
}

void CZR_NuboHpglPrint2CutDialog::SetNextCaption(unsigned stringId)
{
    // Skipped until the button is attached to a window.
    if (nextButton.GetWindow())
        nextButton.SetTextId(stringId);
}

void CZR_NuboHpglPrint2CutDialog::ShowMark(CZR_ControlStaticText& text, double x, double y)
{
    // Converts device units to inches for display only; the record keeps the full values. With
    // 1016 units per inch, 2540 is shown as 2.50.
    const double units = UnitsPerInch();
    // The values are shown as single-precision numbers, as the cutter reports them.
    const float fx = static_cast<float>(x / units);
    const float fy = static_cast<float>(y / units);
    text.SetTextFormat(true, u"%.2f, %.2f", static_cast<double>(fx), static_cast<double>(fy));
}

// ---- Frames and moves ---------------------------------------------------------------------------

double CZR_NuboHpglPrint2CutDialog::DocToDeviceX(double value)
{
    CZR_NuboCutter* cutter = CZR_NuboHpglControllerDialogBase::GetCutter();
    // Document units are 96 per inch. Without a cutter the plain scale is used, so 192 becomes two
    // inches' worth of device units.
    return cutter ? cutter->DocToDeviceX(value) : value / 96.0 * UnitsPerInch();
}

double CZR_NuboHpglPrint2CutDialog::DocToDeviceY(double value)
{
    CZR_NuboCutter* cutter = CZR_NuboHpglControllerDialogBase::GetCutter();
    return cutter ? cutter->DocToDeviceY(value) : value / 96.0 * UnitsPerInch();
}

// Converts between the page frame and the cutter frame, both in device units; fromCutter selects
// the direction. The cutter's X axis runs against the page's, and a turned page also swaps the
// axes. Take a mat 12 inches wide and 10 high at 1000 units per inch on both axes. Unturned, page
// point (2000, 3000) maps to (10000, 3000), and the same formula leads back.
void CZR_NuboHpglPrint2CutDialog::MapPoint(double x, double y, double& outX, double& outY, bool fromCutter)
{
    const double width = matSizeOfJob[0];
    const double height = matSizeOfJob[1];
    // Turned, with the same mat, page point (2000, 3000) gives outX 12000 - 3000 = 9000 and outY
    // 10000 - 2000 = 8000. The way back needs width and height exchanged: (9000, 8000) gives outX
    // 10000 - 8000 = 2000 and outY 12000 - 9000 = 3000.
    if (Orientation() == 1) {
        const double a = fromCutter ? DocToDeviceX(96.0 * width) : DocToDeviceX(96.0 * height);
        const double b = fromCutter ? 96.0 * height : 96.0 * width;
        outY = a - x;
        outX = DocToDeviceY(b) - y;
        return;
    }
    const double c = fromCutter ? DocToDeviceX(96.0 * width) : DocToDeviceY(96.0 * width);
    outX = c - x;
    outY = y;
}

void CZR_NuboHpglPrint2CutDialog::MoveHeadTo(double x, double y)
{
    MoveDeviceTo(Truncate(x), Truncate(y));
}

// Turns a head position at which the pointer is on a mark into the matching blade position. The
// signs depend on how the pointer is mounted, which is why variants override this. With x at 5000
// and an X offset of 40 the result here is 4960.
void CZR_NuboHpglPrint2CutDialog::PointerToBlade(double x, double y, double& outX, double& outY)
{
    double px = 0.0, py = 0.0;
    GetPointerOffset(px, py);
    outX = x - px;
    outY = y - py;
}

// Carries the error of the first mark over to the next one. If that mark was expected at (1000,
// 2000) and measured at (1010, 2020), a mark expected at (9000, 2000) is sought at (9010, 2020).
// The sum is made in the page frame and mapped to the cutter afterwards.
void CZR_NuboHpglPrint2CutDialog::MoveToPredicted(const PointD& base, const PointD& from, const PointD& to)
{
    double x = 0.0, y = 0.0;
    MapPoint(base.x + (to.x - from.x), base.y + (to.y - from.y), x, y, false);
    MoveHeadTo(x, y);
}

// ---- Steps --------------------------------------------------------------------------------------

void CZR_NuboHpglPrint2CutDialog::GoToStep(int newStep)
{
    step = newStep;
    CZR_NuboControlBladeMoverHpgl* pad = jogPad.get();
    // The jog pad stays disabled here because the device is opened only on leaving the intro, in
    // Step.
    if (step == kStepIntro) {
        ShowHintPage(u"intro");
        prevButton.Enable(false);
        nextButton.Enable(true);
        SetNextCaption(kTextNext);
        if (pad) {
            pad->SetMode(0);
            pad->SetEnabled(false);
        }
        return;
    }
    prevButton.Enable(true);
    nextButton.Enable(true);
    // Without a record the pages and buttons still change, but the head is not moved.
    const PointD* e = record ? record->expected : nullptr;
    const PointD* m = record ? record->measured : nullptr;
    const bool turned = Orientation() == 1;
    if (step == kStepFirst) {
        ShowHintPage(u"regmarkTL");
        if (e && document) {
            const double xw = DocToDeviceX(96.0 * document->GetMatWidth() / 1000.0);
            const double yh = DocToDeviceY(96.0 * document->GetMatHeight() / 1000.0);
            // Nothing is measured yet, so the first target comes from the distances between
            // expected marks. With equal X and Y scales the mat size cancels out in MapPoint:
            // marks 8000 apart in X and 5000 in Y send the head to (8000, 5000), or to (5000,
            // 8000) on a turned page.
            PointD p;
            if (turned)
                p = {yh - (e[kMarkBottomRight].x - e[kMarkTopLeft].x), xw - (e[kMarkBottomRight].y - e[kMarkTopLeft].y)};
            else
                p = {xw - (e[kMarkTopRight].x - e[kMarkBottomLeft].x), e[kMarkBottomLeft].y - e[kMarkTopLeft].y};
            double x = 0.0, y = 0.0;
            MapPoint(p.x, p.y, x, y, false);
            MoveHeadTo(x, y);
        }
        SetNextCaption(kTextNext);
        if (pad) {
            pad->SetEnabled(true);
            pad->SetMode(2);
        }
        return;
    }
    static const char16_t* const kPages[] = {u"", u"", u"regmarkTR", u"regmarkBL", u"regmarkBR"};
    // The index check keeps an unexpected step value from reading outside the table.
    ShowHintPage(kPages[step < 0 || step > 4 ? 0 : step]);
    if (e && m) {
        // From the first measured mark by the offset the layout expects between the two marks.
        const PointD& base = turned ? m[kMarkTopLeft] : m[kMarkBottomLeft];
        const PointD& from = turned ? e[kMarkTopLeft] : e[kMarkBottomLeft];
        // The corner chosen for each step must be the one that RecordMark2, RecordMark3 and
        // RecordMark4 store for the same step and orientation. Otherwise the head would go to one
        // mark and the position would be filed under another.
        int target = kMarkTopLeft;
        if (step == kStepSecond)
            target = turned ? kMarkTopRight : kMarkTopLeft;
        else if (step == kStepThird)
            target = turned ? kMarkBottomLeft : kMarkBottomRight;
        else
            target = turned ? kMarkBottomRight : kMarkTopRight;
        MoveToPredicted(base, from, e[target]);
    }
    if (pad)
        pad->SetEnabled(true);
    if (step == kStepLast) {
        if (pad)
            pad->SetMode(1);
        SetNextCaption(kTextCut);
    } else {
        if (pad)
            pad->SetMode(2);
        SetNextCaption(kTextNext);
    }
}

void CZR_NuboHpglPrint2CutDialog::Step(int delta)
{
    // A failed open reports the error and leaves the dialog on the intro, so Next can be tried
    // again.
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
    if (next > kStepLast)
        next = kStepLast;
    GoToStep(next);
}

bool CZR_NuboHpglPrint2CutDialog::BeginCutterSession()
{
    // Saving comes first because it can refuse, and then no commands have been begun and no timer
    // started.
    if (!SaveSettings())
        return false;
    // The user can go back to the intro and forward again, so the flag keeps BeginCommands from
    // being sent twice in one session.
    if (!SessionBegun && device) {
        device->BeginCommands();
        SessionBegun = true;
    }
    if (firstMask & kFlagKeepAlive)
        StartPollTimer();
    return true;
}

void CZR_NuboHpglPrint2CutDialog::OnPollTimer()
{
    // Ticks that arrive before the session has begun do nothing.
    if (device && SessionBegun)
        device->TerminateAndFlush();
}

void CZR_NuboHpglPrint2CutDialog::OnNext()
{
    // Past the intro this method changes no step itself. It asks the jog pad to report its
    // position, and recording and the choice of the next step are left to OnPositionConfirmed.
    if (step == kStepIntro) {
        Step(+1);
        return;
    }
    // The last step asks for valid settings before the position is reported, so a refused value
    // keeps the user on this page.
    if (step == kStepLast && !SaveSettings())
        return;
    if (jogPad)
        jogPad->NotifyPosition();
}

void CZR_NuboHpglPrint2CutDialog::OnPrev()
{
    // Going back is not simply one step less, because the three-mark layouts leave a step out.
    // Both middle steps return to the first mark, and the last one returns to whichever middle
    // step the layout uses. A mark measured again replaces its old position.
    if (step == kStepSecond || step == kStepThird) {
        GoToStep(kStepFirst);
        return;
    }
    if (step == kStepLast) {
        if (Layout() == kRegLayoutThreeTop)
            GoToStep(kStepSecond);
        else if (Layout() == kRegLayoutThreeBottom)
            GoToStep(kStepThird);
        return;
    }
    Step(-1);
}

// Chooses the route. With kRegLayoutThreeTop it is first, second, last; with kRegLayoutThreeBottom
// it is first, third, last. A page in corner mode takes first, second, last, third, so the steps
// are not visited in numeric order and the third one finishes the dialog.
void CZR_NuboHpglPrint2CutDialog::OnPositionConfirmed(int32_t x, int32_t y)
{
    ShowHeadPosition(x, y);
    const bool absolute = IsAbsolutePage();
    switch (step) {
    case kStepFirst:
        RecordMark1(x, y);
        if (absolute || Layout() == kRegLayoutThreeTop)
            GoToStep(kStepSecond);
        else if (Layout() == kRegLayoutThreeBottom)
            GoToStep(kStepThird);
        break;
    case kStepSecond:
        RecordMark2(x, y);
        GoToStep(kStepLast);
        break;
    case kStepThird:
        if (absolute) {
            // Settings are saved before the final mark is recorded, because RecordMark3 hands the
            // marks over on such a page. If saving fails, nothing is handed over and the step can
            // be confirmed again.
            if (SaveSettings()) {
                RecordMark3(x, y);
                EndWithResult(1);
            }
        } else {
            RecordMark3(x, y);
            GoToStep(kStepLast);
        }
        break;
    case kStepLast:
        if (absolute) {
            RecordMark4(x, y);
            GoToStep(kStepThird);
        } else if (SaveSettings()) {
            RecordMark4(x, y);
            EndWithResult(1);
        }
        break;
    default:
        break;
    }
}

// ---- Marks --------------------------------------------------------------------------------------

void CZR_NuboHpglPrint2CutDialog::StoreMark(int corner, CZR_ControlStaticText* label, int32_t x, int32_t y)
{
    double bx = 0.0, by = 0.0, mx = 0.0, my = 0.0;
    // The pointer offset is removed in the cutter frame, before mapping, because the mapping
    // mirrors X and may swap the axes, which would give the offset the wrong sign or axis. On an
    // unturned mat 12 inches wide at 1000 units per inch, head (5000, 3000) with offset (40, 10)
    // becomes (4960, 2990) and is stored as (7040, 2990).
    PointerToBlade(x, y, bx, by);
    MapPoint(bx, by, mx, my, true);
    if (label)
        ShowMark(*label, mx, my);
    if (!record)
        return;
    record->measured[corner] = {mx, my};
    // One bit for each corner index, so corner 2 sets the value 4. Measuring a corner again leaves
    // the mask unchanged.
    record->measuredMask |= 1u << corner;
}

// This corner is also the base from which GoToStep predicts the later marks, so the two choices
// must agree.
void CZR_NuboHpglPrint2CutDialog::RecordMark1(int32_t x, int32_t y)
{
    StoreMark(Orientation() == 1 ? kMarkTopLeft : kMarkBottomLeft, &mark1Text, x, y);
}

void CZR_NuboHpglPrint2CutDialog::RecordMark2(int32_t x, int32_t y)
{
    StoreMark(Orientation() == 1 ? kMarkTopRight : kMarkTopLeft, &mark2Text, x, y);
}

void CZR_NuboHpglPrint2CutDialog::RecordMark3(int32_t x, int32_t y)
{
    // With kRegLayoutThreeBottom this is the second mark measured, hence the second label.
    StoreMark(Orientation() == 1 ? kMarkBottomLeft : kMarkBottomRight, &mark2Text, x, y);
    // In corner mode this is the fourth and last mark, so the record holds all corners by now.
    if (IsAbsolutePage())
        HandOverMarks(true);
}

void CZR_NuboHpglPrint2CutDialog::RecordMark4(int32_t x, int32_t y)
{
    const bool absolute = IsAbsolutePage();
    StoreMark(Orientation() == 1 ? kMarkBottomRight : kMarkTopRight, absolute ? nullptr : &mark3Text, x, y);
    // In corner mode one mark is still to come, and RecordMark3 does the handover.
    if (absolute)
        return;
    // Must run before the handover, which reads a corner the user may not have visited. On an
    // unturned page with kRegLayoutThreeTop, bottom left, top left and top right are measured, but
    // bottom right is read as well.
    CompleteMissingCorner();
    HandOverMarks(false);
}

void CZR_NuboHpglPrint2CutDialog::CompleteMissingCorner()
{
    if (record)
        ::CompleteMissingCorner(*record);
}

void CZR_NuboHpglPrint2CutDialog::HandOverMarks(bool allFour)
{
    if (!record || !regMarks)
        return;
    // In the three-mark case the two diagonal corners are passed on together with the third one
    // that the layout names; the fourth entry in regMarks is left as it was.
    if (allFour) {
        for (int corner = 0; corner < 4; ++corner)
            regMarks->measured[corner] = record->measured[corner];
    } else {
        regMarks->measured[kMarkTopLeft] = record->measured[kMarkTopLeft];
        regMarks->measured[kMarkBottomRight] = record->measured[kMarkBottomRight];
        if (Layout() == kRegLayoutThreeTop)
            regMarks->measured[kMarkTopRight] = record->measured[kMarkTopRight];
        else if (Layout() == kRegLayoutThreeBottom)
            regMarks->measured[kMarkBottomLeft] = record->measured[kMarkBottomLeft];
    }
    // Comes after the copying, since the correction is computed from the measured corners just
    // stored.
    if (document)
        regMarks->ComputeCorrection(*document);
}

// ---- Values -------------------------------------------------------------------------------------

void CZR_NuboHpglPrint2CutDialog::LoadSettings()
{
    if (!(firstMask & kFlagCutSettings))
        return;
    SyncToolPresets();
    if (firstMask & kFlagSoftwareSpeed) {
        CZR_NuboCutterSettings* model = GetModelSettings();
        const bool on = model && model->use_software_speedforce;
        if (softwareSpeedCheck.GetWindow())
            CheckDlgButton(GetWindow(), kSoftwareSpeedItem, on ? BST_CHECKED : BST_UNCHECKED);
        // The sliders can be used only while speed and pressure are set by software.
        EnableSliders(on);
    }
}

// Besides storing the controls, this rebuilds the job's cutting pass, so it can fail for two
// reasons: a value is refused or no colour group is checked. It is called several times during one
// run, which works because MakeCheckedPass clears the old passes first.
bool CZR_NuboHpglPrint2CutDialog::SaveSettings()
{
    if ((firstMask & kFlagCutSettings) && !StoreControlsToTool())
        return false;
    if (firstMask & kFlagSoftwareSpeed)
        if (CZR_NuboCutterSettings* model = GetModelSettings())
            if (softwareSpeedCheck.GetWindow())
                model->use_software_speedforce = softwareSpeedCheck.IsChecked();
    return MakeCheckedPass(cutJob, GetWindow());
}

bool CZR_NuboHpglPrint2CutDialog::MakeCheckedPass(CZR_NuboCutJob* job, HWND owner)
{
    // Without a job there is nothing to build, and true lets the dialog go on.
    if (!job)
        return true;
    // Counted before the passes are cleared, so a job with nothing checked keeps its old passes
    // when the message appears.
    size_t checked = 0;
    for (size_t index = 0; index < job->colourGroups.GroupCount(); ++index)
        if (auto* group = job->colourGroups.GroupAt(index); group && group->checked)
            ++checked;
    if (checked == 0) {
        MessageBoxError(owner, kCaptionError, kTextNoShapes);
        return false;
    }
    job->ClearPasses();
    // The pass is filled and given its owner before the move, because the local pointer is empty
    // afterwards. All checked groups share this single pass: with two of three groups checked, one
    // pass holds the objects of both.
    auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
    job->colourGroups.CollectCheckedObjects(pass->objects);
    pass->owner = job;
    job->AddPass(std::move(pass));
    return true;
}

// ---- Commands -----------------------------------------------------------------------------------

bool CZR_NuboHpglPrint2CutDialog::OnCommand(int id, const DialogMessage& message)
{
    // The material controls see each command first, and one they handle does not reach the switch.
    // The high word of wParam carries the notification code.
    if ((firstMask & kFlagCutSettings) &&
        CZR_NuboCutSettingsMaterialControls4::OnCommand(id, HIWORD(message.wParam)))
        return true;
    switch (id) {
    case 2:
        Cancel();
        return true;
    case kSoftwareSpeedItem:
        OnSoftwareSpeedPressureToggled();
        return true;
    case kCalibrateItem:
        OnCalibrateLaser();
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

// The display flag set in SetupControls is cleared here and not in EndWithResult, so ending with 1
// leaves the marks shown.
void CZR_NuboHpglPrint2CutDialog::Cancel()
{
    if (regMarks)
        regMarks->show = false;
    EndWithResult(2);
}

bool CZR_NuboHpglPrint2CutDialog::OnHScroll(WPARAM, HWND control)
{
    return CZR_NuboCutSettingsMaterialControls4::OnScroll(control);
}

bool CZR_NuboHpglPrint2CutDialog::OnControlNotify(WPARAM codeOrWindow, HWND control)
{
    // Edit boxes are handled only if the cut settings were attached in SetupControls, which tests
    // the same flag.
    if (firstMask & kFlagCutSettings)
        return OnEditValue(static_cast<int>(codeOrWindow), control);
    return false;
}

void CZR_NuboHpglPrint2CutDialog::OnCalibrateLaser()
{
    // The result is not tested, so calibration ends the dialog even when saving was refused.
    SaveSettings();
    EndWithResult(kEndCalibrate);
}

void CZR_NuboHpglPrint2CutDialog::OnPrint()
{
    if (workspace)
        workspace->Print(document);
}

void CZR_NuboHpglPrint2CutDialog::EndWithResult(int result)
{
    // Result 1 means the cut follows, so the session is left open here. Other results close it
    // before the dialog finishes.
    if (result != 1)
        EndSessionAndClose(1);
    Finish(result);
}

void CZR_NuboHpglPrint2CutDialog::OnSoftwareSpeedPressureToggled()
{
    if (softwareSpeedCheck.GetWindow())
        EnableSliders(softwareSpeedCheck.IsChecked());
}

void CZR_NuboHpglPrint2CutDialog::RefreshSpeedText()
{
    ShowSpeedText(speedText, SliderPosition(speedSlider));
}

void CZR_NuboHpglPrint2CutDialog::RefreshSpeedPressure()
{
    CZR_NuboCutter* cutter = CZR_NuboHpglControllerDialogBase::GetCutter();
    if (!cutter)
        return;
    // The starting values give a range of 1 to 1 if the cutter leaves them unchanged. The texts
    // are refreshed last because they read slider positions that belong to the new ranges.
    int32_t low = 1, high = 1;
    cutter->GetSpeedRange(&low, &high);
    SetSpeedRange(low, high);
    cutter->GetPressureRange(&low, &high);
    SetPressureRange(low, high);
    ShowPressureText(SliderPosition(pressureSlider));
    RefreshSpeedText();
}

// ---- Brand variants -----------------------------------------------------------------------------

void CZR_NuboBlackCatPrint2CutSpDialog::PointerToBlade(double x, double y, double& outX, double& outY)
{
    double px = 0.0, py = 0.0;
    GetPointerOffset(px, py);
    outX = x - px;
    // Y is added here where the base class subtracts it: with y at 3000 and an offset of 10 the
    // result is 3010 instead of 2990.
    outY = y + py;
}

CZR_NuboPeldraPrint2CutSpDialog::CZR_NuboPeldraPrint2CutSpDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                                 CZR_NuboDocument* documentUsed, CZR_NuboCutJob* job,
                                                                 CZR_NuboDevice* deviceUsed,
                                                                 PrintCutMarkRecord* markRecord)
    : CZR_NuboHpglPrint2CutDialog(workspaceUI, documentUsed, job, deviceUsed, markRecord)
{
    // Added after the base constructor, so the keep-alive flag it may have set is kept.
    // SetupControls reads the mask later and shows the controls it names.
    firstMask |= kFlagsUsual;
}

void CZR_NuboPeldraPrint2CutSpDialog::PointerToBlade(double x, double y, double& outX, double& outY)
{
    double px = 0.0, py = 0.0;
    GetPointerOffset(px, py);
    outX = x - px;
    outY = y + py;
}

void CZR_NuboKnkPrint2CutSpDialog::PointerToBlade(double x, double y, double& outX, double& outY)
{
    double px = 0.0, py = 0.0;
    GetPointerOffset(px, py);
    outX = x - px;
    outY = y + py;
}

void CZR_NuboSilverBulletPrint2CutSpDialog::PointerToBlade(double x, double y, double& outX, double& outY)
{
    double px = 0.0, py = 0.0;
    GetPointerOffset(px, py);
    // Model 1 has the X offset reversed: with x at 5000 and an offset of 40 it gives 5040, and
    // other models give 4960. Y is added for all of them.
    outX = ModelNumberOf(CZR_NuboHpglControllerDialogBase::GetCutter()) == 1 ? x + px : x - px;
    outY = y + py;
}

void CZR_NuboGazellePrint2CutDialog::PointerToBlade(double x, double y, double& outX, double& outY)
{
    double px = 0.0, py = 0.0;
    GetPointerOffset(px, py);
    // Both axes follow the opposite rule to the variants above that subtract X and add Y.
    outX = x + px;
    outY = y - py;
}

void CZR_NuboGazellePrint2CutDialog::EndWithResult(int result)
{
    // Closes the session for result 1 as well, unlike the base class, which leaves it open then.
    EndSessionAndClose(1);
    Finish(result);
}

CZR_NuboRheinsternPrint2CutDialog::CZR_NuboRheinsternPrint2CutDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                                     CZR_NuboDocument* documentUsed,
                                                                     CZR_NuboCutJob* job, CZR_NuboDevice* deviceUsed,
                                                                     PrintCutMarkRecord* markRecord)
    : CZR_NuboHpglPrint2CutDialog(workspaceUI, documentUsed, job, deviceUsed, markRecord)
{
    // The base constructor has already set the ranges reported by the cutter, and these fixed ones
    // replace them.
    SetSpeedRange(1, 9);
    SetPressureRange(1, 6);
}

void CZR_NuboOrvanePrint2CutDialog::PointerToBlade(double x, double y, double& outX, double& outY)
{
    const int32_t model = ModelNumberOf(CZR_NuboHpglControllerDialogBase::GetCutter());
    // For these models the head position is taken as the blade position and the stored calibration
    // is ignored. Other numbers, including 0 for no cutter, subtract the offset on both axes.
    if (model == 1 || model == 2 || model == 6 || model == 9 || model == 10 || model == 11) {
        outX = x;
        outY = y;
        return;
    }
    double px = 0.0, py = 0.0;
    GetPointerOffset(px, py);
    outX = x - px;
    outY = y - py;
}

void CZR_NuboOrvanePrint2CutDialog::EndWithResult(int result)
{
    // The session is closed for every result. The value 2 is passed only when model 9 ends with 1;
    // a cancelled model 9 or another model passes 1.
    const bool nine = ModelNumberOf(CZR_NuboHpglControllerDialogBase::GetCutter()) == 9;
    EndSessionAndClose(result == 1 && nine ? 2 : 1);
    Finish(result);
}
