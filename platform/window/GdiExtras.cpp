/*
 * Loads PNG icon resources into cairo surfaces, keeps them in a handle table and draws them in
 * their own colours or as a one-colour silhouette. An icon handle is a key into that table; each
 * function looks it up and holds a shared pointer while it works. Drawing asks for the picture
 * that suits the target's pixel scale, which is made on first use and then kept with the icon. The
 * same code holds the screen resolution, answers device capability queries for printers and
 * screens, and adds margins to text drawing.
 */
#include "platform/window/GdiExtras.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/PrinterDC.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiInternal.h"
#include "platform/window/HandleTable.h"
#include "platform/window/WindowResources.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kDefaultDpi = 96;
// Icons larger than this are refused: a picture resource is a small symbol.
constexpr int kMaxIconSide = 1024;

// One value for the whole process: SetScreenDpi writes it, and GetDeviceCaps reports it for any DC
// that is not a printer's.
int g_screenDpi = kDefaultDpi;

// Beyond any screen's scale.
constexpr int kMostIconScale = 4;

// Owns one reference to each surface it holds. No surface may sit in two members, since the
// destructor would release it twice; natural therefore stays null when the decoded picture itself
// serves as surface.
struct PixelIcon {
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    // The resource's own pixels when they are more than the icon's size: a HiDPI screen's picture
    // of the icon is made from them rather than from the reduced copy.
    cairo_surface_t* natural = nullptr;
    // The icon's picture per screen scale (index 2 to 4), made once when first drawn there.
    cairo_surface_t* atScale[kMostIconScale + 1] = {};
    PixelIcon() = default;
    // A copy would hold the same pointers and release them a second time.
    PixelIcon(const PixelIcon&) = delete;
    PixelIcon& operator=(const PixelIcon&) = delete;
    ~PixelIcon()
    {
        for (cairo_surface_t* s : {surface, natural})
            if (s)
                cairo_surface_destroy(s);
        for (cairo_surface_t* s : atScale)
            if (s)
                cairo_surface_destroy(s);
    }
};

// The icon's picture for a surface of scale device pixels per unit: scale times its pixels each
// way with that device scale, so it is drawn over the same units pixel for pixel. Made from the
// resource's larger pixels where there are some; otherwise the icon's own are scaled up once
// with cairo's best filter, which keeps the edges smooth instead of repeating each pixel.
cairo_surface_t* SurfaceAtScale(PixelIcon& icon, int scale)
{
    if (scale <= 1 || !icon.surface)
        return icon.surface;
    // Keeps the index inside atScale. A surface of scale 6 gets the picture made for 4, which
    // cairo then enlarges.
    scale = std::min(scale, kMostIconScale);
    if (icon.atScale[scale])
        return icon.atScale[scale];
    cairo_surface_t* source = icon.natural ? icon.natural : icon.surface;
    const int sourceWidth = cairo_image_surface_get_width(source);
    const int sourceHeight = cairo_image_surface_get_height(source);
    // An icon of 16 by 16 at scale 2 gets a picture of 32 by 32. Made from natural pixels of 64 by
    // 64, the drawing below is scaled by 0.5.
    const int width = icon.width * scale, height = icon.height * scale;
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS || sourceWidth <= 0 || sourceHeight <= 0) {
        cairo_surface_destroy(made);
        // The fallback is not stored in atScale, because the destructor would then release surface
        // twice. The next draw tries again.
        return icon.surface;
    }
    cairo_t* cr = cairo_create(made);
    cairo_scale(cr, static_cast<double>(width) / sourceWidth, static_cast<double>(height) / sourceHeight);
    cairo_set_source_surface(cr, source, 0, 0);
    // At equal sizes nearest copies the pixels unchanged, with no filtering to soften them.
    const bool same = sourceWidth == width && sourceHeight == height;
    cairo_pattern_set_filter(cairo_get_source(cr), same ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BEST);
    // Past the picture's edge its edge pixels repeat, so the border is not faded into nothing.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // Replaces the pixels together with their alpha instead of blending them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Set after the painting, which worked in raw pixels; set earlier, it would have scaled the
    // drawing a second time. From here on 32 pixels at scale 2 count as 16 units, so callers can
    // place the picture as if it were the plain one.
    cairo_surface_set_device_scale(made, scale, scale);
    icon.atScale[scale] = made;
    return made;
}

// The picture to draw an icon with on a DC or cairo context's target.
cairo_surface_t* IconSurfaceFor(PixelIcon& icon, cairo_t* cr)
{
    return SurfaceAtScale(icon, cr ? SurfaceScale(cairo_get_target(cr)) : 1);
}

// The table is created on first use, so it does not depend on the order in which globals are
// initialised.
HandleTable<PixelIcon>& Icons()
{
    static HandleTable<PixelIcon> table;
    return table;
}

// Read position in the PNG data. The string is borrowed and must outlive the decoding.
struct PngReader {
    const std::string* bytes = nullptr;
    size_t offset = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    // Cairo expects exactly length bytes, so a request running past the end fails as a whole, and
    // a truncated picture yields an error surface.
    if (reader->offset + length > reader->bytes->size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes->data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

void SetScreenDpi(int dotsPerInch)
{
    // Zero or a negative value goes back to the default of 96.
    g_screenDpi = dotsPerInch > 0 ? dotsPerInch : kDefaultDpi;
}

int GetScreenDpi()
{
    return g_screenDpi;
}

int GetDeviceCaps(HDC hdc, int index)
{
    // A printer answers for its own measures first. Indices it does not list, such as BITSPIXEL,
    // leave the inner switch and get the common answers below.
    if (PrinterDeviceCaps printer; hdc && GetPrinterDeviceCaps(hdc, printer)) {
        switch (index) {
        case LOGPIXELSX:
            return printer.logPixelsX;
        case LOGPIXELSY:
            return printer.logPixelsY;
        case HORZRES:
            return printer.horzRes;
        case VERTRES:
            return printer.vertRes;
        case PHYSICALWIDTH:
            return printer.physicalWidth;
        case PHYSICALHEIGHT:
            return printer.physicalHeight;
        case PHYSICALOFFSETX:
            return printer.physicalOffsetX;
        case PHYSICALOFFSETY:
            return printer.physicalOffsetY;
        }
    }
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return g_screenDpi;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case HORZRES:
    case VERTRES: {
        if (hdc) {
            cairo_t* cr = GetDCCairoContext(hdc);
            cairo_surface_t* target = cr ? cairo_get_target(cr) : nullptr;
            // The size is given in units, not device pixels: an image 3840 wide at scale 2 reports
            // 1920. Without a DC, or with a target that is not an image, the fixed screen size
            // below is returned.
            if (target && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE)
                return (index == HORZRES ? cairo_image_surface_get_width(target)
                                         : cairo_image_surface_get_height(target)) /
                       SurfaceScale(target);
        }
        SIZE screen{1920, 1080};
        return index == HORZRES ? screen.cx : screen.cy;
    }
    default:
        return 0;
    }
}

namespace winsys {

// Returns a new table handle, or null when the resource is absent, cannot be decoded or has an
// unacceptable size. DestroyPixelIcon takes the handle out again.
HICON LoadPixelIcon(HINSTANCE instance, unsigned number, int width, int height)
{
    std::string bytes;
    // A PNG begins with a signature of 8 bytes, so anything shorter cannot be one.
    if (number == 0 || !LoadResourceBytes(instance, "ICON", number, bytes) || bytes.size() < 8)
        return nullptr;
    PngReader reader{&bytes, 0};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    // Cairo reports failure through an error surface rather than a null pointer, so the status has
    // to be asked for.
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(decoded);
        return nullptr;
    }
    const int naturalWidth = cairo_image_surface_get_width(decoded);
    const int naturalHeight = cairo_image_surface_get_height(decoded);
    // Each side falls back to the picture's own on its own, so giving only a width keeps the
    // natural height and may change the proportions.
    const int w = width > 0 ? width : naturalWidth;
    const int h = height > 0 ? height : naturalHeight;
    // The limit applies to the resulting size: a picture of 2048 pixels asked for at 32 passes,
    // while the same picture at its natural size is refused.
    if (w <= 0 || h <= 0 || w > kMaxIconSide || h > kMaxIconSide) {
        cairo_surface_destroy(decoded);
        return nullptr;
    }
    auto icon = std::make_shared<PixelIcon>();
    icon->width = w;
    icon->height = h;
    if (w == naturalWidth && h == naturalHeight) {
        // The icon takes over the decoded reference, so it is not destroyed here.
        icon->surface = decoded;
    } else {
        icon->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(icon->surface);
        cairo_scale(cr, static_cast<double>(w) / naturalWidth, static_cast<double>(h) / naturalHeight);
        cairo_set_source_surface(cr, decoded, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Larger pixels than asked for are kept for drawing on a surface of more pixels a unit.
        if (naturalWidth > w && naturalHeight > h)
            icon->natural = decoded;
        else
            cairo_surface_destroy(decoded);
    }
    return reinterpret_cast<HICON>(Icons().Insert(std::move(icon)));
}

// Drops the table's reference. The surfaces go when the last shared pointer does, so a draw
// already under way can finish. An unknown handle gives false.
bool DestroyPixelIcon(HICON icon)
{
    return Icons().Remove(reinterpret_cast<uintptr_t>(icon)) != nullptr;
}

} // namespace winsys

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags)
{
    // Only icons named by number are served; the number travels in the low 16 bits of the name
    // pointer, and a real string is refused.
    if (type != IMAGE_ICON || !name || !IS_INTRESOURCE(name))
        return nullptr;
    const unsigned number = static_cast<unsigned>(reinterpret_cast<uintptr_t>(name) & 0xFFFF);
    // With this flag a missing side becomes 32. Without it, zero is passed on and LoadPixelIcon
    // takes the picture's natural size.
    if ((flags & LR_DEFAULTSIZE) != 0) {
        width = width > 0 ? width : 32;
        height = height > 0 ? height : 32;
    }
    return winsys::LoadPixelIcon(instance, number, width, height);
}

bool GetIconSize(HICON icon, SIZE* size)
{
    std::shared_ptr<PixelIcon> found = Icons().Get(reinterpret_cast<uintptr_t>(icon));
    if (!found)
        return false;
    // size may be null when the caller only wants to know whether the handle is valid.
    if (size)
        *size = SIZE{found->width, found->height};
    return true;
}

// The surface is lent: it belongs to the icon and goes with it. A caller that needs it longer must
// take its own cairo reference.
cairo_surface_t* GetIconSurface(HICON icon)
{
    std::shared_ptr<PixelIcon> found = Icons().Get(reinterpret_cast<uintptr_t>(icon));
    return found ? found->surface : nullptr;
}

// Also lent. A scale of 1 or less gives the plain surface, and a larger one may create the scaled
// picture and leave it in the icon.
cairo_surface_t* GetIconSurfaceAtScale(HICON icon, int scale)
{
    std::shared_ptr<PixelIcon> found = Icons().Get(reinterpret_cast<uintptr_t>(icon));
    return found ? SurfaceAtScale(*found, scale) : nullptr;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags)
{
    std::shared_ptr<PixelIcon> found = Icons().Get(reinterpret_cast<uintptr_t>(icon));
    cairo_t* cr = GetDCCairoContext(hdc);
    if (!found || !cr)
        return FALSE;
    // Without the image flag there is nothing to draw, and that counts as success.
    if ((flags & DI_IMAGE) == 0)
        return TRUE;
    const int w = width > 0 ? width : found->width;
    const int h = height > 0 ? height : found->height;
    cairo_save(cr);
    // The clip is set in DC coordinates, so it comes before the translation and scaling. It holds
    // the painting to the box that is reported as changed.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    // Measured against the icon's size in units, which holds for a scaled picture too because of
    // its device scale. A 16-unit icon in a box of 32 is drawn at factor 2.
    cairo_scale(cr, static_cast<double>(w) / found->width, static_cast<double>(h) / found->height);
    cairo_set_source_surface(cr, IconSurfaceFor(*found, cr), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
    cairo_restore(cr);
    RECT area{x, y, x + w, y + h};
    MarkDCChanged(hdc, &area);
    return TRUE;
}

BOOL DrawIconMonochrome(HDC hdc, int x, int y, HICON icon, int width, int height, COLORREF colour)
{
    std::shared_ptr<PixelIcon> found = Icons().Get(reinterpret_cast<uintptr_t>(icon));
    cairo_t* cr = GetDCCairoContext(hdc);
    if (!found || !cr)
        return FALSE;
    const int w = width > 0 ? width : found->width;
    const int h = height > 0 ? height : found->height;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(w) / found->width, static_cast<double>(h) / found->height);
    // Only the picture's alpha counts: the colour set above is painted through it and the icon's
    // own colours are ignored. A fully opaque picture comes out as a solid box.
    cairo_mask_surface(cr, IconSurfaceFor(*found, cr), 0, 0);
    cairo_restore(cr);
    RECT area{x, y, x + w, y + h};
    MarkDCChanged(hdc, &area);
    return TRUE;
}

int DrawTextExW(HDC hdc, LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params)
{
    if (!rect)
        return 0;
    // The margins narrow a copy, so the caller's rectangle stays as it was unless DT_CALCRECT asks
    // for the measured one.
    RECT area = *rect;
    if (params) {
        area.left += params->iLeftMargin;
        area.right -= params->iRightMargin;
    }
    const int height = DrawTextW(hdc, text, count, &area, format);
    // A negative count means the text runs to its terminating zero, so its length is measured
    // here.
    if (params && text)
        params->uiLengthDrawn = static_cast<UINT>(count < 0 ? std::char_traits<char16_t>::length(text) : count);
    if (format & DT_CALCRECT)
        *rect = area;
    return height;
}
