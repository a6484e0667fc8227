/*
 * Checks which objects a selection holds and what its operations do to them: selecting, saving and
 * restoring, counting, measuring, moving, aligning, distributing, drawing, copying to a page,
 * recording undo items and picking nodes. A selection bound to a page keeps a list of objects and
 * also sets a selected flag on them, and the two can differ, so both are checked. Object positions
 * are compared in inches, while path nodes and the result of GetBounds use 96 units per inch.
 * Moving an object must also update the boxes of the containers above it, up to the page root.
 */
#include "document/NuboSelection.h"

#include "core/GraphicsContext.h"
#include "document/NuboDocument.h"
#include "tests/document/PageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace unity_NuboSelectionTest {

namespace {

// A shape that remembers the flags it was drawn with.
class DrawnShape : public TestShape {
public:
    // Nothing is painted. A flag value is stored for each call, so comparing the whole vector also
    // proves that the shape was drawn exactly once.
    void Draw(CZR_NuboGraphicsContext&, uint32_t flags, COLORREF, COLORREF) override { drawnWith.push_back(flags); }
    std::vector<uint32_t> drawnWith;
};

// Compares the top left corner only, in inches. The small tolerance absorbs rounding from the
// conversion between inches and path units.
void ExpectCorner(const CZR_NuboObject& object, double left, double top)
{
    const InchBox box = BoxOf(object);
    EXPECT_NEAR(left, box.left, 1e-9);
    EXPECT_NEAR(top, box.top, 1e-9);
}

} // namespace

// Every case runs its steps on a new tree, then compares the selection's list and the selected
// flags separately. A selected group is listed alone, but its members carry the flag as well.
TEST(NuboSelection, SelectionRules)
{
    struct Tree {
        PageFixture f;
        CZR_NuboObjectGroup* group = nullptr;
        TestShape* m1 = nullptr;
        TestShape* m2 = nullptr;
        TestShape* shape = nullptr;
        // The page takes ownership of the group and the shape, and the raw pointers stay usable
        // because the objects themselves do not move in memory.
        Tree()
        {
            auto g = std::make_unique<CZR_NuboObjectGroup>();
            m1 = AddTo(*g, MakeRectangle(0, 0, 1, 1));
            m2 = AddTo(*g, MakeRectangle(1, 0, 2, 1));
            group = AddLayer(*f.page, std::move(g));
            shape = AddLayer(*f.page, MakeRectangle(3, 3, 4, 4));
        }
    };
    const struct {
        const char* name;
        std::function<void(Tree&)> steps;
        // The expected lists are functions because the objects they name exist only once the case
        // has built its tree.
        std::function<NuboObjectList(Tree&)> listed;
        std::function<NuboObjectList(Tree&)> flagged;
    } cases[] = {
        {"a member of a selected group is ignored",
         [](Tree& t) {
             t.f.selection.Select(t.group, false, false);
             t.f.selection.Select(t.m1, false, false);
         },
         [](Tree& t) { return NuboObjectList{t.group}; },
         [](Tree& t) {
             return NuboObjectList{t.group, t.m1, t.m2};
         }},
        {"selecting the group drops its member",
         [](Tree& t) {
             t.f.selection.Select(t.m1, false, false);
             t.f.selection.Select(t.group, false, false);
         },
         [](Tree& t) { return NuboObjectList{t.group}; },
         [](Tree& t) {
             return NuboObjectList{t.group, t.m1, t.m2};
         }},
        {"toggling a member splits the group",
         [](Tree& t) {
             t.f.selection.Select(t.group, false, false);
             // The second argument asks for toggling. Taking m1 out of a selected group cannot
             // leave the group selected as a whole, so the group gives way to its remaining member
             // m2, and the flags of both the group and m1 are cleared.
             t.f.selection.Select(t.m1, true, false);
         },
         [](Tree& t) { return NuboObjectList{t.m2}; }, [](Tree& t) { return NuboObjectList{t.m2}; }},
        {"toggling a selected shape deselects it",
         [](Tree& t) {
             t.f.selection.Select(t.shape, false, false);
             t.f.selection.Select(t.shape, true, false);
         },
         [](Tree&) { return NuboObjectList{}; }, [](Tree&) { return NuboObjectList{}; }},
        {"toggling an unselected shape selects it", [](Tree& t) { t.f.selection.Select(t.shape, true, false); },
         [](Tree& t) { return NuboObjectList{t.shape}; }, [](Tree& t) { return NuboObjectList{t.shape}; }},
        {"a locked object cannot be selected",
         [](Tree& t) {
             t.shape->SetLocked(true);
             // Passing true for include hidden does not get around the lock.
             t.f.selection.Select(t.shape, false, true);
         },
         [](Tree&) { return NuboObjectList{}; }, [](Tree&) { return NuboObjectList{}; }},
        {"a hidden object needs include hidden",
         [](Tree& t) {
             t.shape->SetVisible(false);
             t.f.selection.Select(t.shape, false, false);
         },
         [](Tree&) { return NuboObjectList{}; }, [](Tree&) { return NuboObjectList{}; }},
        {"include hidden selects it",
         [](Tree& t) {
             t.shape->SetVisible(false);
             t.f.selection.Select(t.shape, false, true);
         },
         [](Tree& t) { return NuboObjectList{t.shape}; }, [](Tree& t) { return NuboObjectList{t.shape}; }},
        {"deselecting all clears the flags",
         [](Tree& t) {
             t.f.selection.Select(t.group, false, false);
             t.f.selection.DeselectAll();
         },
         [](Tree&) { return NuboObjectList{}; }, [](Tree&) { return NuboObjectList{}; }},
        {"select single keeps the flags alone",
         [](Tree& t) {
             t.f.selection.Select(t.group, false, false);
             // The group leaves the list and its flags are cleared, but the newly listed shape
             // gets no flag. This is the case where list and flags disagree.
             t.f.selection.SelectSingle(t.shape);
         },
         [](Tree& t) { return NuboObjectList{t.shape}; }, [](Tree&) { return NuboObjectList{}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        c.steps(t);
        EXPECT_EQ(c.listed(t), t.f.selection.GetObjects());
        const NuboObjectList flagged = c.flagged(t);
        // All four objects are checked, not only the expected ones, so a flag left behind on any
        // of them is noticed.
        for (CZR_NuboObject* object : NuboObjectList{t.group, t.m1, t.m2, t.shape}) {
            const bool expected = std::find(flagged.begin(), flagged.end(), object) != flagged.end();
            EXPECT_EQ(expected, object->IsSelected()) << object->GetObjectId();
        }
    }
}

TEST(NuboSelection, UnboundSelectionLeavesTheFlagsAlone)
{
    auto shape = MakeRectangle(0, 0, 1, 1);
    // Without a page the selection is just a list: it counts its objects but never marks them. The
    // shape is owned by the test and declared first, so it outlives the selection.
    CZR_NuboSelection selection(nullptr);
    EXPECT_TRUE(selection.IsUnbound());
    selection.Select(shape.get(), false, false);
    EXPECT_EQ(1u, selection.Count());
    EXPECT_FALSE(shape->IsSelected());
    selection.DeselectAll();
    EXPECT_TRUE(selection.IsEmpty());
}

// Ids are kept instead of pointers and turned back into objects on restore, where the usual rules
// about locked and hidden objects apply again.
TEST(NuboSelection, SavedIdsComeBackWithoutLockedOrHiddenObjects)
{
    PageFixture f;
    TestShape* a = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
    TestShape* b = AddLayer(*f.page, MakeRectangle(1, 1, 2, 2));
    TestShape* c = AddLayer(*f.page, MakeRectangle(2, 2, 3, 3));
    f.selection.Select(a, false, false);
    f.selection.Select(b, false, false);
    f.selection.Select(c, false, false);
    // The text cursor state is stored in the same slot as the ids.
    f.selection.SetTextCursor(true);
    f.selection.SaveSelectionIds(CZR_NuboSelection::kBefore);
    EXPECT_EQ((std::vector<int32_t>{a->GetObjectId(), b->GetObjectId(), c->GetObjectId()}),
              f.selection.GetSavedIdList(CZR_NuboSelection::kBefore));
    EXPECT_TRUE(f.selection.GetSavedTextCursor(CZR_NuboSelection::kBefore));
    f.selection.DeselectAll();
    // Changed after saving, so the slot still names all three objects and the filtering has to
    // happen during the restore.
    b->SetLocked(true);
    c->SetVisible(false);
    f.selection.RestoreSelectionIds(CZR_NuboSelection::kBefore);
    EXPECT_EQ((NuboObjectList{a}), f.selection.GetObjects());
    EXPECT_TRUE(a->IsSelected());
    // Restoring uses up the slot: its id list is empty afterwards.
    EXPECT_TRUE(f.selection.GetSavedIdList(CZR_NuboSelection::kBefore).empty());
}

TEST(NuboSelection, CountingThroughFoldersAndTheSingleUngroupable)
{
    PageFixture f;
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    AddTo(*folder, MakeRectangle(0, 0, 1, 1));
    TestShape* y = AddTo(*folder, MakeRectangle(1, 1, 2, 2));
    auto nested = std::make_unique<CZR_NuboObjectGroupFolder>();
    AddTo(*nested, MakeRectangle(2, 2, 3, 3));
    AddTo(*folder, std::move(nested));
    CZR_NuboObjectGroupFolder* outer = AddLayer(*f.page, std::move(folder));
    TestShape* shape = AddLayer(*f.page, MakeRectangle(5, 5, 6, 6));
    f.selection.Select(outer, false, false);
    CZR_NuboObject* last = nullptr;
    // The outer folder adds nothing for itself: its two direct shapes give 2 and the nested folder
    // with its one shape gives 1 more.
    EXPECT_EQ(3, f.selection.CountObjects(&last));
    // The nested folder was added after y, yet it does not replace y as the last object.
    EXPECT_EQ(y, last);
    f.selection.Select(shape, false, false);
    // The folder's 3 plus the single shape; a shape selected directly does become the last object.
    EXPECT_EQ(4, f.selection.CountObjects(&last));
    EXPECT_EQ(shape, last);

    // Being a container is not enough: text on a path and layer folders hold children too, but
    // cannot be ungrouped.
    const struct {
        int32_t kind;
        bool ungroupable;
    } kinds[] = {{kObjectKindGroup, true},       {kObjectKindTextGroup, true}, {4, true},
                 {kObjectKindTextOnPath, false}, {kObjectKindShape, false},    {kObjectKindLayerFolder, false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        PageFixture g;
        auto object = std::make_unique<TestContainer>(k.kind);
        AddTo(*object, MakeRectangle(0, 0, 1, 1));
        AddTo(*object, MakeRectangle(1, 1, 2, 2));
        g.selection.Select(AddLayer(*g.page, std::move(object)), false, false);
        EXPECT_EQ(k.ungroupable, g.selection.IsSingleUngroupable());
        // Selecting without toggling adds to the selection, so the answer turns false for every
        // kind as soon as there is a second object, even an ungroupable one.
        g.selection.Select(AddLayer(*g.page, std::make_unique<CZR_NuboObjectGroup>()), false, false);
        EXPECT_FALSE(g.selection.IsSingleUngroupable()); // two selected
    }
}

// The selection grows step by step, and each query has to hold for all selected objects: text on a
// path is still text when plain text joins it, but a rectangle ends the text selection.
TEST(NuboSelection, KindQueries)
{
    PageFixture f;
    TextOnPath pair = MakeTextOnPath(0, 0);
    // The group moves to the page, so pair.group is empty from here on; pair.path still points to
    // the path inside it and is used at the end.
    CZR_NuboObject* onPath = AddLayer(*f.page, std::move(pair.group));
    TestShape* text = AddLayer(*f.page, MakeText(3, 3, 4, 4));
    TestShape* shape = AddLayer(*f.page, MakeRectangle(5, 5, 6, 6));
    // An empty selection does not count as text.
    EXPECT_FALSE(f.selection.IsTextSelection());
    f.selection.Select(onPath, false, false);
    EXPECT_TRUE(f.selection.IsTextOnPathSelection());
    EXPECT_TRUE(f.selection.IsTextSelection());
    f.selection.Select(text, false, false);
    EXPECT_FALSE(f.selection.IsTextOnPathSelection());
    EXPECT_TRUE(f.selection.IsTextSelection());
    // Asked while the text on a path and the plain text are both selected; the rectangle alone,
    // further down, gives false.
    EXPECT_TRUE(f.selection.HasSeveralSubPaths());
    f.selection.Select(shape, false, false);
    EXPECT_FALSE(f.selection.IsTextSelection());
    EXPECT_FALSE(f.selection.IsImageSelection());
    EXPECT_FALSE(f.selection.HasDerivedFills());
    f.selection.DeselectAll();
    f.selection.Select(shape, false, false);
    EXPECT_FALSE(f.selection.HasSeveralSubPaths());
    EXPECT_EQ(shape, f.selection.GetBottomAnchor());
    f.selection.DeselectAll();
    f.selection.Select(shape, false, false);
    // The path was selected after the shape and is only a member of the text on path object. That
    // object was added to the page before the shape, so stacking decides and not selection order,
    // and the container is returned instead of the path.
    f.selection.Select(pair.path, false, false);
    EXPECT_EQ(onPath, f.selection.GetBottomAnchor()); // the lowest, by its holding container
}

TEST(NuboSelection, BoundsIgnoreEmptyBoxes)
{
    PageFixture f;
    // With nothing selected the rectangle is overwritten: the four sevens would add up to 28, but
    // the sum is 0 after the call.
    NuboSelectionRect rect{7, 7, 7, 7};
    f.selection.GetBounds(rect, 0);
    EXPECT_EQ(0.0, rect.x0 + rect.y0 + rect.x1 + rect.y1);
    // A shape without any path has no extent. It can be selected, but must not pull the bounds
    // towards a box it does not have.
    TestShape* empty = AddLayer(*f.page, std::make_unique<TestShape>());
    TestShape* a = AddLayer(*f.page, MakeRectangle(1, 2, 3, 4));
    TestShape* b = AddLayer(*f.page, MakeRectangle(-1, 3, 2, 6));
    f.selection.Select(empty, false, true);
    rect = {7, 7, 8, 8};
    f.selection.GetBounds(rect, 0);
    EXPECT_EQ(7.0, rect.x0); // left as passed: no box at all
    f.selection.Select(a, false, false);
    f.selection.Select(b, false, false);
    // The union of both boxes in units of 96 per inch: left is the smaller of 1 and -1, so -96;
    // top is 2, so 192; right is 3, so 288; bottom is 6, so 576.
    f.selection.GetBounds(rect, 0);
    EXPECT_DOUBLE_EQ(-96.0, rect.x0);
    EXPECT_DOUBLE_EQ(2 * 96.0, rect.y0);
    EXPECT_DOUBLE_EQ(3 * 96.0, rect.x1);
    EXPECT_DOUBLE_EQ(6 * 96.0, rect.y1);
    // The first selected object is the empty one, yet the result is the box of a. First therefore
    // means the first object that has a box.
    f.selection.GetBounds(rect, CZR_NuboSelection::kFirstOnly);
    EXPECT_DOUBLE_EQ(96.0, rect.x0);
    EXPECT_DOUBLE_EQ(4 * 96.0, rect.y1);
}

TEST(NuboSelection, MovingNudgingSizingAndFlipping)
{
    PageFixture f;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    TestShape* inner = AddTo(*group, MakeRectangle(1, 1, 2, 2));
    CZR_NuboObjectGroup* layer = AddLayer(*f.page, std::move(group));
    TestShape* b = AddLayer(*f.page, MakeRectangle(3, 1, 5, 2));
    f.selection.Select(inner, false, false);
    f.selection.Select(b, false, false);
    // The selection moves as one block. Its bounds start at (1, 1), so going to (2, 3) shifts both
    // objects by (1, 2) and keeps the distance between them.
    ASSERT_TRUE(f.selection.MoveTo(2.0, 3.0));
    ExpectCorner(*inner, 2.0, 3.0);
    ExpectCorner(*b, 4.0, 3.0);
    // The containers' boxes follow, once, at the end.
    ExpectCorner(*layer, 2.0, 3.0);
    // The right edge of b was at 5 and has moved by 1.
    EXPECT_NEAR(6.0, BoxOf(f.root).right, 1e-9);
    f.selection.NudgeLeft(0.5);
    // The vertical axis points down, so nudging down raises the value: 3 + 0.25 = 3.25, while left
    // lowers 2 to 1.5.
    f.selection.NudgeDown(0.25);
    ExpectCorner(*inner, 1.5, 3.25);
    ExpectCorner(*layer, 1.5, 3.25);

    // Sizing: keep aspect with only the height changed derives the width from it; a side no
    // wider than 0.0001 inch keeps its size (no division by almost zero).
    const struct {
        const char* name;
        InchBox box;
        double width, height;
        bool keepAspect;
        double newWidth, newHeight;
    } sizes[] = {
        {"keep aspect, height changed", {0, 0, 2, 1}, 2.0, 2.0, true, 4.0, 2.0},
        {"keep aspect, width changed", {0, 0, 2, 1}, 1.0, 7.0, true, 1.0, 0.5},
        {"free", {0, 0, 2, 1}, 2.0, 5.0, false, 2.0, 5.0},
        {"a degenerate width", {1, 1, 1.00005, 3}, 5.0, 4.0, false, 0.00005, 4.0},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.name);
        PageFixture g;
        TestShape* shape = AddLayer(*g.page, MakeRectangle(c.box.left, c.box.top, c.box.right, c.box.bottom));
        g.selection.Select(shape, false, false);
        ASSERT_TRUE(g.selection.SetSize(c.width, c.height, c.keepAspect));
        EXPECT_NEAR(c.newWidth, BoxOf(*shape).right - BoxOf(*shape).left, 1e-9);
        EXPECT_NEAR(c.newHeight, BoxOf(*shape).bottom - BoxOf(*shape).top, 1e-9);
    }

    // Flipping about a line moves the left edge to 2x - left - width.
    PageFixture k;
    TestShape* flipped = AddLayer(*k.page, MakeRectangle(1, 1, 2, 3));
    k.selection.Select(flipped, false, false);
    // Mirrored about x = 4: 2 * 4 - 1 - 1 = 6, with the top unchanged.
    k.selection.FlipHorizontally(4.0, 0.0);
    ExpectCorner(*flipped, 6.0, 1.0);
    // The same rule with the height of 2, mirrored about y = 0: 0 - 1 - 2 = -3.
    k.selection.FlipVertically(0.0, 0.0);
    ExpectCorner(*flipped, 6.0, -3.0);
}

// Each object is aligned to the reference by its own size, and only one coordinate changes.
// Centring B, 2 wide, gives (10 - 2) / 2 = 4, while A and C, 1 wide, go to 4.5.
TEST(NuboSelection, AlignFormulas)
{
    // Given in inches, the unit of the expected corners, although GetBounds fills the same type
    // with 96 units per inch.
    const NuboSelectionRect reference{0, 0, 10, 10};
    using Align = void (CZR_NuboSelection::*)(const NuboSelectionRect&);
    const struct {
        const char* name;
        Align align;
        double corners[3][2]; // A (1 x 1 at 0,0), B (2 x 1 at 2,1), C (1 x 2 at 1,3)
    } cases[] = {
        {"left", &CZR_NuboSelection::AlignLeft, {{0, 0}, {0, 1}, {0, 3}}},
        {"centre horizontally", &CZR_NuboSelection::CenterHorizontally, {{4.5, 0}, {4, 1}, {4.5, 3}}},
        {"right", &CZR_NuboSelection::AlignRight, {{9, 0}, {8, 1}, {9, 3}}},
        {"top", &CZR_NuboSelection::AlignTop, {{0, 0}, {2, 0}, {1, 0}}},
        {"centre vertically", &CZR_NuboSelection::CenterVertically, {{0, 4.5}, {2, 4.5}, {1, 4}}},
        {"bottom", &CZR_NuboSelection::AlignBottom, {{0, 9}, {2, 9}, {1, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        TestShape* objects[] = {AddLayer(*f.page, MakeRectangle(0, 0, 1, 1)),
                                AddLayer(*f.page, MakeRectangle(2, 1, 4, 2)),
                                AddLayer(*f.page, MakeRectangle(1, 3, 2, 5))};
        for (TestShape* object : objects)
            f.selection.Select(object, false, false);
        (f.selection.*c.align)(reference);
        for (int i = 0; i < 3; ++i)
            ExpectCorner(*objects[i], c.corners[i][0], c.corners[i][1]);
    }
}

// The outer objects go to the ends of the reference and the rest is spread evenly between them.
// The order comes from position, not from selecting: horizontally it is A, C, B, so C is the one
// in the middle, and vertically it is A, B, C.
TEST(NuboSelection, DistributeFormulas)
{
    using Distribute = void (CZR_NuboSelection::*)(const NuboSelectionRect&, uint32_t);
    const struct {
        const char* name;
        Distribute distribute;
        NuboSelectionRect reference;
        // Left edges: A goes to 0, B to 10 - 2 = 8 and C halfway to 4. Right edges lie at 1, 5.5
        // and 10, so C starts at 4.5. Equal spacing shares 10 - 4 = 6 between two gaps of 3. In a
        // reference only 2 wide the gap is (2 - 4) / 2 = -1, so the objects overlap and all start
        // at 0.
        double corners[3][2]; // A (1 x 1 at 0,0), B (2 x 1 at 2,1), C (1 x 2 at 1,3)
    } cases[] = {
        {"left edges", &CZR_NuboSelection::DistributeLeftEdges, {0, 0, 10, 10}, {{0, 0}, {8, 1}, {4, 3}}},
        {"right edges", &CZR_NuboSelection::DistributeRightEdges, {0, 0, 10, 10}, {{0, 0}, {8, 1}, {4.5, 3}}},
        {"horizontal centres",
         &CZR_NuboSelection::DistributeHorizontalCentres,
         {0, 0, 10, 10},
         {{0, 0}, {8, 1}, {4.25, 3}}},
        {"horizontal spacing",
         &CZR_NuboSelection::DistributeHorizontalSpacing,
         {0, 0, 10, 10},
         {{0, 0}, {8, 1}, {4, 3}}},
        {"horizontal spacing, too narrow: a negative gap",
         &CZR_NuboSelection::DistributeHorizontalSpacing,
         {0, 0, 2, 10},
         {{0, 0}, {0, 1}, {0, 3}}},
        {"top edges", &CZR_NuboSelection::DistributeTopEdges, {0, 0, 10, 10}, {{0, 0}, {2, 4}, {1, 8}}},
        {"bottom edges", &CZR_NuboSelection::DistributeBottomEdges, {0, 0, 10, 10}, {{0, 0}, {2, 4.5}, {1, 8}}},
        {"vertical centres",
         &CZR_NuboSelection::DistributeVerticalCentres,
         {0, 0, 10, 10},
         {{0, 0}, {2, 4.25}, {1, 8}}},
        {"vertical spacing", &CZR_NuboSelection::DistributeVerticalSpacing, {0, 0, 10, 10}, {{0, 0}, {2, 4}, {1, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        TestShape* objects[] = {AddLayer(*f.page, MakeRectangle(0, 0, 1, 1)),
                                AddLayer(*f.page, MakeRectangle(2, 1, 4, 2)),
                                AddLayer(*f.page, MakeRectangle(1, 3, 2, 5))};
        for (TestShape* object : objects)
            f.selection.Select(object, false, false);
        (f.selection.*c.distribute)(c.reference, 0);
        for (int i = 0; i < 3; ++i)
            ExpectCorner(*objects[i], c.corners[i][0], c.corners[i][1]);
    }

    // Two objects (or three with the first skipped) are not distributed.
    PageFixture f;
    TestShape* a = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
    TestShape* b = AddLayer(*f.page, MakeRectangle(2, 1, 4, 2));
    TestShape* c = AddLayer(*f.page, MakeRectangle(1, 3, 2, 5));
    f.selection.Select(a, false, false);
    f.selection.Select(b, false, false);
    // With the outer objects at the ends and none between them there is nothing to spread, so b
    // stays at 2 instead of going to 8.
    f.selection.DistributeLeftEdges({0, 0, 10, 10}, 0);
    ExpectCorner(*b, 2, 1);
    f.selection.Select(c, false, false);
    // Leaving out a reduces the three selected objects to two, so neither b nor c moves.
    f.selection.DistributeLeftEdges({0, 0, 10, 10}, CZR_NuboSelection::kSkipFirst);
    ExpectCorner(*b, 2, 1);
    ExpectCorner(*c, 1, 3);
}

// The outline flag is passed on to shapes only until an object of another kind has been drawn. The
// text never gets it, and a shape that follows the text loses it too, so the order decides between
// 0x41 and 0x1.
TEST(NuboSelection, DrawingKeepsTheOutlineFlagForShapesBeforeAnyOtherKind)
{
    const uint32_t outline = 0x40;
    const struct {
        const char* name;
        bool textFirst;
        uint32_t textFlags;
        uint32_t shapeFlags;
    } cases[] = {{"text before the shape", true, 0x1, 0x1}, {"shape before the text", false, 0x1, 0x41}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        auto text = std::make_unique<DrawnShape>();
        // Only the reported kind changes; the object is still a DrawnShape and records its flags
        // in the same way.
        text->SetKindForTest(kObjectKindTextGroup);
        auto shape = std::make_unique<DrawnShape>();
        // Taken before the moves below, which leave both owning pointers empty.
        DrawnShape* textRaw = text.get();
        DrawnShape* shapeRaw = shape.get();
        std::vector<std::unique_ptr<DrawnShape>> order;
        // The two lines choose with the same condition but opposite branches, so each object is
        // moved exactly once.
        order.push_back(std::move(c.textFirst ? text : shape));
        order.push_back(std::move(c.textFirst ? shape : text));
        for (auto& object : order) {
            // One inch square, as paths use 96 units per inch.
            object->OwnPathList().AddRectangle(ShapeRect{0, 0, 96, 96});
            f.selection.Select(AddLayer(*f.page, std::move(object)), false, false);
        }
        CZR_NuboGraphicsContext context;
        f.selection.Draw(context, 0x1 | outline);
        EXPECT_EQ((std::vector<uint32_t>{c.textFlags}), textRaw->drawnWith);
        EXPECT_EQ((std::vector<uint32_t>{c.shapeFlags}), shapeRaw->drawnWith);
    }
}

// With keepSources the two source objects stay; without it the selected one leaves and 1 remains.
// In both cases the target page receives one object and has it selected.
TEST(NuboSelection, CopyingAndMovingToAnotherPage)
{
    const struct {
        bool keepSources;
        size_t leftOnSource;
    } cases[] = {{true, 2}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keepSources);
        CZR_NuboDocument document;
        CZR_NuboPage* source = document.AddPage(true);
        CZR_NuboPage* target = document.AddPage(false);
        TestShape* a = AddLayer(*source, MakeRectangle(1, 1, 2, 2));
        AddLayer(*source, MakeRectangle(3, 3, 4, 4));
        // Nothing may be selected yet at this point, and a null undo is accepted here.
        EXPECT_FALSE(source->GetSelection().CopyToPage(target, c.keepSources, nullptr)); // nothing selected
        source->GetSelection().Select(a, false, false);
        RecordingUndo undo;
        ASSERT_TRUE(source->GetSelection().CopyToPage(target, c.keepSources, &undo));
        EXPECT_EQ(c.leftOnSource, source->GetRoot()->GetChildCount());
        // Checked with ASSERT because the next line reads the first child.
        ASSERT_EQ(1u, target->GetRoot()->GetChildCount());
        CZR_NuboObject* copy = target->GetRoot()->GetChild(0);
        EXPECT_EQ((NuboObjectList{copy}), target->GetSelection().GetObjects());
        ExpectCorner(*copy, 1.0, 1.0); // in place: no paste offset
        // Removing the source adds a second undo item after the one for the new object.
        const std::vector<int> items = c.keepSources ? std::vector<int>{4} : std::vector<int>{4, 6};
        EXPECT_EQ(items, undo.Types());
        // A missing target page is refused with false.
        EXPECT_FALSE(source->GetSelection().CopyToPage(nullptr, true, nullptr));
    }
}

// The recorder collects the item types of all three calls in one list, so the order of the calls
// is part of the expected result.
TEST(NuboSelection, UndoItemsPerSelectedObject)
{
    PageFixture f;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    AddTo(*group, MakeRectangle(0, 0, 1, 1));
    AddTo(*group, MakeRectangle(1, 1, 2, 2));
    CZR_NuboObjectGroup* layer = AddLayer(*f.page, std::move(group));
    TestShape* shape = AddLayer(*f.page, MakeRectangle(3, 3, 4, 4));
    f.selection.Select(layer, false, false);
    f.selection.Select(shape, false, false);
    RecordingUndo undo;
    f.selection.RecordTransformUndo(&undo);
    f.selection.RecordAppearanceUndo(&undo);
    f.selection.RecordSimpleAppearanceUndo(&undo, 5); // the container's children too
    // Two items for the transform, two for the appearance and four for the simple appearance: the
    // group, its two members and the shape.
    EXPECT_EQ((std::vector<int>{8, 8, 9, 9, 10, 10, 10, 10}), undo.Types());
    // Passing no undo recorder must be harmless; there is no result to check.
    f.selection.RecordTransformUndo(nullptr);
}

TEST(NuboSelection, NodesInARectangle)
{
    PageFixture f;
    TestShape* square = AddLayer(*f.page, MakeRectangle(1, 1, 2, 2));
    f.selection.Select(square, false, false);
    // Around the corner (2, 2), given with a negative width and height.
    f.selection.SelectNodesInRect(-0.2, -0.2, 2.1, 2.1);
    CZR_NuboNodeSelection& nodes = f.selection.GetNodeSelection();
    ASSERT_EQ(1u, nodes.Count());
    CZR_NuboPathNode* corner = nodes.Entries().front()->anchor;
    EXPECT_DOUBLE_EQ(2 * 96.0, corner->x);
    EXPECT_EQ(1, corner->selected);
    // Toggling a selected node takes it out, clears its flag and returns null, as there is no
    // entry left to hand back.
    EXPECT_EQ(nullptr, nodes.Select(square, corner, nodes.Entries().front()->subPath, CZR_NuboNodeSelection::kToggle));
    EXPECT_EQ(0, corner->selected);
    // The flag is set by hand, without an entry in the node selection. The next call has to build
    // the entry from the flag alone.
    corner->selected = 1;
    f.selection.SelectFlaggedNodesOfSelection();
    EXPECT_EQ(1u, nodes.Count());
    // Deselecting the objects takes their nodes along, both the entries and the flags on the path.
    f.selection.DeselectAll();
    EXPECT_EQ(0u, nodes.Count());
    EXPECT_EQ(0, corner->selected);
}

TEST(NuboSelection, MovingALargeLayerKeepsEveryBoxRight)
{
    // A layer group of many shapes inside a folder: each box, the group's and the page's follow.
    PageFixture f;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    // The lefts run from 0 to 4.99, so the widest right edge is 5.99 before the move.
    for (int i = 0; i < 500; ++i)
        AddTo(*group, MakeRectangle(i * 0.01, 0, i * 0.01 + 1, 1));
    auto nested = std::make_unique<CZR_NuboObjectGroup>();
    TestShape* deep = AddTo(*nested, MakeRectangle(0, 5, 1, 6));
    CZR_NuboObjectGroup* nestedRaw = AddTo(*group, std::move(nested));
    CZR_NuboObjectGroup* layer = AddLayer(*f.page, std::move(group));
    AddLayer(*f.page, MakeRectangle(-1, -1, 0, 0));
    // Moved directly, without a selection. The container itself must shift its members at every
    // depth and then pass the new box up to the page.
    layer->Move(2.0, 1.0, kMatrixCommit);
    ExpectCorner(*deep, 2.0, 6.0);
    ExpectCorner(*nestedRaw, 2.0, 6.0);
    const InchBox box = BoxOf(*layer);
    EXPECT_NEAR(2.0, box.left, 1e-9);
    EXPECT_NEAR(1.0, box.top, 1e-9);
    EXPECT_NEAR(2.0 + 4.99 + 1.0, box.right, 1e-9);
    EXPECT_NEAR(7.0, box.bottom, 1e-9);
    // The lowest edge comes from the deeply nested shape: 6 + 1 = 7. The page's left edge stays at
    // -1, set by the other layer that did not move.
    EXPECT_NEAR(7.0, BoxOf(f.root).bottom, 1e-9);
    EXPECT_NEAR(-1.0, BoxOf(f.root).left, 1e-9);
    // Without the ancestors the group still knows its own box; the page is told afterwards.
    layer->Move(1.0, 0.0, kMatrixCommit | kMatrixNoAncestors);
    EXPECT_NEAR(3.0, BoxOf(*layer).left, 1e-9);
    EXPECT_NEAR(7.99, BoxOf(f.root).right, 1e-9);
    layer->UpdateBounds();
    EXPECT_NEAR(8.99, BoxOf(f.root).right, 1e-9);
}

} // namespace unity_NuboSelectionTest
