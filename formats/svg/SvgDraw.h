#pragma once
// The drawing walk of the SVG reader: after reading, the element tree is drawn through a table of
// plain callbacks that the reader's user fills in. The walk knows nothing of what is drawn into;
// the receiver keeps all state, the inheritance of style properties and the stack of transforms
// included. Every element other than defs that has neither a clip path nor a mask sends exactly
// one Transform or one ApplyViewBox between its opening and its closing.

#include "formats/svg/SvgTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zrsvgparser {

class CZR_SvgElement;

struct CZR_SvgDrawCallbacks {
    void* user = nullptr;
    void (*BeginGroup)(void* user, double opacity, const char* id, const CZR_SvgStyleProperties& style);
    void (*EndGroup)(void* user, double opacity);
    void (*BeginElement)(void* user, const char* id, const CZR_SvgStyleProperties& style);
    void (*EndElement)(void* user);
    // Right before a MoveTo of path data: about how many points (anchors and control points, the
    // first one included) the sub-path it begins will take, counted from the data; a receiver
    // may make room for them at once.
    void (*ExpectPoints)(void* user, size_t points);
    void (*MoveTo)(void* user, double x, double y);
    void (*LineTo)(void* user, double x, double y);
    void (*CurveTo)(void* user, double x1, double y1, double x2, double y2, double x, double y);
    void (*QuadraticCurveTo)(void* user, double x1, double y1, double x, double y);
    void (*ArcTo)(void* user, double rx, double ry, double rotation, int32_t largeArc, int32_t sweep, double x,
                  double y);
    void (*ClosePath)(void* user);
    void (*SetColor)(void* user, const CZR_SvgColor& color);
    void (*SetFillOpacity)(void* user, double value);
    void (*SetFillPaint)(void* user, const CZR_SvgPaint& paint);
    void (*SetFillRule)(void* user, int32_t rule);
    void (*SetFontFamily)(void* user, const char* family);
    void (*SetFontSize)(void* user, double size);
    void (*SetFontStyle)(void* user, int32_t style);
    void (*SetFontWeight)(void* user, int32_t weight);
    void (*SetOpacity)(void* user, double value);
    void (*SetDashArray)(void* user, const double* values, int32_t count);
    void (*SetDashOffset)(void* user, const CZR_SvgLength& offset);
    void (*SetLineCap)(void* user, int32_t cap);
    void (*SetLineJoin)(void* user, int32_t join);
    void (*SetMiterLimit)(void* user, double limit);
    void (*SetStrokeOpacity)(void* user, double value);
    void (*SetStrokePaint)(void* user, const CZR_SvgPaint& paint);
    void (*SetStrokeWidth)(void* user, const CZR_SvgLength& width);
    void (*SetVisibility)(void* user, int32_t visible);
    void (*SetTextAnchor)(void* user, int32_t anchor);
    void (*Transform)(void* user, double a, double b, double c, double d, double e, double f);
    void (*ApplyViewBox)(void* user, double x, double y, double width, double height, uint32_t aspect,
                         const CZR_SvgLength& viewportX, const CZR_SvgLength& viewportY,
                         const CZR_SvgLength& viewportWidth, const CZR_SvgLength& viewportHeight);
    void (*SetViewportDimension)(void* user, const CZR_SvgLength& width, const CZR_SvgLength& height);
    void (*DrawLine)(void* user, const CZR_SvgLength& x1, const CZR_SvgLength& y1, const CZR_SvgLength& x2,
                     const CZR_SvgLength& y2);
    void (*EndPath)(void* user);
    void (*DrawEllipse)(void* user, const CZR_SvgLength& cx, const CZR_SvgLength& cy, const CZR_SvgLength& rx,
                        const CZR_SvgLength& ry);
    void (*DrawRect)(void* user, const CZR_SvgLength& x, const CZR_SvgLength& y, const CZR_SvgLength& width,
                     const CZR_SvgLength& height, const CZR_SvgLength& rx, const CZR_SvgLength& ry);
    void (*DrawText)(void* user, const CZR_SvgLength& x, const CZR_SvgLength& y, const char* text);
    // pixels: red, green, blue and alpha bytes, rows from the top.
    void (*DrawImage)(void* user, const uint8_t* pixels, int32_t pixelWidth, int32_t pixelHeight,
                      const CZR_SvgLength& x, const CZR_SvgLength& y, const CZR_SvgLength& width,
                      const CZR_SvgLength& height);
    // Right after the group of a nested viewport (an svg element below the root, a marker) began and took its transform: what it holds shows only within this rectangle of
    // its own units, the viewport seen from inside.
    void (*ClipToViewport)(void* user, double x, double y, double width, double height);
    void (*BeginClip)(void* user, const char* id);
    void (*EndClip)(void* user);
    void (*BeginClipContent)(void* user, const char* id);
    void (*EndClipContent)(void* user);
    void (*BeginMask)(void* user, const char* id);
    void (*EndMask)(void* user);
    void (*BeginMaskContent)(void* user, const char* id);
    void (*EndMaskContent)(void* user);
    // The children of the outermost svg element of a large file in which nothing must be drawn
    // in order (CZR_SvgElement::orderedBelow): a receiver that can draw them apart, on threads of
    // its own with callbacks and state of their own, does so through DrawSvgChildren, sets status
    // to the first status of a child that is not 0 and answers true; false, or null, has them
    // drawn here one after the other. Called right where the first child would be drawn.
    bool (*DrawChildren)(void* user, CZR_SvgElement& parent, bool releasing, int32_t& status) = nullptr;
    // When set, a hidden shape's outline is still sent, announced by this call first: it paints
    // nothing, but a group's bounding box holds it (what draws nothing still has its geometry).
    void (*MeasureHidden)(void* user) = nullptr;
};

// Sets every entry to a function that does nothing (DrawChildren to null); receivers then set the
// ones they use.
void SetEmptySvgCallbacks(CZR_SvgDrawCallbacks& callbacks);

// Files with fewer elements are drawn on the one thread: starting threads would cost more.
constexpr size_t kDrawApartFromElements = 10000;

// For DrawChildren: draws the children first to last (not included) of parent as its own walk
// does, releasing the drawn shapes as it does, but leaving their ids to the document's
// DropIdIndex after the whole walk (the calls for other children may run on other threads at the
// same time). Answers the first status that is not 0.
int32_t DrawSvgChildren(CZR_SvgElement& parent, size_t first, size_t last, const CZR_SvgDrawCallbacks& callbacks,
                        bool releasing);
// The same for count elements held apart from their parent (null ones are passed over); released
// shapes are reset.
int32_t DrawSvgElements(std::unique_ptr<CZR_SvgElement>* elements, size_t count, const CZR_SvgDrawCallbacks& callbacks,
                        bool releasing);

// Whether the walk hands the children of element to DrawChildren (when the receiver has one): the
// outermost svg element of a large file in which nothing must be drawn in order, with more than
// one child, and no style sheet.
bool SvgRootDrawsChildrenApart(const CZR_SvgElement& element);

} // namespace zrsvgparser
