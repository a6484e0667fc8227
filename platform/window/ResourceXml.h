#pragma once
// Reading the XML resources (dialog templates, menus, accelerator tables) into a small tree.
// libxml2 stays inside ResourceXml.cpp; the parser never touches the network, loads no DTD and
// expands no entities, and a document with a DTD of its own is refused.

#include "platform/window/WindowTypes.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace winsys {

struct XmlNode {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<XmlNode> children;

    const std::string* Attribute(const char* key) const;
};

// Resources larger than this are refused rather than parsed.
inline constexpr size_t kMaxResourceBytes = 4u << 20;

[[nodiscard]] bool ParseXml(std::string_view bytes, XmlNode& root, std::string* error);
// The element named `element` with the given id: the root itself (its id attribute, when present,
// must match) or a child of a <resources> root.
const XmlNode* FindResourceElement(const XmlNode& root, const char* element, unsigned id);

[[nodiscard]] bool ParseIntText(std::string_view text, long long& value);
// "WS_CHILD | WS_TABSTOP | 0x20": named constants and numbers joined by '|'.
[[nodiscard]] bool ParseStyleText(std::string_view text, DWORD& value, std::string* error);
// "Z", "7", "VK_DELETE", "F5" or a number.
[[nodiscard]] bool ParseVirtualKeyText(std::string_view text, WORD& key);

} // namespace winsys
