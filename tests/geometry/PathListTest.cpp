/*
 * Checks how a path list owns, measures and classifies its sub-paths, and the ways they enter it:
 * added whole, built through the current sub-path, copied, or taken from another list. Square
 * makes the input as a raw pointer that belongs to the list once AddSubPath accepts it. A
 * RecordingOwner counts how often a list passes on its boxes; the count runs on, so several tests
 * reset it after their setup. Reference lists share the sub-path objects of an owning list, so
 * changes made through one show in the other.
 */
#include "geometry/path/NuboPathList.h"
#include "tests/geometry/TestOwner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unity_PathListTest {

namespace {

// Compares side by side, so a failure shows each wrong edge. The values are computed rather than
// copied in places, hence the comparison within rounding. A failure is reported at a line of this
// helper; callers that loop over cases add a trace or a name.
void ExpectBox(const PathBox& box, double minX, double minY, double maxX, double maxY)
{
    EXPECT_DOUBLE_EQ(box.minX, minX);
    EXPECT_DOUBLE_EQ(box.minY, minY);
    EXPECT_DOUBLE_EQ(box.maxX, maxX);
    EXPECT_DOUBLE_EQ(box.maxY, maxY);
}

// Closing adds a fifth anchor on top of the first, so a closed square has five nodes and an open
// one four. The caller owns the result until a list accepts it.
CZR_NuboSubPath* Square(double left, double top, double size, bool close = true)
{
    auto* sp = new CZR_NuboSubPath();
    sp->MoveTo(left, top);
    sp->LineTo(left + size, top);
    sp->LineTo(left + size, top + size);
    sp->LineTo(left, top + size);
    if (close)
        sp->Close();
    return sp;
}

// The roles in list order, as ClassifyNesting leaves them: 1 for a sub-path alone in its list, 2
// for a hole and 0 for the rest.
std::vector<int> Roles(const CZR_NuboPathList& list)
{
    std::vector<int> roles;
    for (const CZR_NuboSubPath* sp : list.SubPaths())
        roles.push_back(sp->role);
    return roles;
}

TEST(PathListTest, NewListIsEmptyAndStale)
{
    CZR_NuboPathList list;
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(list.ControlBox().IsZero());
    // A list starts out stale, before anything is added, so its first classification is due from
    // the beginning.
    EXPECT_TRUE(list.IsNestingStale());
    EXPECT_FALSE(list.RefersOnly());
    EXPECT_EQ(list.CurrentSubPath(), nullptr);
}

TEST(PathListTest, AddingMergesBoxesAndNotifies)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    EXPECT_EQ(list.AddSubPath(nullptr), 0);
    ASSERT_EQ(list.AddSubPath(Square(10, 10, 10)), 1);
    // The first sub-path sets the box instead of merging with the zero box, which would have
    // stretched it to the origin.
    ExpectBox(list.ControlBox(), 10, 10, 20, 20);
    // Clears the stale state, so that the check after the next add shows that adding sets it
    // again.
    list.ClassifyNesting();
    ASSERT_EQ(list.AddSubPath(Square(50, -5, 10)), 1);
    ExpectBox(list.ControlBox(), 10, -5, 60, 20);
    ExpectBox(list.OutlineBox(), 10, -5, 60, 20);
    EXPECT_TRUE(list.IsNestingStale());
    // An empty sub-path does not pull the boxes to the origin.
    ASSERT_EQ(list.AddSubPath(new CZR_NuboSubPath()), 1);
    ExpectBox(list.ControlBox(), 10, -5, 60, 20);
    // The owner takes the boxes after every add that changes them; the empty sub-path did not.
    EXPECT_EQ(owner.boundsCalls, 2);
    ASSERT_EQ(list.AddSubPath(Square(12, 12, 2)), 1); // inside: nothing new for the owner
    EXPECT_EQ(owner.boundsCalls, 2);
    EXPECT_EQ(list.SubPathAt(0)->ownerList, &list);

    // With nothing but an empty sub-path the box stays zero, although the sub-path itself is
    // accepted.
    CZR_NuboPathList empty;
    ASSERT_EQ(empty.AddSubPath(new CZR_NuboSubPath()), 1);
    EXPECT_TRUE(empty.ControlBox().IsZero());
}

TEST(PathListTest, AddingDropsLeadingControlsAndRefusesBadSubPaths)
{
    CZR_NuboPathList list;
    auto* sp = new CZR_NuboSubPath();
    // A sub-path has to start at an anchor. The leading control is removed from the caller's own
    // object while it is added, which leaves the one anchor counted below.
    sp->AppendNode(std::make_unique<CZR_NuboPathNode>(1, 1, CZR_NuboPathNode::kControl));
    sp->AppendNode(std::make_unique<CZR_NuboPathNode>(2, 2));
    ASSERT_EQ(list.AddSubPath(sp), 1);
    EXPECT_EQ(sp->NodeCount(), 1u);
    EXPECT_EQ(list.AddSubPath(sp), 0); // already in the list: adding twice would delete twice
    EXPECT_EQ(list.Count(), 1u);

    // Refusal leaves ownership with the caller, so the list gets a plain pointer and the
    // unique_ptr still deletes the sub-path. Releasing it here would leak it.
    auto bad = std::unique_ptr<CZR_NuboSubPath>(Square(0, 0, 5));
    bad->NodeAt(2)->y = std::nan("");
    EXPECT_EQ(list.AddSubPath(bad.get()), 0); // the caller keeps it
    EXPECT_EQ(list.Count(), 1u);
}

TEST(PathListTest, RemovingRecomputesBoxesAndNotifies)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    CZR_NuboSubPath* a = Square(0, 0, 10);
    CZR_NuboSubPath* b = Square(100, 100, 10);
    list.AddSubPath(a);
    list.AddSubPath(b);
    // Lives on the stack: a list that deleted what it does not hold would fail here, not just
    // return the wrong answer.
    CZR_NuboSubPath stranger;
    EXPECT_FALSE(list.RemoveSubPath(&stranger));
    EXPECT_FALSE(list.RemoveSubPath(nullptr));
    EXPECT_FALSE(list.RemoveSubPathAt(-1));
    EXPECT_FALSE(list.RemoveSubPathAt(2));
    EXPECT_EQ(owner.boundsCalls, 2); // the two adds; nothing for the refusals

    ASSERT_TRUE(list.RemoveSubPath(b));
    ExpectBox(list.ControlBox(), 0, 0, 10, 10);
    EXPECT_EQ(owner.boundsCalls, 3);
    // Removing the last sub-path resets the control box but not the outline box, and the owner is
    // told even so. Code that reads the outline box of an empty list gets the old one.
    ASSERT_TRUE(list.RemoveSubPathAt(0));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(list.ControlBox().IsZero());
    ExpectBox(list.OutlineBox(), 0, 0, 10, 10); // left as it was
    EXPECT_EQ(owner.boundsCalls, 4);
}

// A sub-path whose boxes were never measured, or are stale after an edit, is measured when added:
// the list (and through it the owner) gets the boxes of its nodes, curves included.
TEST(PathListTest, AddingMeasuresTheSubPath)
{
    const struct {
        const char* name;
        bool curve;
        double minX, minY, maxX, maxY;
    } cases[] = {
        {"lines", false, 10, 20, 40, 60},
        {"a curve", true, 10, 20, 40, 50}, // anchors (10, 20) and (40, 20), handles at y 60: top 50
    };
    for (const auto& c : cases) {
        RecordingOwner owner;
        CZR_NuboPathList list(&owner);
        auto* sp = new CZR_NuboSubPath();
        // Built node by node with AppendNode rather than MoveTo and LineTo, which leaves the boxes
        // unmeasured until the list takes the sub-path.
        sp->AppendNode(std::make_unique<CZR_NuboPathNode>(10, 20));
        if (c.curve) {
            sp->AppendNode(std::make_unique<CZR_NuboPathNode>(10, 60, CZR_NuboPathNode::kControl));
            sp->AppendNode(std::make_unique<CZR_NuboPathNode>(40, 60, CZR_NuboPathNode::kControl));
            sp->AppendNode(std::make_unique<CZR_NuboPathNode>(40, 20));
        } else {
            sp->AppendNode(std::make_unique<CZR_NuboPathNode>(40, 60));
        }
        ASSERT_EQ(list.AddSubPath(sp), 1) << c.name;
        ExpectBox(sp->outlineBox, c.minX, c.minY, c.maxX, c.maxY);
        ExpectBox(list.OutlineBox(), c.minX, c.minY, c.maxX, c.maxY);
        // The control box goes up to the handles at y = 60 in both cases. The curve's outline
        // stops at 20 + 3/4 * 40 = 50, so a mix-up of the two boxes shows.
        EXPECT_DOUBLE_EQ(list.ControlBox().maxY, 60.0) << c.name;
        EXPECT_EQ(owner.boundsCalls, 1) << c.name;
    }
}

TEST(PathListTest, NestingClassification)
{
    struct Case {
        const char* name;
        // Plain pointers, handed to the list of their case in the loop below; each may stand in
        // one case only, or two lists would delete it.
        std::vector<CZR_NuboSubPath*> subPaths;
        std::vector<int> roles;
    };
    // An outline whose box sticks out of the outer one by less than 20 units on every side is still
    // tested point by point.
    auto* bump = new CZR_NuboSubPath();
    bump->MoveTo(10, 10);
    bump->LineTo(90, 10);
    bump->LineTo(90, 105); // 5 below the outer box, outside the outer outline
    bump->LineTo(10, 90);
    bump->Close();
    // A hole gets 2 whatever its depth, so an island within a hole is 2 as well, and order in the
    // list does not matter. In the case of the 110 square, the box from -5 to 105 encloses the
    // first one, so the first is the hole. An open outline encloses nothing, even with a closed
    // square inside it.
    Case cases[] = {
        {"single", {Square(0, 0, 10)}, {1}},
        {"square in a square", {Square(0, 0, 100), Square(25, 25, 50)}, {0, 2}},
        {"inner listed first", {Square(25, 25, 50), Square(0, 0, 100)}, {2, 0}},
        {"island in a hole is a hole too", {Square(0, 0, 100), Square(10, 10, 80), Square(30, 30, 40)}, {0, 2, 2}},
        {"side by side", {Square(0, 0, 10), Square(50, 0, 10)}, {0, 0}},
        {"open outer encloses nothing", {Square(0, 0, 100, false), Square(25, 25, 50)}, {0, 0}},
        {"box within 20 on every side, outline outside", {Square(0, 0, 100), bump}, {0, 0}},
        {"box within 20 on every side, outline inside", {Square(0, 0, 100), Square(-5, -5, 110)}, {2, 0}},
        {"box far outside", {Square(0, 0, 100), Square(50, 50, 200)}, {0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboPathList list;
        for (CZR_NuboSubPath* sp : c.subPaths)
            list.AddSubPath(sp);
        list.ClassifyNesting();
        EXPECT_FALSE(list.IsNestingStale());
        EXPECT_EQ(Roles(list), c.roles);
    }
}

TEST(PathListTest, RemoveHolesClassifiesFirstAndKeepsBoxes)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    list.AddSubPath(Square(0, 0, 100));
    list.AddSubPath(Square(25, 25, 50));
    // Lies apart on the left: it must survive, move up to index 1 when the hole before it goes,
    // and keep the left edge of the box at -300.
    list.AddSubPath(Square(-300, 0, 10));
    owner.boundsCalls = 0; // each add above told the owner; what follows is counted alone
    list.RemoveHoles();
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(Roles(list), (std::vector<int>{0, 0}));
    EXPECT_EQ(list.SubPathAt(1)->controlBox.minX, -300);
    // A hole lies within another outline, so taking it out cannot shrink the box. The list is not
    // measured again and the owner hears nothing.
    ExpectBox(list.ControlBox(), -300, 0, 100, 100);
    EXPECT_EQ(owner.boundsCalls, 0);
}

TEST(PathListTest, BuildingThroughTheCurrentSubPath)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    // LineTo on an idle list starts a sub-path at the point.
    ASSERT_TRUE(list.LineTo(5, 6));
    ASSERT_NE(list.CurrentSubPath(), nullptr);
    EXPECT_EQ(list.CurrentSubPath()->NodeCount(), 1u);
    EXPECT_EQ(list.Count(), 0u); // not in the vector until ended
    EXPECT_TRUE(list.LineTo(10, 6));
    EXPECT_TRUE(list.AddPoint(std::make_unique<CZR_NuboPathNode>(10, 12)));
    EXPECT_EQ(list.CurrentSubPath()->NodeCount(), 3u);
    ExpectBox(list.CurrentSubPath()->outlineBox, 5, 6, 10, 12);

    // Closing adds a fourth node back at (5, 6). With the close flag present the detach flag has
    // no effect, so the list owns the result and the pointer must not be deleted.
    CZR_NuboSubPath* ended = list.EndSubPath(CZR_NuboPathList::kEndClose | CZR_NuboPathList::kEndDetach);
    ASSERT_NE(ended, nullptr);
    EXPECT_TRUE(ended->closed);
    EXPECT_EQ(ended->NodeCount(), 4u);
    EXPECT_EQ(list.Count(), 1u); // closed and added: flag 4 only counts alone
    EXPECT_EQ(list.CurrentSubPath(), nullptr);
    // One call for the whole sub-path: the owner hears of it when it joins the list, not at each
    // point drawn.
    EXPECT_EQ(owner.boundsCalls, 1);
    EXPECT_EQ(list.EndSubPath(0), nullptr); // idle

    list.BeginSubPath(0, 0, 0);
    list.LineTo(1, 1);
    // Detached with the flag on its own, the sub-path joins no list and belongs to the caller, who
    // has to delete it.
    std::unique_ptr<CZR_NuboSubPath> detached(list.EndSubPath(CZR_NuboPathList::kEndDetach));
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(detached->ownerList, nullptr);

    // Beginning a sub-path ends the current one with the flags given.
    list.BeginSubPath(0, 0, 0);
    list.LineTo(50, 0);
    // Ends 0.3 units from its start at (0, 0), close enough to count as meeting, so the flag given
    // to the next BeginSubPath closes it.
    list.LineTo(0, 0.3);
    list.BeginSubPath(100, 100, CZR_NuboPathList::kEndCloseIfEndsMeet);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_TRUE(list.SubPathAt(1)->closed);
    EXPECT_EQ(list.CurrentSubPath()->FirstNode()->x, 100);

    // Nothing that is not finite gets in.
    EXPECT_EQ(list.BeginSubPath(NAN, 0, 0), nullptr);
    EXPECT_FALSE(list.LineTo(INFINITY, 0));
    EXPECT_FALSE(list.AddPoint(std::make_unique<CZR_NuboPathNode>(0, NAN)));
    // The one node is the start at (100, 100): the refused BeginSubPath did not end the current
    // sub-path, and the refused points left no trace in it.
    EXPECT_EQ(list.CurrentSubPath()->NodeCount(), 1u);
}

TEST(PathListTest, AddPointFinishesAnEmptyCurrentSubPath)
{
    CZR_NuboPathList list;
    list.LineTo(1, 1);
    // Leaves a current sub-path without nodes, a state AddPoint must cope with: it ends the empty
    // one and starts another at the new point.
    list.CurrentSubPath()->ClearNodes();
    ASSERT_TRUE(list.AddPoint(std::make_unique<CZR_NuboPathNode>(7, 8)));
    EXPECT_EQ(list.Count(), 1u); // the empty one, added as it was
    ASSERT_NE(list.CurrentSubPath(), nullptr);
    // The box is the point itself. Merging with the zero box of an empty sub-path would give 0, 0,
    // 7, 8.
    ExpectBox(list.CurrentSubPath()->controlBox, 7, 8, 7, 8);
    ExpectBox(list.CurrentSubPath()->outlineBox, 7, 8, 7, 8);

    // The current sub-path with its single node is ended first, with the flags given, and that
    // brings the count to 2.
    CZR_NuboSubPath* started =
        list.BeginSubPathAtNode(std::make_unique<CZR_NuboPathNode>(20, 20), CZR_NuboPathList::kEndClose);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(started->FirstNode()->x, 20);
}

TEST(PathListTest, CopiesAndCollection)
{
    RecordingOwner owner;
    CZR_NuboPathList source(&owner);
    source.AddSubPath(Square(0, 0, 100));
    source.AddSubPath(Square(25, 25, 50));
    source.ClassifyNesting();
    owner.boundsCalls = 0; // each add above told the owner; what follows is counted alone

    CZR_NuboPathList target(&owner);
    EXPECT_EQ(target.AppendCopies(nullptr, 0), 0);
    // The result counts the source's sub-paths, the skipped hole included: 2 is returned while one
    // copy arrives. Use Count() to learn how many were added.
    EXPECT_EQ(target.AppendCopies(&source, CZR_NuboPathList::kSkipHoles), 2);
    EXPECT_EQ(target.Count(), 1u);
    EXPECT_EQ(owner.boundsCalls, 1);
    EXPECT_TRUE(target.AppendCopyOf(&source, 1, 0));
    EXPECT_FALSE(target.AppendCopyOf(&source, 2, 0));
    EXPECT_EQ(target.Count(), 2u);
    // Skipping holes also clears the holes the target already had.
    EXPECT_FALSE(target.AppendCopyOf(&source, 1, CZR_NuboPathList::kSkipHoles));
    EXPECT_EQ(target.Count(), 1u);
    // The number to copy must be settled before the first append: a loop up to the growing count
    // would never end.
    EXPECT_EQ(target.AppendCopies(&target, 0), 1); // copying a list into itself
    EXPECT_EQ(target.Count(), 2u);

    CZR_NuboPathListReference collected;
    source.CollectSubPaths(collected, CZR_NuboPathList::kSkipHoles);
    ASSERT_EQ(collected.Count(), 1u);
    // The same object, not a copy. Collecting records the reference list in it and sets its
    // colour, while the owning list stays the owner.
    EXPECT_EQ(collected.SubPathAt(0), source.SubPathAt(0));
    EXPECT_EQ(collected.SubPathAt(0)->colour, 0x0000FFu);
    EXPECT_EQ(collected.SubPathAt(0)->referencingList, &collected);
    EXPECT_EQ(collected.SubPathAt(0)->ownerList, &source);

    CZR_NuboPathList ownerless;
    ownerless.AddSubPath(Square(0, 0, 1));
    ownerless.SubPathAt(0)->colour = 0x123456;
    ownerless.CollectSubPaths(collected, 0);
    // The colour is overwritten here too, so the value set before is lost. Without an owner the
    // result is 0xFFFFFF, where the list with an owner gave 0x0000FF.
    EXPECT_EQ(ownerless.SubPathAt(0)->colour, 0xFFFFFFu);
}

// Taking a list's sub-paths must leave the target just as copying them would: only the outline,
// role, closing, boxes and node kinds go over; the base points, colour, marks and edit state are
// those of a fresh copy.
TEST(PathListTest, TakenSubPathsAreWhatCopiesWouldBe)
{
    // Gives each sub-path and node state that a fresh copy would not have, such as base points
    // 1000 units off. Anything carried along by taking then differs from the copied list and fails
    // the comparison.
    auto fill = [](CZR_NuboPathList& list) {
        list.AddSubPath(Square(0, 0, 100));
        list.AddSubPath(Square(25, 25, 50));
        list.AddSubPath(Square(200, 0, 10, false));
        list.ClassifyNesting();
        for (CZR_NuboSubPath* subPath : list.SubPaths()) {
            subPath->colour = 0x123456;
            subPath->reserved = 7;
            subPath->scale = 3.0;
            subPath->editAnchor = subPath->FirstNode();
            for (const auto& node : subPath->Nodes()) {
                node->baseX = node->x + 1000;
                node->baseY = node->y - 1000;
                node->firstFlag = 1;
                node->selected = 1;
                node->handleDrawn = 1;
                node->shown = 0;
            }
        }
    };
    // The four combinations of the two flags, since skipping holes and resetting base points act
    // on the same sub-paths.
    for (int flags : {0, int(CZR_NuboPathList::kBaseFromCurrent), int(CZR_NuboPathList::kSkipHoles),
                      int(CZR_NuboPathList::kSkipHoles | CZR_NuboPathList::kBaseFromCurrent)}) {
        SCOPED_TRACE(flags);
        RecordingOwner copiedOwner, takenOwner, sourceOwner;
        CZR_NuboPathList copySource, takeSource(&sourceOwner);
        fill(copySource);
        fill(takeSource);
        CZR_NuboPathList copied(&copiedOwner), taken(&takenOwner);
        // Both targets already hold a sub-path, so the runs also cover appending behind it and
        // merging with its box.
        copied.AddSubPath(Square(-50, -50, 5));
        taken.AddSubPath(Square(-50, -50, 5));
        copiedOwner.boundsCalls = takenOwner.boundsCalls = sourceOwner.boundsCalls = 0;

        EXPECT_EQ(copied.AppendCopies(&copySource, flags), 3);
        // Returns 3 with holes skipped as well, the same count as AppendCopies. The source ends up
        // empty either way: a skipped hole is not left behind in it.
        EXPECT_EQ(taken.TakeSubPathsOf(takeSource, flags), 3);
        EXPECT_EQ(takeSource.Count(), 0u);
        EXPECT_TRUE(takeSource.ControlBox().IsZero());
        // The source's owner hears once that its list was emptied, not once for each sub-path
        // taken.
        EXPECT_EQ(sourceOwner.boundsCalls, 1);
        EXPECT_EQ(takenOwner.boundsCalls, copiedOwner.boundsCalls);
        ASSERT_EQ(taken.Count(), copied.Count());
        ExpectBox(taken.ControlBox(), copied.ControlBox().minX, copied.ControlBox().minY,
                  copied.ControlBox().maxX, copied.ControlBox().maxY);
        ExpectBox(taken.OutlineBox(), copied.OutlineBox().minX, copied.OutlineBox().minY,
                  copied.OutlineBox().maxX, copied.OutlineBox().maxY);
        for (size_t i = 0; i < copied.Count(); ++i) {
            SCOPED_TRACE(i);
            const CZR_NuboSubPath& a = *copied.SubPathAt(i);
            const CZR_NuboSubPath& b = *taken.SubPathAt(i);
            // Taken sub-paths are the source's own objects, so their links have to be changed
            // over: the owning list here, and below each node's owner and the chain through prev.
            // A link left as it was would point at the wrong list.
            EXPECT_EQ(b.ownerList, &taken);
            EXPECT_EQ(b.referencingList, a.referencingList);
            EXPECT_EQ(b.editAnchor, nullptr);
            EXPECT_EQ(a.editAnchor, nullptr);
            EXPECT_EQ(b.colour, a.colour);
            EXPECT_EQ(b.reserved, a.reserved);
            EXPECT_EQ(b.scale, a.scale);
            EXPECT_EQ(b.role, a.role);
            EXPECT_EQ(b.closed, a.closed);
            ASSERT_EQ(b.Nodes().size(), a.Nodes().size());
            for (size_t n = 0; n < a.Nodes().size(); ++n) {
                const CZR_NuboPathNode& p = *a.Nodes()[n];
                const CZR_NuboPathNode& q = *b.Nodes()[n];
                EXPECT_EQ(q.x, p.x);
                EXPECT_EQ(q.y, p.y);
                EXPECT_EQ(q.baseX, p.baseX);
                EXPECT_EQ(q.baseY, p.baseY);
                EXPECT_EQ(q.kind, p.kind);
                EXPECT_EQ(q.nodeType, p.nodeType);
                EXPECT_EQ(q.firstFlag, p.firstFlag);
                EXPECT_EQ(q.selected, p.selected);
                EXPECT_EQ(q.handleDrawn, p.handleDrawn);
                EXPECT_EQ(q.shown, p.shown);
                EXPECT_EQ(q.owner, &b);
                EXPECT_EQ(q.prev, n == 0 ? nullptr : b.Nodes()[n - 1].get());
            }
        }
    }
    // A list taken into itself, or from a list that only refers to its sub-paths, is copied.
    CZR_NuboPathList list;
    list.AddSubPath(Square(0, 0, 1));
    // Taking from itself would empty the list it is filling, so the call copies: one sub-path
    // becomes two.
    EXPECT_EQ(list.TakeSubPathsOf(list, 0), 1);
    EXPECT_EQ(list.Count(), 2u);
    CZR_NuboPathListReference view;
    list.CollectSubPaths(view, 0);
    CZR_NuboPathList fromView;
    // A reference list does not own its sub-paths and cannot give them away. The view keeps its
    // two entries, and the pointers in the new list differ from the originals.
    EXPECT_EQ(fromView.TakeSubPathsOf(view, 0), 2);
    EXPECT_EQ(view.Count(), 2u);
    EXPECT_EQ(fromView.Count(), 2u);
    EXPECT_NE(fromView.SubPathAt(0), list.SubPathAt(0));
}

TEST(PathListTest, ReferenceListsNeverDelete)
{
    CZR_NuboPathList owning;
    owning.AddSubPath(Square(0, 0, 100));
    owning.AddSubPath(Square(25, 25, 50));
    {
        CZR_NuboPathListReference view;
        owning.CollectSubPaths(view, 0);
        ASSERT_EQ(view.Count(), 2u);
        // Takes the hole out of the view without deleting it. The classification writes to the
        // shared sub-path, which is why the owning list's second square has role 2 at the end
        // without being classified itself.
        view.RemoveHoles();
        EXPECT_EQ(view.Count(), 1u);
        EXPECT_TRUE(view.RemoveSubPath(owning.SubPathAt(0)));
        // Put back after the hole was removed, so that Clear also meets a live shared sub-path.
        // The one added after Clear is left for the destructor.
        view.AddSubPath(owning.SubPathAt(1));
        view.Clear();
        EXPECT_EQ(view.Count(), 0u);
        view.AddSubPath(owning.SubPathAt(0));
    } // destroying the view leaves the sub-paths alive
    ASSERT_EQ(owning.Count(), 2u);
    // Reading the nodes shows that the object is still alive, which the count of pointers alone
    // would not.
    EXPECT_EQ(owning.SubPathAt(1)->NodeCount(), 5u);
    EXPECT_EQ(owning.SubPathAt(1)->role, 2);
}

TEST(PathListTest, CountsAndNodeState)
{
    CZR_NuboPathList list;
    list.AddSubPath(Square(0, 0, 10)); // five anchors, closed
    auto* curve = new CZR_NuboSubPath();
    curve->MoveTo(0, 0);
    curve->CubicTo(1, 1, 2, 1, 3, 0);
    list.AddSubPath(curve);
    EXPECT_EQ(list.CountNodes(), 9u);
    // The square counts four anchors, not five, because the closing one repeats the first. With
    // the curve's two ends that makes 6, while CountNodes gives 5 + 4 = 9.
    EXPECT_EQ(list.CountAnchors(), 6u);

    // Moves the node directly, which leaves its base point behind until StoreBasePoints copies the
    // current position into it.
    curve->NodeAt(3)->x = 30;
    curve->NodeAt(1)->handleDrawn = 1;
    list.StoreBasePoints();
    EXPECT_EQ(curve->NodeAt(3)->baseX, 30);
    list.ClearHandleMarks();
    EXPECT_EQ(curve->NodeAt(1)->handleDrawn, 0);
}

TEST(PathListTest, BoundsUpdates)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    auto* curve = new CZR_NuboSubPath();
    curve->MoveTo(0, 0);
    curve->CubicTo(0, 100, 100, 100, 100, 0);
    list.AddSubPath(Square(-10, -10, 5));
    list.AddSubPath(curve);
    owner.boundsCalls = 0; // each add above told the owner; what follows is counted alone
    // Returns the last sub-path of the list, or null for an empty list as checked at the end. It
    // measures without telling the owner; UpdateBounds is the call that tells it.
    EXPECT_EQ(list.RecomputeAllBounds(), curve);
    // The boxes differ at the bottom of the arch: 75 for the outline, 100 for the controls.
    ExpectBox(list.OutlineBox(), -10, -10, 100, 75);
    ExpectBox(list.ControlBox(), -10, -10, 100, 100);
    EXPECT_EQ(owner.boundsCalls, 0);

    list.UpdateBounds();
    EXPECT_EQ(owner.boundsCalls, 1);
    EXPECT_EQ(owner.textCalls, 1);
    // Writing to a node updates no box. The sub-path's UpdateBounds measures again and passes the
    // change on to the list, and from there to the owner, hence the second call.
    curve->NodeAt(3)->x = 200;
    curve->UpdateBounds(); // through its owner list
    EXPECT_EQ(list.OutlineBox().maxX, 200);
    EXPECT_EQ(owner.boundsCalls, 2);

    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    // Clear resets the outline box as well, unlike removing the sub-paths one at a time.
    EXPECT_TRUE(list.OutlineBox().IsZero());
    EXPECT_EQ(list.RecomputeAllBounds(), nullptr);
}

} // namespace

} // namespace unity_PathListTest
