/*
 * Turns style sheet text into a flat list of rules and applies those that match an element to its
 * style and transform. ParseCssRules strips comments, cuts the sheet into blocks and appends one
 * rule per selector, whose compounds, combinators and specificity ParseSelector fills in.
 * CollectCssAttributeNames then lists the attributes whose values the tree builder keeps on
 * elements it opens afterwards, and AttributeMatches can test only those. ApplyCssCascade matches
 * the rules from the element up through its parents, then applies the matches weakest first, so
 * that stronger ones overwrite them.
 */
#include "formats/svg/SvgCss.h"

#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgValues.h"

#include <algorithm>

namespace zrsvgparser {

namespace {

// Rules and compounds past these are not read: a style sheet is small.
constexpr size_t kMaxRules = 10000;
// A selector that needs one compound more than this is dropped whole rather than cut short, since
// a shortened one would match other elements.
constexpr size_t kMaxCompounds = 32;
// Attribute names an element is searched for: selectors on names past these match nothing.
constexpr size_t kMaxAttributeNames = 32;

bool NameChar(char c)
{
    // Bytes from 0x80 up belong to UTF-8 sequences, so names outside ASCII stay in one piece. The
    // cast is needed because a signed char would hold them as negative numbers.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

std::string_view Trim(std::string_view text)
{
    const size_t start = SkipSvgSpaces(text, 0);
    // Clamped because remove_prefix must not be asked for more than the view holds.
    text.remove_prefix(std::min(start, text.size()));
    while (!text.empty() && IsSvgSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// An attribute selector from the '[' at i; i ends past its ']' (or at the end). False when it is
// malformed or of a form not matched here (a namespace, a case flag).
bool ParseAttributeSelector(std::string_view text, size_t& i, CZR_SvgCssCompound& compound)
{
    const size_t n = text.size();
    size_t pos = SkipSvgSpaces(text, i + 1);
    // Recovery for each malformed form: it moves i past the selector and returns false, so that
    // callers can return its result directly. ParseSelector can then go on reading after the
    // bracket.
    const auto skipToClose = [&] {
        // Past the next ']' outside quotes.
        char quote = 0;
        for (; pos < n; ++pos) {
            if (quote) {
                if (text[pos] == quote)
                    quote = 0;
            } else if (text[pos] == '"' || text[pos] == '\'') {
                quote = text[pos];
            } else if (text[pos] == ']') {
                ++pos;
                break;
            }
        }
        i = pos;
        return false;
    };
    CZR_SvgCssAttribute attribute;
    const size_t nameStart = pos;
    while (pos < n && (NameChar(text[pos]) || text[pos] == ':'))
        ++pos;
    if (pos == nameStart)
        return skipToClose();
    attribute.name = std::string(text.substr(nameStart, pos - nameStart));
    pos = SkipSvgSpaces(text, pos);
    if (pos < n && text[pos] != ']') {
        // With neither '=' nor a two-character operator, as in [name], op stays 0 and only
        // presence is tested.
        if (text[pos] == '=') {
            attribute.op = '=';
            ++pos;
        } else if (pos + 1 < n && text[pos + 1] == '=' &&
                   std::string_view("~|^$*").find(text[pos]) != std::string_view::npos) {
            attribute.op = text[pos];
            pos += 2;
        } else {
            return skipToClose();
        }
        pos = SkipSvgSpaces(text, pos);
        if (pos < n && (text[pos] == '"' || text[pos] == '\'')) {
            // A quoted value may be empty or hold spaces and brackets; an unquoted one needs at
            // least one name character. If the closing quote is missing, pos still stands on the
            // opening one, so the recovery runs to the end of the text.
            const size_t end = text.find(text[pos], pos + 1);
            if (end == std::string_view::npos)
                return skipToClose();
            attribute.value = std::string(text.substr(pos + 1, end - pos - 1));
            pos = end + 1;
        } else {
            const size_t valueStart = pos;
            while (pos < n && NameChar(text[pos]))
                ++pos;
            if (pos == valueStart)
                return skipToClose();
            attribute.value = std::string(text.substr(valueStart, pos - valueStart));
        }
        pos = SkipSvgSpaces(text, pos);
    }
    // Text left after the value ends up here: in [type=a i] the value is "a", and the "i" makes
    // the selector unsupported.
    if (pos >= n || text[pos] != ']')
        return skipToClose();
    i = pos + 1;
    // Added only once the whole selector has been read, so a compound never holds half a
    // condition.
    compound.attributes.push_back(std::move(attribute));
    return true;
}

bool AttributeMatches(const CZR_SvgElement& element, const CZR_SvgCssAttribute& condition)
{
    // The attribute list lives in this optional block, so without it no value was kept and even a
    // presence test fails.
    if (!element.classAndStyle)
        return false;
    for (const auto& [name, value] : element.classAndStyle->attributes) {
        if (name != condition.name)
            continue;
        const std::string_view have(value);
        const std::string_view want(condition.value);
        switch (condition.op) {
        case 0:
            return true;
        case '=':
            return have == want;
        case '~':
            for (std::string_view word : SvgWords(have))
                if (!want.empty() && word == want)
                    return true;
            return false;
        case '|':
            // The value itself or the value followed by a hyphen: "en" accepts "en" and "en-US"
            // but not "english". The size test comes first so that the index stays inside the
            // text.
            return have == want ||
                   (have.size() > want.size() && have.substr(0, want.size()) == want && have[want.size()] == '-');
        case '^':
            // An empty operand matches nothing; without this test, the empty prefix would match
            // whatever value the attribute has. The same holds for '$' and '*' below.
            return !want.empty() && have.substr(0, want.size()) == want;
        case '$':
            // The size comparison must come before the subtraction, which would wrap around for a
            // value shorter than the operand.
            return !want.empty() && have.size() >= want.size() && have.substr(have.size() - want.size()) == want;
        case '*':
            return !want.empty() && have.find(want) != std::string_view::npos;
        default:
            return false;
        }
    }
    return false;
}

// One selector of a selector list; false when it is empty or malformed.
bool ParseSelector(std::string_view text, CZR_SvgCssRule& rule)
{
    size_t i = 0;
    const size_t n = text.size();
    // The combinator seen since the last compound, 0 for none. A '>' replaces a space but a space
    // never replaces a '>', so "a > b", "a> b" and "a>b" all give '>'.
    char pending = 0;
    while (i < n) {
        if (IsSvgSpace(text[i]) || text[i] == '>') {
            while (i < n && (IsSvgSpace(text[i]) || text[i] == '>')) {
                if (text[i] == '>')
                    pending = '>';
                else if (pending == 0)
                    pending = ' ';
                ++i;
            }
            continue;
        }
        if (rule.compounds.size() >= kMaxCompounds)
            return false;
        // A combinator is stored only when a compound precedes it, which keeps combinators one
        // shorter than compounds, as MatchesFrom relies on when it indexes them. A selector that
        // starts with '>' has nothing on its left and is refused.
        if (!rule.compounds.empty())
            rule.combinators.push_back(pending ? pending : ' ');
        else if (pending == '>')
            return false;
        pending = 0;
        CZR_SvgCssCompound compound;
        while (i < n && !IsSvgSpace(text[i]) && text[i] != '>') {
            const char c = text[i];
            if (c == '*') {
                // The universal selector adds nothing to the specificity.
                compound.tag = "*";
                ++i;
            } else if (c == '#' || c == '.') {
                size_t end = i + 1;
                while (end < n && NameChar(text[end]))
                    ++end;
                if (end == i + 1)
                    return false;
                const std::string name(text.substr(i + 1, end - i - 1));
                if (c == '#') {
                    compound.id = name;
                    // Ids weigh 10000, classes and attribute selectors 100, tags 1: "g.big > #top"
                    // comes to 1 + 100 + 10000 = 10101.
                    rule.specificity += 10000;
                } else {
                    compound.classes.push_back(name);
                    rule.specificity += 100;
                }
                i = end;
            } else if (NameChar(c)) {
                size_t end = i;
                while (end < n && NameChar(text[end]))
                    ++end;
                compound.tag = std::string(text.substr(i, end - i));
                rule.specificity += 1;
                i = end;
            } else if (c == '[') {
                rule.specificity += 100;
                // The rule is kept but marked, because dropping just the condition would make it
                // match more elements than the sheet asks for.
                if (!ParseAttributeSelector(text, i, compound))
                    compound.unsupported = true;
            } else if (c == ':') {
                // A pseudo-class or element: skipped with its argument.
                ++i;
                // Takes both ":hover" and "::before", as further colons are read along with the
                // name.
                while (i < n && (NameChar(text[i]) || text[i] == ':'))
                    ++i;
                if (i < n && text[i] == '(') {
                    const size_t close = text.find(')', i);
                    i = close == std::string_view::npos ? n : close + 1;
                }
                compound.unsupported = true;
            } else {
                // Anything else, such as the sibling combinators '+' and '~', drops this selector
                // alone; the others in its list are still read.
                return false;
            }
        }
        rule.compounds.push_back(std::move(compound));
    }
    // A rule always has at least one compound, so ApplyCssCascade can subtract one from their
    // number without wrapping.
    return !rule.compounds.empty();
}

bool HasClass(const CZR_SvgElement& element, const std::string& name)
{
    // The block may exist only for a style attribute or kept attribute values, so hasClass is
    // tested as well.
    if (!element.hasClass || !element.classAndStyle)
        return false;
    for (std::string_view word : SvgWords(element.classAndStyle->className))
        if (word == name)
            return true;
    return false;
}

bool Matches(const CZR_SvgElement& element, const CZR_SvgCssCompound& compound)
{
    if (compound.unsupported)
        return false;
    if (!compound.tag.empty() && compound.tag != "*") {
        // Null for an element without a row in the reader's table; such an element can match only
        // compounds that name no tag. The comparison is case-sensitive.
        const char* tag = SvgTagName(element.tagRow);
        if (!tag || compound.tag != tag)
            return false;
    }
    if (!compound.id.empty() && (!element.hasId || element.id != compound.id))
        return false;
    for (const std::string& name : compound.classes)
        if (!HasClass(element, name))
            return false;
    for (const CZR_SvgCssAttribute& attribute : compound.attributes)
        if (!AttributeMatches(element, attribute))
            return false;
    return true;
}

// Whether the compounds up to and including `last` match element and its ancestors.
bool MatchesFrom(const CZR_SvgElement& element, const CZR_SvgCssRule& rule, size_t last)
{
    if (!Matches(element, rule.compounds[last]))
        return false;
    if (last == 0)
        return true;
    const char combinator = rule.combinators[last - 1];
    // For a descendant combinator a failure further up sends the search on to the next ancestor.
    // With "svg > g path" and a path inside two nested groups, the inner g fits but its parent is
    // no svg, so the outer g is tried and matches. A child combinator gets only the direct parent.
    for (const CZR_SvgElement* up = element.parent; up; up = up->parent) {
        if (MatchesFrom(*up, rule, last - 1))
            return true;
        if (combinator == '>')
            return false;
    }
    return false;
}

} // namespace

std::string WithoutCssComments(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos)
                break;
            i = end + 2;
            continue;
        }
        plain += text[i++];
    }
    return plain;
}

// The words are views into list, so its text must outlive them.
std::vector<std::string_view> SvgWords(std::string_view list)
{
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < list.size()) {
        pos = SkipSvgSpaces(list, pos);
        size_t end = pos;
        while (end < list.size() && !IsSvgSpace(list[end]))
            ++end;
        if (end > pos)
            words.push_back(list.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

void ParseCssRules(std::string_view text, std::vector<CZR_SvgCssRule>& rules)
{
    // The sheet's views point into this local copy, which is why each rule takes its declarations
    // as a string of its own.
    const std::string plain = WithoutCssComments(text);
    const std::string_view sheet(plain);
    size_t pos = 0;
    while (pos < sheet.size() && rules.size() < kMaxRules) {
        const size_t open = sheet.find('{', pos);
        if (open == std::string_view::npos)
            break;
        const size_t close = sheet.find('}', open + 1);
        const std::string_view selectors = Trim(sheet.substr(pos, open - pos));
        const std::string_view declarations =
            sheet.substr(open + 1, (close == std::string_view::npos ? sheet.size() : close) - open - 1);
        // Moved on before any block is skipped, so every pass makes progress. A block left open
        // takes the rest of the sheet as its declarations and ends the loop.
        pos = close == std::string_view::npos ? sheet.size() : close + 1;
        // At-rules (@media, @font-face …) are passed over.
        if (selectors.empty() || selectors[0] == '@')
            continue;
        size_t start = 0;
        // Each selector of a list becomes a rule with its own specificity. For ".a, .b" the commas
        // are found at 2 and then at the end, 6; start becomes 3, then 7, which ends the loop.
        while (start <= selectors.size()) {
            const size_t comma = std::min(selectors.find(',', start), selectors.size());
            // A fresh rule for each selector, so what a refused one had already filled in does not
            // reach the next.
            CZR_SvgCssRule rule;
            if (ParseSelector(Trim(selectors.substr(start, comma - start)), rule)) {
                rule.order = rules.size();
                rule.declarations = std::string(declarations);
                rules.push_back(std::move(rule));
            }
            start = comma + 1;
        }
    }
}

void CollectCssAttributeNames(const std::vector<CZR_SvgCssRule>& rules, std::vector<std::string>& names)
{
    // Rebuilt from all the rules, since these gather over several style elements.
    names.clear();
    for (const CZR_SvgCssRule& rule : rules)
        for (const CZR_SvgCssCompound& compound : rule.compounds)
            for (const CZR_SvgCssAttribute& attribute : compound.attributes)
                if (names.size() < kMaxAttributeNames &&
                    std::find(names.begin(), names.end(), attribute.name) == names.end())
                    names.push_back(attribute.name);
}

void ApplyCssDeclarations(CZR_SvgElement& element, std::string_view text)
{
    element.style.ApplyDeclarations(text);
    ApplyCssTransform(element, text);
}

void ApplyCssTransform(CZR_SvgElement& element, std::string_view text)
{
    // The transform property, which is no style property of the table.
    size_t pos = 0;
    while (pos < text.size()) {
        // The last declaration needs no closing semicolon.
        const size_t end = std::min(text.find(';', pos), text.size());
        const std::string_view piece = text.substr(pos, end - pos);
        const size_t colon = piece.find(':');
        if (colon != std::string_view::npos && Trim(piece.substr(0, colon)) == "transform") {
            // CSS writes lengths in px and angles in deg where SVG's attribute has bare numbers.
            std::string value(Trim(piece.substr(colon + 1)));
            // Searching resumes where the unit was erased: "translate(10px, 5px) rotate(45deg)"
            // becomes "translate(10, 5) rotate(45)".
            for (const char* unit : {"px", "deg"})
                for (size_t at = value.find(unit); at != std::string::npos; at = value.find(unit, at))
                    value.erase(at, std::char_traits<char>::length(unit));
            double matrix[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
            // "none" stores the identity and so cancels an earlier transform, while a value that
            // does not parse leaves the earlier one in place.
            if (value == "none")
                element.transform.Set(matrix);
            else if (ParseSvgTransform(value, matrix) == kSvgOk)
                element.transform.Set(matrix);
        }
        pos = end + 1;
    }
}

void ApplyCssCascade(CZR_SvgElement& element)
{
    const CZR_SvgDocument* document = element.document;
    if (!document || document->CssRules().empty())
        return;
    // Pointers into the document's rule list, which must not change until they have been applied.
    std::vector<const CZR_SvgCssRule*> matching;
    for (const CZR_SvgCssRule& rule : document->CssRules())
        if (MatchesFrom(element, rule, rule.compounds.size() - 1))
            matching.push_back(&rule);
    // No rule has overridden anything, so the style attribute need not be applied again.
    if (matching.empty())
        return;
    // Ascending, because the last declaration applied wins: "#a" (10000) is applied after ".b"
    // (100) even if it comes first in the file. The sort must be stable, as rules of equal
    // specificity keep their file order only through it.
    std::stable_sort(matching.begin(), matching.end(), [](const CZR_SvgCssRule* a, const CZR_SvgCssRule* b) {
        return a->specificity < b->specificity;
    });
    for (const CZR_SvgCssRule* rule : matching)
        ApplyCssDeclarations(element, rule->declarations);
    if (element.classAndStyle && !element.classAndStyle->style.empty())
        ApplyCssDeclarations(element, element.classAndStyle->style);
}

} // namespace zrsvgparser
