#include "cutters/CutterSettings.h"

#include "core/FilePath.h"
#include "cutters/CutterDropList.h"
#include "cutters/SafeFileName.h"
#include "cutters/SettingsWords.h"

#include <string>

const CZR_NuboCutterSettings::PortSlotInfo CZR_NuboCutterSettings::kPortSlots[PORT_SLOT_COUNT] = {
    {kConnectionUsb, kOffersUsb, "conn_usb"},
    {kConnectionSerial, kOffersSerial, "conn_serial"},
    {kConnectionParallel, kOffersParallel, "conn_parallel"},
    {kConnectionPrinter, kOffersPrinter, "conn_printer"},
    {kConnectionBluetooth, kOffersBluetooth, "conn_bluetooth"},
    {kConnectionBluetoothLE, kOffersBluetoothLe, "conn_ble"},
    {kConnectionLocalNetwork, kOffersLocalNetwork, "conn_localnet"},
    {kConnectionAirPrint, kOffersAirPrint, "conn_airprint"},
    {kConnectionTcp, kOffersTcpIp, "conn_tcp"},
};

namespace {

constexpr double kMmPerInch = 25.4;

double ToDevice(double value, int32_t unit, int32_t stepsPerInch)
{
    if (unit == CZR_NuboCutterSettings::kUnitInch)
        return value * stepsPerInch;
    if (unit == CZR_NuboCutterSettings::kUnitMm)
        return value / kMmPerInch * stepsPerInch;
    return value;
}

double FromDevice(double value, int32_t unit, int32_t stepsPerInch)
{
    if (unit == CZR_NuboCutterSettings::kUnitInch)
        return value / stepsPerInch;
    if (unit == CZR_NuboCutterSettings::kUnitMm)
        return value / stepsPerInch * kMmPerInch;
    return value;
}

WideStringBuffer DecimalText(int32_t value)
{
    WideStringBuffer text;
    text.Format(u"%d", value);
    return text;
}

} // namespace

// --- CZR_NuboCutterSettingsToolData

void CZR_NuboCutterSettingsToolData::CopyFrom(const CZR_NuboCutterSettingsToolData& other)
{
    if (&other == this)
        return;
    holder_type = other.holder_type;
    force_cutdraw = other.force_cutdraw;
    blade_prompt = other.blade_prompt;
    split_pen_colors = other.split_pen_colors;
    auto_blade = other.auto_blade;
    blade_offset = other.blade_offset;
    blade_overcut = other.blade_overcut;
    speed = other.speed;
    pressure = other.pressure;
    quality_index = other.quality_index;
    blade_offset_index = other.blade_offset_index;
    blade_overcut_index = other.blade_overcut_index;
    passes = other.passes;
    depth_start = other.depth_start;
    depth_end = other.depth_end;
    move_speed = other.move_speed;
    plunge_speed = other.plunge_speed;
    lift_speed = other.lift_speed;
    material_preset = other.material_preset;
    blade_preset = other.blade_preset;
}

void CZR_NuboCutterSettingsToolData::ApplyBladePreset(const CZR_NuboBladePreset* preset)
{
    if (!preset)
        return;
    using B = CZR_NuboBladePreset;
    if (preset->type == B::kTypeCut || preset->type == B::kTypeDraw)
        holder_type = preset->type;
    if (preset->flags & B::kFlagOffset)
        blade_offset = preset->offset;
    else if (preset->flags & B::kFlagOffsetIndex)
        blade_offset_index = preset->offsetIndex;
    if (preset->flags & B::kFlagOvercut)
        blade_overcut = preset->overcut;
    else if (preset->flags & B::kFlagOvercutIndex)
        blade_overcut_index = preset->overcutIndex;
    auto_blade = (preset->flags & B::kFlagAutoBlade) != 0;
}

void CZR_NuboCutterSettingsToolData::ApplyMaterialPreset(const CZR_NuboCutMaterialPreset* preset)
{
    if (!preset)
        return;
    using M = CZR_NuboCutMaterialPreset;
    const uint32_t flags = preset->flags;
    if (flags & M::kFlagOffset)
        blade_offset = preset->offset;
    else if (flags & M::kFlagOffsetIndex)
        blade_offset_index = preset->offsetIndex;
    if (flags & M::kFlagOvercut)
        blade_overcut = preset->overcut;
    else if (flags & M::kFlagOvercutIndex)
        blade_overcut_index = preset->overcutIndex;
    const struct {
        uint32_t flag;
        int32_t CZR_NuboCutterSettingsToolData::*toolField;
        int32_t M::*presetField;
    } numbers[] = {{M::kFlagPasses, &CZR_NuboCutterSettingsToolData::passes, &M::passes},
                   {M::kFlagSpeed, &CZR_NuboCutterSettingsToolData::speed, &M::speed},
                   {M::kFlagPressure, &CZR_NuboCutterSettingsToolData::pressure, &M::pressure},
                   {M::kFlagQuality, &CZR_NuboCutterSettingsToolData::quality_index, &M::qualityIndex},
                   {M::kFlagMoveSpeed, &CZR_NuboCutterSettingsToolData::move_speed, &M::moveSpeed},
                   {M::kFlagLiftSpeed, &CZR_NuboCutterSettingsToolData::lift_speed, &M::liftSpeed},
                   {M::kFlagPlungeSpeed, &CZR_NuboCutterSettingsToolData::plunge_speed, &M::plungeSpeed},
                   {M::kFlagStartDepth, &CZR_NuboCutterSettingsToolData::depth_start, &M::startDepth},
                   {M::kFlagEndDepth, &CZR_NuboCutterSettingsToolData::depth_end, &M::endDepth}};
    for (const auto& number : numbers) {
        if (flags & number.flag)
            this->*number.toolField = preset->*number.presetField;
    }
}

void CZR_NuboCutterSettingsToolData::StoreToMaterialPreset(CZR_NuboCutMaterialPreset* preset, bool all) const
{
    if (!preset)
        return;
    using M = CZR_NuboCutMaterialPreset;
    auto wanted = [preset, all](uint32_t flag) { return all || (preset->flags & flag); };
    if (wanted(M::kFlagOffset))
        preset->offset = TruncateToInt32(blade_offset);
    else if (preset->flags & M::kFlagOffsetIndex)
        preset->offsetIndex = blade_offset_index;
    if (wanted(M::kFlagOvercut))
        preset->overcut = TruncateToInt32(blade_overcut);
    else if (preset->flags & M::kFlagOvercutIndex)
        preset->overcutIndex = blade_overcut_index;
    if (wanted(M::kFlagPasses))
        preset->passes = passes;
    if (wanted(M::kFlagSpeed))
        preset->speed = speed;
    if (wanted(M::kFlagPressure))
        preset->pressure = pressure;
    if (wanted(M::kFlagQuality))
        preset->qualityIndex = quality_index;
    if (wanted(M::kFlagMoveSpeed))
        preset->moveSpeed = move_speed;
    if (wanted(M::kFlagLiftSpeed))
        preset->liftSpeed = lift_speed;
    if (wanted(M::kFlagPlungeSpeed))
        preset->plungeSpeed = plunge_speed;
    if (wanted(M::kFlagStartDepth))
        preset->startDepth = depth_start;
    if (wanted(M::kFlagEndDepth))
        preset->endDepth = depth_end;
}

void CZR_NuboCutterSettingsToolData::StoreToBladePreset(CZR_NuboBladePreset* preset) const
{
    if (!preset)
        return;
    using B = CZR_NuboBladePreset;
    if (holder_type == B::kTypeCut || holder_type == B::kTypeDraw)
        preset->type = holder_type;
    if (preset->flags & B::kFlagOffset)
        preset->offset = TruncateToInt32(blade_offset);
    else if (preset->flags & B::kFlagOffsetIndex)
        preset->offsetIndex = blade_offset_index;
    if (preset->flags & B::kFlagOvercut)
        preset->overcut = TruncateToInt32(blade_overcut);
    else if (preset->flags & B::kFlagOvercutIndex)
        preset->overcutIndex = blade_overcut_index;
}

// --- SAVE_STATE

bool CZR_NuboCutterSettings::SAVE_STATE::Capture(CZR_NuboCutterSettings* settings)
{
    if (!settings)
        return false;
    tools.clear();
    for (int32_t i = 0; i < settings->tool_count; ++i) {
        CZR_NuboCutterSettingsToolData* source = settings->GetTool(i);
        if (!source)
            continue;
        auto copy = std::make_unique<CZR_NuboCutterSettingsToolData>(settings);
        copy->CopyFrom(*source);
        tools.push_back(std::move(copy));
    }
    return true;
}

bool CZR_NuboCutterSettings::SAVE_STATE::Restore(CZR_NuboCutterSettings* settings)
{
    if (!settings)
        return false;
    for (size_t i = 0; i < tools.size(); ++i) {
        if (CZR_NuboCutterSettingsToolData* target = settings->GetTool(static_cast<int32_t>(i)))
            target->CopyFrom(*tools[i]);
    }
    return true;
}

// --- CZR_NuboCutterSettings

CZR_NuboCutterSettings::CZR_NuboCutterSettings(CZR_NuboCutter* owner, const char16_t* modelKey)
    : model_key(modelKey),
      tool(this),
      cutter(owner),
      blade_presets(&own_blade_presets),
      material_presets(&own_material_presets)
{
    for (int32_t slot = 0; slot < PORT_SLOT_COUNT; ++slot)
        ports[slot].kind = kPortSlots[slot].kind;
    // The model class's own reset runs when the brand registers the model.
    CZR_NuboCutterSettings::ResetDefaults(kResetAll);
    CZR_NuboCutterSettings::SetPresetFileNames(modelKey);
}

CZR_NuboCutterSettings::~CZR_NuboCutterSettings()
{
    saved_state.reset();
}

void CZR_NuboCutterSettings::ResetDefaults(uint32_t mask)
{
    laser_offsetx_factory = 0;
    laser_offsety_factory = 0;
    overcut_mode = 0;
    tool.quality_index = 0;
    tool.blade_offset_index = 0;
    tool.blade_overcut_index = 0;
    connection_kinds = kOffersUsb;

    if (mask & 0x1)
        units_inch = units_inchx = units_inchy = 1016;
    if (mask & 0x2) {
        compensation_bladewidth = 28;
        compensation_minangle = 33;
        tool.blade_offset = 12.0;
        tool.blade_overcut = 40.0;
    }
    if (mask & 0x4)
        p2c_regmarks = 1;
    if (mask & 0x8) {
        origin_offset_x = origin_offset_y = 0;
        second_origin_offset_x = second_origin_offset_y = 0;
    }
    if (mask & 0x10)
        laser_offsetx = laser_offsety = 0;
    if (mask & 0x20)
        scoring_pressurev = 5;
    if (mask & 0x40)
        preview_speedv = 5;
    if (mask & 0x80) {
        comm_params.flow = kFlowXonXoff;
        comm_params.baudRate = 9600;
        comm_params.dataBits = 8;
        comm_params.xonChar = 0x11;
        comm_params.xoffChar = 0x13;
        connection_type = kConnectionUsb;
    }
    if (mask & 0x100) {
        for (int32_t slot = 0; slot < PORT_SLOT_COUNT; ++slot) {
            ports[slot].kind = kPortSlots[slot].kind;
            ports[slot].Clear();
        }
    }
    if (mask & 0x200)
        cutmode = CUTMODE_WYSIWYG;
    if (mask & 0x400) {
        tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderBlade;
        tool.force_cutdraw = false;
    }
    if (mask & 0x800)
        curve_resolution = kResolutionNormal;
    if (mask & 0x1000) {
        tool.passes = 1;
        use_software_speedforce = false;
        ResetControllerSwitches();
        aftercut = kAfterCutRewind;
        aftercut_advance = 1.0;
        cut_sel = cut_mirrorh = cut_mirrorv = false;
    }
    if (mask & 0x2000)
        command_lang = kLanguageCustom;
    if (mask & 0x4000)
        comm_speed = kSpeedFast;
    if (mask & 0x8000)
        use_simple_speed_force = false;
    if (mask & 0x10000) {
        jog_step_fine = 2;
        jog_step_small = 10;
        jog_normal = 50;
        jog_fast = 300;
        jog_step_large = 1016;
        jog_reserved = 8;
    }
    if (mask & 0x20000) {
        use_move_speed = false;
        move_speedv = 5;
    }
}

void CZR_NuboCutterSettings::ResetControllerSwitches()
{
    keep_alive = (feature_flags & kFeatureKeepAlive) != 0;
    blade_to_pointer = (feature_flags & kFeatureBladeToPointer) != 0;
    tool_side = (feature_flags & kFeatureToolOnRight) ? kToolSideRight : kToolSideLeft;
}

void CZR_NuboCutterSettings::SetPresetFileNames(const char16_t* key)
{
    const std::u16string safe = SafeFileNameComponent(key);
    blade_file_name.Assign((u"Blade_" + safe + u".xml").c_str());
    material_file_name.Assign((u"Cut_" + safe + u".xml").c_str());
}

void CZR_NuboCutterSettings::SetModelKey(const char16_t* key)
{
    model_key.Assign(key ? key : u"");
    SetPresetFileNames(key);
}

// --- Units

double CZR_NuboCutterSettings::ToDeviceX(double value, int32_t unit)
{
    return ToDevice(value, unit, units_inchx);
}

double CZR_NuboCutterSettings::ToDeviceY(double value, int32_t unit)
{
    return ToDevice(value, unit, units_inchy);
}

double CZR_NuboCutterSettings::FromDeviceX(double value, int32_t unit)
{
    return FromDevice(value, unit, units_inchx);
}

double CZR_NuboCutterSettings::FromDeviceY(double value, int32_t unit)
{
    return FromDevice(value, unit, units_inchy);
}

double CZR_NuboCutterSettings::GetBladeOffsetMm(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    return selected ? FromDeviceX(selected->blade_offset, kUnitMm) : 0.0;
}

void CZR_NuboCutterSettings::SetBladeOffsetMm(double mm, int32_t toolIndex)
{
    if (CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex))
        selected->blade_offset = ToDeviceX(mm, kUnitMm);
}

double CZR_NuboCutterSettings::GetOvercutMm(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    return selected ? FromDeviceX(selected->blade_overcut, kUnitMm) : 0.0;
}

void CZR_NuboCutterSettings::SetOvercutMm(double mm, int32_t toolIndex)
{
    if (CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex))
        selected->blade_overcut = ToDeviceX(mm, kUnitMm);
}

int32_t CZR_NuboCutterSettings::GetOvercutSteps(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    return selected ? TruncateToInt32(selected->blade_overcut) : 0;
}

bool CZR_NuboCutterSettings::HasOvercut(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    return selected && selected->blade_overcut > 0.0;
}

void CZR_NuboCutterSettings::GetOriginOffset(double* x, double* y, int32_t unit)
{
    if (x)
        *x = FromDeviceX(origin_offset_x, unit);
    if (y)
        *y = FromDeviceY(origin_offset_y, unit);
}

bool CZR_NuboCutterSettings::SetOriginOffset(double x, double y, int32_t unit)
{
    origin_offset_x = RoundToInt32(ToDeviceX(x, unit));
    origin_offset_y = RoundToInt32(ToDeviceY(y, unit));
    return true;
}

WideStringBuffer CZR_NuboCutterSettings::GetQualityName(int32_t toolIndex)
{
    const CZR_NuboCutterSettingsToolData* selected = GetTool(toolIndex);
    return DecimalText(selected ? selected->quality_index : 0);
}

WideStringBuffer CZR_NuboCutterSettings::QualityIndexToName(int32_t index)
{
    return DecimalText(index);
}

void CZR_NuboCutterSettings::SetStepsPerInch(int32_t steps)
{
    units_inch = units_inchx = units_inchy = steps;
}

// --- Connection and tools

CZR_DevicePortInfo& CZR_NuboCutterSettings::GetCurrentPort()
{
    for (int32_t slot = 0; slot < PORT_SLOT_COUNT; ++slot) {
        if (kPortSlots[slot].kind == connection_type)
            return ports[slot];
    }
    return ports[PORT_USB];
}

void CZR_NuboCutterSettings::SetCurrentPort(const CZR_DevicePortInfo* port)
{
    CZR_DevicePortInfo& target = GetCurrentPort();
    if (!port) {
        target.Clear();
        return;
    }
    target = *port;
}

bool CZR_NuboCutterSettings::SetCurrentTool(int32_t index)
{
    if (index < 0 || index >= tool_count)
        return false;
    current_tool = index;
    return true;
}

// A one-tool model answers every index with its single tool; the two-tool models override this.
CZR_NuboCutterSettingsToolData* CZR_NuboCutterSettings::GetTool(int32_t)
{
    return &tool;
}

CZR_NuboBladePresetManager* CZR_NuboCutterSettings::GetOwnBladePresets(int32_t)
{
    return &own_blade_presets;
}

CZR_NuboBladePreset* CZR_NuboCutterSettings::GetCurrentBladePreset(int32_t* listIndex)
{
    CZR_NuboBladePresetManager* manager = GetBladePresets();
    return manager ? manager->GetCurrent(listIndex) : nullptr;
}

CZR_NuboCutMaterialPresetManager* CZR_NuboCutterSettings::GetOwnMaterialPresets(int32_t)
{
    return &own_material_presets;
}

void CZR_NuboCutterSettings::TakeDefaultSpeedAndForce()
{
    for (int32_t i = 0; i < tool_count; ++i) {
        CZR_NuboCutterSettingsToolData* data = GetTool(i);
        if (!data || (data->speed > 0 && data->pressure > 0))
            continue;
        CZR_NuboCutMaterialPresetManager* manager = GetOwnMaterialPresets(i);
        if (!manager)
            continue;
        // A model whose presets were never read has not made its factory ones yet: they carry
        // its default values.
        const bool neverMade = manager->standardPresets.empty() && manager->userPresets.empty() &&
                               manager->custom.speed <= 0 && manager->custom.pressure <= 0;
        if (neverMade && manager == &own_material_presets)
            CreateFactoryMaterialPresets();
        const CZR_NuboCutMaterialPreset* custom = manager->GetCustom(nullptr);
        if (data->speed <= 0 && custom->speed > 0)
            data->speed = custom->speed;
        if (data->pressure <= 0 && custom->pressure > 0)
            data->pressure = custom->pressure;
    }
}

// --- Drop lists

void CZR_NuboCutterSettings::ClearCombo(CZR_ControlDropList* list)
{
    GetCutterDropListAccess().ResetContent(list);
}

void CZR_NuboCutterSettings::FillMaterialCombo(CZR_ControlDropList* list, uint32_t flags)
{
    ClearCombo(list);
    CutterDropListAccess& access = GetCutterDropListAccess();
    if (flags & kListDefaultEntry)
        access.AddString(list, u"< Default >");
    CZR_NuboCutMaterialPresetManager* manager = material_presets;
    if (!manager)
        return;
    for (int32_t i = 0; i < manager->GetStandardCount(); ++i)
        access.AddString(list, manager->GetStandardAt(i)->name.GetText());
    access.AddString(list, manager->GetCustom(nullptr)->name.GetText());
    for (int32_t i = 0; CZR_NuboCutMaterialPreset* preset = manager->GetUserAt(i); ++i)
        access.AddString(list, preset->name.GetText());
}

WideStringBuffer CZR_NuboCutterSettings::BladePresetEntryText(const CZR_NuboBladePreset& preset)
{
    using B = CZR_NuboBladePreset;
    WideStringBuffer text(preset.name);
    if (!show_blade_values)
        return text;
    const char16_t* name = preset.name.GetText() ? preset.name.GetText() : u"";
    double offsetMm = 0.0;
    double overcutMm = 0.0;
    bool hasOvercut = false;
    if (preset.flags & B::kFlagOffset) {
        offsetMm = FromDeviceX(preset.offset, kUnitMm);
        hasOvercut = (preset.flags & B::kFlagOvercut) != 0;
        overcutMm = FromDeviceX(preset.overcut, kUnitMm);
    } else if (preset.flags & B::kFlagOffsetIndex) {
        offsetMm = BladeOffsetIndexToMm(preset.offsetIndex);
        hasOvercut = (preset.flags & B::kFlagOvercutIndex) != 0;
        if (hasOvercut)
            overcutMm = OvercutIndexToMm(preset.overcutIndex);
    } else {
        return text;
    }
    // Formatted into a growing text: preset names come from the user and from files.
    if (hasOvercut)
        text.Format(u"%s (%.2f mm, %.2f mm)", name, offsetMm, overcutMm);
    else
        text.Format(u"%s (%.2f mm)", name, offsetMm);
    return text;
}

void CZR_NuboCutterSettings::FillBladeCombo(CZR_ControlDropList* list)
{
    ClearCombo(list);
    CZR_NuboBladePresetManager* manager = blade_presets;
    if (!manager)
        return;
    CutterDropListAccess& access = GetCutterDropListAccess();
    CZR_NuboBladePresetManager* lists = manager->GetManager();
    for (const auto& preset : lists->standardPresets)
        access.AddString(list, BladePresetEntryText(*preset).GetText());
    if (!list_user_blade_presets)
        return;
    access.AddString(list, manager->customCut.name.GetText());
    for (const auto& preset : lists->userPresets)
        access.AddString(list, BladePresetEntryText(*preset).GetText());
}

// --- Presets

void CZR_NuboCutterSettings::CreateFactoryBladePresets()
{
    if (!blade_presets)
        return;
    using B = CZR_NuboBladePreset;
    blade_presets->AddStandard(std::make_unique<B>(u"Blade", TruncateToInt32(tool.blade_offset),
                                                   TruncateToInt32(tool.blade_overcut), B::kFlagOffset, B::kTypeCut),
                               true);
    blade_presets->AddStandard(std::make_unique<B>(u"Pen", 0, 0, B::kFlagOffset | B::kFlagOvercut, B::kTypeDraw),
                               false);
}

void CZR_NuboCutterSettings::CreateFactoryMaterialPresets()
{
    using M = CZR_NuboCutMaterialPreset;
    own_material_presets.AddStandard(std::make_unique<M>(u"Cut", 10, 10, M::kTypeCut), true);
    own_material_presets.AddStandard(std::make_unique<M>(u"Pen", 10, 10, M::kTypeDraw), false);
    M& custom = own_material_presets.custom;
    custom.speed = 10;
    custom.pressure = 10;
    custom.moveSpeed = 10;
    custom.flags |= M::kFlagSpeed | M::kFlagPressure | M::kFlagMoveSpeed;
}

std::vector<CZR_NuboCutterSettings::RememberedPreset> CZR_NuboCutterSettings::TakeToolPresets(bool material)
{
    std::vector<RememberedPreset> remembered;
    auto take = [&remembered, material](CZR_NuboCutterSettingsToolData* holder, int32_t index, bool live) {
        if (!holder)
            return;
        RememberedPreset entry;
        entry.holder = holder;
        entry.toolIndex = index;
        entry.live = live;
        if (material && holder->material_preset) {
            entry.name.AssignString(holder->material_preset->name);
            entry.standard = holder->material_preset->standard;
            remembered.push_back(std::move(entry));
        } else if (!material && holder->blade_preset) {
            entry.name.AssignString(holder->blade_preset->name);
            entry.standard = holder->blade_preset->standard;
            remembered.push_back(std::move(entry));
        }
        if (material)
            holder->material_preset = nullptr;
        else
            holder->blade_preset = nullptr;
    };
    for (int32_t i = 0; i < tool_count; ++i)
        take(GetTool(i), i, true);
    if (saved_state) {
        for (size_t i = 0; i < saved_state->tools.size(); ++i)
            take(saved_state->tools[i].get(), static_cast<int32_t>(i), false);
    }
    return remembered;
}

void CZR_NuboCutterSettings::RefindToolPresets(const std::vector<RememberedPreset>& remembered, bool material)
{
    for (const RememberedPreset& entry : remembered) {
        const char16_t* name = entry.name.GetText();
        if (material && entry.live) {
            SelectToolMaterialPreset(entry.toolIndex, name, entry.standard);
        } else if (material) {
            // A snapshot only holds the pointer; the manager's selection is the live tool's.
            CZR_NuboCutMaterialPresetManager* manager = GetOwnMaterialPresets(entry.toolIndex);
            CZR_NuboCutMaterialPreset* found = !manager         ? nullptr
                                               : entry.standard ? manager->FindByName(name, nullptr)
                                                                : manager->FindByNameNoCase(name, nullptr);
            entry.holder->material_preset = found ? found : (manager ? manager->GetCustom(nullptr) : nullptr);
        } else if (entry.live) {
            SelectToolBladePreset(entry.toolIndex, name, entry.standard);
        } else {
            CZR_NuboBladePresetManager* manager = GetOwnBladePresets(entry.toolIndex);
            CZR_NuboBladePreset* found = !manager         ? nullptr
                                         : entry.standard ? manager->FindByName(name, nullptr)
                                                          : manager->FindByNameNoCase(name, nullptr);
            entry.holder->blade_preset = found ? found : (manager ? &manager->customCut : nullptr);
        }
    }
}

bool CZR_NuboCutterSettings::LoadBladePresets(const FilePath& folder)
{
    CZR_NuboBladePresetManager* manager = GetBladePresets();
    if (!manager)
        return false;
    // Reading the presets again starts from an empty list, so nothing appears twice; the tools
    // find their presets again by name.
    const bool reload = !manager->GetManager()->standardPresets.empty() || !manager->GetManager()->userPresets.empty();
    std::vector<RememberedPreset> remembered;
    if (reload) {
        remembered = TakeToolPresets(false);
        manager->GetManager()->Clear();
    }
    CreateFactoryBladePresets();
    FilePath path;
    path.JoinFolder(blade_file_name.GetText(), folder);
    // No file yet only means no presets of the user's own. A file that is there but does not read
    // leaves the factory presets alone and is reported.
    const bool loaded = manager->Load(path, false) || !path.Exists();
    if (reload)
        RefindToolPresets(remembered, false);
    return loaded;
}

bool CZR_NuboCutterSettings::SaveBladePresets(const FilePath& folder)
{
    CZR_NuboBladePresetManager* manager = GetBladePresets();
    if (!manager)
        return false;
    FilePath path;
    path.JoinFolder(blade_file_name.GetText(), folder);
    return manager->Save(path, false);
}

bool CZR_NuboCutterSettings::LoadMaterialPresets(const FilePath& folder)
{
    const bool reload = !own_material_presets.standardPresets.empty() || !own_material_presets.userPresets.empty();
    std::vector<RememberedPreset> remembered;
    if (reload) {
        remembered = TakeToolPresets(true);
        own_material_presets.Clear();
    }
    CreateFactoryMaterialPresets();
    FilePath path;
    path.JoinFolder(material_file_name.GetText(), folder);
    // As with the blade presets: a missing file is no failure, an unreadable one is reported.
    const bool loaded = own_material_presets.Load(path, false) || !path.Exists();
    own_material_presets.SetTypeFilter(CZR_NuboCutMaterialPresetManager::kFilterAll);
    if (reload)
        RefindToolPresets(remembered, true);
    if (saved_state)
        RestoreState();
    return loaded;
}

bool CZR_NuboCutterSettings::SaveMaterialPresets(const FilePath& folder)
{
    FilePath path;
    path.JoinFolder(material_file_name.GetText(), folder);
    return own_material_presets.Save(path, false);
}

void CZR_NuboCutterSettings::SelectToolMaterialPreset(int32_t toolIndex, const char16_t* name, bool standard)
{
    CZR_NuboCutterSettingsToolData* target = GetTool(toolIndex);
    CZR_NuboCutMaterialPresetManager* manager = GetOwnMaterialPresets(toolIndex);
    if (!target || !manager)
        return;
    CZR_NuboCutMaterialPreset* found =
        standard ? manager->FindByName(name, nullptr) : manager->FindByNameNoCase(name, nullptr);
    if (found)
        manager->SetCurrent(found);
    else
        manager->SetCurrentByIndex(manager->GetStandardCount());
    target->material_preset = manager->GetCurrent(nullptr);
}

void CZR_NuboCutterSettings::SelectToolBladePreset(int32_t toolIndex, const char16_t* name, bool standard)
{
    CZR_NuboCutterSettingsToolData* target = GetTool(toolIndex);
    CZR_NuboBladePresetManager* manager = GetOwnBladePresets(toolIndex);
    if (!target || !manager)
        return;
    CZR_NuboBladePreset* found =
        standard ? manager->FindByName(name, nullptr) : manager->FindByNameNoCase(name, nullptr);
    if (found)
        manager->SetCurrent(found);
    else
        manager->SetCurrentByIndex(manager->GetStandardCount());
    target->blade_preset = manager->GetCurrent(nullptr);
}

// --- Snapshot

std::unique_ptr<CZR_NuboCutterSettings::SAVE_STATE> CZR_NuboCutterSettings::NewSaveState()
{
    return std::make_unique<SAVE_STATE>();
}

void CZR_NuboCutterSettings::SaveState()
{
    saved_state.reset();
    saved_state = NewSaveState();
    if (saved_state)
        saved_state->Capture(this);
}

void CZR_NuboCutterSettings::RestoreState()
{
    if (!saved_state)
        return;
    saved_state->Restore(this);
    saved_state.reset();
}

void CZR_NuboCutterSettings::DiscardState()
{
    saved_state.reset();
}

// --- Values for the drivers

int32_t CZR_NuboCutterSettings::GetCurveStep()
{
    if (curve_resolution == kResolutionLow)
        return 50;
    if (curve_resolution == kResolutionNormal)
        return 40;
    return 20;
}

int32_t CZR_NuboCutterSettings::GetCommPause()
{
    if (comm_speed == kSpeedSlow)
        return 1000;
    if (comm_speed == kSpeedFast)
        return 200;
    return 500;
}

int32_t CZR_NuboCutterSettings::GetCommBlock()
{
    if (comm_speed == kSpeedSlow)
        return 60;
    if (comm_speed == kSpeedMedium)
        return 30;
    return 20;
}
