/*
 * Adapts the shared HP-GL wizards and offset editor to the Janome and KNK Zing Orbit cutters. The
 * Janome wizard maps points its own way, and its calibration ends the command session after each
 * cross, summing the distances so the head can be moved back at the end. The Orbit stores the
 * laser offset in the cutter, so its calibration zeroes the program's offset and reads the
 * cutter's. Its editor works on a live connection: ConnectAndRead must succeed before arrows,
 * defaults or saving take effect, and the edit is sent only on save.
 */
#include "cutui/controllers/NuboBrandVariantDialogs.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/models/KnkSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/drivers/NuboDeviceKnk.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlBladeMover.h"
#include "workspace/NuboWorkspaceUI.h"

#include <cstdio>
#include <string>

// ---- Janome print and cut -----------------------------------------------------------------------

// A turned page swaps the axes without mirroring them.
void CZR_NuboJanomePrint2CutDialog::MapPoint(double x, double y, double& outX, double& outY, bool fromCutter)
{
    // The inputs arrive by value, so a caller may pass the same variables as outputs. Swapping the
    // axes is its own inverse, so this branch needs no direction.
    if (Orientation() != 0) {
        outX = y;
        outY = x;
        return;
    }
    const double width = 96.0 * matSizeOfJob[0];
    // X is mirrored across the mat width: with a width of 12000 units, x = 2000 becomes 10000.
    outX = (fromCutter ? DocToDeviceX(width) : DocToDeviceY(width)) - x;
    outY = y;
}

// The first mark step goes to the expected top-left mark itself.
void CZR_NuboJanomePrint2CutDialog::GoToStep(int newStep)
{
    if (newStep != kStepFirst) {
        CZR_NuboHpglPrint2CutDialog::GoToStep(newStep);
        return;
    }
    // This branch bypasses the base for the first step, so it must set the step, page, buttons,
    // caption and jog pad itself.
    step = newStep;
    ShowHintPage(u"regmarkTL");
    prevButton.Enable(true);
    nextButton.Enable(true);
    // Without a record there is no expected mark to go to, and the head stays where it is.
    if (record) {
        double x = 0.0, y = 0.0;
        MapPoint(record->expected[kMarkTopLeft].x, record->expected[kMarkTopLeft].y, x, y, false);
        MoveHeadTo(x, y);
    }
    SetNextCaption(kTextNext);
    if (jogPad) {
        jogPad->SetEnabled(true);
        jogPad->SetMode(2);
    }
}

// ---- Janome calibration -------------------------------------------------------------------------

void CZR_NuboJanomeCalibrateDialog::ShowLaserStep()
{
    // The laser is measured from where the head stands now.
    ShowLaserStepInPlace();
}

bool CZR_NuboJanomeCalibrateDialog::RecordBladePosition()
{
    const bool cut = CZR_NuboHpglCalibrateDialog::RecordBladePosition();
    // The positions are added up, so several crosses accumulate: crosses ending at 400 and then
    // 300 leave 700, and EndWithResult moves by -700.
    if (cut && device) {
        crossSumX += device->lastX;
        crossSumY += device->lastY;
    }
    if (device && SessionBegun)
        device->EndCommands(0);
    // Clearing the flag keeps EndWithResult from ending the same session again. The pause that
    // follows blocks the calling thread.
    SessionBegun = false;
    Sleep(kPauseAfterCrossMs);
    return cut;
}

void CZR_NuboJanomeCalibrateDialog::ComputePointerOffset()
{
    // The offset is how far the head moved since the laser step began: from 500 to 520 gives 20.
    if (device)
        StorePointerOffset(device->lastX - laserStartX, device->lastY - laserStartY);
}

void CZR_NuboJanomeCalibrateDialog::EndWithResult(int result)
{
    // The way back needs an open session, so it must come before EndCommands and Close; without a
    // session the head is not moved.
    if (SessionBegun && device) {
        MoveDeviceRaw(-crossSumX, -crossSumY);
        device->EndCommands(0);
    }
    SessionBegun = false;
    if (device)
        device->Close();
    Finish(result);
}

// ---- KNK Zing Orbit calibration -----------------------------------------------------------------

void CZR_NuboKnkOrbitCalibrateDialog::SetHintFolder()
{
    SetHintFolderPath({u"knkzingorbit", u"Calibrate"});
}

void CZR_NuboKnkOrbitCalibrateDialog::ShowIntroPage()
{
    ShowHintPage(u"intro_knkorbit");
}

void CZR_NuboKnkOrbitCalibrateDialog::ShowBladePage()
{
    ShowHintPage(u"moveblade_knkorbit");
}

void CZR_NuboKnkOrbitCalibrateDialog::ShowLaserStep()
{
    // The session is opened before the page appears, and this step's hint replaces the one set by
    // the shared page code.
    BeginCutterSession();
    ShowLaserPageAndButtons();
    ShowHintPage(u"movelaser_knkorbit");
    // A disabled window takes no mouse or keyboard input, so the head cannot be jogged from the
    // pad in this step.
    if (jogPad && jogPad->GetWindow())
        EnableWindow(jogPad->GetWindow(), FALSE);
}

bool CZR_NuboKnkOrbitCalibrateDialog::RecordBladePosition()
{
    // The result of the cross is dropped and the step counts as done, even without a device; true
    // here does not prove that a cross was cut.
    if (device)
        (void)device->DrawCalibrationCross();
    crossCut = true;
    return true;
}

// The cutter keeps the laser offset itself: the program's own offset is zero, and the cutter's
// is read back (and kept as the factory copy when the read worked).
void CZR_NuboKnkOrbitCalibrateDialog::ComputePointerOffset()
{
    // Done before the type checks, so the program's offset is cleared even when the driver or the
    // settings are not the Orbit's.
    StorePointerOffset(0, 0);
    auto* orbit = dynamic_cast<CZR_NuboDeviceKnkOrbit*>(device);
    auto* model = dynamic_cast<CZR_NuboCutterSettings_KnkOrbit*>(GetModelSettings());
    if (!orbit || !model)
        return;
    int32_t x = 0, y = 0;
    const bool read = orbit->ReadLaserOffset(x, y);
    // Cleared whether or not the read works; a failed read leaves the stored values and their
    // factory copies as they were.
    model->zo_cal = false;
    if (!read)
        return;
    model->zo_calx = model->zo_calx_default = x;
    model->zo_caly = model->zo_caly_default = y;
}

// ---- KNK Zing Orbit values ----------------------------------------------------------------------

CZR_NuboDeviceKnkOrbit* CZR_NuboKnkOrbitCalibrateEditDialog::Orbit() const
{
    // Null when there is no device or it has another driver, so callers must check.
    return dynamic_cast<CZR_NuboDeviceKnkOrbit*>(device);
}

bool CZR_NuboKnkOrbitCalibrateEditDialog::OnInitDialog()
{
    // The base version is not called: this dialog has arrows and distance texts in place of the
    // unit list and the X and Y boxes.
    HWND window = GetWindow();
    defaultsButton.AttachToDialogItem(kDefaultsItem, &window, 0);
    hintPane.AttachToDialogItem(kHintItem, &window, 0);
    struct Icon {
        int item;
        unsigned icon;
    };
    const Icon icons[4] = {{kUpItem, 242}, {kDownItem, 239}, {kLeftItem, 240}, {kRightItem, 241}};
    for (int index = 0; index < 4; ++index)
        if (arrowButtons[index].AttachToDialogItem(icons[index].item, &window, 0))
            (void)arrowButtons[index].SetIconId(icons[index].icon);
    // A failed connection is reported but the dialog still opens; an arrow, the defaults or saving
    // tries again.
    ConnectAndRead();
    ShowDistances();
    ShowHint();
    return true;
}

bool CZR_NuboKnkOrbitCalibrateEditDialog::ConnectAndRead()
{
    // One connection serves the whole dialog, so repeated calls cost nothing. True means that a
    // session is open, not that the offset was read; readOk tells that.
    if (connected)
        return true;
    if (!device)
        return false;
    if (!device->Connect(document, nullptr)) {
        if (workspace)
            workspace->ReportCutResult(cutter ? cutter->kind : 0, device->status, GetWindow());
        return false;
    }
    device->BeginCommands();
    connected = true;
    int32_t x = 0, y = 0;
    CZR_NuboDeviceKnkOrbit* orbit = Orbit();
    readOk = orbit && orbit->ReadLaserOffset(x, y);
    if (readOk) {
        // Reference and edit start equal, so all distances begin at zero.
        referenceX = editX = x;
        referenceY = editY = y;
    }
    ShowCurrent();
    return true;
}

void CZR_NuboKnkOrbitCalibrateEditDialog::ShowCurrent()
{
    char text[64];
    if (readOk)
        std::snprintf(text, sizeof text, "%.3f, %.3f mm", editX * kMmPerUnit, editY * kMmPerUnit);
    else
        std::snprintf(text, sizeof text, "N/A");
    const std::string utf8 = text;
    SetDlgItemTextW(GetWindow(), kCurrentItem, std::u16string(utf8.begin(), utf8.end()).c_str());
}

void CZR_NuboKnkOrbitCalibrateEditDialog::ShowDistances()
{
    // Distances are relative to the reference: reference 100 and edit 97 give dx = -3, so the left
    // text shows 3 units in millimetres and the right one 0.0 mm.
    const int32_t dx = editX - referenceX;
    const int32_t dy = editY - referenceY;
    auto show = [this](int item, bool positive, int32_t units) {
        char text[32];
        if (positive)
            std::snprintf(text, sizeof text, "%.3f mm", units * kMmPerUnit);
        else
            std::snprintf(text, sizeof text, "0.0 mm");
        const std::string utf8 = text;
        SetDlgItemTextW(GetWindow(), item, std::u16string(utf8.begin(), utf8.end()).c_str());
    };
    show(kLeftText, dx < 0, -dx);
    show(kRightText, dx > 0, dx);
    show(kUpText, dy < 0, -dy);
    show(kDownText, dy > 0, dy);
}

void CZR_NuboKnkOrbitCalibrateEditDialog::LoadSettings()
{
    ShowCurrent();
    ShowDistances();
}

void CZR_NuboKnkOrbitCalibrateEditDialog::SetDefaults()
{
    if (!ConnectAndRead())
        return;
    // The local name hides the member, so this-> is needed to reach the member in its own
    // initialiser.
    if (auto* model = dynamic_cast<CZR_NuboCutterSettings_KnkOrbit*>(this->model)) {
        editX = model->zo_calx_default;
        editY = model->zo_caly_default;
    }
    ShowCurrent();
}

bool CZR_NuboKnkOrbitCalibrateEditDialog::SaveSettings()
{
    // Without the cutter nothing can be written: the dialog stays open (the failure was reported).
    if (!ConnectAndRead())
        return false;
    if (this->model) {
        this->model->laser_offsetx = 0;
        this->model->laser_offsety = 0;
    }
    // The cutter holds the offset itself, so the program's copies are zeroed, as the calibration
    // does.
    GetCalibrationOffset().calX = 0;
    GetCalibrationOffset().calY = 0;
    if (CZR_NuboDeviceKnkOrbit* orbit = Orbit()) {
        char text[64];
        // Y goes before X in this command: editX = 12 and editY = -5 give "CMD:21,-5,12;".
        std::snprintf(text, sizeof text, "CMD:21,%d,%d;", editY, editX);
        orbit->SendCommandText(text);
    }
    if (auto* model = dynamic_cast<CZR_NuboCutterSettings_KnkOrbit*>(this->model)) {
        model->zo_calx = editX;
        model->zo_caly = editY;
        // Marks the values as set by this editor; the calibration's ComputePointerOffset clears
        // the flag again.
        model->zo_cal = true;
    }
    return true;
}

bool CZR_NuboKnkOrbitCalibrateEditDialog::OnCommand(int id, const DialogMessage& message)
{
    int dx = 0, dy = 0;
    switch (id) {
    case kLeftItem:
        dx = -1;
        break;
    case kRightItem:
        dx = 1;
        break;
    case kUpItem:
        dy = -1;
        break;
    case kDownItem:
        dy = 1;
        break;
    case kApplyItem:
        // Takes the edited position as the new reference, which returns the distances to zero;
        // nothing is sent to the cutter until saving.
        referenceX = editX;
        referenceY = editY;
        ShowCurrent();
        ShowDistances();
        return true;
    default:
        // OK and Cancel are handled by the base, which calls this class's SaveSettings and closes
        // only when it returns true.
        return CZR_NuboHpglCalibrateEditDialog::OnCommand(id, message);
    }
    // Without a connection the arrow press counts as handled but moves nothing, so the edit never
    // departs from an offset that no cutter was asked for.
    if (!ConnectAndRead())
        return true;
    editX += dx;
    editY += dy;
    ShowDistances();
    return true;
}
