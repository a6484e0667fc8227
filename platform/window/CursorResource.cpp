// Cursor pictures of the program: a PNG per number whose hot spot rides in a text chunk.

#include "platform/window/WindowResources.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr char kHotSpotKey[] = "hotspot";
// A cursor is small; a hot spot beyond this is a damaged picture.
constexpr int kLargestHotSpot = 256;

uint32_t BigEndian32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool ParseNumber(const char*& at, const char* end, int& value)
{
    auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || value < 0 || value > kLargestHotSpot)
        return false;
    at = next;
    return true;
}

} // namespace

bool ReadPngHotSpot(const std::string& png, POINT& hotSpot)
{
    if (png.size() < sizeof kPngSignature || std::memcmp(png.data(), kPngSignature, sizeof kPngSignature) != 0)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    size_t at = sizeof kPngSignature;
    while (png.size() - at >= 12) {
        const uint32_t length = BigEndian32(bytes + at);
        if (length > png.size() - at - 12)
            return false;
        const char* type = png.data() + at + 4;
        const char* data = png.data() + at + 8;
        if (std::memcmp(type, "IEND", 4) == 0)
            return false;
        if (std::memcmp(type, "tEXt", 4) == 0 && length > sizeof kHotSpotKey &&
            std::memcmp(data, kHotSpotKey, sizeof kHotSpotKey) == 0) {
            const char* text = data + sizeof kHotSpotKey;
            const char* end = data + length;
            int x = 0;
            int y = 0;
            if (!ParseNumber(text, end, x) || text == end || *text++ != ',' || !ParseNumber(text, end, y) ||
                text != end)
                return false;
            hotSpot = POINT{x, y};
            return true;
        }
        at += 12 + length;
    }
    return false;
}

bool LoadCursorPicture(unsigned number, std::string& png, POINT& hotSpot)
{
    png.clear();
    hotSpot = POINT{0, 0};
    if (number == 0 || !LoadResourceBytes(GetModuleHandleW(nullptr), "CURSOR", number, png))
        return false;
    if (png.size() < sizeof kPngSignature || std::memcmp(png.data(), kPngSignature, sizeof kPngSignature) != 0) {
        png.clear();
        return false;
    }
    if (!ReadPngHotSpot(png, hotSpot))
        hotSpot = POINT{0, 0};
    return true;
}

namespace {

struct PngStream {
    const std::string* bytes = nullptr;
    size_t offset = 0;
};

cairo_status_t ReadPngStream(void* closure, unsigned char* data, unsigned int length)
{
    auto* stream = static_cast<PngStream*>(closure);
    if (stream->offset + length > stream->bytes->size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, stream->bytes->data() + stream->offset, length);
    stream->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

cairo_surface_t* CursorPictureAtScale(unsigned number, int scale, POINT& hotSpot)
{
    // Beyond any screen's scale.
    constexpr int kMostScale = 4;
    scale = std::clamp(scale, 1, kMostScale);
    std::string png;
    if (!LoadCursorPicture(number, png, hotSpot))
        return nullptr;
    PngStream stream{&png, 0};
    cairo_surface_t* picture = cairo_image_surface_create_from_png_stream(ReadPngStream, &stream);
    const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS || width <= 0 || height <= 0 ||
        width > kLargestHotSpot || height > kLargestHotSpot) {
        cairo_surface_destroy(picture);
        return nullptr;
    }
    hotSpot.x = std::min<LONG>(hotSpot.x, width - 1);
    hotSpot.y = std::min<LONG>(hotSpot.y, height - 1);
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        cairo_surface_destroy(made);
        return nullptr;
    }
    cairo_t* cr = cairo_create(made);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture, 0, 0);
    // The artwork has only its own pixels: scaled up with the best filter its edges stay smooth
    // rather than stepped, and its outer pixels are not faded into nothing.
    cairo_pattern_set_filter(cairo_get_source(cr), scale == 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BEST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
    cairo_surface_set_device_scale(made, scale, scale);
    return made;
}
