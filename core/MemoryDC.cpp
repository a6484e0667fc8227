/*
 * Builds a surface, then a cairo context and a device context over it, and hands them to the
 * record only when all three exist. A failed step frees what the earlier ones made.
 */
#include "core/MemoryDC.h"

#include "platform/window/Gdi.h"

#include <cairo.h>

MemoryDC::~MemoryDC()
{
    Release();
}

void MemoryDC::Release()
{
    // Both contexts go before the surface they draw on; the pointers are nulled so a second call
    // does nothing.
    if (dc)
        DeleteDC(dc);
    dc = nullptr;
    if (context)
        cairo_destroy(context);
    if (bitmap)
        cairo_surface_destroy(bitmap);
    context = nullptr;
    bitmap = nullptr;
}

bool MemoryDC::Create(std::unique_ptr<MemoryDC>& owner, int width, int height, int bitCount)
{
    // The old record is destroyed here, even when the size is then refused.
    owner = std::make_unique<MemoryDC>();
    if (width <= 0 || height <= 0)
        return false;
    const cairo_format_t format = bitCount < 2 ? CAIRO_FORMAT_A1 : CAIRO_FORMAT_ARGB32;
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo returns an error surface, not null, which may be destroyed like any
        // other.
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return false;
    }
    HDC gdi = CreateSurfaceDC(surface);
    if (!gdi) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return false;
    }
    owner->bitmap = surface;
    owner->context = cr;
    owner->dc = gdi;
    return true;
}

bool MemoryDC::Destroy(std::unique_ptr<MemoryDC>& owner)
{
    owner.reset();
    return true;
}
