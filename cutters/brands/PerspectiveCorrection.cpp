#include "cutters/brands/PerspectiveCorrection.h"

#include "cutters/CutterSettings.h"
#include "cutters/brands/CutterBrands.h"
#include "geometry/path/CutCorrection.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// The marks are kept in inches; the map works in steps of the default resolution, whatever the
// model's own.
constexpr double kMarkSteps = 1016.0;

// Corner order of the map: top-left, top-right, bottom-right, bottom-left (a closed walk round the
// quadrilateral); the store keeps top-left, top-right, bottom-left, bottom-right.
constexpr int kWalk[4] = {0, 1, 3, 2};

// Twice the area of the triangle; near zero when the three points are on one line.
double Cross(const cv::Point2f& a, const cv::Point2f& b, const cv::Point2f& c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// No three corners on a line, measured against the quadrilateral's size.
bool IsProperQuad(const cv::Point2f corners[4])
{
    double extent = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            extent = std::max(extent, double(cv::norm(corners[i] - corners[j])));
    if (!(extent > 0.0) || !std::isfinite(extent))
        return false;
    const double limit = extent * extent * 1e-9;
    for (int skip = 0; skip < 4; ++skip) {
        cv::Point2f three[3];
        int n = 0;
        for (int i = 0; i < 4; ++i)
            if (i != skip)
                three[n++] = corners[i];
        if (std::fabs(Cross(three[0], three[1], three[2])) <= limit)
            return false;
    }
    return true;
}

} // namespace

PerspectiveMap SolvePerspective(const PointD expected[4], const PointD measured[4])
{
    PerspectiveMap map;
    cv::Point2f source[4];
    cv::Point2f destination[4];
    for (int i = 0; i < 4; ++i) {
        const int corner = kWalk[i];
        source[i] = cv::Point2f(static_cast<float>(expected[corner].x * kMarkSteps),
                                static_cast<float>(expected[corner].y * kMarkSteps));
        destination[i] = cv::Point2f(static_cast<float>(measured[corner].x * kMarkSteps),
                                     static_cast<float>(measured[corner].y * kMarkSteps));
    }
    if (!IsProperQuad(source) || !IsProperQuad(destination))
        return map;
    try {
        const cv::Mat solved = cv::getPerspectiveTransform(source, destination);
        if (solved.rows != 3 || solved.cols != 3 || solved.type() != CV_64F)
            return map;
        for (int i = 0; i < 9; ++i) {
            map.m[i] = solved.at<double>(i / 3, i % 3);
            if (!std::isfinite(map.m[i]))
                return map;
        }
    } catch (const cv::Exception&) {
        return map;
    }
    map.valid = true;
    return map;
}

namespace {

// Inlined into the per-point correction below.
inline bool Apply(const PerspectiveMap& map, double x, double y, double& outX, double& outY)
{
    if (!map.valid)
        return false;
    // The point goes in single precision, like the marks; the sums run in double.
    const double fx = static_cast<float>(x);
    const double fy = static_cast<float>(y);
    const double* m = map.m;
    double w = fx * m[6] + fy * m[7] + m[8];
    if (!(std::fabs(w) > FLT_EPSILON))
        return false;
    w = 1.0 / w;
    const float u = static_cast<float>((fx * m[0] + fy * m[1] + m[2]) * w);
    const float v = static_cast<float>((fx * m[3] + fy * m[4] + m[5]) * w);
    if (!std::isfinite(u) || !std::isfinite(v))
        return false;
    outX = u;
    outY = v;
    return true;
}

} // namespace

bool ApplyPerspective(const PerspectiveMap& map, double x, double y, double& outX, double& outY)
{
    return Apply(map, x, y, outX, outY);
}

namespace {

// What a thread last worked out from the correction record: whether its marks are empty and the
// map they give. It is taken again only when the record's version has moved, so the per-point
// path reads one atomic number instead of copying the record under its lock; the map itself is
// solved again only when the marks changed (not for a new cut rotation, say).
struct CorrectionSnapshot {
    uint64_t version = 0; // 0: nothing taken yet
    bool empty = true;
    PointD marks[8] = {};
    bool solved = false;
    PerspectiveMap map;
};

const CorrectionSnapshot& CurrentSnapshot()
{
    thread_local CorrectionSnapshot snapshot;
    if (snapshot.version == CutCorrectionVersion())
        return snapshot;
    uint64_t version = 0;
    const CutCorrection correction = GetCutCorrection(&version);
    bool empty = true;
    for (int i = 0; i < 4; ++i)
        empty = empty && correction.registration[i].x == 0.0 && correction.registration[i].y == 0.0;
    snapshot.empty = empty;
    if (!empty &&
        (!snapshot.solved || std::memcmp(snapshot.marks, correction.registration, sizeof(snapshot.marks)) != 0)) {
        std::memcpy(snapshot.marks, correction.registration, sizeof(snapshot.marks));
        snapshot.map = SolvePerspective(correction.registration, correction.registration + 4);
        snapshot.solved = true;
    }
    snapshot.version = version;
    return snapshot;
}

} // namespace

void PerspectiveCorrectingBrand::CorrectPoint(double x, double y, double* outX, double* outY)
{
    if (std::find(m_perspectiveModels.begin(), m_perspectiveModels.end(), current_model) == m_perspectiveModels.end()) {
        TableCutterBrand::CorrectPoint(x, y, outX, outY);
        return;
    }
    const double deviceX = DocToDeviceX(x);
    const double deviceY = DocToDeviceY(y);
    const CorrectionSnapshot& snapshot = CurrentSnapshot();
    if (snapshot.empty) {
        if (outX)
            *outX = deviceX;
        if (outY)
            *outY = deviceY;
        return;
    }
    double u = 0.0;
    double v = 0.0;
    if (!Apply(snapshot.map, deviceX, deviceY, u, v)) {
        TableCutterBrand::CorrectPoint(x, y, outX, outY);
        return;
    }
    if (outX)
        *outX = u;
    if (outY)
        *outY = v;
}
