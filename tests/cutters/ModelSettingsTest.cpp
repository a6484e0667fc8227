/*
 * Checks each model's settings class without a device: defaults, construction, standard presets,
 * list indexes, registry values and drop lists. Most tests create models by class name through
 * Make, disturb some fields, call ResetDefaults or a preset factory and compare the result with a
 * table; the full set of defaults is compared with a fixture file. Models are made without a
 * brand, so what they hold comes from the class itself, apart from the key handed in. Drop lists
 * are replaced by RecordingDropLists, which must exist before a Fill call, and the registry tests
 * start from a reset store.
 */
#include "core/RegistryKey.h"
#include "cutters/models/CraftwellSettings.h"
#include "cutters/models/GraphtecSettings.h"
#include "cutters/models/KnkSettings.h"
#include "cutters/models/ModelClasses.h"
#include "cutters/models/SilhouetteSettings.h"
#include "cutters/models/SilverBulletSettings.h"
#include "cutters/models/TavixSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace unity_ModelSettingsTest {

namespace {

using Settings = CZR_NuboCutterSettings;

// The default key is a text that no model uses, so a test can tell whether a class took the key it
// was given or set its own. A failed creation is only reported here, because ASSERT macros need a
// function that returns void; the caller gets the null pointer.
std::unique_ptr<Settings> Make(const char* className, const char16_t* key = u"Brand key")
{
    std::unique_ptr<Settings> settings = CreateModelSettings(className, nullptr, key);
    EXPECT_NE(settings, nullptr) << className;
    return settings;
}

// One line of the defaults fixture: what a model holds after a reset with every bit.
std::string DefaultsLine(const char* className, Settings& s)
{
    const CZR_DeviceCommSettings& c = s.comm_params;
    std::ostringstream line;
    line << className;
    // Every value is cast to one type so that they fit in one list. The cast cuts off fractions,
    // so 12.7 becomes 12, and it prints xonChar and xoffChar as numbers. The order must match the
    // columns of the fixture.
    for (long long value : {(long long)s.units_inch,
                            (long long)s.units_inchx,
                            (long long)s.units_inchy,
                            (long long)s.laser_offsetx,
                            (long long)s.laser_offsety,
                            (long long)s.laser_offsetx_factory,
                            (long long)s.laser_offsety_factory,
                            (long long)s.compensation_bladewidth,
                            (long long)s.compensation_minangle,
                            (long long)s.tool.blade_offset,
                            (long long)s.tool.blade_overcut,
                            (long long)s.use_software_speedforce,
                            (long long)s.cutmode,
                            (long long)s.p2c_regmarks,
                            (long long)s.connection_kinds,
                            (long long)s.connection_type,
                            (long long)c.baudRate,
                            (long long)c.flow,
                            (long long)c.networkPort,
                            (long long)c.readTotalConstant,
                            (long long)c.writeTotalConstant,
                            (long long)c.readInterval,
                            (long long)c.xonChar,
                            (long long)c.xoffChar,
                            (long long)c.preferredOutPipe,
                            (long long)c.preferredInPipe,
                            (long long)s.command_lang,
                            (long long)s.curve_resolution,
                            (long long)s.overcut_mode})
        line << ',' << value;
    return line.str();
}

std::map<std::string, std::string> DefaultsFixture()
{
    // A file that can't be opened gives an empty map, which the size check in the test then
    // reports.
    std::ifstream in(CutterFixture("model_defaults.csv"));
    std::map<std::string, std::string> lines;
    std::string line;
    std::getline(in, line); // the column names
    // The key is the text before the first comma, the class name. The value is the whole line with
    // the name, so it compares directly with DefaultsLine.
    while (std::getline(in, line))
        lines[line.substr(0, line.find(','))] = line;
    return lines;
}

// The standard material presets as the settings make them when they load their presets.
void FactoryMaterials(Settings& settings)
{
    settings.CreateFactoryMaterialPresets();
    // The order matters: a two-tool model applies its presets to the tools while it creates them,
    // and the KNK Force test expects the values the tools get before the filter is set.
    settings.own_material_presets.SetTypeFilter(CZR_NuboCutMaterialPresetManager::kFilterAll);
}

std::vector<std::string> MaterialNames(CZR_NuboCutMaterialPresetManager& manager)
{
    std::vector<std::string> names;
    // Walks the presets in stored order, so the tables that use this check the order of the names
    // too.
    for (const auto& preset : manager.standardPresets)
        names.push_back(U8(preset->name));
    return names;
}

std::vector<std::string> BladeNames(CZR_NuboBladePresetManager& manager)
{
    std::vector<std::string> names;
    for (const auto& preset : manager.GetManager()->standardPresets)
        names.push_back(U8(preset->name));
    return names;
}

// --- Defaults

TEST(ModelDefaults, EveryClassResetsToItsOwnDefaults)
{
    const std::map<std::string, std::string> expected = DefaultsFixture();
    ASSERT_EQ(ModelClassNames().size(), 178u) << "170 table classes and 8 with settings of their own";
    // Equal sizes plus a successful lookup for each class name catch both a class without a
    // fixture line and a line without a class.
    ASSERT_EQ(expected.size(), ModelClassNames().size());
    for (const char* name : ModelClassNames()) {
        std::unique_ptr<Settings> settings = Make(name);
        ASSERT_NE(settings, nullptr);
        // Values the reset must write are disturbed first, so a group the reset forgets shows.
        settings->units_inch = settings->units_inchx = settings->units_inchy = 7;
        settings->laser_offsetx = settings->laser_offsety = 3;
        settings->ResetDefaults(Settings::kResetAll);
        const auto found = expected.find(name);
        ASSERT_NE(found, expected.end()) << name;
        // The whole line is compared, so a failure prints both lines and the column that differs
        // can be read off.
        EXPECT_EQ(DefaultsLine(name, *settings), found->second);
    }
}

TEST(ModelDefaults, PartialMasks)
{
    // Each case disturbs some fields, resets with its mask and then checks which fields were
    // rewritten and which kept the disturbed value. The disturbed values differ from the defaults,
    // otherwise a skipped reset would go unnoticed.
    struct Case {
        const char* model;
        uint32_t mask;
        const char* what;
        // The functions are type-erased, since each lambda has a type of its own and they all have
        // to fit in one table.
        std::function<void(Settings&)> disturb;
        std::function<void(Settings&)> check;
    };
    const Case cases[] = {
        {"TavixVx", 0x10, "a Tavix subclass resets every group",
         [](Settings& s) {
             s.units_inch = 5;
             s.comm_params.baudRate = 1;
             s.tool.blade_offset_index = 7;
         },
         [](Settings& s) {
             // The 5, 1 and 7 set before are all replaced under mask 0x10. The plain Tavix class
             // in the next case gets the same mask and keeps its 5.
             EXPECT_EQ(s.units_inch, 1016);
             EXPECT_EQ(s.comm_params.baudRate, 9600);
             EXPECT_EQ(s.tool.blade_offset_index, 2);
         }},
        {"Tavix", 0x10, "the Tavix class itself keeps to the mask", [](Settings& s) { s.units_inch = 5; },
         [](Settings& s) { EXPECT_EQ(s.units_inch, 5); }},
        {"CutPlugin", 0, "the plug-in model ignores the mask",
         [](Settings& s) {
             s.units_inch = 5;
             s.comm_params.baudRate = 1;
         },
         [](Settings& s) {
             EXPECT_EQ(s.units_inch, 404);
             EXPECT_EQ(s.comm_params.baudRate, 200000);
         }},
        {"Graphtec", 0x80, "Graphtec keeps the base serial parameters",
         [](Settings& s) { s.comm_params.baudRate = 1234; },
         [](Settings& s) { EXPECT_EQ(s.comm_params.baudRate, 1234); }},
        {"Brother", Settings::kResetAll, "Brother offers no connection", [](Settings&) {},
         [](Settings& s) { EXPECT_EQ(s.connection_kinds, 0u); }},
        {"PazzlesVue", 0x1, "three step values", [](Settings&) {},
         [](Settings& s) {
             // The three values are all different, so a reset that copied one step size to both
             // axes would fail.
             EXPECT_EQ(s.units_inch, 1595);
             EXPECT_EQ(s.units_inchx, 1596);
             EXPECT_EQ(s.units_inchy, 1613);
         }},
        {"Knk", 0, "the factory laser offset is written whatever the mask",
         [](Settings& s) { s.laser_offsetx_factory = s.laser_offsetx = 1; },
         [](Settings& s) {
             // Mask 0 selects no group, so laser_offsetx keeps the 1 while the factory value goes
             // from 1 back to 572.
             EXPECT_EQ(s.laser_offsetx_factory, 572);
             EXPECT_EQ(s.laser_offsetx, 1);
         }},
        {"OrvaneLazora3", 0x1, "the second marks are reset on every reset",
         [](Settings& s) { s.GetRegMarks()->thickness = 9.0; },
         [](Settings& s) { EXPECT_DOUBLE_EQ(s.GetRegMarks()->thickness, 1.0); }},
        {"SkyCut", 0x2, "both SkyCut tools lose their blade values",
         [](Settings& s) {
             // Both tools are disturbed, as a reset that handled only the first one would leave
             // the 9.0 in the second.
             s.GetTool(0)->blade_offset = s.GetTool(1)->blade_offset = 9.0;
             s.GetTool(1)->blade_overcut = 9.0;
         },
         [](Settings& s) {
             EXPECT_EQ(s.GetTool(0)->blade_offset, 0.0);
             EXPECT_EQ(s.GetTool(1)->blade_offset, 0.0);
             EXPECT_EQ(s.GetTool(1)->blade_overcut, 0.0);
         }},
        {"SilhouetteCurio", 0x2, "the Curio leaves its second holder's blade alone",
         [](Settings& s) { s.GetTool(1)->blade_offset = 9.0; },
         [](Settings& s) {
             // Tool 0 was not disturbed and gets its 18.0 from the reset. Tool 1 shows by its 9.0
             // that the same mask doesn't reach it.
             EXPECT_EQ(s.GetTool(0)->blade_offset, 18.0);
             EXPECT_EQ(s.GetTool(1)->blade_offset, 9.0);
         }},
        {"KnkForce", 0x40000, "only the second tool's offset and the values set always",
         [](Settings& s) {
             s.units_inch = 5;
             s.rtool_offsety = 0;
             s.laser_offsetx_factory = 0;
         },
         [](Settings& s) {
             // The step size is not part of mask 0x40000 and stays at 5, while the other two
             // values return from 0.
             EXPECT_EQ(s.units_inch, 5);
             EXPECT_EQ(s.rtool_offsety, 1778);
             EXPECT_EQ(s.laser_offsetx_factory, 850);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so nothing that one case disturbed is left for the next.
        std::unique_ptr<Settings> settings = Make(c.model);
        c.disturb(*settings);
        settings->ResetDefaults(c.mask);
        c.check(*settings);
    }
}

TEST(ModelDefaults, KnkSiblingsDifferOnlyWhereTheyShould)
{
    std::unique_ptr<Settings> knk = Make("Knk");
    knk->ResetDefaults(Settings::kResetAll);
    for (const char* same : {"KnkXl", "KnkMaxx"}) {
        // Compared through DefaultsLine with an empty name, so only the values count. A difference
        // in a field that DefaultsLine leaves out is not seen here.
        std::unique_ptr<Settings> other = Make(same);
        other->ResetDefaults(Settings::kResetAll);
        EXPECT_EQ(DefaultsLine("", *other), DefaultsLine("", *knk)) << same;
    }
    std::unique_ptr<Settings> air = Make("KnkMaxxAir");
    air->ResetDefaults(Settings::kResetAll);
    EXPECT_EQ(air->comm_params.baudRate, 38400);
    // The baud rate has been checked just before. Making it equal lets the rest of the line show
    // that nothing else differs.
    air->comm_params.baudRate = knk->comm_params.baudRate;
    EXPECT_EQ(DefaultsLine("", *air), DefaultsLine("", *knk));
}

// --- Construction

TEST(ModelConstruction, KeysCapabilitiesAndMarks)
{
    // Rows with "Brand key" are classes that keep the key handed to Make; the other rows have a
    // class that sets its own. The last two columns are separate because one doesn't follow from
    // the other: MasterDodizOdater has mode 0 and still has marks.
    struct Case {
        const char* model;
        const char* key;
        uint32_t flags;
        int32_t variant;
        int32_t mode;
        bool marks;
    };
    const Case cases[] = {
        {"SummaD60", "D", 0x8007, 0x2008, 2, true},
        {"Katana", "Katana", 0x8003, 0, 0, false},
        {"Ramtin", "Ramtin", 0x8003, 0, 0, false},
        {"MasterDodizOdater", "MasterVC", 0x8003, 0, 0, true},
        {"PazzlesMighty", "PazzlesMighty", 0x8003, 0, 0, true},
        {"Graphtec", "Brand key", 0x200015, 0x200, 2, true},
        {"PixMax721", "721", 0x8207, 2, 1, true},
        {"KingCutCTH", "Brand key", 0x8207, 2, 1, true},
        {"OrvaneTorrin3", "Brand key", 0x2008207, 8, 2, true},
        {"Brother", "Brand key", 0, 0, 0, false},
        {"KnkForce", "KNKForce", 0x408005, 0x1002, 1, true},
        {"SilverBullet", "Professional", 0x8207, 2, 1, true},
        {"SkyCut", "SkyCut", 0x808007, 8, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        std::unique_ptr<Settings> settings = Make(c.model);
        EXPECT_EQ(U8(settings->model_key), c.key);
        EXPECT_EQ(settings->feature_flags, c.flags);
        EXPECT_EQ(settings->model_variant, c.variant);
        EXPECT_EQ(settings->GetRegMarksMode(), c.mode);
        EXPECT_EQ(settings->GetRegMarks() != nullptr, c.marks);
    }
    // A brand that gives no key gets the key the model is registered under.
    EXPECT_EQ(U8(CreateModelSettings("Brother", nullptr, nullptr)->model_key), "Brother");
}

TEST(ModelConstruction, MarksHandedOut)
{
    std::unique_ptr<Settings> summa = Make("SummaDmpl");
    // Kept to compare with the pointer handed out after the layout changes. The settings own the
    // marks, so neither pointer is deleted here.
    CZR_NuboRegMarksBase* usual = summa->GetRegMarks();
    ASSERT_NE(usual, nullptr);
    EXPECT_EQ(usual->layout, kRegLayoutFour);
    // The OPOS XY layout makes GetRegMarks hand out a different object of another class, not the
    // usual marks with a new layout. A pointer fetched before such a change may therefore no
    // longer be the current one.
    summa->SetP2cRegmarks(kRegLayoutOposXY);
    ASSERT_NE(summa->GetRegMarks(), nullptr);
    EXPECT_NE(summa->GetRegMarks(), usual);
    EXPECT_EQ(summa->GetRegMarks()->layout, kRegLayoutOposXY);
    EXPECT_NE(dynamic_cast<CZR_NuboRegMarks_AutoScanSummaOposXY*>(summa->GetRegMarks()), nullptr);

    std::unique_ptr<Settings> peldra = Make("PlotterGenericHpgl");
    EXPECT_DOUBLE_EQ(peldra->GetRegMarks()->default_thickness, 0.7);
    EXPECT_EQ(peldra->GetRegMarks()->layout, kRegLayoutThreeTop);

    std::unique_ptr<Settings> tavix = Make("TavixSkiro");
    EXPECT_NE(dynamic_cast<CZR_NuboRegMarks_AutoScanTavix*>(tavix->GetRegMarks()), nullptr);
    EXPECT_DOUBLE_EQ(tavix->GetRegMarks()->size, 15.0);
    EXPECT_NE(dynamic_cast<CZR_NuboCutterSettings_Tavix*>(tavix.get()), nullptr);
    // The temporary settings are gone at the end of this statement, so the result of the cast may
    // only be compared with null and not kept.
    EXPECT_EQ(dynamic_cast<CZR_NuboCutterSettings_Tavix*>(Make("TavixIVorn").get()), nullptr)
        << "the i-Vorn is no Tavix subclass";

    std::unique_ptr<Settings> janome = Make("JanomeArtisticCut");
    EXPECT_EQ(janome->GetRegMarksMode(), 1);
    ASSERT_NE(janome->GetRegMarks(), nullptr);
    EXPECT_EQ(dynamic_cast<CZR_NuboRegMarks_Kovari*>(janome->GetRegMarks()), nullptr) << "the second marks";
    EXPECT_EQ(janome->GetRegMarks()->layout, kRegLayoutThreeTop);
}

// --- Standard presets

TEST(ModelPresets, MaterialListsInDialogOrder)
{
    // names holds the standard presets in order. defaultName is null for a model without a default
    // preset, and the custom values are those of the manager's own custom preset.
    struct Case {
        const char* model;
        std::vector<std::string> names;
        const char* defaultName;
        int32_t customSpeed;
        int32_t customPressure;
    };
    const Case cases[] = {
        {"AmCoZaHpgl", {"Cut", "Pen"}, "Cut", 10, 10},
        {"SummaD60", {}, nullptr, 67, 50},
        {"Katana", {"Copy Paper"}, "Copy Paper", 2, 40},
        {"KnkXl",
         {"Cardstock (Thin)", "Cardstock (Medium)", "Cardstock (Thick)", "Chipboard (0.02\")", "Chipboard (0.03\")",
          "Fabric (Cotton)", "Heat Transfer Vinyl", "Paper (Copy/Printer)", "Vellum (Light)", "Pen"},
         "Cardstock (Thin)",
         8,
         14},
        {"PazzlesVue",
         {"Acrylic (0.2 mm)", "Balsa Wood (1.75 mm)", "Cardstock (Thick)", "Cardstock (Smooth)", "Cardstock (Textured)",
          "Chipboard", "Copy Paper", "Fabric", "Fabric Paper", "Felt Paper (1.75 mm)", "Flocked Paper", "Pen"},
         "Copy Paper",
         3,
         15},
        {"TavixJandorV",
         {"Cardstock (120lb.)", "Cardstock (250lb.)", "Cardstock (350lb.)", "Copy Paper", "Flocked heat transfer",
          "Heat transfer", "Sign vinyl", "Soft magnet (0.2mm)", "Printable tatoo paper (0.22mm)"},
         "Copy Paper",
         5,
         14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        std::unique_ptr<Settings> settings = Make(c.model);
        FactoryMaterials(*settings);
        EXPECT_EQ(MaterialNames(settings->own_material_presets), c.names);
        CZR_NuboCutMaterialPreset* byDefault = settings->own_material_presets.defaultPreset;
        // A missing default preset becomes an empty string on both sides, so SummaD60, with no
        // presets at all, passes through the same comparison as the others.
        EXPECT_EQ(byDefault ? U8(byDefault->name) : std::string(), c.defaultName ? c.defaultName : "");
        // The custom preset is there even where the list is empty: SummaD60 still has a speed of
        // 67 and a pressure of 50.
        EXPECT_EQ(settings->own_material_presets.custom.speed, c.customSpeed);
        EXPECT_EQ(settings->own_material_presets.custom.pressure, c.customPressure);
    }
}

TEST(ModelPresets, ValuesOfSinglePresets)
{
    using M = CZR_NuboCutMaterialPreset;
    std::unique_ptr<Settings> air = Make("KnkMaxxAir");
    FactoryMaterials(*air);
    EXPECT_EQ(U8(air->own_material_presets.defaultPreset->name), "Cardstock (Thin)");
    EXPECT_EQ(U8(air->own_material_presets.GetStandardAt(1)->name), "Aluminum (Soca Can)");
    const M* chipboard = air->own_material_presets.FindByName(u"Chipboard (0.03\")", nullptr);
    ASSERT_NE(chipboard, nullptr);
    // The count and the flag are separate: the flag says that the preset carries a number of
    // passes, and a preset without it has none to apply.
    EXPECT_EQ(chipboard->passes, 2);
    EXPECT_TRUE(chipboard->flags & M::kFlagPasses);

    for (const char* model : {"Silhouette", "Xyron", "CutOk", "Gazelle", "Pazzles"}) {
        std::unique_ptr<Settings> settings = Make(model);
        FactoryMaterials(*settings);
        const M* pen = settings->own_material_presets.FindByName(u"Pen", nullptr);
        ASSERT_NE(pen, nullptr) << model;
        EXPECT_EQ(pen->type, M::kTypeCut) << model << ": the pen is listed as a cut preset";
    }
    std::unique_ptr<Settings> silhouette = Make("Silhouette");
    std::unique_ptr<Settings> xyron = Make("Xyron");
    FactoryMaterials(*silhouette);
    FactoryMaterials(*xyron);
    // The two models are checked side by side because only the Silhouette's first preset carries a
    // number of passes; the Xyron's has the flag off.
    EXPECT_TRUE(silhouette->own_material_presets.GetStandardAt(0)->flags & M::kFlagPasses);
    EXPECT_FALSE(xyron->own_material_presets.GetStandardAt(0)->flags & M::kFlagPasses);

    std::unique_ptr<Settings> zingAir = Make("KnkZingAir");
    FactoryMaterials(*zingAir);
    const M* pen = zingAir->own_material_presets.FindByName(u"Pen", nullptr);
    ASSERT_NE(pen, nullptr);
    // The pen has a speed of its own, 10, while the first preset runs at 16, so one speed for the
    // whole list would fail.
    EXPECT_EQ(pen->speed, 10);
    EXPECT_EQ(pen->moveSpeed, 10);
    EXPECT_EQ(zingAir->own_material_presets.GetStandardAt(0)->speed, 16);
}

TEST(ModelPresets, BladeLists)
{
    using B = CZR_NuboBladePreset;
    // offset, overcut and flags describe the first preset only. For a preset with kFlagOffsetIndex
    // the offset column is not used.
    struct Case {
        const char* model;
        std::vector<std::string> names;
        int32_t offset; // of the first preset
        int32_t overcut;
        uint32_t flags;
    };
    const Case cases[] = {
        {"BlackCatPro", {}, 0, 0, 0},
        {"ZintraAbh", {"Blade", "Pen"}, 15, 51, B::kFlagOffset | B::kFlagOvercut},
        {"LiyuTC", {"Blade", "Pen"}, 0, 0, B::kFlagOffset | B::kFlagOvercut},
        {"Asc365", {"Blade", "Pen"}, 12, 0, B::kFlagOffset}, // the tool's own offset after its reset
        {"TavixIVorn", {"Regular Blade", "Advanced Blade", "Pen / Tool"}, 0, 0, B::kFlagOffsetIndex},
        {"SilhouetteCameo3", {"Blade", "Auto Blade", "Pen"}, 18, 0, B::kFlagOffset},
        {"SilhouetteCurio", {"Blade", "Pen", "Blade", "Pen"}, 18, 0, B::kFlagOffset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        std::unique_ptr<Settings> settings = Make(c.model);
        // The reset comes first because blade presets may take values from the tool: Asc365 has
        // its offset of 12 only once the tool has been reset.
        settings->ResetDefaults(Settings::kResetAll);
        settings->CreateFactoryBladePresets();
        EXPECT_EQ(BladeNames(settings->own_blade_presets), c.names);
        // An empty list has no first preset to look at, so for BlackCatPro the comparison of names
        // is the whole check.
        if (c.names.empty())
            continue;
        const B* first = settings->own_blade_presets.GetStandardAt(0);
        EXPECT_EQ(first->flags, c.flags);
        // A preset holds either an index or a length. The i-Vorn's first blade has the index flag
        // and is compared with index 2; ZintraAbh has no such flag and is compared with its
        // offset, 15.
        EXPECT_EQ(first->flags & B::kFlagOffsetIndex ? first->offsetIndex : first->offset,
                  c.flags & B::kFlagOffsetIndex ? 2 : c.offset);
        if (c.flags & B::kFlagOvercut) {
            EXPECT_EQ(first->overcut, c.overcut);
        }
    }

    std::unique_ptr<Settings> cameo = Make("SilhouetteCameo3");
    cameo->ResetDefaults(Settings::kResetAll);
    cameo->CreateFactoryBladePresets();
    // The current preset is the second entry of the list, not the first, so a fallback to the
    // first entry would fail here.
    CZR_NuboBladePreset* current = cameo->own_blade_presets.GetCurrent(nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(U8(current->name), "Auto Blade");
    cameo->tool.ApplyBladePreset(current);
    // The switch belongs to the tool and is set by applying the preset; making the presets current
    // doesn't show that step.
    EXPECT_TRUE(cameo->tool.auto_blade);
}

TEST(ModelPresets, SilverBulletSpeedsDifferFromThePlatinumPro)
{
    std::unique_ptr<Settings> bullet = Make("SilverBullet");
    std::unique_ptr<Settings> platinum = Make("SilverBulletPlatinumPro");
    FactoryMaterials(*bullet);
    FactoryMaterials(*platinum);
    EXPECT_EQ(bullet->own_material_presets.GetStandardAt(0)->speed, 67);
    // The second preset is where the models part: 27 here and 30 on the Platinum Pro.
    EXPECT_EQ(bullet->own_material_presets.GetStandardAt(1)->speed, 27);
    EXPECT_EQ(bullet->own_material_presets.GetStandardAt(1)->moveSpeed, 27);
    EXPECT_EQ(platinum->own_material_presets.GetStandardAt(1)->speed, 30);
    // Index 1 is the second tool, which has a preset manager of its own on this model.
    auto* second = platinum->GetOwnMaterialPresets(1);
    ASSERT_NE(second, &platinum->own_material_presets);
    EXPECT_EQ(MaterialNames(*second), (std::vector<std::string>{"Copy Paper", "Pen"}));
    EXPECT_NE(second->GetStandardAt(0), platinum->own_material_presets.GetStandardAt(0)) << "separate objects";
    // Made again, the second tool's copies do not pile up.
    platinum->own_material_presets.Clear();
    FactoryMaterials(*platinum);
    EXPECT_EQ(second->GetStandardCount(), 2);
}

// --- Tavix

TEST(TavixSettings, IndexesAndCommands)
{
    // Three classes with different lists: the same index can be valid on one and outside the list
    // on another.
    auto tavix = std::make_unique<CZR_NuboCutterSettings_TavixJandorV>(nullptr);
    auto twoEntries = std::make_unique<CZR_NuboCutterSettings_TavixVantor24>(nullptr);
    auto iVorn = std::make_unique<CZR_NuboCutterSettings_TavixIVorn>(nullptr);
    for (Settings* s : std::initializer_list<Settings*>{tavix.get(), twoEntries.get(), iVorn.get()})
        s->ResetDefaults(Settings::kResetAll);

    struct OffsetCase {
        int32_t index;
        double mm;
        const char* command;
    };
    // The offset list ends at index 7, which is 1.0 mm. Index 8 and the negative ones give a
    // length of zero and a command that says so.
    for (const OffsetCase& c :
         {OffsetCase{2, 0.25, "TO0.250;"}, OffsetCase{7, 1.0, "TO1.000;"}, OffsetCase{8, 0.0, "TO0.000;"},
          OffsetCase{-1, 0.0, "TO0.000;"}, OffsetCase{INT_MIN, 0.0, "TO0.000;"}}) {
        tavix->tool.blade_offset_index = c.index;
        EXPECT_DOUBLE_EQ(tavix->GetBladeOffsetMm(0), c.mm) << c.index;
        EXPECT_EQ(tavix->GetBladeOffsetCommand(0), c.command) << c.index;
    }

    struct OvercutCase {
        int32_t index;
        double mm;
        bool has;
        int32_t steps;
    };
    // Each index adds 0.25 mm and a millimetre is 40 steps: index 4 is 1.0 mm or 40 steps, index
    // 12 is 3.0 mm or 120. Index 13 has no length, yet HasOvercut is true for it, since it only
    // asks for an index above 0.
    for (const OvercutCase& c :
         {OvercutCase{4, 1.0, true, 40}, OvercutCase{12, 3.0, true, 120}, OvercutCase{13, 0.0, true, 0},
          OvercutCase{0, 0.0, false, 0}, OvercutCase{-5, 0.0, false, 0}}) {
        tavix->tool.blade_overcut_index = c.index;
        EXPECT_DOUBLE_EQ(tavix->GetOvercutMm(0), c.mm) << c.index;
        EXPECT_EQ(tavix->HasOvercut(0), c.has) << c.index;
        EXPECT_EQ(tavix->GetOvercutSteps(0), c.steps) << c.index;
    }

    tavix->tool.quality_index = 4;
    EXPECT_EQ(U8(tavix->GetQualityName(0)), "Draft");
    EXPECT_EQ(tavix->GetQualityCommand(0), "AS4.2;");
    // Index 4 is "Draft" on the JandorV but lies outside the Vantor24's shorter list, so the name
    // is empty and the command falls back to AS0.2. Index 1 is valid there and gives AS0.7.
    twoEntries->tool.quality_index = 4;
    EXPECT_EQ(U8(twoEntries->GetQualityName(0)), "");
    EXPECT_EQ(twoEntries->GetQualityCommand(0), "AS0.2;");
    twoEntries->tool.quality_index = 1;
    EXPECT_EQ(twoEntries->GetQualityCommand(0), "AS0.7;");

    iVorn->tool.blade_offset_index = 5;
    twoEntries->tool.blade_offset_index = 5;
    // With a pen in the holder the i-Vorn sends no offset whatever the index says. The Vantor24
    // ignores the holder and sends the 0.5 mm of index 5.
    iVorn->tool.holder_type = twoEntries->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
    EXPECT_EQ(iVorn->GetBladeOffsetCommand(0), "TO0.000;");
    EXPECT_EQ(twoEntries->GetBladeOffsetCommand(0), "TO0.500;");
}

TEST(TavixSettings, DropListsAndPresets)
{
    RecordingDropLists lists;
    CZR_ControlDropList* list = RecordingDropLists::List(1);
    CZR_NuboCutterSettings_TavixMerrowII merrow(nullptr);
    merrow.FillQualityCombo(list);
    EXPECT_EQ(lists.Entries(list), (std::vector<std::string>{"Fine", "Normal", "Fair", "Draft"}));
    merrow.FillOvercutCombo(list);
    // 13 entries for the indexes 0 to 12, in steps of 0.25 mm up to 3.0.
    EXPECT_EQ(lists.Entries(list).size(), 13u);
    EXPECT_EQ(lists.Entries(list).back(), "3.0");
    CZR_NuboCutterSettings_TavixIVorn iVorn(nullptr);
    iVorn.FillOvercutCombo(list);
    // The i-Vorn writes the unit into its entries, while the MerrowII shows the bare number. The
    // third entry is index 2, or 0.50 mm.
    EXPECT_EQ(lists.Entries(list)[2], "0.50 mm");
    iVorn.FillBladeOffsetCombo(list);
    EXPECT_EQ(lists.Entries(list)[0], "0.0 (None)");
    EXPECT_EQ(lists.Entries(list)[1], "0.175 mm");

    using M = CZR_NuboCutMaterialPreset;
    FactoryMaterials(merrow);
    const M* thick = merrow.own_material_presets.FindByName(u"Cardstock (350lb.)", nullptr);
    ASSERT_NE(thick, nullptr);
    EXPECT_EQ(thick->offsetIndex, 5);
    // kFlagPasses is in the mask but not in the expected value, so the preset must have both index
    // flags and must not have that one.
    EXPECT_EQ(thick->flags & (M::kFlagOffsetIndex | M::kFlagOvercutIndex | M::kFlagPasses),
              M::kFlagOffsetIndex | M::kFlagOvercutIndex);
}

// --- Graphtec and Craftwell

class ModelRegistryTest : public ::testing::Test {
protected:
    // Starts each test with a reset store and a key named after the test, so no value stored by
    // one test is read by another.
    void SetUp() override
    {
        nubo::reg::Store::ResetDefault();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name is widened character by character, which is right for the plain ASCII
        // names that test macros produce.
        const std::u16string path = u"SOFTWARE\\Marlowen\\VinkoraPro\\ModelTests\\" +
                                    std::u16string(info->name(), info->name() + std::strlen(info->name()));
        ASSERT_TRUE(key.Create(nubo::reg::Root::CurrentUser, path.c_str(), nubo::reg::KEY_ALL_ACCESS));
    }
    CZR_RegistryKey key;
};

TEST_F(ModelRegistryTest, GraphtecStepSize)
{
    CZR_NuboCutterSettings_Graphtec graphtec(nullptr, u"CE6");
    graphtec.units_inchx = graphtec.units_inchy = 1016;
    graphtec.WriteRegistry(key, u"CE6");
    // Overwrites the step size after the settings stored their 1016, so the 508 read back must
    // come from this one value, and it must reach all three step fields.
    ASSERT_TRUE(key.WriteDword(u"CE6_stepsize", 508u));
    CZR_NuboCutterSettings_Graphtec read(nullptr, u"CE6");
    read.ReadRegistry(key, u"CE6");
    EXPECT_EQ(read.units_inch, 508);
    EXPECT_EQ(read.units_inchx, 508);
    EXPECT_EQ(read.units_inchy, 508);

    // 0 or less is no step size: every conversion divides by it.
    for (uint32_t stored : {0u, static_cast<uint32_t>(-2032)}) {
        ASSERT_TRUE(key.WriteDword(u"CE6_stepsize", stored));
        CZR_NuboCutterSettings_Graphtec kept(nullptr, u"CE6");
        kept.ReadRegistry(key, u"CE6");
        EXPECT_EQ(kept.units_inch, 508);
        EXPECT_EQ(kept.units_inchx, 508);
        // A conversion that really uses the step size: with 0 or a negative value kept, the result
        // would not be above zero.
        EXPECT_GT(kept.ToDeviceX(1.0, Settings::kUnitInch), 0.0);
    }
}

TEST_F(ModelRegistryTest, CraftwellOptions)
{
    CZR_NuboCutterSettings_Craftwell craftwell(nullptr);
    craftwell.ResetDefaults(Settings::kResetAll);
    EXPECT_EQ(craftwell.firmware_generation, CZR_NuboCutterSettings_Craftwell::kFirmwareSecond);
    craftwell.paper_mode = CZR_NuboCutterSettings_Craftwell::kPaperRoll;
    craftwell.cut_draw_mode = CZR_NuboCutterSettings_Craftwell::kDrawAll;
    craftwell.WriteRegistry(key, u"E");
    WideStringBuffer text;
    // The options are stored as words or digits in text form, not as the numbers of the constants.
    ASSERT_TRUE(key.ReadString(u"E_ecraft_papermode", text));
    EXPECT_EQ(U8(text), "roll");
    ASSERT_TRUE(key.ReadString(u"E_ecraft_firmware", text));
    EXPECT_EQ(U8(text), "2");

    CZR_NuboCutterSettings_Craftwell read(nullptr);
    read.ResetDefaults(Settings::kResetAll);
    read.ReadRegistry(key, u"E");
    EXPECT_EQ(read.paper_mode, CZR_NuboCutterSettings_Craftwell::kPaperRoll);
    EXPECT_EQ(read.cut_draw_mode, CZR_NuboCutterSettings_Craftwell::kDrawAll);

    // Set to a value other than roll, so that a read that took "Roll" for "roll" would show.
    read.paper_mode = CZR_NuboCutterSettings_Craftwell::kPaperTray;
    ASSERT_TRUE(key.WriteString(u"E_ecraft_papermode", u"Roll"));
    // "3" is no known generation, so the second one, set by the reset, stays in force.
    ASSERT_TRUE(key.WriteString(u"E_ecraft_firmware", u"3"));
    read.ReadRegistry(key, u"E");
    EXPECT_EQ(read.paper_mode, CZR_NuboCutterSettings_Craftwell::kPaperTray) << "case matters";
    EXPECT_EQ(read.firmware_generation, CZR_NuboCutterSettings_Craftwell::kFirmwareSecond);

    // A value outside its list writes nothing.
    read.cut_draw_mode = 9;
    ASSERT_TRUE(key.WriteString(u"F_ecraft_cutdraw", u"cutall"));
    read.WriteRegistry(key, u"F");
    ASSERT_TRUE(key.ReadString(u"F_ecraft_cutdraw", text));
    EXPECT_EQ(U8(text), "cutall");
}

TEST(GraphtecSettings, LanguageAndStepLists)
{
    RecordingDropLists lists;
    CZR_ControlDropList* list = RecordingDropLists::List(2);
    CZR_NuboCutterSettings_Graphtec graphtec(nullptr);
    graphtec.FillStepSizeCombo(list);
    EXPECT_EQ(lists.Entries(list),
              (std::vector<std::string>{"254 (0.10 mm)", "508 (0.05 mm)", "1016 (0.025 mm)", "2032 (0.010 mm)"}));
    struct StepCase {
        int32_t entry;
        int32_t steps;
    };
    // The order matters: entry 3 sets 2032, and the entries 4 and -1 after it, which are not in
    // the list, must leave that value standing.
    for (const StepCase& c : {StepCase{0, 254}, StepCase{3, 2032}, StepCase{4, 2032}, StepCase{-1, 2032}}) {
        lists.SetSelection(list, c.entry);
        graphtec.ReadStepSize(list);
        EXPECT_EQ(graphtec.units_inchy, c.steps) << c.entry;
    }
    // 777 is not among the four step sizes, so the first entry is selected. The setting can then
    // differ from what the list shows until it is read back.
    graphtec.SetStepsPerInch(777);
    graphtec.SelectStepSize(list);
    EXPECT_EQ(lists.GetSelection(list), 0);
    graphtec.SetStepsPerInch(1016);
    graphtec.SelectStepSize(list);
    EXPECT_EQ(lists.GetSelection(list), 2);

    lists.SetSelection(list, 1);
    // The second entry also returns 0. An entry past the two languages returns its index less one,
    // so 5 gives 4 below, and the language is not changed.
    EXPECT_EQ(graphtec.ReadCommandLanguageEntry(list), 0);
    EXPECT_EQ(graphtec.command_lang, Settings::kLanguageHpgl);
    lists.SetSelection(list, 0);
    graphtec.ReadCommandLanguage(list);
    EXPECT_EQ(graphtec.command_lang, Settings::kLanguageGpgl);
    lists.SetSelection(list, 5);
    EXPECT_EQ(graphtec.ReadCommandLanguageEntry(list), 4);
    EXPECT_EQ(graphtec.command_lang, Settings::kLanguageGpgl);
}

// --- KNK Force and the two-tool models

TEST(KnkForceSettings, ToolsMarksAndLists)
{
    CZR_NuboCutterSettings_KnkForce force(nullptr);
    force.ResetDefaults(Settings::kResetAll);
    EXPECT_EQ(force.GetRegMarksMode(), 1);
    EXPECT_EQ(force.GetRegMarks(), force.regmarks.get());
    // Layout 11 switches the Force from its usual marks to the automatic ones, and the mode goes
    // from 1 to 2 with them.
    force.SetP2cRegmarks(11);
    EXPECT_EQ(force.GetRegMarksMode(), 2);
    EXPECT_EQ(force.GetRegMarks(), force.auto_regmarks.get());

    // There are two tools, 0 and 1. Choosing another is refused, while asking GetTool for one
    // gives the first tool, so its result is not a test of the index.
    EXPECT_FALSE(force.SetCurrentTool(2));
    EXPECT_EQ(force.GetTool(5), &force.tool);
    EXPECT_TRUE(force.SetCurrentTool(1));
    // The preset getters follow the current tool. Code that needs the first tool's presets in any
    // case has to use own_material_presets.
    EXPECT_EQ(force.GetMaterialPresets(), &force.second_material_presets);
    EXPECT_EQ(force.GetBladePresets(), &force.second_blade_presets);
    EXPECT_TRUE(force.SetCurrentTool(0));
    EXPECT_EQ(force.GetMaterialPresets(), &force.own_material_presets);

    RecordingDropLists lists;
    CZR_ControlDropList* list = RecordingDropLists::List(3);
    struct DepthCase {
        int32_t surface;
        size_t count;
    };
    // The surface height comes from files: extreme values still give a bounded list.
    for (const DepthCase& c : {DepthCase{300, 370}, DepthCase{700, 1}, DepthCase{669, 1}, DepthCase{0, 670},
                               DepthCase{-2000000000, 670}, DepthCase{2000000000, 1}, DepthCase{INT_MIN, 670}}) {
        force.tool_surfaceh = c.surface;
        force.FillDepthEndCombo(list);
        // This must stop the test on a mismatch, because front() and back() are undefined on an
        // empty list.
        ASSERT_EQ(lists.Entries(list).size(), c.count) << c.surface;
        EXPECT_EQ(lists.Entries(list).front(), "1");
        EXPECT_EQ(lists.Entries(list).back(), std::to_string(c.count));
    }
    force.FillMoveSpeedCombo(list);
    EXPECT_EQ(lists.Entries(list).size(), 40u);
    force.FillToolCombo(list);
    EXPECT_EQ(lists.Entries(list), (std::vector<std::string>{"1 (left)", "2 (right)"}));

    FactoryMaterials(force);
    // The presets are applied before the type filter shows them, so each tool takes its manager's
    // custom preset.
    EXPECT_EQ(force.tool.depth_start, 80);
    EXPECT_EQ(force.second_tool.plunge_speed, 20);
    EXPECT_EQ(U8(force.second_material_presets.defaultPreset->name), "Paper");
    // Only these bits have to be set; others in the flags don't matter to the check.
    EXPECT_EQ(force.own_material_presets.custom.flags & 0x7C83u, 0x7C83u);
}

TEST_F(ModelRegistryTest, KnkForceStoresBothTools)
{
    CZR_NuboCutterSettings_KnkForce force(nullptr);
    force.ResetDefaults(Settings::kResetAll);
    FactoryMaterials(force);
    // Only the first tool gets a preset, so one name is stored and the other entry, with the
    // suffix 1, must be missing.
    force.tool.material_preset = force.own_material_presets.GetCurrent(nullptr);
    // Both tools get the same 12.7 because they are stored differently: the first tool's value is
    // rounded to 13, the second's is cut to 12.
    force.second_tool.blade_offset = 12.7;
    force.tool.blade_offset = 12.7;
    force.WriteToolRegistry(key, u"KNKForce");
    uint32_t value = 0;
    ASSERT_TRUE(key.ReadDword(u"KNKForce_fblade_offset", value));
    EXPECT_EQ(value, 13u) << "rounded";
    ASSERT_TRUE(key.ReadDword(u"KNKForce_fblade_offset1", value));
    EXPECT_EQ(value, 12u) << "the integer part";
    ASSERT_TRUE(key.ReadDword(u"KNKForce_material_preset_zd1", value));
    EXPECT_EQ(value, 80u);
    WideStringBuffer text;
    ASSERT_TRUE(key.ReadString(u"KNKForce_material_preset", text));
    EXPECT_EQ(U8(text), "Paper");
    EXPECT_FALSE(key.ReadString(u"KNKForce_material_preset1", text)) << "the second tool has no preset yet";

    // A surface height from the store is bounded before any list is made of it.
    ASSERT_TRUE(key.WriteDword(u"KNKForce_tool_surfaceh", static_cast<uint32_t>(-2000000000)));
    force.ReadRegistry(key, u"KNKForce");
    EXPECT_EQ(force.tool_surfaceh, 0);
}

TEST(TwoToolModels, ToolListsAndSnapshots)
{
    RecordingDropLists lists;
    CZR_ControlDropList* list = RecordingDropLists::List(4);
    struct Case {
        const char* model;
        std::vector<std::string> tools;
        // Separate from the list of tools, since the Portrait 2 shows both tools but refuses to
        // make the second one current.
        bool secondSelectable;
    };
    for (const Case& c :
         {Case{"SilhouetteCameo3", {"1 (red)", "2 (blue)"}, true},
          Case{"SilhouettePortrait2", {"1 (red)", "2 (blue)"}, false},
          Case{"SilverBulletPlatinumPro", {"1 (right)", "2 (left)"}, true}, Case{"SkyCut", {"1 (L)", "2 (R)"}, true}}) {
        SCOPED_TRACE(c.model);
        std::unique_ptr<Settings> settings = Make(c.model);
        settings->FillToolCombo(list);
        EXPECT_EQ(lists.Entries(list), c.tools);
        EXPECT_EQ(settings->SetCurrentTool(1), c.secondSelectable);
        settings->ResetDefaults(Settings::kResetAll);
        // Saved after the reset, so the stored speed is the default. The 99 set afterwards must be
        // gone once the state is restored.
        settings->SaveState();
        settings->GetTool(0)->speed = 99;
        settings->RestoreState();
        EXPECT_NE(settings->GetTool(0)->speed, 99);
    }
}

} // namespace

} // namespace unity_ModelSettingsTest
