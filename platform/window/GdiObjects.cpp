// GDI objects: the handle table, stock objects, pens, brushes and fonts, selecting them into DCs,
// and the system colours.

#include "platform/window/Gdi.h"

#include "platform/window/GdiDeviceContext.h"
#include "platform/window/StylePainter.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace winsys {

namespace {

constexpr int kSystemFontPixels = 13;

// Guards g_stock, g_sysBrushes and the handle inside StockBitmap.
std::mutex g_stockMutex;
// Slots are indexed by the stock object constants and filled on first request; null means not made
// yet.
std::array<HGDIOBJ, 20> g_stock{};
std::array<HBRUSH, 32> g_sysBrushes{};

// Builds a new object on every call and caches nothing; GetStockObject keeps the one that counts.
// The stock flag set here makes DeleteObject leave the object alone.
HGDIOBJ MakeStock(int index)
{
    auto o = std::make_shared<GdiObject>();
    o->stock = true;
    switch (index) {
    case WHITE_BRUSH:
        o->kind = GdiObject::Kind::Brush;
        o->color = RGB(255, 255, 255);
        break;
    case LTGRAY_BRUSH:
        o->kind = GdiObject::Kind::Brush;
        o->color = RGB(192, 192, 192);
        break;
    case GRAY_BRUSH:
        o->kind = GdiObject::Kind::Brush;
        o->color = RGB(128, 128, 128);
        break;
    case DKGRAY_BRUSH:
        o->kind = GdiObject::Kind::Brush;
        o->color = RGB(64, 64, 64);
        break;
    case BLACK_BRUSH:
        o->kind = GdiObject::Kind::Brush;
        o->color = RGB(0, 0, 0);
        break;
    case NULL_BRUSH:
        o->kind = GdiObject::Kind::Brush;
        o->brushStyle = BS_NULL;
        break;
    case WHITE_PEN:
        o->kind = GdiObject::Kind::Pen;
        o->color = RGB(255, 255, 255);
        break;
    case BLACK_PEN:
        o->kind = GdiObject::Kind::Pen;
        o->color = RGB(0, 0, 0);
        break;
    case NULL_PEN:
        o->kind = GdiObject::Kind::Pen;
        o->penStyle = PS_NULL;
        break;
    case DC_BRUSH:
        o->kind = GdiObject::Kind::Brush;
        // No colour is set here: the flag marks the brush as one whose colour belongs to the
        // device context.
        o->dcColor = true;
        break;
    case DC_PEN:
        o->kind = GdiObject::Kind::Pen;
        o->dcColor = true;
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        o->kind = GdiObject::Kind::Font;
        o->font.lfHeight = -kSystemFontPixels;
        o->font.lfWeight = FW_NORMAL;
        // sizeof counts the terminator too, so 10 units (20 bytes) are copied.
        std::memcpy(o->font.lfFaceName, u"Monospace", sizeof(u"Monospace"));
        break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        o->kind = GdiObject::Kind::Font;
        o->font = DefaultGuiFont();
        // A negative height is taken by FontDescription as the pixel size itself, so this replaces
        // the resolution-dependent default with a fixed 13 pixels.
        o->font.lfHeight = -kSystemFontPixels;
        break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        o->kind = GdiObject::Kind::Font;
        o->font = DefaultGuiFont();
        break;
    default:
        // An index inside the table but without a stock object ends here. Its slot stays null, so
        // GetStockObject returns null for it and tries again on the next call.
        return nullptr;
    }
    return NewObject(o);
}

} // namespace

GdiObject::~GdiObject()
{
    // The object owns its surface reference, so removing a bitmap from the handle table is enough
    // to release it once nobody else shares the object.
    if (surface)
        cairo_surface_destroy(surface);
}

HandleTable<GdiObject>& GdiObjects()
{
    // Created on the first call, so other code may make objects without depending on the order in
    // which globals are initialised.
    static HandleTable<GdiObject> table;
    return table;
}

GdiObject* FindGdiObject(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    // The pointer carries no ownership: it must not be kept beyond the life of the object in the
    // table.
    return GdiObjects().Raw(reinterpret_cast<uintptr_t>(handle));
}

HGDIOBJ NewObject(std::shared_ptr<GdiObject> o)
{
    return reinterpret_cast<HGDIOBJ>(GdiObjects().Insert(std::move(o)));
}

HBITMAP StockBitmap()
{
    // A single shared 1x1 bitmap, made on first use while the lock is held. It is marked stock, so
    // DeleteObject reports success and leaves it in place.
    static HBITMAP one = nullptr;
    std::lock_guard<std::mutex> lock(g_stockMutex);
    if (!one) {
        auto o = std::make_shared<GdiObject>();
        o->kind = GdiObject::Kind::Bitmap;
        o->stock = true;
        o->width = o->height = 1;
        o->bitsPerPixel = 1;
        o->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        one = reinterpret_cast<HBITMAP>(NewObject(o));
    }
    return one;
}

} // namespace winsys

using namespace winsys;

// ---- Objects -------------------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index >= static_cast<int>(g_stock.size()))
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(g_stockMutex);
        if (g_stock[static_cast<size_t>(index)])
            return g_stock[static_cast<size_t>(index)];
    }
    // The object is built with the lock released, so two threads may both get here. The second
    // check keeps whichever handle was stored first, and every caller receives that one.
    HGDIOBJ made = MakeStock(index);
    std::lock_guard<std::mutex> lock(g_stockMutex);
    if (!g_stock[static_cast<size_t>(index)])
        g_stock[static_cast<size_t>(index)] = made;
    return g_stock[static_cast<size_t>(index)];
}

// The object's kind decides which slot of the context it replaces, and the handle it displaces is
// returned so the caller can put it back later. An unknown context or object gives null and
// changes nothing.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    DeviceContext* dc = FindDC(hdc);
    GdiObject* o = FindGdiObject(object);
    if (!dc || !o)
        return nullptr;
    HGDIOBJ old = nullptr;
    // The slots have different handle types, so the lambda is generic and returns the former
    // handle as a plain HGDIOBJ.
    auto swap = [](auto& slot, auto value) {
        auto previous = slot;
        slot = value;
        return static_cast<HGDIOBJ>(previous);
    };
    switch (o->kind) {
    case GdiObject::Kind::Pen:
        old = swap(dc->state.pen, static_cast<HPEN>(object));
        break;
    case GdiObject::Kind::Brush:
        old = swap(dc->state.brush, static_cast<HBRUSH>(object));
        break;
    case GdiObject::Kind::Font:
        old = swap(dc->state.font, static_cast<HFONT>(object));
        break;
    case GdiObject::Kind::Bitmap:
        // A window DC draws on the window, a surface DC (no bitmap) on its caller's surface.
        if (!dc->memory || !dc->bitmap)
            return nullptr;
        // Read before SelectBitmapInto, which puts the new bitmap into the context.
        old = dc->bitmap;
        SelectBitmapInto(*dc, static_cast<HBITMAP>(object));
        break;
    }
    return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_FONT:
        return dc->state.font;
    case OBJ_BITMAP:
        return dc->bitmap;
    default:
        return nullptr;
    }
}

// Succeeds without effect for stock objects and fails for an object selected into a context.
// Callers therefore select the previous object back first, as GdiFont does.
BOOL DeleteObject(HGDIOBJ object)
{
    GdiObject* o = FindGdiObject(object);
    if (!o)
        return FALSE;
    if (o->stock)
        return TRUE;
    // Every live context is searched, since objects keep no count of the contexts using them.
    for (const auto& dc : Dcs().All()) {
        const DcState& st = dc->state;
        if (st.pen == object || st.brush == object || st.font == object || dc->bitmap == object)
            return FALSE;
    }
    GdiObjects().Remove(reinterpret_cast<uintptr_t>(object));
    return TRUE;
}

// Returns the number of bytes for the object's kind. A null buffer asks for the size only, and a
// buffer that is too small gets nothing and yields 0. Pens and brushes also yield 0.
int GetObjectW(HGDIOBJ object, int size, void* out)
{
    GdiObject* o = FindGdiObject(object);
    if (!o)
        return 0;
    if (o->kind == GdiObject::Kind::Font) {
        if (!out)
            return sizeof(LOGFONTW);
        if (size < static_cast<int>(sizeof(LOGFONTW)))
            return 0;
        std::memcpy(out, &o->font, sizeof(LOGFONTW));
        return sizeof(LOGFONTW);
    }
    if (o->kind == GdiObject::Kind::Bitmap) {
        if (!out)
            return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        BITMAP bm;
        bm.bmWidth = o->width;
        bm.bmHeight = o->height;
        bm.bmBitsPixel = static_cast<WORD>(o->bitsPerPixel);
        // A plain bitmap is reported with 4 bytes per pixel, the layout of its RGB24 surface,
        // whatever its nominal depth: 10 pixels wide gives 40. A DIB section reports the caller's
        // own stride.
        bm.bmWidthBytes = o->isDib ? o->dibStride : o->width * 4;
        // A direct DIB shares cairo's pixel memory, another DIB has its own storage, and a plain
        // bitmap exposes no pixels. The pointer belongs to the bitmap and ends with it.
        bm.bmBits =
            o->isDib ? (o->dibDirect ? cairo_image_surface_get_data(o->surface) : o->dibStorage.data()) : nullptr;
        std::memcpy(out, &bm, sizeof(BITMAP));
        return sizeof(BITMAP);
    }
    return 0;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiObject::Kind::Pen;
    o->penStyle = style;
    // Negative widths become 0 and very large ones stop at 1000.
    o->penWidth = std::clamp(width, 0, 1000);
    // Only the three colour bytes are kept: 0x02123456 is stored as 0x123456.
    o->color = color & 0xFFFFFF;
    return static_cast<HPEN>(NewObject(o));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiObject::Kind::Brush;
    o->brushStyle = BS_SOLID;
    o->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(NewObject(o));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiObject::Kind::Brush;
    o->brushStyle = BS_HATCHED;
    o->hatch = hatch;
    o->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(NewObject(o));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    if (!FindGdiObject(bitmap))
        return nullptr;
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiObject::Kind::Brush;
    o->brushStyle = BS_PATTERN;
    // Only the handle is recorded. The pixels are not copied and the bitmap is not kept alive by
    // the brush.
    o->patternBitmap = bitmap;
    return static_cast<HBRUSH>(NewObject(o));
}

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiObject::Kind::Font;
    o->font = *font;
    // The description comes from the caller and may fill all 32 units of the name; forcing the
    // last to zero ensures later length searches end inside the array.
    o->font.lfFaceName[31] = 0;
    return static_cast<HFONT>(NewObject(o));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR faceName)
{
    LOGFONTW f;
    f.lfHeight = height;
    f.lfWidth = width;
    f.lfEscapement = escapement;
    f.lfOrientation = orientation;
    f.lfWeight = weight;
    f.lfItalic = static_cast<BYTE>(italic != 0);
    f.lfUnderline = static_cast<BYTE>(underline != 0);
    f.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    f.lfCharSet = static_cast<BYTE>(charSet);
    f.lfOutPrecision = static_cast<BYTE>(outPrecision);
    f.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    f.lfQuality = static_cast<BYTE>(quality);
    f.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A small integer passed in place of a pointer must not be read as a string; the name then
    // keeps its initial state.
    if (faceName && !IS_INTRESOURCE(faceName)) {
        // At most 31 units are copied, which leaves one for the terminator.
        size_t n = std::min<size_t>(std::char_traits<char16_t>::length(faceName), 31);
        std::memcpy(f.lfFaceName, faceName, n * sizeof(char16_t));
        f.lfFaceName[n] = 0;
    }
    return CreateFontIndirectW(&f);
}

// ---- System colours ---------------------------------------------------------------------------------------------

COLORREF GetSysColor(int index)
{
    return StylePainter::SystemColor(index);
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= static_cast<int>(g_sysBrushes.size()))
        return nullptr;
    // Unlike GetStockObject, the brush is made and stored under one lock, so only one is ever
    // created per index.
    std::lock_guard<std::mutex> lock(g_stockMutex);
    HBRUSH& b = g_sysBrushes[static_cast<size_t>(index)];
    if (!b) {
        auto o = std::make_shared<GdiObject>();
        o->kind = GdiObject::Kind::Brush;
        o->stock = true;
        // The colour is taken when the brush is first requested; later calls return the same brush
        // without looking the colour up again.
        o->color = StylePainter::SystemColor(index);
        b = static_cast<HBRUSH>(NewObject(o));
    }
    return b;
}

// Multiplies in 64 bits and rounds to nearest, halves away from zero: 8 * 96 / 72 is 10.67 and
// gives 11, while -5 * 1 / 2 gives -3. A zero denominator or a result outside 32 bits gives -1,
// which a caller cannot tell from a true result of -1.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long v = static_cast<long long>(number) * numerator;
    long long half = std::llabs(denominator) / 2;
    // Rounding works on magnitudes and the sign is put back afterwards, since adding half to a
    // negative value would round it the wrong way.
    long long q = (v >= 0) == (denominator > 0) ? (std::llabs(v) + half) / std::llabs(denominator)
                                                : -((std::llabs(v) + half) / std::llabs(denominator));
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int>(q);
}
