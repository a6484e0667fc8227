// What the brands add to the base: which settings object an index selects, the names they show
// and select by, their speed and pressure scales, and how they turn device points.

#include "cutters/CutterSettings.h"
#include "cutters/brands/CutPluginBrand.h"
#include "cutters/brands/CutterBrands.h"
#include "geometry/path/CutCorrection.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

namespace unity_BrandRulesTest {

namespace {

// Returns the shown name as UTF-8. The buffer starts with a marker text, so a brand that writes an
// empty name gives "" while a brand that leaves the buffer alone gives "(untouched)".
std::string ModelName(CZR_NuboCutter& brand)
{
    WideStringBuffer name(u"(untouched)");
    brand.GetCurrentModelName(name);
    return U8(name);
}

// Several indices may share one settings object, so the checks compare addresses rather than
// contents: indices 7 and 6 must give the very same object.
TEST(BrandModelsTest, SharedSettingsObjects)
{
    CZR_NuboCutter_AmCoZa amcoza;
    amcoza.SetCurrentModelIndex(7);
    CZR_NuboCutterSettings* v1330 = amcoza.GetCurrentSettings();
    amcoza.SetCurrentModelIndex(6);
    EXPECT_EQ(v1330, amcoza.GetCurrentSettings());
    EXPECT_EQ(U8(v1330->model_key), "V-Series V-1130");

    CZR_NuboCutter_Tavix tavix;
    EXPECT_EQ(tavix.current_model, 2);
    // In each pair the first index must return the object of the second. Index 99 lies far past
    // the list and falls back to the object of index 0.
    for (auto [index, uses] : {std::pair{4, 2}, {5, 3}, {8, 6}, {9, 7}, {22, 22}, {99, 0}})
        EXPECT_EQ(tavix.GetSettingsForIndex(index), tavix.GetSettingsForIndex(uses)) << index;
    // Guards the loop above: its pairs would also match if one object served all indices.
    EXPECT_NE(tavix.GetSettingsForIndex(4), tavix.GetSettingsForIndex(5));
}

TEST(BrandModelsTest, PeldraNumbersItsThirdModelThree)
{
    CZR_NuboCutter_Peldra peldra;
    EXPECT_TRUE(peldra.SelectModel(u"S24/48"));
    EXPECT_EQ(peldra.current_model, 3);
    EXPECT_EQ(U8(peldra.GetCurrentSettings()->model_key), "PeldraSx");
    EXPECT_EQ(ModelName(peldra), "S24/48");
    // Selection goes by the shown name, not by model_key, and a refused name leaves current_model
    // as it was.
    EXPECT_FALSE(peldra.SelectModel(u"PeldraSx"));
    EXPECT_EQ(peldra.current_model, 3);
    EXPECT_EQ(peldra.GetSettingsForIndex(2), peldra.GetSettingsForIndex(0));
    // The third row of the model list is the same model.
    peldra.SetCurrentModelIndex(2);
    EXPECT_EQ(peldra.current_model, 3);
    peldra.SetCurrentModelIndex(1);
    EXPECT_EQ(ModelName(peldra), "C12/24/48 Pro");
    // Writing the field directly skips the mapping from 2 to 3 in SetCurrentModelIndex. The
    // settings lookup accepts 2, but the name lookup has no entry for it and writes nothing.
    peldra.current_model = 2;
    EXPECT_EQ(ModelName(peldra), "(untouched)");
}

TEST(BrandModelsTest, SelectionAndNames)
{
    // This brand has one fixed model number, 23. Selecting a row or a name leads back to it, even
    // after the field was overwritten with 0.
    CZR_NuboCutter_TavixIVorn ivorn;
    EXPECT_EQ(ivorn.current_model, 23);
    ivorn.SetCurrentModelIndex(0);
    EXPECT_EQ(ivorn.current_model, 23);
    ivorn.current_model = 0;
    EXPECT_TRUE(ivorn.SelectModel(u"anything"));
    EXPECT_EQ(ivorn.current_model, 23);
    EXPECT_EQ(ModelName(ivorn), "");
    EXPECT_EQ(U8(ivorn.GetCurrentSettings()->model_key), "i-Vorn");

    CZR_NuboCutter_SilhouetteCameo3 cameo3;
    // SelectModel refuses even the name that GetCurrentModelName returns; the model stays 0.
    EXPECT_FALSE(cameo3.SelectModel(u"CAMEO 3"));
    EXPECT_EQ(cameo3.current_model, 0);
    EXPECT_EQ(ModelName(cameo3), "CAMEO 3");
    CZR_NuboCutter_SilhouettePortrait2 portrait2;
    EXPECT_EQ(ModelName(portrait2), "Porrait 2");
    portrait2.SetCurrentModelIndex(5);
    EXPECT_EQ(portrait2.current_model, 0);

    CZR_NuboCutter_Katana katana;
    CZR_NuboCutter_KnkForce force;
    CZR_NuboCutter_CutPlugin plugin;
    // These three do write a name, an empty one; the marker in ModelName tells that apart from no
    // write. Calling through base pointers exercises the overrides.
    for (CZR_NuboCutter* brand : std::initializer_list<CZR_NuboCutter*>{&katana, &force, &plugin})
        EXPECT_EQ(ModelName(*brand), "");
    EXPECT_TRUE(katana.SelectModel(u"BYF"));
    EXPECT_FALSE(katana.SelectModel(u"Katana"));
    EXPECT_TRUE(force.SelectModel(u"nothing"));
    EXPECT_FALSE(plugin.SelectModel(u"Plugin"));

    // The numbering starts at 1 here, so asking for row 0 leaves the model at 1. Number 2 shares
    // its settings object with index 0, and the sibling brand below turns row 0 into 2.
    CZR_NuboCutter_SilhouetteCameo cameo;
    EXPECT_EQ(cameo.current_model, 1);
    EXPECT_EQ(ModelName(cameo), "CAMEO");
    cameo.SetCurrentModelIndex(0);
    EXPECT_EQ(cameo.current_model, 1);
    EXPECT_TRUE(cameo.SelectModel(u"Portrait"));
    EXPECT_EQ(cameo.current_model, 2);
    EXPECT_EQ(cameo.GetSettingsForIndex(2), cameo.GetSettingsForIndex(0));
    CZR_NuboCutter_SilhouettePortrait portrait;
    portrait.SetCurrentModelIndex(0);
    EXPECT_EQ(portrait.current_model, 2);

    CZR_NuboCutter_Janome janome;
    // The field starts at 5 so that the 0 afterwards proves SelectModel assigned it, whatever name
    // was passed.
    janome.current_model = 5;
    EXPECT_TRUE(janome.SelectModel(u"x"));
    EXPECT_EQ(janome.current_model, 0);
    CZR_NuboCutter_Brother brother;
    EXPECT_TRUE(brother.SelectModel(u"x"));
    CZR_NuboCutter_Asc365 asc;
    EXPECT_FALSE(asc.SelectModel(u"ASC365"));
    EXPECT_EQ(ModelName(asc), "ASC365");
}

// Speed steps are what the user picks and values are what is shown. On the model at index 1 a step
// is worth 50 mm/s: step 12 gives 600 and value 250 gives step 5. Step 13 lies outside 1 to 12 and
// falls back to 200, and the low value 30 still gives step 1.
TEST(BrandValuesTest, SpeedAndPressureScales)
{
    CZR_NuboCutter_BlackCat blackCat;
    blackCat.SetCurrentModelIndex(1); // Lynx
    EXPECT_EQ(blackCat.SpeedStepToValue(4), 200);
    EXPECT_EQ(blackCat.SpeedStepToValue(13), 200);
    EXPECT_EQ(blackCat.SpeedStepToValue(12), 600);
    EXPECT_EQ(blackCat.SpeedValueToStep(30), 1);
    EXPECT_EQ(blackCat.SpeedValueToStep(250), 5);
    WideStringBuffer text;
    blackCat.GetSpeedText(3, text);
    EXPECT_EQ(U8(text), "150mm/s");
    // Index 0 has a scale of its own: steps 9 and 20 stand for 10 and 65, and both values must
    // lead back to their steps.
    blackCat.SetCurrentModelIndex(0);
    EXPECT_EQ(blackCat.SpeedStepToValue(9), 10);
    EXPECT_EQ(blackCat.SpeedStepToValue(20), 65);
    EXPECT_EQ(blackCat.SpeedValueToStep(65), 20);
    EXPECT_EQ(blackCat.SpeedValueToStep(10), 9);

    struct Case {
        std::unique_ptr<CZR_NuboCutter> brand;
        int32_t model;
        int32_t speed[2];
        int32_t pressure[2];
    };
    Case cases[] = {
        {CreateBrand("BlackCat"), 1, {1, 12}, {1, 159}},   {CreateBrand("BlackCat"), 3, {0, 167}, {1, 255}},
        {CreateBrand("AmCoZa"), 0, {0, 200}, {1, 255}},    {CreateBrand("BossKut"), 0, {1, 9}, {1, 6}},
        {CreateBrand("Tavix"), 18, {1, 24}, {1, 100}},     {CreateBrand("Tavix"), 8, {1, 15}, {1, 70}},
        {CreateBrand("TavixIVorn"), 23, {1, 10}, {1, 70}}, {CreateBrand("Graphtec"), 6, {1, 110}, {1, 33}},
        {CreateBrand("Knk"), 5, {1, 38}, {1, 160}},        {CreateBrand("Roland"), 4, {12, 40}, {1, 255}},
        {CreateBrand("Xyron"), 0, {1, 10}, {1, 33}},       {CreateBrand("Summa"), 0, {1, 10}, {1, 10}},
    };
    for (Case& c : cases) {
        // The number is written straight into the field, so the table tests the ranges for exactly
        // that number, without the mapping that SetCurrentModelIndex may apply.
        c.brand->current_model = c.model;
        // Order of the four slots: speed low, speed high, pressure low, pressure high. Comparing
        // them as one vector prints the full set when one is off.
        int32_t range[4] = {};
        c.brand->GetSpeedRange(&range[0], &range[1]);
        c.brand->GetPressureRange(&range[2], &range[3]);
        EXPECT_EQ(std::vector<int32_t>(range, range + 4),
                  std::vector<int32_t>({c.speed[0], c.speed[1], c.pressure[0], c.pressure[1]}))
            << U8(c.brand->brand_name) << " " << c.model;
    }

    CZR_NuboCutter_Tavix tavix;
    // The buffer still holds the text from above, so the getters must replace it, not append. Step
    // 4 shows as 12 for speed and 20 for pressure: the text carries the value with its unit, not
    // the step.
    tavix.GetSpeedText(4, text);
    EXPECT_EQ(U8(text), "12 cm/s");
    tavix.GetPressureText(4, text);
    EXPECT_EQ(U8(text), "20 g");
    CZR_NuboCutter_Knk knk;
    knk.current_model = 2; // MaxxAir
    EXPECT_EQ(knk.SpeedStepToValue(12), 20);
    EXPECT_EQ(knk.SpeedValueToStep(20), 12);
    knk.current_model = 4; // Zing shows the step
    knk.GetSpeedText(7, text);
    EXPECT_EQ(U8(text), "7");
    // Another model of the same brand shows the value instead: 7 steps of 50 give 350.
    knk.current_model = 0;
    knk.GetSpeedText(7, text);
    EXPECT_EQ(U8(text), "350mm/s");
}

// The cut orientation is process-wide: each test starts from the reset values.
class OrientTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test body early, so a failed row can't pass its rotation
    // on to later tests.
    void TearDown() override { SetCutRotation(0, 6.0, 6.0); }
};

TEST_F(OrientTest, EachBrandTurnsPointsForItsAxes)
{
    // Page 10 x 20 inches, steps 1016 per inch everywhere; point (100, 200).
    const double W = 10 * 1016.0, H = 20 * 1016.0;
    // r0 and r90 are the expected points for cut rotations 0 and 90. With W = 10160 and H = 20320,
    // the first row gives (10060, 200) and (9960, 20220). The Pazzles row mirrors in a fixed 12
    // inches instead of the page width, giving 12092. Roland appears twice because its model 4
    // turns points differently from its model 0.
    const struct {
        const char* brand;
        int32_t model;
        double r0[2];
        double r90[2];
    } cases[] = {
        {"Summa", 0, {W - 100, 200}, {W - 200, H - 100}},
        {"Brother", 0, {H - 200, 100}, {100, 200}},
        {"Craftwell", 0, {100, 200}, {200 - H, -100}},
        {"Silhouette", 0, {H - 200, 100}, {100, 200}},
        {"Xyron", 0, {H - 200, 100}, {100, 200}},
        {"Janome", 0, {100, H - 200}, {200, 100}},
        {"TavixIVorn", 23, {100, H - 200}, {200, 100}},
        {"Graphtec", 0, {200, W - 100}, {H - 100, W - 200}},
        {"KnkForce", 0, {200, W - 100}, {H - 100, W - 200}},
        {"Pazzles", 0, {12 * 1016.0 - 100, 200}, {200, 100}},
        {"PazzlesVue", 0, {H - 100, 200}, {200, 100}},
        {"Roland", 4, {H - 200, 100}, {100, 200}},
        {"Roland", 0, {H - 200, W - 100}, {100, W - 200}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CZR_NuboCutter> brand = CreateBrand(c.brand);
        ASSERT_NE(brand, nullptr) << c.brand;
        // The model has to be set first, because GetCurrentSettings returns the settings that
        // belong to it. The common resolution then lets the rows share W and H.
        brand->current_model = c.model;
        brand->GetCurrentSettings()->units_inchx = 1016;
        brand->GetCurrentSettings()->units_inchy = 1016;
        for (int32_t angle : {0, 90}) {
            SetCutRotation(angle, 10.0, 20.0);
            // OrientPoint changes the point in place, so each angle needs a fresh one.
            double x = 100, y = 200;
            brand->OrientPoint(&x, &y);
            const double* expected = angle == 0 ? c.r0 : c.r90;
            EXPECT_DOUBLE_EQ(x, expected[0]) << c.brand << " " << angle;
            EXPECT_DOUBLE_EQ(y, expected[1]) << c.brand << " " << angle;
        }
    }
    // Pazzles leaves points alone when the page is turned the other way round.
    CZR_NuboCutter_Pazzles pazzles;
    pazzles.GetCurrentSettings()->units_inchx = 1016;
    SetCutRotation(-90, 10.0, 20.0);
    double x = 100, y = 200;
    pazzles.OrientPoint(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
}

TEST(BrandValuesTest, CraftwellAndRolandSpecifics)
{
    CZR_NuboCutter_Craftwell craftwell;
    // 96 document units make one inch, so the result is one inch of steps. This brand's X axis
    // runs the other way, which flips the sign in both directions of the conversion.
    EXPECT_DOUBLE_EQ(craftwell.DocToDeviceX(96.0), -craftwell.GetCurrentSettings()->units_inchx);
    EXPECT_DOUBLE_EQ(craftwell.DeviceToDocX(craftwell.GetCurrentSettings()->units_inchx), -96.0);
    CZR_NuboCutter_Roland roland;
    // The origin corner depends on the current model: 2 for the model the brand starts with, 0 for
    // model 4.
    EXPECT_EQ(roland.GetOriginCorner(), 2);
    roland.SetCurrentModelIndex(4);
    EXPECT_EQ(roland.GetOriginCorner(), 0);
}

} // namespace

} // namespace unity_BrandRulesTest
