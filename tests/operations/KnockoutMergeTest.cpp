/*
 * Exercises two operations that build one new object from several: the knockout, which cuts the
 * front object out of those behind it, and the merge, which gathers outlines into one shape
 * without uniting them. Results are judged by area, by points just inside or outside an edge, and
 * by the names and colours they carry. The knockout returns its result and leaves the inputs
 * alone; the merge either returns the shape or, when asked, puts it into the tree.
 */
#include "operations/knockout/NuboObjectUtilsKnockout.h"
#include "operations/knockout/NuboObjectUtilsMerge.h"

#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

namespace unity_KnockoutMergeTest {

namespace {

// The child of a knockout folder with the given name, or none.
const CZR_NuboObject* Child(const CZR_NuboObject& folder, const char* name, int which = 0)
{
    // The counter goes down only when the name matches, so it picks among children of the same
    // name, counted from zero.
    for (const auto& child : folder.GetChildren())
        if (NameOf(*child) == name && which-- == 0)
            return child.get();
    return nullptr;
}

} // namespace

TEST(Knockout, CutsTheFrontOutOfTheBacksWithAGap)
{
    auto square = MakeRect(0, 0, 200, 200);
    auto circle = MakeCircle(100, 100, 40);
    // The circle is added first but has the higher order number, so the drawing order, not the
    // order of adding, makes it the front.
    square->SetOrderNumber(1);
    circle->SetOrderNumber(2);
    circle->SetFillColor(0x0000CC);
    // The gap is in inches: 0.1 is 9.6 units. A positive gap widens the hole, while a negative one
    // keeps the hole at 40 and shrinks the front instead. At -0.5 the front would shrink by 48,
    // more than its radius, so nothing of it is left.
    struct Case {
        double gap;
        double holeRadius; // of the hole in "Back"
        bool front;
        double frontRadius;
    } cases[] = {{0.1, 40 + 9.6, true, 40}, {0.0, 40, true, 40}, {-0.1, 40, true, 40 - 9.6}, {-0.5, 40, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        CZR_NuboObjectUtilsKnockout knockout;
        knockout.AddObjects({circle.get(), square.get()}, 0);
        std::unique_ptr<CZR_NuboObjectGroupFolder> result = knockout.Knockout(c.gap);
        ASSERT_NE(nullptr, result);
        EXPECT_EQ("<Knockout>", NameOf(*result));
        const CZR_NuboObject* back = Child(*result, "Back");
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(kObjectKindGroup, back->GetKind());
        // The grown circle is mitred from flattened curves: within a little of the true circle.
        EXPECT_NEAR(40000 - M_PI * c.holeRadius * c.holeRadius, AreaOf(*back), 2 * M_PI * c.holeRadius * 0.05);
        EXPECT_FALSE(Inside(*back, 100 + c.holeRadius - 0.5, 100));
        EXPECT_TRUE(Inside(*back, 100 + c.holeRadius + 0.5, 100));
        const CZR_NuboObject* front = Child(*result, "Front");
        ASSERT_EQ(c.front, front != nullptr);
        if (front) {
            // The tolerance is the circumference times 0.05, that is, an error of 0.05 units in
            // the radius.
            EXPECT_NEAR(M_PI * c.frontRadius * c.frontRadius, AreaOf(*front), 2 * M_PI * c.frontRadius * 0.05);
            COLORREF fill = 0;
            front->GetFillColor(fill);
            EXPECT_EQ(0x0000CCu, fill);
        }
        EXPECT_EQ(nullptr, square->GetParent()); // the inputs are left as they were
        EXPECT_NEAR(40000, AreaOf(*square), 1e-9);
    }
    // The front is trimmed to the backs; ties in drawing order keep the order of adding.
    auto left = MakeRect(0, 0, 100, 100);
    auto over = MakeRect(50, 0, 150, 100);
    // Neither square has an order number set, so the one added last is the front. They overlap in
    // x 50..100, which leaves 5000 for the front and the strip 0..50 for the back.
    CZR_NuboObjectUtilsKnockout tie;
    tie.AddObjects({left.get(), over.get()}, 0);
    std::unique_ptr<CZR_NuboObjectGroupFolder> trimmed = tie.Knockout(0);
    ASSERT_NE(nullptr, trimmed);
    EXPECT_NEAR(5000, AreaOf(*Child(*trimmed, "Front")), 1e-6);
    EXPECT_NEAR(5000, AreaOf(*Child(*trimmed, "Back")), 1e-6);
    const PathBox b = NodeBox(*Child(*trimmed, "Back"));
    EXPECT_EQ((PathBox{0, 0, 50, 100}), b) << b.minX << " " << b.minY << " " << b.maxX << " " << b.maxY;

    // A single object has nothing behind it to be cut.
    CZR_NuboObjectUtilsKnockout alone;
    alone.AddObject(left.get(), 0);
    EXPECT_EQ(nullptr, alone.Knockout(0.1));
}

TEST(Merge, JoinsOutlinesUnchanged)
{
    PageFixture f;
    auto* group = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    CZR_NuboObject* ring = AddTo(*group, MakeRect(0, 0, 100, 100));
    ring->OwnPathList().AddRectangle(ShapeRect{25, 25, 75, 75});
    ring->SetFillColor(0x445566);
    AddTo(*group, MakeRect(50, 50, 150, 150)); // overlaps: nothing is united
    group->AddFonts({4});
    CZR_NuboObjectUtilsMerge merge;
    merge.AddObject(group, 0);
    std::unique_ptr<CZR_NuboObjectShape> merged = merge.Merge(0);
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ("<Merge>", NameOf(*merged));
    // Two outlines from the ring and one from the square, overlap and all.
    EXPECT_EQ(3u, merged->OwnPathList().Count());
    EXPECT_EQ(std::vector<uint32_t>{4}, merged->GetFonts());
    EXPECT_TRUE(Inside(*merged, 10, 10));
    EXPECT_FALSE(Inside(*merged, 50, 30)); // the hole stays a hole

    // In this mode the shape goes into the tree in the group's place, so nothing is returned and
    // it is reached through GetPlaced. The inputs are still there because the first call only read
    // them.
    EXPECT_EQ(nullptr, merge.Merge(1));
    ASSERT_NE(nullptr, merge.GetPlaced());
    ASSERT_EQ(1u, f.root.GetChildCount());
    EXPECT_EQ(merge.GetPlaced(), f.root.GetChild(0));

    CZR_NuboObjectShape empty;
    CZR_NuboObjectUtilsMerge nothing;
    nothing.AddObject(&empty, 0);
    EXPECT_EQ(nullptr, nothing.Merge(0));
    CZR_NuboObjectUtilsMerge none;
    EXPECT_EQ(nullptr, none.Merge(0));
    EXPECT_EQ(CZR_NuboObjectUtilsBase::kStatusNoPaths, none.GetStatus());
}

} // namespace unity_KnockoutMergeTest
