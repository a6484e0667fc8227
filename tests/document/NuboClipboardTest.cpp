#include "document/NuboClipboard.h"

#include "document/NuboDocument.h"
#include "document/NuboObjectHiliteBox.h"
#include "tests/document/PageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace unity_NuboClipboardTest {

namespace {

struct ClipboardFixture : PageFixture {
    CZR_NuboClipboard clipboard;
};

std::string NameOf(const CZR_NuboObject& object)
{
    return object.GetName().ToUtf8String();
}

} // namespace

TEST(NuboClipboard, PasteOffsetsAndNames)
{
    const struct {
        const char* name;
        const char16_t* objectName;
        std::vector<bool> offsets; // one paste each
        std::vector<double> lefts;
        std::vector<std::string> names;
    } cases[] = {
        {"three pastes", u"Star", {true, true, true}, {1.25, 1.5, 1.75}, {"Star (1)", "Star (2)", "Star (3)"}},
        {"in place, then a paste", u"Star", {false, true}, {1.0, 1.25}, {"Star (1)", "Star (2)"}},
        {"an unnamed object", u"", {true}, {1.25}, {" (1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardFixture f;
        TestShape* star = AddLayer(*f.page, MakeRectangle(1, 1, 2, 2));
        star->SetName(WideStringBuffer(c.objectName));
        f.selection.Select(star, false, false);
        ASSERT_TRUE(f.clipboard.Copy(&f.selection));
        EXPECT_EQ(1, f.clipboard.GetPasteCounter());
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(f.clipboard.Paste(f.page, c.offsets[i], nullptr, nullptr));
            CZR_NuboObject* pasted = f.root.GetChildren().back().get();
            EXPECT_NEAR(c.lefts[i], BoxOf(*pasted).left, 1e-9);
            EXPECT_NEAR(c.lefts[i], BoxOf(*pasted).top, 1e-9);
            EXPECT_EQ(c.names[i], NameOf(*pasted));
            EXPECT_EQ((NuboObjectList{pasted}), f.selection.GetObjects()); // exactly the pasted ones
        }
        EXPECT_NEAR(1.0, BoxOf(*star).left, 1e-9); // the source stays
    }
    CZR_NuboClipboard clipboard;
    EXPECT_FALSE(clipboard.Copy(nullptr));
    EXPECT_FALSE(clipboard.Paste(nullptr, true, nullptr, nullptr));
    ClipboardFixture empty;
    EXPECT_TRUE(clipboard.Paste(empty.page, true, nullptr, nullptr)); // nothing held: nothing pasted
    EXPECT_TRUE(empty.page->IsEmpty());
}

TEST(NuboClipboard, CopiesKeepTheirPlaceOutOfTransformedGroupsAndComeOutInReverse)
{
    ClipboardFixture f;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    TestShape* inside = AddTo(*group, MakeRectangle(1, 1, 3, 2));
    CZR_NuboObjectGroup* layer = AddLayer(*f.page, std::move(group));
    layer->SetRotateCenter(0.0, 0.0);
    layer->RotateAbout(90.0, 90.0, kMatrixCommit);
    layer->Move(5.0, 0.0, kMatrixCommit);
    const InchBox shown = BoxOf(*inside);
    TestShape* other = AddLayer(*f.page, MakeRectangle(8, 8, 9, 9));
    f.selection.Select(inside, false, false);
    f.selection.Select(other, false, false);
    ASSERT_TRUE(f.clipboard.Copy(&f.selection));
    ASSERT_EQ(2u, f.clipboard.GetObjects().size());
    EXPECT_NEAR(other->GetCurveBox().minX, f.clipboard.GetObjects()[0]->GetCurveBox().minX, 1e-9);
    RecordingUndo undo;
    ASSERT_TRUE(f.clipboard.Paste(f.page, false, &undo, nullptr));
    EXPECT_EQ((std::vector<int>{4, 4}), undo.Types());
    // The clone of the last selected object is pasted first.
    CZR_NuboObject* pastedOther = f.root.GetChild(2);
    CZR_NuboObject* pastedInside = f.root.GetChild(3);
    EXPECT_NEAR(8.0, BoxOf(*pastedOther).left, 1e-9);
    const InchBox pasted = BoxOf(*pastedInside);
    EXPECT_NEAR(shown.left, pasted.left, 1e-9);
    EXPECT_NEAR(shown.top, pasted.top, 1e-9);
    EXPECT_NEAR(shown.right, pasted.right, 1e-9);
    EXPECT_NEAR(shown.bottom, pasted.bottom, 1e-9);
    pastedInside->Refresh(0); // a layer of its own now: it stays where it was shown
    EXPECT_NEAR(shown.left, BoxOf(*pastedInside).left, 1e-9);
    // The size of the copied selection.
    EXPECT_NEAR(9.0 - shown.left, f.clipboard.GetWidth(), 1e-9);
}

TEST(NuboClipboard, HiddenOrLockedClonesArePastedButNotSelected)
{
    ClipboardFixture f;
    TestShape* hidden = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
    TestShape* shown = AddLayer(*f.page, MakeRectangle(2, 0, 3, 1));
    hidden->SetVisible(false);
    f.selection.Select(hidden, false, true);
    f.selection.Select(shown, false, false);
    ASSERT_TRUE(f.clipboard.Copy(&f.selection));
    ASSERT_TRUE(f.clipboard.Paste(f.page, true, nullptr, nullptr));
    EXPECT_EQ(4u, f.root.GetChildCount());
    ASSERT_EQ(1u, f.selection.Count());
    EXPECT_NEAR(2.25, BoxOf(*f.selection.GetObjects()[0]).left, 1e-9);
}

TEST(NuboClipboard, SizeIsTheTrueExtentAlsoAtNegativeCoordinates)
{
    const struct {
        const char* name;
        std::vector<InchBox> boxes;
        double width, height;
    } cases[] = {
        {"one object", {{-5, -5, -4, -3}}, 1, 2},
        {"both left of and above the origin", {{-5, -5, -4, -4}, {-3, -3, -2, -2}}, 3, 3},
        {"across the origin", {{-1, -1, 0, 0}, {1, 1, 2, 3}}, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardFixture f;
        for (const InchBox& box : c.boxes)
            f.selection.Select(AddLayer(*f.page, MakeRectangle(box.left, box.top, box.right, box.bottom)), false,
                               false);
        ASSERT_TRUE(f.clipboard.Copy(&f.selection));
        double w = -1, h = -1;
        f.clipboard.GetSize(w, h);
        EXPECT_NEAR(c.width, w, 1e-9);
        EXPECT_NEAR(c.height, h, 1e-9);
    }
    CZR_NuboClipboard empty;
    double w = -1, h = -1;
    empty.GetSize(w, h);
    EXPECT_EQ(0.0, w);
    EXPECT_EQ(0.0, h);
}

TEST(NuboClipboard, AutoFill)
{
    ClipboardFixture f;
    TestShape* source = AddLayer(*f.page, MakeRectangle(7, 7, 8, 8));
    f.selection.Select(source, false, false);
    ASSERT_TRUE(f.clipboard.Copy(&f.selection));
    NuboFillArea area;
    area.x0 = 0;
    area.x1 = 3.5;
    area.y0 = 0;
    area.y1 = 2.5;
    ASSERT_TRUE(f.clipboard.FillWithCopies(f.clipboard.GetObjectList(), f.page, area));
    CZR_NuboObject* folder = f.root.GetChildren().back().get();
    EXPECT_EQ(kObjectKindLayerFolder, folder->GetKind());
    EXPECT_EQ("<Fill>", NameOf(*folder));
    ASSERT_EQ(6u, folder->GetChildCount());
    const double expected[6][2] = {{0.1, 0.1}, {1.2, 0.1}, {2.3, 0.1}, {0.1, 1.2}, {1.2, 1.2}, {2.3, 1.2}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(expected[i][0], BoxOf(*folder->GetChild(i)).left, 1e-9) << i;
        EXPECT_NEAR(expected[i][1], BoxOf(*folder->GetChild(i)).top, 1e-9) << i;
    }
    // An area smaller than one copy and the gap: an empty folder.
    area.x1 = 1.0;
    ASSERT_TRUE(f.clipboard.FillWithCopies(f.clipboard.GetObjectList(), f.page, area));
    EXPECT_EQ(0u, f.root.GetChildren().back()->GetChildCount());
    // Millions of copies are refused rather than made.
    auto tiny = MakeRectangle(0, 0, 0.0001, 0.0001);
    area = {};
    area.x1 = area.y1 = 1000.0;
    area.gap = 0.0;
    const size_t layers = f.root.GetChildCount();
    EXPECT_FALSE(f.clipboard.FillWithCopies({tiny.get()}, f.page, area));
    EXPECT_EQ(layers, f.root.GetChildCount());
    EXPECT_FALSE(f.clipboard.FillWithCopies({}, nullptr, area));
}

TEST(NuboObjectHiliteBox, RectangleCornersAndClones)
{
    CZR_NuboObjectHiliteBox box;
    EXPECT_EQ(kObjectKindHighlightBox, box.GetKind());
    ASSERT_TRUE(box.SetRect(2.0, 3.0));
    const struct {
        CZR_NuboPathNode* node;
        double x, y;
    } corners[] = {
        {box.GetTopLeft(), 0, 0}, {box.GetTopRight(), 2, 0}, {box.GetBottomRight(), 2, 3}, {box.GetBottomLeft(), 0, 3}};
    for (const auto& c : corners) {
        ASSERT_NE(nullptr, c.node);
        EXPECT_DOUBLE_EQ(c.x, c.node->x);
        EXPECT_DOUBLE_EQ(c.y, c.node->y);
    }
    ASSERT_TRUE(box.SetRect(4.0, 1.0)); // again: one rectangle, not two
    EXPECT_EQ(1u, box.OwnPathList().Count());
    EXPECT_DOUBLE_EQ(4.0, box.GetBottomRight()->x);
    EXPECT_FALSE(box.SetRect(std::nan(""), 1.0));

    ASSERT_TRUE(box.SetRect(2.0, 3.0));
    std::unique_ptr<CZR_NuboObject> copy = box.Clone(kCloneGeometry | kCloneKeepId, 0);
    auto* clone = dynamic_cast<CZR_NuboObjectHiliteBox*>(copy.get());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(box.GetObjectId(), clone->GetObjectId());
    ASSERT_NE(nullptr, clone->GetBottomRight());
    EXPECT_NE(box.GetBottomRight(), clone->GetBottomRight()); // its own nodes
    EXPECT_DOUBLE_EQ(2.0, clone->GetBottomRight()->x);
    EXPECT_EQ(box.GetCurveBox(), clone->GetCurveBox());
}

} // namespace unity_NuboClipboardTest
