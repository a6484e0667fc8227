// Shadings, tiling patterns and image XObjects of a PDF page.

#include "formats/pdf/PdfPaint.h"

#include "core/ColorValue.h"
#include "formats/pdf/PdfObjects.h"
#include "formats/pdf/PdfParser.h"
#include "formats/pdf/PdfPictureCodecs.h"
#include "imaging/Image.h"
#include "imaging/codecs/CcittFax.h"
#include "imaging/codecs/ImageJpg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace PoDoFo;

namespace {

// Reads shadings, patterns and image XObjects from their dictionaries into objects ready to draw.
// A gradient takes its colour space and functions first, then works out colour stops for axial and
// radial shadings or an outline for the others. A pattern holds such a gradient or a content
// stream, which Tile runs once a cell through the parser. An image goes from ReadEntries to
// DecodeRaw, which picks the codec by the last filter and makes the raster; a mask may then add
// alpha before the Image callback gets it. The parser's counters can stop tiling and image
// decoding.
PdfMemDocument* DocumentOf(CZR_PDFParser* parser)
{
    return parser ? parser->GetDocument() : nullptr;
}

bool NumberKey(PdfMemDocument* document, PdfObject* dictionary, const char* key, double& out)
{
    // A missing or non-numeric entry leaves out untouched, so callers can set a default first. A
    // non-finite number fails too, but out has then been overwritten.
    PdfObject* value = pdfread::ResolvedKey(document, dictionary, key);
    if (!value || !pdfread::IsNumeric(*value))
        return false;
    out = pdfread::NumberOf(*value);
    return std::isfinite(out);
}

std::string NameKey(PdfMemDocument* document, PdfObject* dictionary, const char* key)
{
    // A missing entry and one of another kind both give an empty string.
    PdfObject* value = pdfread::ResolvedKey(document, dictionary, key);
    if (value && value->IsName())
        return value->GetName().GetName();
    return std::string();
}

} // namespace

// ---- Shadings ----------------------------------------------------------------------------------------------------------

CZR_PDFParser_Gradient::CZR_PDFParser_Gradient(CZR_PDFParser* owner)
    : colorSpace(owner, kPdfRoleFill), parser(owner)
{
}

CZR_PDFParser_Gradient::~CZR_PDFParser_Gradient() = default;

namespace {

// Whether the function is straight in t between the points its breakpoints give, so stops at
// those points draw it exactly.
bool IsPiecewiseLinear(const CZR_PDFParser_Function& function)
{
    // Exponent 1 makes C0 + x * (C1 - C0) a straight line in x.
    if (function.GetType() == 2)
        return static_cast<const CZR_PDFParser_FunctionExponential&>(function).exponent == 1.0;
    if (function.GetType() != 3)
        return false;
    // Stitching maps the input linearly and so adds no curve of its own; what counts is whether
    // all its parts are straight. A null part yields no outputs and counts as not straight.
    for (const auto& each : static_cast<const CZR_PDFParser_FunctionStitching&>(function).functions)
        if (!each || !IsPiecewiseLinear(*each))
            return false;
    return true;
}

// The stitching bounds of the function, in its own input.
void Breakpoints(const CZR_PDFParser_Function& function, std::vector<double>& out)
{
    if (function.GetType() != 3)
        return;
    // GetType alone vouches for this static_cast: another class that returned 3 would break it.
    const auto& stitching = static_cast<const CZR_PDFParser_FunctionStitching&>(function);
    out.insert(out.end(), stitching.bounds.begin(), stitching.bounds.end());
}

} // namespace

namespace {

// Reads numbers of a given width in bits, most significant first, from a mesh shading's data.
class BitReader {
public:
    // Keeps a reference, so the data must outlive the BitReader.
    explicit BitReader(const std::string& data) : m_data(data) {}
    bool Read(int bits, uint64_t& out)
    {
        // Works bit by bit, so values may start and end anywhere in a byte: from the byte 0xA5,
        // two reads of 4 bits give 10 and 5. When the data runs out it returns false with just
        // part of the value in out.
        out = 0;
        for (int i = 0; i < bits; ++i) {
            if (m_bit / 8 >= m_data.size())
                return false;
            const int value = (static_cast<uint8_t>(m_data[m_bit / 8]) >> (7 - m_bit % 8)) & 1;
            out = out << 1 | static_cast<uint64_t>(value);
            ++m_bit;
        }
        return true;
    }
    // Rounds up to the next byte and stays put when already on one: bit 13 goes to 16, bit 16
    // stays at 16.
    void ToByte() { m_bit = (m_bit + 7) / 8 * 8; }
    bool AtEnd() const { return m_bit / 8 >= m_data.size(); }

private:
    const std::string& m_data;
    size_t m_bit = 0;
};

// The convex hull of points (x y pairs), counter-clockwise, as x y pairs.
std::vector<double> ConvexHull(std::vector<std::pair<double, double>> points)
{
    // Sorting by x, then y, lets one pass left to right build the lower side and one pass back the
    // upper side. Duplicates go first, since fewer than three distinct points enclose no area.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return {};
    auto cross = [](const auto& o, const auto& a, const auto& b) {
        // Positive when o, a, b turn left, zero when they lie on one line, negative when they turn
        // right.
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<double, double>> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // Drops the last point as long as it makes no left turn, so points in the middle of a
        // straight side go as well.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // lower = k + 1 keeps this pass from removing points of the finished lower side. It starts at
    // the second to last point, as the last one already stands in the hull.
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    // The second pass ends on the first point again, so that copy is cut off.
    hull.resize(k - 1);
    std::vector<double> out;
    for (const auto& point : hull) {
        out.push_back(point.first);
        out.push_back(point.second);
    }
    // Points that all lie on one line leave two corners here and give an empty result.
    return hull.size() >= 3 ? out : std::vector<double>{};
}

} // namespace

void CZR_PDFParser_Gradient::ReadExtent(PdfObject* dictionary)
{
    PdfMemDocument* document = DocumentOf(parser);
    // Cleared first, so the early returns for unreadable meshes leave the extent empty.
    extent.clear();
    std::vector<double> values;
    if (shadingType == 1) {
        // The domain's rectangle through the shading's matrix.
        double d[4] = {0, 1, 0, 1};
        if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "Domain"), values) &&
            values.size() == 4)
            std::copy(values.begin(), values.end(), d);
        double m[6] = {1, 0, 0, 1, 0, 0};
        if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "Matrix"), values) &&
            values.size() == 6)
            std::copy(values.begin(), values.end(), m);
        // Domain holds x0 x1 y0 y1, so the corners pair d[0] or d[1] with d[2] or d[3], going
        // round the rectangle. Under the matrix [2 0 0 3 10 20] the corner (1, 1) lands on (2 +
        // 10, 3 + 20) = (12, 23).
        const double corners[4][2] = {{d[0], d[2]}, {d[1], d[2]}, {d[1], d[3]}, {d[0], d[3]}};
        for (const auto& [x, y] : corners) {
            extent.push_back(m[0] * x + m[2] * y + m[4]);
            extent.push_back(m[1] * x + m[3] * y + m[5]);
        }
        return;
    }
    if (shadingType < 4 || shadingType > 7 || !dictionary->HasStream())
        return;
    double bitsPerCoordinate = 0, bitsPerComponent = 0, bitsPerFlag = 0;
    (void)NumberKey(document, dictionary, "BitsPerCoordinate", bitsPerCoordinate);
    (void)NumberKey(document, dictionary, "BitsPerComponent", bitsPerComponent);
    (void)NumberKey(document, dictionary, "BitsPerFlag", bitsPerFlag);
    // Type 5 meshes are lattices without edge flags, so a BitsPerFlag entry found there must not
    // shift the reading.
    if (shadingType == 5)
        bitsPerFlag = 0;
    std::vector<double> decode;
    // The widths are limited before they are cast to int and used as bit counts. Decode needs at
    // least its first four numbers, the x and y ranges.
    if (!pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "Decode"), decode) ||
        decode.size() < 4 || bitsPerCoordinate < 1 || bitsPerCoordinate > 32 || bitsPerComponent < 1 ||
        bitsPerComponent > 16 || bitsPerFlag < 0 || bitsPerFlag > 8)
        return;
    // With functions, each colour in the data is one parameter value; otherwise it has a number
    // for each component. Read has to set the colour space and the functions before this, or the
    // wrong number of bits would be skipped.
    const int components = functions.empty() ? std::max(1, colorSpace.SampleComponents()) : 1;
    std::string data;
    constexpr size_t kMaxMeshBytes = 64u * 1024 * 1024;
    if (!pdfread::DecodedStream(dictionary, data, kMaxMeshBytes))
        return;
    BitReader bits(data);
    const int coordinateBits = static_cast<int>(bitsPerCoordinate);
    // The largest value that fits in the coordinate's bits, 255 for 8 bits: with Decode 0 to 100 a
    // stored 51 becomes 51 * 100 / 255 = 20.
    const double top = std::ldexp(1.0, coordinateBits) - 1.0;
    std::vector<std::pair<double, double>> points;
    constexpr size_t kMaxMeshPoints = 1000000;
    auto point = [&]() {
        uint64_t x = 0, y = 0;
        // Both coordinates are read before the point is added, so data that ends between them adds
        // nothing.
        if (!bits.Read(coordinateBits, x) || !bits.Read(coordinateBits, y))
            return false;
        points.emplace_back(decode[0] + double(x) * (decode[1] - decode[0]) / top,
                            decode[2] + double(y) * (decode[3] - decode[2]) / top);
        return true;
    };
    // Colours play no part in the outline; they are read just to bring the bit position to what
    // follows them.
    auto colours = [&](int count) {
        uint64_t skipped = 0;
        for (int i = 0; i < count * components; ++i)
            if (!bits.Read(static_cast<int>(bitsPerComponent), skipped))
                return false;
        return true;
    };
    // Data that ends in the middle of a record ends the loop, and the points read so far still
    // make the hull. The cap is tested once a record, so a patch can pass it by a few points.
    while (!bits.AtEnd() && points.size() < kMaxMeshPoints) {
        uint64_t flag = 0;
        if (bitsPerFlag > 0 && !bits.Read(static_cast<int>(bitsPerFlag), flag))
            break;
        if (shadingType <= 5) {
            // A vertex of a triangle, on a byte boundary of its own.
            if (!point() || !colours(1))
                break;
        } else {
            // A patch: its boundary and (tensor) inner points; one that goes on from the last
            // patch shares one side with it.
            const int count = (shadingType == 6 ? 12 : 16) - (flag != 0 ? 4 : 0);
            // A new type 6 patch has 12 points and 4 colours, a continued one 12 - 4 = 8 points
            // and 2 colours; for type 7 it is 16 or 12 points with the same colour counts.
            bool whole = true;
            for (int i = 0; i < count && whole; ++i)
                whole = point();
            if (!whole || !colours(flag != 0 ? 2 : 4))
                break;
        }
        bits.ToByte();
    }
    // The hull of the points (control points of patches included: a patch lies within them).
    extent = ConvexHull(std::move(points));
}

bool CZR_PDFParser_Gradient::Read(PdfObject* dictionary)
{
    PdfMemDocument* document = DocumentOf(parser);
    if (!dictionary || !dictionary->IsDictionary())
        return false;
    // Has to come before Background, ReadExtent and ReadStops, which all work with this colour
    // space.
    if (!colorSpace.SetFromObject(pdfread::Key(dictionary, "ColorSpace")))
        return false;
    double type = 0.0;
    if (!NumberKey(document, dictionary, "ShadingType", type))
        return false;
    shadingType = static_cast<int32_t>(type);
    std::vector<double> values;
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "BBox"), values) &&
        values.size() == 4) {
        // The corners may be given in any order: [100 50 0 0] is stored as 0 0 100 50.
        hasBBox = true;
        bbox[0] = std::min(values[0], values[2]);
        bbox[1] = std::min(values[1], values[3]);
        bbox[2] = std::max(values[0], values[2]);
        bbox[3] = std::max(values[1], values[3]);
    }
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "Background"), values) &&
        !values.empty()) {
        // The colour space's own components serve as working storage here, so those of an earlier
        // colour are cleared first.
        colorSpace.ClearComponents();
        for (size_t i = 0; i < values.size(); ++i)
            colorSpace.SetComponent(values[i], i);
        hasBackground = true;
        background = colorSpace.ComponentsToRgb();
    }
    // Mesh shadings (4 to 7) carry their colours in their stream; their functions, when given,
    // take the parametric value, and function-based shadings (1) take a point: the middle of the
    // domain stands for them.
    PdfObject* function = pdfread::ResolvedKey(document, dictionary, "Function");
    if (function && function->IsArray()) {
        // One function per colour component.
        for (PdfObject& item : function->GetArray())
            if (auto made = CZR_PDFParser_Function::Create(&item, parser))
                functions.push_back(std::move(made));
    } else if (function) {
        // Create follows references by itself, so the unresolved entry will do.
        if (auto made = CZR_PDFParser_Function::Create(pdfread::Key(dictionary, "Function"), parser))
            functions.push_back(std::move(made));
    }
    if (shadingType != 2 && shadingType != 3) {
        ReadExtent(dictionary);
        uint32_t color = 0;
        // Each end is halved before adding, which keeps the sum of two huge ends from overflowing.
        // When no function gives a colour, Background stands in; without one, m_middle keeps its
        // initial value.
        if (!functions.empty() &&
            ColorAt(functions.front()->domain[0][0] * 0.5 + functions.front()->domain[0][1] * 0.5, color))
            m_middle = color;
        else if (hasBackground)
            m_middle = background;
        return true;
    }
    std::vector<double> coords;
    // Axial shadings give two points as x0 y0 x1 y1, radial ones two circles as x0 y0 r0 x1 y1 r1.
    // A list of another length is refused, so the copy moves exactly four or six numbers.
    const size_t needed = shadingType == 2 ? 4 : 6;
    if (!pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "Coords"), coords) ||
        coords.size() != needed)
        return false;
    std::copy(coords.begin(), coords.end(), shadingType == 2 ? axial : radial);
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "Domain"), values) &&
        values.size() == 2) {
        domain[0] = values[0];
        domain[1] = values[1];
    }
    if (PdfObject* ends = pdfread::ResolvedKey(document, dictionary, "Extend"); ends && ends->IsArray()) {
        const PdfArray& array = ends->GetArray();
        // Items after the second are ignored, and one that is no boolean counts as false.
        for (size_t i = 0; i < 2 && i < array.size(); ++i)
            extend[i] = array[i].IsBool() && array[i].GetBool();
    }
    if (!function)
        return false;
    // Runs last because it needs the final domain. If no function could be built, the stops stay
    // empty and the shading still counts as read.
    ReadStops();
    return true;
}

bool CZR_PDFParser_Gradient::ColorAt(double t, uint32_t& color)
{
    // Numbers the outputs of all functions in one run, so one function with three outputs and
    // three functions with one each fill the same components 0 to 2. The components the colour
    // space held before are lost.
    colorSpace.ClearComponents();
    size_t index = 0;
    std::vector<double> outputs;
    for (const auto& each : functions) {
        each->Evaluate(&t, outputs);
        for (double v : outputs)
            colorSpace.SetComponent(v, index++);
    }
    // Sampled and PostScript functions give no outputs, so a shading made of those alone has no
    // colour at any t.
    if (index == 0)
        return false;
    color = colorSpace.ComponentsToRgb();
    return true;
}

void CZR_PDFParser_Gradient::ReadStops()
{
    if (functions.empty())
        return;
    // Breakpoints draw straight pieces exactly; anything curved is sampled finely enough that the
    // gradient's own straight pieces follow it.
    std::vector<double> at = {domain[0], domain[1]};
    bool linear = true;
    for (const auto& each : functions) {
        Breakpoints(*each, at);
        // One function that is not straight is enough to have the samples added for all of them.
        linear = linear && IsPiecewiseLinear(*each);
    }
    // 31 inner samples and the two ends cut the domain into 32 equal parts. The stitching bounds
    // stay in the list beside them, so corners of the curve are still hit.
    constexpr int kSamples = 32;
    if (!linear)
        for (int i = 1; i < kSamples; ++i)
            at.push_back(domain[0] + (domain[1] - domain[0]) * i / kSamples);
    // Domain may run downwards, so its ends are put in order for the range test.
    const double low = std::min(domain[0], domain[1]);
    const double high = std::max(domain[0], domain[1]);
    std::sort(at.begin(), at.end());
    // A stitching function's bounds can repeat the domain's ends or a sample; each t shall make
    // one stop.
    at.erase(std::unique(at.begin(), at.end()), at.end());
    const double span = domain[1] - domain[0];
    for (double t : at) {
        if (!std::isfinite(t) || t < low || t > high)
            continue;
        CZR_PDFParser_GradientStop stop;
        if (!ColorAt(t, stop.color))
            continue;
        // Offsets run from 0 at domain[0] to 1 at domain[1]. For the domain [1 0], t = 0.25 gives
        // (0.25 - 1) / -1 = 0.75: rising t then means falling offsets, which is why the stops are
        // sorted again afterwards.
        stop.offset = span != 0.0 ? (t - domain[0]) / span : 0.0;
        stops.push_back(stop);
    }
    std::sort(stops.begin(), stops.end(), [](const CZR_PDFParser_GradientStop& a, const CZR_PDFParser_GradientStop& b) {
        return a.offset < b.offset;
    });
    // The middle is taken by count and not by offset: of 33 stops it is index 16.
    if (!stops.empty())
        m_middle = stops[stops.size() / 2].color;
}

uint32_t CZR_PDFParser_Gradient::RepresentativeColor() const
{
    return m_middle;
}

// ---- Tiling patterns ---------------------------------------------------------------------------------------------------

CZR_PDFParser_Pattern::CZR_PDFParser_Pattern(CZR_PDFParser* owner) : colorSpace(owner, kPdfRoleFill), parser(owner) {}

CZR_PDFParser_Pattern::~CZR_PDFParser_Pattern() = default;

bool CZR_PDFParser_Pattern::Read(PdfObject* object)
{
    PdfMemDocument* document = DocumentOf(parser);
    object = pdfread::Resolve(document, object);
    if (!object)
        return false;
    object->DelayedStreamLoad();
    if (!object->IsDictionary())
        return false;
    double value = 0.0;
    if (!NumberKey(document, object, "PatternType", value))
        return false;
    patternType = static_cast<int32_t>(value);
    // Shading patterns have no cell, so the entries required from here on are not asked of them.
    if (patternType == 2)
        return ReadShadingPattern(object);
    if (!NumberKey(document, object, "PaintType", value))
        return false;
    paintType = static_cast<int32_t>(value);
    if (!NumberKey(document, object, "TilingType", value))
        return false;
    tilingType = static_cast<int32_t>(value);
    PdfObject* box = pdfread::ResolvedKey(document, object, "BBox");
    if (!box)
        return false;
    std::vector<double> numbers;
    // BBox must be present, but one that is not four numbers is passed over and bbox keeps its
    // initial values.
    if (pdfread::NumbersOf(document, box, numbers) && numbers.size() == 4)
        std::copy(numbers.begin(), numbers.end(), bbox);
    if (!NumberKey(document, object, "XStep", xStep) || !NumberKey(document, object, "YStep", yStep))
        return false;
    // The pointer leads into the document, which must therefore outlive the pattern. A pattern
    // without Resources is refused.
    m_resources = pdfread::Key(object, "Resources");
    if (!m_resources)
        return false;
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, object, "Matrix"), numbers) &&
        numbers.size() == 6) {
        hasMatrix = true;
        std::copy(numbers.begin(), numbers.end(), matrix);
    }
    // Tile gives this object to EnterNested, so it has to be set before a pattern is tiled.
    m_key = object;
    return parser ? parser->DecodeContent(object, content) : pdfread::DecodedStream(object, content);
}

bool CZR_PDFParser_Pattern::ReadShadingPattern(PdfObject* object)
{
    PdfMemDocument* document = DocumentOf(parser);
    std::vector<double> numbers;
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, object, "Matrix"), numbers) &&
        numbers.size() == 6) {
        hasMatrix = true;
        std::copy(numbers.begin(), numbers.end(), matrix);
    }
    // The shading may be given directly or by reference; mesh shadings are streams, read alike.
    PdfObject* dictionary = pdfread::ResolvedKey(document, object, "Shading");
    if (!dictionary || !dictionary->IsDictionary())
        return false;
    // Built aside and moved in after a successful Read, so shading never holds a half-read
    // gradient.
    auto read = std::make_unique<CZR_PDFParser_Gradient>(parser);
    if (!read->Read(dictionary))
        return false;
    shading = std::move(read);
    return true;
}

bool CZR_PDFParser_Pattern::Tile(double x0, double y0, double x1, double y1)
{
    // Tells afterwards how many cells were run; the result of Tile is true even when there were
    // none.
    m_cellsDrawn = 0;
    // EnterNested stands last so that it is called just when the cell will be drawn. Its success
    // is matched by LeaveNested at the end, and a return added in between would break that
    // balance.
    if (!parser || content.empty() || !parser->EnterNested(m_key))
        return true;
    // The cell's names resolve in the pattern's own resources first.
    const bool pushed = parser->PushResources(m_resources);
    // A step that is not positive, or an edge that is not finite, allows no repeat in that
    // direction, so a single column is drawn; the same holds for rows.
    const bool stepX = xStep > 0.0 && std::isfinite(x0) && std::isfinite(x1);
    const bool stepY = yStep > 0.0 && std::isfinite(y0) && std::isfinite(y1);
    double y = std::isfinite(y0) ? y0 : 0.0;
    bool full = false;
    while (!full) {
        double x = std::isfinite(x0) ? x0 : 0.0;
        while (!full) {
            // CountCell comes last, so no cell is counted once another limit is reached. Setting
            // full ends both loops, where a plain break would go on with the next row.
            full = m_cellsDrawn >= CZR_PDFParser::kMaxTileCells || parser->OverBudget() || !parser->CountCell();
            if (full)
                break;
            // The cell moves by a matrix of its own, so forms and images it draws move with it.
            const double shift[6] = {1.0, 0.0, 0.0, 1.0, x, y};
            (void)parser->RunIsolated(content, 0.0, 0.0, shift);
            ++m_cellsDrawn;
            if (!stepX)
                break;
            // From x0 = 0 to x1 = 10 with a step of 4 the cells start at 0, 4 and 8, and 12 ends
            // the row. The test next <= x catches a step too small to change a large x, which
            // would otherwise repeat the same cell until a limit is hit.
            const double next = x + xStep;
            // A cell that would start on the far edge paints nothing inside the shape.
            if (next <= x || next >= x1)
                break;
            x = next;
        }
        if (!stepY)
            break;
        const double next = y + yStep;
        if (next <= y || next >= y1)
            break;
        y = next;
    }
    // Popped just when PushResources reported a push; otherwise the resources of the surrounding
    // content would be removed.
    if (pushed)
        parser->PopResources();
    parser->LeaveNested();
    return true;
}

// ---- Images --------------------------------------------------------------------------------------------------------------

CZR_PDFParser_Image::CZR_PDFParser_Image(CZR_PDFParser* owner) : colorSpace(owner, kPdfRoleFill), parser(owner) {}

CZR_PDFParser_Image::~CZR_PDFParser_Image() = default;

bool CZR_PDFParser_Image::ReadEntries(PdfObject* object)
{
    PdfMemDocument* document = DocumentOf(parser);
    if (!object || !object->IsDictionary())
        return false;
    double w = 0.0, h = 0.0;
    if (!NumberKey(document, object, "Width", w) || !NumberKey(document, object, "Height", h))
        return false;
    // Limits both sizes before the cast to int32_t and keeps their product at 1e18 or less, which
    // fits in 64 bits.
    if (w < 1.0 || h < 1.0 || w > 1e9 || h > 1e9)
        return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > CZR_PDFParser::kMaxImagePixels)
        return false;
    if (PdfObject* mask = pdfread::ResolvedKey(document, object, "ImageMask"))
        imageMask = mask->IsBool() && mask->GetBool();
    // A mask has one bit a sample and no colour space of its own.
    if (!imageMask)
        if (PdfObject* space = pdfread::Key(object, "ColorSpace"))
            (void)colorSpace.SetFromObject(space);
    double bits = 8.0;
    if (imageMask)
        bitsPerComponent = 1;
    else if (NumberKey(document, object, "BitsPerComponent", bits))
        bitsPerComponent = static_cast<int32_t>(bits);
    PdfObject* list = pdfread::ResolvedKey(document, object, "Filter");
    filters.clear();
    // Names are stored in full form and in the order of decoding, so DecodeRaw finds the image
    // codec in last place. An item that is no name becomes "?", which DecodeFiltered refuses.
    if (list && list->IsName()) {
        filters.push_back(pdfread::FullFilterName(list->GetName().GetName()));
    } else if (list && list->IsArray()) {
        for (const PdfObject& item : list->GetArray())
            filters.push_back(item.IsName() ? pdfread::FullFilterName(item.GetName().GetName()) : std::string("?"));
    }
    filter = filters.empty() ? std::string() : filters.front();
    // NumbersOf can fail with some numbers already stored, and a partial Decode must not reach
    // BuildRaster.
    if (!pdfread::NumbersOf(document, pdfread::ResolvedKey(document, object, "Decode"), decode))
        decode.clear();
    intent = NameKey(document, object, "Intent");
    name = NameKey(document, object, "Name");
    return true;
}

uint64_t CZR_PDFParser_Image::SampleBytes() const
{
    // A result of 0 stands for a size that cannot be told, as with an unknown colour space;
    // DecodeRaw gives up on it for data that does not carry its own size.
    const int32_t components = imageMask ? 1 : colorSpace.SampleComponents();
    if (components <= 0 || width <= 0 || height <= 0 || bitsPerComponent <= 0 || bitsPerComponent > 16)
        return 0;
    // Each row is rounded up to whole bytes: 10 pixels of 3 components at 1 bit are 30 bits, so 4
    // bytes, and 5 rows take 20.
    const uint64_t rowBytes = (uint64_t(width) * uint64_t(components) * uint64_t(bitsPerComponent) + 7) / 8;
    return rowBytes * uint64_t(height);
}

bool CZR_PDFParser_Image::Read(PdfObject* object)
{
    if (!ReadEntries(object) || !object->HasStream())
        return false;
    std::string raw;
    // The colour key must be known before DecodeRaw, since BuildRaster makes the alpha channel
    // from it. ApplyMask has to wait until after, since it works on the finished raster.
    ReadColorKey(object);
    if (!pdfread::RawStream(object, raw) || !DecodeRaw(raw, object))
        return false;
    if (!imageMask)
        ApplyMask(object);
    // Hidden content is still decoded but not reported. The callback gets a borrowed pointer to
    // this image.
    if (parser && parser->callbacks.Image && !parser->HiddenContent())
        parser->callbacks.Image(this, parser->callbacks.userData);
    return true;
}

bool CZR_PDFParser_Image::ReadInline(PdfObject* entries, const std::string& data)
{
    // Inline images take their bytes from the caller, and neither ReadColorKey nor ApplyMask runs
    // for them.
    if (!ReadEntries(entries) || !DecodeRaw(data, entries))
        return false;
    if (parser && parser->callbacks.Image && !parser->HiddenContent())
        parser->callbacks.Image(this, parser->callbacks.userData);
    return true;
}

void CZR_PDFParser_Image::ReadColorKey(PdfObject* object)
{
    colorKey.clear();
    PdfMemDocument* document = DocumentOf(parser);
    // A soft mask holds over a colour key.
    PdfObject* soft = pdfread::ResolvedKey(document, object, "SMask");
    if (imageMask || (soft && soft->HasStream()))
        return;
    std::vector<double> ranges;
    const int32_t components = colorSpace.SampleComponents();
    // A colour key has a low and a high number for each component, so 6 numbers for RGB. A Mask
    // that is a stencil stream is no array and fails here, which leaves the key empty.
    if (components <= 0 || !pdfread::NumbersOf(document, pdfread::ResolvedKey(document, object, "Mask"), ranges) ||
        ranges.size() != 2 * size_t(components))
        return;
    // Limited to what 16 bits can hold, the widest samples BuildRaster compares with the key.
    for (double value : ranges)
        colorKey.push_back(static_cast<uint32_t>(std::clamp(std::round(value), 0.0, 65535.0)));
}

void CZR_PDFParser_Image::ApplyMask(PdfObject* object)
{
    // A soft mask (SMask, its grey levels the opacity) or a stencil (Mask as an image mask, which
    // shows the picture where it would paint) gives the picture its transparency, as viewers show
    // it. Another size than the picture's is sampled to it.
    PdfMemDocument* document = DocumentOf(parser);
    PdfObject* soft = pdfread::ResolvedKey(document, object, "SMask");
    PdfObject* stencil = pdfread::ResolvedKey(document, object, "Mask");
    PdfObject* mask = soft && soft->HasStream() ? soft : stencil && stencil->HasStream() ? stencil : nullptr;
    // Works on rasters of three bytes a pixel. One that already has an alpha byte from a colour
    // key is left alone, and so is an image that names itself as its mask.
    if (!mask || !raster || raster->GetBytesPerPixel() != 3 || mask == object)
        return;
    CZR_PDFParser_Image alpha(parser);
    std::string raw;
    // Calls ReadEntries and DecodeRaw instead of Read, so the mask's own masks are not followed
    // and no callback is made for it. A stencil has to be an image mask and a soft mask must not
    // be one, because the opacity is taken from a different byte in each case.
    if (!alpha.ReadEntries(mask) || alpha.imageMask != (mask == stencil) || !pdfread::RawStream(mask, raw) ||
        !alpha.DecodeRaw(raw, mask) || !alpha.raster)
        return;
    const CZR_Image& levels = *alpha.raster;
    auto combined = std::make_unique<CZR_Image>();
    if (!combined->Create(width, height, 32))
        return;
    combined->SetDpi(72, 72);
    const int levelBytes = levels.GetBytesPerPixel();
    for (int y = 0; y < height; ++y) {
        // Scales the row down to the mask's rows: a mask of 2 rows under a picture of 4 gives 0,
        // 0, 1, 1. The product is formed in 64 bits so that it cannot overflow.
        const int my = static_cast<int>(int64_t(y) * levels.GetHeight() / height);
        for (int x = 0; x < width; ++x) {
            const int mx = static_cast<int>(int64_t(x) * levels.GetWidth() / width);
            const uint8_t* from = raster->GetPixels() + (size_t(y) * width + x) * 3;
            const uint8_t* level = levels.GetPixels() + (size_t(my) * levels.GetWidth() + mx) * levelBytes;
            uint8_t* to = combined->GetPixels() + (size_t(y) * width + x) * 4;
            std::memcpy(to, from, 3);
            // A stencil's raster is opaque where it paints; a soft mask's grey is the opacity.
            to[3] = alpha.imageMask ? level[3] : level[0];
        }
    }
    raster = std::move(combined);
}

bool CZR_PDFParser_Image::DecodeRaw(const std::string& raw, PdfObject* dictionary)
{
    // Charged before any decoding, so an image the parser refuses costs little work. Masks pass
    // through here as well and are charged too.
    if (parser && !parser->CountImagePixels(uint64_t(width) * uint64_t(height)))
        return false;
    // An image codec is taken off the list only in last place: for ASCII85Decode followed by
    // DCTDecode, the first stage runs in DecodeFiltered and leaves the JPEG bytes. A codec in an
    // earlier place stays in the list and makes DecodeFiltered fail.
    std::vector<std::string> stages = filters;
    const bool jpeg = !stages.empty() && stages.back() == "DCTDecode";
    const bool fax = !stages.empty() && stages.back() == "CCITTFaxDecode";
    const bool jbig2 = !stages.empty() && stages.back() == "JBIG2Decode";
    const bool jpx = !stages.empty() && stages.back() == "JPXDecode";
    if (jpeg || fax || jbig2 || jpx)
        stages.pop_back();
    // The decoded samples of the declared size, and a little more: a stream that expands past
    // that is no picture of that size. A JPEG file is at most about its samples' size, and so
    // are JPEG 2000 and JBIG2 data, which carry their own size.
    const bool ownSize = jpeg || jpx || jbig2;
    const uint64_t samples =
        ownSize ? uint64_t(width) * uint64_t(height) * 4 : SampleBytes();
    if (samples == 0)
        return false;
    // An RGB image of 100 by 100 at 8 bits has 30000 sample bytes, so the limit is 30000 + 3750 +
    // 4096 = 37846. For codecs that carry their own size, DecodeFiltered is allowed twice the
    // limit and 1 MiB more.
    const size_t limit = static_cast<size_t>(std::min<uint64_t>(samples + samples / 8 + 4096, SIZE_MAX / 2));
    std::string bytes;
    const PdfDictionary* parameters = dictionary && dictionary->IsDictionary() ? &dictionary->GetDictionary() : nullptr;
    if (!pdfread::DecodeFiltered(raw, stages, parameters, ownSize ? limit * 2 + (1u << 20) : limit, bytes))
        return false;
    // JPEG and JPEG 2000 set up the raster in their own methods. The JBIG2 and fax branches just
    // replace bytes with rows of samples for the shared BuildRaster call at the end.
    if (jpeg)
        return DecodeJpeg(bytes);
    if (jpx)
        return DecodeJpx(bytes);
    if (jbig2) {
        // The segments shared by the file's pictures stand in a stream of their own.
        PdfMemDocument* document = DocumentOf(parser);
        PdfObject* parms = pdfread::ResolvedKey(document, dictionary, "DecodeParms");
        // In a list the last entry belongs to the last filter, which is the JBIG2 stage here.
        if (parms && parms->IsArray() && !parms->GetArray().empty())
            parms = pdfread::Resolve(document, &parms->GetArray().back());
        std::string globals;
        // The shared segments are optional: a missing stream or one that cannot be decoded leaves
        // the string empty.
        if (PdfObject* shared = pdfread::ResolvedKey(document, parms, "JBIG2Globals"))
            (void)pdfread::DecodedStream(shared, globals, limit);
        // JBIG2 data is bilevel.
        std::string rows;
        if ((!imageMask && bitsPerComponent != 1) || !pdfpicture::DecodeJbig2(bytes, globals, width, height, rows))
            return false;
        bytes = std::move(rows);
    }
    if (fax) {
        // The fax stage's parameters: the DecodeParms entry, or its last in a list of them.
        PdfMemDocument* document = DocumentOf(parser);
        PdfObject* parms = pdfread::ResolvedKey(document, dictionary, "DecodeParms");
        if (parms && parms->IsArray() && !parms->GetArray().empty())
            parms = pdfread::Resolve(document, &parms->GetArray().back());
        CcittFaxParameters fax;
        // The image's height is the default number of rows; a Rows entry of at least 1 replaces
        // it.
        fax.rows = height;
        double value = 0.0;
        if (parms && parms->IsDictionary()) {
            // Numbers are limited before the cast, which would be undefined for values outside
            // int32_t. A K of -4 becomes -1 and so stays negative, the sign being what selects the
            // fax coding.
            if (NumberKey(document, parms, "K", value))
                fax.k = static_cast<int32_t>(std::clamp(value, -1.0, 1e6));
            if (NumberKey(document, parms, "Columns", value))
                fax.columns = static_cast<int32_t>(std::clamp(value, 0.0, 1e7));
            if (NumberKey(document, parms, "Rows", value) && value >= 1.0)
                fax.rows = static_cast<int32_t>(std::min(value, 1e7));
            PdfObject* flag = pdfread::ResolvedKey(document, parms, "BlackIs1");
            fax.blackIs1 = flag && flag->IsBool() && flag->GetBool();
            flag = pdfread::ResolvedKey(document, parms, "EncodedByteAlign");
            fax.encodedByteAlign = flag && flag->IsBool() && flag->GetBool();
            flag = pdfread::ResolvedKey(document, parms, "EndOfLine");
            fax.endOfLine = flag && flag->IsBool() && flag->GetBool();
        }
        // Fax data is bilevel.
        if (!imageMask && bitsPerComponent != 1)
            return false;
        std::string samples;
        if (!DecodeCcittFax(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fax, samples))
            return false;
        bytes = std::move(samples);
    }
    raster = BuildRaster(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return raster != nullptr;
}

bool CZR_PDFParser_Image::DecodeJpx(const std::string& bytes)
{
    int32_t w = 0, h = 0, n = 0;
    std::string decoded;
    if (!pdfpicture::DecodeJpx(bytes, CZR_PDFParser::kMaxImagePixels, w, h, n, decoded))
        return false;
    // The picture's own colour space where the dictionary gives none; components beyond the
    // space's (an alpha channel) are passed over.
    if (colorSpace.SampleComponents() <= 0)
        (void)colorSpace.SetFromName(n >= 3 ? "DeviceRGB" : "DeviceGray");
    // Asked again because the colour space may just have been set. A space with more components
    // than the stream has cannot be filled, so that is refused.
    const int32_t kept = colorSpace.SampleComponents();
    if (kept <= 0 || kept > n)
        return false;
    if (kept < n) {
        // Keeps the first bytes of each pixel and closes the gaps: going from 4 components to 3,
        // pixel 2 moves from offset 8 to offset 6.
        std::string fewer(size_t(w) * size_t(h) * size_t(kept), '\0');
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
            std::memcpy(&fewer[i * kept], &decoded[i * n], size_t(kept));
        decoded.swap(fewer);
    }
    // The stream's own size and depth hold over the dictionary's.
    width = w;
    height = h;
    // BuildRaster takes size, depth and Decode from the fields, so all of them are set before the
    // call. A Decode array left in place would be applied to the samples again.
    bitsPerComponent = 8;
    decode.clear();
    raster = BuildRaster(reinterpret_cast<const uint8_t*>(decoded.data()), decoded.size());
    return raster != nullptr;
}

bool CZR_PDFParser_Image::DecodeJpeg(const std::string& bytes)
{
    // The bytes are a JPEG file; the picture decoder reads them and converts to RGB.
    CZR_ImageJpg jpeg;
    if (!jpeg.DecodeMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        return false;
    // Three or four bytes a pixel are accepted. The copy drops a fourth, so the raster has exactly
    // three, as ApplyMask needs.
    const int bytesPerPixel = jpeg.GetBytesPerPixel();
    if (jpeg.GetWidth() <= 0 || jpeg.GetHeight() <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4) ||
        uint64_t(jpeg.GetWidth()) * uint64_t(jpeg.GetHeight()) > CZR_PDFParser::kMaxImagePixels)
        return false;
    auto image = std::make_unique<CZR_Image>();
    if (!image->Create(jpeg.GetWidth(), jpeg.GetHeight(), 24))
        return false;
    const size_t pixels = size_t(jpeg.GetWidth()) * size_t(jpeg.GetHeight());
    const uint8_t* from = jpeg.GetPixels();
    uint8_t* to = image->GetPixels();
    for (size_t i = 0; i < pixels; ++i)
        std::memcpy(to + 3 * i, from + bytesPerPixel * i, 3);
    image->SetDpi(72, 72);
    raster = std::move(image);
    return true;
}

std::unique_ptr<CZR_Image> CZR_PDFParser_Image::BuildRaster(const uint8_t* samples, size_t length) const
{
    const int32_t components = imageMask ? 1 : colorSpace.SampleComponents();
    const int32_t bits = imageMask ? 1 : bitsPerComponent;
    // Other bit depths would break sampleAt, which relies on a sample of less than 8 bits never
    // crossing a byte boundary.
    if (!samples || components <= 0 || width <= 0 || height <= 0 ||
        (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16))
        return nullptr;
    const uint64_t pixelCount = uint64_t(width) * uint64_t(height);
    if (pixelCount > CZR_PDFParser::kMaxImagePixels)
        return nullptr;
    // Rows start on byte boundaries.
    const uint64_t rowBytes = (uint64_t(width) * uint64_t(components) * uint64_t(bits) + 7) / 8;
    // All rows must be present, which keeps each later read of a sample inside the buffer. Extra
    // bytes at the end are ignored.
    if (rowBytes * uint64_t(height) > length)
        return nullptr;
    const bool indexed =
        !imageMask && colorSpace.family == kPdfSpaceSpecial && colorSpace.specialKind == kPdfSpecialIndexed;
    // The palette lookup uses size() - 1, which would wrap around for an empty palette.
    if (indexed && colorSpace.palette.empty())
        return nullptr;
    auto image = std::make_unique<CZR_Image>();
    // An empty key does not match the component count and so switches keying off. Stencils and
    // keyed images get a fourth byte for their alpha.
    const bool keyed = !imageMask && colorKey.size() == 2 * size_t(components);
    const int bytesPerPixel = imageMask || keyed ? 4 : 3;
    if (!image->Create(width, height, bytesPerPixel * 8))
        return nullptr;
    image->SetDpi(72, 72);
    const uint32_t maxValue = bits == 16 ? 65535u : (1u << bits) - 1u;
    // Decode maps a sample's range onto the component's; an indexed image's onto its indices.
    const bool decoding = decode.size() >= 2 * size_t(components);
    auto decoded = [&](uint32_t value, int32_t component) -> double {
        const double unit = value / double(maxValue);
        if (!decoding)
            return indexed ? double(value) : unit;
        // With 8 bits and Decode [1 0] a sample of 51 gives 1 + 0.2 * (0 - 1) = 0.8. For an
        // indexed image of 4 bits with Decode [0 15] a sample of 7 stays 7.
        const double d0 = decode[2 * size_t(component)], d1 = decode[2 * size_t(component) + 1];
        return indexed ? d0 + value * (d1 - d0) / maxValue : d0 + unit * (d1 - d0);
    };
    // Sample i of a row, as a value of bits bits.
    auto sampleAt = [&](const uint8_t* row, uint64_t index) -> uint32_t {
        switch (bits) {
        case 16:
            return uint32_t(row[2 * index]) << 8 | row[2 * index + 1];
        case 8:
            return row[index];
        default: {
            // At 2 bits, sample 2 starts at bit 4 of byte 0 and is shifted right by 8 - 4 - 2 = 2;
            // maxValue then masks off the samples before it.
            const uint64_t bit = index * uint64_t(bits);
            const uint32_t byte = row[bit / 8];
            const uint32_t shift = 8 - uint32_t(bit % 8) - uint32_t(bits);
            return (byte >> shift) & maxValue;
        }
        }
    };
    // Limits the level first, because one outside 0 to 1 would wrap in the byte. A level of 0.5
    // gives 127.5, which rounds to 128.
    auto byteOf = [](double level) { return uint8_t(std::lround(std::clamp(level, 0.0, 1.0) * 255.0)); };
    uint8_t* out = image->GetPixels();
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* source = samples + uint64_t(row) * rowBytes;
        for (int32_t column = 0; column < width; ++column) {
            const uint64_t first = uint64_t(column) * uint64_t(components);
            uint8_t* pixel = out + (uint64_t(row) * uint64_t(width) + uint64_t(column)) * bytesPerPixel;
            if (imageMask) {
                // A sample of 0 paints, or of 1 with Decode [1 0].
                const bool paints = decoded(sampleAt(source, first), 0) < 0.5;
                // Stencil pixels are black and carry their shape in the alpha byte alone, which is
                // the byte ApplyMask takes.
                pixel[0] = pixel[1] = pixel[2] = 0;
                pixel[3] = paints ? 255 : 0;
            } else if (indexed) {
                // Rounds to the nearest index and holds it inside the palette. The cap of 1e9
                // comes before the cast, so a huge Decode value cannot overflow it.
                const double at = std::floor(decoded(sampleAt(source, first), 0) + 0.5);
                const size_t index =
                    at > 0.0 ? std::min<size_t>(static_cast<size_t>(std::min(at, 1e9)), colorSpace.palette.size() - 1)
                             : 0;
                const uint32_t entry = colorSpace.palette[index];
                // Palette entries hold the first colour channel in the lowest byte.
                pixel[0] = uint8_t(entry & 0xFF);
                pixel[1] = uint8_t((entry >> 8) & 0xFF);
                pixel[2] = uint8_t((entry >> 16) & 0xFF);
            } else if (components == 1 || components == 2) {
                pixel[0] = pixel[1] = pixel[2] = byteOf(decoded(sampleAt(source, first), 0));
            } else if (components == 3) {
                for (int i = 0; i < 3; ++i)
                    pixel[i] = byteOf(decoded(sampleAt(source, first + i), i));
            } else {
                // Four or more components end up here: the first four are taken as CMYK and
                // further ones are passed over.
                double r, g, b;
                CmykToRgb(decoded(sampleAt(source, first), 0), decoded(sampleAt(source, first + 1), 1),
                          decoded(sampleAt(source, first + 2), 2), decoded(sampleAt(source, first + 3), 3), r, g, b);
                const uint32_t packed = PackPdfRgb(r, g, b);
                pixel[0] = uint8_t(packed & 0xFF);
                pixel[1] = uint8_t((packed >> 8) & 0xFF);
                pixel[2] = uint8_t((packed >> 16) & 0xFF);
            }
            if (keyed) {
                // The key compares the samples as they stand, before Decode and the colour space.
                bool inKey = true;
                // The limits are inclusive and every component has to match: with the key 0 10 0
                // 10 0 10 the sample 5 5 10 turns transparent, while 5 5 11 stays opaque.
                for (int32_t i = 0; i < components && inKey; ++i) {
                    const uint32_t value = sampleAt(source, first + uint64_t(i));
                    inKey = value >= colorKey[2 * size_t(i)] && value <= colorKey[2 * size_t(i) + 1];
                }
                pixel[3] = inKey ? 0 : 255;
            }
        }
    }
    return image;
}
