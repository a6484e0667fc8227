#pragma once
// What the SVG document reader's files share: the builder that turns expat's events into the
// element tree, and the small readers of attributes its start handlers use. Included only by the
// reader's own files.

#include "formats/svg/SvgDocument.h"

#include "core/SlotPool.h"
#include "formats/svg/SvgCss.h"
#include "formats/svg/SvgDraw.h"
#include "formats/svg/SvgValues.h"
#include "platform/system/Descriptor.h"
#include "platform/system/FileSystem.h"
#include "platform/system/RegularFile.h"

// The billion-laughs limits are declared for builds with DTD support, which Debian's expat has.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zrsvgparser {

namespace svgtree {

// The bucket counts of the id index.
constexpr uint32_t kPrimes[] = {
    53u,        97u,        193u,       389u,       769u,        1543u,       3079u,
    6151u,      12289u,     24593u,     49157u,     98317u,      196613u,     393241u,
    786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,   50331653u,
    100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u,
};

inline uint32_t PrimeNotBelow(size_t n)
{
    for (uint32_t prime : kPrimes)
        if (prime >= n)
            return prime;
    return kPrimes[std::size(kPrimes) - 1];
}

// Blocks of a file handed to the XML parser, and of a memory buffer (the parser takes an int).
constexpr size_t kBlockSize = 8192;
constexpr size_t kMaxMemoryBlock = size_t(1) << 30;

// Entity expansion that drawing programs use stays far below these; a "billion laughs" stops.
constexpr float kMaxAmplification = 20.0f;
constexpr unsigned long long kAmplificationThreshold = 1ull << 20;

inline const char* FindAttribute(const char** attributes, const char* name)
{
    for (const char** a = attributes; a && a[0]; a += 2)
        if (std::strcmp(a[0], name) == 0)
            return a[1];
    return nullptr;
}

// A property the reader takes from an element's own attribute or, over that, from its style
// attribute (drawing programs write overflow and mask-type there), without the spaces around it;
// empty when neither gives it.
inline std::string_view AttributeOrStyle(const char** attributes, std::string_view property)
{
    const auto trimmed = [](std::string_view value) {
        const size_t first = value.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos)
            return std::string_view();
        value = value.substr(first);
        return value.substr(0, value.find_last_not_of(" \t\r\n") + 1);
    };
    std::string_view found;
    if (const char* value = FindAttribute(attributes, std::string(property).c_str()))
        found = trimmed(value);
    if (const char* style = FindAttribute(attributes, "style")) {
        std::string_view rest(style);
        while (!rest.empty()) {
            const size_t end = rest.find(';');
            const std::string_view declaration = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            const size_t colon = declaration.find(':');
            if (colon != std::string_view::npos && trimmed(declaration.substr(0, colon)) == property)
                found = trimmed(declaration.substr(colon + 1));
        }
    }
    return found;
}

// The computed overflow of an element named name: its own value, its parent's (parentShown) for
// inherit, else the default, hidden for what sets up a viewport below the root and visible for
// the rest (the root's included, as librsvg takes it).
inline bool ComputedOverflowShown(const char** attributes, const char* name, bool isRoot, bool parentShown)
{
    const std::string_view value = AttributeOrStyle(attributes, "overflow");
    if (value == "visible" || value == "auto")
        return true;
    if (value == "hidden" || value == "scroll")
        return false;
    if (value == "inherit")
        return parentShown;
    static constexpr std::string_view kClipping[] = {"svg", "symbol", "marker", "pattern", "image", "foreignObject"};
    return isRoot || std::find(std::begin(kClipping), std::end(kClipping), std::string_view(name)) == std::end(kClipping);
}

// A reference: SVG 1.1's xlink:href, else SVG 2's plain href.
inline const char* FindHref(const char** attributes)
{
    const char* reference = FindAttribute(attributes, "xlink:href");
    return reference ? reference : FindAttribute(attributes, "href");
}

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// The prefix the reader looks for on an attribute in a namespace (xlink:, xml:, our own nubo:),
// empty for the SVG namespace itself, or null for one it does not read.
inline const char* ReaderPrefix(std::string_view uri)
{
    if (uri == "http://www.w3.org/1999/xlink")
        return "xlink:";
    if (uri == "http://www.w3.org/XML/1998/namespace")
        return "xml:";
    if (uri == "https://nubovant.org/namespaces/nubovant")
        return "nubo:";
    if (uri == kSvgNamespace)
        return "";
    return nullptr;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] + 32) : a[i];
        const char y = (b[i] >= 'A' && b[i] <= 'Z') ? char(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

inline CZR_SvgLength MakeLength(std::string_view text, int32_t orientation)
{
    CZR_SvgLength length;
    length.orientation = orientation;
    ParseSvgLength(text, length);
    return length;
}

// A length attribute: its default first, then the attribute's value when that starts with a number.
inline CZR_SvgLength ReadLength(const char** attributes, const char* name, std::string_view defaultText, int32_t orientation)
{
    CZR_SvgLength length = MakeLength(defaultText, orientation);
    const char* value = FindAttribute(attributes, name);
    if (value && StartsWithSvgNumber(value))
        ParseSvgLength(value, length);
    return length;
}

// ReadLength for an attribute that stands for a CSS property (the geometry of rect, circle,
// ellipse, image and svg), where "10." is no length and the default stays.
inline CZR_SvgLength ReadCssLength(const char** attributes, const char* name, std::string_view defaultText,
                                   int32_t orientation)
{
    CZR_SvgLength length = MakeLength(defaultText, orientation);
    if (const char* value = FindAttribute(attributes, name))
        ParseSvgCssLength(value, length);
    return length;
}

// Whether the attribute gives a CSS length (a radius that is missing or unreadable is auto).
inline bool HasCssLength(const char** attributes, const char* name)
{
    const char* value = FindAttribute(attributes, name);
    CZR_SvgLength length;
    return value && ParseSvgCssLength(value, length) == kSvgOk;
}

// Character data as the reader keeps it: runs of spaces and tabs become one space, line feeds go.
inline void AppendCharacters(std::string& out, const char* text, int length)
{
    bool inRun = false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            if (!inRun)
                out += ' ';
            inRun = true;
        } else if (c != '\n') {
            out += c;
            inRun = false;
        }
    }
}

// The text of a style element: ".name { declarations }" rules, the declarations stripped of all
// white space. A comment left open ends the text.
inline void ParseClassRules(std::string_view text, std::unordered_map<std::string, std::string>& store)
{
    const std::string plain = WithoutCssComments(text);
    const size_t n = plain.size();
    size_t i = 0;
    while (i < n) {
        if (plain[i] != '.') {
            ++i;
            continue;
        }
        const size_t nameStart = ++i;
        while (i < n && !IsSvgSpace(plain[i]) && plain[i] != '{')
            ++i;
        const std::string name = plain.substr(nameStart, i - nameStart);
        const size_t open = SkipSvgSpaces(plain, i);
        if (open >= n)
            break;
        if (plain[open] != '{') {
            i = open;
            continue;
        }
        size_t close = plain.find('}', open + 1);
        if (close == std::string::npos)
            close = n;
        std::string declarations;
        for (size_t k = open + 1; k < close; ++k)
            if (!IsSvgSpace(plain[k]))
                declarations += plain[k];
        store[name] = declarations;
        i = close + 1;
    }
}

// The text of a CDATA section in a style element: every white-space separated word before "{" is
// a selector of the rule, stored without a leading "."; declarations keep their white space.
// Comments are skipped until a backslash turns up in declarations that hold "base64" (embedded
// data, in which "/*" is no comment).
inline void ParseGeneralRules(std::string_view text, std::unordered_map<std::string, std::string>& store)
{
    enum class State { Outside, Selector, BetweenSelectors, Declarations };
    State state = State::Outside;
    bool comments = true;
    std::vector<std::string> selectors;
    std::string current;
    std::string declarations;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos)
                return;
            i = end + 1;
            continue;
        }
        switch (state) {
        case State::Outside:
        case State::BetweenSelectors:
            if (IsSvgSpace(c))
                break;
            if (c == '{') {
                declarations.clear();
                state = State::Declarations;
            } else {
                current.assign(1, c);
                state = State::Selector;
            }
            break;
        case State::Selector:
            if (IsSvgSpace(c) || c == '{') {
                selectors.push_back(current);
                current.clear();
                if (c == '{') {
                    declarations.clear();
                    state = State::Declarations;
                } else {
                    state = State::BetweenSelectors;
                }
            } else {
                current += c;
            }
            break;
        case State::Declarations:
            if (c == '}') {
                for (const std::string& selector : selectors)
                    store[selector.size() > 0 && selector[0] == '.' ? selector.substr(1) : selector] = declarations;
                selectors.clear();
                state = State::Outside;
            } else {
                if (c == '\\' && declarations.find("base64") != std::string::npos)
                    comments = false;
                declarations += c;
            }
            break;
        }
    }
}

// A preserveAspectRatio value into aspect flags that already hold an alignment.
inline void ReadAspect(const std::string_view text, uint32_t& aspect)
{
    if (text.substr(SkipSvgSpaces(text, 0), 4) == "none") {
        aspect = (aspect & ~kAspectAlignMask) | 1 | kAspectNone;
        return;
    }
    if (text.size() < 8)
        return;
    static constexpr std::string_view kAlignments[] = {
        "xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid", "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax",
    };
    uint32_t alignment = 1;
    for (size_t i = 0; i < std::size(kAlignments); ++i)
        if (text.substr(0, 8) == kAlignments[i])
            alignment = uint32_t(i) + 2;
    aspect = (aspect & ~kAspectAlignMask) | alignment;
    const std::string_view rest = text.substr(SkipSvgSpaces(text, 8));
    if (rest == "meet")
        aspect = (aspect | kAspectMeet) & ~kAspectSlice;
    else if (rest == "slice")
        aspect = (aspect | kAspectSlice) & ~kAspectMeet;
}

inline void ReadViewBox(CZR_SvgElement& element, const char** attributes)
{
    CZR_SvgViewport& viewport = element.viewport;
    if (const char* viewBox = FindAttribute(attributes, "viewBox")) {
        const std::string_view text(viewBox);
        double numbers[4] = {};
        size_t pos = 0;
        int count = 0;
        for (; count < 4; ++count) {
            while (pos < text.size() && (IsSvgSpace(text[pos]) || text[pos] == ','))
                ++pos;
            if (!ReadSvgNumber(text, pos, numbers[count]))
                break;
        }
        if (count == 4) {
            std::copy(numbers, numbers + 4, viewport.viewBox);
            viewport.aspect = (viewport.aspect & ~kAspectAlignMask) | 1;
            // A viewBox without area, or one that is not a number at all, draws nothing.
            if (!(numbers[2] > 0.0) || !(numbers[3] > 0.0))
                element.disabled = true;
        }
    }
    const char* aspect = FindAttribute(attributes, "preserveAspectRatio");
    // Without a viewBox there is nothing to align.
    if (!aspect || (viewport.aspect & kAspectAlignMask) == 0)
        return;
    ReadAspect(aspect, viewport.aspect);
}

inline void ReadViewport(CZR_SvgElement& element, const char** attributes)
{
    element.viewport.width = ReadCssLength(attributes, "width", "100%", kOrientationHorizontal);
    element.viewport.height = ReadCssLength(attributes, "height", "100%", kOrientationVertical);
    element.viewport.x = ReadCssLength(attributes, "x", "0", kOrientationHorizontal);
    element.viewport.y = ReadCssLength(attributes, "y", "0", kOrientationVertical);
    ReadViewBox(element, attributes);
}

// The feature strings of SVG 1.1 whose content the reader takes in.
inline bool FeatureSupported(std::string_view feature)
{
    static constexpr std::string_view kPrefix = "http://www.w3.org/TR/SVG11/feature#";
    static constexpr std::string_view kFeatures[] = {
        "BasicFilter", "BasicGraphicsAttribute", "BasicPaintAttribute", "BasicStructure", "BasicText",
        "ConditionalProcessing", "ContainerAttribute", "Filter", "Gradient", "Image", "Marker", "Mask",
        "OpacityAttribute", "Pattern", "SVG", "SVG-static", "Shape", "Structure", "Style", "View",
    };
    if (feature == "org.w3c.svg.static")
        return true;
    if (feature.substr(0, kPrefix.size()) != kPrefix)
        return false;
    const std::string_view name = feature.substr(kPrefix.size());
    return std::find(std::begin(kFeatures), std::end(kFeatures), name) != std::end(kFeatures);
}

inline std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return out;
}

// The user's language as a lower-case tag ("en-us"), from the variables that name the language of
// messages, in the order the C library reads them; empty for the C and POSIX locales.
inline const std::string& UserLanguage()
{
    static const std::string language = [] {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            if (!value || !*value)
                continue;
            std::string_view text(value);
            text = text.substr(0, text.find(':'));
            text = text.substr(0, text.find('.'));
            text = text.substr(0, text.find('@'));
            std::string tag = LowerAscii(text);
            std::replace(tag.begin(), tag.end(), '_', '-');
            return tag == "c" || tag == "posix" ? std::string() : tag;
        }
        return std::string();
    }();
    return language;
}

// A comma-separated list of language tags holds when one names the user's language or the user's
// language without its region ("en" for "en-us"), or a region of it.
inline bool LanguageHolds(std::string_view list)
{
    const std::string& user = UserLanguage();
    if (user.empty())
        return false;
    const std::string base = user.substr(0, user.find('-'));
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t end = list.find(',', pos);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view item = list.substr(pos, end - pos);
        while (!item.empty() && IsSvgSpace(item.front()))
            item.remove_prefix(1);
        while (!item.empty() && IsSvgSpace(item.back()))
            item.remove_suffix(1);
        const std::string tag = LowerAscii(item);
        for (const std::string& wanted : {user, base})
            if (!tag.empty() && (tag == wanted || (tag.size() > wanted.size() && tag.compare(0, wanted.size(), wanted) == 0 &&
                                                   tag[wanted.size()] == '-')))
                return true;
        pos = end + 1;
    }
    return false;
}

// Whether an element's conditional attributes hold: every required feature is one the reader
// takes in, no extension is required (the reader knows none), and the language matches.
inline bool ConditionsHold(const char** attributes)
{
    auto forEachWord = [](std::string_view text, auto&& test) {
        size_t pos = 0;
        while (pos < text.size()) {
            while (pos < text.size() && IsSvgSpace(text[pos]))
                ++pos;
            size_t end = pos;
            while (end < text.size() && !IsSvgSpace(text[end]))
                ++end;
            if (end > pos && !test(text.substr(pos, end - pos)))
                return false;
            pos = end;
        }
        return true;
    };
    if (const char* features = FindAttribute(attributes, "requiredFeatures"))
        if (!forEachWord(features, FeatureSupported))
            return false;
    if (const char* extensions = FindAttribute(attributes, "requiredExtensions"))
        if (!forEachWord(extensions, [](std::string_view) { return false; }))
            return false;
    if (const char* languages = FindAttribute(attributes, "systemLanguage"))
        if (!LanguageHolds(languages))
            return false;
    return true;
}

inline int32_t ReadUnits(const char* value, int32_t& out)
{
    if (std::strcmp(value, "userSpaceOnUse") == 0)
        out = kUnitsUserSpace;
    else if (std::strcmp(value, "objectBoundingBox") == 0)
        out = kUnitsBoundingBox;
    else
        return kSvgBadKeyword;
    return kSvgOk;
}

// A plain number at the start of an attribute (what follows it is ignored).
inline bool ReadPlainNumber(const char* value, double& out)
{
    size_t pos = 0;
    return value && ReadSvgNumber(value, pos, out);
}

// Whether drawing the element, as far as the element itself goes (not its children), only builds
// objects of its own from the state it inherits: nothing it draws reads or changes what the
// drawing of other elements does. Anything else keeps its part of the file drawn in order.
inline bool DrawnOnItsOwn(const CZR_SvgElement& element)
{
    const CZR_SvgStyleProperties& style = element.style;
    const auto plainPaint = [](const CZR_SvgPaint& paint) {
        return paint.kind == kPaintNone || paint.kind == kPaintColor;
    };
    if (style.clipPath || style.maskElement || style.markers || !style.dashArray.empty() ||
        !plainPaint(style.fill) || !plainPaint(style.stroke))
        return false;
    // The root's viewBox is drawn before its children, on the one thread.
    if (!element.parent)
        return element.kind == kElementSvg;
    // Ids carry the cut roles, which share line styles program-wide.
    if (element.hasId && element.id.find('.') != std::string::npos)
        return false;
    switch (element.kind) {
    case kElementGroup:
        return (element.viewport.aspect & kAspectAlignMask) == 0;
    case kElementDefs:
    case kElementPath:
    case kElementCircle:
    case kElementEllipse:
    case kElementLine:
    case kElementRect:
        return true;
    default:
        return false;
    }
}

// Marks the ancestors of an element that must be drawn in order (the root itself when it is
// the root); what lies in a defs is drawn only where something refers to it.
inline void MarkDrawnInOrder(CZR_SvgElement& element)
{
    if (!element.parent) {
        element.orderedBelow = true;
        return;
    }
    for (CZR_SvgElement* above = element.parent; above && !above->orderedBelow; above = above->parent) {
        if (above->kind == kElementDefs)
            return;
        above->orderedBelow = true;
    }
}

} // namespace svgtree

using namespace svgtree;

class SvgTreeBuilder {
public:
    explicit SvgTreeBuilder(CZR_SvgDocument& document) : m_document(document) {}
    ~SvgTreeBuilder()
    {
        if (m_parser)
            XML_ParserFree(m_parser);
        // The elements read last keep their path data in the document's tree.
        if (m_pathArena)
            m_document.m_pathArenas.push_back(std::move(m_pathArena));
    }
    SvgTreeBuilder(const SvgTreeBuilder&) = delete;
    SvgTreeBuilder& operator=(const SvgTreeBuilder&) = delete;

    bool Create();
    // One block; the status afterwards (an XML error is status 6).
    int32_t Feed(const char* data, size_t length);
    int32_t Finish();
    int32_t Status() const { return m_status; }

private:
    using Handler = int32_t (SvgTreeBuilder::*)(const char** attributes);
    struct Row {
        const char* tag;
        Handler start;
        bool receivesText;
    };
    struct State {
        CZR_SvgElement* parent = nullptr;
        CZR_SvgElement* textElement = nullptr;
        const Row* row = nullptr;
        // The element's computed overflow: whether it lets content show outside a viewport (what
        // a child's overflow="inherit" takes).
        bool overflowShown = true;
    };
    // Elements handed to the early drawer at once, at least: a run of its threads.
    static constexpr size_t kEarlyRunElements = 2048;

    static const Row kRows[];
    friend const char* SvgTagName(uint8_t row);

    static void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEnd(void* user, const XML_Char* name);
    static void XMLCALL OnCharacters(void* user, const XML_Char* text, int length);
    static void XMLCALL OnCdataStart(void* user);
    static void XMLCALL OnCdataEnd(void* user);

    void Start(const char* name, const char** attributes);
    void StartQualified(const char* name, const char** attributes);
    const std::string* NamespaceOf(std::string_view prefix) const;
    void End();
    void Characters(const char* text, int length);
    // Ends the reading: the document is larger than one reading takes.
    void StopTooLarge();
    // The root's children are all complete: the early drawer may begin and takes those it has not.
    void HandOverTopLevel();
    // A style sheet's text is about to be parsed: one that holds rules needs the file drawn in order.
    void BeforeStyleSheet(std::string_view text);

    // A new element as the last child of the current parent (or the root, without one).
    CZR_SvgElement* Create(int32_t kind);
    // An element created, with its transform, style, id and class read; a failed transform ends
    // the reading of its attributes (read false, status its error).
    struct Opened {
        CZR_SvgElement* element = nullptr;
        bool read = false;
        int32_t status = kSvgOk;
        int32_t styleStatus = kSvgOk;
    };
    Opened Open(int32_t kind, bool parent, const char** attributes);
    void BecomeParent(CZR_SvgElement* element) { m_states.back().parent = element; }
    // svg and symbol: a viewport of their own.
    int32_t StartViewport(const char** attributes, int32_t kind);
    // The kinds whose style errors count as theirs and that read nothing more.
    int32_t StartStyled(const char** attributes, int32_t kind, bool parent);
    int32_t StartRound(const char** attributes, int32_t kind);

    int32_t StartTransparent(const char** attributes);
    int32_t StartSvg(const char** attributes);
    int32_t StartGroup(const char** attributes);
    int32_t StartPath(const char** attributes);
    int32_t StartLine(const char** attributes);
    int32_t StartRect(const char** attributes);
    int32_t StartCircle(const char** attributes);
    int32_t StartEllipse(const char** attributes);
    int32_t StartDefs(const char** attributes);
    int32_t StartUnknown(const char** attributes);
    int32_t StartUse(const char** attributes);
    int32_t StartSymbol(const char** attributes);
    int32_t StartPolygon(const char** attributes);
    int32_t StartPolyline(const char** attributes);
    int32_t StartText(const char** attributes);
    int32_t StartImage(const char** attributes);
    int32_t StartLinearGradient(const char** attributes);
    int32_t StartRadialGradient(const char** attributes);
    int32_t StartStop(const char** attributes);
    int32_t StartPattern(const char** attributes);
    int32_t StartMarker(const char** attributes);
    int32_t StartClipPath(const char** attributes);
    int32_t StartMask(const char** attributes);
    int32_t StartStyle(const char** attributes);
    int32_t StartSwitch(const char** attributes);
    int32_t StartPoints(const char** attributes, bool close);
    int32_t StartGradient(const char** attributes, int32_t type);
    // Fills the use element with a copy of what it refers to, within the limits.
    void CopyReference(CZR_SvgElement& use, const char* reference);
    void TakeLaterReferences();
    // Path data is parsed into lists that are kept from element to element and then copied into
    // one block of their exact size: the lists of a long file's paths are not grown one number at
    // a time.
    CZR_SvgPathData& StartScratchPath();

    CZR_SvgDocument& m_document;
    XML_Parser m_parser = nullptr;
    std::vector<State> m_states;
    size_t m_skipDepth = 0;
    int32_t m_status = kSvgOk;
    int m_cssMode = 0; // 1 collecting store A's text (CDATA), 2 store B's (a style element)
    std::string m_cssTextA;
    std::string m_cssTextB;
    // Whether the element last started is named style (letters in any case), for its CDATA.
    bool m_lastStartedStyle = false;
    CZR_SvgElement* m_created = nullptr;
    bool m_tooLarge = false;
    // Gradients (by id) whose reference names one further down the file (by id): they take its
    // stops once the whole file is read.
    std::vector<std::pair<std::string, std::string>> m_laterGradients;
    void TakeLaterGradientStops();
    CZR_SvgPathData m_scratchPath;
    // Namespace declarations in scope (prefix, empty for the default, and name), and where each
    // open element's own begin.
    std::vector<std::pair<std::string, std::string>> m_namespaces;
    std::vector<size_t> m_namespaceMarks;
    // The root's children before this one went to the early drawer, and so did the elements
    // created before the count.
    size_t m_handedChildren = 0;
    size_t m_handedElements = 0;
    // While early drawing, the path data of the elements read since the last hand-over, which
    // goes with them.
    std::unique_ptr<CZR_SvgPathArena> m_pathArena;
    CZR_SvgPathArena* PathArena()
    {
        if (!m_document.EarlyDrawing())
            return nullptr;
        if (!m_pathArena)
            m_pathArena = std::make_unique<CZR_SvgPathArena>();
        return m_pathArena.get();
    }
};

} // namespace zrsvgparser
