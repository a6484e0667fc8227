// Fonts as Pango sees them, and text: measuring, metrics, ExtTextOut and DrawText.

#include "platform/window/Gdi.h"

#include "platform/window/GdiDeviceContext.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/WindowInternal.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>

namespace winsys {

namespace {

// The default GUI font: 8-point sans, at the screen's logical resolution.
constexpr int kDefaultFontPoints = 8;

// A negative count means the text runs to its terminator. Otherwise exactly count units are taken
// without looking for one, so the caller must supply that many.
std::u16string_view TextView(LPCWSTR text, int count)
{
    if (!text)
        return {};
    if (count < 0)
        return std::u16string_view(text);
    return std::u16string_view(text, static_cast<size_t>(count));
}

// Returns a copy, and falls back to the default GUI font when the context's handle no longer names
// a font.
LOGFONTW FontOf(DeviceContext& dc)
{
    GdiObject* f = FindGdiObject(dc.state.font);
    if (f && f->kind == GdiObject::Kind::Font)
        return f->font;
    return DefaultGuiFont();
}

// Whoever receives this holds one reference to attrs and must release it; MakeLayout does so.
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
    // An index into the stripped text, not the source. If several characters are marked, the last
    // one wins.
    int mnemonicIndex = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        // "&Save && E&xit" becomes "Save & Exit" with index 8, the x. Skipping the ampersand here
        // makes the push below add the character after it, which for a doubled one is the literal
        // ampersand.
        if (prefixes && text[i] == u'&' && i + 1 < text.size()) {
            if (text[i + 1] != u'&')
                mnemonicIndex = static_cast<int>(plain.size());
            ++i;
        } else if (prefixes && text[i] == u'&') {
            // A lone ampersand at the very end marks nothing and is dropped.
            continue;
        }
        plain.push_back(text[i]);
    }
    if (mnemonicIndex >= 0 && underline && mnemonicIndex < static_cast<int>(plain.size())) {
        // Pango counts attribute positions in UTF-8 bytes, so the text before and through the
        // mnemonic is converted to measure it. For "é&a" the stripped index is 1, but the
        // underline covers bytes 2 to 3.
        size_t start = ToUtf8(std::u16string_view(plain).substr(0, static_cast<size_t>(mnemonicIndex))).size();
        size_t end = ToUtf8(std::u16string_view(plain).substr(0, static_cast<size_t>(mnemonicIndex) + 1)).size();
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = static_cast<guint>(start);
        a->end_index = static_cast<guint>(end);
        // The list takes ownership of the attribute, so it is not freed here.
        pango_attr_list_insert(out.attrs, a);
    }
    // An attribute without explicit indices covers the whole text.
    if (font.lfUnderline)
        pango_attr_list_insert(out.attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.lfStrikeOut)
        pango_attr_list_insert(out.attrs, pango_attr_strikethrough_new(TRUE));
    out.utf8 = ToUtf8(plain);
    return out;
}

// Builds the layout shared by measuring and drawing, so both see the same font and text. The
// caller owns the result and releases it with g_object_unref.
PangoLayout* MakeLayout(DeviceContext& dc, std::u16string_view text, bool prefixes, bool underlinePrefix)
{
    LOGFONTW font = FontOf(dc);
    PangoLayout* layout = pango_cairo_create_layout(dc.cr);
    PangoFontDescription* desc = FontDescription(font);
    pango_layout_set_font_description(layout, desc);
    // The layout keeps its own copy of the description and its own reference to the attributes
    // below, so the local ones are released at once.
    pango_font_description_free(desc);
    PreparedText prepared = PrepareText(text, prefixes, underlinePrefix, font);
    pango_layout_set_text(layout, prepared.utf8.c_str(), static_cast<int>(prepared.utf8.size()));
    pango_layout_set_attributes(layout, prepared.attrs);
    pango_attr_list_unref(prepared.attrs);
    return layout;
}

// The point given is the top left corner of the layout, not the baseline; callers do the alignment
// beforehand.
void DrawLayout(DeviceContext& dc, PangoLayout* layout, double x, double y)
{
    cairo_t* cr = dc.cr;
    cairo_save(cr);
    // Text is blended normally whatever operator the context had; the restore brings that operator
    // back.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    SetColor(cr, dc.state.textColor);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

} // namespace

LOGFONTW DefaultGuiFont()
{
    LOGFONTW f;
    // 8 points at 96 dpi is 10.67 pixels, rounded to a height of -11.
    f.lfHeight = -MulDiv(kDefaultFontPoints, GetScreenDpi(), 72);
    f.lfWeight = FW_NORMAL;
    std::memcpy(f.lfFaceName, u"MS Shell Dlg", sizeof(u"MS Shell Dlg"));
    return f;
}

PangoFontDescription* FontDescription(const LOGFONTW& font)
{
    std::u16string face(font.lfFaceName, std::char_traits<char16_t>::length(font.lfFaceName) < 32
                                             ? std::char_traits<char16_t>::length(font.lfFaceName)
                                             : 31);
    // The dialog and system face names of the original platform map to the desktop's sans face.
    static const char16_t* const kSansAliases[] = {
        u"MS Shell Dlg", u"MS Shell Dlg 2", u"MS Sans Serif",       u"Tahoma",
        u"Segoe UI",     u"System",         u"Microsoft Sans Serif"};
    // Any other face is asked for first with Sans as the fallback, such as "Arial,Sans"; an empty
    // name or an alias gives plain Sans.
    std::string family = "Sans";
    if (!face.empty()) {
        bool alias = false;
        for (const char16_t* a : kSansAliases)
            alias = alias || EqualsNoCase(face, a);
        if (!alias)
            family = ToUtf8(face) + ",Sans";
    }
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    // A negative height is the font size in pixels. A positive one is a cell height, of which four
    // fifths are taken: 20 gives 16. Zero means the default size, 11 pixels at 96 dpi.
    int pixels = font.lfHeight < 0   ? -font.lfHeight
                 : font.lfHeight > 0 ? std::max(1, font.lfHeight * 4 / 5)
                                     : MulDiv(kDefaultFontPoints, GetScreenDpi(), 72);
    pixels = std::clamp(pixels, 1, 2000);
    // An absolute size is already in device units, so Pango does not scale it by a resolution a
    // second time.
    pango_font_description_set_absolute_size(desc, static_cast<double>(pixels) * PANGO_SCALE);
    // Zero or less means no preference and becomes normal weight; other values are held within the
    // range Pango accepts.
    int weight = font.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(font.lfWeight, 100, 1000);
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(desc, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

} // namespace winsys

using namespace winsys;

// ---- Text ------------------------------------------------------------------------------------------------------

static SIZE LayoutSize(PangoLayout* layout)
{
    // This is the logical size, with line height and spacing, not the extent of the inked pixels.
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    return SIZE{w, h};
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !size || count < 0)
        return FALSE;
    // Prefixes are off, so an ampersand is measured as a character.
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
    // Pango gives the baseline in its own units from the top of the layout; the division turns it
    // into whole pixels, which serve as the ascent.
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
    // The sample has 52 letters, and adding 26 rounds to nearest: 390 pixels give 8 rather than 7.
    metrics->tmAveCharWidth = (s.cx + 26) / 52;
    // The width of a W stands for the widest character; the font's glyphs are not searched.
    metrics->tmMaxCharWidth = w.cx;
    metrics->tmWeight = f.lfWeight ? f.lfWeight : FW_NORMAL;
    return TRUE;
}

// The spacing array is accepted but not used: characters are placed by Pango's own advances.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (rect && (options & ETO_OPAQUE))
        FillSolid(*dc, *rect, dc->state.bkColor);
    if (rect && (options & ETO_OPAQUE))
        Changed(*dc, *rect);
    // The rectangle has been filled by now, so a call with ETO_OPAQUE and no text works as a plain
    // fill and succeeds.
    if (!text || count == 0)
        return TRUE;
    PangoLayout* layout = MakeLayout(*dc, std::u16string_view(text, count), false, false);
    SIZE size = LayoutSize(layout);
    int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
    UINT align = dc->state.textAlign;
    // In this mode the context's current position replaces the coordinates passed in.
    if (align & TA_UPDATECP) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    int left = x;
    // TA_CENTER includes the bit of TA_RIGHT, so the full mask is compared first. With x 100 and a
    // width of 41, centred text starts at 80 and right-aligned text at 59.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - size.cx / 2;
    else if (align & TA_RIGHT)
        left = x - size.cx;
    int top = y;
    // TA_BASELINE likewise contains the TA_BOTTOM bit and must be tested before it.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - baseline;
    else if (align & TA_BOTTOM)
        top = y - size.cy;
    RECT box{left, top, left + size.cx, top + size.cy};
    cairo_save(dc->cr);
    // The clip lies between save and restore, so it limits this text only and leaves the context's
    // own clip as it was.
    if (rect && (options & ETO_CLIPPED)) {
        cairo_rectangle(dc->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        cairo_clip(dc->cr);
    }
    // Skipped when the rectangle was already filled above; otherwise only the box behind the text
    // gets the background colour.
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
    // A negative count would turn into a huge unsigned one in the call below, so here it is
    // refused rather than read as "up to the terminator".
    if (count < 0)
        return FALSE;
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Sets up the layout from the format flags, measures it, then either reports the size in rect or
// places and draws the text. Returns the text height in both cases and 0 on failure.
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
    // Without a positive width there is nothing to wrap to, and the layout keeps its natural
    // width. WORD_CHAR lets a word longer than the line break inside.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && width > 0) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    // Left out when measuring, so that DT_CALCRECT reports the size of the full text and not of a
    // shortened one.
    if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && width > 0 && !(format & DT_CALCRECT)) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, (format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
    }
    SIZE size = LayoutSize(layout);
    if (format & DT_CALCRECT) {
        // Wrapped text keeps the caller's width, which determined the line breaks, and only the
        // height is adjusted. Otherwise the right edge moves too: left 10 and a text width of 50
        // give 60.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
            rect->right = rect->left + size.cx;
        rect->bottom = rect->top + size.cy;
        g_object_unref(layout);
        return size.cy;
    }
    // Text wider than the rectangle hangs over evenly when centred: a width of 50 and a text of 80
    // start 15 pixels left of the rectangle.
    int x = rect->left;
    if (format & DT_CENTER)
        x = rect->left + (width - size.cx) / 2;
    else if (format & DT_RIGHT)
        x = rect->right - size.cx;
    // A width is set only for wrapped or shortened text. Pango then aligns each line within it, so
    // the layout starts at the left edge and the offset computed above is discarded to avoid
    // shifting the text twice.
    if (pango_layout_get_width(layout) > 0) {
        pango_layout_set_alignment(layout, (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                           : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT);
        x = rect->left;
        size.cx = width;
    }
    int y = rect->top;
    // Vertical placement applies to single lines only; other text starts at the top. A 13-pixel
    // line in a 30-pixel rectangle is moved down by 8.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - size.cy) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - size.cy;
    }
    cairo_save(dc->cr);
    // Set before the background fill, so both the fill and the glyphs stay inside the rectangle.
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
    // Clipped output cannot leave the rectangle, so that is reported as changed; with DT_NOCLIP
    // the text may extend past it and its own box is reported.
    Changed(*dc, (format & DT_NOCLIP) ? box : *rect);
    return size.cy;
}
