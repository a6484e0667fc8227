#pragma once
// Knockout for layered cutting: the frontmost of the added objects is knocked out of the objects
// behind it. Each back object loses the front's area, grown by a gap; the front is trimmed to the
// area of the backs (and shrunk by a negative gap). The inputs are not changed.

#include "operations/NuboObjectUtilsBase.h"

#include <memory>

class CZR_NuboObjectGroupFolder;

class CZR_NuboObjectUtilsKnockout : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsKnockout() override = default;

    // A new layer folder "<Knockout>" holding a group "Back" per back object and a group "Front";
    // null with fewer than two inputs. gap in inches.
    std::unique_ptr<CZR_NuboObjectGroupFolder> Knockout(double gap);
};
