#pragma once
// Freehand strokes: the temporary objects the drawing tools fill with pointer positions while the
// user drags, turned into a shape when the drag ends. The pencil fits a smooth curve to the
// points; the brush and the eraser stamp a round or square tip along them, paint the stamps as the
// pointer moves and trace everything painted into an outline; the lasso closes a polygon through
// the points. A stroke is never part of a page.

#include "document/NuboObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObjectShape;

// One stamp of a brush or eraser tip: min x, min y, max x, max y (document units).
struct FreehandStamp {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
};

// The stamps of a brush or eraser and their tip; what the brush and the eraser share.
class FreehandStampTrail {
public:
    // The largest trace surface, as for images: a stroke covering more pixels gives no shape.
    static constexpr double kMaxTracePixels = 134217728.0; // 2^27
    // One pointer move lays at most this many stamps; a farther jump marks the stroke unusable.
    static constexpr double kMaxStampsPerMove = 1048576.0;

    FreehandStampTrail();
    ~FreehandStampTrail();
    // Size in document units, shape 0 round, else square. False (the tip kept) for a size that
    // is not a positive finite number.
    bool SetTip(double size, int32_t shape);
    // Stamps from the last point (none for the first) to the new point.
    void AddStamps(const PointD* last, const PointD& point);
    // Adds the pending stamps to the context's path, fills them when asked, and moves them to the
    // painted ones.
    void PaintPending(CZR_NuboGraphicsContext& context, bool fill);
    // The outline of everything painted, or none.
    std::unique_ptr<CZR_NuboObjectShape> BuildShape() const;

    double size = 0.0;
    int32_t shape = -1;
    std::unique_ptr<CZR_NuboSubPath> outline; // one stamp's outline, top left corner at (0, 0)
    std::vector<FreehandStamp> pending;
    std::vector<FreehandStamp> painted;
    FreehandStamp bounds;
    bool overflow = false;

private:
    void AddStamp(double cx, double cy);
    void AddStampPath(CZR_NuboGraphicsContext& context, const FreehandStamp& stamp) const;
};

class CZR_NuboObjectShapeFreehand : public CZR_NuboObject {
public:
    CZR_NuboObjectShapeFreehand();
    ~CZR_NuboObjectShapeFreehand() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    // The shape of the stroke, owned by the caller; none without points.
    virtual std::unique_ptr<CZR_NuboObjectShape> BuildShape();
    // x, y in inches; points that are not finite are ignored.
    virtual void AddPoint(double x, double y);

    const PointList& GetPoints() const { return m_points; }

    // The bound on the squared distance between the points and the fitted curve.
    double smoothingError = 20.0;

protected:
    PointList m_points; // document units
};

class CZR_NuboObjectShapeFreehandBrush : public CZR_NuboObjectShapeFreehand {
public:
    CZR_NuboObjectShapeFreehandBrush();
    ~CZR_NuboObjectShapeFreehandBrush() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    std::unique_ptr<CZR_NuboObjectShape> BuildShape() override;
    void AddPoint(double x, double y) override;

    // Size in inches, shape 0 round, else square; nothing changes when both are as they were.
    bool SetBrush(double size, int32_t shape);
    void PaintPendingStamps(CZR_NuboGraphicsContext& context);

    const FreehandStampTrail& GetTrail() const { return m_trail; }

private:
    FreehandStampTrail m_trail;
};

class CZR_NuboObjectShapeFreehandErase : public CZR_NuboObjectShapeFreehand {
public:
    CZR_NuboObjectShapeFreehandErase();
    ~CZR_NuboObjectShapeFreehandErase() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    std::unique_ptr<CZR_NuboObjectShape> BuildShape() override;
    void AddPoint(double x, double y) override;

    // As SetBrush; the fill flag is stored in every case.
    bool SetEraser(double size, int32_t shape, bool fill);
    // Without the fill flag the stamps are only laid out in the context's path for the caller.
    void PaintPendingStamps(CZR_NuboGraphicsContext& context);

    const FreehandStampTrail& GetTrail() const { return m_trail; }
    // The area around the last point that the eraser tool repaints, inches.
    const FreehandStamp& GetCursorBox() const { return m_cursorBox; }

private:
    FreehandStampTrail m_trail;
    bool m_fill = false;
    FreehandStamp m_cursorBox;
};

class CZR_NuboObjectShapeFreehandLasso : public CZR_NuboObjectShapeFreehand {
public:
    ~CZR_NuboObjectShapeFreehandLasso() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    // The closed polygon through the points; none without points.
    std::unique_ptr<CZR_NuboObjectShape> BuildShape() override;
    void AddPoint(double x, double y) override;
};
