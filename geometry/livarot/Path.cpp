/*
 * Builds a path's command list and gives each command its copying, mapping and printing. The
 * builders share subpathOpen and moveIndex: MoveTo opens a sub-path, Close ends it, and a drawing
 * command with none open starts one instead. None of them touches the polyline, which stays as the
 * last flattening left it.
 */
#include "geometry/livarot/Path.h"

#include <ostream>

namespace {

LivarotPoint MapPoint(const LivarotMatrix& m, LivarotPoint p)
{
    return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}

LivarotPoint MapVector(const LivarotMatrix& m, LivarotPoint v)
{
    return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y};
}

} // namespace

// Default for commands without coordinates; PathDescrClose relies on it.
void PathDescr::Transform(const LivarotMatrix&) {}

void PathDescr::Dump(std::ostream&) const {}

// The copy constructor also carries over flags, associated and the parameter range.
std::unique_ptr<PathDescr> PathDescrMoveTo::Clone() const
{
    return std::make_unique<PathDescrMoveTo>(*this);
}

void PathDescrMoveTo::Transform(const LivarotMatrix& m)
{
    p = MapPoint(m, p);
}

// Writes no line break, so separating commands is left to the caller.
void PathDescrMoveTo::Dump(std::ostream& out) const
{
    out << "  m " << p.x << " " << p.y;
}

std::unique_ptr<PathDescr> PathDescrLineTo::Clone() const
{
    return std::make_unique<PathDescrLineTo>(*this);
}

void PathDescrLineTo::Transform(const LivarotMatrix& m)
{
    p = MapPoint(m, p);
}

void PathDescrLineTo::Dump(std::ostream& out) const
{
    out << "  l " << p.x << " " << p.y;
}

std::unique_ptr<PathDescr> PathDescrCubicTo::Clone() const
{
    return std::make_unique<PathDescrCubicTo>(*this);
}

void PathDescrCubicTo::Transform(const LivarotMatrix& m)
{
    // Tangents are derivatives: only the linear part of the map applies to them.
    p = MapPoint(m, p);
    startTangent = MapVector(m, startTangent);
    endTangent = MapVector(m, endTangent);
}

void PathDescrCubicTo::Dump(std::ostream& out) const
{
    out << "  c " << p.x << " " << p.y << " " << startTangent.x << " " << startTangent.y << " " << endTangent.x << " "
        << endTangent.y << " ";
}

std::unique_ptr<PathDescr> PathDescrClose::Clone() const
{
    return std::make_unique<PathDescrClose>(*this);
}

Path::Path() = default;

Path::~Path() = default;

// Leaves points and hasSources alone; SimplifyPolygon clears the commands first and then reads the
// polyline to rebuild them.
void Path::Clear()
{
    commands.clear();
    subpathOpen = false;
    moveIndex = -1;
}

int Path::MoveTo(LivarotPoint p)
{
    moveIndex = static_cast<int>(commands.size());
    commands.push_back(std::make_unique<PathDescrMoveTo>(p));
    subpathOpen = true;
    return moveIndex;
}

int Path::LineTo(LivarotPoint p)
{
    // After a Close, LineTo to (5,5) therefore adds a move to (5,5) and draws nothing; the
    // returned index is that of the move.
    if (!subpathOpen)
        return MoveTo(p);
    commands.push_back(std::make_unique<PathDescrLineTo>(p));
    return static_cast<int>(commands.size()) - 1;
}

int Path::CubicTo(LivarotPoint p, LivarotPoint startTangent, LivarotPoint endTangent)
{
    // The tangents are dropped here, since there is no start point for a curve.
    if (!subpathOpen)
        return MoveTo(p);
    commands.push_back(std::make_unique<PathDescrCubicTo>(p, startTangent, endTangent));
    return static_cast<int>(commands.size()) - 1;
}

int Path::Close()
{
    // A second Close in a row adds nothing and returns -1.
    if (!subpathOpen)
        return -1;
    commands.push_back(std::make_unique<PathDescrClose>());
    subpathOpen = false;
    moveIndex = -1;
    return static_cast<int>(commands.size()) - 1;
}
