#pragma once
// Drawing helpers the line and stroke tools share: the window rectangle a feedback line covers,
// putting the bare objects back over part of the composite, and a scope that draws on a surface
// in document units. User-interface thread only.

#include "platform/window/WindowTypes.h"

class CZR_NuboControlMatUI;
class CZR_NuboGraphicsContext;

namespace nubotools {

// The window rectangle spanned by two points in inches, grown by grow pixels on every side.
RECT LineWindowRect(CZR_NuboControlMatUI& canvas, double x1, double y1, double x2, double y2, int grow);
RECT GrowRect(const RECT& rect, int by);
RECT UnionRect(const RECT& a, const RECT& b);
// Paints the object surface over that part of the composite, removing any feedback there.
void RestoreFromObjects(CZR_NuboControlMatUI& canvas, const RECT& area);
// The whole composite from the object surface.
void RepaintComposite(CZR_NuboControlMatUI& canvas);
// A tool width as the options bar bounds it: above 10 inches it is 10; other values stay for the
// stroke object to refuse.
double BoundedToolWidth(double inches);
// A brush or eraser tip (inches): bounded as above; a stored width that is no positive number
// (0, negative, not a number) gives the tip the options bar starts with.
double TipWidth(double inches);
// The selection frame taken off the composite (its window rectangle grown by 8 pixels).
void HideSelectionFrame(CZR_NuboControlMatUI& canvas);
// Starts a line drag of the given mode at the pointer (in document units), not yet moved, with the
// selection frame taken off the composite so its handles do not lie over the line.
void BeginLineDrag(CZR_NuboControlMatUI& canvas, int mode);

// Saves the surface and applies the canvas's view transform; the destructor restores it.
class ViewScope {
public:
    ViewScope(CZR_NuboControlMatUI& canvas, CZR_NuboGraphicsContext& surface);
    ~ViewScope();
    ViewScope(const ViewScope&) = delete;
    ViewScope& operator=(const ViewScope&) = delete;

private:
    CZR_NuboGraphicsContext& m_surface;
    int m_depth;
};

} // namespace nubotools
