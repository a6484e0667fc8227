/*
 * Keeps one distance, held in inches, in step with a slider and a text box, and calls the
 * subclass's Recompute when a value changes. Control events end in the Set... methods, which check
 * the input and store it; those that change the distance go through TakeDistance, which updates
 * both controls. m_loading marks changes the dialog makes to its own boxes, so they do not come
 * back as user input. The subclass supplies OnOK and Finish, and OnCommand calls Finish only after
 * OnOK agrees.
 */
#include "dialogs/objects/NuboOffsetDialogBase.h"

#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cmath>

namespace {

std::u16string_view TextOf(const WideStringBuffer& text)
{
    return text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view();
}

} // namespace

CZR_NuboOffsetDialogBase::CZR_NuboOffsetDialogBase(CZR_NuboObjectsHost& host, const Items& items)
    : m_host(host), m_items(items)
{
    m_page = host.GetCurrentPage();
    // SetUnits is virtual, but during construction this base version runs, not an override in a
    // subclass.
    SetUnits(host.GetDocumentUnit());
}

// Defined here because the header only forward declares NuboUndoRecorder, and destroying m_action
// needs the full type.
CZR_NuboOffsetDialogBase::~CZR_NuboOffsetDialogBase() = default;

void CZR_NuboOffsetDialogBase::SetUnits(int unit)
{
    if (!CZR_ControlEditBoxMeasure::UnitOfDocument(unit, m_unitKind, m_factor))
        m_unitKind = 1;
}

bool CZR_NuboOffsetDialogBase::AttachControls()
{
    m_list.AttachToDialogItem(m_items.list, GetWindowPtr(), GetUserValue());
    m_box.AttachToDialogItem(m_items.box, GetWindowPtr(), GetUserValue());
    m_miterBox.AttachToDialogItem(m_items.miterBox, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboOffsetDialogBase::InitControls()
{
    // The entry index is the corner style, so the order here must agree with JoinOfStyle and
    // IsMiterShown.
    m_list.AddStringId(m_items.firstStyleString);
    m_list.AddStringId(m_items.secondStyleString);
    m_list.AddStringId(m_items.thirdStyleString);
    m_list.SetSelection(m_corner);
    m_box.SetMode(6);
    m_box.SetUnit(m_unitKind, false);
    // Ranges and steps for the arrows in the shown unit; typed text is checked against
    // kMaxDistance in SetDistanceText.
    switch (m_unitKind) {
    case 2:
        m_box.AddSpinArrows(0.001, 200.0, 5.0);
        break;
    case 3:
        m_box.AddSpinArrows(0.001, 20.0, 0.2);
        break;
    default:
        m_box.AddSpinArrows(0.001, 10.0, 0.1);
        break;
    }
    m_miterBox.SetMode(6);
    m_miterBox.AddSpinArrows(0.0, 10.0, 1.0);
    // One slider step is 1/96 inch, so the end at 288 is 3 inches. Only the second message asks
    // for a redraw.
    if (HWND slider = GetDlgItem(GetWindow(), m_items.slider)) {
        SendMessageW(slider, TBM_SETRANGEMIN, FALSE, 0);
        SendMessageW(slider, TBM_SETRANGEMAX, TRUE, kSliderEnd);
    }
    m_box.changeEvent.Subscribe([this](CZR_ControlEditBox* box) {
        if (m_loading)
            return;
        WideStringBuffer text;
        box->GetText(text);
        SetDistanceText(TextOf(text));
    });
    m_miterBox.changeEvent.Subscribe([this](CZR_ControlEditBox* box) {
        if (m_loading)
            return;
        WideStringBuffer text;
        box->GetText(text);
        SetMiterText(TextOf(text));
    });
    // The handlers are already subscribed, so the flag is needed to fill the boxes without
    // starting a Recompute.
    m_loading = true;
    TakeDistance(m_distance, m_items.boxDecimals);
    m_miterBox.SetDouble(m_miter, 0, 2, true);
    if (GetDlgItem(GetWindow(), m_items.inset))
        CheckDlgButton(GetWindow(), m_items.inset, m_inset ? BST_CHECKED : BST_UNCHECKED);
    ShowMiterControls();
    m_loading = false;
    return true;
}

// Stores and shows a distance but never recomputes; callers compare with m_distance beforehand and
// decide that themselves.
void CZR_NuboOffsetDialogBase::TakeDistance(double inches, int decimals)
{
    m_distance = inches;
    // 0.1 inch gives 9.6 and so position 9. 5 inches gives 480, which is held to 288, yet
    // m_distance remains 5: the slider only approximates the distance.
    m_sliderPosition = std::clamp(static_cast<int>(std::floor(96.0 * inches)), 0, kSliderEnd);
    if (!GetWindow())
        return;
    // The earlier state is restored instead of cleared because InitControls calls this while still
    // loading and has the miter box left to fill.
    const bool wasLoading = m_loading;
    m_loading = true;
    if (HWND slider = GetDlgItem(GetWindow(), m_items.slider))
        SendMessageW(slider, TBM_SETPOS, TRUE, m_sliderPosition);
    m_box.SetDouble(inches * m_factor, 0, decimals, true);
    m_loading = wasLoading;
}

void CZR_NuboOffsetDialogBase::ShowMiterControls()
{
    if (!GetWindow())
        return;
    for (int id : {m_items.miterLabel, m_items.miterBox})
        if (HWND item = GetDlgItem(GetWindow(), id))
            ShowWindow(item, IsMiterShown() ? SW_SHOW : SW_HIDE);
}

bool CZR_NuboOffsetDialogBase::SetDistanceText(std::u16string_view text)
{
    const std::optional<double> value = ReadTypedValue(text, 0.0, kMaxDistance * m_factor);
    if (!value)
        return false;
    const double inches = *value / m_factor;
    // Compared before TakeDistance overwrites the old distance. With a factor of 25.4, a typed
    // 50.8 becomes 2 inches and slider position 192.
    const bool changed = inches != m_distance;
    TakeDistance(inches, 3);
    if (changed)
        Recompute();
    return true;
}

// Position 48 is 0.5 inch. Positions outside the slider are held to its ends.
void CZR_NuboOffsetDialogBase::SetSliderPosition(int position)
{
    position = std::clamp(position, 0, kSliderEnd);
    const double inches = position / 96.0;
    const bool changed = inches != m_distance;
    TakeDistance(inches, m_items.boxDecimals);
    if (changed)
        Recompute();
}

bool CZR_NuboOffsetDialogBase::SetMiterText(std::u16string_view text)
{
    const std::optional<double> value = ReadTypedValue(text, -1e6, 1e6);
    if (!value)
        return false;
    // Typing the same number in another form does not recompute.
    if (*value != m_miter) {
        m_miter = *value;
        Recompute();
    }
    return true;
}

void CZR_NuboOffsetDialogBase::SetCornerStyle(int style)
{
    // Also catches the negative index of a list without a selection.
    if (style < 0 || style > 2)
        return;
    const bool changed = style != m_corner;
    m_corner = style;
    // When the change came from the list itself, it already shows this style and is left alone.
    if (GetWindow() && m_list.GetSelection(nullptr) != style)
        m_list.SetSelection(style);
    ShowMiterControls();
    if (changed)
        Recompute();
}

void CZR_NuboOffsetDialogBase::SetInset(bool inset)
{
    m_inset = inset;
    TakeDistance(inset ? 0.05 : 0.1, m_items.boxDecimals);
    // Runs even if the distance happens to be the same, because the inset flag may have changed.
    Recompute();
}

int CZR_NuboOffsetDialogBase::JoinOfStyle() const
{
    // The list runs opposite to the join numbers: entries 0, 1 and 2 give 2, 1 and 0.
    return m_corner == 0 ? 2 : m_corner == 1 ? 1 : 0;
}

// Both texts are read before either value is stored, so a refusal leaves both as they were. On
// success neither the slider nor the preview is updated here; that is left to the caller.
bool CZR_NuboOffsetDialogBase::ReadBoxesForOK()
{
    if (!GetWindow())
        return true;
    WideStringBuffer text;
    m_box.GetText(text);
    const std::optional<double> distance = ReadTypedValue(TextOf(text), 0.0, kMaxDistance * m_factor);
    if (!distance)
        return false;
    WideStringBuffer miterText;
    m_miterBox.GetText(miterText);
    const std::optional<double> miter = ReadTypedValue(TextOf(miterText), -1e6, 1e6);
    if (!miter)
        return false;
    m_distance = *distance / m_factor;
    m_miter = *miter;
    return true;
}

bool CZR_NuboOffsetDialogBase::OnCommand(int id, const DialogMessage& message)
{
    if (id == IDOK) {
        if (OnOK())
            Finish(1);
        return true;
    }
    if (id == IDCANCEL) {
        Finish(2);
        return true;
    }
    if (id == m_items.list && HIWORD(message.wParam) == CBN_SELCHANGE) {
        SetCornerStyle(m_list.GetSelection(nullptr));
        return true;
    }
    if (id == m_items.inset) {
        SetInset(IsDlgButtonChecked(GetWindow(), m_items.inset) == BST_CHECKED);
        return true;
    }
    return false;
}

// The position is asked of the slider because the message carries it only for thumb movements, not
// for keys or clicks on the track. Scrolling from any other control is passed on.
bool CZR_NuboOffsetDialogBase::OnHScroll(WPARAM, HWND control)
{
    HWND slider = GetDlgItem(GetWindow(), m_items.slider);
    if (!slider || control != slider)
        return false;
    SetSliderPosition(static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)));
    return true;
}

bool CZR_NuboOffsetDialogBase::OnClose()
{
    Finish(2);
    return true;
}

// A dialog driven without a window has no modal run to end.
void CZR_NuboOffsetDialogBase::EndRun(int result)
{
    if (GetWindow())
        End(result);
}
