// Bitmaps and DIBs, and what moves pixels between DCs: blits, stretching and single pixels.

#include "platform/window/Gdi.h"
#include "platform/window/WindowBackend.h"

#include "platform/window/GdiDeviceContext.h"
#include "platform/window/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

namespace winsys {

namespace {

// The source surface of a DC for blits, with DIB pixels brought up to date.
cairo_surface_t* SourceOf(DeviceContext& dc)
{
    // A program may write a DIB's pixels through plain memory at any time, so cairo has to be told
    // before the surface is read. A direct DIB shares its memory with the surface and needs only
    // the dirty mark; any other is copied in by DibToSurface.
    if (dc.memory) {
        if (GdiObject* b = FindGdiObject(dc.bitmap); b && b->isDib) {
            if (b->dibDirect)
                cairo_surface_mark_dirty(b->surface);
            else
                DibToSurface(*b);
        }
    }
    // The surface returned still belongs to the DC; callers must not destroy it.
    cairo_surface_flush(dc.target);
    return dc.target;
}

// Maps a raster operation to a cairo operator that works on channel values, not bits. For channels
// of 0 or 255 the two agree: SRCINVERT of 255 on 255 gives |255 - 255| = 0, SRCAND multiplies to
// 255 only when both are 255, and SRCPAINT takes the larger. Values in between follow the blend
// formula. Any other code is treated as a plain copy.
void SetRopForBlit(cairo_t* cr, DWORD rop)
{
    switch (rop) {
    case SRCINVERT:
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        break;
    case SRCAND:
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        break;
    case SRCPAINT:
        cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN);
        break;
    default:
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        break;
    }
}

// Paints the source rectangle (sx, sy, sw, sh) of a surface scaled into (x, y, width, height).
void PaintScaled(DeviceContext& d, cairo_surface_t* src, int x, int y, int width, int height, int sx, int sy, int sw,
                 int sh, DWORD rop)
{
    DrawingScope scope(d);
    cairo_t* cr = d.cr;
    // A negative width or height mirrors the picture, so the covered area is put in order here
    // while the scale below keeps the sign. With x = 10 and width = -10 the area runs from 0 to 10
    // and the source is drawn leftwards from 10.
    RECT area{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    // The clip is set before the translate and scale because the area is in logical units. It also
    // keeps cairo_paint from reaching beyond the destination rectangle.
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / sw, static_cast<double>(height) / sh);
    // After the transform, user space counts source pixels from the corner of the source
    // rectangle, so the offset of -sx, -sy puts source pixel (sx, sy) exactly at (x, y).
    cairo_set_source_surface(cr, src, -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             d.state.stretchMode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    SetRopForBlit(cr, rop);
    cairo_paint(cr);
    Changed(d, area);
}

// Converts DIB pixels (1, 4, 8, 24 or 32 bits) to a new RGB24 surface.
cairo_surface_t* SurfaceFromDib(const BITMAPINFO* info, const void* bits)
{
    if (!info || !bits)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int width = h.biWidth;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    int bpp = h.biBitCount;
    // The upper limit also keeps the arithmetic below within int: 32768 pixels of 32 bits are
    // 1048576 bits a row.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return nullptr;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && bpp == 32))
        return nullptr;
    bool topDown = h.biHeight < 0;
    // DIB rows are padded to whole 32-bit words. Five pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes.
    int stride = ((width * bpp + 31) / 32) * 4;
    const RGBQUAD* palette = info->bmiColors;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // A failed cairo surface is still an object, and it is released like a good one.
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    int dstStride = cairo_image_surface_get_stride(s);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        // Surface rows run from the top, while a bottom-up DIB stores its last row first. With
        // height 10, surface row 0 reads stored row 9.
        const uint8_t* row = src + static_cast<size_t>(topDown ? y : height - 1 - y) * static_cast<size_t>(stride);
        uint32_t* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * static_cast<size_t>(dstStride));
        for (int x = 0; x < width; ++x) {
            uint8_t r, g, b;
            if (bpp == 32) {
                b = row[x * 4];
                g = row[x * 4 + 1];
                r = row[x * 4 + 2];
            } else if (bpp == 24) {
                b = row[x * 3];
                g = row[x * 3 + 1];
                r = row[x * 3 + 2];
            } else {
                int index;
                if (bpp == 8)
                    index = row[x];
                else if (bpp == 4)
                    index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
                else
                    index = (row[x / 8] >> (7 - (x % 8))) & 1;
                // A zero biClrUsed means the full palette for the depth, such as 16 entries at 4
                // bits. An index past the palette falls back to entry 0, so no read goes beyond
                // the table.
                int colours = h.biClrUsed ? static_cast<int>(h.biClrUsed) : (1 << bpp);
                if (index >= colours)
                    index = 0;
                b = palette[index].rgbBlue;
                g = palette[index].rgbGreen;
                r = palette[index].rgbRed;
            }
            out[x] = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

} // namespace

// Copies the stored pixels of a DIB into its surface, for DIBs whose layout cairo can't use
// directly. It does nothing for a direct DIB, where both are the same memory.
void DibToSurface(GdiObject& b)
{
    if (!b.isDib || b.dibDirect || !b.surface)
        return;
    BITMAPINFO info;
    info.bmiHeader.biWidth = b.width;
    // The sign of the height carries the row order, which SurfaceFromDib reads back from it.
    info.bmiHeader.biHeight = b.dibTopDown ? -b.height : b.height;
    info.bmiHeader.biBitCount = static_cast<WORD>(b.bitsPerPixel);
    cairo_surface_t* fresh = SurfaceFromDib(&info, b.dibStorage.data());
    if (!fresh)
        return;
    // The pixels are painted into the existing surface instead of replacing it, because a DC that
    // has the bitmap selected holds a reference to that same surface as its target.
    cairo_t* cr = cairo_create(b.surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, fresh, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(fresh);
    cairo_surface_flush(b.surface);
}

// The way back from DibToSurface: writes the whole surface over the stored pixels, so that a
// program reading the DIB's memory sees what was drawn. Changed calls it after drawing on a memory
// DC.
void SurfaceToDib(GdiObject& b)
{
    if (!b.isDib || b.dibDirect || !b.surface)
        return;
    cairo_surface_flush(b.surface);
    const unsigned char* src = cairo_image_surface_get_data(b.surface);
    int srcStride = cairo_image_surface_get_stride(b.surface);
    // CreateDIBSection admits only 24 and 32 bits, so this is 3 or 4. At 4 the last byte of each
    // pixel is left as it was.
    int bytes = b.bitsPerPixel / 8;
    for (int y = 0; y < b.height; ++y) {
        const uint32_t* in =
            reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * static_cast<size_t>(srcStride));
        uint8_t* row = b.dibStorage.data() +
                       static_cast<size_t>(b.dibTopDown ? y : b.height - 1 - y) * static_cast<size_t>(b.dibStride);
        for (int x = 0; x < b.width; ++x) {
            row[x * bytes] = static_cast<uint8_t>(in[x] & 0xFF);
            row[x * bytes + 1] = static_cast<uint8_t>((in[x] >> 8) & 0xFF);
            row[x * bytes + 2] = static_cast<uint8_t>((in[x] >> 16) & 0xFF);
        }
    }
}

} // namespace winsys

using namespace winsys;

// ---- Bitmaps --------------------------------------------------------------------------------------

static HBITMAP NewBitmap(int width, int height, int bpp)
{
    // Zero, negative and oversized dimensions give a null handle before any surface is made.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768)
        return nullptr;
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiObject::Kind::Bitmap;
    o->width = width;
    o->height = height;
    o->bitsPerPixel = bpp;
    o->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(o->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return static_cast<HBITMAP>(NewObject(o));
}

// The DC is ignored: the bitmap has 32 bits per pixel whatever it is meant to be compatible with.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return NewBitmap(width, height, 32);
}

// Makes a bitmap whose surface holds scale times scale pixels for each unit. The object keeps its
// size in units, and the cairo device scale lets drawing code go on using units too.
HBITMAP CreateScaledBitmap(int width, int height, int scale)
{
    // Beyond any screen's scale.
    constexpr int kMostScale = 4;
    scale = std::clamp(scale, 1, kMostScale);
    if (scale == 1)
        return NewBitmap(width, height, 32);
    // The limit is divided instead of multiplying the size, which can't overflow. At scale 2 the
    // widest bitmap is 16384 units, which makes 32768 pixels.
    if (width <= 0 || height <= 0 || width > 32768 / scale || height > 32768 / scale)
        return nullptr;
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiObject::Kind::Bitmap;
    o->width = width;
    o->height = height;
    o->bitsPerPixel = 32;
    o->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * scale, height * scale);
    if (cairo_surface_status(o->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_set_device_scale(o->surface, scale, scale);
    return static_cast<HBITMAP>(NewObject(o));
}

// Accepts only 1 and 32 bits per pixel. Null bits give a bitmap without copied pixels, and a size
// NewBitmap refuses gives a null handle.
HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 32)
        return nullptr;
    HBITMAP h = NewBitmap(width, height, static_cast<int>(bitsPerPixel));
    GdiObject* o = FindGdiObject(h);
    if (!o || !bits)
        return h;
    cairo_surface_flush(o->surface);
    unsigned char* data = cairo_image_surface_get_data(o->surface);
    int stride = cairo_image_surface_get_stride(o->surface);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    // Rows here are padded to 16 bits, not to 32 as in a DIB, and run from the top. A 1-bit row of
    // 17 pixels takes (17 + 15) / 16 * 2 = 4 bytes.
    int srcStride = bitsPerPixel == 1 ? ((width + 15) / 16) * 2 : width * 4;
    for (int y = 0; y < height; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        const uint8_t* row = src + static_cast<size_t>(y) * static_cast<size_t>(srcStride);
        for (int x = 0; x < width; ++x) {
            if (bitsPerPixel == 1)
                out[x] = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0;
            else
                out[x] = (static_cast<uint32_t>(row[x * 4 + 2]) << 16) | (static_cast<uint32_t>(row[x * 4 + 1]) << 8) |
                         row[x * 4];
        }
    }
    cairo_surface_mark_dirty(o->surface);
    return h;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    // Cleared first, so that each failure below leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    if (!info)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int width = h.biWidth;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if ((h.biBitCount != 24 && h.biBitCount != 32) || width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
        return nullptr;
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiObject::Kind::Bitmap;
    o->isDib = true;
    o->width = width;
    o->height = height;
    o->bitsPerPixel = h.biBitCount;
    o->dibTopDown = h.biHeight < 0;
    o->dibStride = ((width * h.biBitCount + 31) / 32) * 4;
    // The surface can lie right on the stored pixels only if rows run from the top, a pixel has 32
    // bits and cairo wants the same stride. Otherwise the pixels live twice, and DibToSurface and
    // SurfaceToDib carry them across.
    o->dibDirect =
        o->dibTopDown && h.biBitCount == 32 && cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width) == o->dibStride;
    // The storage must have its final size before the surface or the caller gets its address; a
    // later resize could move it and leave both pointing at freed memory.
    o->dibStorage.assign(static_cast<size_t>(o->dibStride) * static_cast<size_t>(height), 0);
    if (o->dibDirect)
        o->surface =
            cairo_image_surface_create_for_data(o->dibStorage.data(), CAIRO_FORMAT_RGB24, width, height, o->dibStride);
    else
        o->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(o->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    void* data = o->dibStorage.data();
    HBITMAP handle = static_cast<HBITMAP>(NewObject(o));
    if (bits)
        *bits = data;
    return handle;
}

// Gives the surface with the program's latest writes to a DIB taken in. No reference is added, so
// it remains the bitmap's own.
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap)
{
    GdiObject* o = FindGdiObject(bitmap);
    if (!o || o->kind != GdiObject::Kind::Bitmap)
        return nullptr;
    if (o->isDib) {
        if (o->dibDirect)
            cairo_surface_mark_dirty(o->surface);
        else
            DibToSurface(*o);
    }
    return o->surface;
}

// ---- Pixels and blits -----------------------------------------------------------------------------

static bool PixelAddress(DeviceContext& dc, int x, int y, uint32_t*& out)
{
    if (cairo_image_surface_get_format(dc.target) != CAIRO_FORMAT_RGB24 &&
        cairo_image_surface_get_format(dc.target) != CAIRO_FORMAT_ARGB32)
        return false;
    // The clip and the bounds are both in surface units, so the point is converted once and then
    // tested against each.
    const POINT p = PointToSurface(dc, POINT{x, y});
    RECT bounds = TargetBounds(dc);
    if (!PtInRect(&bounds, p))
        return false;
    if (dc.state.clip && !cairo_region_contains_point(dc.state.clip, p.x, p.y))
        return false;
    // Drawing that cairo still holds back has to land before the pixels are touched directly.
    cairo_surface_flush(dc.target);
    unsigned char* data = cairo_image_surface_get_data(dc.target);
    int stride = cairo_image_surface_get_stride(dc.target);
    // On a surface of several device pixels per unit, the unit's top left one.
    const int scale = SurfaceScale(dc.target);
    // At scale 2, the unit (3, 4) starts at pixel row 8, column 6. The stride is in bytes, so the
    // row is added before the cast and the column after it.
    out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(p.y * scale) * static_cast<size_t>(stride)) +
          p.x * scale;
    return true;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DeviceContext* dc = FindDC(hdc);
    uint32_t* px;
    if (!dc || !PixelAddress(*dc, x, y, px))
        return CLR_INVALID;
    if (dc->memory)
        if (GdiObject* b = FindGdiObject(dc->bitmap); b && b->isDib && b->dibDirect)
            cairo_surface_mark_dirty(b->surface);
    // COLORREF keeps red in the low byte and cairo keeps blue there, so the channels change
    // places. The top byte makes the pixel opaque on an ARGB32 target; RGB24 ignores it.
    const uint32_t value = 0xFF000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) |
                           (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
    const int scale = SurfaceScale(dc->target);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(dc->target)) / 4;
    // One unit covers scale times scale pixels, and all of them get the colour.
    for (int row = 0; row < scale; ++row)
        for (int column = 0; column < scale; ++column)
            px[static_cast<size_t>(row) * stride + static_cast<size_t>(column)] = value;
    const POINT p = PointToSurface(*dc, POINT{x, y});
    // The dirty mark counts surface pixels, whereas Changed takes the logical rectangle and
    // converts it itself.
    cairo_surface_mark_dirty_rectangle(dc->target, p.x * scale, p.y * scale, scale, scale);
    Changed(*dc, RECT{x, y, x + 1, y + 1});
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return CLR_INVALID;
    // Direct writes to a DIB must reach the surface before PixelAddress points into it.
    if (dc->memory)
        if (GdiObject* b = FindGdiObject(dc->bitmap); b && b->isDib) {
            if (b->dibDirect)
                cairo_surface_mark_dirty(b->surface);
            else
                DibToSurface(*b);
        }
    uint32_t* px;
    if (!PixelAddress(*dc, x, y, px))
        return CLR_INVALID;
    return RGB(static_cast<BYTE>((*px >> 16) & 0xFF), static_cast<BYTE>((*px >> 8) & 0xFF),
               static_cast<BYTE>(*px & 0xFF));
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, DWORD rop)
{
    // These operations use no source, so they go to PatBlt before the source DC is looked up, and
    // a null source is fine for them.
    if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY || rop == PATINVERT)
        return PatBlt(dest, x, y, width, height, rop);
    DeviceContext* d = FindDC(dest);
    DeviceContext* s = FindDC(source);
    if (!d || !s || sw == 0 || sh == 0 || width == 0 || height == 0)
        return FALSE;
    cairo_surface_t* src = SourceOf(*s);
    // Only the source is converted here; the destination stays logical because the DC's cairo
    // context already carries its mapping.
    const RECT from = ToSurface(*s, RECT{sx, sy, sx + sw, sy + sh});
    cairo_surface_t* copy = nullptr;
    // Comparing surfaces instead of handles also catches two DCs that have the same bitmap
    // selected.
    if (src == d->target) {
        // Blitting a surface onto itself: work from a snapshot.
        copy = cairo_surface_create_similar_image(src, CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(src),
                                                  cairo_image_surface_get_height(src));
        double scaleX = 1, scaleY = 1;
        cairo_surface_get_device_scale(src, &scaleX, &scaleY);
        // The size above is in pixels, so the copy needs the same device scale for the source
        // coordinates to mean the same in it.
        cairo_surface_set_device_scale(copy, scaleX, scaleY);
        cairo_t* c = cairo_create(copy);
        cairo_set_source_surface(c, src, 0, 0);
        cairo_paint(c);
        cairo_destroy(c);
        src = copy;
    }
    // Rounding in the source mapping can shrink a nonzero width to nothing: one unit at a ratio of
    // 1 to 4 goes from 0 to lround(0.25) = 0. That would divide by zero in PaintScaled.
    if (from.right == from.left || from.bottom == from.top) {
        if (copy)
            cairo_surface_destroy(copy);
        return FALSE;
    }
    PaintScaled(*d, src, x, y, width, height, from.left, from.top, from.right - from.left, from.bottom - from.top, rop);
    if (copy)
        cairo_surface_destroy(copy);
    return TRUE;
}

// A blit without scaling is a StretchBlt with equal sizes. Without a source DC the call is a
// pattern fill, whatever the operation.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    if (!source || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY || rop == PATINVERT)
        return PatBlt(dest, x, y, width, height, rop);
    return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT, DWORD rop)
{
    DeviceContext* d = FindDC(hdc);
    if (!d || sw == 0 || sh == 0)
        return 0;
    cairo_surface_t* src = SurfaceFromDib(info, bits);
    if (!src)
        return 0;
    // Source coordinates count from the bottom-left for bottom-up DIBs.
    int dibHeight = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    if (info->bmiHeader.biHeight > 0)
        sy = dibHeight - (sy + sh);
    PaintScaled(*d, src, x, y, width, height, sx, sy, sw, sh, rop);
    cairo_surface_destroy(src);
    return std::abs(sh);
}
