#pragma once
// Filled shapes (the shapes and pages are the operation tests'), a builder that records every call as a line of text, and a cutter that
// passes document points through unchanged, for the cut job tests.

#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A shape filled with the colour (0x00BBGGRR).
std::unique_ptr<CZR_NuboObjectShape> Filled(std::unique_ptr<CZR_NuboObjectShape> shape, COLORREF colour);

// Every call as one line ("move 1 2", "line 0 0 1 0", "tool 1", "cut" ...).
class RecordingBuilder : public CZR_NuboCommandBuilderBase {
public:
    void Clear() override { calls.clear(); }
    void BeginBlackout() override { calls.push_back("blackout"); }
    void EndBlackout() override { calls.push_back("end blackout"); }
    void BeginPierce() override { calls.push_back("pierce"); }
    void EndPierce() override { calls.push_back("end pierce"); }
    void MultiCutPass(int32_t passes) override { calls.push_back("passes " + std::to_string(passes)); }
    void Move(double x, double y) override;
    void CutLine(double x1, double y1, double x2, double y2) override;
    void CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
    void EndPath(bool closed) override { calls.push_back(closed ? "end closed" : "end open"); }
    void EngraveImage(CZR_NuboObject*, CZR_NuboCutter*) override { calls.push_back("engrave"); }
    void SetToolIndex(int32_t tool) override
    {
        m_toolIndex = tool;
        calls.push_back("tool " + std::to_string(tool));
    }
    void CutActionDraw() override { calls.push_back("draw"); }
    void CutActionCut() override { calls.push_back("cut"); }
    void CutActionScore() override { calls.push_back("score"); }
    int32_t GetCommandCount() const override { return static_cast<int32_t>(calls.size()); }

    // The first points of each path ("move" lines) in order.
    std::vector<std::string> Moves() const;
    // Whether any recorded coordinate is not a finite number.
    bool SawNonFinite() const { return nonFinite; }

    std::vector<std::string> calls;
    bool nonFinite = false;
};

// A brand whose points are the document's, with one model.
class PassThroughCutter : public CZR_NuboCutter {
public:
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &settings; }
    void MapCutPoint(double x, double y, double& outX, double& outY) override
    {
        outX = x;
        outY = y;
    }
    bool GetToolPassCount(int32_t, int32_t& passes) override
    {
        passes = 1;
        return true;
    }

    CZR_NuboCutterSettings settings{this, u"Test"};
};
