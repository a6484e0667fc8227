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
#include <clocale>
#include <cstdlib>
#include <cstring>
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

// Lifting the size limits of the parser for large values also lifts its nesting limit; the same
// bound as the parser's own default is kept here.
constexpr int kLargestDepth = 256;

void StartElementWithinDepth(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                             const xmlChar** attributes)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    if (parser->nameNr >= kLargestDepth) {
        parser->wellFormed = 0;
        xmlStopParser(parser);
        return;
    }
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                          attributes);
}

// Text of a node list with character and predefined references resolved; null when empty.
std::u16string NodeListText(xmlNodePtr list, xmlDocPtr doc, bool& present)
{
    present = false;
    xmlChar* text = xmlNodeListGetString(doc, list, 1);
    if (!text)
        return {};
    present = true;
    std::u16string result = Utf8ToUtf16(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return result;
}

bool IsBlankText(const xmlNode* node)
{
    if (node->type != XML_TEXT_NODE && node->type != XML_CDATA_SECTION_NODE)
        return false;
    for (const xmlChar* p = node->content; p && *p; ++p) {
        if (*p != '\t' && *p != '\n' && *p != '\r' && *p != ' ')
            return false;
    }
    return true;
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

xmlNodePtr FirstElement(xmlNodePtr node)
{
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

} // namespace

// --- CZR_XmlReader

CZR_XmlReader::~CZR_XmlReader()
{
    if (m_document)
        xmlFreeDoc(m_document);
}

bool CZR_XmlReader::Parse(const void* bytes, size_t length, int fd)
{
    if (m_document) {
        xmlFreeDoc(m_document);
        m_document = nullptr;
    }
    InitializeLibxml();
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (!parser)
        return false;
    parser->sax->entityDecl = RefuseEntityDeclaration;
    parser->sax->unparsedEntityDecl = RefuseUnparsedEntity;
    if (m_largeValues)
        parser->sax->startElementNs = StartElementWithinDepth;
    const int options = kParseOptions | (m_largeValues ? XML_PARSE_HUGE : 0);
    xmlDocPtr document = fd >= 0 ? xmlCtxtReadFd(parser, fd, nullptr, nullptr, options)
                                 : xmlCtxtReadMemory(parser, static_cast<const char*>(bytes), static_cast<int>(length),
                                                     nullptr, nullptr, options);
    const bool refused = parser->errNo == XML_ERR_USER_STOP || !parser->wellFormed;
    xmlFreeParserCtxt(parser);
    if (document && refused) {
        xmlFreeDoc(document);
        document = nullptr;
    }
    m_document = document;
    return m_document != nullptr;
}

bool CZR_XmlReader::OpenMemory(const void* bytes, size_t length)
{
    if (!bytes || length > static_cast<size_t>(INT32_MAX)) {
        if (m_document)
            xmlFreeDoc(m_document);
        m_document = nullptr;
        return false;
    }
    return Parse(bytes, length, -1);
}

bool CZR_XmlReader::OpenFile(const FilePath& path)
{
    if (m_document) {
        xmlFreeDoc(m_document);
        m_document = nullptr;
    }
    // A regular file only: a pipe or a device could keep the parser waiting for ever.
    const int fd = nubo::system::OpenRegularFileForReading(path.GetNativePath());
    if (fd < 0)
        return false;
    const bool ok = Parse(nullptr, 0, fd);
    nubo::system::CloseFile(fd);
    return ok && xmlDocGetRootElement(m_document) != nullptr;
}

bool CZR_XmlReader::GetRoot(XmlValue& value) const
{
    if (!m_document)
        return false;
    xmlNodePtr root = FirstElement(m_document->children);
    if (!root)
        return false;
    value.node = root;
    return true;
}

// --- XmlValue

bool XmlValue::GetName(WideStringBuffer& name) const
{
    if (!node)
        return false;
    return name.AssignUtf8(reinterpret_cast<const char*>(node->name));
}

bool XmlValue::GetText(WideStringBuffer& out) const
{
    if (node) {
        bool present = false;
        const std::u16string value = NodeListText(node->children, node->doc, present);
        if (present)
            out.Assign(value.c_str());
        return true;
    }
    if (text.IsEmpty())
        return false;
    out.AssignString(text);
    return true;
}

std::u16string XmlValue::GetWString() const
{
    WideStringBuffer value;
    if (!GetText(value) || !value.GetText())
        return {};
    return value.ToWString();
}

namespace {

// The text converted, or the default when there is no text (an empty attribute).
template <typename T> T ConvertedText(const XmlValue& value, T defaultValue, T (*convert)(const char16_t*))
{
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
    if (!node || !name || node->type != XML_ELEMENT_NODE)
        return false;
    // Only attributes written in the document: defaults that a DTD would add are not looked at.
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (!attribute->name || std::strcmp(reinterpret_cast<const char*>(attribute->name), name) != 0)
            continue;
        bool present = false;
        const std::u16string text = NodeListText(attribute->children, node->doc, present);
        value.node = nullptr;
        value.text.Assign(text.c_str());
        return true;
    }
    return false;
}

// --- XmlChildList

bool XmlChildList::Attach(_xmlNode* start)
{
    if (!start)
        return false;
    xmlNodePtr at = start;
    while (at && IsBlankText(at))
        at = at->next;
    node = at;
    count = 0;
    m_lastChild = nullptr;
    m_lastIndex = 0;
    if (node && (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE)) {
        for (xmlNodePtr child = FirstElement(node->children); child; child = FirstElement(child->next))
            ++count;
    }
    return true;
}

bool XmlChildList::GetChild(int32_t index, XmlValue& value) const
{
    if (!node || index < 0 || index >= count)
        return false;
    // Users visit the children in order: continue from the child found last time.
    int32_t at = 0;
    xmlNodePtr child = FirstElement(node->children);
    if (m_lastChild && m_lastParent == node && m_lastIndex <= index) {
        at = m_lastIndex;
        child = m_lastChild;
    }
    for (; child && at < index; ++at)
        child = FirstElement(child->next);
    if (!child)
        return false;
    m_lastIndex = index;
    m_lastChild = child;
    m_lastParent = node;
    value.node = child;
    return true;
}
