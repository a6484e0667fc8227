#pragma once
// The scan-and-cut dialog's picture view and its loupe. The view shows the scanned picture of the
// mat zoomed and scrolled with the dialog's scroll bars, and the four handles of the dialog's
// current step over it (step 0 the corners of the area to use, step 1 the four marks); a handle is
// dragged with the mouse, Shift moving it one picture pixel per screen pixel. The loupe shows the
// picture at full size around the handle being dragged. The points belong to the dialog; the view
// writes the dragged point back and fires no event. User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/ControlScrollView.h"

#include <cstdint>

class CZR_Image;
class CZR_NuboControlScanCutZoomPreview;

struct ScanCutPoint {
    double x = 0.0; // picture pixels
    double y = 0.0;
};

// What the view asks of the scan-and-cut dialog.
class ScanCutHost {
public:
    // 0 corners, 1 marks.
    virtual int GetStep() = 0;
    // The step's four points (top left, top right, bottom left, bottom right); none for another step.
    virtual ScanCutPoint* GetHandlePoints(int step) = 0;
    // The ranges of the dialog's horizontal and vertical scroll bars.
    virtual void SetScrollRanges(int horizontalMaximum, int verticalMaximum) = 0;
    // The loupe, none when the dialog has none.
    virtual CZR_NuboControlScanCutZoomPreview* GetLoupe() = 0;

protected:
    ~ScanCutHost() = default;
};

class CZR_NuboControlScanCutZoomPreview : public CZR_Control {
public:
    CZR_NuboControlScanCutZoomPreview();
    ~CZR_NuboControlScanCutZoomPreview() override;

    bool OnAttached() override;
    virtual void OnSize();
    virtual void ResizeSurface(int width, int height);
    void InvalidateNoErase();

    CZR_NuboGraphicsContext& GetSurface() { return m_surface; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CZR_NuboGraphicsContext m_surface;
    int32_t m_height = 0;
    int32_t m_width = 400;
};

class CZR_NuboControlScanCutPreview : public CZR_ControlScrollViewContent {
public:
    static constexpr int kHandleSize = 14;
    static constexpr double kSmallestZoom = 0.1;

    explicit CZR_NuboControlScanCutPreview(ScanCutHost* host);
    ~CZR_NuboControlScanCutPreview() override;

    bool OnAttached() override;
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void Invalidate() override;
    void OnScrollPositionChanged() override;
    virtual void OnSize();
    virtual void ResizeSurface(int width, int height);
    void InvalidateNoErase();

    // The picture (none: the view turns black). False, and no picture, when it is too large to show.
    bool SetImage(const CZR_Image* picture);
    // kind 3 zooms in by step, 4 out (not below 0.1); others fit (ComputeFitZoom).
    void Zoom(double step, int kind);
    double ComputeFitZoom(int kind);
    // Bit 1 keeps zoom and scrolling when the size changed.
    void Render(int flags);
    void Paint(HDC dc);
    bool OnLButtonDown(int x, int y);
    bool OnMouseMove(int x, int y);
    void OnLButtonUp();
    void UpdateLoupe(double x, double y);

    double GetZoom() const { return m_zoom; }
    int GetDragHandle() const { return m_dragHandle; }
    bool HasPicture() const { return m_pictureWidth > 0; }
    const CZR_NuboGraphicsContext& GetView() const { return m_view; }

protected:
    virtual bool IsShiftDown() const;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void SetRanges();
    void ToPicture(double x, double y, double& px, double& py) const;
    void DrawHandles(cairo_t* cr, double handleSize, double lineWidth);

    CZR_NuboGraphicsContext m_view;
    CZR_NuboGraphicsContext m_picture;
    int32_t m_height = 0;
    int32_t m_width = 400;
    int32_t m_dragHandle = 0;
    bool m_dragStarted = false;
    double m_grabX = 0.0;
    double m_grabY = 0.0;
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    double m_lastPictureX = 0.0;
    double m_lastPictureY = 0.0;
    int32_t m_scrollY = 0;
    int32_t m_scrollX = 0;
    int32_t m_fitMargin = 0;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    double m_zoom = 1.0;
    ScanCutHost* m_host = nullptr;
    int32_t m_pictureWidth = 0;
    int32_t m_pictureHeight = 0;
    int32_t m_marginX = 0;
    int32_t m_marginY = 0;
};
