#pragma once
// The base of the dialogs that change the selected objects in place (lattice, line fill) or swap
// them for a result (knockout), recording the change as undo items rather than page snapshots.
// The step is begun when the dialog is made, with the objects' appearance recorded first when
// asked, and written to a checkpoint at once so that "Cancel" (or the close box) can put every
// previewed change back; "OK" hands the step to the main window.

#include "ui/framework/Dialog.h"

#include <memory>

class CZR_ControlEditBox;
class CZR_NuboFxDialogHost;
class CZR_NuboSelection;
class NuboUndoRecorder;

class CZR_NuboItemStepDialog : public CZR_Dialog {
public:
    ~CZR_NuboItemStepDialog() override;

    // The close box acts as "Cancel".
    bool OnClose() override;
    // 1 hands the step over; anything else undoes what the dialog changed and drops the step.
    virtual bool Finish(int result);

    double GetUnitFactor() const { return m_unitFactor; }

protected:
    // label: the string naming the step. recordAppearance: every selected object's appearance is
    // kept first, for dialogs that preview on the objects themselves.
    CZR_NuboItemStepDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection, unsigned label,
                           bool recordAppearance);

    // The unit factor and the measure boxes' unit kind (1 in, 2 mm, 3 cm) of the document's unit.
    int TakeDocumentUnit();
    NuboUndoRecorder* Action() const { return m_undo.get(); }
    // For an "OK" that changed nothing: no step is handed over.
    void DiscardStep();

    CZR_NuboFxDialogHost& m_host;
    CZR_NuboSelection* m_selection;
    double m_unitFactor = 1.0;
    bool m_loading = false;

private:
    std::unique_ptr<NuboUndoRecorder> m_undo;
};
