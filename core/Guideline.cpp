/*
 * Makes new guides opaque blue and clears or locks both lists of a page alike; clearing destroys
 * the guides, so pointers to them dangle.
 */
#include "core/Guideline.h"

CZR_NuboGuideline::CZR_NuboGuideline()
{
    color.SetRgb(0.0, 0.0, 1.0);
    color.kind = ColorValue::KindRgb;
    color.alpha = 1.0;
}

void ClearGuides(GuidelineLists& lists)
{
    lists.horizontal.clear();
    lists.vertical.clear();
}

void SetGuidesLocked(GuidelineLists& lists, bool locked)
{
    for (auto* list : {&lists.horizontal, &lists.vertical})
        for (const auto& guide : *list)
            guide->locked = locked;
}
