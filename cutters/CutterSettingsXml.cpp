// The model element of the brand settings file and the settings element of a cut job.

#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/CutterSettings.h"
#include "cutters/SettingsWords.h"
#include "cutters/XmlChildren.h"
#include "cutters/regmarks/NuboRegMarksBase.h"

#include <cmath>

namespace {

// `" name="` before each value, so the writer's chained output reads like the file.
CZR_XmlWriter& Attribute(CZR_XmlWriter& writer, const char* name)
{
    return writer.WriteNarrow("\" ").WriteNarrow(name).WriteNarrow("=\"");
}

void ReadInt(const XmlElement& element, const char* name, int32_t& field)
{
    XmlValue value;
    if (element.GetAttribute(name, value))
        field = value.GetInt(0);
}

void ReadBool(const XmlElement& element, const char* name, bool& field)
{
    XmlValue value;
    if (element.GetAttribute(name, value))
        field = value.GetBool();
}

// Device resolutions must stay positive: every conversion divides by them.
void ReadStepsPerInch(const XmlElement& element, const char* name, int32_t& field)
{
    int32_t steps = field;
    ReadInt(element, name, steps);
    if (steps > 0)
        field = steps;
}

template <size_t N> void ReadWord(const XmlElement& element, const char* name, const WordList<N>& words, int32_t& field)
{
    XmlValue value;
    if (!element.GetAttribute(name, value))
        return;
    const int32_t found = words.ValueOf(value.Text());
    if (found >= 0)
        field = found;
}

} // namespace

bool CZR_NuboCutterSettings::WriteXml(CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<model n=\"");
    writer.WriteEscapedString(model_key);
    writer.WriteNarrow("\" >\n<settings uix=\"").WriteInt(units_inchx);
    Attribute(writer, "uiy").WriteInt(units_inchy);
    Attribute(writer, "lx").WriteInt(laser_offsetx);
    Attribute(writer, "ly").WriteInt(laser_offsety);
    Attribute(writer, "cbw").WriteInt(compensation_bladewidth);
    Attribute(writer, "cma").WriteInt(compensation_minangle);
    Attribute(writer, "box").WriteInt(origin_offset_x);
    Attribute(writer, "boy").WriteInt(origin_offset_y);
    Attribute(writer, "rtox").WriteInt(rtool_offsetx);
    Attribute(writer, "rtoy").WriteInt(rtool_offsety);
    Attribute(writer, "tlsh").WriteInt(tool_surfaceh);
    Attribute(writer, "use_softsp").WriteBool(use_software_speedforce);
    Attribute(writer, "cutmode").WriteNarrow(kCutModeWords.WordOf(cutmode));
    Attribute(writer, "aftercut").WriteNarrow(kAfterCutWords.WordOf(aftercut));
    Attribute(writer, "aftercut_adv").WriteDouble(aftercut_advance);
    Attribute(writer, "cut_sel").WriteBool(cut_sel);
    Attribute(writer, "cut_mh").WriteBool(cut_mirrorh);
    Attribute(writer, "cut_mv").WriteBool(cut_mirrorv);
    Attribute(writer, "keep_alive").WriteBool(keep_alive);
    Attribute(writer, "blade_to_ptr").WriteBool(blade_to_pointer);
    Attribute(writer, "tool_side").WriteInt(tool_side);
    WriteXmlExtraAttributes(writer);
    writer.WriteNarrow("\">\n");
    WriteXmlTools(writer);
    WriteXmlRegMarks(writer);
    WriteXmlConnection(writer);
    writer.WriteNarrow("</settings>\n</model>\n");
    return true;
}

bool CZR_NuboCutterSettings::WriteXmlTools(CZR_XmlWriter& writer)
{
    for (int32_t i = 0; i < tool_count; ++i) {
        const CZR_NuboCutterSettingsToolData* slot = GetTool(i);
        if (!slot)
            continue;
        writer.WriteNarrow("<tool i=\"").WriteInt(i);
        Attribute(writer, "holder").WriteNarrow(kHolderWords.WordOf(slot->holder_type));
        Attribute(writer, "bl_off").WriteDouble(slot->blade_offset);
        Attribute(writer, "bl_offi").WriteInt(slot->blade_offset_index);
        Attribute(writer, "bl_ov").WriteDouble(slot->blade_overcut);
        Attribute(writer, "bl_ovi").WriteInt(slot->blade_overcut_index);
        Attribute(writer, "qi").WriteInt(slot->quality_index);
        Attribute(writer, "force_cd").WriteBool(slot->force_cutdraw);
        Attribute(writer, "bp_prompt").WriteBool(slot->blade_prompt);
        Attribute(writer, "spc").WriteInt(slot->speed);
        Attribute(writer, "spu").WriteInt(slot->move_speed);
        Attribute(writer, "prs").WriteInt(slot->pressure);
        Attribute(writer, "multic").WriteInt(slot->passes);
        Attribute(writer, "zdepth0").WriteInt(slot->depth_start);
        Attribute(writer, "zdepth1").WriteInt(slot->depth_end);
        Attribute(writer, "sp_plunge").WriteInt(slot->plunge_speed);
        Attribute(writer, "sp_lift").WriteInt(slot->lift_speed);
        // Written only when on, so the files of tools without the switch stay as they were.
        if (slot->auto_blade)
            Attribute(writer, "auto_bl").WriteBool(true);
        if (const CZR_NuboCutMaterialPreset* material = slot->material_preset) {
            Attribute(writer, "preset_m");
            writer.WriteEscapedString(material->name);
            Attribute(writer, "preset_m_lk").WriteBool(material->standard);
        }
        if (const CZR_NuboBladePreset* blade = slot->blade_preset) {
            Attribute(writer, "preset_h");
            writer.WriteEscapedString(blade->name);
            Attribute(writer, "preset_h_lk").WriteBool(blade->standard);
        }
        writer.WriteNarrow("\" />");
    }
    return true;
}

bool CZR_NuboCutterSettings::WriteXmlRegMarks(CZR_XmlWriter& writer)
{
    CZR_NuboRegMarksBase* marks = GetRegMarks();
    if (!marks)
        return true;
    return marks->WriteRegMarksElement(writer);
}

bool CZR_NuboCutterSettings::WriteXmlConnection(CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<connection baud=\"").WriteInt(comm_params.baudRate);
    Attribute(writer, "last").WriteNarrow(kConnectionWords.WordOf(connection_type));
    Attribute(writer, "cmd_lang").WriteNarrow(kCommandLanguageWords.WordOf(command_lang));
    Attribute(writer, "comm_sp").WriteNarrow(kCommSpeedLetters.WordOf(comm_speed));
    Attribute(writer, "p2c_regmark").WriteInt(p2c_regmarks);
    Attribute(writer, "score_pr").WriteInt(scoring_pressurev);
    Attribute(writer, "use_move_sp").WriteBool(use_move_speed);
    Attribute(writer, "move_spv").WriteInt(move_speedv);
    Attribute(writer, "use_simple_sp").WriteBool(use_simple_speed_force);
    Attribute(writer, "jog_n").WriteInt(jog_normal);
    Attribute(writer, "jog_f").WriteInt(jog_fast);
    writer.WriteNarrow("\" >\n");
    for (int32_t slot = 0; slot < PORT_SLOT_COUNT; ++slot) {
        if (!(connection_kinds & kPortSlots[slot].offerBit))
            continue;
        writer.WriteNarrow("<").WriteNarrow(kPortSlots[slot].element).WriteNarrow(">");
        ports[slot].WriteXml(writer);
        writer.WriteNarrow("</").WriteNarrow(kPortSlots[slot].element).WriteNarrow(">");
    }
    writer.WriteNarrow("</connection>\n");
    return true;
}

bool CZR_NuboCutterSettings::WriteJobSettings(CZR_XmlWriter& writer)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(current_tool);
    writer.WriteNarrow("<settings multicut=\"").WriteInt(selected ? selected->passes : 1);
    Attribute(writer, "software_sp").WriteBool(use_software_speedforce);
    writer.WriteNarrow("\" />\n");
    return true;
}

bool CZR_NuboCutterSettings::ReadXml(const XmlElement& element)
{
    if (!element.node)
        return false;
    ForEachChildElement(element.node, [this](const WideStringBuffer& name, const XmlElement& child) {
        if (IsElementNamed(name, u"settings"))
            ReadXmlSettings(child);
    });
    return true;
}

bool CZR_NuboCutterSettings::ReadXmlSettings(const XmlElement& element)
{
    if (!element.node)
        return false;
    ReadStepsPerInch(element, "uix", units_inchx);
    ReadStepsPerInch(element, "uiy", units_inchy);
    ReadInt(element, "lx", laser_offsetx);
    ReadInt(element, "ly", laser_offsety);
    ReadInt(element, "cbw", compensation_bladewidth);
    compensation_bladewidth = ClampInt(compensation_bladewidth, kBladeWidthMin, kBladeWidthMax);
    ReadInt(element, "cma", compensation_minangle);
    ReadInt(element, "box", origin_offset_x);
    ReadInt(element, "boy", origin_offset_y);
    origin_offset_x = ClampInt(origin_offset_x, -kOriginOffsetLimit, kOriginOffsetLimit);
    origin_offset_y = ClampInt(origin_offset_y, -kOriginOffsetLimit, kOriginOffsetLimit);
    ReadInt(element, "rtox", rtool_offsetx);
    ReadInt(element, "rtoy", rtool_offsety);
    ReadInt(element, "tlsh", tool_surfaceh);
    ReadBool(element, "use_softsp", use_software_speedforce);
    int32_t mode = cutmode;
    ReadWord(element, "cutmode", kCutModeWords, mode);
    cutmode = static_cast<CUTMODE_TYPE>(mode);
    ReadWord(element, "aftercut", kAfterCutWords, aftercut);
    XmlValue value;
    if (element.GetAttribute("aftercut_adv", value)) {
        const double advance = value.GetDouble(0.0);
        if (std::isfinite(advance))
            aftercut_advance = advance;
    }
    ReadBool(element, "cut_sel", cut_sel);
    ReadBool(element, "cut_mh", cut_mirrorh);
    ReadBool(element, "cut_mv", cut_mirrorv);
    ReadBool(element, "keep_alive", keep_alive);
    ReadBool(element, "blade_to_ptr", blade_to_pointer);
    int32_t side = tool_side;
    ReadInt(element, "tool_side", side);
    if (side == kToolSideLeft || side == kToolSideRight)
        tool_side = side;
    ReadXmlExtraAttributes(element);
    ForEachChildElement(element.node, [this](const WideStringBuffer& name, const XmlElement& child) {
        if (IsElementNamed(name, u"tool"))
            ReadXmlTool(child);
        else if (IsElementNamed(name, u"regmarks"))
            ReadXmlRegMarks(child);
        else if (IsElementNamed(name, u"connection"))
            ReadXmlConnection(child);
    });
    return true;
}

bool CZR_NuboCutterSettings::ReadXmlTool(const XmlElement& element)
{
    XmlValue value;
    if (!element.node || !element.GetAttribute("i", value))
        return false;
    const int32_t index = value.GetInt(0);
    CZR_NuboCutterSettingsToolData* slot = GetTool(index);
    if (!slot)
        return false;
    ReadWord(element, "holder", kHolderWords, slot->holder_type);
    if (element.GetAttribute("bl_off", value))
        slot->blade_offset = CheckedBladeValue(value.GetDouble(0.0));
    if (element.GetAttribute("bl_ov", value))
        slot->blade_overcut = CheckedBladeValue(value.GetDouble(0.0));
    ReadInt(element, "bl_offi", slot->blade_offset_index);
    ReadInt(element, "bl_ovi", slot->blade_overcut_index);
    ReadInt(element, "qi", slot->quality_index);
    ReadBool(element, "force_cd", slot->force_cutdraw);
    ReadBool(element, "bp_prompt", slot->blade_prompt);
    ReadBool(element, "auto_bl", slot->auto_blade);

    // A speed or pressure stored as 0 means "as the custom material preset has it".
    const CZR_NuboCutMaterialPresetManager* materials = GetMaterialPresets();
    const struct {
        const char* attribute;
        int32_t CZR_NuboCutterSettingsToolData::*field;
        int32_t CZR_NuboCutMaterialPreset::*fallback;
    } speeds[] = {{"spc", &CZR_NuboCutterSettingsToolData::speed, &CZR_NuboCutMaterialPreset::speed},
                  {"spu", &CZR_NuboCutterSettingsToolData::move_speed, &CZR_NuboCutMaterialPreset::moveSpeed},
                  {"prs", &CZR_NuboCutterSettingsToolData::pressure, &CZR_NuboCutMaterialPreset::pressure}};
    for (const auto& speed : speeds) {
        if (!element.GetAttribute(speed.attribute, value))
            continue;
        int32_t number = value.GetInt(0);
        if (number == 0 && materials)
            number = materials->custom.*speed.fallback;
        slot->*speed.field = number;
    }
    ReadInt(element, "multic", slot->passes);
    ReadInt(element, "zdepth0", slot->depth_start);
    ReadInt(element, "zdepth1", slot->depth_end);
    ReadInt(element, "sp_plunge", slot->plunge_speed);
    ReadInt(element, "sp_lift", slot->lift_speed);

    XmlValue standard;
    if (element.GetAttribute("preset_m", value) && !value.Text().IsEmpty() &&
        element.GetAttribute("preset_m_lk", standard))
        SelectToolMaterialPreset(index, value.Text().GetText(), standard.GetBool());
    if (element.GetAttribute("preset_h", value) && !value.Text().IsEmpty() &&
        element.GetAttribute("preset_h_lk", standard))
        SelectToolBladePreset(index, value.Text().GetText(), standard.GetBool());
    return true;
}

bool CZR_NuboCutterSettings::ReadXmlRegMarks(const XmlElement& element)
{
    CZR_NuboRegMarksBase* marks = GetRegMarks();
    if (!element.node || !marks)
        return true;
    return marks->ReadRegMarksElement(element);
}

bool CZR_NuboCutterSettings::ReadXmlConnection(const XmlElement& element)
{
    if (!element.node)
        return false;
    ReadInt(element, "baud", comm_params.baudRate);
    ReadWord(element, "last", kConnectionWords, connection_type);
    ReadWord(element, "cmd_lang", kCommandLanguageWords, command_lang);
    ReadWord(element, "comm_sp", kCommSpeedLetters, comm_speed);
    ReadInt(element, "p2c_regmark", p2c_regmarks);
    ReadInt(element, "score_pr", scoring_pressurev);
    ReadInt(element, "move_spv", move_speedv);
    ReadInt(element, "jog_n", jog_normal);
    ReadInt(element, "jog_f", jog_fast);
    ReadBool(element, "use_move_sp", use_move_speed);
    ReadBool(element, "use_simple_sp", use_simple_speed_force);
    ForEachChildElement(element.node, [this](const WideStringBuffer& name, const XmlElement& child) {
        for (int32_t slot = 0; slot < PORT_SLOT_COUNT; ++slot) {
            if (!name.EqualsAnsi(kPortSlots[slot].element))
                continue;
            ReadXmlPort(child, ports[slot]);
            // Each record stays the record of its own kind, whatever the file says.
            ports[slot].kind = kPortSlots[slot].kind;
        }
    });
    return true;
}

bool CZR_NuboCutterSettings::ReadXmlPort(const XmlElement& element, CZR_DevicePortInfo& port)
{
    if (!element.node)
        return false;
    ForEachChildElement(element.node, [&port](const WideStringBuffer& name, const XmlElement& child) {
        if (IsElementNamed(name, u"devport"))
            port.ReadXml(child);
    });
    return true;
}
