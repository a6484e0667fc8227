/*
 * Ends a mouse drag: its one undo recorder goes to the host if objects changed and is dropped
 * otherwise, and the device context is given back.
 */
#include "canvas/NuboMatDragState.h"

#include "canvas/NuboCanvasHost.h"
#include "document/NuboObject.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Gdi.h"

CZR_NuboMatDragState::~CZR_NuboMatDragState()
{
    if (dc && window)
        ReleaseDC(window, dc);
}

void CZR_NuboMatDragState::SetPendingAction(std::unique_ptr<NuboUndoRecorder> action, uint32_t endFlags)
{
    pendingAction = std::move(action);
    pendingEndFlags = endFlags;
}

void CZR_NuboMatDragState::CommitDrag()
{
    if (!pendingAction)
        return;
    const uint32_t changes = GetObjectChangeCounter();
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = std::move(pendingAction);
    if (changes == 0)
        return; // nothing moved: the action goes without trace
    action->EndAction(pendingEndFlags);
    pendingEndFlags = 0;
    if (host)
        host->PushUndoAction(std::move(action));
}

void CZR_NuboMatDragState::EndDrag()
{
    dragMode = 0;
    dragging = false;
    if (dc) {
        if (window)
            ReleaseDC(window, dc);
        dc = nullptr;
    }
    // CommitDrag has already emptied this if it ran, so an action still here was never committed.
    // Commit before ending, or the drag leaves no undo step.
    pendingAction.reset();
    pendingEndFlags = 0;
    selectingText = nullptr;
    eyedropperSource = nullptr;
}
