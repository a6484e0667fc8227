#pragma once
// The calibration offset between the cutter's pointer (laser, sensor or camera) and its blade, in
// device units. One value for the whole program: the cut flow sets it from the model's laser
// offset when a cut dialog opens and the calibration dialogs change it; the drivers read it while a
// job runs on its own thread, hence the atomics.

#include <atomic>
#include <cstdint>

struct CalibrationOffset {
    std::atomic<int32_t> calX{0};
    std::atomic<int32_t> calY{0};
};

CalibrationOffset& GetCalibrationOffset();
