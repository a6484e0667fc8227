// GDI over cairo and Pango.

#include "platform/window/Gdi.h"

#include "platform/window/GdiInternal.h"
#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

namespace winsys {

namespace {

// The default GUI font: 8-point sans at 96 dpi.
constexpr int kDefaultFontPixels = 11;
// Em height in pixels of the system and fixed-width stock fonts.
constexpr int kSystemFontPixels = 13;
// HatchPattern writes its line ends as literal 8 and 3.5, so a change of this size must be carried
// over there.
constexpr int kHatchSize = 8;

// The part of a device context that SaveDC copies and RestoreDC brings back. It has no destructor,
// so a plain copy shares the clip pointer; whoever copies it must duplicate the region or hand
// over its ownership.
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
    POINT viewport;
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int stretchMode = BLACKONWHITE;
    // Owned by the DeviceContext that holds this state, in its current state or on its saved
    // stack.
    cairo_region_t* clip = nullptr; // effective clip, surface coordinates; null = whole target
};

} // namespace

// One DC: a cairo context on a target surface plus the GDI state that drawing calls translate into
// cairo calls. Window DCs draw at an origin inside their root window's surface; memory DCs draw on
// the surface of the selected bitmap.
struct DeviceContext {
    HDC handle = nullptr;
    HWND hwnd = nullptr;
    HWND root = nullptr;
    bool paint = false;
    // Set by CreateCompatibleDC. It allows bitmaps to be selected and makes Changed write DIB
    // pixels back instead of notifying a window.
    bool memory = false;
    // A counted reference of its own, released in the destructor and exchanged when another bitmap
    // is selected.
    cairo_surface_t* target = nullptr;
    cairo_t* cr = nullptr;
    POINT origin; // surface position of the logical origin before the viewport offset
    // Handle of the selected bitmap; it stays null for window DCs.
    HBITMAP bitmap = nullptr;
    DcState state;
    std::vector<DcState> saved;

    ~DeviceContext()
    {
        if (state.clip)
            cairo_region_destroy(state.clip);
        // Saved states that were not restored still own their copies of the clip.
        for (DcState& s : saved)
            if (s.clip)
                cairo_region_destroy(s.clip);
        if (cr)
            cairo_destroy(cr);
        if (target)
            cairo_surface_destroy(target);
    }
};

namespace {

HandleTable<DeviceContext>& Dcs()
{
    static HandleTable<DeviceContext> table;
    return table;
}

// Guards the two caches below and the one-pixel stock bitmap.
std::mutex g_stockMutex;
// Filled on demand by GetStockObject; the array's size is also that function's index limit.
std::array<HGDIOBJ, 20> g_stock{};
std::array<HBRUSH, 32> g_sysBrushes{};

// Cairo takes colour channels from 0 to 1, so 255 maps to 1.0.
void SetColor(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// An inverted rectangle becomes an empty region, because negative extents are raised to 0.
cairo_region_t* RegionFromRect(const RECT& r)
{
    cairo_rectangle_int_t rect{r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)};
    return cairo_region_create_rectangle(&rect);
}

// Rebuilds the context's matrix and clip from the DC's state. It must run after a change to the
// clip, the viewport or the context itself, since cairo keeps its own copy of both.
void ApplyClipAndOrigin(DeviceContext& dc)
{
    cairo_t* cr = dc.cr;
    // The clip is held in surface coordinates, so its rectangles have to be added under the
    // identity matrix, before the translation to logical coordinates.
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    if (dc.state.clip) {
        int n = cairo_region_num_rectangles(dc.state.clip);
        if (n == 0) {
            // An empty region hides everything, unlike a null clip; an empty rectangle makes
            // cairo_clip exclude the whole surface.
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

// Moves a logical rectangle to surface coordinates: with origin (10, 20) and viewport (5, 0), a
// left edge of 3 becomes 18.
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
    // The area is cut to the target and to the extents of the clip, and nothing is reported when
    // no part remains. Extents may cover more than the clip itself, so the report can be larger
    // than the pixels changed.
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
    // Cairo may hold back drawing; the flush puts it into the pixels before they are copied or
    // shown.
    cairo_surface_flush(dc.target);
    if (dc.memory) {
        // A DIB section with separate storage gets its pixels copied back, so the program sees the
        // drawing through its bits pointer. A direct one shares its memory with the surface and
        // needs no copy.
        if (GdiObject* b = FindGdiObject(dc.bitmap); b && b->isDib && !b->dibDirect)
            SurfaceToDib(*b);
        return;
    }
    if (Window* root = FromHandle(dc.root))
        NotifySurfaceChanged(root, s);
}

void ChangedAll(DeviceContext& dc)
{
    // Covers 2^20 units either way, which Changed cuts down to the target. The full int range
    // would overflow once the origin is added.
    RECT big{-(1 << 20), -(1 << 20), 1 << 20, 1 << 20};
    Changed(dc, big);
}

GdiObject* PenOf(DeviceContext& dc)
{
    return FindGdiObject(dc.state.pen);
}

// Sets the operator and colour for the DC's raster mode; false when nothing is to be drawn.
bool SetupRop(DeviceContext& dc, COLORREF color)
{
    cairo_t* cr = dc.cr;
    // Modes without a case of their own draw like R2_COPYPEN.
    switch (dc.state.rop2) {
    case R2_NOP:
        return false;
    case R2_NOT:
        // The difference from white is 255 minus the old value, which inverts each channel: 200
        // becomes 55.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        return true;
    case R2_XORPEN:
        // Difference equals exclusive-or for channels of 0 or 255: 255 on 255 gives 0, and 255 on
        // 0 gives 255.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        SetColor(cr, color);
        return true;
    case R2_BLACK:
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cr, 0, 0, 0);
        return true;
    case R2_WHITE:
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cr, 1, 1, 1);
        return true;
    default:
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        SetColor(cr, color);
        return true;
    }
}

// Stock DC pens carry no colour of their own but take the DC's current one, so SetDCPenColor
// affects them while they stay selected.
COLORREF PenColor(DeviceContext& dc, const GdiObject& pen)
{
    return pen.dcColor ? dc.state.dcPenColor : pen.color;
}

// Sets up a stroke with the selected pen; false for the null pen.
bool SetupPen(DeviceContext& dc)
{
    GdiObject* pen = PenOf(dc);
    if (!pen || (pen->penStyle & PS_STYLE_MASK) == PS_NULL)
        return false;
    if (!SetupRop(dc, PenColor(dc, *pen)))
        return false;
    cairo_t* cr = dc.cr;
    // A pen of width 0 still draws one pixel.
    int width = std::max(1, pen->penWidth);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    static const double dash[] = {18, 6};
    static const double dot[] = {3, 3};
    static const double dashDot[] = {9, 6, 3, 6};
    static const double dashDotDot[] = {9, 3, 3, 3, 3, 3};
    // Dash lengths are on and off runs in pixels, alternating; they do not grow with the pen
    // width.
    switch (pen->penStyle & PS_STYLE_MASK) {
    case PS_DASH:
        cairo_set_dash(cr, dash, 2, 0);
        break;
    case PS_DOT:
        cairo_set_dash(cr, dot, 2, 0);
        break;
    case PS_DASHDOT:
        cairo_set_dash(cr, dashDot, 4, 0);
        break;
    case PS_DASHDOTDOT:
        cairo_set_dash(cr, dashDotDot, 6, 0);
        break;
    default:
        // An empty dash list means a solid line.
        cairo_set_dash(cr, nullptr, 0, 0);
        break;
    }
    return true;
}

// Cairo strokes lie centred on the path, so odd widths need half a pixel to fill whole pixels: a
// 1-pixel line at y = 5 is moved to 5.5 and covers the row from 5 to 6. Even widths already end on
// pixel edges.
double PenOffset(DeviceContext& dc)
{
    GdiObject* pen = PenOf(dc);
    int width = pen ? std::max(1, pen->penWidth) : 1;
    return (width % 2) ? 0.5 : 0.0;
}

// Draws one 8 x 8 tile that repeats in both directions. The caller owns the returned pattern and
// has to destroy it.
cairo_pattern_t* HatchPattern(int hatch, COLORREF color, const DeviceContext& dc)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kHatchSize, kHatchSize);
    cairo_t* cr = cairo_create(s);
    // In transparent mode the gaps keep an alpha of 0 and the old pixels show through, which is
    // why the tile has an alpha channel.
    if (dc.state.bkMode == OPAQUE) {
        SetColor(cr, dc.state.bkColor);
        cairo_paint(cr);
    }
    SetColor(cr, color);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    auto line = [cr](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    };
    switch (hatch) {
    case HS_HORIZONTAL:
        line(0, 3.5, 8, 3.5);
        break;
    case HS_VERTICAL:
        line(3.5, 0, 3.5, 8);
        break;
    case HS_FDIAGONAL:
        line(0, 0, 8, 8);
        break;
    case HS_BDIAGONAL:
        line(8, 0, 0, 8);
        break;
    case HS_CROSS:
        line(0, 3.5, 8, 3.5);
        line(3.5, 0, 3.5, 8);
        break;
    default:
        line(0, 0, 8, 8);
        line(8, 0, 0, 8);
        break;
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    // The pattern holds its own reference to the tile, so the local one can go.
    cairo_surface_destroy(s);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    return p;
}

// Sets the source to the brush; false for the null brush. sysColorBrush: (HBRUSH)(COLOR_x + 1).
bool SetupBrushHandle(DeviceContext& dc, HBRUSH handle)
{
    // Class-background values such as COLOR_BTNFACE + 1 are not object handles and have to be
    // turned into brushes before the lookup.
    handle = ClassBackgroundBrush(handle);
    GdiObject* brush = FindGdiObject(handle);
    if (!brush || brush->kind != GdiObject::Kind::Brush || brush->brushStyle == BS_NULL)
        return false;
    COLORREF color = brush->dcColor ? dc.state.dcBrushColor : brush->color;
    // Sets the operator and a plain colour; hatched and pattern brushes below then replace the
    // source and keep the operator.
    if (!SetupRop(dc, color))
        return false;
    if (brush->brushStyle == BS_HATCHED) {
        cairo_pattern_t* p = HatchPattern(brush->hatch, color, dc);
        cairo_set_source(dc.cr, p);
        cairo_pattern_destroy(p);
    } else if (brush->brushStyle == BS_PATTERN) {
        // The brush stores the bitmap's handle, so the bitmap is looked up at each use. If it no
        // longer exists, the plain colour set above stays as the source.
        GdiObject* bmp = FindGdiObject(brush->patternBitmap);
        if (bmp && bmp->surface) {
            cairo_pattern_t* p = cairo_pattern_create_for_surface(bmp->surface);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            cairo_set_source(dc.cr, p);
            cairo_pattern_destroy(p);
        }
    }
    return true;
}

// Saves the cairo state for one drawing call and restores it on leaving, so operator, source, line
// settings and extra clips do not reach the next call. Antialiasing is off meanwhile, because GDI
// shapes have hard edges.
struct Scoped {
    explicit Scoped(DeviceContext& dc) : cr(dc.cr)
    {
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    }
    ~Scoped() { cairo_restore(cr); }
    // Held as a bare pointer: the DC must not get another context, as selecting a bitmap does,
    // while a Scoped is alive.
    cairo_t* cr;
};

// Hands the object to the global table, which keeps it alive until DeleteObject removes it. The
// table's key doubles as the handle.
HGDIOBJ NewObject(std::shared_ptr<GdiObject> o)
{
    return reinterpret_cast<HGDIOBJ>(GdiObjects().Insert(std::move(o)));
}

// Builds a stock object for GetStockObject, which caches the result. Indexes without a case give
// null, and nothing is inserted into the table for them.
HGDIOBJ MakeStock(int index)
{
    auto o = std::make_shared<GdiObject>();
    // The mark makes DeleteObject report success without removing the object, so shared handles
    // stay valid.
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
        // A negative lfHeight asks for the em height in pixels, which FontDescription uses as it
        // is.
        o->font.lfHeight = -kSystemFontPixels;
        o->font.lfWeight = FW_NORMAL;
        std::memcpy(o->font.lfFaceName, u"Monospace", sizeof(u"Monospace"));
        break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        o->kind = GdiObject::Kind::Font;
        o->font = DefaultGuiFont();
        o->font.lfHeight = -kSystemFontPixels;
        break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        o->kind = GdiObject::Kind::Font;
        o->font = DefaultGuiFont();
        break;
    default:
        return nullptr;
    }
    return NewObject(o);
}

// The 1 x 1 bitmap that a new memory DC starts with. It is made once and shared, and its stock
// mark protects it from DeleteObject.
HBITMAP StockBitmap()
{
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

// A negative count means that the text runs to its terminator; null text gives an empty view
// whatever the count.
std::u16string_view TextView(LPCWSTR text, int count)
{
    if (!text)
        return {};
    if (count < 0)
        return std::u16string_view(text);
    return std::u16string_view(text, static_cast<size_t>(count));
}

// A font handle that no longer resolves falls back to the default GUI font, so text calls have a
// font to work with.
LOGFONTW FontOf(DeviceContext& dc)
{
    GdiObject* f = FindGdiObject(dc.state.font);
    if (f && f->kind == GdiObject::Kind::Font)
        return f->font;
    return DefaultGuiFont();
}

// Text ready for Pango. The attribute list is a counted reference that MakeLayout releases.
struct PreparedText {
    std::string utf8;
    PangoAttrList* attrs = nullptr;
};

// Strips '&' prefixes (&& is a literal ampersand) and underlines the mnemonic character.
PreparedText PrepareText(std::u16string_view text, bool prefixes, bool underline, const LOGFONTW& font)
{
    PreparedText out;
    out.attrs = pango_attr_list_new();
    std::u16string plain;
    int mnemonicIndex = -1;
    // "Save &As" becomes "Save As" with the mnemonic at index 5, "&&" leaves one '&', and a single
    // '&' at the end is dropped. With several prefixes the last one is underlined.
    for (size_t i = 0; i < text.size(); ++i) {
        if (prefixes && text[i] == u'&' && i + 1 < text.size()) {
            if (text[i + 1] != u'&')
                mnemonicIndex = static_cast<int>(plain.size());
            // Skip the '&', so that the character after it is appended below.
            ++i;
        } else if (prefixes && text[i] == u'&') {
            continue;
        }
        plain.push_back(text[i]);
    }
    if (mnemonicIndex >= 0 && underline && mnemonicIndex < static_cast<int>(plain.size())) {
        // Pango counts attribute ranges in UTF-8 bytes, so the text before and up to the mnemonic
        // is converted to find them. After "é", one UTF-16 unit but two bytes, the range starts at
        // 2.
        size_t start = ToUtf8(std::u16string_view(plain).substr(0, static_cast<size_t>(mnemonicIndex))).size();
        size_t end = ToUtf8(std::u16string_view(plain).substr(0, static_cast<size_t>(mnemonicIndex) + 1)).size();
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = static_cast<guint>(start);
        a->end_index = static_cast<guint>(end);
        pango_attr_list_insert(out.attrs, a);
    }
    // Without a range of its own the attribute covers the whole text.
    if (font.lfUnderline)
        pango_attr_list_insert(out.attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.lfStrikeOut)
        pango_attr_list_insert(out.attrs, pango_attr_strikethrough_new(TRUE));
    out.utf8 = ToUtf8(plain);
    return out;
}

// Builds the layout used for both measuring and drawing, so the two agree on font, prefixes and
// size. The caller releases it with g_object_unref.
PangoLayout* MakeLayout(DeviceContext& dc, std::u16string_view text, bool prefixes, bool underlinePrefix)
{
    LOGFONTW font = FontOf(dc);
    PangoLayout* layout = pango_cairo_create_layout(dc.cr);
    PangoFontDescription* desc = FontDescription(font);
    pango_layout_set_font_description(layout, desc);
    // The layout keeps its own copy of the description.
    pango_font_description_free(desc);
    PreparedText prepared = PrepareText(text, prefixes, underlinePrefix, font);
    pango_layout_set_text(layout, prepared.utf8.c_str(), static_cast<int>(prepared.utf8.size()));
    pango_layout_set_attributes(layout, prepared.attrs);
    pango_attr_list_unref(prepared.attrs);
    return layout;
}

// Text ignores the DC's raster mode: the operator is set to plain painting here, and the saved
// state brings the earlier one back.
void DrawLayout(DeviceContext& dc, PangoLayout* layout, double x, double y)
{
    cairo_t* cr = dc.cr;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    SetColor(cr, dc.state.textColor);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

void FillSolid(DeviceContext& dc, const RECT& r, COLORREF color)
{
    Scoped s(dc);
    cairo_set_operator(dc.cr, CAIRO_OPERATOR_OVER);
    SetColor(dc.cr, color);
    cairo_rectangle(dc.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(dc.cr);
}

// Registers the DC and gives it the default objects. The target and the context must be set
// before, since the last step applies clip and origin to them.
DeviceContext* NewDC(std::shared_ptr<DeviceContext> dc)
{
    // Taken before the move, which leaves dc empty; the table then owns the DC.
    DeviceContext* raw = dc.get();
    HDC handle = reinterpret_cast<HDC>(Dcs().Insert(std::move(dc)));
    raw->handle = handle;
    raw->state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    raw->state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    raw->state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    ApplyClipAndOrigin(*raw);
    return raw;
}

// Points the DC at another bitmap by replacing both target and context. A cairo_t fetched earlier
// from GetDCCairoContext is no longer the DC's afterwards.
void SelectBitmapInto(DeviceContext& dc, HBITMAP bitmap)
{
    GdiObject* b = FindGdiObject(bitmap);
    if (!b || !b->surface)
        return;
    // The program may have written through its bits pointer, so the surface is refreshed before
    // drawing starts on it.
    if (b->isDib && !b->dibDirect)
        DibToSurface(*b);
    dc.bitmap = bitmap;
    if (dc.cr)
        cairo_destroy(dc.cr);
    if (dc.target)
        cairo_surface_destroy(dc.target);
    // The DC's own reference keeps the surface alive independently of the bitmap object.
    dc.target = cairo_surface_reference(b->surface);
    dc.cr = cairo_create(dc.target);
    // The clip was expressed in the coordinates of the old surface, so it is dropped with it.
    if (dc.state.clip) {
        cairo_region_destroy(dc.state.clip);
        dc.state.clip = nullptr;
    }
    ApplyClipAndOrigin(dc);
}

// The source surface and origin of a DC for blits, with DIB pixels brought up to date.
cairo_surface_t* SourceOf(DeviceContext& dc, POINT& origin)
{
    // Pixels the program wrote directly are unknown to cairo. A shared surface is marked dirty,
    // while separate storage is converted into the surface.
    if (dc.memory) {
        if (GdiObject* b = FindGdiObject(dc.bitmap); b && b->isDib) {
            if (b->dibDirect)
                cairo_surface_mark_dirty(b->surface);
            else
                DibToSurface(*b);
        }
    }
    cairo_surface_flush(dc.target);
    // The caller adds this to its logical source position to get a position on the surface.
    origin = POINT{dc.origin.x + dc.state.viewport.x, dc.origin.y + dc.state.viewport.y};
    return dc.target;
}

// Expresses a raster operation as a cairo operator. The results equal the bitwise ones for
// channels of 0 or 255, as in black and white masks; values between are blended arithmetically.
void SetRopForBlit(cairo_t* cr, DWORD rop)
{
    switch (rop) {
    case SRCINVERT:
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        break;
    case SRCAND:
        // Multiplying keeps the target where the source is white and blackens it where the source
        // is black, as AND does with a mask.
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        break;
    case SRCPAINT:
        // The lighter value of each channel wins, which for 0 and 255 is the same as OR.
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
    Scoped guard(d);
    cairo_t* cr = d.cr;
    // Negative extents mirror the image, so the edges are put in order for the clip. The scale
    // below keeps the sign and does the mirroring.
    RECT area{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    // cairo_paint covers the whole clip, so the target area has to be cut out first.
    cairo_clip(cr);
    // Maps source to target: with x = 10, width = 20, sx = 5 and sw = 10 the scale is 2, so source
    // column 5 lands on 10 and column 15 on 30.
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / sw, static_cast<double>(height) / sh);
    cairo_set_source_surface(cr, src, -sx, -sy);
    // Smooth scaling is used in HALFTONE mode; other modes take the nearest pixel, which keeps
    // hard edges and exact colours.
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
    // A negative height marks a top-down DIB; its magnitude is the number of rows.
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    int bpp = h.biBitCount;
    // The limit also keeps the stride computation below within int: 32768 * 32 is 1048576.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return nullptr;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && bpp == 32))
        return nullptr;
    bool topDown = h.biHeight < 0;
    // DIB rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which round up to 16
    // bytes.
    int stride = ((width * bpp + 31) / 32) * 4;
    const RGBQUAD* palette = info->bmiColors;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports a failed allocation through the status of a non-null surface, which still has
    // to be destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    int dstStride = cairo_image_surface_get_stride(s);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        // Bottom-up DIBs store the last row first: with height 10, target row 0 reads stored row
        // 9.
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
                // The leftmost pixel sits in the high bits. At 4 bits, x = 3 is the low half of
                // byte 1; at 1 bit, x = 10 is bit 5 of byte 1.
                int index;
                if (bpp == 8)
                    index = row[x];
                else if (bpp == 4)
                    index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
                else
                    index = (row[x / 8] >> (7 - (x % 8))) & 1;
                // A count of 0 stands for the full palette of the depth, for example 16 colours at
                // 4 bits.
                int colours = h.biClrUsed ? static_cast<int>(h.biClrUsed) : (1 << bpp);
                // An index beyond the palette takes entry 0 instead of reading past the colour
                // table.
                if (index >= colours)
                    index = 0;
                b = palette[index].rgbBlue;
                g = palette[index].rgbGreen;
                r = palette[index].rgbRed;
            }
            // An RGB24 pixel is a 32-bit word with red in bits 16 to 23, green in 8 to 15 and blue
            // in 0 to 7; the top byte is unused.
            out[x] = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
        }
    }
    // Tells cairo that the pixels were written behind its back.
    cairo_surface_mark_dirty(s);
    return s;
}

} // namespace

// The body runs before the members are destroyed, so for a direct DIB the object's surface
// reference goes before the storage it points into.
GdiObject::~GdiObject()
{
    if (surface)
        cairo_surface_destroy(surface);
}

HandleTable<GdiObject>& GdiObjects()
{
    static HandleTable<GdiObject> table;
    return table;
}

// The pointer does not share ownership, so it must not be kept across a call that may delete the
// object.
GdiObject* FindGdiObject(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    return GdiObjects().Raw(reinterpret_cast<uintptr_t>(handle));
}

DeviceContext* FindDC(HDC hdc)
{
    if (!hdc)
        return nullptr;
    return Dcs().Raw(reinterpret_cast<uintptr_t>(hdc));
}

// The face name is one of the aliases that FontDescription maps to the desktop's sans face.
LOGFONTW DefaultGuiFont()
{
    LOGFONTW f;
    f.lfHeight = -kDefaultFontPixels;
    f.lfWeight = FW_NORMAL;
    std::memcpy(f.lfFaceName, u"MS Shell Dlg", sizeof(u"MS Shell Dlg"));
    return f;
}

// Translates a LOGFONTW to Pango. The caller frees the result with pango_font_description_free.
PangoFontDescription* FontDescription(const LOGFONTW& font)
{
    // A face name that fills the array without a terminator is cut to 31 characters.
    std::u16string face(font.lfFaceName, std::char_traits<char16_t>::length(font.lfFaceName) < 32
                                             ? std::char_traits<char16_t>::length(font.lfFaceName)
                                             : 31);
    // The dialog and system face names of the original platform map to the desktop's sans face.
    static const char16_t* const kSansAliases[] = {
        u"MS Shell Dlg", u"MS Shell Dlg 2", u"MS Sans Serif",       u"Tahoma",
        u"Segoe UI",     u"System",         u"Microsoft Sans Serif"};
    std::string family = "Sans";
    if (!face.empty()) {
        bool alias = false;
        for (const char16_t* a : kSansAliases)
            alias = alias || EqualsNoCase(face, a);
        // Sans follows as a second choice, so a face that is not installed still gives readable
        // text.
        if (!alias)
            family = ToUtf8(face) + ",Sans";
    }
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    // Positive heights mean the character cell, of which four fifths are taken as the em size: 20
    // becomes 16. Zero selects the default size.
    int pixels = font.lfHeight < 0   ? -font.lfHeight
                 : font.lfHeight > 0 ? std::max(1, font.lfHeight * 4 / 5)
                                     : kDefaultFontPixels;
    pixels = std::clamp(pixels, 1, 2000);
    // The absolute size is in device units, so the result does not depend on the screen's
    // resolution setting.
    pango_font_description_set_absolute_size(desc, static_cast<double>(pixels) * PANGO_SCALE);
    // A weight of 0 means that the caller does not care, and it becomes normal.
    int weight = font.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(font.lfWeight, 100, 1000);
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(desc, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

// Copies the program's pixels into the surface for DIB sections that keep the two apart; other
// bitmaps return at once. SurfaceToDib is the way back.
void DibToSurface(GdiObject& b)
{
    if (!b.isDib || b.dibDirect || !b.surface)
        return;
    BITMAPINFO info;
    info.bmiHeader.biWidth = b.width;
    info.bmiHeader.biHeight = b.dibTopDown ? -b.height : b.height;
    info.bmiHeader.biBitCount = static_cast<WORD>(b.bitsPerPixel);
    cairo_surface_t* fresh = SurfaceFromDib(&info, b.dibStorage.data());
    if (!fresh)
        return;
    // The pixels are painted into the existing surface instead of replacing it, because a DC that
    // has the bitmap selected holds a reference to that very surface.
    cairo_t* cr = cairo_create(b.surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, fresh, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(fresh);
    cairo_surface_flush(b.surface);
}

// Copies drawn pixels back to where the program's bits pointer looks. CreateDIBSection admits 24
// and 32 bits for DIBs, so a pixel has at least the three bytes written here; a fourth byte is
// left as it was.
void SurfaceToDib(GdiObject& b)
{
    if (!b.isDib || b.dibDirect || !b.surface)
        return;
    cairo_surface_flush(b.surface);
    const unsigned char* src = cairo_image_surface_get_data(b.surface);
    int srcStride = cairo_image_surface_get_stride(b.surface);
    int bytes = b.bitsPerPixel / 8;
    for (int y = 0; y < b.height; ++y) {
        const uint32_t* in =
            reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * static_cast<size_t>(srcStride));
        // Bottom-up storage takes the rows in reverse: with height 10, surface row 0 goes to
        // stored row 9.
        uint8_t* row = b.dibStorage.data() +
                       static_cast<size_t>(b.dibTopDown ? y : b.height - 1 - y) * static_cast<size_t>(b.dibStride);
        for (int x = 0; x < b.width; ++x) {
            row[x * bytes] = static_cast<uint8_t>(in[x] & 0xFF);
            row[x * bytes + 1] = static_cast<uint8_t>((in[x] >> 8) & 0xFF);
            row[x * bytes + 2] = static_cast<uint8_t>((in[x] >> 16) & 0xFF);
        }
    }
}

// The DC takes ownership of clipRegion and destroys it later, while it adds its own reference to
// target, so the caller keeps the one it had. A null region means no clipping.
HDC CreateWindowDC(HWND hwnd, cairo_surface_t* target, POINT origin, cairo_region_t* clipRegion, bool paintDC)
{
    auto dc = std::make_shared<DeviceContext>();
    dc->hwnd = hwnd;
    Window* w = FromHandle(hwnd);
    Window* root = w ? Root(w) : nullptr;
    // Changes are reported to the root window, so its handle is stored; it is resolved again at
    // each report, since the window may be gone by then.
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

// The result is in surface coordinates; GetClipBox turns it into logical ones. An unknown DC gives
// an empty rectangle.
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
    // The DC argument has no influence. Until a bitmap is selected, drawing lands on the shared 1
    // x 1 stock bitmap.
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
    // The saved state needs a region of its own, because CombineClip changes the current one in
    // place.
    if (copy.clip)
        copy.clip = cairo_region_copy(copy.clip);
    dc->saved.push_back(copy);
    // The depth of the stack doubles as the index that RestoreDC accepts, starting at 1, so 0 can
    // report failure.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedIndex)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || dc->saved.empty())
        return FALSE;
    int count = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest state: with three saved, -1 gives 3 and -2 gives
    // 2. Positive values name a state directly.
    int index = savedIndex < 0 ? count + savedIndex + 1 : savedIndex;
    if (index < 1 || index > count)
        return FALSE;
    // States saved after the requested one are discarded along with their clips.
    while (static_cast<int>(dc->saved.size()) > index) {
        if (dc->saved.back().clip)
            cairo_region_destroy(dc->saved.back().clip);
        dc->saved.pop_back();
    }
    if (dc->state.clip)
        cairo_region_destroy(dc->state.clip);
    // Ownership of the clip moves with this copy. DcState has no destructor, so the pop that
    // follows does not free the region.
    dc->state = dc->saved.back();
    dc->saved.pop_back();
    // The cairo context still has the old clip and translation at this point.
    ApplyClipAndOrigin(*dc);
    return TRUE;
}

// Memory DCs belong to no window and give null.
HWND WindowFromDC(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    return dc ? dc->hwnd : nullptr;
}

// Lends the context without adding a reference. Drawing done through it bypasses the change
// reports, so MarkDCChanged has to follow for windows and DIB sections to notice.
cairo_t* GetDCCairoContext(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    return dc ? dc->cr : nullptr;
}

// Null stands for the whole target.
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
    // Made without holding the lock. If two threads get here together, the second check below lets
    // the first stored handle win, so callers agree on one object.
    HGDIOBJ made = MakeStock(index);
    std::lock_guard<std::mutex> lock(g_stockMutex);
    if (!g_stock[static_cast<size_t>(index)])
        g_stock[static_cast<size_t>(index)] = made;
    return g_stock[static_cast<size_t>(index)];
}

// The kind of the object decides which slot it fills. The previous occupant is returned so that
// callers can select it back, which they must do before deleting their own object.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    DeviceContext* dc = FindDC(hdc);
    GdiObject* o = FindGdiObject(object);
    if (!dc || !o)
        return nullptr;
    HGDIOBJ old = nullptr;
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
        // Window DCs draw on their window's surface and refuse bitmaps.
        if (!dc->memory)
            return nullptr;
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

BOOL DeleteObject(HGDIOBJ object)
{
    GdiObject* o = FindGdiObject(object);
    if (!o)
        return FALSE;
    // Programs commonly delete whatever they selected, so stock objects report success and stay.
    if (o->stock)
        return TRUE;
    // An object in use by a DC is refused. For a direct DIB this also matters for memory: the DC's
    // surface points into storage that the object would free.
    for (const auto& dc : Dcs().All()) {
        const DcState& st = dc->state;
        if (st.pen == object || st.brush == object || st.font == object || dc->bitmap == object)
            return FALSE;
    }
    GdiObjects().Remove(reinterpret_cast<uintptr_t>(object));
    return TRUE;
}

// With a null buffer the answer is the size needed. A buffer too small gives 0, as do kinds other
// than fonts and bitmaps.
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
        // DIB sections report their padded row length; other bitmaps report four bytes per pixel.
        bm.bmWidthBytes = o->isDib ? o->dibStride : o->width * 4;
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
    // Width 0 is kept here and drawn as one pixel by SetupPen.
    o->penWidth = std::clamp(width, 0, 1000);
    // The mask drops the top byte, leaving the three colour channels.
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
    // The handle is stored, not a copy of the pixels, so later drawing on the bitmap shows up in
    // the brush and the bitmap should live as long as it.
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
    // Forces a terminator, since the caller's array may be filled to the end.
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
    // The face argument can be an integer in disguise, which must not be read as a string. Names
    // are cut to 31 characters to leave room for the terminator.
    if (faceName && !IS_INTRESOURCE(faceName)) {
        size_t n = std::min<size_t>(std::char_traits<char16_t>::length(faceName), 31);
        std::memcpy(f.lfFaceName, faceName, n * sizeof(char16_t));
        f.lfFaceName[n] = 0;
    }
    return CreateFontIndirectW(&f);
}

static HBITMAP NewBitmap(int width, int height, int bpp)
{
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768)
        return nullptr;
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiObject::Kind::Bitmap;
    o->width = width;
    o->height = height;
    o->bitsPerPixel = bpp;
    o->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // On failure the object's destructor releases the error surface.
    if (cairo_surface_status(o->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return static_cast<HBITMAP>(NewObject(o));
}

// The DC is ignored: bitmaps made here are 32 bits deep whatever the DC draws on.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return NewBitmap(width, height, 32);
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 32)
        return nullptr;
    HBITMAP h = NewBitmap(width, height, static_cast<int>(bitsPerPixel));
    GdiObject* o = FindGdiObject(h);
    // A failed NewBitmap arrives here as a null handle and is returned as such; without initial
    // bits the new bitmap is returned unfilled.
    if (!o || !bits)
        return h;
    cairo_surface_flush(o->surface);
    unsigned char* data = cairo_image_surface_get_data(o->surface);
    int stride = cairo_image_surface_get_stride(o->surface);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    // Rows of CreateBitmap data are padded to two bytes, unlike DIB rows: 17 one-bit pixels take 4
    // bytes.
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
    // Cleared first, so that a caller sees null on each failure below.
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
    // The storage the program writes to belongs to the object, and the surface either sits on it
    // or mirrors it. DibToSurface and SurfaceToDib keep a mirrored pair in step.
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiObject::Kind::Bitmap;
    o->isDib = true;
    o->width = width;
    o->height = height;
    o->bitsPerPixel = h.biBitCount;
    o->dibTopDown = h.biHeight < 0;
    o->dibStride = ((width * h.biBitCount + 31) / 32) * 4;
    // Sharing memory needs cairo's own layout: rows from top to bottom, 32 bits per pixel and the
    // same stride. Bottom-up or 24-bit sections get a separate surface.
    o->dibDirect =
        o->dibTopDown && h.biBitCount == 32 && cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width) == o->dibStride;
    // The vector must not be resized after this, because the surface and the caller's bits pointer
    // refer to its memory.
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

// Lends the bitmap's surface without adding a reference, after bringing in pixels the program may
// have written.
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

// Each line below makes a setter that returns the previous value and a getter; the last argument
// is what both return for an unknown DC. The values are read when something is drawn, so no cairo
// call is needed here.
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
    // The translation in the context includes the viewport and is rebuilt. The clip stays where it
    // is on the surface, since it is not kept in logical coordinates.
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
    // Read before the viewport changes. A window origin of (10, 0) is stored as viewport (-10, 0),
    // so logical x = 10 is drawn at the DC's origin.
    POINT old{-dc->state.viewport.x, -dc->state.viewport.y};
    SetViewportOrgEx(hdc, -x, -y, nullptr);
    if (previous)
        *previous = old;
    return TRUE;
}

// Uses the GDI region codes: 1 for empty, 2 for a single rectangle, 3 for several. No clip counts
// as one rectangle, the whole target.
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
    // A null clip means the whole target, which has to become a real region before it can be
    // narrowed.
    if (!dc->state.clip)
        dc->state.clip = RegionFromRect(TargetBounds(*dc));
    // Converted with the current viewport, so later viewport changes do not move the clip.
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
    // Undoes the move to surface coordinates: with origin 10 and viewport 5, a surface edge of 18
    // is reported as 3.
    OffsetRect(&b, -(dc->origin.x + dc->state.viewport.x), -(dc->origin.y + dc->state.viewport.y));
    *rect = b;
    return ClipComplexity(*dc);
}

// ---- Drawing ------------------------------------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    POINT from = dc->state.position;
    // The position moves on even when the pen draws nothing, so a chain of LineTo calls keeps its
    // course.
    dc->state.position = POINT{x, y};
    Scoped s(*dc);
    if (!SetupPen(*dc))
        return TRUE;
    double o = PenOffset(*dc);
    cairo_move_to(dc->cr, from.x + o, from.y + o);
    cairo_line_to(dc->cr, x + o, y + o);
    cairo_stroke(dc->cr);
    int w = PenOf(*dc) ? std::max(1, PenOf(*dc)->penWidth) : 1;
    // Padded by the pen width, as the stroke reaches beyond its end points, plus one because right
    // and bottom edges are exclusive.
    Changed(*dc, RECT{std::min(from.x, x) - w, std::min(from.y, y) - w, std::max(from.x, x) + w + 1,
                      std::max(from.y, y) + w + 1});
    return TRUE;
}

// Bounding box for change reports. It reads points[0] at once, so callers must pass at least one
// point; both check for two.
static RECT PointsBounds(const POINT* points, int count, int pad)
{
    RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    InflateRect(&r, pad, pad);
    ++r.right;
    ++r.bottom;
    return r;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    Scoped s(*dc);
    if (!SetupPen(*dc))
        return TRUE;
    double o = PenOffset(*dc);
    cairo_move_to(dc->cr, points[0].x + o, points[0].y + o);
    for (int i = 1; i < count; ++i)
        cairo_line_to(dc->cr, points[i].x + o, points[i].y + o);
    cairo_stroke(dc->cr);
    Changed(*dc, PointsBounds(points, count, PenOf(*dc) ? std::max(1, PenOf(*dc)->penWidth) : 1));
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    Scoped s(*dc);
    // Areas that a self-crossing outline covers twice stay unfilled, which is GDI's default fill
    // mode.
    cairo_set_fill_rule(dc->cr, CAIRO_FILL_RULE_EVEN_ODD);
    auto path = [&](double o) {
        cairo_new_path(dc->cr);
        cairo_move_to(dc->cr, points[0].x + o, points[0].y + o);
        for (int i = 1; i < count; ++i)
            cairo_line_to(dc->cr, points[i].x + o, points[i].y + o);
        cairo_close_path(dc->cr);
    };
    // The brush's source and operator are undone before the pen sets its own, so the outline
    // starts from a clean state.
    cairo_save(dc->cr);
    if (SetupBrushHandle(*dc, dc->state.brush)) {
        path(0.5);
        cairo_fill(dc->cr);
    }
    cairo_restore(dc->cr);
    if (SetupPen(*dc)) {
        path(PenOffset(*dc));
        cairo_stroke(dc->cr);
    }
    Changed(*dc, PointsBounds(points, count, PenOf(*dc) ? std::max(1, PenOf(*dc)->penWidth) : 1));
    return TRUE;
}

// Common body of Rectangle (kind 0), Ellipse (1) and RoundRect (2), filling first and then
// stroking on top. rw and rh are the full width and height of the corner ellipse and matter for
// kind 2 alone.
static BOOL Shape(HDC hdc, int left, int top, int right, int bottom, int kind, int rw, int rh)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    Scoped s(*dc);
    // Shrinks the outline by half the pen width on each side, so the stroke stays inside the box:
    // for 0 to 10 with a 1-pixel pen the path runs from 0.5 to 9.5 and the ink from 0 to 10.
    auto path = [&](double inset) {
        cairo_new_path(dc->cr);
        double x = left + inset, y = top + inset, w = right - left - 2 * inset, h = bottom - top - 2 * inset;
        // A box thinner than the pen leaves no path, and nothing is drawn.
        if (w <= 0 || h <= 0)
            return;
        if (kind == 0) {
            cairo_rectangle(dc->cr, x, y, w, h);
        } else if (kind == 1) {
            // A unit circle under a scaled matrix gives the ellipse. The matrix is restored before
            // stroking, since the pen would otherwise be stretched as well; the path itself
            // survives the restore.
            cairo_save(dc->cr);
            cairo_translate(dc->cr, x + w / 2, y + h / 2);
            cairo_scale(dc->cr, w / 2, h / 2);
            cairo_arc(dc->cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(dc->cr);
        } else {
            // Half the corner size is the radius, limited to half the box so that opposite corners
            // cannot overlap: with w = 10 a corner width of 30 gives rx = 5.
            double rx = std::min(rw / 2.0, w / 2), ry = std::min(rh / 2.0, h / 2);
            cairo_save(dc->cr);
            cairo_move_to(dc->cr, x + rx, y);
            cairo_line_to(dc->cr, x + w - rx, y);
            cairo_save(dc->cr);
            cairo_translate(dc->cr, x + w - rx, y + ry);
            // A zero radius would give a matrix that cannot be inverted, so the scale falls back
            // to 1.
            cairo_scale(dc->cr, rx > 0 ? rx : 1, ry > 0 ? ry : 1);
            cairo_arc(dc->cr, 0, 0, 1, -M_PI / 2, 0);
            cairo_restore(dc->cr);
            cairo_line_to(dc->cr, x + w, y + h - ry);
            cairo_save(dc->cr);
            cairo_translate(dc->cr, x + w - rx, y + h - ry);
            cairo_scale(dc->cr, rx > 0 ? rx : 1, ry > 0 ? ry : 1);
            cairo_arc(dc->cr, 0, 0, 1, 0, M_PI / 2);
            cairo_restore(dc->cr);
            cairo_line_to(dc->cr, x + rx, y + h);
            cairo_save(dc->cr);
            cairo_translate(dc->cr, x + rx, y + h - ry);
            cairo_scale(dc->cr, rx > 0 ? rx : 1, ry > 0 ? ry : 1);
            cairo_arc(dc->cr, 0, 0, 1, M_PI / 2, M_PI);
            cairo_restore(dc->cr);
            cairo_line_to(dc->cr, x, y + ry);
            cairo_save(dc->cr);
            cairo_translate(dc->cr, x + rx, y + ry);
            cairo_scale(dc->cr, rx > 0 ? rx : 1, ry > 0 ? ry : 1);
            cairo_arc(dc->cr, 0, 0, 1, M_PI, 3 * M_PI / 2);
            cairo_restore(dc->cr);
            cairo_close_path(dc->cr);
            cairo_restore(dc->cr);
        }
    };
    GdiObject* pen = PenOf(*dc);
    bool hasPen = pen && (pen->penStyle & PS_STYLE_MASK) != PS_NULL;
    int penWidth = pen ? std::max(1, pen->penWidth) : 1;
    cairo_save(dc->cr);
    if (SetupBrushHandle(*dc, dc->state.brush)) {
        // Without a pen the fill reaches the full box; with one it ends at the middle of the
        // stroke, which then covers its edge.
        path(hasPen ? penWidth / 2.0 : 0);
        cairo_fill(dc->cr);
    }
    cairo_restore(dc->cr);
    if (hasPen && SetupPen(*dc)) {
        path(penWidth / 2.0);
        cairo_stroke(dc->cr);
    }
    Changed(*dc, RECT{left, top, right, bottom});
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    return Shape(hdc, left, top, right, bottom, 0, 0, 0);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return Shape(hdc, left, top, right, bottom, 1, 0, 0);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    return Shape(hdc, left, top, right, bottom, 2, width, height);
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !rect)
        return 0;
    Scoped s(*dc);
    int savedRop = dc->state.rop2;
    // Filling a rectangle ignores the DC's raster mode, so it is swapped for plain copying while
    // the brush is set up and put back even when that fails.
    dc->state.rop2 = R2_COPYPEN;
    bool ok = SetupBrushHandle(*dc, brush);
    dc->state.rop2 = savedRop;
    if (!ok)
        return 0;
    cairo_rectangle(dc->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_fill(dc->cr);
    Changed(*dc, *rect);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !rect || IsRectEmpty(rect))
        return 0;
    Scoped s(*dc);
    int savedRop = dc->state.rop2;
    dc->state.rop2 = R2_COPYPEN;
    bool ok = SetupBrushHandle(*dc, brush);
    dc->state.rop2 = savedRop;
    if (!ok)
        return 0;
    cairo_set_fill_rule(dc->cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(dc->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // With the even-odd rule the inner rectangle cuts a hole, leaving a frame one pixel thick: a
    // 10 x 10 box loses its inner 8 x 8.
    cairo_rectangle(dc->cr, rect->left + 1, rect->top + 1, rect->right - rect->left - 2, rect->bottom - rect->top - 2);
    cairo_fill(dc->cr);
    Changed(*dc, *rect);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !rect)
        return FALSE;
    Scoped s(*dc);
    // Difference with white inverts the channels, so a second call on the same rectangle brings
    // the old picture back.
    cairo_set_operator(dc->cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(dc->cr, 1, 1, 1);
    cairo_rectangle(dc->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_fill(dc->cr);
    Changed(*dc, *rect);
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !rect || IsRectEmpty(rect))
        return FALSE;
    // A dotted frame drawn by inversion, so drawing it twice removes it.
    Scoped s(*dc);
    cairo_set_operator(dc->cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(dc->cr, 1, 1, 1);
    // Dots sit on every second pixel along the top and bottom edges. A rectangle one pixel high
    // has both edges in the same row, which is then dotted once.
    for (int x = rect->left; x < rect->right; x += 2) {
        cairo_rectangle(dc->cr, x, rect->top, 1, 1);
        if (rect->bottom - 1 > rect->top)
            cairo_rectangle(dc->cr, x, rect->bottom - 1, 1, 1);
    }
    // Starts two rows down to continue the rhythm from the corner, and stops before the bottom
    // row, which the loop above has already dotted.
    for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
        cairo_rectangle(dc->cr, rect->left, y, 1, 1);
        if (rect->right - 1 > rect->left)
            cairo_rectangle(dc->cr, rect->right - 1, y, 1, 1);
    }
    // The dots form one path and are filled together.
    cairo_fill(dc->cr);
    Changed(*dc, *rect);
    return TRUE;
}

// Fills a rectangle by an operation that needs no source bitmap. Negative extents are accepted and
// extend to the left or upwards.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    RECT r{x, y, x + width, y + height};
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
    Scoped s(*dc);
    cairo_rectangle(dc->cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    switch (rop) {
    case DSTINVERT:
        cairo_set_operator(dc->cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(dc->cr, 1, 1, 1);
        break;
    case BLACKNESS:
        cairo_set_source_rgb(dc->cr, 0, 0, 0);
        break;
    case WHITENESS:
        cairo_set_source_rgb(dc->cr, 1, 1, 1);
        break;
    case PATINVERT: {
        int savedRop = dc->state.rop2;
        // SetupBrushHandle takes its operator from rop2, so exclusive-or painting is asked for by
        // switching the mode for the time of that call.
        dc->state.rop2 = R2_XORPEN;
        bool ok = SetupBrushHandle(*dc, dc->state.brush);
        dc->state.rop2 = savedRop;
        if (!ok)
            return TRUE;
        break;
    }
    // PATCOPY and codes not listed above paint with the selected brush.
    default: {
        int savedRop = dc->state.rop2;
        dc->state.rop2 = R2_COPYPEN;
        bool ok = SetupBrushHandle(*dc, dc->state.brush);
        dc->state.rop2 = savedRop;
        if (!ok)
            return TRUE;
        break;
    }
    }
    cairo_fill(dc->cr);
    Changed(*dc, r);
    return TRUE;
}

// Finds the address of one pixel in the surface's memory. It fails outside the target or the clip,
// so callers do not touch out unless it returns true.
static bool PixelAddress(DeviceContext& dc, int x, int y, uint32_t*& out)
{
    POINT p{x + dc.origin.x + dc.state.viewport.x, y + dc.origin.y + dc.state.viewport.y};
    RECT bounds = TargetBounds(dc);
    if (!PtInRect(&bounds, p))
        return false;
    if (dc.state.clip && !cairo_region_contains_point(dc.state.clip, p.x, p.y))
        return false;
    // Pending drawing must reach the memory before it is read or written directly.
    cairo_surface_flush(dc.target);
    unsigned char* data = cairo_image_surface_get_data(dc.target);
    int stride = cairo_image_surface_get_stride(dc.target);
    out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(p.y) * static_cast<size_t>(stride)) + p.x;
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
    *px = 0xFF000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) |
          (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
    // Cairo has to learn of the direct write, in surface coordinates; the report after it takes
    // logical ones.
    cairo_surface_mark_dirty_rectangle(dc->target, x + dc->origin.x + dc->state.viewport.x,
                                       y + dc->origin.y + dc->state.viewport.y, 1, 1);
    Changed(*dc, RECT{x, y, x + 1, y + 1});
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return CLR_INVALID;
    // A DIB section may have been written through its bits pointer since the last drawing, so the
    // surface is brought up to date before reading.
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
    // These operations use no source pixels, so the source DC is not even looked up.
    if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY || rop == PATINVERT)
        return PatBlt(dest, x, y, width, height, rop);
    DeviceContext* d = FindDC(dest);
    DeviceContext* s = FindDC(source);
    // Zero source extents would divide by zero in PaintScaled, and zero target extents would give
    // cairo a matrix it cannot invert.
    if (!d || !s || sw == 0 || sh == 0 || width == 0 || height == 0)
        return FALSE;
    POINT so;
    cairo_surface_t* src = SourceOf(*s, so);
    cairo_surface_t* copy = nullptr;
    // This also holds for two DCs with the same bitmap selected, or two window DCs on one surface,
    // because the surfaces are compared and not the handles.
    if (src == d->target) {
        // Blitting a surface onto itself: work from a snapshot.
        copy = cairo_surface_create_similar_image(src, CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(src),
                                                  cairo_image_surface_get_height(src));
        cairo_t* c = cairo_create(copy);
        cairo_set_source_surface(c, src, 0, 0);
        cairo_paint(c);
        cairo_destroy(c);
        src = copy;
    }
    // The source rectangle is passed in surface coordinates, while the target stays logical
    // because the context translates it.
    PaintScaled(*d, src, x, y, width, height, sx + so.x, sy + so.y, sw, sh, rop);
    if (copy)
        cairo_surface_destroy(copy);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    // A call without a source is treated as a pattern operation.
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
    // SurfaceFromDib returns rows from top to bottom, so the offset is turned over: with 100 rows,
    // sy = 10 and sh = 20 the part starts at row 70.
    if (info->bmiHeader.biHeight > 0)
        sy = dibHeight - (sy + sh);
    PaintScaled(*d, src, x, y, width, height, sx, sy, sw, sh, rop);
    cairo_surface_destroy(src);
    return std::abs(sh);
}

// ---- Text ------------------------------------------------------------------------------------------------------

static SIZE LayoutSize(PangoLayout* layout)
{
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    return SIZE{w, h};
}

// Measures with the layout that drawing uses and takes '&' literally, as ExtTextOutW does.
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !size || count < 0)
        return FALSE;
    PangoLayout* layout = MakeLayout(*dc, TextView(text, count), false, false);
    *size = LayoutSize(layout);
    g_object_unref(layout);
    return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !metrics)
        return FALSE;
    static const char16_t kSample[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    PangoLayout* layout = MakeLayout(*dc, kSample, false, false);
    SIZE s = LayoutSize(layout);
    // Pango reports the baseline in its own units, PANGO_SCALE to a pixel, measured from the top
    // of the layout, which makes it the ascent.
    int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
    g_object_unref(layout);
    PangoLayout* wide = MakeLayout(*dc, u"W", false, false);
    SIZE w = LayoutSize(wide);
    g_object_unref(wide);
    LOGFONTW f = FontOf(*dc);
    metrics->tmHeight = s.cy;
    metrics->tmAscent = baseline;
    metrics->tmDescent = s.cy - baseline;
    metrics->tmInternalLeading = 0;
    metrics->tmExternalLeading = 0;
    // The sample has 52 letters, and adding 26 rounds to the nearest pixel: a width of 390 gives
    // 8.
    metrics->tmAveCharWidth = (s.cx + 26) / 52;
    metrics->tmMaxCharWidth = w.cx;
    metrics->tmWeight = f.lfWeight ? f.lfWeight : FW_NORMAL;
    return TRUE;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // The rectangle is filled and reported before the text is looked at, so a call with no text
    // still paints the background.
    if (rect && (options & ETO_OPAQUE))
        FillSolid(*dc, *rect, dc->state.bkColor);
    if (rect && (options & ETO_OPAQUE))
        Changed(*dc, *rect);
    if (!text || count == 0)
        return TRUE;
    PangoLayout* layout = MakeLayout(*dc, std::u16string_view(text, count), false, false);
    SIZE size = LayoutSize(layout);
    int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
    UINT align = dc->state.textAlign;
    // In this mode the text starts at the DC's current position and the x and y arguments are
    // ignored.
    if (align & TA_UPDATECP) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE below that of TA_BOTTOM, so the
    // wider value is compared in full and tested first.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - size.cx / 2;
    else if (align & TA_RIGHT)
        left = x - size.cx;
    int top = y;
    // y names the baseline in this mode, so the layout starts one ascent above it.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - baseline;
    else if (align & TA_BOTTOM)
        top = y - size.cy;
    RECT box{left, top, left + size.cx, top + size.cy};
    cairo_save(dc->cr);
    if (rect && (options & ETO_CLIPPED)) {
        cairo_rectangle(dc->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        cairo_clip(dc->cr);
    }
    // Opaque mode paints behind the text, unless the opaque rectangle has already done so.
    if (dc->state.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)))
        FillSolid(*dc, box, dc->state.bkColor);
    DrawLayout(*dc, layout, left, top);
    cairo_restore(dc->cr);
    g_object_unref(layout);
    if ((align & TA_UPDATECP) && !(align & TA_CENTER))
        dc->state.position.x = (align & TA_RIGHT) ? left : box.right;
    Changed(*dc, box);
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count)
{
    // A negative count would turn into a huge unsigned one in the call below.
    if (count < 0)
        return FALSE;
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Lays out text in a rectangle, or with DT_CALCRECT just measures it and adjusts the rectangle.
// The text height is returned in both cases.
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !rect)
        return 0;
    std::u16string_view view = TextView(text, count);
    bool prefixes = !(format & DT_NOPREFIX);
    PangoLayout* layout = MakeLayout(*dc, view, prefixes, !(format & DT_HIDEPREFIX));
    int width = rect->right - rect->left;
    if (format & DT_SINGLELINE)
        pango_layout_set_single_paragraph_mode(layout, TRUE);
    // Wrapping needs a width, which Pango takes in its own units. Words too long for a line are
    // broken between characters.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && width > 0) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    // Shortening is left out when measuring, so DT_CALCRECT reports the room the full text needs.
    if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && width > 0 && !(format & DT_CALCRECT)) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, (format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
    }
    SIZE size = LayoutSize(layout);
    if (format & DT_CALCRECT) {
        // Wrapped text keeps the given width and just the height is adjusted; unwrapped text sets
        // both.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
            rect->right = rect->left + size.cx;
        rect->bottom = rect->top + size.cy;
        g_object_unref(layout);
        return size.cy;
    }
    int x = rect->left;
    if (format & DT_CENTER)
        x = rect->left + (width - size.cx) / 2;
    else if (format & DT_RIGHT)
        x = rect->right - size.cx;
    // A layout with a width set aligns its lines inside that width, so it starts at the left edge
    // and the offset computed above is replaced. Pango returns -1 when no width was set.
    if (pango_layout_get_width(layout) > 0) {
        pango_layout_set_alignment(layout, (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                           : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT);
        x = rect->left;
        size.cx = width;
    }
    int y = rect->top;
    // Vertical placement applies to single-line text; other text starts at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - size.cy) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - size.cy;
    }
    cairo_save(dc->cr);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(dc->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        cairo_clip(dc->cr);
    }
    RECT box{x, y, x + size.cx, y + size.cy};
    if (dc->state.bkMode == OPAQUE)
        FillSolid(*dc, box, dc->state.bkColor);
    DrawLayout(*dc, layout, x, y);
    cairo_restore(dc->cr);
    g_object_unref(layout);
    // Clipped text cannot change pixels outside the rectangle; unclipped text may, so its own box
    // is reported.
    Changed(*dc, (format & DT_NOCLIP) ? box : *rect);
    return size.cy;
}

// ---- System colours ---------------------------------------------------------------------------------------------

COLORREF GetSysColor(int index)
{
    return StylePainter::SystemColor(index);
}

// Brushes are made on first use and kept, with the colour of that moment. Their stock mark lets
// callers pass them to DeleteObject without losing the shared handle.
HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= static_cast<int>(g_sysBrushes.size()))
        return nullptr;
    // The lock is held until the return, because b refers into the shared array.
    std::lock_guard<std::mutex> lock(g_stockMutex);
    HBRUSH& b = g_sysBrushes[static_cast<size_t>(index)];
    if (!b) {
        auto o = std::make_shared<GdiObject>();
        o->kind = GdiObject::Kind::Brush;
        o->stock = true;
        o->color = StylePainter::SystemColor(index);
        b = static_cast<HBRUSH>(NewObject(o));
    }
    return b;
}

// Multiplies in 64 bits, so the product cannot overflow, and divides with rounding. A zero
// denominator or a result beyond int gives -1, which can also be a regular result.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long v = static_cast<long long>(number) * numerator;
    long long half = std::llabs(denominator) / 2;
    // Halves round away from zero, done on magnitudes with the sign added after: 7 * 1 / 2 is (7 +
    // 1) / 2 = 4, and -7 gives -4.
    long long q = (v >= 0) == (denominator > 0) ? (std::llabs(v) + half) / std::llabs(denominator)
                                                : -((std::llabs(v) + half) / std::llabs(denominator));
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int>(q);
}
