/*
 * Exercises what a cutter brand does for its models, using a small test brand with two of them. A
 * point travels from document units through CorrectPoint, which converts and applies the measured
 * correction, to OrientPoint, which mirrors or turns it for the machine; cut output runs through
 * both. Correction and cut rotation are process-wide, so the fixture resets them around each test.
 * Presets, resolution, names and tool passes come from the current model, so an index without a
 * model must yield empty answers. The preset tests write and reload files in a test folder.
 */
#include "geometry/path/CutCorrection.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/geometry/RecordingSink.h"
#include "cutters/SafeFileName.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace unity_CutterBrandTest {

namespace {

namespace fs = std::filesystem;
using Settings = CZR_NuboCutterSettings;

// The correction is process-wide: every test starts from its reset values.
class CutterBrandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both calls are needed: resetting the correction leaves the cut rotation as it was.
        ResetCutCorrection();
        SetCutRotation(0, 6.0, 6.0);
    }
    // Repeats the reset so that tests of other suites in the same process don't inherit a
    // correction.
    void TearDown() override { SetUp(); }

    TestBrand brand;
};

TEST_F(CutterBrandTest, DocumentAndDeviceUnits)
{
    // 96 document units are one inch, and the test model has 1016 steps per inch.
    EXPECT_DOUBLE_EQ(brand.DocToDeviceX(96.0), 1016.0);
    EXPECT_DOUBLE_EQ(brand.DeviceToDocX(1016.0), 96.0);
    // The two axes have separate resolutions: 48 units are half an inch, and half of 2032 steps is
    // 1016.
    brand.alpha.units_inchy = 2032;
    EXPECT_DOUBLE_EQ(brand.DocToDeviceY(48.0), 1016.0);
    EXPECT_DOUBLE_EQ(brand.DeviceToDocY(1016.0), 48.0);
    // The current model's resolution counts.
    brand.beta.SetStepsPerInch(404);
    brand.SetCurrentModelIndex(1);
    EXPECT_DOUBLE_EQ(brand.DocToDeviceX(96.0), 404.0);
}

TEST_F(CutterBrandTest, CorrectPointWithoutCorrectionOnlyConverts)
{
    double x = 0, y = 0;
    brand.CorrectPoint(192.0, 96.0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 2032.0);
    EXPECT_DOUBLE_EQ(y, 1016.0);
}

TEST_F(CutterBrandTest, CorrectPointScalesAboutTheCentre)
{
    // The first two arguments are the scales and the last two the pivot in inches, here (1, 1).
    // Device x is 2032, so 1016 + (2032 - 1016) * 2 = 3048, while y keeps scale 1 and stays 1016.
    StoreCutCorrection(2.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0);
    double x = 0, y = 0;
    brand.CorrectPoint(192.0, 96.0, &x, &y);
    EXPECT_NEAR(x, 3048.0, 1e-9);
    EXPECT_NEAR(y, 1016.0, 1e-9);
}

TEST_F(CutterBrandTest, CorrectPointRotatesAndShifts)
{
    // A turn of 90 degrees about the origin maps (x, y) to (y, -x), so (1016, 2032) becomes (2032,
    // -1016). The tolerance allows for rounding in the sine and cosine.
    StoreCutCorrection(1.0, 1.0, 0.0, 0.0, 90.0, 0.0, 0.0);
    double x = 0, y = 0;
    brand.CorrectPoint(96.0, 192.0, &x, &y); // device (1016, 2032)
    EXPECT_NEAR(x, 2032.0, 1e-9);
    EXPECT_NEAR(y, -1016.0, 1e-9);

    // Shifts are given in inches: 0.5 adds 508 steps to 1016 and gives 1524, and -0.25 takes off
    // 254 and gives 762.
    StoreCutCorrection(1.0, 1.0, 0.5, -0.25, 0.0, 0.0, 0.0);
    brand.CorrectPoint(96.0, 96.0, &x, &y);
    EXPECT_NEAR(x, 1524.0, 1e-9);
    EXPECT_NEAR(y, 762.0, 1e-9);

    // A reset brings back the plain conversion, and keeps the cut rotation.
    SetCutRotation(90, 12.0, 9.0);
    ResetCutCorrection();
    brand.CorrectPoint(96.0, 96.0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1016.0);
    EXPECT_DOUBLE_EQ(y, 1016.0);
    EXPECT_EQ(GetCutCorrection().cutRotation, 90);
}

TEST_F(CutterBrandTest, OrientPointMirrorsOrTurnsForTheMachine)
{
    // Unturned, x is mirrored in the 12 inch width: 12192 - 1016 = 11176, and y passes through.
    SetCutRotation(0, 12.0, 9.0);
    double x = 1016.0, y = 500.0;
    brand.OrientPoint(&x, &y);
    EXPECT_DOUBLE_EQ(x, 11176.0);
    EXPECT_DOUBLE_EQ(y, 500.0);

    // Turned by 90 degrees, the axes swap and both are mirrored: x becomes 12192 - 2032 = 10160
    // and y becomes 6096 - 1016 = 5080.
    SetCutRotation(90, 12.0, 6.0);
    x = 1016.0;
    y = 2032.0;
    brand.OrientPoint(&x, &y);
    EXPECT_DOUBLE_EQ(x, 12.0 * 1016.0 - 2032.0);
    EXPECT_DOUBLE_EQ(y, 6.0 * 1016.0 - 1016.0);
}

TEST_F(CutterBrandTest, ModelsAreFoundAndSelectedByExactName)
{
    RecordingDropLists lists;
    CZR_ControlDropList* list = RecordingDropLists::List(4);
    brand.FillModelCombo(list);
    EXPECT_EQ(lists.Entries(list), (std::vector<std::string>{"Alpha", "Beta 2"}));
    EXPECT_TRUE(brand.SelectModel(u"Beta 2"));
    EXPECT_EQ(brand.current_model, 1);
    // SelectModel returns true for the lower-case spelling and the model stays 1, whereas
    // FindModel below distinguishes case and returns null for "alpha".
    EXPECT_TRUE(brand.SelectModel(u"beta 2"));
    EXPECT_EQ(brand.current_model, 1);
    EXPECT_EQ(brand.FindModel(u"Alpha"), &brand.alpha);
    EXPECT_EQ(brand.FindModel(u"alpha"), nullptr);
    WideStringBuffer name;
    brand.GetCurrentModelName(name);
    EXPECT_EQ(U8(name), "Beta 2");
    // The index is stored without being clamped to the two models, so the lookups that follow must
    // cope with having no current model. The name buffer still holds "Beta 2" and has to be
    // cleared.
    brand.SetCurrentModelIndex(7);
    brand.GetCurrentModelName(name);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(brand.GetCurrentSettings(), nullptr);
    EXPECT_EQ(brand.GetMaterialPresets(), nullptr);
    EXPECT_EQ(brand.FindBladePresetIndex(u"Blade", true), -1);
    double x = 1, y = 1;
    brand.CorrectPoint(96.0, 96.0, &x, &y); // no model: the default resolution
    EXPECT_DOUBLE_EQ(x, 1016.0);
}

TEST_F(CutterBrandTest, AddModelResetsTheModel)
{
    Settings extra(&brand, u"Extra");
    // A non-default mode is set first so that the reset done by AddModel shows.
    extra.cutmode = Settings::CUTMODE_CENTER;
    brand.AddModel(&extra);
    EXPECT_EQ(extra.cutmode, Settings::CUTMODE_WYSIWYG);
    // models and model_names run in parallel, so the new model takes index 2 in both. The brand
    // keeps the address it was given, not a copy.
    ASSERT_EQ(brand.model_names.size(), 3u);
    EXPECT_EQ(U8(*brand.model_names[2]), "Extra");
    EXPECT_EQ(brand.models[2], &extra);
}

TEST_F(CutterBrandTest, PresetQueriesOfTheCurrentModel)
{
    const fs::path folder = TestFolder();
    EXPECT_TRUE(brand.LoadPresets(PathOf(folder), false));
    EXPECT_EQ(brand.alpha.own_blade_presets.GetStandardCount(), 2);
    EXPECT_EQ(brand.beta.own_blade_presets.GetStandardCount(), 0);

    EXPECT_EQ(brand.FindBladePresetIndex(u"Pen", true), 1);
    EXPECT_EQ(brand.FindBladePresetIndex(u"pen", true), -1);
    EXPECT_EQ(U8(brand.GetBladePresetAt(0)->name), "Blade");
    EXPECT_EQ(brand.GetCurrentBladePreset(), brand.GetBladePresetAt(0));
    EXPECT_EQ(U8(brand.GetCurrentMaterialPreset()->name), "Cut");
    EXPECT_EQ(brand.GetCustomMaterialPreset(), &brand.alpha.own_material_presets.custom);
    EXPECT_EQ(U8(brand.GetMaterialPresetAt(1)->name), "Pen");

    // The query has the values of "Pen" under another name and is still found at index 1, so the
    // name does not count here. One differing value, the speed, is enough to lose the match.
    CZR_NuboCutMaterialPreset query(u"q", 10, 10, CZR_NuboCutMaterialPreset::kTypeDraw);
    EXPECT_EQ(brand.FindMaterialPresetIndex(&query), 1);
    query.speed = 3;
    EXPECT_EQ(brand.FindMaterialPresetIndex(&query), -1);
    EXPECT_EQ(brand.FindMaterialPresetMatch(&query), -1); // names differ: no custom stand-in
    // Once the name equals that of the custom preset, FindMaterialPresetMatch lets the custom
    // preset stand in although the values differ. It is reported as index 2, right after the two
    // standard presets.
    query.name = brand.GetCustomMaterialPreset()->name;
    EXPECT_EQ(brand.FindMaterialPresetMatch(&query), 2);
    EXPECT_EQ(brand.FindMaterialPresetMatch(nullptr), -1);

    // The queries go through the blade_presets pointer, not the own_blade_presets object, and must
    // accept a null there.
    brand.alpha.blade_presets = nullptr;
    EXPECT_EQ(brand.FindBladePresetIndex(u"Pen", true), -1);
    EXPECT_EQ(brand.GetCurrentBladePreset(), nullptr);

    int32_t low = 0, high = 0;
    brand.GetSpeedRange(&low, &high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 10);
    WideStringBuffer text;
    brand.GetPressureText(7, text);
    EXPECT_EQ(U8(text), "7");
}

TEST_F(CutterBrandTest, PresetFilesRoundTripAndReloadWithoutDuplicates)
{
    const fs::path folder = TestFolder();
    ASSERT_TRUE(brand.LoadPresets(PathOf(folder), true));
    Settings& alpha = brand.alpha;
    // The manager takes over the preset through the unique_ptr. The flag marks the material list
    // as changed; the blade list below is marked by a separate call. Without the mark there would
    // be nothing to save, as the other model shows.
    alpha.own_material_presets.AddUser(
        std::make_unique<CZR_NuboCutMaterialPreset>(u"Felt", 2, 3, CZR_NuboCutMaterialPreset::kTypeCut),
        CZR_NuboCutMaterialPresetManager::kSetModified);
    alpha.own_blade_presets.AddUser(std::make_unique<CZR_NuboBladePreset>(
        u"Wide", 30, 0, CZR_NuboBladePreset::kFlagOffset, CZR_NuboBladePreset::kTypeCut));
    alpha.own_blade_presets.SetModified(true);
    EXPECT_TRUE(brand.SavePresets(PathOf(folder), true));
    EXPECT_TRUE(fs::exists(folder / "Cut_Alpha.xml"));
    EXPECT_TRUE(fs::exists(folder / "Blade_Alpha.xml"));
    EXPECT_FALSE(fs::exists(folder / "Cut_Beta 2.xml")); // nothing changed there

    // Use the user presets, then read the files again: nothing doubles, and the tool finds its
    // presets again under their names.
    alpha.own_material_presets.SetTypeFilter(CZR_NuboCutMaterialPresetManager::kFilterAll);
    alpha.SelectToolMaterialPreset(0, u"Felt", false);
    alpha.SelectToolBladePreset(0, u"Wide", false);
    // The snapshot is taken before the reload so that the tool's choice can be restored
    // afterwards.
    alpha.SaveState();
    ASSERT_TRUE(brand.LoadPresets(PathOf(folder), true));
    EXPECT_EQ(alpha.own_material_presets.standardPresets.size(), 2u);
    EXPECT_EQ(alpha.own_material_presets.userPresets.size(), 1u);
    EXPECT_EQ(U8(alpha.own_material_presets.userPresets[0]->name), "Felt");
    EXPECT_EQ(alpha.own_blade_presets.standardPresets.size(), 2u);
    EXPECT_EQ(alpha.own_blade_presets.userPresets.size(), 1u);
    // Compared by address with the preset now in the list: a pointer left over from before the
    // reload to a replaced object would fail here.
    EXPECT_EQ(alpha.tool.material_preset, alpha.own_material_presets.userPresets[0].get());
    EXPECT_EQ(alpha.own_material_presets.current, alpha.tool.material_preset);
    EXPECT_EQ(alpha.tool.blade_preset, alpha.own_blade_presets.userPresets[0].get());
    EXPECT_EQ(alpha.saved_state, nullptr); // the reload ends with the snapshot put back
}

TEST_F(CutterBrandTest, UnreadablePresetFilesAreReportedAndTheFactoryPresetsStay)
{
    const fs::path folder = TestFolder();
    Settings& alpha = brand.alpha;
    // No file yet is no failure: the user simply has no presets of their own.
    EXPECT_TRUE(alpha.LoadBladePresets(PathOf(folder)));
    EXPECT_TRUE(alpha.LoadMaterialPresets(PathOf(folder)));

    // Two kinds of damage: XML that breaks off inside an attribute, and text that is no XML at
    // all.
    WriteFileText(folder / "Blade_Alpha.xml", "<xml><blade_presets name=\"cut off");
    WriteFileText(folder / "Cut_Alpha.xml", "not XML at all");
    EXPECT_FALSE(alpha.LoadBladePresets(PathOf(folder)));
    EXPECT_FALSE(alpha.LoadMaterialPresets(PathOf(folder)));
    // A failed read must not leave the lists half filled: both factory presets remain and no user
    // preset appears.
    EXPECT_EQ(alpha.own_blade_presets.standardPresets.size(), 2u);
    EXPECT_TRUE(alpha.own_blade_presets.userPresets.empty());
    EXPECT_EQ(alpha.own_material_presets.standardPresets.size(), 2u);
    EXPECT_TRUE(alpha.own_material_presets.userPresets.empty());
    // The brand answers for all its models, whatever one of them could read.
    EXPECT_TRUE(brand.LoadPresets(PathOf(folder), false));
}

TEST(SafeFileName, ReducesNamesToOneHarmlessComponent)
{
    // Separators, the colon and control characters become an underscore, and so does a dot that
    // leads the name or is followed by another dot. In "a...b" the first two dots are replaced and
    // the last stays, giving "a__.b". Spaces and non-ASCII letters are kept. A null or empty name
    // gives "_", so there is a usable file name in those cases too.
    const struct {
        const char16_t* name;
        const char* safe;
    } cases[] = {{u"Graphtec", "Graphtec"},
                 {u"AM.CO.ZA", "AM.CO.ZA"},
                 {u"CAMEO 3", "CAMEO 3"},
                 {u"..", "_."},
                 {u"../x", "_._x"},
                 {u"a/b\\c:d", "a_b_c_d"},
                 {u".hidden", "_hidden"},
                 {u"a...b", "a__.b"},
                 {u"", "_"},
                 {nullptr, "_"},
                 {u"tab\there", "tab_here"},
                 {u"Zürich", "Zürich"}};
    for (const auto& c : cases)
        EXPECT_EQ(U8(SafeFileNameComponent(c.name).c_str()), c.safe) << c.safe;
}

} // namespace

namespace {

// A sub-path's cut output reaches the machine through the brand: each point corrected by the
// measured marks, then oriented; the passes come from the current model's tool.
TEST_F(CutterBrandTest, SubPathsAreCutInMachineCoordinates)
{
    StoreCutCorrection(2.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0);
    SetCutRotation(0, 12.0, 9.0);
    // Two passes send the whole open path twice, with its own Move and EndPath each time, after a
    // single MultiCutPass.
    brand.alpha.tool.passes = 2;
    CZR_NuboSubPath line;
    line.MoveTo(96, 0);
    line.LineTo(192, 96);
    RecordingSink sink;
    // The end point (192, 96) is device (2032, 1016). Scaling about the pivot moves x to 3048, and
    // mirroring gives 12192 - 3048 = 9144.
    ASSERT_TRUE(line.EmitCutCommands(&brand, &sink));
    // (96, 0): device (1016, 0), scaled about the pivot (1016, 1016), mirrored in the 12 inch width.
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"MultiCutPass 2", "Move 11176,0", "Line 11176,0 9144,1016", "EndPath open",
                                        "Move 11176,0", "Line 11176,0 9144,1016", "EndPath open"}));
    double x = 0, y = 0;
    // MapCutPoint must equal the two steps run by hand, correction first and orientation second.
    // The comparison is exact because the same arithmetic is expected.
    brand.MapCutPoint(192, 96, x, y);
    double cx = 0, cy = 0;
    brand.CorrectPoint(192, 96, &cx, &cy);
    brand.OrientPoint(&cx, &cy);
    EXPECT_EQ(x, cx);
    EXPECT_EQ(y, cy);

    // Without a current model there is no tool to ask: nothing is sent.
    brand.SetCurrentModelIndex(5);
    RecordingSink none;
    EXPECT_FALSE(line.EmitCutCommands(&brand, &none));
    EXPECT_TRUE(none.calls.empty());
    int32_t passes = 0;
    EXPECT_FALSE(brand.GetToolPassCount(0, passes));
}

} // namespace

} // namespace unity_CutterBrandTest
