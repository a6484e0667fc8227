#pragma once
// The builder of the Graphtec (GP-GL) driver: the pieces of the paths as they come, one command per
// move, line and curve and an end-of-cut per path, curves with their own flattened points. No
// compensation; the bounds of the job are tracked for mirroring.

#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "geometry/math/Point.h"

#include <memory>
#include <vector>

class CZR_CubicBezier;

class CZR_NuboGraphtecCommand {
public:
    enum Kind : int32_t { kMove = 1, kCutLine = 2, kCutCurve = 3, kEndCut = 9 };

    virtual ~CZR_NuboGraphtecCommand() = default;
    virtual int32_t GetKind() const = 0;
};

class CZR_NuboGraphtecCommandMove : public CZR_NuboGraphtecCommand {
public:
    CZR_NuboGraphtecCommandMove(double px, double py) : x(px), y(py) {}
    int32_t GetKind() const override { return kMove; }
    double x;
    double y;
};

class CZR_NuboGraphtecCommandCutLine : public CZR_NuboGraphtecCommand {
public:
    CZR_NuboGraphtecCommandCutLine(double ax, double ay, double bx, double by) : x1(ax), y1(ay), x2(bx), y2(by) {}
    int32_t GetKind() const override { return kCutLine; }
    double x1;
    double y1;
    double x2;
    double y2;
};

class CZR_NuboGraphtecCommandCutCurve : public CZR_NuboGraphtecCommand {
public:
    int32_t GetKind() const override { return kCutCurve; }
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
    PointList flattenedPoints; // without the start point
};

class CZR_NuboGraphtecCommandEndCut : public CZR_NuboGraphtecCommand {
public:
    int32_t GetKind() const override { return kEndCut; }
};

// Beyond this many points a curve is flattened more coarsely, so hostile geometry cannot exhaust
// memory; at 12 units a point that is some 20 m of cutter travel.
inline constexpr int32_t kMaxFlattenedCurvePoints = 65536;

// Appends the Bernstein points at t = 1/n, 2/n, … 1 (accumulated, capped at 1); nothing for n <= 0.
void AppendCurvePoints(const CZR_CubicBezier& curve, int32_t n, PointList& out);
// The Graphtec flattening: a curve longer than 200 is halved and each half flattened by the same
// rule; otherwise length / 12 points. The start point is never in the list.
void FlattenCubicGraphtec(const CZR_CubicBezier& curve, PointList& out);

class CZR_NuboGraphtecCommandBuilder : public CZR_NuboCommandBuilderBase {
public:
    void Clear() override;
    bool Begin() override;
    void Move(double x, double y) override;
    void CutLine(double x1, double y1, double x2, double y2) override;
    void CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
    void EndPath(bool closed) override;
    // Flag A flips x, flag B flips y; every coordinate touched is truncated to a whole unit.
    void MirrorAboutBounds(bool flagA, bool flagB) override;
    int32_t GetCommandCount() const override { return static_cast<int32_t>(m_commands.size()); }

    const std::vector<std::unique_ptr<CZR_NuboGraphtecCommand>>& Commands() const { return m_commands; }

private:
    void Widen(double x, double y);
    void Append(std::unique_ptr<CZR_NuboGraphtecCommand> command);

    std::vector<std::unique_ptr<CZR_NuboGraphtecCommand>> m_commands;
    CZR_NuboGraphtecCommand* m_last = nullptr;
};
