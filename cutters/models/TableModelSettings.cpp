#include "cutters/models/TableModelSettings.h"

#include "cutters/regmarks/NuboRegMarks.h"

#include <cstring>

namespace model_tables {

namespace {

constexpr double kMmPerInch = 25.4;

// Port records every model reset clears under bit 0x100.
constexpr uint32_t kUsualPorts = CZR_NuboCutterSettings::kOffersUsb | CZR_NuboCutterSettings::kOffersSerial |
                                 CZR_NuboCutterSettings::kOffersParallel | CZR_NuboCutterSettings::kOffersBluetooth |
                                 CZR_NuboCutterSettings::kOffersLocalNetwork;

void FixedThickness(CZR_NuboRegMarksBase& marks, int32_t style)
{
    marks.layout = kRegLayoutFour;
    marks.mark_style = style;
    marks.option_first = false;
    marks.thickness_min = marks.thickness_max = 1.0;
    marks.default_thickness = marks.thickness = 1.0;
}

void DefaultSize(CZR_NuboRegMarksBase& marks, double size)
{
    marks.default_size = marks.size = size;
}

void DefaultMargin(CZR_NuboRegMarksBase& marks, double inches)
{
    marks.default_margin = marks.margin = inches;
}

void SilhouetteStyle(CZR_NuboRegMarksBase& marks, double size)
{
    marks.thickness = 0.5;
    marks.size = size;
    marks.margin = marks.default_margin = 0.25;
    marks.margin_l = marks.margin_r = marks.margin_t = marks.margin_b = 0.625;
    marks.show = false;
}

template <class T> std::unique_ptr<CZR_NuboRegMarksBase> Make(CZR_NuboCutter* owner, int32_t layout)
{
    auto marks = std::make_unique<T>(owner);
    if (layout != kLeave)
        marks->layout = layout;
    return marks;
}

} // namespace

const ModelResetRow* FindResetRow(const char* className)
{
    for (const ModelResetRow& row : ResetRows()) {
        if (std::strcmp(row.name, className) == 0)
            return &row;
    }
    return nullptr;
}

void ApplyResetRow(CZR_NuboCutterSettings& settings, const ModelResetRow& row, uint32_t mask)
{
    settings.laser_offsetx_factory = row.laser.a;
    settings.laser_offsety_factory = row.laser.b;
    settings.connection_kinds = row.connectionKinds;
    if (row.connectionType != kLeave)
        settings.connection_type = row.connectionType;

    if (mask & 0x1) {
        settings.units_inch = row.steps.nominal;
        settings.units_inchx = row.steps.x;
        settings.units_inchy = row.steps.y;
    }
    if (mask & 0x2) {
        settings.compensation_bladewidth = row.compensation.a;
        settings.compensation_minangle = row.compensation.b;
        settings.tool.blade_offset = row.blade.a;
        settings.tool.blade_overcut = row.blade.b;
    }
    if ((mask & 0x4) && row.p2cRegmarks != kLeave)
        settings.p2c_regmarks = row.p2cRegmarks;
    if (mask & 0x8)
        settings.origin_offset_x = settings.origin_offset_y = 0;
    if (mask & 0x10) {
        settings.laser_offsetx = row.laser.a;
        settings.laser_offsety = row.laser.b;
    }
    if ((mask & 0x80) && row.serial.write) {
        CZR_DeviceCommSettings& comm = settings.comm_params;
        const SerialDefaults& serial = row.serial;
        comm.flow = serial.flow;
        comm.baudRate = serial.baud;
        comm.dataBits = 8;
        comm.xonChar = static_cast<uint8_t>(serial.xon);
        comm.xoffChar = static_cast<uint8_t>(serial.xoff);
        if (serial.networkPort != kLeave)
            comm.networkPort = serial.networkPort;
        if (serial.readTotal != kLeave)
            comm.readTotalConstant = serial.readTotal;
        if (serial.writeTotal != kLeave)
            comm.writeTotalConstant = serial.writeTotal;
        if (serial.readInterval != kLeave)
            comm.readInterval = serial.readInterval;
        if (serial.outPipe != kLeave)
            comm.preferredOutPipe = serial.outPipe;
        if (serial.inPipe != kLeave)
            comm.preferredInPipe = serial.inPipe;
    }
    if (mask & 0x100) {
        const uint32_t cleared = kUsualPorts | row.morePorts;
        for (int32_t slot = 0; slot < CZR_NuboCutterSettings::PORT_SLOT_COUNT; ++slot) {
            if (cleared & CZR_NuboCutterSettings::kPortSlots[slot].offerBit) {
                settings.ports[slot].kind = CZR_NuboCutterSettings::kPortSlots[slot].kind;
                settings.ports[slot].Clear();
            }
        }
    }
    if (mask & 0x200)
        settings.cutmode = static_cast<CZR_NuboCutterSettings::CUTMODE_TYPE>(row.cutmode);
    if ((mask & 0x800) && row.curveResolution != kLeave)
        settings.curve_resolution = row.curveResolution;
    if (mask & 0x1000) {
        settings.use_software_speedforce = row.softwareSpeedForce;
        settings.ResetControllerSwitches();
    }
    if ((mask & 0x2000) && row.commandLang != kLeave)
        settings.command_lang = row.commandLang;
}

std::unique_ptr<CZR_NuboRegMarksBase> MakeMarks(Marks design, CZR_NuboCutter* owner)
{
    std::unique_ptr<CZR_NuboRegMarksBase> marks;
    switch (design) {
    case Marks::None:
        return nullptr;
    case Marks::Plain3t:
        return Make<CZR_NuboRegMarks>(owner, kRegLayoutThreeTop);
    case Marks::Peldra3t:
        marks = Make<CZR_NuboRegMarksPeldra>(owner, kRegLayoutThreeTop);
        marks->default_thickness = marks->thickness = 0.7;
        return marks;
    case Marks::Gazelle3t:
        return Make<CZR_NuboRegMarksGazelle>(owner, kRegLayoutThreeTop);
    case Marks::AutoScan:
        return Make<CZR_NuboRegMarks_AutoScan>(owner, kLeave);
    case Marks::Kovari:
        marks = Make<CZR_NuboRegMarks_Kovari>(owner, kLeave);
        marks->labels = marks->arrow = true;
        return marks;
    case Marks::Tenneth:
        marks = Make<CZR_NuboRegMarks_AutoScanTenneth>(owner, kLeave);
        FixedThickness(*marks, 2);
        return marks;
    case Marks::Lazora3:
        marks = Make<CZR_NuboRegMarks_AutoScanLazora3>(owner, kLeave);
        FixedThickness(*marks, 2);
        return marks;
    case Marks::Torrin3:
        marks = Make<CZR_NuboRegMarks_AutoScanTorrin3>(owner, kLeave);
        FixedThickness(*marks, 0);
        marks->option_fourth = true;
        return marks;
    case Marks::Mutoh:
        marks = Make<CZR_NuboRegMarks_AutoScanMutoh>(owner, kLeave);
        FixedThickness(*marks, 2);
        DefaultSize(*marks, 25.0);
        DefaultMargin(*marks, 5.0 / kMmPerInch);
        return marks;
    case Marks::Summa:
        marks = Make<CZR_NuboRegMarks_AutoScanSumma>(owner, kLeave);
        FixedThickness(*marks, 2);
        DefaultSize(*marks, 3.0);
        DefaultMargin(*marks, 10.0 / kMmPerInch);
        return marks;
    case Marks::SummaOposXY: {
        auto opos = std::make_unique<CZR_NuboRegMarks_AutoScanSummaOposXY>(owner);
        FixedThickness(*opos, 2);
        DefaultSize(*opos, 3.0);
        DefaultMargin(*opos, 10.0 / kMmPerInch);
        opos->layout = kRegLayoutOposXY;
        opos->bar_inset = 10.0;
        opos->bar_offset = 5.0;
        return opos;
    }
    case Marks::Tavix:
    case Marks::TavixIVorn:
        if (design == Marks::Tavix)
            marks = Make<CZR_NuboRegMarks_AutoScanTavix>(owner, kRegLayoutFour);
        else
            marks = Make<CZR_NuboRegMarks_AutoScanTavixIVorn>(owner, kRegLayoutFour);
        marks->thickness_min = 1.0;
        marks->thickness_max = 2.0;
        marks->default_thickness = marks->thickness = 1.0;
        marks->size_min = 10.0;
        marks->size_max = 50.0;
        DefaultSize(*marks, 15.0);
        marks->margin_min = 0.03937;
        marks->margin_max = 1.9685;
        DefaultMargin(*marks, 5.0 / kMmPerInch);
        return marks;
    case Marks::Pazzles:
        return Make<CZR_NuboRegMarks_AutoScanPazzles>(owner, kLeave);
    case Marks::Graphtec:
        marks = Make<CZR_NuboRegMarks_Graphtec>(owner, kRegLayoutFour);
        marks->default_thickness = marks->thickness = 1.0;
        DefaultSize(*marks, 20.0);
        DefaultMargin(*marks, 20.0 / kMmPerInch);
        return marks;
    case Marks::Roland:
        marks = Make<CZR_NuboRegMarksRoland>(owner, kRegLayoutThreeBottom);
        SilhouetteStyle(*marks, 10.0);
        marks->mark_style = 2;
        marks->option_first = true;
        return marks;
    case Marks::Silhouette:
        marks = Make<CZR_NuboRegMarksSilhouette>(owner, kLeave);
        SilhouetteStyle(*marks, 20.0);
        return marks;
    }
    return nullptr;
}

void ApplyClassRow(CZR_NuboCutterSettings& settings, const ModelClassRow& row)
{
    settings.feature_flags |= row.featureFlags;
    if (row.modelVariant != kLeave)
        settings.model_variant = row.modelVariant;
    if (row.commandLang != kLeave)
        settings.command_lang = row.commandLang;
    if (row.switches & kSetOptionA)
        settings.option_a = true;
    if (row.switches & kSetOptionB)
        settings.option_b = true;
    if (row.switches & kSetOptionsCDE)
        settings.option_c = settings.option_d = settings.option_e = true;
    if (row.switches & kSetAutoScan)
        settings.auto_scan_regmarks = 1;
    if (row.switches & kHideBladeValues)
        settings.show_blade_values = settings.list_user_blade_presets = false;
    if (row.switches & kCustomPreset10And50) {
        CZR_NuboCutMaterialPreset& custom = settings.own_material_presets.custom;
        custom.speed = 10;
        custom.pressure = 50;
    }
}

void AddBladePresets(CZR_NuboCutterSettings& settings, const ModelPresetRow* row)
{
    using B = CZR_NuboBladePreset;
    const BladeList kind = row ? row->blade : BladeList::Values;
    if (kind == BladeList::None)
        return;
    if (kind == BladeList::Base) {
        settings.CZR_NuboCutterSettings::CreateFactoryBladePresets();
        return;
    }
    CZR_NuboBladePresetManager* manager = settings.blade_presets;
    if (!manager)
        return;
    const Pair values = row ? row->bladeValues : Pair{12, 40};
    manager->AddStandard(
        std::make_unique<B>(u"Blade", values.a, values.b, B::kFlagOffset | B::kFlagOvercut, B::kTypeCut), true);
    manager->AddStandard(std::make_unique<B>(u"Pen", 0, 0, B::kFlagOffset | B::kFlagOvercut, B::kTypeDraw), false);
}

void AddMaterialList(CZR_NuboCutMaterialPresetManager& manager, const MaterialList& list)
{
    using M = CZR_NuboCutMaterialPreset;
    for (const MaterialRow& material : list.rows) {
        auto preset = std::make_unique<M>(material.name, material.speed, material.pressure, material.type);
        const int32_t passes = list.passesOnEvery ? 1 : material.passes;
        if (passes > 0) {
            preset->passes = passes;
            preset->flags |= M::kFlagPasses;
        }
        if (material.moveSpeed > 0)
            preset->moveSpeed = material.moveSpeed;
        manager.AddStandard(std::move(preset), material.isDefault);
    }
    M& custom = manager.custom;
    custom.speed = list.custom.a;
    custom.pressure = list.custom.b;
    custom.flags |= M::kFlagSpeed | M::kFlagPressure;
}

void AddMaterialPresets(CZR_NuboCutterSettings& settings, const ModelPresetRow* row)
{
    if (!row || !row->materials) {
        settings.CZR_NuboCutterSettings::CreateFactoryMaterialPresets();
        return;
    }
    AddMaterialList(settings.own_material_presets, *row->materials);
}

namespace {

const ModelResetRow kNoResetRow{"",
                                {1016, 1016, 1016},
                                {0, 0},
                                {28, 33},
                                {12, 40},
                                false,
                                0,
                                kLeave,
                                CZR_NuboCutterSettings::kOffersUsb,
                                kLeave,
                                {},
                                0,
                                kLeave,
                                kLeave};
const ModelClassRow kNoClassRow{"",          nullptr, nullptr,        0, kLeave, kLeave, Marks::None,
                                Marks::None, 0,       MarksOut::None, 0};

const char16_t* KeyFor(const char* className, const char16_t* modelKey)
{
    const ModelClassRow* row = FindClassRow(className);
    if (row && row->fixedKey)
        return row->fixedKey;
    if ((!modelKey || !*modelKey) && row && row->defaultKey)
        return row->defaultKey;
    return modelKey ? modelKey : u"";
}

} // namespace

const ModelResetRow& ResetRowOrNone(const char* className)
{
    const ModelResetRow* row = FindResetRow(className);
    return row ? *row : kNoResetRow;
}

const ModelClassRow& ClassRowOrNone(const char* className)
{
    const ModelClassRow* row = FindClassRow(className);
    return row ? *row : kNoClassRow;
}

const char16_t* ModelKeyFor(const char* className, const char16_t* modelKey)
{
    return KeyFor(className, modelKey);
}

} // namespace model_tables

using namespace model_tables;

template <class Base>
TableModelSettings<Base>::TableModelSettings(CZR_NuboCutter* owner, const char16_t* modelKey, const char* className)
    : Base(owner, ModelKeyFor(className, modelKey)),
      class_name(className),
      reset_row(&ResetRowOrNone(className)),
      class_row(&ClassRowOrNone(className)),
      preset_row(FindPresetRow(className))
{
    first_marks = MakeMarks(class_row->firstMarks, owner);
    second_marks = MakeMarks(class_row->secondMarks, owner);
    ApplyClassRow(*this, *class_row);
    if (class_row->switches & kResetInConstructor)
        ApplyResetRow(*this, *reset_row, CZR_NuboCutterSettings::kResetAll);
    if (first_marks)
        first_marks->ResetDefaults();
    if (second_marks && (class_row->switches & kResetBothMarks))
        second_marks->ResetDefaults();
}

template <class Base> TableModelSettings<Base>::~TableModelSettings()
{
    second_marks.reset();
    first_marks.reset();
}

template <class Base> void TableModelSettings<Base>::ResetDefaults(uint32_t mask)
{
    if (class_row->switches & kResetIgnoresMask)
        mask = CZR_NuboCutterSettings::kResetAll;
    ApplyResetRow(*this, *reset_row, mask);
    if (second_marks && (class_row->switches & kResetSecondMarksAlways))
        second_marks->ResetDefaults();
}

template <class Base> int32_t TableModelSettings<Base>::GetRegMarksMode()
{
    return class_row->regMarksMode;
}

template <class Base> CZR_NuboRegMarksBase* TableModelSettings<Base>::GetRegMarks()
{
    switch (class_row->marksOut) {
    case MarksOut::None:
        return nullptr;
    case MarksOut::First:
        return first_marks.get();
    case MarksOut::Second:
        return second_marks.get();
    case MarksOut::SecondForOposXY:
        return this->p2c_regmarks == kRegLayoutOposXY ? second_marks.get() : first_marks.get();
    }
    return nullptr;
}

template <class Base> void TableModelSettings<Base>::CreateFactoryBladePresets()
{
    AddBladePresets(*this, preset_row);
}

template <class Base> void TableModelSettings<Base>::CreateFactoryMaterialPresets()
{
    AddMaterialPresets(*this, preset_row);
}

template class TableModelSettings<CZR_NuboCutterSettings>;
template class TableModelSettings<CZR_NuboCutterSettings_Hpgl>;
