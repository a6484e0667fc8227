/*
 * Holds the threshold patterns and diffusion kernels and applies them to single values or whole
 * areas. Prepare turns the current method, pattern and size into loaded state, which OrderedValue
 * or Diffuse then uses, so it has to run again after a setting changes. Ordered dithering decides
 * a pixel from its position and value alone. Diffusion depends on scan order, because a pixel's
 * rounding error is added to neighbours that are still to come.
 */
#include "imaging/filters/ImageFilterDitherBase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Each cell's number: the cell is white from that level upward. Rows top to bottom.
struct PatternTable {
    int pattern;
    int size;
    // Row-major, size * size entries, so cell (x, y) is at y * size + x. In the 45-degree tables
    // the numbers stop at half the cell count, since they repeat within the square.
    std::vector<int> cells;
};

// Built on the first call and kept until the program ends. The list never changes afterwards, so a
// reference to one of its tables stays valid; Prepare relies on that.
const std::vector<PatternTable>& PatternTables()
{
    static const std::vector<PatternTable> tables = [] {
        std::vector<PatternTable> list = {
            {0, 2, {1, 4, 2, 3}},
            {0, 3, {7, 4, 6, 5, 1, 3, 8, 2, 9}},
            {0, 4, {13, 5, 9, 16, 10, 1, 4, 8, 6, 2, 3, 12, 14, 11, 7, 15}},
            {0, 5, {24, 19, 11, 15, 23, 16, 8, 4, 7, 18, 12, 5, 1, 3, 10, 20, 9, 2, 6, 14, 25, 17, 13, 21, 22}},
            {0, 6, {34, 29, 25, 21, 17, 33, 18, 14, 9, 5,  13, 32, 22, 6,  1,  4,  12, 28,
                    26, 10, 2,  3,  8,  24, 30, 15, 7, 11, 16, 20, 35, 19, 23, 27, 31, 36}},
            {0, 7, {46, 38, 30, 26, 34, 42, 49, 43, 23, 14, 10, 18, 22, 41, 35, 19, 7,  2,  6,  17, 33, 27, 11, 3, 1,
                    5,  13, 29, 31, 15, 8,  4,  9,  21, 37, 39, 24, 20, 12, 16, 25, 45, 47, 44, 36, 28, 32, 40, 48}},
            {0, 8, {61, 53, 45, 37, 41, 49, 57, 64, 58, 34, 25, 17, 21, 29, 33, 56, 50, 30, 13, 9,  5,  16,
                    28, 48, 42, 22, 6,  1,  4,  12, 20, 40, 38, 18, 10, 2,  3,  8,  24, 44, 46, 26, 14, 7,
                    11, 15, 32, 52, 54, 35, 31, 23, 19, 27, 36, 60, 62, 59, 51, 43, 39, 47, 55, 63}},
            {1, 2, {1, 3, 4, 2}},
            {1, 3, {1, 8, 4, 6, 5, 7, 3, 9, 2}},
            {1, 4, {1, 13, 4, 16, 9, 5, 12, 8, 3, 15, 2, 14, 11, 7, 10, 6}},
            {1, 5, {1, 13, 4, 16, 21, 9, 5, 12, 8, 23, 3, 15, 2, 14, 19, 11, 7, 10, 6, 25, 20, 22, 18, 24, 17}},
            {1, 6, {1,  16, 7,  19, 5,  24, 12, 8,  15, 11, 30, 28, 6,  18, 2,  17, 26, 33,
                    14, 10, 13, 9,  32, 21, 4,  29, 25, 34, 3,  36, 23, 27, 31, 20, 35, 19}},
            {1, 7, {1,  33, 6,  41, 10, 39, 16, 26, 17, 30, 21, 42, 25, 45, 5,  40, 2,  34, 9,  38, 15, 29, 20, 27, 18,
                    43, 24, 47, 8,  37, 7,  36, 3,  35, 14, 32, 23, 31, 22, 28, 19, 49, 13, 44, 12, 46, 11, 48, 4}},
            {1, 8, {1,  31, 4,  34, 53, 45, 62, 49, 21, 5,  24, 8,  55, 54, 57, 64, 3,  33, 2,  32, 11, 48,
                    37, 47, 23, 7,  22, 6,  27, 14, 62, 60, 50, 56, 10, 36, 9,  35, 17, 40, 41, 63, 26, 13,
                    25, 12, 30, 20, 52, 44, 51, 58, 16, 39, 15, 38, 43, 59, 42, 61, 29, 19, 28, 18}},
            {3, 4, {8, 4, 1, 7, 3, 6, 5, 2, 1, 7, 8, 4, 5, 2, 3, 6}},
            {3, 6, {18, 14, 6,  1,  11, 17, 13, 5, 9,  8,  2, 12, 4,  10, 16, 15, 7,  3,
                    1,  11, 17, 18, 14, 6,  8,  2, 12, 13, 5, 9,  15, 7,  3,  4,  10, 16}},
            {3, 8, {32, 28, 20, 8,  1,  15, 25, 31, 27, 19, 7,  12, 11, 2,  16, 26, 18, 6,  13, 23, 22, 10,
                    3,  17, 5,  14, 24, 30, 29, 21, 9,  4,  1,  15, 25, 31, 32, 28, 20, 8,  11, 2,  16, 26,
                    27, 19, 7,  12, 22, 10, 3,  17, 18, 6,  13, 23, 29, 21, 9,  4,  5,  14, 24, 30}},
            {3, 10, {50, 46, 38, 26, 10, 1,  19, 33, 43, 49, 45, 37, 25, 9,  15, 14, 2,  20, 34, 44,
                     36, 24, 8,  16, 30, 29, 13, 3,  21, 35, 23, 7,  17, 31, 41, 40, 28, 12, 4,  22,
                     6,  18, 32, 42, 48, 47, 39, 27, 11, 5,  1,  19, 33, 43, 49, 50, 46, 38, 26, 10,
                     14, 2,  20, 34, 44, 45, 37, 25, 9,  15, 29, 13, 3,  21, 35, 36, 24, 8,  16, 30,
                     40, 28, 12, 4,  22, 23, 7,  17, 31, 41, 47, 39, 27, 11, 5,  6,  18, 32, 42, 48}},
        };
        // Corner patterns fill from the top-left corner in diagonal bands: by x + y, then by x.
        for (int n = 2; n <= 8; ++n) {
            // For n = 3 the rows come out as 1 3 6, 2 5 8 and 4 7 9.
            PatternTable corner{2, n, std::vector<int>(size_t(n * n))};
            int number = 1;
            for (int sum = 0; sum <= 2 * (n - 1); ++sum)
                for (int x = 0; x < n; ++x) {
                    // A diagonal longer than the square gives y values outside it. Those are
                    // skipped without using up a number, so the numbering has no gaps and ends at
                    // n * n.
                    const int y = sum - x;
                    if (y >= 0 && y < n)
                        corner.cells[size_t(y * n + x)] = number++;
                }
            list.push_back(std::move(corner));
        }
        return list;
    }();
    return tables;
}

// Expects x and y within 0 .. size - 1, as the index is not checked. Numbers start at 1, so level
// 0 leaves the whole pattern black.
bool CellIsWhite(const PatternTable& table, int level, int x, int y)
{
    const int number = table.cells[size_t(y * table.size + x)];
    // The 7 x 7 dot table's cell numbered 25 goes black again at levels 28 to 30.
    if (table.pattern == kPatternDot && table.size == 7 && x == 5 && y == 5)
        return level >= 25 && !(level >= 28 && level <= 30);
    return level >= number;
}

// A diffusion kernel as whole-number shares, before Prepare divides them. The current pixel is
// offset 0, so left is negative and row0 begins one pixel to its right.
struct Kernel {
    int left;
    int right;
    int rows;
    double divisor;
    std::vector<double> row0; // offsets +1 .. right
    std::vector<std::vector<double>> below; // offsets left .. right
};

} // namespace

CZR_ImageFilterDitherBase::~CZR_ImageFilterDitherBase() = default;

// Loads either a pattern or a kernel, never both. A method that is neither ordered nor one of the
// three kernels returns with the earlier loaded state untouched.
void CZR_ImageFilterDitherBase::Prepare()
{
    if (method == kDitherOrdered) {
        patternFunction = nullptr;
        m_patternSize = 0;
        for (const PatternTable& table : PatternTables()) {
            if (table.pattern != pattern || table.size != matrixSize)
                continue;
            // The function keeps a reference to the table, not a copy, which is enough because the
            // tables outlive the filters' calls.
            patternFunction = [&table](int level, int x, int y) { return CellIsWhite(table, level, x, y); };
            m_patternSize = table.size;
            // One level more than the highest cell number, to make room for the all-black level 0.
            // An 8 x 8 Bayer pattern has 65 levels, a 4 x 4 45-degree pattern has 9, because its
            // numbers end at 8.
            levelCount = pattern == kPattern45Degree ? table.size * table.size / 2 + 1 : table.size * table.size + 1;
        }
        return;
    }
    // In the three kernels the shares add up to the divisor (7 + 3 + 5 + 1 = 16 for
    // Floyd-Steinberg), so away from the edges the full error is handed on and the mean brightness
    // is kept.
    Kernel kernel;
    if (method == kDitherFloydSteinberg)
        kernel = {-1, 1, 1, 16.0, {7}, {{3, 5, 1}}};
    else if (method == kDitherJarvis)
        kernel = {-2, 2, 2, 48.0, {7, 5}, {{3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}}};
    else if (method == kDitherStucki)
        kernel = {-2, 2, 2, 42.0, {8, 4}, {{2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}}};
    else
        return;
    kernelLeft = kernel.left;
    kernelRight = kernel.right;
    kernelRows = kernel.rows;
    divisor = kernel.divisor;
    for (auto& row : weights)
        std::fill(std::begin(row), std::end(row), 0.0);
    // Row 0 is indexed by the offset itself, with column 0 left at zero for the current pixel. The
    // rows below are shifted by kernelLeft instead, so for Floyd-Steinberg weights[1][0] is the
    // 3/16 for offset -1. Code that reads the table must keep the two schemes apart.
    for (size_t i = 0; i < kernel.row0.size(); ++i)
        weights[0][i + 1] = kernel.row0[i] / divisor;
    for (size_t r = 0; r < kernel.below.size(); ++r)
        for (size_t i = 0; i < kernel.below[r].size(); ++i)
            weights[r + 1][i] = kernel.below[r][i] / divisor; // column i is offset kernelLeft + i
}

int CZR_ImageFilterDitherBase::OrderedValue(int v, int x, int y) const
{
    if (!patternFunction || m_patternSize <= 0)
        return v;
    // Rounds v to the nearest level. With 65 levels, v = 128 gives 32.1 and so level 32: a cell
    // numbered 31 turns white, one numbered 34 stays black. v must be within 0..255 and x and y
    // must not be negative, since the remainder would then be negative too.
    const int level = int(v / 255.0 * (levelCount - 1) + 0.5);
    return patternFunction(level, x % m_patternSize, y % m_patternSize) ? 255 : 0;
}

// Goes through the area from left to right and top to bottom; the kernels reach only right and
// down, so a pixel has received its whole error before it is read. An empty area makes no
// callback. The buffer is a member, so one object can run only one diffusion at a time.
void CZR_ImageFilterDitherBase::Diffuse(int width, int height, const std::function<int(int, int)>& valueAt,
                                        const std::function<int(int)>& quantise,
                                        const std::function<void(int, int, int)>& output)
{
    if (width <= 0 || height <= 0)
        return;
    // The trailing parentheses zero the buffer, which the first pixels depend on. If memory runs
    // out the result is null and the function returns without calling output.
    errorBuffer.reset(new (std::nothrow) float[size_t(width) * size_t(height)]());
    if (!errorBuffer)
        return;
    float* error = errorBuffer.get();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float s = float(valueAt(x, y)) + error[size_t(y) * width + x];
            // The fraction is cut off and the sum is limited before quantise sees it, so quantise
            // can index a 256-entry table. The error is measured from this limited value, so
            // whatever the clamp removes is not passed on.
            const int c = std::clamp(int(s), 0, 255);
            const int o = quantise(c);
            output(x, y, o);
            const double e = double(c - o);
            if (e == 0.0)
                continue;
            // Stops at the right edge; shares for pixels beyond it are dropped. An error of 100
            // with Floyd-Steinberg puts 43.75 here and 18.75, 31.25 and 6.25 into the row below.
            for (int i = 1; i <= std::min(kernelRight, width - 1 - x); ++i) {
                float& target = error[size_t(y) * width + x + i];
                target = float(double(target) + weights[0][i] * e);
            }
            for (int r = 1; r <= std::min(kernelRows, height - 1 - y); ++r)
                for (int d = kernelLeft; d <= kernelRight; ++d) {
                    // The kernel can reach past either side of the lower rows. Without this test a
                    // share would land in the neighbouring row or outside the buffer.
                    if (x + d < 0 || x + d >= width)
                        continue;
                    float& target = error[size_t(y + r) * width + x + d];
                    target = float(double(target) + weights[r][d - kernelLeft] * e);
                }
        }
    }
    errorBuffer.reset();
}
