// Device contexts: the records, their saved states, attributes, origins and clip.

#include "platform/window/Gdi.h"
#include "platform/window/WindowBackend.h"

#include "platform/window/GdiDeviceContext.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace winsys {

namespace {

// Cairo wants a size, not edges, and a rectangle whose right or bottom edge lies before the other
// gets size 0 and so an empty region.
cairo_region_t* RegionFromRect(const RECT& r)
{
    cairo_rectangle_int_t rect{r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)};
    return cairo_region_create_rectangle(&rect);
}

} // namespace

// The record owns its clip region, the one in each saved state, its cairo context and one
// reference to its target. DcState is a plain struct that frees nothing itself, so no two states
// may hold the same region pointer.
DeviceContext::~DeviceContext()
{
    if (state.clip)
        cairo_region_destroy(state.clip);
    for (DcState& s : saved)
        if (s.clip)
            cairo_region_destroy(s.clip);
    if (cr)
        cairo_destroy(cr);
    if (target)
        cairo_surface_destroy(target);
}

// The one table of all DCs, built at the first call, so it is ready whenever other code first
// needs it.
HandleTable<DeviceContext>& Dcs()
{
    static HandleTable<DeviceContext> table;
    return table;
}

// The pointer is borrowed and doesn't keep the record alive: don't use it once DestroyDC has run
// for the handle.
DeviceContext* FindDC(HDC hdc)
{
    if (!hdc)
        return nullptr;
    return Dcs().Raw(reinterpret_cast<uintptr_t>(hdc));
}

// The caller must have set target and cr already, because ApplyClipAndOrigin draws on the context
// at once. A clip or origin set beforehand takes effect here too.
DeviceContext* NewDC(std::shared_ptr<DeviceContext> dc)
{
    // Taken before the move, which leaves dc empty.
    DeviceContext* raw = dc.get();
    HDC handle = reinterpret_cast<HDC>(Dcs().Insert(std::move(dc)));
    raw->handle = handle;
    raw->state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    raw->state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    raw->state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    ApplyClipAndOrigin(*raw);
    return raw;
}

// Rebuilds the clip and the transform of the cairo context from the DC's state. Call it after each
// change to the clip, an origin or an extent, or cairo draws by the old values.
void ApplyClipAndOrigin(DeviceContext& dc)
{
    cairo_t* cr = dc.cr;
    // Both are reset first: the clip region is in surface coordinates, so it must be laid down
    // without a transform, and cairo can only narrow a clip, never widen it.
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    if (dc.state.clip) {
        int n = cairo_region_num_rectangles(dc.state.clip);
        if (n == 0) {
            // An empty region means nothing may be drawn. The empty rectangle makes cairo_clip
            // shut everything out, unlike a null region, which leaves the whole target open.
            cairo_rectangle(cr, 0, 0, 0, 0);
        } else {
            for (int i = 0; i < n; ++i) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(dc.state.clip, i, &r);
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            }
        }
        cairo_clip(cr);
    }
    const DcState& s = dc.state;
    // Cairo applies the last call first, so a point loses windowOrg, is scaled, then is moved.
    // With windowOrg 100, extents 200 to 50, viewport 10 and origin 5, logical 180 gives 80 * 50 /
    // 200 + 15 = 35.
    cairo_translate(cr, dc.origin.x + s.viewport.x, dc.origin.y + s.viewport.y);
    cairo_scale(cr, double(s.viewportExt.cx) / s.windowExt.cx, double(s.viewportExt.cy) / s.windowExt.cy);
    cairo_translate(cr, -s.windowOrg.x, -s.windowOrg.y);
}

// Does in whole numbers what ApplyClipAndOrigin sets up in cairo; change the two together. The
// product is taken in double so that large coordinates don't overflow, and halves round away from
// zero.
POINT PointToSurface(const DeviceContext& dc, POINT p)
{
    const DcState& s = dc.state;
    return POINT{static_cast<LONG>(std::lround(double(p.x - s.windowOrg.x) * s.viewportExt.cx / s.windowExt.cx)) +
                     s.viewport.x + dc.origin.x,
                 static_cast<LONG>(std::lround(double(p.y - s.windowOrg.y) * s.viewportExt.cy / s.windowExt.cy)) +
                     s.viewport.y + dc.origin.y};
}

// Undoes PointToSurface except for rounding. With a window extent of 2 to a viewport extent of 1
// and no offsets, logical 3 goes to 2 on the surface and comes back as 4.
POINT PointFromSurface(const DeviceContext& dc, POINT p)
{
    const DcState& s = dc.state;
    return POINT{
        static_cast<LONG>(std::lround(double(p.x - dc.origin.x - s.viewport.x) * s.windowExt.cx / s.viewportExt.cx)) +
            s.windowOrg.x,
        static_cast<LONG>(std::lround(double(p.y - dc.origin.y - s.viewport.y) * s.windowExt.cy / s.viewportExt.cy)) +
            s.windowOrg.y};
}

// The corners are converted one by one and not put in order, so a negative extent leaves right
// before left. StretchBlt takes its signed source size from this, which mirrors the picture.
RECT ToSurface(const DeviceContext& dc, RECT r)
{
    const POINT topLeft = PointToSurface(dc, POINT{r.left, r.top});
    const POINT bottomRight = PointToSurface(dc, POINT{r.right, r.bottom});
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// In surface units, not pixels: a target 200 pixels wide at scale 2 is 100 units wide. Clip
// regions and PointToSurface use the same units.
RECT TargetBounds(const DeviceContext& dc)
{
    const int scale = SurfaceScale(dc.target);
    return RECT{0, 0, cairo_image_surface_get_width(dc.target) / scale,
                cairo_image_surface_get_height(dc.target) / scale};
}

// Reports that the logical rectangle may have changed pixels.
void Changed(DeviceContext& dc, RECT logical)
{
    RECT s = ToSurface(dc, logical);
    RECT bounds = TargetBounds(dc);
    if (dc.state.clip) {
        cairo_rectangle_int_t ext;
        // Only the outer box of the clip is used, so the area reported can include spots inside it
        // that the clip kept untouched.
        cairo_region_get_extents(dc.state.clip, &ext);
        RECT clipRect{ext.x, ext.y, ext.x + ext.width, ext.y + ext.height};
        IntersectRect(&bounds, &bounds, &clipRect);
    }
    // Nothing visible was touched, so there is neither a copy to make nor a window to tell.
    if (!IntersectRect(&s, &s, &bounds))
        return;
    cairo_surface_flush(dc.target);
    // A memory DC has no window to notify. If its bitmap is a DIB with separate storage, the
    // drawing is copied back there; a direct DIB needs only the flush above.
    if (dc.memory) {
        if (GdiObject* b = FindGdiObject(dc.bitmap); b && b->isDib && !b->dibDirect)
            SurfaceToDib(*b);
        return;
    }
    if (Window* root = FromHandle(dc.root))
        NotifySurfaceChanged(root, s);
}

void ChangedAll(DeviceContext& dc)
{
    // About a million units each way, which Changed cuts down to the target and the clip.
    RECT big{-(1 << 20), -(1 << 20), 1 << 20, 1 << 20};
    Changed(dc, big);
}

// Puts the DC on the bitmap's surface with a fresh cairo context. A handle without a surface
// leaves the DC as it was.
void SelectBitmapInto(DeviceContext& dc, HBITMAP bitmap)
{
    GdiObject* b = FindGdiObject(bitmap);
    if (!b || !b->surface)
        return;
    if (b->isDib && !b->dibDirect)
        DibToSurface(*b);
    dc.bitmap = bitmap;
    if (dc.cr)
        cairo_destroy(dc.cr);
    if (dc.target)
        cairo_surface_destroy(dc.target);
    // The DC takes its own reference. Selecting the bitmap that is already selected works as well,
    // since the bitmap's reference keeps the surface alive when the old one is dropped above.
    dc.target = cairo_surface_reference(b->surface);
    dc.cr = cairo_create(dc.target);
    // The old clip was in the coordinates of the former target, so it is dropped and the whole new
    // bitmap is open. Origins, extents and colours stay.
    if (dc.state.clip) {
        cairo_region_destroy(dc.state.clip);
        dc.state.clip = nullptr;
    }
    // A new cairo context starts without any transform, so the DC's mapping has to be set again.
    ApplyClipAndOrigin(dc);
}

// The DC adds its own reference to target but takes over clipRegion, which its destructor frees;
// the caller must not destroy or reuse the region. A null region opens the whole target.
HDC CreateWindowDC(HWND hwnd, cairo_surface_t* target, POINT origin, cairo_region_t* clipRegion, bool paintDC)
{
    auto dc = std::make_shared<DeviceContext>();
    dc->hwnd = hwnd;
    Window* w = FromHandle(hwnd);
    Window* root = w ? Root(w) : nullptr;
    // The root is kept because Changed reports drawing to the root window, whichever child the DC
    // is for.
    dc->root = root ? root->handle : nullptr;
    dc->paint = paintDC;
    dc->target = cairo_surface_reference(target);
    dc->cr = cairo_create(target);
    dc->origin = origin;
    dc->state.clip = clipRegion;
    DeviceContext* raw = NewDC(dc);
    raw->state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    return raw->handle;
}

// Drops the table's hold on the record, whose destructor then frees the clips, the context and the
// target reference.
void DestroyDC(HDC hdc)
{
    Dcs().Remove(reinterpret_cast<uintptr_t>(hdc));
}

// In surface units. For a clip of several rectangles this is the box around them, and an unknown
// handle gives an empty rectangle.
RECT DCClipBounds(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return RECT{};
    RECT bounds = TargetBounds(*dc);
    if (dc->state.clip) {
        cairo_rectangle_int_t ext;
        cairo_region_get_extents(dc->state.clip, &ext);
        RECT clipRect{ext.x, ext.y, ext.x + ext.width, ext.y + ext.height};
        IntersectRect(&bounds, &bounds, &clipRect);
    }
    return bounds;
}

} // namespace winsys

using namespace winsys;

// ---- Device contexts ------------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC)
{
    auto dc = std::make_shared<DeviceContext>();
    dc->memory = true;
    // Starting on the stock bitmap gives the DC a valid target and context from the first moment,
    // which NewDC requires. Until another bitmap is selected there is just one pixel to draw on.
    GdiObject* one = FindGdiObject(StockBitmap());
    dc->target = cairo_surface_reference(one->surface);
    dc->cr = cairo_create(dc->target);
    dc->bitmap = StockBitmap();
    DeviceContext* raw = NewDC(dc);
    return raw->handle;
}

HDC CreateSurfaceDC(cairo_surface_t* surface)
{
    // Only image surfaces are accepted, because TargetBounds and the pixel functions ask for the
    // image's size and data.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    auto dc = std::make_shared<DeviceContext>();
    // Marked as a memory DC but without a bitmap, so Changed flushes the surface and notifies no
    // window. The caller keeps its own reference to the surface.
    dc->memory = true;
    dc->target = cairo_surface_reference(surface);
    dc->cr = cairo_create(dc->target);
    return NewDC(dc)->handle;
}

BOOL DeleteDC(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    DestroyDC(hdc);
    return TRUE;
}

int SaveDC(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return 0;
    DcState copy = dc->state;
    // The live state and the saved one each free their region, so the saved one needs a copy;
    // sharing the pointer would free it twice.
    if (copy.clip)
        copy.clip = cairo_region_copy(copy.clip);
    dc->saved.push_back(copy);
    // The depth is also the index RestoreDC takes, counting from 1.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedIndex)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || dc->saved.empty())
        return FALSE;
    int count = static_cast<int>(dc->saved.size());
    // A negative index counts back from the latest save: with three saved, -1 means 3 and -3 means
    // 1. Zero is turned down by the check below.
    int index = savedIndex < 0 ? count + savedIndex + 1 : savedIndex;
    if (index < 1 || index > count)
        return FALSE;
    // States saved after the wanted one are thrown away along with their regions, so they can't be
    // restored later.
    while (static_cast<int>(dc->saved.size()) > index) {
        if (dc->saved.back().clip)
            cairo_region_destroy(dc->saved.back().clip);
        dc->saved.pop_back();
    }
    if (dc->state.clip)
        cairo_region_destroy(dc->state.clip);
    // The region pointer passes to the live state. Removing the entry frees nothing, so there is
    // again one owner.
    dc->state = dc->saved.back();
    dc->saved.pop_back();
    ApplyClipAndOrigin(*dc);
    return TRUE;
}

HWND WindowFromDC(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    return dc ? dc->hwnd : nullptr;
}

// The context stays the DC's own and is replaced when another bitmap is selected, so don't hold on
// to it. After drawing with it directly, call MarkDCChanged, or neither a window nor a DIB's
// memory learns of the change.
cairo_t* GetDCCairoContext(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    return dc ? dc->cr : nullptr;
}

// A null area counts as the whole target.
void MarkDCChanged(HDC hdc, const RECT* logicalArea)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return;
    if (logicalArea)
        Changed(*dc, *logicalArea);
    else
        ChangedAll(*dc);
}

// ---- Attributes ------------------------------------------------------------------------------------------

#define NUBO_DC_ATTRIBUTE(type, getter, setter, field, failure)                                                        \
    type setter(HDC hdc, type value)                                                                                   \
    {                                                                                                                  \
        DeviceContext* dc = FindDC(hdc);                                                                               \
        if (!dc)                                                                                                       \
            return failure;                                                                                            \
        type old = dc->state.field;                                                                                    \
        dc->state.field = value;                                                                                       \
        return old;                                                                                                    \
    }                                                                                                                  \
    type getter(HDC hdc)                                                                                               \
    {                                                                                                                  \
        DeviceContext* dc = FindDC(hdc);                                                                               \
        return dc ? dc->state.field : failure;                                                                         \
    }

// Each setter stores the value unchecked and returns the former one, or the failure value for an
// unknown handle. None of them touches cairo, as the drawing code reads these fields when it
// draws; PaintScaled does so with stretchMode.
NUBO_DC_ATTRIBUTE(COLORREF, GetTextColor, SetTextColor, textColor, CLR_INVALID)
NUBO_DC_ATTRIBUTE(COLORREF, GetBkColor, SetBkColor, bkColor, CLR_INVALID)
NUBO_DC_ATTRIBUTE(int, GetBkMode, SetBkMode, bkMode, 0)
NUBO_DC_ATTRIBUTE(int, GetROP2, SetROP2, rop2, 0)
NUBO_DC_ATTRIBUTE(UINT, GetTextAlign, SetTextAlign, textAlign, 0u)
NUBO_DC_ATTRIBUTE(COLORREF, GetDCBrushColor, SetDCBrushColor, dcBrushColor, CLR_INVALID)
NUBO_DC_ATTRIBUTE(COLORREF, GetDCPenColor, SetDCPenColor, dcPenColor, CLR_INVALID)
NUBO_DC_ATTRIBUTE(int, GetStretchBltMode, SetStretchBltMode, stretchMode, 0)
#undef NUBO_DC_ATTRIBUTE

static BOOL SetOrigin(HDC hdc, int x, int y, POINT* previous, POINT DcState::*origin)
{
    // The member pointer picks the viewport or the window origin, so both share this path and the
    // needed refresh of the cairo transform.
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.*origin;
    dc->state.*origin = POINT{x, y};
    ApplyClipAndOrigin(*dc);
    return TRUE;
}

template <typename Value> static BOOL GetStateValue(HDC hdc, Value* out, Value DcState::*field)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !out)
        return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    return SetOrigin(hdc, x, y, previous, &DcState::viewport);
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin)
{
    return GetStateValue(hdc, origin, &DcState::viewport);
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // The new origin is worked out before the call, and previous receives the one before the
    // shift.
    return SetViewportOrgEx(hdc, dc->state.viewport.x + dx, dc->state.viewport.y + dy, previous);
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    return SetOrigin(hdc, x, y, previous, &DcState::windowOrg);
}

BOOL GetWindowOrgEx(HDC hdc, POINT* origin)
{
    return GetStateValue(hdc, origin, &DcState::windowOrg);
}

int SetMapMode(HDC hdc, int mode)
{
    DeviceContext* dc = FindDC(hdc);
    // Just these two modes are supported. 0 stands for failure, and the mode then stays as it was.
    if (!dc || (mode != MM_TEXT && mode != MM_ANISOTROPIC))
        return 0;
    const int old = dc->state.mapMode;
    dc->state.mapMode = mode;
    // MM_TEXT is one unit to one, so earlier extents are wiped; the origins are kept. Going to
    // MM_ANISOTROPIC leaves the extents alone until they are set.
    if (mode == MM_TEXT) {
        dc->state.windowExt = SIZE{1, 1};
        dc->state.viewportExt = SIZE{1, 1};
    }
    ApplyClipAndOrigin(*dc);
    return old;
}

int GetMapMode(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    return dc ? dc->state.mapMode : 0;
}

// Extents change only in MM_ANISOTROPIC; elsewhere the call succeeds and is ignored.
static BOOL SetExtent(HDC hdc, int x, int y, SIZE* previous, SIZE DcState::*extent)
{
    DeviceContext* dc = FindDC(hdc);
    // Extents are used as divisors in both directions, so zero is refused in every mode. Negative
    // values are allowed and turn the axis round.
    if (!dc || x == 0 || y == 0)
        return FALSE;
    // Filled in even when the mode makes the call change nothing.
    if (previous)
        *previous = dc->state.*extent;
    if (dc->state.mapMode == MM_ANISOTROPIC) {
        dc->state.*extent = SIZE{x, y};
        ApplyClipAndOrigin(*dc);
    }
    return TRUE;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous)
{
    return SetExtent(hdc, x, y, previous, &DcState::windowExt);
}

BOOL GetWindowExtEx(HDC hdc, SIZE* extent)
{
    return GetStateValue(hdc, extent, &DcState::windowExt);
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous)
{
    return SetExtent(hdc, x, y, previous, &DcState::viewportExt);
}

BOOL GetViewportExtEx(HDC hdc, SIZE* extent)
{
    return GetStateValue(hdc, extent, &DcState::viewportExt);
}

// Device points count from the DC's own device origin, not from the surface's.
BOOL LPtoDP(HDC hdc, POINT* points, int count)
{
    DeviceContext* dc = FindDC(hdc);
    // A null array is accepted only with a count of 0, which succeeds and does nothing.
    if (!dc || (!points && count > 0) || count < 0)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        const POINT s = PointToSurface(*dc, points[i]);
        // With a device origin of 5 and no other mapping, logical 10 is 15 on the surface and 10
        // as a device point.
        points[i] = POINT{s.x - dc->origin.x, s.y - dc->origin.y};
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || (!points && count > 0) || count < 0)
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = PointFromSurface(*dc, POINT{points[i].x + dc->origin.x, points[i].y + dc->origin.y});
    return TRUE;
}

static int ClipComplexity(DeviceContext& dc)
{
    if (!dc.state.clip)
        return 2; // SIMPLEREGION
    int n = cairo_region_num_rectangles(dc.state.clip);
    // 1 is an empty clip, 2 a single rectangle and 3 several. 0 is left to the callers as their
    // failure value.
    return n == 0 ? 1 : n == 1 ? 2 : 3;
}

// Narrows the clip by a logical rectangle: keeps only what is inside it, or everything but it.
static int CombineClip(HDC hdc, RECT logical, bool keepInside)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return 0;
    // A null clip stands for the whole target and can't be narrowed itself, so it is first written
    // out as a region.
    if (!dc->state.clip)
        dc->state.clip = RegionFromRect(TargetBounds(*dc));
    // The rectangle is converted with the mapping of this moment; the clip then stays in place on
    // the surface when origins or extents change later.
    cairo_region_t* r = RegionFromRect(ToSurface(*dc, logical));
    if (keepInside)
        cairo_region_intersect(dc->state.clip, r);
    else
        cairo_region_subtract(dc->state.clip, r);
    cairo_region_destroy(r);
    ApplyClipAndOrigin(*dc);
    return ClipComplexity(*dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    return CombineClip(hdc, RECT{left, top, right, bottom}, true);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    return CombineClip(hdc, RECT{left, top, right, bottom}, false);
}

int GetClipBox(HDC hdc, RECT* rect)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !rect)
        return 0;
    const RECT b = DCClipBounds(hdc);
    // The box is found in surface units and turned back to logical ones. Negative extents swap its
    // corners, so the edges are put in order before they are handed out.
    const POINT a = PointFromSurface(*dc, POINT{b.left, b.top});
    const POINT c = PointFromSurface(*dc, POINT{b.right, b.bottom});
    *rect = RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    return ClipComplexity(*dc);
}
