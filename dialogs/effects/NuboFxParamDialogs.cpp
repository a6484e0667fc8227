/*
 * Holds the parameter dialogs of the shape effects and the factory that picks one by kind. They
 * share one pattern: InitControls creates the effect and gives it to TakeEffect, LoadSettings
 * shows the effect's settings, and Commit checks one box, found by its window, and writes it into
 * those settings. A control change runs Commit and then Accepted, which refreshes a live preview,
 * while SaveSettings commits the boxes together for OK and the update button. The settings live in
 * the effect itself, so the accessors that cast GetEffect work only between InitControls and
 * Finish. Lengths are stored unscaled and multiplied by m_unitFactor only for display.
 */
#include "dialogs/effects/NuboFxParamDialogs.h"

#include "dialogs/effects/NuboFxDialogHost.h"
#include "dialogs/effects/NuboFxWrapperDialog.h"
#include "operations/effects/NuboFxArch.h"
#include "operations/effects/NuboFxSimple.h"
#include "platform/window/MessageLoop.h"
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

// These are positions in the bulge mode lists and must match the order in which InitControls adds
// the texts. The third entry, position 2, has no constant: ApplyMode treats a coupled mode other
// than kTogether as the opposite one.
constexpr int kSeparately = 0;
constexpr int kTogether = 1;

double ClampCurve(double value)
{
    // The fraction is cut before the limits apply: 37.9 gives 37, -5 gives 0 and 140 gives 100.
    return std::clamp(std::trunc(value), 0.0, 100.0);
}

void Enable(CZR_Control& control, bool enable)
{
    if (HWND window = control.GetWindow())
        EnableWindow(window, enable);
}

int SliderPosition(const CZR_ControlSlider& slider)
{
    HWND window = slider.GetWindow();
    // A template without the slider reads as position 0.
    return window ? static_cast<int>(SendMessageW(window, TBM_GETPOS, 0, 0)) : 0;
}

void SetSliderRange(const CZR_ControlSlider& slider, int minimum, int maximum)
{
    if (HWND window = slider.GetWindow())
        SendMessageW(window, TBM_SETRANGE, TRUE, MAKELONG(minimum, maximum));
}

// Keeps a huge typed angle from making the turn loops below long.
double ReduceHuge(double value)
{
    // fmod keeps the sign, so 1000100 becomes 20 and -1000100 becomes -20. Values up to a million
    // are left to the loops, which then need fewer than 2800 passes.
    return std::fabs(value) > 1e6 ? std::fmod(value, 360.0) : value;
}

} // namespace

// Brings an angle into -360 to 360 with both ends kept: 360 stays 360, 370 becomes 10 and 720
// becomes 360. A slider at either end of its -360 to 360 range therefore keeps its value. Infinity
// and NaN become 0, since the loops could not bring an infinite value into range.
double FxWrapAngleClosed(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    value = ReduceHuge(value);
    while (value > 360.0)
        value -= 360.0;
    while (value < -360.0)
        value += 360.0;
    return value;
}

// As FxWrapAngleClosed, but a full turn counts as none: 360, 720 and -360 all become 0, while 370
// becomes 10 and -370 becomes -10.
double FxWrapAngleOpen(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    value = ReduceHuge(value);
    while (value >= 360.0)
        value -= 360.0;
    while (value <= -360.0)
        value += 360.0;
    return value;
}

// Returns null for a kind without a dialog here, so the caller has to test the result. Making a
// dialog already begins its undo step through the base constructor; it should be made only when it
// is about to be opened.
std::unique_ptr<CZR_NuboFxDialog> NewShapeFxDialog(int kind, CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
{
    switch (kind) {
    case kFxKindArch:
        return std::make_unique<CZR_NuboFxDialog_Arch>(host, selection);
    case kFxKindBulge:
        return std::make_unique<CZR_NuboFxDialog_Bulge>(host, selection);
    case kFxKindWave:
        return std::make_unique<CZR_NuboFxDialog_Wave>(host, selection);
    case kFxKind3dRotate:
        return std::make_unique<CZR_NuboFxDialog_3dRotate>(host, selection);
    case kFxKindBarrel:
        return std::make_unique<CZR_NuboFxDialog_BarrelDistortion>(host, selection);
    case kFxKindPerspective:
        return std::make_unique<CZR_NuboFxDialog_Perspective>(host, selection);
    case kFxKindRandomEdge:
        return std::make_unique<CZR_NuboFxDialog_RandomEdge>(host, selection);
    case kFxKindSphericalMap:
        return std::make_unique<CZR_NuboFxDialog_SphericalMap>(host, selection);
    case kFxKindTitleCrawl:
        return std::make_unique<CZR_NuboFxDialog_TitleCrawl>(host, selection);
    case kFxKindTunaCan:
        return std::make_unique<CZR_NuboFxDialog_TunaCan>(host, selection);
    case kFxKindWrapper:
        return std::make_unique<CZR_NuboFxDialog_Wrapper>(host, selection);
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

// The cast is unchecked. It holds because InitControls stores exactly this effect type, and
// OnInitDialog runs InitControls before LoadSettings. After Finish the effect is gone and this
// must not be called.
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
    // The effect has to be in place before LoadSettings runs, because the numbers shown first are
    // the effect's own defaults.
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
    // The preview waits until m_loading is cleared and both boxes are filled, so it runs once and
    // not once for each number.
    if (LivePreview())
        RefreshPreview();
}

// Stores the one box that owns the window and returns false for a foreign window or a refused
// value, leaving the setting as it was. Zero cycles are accepted although the arrows stop at 0.01;
// only a negative number is refused. The amplitude may have either sign, and Commit itself sets no
// upper bound on either value.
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
    // Stops at the first refused box. The cycles may then already be stored while the amplitude is
    // not, but false still keeps OK from going on.
    return Commit(m_cycles.GetWindow()) && Commit(m_amplitude.GetWindow());
}

bool CZR_NuboFxDialog_Wave::OnControlNotify(WPARAM, HWND control)
{
    // The m_loading test comes before Commit, so numbers written by LoadSettings are not read back
    // and stored again in their rounded form.
    if (m_loading || !control || !Commit(control))
        return false;
    return Accepted();
}

// ---- Arch --------------------------------------------------------------------------------------

CZR_NuboFxDialog_Arch::CZR_NuboFxDialog_Arch(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboFxDialog(host, selection)
{
    m_kind = kFxKindArch;
    // Must be set before AttachControls, since the base attaches the check box by this id and
    // later matches commands against it.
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
    // The position in each list is the stored choice: 0 top, 1 bottom, 2 left, 3 right, and below
    // 0 outside, 1 inside. Adding the texts in another order would change what a stored number
    // means.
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
    // SetUnits comes before the numbers because it sets the factor they are multiplied by, and
    // through OnUnitsChanged the unit of the three boxes.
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

// Width and height must be above zero, while the start may be zero or negative. The stored length
// is the typed one divided by the unit factor: were the factor 25.4, a typed 50.8 would be stored
// as 2.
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
    // A negative position means that nothing is chosen, or that there is no usable list; the
    // stored choice is then kept instead of being overwritten.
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

// Gathers the settings and controls of one side pair so that loading, coupling and committing are
// written once for both pairs. The pointers lead into the effect's settings, so a Pair is built
// anew for each use and must not outlive the effect. The top values are listed first, which makes
// them the ones that drive the bottom when the pair is coupled.
CZR_NuboFxDialog_Bulge::Pair CZR_NuboFxDialog_Bulge::TopBottom() const
{
    CZR_NuboFxBulgeSettings& s = Bulge().settings;
    return {&s.topBottomLink, &s.topAmount, &s.topPosition, &s.bottomAmount, &s.bottomPosition,
            &m_topBottomMode, &m_topOffset, &m_topCurve, &m_bottomOffset, &m_bottomCurve};
}

// The same for the sides: left is listed first and drives right.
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
    // Both lists get the texts in the order 0 separately, 1 together, 2 opposite, the numbers
    // ApplyMode and OnCommand work with.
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
        // Runs after the pair's boxes are filled, because a coupled mode overwrites the second
        // offset and curve just shown and disables their boxes.
        ApplyMode(pair);
    }
    m_loading = false;
    if (LivePreview())
        RefreshPreview();
}

// Makes the second side follow the first when the mode couples them. With a first offset of 5,
// together stores -5 for the second side and opposite stores 5; the curve is copied unchanged in
// both. In separate mode nothing is copied: the second side keeps its last values and its boxes
// are enabled again.
void CZR_NuboFxDialog_Bulge::ApplyMode(const Pair& pair)
{
    const bool coupled = *pair.mode != kSeparately;
    if (coupled) {
        *pair.secondOffset = *pair.mode == kTogether ? -*pair.firstOffset : *pair.firstOffset;
        *pair.secondCurve = *pair.firstCurve;
        // This runs both inside LoadSettings, with the flag already set, and from Commit, with it
        // clear. Restoring the former state keeps the rest of LoadSettings guarded.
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
    // The base goes first and takes OK, Cancel and the preview items; only the two mode lists are
    // left for this override.
    if (CZR_NuboFxDialog::OnCommand(id, message))
        return true;
    if (id != kTopBottomModeItem && id != kLeftRightModeItem)
        return false;
    // Other notifications of the lists are taken and ignored.
    if (HIWORD(message.wParam) != CBN_SELCHANGE)
        return true;
    const Pair pair = id == kTopBottomModeItem ? TopBottom() : LeftRight();
    const int mode = pair.list->GetSelection(nullptr);
    // Guards the stored mode against an empty selection, which is negative, and against a position
    // past the third text.
    if (mode < 0 || mode > 2)
        return true;
    *pair.mode = mode;
    ApplyMode(pair);
    if (LivePreview())
        RefreshPreview();
    return true;
}

// An accepted change on the first side runs ApplyMode, so a coupled partner follows at once; a
// change on the second side leaves the first alone. Offsets are stored divided by the unit factor,
// while curves are plain numbers cut to whole values from 0 to 100.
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

// The order of the boxes matters: each first side is committed before its partner. In a coupled
// pair ApplyMode has then already rewritten the partner's text by the time that box is read, so an
// outdated number cannot break the coupling. As the result is always true, a bad text does not
// hold back OK.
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

// ---- 3D rotate ---------------------------------------------------------------------------------

CZR_NuboFxDialog_3dRotate::CZR_NuboFxDialog_3dRotate(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboFxDialog(host, selection)
{
    m_kind = kFxKind3dRotate;
}

CZR_NuboFx3dRotate& CZR_NuboFxDialog_3dRotate::Rotate() const
{
    return static_cast<CZR_NuboFx3dRotate&>(*GetEffect());
}

// Ties each box to its slider and its setting; the flag marks the three angles, which wrap, apart
// from the perspective, which has fixed limits. The pointers lead into the effect, so the rows are
// built again for each use.
std::array<CZR_NuboFxDialog_3dRotate::Row, 4> CZR_NuboFxDialog_3dRotate::Rows()
{
    CZR_NuboFx3dRotateSettings& s = Rotate().settings;
    return {{{&m_boxes[0], &m_sliders[0], &s.angleX, true},
             {&m_boxes[1], &m_sliders[1], &s.angleY, true},
             {&m_boxes[2], &m_sliders[2], &s.angleZ, true},
             {&m_boxes[3], &m_sliders[3], &s.perspective, false}}};
}

bool CZR_NuboFxDialog_3dRotate::AttachControls()
{
    CZR_NuboFxDialog::AttachControls();
    const int boxes[] = {kXItem, kYItem, kZItem, kPerspectiveItem};
    const int sliders[] = {kXSliderItem, kYSliderItem, kZSliderItem, kPerspectiveSliderItem};
    for (int i = 0; i < 4; ++i) {
        (void)m_boxes[i].AttachToDialogItem(boxes[i], &m_window, m_userValue);
        (void)m_sliders[i].AttachToDialogItem(sliders[i], &m_window, m_userValue);
    }
    return true;
}

bool CZR_NuboFxDialog_3dRotate::InitControls()
{
    CZR_NuboFxDialog::InitControls();
    TakeEffect(std::make_unique<CZR_NuboFx3dRotate>());
    for (int i = 0; i < 3; ++i) {
        // Arrows and slider share the same range here, so that both can show any angle that
        // FxWrapAngleClosed returns.
        PrepareBox(m_boxes[i], CZR_ControlEditBox::kSigned, -360, 360, 10, 0);
        SetSliderRange(m_sliders[i], -360, 360);
    }
    PrepareBox(m_boxes[3], CZR_ControlEditBox::kDecimal, 0, 360, 5, 0);
    SetSliderRange(m_sliders[3], 0, 100);
    return true;
}

void CZR_NuboFxDialog_3dRotate::LoadSettings()
{
    m_loading = true;
    SetUnits(m_host.GetDocumentUnit());
    for (const Row& row : Rows()) {
        // Box and slider are set from the same whole number, so they start in step; a fraction in
        // the setting is cut toward zero.
        const int whole = static_cast<int>(std::trunc(*row.value));
        (void)row.box->SetInteger(whole, true);
        (void)row.slider->SetPosition(whole);
    }
    m_loading = false;
    if (LivePreview())
        RefreshPreview();
}

// Angles are always taken, wrapped if need be: 370 is stored as 10. The perspective is refused
// outside 0 to 100 and not clamped, so 101 leaves the former value in place.
bool CZR_NuboFxDialog_3dRotate::Store(const Row& row, double value)
{
    if (row.angle) {
        *row.value = FxWrapAngleClosed(value);
        return true;
    }
    if (value < 0.0 || value > 100.0)
        return false;
    *row.value = value;
    return true;
}

// Angles are cut to whole degrees every time, the perspective only when whole is set. A typed
// perspective of 45.7 is thus previewed as 45.7 with the slider at 45, and SaveSettings then
// stores 45.
bool CZR_NuboFxDialog_3dRotate::Commit(HWND control, bool whole)
{
    for (const Row& row : Rows()) {
        if (control != row.box->GetWindow())
            continue;
        double value = 0.0;
        if (!ReadNumber(*row.box, value))
            return false;
        if (row.angle || whole)
            value = std::trunc(value);
        if (!Store(row, value))
            return false;
        (void)row.slider->SetPosition(static_cast<int>(std::trunc(*row.value)));
        return true;
    }
    return false;
}

bool CZR_NuboFxDialog_3dRotate::SaveSettings()
{
    for (const Row& row : Rows())
        if (!Commit(row.box->GetWindow(), true))
            return false;
    return true;
}

bool CZR_NuboFxDialog_3dRotate::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || !Commit(control, false))
        return false;
    return Accepted();
}

// The other direction of the link: the slider moves the box. The box is written under m_loading so
// that its change event does not come back through OnControlNotify, and the position is then
// stored directly. Returns true for a slider of this dialog even if Store refuses the position.
bool CZR_NuboFxDialog_3dRotate::OnHScroll(WPARAM, HWND control)
{
    if (m_loading || !control)
        return false;
    for (const Row& row : Rows()) {
        if (control != row.slider->GetWindow())
            continue;
        const int position = SliderPosition(*row.slider);
        m_loading = true;
        (void)row.box->SetInteger(position, true);
        m_loading = false;
        if (Store(row, position))
            Accepted();
        return true;
    }
    return false;
}

// ---- Perspective -------------------------------------------------------------------------------

CZR_NuboFxDialog_Perspective::CZR_NuboFxDialog_Perspective(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboFxDialog(host, selection)
{
    m_kind = kFxKindPerspective;
}

CZR_NuboFxPerspective& CZR_NuboFxDialog_Perspective::Perspective() const
{
    return static_cast<CZR_NuboFxPerspective&>(*GetEffect());
}

bool CZR_NuboFxDialog_Perspective::AttachControls()
{
    CZR_NuboFxDialog::AttachControls();
    const int items[] = {kXItem, kYItem, kZItem};
    for (int i = 0; i < 3; ++i)
        (void)m_boxes[i].AttachToDialogItem(items[i], &m_window, m_userValue);
    return true;
}

bool CZR_NuboFxDialog_Perspective::InitControls()
{
    CZR_NuboFxDialog::InitControls();
    TakeEffect(std::make_unique<CZR_NuboFxPerspective>());
    for (CZR_ControlEditBox& box : m_boxes)
        PrepareBox(box, CZR_ControlEditBox::kSignedDecimal, -360, 360, 1, 3);
    return true;
}

void CZR_NuboFxDialog_Perspective::LoadSettings()
{
    m_loading = true;
    // Angles are never scaled; the unit is still taken so that a later length would follow it.
    SetUnits(m_host.GetDocumentUnit());
    const CZR_NuboFxPerspectiveSettings& s = Perspective().settings;
    ShowNumber(m_boxes[0], s.a, 3);
    ShowNumber(m_boxes[1], s.b, 3);
    ShowNumber(m_boxes[2], s.c, 3);
    m_loading = false;
    if (LivePreview())
        RefreshPreview();
}

bool CZR_NuboFxDialog_Perspective::Commit(HWND control)
{
    CZR_NuboFxPerspectiveSettings& s = Perspective().settings;
    // The order of this array must match the order of m_boxes, since one index picks both.
    double* values[] = {&s.a, &s.b, &s.c};
    for (int i = 0; i < 3; ++i) {
        if (control != m_boxes[i].GetWindow())
            continue;
        double value = 0.0;
        // The number is stored as typed, without the wrapping the other angle boxes apply: 400
        // stays 400.
        if (!ReadNumber(m_boxes[i], value))
            return false;
        *values[i] = value;
        return true;
    }
    return false;
}

bool CZR_NuboFxDialog_Perspective::SaveSettings()
{
    // The first refused box ends the loop; boxes before it have already been stored.
    for (CZR_ControlEditBox& box : m_boxes)
        if (!Commit(box.GetWindow()))
            return false;
    return true;
}

bool CZR_NuboFxDialog_Perspective::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || !Commit(control))
        return false;
    return Accepted();
}

// ---- Barrel distortion and spherical map -------------------------------------------------------

CZR_NuboFxDialog_Strength::CZR_NuboFxDialog_Strength(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection,
                                                     int kind)
    : CZR_NuboFxDialog(host, selection)
{
    m_kind = kind;
}

// The kind picks the cast, so it has to agree with the effect made in InitControls, which uses the
// same test. Anything but kFxKindBarrel counts as the spherical map in both places; a further kind
// would need a branch in each.
int& CZR_NuboFxDialog_Strength::Strength() const
{
    if (m_kind == kFxKindBarrel)
        return static_cast<CZR_NuboFxBarrelDistortion&>(*GetEffect()).settings.strength;
    return static_cast<CZR_NuboFxSphericalMap&>(*GetEffect()).settings.strength;
}

bool CZR_NuboFxDialog_Strength::AttachControls()
{
    CZR_NuboFxDialog::AttachControls();
    (void)m_strength.AttachToDialogItem(m_kind == kFxKindBarrel ? kBarrelItem : kSphericalItem, &m_window,
                                        m_userValue);
    return true;
}

bool CZR_NuboFxDialog_Strength::InitControls()
{
    CZR_NuboFxDialog::InitControls();
    if (m_kind == kFxKindBarrel)
        TakeEffect(std::make_unique<CZR_NuboFxBarrelDistortion>());
    else
        TakeEffect(std::make_unique<CZR_NuboFxSphericalMap>());
    PrepareBox(m_strength, CZR_ControlEditBox::kSigned, -100, 100, 1, 0);
    return true;
}

void CZR_NuboFxDialog_Strength::LoadSettings()
{
    m_loading = true;
    (void)m_strength.SetInteger(Strength(), true);
    m_loading = false;
    if (LivePreview())
        RefreshPreview();
}

bool CZR_NuboFxDialog_Strength::Commit(HWND control)
{
    // Without the box in the template the strength stays as it is.
    if (!control)
        return true;
    // A window other than the strength box is not this dialog's to store.
    if (control != m_strength.GetWindow())
        return false;
    double value = 0.0;
    if (!ReadNumber(m_strength, value))
        return false;
    // Out of range means refused, not clamped: with 20 stored, a typed 150 puts 20 back in the box
    // and returns false, which also keeps OK from closing the dialog. The limits are tested before
    // the fraction is cut, so 100.5 is refused while 99.9 is stored as 99.
    if (value < -100.0 || value > 100.0) {
        // Set so that putting the old number back is not taken for another edit.
        m_loading = true;
        (void)m_strength.SetInteger(Strength(), true);
        m_loading = false;
        return false;
    }
    Strength() = static_cast<int>(std::trunc(value));
    return true;
}

bool CZR_NuboFxDialog_Strength::SaveSettings()
{
    return Commit(m_strength.GetWindow());
}

bool CZR_NuboFxDialog_Strength::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || !Commit(control))
        return false;
    return Accepted();
}

// ---- Random edge -------------------------------------------------------------------------------

CZR_NuboFxDialog_RandomEdge::CZR_NuboFxDialog_RandomEdge(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboFxDialog(host, selection)
{
    m_kind = kFxKindRandomEdge;
}

CZR_NuboFxRandomEdge& CZR_NuboFxDialog_RandomEdge::Edge() const
{
    return static_cast<CZR_NuboFxRandomEdge&>(*GetEffect());
}

bool CZR_NuboFxDialog_RandomEdge::AttachControls()
{
    CZR_NuboFxDialog::AttachControls();
    (void)m_amount.AttachToDialogItem(kAmountItem, &m_window, m_userValue);
    return true;
}

bool CZR_NuboFxDialog_RandomEdge::InitControls()
{
    CZR_NuboFxDialog::InitControls();
    TakeEffect(std::make_unique<CZR_NuboFxRandomEdge>());
    PrepareBox(m_amount, CZR_ControlEditBox::kDecimal, 0.01, 100, 0.1, 1);
    return true;
}

void CZR_NuboFxDialog_RandomEdge::LoadSettings()
{
    m_loading = true;
    ShowNumber(m_amount, Edge().settings.amount, 1);
    m_loading = false;
    if (LivePreview())
        RefreshPreview();
}

bool CZR_NuboFxDialog_RandomEdge::Commit(HWND control)
{
    double value = 0.0;
    // Zero is accepted although the arrows stop at 0.01. A foreign window, an unreadable text and
    // a negative number all give the same false, and the stored amount stays.
    if (control != m_amount.GetWindow() || !ReadNumber(m_amount, value) || value < 0)
        return false;
    Edge().settings.amount = value;
    return true;
}

bool CZR_NuboFxDialog_RandomEdge::SaveSettings()
{
    return Commit(m_amount.GetWindow());
}

bool CZR_NuboFxDialog_RandomEdge::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || !Commit(control))
        return false;
    return Accepted();
}

// ---- Title crawl and can -----------------------------------------------------------------------

CZR_NuboFxDialog_TitleCrawl::CZR_NuboFxDialog_TitleCrawl(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboFxDialog_TitleCrawl(host, selection, kFxKindTitleCrawl, kHeightItem)
{
}

// Shared with the can dialog, which differs in its kind, the item of its length box and the effect
// behind MakeEffect, Angle and Length. The length item has to be known before AttachControls runs.
CZR_NuboFxDialog_TitleCrawl::CZR_NuboFxDialog_TitleCrawl(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection,
                                                         int kind, int lengthItem)
    : CZR_NuboFxDialog(host, selection), m_lengthItem(lengthItem)
{
    m_kind = kind;
}

void CZR_NuboFxDialog_TitleCrawl::MakeEffect()
{
    TakeEffect(std::make_unique<CZR_NuboFxTitleCrawl>());
}

// Returns a reference into the effect's settings, so the same accessor serves LoadSettings for
// reading and Commit for writing. The can has its own version because its effect is another type
// with other field names.
double& CZR_NuboFxDialog_TitleCrawl::Angle() const
{
    return static_cast<CZR_NuboFxTitleCrawl&>(*GetEffect()).settings.angle;
}

double& CZR_NuboFxDialog_TitleCrawl::Length() const
{
    return static_cast<CZR_NuboFxTitleCrawl&>(*GetEffect()).settings.depth;
}

bool CZR_NuboFxDialog_TitleCrawl::AttachControls()
{
    CZR_NuboFxDialog::AttachControls();
    (void)m_angle.AttachToDialogItem(kAngleItem, &m_window, m_userValue);
    (void)m_length.AttachToDialogItem(m_lengthItem, &m_window, m_userValue);
    return true;
}

bool CZR_NuboFxDialog_TitleCrawl::InitControls()
{
    CZR_NuboFxDialog::InitControls();
    // Called here and not in the constructor, where a derived class's own MakeEffect could not be
    // reached yet.
    MakeEffect();
    PrepareBox(m_angle, CZR_ControlEditBox::kSignedDecimal, -360, 360, 1, 1);
    PrepareBox(m_length, CZR_ControlEditBox::kDecimal, 0.01, 100, 1, 3);
    return true;
}

void CZR_NuboFxDialog_TitleCrawl::OnUnitsChanged(int kind)
{
    m_length.SetUnit(kind, false);
}

void CZR_NuboFxDialog_TitleCrawl::LoadSettings()
{
    m_loading = true;
    SetUnits(m_host.GetDocumentUnit());
    ShowNumber(m_angle, Angle(), 1);
    ShowNumber(m_length, Length() * m_unitFactor, 3);
    m_loading = false;
    if (LivePreview())
        RefreshPreview();
}

bool CZR_NuboFxDialog_TitleCrawl::Commit(HWND control)
{
    double value = 0.0;
    if (control == m_angle.GetWindow()) {
        if (!ReadNumber(m_angle, value))
            return false;
        // A typed 360 is stored as 0, and the box keeps the typed text, since only the length is
        // shown again.
        Angle() = FxWrapAngleOpen(value);
        return true;
    }
    if (control == m_length.GetWindow()) {
        if (!ReadNumber(m_length, value) || value <= 0)
            return false;
        Length() = value / m_unitFactor;
        // The length is shown again with three decimals while the setting keeps the full number:
        // with a factor of 1, a typed 2.34567 is stored whole and shown as 2.346. The flag keeps
        // this writing from raising a second commit.
        m_loading = true;
        ShowNumber(m_length, Length() * m_unitFactor, 3);
        m_loading = false;
        return true;
    }
    return false;
}

bool CZR_NuboFxDialog_TitleCrawl::SaveSettings()
{
    return Commit(m_angle.GetWindow()) && Commit(m_length.GetWindow());
}

bool CZR_NuboFxDialog_TitleCrawl::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || !Commit(control))
        return false;
    return Accepted();
}

CZR_NuboFxDialog_TunaCan::CZR_NuboFxDialog_TunaCan(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboFxDialog_TitleCrawl(host, selection, kFxKindTunaCan, kDiameterItem)
{
}

void CZR_NuboFxDialog_TunaCan::MakeEffect()
{
    TakeEffect(std::make_unique<CZR_NuboFxTunaCan>());
}

double& CZR_NuboFxDialog_TunaCan::Angle() const
{
    return static_cast<CZR_NuboFxTunaCan&>(*GetEffect()).settings.tilt;
}

double& CZR_NuboFxDialog_TunaCan::Length() const
{
    return static_cast<CZR_NuboFxTunaCan&>(*GetEffect()).settings.diameter;
}

// Replaces the effect's diameter before the base method shows it, so the order of the two steps
// matters. A selection reaching from 2 to 7 is 5 wide and gives a diameter of 5.5. The value is
// set unscaled; the base method multiplies it by the unit factor. The max turns reversed bounds
// into 0 instead of a negative diameter.
void CZR_NuboFxDialog_TunaCan::LoadSettings()
{
    // The can opens a little wider than the selection (0 with nothing selected).
    const FxBox& bounds = GetEffect()->Bounds();
    Length() = 1.1 * std::max(0.0, bounds.x2 - bounds.x1);
    CZR_NuboFxDialog_TitleCrawl::LoadSettings();
}
