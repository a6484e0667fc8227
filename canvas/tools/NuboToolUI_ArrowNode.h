#pragma once
// The node tool: selects anchors and whole objects, drags the selected nodes, bends or moves a
// segment by dragging it, selects nodes with a rubber band, nudges them with the arrow keys and
// deletes them with Delete or Backspace. Held over the pen tool (Ctrl) it edits the pen's path,
// recording path-edit steps, and gives the canvas back to the pen when the key is released.

#include "canvas/NuboToolUI.h"
#include "geometry/path/NuboPathHit.h"

#include <cstdint>
#include <memory>

class CZR_NuboObject;
class CZR_NuboPage;
class NuboUndoRecorder;
class CZR_NuboObjectHit;

// Undo action names of the node edits (string table).
inline constexpr unsigned kUndoMoveNodes = 61700;
inline constexpr unsigned kUndoMoveSegment = 61701;
inline constexpr unsigned kUndoDeleteNodes = 61702;

class CZR_NuboToolUI_ArrowNode : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_ArrowNode(CZR_NuboControlMatUI* canvas);
    ~CZR_NuboToolUI_ArrowNode() override;

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    bool OnTap(int x, int y, int keys) override;
    bool OnPress(int x, int y, int keys) override;
    bool OnDrag(int x, int y, int keys) override;
    bool OnRelease(int x, int y, int keys) override;
    void OnModifierKeys(int) override {}
    void OnEscapeKey() override;
    void OnDeleteKey() override;
    void OnArrowLeft() override;
    void OnArrowRight() override;
    void OnArrowUp() override;
    void OnArrowDown() override;
    void SelectAll() override;
    void LeaveTemporary() override;

    // The distances (document units) within which a press takes a node or a segment at a zoom:
    // 4 and 2 up to zoom 1, 4 / zoom and 2 / zoom above it, so nodes stay as easy to hit on screen.
    static double NodeTolerance(double zoom);
    static double SegmentTolerance(double zoom);

    // One step of the arrow keys: the selected nodes moved by dx, dy inches as one "Move nodes" edit.
    void NudgeNodes(double dx, double dy);

private:
    bool FindHit(CZR_NuboPage& page, double x, double y, CZR_NuboObjectHit& hit);
    void BeginNodeDrag(double x, double y);
    void DragNodes(double x, double y);
    void DragSegment(double x, double y);
    void DragNodeBand(double x, double y);
    void FinishNodeDrag();
    void FinishNodeBand();
    void Hover(double x, double y);
    // The object surface with the selected objects' nodes drawn, then the composite from it.
    void RedrawWithNodes();
    void PaintToolSurfaceWithNodes(uint32_t flags);
    std::unique_ptr<NuboUndoRecorder> BeginEditAction(unsigned name);
    // What the action BeginEditAction began must end with.
    uint32_t EditActionEndFlags() const;
    CZR_NuboObject* PenPathUnderTool();

    int m_pressKeys = 0;
    int m_altAtPress = 0;
    bool m_moved = false;
    CZR_NuboPathHit m_segment;
    CZR_NuboObject* m_pathUnderEdit = nullptr;
};
