#pragma once
// The dithering engine carried by the black-and-white and grayscale filters: ordered patterns in
// four families and error diffusion with three kernels. The carrying filter supplies the rule
// that turns a value into its output; the engine decides the pattern cell or carries the error.

#include <cstdint>
#include <functional>
#include <memory>

enum DitherMethod : int32_t {
    kDitherNone = 0,
    kDitherOrdered = 1,
    kDitherFloydSteinberg = 2,
    kDitherJarvis = 3,
    kDitherStucki = 4,
};

enum DitherPattern : int32_t { kPatternDot = 0, kPatternBayer = 1, kPatternCorner = 2, kPattern45Degree = 3 };

// Whether the cell (x, y) of the pattern, both already taken modulo its size, is white at level.
using DitherPatternFunction = std::function<bool(int level, int x, int y)>;

class CZR_ImageFilterDitherBase {
public:
    CZR_ImageFilterDitherBase() = default;
    CZR_ImageFilterDitherBase(const CZR_ImageFilterDitherBase&) = delete;
    CZR_ImageFilterDitherBase& operator=(const CZR_ImageFilterDitherBase&) = delete;
    virtual ~CZR_ImageFilterDitherBase();

    virtual void SetMethod(int32_t value) { method = value; }
    virtual void SetMatrixSize(int32_t value) { matrixSize = value; }
    virtual void SetPattern(int32_t value) { pattern = value; }
    // Loads the pattern or the kernel of the current settings. An ordered pattern and size without
    // a table clears the pattern, so such a call does not dither at all (no stale table of an
    // earlier call stays in use).
    virtual void Prepare();

    // Ordered: 0 or 255 for value v at (x, y) of the filtered area; v itself when no pattern is
    // loaded.
    int OrderedValue(int v, int x, int y) const;
    // Error diffusion over a width x height area of values read by valueAt(x, y); quantise(c)
    // gives the output of the corrected value c (0..255) and output(x, y, o) stores it.
    void Diffuse(int width, int height, const std::function<int(int, int)>& valueAt,
                 const std::function<int(int)>& quantise, const std::function<void(int, int, int)>& output);

    DitherPatternFunction patternFunction;
    int32_t method = kDitherNone;
    int32_t pattern = kPatternBayer;
    int32_t matrixSize = 8;
    std::unique_ptr<float[]> errorBuffer;
    int32_t kernelLeft = 0;
    int32_t kernelRight = 0;
    int32_t kernelRows = 0;
    double divisor = 1.0;
    double weights[16][16] = {};
    int32_t levelCount = 5;

private:
    // The size of the loaded pattern; 0 when none is loaded.
    int m_patternSize = 0;
};
