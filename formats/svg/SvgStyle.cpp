// The style properties of an element: the table of the 24 properties the reader knows, with the
// parser of each and the value the root element starts from, the declaration lists of style
// attributes and CSS rules, and the reading of an element's style from its attributes.

#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zrsvgparser {

namespace {

using Parser = int32_t (*)(CZR_SvgStyleProperties& style, std::string_view value);

struct Keyword {
    std::string_view name;
    int32_t value;
};

// A keyword of the list, or status 6.
template <size_t N> int32_t ParseKeyword(std::string_view value, const Keyword (&keywords)[N], int32_t& out)
{
    for (const Keyword& keyword : keywords)
        if (value == keyword.name) {
            out = keyword.value;
            return kSvgOk;
        }
    return kSvgParseError;
}

// A property's bit is set when its value was read.
int32_t Mark(CZR_SvgStyleProperties& style, int bit, int32_t status)
{
    if (status == kSvgOk)
        style.Set(bit);
    return status;
}

// An opacity: a number, "%" right after it taking a hundredth.
int32_t ParseOpacity(std::string_view value, double& out)
{
    size_t pos = 0;
    double number = 0.0;
    if (!ReadSvgNumber(value, pos, number))
        return kSvgParseError;
    if (pos < value.size() && value[pos] == '%')
        number *= 0.01;
    out = number;
    return kSvgOk;
}

int32_t ParseLengthProperty(CZR_SvgStyleProperties& style, std::string_view value, CZR_SvgLength& out, int bit)
{
    return Mark(style, bit, ParseSvgCssLength(value, out));
}

// clip-path and mask: a reference to an element of the required kind.
int32_t ParseReference(CZR_SvgStyleProperties& style, std::string_view value, int32_t kind, const CZR_SvgElement*& out,
                       int bit)
{
    const char* property = kind == kElementClipPath ? "clip-path" : "mask";
    if (value == "inherit")
        return kSvgOk;
    if (value == "none") {
        if (style.document)
            style.document->DropLaterReference(style, property);
        out = nullptr;
        style.Set(bit);
        return kSvgOk;
    }
    if (value.substr(0, 5) == "url(#") {
        const size_t close = value.find(')', 5);
        if (close == std::string_view::npos)
            return kSvgOk;
        if (style.document)
            style.document->DropLaterReference(style, property);
        const std::string_view id = value.substr(5, close - 5);
        const CZR_SvgElement* element = style.document ? style.document->FindById(id) : nullptr;
        // A clip path or mask may be defined further down the file than the element that uses it.
        if (!element && (kind == kElementClipPath || kind == kElementMask) && style.document &&
            style.document->LoadForwardReferences() == kSvgOk && style.document->GetForwardDocument())
            element = style.document->GetForwardDocument()->FindById(id);
        if (!element && style.document)
            style.document->NoteLaterReference(style, property, value);
        if (!element || element->kind != kind)
            return kSvgBadReference;
        out = element;
        style.Set(bit);
    }
    return kSvgOk;
}

// marker-start, marker-mid, marker-end (first, count 1 each) and the marker shorthand (all three).
int32_t ParseMarkers(CZR_SvgStyleProperties& s, std::string_view v, int first, int count)
{
    if (v == "inherit")
        return kSvgOk;
    std::string id;
    if (v.substr(0, 5) == "url(#") {
        const size_t close = v.find(')', 5);
        if (close == std::string_view::npos)
            return kSvgOk;
        id = std::string(v.substr(5, close - 5));
    } else if (v != "none") {
        return kSvgOk;
    }
    auto& markers = s.markers.Edit();
    for (int i = first; i < first + count; ++i) {
        markers[size_t(i)] = id;
        s.Set(kBitMarkerStart + i);
    }
    return kSvgOk;
}

int32_t ParseMarkerStart(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParseMarkers(s, v, 0, 1);
}

int32_t ParseMarkerMid(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParseMarkers(s, v, 1, 1);
}

int32_t ParseMarkerEnd(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParseMarkers(s, v, 2, 1);
}

int32_t ParseMarkerShorthand(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParseMarkers(s, v, 0, 3);
}

int32_t ParseClipPath(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParseReference(s, v, kElementClipPath, s.clipPath, kBitClipPath);
}

// A colour into the colour value (color and stop-color share it).
int32_t ParseStopColor(CZR_SvgStyleProperties& s, std::string_view v)
{
    CZR_SvgColor color;
    const int32_t status = ParseSvgColor(v, color);
    if (status != kSvgOk)
        return status;
    s.color = color;
    s.Set(kBitColor);
    return kSvgOk;
}

int32_t ParseColorProperty(CZR_SvgStyleProperties& s, std::string_view v)
{
    if (v == "inherit")
        return kSvgOk;
    const int32_t status = ParseStopColor(s, v);
    if (status == kSvgOk)
        s.Set(kBitColorGiven);
    return status;
}

int32_t ParseDisplay(CZR_SvgStyleProperties& s, std::string_view v)
{
    static constexpr std::string_view kShown[] = {
        "inline",
        "block",
        "list-item",
        "run-in",
        "compact",
        "marker",
        "table",
        "inline-table",
        "table-row-group",
        "table-header-group",
        "table-footer-group",
        "table-row",
        "table-column-group",
        "table-column",
        "table-cell",
        "table-caption",
    };
    if (v == "inherit")
        return kSvgOk;
    if (v == "none") {
        s.Clear(kBitDisplayed);
        return kSvgOk;
    }
    if (std::find(std::begin(kShown), std::end(kShown), v) == std::end(kShown))
        return kSvgParseError;
    s.Set(kBitDisplayed);
    return kSvgOk;
}

int32_t ParseFillOpacity(CZR_SvgStyleProperties& s, std::string_view v)
{
    return Mark(s, kBitFillOpacity, ParseOpacity(v, s.fillOpacity));
}

// A fill or stroke: a reference may name a paint server further down the file; one that names
// nothing that paints, without a fallback, paints nothing.
int32_t ParsePaintProperty(CZR_SvgStyleProperties& s, std::string_view v, CZR_SvgPaint& out, int bit)
{
    const char* property = &out == &s.fill ? "fill" : "stroke";
    int32_t status = ParseSvgPaint(v, s.document, out);
    const size_t close = v.find(')');
    if (s.document && (status == kSvgOk || (v.substr(0, 5) == "url(#" && close != std::string_view::npos)))
        s.document->DropLaterReference(s, property);
    if (status == kSvgOk || v.substr(0, 5) != "url(#" || close == std::string_view::npos)
        return Mark(s, bit, status);
    CZR_SvgDocument* forward = nullptr;
    if (s.document && s.document->LoadForwardReferences() == kSvgOk)
        forward = s.document->GetForwardDocument();
    if (forward && ParseSvgPaint(v, forward, out) == kSvgOk)
        return Mark(s, bit, kSvgOk);
    if (s.document)
        s.document->NoteLaterReference(s, property, v);
    // A reference to nothing at all, or to an element that is no paint server, paints nothing
    // (the reading still hears of the error), as the other readers draw it.
    out = CZR_SvgPaint{};
    s.Set(bit);
    return status;
}

int32_t ParseFill(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParsePaintProperty(s, v, s.fill, kBitFillPaint);
}

int32_t ParseFillRule(CZR_SvgStyleProperties& s, std::string_view v)
{
    static constexpr Keyword kRules[] = {{"evenodd", 1}, {"nonzero", 0}};
    return Mark(s, kBitFillRule, ParseKeyword(v, kRules, s.fillRule));
}

int32_t ParseClipRule(CZR_SvgStyleProperties& s, std::string_view v)
{
    static constexpr Keyword kRules[] = {{"evenodd", 1}, {"nonzero", 0}};
    int32_t rule = 0;
    const int32_t status = ParseKeyword(v, kRules, rule);
    if (status == kSvgOk) {
        if (rule == 1)
            s.Set(kBitClipRuleEvenOdd);
        else
            s.Clear(kBitClipRuleEvenOdd);
    }
    return Mark(s, kBitClipRule, status);
}

int32_t ParseFontFamily(CZR_SvgStyleProperties& s, std::string_view v)
{
    s.fontFamily.assign(v);
    s.Set(kBitFontFamily);
    return kSvgOk;
}

int32_t ParseFontSize(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParseLengthProperty(s, v, s.fontSize, kBitFontSize);
}

int32_t ParseFontStyle(CZR_SvgStyleProperties& s, std::string_view v)
{
    static constexpr Keyword kStyles[] = {{"normal", 0}, {"italic", 1}, {"oblique", 2}};
    return Mark(s, kBitFontStyle, ParseKeyword(v, kStyles, s.fontStyle));
}

int32_t ParseFontWeight(CZR_SvgStyleProperties& s, std::string_view v)
{
    double weight = 0.0;
    if (v == "normal") {
        weight = 400.0;
    } else if (v == "bold") {
        weight = 700.0;
    } else if (v == "lighter") {
        weight = s.fontWeight - 100.0;
    } else if (v == "bolder") {
        weight = s.fontWeight + 100.0;
    } else {
        size_t pos = 0;
        if (!ReadSvgNumber(v, pos, weight) || !std::isfinite(weight))
            weight = 0.0;
        weight = std::trunc(weight);
    }
    s.fontWeight = static_cast<int32_t>(std::clamp(weight, 100.0, 900.0));
    s.Set(kBitFontWeight);
    return kSvgOk;
}

int32_t ParseMask(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParseReference(s, v, kElementMask, s.maskElement, kBitMask);
}

int32_t ParseOpacityProperty(CZR_SvgStyleProperties& s, std::string_view v)
{
    return Mark(s, kBitOpacity, ParseOpacity(v, s.opacity));
}

int32_t ParseDashArray(CZR_SvgStyleProperties& s, std::string_view v)
{
    s.Clear(kBitDashRelative);
    if (v == "none") {
        s.dashArray.clear();
    } else {
        std::vector<uint8_t> units;
        ParseSvgDashArray(v, s.dashArray, &units);
        if (!units.empty()) {
            s.dashArray.insert(s.dashArray.end(), units.begin(), units.end());
            s.Set(kBitDashRelative);
        }
    }
    s.Set(kBitDashArray);
    return kSvgOk;
}

int32_t ParseDashOffset(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParseLengthProperty(s, v, s.dashOffset, kBitDashOffset);
}

int32_t ParseLineCap(CZR_SvgStyleProperties& s, std::string_view v)
{
    static constexpr Keyword kCaps[] = {{"butt", 0}, {"round", 1}, {"square", 2}};
    return Mark(s, kBitLineCap, ParseKeyword(v, kCaps, s.lineCap));
}

int32_t ParseLineJoin(CZR_SvgStyleProperties& s, std::string_view v)
{
    static constexpr Keyword kJoins[] = {{"miter", 1}, {"round", 2}, {"bevel", 0}};
    return Mark(s, kBitLineJoin, ParseKeyword(v, kJoins, s.lineJoin));
}

int32_t ParseMiterLimit(CZR_SvgStyleProperties& s, std::string_view v)
{
    size_t pos = 0;
    if (!ReadSvgNumber(v, pos, s.miterLimit))
        return kSvgParseError;
    s.Set(kBitMiterLimit);
    return kSvgOk;
}

int32_t ParseStrokeOpacity(CZR_SvgStyleProperties& s, std::string_view v)
{
    return Mark(s, kBitStrokeOpacity, ParseOpacity(v, s.strokeOpacity));
}

int32_t ParseStroke(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParsePaintProperty(s, v, s.stroke, kBitStrokePaint);
}

int32_t ParseStrokeWidth(CZR_SvgStyleProperties& s, std::string_view v)
{
    return ParseLengthProperty(s, v, s.strokeWidth, kBitStrokeWidth);
}

int32_t ParseTextAnchor(CZR_SvgStyleProperties& s, std::string_view v)
{
    static constexpr Keyword kAnchors[] = {{"start", 0}, {"middle", 1}, {"end", 2}};
    return Mark(s, kBitTextAnchor, ParseKeyword(v, kAnchors, s.textAnchor));
}

int32_t ParseVisibility(CZR_SvgStyleProperties& s, std::string_view v)
{
    if (v == "inherit")
        return kSvgOk;
    if (v == "hidden" || v == "collapse") {
        s.Clear(kBitVisible);
        s.Set(kBitVisibilityGiven);
        return kSvgOk;
    }
    if (v == "visible") {
        s.Set(kBitVisible);
        s.Set(kBitVisibilityGiven);
        return kSvgOk;
    }
    return kSvgParseError;
}

struct PropertyRow {
    const char* name;
    Parser parse;
    std::string_view rootDefault;
};

// In this order: presentation attributes apply row by row, and the root's defaults too (so the
// root's colour ends as the stop colour's default, white).
constexpr PropertyRow kProperties[] = {
    {"clip-path", ParseClipPath, "none"},
    {"clip-rule", ParseClipRule, "nonzero"},
    {"color", ParseColorProperty, "black"},
    {"display", ParseDisplay, "inline"},
    {"fill-opacity", ParseFillOpacity, "1.0"},
    {"fill", ParseFill, "black"},
    {"fill-rule", ParseFillRule, "nonzero"},
    {"font-family", ParseFontFamily, "sans-serif"},
    {"font-size", ParseFontSize, "10.0"},
    {"font-style", ParseFontStyle, "normal"},
    {"font-weight", ParseFontWeight, "normal"},
    {"marker", ParseMarkerShorthand, {}},
    {"marker-start", ParseMarkerStart, {}},
    {"marker-mid", ParseMarkerMid, {}},
    {"marker-end", ParseMarkerEnd, {}},
    {"mask", ParseMask, "none"},
    {"opacity", ParseOpacityProperty, "1.0"},
    {"stroke-dasharray", ParseDashArray, "none"},
    {"stroke-dashoffset", ParseDashOffset, "0.0"},
    {"stroke-linecap", ParseLineCap, "butt"},
    {"stroke-linejoin", ParseLineJoin, "miter"},
    {"stroke-miterlimit", ParseMiterLimit, "4.0"},
    {"stroke-opacity", ParseStrokeOpacity, "1.0"},
    {"stroke", ParseStroke, "none"},
    {"stroke-width", ParseStrokeWidth, "1.0"},
    {"text-anchor", ParseTextAnchor, "start"},
    {"visibility", ParseVisibility, "visible"},
    {"stop-opacity", ParseOpacityProperty, "1.0"},
    {"stop-color", ParseStopColor, "#ffffff"},
};

constexpr size_t kPropertyCount = std::size(kProperties);

// The rows of the table by name, for finding an attribute's row in a few comparisons.
struct RowByName {
    std::string_view name;
    size_t row;
};

const std::array<RowByName, kPropertyCount>& RowsByName()
{
    static const std::array<RowByName, kPropertyCount> rows = [] {
        std::array<RowByName, kPropertyCount> sorted{};
        for (size_t i = 0; i < kPropertyCount; ++i)
            sorted[i] = RowByName{kProperties[i].name, i};
        std::sort(sorted.begin(), sorted.end(), [](const RowByName& a, const RowByName& b) { return a.name < b.name; });
        return sorted;
    }();
    return rows;
}

// The row of the property named, or kPropertyCount.
size_t PropertyRowOf(std::string_view name)
{
    // The attributes every element has ("id", "d", "x" ...) are shorter than any property name.
    static constexpr size_t kShortestName = [] {
        size_t shortest = SIZE_MAX;
        for (const auto& property : kProperties)
            shortest = std::min(shortest, std::string_view(property.name).size());
        return shortest;
    }();
    if (name.size() < kShortestName)
        return kPropertyCount;
    const auto& rows = RowsByName();
    const auto found = std::lower_bound(rows.begin(), rows.end(), name,
                                        [](const RowByName& row, std::string_view wanted) { return row.name < wanted; });
    return found != rows.end() && found->name == name ? found->row : kPropertyCount;
}

} // namespace

int32_t CZR_SvgStyleProperties::ApplyProperty(const std::string& name, const std::string& value)
{
    const size_t row = PropertyRowOf(name);
    return row < kPropertyCount ? kProperties[row].parse(*this, value) : kSvgAttributeAbsent;
}

void CZR_SvgStyleProperties::ApplyDeclarations(std::string_view text)
{
    size_t pos = SkipSvgSpaces(text, 0);
    while (pos <= text.size()) {
        const size_t end = std::min(text.find(';', pos), text.size());
        const std::string_view piece(text.data() + pos, end - pos);
        const size_t colon = piece.find(':');
        if (colon != std::string_view::npos) {
            // Looked up and parsed in place: no copy of the name or the value.
            std::string_view name = piece.substr(0, colon);
            while (!name.empty() && IsSvgSpace(name.back()))
                name.remove_suffix(1);
            std::string_view value = piece.substr(std::min(SkipSvgSpaces(piece, colon + 1), piece.size()));
            while (!value.empty() && IsSvgSpace(value.back()))
                value.remove_suffix(1);
            // The cascade's weights are not kept: an important declaration counts as any other.
            if (value.size() >= 10 && value.substr(value.size() - 10) == "!important") {
                value.remove_suffix(10);
                while (!value.empty() && IsSvgSpace(value.back()))
                    value.remove_suffix(1);
            }
            const size_t row = PropertyRowOf(name);
            if (row < kPropertyCount)
                kProperties[row].parse(*this, value);
        }
        if (end == text.size())
            break;
        pos = SkipSvgSpaces(text, end + 1);
    }
}

void CZR_SvgStyleProperties::ApplyRootDefaults()
{
    for (const PropertyRow& row : kProperties)
        if (!row.rootDefault.empty())
            row.parse(*this, row.rootDefault);
    Clear(kBitColorGiven);
}

int32_t CZR_SvgStyleProperties::ReadAttributes(const char** attributes)
{
    // One pass over the attributes; the first of a name counts.
    const char* type = nullptr;
    const char* style = nullptr;
    const char* classes = nullptr;
    const char* values[kPropertyCount] = {};
    for (const char** a = attributes; a && a[0]; a += 2) {
        const char* name = a[0];
        if (std::strcmp(name, "type") == 0) {
            type = type ? type : a[1];
        } else if (std::strcmp(name, "style") == 0) {
            style = style ? style : a[1];
        } else if (std::strcmp(name, "class") == 0) {
            classes = classes ? classes : a[1];
        } else if (std::strcmp(name, "marker") == 0) {
            // The marker shorthand is a property of style sheets only: no presentation attribute.
        } else if (const size_t row = PropertyRowOf(std::string_view(name)); row < kPropertyCount && !values[row]) {
            values[row] = a[1];
        }
    }
    if (type && std::strcmp(type, "text/css") == 0)
        return kSvgOk;
    // Presentation attributes weigh least: the style sheet's rules and then the style attribute
    // override them, as in CSS. A value that does not parse leaves its property unset and the
    // other attributes are still read; the first such error is what the reading reports.
    int32_t first = kSvgOk;
    for (size_t row = 0; row < kPropertyCount; ++row) {
        const char* value = values[row];
        if (!value || !*value)
            continue;
        const int32_t status = kProperties[row].parse(*this, value);
        if (status != kSvgOk && first == kSvgOk)
            first = status;
    }
    if (classes && document) {
        const auto& store = document->CssStoreA();
        if (!store.empty()) {
            std::string declarations;
            for (std::string_view word : SvgWords(classes)) {
                const auto rule = store.find(std::string(word));
                if (rule != store.end()) {
                    declarations += rule->second;
                    declarations += ';';
                }
            }
            if (!declarations.empty())
                ApplyDeclarations(declarations);
        }
    }
    if (style)
        ApplyDeclarations(style);
    return first;
}

} // namespace zrsvgparser
