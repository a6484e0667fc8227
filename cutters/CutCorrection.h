#pragma once
// The process-wide cut coordinate correction: how the sheet actually lies according to the
// measured registration marks (scales, shift and rotation about a pivot), the raw mark positions
// behind it, and the cut rotation chosen for the job. Cut preparation writes it before a job's
// output is built; the brands read it while they convert each point. Plain global data without a
// lock: the user-interface thread waits while the job thread reads it.

#include <cstdint>

struct CutCorrectionState {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0; // inches
    double offsetY = 0.0; // inches
    double rotation = 0.0; // degrees about the pivot
    double pivotX = 0.0; // inches
    double pivotY = 0.0; // inches
    // Two sets of four registration points (x, y each): p1..p4, then q1..q4.
    double registration[16] = {};
    // Kept across resets: set for each job by SetCutRotation.
    int32_t cutRotation = 0; // whole degrees: 0, or 90 for a page laid the other way
    double rotationWidth = 6.0; // inches
    double rotationHeight = 6.0; // inches
};

extern CutCorrectionState CutCorrection;

// Scales 1, everything else 0 (the cut rotation stays): every point then maps to itself.
void ResetCutCorrection();
void SetCutRotation(int32_t angle, double width, double height);
