/*
 * Checks how text edits made through a page's selection reach the texts under it. Each test puts
 * objects on a fixture page as layers, selects them and calls the selection's setters, then
 * compares the objects, the selection's getters and the items kept by a RecordingUndo. The numbers
 * compared with Types() are the ones RecordingUndo gives its callbacks: 6 for a deleted layer, 13
 * for a text edit, 15 for an arch edit. Raw pointers to the texts are kept while ownership passes
 * to groups and the page.
 */
#include "document/NuboSelection.h"

#include "document/NuboDocument.h"
#include "document/NuboObjectGroupPath.h"
#include "document/NuboObjectPath.h"
#include "tests/document/PageTestSupport.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupTextArch.h"
#include "text/NuboObjectGroupTextPath.h"
#include "text/NuboObjectGroupTextVertical.h"

#include <gtest/gtest.h>

namespace unity_NuboSelectionTextTest {

namespace {

// A glyph without an outline: the metrics are all the selection's text operations look at.
std::unique_ptr<CZR_NuboObjectGlyph> PlainGlyph(char16_t code, int32_t type = 0)
{
    auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
    glyph->glyphId = code;
    glyph->glyphType = type;
    glyph->ascent = 0.8;
    glyph->descent = 0.2;
    glyph->advanceWidth = 0.5;
    return glyph;
}

// Adds one glyph for each character up to the terminating zero, so an empty string leaves the text
// without glyphs. The tests pass glyph type 1 for vertical, 2 for on-path and 3 for arched texts,
// and leave it 0 for horizontal ones.
template <class Text> std::unique_ptr<Text> TextOf(std::unique_ptr<Text> text, const char16_t* characters,
                                                   int32_t type = 0)
{
    for (const char16_t* c = characters; *c; ++c)
        text->InsertGlyphRaw(PlainGlyph(*c, type));
    return text;
}

// A real text-on-path group: a rectangle and a text laid along its guide.
struct RealTextOnPath {
    std::unique_ptr<CZR_NuboObjectGroupPath> group = std::make_unique<CZR_NuboObjectGroupPath>();
    CZR_NuboObjectGroupTextPath* text = nullptr;
};

// The group owns both children. The raw text pointer in the result stays good when the caller
// moves the group on, because moving a unique_ptr leaves the object where it is.
RealTextOnPath MakeRealTextOnPath()
{
    RealTextOnPath made;
    TestShape* path = AddTo(*made.group, MakeRectangle(0, 0, 2, 1));
    made.text = AddTo(*made.group, TextOf(std::make_unique<CZR_NuboObjectGroupTextPath>(), u"ab", 2));
    EXPECT_TRUE(made.group->ReattachTextToPath(0.0));
    EXPECT_NE(nullptr, path->GetOutlineReplacement());
    return made;
}

double FirstGlyphSize(const CZR_NuboObject& text)
{
    // Needs a text with at least one glyph: the cast is unchecked and child 0 is read at once.
    return static_cast<const CZR_NuboObjectGlyph*>(text.GetChild(0))->fontSize;
}

} // namespace

TEST(NuboSelectionText, ArchAngleNormalisation)
{
    const struct {
        // Whole turns drop out and the sign stays: 725 - 2 * 360 = 5, -400 + 360 = -40, while -359
        // is already within one turn and is kept.
        int32_t given, stored;
    } cases[] = {{725, 5}, {-725, -5}, {360, 0}, {-360, 0}, {-359, -359}, {359, 359}, {-400, -40}, {-720, 0}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.stored, CZR_NuboSelection::NormaliseArchAngle(c.given)) << c.given;
        EXPECT_EQ(c.stored, CZR_NuboObjectGroupTextArch::NormaliseArchAngle(c.given)) << c.given;
    }

    PageFixture f;
    auto* arched = AddLayer(*f.page, TextOf(std::make_unique<CZR_NuboObjectGroupTextArch>(3.0, 0), u"ab", 3));
    f.selection.Select(arched, false, false);
    RecordingUndo undo;
    EXPECT_TRUE(f.selection.SetArchAngle(725, &undo));
    EXPECT_EQ(5, f.selection.GetArchAngle());
    EXPECT_EQ(5, arched->GetArchAngle());
    EXPECT_TRUE(f.selection.SetArchAngle(5, &undo)); // unchanged: recorded all the same
    // Type 15 is RecordEditTextArch. Two calls give two items, although the second one set the
    // angle already stored.
    EXPECT_EQ((std::vector<int>{15, 15}), undo.Types());
    EXPECT_TRUE(f.selection.SetArchDirection(1, nullptr));
    EXPECT_EQ(1, f.selection.GetArchDirection());
    // A zero radius is refused and the 3.0 given to the constructor remains.
    EXPECT_FALSE(f.selection.SetArchRadius(0.0, nullptr));
    EXPECT_DOUBLE_EQ(3.0, arched->GetArchRadius());
    EXPECT_TRUE(f.selection.SetArchRadius(4.5, nullptr));
    EXPECT_DOUBLE_EQ(4.5, f.selection.GetArchRadius());
}

TEST(NuboSelectionText, ArchAndPathValuesWithoutSuchATextSelected)
{
    PageFixture f;
    f.selection.Select(AddLayer(*f.page, MakeRectangle(0, 0, 1, 1)), false, false);
    // With just a rectangle selected the getters fall back to fixed values: a radius of 3.0 and
    // zero for the rest.
    EXPECT_DOUBLE_EQ(3.0, f.selection.GetArchRadius());
    EXPECT_EQ(0, f.selection.GetArchAngle());
    EXPECT_EQ(0, f.selection.GetArchDirection());
    EXPECT_DOUBLE_EQ(0.0, f.selection.GetPathTextOffset());
    EXPECT_FALSE(f.selection.SetPathTextOffset(1.0, nullptr));
}

TEST(NuboSelectionText, PropertiesReachTheSelectedTextsWithAnItemEach)
{
    PageFixture f;
    RealTextOnPath pair = MakeRealTextOnPath();
    // Taken before the group is moved to the page, since pair.group is empty after that.
    CZR_NuboObjectGroupTextPath* pathText = pair.text;
    CZR_NuboObject* group = AddLayer(*f.page, std::move(pair.group));
    auto* text = AddLayer(*f.page, TextOf(std::make_unique<CZR_NuboObjectGroupText>(), u"xy"));
    TestShape* shape = AddLayer(*f.page, MakeRectangle(5, 5, 6, 6));
    for (CZR_NuboObject* object : NuboObjectList{group, text, shape})
        f.selection.Select(object, false, false);
    RecordingUndo undo;
    EXPECT_TRUE(f.selection.SetTextSize(24.0, true, &undo));
    // Three objects are selected but two items recorded: the rectangle has no text, and for the
    // group the subject is the text inside it, not the group.
    EXPECT_EQ((std::vector<int>{13, 13}), undo.Types());
    EXPECT_EQ(pathText, undo.items[0].subject);
    EXPECT_EQ(text, undo.items[1].subject);
    EXPECT_DOUBLE_EQ(24.0, FirstGlyphSize(*pathText));
    EXPECT_DOUBLE_EQ(24.0, FirstGlyphSize(*text));
    // The size they have already: nothing to do, nothing recorded.
    RecordingUndo again;
    EXPECT_FALSE(f.selection.SetTextSize(24.0, true, &again));
    EXPECT_TRUE(again.Types().empty());

    // Spacing leaves the text of a text-on-path group alone.
    EXPECT_TRUE(f.selection.SetTextSpacing(2.0, nullptr));
    EXPECT_DOUBLE_EQ(2.0, text->GetLineSpace());
    EXPECT_DOUBLE_EQ(0.0, pathText->GetLineSpace());

    // The path offset goes to the text's guide; a negative one is refused.
    EXPECT_TRUE(f.selection.SetPathTextOffset(12.5, nullptr));
    EXPECT_DOUBLE_EQ(12.5, f.selection.GetPathTextOffset());
    EXPECT_FALSE(f.selection.SetPathTextOffset(-1.0, nullptr));
    EXPECT_DOUBLE_EQ(12.5, pathText->GetStartLength());
}

TEST(NuboSelectionText, JustificationReachesHorizontalTextsInsideGroupsOnly)
{
    PageFixture f;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    auto* horizontal = AddTo(*group, TextOf(std::make_unique<CZR_NuboObjectGroupText>(), u"h"));
    auto* vertical = AddTo(*group, TextOf(std::make_unique<CZR_NuboObjectGroupTextVertical>(), u"v", 1));
    RealTextOnPath pair = MakeRealTextOnPath();
    CZR_NuboObjectGroupTextPath* pathText = pair.text;
    AddTo(*group, std::move(pair.group));
    f.selection.Select(AddLayer(*f.page, std::move(group)), false, false);
    auto* arched = AddLayer(*f.page, TextOf(std::make_unique<CZR_NuboObjectGroupTextArch>(3.0, 0), u"a", 3));
    f.selection.Select(arched, false, false);
    NuboObjectList gathered;
    // Four texts lie under the two selected layers, yet the count is 1. The justification set next
    // likewise changes the horizontal text alone.
    EXPECT_EQ(1, f.selection.CollectTexts(gathered));
    EXPECT_TRUE(f.selection.SetJustification(2));
    EXPECT_EQ(2, horizontal->GetJustifyCode());
    EXPECT_EQ(0, vertical->GetJustifyCode());
    EXPECT_EQ(0, pathText->GetJustifyCode());
    EXPECT_EQ(kJustifyCentre, arched->GetJustifyCode()); // arched texts stay centred
}

TEST(NuboSelectionText, DeletingEmptyTexts)
{
    PageFixture f;
    auto* first = AddLayer(*f.page, std::make_unique<CZR_NuboObjectGroupText>());
    auto* full = AddLayer(*f.page, TextOf(std::make_unique<CZR_NuboObjectGroupText>(), u"f"));
    auto* second = AddLayer(*f.page, std::make_unique<CZR_NuboObjectGroupTextVertical>());
    for (CZR_NuboObject* object : NuboObjectList{first, full, second})
        f.selection.Select(object, false, false);
    RecordingUndo undo;
    // Both texts without glyphs go, the horizontal and the vertical one. The selection ends up
    // empty as well, so the text that survives is deselected too.
    EXPECT_TRUE(f.selection.DeleteEmptyTexts(f.page, &undo));
    EXPECT_TRUE(f.selection.IsEmpty());
    EXPECT_FALSE(full->IsSelected());
    ASSERT_EQ(1u, f.page->GetRoot()->GetChildCount());
    EXPECT_EQ(full, f.page->GetRoot()->GetChild(0));
    // One RecordDeleteLayer item for each removed text; the recorder takes over the objects, which
    // therefore outlive their removal from the page.
    EXPECT_EQ((std::vector<int>{6, 6}), undo.Types());
    // Nothing is selected by now, so the repeated call reports that it did nothing.
    EXPECT_FALSE(f.selection.DeleteEmptyTexts(f.page, nullptr));
}

} // namespace unity_NuboSelectionTextTest
