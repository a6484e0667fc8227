// Lattices: the bars of one set, the lattice kept inside or cut out of an object, the settings
// that give none, and the fitted preview drawing.

#include "core/GraphicsContext.h"
#include "document/NuboTileLayout.h"
#include "document/services/EffectSettings.h"
#include "operations/effects/NuboLatticeGenerator.h"
#include "operations/preview/NuboShapePreview.h"
#include "tests/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cairo.h>
#include <cmath>

namespace unity_LatticeTest {

TEST(Lattice, BarsCoverTheWidenedBoxAboutItsCentre)
{
    // The defaults on a 2 x 1 inch object at (0, 0): the box widens to 6.4721360206604 x
    // 5.4721360206604 inches (single precision diagonal), the pitch is 0.4.
    const CZR_NuboLatticeSettings defaults;
    struct Case {
        bool vertical;
        size_t bars;
    } cases[] = {{true, 17}, {false, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical);
        auto bars = CZR_NuboLatticeGenerator::BuildStripes(c.vertical, 2.0, 1.0, defaults, 0.0, 0.0);
        ASSERT_NE(nullptr, bars);
        EXPECT_EQ(c.bars, bars->OwnPathList().Count());
        double cx = 0.0;
        double cy = 0.0;
        bars->GetRotateCenter(cx, cy);
        EXPECT_NEAR(3.2360680103302, cx, 1e-12);
        EXPECT_NEAR(2.7360680103302, cy, 1e-12);
        for (const CZR_NuboSubPath* bar : bars->OwnPathList().SubPaths()) {
            EXPECT_TRUE(bar->closed);
            EXPECT_EQ(5u, AnchorsOf(*bar).size());
        }
    }
    // Unturned bars keep the box: three vertical bars from 0, 0.4 and 0.8 inch, 1 inch tall.
    CZR_NuboLatticeSettings flat;
    flat.angle = 0.0;
    auto bars = CZR_NuboLatticeGenerator::BuildStripes(true, 1.0, 1.0, flat, 0.0, 0.0);
    ASSERT_NE(nullptr, bars);
    ASSERT_EQ(3u, bars->OwnPathList().Count());
    for (size_t i = 0; i < 3; ++i) {
        const PathBox box = AnchorBox(*bars->OwnPathList().SubPathAt(i));
        EXPECT_NEAR(i * 0.4 * 96.0, box.minX, 1e-9);
        EXPECT_NEAR(i * 0.4 * 96.0 + 9.6, box.maxX, 1e-9);
        EXPECT_NEAR(96.0, box.maxY - box.minY, 1e-9);
    }
}

TEST(Lattice, KeptInsideOrCutOutOfTheObject)
{
    // Vertical bars only, unturned, on a 1 inch square: centring moves the 0.9 inch block by
    // 0.05 inch, so the bars run from 0.05, 0.45 and 0.85 inch.
    auto square = RectInches(0, 0, 1, 1);
    square->SetFillColor(0x123456);
    square->AddFonts({7});
    CZR_NuboLatticeSettings settings;
    settings.angle = 0.0;
    settings.lines = CZR_NuboLatticeSettings::kVertical;
    std::unique_ptr<CZR_NuboObject> lattice = settings.BuildLattice(*square);
    ASSERT_NE(nullptr, lattice);
    std::vector<double> lefts;
    for (const CZR_NuboSubPath* bar : lattice->OwnPathList().SubPaths()) {
        const PathBox box = AnchorBox(*bar);
        lefts.push_back(box.minX / 96.0);
        EXPECT_NEAR(0.1, (box.maxX - box.minX) / 96.0, 1e-3);
        EXPECT_NEAR(1.0, (box.maxY - box.minY) / 96.0, 1e-3);
    }
    std::sort(lefts.begin(), lefts.end());
    ASSERT_EQ(3u, lefts.size());
    EXPECT_NEAR(0.05, lefts[0], 1e-3);
    EXPECT_NEAR(0.45, lefts[1], 1e-3);
    EXPECT_NEAR(0.85, lefts[2], 1e-3);
    EXPECT_NEAR(0.3 * 96.0 * 96.0, AreaOf(*lattice), 5.0);
    EXPECT_EQ(square.get(), lattice->GetOwner());
    COLORREF fill = 0;
    lattice->GetFillColor(fill);
    EXPECT_EQ(0x123456u, fill);
    EXPECT_EQ(std::vector<uint32_t>{7}, lattice->GetFonts());

    // Inverse: the object less the bars.
    settings.inverse = true;
    std::unique_ptr<CZR_NuboObject> holes = settings.BuildLattice(*square);
    ASSERT_NE(nullptr, holes);
    EXPECT_NEAR(0.7 * 96.0 * 96.0, AreaOf(*holes), 5.0);
    EXPECT_FALSE(Inside(*holes, 0.5 * 96.0, 0.5 * 96.0));
    EXPECT_TRUE(Inside(*holes, 0.3 * 96.0, 0.5 * 96.0));

    // The object holds the lattice as its derived outline.
    settings.inverse = false;
    EXPECT_TRUE(square->SetLatticeSettings(&settings, true));
    ASSERT_NE(nullptr, square->GetLatticeObject());
    EXPECT_EQ(square->GetLatticeObject()->OwnPathList().Count(), square->GetPathList(kOutlineDisplayed)->Count());
}

TEST(Lattice, SettingsWithoutAUsableLatticeGiveNone)
{
    auto square = RectInches(0, 0, 1, 1);
    auto line = MakePolyline({0, 0, 0, 96}, false);
    line->Refresh(0);
    struct Case {
        const char* name;
        double width, gap, angle;
        uint32_t lines;
        CZR_NuboObject* object;
    } cases[] = {
        {"no set of bars", 0.1, 0.3, 30, 0, square.get()},
        {"pitch zero", 0.0, 0.0, 30, 3, square.get()},
        {"pitch below zero", 0.1, -0.5, 30, 3, square.get()},
        {"pitch not a number", NAN, 0.3, 30, 3, square.get()},
        {"zero width with an angle", 0.1, 0.3, 30, 3, line.get()},
        {"too many bars", 1e-6, 0.0, 0, 2, square.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboLatticeSettings settings;
        settings.width = c.width;
        settings.gap = c.gap;
        settings.angle = c.angle;
        settings.lines = c.lines;
        EXPECT_EQ(nullptr, settings.BuildLattice(*c.object));
    }
}

TEST(Lattice, SettingsMakingTooManyCrossingsGiveNoneAndJustFewerBuild)
{
    // The default bars over a square `side` inches across: the widened box holds `across` bars
    // each way. A 39 inch square took 14 s to build before it was refused.
    const struct {
        double side;
        uint32_t lines;
        double crossings;
        bool built;
    } cases[] = {
        {8, 3, 77.0 * 77.0, true},
        {17, 3, 163.0 * 163.0, false},
        {39, 3, 374.0 * 374.0, false},
        {39, CZR_NuboLatticeSettings::kVertical, 374.0, true}, // bars one way only: no crossings
    };
    // A whole 12 x 12 mat and a 16 inch square still take the default bars (counted only: building
    // them takes seconds).
    for (const auto& [side, crossings] : {std::pair{12.0, 115.0 * 115.0}, std::pair{16.0, 154.0 * 154.0}}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(CZR_NuboLatticeSettings().CountCrossings(*RectInches(0, 0, side, side)), crossings);
        EXPECT_TRUE(CZR_NuboLatticeSettings().Fits(*RectInches(0, 0, side, side)));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        auto square = RectInches(0, 0, c.side, c.side);
        CZR_NuboLatticeSettings settings;
        settings.lines = c.lines;
        EXPECT_EQ(settings.CountCrossings(*square), c.crossings);
        EXPECT_EQ(settings.Fits(*square), c.built);
        std::unique_ptr<CZR_NuboObject> lattice = settings.BuildLattice(*square);
        EXPECT_EQ(lattice != nullptr, c.built);
        if (lattice) {
            EXPECT_GT(lattice->OwnPathList().Count(), 0u);
        }
    }
}

namespace {

struct Pixels {
    explicit Pixels(CZR_NuboGraphicsContext& context) : surface(context.GetSurface()) { cairo_surface_flush(surface); }
    bool Dark(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const uint32_t argb =
            *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4);
        return ((argb >> 8) & 0xFF) < 128;
    }
    cairo_surface_t* surface;
};

} // namespace

TEST(ShapePreviewDraw, FitsAndCentresTheObjectsBox)
{
    // A 2 x 1 inch object into 200 x 200 pixels: 200 x 100 pixels from 50 pixels down.
    auto object = RectInches(3, 2, 5, 3);
    object->SetFillColor(0);
    CZR_NuboShapePreview preview;
    preview.objects.push_back(object.get());
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(200, 200, 1));
    context.FillBackground(0xFFFFFF);
    preview.Draw(context, RECT{0, 0, 200, 200});
    EXPECT_EQ(0, context.GetSaveDepth());
    Pixels pixels(context);
    EXPECT_FALSE(pixels.Dark(100, 47));
    EXPECT_TRUE(pixels.Dark(100, 53));
    EXPECT_TRUE(pixels.Dark(5, 100));
    EXPECT_TRUE(pixels.Dark(195, 147));
    EXPECT_FALSE(pixels.Dark(100, 153));

    // A tile showing the object's left half, widened by a 0.25 inch overlap on each side.
    CZR_NuboTileLayout layout;
    layout.columnOverlap = 0.25;
    layout.columnOverlapOn = 1;
    CZR_NuboTilingData_Tile tile;
    tile.left = 3 * 96;
    tile.right = 4 * 96;
    tile.top = 2 * 96;
    tile.bottom = 3 * 96;
    tile.owner = &layout;
    context.FillBackground(0xFFFFFF);
    preview.DrawTile(tile, context, RECT{0, 0, 200, 200});
    // The widened box is 1.5 x 1 inch: 200 x 133 pixels from 33 down; the object starts a sixth
    // of the way in and the clip keeps everything inside the widened box.
    Pixels tiled(context);
    EXPECT_FALSE(tiled.Dark(20, 100));
    EXPECT_TRUE(tiled.Dark(40, 100));
    EXPECT_TRUE(tiled.Dark(195, 100));
    EXPECT_FALSE(tiled.Dark(100, 25));
}

} // namespace unity_LatticeTest
