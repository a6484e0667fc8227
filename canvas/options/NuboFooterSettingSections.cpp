#include "canvas/options/NuboFooterSettingSections.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cmath>

namespace {

// Input modes of the number boxes: digits only; digits, a point and a minus sign; digits and a point.
constexpr int kDigits = CZR_ControlEditBox::kUnsigned;
constexpr int kSignedDecimal = CZR_ControlEditBox::kSignedDecimal;
constexpr int kDecimal = CZR_ControlEditBox::kDecimal;
constexpr int kPercentUnit = 5;

bool IsBox(const CZR_Control& box, HWND control)
{
    return control && box.GetWindow() == control;
}

void SetChecked(CZR_ControlCheckBox& box, bool checked)
{
    if (HWND window = box.GetWindow())
        SendMessageW(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool IsSelectionChange(const DialogMessage& message)
{
    return HIWORD(message.wParam) == CBN_SELCHANGE;
}

// The measurement box's value in the document's unit, three decimals.
void ShowLength(CZR_ControlEditBoxMeasure& box, double inches, double factor)
{
    box.SetDouble(inches * factor, 0, 3, true);
}

// What the measurement box holds, in inches; false for text that is no finite number.
bool ReadLength(CZR_ControlEditBoxMeasure& box, double factor, double& inches)
{
    double value = 0.0;
    if (!ReadMeasureBox(box, value) || !(factor > 0.0))
        return false;
    inches = value / factor;
    return std::isfinite(inches);
}

} // namespace

int BoundedShapeCount(long long count)
{
    return static_cast<int>(std::min<long long>(count, kMaxShapeCount));
}

double BoundedToolWidth(double inches)
{
    return std::min(inches, kMaxToolWidth);
}

// ---- Selection tool ------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolArrow::AttachControls()
{
    return Bind(m_handles, 1807);
}

bool CZR_NuboFooterSectionUI_ToolArrow::InitControls()
{
    m_handles.AddStringId(897);
    m_handles.AddStringId(898);
    return true;
}

void CZR_NuboFooterSectionUI_ToolArrow::Refresh()
{
    m_handles.SetSelection(GetNuboPreferences().grip_mode);
}

bool CZR_NuboFooterSectionUI_ToolArrow::OnCommand(int id, const DialogMessage&)
{
    if (id != 1807)
        return false;
    // Every command of the list applies its selection again, not only a change of it.
    const int index = m_handles.GetSelection(nullptr);
    if (index < 0)
        return true;
    GetNuboPreferences().grip_mode = index;
    if (CZR_NuboControlMatUI* canvas = Canvas())
        canvas->SetHandleIconSet(index == 1 ? 1 : 0);
    if (NuboCanvasHost* host = Host())
        host->RedrawCanvas(0);
    return true;
}

// ---- Freehand ------------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolFreehand::AttachControls()
{
    return Bind(m_smoothing, 1599);
}

bool CZR_NuboFooterSectionUI_ToolFreehand::InitControls()
{
    SetUpBox(m_smoothing, kDigits, 0, 100, 1);
    return true;
}

void CZR_NuboFooterSectionUI_ToolFreehand::Refresh()
{
    const double smoothing = GetNuboPreferences().freehand_smooth;
    m_smoothing.SetInteger(std::isfinite(smoothing) ? static_cast<int>(std::clamp(smoothing, -1e9, 1e9)) : 0, true);
}

bool CZR_NuboFooterSectionUI_ToolFreehand::OnControlCommit(HWND, HWND control)
{
    if (!IsBox(m_smoothing, control))
        return false;
    int value = 0;
    if (ParseWholeNumber(BoxText(m_smoothing), value))
        GetNuboPreferences().freehand_smooth = value;
    return true;
}

// ---- Brush ---------------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolBrush::AttachControls()
{
    return Bind(m_size, 1926);
}

bool CZR_NuboFooterSectionUI_ToolBrush::InitControls()
{
    SetUpBox(m_size, kSignedDecimal, 0.1, 99999, 0.25);
    return true;
}

void CZR_NuboFooterSectionUI_ToolBrush::Refresh()
{
    int unit = 1;
    TakeDocumentUnit(m_factor, unit);
    m_size.SetUnit(unit, false);
    double& size = GetNuboPreferences().brush_thick;
    size = BoundedToolWidth(size);
    ShowLength(m_size, size, m_factor);
}

bool CZR_NuboFooterSectionUI_ToolBrush::OnControlCommit(HWND, HWND control)
{
    if (!IsBox(m_size, control))
        return false;
    double& size = GetNuboPreferences().brush_thick;
    double inches = 0.0;
    if (ReadLength(m_size, m_factor, inches) && inches > 0.0)
        size = BoundedToolWidth(inches);
    ShowLength(m_size, size, m_factor);
    return true;
}

// ---- Eraser --------------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolErase::AttachControls()
{
    const bool list = Bind(m_shape, 1807);
    const bool size = Bind(m_size, 1936);
    return Bind(m_keepClosed, 2052) && list && size;
}

bool CZR_NuboFooterSectionUI_ToolErase::InitControls()
{
    m_shape.AddStringId(899);
    m_shape.AddStringId(900);
    SetUpBox(m_size, kSignedDecimal, 0.1, 99999, 0.25);
    return true;
}

void CZR_NuboFooterSectionUI_ToolErase::Refresh()
{
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    int unit = 1;
    TakeDocumentUnit(m_factor, unit);
    m_size.SetUnit(unit, false);
    m_shape.SetSelection(preferences.erase_shape);
    preferences.erase_thick = BoundedToolWidth(preferences.erase_thick);
    ShowLength(m_size, preferences.erase_thick, m_factor);
    SetChecked(m_keepClosed, preferences.erase_keep_closed);
}

bool CZR_NuboFooterSectionUI_ToolErase::OnControlCommit(HWND, HWND control)
{
    if (!IsBox(m_size, control))
        return false;
    double& size = GetNuboPreferences().erase_thick;
    double inches = 0.0;
    if (ReadLength(m_size, m_factor, inches) && inches > 0.0)
        size = BoundedToolWidth(inches);
    ShowLength(m_size, size, m_factor);
    return true;
}

bool CZR_NuboFooterSectionUI_ToolErase::OnCommand(int id, const DialogMessage& message)
{
    if (id == 1807) {
        if (IsSelectionChange(message)) {
            const int index = m_shape.GetSelection(nullptr);
            if (index >= 0)
                GetNuboPreferences().erase_shape = index;
        }
        return true;
    }
    if (id == 2052) {
        GetNuboPreferences().erase_keep_closed = m_keepClosed.IsChecked();
        return true;
    }
    return false;
}

// ---- Eyedropper ----------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolEyeDropper::AttachControls()
{
    return Bind(m_sample, 1807);
}

bool CZR_NuboFooterSectionUI_ToolEyeDropper::InitControls()
{
    m_sample.AddString(u"Fill and Stroke");
    m_sample.AddString(u"Fill");
    m_sample.AddString(u"Stroke");
    return true;
}

void CZR_NuboFooterSectionUI_ToolEyeDropper::Refresh()
{
    m_sample.SetSelection(GetNuboPreferences().dropper_sample);
}

bool CZR_NuboFooterSectionUI_ToolEyeDropper::OnCommand(int id, const DialogMessage& message)
{
    if (id != 1807)
        return false;
    if (IsSelectionChange(message)) {
        const int index = m_sample.GetSelection(nullptr);
        if (index >= 0)
            GetNuboPreferences().dropper_sample = index;
    }
    return true;
}

// ---- Crop ----------------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolCrop::AttachControls()
{
    return Bind(m_selectionOnly, 1169);
}

void CZR_NuboFooterSectionUI_ToolCrop::Refresh()
{
    SetChecked(m_selectionOnly, GetNuboPreferences().crop_selection);
}

bool CZR_NuboFooterSectionUI_ToolCrop::OnCommand(int id, const DialogMessage&)
{
    if (id != 1169)
        return false;
    GetNuboPreferences().crop_selection = m_selectionOnly.IsChecked();
    return true;
}

// ---- Stencil bridge ------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolStencilBridge::AttachControls()
{
    const bool size = Bind(m_size, 2075);
    const bool negative = Bind(m_negative, 1169);
    // The negative switch is kept for the stored setting but never offered.
    m_negative.Show(false);
    return size && negative;
}

bool CZR_NuboFooterSectionUI_ToolStencilBridge::InitControls()
{
    SetUpBox(m_size, kSignedDecimal, 0.1, 99999, 0.25);
    return true;
}

void CZR_NuboFooterSectionUI_ToolStencilBridge::Refresh()
{
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    int unit = 1;
    TakeDocumentUnit(m_factor, unit);
    m_size.SetUnit(unit, false);
    preferences.stencil_width = BoundedToolWidth(preferences.stencil_width);
    ShowLength(m_size, preferences.stencil_width, m_factor);
    SetChecked(m_negative, preferences.stencil_neg);
}

bool CZR_NuboFooterSectionUI_ToolStencilBridge::OnControlCommit(HWND, HWND control)
{
    if (!IsBox(m_size, control))
        return false;
    double inches = 0.0;
    // Zero and negative widths are stored as typed: the bridge tool reads them as "no bridge".
    if (ReadLength(m_size, m_factor, inches)) {
        GetNuboPreferences().stencil_width = BoundedToolWidth(inches);
        if (inches > kMaxToolWidth)
            ShowLength(m_size, kMaxToolWidth, m_factor);
    }
    return true;
}

bool CZR_NuboFooterSectionUI_ToolStencilBridge::OnCommand(int id, const DialogMessage&)
{
    if (id != 1169)
        return false;
    GetNuboPreferences().stencil_neg = m_negative.IsChecked();
    return true;
}

// ---- Polygon -------------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolShapePolygon::AttachControls()
{
    return Bind(m_corners, 1931);
}

bool CZR_NuboFooterSectionUI_ToolShapePolygon::InitControls()
{
    SetUpBox(m_corners, kDigits, 1, 50, 1);
    return true;
}

void CZR_NuboFooterSectionUI_ToolShapePolygon::Refresh()
{
    int& corners = GetNuboPreferences().shape_poly_corners;
    corners = BoundedShapeCount(corners);
    m_corners.SetInteger(corners, true);
}

bool CZR_NuboFooterSectionUI_ToolShapePolygon::OnControlCommit(HWND, HWND control)
{
    if (!IsBox(m_corners, control))
        return false;
    int value = 0;
    if (!ParseWholeNumber(BoxText(m_corners), value))
        return true;
    GetNuboPreferences().shape_poly_corners = BoundedShapeCount(value);
    if (value > kMaxShapeCount)
        m_corners.SetInteger(kMaxShapeCount, true);
    TellToolOptionChanged();
    return true;
}

// ---- Rounded rectangle ---------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolShapeRoundRect::AttachControls()
{
    return Bind(m_radius, 1932);
}

bool CZR_NuboFooterSectionUI_ToolShapeRoundRect::InitControls()
{
    SetUpBox(m_radius, kDecimal, 0.01, 100, 0.1);
    return true;
}

void CZR_NuboFooterSectionUI_ToolShapeRoundRect::Refresh()
{
    int unit = 1;
    TakeDocumentUnit(m_factor, unit);
    m_radius.SetUnit(unit, false);
    ShowLength(m_radius, GetNuboPreferences().shape_rrect_radius, m_factor);
}

bool CZR_NuboFooterSectionUI_ToolShapeRoundRect::OnControlCommit(HWND, HWND control)
{
    if (!IsBox(m_radius, control))
        return false;
    double inches = 0.0;
    if (ReadLength(m_radius, m_factor, inches)) {
        GetNuboPreferences().shape_rrect_radius = inches;
        TellToolOptionChanged();
    }
    return true;
}

// ---- Star ----------------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolShapeStar::AttachControls()
{
    const bool points = Bind(m_points, 1933);
    const bool slider = Bind(m_slider, 1805);
    return Bind(m_radius, 1934) && points && slider;
}

bool CZR_NuboFooterSectionUI_ToolShapeStar::InitControls()
{
    SetUpBox(m_points, kDigits, 1, 50, 1);
    SetUpBox(m_radius, kDecimal, 1.0, 100.0, 1.0);
    if (HWND slider = m_slider.GetWindow())
        SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    return true;
}

void CZR_NuboFooterSectionUI_ToolShapeStar::Refresh()
{
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.shape_star_pts = BoundedShapeCount(preferences.shape_star_pts);
    m_points.SetInteger(preferences.shape_star_pts, true);
    m_radius.SetUnit(kPercentUnit, false);
    const double percent = std::isfinite(preferences.shape_star_radius) ? preferences.shape_star_radius * 100 : 0.0;
    m_radius.SetDouble(percent, 0, 2, true);
    m_slider.SetPosition(static_cast<int>(std::clamp(percent, -1e6, 1e6)));
}

bool CZR_NuboFooterSectionUI_ToolShapeStar::OnControlCommit(HWND, HWND control)
{
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    if (IsBox(m_points, control)) {
        int value = 0;
        if (!ParseWholeNumber(BoxText(m_points), value))
            return true;
        preferences.shape_star_pts = BoundedShapeCount(value);
        if (value > kMaxShapeCount)
            m_points.SetInteger(kMaxShapeCount, true);
        TellToolOptionChanged();
        return true;
    }
    if (IsBox(m_radius, control)) {
        double value = 0.0;
        if (!ReadMeasureBox(m_radius, value))
            return true;
        preferences.shape_star_radius = value / 100;
        m_slider.SetPosition(static_cast<int>(std::clamp(value, -1e6, 1e6)));
        TellToolOptionChanged();
        return true;
    }
    return false;
}

void CZR_NuboFooterSectionUI_ToolShapeStar::OnSliderChanged()
{
    HWND slider = m_slider.GetWindow();
    if (!slider)
        return;
    const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    m_radius.SetDouble(position, 0, 2, true);
    GetNuboPreferences().shape_star_radius = position / 100.0;
    TellToolOptionChanged();
}

bool CZR_NuboFooterSectionUI_ToolShapeStar::OnCommand(int id, const DialogMessage&)
{
    if (id != 1805)
        return false;
    OnSliderChanged();
    return true;
}

bool CZR_NuboFooterSectionUI_ToolShapeStar::OnNotify(int id, NMHDR*)
{
    if (id == 1805)
        OnSliderChanged();
    return false;
}

bool CZR_NuboFooterSectionUI_ToolShapeStar::OnHScroll(WPARAM, HWND control)
{
    if (control && control == m_slider.GetWindow())
        OnSliderChanged();
    return false;
}

// ---- Spiral --------------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolShapeSpiral::AttachControls()
{
    const bool turns = Bind(m_turns, 1599);
    const bool divergence = Bind(m_divergence, 2017);
    const bool radius = Bind(m_innerRadius, 2104);
    return Bind(m_clockwise, 1169) && turns && divergence && radius;
}

bool CZR_NuboFooterSectionUI_ToolShapeSpiral::InitControls()
{
    SetUpBox(m_turns, kDecimal, 1.0, 50.0, 1.0);
    SetUpBox(m_divergence, kDecimal, 0.1, 100.0, 0.1);
    SetUpBox(m_innerRadius, kDecimal, 0.0, 100.0, 0.1);
    Refresh();
    return true;
}

void CZR_NuboFooterSectionUI_ToolShapeSpiral::SetUnits(int units)
{
    int unit = 1;
    switch (units) {
    case 1:
        m_factor = 25.4;
        unit = 2;
        break;
    case 2:
        m_factor = 2.54;
        unit = 3;
        break;
    default:
        m_factor = 1.0;
        break;
    }
    m_innerRadius.SetUnit(unit, false);
}

void CZR_NuboFooterSectionUI_ToolShapeSpiral::Refresh()
{
    CZR_NuboDocument* document = Document();
    if (!document)
        return;
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.spiralTurns = std::min(preferences.spiralTurns, static_cast<double>(kMaxShapeCount));
    m_turns.SetDouble(preferences.spiralTurns, 0, 2, true);
    SetUnits(document->GetUnits());
    ShowLength(m_innerRadius, preferences.spiralInnerRadius, m_factor);
    m_divergence.SetDouble(preferences.spiralDivergence, 0, 2, true);
    SetChecked(m_clockwise, preferences.spiralClockwise);
}

bool CZR_NuboFooterSectionUI_ToolShapeSpiral::OnControlCommit(HWND, HWND control)
{
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    double value = 0.0;
    if (IsBox(m_turns, control)) {
        if (ParseDecimalNumber(BoxText(m_turns), value) && value > 0.0) {
            preferences.spiralTurns = std::min(value, static_cast<double>(kMaxShapeCount));
            if (value > kMaxShapeCount)
                m_turns.SetDouble(preferences.spiralTurns, 0, 2, true);
            TellToolOptionChanged();
        } else {
            m_turns.SetDouble(preferences.spiralTurns, 0, 2, true);
        }
        return true;
    }
    if (IsBox(m_divergence, control)) {
        if (ParseDecimalNumber(BoxText(m_divergence), value) && value > 0.0) {
            preferences.spiralDivergence = value;
            TellToolOptionChanged();
        } else {
            m_divergence.SetDouble(preferences.spiralDivergence, 0, 3, true);
        }
        return true;
    }
    if (IsBox(m_innerRadius, control)) {
        double inches = 0.0;
        if (ReadLength(m_innerRadius, m_factor, inches) && inches >= 0.0) {
            preferences.spiralInnerRadius = inches;
            TellToolOptionChanged();
        } else {
            ShowLength(m_innerRadius, preferences.spiralInnerRadius, m_factor);
        }
        return true;
    }
    return false;
}

bool CZR_NuboFooterSectionUI_ToolShapeSpiral::OnCommand(int id, const DialogMessage&)
{
    if (id != 1169)
        return false;
    GetNuboPreferences().spiralClockwise = m_clockwise.IsChecked();
    TellToolOptionChanged();
    return true;
}
