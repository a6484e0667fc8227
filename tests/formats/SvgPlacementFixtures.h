#pragma once
// The small SVG documents of the placement test (rotations, switches, symbols, aspect ratios,
// hidden groups, shapes without area, embedded pictures), shared with the import hash test.

#include <string>
#include <vector>

struct SvgFixture {
    std::string name;
    std::string svg;
};

std::vector<SvgFixture> SvgPlacementFixtures();
