#pragma once
// Values the object drawing reads, process-wide: the main window copies the preferences in
// ("fill_closed_only") and the canvas sets its zoom. User-interface thread only.

struct NuboDrawSettings {
    // Filling leaves open sub-paths out and strokes them instead.
    bool fillClosedOnly = true;
    // The canvas zoom: control handles keep their size on screen.
    double canvasZoom = 1.0;
    // The canvas's window position of document point (0, 0) before scrolling.
    double canvasOriginX = 0.0;
    double canvasOriginY = 0.0;
};

inline NuboDrawSettings& GetDrawSettings()
{
    static NuboDrawSettings settings;
    return settings;
}

// The translucency factor of object drawing (flag 0x20 multiplies the fill's alpha by it), from 0 to
// 1: the main window sets it from the user's setting, and the cut preview's artwork changes it for
// a moment around a piece and puts it back.
extern double objectTranslucency;
