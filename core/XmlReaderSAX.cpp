/*
 * Turns expat's callbacks into a pull loop: a caller opens a file, then asks again and again for
 * the next element of a given name. A request feeds the file to expat piece by piece until the
 * start-tag callback finds a match, copies it into a node and suspends the parser; the next
 * request resumes there. Callbacks and loop share m_wanted, m_current and m_depth. Matches whose
 * end tag has not come yet stay on the m_nodes stack, so one nested in another does not release
 * the outer one.
 */
#include "core/XmlReaderSAX.h"

#include "core/Base64.h"
#include "core/FilePath.h"
#include "platform/system/FileSystem.h"

#include <expat.h>

#include <cstring>

// --- XmlSaxNode

const char* XmlSaxNode::GetAttribute(const char* wanted) const
{
    if (!attributes || !wanted)
        return nullptr;
    // Names sit in the even slots and values in the odd ones, so steps of two never take a value
    // for a name. With id, 7, data, QQ==, null a search for data compares id, then data, and
    // returns QQ==.
    for (const char** p = attributes; p[0]; p += 2) {
        if (std::strcmp(p[0], wanted) == 0)
            return p[1];
    }
    return nullptr;
}

std::unique_ptr<uint8_t[]> XmlSaxNode::GetDataAttribute(size_t& length) const
{
    const char* text = GetAttribute("data");
    if (!text)
        return nullptr;
    size_t decoded = 0;
    std::unique_ptr<uint8_t[]> bytes = Base64DecodeToNew(text, std::strlen(text), &decoded);
    if (!bytes || decoded == 0) {
        length = 0;
        return nullptr;
    }
    length = decoded;
    return bytes;
}

// --- CZR_XmlReaderSAX

CZR_XmlReaderSAX::CZR_XmlReaderSAX() = default;

CZR_XmlReaderSAX::~CZR_XmlReaderSAX()
{
    Reset();
}

bool CZR_XmlReaderSAX::Reset()
{
    if (m_parser) {
        XML_StopParser(m_parser, XML_FALSE);
        XML_ParserFree(m_parser);
        m_parser = nullptr;
    }
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_buffer.reset();
    m_bytesInStep = 0;
    m_nodes.clear();
    m_current = nullptr;
    m_wanted = nullptr;
    m_depth = 0;
    m_failed = false;
    return true;
}

bool CZR_XmlReaderSAX::Open(const FilePath& path)
{
    Reset();
    // A regular file only: a pipe or a device could keep the parser waiting for ever.
    m_file = nubo::system::OpenRegularFileStream(path.GetNativePath());
    if (!m_file)
        return false;
    m_parser = XML_ParserCreate(nullptr);
    if (!m_parser) {
        Reset();
        return false;
    }
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, OnStartElement, OnEndElement);
    // The program's files declare no entities; refusing declarations keeps entity expansion (and
    // its amplification attacks) out entirely. External entities are never loaded: no handler.
    XML_SetEntityDeclHandler(m_parser, OnEntityDeclaration);
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
    m_buffer.reset(new (std::nothrow) char[m_chunkSize]);
    if (!m_buffer) {
        Reset();
        return false;
    }
    m_bytesInStep = 0;
    return true;
}

XmlSaxNode* CZR_XmlReaderSAX::NextElement(const char* name)
{
    // After a failure the search stays ended until Open or Reset clears m_failed.
    if (!name || !m_parser || m_failed)
        return nullptr;
    m_wanted = name;
    XmlSaxNode* found = ParseToNextElement();
    m_wanted = nullptr;
    return found;
}

XmlSaxNode* CZR_XmlReaderSAX::ParseToNextElement()
{
    // OnStartElement delivers only while m_current is null, so the previous match must be
    // forgotten before parsing goes on.
    m_current = nullptr;
    XML_ParsingStatus status{};
    for (XML_GetParsingStatus(m_parser, &status); status.parsing != XML_FINISHED;
         XML_GetParsingStatus(m_parser, &status)) {
        XML_Status result;
        // A match usually lies in the middle of a piece; the rest of that piece is parsed before
        // more of the file is read.
        if (status.parsing == XML_SUSPENDED) {
            result = XML_ResumeParser(m_parser);
        } else {
            const size_t read = std::fread(m_buffer.get(), 1, static_cast<size_t>(m_chunkSize), m_file);
            // An empty read alone means the end of the file; this test keeps a read error from
            // being passed to expat as that end.
            if (read == 0 && std::ferror(m_file)) {
                m_failed = true;
                return nullptr;
            }
            m_bytesInStep = static_cast<int32_t>(read);
            // The last argument marks the end of input. A file of 2500 bytes goes in as 1024, 1024
            // and 452 bytes, then as an empty final call.
            result = XML_Parse(m_parser, m_buffer.get(), m_bytesInStep, read == 0);
        }
        if (result == XML_STATUS_ERROR) {
            m_failed = true;
            return nullptr;
        }
        if (m_current)
            return m_current;
    }
    return nullptr;
}

void CZR_XmlReaderSAX::PopEndedNodes()
{
    while (!m_nodes.empty() && m_nodes.back()->ended)
        m_nodes.pop_back();
}

void CZR_XmlReaderSAX::Deliver(const char* name, const char** attributes)
{
    auto node = std::make_unique<XmlSaxNode>();
    node->name.AssignUtf8(name);
    node->m_depth = m_depth;
    // Expat's strings last only for the duration of the callback, so both halves of each pair are
    // copied.
    for (const char** p = attributes; p && p[0]; p += 2) {
        node->m_attributeTexts.emplace_back(p[0]);
        node->m_attributeTexts.emplace_back(p[1]);
    }
    // Pointers are taken once the texts no longer move.
    for (const std::string& text : node->m_attributeTexts)
        node->m_attributePointers.push_back(text.c_str());
    // The null name ends the loop in GetAttribute, also for an element without attributes.
    node->m_attributePointers.push_back(nullptr);
    node->attributes = node->m_attributePointers.data();
    m_current = node.get();
    m_nodes.push_back(std::move(node));
    // Pause so the caller gets the element before anything after it is parsed.
    XML_StopParser(m_parser, XML_TRUE);
}

void CZR_XmlReaderSAX::OnStartElement(void* userData, const char* name, const char** attributes)
{
    auto* reader = static_cast<CZR_XmlReaderSAX*>(userData);
    reader->PopEndedNodes();
    ++reader->m_depth;
    if (reader->m_wanted && !reader->m_current && std::strcmp(name, reader->m_wanted) == 0)
        reader->Deliver(name, attributes);
}

// Only marks the node, and a later tag pops it: for an empty element expat may still report the
// end tag after the suspension, and the caller must find its node alive. In <a><b/></a> with b
// wanted, b was delivered at depth 2, its end tag arrives at depth 2 and matches, then the depth
// falls to 1.
void CZR_XmlReaderSAX::OnEndElement(void* userData, const char*)
{
    auto* reader = static_cast<CZR_XmlReaderSAX*>(userData);
    reader->PopEndedNodes();
    if (!reader->m_nodes.empty() && reader->m_nodes.back()->m_depth == reader->m_depth)
        reader->m_nodes.back()->ended = true;
    --reader->m_depth;
}

// A final stop makes the running parse call return an error, which ParseToNextElement records in
// m_failed.
void CZR_XmlReaderSAX::OnEntityDeclaration(void* userData, const char*, int, const char*, int, const char*, const char*,
                                           const char*, const char*)
{
    auto* reader = static_cast<CZR_XmlReaderSAX*>(userData);
    XML_StopParser(reader->m_parser, XML_FALSE);
}
