#include "core/GraphicsContext.h"

#include "core/FilePath.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/GdiFont.h"
#include "platform/window/IconHandle.h"
#include "platform/window/Window.h"
#include "core/Gradient.h"
#include "core/TextConversion.h"

#include <cairo.h>
#include <zlib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <numbers>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// cairo keeps pixels as native 32-bit words; the byte orders below are those of a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

PrintingSurfaceMaker g_printingSurfaceMaker = nullptr;
ThumbnailSharpener g_thumbnailSharpener = nullptr;

constexpr int kThumbnailWidth = 240;
constexpr int kThumbnailSharpenPasses = 3;

void SetColor(cairo_t* cr, COLORREF color, double alpha)
{
    cairo_set_source_rgba(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0, alpha);
}

void AddRectPath(cairo_t* cr, const RECT& rect)
{
    cairo_rectangle(cr, rect.left, rect.top, double(rect.right) - rect.left, double(rect.bottom) - rect.top);
}

// The surface's pixels when it is an image surface of four bytes per pixel.
struct SurfaceBits {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool opaque = false; // RGB24: the fourth byte is undefined and reads as opaque
};

bool GetSurfaceBits(cairo_surface_t* surface, SurfaceBits& out)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return false;
    cairo_surface_flush(surface);
    out.data = cairo_image_surface_get_data(surface);
    out.width = cairo_image_surface_get_width(surface);
    out.height = cairo_image_surface_get_height(surface);
    out.stride = cairo_image_surface_get_stride(surface);
    out.opaque = format == CAIRO_FORMAT_RGB24;
    return out.data != nullptr;
}

cairo_status_t AppendToBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    try {
        bytes->insert(bytes->end(), data, data + length);
    } catch (...) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

// The surface as a PNG file, written whole under a temporary name and renamed, so a failure never
// leaves a partial file in place of an earlier one.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Puts a pHYs chunk (pixels per metre) right after the header chunk of a PNG stream.
bool InsertPngResolution(std::vector<uint8_t>& png, double dpiX, double dpiY)
{
    // The signature (8 bytes) and the header chunk (4 length, 4 type, 13 data, 4 CRC).
    constexpr size_t kAfterHeader = 8 + 25;
    if (png.size() < kAfterHeader || std::memcmp(png.data() + 12, "IHDR", 4) != 0 || !(dpiX > 0) || !(dpiY > 0) ||
        !std::isfinite(dpiX) || !std::isfinite(dpiY))
        return false;
    std::vector<uint8_t> chunk;
    PutBigEndian(chunk, 9);
    const size_t typeStart = chunk.size();
    chunk.insert(chunk.end(), {'p', 'H', 'Y', 's'});
    PutBigEndian(chunk, static_cast<uint32_t>(std::lround(std::min(dpiX / 0.0254, 4.0e9))));
    PutBigEndian(chunk, static_cast<uint32_t>(std::lround(std::min(dpiY / 0.0254, 4.0e9))));
    chunk.push_back(1); // the unit is the metre
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk.data() + typeStart, static_cast<uInt>(chunk.size() - typeStart));
    PutBigEndian(chunk, static_cast<uint32_t>(crc));
    png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
    return true;
}

bool WriteSurfacePng(cairo_surface_t* surface, const FilePath& path, double dpiX = 0.0, double dpiY = 0.0)
{
    if (path.IsEmpty() || !surface)
        return false;
    std::vector<uint8_t> bytes;
    if (cairo_surface_write_to_png_stream(surface, AppendToBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return false;
    if (dpiX > 0.0 && dpiY > 0.0)
        (void)InsertPngResolution(bytes, dpiX, dpiY);
    const FilePath folder(path.GetFolder(false));
    // A folder that cannot be made (or is there already) shows in the write's own result.
    if (!folder.IsEmpty())
        (void)folder.CreateFolder();
    return path.WriteAllBytes(bytes.data(), bytes.size());
}

} // namespace

void SetPrintingSurfaceMaker(PrintingSurfaceMaker maker)
{
    g_printingSurfaceMaker = maker;
}

void SetThumbnailSharpener(ThumbnailSharpener sharpener)
{
    g_thumbnailSharpener = sharpener;
}

CZR_NuboGraphicsContext::~CZR_NuboGraphicsContext()
{
    Release();
}

void CZR_NuboGraphicsContext::Release()
{
    if (m_context)
        cairo_destroy(m_context);
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_context = nullptr;
    m_surface = nullptr;
    m_saveDepth = 0;
}

bool CZR_NuboGraphicsContext::CreateSurface(int width, int height, int32_t kind, HDC printer)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_kind = kind;
    const bool image =
        kind == kSurfaceArgb32 || kind == kSurfaceWindow || kind == kSurfaceWindowOther || kind == kSurfaceAlpha8;
    const int scale = image ? m_deviceScale : 1;
    if (m_context && m_surface && GetWidth() == width && GetHeight() == height &&
        (!image || cairo_surface_get_type(m_surface) != CAIRO_SURFACE_TYPE_IMAGE || m_surfaceDeviceScale == scale))
        return true;

    Release();
    m_bitsPerPixel = 24;
    m_bounds = RECT{0, 0, width, height};
    m_surfaceDeviceScale = 1;
    // At a device scale the pixel sizes must still fit cairo's limits; a size past them fails below.
    const int pixelWidth = width > INT32_MAX / scale ? INT32_MAX : width * scale;
    const int pixelHeight = height > INT32_MAX / scale ? INT32_MAX : height * scale;

    cairo_surface_t* surface = nullptr;
    switch (kind) {
    case kSurfaceArgb32:
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
        m_bitsPerPixel = 32;
        break;
    case kSurfaceWindow:
    case kSurfaceWindowOther:
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelWidth, pixelHeight);
        break;
    case kSurfacePrinter:
        if (!g_printingSurfaceMaker || !(surface = g_printingSurfaceMaker(printer, width, height)))
            return false;
        break;
    case kSurfaceNone:
        // A context on no surface: cairo keeps it inert, every drawing call does nothing.
        m_context = cairo_create(nullptr);
        return true;
    case kSurfaceAlpha8:
        surface = cairo_image_surface_create(CAIRO_FORMAT_A8, pixelWidth, pixelHeight);
        m_bitsPerPixel = 8;
        break;
    default:
        return false;
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    if (image && scale != 1) {
        cairo_surface_set_device_scale(surface, scale, scale);
        m_surfaceDeviceScale = scale;
    }
    cairo_t* context = cairo_create(surface);
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_set_fill_rule(context, CAIRO_FILL_RULE_EVEN_ODD);
    m_surface = surface;
    m_context = context;
    return true;
}

void CZR_NuboGraphicsContext::SetDeviceScale(int scale)
{
    // Beyond any screen's scale; more would only multiply the memory.
    constexpr int kMostDeviceScale = 4;
    m_deviceScale = std::clamp(scale, 1, kMostDeviceScale);
}

void CZR_NuboGraphicsContext::Save()
{
    if (!m_context)
        return;
    cairo_save(m_context);
    ++m_saveDepth;
}

void CZR_NuboGraphicsContext::Restore()
{
    if (!m_context || m_saveDepth <= 0)
        return;
    cairo_restore(m_context);
    --m_saveDepth;
}

// --- Filling and drawing

void CZR_NuboGraphicsContext::Clear()
{
    if (!m_context)
        return;
    Save();
    cairo_set_operator(m_context, CAIRO_OPERATOR_CLEAR);
    cairo_paint(m_context);
    Restore();
}

void CZR_NuboGraphicsContext::FillBackground(COLORREF color)
{
    if (!m_context)
        return;
    SetColor(m_context, color, 1.0);
    cairo_paint(m_context);
}

void CZR_NuboGraphicsContext::SetSourceColor(COLORREF color)
{
    if (m_context)
        cairo_set_source_rgb(m_context, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

void CZR_NuboGraphicsContext::SetSourceColorAlpha(COLORREF color, double alpha)
{
    if (m_context)
        SetColor(m_context, color, alpha);
}

void CZR_NuboGraphicsContext::AddRect(const RECT& rect)
{
    if (m_context)
        AddRectPath(m_context, rect);
}

void CZR_NuboGraphicsContext::AddCircle(double centreX, double centreY, double radius)
{
    if (m_context)
        cairo_arc(m_context, centreX, centreY, radius, 0.0, 2.0 * std::numbers::pi);
}

void CZR_NuboGraphicsContext::FillRect(const RECT& rect, COLORREF color)
{
    if (!m_context)
        return;
    SetSourceColor(color);
    AddRectPath(m_context, rect);
    cairo_fill(m_context);
}

void CZR_NuboGraphicsContext::FillRectAlpha(const RECT& rect, COLORREF color, double alpha)
{
    if (!m_context)
        return;
    Save();
    SetColor(m_context, color, alpha);
    cairo_set_operator(m_context, CAIRO_OPERATOR_SOURCE);
    AddRectPath(m_context, rect);
    cairo_fill(m_context);
    Restore();
}

void CZR_NuboGraphicsContext::StrokeRect(const RECT& rect, COLORREF color)
{
    if (!m_context)
        return;
    SetSourceColor(color);
    AddRectPath(m_context, rect);
    cairo_stroke(m_context);
}

void CZR_NuboGraphicsContext::FillRoundRect(const RECT& rect, COLORREF color, double r)
{
    if (!m_context)
        return;
    const double l = rect.left, t = rect.top, rt = rect.right, b = rect.bottom;
    SetSourceColor(color);
    cairo_move_to(m_context, l, t);
    cairo_line_to(m_context, rt - r, t);
    cairo_curve_to(m_context, rt, t, rt, t, rt, t + r);
    cairo_line_to(m_context, rt, b - r);
    cairo_curve_to(m_context, rt, b, rt, b, rt - r, b);
    cairo_line_to(m_context, l + r, b);
    cairo_curve_to(m_context, l, b, l, b, l, b - r);
    cairo_line_to(m_context, l, t + r);
    cairo_curve_to(m_context, l, t, l, t, l + r, t);
    cairo_fill(m_context);
}

void CZR_NuboGraphicsContext::DrawSunkenFrame(const RECT& rect)
{
    if (!m_context)
        return;
    const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    struct Line {
        double grey;
        double points[6];
    };
    const Line lines[] = {
        {130.0 / 255.0, {r, t, l, t, l, b}},
        {0.0, {r, t + 1.5, l - 1.5, t + 1.5, l - 1.5, b - 1.5}},
        {1.0, {l, b, r, b, r, t}},
        {195.0 / 255.0, {l + 1.5, b - 1.5, r - 1.5, b - 1.5, r - 1.5, t - 1.5}},
    };
    cairo_set_line_width(m_context, 1.0);
    for (const Line& line : lines) {
        cairo_set_source_rgb(m_context, line.grey, line.grey, line.grey);
        cairo_move_to(m_context, line.points[0], line.points[1]);
        cairo_line_to(m_context, line.points[2], line.points[3]);
        cairo_line_to(m_context, line.points[4], line.points[5]);
        cairo_stroke(m_context);
    }
}

void CZR_NuboGraphicsContext::Clip(bool preserve)
{
    if (!m_context)
        return;
    Save();
    if (preserve)
        cairo_clip_preserve(m_context);
    else
        cairo_clip(m_context);
}

void CZR_NuboGraphicsContext::FillGradient(const CZR_NuboGradient& gradient, bool preserve, double alpha)
{
    if (!m_context)
        return;
    // The points say where the gradient lies, the matrix's linear part how it was stretched, turned
    // or slanted: the pattern is laid out with that part undone and the pattern matrix puts it back,
    // so circles become ellipses and a linear gradient's bands follow a slant. A matrix that folds
    // the plane flat is left out.
    GradientGeometry g = gradient.display;
    const GradientMatrix& m = gradient.matrix;
    cairo_matrix_t toPattern;
    cairo_matrix_init(&toPattern, m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], 0.0, 0.0);
    const double determinant = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
    const double largest =
        std::max({std::fabs(m.m[0][0]), std::fabs(m.m[0][1]), std::fabs(m.m[1][0]), std::fabs(m.m[1][1])});
    bool stretched = std::isfinite(determinant) && std::fabs(determinant) > 1e-9 * largest * largest &&
                     cairo_matrix_invert(&toPattern) == CAIRO_STATUS_SUCCESS;
    if (stretched)
        for (GradientPoint* point : {&g.start, &g.end, &g.radius1, &g.radius2}) {
            cairo_matrix_transform_point(&toPattern, &point->x, &point->y);
            stretched = stretched && std::isfinite(point->x) && std::isfinite(point->y);
        }
    if (!stretched)
        g = gradient.display;
    cairo_pattern_t* pattern;
    if (gradient.type == kGradientRadial) {
        const double r0 = std::hypot(g.radius1.x - g.start.x, g.radius1.y - g.start.y);
        const double r1 = std::hypot(g.radius2.x - g.end.x, g.radius2.y - g.end.y);
        pattern = cairo_pattern_create_radial(g.start.x, g.start.y, r0, g.end.x, g.end.y, r1);
    } else {
        pattern = cairo_pattern_create_linear(g.start.x, g.start.y, g.end.x, g.end.y);
    }
    if (stretched)
        cairo_pattern_set_matrix(pattern, &toPattern);
    for (size_t i = 0; i < gradient.GetStopCount(); ++i) {
        const CZR_NuboGradientStop* stop = gradient.GetStop(i);
        cairo_pattern_add_color_stop_rgba(pattern, stop->offset, GetRValue(stop->color) / 255.0,
                                          GetGValue(stop->color) / 255.0, GetBValue(stop->color) / 255.0,
                                          stop->opacity * alpha);
    }
    Save();
    cairo_set_source(m_context, pattern);
    if (preserve)
        cairo_fill_preserve(m_context);
    else
        cairo_fill(m_context);
    Restore();
    cairo_pattern_destroy(pattern);
}

void CZR_NuboGraphicsContext::SetFont(const GdiFont& font)
{
    if (!m_context)
        return;
    const LOGFONTW& description = font.GetLogFont();
    size_t length = 0;
    while (length < std::size(description.lfFaceName) && description.lfFaceName[length])
        ++length;
    const std::string face = Utf16ToUtf8(std::u16string_view(description.lfFaceName, length));
    cairo_select_font_face(m_context, face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const int dpiY = font.GetDeviceDpiY() > 0 ? font.GetDeviceDpiY() : 96;
    const double size = std::trunc(0.5 - double(description.lfHeight) * 96.0 / dpiY);
    cairo_set_font_size(m_context, size);
}

void CZR_NuboGraphicsContext::DrawText(const char16_t* text, const RECT& rect, int alignment)
{
    if (!m_context || !text)
        return;
    Save();
    const std::string utf8 = Utf16ToUtf8(text);

    // The face and size are the cairo font that SetFont (or the caller) selected; Pango lays the
    // text out so characters missing from that face come from fallback fonts.
    cairo_font_face_t* face = cairo_get_font_face(m_context);
    const char* family = nullptr;
    bool italic = false;
    bool bold = false;
    if (face && cairo_font_face_get_type(face) == CAIRO_FONT_TYPE_TOY) {
        family = cairo_toy_font_face_get_family(face);
        italic = cairo_toy_font_face_get_slant(face) != CAIRO_FONT_SLANT_NORMAL;
        bold = cairo_toy_font_face_get_weight(face) == CAIRO_FONT_WEIGHT_BOLD;
    }
    cairo_matrix_t fontMatrix;
    cairo_get_font_matrix(m_context, &fontMatrix);

    PangoLayout* layout = pango_cairo_create_layout(m_context);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family && family[0] ? family : "Sans");
    pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(description, std::max(1.0, std::fabs(fontMatrix.yy)) * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));

    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    const double textWidth = double(ink.width) / PANGO_SCALE;
    const double left = rect.left;
    const double width = double(rect.right) - rect.left;
    double x = left;
    if (alignment == 1)
        x = left + width * 0.5 - textWidth * 0.5;
    else if (alignment == 2)
        x = left + width - textWidth;
    const double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    cairo_move_to(m_context, x, rect.bottom - baseline);
    pango_cairo_show_layout(m_context, layout);
    cairo_new_path(m_context);
    g_object_unref(layout);
    Restore();
}

bool CZR_NuboGraphicsContext::DrawIcon(const IconHandle& icon, int x, int y, int width, int height)
{
    cairo_surface_t* pixels = icon.icon ? GetIconSurface(icon.icon) : nullptr;
    if (!m_context || !pixels || width <= 0 || height <= 0)
        return false;
    const int iconWidth = cairo_image_surface_get_width(pixels);
    const int iconHeight = cairo_image_surface_get_height(pixels);
    // On a surface of the screen's pixels, the icon's picture of as many, in the same units.
    if (m_surfaceDeviceScale > 1)
        if (cairo_surface_t* sharper = GetIconSurfaceAtScale(icon.icon, m_surfaceDeviceScale))
            pixels = sharper;
    cairo_save(m_context);
    cairo_rectangle(m_context, x, y, width, height);
    cairo_clip(m_context);
    cairo_translate(m_context, x, y);
    cairo_scale(m_context, double(width) / iconWidth, double(height) / iconHeight);
    cairo_set_source_surface(m_context, pixels, 0, 0);
    cairo_paint(m_context);
    cairo_restore(m_context);
    return true;
}

// --- Copying

namespace {

// Copies a part of the surface onto a device context, scaled from the source to the target
// rectangle; what the surface does not cover is left alone.
bool PaintSurfaceOnDC(cairo_surface_t* surface, const RECT& source, HDC dc, const RECT& target)
{
    cairo_t* cr = dc ? GetDCCairoContext(dc) : nullptr;
    const int sourceWidth = source.right - source.left;
    const int sourceHeight = source.bottom - source.top;
    const int targetWidth = target.right - target.left;
    const int targetHeight = target.bottom - target.top;
    if (!surface || !cr || sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return false;
    cairo_surface_flush(surface);
    cairo_save(cr);
    cairo_rectangle(cr, target.left, target.top, targetWidth, targetHeight);
    cairo_clip(cr);
    cairo_translate(cr, target.left, target.top);
    cairo_scale(cr, double(targetWidth) / sourceWidth, double(targetHeight) / sourceHeight);
    cairo_set_source_surface(cr, surface, -source.left, -source.top);
    if (targetWidth != sourceWidth || targetHeight != sourceHeight)
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
    cairo_restore(cr);
    MarkDCChanged(dc, &target);
    return true;
}

} // namespace

bool CZR_NuboGraphicsContext::BlitToWindow(HWND window)
{
    if (!m_surface || !window || !IsWindow(window))
        return false;
    HDC dc = GetDC(window);
    if (!dc)
        return false;
    const RECT all{0, 0, GetWidth(), GetHeight()};
    const bool done = PaintSurfaceOnDC(m_surface, all, dc, all);
    ReleaseDC(window, dc);
    return done;
}

bool CZR_NuboGraphicsContext::BlitToDC(int sourceX, int sourceY, HDC dc, int x, int y, int width, int height)
{
    const RECT source{sourceX, sourceY, sourceX + width, sourceY + height};
    const RECT target{x, y, x + width, y + height};
    return PaintSurfaceOnDC(m_surface, source, dc, target);
}

bool CZR_NuboGraphicsContext::StretchBlitToDC(const RECT& source, HDC dc, const RECT& destination)
{
    return PaintSurfaceOnDC(m_surface, source, dc, destination);
}

HBITMAP CZR_NuboGraphicsContext::ToDibSection(HDC dc)
{
    if (!m_surface || cairo_surface_get_type(m_surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    const int width = cairo_image_surface_get_width(m_surface);
    const int height = cairo_image_surface_get_height(m_surface);
    if (width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down, as the surface
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    // A DIB is opaque: the surface is laid over white where it is transparent, as a window shows it.
    cairo_surface_t* target = cairo_image_surface_create_for_data(static_cast<unsigned char*>(bits), CAIRO_FORMAT_RGB24,
                                                                  width, height, width * 4);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_surface_flush(m_surface);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    return bitmap;
}

void CZR_NuboGraphicsContext::PaintOnto(CZR_NuboGraphicsContext& other, double x, double y)
{
    if (!m_surface || !other.m_context)
        return;
    cairo_set_source_surface(other.m_context, m_surface, x, y);
    cairo_paint(other.m_context);
}

void CZR_NuboGraphicsContext::CopyTo(const POINT* sourcePoint, CZR_NuboGraphicsContext& destination,
                                     const RECT* destinationRect)
{
    if (!m_surface || !destination.m_context)
        return;
    const POINT point = sourcePoint ? *sourcePoint : POINT{m_bounds.left, m_bounds.top};
    const RECT rect = destinationRect ? *destinationRect : destination.m_bounds;
    cairo_set_source_surface(destination.m_context, m_surface, double(rect.left) - point.x, double(rect.top) - point.y);
    AddRectPath(destination.m_context, rect);
    cairo_fill(destination.m_context);
}

// --- Pictures and files

bool CZR_NuboGraphicsContext::ReadPixels(ImagePixels& out, bool unpremultiply) const
{
    SurfaceBits bits;
    if (!GetSurfaceBits(m_surface, bits))
        return false;
    const size_t rowBytes = size_t(bits.width) * 4;
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[rowBytes * size_t(bits.height)]);
    if (!pixels)
        return false;
    for (int row = 0; row < bits.height; ++row) {
        // cairo keeps native-endian 32-bit words: bytes blue, green, red, alpha on this machine.
        const uint8_t* source = bits.data + size_t(row) * size_t(bits.stride);
        uint8_t* target = pixels.get() + size_t(row) * rowBytes;
        for (int column = 0; column < bits.width; ++column, source += 4, target += 4) {
            const unsigned alpha = bits.opaque ? 255u : source[3];
            unsigned red = source[2], green = source[1], blue = source[0];
            if (unpremultiply && alpha != 0 && alpha != 255) {
                // Valid premultiplied data never exceeds alpha; clamp what does.
                red = std::min(255u, red * 255u / alpha);
                green = std::min(255u, green * 255u / alpha);
                blue = std::min(255u, blue * 255u / alpha);
            }
            target[0] = uint8_t(red);
            target[1] = uint8_t(green);
            target[2] = uint8_t(blue);
            target[3] = uint8_t(alpha);
        }
    }
    out.width = bits.width;
    out.height = bits.height;
    out.bitsPerPixel = 32;
    out.pixels = std::move(pixels);
    return true;
}

bool CZR_NuboGraphicsContext::ToImage(ImagePixels& out) const
{
    return ReadPixels(out, true);
}

bool CZR_NuboGraphicsContext::CopyToImage(ImagePixels& out) const
{
    return ReadPixels(out, false);
}

bool CZR_NuboGraphicsContext::DrawImage(const ImagePixelsView& image, int x, int y, bool bottomUp)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0 ||
        (image.bitsPerPixel != 8 && image.bitsPerPixel != 24 && image.bitsPerPixel != 32))
        return false;
    SurfaceBits bits;
    if (!GetSurfaceBits(m_surface, bits))
        return false;
    const size_t bytesPerPixel = size_t(image.bitsPerPixel / 8);
    const size_t sourceRowBytes = size_t(image.width) * bytesPerPixel;
    // Only the part of the picture that lands on the surface is copied, on every side.
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t(x));
    const int64_t endColumn = std::min<int64_t>(image.width, int64_t(bits.width) - x);
    const int64_t firstRow = std::max<int64_t>(0, -int64_t(y));
    const int64_t endRow = std::min<int64_t>(image.height, int64_t(bits.height) - y);
    for (int64_t row = firstRow; row < endRow; ++row) {
        const int64_t sourceRow = bottomUp ? image.height - 1 - row : row;
        const uint8_t* source = image.pixels + size_t(sourceRow) * sourceRowBytes + size_t(firstColumn) * bytesPerPixel;
        uint8_t* target = bits.data + size_t(y + row) * size_t(bits.stride) + size_t(x + firstColumn) * 4;
        for (int64_t column = firstColumn; column < endColumn; ++column, source += bytesPerPixel, target += 4) {
            if (image.bitsPerPixel == 32) {
                const double a = source[3] / 255.0;
                target[0] = uint8_t(source[2] * a);
                target[1] = uint8_t(source[1] * a);
                target[2] = uint8_t(source[0] * a);
                target[3] = source[3];
            } else if (image.bitsPerPixel == 24) {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
                target[3] = 255;
            } else {
                target[0] = target[1] = target[2] = source[0];
                target[3] = 255;
            }
        }
    }
    cairo_surface_mark_dirty(m_surface);
    return true;
}

bool CZR_NuboGraphicsContext::WritePng(const FilePath& path) const
{
    return WriteSurfacePng(m_surface, path);
}

bool CZR_NuboGraphicsContext::WritePngWithResolution(const FilePath& path) const
{
    return WriteSurfacePng(m_surface, path, m_resolutionX, m_resolutionY);
}

bool CZR_NuboGraphicsContext::WriteThumbnail(const FilePath& path) const
{
    if (!m_surface || cairo_surface_get_type(m_surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const int width = cairo_image_surface_get_width(m_surface);
    const int height = cairo_image_surface_get_height(m_surface);
    if (width <= 0 || height <= 0)
        return false;
    if (width == kThumbnailWidth)
        return WriteSurfacePng(m_surface, path);

    // Every picture, narrow ones included, becomes 240 pixels wide with its own aspect ratio.
    const int64_t thumbnailHeight = std::max<int64_t>(1, int64_t(height) * kThumbnailWidth / width);
    if (thumbnailHeight > INT32_MAX)
        return false;
    CZR_NuboGraphicsContext thumbnail;
    if (!thumbnail.CreateSurface(kThumbnailWidth, int(thumbnailHeight), kSurfaceArgb32, nullptr))
        return false;
    cairo_t* cr = thumbnail.m_context;
    cairo_scale(cr, double(kThumbnailWidth) / width, double(thumbnailHeight) / height);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return false;

    if (g_thumbnailSharpener) {
        ImagePixels picture;
        if (!thumbnail.ToImage(picture))
            return false;
        for (int pass = 0; pass < kThumbnailSharpenPasses; ++pass)
            g_thumbnailSharpener(picture);
        if (picture.width != kThumbnailWidth || picture.height != thumbnailHeight || picture.bitsPerPixel != 32 ||
            !thumbnail.DrawImage(ImagePixelsView{picture.width, picture.height, 32, picture.pixels.get()}, 0, 0, false))
            return false;
    }
    return WriteSurfacePng(thumbnail.m_surface, path);
}
