// Stroke to Path: the band an outline covers becomes a filled shape beside the shape itself.

#include "OperationsTestSupport.h"

#include "operations/stroke/NuboObjectUtilsStrokePath.h"

namespace unity_StrokeToPathTest {

// The shape's place in its parent goes to a folder that holds the shape first and its band second.
// The outline's colour becomes the band's fill.
TEST(StrokeToPathTest, RectangleAndLineBecomeFoldersWithTheirBands)
{
    struct Case {
        const char* what;
        bool closed;
        PathBox box; // of the band
        // A closed outline gives two rings, the outer and the inner edge of the band, so the
        // middle of the rectangle stays empty. An open line gives one ring around it.
        size_t rings;
        std::vector<PointD> inside;
        std::vector<PointD> outside;
    } cases[] = {
        // A ring 4 units wide centred on the 100 x 60 outline (mitred corners).
        {"closed rectangle", true, {98, 98, 202, 162}, 2, {{100, 130}, {150, 100}, {201, 161}}, {{150, 130}, {97, 130}}},
        // A closed band around an open line, flat ends.
        {"open line", false, {100, 98, 200, 102}, 1, {{150, 100}, {101, 101}}, {{150, 103}, {99, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageFixture f;
        auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
        // This sibling takes index 0, so finding the folder at index 1 shows that it took the
        // shape's own place.
        AddTo(*layer, MakeRect(0, 0, 5, 5));
        std::unique_ptr<CZR_NuboObjectShape> made =
            c.closed ? MakeRect(100, 100, 200, 160) : MakePolyline({100, 100, 200, 100}, false);
        CZR_NuboObjectShape* shape = AddTo(*layer, std::move(made));
        shape->SetName(WideStringBuffer("Box"));
        shape->SetStrokeType(kStrokeColor);
        shape->SetStrokeColor(0x0000ff);
        shape->SetStrokeWidth(4.0);

        CZR_NuboObjectUtilsStrokePath stroke;
        stroke.AddObject(shape, 0);
        EXPECT_EQ(stroke.StrokeAll(), 0);

        ASSERT_EQ(layer->GetChildCount(), 2u);
        CZR_NuboObject* folder = layer->GetChild(1);
        EXPECT_EQ(folder->GetKind(), kObjectKindLayerFolder);
        ASSERT_EQ(folder->GetChildCount(), 2u);
        // The original object itself moves into the folder, so the pointer taken before the call
        // stays valid.
        EXPECT_EQ(folder->GetChild(0), shape);
        CZR_NuboObject* band = folder->GetChild(1);
        EXPECT_EQ(NameOf(*band), "Box (stroke)");
        const PathBox box = NodeBox(*band);
        EXPECT_NEAR(box.minX, c.box.minX, 0.05);
        EXPECT_NEAR(box.minY, c.box.minY, 0.05);
        EXPECT_NEAR(box.maxX, c.box.maxX, 0.05);
        EXPECT_NEAR(box.maxY, c.box.maxY, 0.05);
        for (const PointD& p : c.inside)
            EXPECT_TRUE(Inside(*band, p.x, p.y)) << p.x << "," << p.y;
        for (const PointD& p : c.outside)
            EXPECT_FALSE(Inside(*band, p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(ClosedCount(*band), c.rings);
        COLORREF colour = 0;
        band->GetFillColor(colour);
        EXPECT_EQ(colour, 0x0000ffu);
        int32_t type = -1;
        shape->GetStrokeType(type);
        // The shape loses its outline because the band now shows it.
        EXPECT_EQ(type, kStrokeNone);
        band->GetStrokeType(type);
        EXPECT_EQ(type, kStrokeNone);
    }
}

TEST(StrokeToPathTest, TextsAreLeftAloneAndGroupMembersReplacedInside)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    auto* text = AddTo(*layer, std::make_unique<TestText>());
    AddTo(*text, std::make_unique<TestGlyph>())->OwnPathList().AddRectangle(ShapeRect{0, 0, 10, 10});
    auto* group = AddTo(*layer, std::make_unique<CZR_NuboObjectGroup>());
    AddTo(*group, MakeRect(0, 0, 50, 50))->SetStrokeWidth(2.0);
    AddTo(*group, MakeRect(100, 0, 150, 50))->SetStrokeWidth(2.0);

    CZR_NuboObjectUtilsStrokePath stroke;
    stroke.AddObject(text, 0);
    stroke.AddObject(group, 0);
    // A text is refused when passed directly, and StrokeAll must also leave it and its glyph as
    // they were.
    EXPECT_FALSE(stroke.StrokeObject(text));
    stroke.StrokeAll();
    EXPECT_EQ(layer->GetChild(0), text);
    EXPECT_EQ(text->GetChildCount(), 1u);
    ASSERT_EQ(group->GetChildCount(), 2u);
    // The group itself stays. Each member is replaced inside it by a folder of its own with the
    // member and its band.
    for (const auto& child : group->GetChildren()) {
        EXPECT_EQ(child->GetKind(), kObjectKindLayerFolder);
        EXPECT_EQ(child->GetChildCount(), 2u);
    }
    EXPECT_FALSE(stroke.StrokeObject(nullptr));
}

} // namespace unity_StrokeToPathTest
