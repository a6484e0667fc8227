// The crop tool's operation in a document: what meets the rectangle keeps its inside, what lies
// outside is deleted, texts become groups of glyph pieces.

#include "OperationsTestSupport.h"

#include "operations/crop/NuboObjectUtilsChop.h"

namespace unity_CropToRectangleTest {

TEST(CropToRectangleTest, KeepsInsidesDeletesOutsidersAndCountsTheMeetingTargets)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    // The rectangle is 1 x 1 inch at (1, 1): 96 .. 192 in document units.
    CZR_NuboObjectShape* inside = AddTo(*layer, MakeRect(110, 110, 150, 150));
    CZR_NuboObjectShape* across = AddTo(*layer, MakeRect(50, 100, 150, 150));
    auto* group = AddTo(*layer, std::make_unique<CZR_NuboObjectGroup>());
    CZR_NuboObjectShape* grouped = AddTo(*group, MakeRect(180, 180, 250, 250));
    AddTo(*group, MakeRect(300, 300, 350, 350)); // outside
    CZR_NuboObjectShape* touching = AddTo(*layer, MakeRect(192, 120, 220, 140));
    AddTo(*layer, MakeRect(400, 400, 450, 450)); // outside
    inside->SetStyle(kStyleShadow, true);
    inside->SetFillColor(0xabcdef);

    CZR_NuboObjectUtilsChop chop;
    chop.AddObject(layer, 0);
    EXPECT_EQ(chop.CropToRectangle(1.0, 1.0, 2.0, 2.0), 4);

    ASSERT_EQ(layer->GetChildCount(), 4u);
    EXPECT_EQ(layer->GetChild(0), inside);
    // The shadow outline was the effective outline; it is kept as the plain one, inside the box.
    EXPECT_GE(AreaOf(*inside), 40.0 * 40.0);
    EXPECT_LE(NodeBox(*inside).maxX, 192.01);
    int32_t style = -1;
    inside->GetStyle(style);
    EXPECT_EQ(style, kStyleNormal);
    COLORREF colour = 0;
    inside->GetFillColor(colour);
    EXPECT_EQ(colour, 0xabcdefu);
    EXPECT_NEAR(AreaOf(*across), 54.0 * 50.0, 1.0);
    EXPECT_GE(NodeBox(*across).minX, 96.0 - 0.01);
    // The group stays with its inner part cut.
    ASSERT_EQ(group->GetChildCount(), 1u);
    EXPECT_NEAR(AreaOf(*grouped), 12.0 * 12.0, 1.0);
    // Touching the edge counts as meeting: it is cut down to nothing, not deleted.
    EXPECT_EQ(layer->GetChild(3), touching);
    EXPECT_NEAR(AreaOf(*touching), 0.0, 1.0);
}

TEST(CropToRectangleTest, TextAcrossTheEdgeBecomesAGroupOfGlyphPieces)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    AddTo(*layer, MakeRect(0, 0, 10, 10));
    auto* text = AddTo(*layer, std::make_unique<TestText>());
    for (double x : {80.0, 120.0, 300.0}) {
        auto* glyph = AddTo(*text, std::make_unique<TestGlyph>());
        glyph->OwnPathList().AddRectangle(ShapeRect{x, 120, x + 30, 160});
        glyph->SetFillColor(0x102030);
        glyph->SetName(WideStringBuffer("g"));
    }
    text->UpdateBoundsFromChildren();

    CZR_NuboObjectUtilsChop chop;
    chop.AddObject(layer, 0);
    EXPECT_EQ(chop.CropToRectangle(1.0, 1.0, 2.0, 2.0), 1);
    // The outside square is deleted; the group takes the text's place.
    ASSERT_EQ(layer->GetChildCount(), 1u);
    CZR_NuboObject* pieces = layer->GetChild(0);
    EXPECT_NE(pieces->GetKind(), kObjectKindTextGroup);
    ASSERT_EQ(pieces->GetChildCount(), 2u);
    EXPECT_NEAR(AreaOf(*pieces->GetChild(0)), 14.0 * 40.0, 1.0);
    EXPECT_NEAR(AreaOf(*pieces->GetChild(1)), 30.0 * 40.0, 1.0);
    COLORREF colour = 0;
    pieces->GetChild(1)->GetFillColor(colour);
    EXPECT_EQ(colour, 0x102030u);
    EXPECT_EQ(NameOf(*pieces->GetChild(1)), "g");
}

TEST(CropToRectangleTest, NothingToCropAndEverythingOutside)
{
    CZR_NuboObjectUtilsChop empty;
    EXPECT_EQ(empty.CropToRectangle(0, 0, 1, 1), 0);

    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    AddTo(*layer, MakeRect(400, 400, 450, 450));
    AddTo(*layer, MakeRect(500, 400, 550, 450));
    CZR_NuboObjectUtilsChop chop;
    chop.AddObject(layer, 0);
    EXPECT_EQ(chop.CropToRectangle(0, 0, 1, 1), 0);
    EXPECT_EQ(layer->GetChildCount(), 0u);

    // A rectangle that is not finite crops nothing.
    AddTo(*layer, MakeRect(0, 0, 50, 50));
    CZR_NuboObjectUtilsChop hostile;
    hostile.AddObject(layer, 0);
    EXPECT_EQ(hostile.CropToRectangle(0, 0, std::nan(""), 1), 0);
    EXPECT_EQ(layer->GetChildCount(), 1u);
}

} // namespace unity_CropToRectangleTest
