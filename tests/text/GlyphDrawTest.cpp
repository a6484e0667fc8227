/*
 * Draws a short text twice, once glyph by glyph through the glyph objects and once with cairo's
 * own text call on the same FreeType face, then counts the pixels on which the two pictures
 * disagree. The first pass records each glyph's index and rounded x, and the reference reuses
 * these with the same baseline. Layout is therefore shared, and a difference has to come from the
 * outlines or their filling.
 */
#include "core/GraphicsContext.h"
#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "text/NuboObjectGlyph.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <cmath>
#include <cstdlib>

namespace unity_GlyphDrawTest {

namespace {

// DifferingPixels walks this size without asking the surfaces, so both pictures must be created
// with it.
constexpr int kWidth = 560;
constexpr int kHeight = 130;

// The caller owns the surface; only the drawing context is released here.
cairo_surface_t* WhiteSurface()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return surface;
}

// Pixels whose grey levels differ by more than a quarter of the range.
int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b, int& ink)
{
    // Pending drawing must reach memory before the bytes are read directly.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    // One stride serves both pictures because they share width and format.
    const int stride = cairo_image_surface_get_stride(a);
    int differing = 0;
    ink = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Black on white has equal colour channels, so one byte of the four stands for the
            // grey level.
            const int ga = pa[y * stride + x * 4 + 1];
            const int gb = pb[y * stride + x * 4 + 1];
            // Ink is counted in the second picture alone, here the reference.
            ink += gb < 128 ? 1 : 0;
            differing += std::abs(ga - gb) > 64 ? 1 : 0;
        }
    }
    return differing;
}

} // namespace

TEST(GlyphDraw, TextDrawnThroughDrawMatchesCairosOwnRendering)
{
    if (!std::filesystem::exists(LiberationSans()))
        GTEST_SKIP() << "fonts-liberation2 is not installed";
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    FT_Face face = font.GetCachedFace();
    ASSERT_NE(face, nullptr);
    const std::u16string text = u"Agile Quiz";

    // Through the glyph objects: each glyph drawn filled at its pen position, 96 pixels per em.
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(kWidth, kHeight, kSurfaceArgb32));
    cairo_t* cr = context.GetCairo();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    double pen = 10.0;
    double baseline = 0.0;
    std::vector<std::pair<unsigned long, double>> placed;
    for (char16_t c : text) {
        CZR_NuboObjectGlyph glyph;
        CZR_NuboGlyphRequest request;
        request.character = c;
        request.font = &font;
        ASSERT_TRUE(glyph.LoadGlyph(request));
        glyph.SetFillColor(0);
        // cairo's image back end puts glyph origins on whole pixels: so do we here.
        const double baselineInGlyph = 96.0 - glyph.descent * 96.0;
        // With a descent of 434/2048 the baseline lies 75.66 down in the glyph; 85.66 rounds to
        // 86, so the glyph is shifted by 10.34.
        baseline = std::round(10.0 + baselineInGlyph);
        const double x = std::round(pen);
        cairo_save(cr);
        cairo_translate(cr, x, baseline - baselineInGlyph);
        glyph.Draw(context, 0x2, 0, 0);
        cairo_restore(cr);
        placed.emplace_back(FT_Get_Char_Index(face, c), x);
        // The pen keeps its unrounded sum, so rounding the drawn positions does not add up along
        // the text.
        pen += glyph.advanceWidth * 96.0;
    }

    // cairo's own rendering of the same file, unhinted, at the same positions.
    cairo_surface_t* reference = WhiteSurface();
    cairo_t* rc = cairo_create(reference);
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    cairo_set_font_face(rc, cairoFace);
    cairo_set_font_size(rc, 96.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(rc, options);
    std::vector<cairo_glyph_t> glyphs;
    for (const auto& [index, x] : placed)
        glyphs.push_back(cairo_glyph_t{index, x, baseline});
    cairo_set_source_rgb(rc, 0, 0, 0);
    cairo_show_glyphs(rc, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_font_options_destroy(options);
    cairo_destroy(rc);

    int ink = 0;
    const int differing = DifferingPixels(context.GetSurface(), reference, ink);
    // Without a floor on the ink, two blank pictures would agree and pass.
    EXPECT_GT(ink, 3000);
    EXPECT_LE(differing, 10) << "of " << ink << " ink pixels";
    cairo_surface_destroy(reference);
    cairo_font_face_destroy(cairoFace);
}

} // namespace unity_GlyphDrawTest
