#include "document/NuboObjectShape.h"

#include "document/LineStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectCanvas.h"
#include "document/NuboObjectDash.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectPath.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace unity_NuboObjectShapeTest {

namespace {

constexpr double kUnits = 96.0;

std::unique_ptr<CZR_NuboObjectShape> Polyline(std::initializer_list<PointD> points, bool close = false)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    bool first = true;
    for (const PointD& p : points) {
        if (first)
            subPath->MoveTo(p.x, p.y);
        else
            subPath->LineTo(p.x, p.y);
        first = false;
    }
    if (close)
        subPath->Close();
    shape->OwnPathList().AddSubPath(subPath.release());
    shape->CopyBoundsFromPath();
    return shape;
}

CZR_NuboLineStyle Style(std::vector<double> lengths)
{
    CZR_NuboLineStyle style;
    for (size_t i = 0; i < lengths.size() && i < kLineStyleSlots; ++i)
        style.lengths[i] = lengths[i];
    style.count = static_cast<int32_t>(lengths.size());
    return style;
}

struct Piece {
    double x1, y1, x2, y2;
};

std::vector<Piece> PiecesOf(const CZR_NuboObject& object)
{
    std::vector<Piece> out;
    for (const CZR_NuboSubPath* s : object.OwnPathList().SubPaths())
        out.push_back({s->FirstNode()->x, s->FirstNode()->y, s->LastNode()->x, s->LastNode()->y});
    return out;
}

} // namespace

// ---- Kinds and defaults ------------------------------------------------------------------------

TEST(NuboObjectKinds, EveryClassHasItsKindAndMakesItsOwnKind)
{
    const struct {
        std::unique_ptr<CZR_NuboObject> object;
        int32_t kind;
        bool container;
    } cases[] = {
        {std::make_unique<CZR_NuboObjectShape>(), kObjectKindShape, false},
        {std::make_unique<CZR_NuboObjectPath>(), kObjectKindPath, false},
        {std::make_unique<CZR_NuboObjectDash>(), kObjectKindDash, false},
        {std::make_unique<CZR_NuboObjectGroup>(), kObjectKindGroup, true},
        {std::make_unique<CZR_NuboObjectGroupFolder>(), kObjectKindLayerFolder, true},
        {std::make_unique<CZR_NuboObjectRoot>(), kObjectKindPageRoot, true},
        {std::make_unique<CZR_NuboObjectCanvas>(), kObjectKindCanvas, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.kind, c.object->GetKind());
        EXPECT_EQ(c.container, c.object->IsContainer());
        std::unique_ptr<CZR_NuboObject> same = c.object->CreateSameKind();
        ASSERT_NE(nullptr, same);
        EXPECT_EQ(c.kind, same->GetKind());
        EXPECT_EQ(0u, same->GetChildCount());
    }
}

TEST(NuboObjectKinds, NewShapeHasTheObjectDefaults)
{
    SetDefaultObjectColor(0x888888);
    CZR_NuboObjectShape first;
    CZR_NuboObjectShape shape;
    EXPECT_EQ(first.GetObjectId() + 1, shape.GetObjectId());
    EXPECT_TRUE(shape.IsVisible());
    EXPECT_FALSE(shape.IsLocked());
    EXPECT_FALSE(shape.IsSelected());
    EXPECT_TRUE(shape.ReservedShapeQuery(7));
    int32_t type = -1;
    COLORREF colour = 0;
    double value = 0;
    EXPECT_EQ(kResultOne, shape.GetFillType(type));
    EXPECT_EQ(kFillColor, type);
    EXPECT_EQ(kResultOne, shape.GetStrokeType(type));
    EXPECT_EQ(kStrokeColor, type);
    shape.GetFillColor(colour);
    EXPECT_EQ(0x888888u, colour);
    shape.GetStrokeColor(colour);
    EXPECT_EQ(0x888888u, colour);
    shape.GetFillAlpha(value);
    EXPECT_EQ(1.0, value);
    shape.GetStrokeAlpha(value);
    EXPECT_EQ(1.0, value);
    shape.GetStrokeWidth(value);
    EXPECT_EQ(1.0, value);
    shape.GetMiterLimit(value);
    EXPECT_EQ(10.0, value);
    shape.GetShadowType(type);
    EXPECT_EQ(kShadowRounded, type);
    shape.GetCutDrawType(type);
    EXPECT_EQ(kCutDrawCut, type);
    EXPECT_TRUE(shape.GetName().IsEmpty());
    EXPECT_TRUE(shape.GetLibrary().IsEmpty());
    EXPECT_EQ(0u, shape.OwnPathList().Count());
}

// ---- Dash objects -------------------------------------------------------------------------------

TEST(NuboObjectDashTest, PatternTakenFromTheLineStyle)
{
    const struct {
        std::vector<double> lengths;
        std::vector<double> taken;
    } cases[] = {
        {{10, 5, 0, 7}, {10, 5}},
        {{4, 2, 6}, {4, 2, 6, 6}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{8}, {8, 8}},
    };
    for (const auto& c : cases) {
        auto source = Polyline({{0, 0}, {100, 0}});
        CZR_NuboLineStyle style = Style(c.lengths);
        source->SetLineStyle(&style, false);
        CZR_NuboObjectDash dash;
        ASSERT_TRUE(dash.SetFromObject(source.get()));
        const DashGenerator& pattern = dash.GetPattern();
        ASSERT_EQ(static_cast<int32_t>(c.taken.size()), pattern.dashCount);
        for (size_t i = 0; i < c.taken.size(); ++i)
            EXPECT_EQ(c.taken[i], pattern.dashLengths[i]) << i;
    }
}

TEST(NuboObjectDashTest, SquareDashedOnEverySide)
{
    auto square = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    CZR_NuboLineStyle style = Style({10, 10});
    square->SetLineStyle(&style, false);
    square->SetCutDrawType(kCutDrawDraw);
    square->SetTool(2);
    square->AddFonts({42});
    CZR_NuboObjectDash dash;
    ASSERT_TRUE(dash.SetFromObject(square.get()));
    std::vector<Piece> expected;
    for (int d = 0; d < 90; d += 20)
        expected.push_back({double(d), 0, double(d + 10), 0});
    for (int d = 0; d < 90; d += 20)
        expected.push_back({100, double(d), 100, double(d + 10)});
    for (int d = 0; d < 90; d += 20)
        expected.push_back({double(100 - d), 100, double(90 - d), 100});
    for (int d = 0; d < 90; d += 20)
        expected.push_back({0, double(100 - d), 0, double(90 - d)});
    const std::vector<Piece> pieces = PiecesOf(dash);
    ASSERT_EQ(expected.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_NEAR(expected[i].x1, pieces[i].x1, 1e-9) << i;
        EXPECT_NEAR(expected[i].y1, pieces[i].y1, 1e-9) << i;
        EXPECT_NEAR(expected[i].x2, pieces[i].x2, 1e-9) << i;
        EXPECT_NEAR(expected[i].y2, pieces[i].y2, 1e-9) << i;
    }
    // The dash stands in for its source: the same cut type, tool, fonts, style and selection.
    int32_t value = -1;
    dash.GetCutDrawType(value);
    EXPECT_EQ(kCutDrawDraw, value);
    dash.GetTool(value);
    EXPECT_EQ(2, value);
    EXPECT_EQ(std::vector<uint32_t>{42}, dash.GetFonts());
    EXPECT_EQ(&style, dash.GetLineStyle());
    EXPECT_EQ(square.get(), dash.GetSource());
    EXPECT_EQ(square.get(), dash.GetOwner());
    EXPECT_FALSE(dash.IsSelected());
    square->SetSelected(true, false);
    EXPECT_TRUE(dash.IsSelected());
    EXPECT_NEAR(100.0 / kUnits, dash.GetWidth(), 1e-9);
}

TEST(NuboObjectDashTest, RefusalsKeepWhatTheDashHeld)
{
    auto line = Polyline({{0, 0}, {50, 0}});
    CZR_NuboLineStyle good = Style({10, 10});
    line->SetLineStyle(&good, false);
    CZR_NuboObjectDash dash;
    ASSERT_TRUE(dash.SetFromObject(line.get()));
    const size_t pieces = dash.OwnPathList().Count();
    ASSERT_EQ(3u, pieces);

    EXPECT_FALSE(dash.SetFromObject(nullptr));
    auto plain = Polyline({{0, 0}, {50, 0}});
    EXPECT_FALSE(dash.SetFromObject(plain.get())); // no line style
    CZR_NuboLineStyle broken = Style({-4, 2});
    auto other = Polyline({{0, 0}, {50, 0}});
    other->SetLineStyle(&broken, false);
    EXPECT_FALSE(dash.SetFromObject(other.get())); // a pattern that would never advance
    EXPECT_EQ(pieces, dash.OwnPathList().Count());
}

TEST(NuboObjectDashTest, LineStyleBuildsTheDashOfAnObject)
{
    auto line = Polyline({{0, 0}, {50, 0}});
    CZR_NuboLineStyle style = Style({10, 10});
    line->SetLineStyle(&style, true);
    CZR_NuboObject* dash = line->GetDash();
    ASSERT_NE(nullptr, dash);
    EXPECT_EQ(kObjectKindDash, dash->GetKind());
    EXPECT_EQ(3u, dash->OwnPathList().Count());
    CZR_NuboLineStyle solid = Style({0});
    line->SetLineStyle(&solid, true);
    EXPECT_EQ(nullptr, line->GetDash());
}

// ---- Path objects -------------------------------------------------------------------------------

namespace {

int g_layouts = 0;
CZR_NuboObject* g_laidOut = nullptr;

bool CountLayout(CZR_NuboObject& text)
{
    ++g_layouts;
    g_laidOut = &text;
    return true;
}

} // namespace

TEST(NuboObjectPathTest, FollowsOnlyASingleSubPath)
{
    CZR_NuboObjectPath path;
    auto two = Polyline({{0, 0}, {10, 0}});
    two->OwnPathList().AddRectangle(ShapeRect{20, 20, 30, 30});
    EXPECT_FALSE(path.FollowObject(two.get()));
    EXPECT_EQ(0u, path.OwnPathList().Count());
    EXPECT_FALSE(path.FollowObject(nullptr));

    // A curve becomes line anchors about five units apart.
    auto curve = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(0, 0);
    subPath->CubicTo(0, 55.228, 44.772, 100, 100, 100);
    curve->OwnPathList().AddSubPath(subPath.release());
    // The text is laid out again by its document's handler.
    CZR_NuboDocument document;
    document.SetTextPathLayoutHandler(&CountLayout);
    CZR_NuboObject text;
    text.SetPageRecursive(document.AddPage(true));
    path.SetOwnerText(&text);
    g_layouts = 0;
    ASSERT_TRUE(path.FollowObject(curve.get()));
    EXPECT_EQ(1, g_layouts);
    EXPECT_EQ(&text, g_laidOut);
    text.SetPageRecursive(nullptr); // off its page no document lays it out
    EXPECT_FALSE(LayOutTextOnPath(text));
    EXPECT_EQ(1, g_layouts);
    EXPECT_EQ(curve.get(), path.GetSource());
    EXPECT_EQ(&text, path.GetOwnerText());
    ASSERT_EQ(1u, path.OwnPathList().Count());
    const CZR_NuboSubPath& flat = *path.OwnPathList().SubPathAt(0);
    size_t anchors = 0;
    for (const auto& node : flat.Nodes())
        anchors += node->IsAnchor() ? 1 : 0;
    EXPECT_EQ(flat.NodeCount(), anchors);
    EXPECT_GT(flat.NodeCount(), 25u); // about 157 units long
    EXPECT_LT(flat.NodeCount(), 40u);
}

TEST(NuboObjectPathTest, PointsAtDistancesAndDistancesAtPoints)
{
    auto source = Polyline({{0, 0}, {100, 0}, {100, 50}});
    CZR_NuboObjectPath path;
    ASSERT_TRUE(path.FollowObject(source.get()));
    const struct {
        double distance;
        PointD point;
        PointD direction;
    } cases[] = {
        {0, {0, 0}, {100, 0}},
        {40, {40, 0}, {100, 0}},
        {120, {100, 20}, {100, 50}},
        {1000, {100, 49}, {100, 50}}, // beyond the end: one unit short of the last anchor
    };
    for (const auto& c : cases) {
        PointD point{-1, -1};
        PointD direction{-1, -1};
        ASSERT_TRUE(path.GetPointAtDistance(c.distance, point, direction)) << c.distance;
        EXPECT_NEAR(c.point.x, point.x, 1e-9) << c.distance;
        EXPECT_NEAR(c.point.y, point.y, 1e-9) << c.distance;
        EXPECT_EQ(c.direction, direction) << c.distance;
    }
    double distance = -1;
    EXPECT_TRUE(path.GetDistanceAtPoint({103.0 / kUnits, 25.0 / kUnits}, distance));
    EXPECT_NEAR(125.0, distance, 1e-4);
    // Five units from every segment is too far.
    EXPECT_FALSE(path.GetDistanceAtPoint({50.0 / kUnits, 5.0 / kUnits}, distance));
    EXPECT_FALSE(path.GetDistanceAtPoint({95.0 / kUnits, 25.0 / kUnits}, distance));
    EXPECT_FALSE(path.GetDistanceAtPoint({50.0 / kUnits, 60.0 / kUnits}, distance));

    CZR_NuboObjectPath empty;
    PointD point;
    EXPECT_FALSE(empty.GetPointAtDistance(0, point, point));
    EXPECT_FALSE(empty.GetDistanceAtPoint({0, 0}, distance));
}

TEST(NuboObjectPathTest, NeverCutAndTakesNoEffects)
{
    auto source = Polyline({{0, 0}, {100, 0}});
    CZR_NuboObjectPath path;
    ASSERT_TRUE(path.FollowObject(source.get()));
    EXPECT_FALSE(path.IsCuttable());
    CZR_NuboLineStyle style = Style({5, 5});
    path.SetLineStyle(&style, true);
    EXPECT_EQ(nullptr, path.GetLineStyle());
    EXPECT_EQ(nullptr, path.GetDash());
    EXPECT_TRUE(path.SetFillPattern(nullptr));
    EXPECT_FALSE(path.SetTextOffset(-1.0));
    EXPECT_TRUE(path.SetTextOffset(12.5));
    EXPECT_EQ(12.5, path.GetTextOffset());
}

// ---- Canvas objects -----------------------------------------------------------------------------

TEST(NuboObjectCanvasTest, DescriptionDefaults)
{
    CZR_NuboCanvasInfo info;
    EXPECT_EQ(1.0, info.width);
    EXPECT_EQ(1.0, info.height);
    EXPECT_EQ(0.0, info.angle);
    EXPECT_EQ(1, info.useFillColor);
    EXPECT_DOUBLE_EQ(0.9, info.fillColor.red);
    EXPECT_DOUBLE_EQ(1.0, info.fillColor.alpha);
}

TEST(NuboObjectCanvasTest, PlacedBySizeAndPositionThenTurned)
{
    auto canvasWith = [] {
        auto canvas = std::make_unique<CZR_NuboObjectCanvas>();
        auto rectangle = std::make_unique<CZR_NuboObjectShape>();
        rectangle->OwnPathList().AddRectangle(ShapeRect{0, 0, 2 * kUnits, kUnits});
        canvas->AddChild(std::move(rectangle));
        return canvas;
    };
    CZR_NuboCanvasInfo info;
    info.x = 1;
    info.y = 2;
    info.width = 4;
    info.height = 3;
    auto placed = canvasWith();
    ASSERT_TRUE(placed->ApplyCanvasInfo(info));
    EXPECT_NEAR(1.0, placed->GetLeft(), 1e-9);
    EXPECT_NEAR(2.0, placed->GetTop(), 1e-9);
    EXPECT_NEAR(4.0, placed->GetWidth(), 1e-9);
    EXPECT_NEAR(3.0, placed->GetHeight(), 1e-9);
    EXPECT_EQ(4.0, placed->GetCanvasInfo().width);

    // 30 then 45 degrees leave the canvas turned by 45, not 75.
    auto twice = canvasWith();
    info.angle = 30;
    twice->ApplyCanvasInfo(info);
    info.angle = 45;
    twice->ApplyCanvasInfo(info);
    auto once = canvasWith();
    once->ApplyCanvasInfo(info);
    EXPECT_EQ(45.0, twice->GetAppliedAngle());
    const CZR_NuboSubPath& a = *twice->GetChild(0)->OwnPathList().SubPathAt(0);
    const CZR_NuboSubPath& b = *once->GetChild(0)->OwnPathList().SubPathAt(0);
    ASSERT_EQ(a.NodeCount(), b.NodeCount());
    for (size_t i = 0; i < a.NodeCount(); ++i) {
        EXPECT_NEAR(b.NodeAt(i)->x, a.NodeAt(i)->x, 1e-6) << i;
        EXPECT_NEAR(b.NodeAt(i)->y, a.NodeAt(i)->y, 1e-6) << i;
    }
    // Turned by 45 degrees the 4 x 3 box spans (4 + 3) / sqrt(2) both ways.
    EXPECT_NEAR(7.0 / std::sqrt(2.0), once->GetWidth(), 1e-6);
}

} // namespace unity_NuboObjectShapeTest
