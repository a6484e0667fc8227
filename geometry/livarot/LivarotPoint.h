/*
 * Small by-value vector helpers that the offset joins and the path fitting compute with. They are
 * plain floating-point formulas with no special cases, so dividing by zero gives infinities or NaN
 * rather than an error.
 */
#pragma once
// The plain two-double point that livarot paths and joins pass around.

#include <cmath>

struct LivarotPoint {
    double x = 0.0;
    double y = 0.0;
};

inline LivarotPoint operator+(LivarotPoint a, LivarotPoint b)
{
    return {a.x + b.x, a.y + b.y};
}
inline LivarotPoint operator-(LivarotPoint a, LivarotPoint b)
{
    return {a.x - b.x, a.y - b.y};
}
inline LivarotPoint operator-(LivarotPoint a)
{
    return {-a.x, -a.y};
}
inline LivarotPoint operator*(double s, LivarotPoint a)
{
    return {s * a.x, s * a.y};
}
inline LivarotPoint operator*(LivarotPoint a, double s)
{
    return {s * a.x, s * a.y};
}
inline LivarotPoint operator/(LivarotPoint a, double s)
{
    return {a.x / s, a.y / s};
}
// Exact comparison without tolerance; a point holding a NaN is unequal even to itself.
inline bool operator==(LivarotPoint a, LivarotPoint b)
{
    return a.x == b.x && a.y == b.y;
}
inline double Dot(LivarotPoint a, LivarotPoint b)
{
    return a.x * b.x + a.y * b.y;
}
// Length of a times length of b times the sine of the angle from a to b: (1,0) and (0,1) give 1,
// swapped they give -1.
inline double Cross(LivarotPoint a, LivarotPoint b)
{
    return a.x * b.y - a.y * b.x;
}
inline double Length(LivarotPoint a)
{
    return std::sqrt(a.x * a.x + a.y * a.y);
}
inline double SquaredLength(LivarotPoint a)
{
    return a.x * a.x + a.y * a.y;
}
// The larger of the coordinate differences, the closeness measure of the conversions.
inline double MaxAbsDiff(LivarotPoint a, LivarotPoint b)
{
    return std::fmax(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}
