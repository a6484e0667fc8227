#include "core/FileExtensionList.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"

void FileExtensionList::Add(const char16_t* text)
{
    if (text && *text)
        m_extensions.emplace_back(text);
}

void FileExtensionList::SetFromPath(const FilePath& path)
{
    m_extensions.clear();
    const std::u16string extension = path.GetExtension();
    Add(extension.c_str());
}

bool FileExtensionList::MatchesAny(const FileExtensionList& other) const
{
    for (const std::u16string& mine : m_extensions)
        for (const std::u16string& theirs : other.m_extensions)
            if (WideCompareNoCase(mine.c_str(), theirs.c_str()) == 0)
                return true;
    return false;
}
