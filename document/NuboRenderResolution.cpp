#include "document/NuboRenderResolution.h"

namespace {
double g_resolutionX = 96.0;
double g_resolutionY = 96.0;
int g_rotation = 0;
double g_rotationPageHeight = 0.0;
} // namespace

void SetRenderResolution(double x, double y)
{
    // A resolution that is not positive would make every output size zero or negative.
    g_resolutionX = x > 0.0 ? x : 96.0;
    g_resolutionY = y > 0.0 ? y : 96.0;
}

double GetRenderResolutionX()
{
    return g_resolutionX;
}

double GetRenderResolutionY()
{
    return g_resolutionY;
}

void SetOutputRotation(int degrees, double pageHeightInches)
{
    g_rotation = degrees;
    g_rotationPageHeight = pageHeightInches;
}

int GetOutputRotation()
{
    return g_rotation;
}

double GetOutputRotationPageHeight()
{
    return g_rotationPageHeight;
}
