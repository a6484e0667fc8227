#pragma once
// The jigsaw puzzle generator: the cut lines of a puzzle, a rectangle (corners optionally
// rounded) divided into columns and rows by wavy lines whose every piece edge carries a knob. The
// random draws come from the program's generator (core/ProgramRandom), so a seeded run repeats.

#include "geometry/math/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObjectShape;

struct CZR_NuboPuzzleSettings {
    double width = 1.0; // inches
    double height = 1.0; // inches
    double cornerRadius = 0.0; // inches; 0 gives square corners
    int32_t rows = 2;
    int32_t columns = 2;
    double variance = 10.0; // the dialog's field; the generator does not read it
    double columnJitter = 0.5; // interior vertical lines move up to this fraction of 10 % of a piece width
    double rowJitter = 0.5; // the same for horizontal lines and the piece height
};

class CZR_NuboPuzzleGenerator {
public:
    struct Cubic {
        PointD start;
        PointD control1;
        PointD control2;
        PointD end;
    };
    using Line = std::vector<Cubic>;

    // The most columns or rows, and the largest side in inches, a puzzle may have.
    static constexpr int32_t kMaxPieces = 1000;
    static constexpr double kMaxSide = 10000.0;

    // The puzzle's shape, owned by the caller; none for settings no puzzle can have (rows or
    // columns below 1 or above kMaxPieces, sizes that are not positive, jitters that are negative
    // or not finite).
    std::unique_ptr<CZR_NuboObjectShape> Generate(const CZR_NuboPuzzleSettings& settings);
    void AddKnobs();
    void KnobVerticalLine(const Line& line);
    void KnobHorizontalLine(const Line& line);
    std::unique_ptr<CZR_NuboObjectShape> BuildShape() const;

private:
    void KnobLine(const Line& line, bool vertical);

    std::vector<Line> m_vertical;
    std::vector<Line> m_horizontal;
    std::vector<Line> m_knobbedVertical;
    std::vector<Line> m_knobbedHorizontal;
    double m_pieceWidth = 0.0;
    double m_pieceHeight = 0.0;
    CZR_NuboPuzzleSettings m_settings;
};
