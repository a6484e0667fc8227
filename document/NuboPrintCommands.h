#pragma once
// The print steps of one colour that an object hands to the print-and-cut printing: moves, lines
// and curves in printer units, marked filled or stroked.

#include "platform/window/WindowTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CZR_NuboPrintCommands {
public:
    enum StepKind : uint8_t { kStepMove = 0, kStepLine = 1, kStepCurve = 2 };
    // A move or line uses the first point; a curve all four (start, two controls, end).
    struct Step {
        StepKind kind = kStepMove;
        double x[4] = {};
        double y[4] = {};
    };

    // Reserves room for count + 20 steps and takes the colour.
    void Init(size_t count, COLORREF color);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);

    std::vector<Step> steps;
    COLORREF color = 0;
    bool filled = false;
};
