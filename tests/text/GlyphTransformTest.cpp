/*
 * Resizes, widens, turns and moves loaded glyphs and checks that the outline, highlight box and
 * shadow follow. Size, width, offset and turn are settings the glyph keeps and combines again on
 * later transforms, so the tests apply several in a row and see whether an earlier one gets lost.
 * Positions are compared through boxes in document units, 96 to an inch with y running down, while
 * moves are given in inches. Later tests cover hit sides, attributes given with the load,
 * conversion to a shape, rhinestones, the drawn highlight and clones.
 */
#include "core/GraphicsContext.h"
#include "document/NuboObjectHiliteBox.h"
#include "document/services/EffectSettings.h"
#include "operations/effects/NuboObjectUtilsRhinestoneCounter.h"
#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "text/NuboObjectGlyph.h"

#include <cairo.h>
#include <cmath>

namespace unity_GlyphTransformTest {

namespace {

using GlyphTransformTest = LiberationFontTest;

double Width(const PathBox& box)
{
    return box.maxX - box.minX;
}
double Height(const PathBox& box)
{
    return box.maxY - box.minY;
}

// Hands out a reference into the glyph's highlight object, so a test that needs the values from
// before a change has to copy them.
const PathBox& HighlightBox(const CZR_NuboObjectGlyph& glyph)
{
    return glyph.GetHighlightBox()->GetCurveBox();
}

} // namespace

// "H" stands on its baseline: the bottom of its outline is the baseline. Liberation's ascent and
// descent add up to more than one em, so a glyph moved by the change of its ascent would sink.
TEST_F(GlyphTransformTest, SizeChangesKeepTheBaseline)
{
    CZR_NuboFont file;
    ASSERT_TRUE(file.CreateFromFile(PathOf(LiberationSans())));
    // Guards the premise of the test: 1854 + 434 = 2288 differs from 2048. Were the two equal, a
    // glyph moved by the wrong metric would still keep its baseline.
    ASSERT_NE(file.GetAscender() - file.GetDescender(), file.GetUnitsPerEm());
    CZR_NuboFont system;
    ASSERT_TRUE(system.CreateByName(u"Arial"));
    // The two kinds of font place the baseline differently within the glyph, at 75.66 from the
    // file and at the ascent for the system font, so both need checking.
    for (CZR_NuboFont* font : {&file, &system}) {
        auto glyph = LoadTestGlyph(*font, u'H');
        ASSERT_NE(glyph, nullptr);
        // Moved off its loaded place first, so that a resize which rebuilds the glyph from its
        // origin would show.
        glyph->Move(1.0, 2.0, 0);
        const double baseline = glyph->GetCurveBox().maxY;
        const double left = glyph->GetCurveBox().minX;
        const double height = Height(glyph->GetCurveBox());
        const double boxHeight = Height(HighlightBox(*glyph));
        const double ascent = glyph->ascent;
        // Sizes are absolute, not factors on the current size: 0.5 after 2.0 gives half the first
        // height, not the same height again.
        for (double size : {2.0, 0.5, 3.75}) {
            ASSERT_TRUE(glyph->SetFontSize(size, false, 0));
            EXPECT_NEAR(glyph->GetCurveBox().maxY, baseline, 1e-9) << size;
            EXPECT_NEAR(Height(glyph->GetCurveBox()), height * size, 1e-9) << size;
            EXPECT_NEAR(Height(HighlightBox(*glyph)), boxHeight * size, 1e-9) << size;
            EXPECT_NEAR(glyph->ascent, ascent * size, 1e-9);
            EXPECT_EQ(glyph->fontSize, size);
        }
        // Back to size 1 the glyph is where it started.
        ASSERT_TRUE(glyph->SetFontSize(1.0, false, 0));
        EXPECT_NEAR(glyph->GetCurveBox().minX, left, 1e-9);
        // Sizes that are no size change nothing.
        for (double bad : {0.0, -2.0, std::nan(""), HUGE_VAL})
            EXPECT_FALSE(glyph->SetFontSize(bad, true, 0));
        // A refused size must leave the current one in place, not store the bad value.
        EXPECT_EQ(glyph->fontSize, 1.0);
    }
}

// Changes the font of a glyph that is already enlarged and moved. Going from a file font to a
// system font and back crosses the two baseline conventions, so the glyph has to be shifted by the
// difference to stay on its line.
TEST_F(GlyphTransformTest, ANewFontKeepsSizeAndBaseline)
{
    CZR_NuboFont sans;
    ASSERT_TRUE(sans.CreateFromFile(PathOf(LiberationSans())));
    CZR_NuboFont serif;
    ASSERT_TRUE(serif.CreateFromFile(PathOf(LiberationFont("LiberationSerif-Regular.ttf"))));
    CZR_NuboFont system;
    ASSERT_TRUE(system.CreateByName(u"Arial"));
    auto glyph = LoadTestGlyph(sans, u'H');
    ASSERT_NE(glyph, nullptr);
    ASSERT_TRUE(glyph->SetFontSize(2.0, false, 0));
    glyph->Move(0.5, 0.5, 0);
    const double baseline = glyph->GetCurveBox().maxY;
    for (CZR_NuboFont* font : {&serif, &system, &sans}) {
        ASSERT_TRUE(glyph->SetFont(*font, nullptr));
        EXPECT_NEAR(glyph->GetCurveBox().maxY, baseline, 1e-6) << glyph->fontName.ToUtf8String();
        EXPECT_EQ(glyph->fontSize, 2.0);
        // The ascent belongs to the new font: a fresh glyph at size one gives it, and the kept
        // size of 2 doubles it.
        EXPECT_NEAR(glyph->ascent, LoadTestGlyph(*font, u'H')->ascent * 2.0, 1e-9);
        EXPECT_TRUE(glyph->font == *font);
    }
}

TEST_F(GlyphTransformTest, WidthOffsetAndTheHighlightBoxFollowTheGlyph)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    auto glyph = LoadTestGlyph(font, u'H');
    ASSERT_NE(glyph, nullptr);
    glyph->Move(1.0, 0.0, 0);
    // Both boxes are copied by value, because the glyph's own change with the steps below.
    const PathBox before = glyph->GetCurveBox();
    const PathBox boxBefore = HighlightBox(*glyph);

    ASSERT_TRUE(glyph->SetFontWidth(2.0, true));
    // The glyph widens away from its left edge, which stays put even after the move.
    EXPECT_NEAR(glyph->GetCurveBox().minX, before.minX, 1e-9);
    EXPECT_NEAR(Width(glyph->GetCurveBox()), 2.0 * Width(before), 1e-9);
    EXPECT_NEAR(Width(HighlightBox(*glyph)), 2.0 * Width(boxBefore), 1e-9);
    // A width of zero is refused and the earlier 2.0 stays.
    EXPECT_FALSE(glyph->SetFontWidth(0.0, true));
    EXPECT_EQ(glyph->fontWidth, 2.0);

    // The offset raises a horizontal glyph; a later transform keeps it.
    glyph->SetVOffset(0.25);
    // A quarter inch is 24 units, and up means a smaller y.
    EXPECT_NEAR(glyph->GetCurveBox().maxY, before.maxY - 24.0, 1e-9);
    EXPECT_NEAR(HighlightBox(*glyph).maxY, boxBefore.maxY - 24.0, 1e-9);
    // An identity transform moves nothing by itself but makes the glyph combine its matrices
    // again, which is where a lost offset would show.
    glyph->ApplyMatrix(CZR_Matrix2D(), kMatrixCommit);
    EXPECT_NEAR(glyph->GetCurveBox().maxY, before.maxY - 24.0, 1e-9);

    // Reset: the object matrix of the load, width and offset through the shape matrix.
    glyph->ResetTransform();
    EXPECT_NEAR(Width(glyph->GetCurveBox()), 2.0 * Width(before), 1e-9);
    // The reset drops the inch moved to the right. Taking 96 off the old edge leaves the edge as
    // loaded, which the width of 2 doubles about x = 0: an edge at 100 goes to 4 and then to 8.
    EXPECT_NEAR(glyph->GetCurveBox().minX, 2.0 * (before.minX - 96.0), 1e-9);
    // The move was horizontal only, so the raise of 24 is all that separates this from the first
    // bottom edge.
    EXPECT_NEAR(glyph->GetCurveBox().maxY, before.maxY - 24.0, 1e-9);
    EXPECT_NEAR(Width(HighlightBox(*glyph)), 2.0 * Width(boxBefore), 1e-9);

    // The shadow distance shrinks with the glyph's growth.
    ASSERT_TRUE(glyph->SetShadowSize(0.1));
    // 0.1 inch is 9.6 units; at twice the width the glyph keeps 4.8, so that its own scaling
    // brings the shadow back to the distance asked for.
    EXPECT_NEAR(glyph->GetShadowSizeUnits(), 9.6 / 2.0, 1e-9);

    // Grown again (a new shadow type, the style chosen once more), the shadow keeps that distance:
    // the shown box is then the old shadow's, which is no growth of the letter.
    glyph->SetStyle(kStyleShadow, true);
    ASSERT_NE(glyph->GetShadowObject(), nullptr);
    const PathBox first = glyph->GetShadowObject()->OwnPathList().OutlineBox();
    // A distance of 4.8 on both sides adds 9.6 to the width, a little more than the 9 asked for
    // here.
    EXPECT_GT(Width(first), Width(glyph->OwnPathList().OutlineBox()) + 9.0);
    // The rounded type comes twice in a row, so a distance that shrank each time the shadow is
    // grown would be caught.
    for (int32_t type : {kShadowStraight, kShadowRounded, kShadowRounded}) {
        glyph->SetShadowType(type, true);
        EXPECT_NEAR(glyph->GetShadowSizeUnits(), 9.6 / 2.0, 1e-9) << type;
        ASSERT_NE(glyph->GetShadowObject(), nullptr);
        if (type == kShadowRounded) {
            const PathBox again = glyph->GetShadowObject()->OwnPathList().OutlineBox();
            EXPECT_NEAR(Width(again), Width(first), 1e-6);
            EXPECT_NEAR(Height(again), Height(first), 1e-6);
        }
    }
}

// A shadowed glyph grown by a scale keeps the shadow distance it is given when its shadow is grown
// afresh (the one a read-back glyph gets), not the old shadow widened with the glyph.
TEST_F(GlyphTransformTest, ScalingAShadowedGlyphKeepsTheShadowDistance)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    // Each row is one way to enlarge a glyph, with the factor the shadow distance is expected to
    // be divided by. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case {
        const char* name;
        void (*scale)(CZR_NuboObjectGlyph&);
        double growth;
    } cases[] = {
        {"Scale", [](CZR_NuboObjectGlyph& g) { g.Scale(2.0, 2.0, 0); }, 2.0},
        {"ApplyMatrix", [](CZR_NuboObjectGlyph& g) { g.ApplyMatrix(CZR_Matrix2D(1.5, 0, 0, 1.5, 10, 20), kMatrixCommit); },
         1.5},
        {"SetMatrix", [](CZR_NuboObjectGlyph& g) { g.SetMatrix(CZR_Matrix2D(3, 0, 0, 3, 0, 0), kMatrixCommit); }, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto glyph = LoadTestGlyph(font, u'A');
        ASSERT_NE(glyph, nullptr);
        ASSERT_TRUE(glyph->SetShadowSize(0.1));
        // The shadow has to exist before the scaling, since the test is about what happens to one
        // that is already there.
        glyph->SetStyle(kStyleShadow, true);
        ASSERT_NE(glyph->GetShadowObject(), nullptr);
        c.scale(*glyph);
        // The three rows give 4.8, 6.4 and 3.2 units.
        EXPECT_NEAR(glyph->GetShadowSizeUnits(), 9.6 / c.growth, 1e-6);
        ASSERT_NE(glyph->GetShadowObject(), nullptr);
        // Copied by value, because choosing the type again grows the shadow afresh and the old box
        // may not survive it.
        const PathBox carried = glyph->GetShadowObject()->OwnPathList().OutlineBox();
        glyph->SetShadowType(kShadowRounded, true);
        ASSERT_NE(glyph->GetShadowObject(), nullptr);
        const PathBox grown = glyph->GetShadowObject()->OwnPathList().OutlineBox();
        EXPECT_NEAR(carried.minX, grown.minX, 1e-6);
        EXPECT_NEAR(carried.maxX, grown.maxX, 1e-6);
        EXPECT_NEAR(carried.minY, grown.minY, 1e-6);
        EXPECT_NEAR(carried.maxY, grown.maxY, 1e-6);
    }
}

TEST_F(GlyphTransformTest, RotationAndSkewTurnAboutTheGlyphsMiddle)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    // With rotate type 0 a rotation of 30 sets the skew to 30 as well; with type 1 the skew stays
    // at 0.
    struct Case {
        int32_t rotateType;
        double expectedSkew;
    };
    for (const Case& c : {Case{0, 30.0}, Case{1, 0.0}}) {
        auto glyph = LoadTestGlyph(font, u'I');
        ASSERT_NE(glyph, nullptr);
        // The type must be set before the rotation, which reads it to decide about the skew.
        glyph->rotateType = c.rotateType;
        ASSERT_TRUE(glyph->SetRotate(30.0));
        EXPECT_EQ(glyph->fontRotate, 30.0);
        EXPECT_EQ(glyph->fontSkew, c.expectedSkew);
    }
    auto glyph = LoadTestGlyph(font, u'I');
    const PathBox upright = glyph->GetCurveBox();
    ASSERT_TRUE(glyph->SetRotate(90.0));
    const PathBox turned = glyph->GetCurveBox();
    // A quarter turn swaps width and height.
    EXPECT_NEAR(Width(turned), Height(upright), 1e-6);
    EXPECT_NEAR(Height(turned), Width(upright), 1e-6);
    // The sum of both edges is twice the middle, so equal sums mean that the middle did not move,
    // whatever the new width.
    EXPECT_NEAR(turned.minX + turned.maxX, upright.minX + upright.maxX, 1e-6);
    EXPECT_NEAR(turned.minY + turned.maxY, upright.minY + upright.maxY, 1e-6);
    // The turn lives in its own matrix: moves and sizes do not undo it.
    glyph->Move(1.0, 0.0, 0);
    ASSERT_TRUE(glyph->SetFontSize(2.0, false, 0));
    // The size doubles the turned glyph, so its width is twice the upright height; had the turn
    // been lost, it would be twice the narrow upright width.
    EXPECT_NEAR(Width(glyph->GetCurveBox()), 2.0 * Height(upright), 1e-6);
    // Nor does a return to the straight shape: the turn is the glyph's own setting.
    glyph->ResetTransform();
    EXPECT_NEAR(Width(glyph->GetCurveBox()), 2.0 * Height(upright), 1e-6);
    EXPECT_FALSE(glyph->SetSkew(std::nan("")));
}

// Left and right halves in reading order: an arched glyph upside down reads right to left.
TEST_F(GlyphTransformTest, HitSideTellsTheHalfOfTheGlyph)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    // The expected side is -1 for the half read first, 1 for the half read second and 0 for a
    // point outside the box.
    struct Case {
        int32_t type;
        double angle;
        double fx, fy; // the point as a fraction of the highlight box
        int32_t side;
    };
    // Type 1 is vertical and is split by height, so 0.2 is the first half and 0.8 the second. For
    // types 2 and 3 an angle of 180 or -180 swaps the halves, 540 does the same after a full turn,
    // and 45 does not.
    const Case cases[] = {
        {0, 0.0, 0.25, 0.5, -1},  {0, 0.0, 0.75, 0.5, 1},   {0, 0.0, 1.5, 0.5, 0},     {1, 0.0, 0.5, 0.2, -1},
        {1, 0.0, 0.5, 0.8, 1},    {3, 0.0, 0.75, 0.5, 1},   {3, 180.0, 0.75, 0.5, -1}, {2, -180.0, 0.25, 0.5, 1},
        {3, 540.0, 0.25, 0.5, 1}, {2, 45.0, 0.25, 0.5, -1}, {0, 0.0, 0.5, -0.5, 0},
    };
    for (const Case& c : cases) {
        auto glyph = LoadTestGlyph(font, u'W', c.type);
        ASSERT_NE(glyph, nullptr);
        // Only the field is written and the outline is not turned, so the box stays upright and
        // the points below keep their meaning.
        glyph->rotationAngle = c.angle;
        const PathBox& box = HighlightBox(*glyph);
        const double x = box.minX + c.fx * Width(box);
        const double y = box.minY + c.fy * Height(box);
        EXPECT_EQ(glyph->HitSide(x, y), c.side) << c.type << " " << c.angle << " " << c.fx << "," << c.fy;
    }
}

TEST_F(GlyphTransformTest, RequestedAttributesAreAppliedOnLoad)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    auto plain = LoadTestGlyph(font, u'A');
    CZR_NuboObjectGlyph glyph;
    CZR_NuboGlyphRequest request;
    request.character = u'A';
    request.font = &font;
    request.fontWidth = 1.5;
    request.tracking = 2.0;
    request.rotation = 10.0;
    request.skew = 5.0;
    request.rotateType = 1;
    request.fontSize = 3.0;
    ASSERT_TRUE(glyph.LoadGlyph(request));
    EXPECT_EQ(glyph.fontWidth, 1.5);
    EXPECT_EQ(glyph.fontTracking, 2.0);
    // Tracking multiplies the advance while the font width of 1.5 does not enter it; otherwise the
    // factor would be 3.
    EXPECT_DOUBLE_EQ(glyph.advanceWidth, 2.0 * plain->advanceWidth);
    EXPECT_EQ(glyph.fontRotate, 10.0);
    // With rotate type 1 the rotation of 10 leaves the requested skew of 5 alone.
    EXPECT_EQ(glyph.fontSkew, 5.0);
    // The load records the requested size but does not apply it: the glyph is still at size one.
    EXPECT_EQ(glyph.requestedFontSize, 3.0);
    EXPECT_EQ(glyph.fontSize, 1.0);
}

TEST_F(GlyphTransformTest, ShapesTakeTheOutlineAsShownAndKeepItUnderLaterTransforms)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    auto glyph = LoadTestGlyph(font, u'R');
    ASSERT_NE(glyph, nullptr);
    // The colour is set before the conversion so that the shape can be seen to take it over.
    glyph->SetFillColor(RGB(10, 20, 30));
    ASSERT_TRUE(glyph->SetFontSize(2.0, false, 0));
    ASSERT_TRUE(glyph->SetRotate(20.0));
    ASSERT_TRUE(glyph->SetPathAngle(15.0));
    glyph->Move(0.5, 0.25, 0);
    // Size, turn, path angle and move are all in force here, so the shape has to start from the
    // outline as transformed, not as loaded.
    std::unique_ptr<CZR_NuboObject> shape = glyph->ConvertToShape(0);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetKind(), kObjectKindShape);
    COLORREF fill = 0;
    shape->GetFillColor(fill);
    EXPECT_EQ(fill, RGB(10, 20, 30));
    const PathBox& a = glyph->GetCurveBox();
    const PathBox& b = shape->GetCurveBox();
    EXPECT_NEAR(a.minX, b.minX, 1e-9);
    EXPECT_NEAR(a.maxY, b.maxY, 1e-9);
    shape->Move(1.0, 0.0, kMatrixCommit);
    // The glyph itself has not moved, so its box still serves as the starting point: one inch to
    // the right is 96 units, with the height unchanged.
    EXPECT_NEAR(shape->GetCurveBox().minX, a.minX + 96.0, 1e-9);
    EXPECT_NEAR(shape->GetCurveBox().maxY, a.maxY, 1e-9);
}

// A glyph's rhinestone settings fill its outline with stones; without settings it gets none.
TEST_F(GlyphTransformTest, RhinestonesFromTheGlyphsOrItsTextsSettings)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    auto glyph = LoadTestGlyph(font, u'o');
    ASSERT_NE(glyph, nullptr);
    // Without settings the rebuild reports false and leaves no stone object behind.
    EXPECT_FALSE(glyph->RebuildRhinestones());
    EXPECT_EQ(glyph->GetRhinestoneObject(), nullptr);

    ASSERT_TRUE(glyph->SetFontSize(4.0, false, 0));
    CZR_NuboRhinestoneSettings settings;
    ASSERT_TRUE(glyph->SetRhinestoneSettings(&settings, false));
    ASSERT_TRUE(glyph->RebuildRhinestones());
    ASSERT_NE(glyph->GetRhinestoneObject(), nullptr);
    // Only the presence of stones is checked, so the test does not depend on how many the layout
    // fits in.
    EXPECT_GT(CZR_NuboObjectUtilsRhinestoneCounter::CountObjectStones(glyph.get()), 0);
}

// The box behind a selected glyph: light blue, or a deeper blue behind a light glyph.
TEST_F(GlyphTransformTest, HighlightColourDependsOnTheGlyphsColour)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    struct Case {
        COLORREF glyph;
        COLORREF box;
    };
    // Full blue alone does not make a glyph light: the last two rows both have it, yet 200, 171
    // gets the deep box and 171, 170 the light one.
    for (const Case& c : {Case{RGB(0, 0, 0), RGB(181, 213, 255)}, Case{RGB(200, 171, 255), RGB(50, 137, 255)},
                          Case{RGB(171, 170, 255), RGB(181, 213, 255)}}) {
        auto glyph = LoadTestGlyph(font, u'.');
        ASSERT_NE(glyph, nullptr);
        glyph->SetFillColor(c.glyph);
        CZR_NuboGraphicsContext context;
        ASSERT_TRUE(context.CreateSurface(120, 120, kSurfaceArgb32));
        context.FillBackground(RGB(255, 255, 255));
        glyph->DrawHighlight(context);
        cairo_surface_flush(context.GetSurface());
        // This is the pixel at x = 10, y = 60, four bytes each. On a little-endian machine the
        // bytes run blue, green, red, alpha, so index 2 is red.
        const unsigned char* pixel = cairo_image_surface_get_data(context.GetSurface()) +
                                     60 * cairo_image_surface_get_stride(context.GetSurface()) + 10 * 4;
        // Drawn at 0.8 over white.
        auto over = [](int channel) { return static_cast<int>(std::lround(channel * 0.8 + 255 * 0.2)); };
        // A channel of 181 gives 181 * 0.8 + 51 = 195.8, rounded to 196. The tolerance of 2 takes
        // up rounding in cairo's blending.
        EXPECT_NEAR(pixel[2], over(GetRValue(c.box)), 2);
        EXPECT_NEAR(pixel[1], over(GetGValue(c.box)), 2);
        EXPECT_NEAR(pixel[0], over(GetBValue(c.box)), 2);
    }
}

// Clones a glyph carrying a rotation, a path angle and a size at once, and checks that outline and
// highlight box both come out in the same place.
TEST_F(GlyphTransformTest, ClonesShowTheSameTurnedGlyph)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    auto glyph = LoadTestGlyph(font, u'k', 2);
    ASSERT_NE(glyph, nullptr);
    ASSERT_TRUE(glyph->SetRotate(25.0));
    ASSERT_TRUE(glyph->SetPathAngle(200.0));
    ASSERT_TRUE(glyph->SetFontSize(1.5, false, 0));
    std::unique_ptr<CZR_NuboObject> made = glyph->Clone(kCloneGeometry, 0);
    auto* copy = dynamic_cast<CZR_NuboObjectGlyph*>(made.get());
    ASSERT_NE(copy, nullptr);
    // The path angle is kept as the rotation angle, so the clone must carry the value as well as
    // the turned outline.
    EXPECT_EQ(copy->rotationAngle, 200.0);
    const PathBox& a = glyph->GetCurveBox();
    const PathBox& b = copy->GetCurveBox();
    EXPECT_NEAR(a.minX, b.minX, 1e-9);
    EXPECT_NEAR(a.maxY, b.maxY, 1e-9);
    EXPECT_NEAR(HighlightBox(*glyph).minX, HighlightBox(*copy).minX, 1e-9);
    // Both keep their turn through the next transform.
    glyph->Move(0.0, 0.0, 0);
    // A move by nothing still applies the matrices again. A clone that had copied the turned
    // outline but not the turn itself would jump away from the glyph here.
    copy->Move(0.0, 0.0, 0);
    EXPECT_NEAR(glyph->GetCurveBox().minX, copy->GetCurveBox().minX, 1e-9);
    EXPECT_NEAR(glyph->GetCurveBox().minX, a.minX, 1e-9);
}

} // namespace unity_GlyphTransformTest
