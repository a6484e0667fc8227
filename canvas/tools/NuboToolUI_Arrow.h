#pragma once
// The selection tool: selects by click and by rubber band, moves, scales, rotates and skews the
// selection with its handles through the canvas's transform drags, nudges with the arrow keys,
// duplicates with an Alt-drag and deletes with the Delete key.

#include "canvas/NuboToolUI.h"

#include "platform/window/WindowTypes.h"

// Undo action names of the handle drags (string table).
inline constexpr unsigned kUndoMoveObject = 4301;
inline constexpr unsigned kUndoScaleObject = 4302;
inline constexpr unsigned kUndoRotateObject = 4303;
inline constexpr unsigned kUndoPaste = 954;

// Window-pixel sizes of the selection handles of one style.
struct NuboHandleMetrics {
    int size = 32;
    int offset = 0;
    int ringMargin = 0;
};

class CZR_NuboToolUI_Arrow : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Arrow(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    bool OnTap(int x, int y, int keys) override;
    bool OnMagnifyGesture(int x, int y, double value, int keys) override;
    bool OnMagnifyGestureEnd(int x, int y, double value, int keys) override;
    void OnEscapeKey() override;
    void OnDeleteKey() override;
    void OnArrowLeft() override;
    void OnArrowRight() override;
    void OnArrowUp() override;
    void OnArrowDown() override;

    // Style 0 Basic, 1 Advanced ("grip_mode").
    static NuboHandleMetrics GetHandleMetrics(int style);
    // The handle (0-7 from the top-left clockwise) under a window point, -1 for none; ring is set
    // when the point lies in the handle's outer ring (Advanced style only).
    static int HitTestHandles(const RECT& selection, int style, int x, int y, bool& ring);
    // The span of one handle (inclusive bounds) for the selection's window rectangle.
    static RECT GetHandleSpan(const RECT& selection, const NuboHandleMetrics& metrics, int position);

    bool IsClickMove() const { return m_clickMove; }

private:
    void BeginHandleDrag(int position, double x, double y);
    void DragTo(double px, double py);
    void DragRubberBand(int x, int y);
    void FinishRubberBand();
    void FinishTransform();
    void Nudge(int direction);
    void RepaintComposite();
    bool PagePoint(int x, int y, double& px, double& py) const;

    bool m_clickMove = false;
};
