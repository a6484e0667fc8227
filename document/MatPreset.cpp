// The user's mat presets and their storage in the settings store.

#include "document/MatPreset.h"

#include "core/RegistryKey.h"

#include <algorithm>

namespace {

// The list is made at the first call, so it is ready whenever another function asks for it.
std::vector<std::unique_ptr<CZR_NuboMatPresetGroup>>& Groups()
{
    static std::vector<std::unique_ptr<CZR_NuboMatPresetGroup>> groups;
    return groups;
}

// A stored count larger than this is damage: no user keeps that many mat sizes, and reading
// billions of missing values would stall the start of the program.
constexpr uint32_t kMostStoredPresets = 4096;

// The text stored for a unit, or null for a unit that isn't known; SaveToRegistry then writes no
// unit value. LoadFromRegistry compares against the same texts, so both must change together.
const char16_t* UnitText(int32_t unit)
{
    switch (unit) {
    case kMatPresetInches:
        return u"in";
    case kMatPresetCentimetres:
        return u"cm";
    case kMatPresetMillimetres:
        return u"mm";
    default:
        return nullptr;
    }
}

// The format must hold exactly one %d: "custom_mat_w_%d" with index 3 names the value
// custom_mat_w_3.
WideStringBuffer ValueName(const char16_t* format, uint32_t index)
{
    WideStringBuffer name;
    name.Format(format, static_cast<int>(index));
    return name;
}

double ThousandthsToInches(int32_t value)
{
    // Whole inches and the rest are added separately, and both parts carry the sign: 12500 gives
    // 12 + 0.5, and -1500 gives -1 - 0.5.
    return value / 1000 + (value % 1000) / 1000.0;
}

} // namespace

// The unit asked for counts here, not the preset's own. A width of 12000 gives 12, 30.48 or 304.8.
// For an unknown unit w and h keep their values, so the caller should set them first.
void CZR_NuboMatPreset::GetSize(int32_t wanted, double& w, double& h) const
{
    double factor = 0.0;
    switch (wanted) {
    case kMatPresetInches:
        factor = 1.0;
        break;
    case kMatPresetCentimetres:
        factor = 2.54;
        break;
    case kMatPresetMillimetres:
        factor = 25.4;
        break;
    default:
        return;
    }
    w = ThousandthsToInches(width) * factor;
    h = ThousandthsToInches(height) * factor;
}

CZR_NuboMatPreset* CZR_NuboMatPresetGroup::FindByName(const char16_t* name) const
{
    if (!name || !name[0])
        return nullptr;
    for (const auto& preset : presets)
        if (preset->name.Equals(name, false))
            return preset.get();
    return nullptr;
}

// A null name counts as empty here, so presets without a name can be found, which FindByName
// refuses. The index is written only on a hit.
CZR_NuboMatPreset* CZR_NuboMatPresetGroup::Find(const char16_t* name, int32_t w, int32_t h, long* index) const
{
    for (size_t i = 0; i < presets.size(); ++i) {
        const CZR_NuboMatPreset& preset = *presets[i];
        if (preset.width == w && preset.height == h && preset.name.Equals(name ? name : u"", false)) {
            if (index)
                *index = static_cast<long>(i);
            return presets[i].get();
        }
    }
    return nullptr;
}

bool CZR_NuboMatPresetGroup::Add(std::unique_ptr<CZR_NuboMatPreset> preset)
{
    if (!preset)
        return false;
    presets.push_back(std::move(preset));
    return true;
}

// Compares addresses, not contents. On success the preset is deleted, so the caller's pointer is
// dead and later presets move down one position.
bool CZR_NuboMatPresetGroup::Remove(CZR_NuboMatPreset* preset)
{
    const auto at = std::find_if(presets.begin(), presets.end(), [preset](const auto& p) { return p.get() == preset; });
    if (!preset || at == presets.end())
        return false;
    presets.erase(at);
    return true;
}

void CZR_NuboMatPresetGroup::SaveToRegistry(CZR_RegistryKey& key) const
{
    // The count bounds what LoadFromRegistry reads; values numbered at or above it are ignored.
    key.WriteDword(u"custom_mat_sz", static_cast<uint32_t>(presets.size()));
    for (uint32_t i = 0; i < presets.size(); ++i) {
        const CZR_NuboMatPreset& preset = *presets[i];
        key.WriteString(ValueName(u"custom_mat_name_%d", i).GetText(), preset.name.GetText());
        if (const char16_t* unit = UnitText(preset.unit))
            key.WriteString(ValueName(u"custom_mat_u_%d", i).GetText(), unit);
        key.WriteDword(ValueName(u"custom_mat_w_%d", i).GetText(), static_cast<uint32_t>(preset.width));
        key.WriteDword(ValueName(u"custom_mat_h_%d", i).GetText(), static_cast<uint32_t>(preset.height));
    }
}

void CZR_NuboMatPresetGroup::LoadFromRegistry(CZR_RegistryKey& key)
{
    uint32_t count = 0;
    if (!key.ReadDword(u"custom_mat_sz", count))
        count = 0;
    count = std::min(count, kMostStoredPresets);
    // A skipped preset leaves no hole in the list, so positions may differ from the stored
    // numbers: if number 1 of 0 to 2 can't be read, number 2 ends up at position 1.
    for (uint32_t i = 0; i < count; ++i) {
        auto preset = std::make_unique<CZR_NuboMatPreset>();
        if (!key.ReadString(ValueName(u"custom_mat_name_%d", i).GetText(), preset->name))
            continue;
        WideStringBuffer unit;
        // Inches is the preset's default, so the text "in", an unknown text and a missing value
        // all come to inches.
        if (key.ReadString(ValueName(u"custom_mat_u_%d", i).GetText(), unit)) {
            if (unit.Equals(u"cm", true))
                preset->unit = kMatPresetCentimetres;
            else if (unit.Equals(u"mm", true))
                preset->unit = kMatPresetMillimetres;
        }
        // A size that cannot be read is not made up from another preset's: the preset is left out.
        int32_t width = 0;
        int32_t height = 0;
        // Sizes of 0 or less are refused like unreadable ones.
        if (!key.ReadDword(ValueName(u"custom_mat_w_%d", i).GetText(), width) ||
            !key.ReadDword(ValueName(u"custom_mat_h_%d", i).GetText(), height) || width <= 0 || height <= 0)
            continue;
        preset->width = width;
        preset->height = height;
        presets.push_back(std::move(preset));
    }
}

CZR_NuboMatPresetGroup* CreateCustomMatGroup()
{
    if (GetCustomMatGroup())
        return nullptr;
    // A new group has builtIn 0, which is what GetCustomMatGroup looks for, so a second call finds
    // it and returns none.
    Groups().push_back(std::make_unique<CZR_NuboMatPresetGroup>());
    return Groups().back().get();
}

CZR_NuboMatPresetGroup* GetCustomMatGroup()
{
    for (const auto& group : Groups())
        if (group->builtIn == 0)
            return group.get();
    return nullptr;
}

// Pointers got from the group functions or from the searches are dead after this.
void ClearMatPresetGroups()
{
    Groups().clear();
}
