// The legacy object base and its groups, glyphs and shapes: angles, sizes, styles and holes,
// layout of a group's row, mirroring and the pivot of wide shapes.

#include "tests/legacy/LegacyTestSupport.h"

#include "core/GraphicsContext.h"
#include "formats/legacy/CricutObjectLivarot.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cmath>

namespace unity_LegacyObjectTest {

namespace {

// A glyph w inches wide holding the square (0, 0) to (1024, 1024).
std::unique_ptr<CZR_CricutObjectGlyph> SquareGlyph(double width, const char* extra = "")
{
    // The advance width equals the width of the square, so neighbouring glyphs in a group touch
    // without a gap and mirroring maps the square onto itself. The extra attributes are added at
    // the end and must not repeat w or advance_width, as XML forbids an attribute given twice.
    std::string attributes = "w=\"" + std::to_string(width) + "\" advance_width=\"1024\" " + extra;
    return ReadGlyph(GlyphXml(attributes, OutlinesXml(SquarePathXml(0, 0, 1024, 1024))));
}

} // namespace

TEST(LegacyObjectTest, AnglesComeBelow360AndTheSkewFollows)
{
    struct Case {
        double angle;
        double stored;
    };
    // Whole turns are taken off only from 360 upwards: 725 - 2 x 360 = 5. Negative angles stay as
    // they are, even -725.
    const Case cases[] = {{725.0, 5.0}, {-30.0, -30.0}, {360.0, 0.0}, {359.5, 359.5}, {-725.0, -725.0}};
    for (const Case& c : cases) {
        auto glyph = SquareGlyph(1.0);
        ASSERT_TRUE(glyph);
        glyph->SetAngle(c.angle);
        EXPECT_DOUBLE_EQ(glyph->GetAngle(), c.stored) << c.angle;
        EXPECT_DOUBLE_EQ(glyph->GetSkew(), c.stored) << c.angle;
    }
    // A huge angle is reduced at once, not by 360 at a time.
    auto glyph = SquareGlyph(1.0);
    // Near 1e300 neighbouring doubles lie far more than 360 apart, so subtracting 360 would not
    // change the value and a loop doing so would not end.
    glyph->SetAngle(1e300);
    EXPECT_GE(glyph->GetAngle(), 0.0);
    EXPECT_LT(glyph->GetAngle(), 360.0);
    EXPECT_EQ(glyph->GetSkew(), glyph->GetAngle());
    EXPECT_TRUE(AllPlacedFinite(*glyph));
    // Angles that are not numbers change nothing.
    glyph->SetAngle(30.0);
    glyph->SetAngle(std::nan(""));
    // The skew has its own setter and must refuse infinity on its own, not just when it follows
    // the angle.
    glyph->SetSkew(INFINITY);
    EXPECT_EQ(glyph->GetAngle(), 30.0);
    EXPECT_EQ(glyph->GetSkew(), 30.0);
}

TEST(LegacyObjectTest, ATurnKeepsTheEmCentreOfAGlyphInPlace)
{
    auto glyph = SquareGlyph(1.0);
    const PlacedBox before = PlacedBounds(*glyph);
    glyph->SetAngle(90.0);
    const PlacedBox after = PlacedBounds(*glyph);
    // The em box is one inch, 56 units, so its centre is at 28. A quarter turn about that point
    // maps the square onto itself, leaving the centre and the width of 56 alike.
    EXPECT_NEAR((before.xmin + before.xmax) / 2, 28.0, 1e-4);
    EXPECT_NEAR((after.xmin + after.xmax) / 2, 28.0, 1e-4);
    EXPECT_NEAR((after.ymin + after.ymax) / 2, 28.0, 1e-4);
    EXPECT_NEAR(after.xmax - after.xmin, 56.0, 1e-4);
}

TEST(LegacyObjectTest, ShadowSizesAreKeptWithinZeroToTen)
{
    struct Case {
        double size;
        double stored;
    };
    // Out of range values are moved to the nearer end instead of being refused. Not a number has
    // no nearer end and becomes 0.
    const Case cases[] = {{12.0, 10.0}, {-1.0, 0.0}, {5.0, 5.0}, {10.0, 10.0}, {std::nan(""), 0.0}};
    for (const Case& c : cases) {
        auto glyph = SquareGlyph(1.0);
        glyph->SetShadowSize(c.size);
        EXPECT_EQ(glyph->GetShadowSize(), c.stored) << c.size;
    }
}

TEST(LegacyObjectTest, ANewShadowSizeRebuildsTheShadow)
{
    auto glyph = SquareGlyph(1.0, "style=\"shadow\"");
    ASSERT_NE(glyph->GetShadow(), nullptr);
    // The box is a copy of the numbers, so it survives the rebuild that the new size sets off. It
    // has to be taken before SetShadowSize.
    const PlacedBox three = OutlineBounds(glyph->WorkingContours());
    glyph->SetShadowSize(6.0);
    ASSERT_NE(glyph->GetShadow(), nullptr);
    const PlacedBox six = OutlineBounds(glyph->WorkingContours());
    // Both results fit a growth of 0.01 em per size step plus 0.001 em: 0.031 x 1024 = 31.744 for
    // size 3 and 0.061 x 1024 = 62.464 for size 6.
    EXPECT_NEAR(three.xmax - 1024.0, 31.744, 0.05);
    EXPECT_NEAR(six.xmax - 1024.0, 0.061 * 1024.0, 0.05);
}

TEST(LegacyObjectTest, NestedContoursBecomeHolesWhateverTheirOrder)
{
    const std::string a = SquarePathXml(0, 0, 900, 900);
    const std::string b = SquarePathXml(100, 100, 800, 800);
    const std::string c = SquarePathXml(200, 200, 700, 700);
    struct Case {
        const char* order;
        std::string paths;
        std::vector<int32_t> roles;
    };
    // The roles are listed in the order of the file. The outermost contour a keeps 0 and whatever
    // lies inside it gets 2. That includes c, which lies inside two contours: the roles do not
    // alternate with depth.
    const Case cases[] = {
        {"outer first", a + b + c, {0, 2, 2}},
        {"inner first", c + b + a, {2, 2, 0}},
        {"middle first", b + c + a, {2, 2, 0}},
    };
    for (const Case& k : cases) {
        auto glyph = ReadGlyph(GlyphXml("style=\"blackout\"", OutlinesXml(k.paths)));
        ASSERT_TRUE(glyph);
        std::vector<int32_t> roles;
        for (const auto& contour : glyph->GetContours())
            roles.push_back(contour->role);
        EXPECT_EQ(roles, k.roles) << k.order;
    }
}

TEST(LegacyObjectTest, BlackoutMarksALoneContourAndKeepsTheFilesRoles)
{
    auto lone = ReadGlyph(GlyphXml("style=\"blackout\"", OutlinesXml(SquarePathXml(0, 0, 500, 500))));
    ASSERT_EQ(lone->GetContours().size(), 1u);
    // With nothing to compare it to, a single contour is made exterior outright.
    EXPECT_EQ(lone->GetContours()[0]->role, CZR_CricutContour::kRoleExterior);

    // A contour the file calls exterior stays one even inside another.
    auto marked = ReadGlyph(GlyphXml(
        "style=\"blackout\"", OutlinesXml(SquarePathXml(0, 0, 900, 900) + SquarePathXml(100, 100, 800, 800, "e"))));
    // The outer contour is not alone, so it is not made exterior and keeps the undetermined role,
    // while the inner one would be a hole had the file not spoken for it.
    EXPECT_EQ(marked->GetContours()[0]->role, CZR_CricutContour::kRoleUndetermined);
    EXPECT_EQ(marked->GetContours()[1]->role, CZR_CricutContour::kRoleExterior);
}

TEST(LegacyObjectTest, AMixedLeafRefusesEveryStyleChange)
{
    auto glyph = SquareGlyph(1.0, "style=\"mixed\"");
    EXPECT_EQ(glyph->GetStyle(), CZR_CricutObject::kStyleMixed);
    glyph->SetStyle(CZR_CricutObject::kStyleShadow);
    EXPECT_EQ(glyph->GetStyle(), CZR_CricutObject::kStyleMixed);
    // The refusal has to come before any shadow is built, or the glyph would have a shadow that
    // its style does not show.
    EXPECT_EQ(glyph->GetShadow(), nullptr);
}

TEST(LegacyObjectTest, KeepAspectRatioLetsTheOtherSideFollow)
{
    CZR_CricutObject object;
    object.SetKeepAspectRatio(true);
    // The reference stands for the ratio 2 to 1: width 4 gives height 4 x 1 / 2 = 2, and height 3
    // gives width 3 x 2 / 1 = 6.
    object.SetAspectReference(2.0, 1.0);
    EXPECT_TRUE(object.SetWidth(4.0));
    EXPECT_DOUBLE_EQ(object.GetHeight(), 2.0);
    EXPECT_TRUE(object.SetHeight(3.0));
    EXPECT_DOUBLE_EQ(object.GetWidth(), 6.0);
    // Sizes of 0 or less return false and leave both sides alone, which the width of 6 confirms.
    EXPECT_FALSE(object.SetWidth(0.0));
    EXPECT_FALSE(object.SetHeight(-1.0));
    EXPECT_DOUBLE_EQ(object.GetWidth(), 6.0);
    // A reference of 0 would divide by zero: the other side then stays.
    object.SetAspectReference(0.0, 1.0);
    // The new width is still accepted; it is just the height that does not follow.
    EXPECT_TRUE(object.SetWidth(5.0));
    EXPECT_DOUBLE_EQ(object.GetHeight(), 3.0);
}

TEST(LegacyGroupTest, ChildrenLineUpLeftToRightAndShareAddedWidth)
{
    CZR_CricutObjectGroup group;
    for (double width : {1.0, 2.0, 3.0})
        group.AddChild(SquareGlyph(width));
    ASSERT_EQ(group.GetChildren().size(), 3u);
    // Each child starts where the one before it ends: 0, then 0 + 1, then 1 + 2. The group's width
    // is the total of 6.
    const double laidOut[] = {0.0, 1.0, 3.0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(group.GetChildren()[i]->GetX(), laidOut[i]) << i;
        EXPECT_EQ(group.GetChildren()[i]->GetParent(), &group);
    }
    EXPECT_DOUBLE_EQ(group.GetWidth(), 6.0);

    // The 3 inches are split evenly, one for each child, and not in proportion to their widths.
    // The positions are then laid out anew from 2, 3 and 4.
    group.AddWidth(3.0);
    const double widths[] = {2.0, 3.0, 4.0};
    const double shifted[] = {0.0, 2.0, 5.0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(group.GetChildren()[i]->GetWidth(), widths[i]) << i;
        EXPECT_DOUBLE_EQ(group.GetChildren()[i]->GetX(), shifted[i]) << i;
    }
    EXPECT_DOUBLE_EQ(group.GetWidth(), 9.0);
    // Widths that would reach 0 are refused.
    group.AddWidth(-9.0);
    EXPECT_DOUBLE_EQ(group.GetWidth(), 9.0);
    EXPECT_FALSE(group.SetWidth(0.0));
}

TEST(LegacyGroupTest, StyleOfTheChildrenOrMixed)
{
    struct Case {
        const char* first;
        const char* second;
        int32_t style;
    };
    // The group has no style of its own here: equal children pass theirs on, and differing ones
    // make it mixed.
    const Case cases[] = {{"shadow", "shadow", CZR_CricutObject::kStyleShadow},
                          {"shadow", "normal", CZR_CricutObject::kStyleMixed},
                          {"blackout", "blackout", CZR_CricutObject::kStyleBlackout}};
    for (const Case& c : cases) {
        CZR_CricutObjectGroup group;
        // The pointer comes from a temporary string, which lives until the end of this statement.
        // SquareGlyph copies the text at once, so nothing refers to it later.
        group.AddChild(SquareGlyph(1.0, (std::string("style=\"") + c.first + "\"").c_str()));
        group.AddChild(SquareGlyph(1.0, (std::string("style=\"") + c.second + "\"").c_str()));
        EXPECT_EQ(group.GetStyle(), c.style) << c.first << " " << c.second;
    }
}

TEST(LegacyGroupTest, FlippingTheGroupMirrorsOnlyUnflippedChildren)
{
    CZR_CricutObjectGroup group;
    group.AddChild(SquareGlyph(1.0));
    group.AddChild(ReadGlyph(
        GlyphXml("flip=\"true\" advance_width=\"600\"", OutlinesXml(PathXml({{100, 0}, {200, 0}, {200, 100}})))));
    const CZR_CricutObject& plain = *group.GetChildren()[0];
    const CZR_CricutObject& flipped = *group.GetChildren()[1];
    ASSERT_TRUE(flipped.IsFlipped());
    // The glyph was already mirrored while it was read: 600 - 100 = 500. x0 holds the outline
    // coordinate, in contrast to x, which holds the placed one.
    EXPECT_EQ(flipped.GetContours()[0]->points[0]->x0, 500.0f);

    group.SetFlip(true);
    EXPECT_TRUE(plain.IsFlipped());
    // The second point of the square is at x = 1024 and shows the mirroring. The first, at 0,
    // lands at 1024.
    EXPECT_EQ(plain.GetContours()[0]->points[1]->x0, 0.0f) << "1024 - 1024";
    // Mirroring it a second time would bring it back to 100 and undo what the file asked for.
    EXPECT_EQ(flipped.GetContours()[0]->points[0]->x0, 500.0f) << "already flipped: unchanged";
}

TEST(LegacyGroupTest, MirroringUsesTheAdvanceWidth)
{
    auto glyph = ReadGlyph(GlyphXml("advance_width=\"600\"", OutlinesXml(PathXml({{100, 0}, {300, 50}, {100, 90}}))));
    glyph->SetFlip(true);
    // Mirroring takes x to advance width - x: 600 - 100 = 500 and 600 - 300 = 300. Using the em
    // width of 1024 would give 924 instead.
    EXPECT_EQ(glyph->GetContours()[0]->points[0]->x0, 500.0f);
    EXPECT_EQ(glyph->GetContours()[0]->points[1]->x0, 300.0f);
    glyph->SetFlip(false);
    // The same step applied again restores the original, so switching back and forth leaves the
    // outline unchanged.
    EXPECT_EQ(glyph->GetContours()[0]->points[0]->x0, 100.0f);
}

TEST(LegacyGroupTest, AWideShapeTurnsAboutItsOffCentrePivot)
{
    // The second path is not a real contour but two probes placed along with the outline: (200,
    // 100), the point expected to stay, and (100, 50), the middle of the box.
    const std::string outline =
        OutlinesXml(SquarePathXml(0, 0, 200, 100) + PathXml({{200, 100}, {100, 50}}), "200", "100");
    auto shape = ReadShape(ShapeXml("w=\"2\" h=\"1\"", outline));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->GetOutlineSize(), 200.0);
    EXPECT_DOUBLE_EQ(shape->GetBaseWidth(), 2.0);
    const POINT_TYPE& pivot = *shape->GetContours()[1]->points[0];
    const POINT_TYPE& centre = *shape->GetContours()[1]->points[1];
    // Copied as a value, because the references see each new placement that SetAngle writes into
    // the points.
    const float centreX = centre.x;
    for (double angle : {0.0, 45.0, 90.0, 210.0}) {
        shape->SetAngle(angle);
        // Two inches are 112 units for an outline 200 wide, a scale of 0.56. The pivot therefore
        // stays at (112, 56) at every angle.
        EXPECT_NEAR(pivot.x, 0.56 * 200.0, 1e-4) << angle;
        EXPECT_NEAR(pivot.y, 0.56 * 100.0, 1e-4) << angle;
    }
    EXPECT_NE(centre.x, centreX) << "the box centre moves";
}

TEST(LegacyObjectTest, OffMatTestFlagsObjectsWhoseHullLeavesTheMat)
{
    auto glyph = SquareGlyph(1.0);
    std::vector<CZR_CricutObject*> off;
    // The mat is given in inches, 12 wide and 6 high, while the hull bounds below are in 1/56
    // inch: the one-inch glyph spans 0 to 56.
    glyph->CollectOffMat(0.0, 12.0, 0.0, 6.0, off);
    EXPECT_TRUE(off.empty());
    EXPECT_FALSE(glyph->IsOffMat());
    double xmin, xmax, ymin, ymax;
    glyph->GetHullBounds(xmin, xmax, ymin, ymax);
    EXPECT_EQ(xmin, 0.0);
    EXPECT_EQ(xmax, 56.0);

    // The right edge comes to 11.5 + 1 = 12.5 inches, half an inch past the mat.
    glyph->SetPosition(11.5, 0.0);
    glyph->CollectOffMat(0.0, 12.0, 0.0, 6.0, off);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_TRUE(glyph->IsOffMat());

    // The list belongs to the caller and still holds the glyph from the call before, which would
    // spoil the next check.
    off.clear();
    // The glyph has not moved and still leaves the mat; being welded is enough to keep it off the
    // list.
    glyph->SetWeld(true);
    glyph->CollectOffMat(0.0, 12.0, 0.0, 6.0, off);
    EXPECT_TRUE(off.empty());

    // At 40 inches the line lies far beyond the mat, so nothing but the missing hull keeps it from
    // being listed.
    auto line = ReadGlyph(GlyphXml("x=\"40\"", OutlinesXml(PathXml({{0, 0}, {10, 10}}))));
    line->CollectOffMat(0.0, 12.0, 0.0, 6.0, off);
    EXPECT_TRUE(off.empty()) << "fewer than three points have no hull";
    EXPECT_FALSE(line->IsOffMat());
}

TEST(LegacyObjectTest, PreviewFitsTheObjectIntoTheRectangleAndDrawsIt)
{
    auto glyph = SquareGlyph(2.0, "h=\"1\"");
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(140, 80, kSurfaceArgb32));
    cairo_set_source_rgb(context.GetCairo(), 0, 0, 0);
    // The rectangle is 120 by 64 inside a surface of 140 by 80, which leaves a margin of at least
    // 6 pixels on every side where stray drawing would be seen.
    glyph->DrawPreview(context, RECT{10, 10, 130, 74}, 7);
    // The draw mode stays set after the call, but the size used to fit the rectangle does not:
    // width and height must again be 2 and 1.
    EXPECT_EQ(glyph->GetDrawMode(), 7);
    EXPECT_DOUBLE_EQ(glyph->GetWidth(), 2.0);
    EXPECT_DOUBLE_EQ(glyph->GetHeight(), 1.0);
    ImagePixels pixels;
    ASSERT_TRUE(context.ToImage(pixels));
    // A pixel has four bytes with the alpha value last. The surface starts out transparent, so any
    // alpha other than 0 means that something was painted there.
    int painted = 0;
    for (int i = 0; i < pixels.width * pixels.height; ++i)
        painted += pixels.pixels[i * 4 + 3] != 0;
    EXPECT_GT(painted, 100);
    // Nothing is drawn outside the rectangle.
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            // One pixel beyond each edge of the rectangle is tolerated for smoothed edges.
            if (x < 9 || y < 9 || x > 131 || y > 75) {
                ASSERT_EQ(pixels.pixels[(y * pixels.width + x) * 4 + 3], 0) << x << "," << y;
            }
        }
    }
}

TEST(LegacyObjectTest, ClonesPlaceTheirOutlineLikeTheSource)
{
    // Position, unequal scales, a turn, a shadow and a narrower advance width all take part in the
    // placement, so a value that the clone fails to carry over shifts at least one side of the
    // box.
    auto glyph = ReadGlyph(GlyphXml("x=\"1\" w=\"2\" h=\"1.5\" angle=\"30\" style=\"shadow\" advance_width=\"800\"",
                                    OutlinesXml(SquarePathXml(0, 0, 800, 1024))));
    auto copy = glyph->Clone(true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetKind(), CZR_CricutObject::kKindGlyph);
    EXPECT_DOUBLE_EQ(copy->GetAngle(), 30.0);
    EXPECT_EQ(copy->GetStyle(), CZR_CricutObject::kStyleShadow);
    const PlacedBox a = PlacedBounds(*glyph);
    const PlacedBox b = PlacedBounds(*copy);
    EXPECT_NEAR(a.xmin, b.xmin, 1e-3);
    EXPECT_NEAR(a.xmax, b.xmax, 1e-3);
    EXPECT_NEAR(a.ymin, b.ymin, 1e-3);
    EXPECT_NEAR(a.ymax, b.ymax, 1e-3);

    CZR_CricutObjectGroup group;
    group.AddChild(SquareGlyph(1.0));
    group.AddChild(SquareGlyph(2.0));
    group.SetAngle(90.0);
    auto groupCopy = group.Clone(true);
    // Clone returns the base type, and the cast is valid because the copy of a group is itself a
    // group.
    const auto& children = static_cast<CZR_CricutObjectGroup&>(*groupCopy).GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_DOUBLE_EQ(groupCopy->GetWidth(), 3.0);
    // The second child is compared because its place depends on both the layout of the row and the
    // group's turn. The first would hide an error in the layout, as it starts at 0.
    const PlacedBox c = PlacedBounds(*group.GetChildren()[1]);
    const PlacedBox d = PlacedBounds(*children[1]);
    EXPECT_NEAR(c.xmin, d.xmin, 1e-3);
    EXPECT_NEAR(c.ymax, d.ymax, 1e-3);
}

TEST(LegacyGroupTest, HitsFindTheChildUnderThePoint)
{
    CZR_CricutObjectGroup group;
    group.AddChild(SquareGlyph(1.0));
    group.AddChild(SquareGlyph(1.0));
    group.SetPosition(2.0, 1.0);
    // 1/56 inch: the second glyph spans x 168 to 224 and y 56 to 112 on the page.
    EXPECT_EQ(group.HitObject(200, 80), group.GetChildren()[1].get());
    // The first glyph spans x 112 to 168, so 130 falls within it.
    EXPECT_EQ(group.HitObject(130, 80), group.GetChildren()[0].get());
    EXPECT_EQ(group.HitObject(400, 80), nullptr);
    // Hits are tested in page units, not inches. 50 lies to the left of the group, which starts at
    // 112.
    EXPECT_TRUE(group.HitTest(200.5, 80.0));
    EXPECT_FALSE(group.HitTest(50.0, 80.0));
}

} // namespace unity_LegacyObjectTest
