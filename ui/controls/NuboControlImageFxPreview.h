#pragma once
// The preview of the image-effect dialogs: the effect's current result on white, fitted to the
// control, zoomed by steps or back to fit, panned by dragging or with the host's scroll bars. A
// crop mode shades the picture outside a crop rectangle whose corners and edge midpoints drag; a
// pick mode reports a clicked document point. User-interface thread only.

#include "core/Event.h"
#include "core/GraphicsContext.h"
#include "geometry/math/Point.h"
#include "imaging/Image.h"
#include "ui/framework/Control.h"

#include <cstdint>

class CZR_ControlScrollBar;
class CZR_NuboImageFx;

// What the preview reads of and writes into the dialog that hosts it.
class ImageFxPreviewHost {
public:
    virtual ~ImageFxPreviewHost() = default;
    // The dialog's source picture; null without one.
    virtual const CZR_Image* GetSourcePicture() = 0;
    // The effect whose results are shown; null without one.
    virtual CZR_NuboImageFx* GetEffect() = 0;

    uint8_t cropMode = 0;
    PixelRect crop; // left, top, right, bottom in picture pixels
    uint8_t cropChanged = 0;
};

class CZR_NuboControlImageFxPreview : public CZR_Control {
public:
    // The window class of this control: its own name, so it never meets the trace preview's.
    static constexpr const char16_t* kClassName = u"WNDCLASS_CONTROLNUBOIMAGEFXPREVIEW";

    explicit CZR_NuboControlImageFxPreview(ImageFxPreviewHost* host);
    ~CZR_NuboControlImageFxPreview() override;

    bool OnAttached() override;
    void ScrollTo(int x, int y) override;
    virtual bool HasSurface();
    virtual bool InitSurface();

    bool FitImage(int, int);
    // Action 3 zooms in by step, 4 out (never below 0.1), any other fits.
    void Zoom(double step, int action);
    void Render();
    void RedrawNow();
    void Refresh();
    bool SetCropImage(const CZR_Image* picture);
    bool OnLButtonDown(int x, int y);
    bool OnMouseMove(int x, int y);
    bool OnLButtonUp(int dragMode);
    // Picture pixels; true when a crop handle was hit (its drag then starts).
    bool HitTestCrop(int x, int y);

    void SetViewRect(double x1, double y1, double x2, double y2);
    void SetMargins(int x, int y);
    double GetZoom() const { return m_zoom; }
    int GetDragMode() const { return m_dragMode; }
    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }
    int GetOriginX() const { return m_originX; }
    int GetOriginY() const { return m_originY; }
    bool IsPanned() const { return m_panned; }
    void SetToolMode(int mode) { m_toolMode = mode; }
    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }

    TZR_Event<CZR_Point<double>> PointPicked;
    CZR_ControlScrollBar* verticalBar = nullptr;
    CZR_ControlScrollBar* horizontalBar = nullptr;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void FitZoom();
    void DrawCropOverlay();
    void HandlePoint(int handle, int& hx, int& hy) const;
    int PictureX(int x) const;
    int PictureY(int y) const;

    CZR_NuboGraphicsContext m_surface;
    CZR_NuboGraphicsContext m_cropSurface;
    int m_toolMode = 0;
    int m_scrollY = 0;
    int m_scrollX = 0;
    bool m_panned = false;
    int m_handleSize = 8;
    bool m_dragStarted = false;
    double m_zoom = 1.0;
    int m_originX = 0;
    int m_originY = 0;
    int m_grabX = 0;
    int m_grabY = 0;
    int m_dragMode = 0;
    int m_downX = 0;
    int m_downY = 0;
    CZR_Rect m_clientRect;
    double m_view[4] = {0, 0, 0, 0};
    int m_marginX = 0;
    int m_marginY = 0;
    ImageFxPreviewHost* m_host = nullptr;
};
