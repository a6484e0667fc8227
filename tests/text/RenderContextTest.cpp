#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "text/NuboGlyphAttr.h"
#include "text/NuboTextRenderContext.h"

namespace unity_RenderContextTest {

namespace {

using RenderContextTest = LiberationFontTest;

} // namespace

TEST_F(RenderContextTest, CharacterSetIsTheCharmapUpToFFFF)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    CZR_NuboFontCharacterSet set;
    const int count = set.Load(font);
    EXPECT_GT(count, 2000);
    EXPECT_EQ(set.characters.size(), static_cast<size_t>(count));
    EXPECT_TRUE(std::is_sorted(set.characters.begin(), set.characters.end()));
    EXPECT_EQ(std::adjacent_find(set.characters.begin(), set.characters.end()), set.characters.end());
    EXPECT_EQ(set.faceName.ToUtf8String(), "Liberation Sans Regular");

    CZR_NuboFont none;
    EXPECT_EQ(set.Load(none), 255);
    EXPECT_EQ(set.characters.front(), 0);
    EXPECT_EQ(set.characters.back(), 254);
}

TEST_F(RenderContextTest, SamplesComeEightyThenFortyAtATime)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    CZR_NuboTextRenderContext* context = font.EnsureRenderContext(nullptr, true);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->SampleCount(), 80u);
    EXPECT_EQ(font.EnsureRenderContext(nullptr, true), context) << "prepared once";
    // Spaces have no outline and never become samples.
    for (size_t i = 0; i < context->SampleCount(); ++i)
        EXPECT_GT(context->GetSampleGlyph(static_cast<int>(i))->GetPathList(kOutlineDisplayed)->Count(), 0u);
    ASSERT_NE(context->GetSampleGlyph(80), nullptr);
    EXPECT_EQ(context->SampleCount(), 120u);
    ASSERT_NE(context->GetSampleGlyph(130), nullptr);
    EXPECT_EQ(context->SampleCount(), 160u);
    EXPECT_EQ(context->GetSampleGlyph(-1), nullptr);
    EXPECT_EQ(context->GetSampleGlyph(1000000), nullptr);
    for (size_t i = 1; i < context->SampleCount(); ++i)
        EXPECT_FALSE(context->GetSampleGlyph(static_cast<int>(i))
                         ->OutlineEquals(context->GetSampleGlyph(static_cast<int>(i) - 1)));
    // Redefining the font drops its samples.
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    EXPECT_EQ(font.GetRenderContext(), nullptr);
}

TEST_F(RenderContextTest, WithoutRangesTheFirst255CodesAreTried)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    CZR_NuboTextRenderContext context;
    ASSERT_TRUE(context.Prepare(font, nullptr, false));
    EXPECT_EQ(context.SlotCount(), 255u);
    // Control codes all draw the same missing-glyph box: one sample for the whole run.
    ASSERT_NE(context.GetSampleGlyph(0), nullptr);
    EXPECT_EQ(context.GetSampleGlyph(0)->glyphId, 0);
    EXPECT_NE(context.GetSampleGlyph(1)->glyphId, 1);
}

TEST_F(RenderContextTest, CollectingFlagsOnlyWhatDiffers)
{
    CZR_NuboFont sans, mono;
    ASSERT_TRUE(sans.CreateFromFile(PathOf(LiberationSans())));
    ASSERT_TRUE(mono.CreateFromFile(PathOf(LiberationFont("LiberationMono-Regular.ttf"))));
    std::vector<std::unique_ptr<CZR_NuboObjectGlyph>> glyphs;
    for (CZR_NuboFont* font : {&sans, &sans, &mono}) {
        CZR_NuboGlyphRequest request;
        request.character = u'x';
        request.font = font;
        glyphs.push_back(std::make_unique<CZR_NuboObjectGlyph>());
        ASSERT_TRUE(glyphs.back()->LoadGlyph(request));
    }
    CZR_NuboGlyphAttr attr;
    EXPECT_EQ(attr.CollectFromGlyphs(), 0);
    attr.glyphs = {glyphs[0].get()};
    EXPECT_EQ(attr.CollectFromGlyphs(), 0);
    EXPECT_EQ(std::count(std::begin(attr.differs), std::end(attr.differs), 1), 0);
    attr.glyphs = {glyphs[0].get(), glyphs[1].get(), glyphs[2].get()};
    EXPECT_EQ(attr.CollectFromGlyphs(), 2);
    EXPECT_EQ(attr.differs[kDiffersFont], 1);
    EXPECT_EQ(std::count(std::begin(attr.differs), std::end(attr.differs), 1), 1);
    EXPECT_TRUE(attr.font == sans);

    CZR_NuboGlyphAttr copy;
    copy.rotation = 5.0;
    copy.differs[kDiffersRotation] = 1;
    CZR_NuboGlyphAttr other;
    other = copy;
    EXPECT_EQ(other.rotation, 5.0);
    EXPECT_EQ(other.differs[kDiffersRotation], 1);
    EXPECT_EQ(other.differs[kDiffersRotateType], 0);
    EXPECT_TRUE(other.glyphs.empty());
    EXPECT_EQ(CurrentGlyphAttr().font.GetFaceName().ToUtf8String(), "Arial");
}

} // namespace unity_RenderContextTest
