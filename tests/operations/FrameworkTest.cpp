/*
 * Exercises the shared operation base through small object trees: what an add accepts, what the
 * collecting walks return, how a result takes the place of its inputs, and when an operation
 * counts as changed. An add records the object itself as an input and, separately, what was
 * collected from it, so the checks compare both lists. Inputs pile up from one add to the next
 * until Reset, so a check that needs a clean start uses a new operation or resets first. Trees
 * built with the page fixture are reused within a test, so visibility and lock flags are put back
 * before later checks.
 */
#include "operations/NuboObjectUtilsBase.h"
#include "operations/offset/NuboObjectUtilsOffset.h"

#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

namespace unity_FrameworkTest {

TEST(ObjectUtilsFramework, FiltersFoldersAndGroupsAsTheyAreAdded)
{
    PageFixture f;
    auto* folder = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObject* a = AddTo(*folder, MakeRect(0, 0, 10, 10));
    CZR_NuboObject* b = AddTo(*folder, MakeRect(20, 0, 30, 10));
    auto* group = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    CZR_NuboObject* g1 = AddTo(*group, MakeRect(0, 20, 10, 30));
    CZR_NuboObject* g2 = AddTo(*group, MakeRect(20, 20, 30, 30));

    // One folder with two squares is added under each filter. The count is of collected children,
    // not of the folder: an accepted folder gives 2 collected objects but one input, a refused one
    // gives 0 of both. The last row shows that each filter looks at its own flag, as a hidden
    // folder passes the locked filter.
    struct Case {
        const char* what;
        bool lockChildren, hideFolder;
        uint32_t filter;
        long accepted;
    } cases[] = {
        {"all locked, locked refused", true, false, CZR_NuboObjectUtilsBase::kSkipLocked, 0},
        {"all locked, no filter", true, false, 0, 2},
        {"hidden folder, hidden refused", false, true, CZR_NuboObjectUtilsBase::kSkipHidden, 0},
        {"hidden folder, locked refused", false, true, CZR_NuboObjectUtilsBase::kSkipLocked, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->SetLocked(c.lockChildren);
        b->SetLocked(c.lockChildren);
        folder->SetVisible(!c.hideFolder);
        if (c.hideFolder)
            a->SetVisible(true); // a visible child does not open a hidden folder
        CZR_NuboObjectUtilsBase operation;
        NuboObjectList leaves;
        operation.CollectLeafObjects(leaves, 0);
        EXPECT_TRUE(leaves.empty()); // nothing collected yet, out untouched
        EXPECT_EQ(c.accepted, operation.AddObject(folder, c.filter));
        EXPECT_EQ(c.accepted > 0 ? 1u : 0u, operation.Inputs().size());
        EXPECT_EQ(static_cast<size_t>(c.accepted), operation.Collected().size());
    }
    // The last row leaves the folder hidden, and the same tree is used again below.
    a->SetLocked(false);
    b->SetLocked(false);
    folder->SetVisible(true);

    // The changed flag follows what was accepted.
    CZR_NuboObjectUtilsBase operation;
    // A new operation counts as changed before anything has been added.
    EXPECT_TRUE(operation.IsChanged());
    operation.AddObject(group, 0);
    // A group is collected whole; its leaves come from the walk.
    EXPECT_EQ(NuboObjectList{group}, operation.Collected());
    NuboObjectList leaves;
    operation.CollectLeafObjects(leaves, 0);
    EXPECT_EQ((NuboObjectList{g1, g2}), leaves);
    // The group was added with no filter while this square was still visible, so the hiding takes
    // effect in the walk, which applies its own filter at the time of the call.
    g2->SetVisible(false);
    leaves.clear();
    operation.CollectLeafObjects(leaves, CZR_NuboObjectUtilsBase::kSkipHidden);
    EXPECT_EQ(NuboObjectList{g1}, leaves);
    g2->SetVisible(true);

    EXPECT_EQ(0, operation.AddObject(nullptr, 0));
    operation.Reset();
    EXPECT_TRUE(operation.Inputs().empty());
    EXPECT_TRUE(operation.Collected().empty());
    // Each layer of the page becomes an input. The folder is opened into its two squares, while
    // the group is collected whole, so two inputs give three collected objects.
    operation.AddPage(f.page, 0);
    EXPECT_EQ((NuboObjectList{folder, group}), operation.Inputs());
    EXPECT_EQ((NuboObjectList{a, b, group}), operation.Collected());
    // The lookup climbs from a nested object to the input that holds it, even for a leaf such as
    // g2 that is not in the collected list itself.
    EXPECT_EQ(folder, operation.FindInput(b));
    EXPECT_EQ(group, operation.FindInput(g2));
    EXPECT_EQ(nullptr, operation.FindInput(nullptr));
    EXPECT_EQ(folder, operation.GetResult());

    PathBox box;
    EXPECT_FALSE(CZR_NuboObjectUtilsBase::GetInputBounds({}, box));
    ASSERT_TRUE(CZR_NuboObjectUtilsBase::GetInputBounds({a, g2}, box));
    // The union of 0..10 and 20..30 on both axes is 0..30.
    EXPECT_EQ((PathBox{0, 0, 30, 30}), box);
}

TEST(ObjectUtilsFramework, WalksLayersAndPathObjects)
{
    PageFixture f;
    auto* layerA = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    auto* layerB = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    CZR_NuboObject* a1 = AddTo(*layerA, MakeRect(0, 0, 10, 10));
    CZR_NuboObject* b1 = AddTo(*layerB, MakeRect(0, 0, 10, 10));
    auto* inner = AddTo(*layerA, std::make_unique<CZR_NuboObjectGroup>());
    CZR_NuboObject* a2 = AddTo(*inner, MakeRect(5, 5, 10, 10));
    CZR_NuboObject* empty = AddTo(*inner, std::make_unique<CZR_NuboObjectShape>());

    CZR_NuboObjectUtilsBase operation;
    NuboObjectList layers;
    // Each object is mapped to its top layer, however deep it lies: a2 sits in a nested group and
    // still gives layerA. Only neighbouring repeats are merged, so A, B, A stays three entries
    // while a1, a2, layerB gives two. The second call reuses the list without clearing it, so the
    // old entries must be replaced.
    operation.GetLayers({a1, b1, a2}, layers);
    EXPECT_EQ((NuboObjectList{layerA, layerB, layerA}), layers);
    operation.GetLayers({a1, a2, layerB}, layers);
    EXPECT_EQ((NuboObjectList{layerA, layerB}), layers);

    // Children before parents; the empty shape and the groups without own paths are left out.
    operation.AddObject(inner, 0);
    operation.AddObject(b1, 0);
    NuboObjectList paths;
    operation.CollectPathObjects(paths);
    EXPECT_EQ((NuboObjectList{a2, b1}), paths);
    (void)empty;
}

TEST(ObjectUtilsFramework, ReplacesInputsAtTheAnchorAndRemovesEmptyObjects)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObject* before = AddTo(*layer, MakeRect(0, 0, 1, 1));
    CZR_NuboObject* x = AddTo(*layer, MakeRect(0, 0, 10, 10));
    CZR_NuboObject* y = AddTo(*layer, MakeRect(20, 0, 30, 10));
    CZR_NuboObject* z = AddTo(*layer, MakeRect(40, 0, 50, 10));
    CZR_NuboObjectUtilsBase operation;
    operation.AddObject(x, 0);
    operation.AddObject(y, 0);
    operation.AddObject(z, 0);
    auto result = MakeRect(0, 0, 50, 10);
    // The pointer is taken before the move, which empties the unique_ptr.
    CZR_NuboObject* placed = result.get();
    ASSERT_TRUE(operation.ReplaceInputs(std::move(result)));
    EXPECT_EQ(placed, operation.GetPlaced());
    ASSERT_EQ(2u, layer->GetChildCount());
    EXPECT_EQ(before, layer->GetChild(0));
    EXPECT_EQ(placed, layer->GetChild(1));
    // The replaced inputs keep their three slots, but as null, so the list holds no pointers to
    // objects that have left the tree.
    EXPECT_EQ((NuboObjectList{nullptr, nullptr, nullptr}), operation.Inputs());

    // An input without a parent has no place to give.
    CZR_NuboObjectUtilsBase loose;
    auto alone = MakeRect(0, 0, 1, 1);
    loose.AddObject(alone.get(), 0);
    EXPECT_FALSE(loose.ReplaceInputs(MakeRect(0, 0, 2, 2)));
    EXPECT_FALSE(loose.ReplaceObject(alone.get(), MakeRect(0, 0, 2, 2)));

    // Empty children go first, then the group they leave empty.
    auto* group = AddTo(*layer, std::make_unique<CZR_NuboObjectGroup>());
    AddTo(*group, std::make_unique<CZR_NuboObjectShape>());
    AddTo(*group, std::make_unique<CZR_NuboObjectShape>());
    group->UpdateBoundsFromChildren();
    std::vector<std::unique_ptr<CZR_NuboObject>> detached;
    // Ownership of the removed objects passes to the list, two shapes and then their group, which
    // keeps the group pointer valid for the comparison below.
    EXPECT_TRUE(operation.RemoveEmptyObjects(group, detached));
    EXPECT_EQ(3u, detached.size());
    EXPECT_EQ(group, detached.back().get());
    EXPECT_EQ(2u, layer->GetChildCount());
    EXPECT_FALSE(operation.RemoveEmptyObjects(placed, detached));
}

TEST(ObjectUtilsFramework, OnlyAnAcceptedAddMarksTheOperationChanged)
{
    auto square = MakeRect(0, 0, 10, 10);
    CZR_NuboObjectGroupFolder lockedFolder;
    // The only child is locked, so the same folder can be refused with the filter and accepted
    // without it.
    AddTo(lockedFolder, MakeRect(0, 0, 1, 1))->SetLocked(true);
    CZR_NuboObjectUtilsOffset offset;
    EXPECT_TRUE(offset.IsChanged());
    offset.AddObject(square.get(), 0);
    CZR_NuboOffsetParams params;
    params.distance = 1;
    // Running the operation clears the changed flag, which gives the adds below a known state to
    // start from.
    offset.OffsetEach(params);
    EXPECT_FALSE(offset.IsChanged()); // the sources are extracted
    EXPECT_EQ(0, offset.AddObject(&lockedFolder, CZR_NuboObjectUtilsBase::kSkipLocked));
    EXPECT_FALSE(offset.IsChanged());
    // The refused folder is not recorded as an input either; only the square is.
    EXPECT_EQ(1u, offset.Inputs().size());
    EXPECT_EQ(1, offset.AddObject(&lockedFolder, 0));
    EXPECT_TRUE(offset.IsChanged());
    offset.OffsetEach(params);
    offset.Reset();
    // Reset brings back the state of a new operation, although the run just before it had cleared
    // the flag.
    EXPECT_TRUE(offset.IsChanged());
}

} // namespace unity_FrameworkTest
