#pragma once
// The HPGL text of an HPGL builder's cut paths as the drivers write it: pen up to each path's first
// finished point, pen down through the rest, coordinates rounded half away from zero. The outside
// reference tests and the benchmark read it back with hp2xx.

#include "core/DecimalText.h"
#include "cutjob/builders/NuboHpglCommands.h"

#include <cmath>
#include <string>

// std::llround, without the library call for the coordinates a plot has: below 2^52 the fraction
// v - trunc(v) is exact, so comparing it with one half decides as llround does.
inline long long RoundHalfAwayFromZero(double value)
{
    if (!(std::fabs(value) < 4503599627370496.0))
        return std::llround(value);
    const long long whole = static_cast<long long>(value);
    const double fraction = value - static_cast<double>(whole);
    return whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
}

// Writes "PU" or "PD", the rounded point and ";\n" at out, which has room for 48 characters;
// returns the end.
inline char* WriteHpglPoint(char* out, const char* pen, const CutPathPoint& point)
{
    *out++ = pen[0];
    *out++ = pen[1];
    out = DecimalText::PutDecimal(out, RoundHalfAwayFromZero(point.x));
    *out++ = ',';
    out = DecimalText::PutDecimal(out, RoundHalfAwayFromZero(point.y));
    *out++ = ';';
    *out++ = '\n';
    return out;
}

inline std::string HpglText(const CZR_NuboHpglCommandList& list)
{
    size_t points = 0;
    for (const auto& command : list.commands)
        if (command->GetKind() == CZR_NuboHpglCommand::kCutPath)
            points += static_cast<const CZR_NuboHpglCommandCutPath&>(*command).finishedPoints.size();
    std::string out;
    out.reserve(points * 18 + 32);
    out += "IN;SP1;\n";
    // Points gather in a block that joins the text when it is nearly full: one append per block,
    // not per point.
    char block[4096];
    char* end = block;
    for (const auto& command : list.commands) {
        if (command->GetKind() != CZR_NuboHpglCommand::kCutPath)
            continue;
        const auto& finished = static_cast<const CZR_NuboHpglCommandCutPath&>(*command).finishedPoints;
        for (size_t i = 0; i < finished.size(); ++i) {
            if (block + sizeof block - end < 48) {
                out.append(block, end);
                end = block;
            }
            end = WriteHpglPoint(end, i == 0 ? "PU" : "PD", finished[i]);
        }
    }
    out.append(block, end);
    out += "PU;SP0;\n";
    return out;
}
