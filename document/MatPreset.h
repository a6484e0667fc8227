#pragma once
// The user's named mat sizes: presets of a width and a height in 1/1000 inch with the unit they
// are shown in, kept in the user's group of a program-wide list of preset groups and stored in the
// settings store.
//
// A preset's units are not the document's: 0 inches, 1 centimetres, 2 millimetres.
// Used on the user-interface thread only.

#include "core/WideStringBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_RegistryKey;

constexpr int32_t kMatPresetInches = 0;
constexpr int32_t kMatPresetCentimetres = 1;
constexpr int32_t kMatPresetMillimetres = 2;

class CZR_NuboMatPreset {
public:
    CZR_NuboMatPreset() = default;

    // The size in inches, times 2.54 for unit 1 and 25.4 for unit 2; another unit writes nothing.
    void GetSize(int32_t unit, double& width, double& height) const;

    int32_t unit = kMatPresetInches;
    int32_t width = 12000;
    int32_t height = 12000;
    WideStringBuffer name;
};

class CZR_NuboMatPresetGroup {
public:
    CZR_NuboMatPresetGroup() = default;
    CZR_NuboMatPresetGroup(const CZR_NuboMatPresetGroup&) = delete;
    CZR_NuboMatPresetGroup& operator=(const CZR_NuboMatPresetGroup&) = delete;

    // The first preset named so, letter case ignored; none for an empty name.
    CZR_NuboMatPreset* FindByName(const char16_t* name) const;
    // The first preset of exactly that size and name (case ignored); index (may be null) gets its
    // position.
    CZR_NuboMatPreset* Find(const char16_t* name, int32_t width, int32_t height, long* index) const;
    // Takes the preset; none is refused.
    bool Add(std::unique_ptr<CZR_NuboMatPreset> preset);
    bool Remove(CZR_NuboMatPreset* preset);
    void Clear() { presets.clear(); }
    // "custom_mat_sz", then per preset its name, unit, width and height. The last write's result
    // stays in the key.
    void SaveToRegistry(CZR_RegistryKey& key) const;
    // Appends the stored presets. A preset whose name, width or height cannot be read is skipped.
    void LoadFromRegistry(CZR_RegistryKey& key);

    std::vector<std::unique_ptr<CZR_NuboMatPreset>> presets;
    int32_t builtIn = 0;
};

// The user's group, made once at start-up; none when it exists already.
CZR_NuboMatPresetGroup* CreateCustomMatGroup();
// The first group that is not built in, or none.
CZR_NuboMatPresetGroup* GetCustomMatGroup();
// Deletes every group with its presets.
void ClearMatPresetGroups();
