/*
 * Converts XML attributes to typed values and back. Each reader works on a local first and assigns
 * the caller's variable only after its checks pass, so a default set beforehand survives a false
 * result. The writers share one frame: BeginAttribute opens the quote, one value call fills it and
 * EndAttribute closes it, all on the caller's writer.
 */
#include "formats/legacy/CricutXml.h"

#include "core/XmlWriter.h"

#include <cmath>
#include <string_view>

namespace cricut_xml {

namespace {

// A null text compares as empty. other must not be null, because the view measures it up to its
// terminator.
bool SameText(const WideStringBuffer& text, const char16_t* other)
{
    return std::u16string_view(text.GetText() ? text.GetText() : u"") == std::u16string_view(other);
}

} // namespace

bool ReadDouble(const XmlElement& element, const char* name, double& value)
{
    XmlValue text;
    if (!element.GetAttribute(name, text))
        return false;
    value = text.GetDouble(0.0);
    return true;
}

bool ReadFinite(const XmlElement& element, const char* name, double& value)
{
    double read = 0.0;
    if (!ReadDouble(element, name, read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool ReadFiniteFloat(const XmlElement& element, const char* name, float& value)
{
    double read = 0.0;
    if (!ReadDouble(element, name, read))
        return false;
    // The check follows the narrowing because a finite double can overflow a float: 1e39 passes as
    // a double but becomes infinity here. Infinity and NaN stay non-finite, so one test covers
    // them too.
    const float narrowed = static_cast<float>(read);
    if (!std::isfinite(narrowed))
        return false;
    value = narrowed;
    return true;
}

bool ReadPositive(const XmlElement& element, const char* name, double& value)
{
    double read = 0.0;
    // Zero and negatives fail here; NaN has already failed in ReadFinite.
    if (!ReadFinite(element, name, read) || !(read > 0.0))
        return false;
    value = read;
    return true;
}

bool ReadBool(const XmlElement& element, const char* name, bool& value)
{
    XmlValue text;
    if (!element.GetAttribute(name, text))
        return false;
    value = text.GetBool();
    return true;
}

bool ReadInt(const XmlElement& element, const char* name, int32_t& value)
{
    XmlValue text;
    if (!element.GetAttribute(name, text))
        return false;
    value = text.GetInt(0);
    return true;
}

bool ReadUInt16(const XmlElement& element, const char* name, uint16_t& value)
{
    XmlValue text;
    if (!element.GetAttribute(name, text))
        return false;
    // The cast drops the high bits instead of refusing the number: 65537 is stored as 1, still
    // with true.
    value = static_cast<uint16_t>(text.GetUInt());
    return true;
}

bool ReadText(const XmlElement& element, const char* name, WideStringBuffer& value)
{
    XmlValue text;
    if (!element.GetAttribute(name, text))
        return false;
    value = text.Text();
    return true;
}

int FindKeyword(const XmlElement& element, const char* name, const char16_t* const* keywords, int count)
{
    XmlValue text;
    if (!element.GetAttribute(name, text) || text.Text().IsEmpty())
        return -1;
    // The first match wins if keywords repeats an entry. count must not exceed the array's length.
    for (int i = 0; i < count; ++i) {
        if (SameText(text.Text(), keywords[i]))
            return i;
    }
    return -1;
}

bool NameIs(const XmlValue& element, const char16_t* name)
{
    WideStringBuffer own;
    return element.GetName(own) && SameText(own, name);
}

namespace {

// The name goes out unescaped, so it must already be a valid XML name.
void BeginAttribute(CZR_XmlWriter& writer, const char* name)
{
    writer.WriteNarrow(name).WriteNarrow("=\"");
}

void EndAttribute(CZR_XmlWriter& writer)
{
    // The blank separates this attribute from the next. None is written in front, so the caller
    // provides the one after the tag name.
    writer.WriteNarrow("\" ");
}

} // namespace

void WriteDouble(CZR_XmlWriter& writer, const char* name, double value)
{
    BeginAttribute(writer, name);
    writer.WriteDouble(value);
    EndAttribute(writer);
}

void WriteBool(CZR_XmlWriter& writer, const char* name, bool value)
{
    BeginAttribute(writer, name);
    writer.WriteBool(value);
    EndAttribute(writer);
}

void WriteUInt(CZR_XmlWriter& writer, const char* name, uint32_t value)
{
    BeginAttribute(writer, name);
    writer.WriteUInt(value);
    EndAttribute(writer);
}

void WriteText(CZR_XmlWriter& writer, const char* name, const WideStringBuffer& value)
{
    BeginAttribute(writer, name);
    writer.WriteEscapedString(value);
    EndAttribute(writer);
}

void WriteText(CZR_XmlWriter& writer, const char* name, const char16_t* value)
{
    BeginAttribute(writer, name);
    writer.WriteEscapedWide(value);
    EndAttribute(writer);
}

// Unlike WriteText, this does not escape the value: pass only fixed words without quotes,
// ampersands or angle brackets.
void WriteKeyword(CZR_XmlWriter& writer, const char* name, const char* value)
{
    BeginAttribute(writer, name);
    writer.WriteNarrow(value);
    EndAttribute(writer);
}

} // namespace cricut_xml
