/*
 * Supplies the trace tests with rasters, PBM files and measurements of traced shapes. A Raster
 * holds one byte per pixel and is painted with FillRect, or exchanged with other programs through
 * WritePbm and ReadPbm. TraceShape runs a new tracer on it and passes on the shape, TraceCount
 * reduces that to a number, and SignedArea measures one subpath.
 */
#include "tests/trace/TraceTestSupport.h"

#include "document/NuboObjectShape.h"
#include "operations/trace/TraceBitmap4.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace trace_test {

// Right and bottom are exclusive and the rectangle is clipped: (20, 20, 90, 90) on a 30 x 30
// raster fills 20 to 29 both ways. A reversed one fills nothing.
void Raster::FillRect(int left, int top, int right, int bottom, uint8_t value)
{
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width); ++x)
            bytes[size_t(y) * width + x] = value;
}

bool Raster::WritePbm(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary);
    out << "P4\n" << width << " " << height << "\n";
    // Rows are rounded up to whole bytes, highest bit first. Pixel 10 is bit 0x20 of byte 1.
    const int rowBytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        std::vector<char> row(size_t(rowBytes), 0);
        for (int x = 0; x < width; ++x)
            if (bytes[size_t(y) * width + x] <= 127)
                row[size_t(x / 8)] = char(row[size_t(x / 8)] | (0x80 >> (x % 8)));
        out.write(row.data(), rowBytes);
    }
    return bool(out);
}

namespace {

// The next header number, skipping blanks and comments.
bool ReadHeaderNumber(std::istream& in, int& value)
{
    while (true) {
        // At the end of the file peek gives a value that is neither '#' nor a blank, so the loop
        // ends and the read below fails.
        const int c = in.peek();
        if (c == '#') {
            std::string comment;
            std::getline(in, comment);
        } else if (std::isspace(c)) {
            in.get();
        } else {
            break;
        }
    }
    return bool(in >> value);
}

} // namespace

bool ReadPbm(const std::string& path, Raster& raster)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    // The size limits are tested before the raster is allocated, so a bad header leaves the
    // caller's raster as it was. Later failures leave it partly filled.
    if (!(in >> magic) || (magic != "P4" && magic != "P1") || !ReadHeaderNumber(in, width) ||
        !ReadHeaderNumber(in, height) || width <= 0 || height <= 0 || width > 20000 || height > 20000)
        return false;
    raster = Raster(width, height);
    if (magic == "P4") {
        // Exactly one blank separates the header from the pixels. Skipping more could swallow a
        // pixel byte such as 0x20.
        in.get();
        const int rowBytes = (width + 7) / 8;
        std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
        for (int y = 0; y < height; ++y) {
            if (!in.read(reinterpret_cast<char*>(row.data()), rowBytes))
                return false;
            for (int x = 0; x < width; ++x)
                if (row[size_t(x / 8)] & (0x80 >> (x % 8)))
                    raster.bytes[size_t(y) * width + x] = 0;
        }
        return true;
    }
    // In the text form digits need no separator, so "10 1" holds three pixels.
    for (size_t i = 0; i < raster.bytes.size(); ++i) {
        char c = 0;
        do {
            if (!in.get(c))
                return false;
        } while (c != '0' && c != '1');
        if (c == '1')
            raster.bytes[i] = 0;
    }
    return true;
}

CZR_TraceParams Whole(const Raster& raster)
{
    CZR_TraceParams params;
    params.right = raster.width;
    params.bottom = raster.height;
    return params;
}

int TraceCount(const Raster& raster)
{
    return TraceCount(raster, Whole(raster));
}

std::unique_ptr<CZR_NuboObject> TraceShape(const Raster& raster, const CZR_TraceParams& params)
{
    CZR_TraceBitmap4 tracer;
    if (tracer.TracePixels(raster.bytes.data(), raster.width, raster.height, 8, raster.width, FilePath(), params) != 0)
        return nullptr;
    // The tracer dies here, so ownership of the shape moves to the caller.
    return std::move(tracer.result);
}

int TraceCount(const Raster& raster, const CZR_TraceParams& params)
{
    std::unique_ptr<CZR_NuboObject> shape = TraceShape(raster, params);
    // -1 marks a failed trace, while 0 means a shape without outlines.
    return shape ? int(shape->OwnPathList().Count()) : -1;
}

double SignedArea(const CZR_NuboSubPath& subPath)
{
    CZR_NuboPathList list;
    std::unique_ptr<CZR_NuboSubPath> copy = subPath.Copy(0);
    if (!list.AddSubPath(copy.get()))
        return 0.0;
    // Once added, the copy belongs to the list. Releasing it only after success means it is freed
    // exactly once either way.
    copy.release();
    if (!list.Flatten(0.05, 1.0, false))
        return 0.0;
    const CZR_NuboSubPath& flat = *list.SubPathAt(0);
    double area = 0.0;
    const size_t n = flat.NodeCount();
    // The shoelace sum, closed by wrapping to node 0: (0,0), (2,0), (2,2), (0,2) adds up to 8, so
    // area 4, and the reverse order gives -4.
    for (size_t i = 0; i < n; ++i) {
        const CZR_NuboPathNode* a = flat.NodeAt(i);
        const CZR_NuboPathNode* b = flat.NodeAt((i + 1) % n);
        area += a->x * b->y - b->x * a->y;
    }
    return area / 2.0;
}

} // namespace trace_test
