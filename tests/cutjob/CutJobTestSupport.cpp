/*
 * Records builder calls as lines of text, so that tests can compare plain strings, and gives
 * shapes a solid fill.
 */
#include "tests/cutjob/CutJobTestSupport.h"

#include <cmath>
#include <sstream>

namespace {

// Joins the values with single spaces at the stream's default six significant digits, so 1/3 is
// written 0.333333. The flag is set on an infinity or NaN and not reset here, so one bad value
// stays visible after later good ones.
std::string Numbers(std::initializer_list<double> values, bool& nonFinite)
{
    std::ostringstream out;
    bool first = true;
    for (double value : values) {
        if (!std::isfinite(value))
            nonFinite = true;
        out << (first ? "" : " ") << value;
        first = false;
    }
    return out.str();
}

} // namespace

std::unique_ptr<CZR_NuboObjectShape> Filled(std::unique_ptr<CZR_NuboObjectShape> shape, COLORREF colour)
{
    shape->SetFillType(kFillColor);
    shape->SetFillColor(colour);
    return shape;
}

void RecordingBuilder::Move(double x, double y)
{
    calls.push_back("move " + Numbers({x, y}, nonFinite));
}

void RecordingBuilder::CutLine(double x1, double y1, double x2, double y2)
{
    calls.push_back("line " + Numbers({x1, y1, x2, y2}, nonFinite));
}

void RecordingBuilder::CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    calls.push_back("curve " + Numbers({x0, y0, x1, y1, x2, y2, x3, y3}, nonFinite));
}

// Keeps calls that begin with "move " and strips those five characters: "move 1 2" becomes "1 2".
std::vector<std::string> RecordingBuilder::Moves() const
{
    std::vector<std::string> moves;
    for (const std::string& call : calls)
        if (call.rfind("move ", 0) == 0)
            moves.push_back(call.substr(5));
    return moves;
}
