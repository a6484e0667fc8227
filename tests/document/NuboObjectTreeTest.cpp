#include "document/NuboObject.h"

#include "tests/document/NuboObjectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace unity_NuboObjectTreeTest {

namespace {

std::vector<CZR_NuboObject*> Order(const CZR_NuboObject& parent)
{
    std::vector<CZR_NuboObject*> order;
    for (const auto& child : parent.GetChildren())
        order.push_back(child.get());
    return order;
}

} // namespace

TEST(NuboObjectTree, InsertPlacesByIndexAndKeepsAnExistingChild)
{
    TestContainer group;
    auto* a = AddTo(group, std::make_unique<TestShape>());
    auto* b = AddTo(group, std::make_unique<TestShape>());
    const struct {
        long index;
        size_t expected;
    } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {99, 2}};
    for (const auto& c : cases) {
        auto child = std::make_unique<TestShape>();
        CZR_NuboObject* raw = child.get();
        ASSERT_TRUE(group.InsertChild(std::move(child), c.index));
        EXPECT_EQ(group.IndexOfChild(raw), static_cast<long>(c.expected)) << c.index;
        EXPECT_EQ(raw->GetParent(), &group);
        group.RemoveChild(raw, true);
    }
    EXPECT_EQ(Order(group), (std::vector<CZR_NuboObject*>{a, b}));

    const uint32_t before = GetObjectChangeCounter();
    EXPECT_TRUE(group.InsertChild(std::unique_ptr<CZR_NuboObject>(a), 5));
    EXPECT_EQ(Order(group), (std::vector<CZR_NuboObject*>{a, b}));
    EXPECT_EQ(GetObjectChangeCounter(), before);
    EXPECT_FALSE(group.InsertChild(nullptr, 0));
}

TEST(NuboObjectTree, InsertTakesOverBoxesLayerColourAndPage)
{
    TestContainer group;
    group.SetLayerColor(0x00AA00);
    auto* first = AddTo(group, MakeRectangle(1, 1, 2, 2));
    EXPECT_EQ(group.GetCurveBox(), first->GetCurveBox());
    EXPECT_EQ(first->GetLayerColor(), 0x00AA00u);
    AddTo(group, MakeRectangle(3, 0, 4, 1));
    EXPECT_EQ(group.GetCurveBox(), (PathBox{96, 0, 384, 192}));
    // An empty group leaves the boxes alone.
    AddTo(group, std::make_unique<TestContainer>());
    EXPECT_EQ(group.GetCurveBox(), (PathBox{96, 0, 384, 192}));

    // A layer folder hands its colour on neither when inserting nor when set.
    TestContainer folder(kObjectKindLayerFolder);
    folder.SetLayerColor(0x0000FF);
    auto* layer = AddTo(folder, std::make_unique<TestContainer>());
    EXPECT_EQ(layer->GetLayerColor(), 0u);
    folder.SetLayerColor(0x00FF00);
    EXPECT_EQ(layer->GetLayerColor(), 0u);
    group.SetLayerColor(0x111111);
    EXPECT_EQ(first->GetLayerColor(), 0x111111u);
}

TEST(NuboObjectTree, RemoveHandsOutWithTheInheritedTransform)
{
    TestContainer group;
    auto* shape = AddTo(group, MakeRectangle(0, 0, 1, 1));
    group.SetMatrix(CZR_Matrix2D(1, 0, 0, 1, 96, 0), kMatrixCommit | kMatrixBookkeepingOnly);
    long index = -1;
    std::unique_ptr<CZR_NuboObject> removed = group.RemoveChild(shape, false, &index);
    ASSERT_EQ(removed.get(), shape);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(shape->GetParent(), nullptr);
    EXPECT_DOUBLE_EQ(shape->GetLeft(), 1.0); // the group's move is now its own
    EXPECT_EQ(group.GetChildCount(), 0u);

    // Deleting a child shrinks the container's boxes to what is left.
    AddTo(group, MakeRectangle(0, 0, 1, 1));
    auto* far = AddTo(group, MakeRectangle(5, 5, 6, 6));
    group.RemoveChild(far, true);
    EXPECT_EQ(group.GetCurveBox(), (PathBox{0, 0, 96, 96}));

    // Removing an object that is not a child changes nothing but still counts a change.
    TestShape stranger;
    const uint32_t before = GetObjectChangeCounter();
    EXPECT_EQ(group.RemoveChild(&stranger, false), nullptr);
    EXPECT_GT(GetObjectChangeCounter(), before);
    EXPECT_EQ(stranger.GetParent(), nullptr);
}

TEST(NuboObjectTree, DetachReplaceAndRemoveAll)
{
    TestContainer group;
    auto* a = AddTo(group, std::make_unique<TestShape>());
    auto* b = AddTo(group, std::make_unique<TestShape>());
    std::unique_ptr<CZR_NuboObject> replacement = std::make_unique<TestShape>();
    CZR_NuboObject* r = replacement.get();
    std::unique_ptr<CZR_NuboObject> old = group.ReplaceChild(a, replacement);
    EXPECT_EQ(old.get(), a);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(Order(group), (std::vector<CZR_NuboObject*>{r, b}));
    std::unique_ptr<CZR_NuboObject> again = std::make_unique<TestShape>();
    EXPECT_EQ(group.ReplaceChild(a, again), nullptr); // no longer a child
    EXPECT_NE(again, nullptr);

    std::unique_ptr<CZR_NuboObject> detached = b->Detach();
    EXPECT_EQ(detached.get(), b);
    EXPECT_EQ(detached->Detach(), nullptr);

    auto* c = AddTo(group, std::make_unique<TestShape>());
    auto* d = AddTo(group, std::make_unique<TestShape>());
    NuboOwnedObjectList all = group.RemoveAllChildren(false);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].get(), r);
    EXPECT_EQ(all[1].get(), c);
    EXPECT_EQ(all[2].get(), d);
    for (const auto& child : all)
        EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(group.GetChildCount(), 0u);
}

TEST(NuboObjectTree, DeleteChildrenEndsAsRemovingOneByOne)
{
    // Which of the three children go, in list order (3 is a stranger, repeats allowed).
    const std::vector<std::vector<int>> cases = {{1}, {2, 0}, {0, 2, 1}, {1, 0, 2}, {0, 3, 0}, {3}};
    for (const auto& which : cases) {
        TestContainer outers[2];
        TestShape stranger;
        std::vector<CZR_NuboObject*> groups;
        std::vector<std::vector<CZR_NuboObject*>> children(2);
        for (int t = 0; t < 2; ++t) {
            auto* group = AddTo(outers[t], std::make_unique<TestContainer>());
            AddTo(outers[t], MakeRectangle(20, 20, 21, 21));
            children[t] = {AddTo(*group, MakeRectangle(0, 0, 1, 1)), AddTo(*group, MakeRectangle(4, 0, 5, 2)),
                           AddTo(*group, MakeRectangle(0, 6, 3, 7)), &stranger};
            groups.push_back(group);
        }
        NuboObjectList doomed;
        // A child named twice is removed (and deleted) once: it is not asked for its parent again.
        std::vector<bool> named(children[0].size(), false);
        for (int i : which) {
            if (!named[i] && children[0][i]->GetParent() == groups[0])
                groups[0]->RemoveChild(children[0][i], true);
            named[i] = true;
            doomed.push_back(children[1][i]);
        }
        const size_t expected = 3 - groups[0]->GetChildCount();
        EXPECT_EQ(groups[1]->DeleteChildren(doomed), expected);
        EXPECT_EQ(groups[1]->GetChildCount(), groups[0]->GetChildCount());
        EXPECT_EQ(groups[1]->GetCurveBox(), groups[0]->GetCurveBox());
        EXPECT_EQ(groups[1]->GetAnchorBox(), groups[0]->GetAnchorBox());
        EXPECT_EQ(outers[1].GetCurveBox(), outers[0].GetCurveBox());
        EXPECT_EQ(stranger.GetParent(), nullptr);
    }
}

TEST(NuboObjectTree, ZOrderMovesAndCountsOnlyRealMoves)
{
    const struct {
        size_t start;
        void (CZR_NuboObject::*operation)();
        size_t end;
    } cases[] = {
        {0, &CZR_NuboObject::BringToFront, 3}, {3, &CZR_NuboObject::BringToFront, 3},
        {1, &CZR_NuboObject::BringForward, 2}, {3, &CZR_NuboObject::BringForward, 3},
        {2, &CZR_NuboObject::SendBackward, 1}, {0, &CZR_NuboObject::SendBackward, 0},
        {3, &CZR_NuboObject::SendToBack, 0},   {0, &CZR_NuboObject::SendToBack, 0},
    };
    for (const auto& c : cases) {
        TestContainer group;
        std::vector<CZR_NuboObject*> children;
        for (int i = 0; i < 4; ++i)
            children.push_back(AddTo(group, std::make_unique<TestShape>()));
        CZR_NuboObject* moving = children[c.start];
        const uint32_t before = GetObjectChangeCounter();
        (moving->*c.operation)();
        EXPECT_EQ(group.IndexOfChild(moving), static_cast<long>(c.end)) << c.start;
        EXPECT_EQ(GetObjectChangeCounter() - before, c.start == c.end ? 0u : 1u) << c.start;
    }
    TestShape alone;
    alone.BringToFront(); // no parent: nothing to do
}

TEST(NuboObjectTree, LayersDepthAndLookups)
{
    TestContainer root(kObjectKindPageRoot);
    auto* layer = AddTo(root, std::make_unique<TestContainer>());
    auto* group = AddTo(*layer, std::make_unique<TestContainer>());
    auto* shape = AddTo(*group, std::make_unique<TestShape>());
    auto* sibling = AddTo(*group, std::make_unique<TestShape>());
    EXPECT_EQ(layer->GetDepth(), 0);
    EXPECT_EQ(shape->GetDepth(), 2);
    EXPECT_EQ(shape->GetLayerObject(), layer);
    EXPECT_EQ(layer->GetLayerObject(), layer);
    EXPECT_EQ(shape->GetContainingLayer(), layer);
    EXPECT_EQ(layer->GetContainingLayer(), nullptr);
    EXPECT_EQ(sibling->GetPreviousSibling(), shape);
    EXPECT_EQ(shape->GetPreviousSibling(), nullptr);
    EXPECT_EQ(root.FindById(sibling->GetObjectId()), sibling);
    EXPECT_EQ(root.FindById(root.GetObjectId()), nullptr);
    long index = -1;
    EXPECT_EQ(group->FindChildById(sibling->GetObjectId(), &index), sibling);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(group->GetChild(2), nullptr);
    EXPECT_EQ(group->GetChild(-1), nullptr);
    EXPECT_EQ(group->IndexOfChild(nullptr), -1);
}

TEST(NuboObjectTree, LayerAttributesReachTheDescendants)
{
    TestContainer layer;
    auto* a = AddTo(layer, std::make_unique<TestShape>());
    auto* b = AddTo(layer, std::make_unique<TestShape>());
    b->SetVisible(false);
    layer.ToggleVisible(); // each inverts its own flag
    EXPECT_FALSE(layer.IsVisible());
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
    layer.SetLocked(true);
    EXPECT_TRUE(a->IsLocked());
    EXPECT_TRUE(b->IsLocked());
    layer.SetSelected(true, true);
    EXPECT_TRUE(a->IsSelected());

    TestShape text;
    text.SetKindForTest(kObjectKindTextGroup);
    text.SetExpanded(true);
    EXPECT_FALSE(text.IsExpanded());
    layer.SetExpanded(true);
    EXPECT_TRUE(layer.IsExpanded());

    NuboObjectList leaves;
    layer.SetLocked(false);
    b->SetLocked(true);
    layer.CollectLeaves(leaves, 2);
    EXPECT_EQ(leaves, (NuboObjectList{a}));
}

TEST(NuboObjectTree, DeleteEmptyContainersRecurses)
{
    TestContainer root(kObjectKindPageRoot);
    auto* keep = AddTo(root, std::make_unique<TestContainer>());
    AddTo(*keep, std::make_unique<TestShape>());
    auto* outer = AddTo(*keep, std::make_unique<TestContainer>());
    AddTo(*outer, std::make_unique<TestContainer>());
    AddTo(root, std::make_unique<TestContainer>(kObjectKindLayerFolder));
    root.DeleteEmptyContainers(true);
    EXPECT_EQ(root.GetChildCount(), 1u);
    EXPECT_EQ(keep->GetChildCount(), 2u);
    EXPECT_EQ(outer->GetChildCount(), 0u); // its empty child went; it had one when visited
}

} // namespace unity_NuboObjectTreeTest
