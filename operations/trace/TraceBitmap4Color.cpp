/*
 * Traces a 24-bit picture into a group with one filled shape for each enabled palette colour that
 * yields one. Trace first gives every pixel of the area a layer number in a mask, then has
 * TraceLayerOutlines turn each layer into a bitmap and run potrace on it, spread over several
 * threads. Once these are joined, AddLayerShape makes the shapes one by one on the calling thread,
 * and they are numbered, grouped and written as SVG when asked. The threads share the mask, params
 * and layers for reading only, so these must be complete before the first one starts.
 */
#include "operations/trace/TraceBitmap4Color.h"

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "core/TextConversion.h"
#include "imaging/Image.h"
#include "imaging/svg/SvgWriter.h"
#include "imaging/trace/PotraceBitmap.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

bool CZR_TraceLayerMask::Allocate(int maskWidth, int maskHeight)
{
    // The product is formed in 64 bits: 70000 x 70000 would overflow an int before the limit could
    // refuse it.
    if (maskWidth < 0 || maskHeight < 0 || int64_t(maskWidth) * maskHeight > kMaxImagePixels)
        return false;
    const size_t count = size_t(maskWidth) * size_t(maskHeight);
    // An empty mask still gets one cell, so a null pointer means only that memory ran out. The
    // cells start uninitialised; Trace writes each of them.
    cells.reset(new (std::nothrow) uint16_t[count ? count : 1]);
    if (!cells)
        return false;
    width = maskWidth;
    height = maskHeight;
    return true;
}

CZR_TraceBitmap4Color::~CZR_TraceBitmap4Color() = default;

int CZR_TraceBitmap4Color::Trace(const CZR_Image& image, const FilePath& svgPath, const CZR_TraceParams& traceParams)
{
    layers.clear();
    nonEmptyLayers = 0;
    // Only the address is kept, so a later call of TraceLayer needs the caller's parameters to be
    // still alive.
    params = &traceParams;
    resolution = traceParams.resolution;
    const std::vector<PaletteEntry>& palette = image.GetPalette();
    // The pixel loop below steps three bytes a pixel, so any other depth is refused.
    if (palette.empty() || palette.size() > 256 || image.GetBitsPerPixel() != 24 || !image.GetPixels())
        return 3;

    const int width = image.GetWidth();
    const int height = image.GetHeight();
    int left = 0, top = 0, right = width, bottom = height;
    if (!(traceParams.left == 0 && traceParams.top == 0 && traceParams.right == width &&
          traceParams.bottom == height)) {
        // Clipped to the picture, so no read leaves it.
        left = std::clamp(traceParams.left, 0, width);
        top = std::clamp(traceParams.top, 0, height);
        right = std::clamp(traceParams.right, left, width);
        bottom = std::clamp(traceParams.bottom, top, height);
    }
    CZR_TraceLayerMask mask;
    if (!mask.Allocate(right - left, bottom - top))
        return 2;
    mask.stacked = traceParams.stackLayers != 0;

    // The enabled colours, each with the first enabled layer of its colour, sorted by colour for
    // the lookup of a pixel's layer.
    struct Known {
        uint32_t colour;
        uint16_t layer;
    };
    std::vector<Known> known;
    std::vector<int32_t> colours;
    for (size_t i = 0; i < palette.size(); ++i) {
        // A disabled colour takes no layer number: with the second of three colours off, the first
        // and third become layers 0 and 1.
        if (!traceParams.colourEnabled[i])
            continue;
        const PaletteEntry& entry = palette[i];
        // Red goes into the low byte, as in a COLORREF: red 255, green 128, blue 0 gives 255 + 128
        // * 256 = 33023.
        const uint32_t colour = uint32_t(entry.red) | uint32_t(entry.green) << 8 | uint32_t(entry.blue) << 16;
        const uint16_t layer = uint16_t(colours.size());
        colours.push_back(int32_t(colour));
        const auto same =
            std::find_if(known.begin(), known.end(), [colour](const Known& k) { return k.colour == colour; });
        // A colour listed twice keeps both layers, but the mask holds only the first one's number.
        // Enabled colours A, B, A give the owners 0, 1, 0, so layer 2 can find its pixels under
        // number 0.
        mask.owner.push_back(same == known.end() ? layer : same->layer);
        if (same == known.end())
            known.push_back({colour, layer});
    }
    std::sort(known.begin(), known.end(), [](const Known& a, const Known& b) { return a.colour < b.colour; });
    const auto layerOf = [&known](uint32_t colour) {
        const auto it = std::lower_bound(known.begin(), known.end(), colour,
                                         [](const Known& k, uint32_t c) { return k.colour < c; });
        // Only an exact match counts; a pixel of any other colour is not moved to the nearest one.
        return it != known.end() && it->colour == colour ? it->layer : CZR_TraceLayerMask::kNoLayer;
    };
    const int rowBytes = image.GetRowBytes();
    // Neighbouring pixels mostly share a colour: the last answer is kept.
    uint32_t previous = 0;
    // Looked up for colour 0 so that the pair is already right if the first pixel is black.
    uint16_t previousLayer = layerOf(0);
    for (int y = 0; y < mask.height; ++y) {
        const uint8_t* pixel = image.GetPixels() + size_t(top + y) * rowBytes + size_t(left) * 3;
        uint16_t* cell = mask.Row(y);
        for (int x = 0; x < mask.width; ++x, pixel += 3) {
            // Built with the first byte lowest, like the palette value above; the two must agree
            // or no pixel would match.
            const uint32_t colour = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
            if (colour != previous) {
                previous = colour;
                previousLayer = layerOf(colour);
            }
            cell[x] = previousLayer;
        }
    }

    // Sized before any thread starts, because TraceLayerOutlines checks its index against layers
    // and AddLayerShape writes to its entry by index.
    layers.resize(colours.size());
    // potrace keeps no shared state, so the layers' outlines are traced on threads of their own;
    // their shapes are made here afterwards, in layer order, so the objects come out as before.
    std::vector<std::unique_ptr<PotraceResult>> outlines(colours.size());
    std::atomic<size_t> next{0};
    const auto traceSome = [&] {
        // The atomic counter gives each k to one thread alone, so outlines[k] has a single writer
        // and needs no lock. A layer that fails leaves its entry null and gets no shape.
        for (size_t k = next++; k < colours.size(); k = next++) {
            auto traced = std::make_unique<PotraceResult>();
            if (TraceLayerOutlines(int(k), mask, *traced))
                outlines[k] = std::move(traced);
        }
    };
    // The calling thread is one of the workers: 5 colours on 8 hardware threads start 4 helpers.
    // hardware_concurrency may return 0 when it cannot tell, hence the lower bound of 1.
    const size_t helpers = std::min<size_t>(colours.size(), std::max(1u, std::thread::hardware_concurrency())) - 1;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(traceSome);
        } catch (const std::system_error&) {
            break; // no more threads: this one traces the rest
        }
    }
    traceSome();
    // The helpers use this function's locals by reference and fill outlines, so they must all have
    // ended before it is read.
    for (std::thread& thread : threads)
        thread.join();
    for (size_t k = 0; k < colours.size(); ++k)
        if (outlines[k])
            AddLayerShape(int(k), colours[k], *outlines[k]);

    auto group = std::make_unique<CZR_NuboObjectGroup>();
    // Only the leading non-empty layers are kept: empty ones stand at the end with stacked layers.
    while (int(layers.size()) > nonEmptyLayers)
        layers.pop_back();
    // A lone layer is kept even with dropLastLayer set, so that option cannot empty the group.
    if (nonEmptyLayers > 1 && traceParams.dropLastLayer)
        layers.pop_back();
    int number = 1;
    // The last layer goes in first and is named 1: of three layers, layer 2 becomes "1" and layer
    // 0 becomes "3". With stacked layers the last one covers the widest area.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (!layer->shape)
            continue;
        layer->shape->SetName(WideStringBuffer(Utf8ToUtf16(std::to_string(number++)).c_str()));
        (void)group->AddChild(std::move(layer->shape));
    }
    // The SVG gets the size of the whole picture, even when only a part was traced. If writing
    // fails the group is dropped and result stays as it was.
    if (traceParams.writeSvg && !WriteGroupSvg(svgPath, *group, width, height))
        return 1;
    result = std::move(group);
    return 0;
}

bool CZR_TraceBitmap4Color::TraceLayer(int index, int32_t colour, const CZR_TraceLayerMask& mask)
{
    // Does for one layer what Trace does for all, and leaves layers untouched on failure.
    PotraceResult traced;
    if (!TraceLayerOutlines(index, mask, traced))
        return false;
    AddLayerShape(index, colour, traced);
    return true;
}

bool CZR_TraceBitmap4Color::TraceLayerOutlines(int index, const CZR_TraceLayerMask& mask, PotraceResult& traced) const
{
    if (index < 0 || size_t(index) >= layers.size() || size_t(index) >= mask.owner.size() || !params)
        return false;
    PotraceBitmap bitmap;
    if (!bitmap.Allocate(mask.width, mask.height))
        return false;
    std::vector<uint8_t> packed((size_t(mask.width) + 7) / 8);
    const uint16_t owner = mask.owner[size_t(index)];
    for (int y = 0; y < mask.height; ++y) {
        const uint16_t* cell = mask.Row(y);
        // Stacked, layer 2 takes the cells numbered 0, 1 and 2, so each layer also fills the
        // ground under those before it. Otherwise it takes only the cells bearing its owner's
        // number.
        if (mask.stacked)
            PackRowBits(packed.data(), mask.width, [cell, index](int x) { return cell[x] <= index; });
        else
            PackRowBits(packed.data(), mask.width, [cell, owner](int x) { return cell[x] == owner; });
        bitmap.SetRowBits(y, packed.data());
    }
    if (mask.width > 0 && mask.height > 0) {
        const PotraceSettings settings{params->turdSize, params->turnPolicy, params->alphaMax, params->optiCurve,
                                       params->optTolerance};
        if (!traced.Trace(bitmap, settings))
            return false;
    }
    return true;
}

void CZR_TraceBitmap4Color::AddLayerShape(int index, int32_t colour, const PotraceResult& traced)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    AddPathTree(*shape, traced.Tree(), 0);
    shape->OwnPathList().UpdateBounds();
    shape->SetFillType(1);
    shape->SetFillColor(COLORREF(colour));
    shape->SetStrokeType(1);
    shape->SetStrokeColor(COLORREF(colour));
    // A shape without nodes is stored but not counted; Trace uses the count to decide how many
    // layers to keep.
    if (shape->CountNodes(false) > 0)
        ++nonEmptyLayers;
    layers[size_t(index)].colour = colour;
    layers[size_t(index)].shape = std::move(shape);
}

void CZR_TraceBitmap4Color::ShapeToSvgPath(const CZR_NuboObjectShape& shape, svgtk::CZR_SvgGroup& group)
{
    auto path = std::make_unique<svgtk::CZR_SvgPath>();
    auto style = std::make_unique<svgtk::CZR_SvgStyle>();
    COLORREF fill = 0;
    shape.GetFillColor(fill);
    style->flags = svgtk::CZR_SvgStyle::kFill | svgtk::CZR_SvgStyle::kStroke;
    // Both colours come from the fill, unpacked from the low byte up: 33023 gives 255, 128, 0.
    style->fill[0] = style->stroke[0] = uint8_t(fill & 255);
    style->fill[1] = style->stroke[1] = uint8_t(fill >> 8 & 255);
    style->fill[2] = style->stroke[2] = uint8_t(fill >> 16 & 255);
    path->SetStyle(std::move(style));
    for (const CZR_NuboSubPath* subPath : shape.OwnPathList().SubPaths()) {
        const size_t count = subPath->NodeCount();
        size_t i = 0;
        // A path has to begin at an anchor, so leading control nodes are skipped, and a sub-path
        // made of nothing else is left out.
        while (i < count && subPath->NodeAt(i)->kind == CZR_NuboPathNode::kControl)
            ++i;
        if (i == count)
            continue;
        path->AddCommand(
            std::make_unique<svgtk::CZR_SvgPathCommandMoveTo>(subPath->NodeAt(i)->x, subPath->NodeAt(i)->y));
        for (++i; i < count; ++i) {
            const CZR_NuboPathNode* node = subPath->NodeAt(i);
            if (node->kind == CZR_NuboPathNode::kControl) {
                // A curve needs its second control and its end. Of 6 nodes, a control at index 3
                // can use 4 and 5, while one at 4 ends the sub-path.
                if (i + 2 >= count)
                    break;
                const CZR_NuboPathNode* second = subPath->NodeAt(i + 1);
                const CZR_NuboPathNode* end = subPath->NodeAt(i + 2);
                path->AddCommand(std::make_unique<svgtk::CZR_SvgPathCommandCubicCurve>(node->x, node->y, second->x,
                                                                                       second->y, end->x, end->y));
                // Together with the loop's own step this passes the end anchor: a curve starting
                // at 1 uses 1 to 3 and the walk goes on at 4.
                i += 2;
            } else {
                path->AddCommand(std::make_unique<svgtk::CZR_SvgPathCommandLineTo>(node->x, node->y));
            }
        }
        if (subPath->closed)
            path->AddCommand(std::make_unique<svgtk::CZR_SvgPathCommandClosePath>());
    }
    group.Add(std::move(path));
}

bool CZR_TraceBitmap4Color::WriteGroupSvg(const FilePath& path, const CZR_NuboObjectGroup& group, int width, int height)
{
    (void)path.DeleteFile();
    svgtk::CZR_SvgWriter writer;
    svgtk::CZR_SvgHeader header;
    header.width = width;
    header.height = height;
    header.viewBoxFactor = 1;
    header.resolution = 72;
    if (!writer.Open(path, header))
        return false;
    svgtk::CZR_SvgGroup svgGroup;
    // Children of the group that are not shapes are passed over.
    for (const auto& child : group.GetChildren())
        if (const auto* shape = dynamic_cast<const CZR_NuboObjectShape*>(child.get()))
            ShapeToSvgPath(*shape, svgGroup);
    svgGroup.Write(writer);
    return writer.Close();
}
