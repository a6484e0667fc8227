#pragma once
// The livarot path: an ordered list of move, line, cubic and close commands, and beside it the
// polyline that the last flattening produced from them. Shapes are filled from the polyline, and a
// path can be rebuilt from its own polyline as a few fitted curves.

#include <cmath>
#include <iosfwd>
#include <memory>
#include <vector>

#include "geometry/livarot/LivarotPoint.h"

class Shape;

// An affine map (x, y) -> (a*x + c*y + e, b*x + d*y + f).
struct LivarotMatrix {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;
};

class PathDescr {
public:
    // Kind codes in the low four bits of flags; readers of a path switch on these.
    enum KIND { MOVETO = 0, LINETO = 1, CUBICTO = 2, CLOSE = 5 };

    explicit PathDescr(int kind) : flags(kind & 0xF) {}
    virtual ~PathDescr() = default;

    virtual std::unique_ptr<PathDescr> Clone() const = 0;
    virtual void Transform(const LivarotMatrix& m);
    virtual void Dump(std::ostream& out) const;

    int Kind() const { return flags & 0xF; }

    int flags;
    int associated = -1; // polyline point where the command ends (plain and even flattening)
    double startParameter = 0.0;
    double endParameter = 1.0;
};

class PathDescrMoveTo : public PathDescr {
public:
    explicit PathDescrMoveTo(LivarotPoint point) : PathDescr(MOVETO), p(point) {}
    std::unique_ptr<PathDescr> Clone() const override;
    void Transform(const LivarotMatrix& m) override;
    void Dump(std::ostream& out) const override;
    LivarotPoint p;
};

class PathDescrLineTo : public PathDescr {
public:
    explicit PathDescrLineTo(LivarotPoint point) : PathDescr(LINETO), p(point) {}
    std::unique_ptr<PathDescr> Clone() const override;
    void Transform(const LivarotMatrix& m) override;
    void Dump(std::ostream& out) const override;
    LivarotPoint p;
};

// A cubic in Hermite form: end point and the derivatives at both ends. Bezier control points are
// C1 = start + startTangent / 3 and C2 = p - endTangent / 3.
class PathDescrCubicTo : public PathDescr {
public:
    PathDescrCubicTo(LivarotPoint point, LivarotPoint start, LivarotPoint end)
        : PathDescr(CUBICTO), p(point), startTangent(start), endTangent(end)
    {
    }
    std::unique_ptr<PathDescr> Clone() const override;
    void Transform(const LivarotMatrix& m) override;
    void Dump(std::ostream& out) const override;
    LivarotPoint p;
    LivarotPoint startTangent;
    LivarotPoint endTangent;
};

class PathDescrClose : public PathDescr {
public:
    PathDescrClose() : PathDescr(CLOSE) {}
    std::unique_ptr<PathDescr> Clone() const override;
};

struct PolylinePoint {
    enum KIND { LINE = 0, MOVE = 1 };
    int kind = LINE;
    double x = 0.0;
    double y = 0.0;
    int sourceCommand = -1; // command that produced the point, -1 without sources
    double sourceParameter = 0.0; // position along that command, in [0, 1]
};

// Work buffers of one stretch of the curve fitting; they grow and keep their contents.
struct PathFitCache {
    int trialCount = 0;
    int capacity = 0;
    int loaded = 0;
    std::vector<double> x, y, scratch, parameters, segmentLengths;
    // lengthBefore[i]: the loaded segments' lengths before point i summed in order, so a stretch's
    // length is read rather than summed again at every try (the same sum, to the bit).
    std::vector<double> lengthBefore;
    double totalLength = 0.0;

    void Reset()
    {
        trialCount = 0;
        loaded = 0;
        totalLength = 0.0;
    }
    void Grow(int needed);
};

class Path {
public:
    Path();
    virtual ~Path();
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    void Clear();
    int MoveTo(LivarotPoint p);
    int LineTo(LivarotPoint p);
    int CubicTo(LivarotPoint p, LivarotPoint startTangent, LivarotPoint endTangent);
    int Close();

    // Conversions into the polyline; each ends the open sub-path and replaces the polyline.
    void FlattenWithSources(double threshold);
    void Flatten(double threshold);
    void FlattenEvenly(double threshold);
    // Resets the shape and fills it with the polyline's points and closed contours.
    void AddToShape(Shape* shape) const;

    // Rebuilds the commands from the polyline as few lines and cubics; returns the point count.
    // maxSpan, when positive, caps the points one fitted piece may span, which bounds each
    // try's cost on long runs of points that fit one curve.
    int Simplify(double threshold, int maxSpan = 0);
    // The same from a polyline that is a polygon's own vertices (a polygon operation's result, not
    // flattened evenly): a vertex turning by more than 30 degrees stays a node, a run between such
    // corners whose vertices lie on one circle becomes circular arcs, and any other run lines and
    // cubics (pieces of an eighth turn at most, halved until they fit) that keep every vertex,
    // every segment's middle and points along it (at most 16 thresholds apart, closer near a
    // turning vertex) within a quarter threshold. Returns the point count.
    int SimplifyPolygon(double threshold);

    bool subpathOpen = false;
    int moveIndex = -1;
    std::vector<std::unique_ptr<PathDescr>> commands;
    std::vector<PolylinePoint> points;
    bool hasSources = false;

    // How deep the flattening halves a cubic at most: 255 inner points per cubic at most.
    static constexpr int kSubdivisionDepth = 8;
    // The halving of a cubic piece (its ends and the derivatives there) as the flattening does it:
    // whether the piece is flat enough at threshold to stand as its chord, and its middle point
    // and the derivative there, already halved for the two halves' own parameters (the ends'
    // derivatives are halved by the caller).
    static bool CubicPieceIsFlat(LivarotPoint p0, LivarotPoint t0, LivarotPoint p1, LivarotPoint t1,
                                 double threshold)
    {
        const LivarotPoint chord = p1 - p0;
        const double length = Length(chord);
        if (length < 0.01)
            return SquaredLength(t0) < threshold && SquaredLength(t1) < threshold;
        return std::fabs(Cross(t0, chord)) / length < threshold && std::fabs(Cross(t1, chord)) / length < threshold;
    }
    static LivarotPoint CubicPieceMiddle(LivarotPoint p0, LivarotPoint t0, LivarotPoint p1, LivarotPoint t1)
    {
        return 0.5 * (p0 + p1) + (t0 - t1) / 8.0;
    }
    static LivarotPoint CubicPieceMiddleTangent(LivarotPoint p0, LivarotPoint t0, LivarotPoint p1, LivarotPoint t1)
    {
        return 0.75 * (p1 - p0) - (t0 + t1) / 8.0;
    }

    // Building blocks, public so their rules can be exercised on their own.
    int AppendPoint(int kind, double x, double y, int sourceCommand = -1, double sourceParameter = 0.0);
    void SubdivideCubic(LivarotPoint p0, LivarotPoint t0, LivarotPoint p1, LivarotPoint t1, int depth, double threshold,
                        double maxChord);
    void SubdivideCubicWithSources(LivarotPoint p0, LivarotPoint t0, LivarotPoint p1, LivarotPoint t1, int depth,
                                   double threshold, int command, double ta, double tb);
    void SimplifyRun(double threshold, int first, int count, int maxSpan);
    bool TryFit(int first, int count, PathFitCache& cache, PathDescrCubicTo& cubic, double threshold);
    void FitStretch(int first, int count, PathDescrCubicTo& cubic, double threshold);

private:
    enum class ConversionMode { Sources, Plain, Evenly };
    void Convert(ConversionMode mode, double threshold);
    void AppendEvenPoints(LivarotPoint from, LivarotPoint to, double threshold);
    bool TryFitCubic(int first, int count, PathFitCache& cache, PathDescrCubicTo& cubic, double threshold);
};

// Least-squares inner control points of a cubic through x[0] and x[count-1] at the given
// parameters; writes the tangents of cubic (zero on failure).
bool FitControlPoints(LivarotPoint first, const double* x, const double* y, double* scratch, const double* parameters,
                      int count, PathDescrCubicTo& cubic);
// One Newton-Raphson step of t for the point q on the Bezier p0, c1, c2, p3.
double RefineParameter(LivarotPoint q, LivarotPoint p0, LivarotPoint c1, LivarotPoint c2, LivarotPoint p3, double t);
