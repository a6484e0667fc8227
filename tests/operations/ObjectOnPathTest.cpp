// Objects on a path: copies laid rigidly or warped along a guide, repeated by count or to fill the
// guide, wrapped round closed guides, cropped by the guide's shape and welded.

#include "tests/operations/OperationsTestSupport.h"

#include "document/NuboObjectGroup.h"
#include "operations/generators/NuboObjectUtilsObjectOnPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace unity_ObjectOnPathTest {

namespace {

using Params = CZR_NuboObjectOnPathParams;

// A ten-inch guide from left to right at y 100, and a copy one inch wide and half an inch high
// standing somewhere else on the page.
struct Fixture {
    std::unique_ptr<CZR_NuboObjectShape> guide = MakePolyline({0, 100, 960, 100}, false);
    std::unique_ptr<CZR_NuboObjectShape> piece = MakeRect(500, 300, 596, 348);

    std::unique_ptr<CZR_NuboObject> Place(const Params& params)
    {
        CZR_NuboObjectUtilsObjectOnPath operation;
        operation.AddObject(guide.get(), 0);
        operation.AddObject(piece.get(), 0);
        return operation.Place(params);
    }
};

// The placed copies in order (the result holds one group per guide sub-path).
std::vector<CZR_NuboObject*> Copies(CZR_NuboObject& result)
{
    std::vector<CZR_NuboObject*> copies;
    for (const auto& placement : result.GetChildren())
        for (const auto& copy : placement->GetChildren())
            copies.push_back(copy.get());
    return copies;
}

} // namespace

TEST(ObjectOnPath, CountAndFillPlaceTheCopiesAlongTheGuide)
{
    Fixture f;
    Params params;
    params.count = 2;
    params.spacing = 0.5;
    params.followOrientation = 1;
    std::unique_ptr<CZR_NuboObject> result = f.Place(params);
    ASSERT_TRUE(result);
    std::vector<CZR_NuboObject*> copies = Copies(*result);
    ASSERT_EQ(copies.size(), 3u);
    for (size_t i = 0; i < copies.size(); ++i) {
        // Unturned on a guide running left to right, centred on it, 1.5 inches apart.
        const PathBox box = NodeBox(*copies[i]);
        EXPECT_NEAR(box.minX, 144.0 * i, 1e-6) << i;
        EXPECT_NEAR(box.maxX - box.minX, 96.0, 1e-6) << i;
        EXPECT_NEAR(box.minY, 76.0, 1e-6) << i;
        EXPECT_NEAR(box.maxY, 124.0, 1e-6) << i;
    }
    // The source is left as it was.
    EXPECT_NEAR(NodeBox(*f.piece).minX, 500.0, 1e-9);

    // Six copies fill the ten inches, 2/3 inch apart.
    params.repeatMode = Params::kRepeatFill;
    result = f.Place(params);
    ASSERT_TRUE(result);
    copies = Copies(*result);
    ASSERT_EQ(copies.size(), 6u);
    for (size_t i = 0; i < copies.size(); ++i)
        EXPECT_NEAR(NodeBox(*copies[i]).minX, (96.0 + 64.0) * i, 1e-6) << i;

    // Stretched: three copies and three gaps of half an inch fill the guide.
    params.repeatMode = Params::kRepeatCount;
    params.stretch = 1;
    result = f.Place(params);
    ASSERT_TRUE(result);
    copies = Copies(*result);
    ASSERT_EQ(copies.size(), 3u);
    const double stretched = (960.0 - 3 * 48.0) / 3;
    for (size_t i = 0; i < copies.size(); ++i) {
        const PathBox box = NodeBox(*copies[i]);
        EXPECT_NEAR(box.maxX - box.minX, stretched, 1e-6) << i;
        EXPECT_NEAR(box.minX, (stretched + 48.0) * i, 1e-6) << i;
        EXPECT_NEAR(box.maxY - box.minY, 48.0, 1e-6) << i;
    }
}

TEST(ObjectOnPath, AlignmentOffsetAndOrientation)
{
    struct Case {
        int32_t alignment;
        double offset;
        double top;
    } cases[] = {
        {Params::kAlignTop, 0.0, 100.0},
        {Params::kAlignMiddle, 0.0, 76.0},
        {Params::kAlignBottom, 0.0, 52.0},
        // The normal points up (to the left of the walk): a quarter inch more lifts the copy.
        {Params::kAlignMiddle, 0.25, 52.0},
    };
    for (const Case& c : cases) {
        Fixture f;
        Params params;
        params.alignment = c.alignment;
        params.offset = c.offset;
        std::unique_ptr<CZR_NuboObject> result = f.Place(params);
        ASSERT_TRUE(result);
        std::vector<CZR_NuboObject*> copies = Copies(*result);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NEAR(NodeBox(*copies[0]).minY, c.top, 1e-6) << c.alignment << ' ' << c.offset;
    }

    // A guide running down: with orientation the copy turns a quarter, its top to the right.
    Fixture f;
    f.guide = MakePolyline({100, 0, 100, 960}, false);
    Params params;
    params.followOrientation = 1;
    params.alignment = Params::kAlignTop;
    std::unique_ptr<CZR_NuboObject> result = f.Place(params);
    ASSERT_TRUE(result);
    const PathBox box = NodeBox(*Copies(*result).at(0));
    EXPECT_NEAR(box.maxX - box.minX, 48.0, 1e-6);
    EXPECT_NEAR(box.maxY - box.minY, 96.0, 1e-6);
    EXPECT_NEAR(box.minX, 52.0, 1e-6);
    EXPECT_NEAR(box.minY, 0.0, 1e-6);
}

TEST(ObjectOnPath, ClosedGuidesWrapAndOpenGuidesEnd)
{
    // A square guide of 8 inches round: a start eight inches on lands where a start of 0 does,
    // and so does one eight inches back.
    auto place = [](bool closed, double start) {
        Fixture f;
        f.guide = MakePolyline({0, 0, 192, 0, 192, 192, 0, 192, 0, 0}, closed);
        Params params;
        params.startOffset = start;
        return f.Place(params);
    };
    std::unique_ptr<CZR_NuboObject> atStart = place(true, 0.0);
    ASSERT_TRUE(atStart);
    const PathBox expected = NodeBox(*atStart);
    for (double start : {8.0, -8.0, 16.0}) {
        std::unique_ptr<CZR_NuboObject> wrapped = place(true, start);
        ASSERT_TRUE(wrapped) << start;
        const PathBox box = NodeBox(*wrapped);
        EXPECT_NEAR(box.minX, expected.minX, 1e-6) << start;
        EXPECT_NEAR(box.minY, expected.minY, 1e-6) << start;
    }
    // Past the end of an open guide nothing is placed; a start that is not a number places
    // nothing anywhere.
    EXPECT_FALSE(place(false, 9.0));
    EXPECT_FALSE(place(true, std::numeric_limits<double>::quiet_NaN()));

    // Reversed, the guide is walked from its right end: the copy stands there, turned over.
    Fixture f;
    Params params;
    params.reverse = 1;
    params.followOrientation = 1;
    params.alignment = Params::kAlignTop;
    std::unique_ptr<CZR_NuboObject> reversed = f.Place(params);
    ASSERT_TRUE(reversed);
    const PathBox box = NodeBox(*reversed);
    EXPECT_NEAR(box.minX, 864.0, 1e-6);
    EXPECT_NEAR(box.maxX, 960.0, 1e-6);
    // Its top on the guide, the rest above it now.
    EXPECT_NEAR(box.minY, 52.0, 1e-6);
    EXPECT_NEAR(box.maxY, 100.0, 1e-6);
}

TEST(ObjectOnPath, CropByTheGuideAndWeld)
{
    // Copies straddle the top edge of a closed rectangle guide: cropping keeps the half inside
    // (below the edge) or the half outside.
    for (int32_t crop : {Params::kCropOutside, Params::kCropInside}) {
        Fixture f;
        f.guide = MakePolyline({0, 100, 960, 100, 960, 600, 0, 600}, true);
        Params params;
        params.crop = crop;
        params.startOffset = 2.0;
        std::unique_ptr<CZR_NuboObject> result = f.Place(params);
        ASSERT_TRUE(result) << crop;
        EXPECT_NEAR(AreaOf(*result), 96.0 * 24.0, 1.0) << crop;
        const bool keptInside = crop == Params::kCropOutside;
        EXPECT_EQ(Inside(*result, 240.0, 110.0), keptInside) << crop;
        EXPECT_EQ(Inside(*result, 240.0, 90.0), !keptInside) << crop;
    }

    // Overlapping copies weld into one "<Union>" shape.
    Fixture f;
    Params params;
    params.count = 2;
    params.spacing = -0.5;
    params.weld = 1;
    std::unique_ptr<CZR_NuboObject> united = f.Place(params);
    ASSERT_TRUE(united);
    EXPECT_EQ(NameOf(*united), "<Union>");
    EXPECT_EQ(ClosedCount(*united), 1u);
    EXPECT_NEAR(AreaOf(*united), 192.0 * 48.0, 2.0);
}

TEST(ObjectOnPath, WarpBendsTheNodesAlongTheGuide)
{
    // On a straight guide the warped copy stands where the rigid one does.
    Fixture straight;
    Params params;
    params.warp = 1;
    params.alignment = Params::kAlignBottom;
    std::unique_ptr<CZR_NuboObject> flat = straight.Place(params);
    ASSERT_TRUE(flat);
    const PathBox box = NodeBox(*flat);
    EXPECT_NEAR(box.minX, 0.0, 0.5);
    EXPECT_NEAR(box.maxX, 96.0, 0.5);
    EXPECT_NEAR(box.minY, 52.0, 0.5);
    EXPECT_NEAR(box.maxY, 100.0, 0.5);
    EXPECT_NEAR(AreaOf(*flat), 96.0 * 48.0, 20.0);

    // Round a circle of radius 200 the copy, its bottom on the guide, lies within its height of
    // the circle on one side of it (which side follows the direction the circle is drawn in).
    Fixture round;
    round.guide = MakeCircle(400, 400, 200);
    std::unique_ptr<CZR_NuboObject> bent = round.Place(params);
    ASSERT_TRUE(bent);
    EXPECT_TRUE(HasCurves(*bent));
    double nearest = 1e9, farthest = 0.0;
    for (const auto& ring : RingsOf(*bent))
        for (const PointD& p : ring) {
            const double r = std::hypot(p.x - 400.0, p.y - 400.0);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
        }
    const bool outside = nearest > 199.0 && farthest < 249.0;
    const bool inside = nearest > 151.0 && farthest < 201.0;
    EXPECT_TRUE(outside || inside) << nearest << ' ' << farthest;
    EXPECT_GT(farthest - nearest, 40.0);
}

TEST(ObjectOnPath, InputAndSettingsThatPlaceNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One object only, a guide of two paths.
    {
        Fixture f;
        CZR_NuboObjectUtilsObjectOnPath alone;
        alone.AddObject(f.guide.get(), 0);
        EXPECT_FALSE(alone.Place(Params()));
        CZR_NuboObjectGroup pair;
        pair.AddChild(MakeRect(0, 0, 10, 10));
        pair.AddChild(MakeRect(20, 0, 30, 10));
        CZR_NuboObjectUtilsObjectOnPath two;
        two.AddObject(&pair, 0);
        two.AddObject(f.piece.get(), 0);
        EXPECT_FALSE(two.Place(Params()));
    }
    struct Case {
        const char* what;
        int32_t mode;
        int32_t count;
        double spacing;
        bool zeroWidth;
        uint8_t warp;
    } cases[] = {
        {"fill with copies of no width and no gap", Params::kRepeatFill, 0, 0.0, true, 0},
        {"fill with a gap that takes the width back", Params::kRepeatFill, 0, -1.0, false, 0},
        {"fill with a spacing that is not a number", Params::kRepeatFill, 0, nan, false, 0},
        {"a negative count", Params::kRepeatCount, -1, 0.0, false, 0},
        {"a million copies", Params::kRepeatCount, 1'000'000, 0.0, false, 0},
        {"a count beyond the int range's half", Params::kRepeatCount, 2'000'000'000, 0.0, false, 1},
        {"warped copies beyond the node budget", Params::kRepeatCount, 19'000, 0.0, false, 1},
        {"fill with a hair of spacing", Params::kRepeatFill, 0, 1e-9, true, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.zeroWidth)
            f.piece = MakePolyline({500, 300, 500, 348}, false);
        Params params;
        params.repeatMode = c.mode;
        params.count = c.count;
        params.spacing = c.spacing;
        params.warp = c.warp;
        EXPECT_FALSE(f.Place(params)) << c.what;
    }
}

} // namespace unity_ObjectOnPathTest
