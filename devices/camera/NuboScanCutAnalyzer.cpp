#include "devices/camera/NuboScanCutAnalyzer.h"

#include "imaging/Image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include <dlfcn.h>

namespace {

// OpenCV's image codecs bring GDAL, HDF5, DICOM and some hundred more libraries with them; linked
// in, the program would load and relocate them all at every start for the one picture that
// scan-and-cut writes. They are opened when that picture is first written.
using ImageWriter = bool (*)(const cv::String&, cv::InputArray, const std::vector<int>&);
static_assert(std::is_same_v<decltype(static_cast<ImageWriter>(&cv::imwrite)), ImageWriter>,
              "the writer looked up below has this signature");
// The same release as the core and image processing libraries the program links.
static_assert(CV_VERSION_MAJOR == 4 && CV_VERSION_MINOR == 6, "the codecs library name follows the release");
constexpr const char* kCodecsLibrary = "libopencv_imgcodecs.so.406";
// cv::imwrite(const std::string&, cv::InputArray, const std::vector<int>&) in the library's symbols.
constexpr const char* kImageWriterSymbol =
    "_ZN2cv7imwriteERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_11_InputArrayERKSt6vectorIiSaIiEE";

ImageWriter LoadImageWriter()
{
    // Kept open for the rest of the run.
    void* library = dlopen(kCodecsLibrary, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<ImageWriter>(dlsym(library, kImageWriterSymbol)) : nullptr;
}

bool WriteImage(const std::string& path, const cv::Mat& picture)
{
    static const ImageWriter writer = LoadImageWriter();
    return writer && writer(path, picture, std::vector<int>());
}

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
        return WriteImage(request.outputPath->GetNativePath(), bgr);
    } catch (const cv::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
