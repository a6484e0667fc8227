/*
 * Keeps a frame contour and a set of handles in step with an owner object. BuildFrame lays both
 * out from the same corner points; after that Follow or FollowSize copies the owner's placement
 * and Update places them again. The contour goes through the base's transform, while the handles
 * go through TransformFrame, which adds the margin. Hit tests look at the contour, and bounds are
 * measured on the handles.
 */
#include "formats/legacy/CricutObjectSelectionBox.h"

#include <algorithm>
#include <cmath>

namespace {

// Brings an em of 1024 outline units to 56 placed units, which is one inch.
constexpr double kGlyphScale = 56.0 / 1024.0;

} // namespace

CZR_CricutObjectSelectionBox::CZR_CricutObjectSelectionBox(CZR_CricutObject* owner)
{
    m_kind = kKindSelectionBox;
    m_scale = kGlyphScale;
    m_parent = owner;
    BuildFrame(1.0, 1.0);
}

CZR_CricutObjectSelectionBox::~CZR_CricutObjectSelectionBox() = default;

void CZR_CricutObjectSelectionBox::BuildFrame(double w, double h)
{
    ClearOutline();
    m_handleRecords.clear();
    const float W = static_cast<float>(1024.0 * w);
    const float H = static_cast<float>(1024.0 * h);
    // Runs round the frame from the origin, with corners at even indexes and side midpoints at odd
    // ones. The ninth point repeats the first to close the contour; it gets a handle record too,
    // but no slot in m_handles.
    const float corners[9][2] = {{0, 0},     {W / 2, 0}, {W, 0},     {W, H / 2}, {W, H},
                                 {W / 2, H}, {0, H},     {0, H / 2}, {0, 0}};
    auto frame = std::make_unique<CZR_CricutContour>();
    for (const auto& corner : corners) {
        frame->points.push_back(std::make_unique<POINT_TYPE>(POINT_TYPE::LINE_POINT, corner[0], corner[1]));
        frame->Widen(corner[0], corner[1]);
        auto handle = std::make_unique<Handle>();
        handle->x = handle->x0 = corner[0];
        handle->y = handle->y0 = corner[1];
        m_handleRecords.push_back(std::move(handle));
    }
    m_contours.push_back(std::move(frame));
    // These are plain pointers into m_handleRecords. The clear above freed the old targets, so the
    // slots must be filled again on every rebuild.
    for (int i = 0; i < kHandleCount; ++i)
        m_handles[i] = m_handleRecords[i].get();
}

void CZR_CricutObjectSelectionBox::GetBounds(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    xmin = ymin = 99999.0;
    xmax = ymax = 0.0;
    const double ox = kUnitsPerInch * GetAncestorX();
    const double oy = kUnitsPerInch * GetAncestorY();
    for (const auto& handle : m_handleRecords) {
        xmin = std::min(xmin, handle->x + ox);
        xmax = std::max(xmax, handle->x + ox);
        ymin = std::min(ymin, handle->y + oy);
        ymax = std::max(ymax, handle->y + oy);
    }
}

CZR_CricutObject* CZR_CricutObjectSelectionBox::HitObject(int32_t x, int32_t y)
{
    return FrameContains(x, y) ? this : nullptr;
}

void CZR_CricutObjectSelectionBox::Update()
{
    // The pivot is half the base size at 1024 units to the em: a base width of 1 gives 512, the
    // middle of a frame one em wide. Contour and handles have to share it to stay concentric.
    const double a = 512.0 * m_baseWidth;
    const double b = 512.0 * m_baseHeight;
    ApplyTransform(a, b);
    TransformFrame(a, b);
}

void CZR_CricutObjectSelectionBox::ResetScale()
{
    m_scale = kGlyphScale;
}

void CZR_CricutObjectSelectionBox::FollowSize(double width, double height)
{
    m_width = width;
    m_height = height;
    Update();
}

void CZR_CricutObjectSelectionBox::Follow(double x, double y, double width, double height, double angle)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    // An angle that is not finite leaves the previous one in force. From 360 upwards it is
    // wrapped, so 450 becomes 90; negative angles are kept as they are.
    if (std::isfinite(angle)) {
        m_angle = m_skew = angle >= 360.0 ? std::fmod(angle, 360.0) : angle;
    }
    Update();
}

void CZR_CricutObjectSelectionBox::TransformFrame(double a, double b)
{
    // The size grows by two margins while the origin moves back by one. An owner 3 inches wide at
    // x 1 gets handles from 0.8 to 4.2.
    const Placement placement = MakePlacement(a, b, GetWidth() + 2 * kHandleMargin, GetHeight() + 2 * kHandleMargin,
                                              m_x - kHandleMargin, m_y - kHandleMargin);
    for (auto& handle : m_handleRecords)
        placement.Place(handle->x0, handle->y0, handle->x, handle->y);
    RotateFrame();
}

// Turns the placed coordinates in place, so it must run exactly once after each placing; a second
// run would turn the handles further. TransformFrame starts again from x0, y0 each time, so turns
// do not add up.
void CZR_CricutObjectSelectionBox::RotateFrame()
{
    Turn turn;
    if (!MakeParentTurn(turn))
        return;
    for (auto& handle : m_handleRecords)
        turn.Apply(handle->x, handle->y);
}

bool CZR_CricutObjectSelectionBox::FrameContains(double x, double y) const
{
    if (m_contours.empty())
        return false;
    const auto& points = m_contours.front()->points;
    const size_t count = points.size();
    const double ox = kUnitsPerInch * GetAncestorX();
    const double oy = kUnitsPerInch * GetAncestorY();
    bool inside = false;
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const double xi = points[i]->x + ox;
        const double yi = points[i]->y + oy;
        const double xj = points[j]->x + ox;
        const double yj = points[j]->y + oy;
        // The half-open range counts a corner lying exactly at y for one of its two edges only. It
        // also passes over horizontal edges, so the division below never has a zero divisor.
        if ((yi <= y && y < yj) || (yj <= y && y < yi)) {
            const double crossing = xi + (y - yi) * (xj - xi) / (yj - yi);
            if (x < crossing)
                inside = !inside;
        }
    }
    return inside;
}
