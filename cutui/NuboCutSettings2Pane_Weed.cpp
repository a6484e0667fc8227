/*
 * Edits the grid of copies in the cut job: material size, columns, rows and spacing. Clicks and
 * committed edits write to the job at once, so the summary and the preview follow the user, and
 * SaveSettings reads and checks the edits again before it turns copies on. With auto fit on, the
 * job works out columns and rows, and the edits only show them. The naming is crossed throughout:
 * the material width edit belongs to the job's matHeight and the length edit to its matWidth.
 */
#include "cutui/NuboCutSettings2Pane_Weed.h"

#include "cutjob/NuboCutJob.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <cmath>

namespace {

constexpr unsigned kCaptionInvalidInput = 180;
constexpr unsigned kTextBadWidth = 629;
constexpr unsigned kTextBadLength = 630;
constexpr unsigned kTextBadColumnSpacing = 631;
constexpr unsigned kTextBadRowSpacing = 632;
constexpr unsigned kTextBadColumns = 633;
constexpr unsigned kTextBadRows = 634;
constexpr unsigned kTextTooWide = 635;
constexpr unsigned kTextTooLong = 636;
// The largest material side and grid count the edits accept: beyond it nothing real is cut.
constexpr double kLargestMaterial = 1000.0;
constexpr int kLargestCount = 1000;

void Refuse(unsigned text)
{
    MessageBoxError(nullptr, kCaptionInvalidInput, text);
}

// An empty edit counts as 0; a text that is no finite number too.
double ReadNumber(CZR_ControlEditBox& edit)
{
    double value = 0.0;
    if (!edit.GetWindow() || !edit.GetDouble(value) || !std::isfinite(value))
        return 0.0;
    return value;
}

int ReadCount(CZR_ControlEditBox& edit)
{
    // The range is tested before the cast, because converting an out-of-range double to int is
    // undefined. Too large gives 1001 and negative gives 0, both of which fail the callers' check
    // for 1 to 1000; a fraction is cut off, so 3.7 becomes 3.
    const double value = ReadNumber(edit);
    if (!(value >= 0.0) || value > kLargestCount)
        return value > kLargestCount ? kLargestCount + 1 : 0;
    return static_cast<int>(value);
}

void SetChecked(CZR_ControlCheckBox& box, bool checked)
{
    // BM_SETCHECK raises no click, so setting a box from code does not run its click handler.
    if (HWND window = box.GetWindow())
        SendMessageW(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Checked(CZR_ControlCheckBox& box)
{
    return box.GetWindow() && box.IsChecked();
}

void EnableControl(CZR_Control& control, bool enable)
{
    if (control.GetWindow())
        control.Enable(enable);
}

} // namespace

CZR_NuboCutJob* CZR_NuboCutSettings2Pane_Weed::Job() const
{
    // Null without an owner or while the owner has no job, so callers test the result before using
    // it.
    return m_owner ? m_owner->GetCutJob() : nullptr;
}

bool CZR_NuboCutSettings2Pane_Weed::AttachControls()
{
    HWND window = GetWindow();
    cutCopies.AttachToDialogItem(kCutCopiesItem, &window, 0);
    originalSize.AttachToDialogItem(kOriginalSizeItem, &window, 0);
    totalCopies.AttachToDialogItem(kTotalCopiesItem, &window, 0);
    copySize.AttachToDialogItem(kCopySizeItem, &window, 0);
    matchWorkspace.AttachToDialogItem(kMatchWorkspaceItem, &window, 0);
    materialWidth.AttachToDialogItem(kMaterialWidthItem, &window, 0);
    materialLength.AttachToDialogItem(kMaterialLengthItem, &window, 0);
    autoFit.AttachToDialogItem(kAutoFitItem, &window, 0);
    columns.AttachToDialogItem(kColumnsItem, &window, 0);
    columnSpacing.AttachToDialogItem(kColumnSpacingItem, &window, 0);
    rows.AttachToDialogItem(kRowsItem, &window, 0);
    rowSpacing.AttachToDialogItem(kRowSpacingItem, &window, 0);
    return true;
}

bool CZR_NuboCutSettings2Pane_Weed::InitControls()
{
    struct EditSetup {
        CZR_ControlEditBox* edit;
        int mode;
        double low, high, step;
    };
    // One row per edit: input mode, then lowest value, highest value and step for the spin arrows.
    // The arrows' limits match the limits tested in OnValueChanged, which also covers typed text.
    const EditSetup setups[] = {
        {&materialWidth, CZR_ControlEditBox::kDecimal, 1, kLargestMaterial, 1},
        {&materialLength, CZR_ControlEditBox::kDecimal, 1, kLargestMaterial, 1},
        {&columns, CZR_ControlEditBox::kUnsigned, 1, kLargestCount, 1},
        {&columnSpacing, CZR_ControlEditBox::kDecimal, 0, 100, 0.1},
        {&rows, CZR_ControlEditBox::kUnsigned, 1, kLargestCount, 1},
        {&rowSpacing, CZR_ControlEditBox::kDecimal, 0, 100, 0.1},
    };
    for (const EditSetup& setup : setups) {
        if (!setup.edit->GetWindow())
            continue;
        setup.edit->SetMode(setup.mode);
        setup.edit->SetReturnAction(CZR_ControlEditBox::ReportToOwner);
        setup.edit->AddSpinArrows(setup.low, setup.high, setup.step);
        // The handler outlives the local table, so it captures the pointer to the member edit and
        // not the table row.
        CZR_ControlEditBox* edit = setup.edit;
        setup.edit->changeEvent.Subscribe([this, edit](CZR_ControlEditBox*) { OnValueChanged(edit->GetWindow()); });
    }
    return true;
}

void CZR_NuboCutSettings2Pane_Weed::UpdateSummary()
{
    CZR_NuboCutJob* job = Job();
    if (!job)
        return;
    // Multiplied in 64 bits so that large counts in the job cannot overflow before the cap. The
    // cap equals the largest grid the edits accept, 1000 x 1000.
    const long long count = static_cast<long long>(job->columns) * job->rows;
    if (totalCopies.GetWindow())
        totalCopies.SetTextFormat(true, u"%d", static_cast<int>(std::min<long long>(count, 1000000)));
    double width = 0.0, height = 0.0;
    job->GetCopiesExtent(width, height);
    if (copySize.GetWindow())
        copySize.SetTextFormat(true, u"%.2f x %.2f inch", width, height);
}

void CZR_NuboCutSettings2Pane_Weed::ShowGrid()
{
    CZR_NuboCutJob* job = Job();
    if (!job)
        return;
    columns.SetInteger(job->columns, true);
    rows.SetInteger(job->rows, true);
}

// "Cut copies" rules over everything else. Below it, matching the workspace locks the two material
// edits and auto fit locks columns and rows, since those values are then filled in by code;
// spacing stays open in both cases.
void CZR_NuboCutSettings2Pane_Weed::EnableEdits()
{
    const bool on = Checked(cutCopies);
    EnableControl(matchWorkspace, on);
    EnableControl(autoFit, on);
    EnableControl(materialWidth, on && !Checked(matchWorkspace));
    EnableControl(materialLength, on && !Checked(matchWorkspace));
    EnableControl(columns, on && !Checked(autoFit));
    EnableControl(rows, on && !Checked(autoFit));
    EnableControl(columnSpacing, on);
    EnableControl(rowSpacing, on);
}

void CZR_NuboCutSettings2Pane_Weed::LoadSettings()
{
    CZR_NuboCutJob* job = Job();
    CZR_NuboDocument* document = m_owner ? m_owner->GetDocument() : nullptr;
    if (!job)
        return;
    // Orientation 0 swaps the two sides of the size text only: a design 3 wide and 5 high is shown
    // as 5.00 x 3.00. The job and the bounds are not turned.
    m_swap = document && document->GetOrientation() == 0;
    NuboObjectList objects;
    job->colourGroups.CollectCheckedObjects(objects);
    PathBox box;
    double width = 0.0, height = 0.0;
    // When no bounds are found, for instance because the list gives none, both sides stay 0 and
    // the text reads 0.00 x 0.00.
    if (CZR_NuboObject::GetObjectsBounds(objects, box)) {
        width = box.maxX - box.minX;
        height = box.maxY - box.minY;
    }
    if (originalSize.GetWindow())
        originalSize.SetTextFormat(true, u"%.2f x %.2f inch", m_swap ? height : width, m_swap ? width : height);
    UpdateSummary();
    // Each load starts with copies and auto fit off in the job, while its grid, spacing and
    // material size are kept and shown in the edits.
    job->copiesOn = 0;
    job->autoFitCopies = 0;
    materialWidth.SetDouble(job->matHeight, 0, 2, true);
    materialLength.SetDouble(job->matWidth, 0, 2, true);
    ShowGrid();
    columnSpacing.SetDouble(job->spacingX, 0, 2, true);
    rowSpacing.SetDouble(job->spacingY, 0, 2, true);
    SetChecked(cutCopies, false);
    EnableEdits();
}

bool CZR_NuboCutSettings2Pane_Weed::CheckGridWidth()
{
    CZR_NuboCutJob* job = Job();
    double width = 0.0, height = 0.0;
    if (job)
        job->GetCopiesExtent(width, height);
    // The extent's width runs across the material and is therefore held against matHeight. An
    // exact fit passes: 12.0 on 12.0 is accepted, 12.1 is refused with a message. Without a job
    // there is nothing to check and the result is true.
    if (job && width > job->matHeight) {
        Refuse(kTextTooWide);
        return false;
    }
    return true;
}

bool CZR_NuboCutSettings2Pane_Weed::CheckGridLength()
{
    CZR_NuboCutJob* job = Job();
    double width = 0.0, height = 0.0;
    if (job)
        job->GetCopiesExtent(width, height);
    // The counterpart along the material: the extent's height against matWidth, again with an
    // exact fit allowed.
    if (job && height > job->matWidth) {
        Refuse(kTextTooLong);
        return false;
    }
    return true;
}

void CZR_NuboCutSettings2Pane_Weed::OnCutCopiesClicked()
{
    // Set before the refresh, so the preview is drawn with the new state.
    if (CZR_NuboCutJob* job = Job())
        job->copiesOn = Checked(cutCopies) ? 1 : 0;
    EnableEdits();
    if (m_owner)
        m_owner->RefreshPreview(0);
}

void CZR_NuboCutSettings2Pane_Weed::OnMatchWorkspaceClicked()
{
    CZR_NuboCutJob* job = Job();
    CZR_NuboDocument* document = m_owner ? m_owner->GetDocument() : nullptr;
    const bool match = Checked(matchWorkspace);
    EnableControl(materialWidth, !match);
    EnableControl(materialLength, !match);
    if (!job || !document)
        return;
    // The mat as stored, without the orientation turn: its height runs across the material.
    const double across = document->GetMatHeight() / 1000.0;
    // The document keeps the mat in thousandths of the job's unit, so 12000 becomes 12.0. A side
    // below 1.0 is not taken over, in line with the lowest material size the edits accept, and the
    // job's earlier value stays.
    const double along = document->GetMatWidth() / 1000.0;
    if (across >= 1.0)
        job->matHeight = across;
    if (along >= 1.0)
        job->matWidth = along;
    // Refitting waits until both sides are set; fitting between them would mix a new side with an
    // old one.
    if (job->autoFitCopies)
        job->FitCopiesToMaterial();
    materialWidth.SetDouble(job->matHeight, 0, 2, true);
    materialLength.SetDouble(job->matWidth, 0, 2, true);
    if (job->autoFitCopies) {
        ShowGrid();
        UpdateSummary();
    }
    if (match && m_owner)
        m_owner->RefreshPreview(2);
}

void CZR_NuboCutSettings2Pane_Weed::OnAutoFitClicked()
{
    CZR_NuboCutJob* job = Job();
    const bool fit = Checked(autoFit);
    EnableControl(columns, !fit);
    EnableControl(rows, !fit);
    if (!job)
        return;
    // Switching auto fit off keeps the fitted columns and rows as the starting point for manual
    // entry, so nothing has to be shown again or redrawn.
    job->autoFitCopies = fit ? 1 : 0;
    if (fit) {
        job->FitCopiesToMaterial();
        ShowGrid();
        UpdateSummary();
        if (m_owner)
            m_owner->RefreshPreview(0);
    }
}

// Takes the edit's window and finds the matching job field. Returns true only when the value was
// refused, after a message and after putting the job's value back into the edit; an accepted value
// and an unknown window both return false.
bool CZR_NuboCutSettings2Pane_Weed::OnValueChanged(HWND window)
{
    CZR_NuboCutJob* job = Job();
    if (!job || !window)
        return false;
    int previewFlag = 0;
    if (window == materialWidth.GetWindow() || window == materialLength.GetWindow()) {
        const bool across = window == materialWidth.GetWindow();
        CZR_ControlEditBox& edit = across ? materialWidth : materialLength;
        // A reference into the job: it supplies the old value for a refusal and receives the new
        // one on success.
        double& stored = across ? job->matHeight : job->matWidth;
        const double value = ReadNumber(edit);
        // ReadNumber gives 0 for empty or unreadable text, so such input is refused here too.
        if (value < 1.0 || value > kLargestMaterial) {
            Refuse(across ? kTextBadWidth : kTextBadLength);
            edit.SetDouble(stored, 0, 2, true);
            return true;
        }
        stored = value;
        if (job->autoFitCopies)
            job->FitCopiesToMaterial();
        // Changes of the material pass 2 to RefreshPreview; changes of the grid or the spacing
        // leave the flag at 0.
        previewFlag = 2;
    } else if (window == columns.GetWindow() || window == rows.GetWindow()) {
        const bool isColumns = window == columns.GetWindow();
        CZR_ControlEditBox& edit = isColumns ? columns : rows;
        int32_t& stored = isColumns ? job->columns : job->rows;
        const int value = ReadCount(edit);
        if (value < 1 || value > kLargestCount) {
            Refuse(isColumns ? kTextBadColumns : kTextBadRows);
            edit.SetInteger(stored, true);
            return true;
        }
        stored = value;
    } else if (window == columnSpacing.GetWindow() || window == rowSpacing.GetWindow()) {
        const bool isColumn = window == columnSpacing.GetWindow();
        CZR_ControlEditBox& edit = isColumn ? columnSpacing : rowSpacing;
        // Zero is a valid spacing, so ReadNumber's 0 for bad text would hide an error. An empty
        // edit becomes 0.0, while unreadable text keeps -1.0 and goes to the job's setter, whose
        // result decides.
        double value = -1.0;
        if (!edit.GetDouble(value) || !std::isfinite(value))
            value = edit.GetWindow() && GetWindowTextLengthW(edit.GetWindow()) == 0 ? 0.0 : -1.0;
        const bool taken = value <= 100.0 && (isColumn ? job->SetSpacingX(value) : job->SetSpacingY(value));
        if (!taken) {
            Refuse(isColumn ? kTextBadColumnSpacing : kTextBadRowSpacing);
            edit.SetDouble(isColumn ? job->spacingX : job->spacingY, 0, 2, true);
            return true;
        }
    } else {
        return false;
    }
    // The fitted counts may differ from what the edits show, so they are written back before the
    // summary is updated.
    if (job->autoFitCopies)
        ShowGrid();
    UpdateSummary();
    // The new value is already in the job; an oversized grid only holds back the preview. The
    // checks stop at the first failure, so the user gets one message and not two.
    if (CheckGridWidth() && CheckGridLength() && m_owner)
        m_owner->RefreshPreview(previewFlag);
    return false;
}

// Returns false on the first value refused, after telling the user which one. Fields are written
// as they pass, so those ahead of the refused one already hold the new values in the job.
bool CZR_NuboCutSettings2Pane_Weed::SaveSettings()
{
    CZR_NuboCutJob* job = Job();
    if (!job)
        return true;
    if (!Checked(cutCopies)) {
        // Off means no copies, whatever grid an earlier dialog left in the job.
        job->copiesOn = 0;
        return true;
    }
    // Run after each material side is stored, so that the fitted grid matches the final size when
    // its extent is checked at the end.
    const auto refit = [job] {
        if (job->autoFitCopies)
            job->FitCopiesToMaterial();
    };
    const double width = ReadNumber(materialWidth);
    if (width < 1.0 || width > kLargestMaterial) {
        Refuse(kTextBadWidth);
        return false;
    }
    job->matHeight = width;
    refit();
    const double length = ReadNumber(materialLength);
    if (length < 1.0 || length > kLargestMaterial) {
        Refuse(kTextBadLength);
        return false;
    }
    job->matWidth = length;
    refit();
    // An empty spacing edit reads as 0, which stands for copies without a gap.
    if (!job->SetSpacingX(ReadNumber(columnSpacing))) {
        Refuse(kTextBadColumnSpacing);
        return false;
    }
    if (!job->SetSpacingY(ReadNumber(rowSpacing))) {
        Refuse(kTextBadRowSpacing);
        return false;
    }
    // With auto fit on, the counts worked out by the job stand and the edits are not read.
    if (!job->autoFitCopies) {
        const int columnCount = ReadCount(columns);
        if (columnCount < 1 || columnCount > kLargestCount) {
            Refuse(kTextBadColumns);
            return false;
        }
        job->columns = columnCount;
        const int rowCount = ReadCount(rows);
        if (rowCount < 1 || rowCount > kLargestCount) {
            Refuse(kTextBadRows);
            return false;
        }
        job->rows = rowCount;
    }
    // Checked last because the extent depends on the counts and the spacing stored above.
    if (!CheckGridWidth() || !CheckGridLength())
        return false;
    job->copiesOn = 1;
    return true;
}

bool CZR_NuboCutSettings2Pane_Weed::OnCommand(int id, const DialogMessage& message)
{
    // The three boxes are handled by id and return before the focus test, so only other controls
    // reach it.
    switch (id) {
    case kCutCopiesItem:
        OnCutCopiesClicked();
        return true;
    case kMatchWorkspaceItem:
        OnMatchWorkspaceClicked();
        return true;
    case kAutoFitItem:
        OnAutoFitClicked();
        return true;
    default:
        break;
    }
    // A value typed and committed (focus left, Return) arrives as the edit's own notification.
    if (HIWORD(message.wParam) == EN_KILLFOCUS)
        return OnValueChanged(GetDlgItem(GetWindow(), id));
    return false;
}
