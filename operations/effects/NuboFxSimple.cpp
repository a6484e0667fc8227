#include "operations/effects/NuboFxSimple.h"

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "operations/clipper/ClipperBridge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A denominator this close to zero, relative to its terms, counts as zero: the rounding of the
// angle functions would otherwise turn a singular point into a huge one.
bool NearZero(double sum, double a, double b)
{
    return std::fabs(sum) <= 1e-9 * std::max({std::fabs(a), std::fabs(b), 1.0});
}

constexpr double kUnits = 96.0;
constexpr double kRadians = 0.017453292519943295;
constexpr double kPi = 3.141592653589793;

double WrapAngle(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    if (std::fabs(value) > 1e6)
        value = std::fmod(value, 360.0); // keeps the loops below short for huge angles
    if (value < -360.0) {
        while (value < -360.0)
            value += 360.0;
    } else {
        while (value > 360.0)
            value -= 360.0;
    }
    return value;
}

// (x - cx, y - cy, 0, 1) times the rotation, divided by its w.
void Rotate(double x, double y, double cx, double cy, double ax, double ay, double az, double& X, double& Y, double& Z)
{
    Matrix4 m = IdentityMatrix4();
    RotateMatrix4(m, ax, ay, az);
    const double p[4] = {x - cx, y - cy, 0.0, 1.0};
    double v[4] = {0.0, 0.0, 0.0, 0.0};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            v[j] += p[i] * m[i * 4 + j];
    X = v[0] / v[3];
    Y = v[1] / v[3];
    Z = v[2] / v[3];
}

} // namespace

bool CZR_NuboFx3dRotateSettings::SetAngleY(double value)
{
    angleY = WrapAngle(value);
    return true;
}

bool CZR_NuboFx3dRotateSettings::SetAngleZ(double value)
{
    angleZ = WrapAngle(value);
    return true;
}

// ---- Mappers -----------------------------------------------------------------------------------

void CZR_NuboTranslateCurve_3dRotate::MapPoint(double x, double y, double& outX, double& outY)
{
    double X = 0.0, Y = 0.0, Z = 0.0;
    Rotate(x, y, centerX, centerY, angleX, angleY, angleZ, X, Y, Z);
    if (perspective > 100.0)
        perspective = 100.0;
    const double size = BoxWidth() > BoxHeight() ? BoxWidth() : BoxHeight();
    const double d = (100.0 - perspective) / 100.0 * size + size * 0.5;
    if (perspective != 0.0) {
        if (NearZero(d + Z, d, Z)) {
            outX = x;
            outY = y;
            return;
        }
        X = X * d / (d + Z);
        Y = Y * d / (d + Z);
    }
    outX = centerX + X;
    outY = centerY + Y;
}

void CZR_NuboTranslateCurve_Perspective::MapPoint(double x, double y, double& outX, double& outY)
{
    double X = 0.0, Y = 0.0, Z = 0.0;
    Rotate(x, y, centerX, centerY, a, b, c, X, Y, Z);
    outX = centerX + X;
    outY = centerY + Y;
}

void BarrelMap(double x, double y, double left, double top, double width, double height, int strength, bool wholeUnits,
               double& outX, double& outY)
{
    if (!(width > 0.0) || !(height > 0.0)) {
        outX = x;
        outY = y;
        return;
    }
    const double k = strength / 100.0;
    const double c = k < -1.0 ? -1.0 : (k > 1.0 ? 1.0 : k);
    // The amplitude base: the last i below H/2 + 2 (the halving walk of the height), at most
    // H - 1 whole units; 0 for a box under one unit.
    const double n = std::trunc(height);
    double r = 0.0;
    if (n >= 1.0)
        r = std::min(n - 1.0, std::ceil(height / 2.0 + 2.0) - 1.0);
    const double A = (r - 2.0) * c;
    const double u = x - left;
    const double v = y - top;
    const double ay = (height / 2.0 - v) / (height / 2.0) * A;
    const double ax = (width / 2.0 - u) / (width / 2.0) * A;
    const double ey = k < 0.0 ? -ay : 0.0;
    const double ex = k < 0.0 ? -ax : 0.0;
    double dx = u + std::sin(kPi * v / height) * ax + ex;
    double dy = v + std::sin(kPi * u / width) * ay + ey;
    if (wholeUnits) {
        dx = std::trunc(dx);
        dy = std::trunc(dy);
    }
    outX = left + dx;
    outY = top + dy;
}

void CZR_NuboTranslateCurve_BarrelDistortion::MapPoint(double x, double y, double& outX, double& outY)
{
    BarrelMap(x, y, BoxLeft(), BoxTop(), BoxWidth(), BoxHeight(), m_settings->strength, false, outX, outY);
}

void CZR_NuboTranslateCurve_SphericalMap::MapPoint(double x, double y, double& outX, double& outY)
{
    BarrelMap(x, y, BoxLeft(), BoxTop(), BoxWidth(), BoxHeight(), m_settings->strength, true, outX, outY);
}

void CZR_NuboTranslateCurve_Random::MapPoint(double x, double y, double& outX, double& outY)
{
    // Below one unit there is nothing to draw from: the point stays.
    if (!(amount >= 1.0) || amount > 2147483647.0) {
        outX = x;
        outY = y;
        return;
    }
    const int n = static_cast<int>(amount);
    const int r1 = std::rand();
    const int r2 = std::rand();
    outX = x + (r1 % n) - 3;
    outY = y + (r2 % n) - 3;
}

void CZR_NuboTranslateCurve_StarWars::MapPoint(double x, double y, double& outX, double& outY)
{
    const double d = std::tan(angle * kRadians) * depth * kUnits;
    const double b = y - centerY;
    if (NearZero(d + b, d, b)) {
        outX = x;
        outY = y;
        return;
    }
    outX = centerX + (x - centerX) * d / (d + b);
    outY = centerY + d * b / (d + b);
}

void CZR_NuboTranslateCurve_TunaCan::MapPoint(double x, double y, double& outX, double& outY)
{
    const double D = m_settings->diameter;
    if (D == 0.0) {
        outX = x;
        outY = y;
        return;
    }
    const double theta = (x - centerX) * 1.999990243152822 / (D * kUnits);
    const double rho = D * kUnits * 0.5;
    outX = centerX + std::sin(theta) * rho;
    outY = centerY + (y - centerY) - std::sin(m_settings->tilt * kRadians) * rho * std::cos(theta);
}

void CZR_NuboTranslateCurve_Wave::ComputeCenter()
{
    // The phase runs from the document origin.
    centerX = 0.0;
    centerY = 0.0;
}

void CZR_NuboTranslateCurve_Wave::MapPoint(double x, double y, double& outX, double& outY)
{
    outX = x;
    outY = y + std::sin((360.0 / kUnits) * x * kRadians * frequency) * amplitude * kUnits;
}

// ---- Effects -----------------------------------------------------------------------------------

bool CZR_NuboFx3dRotate::Update()
{
    ClearResults();
    mapper.angleX = settings.angleX;
    mapper.angleY = settings.angleY;
    mapper.angleZ = settings.angleZ;
    mapper.perspective = settings.perspective;
    MapSources(mapper);
    return true;
}

bool CZR_NuboFxPerspective::Update()
{
    ClearResults();
    mapper.a = settings.a;
    mapper.b = settings.b;
    mapper.c = settings.c;
    MapSources(mapper);
    return true;
}

bool CZR_NuboFxBarrelDistortion::Update()
{
    ClearResults();
    MapSources(mapper);
    return true;
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboFxBarrelDistortion::MakeResultGroup()
{
    std::unique_ptr<CZR_NuboObjectGroup> group = CZR_NuboFx::MakeResultGroup();
    Recenter(*group);
    return group;
}

bool CZR_NuboFxBarrelDistortion::ApplyToDocument(void*)
{
    return ApplyAsTopGroup("<barreldistort>", true, true);
}

bool CZR_NuboFxSphericalMap::Update()
{
    ClearResults();
    MapSources(mapper);
    return true;
}

bool CZR_NuboFxRandomEdge::Update()
{
    ClearResults();
    mapper.amount = settings.amount;
    MapSources(mapper);
    return true;
}

void CZR_NuboFxRandomEdge::PostProcessShape(CZR_NuboObjectShape* shape)
{
    if (!shape)
        return;
    ClipperPathOptions options;
    SimplifyObjectPaths(shape, options);
}

bool CZR_NuboFxTitleCrawl::Update()
{
    ClearResults();
    mapper.angle = settings.angle;
    mapper.depth = settings.depth;
    MapSources(mapper);
    return true;
}

CZR_NuboFxTunaCan::~CZR_NuboFxTunaCan() = default;

bool CZR_NuboFxTunaCan::Update()
{
    ClearResults();
    MapSources(mapper);
    guide.reset();
    const double C = settings.diameter * kPi * kUnits;
    const double mid = ((m_bounds.x2 - m_bounds.x1) * 0.5 + m_bounds.x1) * kUnits;
    const double L = mid - C / 2.0;
    const double T = m_bounds.y1 * kUnits - 20.0;
    const double B = m_bounds.y2 * kUnits + 20.0;
    auto built = std::make_unique<CZR_NuboPathList>();
    const double lines[4][4] = {
        {L, T, L + C, T}, {L, B, L + C, B}, {mid - C / 4, T, mid - C / 4, B}, {mid + C / 4, T, mid + C / 4, B}};
    for (const auto& line : lines) {
        if (built->BeginSubPath(line[0], line[1], 0) && built->LineTo(line[2], line[3]))
            built->EndSubPath(0);
        else
            delete built->EndSubPath(CZR_NuboPathList::kEndDetach);
    }
    built->Flatten(5.0, 1.0, false);
    if (std::unique_ptr<CZR_NuboPathList> mapped = mapper.MapPathList(built.get(), m_bounds))
        guide = std::move(mapped);
    else
        guide = std::move(built);
    return true;
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboFxTunaCan::MakeResultGroup()
{
    std::unique_ptr<CZR_NuboObjectGroup> group = CZR_NuboFx::MakeResultGroup();
    if (guide) {
        AddGuideShape(*group, *guide);
        guide.reset();
    }
    return group;
}

bool CZR_NuboFxWave::Update()
{
    ClearResults();
    mapper.frequency = settings.frequency;
    mapper.amplitude = settings.amplitude;
    MapSources(mapper);
    return true;
}
