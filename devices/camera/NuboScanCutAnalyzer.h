#pragma once
// Scan-and-cut: the scanned picture of a mat, whose four corners the scan-and-cut dialog has
// located, turned into an upright picture of the mat at a fixed resolution (a perspective
// correction) and written to the image file the dialog then uses.

#include "core/FilePath.h"
#include "geometry/math/Point.h"

#include <memory>

class CZR_Image;

struct ScanCutRectifyRequest {
    // Corners of the mat in pixels of the scan: top-left, top-right, bottom-left, bottom-right.
    PointD topLeft;
    PointD topRight;
    PointD bottomLeft;
    PointD bottomRight;
    // The mat in inches.
    double width = 0.0;
    double height = 0.0;
    // The picture file to write; none: nothing is written.
    std::unique_ptr<FilePath> outputPath;
    // Pixels per inch of the upright picture.
    double resolution = 72.0;
};

// The upright picture's size for a request: width x resolution by height x resolution, each
// rounded to the nearest pixel. False for sizes that are not finite, not positive or too large to hold.
bool ScanCutTargetSize(const ScanCutRectifyRequest& request, int& width, int& height);

// The upright picture of the mat, 24 bits per pixel (red, green, blue). False, out unchanged, for a
// scan that cannot be read, corners that are not finite or enclose no area, a target too large,
// or when OpenCV fails.
bool RectifyScan(const CZR_Image& scan, const ScanCutRectifyRequest& request, CZR_Image& out);

// Rectifies and writes the picture to the request's path (its format from the extension); true
// when it was written. Without a path nothing is written and the answer is false.
bool CZR_NuboScanCutAnalyzer(const CZR_Image& scan, const ScanCutRectifyRequest& request);
