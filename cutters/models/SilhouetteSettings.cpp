#include "cutters/models/SilhouetteSettings.h"

#include "core/RegistryKey.h"
#include "cutters/SettingsWords.h"
#include "cutters/models/KnkSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"

namespace {

using M = CZR_NuboCutMaterialPreset;
using B = CZR_NuboBladePreset;

struct SilhouetteMaterial {
    const char16_t* name;
    int32_t speed;
    int32_t pressure;
    int32_t type;
    bool isDefault;
};

// clang-format off
constexpr SilhouetteMaterial kMaterials[] = {
    {u"Cardstock", 5, 30, M::kTypeCut, false},
    {u"Chipboard", 1, 30, M::kTypeCut, false},
    {u"Construction Paper", 10, 25, M::kTypeCut, false},
    {u"Copy Paper", 10, 10, M::kTypeCut, true},
    {u"Fabric", 5, 30, M::kTypeCut, false},
    {u"Foil", 5, 30, M::kTypeCut, false},
    {u"Stencil", 2, 30, M::kTypeCut, false},
    {u"Vellum", 3, 14, M::kTypeCut, false},
    {u"Vinyl", 8, 9, M::kTypeCut, false},
    {u"Pen", 10, 10, M::kTypeDraw, false},
};
// clang-format on

void AddMaterials(CZR_NuboCutMaterialPresetManager& manager, bool withPasses)
{
    for (const SilhouetteMaterial& row : kMaterials) {
        auto preset = std::make_unique<M>(row.name, row.speed, row.pressure, row.type);
        if (withPasses) {
            preset->passes = 1;
            preset->flags |= M::kFlagPasses;
        }
        manager.AddStandard(std::move(preset), row.isDefault);
    }
    manager.custom.speed = 8;
    manager.custom.pressure = 10;
    manager.custom.flags |= M::kFlagSpeed | M::kFlagPressure;
}

void WriteText(CZR_RegistryKey& key, const std::u16string& name, const char16_t* text)
{
    key.WriteString(name.c_str(), text ? text : u"");
}

void WriteWord(CZR_RegistryKey& key, const std::u16string& name, const char* word)
{
    if (!word)
        return;
    WideStringBuffer text;
    text.AssignUtf8(word);
    key.WriteString(name.c_str(), text.GetText());
}

void WriteInt(CZR_RegistryKey& key, const std::u16string& name, int32_t value)
{
    key.WriteDword(name.c_str(), static_cast<uint32_t>(value));
}

} // namespace

SilhouetteTwoToolSettings::SilhouetteTwoToolSettings(CZR_NuboCutter* owner, const char16_t* modelKey,
                                                     const char* className, int32_t tools, bool curio)
    : TwoToolSettings<CZR_NuboCutterSettings>(owner, modelKey),
      class_name(className),
      regmarks(std::make_unique<CZR_NuboRegMarksSilhouette>(owner)),
      is_curio(curio)
{
    regmarks->thickness = 0.5;
    regmarks->size = 20.0;
    regmarks->margin = regmarks->default_margin = 0.25;
    regmarks->margin_l = regmarks->margin_r = regmarks->margin_t = regmarks->margin_b = 0.625;
    regmarks->show = false;
    feature_flags |= 0x5;
    show_blade_values = list_user_blade_presets = false;
    tool_count = tools;
    regmarks->ResetDefaults();
}

SilhouetteTwoToolSettings::~SilhouetteTwoToolSettings() = default;

void SilhouetteTwoToolSettings::ResetDefaults(uint32_t mask)
{
    // The Curio resets like the single-tool Silhouette: its second holder keeps its blade.
    two_tool_models::ApplyOwnResetRow(*this, class_name, mask);
    if ((mask & 0x2) && !is_curio) {
        second_tool.blade_offset = 18.0;
        second_tool.blade_overcut = 0.0;
    }
}

CZR_NuboRegMarksBase* SilhouetteTwoToolSettings::GetRegMarks()
{
    return regmarks.get();
}

void SilhouetteTwoToolSettings::FillToolCombo(CZR_ControlDropList* list)
{
    FillTexts(list, {u"1 (red)", u"2 (blue)"});
}

void SilhouetteTwoToolSettings::CreateFactoryBladePresets()
{
    const int32_t offset = TruncateToInt32(tool.blade_offset);
    const int32_t overcut = TruncateToInt32(tool.blade_overcut);
    auto addTo = [&](CZR_NuboBladePresetManager& manager, bool autoBlade) {
        manager.AddStandard(std::make_unique<B>(u"Blade", offset, overcut, B::kFlagOffset, B::kTypeCut), true);
        // Added with the default mark after "Blade", so it ends as the default and current preset.
        if (autoBlade)
            manager.AddStandard(
                std::make_unique<B>(u"Auto Blade", offset, overcut, B::kFlagOffset | B::kFlagAutoBlade, B::kTypeCut),
                true);
        manager.AddStandard(std::make_unique<B>(u"Pen", 0, 0, B::kFlagOffset | B::kFlagOvercut, B::kTypeDraw), false);
    };
    if (is_curio) {
        // Both managers share the owner's lists, so the list holds each preset twice.
        addTo(own_blade_presets, false);
        addTo(second_blade_presets, false);
        return;
    }
    addTo(own_blade_presets, true);
}

void SilhouetteTwoToolSettings::CreateFactoryMaterialPresets()
{
    ClearSecondMaterialPresets();
    AddMaterials(own_material_presets, !is_curio);
    AddMaterials(second_material_presets, !is_curio);
}

void SilhouetteTwoToolSettings::WriteToolRegistry(CZR_RegistryKey& key, const char16_t* key_name)
{
    static constexpr WordList<2> kTypeLetters{{"c", "d"}};
    auto writeTool = [&key, key_name](const CZR_NuboCutterSettingsToolData& each,
                                      CZR_NuboCutMaterialPresetManager& materials, CZR_NuboBladePresetManager& blades,
                                      std::u16string_view n, bool rounded) {
        auto name = [key_name, n](std::u16string_view stem, std::u16string_view rest = u"") {
            return two_tool_models::ToolValueName(key_name, stem, n, rest);
        };
        if (const CZR_NuboCutMaterialPreset* material = materials.GetCurrent(nullptr)) {
            WriteText(key, name(u"_material_preset"), material->name.GetText());
            WriteInt(key, name(u"_material_preset", u"_std"), material->standard ? 1 : 0);
            WriteWord(key, name(u"_material_preset", u"_t"), kTypeLetters.WordOf(material->type));
            WriteInt(key, name(u"_material_preset", u"_sp"), material->speed);
            WriteInt(key, name(u"_material_preset", u"_pr"), material->pressure);
            WriteText(key, name(u"_holder_preset"), material->holder.GetText());
            WriteInt(key, name(u"_holder_preset", u"_std"), material->holderStandard ? 1 : 0);
            WriteInt(key, name(u"_fblade_offset"),
                     rounded ? RoundToInt32(each.blade_offset) : TruncateToInt32(each.blade_offset));
            WriteInt(key, name(u"_fblade_overcut"),
                     rounded ? RoundToInt32(each.blade_overcut) : TruncateToInt32(each.blade_overcut));
            WriteInt(key, name(u"_blade_offset_index"), each.blade_offset_index);
            WriteInt(key, name(u"_blade_overcut_index"), each.blade_overcut_index);
            WriteInt(key, name(u"_quality_index"), each.quality_index);
            WriteWord(key, name(u"_holder_type"), kHolderWords.WordOf(each.holder_type));
            WriteInt(key, name(u"_force_cutdraw"), each.force_cutdraw ? 1 : 0);
        }
        if (const CZR_NuboBladePreset* blade = blades.GetCurrent(nullptr)) {
            WriteText(key, name(u"_holder_preset"), blade->name.GetText());
            WriteInt(key, name(u"_holder_preset", u"_std"), blade->standard ? 1 : 0);
        }
    };
    writeTool(tool, own_material_presets, own_blade_presets, u"", true);
    writeTool(second_tool, second_material_presets, second_blade_presets, u"1", false);
}

std::unique_ptr<CZR_NuboCutterSettings::SAVE_STATE> SilhouetteTwoToolSettings::NewSaveState()
{
    return std::make_unique<SAVE_STATE_CURIO>();
}
