#include "dialogs/effects/NuboFxWrapperDialog.h"

#include "dialogs/effects/NuboFxDialogHost.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "operations/effects/NuboFxWrapper.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cmath>

namespace {

constexpr unsigned kTopDiameterText = 65657;
constexpr unsigned kBottomDiameterText = 65660;
constexpr unsigned kSlantHeightText = 65663;

constexpr double kPi = 3.141592653589793;
constexpr int kPercentUnit = 5;

// What one diameter shows as in each mode: diameter, radius, circumference.
constexpr double kSizeShown[] = {1.0, 0.5, kPi};

double Valid(double value, double fallback)
{
    return std::isfinite(value) && value > 0 ? value : fallback;
}

double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

void Check(HWND dialog, int item, bool checked)
{
    if (dialog && GetDlgItem(dialog, item))
        CheckDlgButton(dialog, item, checked ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

CZR_NuboFxDialog_Wrapper::CZR_NuboFxDialog_Wrapper(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboFxDialog(host, selection)
{
    m_kind = kFxKindWrapper;
    m_autoPreviewItem = kFxAutoPreviewItemAlt;
}

CZR_NuboFxWrapper& CZR_NuboFxDialog_Wrapper::Wrapper() const
{
    return static_cast<CZR_NuboFxWrapper&>(*GetEffect());
}

double CZR_NuboFxDialog_Wrapper::VerticalHeight(double topDiameter, double bottomDiameter, double slant)
{
    const double d = std::fabs(bottomDiameter / 2 - topDiameter / 2);
    const double square = slant * slant - d * d;
    return std::isfinite(square) && square >= 0 ? std::sqrt(square) : -1.0;
}

bool CZR_NuboFxDialog_Wrapper::AttachControls()
{
    CZR_NuboFxDialog::AttachControls();
    const struct {
        CZR_Control* control;
        int item;
    } items[] = {{&m_topList, kTopModeItem},      {&m_top, kTopItem},
                 {&m_bottomList, kBottomModeItem}, {&m_bottom, kBottomItem},
                 {&m_heightList, kHeightModeItem}, {&m_height, kHeightItem},
                 {&m_addTemplate, kAddTemplateItem}, {&m_xOffset, kXOffsetItem},
                 {&m_yOffset, kYOffsetItem},       {&m_xScale, kXScaleItem},
                 {&m_yScale, kYScaleItem},         {&m_keepProportions, kKeepProportionsItem}};
    for (const auto& item : items)
        (void)item.control->AttachToDialogItem(item.item, &m_window, m_userValue);
    return true;
}

bool CZR_NuboFxDialog_Wrapper::InitControls()
{
    CZR_NuboFxDialog::InitControls();
    TakeEffect(std::make_unique<CZR_NuboFxWrapper>());
    for (CZR_ControlEditBoxMeasure* box : {&m_top, &m_bottom, &m_height})
        PrepareBox(*box, CZR_ControlEditBox::kDecimal, 0.01, 100, 0.25, 3);
    for (CZR_ControlEditBoxMeasure* box : {&m_xOffset, &m_yOffset})
        PrepareBox(*box, CZR_ControlEditBox::kSignedDecimal, -100, 100, 0.1, 3);
    for (CZR_ControlEditBoxMeasure* box : {&m_xScale, &m_yScale}) {
        PrepareBox(*box, CZR_ControlEditBox::kUnsigned, 0, 300, 5, 0);
        box->SetUnit(kPercentUnit, false);
    }
    for (unsigned i = 0; i < 3; ++i) {
        (void)m_topList.AddStringId(kTopDiameterText + i);
        (void)m_bottomList.AddStringId(kBottomDiameterText + i);
    }
    for (unsigned i = 0; i < 2; ++i)
        (void)m_heightList.AddStringId(kSlantHeightText + i);
    // The values last used; a stored value the cone cannot take leaves the effect's own.
    const CZR_NuboPreferences& p = GetNuboPreferences();
    CZR_NuboFxWrapperSettings& s = Wrapper().settings;
    s.topDiameter = Valid(p.fx_wrapper_td, s.topDiameter);
    s.bottomDiameter = Valid(p.fx_wrapper_bd, s.bottomDiameter);
    s.sideLength = Valid(p.fx_wrapper_sh, s.sideLength);
    s.includeOutline = p.fx_wrapper_at;
    s.xOffset = Finite(p.fx_wrapper_x);
    s.yOffset = Finite(p.fx_wrapper_y);
    s.xScale = Valid(p.fx_wrapper_w, s.xScale);
    s.yScale = Valid(p.fx_wrapper_h, s.yScale);
    s.secondFlag = p.fx_wrapper_kp;
    return true;
}

void CZR_NuboFxDialog_Wrapper::OnUnitsChanged(int kind)
{
    for (CZR_ControlEditBoxMeasure* box : {&m_top, &m_bottom, &m_height, &m_xOffset, &m_yOffset})
        box->SetUnit(kind, false);
}

void CZR_NuboFxDialog_Wrapper::ShowSize(CZR_ControlEditBox& box, int mode, double diameter)
{
    ShowNumber(box, diameter * kSizeShown[mode] * m_unitFactor, 3);
}

bool CZR_NuboFxDialog_Wrapper::ReadSize(CZR_ControlEditBox& box, int mode, double& diameter)
{
    double value = 0.0;
    if (!ReadNumber(box, value) || !(value / m_unitFactor > 0))
        return false;
    diameter = value / m_unitFactor / kSizeShown[mode];
    return true;
}

void CZR_NuboFxDialog_Wrapper::ShowHeight(int mode)
{
    const CZR_NuboFxWrapperSettings& s = Wrapper().settings;
    if (mode == 0) {
        ShowNumber(m_height, s.sideLength * m_unitFactor, 3);
        return;
    }
    const double height = VerticalHeight(s.topDiameter, s.bottomDiameter, s.sideLength);
    // A side too short for the radii has no vertical height: nothing is shown.
    if (height < 0)
        (void)m_height.CZR_ControlEditBox::SetText(u"", true);
    else
        ShowNumber(m_height, height * m_unitFactor, 3);
}

bool CZR_NuboFxDialog_Wrapper::ReadHeight(int mode)
{
    CZR_NuboFxWrapperSettings& s = Wrapper().settings;
    double value = 0.0;
    if (!ReadNumber(m_height, value) || !(value / m_unitFactor > 0))
        return false;
    const double height = value / m_unitFactor;
    if (mode == 0) {
        s.sideLength = height;
        return true;
    }
    const double d = std::fabs(s.bottomDiameter / 2 - s.topDiameter / 2);
    const double slant = std::hypot(d, height);
    if (!std::isfinite(slant))
        return false;
    s.sideLength = slant;
    return true;
}

bool CZR_NuboFxDialog_Wrapper::ReadScale(bool x)
{
    CZR_NuboFxWrapperSettings& s = Wrapper().settings;
    CZR_ControlEditBoxMeasure& box = x ? m_xScale : m_yScale;
    double value = 0.0;
    if (!ReadNumber(box, value))
        return false;
    const double scale = std::trunc(value) / 100.0;
    if (!(scale > 0))
        return false;
    (x ? s.xScale : s.yScale) = scale;
    if (s.secondFlag) {
        (x ? s.yScale : s.xScale) = scale;
        const bool wasLoading = m_loading;
        m_loading = true;
        ShowNumber(x ? m_yScale : m_xScale, scale * 100.0, 0);
        m_loading = wasLoading;
    }
    return true;
}

void CZR_NuboFxDialog_Wrapper::LoadSettings()
{
    m_loading = true;
    SetUnits(m_host.GetDocumentUnit());
    const CZR_NuboFxWrapperSettings& s = Wrapper().settings;
    (void)m_topList.SetSelection(m_topMode);
    (void)m_bottomList.SetSelection(m_bottomMode);
    (void)m_heightList.SetSelection(m_heightMode);
    ShowSize(m_top, m_topMode, s.topDiameter);
    ShowSize(m_bottom, m_bottomMode, s.bottomDiameter);
    ShowHeight(m_heightMode);
    ShowNumber(m_xOffset, s.xOffset * m_unitFactor, 3);
    ShowNumber(m_yOffset, s.yOffset * m_unitFactor, 3);
    ShowNumber(m_xScale, s.xScale * 100.0, 0);
    ShowNumber(m_yScale, s.yScale * 100.0, 0);
    Check(m_window, kKeepProportionsItem, s.secondFlag);
    Check(m_window, kAddTemplateItem, s.includeOutline);
    m_loading = false;
    if (LivePreview())
        RefreshPreview();
}

bool CZR_NuboFxDialog_Wrapper::Commit(HWND control)
{
    CZR_NuboFxWrapperSettings& s = Wrapper().settings;
    const bool wasLoading = m_loading;
    bool accepted = false;
    m_loading = true;
    if (control == m_top.GetWindow()) {
        accepted = ReadSize(m_top, m_topMode, s.topDiameter);
        if (accepted)
            ShowSize(m_top, m_topMode, s.topDiameter);
    } else if (control == m_bottom.GetWindow()) {
        accepted = ReadSize(m_bottom, m_bottomMode, s.bottomDiameter);
        if (accepted)
            ShowSize(m_bottom, m_bottomMode, s.bottomDiameter);
    } else if (control == m_height.GetWindow()) {
        accepted = ReadHeight(m_heightMode);
        if (accepted)
            ShowHeight(m_heightMode);
    } else if (control == m_xOffset.GetWindow() || control == m_yOffset.GetWindow()) {
        const bool x = control == m_xOffset.GetWindow();
        double value = 0.0;
        accepted = ReadNumber(x ? m_xOffset : m_yOffset, value);
        if (accepted) {
            (x ? s.xOffset : s.yOffset) = value / m_unitFactor;
            ShowNumber(x ? m_xOffset : m_yOffset, value, 3);
        }
    } else if (control == m_xScale.GetWindow() || control == m_yScale.GetWindow()) {
        accepted = ReadScale(control == m_xScale.GetWindow());
    }
    m_loading = wasLoading;
    return accepted;
}

bool CZR_NuboFxDialog_Wrapper::SaveSettings()
{
    CZR_NuboFxWrapperSettings& s = Wrapper().settings;
    if (!ReadSize(m_top, m_topMode, s.topDiameter) || !ReadSize(m_bottom, m_bottomMode, s.bottomDiameter) ||
        !ReadHeight(m_heightMode))
        return false;
    s.includeOutline = m_addTemplate.IsChecked();
    double value = 0.0;
    if (ReadNumber(m_xOffset, value))
        s.xOffset = value / m_unitFactor;
    if (ReadNumber(m_yOffset, value))
        s.yOffset = value / m_unitFactor;
    if (!ReadScale(true) || !ReadScale(false))
        return false;
    s.secondFlag = m_keepProportions.IsChecked();
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.fx_wrapper_td = s.topDiameter;
    p.fx_wrapper_bd = s.bottomDiameter;
    p.fx_wrapper_sh = s.sideLength;
    p.fx_wrapper_at = s.includeOutline;
    p.fx_wrapper_x = s.xOffset;
    p.fx_wrapper_y = s.yOffset;
    p.fx_wrapper_w = s.xScale;
    p.fx_wrapper_h = s.yScale;
    p.fx_wrapper_kp = s.secondFlag;
    return true;
}

bool CZR_NuboFxDialog_Wrapper::OnCommand(int id, const DialogMessage& message)
{
    if (CZR_NuboFxDialog::OnCommand(id, message))
        return true;
    CZR_NuboFxWrapperSettings& s = Wrapper().settings;
    switch (id) {
    case kTopModeItem:
    case kBottomModeItem:
    case kHeightModeItem: {
        // Other notifications of the lists are taken and ignored.
        if (HIWORD(message.wParam) != CBN_SELCHANGE)
            return true;
        CZR_ControlDropList& list = id == kTopModeItem ? m_topList : id == kBottomModeItem ? m_bottomList : m_heightList;
        const int mode = list.GetSelection(nullptr);
        if (mode < 0 || mode > (id == kHeightModeItem ? 1 : 2))
            return true;
        m_loading = true;
        if (id == kHeightModeItem) {
            (void)ReadHeight(m_heightMode);
            m_heightMode = mode;
            ShowHeight(mode);
        } else {
            int& current = id == kTopModeItem ? m_topMode : m_bottomMode;
            CZR_ControlEditBoxMeasure& box = id == kTopModeItem ? m_top : m_bottom;
            double& diameter = id == kTopModeItem ? s.topDiameter : s.bottomDiameter;
            (void)ReadSize(box, current, diameter);
            current = mode;
            ShowSize(box, mode, diameter);
        }
        m_loading = false;
        return true;
    }
    case kAddTemplateItem:
        s.includeOutline = m_addTemplate.IsChecked();
        if (LivePreview())
            RefreshPreview();
        return true;
    case kKeepProportionsItem:
        s.secondFlag = m_keepProportions.IsChecked();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboFxDialog_Wrapper::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || !Commit(control))
        return false;
    return Accepted();
}
