#pragma once
// The eyedropper tool: while the button is held the fill and stroke section shows the appearance
// of the object under the pointer; the release copies its fill, stroke or both (the options bar's
// "dropper_sample") to the selected objects as one "Fill/Stroke" edit.

#include "canvas/NuboToolUI.h"

class CZR_NuboObject;

class CZR_NuboToolUI_EyeDropper : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_EyeDropper(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}
    ~CZR_NuboToolUI_EyeDropper() override = default;

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;

    // Shows (apply false) or copies (apply true) the appearance of the object at (x, y) inches.
    void Sample(double x, double y, bool apply);
    // The top-most visible, unlocked object under (x, y) inches; none.
    CZR_NuboObject* FindSource(double x, double y) const;
};
