#pragma once
// A path-list owner that records what the list tells it.

#include "geometry/path/PathListOwner.h"

struct RecordingOwner : PathListOwner {
    int boundsCalls = 0;
    int textCalls = 0;
    uint32_t stroke = 0x0000FF;
    void SetBoundsFromPath() override { ++boundsCalls; }
    void RefreshTextOnPath() override { ++textCalls; }
    int GetStrokeColor(uint32_t& colour) override
    {
        colour = stroke;
        return 0;
    }
};
