#include "operations/crop/NuboObjectUtilsCrop.h"

#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

namespace unity_CropTest {

TEST(Crop, CuttingModeKeepsWhatLiesInside)
{
    CZR_NuboObjectUtilsCrop crop;
    struct Case {
        const char* what;
        std::unique_ptr<CZR_NuboObjectShape> source;
        size_t pieces, closed;
        bool curves;
    };
    Case cases[] = {
        {"circle inside", MakeCircle(50, 50, 20), 1, 1, true},
        {"circle outside", MakeCircle(500, 50, 20), 0, 0, false},
        {"larger on all sides", MakeRect(-10, -10, 110, 110), 0, 0, false},
        {"square across the left edge", MakeRect(-20, 20, 20, 60), 1, 0, false},
        // Starts inside, leaves through the top and comes back: two pieces, though they meet at
        // the start.
        {"leaves and re-enters", MakePolyline({50, 50, 40, -20, 60, -20, 70, 50, 60, 80}, true), 2, 0, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.source->SetFillColor(0x336699);
        std::unique_ptr<CZR_NuboObject> result = crop.Crop(c.source.get(), 0, 0, 0, 100, 100);
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(kObjectKindShape, result->GetKind());
        EXPECT_EQ(c.pieces, SubPathCount(*result));
        EXPECT_EQ(c.closed, ClosedCount(*result));
        EXPECT_EQ(c.curves, HasCurves(*result));
        EXPECT_EQ("", NameOf(*result));
        COLORREF fill = 0;
        result->GetFillColor(fill);
        EXPECT_EQ(0x336699u, fill);
    }
    // The piece across the left edge ends on it and adds nothing along it.
    auto across = MakeRect(-20, 20, 20, 60);
    std::unique_ptr<CZR_NuboObject> piece = crop.Crop(across.get(), 0, 0, 0, 100, 100);
    const CZR_NuboSubPath* open = piece->OwnPathList().SubPathAt(0);
    ASSERT_NE(nullptr, open);
    EXPECT_DOUBLE_EQ(0, open->FirstNode()->x);
    EXPECT_DOUBLE_EQ(0, open->LastNode()->x);
    EXPECT_EQ(4u, open->NodeCount());
    EXPECT_EQ(0.0, crop.Left());
    EXPECT_EQ(100.0, crop.Bottom());
    EXPECT_EQ(0, crop.Mode());

    // A square lying on the crop's edge stays whole and closed.
    auto onEdge = MakeRect(0, 20, 40, 60);
    EXPECT_EQ(1u, ClosedCount(*crop.Crop(onEdge.get(), 0, 0, 0, 100, 100)));
    // A circle cut by an edge is split exactly there and keeps curves.
    auto half = MakeCircle(0, 50, 20);
    std::unique_ptr<CZR_NuboObject> halfCircle = crop.Crop(half.get(), 0, 0, 0, 100, 100);
    EXPECT_TRUE(HasCurves(*halfCircle));
    EXPECT_NEAR(0.0, NodeBox(*halfCircle).minX, 1e-9);
    EXPECT_NEAR(20.0, NodeBox(*halfCircle).maxX, 1e-9);
    EXPECT_EQ(nullptr, crop.Crop(nullptr, 0, 0, 0, 1, 1));
}

TEST(Crop, BooleanModeIntersectsWithTheRectangle)
{
    CZR_NuboObjectUtilsCrop crop;
    auto big = MakeRect(-10, -10, 110, 110);
    std::unique_ptr<CZR_NuboObject> result = crop.CropToIntRect(big.get(), 0, 0, 100, 100);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ("<Intersection>", NameOf(*result));
    EXPECT_EQ(kObjectKindLayerFolder, result->GetKind());
    EXPECT_NEAR(10000, AreaOf(*result), 1e-6);
    EXPECT_EQ(1u, ClosedCount(*result));
    EXPECT_EQ(1, crop.Mode());

    auto across = MakeRect(-20, 20, 20, 60);
    std::unique_ptr<CZR_NuboObject> closed = crop.Crop(across.get(), 1, 0, 0, 100, 100);
    ASSERT_NE(nullptr, closed);
    EXPECT_NEAR(800, AreaOf(*closed), 1e-6);
    EXPECT_EQ(1u, ClosedCount(*closed));

    // A layer folder opens into several objects: no intersection of exactly two.
    CZR_NuboObjectGroupFolder folder;
    AddTo(folder, MakeRect(0, 0, 1, 1));
    AddTo(folder, MakeRect(2, 2, 3, 3));
    EXPECT_EQ(nullptr, crop.Crop(&folder, 1, 0, 0, 100, 100));
}

TEST(Crop, SplitsACubicAtItsCrossings)
{
    const CZR_CubicBezier s({0, 0}, {100, 300}, {200, -300}, {300, 0});
    struct Case {
        PointD a, b;
        size_t pieces;
    } cases[] = {
        {{150, -200}, {150, 200}, 2}, // once through the middle
        {{-10, 10}, {310, 10}, 3}, // twice through the first hump
        {{-10, 0}, {310, 0}, 2}, // along the chord: the ends split nothing, the middle does
        {{400, -10}, {400, 10}, 0}, // misses it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        std::vector<CZR_CubicBezier> pieces;
        SplitCubicAtSegment(s, c.a, c.b, pieces);
        ASSERT_EQ(c.pieces, pieces.size());
        if (pieces.empty())
            continue;
        EXPECT_EQ(s.start, pieces.front().start);
        EXPECT_EQ(s.end, pieces.back().end);
        for (size_t i = 1; i < pieces.size(); ++i)
            EXPECT_EQ(pieces[i - 1].end, pieces[i].start);
    }
}

} // namespace unity_CropTest
