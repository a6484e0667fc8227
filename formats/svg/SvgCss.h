#pragma once
// Style sheets of an SVG file: rules with type, id, class, attribute and universal selectors, joined by
// descendant and child combinators, applied in the order of CSS (a rule's specificity, then its
// place in the file) over the presentation attributes and under the style attribute.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zrsvgparser {

class CZR_SvgElement;

// An attribute selector: [name], [name=value] and the ~= |= ^= $= *= forms (op '=', '~', '|', '^',
// '$', '*'; 0 for presence alone).
struct CZR_SvgCssAttribute {
    std::string name;
    char op = 0;
    std::string value;
};

struct CZR_SvgCssCompound {
    std::string tag; // empty or "*": any
    std::string id;
    std::vector<std::string> classes;
    std::vector<CZR_SvgCssAttribute> attributes;
    // A part this reader cannot match (pseudo-classes, malformed attribute selectors): the rule
    // never matches.
    bool unsupported = false;
};

struct CZR_SvgCssRule {
    // From the outermost compound to the one the element must match; combinators[i] joins
    // compounds[i] and compounds[i + 1] (' ' descendant, '>' child).
    std::vector<CZR_SvgCssCompound> compounds;
    std::vector<char> combinators;
    int specificity = 0;
    size_t order = 0;
    std::string declarations;
};

// The text without its comments; a comment left open ends it.
std::string WithoutCssComments(std::string_view text);
// The white-space separated words of a list (a class attribute), in order.
std::vector<std::string_view> SvgWords(std::string_view list);

// The rules of a style sheet's text, appended after those already held.
void ParseCssRules(std::string_view text, std::vector<CZR_SvgCssRule>& rules);
// The attribute names the rules' attribute selectors test, each once; an element keeps the values
// of those it has (the rules are matched after the attributes are gone).
void CollectCssAttributeNames(const std::vector<CZR_SvgCssRule>& rules, std::vector<std::string>& names);
// Applies the document's rules that match element, then its style attribute once more, so that
// the style attribute keeps the last word. A "transform" declaration sets the element's transform.
void ApplyCssCascade(CZR_SvgElement& element);
// The declarations of a rule or style attribute: properties into the element's style and a
// transform into its transform.
void ApplyCssDeclarations(CZR_SvgElement& element, std::string_view declarations);
// Only the transform property of the declarations (the element's style attribute is read with
// the other attributes, its transform here).
void ApplyCssTransform(CZR_SvgElement& element, std::string_view declarations);

} // namespace zrsvgparser
