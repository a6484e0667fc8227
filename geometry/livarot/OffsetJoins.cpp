/*
 * Builds the points and edges that fill one corner of an offset outline. Both entry points run the
 * same routine and differ only in the sign of side, which picks the side of the edges the corner
 * is moved to and the order in which the edges are chained. The routine writes the indices of the
 * two moved points back into the JoinInput, then links them by one edge, through the corner point,
 * by an arc or by a miter tip.
 */
#include "geometry/livarot/OffsetJoins.h"

#include <algorithm>
#include <cmath>

#include "geometry/livarot/Shape.h"

namespace {

// A quarter turn that keeps the length, so a unit direction gives a unit normal: (1,0) becomes
// (0,-1).
LivarotPoint Normal(LivarotPoint d)
{
    return {d.y, -d.x};
}

int AddPoint(Shape* shape, LivarotPoint p)
{
    return shape->AppendPoint(p.x, p.y);
}

// side: +1 for an inset, -1 for an outset. The chain of join edges runs from the first point to the
// last: v-side to u-side for an inset, u-side to v-side for an outset.
void JoinCorner(JoinInput& in, Shape* shape, int style, double side)
{
    const LivarotPoint p = in.position;
    const double w = in.width;
    const LivarotPoint nu = Normal(in.u);
    const LivarotPoint nv = Normal(in.v);
    const double c = Cross(in.u, in.v);
    auto addEdge = [&](int a, int b) {
        const int e = shape->AppendEdge(a, b);
        // A negative index means no edge was made, so it must be ruled out before it indexes
        // backData.
        if (e >= 0 && shape->HasBackData())
            shape->backData[e] = {in.pathId, in.pieceId, in.parameter, in.parameter};
        return e;
    };
    const LivarotPoint uSide = p + side * w * nu;
    const LivarotPoint vSide = p + side * w * nv;

    // u and v are unit vectors, so c is the sine of the turn; near zero they are parallel or
    // opposite, and the dot product tells which.
    if (-1e-4 < c && c < 1e-4) {
        if (Dot(in.u, in.v) > 0.9999) {
            // Straight on: the two moved edges meet in one point.
            in.firstIndex = in.secondIndex = AddPoint(shape, uSide);
            return;
        }
        // The second edge turns back: bridge across the corner.
        const int a = AddPoint(shape, uSide);
        // With v opposite to u the normal nv is -nu, so this is the v-side point.
        const int b = AddPoint(shape, p - side * w * nu);
        in.firstIndex = a;
        in.secondIndex = b;
        if (side > 0)
            addEdge(b, a);
        else
            addEdge(a, b);
        return;
    }

    const int a = AddPoint(shape, uSide);
    const int b = AddPoint(shape, vSide);
    in.firstIndex = a;
    in.secondIndex = b;
    const int first = side > 0 ? b : a;
    const int last = side > 0 ? a : b;
    const LivarotPoint firstPos = side > 0 ? vSide : uSide;
    const LivarotPoint lastPos = side > 0 ? uSide : vSide;

    // With side 1, u = (1,0) and v = (0,-1), c is -1: the moved edges cross each other before the
    // corner, so there is no gap to fill.
    if (side * c < 0.0) {
        // Inner corner: through the corner point; the normalisation removes the loop this makes.
        const int m = AddPoint(shape, p);
        addEdge(first, m);
        addEdge(m, last);
        return;
    }
    switch (style) {
    case JOIN_ROUND:
        // Dividing by w turns the offsets back into unit vectors from the corner, with side
        // already in their sign.
        JoinRoundArc(shape, first, last, firstPos, lastPos, (firstPos - p) / w, (lastPos - p) / w, p,
                     static_cast<float>(w));
        return;
    case JOIN_POINTED: {
        const LivarotPoint sum = nu + nv;
        const double sumLength = Length(sum);
        const LivarotPoint d = sumLength < 1e-7 ? LivarotPoint{0.0, 0.0} : sum / sumLength;
        // d is the unit bisector of the two normals, so this is the cosine of half the turn.
        const double cosine = Dot(d, nv);
        const double dv = std::fabs(Dot(d, in.v));
        // Written as negated comparisons so that NaN also falls through to the single straight
        // edge.
        if (!(cosine > 0.0) || !(dv > 1e-12))
            break;
        // For a right-angle turn and w = 10 the cosine is about 0.707 and the tip lies about 14.14
        // from the corner.
        const double tipDistance = w / cosine;
        // w * cosine is how far the straight line between the two moved points lies from the
        // corner, so the cut cannot fall inside it.
        const double limit = std::max(in.miterLimit, w * cosine);
        if (tipDistance <= limit) {
            const int tip = AddPoint(shape, p + side * tipDistance * d);
            addEdge(first, tip);
            addEdge(tip, last);
            return;
        }
        // Too long: cut the tip square to the bisector at the limit.
        const LivarotPoint base = p + side * limit * d;
        const LivarotPoint across{d.y, -d.x};
        // Half the width of the cut, which shrinks to zero at the tip. In the right-angle case
        // with a limit of 10 it is about 4.14.
        const double h = (tipDistance - limit) * cosine / dv;
        LivarotPoint cutA = base + h * across;
        LivarotPoint cutB = base - h * across;
        // Visit first the cut point on the first point's own offset line, so the chain stays simple.
        const LivarotPoint firstDirection = side > 0 ? in.v : in.u;
        if (std::fabs(Cross(firstDirection, cutB - firstPos)) < std::fabs(Cross(firstDirection, cutA - firstPos)))
            std::swap(cutA, cutB);
        const int ia = AddPoint(shape, cutA);
        const int ib = AddPoint(shape, cutB);
        addEdge(first, ia);
        addEdge(ia, ib);
        addEdge(ib, last);
        return;
    }
    default:
        break;
    }
    // Reached by other styles and by a pointed join without a usable bisector.
    addEdge(first, last);
}

} // namespace

void JoinCornerForInset(JoinInput& input, Shape* shape, int style)
{
    JoinCorner(input, shape, style, 1.0);
}

void JoinCornerForOutset(JoinInput& input, Shape* shape, int style)
{
    JoinCorner(input, shape, style, -1.0);
}

void JoinRoundArc(Shape* shape, int first, int last, LivarotPoint firstPosition, LivarotPoint lastPosition,
                  LivarotPoint firstNormal, LivarotPoint lastNormal, LivarotPoint centre, float width)
{
    // A short chord gets one edge: at width 10 a chord of 4 gives 1.6 and stays straight, one of 5
    // gives 2.5 and is rounded.
    if (width < 0.5f || SquaredLength(firstPosition - lastPosition) / width < 2.0) {
        shape->AppendEdge(first, last);
        return;
    }
    // Rounding can push the dot product of unit vectors just past 1, where acos would return NaN.
    const double angle = std::acos(std::clamp(Dot(firstNormal, lastNormal), -1.0, 1.0));
    // Radians per edge, smaller for wider offsets: 0.52 at width 10, 0.12 at width 90. A quarter
    // turn at width 10 gets three inner points.
    const float step = 10.0f / (width + 10.0f) + 0.02f;
    if (!std::isfinite(angle) || !(step > 0.0f)) {
        shape->AppendEdge(first, last);
        return;
    }
    const int count = static_cast<int>(std::floor(angle / step));
    // Rotates the short way from the first normal to the last.
    const double turn = lastNormal.x * firstNormal.y - lastNormal.y * firstNormal.x > 0.0 ? -step : step;
    const double cs = std::cos(turn);
    const double sn = std::sin(turn);
    LivarotPoint vec = firstPosition - centre;
    int previous = first;
    for (int i = 0; i < count; i++) {
        vec = {vec.x * cs - vec.y * sn, vec.x * sn + vec.y * cs};
        const int point = AddPoint(shape, centre + vec);
        shape->AppendEdge(previous, point);
        previous = point;
    }
    // Covers the remaining angle, less than one step, and ends on the existing last point; with
    // count 0 it is the only edge.
    shape->AppendEdge(previous, last);
}
