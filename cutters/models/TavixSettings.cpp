#include "cutters/models/TavixSettings.h"

#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/CutterDropList.h"
#include "cutters/SettingsWords.h"

#include <cstring>

namespace {

struct BladeOffsetEntry {
    double mm;
    const char16_t* text;
    const char16_t* iVornText;
    const char* command;
};

// clang-format off
constexpr BladeOffsetEntry kBladeOffsets[] = {
    {0.0, u"0.0 (None)", u"0.0 (None)", "TO0.000;"},
    {0.175, u"0.175", u"0.175 mm", "TO0.175;"},
    {0.25, u"0.25", u"0.25 mm", "TO0.250;"},
    {0.275, u"0.275", u"0.275 mm", "TO0.275;"},
    {0.3, u"0.3", u"0.3 mm", "TO0.300;"},
    {0.5, u"0.5", u"0.5 mm", "TO0.500;"},
    {0.75, u"0.75", u"0.75 mm", "TO0.750;"},
    {1.0, u"1.0", u"1.0 mm", "TO1.000;"},
};

// Index i is i quarter millimetres.
constexpr const char16_t* kOvercutTexts[] = {
    u"0.0 (None)", u"0.25", u"0.50", u"0.75", u"1.0", u"1.25", u"1.50", u"1.75", u"2.0", u"2.25", u"2.50", u"2.75", u"3.0",
};
constexpr const char16_t* kOvercutIVornTexts[] = {
    u"0.0 (None)", u"0.25 mm", u"0.50 mm", u"0.75 mm", u"1.0 mm", u"1.25 mm", u"1.50 mm", u"1.75 mm", u"2.0 mm",
    u"2.25 mm", u"2.50 mm", u"2.75 mm", u"3.0 mm",
};
constexpr int32_t kOvercutCount = 13;
constexpr double kOvercutStepMm = 0.25;

using Quality = TavixModelSettings::Quality;
constexpr Quality kTwoQualities[] = {{u"Fine", "AS0.2;"}, {u"Draft", "AS0.7;"}};
constexpr Quality kFiveQualities[] = {
    {u"Small Letter", "AS0.2;"}, {u"Fine", "AS0.7;"}, {u"Normal", "AS1.4;"}, {u"Fair", "AS2.8;"}, {u"Draft", "AS4.2;"},
};
constexpr Quality kFourQualities[] = {{u"Fine", "AS0.2;"}, {u"Normal", "AS0.7;"}, {u"Fair", "AS1.4;"}, {u"Draft", "AS2.8;"}};
// An index outside the list.
constexpr const char* kDefaultQualityCommand = "AS0.2;";

constexpr const char* kFiveQualityModels[] = {"TavixVx",        "TavixVxII",     "TavixJandorII", "TavixJandorIII",
                                              "TavixJandorIV", "TavixJandorV", "TavixJandorVLX"};
constexpr const char* kFourQualityModels[] = {"TavixMerrowII", "TavixMerrowIII", "TavixMerrowIIIDX", "TavixMerrowIVLX"};

struct TavixMaterial {
    const char16_t* name;
    int32_t speed;
    int32_t pressure;
    int32_t offsetIndex;
    bool isDefault;
};
constexpr TavixMaterial kMaterials[] = {
    {u"Cardstock (120lb.)", 3, 14, 2, false},
    {u"Cardstock (250lb.)", 3, 31, 2, false},
    {u"Cardstock (350lb.)", 3, 45, 5, false},
    {u"Copy Paper", 5, 14, 2, true},
    {u"Flocked heat transfer", 5, 24, 2, false},
    {u"Heat transfer", 5, 21, 2, false},
    {u"Sign vinyl", 8, 15, 2, false},
    {u"Soft magnet (0.2mm)", 3, 38, 2, false},
    {u"Printable tatoo paper (0.22mm)", 5, 27, 2, false},
};
// clang-format on

template <size_t N> bool Listed(const char* const (&names)[N], const char* name)
{
    for (const char* listed : names) {
        if (std::strcmp(listed, name) == 0)
            return true;
    }
    return false;
}

const BladeOffsetEntry* BladeOffsetAt(int32_t index)
{
    constexpr int32_t count = static_cast<int32_t>(std::size(kBladeOffsets));
    return index >= 0 && index < count ? &kBladeOffsets[index] : nullptr;
}

} // namespace

TavixModelSettings::TavixModelSettings(CZR_NuboCutter* owner, const char16_t* modelKey, const char* className,
                                       bool iVorn)
    : TableModelSettings<CZR_NuboCutterSettings_Hpgl>(owner, modelKey, className),
      i_vorn(iVorn),
      reset_everything(!iVorn && std::strcmp(className, "Tavix") != 0),
      qualities(Listed(kFiveQualityModels, className)   ? std::span<const Quality>(kFiveQualities)
                : Listed(kFourQualityModels, className) ? std::span<const Quality>(kFourQualities)
                                                        : std::span<const Quality>(kTwoQualities))
{
}

void TavixModelSettings::ResetDefaults(uint32_t mask)
{
    if (reset_everything)
        mask = kResetAll;
    TableModelSettings<CZR_NuboCutterSettings_Hpgl>::ResetDefaults(mask);
    overcut_mode = 1;
    if (mask & 0x2) {
        tool.quality_index = 0;
        tool.blade_offset_index = 2;
        tool.blade_overcut_index = 0;
    }
    if (i_vorn && (mask & 0x400)) {
        tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderBlade;
        tool.force_cutdraw = false;
    }
}

double TavixModelSettings::BladeOffsetIndexToMm(int32_t index)
{
    const BladeOffsetEntry* entry = BladeOffsetAt(index);
    return entry ? entry->mm : 0.0;
}

double TavixModelSettings::GetBladeOffsetMm(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    return selected ? BladeOffsetIndexToMm(selected->blade_offset_index) : 0.0;
}

double TavixModelSettings::OvercutIndexToMm(int32_t index)
{
    return index >= 1 && index < kOvercutCount ? index * kOvercutStepMm : 0.0;
}

double TavixModelSettings::GetOvercutMm(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    return selected ? OvercutIndexToMm(selected->blade_overcut_index) : 0.0;
}

int32_t TavixModelSettings::GetOvercutSteps(int32_t toolIndex)
{
    const double mm = GetOvercutMm(toolIndex);
    return mm > 0.0 ? TruncateToInt32(mm / 25.4 * units_inchx) : 0;
}

bool TavixModelSettings::HasOvercut(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    return selected && selected->blade_overcut_index > 0;
}

WideStringBuffer TavixModelSettings::QualityIndexToName(int32_t index)
{
    const bool listed = index >= 0 && static_cast<size_t>(index) < qualities.size();
    return WideStringBuffer(listed ? qualities[static_cast<size_t>(index)].name : u"");
}

WideStringBuffer TavixModelSettings::GetQualityName(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    return QualityIndexToName(selected ? selected->quality_index : -1);
}

void TavixModelSettings::FillBladeOffsetCombo(CZR_ControlDropList* list)
{
    CutterDropListAccess& access = GetCutterDropListAccess();
    access.ResetContent(list);
    for (const BladeOffsetEntry& entry : kBladeOffsets)
        access.AddString(list, i_vorn ? entry.iVornText : entry.text);
}

void TavixModelSettings::FillQualityCombo(CZR_ControlDropList* list)
{
    CutterDropListAccess& access = GetCutterDropListAccess();
    access.ResetContent(list);
    for (const Quality& quality : qualities)
        access.AddString(list, quality.name);
}

void TavixModelSettings::FillOvercutCombo(CZR_ControlDropList* list)
{
    CutterDropListAccess& access = GetCutterDropListAccess();
    access.ResetContent(list);
    for (const char16_t* text : i_vorn ? kOvercutIVornTexts : kOvercutTexts)
        access.AddString(list, text);
}

std::string TavixModelSettings::GetQualityCommand(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    const int32_t index = selected ? selected->quality_index : -1;
    if (index >= 0 && static_cast<size_t>(index) < qualities.size())
        return qualities[static_cast<size_t>(index)].command;
    return kDefaultQualityCommand;
}

std::string TavixModelSettings::GetBladeOffsetCommand(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    if (!selected || (i_vorn && selected->holder_type == CZR_NuboCutterSettingsToolData::kHolderPen))
        return kBladeOffsets[0].command;
    const BladeOffsetEntry* entry = BladeOffsetAt(selected->blade_offset_index);
    return entry ? entry->command : kBladeOffsets[0].command;
}

void TavixModelSettings::CreateFactoryBladePresets()
{
    if (!blade_presets)
        return;
    using B = CZR_NuboBladePreset;
    blade_presets->AddStandard(std::make_unique<B>(u"Regular Blade", 2, 0, B::kFlagOffsetIndex, B::kTypeCut), true);
    blade_presets->AddStandard(std::make_unique<B>(u"Advanced Blade", 5, 0, B::kFlagOffsetIndex, B::kTypeCut), false);
    blade_presets->AddStandard(
        std::make_unique<B>(i_vorn ? u"Pen / Tool" : u"Pen", 0, 0, B::kFlagOffsetIndex, B::kTypeDraw), false);
}

void TavixModelSettings::CreateFactoryMaterialPresets()
{
    using M = CZR_NuboCutMaterialPreset;
    for (const TavixMaterial& material : kMaterials) {
        auto preset = std::make_unique<M>(material.name, material.speed, material.pressure, M::kTypeCut);
        preset->offsetIndex = material.offsetIndex;
        preset->overcutIndex = 0;
        preset->flags |= M::kFlagOffsetIndex | M::kFlagOvercutIndex;
        preset->flags &= ~M::kFlagPasses;
        own_material_presets.AddStandard(std::move(preset), material.isDefault);
    }
    M& custom = own_material_presets.custom;
    custom.speed = 5;
    custom.pressure = 14;
    custom.flags |= M::kFlagSpeed | M::kFlagPressure;
}

bool TavixModelSettings::WriteXmlExtraAttributes(CZR_XmlWriter& writer)
{
    // Files written before the pair existed, and those of models without it, stay the same.
    if (!i_vorn || (second_origin_offset_x == 0 && second_origin_offset_y == 0))
        return true;
    writer.WriteNarrow("\" org2x=\"").WriteInt(second_origin_offset_x);
    writer.WriteNarrow("\" org2y=\"").WriteInt(second_origin_offset_y);
    return true;
}

bool TavixModelSettings::ReadXmlExtraAttributes(const XmlElement& element)
{
    if (!i_vorn)
        return true;
    XmlValue value;
    if (element.GetAttribute("org2x", value))
        second_origin_offset_x = ClampInt(value.GetInt(0), -kOriginOffsetLimit, kOriginOffsetLimit);
    if (element.GetAttribute("org2y", value))
        second_origin_offset_y = ClampInt(value.GetInt(0), -kOriginOffsetLimit, kOriginOffsetLimit);
    return true;
}
