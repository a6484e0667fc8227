/*
 * Runs the object-tree edits on small trees built in memory and checks both the tree and the
 * returned values afterwards. A typical test builds a page or a few loose shapes, hands objects to
 * an operation through AddObject, runs it, and then looks at child counts, names, positions and
 * pointer identity. Pointer identity tells an object that was moved from one that was replaced by
 * a new one. Child index 0 is the back of the stack and the last index the front, so many
 * expectations are really about stacking order. The join and the shape tests also measure
 * outlines, since a tree of the right form can still hold wrong geometry.
 */
#include "operations/tree/DuplicateObjects.h"
#include "operations/tree/NuboObjectUtilsBreakApart.h"
#include "operations/tree/NuboObjectUtilsCounters.h"
#include "operations/tree/NuboObjectUtilsPath.h"
#include "operations/tree/NuboObjectUtilsPathSegmentJoin.h"
#include "operations/tree/NuboObjectUtilsRemoveDoubleLines.h"
#include "operations/tree/NuboObjectUtilsShapeCopy.h"
#include "operations/tree/UngroupObjects.h"

#include "document/LineStyle.h"
#include "document/NuboObjectImage.h"
#include "geometry/math/Matrix2D.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace unity_TreeEditTest {

namespace {

// A shape named name: a 100 x 100 square at (x, 0) with a square counter inside it.
std::unique_ptr<CZR_NuboObjectShape> LetterShape(const char* name, double x = 0)
{
    auto shape = MakeRect(x, 0, x + 100, 100);
    // The square goes into the same path list as a second sub-path, so the shape has two: the
    // outline first, then the counter. That order gives the "(1)" and "(2)" in the names of the
    // pieces.
    shape->OwnPathList().AddRectangle(ShapeRect{x + 30, 30, x + 70, 70});
    shape->SetName(WideStringBuffer(name));
    return shape;
}

// Lists the names from the back child to the front one, direct children only. A child without a
// name adds an empty string, so the result also gives the child count.
std::vector<std::string> ChildNames(const CZR_NuboObject& object)
{
    std::vector<std::string> names;
    for (const auto& child : object.GetChildren())
        names.push_back(NameOf(*child));
    return names;
}

// The last child of the root is the frontmost layer, where an operation puts a layer it makes. The
// root must have at least one child.
CZR_NuboObject* TopLayer(PageFixture& f)
{
    return f.root.GetChild(static_cast<long>(f.root.GetChildCount()) - 1);
}

// A shape of open line segments, each a sub-path of its own (x, y pairs, two points each).
std::unique_ptr<CZR_NuboObjectShape> Segment(double x0, double y0, double x1, double y1)
{
    return MakePolyline({x0, y0, x1, y1}, false);
}

} // namespace

// Runs the split on a fresh page per case, because the operation takes its input out of the tree.
// The pieces take the name of the shape they came from plus a running number that starts again for
// every shape, while the new layer takes the name of the input.
TEST(BreakApart, SplitsEachInputIntoANewTopLayer)
{
    struct Case {
        const char* what;
        bool blackout;
        bool grouped;
        std::vector<std::string> pieces;
    } cases[] = {
        {"outline and counter", false, false, {"A (1)", "A (2)"}},
        {"blackout keeps no hole", true, false, {"A (1)"}},
        {"a group of two letters", false, true, {"A (1)", "A (2)", "B (1)", "B (2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageFixture f;
        CZR_NuboObject* input = nullptr;
        if (c.grouped) {
            auto* group = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
            group->SetName(WideStringBuffer("A"));
            AddTo(*group, LetterShape("A"));
            AddTo(*group, LetterShape("B", 200));
            input = group;
        } else {
            input = f.Layer(LetterShape("A"));
            if (c.blackout)
                input->SetStyle(kStyleBlackout, false);
        }
        // Counted after the input is on the page, so that removing the input and adding one layer
        // cancel out. With n layers before, the result is n - 1 + 1 = n.
        const size_t layersBefore = f.root.GetChildCount();
        CZR_NuboObjectUtilsBreakApart op;
        op.AddObject(input, 0);
        ASSERT_TRUE(op.BreakApart());
        ASSERT_EQ(layersBefore, f.root.GetChildCount()); // the input went, its layer came
        CZR_NuboObject* layer = TopLayer(f);
        EXPECT_EQ(kObjectKindLayerFolder, layer->GetKind());
        EXPECT_EQ("A", NameOf(*layer));
        EXPECT_EQ(c.pieces, ChildNames(*layer));
        for (const auto& piece : layer->GetChildren()) {
            EXPECT_EQ(kObjectKindShape, piece->GetKind());
            // One sub-path per piece is what makes it a piece: a shape with an outline and a
            // counter would count 2 here.
            EXPECT_EQ(1u, piece->OwnPathList().Count());
        }
    }
    CZR_NuboObjectUtilsBreakApart none;
    // Without any input there is nothing to split, and the operation says so by returning false.
    EXPECT_FALSE(none.BreakApart());
}

// Mixes an image that stands alone with one that shares a group with a letter, since the two are
// treated differently.
TEST(BreakApart, KeepsWhatCannotBeSplit)
{
    PageFixture f;
    auto* group = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    AddTo(*group, LetterShape("A"));
    CZR_NuboObject* image = AddTo(*group, std::make_unique<CZR_NuboObjectImage>());
    auto* lone = f.Layer(std::make_unique<CZR_NuboObjectImage>());
    // Both inputs are on the page already. The group is traded for one new layer and the lone
    // image makes none, so the count must come out the same.
    const size_t layers = f.root.GetChildCount();
    CZR_NuboObjectUtilsBreakApart op;
    op.AddObject(lone, 0);
    op.AddObject(group, 0);
    ASSERT_TRUE(op.BreakApart());
    // The lone image stays where it was and adds no empty layer; the grouped one moves unchanged.
    EXPECT_EQ(layers, f.root.GetChildCount());
    EXPECT_EQ(&f.root, lone->GetParent());
    // The image has no name and gets no number, hence the empty third entry. It also keeps its
    // place in front of the letter's pieces.
    EXPECT_EQ((std::vector<std::string>{"A (1)", "A (2)", ""}), ChildNames(*TopLayer(f)));
    // The same pointer shows that the image was moved and not copied, so pointers held to it stay
    // valid.
    EXPECT_EQ(image, TopLayer(f)->GetChild(2));
}

// Here the split works on the children of a folder and leaves the results at the index of the
// shape they came from, instead of making a layer on the page.
TEST(BreakApart, InPlaceMakesAFolderOfPieces)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObject* single = AddTo(*layer, MakeRect(0, 0, 10, 10));
    auto three = LetterShape("S");
    // A third sub-path inside the counter, so that the shape splits into three pieces and not the
    // usual two.
    three->OwnPathList().AddRectangle(ShapeRect{40, 40, 60, 60});
    AddTo(*layer, std::move(three));
    CZR_NuboObjectUtilsBreakApart op;
    op.BreakApartInPlace(layer, nullptr);
    ASSERT_EQ(2u, layer->GetChildCount());
    // A shape with one sub-path has nothing to split and stays the same object at the same index,
    // without a folder around it.
    EXPECT_EQ(single, layer->GetChild(0));
    const CZR_NuboObject* folder = layer->GetChild(1);
    EXPECT_EQ("S <break>", NameOf(*folder));
    EXPECT_EQ((std::vector<std::string>{"S (1)", "S (2)", "S (3)"}), ChildNames(*folder));
}

// Puts five children into one layer and converts four of them, so that index 0 to 4 can be checked
// one by one: an untouched neighbour, a group, a blackout shape, a dashed line and a glyph.
TEST(ConvertToPath, ReplacesObjectsInPlace)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObject* before = AddTo(*layer, MakeRect(-50, 0, -40, 10));
    auto* group = AddTo(*layer, std::make_unique<CZR_NuboObjectGroup>());
    group->SetName(WideStringBuffer("G"));
    for (int i = 0; i < 3; ++i)
        AddTo(*group, MakeRect(i * 20, 0, i * 20 + 10, 10));
    CZR_NuboObject* image = AddTo(*group, std::make_unique<CZR_NuboObjectImage>());
    CZR_NuboObject* blackout = AddTo(*layer, LetterShape("B"));
    blackout->SetStyle(kStyleBlackout, false);
    CZR_NuboLineStyle dashes;
    // Ten on and ten off give a period of 20. The line made below is 100 long, so it carries 100 /
    // 20 = 5 dashes, starting at 0, 20, 40, 60 and 80.
    dashes.lengths[0] = 10;
    dashes.lengths[1] = 10;
    dashes.Normalize();
    CZR_NuboObject* dashed = AddTo(*layer, MakePolyline({0, 200, 100, 200}, false));
    dashed->SetLineStyle(&dashes, true);
    CZR_NuboObject* path = AddTo(*layer, std::make_unique<TestGlyph>());

    CZR_NuboObjectUtilsPath op;
    // An input inside another input goes with it rather than being converted after it was deleted.
    for (CZR_NuboObject* input : {static_cast<CZR_NuboObject*>(group), group->GetChild(1), blackout, dashed, path})
        op.AddObject(input, 0);
    ASSERT_TRUE(op.ConvertToPaths());
    ASSERT_EQ(5u, layer->GetChildCount());
    // The neighbour was not an input and must survive as the same object, which also shows that
    // the new objects went into the old places and not to the end.
    EXPECT_EQ(before, layer->GetChild(0));
    const CZR_NuboObject* newGroup = layer->GetChild(1);
    EXPECT_EQ(kObjectKindGroup, newGroup->GetKind());
    EXPECT_EQ("G", NameOf(*newGroup));
    ASSERT_EQ(4u, newGroup->GetChildCount());
    EXPECT_EQ(image, newGroup->GetChild(3)); // moved unchanged
    // The three shapes, then their group, then the other inputs, in the order they were made.
    ASSERT_EQ(6u, op.Results().size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(newGroup->GetChild(i), op.Results()[i]);
    EXPECT_EQ(newGroup, op.Results()[3]);
    // The blackout copy has no hole; the dashed line became its five dashes, no longer dashed.
    EXPECT_EQ(1u, layer->GetChild(2)->OwnPathList().Count());
    const CZR_NuboObject* pieces = layer->GetChild(3);
    EXPECT_EQ(5u, pieces->OwnPathList().Count());
    EXPECT_FALSE(pieces->HasDashPattern());
    EXPECT_EQ(path, layer->GetChild(4)); // a lone glyph stays
}

// Nests 2000 groups around one letter, then converts and splits the whole chain. A walk that
// called itself once per level would need 2000 frames at the deepest point.
TEST(ConvertToPath, DeepNestingDoesNotExhaustTheStack)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObject* inner = layer;
    constexpr int kDepth = 2000;
    // Each new group becomes the parent of the next, so every level has exactly one child and the
    // depth grows by one per turn.
    for (int i = 0; i < kDepth; ++i)
        inner = AddTo(*inner, std::make_unique<CZR_NuboObjectGroup>());
    AddTo(*inner, LetterShape("deep"));
    CZR_NuboObject* outer = layer->GetChild(0);
    CZR_NuboObjectUtilsPath convert;
    convert.AddObject(outer, 0);
    convert.ConvertToPaths();
    // One result per group plus the letter at the bottom: 2000 + 1 = 2001.
    EXPECT_EQ(kDepth + 1u, convert.Results().size());
    CZR_NuboObjectUtilsBreakApart breaker;
    // The group is fetched again from the layer because the conversion put a new object in its
    // place. The pointer in outer must not be used from here on.
    breaker.AddObject(layer->GetChild(0), 0);
    ASSERT_TRUE(breaker.BreakApart());
    EXPECT_EQ((std::vector<std::string>{"deep (1)", "deep (2)"}), ChildNames(*TopLayer(f)));
}

// One tree goes through grouping, clipping, releasing, ungrouping and masking in turn. Each block
// builds on the state the last one left, so the order of the blocks matters.
TEST(GroupAndClip, GroupUngroupAndClipRules)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObject* a = AddTo(*layer, MakeRect(0, 0, 10, 10));
    CZR_NuboObject* b = AddTo(*layer, MakeRect(20, 0, 30, 10));
    CZR_NuboObject* c = AddTo(*layer, MakeRect(40, 0, 50, 10));
    CZR_NuboObject* top = AddTo(*layer, MakeRect(60, 0, 70, 10));
    // Only c gets a colour. It is the last object listed and becomes the back child of the group,
    // and the others must take over its colour.
    c->SetLayerColor(0x00FF00);
    NuboObjectList listed;
    // The null entry is dropped, so four pointers give a list of three.
    AppendNonNullPointers({a, nullptr, b, c}, listed);
    ASSERT_EQ(3u, listed.size());
    std::unique_ptr<CZR_NuboObjectGroup> grouped = GroupObjects(listed);
    ASSERT_NE(nullptr, grouped);
    EXPECT_EQ("<group>", NameOf(*grouped));
    // The list runs from front to back while children run from back to front, so grouping turns a,
    // b, c into c, b, a.
    EXPECT_EQ(c, grouped->GetChild(0));
    EXPECT_EQ(a, grouped->GetChild(2));
    EXPECT_EQ(0x00FF00u, a->GetLayerColor());
    // The raw pointer is taken first, since the move in the next statement leaves grouped empty
    // and hands ownership to the layer.
    CZR_NuboObject* group = grouped.get();
    // The three shapes have already left the layer for the group, so top is its only child at this
    // point. Index 0 puts the group behind it.
    layer->InsertChild(std::move(grouped), 0); // under "top"

    // A group of three children only takes the clip mode; one of one child is refused.
    EXPECT_EQ(group, MakeClipPathGroup({group}));
    int32_t mode = 0;
    group->GetClipMode(mode);
    EXPECT_EQ(1, mode);
    EXPECT_EQ("<ClipPath>", NameOf(*group));
    auto* lonely = AddTo(*layer, std::make_unique<CZR_NuboObjectGroup>());
    AddTo(*lonely, MakeRect(0, 0, 1, 1));
    // A mask needs one object to clip and one to clip with, so a group of one child cannot serve,
    // and neither can an empty list.
    EXPECT_EQ(nullptr, MakeClipMaskGroup({lonely}));
    EXPECT_EQ(nullptr, MakeClipMaskGroup({}));
    // Released, the default name becomes "<Group>"; a name the user gave stays.
    EXPECT_TRUE(ReleaseClipGroups({group}));
    EXPECT_EQ("<Group>", NameOf(*group));
    // Clipped a second time so that there is a mode to release while the name is no longer the
    // default one.
    MakeClipPathGroup({group});
    group->SetName(WideStringBuffer("mine"));
    // One clipped group in the list is enough for success, although top is a plain shape. The
    // repeated call below finds no clip mode left and returns false.
    EXPECT_TRUE(ReleaseClipGroups({group, top}));
    EXPECT_EQ("mine", NameOf(*group));
    EXPECT_FALSE(ReleaseClipGroups({group}));

    // Ungrouping: the children go on top of the layer, the single shape reports success.
    EXPECT_TRUE(UngroupObjects({group, top}));
    // The layer held the group, top and lonely. The group goes and its three children come in: 2 +
    // 3 = 5.
    ASSERT_EQ(5u, layer->GetChildCount());
    EXPECT_EQ(top, layer->GetChild(0));
    EXPECT_EQ(lonely, layer->GetChild(1));
    EXPECT_EQ(c, layer->GetChild(2));
    EXPECT_EQ(a, layer->GetChild(4));

    // A clip mask of three objects gathers them back to front at the backmost one's place.
    f.page->NumberObjects();
    // The objects are passed in a mixed order on purpose. The mask sorts them by their place in
    // the layer, where top is at 0, c at 2 and a at 4.
    CZR_NuboObject* mask = MakeClipMaskGroup({a, top, c});
    ASSERT_NE(nullptr, mask);
    EXPECT_EQ("<ClipMask>", NameOf(*mask));
    EXPECT_EQ(mask, layer->GetChild(0));
    // Three objects moved into one new mask, so 5 - 3 + 1 = 3 children are left: the mask, lonely
    // and b.
    EXPECT_EQ(3u, layer->GetChildCount());
    EXPECT_EQ((std::vector<CZR_NuboObject*>{top, c, a}),
              (std::vector<CZR_NuboObject*>{mask->GetChild(0), mask->GetChild(1), mask->GetChild(2)}));
}

// Each case puts its segments into a folder as separate objects and counts what is left. Two ends
// that meet share one node afterwards, so two segments of two nodes make an open line of three.
TEST(SegmentJoin, JoinsTouchingEnds)
{
    struct Case {
        const char* what;
        std::vector<std::array<double, 4>> segments;
        size_t objects; // left afterwards
        size_t nodes; // of the first sub-path left
        bool closed;
    } cases[] = {
        {"ends 0.5 apart", {{0, 0, 10, 0}, {10.5, 0.5, 20, 0}}, 1, 3, false},
        {"0.8 on one axis does not meet", {{0, 0, 10, 0}, {10.8, 0, 20, 0}}, 2, 2, false},
        {"0.79 on both axes meets", {{0, 0, 10, 0}, {10.79, 0.79, 20, 0}}, 1, 3, false},
        {"head to head closes", {{0, 0, 10, 0}, {0, 0.3, 10, 0.3}}, 1, 4, true},
        {"three out of order", {{0, 0, 10, 0}, {20, 0, 30, 0}, {10, 0, 20, 0}}, 1, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageFixture f;
        auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
        for (const auto& s : c.segments)
            AddTo(*layer, Segment(s[0], s[1], s[2], s[3]));
        CZR_NuboObjectUtilsPathSegmentJoin join;
        join.AddObject(layer, 0);
        EXPECT_EQ(0, join.JoinAll());
        ASSERT_EQ(c.objects, layer->GetChildCount());
        const CZR_NuboSubPath* first = layer->GetChild(0)->OwnPathList().SubPathAt(0);
        EXPECT_EQ(c.nodes, first->NodeCount());
        EXPECT_EQ(c.closed, first->closed != 0);
        // The boxes follow the joined outline.
        EXPECT_EQ(layer->GetChild(0)->OwnPathList().OutlineBox().maxX, layer->GetChild(0)->GetCurveBox().maxX);
    }
    // A single object with touching sub-paths is never joined.
    auto lone = Segment(0, 0, 10, 0);
    // The copy is released because the path list takes a raw pointer and owns it from then on. The
    // segment it was copied from is gone at the end of this statement.
    lone->OwnPathList().AddSubPath(Segment(10, 0, 20, 0)->OwnPathList().SubPathAt(0)->Copy(0).release());
    CZR_NuboObjectUtilsPathSegmentJoin join;
    join.AddObject(lone.get(), 0);
    join.JoinAll();
    EXPECT_EQ(2u, lone->OwnPathList().Count());
}

TEST(SegmentJoin, ShuffledOutlinesCloseWithinBoundedPasses)
{
    // 50 squares of 4 sides each, every side its own object, shuffled and partly reversed, plus
    // repeats and zero-length pieces.
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    std::vector<std::array<double, 4>> sides;
    // The squares are 20 wide and start 30 apart. The gap of 10 is far above the joining distance,
    // so sides of different squares cannot meet.
    for (int k = 0; k < 50; ++k) {
        const double x = k * 30;
        // The first corner is repeated as the fifth point, so that side 3 can run from p[3] back
        // to p[4] without a special case.
        const double p[5][2] = {{x, 0}, {x + 20, 0}, {x + 20, 20}, {x, 20}, {x, 0}};
        for (int i = 0; i < 4; ++i)
            sides.push_back({p[i][0], p[i][1], p[i + 1][0], p[i + 1][1]});
    }
    // A fixed seed gives the same order in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::shuffle(sides.begin(), sides.end(), random);
    for (auto& s : sides) {
        // Swapping the two ends reverses the side without moving it, so the join has to match
        // starts with starts as well as starts with ends.
        if (random() % 2)
            s = {s[2], s[3], s[0], s[1]};
        AddTo(*layer, Segment(s[0], s[1], s[2], s[3]));
    }
    CZR_NuboObjectUtilsPathSegmentJoin join;
    join.AddObject(layer, 0);
    join.JoinAll();
    // 200 sides come down to 50 objects, four to an outline. The area of 20 x 20 = 400 then rules
    // out outlines that closed but crossed themselves.
    ASSERT_EQ(50u, layer->GetChildCount());
    EXPECT_EQ(50u, ClosedCount(*layer));
    for (const auto& child : layer->GetChildren())
        EXPECT_NEAR(400.0, AreaOf(*child), 1e-9);
}

TEST(SegmentJoin, HostileSegmentsEndInBoundedPasses)
{
    // 10,000 segments on a small grid: many repeats, zero-length pieces and far-off coordinates.
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    std::mt19937 random(3);
    for (int i = 0; i < 10000; ++i) {
        // Whole numbers from 0 to 39 put different points at least 1 apart on some axis, beyond
        // the joining distance. Only ends on the same grid point can meet, and with 1600 points
        // for 20,000 ends many do.
        const double x0 = random() % 40, y0 = random() % 40;
        const bool zero = i % 7 == 0;
        const double x1 = zero ? x0 : random() % 40, y1 = zero ? y0 : random() % 40;
        // Ten extra segments with coordinates of 1e300, whose squares overflow a double. A
        // distance worked out by squaring would become infinite here.
        if (i % 1000 == 0)
            AddTo(*layer, Segment(1e300, -1e300, -1e300, 1e300));
        AddTo(*layer, Segment(x0, y0, x1, y1));
    }
    CZR_NuboObjectUtilsPathSegmentJoin join;
    join.AddObject(layer, 0);
    EXPECT_EQ(0, join.JoinAll());
    size_t nodes = 0;
    for (const auto& child : layer->GetChildren())
        for (const CZR_NuboSubPath* subPath : child->OwnPathList().SubPaths()) {
            nodes += subPath->NodeCount();
            // Joining must not leave a sub-path with fewer than two nodes, not even from the
            // pieces that had no length.
            EXPECT_GE(subPath->NodeCount(), 2u);
        }
    EXPECT_GT(nodes, 0u);
    EXPECT_LT(layer->GetChildCount(), 10000u);
}

// Lays a second rectangle over one of 100 x 10 and checks how many remain. Two sub-paths count as
// doubles when their boxes agree within the tolerance, and width decides which of them goes.
TEST(RemoveDoubleLines, DeletesTheNarrowerOfMatchingBoxes)
{
    struct Case {
        const char* what;
        ShapeRect second;
        double tolerance;
        size_t left;
        double height; // of the object's box afterwards: it follows the sub-paths left
    } cases[] = {
        {"boxes 0.4 apart", {0.4, 0.4, 99.6, 9.6}, 1.0, 1, 10},
        {"the narrower but taller one goes", {0.5, -0.9, 99.5, 10.9}, 1.0, 1, 10},
        {"identical", {0, 0, 100, 10}, 0.0, 1, 10},
        {"a ring", {20, 2, 80, 8}, 1.0, 2, 10},
        {"tolerance 0", {0.5, -0.9, 99.5, 10.9}, 0.0, 2, 11.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto shape = MakeRect(0, 0, 100, 10);
        shape->OwnPathList().AddRectangle(c.second);
        CZR_NuboObjectUtilsRemoveDoubleLines op;
        op.AddObject(shape.get(), 0);
        // The result is true even where nothing was deleted, so it must not be read as "something
        // changed".
        EXPECT_TRUE(op.RemoveDoubles(c.tolerance));
        ASSERT_EQ(c.left, shape->OwnPathList().Count());
        EXPECT_NEAR(100, shape->GetCurveBox().maxX - shape->GetCurveBox().minX, 1e-9);
        EXPECT_NEAR(c.height, shape->GetCurveBox().maxY - shape->GetCurveBox().minY, 1e-9);
    }
}

TEST(Counters, CountsSolidFillsOfLeaves)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    auto* group = AddTo(*layer, std::make_unique<CZR_NuboObjectGroup>());
    // Three leaves one level further down than the others, so the count has to go through groups.
    // The group itself adds nothing.
    for (int i = 0; i < 3; ++i)
        AddTo(*group, MakeRect(0, 0, 1, 1))->SetFillColor(0x0000FF);
    AddTo(*layer, MakeRect(0, 0, 1, 1))->SetFillColor(0xFF0000);
    CZR_NuboObject* unfilled = AddTo(*layer, MakeRect(0, 0, 1, 1));
    unfilled->SetFillColor(0x0000FF);
    // The colour value stays set while the fill is switched off. Counting by colour alone would
    // give 4 instead of 3.
    unfilled->SetFillType(kFillNone);
    ColorCountTable table;
    CZR_NuboObjectUtilsColorCounter counter;
    EXPECT_FALSE(counter.CountPage(nullptr, &table));
    ASSERT_TRUE(counter.CountPage(f.page, &table));
    EXPECT_EQ((ColorCountTable{{0x0000FF, 3}, {0xFF0000, 1}}), table);
    ColorCountTable total{{0xFF0000, 2}};
    // Adds the counts of the second table to the first: 0xFF0000 goes from 2 to 2 + 1 = 3, and
    // 0x0000FF, which was not there, comes in with 3. A null table leaves the total as it is.
    ColorCountMerge(total, &table);
    ColorCountMerge(total, nullptr);
    EXPECT_EQ((ColorCountTable{{0x0000FF, 3}, {0xFF0000, 3}}), total);
}

// Coordinates are stored at 96 units to the inch, while the spacing settings and GetPosition use
// inches.
TEST(Duplicates, GridAndRotatedCopies)
{
    auto a = MakeRect(96, 96, 192, 192); // one inch square at (1, 1)
    const NuboObjectList objects{a.get()};
    NuboOwnedObjectList out;
    EXPECT_FALSE(DuplicateObjectsInGrid({}, out, {}));
    // Two rows of three copies. The gaps are added to the size of the object, so the steps are 1 +
    // 0.5 = 1.5 across and 1 + 0.25 = 1.25 down.
    DuplicateGridSettings grid{2, 3, 0.5, 0.25, 0};
    ASSERT_TRUE(DuplicateObjectsInGrid(objects, out, grid));
    ASSERT_EQ(6u, out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(" <dup>", NameOf(*out[i]));
        double left = 0, top = 0;
        out[i]->GetPosition(left, top);
        // Copies come row by row, the original place first. Copy 4 is in column 1 of row 1, at 1 +
        // 1.5 = 2.5 and 1 + 1.25 = 2.25.
        EXPECT_NEAR(1 + (i % 3) * 1.5, left, 1e-9);
        EXPECT_NEAR(1 + (i / 3) * 1.25, top, 1e-9);
    }
    out.clear();
    grid.makeGroup = 1;
    // With no rows there is nothing to copy, yet the group that was asked for is still made,
    // empty.
    grid.rows = 0;
    ASSERT_TRUE(DuplicateObjectsInGrid(objects, out, grid));
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ("<duplicate>", NameOf(*out[0]));
    EXPECT_EQ(0u, out[0]->GetChildCount());

    for (int direction : {1, 0}) {
        SCOPED_TRACE(direction);
        out.clear();
        RotatedDuplicateSettings rotated;
        rotated.direction = direction;
        rotated.horizontalAnchor = 0;
        rotated.verticalAnchor = 0;
        // Anchor 0 on both axes is the corner at (1, 1) inch. An offset of -1 inch each way moves
        // the pivot to (0, 0), which keeps the expected formula free of a shift.
        rotated.offsetX = -1;
        rotated.offsetY = -1; // about the origin
        ASSERT_TRUE(DuplicateObjectsRotated(objects, out, rotated));
        ASSERT_EQ(6u, out.size());
        for (size_t k = 0; k < out.size(); ++k) {
            // Six copies share a full turn, 60 degrees each, and copy 0 is not turned. For copy 1
            // with direction 1 the corner (96, 96) goes to 48 + 83.14 = 131.14 and 48 - 83.14 =
            // -35.14.
            const double turn = (direction ? 60.0 : -60.0) * k * M_PI / 180.0;
            // The object's own rotation: x' = x cos + y sin, y' = -x sin + y cos.
            const CZR_NuboPathNode* node = out[k]->OwnPathList().SubPathAt(0)->FirstNode();
            EXPECT_NEAR(96 * std::cos(turn) + 96 * std::sin(turn), node->x, 1e-9);
            EXPECT_NEAR(-96 * std::sin(turn) + 96 * std::cos(turn), node->y, 1e-9);
        }
    }
    out.clear();
    RotatedDuplicateSettings none;
    none.count = 0;
    none.makeGroup = 1;
    ASSERT_TRUE(DuplicateObjectsRotated(objects, out, none));
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(0u, out[0]->GetChildCount());
}

// The inputs stay where they are and the copy comes back as an object of its own, owned by the
// caller. A null result means that there was nothing to copy as a shape, as with an image.
TEST(ShapeCopy, CopiesWithoutTouchingTheInputs)
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    AddTo(*group, LetterShape("A"));
    AddTo(*group, MakeCircle(300, 50, 40));
    auto image = std::make_unique<CZR_NuboObjectImage>();
    struct Case {
        const char* what;
        CZR_NuboObject* input;
        CZR_NuboShapeCopyOptions options;
        int kind; // of the result, 0 for none
        size_t children;
    } cases[] = {
        {"a shape alone", group->GetChild(0), {}, kObjectKindShape, 0},
        {"kept in its group", group->GetChild(0), {5.0, 1.0, 1, 0, 1, 1}, kObjectKindGroup, 1},
        {"a group into a folder", group.get(), {}, kObjectKindLayerFolder, 2},
        {"a group without folders", group.get(), {5.0, 1.0, 1, 0, 0, 0}, kObjectKindGroup, 2},
        {"an image", image.get(), {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZR_NuboObjectUtilsShapeCopy copier;
        copier.AddObject(c.input, 0);
        std::unique_ptr<CZR_NuboObject> copy = copier.Copy(&c.options);
        ASSERT_EQ(c.kind != 0, copy != nullptr);
        if (!copy)
            continue;
        EXPECT_EQ(c.kind, copy->GetKind());
        EXPECT_EQ(c.children, copy->GetChildCount());
        EXPECT_NE(c.input, copy.get());
    }
    // The group still has both children after being copied from several times.
    EXPECT_EQ(2u, group->GetChildCount());
    // Flattened at step 0.03 and scale 100: straight segments only, coordinates times 100.
    CZR_NuboObjectUtilsShapeCopy copier;
    copier.AddObject(group->GetChild(1), 0);
    CZR_NuboShapeCopyOptions flat;
    flat.flatten = 1;
    flat.flattenStep = 0.03;
    flat.flattenScale = 100;
    std::unique_ptr<CZR_NuboObject> copy = copier.Copy(&flat);
    ASSERT_NE(nullptr, copy);
    EXPECT_FALSE(HasCurves(*copy));
    // The circle reaches 300 + 40 = 340, times 100 is 34000. The tolerance of 1 allows for a
    // flattened outline with no node exactly at the outermost point.
    EXPECT_NEAR(34000, NodeBox(*copy).maxX, 1);
}

} // namespace unity_TreeEditTest
