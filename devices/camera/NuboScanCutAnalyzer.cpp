#include "devices/camera/NuboScanCutAnalyzer.h"

#include "devices/camera/ImageMatrix.h"
#include "imaging/Image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <new>

namespace {

// A scan of a 12 x 24 inch mat at 600 pixels per inch, with room to spare; beyond this the copy
// and the warp would take more memory than scan-and-cut is worth.
constexpr int64_t kMaxScanPixels = int64_t(160) << 20;
// The upright picture: a 24 x 24 inch mat at 600 pixels per inch fits.
constexpr int64_t kMaxTargetPixels = int64_t(208) << 20;

bool CornersUsable(const ScanCutRectifyRequest& request)
{
    const PointD corners[4] = {request.topLeft, request.topRight, request.bottomRight, request.bottomLeft};
    double twiceArea = 0.0;
    for (int i = 0; i < 4; ++i) {
        const PointD& a = corners[i];
        const PointD& b = corners[(i + 1) % 4];
        if (!std::isfinite(a.x) || !std::isfinite(a.y))
            return false;
        twiceArea += a.x * b.y - b.x * a.y;
    }
    // Corners on one line, or all on one spot, give no transform.
    return std::isfinite(twiceArea) && std::fabs(twiceArea) >= 2.0;
}

bool Rectify(const CZR_Image& scan, const ScanCutRectifyRequest& request, cv::Mat& target)
{
    int width = 0, height = 0;
    if (!ScanCutTargetSize(request, width, height) || !CornersUsable(request))
        return false;
    cv::Mat source;
    if (!ImageToBgrMatrix(scan, source, kMaxScanPixels))
        return false;
    const cv::Point2f from[4] = {
        {float(request.topLeft.x), float(request.topLeft.y)},
        {float(request.topRight.x), float(request.topRight.y)},
        {float(request.bottomRight.x), float(request.bottomRight.y)},
        {float(request.bottomLeft.x), float(request.bottomLeft.y)},
    };
    const cv::Point2f to[4] = {{0.0f, 0.0f}, {float(width), 0.0f}, {float(width), float(height)}, {0.0f, float(height)}};
    const cv::Mat transform = cv::getPerspectiveTransform(from, to);
    if (transform.empty() || !cv::checkRange(transform))
        return false;
    target = cv::Mat::zeros(height, width, CV_8UC3);
    cv::warpPerspective(source, target, transform, cv::Size(width, height), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(0));
    return true;
}

} // namespace

bool ScanCutTargetSize(const ScanCutRectifyRequest& request, int& width, int& height)
{
    const double w = request.width * request.resolution;
    const double h = request.height * request.resolution;
    if (!std::isfinite(w) || !std::isfinite(h) || !(w >= 1.0) || !(h >= 1.0) ||
        w * h > static_cast<double>(kMaxTargetPixels))
        return false;
    // The nearest whole pixel: A4 at 72 dpi (841.9 pixels high) is 842, as image tools count it.
    width = static_cast<int>(std::lround(w));
    height = static_cast<int>(std::lround(h));
    return true;
}

bool RectifyScan(const CZR_Image& scan, const ScanCutRectifyRequest& request, CZR_Image& out)
{
    try {
        cv::Mat target;
        if (!Rectify(scan, request, target))
            return false;
        const size_t rowBytes = size_t(target.cols) * 3;
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * size_t(target.rows)]);
        for (int row = 0; row < target.rows; ++row) {
            const uint8_t* source = target.ptr<uint8_t>(row);
            uint8_t* line = pixels.get() + rowBytes * size_t(row);
            for (int column = 0; column < target.cols; ++column, source += 3, line += 3) {
                line[0] = source[2];
                line[1] = source[1];
                line[2] = source[0];
            }
        }
        return out.Create(target.cols, target.rows, 24, std::move(pixels));
    } catch (const cv::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CZR_NuboScanCutAnalyzer(const CZR_Image& scan, const ScanCutRectifyRequest& request)
{
    if (!request.outputPath || request.outputPath->IsEmpty())
        return false;
    try {
        cv::Mat target;
        if (!Rectify(scan, request, target))
            return false;
        return cv::imwrite(request.outputPath->GetNativePath(), target);
    } catch (const cv::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
