/*
 * Collects the count, angle step, direction and pivot offsets for rotated copies of the selection
 * and passes them to DuplicateObjectsRotated. The base class drives the preview and calls
 * ReadValues and Duplicate, which this class supplies. m_settings is the single store: offsets are
 * kept there independent of the document unit and multiplied by m_factor for display. In "Evenly"
 * mode the angle follows from the count, so SpreadEvenly has to run after each change of count or
 * mode. m_loading is raised while the code itself fills boxes.
 */
#include "dialogs/objects/NuboRotatedDuplicateDialog.h"

#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboCanvasPreview.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "document/NuboSelection.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cmath>

namespace {

constexpr unsigned kClockwiseString = 65750;
constexpr unsigned kCounterClockwiseString = 65751;
constexpr unsigned kEvenlyString = 65752;
constexpr unsigned kCustomString = 65753;
constexpr unsigned kCopiesText = 65754;

// Reduces an angle above a full turn by whole turns.
double ReduceAngle(double angle)
{
    // Subtracts as many whole turns as bring the angle to 360 or less: 370 becomes 10 and 730
    // becomes 10, while 720 stops at 360 rather than 0. Angles up to 360, negative ones included,
    // pass unchanged.
    if (angle > 360.0)
        angle -= 360.0 * std::ceil((angle - 360.0) / 360.0);
    return angle;
}

} // namespace

CZR_NuboRotatedDuplicateDialog::CZR_NuboRotatedDuplicateDialog(CZR_NuboObjectsHost& host)
    : CZR_NuboDuplicateDialogBase(host, kPreviewOverSubduedPage)
{
    m_settings.count = 1;
    m_settings.angle = 10.0;
    m_settings.useAngle = 0;
    m_settings.direction = 0;
    m_settings.horizontalAnchor = 1;
    m_settings.verticalAnchor = 1;
    // The pivot lies below the selection's centre, so the copies turn around an open middle.
    NuboSelectionRect bounds;
    if (CZR_NuboSelection* selection = GetSelection(); selection && !selection->IsEmpty()) {
        selection->GetBounds(bounds, 0);
        // For bounds 192 units high the offset is 0.75 * 192 / 96 = 1.5. An empty selection has no
        // bounds to measure, so the offset then keeps its initial value.
        m_settings.offsetY = 0.75 * (bounds.y1 - bounds.y0) / 96.0;
    }
    // Mode 0 with one copy replaces the starting angle by the full 360 degrees.
    SpreadEvenly();
}

bool CZR_NuboRotatedDuplicateDialog::AttachControls()
{
    m_copies.AttachToDialogItem(2007, GetWindowPtr(), GetUserValue());
    m_direction.AttachToDialogItem(1807, GetWindowPtr(), GetUserValue());
    m_mode.AttachToDialogItem(1808, GetWindowPtr(), GetUserValue());
    m_angle.AttachToDialogItem(2004, GetWindowPtr(), GetUserValue());
    m_offsetX.AttachToDialogItem(2005, GetWindowPtr(), GetUserValue());
    m_offsetY.AttachToDialogItem(2006, GetWindowPtr(), GetUserValue());
    m_group.AttachToDialogItem(1169, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboRotatedDuplicateDialog::InitControls()
{
    // The limits of the arrows match those SetEntry applies to typed text for the copies and the
    // offsets. A typed angle may go beyond its arrows, because it is reduced afterwards.
    m_copies.AddSpinArrows(1.0, kMaxCopies, 1.0);
    m_angle.AddSpinArrows(1.0, 360.0, 1.0);
    for (CZR_ControlEditBoxMeasure* box : {&m_offsetX, &m_offsetY}) {
        box->SetUnit(m_unitKind, false);
        box->AddSpinArrows(-m_range, m_range, m_step);
    }
    m_direction.AddStringId(kClockwiseString);
    m_direction.AddStringId(kCounterClockwiseString);
    m_mode.AddStringId(kEvenlyString);
    m_mode.AddStringId(kCustomString);
    m_direction.SetSelection(0);
    m_mode.SetSelection(0);
    for (CZR_ControlEditBox* box : {&m_copies, static_cast<CZR_ControlEditBox*>(&m_angle),
                                    static_cast<CZR_ControlEditBox*>(&m_offsetX),
                                    static_cast<CZR_ControlEditBox*>(&m_offsetY)})
        FollowBox(*box);
    return true;
}

bool CZR_NuboRotatedDuplicateDialog::OnInitDialog()
{
    // Raised before the controls are filled, so that these changes can be told apart from the
    // user's typing. It is lowered only after the last box has its value.
    m_loading = true;
    AttachControls();
    InitControls();
    m_copies.SetInteger(m_settings.count, true);
    m_direction.SetSelection(m_settings.direction);
    m_mode.SetSelection(m_settings.useAngle);
    ShowAngle();
    m_offsetX.SetDouble(m_settings.offsetX * m_factor, 0, 3, true);
    m_offsetY.SetDouble(m_settings.offsetY * m_factor, 0, 3, true);
    if (m_group.GetWindow())
        SendMessageW(m_group.GetWindow(), BM_SETCHECK, m_settings.makeGroup ? BST_CHECKED : BST_UNCHECKED, 0);
    m_loading = false;
    return true;
}

bool CZR_NuboRotatedDuplicateDialog::OnCommand(int id, const DialogMessage& message)
{
    // Both drop lists send other notifications under the same ids; only a changed selection calls
    // for a new preview. Everything else goes to the base class.
    if ((id == 1807 || id == 1808) && HIWORD(message.wParam) == CBN_SELCHANGE) {
        UpdatePreview();
        return true;
    }
    return CZR_NuboDuplicateDialogBase::OnCommand(id, message);
}

void CZR_NuboRotatedDuplicateDialog::SpreadEvenly()
{
    if (m_settings.useAngle != 0 || m_settings.count < 1)
        return;
    // Rounds to hundredths by scaling: 7 copies give 360 / 7 = 51.428..., which becomes 5143 / 100
    // = 51.43. Custom mode and a count below 1 returned above, which also rules out a division by
    // zero.
    m_settings.angle = std::round(360.0 / m_settings.count * 100.0) / 100.0;
}

void CZR_NuboRotatedDuplicateDialog::ShowAngle()
{
    if (!m_angle.GetWindow())
        return;
    // The previous flag is put back instead of plain false. OnInitDialog calls this in the middle
    // of its own loading, and clearing the flag here would leave the offset boxes to be filled
    // without it.
    const bool wasLoading = m_loading;
    m_loading = true;
    m_angle.SetDouble(m_settings.angle, 0, 2, true);
    m_angle.Enable(m_settings.useAngle == 1);
    m_loading = wasLoading;
}

// Switching to "Evenly" recomputes the angle from the count; switching to "Custom" keeps the
// current angle as the starting value. Other modes are ignored.
void CZR_NuboRotatedDuplicateDialog::SetRotationMode(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    m_settings.useAngle = mode;
    SpreadEvenly();
}

void CZR_NuboRotatedDuplicateDialog::SetDirection(int direction)
{
    if (direction == 0 || direction == 1)
        m_settings.direction = direction;
}

bool CZR_NuboRotatedDuplicateDialog::SetEntry(int id, std::u16string_view text)
{
    if (id == 2007) {
        const std::optional<double> value = ReadTypedValue(text, 1.0, kMaxCopies);
        // A fraction such as 2.5 lies within the limits but is no number of copies, so it is
        // refused with the same message as a value out of range.
        if (!value || *value != std::floor(*value)) {
            Refuse(kCopiesText);
            return false;
        }
        m_settings.count = static_cast<int32_t>(*value);
        SpreadEvenly();
        return true;
    }
    if (id == 2004) {
        const std::optional<double> value = ReadTypedValue(text, -1e6, 1e6);
        if (!value)
            return false;
        m_settings.angle = ReduceAngle(*value);
        return true;
    }
    if (id == 2005 || id == 2006) {
        // The text and m_range are in the document unit. Dividing by m_factor gives the stored
        // form, the reverse of the multiplication used when the box is filled.
        const std::optional<double> value = ReadTypedValue(text, -m_range, m_range);
        if (!value)
            return false;
        (id == 2005 ? m_settings.offsetX : m_settings.offsetY) = *value / m_factor;
        return true;
    }
    return false;
}

bool CZR_NuboRotatedDuplicateDialog::ReadValues(bool reformat)
{
    // Without a window there is nothing to read, and the values set through SetEntry and the other
    // setters stand.
    if (!GetWindow())
        return true;
    // The count comes first because "Evenly" derives its angle from it. A refused count ends the
    // reading before the mode, angle or offsets are touched.
    if (!ReadCount(m_copies, m_settings.count, kMaxCopies, kCopiesText))
        return false;
    const int mode = m_mode.GetSelection(nullptr);
    // Anything other than the second entry, including no selection at all, counts as "Evenly". The
    // direction below treats a missing selection as "Clockwise" in the same way.
    m_settings.useAngle = mode == 1 ? 1 : 0;
    if (m_settings.useAngle == 0) {
        SpreadEvenly();
        ShowAngle();
    } else {
        m_angle.Enable(true);
    }
    const int direction = m_direction.GetSelection(nullptr);
    m_settings.direction = direction == 1 ? 1 : 0;
    // "Evenly" reads back the two-decimal step just shown; a text that is no number is 0.
    WideStringBuffer text;
    m_angle.GetText(text);
    const std::optional<double> angle =
        ReadTypedValue(text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view(), -1e6, 1e6);
    m_settings.angle = ReduceAngle(angle ? *angle : 0.0);
    ReadLength(m_offsetX, m_settings.offsetX);
    ReadLength(m_offsetY, m_settings.offsetY);
    m_settings.makeGroup = m_group.GetWindow() && m_group.IsChecked() ? 1 : 0;
    if (reformat) {
        m_loading = true;
        m_offsetX.SetDouble(m_settings.offsetX * m_factor, 0, 3, true);
        m_offsetY.SetDouble(m_settings.offsetY * m_factor, 0, 3, true);
        m_loading = false;
    }
    return true;
}

bool CZR_NuboRotatedDuplicateDialog::Duplicate(const NuboObjectList& objects, NuboOwnedObjectList& copies)
{
    // "Evenly" spreads by the exact full turn; the box only shows it to two decimals.
    return DuplicateObjectsRotated(objects, copies, m_settings);
}
