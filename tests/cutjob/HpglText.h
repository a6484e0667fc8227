#pragma once
// The HPGL text of an HPGL builder's cut paths as the drivers write it: pen up to each path's first
// finished point, pen down through the rest, coordinates rounded half away from zero. The outside
// reference tests and the benchmark read it back with hp2xx.

#include "cutjob/builders/NuboHpglCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// Writes "PU" or "PD", the rounded point and ";\n" at out, which has room for 48 characters;
// returns the end.
inline char* WriteHpglPoint(char* out, const char* pen, const CutPathPoint& point)
{
    *out++ = pen[0];
    *out++ = pen[1];
    out = std::to_chars(out, out + 21, static_cast<long long>(std::llround(point.x))).ptr;
    *out++ = ',';
    out = std::to_chars(out, out + 21, static_cast<long long>(std::llround(point.y))).ptr;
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
    char buffer[48];
    for (const auto& command : list.commands) {
        if (command->GetKind() != CZR_NuboHpglCommand::kCutPath)
            continue;
        const auto& finished = static_cast<const CZR_NuboHpglCommandCutPath&>(*command).finishedPoints;
        for (size_t i = 0; i < finished.size(); ++i)
            out.append(buffer, WriteHpglPoint(buffer, i == 0 ? "PU" : "PD", finished[i]));
    }
    out += "PU;SP0;\n";
    return out;
}
