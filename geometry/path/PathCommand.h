#pragma once
// A sub-path walked segment by segment as move, line and cubic records, for the path detail
// list: each record reports its kind and draws itself with square markers at its anchors.

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboGraphicsContext;

class CZR_NuboPathCommand {
public:
    static constexpr int32_t kKindMove = 1;
    static constexpr int32_t kKindLine = 2;
    static constexpr int32_t kKindCubic = 3;

    virtual ~CZR_NuboPathCommand() = default;
    virtual int32_t GetKind() const = 0;
    // Strokes the segment (a move has none) and fills markers of 10 / scale units, their corners
    // 6 / scale units up and left of the anchors, at the context's view scale.
    virtual void Draw(CZR_NuboGraphicsContext& context) const = 0;
};

using PathCommandList = std::vector<std::unique_ptr<CZR_NuboPathCommand>>;

class CZR_NuboPathCommandMove : public CZR_NuboPathCommand {
public:
    CZR_NuboPathCommandMove(double px, double py) : x(px), y(py) {}
    int32_t GetKind() const override { return kKindMove; }
    void Draw(CZR_NuboGraphicsContext& context) const override;

    double x;
    double y;
};

class CZR_NuboPathCommandLine : public CZR_NuboPathCommand {
public:
    CZR_NuboPathCommandLine(double x1, double y1, double x2, double y2) : fromX(x1), fromY(y1), toX(x2), toY(y2) {}
    int32_t GetKind() const override { return kKindLine; }
    void Draw(CZR_NuboGraphicsContext& context) const override;

    double fromX;
    double fromY;
    double toX;
    double toY;
};

class CZR_NuboPathCommandCubic : public CZR_NuboPathCommand {
public:
    CZR_NuboPathCommandCubic(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
        : startX(x0), startY(y0), control1X(x1), control1Y(y1), control2X(x2), control2Y(y2), endX(x3), endY(y3)
    {
    }
    int32_t GetKind() const override { return kKindCubic; }
    void Draw(CZR_NuboGraphicsContext& context) const override;

    double startX;
    double startY;
    double control1X;
    double control1Y;
    double control2X;
    double control2Y;
    double endX;
    double endY;
};
