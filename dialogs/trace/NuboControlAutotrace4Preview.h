#pragma once
// The large preview of the trace dialog: the source picture (or the prepared raster) at a zoom
// inside a scroll view, veiled with white to the chosen opacity, the trace drawn over it, and,
// while the dialog's area selection is on, the area's frame with eight handles to drag. In
// colour-picking state it reports the colour under the pointer and the clicked colour to the
// dialog. User-interface thread only.

#include "core/Event.h"
#include "core/GraphicsContext.h"
#include "geometry/math/Point.h"
#include "ui/framework/ControlScrollView.h"

#include <memory>

class CZR_Image;
class CZR_NuboAutotrace4Dialog;
class CZR_NuboObject;

class CZR_NuboControlAutotrace4Preview : public CZR_ControlScrollViewContent {
public:
    static constexpr int kMargin = 10;

    explicit CZR_NuboControlAutotrace4Preview(CZR_NuboAutotrace4Dialog* dialog);
    ~CZR_NuboControlAutotrace4Preview() override;

    bool OnAttached() override;
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void OnScrolled(bool redraw) override;
    void OnScrollPositionChanged() override;
    virtual bool HasSurface();
    // A white view the client's size and the zoom to fit.
    virtual void Reset();

    void SetImage(const CZR_Image* image);
    void SetImageWithOverlay(const CZR_Image* image, const CZR_Image* overlay, int left, int top);
    // Flags: 2 remakes the view at the control's size, 4 resets and zooms to fit.
    void Refresh(int flags);
    void Render();
    void Paint();
    void DrawSelection();
    // The zoom at which the picture and its margins fit the view.
    void ZoomToFit();
    // Picture pixels; true when a handle was hit (the drag then starts).
    bool HitTestHandles(int x, int y);
    void MoveSelection(int dx, int dy);
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    CZR_Point<double> WindowToDocument(int x, int y);

    // Takes the object over (null drops it).
    void SetTraceResult(std::unique_ptr<CZR_NuboObject> result);
    CZR_NuboObject* GetTraceResult() const { return m_traceResult.get(); }
    void SetSourceOpacity(double opacity) { m_sourceOpacity = opacity; }
    double GetSourceOpacity() const { return m_sourceOpacity; }
    double GetZoom() const { return m_zoom; }
    void SetZoom(double zoom) { m_zoom = zoom; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int GetDragMode() const { return m_dragMode; }
    int GetPictureWidth() const { return m_pictureRight - m_pictureLeft; }
    int GetPictureHeight() const { return m_pictureBottom - m_pictureTop; }
    int GetOriginX() const { return m_originX; }
    int GetOriginY() const { return m_originY; }
    const CZR_NuboGraphicsContext& GetView() const { return m_viewContext; }

    TZR_Event<CZR_Point<double>> pointEvent;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ClientSize(int& width, int& height);
    // The picture pixel under a window point.
    void PicturePoint(int x, int y, int& px, int& py) const;
    void HandlePoint(int handle, int& hx, int& hy) const;

    CZR_NuboGraphicsContext m_viewContext;
    CZR_NuboGraphicsContext m_imageContext;
    int m_state = 0;
    int m_handleSize = 8;
    bool m_dragStarted = false;
    double m_zoom = 1.0;
    int m_originX = 0;
    int m_originY = 0;
    int m_grabOffsetX = 0;
    int m_grabOffsetY = 0;
    int m_dragMode = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    std::unique_ptr<CZR_NuboObject> m_traceResult;
    int m_pictureLeft = 0;
    int m_pictureTop = 0;
    int m_pictureRight = 0;
    int m_pictureBottom = 0;
    int m_marginX = 0;
    int m_marginY = 0;
    double m_sourceOpacity = 1.0;
    CZR_NuboAutotrace4Dialog* m_dialog = nullptr;
};
