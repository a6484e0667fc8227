// The per-model values of the settings store: each named with the model key and a suffix.

#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "cutters/CutterSettings.h"
#include "cutters/ModelValueName.h"
#include "cutters/SettingsWords.h"

#include <cmath>
#include <string>

namespace {

// The values of one model under an open key.
class ModelValues {
public:
    ModelValues(CZR_RegistryKey& key, const char16_t* modelKey) : m_key(key), m_model(modelKey) {}

    void WriteInt(std::u16string_view suffix, int32_t value)
    {
        m_key.WriteDword(Name(suffix).c_str(), static_cast<uint32_t>(value));
    }
    void WriteBool(std::u16string_view suffix, bool value) { WriteInt(suffix, value ? 1 : 0); }
    void WriteText(std::u16string_view suffix, const char16_t* text) { m_key.WriteString(Name(suffix).c_str(), text); }
    // A value without a word writes nothing.
    void WriteWord(std::u16string_view suffix, const char* word)
    {
        if (word)
            WriteText(suffix, Utf8ToUtf16(word).c_str());
    }

    bool ReadInt(std::u16string_view suffix, int32_t& field) { return m_key.ReadDword(Name(suffix).c_str(), field); }
    void ReadBool(std::u16string_view suffix, bool& field) { m_key.ReadBool(Name(suffix).c_str(), field); }
    // A blade value out of range reads as 0.
    void ReadBladeValue(std::u16string_view suffix, double& field)
    {
        int32_t stored = 0;
        if (ReadInt(suffix, stored))
            field = CheckedBladeValue(stored);
    }
    template <size_t N> void ReadWord(std::u16string_view suffix, const WordList<N>& words, int32_t& field)
    {
        WideStringBuffer text;
        if (!m_key.ReadString(Name(suffix).c_str(), text))
            return;
        const int32_t found = words.ValueOf(text);
        if (found >= 0)
            field = found;
    }
    void ReadDouble(std::u16string_view suffix, double& field)
    {
        double stored = 0.0;
        if (m_key.ReadDouble(Name(suffix).c_str(), stored) && std::isfinite(stored))
            field = stored;
    }

private:
    std::u16string Name(std::u16string_view suffix) const { return ModelValueName(m_model, suffix); }

    CZR_RegistryKey& m_key;
    const char16_t* m_model;
};

} // namespace

void CZR_NuboCutterSettings::WriteRegistry(CZR_RegistryKey& key, const char16_t* key_name)
{
    ModelValues values(key, key_name);
    values.WriteInt(u"_units_inchx", units_inchx);
    values.WriteInt(u"_units_inchy", units_inchy);
    values.WriteInt(u"_laser_offsetx", laser_offsetx);
    values.WriteInt(u"_laser_offsety", laser_offsety);
    values.WriteInt(u"_compensation_bladewidth", compensation_bladewidth);
    values.WriteInt(u"_compensation_minangle", compensation_minangle);
    values.WriteInt(u"_origin_offset_x", origin_offset_x);
    values.WriteInt(u"_origin_offset_y", origin_offset_y);
    values.WriteInt(u"_rtool_offsetx", rtool_offsetx);
    values.WriteInt(u"_rtool_offsety", rtool_offsety);
    values.WriteInt(u"_tool_surfaceh", tool_surfaceh);
    values.WriteBool(u"_use_software_speedforce", use_software_speedforce);
    values.WriteWord(u"_cutmode", kCutModeWords.WordOf(cutmode));
    values.WriteWord(u"_aftercut", kAfterCutWords.WordOf(aftercut));
    key.WriteDouble(ModelValueName(key_name, u"_aftercut_advance").c_str(), aftercut_advance);
    values.WriteBool(u"_cut_selection", cut_sel);
    values.WriteBool(u"_cut_mirrorh", cut_mirrorh);
    values.WriteBool(u"_cut_mirrorv", cut_mirrorv);
    values.WriteBool(u"_keep_alive", keep_alive);
    values.WriteBool(u"_blade_to_pointer", blade_to_pointer);
    values.WriteInt(u"_tool_side", tool_side);
    values.WriteInt(u"_comm_baudrate", comm_params.baudRate);
    for (int32_t slot = 0; slot < PORT_SLOT_COUNT; ++slot) {
        if (connection_kinds & kPortSlots[slot].offerBit)
            ports[slot].SaveToRegistry(key, key_name);
    }
    values.WriteWord(u"_last_connection_type", kConnectionWords.WordOf(connection_type));
    values.WriteWord(u"_command_lang", kCommandLanguageWords.WordOf(command_lang));
    values.WriteInt(u"_p2c_regmarks", p2c_regmarks);
    values.WriteInt(u"_scoring_pressurev", scoring_pressurev);
    values.WriteInt(u"_preview_speedv", preview_speedv);
    values.WriteBool(u"_use_move_speed", use_move_speed);
    values.WriteInt(u"_move_speedv", move_speedv);
    values.WriteBool(u"_use_simple_speed_force", use_simple_speed_force);
    values.WriteWord(u"_curve_resolution", kCurveResolutionWords.WordOf(curve_resolution));
    values.WriteWord(u"_comm_speed", kCommSpeedWords.WordOf(comm_speed));
    values.WriteInt(u"_jog_normal", jog_normal);
    values.WriteInt(u"_jog_fast", jog_fast);
}

bool CZR_NuboCutterSettings::ReadRegistry(CZR_RegistryKey& key, const char16_t* key_name)
{
    ModelValues values(key, key_name);
    // Device resolutions must stay positive: every conversion divides by them.
    for (auto [suffix, field] : {std::pair{u"_units_inchx", &units_inchx}, std::pair{u"_units_inchy", &units_inchy}}) {
        int32_t steps = 0;
        if (values.ReadInt(suffix, steps) && steps > 0)
            *field = steps;
    }
    values.ReadInt(u"_laser_offsetx", laser_offsetx);
    values.ReadInt(u"_laser_offsety", laser_offsety);
    values.ReadInt(u"_compensation_bladewidth", compensation_bladewidth);
    compensation_bladewidth = ClampInt(compensation_bladewidth, kBladeWidthMin, kBladeWidthMax);
    values.ReadInt(u"_compensation_minangle", compensation_minangle);
    values.ReadInt(u"_origin_offset_x", origin_offset_x);
    values.ReadInt(u"_origin_offset_y", origin_offset_y);
    origin_offset_x = ClampInt(origin_offset_x, -kOriginOffsetLimit, kOriginOffsetLimit);
    origin_offset_y = ClampInt(origin_offset_y, -kOriginOffsetLimit, kOriginOffsetLimit);
    values.ReadInt(u"_rtool_offsetx", rtool_offsetx);
    values.ReadInt(u"_rtool_offsety", rtool_offsety);
    values.ReadInt(u"_tool_surfaceh", tool_surfaceh);
    if (CZR_NuboCutterSettingsToolData* first = GetTool(0)) {
        values.ReadBladeValue(u"_fblade_offset", first->blade_offset);
        values.ReadBladeValue(u"_fblade_overcut", first->blade_overcut);
        values.ReadInt(u"_blade_offset_index", first->blade_offset_index);
        values.ReadInt(u"_blade_overcut_index", first->blade_overcut_index);
        values.ReadInt(u"_quality_index", first->quality_index);
    }
    values.ReadBool(u"_use_software_speedforce", use_software_speedforce);
    int32_t mode = cutmode;
    values.ReadWord(u"_cutmode", kCutModeWords, mode);
    cutmode = static_cast<CUTMODE_TYPE>(mode);
    values.ReadWord(u"_aftercut", kAfterCutWords, aftercut);
    values.ReadDouble(u"_aftercut_advance", aftercut_advance);
    values.ReadBool(u"_cut_selection", cut_sel);
    values.ReadBool(u"_cut_mirrorh", cut_mirrorh);
    values.ReadBool(u"_cut_mirrorv", cut_mirrorv);
    values.ReadBool(u"_keep_alive", keep_alive);
    values.ReadBool(u"_blade_to_pointer", blade_to_pointer);
    int32_t side = tool_side;
    if (values.ReadInt(u"_tool_side", side) && (side == kToolSideLeft || side == kToolSideRight))
        tool_side = side;
    values.ReadInt(u"_comm_baudrate", comm_params.baudRate);
    for (int32_t slot = 0; slot < PORT_SLOT_COUNT; ++slot) {
        if (connection_kinds & kPortSlots[slot].offerBit)
            ports[slot].LoadFromRegistry(key, key_name);
    }
    values.ReadWord(u"_last_connection_type", kConnectionWords, connection_type);
    values.ReadWord(u"_command_lang", kCommandLanguageWords, command_lang);
    if (!values.ReadInt(u"_p2c_regmarks", p2c_regmarks))
        p2c_regmarks = 0;
    values.ReadInt(u"_scoring_pressurev", scoring_pressurev);
    values.ReadInt(u"_preview_speedv", preview_speedv);
    values.ReadBool(u"_use_move_speed", use_move_speed);
    values.ReadInt(u"_move_speedv", move_speedv);
    values.ReadBool(u"_use_simple_speed_force", use_simple_speed_force);
    values.ReadWord(u"_curve_resolution", kCurveResolutionWords, curve_resolution);
    values.ReadWord(u"_comm_speed", kCommSpeedWords, comm_speed);
    values.ReadInt(u"_jog_normal", jog_normal);
    values.ReadInt(u"_jog_fast", jog_fast);
    return true;
}

void CZR_NuboCutterSettings::WriteToolRegistry(CZR_RegistryKey& key, const char16_t* key_name)
{
    ModelValues values(key, key_name);
    if (const CZR_NuboCutMaterialPreset* material = tool.material_preset) {
        values.WriteText(u"_material_preset", material->name.GetText());
        values.WriteBool(u"_material_preset_std", material->standard);
        static constexpr WordList<2> kTypeLetters{{"c", "d"}};
        values.WriteWord(u"_material_preset_t", kTypeLetters.WordOf(material->type));
    }
    values.WriteInt(u"_material_preset_sp", tool.speed);
    values.WriteInt(u"_material_preset_pr", tool.pressure);
    values.WriteInt(u"_fblade_offset", TruncateToInt32(tool.blade_offset + 0.5));
    values.WriteInt(u"_fblade_overcut", TruncateToInt32(tool.blade_overcut + 0.5));
    values.WriteInt(u"_blade_offset_index", tool.blade_offset_index);
    values.WriteInt(u"_blade_overcut_index", tool.blade_overcut_index);
    values.WriteInt(u"_quality_index", tool.quality_index);
    values.WriteWord(u"_holder_type", kHolderWords.WordOf(tool.holder_type));
    values.WriteBool(u"_force_cutdraw", tool.force_cutdraw);
    if (const CZR_NuboBladePreset* blade = tool.blade_preset) {
        values.WriteText(u"_holder_preset", blade->name.GetText());
        values.WriteBool(u"_holder_preset_std", blade->standard);
    }
}

void CZR_NuboCutterSettings::ReadToolRegistry(CZR_RegistryKey&, const char16_t*) {}
