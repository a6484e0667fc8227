// Texts edited through the page and the font setters: backspace and delete take the glyph on their
// own side of the caret, a new text on a path is undone as the group that took the shape's place,
// and a font that cannot give the glyphs is reported by every kind of text.

#include "document/NuboObjectShape.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/document/PageTestSupport.h"
#include "tests/text/TextTestSupport.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupTextArch.h"
#include "text/NuboObjectGroupTextPath.h"
#include "text/NuboObjectGroupTextVertical.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace unity_TextPageEditTest {

namespace {

using TextPageEdit = TextObjectTest;

std::u16string Letters(const CZR_NuboObjectGroupText& text)
{
    WideStringBuffer out;
    text.GetText(out, 0, false);
    return out.GetText() ? std::u16string(out.GetText()) : std::u16string();
}

std::unique_ptr<CZR_NuboObjectShape> Line(double x0, double y0, double x1, double y1)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(x0, y0);
    subPath->LineTo(x1, y1);
    subPath->RecomputeBounds();
    shape->OwnPathList().AddSubPath(subPath.release());
    shape->OwnPathList().UpdateBounds();
    return shape;
}

} // namespace

TEST_F(TextPageEdit, BackspaceTakesTheGlyphBeforeTheCaretAndDeleteTheOneAfter)
{
    struct Case {
        bool backspace;
        const char16_t* left;
    };
    for (const Case& c : {Case{true, u"bc"}, Case{false, u"ac"}}) {
        PageFixture f;
        auto made = std::make_unique<CZR_NuboObjectGroupText>();
        Type(*made, u"abc");
        CZR_NuboObjectGroupText* text = f.Layer(std::move(made));
        f.selection.Select(text, false, false);
        text->SetCaret(1);
        const uint32_t changes = GetObjectChangeCounter();
        EXPECT_TRUE(f.page->DeleteTextChars(c.backspace, nullptr));
        EXPECT_EQ(std::u16string(c.left), Letters(*text)) << c.backspace;
        EXPECT_NE(changes, GetObjectChangeCounter()) << c.backspace;
    }
}

TEST_F(TextPageEdit, ANewTextOnAPathIsUndoneAsTheGroupInTheShapesPlace)
{
    PageFixture f;
    f.Layer(Line(0, 0, 96, 96));
    CZR_NuboObjectShape* line = f.Layer(Line(96, 300, 900, 300));
    f.selection.Select(line, false, false);
    RecordingUndo undo;
    std::unique_ptr<CZR_NuboObject> glyph = Glyph(u'H', 2);
    ASSERT_TRUE(f.page->AddObject(glyph, 0, &undo));
    ASSERT_EQ(2u, f.root.GetChildren().size());
    CZR_NuboObject* group = f.root.GetChildren()[1].get();
    ASSERT_EQ(kObjectKindTextOnPath, group->GetKind());

    // The shape leaves its place (a copy is kept for undo), the group comes in: nothing names the
    // text inside the group as a layer of its own.
    ASSERT_EQ((std::vector<int>{6, 4}), undo.Types());
    ASSERT_EQ(1u, undo.objects.size());
    EXPECT_EQ(kObjectKindShape, undo.objects[0]->GetKind());
    EXPECT_EQ(1, undo.items[0].place.index);
    EXPECT_EQ(group, undo.items[1].subject);
    EXPECT_EQ(1, undo.items[1].place.index);

    // A second letter goes into the text that is there, as a glyph.
    RecordingUndo more;
    std::unique_ptr<CZR_NuboObject> second = Glyph(u'i', 2);
    ASSERT_TRUE(f.page->AddObject(second, 0, &more));
    EXPECT_EQ((std::vector<int>{11}), more.Types());
}

// Every kind of text answers false when a glyph could not take the font, and true when all did.
TEST_F(TextPageEdit, SetFontAnswersWhetherEveryGlyphTookTheFont)
{
    const std::filesystem::path damagedFile = TestFolder() / "damaged.ttf";
    std::ofstream(damagedFile) << "not a font at all";
    CZR_NuboFont damaged;
    ASSERT_TRUE(damaged.SetDigiFont(PathOf(damagedFile)));

    struct Case {
        const char* kind;
        int32_t glyphType;
        std::function<std::unique_ptr<CZR_NuboObjectGroupText>()> make;
    };
    const Case cases[] = {
        {"straight", 0, [] { return std::make_unique<CZR_NuboObjectGroupText>(); }},
        {"vertical", 1, [] { return std::make_unique<CZR_NuboObjectGroupTextVertical>(); }},
        {"on a path", 2, [] { return std::make_unique<CZR_NuboObjectGroupTextPath>(); }},
        {"arched", 3, [] { return std::make_unique<CZR_NuboObjectGroupTextArch>(3.0, 0); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CZR_NuboObjectGroupText> text = c.make();
        Type(*text, u"Ab", c.glyphType);
        EXPECT_TRUE(text->SetFont(font, nullptr, true)) << c.kind;
        EXPECT_FALSE(text->SetFont(damaged, nullptr, true)) << c.kind;
        EXPECT_EQ(2, text->GetGlyphCount()) << c.kind;
        EXPECT_TRUE(text->SetFont(font, nullptr, true)) << c.kind << ": the glyphs come back";
    }
}

} // namespace unity_TextPageEditTest
