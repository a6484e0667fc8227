#pragma once
// The zoom tool: a click zooms in by 1.2 about the pressed point (Alt: out by 0.8), a drag draws a
// band that then fills the window. Ctrl hands over to the selection tool, Shift or Alt to the
// zoom-out tool while held. Only the view changes; nothing is recorded for undo.

#include "canvas/NuboToolUI.h"

class CZR_NuboToolUI_Zoom : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Zoom(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnModifierKeys(int flags) override { PushForModifiers(flags); }
    void OnEscapeKey() override;

    // True when the flags made it push another tool.
    bool PushForModifiers(int flags);
    // One step of the band (window pixels).
    void TrackDrag(int x, int y);
    // Zooms to the band, or about the pressed point for a click; without apply only the band goes.
    void FinishDrag(bool apply);
};
