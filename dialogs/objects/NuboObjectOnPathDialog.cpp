/*
 * Turns a selection into copies placed along a path, with a live preview and one undo step. The
 * constructor fixes the object list and opens the undo action before any window exists;
 * OnInitDialog later copies m_values into the controls, and ControlsToValues copies them back
 * before each preview and on OK. The canvas draws m_preview through a plain pointer, so it has to
 * let go before that group is freed or handed on. Apply changes the page under the open action,
 * and Finish then either pushes that action or undoes it.
 */
#include "dialogs/objects/NuboObjectOnPathDialog.h"

#include "core/UndoManager.h"
#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboCanvasPreview.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kFxLabel = 65771;
constexpr unsigned kCountString = 65763;
constexpr unsigned kFillPathString = 65764;
constexpr unsigned kTopString = 65765;
constexpr unsigned kMiddleString = 65766;
constexpr unsigned kBottomString = 65767;
constexpr unsigned kNoneString = 743;
constexpr unsigned kOutsideString = 65768;
constexpr unsigned kInsideString = 65769;
constexpr unsigned kLengthString = 65770;

constexpr int kRepeatItem = 1807;
constexpr int kCountItem = 1599;
constexpr int kAlignmentItem = 2060;
constexpr int kCropItem = 2066;
constexpr int kStartOffsetItem = 2064;
constexpr int kSpacingItem = 2017;
constexpr int kOffsetItem = 2061;
constexpr int kFollowItem = 1169;
constexpr int kStretchItem = 2057;
constexpr int kWarpItem = 2062;
constexpr int kWeldItem = 2065;
constexpr int kReverseItem = 2058;
constexpr int kRemovePathItem = 2068;
constexpr int kRemoveObjectsItem = 2069;
constexpr int kAutoPreviewItem = 2067;
constexpr int kPreviewItem = 2063;
constexpr int kHiddenListItem = 2059;
// Typed lengths beyond this many inches are refused.
constexpr double kMaxLength = 1000.0;

// Ties a check box to the byte it sets. Loading and reading both walk kChecks, so a row added
// there is covered in both directions; OnCommand still needs its own case if the box should
// refresh the preview.
struct CheckField {
    int item;
    uint8_t CZR_NuboObjectOnPathParams::*field;
};
constexpr CheckField kChecks[] = {
    {kFollowItem, &CZR_NuboObjectOnPathParams::followOrientation},
    {kStretchItem, &CZR_NuboObjectOnPathParams::stretch},
    {kWarpItem, &CZR_NuboObjectOnPathParams::warp},
    {kWeldItem, &CZR_NuboObjectOnPathParams::weld},
    {kReverseItem, &CZR_NuboObjectOnPathParams::reverse},
    {kRemovePathItem, &CZR_NuboObjectOnPathParams::removePath},
    {kRemoveObjectsItem, &CZR_NuboObjectOnPathParams::removeObjects},
};

// A string view must not be built from a null pointer, so a buffer without text becomes an empty
// view.
std::u16string_view TextOf(const WideStringBuffer& text)
{
    return text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view();
}

} // namespace

CZR_NuboObjectOnPathDialog::CZR_NuboObjectOnPathDialog(CZR_NuboObjectsHost& host) : m_host(host)
{
    m_page = host.GetCurrentPage();
    m_values.followOrientation = 1;
    m_values.removeObjects = 1;
    m_values.alignment = CZR_NuboObjectOnPathParams::kAlignMiddle;
    // Without a page the list stays empty and Apply refuses. The order numbers are renewed first
    // because the sort below depends on them.
    if (m_page) {
        // The path is the selected object lowest in drawing order, whichever was picked first.
        m_page->NumberObjects();
        m_objects = m_page->GetSelection().GetObjects();
        // Picked objects numbered 7, 2 and 5 end up as 2, 5, 7: number 2 is the path, 5 and 7 are
        // what gets placed. Place and Apply both rely on the path being at the front.
        std::stable_sort(m_objects.begin(), m_objects.end(), [](const CZR_NuboObject* a, const CZR_NuboObject* b) {
            return a->GetOrderNumber() < b->GetOrderNumber();
        });
    }
    SetUnits(host.GetDocumentUnit());
    ResetObjectChangeCounter();
    // The action is opened here, not in Apply, so it spans the whole life of the dialog. It is
    // null without a document, and each later use allows for that.
    m_action = host.NewUndoAction(kFxLabel, 0);
    if (m_action) {
        m_action->BeginAction(0);
        if (auto* action = dynamic_cast<CZR_UndoAction_Nubo*>(m_action.get()))
            action->WriteTempCheckpoint();
    }
}

CZR_NuboObjectOnPathDialog::~CZR_NuboObjectOnPathDialog()
{
    // The canvas must not draw a preview group that goes with the dialog.
    DropCanvasPreview(m_host, false);
}

void CZR_NuboObjectOnPathDialog::SetUnits(int unit)
{
    if (!CZR_ControlEditBoxMeasure::UnitOfDocument(unit, m_unitKind, m_factor))
        m_unitKind = 1;
}

bool CZR_NuboObjectOnPathDialog::AttachControls()
{
    m_repeat.AttachToDialogItem(kRepeatItem, GetWindowPtr(), GetUserValue());
    m_alignment.AttachToDialogItem(kAlignmentItem, GetWindowPtr(), GetUserValue());
    m_crop.AttachToDialogItem(kCropItem, GetWindowPtr(), GetUserValue());
    m_hidden.AttachToDialogItem(kHiddenListItem, GetWindowPtr(), GetUserValue());
    m_count.AttachToDialogItem(kCountItem, GetWindowPtr(), GetUserValue());
    m_startOffset.AttachToDialogItem(kStartOffsetItem, GetWindowPtr(), GetUserValue());
    m_spacing.AttachToDialogItem(kSpacingItem, GetWindowPtr(), GetUserValue());
    m_offset.AttachToDialogItem(kOffsetItem, GetWindowPtr(), GetUserValue());
    return true;
}

// Needs the controls attached already. The index of a list entry is stored directly as the value
// in m_values, so the entries must be added in the order of those values.
bool CZR_NuboObjectOnPathDialog::InitControls()
{
    m_repeat.AddStringId(kCountString);
    m_repeat.AddStringId(kFillPathString);
    m_alignment.AddStringId(kTopString);
    m_alignment.AddStringId(kMiddleString);
    m_alignment.AddStringId(kBottomString);
    m_crop.AddStringId(kNoneString);
    m_crop.AddStringId(kOutsideString);
    m_crop.AddStringId(kInsideString);
    m_hidden.AddStringId(kLengthString);
    m_hidden.Show(false);
    m_count.SetMode(4);
    m_count.AddSpinArrows(0.0, kMaxCount, 1.0);
    for (CZR_ControlEditBoxMeasure* box : {&m_startOffset, &m_spacing, &m_offset}) {
        box->SetMode(5);
        box->SetUnit(m_unitKind, false);
        // These ranges and steps are for the arrows, in the unit the box shows. Typed text is
        // checked separately in ControlsToValues.
        switch (m_unitKind) {
        case 2:
            box->AddSpinArrows(-20.0, 200.0, 1.0);
            break;
        case 3:
            box->AddSpinArrows(-20.0, 20.0, 0.1);
            break;
        default:
            box->AddSpinArrows(-99.0, 99.0, 0.05);
            break;
        }
    }
    // The casts give the braced list one element type, since the count box and the measure boxes
    // are of different classes.
    for (CZR_ControlEditBox* box : {static_cast<CZR_ControlEditBox*>(&m_count), static_cast<CZR_ControlEditBox*>(&m_startOffset),
                                    static_cast<CZR_ControlEditBox*>(&m_spacing), static_cast<CZR_ControlEditBox*>(&m_offset)})
        box->changeEvent.Subscribe([this](CZR_ControlEditBox*) {
            // OnInitDialog fills the boxes after this subscription, so the flag keeps its own
            // changes from being taken for the user's.
            if (!m_loading)
                AutoPreview();
        });
    return true;
}

bool CZR_NuboObjectOnPathDialog::OnInitDialog()
{
    // Stays set until every control holds its value. Attaching comes before InitControls, which
    // fills the lists, and the lists need their entries before one can be selected.
    m_loading = true;
    AttachControls();
    InitControls();
    // Lengths are kept in inches in m_values and multiplied by m_factor only for display.
    m_startOffset.SetDouble(m_values.startOffset * m_factor, 0, 3, true);
    m_spacing.SetDouble(m_values.spacing * m_factor, 0, 3, true);
    m_offset.SetDouble(m_values.offset * m_factor, 0, 3, true);
    m_count.SetInteger(m_values.count, true);
    m_repeat.SetSelection(m_values.repeatMode);
    m_alignment.SetSelection(m_values.alignment);
    m_crop.SetSelection(m_values.crop);
    for (const CheckField& check : kChecks)
        CheckDlgButton(GetWindow(), check.item, m_values.*check.field ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(GetWindow(), kAutoPreviewItem, m_autoPreview ? BST_CHECKED : BST_UNCHECKED);
    ShowCountBox();
    m_loading = false;
    return true;
}

// The count only matters when copies are placed by number, so its box is hidden in the other
// repeat mode.
void CZR_NuboObjectOnPathDialog::ShowCountBox()
{
    if (m_count.GetWindow())
        m_count.Show(m_values.repeatMode == CZR_NuboObjectOnPathParams::kRepeatCount);
}

// Each control is judged on its own: one that holds nothing usable leaves the earlier value in
// place while the others are still taken.
bool CZR_NuboObjectOnPathDialog::ControlsToValues()
{
    // Without a window, what was set through Values() stands.
    if (!GetWindow())
        return true;
    // A list with no selection, or an index past the last known value, changes nothing.
    auto pick = [](CZR_ControlDropList& list, int32_t& value, int32_t last) {
        const int index = list.GetSelection(nullptr);
        if (index >= 0 && index <= last)
            value = index;
    };
    pick(m_repeat, m_values.repeatMode, 1);
    pick(m_alignment, m_values.alignment, 2);
    pick(m_crop, m_values.crop, 2);
    WideStringBuffer text;
    m_count.GetText(text);
    // Only whole numbers count: 12 is taken, while 2.5 differs from its floor of 2 and leaves the
    // old count.
    if (const std::optional<double> count = ReadTypedValue(TextOf(text), 0.0, kMaxCount);
        count && *count == std::floor(*count))
        m_values.count = static_cast<int32_t>(*count);
    const std::pair<CZR_ControlEditBoxMeasure*, double*> lengths[] = {
        {&m_startOffset, &m_values.startOffset}, {&m_spacing, &m_values.spacing}, {&m_offset, &m_values.offset}};
    for (const auto& [box, value] : lengths) {
        WideStringBuffer typed;
        box->GetText(typed);
        // The limit is scaled into the shown unit and the result scaled back to inches. With a
        // factor of 25.4, a typed 50.8 is stored as 2.
        if (const std::optional<double> read = ReadTypedValue(TextOf(typed), -kMaxLength * m_factor, kMaxLength * m_factor))
            *value = *read / m_factor;
    }
    for (const CheckField& check : kChecks)
        m_values.*check.field = IsDlgButtonChecked(GetWindow(), check.item) == BST_CHECKED ? 1 : 0;
    return true;
}

// Starts from a fresh utility each time, so nothing carries over from an earlier preview. The
// objects go in with the path first, and the caller owns the group, which may be null.
std::unique_ptr<CZR_NuboObject> CZR_NuboObjectOnPathDialog::Place()
{
    CZR_NuboObjectUtilsObjectOnPath utility;
    for (CZR_NuboObject* object : m_objects)
        utility.AddObject(object, 0);
    return utility.Place(m_values);
}

// The canvas is released before the group is destroyed; the other way round it would hold a
// dangling pointer.
void CZR_NuboObjectOnPathDialog::DropPreview()
{
    DropCanvasPreview(m_host, false);
    m_preview.reset();
}

void CZR_NuboObjectOnPathDialog::Preview()
{
    if (m_finished)
        return;
    ControlsToValues();
    // A run that places nothing leaves no earlier preview drawn either.
    DropPreview();
    // The new group is kept in m_preview both for the canvas to draw and for Apply to use.
    m_preview = Place();
    if (m_preview && !m_objects.empty())
        ShowCanvasPreview(m_host, {m_objects.front(), m_preview.get()}, kPreviewOverSubduedPage, false);
    // Redrawn even when nothing was placed, so that an earlier preview disappears from the screen.
    m_host.RedrawCanvas(0);
}

void CZR_NuboObjectOnPathDialog::AutoPreview()
{
    if (m_autoPreview)
        Preview();
}

bool CZR_NuboObjectOnPathDialog::Apply()
{
    if (m_finished || !m_page)
        return false;
    ControlsToValues();
    const NuboObjectList objects = m_objects;
    DropCanvasPreview(m_host, false);
    // A group already previewed is used as it stands, and the values just read then decide only
    // the two removals below. Otherwise the group is made now, while the originals still exist.
    std::unique_ptr<CZR_NuboObject> result = m_preview ? std::move(m_preview) : Place();
    if (!result)
        return false;
    // The selection is emptied before objects in it are deleted.
    m_page->GetSelection().DeselectAll();
    // For objects A, B and C, removePath deletes A and removeObjects deletes B and C. A lone
    // object is the path with nothing to place on it, so it is kept whatever the boxes say.
    if (objects.size() > 1) {
        if (m_values.removePath)
            m_page->DeleteObject(objects.front(), nullptr, m_action.get());
        if (m_values.removeObjects)
            for (size_t i = 1; i < objects.size(); ++i)
                m_page->DeleteObject(objects[i], nullptr, m_action.get());
    }
    // These pointers may now refer to deleted objects.
    m_objects.clear();
    if (!m_page->AddObject(result, 0, m_action.get()))
        return false;
    m_host.RedrawCanvas(0);
    return true;
}

// The single way out for OK, Cancel and the close box. Only the first call acts, and the flag is
// set before the work so that a preview or second ending arriving meanwhile is ignored.
void CZR_NuboObjectOnPathDialog::Finish(int result)
{
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    DropPreview();
    // EndAction closes the step before ownership passes to the history, which leaves m_action
    // empty.
    if (result == IDOK && m_action) {
        m_action->EndAction(0);
        m_host.PushUndoAction(std::move(m_action));
    } else if (m_action) {
        // Takes back whatever was recorded since the constructor, including page changes from an
        // Apply that did not get through.
        if (auto* action = dynamic_cast<CZR_UndoAction*>(m_action.get()))
            action->Undo();
        m_action.reset();
    }
    m_host.RedrawCanvas(0);
    m_host.UpdatePropertySections();
    // Comes last, once the page and the property sections are up to date.
    if (GetWindow())
        End(result);
}

bool CZR_NuboObjectOnPathDialog::OnCommand(int id, const DialogMessage& message)
{
    // Drop lists also send commands for opening, closing and focus; only a new selection matters
    // here.
    const bool changed = HIWORD(message.wParam) == CBN_SELCHANGE;
    switch (id) {
    case IDOK:
        if (Apply())
            Finish(IDOK);
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kRepeatItem:
        if (changed) {
            // Stored at once because ShowCountBox looks at m_values, and AutoPreview reads the
            // controls only when automatic preview is on.
            const int index = m_repeat.GetSelection(nullptr);
            if (index == 0 || index == 1)
                m_values.repeatMode = index;
            ShowCountBox();
            AutoPreview();
        }
        return true;
    case kAlignmentItem:
    case kCropItem:
        if (changed)
            AutoPreview();
        return true;
    // The two remove boxes have no case here; their state is picked up by ControlsToValues.
    case kFollowItem:
    case kStretchItem:
    case kReverseItem:
    case kWarpItem:
    case kWeldItem:
        AutoPreview();
        return true;
    case kPreviewItem:
        Preview();
        return true;
    case kAutoPreviewItem:
        // Ticking the box previews immediately, while clearing it leaves the current preview on
        // the canvas.
        m_autoPreview = IsDlgButtonChecked(GetWindow(), kAutoPreviewItem) == BST_CHECKED;
        AutoPreview();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboObjectOnPathDialog::OnClose()
{
    Finish(IDCANCEL);
    return true;
}
