#include "core/NuboRecentProjects.h"

#include "core/RegistryKey.h"
#include "core/TextConversion.h"

#include <algorithm>

CZR_NuboRecentProjects::~CZR_NuboRecentProjects() = default;

bool CZR_NuboRecentProjects::AddRecent(const FilePath& path)
{
    const std::u16string text = path.GetString();
    const size_t shown = std::min<size_t>(maximum, entries.size());
    for (size_t i = 0; i < shown; ++i) {
        if (WideCompareNoCase(entries[i]->GetString().c_str(), text.c_str()) == 0) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    auto entry = std::make_unique<FilePath>();
    entry->Set(text);
    entries.insert(entries.begin(), std::move(entry));
    return true;
}

void CZR_NuboRecentProjects::Clear()
{
    entries.clear();
    maximum = kDefaultMaximum;
}

void CZR_NuboRecentProjects::Assign(const CZR_NuboRecentProjects& other)
{
    if (&other == this)
        return;
    Clear();
    maximum = other.maximum;
    for (const auto& entry : other.entries)
        AddRecent(*entry);
}

bool CZR_NuboRecentProjects::Save(CZR_RegistryKey&)
{
    // Stub: the recent-projects code of the core services writes the list; until then nothing is
    // written.
    return false;
}

bool CZR_NuboRecentProjects::Load(CZR_RegistryKey&)
{
    // Stub: the recent-projects code of the core services reads the list; until then nothing is
    // read.
    return false;
}
