// Straight text: line layout against HarfBuzz, the caret, typing, deleting and undo's raw insert.

#include "document/NuboObjectHiliteBox.h"
#include "tests/support/RunTool.h"
#include "tests/text/TextTestSupport.h"
#include "text/NuboObjectGlyph.h"

#include <cmath>
#include <ft2build.h>
#include <regex>
#include FT_FREETYPE_H

namespace unity_TextEditTest {

namespace {

using TextEdit = TextObjectTest;

// hb-shape's advances of a line without kerning and ligatures, in font units.
std::vector<double> HarfBuzzAdvances(const std::string& line)
{
    std::string output;
    if (!RunTool({"hb-shape", "--features=-kern,-liga", "--output-format=json", DejaVuSansFile(), line}, &output))
        return {};
    std::vector<double> advances;
    const std::regex ax("\"ax\":(-?[0-9]+)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), ax); it != std::sregex_iterator(); ++it)
        advances.push_back(std::stod((*it)[1].str()));
    return advances;
}

double UnitsPerEm()
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double units = 0.0;
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, DejaVuSansFile(), 0, &face) == 0)
        units = face->units_per_EM;
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
    return units;
}

// Every glyph's place, line and outline offsets, for comparing a text with itself later.
struct GlyphState {
    double x, y, justX;
    int32_t line;
    uint16_t code;
};
std::vector<GlyphState> StateOf(const CZR_NuboObjectGroupText& text)
{
    std::vector<GlyphState> state;
    for (long i = 0; i < text.GetGlyphCount(); ++i) {
        const CZR_NuboObjectGlyph* glyph = text.GlyphAtIndex(i);
        state.push_back({glyph->GetMatrix().E(), glyph->GetMatrix().F(), glyph->justX, glyph->line, glyph->glyphId});
    }
    return state;
}
void ExpectSameState(const std::vector<GlyphState>& expected, const std::vector<GlyphState>& actual,
                     const char* what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].code, actual[i].code) << what << " glyph " << i;
        EXPECT_EQ(expected[i].line, actual[i].line) << what << " glyph " << i;
        EXPECT_NEAR(expected[i].x, actual[i].x, 1e-9) << what << " glyph " << i;
        EXPECT_NEAR(expected[i].y, actual[i].y, 1e-9) << what << " glyph " << i;
        EXPECT_NEAR(expected[i].justX, actual[i].justX, 1e-9) << what << " glyph " << i;
    }
}

} // namespace

TEST_F(TextEdit, LinesMatchHarfBuzzAdvancesAndStackByLineHeight)
{
    const std::vector<double> hello = HarfBuzzAdvances("Hello");
    const std::vector<double> world = HarfBuzzAdvances("World");
    if (hello.size() != 5 || world.size() != 5)
        GTEST_SKIP() << "hb-shape (libharfbuzz-bin, tools/debian-packages.txt) is not installed";
    const double units = UnitsPerEm();
    ASSERT_GT(units, 0.0);

    CZR_NuboObjectGroupText text;
    Type(text, u"Hello\nWorld");
    ASSERT_EQ(11, text.GetGlyphCount());
    double x = 0.0;
    for (long i = 0; i < 5; ++i) {
        EXPECT_NEAR(x / units, GlyphX(text, i) / 96.0, 1e-9) << i;
        EXPECT_EQ(1, text.GlyphAtIndex(i)->line);
        x += hello[static_cast<size_t>(i)];
    }
    EXPECT_EQ(1, text.GlyphAtIndex(5)->line); // the newline ends the line it is on
    x = 0.0;
    for (long i = 0; i < 5; ++i) {
        EXPECT_NEAR(x / units, GlyphX(text, 6 + i) / 96.0, 1e-9) << i;
        EXPECT_EQ(2, text.GlyphAtIndex(6 + i)->line);
        x += world[static_cast<size_t>(i)];
    }
    // The first baseline is at 0; the second one line pitch lower (descent + leading + ascent).
    const CZR_NuboObjectGlyph* h = text.GlyphAtIndex(0);
    const CZR_NuboObjectGlyph* w = text.GlyphAtIndex(6);
    EXPECT_NEAR(0.0, GlyphY(text, 0) + h->ascent * 96.0, 1e-9);
    EXPECT_NEAR((h->descent + h->leading + w->ascent) * 96.0, GlyphY(text, 6) + w->ascent * 96.0, 1e-9);
    WideStringBuffer name;
    text.UpdateName();
    EXPECT_TRUE(text.GetName().EqualsAnsi("Hello_Wo"));
}

TEST_F(TextEdit, CaretIndicesAreClampedAndArrowsStopAtTheEnds)
{
    CZR_NuboObjectGroupText text;
    Type(text, u"abcde");
    const struct {
        long given, caret;
    } cases[] = {{-5, 0}, {1000, 5}, {3, 3}, {0, 0}, {5, 5}};
    for (const auto& c : cases) {
        text.SetCaret(c.given);
        EXPECT_EQ(c.caret, text.GetCaret()) << c.given;
        EXPECT_EQ(c.caret, text.GetSelectionEnd()) << c.given;
    }
    text.SetCaret(5);
    text.MoveCaretHorizontally(1);
    EXPECT_EQ(5, text.GetCaret());
    text.SetCaret(0);
    text.MoveCaretHorizontally(-1);
    EXPECT_EQ(0, text.GetCaret());
    text.MoveCaretHorizontally(1);
    EXPECT_EQ(1, text.GetCaret());
    text.SetCaret(3);
    text.MoveCaretUp(false); // one line: to the start
    EXPECT_EQ(0, text.GetCaret());
    text.MoveCaretDown(false); // and to the end
    EXPECT_EQ(5, text.GetCaret());
    EXPECT_EQ(5, text.SelectAll());
    long first = -1;
    long end = -1;
    text.GetSelectionRange(first, end);
    EXPECT_EQ(0, first);
    EXPECT_EQ(5, end);
    text.SetSelected(false, false);
    EXPECT_EQ(0, text.GetCaret());

    // The caret line is the right edge of the glyph before it, or the left edge of the first.
    PointD top;
    PointD bottom;
    text.SetCaret(0);
    text.GetCaretRect(top, bottom);
    EXPECT_NEAR(text.GlyphAtIndex(0)->GetHighlightBox()->GetCurveBox().minX, top.x, 1e-9);
    text.SetCaret(2);
    text.GetCaretRect(top, bottom);
    EXPECT_NEAR(text.GlyphAtIndex(1)->GetHighlightBox()->GetCurveBox().maxX, top.x, 1e-9);
    EXPECT_LT(top.y, bottom.y);
}

TEST_F(TextEdit, TypingAndDeletingMoveTheOtherGlyphs)
{
    // Backspace at 0 and delete at the end remove nothing.
    CZR_NuboObjectGroupText text;
    Type(text, u"abcd");
    text.SetCaret(0);
    EXPECT_EQ(0, text.DeleteChars(1, nullptr));
    text.SetCaret(4);
    EXPECT_EQ(0, text.DeleteChars(2, nullptr));
    EXPECT_EQ(4, text.GetGlyphCount());

    // A newline mid-line carries the rest of the line to the start of the next.
    const double aX = GlyphX(text, 0);
    text.SetCaret(2);
    Type(text, u"\n");
    ASSERT_EQ(5, text.GetGlyphCount());
    EXPECT_EQ(2, text.GlyphAtIndex(3)->line);
    EXPECT_EQ(2, text.GlyphAtIndex(4)->line);
    EXPECT_NEAR(aX, GlyphX(text, 3), 1e-9);
    EXPECT_GT(GlyphY(text, 3), GlyphY(text, 1));
    // Backspace over it joins the lines again where they were.
    text.SetCaret(3);
    EXPECT_EQ(1, text.DeleteChars(1, nullptr));
    EXPECT_EQ(1, text.GlyphAtIndex(2)->line);
    EXPECT_NEAR(GlyphX(text, 1) + text.GlyphAtIndex(1)->advanceWidth * 96.0, GlyphX(text, 2), 1e-9);

    // Typing over three selected glyphs: three DeleteGlyph items, the last selected glyph's first.
    CZR_NuboObjectGroupText over;
    Type(over, u"wxyz");
    over.SetCaret(1);
    over.SetSelectionEnd(4);
    GlyphUndo undo;
    Type(over, u"Q", 0, &undo);
    EXPECT_EQ((std::vector<long>{3, 2, 1}), undo.indices);
    ASSERT_EQ(3u, undo.glyphs.size());
    EXPECT_EQ(u'z', static_cast<CZR_NuboObjectGlyph*>(undo.glyphs[0].get())->glyphId);
    ASSERT_EQ(2, over.GetGlyphCount());
    EXPECT_EQ(u'Q', over.GlyphAtIndex(1)->glyphId);
    EXPECT_NEAR(GlyphX(over, 0) + over.GlyphAtIndex(0)->advanceWidth * 96.0, GlyphX(over, 1), 1e-9);
    EXPECT_EQ(2, over.GetCaret());
    EXPECT_FALSE(over.InsertGlyph(nullptr, nullptr));
    EXPECT_FALSE(over.InsertGlyphRaw(nullptr));
}

// Undo puts a deleted glyph back with InsertGlyphRaw: the text must be exactly as before, also
// when the glyph was a newline or the text holds lines after it.
TEST_F(TextEdit, AGlyphDeletedAndInsertedRawIsBackExactly)
{
    for (const int32_t justify : {kJustifyLeft, kJustifyCentre}) {
        for (long index : {0L, 1L, 2L, 3L, 5L}) {
            CZR_NuboObjectGroupText text;
            text.SetJustify(justify);
            Type(text, u"ab\ncde\nf");
            const std::vector<GlyphState> before = StateOf(text);
            GlyphUndo undo;
            text.SetCaret(index);
            ASSERT_EQ(1, text.DeleteChars(2, &undo));
            ASSERT_EQ(1u, undo.glyphs.size());
            EXPECT_EQ(index, undo.indices[0]);
            text.SetCaret(index);
            ASSERT_TRUE(text.InsertGlyphRaw(std::move(undo.glyphs[0])));
            if (justify != kJustifyLeft)
                text.AlignLines();
            ExpectSameState(before, StateOf(text), index == 2 ? "newline" : "letter");
        }
    }
}

TEST_F(TextEdit, CopiesKeepJustificationSpacingAndFit)
{
    CZR_NuboObjectGroupText text;
    Type(text, u"ab\nc");
    text.SetJustify(kJustifyRight);
    text.SetLineSpacing(0.25);
    CZR_NuboTextFitSettings fit;
    fit.mode = 2;
    fit.fitWidth = 4.0;
    fit.widthFromLongestLine = 0;
    text.SetFitSettings(fit);
    const std::vector<GlyphState> original = StateOf(text);
    for (int copyKind = 0; copyKind < 2; ++copyKind) {
        std::unique_ptr<CZR_NuboObject> made;
        if (copyKind == 0)
            made = text.Clone(kCloneGeometry, 0xFFFF);
        else
            made = text.Duplicate(true);
        auto* copy = AsText(made.get());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(kJustifyRight, copy->GetJustifyCode());
        EXPECT_DOUBLE_EQ(0.25, copy->GetLineSpace());
        EXPECT_EQ(2, copy->GetFitSettings()->mode);
        EXPECT_DOUBLE_EQ(4.0, copy->GetFitSettings()->fitWidth);
        EXPECT_FALSE(copy->IsHighlightShown());
        ExpectSameState(original, StateOf(*copy), copyKind == 0 ? "clone" : "duplicate");
    }
}

TEST_F(TextEdit, JustificationMovesOutlinesNotPlacesAndDegenerateFitLinesStay)
{
    CZR_NuboObjectGroupText text;
    Type(text, u"wide\nx");
    const double before = GlyphX(text, 5);
    const double inkBefore = text.GlyphAtIndex(5)->GetCurveBox().minX;
    text.SetJustify(kJustifyRight);
    EXPECT_DOUBLE_EQ(before, GlyphX(text, 5)); // the translation stays
    const double shift = text.GlyphAtIndex(5)->GetCurveBox().minX - inkBefore;
    // A line whose only letter is its first is measured by that letter's advance.
    EXPECT_NEAR((text.GetMaxLineWidth() - text.GlyphAtIndex(5)->advanceWidth) * 96.0, shift, 1e-9);
    EXPECT_GT(shift, 0.0);
    text.SetJustify(kJustifyLeft);
    EXPECT_NEAR(inkBefore, text.GlyphAtIndex(5)->GetCurveBox().minX, 1e-9);

    // Fit modes on a one-letter line (mode 0) and on a line of no width (modes 2 and 3) leave
    // the line as it is.
    const struct {
        int mode;
        const char16_t* characters;
    } cases[] = {{0, u"I"}, {2, u" "}, {3, u" "}};
    for (const auto& c : cases) {
        CZR_NuboObjectGroupText single;
        Type(single, c.characters);
        const std::vector<GlyphState> plain = StateOf(single);
        const double size = single.GlyphAtIndex(0)->fontSize;
        const double width = single.GlyphAtIndex(0)->fontWidth;
        CZR_NuboTextFitSettings fit;
        fit.mode = c.mode;
        fit.widthFromLongestLine = 0;
        fit.fitWidth = 3.0;
        single.SetFitSettings(fit);
        single.SetJustify(kJustifyFit);
        ExpectSameState(plain, StateOf(single), "fit");
        EXPECT_DOUBLE_EQ(size, single.GlyphAtIndex(0)->fontSize) << c.mode;
        EXPECT_DOUBLE_EQ(width, single.GlyphAtIndex(0)->fontWidth) << c.mode;
        EXPECT_DOUBLE_EQ(0.0, single.GlyphAtIndex(0)->fitX) << c.mode;
    }
}

// A keystroke shows only the glyphs it moved: the others must already show through the text's
// matrix, so the result equals a text shown anew as a whole.
TEST_F(TextEdit, AKeystrokeIntoAMovedTextShowsEveryGlyphInPlace)
{
    CZR_NuboObjectGroupText text;
    Type(text, u"abc\nde");
    text.ApplyMatrix(CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, 40.0, 25.0), kMatrixCommit);
    text.SetCaret(1);
    Type(text, u"X");
    text.SetCaret(5);
    EXPECT_EQ(1, text.DeleteChars(1, nullptr));
    std::vector<PathBox> shown;
    for (long i = 0; i < text.GetGlyphCount(); ++i)
        shown.push_back(text.GlyphAtIndex(i)->GetCurveBox());
    text.SetMatrix(text.GetMatrix(), 0);
    for (long i = 0; i < text.GetGlyphCount(); ++i) {
        const PathBox& box = text.GlyphAtIndex(i)->GetCurveBox();
        EXPECT_NEAR(shown[static_cast<size_t>(i)].minX, box.minX, 1e-9) << i;
        EXPECT_NEAR(shown[static_cast<size_t>(i)].minY, box.minY, 1e-9) << i;
    }
    EXPECT_GT(text.GlyphAtIndex(0)->GetCurveBox().minX, 39.0); // the text's move shows
}

} // namespace unity_TextEditTest
