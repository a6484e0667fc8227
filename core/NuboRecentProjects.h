#pragma once
// The projects the user opened or saved last. The main window keeps one list, newest first, for its
// File menu; the preferences keep a copy (made with Assign, which reverses the order) that is saved
// to and loaded from the settings key, so that saving and loading give the menu its order back.

#include "core/FilePath.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_RegistryKey;

class CZR_NuboRecentProjects {
public:
    static constexpr uint32_t kDefaultMaximum = 10;

    CZR_NuboRecentProjects() = default;
    ~CZR_NuboRecentProjects() = default;
    CZR_NuboRecentProjects(const CZR_NuboRecentProjects&) = delete;
    CZR_NuboRecentProjects& operator=(const CZR_NuboRecentProjects&) = delete;

    // Puts path at the front; an equal path (letter case aside) among the shown entries moves there.
    // The list is not cut to the maximum. True.
    bool AddRecent(const FilePath& path);
    // No entries, maximum 10.
    void Clear();
    // Clear, the other's maximum, then each of the other's entries added in its order (so reversed).
    void Assign(const CZR_NuboRecentProjects& other);
    // "recent_projects_max" and "recent_projects_1" (the last entry) up to the shown count; values
    // numbered above it from earlier saves are deleted. True.
    bool Save(CZR_RegistryKey& key) const;
    // The maximum, then values 1, 2 ... up to the first missing one; empty values and paths that no
    // longer exist are skipped. True.
    bool Load(CZR_RegistryKey& key);

    size_t GetCount() const { return m_entries.size(); }
    const FilePath* GetAt(size_t index) const { return index < m_entries.size() ? m_entries[index].get() : nullptr; }
    uint32_t GetMaximum() const { return m_maximum; }
    void SetMaximum(uint32_t maximum) { m_maximum = maximum; }
    // How many entries are shown and saved: the maximum or fewer.
    size_t GetShownCount() const { return std::min<size_t>(m_maximum, m_entries.size()); }

private:
    std::vector<std::unique_ptr<FilePath>> m_entries;
    uint32_t m_maximum = kDefaultMaximum;
};
