#include "tests/cutjob/CutJobTestSupport.h"

#include <cmath>
#include <sstream>

namespace {

std::string Numbers(std::initializer_list<double> values, bool& nonFinite)
{
    std::ostringstream out;
    bool first = true;
    for (double value : values) {
        if (!std::isfinite(value))
            nonFinite = true;
        out << (first ? "" : " ") << value;
        first = false;
    }
    return out.str();
}

std::unique_ptr<CZR_NuboObjectShape> Committed(std::unique_ptr<CZR_NuboObjectShape> shape)
{
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

} // namespace

std::unique_ptr<CZR_NuboObjectShape> MakeRect(double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
    return Committed(std::move(shape));
}

std::unique_ptr<CZR_NuboObjectShape> MakeCircle(double cx, double cy, double r)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddEllipse(ShapeRect{cx - r, cy - r, cx + r, cy + r});
    return Committed(std::move(shape));
}

std::unique_ptr<CZR_NuboObjectShape> MakePolyline(std::initializer_list<double> xy, bool closed)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    const std::vector<double> v(xy);
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        if (i == 0)
            subPath->MoveTo(v[i], v[i + 1]);
        else
            subPath->LineTo(v[i], v[i + 1]);
    }
    if (closed)
        subPath->Close();
    if (shape->OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
    return Committed(std::move(shape));
}

std::unique_ptr<CZR_NuboObjectShape> Filled(std::unique_ptr<CZR_NuboObjectShape> shape, COLORREF colour)
{
    shape->SetFillType(kFillColor);
    shape->SetFillColor(colour);
    return shape;
}

void RecordingBuilder::Move(double x, double y)
{
    calls.push_back("move " + Numbers({x, y}, nonFinite));
}

void RecordingBuilder::CutLine(double x1, double y1, double x2, double y2)
{
    calls.push_back("line " + Numbers({x1, y1, x2, y2}, nonFinite));
}

void RecordingBuilder::CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    calls.push_back("curve " + Numbers({x0, y0, x1, y1, x2, y2, x3, y3}, nonFinite));
}

std::vector<std::string> RecordingBuilder::Moves() const
{
    std::vector<std::string> moves;
    for (const std::string& call : calls)
        if (call.rfind("move ", 0) == 0)
            moves.push_back(call.substr(5));
    return moves;
}
