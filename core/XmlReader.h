#pragma once
// XML documents read whole into memory (parsed by libxml2 into a compact tree of our own, kept in a
// few large blocks) and walked through small non-owning handles:
// XmlValue (an element, or the text of an attribute, with typed getters), XmlElement (attributes by
// name) and XmlChildList (element children by index). Handles stay valid while their reader lives.
//
// Input is treated as coming from outside: no network, no DTD loading, no entity substitution, the
// parser's size and depth limits stay on, and a document declaring entities is refused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/WideStringBuffer.h"

class FilePath;
struct ColorValue;
struct XmlNode;
class XmlTree;

class XmlValue {
public:
    // The element's name; false for an attribute value.
    bool GetName(WideStringBuffer& name) const;
    // An element's own text (text of child elements excluded), always true; an attribute's text,
    // or false with text untouched when the attribute is empty.
    bool GetText(WideStringBuffer& text) const;
    std::u16string GetWString() const;
    // An attribute's text as a buffer (empty when the attribute is); empty for an element.
    WideStringBuffer Text() const;
    // Base 0 like strtol ("0x10" is 16, "010" is 8, "12abc" is 12, "" of an element is 0), clamped
    // to the 32-bit range; the default only when GetText gives false.
    int32_t GetInt(int32_t defaultValue) const;
    uint32_t GetUInt() const;
    double GetDouble(double defaultValue) const;
    // "true" in any letter case.
    bool GetBool() const;
    // The decoded bytes (and a zero byte after them when terminate is true); length excludes the
    // terminator. Null, with length untouched, when there is no text.
    std::unique_ptr<uint8_t[]> GetBase64Data(size_t& length, bool terminate) const;
    // Reads "rgb;r;g;b" and "cmyk;c;m;y;k"; other forms leave the colour and give true.
    bool GetColor(ColorValue& color) const;

    // An element, or (node null) an attribute's value: UTF-8 with references resolved, held by the
    // reader.
    XmlNode* node = nullptr;
    const char* value = nullptr;
    size_t valueLength = 0;
};

class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(const XmlValue& value) : node(value.node) {}
    explicit XmlElement(XmlNode* elementNode) : node(elementNode) {}

    // When present: the attribute's value into value.text, true. Otherwise false, value untouched.
    bool GetAttribute(const char* name, XmlValue& value) const;

    XmlNode* node = nullptr;
};

class XmlChildList {
public:
    // Skips leading white-space text nodes and counts the element children of the node reached;
    // false only for a null node.
    bool Attach(XmlNode* start);
    bool GetChild(int32_t index, XmlValue& value) const;

    XmlNode* node = nullptr;
    int32_t count = 0;

private:
    mutable XmlNode* m_lastParent = nullptr;
    mutable XmlNode* m_lastChild = nullptr;
    mutable int32_t m_lastIndex = 0;
};

class CZR_XmlReader {
public:
    CZR_XmlReader();
    CZR_XmlReader(const CZR_XmlReader&) = delete;
    CZR_XmlReader& operator=(const CZR_XmlReader&) = delete;
    virtual ~CZR_XmlReader();

    // Files that carry whole pictures and bundles in one attribute value: lifts the parser's limit
    // on the size of one value (10 MB). Entities stay refused and nesting stays bounded (the
    // parser's depth limit is then 2048 instead of 256). Applies to the next open.
    void SetLargeValues(bool allow) { m_largeValues = allow; }

    [[nodiscard]] bool OpenMemory(const void* bytes, size_t length);
    [[nodiscard]] bool OpenFile(const FilePath& path);
    // The document's first element child.
    bool GetRoot(XmlValue& value) const;

private:
    [[nodiscard]] bool Parse(const void* bytes, size_t length, int fd);

    std::unique_ptr<XmlTree> m_document;
    bool m_largeValues = false;
};
