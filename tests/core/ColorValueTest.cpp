/*
 * Checks the conversion from CMYK to RGB and the colour type that holds both sets of components
 * with an alpha and a kind. SetRgb clamps its input, SetCmyk stores the inks as given and
 * refreshes the RGB side, and ToColorref limits whatever the fields hold. Differs compares the
 * components that belong to the kind.
 */
#include "core/ColorValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace unity_ColorValueTest {

TEST(ColorValue, CmykToRgbCornersAndInterpolation)
{
    // Values between corners are interpolated linearly. Half cyan lies midway between white and
    // the cyan corner: green is (1 + 0.6784) / 2 = 0.8392.
    const struct {
        double c, m, y, k;
        double r, g, b;
    } cases[] = {
        {0, 0, 0, 0, 1.0, 1.0, 1.0},
        {1, 1, 1, 1, 0.0, 0.0, 0.0},
        {0, 0, 0, 1, 0.1373, 0.1216, 0.1255}, // rich black is not black
        {1, 1, 1, 0, 0.2118, 0.2119, 0.2235},
        {0, 1, 1, 0, 0.9294, 0.1098, 0.1412},
        {0.5, 0, 0, 0, 0.5, 0.8392, 0.96865},
        {0, 0, 0, 0.5, 0.56865, 0.5608, 0.56275},
        // Inputs are not clamped, only the results: twice the cyan corner minus white.
        {2, 0, 0, 0, 0.0, 0.3568, 0.8746},
    };
    for (const auto& c : cases) {
        // No expected result is negative, so an output the function failed to set would show up.
        double r = -1, g = -1, b = -1;
        CmykToRgb(c.c, c.m, c.y, c.k, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-9) << c.c << ' ' << c.m << ' ' << c.y << ' ' << c.k;
        EXPECT_NEAR(g, c.g, 1e-9);
        EXPECT_NEAR(b, c.b, 1e-9);
    }
}

TEST(ColorValue, ConstructionAndConversion)
{
    // A COLORREF keeps red in its lowest byte, so 0x00336699 has red 0x99 and blue 0x33.
    ColorValue v(COLORREF(0x00336699));
    EXPECT_DOUBLE_EQ(v.red, 0x99 / 255.0);
    EXPECT_DOUBLE_EQ(v.green, 0x66 / 255.0);
    EXPECT_DOUBLE_EQ(v.blue, 0x33 / 255.0);
    EXPECT_EQ(v.alpha, 1.0);
    EXPECT_EQ(v.kind, ColorValue::KindRgb);
    EXPECT_EQ(v.ToColorref(), 0x00336699u);

    v.SetRgb(-0.2, 0.5, 1.7);
    EXPECT_EQ(v.red, 0.0);
    EXPECT_EQ(v.green, 0.5);
    EXPECT_EQ(v.blue, 1.0);

    v.SetRgb(0.5, 0.0, 1.0);
    // 0.5 * 255 is 127.5, which rounds up to 0x80.
    EXPECT_EQ(v.ToColorref(), 0x00FF0080u);

    // Out-of-range or undefined components never give out-of-range channels.
    v.red = std::numeric_limits<double>::quiet_NaN();
    v.green = -3.0;
    v.blue = 9.0;
    EXPECT_EQ(v.ToColorref(), 0x00FF0000u);
}

TEST(ColorValue, SetCmykKeepsKindAndUpdatesRgb)
{
    ColorValue v(COLORREF(0x000000FF));
    v.SetCmyk(0.5, 0, 0, 0);
    EXPECT_EQ(v.kind, ColorValue::KindRgb);
    EXPECT_EQ(v.cyan, 0.5);
    EXPECT_NEAR(v.green, 0.8392, 1e-9);

    v.kind = ColorValue::KindCmyk;
    v.SetCmyk(1.5, 0, 0, 0); // stored as given
    EXPECT_EQ(v.cyan, 1.5);
    EXPECT_EQ(v.kind, ColorValue::KindCmyk);
}

TEST(ColorValue, Differs)
{
    const ColorValue red(COLORREF(0x000000FF));
    ColorValue copy = red;
    EXPECT_FALSE(red.Differs(copy));
    copy.alpha = 0.5;
    EXPECT_TRUE(red.Differs(copy));

    copy = red;
    copy.kind = ColorValue::KindCmyk;
    EXPECT_TRUE(red.Differs(copy));

    // Each kind compares its own components only.
    ColorValue cmykA = red, cmykB = red;
    cmykA.kind = cmykB.kind = ColorValue::KindCmyk;
    // The RGB side is ignored for the CMYK kind, even though it no longer matches.
    cmykB.red = 0.0;
    EXPECT_FALSE(cmykA.Differs(cmykB));
    cmykB.black = 0.1;
    EXPECT_TRUE(cmykA.Differs(cmykB));

    ColorValue rgbA = red, rgbB = red;
    rgbB.cyan = 1.0;
    EXPECT_FALSE(rgbA.Differs(rgbB));

    ColorValue nan = red;
    nan.green = std::nan("");
    // NaN is unequal to itself, so a colour holding one differs even from itself.
    EXPECT_TRUE(nan.Differs(nan));
}

} // namespace unity_ColorValueTest
