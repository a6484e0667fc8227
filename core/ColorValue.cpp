#include "core/ColorValue.h"

#include <cmath>

namespace {

// Not-a-number becomes 0 so nothing downstream turns it into an undefined integer.
double Clamp01(double v)
{
    if (!(v > 0.0))
        return 0.0;
    return v > 1.0 ? 1.0 : v;
}

// Indexed by cyan * 8 + magenta * 4 + yellow * 2 + black, each 0 or 1.
constexpr double kCorners[16][3] = {
    {1.0, 1.0, 1.0},          {0.1373, 0.1216, 0.1255}, // C0 M0 Y0 K0 / K1
    {1.0, 0.949, 0.0},        {0.1098, 0.102, 0.0}, // C0 M0 Y1
    {0.9255, 0.0, 0.549},     {0.1412, 0.0, 0.0}, // C0 M1 Y0
    {0.9294, 0.1098, 0.1412}, {0.1333, 0.0, 0.0}, // C0 M1 Y1
    {0.0, 0.6784, 0.9373},    {0.0, 0.0588, 0.1412}, // C1 M0 Y0
    {0.0, 0.651, 0.3137},     {0.0, 0.0745, 0.0}, // C1 M0 Y1
    {0.1804, 0.1922, 0.5725}, {0.0, 0.0, 0.0078}, // C1 M1 Y0
    {0.2118, 0.2119, 0.2235}, {0.0, 0.0, 0.0}, // C1 M1 Y1
};

} // namespace

ColorValue::ColorValue(COLORREF color)
    : red((color & 0xFF) / 255.0), green(((color >> 8) & 0xFF) / 255.0), blue(((color >> 16) & 0xFF) / 255.0)
{
}

bool ColorValue::Differs(const ColorValue& other) const
{
    if (kind != other.kind)
        return true;
    if (kind == KindRgb && (red != other.red || green != other.green || blue != other.blue))
        return true;
    if (kind == KindCmyk &&
        (cyan != other.cyan || magenta != other.magenta || yellow != other.yellow || black != other.black))
        return true;
    return alpha != other.alpha;
}

void ColorValue::SetRgb(double r, double g, double b)
{
    red = Clamp01(r);
    green = Clamp01(g);
    blue = Clamp01(b);
}

void ColorValue::SetCmyk(double c, double m, double y, double k)
{
    cyan = c;
    magenta = m;
    yellow = y;
    black = k;
    CmykToRgb(c, m, y, k, red, green, blue);
}

COLORREF ColorValue::ToColorref() const
{
    auto channel = [](double v) -> COLORREF {
        double scaled = std::floor(Clamp01(v) * 255.0 + 0.5);
        return static_cast<COLORREF>(scaled > 255.0 ? 255.0 : scaled);
    };
    return channel(red) | (channel(green) << 8) | (channel(blue) << 16);
}

void CmykToRgb(double c, double m, double y, double k, double& r, double& g, double& b)
{
    const double in[4] = {c, m, y, k};
    double sum[3] = {0.0, 0.0, 0.0};
    for (int corner = 0; corner < 16; ++corner) {
        double weight = 1.0;
        for (int axis = 0; axis < 4; ++axis) {
            bool high = (corner >> (3 - axis)) & 1;
            weight *= high ? in[axis] : 1.0 - in[axis];
        }
        for (int ch = 0; ch < 3; ++ch)
            sum[ch] += weight * kCorners[corner][ch];
    }
    r = Clamp01(sum[0]);
    g = Clamp01(sum[1]);
    b = Clamp01(sum[2]);
}
