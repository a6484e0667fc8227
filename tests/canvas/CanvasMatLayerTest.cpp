// The mat layer drawn for the current cutter's brand: colours, label, grid, cake circles, cut area,
// edge ticks, the origin corner marker and the rulers, probed pixel by pixel. The mat is drawn into
// a surface large enough to hold all of it, whatever the canvas window's size.

#include "CanvasFixture.h"

#include "cutters/Cutter.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/services/CutterCatalogue.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

namespace unity_CanvasMatLayerTest {

using namespace canvastest;

// Draws the mat layer into an off-screen surface and compares single pixels with expected colours.
// Two fakes answer for the cutter and the catalogue, so a test picks brand, origin corner and
// margins as plain numbers. A test calls UseBrand, sets margins or preferences, then calls
// DrawMat, which lays the canvas out, draws, and leaves a copy in pixels for At to read. Expected
// positions come from 96 pixels an inch and a 52 pixel rim, both times the zoom, plus a fixed 36
// pixel border.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// GoogleTest finds this by argument lookup when a comparison fails, so it has to stay in the
// namespace of Rgb.
inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class FakeCutter : public CZR_NuboCutter {
public:
    FakeCutter(int brand, int origin) : m_brand(brand), m_origin(origin) {}
    int32_t GetOriginCorner() override { return m_origin; }
    int32_t GetBrandId() override { return m_brand; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return nullptr; }

private:
    int m_brand;
    int m_origin;
};

class FakeCatalogue : public NuboCutterCatalogueAccess {
public:
    CZR_NuboCutter* GetActiveCutter() override { return cutter; }
    // The cutter passed in is ignored. The array order is left, right, top, bottom, so {0.5, 0.5,
    // 0.25, 0.25} means half an inch at the sides.
    bool GetMargins(CZR_NuboCutter&, double& left, double& right, double& top, double& bottom) override
    {
        left = margins[0];
        right = margins[1];
        top = margins[2];
        bottom = margins[3];
        return true;
    }
    CZR_NuboRegMarksBase* GetRegMarks(CZR_NuboCutter&) override { return nullptr; }
    bool PresetRefersTo(const CZR_NuboCutMaterialPreset&, const CZR_NuboCutMaterialPreset&) override { return false; }
    void TakePresetValues(CZR_NuboCutMaterialPreset&, const CZR_NuboCutMaterialPreset&) override {}

    // Not owned: the fixture holds the cutter and has to set this pointer again whenever it
    // replaces it.
    CZR_NuboCutter* cutter = nullptr;
    std::array<double, 4> margins{};
};

// Keeps the global display preferences as the test found them.
class PreferencesGuard {
public:
    PreferencesGuard() : m_saved(GetNuboPreferences()) {}
    ~PreferencesGuard()
    {
        // Writes back five fields, not the whole object. A test that changes another preference
        // has to add it here and in Saved, or the change carries over into later tests.
        CZR_NuboPreferences& p = GetNuboPreferences();
        p.show_grid = m_saved.show_grid;
        p.show_mat_cake_circles = m_saved.show_mat_cake_circles;
        p.user_grid_hdistance = m_saved.user_grid_hdistance;
        p.user_grid_hsubdivisions = m_saved.user_grid_hsubdivisions;
        p.show_rulers = m_saved.show_rulers;
    }

private:
    struct Saved {
        explicit Saved(const CZR_NuboPreferences& p)
            : show_grid(p.show_grid),
              show_mat_cake_circles(p.show_mat_cake_circles),
              user_grid_hdistance(p.user_grid_hdistance),
              user_grid_hsubdivisions(p.user_grid_hsubdivisions),
              show_rulers(p.show_rulers)
        {
        }
        bool show_grid, show_mat_cake_circles;
        double user_grid_hdistance;
        int32_t user_grid_hsubdivisions;
        bool show_rulers;
    } m_saved;
};

class MatLayerTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        CZR_NuboPreferences& p = GetNuboPreferences();
        p.show_grid = false;
        p.show_mat_cake_circles = false;
        host.document->SetCutterCatalogueAccess(&catalogue);
    }

    void TearDown() override
    {
        // The catalogue is a member of this class and the document was given its address, so the
        // link is cut before the base fixture tears down.
        host.document->SetCutterCatalogueAccess(nullptr);
        CanvasTest::TearDown();
    }

    // The catalogue has to point at the new cutter before the cut area is worked out, since the
    // assignment has destroyed the old one. The origin code does not move every brand's marker:
    // with the default 3, brand 0 has it bottom right and brand 34 top left.
    void UseBrand(int brand, int origin = 3)
    {
        cutter = std::make_unique<FakeCutter>(brand, origin);
        if (brand >= 49 && brand <= 51) {
            cutter->kind = 54; // a Silhouette CAMEO
            cutter->current_model = 1;
        }
        catalogue.cutter = cutter.get();
        host.document->UpdateCutArea();
    }

    // Lays a 12 x 12 inch mat out at the zoom and draws the mat layer into a surface that holds it.
    void DrawMat(double zoom = 1.0, double width = 12.0, double height = 12.0)
    {
        // Size and cut area are set on each call, so margins changed after UseBrand still reach
        // the drawing.
        host.document->SetMatSizeInches(width, height);
        host.document->UpdateCutArea();
        Layout(width, height, kMatShownAsSet, zoom);
        // Two borders, the material, two rims and 8 spare pixels. At zoom 1 and 12 inches that is
        // 72 + 1152 + 104 + 8 = 1336, which leaves background past the mat's end at 1292 for a
        // test to probe.
        const int w = static_cast<int>(36 * 2 + width * 96 * zoom + 104 * zoom + 8);
        const int h = static_cast<int>(36 * 2 + height * 96 * zoom + 104 * zoom + 8);
        ASSERT_TRUE(mat.CreateSurface(w, h, kSurfaceArgb32));
        canvas->DrawMatLayer(mat);
        // Each saved graphics state must have been restored by now, or its clip and transform
        // would affect later drawing.
        EXPECT_EQ(mat.GetSaveDepth(), 0);
        ASSERT_TRUE(mat.ToImage(pixels));
    }

    // Rows follow each other without padding, four bytes a pixel with red first. In a 1336 wide
    // picture, 10, 10 starts at byte (10 * 1336 + 10) * 4 = 53480. The point has to lie inside the
    // picture.
    Rgb At(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * pixels.width + x) * 4;
        return {pixels.pixels[i], pixels.pixels[i + 1], pixels.pixels[i + 2]};
    }

    static Rgb At(const ImagePixels& image, int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
        return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    }

    // Mat layout at zoom 1: mat from 36 to 36 + 12 in + 104; material from 88 to 1240.
    static constexpr int kMaterial = 88;
    static constexpr int kMaterialEnd = 88 + 1152;

    PreferencesGuard guard;
    FakeCatalogue catalogue;
    std::unique_ptr<FakeCutter> cutter;
    CZR_NuboGraphicsContext mat;
    ImagePixels pixels;
};

TEST_F(MatLayerTest, WithoutADocumentTheLayerIsDarkGrey)
{
    host.document->SetCutterCatalogueAccess(nullptr);
    // The host has an empty document pointer while the layer draws. It gets the document back at
    // the end, because TearDown calls through host.document.
    auto document = std::move(host.document);
    CZR_NuboGraphicsContext surface;
    ASSERT_TRUE(surface.CreateSurface(50, 40, kSurfaceArgb32));
    canvas->DrawMatLayer(surface);
    ImagePixels image;
    ASSERT_TRUE(surface.ToImage(image));
    for (int y : {0, 20, 39})
        for (int x : {0, 25, 49})
            EXPECT_EQ(At(image, x, y), (Rgb{30, 30, 30}));
    host.document = std::move(document);
}

struct BrandCase {
    int brand;
    // Goes into the PNG's file name and the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    Rgb face; // the mat's face, in the rim
    Rgb material;
    bool labelled;
};

class BrandMatTest : public MatLayerTest, public ::testing::WithParamInterface<BrandCase> {};

TEST_P(BrandMatTest, BackgroundFaceMaterialAndLabel)
{
    const BrandCase& c = GetParam();
    UseBrand(c.brand);
    DrawMat();
    EXPECT_TRUE(mat.WritePng(PathOf(TestFolder() / (std::string("mat-") + c.name + ".png"))));
    EXPECT_EQ(At(10, 10), (Rgb{255, 248, 219}));
    EXPECT_EQ(At(1330, 1330), (Rgb{255, 248, 219}));
    // The left rim well away from the feed arrow and the labels.
    EXPECT_EQ(At(50, 300), c.face);
    EXPECT_EQ(At(600, 700), c.material);
    // The label sits in the top-left corner of the rim, in the label's box.
    int marked = 0;
    // Pure black is not counted, so black marks in this 150 by 16 pixel box cannot pass for a
    // label. An unlabelled mat may still have up to 2 stray pixels.
    for (int y = 36; y < 52; ++y)
        for (int x = 50; x < 200; ++x)
            if (!(At(x, y) == c.face) && !(At(x, y) == (Rgb{0, 0, 0})))
                ++marked;
    if (c.labelled)
        EXPECT_GT(marked, 20);
    else
        EXPECT_LT(marked, 3);
}

INSTANTIATE_TEST_SUITE_P(Brands, BrandMatTest,
                         ::testing::Values(BrandCase{0, "default", {195, 218, 234}, {255, 255, 255}, false},
                                           BrandCase{4, "blackcat", {232, 71, 16}, {243, 246, 251}, true},
                                           BrandCase{5, "brother", {122, 193, 248}, {243, 246, 251}, true},
                                           BrandCase{14, "gazelle", {205, 66, 97}, {242, 245, 241}, true},
                                           BrandCase{34, "pazzles", {230, 230, 230}, {255, 255, 255}, true},
                                           BrandCase{49, "silhouette", {220, 220, 220}, {255, 255, 255}, true},
                                           BrandCase{58, "orvane", {100, 100, 100}, {243, 246, 251}, true},
                                           BrandCase{21, "generic", {100, 100, 100}, {243, 246, 251}, true},
                                           // A number with no drawing of its own falls to the default mat.
                                           BrandCase{9, "unknown", {195, 218, 234}, {255, 255, 255}, false}),
                         [](const ::testing::TestParamInfo<BrandCase>& info) { return std::string(info.param.name); });

TEST_F(MatLayerTest, CutAreaIsADashedRectangleInsideTheMargins)
{
    UseBrand(0);
    catalogue.margins = {0.5, 0.5, 0.25, 0.25};
    DrawMat();
    // The left edge of the cut area, half an inch into the material, dashed 2 on 2 off.
    const int x = kMaterial + 48;
    // Forty rows at 2 on, 2 off should mark about 20. Anything not pure white counts as marked,
    // blended dash ends too, hence the wide range; separately, 5 pixels must have the exact line
    // colour.
    int dark = 0, white = 0;
    for (int y = 300; y < 340; ++y) {
        if (At(x, y) == (Rgb{114, 162, 197}))
            ++dark;
        else if (At(x, y) == (Rgb{255, 255, 255}))
            ++white;
    }
    // Dashes: about half the pixels marked, the gaps clear.
    EXPECT_GE(40 - white, 15);
    EXPECT_LE(40 - white, 32);
    EXPECT_GE(dark, 5);
    // Nothing where the margin is.
    EXPECT_EQ(At(kMaterial + 20, 320), (Rgb{255, 255, 255}));
}

TEST_F(MatLayerTest, GridRules)
{
    UseBrand(0);
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.show_grid = true;
    const Rgb white{255, 255, 255}, minor{195, 218, 234}, major{114, 162, 197};
    struct Case {
        double spacing;
        int subdivisions;
        Rgb atQuarter; // a minor line a quarter inch in
        Rgb atInch; // a major line one inch in
    };
    const Case cases[] = {
        {1.0, 4, minor, major},
        {1.0, 0, white, major},
        {0.0, 4, white, white},
        {-2.0, 4, white, white},
        {1.0, -5, white, major},
        // Hand-edited stores: lines closer than 2 pixels are left out, so these end at once.
        {1e-9, 4, white, white},
        {1.0, 1000000000, white, major},
        {1e9, 1000000000, white, minor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spacing << " / " << c.subdivisions);
        p.user_grid_hdistance = c.spacing;
        p.user_grid_hsubdivisions = c.subdivisions;
        DrawMat();
        // Row 610 is 522 pixels into the material, between the quarter-inch steps at 504 and 528,
        // so a horizontal line there does not cover the probed spot.
        EXPECT_EQ(At(kMaterial + 24, 610), c.atQuarter);
        EXPECT_EQ(At(kMaterial + 96, 610), c.atInch);
    }
}

TEST_F(MatLayerTest, CakeCirclesCountOnePlusFivePlusFive)
{
    UseBrand(0);
    GetNuboPreferences().show_mat_cake_circles = true;
    struct Case {
        double width, height;
        int rings;
    };
    // The smaller side decides: 12 x 8 expects the 7 rings of 8 x 8.
    for (const Case& c : {Case{12, 12, 11}, Case{8, 8, 7}, Case{12, 8, 7}, Case{3, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        DrawMat(0.5, c.width, c.height);
        // Along a ray from the centre to the right edge of the material, count the rings crossed.
        const int left = 36 + 20 + 6, top = 36 + 20 + 6;
        const int cx = left + static_cast<int>(c.width * 48) / 2, cy = top + static_cast<int>(c.height * 48) / 2;
        int rings = 0;
        bool inRing = false;
        // Adjoining marked pixels count as one ring, so line thickness and antialiasing do not
        // change the number. Starting 2 pixels out skips a mark at the very centre.
        for (int x = cx + 2; x < left + static_cast<int>(c.width * 48); ++x) {
            const bool marked = !(At(x, cy) == (Rgb{255, 255, 255}));
            if (marked && !inRing)
                ++rings;
            inRing = marked;
        }
        EXPECT_EQ(rings, c.rings);
    }
}

TEST_F(MatLayerTest, CornerMarkerLegs)
{
    struct Case {
        int brand;
        double zoom;
        int legs;
        bool right, bottom;
        Rgb color;
        Rgb material;
    };
    const Case cases[] = {
        // The default mat's legs grow with the square of the zoom: one inch on screen at zoom 2.
        {0, 2.0, 192, true, true, {114, 162, 197}, {255, 255, 255}},
        {0, 1.0, 48, true, true, {114, 162, 197}, {255, 255, 255}},
        {4, 2.0, 30, true, false, {120, 0, 0}, {243, 246, 251}},
        {34, 1.0, 12, false, false, {153, 207, 219}, {255, 255, 255}},
        // Generic: origin code 3 puts it top-right.
        {21, 1.0, 15, true, false, {0, 0, 0}, {243, 246, 251}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "brand " << c.brand << " zoom " << c.zoom);
        UseBrand(c.brand);
        DrawMat(c.zoom);
        // The rim scales and the border does not: at zoom 2 the material runs from 36 + 104 = 140
        // to 140 + 2304 = 2444.
        const int start = 36 + static_cast<int>(52 * c.zoom);
        const int end = start + static_cast<int>(12 * 96 * c.zoom);
        // One row in from the edge, clear of the cut area's dashed outline.
        const int y = c.bottom ? end - 2 : start + 1;
        // One probe lands just within the leg's tip and one just past it, which pins its length.
        // For brand 0 at zoom 1 the leg covers the 48 pixels before 1240, so column 1195 is marked
        // and 1189 is material.
        const int inside = c.right ? end - c.legs + 3 : start + c.legs - 4;
        const int outside = c.right ? end - c.legs - 3 : start + c.legs + 2;
        EXPECT_EQ(At(inside, y), c.color);
        EXPECT_EQ(At(outside, y), c.material);
    }
}

TEST_F(MatLayerTest, GenericCornerFollowsTheOriginCode)
{
    struct Case {
        int origin;
        bool right, bottom;
    };
    // Code 0 is bottom left, 1 top left, 2 bottom right and 3 top right.
    for (const Case& c : {Case{0, false, true}, Case{1, false, false}, Case{2, true, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.origin);
        UseBrand(21, c.origin);
        DrawMat();
        const int x = c.right ? kMaterialEnd - 3 : kMaterial + 2;
        const int y = c.bottom ? kMaterialEnd - 3 : kMaterial + 2;
        EXPECT_EQ(At(x, y), (Rgb{0, 0, 0}));
    }
}

TEST_F(MatLayerTest, EdgeTicksRunTheWholeHeightOnBothSides)
{
    UseBrand(4); // ticks (120, 0, 0) on a (232, 71, 16) mat
    DrawMat();
    const Rgb tick{120, 0, 0};
    const int leftColumn = 36 + 40 + 3, rightColumn = kMaterialEnd + 4;
    // Ticks are 24 pixels apart and 12 inches make 48 steps, so 1 and 47 are the first and last
    // inside the edges and 24 is the middle.
    for (int k : {1, 24, 47}) {
        SCOPED_TRACE(k);
        const int y = kMaterial + k * 24;
        EXPECT_EQ(At(leftColumn, y), tick);
        EXPECT_EQ(At(rightColumn, y), tick);
        EXPECT_FALSE(At(rightColumn, y + 5) == tick);
    }
}

TEST_F(MatLayerTest, RulerTicksPerUnitAndZoom)
{
    UseBrand(0);
    struct Case {
        int units;
        double zoom;
        int ticksInFirstLabel;
        double interval;
    };
    const Case cases[] = {
        {kDocumentUnitsInches, 1.0, 4, 96.0},
        {kDocumentUnitsInches, 2.0, 4, 192.0},
        {kDocumentUnitsMillimetres, 1.0, 5, 96.0 / 2.54},
        {kDocumentUnitsCentimetres, 2.0, 10, 192.0 / 2.54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " at " << c.zoom);
        host.document->SetUnits(c.units);
        DrawMat(c.zoom);
        ImagePixels ruler;
        ASSERT_TRUE(canvas->GetHorizontalRulerSurface().ToImage(ruler));
        const int origin = canvas->GetOriginX();
        int ticks = 0;
        // Stops short of the next label's long tick, which would be one too many. Each dark column
        // adds one, so a tick has to be one column wide: inches at zoom 1 give 0, 24, 48 and 72.
        for (int x = origin; x < origin + static_cast<int>(c.interval) - 1; ++x)
            if (At(ruler, x, 17).r < 128)
                ++ticks;
        EXPECT_EQ(ticks, c.ticksInFirstLabel);
        // The short ticks stay out of the upper three quarters; the long one reaches half-way.
        EXPECT_LT(At(ruler, origin, 11).r, 128);
        EXPECT_GT(At(ruler, origin + static_cast<int>(c.interval / c.ticksInFirstLabel), 13).r, 128);
    }
    host.document->SetUnits(kDocumentUnitsInches);
}

TEST_F(MatLayerTest, UnitSwitchRedrawsTicksNumbersAndRulers)
{
    UseBrand(4);
    DrawMat();
    ImagePixels inches = std::move(pixels), rulerInches;
    ASSERT_TRUE(canvas->GetHorizontalRulerSurface().ToImage(rulerInches));
    host.document->SetUnits(kDocumentUnitsMillimetres);
    DrawMat();
    ImagePixels rulerMm;
    ASSERT_TRUE(canvas->GetHorizontalRulerSurface().ToImage(rulerMm));
    host.document->SetUnits(kDocumentUnitsInches);
    // Shows that something in the half-open rectangle changed, not that the new drawing is right.
    // Both pictures have to contain the rectangle.
    auto differs = [&](const ImagePixels& a, const ImagePixels& b, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!(At(a, x, y) == At(b, x, y)))
                    return true;
        return false;
    };
    EXPECT_TRUE(differs(inches, pixels, kMaterial, 76, kMaterialEnd, 88)); // top ticks
    EXPECT_TRUE(differs(inches, pixels, kMaterial, 36, kMaterialEnd, 76)); // top numbers
    EXPECT_TRUE(differs(rulerInches, rulerMm, 0, 0, rulerInches.width, 20));
}

} // namespace unity_CanvasMatLayerTest
