/*
 * Holds loaded glyphs against answers worked out with FreeType directly: one helper turns a
 * character's box and advance into glyph coordinates, another rasterises both outlines and returns
 * the share of covered pixels they have in common. Both helpers work in document units, 96 to an
 * em with y running down, the frame of the glyph's own boxes. The tests go on to metrics, open
 * strokes, fonts found by name, outline comparison, refused loads, damaged files and clones. The
 * fixture skips a test when the font is missing and empties the font cache after it.
 */
#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "text/NuboObjectGlyph.h"

#include <cairo.h>
#include <cmath>
#include <fstream>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

namespace unity_GlyphTest {

namespace {

// Optional: the test using it looks for the file first and runs on Liberation Sans alone without
// it.
const char* const kUrwSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// FreeType's own answer for one character of a file, in the glyph's coordinates.
struct Reference {
    // The box is in document units and the advance in ems; units is the size of one font unit,
    // 96/2048 = 0.047 for Liberation Sans, and serves as the tolerance.
    double minX, minY, maxX, maxY, advance, units;
};

// Opens the file in a library of its own, so the answer does not pass through the font code under
// test. On failure it returns false and leaves the result untouched.
bool ReferenceOf(const std::filesystem::path& file, char16_t code, Reference& out)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    // The glyph is loaded only if the face opened. Without scaling, the outline stays in whole
    // font units, so no hinting or pixel rounding enters the reference.
    bool ok = FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
              FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0;
    if (ok) {
        FT_BBox box;
        // This gives the exact extent of the curves; a box of the control points could be larger
        // than the ink.
        FT_Outline_Get_BBox(&face->glyph->outline, &box);
        const double em = face->units_per_EM;
        const double descent = std::fabs(face->descender * 96.0 / em);
        out.units = 96.0 / em;
        out.minX = box.xMin * 96.0 / em;
        out.maxX = box.xMax * 96.0 / em;
        // Font y runs up and glyph y runs down, so the top of the ink becomes the smaller value.
        // For Liberation Sans a point on the baseline, y = 0, lands at 96 - 20.34 = 75.66.
        out.minY = (em - box.yMax) * 96.0 / em - descent;
        out.maxY = (em - box.yMin) * 96.0 / em - descent;
        FT_Fixed advance = 0;
        // Unscaled advances come in font units rather than 16.16 pixels, so dividing by the em
        // gives the advance for size one.
        FT_Get_Advance(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_SCALE, &advance);
        out.advance = advance / em;
    }
    // The face goes before the library, which would otherwise free it first and leave this pointer
    // dangling.
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// The character as FreeType's outline gives it, filled by the nonzero rule as fonts are, and the
// glyph's outline filled even-odd as the model fills it, each into a picture of 4 pixels a
// document unit; the intersection over union of what they cover.
struct CairoOutline {
    // The outline callbacks receive this through their untyped pointer. X and Y apply the same
    // mapping from font units to document units as ReferenceOf.
    cairo_t* cr;
    double scale, descent, em;
    double X(const FT_Vector* v) const { return v->x * scale; }
    double Y(const FT_Vector* v) const { return (em - v->y) * scale - descent; }
};

// Returns -1 when FreeType fails or neither picture has a covered pixel, a value below any
// sensible threshold, so a failed comparison cannot pass for a match.
double FontAgainstGlyphCover(const std::filesystem::path& file, char16_t code, const CZR_NuboObjectGlyph& glyph)
{
    // 512 pixels at 4 a unit show 128 document units, which leaves room beyond the 96-unit em;
    // whatever falls outside is clipped from both pictures.
    constexpr int kSize = 512;
    constexpr double kPixels = 4.0;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return -1.0;
    FT_Face face = nullptr;
    // Both surfaces are made before the outcome of the load is known, so they can be destroyed at
    // the end on either path.
    cairo_surface_t* theirs = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
    cairo_surface_t* ours = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
    bool ok = FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
              FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0;
    if (ok) {
        const double em = face->units_per_EM;
        CairoOutline walk{cairo_create(theirs), 96.0 / em, std::fabs(face->descender * 96.0 / em), em};
        cairo_scale(walk.cr, kPixels, kPixels);
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* u) {
            auto* w = static_cast<CairoOutline*>(u);
            // FreeType reports no end of a contour, so each new start closes the one before. On
            // the first contour there is no current point and closing does nothing; the last one
            // is closed after the walk.
            cairo_close_path(w->cr);
            cairo_move_to(w->cr, w->X(to), w->Y(to));
            // Zero tells FreeType to go on; another value would stop the walk with an error.
            return 0;
        };
        funcs.line_to = [](const FT_Vector* to, void* u) {
            auto* w = static_cast<CairoOutline*>(u);
            cairo_line_to(w->cr, w->X(to), w->Y(to));
            return 0;
        };
        funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
            auto* w = static_cast<CairoOutline*>(u);
            double x0, y0;
            // Cairo draws cubic curves only, so the quadratic is raised by a degree: each new
            // control point lies two thirds of the way from an end to the old control. On one
            // axis, start 0, control 3 and end 6 give controls 2 and 4. The start has to be asked
            // for because FreeType passes only the control and the end.
            cairo_get_current_point(w->cr, &x0, &y0);
            const double cx = w->X(c), cy = w->Y(c), x = w->X(to), y = w->Y(to);
            cairo_curve_to(w->cr, x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), x + 2.0 / 3.0 * (cx - x),
                           y + 2.0 / 3.0 * (cy - y), x, y);
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
            auto* w = static_cast<CairoOutline*>(u);
            cairo_curve_to(w->cr, w->X(c1), w->Y(c1), w->X(c2), w->Y(c2), w->X(to), w->Y(to));
            return 0;
        };
        ok = FT_Outline_Decompose(&face->glyph->outline, &funcs, &walk) == 0;
        cairo_close_path(walk.cr);
        cairo_set_fill_rule(walk.cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(walk.cr);
        cairo_destroy(walk.cr);
    }
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    cairo_t* cr = cairo_create(ours);
    cairo_scale(cr, kPixels, kPixels);
    for (const CZR_NuboSubPath* subPath : glyph.GetPathList(kOutlineDisplayed)->SubPaths()) {
        // Curves are drawn as the straight runs of a flattened copy. A subpath that yields no copy
        // or an empty one is passed over before its first node is used.
        const std::unique_ptr<CZR_NuboSubPath> flat = subPath->FlattenCopy(0.01, 1.0);
        if (!flat || flat->IsEmpty())
            continue;
        // The loop visits the first node again; that line has no length and does not change the
        // fill.
        cairo_move_to(cr, flat->FirstNode()->x, flat->FirstNode()->y);
        for (const auto& node : flat->Nodes())
            cairo_line_to(cr, node->x, node->y);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // All subpaths are filled in one go, since the even-odd rule cuts a counter out of a letter
    // only when both contours belong to the same path.
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(theirs);
    cairo_surface_flush(ours);
    size_t both = 0, either = 0;
    const int stride = cairo_image_surface_get_stride(ours);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The surfaces hold one byte of coverage a pixel, and a pixel counts as covered from
            // about half upwards.
            const bool a = cairo_image_surface_get_data(theirs)[y * stride + x] >= 128;
            const bool b = cairo_image_surface_get_data(ours)[y * stride + x] >= 128;
            both += a && b;
            either += a || b;
        }
    cairo_surface_destroy(theirs);
    cairo_surface_destroy(ours);
    // For example, 9960 shared pixels out of 10000 covered by either give 0.996. An empty union is
    // turned away before the division.
    return ok && either > 0 ? double(both) / double(either) : -1.0;
}

using GlyphTest = LiberationFontTest;

} // namespace

// Compares four letters with curves, straight sides, a separate dot and a descender.
TEST_F(GlyphTest, OutlinesMatchFreeTypesBoxesAndAdvances)
{
    std::vector<std::filesystem::path> files{LiberationSans()};
    if (std::filesystem::exists(kUrwSans))
        files.emplace_back(kUrwSans); // cubic outlines
    for (const auto& file : files) {
        CZR_NuboFont font;
        ASSERT_TRUE(font.CreateFromFile(PathOf(file))) << file;
        for (char16_t code : {u'A', u'Q', u'i', u'g'}) {
            Reference ref{};
            ASSERT_TRUE(ReferenceOf(file, code, ref));
            auto glyph = LoadTestGlyph(font, code);
            ASSERT_NE(glyph, nullptr) << file << " " << char(code);
            const PathBox& box = glyph->loadBox;
            // The boxes may be off by one font unit, while the advance is a plain quotient and has
            // to match to floating-point precision.
            EXPECT_NEAR(box.minX, ref.minX, ref.units) << file << " " << char(code);
            EXPECT_NEAR(box.maxX, ref.maxX, ref.units) << file << " " << char(code);
            EXPECT_NEAR(box.minY, ref.minY, ref.units) << file << " " << char(code);
            EXPECT_NEAR(box.maxY, ref.maxY, ref.units) << file << " " << char(code);
            EXPECT_DOUBLE_EQ(glyph->advanceWidth, ref.advance) << char(code);
            EXPECT_GT(glyph->GetPathList(kOutlineDisplayed)->Count(), 0u);
            for (const CZR_NuboSubPath* sub : glyph->GetPathList(kOutlineDisplayed)->SubPaths())
                EXPECT_TRUE(sub->closed) << char(code);
        }
    }
}

// Glyphs whose parts overlap (a cedilla drawn into the c, a ring into the A) cover what the font
// fills, not the even-odd fill of the parts with a hole where they meet.
TEST_F(GlyphTest, GlyphsOfOverlappingPartsCoverWhatTheFontFills)
{
    const struct {
        std::filesystem::path file;
        std::u16string codes;
    } fonts[] = {
        {LiberationSans(), u"\u00c5\u00c7\u00e7AOg"},
        {LiberationFont("LiberationSerif-Italic.ttf"), u"\u00c7\u00e7\u015f"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", u"\u00c7\u00e7\u015f"},
    };
    for (const auto& entry : fonts) {
        // The other fonts are optional, so a missing file leaves its row out rather than failing
        // the test.
        if (!std::filesystem::exists(entry.file))
            continue;
        CZR_NuboFont font;
        ASSERT_TRUE(font.CreateFromFile(PathOf(entry.file))) << entry.file;
        for (char16_t code : entry.codes) {
            auto glyph = LoadTestGlyph(font, code);
            ASSERT_NE(glyph, nullptr) << entry.file << " " << int(code);
            // The limit allows half a percent of the joint area for edge pixels; a hole where two
            // parts overlap would have to stay below that to go unnoticed.
            EXPECT_GE(FontAgainstGlyphCover(entry.file, code, *glyph), 0.995) << entry.file << " " << int(code);
        }
    }
}

// Size one is an em of one inch, so ascent, descent and advance are fractions of 2048 font units,
// while the em box is in document units and needs the factor 96.
TEST_F(GlyphTest, MetricsAreInchesForSizeOne)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    auto a = LoadTestGlyph(font, u'A');
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->ascent, 1854.0 / 2048.0);
    EXPECT_DOUBLE_EQ(a->descent, 434.0 / 2048.0);
    EXPECT_EQ(a->fontSize, 1.0);
    // The id is the character code, not the index of the glyph within the font.
    EXPECT_EQ(a->glyphId, u'A');
    EXPECT_EQ(a->character.ToUtf8String(), "A");
    EXPECT_EQ(a->fontName.ToUtf8String(), "Liberation Sans Regular");

    // A space has no outline: its em box is its advance by the ascent.
    auto space = LoadTestGlyph(font, u' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->GetPathList(kOutlineDisplayed)->Count(), 0u);
    EXPECT_DOUBLE_EQ(space->emXMax, space->advanceWidth * 96.0);
    EXPECT_DOUBLE_EQ(space->emYMax, space->ascent * 96.0);

    // A line feed has the advance of the glyph loaded before it.
    auto w = LoadTestGlyph(font, u'W');
    auto feed = LoadTestGlyph(font, u'\n');
    ASSERT_NE(feed, nullptr);
    EXPECT_DOUBLE_EQ(feed->advanceWidth, w->advanceWidth);
    EXPECT_EQ(feed->GetPathList(kOutlineDisplayed)->Count(), 0u);

    // A vertical glyph advances one em.
    auto vertical = LoadTestGlyph(font, u'A', 1);
    EXPECT_EQ(vertical->advanceWidth, 1.0);
}

// Loads the same bytes under two names. Only the file's extension tells the stroke font from the
// outline font, so the open path and the missing fill come from the name alone.
TEST_F(GlyphTest, SingleLineStrokesStayOpen)
{
    const auto folder = TestFolder();
    std::filesystem::copy_file(LiberationSans(), folder / "T.OPF");
    CZR_NuboFont strokes;
    ASSERT_TRUE(strokes.CreateFromFile(PathOf(folder / "T.OPF")));
    CZR_NuboFont outline;
    ASSERT_TRUE(outline.CreateFromFile(PathOf(LiberationSans())));
    auto open = LoadTestGlyph(strokes, u'L');
    auto closed = LoadTestGlyph(outline, u'L');
    ASSERT_NE(open, nullptr);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(open->GetPathList(kOutlineDisplayed)->Count(), 1u);
    EXPECT_FALSE(open->GetPathList(kOutlineDisplayed)->SubPathAt(0)->closed);
    EXPECT_TRUE(closed->GetPathList(kOutlineDisplayed)->SubPathAt(0)->closed);
    int32_t fill = -1;
    open->GetFillType(fill);
    EXPECT_EQ(fill, kFillNone);
}

// Relies on the system resolving Arial to Liberation Sans, which is why the glyph by name can be
// compared with the one from the file.
TEST_F(GlyphTest, SystemFontsUseTheMatchedFileWithPositiveDescent)
{
    CZR_NuboFont arial;
    ASSERT_TRUE(arial.CreateByName(u"Arial"));
    auto a = LoadTestGlyph(arial, u'A');
    ASSERT_NE(a, nullptr);
    CZR_NuboFont file;
    ASSERT_TRUE(file.CreateFromFile(PathOf(LiberationSans())));
    auto b = LoadTestGlyph(file, u'A');
    EXPECT_DOUBLE_EQ(a->advanceWidth, b->advanceWidth);
    EXPECT_DOUBLE_EQ(a->ascent, b->ascent);
    EXPECT_GT(a->descent, 0.0);
    // The outlines are equal although they lie at different heights: the baseline is at 86.91 here
    // (1854/2048 of 96) and at 75.66 in the glyph from the file. The comparison therefore has to
    // ignore position.
    EXPECT_TRUE(a->OutlineEquals(b.get()));
    // GDI's origin: the baseline lies at the ascent.
    EXPECT_NEAR(a->loadBox.maxY, a->ascent * 96.0, 0.05);
    EXPECT_NEAR(a->gdiFactor, 0.09375, 1e-12);
}

TEST_F(GlyphTest, NeighboursWithTheSameOutlineCompareEqual)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    // Two characters the font lacks both draw its missing-glyph box.
    auto a = LoadTestGlyph(font, 0xE000);
    // The codes differ while the drawn shape is the same, so equality must not depend on the
    // character.
    auto b = LoadTestGlyph(font, 0xE001);
    auto c = LoadTestGlyph(font, u'c');
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->OutlineEquals(b.get()));
    EXPECT_FALSE(a->OutlineEquals(c.get()));
    // A missing neighbour counts as different instead of being an error.
    EXPECT_FALSE(a->OutlineEquals(nullptr));
}

// Covers two cases: a request with no font at all, and one with a font object that was never given
// a file and so has no face.
TEST_F(GlyphTest, LoadsWithoutAFontOrFaceFail)
{
    CZR_NuboObjectGlyph glyph;
    CZR_NuboGlyphRequest request;
    request.character = u'A';
    EXPECT_FALSE(glyph.LoadGlyph(request));
    CZR_NuboFont none;
    request.font = &none;
    EXPECT_FALSE(glyph.LoadGlyph(request));
}

// Damaged fonts may be refused or may load; the test asks only that neither the font nor any of
// its glyphs brings the process down.
TEST_F(GlyphTest, EveryGlyphOfMutatedFontsLoadsOrFails)
{
    const auto folder = TestFolder();
    std::ifstream in(LiberationSans(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t seed = 99;
    for (int round = 0; round < 6; ++round) {
        // Each round starts again from the intact file, so damage does not pile up, while the seed
        // runs on and gives each round other positions.
        std::string bytes = good;
        for (int k = 0; k < 200; ++k) {
            // A fixed seed and wrapping unsigned arithmetic give the same damage on every run, so
            // a failure can be repeated. The low bits of such a generator repeat quickly; the
            // position therefore drops four of them and the value takes the top eight.
            seed = seed * 1664525u + 1013904223u;
            bytes[(seed >> 4) % bytes.size()] = static_cast<char>(seed >> 24);
        }
        const auto path = folder / ("g" + std::to_string(round) + ".ttf");
        // The temporary stream is closed at the end of the statement, so the whole file is written
        // before the font opens it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        CZR_NuboFont font;
        if (!font.CreateFromFile(PathOf(path)))
            continue;
        for (char16_t code = 32; code < 600; ++code)
            (void)LoadTestGlyph(font, code);
    }
    SUCCEED();
}

TEST_F(GlyphTest, ClonesCopyEveryValueAndTheOutlineOnlyWhenAsked)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    auto glyph = LoadTestGlyph(font, u'Q');
    ASSERT_NE(glyph, nullptr);
    // These are set by hand after the load, so the clone has to copy them; loading the character
    // again would not bring them back.
    glyph->line = 3;
    glyph->justX = 1.5;
    glyph->SetObjectId(77);
    for (uint32_t flags : {0u, kCloneGeometry, kCloneGeometry | kCloneKeepId}) {
        std::unique_ptr<CZR_NuboObject> made = glyph->Clone(flags, 0);
        // The clone is owned by the pointer to the base class; this is only a typed view of it.
        auto* copy = dynamic_cast<CZR_NuboObjectGlyph*>(made.get());
        ASSERT_NE(copy, nullptr) << flags;
        EXPECT_EQ(copy->GetKind(), kObjectKindGlyph);
        EXPECT_TRUE(copy->font == font);
        EXPECT_EQ(copy->glyphId, u'Q');
        EXPECT_EQ(copy->line, 3);
        EXPECT_EQ(copy->justX, 1.5);
        EXPECT_EQ(copy->advanceWidth, glyph->advanceWidth);
        // This holds for flags 0 too, where the clone's path list is empty, so the comparison
        // cannot rest on the displayed paths.
        EXPECT_TRUE(copy->OutlineEquals(glyph.get()));
        // The clone needs a highlight box of its own, or transforming one glyph would move the box
        // of the other.
        EXPECT_NE(copy->GetHighlightBox(), glyph->GetHighlightBox());
        EXPECT_EQ(copy->GetPathList(kOutlineDisplayed)->Count(),
                  (flags & kCloneGeometry) ? glyph->GetPathList(kOutlineDisplayed)->Count() : 0u);
        EXPECT_EQ(copy->GetObjectId() == 77, (flags & kCloneKeepId) != 0);
    }
}

} // namespace unity_GlyphTest
