#include "devices/camera/NuboCameraMarkFinder.h"

#include "devices/camera/ImageMatrix.h"
#include "imaging/Image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <new>

namespace {

// A camera frame is small; beyond this the working matrices (about 13 bytes a pixel) would take
// more memory than a mark search is worth.
constexpr int64_t kMaxPixels = int64_t(40) << 20;
constexpr int kBlockSize = 7;
constexpr int kAperture = 5;
constexpr double kHarrisK = 0.05;
constexpr int kThreshold = 200;

} // namespace

// The picture as a BGR matrix: the first and third byte of each pixel exchanged, a fourth unused.
bool ImageToBgrMatrix(const CZR_Image& image, cv::Mat& out, int64_t maxPixels)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    const int bytes = image.GetBitsPerPixel() / 8;
    const uint8_t* pixels = image.GetPixels();
    if (!pixels || width <= 0 || height <= 0 || (bytes != 3 && bytes != 4) || int64_t(width) * height > maxPixels)
        return false;
    out.create(height, width, CV_8UC3);
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = pixels + size_t(row) * size_t(width) * size_t(bytes);
        auto* target = out.ptr<uint8_t>(row);
        for (int column = 0; column < width; ++column, source += bytes, target += 3) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
    }
    return true;
}

bool CZR_NuboCameraMarkFinder(const CZR_Image& image, CZR_Point<double>& point)
{
    try {
        cv::Mat colour;
        if (!ImageToBgrMatrix(image, colour, kMaxPixels))
            return false;
        cv::Mat grey;
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
        colour.release();
        cv::Mat response = cv::Mat::zeros(grey.size(), CV_32FC1);
        cv::cornerHarris(grey, response, kBlockSize, kAperture, kHarrisK, cv::BORDER_DEFAULT);
        cv::Mat normalised;
        cv::normalize(response, normalised, 0, 255, cv::NORM_MINMAX, CV_32FC1);
        int best = 0;
        int bestRow = 0, bestColumn = 0;
        for (int row = 0; row < normalised.rows; ++row) {
            const float* values = normalised.ptr<float>(row);
            for (int column = 0; column < normalised.cols; ++column) {
                const float value = values[column];
                if (!(value > kThreshold)) // NaN included
                    continue;
                const int truncated = static_cast<int>(value);
                if (truncated > kThreshold && truncated > best) {
                    best = truncated;
                    bestRow = row;
                    bestColumn = column;
                }
            }
        }
        if (best <= 0)
            return false;
        point.x = bestColumn;
        point.y = bestRow;
        return true;
    } catch (const cv::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
