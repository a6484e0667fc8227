// Arched, on-path and vertical text: placements checked against geometry and svgelements.

#include "document/NuboObjectPath.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectHiliteBox.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/support/RunTool.h"
#include "tests/text/TextTestSupport.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupTextArch.h"
#include "text/NuboObjectGroupTextPath.h"
#include "text/NuboObjectGroupTextVertical.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

namespace unity_TextLayoutTest {

namespace {

using TextLayout = TextObjectTest;

constexpr double kPi = 3.14159265358979323846;

PointD Lerp(const CZR_NuboPathNode* a, const CZR_NuboPathNode* b, double t)
{
    return {a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t};
}

// The point of the glyph's top edge h document units from its origin (the middle of its ink),
// where the arch puts the radius.
PointD TopAt(const CZR_NuboObjectGlyph& glyph, double h)
{
    const CZR_NuboObjectHiliteBox* box = glyph.GetHighlightBox();
    return Lerp(box->GetTopLeft(), box->GetTopRight(), h / (glyph.advanceWidth * 96.0));
}

bool AllFinite(const CZR_NuboObjectGroupText& text)
{
    for (long i = 0; i < text.GetGlyphCount(); ++i) {
        const CZR_NuboObjectGlyph* glyph = text.GlyphAtIndex(i);
        const PathBox& box = glyph->GetCurveBox();
        if (!glyph->GetMatrix().IsFinite() || !std::isfinite(box.minX) || !std::isfinite(box.maxY) ||
            !std::isfinite(glyph->rotationAngle))
            return false;
    }
    return true;
}

std::unique_ptr<CZR_NuboObjectShape> CircleShape(double left, double top, double diameter)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->AddCircle(ShapeRect{left, top, left + diameter, top + diameter});
    subPath->Close();
    shape->OwnPathList().AddSubPath(subPath.release());
    shape->OwnPathList().UpdateBounds();
    return shape;
}

double Width(const PathBox& box)
{
    return box.maxX - box.minX;
}

double Height(const PathBox& box)
{
    return box.maxY - box.minY;
}

std::unique_ptr<CZR_NuboObjectShape> PolylineShape(const std::vector<PointD>& points)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        subPath->LineTo(points[i].x, points[i].y);
    shape->OwnPathList().AddSubPath(subPath.release());
    shape->OwnPathList().UpdateBounds();
    return shape;
}

} // namespace

// ---- Arched text ---------------------------------------------------------------------------------------

TEST_F(TextLayout, ArchedGlyphsStandOnTheCircleTurnedByTheirDistance)
{
    // The straight run the arch is bent from, for its width.
    CZR_NuboObjectGroupText flat;
    Type(flat, u"ABC");
    const double inkMiddle = (flat.GetCurveBox().maxX + flat.GetCurveBox().minX) / 2.0;
    const double radius = 3.0 * 96.0;

    const struct {
        int32_t type, angle;
    } cases[] = {{0, 0}, {0, 30}, {1, 0}, {1, 30}};
    for (const auto& c : cases) {
        CZR_NuboObjectGroupTextArch arch(3.0, c.type);
        Type(arch, u"ABC", 3);
        ASSERT_TRUE(arch.SetArchAngle(c.angle, true));
        ASSERT_EQ(3, arch.GetGlyphCount());
        double x0 = 0.0;
        for (long i = 0; i < 3; ++i) {
            const CZR_NuboObjectGlyph* glyph = arch.GlyphAtIndex(i);
            const PathBox& ink = flat.GlyphAtIndex(i)->GetCurveBox();
            const double h = (ink.minX + ink.maxX) / 2.0 - GlyphX(flat, i);
            // Centred on the middle of the run's ink, so a single glyph stands upright at the top.
            const double phi = -(x0 + h) / radius - c.angle * kPi / 180.0 + inkMiddle / radius;
            const double theta = c.type == 0 ? phi : -phi;
            EXPECT_NEAR(theta * 180.0 / kPi, glyph->rotationAngle, 1e-6) << c.type << " " << c.angle << " " << i;
            // The top of the glyph above its ink middle lies on the circle through its top, on the
            // radius turned by the angle: outside a centre below the run, inside one above it.
            const PointD top = TopAt(*glyph, h);
            const PointD centre{0.0, c.type == 0 ? radius : -radius};
            const double distance = std::hypot(top.x - centre.x, top.y - centre.y);
            const double expected = c.type == 0 ? radius + glyph->ascent * 96.0 : radius - glyph->ascent * 96.0;
            EXPECT_NEAR(expected, distance, 1e-6) << c.type << " " << c.angle << " " << i;
            const double turned = std::atan2(-(top.x - centre.x), c.type == 0 ? centre.y - top.y : top.y - centre.y);
            EXPECT_NEAR(std::remainder(theta - (c.type == 0 ? turned : -turned), 2 * kPi), 0.0, 1e-9)
                << c.type << " " << c.angle << " " << i;
            x0 += glyph->advanceWidth * 96.0;
        }
    }
}

TEST_F(TextLayout, ArchValuesKeepTheirRangeAndHostileOnesAreRefused)
{
    CZR_NuboObjectGroupTextArch arch(3.0, 0);
    EXPECT_EQ(kJustifyCentre, arch.GetJustifyCode());
    Type(arch, u"O", 3);
    // One centred glyph stands at the top of the circle, upright.
    EXPECT_NEAR(0.0, arch.GlyphAtIndex(0)->rotationAngle, 1e-9);
    const PathBox& box = arch.GlyphAtIndex(0)->GetCurveBox();
    EXPECT_NEAR(0.0, (box.minX + box.maxX) / 2.0, 0.05);

    const struct {
        int32_t given, stored;
    } angles[] = {{725, 5}, {-725, -5}, {-360, 0}, {359, 359}, {INT_MAX, INT_MAX % 360}, {INT_MIN, -128}};
    for (const auto& c : angles) {
        ASSERT_TRUE(arch.SetArchAngle(c.given, true));
        EXPECT_EQ(c.stored, arch.GetArchAngle()) << c.given;
        EXPECT_TRUE(AllFinite(arch)) << c.given;
    }
    for (double radius : {0.0, -1.0, std::nan(""), double(INFINITY), -double(INFINITY)}) {
        EXPECT_FALSE(arch.SetArchRadius(radius)) << radius;
        EXPECT_DOUBLE_EQ(3.0, arch.GetArchRadius());
    }
    CZR_NuboObjectGroupTextArch fromBadRadius(std::nan(""), 0);
    EXPECT_DOUBLE_EQ(3.0, fromBadRadius.GetArchRadius());
    for (double radius : {1e300, 1e-300, DBL_MIN}) {
        ASSERT_TRUE(arch.SetArchRadius(radius));
        arch.LayoutGlyphs();
        EXPECT_TRUE(AllFinite(arch)) << radius;
    }
    // Arch types read from files without a rule keep their glyphs where they are.
    arch.SetArchType(2);
    const double before = arch.GlyphAtIndex(0)->GetMatrix().E();
    const double angleBefore = arch.GlyphAtIndex(0)->rotationAngle;
    arch.LayoutGlyphs();
    Type(arch, u"x", 3);
    EXPECT_DOUBLE_EQ(angleBefore, arch.GlyphAtIndex(0)->rotationAngle);
    EXPECT_DOUBLE_EQ(before, arch.GlyphAtIndex(0)->GetMatrix().E());
}

// ---- Text on a path ------------------------------------------------------------------------------------

TEST_F(TextLayout, GlyphsOnACircleStartAtTheArcLengthsOfSvgelements)
{
    auto circle = CircleShape(100.0, 100.0, 400.0);
    ASSERT_TRUE(circle->MakeOutlineReplacement(false));
    auto* guide = static_cast<CZR_NuboObjectPath*>(circle->GetOutlineReplacement());
    ASSERT_TRUE(guide->SetTextOffset(30.0));
    CZR_NuboObjectGroupTextPath text;
    ASSERT_TRUE(text.AttachToPath(guide));
    EXPECT_DOUBLE_EQ(30.0, text.GetStartLength());
    Type(text, u"Hello", 2);
    text.Relayout();
    ASSERT_EQ(5, text.GetGlyphCount());

    // The guide as an SVG path, and where each glyph's ink starts along it.
    std::ostringstream d;
    d.precision(17);
    const CZR_NuboSubPath& flat = *guide->OwnPathList().SubPathAt(0);
    for (size_t i = 0; i < flat.NodeCount(); ++i)
        d << (i == 0 ? "M " : " L ") << flat.NodeAt(i)->x << ' ' << flat.NodeAt(i)->y;
    std::ostringstream script;
    script.precision(17);
    script << "from svgelements import Path\np = Path('" << d.str() << "')\nL = p.length(error=1e-12)\n";
    double run = 0.0;
    for (long i = 0; i < 5; ++i) {
        const CZR_NuboObjectGlyph* glyph = text.GlyphAtIndex(i);
        const double start = (glyph->emXMin / glyph->em * glyph->fontSize + run) * 96.0 + 30.0;
        script << "q = p.point(" << start << " / L, error=1e-12)\nprint(repr(q.x), repr(q.y))\n";
        run += glyph->advanceWidth;
    }
    std::string output;
    if (!RunTool({"/usr/bin/python3", "-c", script.str()}, &output))
        GTEST_SKIP() << "python3-svgelements (tools/debian-packages.txt) is not installed";
    std::istringstream points(output);
    for (long i = 0; i < 5; ++i) {
        double x = 0.0;
        double y = 0.0;
        ASSERT_TRUE(points >> x >> y) << output;
        const CZR_NuboObjectGlyph* glyph = text.GlyphAtIndex(i);
        const double inkStart = glyph->emXMin / glyph->em * glyph->fontSize * 96.0;
        EXPECT_NEAR(x, glyph->GetMatrix().E() + inkStart, 1e-6) << i;
        EXPECT_NEAR(y, glyph->GetMatrix().F() + glyph->BaselineInOwnUnits() / glyph->em * glyph->fontSize * 96.0, 1e-6)
            << i;
    }

    EXPECT_FALSE(text.SetStartLength(-1.0));
    EXPECT_DOUBLE_EQ(30.0, text.GetStartLength());
    EXPECT_TRUE(AllFinite(text));
}

TEST_F(TextLayout, PathAnglesFollowTheSegmentsAndAStraightRunStaysWithoutAGuide)
{
    const struct {
        std::vector<PointD> points;
        double angle;
    } cases[] = {
        {{{0, 0}, {500, 0}}, 0.0},
        {{{0, 0}, {0, 500}}, 90.0}, // straight down: no division by a zero run
        {{{500, 0}, {0, 0}}, 180.0}, // right to left: upright along the travel
        {{{0, 0}, {0, 0}, {0, 0}, {0, -500}}, -90.0}, // repeated anchors hold no direction
    };
    for (const auto& c : cases) {
        auto line = PolylineShape(c.points);
        ASSERT_TRUE(line->MakeOutlineReplacement(false));
        CZR_NuboObjectGroupTextPath text;
        ASSERT_TRUE(text.AttachToPath(static_cast<CZR_NuboObjectPath*>(line->GetOutlineReplacement())));
        Type(text, u"ab", 2);
        ASSERT_TRUE(AllFinite(text));
        for (long i = 0; i < 2; ++i)
            EXPECT_NEAR(c.angle, text.GlyphAtIndex(i)->rotationAngle, 1e-9) << c.angle << " " << i;
    }

    // No guide, or a guide of a single point: the glyphs keep their places on the straight run.
    CZR_NuboObjectGroupTextPath loose;
    Type(loose, u"ab", 2);
    loose.Relayout();
    EXPECT_DOUBLE_EQ(0.0, loose.GlyphAtIndex(0)->GetMatrix().E());
    EXPECT_NEAR(loose.GlyphAtIndex(0)->advanceWidth * 96.0, loose.GlyphAtIndex(1)->GetMatrix().E(), 1e-9);
    EXPECT_DOUBLE_EQ(0.0, loose.GetStartLength());
    CZR_NuboObjectPath point;
    CZR_NuboObjectGroupTextPath onPoint;
    ASSERT_TRUE(onPoint.AttachToPath(&point));
    Type(onPoint, u"ab", 2);
    EXPECT_NEAR(onPoint.GlyphAtIndex(0)->advanceWidth * 96.0, onPoint.GlyphAtIndex(1)->GetMatrix().E(), 1e-9);
    point.SetOwnerText(nullptr);

    // A guide deleted before its text (its shape goes first when their group is deleted) leaves the
    // text without a guide instead of pointing at freed memory.
    CZR_NuboObjectGroupTextPath orphan;
    {
        CZR_NuboObjectPath shortLived;
        ASSERT_TRUE(orphan.AttachToPath(&shortLived));
    }
    EXPECT_EQ(nullptr, orphan.GetGuidePath());
    orphan.Relayout();
}

// The letters stand on the path: the foot of each flat-bottomed glyph touches the guide, whatever
// the font's ascent says, and stays there when the run is laid out again; a glyph's own turn
// survives the relayout.
TEST_F(TextLayout, GlyphsStandOnTheGuideAndKeepTheirOwnTurnThroughARelayout)
{
    auto line = PolylineShape({{96, 300}, {900, 300}});
    ASSERT_TRUE(line->MakeOutlineReplacement(false));
    CZR_NuboObjectGroupTextPath text;
    ASSERT_TRUE(text.AttachToPath(static_cast<CZR_NuboObjectPath*>(line->GetOutlineReplacement())));
    Type(text, u"HxH", 2);
    for (int pass = 0; pass < 2; ++pass) {
        for (long i = 0; i < 3; ++i)
            EXPECT_NEAR(300.0, text.GlyphAtIndex(i)->GetCurveBox().maxY, 0.5) << "pass " << pass << " glyph " << i;
        text.Relayout();
    }

    CZR_NuboObjectGlyph* first = text.GlyphAtIndex(0);
    const PathBox upright = first->GetCurveBox();
    ASSERT_TRUE(text.SetRotate(90.0, true));
    const PathBox turned = text.GlyphAtIndex(0)->GetCurveBox();
    EXPECT_NEAR(Width(turned), Height(upright), 0.5) << "the turn is kept by the relayout";
    EXPECT_NEAR(Height(turned), Width(upright), 0.5);
    text.Relayout();
    EXPECT_NEAR(Width(text.GlyphAtIndex(0)->GetCurveBox()), Height(upright), 0.5) << "and by the next one";
}

// ---- Vertical text ------------------------------------------------------------------------------------

TEST_F(TextLayout, VerticalGlyphsStackByFontSizeCentredOnTheAxis)
{
    CZR_NuboObjectGroupTextVertical text;
    Type(text, u"Ai\nW", 1);
    ASSERT_EQ(4, text.GetGlyphCount());
    for (long i = 0; i < 4; ++i) {
        const CZR_NuboObjectGlyph* glyph = text.GlyphAtIndex(i);
        EXPECT_NEAR(i * 96.0, glyph->GetMatrix().F(), 1e-9) << i; // one font size per glyph
        if (glyph->glyphId != 10) {
            const PathBox& box = glyph->GetCurveBox();
            EXPECT_NEAR(0.0, (box.minX + box.maxX) / 2.0, 1e-6) << i;
        }
    }
    // Doubling the top glyph: it stays centred with its top in place, the rest move down.
    const double topBefore = text.GlyphAtIndex(0)->GetCurveBox().minY;
    const double heightBefore = text.GlyphAtIndex(0)->GetHeight();
    const double nextBefore = text.GlyphAtIndex(1)->GetMatrix().F();
    text.SetCaret(0);
    text.SetSelectionEnd(1);
    ASSERT_TRUE(text.SetFontSize(2.0, 0, false));
    const PathBox& top = text.GlyphAtIndex(0)->GetCurveBox();
    EXPECT_NEAR(0.0, (top.minX + top.maxX) / 2.0, 1e-6);
    EXPECT_NEAR(topBefore, top.minY, 1e-6);
    const double growth = (text.GlyphAtIndex(0)->GetHeight() - heightBefore) * 96.0;
    EXPECT_GT(growth, 0.0);
    EXPECT_NEAR(nextBefore + growth, text.GlyphAtIndex(1)->GetMatrix().F(), 1e-6);
    // Backspace on the bottom glyph moves nothing else.
    const double above = text.GlyphAtIndex(2)->GetMatrix().F();
    text.SetCaret(4);
    EXPECT_EQ(1, text.DeleteChars(1, nullptr));
    EXPECT_DOUBLE_EQ(above, text.GlyphAtIndex(2)->GetMatrix().F());
    EXPECT_EQ(3, text.GetCaret());
    // Its caret line without glyphs is the default rectangle.
    CZR_NuboObjectGroupTextVertical empty;
    empty.SetDefaultCaretRect(1, 2, 3, 4);
    PointD a;
    PointD b;
    empty.GetCaretRect(a, b);
    EXPECT_EQ((PointD{1, 2}), a);
    EXPECT_EQ((PointD{3, 4}), b);
}

} // namespace unity_TextLayoutTest
