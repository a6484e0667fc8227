#pragma once
// The builder of the Silhouette-family drivers: one flat list of tool changes, moves, lines and
// curves (with their own flattened points) and an end per path. At the end of a closed path the
// blade runs on past the start again for the overcut length, so the cut closes cleanly.

#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "geometry/math/Point.h"

#include <memory>
#include <vector>

class CZR_NuboSilhouetteCommand {
public:
    enum Kind : int32_t { kMove = 1, kCutLine = 2, kCutCurve = 3, kEndCut = 9, kToolIndex = 10 };

    virtual ~CZR_NuboSilhouetteCommand() = default;
    virtual std::unique_ptr<CZR_NuboSilhouetteCommand> Clone() const = 0;
    virtual int32_t GetKind() const = 0;
};

class CZR_NuboSilhouetteCommandMove : public CZR_NuboSilhouetteCommand {
public:
    CZR_NuboSilhouetteCommandMove(double px, double py) : x(px), y(py) {}
    std::unique_ptr<CZR_NuboSilhouetteCommand> Clone() const override
    {
        return std::make_unique<CZR_NuboSilhouetteCommandMove>(x, y);
    }
    int32_t GetKind() const override { return kMove; }
    double x;
    double y;
};

class CZR_NuboSilhouetteCommandCutLine : public CZR_NuboSilhouetteCommand {
public:
    CZR_NuboSilhouetteCommandCutLine(double ax, double ay, double bx, double by) : x0(ax), y0(ay), x1(bx), y1(by) {}
    std::unique_ptr<CZR_NuboSilhouetteCommand> Clone() const override
    {
        return std::make_unique<CZR_NuboSilhouetteCommandCutLine>(x0, y0, x1, y1);
    }
    int32_t GetKind() const override { return kCutLine; }
    double x0;
    double y0;
    double x1;
    double y1;
};

class CZR_NuboSilhouetteCommandCutCurve : public CZR_NuboSilhouetteCommand {
public:
    // A copy holds the eight Bezier values only: its point list starts empty.
    std::unique_ptr<CZR_NuboSilhouetteCommand> Clone() const override;
    int32_t GetKind() const override { return kCutCurve; }
    double x0 = 0.0, y0 = 0.0, c1x = 0.0, c1y = 0.0, c2x = 0.0, c2y = 0.0, x3 = 0.0, y3 = 0.0;
    PointList points; // the flattened curve without its start point
};

class CZR_NuboSilhouetteCommandEndCut : public CZR_NuboSilhouetteCommand {
public:
    std::unique_ptr<CZR_NuboSilhouetteCommand> Clone() const override
    {
        return std::make_unique<CZR_NuboSilhouetteCommandEndCut>();
    }
    int32_t GetKind() const override { return kEndCut; }
};

class CZR_NuboSilhouetteCommandToolIndex : public CZR_NuboSilhouetteCommand {
public:
    explicit CZR_NuboSilhouetteCommandToolIndex(int32_t index) : toolIndex(index) {}
    std::unique_ptr<CZR_NuboSilhouetteCommand> Clone() const override
    {
        return std::make_unique<CZR_NuboSilhouetteCommandToolIndex>(toolIndex);
    }
    int32_t GetKind() const override { return kToolIndex; }
    int32_t toolIndex;
};

class CZR_NuboSilhouetteCommandBuilder : public CZR_NuboCommandBuilderBase {
public:
    // The overcut walk of one path ends after this many pieces, so a huge overcut round a tiny
    // path cannot run for ever.
    static constexpr int32_t kMaxOvercutPieces = 65536;

    void Clear() override;
    bool Begin() override;
    void SetToolIndex(int32_t toolIndex) override;
    void Move(double x, double y) override;
    void CutLine(double x0, double y0, double x1, double y1) override;
    void CutCurve(double x0, double y0, double c1x, double c1y, double c2x, double c2y, double x3, double y3) override;
    // A closed path is cut on past its first cut for the overcut length, then the path ends.
    void EndPath(bool closed) override;
    // About the centre of the bounds: flag A flips x, flag B flips y; the flipped coordinates are
    // truncated to whole units, as the Graphtec builder does.
    void MirrorAboutBounds(bool flagA, bool flagB) override;
    int32_t GetCommandCount() const override { return static_cast<int32_t>(m_commands.size()); }

    // The overcut of closed paths in coordinate units; the driver sets it from its first tool
    // before each build. 0 (the start) cuts no overcut.
    void SetOvercutLength(double length) { m_overcutLength = length; }
    double OvercutLength() const { return m_overcutLength; }

    const std::vector<std::unique_ptr<CZR_NuboSilhouetteCommand>>& Commands() const { return m_commands; }
    const CZR_NuboSilhouetteCommand* LastCommand() const { return m_last; }
    const CZR_NuboSilhouetteCommand* FirstCut() const { return m_firstCut; }

private:
    void Widen(double x, double y);
    void Add(std::unique_ptr<CZR_NuboSilhouetteCommand> command);
    // kind: the command's own, known to the caller.
    void Add(std::unique_ptr<CZR_NuboSilhouetteCommand> command, int32_t kind);
    void Overcut();

    std::vector<std::unique_ptr<CZR_NuboSilhouetteCommand>> m_commands;
    CZR_NuboSilhouetteCommand* m_last = nullptr;
    CZR_NuboSilhouetteCommand* m_firstCut = nullptr;
    double m_overcutLength = 0.0;
};
