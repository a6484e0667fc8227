#pragma once
// A colour given in RGB or CMYK; the RGB components are kept current for both kinds so drawing
// code can use them without looking at the kind.

#include <cstdint>

using COLORREF = uint32_t; // 0x00BBGGRR

struct ColorValue {
    static constexpr int32_t KindCmyk = 0;
    static constexpr int32_t KindRgb = 1;

    ColorValue() : ColorValue(COLORREF(0)) {}
    explicit ColorValue(COLORREF color);

    // Kinds and then the components of the kind are compared, then alpha; a component that is
    // not a number always differs.
    bool Differs(const ColorValue& other) const;
    // Clamped to 0..1; kind and CMYK components stay.
    void SetRgb(double r, double g, double b);
    // Stored as given; red, green and blue follow through CmykToRgb. The kind stays.
    void SetCmyk(double c, double m, double y, double k);
    COLORREF ToColorref() const;

    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double cyan = 0.0;
    double magenta = 0.0;
    double yellow = 0.0;
    double black = 0.0;
    double alpha = 1.0;
    int32_t kind = KindRgb;
};

// Multilinear interpolation between 16 measured print colours at the corners of the CMYK cube;
// the results are clamped to 0..1 (inputs are not).
void CmykToRgb(double c, double m, double y, double k, double& r, double& g, double& b);
