#pragma once
// The stencil bridge tool: a dragged line (Shift: multiples of 45 degrees) shows a band of the
// options bar's bridge width; at release the objects the line crosses are cut by that band as
// one "Stencil bridge" edit. Escape abandons the line.

#include "canvas/NuboToolUI.h"

#include "platform/window/WindowTypes.h"

class CZR_NuboToolUI_StencilBridge : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_StencilBridge(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}
    ~CZR_NuboToolUI_StencilBridge() override = default;

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnEscapeKey() override;

    void TrackDrag(int x, int y);
    void FinishDrag();

private:
    // The window area the band from the drag's start to (x, y) inches covers.
    RECT BandRect(double x, double y);
};
