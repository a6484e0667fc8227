/*
 * Turns button presses, slider moves and committed boxes of the options bar into document edits,
 * zoom changes and measurement texts. A section binds its dialog items in AttachControls, gives
 * them ranges and steps in InitControls and shows the current values in Refresh. The two text
 * sections also take the document's unit factor in Refresh and divide by that factor on commit, so
 * a length box is read in the unit it was shown in. Their edits go through SelectionEdit, which
 * relies on the shared object change counter to tell whether an undo step is due. Node, pen and
 * zoom buttons reach the canvas host or the current page's path directly.
 */
#include "canvas/options/NuboFooterActionSections.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/options/NuboFooterUI.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kSignedDecimal = CZR_ControlEditBox::kSignedDecimal;
constexpr int kDigits = CZR_ControlEditBox::kUnsigned;

// Undo names of the text sections (string table).
constexpr unsigned kUndoArchPosition = 61640;
constexpr unsigned kUndoArchRadius = 61641;
constexpr unsigned kUndoArchAngle = 61642;
constexpr unsigned kUndoTextPathOffset = 61643;
// "Invalid Input" and the offset message.
constexpr unsigned kInvalidInputCaption = 180;
constexpr unsigned kNegativeOffsetText = 315;

bool IsBox(const CZR_Control& box, HWND control)
{
    // The null test on control comes first so that a null handle cannot match a box that has no
    // window.
    return control && box.GetWindow() == control;
}

CZR_NuboSelection* PageSelection(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page ? &page->GetSelection() : nullptr;
}

// One undoable edit of the selection: the action begun with the change counter reset, and pushed
// at the end only when something changed.
class SelectionEdit {
public:
    // The counter is reset before the caller touches an object, so Finish sees the changes of this
    // edit alone. Without a host there is no action, and Action() then hands null to the
    // selection's setters.
    SelectionEdit(NuboCanvasHost* host, unsigned name) : m_host(host)
    {
        ResetObjectChangeCounter();
        if (m_host)
            m_action = m_host->NewUndoAction(name, 0);
        if (m_action)
            m_action->BeginAction(0);
    }
    NuboUndoRecorder* Action() const { return m_action.get(); }
    // Pushes the action when the counter moved, then repaints; otherwise the action goes.
    void Finish()
    {
        // A setter that changed nothing leaves the counter at 0, so committing the value already
        // shown adds no undo step and causes no repaint.
        if (GetObjectChangeCounter() == 0 || !m_host) {
            m_action.reset();
            return;
        }
        if (m_action) {
            // The action is closed before it is moved: PushUndoAction takes ownership and leaves
            // m_action empty.
            m_action->EndAction(0);
            m_host->PushUndoAction(std::move(m_action));
        }
        m_host->RedrawCanvas(0);
        m_host->RefreshLayersPanel(false);
    }
    // For input refused after the edit was opened: the action is neither pushed nor followed by a
    // repaint.
    void Drop() { m_action.reset(); }

private:
    NuboCanvasHost* m_host = nullptr;
    std::unique_ptr<NuboUndoRecorder> m_action;
};

} // namespace

// One value for the whole program, not one per document. It is handed out by reference so that the
// arch section can store the last radius the selection took.
double& DefaultArchRadius()
{
    static double radius = 3.0;
    return radius;
}

int& DefaultArchDirection()
{
    static int direction = 0;
    return direction;
}

// ---- Node tool -----------------------------------------------------------------------------------------------------

namespace {

constexpr int kNodeButtons[4] = {1802, 1805, 1806, 1807};
constexpr int kPenButtons[4] = {1927, 1928, 1929, 1930};
// Corner, cusp, smooth, symmetric.
constexpr unsigned kNodeIcons[4] = {786, 787, 788, 789};
// Runs parallel to kPenButtons and kNodeIcons, so the three arrays must keep one order. Item 1927
// gives type 1 (corner) and item 1928 gives type 0 (cusp).
constexpr int kNodeTypes[4] = {1, 0, 2, 3};

} // namespace

bool CZR_NuboFooterSectionUI_ToolArrowNode::AttachControls()
{
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        // Bind stands to the left of && so that one failed item does not keep the remaining
        // buttons from being bound.
        all = Bind(m_buttons[i], kNodeButtons[i]) && all;
        m_buttons[i].SetIconId(kNodeIcons[i]);
    }
    return all;
}

// The ids are those of kNodeButtons. A known id counts as handled even when there is no host to
// carry it out.
bool CZR_NuboFooterSectionUI_ToolArrowNode::OnCommand(int id, const DialogMessage&)
{
    NuboCanvasHost* host = Host();
    switch (id) {
    case 1802:
        if (host)
            host->ConvertNodesToCorner();
        return true;
    case 1805:
        if (host)
            host->ConvertNodesToCusp();
        return true;
    case 1806:
        if (host)
            host->ConvertNodesToSmooth();
        return true;
    case 1807:
        if (host)
            host->ConvertNodesToSymmetric();
        return true;
    default:
        return false;
    }
}

// ---- Pen tool ------------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolDraw::AttachControls()
{
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        all = Bind(m_buttons[i], kPenButtons[i]) && all;
        m_buttons[i].SetIconId(kNodeIcons[i]);
    }
    return all;
}

bool CZR_NuboFooterSectionUI_ToolDraw::OnCommand(int id, const DialogMessage&)
{
    for (int i = 0; i < 4; ++i)
        if (id == kPenButtons[i]) {
            ConvertNodes(kNodeTypes[i]);
            return true;
        }
    return false;
}

namespace {

// The pen's path is a plain pointer in the tool data: it is used only while the current page
// still holds it, found by pointer alone so a freed object is never read.
bool PageHolds(const CZR_NuboObject* node, const CZR_NuboObject* wanted, int depth = 0)
{
    // The limit bounds the recursion on a very deep tree. The root is depth 0, so an object more
    // than 256 levels below it is reported as not held and ConvertNodes leaves it alone.
    if (!node || depth > 256)
        return false;
    if (node == wanted)
        return true;
    for (const auto& child : node->GetChildren())
        if (PageHolds(child.get(), wanted, depth + 1))
            return true;
    return false;
}

constexpr unsigned kDrawPathName = 760; // "Draw path"

} // namespace

// Takes the path being drawn first and turns to the path under edit only when there is none. Both
// pointers are checked against the current page's tree before use, so a path that was removed or
// lies on another page ends the call without a change.
void CZR_NuboFooterSectionUI_ToolDraw::ConvertNodes(int type)
{
    CZR_NuboDocument* document = Document();
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    CZR_NuboToolData& tools = document->GetToolData();
    // While the pen draws, the node it placed last changes at once; the pen's own steps undo it.
    if (tools.penPath) {
        if (!PageHolds(page->GetRoot(), tools.penPath))
            return;
        CZR_NuboSubPath* sub = tools.penPath->OwnPathList().CurrentSubPath();
        if (sub && sub->editAnchor)
            sub->SetNodeType(sub->editAnchor, type);
        // A pen path ends the call here even when it had no anchor to convert, so it never falls
        // through to the node tool's case.
        return;
    }
    // The node tool pushed over the pen edits the pen's path: its selected nodes change as one step.
    CZR_NuboControlMatUI* canvas = Canvas();
    NuboCanvasHost* host = Host();
    // Two tools on the stack mean that one was pushed over another. With a single tool the
    // pathUnderEdit pointer alone is not enough to allow an edit.
    if (!tools.pathUnderEdit || !canvas || canvas->GetToolStack().size() < 2 || !host ||
        !PageHolds(page->GetRoot(), tools.pathUnderEdit))
        return;
    std::unique_ptr<NuboUndoRecorder> action = host->NewUndoAction(kDrawPathName, 0);
    if (action) {
        action->BeginAction(0);
        // Recording has to precede ApplyNodeType, because afterwards the former node types are no
        // longer there to record.
        action->RecordDrawBezierPath(*tools.pathUnderEdit);
    }
    if (page->GetSelection().GetNodeSelection().ApplyNodeType(type) <= 0)
        return; // nothing changed: the action goes unrecorded
    if (action) {
        action->EndAction(0);
        host->PushUndoAction(std::move(action));
    }
    host->RedrawCanvas(0);
}

// ---- Zoom ----------------------------------------------------------------------------------------------------------

namespace {

constexpr int kZoomButtons[4] = {1806, 1409, 1410, 1411};
// Runs parallel to kZoomButtons: button i sends command i to the host, so item 1409 sends 32876.
// Reordering one array alone would swap the buttons' effects.
constexpr int kZoomCommands[4] = {32875, 32876, 33407, 32879};
constexpr unsigned kZoomIcons[4] = {782, 783, 785, 784};

} // namespace

bool CZR_NuboFooterSectionUI_ToolZoom::AttachControls()
{
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        all = Bind(m_buttons[i], kZoomButtons[i]) && all;
        m_buttons[i].SetIconId(kZoomIcons[i]);
    }
    const bool slider = Bind(m_slider, 1805);
    // Both the slider and the box are bound before the results are combined, whatever failed
    // earlier.
    return Bind(m_box, 1935) && slider && all;
}

bool CZR_NuboFooterSectionUI_ToolZoom::InitControls()
{
    // The range is in whole percent, the unit that UpdateZoomReadout and OnSliderChanged use. The
    // message goes straight to the window, so it is skipped when the slider was not bound.
    if (HWND slider = m_slider.GetWindow())
        SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(10, 1000));
    SetUpBox(m_box, kDigits, 10, 1000, 10);
    return true;
}

void CZR_NuboFooterSectionUI_ToolZoom::UpdateZoomReadout()
{
    CZR_NuboDocument* document = Document();
    // Without a document the readout shows 100 %.
    const double zoom = document ? document->GetMatZoom() : 1.0;
    // Converting a double outside the int range is undefined, so the percentage is bounded first,
    // and nan or infinity becomes 0. The conversion cuts off the fraction: a zoom of 1.259 shows
    // as 125 %.
    const int percent = std::isfinite(zoom) ? static_cast<int>(std::clamp(zoom * 100, -1e9, 1e9)) : 0;
    m_slider.SetPosition(percent);
    m_box.SetTextFormat(true, u"%d %%", percent);
}

void CZR_NuboFooterSectionUI_ToolZoom::ApplyZoomPercent(int percent)
{
    NuboCanvasHost* host = Host();
    CZR_NuboControlMatUI* canvas = Canvas();
    double x = 0, y = 0;
    // The host takes a factor, so 150 percent is passed as 1.5. Without a canvas the fixed point
    // stays at (0, 0).
    if (canvas)
        canvas->GetPlacementCentre(x, y);
    if (host)
        host->ZoomAt(percent / 100.0, x, y);
    // The readout ends showing the zoom in force, taken or not.
    UpdateZoomReadout();
}

void CZR_NuboFooterSectionUI_ToolZoom::OnSliderChanged()
{
    HWND slider = m_slider.GetWindow();
    if (!slider)
        return;
    // The position is read from the slider itself because neither caller, OnCommand nor OnHScroll,
    // passes it on.
    const int percent = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    m_box.SetTextFormat(true, u"%d %%", percent);
    ApplyZoomPercent(percent);
}

bool CZR_NuboFooterSectionUI_ToolZoom::OnCommand(int id, const DialogMessage&)
{
    for (int i = 0; i < 4; ++i)
        if (id == kZoomButtons[i]) {
            if (NuboCanvasHost* host = Host())
                host->OnCommand(kZoomCommands[i]);
            return true;
        }
    if (id == 1805) {
        OnSliderChanged();
        return true;
    }
    return false;
}

bool CZR_NuboFooterSectionUI_ToolZoom::OnHScroll(WPARAM, HWND control)
{
    // A scroll message names its control by window handle rather than by item id, hence the
    // comparison with the slider's window.
    if (control && control == m_slider.GetWindow())
        OnSliderChanged();
    return false;
}

bool CZR_NuboFooterSectionUI_ToolZoom::OnControlCommit(HWND, HWND control)
{
    if (!IsBox(m_box, control))
        return false;
    // The box shows "%d %"; what was typed may carry that sign, anything else counts as empty.
    std::u16string text = BoxText(m_box);
    // Blanks and signs are taken off the end in any mix: "150 %" loses the sign, then the blank,
    // and "150" is left to parse.
    while (!text.empty() && (text.back() == u' ' || text.back() == u'%'))
        text.pop_back();
    int percent = 0;
    // Text such as "12.5" is not a whole number and becomes 0. ApplyZoomPercent still runs, and
    // its closing readout replaces that 0 with the document's zoom.
    if (!ParseWholeNumber(text, percent))
        percent = 0;
    m_box.SetTextFormat(true, u"%d %%", percent);
    m_slider.SetPosition(percent);
    ApplyZoomPercent(percent);
    return false;
}

// ---- Ruler ---------------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolRuler::AttachControls()
{
    // Items 1941 to 1944 follow the order of the texts from FormatMeasurement: start point, size,
    // length, angle.
    bool all = true;
    for (int i = 0; i < 4; ++i)
        all = Bind(m_readouts[i], 1941 + i) && all;
    return all;
}

// Blanks the four readouts, so a measurement from an earlier use does not linger; ShowMeasurement
// fills them again.
void CZR_NuboFooterSectionUI_ToolRuler::Refresh()
{
    for (CZR_ControlStaticText& readout : m_readouts)
        if (HWND window = readout.GetWindow())
            SetWindowTextW(window, u"");
}

void CZR_NuboFooterSectionUI_ToolRuler::FormatMeasurement(double x1, double y1, double x2, double y2, int units,
                                                          std::u16string out[4])
{
    std::u16string label;
    // Coordinates arrive in inches and the factor converts them for display. An unknown unit keeps
    // the inch figures and gets no label.
    double factor = 1.0;
    switch (units) {
    case 0:
        label = u"in";
        break;
    case 1:
        label = u"mm";
        factor = 25.4;
        break;
    case 2:
        label = u"cm";
        factor = 2.54;
        break;
    default:
        break;
    }
    const double dx = x2 - x1, dy = y2 - y1;
    out[0] = FormatNumber("%.2f", x1 * factor) + u", " + FormatNumber("%.2f", y1 * factor) + u" " + label;
    // Width and height drop their sign, so a drag reads the same in either direction; the sign
    // survives only in the angle.
    out[1] = FormatNumber("%.2f", std::fabs(dx) * factor) + u" x " + FormatNumber("%.2f", std::fabs(dy) * factor) +
             u" " + label;
    out[2] = FormatNumber("%.2f", std::sqrt(dx * dx + dy * dy) * factor) + u" " + label;
    // The angle is in degrees from -180 to 180 and ignores the unit. A drag from (0, 0) to (1, 1)
    // in inches gives "0.00, 0.00 in", "1.00 x 1.00 in", "1.41 in" and "45.00"; a drag of no
    // length gives 0.00.
    out[3] = FormatNumber("%.2f", std::atan2(dy, dx) * 57.29577951308232);
}

void CZR_NuboFooterSectionUI_ToolRuler::ShowMeasurement(double x1, double y1, double x2, double y2)
{
    CZR_NuboDocument* document = Document();
    std::u16string texts[4];
    FormatMeasurement(x1, y1, x2, y2, document ? document->GetUnits() : 0, texts);
    for (int i = 0; i < 4; ++i)
        if (HWND window = m_readouts[i].GetWindow()) {
            SetWindowTextW(window, texts[i].c_str());
            // Paints at once instead of waiting for the message queue to run empty, so the figures
            // keep up when measurements arrive in quick succession.
            UpdateWindow(window);
        }
}

// ---- Arched text ---------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolTextArch::AttachControls()
{
    const bool radius = Bind(m_radius, 2018);
    const bool angle = Bind(m_angle, 2019);
    return Bind(m_direction, 1807) && radius && angle;
}

bool CZR_NuboFooterSectionUI_ToolTextArch::InitControls()
{
    SetUpBox(m_radius, kSignedDecimal, 0.1, 99999, 0.25);
    SetUpBox(m_angle, kDigits, -360, 360, 15);
    // The order of the two entries fixes the stored value: index 0 is outside and 1 is inside, and
    // ApplyDirection passes the index on unchanged.
    m_direction.AddStringId(875);
    m_direction.AddStringId(876);
    return true;
}

void CZR_NuboFooterSectionUI_ToolTextArch::Refresh()
{
    int unit = 1;
    // The factor has to be current before UpdateFromSelection multiplies by it, or the radius
    // would appear in the previous unit.
    TakeDocumentUnit(m_factor, unit);
    m_radius.SetUnit(unit, false);
    UpdateFromSelection(PageSelection(Document()));
}

void CZR_NuboFooterSectionUI_ToolTextArch::UpdateFromSelection(CZR_NuboSelection* selection)
{
    double radius = DefaultArchRadius();
    int angle = 0;
    int direction = 0;
    if (selection) {
        radius = selection->GetArchRadius();
        angle = selection->GetArchAngle();
        direction = selection->GetArchDirection();
    }
    // The radius is held in inches: 3 with a factor of 25.4 shows as 76.2. With no selection
    // object the default for new arched texts is shown instead.
    m_radius.SetDouble(radius * m_factor, 0, 3, true);
    m_angle.SetInteger(angle, true);
    m_direction.SetSelection(direction);
}

void CZR_NuboFooterSectionUI_ToolTextArch::ApplyDirection()
{
    const int index = m_direction.GetSelection(nullptr);
    if (index < 0)
        return;
    SelectionEdit edit(Host(), kUndoArchPosition);
    // The default changes even when there is no page or no object takes the direction, unlike the
    // radius, which must first be accepted.
    DefaultArchDirection() = index;
    if (CZR_NuboSelection* selection = PageSelection(Document()))
        selection->SetArchDirection(index, edit.Action());
    edit.Finish();
}

bool CZR_NuboFooterSectionUI_ToolTextArch::OnCommand(int id, const DialogMessage& message)
{
    if (id != 1807)
        return false;
    // Other notifications of the list are reported as handled but change nothing.
    if (HIWORD(message.wParam) == CBN_SELCHANGE)
        ApplyDirection();
    return true;
}

bool CZR_NuboFooterSectionUI_ToolTextArch::OnControlCommit(HWND, HWND control)
{
    CZR_NuboSelection* selection = PageSelection(Document());
    if (IsBox(m_radius, control)) {
        double value = 0.0;
        if (!ReadMeasureBox(m_radius, value) || !(m_factor > 0.0))
            return true;
        // Back to inches: 50.8 in a millimetre box becomes 2. The test above has already ruled out
        // a factor of zero or nan.
        const double radius = value / m_factor;
        SelectionEdit edit(Host(), kUndoArchRadius);
        // A radius of zero or less is no radius: new arched texts keep the one they would get.
        const bool taken = radius > 0.0 && std::isfinite(radius) && selection &&
                           selection->SetArchRadius(radius, edit.Action());
        if (!taken) {
            edit.Drop();
            return true;
        }
        // Stored only after SetArchRadius reported success, so a refused radius does not carry
        // over to new arched texts.
        DefaultArchRadius() = radius;
        edit.Finish();
        return true;
    }
    if (IsBox(m_angle, control)) {
        int angle = 0;
        // Text that is not a whole number leaves the selection as it was. The result is still true
        // because the box belongs to this section.
        if (!ParseWholeNumber(BoxText(m_angle), angle))
            return true;
        SelectionEdit edit(Host(), kUndoArchAngle);
        if (selection)
            selection->SetArchAngle(angle, edit.Action());
        edit.Finish();
        return true;
    }
    return false;
}

// ---- Text on a path ------------------------------------------------------------------------------------------------

bool CZR_NuboFooterSectionUI_ToolTextPath::AttachControls()
{
    return Bind(m_offset, 2019);
}

bool CZR_NuboFooterSectionUI_ToolTextPath::InitControls()
{
    SetUpBox(m_offset, kSignedDecimal, 0, 99999, 0.25);
    return true;
}

void CZR_NuboFooterSectionUI_ToolTextPath::Refresh()
{
    int unit = 1;
    TakeDocumentUnit(m_factor, unit);
    m_offset.SetUnit(unit, false);
    UpdateFromSelection(PageSelection(Document()));
}

void CZR_NuboFooterSectionUI_ToolTextPath::UpdateFromSelection(CZR_NuboSelection* selection)
{
    // The selection keeps the offset at 96 to the inch: 48 is half an inch and shows as 12.7 with
    // a factor of 25.4.
    const double offset = selection ? selection->GetPathTextOffset() / 96.0 * m_factor : 0.0;
    m_offset.SetDouble(offset, 0, 3, true);
}

bool CZR_NuboFooterSectionUI_ToolTextPath::OnControlCommit(HWND, HWND control)
{
    if (!IsBox(m_offset, control))
        return false;
    double value = 0.0;
    if (!ReadMeasureBox(m_offset, value) || !(m_factor > 0.0))
        return false;
    const double offset = value / m_factor;
    SelectionEdit edit(Host(), kUndoTextPathOffset);
    if (value < 0.0) {
        // The begun action is let go before the message appears, so none is held open while the
        // user reads it.
        edit.Drop();
        MessageBoxError(nullptr, kInvalidInputCaption, kNegativeOffsetText);
        return true;
    }
    CZR_NuboSelection* selection = PageSelection(Document());
    // The reverse of UpdateFromSelection: 12.7 in a millimetre box is 0.5 inch and is stored as
    // 48.
    if (selection)
        selection->SetPathTextOffset(offset * 96.0, edit.Action());
    edit.Finish();
    return true;
}
