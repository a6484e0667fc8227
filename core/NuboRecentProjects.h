#pragma once
// The projects the user opened or saved last. The main window keeps one list (newest first) for
// its File submenu; the preferences keep a copy that they load from and save to the settings key.
// Copying with Assign reverses the order, so the registry round trip restores the main window's.
// User-interface thread only.

#include "core/FilePath.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_RegistryKey;

class CZR_NuboRecentProjects {
public:
    static constexpr uint32_t kDefaultMaximum = 10;

    CZR_NuboRecentProjects() = default;
    CZR_NuboRecentProjects(const CZR_NuboRecentProjects&) = delete;
    CZR_NuboRecentProjects& operator=(const CZR_NuboRecentProjects&) = delete;
    ~CZR_NuboRecentProjects();

    // Moves a path already among the shown entries (letter case ignored) to the front, or puts a
    // new entry there; the list is not cut to the maximum. True.
    bool AddRecent(const FilePath& path);
    // Deletes every entry and sets the maximum back to 10.
    void Clear();
    // Clear, the other list's maximum, then AddRecent of each of its entries in its order: the
    // result holds them in reverse.
    void Assign(const CZR_NuboRecentProjects& other);
    // "recent_projects_max" and one "recent_projects_%d" value per shown entry.
    bool Save(CZR_RegistryKey& key);
    // The maximum and the stored paths that still exist.
    bool Load(CZR_RegistryKey& key);

    std::vector<std::unique_ptr<FilePath>> entries;
    uint32_t maximum = kDefaultMaximum;
};
