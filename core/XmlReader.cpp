#include "core/XmlReader.h"

#include "core/Base64.h"
#include "core/ColorValue.h"
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "platform/system/FileSystem.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>
#include <unordered_map>
#include <string_view>
#include <iterator>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

// No network, no DTD loading, no entity substitution; the parser's own size and depth limits stay
// in force (no XML_PARSE_HUGE). Recovery is off, so a document that is not well formed is refused.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void InitializeLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // libxml2's global state goes once, when the process ends, never while a reader may be in use.
        std::atexit(xmlCleanupParser);
    });
}

// None of the program's files declares entities; a document that does is refused as soon as the
// declaration is seen, before any expansion can cost time or memory.
void RefuseEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    parser->wellFormed = 0;
    xmlStopParser(parser);
}

void RefuseUnparsedEntity(void* context, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    parser->wellFormed = 0;
    xmlStopParser(parser);
}

} // namespace

// ---- The tree ---------------------------------------------------------------------------------------
//
// The parser's events build this tree directly: nodes, names and texts live in a few large blocks
// that go at once with the tree, instead of one allocation (and one free) per node, name and value.

struct XmlAttribute {
    const char* name = nullptr;
    const char* value = nullptr; // UTF-8, references resolved, zero-terminated
    size_t length = 0;
};

// A project holds hundreds of thousands of elements: a node keeps only what is read after the
// tree is built (the builder keeps the last children of the open elements), with the small
// fields side by side.
struct XmlNode {
    enum Kind : uint8_t { kDocument, kElement, kText };
    Kind kind = kElement;
    int32_t elementCount = 0;
    int32_t attributeCount = 0;
    const char* name = nullptr; // an element's local name
    const char* text = nullptr; // a text node's content (character data and sections)
    size_t textLength = 0;
    XmlNode* firstChild = nullptr;
    XmlNode* next = nullptr;
    XmlNode* firstElement = nullptr; // the element children, in order
    XmlNode* nextElement = nullptr;
    const XmlAttribute* attributes = nullptr;
};

class XmlTree {
public:
    XmlTree()
    {
        root = New<XmlNode>();
        root->kind = XmlNode::kDocument;
        m_open.push_back(OpenNode{root});
    }

    template <typename T> T* New(size_t count = 1)
    {
        T* items = static_cast<T*>(Allocate(sizeof(T) * count, alignof(T)));
        for (size_t i = 0; i < count; ++i)
            new (items + i) T();
        return items;
    }

    const char* Copy(const char* text, size_t length)
    {
        char* copy = static_cast<char*>(Allocate(length + 1, 1));
        if (length)
            std::memcpy(copy, text, length);
        copy[length] = 0;
        return copy;
    }

    void StartElement(const char* name, int attributeCount, const xmlChar** attributes)
    {
        FlushText();
        XmlNode* node = New<XmlNode>();
        node->kind = XmlNode::kElement;
        node->name = Name(name);
        if (attributeCount > 0) {
            XmlAttribute* list = New<XmlAttribute>(static_cast<size_t>(attributeCount));
            for (int i = 0; i < attributeCount; ++i) {
                const xmlChar** at = attributes + 5 * i;
                list[i].name = Name(reinterpret_cast<const char*>(at[0]));
                const char* value = reinterpret_cast<const char*>(at[3]);
                const size_t length = at[3] && at[4] ? static_cast<size_t>(at[4] - at[3]) : 0;
                list[i].value = CopyValue(value, length, list[i].length);
            }
            node->attributes = list;
            node->attributeCount = attributeCount;
        }
        Append(node);
        OpenNode& parent = m_open.back();
        if (parent.lastElement)
            parent.lastElement->nextElement = node;
        else
            parent.node->firstElement = node;
        parent.lastElement = node;
        ++parent.node->elementCount;
        m_open.push_back(OpenNode{node});
    }

    void EndElement()
    {
        FlushText();
        if (m_open.size() > 1)
            m_open.pop_back();
    }

    void Characters(const char* text, int length)
    {
        if (length > 0)
            m_text.append(text, static_cast<size_t>(length));
        m_textPending = true;
    }

    void Finish() { FlushText(); }

    XmlNode* root = nullptr;

private:
    static constexpr size_t kBlockSize = 256 * 1024;

    void* Allocate(size_t size, size_t alignment)
    {
        size_t at = (m_used + alignment - 1) & ~(alignment - 1);
        if (m_blocks.empty() || at + size > m_blockSize) {
            m_blockSize = std::max(kBlockSize, size + alignment);
            // Every byte is written before it is read: the block needs no clearing first.
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_blockSize));
            at = 0;
        }
        m_used = at + size;
        return m_blocks.back().get() + at;
    }

    // Names repeat: each is kept once. The parser hands each name out of its own dictionary, the
    // same text always at the same place while it parses, so the place finds the copy; a name
    // handed from elsewhere only costs a second copy.
    const char* Name(const char* name)
    {
        const auto found = m_names.find(name);
        if (found != m_names.end())
            return found->second;
        const char* copy = Copy(name ? name : "", name ? std::strlen(name) : 0);
        m_names.emplace(name, copy);
        return copy;
    }

    // Without entity substitution the parser hands a '&' that a reference stood for as "&#38;",
    // for the tree builder to resolve; every other reference it has resolved already.
    const char* CopyValue(const char* value, size_t length, size_t& outLength)
    {
        const std::string_view text(value ? value : "", length);
        if (text.find('&') == std::string_view::npos) {
            outLength = length;
            return Copy(text.data(), length);
        }
        std::string resolved;
        resolved.reserve(length);
        for (size_t i = 0; i < length; ++i) {
            if (text.compare(i, 5, "&#38;") == 0) {
                resolved += '&';
                i += 4;
            } else {
                resolved += text[i];
            }
        }
        outLength = resolved.size();
        return Copy(resolved.data(), resolved.size());
    }

    void Append(XmlNode* node)
    {
        OpenNode& parent = m_open.back();
        if (parent.lastChild)
            parent.lastChild->next = node;
        else
            parent.node->firstChild = node;
        parent.lastChild = node;
    }

    void FlushText()
    {
        if (!m_textPending)
            return;
        m_textPending = false;
        // Outside the top element only white space can stand; it is not kept.
        if (m_open.size() > 1) {
            XmlNode* node = New<XmlNode>();
            node->kind = XmlNode::kText;
            node->text = Copy(m_text.data(), m_text.size());
            node->textLength = m_text.size();
            Append(node);
        }
        m_text.clear();
    }

    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockSize = 0;
    size_t m_used = 0;
    // The elements not yet ended, each with its last child and last element child so far.
    struct OpenNode {
        XmlNode* node = nullptr;
        XmlNode* lastChild = nullptr;
        XmlNode* lastElement = nullptr;
    };
    std::vector<OpenNode> m_open;
    std::unordered_map<const char*, const char*> m_names;
    std::string m_text;
    bool m_textPending = false;
};

namespace {

// Lifting the size limits of the parser for large values also lifts its nesting limit; the same
// bound as the parser's own default is kept here.
constexpr int kLargestDepth = 256;

struct TreeBuilding {
    XmlTree* tree = nullptr;
    bool boundDepth = false;
};

TreeBuilding& Building(void* context)
{
    return *static_cast<TreeBuilding*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void StartElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                  int attributeCount, int defaultedCount, const xmlChar** attributes)
{
    // Defaults that a DTD adds come last; they are not attributes of the document.
    if (defaultedCount > 0 && defaultedCount <= attributeCount)
        attributeCount -= defaultedCount;
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    TreeBuilding& building = Building(context);
    if (building.boundDepth && parser->nameNr >= kLargestDepth) {
        parser->wellFormed = 0;
        xmlStopParser(parser);
        return;
    }
    building.tree->StartElement(reinterpret_cast<const char*>(localName), attributeCount, attributes);
}

void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    Building(context).tree->EndElement();
}

void Characters(void* context, const xmlChar* text, int length)
{
    Building(context).tree->Characters(reinterpret_cast<const char*>(text), length);
}

// Text of a node's text children, concatenated; present is false when it has none.
std::u16string ChildText(const XmlNode* node, bool& present)
{
    present = false;
    std::string text;
    for (const XmlNode* child = node->firstChild; child; child = child->next) {
        if (child->kind != XmlNode::kText)
            continue;
        present = true;
        text.append(child->text, child->textLength);
    }
    return present ? Utf8ToUtf16(text) : std::u16string();
}

// Assigns UTF-8 text; a short ASCII text without a conversion through a string of its own.
void AssignUtf8Text(WideStringBuffer& out, const char* text, size_t length)
{
    char16_t units[128];
    if (length < std::size(units)) {
        size_t i = 0;
        for (; i < length && static_cast<unsigned char>(text[i]) < 0x80; ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
        if (i == length) {
            units[length] = 0;
            out.Assign(units);
            return;
        }
    }
    out.Assign(Utf8ToUtf16(std::string(text, length)).c_str());
}

// Numbers follow the C library's conversions in the C locale whatever the process locale is. Only
// ASCII can be part of a number; any other unit ends the conversion.
std::string NumberText(const char16_t* text)
{
    std::string narrow;
    for (const char16_t* p = text ? text : u""; *p; ++p)
        narrow += *p < 0x80 ? static_cast<char>(*p) : '\x7f';
    return narrow;
}

const char* SkipSpace(const char* p)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    return p;
}

// strtol in base 0 with a 32-bit long: "0x10" is 16, "010" is 8, "12abc" is 12, no digits is 0,
// out of range is clamped.
int32_t TextToInt(const char16_t* text)
{
    const std::string narrow = NumberText(text);
    const long long value = std::strtoll(narrow.c_str(), nullptr, 0);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// strtoul in base 0 with a 32-bit long: a minus sign negates in unsigned arithmetic, a magnitude
// out of range gives the largest value.
uint32_t TextToUInt(const char16_t* text)
{
    const std::string narrow = NumberText(text);
    const char* p = SkipSpace(narrow.c_str());
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p == '+' || *p == '-' || *p == ' ' || (*p >= '\t' && *p <= '\r'))
        return 0;
    const unsigned long long magnitude = std::strtoull(p, nullptr, 0);
    if (magnitude > UINT32_MAX)
        return UINT32_MAX;
    const auto value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

double TextToDouble(const char16_t* text)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string narrow = NumberText(text);
    return cLocale ? strtod_l(narrow.c_str(), nullptr, cLocale) : std::strtod(narrow.c_str(), nullptr);
}

} // namespace

// --- CZR_XmlReader

CZR_XmlReader::CZR_XmlReader() = default;
CZR_XmlReader::~CZR_XmlReader() = default;

bool CZR_XmlReader::Parse(const void* bytes, size_t length, int fd)
{
    m_document.reset();
    InitializeLibxml();
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (!parser)
        return false;
    auto tree = std::make_unique<XmlTree>();
    TreeBuilding building;
    building.tree = tree.get();
    building.boundDepth = m_largeValues;
    parser->_private = &building;
    parser->sax->entityDecl = RefuseEntityDeclaration;
    parser->sax->unparsedEntityDecl = RefuseUnparsedEntity;
    // The parser's events build the tree; libxml2's own tree stays an empty document.
    parser->sax->startElementNs = StartElement;
    parser->sax->endElementNs = EndElement;
    parser->sax->characters = Characters;
    parser->sax->ignorableWhitespace = Characters;
    parser->sax->cdataBlock = Characters;
    parser->sax->comment = nullptr;
    parser->sax->processingInstruction = nullptr;
    parser->sax->reference = nullptr;
    const int options = kParseOptions | (m_largeValues ? XML_PARSE_HUGE : 0);
    xmlDocPtr document = fd >= 0 ? xmlCtxtReadFd(parser, fd, nullptr, nullptr, options)
                                 : xmlCtxtReadMemory(parser, static_cast<const char*>(bytes), static_cast<int>(length),
                                                     nullptr, nullptr, options);
    const bool refused = parser->errNo == XML_ERR_USER_STOP || !parser->wellFormed;
    parser->_private = nullptr;
    xmlFreeParserCtxt(parser);
    const bool ok = document && !refused;
    if (document)
        xmlFreeDoc(document);
    if (!ok)
        return false;
    tree->Finish();
    m_document = std::move(tree);
    return true;
}

bool CZR_XmlReader::OpenMemory(const void* bytes, size_t length)
{
    if (!bytes || length > static_cast<size_t>(INT32_MAX)) {
        m_document.reset();
        return false;
    }
    return Parse(bytes, length, -1);
}

bool CZR_XmlReader::OpenFile(const FilePath& path)
{
    m_document.reset();
    // A regular file only: a pipe or a device could keep the parser waiting for ever.
    const int fd = nubo::system::OpenRegularFileForReading(path.GetNativePath());
    if (fd < 0)
        return false;
    const bool ok = Parse(nullptr, 0, fd);
    nubo::system::CloseFile(fd);
    return ok && m_document->root->firstElement != nullptr;
}

bool CZR_XmlReader::GetRoot(XmlValue& value) const
{
    if (!m_document || !m_document->root->firstElement)
        return false;
    value.node = m_document->root->firstElement;
    return true;
}

// --- XmlValue

bool XmlValue::GetName(WideStringBuffer& name) const
{
    if (!node || node->kind != XmlNode::kElement)
        return false;
    if (!node->name[0]) {
        name.Assign(u"");
        return false;
    }
    AssignUtf8Text(name, node->name, std::strlen(node->name));
    return true;
}

bool XmlValue::GetText(WideStringBuffer& out) const
{
    if (node) {
        bool present = false;
        const std::u16string value = ChildText(node, present);
        if (present)
            out.Assign(value.c_str());
        return true;
    }
    if (!value || valueLength == 0)
        return false;
    AssignUtf8Text(out, value, valueLength);
    return true;
}

WideStringBuffer XmlValue::Text() const
{
    WideStringBuffer out;
    if (!node && value && valueLength > 0)
        AssignUtf8Text(out, value, valueLength);
    return out;
}

std::u16string XmlValue::GetWString() const
{
    WideStringBuffer value;
    if (!GetText(value) || !value.GetText())
        return {};
    return value.ToWString();
}

namespace {

// The text converted, or the default when there is no text (an empty attribute). An attribute's
// value is converted as it stands: only ASCII can be part of a number, so its UTF-8 bytes give
// what its UTF-16 units would.
template <typename T> T ConvertedText(const XmlValue& value, T defaultValue, T (*convert)(const char16_t*))
{
    if (!value.node) {
        if (!value.value || value.valueLength == 0)
            return defaultValue;
        char16_t units[64];
        if (value.valueLength < std::size(units)) {
            for (size_t i = 0; i < value.valueLength; ++i) {
                const auto byte = static_cast<unsigned char>(value.value[i]);
                units[i] = byte < 0x80 ? byte : u'\x7f';
            }
            units[value.valueLength] = 0;
            return convert(units);
        }
    }
    WideStringBuffer text;
    return value.GetText(text) ? convert(text.GetText()) : defaultValue;
}

} // namespace

int32_t XmlValue::GetInt(int32_t defaultValue) const
{
    return ConvertedText(*this, defaultValue, TextToInt);
}

uint32_t XmlValue::GetUInt() const
{
    return ConvertedText(*this, 0u, TextToUInt);
}

double XmlValue::GetDouble(double defaultValue) const
{
    return ConvertedText(*this, defaultValue, TextToDouble);
}

bool XmlValue::GetBool() const
{
    if (!node)
        return this->value && valueLength == 4 && strncasecmp(this->value, "true", 4) == 0;
    WideStringBuffer value;
    return GetText(value) && value.GetText() && WideCompareNoCase(value.GetText(), u"true") == 0;
}

std::unique_ptr<uint8_t[]> XmlValue::GetBase64Data(size_t& length, bool terminate) const
{
    WideStringBuffer value;
    if (!GetText(value))
        return nullptr;
    const std::string encoded = Utf16ToUtf8(value.GetText() ? value.GetText() : u"");
    CZR_Base64 decoder;
    if (!decoder.Decode(encoded.data(), encoded.size()))
        return nullptr;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[decoder.Size() + (terminate ? 1 : 0)]);
    if (!bytes)
        return nullptr;
    if (decoder.Size() > 0)
        std::memcpy(bytes.get(), decoder.Data(), decoder.Size());
    if (terminate)
        bytes[decoder.Size()] = 0;
    length = decoder.Size();
    return bytes;
}

bool XmlValue::GetColor(ColorValue& color) const
{
    WideStringBuffer value;
    if (!GetText(value))
        return false;
    // Parts are separated by ';'; empty parts are passed over.
    std::vector<std::u16string> parts;
    std::u16string part;
    for (const char16_t* p = value.GetText() ? value.GetText() : u"";; ++p) {
        if (*p == u';' || *p == 0) {
            if (!part.empty())
                parts.push_back(std::move(part));
            part.clear();
            if (*p == 0)
                break;
        } else {
            part += *p;
        }
    }
    if (parts.empty())
        return true;
    size_t needed = 0;
    if (parts[0] == u"rgb") {
        color.kind = ColorValue::KindRgb;
        needed = 3;
    } else if (parts[0] == u"cmyk") {
        color.kind = ColorValue::KindCmyk;
        needed = 4;
    } else {
        return true;
    }
    if (parts.size() < needed + 1)
        return false;
    double v[4] = {};
    for (size_t i = 0; i < needed; ++i)
        v[i] = TextToDouble(parts[i + 1].c_str());
    if (needed == 3)
        color.SetRgb(v[0], v[1], v[2]);
    else
        color.SetCmyk(v[0], v[1], v[2], v[3]);
    return true;
}

// --- XmlElement

bool XmlElement::GetAttribute(const char* name, XmlValue& value) const
{
    if (!node || !name || node->kind != XmlNode::kElement)
        return false;
    // Only attributes written in the document: defaults that a DTD would add are not looked at.
    for (int32_t i = 0; i < node->attributeCount; ++i) {
        const XmlAttribute& attribute = node->attributes[i];
        if (attribute.name[0] != name[0] || std::strcmp(attribute.name, name) != 0)
            continue;
        value.node = nullptr;
        value.value = attribute.value;
        value.valueLength = attribute.length;
        return true;
    }
    return false;
}

// --- XmlChildList

bool XmlChildList::Attach(XmlNode* start)
{
    if (!start)
        return false;
    // White-space text before an element is passed over, as in a list of siblings.
    XmlNode* at = start;
    while (at && at->kind == XmlNode::kText &&
           std::all_of(at->text, at->text + at->textLength,
                       [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }))
        at = at->next;
    node = at;
    count = 0;
    m_lastChild = nullptr;
    m_lastIndex = 0;
    if (node && node->kind != XmlNode::kText)
        count = node->elementCount;
    return true;
}

bool XmlChildList::GetChild(int32_t index, XmlValue& value) const
{
    if (!node || index < 0 || index >= count)
        return false;
    // Users visit the children in order: continue from the child found last time.
    int32_t at = 0;
    XmlNode* child = node->firstElement;
    if (m_lastChild && m_lastParent == node && m_lastIndex <= index) {
        at = m_lastIndex;
        child = m_lastChild;
    }
    for (; child && at < index; ++at)
        child = child->nextElement;
    if (!child)
        return false;
    m_lastIndex = index;
    m_lastChild = child;
    m_lastParent = node;
    value.node = child;
    return true;
}
