#include "cutui/NuboFileChoosers.h"

#include "project/NuboZorpReader.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kReadableGroup[] = {u"*.svg",  u"*.pdf",   u"*.eps",   u"*.wpc",  u"*.ai",
                                              u"*.zorp", u"*.zorp2", u"*.zorp3", u"*.zorp4"};
constexpr const char16_t* kReadableSingles[] = {u"*.svg", u"*.zorp4", u"*.zorp3", u"*.zorp2", u"*.zorp",
                                                u"*.pdf", u"*.eps",   u"*.ai",    u"*.wpc"};
constexpr const char16_t* kImagePatterns[] = {u"*.bmp", u"*.gif", u"*.jpg", u"*.png", u"*.tiff"};
constexpr const char16_t* kFontPatterns[] = {u"*.ttf", u"*.otf", u"*.opf"};

template <size_t N> int Count(const char16_t* const (&)[N])
{
    return static_cast<int>(N);
}

} // namespace

bool CZR_NuboChooseFileUI::AddFilterSet(const char16_t* description, int groupCount, const char16_t* const* group,
                                        int singleCount, const char16_t* const* singles)
{
    m_request.flags |= kFileDialogUseFilters;
    m_request.filters.AddGroup(description, groupCount, group);
    for (int i = 0; i < singleCount; ++i)
        m_request.filters.AddPattern(singles[i]);
    m_request.filters.AddAllFiles();
    if (m_request.filterIndex == 0)
        m_request.filterIndex = 1;
    return true;
}

bool CZR_NuboChooseFileUI::SetProjectFilters()
{
    // Every version the project reader opens, from its one extension table.
    std::vector<std::u16string> patterns;
    for (const std::u16string& extension : ProjectExtensions(1, 5))
        patterns.push_back(u"*." + extension);
    std::vector<const char16_t*> texts;
    for (const std::u16string& pattern : patterns)
        texts.push_back(pattern.c_str());
    const int count = static_cast<int>(texts.size());
    return AddFilterSet(u"All Nubovant Projects", count, texts.data(), count, texts.data());
}

bool CZR_NuboChooseFileUI::SetReadableFilters()
{
    return AddFilterSet(u"Readable Files (*.svg, *.zorp, *.pdf, *.eps, *.ai, *.wpc)", Count(kReadableGroup),
                        kReadableGroup, Count(kReadableSingles), kReadableSingles);
}

bool CZR_NuboChooseFileUI::SetImageFilters()
{
    return AddFilterSet(u"Readable Files (*.bmp, *.gif, *.jpg, *.png, *.tiff)", Count(kImagePatterns), kImagePatterns,
                        Count(kImagePatterns), kImagePatterns);
}

bool CZR_NuboChooseFileUI::SetFontFilters()
{
    return AddFilterSet(u"Readable Files (*.ttf, *.otf, *.opf)", Count(kFontPatterns), kFontPatterns,
                        Count(kFontPatterns), kFontPatterns);
}
