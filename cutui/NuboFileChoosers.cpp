#include "cutui/NuboFileChoosers.h"

#include <iterator>

namespace {

// Every project version the reader opens, the newest first.
constexpr const char16_t* kProjectPatterns[] = {u"*.vkq4", u"*.vkq5", u"*.zorp4", u"*.zorp5", u"*.hx4", u"*.hx5",
                                                u"*.wzt4", u"*.wzt5", u"*.zorp3", u"*.zorp2", u"*.zorp"};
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
    return AddFilterSet(u"All Nubovant Projects", Count(kProjectPatterns), kProjectPatterns, Count(kProjectPatterns),
                        kProjectPatterns);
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
