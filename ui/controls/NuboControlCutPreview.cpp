/*
 * Composes a picture of the cutter, its mat and the job's objects on an off-screen cairo surface
 * and copies it to the window. CreateMatRenderer chooses the artwork for the cutter, Layout
 * derives the mat rectangle and the zoom from it, and Draw paints everything in layers. Sizes are
 * kept in document units of 96 per inch; zoom and the scroll position turn them into pixels, and
 * WindowToMat goes the opposite way. ComputeMatRect has to run before anything that fits or
 * scrolls, because matRect is what those steps measure. Drawing and showing are separate: Draw
 * changes the surface only, while Paint copies it to the window.
 */
#include "ui/controls/NuboControlCutPreview.h"

#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboDevice.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlCutPreviewData.h"
#include "ui/controls/NuboControlCutPreview_Cutter.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <typeinfo>

namespace {

constexpr double kUnits = 96.0; // document units per inch
constexpr uint32_t kOnlySelected = 0x200000;
constexpr COLORREF kObjectColor = 0xFF0000;
constexpr COLORREF kMarkerColor = 0x0000FF;
constexpr int kPanThreshold = 5;

ControlWindowClass g_previewClass;

double ThousandthsToInches(int32_t value)
{
    // Whole and fractional parts are split by integer arithmetic: 12500 gives 12 + 500 / 1000.0 =
    // 12.5. Both parts carry the sign, so -1500 gives -1.5.
    return value / 1000 + (value % 1000) / 1000.0;
}

int Trunc(double value)
{
    // Converting a NaN or an out-of-range double to int is undefined behaviour, so such values
    // become 0 or are clamped first. The fraction is cut towards zero: -2.7 gives -2.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

// The renderer of a brand and model, with the corner and the feed-arrow bits it brings.
struct RendererChoice {
    enum Kind {
        kNone,
        kOrvane,
        kSilverBullet,
        kEcraft,
        kGazelle,
        kIVorn,
        kTavix,
        kKnkZing,
        kKnkForce,
        kKovari,
        kPazzles,
        kSD,
        kCameo,
        kPortrait,
    };
    Kind kind = kNone;
    // Bit 0 set means the right side and bit 1 the bottom, so 0 is top left, 1 top right, 2 bottom
    // left and 3 bottom right.
    int corner = 3;
    // Bit 1 asks for arrows on the far side of the mat (below it, or to its right in orientation
    // 0), bit 2 for arrows on the near side. Draw lets bit 1 win if both are set.
    uint32_t feed = 0;
    bool known = false; // a brand of the table (the others keep every default)
};

// The model matters for brands 13, 28 and 54 only. Brand 13 with model 23, for instance, gets
// kIVorn, corner 0 and near arrows, while its other models get kTavix, corner 3 and far arrows. A
// listed brand may have kNone: it has no artwork, but its corner and arrows still count, unlike a
// brand that is not listed.
RendererChoice ChooseRenderer(int brand, int model)
{
    using K = RendererChoice;
    auto pick = [](K::Kind kind, int corner, uint32_t feed) { return RendererChoice{kind, corner, feed, true}; };
    switch (brand) {
    case 2:
    case 4:
    case 11:
    case 16:
    case 18:
    case 23:
    case 24:
    case 32:
    case 33:
    case 42:
    case 43:
    case 45:
    case 62:
    case 64:
    case 65:
        return pick(K::kOrvane, 3, 1);
    case 5:
    case 21:
    case 22:
    case 41:
    case 61:
        return pick(K::kSilverBullet, 3, 1);
    case 9:
    case 58:
    case 68:
        return pick(K::kNone, 0, 0);
    case 10:
        return pick(K::kEcraft, 2, 0);
    case 12:
        return pick(K::kGazelle, 3, 0);
    case 13:
        return model == 23 ? pick(K::kIVorn, 0, 2) : pick(K::kTavix, 3, 1);
    case 25:
        return pick(K::kNone, 2, 1);
    case 28:
        return model == 4 ? pick(K::kKnkZing, 3, 1) : pick(K::kSilverBullet, 3, 1);
    case 29:
        return pick(K::kKnkForce, 3, 1);
    case 30:
        return pick(K::kKnkZing, 3, 1);
    case 31:
    case 35:
        return pick(K::kKovari, 3, 1);
    case 36:
    case 37:
        return pick(K::kPazzles, 1, 2);
    case 54:
        if (model == 0)
            return pick(K::kSD, 0, 2);
        if (model == 1)
            return pick(K::kCameo, 0, 2);
        if (model == 2)
            return pick(K::kPortrait, 0, 2);
        // Other models of this brand keep the corner and the arrows but show no artwork.
        return pick(K::kNone, 0, 2);
    case 55:
    case 56:
        return pick(K::kCameo, 0, 2);
    case 57:
        return pick(K::kPortrait, 0, 2);
    case 60:
        return pick(K::kKovari, 3, 0);
    case 67:
    case 69:
        return pick(K::kNone, 3, 1);
    default:
        return RendererChoice{};
    }
}

std::unique_ptr<CZR_NuboControlCutPreview_Cutter> MakeRenderer(RendererChoice::Kind kind)
{
    using K = RendererChoice;
    switch (kind) {
    case K::kOrvane:
        return std::make_unique<CZR_NuboControlCutPreview_Orvane>();
    case K::kSilverBullet:
        return std::make_unique<CZR_NuboControlCutPreview_SilverBullet>();
    case K::kEcraft:
        return std::make_unique<CZR_NuboControlCutPreview_Ecraft>();
    case K::kGazelle:
        return std::make_unique<CZR_NuboControlCutPreview_Gazelle>();
    case K::kIVorn:
        return std::make_unique<CZR_NuboControlCutPreview_IVorn>();
    case K::kTavix:
        return std::make_unique<CZR_NuboControlCutPreview_Tavix>();
    case K::kKnkZing:
        return std::make_unique<CZR_NuboControlCutPreview_KnkZing>();
    case K::kKnkForce:
        return std::make_unique<CZR_NuboControlCutPreview_KnkForce>();
    case K::kKovari:
        return std::make_unique<CZR_NuboControlCutPreview_Kovari>();
    case K::kPazzles:
        return std::make_unique<CZR_NuboControlCutPreview_Pazzles>();
    case K::kSD:
        return std::make_unique<CZR_NuboControlCutPreview_SD>();
    case K::kCameo:
        return std::make_unique<CZR_NuboControlCutPreview_Cameo>();
    case K::kPortrait:
        return std::make_unique<CZR_NuboControlCutPreview_Portrait>();
    case K::kNone:
        // A null renderer is a regular result; the drawing and fitting code tests for it and then
        // shows the mat alone.
        break;
    }
    return nullptr;
}

} // namespace

CZR_NuboControlCutPreview::CZR_NuboControlCutPreview(CZR_NuboDocument* owner) : document(owner)
{
    g_previewClass.name = u"WNDCLASS_CONTROLNUBOCUTPREVIEW";
    g_previewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_previewClass);
    // Relies on document, set in the initialiser list, because GetCutter falls back to the
    // document's active cutter.
    CreateMatRenderer();
}

CZR_NuboControlCutPreview::~CZR_NuboControlCutPreview()
{
    renderer.reset();
    clickEvent.ClearHandlers();
    UnbindObject();
}

CZR_NuboCutter* CZR_NuboControlCutPreview::GetCutter() const
{
    // A cutter set on the control itself takes precedence over the document's. The result can be
    // null.
    if (m_cutter)
        return m_cutter;
    return document ? document->GetActiveCutter() : nullptr;
}

int CZR_NuboControlCutPreview::Orientation() const
{
    // Any value but 0 is treated as upright throughout; 0 turns the mat, so that its sides, mirror
    // directions and copy counts change places.
    return document ? document->GetOrientation() : 1;
}

int CZR_NuboControlCutPreview::BrandOfCutter() const
{
    CZR_NuboCutter* cutter = GetCutter();
    return cutter ? cutter->GetBrandId() : 0;
}

void CZR_NuboControlCutPreview::GetSides(double& sideA, double& sideB)
{
    // In inches. ComputeMatRect lays sideA across the view in an upright orientation and sideB
    // across it in orientation 0. Without a document a mat of 12 by 12 is assumed, and with copies
    // enabled the job's own mat size replaces both values.
    sideA = document ? ThousandthsToInches(document->GetMatHeight()) : 12.0;
    sideB = document ? ThousandthsToInches(document->GetMatWidth()) : 12.0;
    if (data && data->GetJob() && data->GetCopiesEnabled()) {
        sideA = data->GetJob()->matWidth;
        sideB = data->GetJob()->matHeight;
    }
}

bool CZR_NuboControlCutPreview::OnAttached()
{
    BindObject();
    // Double clicks then arrive as WM_LBUTTONDBLCLK, which Procedure passes on to the system, so
    // the second press neither starts a pan nor fires the click event again.
    if (m_window)
        SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    Layout();
    return true;
}

void CZR_NuboControlCutPreview::CreateMatRenderer()
{
    // These defaults are set first because both early returns below rely on them: without a
    // cutter, or with a brand that is not in the table, they stay in force.
    matOffsetY = 3.0;
    matOffsetX = 3.5;
    originCorner = 3;
    CZR_NuboCutter* cutter = GetCutter();
    if (!cutter)
        return;
    const RendererChoice choice = ChooseRenderer(cutter->GetBrandId(), cutter->current_model);
    if (!choice.known)
        return;
    std::unique_ptr<CZR_NuboControlCutPreview_Cutter> made = MakeRenderer(choice.kind);
    // Compares the dynamic types, after the null tests that make the dereference valid. For the
    // same family the existing renderer is kept and the new one is discarded, so its state
    // survives a change of model.
    const bool sameFamily = renderer && made && typeid(*renderer) == typeid(*made);
    if (!sameFamily) {
        // Another family: its artwork and its feed arrows replace the old ones.
        if (renderer || made)
            feedMarks = 0;
        renderer = std::move(made);
    }
    // Done for a kept renderer too, since a different cutter may use the same artwork.
    if (renderer)
        renderer->SetCutter(cutter);
    feedMarks |= choice.feed;
    originCorner = choice.corner;
}

int CZR_NuboControlCutPreview::GetRemaining(int index)
{
    // With counterB = 5, index 3 leaves 2; index 5 or more leaves 0 and never a negative number.
    return index < counterB ? counterB - index : 0;
}

void CZR_NuboControlCutPreview::SetData(CZR_NuboControlCutPreviewData* newData, bool redraw)
{
    // The pointer is only borrowed. Null is accepted: Draw then returns before it paints, and the
    // other users of data test it. The redraw reaches the surface, not yet the window.
    data = newData;
    if (redraw)
        Draw(0);
}

void CZR_NuboControlCutPreview::CreateSurface(int width, int height)
{
    gc.SetDeviceScale(WindowDeviceScale(m_window));
    (void)gc.CreateSurface(width, height, 2);
}

void CZR_NuboControlCutPreview::ComputeMatRect(double sideA, double sideB, CZR_Rect& out)
{
    const bool vertical = Orientation() != 0;
    const double across = vertical ? sideA : sideB;
    const double down = vertical ? sideB : sideA;
    out = CZR_Rect{0, 0, Trunc(2 * marginX + kUnits * across), Trunc(2 * marginY + kUnits * down)};
    originX = marginX;
    originY = marginY;
    matWidthIn = across;
    matHeightIn = down;
    const int left = Trunc(matOffsetX * kUnits);
    const int top = Trunc(matOffsetY * kUnits);
    matRect = CZR_Rect{left, top, Trunc(kUnits * across + left), Trunc(kUnits * down + top)};
}

void CZR_NuboControlCutPreview::ApplyMatFit(bool scroll)
{
    const double matW = matRect.Width(), matH = matRect.Height();
    if (matW <= 0 || matH <= 0)
        return;
    // The smaller ratio makes the whole mat fit, and 0.02 leaves a little room. A usable area of
    // 800 by 600 and a mat of 1152 by 1152 give min(0.694, 0.521) - 0.02 = 0.501. Results that are
    // too small or not finite become kZoomFloor.
    double fit = std::min((gc.GetWidth() - marginX - 10) / matW, (gc.GetHeight() - marginY - 10) / matH) - 0.02;
    zoom = std::isfinite(fit) && fit >= kZoomFloor ? fit : kZoomFloor;
    // Scrolls past the offset, where the cutter artwork lies, so that the mat's top left corner
    // sits at the margin.
    if (scroll && m_view)
        m_view->SetScrollPosition(Trunc(kUnits * matOffsetX * zoom), Trunc(kUnits * matOffsetY * zoom));
}

// Needs a renderer, which the callers check. The artwork and the mat are fitted together: upright,
// the artwork's height is added to the mat's; in orientation 0 the artwork is turned, so its
// height adds to the width instead. The view starts at 0, 0 because the artwork should be visible
// too.
void CZR_NuboControlCutPreview::ApplyArtworkFit()
{
    const double artW = renderer->GetArtworkWidth(), artH = renderer->GetArtworkHeight();
    const double viewW = gc.GetWidth() - marginX - 10, viewH = gc.GetHeight() - marginY - 10;
    double fit = Orientation() != 0 ? std::min(viewW / (artW * kUnits), viewH / (artH * kUnits + matRect.Height()))
                                    : std::min(viewW / (artH * kUnits + matRect.Width()), viewH / (artW * kUnits));
    zoom = std::isfinite(fit) && fit >= kZoomFloor ? fit : kZoomFloor;
    if (m_view)
        m_view->SetScrollPosition(0, 0);
}

void CZR_NuboControlCutPreview::Layout()
{
    CZR_Rect client;
    if (m_window)
        GetClientRect(client);
    double sideA = 0, sideB = 0;
    GetSides(sideA, sideB);
    OnMatSizeChanged(sideA, sideB);
    // The surface has to exist before the fits below, which measure it. It starts white so that a
    // paint before the first Draw shows a blank area. Later size changes are handled by UpdateSize
    // and Draw.
    if (!gc.GetSurface() && client.Width() > 0 && client.Height() > 0) {
        CreateSurface(client.Width(), client.Height());
        if (cairo_t* cr = gc.GetCairo()) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
        }
    }
    if (renderer) {
        (void)renderer->Setup(document, sideA, sideB);
        // Setup may change the renderer's offsets, so they are read after it, and ComputeMatRect
        // follows because matRect starts at these offsets.
        matOffsetX = renderer->matOffsetX;
        matOffsetY = renderer->matOffsetY;
    } else {
        matOffsetX = 0.0;
        matOffsetY = 0.0;
    }
    ComputeMatRect(sideA, sideB, contentRect);
    const int brand = BrandOfCutter();
    if ((brand == 13 || brand == 14) && renderer && renderer->GetArtworkWidth() > 0)
        ApplyArtworkFit();
    else
        ApplyMatFit(true);
}

void CZR_NuboControlCutPreview::UpdateSize(int flags)
{
    // Flag bits: 2 makes a new surface of the window's size, 4 lays everything out again, 8
    // suppresses the copy to the window. The surface comes first because the layout's zoom depends
    // on its size.
    if (flags & 2) {
        CZR_Rect client;
        if (m_window)
            GetClientRect(client);
        CreateSurface(client.Width(), client.Height());
    }
    if (flags & 4) {
        Layout();
        // Sets the zoom to the mat fit whatever Layout chose, so it also replaces an artwork fit.
        ApplyMatFit(true);
    }
    Draw(0);
    if (!(flags & 8))
        Present();
}

void CZR_NuboControlCutPreview::GetContentSize(int& width, int& height)
{
    // The size is in pixels at the current zoom, so it has to be asked for again after zooming.
    // Artwork more than 2 pixels wide sets the extent along its own width and adds its height to
    // the other direction, which orientation 0 swaps.
    const double z = zoom * kUnits;
    double w = matRect.Width() * zoom + 2 * marginX + matOffsetX * z;
    double h = matRect.Height() * zoom + 2 * marginY + matOffsetY * z;
    if (renderer && renderer->GetArtworkWidth() * z > 2.0) {
        const double artW = renderer->GetArtworkWidth(), artH = renderer->GetArtworkHeight();
        if (Orientation() != 0) {
            w = marginX + artW * z;
            h += artH * z;
        } else {
            w += artH * z;
            h = marginX + artW * z;
        }
    }
    width = Trunc(w);
    height = Trunc(h);
}

void CZR_NuboControlCutPreview::ScrollTo(int x, int y)
{
    // The scroll bars are updated first, because Draw reads the position back from the view.
    if (m_view)
        m_view->UpdateScrollBars(x, y);
    Draw(0);
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void CZR_NuboControlCutPreview::OnScrolled(bool repaint)
{
    Draw(0);
    if (repaint)
        Present();
}

void CZR_NuboControlCutPreview::OnScrollPositionChanged()
{
    // Flag 2 keeps the current zoom even when Draw has to make a new surface because the window
    // changed size.
    Draw(2);
    Present();
}

// Undoes the scroll, origin, zoom and offset of Draw to get inches on the mat. With scroll 0,
// origin 20, zoom 0.5 and offset 3.5, x = 260 gives 240 / 96 / 0.5 - 3.5 = 1.5.
void CZR_NuboControlCutPreview::WindowToMat(int x, int y, double& px, double& py)
{
    int sx = 0, sy = 0;
    if (m_view)
        m_view->GetScrollPosition(sx, sy);
    const double z = zoom > 0 ? zoom : kZoomFloor;
    px = (sx + x - originX) / kUnits / z - matOffsetX;
    py = (sy + y - originY) / kUnits / z - matOffsetY;
    // Turns the point back into the upright frame: with a mat height of 12, the point (2, 3)
    // becomes (9, 2).
    if (Orientation() == 0) {
        const double second = document ? ThousandthsToInches(document->GetMatHeight()) : 12.0;
        const double turnedX = second - py;
        py = px;
        px = turnedX;
    }
}

// Kinds 0 and 1 only calculate, while 2 and 5 also store the zoom and scroll the view. The scroll
// arguments keep the caller's values for kind 0, for an unknown kind and for a design without
// bounds, so callers have to preset them.
double CZR_NuboControlCutPreview::ComputeZoom(int kind, int& scrollX, int& scrollY)
{
    const double viewW = gc.GetWidth(), viewH = gc.GetHeight();
    const double matW = matRect.Width(), matH = matRect.Height();
    switch (kind) {
    case 0: {
        // Counts the strip left of the mat as well, so that the mat with its offset fills the
        // width.
        const double span = matW + matOffsetX * kUnits;
        return span > 0 ? (viewW - 2 * marginX) / span : 1.0;
    }
    case 1: {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!data || !data->GetBounds(x0, y0, x1, y1) || x1 <= x0 || y1 <= y0)
            return 1.0;
        const double z =
            std::min((viewW - 2 * marginX) / ((x1 - x0) * kUnits), (viewH - 2 * marginY) / ((y1 - y0) * kUnits));
        int device = 0;
        if (data->GetDevice() && data->GetDevice()->cutter)
            device = data->GetDevice()->cutter->GetBrandId();
        // Cut mode 1 makes Draw move the design to the origin corner, so the scroll target has to
        // follow it. On a mat 1152 wide with corner 3, a design from 1 to 4 inches has 768 units
        // free on its right and its left edge lands at 96 + 768 = 864. Brands 58 and 59 are
        // excluded here just as in CutModeOfData.
        if (data->GetCutMode() != 1 || device == 58 || device == 59) {
            scrollX = Trunc(kUnits * x0 * z);
            scrollY = Trunc(kUnits * y0 * z);
        } else {
            const double w = std::max(matW - kUnits * x1, 0.0);
            const double h = Orientation() != 0 ? std::max(matH - kUnits * y1, 0.0) : std::min(-kUnits * y0, 0.0);
            const bool right = originCorner == 1 || originCorner == 3;
            const bool bottom = originCorner == 2 || originCorner == 3;
            scrollX = Trunc((kUnits * x0 + (right ? w : 0.0)) * z);
            scrollY = bottom ? Trunc((kUnits * y0 + h) * z) : 0;
        }
        // The bounds count from the mat's corner, the scroll position from the content's, hence
        // the added offset.
        scrollX = Trunc(scrollX + matOffsetX * kUnits * z);
        scrollY = Trunc(scrollY + matOffsetY * kUnits * z);
        return z;
    }
    case 2:
        scrollX = scrollY = 0;
        ApplyMatFit(true);
        return zoom;
    case 5:
        scrollX = scrollY = 0;
        if (renderer && renderer->GetArtworkWidth() > 0)
            ApplyArtworkFit();
        else
            ApplyMatFit(true);
        return zoom;
    default:
        return 1.0;
    }
}

void CZR_NuboControlCutPreview::ZoomIn()
{
    int sx = 0, sy = 0;
    if (m_view)
        m_view->GetScrollPosition(sx, sy);
    const double old = zoom;
    zoom += kZoomStep;
    // Scaling the position by the zoom ratio keeps roughly the same spot at the top left: 200 at
    // zoom 0.5 becomes 240 at zoom 0.6.
    if (m_view)
        m_view->UpdateScrollBars(Trunc(sx * zoom / old), Trunc(sy * zoom / old));
}

void CZR_NuboControlCutPreview::ZoomOut()
{
    int sx = 0, sy = 0;
    if (m_view)
        m_view->GetScrollPosition(sx, sy);
    const double old = zoom;
    zoom = std::max(zoom - kZoomStep, kZoomFloor);
    if (m_view && old > 0)
        m_view->UpdateScrollBars(Trunc(sx * zoom / old), Trunc(sy * zoom / old));
}

void CZR_NuboControlCutPreview::FitToMat()
{
    // Passes false because the scroll position is set just below through UpdateScrollBars.
    ApplyMatFit(false);
    if (m_view)
        m_view->UpdateScrollBars(Trunc(matOffsetX * kUnits * zoom), Trunc(matOffsetY * kUnits * zoom));
}

void CZR_NuboControlCutPreview::FitToDesign()
{
    // The current position is read first, since ComputeZoom leaves it unchanged when the data has
    // no usable bounds.
    int sx = 0, sy = 0;
    if (m_view)
        m_view->GetScrollPosition(sx, sy);
    zoom = ComputeZoom(1, sx, sy);
    if (m_view)
        m_view->UpdateScrollBars(sx, sy);
}

bool CZR_NuboControlCutPreview::Paint()
{
    if (!m_window || !gc.GetSurface())
        return false;
    HDC dc = GetDC(m_window);
    if (!dc)
        return false;
    (void)gc.StretchBlitToDC(gc.GetBounds(), dc, gc.GetBounds());
    ReleaseDC(m_window, dc);
    return false;
}

bool CZR_NuboControlCutPreview::OnLButtonDown(int x, int y, WPARAM)
{
    CZR_Point<double> point;
    WindowToMat(x, y, point.x, point.y);
    // In this mode a press reports its place on the mat in inches and starts no pan.
    if (mode == 1) {
        clickEvent.Fire(point);
        return true;
    }
    dragState = 1;
    // Two positions are kept: the press decides whether the pan threshold is passed, the last
    // position gives the distance of each step.
    lastMouseX = m_pressX = x;
    lastMouseY = m_pressY = y;
    SetCapture();
    return true;
}

bool CZR_NuboControlCutPreview::OnLButtonUp(int, int, WPARAM)
{
    ReleaseCapture();
    dragState = 0;
    return false;
}

bool CZR_NuboControlCutPreview::OnMouseMove(int x, int y, WPARAM)
{
    if (dragState == 1 && (std::abs(x - m_pressX) > kPanThreshold || std::abs(y - m_pressY) > kPanThreshold))
        dragState = 2;
    if (dragState == 2) {
        int sx = 0, sy = 0;
        if (m_view)
            m_view->GetScrollPosition(sx, sy);
        userPanned = true;
        // Subtracting the movement makes the picture follow the pointer: 10 pixels to the right
        // lower the position by 10. The first step covers the whole way since the press, because
        // the last position was not advanced below the threshold.
        if (m_view)
            m_view->UpdateScrollBars(sx - (x - lastMouseX), sy - (y - lastMouseY));
        lastMouseX = x;
        lastMouseY = y;
    }
    return false;
}

bool CZR_NuboControlCutPreview::OnRButtonUp(int, int, WPARAM)
{
    return false;
}

void CZR_NuboControlCutPreview::FillMatArea(CZR_NuboGraphicsContext& context)
{
    context.FillRect(RECT{matRect.left, matRect.top, matRect.right, matRect.bottom}, 0xFFFFFF);
}

void CZR_NuboControlCutPreview::DrawObjectList(CZR_NuboGraphicsContext& context,
                                               const std::vector<CZR_NuboObject*>& objects)
{
    for (CZR_NuboObject* object : objects)
        if (object)
            object->Draw(context, 0x10807, kObjectColor, kObjectColor);
}

void CZR_NuboControlCutPreview::DrawRendererForeground(CZR_NuboGraphicsContext& context)
{
    if (renderer)
        renderer->DrawForeground(context);
}

int CZR_NuboControlCutPreview::CutModeOfData()
{
    // Data without a driver is drawn as shown.
    CZR_NuboDevice* device = data ? data->GetDevice() : nullptr;
    // Mode 0 leaves the design where it was placed, so each missing link (driver, cutter or
    // settings) and brands 58 and 59 lead to it. Draw moves the design for mode 1 only.
    if (!device || !device->cutter)
        return 0;
    const int brand = device->cutter->GetBrandId();
    if (brand == 58 || brand == 59)
        return 0;
    CZR_NuboCutterSettings* settings = device->cutter->GetCurrentSettings();
    return settings ? static_cast<int>(settings->cutmode) : 0;
}

// Paints from back to front: grey ground, cutter background, mat, design or marker, cutter
// foreground, feed arrows, rulers. Without data it returns early and the surface keeps its last
// contents.
void CZR_NuboControlCutPreview::Draw(int flags)
{
    CZR_Rect client;
    if (m_window)
        GetClientRect(client);
    int sx = 0, sy = 0;
    if (m_view)
        m_view->GetScrollPosition(sx, sy);
    double sideA = 0, sideB = 0;
    GetSides(sideA, sideB);
    // Catches window size changes that nobody announced. Unless flag 2 is given, the zoom is then
    // set again to fit the width.
    if (m_window && client.Width() > 0 && client.Height() > 0 &&
        (client.Width() != gc.GetWidth() || client.Height() != gc.GetHeight() || !gc.GetSurface())) {
        CreateSurface(client.Width(), client.Height());
        ComputeMatRect(sideA, sideB, contentRect);
        if (!(flags & 2)) {
            int ignoredX = 0, ignoredY = 0;
            const double fit = ComputeZoom(0, ignoredX, ignoredY);
            zoom = std::isfinite(fit) && fit >= kZoomFloor ? fit : kZoomFloor;
        }
    }
    cairo_t* cr = gc.GetCairo();
    if (!data || !cr)
        return;
    const int cutMode = CutModeOfData();
    ComputeMatRect(sideA, sideB, contentRect);
    const bool vertical = Orientation() != 0;

    cairo_set_source_rgb(cr, 119 / 255.0, 119 / 255.0, 119 / 255.0);
    cairo_paint(cr);

    gc.Save();
    // The scroll is subtracted in pixels before the scaling, so everything drawn afterwards can
    // use unzoomed document units.
    cairo_translate(cr, originX - sx, originY - sy);
    cairo_scale(cr, zoom, zoom);
    gc.SetScale(zoom);
    if (renderer)
        renderer->DrawBackground(gc);
    FillMatArea(gc);
    DrawMatOverlay(gc, RECT{matRect.left, matRect.top, matRect.right, matRect.bottom});
    gc.Restore();
    gc.SetScale(zoom);

    uint32_t objectFlags = GetObjectDrawFlags();
    if (data->GetSelectionOnly())
        objectFlags |= kOnlySelected;

    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const bool haveBox = data->GetBounds(x0, y0, x1, y1);
    if (!haveBox)
        x0 = y0 = x1 = y1 = 0;
    double dx = 0, dy = 0;
    // Moves the design against the corner where the cutter starts. On a mat 1152 wide, a design
    // from 1 to 4 inches gets 1152 - 384 = 768 towards the right or -96 towards the left. The min
    // and max with 0 prevent a design that already reaches past an edge from being pulled back.
    // Mode 1 is left out because its marker shows a position as reported.
    if (mode != 1 && cutMode == 1 && haveBox) {
        const double mw = matRect.Width(), mh = matRect.Height();
        const double towardLeft = std::min(-kUnits * x0, 0.0), towardTop = std::min(-kUnits * y0, 0.0);
        const double towardRight = std::max(mw - kUnits * x1, 0.0), towardBottom = std::max(mh - kUnits * y1, 0.0);
        if (vertical) {
            dx = (originCorner == 1 || originCorner == 3) ? towardRight : towardLeft;
            dy = (originCorner == 2 || originCorner == 3) ? towardBottom : towardTop;
        } else if (originCorner == 1) {
            dx = towardLeft, dy = towardTop;
        } else if (originCorner == 2) {
            dx = towardRight, dy = mh - kUnits * y1;
        } else if (originCorner == 3) {
            dx = towardRight, dy = towardTop;
        }
        // Orientation 0 with corner 0 leaves the design where the user placed it.
    }

    gc.Save();
    cairo_translate(cr, originX - sx, originY - sy);
    cairo_scale(cr, zoom, zoom);
    // Works together with the half turn further down: rotating about the origin sends the mat to
    // negative coordinates, and this shift to the far corner brings it back. One without the other
    // would put the design off the mat.
    if (renderer && renderer->rotated)
        cairo_translate(cr, kUnits * matWidthIn, kUnits * matHeightIn);
    cairo_translate(cr, matOffsetX * kUnits + dx, matOffsetY * kUnits + dy);

    CZR_NuboCutJob* job = data->GetJob();
    const bool copies = data->GetCopiesEnabled() && job;
    // On a turned mat the design's horizontal direction runs down the screen, so the two mirror
    // settings change places.
    const bool mirrorH = vertical ? data->GetMirrorH() : data->GetMirrorV();
    const bool mirrorV = vertical ? data->GetMirrorV() : data->GetMirrorH();
    if (mirrorH) {
        double cx = 0;
        // Mirrored copies run the opposite way, so the whole grid has to move back over the same
        // area. Upright with corner 3, a design 3 inches wide, spacing 0.5 and 3 columns, the
        // shift is 3.5 * 96 * 2 = 672, and the last copy lands where the first one was.
        if (copies)
            cx = vertical ? (x1 - x0 + job->spacingX) * kUnits * (job->columns - 1)
                          : (x1 - x0 + job->spacingY) * kUnits * (job->rows - 1);
        // Together with the flip this maps x to 96 * (x0 + x1) - x, which mirrors the box onto
        // itself: for bounds 1 and 4, 96 becomes 384 and 384 becomes 96.
        cairo_translate(cr, kUnits * (x0 + x1) - cx, 0);
        cairo_scale(cr, -1, 1);
    }
    if (mirrorV) {
        double cy = 0;
        if (copies)
            cy = vertical ? (y1 - y0 + job->spacingY) * kUnits * (job->rows - 1)
                          : -(y1 - y0 + job->spacingX) * kUnits * (job->columns - 1);
        cairo_translate(cr, 0, kUnits * (y0 + y1) - cy);
        cairo_scale(cr, 1, -1);
    }
    if (renderer && renderer->rotated)
        cairo_rotate(cr, M_PI);

    if (mode == 1)
        DrawOriginMarker(gc, cutMode);
    else
        DrawObjectsAndCopies(gc, objectFlags, haveBox, x0, y0, x1, y1);
    gc.Restore();

    gc.Save();
    // Starts again from the plain view transform, because the foreground and the arrows belong to
    // the mat and must not follow the design's shift, mirroring or rotation.
    cairo_translate(cr, originX - sx, originY - sy);
    cairo_scale(cr, zoom, zoom);
    DrawRendererForeground(gc);
    if (feedMarks & 1)
        DrawFeedMarksFar(gc);
    else if (feedMarks & 2)
        DrawFeedMarksNear(gc);
    gc.Restore();

    // Drawn last and in window pixels, so the rulers stay in place while the mat scrolls beneath
    // them.
    DrawRulers(gc, RECT{0, 0, gc.GetWidth(), gc.GetHeight()});
}

void CZR_NuboControlCutPreview::DrawObjectsAndCopies(CZR_NuboGraphicsContext& context, uint32_t flags, bool haveBox,
                                                     double x0, double y0, double x1, double y1)
{
    const std::vector<CZR_NuboObject*>& objects = data->GetObjects();
    auto drawAll = [&] {
        for (CZR_NuboObject* object : objects)
            if (object)
                object->Draw(context, flags, kObjectColor, kObjectColor);
    };
    CZR_NuboCutJob* job = data->GetJob();
    // The distance between copies comes from the bounds, so without them the design is drawn just
    // once.
    if (!data->GetCopiesEnabled() || !job || !haveBox) {
        drawAll();
        return;
    }
    cairo_t* cr = context.GetCairo();
    const bool vertical = Orientation() != 0;
    // Keeps the loops to at least one copy and at most 1000 in each direction, whatever the job
    // holds.
    const int columns = std::clamp(job->columns, 1, 1000), rows = std::clamp(job->rows, 1, 1000);
    // Distance from one copy to the next, cut to whole units: 3 inches plus 0.5 spacing give 336.
    // In orientation 0 the spacings, like the row and column counts, change places.
    int stepX = Trunc((x1 - x0 + (vertical ? job->spacingX : job->spacingY)) * kUnits);
    int stepY = Trunc((y1 - y0 + (vertical ? job->spacingY : job->spacingX)) * kUnits);
    const int outer = vertical ? rows : columns, inner = vertical ? columns : rows;
    // The signs make the copies grow away from the origin corner into the mat: upright with corner
    // 3, to the left and upwards.
    if (vertical) {
        if (originCorner == 1 || originCorner == 3)
            stepX = -stepX;
        if (originCorner == 2 || originCorner == 3)
            stepY = -stepY;
    } else {
        if (originCorner == 0)
            stepY = -stepY;
        if (originCorner == 3)
            stepX = -stepX;
    }
    // Every copy looks the same on screen: the design is drawn once into a picture of its own
    // box in device pixels and that picture is stamped at each copy's place. A design whose box
    // would make too large a picture is drawn copy by copy instead.
    cairo_matrix_t first;
    cairo_get_matrix(cr, &first);
    double bx0 = x0 * kUnits, by0 = y0 * kUnits, bx1 = x1 * kUnits, by1 = y1 * kUnits;
    cairo_user_to_device(cr, &bx0, &by0);
    cairo_user_to_device(cr, &bx1, &by1);
    constexpr int kStampPad = 8;
    // Mirroring or rotation can swap the corners, hence min and fabs. The 8 pixels on each side
    // leave room for lines that reach beyond the bounds: a box 100.4 pixels wide needs 101 + 16 +
    // 1 = 118.
    const double left = std::floor(std::min(bx0, bx1)) - kStampPad, top = std::floor(std::min(by0, by1)) - kStampPad;
    const double stampWidth = std::ceil(std::fabs(bx1 - bx0)) + 2 * kStampPad + 1;
    const double stampHeight = std::ceil(std::fabs(by1 - by0)) + 2 * kStampPad + 1;
    const double surfaceArea = double(std::max(gc.GetWidth(), 1)) * std::max(gc.GetHeight(), 1);
    CZR_NuboGraphicsContext stamp;
    const bool stamped = std::isfinite(stampWidth * stampHeight) && stampWidth * stampHeight <= 4 * surfaceArea &&
                         stampWidth <= 8192 && stampHeight <= 8192 &&
                         stamp.CreateSurface(int(stampWidth), int(stampHeight), 1);
    if (stamped) {
        cairo_matrix_t shifted = first;
        // Only the translation changes, so zoom, mirroring and rotation stay the same and the
        // padded box starts at pixel 0, 0 of the picture.
        shifted.x0 -= left;
        shifted.y0 -= top;
        cairo_set_matrix(stamp.GetCairo(), &shifted);
        stamp.SetScale(context.GetScale());
        for (CZR_NuboObject* object : objects)
            if (object)
                object->Draw(stamp, flags, kObjectColor, kObjectColor);
        // Completes pending drawing before the surface is used as a source.
        cairo_surface_flush(stamp.GetSurface());
    }
    auto drawCopy = [&] {
        if (!stamped) {
            drawAll();
            return;
        }
        cairo_matrix_t here;
        cairo_get_matrix(cr, &here);
        cairo_save(cr);
        // With the identity matrix the picture is placed directly in pixels and not transformed
        // twice. Rounding the offset to whole pixels (168.4 to 168) avoids blurring it by
        // interpolation.
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, stamp.GetSurface(), left + std::round(here.x0 - first.x0),
                                 top + std::round(here.y0 - first.y0));
        cairo_paint(cr);
        cairo_restore(cr);
    };
    context.Save();
    for (int line = 0; line < outer; ++line) {
        for (int step = 0; step < inner; ++step) {
            drawCopy();
            // No step after the last copy of a line: the next line starts right below it and runs
            // back, since stepX changes sign. Three copies at 336 sit at 0, 336, 672 and then at
            // 672, 336, 0.
            if (step + 1 < inner)
                cairo_translate(cr, stepX, 0);
        }
        cairo_translate(cr, 0, stepY);
        stepX = -stepX;
    }
    context.Restore();
}

void CZR_NuboControlCutPreview::DrawOriginMarker(CZR_NuboGraphicsContext& context, int cutMode)
{
    // Without a driver the marker stays at 0, 0. The first value the driver returns is the
    // vertical position and the second the horizontal one, both scaled from inches.
    double a = 0, b = 0;
    if (data && data->GetDevice())
        data->GetDevice()->GetPosition(&a, &b);
    const double cx = kUnits * b, cy = kUnits * a;
    cairo_t* cr = context.GetCairo();
    context.SetSourceColor(kMarkerColor);
    cairo_rectangle(cr, cx - 6, cy - 6, 12, 12);
    cairo_fill(cr);
    cairo_set_line_width(cr, 8);
    // In cut mode 1 the rays point right, down and diagonally between them; in the other modes
    // eight rays surround the point.
    if (cutMode == 1) {
        cairo_move_to(cr, cx + 20, cy);
        cairo_line_to(cr, cx + 60, cy);
        cairo_move_to(cr, cx, cy + 20);
        cairo_line_to(cr, cx, cy + 60);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, cx + 20, cy + 20);
        cairo_line_to(cr, cx + 40, cy + 40);
        cairo_stroke(cr);
        return;
    }
    for (auto [ux, uy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        cairo_move_to(cr, cx + 15 * ux, cy + 15 * uy);
        cairo_line_to(cr, cx + 45 * ux, cy + 45 * uy);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 4);
    for (auto [ux, uy] : {std::pair{1, 1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{-1, -1}}) {
        cairo_move_to(cr, cx + 15 * ux, cy + 15 * uy);
        cairo_line_to(cr, cx + 30 * ux, cy + 30 * uy);
    }
    cairo_stroke(cr);
}

void CZR_NuboControlCutPreview::DrawFeedMarks(CZR_NuboGraphicsContext& context, bool far)
{
    cairo_t* cr = context.GetCairo();
    const double z = zoom > 0 ? zoom : kZoomFloor;
    // Dividing by the zoom keeps the arrows about the same size on screen: at zoom 0.5 an arrow is
    // 20 units and the gap 16, together 18 pixels. A mat 1152 wide then gets 576 / 18 = 32 of
    // them. The lower limit of 1 keeps arrows from vanishing at a high zoom.
    const int a = std::max(Trunc(10 / z), 1), gap = Trunc(8 / z);
    const bool vertical = Orientation() != 0;
    const int count = std::min(Trunc((vertical ? matRect.Width() : matRect.Height()) * z) / 18, 10000);
    cairo_new_path(cr);
    if (vertical) {
        // The arrows stand 4 pixels outside the mat and their tips point away from it: down on the
        // far side, up on the near side.
        const int y0 = far ? Trunc(matRect.bottom + 4 / z) : Trunc(matRect.top - 4 / z);
        const int apex = far ? y0 + a : y0 - a;
        int x = matRect.left;
        for (int i = 0; i < count; ++i, x += a + gap) {
            cairo_move_to(cr, x, y0);
            cairo_line_to(cr, x + a, y0);
            cairo_line_to(cr, x + a / 2, apex);
            cairo_close_path(cr);
        }
    } else {
        const int x0 = far ? Trunc(matRect.right + 4 / z) : Trunc(matRect.left - 4 / z);
        const int apex = far ? x0 + a : x0 - a;
        int y = matRect.top;
        for (int i = 0; i < count; ++i, y += a + gap) {
            cairo_move_to(cr, x0, y);
            cairo_line_to(cr, x0, y + a);
            cairo_line_to(cr, apex, y + a / 2);
            cairo_close_path(cr);
        }
    }
    cairo_set_source_rgb(cr, 30 / 255.0, 85 / 255.0, 152 / 255.0);
    // Preserves the path so that the same triangles can be outlined in white.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void CZR_NuboControlCutPreview::DrawFeedMarksFar(CZR_NuboGraphicsContext& context)
{
    DrawFeedMarks(context, true);
}

void CZR_NuboControlCutPreview::DrawFeedMarksNear(CZR_NuboGraphicsContext& context)
{
    DrawFeedMarks(context, false);
}

void CZR_NuboControlCutPreview::DrawRulers(CZR_NuboGraphicsContext& context, const RECT& rect)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    int sx = 0, sy = 0;
    if (m_view)
        m_view->GetScrollPosition(sx, sy);
    const int units = document ? document->GetUnits() : 0;
    // Ticks per inch: unit settings 1 and 2 use centimetres, others inches. Setting 1 multiplies
    // the labels by 10, so its centimetre ticks read as millimetres. At zoom 0.5 a tick is 48 /
    // 2.54 = 18.9 pixels from the next, or 48 for inches.
    const double f = (units == 1 || units == 2) ? 2.54 : 1.0;
    const int labelStep = units == 1 ? 10 : 1;
    const double step = zoom * kUnits / f;
    context.Save();
    context.FillRect(RECT{rect.left, rect.top, rect.right, rect.top + rulerSize}, 0xDDDDDD);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 8 * 96.0 / 72.0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    char label[32];
    // Ticks closer than one pixel could not be told apart, so none are drawn.
    if (step >= 1.0) {
        // The factor f cancels out here, leaving the left edge of the mat on screen: offset 3.5 at
        // zoom 0.5 gives 168 plus margin minus scroll. Tick 0 therefore always marks the mat's
        // edge.
        double x = matOffsetX * step * f + (marginX - sx);
        for (int i = 0; i <= matWidthIn * f && i < 100000; ++i, x += step) {
            if (x > rect.right + step)
                break;
            // The half pixel centres a line of width 1 on a pixel column, which keeps it sharp.
            cairo_move_to(cr, x + 0.5, rulerSize);
            cairo_line_to(cr, x + 0.5, rulerSize - 4);
            std::snprintf(label, sizeof label, "%d", i * labelStep);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, label, &extents);
            cairo_stroke(cr);
            cairo_move_to(cr, x - extents.x_advance / 2, rulerSize - 7);
            cairo_show_text(cr, label);
        }
    }
    cairo_stroke(cr);
    // The left band is painted after the top labels so that it covers those that have scrolled
    // beneath it.
    cairo_set_source_rgb(cr, 221 / 255.0, 221 / 255.0, 221 / 255.0);
    cairo_rectangle(cr, rect.left, rect.top, rulerSize, rect.bottom - rect.top);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    if (step >= 1.0) {
        double y = matOffsetY * step * f + (marginY - sy);
        for (int i = 0; i <= matHeightIn * f && i < 100000; ++i, y += step) {
            if (y > rect.bottom + step)
                break;
            std::snprintf(label, sizeof label, "%d", i * labelStep);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, label, &extents);
            cairo_save(cr);
            // A label of one digit fits across the band; longer ones ("10", "300") would run out
            // of its left edge, so they stand along the band, centred on their tick.
            if (extents.x_advance <= rulerSize - 7) {
                cairo_move_to(cr, rulerSize - 6 - extents.x_advance, Trunc(y + 4));
            } else {
                cairo_move_to(cr, rulerSize - 6, y + extents.x_advance / 2);
                cairo_rotate(cr, -M_PI / 2);
            }
            cairo_show_text(cr, label);
            cairo_restore(cr);
            cairo_move_to(cr, rulerSize, y + 0.5);
            cairo_line_to(cr, rulerSize - 4, y + 0.5);
            cairo_stroke(cr);
        }
    }
    // The corner square is cleared last, because labels of both rulers can run into it; the frames
    // follow so that they stay whole.
    cairo_set_source_rgb(cr, 221 / 255.0, 221 / 255.0, 221 / 255.0);
    cairo_rectangle(cr, 0, 0, rulerSize, rulerSize);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, rect.right - rect.left - 1, rulerSize - 1);
    cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, rulerSize - 1, rect.bottom - rect.top - 1);
    cairo_stroke(cr);
    context.Restore();
}

LRESULT CZR_NuboControlCutPreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before the control is bound to its window, or after it has been
    // unbound, go straight to the system.
    auto* preview = dynamic_cast<CZR_NuboControlCutPreview*>(CZR_Control::FromWindow(hwnd));
    if (preview && preview->GetWindow() == hwnd) {
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        bool handled = false;
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint and EndPaint mark the window as painted; the copying in Paint goes
            // through a separate device context.
            BeginPaint(hwnd, &paint);
            (void)preview->Paint();
            EndPaint(hwnd, &paint);
            return 1;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        case WM_MOUSEMOVE:
            handled = preview->OnMouseMove(x, y, wParam);
            break;
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            handled = preview->OnLButtonDown(x, y, wParam);
            break;
        case WM_LBUTTONUP:
            SetFocus(hwnd);
            handled = preview->OnLButtonUp(x, y, wParam);
            break;
        case WM_RBUTTONUP:
            SetFocus(hwnd);
            handled = preview->OnRButtonUp(x, y, wParam);
            break;
        default:
            break;
        }
        // Here only a left press reports itself as handled; moves and releases return false and so
        // also reach the default procedure.
        if (handled)
            return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
