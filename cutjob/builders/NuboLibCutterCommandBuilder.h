#pragma once
// The builder of the cutter plug-in driver: plain moves, lines and curves, each of which becomes
// one call into the plug-in library. No bounds, no end-of-path, no actions, tools or mirroring.

#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "geometry/math/Point.h"

#include <memory>
#include <vector>

class CZR_NuboLibCutterCommand {
public:
    enum Kind : int32_t { kMove = 1, kCutLine = 2, kCutCurve = 3 };

    virtual ~CZR_NuboLibCutterCommand() = default;
    virtual int32_t GetKind() const = 0;
};

class CZR_NuboLibCutterCommandMove : public CZR_NuboLibCutterCommand {
public:
    CZR_NuboLibCutterCommandMove(double px, double py) : x(px), y(py) {}
    int32_t GetKind() const override { return kMove; }
    double x;
    double y;
};

class CZR_NuboLibCutterCommandCutLine : public CZR_NuboLibCutterCommand {
public:
    CZR_NuboLibCutterCommandCutLine(double ax, double ay, double bx, double by) : x1(ax), y1(ay), x2(bx), y2(by) {}
    int32_t GetKind() const override { return kCutLine; }
    double x1;
    double y1;
    double x2;
    double y2;
};

class CZR_NuboLibCutterCommandCutCurve : public CZR_NuboLibCutterCommand {
public:
    int32_t GetKind() const override { return kCutCurve; }
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
    PointList flattenedPoints; // as the Graphtec builder flattens, without the start point
};

class CZR_NuboLibCutterCommandBuilder : public CZR_NuboCommandBuilderBase {
public:
    void Clear() override;
    void Move(double x, double y) override;
    void CutLine(double x1, double y1, double x2, double y2) override;
    void CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
    int32_t GetCommandCount() const override { return static_cast<int32_t>(m_commands.size()); }

    const std::vector<std::unique_ptr<CZR_NuboLibCutterCommand>>& Commands() const { return m_commands; }

private:
    void Append(std::unique_ptr<CZR_NuboLibCutterCommand> command);

    std::vector<std::unique_ptr<CZR_NuboLibCutterCommand>> m_commands;
    CZR_NuboLibCutterCommand* m_last = nullptr;
};
