#pragma once
// The values the SVG document reader keeps for its elements: lengths with their units, colours,
// paints, gradients with their stops, patterns, path data and the style of an element, and the
// statuses its parsers report.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace zrsvgparser {

// Statuses of reading and drawing; 0 is success.
constexpr int32_t kSvgOk = 0;
constexpr int32_t kSvgNoMemory = 1;
constexpr int32_t kSvgReadError = 2;
constexpr int32_t kSvgNotFound = 3; // also: no source for the forward-reference pass
constexpr int32_t kSvgBadKeyword = 4; // also: an element not displayed or not visible
constexpr int32_t kSvgNoParser = 5;
constexpr int32_t kSvgParseError = 6;
constexpr int32_t kSvgBadReference = 7; // a clip-path or mask naming no element of its kind
constexpr int32_t kSvgTooLarge = 8; // more elements or memory than one reading takes; nothing is drawn
// Internal results.
constexpr int32_t kSvgNoMoreNumbers = 1001;
constexpr int32_t kSvgNothingCreated = 1002;
constexpr int32_t kSvgAttributeAbsent = 1003;

// Units of a length, by suffix.
constexpr int32_t kUnitCm = 0;
constexpr int32_t kUnitEm = 1;
constexpr int32_t kUnitEx = 2;
constexpr int32_t kUnitIn = 3;
constexpr int32_t kUnitMm = 4;
constexpr int32_t kUnitPc = 5;
constexpr int32_t kUnitPercent = 6;
constexpr int32_t kUnitPt = 7;
constexpr int32_t kUnitUser = 8; // "px", no suffix, or any other suffix

constexpr int32_t kOrientationHorizontal = 0;
constexpr int32_t kOrientationVertical = 1;
constexpr int32_t kOrientationOther = 2;

struct CZR_SvgLength {
    double value = 0.0;
    int32_t unit = kUnitUser;
    int32_t orientation = kOrientationOther;
};

constexpr int32_t kColorExplicit = 0;
constexpr int32_t kColorCurrent = 1; // "currentColor"

// rgb holds red in the high byte, green in the middle byte, blue in the low byte.
struct CZR_SvgColor {
    int32_t kind = kColorExplicit;
    uint32_t rgb = 0;
};

class CZR_SvgElement;
struct CZR_SvgGradient;

constexpr int32_t kPaintNone = 0;
constexpr int32_t kPaintColor = 1;
constexpr int32_t kPaintGradient = 2;
constexpr int32_t kPaintPattern = 3;
// The fill or stroke of the element a marker is drawn on or a use element: resolved as the
// content is drawn (nothing is painted without such an element).
constexpr int32_t kPaintContextFill = 4;
constexpr int32_t kPaintContextStroke = 5;

// A gradient or pattern paint refers to the data of an element of the same reading, which
// outlives every paint that refers to it.
struct CZR_SvgPaint {
    int32_t kind = kPaintNone;
    CZR_SvgColor color;
    // The colour's own opacity (rgba, hsla, #rrggbbaa, transparent), 0 to 1.
    float alpha = 1.0f;
    const CZR_SvgGradient* gradient = nullptr;
    CZR_SvgElement* pattern = nullptr;
};

struct CZR_SvgGradientStop {
    double offset = 0.0;
    CZR_SvgColor color;
    double opacity = 1.0;
};

constexpr int32_t kGradientLinear = 0;
constexpr int32_t kGradientRadial = 1;
constexpr int32_t kUnitsUserSpace = 0; // "userSpaceOnUse"
constexpr int32_t kUnitsBoundingBox = 1; // "objectBoundingBox"

struct CZR_SvgGradient {
    int32_t type = kGradientLinear;
    // Linear: x1, y1, x2, y2; radial: cx, cy, r, fx, fy.
    CZR_SvgLength lengths[5];
    int32_t units = kUnitsBoundingBox;
    int32_t spread = 0; // 0 pad, 1 repeat, 2 reflect
    double matrix[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    std::vector<CZR_SvgGradientStop> stops;
    // The stops came from the gradient it refers to: a stop of its own replaces them all.
    bool stopsReferenced = false;
};

struct CZR_SvgPatternData {
    int32_t patternUnits = kUnitsBoundingBox;
    int32_t contentUnits = kUnitsUserSpace;
    CZR_SvgLength x;
    CZR_SvgLength y;
    CZR_SvgLength width;
    CZR_SvgLength height;
    double matrix[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    // A group element whose children are the pattern's content.
    std::unique_ptr<CZR_SvgElement> content;
    // The id of the pattern its href names, and which of its attributes it gives itself (the
    // kPatternGives bits): the rest, and the content when it has none, come from that pattern.
    std::string reference;
    uint32_t given = 0;
    // Its own preserveAspectRatio, whether or not it has the viewBox that it aligns.
    uint32_t aspect = 1;
};

constexpr uint32_t kPatternGivesUnits = 1;
constexpr uint32_t kPatternGivesContentUnits = 2;
constexpr uint32_t kPatternGivesX = 4;
constexpr uint32_t kPatternGivesY = 8;
constexpr uint32_t kPatternGivesWidth = 16;
constexpr uint32_t kPatternGivesHeight = 32;
constexpr uint32_t kPatternGivesTransform = 64;
constexpr uint32_t kPatternGivesViewBox = 128;
constexpr uint32_t kPatternGivesAspect = 256;

// Operations of path data, with the count of numbers each one stores; every point is absolute.
constexpr uint8_t kPathMove = 0; // x, y
constexpr uint8_t kPathLine = 2; // x, y
constexpr uint8_t kPathCubic = 8; // x1, y1, x2, y2, x, y
constexpr uint8_t kPathQuadratic = 12; // x1, y1, x, y
constexpr uint8_t kPathArc = 16; // rx, ry, rotation, large-arc flag, sweep flag, x, y
constexpr uint8_t kPathClose = 18;

struct CZR_SvgPathData {
    std::vector<uint8_t> ops;
    std::vector<double> numbers;
    double firstX = 0.0;
    double firstY = 0.0;
    double currentX = 0.0;
    double currentY = 0.0;
    double cubicX = 0.0; // the last cubic's second control point, reflected about its end
    double cubicY = 0.0;
    double quadX = 0.0; // the last quadratic's control point, reflected about its end
    double quadY = 0.0;
    int32_t lastOp = -1;

    static int NumberCount(uint8_t op);
};

// Blocks of memory that the path data of many elements is carved from, given back all at once:
// the reading takes them while it hands its elements to other threads, which then free none of
// the path data one by one (a free from another thread waits on the heap the reading allocates
// from). Outlives every element whose path lies in it.
class CZR_SvgPathArena {
public:
    // bytes (aligned for doubles) from the current chunk; null for a block too large for a chunk.
    void* Take(size_t bytes);

private:
    static constexpr size_t kChunkBytes = size_t(64) << 10;
    std::vector<std::unique_ptr<double[]>> m_chunks;
    size_t m_used = kChunkBytes;
};

// The path data an element keeps once read: its numbers and operations in one block of their
// exact size (a large file holds a few hundred thousand of them), from the heap or an arena.
class CZR_SvgPathBlock {
public:
    static std::unique_ptr<CZR_SvgPathBlock> Make(const uint8_t* ops, size_t opCount, const double* numbers,
                                                  size_t numberCount, CZR_SvgPathArena* arena = nullptr);
    static std::unique_ptr<CZR_SvgPathBlock> Make(const CZR_SvgPathData& data, CZR_SvgPathArena* arena = nullptr)
    {
        return Make(data.ops.data(), data.ops.size(), data.numbers.data(), data.numbers.size(), arena);
    }
    std::unique_ptr<CZR_SvgPathBlock> Copy() const { return Make(Ops(), m_opCount, Numbers(), m_numberCount); }
    CZR_SvgPathBlock(const CZR_SvgPathBlock&) = delete;
    CZR_SvgPathBlock& operator=(const CZR_SvgPathBlock&) = delete;

    const double* Numbers() const { return reinterpret_cast<const double*>(this + 1); }
    size_t NumberCount() const { return m_numberCount; }
    const uint8_t* Ops() const { return reinterpret_cast<const uint8_t*>(Numbers() + m_numberCount); }
    size_t OpCount() const { return m_opCount; }

    // A block of an arena goes with the arena.
    static void operator delete(CZR_SvgPathBlock* block, std::destroying_delete_t)
    {
        const bool inArena = block->m_inArena;
        block->~CZR_SvgPathBlock();
        if (!inArena)
            ::operator delete(block);
    }

private:
    CZR_SvgPathBlock(size_t opCount, size_t numberCount, bool inArena)
        : m_opCount(opCount), m_numberCount(numberCount), m_inArena(inArena)
    {
    }

    size_t m_opCount;
    size_t m_numberCount : 63;
    size_t m_inArena : 1;
};
static_assert(sizeof(CZR_SvgPathBlock) % alignof(double) == 0);

// Bits of the style mask: a bit marks a property as set on the element, except the displayed and
// visible bits, which hold the value itself.
constexpr int kBitColor = 1;
constexpr int kBitDisplayed = 8;
constexpr int kBitFillOpacity = 9;
constexpr int kBitFillPaint = 10;
constexpr int kBitFillRule = 11;
constexpr int kBitFontFamily = 12;
constexpr int kBitClipRule = 14;
// Holds the clip rule's value (set: evenodd), as the element record has no room for a field.
constexpr int kBitClipRuleEvenOdd = 15;
constexpr int kBitFontSize = 13;
constexpr int kBitFontStyle = 16;
constexpr int kBitFontWeight = 18;
constexpr int kBitOpacity = 27;
constexpr int kBitDashArray = 30;
constexpr int kBitDashOffset = 31;
constexpr int kBitLineCap = 32;
constexpr int kBitLineJoin = 33;
constexpr int kBitMiterLimit = 34;
constexpr int kBitStrokeOpacity = 35;
constexpr int kBitStrokePaint = 36;
constexpr int kBitStrokeWidth = 37;
constexpr int kBitTextAnchor = 38;
constexpr int kBitVisible = 40;
// The visibility property itself was given (visible, hidden or collapse): without it an element
// shows as its parent does.
constexpr int kBitVisibilityGiven = 41;
constexpr int kBitDashRelative = 42;
// The color property itself was given (the colour value is shared with stop-color, whose default
// the root ends with).
constexpr int kBitColorGiven = 43;
constexpr int kBitClipPath = 45;
constexpr int kBitMask = 46;
constexpr int kBitMarkerStart = 47; // and mid, end: the two bits that follow

constexpr uint64_t StyleBit(int bit)
{
    return uint64_t(1) << bit;
}

class CZR_SvgDocument;

// The style of one element: what its own attributes, style declarations and class rules set.
// Nothing is inherited from the parent in the tree; the receiver of the drawing walk does that.
class CZR_SvgStyleProperties {
public:
    explicit CZR_SvgStyleProperties(CZR_SvgDocument* owner = nullptr) : document(owner) {}

    bool Has(int bit) const { return (mask & StyleBit(bit)) != 0; }
    void Set(int bit) { mask |= StyleBit(bit); }
    void Clear(int bit) { mask &= ~StyleBit(bit); }

    // Applies one property by its exact name; kSvgAttributeAbsent for a name not in the table.
    int32_t ApplyProperty(const std::string& name, const std::string& value);
    // A list of "name: value" declarations separated by ";" (a style attribute or a CSS rule);
    // errors are ignored.
    void ApplyDeclarations(std::string_view text);
    // Every property of the table with its default value, in table order (the root element).
    void ApplyRootDefaults();
    // The style of an element from its attributes (expat's name and value pairs): its
    // presentation attributes, then the class rules of the reading's CSS store A, then the style
    // attribute, each overriding the one before. A value that does not parse leaves its property
    // unset; the first such error is returned.
    int32_t ReadAttributes(const char** attributes);

    CZR_SvgDocument* document = nullptr;
    uint64_t mask = StyleBit(kBitDisplayed) | StyleBit(kBitVisible) | StyleBit(kBitOpacity);
    double fillOpacity = 1.0;
    double opacity = 1.0;
    double strokeOpacity = 1.0;
    double miterLimit = 4.0;
    CZR_SvgPaint fill;
    CZR_SvgPaint stroke;
    std::string fontFamily;
    CZR_SvgLength fontSize{10.0, kUnitUser, kOrientationOther};
    CZR_SvgLength dashOffset;
    CZR_SvgLength strokeWidth{1.0, kUnitUser, kOrientationOther};
    int32_t fontStyle = 0; // 0 normal, 1 italic, 2 oblique
    int32_t fontWeight = 400;
    // With kBitDashRelative set, the lengths are followed by as many more numbers, each saying what
    // its length is measured in (ParseSvgDashArray's units): the element record has no room for a
    // list of its own.
    std::vector<double> dashArray;
    int32_t lineCap = 0; // 0 butt, 1 round, 2 square
    int32_t lineJoin = 1; // 0 bevel, 1 miter, 2 round
    int32_t textAnchor = 0; // 0 start, 1 middle, 2 end
    CZR_SvgColor color;
    int32_t fillRule = 0; // 0 nonzero, 1 evenodd
    const CZR_SvgElement* clipPath = nullptr;
    const CZR_SvgElement* maskElement = nullptr;
    // The ids that marker-start, marker-mid and marker-end name (empty for none), looked up when
    // drawn, as markers may follow the shapes that use them. Few elements have any, so they
    // share one block.
    class MarkerIds {
    public:
        MarkerIds() = default;
        MarkerIds(const MarkerIds& other) : m_ids(other.m_ids ? std::make_unique<Ids>(*other.m_ids) : nullptr) {}
        MarkerIds& operator=(const MarkerIds& other)
        {
            if (this != &other)
                m_ids = other.m_ids ? std::make_unique<Ids>(*other.m_ids) : nullptr;
            return *this;
        }
        using Ids = std::array<std::string, 3>;
        explicit operator bool() const { return m_ids != nullptr; }
        const Ids& operator*() const { return *m_ids; }
        Ids& Edit()
        {
            if (!m_ids)
                m_ids = std::make_unique<Ids>();
            return *m_ids;
        }

    private:
        std::unique_ptr<Ids> m_ids;
    };
    MarkerIds markers;
};

} // namespace zrsvgparser
