#pragma once
// The zoom-out tool: each press zooms out by 0.8 about the pressed point, never below 0.2.

#include "canvas/NuboToolUI.h"

class CZR_NuboToolUI_ZoomOut : public CZR_NuboToolUI {
public:
    // The smallest zoom a press asks for.
    static constexpr double kSmallestZoom = 0.2;

    explicit CZR_NuboToolUI_ZoomOut(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnTap(int x, int y, int keys) override;
};
