#include "document/NuboPage.h"

#include "document/NuboDocument.h"
#include "tests/document/PageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace unity_NuboPageTest {

namespace {

std::string NameOf(const CZR_NuboObject& object)
{
    return object.GetName().ToUtf8String();
}

} // namespace

TEST(NuboPage, LayerColoursCycle)
{
    const COLORREF table[] = {RGB(221, 0, 0),     RGB(0, 221, 0),     RGB(0, 0, 221),     RGB(221, 0, 221),
                              RGB(0, 221, 221),   RGB(221, 221, 0),   RGB(255, 150, 112), RGB(180, 217, 140),
                              RGB(110, 150, 207), RGB(143, 110, 176), RGB(237, 133, 181), RGB(233, 85, 65),
                              RGB(126, 190, 51),  RGB(0, 93, 73),     RGB(225, 0, 122),   RGB(185, 163, 136),
                              RGB(76, 43, 17),    RGB(221, 0, 0)};
    PageFixture f;
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        TestShape* layer = AddLayer(*f.page, MakeRectangle(i, 0, i + 1, 1), kAddWithLayerColor);
        ASSERT_NE(nullptr, layer);
        EXPECT_EQ(table[i], layer->GetLayerColor());
        // Each new object is the top-most layer.
        EXPECT_EQ(layer, f.root.GetChildren().back().get());
        EXPECT_EQ(f.page, layer->GetPage());
    }
    TestShape* plain = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
    EXPECT_EQ(0u, plain->GetLayerColor());
}

TEST(NuboPage, AddingRecordsTheLayerAndRefusesWhatItCannotTake)
{
    PageFixture f;
    f.document.SetInsertionPoint(1.5, 2.5);
    AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
    RecordingUndo undo;
    std::unique_ptr<CZR_NuboObject> shape = MakeRectangle(2, 2, 3, 3);
    CZR_NuboObject* raw = shape.get();
    ASSERT_TRUE(f.page->AddObject(shape, 0, &undo));
    ASSERT_EQ(1u, undo.items.size());
    EXPECT_EQ(4, undo.items[0].type);
    EXPECT_EQ(raw, undo.items[0].subject);
    EXPECT_EQ(1, undo.items[0].place.pageNumber);
    EXPECT_EQ(0, undo.items[0].place.parentId);
    EXPECT_EQ(1, undo.items[0].place.index);
    EXPECT_DOUBLE_EQ(1.5, undo.items[0].place.insertionX);

    std::unique_ptr<CZR_NuboObject> none;
    EXPECT_FALSE(f.page->AddObject(none, 0, nullptr));
    // A glyph needs the text code to place it: without it the page refuses and the glyph stays ours.
    auto glyph = MakeRectangle(0, 0, 1, 1);
    glyph->SetKindForTest(kObjectKindGlyph);
    std::unique_ptr<CZR_NuboObject> glyphObject = std::move(glyph);
    EXPECT_FALSE(f.page->AddObject(glyphObject, 0, nullptr));
    EXPECT_NE(nullptr, glyphObject);
    EXPECT_EQ(2u, f.root.GetChildCount());
}

TEST(NuboPage, DeletingCascadesThroughEmptyContainers)
{
    // root -> folder -> group -> inner group -> shape (+ a sibling shape at some levels)
    const struct {
        const char* name;
        bool siblingInGroup;
        bool siblingInFolder;
        // In the order the items were recorded: the object first, then each container it emptied,
        // outwards, so that undo (newest first) has the containers back before their contents.
        std::vector<int> deletedKinds;
        size_t layersLeft;
    } cases[] = {
        {"everything empties", false, false, {2, kObjectKindGroup, kObjectKindGroup, kObjectKindLayerFolder}, 0},
        {"the folder keeps a sibling", false, true, {2, kObjectKindGroup, kObjectKindGroup}, 1},
        {"the group keeps a sibling", true, false, {2, kObjectKindGroup}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
        auto group = std::make_unique<CZR_NuboObjectGroup>();
        auto inner = std::make_unique<CZR_NuboObjectGroup>();
        TestShape* shape = AddTo(*inner, MakeRectangle(0, 0, 1, 1));
        AddTo(*group, std::move(inner));
        if (c.siblingInGroup)
            AddTo(*group, MakeRectangle(2, 2, 3, 3));
        AddTo(*folder, std::move(group));
        if (c.siblingInFolder)
            AddTo(*folder, MakeRectangle(4, 4, 5, 5));
        AddLayer(*f.page, std::move(folder));
        f.selection.Select(shape, false, false);
        RecordingUndo undo;
        ASSERT_TRUE(f.page->DeleteObject(shape, nullptr, &undo));
        std::vector<int> kinds;
        for (const auto& item : undo.items) {
            EXPECT_EQ(6, item.type);
            kinds.push_back(static_cast<const CZR_NuboObject*>(item.subject)->GetKind());
        }
        EXPECT_EQ(c.deletedKinds, kinds);
        EXPECT_EQ(c.layersLeft, f.root.GetChildCount());
        EXPECT_TRUE(f.selection.IsEmpty()); // the selection let go of the deleted shape
        EXPECT_NE(nullptr, f.page->GetRoot());
    }
    PageFixture f;
    EXPECT_FALSE(f.page->DeleteObject(nullptr, nullptr, nullptr));
    TestShape loose;
    EXPECT_FALSE(f.page->DeleteObject(&loose, nullptr, nullptr)); // not in the tree: not ours
}

TEST(NuboPage, DeletingTheTextOfATextOnPathDeletesTheGroup)
{
    PageFixture f;
    TextOnPath pair = MakeTextOnPath(1, 1);
    AddLayer(*f.page, std::move(pair.group));
    AddLayer(*f.page, MakeRectangle(5, 5, 6, 6));
    RecordingUndo undo;
    ASSERT_TRUE(f.page->DeleteObject(pair.text, nullptr, &undo));
    ASSERT_EQ(1u, undo.items.size());
    EXPECT_EQ(kObjectKindTextOnPath, static_cast<const CZR_NuboObject*>(undo.items[0].subject)->GetKind());
    EXPECT_EQ(1u, f.root.GetChildCount());
}

TEST(NuboPage, DeletingASelectionWithATextAndItsPathSelectedDeletesTheGroupOnce)
{
    PageFixture f;
    TextOnPath pair = MakeTextOnPath(1, 1);
    TestShape* text = pair.text;
    TestShape* path = pair.path;
    AddLayer(*f.page, std::move(pair.group));
    TestShape* other = AddLayer(*f.page, MakeRectangle(5, 5, 6, 6));
    f.selection.Select(text, false, false);
    f.selection.Select(path, false, false);
    f.selection.Select(other, false, false);
    const uint32_t changes = GetObjectChangeCounter();
    EXPECT_TRUE(f.page->DeleteSelection(nullptr, nullptr));
    EXPECT_TRUE(f.page->IsEmpty());
    EXPECT_TRUE(f.selection.IsEmpty());
    EXPECT_GT(GetObjectChangeCounter(), changes);
}

TEST(NuboPage, DeleteEmptyContainersByFlags)
{
    const struct {
        uint32_t flags;
        long count;
        std::vector<int> kindsLeft;
    } cases[] = {
        {kDeleteEmptyFolders, 1, {kObjectKindGroup, kObjectKindTextGroup, 2}},
        {kDeleteEmptyGroups, 1, {kObjectKindLayerFolder, kObjectKindTextGroup, 2}},
        {kDeleteEmptyTexts, 1, {kObjectKindLayerFolder, kObjectKindGroup, 2}},
        {0xFFFF, 3, {2}},
        {0, 0, {kObjectKindLayerFolder, kObjectKindGroup, kObjectKindTextGroup, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        PageFixture f;
        AddLayer(*f.page, std::make_unique<CZR_NuboObjectGroupFolder>());
        AddLayer(*f.page, std::make_unique<CZR_NuboObjectGroup>());
        auto emptyText = std::make_unique<TestShape>();
        emptyText->SetKindForTest(kObjectKindTextGroup);
        AddLayer(*f.page, std::move(emptyText));
        AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
        long count = 0;
        NuboObjectList layers;
        for (const auto& layer : f.root.GetChildren())
            layers.push_back(layer.get());
        for (CZR_NuboObject* layer : layers)
            count += f.page->DeleteEmptyContainers(layer, c.flags, nullptr);
        EXPECT_EQ(c.count, count);
        std::vector<int> kinds;
        for (const auto& layer : f.root.GetChildren())
            kinds.push_back(layer->GetKind());
        EXPECT_EQ(c.kindsLeft, kinds);
    }
}

TEST(NuboPage, SelectAllSkipsLockedAndHiddenLayersTopMostFirst)
{
    PageFixture f;
    TestShape* bottom = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
    TestShape* hidden = AddLayer(*f.page, MakeRectangle(1, 1, 2, 2));
    TestShape* upper = AddLayer(*f.page, MakeRectangle(2, 2, 3, 3));
    TestShape* locked = AddLayer(*f.page, MakeRectangle(3, 3, 4, 4));
    hidden->SetVisible(false);
    locked->SetLocked(true);
    f.page->SelectAll(true);
    EXPECT_EQ((NuboObjectList{upper, bottom}), f.selection.GetObjects());
    EXPECT_TRUE(upper->IsSelected());
    f.page->SelectAll(false);
    EXPECT_TRUE(f.selection.IsEmpty());
    EXPECT_FALSE(upper->IsSelected());
}

TEST(NuboPage, MovingTheSelectionIntoAContainer)
{
    PageFixture f;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    TestShape* existing = AddTo(*group, MakeRectangle(0, 0, 1, 1));
    CZR_NuboObjectGroup* target = AddLayer(*f.page, std::move(group));
    TestShape* a = AddLayer(*f.page, MakeRectangle(1, 1, 2, 2));
    TestShape* b = AddLayer(*f.page, MakeRectangle(2, 2, 3, 3));
    TestShape* c = AddLayer(*f.page, MakeRectangle(3, 3, 4, 4));
    for (TestShape* shape : {a, b, c})
        f.selection.Select(shape, false, false);
    f.selection.Select(target, false, false); // the target itself cannot go into itself
    ASSERT_TRUE(f.page->MoveSelectionInto(target, nullptr));
    std::vector<CZR_NuboObject*> children;
    for (const auto& child : target->GetChildren())
        children.push_back(child.get());
    EXPECT_EQ((std::vector<CZR_NuboObject*>{c, b, a, existing}), children);
    EXPECT_EQ(1u, f.root.GetChildCount());
    EXPECT_TRUE(f.selection.IsEmpty());
    EXPECT_NEAR(1.0, BoxOf(*a).left, 1e-9); // in place
    EXPECT_FALSE(f.page->MoveSelectionInto(nullptr, nullptr));
}

TEST(NuboPage, GroupingAndUngrouping)
{
    PageFixture f;
    // An empty selection makes no group.
    EXPECT_FALSE(f.page->GroupSelection());
    EXPECT_TRUE(f.page->IsEmpty());

    TestShape* a = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1), kAddWithLayerColor);
    TestShape* b = AddLayer(*f.page, MakeRectangle(2, 0, 3, 1), kAddWithLayerColor);
    f.selection.Select(a, false, false);
    f.selection.Select(b, false, false);
    ASSERT_TRUE(f.page->GroupSelection());
    ASSERT_EQ(1u, f.root.GetChildCount());
    CZR_NuboObject* group = f.root.GetChild(0);
    EXPECT_EQ(kObjectKindGroup, group->GetKind());
    EXPECT_EQ("<group>", NameOf(*group));
    EXPECT_EQ(b, group->GetChild(0)); // reverse of the selection order
    EXPECT_EQ(a, group->GetChild(1));
    EXPECT_EQ(b->GetLayerColor(), a->GetLayerColor());
    EXPECT_EQ((NuboObjectList{group}), f.selection.GetObjects());

    // A moved group inside a moved group: ungrouping the inner one keeps every shape in place.
    group->Move(1.0, 0.0, kMatrixCommit);
    auto outer = std::make_unique<CZR_NuboObjectGroup>();
    std::unique_ptr<CZR_NuboObject> taken = group->Detach();
    outer->AddChild(std::move(taken));
    CZR_NuboObjectGroup* outerRaw = AddLayer(*f.page, std::move(outer));
    outerRaw->Move(0.0, 2.0, kMatrixCommit);
    EXPECT_NEAR(1.0, BoxOf(*a).left, 1e-9);
    EXPECT_NEAR(2.0, BoxOf(*a).top, 1e-9);
    f.selection.DeselectAll();
    f.selection.Select(group, false, false);
    ASSERT_TRUE(f.page->UngroupSelection());
    EXPECT_EQ(2u, outerRaw->GetChildCount());
    EXPECT_NEAR(1.0, BoxOf(*a).left, 1e-9);
    EXPECT_NEAR(2.0, BoxOf(*a).top, 1e-9);
    EXPECT_NEAR(3.0, BoxOf(*b).left, 1e-9);
    outerRaw->Refresh(0); // a later recompute does not move them a second time
    EXPECT_NEAR(1.0, BoxOf(*a).left, 1e-9);
    EXPECT_NEAR(2.0, BoxOf(*a).top, 1e-9);
}

TEST(NuboPage, DuplicatingAndInsertingBefore)
{
    PageFixture f;
    TestShape* a = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
    TestShape* b = AddLayer(*f.page, MakeRectangle(2, 0, 3, 1));
    a->SetName(WideStringBuffer(u"A"));
    RecordingUndo undo;
    ASSERT_TRUE(f.page->DuplicateObject(a, &undo));
    ASSERT_EQ(3u, f.root.GetChildCount());
    CZR_NuboObject* copy = f.root.GetChild(2);
    EXPECT_EQ("A", NameOf(*copy));
    EXPECT_NE(a->GetObjectId(), copy->GetObjectId());
    EXPECT_EQ((std::vector<int>{4}), undo.Types());
    f.selection.Select(a, false, false);
    f.selection.Select(b, false, false);
    EXPECT_TRUE(f.page->DuplicateObject(nullptr, nullptr));
    EXPECT_EQ(5u, f.root.GetChildCount());

    // The new object lands before the child that precedes the reference.
    std::unique_ptr<CZR_NuboObject> inserted = MakeRectangle(9, 9, 10, 10);
    CZR_NuboObject* raw = inserted.get();
    ASSERT_TRUE(f.page->InsertBefore(inserted, f.root.GetChild(2)));
    EXPECT_EQ(raw, f.root.GetChild(1));
    std::unique_ptr<CZR_NuboObject> another = MakeRectangle(9, 9, 10, 10);
    TestShape loose;
    EXPECT_FALSE(f.page->InsertBefore(another, &loose));
    EXPECT_NE(nullptr, another);
}

TEST(NuboPage, PageNameAndNumberingAndLookups)
{
    PageFixture f;
    const uint32_t changes = GetObjectChangeCounter();
    f.page->SetName(WideStringBuffer(u"Page 1"));
    EXPECT_EQ(changes, GetObjectChangeCounter());
    f.page->SetName(WideStringBuffer(u"Cover"));
    EXPECT_EQ(changes + 1, GetObjectChangeCounter());
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    TestShape* inner = AddTo(*group, MakeRectangle(0, 0, 1, 1));
    CZR_NuboObjectGroup* layer = AddLayer(*f.page, std::move(group));
    TestShape* last = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
    f.page->NumberObjects();
    EXPECT_EQ(1, f.root.GetOrderNumber());
    EXPECT_EQ(2, layer->GetOrderNumber());
    EXPECT_EQ(3, inner->GetOrderNumber());
    EXPECT_EQ(4, last->GetOrderNumber());
    EXPECT_EQ(&f.root, f.page->FindObjectById(0));
    EXPECT_EQ(inner, f.page->FindObjectById(inner->GetObjectId()));
    EXPECT_EQ(nullptr, f.page->FindObjectById(-7));
}

TEST(NuboPage, SelectedTextAndTheTextOperationsWithoutTheTextCode)
{
    PageFixture f;
    TextOnPath pair = MakeTextOnPath(0, 0);
    TestShape* text = pair.text;
    CZR_NuboObject* group = AddLayer(*f.page, std::move(pair.group));
    TestShape* plain = AddLayer(*f.page, MakeText(3, 3, 4, 4));
    EXPECT_EQ(nullptr, f.page->GetSelectedText());
    f.selection.Select(group, false, false);
    EXPECT_EQ(text, f.page->GetSelectedText());
    f.selection.Select(plain, false, false);
    EXPECT_EQ(nullptr, f.page->GetSelectedText());

    // No text code: nothing converted, reported as such, and the selection stays.
    EXPECT_FALSE(f.page->TextToPathSelection());
    EXPECT_EQ(2u, f.selection.Count());
    EXPECT_FALSE(f.page->DeleteTextChars(true, nullptr)); // two selected
    f.selection.DeselectAll();
    f.selection.Select(plain, false, false);
    const uint32_t changes = GetObjectChangeCounter();
    EXPECT_TRUE(f.page->DeleteTextChars(true, nullptr));
    EXPECT_EQ(changes, GetObjectChangeCounter()); // nothing deleted, nothing counted
}

namespace {

// Signed shoelace area of an object's outline in square inches (line nodes only, as booleans make).
double AreaOf(const CZR_NuboObject& object)
{
    double area = 0.0;
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        const NodeVector& nodes = subPath->Nodes();
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
            area += nodes[i]->x * nodes[i + 1]->y - nodes[i + 1]->x * nodes[i]->y;
    }
    return std::fabs(area / 2.0) / (96.0 * 96.0);
}

std::vector<double> CoordinatesOf(const CZR_NuboObject& object)
{
    std::vector<double> out;
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
        for (const auto& node : subPath->Nodes()) {
            out.push_back(node->x);
            out.push_back(node->y);
        }
    return out;
}

} // namespace

TEST(NuboPage, ErasingCutsTheEraserOutOfWhatItCrosses)
{
    std::vector<double> erased[2];
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        PageFixture f;
        TestShape* square = AddLayer(*f.page, MakeRectangle(0, 0, 2, 2));
        square->SetName(WideStringBuffer(u"square"));
        AddLayer(*f.page, MakeRectangle(1.2, 1.2, 1.8, 1.8)); // wholly under the eraser
        AddLayer(*f.page, MakeRectangle(5, 5, 6, 6)); // away from it
        auto eraser = MakeRectangle(1, 1, 3, 3);
        // Both forms of the call erase alike (the flag only tells the tool's two modes apart).
        EXPECT_EQ(2, f.page->EraseWith(eraser.get(), form == 0, nullptr));
        ASSERT_EQ(2u, f.root.GetChildCount());
        const CZR_NuboObject* rest = f.root.GetChild(0);
        EXPECT_EQ("square", NameOf(*rest));
        EXPECT_EQ(1u, rest->OwnPathList().Count());
        EXPECT_NEAR(3.0, AreaOf(*rest), 1e-9);
        const InchBox box = BoxOf(*rest);
        EXPECT_NEAR(0.0, box.left, 1e-9);
        EXPECT_NEAR(2.0, box.bottom, 1e-9);
        EXPECT_NEAR(5.0, BoxOf(*f.root.GetChild(1)).left, 1e-9);
        erased[form] = CoordinatesOf(*rest);
        EXPECT_EQ(nullptr, eraser->GetParent()); // the eraser stays the caller's
    }
    EXPECT_EQ(erased[0], erased[1]);

    PageFixture f;
    AddLayer(*f.page, MakeRectangle(0, 0, 2, 2));
    EXPECT_EQ(0, f.page->EraseWith(nullptr, true, nullptr));
    auto away = MakeRectangle(7, 7, 8, 8);
    EXPECT_EQ(0, f.page->EraseWith(away.get(), true, nullptr));
    EXPECT_NEAR(4.0, AreaOf(*f.root.GetChild(0)), 1e-9);
}

TEST(NuboPage, MergingAStrokeUnitesItWithTheObjectItTouches)
{
    PageFixture f;
    TestShape* target = AddLayer(*f.page, MakeRectangle(0, 0, 2, 2));
    target->SetName(WideStringBuffer(u"drawing"));
    target->SetFillColor(0x0000FF);
    auto stroke = MakeRectangle(1, 1, 3, 3);
    stroke->SetFillColor(0x00FF00);
    EXPECT_EQ(1, f.page->MergeStroke(stroke.get()));
    ASSERT_EQ(1u, f.root.GetChildCount());
    const CZR_NuboObject* merged = f.root.GetChild(0);
    EXPECT_NE(target, merged);
    EXPECT_EQ("drawing", NameOf(*merged)); // the target's name is kept
    EXPECT_EQ(1u, merged->OwnPathList().Count());
    EXPECT_NEAR(7.0, AreaOf(*merged), 1e-9);
    const InchBox box = BoxOf(*merged);
    EXPECT_NEAR(3.0, box.right, 1e-9);
    EXPECT_NEAR(3.0, box.bottom, 1e-9);

    auto away = MakeRectangle(7, 7, 8, 8);
    EXPECT_EQ(0, f.page->MergeStroke(away.get()));
    EXPECT_EQ(f.root.GetChild(0), f.page->FindTouchedObject(stroke.get(), f.root.GetChild(0)));
    EXPECT_EQ(nullptr, f.page->FindTouchedObject(away.get(), f.root.GetChild(0)));
}

TEST(NuboPage, UnitingOutlinesForExport)
{
    auto a = MakeRectangle(0, 0, 2, 2);
    auto b = MakeRectangle(1, 1, 3, 3);
    auto c = MakeRectangle(5, 0, 6, 1);
    a->SetFillColor(0x123456);
    EXPECT_EQ(nullptr, CZR_NuboPage::UniteObjects({a.get()}, 0.5));
    EXPECT_EQ(nullptr, CZR_NuboPage::UniteObjects({}, 0.5));
    EXPECT_EQ(nullptr, CZR_NuboPage::UniteObjects({a.get(), b.get()}, -1.0));

    std::unique_ptr<CZR_NuboObject> two = CZR_NuboPage::UniteObjects({a.get(), b.get()}, 0.5);
    ASSERT_NE(nullptr, two);
    EXPECT_EQ(nullptr, two->GetParent());
    EXPECT_EQ(1u, two->OwnPathList().Count()); // the overlap makes one outline
    const InchBox box = BoxOf(*two);
    EXPECT_NEAR(0.0, box.left, 0.02);
    EXPECT_NEAR(0.0, box.top, 0.02);
    EXPECT_NEAR(3.0, box.right, 0.02);
    EXPECT_NEAR(3.0, box.bottom, 0.02);
    COLORREF fill = 0;
    two->GetFillColor(fill);
    EXPECT_EQ(0x123456u, fill); // the first object's style

    std::unique_ptr<CZR_NuboObject> three = CZR_NuboPage::UniteObjects({a.get(), b.get(), c.get()}, 0.5);
    ASSERT_NE(nullptr, three);
    EXPECT_EQ(2u, three->OwnPathList().Count());
    EXPECT_NEAR(6.0, BoxOf(*three).right, 0.02);
}

} // namespace unity_NuboPageTest
