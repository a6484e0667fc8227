#pragma once
// Counts the rhinestones of the rhinestone objects collected from the objects it is given. The
// rhinestone code is not part of the program yet: until it is, the count is 0.

#include "operations/NuboObjectUtilsBase.h"

class CZR_NuboObjectUtilsRhinestoneCounter : public CZR_NuboObjectUtilsBase {
public:
    long GetCount() const;
};
