/*
 * Keeps one crop rectangle in inches and turns pointer and key events into changes to it. A press
 * picks a drag mode from what lies under the pointer, the move steps read that mode back from the
 * canvas, and the release clears it. A drag step notes the window area of the old rectangle,
 * changes m_rect, puts its edges back in order and repaints. Enter hands the rectangle to the chop
 * operation and records the result for undo.
 */
#include "canvas/tools/NuboToolUI_Crop.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolFeedback.h"
#include "canvas/tools/NuboToolUndoNames.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "operations/crop/NuboObjectUtilsChop.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kNewRectMode = 23;
constexpr int kMoveRectMode = 24;
// Handle n drags in mode n + 1, so handles 1 to 8 take modes 2 to 9 and the mode alone tells
// OnPointerMove which handle is held.
constexpr int kFirstHandleMode = 2;
constexpr int kLastHandleMode = 9;
// The pointer must leave the press by more than this (window pixels) before a rectangle exists.
constexpr int kStartDistance = 5;

// Which edges a handle moves: x edge (0 left, 2 right, -1 none) and y edge (1 top, 3 bottom, -1).
struct HandleEdges {
    int x;
    int y;
};
// Indexed by handle number; entry 0 stands for no handle. Handle 3, at the top right, gives {2, 1}
// and moves m_rect[2] and m_rect[1], while handle 4 gives {2, -1} and leaves top and bottom alone.
constexpr HandleEdges kHandleEdges[9] = {{-1, -1}, {0, 1}, {-1, 1}, {2, 1}, {2, -1}, {2, 3}, {-1, 3}, {0, 3}, {0, -1}};

} // namespace

// Keeps left <= right and top <= bottom. The inside test in OnPointerDown would never succeed on a
// rectangle with crossed edges.
void CZR_NuboToolUI_Crop::Normalise()
{
    if (m_rect[0] > m_rect[2])
        std::swap(m_rect[0], m_rect[2]);
    if (m_rect[1] > m_rect[3])
        std::swap(m_rect[1], m_rect[3]);
}

// The margin of one handle size covers the handles too, since they are centred on the outline and
// half of each lies outside it.
RECT CZR_NuboToolUI_Crop::WindowArea()
{
    return nubotools::LineWindowRect(*m_canvas, m_rect[0], m_rect[1], m_rect[2], m_rect[3], m_handleSize);
}

int CZR_NuboToolUI_Crop::HandleAtDocument(double x, double y)
{
    const double zoom = m_canvas->GetZoom();
    if (!m_present || !(zoom > 0.0))
        return 0;
    // Handles keep their size on screen, so their side in document units shrinks as the zoom
    // grows: 8 pixels at zoom 2 are 4 units, 2 to either side of the centre.
    const double side = m_handleSize / zoom; // document units
    const double half = side / 2.0;
    const double px = x * kUnitsPerInch, py = y * kUnitsPerInch;
    const double xs[3] = {m_rect[0] * kUnitsPerInch, (m_rect[0] + m_rect[2]) / 2 * kUnitsPerInch,
                          m_rect[2] * kUnitsPerInch};
    const double ys[3] = {m_rect[1] * kUnitsPerInch, (m_rect[1] + m_rect[3]) / 2 * kUnitsPerInch,
                          m_rect[3] * kUnitsPerInch};
    static const int kAt[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (int i = 0; i < 8; ++i) {
        const double hx = xs[kAt[i][0]] - half, hy = ys[kAt[i][1]] - half;
        if (px >= hx && px <= hx + side && py >= hy && py <= hy + side)
            return i + 1;
    }
    return 0;
}

int CZR_NuboToolUI_Crop::HandleAtWindow(int x, int y)
{
    if (!m_present)
        return 0;
    const RECT r = m_canvas->DocumentRectToWindow(m_rect[0], m_rect[1], m_rect[2], m_rect[3]);
    const int half = m_handleSize / 2;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const POINT at[8] = {{r.left, r.top},     {cx, r.top},    {r.right, r.top},   {r.right, cy},
                         {r.right, r.bottom}, {cx, r.bottom}, {r.left, r.bottom}, {r.left, cy}};
    for (int i = 0; i < 8; ++i)
        if (x >= at[i].x - half && x <= at[i].x + half && y >= at[i].y - half && y <= at[i].y + half)
            return i + 1;
    return 0;
}

// The old area has to be restored before the overlay is drawn. In the other order the restore
// would wipe out the parts of the new rectangle that overlap the old one.
void CZR_NuboToolUI_Crop::ShowRectangle(const RECT& old)
{
    nubotools::RestoreFromObjects(*m_canvas, old);
    if (m_present)
        m_canvas->DrawCropOverlay(m_canvas->GetCompositeSurface(), m_rect[0], m_rect[1], m_rect[2], m_rect[3]);
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
}

bool CZR_NuboToolUI_Crop::OnPointerDown(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    if (!std::isfinite(px) || !std::isfinite(py))
        return false;
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    // With no rectangle yet, a press only opens the drag, and DrawCropRect creates the rectangle
    // later. Once one exists, a press outside it and its handles starts nothing and returns false.
    if (!m_present) {
        m_canvas->BeginDrag(kNewRectMode, nullptr, px, py);
        return true;
    }
    // Handles are tested before the interior, because their inner parts overlap it.
    if (const int handle = HandleAtDocument(px, py)) {
        const HandleEdges edges = kHandleEdges[handle];
        // Storing the distance from edge to pointer stops the edge from jumping on the first move:
        // an edge at 2.0 gripped at 2.05 stores 0.05, and a pointer at 3.05 later puts it at 3.0.
        // An axis the handle does not move stores 0.
        drag.grabOffsetX = edges.x >= 0 ? px - m_rect[edges.x] : 0.0;
        drag.grabOffsetY = edges.y >= 0 ? py - m_rect[edges.y] : 0.0;
        activeHandle = handle;
        m_canvas->BeginDrag(kFirstHandleMode + handle - 1, nullptr, px, py);
        return true;
    }
    if (px >= m_rect[0] && px <= m_rect[2] && py >= m_rect[1] && py <= m_rect[3]) {
        drag.grabOffsetX = px - m_rect[0];
        drag.grabOffsetY = py - m_rect[1];
        m_canvas->BeginDrag(kMoveRectMode, nullptr, px, py);
        return true;
    }
    return false;
}

void CZR_NuboToolUI_Crop::DrawCropRect(double x, double y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    const RECT old = m_present ? WindowArea() : RECT{};
    if (!m_present) {
        double sx = 0, sy = 0, wx = 0, wy = 0;
        m_canvas->DocumentToWindow(drag.startX, drag.startY, sx, sy);
        m_canvas->DocumentToWindow(x, y, wx, wy);
        // The pointer has to pass the limit on one axis only: a move of (5, 5) pixels draws
        // nothing, (6, 0) starts the rectangle. After m_present is set the test is skipped, so the
        // rectangle may shrink again within the same drag.
        if (std::fabs(wx - sx) <= kStartDistance && std::fabs(wy - sy) <= kStartDistance)
            return;
        m_present = true;
    }
    // Rebuilt from the press point at every step, so Normalise can swap edges without the fixed
    // corner being lost.
    m_rect[0] = drag.startX;
    m_rect[1] = drag.startY;
    m_rect[2] = x;
    m_rect[3] = y;
    Normalise();
    drag.currentX = x;
    drag.currentY = y;
    ShowRectangle(old);
}

void CZR_NuboToolUI_Crop::DragCropRect(double x, double y)
{
    const CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    const RECT old = WindowArea();
    const double width = m_rect[2] - m_rect[0], height = m_rect[3] - m_rect[1];
    m_rect[0] = x - drag.grabOffsetX;
    m_rect[1] = y - drag.grabOffsetY;
    m_rect[2] = m_rect[0] + width;
    m_rect[3] = m_rect[1] + height;
    Normalise();
    ShowRectangle(old);
}

bool CZR_NuboToolUI_Crop::OnPointerMove(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    const int mode = m_canvas->GetDragMode();
    double px = 0, py = 0;
    if (mode == kNewRectMode || mode == kMoveRectMode || (mode >= kFirstHandleMode && mode <= kLastHandleMode)) {
        m_canvas->WindowToDocument(x, y, px, py);
        if (!std::isfinite(px) || !std::isfinite(py))
            return true;
    }
    if (mode == kNewRectMode) {
        DrawCropRect(px, py);
        return true;
    }
    if (mode == kMoveRectMode) {
        DragCropRect(px, py);
        return true;
    }
    if (mode >= kFirstHandleMode && mode <= kLastHandleMode) {
        const CZR_NuboMatDragState& drag = m_canvas->GetDragState();
        const RECT old = WindowArea();
        const HandleEdges edges = kHandleEdges[mode - kFirstHandleMode + 1];
        if (edges.x >= 0)
            m_rect[edges.x] = px - drag.grabOffsetX;
        if (edges.y >= 0)
            m_rect[edges.y] = py - drag.grabOffsetY;
        // A handle dragged across the opposite edge takes that edge's name from now on.
        const bool swapX = m_rect[0] > m_rect[2], swapY = m_rect[1] > m_rect[3];
        // The swap flags have to be read before this call, which hides that the edges had crossed.
        Normalise();
        int handle = mode - kFirstHandleMode + 1;
        // Handle 1 pulled past the right edge becomes 3 through kMirrorX. If it has passed the
        // bottom edge as well, kMirrorY turns 3 into 5, and the drag mode goes from 2 to 6.
        if (swapX || swapY) {
            static const int kMirrorX[9] = {0, 3, 2, 1, 8, 7, 6, 5, 4};
            static const int kMirrorY[9] = {0, 7, 6, 5, 4, 3, 2, 1, 8};
            if (swapX)
                handle = kMirrorX[handle];
            if (swapY)
                handle = kMirrorY[handle];
            m_canvas->SetDragMode(kFirstHandleMode + handle - 1);
            m_canvas->GetDragState().dragMode = kFirstHandleMode + handle - 1;
            activeHandle = handle;
        }
        ShowRectangle(old);
        return true;
    }
    if (!m_present)
        return true;
    const int handle = HandleAtWindow(x, y);
    if (handle) {
        activeHandle = handle;
        ShowRectangle(RECT{});
    } else if (activeHandle) {
        activeHandle = 0;
        ShowRectangle(RECT{});
    }
    return true;
}

void CZR_NuboToolUI_Crop::EndDrawing()
{
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
}

bool CZR_NuboToolUI_Crop::OnPointerUp(int, int, int)
{
    if (m_canvas->GetDragMode() == kNewRectMode)
        FinishCropRect();
    activeHandle = 0;
    EndDrawing();
    return true;
}

void CZR_NuboToolUI_Crop::OnExecuteKey()
{
    if (!m_present)
        return;
    // Cleared first so that the redraw at the end finds no rectangle. The coordinates in m_rect
    // stay in place for the crop below.
    m_present = false;
    activeHandle = 0;
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    NuboCanvasHost* host = m_canvas->GetHost();
    if (page) {
        CZR_NuboSelection& selection = page->GetSelection();
        CZR_NuboObjectUtilsChop chop;
        if (GetNuboPreferences().crop_selection) {
            for (CZR_NuboObject* object : selection.GetObjects())
                chop.AddObject(object, 0);
        } else if (CZR_NuboObjectRoot* root = page->GetRoot()) {
            for (const auto& child : root->GetChildren())
                chop.AddObject(child.get(), 0);
        }
        ResetObjectChangeCounter();
        std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoCrop, 0) : nullptr;
        if (action)
            action->BeginAction(1);
        selection.DeselectAll();
        // When the crop changes nothing, no undo entry is pushed and the recorder is dropped at
        // the end of the block.
        if (chop.CropToRectangle(m_rect[0], m_rect[1], m_rect[2], m_rect[3]) > 0 && action) {
            action->EndAction(1);
            host->PushUndoAction(std::move(action));
        }
    }
    if (host)
        host->RefreshLayersPanel(false);
    m_canvas->Redraw(0);
}

void CZR_NuboToolUI_Crop::OnEscapeKey()
{
    m_present = false;
    activeHandle = 0;
    if (m_canvas->GetDragMode() == kNewRectMode) {
        FinishCropRect();
        EndDrawing();
    }
    m_canvas->Redraw(0);
}
