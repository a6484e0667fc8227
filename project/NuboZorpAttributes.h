#pragma once
// The value forms of project-file attributes, shared by the element operations of every version:
// each attribute is written as a blank, its name, "=" and its value in double quotes; a reader
// leaves its field alone when the attribute is absent.

#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

class CZR_XmlWriter;
class WideStringBuffer;
class XmlValue;

namespace zorp {

void BeginAttribute(CZR_XmlWriter& writer, const char* name);
void WriteIntAttribute(CZR_XmlWriter& writer, const char* name, int32_t value);
void WriteUIntAttribute(CZR_XmlWriter& writer, const char* name, uint32_t value);
void WriteDoubleAttribute(CZR_XmlWriter& writer, const char* name, double value);
void WriteBoolAttribute(CZR_XmlWriter& writer, const char* name, bool value);
// UTF-8, escaped.
void WriteTextAttribute(CZR_XmlWriter& writer, const char* name, const WideStringBuffer& value);
// A keyword written as it stands; none writes an empty value.
void WriteKeywordAttribute(CZR_XmlWriter& writer, const char* name, const char* keyword);

bool GetAttribute(const XmlValue& element, const char* name, XmlValue& value);
// Each is false, out untouched, when the attribute is absent. An empty text reads as empty.
bool ReadText(const XmlValue& element, const char* name, WideStringBuffer& out);
bool ReadInt(const XmlValue& element, const char* name, int32_t& out);
bool ReadUInt(const XmlValue& element, const char* name, uint32_t& out);
bool ReadBool(const XmlValue& element, const char* name, bool& out);
enum class ReadResult { Absent, Read, Refused };
// A number that is not finite is refused and out stays.
ReadResult ReadFiniteDouble(const XmlValue& element, const char* name, double& out);
// Each of the values as ReadFiniteDouble reads it; false when any was refused.
bool ReadFiniteDoubles(const XmlValue& element, std::initializer_list<std::pair<const char*, double*>> values);
// The index of the attribute's text among keywords (exact comparison); -1 when absent or unknown.
int32_t FindKeyword(const XmlValue& element, const char* name, const char* const* keywords, int32_t count);
bool NameIs(const XmlValue& element, const char16_t* wanted);
// Calls each(name, child) for every element child, in document order.
template <typename Each> void ForEachChildElement(const XmlValue& element, Each each)
{
    XmlChildList children;
    if (!children.Attach(element.node))
        return;
    WideStringBuffer name;
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (children.GetChild(i, child) && child.GetName(name))
            each(name, child);
    }
}
bool HasElementChildren(const XmlValue& element);

// The stored name of a tool code in a file version (versions 2 and 3 know codes 0 to 9 with the
// circle text, 4 and 5 every named code but that one); none for a code without a name.
const char16_t* ToolName(int32_t code, int32_t version);
// -1 for a name the version does not know.
int32_t ToolCode(const char16_t* name, int32_t version);

} // namespace zorp
