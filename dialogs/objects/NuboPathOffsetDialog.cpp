/*
 * Offsets the selected objects' outlines through one CZR_NuboObjectUtilsOffset held by the dialog.
 * The constructor opens the undo action, collects the selection and shows a first preview, and
 * Recompute repeats the calculation with the current values. OnOK runs a final pass and writes the
 * results, while Finish settles the undo action once. The canvas is given plain pointers to
 * outlines that the offset object owns, so the preview is dropped before every new calculation.
 */
#include "dialogs/objects/NuboPathOffsetDialog.h"

#include "dialogs/objects/NuboCanvasPreview.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "operations/offset/NuboObjectUtilsOffset.h"

namespace {

constexpr unsigned kPathOffsetLabel = 65755;
constexpr unsigned kRegularString = 65756;
constexpr unsigned kRoundedString = 65757;
constexpr unsigned kBevelString = 65758;
// BakeLayerTransforms: the selected objects' layers.
constexpr uint32_t kBakeSelection = 2;

constexpr CZR_NuboOffsetDialogBase::Items kItems{1807, 1805, 1599, 2093, 2017, 1169, 2,
                                                 kRegularString, kRoundedString, kBevelString};

} // namespace

CZR_NuboPathOffsetDialog::CZR_NuboPathOffsetDialog(CZR_NuboObjectsHost& host)
    : CZR_NuboOffsetDialogBase(host, kItems), m_offset(std::make_unique<CZR_NuboObjectUtilsOffset>())
{
    ResetObjectChangeCounter();
    m_action = host.NewUndoAction(kPathOffsetLabel, 0);
    // The page before the offset: OK's redo snapshot pairs with it.
    if (m_action)
        m_action->BeginAction(1);
    if (m_page) {
        m_page->NumberObjects();
        m_offset->AddObjects(m_page->GetSelection().GetObjects(), 0);
    }
    TakeDistance(0.1, 2);
    if (ComputeOffset(false))
        ShowPreview();
}

CZR_NuboPathOffsetDialog::~CZR_NuboPathOffsetDialog()
{
    // The canvas must not keep drawing outlines the offset deletes.
    DropCanvasPreview(m_host, false);
}

bool CZR_NuboPathOffsetDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    m_host.RedrawCanvas(0);
    return true;
}

bool CZR_NuboPathOffsetDialog::ComputeOffset(bool final)
{
    if (m_finished)
        return false;
    // The canvas still points at the results of the last run, so it must let go before OffsetEach
    // works on the entries again.
    DropCanvasPreview(m_host, false);
    CZR_NuboOffsetParams params;
    params.join = JoinOfStyle();
    // The sign carries the direction: a distance of 0.25 gives 24, or -24 for an inset.
    params.distance = 96.0 * m_distance * (m_inset ? -1.0 : 1.0);
    params.miterLimit = m_miter < 0.0 ? 0.0 : m_miter;
    params.tolerance = 0.1;
    params.refit = final ? 1 : 0;
    return m_offset->OffsetEach(params);
}

void CZR_NuboPathOffsetDialog::ShowPreview()
{
    std::vector<CZR_NuboObject*> outlines;
    for (const auto& entry : m_offset->Entries())
        outlines.push_back(entry->result.get());
    ShowCanvasPreview(m_host, outlines, kPreviewOverPage, false);
}

void CZR_NuboPathOffsetDialog::Recompute()
{
    if (ComputeOffset(false)) {
        ShowPreview();
        m_host.RedrawCanvas(0);
    }
}

bool CZR_NuboPathOffsetDialog::OnOK()
{
    if (m_finished || !ReadBoxesForOK())
        return false;
    // Calculated again even though a preview exists, because the preview was made without
    // refitting. On failure the page has not been touched yet.
    if (!ComputeOffset(true))
        return false;
    DropCanvasPreview(m_host, false);
    if (m_page) {
        CZR_NuboSelection& selection = m_page->GetSelection();
        // The bake works on the selected objects, so it has to come before DeselectAll.
        selection.BakeLayerTransforms(kBakeSelection);
        selection.DeselectAll();
        m_offset->ApplyResults();
    }
    return true;
}

void CZR_NuboPathOffsetDialog::Finish(int result)
{
    // Only the first call counts, so the undo action is settled and the run ended once.
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    DropCanvasPreview(m_host, false);
    if (result == 1 && m_action) {
        m_action->EndAction(1);
        // Ownership passes to the host here, whereas any other result discards the action without
        // pushing it.
        m_host.PushUndoAction(std::move(m_action));
    } else {
        m_action.reset();
    }
    m_host.RedrawCanvas(0);
    m_host.UpdatePropertySections();
    EndRun(result);
}
