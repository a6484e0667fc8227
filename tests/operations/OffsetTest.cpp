#include "operations/offset/NuboObjectUtilsOffset.h"

#include "geometry/path/NuboPathNode.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

namespace unity_OffsetTest {

namespace {

CZR_NuboOffsetParams Params(int32_t join, double distance)
{
    CZR_NuboOffsetParams params;
    params.join = join;
    params.distance = distance;
    params.miterLimit = 8.0;
    return params;
}

} // namespace

TEST(Offset, EachObjectByItselfAndAppliedInPlace)
{
    PageFixture f;
    CZR_NuboObject* square = f.Layer(MakeRect(0, 0, 100, 100));
    CZR_NuboObject* small = f.Layer(MakeRect(200, 0, 208, 8));
    CZR_NuboObject* line = f.Layer(MakePolyline({300, 0, 400, 0}, false));
    CZR_NuboObjectUtilsOffset offset;
    offset.AddObjects({square, small, line}, 0);
    ASSERT_TRUE(offset.OffsetEach(Params(2, 5)));
    ASSERT_EQ(3u, offset.Entries().size());
    EXPECT_NEAR(110 * 110, AreaOf(*offset.Entries()[0]->result), 1e-6);
    EXPECT_NEAR(1000, AreaOf(*offset.Entries()[2]->result), 1e-6); // the line became a band
    int32_t fillType = -1;
    offset.Entries()[0]->result->GetFillType(fillType);
    EXPECT_EQ(kFillNone, fillType);

    // Only the parameters changed: the extracted sources are reused, so a change to an object in
    // between goes unseen until the operation is filled again.
    square->OwnPathList().Clear();
    ASSERT_TRUE(offset.OffsetEach(Params(2, -5)));
    EXPECT_NEAR(90 * 90, AreaOf(*offset.Entries()[0]->result), 1e-6);
    EXPECT_EQ(0u, SubPathCount(*offset.Entries()[1]->result)); // shrunk away
    EXPECT_EQ(0u, SubPathCount(*offset.Entries()[2]->result)); // a line shrinks to nothing
    offset.ApplyResults();
    EXPECT_NEAR(90 * 90, AreaOf(*square), 1e-6);
    EXPECT_EQ(0u, small->OwnPathList().Count());
    EXPECT_EQ(3u, f.root.GetChildCount()); // the objects keep their identity

    offset.Reset();
    offset.AddObject(square, 0);
    offset.OffsetEach(Params(2, 5));
    EXPECT_EQ(1u, offset.Entries().size());
    EXPECT_NEAR(100 * 100, AreaOf(*offset.Entries()[0]->result), 1e-6);
}

// The polygons of one offset serve the next of the same join, distance and miter limit (the final
// refit after the preview): each result is what a fresh operation gives for its settings, however
// they follow each other.
TEST(Offset, AnOffsetOfTheSameSettingsTakesTheLastPolygonsAndAChangedOneMakesThemAnew)
{
    PageFixture f;
    CZR_NuboObject* circle = f.Layer(MakeCircle(50, 50, 20));
    CZR_NuboObject* square = f.Layer(MakeRect(200, 0, 260, 60));
    auto nodesOf = [](const CZR_NuboObject& shape) {
        std::vector<double> numbers;
        for (const CZR_NuboSubPath* subPath : shape.OwnPathList().SubPaths())
            for (const auto& node : subPath->Nodes())
                numbers.insert(numbers.end(), {node->x, node->y, static_cast<double>(node->kind)});
        return numbers;
    };
    const struct {
        int32_t join;
        double distance, miterLimit;
        uint8_t refit;
    } steps[] = {{1, 4, 8, 0}, {1, 4, 8, 1}, {1, 4, 8, 1}, {1, 6, 8, 1}, {2, 6, 8, 1}, {2, 6, 2, 1}, {2, 6, 2, 0}};
    CZR_NuboObjectUtilsOffset offset;
    offset.AddObjects({circle, square}, 0);
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.join << " " << step.distance << " " << step.miterLimit << " "
                                        << int(step.refit));
        CZR_NuboOffsetParams params = Params(step.join, step.distance);
        params.miterLimit = step.miterLimit;
        params.refit = step.refit;
        ASSERT_TRUE(offset.OffsetEach(params));
        CZR_NuboObjectUtilsOffset fresh;
        fresh.AddObjects({circle, square}, 0);
        ASSERT_TRUE(fresh.OffsetEach(params));
        ASSERT_EQ(offset.Entries().size(), fresh.Entries().size());
        for (size_t i = 0; i < fresh.Entries().size(); ++i) {
            ASSERT_TRUE(offset.Entries()[i]->result && fresh.Entries()[i]->result);
            EXPECT_EQ(nodesOf(*offset.Entries()[i]->result), nodesOf(*fresh.Entries()[i]->result)) << "entry " << i;
        }
    }
}

TEST(Offset, TextBecomesAGroupOfShapesInLetterOrder)
{
    PageFixture f;
    auto* text = f.Layer(std::make_unique<TestText>());
    text->SetName(WideStringBuffer(u"word"));
    // Glyphs made in an order their addresses need not follow.
    std::vector<CZR_NuboObject*> glyphs;
    for (int i = 0; i < 6; ++i) {
        auto glyph = std::make_unique<TestGlyph>();
        glyph->OwnPathList().AddRectangle(ShapeRect{i * 20.0, 0, i * 20.0 + 10, 10 + i});
        glyph->SetFillColor(0x010101 * static_cast<COLORREF>(i + 1));
        glyphs.push_back(AddTo(*text, std::move(glyph)));
    }
    for (int run = 0; run < 2; ++run) {
        CZR_NuboObjectUtilsOffset offset;
        offset.AddObject(text, 0);
        offset.OffsetEach(Params(2, 1));
        ASSERT_EQ(6u, offset.Entries().size());
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(glyphs[i], offset.Entries()[i]->object);
    }
    CZR_NuboObjectUtilsOffset offset;
    offset.AddObject(text, 0);
    offset.OffsetEach(Params(2, 1));
    offset.ApplyResults();
    ASSERT_EQ(1u, f.root.GetChildCount());
    CZR_NuboObject* group = f.root.GetChild(0);
    EXPECT_EQ(kObjectKindGroup, group->GetKind());
    EXPECT_EQ("word", NameOf(*group));
    ASSERT_EQ(6u, group->GetChildCount());
    for (long i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CZR_NuboObject* shape = group->GetChild(i);
        EXPECT_NEAR(12.0 * (12 + i), AreaOf(*shape), 1e-6);
        COLORREF fill = 0;
        shape->GetFillColor(fill);
        EXPECT_EQ(0x010101u * static_cast<COLORREF>(i + 1), fill);
    }
}

TEST(Offset, UnionForShadowLayersAndSingleObjects)
{
    auto a = MakeRect(0, 0, 100, 100);
    auto b = MakeRect(50, 0, 150, 100);
    auto hidden = MakeRect(500, 0, 600, 100);
    hidden->SetVisible(false);
    CZR_NuboObjectUtilsOffset shadow;
    shadow.AddObjects({a.get(), b.get(), hidden.get()}, 0);
    CZR_NuboOffsetParams params = Params(2, 5);
    params.skipHidden = 1;
    std::unique_ptr<CZR_NuboObjectShape> layer = shadow.OffsetUnion(params);
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(1u, layer->OwnPathList().Count());
    EXPECT_NEAR(160 * 110, AreaOf(*layer), 1e-6);
    COLORREF fill = 0;
    layer->GetFillColor(fill);
    EXPECT_EQ(0x888888u, fill);
    // The union is made once per filling: a second layer from the same operation reuses it.
    params.distance = 10;
    std::unique_ptr<CZR_NuboObjectShape> wider = shadow.OffsetUnion(params);
    EXPECT_NEAR(170 * 120, AreaOf(*wider), 1e-6);

    CZR_NuboObjectUtilsOffset nothing;
    std::unique_ptr<CZR_NuboObjectShape> empty = nothing.OffsetUnion(params);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, SubPathCount(*empty));

    // A single object offsets its untransformed outline, round corners.
    CZR_NuboObjectUtilsOffset single;
    std::unique_ptr<CZR_NuboObjectShape> round = single.OffsetSingle(a.get(), Params(1, 5));
    ASSERT_NE(nullptr, round);
    EXPECT_NEAR(10000 + 2000 + 25 * M_PI, AreaOf(*round), 0.2);
    EXPECT_EQ(nullptr, single.OffsetSingle(nullptr, Params(1, 5)));
}

TEST(Offset, AShadowStyleGetsItsOutline)
{
    auto shape = MakeRect(0, 0, 96, 96);
    shape->SetShadowType(kShadowStraight, false);
    shape->SetShadowSize(0.1); // 9.6 units
    shape->SetShadowType(kShadowPointed, false);
    shape->SetStyle(kStyleShadow, true);
    CZR_NuboObject* outline = shape->GetShadowObject();
    ASSERT_NE(nullptr, outline);
    EXPECT_NEAR((96 + 19.2) * (96 + 19.2), AreaOf(*outline), 1e-6);
    EXPECT_EQ(&outline->OwnPathList(), shape->GetPathList(kOutlineShadow));
}

} // namespace unity_OffsetTest
