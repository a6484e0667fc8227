/*
 * Keeps an ordered list of project paths and moves it to and from numbered values in a settings
 * key. AddRecent inserts at the front, and both Assign and Load build their lists through it, so
 * each of them turns the order round. Save numbers from the back to match: entries A, B, C are
 * written as 1 = C, 2 = B, 3 = A, and loading them into an empty list gives A, B, C again.
 */
#include "core/NuboRecentProjects.h"

#include "core/RegistryKey.h"
#include "core/TextConversion.h"

#include <string>

namespace {

constexpr const char16_t* kMaximumValue = u"recent_projects_max";
constexpr size_t kPathUnits = 260;

std::u16string ValueName(size_t number)
{
    return u"recent_projects_" + WideFromAscii(std::to_string(number));
}

} // namespace

bool CZR_NuboRecentProjects::AddRecent(const FilePath& path)
{
    const size_t shown = GetShownCount();
    // Entries beyond the shown count are not compared, so a hidden equal path stays where it is.
    for (size_t i = 0; i < shown; ++i) {
        if (WideCompareNoCase(m_entries[i]->GetText(), path.GetText()) == 0) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_entries.insert(m_entries.begin(), std::make_unique<FilePath>(path.GetString()));
    return true;
}

void CZR_NuboRecentProjects::Clear()
{
    m_entries.clear();
    m_maximum = kDefaultMaximum;
}

void CZR_NuboRecentProjects::Assign(const CZR_NuboRecentProjects& other)
{
    if (&other == this)
        return;
    Clear();
    m_maximum = other.m_maximum;
    for (const auto& entry : other.m_entries)
        AddRecent(*entry);
}

bool CZR_NuboRecentProjects::Save(CZR_RegistryKey& key) const
{
    key.WriteDword(kMaximumValue, m_maximum);
    const size_t shown = GetShownCount();
    for (size_t i = 1; i <= shown; ++i)
        key.WriteString(ValueName(i).c_str(), m_entries[m_entries.size() - i]->GetText());
    // Values left from a longer list would come back at the next load while their files exist.
    if (key.IsOpen())
        for (size_t i = shown + 1; key.GetKey().DeleteValue(ValueName(i).c_str()) == 0; ++i) {}
    return true;
}

bool CZR_NuboRecentProjects::Load(CZR_RegistryKey& key)
{
    uint32_t maximum = 0;
    if (key.ReadDword(kMaximumValue, maximum))
        m_maximum = maximum;
    char16_t text[kPathUnits];
    // The counter is wider than the maximum: a 32-bit one would wrap at 0xFFFFFFFF and the loop
    // would never end.
    for (uint64_t i = 1; i <= m_maximum; ++i) {
        if (!key.ReadStringBuffer(ValueName(i).c_str(), text, kPathUnits))
            break;
        if (text[0] == 0)
            continue;
        const FilePath path(text);
        if (path.Exists())
            AddRecent(path);
    }
    return true;
}
