#pragma once
// The base of the shape-effect dialogs. It owns the effect and the undo step: the step is begun
// with a snapshot of the page when the dialog is made, the effect's results are shown over the
// page as a canvas overlay while the dialog is open, "OK" replaces the shapes by their results and
// hands the step to the main window, and "Cancel" (or the close box) drops the overlay and puts
// the page back from the snapshot. A subclass adds the boxes and value rules of one effect.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <memory>

class CZR_NuboFx;
class CZR_NuboFxDialogHost;
class CZR_NuboSelection;
class NuboUndoRecorder;

// The string naming the step of every effect dialog.
inline constexpr unsigned kFxUndoLabel = 65100;

// Items every effect template shares.
inline constexpr int kFxAutoPreviewItem = 1169;
inline constexpr int kFxAutoPreviewItemAlt = 1170; // the arch and wrapper templates
inline constexpr int kFxUpdatePreviewItem = 1947;

// The "FX" step of the shape- and image-effect dialogs: begun with a snapshot of the page when
// the dialog is made; kept with a snapshot of the result, or undone from the first snapshot.
class NuboFxSnapshotStep {
public:
    explicit NuboFxSnapshotStep(CZR_NuboFxDialogHost& host);
    ~NuboFxSnapshotStep();
    NuboFxSnapshotStep(const NuboFxSnapshotStep&) = delete;
    NuboFxSnapshotStep& operator=(const NuboFxSnapshotStep&) = delete;

    // Whether the page was saved: only then may the dialog change it before "OK".
    bool IsTaken() const { return m_taken; }
    NuboUndoRecorder* Action() const { return m_undo.get(); }
    // Saves the changed page for redo.
    void End();
    // keep: the step goes to the main window; otherwise the page comes back from the snapshot.
    void Finish(bool keep);

private:
    CZR_NuboFxDialogHost& m_host;
    std::unique_ptr<NuboUndoRecorder> m_undo;
    bool m_taken = false;
};

class CZR_NuboFxDialog : public CZR_Dialog {
public:
    // selection may be null (no current page): the dialog then shows the effect on nothing.
    CZR_NuboFxDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);
    ~CZR_NuboFxDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // The close box acts as "Cancel".
    bool OnClose() override;

    // Ends the dialog: 1 hands the step to the main window, anything else puts the page back.
    virtual bool Finish(int result);
    virtual void OnEditBoxChanged(CZR_ControlEditBox* box);
    // 0 inch, 1 millimetre, 2 centimetre; any other index keeps the factor.
    virtual void SetUnits(int unit);
    // Unit kind 1 inch, 2 millimetre, 3 centimetre, for the subclasses' length boxes.
    virtual void OnUnitsChanged(int kind);
    virtual void OnAutoPreviewToggled();
    // OK: false keeps the dialog open.
    virtual bool Apply();
    virtual bool CancelPreview();
    // Reads every control, then previews when they were all accepted.
    virtual bool UpdatePreview();
    virtual bool RefreshPreview();

    int GetKind() const { return m_kind; }
    CZR_NuboFx* GetEffect() const { return m_effect.get(); }
    double GetUnitFactor() const { return m_unitFactor; }

    // False when the box's text does not read as a finite number.
    static bool ReadNumber(CZR_ControlEditBox& box, double& value);
    static void ShowNumber(CZR_ControlEditBox& box, double value, int decimals);

protected:
    // Stores the effect, has it collect the selection and bakes the layer transforms.
    void TakeEffect(std::unique_ptr<CZR_NuboFx> effect);
    // Filter, spin arrows and change handler of a number box.
    void PrepareBox(CZR_ControlEditBox& box, int mode, double minimum, double maximum, double step, int decimals);
    // After an accepted value: the preview follows when live preview is on. True.
    bool Accepted();
    static bool LivePreview();

    CZR_NuboFxDialogHost& m_host;
    CZR_NuboSelection* m_selection;
    double m_unitFactor = 1.0;
    int m_kind = 0;
    int m_autoPreviewItem = kFxAutoPreviewItem;
    bool m_loading = false;
    CZR_ControlCheckBox m_autoPreview;
    CZR_ControlButton m_updatePreview;

private:
    void DropPreview();

    std::unique_ptr<CZR_NuboFx> m_effect;
    NuboFxSnapshotStep m_step;
    // OK found nothing for the effect to work on: the step is not kept.
    bool m_madeNothing = false;
};
