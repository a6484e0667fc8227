/*
 * Setup stores the document, page and options and comes before the saves. Render then collects the
 * prepared output objects, works out the picture's size and offset, and draws background, shadow,
 * objects and registration marks into the exporter's own surface. PNG is written straight from
 * that surface, while BMP, JPEG and TIFF are re-encoded from a temporary PNG. Objects, shadow and
 * marks go through one shared transform, which reads the scale and offset members that Render
 * fills in first. SVG and FCM skip the rendering and pass the page to their own exporters, and the
 * batch converter at the end uses no exporter state at all.
 */
#include "cutjob/export/NuboImageExporter.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "core/ProgramRandom.h"
#include "cutjob/NuboOutputObjects.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "document/NuboClipGroup.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboRenderResolution.h"
#include "cutjob/export/NuboObjectExporterFcm.h"
#include "formats/svg/NuboObjectExporterSvg.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"
#include "imaging/codecs/RasterWriters.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Without 0x20: the translucency of the screen's objects is not an exported picture's; fills come
// out opaque (a transparent background is the export's own option).
constexpr uint32_t kDrawFlagsVariant = 0x80003;
// Differs from the variant above by bit 0x800 alone.
constexpr uint32_t kDrawFlags = 0x80803;
constexpr uint32_t kDrawClipFlag = 0x4;
constexpr uint32_t kDrawFillFlag = 0x2;
// These are kDrawFlags with 0x18 added, and the next constant adds kDrawClipFlag to them. Both
// contain kDrawFillFlag, so a shadow is filled even when outlinesOnly takes the fill from the
// objects.
constexpr uint32_t kShadowFlags = 0x8081B;
constexpr uint32_t kShadowClipFlags = 0x8081F;

// A child with children passes on to its children; a leaf is drawn. A clip group draws its other
// children inside its clip path, and the clip path not at all.
void DrawTree(CZR_NuboObject& object, CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF colour)
{
    if (object.GetChildCount() == 0) {
        object.Draw(context, flags, colour, colour);
        return;
    }
    // A hidden group hides its whole subtree, because the recursion stops here.
    if (!object.IsVisible())
        return;
    // The clip object stays in scope while the other children are drawn. If the clip cannot be set
    // up, the whole group is left out rather than drawn unclipped.
    if (const CZR_NuboObject* path = ClipPathOf(object)) {
        ClipGroupDrawing clip;
        if (!clip.Begin(context, object))
            return;
        for (const auto& child : object.GetChildren())
            if (child.get() != path)
                DrawTree(*child, context, flags, colour);
        return;
    }
    for (const auto& child : object.GetChildren())
        DrawTree(*child, context, flags, colour);
}

// Bounded truncation to a pixel count (a non-finite or huge size gives a refused size).
int64_t Pixels(double value)
{
    // The test comes before the cast because converting a double outside the range of int64_t is
    // undefined. Fractions are dropped: 815.9 gives 815.
    if (!std::isfinite(value) || value > 1e12 || value < -1e12)
        return -1;
    return static_cast<int64_t>(value);
}

// A name of the private temporary folder that no other export uses: reserved by creating the
// file, which must not exist yet.
bool TemporaryPng(const char16_t* stem, FilePath& out)
{
    // A name that is taken, or whose file cannot be created, costs one of 16 attempts with a new
    // random number. A failure to form the path in the temporary folder ends the search at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = std::to_string(ProgramRandom32());
        std::u16string text = std::u16string(stem) + u"_" + std::u16string(name.begin(), name.end()) + u".png";
        if (!out.SetInTempFolder(text.c_str(), true))
            return false;
        if (!out.Exists() && out.CreateEmptyFile(false))
            return true;
    }
    return false;
}

} // namespace

// Finds the odd width just below the ideal one (wl) and the next odd width (wu), then uses wl for
// the first m passes and wu for the rest. For sigma 5, the root of 101 truncates to 10 and becomes
// 9, m is 60 / 40 + 0.5 = 2, and the boxes are 9, 9 and 11. Sigma 0 gives 1, 1 and 1, which blurs
// nothing.
std::vector<int> BlurBoxSizes(double sigma)
{
    // NaN, infinity and negative values all count as no blur.
    if (!std::isfinite(sigma) || sigma < 0.0)
        sigma = 0.0;
    sigma = std::min(sigma, 1000.0);
    int w = static_cast<int>(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0));
    // Widths are kept odd so that a box has a middle pixel and reaches equally far to both sides.
    if (w % 2 == 0)
        --w;
    const int wl = w;
    const int wu = w + 2;
    const int m = static_cast<int>((12.0 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0) + 0.5);
    std::vector<int> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.push_back(i < m ? wl : wu);
    return boxes;
}

namespace {

// One running-sum box pass over count pixels of 4 bytes, step bytes apart, into out (same
// layout); each window is averaged over the pixels it covers.
void BoxLine(const uint8_t* in, uint8_t* out, int count, int step, int radius)
{
    uint32_t sum[4] = {0, 0, 0, 0};
    int covered = 0;
    // Primes the sums with the window of pixel 0, cut short when the line has fewer pixels than
    // the radius.
    const int first = std::min(radius, count - 1);
    for (int i = 0; i <= first; ++i) {
        for (int c = 0; c < 4; ++c)
            sum[c] += in[i * step + c];
        ++covered;
    }
    for (int i = 0; i < count; ++i) {
        // Half the divisor is added to round to nearest. The divisor cannot be zero, since pixel i
        // lies in its own window.
        for (int c = 0; c < 4; ++c)
            out[i * step + c] = static_cast<uint8_t>((sum[c] + covered / 2) / covered);
        const int enter = i + radius + 1;
        const int leave = i - radius;
        if (enter < count) {
            for (int c = 0; c < 4; ++c)
                sum[c] += in[enter * step + c];
            ++covered;
        }
        if (leave >= 0) {
            for (int c = 0; c < 4; ++c)
                sum[c] -= in[leave * step + c];
            --covered;
        }
    }
}

} // namespace

void BoxBlur32(uint8_t* pixels, int width, int height, int rowBytes, const std::vector<int>& boxes)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    // The work picture has tightly packed rows, whereas the surface's rows are rowBytes apart and
    // may carry padding.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> work(row * height);
    std::vector<uint32_t> sums(row);
    for (int box : boxes) {
        // Box 9 gives radius 4 and box 11 radius 5. Boxes of 1 or less have radius 0 and are
        // skipped, as they would change nothing.
        const int radius = std::max(box - 1, 0) / 2;
        if (radius == 0)
            continue;
        // Horizontal, from the surface into the work picture.
        for (int y = 0; y < height; ++y)
            BoxLine(pixels + static_cast<size_t>(y) * rowBytes, work.data() + y * row, width, 4, radius);
        // Vertical, from the work picture back into the surface: one running sum per byte of a row.
        std::fill(sums.begin(), sums.end(), 0u);
        // The columns are summed side by side, so the pass walks the picture row by row instead of
        // jumping down one column at a time. The window grows and shrinks at the top and bottom
        // just as in BoxLine.
        int covered = 0;
        for (int y = 0; y <= std::min(radius, height - 1); ++y, ++covered)
            for (size_t i = 0; i < row; ++i)
                sums[i] += work[y * row + i];
        for (int y = 0; y < height; ++y) {
            uint8_t* out = pixels + static_cast<size_t>(y) * rowBytes;
            for (size_t i = 0; i < row; ++i)
                out[i] = static_cast<uint8_t>((sums[i] + covered / 2) / covered);
            const int enter = y + radius + 1;
            const int leave = y - radius;
            if (enter < height) {
                const uint8_t* in = work.data() + enter * row;
                for (size_t i = 0; i < row; ++i)
                    sums[i] += in[i];
                ++covered;
            }
            if (leave >= 0) {
                const uint8_t* in = work.data() + leave * row;
                for (size_t i = 0; i < row; ++i)
                    sums[i] -= in[i];
                --covered;
            }
        }
    }
}

CZR_NuboImageExporter::CZR_NuboImageExporter() : m_context(std::make_unique<CZR_NuboGraphicsContext>()) {}

// Setup's change to the render resolution is undone by setting 96 by 96, not by restoring a
// remembered value.
CZR_NuboImageExporter::~CZR_NuboImageExporter()
{
    SetRenderResolution(96.0, 96.0);
}

bool CZR_NuboImageExporter::Setup(CZR_NuboDocument* document, CZR_NuboPage* page,
                                  const CZR_NuboImageRenderOptions& options)
{
    // The document and page are borrowed, so they must outlive the saves. The options are copied,
    // but their tiles member is a pointer, and the vector behind it must live on too. The members
    // are stored even when a missing page makes the result false.
    m_document = document;
    m_page = page;
    m_options = options;
    if (!page)
        return false;
    SetRenderResolution(options.resolutionX, options.resolutionY);
    return true;
}

// Cairo applies the last call to a point first: offset, scale, quarter turn, then the shift to the
// right. In the turned case a page point (x, y) lands at picture x = mat height - y and picture y
// = x, before offsets and in inches. Without the final shift the turned picture would lie at
// negative x, outside the surface.
void CZR_NuboImageExporter::ApplyObjectTransform(CZR_NuboGraphicsContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (m_document->GetOrientation() != kMatVertical) {
        cairo_translate(cr, m_matHeight * kUnitsPerInch * m_scaleX, 0.0);
        cairo_rotate(cr, M_PI / 2.0);
    }
    cairo_scale(cr, m_scaleX, m_scaleY);
    cairo_translate(cr, m_offsetX, m_offsetY);
}

// Draws the objects in the shadow colour, evens out their opacity and blurs the result in place.
// Render must have set the scale, the offsets and m_boxes before this is called.
void CZR_NuboImageExporter::DrawShadow(CZR_NuboGraphicsContext& shadow, const std::vector<CZR_NuboObject*>& objects)
{
    cairo_t* cr = shadow.GetCairo();
    // The surface is reused for one object after another in per-object mode, so the previous
    // shadow has to be wiped. Painting with CLEAR does that, and OVER must be back before the
    // objects are drawn.
    shadow.Save();
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    shadow.SetResolution(m_options.resolutionX, m_options.resolutionY);
    ApplyObjectTransform(shadow);
    // The shadow offset is meant in picture directions. On a turned page, picture right is page -y
    // and picture down is page +x, so an offset of 0.5 right and 0.1 down becomes 0.1 in x and
    // -0.5 in y.
    if (m_document->GetOrientation() == kMatVertical)
        cairo_translate(cr, m_options.shadowOffsetX * kUnitsPerInch, m_options.shadowOffsetY * kUnitsPerInch);
    else
        cairo_translate(cr, m_options.shadowOffsetY * kUnitsPerInch, -m_options.shadowOffsetX * kUnitsPerInch);
    for (CZR_NuboObject* object : objects)
        DrawTree(*object, shadow, object->GetClipChild() ? kShadowClipFlags : kShadowFlags, m_options.shadowColor);
    shadow.Restore();
    cairo_surface_t* surface = shadow.GetSurface();
    // Cairo needs a flush before its pixels are touched directly and the mark_dirty at the end
    // afterwards, or it may work with stale content.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int rowBytes = cairo_image_surface_get_stride(surface);
    const int width = shadow.GetWidth();
    const int height = shadow.GetHeight();
    if (m_options.shadowOpacity != 1.0) {
        // The pixels are premultiplied: the colour bytes follow the new alpha, so the shadow keeps
        // its colour.
        const int target = static_cast<int>(std::clamp(m_options.shadowOpacity, 0.0, 1.0) * 255.0);
        for (int y = 0; y < height; ++y) {
            uint8_t* p = data + static_cast<size_t>(y) * rowBytes;
            for (int x = 0; x < width; ++x, p += 4) {
                uint32_t pixel = 0;
                // An ARGB32 pixel is a native-endian 32-bit word, so alpha is the top byte of the
                // word whatever the byte order of the machine.
                std::memcpy(&pixel, p, 4);
                const uint32_t alpha = pixel >> 24;
                if (alpha == 0)
                    continue;
                uint32_t out = static_cast<uint32_t>(target) << 24;
                for (int shift = 0; shift < 24; shift += 8) {
                    const uint32_t channel = (pixel >> shift) & 0xFF;
                    // With target 127, a channel of 200 at alpha 255 becomes (25400 + 127) / 255 =
                    // 100. The minimum keeps the channel from exceeding the alpha, as
                    // premultiplied pixels require.
                    out |= std::min<uint32_t>((channel * target + alpha / 2) / alpha, target) << shift;
                }
                std::memcpy(p, &out, 4);
            }
        }
    }
    // Blurring premultiplied pixels averages colour and alpha together, so clear pixels add no
    // colour of their own to the edge.
    BoxBlur32(data, width, height, rowBytes, m_boxes);
    cairo_surface_mark_dirty(surface);
}

// The order matters: size and offsets first, then the surface, then the scale, since the shadow
// and object passes depend on all of these.
bool CZR_NuboImageExporter::Render()
{
    if (!m_page || !m_document)
        return false;
    // The list filled below is drawn while this holder is still in scope, so keep it alive until
    // the drawing is over.
    CZR_NuboOutputObjects output;
    output.AddSourceGroups(m_page);
    CZR_NuboOutputOptions prepare;
    prepare.left = 0.0;
    prepare.right = 12.0;
    prepare.top = 0.0;
    prepare.bottom = 12.0;
    prepare.simplifyThreshold = 0.2;
    prepare.weld = 1;
    prepare.cropToArea = 0;
    prepare.lineStyles = 1;
    output.Prepare(prepare);
    NuboObjectList objects;
    output.GetObjects(objects,
                      m_options.selectedOnly ? (kOutputSkipPrintCutCut | kOutputSelectedOnly) : kOutputSkipPrintCutCut);

    PathBox bounds;
    CZR_NuboObject::GetObjectsBounds(objects, bounds);
    const double left = bounds.minX;
    const double top = bounds.minY;
    const double right = bounds.maxX;
    const double bottom = bounds.maxY;
    // Mat sizes arrive in thousandths of an inch. From here on, sizes and bounds are inches: times
    // the resolution they give pixels, times kUnitsPerInch they give offsets.
    m_matHeight = m_document->GetMatHeight() / 1000.0;
    m_matWidth = m_document->GetMatWidth() / 1000.0;
    const bool vertical = m_document->GetOrientation() == kMatVertical;
    const double rx = m_options.resolutionX;
    const double ry = m_options.resolutionY;
    int64_t width = Pixels(rx * m_matHeight);
    int64_t height = Pixels(ry * m_matWidth);
    m_offsetX = 0.0;
    m_offsetY = 0.0;
    // Cropping fits the picture to the objects plus a margin on both sides. Objects from 1 to 4
    // inches with a margin of 0.25 at 96 dpi give 3.5 * 96 = 336 pixels and an offset of -0.75
    // inch on an upright page.
    if (m_options.cropToObjects) {
        const double mx = m_options.marginX;
        const double my = m_options.marginY;
        if (vertical) {
            width = Pixels((2 * mx + right - left) * rx);
            height = Pixels((2 * my + bottom - top) * ry);
            m_offsetX = (mx - left) * kUnitsPerInch;
            m_offsetY = (my - top) * kUnitsPerInch;
        } else {
            // On a turned page the picture's width comes from the objects' height and the other
            // way round, so the margins swap axes too. The y offset is measured from the mat
            // height because the turn reverses y: the bottom edge of the objects ends up marginX
            // from the picture's left side.
            width = Pixels((2 * mx + bottom - top) * rx);
            height = Pixels((2 * my + right - left) * ry);
            m_offsetX = (my - left) * kUnitsPerInch;
            m_offsetY = (m_matHeight - bottom - mx) * kUnitsPerInch;
        }
        // Refused sizes are left alone here, because adding the shadow's extent to -1 could turn
        // it into a valid-looking size. A picture 336 pixels wide with a 0.5 inch offset at 96 dpi
        // and blur 5 grows to 336 + 48 + 7 = 391.
        if (m_options.shadow && width >= 0 && height >= 0) {
            width = Pixels(Pixels(std::abs(m_options.shadowOffsetX) * rx + width) + m_options.shadowBlur + 2);
            height = Pixels(Pixels(std::abs(m_options.shadowOffsetY) * ry + height) + m_options.shadowBlur + 2);
            // A negative offset throws the shadow to the left or upwards, so the objects move the
            // other way to make room. On a turned page, moving right in the picture means a
            // smaller y offset, hence the changed sign and axis.
            if (vertical) {
                if (m_options.shadowOffsetX < 0)
                    m_offsetX -= m_options.shadowOffsetX * kUnitsPerInch;
                if (m_options.shadowOffsetY < 0)
                    m_offsetY -= m_options.shadowOffsetY * kUnitsPerInch;
            } else {
                if (m_options.shadowOffsetX < 0)
                    m_offsetY += m_options.shadowOffsetX * kUnitsPerInch;
                if (m_options.shadowOffsetY < 0)
                    m_offsetX -= m_options.shadowOffsetY * kUnitsPerInch;
            }
        }
    }
    // A picture beyond the raster limit is refused before any surface is made.
    if (ImageByteSize(width, height, 32) < 0)
        return false;
    if (!m_context->CreateSurface(static_cast<int>(width), static_cast<int>(height),
                                  m_options.opaqueSurface ? kSurfaceWindow : kSurfaceArgb32))
        return false;
    m_context->SetResolution(rx, ry);
    // Pixels per document unit, as needed by ApplyObjectTransform.
    m_scaleX = rx / kUnitsPerInch;
    m_scaleY = ry / kUnitsPerInch;
    cairo_t* cr = m_context->GetCairo();
    if (m_options.transparentBackground) {
        // Save and Restore confine the CLEAR operator to this one paint; left in force, it would
        // make the later drawing erase instead of paint.
        m_context->Save();
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        m_context->Restore();
    } else {
        m_context->FillBackground(m_options.backgroundColor);
    }

    uint32_t flags = m_options.drawVariant ? kDrawFlagsVariant : kDrawFlags;
    if (m_options.outlinesOnly)
        flags &= ~kDrawFillFlag;
    std::unique_ptr<CZR_NuboGraphicsContext> shadow;
    // The shadow surface has the same size and transform as the picture, so it can be laid over it
    // at 0, 0 without scaling.
    if (m_options.shadow) {
        m_boxes = BlurBoxSizes(m_options.shadowBlur);
        shadow = std::make_unique<CZR_NuboGraphicsContext>();
        if (!shadow->CreateSurface(static_cast<int>(width), static_cast<int>(height), kSurfaceArgb32))
            return false;
        // A common shadow lies beneath all the objects. In per-object mode each shadow is painted
        // just before its own object and so falls on the objects drawn earlier.
        if (!m_options.shadowPerObject) {
            DrawShadow(*shadow, objects);
            cairo_set_source_surface(cr, shadow->GetSurface(), 0.0, 0.0);
            cairo_paint(cr);
        }
    }
    for (CZR_NuboObject* object : objects) {
        uint32_t objectFlags = flags;
        if (shadow && m_options.shadowPerObject) {
            DrawShadow(*shadow, {object});
            cairo_set_source_surface(cr, shadow->GetSurface(), 0.0, 0.0);
            cairo_paint(cr);
            if (object->GetClipChild())
                objectFlags |= kDrawClipFlag;
        }
        // The transform is undone after each object. Otherwise the transforms would add up, and
        // the next shadow would be painted moved and scaled.
        m_context->Save();
        ApplyObjectTransform(*m_context);
        DrawTree(*object, *m_context, objectFlags, 0);
        m_context->Restore();
    }
    if (m_options.drawRegMarks) {
        // Marks go on last, above the objects and without a shadow. They are built afresh for this
        // page before drawing, and a document without active marks simply gets none.
        if (CZR_NuboRegMarksBase* marks = m_document->GetActiveRegMarks()) {
            m_context->Save();
            ApplyObjectTransform(*m_context);
            marks->Build(*m_document, *m_page);
            marks->DrawForPrint(*m_context);
            m_context->Restore();
        }
    }
    cairo_surface_flush(m_context->GetSurface());
    return true;
}

bool CZR_NuboImageExporter::SavePng(const FilePath& path)
{
    return Render() && m_context->WritePngWithResolution(path);
}

bool CZR_NuboImageExporter::SaveThroughPng(const FilePath& path, Format format)
{
    // The stem only makes the temporary name readable; TIFF shares the one of BMP.
    FilePath temporary;
    if (!TemporaryPng(format == Format::Jpeg ? u"jpg" : u"bmp", temporary))
        return false;
    bool written = false;
    CZR_ImagePng picture;
    // Each step runs only if the one before succeeded, and any failure leaves written false.
    if (Render() && m_context->WritePng(temporary) && picture.LoadFile(temporary)) {
        const int w = picture.GetWidth();
        const int h = picture.GetHeight();
        const int bits = picture.GetBitsPerPixel();
        // The temporary PNG carries pixels only: each file takes the chosen resolution itself.
        const double dpiX = m_options.resolutionX;
        const double dpiY = m_options.resolutionY;
        switch (format) {
        case Format::Bmp:
            written = WriteBmp24(w, h, bits, picture.GetPixels(), path, dpiX, dpiY);
            break;
        case Format::Jpeg: {
            JpegWriteSettings settings;
            // The JPEG settings take whole numbers for the resolution, so it is rounded here,
            // while BMP and TIFF receive the exact values.
            settings.quality = 80;
            settings.dpiX = static_cast<int>(std::lround(dpiX));
            settings.dpiY = static_cast<int>(std::lround(dpiY));
            written = WriteJpegFile(settings, w, h, bits, picture.GetPixels(), path);
            break;
        }
        case Format::Tiff:
            written = WriteTiffFile(w, h, bits, dpiX, dpiY, picture.GetPixels(), path);
            break;
        }
    }
    // The temporary picture goes on every path, failures included.
    temporary.DeleteFile();
    return written;
}

bool CZR_NuboImageExporter::SaveBmp(const FilePath& path)
{
    return SaveThroughPng(path, Format::Bmp);
}

bool CZR_NuboImageExporter::SaveJpg(const FilePath& path)
{
    return SaveThroughPng(path, Format::Jpeg);
}

bool CZR_NuboImageExporter::SaveTiff(const FilePath& path)
{
    return SaveThroughPng(path, Format::Tiff);
}

bool CZR_NuboImageExporter::SaveSvg(const FilePath& path)
{
    if (!m_page)
        return false;
    CZR_NuboExportOptions options;
    // The exporter takes a single resolution, so the horizontal one stands for both.
    options.resolution = m_options.resolutionX;
    options.selectedOnly = m_options.selectedOnly;
    options.registrationMarks = m_options.drawRegMarks;
    options.designSpaceCompatible = m_options.svgPointMode;
    // A unit outside 0 to 3 falls back to 0, pixels.
    options.unitOrOrigin = (m_options.svgUnits >= 0 && m_options.svgUnits <= 3) ? m_options.svgUnits : 0;
    options.curveResolution = 1;
    options.oneFilePerTile = m_options.exportTiles;
    options.tiles = m_options.tiles;
    CZR_NuboObjectExporterSvg exporter;
    return exporter.Export(m_document, m_page, path, options);
}

bool CZR_NuboImageExporter::SaveFcm(const FilePath& path)
{
    if (!m_page)
        return false;
    CZR_NuboExportOptions options;
    options.resolution = m_options.resolutionX;
    options.selectedOnly = m_options.selectedOnly;
    options.registrationMarks = m_options.drawRegMarks;
    CZR_NuboObjectExporterFcm exporter;
    return exporter.Export(m_document, m_page, path, options);
}

// ---- Batch conversion ----------------------------------------------------------------------------

namespace {

// Changes ASCII letters only, which is enough for matching the extensions svg and svgz.
std::u16string Lower(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

// True if a part between separators is exactly "..", or if the path is empty or starts with a
// separator. "a/../b.svg" is caught, while "a..b.svg" passes. Both slash kinds separate parts.
bool LeavesFolder(const std::u16string& relative)
{
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of(u"/\\", start);
        if (end == std::u16string::npos)
            end = relative.size();
        if (relative.compare(start, end - start, u"..") == 0)
            return true;
        start = end + 1;
    }
    return relative.empty() || relative[0] == u'/' || relative[0] == u'\\';
}

} // namespace

// The result speaks for the output folder alone: a source that cannot be imported or written is
// passed over and the run goes on. The finished callback follows every started one, and neither is
// called when the folder is refused.
bool CZR_NuboBatchFcmConverter::Convert(const std::vector<FilePath>& sources, const FilePath& outputFolder,
                                        const BatchFcmSettings& settings)
{
    if (outputFolder.IsEmpty() || !outputFolder.IsFolder())
        return false;
    if (settings.started)
        settings.started(settings.user, sources.size());
    std::u16string root = settings.sourceRoot.GetString();
    // The closing separator stops a root "/art" from matching "/artwork/x.svg".
    if (!root.empty() && root.back() != u'/' && root.back() != u'\\')
        root.push_back(u'/');
    for (size_t i = 0; i < sources.size(); ++i) {
        const FilePath& source = sources[i];
        // Reported before the extension is checked, so the index also counts sources that are then
        // skipped.
        if (settings.converting)
            settings.converting(settings.user, i, source);
        const std::u16string extension = Lower(source.GetExtension());
        if (extension != u"svg" && extension != u"svgz")
            continue;
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> object = importer.Import(source, 0);
        if (!object)
            continue;
        FilePath target;
        const std::u16string text = source.GetString();
        // The comparison is exact, case and separators included. With root "in/", the source
        // "in/a/b.svg" leaves "a/b.svg" and ends up as "a/b.fcm" in the output folder.
        const bool underRoot = settings.keepFolderStructure && !root.empty() && text.size() > root.size() &&
                               text.compare(0, root.size(), root) == 0;
        const std::u16string relative = underRoot ? text.substr(root.size()) : std::u16string();
        if (underRoot && !LeavesFolder(relative)) {
            target.JoinFolder(relative.c_str(), outputFolder);
            // The subfolder must exist before the file is written. If it cannot be made, the run
            // still continues with the next source.
            const FilePath folder(target.GetFolder(false));
            if (!folder.Exists())
                (void)folder.CreateFolder();
        } else {
            // A source outside the root keeps only its file name, so nothing lands outside the folder.
            target.JoinFolder(source.GetFileName(false).c_str(), outputFolder);
        }
        target.SetExtension(u".fcm");
        CZR_NuboExportOptions options;
        options.resolution = 72.0;
        CZR_NuboObjectExporterFcm exporter;
        (void)exporter.ExportObject(object.get(), target, options);
    }
    if (settings.finished)
        settings.finished(settings.user);
    return true;
}
