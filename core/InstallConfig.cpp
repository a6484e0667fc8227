/*
 * Turns the attributes of the root's "nubo_install" children into the process-wide install values.
 * Read opens the document and walks the children, and Apply looks up each attribute's text and
 * stores the matching number. An absent or unknown value changes nothing, so with several elements
 * the last recognised value of each attribute wins.
 */
#include "core/InstallConfig.h"

#include "core/FilePath.h"
#include "core/XmlReader.h"

#include <array>

int32_t InstallEdition = 0;
int32_t InstallUnits = 0;
int32_t InstallMatWidth = 0;
int32_t InstallMatLength = 0;

namespace {

// The editions in the order of their numbers, from 1.
constexpr std::array<const char16_t*, 6> kBundles = {u"tavix", u"morlin", u"peldra", u"zintra", u"orvane", u"halvex"};
constexpr std::array<const char16_t*, 3> kUnits = {u"in", u"mm", u"cm"};

// A3, 420 by 297 mm, in thousandths of an inch.
constexpr int32_t kA3Width = 16540;
constexpr int32_t kA3Length = 11690;

// The attribute's text when present and not empty; values are compared exactly.
bool AttributeText(const XmlElement& element, const char* name, WideStringBuffer& text)
{
    XmlValue value;
    return element.GetAttribute(name, value) && value.GetText(text) && text.GetText();
}

template <size_t N> int IndexOf(const std::array<const char16_t*, N>& names, const WideStringBuffer& text)
{
    for (size_t i = 0; i < N; ++i) {
        if (text.Equals(names[i], true))
            return static_cast<int>(i);
    }
    return -1;
}

void Apply(const XmlElement& element)
{
    WideStringBuffer text;
    if (AttributeText(element, "bundle", text)) {
        if (int index = IndexOf(kBundles, text); index >= 0)
            InstallEdition = index + 1;
    }
    if (AttributeText(element, "units", text)) {
        if (int index = IndexOf(kUnits, text); index >= 0)
            InstallUnits = index;
    }
    if (AttributeText(element, "mat", text) && text.Equals(u"a3", true)) {
        InstallMatWidth = kA3Width;
        InstallMatLength = kA3Length;
    }
}

} // namespace

bool CZR_NuboInstallConfig::Read(const FilePath& path)
{
    // Done before the checks, so a failed read leaves the standard product; units and sheet size
    // keep their earlier values.
    InstallEdition = 0;
    if (path.IsEmpty() || !path.Exists())
        return false;
    CZR_XmlReader reader;
    XmlValue root;
    if (!reader.OpenFile(path) || !reader.GetRoot(root))
        return false;
    XmlChildList children;
    if (!children.Attach(root.node))
        return false;
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        WideStringBuffer name;
        if (!children.GetChild(i, child) || !child.GetName(name) || !name.Equals(u"nubo_install", true))
            continue;
        Apply(XmlElement(child));
    }
    return true;
}
