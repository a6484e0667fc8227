/*
 * Runs the life of a shape-effect dialog from the page snapshot to the kept or undone step. The
 * constructor begins the step, and OnInitDialog attaches the controls and lets the subclass hand
 * its effect to TakeEffect. Later edits pass through the subclass's value checks into
 * RefreshPreview, which shows the result as a canvas overlay. OK goes through Apply and Cancel
 * through CancelPreview, and both end in Finish, which settles the step. The effect, the selection
 * pointer and the step are shared by these paths, so Finish lets go of them in a fixed order.
 */
#include "dialogs/effects/NuboFxDialog.h"

#include "core/UndoManager.h"
#include "dialogs/effects/NuboFxDialogHost.h"
#include "dialogs/objects/NuboCanvasPreview.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "operations/effects/NuboFx.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cmath>

namespace {

// RedrawCanvas: leave out the selection handles.
constexpr int kRedrawWithoutHandles = 2;
// BakeLayerTransforms: the selected objects' layers.
constexpr uint32_t kBakeSelection = 2;

} // namespace

NuboFxSnapshotStep::NuboFxSnapshotStep(CZR_NuboFxDialogHost& host) : m_host(host)
{
    ResetObjectChangeCounter();
    // When the host returns no action, m_taken stays false and TakeEffect leaves the layer
    // transforms unbaked.
    m_undo = host.NewUndoAction(kFxUndoLabel, 0);
    if (m_undo)
        m_taken = m_undo->BeginAction(1);
}

// Defined here because the header only forward-declares NuboUndoRecorder, and unique_ptr needs the
// complete type to delete it.
NuboFxSnapshotStep::~NuboFxSnapshotStep() = default;

void NuboFxSnapshotStep::End()
{
    if (m_undo)
        m_undo->EndAction(1);
}

// Without an action there is nothing to keep or restore. The discard path undoes only if the
// action is a CZR_UndoAction whose first snapshot was taken; it then drops the action, so a later
// call returns at once.
void NuboFxSnapshotStep::Finish(bool keep)
{
    if (!m_undo)
        return;
    if (keep) {
        m_host.PushUndoAction(std::move(m_undo));
        return;
    }
    // The page comes back from the snapshot taken when the dialog was made, baked layer
    // transforms included.
    if (auto* action = dynamic_cast<CZR_UndoAction*>(m_undo.get()); action && m_taken)
        action->Undo();
    m_undo.reset();
    m_host.RedrawCanvas(0);
}

CZR_NuboFxDialog::CZR_NuboFxDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : m_host(host), m_selection(selection), m_step(host)
{
}

CZR_NuboFxDialog::~CZR_NuboFxDialog()
{
    // A dialog destroyed without an end still leaves nothing of its preview on the canvas.
    DropPreview();
}

bool CZR_NuboFxDialog::AttachControls()
{
    (void)m_autoPreview.AttachToDialogItem(m_autoPreviewItem, &m_window, m_userValue);
    (void)m_updatePreview.AttachToDialogItem(kFxUpdatePreviewItem, &m_window, m_userValue);
    return true;
}

bool CZR_NuboFxDialog::InitControls()
{
    if (m_window && GetDlgItem(m_window, m_autoPreviewItem))
        CheckDlgButton(m_window, m_autoPreviewItem, LivePreview() ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

bool CZR_NuboFxDialog::OnInitDialog()
{
    // While m_loading is set, OnEditBoxChanged ignores changes, so text written during set-up is
    // not taken for typing. It is cleared before LoadSettings, which may need to start the first
    // preview.
    m_loading = true;
    AttachControls();
    InitControls();
    m_loading = false;
    LoadSettings();
    return true;
}

// A refused Apply still returns true: the command was handled and the dialog just stays open. An
// override can call this first and deal only with the ids it returns false for.
bool CZR_NuboFxDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        if (Apply())
            Finish(IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        if (CancelPreview())
            Finish(IDCANCEL);
        return true;
    }
    if (id == m_autoPreviewItem) {
        OnAutoPreviewToggled();
        return true;
    }
    if (id == kFxUpdatePreviewItem) {
        UpdatePreview();
        return true;
    }
    return false;
}

bool CZR_NuboFxDialog::OnClose()
{
    if (CancelPreview())
        Finish(IDCANCEL);
    return true;
}

bool CZR_NuboFxDialog::Finish(int result)
{
    // The objects the effect collected may leave the page with the snapshot: the effect goes first.
    m_effect.reset();
    m_selection = nullptr;
    // An OK that made nothing takes the same path as Cancel, which also takes back the baking done
    // in TakeEffect.
    m_step.Finish(result == IDOK && !m_madeNothing);
    return End(result);
}

void CZR_NuboFxDialog::OnEditBoxChanged(CZR_ControlEditBox* box)
{
    if (!m_loading && box)
        OnControlNotify(0, box->GetWindow());
}

void CZR_NuboFxDialog::SetUnits(int unit)
{
    int kind = 1;
    (void)CZR_ControlEditBoxMeasure::UnitOfDocument(unit, kind, m_unitFactor);
    OnUnitsChanged(kind);
}

void CZR_NuboFxDialog::OnUnitsChanged(int) {}

void CZR_NuboFxDialog::OnAutoPreviewToggled()
{
    // One preference serves all dialogs of this base, so the choice made here is also the next
    // dialog's starting state.
    GetNuboPreferences().fx_auto_update = m_autoPreview.IsChecked();
}

bool CZR_NuboFxDialog::Apply()
{
    if (!SaveSettings())
        return false;
    // With nothing to work on (nothing chosen, or only empty folders) the effect makes nothing:
    // the page and the selection stay as they were and no step is recorded.
    if (!m_effect || !m_effect->HasSources()) {
        m_madeNothing = true;
        DropPreview();
        m_host.RedrawCanvas(0);
        return true;
    }
    if (m_selection)
        m_selection->DeselectAll();
    if (m_effect) {
        m_effect->Update();
        m_effect->RefitResults();
        m_effect->ApplyToDocument(m_step.Action());
    }
    // The redo snapshot has to follow ApplyToDocument, or it would save the page without the
    // results.
    m_step.End();
    DropPreview();
    m_host.RedrawCanvas(0);
    m_host.UpdatePropertySections();
    return true;
}

bool CZR_NuboFxDialog::CancelPreview()
{
    DropPreview();
    m_host.RedrawCanvas(0);
    return true;
}

bool CZR_NuboFxDialog::UpdatePreview()
{
    return SaveSettings() && RefreshPreview();
}

bool CZR_NuboFxDialog::RefreshPreview()
{
    if (!m_effect)
        return false;
    m_effect->Update();
    // The group is released only when the canvas took it; otherwise the unique_ptr frees it on
    // return.
    std::unique_ptr<CZR_NuboObjectGroup> group = m_effect->MakeResultGroup();
    // The canvas owns the group from here on.
    if (ShowCanvasPreview(m_host, {group.get()}, kPreviewOverSubduedPage, true))
        (void)group.release();
    m_host.RedrawCanvas(kRedrawWithoutHandles);
    return true;
}

void CZR_NuboFxDialog::TakeEffect(std::unique_ptr<CZR_NuboFx> effect)
{
    m_effect = std::move(effect);
    if (!m_effect || !m_selection)
        return;
    m_effect->AddObjects(*m_selection, kFxFlatten);
    // Baking changes the document; without a snapshot to put it back, Cancel could not undo it.
    if (m_step.IsTaken())
        m_selection->BakeLayerTransforms(kBakeSelection);
}

void CZR_NuboFxDialog::PrepareBox(CZR_ControlEditBox& box, int mode, double minimum, double maximum, double step,
                                  int decimals)
{
    box.SetMode(mode);
    box.SetDecimals(decimals);
    box.AddSpinArrows(minimum, maximum, step);
    box.changeEvent.Subscribe([this](CZR_ControlEditBox* changed) { OnEditBoxChanged(changed); });
}

bool CZR_NuboFxDialog::ReadNumber(CZR_ControlEditBox& box, double& value)
{
    double read = 0.0;
    if (!box.GetDouble(read) || !std::isfinite(read))
        return false;
    // The caller's value changes only after a successful, finite read.
    value = read;
    return true;
}

void CZR_NuboFxDialog::ShowNumber(CZR_ControlEditBox& box, double value, int decimals)
{
    (void)box.SetDouble(value, 0, decimals, true);
}

bool CZR_NuboFxDialog::Accepted()
{
    if (LivePreview())
        RefreshPreview();
    return true;
}

bool CZR_NuboFxDialog::LivePreview()
{
    return GetNuboPreferences().fx_auto_update;
}

void CZR_NuboFxDialog::DropPreview()
{
    DropCanvasPreview(m_host, true);
}
