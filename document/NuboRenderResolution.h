#pragma once
// Program-wide output settings that drawing code reads while an output is made: the render
// resolution (dots per inch, 96 by 96 on screen), which an image export sets for its lifetime, and
// the output rotation (0 or 90 degrees, with the page height in inches that goes with it), which
// the cut interface sets before printing. User-interface thread only.

void SetRenderResolution(double x, double y);
double GetRenderResolutionX();
double GetRenderResolutionY();

void SetOutputRotation(int degrees, double pageHeightInches);
int GetOutputRotation();
double GetOutputRotationPageHeight();
