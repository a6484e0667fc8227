#pragma once
// What a tool keeps while the mouse button is held: the points of the drag, the values the
// selection, crop, distortion and drawing tools share, and the one undo action the drag may push.
// The canvas holds one; BeginDrag (on the canvas) starts a drag, CommitDrag pushes the action when
// something changed and EndDrag closes the drag. User-interface thread only.

#include "document/services/UndoRecorder.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>

class NuboCanvasHost;
class CZR_NuboObject;

class CZR_NuboMatDragState {
public:
    explicit CZR_NuboMatDragState(NuboCanvasHost* host) : host(host) {}
    CZR_NuboMatDragState(const CZR_NuboMatDragState&) = delete;
    CZR_NuboMatDragState& operator=(const CZR_NuboMatDragState&) = delete;
    ~CZR_NuboMatDragState();

    // Pushes the pending action when the change counter moved since BeginDrag, else deletes it.
    void CommitDrag();
    // Drag mode 0, not dragging, the device context released, a still pending action deleted.
    void EndDrag();
    // Takes the action (may be null) as the pending one, dropping one left from an earlier drag.
    // endFlags are what CommitDrag ends it with: an action begun with a page snapshot must end
    // with one too, or its undo has nothing to go back to.
    void SetPendingAction(std::unique_ptr<NuboUndoRecorder> action, uint32_t endFlags = 0);
    NuboUndoRecorder* GetPendingAction() const { return pendingAction.get(); }

    double startX = 0, startY = 0;
    double currentX = 0, currentY = 0;
    double lastWindowX = 0, lastWindowY = 0;
    double grabOffsetX = 0, grabOffsetY = 0;
    double selectionWidth = 0, selectionHeight = 0;
    double rotationCentreX = 0, rotationCentreY = 0;
    int rotateType = 0;
    double rotateDistance = 0;
    double startAngle = 0;
    std::unique_ptr<NuboUndoRecorder> pendingAction;
    uint32_t pendingEndFlags = 0;
    bool dragging = false;
    bool moved = false;
    int spaceMoveCount = 0;
    bool bandFlagA = false;
    bool bandFlagB = false;
    bool nodeFirstMove = false;
    bool penHandleMoved = false;
    bool drawMoved = false;
    int dragMode = 0;
    HWND window = nullptr;
    HDC dc = nullptr;
    NuboCanvasHost* host = nullptr;
    CZR_NuboObject* selectingText = nullptr;
    CZR_NuboObject* eyedropperSource = nullptr;
};
