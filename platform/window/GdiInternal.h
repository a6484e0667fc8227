#pragma once
// Internal records of the GDI layer, shared with painting and the style painter.

#include "platform/window/HandleTable.h"
#include "platform/window/WindowTypes.h"

#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;
typedef struct _PangoFontDescription PangoFontDescription;

namespace winsys {

struct GdiObject {
    enum class Kind { Pen, Brush, Font, Bitmap } kind = Kind::Pen;
    bool stock = false;
    // Pen and brush.
    int penStyle = 0;
    int penWidth = 1;
    COLORREF color = 0;
    UINT brushStyle = 0;
    int hatch = 0;
    bool dcColor = false; // the DC_BRUSH / DC_PEN stock objects
    HBITMAP patternBitmap = nullptr;
    // Font.
    LOGFONTW font;
    // Bitmap (RGB24 surface). A DIB section keeps the caller's layout in dibBits; when the layout
    // is not cairo's, the two are synchronised around every use.
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    bool isDib = false;
    bool dibDirect = false;
    bool dibTopDown = false;
    int dibStride = 0;
    std::vector<uint8_t> dibStorage;

    ~GdiObject();
};

struct DeviceContext;

HandleTable<GdiObject>& GdiObjects();
GdiObject* FindGdiObject(HGDIOBJ handle);
DeviceContext* FindDC(HDC hdc);

// A DC over a window's backing store, clipped to clipRegion (surface coordinates, taken over).
HDC CreateWindowDC(HWND hwnd, cairo_surface_t* target, POINT origin, cairo_region_t* clipRegion, bool paintDC);
void DestroyDC(HDC hdc);
RECT DCClipBounds(HDC hdc); // surface coordinates

// Pango font description for a LOGFONT (caller frees with pango_font_description_free).
PangoFontDescription* FontDescription(const LOGFONTW& font);
LOGFONTW DefaultGuiFont();

void DibToSurface(GdiObject& bitmap);
void SurfaceToDib(GdiObject& bitmap);

} // namespace winsys
