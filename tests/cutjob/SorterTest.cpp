/*
 * Checks the order in which the sorter sends outlines to a command builder. Most tests build small
 * shapes, pass borrowed pointers to SortRun, which sorts and sends them in its constructor, and
 * then read the order back from the calls the recording builder kept. The expected places come
 * from start points, ring radii or entry boxes, so the shapes are laid out to be told apart by
 * them. The last test runs the sorter twice on the same random pages and compares the results, and
 * one test exercises the command builder base alone.
 */
#include "cutjob/NuboCutObjectSorter.h"

#include "document/NuboObjectImage.h"

#include "tests/cutjob/CutJobTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace unity_SorterTest {

namespace {

// Sorts the objects and sends every list into a recording builder.
struct SortRun {
    // The list holds bare pointers, so the caller keeps the objects alive. The order of the three
    // steps matters: Sort works on input, and SendAll sends what Sort arranged.
    explicit SortRun(const NuboObjectList& objects, int32_t mode, int32_t flags) : sorter(nullptr, &cutter)
    {
        sorter.input = objects;
        sorter.Sort(mode, flags);
        sorter.SendAll(&builder);
    }
    // Declared before the sorter because members are built in this order and destroyed in reverse:
    // the cutter exists for as long as the sorter keeps its address.
    PassThroughCutter cutter;
    CZR_NuboCutObjectSorter sorter;
    RecordingBuilder builder;
};

// Expects the bare numbers that Moves() returns; a leading word such as "move" would make the
// extraction fail and give 0, 0.
std::pair<double, double> Point(const std::string& move)
{
    std::istringstream in(move);
    double x = 0, y = 0;
    in >> x >> y;
    return {x, y};
}

// A letter "O": an outer ring and its counter in one object.
std::unique_ptr<CZR_NuboObjectShape> LetterO(double cx, double cy)
{
    // The outer ring goes into the path first, so a sorter that merely kept path order would fail
    // the inner-before-outer checks.
    auto shape = MakeCircle(cx, cy, 50);
    shape->OwnPathList().AddEllipse(ShapeRect{cx - 30, cy - 30, cx + 30, cy + 30});
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

} // namespace

TEST(Sorter, InnerContourIsCutBeforeTheOuterOne)
{
    for (int32_t flags : {1, 3}) {
        SCOPED_TRACE(flags);
        auto o = LetterO(200, 200);
        SortRun run({o.get()}, 0, flags);
        const auto moves = run.builder.Moves();
        ASSERT_EQ(2u, moves.size());
        const auto [x0, y0] = Point(moves[0]);
        const auto [x1, y1] = Point(moves[1]);
        // A ring starts at a point on itself, so the distance from the centre tells which one was
        // sent: 30 is the counter, 50 the outer ring.
        EXPECT_NEAR(30.0, std::hypot(x0 - 200, y0 - 200), 1e-6);
        EXPECT_NEAR(50.0, std::hypot(x1 - 200, y1 - 200), 1e-6);
        // Both are sent under one cut action each, tool 0.
        EXPECT_EQ("cut", run.builder.calls[0]);
        EXPECT_EQ("tool 0", run.builder.calls[1]);
    }
}

TEST(Sorter, ModeZeroWalksRowsAndTakesANearerLowerShapeWithinTheLimit)
{
    struct Case {
        const char* what;
        // A's bottom edge is at 50, so 194 leaves a gap of 144 and 400 one of 350. B stands 350 to
        // the right of A, from 50 to 400.
        double lowerTop;
        std::vector<int> order;
    };
    // A and B stand on one row (tops 20 apart, under the one-inch band); C lies below A.
    const Case cases[] = {
        {"C 144 below: nearer than B and within 296", 194, {0, 2, 1}},
        {"C 350 below: beyond the limit", 400, {0, 1, 2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        auto a = MakeRect(0, 0, 50, 50);
        auto b = MakeRect(400, 20, 450, 70);
        auto c = MakeRect(60, test.lowerTop, 110, test.lowerTop + 50);
        const NuboObjectList objects{a.get(), b.get(), c.get()};
        SortRun run({b.get(), c.get(), a.get()}, 0, 3);
        std::vector<int> order;
        // Entries are matched to objects by the exact left and top of their boxes, which differ
        // among the three shapes; an entry matching none would shorten the order and fail the
        // comparison.
        for (const auto& entry : run.sorter.cutList.entries)
            for (int i = 0; i < 3; ++i)
                if (entry->box.left == objects[i]->GetCurveBox().minX &&
                    entry->box.top == objects[i]->GetCurveBox().minY)
                    order.push_back(i);
        EXPECT_EQ(test.order, order);
    }
}

// The walk begins with low, whose left edge is at 0, although it lies 800 down and came last in
// the input. From there middle is nearer than right.
TEST(Sorter, ModeTwoStartsAtTheLeftMostEntry)
{
    auto right = MakeRect(500, 0, 550, 50);
    auto low = MakeRect(0, 800, 50, 850);
    auto middle = MakeRect(250, 400, 300, 450);
    SortRun run({right.get(), middle.get(), low.get()}, 2, 3);
    const auto moves = run.builder.Moves();
    ASSERT_EQ(3u, moves.size());
    EXPECT_DOUBLE_EQ(0.0, Point(moves[0]).first);
    EXPECT_DOUBLE_EQ(250.0, Point(moves[1]).first);
}

TEST(Sorter, DrawPathsGoFirstWithTheirOwnListOrMixInWithoutIt)
{
    auto cut = MakeRect(0, 0, 50, 50);
    auto drawn = MakeRect(300, 0, 350, 50);
    drawn->SetCutDrawType(kCutDrawDraw);
    drawn->SetTool(1);
    auto actions = [](const RecordingBuilder& builder) {
        std::vector<std::string> out;
        for (const std::string& call : builder.calls)
            if (call == "cut" || call == "draw" || call.rfind("tool", 0) == 0)
                out.push_back(call);
        return out;
    };
    // 35 is 3 plus 32, and that extra bit is the only difference between the two runs: with it the
    // drawn shape gets its own list, sent ahead of the cuts although it came second in the input.
    SortRun separate({cut.get(), drawn.get()}, 0, 35);
    EXPECT_EQ(1u, separate.sorter.drawList.entries.size());
    EXPECT_EQ((std::vector<std::string>{"draw", "tool 1", "cut", "tool 0"}), actions(separate.builder));
    SortRun mixed({cut.get(), drawn.get()}, 0, 3);
    EXPECT_TRUE(mixed.sorter.drawList.entries.empty());
    EXPECT_EQ((std::vector<std::string>{"cut", "tool 0", "draw", "tool 1"}), actions(mixed.builder));
}

TEST(Sorter, ImageWithFlagSixteenIsOnlyEngraved)
{
    CZR_NuboObjectImage image;
    SortRun run({&image}, 0, 16 | 3);
    // The whole call list is compared, so a tool, pass or move call for the image would fail the
    // test.
    EXPECT_EQ((std::vector<std::string>{"engrave"}), run.builder.calls);
}

TEST(Sorter, SingleEntryIsSentUnchanged)
{
    auto line = MakePolyline({10, 10, 40, 10, 40, 30}, false);
    SortRun run({line.get()}, 1, 3);
    EXPECT_EQ((std::vector<std::string>{"cut", "tool 0", "passes 1", "move 10 10", "line 10 10 40 10",
                                        "line 40 10 40 30", "end open"}),
              run.builder.calls);
}

TEST(Sorter, EmptyInputAndEmptySubPathsGiveNothing)
{
    SortRun none({}, 0, 3);
    EXPECT_TRUE(none.builder.calls.empty());
    // Many empty sub-paths: nothing to cut, and no quadratic walk over them.
    auto holder = std::make_unique<CZR_NuboObjectShape>();
    for (int i = 0; i < 100000; ++i) {
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        if (holder->OwnPathList().AddSubPath(subPath.get()))
            subPath.release();
    }
    // The null entry checks that the sorter skips missing objects.
    SortRun empty({holder.get(), nullptr}, 0, 3);
    EXPECT_TRUE(empty.builder.calls.empty());
}

TEST(CommandBuilderBase, DefaultsDoNothingAndBeginClears)
{
    RecordingBuilder builder;
    builder.Move(1, 2);
    EXPECT_EQ(1, builder.GetCommandCount());
    EXPECT_TRUE(builder.Begin());
    EXPECT_EQ(0, builder.GetCommandCount());
    builder.MirrorAboutBounds(false, false);
    builder.Mirror(true, true, 0, 0);
    EXPECT_EQ(0, builder.GetCommandCount());
    const CommandBuilderBounds* bounds = builder.GetBounds();
    EXPECT_EQ(0.0, bounds->maxX);
    // The preset's own pass count wins only when the preset carries it.
    CZR_NuboCutMaterialPreset preset;
    preset.passes = 3;
    // The qualified name calls the base class's version even where RecordingBuilder overrides it.
    // Setting passes to 3 is not enough: GetPresetPassCount still returns false.
    builder.CZR_NuboCommandBuilderBase::SetMaterialPreset(&preset);
    int32_t passes = 0;
    EXPECT_FALSE(builder.GetPresetPassCount(passes));
    CZR_NuboCommandBuilderBase plain;
    EXPECT_TRUE(plain.Begin());
    EXPECT_FALSE(plain.MarkPassStart(1));
    EXPECT_EQ(0, plain.GetCommandCount());
}

TEST(Sorter, CompoundModeCutsAnObjectInsideAnotherFirstAndKeepsItsPartsTogether)
{
    auto big = LetterO(200, 200);
    auto small = MakeRect(190, 190, 210, 210);
    auto apart = MakeRect(600, 150, 650, 250);
    SortRun run({big.get(), apart.get(), small.get()}, 2, 3);
    // Three objects give two entries: the small square lies inside the letter and joins its
    // compound entry, while the shape apart stands alone. The four moves below are 1 + 2 + 1.
    ASSERT_EQ(2u, run.sorter.cutList.entries.size());
    EXPECT_TRUE(run.sorter.cutList.entries[0]->IsCompound());
    const auto moves = run.builder.Moves();
    ASSERT_EQ(4u, moves.size());
    // The small square, then the letter's counter and ring, then the shape apart.
    EXPECT_DOUBLE_EQ(190.0, Point(moves[0]).first);
    EXPECT_NEAR(30.0, std::hypot(Point(moves[1]).first - 200, Point(moves[1]).second - 200), 1e-6);
    EXPECT_NEAR(50.0, std::hypot(Point(moves[2]).first - 200, Point(moves[2]).second - 200), 1e-6);
    EXPECT_DOUBLE_EQ(600.0, Point(moves[3]).first);
}

TEST(Sorter, IndexedSearchesKeepThePlainScansOrderOnRandomPages)
{
    // Pages of many shapes: equal squares on a grid (every gap ties with others), shapes of any
    // size anywhere, rows jittered about the reading band, letters with counters, and frames
    // around much of the page; each walked by the plain scan and by the indexed searches.
    std::mt19937 random(124);
    auto uniform = [&random](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    for (int page = 0; page < 6; ++page) {
        std::vector<std::unique_ptr<CZR_NuboObjectShape>> owned;
        const int count = 150 + static_cast<int>(random() % 250);
        for (int i = 0; i < count; ++i) {
            // Pages 0 and 3 hold grid squares only, so equal gaps are everywhere; the other pages
            // mix the five kinds.
            const int kind = page % 3 == 0 ? 0 : static_cast<int>(random() % 5);
            if (kind == 0) {
                const double x = (i % 20) * 40.0, y = (i / 20) * 40.0;
                owned.push_back(MakeRect(x, y, x + 20, y + 20));
            } else if (kind == 1) {
                const double x = uniform(0, 3000), y = uniform(0, 3000);
                owned.push_back(MakeRect(x, y, x + uniform(1, 200), y + uniform(1, 200)));
            } else if (kind == 2) {
                const double x = (i % 30) * 55.0 + uniform(0, 5), y = (i / 30) * 90.0 + uniform(-10, 10);
                owned.push_back(MakeRect(x, y, x + 30, y + 40));
            } else if (kind == 3) {
                owned.push_back(LetterO(uniform(0, 3000), uniform(0, 3000)));
            } else {
                const double x = uniform(0, 1500), y = uniform(0, 1500);
                owned.push_back(random() % 8 ? MakeCircle(x, y, uniform(2, 30))
                                             : MakeRect(x, y, x + uniform(500, 2000), y + uniform(500, 2000)));
            }
        }
        NuboObjectList objects;
        for (auto& shape : owned)
            objects.push_back(shape.get());
        for (int32_t mode = 0; mode < 4; ++mode)
            for (int32_t flags : {1, 3}) {
                SCOPED_TRACE(::testing::Message() << "page " << page << ", mode " << mode << ", flags " << flags);
                auto movesWith = [&](size_t indexedFrom) {
                    PassThroughCutter cutter;
                    CZR_NuboCutObjectSorter sorter(nullptr, &cutter);
                    // Both thresholds are set before Sort: SIZE_MAX keeps the counts below them,
                    // so the plain scan runs, while 2 brings in the indexed searches almost at
                    // once. The objects are shared by both runs, so only the thresholds differ.
                    sorter.indexedWalkFrom = indexedFrom;
                    for (CZR_NuboCutObjectSorterList* list : {&sorter.cutList, &sorter.drawList, &sorter.scoreList})
                        list->indexedFrom = indexedFrom;
                    sorter.input = objects;
                    sorter.Sort(mode, flags);
                    RecordingBuilder builder;
                    sorter.SendAll(&builder);
                    return builder.Moves();
                };
                const std::vector<std::string> plain = movesWith(SIZE_MAX);
                const std::vector<std::string> indexed = movesWith(2);
                ASSERT_EQ(plain.size(), indexed.size());
                EXPECT_TRUE(plain == indexed);
            }
    }
}

} // namespace unity_SorterTest
