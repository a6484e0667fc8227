#include "dialogs/effects/NuboFxParamDialogs.h"

#include "dialogs/effects/NuboFxDialogHost.h"
#include "operations/effects/NuboFxArch.h"
#include "operations/effects/NuboFxSimple.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cmath>

namespace {

// The list texts.
constexpr unsigned kTopText = 65101;
constexpr unsigned kBottomText = 65102;
constexpr unsigned kLeftText = 65103;
constexpr unsigned kRightText = 65104;
constexpr unsigned kOutsideText = 65105;
constexpr unsigned kInsideText = 65106;
constexpr unsigned kSeparatelyText = 65107;
constexpr unsigned kTogetherText = 65108;
constexpr unsigned kOppositeText = 65109;

constexpr int kSeparately = 0;
constexpr int kTogether = 1;

double ClampCurve(double value)
{
    return std::clamp(std::trunc(value), 0.0, 100.0);
}

void Enable(CZR_Control& control, bool enable)
{
    if (HWND window = control.GetWindow())
        EnableWindow(window, enable);
}

} // namespace

std::unique_ptr<CZR_NuboFxDialog> NewShapeFxDialog(int kind, CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
{
    switch (kind) {
    case kFxKindArch:
        return std::make_unique<CZR_NuboFxDialog_Arch>(host, selection);
    case kFxKindBulge:
        return std::make_unique<CZR_NuboFxDialog_Bulge>(host, selection);
    case kFxKindWave:
        return std::make_unique<CZR_NuboFxDialog_Wave>(host, selection);
    default:
        return nullptr;
    }
}

// ---- Wave --------------------------------------------------------------------------------------

CZR_NuboFxDialog_Wave::CZR_NuboFxDialog_Wave(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboFxDialog(host, selection)
{
    m_kind = kFxKindWave;
}

CZR_NuboFxWave& CZR_NuboFxDialog_Wave::Wave() const
{
    return static_cast<CZR_NuboFxWave&>(*GetEffect());
}

bool CZR_NuboFxDialog_Wave::AttachControls()
{
    CZR_NuboFxDialog::AttachControls();
    (void)m_cycles.AttachToDialogItem(kCyclesItem, &m_window, m_userValue);
    (void)m_amplitude.AttachToDialogItem(kAmplitudeItem, &m_window, m_userValue);
    return true;
}

bool CZR_NuboFxDialog_Wave::InitControls()
{
    CZR_NuboFxDialog::InitControls();
    TakeEffect(std::make_unique<CZR_NuboFxWave>());
    PrepareBox(m_cycles, CZR_ControlEditBox::kDecimal, 0.01, 100, 0.1, 1);
    PrepareBox(m_amplitude, CZR_ControlEditBox::kSignedDecimal, -100, 100, 0.1, 1);
    return true;
}

void CZR_NuboFxDialog_Wave::LoadSettings()
{
    m_loading = true;
    ShowNumber(m_cycles, Wave().settings.frequency, 1);
    ShowNumber(m_amplitude, Wave().settings.amplitude, 1);
    m_loading = false;
    if (LivePreview())
        RefreshPreview();
}

bool CZR_NuboFxDialog_Wave::Commit(HWND control)
{
    double value = 0.0;
    if (control == m_cycles.GetWindow()) {
        if (!ReadNumber(m_cycles, value) || value < 0)
            return false;
        Wave().settings.frequency = value;
        return true;
    }
    if (control == m_amplitude.GetWindow()) {
        if (!ReadNumber(m_amplitude, value))
            return false;
        Wave().settings.amplitude = value;
        return true;
    }
    return false;
}

bool CZR_NuboFxDialog_Wave::SaveSettings()
{
    return Commit(m_cycles.GetWindow()) && Commit(m_amplitude.GetWindow());
}

bool CZR_NuboFxDialog_Wave::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || !Commit(control))
        return false;
    return Accepted();
}

// ---- Arch --------------------------------------------------------------------------------------

CZR_NuboFxDialog_Arch::CZR_NuboFxDialog_Arch(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboFxDialog(host, selection)
{
    m_kind = kFxKindArch;
    m_autoPreviewItem = kFxAutoPreviewItemAlt;
}

CZR_NuboFxArch& CZR_NuboFxDialog_Arch::Arch() const
{
    return static_cast<CZR_NuboFxArch&>(*GetEffect());
}

bool CZR_NuboFxDialog_Arch::AttachControls()
{
    CZR_NuboFxDialog::AttachControls();
    (void)m_width.AttachToDialogItem(kWidthItem, &m_window, m_userValue);
    (void)m_height.AttachToDialogItem(kHeightItem, &m_window, m_userValue);
    (void)m_position.AttachToDialogItem(kPositionItem, &m_window, m_userValue);
    (void)m_start.AttachToDialogItem(kStartItem, &m_window, m_userValue);
    (void)m_align.AttachToDialogItem(kAlignItem, &m_window, m_userValue);
    return true;
}

bool CZR_NuboFxDialog_Arch::InitControls()
{
    CZR_NuboFxDialog::InitControls();
    TakeEffect(std::make_unique<CZR_NuboFxArch>());
    PrepareBox(m_width, CZR_ControlEditBox::kDecimal, 0.01, 100, 0.25, 3);
    PrepareBox(m_height, CZR_ControlEditBox::kDecimal, 0.01, 100, 0.25, 3);
    PrepareBox(m_start, CZR_ControlEditBox::kSignedDecimal, -100, 100, 0.25, 3);
    for (unsigned text : {kTopText, kBottomText, kLeftText, kRightText})
        (void)m_position.AddStringId(text);
    for (unsigned text : {kOutsideText, kInsideText})
        (void)m_align.AddStringId(text);
    return true;
}

void CZR_NuboFxDialog_Arch::OnUnitsChanged(int kind)
{
    for (CZR_ControlEditBoxMeasure* box : {&m_width, &m_height, &m_start})
        box->SetUnit(kind, false);
}

void CZR_NuboFxDialog_Arch::LoadSettings()
{
    m_loading = true;
    SetUnits(m_host.GetDocumentUnit());
    const CZR_NuboFxArchSettings& settings = Arch().settings;
    ShowNumber(m_width, settings.width * m_unitFactor, 3);
    ShowNumber(m_height, settings.height * m_unitFactor, 3);
    ShowNumber(m_start, settings.thirdLength * m_unitFactor, 3);
    (void)m_position.SetSelection(settings.firstChoice);
    (void)m_align.SetSelection(settings.secondChoice);
    m_loading = false;
    if (LivePreview())
        RefreshPreview();
}

bool CZR_NuboFxDialog_Arch::Commit(HWND control)
{
    CZR_NuboFxArchSettings& settings = Arch().settings;
    double value = 0.0;
    if (control == m_width.GetWindow() || control == m_height.GetWindow()) {
        CZR_ControlEditBoxMeasure& box = control == m_width.GetWindow() ? m_width : m_height;
        if (!ReadNumber(box, value) || value <= 0)
            return false;
        (control == m_width.GetWindow() ? settings.width : settings.height) = value / m_unitFactor;
        return true;
    }
    if (control == m_start.GetWindow()) {
        if (!ReadNumber(m_start, value))
            return false;
        settings.thirdLength = value / m_unitFactor;
        return true;
    }
    return false;
}

bool CZR_NuboFxDialog_Arch::SaveSettings()
{
    if (!Commit(m_width.GetWindow()) || !Commit(m_height.GetWindow()) || !Commit(m_start.GetWindow()))
        return false;
    // The lists are read here only: a new choice reaches the preview with the next reading.
    CZR_NuboFxArchSettings& settings = Arch().settings;
    if (const int position = m_position.GetSelection(nullptr); position >= 0)
        settings.firstChoice = position;
    if (const int align = m_align.GetSelection(nullptr); align >= 0)
        settings.secondChoice = align;
    return true;
}

bool CZR_NuboFxDialog_Arch::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || !Commit(control))
        return false;
    return Accepted();
}

// ---- Bulge -------------------------------------------------------------------------------------

CZR_NuboFxDialog_Bulge::CZR_NuboFxDialog_Bulge(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboFxDialog(host, selection)
{
    m_kind = kFxKindBulge;
}

CZR_NuboFxBulge& CZR_NuboFxDialog_Bulge::Bulge() const
{
    return static_cast<CZR_NuboFxBulge&>(*GetEffect());
}

CZR_NuboFxDialog_Bulge::Pair CZR_NuboFxDialog_Bulge::TopBottom() const
{
    CZR_NuboFxBulgeSettings& s = Bulge().settings;
    return {&s.topBottomLink, &s.topAmount, &s.topPosition, &s.bottomAmount, &s.bottomPosition,
            &m_topBottomMode, &m_topOffset, &m_topCurve, &m_bottomOffset, &m_bottomCurve};
}

CZR_NuboFxDialog_Bulge::Pair CZR_NuboFxDialog_Bulge::LeftRight() const
{
    CZR_NuboFxBulgeSettings& s = Bulge().settings;
    return {&s.leftRightLink, &s.leftAmount, &s.leftPosition, &s.rightAmount, &s.rightPosition,
            &m_leftRightMode, &m_leftOffset, &m_leftCurve, &m_rightOffset, &m_rightCurve};
}

bool CZR_NuboFxDialog_Bulge::AttachControls()
{
    CZR_NuboFxDialog::AttachControls();
    const struct {
        CZR_Control* control;
        int item;
    } items[] = {{&m_topBottomMode, kTopBottomModeItem}, {&m_leftRightMode, kLeftRightModeItem},
                 {&m_topOffset, kTopOffsetItem},         {&m_topCurve, kTopCurveItem},
                 {&m_bottomOffset, kBottomOffsetItem},   {&m_bottomCurve, kBottomCurveItem},
                 {&m_leftOffset, kLeftOffsetItem},       {&m_leftCurve, kLeftCurveItem},
                 {&m_rightOffset, kRightOffsetItem},     {&m_rightCurve, kRightCurveItem}};
    for (const auto& item : items)
        (void)item.control->AttachToDialogItem(item.item, &m_window, m_userValue);
    return true;
}

bool CZR_NuboFxDialog_Bulge::InitControls()
{
    CZR_NuboFxDialog::InitControls();
    TakeEffect(std::make_unique<CZR_NuboFxBulge>());
    for (CZR_ControlEditBoxMeasure* box : {&m_topOffset, &m_bottomOffset, &m_leftOffset, &m_rightOffset})
        PrepareBox(*box, CZR_ControlEditBox::kDecimal, -100, 100, 0.1, 1);
    for (CZR_ControlEditBox* box : {&m_topCurve, &m_bottomCurve, &m_leftCurve, &m_rightCurve})
        PrepareBox(*box, CZR_ControlEditBox::kSigned, 0, 100, 5, 0);
    for (CZR_ControlDropList* list : {&m_topBottomMode, &m_leftRightMode})
        for (unsigned text : {kSeparatelyText, kTogetherText, kOppositeText})
            (void)list->AddStringId(text);
    return true;
}

void CZR_NuboFxDialog_Bulge::OnUnitsChanged(int kind)
{
    for (CZR_ControlEditBoxMeasure* box : {&m_topOffset, &m_bottomOffset, &m_leftOffset, &m_rightOffset})
        box->SetUnit(kind, false);
}

void CZR_NuboFxDialog_Bulge::LoadSettings()
{
    m_loading = true;
    SetUnits(m_host.GetDocumentUnit());
    for (const Pair& pair : {TopBottom(), LeftRight()}) {
        ShowNumber(*pair.firstOffsetBox, *pair.firstOffset * m_unitFactor, 1);
        ShowNumber(*pair.secondOffsetBox, *pair.secondOffset * m_unitFactor, 1);
        ShowNumber(*pair.firstCurveBox, *pair.firstCurve, 0);
        ShowNumber(*pair.secondCurveBox, *pair.secondCurve, 0);
        (void)pair.list->SetSelection(*pair.mode);
        ApplyMode(pair);
    }
    m_loading = false;
    if (LivePreview())
        RefreshPreview();
}

void CZR_NuboFxDialog_Bulge::ApplyMode(const Pair& pair)
{
    const bool coupled = *pair.mode != kSeparately;
    if (coupled) {
        *pair.secondOffset = *pair.mode == kTogether ? -*pair.firstOffset : *pair.firstOffset;
        *pair.secondCurve = *pair.firstCurve;
        const bool wasLoading = m_loading;
        m_loading = true;
        ShowNumber(*pair.secondOffsetBox, *pair.secondOffset * m_unitFactor, 1);
        ShowNumber(*pair.secondCurveBox, *pair.secondCurve, 0);
        m_loading = wasLoading;
    }
    Enable(*pair.secondOffsetBox, !coupled);
    Enable(*pair.secondCurveBox, !coupled);
}

bool CZR_NuboFxDialog_Bulge::OnCommand(int id, const DialogMessage& message)
{
    if (CZR_NuboFxDialog::OnCommand(id, message))
        return true;
    if (id != kTopBottomModeItem && id != kLeftRightModeItem)
        return false;
    // Other notifications of the lists are taken and ignored.
    if (HIWORD(message.wParam) != CBN_SELCHANGE)
        return true;
    const Pair pair = id == kTopBottomModeItem ? TopBottom() : LeftRight();
    const int mode = pair.list->GetSelection(nullptr);
    if (mode < 0 || mode > 2)
        return true;
    *pair.mode = mode;
    ApplyMode(pair);
    if (LivePreview())
        RefreshPreview();
    return true;
}

bool CZR_NuboFxDialog_Bulge::Commit(HWND control)
{
    double value = 0.0;
    for (const Pair& pair : {TopBottom(), LeftRight()}) {
        if (control == pair.firstOffsetBox->GetWindow() || control == pair.secondOffsetBox->GetWindow()) {
            const bool first = control == pair.firstOffsetBox->GetWindow();
            if (!ReadNumber(first ? *pair.firstOffsetBox : *pair.secondOffsetBox, value))
                return false;
            (first ? *pair.firstOffset : *pair.secondOffset) = value / m_unitFactor;
            if (first)
                ApplyMode(pair);
            return true;
        }
        if (control == pair.firstCurveBox->GetWindow() || control == pair.secondCurveBox->GetWindow()) {
            const bool first = control == pair.firstCurveBox->GetWindow();
            if (!ReadNumber(first ? *pair.firstCurveBox : *pair.secondCurveBox, value))
                return false;
            (first ? *pair.firstCurve : *pair.secondCurve) = ClampCurve(value);
            if (first)
                ApplyMode(pair);
            return true;
        }
    }
    return false;
}

bool CZR_NuboFxDialog_Bulge::SaveSettings()
{
    // Every value is accepted; a box whose text is not a number keeps its stored value.
    for (CZR_Control* box : std::initializer_list<CZR_Control*>{&m_topOffset, &m_topCurve, &m_bottomOffset,
                                                                &m_bottomCurve, &m_leftOffset, &m_leftCurve,
                                                                &m_rightOffset, &m_rightCurve})
        (void)Commit(box->GetWindow());
    return true;
}

bool CZR_NuboFxDialog_Bulge::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || !Commit(control))
        return false;
    return Accepted();
}
