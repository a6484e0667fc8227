// Update regions, the paint cycle and the per-top-level backing stores.

#include "platform/window/Painting.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiInternal.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace winsys {

namespace {

// Surface coordinates are those of the top-level's backing store. The position comes from
// WindowOriginSurface; of w->rect only the size is used.
RECT WindowRectSurface(const Window* w)
{
    POINT o = WindowOriginSurface(w);
    return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

RECT ClientRectSurface(const Window* w)
{
    POINT o = ClientOriginSurface(w);
    RECT c = ClientRectInWindow(w);
    return RECT{o.x, o.y, o.x + (c.right - c.left), o.y + (c.bottom - c.top)};
}

// Client coordinates, so the corner is 0,0. Update regions are kept in this space and must be
// shifted before they meet a surface region.
RECT ClientBounds(const Window* w)
{
    RECT c = ClientRectInWindow(w);
    return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

// Cairo takes a width and height where RECT has edges, so an inverted rectangle has to be held at
// zero: left 10 and right 5 give width 0, an empty region. The caller owns the result.
cairo_region_t* RegionOf(const RECT& r)
{
    cairo_rectangle_int_t rect{r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)};
    return cairo_region_create_rectangle(&rect);
}

void Subtract(cairo_region_t* region, const RECT& r)
{
    cairo_rectangle_int_t rect{r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)};
    cairo_region_subtract_rectangle(region, &rect);
}

void Intersect(cairo_region_t* region, const RECT& r)
{
    cairo_rectangle_int_t rect{r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)};
    cairo_region_intersect_rectangle(region, &rect);
}

// True when there is something outside the client area to draw. Windows without it never get
// frameDirty set in this code, and so no WM_NCPAINT from BeginPaint.
bool HasFrame(const Window* w)
{
    return BorderWidth(w) > 0 || MenuBarHeight(w) > 0 || (w->style & (WS_VSCROLL | WS_HSCROLL));
}

// Builds, in surface coordinates, the part of w that may be drawn on: its own rectangle, cut to
// every ancestor's client area, less its visible children and whatever lies above it or above an
// ancestor. A hidden window gives an empty region, not null. The result is new each time and the
// caller must destroy or hand it on.
cairo_region_t* VisibleRegion(const Window* w, bool clientOnly)
{
    if (!IsVisibleChain(w))
        return cairo_region_create();
    cairo_region_t* r = RegionOf(clientOnly ? ClientRectSurface(w) : WindowRectSurface(w));
    for (const Window* a = w->parent; a; a = a->parent)
        Intersect(r, ClientRectSurface(a));
    // Children come out of the region so that the parent's drawing cannot run over them.
    for (const Window* c : w->children)
        if (c->style & WS_VISIBLE)
            Subtract(r, WindowRectSurface(c));
    // The children list runs from the top down, so only siblings listed before x cover it. With
    // children A, B, C and w being B, A is cut out and C is not. The same is done for each
    // ancestor, because a window above the parent covers w too.
    for (const Window* x = w; x->parent; x = x->parent) {
        for (const Window* s : x->parent->children) {
            if (s == x)
                break;
            // A transparent sibling (a group box) lets the windows beneath it show.
            if ((s->style & WS_VISIBLE) && !(s->exStyle & WS_EX_TRANSPARENT))
                Subtract(r, WindowRectSurface(s));
        }
    }
    return r;
}

// Takes r in client coordinates and drops what lies outside the client area. A null w->update
// stands for nothing pending, so the region is made only once a non-empty part is left.
void AddUpdate(Window* w, RECT r)
{
    RECT bounds = ClientBounds(w);
    if (!IntersectRect(&r, &r, &bounds))
        return;
    if (!w->update)
        w->update = cairo_region_create();
    cairo_rectangle_int_t rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    cairo_region_union_rectangle(w->update, &rect);
}

// Marks what has come into view inside area, which is in surface coordinates, for w and then its
// descendants. A hidden window ends the walk for its whole subtree.
void ExposeTree(Window* w, const RECT& area)
{
    if (!(w->style & WS_VISIBLE))
        return;
    cairo_region_t* visible = VisibleRegion(w, true);
    Intersect(visible, area);
    if (!cairo_region_is_empty(visible)) {
        POINT o = ClientOriginSurface(w);
        // From surface to client coordinates, to match w->update: with the client origin at 20,30
        // a rectangle at 25,35 is stored at 5,5.
        cairo_region_translate(visible, -o.x, -o.y);
        if (!w->update)
            w->update = cairo_region_create();
        cairo_region_union(w->update, visible);
        w->erasePending = true;
    }
    cairo_region_destroy(visible);
    // The frame is tested by its whole rectangle, not by its visible part, and is redrawn as a
    // unit through frameDirty.
    if (HasFrame(w)) {
        RECT wr = WindowRectSurface(w);
        RECT hit;
        if (IntersectRect(&hit, &wr, &area))
            w->frameDirty = true;
    }
    for (Window* c : w->children)
        ExposeTree(c, area);
}

// The surface still belongs to the top-level; callers must not destroy it. On a null result origin
// has not been written and must not be read.
cairo_surface_t* SurfaceFor(Window* w, POINT& origin, bool clientArea)
{
    Window* root = Root(w);
    if (!root || root->parked || !root->surface)
        return nullptr;
    origin = clientArea ? ClientOriginSurface(w) : WindowOriginSurface(w);
    return root->surface;
}

HDC ScratchDC()
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    HDC dc = CreateWindowDC(nullptr, s, POINT{0, 0}, nullptr, false);
    // Gives up this function's own reference, so the DC must hold one for as long as it lives.
    cairo_surface_destroy(s);
    return dc;
}

// Takes over extraClip on every path, so callers must not destroy it afterwards. It has to be in
// surface coordinates, as it is intersected with VisibleRegion. When there is no surface to draw
// on, the caller still gets a DC, made on a one-pixel image with an empty clip, so painting code
// needs no special case.
HDC DCFor(HWND hwnd, bool clientArea, cairo_region_t* extraClip, bool paint)
{
    Window* w = FromHandle(hwnd);
    POINT origin;
    cairo_surface_t* target = w ? SurfaceFor(w, origin, clientArea) : nullptr;
    if (!target) {
        if (extraClip)
            cairo_region_destroy(extraClip);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        HDC dc = CreateWindowDC(hwnd, s, POINT{0, 0}, cairo_region_create(), paint);
        cairo_surface_destroy(s);
        return dc;
    }
    cairo_region_t* clip = VisibleRegion(w, clientArea);
    if (extraClip) {
        cairo_region_intersect(clip, extraClip);
        cairo_region_destroy(extraClip);
    }
    return CreateWindowDC(hwnd, target, origin, clip, paint);
}

// Sends WM_PAINT directly. The handler may destroy the window, so w is not used after the send and
// is looked up again by handle. If the handler never called BeginPaint, the pending state is
// dropped here; otherwise NeedsPaint would stay true and the same paint would come round again.
void PaintNow(Window* w)
{
    HWND h = w->handle;
    w->beganPaint = false;
    SendMessageW(h, WM_PAINT, 0, 0);
    if (Window* again = FromHandle(h); again && !again->beganPaint && NeedsPaint(again))
        ValidateAfterUnhandledPaint(again);
}

// Paints a parent before its children, working from handles because any paint handler may destroy
// windows.
void PaintTree(Window* w)
{
    HWND h = w->handle;
    if (NeedsPaint(w))
        PaintNow(w);
    Window* again = FromHandle(h);
    if (!again)
        return;
    // A copy of the handles, since a handler may add, remove or reorder children while the loop
    // runs. Children created meanwhile are not visited in this pass.
    std::vector<HWND> kids;
    for (Window* c : again->children)
        kids.push_back(c->handle);
    for (HWND k : kids)
        if (Window* c = FromHandle(k))
            PaintTree(c);
}

} // namespace

// The region is in surface coordinates and the caller destroys it.
cairo_region_t* VisibleClientRegion(const Window* w)
{
    return VisibleRegion(w, true);
}

// With children set, clientRect limits only w itself; descendants are invalidated whole, because
// the rectangle is in w's coordinates.
void InvalidateWindowArea(Window* w, const RECT* clientRect, bool erase, bool children)
{
    AddUpdate(w, clientRect ? *clientRect : ClientBounds(w));
    // Only ever set here: a later call without erase does not take back an earlier request.
    if (erase)
        w->erasePending = true;
    if (children) {
        if (HasFrame(w))
            w->frameDirty = true;
        for (Window* c : w->children)
            InvalidateWindowArea(c, nullptr, erase, true);
    }
}

void ExposeSurfaceArea(Window* root, const RECT& area)
{
    if (root)
        ExposeTree(root, area);
}

// Invalidates what w covers, as if w were gone. It must run while w is still visible and w->rect
// still holds the old place, that is before a hide or a move takes effect.
void ExposeWindowRect(Window* w)
{
    if (!w->parent || !IsVisibleChain(w))
        return;
    RECT area = WindowRectSurface(w);
    DWORD saved = w->style;
    // With the bit cleared, VisibleRegion no longer cuts w out of its parent and the siblings
    // below, and ExposeTree skips w and its children. The saved style is put back right after.
    w->style &= ~WS_VISIBLE;
    ExposeSurfaceArea(Root(w), area);
    w->style = saved;
}

// A hidden window keeps its update region but reports no need until it is shown. A pending erase
// alone does not count.
bool NeedsPaint(const Window* w)
{
    if (!IsVisibleChain(w))
        return false;
    return (w->update && !cairo_region_is_empty(w->update)) || w->frameDirty;
}

void ValidateAfterUnhandledPaint(Window* w)
{
    if (w->update) {
        cairo_region_destroy(w->update);
        w->update = nullptr;
    }
    w->erasePending = false;
    w->frameDirty = false;
}

void ReleaseSurface(Window* w)
{
    if (w->surface) {
        cairo_surface_destroy(w->surface);
        w->surface = nullptr;
    }
}

static int BackendScale(Window* root)
{
    // Beyond any screen's scale; a back end answering more is not believed.
    constexpr int kMostScale = 4;
    // An answer of 0 becomes 1 and an answer of 7 becomes 4.
    return std::clamp(GetWindowBackend().SurfaceScale(root->handle), 1, kMostScale);
}

// Makes or replaces the backing store to fit the window and the screen's scale. The image is sized
// in device pixels while drawing stays in window units: a 300 by 200 window at scale 2 gets a 600
// by 400 image. The old surface is destroyed, so pointers to it must not be kept across this call.
void ResizeSurface(Window* root)
{
    if (root->parent || root->parked)
        return;
    const int scale = BackendScale(root);
    int width = std::max(1, static_cast<int>(root->rect.right - root->rect.left));
    int height = std::max(1, static_cast<int>(root->rect.bottom - root->rect.top));
    // The scale is compared as well as the size, since the same image size can come from two
    // scales: 400 pixels are 200 units at scale 2 and 400 units at scale 1.
    if (root->surface && cairo_image_surface_get_width(root->surface) == width * scale &&
        cairo_image_surface_get_height(root->surface) == height * scale && SurfaceScale(root->surface) == scale)
        return;
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * scale, height * scale);
    // Set before the copy below, so that the old picture lands at the same window units even when
    // the scale has changed.
    cairo_surface_set_device_scale(fresh, scale, scale);
    if (root->surface) {
        cairo_t* cr = cairo_create(fresh);
        cairo_set_source_surface(cr, root->surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(root->surface);
    }
    root->surface = fresh;
    // The copy is only a stopgap: any newly added area holds no drawing yet, so the whole tree is
    // repainted with its backgrounds.
    InvalidateWindowArea(root, nullptr, true, true);
}

void NotifySurfaceChanged(Window* root, const RECT& area)
{
    if (root && !root->parent && !root->parked)
        GetWindowBackend().SurfaceChanged(root->handle, area);
}

} // namespace winsys

using namespace winsys;

// Turns the pending state of a window into a DC clipped to it. It only works on the thread that
// owns the window. Each pending item is cleared before the message that deals with it is sent, so
// an invalidation made by a handler is kept for the next paint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    Window* w = FromHandle(hwnd);
    if (!w || !paint || w->thread.get() != &CurrentThread())
        return nullptr;
    *paint = PAINTSTRUCT{};
    // PaintNow reads this to tell whether the handler took up the paint.
    w->beganPaint = true;
    CaretBeforePaint(hwnd);
    if (w->frameDirty) {
        w->frameDirty = false;
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
        // The WM_NCPAINT handler may have destroyed the window, so the old pointer cannot be
        // relied on.
        w = FromHandle(hwnd);
        if (!w)
            return nullptr;
    }
    // The region passes from the window to this function, and through DCFor to the DC. Anything
    // invalidated from here on starts a new region.
    cairo_region_t* update = w->update;
    w->update = nullptr;
    bool erase = w->erasePending;
    w->erasePending = false;
    cairo_region_t* clip = nullptr;
    if (update) {
        cairo_rectangle_int_t ext;
        cairo_region_get_extents(update, &ext);
        // The bounding box in client coordinates, taken before the shift below. Dirty 10 by 10
        // squares at 0,0 and 50,50 give 0,0,60,60, while the clip still holds just the two
        // squares.
        paint->rcPaint = RECT{ext.x, ext.y, ext.x + ext.width, ext.y + ext.height};
        POINT o = ClientOriginSurface(w);
        cairo_region_translate(update, o.x, o.y);
        clip = update;
    } else {
        // An empty region and not null, because DCFor takes null to mean no further clipping and
        // would open the whole visible client area.
        clip = cairo_region_create();
    }
    HDC hdc = DCFor(hwnd, true, clip, true);
    paint->hdc = hdc;
    paint->fErase = FALSE;
    // fErase ends up TRUE only when the handler answered zero, which leaves the background to the
    // painting code.
    if (erase && !IsRectEmpty(&paint->rcPaint))
        paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (paint && paint->hdc) {
        // The change must be reported while the DC still exists.
        MarkDCChanged(paint->hdc, nullptr);
        DestroyDC(paint->hdc);
    }
    // Runs even without a DC, to match the CaretBeforePaint call in BeginPaint.
    CaretAfterPaint(hwnd);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd)
        return ScratchDC();
    if (!IsWindow(hwnd))
        return nullptr;
    // Clipped to the visible client area only; the update region plays no part and stays pending.
    return DCFor(hwnd, true, nullptr, false);
}

HDC GetWindowDC(HWND hwnd)
{
    if (!hwnd)
        return ScratchDC();
    if (!IsWindow(hwnd))
        return nullptr;
    return DCFor(hwnd, false, nullptr, false);
}

int ReleaseDC(HWND, HDC hdc)
{
    if (!FindDC(hdc))
        return 0;
    DestroyDC(hdc);
    return 1;
}

// A null handle invalidates all top-levels with their children and ignores rect. For a single
// window neither its children nor its frame are touched.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    if (!hwnd) {
        std::vector<Window*> roots = TopLevels();
        for (Window* r : roots)
            InvalidateWindowArea(r, nullptr, erase != FALSE, true);
        return TRUE;
    }
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    InvalidateWindowArea(w, rect, erase != FALSE, false);
    return TRUE;
}

// A null rect also cancels the pending erase, but frameDirty stays, so the window may still need
// painting. Validating piece by piece can leave an empty region behind, which NeedsPaint counts as
// nothing to do.
BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    if (!rect) {
        if (w->update) {
            cairo_region_destroy(w->update);
            w->update = nullptr;
        }
        w->erasePending = false;
        return TRUE;
    }
    if (w->update)
        Subtract(w->update, *rect);
    return TRUE;
}

// Answers the bounding box of the update region in client coordinates and leaves the region
// pending.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    RECT r{};
    if (w->update && !cairo_region_is_empty(w->update)) {
        cairo_rectangle_int_t ext;
        cairo_region_get_extents(w->update, &ext);
        r = RECT{ext.x, ext.y, ext.x + ext.width, ext.y + ext.height};
    }
    if (rect)
        *rect = r;
    return IsRectEmpty(&r) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    if (NeedsPaint(w))
        PaintNow(w);
    return TRUE;
}

// The steps run in a fixed order: invalidate, validate, then paint, so the paint sees the result
// of the first two.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    bool children = (flags & RDW_ALLCHILDREN) != 0;
    if (flags & RDW_INVALIDATE) {
        InvalidateWindowArea(w, rect, (flags & RDW_ERASE) != 0, children);
        if ((flags & RDW_FRAME) && HasFrame(w))
            w->frameDirty = true;
    }
    if (flags & RDW_VALIDATE) {
        ValidateRect(hwnd, rect);
        if (children) {
            // Descendants are cleared whole, frames included, whatever rect says. No message is
            // sent in this loop, so plain pointers stay good.
            std::vector<Window*> stack(w->children.begin(), w->children.end());
            while (!stack.empty()) {
                Window* c = stack.back();
                stack.pop_back();
                ValidateAfterUnhandledPaint(c);
                stack.insert(stack.end(), c->children.begin(), c->children.end());
            }
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        if (children)
            PaintTree(w);
        else if (NeedsPaint(w))
            PaintNow(w);
    }
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT*)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    // No pixels are moved: the children are shifted and the client area is repainted in full.
    if (!scrollRect) {
        for (Window* c : w->children)
            OffsetRect(&c->rect, dx, dy);
        InvalidateWindowArea(w, nullptr, true, true);
    } else {
        InvalidateWindowArea(w, scrollRect, true, false);
    }
    return TRUE;
}

BOOL GetWindowPixel(HWND hwnd, int x, int y, COLORREF* color)
{
    Window* w = FromHandle(hwnd);
    if (!w || !color)
        return FALSE;
    POINT origin;
    cairo_surface_t* s = SurfaceFor(w, origin, true);
    RECT bounds = ClientBounds(w);
    if (!s || !PtInRect(&bounds, POINT{x, y}))
        return FALSE;
    const int scale = SurfaceScale(s);
    // Takes the top left device pixel of the unit: x 3 with origin 10 at scale 2 reads column 26.
    int px = (origin.x + x) * scale, py = (origin.y + y) * scale;
    if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(s) || py >= cairo_image_surface_get_height(s))
        return FALSE;
    // Cairo requires a flush before the image memory is read directly.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // An RGB24 pixel is a 32-bit word with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
    // 7, so 0x00FF8000 gives 255, 128, 0. Rows are stride bytes apart, which may be more than
    // width times 4.
    uint32_t v = *reinterpret_cast<const uint32_t*>(
        data + static_cast<size_t>(py) * static_cast<size_t>(cairo_image_surface_get_stride(s)) +
        static_cast<size_t>(px) * 4);
    *color = RGB(static_cast<BYTE>((v >> 16) & 0xFF), static_cast<BYTE>((v >> 8) & 0xFF), static_cast<BYTE>(v & 0xFF));
    return TRUE;
}

bool WriteWindowPng(HWND hwnd, const std::string& utf8Path, bool clientAreaOnly)
{
    Window* w = FromHandle(hwnd);
    if (!w || utf8Path.empty())
        return false;
    POINT origin;
    cairo_surface_t* s = SurfaceFor(w, origin, clientAreaOnly);
    if (!s)
        return false;
    RECT area = clientAreaOnly ? ClientRectSurface(w) : WindowRectSurface(w);
    const int scale = SurfaceScale(s);
    // Back from device pixels to window units, to match area. Parts of the window beyond the
    // surface are left out of the picture.
    RECT bounds{0, 0, cairo_image_surface_get_width(s) / scale, cairo_image_surface_get_height(s) / scale};
    if (!IntersectRect(&area, &area, &bounds))
        return false;
    // The file has one pixel per window unit whatever the scale: a 600 by 400 surface at scale 2
    // is written as 300 by 200.
    cairo_surface_t* out =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.right - area.left, area.bottom - area.top);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, s, -area.left, -area.top);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_write_to_png(out, utf8Path.c_str());
    cairo_surface_destroy(out);
    return status == CAIRO_STATUS_SUCCESS;
}

// Answers 1 for a null surface. One factor is enough, as ResizeSurface sets the same one both
// ways.
int SurfaceScale(cairo_surface_t* surface)
{
    double x = 1, y = 1;
    if (surface)
        cairo_surface_get_device_scale(surface, &x, &y);
    return std::max(1, static_cast<int>(std::lround(y)));
}

int WindowDeviceScale(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    Window* root = w ? Root(w) : nullptr;
    if (!root)
        return 1;
    if (root->surface)
        return SurfaceScale(root->surface);
    // Not drawn yet: the scale its surface will be made at.
    return root->parent || root->parked ? 1 : BackendScale(root);
}

// A window without a surface needs nothing here, since ResizeSurface asks for the scale when it
// makes one.
void TopLevelScaleChanged(HWND topLevel)
{
    Window* w = FromHandle(topLevel);
    if (w && !w->parent && !w->parked && w->surface)
        ResizeSurface(w);
}

// Makes the surface on first use. The pointer is borrowed and holds only until the next resize or
// release.
cairo_surface_t* TopLevelSurface(HWND topLevel)
{
    Window* w = FromHandle(topLevel);
    if (!w || w->parent || w->parked)
        return nullptr;
    if (!w->surface)
        ResizeSurface(w);
    return w->surface;
}
