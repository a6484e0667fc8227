#pragma once
// The 3x3 matrix of the 2D transforms, stored row by row with points as row vectors:
// rows (a b p), (c d q), (e f r); x' = a·x + c·y + e, y' = b·x + d·y + f. Elementary transforms
// multiply on the right, so the transform applied first is the one already in the matrix.
// Also the 4x4 rotation of the 3D rotate effect.

#include <array>

class CZR_Matrix2D {
public:
    CZR_Matrix2D() = default; // identity
    CZR_Matrix2D(double a, double b, double c, double d, double e, double f) : m{{a, b, 0.0}, {c, d, 0.0}, {e, f, 1.0}}
    {
    }

    double m[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};

    double A() const { return m[0][0]; }
    double B() const { return m[0][1]; }
    double C() const { return m[1][0]; }
    double D() const { return m[1][1]; }
    double E() const { return m[2][0]; }
    double F() const { return m[2][1]; }

    // Each replaces M by M × N with N the elementary matrix.
    void Translate(double tx, double ty);
    void Scale(double sx, double sy);
    void Rotate(double degrees);
    // out = a × b over all nine entries; out may be a or b.
    static void Multiply(const CZR_Matrix2D& a, const CZR_Matrix2D& b, CZR_Matrix2D& out);
    // Inverts the affine part; false, matrix unchanged, when |a·d − b·c| < 0.01.
    [[nodiscard]] bool Invert();

    bool IsFinite() const;
    // All nine entries those of the identity.
    bool IsIdentity() const;
    // The affine image of (x, y).
    void Apply(double x, double y, double& outX, double& outY) const
    {
        outX = m[0][0] * x + m[1][0] * y + m[2][0];
        outY = m[0][1] * x + m[1][1] * y + m[2][1];
    }
};

// Sixteen doubles, row by row.
using Matrix4 = std::array<double, 16>;

Matrix4 IdentityMatrix4();
// out = a × b; out may be a or b.
void MultiplyMatrix4(const Matrix4& a, const Matrix4& b, Matrix4& out);
// M ← M × (X × Y × Z): with row vectors the rotation about x applies first, then y, then z.
void RotateMatrix4(Matrix4& m, double ax, double ay, double az);
