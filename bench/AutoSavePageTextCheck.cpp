// The benchmarks time what a user waits for: the test-time check of the auto-save's page text
// (which makes every page text a second time, whole) stays off in them.
#include "project/undo/NuboUndo.h"

namespace {

const bool g_checkOff = [] {
    CZR_NuboAutoSave::SetPageTextCheck(false);
    return true;
}();

} // namespace
