#pragma once
// Rasters of one byte per pixel made by the tests, and the few measures the trace tests compare.

#include "operations/trace/TraceParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZR_NuboObject;
class CZR_NuboSubPath;

namespace trace_test {

struct Raster {
    Raster(int w, int h, uint8_t fill = 255) : width(w), height(h), bytes(size_t(w) * size_t(h), fill) {}
    // Columns left..right-1 of rows top..bottom-1.
    void FillRect(int left, int top, int right, int bottom, uint8_t value);
    // Dark pixels (127 or less) as a binary PBM file.
    bool WritePbm(const std::string& path) const;
    int width;
    int height;
    std::vector<uint8_t> bytes;
};

// A PBM (P1 or P4) file as a raster of 0 (black) and 255; false when it cannot be read.
bool ReadPbm(const std::string& path, Raster& raster);

// Default parameters with the whole raster as the area.
CZR_TraceParams Whole(const Raster& raster);
std::unique_ptr<CZR_NuboObject> TraceShape(const Raster& raster, const CZR_TraceParams& params);
// Sub-paths of the trace, -1 when the trace fails.
int TraceCount(const Raster& raster, const CZR_TraceParams& params);
int TraceCount(const Raster& raster);
// Shoelace area of the sub-path's anchors (curves flattened first on a copy).
double SignedArea(const CZR_NuboSubPath& subPath);

} // namespace trace_test
