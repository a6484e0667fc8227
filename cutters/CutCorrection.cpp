/*
 * Holds the shared cut correction and resets everything in it except the job's rotation settings.
 */
#include "cutters/CutCorrection.h"

CutCorrectionState CutCorrection;

void ResetCutCorrection()
{
    // Saved first, because assigning a fresh state below would overwrite them with defaults.
    const int32_t rotation = CutCorrection.cutRotation;
    const double width = CutCorrection.rotationWidth;
    const double height = CutCorrection.rotationHeight;
    CutCorrection = CutCorrectionState{};
    CutCorrection.cutRotation = rotation;
    CutCorrection.rotationWidth = width;
    CutCorrection.rotationHeight = height;
}

void SetCutRotation(int32_t angle, double width, double height)
{
    CutCorrection.cutRotation = angle;
    CutCorrection.rotationWidth = width;
    CutCorrection.rotationHeight = height;
}
