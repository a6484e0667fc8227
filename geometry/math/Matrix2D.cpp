/*
 * Composes 2D affine transforms and 4x4 rotations as plain matrix products. Translate, Scale and
 * Rotate each build an elementary matrix and pass it to Multiply as the right factor, with the
 * object itself as both left factor and destination. Invert writes nothing until its determinant
 * test has passed, so its result decides whether the matrix now holds the inverse. Angles arrive
 * in degrees and become radians here.
 */
#include "geometry/math/Matrix2D.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

} // namespace

void CZR_Matrix2D::Multiply(const CZR_Matrix2D& a, const CZR_Matrix2D& b, CZR_Matrix2D& out)
{
    // The product is collected locally because out may be a or b; writing straight into it would
    // change entries that later sums still read.
    double result[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = result[i][j];
}

void CZR_Matrix2D::Translate(double tx, double ty)
{
    Multiply(*this, CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, tx, ty), *this);
}

void CZR_Matrix2D::Scale(double sx, double sy)
{
    Multiply(*this, CZR_Matrix2D(sx, 0.0, 0.0, sy, 0.0, 0.0), *this);
}

void CZR_Matrix2D::Rotate(double degrees)
{
    const double theta = degrees * kDegreesToRadians;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // A positive angle takes (1, 0) to (c, -s), so 90 degrees gives (0, -1). RotateMatrix4 turns
    // the opposite way about z, taking x towards +y.
    Multiply(*this, CZR_Matrix2D(c, -s, s, c, 0.0, 0.0), *this);
}

bool CZR_Matrix2D::Invert()
{
    // Copied first, since the assignments below overwrite entries that later ones need.
    const double a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1], e = m[2][0], f = m[2][1];
    const double det = a * d - b * c;
    // Written as a negation so that a NaN determinant, which fails every comparison, is refused
    // too. Scaling both axes by 0.05 gives 0.0025 and is also refused.
    if (!(std::fabs(det) >= 0.01) || !std::isfinite(det))
        return false;
    m[0][0] = d / det;
    m[0][1] = -b / det;
    m[1][0] = -c / det;
    m[1][1] = a / det;
    // The new translation is -(e, f) times the inverted 2x2 part. For scale 2 with translation
    // (10, 6), det is 4 and the row becomes (-5, -3).
    m[2][0] = (c * f - d * e) / det;
    m[2][1] = (b * e - a * f) / det;
    return true;
}

bool CZR_Matrix2D::IsIdentity() const
{
    // The comparison is exact, so rounding left by a 360 degree rotation already makes the answer
    // false.
    static const CZR_Matrix2D identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (m[row][column] != identity.m[row][column])
                return false;
    return true;
}

bool CZR_Matrix2D::IsFinite() const
{
    for (const auto& row : m)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

Matrix4 IdentityMatrix4()
{
    return {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
}

void MultiplyMatrix4(const Matrix4& a, const Matrix4& b, Matrix4& out)
{
    Matrix4 result{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[i * 4 + k] * b[k * 4 + j];
            result[i * 4 + j] = sum;
        }
    out = result;
}

void RotateMatrix4(Matrix4& m, double ax, double ay, double az)
{
    const double x = ax * kDegreesToRadians;
    const double y = ay * kDegreesToRadians;
    const double z = az * kDegreesToRadians;
    const Matrix4 rx = {1.0, 0.0,          0.0,         0.0, 0.0, std::cos(x), std::sin(x), 0.0,
                        0.0, -std::sin(x), std::cos(x), 0.0, 0.0, 0.0,         0.0,         1.0};
    const Matrix4 ry = {std::cos(y), 0.0, -std::sin(y), 0.0, 0.0, 1.0, 0.0, 0.0,
                        std::sin(y), 0.0, std::cos(y),  0.0, 0.0, 0.0, 0.0, 1.0};
    const Matrix4 rz = {std::cos(z), std::sin(z), 0.0, 0.0, -std::sin(z), std::cos(z), 0.0, 0.0,
                        0.0,         0.0,         1.0, 0.0, 0.0,          0.0,         0.0, 1.0};
    Matrix4 r;
    // The three rotations are combined before m is touched, which keeps x, y, z as the order in
    // which a row vector meets them.
    MultiplyMatrix4(rx, ry, r);
    MultiplyMatrix4(r, rz, r);
    MultiplyMatrix4(m, r, m);
}
