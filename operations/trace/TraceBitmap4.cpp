/*
 * Packs the foreground of a raster into a bitmap, has potrace outline it and rebuilds the
 * resulting path tree as one shape, scaled by resolution / 72. Trace hands over to TracePixels,
 * which runs FillBitmap and then TraceBitmap; that builds the shape and, when asked, the SVG file
 * from the same tree. Point cloud mode branches off before the bitmap and outlines the zero bytes
 * with a concave hull instead. The resolution member must be set before a shape is built or an SVG
 * written, since both read it.
 */
#include "operations/trace/TraceBitmap4.h"

#include "document/NuboObjectShape.h"
#include "geometry/math/ConcaveHull.h"
#include "imaging/Image.h"
#include "imaging/trace/PotraceBitmap.h"
#include "operations/tree/NuboObjectUtilsRemoveDoubleLines.h"

#include <algorithm>
#include <potracelib.h>
#include <vector>

namespace {

// A sub-path being built from one potrace curve. Its nodes are appended as they stand and
// measured once, when the path list takes the sub-path: building it through the segment calls
// would measure every curve as it came and again at the end. A point that is not finite is
// refused as those calls refuse it: an anchor on its own, a curve with its control points.
std::unique_ptr<CZR_NuboSubPath> CurveSubPath(const potrace_curve_t& curve, double s)
{
    // A potrace curve is closed and stores no start point of its own: the end of its last segment,
    // c[n - 1][2], is the start. So n must be at least 1 here, which AddCurve sees to.
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    // One start anchor, two nodes for each corner and three for each Bezier segment: a curve of
    // one corner and three Beziers reserves 1 + 2 + 9 = 12.
    size_t nodes = 1;
    for (int i = 0; i < curve.n; ++i)
        nodes += curve.tag[i] == POTRACE_CORNER ? 2 : 3;
    subPath->ReserveNodes(nodes);
    const auto node = [s](const potrace_dpoint_t& p, int32_t kind) {
        return std::make_unique<CZR_NuboPathNode>(p.x * s, p.y * s, kind);
    };
    (void)subPath->AppendNode(node(curve.c[curve.n - 1][2], CZR_NuboPathNode::kAnchor));
    for (int i = 0; i < curve.n; ++i) {
        const potrace_dpoint_t* c = curve.c[i];
        // For a corner potrace leaves c[0] unused; c[1] is the corner's tip and c[2] the segment's
        // end, so it becomes two straight lines.
        if (curve.tag[i] == POTRACE_CORNER) {
            (void)subPath->AppendNode(node(c[1], CZR_NuboPathNode::kAnchor));
            (void)subPath->AppendNode(node(c[2], CZR_NuboPathNode::kAnchor));
            continue;
        }
        auto control1 = node(c[0], CZR_NuboPathNode::kControl);
        auto control2 = node(c[1], CZR_NuboPathNode::kControl);
        auto end = node(c[2], CZR_NuboPathNode::kAnchor);
        // The three nodes go in together or not at all, which keeps every pair of controls
        // followed by its anchor. The IsEmpty test covers a refused start point: a curve cannot
        // begin a sub-path, so curves are passed over until a corner supplies an anchor.
        if (subPath->IsEmpty() || !control1->IsFinite() || !control2->IsFinite() || !end->IsFinite())
            continue;
        (void)subPath->AppendNode(std::move(control1));
        (void)subPath->AppendNode(std::move(control2));
        (void)subPath->AppendNode(std::move(end));
    }
    subPath->Close();
    return subPath;
}

void AddOwned(CZR_NuboPathList& list, std::unique_ptr<CZR_NuboSubPath> subPath)
{
    // The list owns the sub-path only when it accepts it; otherwise the unique_ptr keeps it and
    // deletes it on return.
    if (list.AddSubPath(subPath.get()))
        subPath.release();
}

} // namespace

CZR_TraceBitmap4::~CZR_TraceBitmap4() = default;

int CZR_TraceBitmap4::Trace(const CZR_Image& image, const FilePath& svgPath, const CZR_TraceParams& params)
{
    return TracePixels(image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(),
                       image.GetBitsPerPixel() / 8 * image.GetWidth(), svgPath, params);
}

bool CZR_TraceBitmap4::FillBitmap(PotraceBitmap& bitmap, const uint8_t* pixels, int width, int height, int bitsPerPixel,
                                  int stride, const CZR_TraceParams& params)
{
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    int left = 0;
    int top = 0;
    int right = w;
    int bottom = h;
    if (!(params.left == 0 && params.top == 0 && params.right == width && params.bottom == height)) {
        // The area is clipped to the raster, so the bitmap never outgrows it.
        left = std::clamp(params.left, 0, w);
        top = std::clamp(params.top, 0, h);
        // Clamping from left upwards keeps the width from going negative: in a raster 100 wide,
        // left 80 and right 20 become 80 and 80, an empty area.
        right = std::clamp(params.right, left, w);
        bottom = std::clamp(params.bottom, top, h);
    }
    if (!bitmap.Allocate(right - left, bottom - top))
        return false;
    // Nothing to read is not a failure: the bitmap has its size and no row is set.
    if (!pixels || w == 0 || h == 0 || stride <= 0)
        return true;
    // A stride shorter than a row limits the columns read, so no read passes stride x height.
    const int readRight = std::min(right, stride);
    const bool mask = params.maskMode != 0;
    const uint8_t background = bitsPerPixel == 8 ? 0 : 255;
    // One bit a pixel, rounded up to whole bytes: 10 columns take (10 + 7) / 8 = 2 bytes.
    std::vector<uint8_t> packed((size_t(right - left) + 7) / 8);
    // With a stride of 50 and left at 80 the difference is -30, so no column is read.
    const int columns = std::max(readRight - left, 0);
    for (int y = top; y < bottom; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(stride) + left;
        // The tests receive eight pixels at a time, packed in a 64-bit word.
        if (mask)
            PackBytePixels(packed.data(), row, columns,
                           [background](uint64_t eight) { return eight_pixels::NotEqual(eight, background); });
        else
            PackBytePixels(packed.data(), row, columns, [](uint64_t eight) { return eight_pixels::AtMost127(eight); });
        // Bitmap rows count from the top of the area: with top 30, raster row 30 is bitmap row 0.
        bitmap.SetRowBits(y - top, packed.data());
    }
    return true;
}

int CZR_TraceBitmap4::TracePixels(const uint8_t* pixels, int width, int height, int bitsPerPixel, int stride,
                                  const FilePath& svgPath, const CZR_TraceParams& params)
{
    if (!pixels)
        return 0;
    if (params.mode == kTracePointCloud) {
        TracePointCloud(pixels, width, height, stride);
        return 0;
    }
    resolution = params.resolution;
    PotraceBitmap bitmap;
    if (!FillBitmap(bitmap, pixels, width, height, bitsPerPixel, stride, params))
        return 2;
    // The shape stays local until the code is known, so a failed trace leaves an earlier result in
    // place.
    std::unique_ptr<CZR_NuboObjectShape> shape;
    const int code = TraceBitmap(bitmap, svgPath, params, shape);
    if (code == 0)
        result = std::move(shape);
    return code;
}

int CZR_TraceBitmap4::TraceBitmap(const PotraceBitmap& bitmap, const FilePath& svgPath, const CZR_TraceParams& params,
                                  std::unique_ptr<CZR_NuboObjectShape>& shape)
{
    PotraceResult traced;
    // An area clipped to nothing skips potrace and carries on to the shape and the SVG, rather
    // than ending in -1.
    const bool empty = bitmap.Width() == 0 || bitmap.Height() == 0;
    if (!empty) {
        const PotraceSettings settings{params.turdSize, params.turnPolicy, params.alphaMax, params.optiCurve,
                                       params.optTolerance};
        if (!traced.Trace(bitmap, settings))
            return -1;
    }
    shape = BuildShape(traced.Tree());
    // This changes the shape only. The SVG below is written from potrace's tree and still holds
    // the double lines.
    if (params.removeDoubleLines > 0) {
        CZR_NuboObjectUtilsRemoveDoubleLines doubles;
        doubles.AddObject(shape.get(), 0);
        (void)doubles.RemoveDoubles(double(params.removeDoubleLines));
    }
    if (params.writeSvg) {
        (void)svgPath.DeleteFile();
        if (!WriteSvg(svgPath, traced.Tree(), bitmap.Height(), bitmap.Width())) {
            shape.reset();
            return 1;
        }
    }
    return 0;
}

std::unique_ptr<CZR_NuboObjectShape> CZR_TraceBitmap4::BuildShape(const potrace_path_s* tree)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    AddPathTree(*shape, tree, 0);
    shape->OwnPathList().UpdateBounds();
    return shape;
}

void CZR_TraceBitmap4::AddPathTree(CZR_NuboObjectShape& shape, const potrace_path_s* list, int depth)
{
    // In potrace's tree the children of an outline are its holes, and the children of a hole are
    // the outlines lying inside it. For a ring with a dot in its middle the order is ring, hole,
    // dot.
    for (const potrace_path_t* p = list; p; p = p->sibling) {
        AddCurve(shape, p->curve);
        for (const potrace_path_t* hole = p->childlist; hole; hole = hole->sibling)
            AddCurve(shape, hole->curve);
        for (const potrace_path_t* hole = p->childlist; hole; hole = hole->sibling)
            AddPathTree(shape, hole->childlist, depth + 1);
    }
}

void CZR_TraceBitmap4::AddCurve(CZR_NuboObjectShape& shape, const potrace_curve_s& curve)
{
    if (curve.n <= 0)
        return;
    // Potrace works in pixels: at a resolution of 144 the factor is 2 and x = 10 becomes 20.
    AddOwned(shape.OwnPathList(), CurveSubPath(curve, resolution / 72.0));
}

void CZR_TraceBitmap4::TracePointCloud(const uint8_t* pixels, int width, int height, int stride)
{
    PointList points;
    // When the raster fails this test the cloud stays empty. Only bytes of exactly 0 count, not
    // those up to 127 as in FillBitmap, and the points keep their pixel coordinates without the
    // resolution factor.
    if (pixels && width > 0 && height > 0 && stride >= width)
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = pixels + size_t(y) * size_t(stride);
            for (int x = 0; x < width; ++x)
                if (row[x] == 0)
                    points.push_back(std::make_unique<PointD>(PointD{double(x), double(y)}));
        }
    CZR_ConcaveHull hull;
    hull.minCosine = 6.123233995736766e-17;
    hull.spare = 5;
    hull.boxFactor = 0.6;
    PointList ring;
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    if (!points.empty() && hull.Compute(points, ring) && ring.size() >= 2) {
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        subPath->MoveTo(ring[0]->x, ring[0]->y);
        for (size_t i = 1; i < ring.size(); ++i)
            subPath->LineTo(ring[i]->x, ring[i]->y);
        subPath->CloseIfEndsMeet();
        subPath->RecomputeBounds();
        AddOwned(shape->OwnPathList(), std::move(subPath));
        shape->OwnPathList().UpdateBounds();
    }
    // An empty cloud or a failed hull still replaces result, with a shape that has no sub-paths.
    result = std::move(shape);
}

bool CZR_TraceBitmap4::WriteSvg(const FilePath& path, const potrace_path_s* tree, double height, double width)
{
    // The writer has a resolution of its own, brought into line at each call.
    svg.resolution = resolution;
    return svg.WriteFile(path, tree, height, width, false);
}
