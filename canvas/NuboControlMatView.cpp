// The canvas's view geometry: where the mat lies in the window at a zoom and scroll, the scrollable
// content, the conversions between window pixels and inches, and setting the zoom.

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/DrawSettings.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPixelsPerInch = 96.0;
constexpr double kRimAtZoom1 = 40.0;
constexpr double kBorderAtZoom1 = 12.0;
constexpr double kMatSpacingAtZoom1 = 10.0;
// The rim and border of both sides at zoom 1 (2 x 40 + 2 x 12).
constexpr double kFrameAtZoom1 = 104.0;
// The view accepts zooms inside (kMinZoom, kMaxZoom].
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 100.0;

// A pixel value that stays inside an int whatever the size and zoom.
int ClampToInt(double value)
{
    // Not-a-number is the one value unequal to itself. It is caught here because std::clamp would
    // pass it through and converting it to int is undefined.
    if (!(value == value))
        return 0;
    // A quarter of the int range, about 536 million, leaves room to add an origin or a margin to a
    // clamped value without overflow.
    constexpr double kLimit = std::numeric_limits<int>::max() / 4;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// The lower bound is excluded and the upper included: 0.01 is refused, 100 accepted. Not-a-number
// fails both comparisons and is refused too.
bool IsViewZoom(double zoom)
{
    return zoom > kMinZoom && zoom <= kMaxZoom;
}

// A side in inches that the layout can take: not a number, negative or absurd sizes become 0.
double SaneInches(double inches)
{
    // Written as a negated test so that not-a-number, which fails every ordered comparison, lands
    // here together with the negatives.
    if (!(inches >= 0.0))
        return 0.0;
    // Infinity also ends at this cap. At zoom 100 a capped side is still 960 million pixels, so
    // pixel results need ClampToInt as well.
    return std::min(inches, 100000.0);
}

} // namespace

// Without a document the mat counts as shown as set, so SetZoom can lay out the view before one is
// attached.
int CZR_NuboControlMatUI::GetDocumentOrientationFlags() const
{
    CZR_NuboDocument* document = GetDocument();
    return document && document->GetOrientation() == 1 ? kMatRotated : kMatShownAsSet;
}

void CZR_NuboControlMatUI::StoreOrigin()
{
    NuboDrawSettings& settings = GetDrawSettings();
    settings.canvasOriginX = m_originX;
    settings.canvasOriginY = m_originY;
}

// Takes whole inches and relies on the zoom, rim, border and margin that SetMatSize has just
// stored. The content rectangle leaves out the margins, while the origin includes them. For a side
// of 12 at zoom 1 the content is 12 x 96 + 80 + 24 = 1256 pixels and the origin is 36 + 40 + 12 =
// 88.
RECT CZR_NuboControlMatUI::LayoutForMatSize(int wholeWidth, int wholeHeight)
{
    m_contentRect = RECT{0, 0, ClampToInt(wholeWidth * m_zoom * kPixelsPerInch + 2.0 * m_rimX + 2.0 * m_borderX),
                         ClampToInt(wholeHeight * m_zoom * kPixelsPerInch + 2.0 * m_rimY + 2.0 * m_borderY)};
    m_originX = m_marginX + m_rimX + m_borderX;
    m_originY = m_marginY + m_rimY + m_borderY;
    m_wholeWidth = wholeWidth;
    m_wholeHeight = wholeHeight;
    // With no window this stays all zero, and the origin in the parent then equals the origin in
    // the window.
    RECT inParent{};
    GetRectInParentWindow(inParent);
    m_originInParentX = m_originX + inParent.left;
    m_originInParentY = m_originY + inParent.top;
    m_horizontalRulerRect = RECT{0, 0, m_clientWidth, m_rulerThickness};
    m_verticalRulerRect = RECT{0, 0, m_rulerThickness, m_clientHeight};
    StoreOrigin();
    return m_contentRect;
}

// Recomputes all geometry that depends on the mat size or the zoom, so it must run after either
// changes. The sides are stored as given and swapped only in the shown pair, which lets repeated
// orientation changes start from the same values.
void CZR_NuboControlMatUI::SetMatSize(double width, double height, int flags)
{
    m_matWidth = SaneInches(width);
    m_matHeight = SaneInches(height);
    m_orientationAsSet = (flags & kMatShownAsSet) != 0;
    m_rulerThickness = 20;
    m_marginX = m_marginY = 36;
    m_matShownWidth = m_orientationAsSet ? m_matWidth : m_matHeight;
    m_matShownHeight = m_orientationAsSet ? m_matHeight : m_matWidth;
    // Rim, border and spacing follow the zoom and lose their fraction: at zoom 0.33 the rim is
    // 13.2, kept as 13. The ruler thickness and the margin above keep their pixel size at every
    // zoom.
    m_rimX = m_rimY = ClampToInt(kRimAtZoom1 * m_zoom);
    m_borderX = m_borderY = ClampToInt(kBorderAtZoom1 * m_zoom);
    m_matSpacing = ClampToInt(kMatSpacingAtZoom1 * m_zoom);
    m_fixedMatSpacing = 6;
    // Adding 0.95 before truncating rounds up to whole inches but forgives a small excess: 11.5
    // becomes 12, 12.04 stays 12 and 12.1 becomes 13.
    LayoutForMatSize(static_cast<int>(m_matShownWidth + 0.95), static_cast<int>(m_matShownHeight + 0.95));
    ResizeSurfaces();
    if (flags & kMatRedrawNow) {
        DrawMatLayer(m_matSurface);
        RepaintIfAttached();
        PaintCompositeForTool();
    }
}

void CZR_NuboControlMatUI::SetMaterialSize(double width, double height, int flags)
{
    m_materialWidth = SaneInches(width);
    m_materialHeight = SaneInches(height);
    const bool rotated = (flags & kMatRotated) != 0;
    m_materialShownWidth = rotated ? m_materialHeight : m_materialWidth;
    m_materialShownHeight = rotated ? m_materialWidth : m_materialHeight;
    if (flags & kMatRedrawNow) {
        DrawMatLayer(m_matSurface);
        RepaintIfAttached();
    }
}

void CZR_NuboControlMatUI::SetMatOrientation(int flags)
{
    // The material goes first with the redraw bit removed, so the single redraw in SetMatSize
    // shows both new sizes.
    SetMaterialSize(m_materialWidth, m_materialHeight, flags & ~kMatRedrawNow);
    SetMatSize(m_matWidth, m_matHeight, flags);
}

void CZR_NuboControlMatUI::OnUnitsChanged(int, int flags)
{
    if (flags & kMatRedrawNow) {
        SetMatSize(m_matWidth, m_matHeight, flags);
        return;
    }
    // The geometry is kept in inches whatever the units, so without a redraw request the rulers
    // alone are drawn again.
    DrawRulers();
    DrawRulerOverlay(true);
}

// Sets the view's zoom and rebuilds the layout with a redraw. The scroll position and the
// document's own zoom are left to the callers, as ZoomToRect shows.
void CZR_NuboControlMatUI::SetZoom(double zoom)
{
    // A zoom the view cannot show (a damaged file, a division by an empty band) is taken as 1.
    m_zoom = IsViewZoom(zoom) ? zoom : 1.0;
    GetDrawSettings().canvasZoom = m_zoom;
    SetMatSize(m_matWidth, m_matHeight, GetDocumentOrientationFlags() | kMatRedrawNow);
}

// Zooms, then scrolls so that the point x, y, in inches, comes to the middle of the client area.
// At zoom 2 the origin is 36 + 80 + 24 = 140, so x = 6 in a client 800 wide gives 140 + 1152 - 400
// = 892.
void CZR_NuboControlMatUI::ZoomAt(double zoom, double x, double y)
{
    SetZoom(zoom);
    int extentX = 0;
    int extentY = 0;
    GetScrollExtent(extentX, extentY);
    // The zoom has changed the extent, so the host gets the new range before the new position.
    if (m_host)
        m_host->SetScrollRange(extentX, extentY);
    if (!std::isfinite(x) || !std::isfinite(y))
        x = y = 0.0;
    const double sx = m_originX + kPixelsPerInch * x * m_zoom - m_clientWidth / 2;
    const double sy = m_originY + kPixelsPerInch * y * m_zoom - m_clientHeight / 2;
    SetScrollClamped(ClampToInt(sx), ClampToInt(sy));
}

// Limits the position at zero only; no upper limit is applied here. With a host the scroll members
// are not written here: OnScrolled reads the position back from it.
void CZR_NuboControlMatUI::SetScrollClamped(int x, int y)
{
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (m_host)
        m_host->SetScrollPosition(x, y);
    else {
        m_scrollX = x;
        m_scrollY = y;
    }
}

// The band is in pixels at 96 per inch, measured from the mat's corner with no zoom applied. The
// tighter side decides: a 400 x 300 band in an 800 x 900 client gives min(2, 3) = 2.
void CZR_NuboControlMatUI::ZoomToRect(const RECT& rect)
{
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    // An empty band asks for no zoom at all.
    if (!(width > 0.0) || !(height > 0.0) || m_clientWidth <= 0 || m_clientHeight <= 0)
        return;
    double zoom = std::min(m_clientWidth / width, m_clientHeight / height);
    // The view and the document keep one zoom: a band that would need more than the largest zoom
    // is shown at the largest.
    zoom = std::clamp(zoom, 0.0, kMaxZoom);
    // A band so large that it needs 0.01 or less is dropped here, before the document or the view
    // has changed.
    if (!IsViewZoom(zoom))
        return;
    if (CZR_NuboDocument* document = GetDocument())
        document->SetMatZoom(zoom);
    SetZoom(zoom);
    // Uses the origin after SetZoom, since rim and border have moved it. Edges are multiplied by
    // the zoom alone because they are already pixels.
    const double sx = m_originX + (rect.left + width / 2) * m_zoom - m_clientWidth / 2;
    const double sy = m_originY + (rect.top + height / 2) * m_zoom - m_clientHeight / 2;
    if (m_host)
        m_host->UpdateCanvasExtent();
    SetScrollClamped(ClampToInt(sx), ClampToInt(sy));
}

// Returns the zoom at which the mat with its frame and margins fits the client, and leaves the
// view at zoom 1, so the caller has to apply the result. A 12 inch side in a client of 1000 gives
// 964 / 1328, about 0.73.
double CZR_NuboControlMatUI::ComputeFitZoom()
{
    SetZoom(1.0);
    const double across =
        (m_clientWidth - m_marginX) / (m_wholeWidth * kPixelsPerInch + 2.0 * m_marginX + kFrameAtZoom1);
    const double down =
        (m_clientHeight - m_marginY) / (m_wholeHeight * kPixelsPerInch + 2.0 * m_marginY + kFrameAtZoom1);
    return std::min(across, down);
}

void CZR_NuboControlMatUI::OnScrolled()
{
    int x = 0;
    int y = 0;
    if (m_host)
        m_host->GetScrollPosition(x, y);
    m_scrollX = std::max(x, 0);
    m_scrollY = std::max(y, 0);
    if (m_previewMode) {
        Redraw(0);
        return;
    }
    penHoverObject = nullptr;
    DrawMatLayerForPan();
    // When the object layer cannot be produced by panning, it is drawn in full. Both come before
    // the marks and the overlays, which lie on top.
    if (!DrawObjectLayerForPan())
        DrawObjectLayer(m_objectSurface, 255);
    ComposeNodeMarks();
    DrawSelectionOverlay(m_compositeSurface);
    DrawRulerOverlay(false);
    PaintCompositeForTool();
    Flush();
}

void CZR_NuboControlMatUI::GetContentSize(int& width, int& height)
{
    // The sum is made in double, so a content side already at the clamp limit cannot overflow. The
    // rectangle starts at 0, which makes its right edge the width.
    width = ClampToInt(static_cast<double>(m_contentRect.right) + 2.0 * m_marginX);
    height = ClampToInt(static_cast<double>(m_contentRect.bottom) + 2.0 * m_marginY);
}

void CZR_NuboControlMatUI::GetScrollExtent(int& x, int& y)
{
    int width = 0;
    int height = 0;
    GetContentSize(width, height);
    // Zero when the content fits. Content of 1328 pixels in a client of 1000 can scroll by 328.
    x = std::max(0, ClampToInt(static_cast<double>(width) - m_clientWidth));
    y = std::max(0, ClampToInt(static_cast<double>(height) - m_clientHeight));
}

RECT CZR_NuboControlMatUI::GetUnzoomedContentRect(double width, double height)
{
    return RECT{0, 0, ClampToInt(SaneInches(width) * kPixelsPerInch + 2.0 * m_rimX + 2.0 * m_borderX),
                ClampToInt(SaneInches(height) * kPixelsPerInch + 2.0 * m_rimY + 2.0 * m_borderY)};
}

// The inverse of DocumentToWindow. At zoom 2, origin 140 and no scroll, window x 332 is (332 -
// 140) / 2 / 96 = 1 inch. Points off the mat are not limited and may come out negative.
void CZR_NuboControlMatUI::WindowToDocument(double x, double y, double& outX, double& outY)
{
    outX = (m_scrollX + x - m_originX) / m_zoom / kPixelsPerInch;
    outY = (m_scrollY + y - m_originY) / m_zoom / kPixelsPerInch;
}

void CZR_NuboControlMatUI::DocumentToWindow(double x, double y, double& outX, double& outY)
{
    outX = kPixelsPerInch * m_zoom * x + m_originX - m_scrollX;
    outY = kPixelsPerInch * m_zoom * y + m_originY - m_scrollY;
}

RECT CZR_NuboControlMatUI::DocumentRectToWindow(double left, double top, double right, double bottom)
{
    double l = 0, t = 0, r = 0, b = 0;
    DocumentToWindow(left, top, l, t);
    DocumentToWindow(right, bottom, r, b);
    return RECT{ClampToInt(l), ClampToInt(t), ClampToInt(r), ClampToInt(b)};
}

// Unlike DocumentRectToWindow this takes pixels at 96 per inch, so the edges need the zoom but no
// inch factor.
RECT CZR_NuboControlMatUI::PixelRectToWindow(const RECT& p)
{
    auto edge = [this](double v, int origin, int scroll) { return ClampToInt(v * m_zoom + origin - scroll); };
    return RECT{edge(p.left, m_originX, m_scrollX), edge(p.top, m_originY, m_scrollY),
                edge(p.right, m_originX, m_scrollX), edge(p.bottom, m_originY, m_scrollY)};
}

bool CZR_NuboControlMatUI::GetSelectionWindowRect(RECT& out)
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page)
        return false;
    NuboSelectionRect bounds;
    page->GetSelection().GetBounds(bounds, 0);
    // Selection bounds are in pixels at 96 per inch and are turned into inches first. With no
    // page, out is left untouched.
    out = DocumentRectToWindow(bounds.x0 / kPixelsPerInch, bounds.y0 / kPixelsPerInch, bounds.x1 / kPixelsPerInch,
                               bounds.y1 / kPixelsPerInch);
    return true;
}

bool CZR_NuboControlMatUI::ScreenToDocument(int screenX, int screenY, double& x, double& y)
{
    POINT point{screenX, screenY};
    if (m_window)
        ScreenToClient(m_window, &point);
    WindowToDocument(point.x, point.y, x, y);
    // x and y are filled in even when the result is false. The test uses the rounded-up size,
    // edges included, so a mat 11.5 wide accepts up to 12.
    return x >= 0.0 && x <= m_wholeWidth && y >= 0.0 && y <= m_wholeHeight;
}

void CZR_NuboControlMatUI::ApplyViewTransform(CZR_NuboGraphicsContext& surface)
{
    surface.SetScale(m_zoom);
    if (cairo_t* cr = surface.GetCairo()) {
        cairo_scale(cr, m_zoom, m_zoom);
        // The scale is already in force, so the shift is divided by the zoom: an origin of 140 at
        // zoom 2 is a shift of 70, which lands on pixel 140. Both calls add to the matrix already
        // set, so applying this twice without a restore doubles the effect.
        cairo_translate(cr, (m_originX - m_scrollX) / m_zoom, (m_originY - m_scrollY) / m_zoom);
    }
}

// Units per inch: a length in inches times this gives the document's units, for example 2 inches x
// 25.4 = 50.8 millimetres.
double CZR_NuboControlMatUI::GetUnitFactor()
{
    CZR_NuboDocument* document = GetDocument();
    switch (document ? document->GetUnits() : 0) {
    case kDocumentUnitsMillimetres:
        return 25.4;
    case kDocumentUnitsCentimetres:
        return 2.54;
    default:
        return 1.0;
    }
}

void CZR_NuboControlMatUI::GetCursorPosition(int& x, int& y)
{
    // A stored message point takes precedence over the live cursor, which may have moved on since.
    // It is used unconverted, so it must already be in client pixels.
    if (m_pointerMessagePoint) {
        x = m_pointerMessagePoint->x;
        y = m_pointerMessagePoint->y;
        return;
    }
    POINT point{};
    ::GetCursorPos(&point);
    if (m_window)
        ScreenToClient(m_window, &point);
    x = point.x;
    y = point.y;
}

void CZR_NuboControlMatUI::GetCursorDocumentPosition(double& x, double& y)
{
    int wx = 0;
    int wy = 0;
    GetCursorPosition(wx, wy);
    WindowToDocument(wx, wy, x, y);
}

bool CZR_NuboControlMatUI::IsDocumentPointVisible(double x, double y)
{
    double left = 0, top = 0, right = 0, bottom = 0;
    WindowToDocument(0, 0, left, top);
    WindowToDocument(m_clientWidth, m_clientHeight, right, bottom);
    return x >= left && x <= right && y >= top && y <= bottom;
}

void CZR_NuboControlMatUI::GetViewCentre(double& x, double& y)
{
    WindowToDocument(m_clientWidth / 2, m_clientHeight / 2, x, y);
}

// Each axis is chosen separately: the middle of the client if the mat runs past its edge, else the
// middle of the mat. With origin 88 and a mat 1152 wide, a client of 1000 gives 500 and one of
// 1400 gives 88 + 576 = 664.
void CZR_NuboControlMatUI::GetPlacementCentre(double& x, double& y)
{
    const double matWidth = m_wholeWidth * kPixelsPerInch * m_zoom;
    const double matHeight = m_wholeHeight * kPixelsPerInch * m_zoom;
    const double wx = m_originX + matWidth > m_clientWidth ? m_clientWidth / 2.0 : m_originX + matWidth / 2.0;
    const double wy = m_originY + matHeight > m_clientHeight ? m_clientHeight / 2.0 : m_originY + matHeight / 2.0;
    WindowToDocument(wx, wy, x, y);
}

void CZR_NuboControlMatUI::GetPlacementCorner(double& x, double& y)
{
    const double matWidth = m_wholeWidth * kPixelsPerInch * m_zoom;
    const double matHeight = m_wholeHeight * kPixelsPerInch * m_zoom;
    double wx = m_originX + matWidth > m_clientWidth ? m_clientWidth / 4.0 : m_originX + matWidth / 4.0;
    double wy = m_originY + matHeight > m_clientHeight ? m_clientHeight / 4.0 : m_originY + matHeight / 4.0;
    // Keeps the corner at least 0.3 inch inside the mat's origin. In a client 400 wide at zoom 1,
    // a quarter is 100, but 88 + 28.8 = 116.8 wins.
    const double least = 0.3 * kPixelsPerInch * m_zoom;
    wx = std::max(wx, m_originX + least);
    wy = std::max(wy, m_originY + least);
    WindowToDocument(wx, wy, x, y);
}

void CZR_NuboControlMatUI::GetRectInParentWindow(RECT& out)
{
    out = RECT{};
    if (!m_window)
        return;
    CZR_Rect rect;
    GetRectInParent(rect);
    out = RECT{rect.left, rect.top, rect.right, rect.bottom};
}
