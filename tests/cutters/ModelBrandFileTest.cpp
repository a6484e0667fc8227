// The brand settings file of a brand whose models have settings classes of their own.

#include "core/AppFolders.h"
#include "cutters/models/KnkSettings.h"
#include "cutters/models/SilhouetteSettings.h"
#include "cutters/models/SilverBulletSettings.h"
#include "cutters/models/TavixSettings.h"
#include "core/RegistryKey.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace unity_ModelBrandFileTest {

namespace {

namespace fs = std::filesystem;

// Owns its four models as members, one of each class with settings of its own. The base class gets
// only their addresses, so the list in models points into this object and is valid as long as the
// brand lives.
class ModelBrand : public CZR_NuboCutter {
public:
    ModelBrand() : force(this), orbit(this), skycut(this), cameo(this)
    {
        brand_name.Assign(u"Modelbrand");
        brand_key.Assign(u"modelbrand");
        // The list type is spelled out because the four addresses have different pointer types,
        // from which a bare brace list can't deduce one. The order here gives the index in models:
        // force is 0, cameo is 3.
        for (CZR_NuboCutterSettings* model :
             std::initializer_list<CZR_NuboCutterSettings*>{&force, &orbit, &skycut, &cameo})
            AddModel(model);
    }
    int32_t GetOriginCorner() override { return 0; }
    // The tests only exchange settings with files, so the brand has no device to offer.
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override
    {
        // With four models, 0 to 3 select one. A current_model of -1 or 4 gives null instead of
        // reading outside the list.
        return current_model >= 0 && static_cast<size_t>(current_model) < models.size() ? models[current_model]
                                                                                        : nullptr;
    }

    // Public and held by their own types, so that a test can set fields such as orbit_mode or
    // second_tool without casting from CZR_NuboCutterSettings.
    CZR_NuboCutterSettings_KnkForce force;
    CZR_NuboCutterSettings_KnkOrbit orbit;
    CZR_NuboCutterSettings_SkyCut skycut;
    CZR_NuboCutterSettings_SilhouetteCameo3 cameo;
};

// Gives each test a folder and makes it the preferences folder, where a brand's file appears under
// its brand_name, such as Modelbrand.dat.
class ModelBrandFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = TestFolder();
        fs::create_directories(folder / "presets");
        // Must be set before a brand reads or writes: WritePreferences and ReadPreferences take no
        // path, and the tests look for the files in this folder.
        CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs] = PathOf(folder);
    }
    fs::path folder;
};

// Writes a disturbed brand, reads the file into a second brand and writes that one again. Equal
// text alone would not show a value that is missing from both files, so single fields are checked
// as well.
TEST_F(ModelBrandFileTest, WrittenReadAndWrittenAgainByteForByte)
{
    fs::path first = folder / "first.dat";
    {
        ModelBrand brand;
        // Both brands load their presets from the same folder, so the presets can't make the two
        // files differ.
        brand.LoadPresets(PathOf(folder / "presets"), true);
        brand.force.SetP2cRegmarks(11);
        brand.force.second_tool.depth_end = 33;
        brand.orbit.orbit_mode = CZR_NuboCutterSettings_KnkOrbit::kOrbitCylinder;
        brand.orbit.diameter = 2.5;
        brand.orbit.zo_cal = true;
        brand.orbit.zo_calxa = -12;
        brand.skycut.cylinder_mode = true;
        brand.skycut.zo_caly = 400;
        brand.cameo.GetRegMarks()->size = 25.0;
        brand.SelectModel(u"SkyCut");
        // A stored speed of 0 reads as the preset's: the tools carry speeds of their own.
        for (CZR_NuboCutterSettings* model : brand.models) {
            // tool_count takes in the second tool of the models that have one, so both tools carry
            // values that differ from 0.
            for (int32_t i = 0; i < model->tool_count; ++i) {
                model->GetTool(i)->speed = model->GetTool(i)->move_speed = 3;
                model->GetTool(i)->pressure = 4;
            }
        }
        ASSERT_TRUE(brand.WritePreferences());
        // Moved aside as the reference, which also frees the name Modelbrand.dat for the copy made
        // below.
        fs::rename(folder / "Modelbrand.dat", first);
    }
    const std::string text = ReadFileText(first);
    // One search string spans several attributes, so it pins their order and spelling as well as
    // their values.
    EXPECT_NE(text.find("orbit_mode=\"c\" diameter=\"2.5\" enable_motor=\"false\" zo_cal=\"true\""), std::string::npos);
    EXPECT_NE(text.find("cylinder_mode=\"true\" enable_motor=\"false\" zo_cal=\"false\""), std::string::npos);
    // A negative result skips the check, so the test doesn't depend on xmllint giving a verdict.
    // Its exit code 0 means the file is well-formed XML.
    const int lint = RunXmllint(first);
    if (lint >= 0) {
        EXPECT_EQ(lint, 0);
    }

    fs::copy_file(first, folder / "Modelbrand.dat");
    ModelBrand read;
    read.LoadPresets(PathOf(folder / "presets"), true);
    // Set before the read, so the zeros expected below can only come from ReadPreferences and not
    // from construction.
    read.orbit.laser_offsetx = read.skycut.laser_offsety = 77;
    ASSERT_TRUE(read.ReadPreferences());
    EXPECT_EQ(read.orbit.orbit_mode, CZR_NuboCutterSettings_KnkOrbit::kOrbitCylinder);
    EXPECT_DOUBLE_EQ(read.orbit.diameter, 2.5);
    EXPECT_EQ(read.orbit.zo_calxa, -12);
    EXPECT_TRUE(read.skycut.cylinder_mode);
    EXPECT_EQ(read.skycut.zo_caly, 400);
    EXPECT_EQ(read.orbit.laser_offsetx, 0) << "the Orbit's laser offset is never read";
    EXPECT_EQ(read.skycut.laser_offsety, 0);
    EXPECT_EQ(read.force.second_tool.depth_end, 33);
    // Layout 11 has to come back from the file for this to hold, since it is the layout that makes
    // the Force hand out its automatic marks.
    EXPECT_EQ(read.force.GetRegMarks(), read.force.auto_regmarks.get());
    EXPECT_DOUBLE_EQ(read.cameo.GetRegMarks()->size, 25.0);

    // Without the old copy, the comparison at the end can only succeed on a file that the second
    // write made.
    fs::remove(folder / "Modelbrand.dat");
    // The first brand wrote its file without a call to ReadPreferences before it. The flag is
    // cleared so that this brand writes from the same state.
    read.prefs_loaded = false;
    ASSERT_TRUE(read.WritePreferences());
    EXPECT_EQ(ReadFileText(folder / "Modelbrand.dat"), text);
}

TEST_F(ModelBrandFileTest, HostileValuesStayBounded)
{
    // A damaged file: a surface height far below the table and an Orbit diameter that is no number.
    ModelBrand brand;
    // This is a valid 32-bit number, so the brand can write it itself. The diameter has to be
    // damaged in the text afterwards.
    brand.force.tool_surfaceh = -2000000000;
    brand.orbit.diameter = 1.0;
    ASSERT_TRUE(brand.WritePreferences());
    std::string text = ReadFileText(folder / "Modelbrand.dat");
    // A diameter of 1.0 is written as "1", which is why the search has no decimals. The 12 used in
    // the replacement is the length of diameter="1" with its quotes.
    const size_t diameter = text.find("diameter=\"1\"");
    ASSERT_NE(diameter, std::string::npos);
    text.replace(diameter, 12, "diameter=\"nan\"");
    WriteFileText(folder / "Modelbrand.dat", text);

    ModelBrand read;
    ASSERT_TRUE(read.ReadPreferences());
    EXPECT_EQ(read.force.tool_surfaceh, 0);
    // NaN compares equal to nothing, so this fails if the text "nan" reaches the field. The 1.0
    // can't come from the file, where it was replaced.
    EXPECT_DOUBLE_EQ(read.orbit.diameter, 1.0);
    RecordingDropLists lists;
    read.force.FillDepthStartCombo(RecordingDropLists::List(5));
    // The list has 670 entries less the surface height, so a height of 0 gives all 670. Unbounded,
    // the height of -2000000000 would ask for 2000000670 entries.
    EXPECT_EQ(lists.Entries(RecordingDropLists::List(5)).size(), 670u);
}

class TavixBrand : public CZR_NuboCutter {
public:
    TavixBrand() : vx(this, u"VX")
    {
        brand_name.Assign(u"Tavixbrand");
        brand_key.Assign(u"tavixbrand");
        AddModel(&vx);
    }
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &vx; }

    CZR_NuboCutterSettings_TavixVx vx;
};

// Indexes from a damaged file or store select nothing outside the lists.
void ExpectNeutralTavixValues(CZR_NuboCutterSettings_TavixVx& vx)
{
    // The argument is the tool, not the list index. An index outside its list still gives a
    // complete command, with an offset of zero or the quality AS0.2, while the quality name is
    // empty.
    EXPECT_EQ(vx.GetBladeOffsetCommand(0), "TO0.000;");
    EXPECT_DOUBLE_EQ(vx.GetBladeOffsetMm(0), 0.0);
    EXPECT_EQ(vx.GetOvercutSteps(0), 0);
    EXPECT_EQ(vx.GetQualityCommand(0), "AS0.2;");
    EXPECT_EQ(U8(vx.GetQualityName(0)), "");
}

TEST_F(ModelBrandFileTest, TavixIndexesOutsideTheListsFromFileAndStore)
{
    {
        TavixBrand brand;
        ASSERT_TRUE(brand.WritePreferences());
    }
    std::string text = ReadFileText(folder / "Tavixbrand.dat");
    // The left side is what a default VX writes. The new values are the largest and the smallest
    // 32-bit integers and a number too big for 32 bits.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"bl_offi=\"2\"", "bl_offi=\"2147483647\""},
                                   {"bl_ovi=\"0\"", "bl_ovi=\"-2147483648\""},
                                   {"qi=\"0\"", "qi=\"99999999999\""}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    WriteFileText(folder / "Tavixbrand.dat", text);
    TavixBrand read;
    ASSERT_TRUE(read.ReadPreferences());
    // The index is kept exactly as read. The limits are applied when a getter looks it up, so code
    // that uses the field directly must check the range itself.
    EXPECT_EQ(read.vx.tool.blade_offset_index, INT32_MAX);
    ExpectNeutralTavixValues(read.vx);

    nubo::reg::Store::ResetDefault();
    CZR_RegistryKey key;
    ASSERT_TRUE(key.Create(nubo::reg::Root::CurrentUser, u"SOFTWARE\\Marlowen\\VinkoraPro\\ModelTests\\Tavix",
                           nubo::reg::KEY_ALL_ACCESS));
    // Read as signed numbers, 0x80000000 is the smallest 32-bit integer and 0xFFFFFFFF is -1. The
    // 13 is one past the last overcut entry, 12.
    ASSERT_TRUE(key.WriteDword(u"VX_blade_offset_index", 0x80000000u));
    ASSERT_TRUE(key.WriteDword(u"VX_blade_overcut_index", 13u));
    ASSERT_TRUE(key.WriteDword(u"VX_quality_index", 0xFFFFFFFFu));
    CZR_NuboCutterSettings_TavixVx stored(nullptr, u"VX");
    stored.ReadRegistry(key, u"VX");
    ExpectNeutralTavixValues(stored);
    EXPECT_TRUE(stored.HasOvercut(0)) << "index 13 counts as an overcut, of no length";
}

class IVornBrand : public CZR_NuboCutter {
public:
    IVornBrand() : ivorn(this, u"i-Vorn")
    {
        brand_name.Assign(u"IVornbrand");
        brand_key.Assign(u"ivornbrand");
        AddModel(&ivorn);
    }
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &ivorn; }

    CZR_NuboCutterSettings_TavixIVorn ivorn;
};

// The i-Vorn's second origin pair, its tool's origin switch and the mark set's second origin
// survive the settings file; a file from before they existed reads them as off and zero, and
// a file that never set them is written as before.
TEST_F(ModelBrandFileTest, IVornSecondOriginKeptAndOlderFilesRead)
{
    {
        IVornBrand brand;
        ASSERT_TRUE(brand.WritePreferences());
    }
    // Used twice: here to show that unset values leave no attribute behind, and at the end as the
    // file from before those attributes existed.
    const std::string plain = ReadFileText(folder / "IVornbrand.dat");
    EXPECT_EQ(plain.find("org2"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("auto_bl"), std::string::npos) << plain;
    {
        IVornBrand brand;
        brand.ivorn.second_origin_offset_x = 120;
        brand.ivorn.second_origin_offset_y = -40;
        brand.ivorn.tool.auto_blade = true;
        CZR_NuboRegMarksBase* marks = brand.ivorn.GetRegMarks();
        ASSERT_NE(marks, nullptr);
        marks->second_origin = true;
        marks->second_origin_x = 12.5;
        marks->second_origin_y = 30.0;
        ASSERT_TRUE(brand.WritePreferences());
    }
    {
        IVornBrand read;
        ASSERT_TRUE(read.ReadPreferences());
        EXPECT_EQ(read.ivorn.second_origin_offset_x, 120);
        EXPECT_EQ(read.ivorn.second_origin_offset_y, -40);
        EXPECT_TRUE(read.ivorn.tool.auto_blade);
        CZR_NuboRegMarksBase* marks = read.ivorn.GetRegMarks();
        EXPECT_TRUE(marks->second_origin);
        EXPECT_DOUBLE_EQ(marks->second_origin_x, 12.5);
        EXPECT_DOUBLE_EQ(marks->second_origin_y, 30.0);
    }
    // A hostile pair is held inside the offsets the cutter takes; a distance that is no number is
    // not taken.
    std::string text = ReadFileText(folder / "IVornbrand.dat");
    // org2x is the offset in the settings and org2_x the distance in the marks. The second pattern
    // has no closing quote, so it matches whatever decimals may follow 12.5.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"org2x=\"120\"", "org2x=\"99999999\""},
                                   {"org2_x=\"12.5", "org2_x=\"nan"}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << text;
        text.replace(at, from.size(), to);
    }
    WriteFileText(folder / "IVornbrand.dat", text);
    {
        IVornBrand read;
        ASSERT_TRUE(read.ReadPreferences());
        // 99999999 is cut down to the limit of 5000 and not rejected, unlike the distance below,
        // which stays at zero.
        EXPECT_EQ(read.ivorn.second_origin_offset_x, 5000);
        EXPECT_DOUBLE_EQ(read.ivorn.GetRegMarks()->second_origin_x, 0.0);
    }
    WriteFileText(folder / "IVornbrand.dat", plain);
    {
        IVornBrand read;
        // A value that no file supplied: if it is still 7 after the read, a missing attribute
        // leaves the field untouched instead of clearing it.
        read.ivorn.second_origin_offset_x = 7;
        ASSERT_TRUE(read.ReadPreferences());
        EXPECT_EQ(read.ivorn.second_origin_offset_x, 7); // absent: left as the defaults made it
        EXPECT_FALSE(read.ivorn.tool.auto_blade);
        EXPECT_FALSE(read.ivorn.GetRegMarks()->second_origin);
    }
}

} // namespace

} // namespace unity_ModelBrandFileTest
