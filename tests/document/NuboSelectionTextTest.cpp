#include "document/NuboSelection.h"

#include "document/NuboDocument.h"
#include "tests/document/PageTestSupport.h"

#include <gtest/gtest.h>

namespace unity_NuboSelectionTextTest {

namespace {

struct TextFixture : PageFixture {
    FakeTextServices text;
};

} // namespace

TEST(NuboSelectionText, ArchAngleNormalisation)
{
    const struct {
        int32_t given, stored;
    } cases[] = {{725, 5}, {-725, -5}, {360, 0}, {-360, 0}, {-359, -359}, {359, 359}, {-400, -40}, {-720, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.stored, CZR_NuboSelection::NormaliseArchAngle(c.given)) << c.given;

    TextFixture f;
    TestShape* arched = AddLayer(*f.page, MakeText(0, 0, 1, 1));
    f.text.State(*arched).layout = kTextLayoutArched;
    f.selection.Select(arched, false, false);
    RecordingUndo undo;
    EXPECT_TRUE(f.selection.SetArchAngle(725, &undo));
    EXPECT_EQ(5, f.selection.GetArchAngle());
    EXPECT_EQ(1, f.text.State(*arched).layouts);
    EXPECT_TRUE(f.selection.SetArchAngle(5, &undo)); // unchanged: recorded, not laid out again
    EXPECT_EQ(1, f.text.State(*arched).layouts);
    EXPECT_EQ((std::vector<int>{15, 15}), undo.Types());
    EXPECT_TRUE(f.selection.SetArchDirection(1, nullptr));
    EXPECT_EQ(1, f.selection.GetArchDirection());
    EXPECT_FALSE(f.selection.SetArchRadius(0.0, nullptr));
    EXPECT_TRUE(f.selection.SetArchRadius(4.5, nullptr));
    EXPECT_DOUBLE_EQ(4.5, f.selection.GetArchRadius());
}

TEST(NuboSelectionText, ArchAndPathValuesWithoutSuchATextSelected)
{
    TextFixture f;
    f.selection.Select(AddLayer(*f.page, MakeRectangle(0, 0, 1, 1)), false, false);
    EXPECT_DOUBLE_EQ(3.0, f.selection.GetArchRadius());
    EXPECT_EQ(0, f.selection.GetArchAngle());
    EXPECT_EQ(0, f.selection.GetArchDirection());
    EXPECT_DOUBLE_EQ(0.0, f.selection.GetPathTextOffset());
    EXPECT_FALSE(f.selection.SetPathTextOffset(1.0, nullptr));
}

TEST(NuboSelectionText, PropertiesReachTheSelectedTextsWithAnItemEach)
{
    TextFixture f;
    TextOnPath pair = MakeTextOnPath(0, 0);
    TestShape* pathText = pair.text;
    f.text.State(*pathText).layout = kTextLayoutOnPath;
    CZR_NuboObject* group = AddLayer(*f.page, std::move(pair.group));
    TestShape* text = AddLayer(*f.page, MakeText(3, 3, 4, 4));
    TestShape* shape = AddLayer(*f.page, MakeRectangle(5, 5, 6, 6));
    for (CZR_NuboObject* object : NuboObjectList{group, text, shape})
        f.selection.Select(object, false, false);
    RecordingUndo undo;
    EXPECT_TRUE(f.selection.SetTextSize(24.0, true, &undo));
    EXPECT_EQ((std::vector<int>{13, 13}), undo.Types());
    EXPECT_EQ(pathText, undo.items[0].subject);
    EXPECT_EQ(text, undo.items[1].subject);
    EXPECT_DOUBLE_EQ(24.0, f.text.State(*pathText).size);
    EXPECT_DOUBLE_EQ(24.0, f.text.State(*text).size);

    // Spacing leaves the text of a text-on-path group alone.
    EXPECT_TRUE(f.selection.SetTextSpacing(2.0, nullptr));
    EXPECT_DOUBLE_EQ(2.0, f.text.State(*text).spacing);
    EXPECT_DOUBLE_EQ(0.0, f.text.State(*pathText).spacing);
}

TEST(NuboSelectionText, JustificationReachesHorizontalTextsInsideGroupsOnly)
{
    TextFixture f;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    TestShape* horizontal = AddTo(*group, MakeText(0, 0, 1, 1));
    TestShape* vertical = AddTo(*group, MakeText(1, 0, 2, 1));
    f.text.State(*vertical).layout = kTextLayoutVertical;
    TextOnPath pair = MakeTextOnPath(3, 0);
    TestShape* pathText = pair.text;
    f.text.State(*pathText).layout = kTextLayoutOnPath;
    AddTo(*group, std::move(pair.group));
    f.selection.Select(AddLayer(*f.page, std::move(group)), false, false);
    TestShape* arched = AddLayer(*f.page, MakeText(5, 5, 6, 6));
    f.text.State(*arched).layout = kTextLayoutArched;
    f.selection.Select(arched, false, false);
    NuboObjectList gathered;
    EXPECT_EQ(1, f.selection.CollectTexts(gathered));
    EXPECT_TRUE(f.selection.SetJustification(2));
    EXPECT_EQ(2, f.text.State(*horizontal).justification);
    EXPECT_EQ(0, f.text.State(*vertical).justification);
    EXPECT_EQ(0, f.text.State(*pathText).justification);
    EXPECT_EQ(0, f.text.State(*arched).justification);
}

TEST(NuboSelectionText, DeletingEmptyTexts)
{
    TextFixture f;
    TestShape* first = AddLayer(*f.page, MakeText(0, 0, 1, 1));
    TestShape* full = AddLayer(*f.page, MakeText(2, 0, 3, 1));
    TestShape* second = AddLayer(*f.page, MakeText(4, 0, 5, 1));
    f.text.State(*first).glyphs = 0;
    f.text.State(*second).glyphs = 0;
    for (CZR_NuboObject* object : NuboObjectList{first, full, second})
        f.selection.Select(object, false, false);
    RecordingUndo undo;
    EXPECT_TRUE(f.selection.DeleteEmptyTexts(f.page, &undo));
    EXPECT_TRUE(f.selection.IsEmpty());
    EXPECT_FALSE(full->IsSelected());
    ASSERT_EQ(1u, f.page->GetRoot()->GetChildCount());
    EXPECT_EQ(full, f.page->GetRoot()->GetChild(0));
    EXPECT_EQ((std::vector<int>{6, 6}), undo.Types());
    EXPECT_FALSE(f.selection.DeleteEmptyTexts(f.page, nullptr));
}

} // namespace unity_NuboSelectionTextTest
