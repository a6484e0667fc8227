/*
 * Shows where the selection lies and how large it is, and turns typed values and button presses
 * into edits of it. Bounds come from the page, are turned into inches by SelectionBounds and are
 * multiplied by m_factor for display; the Read methods go the opposite way. A finished edit box
 * enters at OnControlCommit and a button at OnCommand, and most changes then run through
 * EditSelection with an undo label. SetUnits or UpdateFromSelection must set m_factor before a
 * value is shown or read. The reference point decides which point of the bounds the X and Y boxes
 * describe.
 */
#include "workspace/panels/NuboPropertiesSectionUI4PosSize.h"

#include "canvas/options/NuboFooterSectionUI.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

#include <cmath>
#include <string>

namespace {

constexpr int kXItem = 1063, kYItem = 1064, kWidthItem = 1065, kHeightItem = 1066;
constexpr int kKeepItem = 1099, kToPageItem = 1169, kPickerItem = 1922;
constexpr unsigned kMoveLabel = 771, kScaleLabel = 773, kRotateLabel = 774;
constexpr double kStep = 0.25;
// In inches. ReadWidth and ReadHeight use it in place of a size of zero or less.
constexpr double kSmallestSize = 0.01;

// The fourteen buttons: item, icon and tooltip, in the order of the section's button array.
struct ButtonSpec {
    int item;
    unsigned icon;
    unsigned tip;
};
// The index ties each entry to m_buttons, so the order here must match that array. OnCommand
// repeats the item numbers as literals, and an item changed here must be changed there as well.
constexpr ButtonSpec kButtons[14] = {
    {1095, 240, 255}, {1096, 241, 256}, {1097, 242, 257}, {1098, 239, 258}, // nudges
    {1103, 316, 498}, {1104, 315, 499}, {1105, 320, 500},                   // horizontal alignment
    {1108, 317, 501}, {1696, 318, 502}, {1110, 314, 503},                   // vertical alignment
    {1698, 322, 298}, {1112, 323, 299},                                     // rotations
    {1140, 286, 264}, {1141, 287, 265},                                     // flips
};

// Divides all four edges, so the result keeps its shape and its place relative to the origin. The
// code below SelectionBounds works in inches.
NuboSelectionRect ToInches(const NuboSelectionRect& units)
{
    return NuboSelectionRect{units.x0 / kUnitsPerInch, units.y0 / kUnitsPerInch, units.x1 / kUnitsPerInch,
                             units.y1 / kUnitsPerInch};
}

// BM_SETCHECK sends no click notification, so setting a box from Refresh does not run
// OnKeepProportions or OnAlignToPage.
void SetCheck(CZR_Control& box, bool checked)
{
    if (box.GetWindow())
        SendMessageW(box.GetWindow(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace

CZR_NuboPropertiesSectionUI4PosSize::CZR_NuboPropertiesSectionUI4PosSize(CZR_NuboPropertiesUI4* panel)
    : CZR_NuboPropertiesSectionUI4(panel, kPreferredHeight), m_picker(this)
{
}

CZR_NuboPropertiesSectionUI4PosSize::~CZR_NuboPropertiesSectionUI4PosSize() = default;

bool CZR_NuboPropertiesSectionUI4PosSize::AttachControls()
{
    Bind(m_x, kXItem);
    Bind(m_y, kYItem);
    Bind(m_width, kWidthItem);
    Bind(m_height, kHeightItem);
    // The loop is bounded by m_buttons but indexes kButtons, so the array may not grow past the
    // table's fourteen entries.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        Bind(m_buttons[i], kButtons[i].item);
    Bind(m_keep, kKeepItem);
    Bind(m_toPage, kToPageItem);
    Bind(m_picker, kPickerItem);
    // The tips are tied to window handles, so they are added after the Bind calls above have
    // supplied them.
    if (m_window && m_tips.Create(m_window)) {
        m_tips.AddTool(m_x.GetWindow(), 251);
        m_tips.AddTool(m_y.GetWindow(), 252);
        m_tips.AddTool(m_width.GetWindow(), 253);
        m_tips.AddTool(m_height.GetWindow(), 254);
        for (size_t i = 0; i < m_buttons.size(); ++i)
            m_tips.AddTool(m_buttons[i].GetWindow(), kButtons[i].tip);
        m_tips.AddTool(m_keep.GetWindow(), 259);
        m_tips.AddTool(m_toPage.GetWindow(), 935);
        m_tips.AddTool(m_picker.GetWindow(), 936);
    }
    return true;
}

bool CZR_NuboPropertiesSectionUI4PosSize::InitControls()
{
    // Positions may be negative, since an object can lie to the left of or above the origin. Sizes
    // take no sign.
    for (CZR_ControlEditBoxMeasure* box : {&m_x, &m_y})
        SetUpBox(*box, CZR_ControlEditBox::kSignedDecimal, -99999.0, 99999.0, kStep);
    for (CZR_ControlEditBoxMeasure* box : {&m_width, &m_height})
        SetUpBox(*box, CZR_ControlEditBox::kDecimal, 0.1, 99999.0, kStep);
    for (CZR_ControlEditBoxMeasure* box : {&m_x, &m_y, &m_width, &m_height})
        box->SetDecimals(3);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i].SetIconId(kButtons[i].icon);
    return true;
}

// The nine points form a grid numbered row by row: the remainder by 3 is the column and the
// quotient is the row. Point 5 is column 2 and row 1, the middle of the right edge. A stored
// number outside 0 to 8 counts as 0, the top left corner, so callers need not check it.
int CZR_NuboPropertiesSectionUI4PosSize::ReferencePoint() const
{
    const int point = GetNuboPreferences().referencePoint;
    return point >= 0 && point <= 8 ? point : 0;
}

// Gives the bounds in inches. Without a page or a selected object it returns false and leaves out
// untouched, so callers must not use out then. A true result also means that Page() is not null,
// which Refresh relies on.
bool CZR_NuboPropertiesSectionUI4PosSize::SelectionBounds(NuboSelectionRect& out) const
{
    CZR_NuboPage* page = Page();
    if (!page || page->GetSelection().CountObjects(nullptr) < 1)
        return false;
    NuboSelectionRect units;
    page->GetSelection().GetBounds(units, 0);
    out = ToInches(units);
    return true;
}

// Goes from inches to the displayed unit: 2 inches with a factor of 25.4 appear as 50.8.
void CZR_NuboPropertiesSectionUI4PosSize::ShowValue(CZR_ControlEditBoxMeasure& box, double inches)
{
    box.SetDouble(inches * m_factor, 0, 3, true);
}

void CZR_NuboPropertiesSectionUI4PosSize::RestoreBox(CZR_ControlEditBoxMeasure& box)
{
    box.Reformat(true);
}

// For bounds from 1 to 3 inches, the left column shows 1, the middle one 2 and the right one 3.
// ReadX undoes this and must keep the same cases.
void CZR_NuboPropertiesSectionUI4PosSize::ShowX(const NuboSelectionRect& bounds)
{
    switch (ReferencePoint() % 3) {
    case 0: ShowValue(m_x, bounds.x0); break;
    case 1: ShowValue(m_x, bounds.x0 + (bounds.x1 - bounds.x0) * 0.5); break;
    default: ShowValue(m_x, bounds.x1); break;
    }
}

// Uses the row of the reference point where ShowX uses the column. The top edge is y0, so row 0
// shows the smaller value.
void CZR_NuboPropertiesSectionUI4PosSize::ShowY(const NuboSelectionRect& bounds)
{
    switch (ReferencePoint() / 3) {
    case 0: ShowValue(m_y, bounds.y0); break;
    case 1: ShowValue(m_y, bounds.y0 + (bounds.y1 - bounds.y0) * 0.5); break;
    default: ShowValue(m_y, bounds.y1); break;
    }
}

void CZR_NuboPropertiesSectionUI4PosSize::ShowSize(const NuboSelectionRect& bounds)
{
    ShowValue(m_width, bounds.x1 - bounds.x0);
    ShowValue(m_height, bounds.y1 - bounds.y0);
}

void CZR_NuboPropertiesSectionUI4PosSize::SetUnits(int documentUnit)
{
    // The boxes number their units one higher than the document does: 0, 1 and 2 become 1, 2 and
    // 3. The factor is the number of displayed units in an inch.
    int unit = 1;
    switch (documentUnit) {
    case 0: m_factor = 1.0; break;
    case 1: m_factor = 25.4; unit = 2; break;
    case 2: m_factor = 2.54; unit = 3; break;
    default: break;
    }
    // Boxes that already have the right unit are left alone.
    for (CZR_ControlEditBoxMeasure* box : {&m_x, &m_y, &m_width, &m_height})
        if (box->GetUnit() != unit)
            box->SetUnit(unit, true);
}

void CZR_NuboPropertiesSectionUI4PosSize::OnUnitsChanged()
{
    if (CZR_NuboDocument* document = Document())
        SetUnits(document->GetUnits());
    Refresh();
}

void CZR_NuboPropertiesSectionUI4PosSize::EnableControls(bool enable)
{
    // The list names its type because the controls are of different classes and a bare braced list
    // could not settle on one. The picker is not in it, so a reference point can be chosen with
    // nothing selected.
    for (CZR_Control* control : std::initializer_list<CZR_Control*>{&m_x, &m_y, &m_width, &m_height, &m_keep, &m_toPage})
        if (control->GetWindow())
            EnableWindow(control->GetWindow(), enable);
    for (CZR_ControlButton& button : m_buttons)
        if (button.GetWindow())
            EnableWindow(button.GetWindow(), enable);
}

void CZR_NuboPropertiesSectionUI4PosSize::Refresh()
{
    // The page check box and the picker depend on the preferences alone, so they are updated even
    // when there is no document.
    SetCheck(m_toPage, GetNuboPreferences().alignToPage);
    CurrentReferencePoint = ReferencePoint();
    if (m_picker.GetWindow())
        InvalidateRect(m_picker.GetWindow(), nullptr, TRUE);
    CZR_NuboDocument* document = Document();
    if (!document)
        return;
    // Sets the factor that ShowX, ShowY and ShowSize multiply by, so it has to come first.
    SetUnits(document->GetUnits());
    NuboSelectionRect bounds;
    if (SelectionBounds(bounds)) {
        ShowX(bounds);
        ShowY(bounds);
        ShowSize(bounds);
        // One check box stands for the whole selection, so it shows the value the selection
        // reports as common to its objects.
        SetCheck(m_keep, Page()->GetSelection().GetCommonKeepAspect());
        EnableControls(true);
    } else {
        // The call names the base class, so it clears the text through that version and not
        // through one the measure box may define.
        for (CZR_ControlEditBoxMeasure* box : {&m_x, &m_y, &m_width, &m_height})
            box->CZR_ControlEditBox::SetText(u"", true);
        EnableControls(false);
    }
}

// A lighter form of Refresh: it sets the factor and the four values but leaves the boxes' units,
// the check boxes and the enabled state alone. With nothing selected the old values stay in the
// boxes, so a selection that has become empty needs Refresh.
void CZR_NuboPropertiesSectionUI4PosSize::UpdateFromSelection()
{
    CZR_NuboDocument* document = Document();
    if (!document)
        return;
    switch (document->GetUnits()) {
    case 1: m_factor = 25.4; break;
    case 2: m_factor = 2.54; break;
    default: m_factor = 1.0; break;
    }
    NuboSelectionRect bounds;
    if (SelectionBounds(bounds)) {
        ShowX(bounds);
        ShowY(bounds);
        ShowSize(bounds);
    }
}

// Carries the point from the picker to the preferences, where Refresh carries it the other way.
// The preference has to be written first, because ShowX and ShowY ask ReferencePoint, which reads
// it. Width and height do not depend on the point and are not shown again.
void CZR_NuboPropertiesSectionUI4PosSize::ShowPosition()
{
    // The picker keeps the program's point; the preferences carry it for the boxes.
    GetNuboPreferences().referencePoint = CurrentReferencePoint;
    NuboSelectionRect bounds;
    if (SelectionBounds(bounds)) {
        ShowX(bounds);
        ShowY(bounds);
    }
}

// ---- Reading ------------------------------------------------------------------------------------

bool CZR_NuboPropertiesSectionUI4PosSize::ReadBox(CZR_ControlEditBoxMeasure& box, double& out)
{
    double value = 0.0;
    // "?" (a mixed value), empty text, "nan", "1e400" or an unknown unit are all refused here.
    if (!ReadMeasureBox(box, value) || !(m_factor > 0.0))
        return false;
    // Back to inches: 50.8 with a factor of 25.4 gives 2. The test above has already refused a
    // factor that is zero, negative or not a number.
    out = value / m_factor;
    // By now out has been written even if the result is refused, so callers may use it only after
    // true.
    return std::isfinite(out);
}

// Returns the left edge whichever column the box describes, since MoveTo takes the top left
// corner. For a selection 2 inches wide, a typed 5 gives 5 for the left column, 4 for the middle
// and 3 for the right. The width is that of the current bounds, so a selection is required.
bool CZR_NuboPropertiesSectionUI4PosSize::ReadX(double& out)
{
    NuboSelectionRect bounds;
    double value = 0.0;
    if (!ReadBox(m_x, value) || !SelectionBounds(bounds))
        return false;
    const double width = bounds.x1 - bounds.x0;
    switch (ReferencePoint() % 3) {
    case 1: value -= width * 0.5; break;
    case 2: value -= width; break;
    default: break;
    }
    out = value;
    return true;
}

// Returns the top edge, using the height and the row of the reference point. With a height of 2
// and a point on the bottom row, a typed 5 gives 3.
bool CZR_NuboPropertiesSectionUI4PosSize::ReadY(double& out)
{
    NuboSelectionRect bounds;
    double value = 0.0;
    if (!ReadBox(m_y, value) || !SelectionBounds(bounds))
        return false;
    const double height = bounds.y1 - bounds.y0;
    switch (ReferencePoint() / 3) {
    case 1: value -= height * 0.5; break;
    case 2: value -= height; break;
    default: break;
    }
    out = value;
    return true;
}

// Fails only when the text cannot be read. A size of zero or less is accepted and raised to
// kSmallestSize, so the selection cannot be collapsed or turned inside out.
bool CZR_NuboPropertiesSectionUI4PosSize::ReadWidth(double& out)
{
    if (!ReadBox(m_width, out))
        return false;
    if (out <= 0.0)
        out = kSmallestSize;
    return true;
}

bool CZR_NuboPropertiesSectionUI4PosSize::ReadHeight(double& out)
{
    if (!ReadBox(m_height, out))
        return false;
    if (out <= 0.0)
        out = kSmallestSize;
    return true;
}

// ---- Applying -----------------------------------------------------------------------------------

bool CZR_NuboPropertiesSectionUI4PosSize::MoveSelection(bool horizontal, double edge)
{
    NuboSelectionRect bounds;
    if (!SelectionBounds(bounds))
        return false;
    // The bounds were read before the edit, so the axis that is not being changed gets its old
    // edge back.
    const bool kept = EditSelection(kMoveLabel, [&](CZR_NuboSelection& selection) {
        if (horizontal)
            selection.MoveTo(edge, bounds.y0);
        else
            selection.MoveTo(bounds.x0, edge);
        selection.SetEditState(1);
        selection.SetEditState(0);
    });
    if (kept) {
        if (CZR_NuboWorkspaceUI* workspace = Workspace())
            workspace->RedrawCanvas(0);
        // Reads the bounds again, so the boxes show where the selection really ended up.
        Refresh();
    }
    return kept;
}

// A value that cannot be read restores the box and ends here, before EditSelection, so no undo
// step is made. ApplyY, ApplyWidth and ApplyHeight follow the same pattern.
bool CZR_NuboPropertiesSectionUI4PosSize::ApplyX()
{
    double left = 0.0;
    if (!ReadX(left)) {
        RestoreBox(m_x);
        return false;
    }
    return MoveSelection(true, left);
}

bool CZR_NuboPropertiesSectionUI4PosSize::ApplyY()
{
    double top = 0.0;
    if (!ReadY(top)) {
        RestoreBox(m_y);
        return false;
    }
    return MoveSelection(false, top);
}

bool CZR_NuboPropertiesSectionUI4PosSize::ResizeSelection(bool width, double size)
{
    NuboSelectionRect bounds;
    if (!SelectionBounds(bounds))
        return false;
    // The check box decides here, not the flags stored in the objects. An unbound box counts as
    // unchecked.
    const bool keep = m_keep.GetWindow() && m_keep.IsChecked();
    const bool kept = EditSelection(kScaleLabel, [&](CZR_NuboSelection& selection) {
        if (width)
            selection.SetSize(size, bounds.y1 - bounds.y0, keep);
        else
            selection.SetSize(bounds.x1 - bounds.x0, size, keep);
        // Puts the top left corner back where it was, whatever the reference point is. If bounds
        // from 1 to 3 grow to a width of 4, they reach from 1 to 5, and a box that describes the
        // right edge then changes from 3 to 5.
        selection.MoveTo(bounds.x0, bounds.y0);
        selection.SetEditState(2);
        selection.SetEditState(0);
    });
    if (kept) {
        if (CZR_NuboWorkspaceUI* workspace = Workspace()) {
            workspace->RedrawCanvas(0);
            workspace->RefreshLayersPanel(false);
        }
        // Needed for both sizes, since keeping the proportions changes the other one as well, and
        // also for the position, which may describe an edge that has moved.
        Refresh();
    }
    return kept;
}

bool CZR_NuboPropertiesSectionUI4PosSize::ApplyWidth()
{
    double width = 0.0;
    if (!ReadWidth(width)) {
        RestoreBox(m_width);
        return false;
    }
    return ResizeSelection(true, width);
}

bool CZR_NuboPropertiesSectionUI4PosSize::ApplyHeight()
{
    double height = 0.0;
    if (!ReadHeight(height)) {
        RestoreBox(m_height);
        return false;
    }
    return ResizeSelection(false, height);
}

void CZR_NuboPropertiesSectionUI4PosSize::Nudge(int direction)
{
    if (!Page())
        return;
    // An infinite or undefined step would spoil the coordinates of the objects, so it is refused
    // before an edit begins.
    const double distance = GetNuboPreferences().nudge_increment;
    if (!std::isfinite(distance))
        return;
    EditSelection(kMoveLabel, [&](CZR_NuboSelection& selection) {
        switch (direction) {
        case 0: selection.NudgeLeft(distance); break;
        case 1: selection.NudgeRight(distance); break;
        case 2: selection.NudgeUp(distance); break;
        default: selection.NudgeDown(distance); break;
        }
    });
    NuboSelectionRect bounds;
    if (SelectionBounds(bounds)) {
        // Directions 0 and 1 are horizontal, 2 and 3 vertical. Only the box on the changed axis is
        // written.
        if (direction < 2)
            ShowX(bounds);
        else
            ShowY(bounds);
    }
    if (CZR_NuboWorkspaceUI* workspace = Workspace())
        workspace->RedrawCanvas(0);
}

void CZR_NuboPropertiesSectionUI4PosSize::NudgeLeft() { Nudge(0); }
void CZR_NuboPropertiesSectionUI4PosSize::NudgeRight() { Nudge(1); }
void CZR_NuboPropertiesSectionUI4PosSize::NudgeUp() { Nudge(2); }
void CZR_NuboPropertiesSectionUI4PosSize::NudgeDown() { Nudge(3); }

// Kinds 0 to 2 are left, centre and right, 3 to 5 top, centre and bottom, in the order of the
// buttons. By default the reference is the selection's own bounds, so the objects line up with
// each other and a single one stays where it is.
void CZR_NuboPropertiesSectionUI4PosSize::Align(int kind)
{
    CZR_NuboDocument* document = Document();
    NuboSelectionRect reference;
    if (!document || !SelectionBounds(reference))
        return;
    if (GetNuboPreferences().alignToPage) {
        double left = 0, right = 0, top = 0, bottom = 0;
        document->GetCutArea(left, right, top, bottom);
        // With orientation 1 the axes change places. A cut area with left 1, right 9, top 2 and
        // bottom 6 gives x from 2 to 6 and y from 1 to 9.
        if (document->GetOrientation() == 1)
            reference = NuboSelectionRect{top, left, bottom, right};
        else
            reference = NuboSelectionRect{left, top, right, bottom};
    }
    EditSelection(kMoveLabel, [&](CZR_NuboSelection& selection) {
        switch (kind) {
        case 0: selection.AlignLeft(reference); break;
        case 1: selection.CenterHorizontally(reference); break;
        case 2: selection.AlignRight(reference); break;
        case 3: selection.AlignTop(reference); break;
        case 4: selection.CenterVertically(reference); break;
        default: selection.AlignBottom(reference); break;
        }
    });
    NuboSelectionRect bounds;
    if (SelectionBounds(bounds)) {
        if (kind < 3)
            ShowX(bounds);
        else
            ShowY(bounds);
    }
    if (CZR_NuboWorkspaceUI* workspace = Workspace())
        workspace->RedrawCanvas(0);
}

void CZR_NuboPropertiesSectionUI4PosSize::Rotate(double degrees)
{
    NuboSelectionRect bounds;
    if (!SelectionBounds(bounds))
        return;
    // One centre for the whole selection makes the objects turn together as a group and not each
    // about its own middle. For x from 1 to 5 it lies at 3.
    const double cx = (bounds.x0 + bounds.x1) * 0.5;
    const double cy = (bounds.y0 + bounds.y1) * 0.5;
    EditSelection(kRotateLabel, [&](CZR_NuboSelection& selection) {
        // Each object must have the common centre before Rotate is called, since the turn is made
        // about it.
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetRotateCenter(cx, cy);
        selection.Rotate(degrees);
    });
    // Turning changes the box around the objects, so the bounds are read again and all four values
    // shown.
    if (SelectionBounds(bounds)) {
        ShowX(bounds);
        ShowY(bounds);
        ShowSize(bounds);
    }
    if (CZR_NuboWorkspaceUI* workspace = Workspace())
        workspace->RedrawCanvas(0);
}

// Angles count counterclockwise, so a clockwise turn is negative. One press turns by an eighth of
// a circle.
void CZR_NuboPropertiesSectionUI4PosSize::RotateClockwise() { Rotate(-45.0); }
void CZR_NuboPropertiesSectionUI4PosSize::RotateCounterClockwise() { Rotate(45.0); }

void CZR_NuboPropertiesSectionUI4PosSize::FlipHorizontal()
{
    // The workspace carries out the whole flip, so no label is passed and no box is updated from
    // here.
    if (CZR_NuboWorkspaceUI* workspace = Workspace())
        workspace->FlipHorizontal();
}

void CZR_NuboPropertiesSectionUI4PosSize::FlipVertical()
{
    if (CZR_NuboWorkspaceUI* workspace = Workspace())
        workspace->FlipVertical();
}

void CZR_NuboPropertiesSectionUI4PosSize::OnKeepProportions()
{
    CZR_NuboPage* page = Page();
    if (!page || !m_keep.GetWindow())
        return;
    const bool keep = m_keep.IsChecked();
    // The flag is written straight to the objects, outside EditSelection, so this step does not
    // enter an undo action here. Refresh reads it back through GetCommonKeepAspect.
    for (CZR_NuboObject* object : page->GetSelection().GetObjects())
        object->SetKeepAspectRatio(keep);
}

void CZR_NuboPropertiesSectionUI4PosSize::OnAlignToPage()
{
    // The Align menu reads the same flag each time it opens.
    GetNuboPreferences().alignToPage = m_toPage.GetWindow() && m_toPage.IsChecked();
}

// Returns true for the section's buttons and check boxes, even when the action found nothing to
// do. The edit boxes do not pass through here; they arrive in OnControlCommit.
bool CZR_NuboPropertiesSectionUI4PosSize::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case 1095: NudgeLeft(); return true;
    case 1096: NudgeRight(); return true;
    case 1097: NudgeUp(); return true;
    case 1098: NudgeDown(); return true;
    case kKeepItem: OnKeepProportions(); return true;
    case 1103: Align(0); return true;
    case 1104: Align(1); return true;
    case 1105: Align(2); return true;
    case 1108: Align(3); return true;
    case 1696: Align(4); return true;
    case 1110: Align(5); return true;
    case 1698: RotateClockwise(); return true;
    case 1112: RotateCounterClockwise(); return true;
    case 1140: FlipHorizontal(); return true;
    case 1141: FlipVertical(); return true;
    case kToPageItem: OnAlignToPage(); return true;
    default: return false;
    }
}

bool CZR_NuboPropertiesSectionUI4PosSize::OnControlCommit(HWND, HWND control)
{
    // A box that was not bound has a null window too, so a null control would match it in the
    // comparisons below.
    if (!control)
        return false;
    // The comma drops the result of ApplyX: the commit counts as handled even when the value was
    // refused and the box restored.
    if (control == m_x.GetWindow())
        return ApplyX(), true;
    if (control == m_y.GetWindow())
        return ApplyY(), true;
    if (control == m_width.GetWindow())
        return ApplyWidth(), true;
    if (control == m_height.GetWindow())
        return ApplyHeight(), true;
    return false;
}
