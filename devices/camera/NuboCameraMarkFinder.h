#pragma once
// Proposes where a printed registration mark lies in a camera picture: the strongest corner the
// Harris detector finds. The camera view of the print-and-cut dialog starts its cross-hair there.

#include "geometry/math/Point.h"

class CZR_Image;

// Looks at a picture of 24 or 32 bits per pixel (bytes red, green, blue, rows without padding).
// True, and point set to the pixel (column, row) of the largest normalised corner response above
// 200 of 255 (the first such one in row order), when there is one; false, point unchanged, when
// the picture has no such corner, another depth, is empty or too large to examine.
bool CZR_NuboCameraMarkFinder(const CZR_Image& image, CZR_Point<double>& point);
