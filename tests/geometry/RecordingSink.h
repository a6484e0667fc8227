#pragma once
// A cut command sink that writes down every call, for the cut output tests, and a point mapping
// whose results the tests can predict.

#include "geometry/path/CutCommandSink.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RecordingSink : public CutCommandSink {
public:
    void BeginBlackout() override { calls.push_back("BeginBlackout"); }
    void EndBlackout() override { calls.push_back("EndBlackout"); }
    void BeginPierce() override { calls.push_back("BeginPierce"); }
    void EndPierce() override { calls.push_back("EndPierce"); }
    void MultiCutPass(int32_t passes) override { calls.push_back("MultiCutPass " + std::to_string(passes)); }
    bool MarkPassStart(int32_t pass) override
    {
        marks.push_back(pass);
        return acceptMarks;
    }
    void Move(double x, double y) override { calls.push_back("Move " + Xy(x, y)); }
    void CutLine(double x1, double y1, double x2, double y2) override
    {
        calls.push_back("Line " + Xy(x1, y1) + " " + Xy(x2, y2));
    }
    void CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        calls.push_back("Curve " + Xy(x0, y0) + " " + Xy(x1, y1) + " " + Xy(x2, y2) + " " + Xy(x3, y3));
    }
    void EndPath(bool closed) override { calls.push_back(closed ? "EndPath closed" : "EndPath open"); }
    int32_t GetPathToolIndex() const override { return toolIndex; }
    bool GetPresetPassCount(int32_t& passes) const override
    {
        if (presetPasses < 0)
            return false;
        passes = presetPasses;
        return true;
    }

    // Points as "x,y" with up to six significant decimals, so expectations read plainly.
    static std::string Xy(double x, double y)
    {
        char text[96];
        std::snprintf(text, sizeof text, "%g,%g", x, y);
        return text;
    }
    // How many calls start with prefix.
    size_t Count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& call : calls)
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    std::vector<int32_t> marks;
    bool acceptMarks = false;
    int32_t toolIndex = 0;
    int32_t presetPasses = -1; // none
};

// Document units to tenths, y shifted by 1; tools 0 and 1 have pass counts, others none.
class ScalingMapping : public CutPointMapping {
public:
    void MapCutPoint(double x, double y, double& outX, double& outY) override
    {
        outX = x * 10.0;
        outY = y * 10.0 + 1.0;
        if (x == poisonX)
            outX = std::nan("");
    }
    bool GetToolPassCount(int32_t toolIndex, int32_t& passes) override
    {
        const auto found = toolPasses.find(toolIndex);
        if (found == toolPasses.end())
            return false;
        passes = found->second;
        return true;
    }

    std::map<int32_t, int32_t> toolPasses{{0, 1}, {1, 2}};
    double poisonX = std::nan(""); // a document x that maps to no number
};
