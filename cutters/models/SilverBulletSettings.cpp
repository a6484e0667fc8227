#include "cutters/models/SilverBulletSettings.h"

#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/models/KnkSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"

namespace {

using M = CZR_NuboCutMaterialPreset;
using S = CZR_NuboCutterSettings;

void SetCustom(CZR_NuboCutMaterialPresetManager& manager, int32_t speed, int32_t pressure)
{
    M& custom = manager.custom;
    custom.speed = custom.moveSpeed = speed;
    custom.pressure = pressure;
    custom.flags |= M::kFlagSpeed | M::kFlagPressure | M::kFlagMoveSpeed;
}

// The Platinum Pro's presets, once per tool.
void AddPlatinumMaterials(CZR_NuboCutMaterialPresetManager& manager)
{
    manager.AddStandard(std::make_unique<M>(u"Copy Paper", 67, 50, M::kTypeCut), true);
    manager.AddStandard(std::make_unique<M>(u"Pen", 30, 30, M::kTypeDraw), false);
    SetCustom(manager, 67, 50);
}

void AddSkyCutMaterials(CZR_NuboCutMaterialPresetManager& manager, CZR_NuboCutterSettingsToolData& tool)
{
    manager.AddStandard(std::make_unique<M>(u"Copy Paper", 10, 50, M::kTypeCut), true);
    SetCustom(manager, 10, 50);
    CZR_NuboCutMaterialPreset* current = manager.GetCurrent(nullptr);
    tool.ApplyMaterialPreset(current ? current : &manager.custom);
}

} // namespace

SilverBulletMarks::SilverBulletMarks(CZR_NuboCutter* owner)
    : regmarks(std::make_unique<CZR_NuboRegMarksPeldra>(owner)),
      auto_regmarks(std::make_unique<CZR_NuboRegMarks_AutoScan>(owner))
{
    regmarks->layout = kRegLayoutThreeTop;
    regmarks->default_thickness = regmarks->thickness = 0.7;
}

SilverBulletMarks::~SilverBulletMarks()
{
    auto_regmarks.reset();
    regmarks.reset();
}

// --- Silver Bullet

CZR_NuboCutterSettings_SilverBullet::CZR_NuboCutterSettings_SilverBullet(CZR_NuboCutter* owner, const char16_t*)
    : CZR_NuboCutterSettings_Hpgl(owner, u"Professional"), marks(owner)
{
    feature_flags |= 0x8207;
    model_variant = 2;
    tool_count = 1;
    option_c = option_d = option_e = true;
    marks.regmarks->ResetDefaults();
    marks.auto_regmarks->ResetDefaults();
}

CZR_NuboCutterSettings_SilverBullet::~CZR_NuboCutterSettings_SilverBullet() = default;

void CZR_NuboCutterSettings_SilverBullet::ResetDefaults(uint32_t mask)
{
    two_tool_models::ApplyOwnResetRow(*this, "SilverBullet", mask);
}

CZR_NuboRegMarksBase* CZR_NuboCutterSettings_SilverBullet::GetRegMarks()
{
    return marks.regmarks.get();
}

void CZR_NuboCutterSettings_SilverBullet::CreateFactoryBladePresets()
{
    two_tool_models::AddBladeAndPen(own_blade_presets);
}

void CZR_NuboCutterSettings_SilverBullet::CreateFactoryMaterialPresets()
{
    // The brand shows speeds in its own unit: these are its steps for 300 and 100.
    own_material_presets.AddStandard(std::make_unique<M>(u"Copy Paper", 67, 50, M::kTypeCut), true);
    own_material_presets.AddStandard(std::make_unique<M>(u"Pen", 27, 30, M::kTypeDraw), false);
    SetCustom(own_material_presets, 67, 50);
}

// --- Platinum Pro

CZR_NuboCutterSettings_SilverBulletPlatinumPro::CZR_NuboCutterSettings_SilverBulletPlatinumPro(CZR_NuboCutter* owner,
                                                                                               const char16_t*)
    : TwoToolSettings<CZR_NuboCutterSettings_Hpgl>(owner, u"Platinum Pro"), marks(owner)
{
    feature_flags |= 0x8007;
    model_variant = 2;
    tool_count = 2;
    option_c = option_d = option_e = true;
    marks.regmarks->ResetDefaults();
    marks.auto_regmarks->ResetDefaults();
}

CZR_NuboCutterSettings_SilverBulletPlatinumPro::~CZR_NuboCutterSettings_SilverBulletPlatinumPro() = default;

void CZR_NuboCutterSettings_SilverBulletPlatinumPro::ResetDefaults(uint32_t mask)
{
    two_tool_models::ApplyOwnResetRow(*this, "SilverBulletPlatinumPro", mask);
    if (mask & 0x2) {
        second_tool.blade_offset = 12.0;
        second_tool.blade_overcut = 40.0;
    }
}

CZR_NuboRegMarksBase* CZR_NuboCutterSettings_SilverBulletPlatinumPro::GetRegMarks()
{
    return marks.regmarks.get();
}

void CZR_NuboCutterSettings_SilverBulletPlatinumPro::FillToolCombo(CZR_ControlDropList* list)
{
    FillTexts(list, {u"1 (right)", u"2 (left)"});
}

void CZR_NuboCutterSettings_SilverBulletPlatinumPro::CreateFactoryBladePresets()
{
    two_tool_models::AddBladeAndPen(own_blade_presets);
}

void CZR_NuboCutterSettings_SilverBulletPlatinumPro::CreateFactoryMaterialPresets()
{
    ClearSecondMaterialPresets();
    AddPlatinumMaterials(own_material_presets);
    AddPlatinumMaterials(second_material_presets);
}

// --- SkyCut

CZR_NuboCutterSettings_SkyCut::CZR_NuboCutterSettings_SkyCut(CZR_NuboCutter* owner, const char16_t*)
    : TwoToolSettings<CZR_NuboCutterSettings_Hpgl>(owner, u"SkyCut"),
      regmarks(std::make_unique<CZR_NuboRegMarksSkyCut>(owner))
{
    regmarks->silhouette_style = false;
    feature_flags |= 0x808007;
    model_variant = 8;
    tool_count = 2;
    regmarks->ResetDefaults();
}

CZR_NuboCutterSettings_SkyCut::~CZR_NuboCutterSettings_SkyCut() = default;

void CZR_NuboCutterSettings_SkyCut::ResetDefaults(uint32_t mask)
{
    two_tool_models::ApplyOwnResetRow(*this, "SkyCut", mask);
    zo_calx_default = -1638;
    zo_caly_default = 225;
    cylinder_mode = enable_motor = false;
    if (mask & 0x10) {
        zo_calxa = zo_calx = zo_calx_default;
        zo_calya = zo_caly = zo_caly_default;
    }
    if (mask & 0x2)
        second_tool.blade_offset = second_tool.blade_overcut = 0.0;
    two_tool_models::ResetToolGroups(tool, mask);
    two_tool_models::ResetToolGroups(second_tool, mask);
    if (mask & 0x1000)
        two_tool_models::ResetCutOptions(*this);
}

CZR_NuboRegMarksBase* CZR_NuboCutterSettings_SkyCut::GetRegMarks()
{
    return regmarks.get();
}

void CZR_NuboCutterSettings_SkyCut::FillToolCombo(CZR_ControlDropList* list)
{
    FillTexts(list, {u"1 (L)", u"2 (R)"});
}

void CZR_NuboCutterSettings_SkyCut::CreateFactoryBladePresets()
{
    two_tool_models::AddBladeAndPen(own_blade_presets);
}

void CZR_NuboCutterSettings_SkyCut::CreateFactoryMaterialPresets()
{
    ClearSecondMaterialPresets();
    AddSkyCutMaterials(own_material_presets, tool);
    AddSkyCutMaterials(second_material_presets, second_tool);
}

bool CZR_NuboCutterSettings_SkyCut::WriteXmlExtraAttributes(CZR_XmlWriter& writer)
{
    // Each piece closes the value before it: the common attributes leave theirs open.
    writer.WriteNarrow("\" cylinder_mode=\"").WriteBool(cylinder_mode);
    writer.WriteNarrow("\" enable_motor=\"").WriteBool(enable_motor);
    two_tool_models::WriteCalibration(writer, {&zo_cal, &zo_calx, &zo_caly, &zo_calxa, &zo_calya});
    return true;
}

bool CZR_NuboCutterSettings_SkyCut::ReadXmlExtraAttributes(const XmlElement& element)
{
    two_tool_models::ReadBoolAttribute(element, "cylinder_mode", cylinder_mode);
    two_tool_models::ReadBoolAttribute(element, "enable_motor", enable_motor);
    laser_offsetx = laser_offsety = 0;
    two_tool_models::ReadCalibration(element, {&zo_cal, &zo_calx, &zo_caly, &zo_calxa, &zo_calya});
    return true;
}
