#pragma once
// Finds single elements in large XML files without building a document: the file is fed to expat
// a kilobyte at a time and parsing pauses at every start tag, so an element near the start of a
// big project file costs only the first few kilobytes. Documents that declare entities are refused.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/WideStringBuffer.h"

class FilePath;
struct XML_ParserStruct;

class XmlSaxNode {
public:
    // The value of the first attribute named exactly name (UTF-8, references replaced); null when
    // there is none.
    const char* GetAttribute(const char* name) const;
    // The base64-decoded "data" attribute with a zero byte after it; length excludes that byte.
    // Null with length untouched when there is no such attribute, null and 0 when nothing decodes.
    std::unique_ptr<uint8_t[]> GetDataAttribute(size_t& length) const;

    WideStringBuffer name;
    // Alternating names and values (UTF-8) ended by a null name; the node keeps its own copy, so
    // they stay valid as long as the node.
    const char** attributes = nullptr;
    bool ended = false;

private:
    friend class CZR_XmlReaderSAX;
    std::vector<std::string> m_attributeTexts;
    std::vector<const char*> m_attributePointers;
    int32_t m_depth = 0;
};

class CZR_XmlReaderSAX {
public:
    static constexpr int32_t kChunkSize = 1024;

    CZR_XmlReaderSAX();
    CZR_XmlReaderSAX(const CZR_XmlReaderSAX&) = delete;
    CZR_XmlReaderSAX& operator=(const CZR_XmlReaderSAX&) = delete;
    virtual ~CZR_XmlReaderSAX();

    // Back to closed: parser, file, buffer and nodes released. Always true.
    bool Reset();
    [[nodiscard]] bool Open(const FilePath& path);
    // The next element at any depth whose name equals name exactly; null at the end of the file or
    // at a syntax error. The node stays valid until the next call, Reset or destruction.
    XmlSaxNode* NextElement(const char* name);

private:
    XmlSaxNode* ParseToNextElement();
    void PopEndedNodes();
    void Deliver(const char* name, const char** attributes);
    static void OnStartElement(void* userData, const char* name, const char** attributes);
    static void OnEndElement(void* userData, const char* name);
    static void OnEntityDeclaration(void* userData, const char* entityName, int isParameterEntity, const char* value,
                                    int valueLength, const char* base, const char* systemId, const char* publicId,
                                    const char* notationName);

    std::vector<std::unique_ptr<XmlSaxNode>> m_nodes;
    XML_ParserStruct* m_parser = nullptr;
    FILE* m_file = nullptr;
    int32_t m_chunkSize = kChunkSize;
    std::unique_ptr<char[]> m_buffer;
    int32_t m_bytesInStep = 0;
    XmlSaxNode* m_current = nullptr;
    // The name NextElement looks for; parsing pauses only at elements of that name.
    const char* m_wanted = nullptr;
    int32_t m_depth = 0;
    bool m_failed = false;
};
