#pragma once
// Boolean operations between the collected objects. The code that computes them is not part of
// the program yet: until it is, each operation changes nothing and reports so.

#include "operations/NuboObjectUtilsBase.h"

#include <cstdint>
#include <memory>

class CZR_NuboObjectUtilsBoolOp : public CZR_NuboObjectUtilsBase {
public:
    // Subtracts the front input's area from every other input (option 1: results replace their
    // inputs in the tree). The number of inputs changed; 0 when nothing was changed.
    long SubtractFront(uint32_t options);
    // Unites the collected shapes into one new shape (option 1: it takes an input's place in the
    // tree, otherwise it is handed out through result). False when no union was made.
    bool Union(uint32_t options, std::unique_ptr<CZR_NuboObject>* result);
};
