#pragma once
// The distortion tool: a four-cornered envelope around the selection whose corners the user
// drags; the selected artwork follows with the projective mapping of its starting rectangle onto
// the envelope. The first drag of an edit turns the selection into plain paths; the whole edit,
// until the tool is left or the selection changes, is one "Distort" undo step. A drag inside the
// selection moves the envelope, a press on another object selects it (Shift adds it) and starts a
// new envelope, a drag on empty space selects by rubber band.

#include "canvas/NuboToolUI.h"
#include "document/services/UndoRecorder.h"

#include <memory>

class CZR_Matrix2D;
class CZR_NuboSelection;

class CZR_NuboToolUI_Distort : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Distort(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}
    ~CZR_NuboToolUI_Distort() override;

    void CommitPending() override;
    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnEscapeKey() override;
    void OnDeleteKey() override;
    void OnArrowLeft() override { Nudge(0); }
    void OnArrowRight() override { Nudge(1); }
    void OnArrowUp() override { Nudge(2); }
    void OnArrowDown() override { Nudge(3); }

    void SetHandleSize(int pixels) { m_handleSize = pixels; }
    int GetHandleSize() const { return m_handleSize; }

    // A new envelope on the selection's bounds; nothing while an edit runs. A selection of no
    // width or no height gets none.
    void InitEnvelope(CZR_NuboSelection& selection);
    // The mapping of the starting rectangle onto the envelope (document units, row vectors);
    // false when there is no envelope or the mapping is not finite.
    bool BuildMapping(CZR_Matrix2D& out) const;
    // Flags 1 live preview, 2 final picture.
    void ApplyEnvelope(CZR_NuboSelection& selection, int flags);
    // Whether the envelope (four x, y pairs) is strictly convex.
    static bool IsConvex(const double corners[8]);
    bool IsEditing() const { return m_editing; }
    bool HasEnvelope() const { return m_hasEnvelope; }

    // The envelope's four corners in inches (x, y pairs from the top-left clockwise) and the one
    // under the pointer (1-4, 0 none).
    double corners[8] = {};
    int activeCorner = 0;

private:
    void BeginEdit();
    // The corner (1-4) whose handle holds the point in inches, 0 none.
    int CornerAt(double x, double y) const;
    void StartCornerDrag(int corner, double x, double y);
    // Moves corner (1-4) to (x, y) inches, stopping it on the edge of the convex region.
    bool MoveCorner(int corner, double x, double y);
    void DragRubberBand(int x, int y);
    void FinishRubberBand();
    void CommitDrag();
    void Nudge(int direction);
    void ShowEnvelope();

    int m_handleSize = 0;
    double m_origin[2] = {};
    double m_size[2] = {};
    bool m_hasEnvelope = false;
    bool m_editing = false;
    std::unique_ptr<NuboUndoRecorder> m_editAction;
};
