#pragma once
// The attribute values of version-1 artwork: read as the file's number and keyword forms say
// (an absent attribute leaves the caller's value), and written as name="value" followed by a blank.

#include "core/XmlReader.h"

#include <cstdint>

class CZR_XmlWriter;

namespace cricut_xml {

// Each gives false, value untouched, when the attribute is absent.
// Decimal like wcstod: the prefix that parses, 0 when none.
bool ReadDouble(const XmlElement& element, const char* name, double& value);
// The same, but a value that is not finite leaves value as it was (and gives false).
bool ReadFinite(const XmlElement& element, const char* name, double& value);
// Narrowed to single precision; a value that is not finite there leaves value as it was.
bool ReadFiniteFloat(const XmlElement& element, const char* name, float& value);
// Only a positive finite number is taken.
bool ReadPositive(const XmlElement& element, const char* name, double& value);
// True only for "true" in any letter case.
bool ReadBool(const XmlElement& element, const char* name, bool& value);
// Like wcstol with base 0.
bool ReadInt(const XmlElement& element, const char* name, int32_t& value);
// Like wcstoul with base 0, kept to 16 bits.
bool ReadUInt16(const XmlElement& element, const char* name, uint16_t& value);
bool ReadText(const XmlElement& element, const char* name, WideStringBuffer& value);
// The index of the attribute's text in keywords (compared exactly), or -1 when it is absent, empty
// or none of them.
int FindKeyword(const XmlElement& element, const char* name, const char16_t* const* keywords, int count);

// The element's name is exactly name.
bool NameIs(const XmlValue& element, const char16_t* name);

// Calls visit(XmlValue child) for every element child of element, in document order.
template <class Visit> void ForEachChild(const XmlElement& element, Visit visit)
{
    XmlChildList children;
    if (!children.Attach(element.node))
        return;
    XmlValue child;
    for (int32_t i = 0; i < children.count; ++i) {
        if (children.GetChild(i, child))
            visit(child);
    }
}

void WriteDouble(CZR_XmlWriter& writer, const char* name, double value);
void WriteBool(CZR_XmlWriter& writer, const char* name, bool value);
void WriteUInt(CZR_XmlWriter& writer, const char* name, uint32_t value);
void WriteText(CZR_XmlWriter& writer, const char* name, const WideStringBuffer& value);
void WriteText(CZR_XmlWriter& writer, const char* name, const char16_t* value);
void WriteKeyword(CZR_XmlWriter& writer, const char* name, const char* value);

} // namespace cricut_xml
