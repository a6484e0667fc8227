#pragma once
// The canvas's 28 tool classes. Each keeps the interface's defaults until its own behaviour is
// written; the canvas builds one of each and owns them for its whole life.

#include "canvas/NuboToolUI.h"
#include "canvas/tools/NuboToolUI_Arrow.h"
#include "canvas/tools/NuboToolUI_ArrowNode.h"
#include "canvas/tools/NuboToolUI_Draw.h"
#include "canvas/tools/NuboToolUI_Shape.h"
#include "canvas/tools/NuboToolUI_Hand.h"
#include "canvas/tools/NuboToolUI_Ruler.h"
#include "canvas/tools/NuboToolUI_SelectLasso.h"
#include "canvas/tools/NuboToolUI_Text.h"
#include "canvas/tools/NuboToolUI_Zoom.h"
#include "canvas/tools/NuboToolUI_ZoomOut.h"

#define NUBO_PLAIN_TOOL(name, base)                                                                                    \
    class name : public base {                                                                                         \
    public:                                                                                                            \
        explicit name(CZR_NuboControlMatUI* canvas) : base(canvas) {}                                                  \
    };

NUBO_PLAIN_TOOL(CZR_NuboToolUI_EyeDropper, CZR_NuboToolUI)
NUBO_PLAIN_TOOL(CZR_NuboToolUI_DrawFreehand, CZR_NuboToolUI)
NUBO_PLAIN_TOOL(CZR_NuboToolUI_DrawBrush, CZR_NuboToolUI)
NUBO_PLAIN_TOOL(CZR_NuboToolUI_Erase, CZR_NuboToolUI)
NUBO_PLAIN_TOOL(CZR_NuboToolUI_Gradient, CZR_NuboToolUI)
NUBO_PLAIN_TOOL(CZR_NuboToolUI_Cut, CZR_NuboToolUI)
NUBO_PLAIN_TOOL(CZR_NuboToolUI_StencilBridge, CZR_NuboToolUI)

#undef NUBO_PLAIN_TOOL

// The distortion and crop tools grab their handles within a square of this many window pixels.
class CZR_NuboToolUI_Distort : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Distort(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}
    void SetHandleSize(int pixels) { m_handleSize = pixels; }
    int GetHandleSize() const { return m_handleSize; }

    // The envelope's four corners in inches (x, y pairs from the top-left clockwise) and the one
    // being dragged (1-4, 0 none).
    double corners[8] = {};
    int activeCorner = 0;

private:
    int m_handleSize = 0;
};

class CZR_NuboToolUI_Crop : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Crop(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}
    void SetHandleSize(int pixels) { m_handleSize = pixels; }
    int GetHandleSize() const { return m_handleSize; }

    // The handle being dragged (1-8 from the top-left clockwise, 0 none).
    int activeHandle = 0;

private:
    int m_handleSize = 0;
};
