/*
 * Crops one object to a rectangle and returns a new object, leaving the source's outline as it
 * was. Crop either intersects the source with a rectangle shape or runs four half-plane passes,
 * each cutting the previous pass's result at one side. A pass walks every non-empty sub-path node
 * by node, splits lines and cubics where they cross the side, and collects the kept stretches as
 * runs, each becoming a sub-path. No segment is added along the side, so a cut outline becomes
 * open runs unless a run's ends meet. Style, tool and effect settings are copied on at the end.
 */
#include "operations/crop/NuboObjectUtilsCrop.h"

#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/boolean/NuboObjectUtilsBoolOp.h"

#include <algorithm>

namespace {

// A crossing this close to a curve's end lies on the end itself.
constexpr double kEndParameter = 1e-9;

// Zero when the vectors are parallel, which Line uses to rule out a crossing before it divides.
double Cross(const PointD& a, const PointD& b)
{
    return a.x * b.y - a.y * b.x;
}

PointD Minus(const PointD& a, const PointD& b)
{
    return {a.x - b.x, a.y - b.y};
}

// Whether p lies on the kept side of the edge (points on the edge do).
bool Keeps(int32_t side, double limit, const PointD& p)
{
    // With y down, the top side keeps larger y and the bottom side smaller. For a left limit of
    // 10, x = 10 is kept and 9.9 is not; an unknown side keeps nothing.
    switch (side) {
    case CZR_NuboObjectUtilsCrop::kSideLeft:
        return p.x >= limit;
    case CZR_NuboObjectUtilsCrop::kSideTop:
        return p.y >= limit;
    case CZR_NuboObjectUtilsCrop::kSideRight:
        return p.x <= limit;
    case CZR_NuboObjectUtilsCrop::kSideBottom:
        return p.y <= limit;
    default:
        return false;
    }
}

// Builds the kept runs of one sub-path into the result.
class HalfPlaneWalk {
public:
    // a and b are the ends of the side and limit is its fixed coordinate. They must describe the
    // same side: crossings are computed from a and b, but which points are kept is decided by
    // limit.
    HalfPlaneWalk(CZR_NuboObjectShape& result, int32_t side, const PointD& a, const PointD& b, double limit)
        : m_result(result), m_side(side), m_a(a), m_b(b), m_limit(limit)
    {
    }

    void Walk(const CZR_NuboSubPath& subPath)
    {
        const NodeVector& nodes = subPath.Nodes();
        size_t i = 0;
        // A run needs a point on the outline to start from, so leading control nodes are passed
        // over; a sub-path of nothing but controls yields no run.
        while (i < nodes.size() && nodes[i]->IsControl())
            ++i;
        if (i == nodes.size())
            return;
        PointD current{nodes[i]->x, nodes[i]->y};
        m_run = false;
        for (++i; i < nodes.size();) {
            if (nodes[i]->IsControl()) {
                // A cubic takes two controls and an end node. With 5 nodes and i = 3 the end is
                // missing, so the walk stops and Finish still delivers the run built so far.
                if (i + 2 >= nodes.size())
                    break;
                const CZR_CubicBezier cubic(current, {nodes[i]->x, nodes[i]->y}, {nodes[i + 1]->x, nodes[i + 1]->y},
                                            {nodes[i + 2]->x, nodes[i + 2]->y});
                Cubic(cubic);
                current = cubic.end;
                i += 3;
            } else {
                const PointD end{nodes[i]->x, nodes[i]->y};
                Line(current, end);
                current = end;
                ++i;
            }
        }
        Finish();
    }

private:
    bool Kept(const PointD& p) const { return Keeps(m_side, m_limit, p); }

    void Start(const PointD& p)
    {
        Finish();
        m_building = std::make_unique<CZR_NuboSubPath>();
        m_building->MoveTo(p.x, p.y);
    }

    void Finish()
    {
        if (!m_building)
            return;
        // The path list owns the sub-path once AddSubPath returns true, hence the release; a
        // refused one is freed by the reset.
        m_building->CloseIfEndsMeet();
        if (m_result.OwnPathList().AddSubPath(m_building.get()))
            m_building.release();
        m_building.reset();
    }

    void AppendCubic(const CZR_CubicBezier& c)
    {
        m_building->CubicTo(c.control1.x, c.control1.y, c.control2.x, c.control2.y, c.end.x, c.end.y);
    }

    void Cubic(const CZR_CubicBezier& cubic)
    {
        std::vector<CZR_CubicBezier> pieces;
        SplitCubicAtSegment(cubic, m_a, m_b, pieces);
        if (pieces.empty()) {
            // Without a split the curve is taken as lying on one side. Its midpoint decides,
            // because an end may lie exactly on the edge and tell nothing.
            if (!Kept(cubic.PointAt(0.5))) {
                m_run = false;
                return;
            }
            if (!m_run)
                Start(cubic.start);
            AppendCubic(cubic);
            m_run = true;
            return;
        }
        for (const CZR_CubicBezier& piece : pieces) {
            if (!Kept(piece.PointAt(0.5))) {
                m_run = false;
                continue;
            }
            Start(piece.start);
            AppendCubic(piece);
            m_run = true;
        }
    }

    void Line(const PointD& s, const PointD& e)
    {
        const PointD edge = Minus(m_b, m_a);
        const double d = Cross(Minus(e, s), edge);
        bool crosses = false;
        PointD x{};
        if (d != 0.0) {
            // Solves s + along * (e - s) = m_a + onEdge * (m_b - m_a). For s (0,5), e (20,5) and a
            // left side from (10,0) to (10,20), d is 400, along 200/400 = 0.5 and onEdge 100/400 =
            // 0.25, so x is (10,5).
            const double along = Cross(Minus(m_a, s), edge) / d;
            const double onEdge = Cross(Minus(m_a, s), Minus(e, s)) / d;
            if (along >= 0.0 && along <= 1.0 && onEdge >= 0.0 && onEdge <= 1.0) {
                crosses = true;
                x = {s.x + along * (e.x - s.x), s.y + along * (e.y - s.y)};
            }
        }
        const bool keepsS = Kept(s);
        const bool keepsE = Kept(e);
        // A segment touching the edge from the kept side crosses nothing: it is kept whole.
        if (crosses && (!keepsS || !keepsE)) {
            // Entering the kept side: the run begins at the crossing. In the example above it
            // starts at (10,5) and goes on to (20,5). The other branch leaves the kept side, so
            // the run stops at the crossing.
            if (!keepsS) {
                if (!m_run)
                    Start(x);
                m_building->LineTo(e.x, e.y);
                m_run = true;
            } else {
                if (!m_run)
                    Start(s);
                m_building->LineTo(x.x, x.y);
                m_run = false;
            }
            return;
        }
        if (keepsS && keepsE) {
            if (!m_run)
                Start(s);
            m_building->LineTo(e.x, e.y);
            m_run = true;
        } else {
            m_run = false;
        }
    }

    CZR_NuboObjectShape& m_result;
    int32_t m_side;
    PointD m_a;
    PointD m_b;
    double m_limit;
    // True while the last segment ended on the kept side and the next one may continue the run;
    // m_building then exists. When false, m_building may still hold an ended run, which the next
    // Start or Finish delivers.
    bool m_run = false;
    std::unique_ptr<CZR_NuboSubPath> m_building;
};

} // namespace

// Appends the pieces in curve order, one more than the crossings used. out is left untouched when
// there is nothing to split, which Cubic reads as a curve to be judged whole.
void SplitCubicAtSegment(const CZR_CubicBezier& cubic, const PointD& a, const PointD& b,
                         std::vector<CZR_CubicBezier>& out)
{
    std::vector<PointD> points;
    std::vector<double> parameters;
    cubic.IntersectSegment(a, b, points, parameters);
    // Splitting at a curve's own end would produce a piece of practically no length.
    std::erase_if(parameters, [](double t) { return t <= kEndParameter || t >= 1.0 - kEndParameter; });
    std::sort(parameters.begin(), parameters.end());
    parameters.erase(std::unique(parameters.begin(), parameters.end()), parameters.end());
    // A line meets a cubic in at most three points unless the curve runs along it, so a longer
    // list gives no usable split.
    if (parameters.empty() || parameters.size() > 3)
        return;
    CZR_CubicBezier rest = cubic;
    double done = 0.0;
    for (double t : parameters) {
        CZR_CubicBezier left;
        CZR_CubicBezier right;
        // rest covers the original curve from done to 1, so t is rescaled to it. For crossings at
        // 0.25 and 0.5 the first split is at 0.25 and the second at 0.25 / 0.75 = 1/3 of the
        // remainder.
        rest.Split((t - done) / (1.0 - done), left, right);
        out.push_back(left);
        rest = right;
        done = t;
    }
    out.push_back(rest);
}

std::unique_ptr<CZR_NuboObjectShape> CropToHalfPlane(const CZR_NuboObject& source, int32_t side, const PointD& start,
                                                     const PointD& end, double limit, const CZR_NuboObjectUtilsCrop&)
{
    auto result = std::make_unique<CZR_NuboObjectShape>();
    const CZR_NuboPathList* list = source.GetPathList(0xFFFF);
    HalfPlaneWalk walk(*result, side, start, end, limit);
    for (const CZR_NuboSubPath* subPath : list->SubPaths())
        if (!subPath->IsEmpty())
            walk.Walk(*subPath);
    // Done once, after the last sub-path is in; the identity matrix moves no point.
    result->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return result;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsCrop::Crop(CZR_NuboObject* source, uint32_t flags, double left,
                                                              double top, double right, double bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_mode = (flags & kBooleanMode) ? 1 : 0;
    if (!source)
        return nullptr;
    std::unique_ptr<CZR_NuboObject> result;
    if (m_mode) {
        CZR_NuboObjectShape rectangle;
        rectangle.OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
        CZR_NuboObjectUtilsBoolOp intersection;
        intersection.AddObject(source, 0);
        intersection.AddObject(&rectangle, 0);
        result = intersection.Intersection(CZR_NuboObjectUtilsBoolOp::kRefit);
    } else {
        // The sides are used as given, so left must not exceed right nor top exceed bottom: with
        // left 10 and right 5, no point passes both tests.
        std::unique_ptr<CZR_NuboObjectShape> pass =
            CropToHalfPlane(*source, kSideLeft, {left, top}, {left, bottom}, left, *this);
        // The new pass is built in full before the assignment frees the old one it reads from.
        pass = CropToHalfPlane(*pass, kSideRight, {right, top}, {right, bottom}, right, *this);
        pass = CropToHalfPlane(*pass, kSideTop, {left, top}, {right, top}, top, *this);
        pass = CropToHalfPlane(*pass, kSideBottom, {left, bottom}, {right, bottom}, bottom, *this);
        result = std::move(pass);
    }
    // The half-plane shapes are built from bare paths and carry nothing of the source's look. A
    // failed intersection stays null and is returned as such.
    if (result) {
        source->CopyStyleTo(*result);
        source->CopyToolTo(*result);
        source->CopyEffectSettingsTo(*result);
    }
    return result;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsCrop::CropToIntRect(CZR_NuboObject* source, int32_t left,
                                                                       int32_t top, int32_t right, int32_t bottom)
{
    // The 32-bit integers convert to double exactly, so the rectangle is not rounded.
    return Crop(source, kBooleanMode, left, top, right, bottom);
}
