// The line fill: hatch lines clipped to an object in one or more directions, the object's
// appearance handed to the fill, and spacings no loop could finish refused.

#include "OperationsTestSupport.h"

#include "document/services/EffectSettings.h"

#include <cmath>
#include <limits>
#include <set>

namespace unity_LineFillTest {

// The open sub-paths of an object as (start, end) pairs.
struct Segment {
    PointD a;
    PointD b;
};

std::vector<Segment> OpenSegments(const CZR_NuboObject& object)
{
    std::vector<Segment> out;
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        if (subPath->closed)
            continue;
        const auto& nodes = subPath->Nodes();
        out.push_back({{nodes.front()->x, nodes.front()->y}, {nodes.back()->x, nodes.back()->y}});
    }
    return out;
}

// The direction of a segment in whole degrees, 0 to 179.
int DirectionOf(const Segment& s)
{
    double degrees = std::atan2(s.b.y - s.a.y, s.b.x - s.a.x) * 180.0 / M_PI;
    long rounded = std::lround(degrees);
    return static_cast<int>(((rounded % 180) + 180) % 180);
}

TEST(LineFillTest, InchSquareAtQuarterInchGivesFourLinesTwentyFourUnitsApart)
{
    auto square = MakeRect(0, 0, 96, 96);
    CZR_NuboLineFillSettings settings;
    settings.spacing = 0.25;
    settings.alternate = false;
    std::unique_ptr<CZR_NuboObject> fill = settings.BuildFill(*square);
    ASSERT_TRUE(fill);
    std::vector<Segment> lines = OpenSegments(*fill);
    ASSERT_EQ(lines.size(), 4u);
    std::sort(lines.begin(), lines.end(), [](const Segment& l, const Segment& r) { return l.a.y < r.a.y; });
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].a.y, lines[i].b.y, 0.02);
        // Clipped to the square, running left to right.
        EXPECT_NEAR(lines[i].a.x, 0.0, 0.02);
        EXPECT_NEAR(lines[i].b.x, 96.0, 0.02);
        if (i > 0) {
            EXPECT_NEAR(lines[i].a.y - lines[i - 1].a.y, 24.0, 0.02);
        }
    }
    EXPECT_EQ(fill->GetOwner(), square.get());
}

TEST(LineFillTest, ExtraDirectionsTurnEachSetByAnEqualShare)
{
    struct Case {
        double angle;
        int32_t extra;
        std::set<int> directions;
    };
    const Case cases[] = {
        {0.0, 0, {0}},
        {0.0, 1, {0, 90}},
        {0.0, 2, {0, 60, 120}},
        // Angles turn counter-clockwise as seen on the page, where y runs down.
        {30.0, 1, {150, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        auto square = MakeRect(0, 0, 96, 96);
        CZR_NuboLineFillSettings settings;
        settings.spacing = 0.25;
        settings.angle = c.angle;
        settings.extraDirections = c.extra;
        settings.alternate = false;
        std::unique_ptr<CZR_NuboObject> fill = settings.BuildFill(*square);
        ASSERT_TRUE(fill);
        std::set<int> seen;
        for (const Segment& s : OpenSegments(*fill)) {
            seen.insert(DirectionOf(s));
            // Every piece lies inside the square.
            for (const PointD& p : {s.a, s.b}) {
                EXPECT_GE(p.x, -0.02);
                EXPECT_LE(p.x, 96.02);
                EXPECT_GE(p.y, -0.02);
                EXPECT_LE(p.y, 96.02);
            }
        }
        EXPECT_EQ(seen, c.directions);
    }
}

TEST(LineFillTest, AlternateRunsEverySecondLineBackwards)
{
    auto square = MakeRect(0, 0, 96, 96);
    CZR_NuboLineFillSettings settings;
    settings.spacing = 0.25;
    std::unique_ptr<CZR_NuboObject> fill = settings.BuildFill(*square);
    ASSERT_TRUE(fill);
    std::vector<Segment> lines = OpenSegments(*fill);
    ASSERT_EQ(lines.size(), 4u);
    std::sort(lines.begin(), lines.end(), [](const Segment& l, const Segment& r) { return l.a.y < r.a.y; });
    // Every second line runs backwards, so the knife zigzags.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].b.x > lines[i].a.x, lines[i - 1].b.x > lines[i - 1].a.x) << i;
}

TEST(LineFillTest, KeepOutlineAddsTheObjectsOutline)
{
    auto square = MakeRect(0, 0, 96, 96);
    CZR_NuboLineFillSettings settings;
    settings.spacing = 0.25;
    settings.keepOutline = true;
    std::unique_ptr<CZR_NuboObject> fill = settings.BuildFill(*square);
    ASSERT_TRUE(fill);
    EXPECT_EQ(ClosedCount(*fill), 1u);
    EXPECT_EQ(OpenSegments(*fill).size(), 4u);
    EXPECT_NEAR(AreaOf(*fill), 96.0 * 96.0, 1.0);
}

TEST(LineFillTest, UnstrokedObjectTakesItsFillColourAsOutlineAndLosesItsFill)
{
    auto square = MakeRect(0, 0, 96, 96);
    square->SetStrokeType(kStrokeNone);
    square->SetFillType(kFillColor);
    square->SetFillColor(0x123456);
    CZR_NuboLineFillSettings settings;
    settings.spacing = 0.25;
    std::unique_ptr<CZR_NuboObject> fill = settings.BuildFill(*square);
    ASSERT_TRUE(fill);
    int32_t type = -1;
    COLORREF colour = 0;
    square->GetStrokeType(type);
    square->GetStrokeColor(colour);
    EXPECT_EQ(type, kStrokeColor);
    EXPECT_EQ(colour, 0x123456u);
    square->GetFillType(type);
    EXPECT_EQ(type, kFillNone);
    fill->GetStrokeColor(colour);
    EXPECT_EQ(colour, 0x123456u);
}

TEST(LineFillTest, SpacingsNoLoopCouldFinishGiveNoFill)
{
    const double spacings[] = {0.0, -0.25, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 1e-9};
    for (double spacing : spacings) {
        SCOPED_TRACE(spacing);
        auto square = MakeRect(0, 0, 96, 96);
        CZR_NuboLineFillSettings settings;
        settings.spacing = spacing;
        EXPECT_FALSE(settings.BuildFill(*square));
        // Set through the object (as a project file does) it is kept, but nothing is derived.
        EXPECT_TRUE(square->SetLineFillSettings(&settings, true));
        EXPECT_EQ(square->GetPathList(kOutlineDisplayed), &square->OwnPathList());
    }
    auto square = MakeRect(0, 0, 96, 96);
    CZR_NuboLineFillSettings settings;
    settings.extraDirections = -3;
    EXPECT_FALSE(settings.BuildFill(*square));
    EXPECT_FALSE(settings.BuildFillLines(0.0, nullptr));
}

TEST(LineFillTest, MoreLinesInAllDirectionsThanTheBoundGiveNoFill)
{
    // A 40 inch square (the square of lines covering it at any turn is its diagonal and 40 units
    // across): at 0.02 inch one set of 2,850 lines builds, two would take too long to clip; at
    // 0.01 inch one set of 5,699 lines, or 91 of them, give none.
    const struct {
        double spacing;
        int32_t extra;
        double perDirection;
        bool built;
    } cases[] = {{0.02, 0, 2850, true}, {0.02, 1, 2850, false}, {0.01, 0, 5699, false}, {0.01, 90, 5699, false}};
    auto square = MakeRect(0, 0, 40 * 96, 40 * 96);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spacing << " " << c.extra);
        CZR_NuboLineFillSettings settings;
        settings.spacing = c.spacing;
        settings.extraDirections = c.extra;
        EXPECT_EQ(settings.CountLines(*square), c.perDirection * (c.extra + 1));
        EXPECT_EQ(settings.Fits(*square), c.built);
        std::unique_ptr<CZR_NuboObject> fill = settings.BuildFill(*square);
        EXPECT_EQ(fill != nullptr, c.built);
        if (fill) {
            EXPECT_EQ(OpenSegments(*fill).size(), 2000u); // the lines that cross the square
        }
    }
}

TEST(LineFillTest, ObjectWithSettingsDrawsAndCutsItsHatch)
{
    auto square = MakeRect(0, 0, 96, 96);
    CZR_NuboLineFillSettings settings;
    settings.spacing = 0.25;
    ASSERT_TRUE(square->SetLineFillSettings(&settings, true));
    const CZR_NuboPathList* shown = square->GetPathList(kOutlineDisplayed);
    ASSERT_NE(shown, &square->OwnPathList());
    EXPECT_EQ(shown->Count(), 4u);
    // Rebuilding after a change of size hatches the new outline.
    square->SetSize(2.0, 1.0);
    ASSERT_TRUE(square->RebuildLineFill());
    EXPECT_EQ(square->GetPathList(kOutlineDisplayed)->Count(), 4u);
    EXPECT_NEAR(square->GetPathList(kOutlineDisplayed)->OutlineBox().maxX, 192.0, 0.1);

    CZR_NuboLineFillSettings turned = settings;
    turned.angle = 45.0;
    EXPECT_TRUE(turned.DiffersFrom(settings));
    EXPECT_FALSE(settings.DiffersFrom(settings));
}

} // namespace unity_LineFillTest
