#include "cutters/models/SilverBulletSettings.h"

#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/models/KnkSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"

namespace {

using M = CZR_NuboCutMaterialPreset;
using S = CZR_NuboCutterSettings;

// What the Silver Bullet and the Platinum Pro reset alike; `tools` are the blade holders to reset.
void ResetSilverBullet(S& settings, uint32_t mask, std::initializer_list<CZR_NuboCutterSettingsToolData*> tools)
{
    settings.laser_offsetx_factory = 682;
    settings.laser_offsety_factory = 972;
    if (mask & 0x10) {
        settings.laser_offsetx = 682;
        settings.laser_offsety = 972;
    }
    if (mask & 0x1)
        settings.units_inch = settings.units_inchx = settings.units_inchy = 1016;
    if (mask & 0x8)
        settings.origin_offset_x = settings.origin_offset_y = 0;
    if (mask & 0x2) {
        settings.compensation_bladewidth = 28;
        settings.compensation_minangle = 33;
        for (CZR_NuboCutterSettingsToolData* each : tools) {
            each->blade_offset = 12.0;
            each->blade_overcut = 40.0;
        }
    }
    if (mask & 0x1000)
        settings.use_software_speedforce = true;
    if (mask & 0x200)
        settings.cutmode = S::CUTMODE_WYSIWYG;
    if (mask & 0x4)
        settings.p2c_regmarks = 1;
    settings.connection_kinds = S::kOffersUsb | S::kOffersSerial;
    settings.connection_type = kConnectionUsb;
    if (mask & 0x100) {
        for (int32_t slot : {S::PORT_USB, S::PORT_SERIAL, S::PORT_PARALLEL, S::PORT_BLUETOOTH, S::PORT_LOCAL_NETWORK})
            settings.ports[slot].Clear();
    }
    if (mask & 0x80) {
        settings.comm_params.flow = kFlowRtsCts | kFlowXonXoff;
        settings.comm_params.baudRate = 38400;
        settings.comm_params.dataBits = 8;
        settings.comm_params.xonChar = 0x11;
        settings.comm_params.xoffChar = 0x13;
    }
}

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
    ResetSilverBullet(*this, mask, {&tool});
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
    ResetSilverBullet(*this, mask, {&tool, &second_tool});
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
    laser_offsetx_factory = laser_offsety_factory = 0;
    zo_calx_default = -1638;
    zo_caly_default = 225;
    cylinder_mode = enable_motor = false;
    if (mask & 0x10) {
        laser_offsetx = laser_offsety = 0;
        zo_calxa = zo_calx = zo_calx_default;
        zo_calya = zo_caly = zo_caly_default;
    }
    if (mask & 0x1)
        units_inch = units_inchx = units_inchy = 1016;
    if (mask & 0x8)
        origin_offset_x = origin_offset_y = 0;
    if (mask & 0x2) {
        compensation_bladewidth = 28;
        compensation_minangle = 33;
    }
    for (CZR_NuboCutterSettingsToolData* each : {&tool, &second_tool}) {
        if (mask & 0x2)
            each->blade_offset = each->blade_overcut = 0.0;
        each->quality_index = each->blade_offset_index = each->blade_overcut_index = 0;
        if (mask & 0x400) {
            each->holder_type = CZR_NuboCutterSettingsToolData::kHolderBlade;
            each->force_cutdraw = false;
        }
        if (mask & 0x1000)
            each->passes = 1;
    }
    if (mask & 0x1000) {
        aftercut = kAfterCutRewind;
        aftercut_advance = 1.0;
        cut_sel = cut_mirrorh = cut_mirrorv = false;
        use_software_speedforce = false;
    }
    if (mask & 0x200)
        cutmode = CUTMODE_WYSIWYG;
    connection_kinds = kOffersUsb | kOffersSerial | kOffersTcpIp | kOffersPrinter;
    connection_type = kConnectionSerial;
    if (mask & 0x100) {
        for (int32_t slot : {PORT_USB, PORT_SERIAL, PORT_PARALLEL, PORT_BLUETOOTH, PORT_LOCAL_NETWORK, PORT_TCPIP})
            ports[slot].Clear();
    }
    if (mask & 0x80) {
        comm_params.flow = kFlowXonXoff;
        comm_params.baudRate = 115200;
        comm_params.dataBits = 8;
        comm_params.xonChar = 0x11;
        comm_params.xoffChar = 0x13;
        comm_params.networkPort = 8080;
    }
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
