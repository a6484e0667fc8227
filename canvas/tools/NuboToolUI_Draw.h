#pragma once
// The pen tool: draws Bezier paths anchor by anchor. A click places an anchor joined to the last
// one by a line, a press and drag pulls out symmetric handles, a click on the first anchor closes
// the path; the segment from the last anchor follows the pointer. While drawing it also edits the
// path (a click on a segment inserts a node, on an older node removes it, on the anchor just
// placed makes it a cusp); without a path in progress a click continues an open path from an end,
// deletes a middle node or adds a node to a segment. Enter finishes (Shift+Enter closes first),
// Escape, Delete and Backspace finish it open, Ctrl lends the canvas to the node tool.
//
// The path is an ordinary layer of the page; the document's tool data names it. The tool drops
// it the moment it is no longer on the page, however it went.

#include "canvas/NuboToolUI.h"
#include "geometry/math/Point.h"

#include <cstdint>
#include <memory>

class CZR_NuboObject;
class CZR_NuboPage;
class CZR_NuboPathNode;
class CZR_NuboSubPath;
class NuboUndoRecorder;

// Undo action names (string table).
inline constexpr unsigned kUndoDrawPath = 760;
inline constexpr unsigned kUndoAddNode = 762;

class CZR_NuboToolUI_Draw : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Draw(CZR_NuboControlMatUI* canvas);
    ~CZR_NuboToolUI_Draw() override;

    void CommitPending() override;
    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    bool OnTap(int x, int y, int keys) override;
    bool OnPress(int x, int y, int keys) override;
    bool OnDrag(int x, int y, int keys) override;
    bool OnRelease(int x, int y, int keys) override;
    void OnModifierKeys(int flags) override;
    void OnExecuteKey() override;
    void OnEnterKey() override;
    void OnEscapeKey() override;
    void OnDeleteKey() override;
    void OnArrowLeft() override;
    void OnArrowRight() override;
    void OnArrowUp() override;
    void OnArrowDown() override;
    void Suspend() override;
    void Resume() override;
    void Deactivate() override;

    // Ends the path being drawn, closed when asked; a path of one anchor or none is removed
    // (except while a redo is prepared).
    void Finish(bool close);

    // The path being drawn when it is still on the current page; none otherwise (then forgotten).
    CZR_NuboObject* GetPenPath();
    // The pen's path, or while a temporary tool covers the pen the path it will resume.
    CZR_NuboObject* GetHeldPath();
    bool IsStartNodeHot() const { return m_startNode; }

private:
    struct Suspension {
        CZR_NuboObject* path = nullptr;
        int32_t id = 0;
        double last[6] = {};
    };

    // The pointer in inches from a window point (the canvas converts, scroll included).
    bool ToDocument(int x, int y, PointD& p) const;
    // The pointer turned to a multiple of 45 degrees about the current node while Shift is held.
    void SnapAngle(PointD& p);
    // The hit test of the pen path at p: an anchor within the hit radius, or none.
    CZR_NuboPathNode* HitPenNode(CZR_NuboObject& path, const PointD& p);
    bool IsFirstAnchor(const CZR_NuboPathNode* node) const;
    // The rubber band's last two nodes to p (document units).
    void SetBandEnd(double x, double y);
    void Hover(const PointD& p);
    void HoverOtherPaths(const PointD& p);
    bool PressOnPenPath(CZR_NuboObject& path, PointD p);
    bool PressWithoutPath(const PointD& p, CZR_NuboPage& page);
    // Makes an end node of an open sub-path the end of the path being drawn.
    bool ContinuePath(CZR_NuboObject& object, CZR_NuboPathNode* node);
    void StartHandleDrag(bool pathIsNew);
    void DragHandle(int x, int y);
    void FinishClick();
    // One "Draw path" step recorded for the pen path and begun.
    std::unique_ptr<NuboUndoRecorder> NewDrawAction(CZR_NuboObject& path);
    void CommitAction(std::unique_ptr<NuboUndoRecorder> action, uint32_t flags);
    void SetPenPath(CZR_NuboObject* path);
    void ForgetPath();
    void Reset();
    void RedrawPenLayer();
    void MoveCurrentNode(double dx, double dy);
    CZR_NuboSubPath* DrawnSubPath();

    bool m_startNode = false;
    int m_offsetX = 0, m_offsetY = 0;
    std::unique_ptr<Suspension> m_suspension;
    std::unique_ptr<NuboUndoRecorder> m_pending;
    CZR_NuboObject* m_path = nullptr;
    int32_t m_pathId = 0;
    CZR_NuboPathNode* m_hoverNode = nullptr;
};
