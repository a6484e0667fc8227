#pragma once
// The builder of the eCraft driver, whose protocol knows moves, lines and circular arcs: curves
// longer than 24 units become arcs and lines where the arc fitter manages, else a curve with
// flattened points. The builder keeps the current path so that a closed path's beginning can be cut
// a second time for the overcut.

#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "geometry/math/BiarcFitter.h"
#include "geometry/math/Point.h"
#include "geometry/path/NuboSubPath.h"

#include <memory>
#include <vector>

class CZR_NuboEcraftCommand {
public:
    enum Kind : int32_t { kMove = 1, kCutLine = 2, kCutCurve = 3, kCutArc = 4, kCutActionDraw = 6, kCutActionCut = 7 };

    virtual ~CZR_NuboEcraftCommand() = default;
    virtual int32_t GetKind() const = 0;
};

class CZR_NuboEcraftCommandMove : public CZR_NuboEcraftCommand {
public:
    CZR_NuboEcraftCommandMove(double px, double py) : x(px), y(py) {}
    int32_t GetKind() const override { return kMove; }
    double x;
    double y;
};

// A line from the previous position to (x, y).
class CZR_NuboEcraftCommandCutLine : public CZR_NuboEcraftCommand {
public:
    CZR_NuboEcraftCommandCutLine(double px, double py) : x(px), y(py) {}
    int32_t GetKind() const override { return kCutLine; }
    double x;
    double y;
};

class CZR_NuboEcraftCommandCutCurve : public CZR_NuboEcraftCommand {
public:
    int32_t GetKind() const override { return kCutCurve; }
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
    PointList flattenedPoints; // without the start point
};

class CZR_NuboEcraftCommandCutArc : public CZR_NuboEcraftCommand {
public:
    int32_t GetKind() const override { return kCutArc; }
    PointD start;
    PointD centre;
    PointD end;
    bool clockwise = false; // the fitter's signed sweep is negative
};

class CZR_NuboEcraftCommandCutActionDraw : public CZR_NuboEcraftCommand {
public:
    int32_t GetKind() const override { return kCutActionDraw; }
};

class CZR_NuboEcraftCommandCutActionCut : public CZR_NuboEcraftCommand {
public:
    int32_t GetKind() const override { return kCutActionCut; }
};

// The overcut of eCraft jobs, filled by the eCraft driver from tool 0 before it builds; off until
// then. Both calls lock.
struct EcraftOvercut {
    bool on = false;
    double length = 0.0;
};
EcraftOvercut GetEcraftOvercut();
void SetEcraftOvercut(const EcraftOvercut& overcut);

class CZR_NuboEcraftCommandBuilder : public CZR_NuboCommandBuilderBase {
public:
    // Curves of this length or shorter are flattened rather than fitted.
    static constexpr double kShortestFittedCurve = 24.0;
    // The re-cut of a closed path stops after this many pieces, so a huge overcut round a tiny
    // path cannot run for ever.
    static constexpr int32_t kMaxOvercutPieces = 65536;

    // Takes the program-wide overcut as it stands; every Begin takes it again.
    CZR_NuboEcraftCommandBuilder();

    void Clear() override;
    bool Begin() override;
    void CutActionDraw() override;
    void CutActionCut() override;
    void Move(double x, double y) override;
    void CutLine(double x1, double y1, double x2, double y2) override;
    void CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
    void EndPath(bool closed) override;
    // About the centre of the bounds, which stay (0, 0): flag A flips x, flag B flips y.
    void MirrorAboutBounds(bool flagA, bool flagB) override;
    int32_t GetCommandCount() const override { return static_cast<int32_t>(m_commands.size()); }

    const std::vector<std::unique_ptr<CZR_NuboEcraftCommand>>& Commands() const { return m_commands; }
    const CZR_NuboSubPath& CurrentPath() const { return m_currentPath; }
    // This job's overcut, for a caller that builds with values of its own.
    void SetOvercut(const EcraftOvercut& overcut) { m_overcut = overcut; }
    // This builder's own fitter; its settings belong to the job being built.
    CZR_BiarcFitter& Fitter() { return m_fitter; }

private:
    void RecutBeginning();

    CZR_NuboSubPath m_currentPath;
    bool m_retracing = false;
    std::vector<std::unique_ptr<CZR_NuboEcraftCommand>> m_commands;
    EcraftOvercut m_overcut;
    CZR_BiarcFitter m_fitter;
};
