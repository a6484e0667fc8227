/*
 * Turns an offset typed in inches, millimetres or device units into whole device units and hands
 * it to the variant that stores it. Opening fills the boxes from GetOffsets; Save reads both boxes
 * with ReadBox and passes the pair to StoreOffsets, so a variant overrides only the source, the
 * destination and the hint page. The text in the boxes is the only copy of the edit and unitIndex
 * says how to read it, so the two must change together. The model settings are picked once, in the
 * constructor, and may be null: loads then give 0 and stores skip the model.
 */
#include "cutui/controllers/NuboAutoMarkCalibrateEditDialog.h"

#include "core/WideStringBuffer.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboDevice.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Half away from zero; the value is known to be finite and small.
int32_t RoundAway(double value)
{
    // Negative values are mirrored first because floor alone would round them towards zero at the
    // half: -2.5 gives -3 here, while floor(-2.5 + 0.5) is -2.
    return static_cast<int32_t>(value < 0.0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// Reported by the Zintra editor when the cutter is connected but the offset could not be written
// to it.
constexpr int32_t kStatusWriteFailed = 10;

// The box's whole text as one finite decimal number (surrounding blanks allowed); anything else,
// an empty box included, is no number. Read in the C locale's form whatever the user's locale.
bool ParseWholeNumber(CZR_ControlEditBox& box, double& out)
{
    WideStringBuffer text;
    box.GetText(text);
    std::string narrow;
    for (const char16_t* c = text.GetText(); c && *c; ++c) {
        // Refusing everything beyond ASCII keeps the narrowing cast below lossless; otherwise some
        // other character could turn into a digit.
        if (*c > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(*c));
    }
    const size_t first = narrow.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const size_t last = narrow.find_last_not_of(" \t");
    const char* begin = narrow.data() + first;
    const char* end = narrow.data() + last + 1;
    double value = 0.0;
    // from_chars stops at the first character it cannot use, so stop must equal end: "1,5" stops
    // at the comma and is refused. It also accepts "inf" and "nan", which is why the finite check
    // is needed.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

} // namespace

// The pointers are kept but not owned, so the objects must outlive the dialog. The model is taken
// from the brand here and not looked up again, so a later change of the brand's current settings
// does not reach an open dialog.
CZR_NuboAutoMarkCalibrateEditDialog::CZR_NuboAutoMarkCalibrateEditDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                                         CZR_NuboCutter* brand,
                                                                         CZR_NuboDevice* deviceUsed,
                                                                         CZR_NuboDocument* documentUsed)
    : workspace(workspaceUI), cutter(brand), model(brand ? brand->GetCurrentSettings() : nullptr), device(deviceUsed),
      document(documentUsed)
{
}

CZR_NuboAutoMarkCalibrateEditDialog::~CZR_NuboAutoMarkCalibrateEditDialog() = default;

// Order matters: the unit must be set before the list selects it and before LoadSettings formats
// the boxes, and the hint pane must be attached before ShowHint, which navigates only when the
// pane has a window.
bool CZR_NuboAutoMarkCalibrateEditDialog::OnInitDialog()
{
    HWND window = GetWindow();
    unitsList.AttachToDialogItem(kUnitsItem, &window, 0);
    unitIndex = kUnitInch;
    FillUnitsList();
    xBox.AttachToDialogItem(kXItem, &window, 0);
    yBox.AttachToDialogItem(kYItem, &window, 0);
    xBox.SetMode(CZR_ControlEditBox::kSignedDecimal);
    yBox.SetMode(CZR_ControlEditBox::kSignedDecimal);
    defaultsButton.AttachToDialogItem(kDefaultsItem, &window, 0);
    hintPane.AttachToDialogItem(kHintItem, &window, 0);
    LoadSettings();
    ShowHint();
    return true;
}

void CZR_NuboAutoMarkCalibrateEditDialog::FillUnitsList()
{
    // The order of the entries must match kUnitInch, kUnitMm and kUnitDevice, because
    // OnUnitsChanged uses the list index directly as the unit.
    unitsList.AddString(u"inch");
    unitsList.AddString(u"mm");
    unitsList.AddString(u"HP-GL");
    unitsList.SetSelection(unitIndex);
}

void CZR_NuboAutoMarkCalibrateEditDialog::ShowHintPage(const char16_t* family, const char16_t* folder,
                                                       const char16_t* page)
{
    FilePath hints;
    hints.SetInModuleFolder(u"Hints");
    FilePath familyFolder;
    familyFolder.JoinFolder(family, hints);
    // The folder and page name are remembered even when there is no pane to show them, so the
    // getters still answer.
    hintFolder.JoinFolder(folder, familyFolder);
    hintPage = page ? page : u"";
    FilePath file;
    GetLocalizedHintPagePath(page, hintFolder, file);
    if (hintPane.GetWindow())
        hintPane.NavigateToFile(file);
}

// The base edits the origin offsets of the Silhouette family's models.
void CZR_NuboAutoMarkCalibrateEditDialog::ShowHint()
{
    ShowHintPage(u"silhouette", u"CalibrateEdit", u"intro");
}

void CZR_NuboAutoMarkCalibrateEditDialog::GetOffsets(int32_t& x, int32_t& y)
{
    x = model ? model->origin_offset_x : 0;
    y = model ? model->origin_offset_y : 0;
}

void CZR_NuboAutoMarkCalibrateEditDialog::GetDefaultOffsets(int32_t& x, int32_t& y)
{
    x = 0;
    y = 0;
}

void CZR_NuboAutoMarkCalibrateEditDialog::LoadSettings()
{
    // GetOffsets is virtual, so each variant shows its own pair through this one method.
    int32_t x = 0, y = 0;
    GetOffsets(x, y);
    ShowOffsets(x, y);
}

double CZR_NuboAutoMarkCalibrateEditDialog::UnitsPerInch(bool xAxis) const
{
    const int32_t units = model ? (xAxis ? model->units_inchx : model->units_inchy) : 1016;
    // The fallback to 1016 also covers a zero or negative setting, which would otherwise make
    // FromDeviceX and FromDeviceY divide by zero or flip the sign.
    return units > 0 ? units : 1016.0;
}

// With 1016 units per inch, 10 mm gives 10 / 25.4 * 1016 = 400 units. A unit that is neither inch
// nor millimetre is taken as device units and passes unchanged.
double CZR_NuboAutoMarkCalibrateEditDialog::ToDeviceX(double value, int unit)
{
    if (unit == kUnitInch)
        return value * UnitsPerInch(true);
    if (unit == kUnitMm)
        return value / 25.4 * UnitsPerInch(true);
    return value;
}

double CZR_NuboAutoMarkCalibrateEditDialog::ToDeviceY(double value, int unit)
{
    if (unit == kUnitInch)
        return value * UnitsPerInch(false);
    if (unit == kUnitMm)
        return value / 25.4 * UnitsPerInch(false);
    return value;
}

// The inverse of ToDeviceX: 400 units at 1016 per inch come back as 10 mm.
double CZR_NuboAutoMarkCalibrateEditDialog::FromDeviceX(double value, int unit)
{
    if (unit == kUnitInch)
        return value / UnitsPerInch(true);
    if (unit == kUnitMm)
        return value / UnitsPerInch(true) * 25.4;
    return value;
}

double CZR_NuboAutoMarkCalibrateEditDialog::FromDeviceY(double value, int unit)
{
    if (unit == kUnitInch)
        return value / UnitsPerInch(false);
    if (unit == kUnitMm)
        return value / UnitsPerInch(false) * 25.4;
    return value;
}

void CZR_NuboAutoMarkCalibrateEditDialog::ShowValue(CZR_ControlEditBox& box, double deviceValue, bool xAxis)
{
    if (unitIndex == kUnitDevice) {
        box.SetTextFormat(true, u"%d", RoundAway(deviceValue));
        return;
    }
    const double shown = xAxis ? FromDeviceX(deviceValue, unitIndex) : FromDeviceY(deviceValue, unitIndex);
    box.SetTextFormat(true, u"%.3f", shown);
}

void CZR_NuboAutoMarkCalibrateEditDialog::ShowOffsets(int32_t x, int32_t y)
{
    ShowValue(xBox, x, true);
    ShowValue(yBox, y, false);
}

bool CZR_NuboAutoMarkCalibrateEditDialog::ReadBox(CZR_ControlEditBox& box, bool xAxis, int unit, int32_t& out)
{
    double value = 0.0;
    if (!ParseWholeNumber(box, value))
        return false;
    // Each axis has its own resolution, so the same text can give different device values in X and
    // Y.
    const double device = xAxis ? ToDeviceX(value, unit) : ToDeviceY(value, unit);
    // Checked before rounding, so a huge value can never wrap into the range.
    if (!std::isfinite(device) || device < -kLimit - 1.0 || device > kLimit + 1.0)
        return false;
    // The first check leaves one unit of slack so that rounding decides at the edge: 4000.4 rounds
    // to 4000 and is accepted, 4000.5 rounds to 4001 and is refused.
    const int32_t rounded = RoundAway(device);
    if (rounded < -kLimit || rounded > kLimit)
        return false;
    out = rounded;
    return true;
}

void CZR_NuboAutoMarkCalibrateEditDialog::OnUnitsChanged()
{
    const int newUnit = unitsList.GetSelection(nullptr);
    if (newUnit < kUnitInch || newUnit > kUnitDevice || newUnit == unitIndex)
        return;
    // A box that holds no number keeps its text: there is nothing to convert.
    int32_t x = 0, y = 0;
    // Both boxes are read with the old unit before unitIndex changes. At 1016 units per inch, 0.5
    // inch is read as 508 units and then shown as 12.700 mm; read after the change it would count
    // as 0.5 mm.
    const bool haveX = ReadBox(xBox, true, unitIndex, x);
    const bool haveY = ReadBox(yBox, false, unitIndex, y);
    unitIndex = newUnit;
    if (haveX)
        ShowValue(xBox, x, true);
    if (haveY)
        ShowValue(yBox, y, false);
}

void CZR_NuboAutoMarkCalibrateEditDialog::SetDefaults()
{
    // Only the boxes change; the defaults are stored when the user saves.
    int32_t x = 0, y = 0;
    GetDefaultOffsets(x, y);
    ShowOffsets(x, y);
}

bool CZR_NuboAutoMarkCalibrateEditDialog::SaveSettings()
{
    // Both boxes must pass before StoreOffsets runs, so a pair is never stored by halves.
    int32_t x = 0, y = 0;
    if (!ReadBox(xBox, true, unitIndex, x)) {
        MessageBoxError(GetWindow(), kCaptionInvalid, kTextBadX);
        return false;
    }
    if (!ReadBox(yBox, false, unitIndex, y)) {
        MessageBoxError(GetWindow(), kCaptionInvalid, kTextBadY);
        return false;
    }
    return StoreOffsets(x, y);
}

bool CZR_NuboAutoMarkCalibrateEditDialog::StoreOffsets(int32_t, int32_t)
{
    return true;
}

bool CZR_NuboAutoMarkCalibrateEditDialog::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case 1:
        // The virtual SaveSettings decides whether the dialog closes: on false it stays open with
        // the user's text.
        if (SaveSettings())
            End(1);
        return true;
    case 2:
        End(2);
        return true;
    case kUnitsItem:
        // 1 is the selection change notification of a combo box; the list's other notifications
        // are swallowed without effect.
        if (HIWORD(message.wParam) == 1)
            OnUnitsChanged();
        return true;
    case kDefaultsItem:
        SetDefaults();
        return true;
    default:
        return false;
    }
}

// ---- The laser offset of the calibration wizard -------------------------------------------------

void CZR_NuboHpglCalibrateEditDialog::ShowHint()
{
    // Without a cutter the kind counts as 0, which selects the general intro page.
    const int brand = cutter ? cutter->kind : 0;
    const char16_t* page = brand == 12 ? u"intro_gazelle" : brand == 29 ? u"intro_knkforce"
                                                          : brand == 30 ? u"intro_knkorbit"
                                                                        : u"intro";
    ShowHintPage(u"hpgl", u"CalibrateEdit", page);
}

void CZR_NuboHpglCalibrateEditDialog::GetOffsets(int32_t& x, int32_t& y)
{
    x = model ? model->laser_offsetx : 0;
    y = model ? model->laser_offsety : 0;
}

void CZR_NuboHpglCalibrateEditDialog::GetDefaultOffsets(int32_t& x, int32_t& y)
{
    x = model ? model->laser_offsetx_factory : 0;
    y = model ? model->laser_offsety_factory : 0;
}

bool CZR_NuboHpglCalibrateEditDialog::StoreOffsets(int32_t x, int32_t y)
{
    if (model) {
        model->laser_offsetx = x;
        model->laser_offsety = y;
    }
    // The offset in use is updated along with the model, and also when there is no model, so the
    // new values apply at once.
    GetCalibrationOffset().calX = x;
    GetCalibrationOffset().calY = y;
    return true;
}

// ---- The Peldra and Zintra families ---------------------------------------------------------------

void CZR_NuboPeldraAutoMarkCalibrateEditDialog::ShowHint()
{
    ShowHintPage(u"hpgl", u"AutoMarkCalibrateEdit", u"intro");
}

void CZR_NuboPeldraAutoMarkCalibrateEditDialog::GetOffsets(int32_t& x, int32_t& y)
{
    x = model ? model->laser_offsetx : 0;
    y = model ? model->laser_offsety : 0;
}

void CZR_NuboPeldraAutoMarkCalibrateEditDialog::GetDefaultOffsets(int32_t& x, int32_t& y)
{
    x = model ? model->laser_offsetx_factory : 0;
    y = model ? model->laser_offsety_factory : 0;
}

bool CZR_NuboPeldraAutoMarkCalibrateEditDialog::StoreOffsets(int32_t x, int32_t y)
{
    // Unlike the laser offset editor, this one leaves the program's calibration offset alone and
    // changes only the model.
    if (model) {
        model->laser_offsetx = x;
        model->laser_offsety = y;
    }
    return true;
}

bool CZR_NuboZintraAutoMarkCalibrateEditDialog::StoreOffsets(int32_t x, int32_t y)
{
    CZR_NuboPeldraAutoMarkCalibrateEditDialog::StoreOffsets(x, y);
    if (!device)
        return true;
    int32_t failure = 0;
    if (!device->Connect(document, nullptr)) {
        // A failed connection whose status still reads kStatusOk is reported as not found, so the
        // user is not shown a success code.
        failure = device->status != CZR_NuboDevice::kStatusOk ? device->status : CZR_NuboDevice::kStatusNotFound;
    } else {
        // SetSensorOffset belongs to the HP-GL driver class; a device of another class counts as a
        // failed write.
        auto* hpgl = dynamic_cast<CZR_NuboDeviceHpgl*>(device);
        if (!hpgl || !hpgl->SetSensorOffset(x, y))
            failure = kStatusWriteFailed;
    }
    // Reached after success and failure alike, so the connection does not stay open behind the
    // closed dialog.
    device->Close();
    // The values stay stored; the user learns that the cutter did not get them.
    if (failure && workspace)
        workspace->ReportCutResult(cutter ? cutter->kind : 0, failure, GetWindow());
    return true;
}
