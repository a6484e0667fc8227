#include "project/NuboZorpReader.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "project/NuboZorpV1.h"
#include "project/NuboZorpV2.h"
#include "project/NuboZorpV3.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"

#include <string>

namespace {

struct ExtensionEntry {
    const char16_t* extension;
    int32_t version;
};

// In the order the tables are tested.
constexpr ExtensionEntry kReadTable[] = {{u"zorp4", 4}, {u"hx4", 4},   {u"vkq4", 4}, {u"wzt4", 4},
                                         {u"zorp5", 5}, {u"hx5", 5},   {u"vkq5", 5}, {u"wzt5", 5},
                                         {u"zorp3", 3}, {u"zorp2", 2}, {u"zorp", 1}};
constexpr ExtensionEntry kWriteTable[] = {{u"zorp4", 4}, {u"hx4", 4},   {u"vkq4", 4},  {u"wzt4", 4},
                                          {u"zorp3", 3}, {u"zorp2", 2}, {u"sstate", 4}};

template <size_t N> int32_t LookUp(const ExtensionEntry (&table)[N], std::u16string_view extension)
{
    const std::u16string text(extension);
    for (const ExtensionEntry& entry : table)
        if (WideCompareNoCase(text.c_str(), entry.extension) == 0)
            return entry.version;
    return 0;
}

template <size_t N> int32_t LookUp(const ExtensionEntry (&table)[N], const FilePath& path)
{
    return LookUp(table, path.GetExtension());
}

} // namespace

std::unique_ptr<CZR_NuboZorp> MakeZorpVersion(int32_t version)
{
    switch (version) {
    case 1:
        return std::make_unique<CZR_NuboZorpV1>();
    case 2:
        return std::make_unique<CZR_NuboZorpV2>();
    case 3:
        return std::make_unique<CZR_NuboZorpV3>();
    case 4:
        return std::make_unique<CZR_NuboZorpV4>();
    case 5:
        return std::make_unique<CZR_NuboZorpV5>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CZR_NuboZorp> CZR_NuboZorpReaderFactory(const FilePath& path)
{
    const int32_t version = LookUp(kReadTable, path);
    return MakeZorpVersion(version ? version : 3);
}

std::unique_ptr<CZR_NuboZorp> CZR_NuboZorpWriterFactory(const FilePath& path)
{
    return MakeZorpVersion(LookUp(kWriteTable, path));
}

bool IsProjectFileExtension(const FilePath& path)
{
    return LookUp(kReadTable, path) != 0;
}

int32_t ProjectVersionOfExtension(std::u16string_view extension)
{
    return LookUp(kReadTable, extension);
}

std::vector<std::u16string> ProjectExtensions(int32_t first, int32_t last)
{
    std::vector<std::u16string> extensions;
    for (const ExtensionEntry& entry : kReadTable)
        if (entry.version >= first && entry.version <= last)
            extensions.emplace_back(entry.extension);
    return extensions;
}

CZR_NuboZorpReader::CZR_NuboZorpReader() = default;
CZR_NuboZorpReader::~CZR_NuboZorpReader() = default;

bool CZR_NuboZorpReader::ProbeFile(const FilePath& path)
{
    m_version = CZR_NuboZorpReaderFactory(path);
    return m_version->ProbeFile(path);
}

bool CZR_NuboZorpReader::ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    m_version = CZR_NuboZorpReaderFactory(path);
    return m_version->ReadFile(path, document, flags);
}

bool CZR_NuboZorpReader::ReadPreview(const FilePath& path, CZR_Image& image)
{
    m_version = CZR_NuboZorpReaderFactory(path);
    return m_version->ReadPreview(path, image);
}

CZR_NuboZorpWriter::CZR_NuboZorpWriter() = default;
CZR_NuboZorpWriter::~CZR_NuboZorpWriter() = default;

bool CZR_NuboZorpWriter::WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    m_version = CZR_NuboZorpWriterFactory(path);
    return m_version && m_version->WriteFile(path, document, flags);
}
