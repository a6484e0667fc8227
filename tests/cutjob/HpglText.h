#pragma once
// The HPGL text of an HPGL builder's cut paths as the drivers write it: pen up to each path's first
// finished point, pen down through the rest, coordinates rounded half away from zero. The outside
// reference tests and the benchmark read it back with hp2xx.

#include "cutjob/builders/NuboHpglCommands.h"

#include <charconv>
#include <cmath>
#include <string>

inline void AppendHpglPoint(std::string& out, const char* pen, const CutPathPoint& point)
{
    char buffer[64];
    char* end = buffer;
    end = std::to_chars(end, buffer + sizeof buffer, static_cast<long long>(std::llround(point.x))).ptr;
    *end++ = ',';
    end = std::to_chars(end, buffer + sizeof buffer, static_cast<long long>(std::llround(point.y))).ptr;
    out += pen;
    out.append(buffer, end);
    out += ";\n";
}

inline std::string HpglText(const CZR_NuboHpglCommandList& list)
{
    std::string out = "IN;SP1;\n";
    size_t points = 0;
    for (const auto& command : list.commands)
        if (command->GetKind() == CZR_NuboHpglCommand::kCutPath)
            points += static_cast<const CZR_NuboHpglCommandCutPath&>(*command).finishedPoints.size();
    out.reserve(points * 16 + 32);
    for (const auto& command : list.commands) {
        if (command->GetKind() != CZR_NuboHpglCommand::kCutPath)
            continue;
        const auto& points = static_cast<const CZR_NuboHpglCommandCutPath&>(*command).finishedPoints;
        for (size_t i = 0; i < points.size(); ++i)
            AppendHpglPoint(out, i == 0 ? "PU" : "PD", points[i]);
    }
    out += "PU;SP0;\n";
    return out;
}
