// Device contexts: the records, their saved states, attributes, origins and clip.

#include "platform/window/Gdi.h"

#include "platform/window/GdiDeviceContext.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

#include <cairo.h>

#include <algorithm>

namespace winsys {

namespace {

cairo_region_t* RegionFromRect(const RECT& r)
{
    cairo_rectangle_int_t rect{r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)};
    return cairo_region_create_rectangle(&rect);
}

} // namespace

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

HandleTable<DeviceContext>& Dcs()
{
    static HandleTable<DeviceContext> table;
    return table;
}

DeviceContext* FindDC(HDC hdc)
{
    if (!hdc)
        return nullptr;
    return Dcs().Raw(reinterpret_cast<uintptr_t>(hdc));
}

DeviceContext* NewDC(std::shared_ptr<DeviceContext> dc)
{
    DeviceContext* raw = dc.get();
    HDC handle = reinterpret_cast<HDC>(Dcs().Insert(std::move(dc)));
    raw->handle = handle;
    raw->state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    raw->state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    raw->state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    ApplyClipAndOrigin(*raw);
    return raw;
}

void ApplyClipAndOrigin(DeviceContext& dc)
{
    cairo_t* cr = dc.cr;
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    if (dc.state.clip) {
        int n = cairo_region_num_rectangles(dc.state.clip);
        if (n == 0) {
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
    cairo_translate(cr, dc.origin.x + dc.state.viewport.x, dc.origin.y + dc.state.viewport.y);
}

RECT ToSurface(const DeviceContext& dc, RECT r)
{
    OffsetRect(&r, dc.origin.x + dc.state.viewport.x, dc.origin.y + dc.state.viewport.y);
    return r;
}

RECT TargetBounds(const DeviceContext& dc)
{
    return RECT{0, 0, cairo_image_surface_get_width(dc.target), cairo_image_surface_get_height(dc.target)};
}

// Reports that the logical rectangle may have changed pixels.
void Changed(DeviceContext& dc, RECT logical)
{
    RECT s = ToSurface(dc, logical);
    RECT bounds = TargetBounds(dc);
    if (dc.state.clip) {
        cairo_rectangle_int_t ext;
        cairo_region_get_extents(dc.state.clip, &ext);
        RECT clipRect{ext.x, ext.y, ext.x + ext.width, ext.y + ext.height};
        IntersectRect(&bounds, &bounds, &clipRect);
    }
    if (!IntersectRect(&s, &s, &bounds))
        return;
    cairo_surface_flush(dc.target);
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
    RECT big{-(1 << 20), -(1 << 20), 1 << 20, 1 << 20};
    Changed(dc, big);
}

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
    dc.target = cairo_surface_reference(b->surface);
    dc.cr = cairo_create(dc.target);
    if (dc.state.clip) {
        cairo_region_destroy(dc.state.clip);
        dc.state.clip = nullptr;
    }
    ApplyClipAndOrigin(dc);
}

HDC CreateWindowDC(HWND hwnd, cairo_surface_t* target, POINT origin, cairo_region_t* clipRegion, bool paintDC)
{
    auto dc = std::make_shared<DeviceContext>();
    dc->hwnd = hwnd;
    Window* w = FromHandle(hwnd);
    Window* root = w ? Root(w) : nullptr;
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

void DestroyDC(HDC hdc)
{
    Dcs().Remove(reinterpret_cast<uintptr_t>(hdc));
}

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
    GdiObject* one = FindGdiObject(StockBitmap());
    dc->target = cairo_surface_reference(one->surface);
    dc->cr = cairo_create(dc->target);
    dc->bitmap = StockBitmap();
    DeviceContext* raw = NewDC(dc);
    return raw->handle;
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
    if (copy.clip)
        copy.clip = cairo_region_copy(copy.clip);
    dc->saved.push_back(copy);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedIndex)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || dc->saved.empty())
        return FALSE;
    int count = static_cast<int>(dc->saved.size());
    int index = savedIndex < 0 ? count + savedIndex + 1 : savedIndex;
    if (index < 1 || index > count)
        return FALSE;
    while (static_cast<int>(dc->saved.size()) > index) {
        if (dc->saved.back().clip)
            cairo_region_destroy(dc->saved.back().clip);
        dc->saved.pop_back();
    }
    if (dc->state.clip)
        cairo_region_destroy(dc->state.clip);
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

cairo_t* GetDCCairoContext(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    return dc ? dc->cr : nullptr;
}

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

NUBO_DC_ATTRIBUTE(COLORREF, GetTextColor, SetTextColor, textColor, CLR_INVALID)
NUBO_DC_ATTRIBUTE(COLORREF, GetBkColor, SetBkColor, bkColor, CLR_INVALID)
NUBO_DC_ATTRIBUTE(int, GetBkMode, SetBkMode, bkMode, 0)
NUBO_DC_ATTRIBUTE(int, GetROP2, SetROP2, rop2, 0)
NUBO_DC_ATTRIBUTE(UINT, GetTextAlign, SetTextAlign, textAlign, 0u)
NUBO_DC_ATTRIBUTE(COLORREF, GetDCBrushColor, SetDCBrushColor, dcBrushColor, CLR_INVALID)
NUBO_DC_ATTRIBUTE(COLORREF, GetDCPenColor, SetDCPenColor, dcPenColor, CLR_INVALID)
NUBO_DC_ATTRIBUTE(int, GetStretchBltMode, SetStretchBltMode, stretchMode, 0)
#undef NUBO_DC_ATTRIBUTE

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.viewport;
    dc->state.viewport = POINT{x, y};
    ApplyClipAndOrigin(*dc);
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.viewport;
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    return SetViewportOrgEx(hdc, dc->state.viewport.x + dx, dc->state.viewport.y + dy, previous);
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    // With the identity mapping mode a window origin is a negated viewport origin.
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    POINT old{-dc->state.viewport.x, -dc->state.viewport.y};
    SetViewportOrgEx(hdc, -x, -y, nullptr);
    if (previous)
        *previous = old;
    return TRUE;
}

static int ClipComplexity(DeviceContext& dc)
{
    if (!dc.state.clip)
        return 2; // SIMPLEREGION
    int n = cairo_region_num_rectangles(dc.state.clip);
    return n == 0 ? 1 : n == 1 ? 2 : 3;
}

// Narrows the clip by a logical rectangle: keeps only what is inside it, or everything but it.
static int CombineClip(HDC hdc, RECT logical, bool keepInside)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return 0;
    if (!dc->state.clip)
        dc->state.clip = RegionFromRect(TargetBounds(*dc));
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
    RECT b = DCClipBounds(hdc);
    OffsetRect(&b, -(dc->origin.x + dc->state.viewport.x), -(dc->origin.y + dc->state.viewport.y));
    *rect = b;
    return ClipComplexity(*dc);
}
