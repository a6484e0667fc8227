#include "core/GraphicsContext.h"
#include "document/services/SnapGuides.h"
#include "tests/document/NuboObjectTestSupport.h"

#include <cmath>
#include <limits>

namespace unity_SnapGuidesTest {

namespace {

// Restores the process-wide snap settings after each test.
class SnapGuidesTest : public ::testing::Test {
protected:
    void SetUp() override { saved = GetSnapSettings(); }
    void TearDown() override { GetSnapSettings() = saved; }

    // A rectangle shape in document units, its box up to date.
    static std::unique_ptr<TestShape> Box(double left, double top, double right, double bottom)
    {
        auto shape = MakeRectangle(left / 96.0, top / 96.0, right / 96.0, bottom / 96.0);
        shape->UpdateBounds();
        return shape;
    }

    NuboSnapSettings saved;
};

} // namespace

TEST_F(SnapGuidesTest, ObjectsGiveSortedEdgeGuidesAndCentresOnlyWhenAsked)
{
    auto a = Box(300, 100, 400, 200);
    auto b = Box(100, 0, 200, 50);
    CZR_NuboSnapGuides guides;
    GetSnapSettings().centres = false;
    guides.AddObject(a.get(), true);
    guides.AddObject(b.get(), true);
    ASSERT_EQ(guides.XGuides().size(), 4u);
    std::vector<int32_t> xs;
    for (const auto& e : guides.XGuides())
        xs.push_back(e->coordinate);
    EXPECT_EQ(xs, (std::vector<int32_t>{100, 200, 300, 400}));
    EXPECT_EQ(guides.XGuides()[2]->from, 100);
    EXPECT_EQ(guides.XGuides()[2]->to, 200);
    EXPECT_EQ(guides.XGuides()[2]->object, a.get());

    guides.Clear();
    GetSnapSettings().centres = true;
    guides.AddObject(a.get(), true);
    EXPECT_EQ(guides.XGuides().size(), 3u);
    EXPECT_EQ(guides.YGuides().size(), 3u);
    EXPECT_EQ(guides.XGuides()[1]->coordinate, 350);
}

TEST_F(SnapGuidesTest, GroupsAreEnteredOnlyWithTheInsideSetting)
{
    TestContainer group;
    AddTo(group, Box(0, 0, 10, 10));
    AddTo(group, Box(50, 50, 60, 60));
    group.UpdateBounds();
    CZR_NuboSnapGuides guides;
    GetSnapSettings().insideGroups = true;
    guides.AddObject(&group, true);
    EXPECT_EQ(guides.XGuides().size(), 4u);
    guides.Clear();
    GetSnapSettings().insideGroups = false;
    guides.AddObject(&group, true);
    EXPECT_EQ(guides.XGuides().size(), 2u);
}

TEST_F(SnapGuidesTest, EdgesSnapWithinTheDistanceAndExactlyWithTheExactFlag)
{
    auto other = Box(100, 100, 200, 200);
    CZR_NuboSnapGuides guides;
    GetSnapSettings() = NuboSnapSettings{};
    guides.AddObject(other.get(), true);
    const struct {
        double left;
        uint32_t flags;
        int32_t count;
        int32_t snappedTo;
    } cases[] = {
        {195, kSnapLeft, 1, 200},
        {210, kSnapLeft, 1, 200},
        {211, kSnapLeft, 0, 0},
        {103, kSnapLeft, 1, 100},
        {103, kSnapLeft | kSnapExact, 0, 0},
        {100, kSnapLeft | kSnapExact, 1, 100},
        {195, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CZR_NuboSnapResult result;
        const int32_t count = guides.Snap({c.left, 500, c.left + 30, 530}, c.flags, result);
        EXPECT_EQ(count, c.count) << c.left;
        if (c.count == 1) {
            ASSERT_NE(result.left, nullptr);
            EXPECT_EQ(result.left->coordinate, c.snappedTo) << c.left;
        }
    }
}

TEST_F(SnapGuidesTest, CentresSnapOnlyWithTheCentreSetting)
{
    auto other = Box(100, 100, 200, 200);
    // A rectangle whose centre lies on the other's centre but whose edges are far from every guide.
    const NuboSnapRect dragged{130, 130, 170, 170};
    for (bool centres : {false, true}) {
        GetSnapSettings() = NuboSnapSettings{};
        GetSnapSettings().centres = centres;
        CZR_NuboSnapGuides guides;
        guides.AddObject(other.get(), true);
        CZR_NuboSnapResult result;
        EXPECT_EQ(guides.Snap(dragged, kSnapLeft | kSnapTop | kSnapRight | kSnapBottom, result), centres ? 2 : 0);
        EXPECT_EQ(result.centreX != nullptr, centres);
    }
}

TEST_F(SnapGuidesTest, SelectedObjectsAreLeftOut)
{
    TestContainer root(kObjectKindPageRoot);
    TestShape* chosen = AddTo(root, Box(0, 0, 10, 10));
    AddTo(root, Box(50, 50, 60, 60));
    chosen->SetSelected(true, false);
    CZR_NuboSnapGuides guides;
    GetSnapSettings() = NuboSnapSettings{};
    guides.AddChildrenOf(&root);
    ASSERT_EQ(guides.XGuides().size(), 2u);
    EXPECT_EQ(guides.XGuides()[0]->coordinate, 50);
}

TEST_F(SnapGuidesTest, GridSnapsTowardZeroAndRefusesUnusableSteps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double distance;
        int32_t subdivisions;
        double left;
        int32_t count;
        int32_t snapped;
    } cases[] = {
        {1.0, 1, -3, 1, 0}, // truncation toward zero, not -96
        {1.0, 1, 195, 1, 192}, {1.0, 1, 180, 0, 0}, // 84 units above 96 is too far
        {1.0, 2, 53, 1, 48},   {0.0, 1, 1, 0, 0},   {-1.0, 1, 1, 0, 0}, {nan, 1, 1, 0, 0},
        {inf, 1, 1, 0, 0},     {1.0, 0, 1, 0, 0},   {1.0, -4, 1, 0, 0},
    };
    for (const auto& c : cases) {
        GetSnapSettings() = NuboSnapSettings{};
        GetSnapSettings().grid = true;
        GetSnapSettings().gridDistance = c.distance;
        GetSnapSettings().gridSubdivisions = c.subdivisions;
        CZR_NuboSnapGuides guides;
        CZR_NuboSnapResult result;
        EXPECT_EQ(guides.Snap({c.left, 1000.5, c.left + 20, 1030}, kSnapLeft, result), c.count)
            << c.distance << " " << c.subdivisions << " " << c.left;
        if (c.count == 1) {
            ASSERT_NE(result.left, nullptr);
            EXPECT_EQ(result.left->coordinate, c.snapped);
            EXPECT_EQ(guides.GetGridX(), c.snapped);
        }
    }
}

TEST_F(SnapGuidesTest, SnapLinesSpanGuideAndSelection)
{
    auto other = Box(100, 100, 200, 200);
    GetSnapSettings() = NuboSnapSettings{};
    CZR_NuboSnapGuides guides;
    guides.AddObject(other.get(), true);
    const NuboSnapRect dragged{198, 300, 250, 350};
    CZR_NuboSnapResult result;
    ASSERT_EQ(guides.Snap(dragged, kSnapLeft | kSnapTop, result), 1);
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(400, 400, kSurfaceArgb32));
    NuboSnapRect bounds;
    EXPECT_EQ(guides.DrawSnapLines(dragged, result, context, bounds), 1);
    EXPECT_EQ(bounds.left, 200);
    EXPECT_EQ(bounds.top, 100);
    EXPECT_EQ(bounds.bottom, 350);
    EXPECT_EQ(context.GetSaveDepth(), 0);
}

} // namespace unity_SnapGuidesTest
