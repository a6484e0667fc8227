// The SVG document reader: gradients, their stops and patterns, the paint servers a fill or a
// stroke names.

#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgTreeBuilder.h"

#include <cstring>

namespace zrsvgparser {

// Reads gradients, their stops and patterns into elements of the document, and settles the
// references by which one of them takes from another what it lacks. A gradient copies what it
// refers to while it is being read, and its stops follow as separate calls that rely on the
// builder's current parent being that gradient. Where the target was not found, the pair of ids
// waits in m_laterGradients, and the stops are filled in once the targets have been read. A
// pattern only notes its reference and which attributes it gives; ResolveSvgPattern walks the
// chain when the pattern is drawn.
void SvgTreeBuilder::TakeLaterGradientStops()
{
    // One pass for each link of a chain of references that all point down the file, as far as
    // any drawing program writes them.
    constexpr size_t kMostLinks = 16;
    // A link resolves only when its target already has stops. With a naming b, b naming c and
    // stops only in c, the first pass fills b and the second fills a, so the number of waiting
    // pairs is enough passes.
    for (size_t pass = 0; pass < std::min(m_laterGradients.size(), kMostLinks); ++pass) {
        bool changed = false;
        for (const auto& [own, named] : m_laterGradients) {
            CZR_SvgElement* element = m_document.FindById(own);
            const CZR_SvgElement* target = m_document.FindById(named);
            // A filled element fails this test from then on, so it is copied into once. Gradients
            // that name each other in a loop without stops change nothing, which ends the passes.
            if (!element || !target || element == target || element->kind != kElementGradient ||
                target->kind != kElementGradient || !element->gradient || !target->gradient ||
                !element->gradient->stops.empty() || target->gradient->stops.empty())
                continue;
            // Only the stops are taken here; units, geometry, matrix and spread stay as
            // StartGradient left them.
            element->gradient->stops = target->gradient->stops;
            element->gradient->stopsReferenced = true;
            changed = true;
        }
        if (!changed)
            break;
    }
    m_laterGradients.clear();
}

int32_t SvgTreeBuilder::StartLinearGradient(const char** attributes)
{
    return StartGradient(attributes, kGradientLinear);
}

int32_t SvgTreeBuilder::StartRadialGradient(const char** attributes)
{
    return StartGradient(attributes, kGradientRadial);
}

// Starts from a copy of the referenced gradient, if there is one, and lets the element's own
// attributes overwrite it. An unknown keyword is reported in the status, yet the gradient is still
// filled in completely.
int32_t SvgTreeBuilder::StartGradient(const char** attributes, int32_t type)
{
    const Opened opened = Open(kElementGradient, true, attributes);
    CZR_SvgElement* element = opened.element;
    // Made before the check on the attributes, because StartStop refuses a gradient element that
    // has no gradient data.
    element->gradient = std::make_unique<CZR_SvgGradient>();
    CZR_SvgGradient& gradient = *element->gradient;
    if (!opened.read)
        return opened.status;

    const CZR_SvgGradient* referenced = nullptr;
    if (const char* reference = FindHref(attributes); reference && *reference) {
        const char* id = reference + 1;
        const CZR_SvgElement* target = m_document.FindById(id);
        // A gradient may take its stops and geometry from one defined further down the file; one
        // that names itself would find its own twin there.
        if (!target && !(element->hasId && element->id == id) && m_document.LoadForwardReferences() == kSvgOk &&
            m_document.m_forward)
            target = m_document.m_forward->FindById(id);
        if (target && target != element && target->kind == kElementGradient && target->gradient)
            referenced = target->gradient.get();
    }
    // Without an id the element cannot wait: TakeLaterGradientStops finds both ends of the pair by
    // id.
    if (const char* reference = FindHref(attributes); !referenced && reference && *reference == '#' &&
                                                      element->hasId)
        m_laterGradients.emplace_back(element->id, reference + 1);
    const bool sameType = referenced && referenced->type == type;
    if (referenced) {
        gradient = *referenced;
        // Marks the stops as borrowed, so that the first stop of its own replaces them instead of
        // joining them.
        gradient.stopsReferenced = true;
    }
    gradient.type = type;
    struct LengthAttribute {
        const char* name;
        const char* defaultText;
        int32_t orientation;
        bool fromReference;
    };
    static constexpr LengthAttribute kLinear[] = {
        {"x1", "0%", kOrientationHorizontal, true},
        {"y1", "0%", kOrientationVertical, true},
        {"x2", "100%", kOrientationHorizontal, true},
        {"y2", "0%", kOrientationVertical, true},
    };
    static constexpr LengthAttribute kRadial[] = {
        {"cx", "50%", kOrientationHorizontal, true},  {"cy", "50%", kOrientationVertical, true},
        {"r", "50%", kOrientationOther, true},        {"fx", nullptr, kOrientationHorizontal, false},
        {"fy", nullptr, kOrientationVertical, false},
    };
    const LengthAttribute* rows = type == kGradientLinear ? kLinear : kRadial;
    const int rowCount = type == kGradientLinear ? 4 : 5;
    // The two types share the slots: slot 2 is x2 in a linear gradient and r in a radial one.
    // Lengths from the other type are therefore cleared, and a linear gradient also clears slot 4,
    // for which it has no row.
    for (int i = 0; i < 5; ++i)
        if (!sameType || i >= rowCount)
            gradient.lengths[i] = CZR_SvgLength{};

    // A keyword nobody knows counts as the attribute left out: the rest of the gradient is read.
    int32_t status = kSvgOk;
    const char* units = FindAttribute(attributes, "gradientUnits");
    if (units && ReadUnits(units, gradient.units) != kSvgOk) {
        status = kSvgBadKeyword;
        units = nullptr;
    }
    // With a reference, the copy already holds the units to fall back on.
    if (!units && !referenced)
        gradient.units = kUnitsBoundingBox;
    if (const char* transform = FindAttribute(attributes, "gradientTransform"))
        ParseSvgTransform(transform, gradient.matrix);
    // Stored as 0 for pad, 1 for repeat and 2 for reflect. An unknown word keeps the reference's
    // mode, or pad without a reference.
    if (const char* spread = FindAttribute(attributes, "spreadMethod")) {
        if (std::strcmp(spread, "pad") == 0)
            gradient.spread = 0;
        else if (std::strcmp(spread, "reflect") == 0)
            gradient.spread = 2;
        else if (std::strcmp(spread, "repeat") == 0)
            gradient.spread = 1;
        else if (!referenced)
            gradient.spread = 0;
        if (std::strcmp(spread, "pad") != 0 && std::strcmp(spread, "reflect") != 0 &&
            std::strcmp(spread, "repeat") != 0)
            status = kSvgBadKeyword;
    } else if (!referenced) {
        gradient.spread = 0;
    }
    // The order of the rows matters: fx (row 3) copies slot 0 and fy (row 4) copies slot 1, so cx
    // and cy must have been read before them.
    for (int i = 0; i < rowCount; ++i) {
        const LengthAttribute& row = rows[i];
        const char* value = FindAttribute(attributes, row.name);
        if (!row.defaultText) {
            // The focus defaults to the centre as read.
            gradient.lengths[i] = gradient.lengths[i - 3];
            gradient.lengths[i].orientation = row.orientation;
            if (value && StartsWithSvgNumber(value))
                ParseSvgLength(value, gradient.lengths[i]);
            continue;
        }
        // The slot still holds the length copied from a gradient of the same type; reading on
        // would replace it with the default text.
        if (!value && sameType && row.fromReference)
            continue;
        gradient.lengths[i] = ReadLength(attributes, row.name, row.defaultText, row.orientation);
    }
    return status;
}

// Adds one stop to the gradient that is the current parent and creates no element. Presentation
// attributes give the first opacity and colour; stop-opacity and stop-color override them when
// they can be read.
int32_t SvgTreeBuilder::StartStop(const char** attributes)
{
    CZR_SvgElement* gradientElement = m_states.back().parent;
    if (!gradientElement || gradientElement->kind != kElementGradient || !gradientElement->gradient)
        return kSvgParseError;
    CZR_SvgStyleProperties style(&m_document);
    style.ReadAttributes(attributes);
    CZR_SvgGradientStop stop;
    stop.opacity = style.opacity;
    stop.color = style.color;
    double number = 0.0;
    if (const char* offset = FindAttribute(attributes, "offset"); ReadPlainNumber(offset, number)) {
        // A percentage is a share of the gradient's length, as everywhere else in SVG.
        const std::string_view text(offset);
        // "50%" is read as 50 and becomes 0.5, while "0.25" stays as it is; "150%" becomes 1.5 and
        // is then clamped to 1.
        if (text.find('%') != std::string_view::npos)
            number /= 100.0;
        // The finite test comes first because std::clamp lets a NaN through.
        stop.offset = std::isfinite(number) ? std::clamp(number, 0.0, 1.0) : 0.0;
    }
    if (ReadPlainNumber(FindAttribute(attributes, "stop-opacity"), number))
        stop.opacity = number;
    if (const char* color = FindAttribute(attributes, "stop-color")) {
        CZR_SvgColor parsed;
        if (ParseSvgColor(color, parsed) == kSvgOk)
            stop.color = parsed;
    }
    // currentColor is settled now, from the colour set on the gradient element itself, or else the
    // default colour.
    if (stop.color.kind == kColorCurrent) {
        const CZR_SvgStyleProperties& own = gradientElement->style;
        stop.color = own.Has(kBitColor) && own.color.kind == kColorExplicit ? own.color : CZR_SvgColor{};
    }
    CZR_SvgGradient& gradient = *gradientElement->gradient;
    // A gradient that borrowed three stops and has two of its own ends up with two: the first
    // clears the borrowed ones, and the cleared flag lets the second append.
    if (gradient.stopsReferenced) {
        gradient.stops.clear();
        gradient.stopsReferenced = false;
    }
    gradient.stops.push_back(stop);
    return kSvgNothingCreated;
}

int32_t SvgTreeBuilder::StartPattern(const char** attributes)
{
    const Opened opened = Open(kElementPattern, false, attributes);
    CZR_SvgElement* element = opened.element;
    element->pattern = std::make_unique<CZR_SvgPatternData>();
    CZR_SvgPatternData& pattern = *element->pattern;
    pattern.content = std::make_unique<CZR_SvgElement>(&m_document, kElementGroup);
    pattern.content->parent = element;
    // What follows inside the pattern goes into the content group, not among the element's own
    // children. This is done before the attribute check, so that content has its place either way.
    BecomeParent(pattern.content.get());
    if (!opened.read)
        return opened.status;
    if (const char* units = FindAttribute(attributes, "patternUnits"); units && ReadUnits(units, pattern.patternUnits))
        return kSvgBadKeyword;
    if (const char* units = FindAttribute(attributes, "patternContentUnits");
        units && ReadUnits(units, pattern.contentUnits))
        return kSvgBadKeyword;
    pattern.x = ReadLength(attributes, "x", "0", kOrientationHorizontal);
    pattern.y = ReadLength(attributes, "y", "0", kOrientationVertical);
    pattern.width = ReadLength(attributes, "width", "0", kOrientationHorizontal);
    pattern.height = ReadLength(attributes, "height", "0", kOrientationVertical);
    if (const char* transform = FindAttribute(attributes, "patternTransform"))
        ParseSvgTransform(transform, pattern.matrix);
    ReadViewBox(*element, attributes);
    // Kept apart from the viewport's aspect, since a chain may take the viewBox from one pattern
    // and the aspect from another.
    pattern.aspect = 1;
    if (const char* aspect = FindAttribute(attributes, "preserveAspectRatio"))
        ReadAspect(aspect, pattern.aspect);
    // The values cannot tell x="0" from a missing x, as both read as 0; these bits can, and
    // ResolveSvgPattern depends on them.
    static constexpr std::pair<const char*, uint32_t> kGiven[] = {
        {"patternUnits", kPatternGivesUnits}, {"patternContentUnits", kPatternGivesContentUnits},
        {"x", kPatternGivesX}, {"y", kPatternGivesY}, {"width", kPatternGivesWidth}, {"height", kPatternGivesHeight},
        {"patternTransform", kPatternGivesTransform}, {"viewBox", kPatternGivesViewBox},
        {"preserveAspectRatio", kPatternGivesAspect},
    };
    for (const auto& [name, bit] : kGiven)
        if (FindAttribute(attributes, name))
            pattern.given |= bit;
    // Only the id is kept, so the pattern it names may stand further down the file.
    if (const char* reference = FindHref(attributes); reference && reference[0] == '#' && reference[1])
        pattern.reference = reference + 1;
    return kSvgOk;
}

// Fills data and box with the attributes in force along the chain of references. Returns the
// nearest pattern whose content has children, or null when none has; the caller draws that
// pattern's content group.
const CZR_SvgElement* ResolveSvgPattern(const CZR_SvgElement& pattern, CZR_SvgPatternData& data, CZR_SvgViewport& box)
{
    // Longer chains than any drawing program writes, and loops, end the walk.
    constexpr int kMostLinks = 16;
    const CZR_SvgElement* contentFrom = nullptr;
    uint32_t taken = 0;
    const CZR_SvgElement* at = &pattern;
    bool hasViewBox = false;
    uint32_t aspect = 1; // xMidYMid meet
    std::vector<const CZR_SvgElement*> seen;
    for (int link = 0; at && at->kind == kElementPattern && at->pattern && link < kMostLinks; ++link) {
        if (std::find(seen.begin(), seen.end(), at) != seen.end())
            break;
        seen.push_back(at);
        const CZR_SvgPatternData& own = *at->pattern;
        // The first pattern of the chain gives every attribute it leaves out its default; a later
        // one only what it gives itself.
        const uint32_t takes = link == 0 ? ~taken : own.given & ~taken;
        if (takes & kPatternGivesUnits)
            data.patternUnits = own.patternUnits;
        if (takes & kPatternGivesContentUnits)
            data.contentUnits = own.contentUnits;
        if (takes & kPatternGivesX)
            data.x = own.x;
        if (takes & kPatternGivesY)
            data.y = own.y;
        if (takes & kPatternGivesWidth)
            data.width = own.width;
        if (takes & kPatternGivesHeight)
            data.height = own.height;
        if (takes & kPatternGivesTransform)
            std::copy(own.matrix, own.matrix + 6, data.matrix);
        if (takes & kPatternGivesViewBox) {
            std::copy(at->viewport.viewBox, at->viewport.viewBox + 4, box.viewBox);
            hasViewBox = (at->viewport.aspect & kAspectAlignMask) != 0;
        }
        if (takes & kPatternGivesAspect)
            aspect = own.aspect;
        // Only given attributes are settled, so defaults from the first pattern can still be
        // replaced. If it gives width 10 alone and names one with width 20 and height 30, the
        // result is 10 by 30.
        taken |= own.given;
        if (!contentFrom && own.content && !own.content->children.empty())
            contentFrom = at;
        if (own.reference.empty() || !at->document)
            break;
        const CZR_SvgElement* next = at->document->FindById(own.reference);
        if (!next && at->document->GetForwardDocument())
            next = at->document->GetForwardDocument()->FindById(own.reference);
        at = next;
    }
    // Alignment bits are what mark a viewBox as present, so an aspect without a viewBox must not
    // set them.
    box.aspect = hasViewBox ? aspect : 0;
    return contentFrom;
}

} // namespace zrsvgparser
