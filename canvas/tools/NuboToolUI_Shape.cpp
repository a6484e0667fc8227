// What the seven shape tools share: the press, the drag steps with their partial repaint, the
// release that hands the shape to the main window, and the reference to the finished shape that
// the option-driven tools keep.

#include "canvas/tools/NuboToolUI_Shape.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"

#include <algorithm>
#include <cmath>

namespace {

// A drag shorter than this in both directions is a click (document units).
constexpr double kSmallestDrag = 4.0;
// The previous preview is erased this far around its box, the new one copied this far (pixels).
constexpr int kEraseMargin = 10;
constexpr int kCopyMargin = 8;

RECT Grown(const RECT& r, int by)
{
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

int ClampToPixels(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e7, 1.0e7));
}

} // namespace

bool IsObjectOnPage(const CZR_NuboPage* page, const CZR_NuboObject* object, int32_t id)
{
    return page && object && page->FindObjectById(id) == object;
}

void RefreshOutlineBounds(CZR_NuboObject& object)
{
    CZR_NuboPathList& list = object.OwnPathList();
    list.RecomputeAllBounds();
    list.UpdateBounds();
}

bool NuboCanvasHost::AddObjectToPage(std::unique_ptr<CZR_NuboObject> object, uint32_t, double, double)
{
    object.reset();
    return false;
}

CZR_NuboToolUI_ShapeBase::CZR_NuboToolUI_ShapeBase(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}

CZR_NuboToolUI_ShapeBase::~CZR_NuboToolUI_ShapeBase()
{
    // The document may already be gone with its window; only the tool's own shape is freed here.
    m_dragShape.reset();
}

CZR_NuboObject* CZR_NuboToolUI_ShapeBase::GetShape() const
{
    return m_dragShape ? m_dragShape.get() : m_finished;
}

RECT CZR_NuboToolUI_ShapeBase::WindowRect(double left, double top, double right, double bottom) const
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    m_canvas->DocumentToWindow(left, top, x0, y0);
    m_canvas->DocumentToWindow(right, bottom, x1, y1);
    return RECT{ClampToPixels(std::min(x0, x1)), ClampToPixels(std::min(y0, y1)), ClampToPixels(std::max(x0, x1)),
                ClampToPixels(std::max(y0, y1))};
}

void CZR_NuboToolUI_ShapeBase::DragBox(double x, double y, double& x0, double& y0, double& x1, double& y1)
{
    x0 = std::min(m_startX, x);
    x1 = std::max(m_startX, x);
    y0 = std::min(m_startY, y);
    y1 = std::max(m_startY, y);
    if (m_canvas->IsShiftDown()) {
        const double w = x1 - x0, h = y1 - y0;
        if (w > h)
            y1 = y0 + w;
        else
            x1 = x0 + h;
    }
}

CZR_NuboObject* CZR_NuboToolUI_ShapeBase::LiveFinishedShape()
{
    CZR_NuboDocument* document = m_canvas ? m_canvas->GetDocument() : nullptr;
    if (!document || !m_finished)
        return nullptr;
    CZR_NuboToolData& data = document->GetToolData();
    // A shape that left the page (layers panel, cut, undo) is never touched again.
    if (data.shapeUnderConstruction != m_finished || !IsObjectOnPage(document->GetCurrentPage(), m_finished, m_finishedId)) {
        if (data.shapeUnderConstruction == m_finished)
            data.shapeUnderConstruction = nullptr;
        m_finished = nullptr;
        return nullptr;
    }
    return m_finished;
}

void CZR_NuboToolUI_ShapeBase::ForgetShape()
{
    CZR_NuboDocument* document = m_canvas ? m_canvas->GetDocument() : nullptr;
    if (document) {
        CZR_NuboToolData& data = document->GetToolData();
        if (data.shapeUnderConstruction == m_finished || data.shapeUnderConstruction == m_dragShape.get())
            data.shapeUnderConstruction = nullptr;
    }
    m_finished = nullptr;
    m_finishedId = 0;
    m_dragShape.reset();
}

void CZR_NuboToolUI_ShapeBase::EndDragState()
{
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
}

// ---- Press and drag -------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_ShapeBase::OnPointerDown(int, int, int)
{
    CZR_NuboDocument* document = m_canvas ? m_canvas->GetDocument() : nullptr;
    if (!document || !document->GetCurrentPage())
        return true;
    ReadSettings();
    int wx = 0, wy = 0;
    m_canvas->GetCursorPosition(wx, wy);
    double x = 0, y = 0;
    m_canvas->WindowToDocument(wx, wy, x, y);
    if (!std::isfinite(x) || !std::isfinite(y))
        return true;
    // The next press lets go of the shape finished before; one still dragged is dropped.
    ForgetShape();
    m_canvas->BeginDrag(25, nullptr, x, y);
    m_startX = m_currentX = x;
    m_startY = m_currentY = y;
    m_dragShape = std::make_unique<CZR_NuboObjectShape>();
    m_dragShape->SetKeepAspectRatio(false);
    document->GetToolData().shapeUnderConstruction = m_dragShape.get();
    BeginShape(*m_dragShape, x, y);
    return true;
}

bool CZR_NuboToolUI_ShapeBase::OnPointerMove(int x, int y, int)
{
    if (!m_canvas)
        return true;
    m_canvas->GetCursorPosition(x, y);
    if (m_canvas->GetDragMode() != 25 || !m_dragShape)
        return true;
    TrackDrag(x, y);
    return false;
}

void CZR_NuboToolUI_ShapeBase::TrackDrag(int wx, int wy)
{
    if (!m_dragShape)
        return;
    double x = 0, y = 0;
    m_canvas->WindowToDocument(wx, wy, x, y);
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
    double left = 0, top = 0, width = 0, height = 0;
    m_dragShape->GetPosition(left, top);
    m_dragShape->GetSize(width, height);
    const RECT erase = Grown(WindowRect(left, top, left + width, top + height), kEraseMargin);
    if (objects.GetSurface() && composite.GetSurface()) {
        const POINT at{erase.left, erase.top};
        objects.CopyTo(&at, composite, &erase);
    }
    RECT area{};
    ChangeShape(*m_dragShape, x, y, area);
    if (composite.GetSurface()) {
        const int depth = composite.GetSaveDepth();
        composite.Save();
        m_canvas->ApplyViewTransform(composite);
        DrawDragShape(composite, *m_dragShape);
        while (composite.GetSaveDepth() > depth)
            composite.Restore();
    }
    m_currentX = x;
    m_currentY = y;
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    drag.currentX = x;
    drag.currentY = y;
    const RECT copy = Union(erase, Grown(area, kCopyMargin));
    m_canvas->FlushToDragDC(&copy);
}

void CZR_NuboToolUI_ShapeBase::DrawDragShape(CZR_NuboGraphicsContext& composite, CZR_NuboObject& shape)
{
    shape.Draw(composite, 17, 0, shape.GetLayerColor());
}

// ---- Release --------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_ShapeBase::OnPointerUp(int, int, int)
{
    if (!m_canvas)
        return true;
    if (m_canvas->GetDragMode() == 25)
        FinishDrag();
    EndDragState();
    return true;
}

void CZR_NuboToolUI_ShapeBase::OnEscapeKey()
{
    // Escape ends the drag and keeps the shape, exactly like a release.
    if (!m_canvas || m_canvas->GetDragMode() != 25)
        return;
    FinishDrag();
    EndDragState();
}

void CZR_NuboToolUI_ShapeBase::FinishDrag()
{
    CZR_NuboDocument* document = m_canvas->GetDocument();
    if (m_dragShape && document) {
        CZR_NuboToolData& data = document->GetToolData();
        const bool small = std::fabs(m_startX - m_currentX) * kUnitsPerInch < kSmallestDrag &&
                           std::fabs(m_startY - m_currentY) * kUnitsPerInch < kSmallestDrag;
        if (!small)
            BeforeFinish(*m_dragShape);
        // A polygon or star of no corners has no outline: like a click, it adds nothing.
        if (small || m_dragShape->OwnPathList().CountAnchors() == 0) {
            ForgetShape();
            m_canvas->Redraw(0);
            return;
        }
        CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
        style.ApplyStroke(*m_dragShape);
        if (IsFilled())
            style.ApplyFill(*m_dragShape);
        else
            m_dragShape->SetFillType(kFillNone);
        m_dragShape->SetKeepAspectRatio(GetNuboPreferences().keep_proportions_by_default);
        m_dragShape->SetName(WideStringBuffer(ShapeName()));
        CZR_NuboObject* shape = m_dragShape.get();
        const int32_t id = shape->GetObjectId();
        NuboCanvasHost* host = m_canvas->GetHost();
        const bool added = host && host->AddObjectToPage(std::move(m_dragShape), 0, 0, 0);
        m_dragShape.reset();
        if (added && KeepsFinishedShape()) {
            m_finished = shape;
            m_finishedId = id;
            data.shapeUnderConstruction = shape;
        } else if (data.shapeUnderConstruction == shape) {
            data.shapeUnderConstruction = nullptr;
        }
    }
    m_canvas->Redraw(0);
    if (NuboCanvasHost* host = m_canvas->GetHost()) {
        int wx = 0, wy = 0;
        m_canvas->GetCursorPosition(wx, wy);
        double x = 0, y = 0;
        m_canvas->WindowToDocument(wx, wy, x, y);
        const double factor = m_canvas->GetUnitFactor();
        host->ShowCursorPosition(x * factor, y * factor);
    }
}

// ---- Options and tool switches --------------------------------------------------------------------------------------

void CZR_NuboToolUI_ShapeBase::CommitPending()
{
    // A drag cut short by a tool switch, undo or redo leaves a shape on no page: it is freed.
    const bool dragging = m_dragShape != nullptr;
    ForgetShape();
    if (dragging && m_canvas && m_canvas->GetDragMode() == 25)
        EndDragState();
}

void CZR_NuboToolUI_ShapeBase::OnOptionChanged()
{
    if (!KeepsFinishedShape() || m_dragShape)
        return;
    CZR_NuboObject* shape = LiveFinishedShape();
    if (!shape)
        return;
    ReadSettings();
    Rebuild(*shape);
    m_canvas->Redraw(0);
}
