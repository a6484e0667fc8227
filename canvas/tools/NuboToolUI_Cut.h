#pragma once
// The knife tool: a straight line dragged across the canvas (Shift: multiples of 45 degrees)
// splits every visible, unlocked object whose box it crosses, as one "Knife" edit. A release or
// Escape ends the line and cuts.

#include "canvas/NuboToolUI.h"

class CZR_NuboToolUI_Cut : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Cut(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}
    ~CZR_NuboToolUI_Cut() override = default;

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnEscapeKey() override;

    // One step of the line to the window point.
    void DragKnifeLine(int x, int y);
    // Cuts along the line from the drag's start to its current point.
    void CutAlongLine();
};
