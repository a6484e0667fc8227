#pragma once
// The pixel copy shared by the camera mark finder and the scan rectifier: a picture of the
// program's image class as an OpenCV colour matrix. Only the sources of this folder that are
// compiled with OpenCV's headers include it.

#include <opencv2/core.hpp>

#include <cstdint>

class CZR_Image;

// A picture of 24 or 32 bits per pixel (bytes red, green, blue, rows without padding) as a BGR
// matrix: the first and third byte of each pixel exchanged, a fourth unused. False for another
// depth, an empty picture or one of more than maxPixels pixels.
bool ImageToBgrMatrix(const CZR_Image& image, cv::Mat& out, int64_t maxPixels);
