// The knife: objects split along a drawn segment into open pieces on each side of it.

#include "OperationsTestSupport.h"

#include "operations/knife/NuboObjectUtilsKnife.h"

#include <cmath>

namespace unity_KnifeTest {

// The knife takes its end points in inches while the objects lie in document units, 96 to the
// inch, so the tests divide by this.
constexpr double kInch = 96.0;

TEST(KnifeTest, CrossedOutlinesBecomeFoldersOfOpenPiecesOnEachSide)
{
    // The knife is a segment, not an endless line. Stopping at (40, 40) it never reaches the
    // circle, whose outline meets the diagonal at about 100 - 35.4 = 64.6. An open line that
    // merely starts or ends on the knife is not crossed, since there would be nothing on the other
    // side.
    struct Case {
        const char* what;
        bool circle;
        double x0, y0, x1, y1; // document units
        long crossed;
        size_t pieces; // shapes in the new folder
    } cases[] = {
        {"circle through its centre", true, 0, 0, 200, 200, 1, 2},
        {"circle, knife turned the other way", true, 200, 200, 0, 0, 1, 2},
        {"open line crossed once", false, 50, 0, 50, 100, 1, 2},
        {"knife stopping short", true, 0, 0, 40, 40, 0, 0},
        {"open line ending on the knife", false, 100, 0, 100, 100, 0, 0},
        {"open line starting on the knife", false, 0, 0, 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageFixture f;
        auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
        std::unique_ptr<CZR_NuboObjectShape> made =
            c.circle ? MakeCircle(100, 100, 50) : MakePolyline({0, 50, 100, 50}, false);
        made->SetName(WideStringBuffer("C"));
        made->SetStrokeColor(0x00ff00);
        CZR_NuboObjectShape* source = AddTo(*layer, std::move(made));

        CZR_NuboObjectUtilsKnife knife;
        knife.AddObject(source, 0);
        EXPECT_EQ(knife.Cut(c.x0 / kInch, c.y0 / kInch, c.x1 / kInch, c.y1 / kInch), c.crossed);
        ASSERT_EQ(layer->GetChildCount(), 1u);
        CZR_NuboObject* result = layer->GetChild(0);
        // An object that is not crossed stays in the tree as the same object, not as a copy.
        if (c.crossed == 0) {
            EXPECT_EQ(result, source);
            continue;
        }
        // The folder takes the source's place and name, and each piece carries the source's name
        // and stroke.
        EXPECT_EQ(result->GetKind(), kObjectKindLayerFolder);
        EXPECT_EQ(NameOf(*result), "C");
        ASSERT_EQ(result->GetChildCount(), c.pieces);
        for (const auto& piece : result->GetChildren()) {
            EXPECT_EQ(NameOf(*piece), "C");
            EXPECT_EQ(SubPathCount(*piece), 1u);
            // Never closed along the cut.
            EXPECT_EQ(ClosedCount(*piece), 0u);
            COLORREF colour = 0;
            piece->GetStrokeColor(colour);
            EXPECT_EQ(colour, 0x00ff00u);
        }
        if (c.circle) {
            // Each half lies on one side of the diagonal through the centre.
            const PathBox a = NodeBox(*result->GetChild(0));
            const PathBox b = NodeBox(*result->GetChild(1));
            // One half reaches the circle's extremes at minX 50 and maxY 150, the other ends at
            // the cuts, about 64.6 and 135.4. Both differences are about 14.6, together 29.3.
            // Absolute values make the check independent of which half comes first, so it holds
            // for both knife directions.
            EXPECT_NEAR(std::fabs(a.minX - b.minX) + std::fabs(a.maxY - b.maxY), 2 * 50 * (1 - M_SQRT1_2), 0.5);
        }
    }
}

TEST(KnifeTest, HiddenAndLockedObjectsAreNeverCutAndGroupsBecomeFolders)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    auto* group = AddTo(*layer, std::make_unique<CZR_NuboObjectGroup>());
    group->SetName(WideStringBuffer("G"));
    CZR_NuboObjectShape* crossed = AddTo(*group, MakeRect(0, 0, 100, 100));
    // The hidden and the locked square cover the same area as the crossed one, so only their flags
    // can spare them. The group is added with filter 0, which means the cut itself has to skip
    // them.
    CZR_NuboObjectShape* hidden = AddTo(*group, MakeRect(0, 0, 100, 100));
    hidden->SetVisible(false);
    CZR_NuboObjectShape* locked = AddTo(*group, MakeRect(0, 0, 100, 100));
    locked->SetLocked(true);
    CZR_NuboObjectShape* missed = AddTo(*group, MakeRect(300, 0, 400, 100));
    (void)crossed;

    CZR_NuboObjectUtilsKnife knife;
    knife.AddObject(group, 0);
    EXPECT_EQ(knife.Cut(50 / kInch, -10 / kInch, 50 / kInch, 110 / kInch), 1);
    ASSERT_EQ(layer->GetChildCount(), 1u);
    CZR_NuboObject* folder = layer->GetChild(0);
    EXPECT_EQ(folder->GetKind(), kObjectKindLayerFolder);
    EXPECT_EQ(NameOf(*folder), "G");
    // All four children stay in their order. Only the crossed square is exchanged for a folder of
    // its own; the others are moved over as the same objects.
    ASSERT_EQ(folder->GetChildCount(), 4u);
    EXPECT_EQ(folder->GetChild(0)->GetKind(), kObjectKindLayerFolder);
    EXPECT_EQ(folder->GetChild(1), hidden);
    EXPECT_EQ(folder->GetChild(2), locked);
    EXPECT_EQ(folder->GetChild(3), missed);
    // The rectangle's halves: the left one and the right one, each open.
    CZR_NuboObject* halves = folder->GetChild(0);
    ASSERT_EQ(halves->GetChildCount(), 2u);
    EXPECT_EQ(ClosedCount(*halves), 0u);
}

TEST(KnifeTest, TextIsConvertedAndOnlyItsCrossedGlyphsAreSplit)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    auto* text = AddTo(*layer, std::make_unique<TestText>());
    for (double x : {0.0, 200.0})
        AddTo(*text, std::make_unique<TestGlyph>())->OwnPathList().AddRectangle(ShapeRect{x, 0, x + 100, 100});
    // The glyphs got their outlines after they were attached, so the text's bounds have to be
    // worked out again before the cut.
    text->UpdateBoundsFromChildren();

    CZR_NuboObjectUtilsKnife knife;
    knife.AddObject(text, 0);
    EXPECT_EQ(knife.Cut(50 / kInch, -10 / kInch, 50 / kInch, 110 / kInch), 1);
    ASSERT_EQ(layer->GetChildCount(), 1u);
    CZR_NuboObject* folder = layer->GetChild(0);
    EXPECT_EQ(folder->GetKind(), kObjectKindLayerFolder);
    ASSERT_EQ(folder->GetChildCount(), 2u);
    EXPECT_EQ(folder->GetChild(0)->GetKind(), kObjectKindLayerFolder);
    EXPECT_EQ(folder->GetChild(0)->GetChildCount(), 2u);
    // The second glyph spans 200..300, away from the knife at 50, so it stays a single closed
    // shape without children.
    EXPECT_EQ(folder->GetChild(1)->GetChildCount(), 0u);
    EXPECT_EQ(ClosedCount(*folder->GetChild(1)), 1u);
}

TEST(KnifeTest, KnifeThroughTwoCornersSplitsOnceAtEach)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObjectShape* square = AddTo(*layer, MakeRect(0, 0, 100, 100));
    CZR_NuboObjectUtilsKnife knife;
    knife.AddObject(square, 0);
    // The knife runs 10 units past both corners. Each corner belongs to two edges, so a crossing
    // found on both must still count as one split.
    EXPECT_EQ(knife.Cut(-10 / kInch, -10 / kInch, 110 / kInch, 110 / kInch), 1);
    CZR_NuboObject* folder = layer->GetChild(0);
    ASSERT_EQ(folder->GetChildCount(), 2u);
    // Two L-shaped halves of three anchors each, no sliver pieces at the corners.
    for (const auto& half : folder->GetChildren()) {
        ASSERT_EQ(SubPathCount(*half), 1u);
        // One half runs (0, 0), (100, 0), (100, 100); the other goes round by (0, 100).
        EXPECT_EQ(half->OwnPathList().SubPathAt(0)->Nodes().size(), 3u);
    }
}

TEST(KnifeTest, KnivesThatCannotCutChangeNothing)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObjectShape* square = AddTo(*layer, MakeRect(0, 0, 100, 100));
    const double nan = std::nan("");
    // In turn: a knife of no length, one with a coordinate that is not a number, and one whose
    // length overflows, as 1e308 inches times 96 is beyond the range of a double.
    const double knives[][4] = {{0.5, 0.5, 0.5, 0.5}, {nan, 0, 1, 1}, {0, 0, 1e308, 1e308}};
    for (const auto& k : knives) {
        CZR_NuboObjectUtilsKnife knife;
        knife.AddObject(square, 0);
        EXPECT_EQ(knife.Cut(k[0], k[1], k[2], k[3]), 0);
        EXPECT_EQ(layer->GetChild(0), square);
    }
    CZR_NuboObjectUtilsKnife empty;
    // With no inputs the count is zero.
    EXPECT_EQ(empty.Cut(0, 0, 1, 1), 0);
}

} // namespace unity_KnifeTest
