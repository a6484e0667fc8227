// The fax data is wrapped as the single strip of a TIFF held in memory, which libtiff then reads.

#include "imaging/codecs/CcittFax.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A bilevel picture of more samples than this is refused.
constexpr uint64_t kMaxSamples = 256ull * 1024 * 1024;

struct MemoryTiff {
    std::vector<uint8_t> bytes;
    uint64_t at = 0;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryTiff*>(handle);
    if (size <= 0 || file->at >= file->bytes.size())
        return 0;
    const size_t count = std::min<uint64_t>(uint64_t(size), file->bytes.size() - file->at);
    std::memcpy(buffer, file->bytes.data() + file->at, count);
    file->at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryTiff*>(handle);
    const uint64_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->bytes.size() : 0;
    file->at = base + offset;
    return file->at;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<MemoryTiff*>(handle)->bytes.size();
}

int MapProc(thandle_t, void**, toff_t*)
{
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Quiet(const char*, const char*, va_list) {}

} // namespace

bool DecodeCcittFax(const uint8_t* data, size_t length, const CcittFaxParameters& p, std::string& out)
{
    out.clear();
    if (!data || length == 0 || length > 0xFFFFFFF0u || p.columns <= 0 || p.rows <= 0 || p.columns > (1 << 20) ||
        uint64_t(p.columns) * uint64_t(p.rows) > kMaxSamples)
        return false;
    // Little-endian header, then the IFD, then the strip.
    struct Entry {
        uint16_t tag;
        uint16_t type; // 3 short, 4 long
        uint32_t value;
    };
    const bool group4 = p.k < 0;
    std::vector<Entry> entries = {
        {256, 4, uint32_t(p.columns)},
        {257, 4, uint32_t(p.rows)},
        {258, 3, 1},
        {259, 3, group4 ? 4u : 3u},
        {262, 3, 0}, // white is zero: libtiff's fax codec gives black as 1
        {273, 4, 0}, // strip offset, below
        {277, 3, 1},
        {278, 4, uint32_t(p.rows)},
        {279, 4, uint32_t(length)},
    };
    if (group4)
        entries.push_back({293, 4, 0});
    else
        entries.push_back({292, 4, (p.k > 0 ? 1u : 0u) | (p.encodedByteAlign ? 4u : 0u)});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    const uint32_t ifdSize = uint32_t(2 + entries.size() * 12 + 4);
    const uint32_t stripAt = 8 + ifdSize;
    MemoryTiff file;
    file.bytes = {'I', 'I', 42, 0};
    Put32(file.bytes, 8);
    Put16(file.bytes, uint32_t(entries.size()));
    for (Entry& entry : entries) {
        if (entry.tag == 273)
            entry.value = stripAt;
        Put16(file.bytes, entry.tag);
        Put16(file.bytes, entry.type);
        Put32(file.bytes, 1);
        if (entry.type == 3) {
            Put16(file.bytes, entry.value);
            Put16(file.bytes, 0);
        } else {
            Put32(file.bytes, entry.value);
        }
    }
    Put32(file.bytes, 0);
    file.bytes.insert(file.bytes.end(), data, data + length);

    const TIFFErrorHandler oldError = TIFFSetErrorHandler(Quiet);
    const TIFFErrorHandler oldWarning = TIFFSetWarningHandler(Quiet);
    bool ok = false;
    if (TIFF* tiff = TIFFClientOpen("fax", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                    UnmapProc)) {
        // PDF's data need not end in a return-to-control code. libtiff's group 3 decoder finds
        // each row by its end-of-line code, so group 3 data written without them does not decode.
        if (!group4) {
            int mode = FAXMODE_NORTC;
            if (p.encodedByteAlign)
                mode |= FAXMODE_BYTEALIGN;
            (void)TIFFSetField(tiff, TIFFTAG_FAXMODE, mode);
        }
        const size_t rowBytes = (size_t(p.columns) + 7) / 8;
        const size_t size = rowBytes * size_t(p.rows);
        out.assign(size, '\0');
        // Rows a damaged stream cannot give stay white.
        const tmsize_t read = TIFFReadEncodedStrip(tiff, 0, out.data(), static_cast<tmsize_t>(size));
        ok = read > 0;
        TIFFClose(tiff);
    }
    TIFFSetErrorHandler(oldError);
    TIFFSetWarningHandler(oldWarning);
    if (!ok) {
        out.clear();
        return false;
    }
    if (!p.blackIs1)
        for (char& byte : out)
            byte = static_cast<char>(~static_cast<uint8_t>(byte));
    return true;
}
