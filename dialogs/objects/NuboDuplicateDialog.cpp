/*
 * Replaces the selection by a set of copies, shown on the canvas while the values change. A box
 * change runs UpdatePreview, which reads the boxes through ReadValues, has the derived Duplicate
 * build the copies and hands them to the canvas. Apply takes the same path but adds its copies to
 * the page and deletes the sources, both under the undo action begun in the constructor. Finish,
 * reached from OK, Cancel and the close box, settles that action once. Gaps are kept in inches,
 * and m_factor converts them to and from the document unit.
 */
#include "dialogs/objects/NuboDuplicateDialog.h"

#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboCanvasPreview.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <cmath>

namespace {

constexpr unsigned kDuplicateLabel = 65006;
constexpr unsigned kErrorCaption = 133;
constexpr unsigned kColumnsText = 65007;
constexpr unsigned kRowsText = 65008;

std::u16string_view TextOf(const WideStringBuffer& text)
{
    return text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view();
}

} // namespace

// ---- Shared by both dialogs -------------------------------------------------------------------------------------------

CZR_NuboDuplicateDialogBase::CZR_NuboDuplicateDialogBase(CZR_NuboObjectsHost& host, int previewList)
    : m_host(host), m_previewList(previewList)
{
    m_page = host.GetCurrentPage();
    SetUnits(host.GetDocumentUnit());
    // Counting starts from zero here because Finish pushes an undo step only if the counter is no
    // longer zero by then.
    ResetObjectChangeCounter();
    m_action = host.NewUndoAction(kDuplicateLabel, 0);
    if (m_action)
        m_action->BeginAction(0);
}

CZR_NuboDuplicateDialogBase::~CZR_NuboDuplicateDialogBase()
{
    // A dialog destroyed without Finish may still have preview copies on the canvas, which owns
    // them, so they are deleted there.
    if (!m_finished)
        DropCanvasPreview(m_host, true);
}

void CZR_NuboDuplicateDialogBase::SetUnits(int unit)
{
    switch (unit) {
    case 0:
        m_factor = 1.0;
        m_unitKind = 1;
        m_step = 0.2;
        m_range = 100.0;
        break;
    case 1:
        m_factor = 25.4;
        m_unitKind = 2;
        m_step = 5.0;
        m_range = 400.0;
        break;
    case 2:
        m_factor = 2.54;
        m_unitKind = 3;
        m_step = 1.0;
        m_range = 200.0;
        break;
    default:
        // Inches shown, nothing else changed.
        m_unitKind = 1;
        break;
    }
}

CZR_NuboSelection* CZR_NuboDuplicateDialogBase::GetSelection() const
{
    return m_page ? &m_page->GetSelection() : nullptr;
}

void CZR_NuboDuplicateDialogBase::Refuse(unsigned textId)
{
    m_lastError = textId;
    if (GetWindow())
        MessageBoxError(GetWindow(), kErrorCaption, textId);
}

// The floor test turns away fractions: 2.5 is refused because its floor is 2, while 3 passes. A
// refusal leaves value as it was.
bool CZR_NuboDuplicateDialogBase::ReadCount(CZR_ControlEditBox& box, int32_t& value, int32_t maximum, unsigned textId)
{
    WideStringBuffer text;
    box.GetText(text);
    const std::optional<double> read = ReadTypedValue(TextOf(text), 1.0, maximum);
    if (!read || *read != std::floor(*read)) {
        Refuse(textId);
        return false;
    }
    value = static_cast<int32_t>(*read);
    return true;
}

void CZR_NuboDuplicateDialogBase::ReadLength(CZR_ControlEditBox& box, double& inches)
{
    WideStringBuffer text;
    box.GetText(text);
    const std::u16string_view typed = TextOf(text);
    if (typed.find_first_not_of(u" \t") == std::u16string_view::npos) {
        // One display unit in inches: with a factor of 25.4 this is about 0.039, which a reformat
        // shows as 1 again.
        inches = 1.0 / m_factor;
        return;
    }
    const std::optional<double> read = ReadTypedValue(typed, -m_range, m_range);
    inches = read ? *read / m_factor : 0.0;
}

void CZR_NuboDuplicateDialogBase::FollowBox(CZR_ControlEditBox& box)
{
    box.changeEvent.Subscribe([this](CZR_ControlEditBox*) {
        // m_loading is set while the dialog writes its own boxes; without this test such a write
        // could start UpdatePreview from inside ReadValues.
        if (!m_loading)
            UpdatePreview();
    });
}

// Works from the stored settings without reading the boxes, so edits not yet taken over by
// ReadValues do not count.
bool CZR_NuboDuplicateDialogBase::CanDuplicate()
{
    CZR_NuboSelection* selection = GetSelection();
    if (!selection || selection->IsEmpty())
        return false;
    NuboOwnedObjectList copies;
    return Duplicate(selection->GetObjects(), copies) && !copies.empty();
}

bool CZR_NuboDuplicateDialogBase::UpdatePreview()
{
    if (m_finished || !ReadValues(true))
        return false;
    // A refused value has returned above, so the last good preview stays on the canvas until new
    // values are accepted.
    DropCanvasPreview(m_host, true);
    CZR_NuboSelection* selection = GetSelection();
    NuboOwnedObjectList copies;
    if (selection && !selection->IsEmpty())
        Duplicate(selection->GetObjects(), copies);
    // The canvas gets raw pointers first, and the unique_ptrs let go only once it has taken them.
    // Without a canvas the copies are freed at the end of this function.
    std::vector<CZR_NuboObject*> shown;
    for (const std::unique_ptr<CZR_NuboObject>& copy : copies)
        shown.push_back(copy.get());
    // The canvas owns the copies from here on.
    if (ShowCanvasPreview(m_host, shown, m_previewList, true))
        for (std::unique_ptr<CZR_NuboObject>& copy : copies)
            (void)copy.release();
    m_host.RedrawCanvas(0);
    return true;
}

bool CZR_NuboDuplicateDialogBase::Apply()
{
    // OK builds a fresh set of copies instead of moving the previewed ones to the page, so the
    // previewed ones are deleted first.
    DropCanvasPreview(m_host, true);
    if (!ReadValues(false))
        return false;
    CZR_NuboSelection* selection = GetSelection();
    // This is a list of its own, not a reference, because the sources are still needed for
    // deletion after DeselectAll has changed the selection.
    const NuboObjectList sources = selection ? selection->GetObjects() : NuboObjectList{};
    NuboOwnedObjectList copies;
    // The sources are deleted only if at least one copy was made. Otherwise the page stays as it
    // is and the dialog still ends with result 1.
    if (!sources.empty() && Duplicate(sources, copies) && !copies.empty()) {
        selection->DeselectAll();
        for (std::unique_ptr<CZR_NuboObject>& copy : copies) {
            if (!m_page->AddObject(copy, 0, m_action.get()))
                copy.reset();
        }
        // Deletions use the same action as the additions above, so one undo brings the sources
        // back and removes the copies.
        for (CZR_NuboObject* source : sources)
            m_page->DeleteObject(source, nullptr, m_action.get());
        m_host.RedrawCanvas(0);
    }
    Finish(1);
    return true;
}

void CZR_NuboDuplicateDialogBase::Finish(int result)
{
    // A later call returns here, so the first result stands and the action is pushed or dropped
    // only once.
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    DropCanvasPreview(m_host, true);
    // OK with nothing to copy changed nothing: no step.
    if (result == 1 && m_action && GetObjectChangeCounter() != 0) {
        // The action must be ended before it is handed over, since m_action is null after the
        // move.
        m_action->EndAction(0);
        m_host.PushUndoAction(std::move(m_action));
    } else {
        m_action.reset();
    }
    ResetObjectChangeCounter();
    if (m_page)
        m_host.OnSelectionChanged(&m_page->GetSelection(), 0);
    m_host.RedrawCanvas(0);
    m_host.UpdatePropertySections();
    if (GetWindow())
        End(result);
}

bool CZR_NuboDuplicateDialogBase::OnCommand(int id, const DialogMessage&)
{
    // The command counts as handled even when Apply refuses a value; the dialog then stays open
    // for a correction.
    if (id == IDOK) {
        Apply();
        return true;
    }
    if (id == IDCANCEL) {
        Finish(2);
        return true;
    }
    return false;
}

bool CZR_NuboDuplicateDialogBase::OnClose()
{
    Finish(2);
    return true;
}

// ---- Grid -------------------------------------------------------------------------------------------------------------

CZR_NuboDuplicateDialog::CZR_NuboDuplicateDialog(CZR_NuboObjectsHost& host)
    : CZR_NuboDuplicateDialogBase(host, kPreviewOverPage)
{
    m_settings.horizontalGap = 0.2;
    m_settings.verticalGap = 0.2;
}

bool CZR_NuboDuplicateDialog::AttachControls()
{
    m_columns.AttachToDialogItem(1282, GetWindowPtr(), GetUserValue());
    m_rows.AttachToDialogItem(1283, GetWindowPtr(), GetUserValue());
    m_horizontal.AttachToDialogItem(1284, GetWindowPtr(), GetUserValue());
    m_vertical.AttachToDialogItem(1285, GetWindowPtr(), GetUserValue());
    m_group.AttachToDialogItem(1286, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboDuplicateDialog::InitControls()
{
    m_columns.AddSpinArrows(1.0, kMaxGridSide, 1.0);
    m_rows.AddSpinArrows(1.0, kMaxGridSide, 1.0);
    for (CZR_ControlEditBoxMeasure* box : {&m_horizontal, &m_vertical}) {
        // The unit kind, range and step come from SetUnits, which the base constructor has already
        // run.
        box->SetUnit(m_unitKind, false);
        box->AddSpinArrows(-m_range, m_range, m_step);
    }
    for (CZR_ControlEditBox* box : {static_cast<CZR_ControlEditBox*>(&m_columns), static_cast<CZR_ControlEditBox*>(&m_rows),
                                    static_cast<CZR_ControlEditBox*>(&m_horizontal),
                                    static_cast<CZR_ControlEditBox*>(&m_vertical)})
        FollowBox(*box);
    return true;
}

bool CZR_NuboDuplicateDialog::OnInitDialog()
{
    // Filling the boxes must not start a preview: the first change would have ReadValues read
    // boxes that are not filled yet and overwrite the settings.
    m_loading = true;
    AttachControls();
    InitControls();
    m_columns.SetInteger(m_settings.columns, true);
    m_rows.SetInteger(m_settings.rows, true);
    m_horizontal.SetDouble(m_settings.horizontalGap * m_factor, 0, 3, true);
    m_vertical.SetDouble(m_settings.verticalGap * m_factor, 0, 3, true);
    if (m_group.GetWindow())
        SendMessageW(m_group.GetWindow(), BM_SETCHECK, m_settings.makeGroup ? BST_CHECKED : BST_UNCHECKED, 0);
    m_loading = false;
    return true;
}

// Stores one typed value without touching the boxes or the preview. A bad count also sets the last
// error through Refuse, while a bad gap just returns false. For example, "25.4" for box 1284 in
// unit 1 is stored as 1 inch.
bool CZR_NuboDuplicateDialog::SetEntry(int id, std::u16string_view text)
{
    if (id == 1282 || id == 1283) {
        const std::optional<double> value = ReadTypedValue(text, 1.0, kMaxGridSide);
        if (!value || *value != std::floor(*value)) {
            Refuse(id == 1282 ? kColumnsText : kRowsText);
            return false;
        }
        (id == 1282 ? m_settings.columns : m_settings.rows) = static_cast<int32_t>(*value);
        return true;
    }
    if (id == 1284 || id == 1285) {
        const std::optional<double> value = ReadTypedValue(text, -m_range, m_range);
        if (!value)
            return false;
        (id == 1284 ? m_settings.horizontalGap : m_settings.verticalGap) = *value / m_factor;
        return true;
    }
    return false;
}

bool CZR_NuboDuplicateDialog::ReadValues(bool reformat)
{
    // Without a window the values set through SetEntry and SetGroup stand as they are.
    if (!GetWindow())
        return true;
    if (!ReadCount(m_columns, m_settings.columns, kMaxGridSide, kColumnsText) ||
        !ReadCount(m_rows, m_settings.rows, kMaxGridSide, kRowsText))
        return false;
    ReadLength(m_horizontal, m_settings.horizontalGap);
    ReadLength(m_vertical, m_settings.verticalGap);
    m_settings.makeGroup = m_group.GetWindow() && m_group.IsChecked() ? 1 : 0;
    // Only the gap boxes are written back, so an empty or unreadable gap shows the value really
    // used. m_loading keeps these writes from calling UpdatePreview again.
    if (reformat) {
        m_loading = true;
        m_horizontal.SetDouble(m_settings.horizontalGap * m_factor, 0, 3, true);
        m_vertical.SetDouble(m_settings.verticalGap * m_factor, 0, 3, true);
        m_loading = false;
    }
    return true;
}

bool CZR_NuboDuplicateDialog::Duplicate(const NuboObjectList& objects, NuboOwnedObjectList& copies)
{
    return DuplicateObjectsInGrid(objects, copies, m_settings);
}
