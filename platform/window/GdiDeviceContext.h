#pragma once
// The device context record and what the GDI files share about it: GdiDeviceContexts.cpp (the
// records, their state and clip), GdiObjects.cpp, GdiBitmaps.cpp, GdiDrawing.cpp and GdiText.cpp.
// Not for users of the layer.

#include "platform/window/GdiInternal.h"
#include "platform/window/WindowConstants.h"

#include <memory>
#include <vector>

namespace winsys {

// What SaveDC saves and RestoreDC brings back.
struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position;
    // Logical to surface: (logical - windowOrg) * viewportExt / windowExt + viewport + origin.
    POINT viewport;
    POINT windowOrg;
    int mapMode = MM_TEXT;
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int stretchMode = BLACKONWHITE;
    cairo_region_t* clip = nullptr; // effective clip, surface coordinates; null = whole target
};

struct DeviceContext {
    HDC handle = nullptr;
    HWND hwnd = nullptr;
    HWND root = nullptr;
    bool paint = false;
    bool memory = false;
    cairo_surface_t* target = nullptr;
    cairo_t* cr = nullptr;
    POINT origin; // surface position of the logical origin before the viewport offset
    HBITMAP bitmap = nullptr;
    DcState state;
    std::vector<DcState> saved;

    ~DeviceContext();
};

// ---- Records (GdiDeviceContexts.cpp) ----
HandleTable<DeviceContext>& Dcs();
// Enters the record in the table with the stock pen, brush and font selected.
DeviceContext* NewDC(std::shared_ptr<DeviceContext> dc);
void ApplyClipAndOrigin(DeviceContext& dc);
RECT ToSurface(const DeviceContext& dc, RECT r);
POINT PointToSurface(const DeviceContext& dc, POINT p);
POINT PointFromSurface(const DeviceContext& dc, POINT p);
RECT TargetBounds(const DeviceContext& dc);
// Reports that the logical rectangle may have changed pixels.
void Changed(DeviceContext& dc, RECT logical);
void ChangedAll(DeviceContext& dc);
void SelectBitmapInto(DeviceContext& dc, HBITMAP bitmap);

// ---- Objects (GdiObjects.cpp) ----
HGDIOBJ NewObject(std::shared_ptr<GdiObject> o);
// The 1x1 bitmap a memory DC holds before one is selected into it.
HBITMAP StockBitmap();

// ---- Drawing (GdiDrawing.cpp) ----
void SetColor(cairo_t* cr, COLORREF c);
void FillSolid(DeviceContext& dc, const RECT& r, COLORREF color);

// Keeps the DC's cairo state for the scope and draws without antialiasing, as GDI does.
class DrawingScope {
public:
    explicit DrawingScope(DeviceContext& dc);
    ~DrawingScope();
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;

private:
    cairo_t* m_cr;
};

} // namespace winsys
