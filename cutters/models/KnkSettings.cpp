#include "cutters/models/KnkSettings.h"

#include "core/RegistryKey.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/ModelValueName.h"
#include "cutters/SettingsWords.h"
#include "cutters/regmarks/NuboRegMarks.h"

#include <algorithm>
#include <cmath>

namespace two_tool_models {

void AddBladeAndPen(CZR_NuboBladePresetManager& manager)
{
    using B = CZR_NuboBladePreset;
    constexpr uint32_t values = B::kFlagOffset | B::kFlagOvercut;
    manager.AddStandard(std::make_unique<B>(u"Blade", 12, 40, values, B::kTypeCut), true);
    manager.AddStandard(std::make_unique<B>(u"Pen", 0, 0, values, B::kTypeDraw), false);
}

void ReadBoolAttribute(const XmlElement& element, const char* name, bool& field)
{
    XmlValue value;
    if (element.GetAttribute(name, value))
        field = value.GetBool();
}

namespace {

void ReadIntAttribute(const XmlElement& element, const char* name, int32_t& field)
{
    XmlValue value;
    if (element.GetAttribute(name, value))
        field = value.GetInt(field);
}

} // namespace

void WriteCalibration(CZR_XmlWriter& writer, const CylinderCalibration& calibration)
{
    // Each piece closes the value before it: the common attributes leave theirs open.
    writer.WriteNarrow("\" zo_cal=\"").WriteBool(*calibration.cal);
    writer.WriteNarrow("\" zo_calx=\"").WriteInt(*calibration.x);
    writer.WriteNarrow("\" zo_caly=\"").WriteInt(*calibration.y);
    writer.WriteNarrow("\" zo_calxa=\"").WriteInt(*calibration.xa);
    writer.WriteNarrow("\" zo_calya=\"").WriteInt(*calibration.ya);
}

void ReadCalibration(const XmlElement& element, const CylinderCalibration& calibration)
{
    ReadIntAttribute(element, "zo_calx", *calibration.x);
    ReadIntAttribute(element, "zo_caly", *calibration.y);
    ReadIntAttribute(element, "zo_calxa", *calibration.xa);
    ReadIntAttribute(element, "zo_calya", *calibration.ya);
    ReadBoolAttribute(element, "zo_cal", *calibration.cal);
}

void ResetToolGroups(CZR_NuboCutterSettingsToolData& tool, uint32_t mask)
{
    tool.quality_index = tool.blade_offset_index = tool.blade_overcut_index = 0;
    if (mask & 0x400) {
        tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderBlade;
        tool.force_cutdraw = false;
    }
    if (mask & 0x1000)
        tool.passes = 1;
}

void ResetCutOptions(CZR_NuboCutterSettings& settings)
{
    settings.aftercut = CZR_NuboCutterSettings::kAfterCutRewind;
    settings.aftercut_advance = 1.0;
    settings.cut_sel = settings.cut_mirrorh = settings.cut_mirrorv = false;
}

void ApplyOwnResetRow(CZR_NuboCutterSettings& settings, const char* className, uint32_t mask)
{
    if (const model_tables::ModelResetRow* row = model_tables::FindResetRow(className))
        model_tables::ApplyResetRow(settings, *row, mask);
}

std::u16string ToolValueName(const char16_t* modelKey, std::u16string_view stem, std::u16string_view toolSuffix,
                             std::u16string_view rest)
{
    std::u16string name = ModelValueName(modelKey, stem);
    name.append(toolSuffix);
    name.append(rest);
    return name;
}

} // namespace two_tool_models

using namespace two_tool_models;

namespace {

constexpr double kMmPerInch = 25.4;

struct ForceMaterial {
    const char16_t* name;
    int32_t type;
    int32_t speed;
    int32_t pressure;
    int32_t passes;
    int32_t depthStart;
    int32_t depthEnd;
    int32_t moveSpeed;
    int32_t plungeSpeed;
    int32_t liftSpeed;
    bool isDefault;
};

constexpr int32_t kCut = CZR_NuboCutMaterialPreset::kTypeCut;
constexpr int32_t kDraw = CZR_NuboCutMaterialPreset::kTypeDraw;

// Columns: name, type, speed, pressure, passes, start and end depth, move, plunge and lift speed,
// default.
// clang-format off
constexpr ForceMaterial kForceMaterials[] = {
    {u"Acetate - 5 mil", kCut, 25, 50, 1, 40, 40, 25, 40, 40, false},
    {u"Aluminum 36 gauge", kCut, 15, 50, 3, 15, 35, 15, 25, 25, false},
    {u"Art Paper", kCut, 25, 50, 1, 90, 90, 25, 40, 40, false},
    {u"Candle Wax", kCut, 15, 50, 1, 12, 12, 15, 40, 40, false},
    {u"Chipboard", kCut, 15, 50, 2, 100, 110, 15, 40, 40, false},
    {u"Contact Paper", kCut, 25, 50, 1, 12, 12, 25, 25, 25, false},
    {u"Craft Foam - 0.07\"", kCut, 25, 50, 1, 12, 12, 25, 25, 25, false},
    {u"Craft Plastic", kCut, 25, 50, 5, 85, 125, 25, 40, 40, false},
    {u"Duck Tape", kCut, 25, 50, 1, 70, 70, 25, 40, 40, false},
    {u"Fabric", kCut, 25, 50, 2, 10, 10, 25, 40, 40, false},
    {u"Foam Sheets", kCut, 25, 50, 2, 50, 70, 25, 40, 40, false},
    {u"Foil", kCut, 25, 50, 1, 20, 20, 25, 40, 40, false},
    {u"Grungepaper", kCut, 25, 50, 2, 40, 50, 25, 40, 40, false},
    {u"Leather", kCut, 25, 50, 2, 15, 15, 25, 40, 40, false},
    {u"Magnet - 0.035\"", kCut, 25, 50, 2, 130, 140, 25, 40, 40, false},
    {u"Paper", kCut, 25, 50, 1, 70, 70, 25, 40, 40, true},
    {u"Posterboard", kCut, 25, 50, 2, 95, 95, 25, 40, 40, false},
    {u"Shrinky Dink", kCut, 40, 50, 2, 45, 55, 40, 40, 40, false},
    {u"Vellum", kCut, 25, 50, 1, 20, 20, 25, 40, 40, false},
    {u"Vinyl", kCut, 25, 50, 1, 20, 20, 25, 40, 40, false},
    {u"Pen", kDraw, 25, 10, 1, 35, 35, 25, 15, 15, false},
};
// clang-format on

using M = CZR_NuboCutMaterialPreset;
constexpr uint32_t kForceFlags = M::kFlagPasses | M::kFlagStartDepth | M::kFlagEndDepth | M::kFlagMoveSpeed |
                                 M::kFlagPlungeSpeed | M::kFlagLiftSpeed; // 0x7C80

void AddForceMaterials(CZR_NuboCutMaterialPresetManager& manager, CZR_NuboCutterSettingsToolData& tool)
{
    for (const ForceMaterial& row : kForceMaterials) {
        auto preset = std::make_unique<M>(row.name, row.speed, row.pressure, row.type);
        preset->passes = row.passes;
        preset->startDepth = row.depthStart;
        preset->endDepth = row.depthEnd;
        preset->moveSpeed = row.moveSpeed;
        preset->plungeSpeed = row.plungeSpeed;
        preset->liftSpeed = row.liftSpeed;
        preset->flags |= kForceFlags;
        manager.AddStandard(std::move(preset), row.isDefault);
    }
    M& custom = manager.custom;
    custom.speed = 40;
    custom.pressure = 50;
    custom.passes = 1;
    custom.moveSpeed = 40;
    custom.plungeSpeed = custom.liftSpeed = 20;
    custom.startDepth = custom.endDepth = 80;
    custom.flags |= kForceFlags | M::kFlagSpeed | M::kFlagPressure; // 0x7C83
    CZR_NuboCutMaterialPreset* current = manager.GetCurrent(nullptr);
    tool.ApplyMaterialPreset(current ? current : &manager.custom);
}

} // namespace

// --- KNK Force

CZR_NuboCutterSettings_KnkForce::CZR_NuboCutterSettings_KnkForce(CZR_NuboCutter* owner, const char16_t*)
    : TwoToolSettings<CZR_NuboCutterSettings_Hpgl>(owner, u"KNKForce"),
      regmarks(std::make_unique<CZR_NuboRegMarksKnkForce>(owner)),
      auto_regmarks(std::make_unique<CZR_NuboRegMarks_AutoScanKnkForce>(owner))
{
    regmarks->layout = kRegLayoutThreeTop;
    regmarks->default_thickness = 0.7;
    auto_regmarks->default_size = 7.0;
    auto_regmarks->default_margin = 7.0 / kMmPerInch;
    auto_regmarks->default_thickness = 1.3;
    auto_regmarks->layout = kRegLayoutThreeTopAlt;
    auto_regmarks->mark_style = 2;
    auto_regmarks->option_first = false;
    feature_flags |= 0x408005;
    model_variant = 0x1002;
    regmarks->ResetDefaults();
    auto_regmarks->ResetDefaults();
    tool_count = 2;
    option_d = option_e = true;
}

CZR_NuboCutterSettings_KnkForce::~CZR_NuboCutterSettings_KnkForce() = default;

void CZR_NuboCutterSettings_KnkForce::ResetDefaults(uint32_t mask)
{
    ApplyOwnResetRow(*this, "KnkForce", mask);
    if (mask & 0x40000) {
        rtool_offsetx = 0;
        rtool_offsety = 1778;
    }
    if (mask & 0x2) {
        second_tool.blade_offset = 12.0;
        second_tool.blade_overcut = 40.0;
    }
    overcut_mode = 0;
    ResetToolGroups(tool, mask);
    ResetToolGroups(second_tool, mask);
    if (mask & 0x1000)
        ResetCutOptions(*this);
}

int32_t CZR_NuboCutterSettings_KnkForce::GetRegMarksMode()
{
    return p2c_regmarks == kRegLayoutThreeTopAlt ? 2 : 1;
}

CZR_NuboRegMarksBase* CZR_NuboCutterSettings_KnkForce::GetRegMarks()
{
    if (p2c_regmarks == kRegLayoutThreeTopAlt)
        return auto_regmarks.get();
    return regmarks.get();
}

void CZR_NuboCutterSettings_KnkForce::FillToolCombo(CZR_ControlDropList* list)
{
    FillTexts(list, {u"1 (left)", u"2 (right)"});
}

void CZR_NuboCutterSettings_KnkForce::FillDepthList(CZR_ControlDropList* list)
{
    CutterDropListAccess& access = GetCutterDropListAccess();
    access.ResetContent(list);
    // The surface height comes from files and the settings store: the count is bounded whatever
    // it holds.
    const int64_t last = std::clamp<int64_t>(int64_t{kDepthLimit} - tool_surfaceh, 1, kDepthLimit);
    WideStringBuffer text;
    for (int64_t depth = 1; depth <= last; ++depth) {
        text.Format(u"%d", static_cast<int32_t>(depth));
        access.AddString(list, text.GetText());
    }
}

void CZR_NuboCutterSettings_KnkForce::FillSpeedList(CZR_ControlDropList* list)
{
    CutterDropListAccess& access = GetCutterDropListAccess();
    access.ResetContent(list);
    WideStringBuffer text;
    for (int32_t speed = 1; speed <= kToolSpeeds; ++speed) {
        text.Format(u"%d", speed);
        access.AddString(list, text.GetText());
    }
}

void CZR_NuboCutterSettings_KnkForce::FillDepthStartCombo(CZR_ControlDropList* list)
{
    FillDepthList(list);
}

void CZR_NuboCutterSettings_KnkForce::FillDepthEndCombo(CZR_ControlDropList* list)
{
    FillDepthList(list);
}

void CZR_NuboCutterSettings_KnkForce::FillLiftSpeedCombo(CZR_ControlDropList* list)
{
    FillSpeedList(list);
}

void CZR_NuboCutterSettings_KnkForce::FillPlungeSpeedCombo(CZR_ControlDropList* list)
{
    FillSpeedList(list);
}

void CZR_NuboCutterSettings_KnkForce::FillSpeedCombo(CZR_ControlDropList* list)
{
    FillSpeedList(list);
}

void CZR_NuboCutterSettings_KnkForce::FillMoveSpeedCombo(CZR_ControlDropList* list)
{
    FillSpeedList(list);
}

void CZR_NuboCutterSettings_KnkForce::CreateFactoryBladePresets()
{
    AddBladeAndPen(own_blade_presets);
}

void CZR_NuboCutterSettings_KnkForce::CreateFactoryMaterialPresets()
{
    ClearSecondMaterialPresets();
    AddForceMaterials(own_material_presets, tool);
    AddForceMaterials(second_material_presets, second_tool);
}

void CZR_NuboCutterSettings_KnkForce::WriteToolRegistry(CZR_RegistryKey& key, const char16_t* key_name)
{
    static constexpr WordList<2> kTypeLetters{{"c", "d"}};
    auto writeTool = [&key, key_name](const CZR_NuboCutterSettingsToolData& each, std::u16string_view n, bool rounded) {
        auto name = [key_name, n](std::u16string_view stem, std::u16string_view rest = u"") {
            return ToolValueName(key_name, stem, n, rest);
        };
        auto writeInt = [&key](const std::u16string& value, int32_t number) {
            key.WriteDword(value.c_str(), static_cast<uint32_t>(number));
        };
        if (const CZR_NuboCutMaterialPreset* material = each.material_preset) {
            key.WriteString(name(u"_material_preset").c_str(), material->name.GetText());
            writeInt(name(u"_material_preset", u"_std"), material->standard ? 1 : 0);
            if (const char* letter = kTypeLetters.WordOf(material->type)) {
                WideStringBuffer text;
                text.AssignUtf8(letter);
                key.WriteString(name(u"_material_preset", u"_t").c_str(), text.GetText());
            }
        }
        writeInt(name(u"_material_preset", u"_sp"), each.speed);
        writeInt(name(u"_material_preset", u"_spu"), each.move_speed);
        writeInt(name(u"_material_preset", u"_spp"), each.plunge_speed);
        writeInt(name(u"_material_preset", u"_spl"), each.lift_speed);
        writeInt(name(u"_material_preset", u"_zd1"), each.depth_start);
        writeInt(name(u"_material_preset", u"_zd2"), each.depth_end);
        writeInt(name(u"_material_preset", u"_pr"), each.pressure);
        // The first tool's values are read back rounded; the second tool's are never read.
        writeInt(name(u"_fblade_offset"),
                 rounded ? RoundToInt32(each.blade_offset) : TruncateToInt32(each.blade_offset));
        writeInt(name(u"_fblade_overcut"),
                 rounded ? RoundToInt32(each.blade_overcut) : TruncateToInt32(each.blade_overcut));
        writeInt(name(u"_blade_offset_index"), each.blade_offset_index);
        writeInt(name(u"_blade_overcut_index"), each.blade_overcut_index);
        writeInt(name(u"_quality_index"), each.quality_index);
        if (const char* word = kHolderWords.WordOf(each.holder_type)) {
            WideStringBuffer text;
            text.AssignUtf8(word);
            key.WriteString(name(u"_holder_type").c_str(), text.GetText());
        }
        writeInt(name(u"_force_cutdraw"), each.force_cutdraw ? 1 : 0);
        if (const CZR_NuboBladePreset* blade = each.blade_preset) {
            key.WriteString(name(u"_holder_preset").c_str(), blade->name.GetText());
            writeInt(name(u"_holder_preset", u"_std"), blade->standard ? 1 : 0);
        }
    };
    writeTool(tool, u"", true);
    writeTool(second_tool, u"1", false);
}

bool CZR_NuboCutterSettings_KnkForce::ReadRegistry(CZR_RegistryKey& key, const char16_t* key_name)
{
    const bool read = CZR_NuboCutterSettings::ReadRegistry(key, key_name);
    // A stored surface height below 0 would make the depth lists longer than the machine's travel.
    tool_surfaceh = std::clamp(tool_surfaceh, 0, kDepthLimit);
    return read;
}

bool CZR_NuboCutterSettings_KnkForce::ReadXmlSettings(const XmlElement& element)
{
    const bool read = CZR_NuboCutterSettings::ReadXmlSettings(element);
    origin_offset_x = origin_offset_y = 0;
    tool_surfaceh = std::clamp(tool_surfaceh, 0, kDepthLimit);
    return read;
}

std::unique_ptr<CZR_NuboCutterSettings::SAVE_STATE> CZR_NuboCutterSettings_KnkForce::NewSaveState()
{
    return std::make_unique<SAVE_STATE_KNKFORCE>();
}

// --- KNK Orbit

CZR_NuboCutterSettings_KnkOrbit::CZR_NuboCutterSettings_KnkOrbit(CZR_NuboCutter* owner, const char16_t*)
    : CZR_NuboCutterSettings_Hpgl(owner, u"Zing Orbit"), regmarks(std::make_unique<CZR_NuboRegMarks_KnkOrbit>(owner))
{
    feature_flags |= 0x1808007;
    model_variant = 8;
    regmarks->ResetDefaults();
    option_c = option_d = option_e = true;
}

CZR_NuboCutterSettings_KnkOrbit::~CZR_NuboCutterSettings_KnkOrbit() = default;

void CZR_NuboCutterSettings_KnkOrbit::ResetDefaults(uint32_t mask)
{
    ApplyOwnResetRow(*this, "KnkOrbit", mask);
    zo_calx_default = -1638;
    zo_caly_default = 225;
    orbit_mode = kOrbitNormal;
    diameter = 1.0;
    enable_motor = false;
    if (mask & 0x10) {
        zo_calxa = zo_calx = zo_calx_default;
        zo_calya = zo_caly = zo_caly_default;
    }
}

CZR_NuboRegMarksBase* CZR_NuboCutterSettings_KnkOrbit::GetRegMarks()
{
    return regmarks.get();
}

void CZR_NuboCutterSettings_KnkOrbit::CreateFactoryBladePresets()
{
    AddBladeAndPen(own_blade_presets);
}

void CZR_NuboCutterSettings_KnkOrbit::CreateFactoryMaterialPresets()
{
    own_material_presets.AddStandard(std::make_unique<M>(u"Copy Paper", 10, 50, M::kTypeCut), true);
    own_material_presets.AddStandard(std::make_unique<M>(u"Pen", 10, 30, M::kTypeDraw), false);
    M& custom = own_material_presets.custom;
    custom.speed = 10;
    custom.moveSpeed = 10;
    custom.pressure = 50;
    custom.flags |= M::kFlagSpeed | M::kFlagPressure | M::kFlagMoveSpeed;
}

namespace {
constexpr WordList<3> kOrbitWords{{"n", "e", "c"}};
}

bool CZR_NuboCutterSettings_KnkOrbit::WriteXmlExtraAttributes(CZR_XmlWriter& writer)
{
    writer.WriteNarrow("\" orbit_mode=\"");
    if (const char* word = kOrbitWords.WordOf(orbit_mode))
        writer.WriteNarrow(word);
    writer.WriteNarrow("\" diameter=\"").WriteDouble(diameter);
    writer.WriteNarrow("\" enable_motor=\"").WriteBool(enable_motor);
    WriteCalibration(writer, {&zo_cal, &zo_calx, &zo_caly, &zo_calxa, &zo_calya});
    return true;
}

bool CZR_NuboCutterSettings_KnkOrbit::ReadXmlExtraAttributes(const XmlElement& element)
{
    XmlValue value;
    if (element.GetAttribute("orbit_mode", value)) {
        const int32_t mode = kOrbitWords.ValueOf(value.Text());
        if (mode >= 0)
            orbit_mode = mode;
    }
    if (element.GetAttribute("diameter", value)) {
        const double read = value.GetDouble(diameter);
        if (std::isfinite(read))
            diameter = read;
    }
    ReadBoolAttribute(element, "enable_motor", enable_motor);
    laser_offsetx = laser_offsety = 0;
    ReadCalibration(element, {&zo_cal, &zo_calx, &zo_caly, &zo_calxa, &zo_calya});
    return true;
}
