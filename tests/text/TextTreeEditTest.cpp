// Texts through the tree edits: ungrouping into one-letter texts, conversion to plain shapes, break
// apart into glyph pieces, and counting the fonts of glyphs.

#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectGroupPath.h"
#include "document/NuboObjectShape.h"
#include "operations/tree/NuboObjectUtilsBreakApart.h"
#include "operations/tree/NuboObjectUtilsCounters.h"
#include "operations/tree/UngroupObjects.h"
#include "tests/support/AddChildTo.h"
#include "tests/text/TextTestSupport.h"
#include "text/NuboFontManager.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupTextPath.h"
#include "text/NuboTextServices.h"

#include <string>
#include <vector>

namespace unity_TextTreeEditTest {

namespace {


std::string Name(const CZR_NuboObject& object)
{
    return object.GetName().ToUtf8String();
}

// A text of the characters laid along a straight line, gathered with the line in the group of a
// text on a path, which is the only child of a new layer folder.
CZR_NuboObject* TextOnLine(CZR_NuboObject& layer, std::vector<std::unique_ptr<CZR_NuboObjectGlyph>> glyphs,
                           CZR_NuboObject** lineOut)
{
    auto* group = AddTo(layer, std::make_unique<CZR_NuboObjectGroupPath>());
    auto* text = AddTo(*group, std::make_unique<CZR_NuboObjectGroupTextPath>());
    auto line = std::make_unique<CZR_NuboObjectShape>();
    line->OwnPathList().BeginSubPath(0, 0, 0);
    line->OwnPathList().LineTo(2000, 0);
    line->OwnPathList().EndSubPath(0);
    *lineOut = AddTo(*group, std::move(line));
    EXPECT_TRUE(group->ReattachTextToPath(0.0));
    for (auto& glyph : glyphs)
        EXPECT_TRUE(text->InsertGlyph(std::move(glyph), nullptr));
    return text;
}

} // namespace

class TextTreeEdit : public TextObjectTest {
protected:
    // The glyphs of "ab" as a text on a path takes them.
    std::vector<std::unique_ptr<CZR_NuboObjectGlyph>> PathGlyphs()
    {
        std::vector<std::unique_ptr<CZR_NuboObjectGlyph>> glyphs;
        glyphs.push_back(Glyph(u'a', 2));
        glyphs.push_back(Glyph(u'b', 2));
        return glyphs;
    }
};

TEST_F(TextTreeEdit, UngroupingAStraightTextGivesOneLetterTextsInPlace)
{
    CZR_NuboObjectGroupFolder layer;
    auto* text = AddTo(layer, std::make_unique<CZR_NuboObjectGroupText>());
    Type(*text, u"ABC");
    text->SetFillColor(0x123456);
    std::vector<PathBox> boxes;
    for (long i = 0; i < 3; ++i)
        boxes.push_back(text->GlyphAtIndex(i)->GetCurveBox());

    ASSERT_TRUE(UngroupObjects({text}));
    ASSERT_EQ(1u, layer.GetChildCount());
    const CZR_NuboObject* folder = layer.GetChild(0);
    EXPECT_EQ(kObjectKindLayerFolder, folder->GetKind());
    EXPECT_EQ("<Text Folder>", Name(*folder));
    ASSERT_EQ(3u, folder->GetChildCount());
    for (long i = 0; i < 3; ++i) {
        const CZR_NuboObject* letter = folder->GetChild(i);
        EXPECT_EQ(kObjectKindTextGroup, letter->GetKind());
        ASSERT_EQ(1u, letter->GetChildCount());
        const PathBox& box = letter->GetChild(0)->GetCurveBox();
        EXPECT_NEAR(boxes[i].minX, box.minX, 1e-9) << i;
        EXPECT_NEAR(boxes[i].maxY, box.maxY, 1e-9) << i;
        COLORREF fill = 0;
        letter->GetFillColor(fill);
        EXPECT_EQ(0x123456u, fill);
    }
    CZR_NuboObject shape;
    EXPECT_FALSE(NuboTextServices::BreakApart(shape));
}

TEST_F(TextTreeEdit, TextOnAPathBecomesPlainShapesWithoutItsPath)
{
    for (bool throughConvert : {false, true}) {
        SCOPED_TRACE(throughConvert);
        CZR_NuboObjectGroupFolder layer;
        CZR_NuboObject* line = nullptr;
        CZR_NuboObject* text = TextOnLine(layer, PathGlyphs(), &line);
        text->SetFillColor(0x00AA00);
        if (throughConvert)
            EXPECT_EQ(1, NuboTextServices::ConvertToPaths({text}));
        else
            EXPECT_TRUE(UngroupObjects({text}));
        ASSERT_EQ(1u, layer.GetChildCount());
        const CZR_NuboObject* group = layer.GetChild(0);
        EXPECT_EQ(kObjectKindGroup, group->GetKind());
        ASSERT_EQ(2u, group->GetChildCount());
        for (const auto& shape : group->GetChildren()) {
            EXPECT_EQ(kObjectKindShape, shape->GetKind());
            EXPECT_GE(shape->OwnPathList().Count(), 1u);
            COLORREF fill = 0;
            shape->GetFillColor(fill);
            EXPECT_EQ(0x00AA00u, fill);
        }
    }
}

TEST_F(TextTreeEdit, BreakApartGivesGlyphPieces)
{
    // A text on a path: the glyph pieces go to the new layer, the path is deleted.
    CZR_NuboObjectGroupFolder root;
    CZR_NuboObjectGroupFolder layer;
    CZR_NuboObject* line = nullptr;
    TextOnLine(layer, PathGlyphs(), &line);
    CZR_NuboObjectUtilsBreakApart op;
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    op.BreakApartInto(layer.GetChild(0), folder.get());
    EXPECT_EQ(0u, layer.GetChildCount());
    ASSERT_EQ(4u, folder->GetChildCount()); // "a" and "b" have two contours each
    for (const auto& piece : folder->GetChildren())
        EXPECT_EQ(1u, piece->OwnPathList().Count());

    // BreakApartText: a folder "<name> <break>" holding a folder per glyph of two pieces each.
    auto* text = AddTo(layer, std::make_unique<CZR_NuboObjectGroupText>());
    text->SetName(WideStringBuffer("T"));
    Type(*text, u"ab");
    op.BreakApartText(text, nullptr);
    ASSERT_EQ(1u, layer.GetChildCount());
    const CZR_NuboObject* broken = layer.GetChild(0);
    EXPECT_EQ("T <break>", Name(*broken));
    ASSERT_EQ(2u, broken->GetChildCount());
    for (const auto& glyphFolder : broken->GetChildren()) {
        EXPECT_EQ("T <break>", Name(*glyphFolder));
        ASSERT_EQ(2u, glyphFolder->GetChildCount());
        EXPECT_EQ("T (1)", Name(*glyphFolder->GetChild(0)));
        EXPECT_EQ("T (2)", Name(*glyphFolder->GetChild(1)));
    }
}

TEST_F(TextTreeEdit, FontCountsAddUpAcrossTexts)
{
    CZR_NuboObjectGroupFolder layer;
    Type(*AddTo(layer, std::make_unique<CZR_NuboObjectGroupText>()), u"hello");
    Type(*AddTo(layer, std::make_unique<CZR_NuboObjectGroupText>()), u"abc");
    CZR_NuboFontUseCount counts;
    CZR_NuboObjectUtilsFontCounter counter;
    counter.CountFonts(&layer, counts);
    const std::u16string face = font.GetFaceName().GetText();
    ASSERT_EQ(1u, counts.Size());
    EXPECT_EQ(8, counts.Count(face));
    EXPECT_TRUE(counts.IsChanged());

    CZR_NuboFontUseCount table;
    EXPECT_EQ(-1, table.AddFont(nullptr));
    EXPECT_EQ(1, table.AddFont(&font));
    EXPECT_EQ(2, table.AddFont(&font));
    table.SetChanged(false);
    EXPECT_EQ(1, table.RemoveFont(&font));
    EXPECT_FALSE(table.IsChanged());
    EXPECT_EQ(0, table.RemoveFont(&font));
    EXPECT_TRUE(table.IsChanged());
    table.SetChanged(false);
    EXPECT_EQ(-1, table.RemoveFont(&font));
    EXPECT_FALSE(table.IsChanged());
    table.Merge(counts);
    EXPECT_EQ(8, table.Count(face));
    EXPECT_FALSE(table.IsChanged());
}

} // namespace unity_TextTreeEditTest
