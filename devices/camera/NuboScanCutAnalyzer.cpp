#include "devices/camera/NuboScanCutAnalyzer.h"

#include "imaging/Image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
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

// The upright picture in the scan's own channel order (red, green, blue, and a fourth byte for 32
// bits). The warp reads the scan where it lies: only the small upright picture is converted.
bool Rectify(const CZR_Image& scan, const ScanCutRectifyRequest& request, cv::Mat& target)
{
    int width = 0, height = 0;
    if (!ScanCutTargetSize(request, width, height) || !CornersUsable(request))
        return false;
    const int scanWidth = scan.GetWidth(), scanHeight = scan.GetHeight();
    const int bytes = scan.GetBitsPerPixel() / 8;
    const uint8_t* pixels = scan.GetPixels();
    if (!pixels || scanWidth <= 0 || scanHeight <= 0 || (bytes != 3 && bytes != 4) ||
        int64_t(scanWidth) * scanHeight > kMaxScanPixels)
        return false;
    // Rows without padding; the matrix only reads them.
    const cv::Mat source(scanHeight, scanWidth, bytes == 4 ? CV_8UC4 : CV_8UC3, const_cast<uint8_t*>(pixels),
                         size_t(scanWidth) * size_t(bytes));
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
    target = cv::Mat::zeros(height, width, source.type());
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
        cv::Mat rgb = target;
        if (target.channels() == 4)
            cv::cvtColor(target, rgb, cv::COLOR_RGBA2RGB);
        const size_t rowBytes = size_t(rgb.cols) * 3;
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * size_t(rgb.rows)]);
        for (int row = 0; row < rgb.rows; ++row)
            std::memcpy(pixels.get() + rowBytes * size_t(row), rgb.ptr<uint8_t>(row), rowBytes);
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
        cv::Mat bgr;
        cv::cvtColor(target, bgr, target.channels() == 4 ? cv::COLOR_RGBA2BGR : cv::COLOR_RGB2BGR);
        return cv::imwrite(request.outputPath->GetNativePath(), bgr);
    } catch (const cv::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
