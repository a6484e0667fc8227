// Cursor pictures of the program: a PNG per number whose hot spot rides in a text chunk.

#include "platform/window/WindowResources.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// Loads a numbered cursor picture and finds the pixel it points with. LoadCursorPicture fetches
// the bytes and checks the PNG signature, then ReadPngHotSpot walks the chunks to a text chunk
// that holds the hot spot as "x,y". A picture without a usable hot spot still loads, pointing with
// its top-left corner.
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// sizeof counts the terminating zero, which is also what a tEXt chunk puts between keyword and
// text, so comparing sizeof bytes matches the whole keyword.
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
    // from_chars accepts a minus sign, hence the test below zero.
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
    // Twelve bytes are the length, type and checksum of an empty chunk. The length test below
    // keeps at within the picture, so the subtraction cannot wrap.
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
            // "12,7" gives 12 and 7; "12", "12,7 " and "300,7" are refused.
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
