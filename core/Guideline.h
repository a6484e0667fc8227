#pragma once
// The guide lines a user places on the canvas: horizontal or vertical lines at a position, with a
// colour, a name and locked and visible flags. Each page keeps its guides in two lists (in its
// snap-guides object): the horizontal ones, then the vertical ones.

#include "core/ColorValue.h"
#include "core/WideStringBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr int32_t kGuideHorizontal = 0;
constexpr int32_t kGuideVertical = 1;

class CZR_NuboGuideline {
public:
    // Horizontal, at (0, 0), blue, unnamed, unlocked and visible.
    CZR_NuboGuideline();
    virtual ~CZR_NuboGuideline() = default;

    int32_t direction = kGuideHorizontal;
    double x = 0.0; // document units (1/96 inch)
    double y = 0.0;
    double angle = 0.0;
    ColorValue color;
    WideStringBuffer name;
    bool locked = false;
    bool visible = true;
};

// A page's guides; a guide belongs to the list its direction names.
struct GuidelineLists {
    std::vector<std::unique_ptr<CZR_NuboGuideline>> horizontal;
    std::vector<std::unique_ptr<CZR_NuboGuideline>> vertical;
};

// Deletes every guide of both lists.
void ClearGuides(GuidelineLists& lists);
void SetGuidesLocked(GuidelineLists& lists, bool locked);
