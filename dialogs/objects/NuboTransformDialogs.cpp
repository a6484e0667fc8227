/*
 * Moves, rotates or skews, and scales the selected objects of the page that was current when the
 * dialog opened. The base class saves the transforms and opens an undo action, then reads the
 * boxes and hands them to the derived Apply. Finish either records the whole result as one undo
 * step or puts the objects back. Boxes hold values in the shown unit, while the geometry passed to
 * the selection is in inches. Values and modes live in the dialog, so the steps also work without
 * a window, and some of them carry over to the next dialog through one shared record.
 */
#include "dialogs/objects/NuboTransformDialogs.h"

#include "core/WideStringBuffer.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr double kUnitsPerInch = 96.0;

// Labels of the undo steps.
constexpr unsigned kMoveLabel = 771;
constexpr unsigned kScaleLabel = 773;
constexpr unsigned kRotateLabel = 774;

// The lists' entries.
constexpr unsigned kAbsoluteString = 65000;
constexpr unsigned kRelativeString = 65001;
constexpr unsigned kAngleString = 65002;
constexpr unsigned kSkewString = 65003;
constexpr unsigned kDimensionsString = 65004;
constexpr unsigned kPercentageString = 65005;

// Values remembered while the program runs.
struct Remembered {
    int moveMode = 0;
    int rotateMode = 0;
    double rotateFirst = 0.0;
    double rotateSecond = 0.0;
    int scaleMode = 0;
    bool scaleKeep = true;
};
Remembered g_remembered;

// Divides the selection's bounds by 96 to get inches, so an edge at 192 document units comes back
// as 2.0. The dialogs work with these inches and multiply by m_factor only for what a box shows.
NuboSelectionRect BoundsInches(const CZR_NuboSelection* selection)
{
    NuboSelectionRect rect;
    if (selection)
        selection->GetBounds(rect, 0);
    rect.x0 /= kUnitsPerInch;
    rect.y0 /= kUnitsPerInch;
    rect.x1 /= kUnitsPerInch;
    rect.y1 /= kUnitsPerInch;
    return rect;
}

bool IsEmpty(const CZR_NuboSelection* selection)
{
    return !selection || selection->GetObjects().empty();
}

} // namespace

// Gives the number in the text, or nothing when the text is malformed or outside minimum to
// maximum, both ends included. For example "1,25 in" gives 1.25, "5." gives 5, and "1,250.5" is
// refused, because the second mark ends the number and ".5" is no unit word.
std::optional<double> ReadTypedValue(std::u16string_view text, double minimum, double maximum)
{
    std::string ascii;
    for (char16_t c : text) {
        // Refusing everything beyond 7 bits first makes the narrowing cast below lossless.
        if (c > 0x7f)
            return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    size_t start = ascii.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::nullopt;
    // Hexadecimal numbers are not typed values; no unit word holds these letters either.
    if (ascii.find_first_of("xXpP") != std::string::npos)
        return std::nullopt;
    // Only plain decimals (no "nan", "inf" or hexadecimal), read in the C form whatever the
    // process locale, with "." or "," as the decimal mark.
    size_t at = start;
    std::string number;
    if (ascii[at] == '-' || ascii[at] == '+') {
        // A plus sign is skipped, not copied, because std::from_chars accepts a leading minus but
        // no leading plus.
        if (ascii[at] == '-')
            number.push_back('-');
        ++at;
    }
    bool digit = false;
    bool mark = false;
    for (; at < ascii.size(); ++at) {
        const char c = ascii[at];
        if (c >= '0' && c <= '9') {
            number.push_back(c);
            digit = true;
        } else if ((c == '.' || c == ',') && !mark) {
            number.push_back('.');
            mark = true;
        } else
            break;
    }
    if (!digit)
        return std::nullopt;
    if (number.back() == '.')
        number.pop_back();
    // An exponent ("1e12") is read as such, so a huge value is refused or clamped by its size.
    if (at + 1 < ascii.size() && (ascii[at] == 'e' || ascii[at] == 'E')) {
        // The exponent is taken only when at least one digit follows. For "1e" or "1e+" the
        // position stays on the "e", which then fails the unit word test, so the whole text is
        // refused.
        size_t end = at + 1;
        std::string exponent = "e";
        if (ascii[end] == '-' || ascii[end] == '+')
            exponent.push_back(ascii[end++]);
        const size_t digits = end;
        while (end < ascii.size() && ascii[end] >= '0' && ascii[end] <= '9')
            exponent.push_back(ascii[end++]);
        if (end > digits) {
            number += exponent;
            at = end;
        }
    }
    double value = 0;
    const char* first = number.c_str();
    const char* last = first + number.size();
    const std::from_chars_result read = std::from_chars(first, last, value, std::chars_format::general);
    // A value such as "1e999" makes from_chars report out of range, so it is refused here, before
    // the range test.
    if (read.ec != std::errc() || read.ptr != last || !std::isfinite(value))
        return std::nullopt;
    // A unit word may follow ("1.000 in", "50 %"); anything else does not.
    std::string rest = ascii.substr(at);
    // When only blanks are left, find_first_not_of gives npos and the erase clears the whole
    // string, which then counts as no unit word. The word is only checked: the number is returned
    // as typed, with no conversion between units.
    rest.erase(0, rest.find_first_not_of(" \t"));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    if (!rest.empty() && rest != "in" && rest != "\"" && rest != "mm" && rest != "cm" && rest != "%")
        return std::nullopt;
    if (value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// ---- Common lifecycle -----------------------------------------------------------------------------------------------

CZR_NuboTransformDialog::CZR_NuboTransformDialog(CZR_NuboObjectsHost& host, unsigned labelId, int applyId, int listId)
    : m_host(host), m_applyId(applyId), m_listId(listId)
{
    m_page = host.GetCurrentPage();
    if (CZR_NuboSelection* selection = GetSelection()) {
        selection->SaveTransforms();
        for (CZR_NuboObject* object : selection->GetObjects())
            m_keepAtStart.emplace_back(object, object->GetKeepAspectRatio());
    }
    ResetObjectChangeCounter();
    // Finish records only when this action exists. Without one, even OK takes the branch that puts
    // the objects back.
    m_action = host.NewUndoAction(labelId, 0);
    if (m_action)
        m_action->BeginAction(0);
    ReadUnits();
}

CZR_NuboTransformDialog::~CZR_NuboTransformDialog() = default;

CZR_NuboSelection* CZR_NuboTransformDialog::GetSelection() const
{
    return m_page ? &m_page->GetSelection() : nullptr;
}

// m_factor turns inches into the shown unit and m_step is the spin step in that unit. With
// document unit 1, 2 inches show as 50.8 and step by 1.0; values other than 1 and 2 show inches.
void CZR_NuboTransformDialog::ReadUnits()
{
    switch (m_host.GetDocumentUnit()) {
    case 1:
        m_factor = 25.4;
        m_unitKind = 2;
        m_step = 1.0;
        break;
    case 2:
        m_factor = 2.54;
        m_unitKind = 3;
        m_step = 0.5;
        break;
    default:
        m_factor = 1.0;
        m_unitKind = 1;
        m_step = 0.25;
        break;
    }
}

CZR_NuboTransformDialog::Box* CZR_NuboTransformDialog::FindBox(int id)
{
    for (Box& box : m_boxes) {
        if (box.id == id)
            return &box;
    }
    return nullptr;
}

const CZR_NuboTransformDialog::Box* CZR_NuboTransformDialog::FindBox(int id) const
{
    for (const Box& box : m_boxes) {
        if (box.id == id)
            return &box;
    }
    return nullptr;
}

// Text that is refused leaves the old value in place, and the box is shown again either way, so a
// bad entry is overwritten on screen by the last good value. A caller that wants to keep the bad
// typing visible must test the text first, as ReadBoxes does.
bool CZR_NuboTransformDialog::SetEntry(int id, std::u16string_view text)
{
    Box* box = FindBox(id);
    if (!box)
        return false;
    const std::optional<double> value = ReadTypedValue(text, box->minimum, box->maximum);
    if (value)
        box->value = *value;
    ShowBox(*box);
    return value.has_value();
}

double CZR_NuboTransformDialog::GetEntry(int id) const
{
    const Box* box = FindBox(id);
    return box ? box->value : 0.0;
}

void CZR_NuboTransformDialog::ShowBox(Box& box)
{
    if (box.control && box.control->GetWindow())
        box.control->SetDouble(box.value, 0, box.decimals, true);
}

// Takes the text of each box that has a window, and stops at the first bad one with its typing
// untouched. Boxes before it have stored their values by then, but the callers do not Apply after
// false. Boxes without a window keep the value they hold. The second, unbounded read only picks
// the message: 2000 in a box that ends at 1000 is a number out of range, "abc" is no number.
bool CZR_NuboTransformDialog::ReadBoxes()
{
    for (Box& box : m_boxes) {
        if (!box.control || !box.control->GetWindow())
            continue;
        WideStringBuffer text;
        box.control->GetText(text);
        const std::u16string typed(text.GetText() ? text.GetText() : u"");
        if (ReadTypedValue(typed, box.minimum, box.maximum)) {
            SetEntry(box.id, typed);
            continue;
        }
        // Never another value in its place (the last one shown, a default): the user is told and
        // corrects the typing.
        if (ReadTypedValue(typed, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()))
            MessageBoxText(GetWindow(), u"Nubovant", u"%s is outside what this box takes (%g to %g).", typed.c_str(),
                           box.minimum, box.maximum);
        else
            MessageBoxText(GetWindow(), u"Nubovant", u"\"%s\" is not a number. Type one such as 1.25 or 1,25.",
                           typed.c_str());
        SetFocus(box.control->GetWindow());
        // The selection message is posted, not sent, so it is handled after the focus change
        // above; 0 and -1 select the whole text for retyping.
        PostMessageW(box.control->GetWindow(), EM_SETSEL, 0, static_cast<LPARAM>(-1));
        return false;
    }
    return true;
}

void CZR_NuboTransformDialog::SetMode(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    if (m_list.GetWindow())
        m_list.SetSelection(mode);
    // OnModeChanged runs while m_mode still holds the old mode, so an override must go by its
    // argument. It is skipped when the mode stays the same, which matters for Scale: converting
    // twice would take a percentage for a length.
    if (mode != m_mode)
        OnModeChanged(mode);
    m_mode = mode;
}

// The controls need their windows before they can be set up, and the list needs its entries before
// one can be selected. The boxes are filled after InitControls has given them their units and spin
// ranges.
bool CZR_NuboTransformDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    for (Box& box : m_boxes)
        ShowBox(box);
    if (m_list.GetWindow())
        m_list.SetSelection(m_mode);
    return true;
}

bool CZR_NuboTransformDialog::OnCommand(int id, const DialogMessage&)
{
    // A bad entry or a failed Apply still returns true: the command is handled and the dialog
    // stays open. Apply gets false here because Finish does the notifying and redrawing itself.
    if (id == IDOK) {
        if (!ReadBoxes())
            return true;
        if (Apply(false))
            Finish(1);
        return true;
    }
    if (id == IDCANCEL) {
        Finish(2);
        return true;
    }
    if (id == m_applyId) {
        if (ReadBoxes())
            Apply(true);
        return true;
    }
    return false;
}

bool CZR_NuboTransformDialog::OnControlNotify(WPARAM, HWND control)
{
    // The null test comes first because a list without a window would otherwise match a null
    // control.
    if (control && control == m_list.GetWindow()) {
        const int mode = m_list.GetSelection(nullptr);
        if (mode == 0 || mode == 1)
            SetMode(mode);
        return true;
    }
    return false;
}

bool CZR_NuboTransformDialog::OnClose()
{
    Finish(2);
    return true;
}

// Ends the dialog once; a later call, such as a close after OK, does nothing. Result 1 with a
// change records the undo step, and everything else restores the state at opening, including OK
// with nothing changed.
void CZR_NuboTransformDialog::Finish(int result)
{
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    CZR_NuboSelection* selection = GetSelection();
    std::vector<std::pair<CZR_NuboObject*, bool>> keepChanged;
    // Contains is asked before the object is touched, so a remembered pointer that has left the
    // selection is never followed. The pairs keep the flag as it was at opening, which is the
    // value both the undo record and the restore need.
    for (const auto& [object, keep] : m_keepAtStart)
        if (selection && selection->Contains(object) && object->GetKeepAspectRatio() != keep)
            keepChanged.emplace_back(object, keep);
    const bool moved = GetObjectChangeCounter() != 0;
    const bool changed = moved || !keepChanged.empty();
    ResetObjectChangeCounter();
    if (result == 1 && changed && m_action && selection) {
        selection->RecordTransformUndo(m_action.get());
        for (const auto& [object, keep] : keepChanged)
            m_action->RecordKeepAspectRatio(*object, keep);
        // The hook runs while the action is still open, so what it changes on other pages joins
        // the same undo step. EndAction must come after it, and the push hands the action over to
        // the host.
        BeforeRecord(m_action.get());
        m_action->EndAction(0);
        m_host.PushUndoAction(std::move(m_action));
    } else {
        m_action.reset();
        // Only what an Apply moved goes back: putting back untouched objects refreshes what they
        // derive from their outlines and so changes the project.
        if (selection && moved)
            selection->RestoreSavedTransforms();
        for (const auto& [object, keep] : keepChanged)
            object->SetKeepAspectRatio(keep);
    }
    // Clears whatever the recording or restoring above added, so the next dialog does not take it
    // for a change.
    ResetObjectChangeCounter();
    if (selection)
        m_host.OnSelectionChanged(selection, 0);
    m_host.RedrawCanvas(0);
    if (GetWindow())
        End(result);
}

// ---- Move -----------------------------------------------------------------------------------------------------------

CZR_NuboObjectMoveDialog::CZR_NuboObjectMoveDialog(CZR_NuboObjectsHost& host)
    : CZR_NuboTransformDialog(host, kMoveLabel, 1171, 1174)
{
    const NuboSelectionRect bounds = BoundsInches(GetSelection());
    m_x0 = bounds.x0;
    m_y0 = bounds.y0;
    // The limits are 1000 inches either way, expressed in the shown unit: 25400 when the factor is
    // 25.4.
    m_boxes[0] = Box{1172, &m_x, m_x0 * m_factor, -1000.0 * m_factor, 1000.0 * m_factor, 3};
    m_boxes[1] = Box{1173, &m_y, m_y0 * m_factor, -1000.0 * m_factor, 1000.0 * m_factor, 3};
    m_mode = g_remembered.moveMode;
}

bool CZR_NuboObjectMoveDialog::AttachControls()
{
    m_list.AttachToDialogItem(m_listId, GetWindowPtr(), GetUserValue());
    m_x.AttachToDialogItem(1172, GetWindowPtr(), GetUserValue());
    m_y.AttachToDialogItem(1173, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboObjectMoveDialog::InitControls()
{
    m_list.AddStringId(kAbsoluteString);
    m_list.AddStringId(kRelativeString);
    for (CZR_ControlEditBoxMeasure* box : {&m_x, &m_y}) {
        box->SetUnit(m_unitKind, false);
        box->AddSpinArrows(-1000.0 * m_factor, 1000.0 * m_factor, m_step);
    }
    return true;
}

bool CZR_NuboObjectMoveDialog::Apply(bool fromButton)
{
    CZR_NuboSelection* selection = GetSelection();
    const double x = m_boxes[0].value / m_factor;
    const double y = m_boxes[1].value / m_factor;
    if (!IsEmpty(selection)) {
        // Relative mode adds to the position at opening, not to the current one, so repeated
        // Applies do not add up: from 2 inches, an offset of 1 lands on 3 each time.
        if (m_mode == 0)
            selection->MoveTo(x, y);
        else
            selection->MoveTo(m_x0 + x, m_y0 + y);
    }
    if (fromButton) {
        for (Box& box : m_boxes)
            ShowBox(box);
        if (selection)
            m_host.OnSelectionChanged(selection, 0);
        m_host.RedrawCanvas(0);
    }
    // Stored by Apply, so the mode is remembered even when the dialog is cancelled afterwards.
    g_remembered.moveMode = m_mode;
    return true;
}

// ---- Rotate ---------------------------------------------------------------------------------------------------------

CZR_NuboObjectRotateDialog::CZR_NuboObjectRotateDialog(CZR_NuboObjectsHost& host)
    : CZR_NuboTransformDialog(host, kRotateLabel, 1178, 1175)
{
    m_boxes[0] = Box{1176, &m_first, g_remembered.rotateFirst, -360.0, 360.0, 2};
    m_boxes[1] = Box{1177, &m_second, g_remembered.rotateSecond, -360.0, 360.0, 2};
    m_mode = g_remembered.rotateMode;
    CZR_NuboSelection* selection = GetSelection();
    // Each object gets the same centre, the middle of the joint bounds, instead of its own: bounds
    // from 2 to 6 inches give 4.
    if (!IsEmpty(selection)) {
        const NuboSelectionRect bounds = BoundsInches(selection);
        const double cx = bounds.x0 + (bounds.x1 - bounds.x0) / 2.0;
        const double cy = bounds.y0 + (bounds.y1 - bounds.y0) / 2.0;
        for (CZR_NuboObject* object : selection->GetObjects())
            object->SetRotateCenter(cx, cy);
    }
}

bool CZR_NuboObjectRotateDialog::AttachControls()
{
    m_list.AttachToDialogItem(m_listId, GetWindowPtr(), GetUserValue());
    m_first.AttachToDialogItem(1176, GetWindowPtr(), GetUserValue());
    m_second.AttachToDialogItem(1177, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboObjectRotateDialog::InitControls()
{
    m_list.AddStringId(kAngleString);
    m_list.AddStringId(kSkewString);
    m_first.AddSpinArrows(-360.0, 360.0, 5.0);
    m_second.AddSpinArrows(-360.0, 360.0, 5.0);
    // Called directly because SetMode skips an unchanged mode, and the second box must be hidden
    // at the start when the mode is the single angle.
    OnModeChanged(m_mode);
    return true;
}

void CZR_NuboObjectRotateDialog::OnModeChanged(int mode)
{
    if (m_second.GetWindow())
        m_second.Show(mode == 1);
}

bool CZR_NuboObjectRotateDialog::Apply(bool fromButton)
{
    CZR_NuboSelection* selection = GetSelection();
    const double a = m_boxes[0].value;
    const double b = m_boxes[1].value;
    if (!IsEmpty(selection)) {
        // Every Apply starts from the state at opening, so angles never add up.
        selection->RestoreSavedTransforms();
        for (CZR_NuboObject* object : selection->GetObjects())
            object->SetRotateType(m_mode == 0 ? 0 : 1);
        // The typed angles are negated for both operations, so a box value of 30 is passed on as
        // -30.
        if (m_mode == 0)
            selection->Rotate(-a);
        else
            selection->Skew(-a, -b);
    }
    if (fromButton) {
        ShowBox(m_boxes[0]);
        if (selection)
            m_host.OnSelectionChanged(selection, 0);
        m_host.RedrawCanvas(0);
    }
    g_remembered.rotateMode = m_mode;
    g_remembered.rotateFirst = a;
    g_remembered.rotateSecond = b;
    return true;
}

// ---- Scale ----------------------------------------------------------------------------------------------------------

CZR_NuboObjectScaleDialog::CZR_NuboObjectScaleDialog(CZR_NuboObjectsHost& host)
    : CZR_NuboTransformDialog(host, kScaleLabel, 1182, 1179)
{
    CZR_NuboSelection* selection = GetSelection();
    if (!IsEmpty(selection)) {
        const NuboSelectionRect bounds = BoundsInches(selection);
        m_w0 = bounds.x1 - bounds.x0;
        m_h0 = bounds.y1 - bounds.y0;
        m_left0 = bounds.x0;
        m_top0 = bounds.y0;
        m_objectBoxes = RememberObjectBounds(*selection);
    }
    // Zero or negative keeps that side; the range only stops absurd values.
    m_boxes[0] = Box{1180, &m_w, m_w0 * m_factor, -1e5, 1e5, 3};
    m_boxes[1] = Box{1181, &m_h, m_h0 * m_factor, -1e5, 1e5, 3};
    m_keep = g_remembered.scaleKeep;
    // The boxes start as lengths, and SetMode turns them into percentages, so an unscaled side
    // reads 100. It must follow the filling of m_boxes and m_keep, which the conversion reads.
    if (g_remembered.scaleMode == 1)
        SetMode(1);
}

bool CZR_NuboObjectScaleDialog::AttachControls()
{
    m_list.AttachToDialogItem(m_listId, GetWindowPtr(), GetUserValue());
    m_w.AttachToDialogItem(1180, GetWindowPtr(), GetUserValue());
    m_h.AttachToDialogItem(1181, GetWindowPtr(), GetUserValue());
    m_keepBox.AttachToDialogItem(1169, GetWindowPtr(), GetUserValue());
    m_individuallyBox.AttachToDialogItem(2107, GetWindowPtr(), GetUserValue());
    m_allPagesBox.AttachToDialogItem(1170, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboObjectScaleDialog::InitControls()
{
    m_list.AddStringId(kDimensionsString);
    m_list.AddStringId(kPercentageString);
    // The mode may already be percentage from the constructor, when the controls had no windows,
    // so unit and spin range are chosen again here.
    const bool percent = m_mode == 1;
    for (CZR_ControlEditBoxMeasure* box : {&m_w, &m_h}) {
        box->SetUnit(percent ? 5 : m_unitKind, false);
        box->AddSpinArrows(percent ? 1.0 : 0.1, 1000.0 * (percent ? 1.0 : m_factor), percent ? 5.0 : m_step);
    }
    if (m_keepBox.GetWindow())
        SendMessageW(m_keepBox.GetWindow(), BM_SETCHECK, m_keep ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
}

void CZR_NuboObjectScaleDialog::ReadChecks()
{
    if (m_keepBox.GetWindow())
        m_keep = m_keepBox.IsChecked();
    if (m_individuallyBox.GetWindow())
        m_individually = m_individuallyBox.IsChecked();
    if (m_allPagesBox.GetWindow())
        m_allPages = m_allPagesBox.IsChecked();
}

bool CZR_NuboObjectScaleDialog::OnCommand(int id, const DialogMessage& message)
{
    // The check boxes are read before the base handles the command, because Apply and, through
    // Finish, BeforeRecord use these flags. A check box without a window leaves its flag alone.
    ReadChecks();
    return CZR_NuboTransformDialog::OnCommand(id, message);
}

// A notification from either size box stores its text at once and lets the other side follow.
// Others, such as the list's, go on to the base.
bool CZR_NuboObjectScaleDialog::OnControlNotify(WPARAM codeOrWindow, HWND control)
{
    for (Box& box : m_boxes) {
        if (!control || !box.control || control != box.control->GetWindow())
            continue;
        ReadChecks();
        WideStringBuffer text;
        box.control->GetText(text);
        SetEntryKeeping(box.id, text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view());
        return true;
    }
    return CZR_NuboTransformDialog::OnControlNotify(codeOrWindow, control);
}

// Converts the box values in place, so it must run only on a real change of mode. With a width of
// 4 inches at opening and millimetres shown, 50.8 is 2 inches and becomes 50 %; going back, 50 %
// of 4 inches gives 50.8 again. With the ratio kept, the height takes the width's percentage.
void CZR_NuboObjectScaleDialog::OnModeChanged(int mode)
{
    // An empty selection has no size to take a percentage of: its boxes show 100 % and 0.
    if (mode == 1) {
        double wp = m_w0 > 0.0 ? (m_boxes[0].value / m_factor) / m_w0 : 1.0;
        double hp = m_h0 > 0.0 ? (m_boxes[1].value / m_factor) / m_h0 : 1.0;
        if (m_keep)
            hp = wp;
        m_boxes[0].value = wp * 100.0;
        m_boxes[1].value = hp * 100.0;
        for (Box& box : m_boxes) {
            box.decimals = 2;
            if (box.control && box.control->GetWindow()) {
                box.control->SetUnit(5, false);
                box.control->AddSpinArrows(1.0, 1000.0, 5.0);
            }
        }
    } else {
        m_boxes[0].value = m_boxes[0].value / 100.0 * m_w0 * m_factor;
        m_boxes[1].value = m_boxes[1].value / 100.0 * m_h0 * m_factor;
        for (Box& box : m_boxes) {
            box.decimals = 3;
            if (box.control && box.control->GetWindow()) {
                box.control->SetUnit(m_unitKind, false);
                box.control->AddSpinArrows(0.1, 1000.0 * m_factor, m_step);
            }
        }
    }
    for (Box& box : m_boxes)
        ShowBox(box);
}

// Percentages are copied across; lengths follow the proportions at opening: for 4 by 2, a typed
// width of 6 gives a height of 2 * 6 / 4 = 3. The factor cancels out, so no unit conversion is
// needed. When objects are scaled individually, lengths are not linked here, since ScaleEachObject
// applies each object's own ratio. A side of zero size gives no ratio and leaves the other box as
// it is.
void CZR_NuboObjectScaleDialog::FollowProportions(int id)
{
    if (!m_keep)
        return;
    Box* typed = FindBox(id);
    Box* other = FindBox(id == 1180 ? 1181 : 1180);
    if (!typed || !other)
        return;
    if (m_mode == 1) {
        other->value = typed->value;
    } else if (!m_individually) {
        const double typedSize = id == 1180 ? m_w0 : m_h0;
        const double otherSize = id == 1180 ? m_h0 : m_w0;
        if (typedSize <= 0.0)
            return;
        other->value = otherSize * typed->value / typedSize;
    }
    ShowBox(*other);
}

bool CZR_NuboObjectScaleDialog::SetEntryKeeping(int id, std::u16string_view text)
{
    if (!SetEntry(id, text))
        return false;
    FollowProportions(id);
    return true;
}

// Reads the size actually reached back into the boxes, since with the ratio kept it can differ
// from what was typed.
void CZR_NuboObjectScaleDialog::ShowCurrentSize()
{
    const NuboSelectionRect bounds = BoundsInches(GetSelection());
    const double w = bounds.x1 - bounds.x0;
    const double h = bounds.y1 - bounds.y0;
    if (m_mode == 1) {
        m_boxes[0].value = m_w0 > 0.0 ? w / m_w0 * 100.0 : 100.0;
        m_boxes[1].value = m_h0 > 0.0 ? h / m_h0 * 100.0 : 100.0;
    } else {
        m_boxes[0].value = w * m_factor;
        m_boxes[1].value = h * m_factor;
    }
    for (Box& box : m_boxes)
        ShowBox(box);
}

bool CZR_NuboObjectScaleDialog::Apply(bool fromButton)
{
    CZR_NuboSelection* selection = GetSelection();
    const bool percent = m_mode == 1;
    if (!IsEmpty(selection) && m_individually) {
        // Each object from its state at opening, so repeated Applies do not add up.
        selection->RestoreSavedTransforms();
        ScaleEachObject(m_objectBoxes);
        // A move by nothing brings the boxes of the objects' groups up to date.
        const NuboSelectionRect bounds = BoundsInches(selection);
        selection->MoveTo(bounds.x0, bounds.y0);
    } else if (!IsEmpty(selection)) {
        // Percentages are taken from the size at opening, so 50 % of 4 inches stays 2 however
        // often Apply is pressed. Zero or less falls back to the opening size of that side.
        double w = percent ? m_boxes[0].value / 100.0 * m_w0 : m_boxes[0].value / m_factor;
        double h = percent ? m_boxes[1].value / 100.0 * m_h0 : m_boxes[1].value / m_factor;
        if (!(w > 0.0))
            w = m_w0;
        if (!(h > 0.0))
            h = m_h0;
        g_remembered.scaleMode = m_mode;
        g_remembered.scaleKeep = m_keep;
        for (CZR_NuboObject* object : selection->GetObjects())
            object->SetKeepAspectRatio(m_keep);
        selection->SetSize(w, h, m_keep);
        // Puts the x0, y0 corner back where it was at opening, so the size changes without
        // shifting the selection.
        selection->MoveTo(m_left0, m_top0);
        ShowCurrentSize();
    }
    if (fromButton) {
        if (selection)
            m_host.OnSelectionChanged(selection, 0);
        m_host.RedrawCanvas(0);
    }
    return true;
}

std::vector<CZR_NuboObjectScaleDialog::ObjectBox>
CZR_NuboObjectScaleDialog::RememberObjectBounds(const CZR_NuboSelection& selection)
{
    // The bounds are copied as inches, so later scaling does not alter them. The object pointers
    // are not owned and must stay valid as long as the list is used.
    std::vector<ObjectBox> boxes;
    for (CZR_NuboObject* object : selection.GetObjects()) {
        const PathBox& box = object->GetCurveBox();
        boxes.push_back({object, box.minX / kUnitsPerInch, box.minY / kUnitsPerInch, box.maxX / kUnitsPerInch,
                         box.maxY / kUnitsPerInch});
    }
    return boxes;
}

void CZR_NuboObjectScaleDialog::ScaleEachObject(const std::vector<ObjectBox>& boxes)
{
    const bool percent = m_mode == 1;
    constexpr uint32_t kFlags = kMatrixCommit | kMatrixNoAncestors;
    for (const ObjectBox& own : boxes) {
        const double ow = own.x1 - own.x0;
        const double oh = own.y1 - own.y0;
        double w = percent ? m_boxes[0].value / 100.0 * ow : m_boxes[0].value / m_factor;
        double h = percent ? m_boxes[1].value / 100.0 * oh : m_boxes[1].value / m_factor;
        if (!(w > 0.0))
            w = ow;
        if (!(h > 0.0))
            h = oh;
        // A changed width wins over the height. For an object of 4 by 2, a width of 6 gives a
        // height of 3 whatever the height box says; with the width left at 4, a height of 4 gives
        // a width of 8.
        if (m_keep && ow > 0.0 && oh > 0.0) {
            if (w != ow)
                h = oh * w / ow;
            else
                w = ow * h / oh;
        }
        if (own.object->GetKeepAspectRatio() != m_keep)
            own.object->SetKeepAspectRatio(m_keep);
        // A side without extent, such as the height of a level line, gets factor 1 instead of a
        // division by zero.
        own.object->Scale(ow > 0.0 ? w / ow : 1.0, oh > 0.0 ? h / oh : 1.0, kFlags);
        own.object->UpdateBoundsFromChildren();
        const PathBox& now = own.object->GetCurveBox();
        // Scaling may shift the object, so its bounds are refreshed, measured again, and the drift
        // from its own old corner is taken back. A box that began at 1 inch and now begins at 1.5
        // moves by -0.5.
        own.object->Move(own.x0 - now.minX / kUnitsPerInch, own.y0 - now.minY / kUnitsPerInch, kFlags);
        own.object->UpdateBoundsFromChildren();
    }
}

// Runs from Finish only when a change is being recorded, so other pages are scaled on OK and not
// by the Apply button. A selection that went from 4 to 6 inches wide gives a ratio of 1.5, and a
// page whose objects span 10 inches then spans 15 when the ratio is not kept.
void CZR_NuboObjectScaleDialog::BeforeRecord(NuboUndoRecorder* action)
{
    CZR_NuboDocument* document = m_page ? m_page->GetDocument() : nullptr;
    if (!m_allPages || !document)
        return;
    // The ratios the current selection was scaled by, taken to every other page in page order.
    const NuboSelectionRect bounds = BoundsInches(GetSelection());
    const double rw = m_w0 > 0.0 ? (bounds.x1 - bounds.x0) / m_w0 : 1.0;
    const double rh = m_h0 > 0.0 ? (bounds.y1 - bounds.y0) / m_h0 : 1.0;
    for (size_t i = 0; i < document->GetPageCount(); ++i) {
        CZR_NuboPage* page = document->GetPage(i);
        if (!page || page == m_page)
            continue;
        page->SelectAll(true);
        CZR_NuboSelection& selection = page->GetSelection();
        if (selection.IsEmpty())
            continue;
        // The state is saved before the page is scaled and recorded after it, the same pairing the
        // constructor and Finish use for the current selection.
        selection.SaveTransforms();
        if (m_individually) {
            // Individual scaling uses the typed box values for each object of the page, not the
            // ratios above; the move to the same corner then refreshes the groups as in Apply.
            ScaleEachObject(RememberObjectBounds(selection));
            const NuboSelectionRect box = BoundsInches(&selection);
            selection.MoveTo(box.x0, box.y0);
        } else {
            const NuboSelectionRect box = BoundsInches(&selection);
            for (CZR_NuboObject* object : selection.GetObjects())
                object->SetKeepAspectRatio(m_keep);
            selection.SetSize((box.x1 - box.x0) * rw, (box.y1 - box.y0) * rh, m_keep);
            selection.MoveTo(box.x0, box.y0);
        }
        selection.RecordTransformUndo(action);
    }
}
