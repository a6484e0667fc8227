#pragma once
// The gradient tool: a line dragged over the canvas becomes the gradient direction of every
// selected object that has a gradient fill, as one "Gradient" edit. Escape applies the line drawn
// so far.

#include "canvas/NuboToolUI.h"

class CZR_NuboToolUI_Gradient : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Gradient(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}
    ~CZR_NuboToolUI_Gradient() override = default;

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnEscapeKey() override;

    void TrackDrag(int x, int y);
    void FinishDrag();
};
