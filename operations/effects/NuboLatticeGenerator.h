#pragma once
// The bars of a lattice: one set of parallel bars of the settings' width and gap covering a box,
// turned by the settings' angles about the box's centre. The lattice effect unites the two sets
// and keeps them inside (or cuts them out of) the object; the lattice dialog previews the bars.

#include <memory>

class CZR_NuboLatticeSettings;
class CZR_NuboObjectShape;

class CZR_NuboLatticeGenerator {
public:
    // More bars than this in one set are refused.
    static constexpr double kMaxStripes = 20000.0;

    // How many bars one set covering the box of width x height inches holds (widened for turning
    // as BuildStripes widens it); -1 when BuildStripes would refuse the set.
    static double CountStripes(bool vertical, double width, double height, const CZR_NuboLatticeSettings& settings);

    // One set of bars covering the box at (left, top) of width x height inches (widened so the
    // bars still cover it after turning); the caller owns the result. None for a pitch (width +
    // gap) that is not a positive finite number, a zero-size box with an angle, or a set of more
    // than kMaxStripes bars.
    static std::unique_ptr<CZR_NuboObjectShape> BuildStripes(bool vertical, double width, double height,
                                                             const CZR_NuboLatticeSettings& settings, double left,
                                                             double top);
};
