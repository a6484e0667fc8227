/*
 * Holds one undo step open while a dialog is up, so previews can change the selected objects
 * directly. The constructor creates and begins the step; Finish ends it and hands it to the host
 * on IDOK, and otherwise undoes it and redraws the canvas.
 */
#include "dialogs/effects/NuboItemStepDialog.h"

#include "canvas/NuboControlMatUI.h"
#include "core/UndoManager.h"
#include "dialogs/effects/NuboFxDialogHost.h"
#include "document/NuboObject.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "ui/framework/ControlEditBox.h"

CZR_NuboItemStepDialog::CZR_NuboItemStepDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection,
                                               unsigned label, bool recordAppearance)
    : m_host(host), m_selection(selection)
{
    if (CZR_NuboControlMatUI* canvas = host.GetCanvas())
        canvas->ResetTools();
    ResetObjectChangeCounter();
    m_undo = host.NewUndoAction(label, 0);
    // Without a step, Finish only updates the property sections and ends the dialog.
    if (!m_undo)
        return;
    // Must precede any preview, since cancelling returns to the state recorded here.
    if (recordAppearance && m_selection)
        m_selection->RecordAppearanceUndo(m_undo.get());
    (void)m_undo->BeginAction(0);
    // What a preview changes on the objects can be taken back from this file.
    if (auto* action = dynamic_cast<CZR_UndoAction_Nubo*>(m_undo.get()))
        (void)action->WriteTempCheckpoint();
}

CZR_NuboItemStepDialog::~CZR_NuboItemStepDialog() = default;

bool CZR_NuboItemStepDialog::OnClose()
{
    Finish(IDCANCEL);
    return true;
}

bool CZR_NuboItemStepDialog::Finish(int result)
{
    if (result == IDOK) {
        if (m_undo) {
            (void)m_undo->EndAction(0);
            m_host.PushUndoAction(std::move(m_undo));
        }
    } else if (m_undo) {
        // Undo comes before the reset, which destroys the step.
        if (auto* action = dynamic_cast<CZR_UndoAction*>(m_undo.get()))
            (void)action->Undo();
        m_undo.reset();
        m_host.RedrawCanvas(0);
    }
    m_host.UpdatePropertySections();
    return End(result);
}

// Drops the step without undoing it, so a later Finish neither pushes nor reverts anything.
void CZR_NuboItemStepDialog::DiscardStep()
{
    m_undo.reset();
}

// Returns the unit kind, 1 unless the lookup sets another; the factor goes to m_unitFactor.
int CZR_NuboItemStepDialog::TakeDocumentUnit()
{
    int kind = 1;
    (void)CZR_ControlEditBoxMeasure::UnitOfDocument(m_host.GetDocumentUnit(), kind, m_unitFactor);
    return kind;
}
