#pragma once
// The process-wide cut coordinate correction: how the sheet actually lies according to the
// measured registration marks (scales, shift and rotation about a pivot), the raw mark positions
// behind it, and the cut rotation chosen for the job. Cut preparation and the mark scans write it;
// the brands read it while they convert each point, and the print drawing reads the cut rotation.
//
// The cut-job and mark-scan threads use it beside the user-interface thread, so the record is
// reached only through these functions, under one lock: a reader always gets a whole record,
// never one half written. Each change also moves a version number that readers can check
// without the lock.

#include "geometry/math/Point.h"

#include <cstdint>

struct CutCorrection {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0; // inches
    double offsetY = 0.0; // inches
    double rotation = 0.0; // degrees about the pivot
    double pivotX = 0.0; // inches
    double pivotY = 0.0; // inches
    // Two sets of four registration points: p1..p4, then q1..q4.
    PointD registration[8] = {};
    // Kept across resets: set for each job by SetCutRotation.
    int32_t cutRotation = 0; // whole degrees: 0, or 90 for a page laid the other way
    double rotationWidth = 6.0; // inches
    double rotationHeight = 6.0; // inches
};

// A copy of the whole record.
CutCorrection GetCutCorrection();
// The same, with the version it belongs to (see CutCorrectionVersion), both taken under the lock.
CutCorrection GetCutCorrection(uint64_t* version);
// Moves on with every change of the record, and is read without the lock: a reader that keeps
// something worked out from a copy (the per-point correction keeps its solved map) takes a new
// copy only when this has moved since.
uint64_t CutCorrectionVersion();
// The seven values worked out from the measured marks, stored together.
void StoreCutCorrection(double scaleX, double scaleY, double offsetX, double offsetY, double rotation, double pivotX,
                        double pivotY);
// Scales 1, everything else 0 (the cut rotation stays): every point then maps to itself.
void ResetCutCorrection();
void SetRegistrationPoints(const PointD& p1, const PointD& p2, const PointD& p3, const PointD& p4, const PointD& q1,
                           const PointD& q2, const PointD& q3, const PointD& q4);
void SetCutRotation(int32_t angle, double width, double height);
