#pragma once
// The snap guides of a page: the alignment guides of the arrow tool and the page's two guide
// lists. The page owns one; the canvas code finds and draws the snap lines, the project files fill
// the lists.

#include "core/Guideline.h"

class CZR_NuboSnapGuides {
public:
    CZR_NuboSnapGuides() = default;
    ~CZR_NuboSnapGuides() { ClearGuides(guides); }
    CZR_NuboSnapGuides(const CZR_NuboSnapGuides&) = delete;
    CZR_NuboSnapGuides& operator=(const CZR_NuboSnapGuides&) = delete;

    GuidelineLists guides;
};
