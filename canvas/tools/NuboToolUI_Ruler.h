#pragma once
// The ruler tool: a dragged line measures position, extent, length and angle, shown in the ruler
// section of the options bar. Shift holds the line to multiples of 45 degrees.

#include "canvas/NuboToolUI.h"

class CZR_NuboToolUI_Ruler : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Ruler(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}
    ~CZR_NuboToolUI_Ruler() override = default;

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnEscapeKey() override;

    // One step of the line to the window point.
    void TrackDrag(int x, int y);
    // Removes the line; the readouts keep the last measurement.
    void FinishDrag();

    // The end point held to a multiple of 45 degrees about the start (inches). The angle is
    // rounded by whole degrees: 22.7 gives 0, 67.9 gives 45, 68.0 gives 90.
    static void SnapToEighths(double startX, double startY, double& endX, double& endY);
};
