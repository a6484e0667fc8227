#pragma once
// The stop slider under a gradient strip: one triangular marker per stop in the stop's colour. A
// press on a marker selects its stop and starts a drag that moves it (or, below the slider,
// removes it on release); a press between markers adds a stop there. User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/Control.h"

class CZR_NuboControlFillGradient;

class CZR_NuboControlFillGradientSlider : public CZR_Control {
public:
    explicit CZR_NuboControlFillGradientSlider(CZR_NuboControlFillGradient* strip = nullptr);
    ~CZR_NuboControlFillGradientSlider() override;

    bool OnAttached() override;
    // White, then the markers, then the window invalidated.
    void Repaint();
    void DrawMarkers();
    // True when a marker was hit.
    bool OnPress(int x, int y);
    void OnDrag(int x, int y);
    void OnRelease();
    void RemoveDraggedStop();

    bool HasSurface() const { return m_surface.GetSurface() != nullptr; }
    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }
    bool IsDragging() const { return m_dragging; }
    bool IsOffBelow() const { return m_offBelow; }
    void SetStrip(CZR_NuboControlFillGradient* strip) { m_strip = strip; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The offset of a client x along the track, clamped to 0 ... 1.
    float OffsetAt(int x) const;
    int MarkerX(float offset) const;

    CZR_NuboGraphicsContext m_surface;
    RECT m_client{};
    RECT m_track{};
    int m_bottomLimit = 0;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_dragging = false;
    bool m_moved = false;
    bool m_offBelow = false;
    CZR_NuboControlFillGradient* m_strip = nullptr;
};
