/*
 * Guides the user through measuring printed registration marks in two passes each: the blade is
 * jogged onto the mark and confirmed, then a camera picture of that spot gives a fine correction.
 * GoToStep shows a step and moves the head to a measured or predicted place; OnPositionConfirmed
 * stores or corrects the mark and picks the next step. Positions are kept in the design frame in
 * the shared record, and HandOver copies them to the mark set. The bottom-left mark has no camera
 * pass. The automatic variant at the end measures one mark and reuses the storing, camera and
 * session code.
 */
#include "cutui/controllers/NuboKnkForcePrint2CutDialog.h"

#include "cutjob/NuboCutJob.h"
#include "cutters/CutMaterialPresetManager.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "cutui/controllers/NuboHpglPrint2CutDialog.h"
#include "devices/drivers/NuboDeviceKnkForce.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "imaging/Image.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlBladeMover.h"
#include "ui/framework/PleaseWaitDialog.h"
#include "workspace/NuboWorkspaceUI.h"

#include <cmath>

namespace {

constexpr unsigned kTextStartScan = 537;

// Converting a double outside the int32_t range is undefined in C++, so non-finite values become 0
// and large ones stop at 2000000000 either side of zero. Other values lose their fraction toward
// zero: 12.9 gives 12 and -12.9 gives -12.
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

// The user pointer has to be the same class pointer that SetupControls registers; a pointer to one
// of its bases would not survive the trip through void*.
void CameraArrow(int direction, int step, void* user)
{
    if (auto* dialog = static_cast<CZR_NuboKnkForcePrint2CutDialog*>(user))
        dialog->OnCameraNudge(direction, step);
}

// What the capture thread works with. The user-interface thread reads the result only after
// joining the thread; the thread touches the wait box only to end it.
struct CaptureJob {
    CZR_NuboDeviceKnkForce* driver = nullptr;
    CZR_PleaseWaitDialog* wait = nullptr;
    std::atomic<bool> succeeded{false};
};

void CaptureThreadProc(CaptureJob* job)
{
    const bool done = job->driver && job->driver->CaptureCameraPicture();
    job->succeeded = done;
    // Ends the box after a failed capture too, since CaptureCamera sits in wait.Run until then.
    job->wait->End(1);
}

} // namespace

CZR_NuboKnkForcePrint2CutDialog::CZR_NuboKnkForcePrint2CutDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                                 CZR_NuboDocument* documentUsed, CZR_NuboCutJob* job,
                                                                 CZR_NuboDevice* deviceUsed,
                                                                 PrintCutMarkRecord* markRecord)
    : CZR_NuboHpglControllerDialogBase(workspaceUI, deviceUsed), document(documentUsed), cutJob(job),
      record(markRecord), camera(this)
{
    if (CZR_NuboCutterSettings* model = GetModelSettings())
        if (model->material_presets)
            model->material_presets->SetTypeFilter(1);
    if (CZR_NuboCutter* cutter = GetCutter())
        regMarks = dynamic_cast<CZR_NuboRegMarks*>(cutter->GetRegMarks());
    // The mat size comes in thousandths of an inch: 12000 is kept as 12.0, which MapPoint later
    // multiplies by 96 to get document units.
    if (document)
        SetMatSizeOfJob(document->GetMatWidth() / 1000.0, document->GetMatHeight() / 1000.0);
}

CZR_NuboKnkForcePrint2CutDialog::~CZR_NuboKnkForcePrint2CutDialog() = default;

// ---- Frames and offsets -------------------------------------------------------------------------

int32_t CZR_NuboKnkForcePrint2CutDialog::Orientation() const
{
    return document ? document->GetOrientation() : 0;
}

int32_t CZR_NuboKnkForcePrint2CutDialog::Layout() const
{
    return regMarks ? regMarks->layout : kRegLayoutFour;
}

bool CZR_NuboKnkForcePrint2CutDialog::IsFourMarkPage() const
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRegistrationMode() == kRegistrationCorners;
}

// Turns the mark the user sees into the corner of the design frame it is stored under. In
// orientation 1 they are the same; otherwise the page lies a quarter turn round and, for example,
// the top-left mark is kept under bottom-left and the bottom-right one under top-right. The
// targets in GoToStep read the same slots by name, so the table and those branches must change
// together.
int CZR_NuboKnkForcePrint2CutDialog::SlotOf(int mark) const
{
    if (Orientation() == 1)
        return mark;
    static constexpr int kTurned[4] = {kMarkBottomLeft, kMarkTopLeft, kMarkBottomRight, kMarkTopRight};
    return kTurned[mark & 3];
}

double CZR_NuboKnkForcePrint2CutDialog::DocToDeviceX(double value)
{
    CZR_NuboCutter* cutter = GetCutter();
    // Without a cutter the plain scale applies, 96 document units to the inch: 192 at 1000 device
    // units per inch gives 2000.
    return cutter ? cutter->DocToDeviceX(value) : value / 96.0 * UnitsPerInch();
}

double CZR_NuboKnkForcePrint2CutDialog::DocToDeviceY(double value)
{
    CZR_NuboCutter* cutter = GetCutter();
    return cutter ? cutter->DocToDeviceY(value) : value / 96.0 * UnitsPerInch();
}

void CZR_NuboKnkForcePrint2CutDialog::MapPoint(double x, double y, double& outX, double& outY, bool fromCutter)
{
    // With a non-zero orientation both axes are mirrored, which is its own inverse, so fromCutter
    // makes no difference. In orientation 0 the axes also swap and the two directions differ. With
    // a mat width of 12000 device units, the cutter position (300, 2000) is stored as (10000,
    // 300), and mapping that back gives (300, 2000) again.
    const double width = matSizeOfJob[0];
    const double height = matSizeOfJob[1];
    if (Orientation() != 0) {
        outX = DocToDeviceX(96.0 * height) - x;
        outY = DocToDeviceY(96.0 * width) - y;
    } else if (fromCutter) {
        outX = DocToDeviceY(96.0 * width) - y;
        outY = x;
    } else {
        outX = y;
        outY = DocToDeviceY(96.0 * width) - x;
    }
}

void CZR_NuboKnkForcePrint2CutDialog::GetCameraOffset(double& x, double& y) const
{
    // Where the driver puts the camera when it moves the pointer over a point.
    x = CZR_NuboDeviceKnkForce::kCameraFactoryX;
    y = CZR_NuboDeviceKnkForce::kCameraFactoryY;
}

void CZR_NuboKnkForcePrint2CutDialog::GetPointerOffset(double& x, double& y) const
{
    CZR_NuboCutterSettings* model = GetModelSettings();
    x = model ? model->laser_offsetx : 0.0;
    y = model ? model->laser_offsety : 0.0;
}

// Adds the camera offset and takes off the pointer offset. With a camera at (100, 50) and a
// pointer at (30, 10), the point (0, 0) becomes (70, 40); CorrectBottomRight shifts the marks the
// opposite way.
void CZR_NuboKnkForcePrint2CutDialog::ToModelOrigin(double x, double y, double& outX, double& outY)
{
    double cx = 0.0, cy = 0.0, px = 0.0, py = 0.0;
    GetCameraOffset(cx, cy);
    GetPointerOffset(px, py);
    outX = cx + x - px;
    outY = cy + y - py;
}

void CZR_NuboKnkForcePrint2CutDialog::MoveHeadTo(double x, double y)
{
    MoveDeviceTo(Truncate(x), Truncate(y));
}

// Takes a point of the design frame, unlike MoveHeadTo, which expects device coordinates that are
// already mapped. It also goes through MoveDeviceRaw, not MoveDeviceTo.
void CZR_NuboKnkForcePrint2CutDialog::MoveBladeTo(const PointD& target)
{
    double x = 0.0, y = 0.0;
    MapPoint(target.x, target.y, x, y, false);
    MoveDeviceRaw(Truncate(x), Truncate(y));
}

// ---- Set-up -------------------------------------------------------------------------------------

bool CZR_NuboKnkForcePrint2CutDialog::SetupControls()
{
    HWND window = GetWindow();
    if (regMarks)
        regMarks->show = true;
    SetHintFolderPath({u"knkforce", u"PrintCut"});
    hintPane.AttachToDialogItem(kHintItem, &window, 0);
    // The record gets the expected corners before StartWizard runs, because GoToStep works out its
    // targets from the record and not from the mark set.
    if (record && regMarks)
        for (int corner = 0; corner < 4; ++corner)
            record->expected[corner] = regMarks->expected[corner];
    prevButton.AttachToDialogItem(kPrevItem, &window, 0);
    nextButton.AttachToDialogItem(kNextItem, &window, 0);
    printButton.AttachToDialogItem(kPrintItem, &window, 0);
    camera.AttachToDialogItem(kCameraItem, &window, 0);
    cameraCaption.AttachToDialogItem(kCameraCaptionItem, &window, 0);
    cameraProgress.AttachToDialogItem(kCameraProgressItem, &window, 0);
    cameraCaption.Show(false);
    cameraProgress.Show(false);
    if (jogPad)
        jogPad->SetArrowCallback(CameraArrow, this);
    // Comes after the controls are attached and the arrow callback is set: StartWizard at once
    // changes buttons, hint page and pad.
    LoadSettings();
    StartWizard();
    return true;
}

void CZR_NuboKnkForcePrint2CutDialog::SetNextCaption(unsigned stringId)
{
    if (nextButton.GetWindow())
        nextButton.SetTextId(stringId);
}

void CZR_NuboKnkForcePrint2CutDialog::EnableButton(CZR_ControlButton& button, bool enable)
{
    if (button.GetWindow())
        button.Enable(enable);
}

void CZR_NuboKnkForcePrint2CutDialog::StartWizard()
{
    if (!record || !record->previewDone) {
        // Clears just the note of which corners were measured; the old coordinates stay in the
        // record until a step overwrites them.
        if (record)
            record->measuredMask = 0;
        GoToStep(kStepIntro);
        return;
    }
    // The marks of an earlier run: straight to the last blade step.
    step = kStepBottomRight;
    ShowHintPage(u"regmarkBR");
    EnableButton(prevButton, true);
    EnableButton(nextButton, true);
    const PointD& last = record->measured[kMarkBottomRight];
    MoveDeviceTo(Truncate(last.x), Truncate(last.y));
    if (jogPad)
        jogPad->SetMode(1);
    SetNextCaption(kTextCut);
}

// ---- Steps --------------------------------------------------------------------------------------

void CZR_NuboKnkForcePrint2CutDialog::GoToStep(int newStep)
{
    step = newStep;
    CZR_NuboControlBladeMoverHpgl* pad = jogPad.get();
    const bool turned = Orientation() == 1;
    // Without a record both pointers are null, and the steps below still show their page and
    // buttons but leave the head where it is.
    const PointD* e = record ? record->expected : nullptr;
    const PointD* m = record ? record->measured : nullptr;
    // The blade steps: the pad confirms the position of the blade on the mark.
    auto bladeStep = [&](const char16_t* page) {
        // Each blade step starts here. The pad is put in mode 0 while the head travels; the step
        // gives it its working mode through padOn after the move.
        ShowHintPage(page);
        EnableButton(prevButton, true);
        EnableButton(nextButton, true);
        EnableButton(printButton, false);
        if (pad)
            pad->SetMode(0);
    };
    auto padOn = [&](int mode) {
        if (pad) {
            pad->SetEnabled(true);
            pad->SetMode(mode);
        }
    };
    switch (step) {
    case kStepIntro:
        ShowHintPage(u"intro");
        EnableButton(prevButton, false);
        EnableButton(nextButton, true);
        EnableButton(printButton, false);
        if (pad) {
            pad->SetMode(0);
            pad->SetEnabled(false);
        }
        return;
    case kStepTopLeft: {
        bladeStep(u"regmarkTL");
        ClearCamera();
        // A mark confirmed before is revisited where it was measured. Otherwise the target is the
        // mat size less the distance between the expected marks. In orientation 1, with a mat of
        // 12000 by 12000, top-left expected at (500, 500) and bottom-right at (8000, 10500), that
        // is (12000 - 8000 + 500, 12000 - 10500 + 500) = (4500, 2000).
        if (e && m && document) {
            double w = 0.0, h = 0.0;
            document->GetMatSize(w, h);
            const double W = DocToDeviceX(96.0 * w), H = DocToDeviceY(96.0 * h);
            PointD target;
            if (turned)
                target = confirmed[kMarkTopLeft]
                             ? m[kMarkTopLeft]
                             : PointD{W - e[kMarkBottomRight].x + e[kMarkTopLeft].x,
                                      H - e[kMarkBottomRight].y + e[kMarkTopLeft].y};
            else
                target = confirmed[kMarkTopLeft]
                             ? m[kMarkBottomLeft]
                             : PointD{W - (e[kMarkTopRight].x - e[kMarkBottomLeft].x),
                                      e[kMarkBottomLeft].y - e[kMarkTopLeft].y};
            MoveBladeTo(target);
        }
        SetNextCaption(kTextNext);
        padOn(2);
        return;
    }
    case kStepTopLeftCamera:
        CameraShot(u"regmarkTL2");
        return;
    case kStepTopRight: {
        bladeStep(u"regmarkTR");
        ClearCamera();
        // The prediction starts from the measured top-left mark and adds the expected distance
        // along one axis, so the sheet's real place is already allowed for. In orientation 1, with
        // marks expected at x 500 and 8000 and top-left measured at (520, 480), the target is
        // (8020, 480). In the other branch the top-left mark is read from its bottom-left slot.
        if (e && m) {
            PointD target;
            if (turned)
                target = confirmed[kMarkTopRight]
                             ? m[kMarkTopRight]
                             : PointD{e[kMarkTopRight].x - e[kMarkTopLeft].x + m[kMarkTopLeft].x, m[kMarkTopLeft].y};
            else
                target = confirmed[kMarkTopRight] ? m[kMarkTopLeft]
                                                  : PointD{m[kMarkBottomLeft].x,
                                                           m[kMarkBottomLeft].y -
                                                               (e[kMarkBottomLeft].y - e[kMarkTopLeft].y)};
            MoveBladeTo(target);
        }
        SetNextCaption(kTextNext);
        padOn(2);
        return;
    }
    case kStepTopRightCamera:
        CameraShot(u"regmarkTR2");
        return;
    case kStepBottomLeft: {
        bladeStep(u"regmarkBL");
        // Adds the expected distance from the top-left mark on both axes to where that mark was
        // measured. This step maps the point itself and uses MoveHeadTo, where the other blade
        // steps use MoveBladeTo.
        if (e && m) {
            const PointD target =
                turned ? PointD{e[kMarkBottomLeft].x - e[kMarkTopLeft].x + m[kMarkTopLeft].x,
                                e[kMarkBottomLeft].y - e[kMarkTopLeft].y + m[kMarkTopLeft].y}
                       : PointD{e[kMarkBottomRight].x - e[kMarkBottomLeft].x + m[kMarkBottomLeft].x,
                                e[kMarkBottomRight].y - e[kMarkBottomLeft].y + m[kMarkBottomLeft].y};
            double x = 0.0, y = 0.0;
            MapPoint(target.x, target.y, x, y, false);
            MoveHeadTo(x, y);
        }
        SetNextCaption(kTextNext);
        padOn(2);
        return;
    }
    case kStepBottomRight: {
        bladeStep(u"regmarkBR");
        ClearCamera();
        // Predicted from the measured top-right mark, which orientation 0 keeps in the top-left
        // slot. In orientation 1, with that mark at (8020, 480) and expected y values of 500 at
        // the top and 10500 at the bottom, y becomes 480 - (500 - 10500) = 10480 while x stays
        // 8020.
        if (e && m) {
            PointD target;
            if (turned)
                target = confirmed[kMarkBottomRight]
                             ? m[kMarkBottomRight]
                             : PointD{m[kMarkTopRight].x, m[kMarkTopRight].y - (e[kMarkTopRight].y - e[kMarkBottomLeft].y)};
            else
                target = confirmed[kMarkBottomRight]
                             ? m[kMarkTopRight]
                             : PointD{e[kMarkTopRight].x - e[kMarkBottomLeft].x + m[kMarkTopLeft].x, m[kMarkTopLeft].y};
            MoveBladeTo(target);
        }
        padOn(1);
        SetNextCaption(kTextNext);
        // bladeStep has just disabled this button, so enabling it has to come last.
        EnableButton(printButton, true);
        return;
    }
    case kStepBottomRightCamera:
        CameraShot(u"regmarkBR2");
        SetNextCaption(kTextCut);
        return;
    default:
        return;
    }
}

void CZR_NuboKnkForcePrint2CutDialog::CameraShot(const char16_t* hintPage)
{
    // The head returns to the last confirmed coordinates before the picture is taken, so
    // OnPositionConfirmed must have set lastHeadX and lastHeadY first. A failed capture does not
    // stop the wizard: the view is emptied and the correction is then zero.
    if (jogPad)
        jogPad->SetMode(3);
    ShowHintPage(hintPage);
    MoveDeviceTo(lastHeadX, lastHeadY);
    CaptureCamera();
}

void CZR_NuboKnkForcePrint2CutDialog::Step(int delta)
{
    // The device is opened when leaving the intro, not when the dialog appears. If that fails the
    // error is reported and the wizard stays on the intro, so the user can try again.
    if (step == kStepIntro) {
        if (!OpenDevice()) {
            ReportDeviceError();
            return;
        }
        BeginCutterSession();
    }
    // The blade and intro steps bound the result. The camera steps are entered through GoToStep
    // directly, from OnPositionConfirmed and OnPrev.
    int next = step + delta;
    if (next < kStepIntro)
        next = kStepIntro;
    if (next > kStepBottomRight)
        next = kStepBottomRight;
    GoToStep(next);
}

bool CZR_NuboKnkForcePrint2CutDialog::BeginCutterSession()
{
    // The pass is built first, so with no colour group ticked no command session is begun.
    // SessionBegun keeps a return to the intro from beginning a second one.
    if (!SaveSettings())
        return false;
    if (!SessionBegun && device) {
        device->BeginCommands();
        SessionBegun = true;
    }
    return true;
}

void CZR_NuboKnkForcePrint2CutDialog::OnNext()
{
    if (step == kStepIntro) {
        Step(+1);
        return;
    }
    // Next does not advance by itself: the pad reports its position, and OnPositionConfirmed
    // stores the mark and chooses the following step.
    if (jogPad)
        jogPad->NotifyPosition();
}

void CZR_NuboKnkForcePrint2CutDialog::OnPrev()
{
    // Names the step before explicitly, so going back from a mark leads to the camera view of the
    // mark before it, and from a camera view to its own blade step.
    switch (step) {
    case kStepBottomRightCamera:
        GoToStep(kStepBottomRight);
        return;
    case kStepBottomRight:
        GoToStep(kStepTopRightCamera);
        return;
    case kStepTopRightCamera:
        GoToStep(kStepTopRight);
        return;
    case kStepTopRight:
        GoToStep(kStepTopLeftCamera);
        return;
    case kStepTopLeftCamera:
        GoToStep(kStepTopLeft);
        return;
    default:
        Step(-1);
        return;
    }
}

void CZR_NuboKnkForcePrint2CutDialog::OnPositionConfirmed(int32_t x, int32_t y)
{
    ShowHeadPosition(x, y);
    // Has to be set before any GoToStep below, because the camera steps send the head back to
    // exactly this position.
    lastHeadX = x;
    lastHeadY = y;
    // The page mode decides the route. Four marks go top-left, top-right, bottom-right and last
    // bottom-left; the three-mark layouts go top-left, then top-right or bottom-left, then
    // bottom-right.
    const bool four = IsFourMarkPage();
    switch (step) {
    case kStepTopLeft:
        StoreTopLeft(x, y);
        GoToStep(kStepTopLeftCamera);
        return;
    case kStepTopLeftCamera:
        CorrectTopLeft();
        if (four || Layout() == kRegLayoutThreeTop)
            GoToStep(kStepTopRight);
        else if (Layout() == kRegLayoutThreeBottom)
            GoToStep(kStepBottomLeft);
        return;
    case kStepTopRight:
        StoreTopRight(x, y);
        GoToStep(kStepTopRightCamera);
        return;
    case kStepTopRightCamera:
        CorrectTopRight();
        GoToStep(kStepBottomRight);
        return;
    case kStepBottomLeft:
        if (four) {
            // The pass is built before the mark is stored. If no colour group is ticked the wizard
            // stays here, and the user can tick one and confirm again.
            if (SaveSettings()) {
                StoreBottomLeft(x, y);
                EndWithResult(1);
            }
        } else {
            StoreBottomLeft(x, y);
            GoToStep(kStepBottomRight);
        }
        return;
    case kStepBottomRight:
        StoreBottomRight(x, y);
        GoToStep(kStepBottomRightCamera);
        return;
    case kStepBottomRightCamera:
        if (four) {
            CorrectBottomRight();
            GoToStep(kStepBottomLeft);
        } else if (SaveSettings()) {
            CorrectBottomRight();
            EndWithResult(1);
        }
        return;
    default:
        return;
    }
}

// ---- Marks --------------------------------------------------------------------------------------

void CZR_NuboKnkForcePrint2CutDialog::StoreMark(int mark, int32_t x, int32_t y)
{
    // The head position is stored in the design frame. Two numberings meet here: confirmed goes by
    // the mark the user sees, while measured and measuredMask go by its slot. In orientation 0 the
    // top-left mark sets confirmed[kMarkTopLeft] but fills the bottom-left corner.
    double u = 0.0, v = 0.0;
    MapPoint(x, y, u, v, true);
    confirmed[mark] = true;
    if (!record)
        return;
    const int slot = SlotOf(mark);
    record->measured[slot] = {u, v};
    record->measuredMask |= 1u << slot;
}

// Copies all four corners, whether measured or completed. The correction is computed only on
// request and needs the document; without recompute the mark set just receives the positions.
void CZR_NuboKnkForcePrint2CutDialog::HandOver(bool recompute)
{
    if (!record || !regMarks)
        return;
    for (int corner = 0; corner < 4; ++corner)
        regMarks->measured[corner] = record->measured[corner];
    if (recompute && document)
        regMarks->ComputeCorrection(*document);
}

void CZR_NuboKnkForcePrint2CutDialog::StoreTopLeft(int32_t x, int32_t y)
{
    StoreMark(kMarkTopLeft, x, y);
}

void CZR_NuboKnkForcePrint2CutDialog::StoreTopRight(int32_t x, int32_t y)
{
    StoreMark(kMarkTopRight, x, y);
}

void CZR_NuboKnkForcePrint2CutDialog::StoreBottomLeft(int32_t x, int32_t y)
{
    StoreMark(kMarkBottomLeft, x, y);
    // On a four-mark page this is the last mark, so the correction is computed now. On a
    // three-mark page the bottom-right mark still follows and its camera step does it.
    if (IsFourMarkPage())
        HandOver(true);
}

void CZR_NuboKnkForcePrint2CutDialog::StoreBottomRight(int32_t x, int32_t y)
{
    if (IsFourMarkPage()) {
        // The bottom-left mark is still to come; this one is confirmed once the camera saw it.
        StoreMark(kMarkBottomRight, x, y);
        // With the flag cleared, going back to this step predicts the target again and does not
        // return to the stored position.
        confirmed[kMarkBottomRight] = false;
        return;
    }
    StoreMark(kMarkBottomRight, x, y);
    // Only the corner no step measured is made up; a measured one is never replaced.
    if (record)
        CompleteMissingCorner(*record);
    // The camera offset for this mark is still to come, so the correction is left to
    // CorrectBottomRight.
    HandOver(false);
}

void CZR_NuboKnkForcePrint2CutDialog::CameraCorrection(double& dx, double& dy) const
{
    dx = dy = 0.0;
    // A reset view (no picture, or a bad one) corrects nothing: the mark stays where it was confirmed.
    if (!pictureShown || !camera.HasPicture())
        return;
    const CZR_Rect& rect = camera.GetPictureRect();
    const CZR_Point<double> cross = camera.GetCrosshair();
    const double zoom = CZR_NuboControlKnkForcePrint2CutCamera::kEnlargement;
    // The crosshair's distance from the middle is in enlarged pixels, so it is divided by the
    // enlargement before scaling to device units. In a view 640 wide with the crosshair at 360 and
    // an enlargement of 4, the mark is (360 - 320) / 4 = 10 camera pixels off.
    dx = (cross.x - rect.Width() * 0.5) / zoom * kUnitsPerCameraPixel;
    dy = (cross.y - rect.Height() * 0.5) / zoom * kUnitsPerCameraPixel;
}

void CZR_NuboKnkForcePrint2CutDialog::CorrectMark(int mark)
{
    if (!record)
        return;
    double dx = 0.0, dy = 0.0;
    CameraCorrection(dx, dy);
    // Changes the stored mark in place, so StoreMark must have filled this slot before; the step
    // order sees to that by placing each camera step after its blade step.
    PointD& stored = record->measured[SlotOf(mark)];
    stored.x += dx;
    stored.y += dy;
}

void CZR_NuboKnkForcePrint2CutDialog::CorrectTopLeft()
{
    CorrectMark(kMarkTopLeft);
}

void CZR_NuboKnkForcePrint2CutDialog::CorrectTopRight()
{
    CorrectMark(kMarkTopRight);
}

void CZR_NuboKnkForcePrint2CutDialog::CorrectBottomLeft()
{
    CorrectMark(kMarkBottomLeft);
}

void CZR_NuboKnkForcePrint2CutDialog::CorrectBottomRight()
{
    CorrectMark(kMarkBottomRight);
    if (!record)
        return;
    // The missing corner is completed after the camera correction, so that it is worked out from
    // the corrected marks, and before the shift below, so that it is shifted like the others.
    CompleteMissingCorner(*record);
    if (Orientation() == 1) {
        double px = 0.0, py = 0.0, cx = 0.0, cy = 0.0;
        GetPointerOffset(px, py);
        GetCameraOffset(cx, cy);
        // Moves all four corners by the pointer offset less the camera offset: with a pointer at
        // (30, 10) and a camera at (100, 50) each shifts by (-70, -40). It has to happen before
        // HandOver computes the correction.
        for (PointD& mark : record->measured) {
            mark.x += px - cx;
            mark.y += py - cy;
        }
    }
    HandOver(true);
}

// ---- Camera -------------------------------------------------------------------------------------

void CZR_NuboKnkForcePrint2CutDialog::OnCameraNudge(int direction, int pixels)
{
    camera.Nudge(direction, pixels);
}

void CZR_NuboKnkForcePrint2CutDialog::ClearCamera()
{
    // Clearing the flag makes CameraCorrection return zero until ShowPicture succeeds, so a
    // picture of one mark cannot correct the next.
    pictureShown = false;
    camera.SetImage(nullptr);
    camera.Render();
    camera.InvalidateNoErase();
}

bool CZR_NuboKnkForcePrint2CutDialog::ShowPicture(std::unique_ptr<CZR_Image> picture)
{
    // Accepts sides from 1 to kLargestPictureSide. A picture that fails here clears the view as
    // well, so that an older one does not stay on show.
    if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0 ||
        picture->GetWidth() > kLargestPictureSide || picture->GetHeight() > kLargestPictureSide) {
        ClearCamera();
        return false;
    }
    camera.SetImage(picture.get());
    // The view itself can turn down an image, so it is asked again before pictureShown is set.
    if (!camera.HasPicture()) {
        ClearCamera();
        return false;
    }
    pictureShown = true;
    camera.Render();
    camera.InvalidateNoErase();
    return true;
}

bool CZR_NuboKnkForcePrint2CutDialog::CaptureCamera()
{
    ++captures;
    // Another driver has no camera to ask; the cast gives null, the view is emptied and the wizard
    // goes on without a correction.
    auto* driver = dynamic_cast<CZR_NuboDeviceKnkForce*>(device);
    if (!driver) {
        ClearCamera();
        return false;
    }
    CZR_ProgressHUD wait;
    CaptureJob job;
    job.driver = driver;
    job.wait = &wait.GetDialog();
    // The capture runs on its own thread so that the wait box can keep handling messages on this
    // one.
    std::thread worker(CaptureThreadProc, &job);
    CZR_ProgressHUD::RUN_PARAMS params;
    params.owner = GetWindow();
    wait.Run(params);
    // The box ends when the thread has finished with the driver; nothing else is waited for.
    worker.join();
    if (!job.succeeded) {
        ClearCamera();
        return false;
    }
    return ShowPicture(driver->GetCameraImage());
}

// ---- Values and ends ----------------------------------------------------------------------------

bool CZR_NuboKnkForcePrint2CutDialog::SaveSettings()
{
    // Despite its name this rebuilds the job's cut pass from the ticked colour groups. It runs
    // when the session begins and again before the wizard ends with 1, so the groups ticked at the
    // end are the ones cut.
    return CZR_NuboHpglPrint2CutDialog::MakeCheckedPass(cutJob, GetWindow());
}

void CZR_NuboKnkForcePrint2CutDialog::RequestCalibrate()
{
    // The outcome is ignored: having nothing ticked does not keep the user from calibrating. As
    // the result is not 1, EndWithResult also closes the session.
    SaveSettings();
    EndWithResult(kEndCalibrate);
}

void CZR_NuboKnkForcePrint2CutDialog::EndWithResult(int result)
{
    // A finished wizard leaves the connection open for the cut.
    if (result != 1)
        EndSessionAndClose(1);
    Finish(result);
}

void CZR_NuboKnkForcePrint2CutDialog::Cancel()
{
    // SetupControls turned the marks on; cancelling turns them off before the dialog ends, while a
    // finished wizard leaves them shown.
    if (regMarks)
        regMarks->show = false;
    EndWithResult(2);
}

void CZR_NuboKnkForcePrint2CutDialog::OnPrint()
{
    if (workspace)
        workspace->Print(document);
}

bool CZR_NuboKnkForcePrint2CutDialog::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case 2:
        Cancel();
        return true;
    case kCalibrateItem:
        RequestCalibrate();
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
        return CZR_NuboHpglControllerDialogBase::OnCommand(id, message);
    }
}

// ---- Automatic variant --------------------------------------------------------------------------

void CZR_NuboKnkForceAutoPrint2CutDialog::StartWizard()
{
    // Starts at the intro on each run, with no look at previewDone, so marks from an earlier run
    // are not taken up.
    if (record)
        record->measuredMask = 0;
    GoToStep(kStepIntro);
}

void CZR_NuboKnkForceAutoPrint2CutDialog::GoToStep(int newStep)
{
    step = newStep;
    CZR_NuboControlBladeMoverHpgl* pad = jogPad.get();
    switch (step) {
    case kStepIntro:
        ShowHintPage(u"intro");
        EnableButton(prevButton, false);
        EnableButton(nextButton, true);
        EnableButton(printButton, false);
        if (pad) {
            pad->SetEnabled(false);
            pad->SetMode(0);
        }
        return;
    case kStepMark: {
        ShowHintPage(u"regmarkBR");
        EnableButton(prevButton, true);
        EnableButton(nextButton, true);
        if (pad)
            pad->SetMode(0);
        EnableButton(printButton, false);
        ClearCamera();
        if (record) {
            const PointD* e = record->expected;
            const PointD* m = record->measured;
            PointD target;
            // In orientation 1 the first visit goes to the expected place of the mark, and a
            // return after confirming goes to the measured one.
            if (Orientation() == 1)
                target = confirmed[kMarkBottomRight] ? m[kMarkBottomRight] : e[kMarkBottomRight];
            else
                target = m[kMarkTopRight];
            MoveBladeTo(target);
        }
        SetNextCaption(kTextNext);
        if (pad) {
            pad->SetEnabled(true);
            pad->SetMode(2);
        }
        return;
    }
    case kStepMarkCamera:
        CameraShot(u"regmarkBR2");
        SetNextCaption(kTextStartScan);
        return;
    default:
        return;
    }
}

void CZR_NuboKnkForceAutoPrint2CutDialog::OnPositionConfirmed(int32_t x, int32_t y)
{
    ShowHeadPosition(x, y);
    lastHeadX = x;
    lastHeadY = y;
    // Two confirmations finish this wizard: the first stores the mark and opens the camera view,
    // the second corrects it and ends with 1. If SaveSettings refuses, the camera step stays and
    // nothing has been added to the mark yet.
    if (step == kStepMark) {
        // Stored only: the cutter measures the other marks from this one.
        StoreMark(kMarkBottomRight, x, y);
        GoToStep(kStepMarkCamera);
    } else if (step == kStepMarkCamera && SaveSettings()) {
        CorrectBottomRight();
        EndWithResult(1);
    }
}

void CZR_NuboKnkForceAutoPrint2CutDialog::CorrectBottomRight()
{
    // With a single mark there is no corner to complete and no correction to compute, so the
    // positions are just copied to the mark set.
    CorrectMark(kMarkBottomRight);
    HandOver(false);
}

void CZR_NuboKnkForceAutoPrint2CutDialog::OnNext()
{
    if (step == kStepIntro) {
        // The inherited Step opens the device and begins the session before it moves on to the
        // mark.
        Step(+1);
        return;
    }
    if ((step == kStepMark || step == kStepMarkCamera) && jogPad)
        jogPad->NotifyPosition();
}

void CZR_NuboKnkForceAutoPrint2CutDialog::OnPrev()
{
    Step(-1);
}
