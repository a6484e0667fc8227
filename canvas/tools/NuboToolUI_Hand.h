#pragma once
// The hand tool: drags the mat to scroll the view. Space pushes it for a while over the selection,
// node and zoom tools; Ctrl hands over to the selection tool (or, when the hand itself was pushed
// over the selection or node tool, to the zoom tool).

#include "canvas/NuboToolUI.h"

class CZR_NuboToolUI_Hand : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Hand(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnModifierKeys(int flags) override { PushForModifiers(flags); }

    // True when the flags made it push another tool.
    bool PushForModifiers(int flags);
};
