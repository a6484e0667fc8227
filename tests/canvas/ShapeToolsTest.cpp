// The seven shape tools driven through the canvas window at two views: the geometry of each
// family, clicks that add nothing, options that rebuild the last shape, and shapes that leave the
// page or are abandoned mid-drag. The outlines are also checked by shapely outside the program.

#include "DrawingToolsFixture.h"

#include "document/NuboDocument.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace unity_ShapeToolsTest {

namespace {

using namespace canvastest;

// Adds two helpers to the drawing-tools fixture. Positions given to a tool are in inches, while
// boxes, anchors and nodes come back in page units of 96 to the inch, so the expected numbers
// below are inches times 96.
class ShapeToolsTest : public DrawingToolsTest {
protected:
    // Chooses the tool and drags from a to b (inches, shifted for the view) with Shift as given.
    CZR_NuboObject* DrawShape(int tool, const View& view, PointD a, PointD b, bool shift = false)
    {
        host.SelectTool(tool, false);
        // Counted before the drag, because LastLayer() alone would hand back an earlier shape when
        // the drag adds nothing. The comparison at the end turns that case into a null pointer,
        // which callers check with ASSERT_TRUE before they use it.
        const size_t before = Layers();
        const POINT from = Win(a.x + view.shiftX, a.y + view.shiftY);
        const POINT to = Win(b.x + view.shiftX, b.y + view.shiftY);
        const POINT middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
        // Shift is held for the whole drag and let go straight after it, so a later drag in the
        // same test doesn't inherit the constraint.
        headless->SetKeyState(VK_SHIFT, shift);
        Drag({from, middle, to});
        headless->SetKeyState(VK_SHIFT, false);
        return Layers() > before ? LastLayer() : nullptr;
    }

    static PathBox Box(CZR_NuboObject* object) { return object->GetCurveBox(); }
};

// Draws each family from a known press and release and compares the result with positions worked
// out by hand. The preferences are set before the first drag because the polygon, star, rounded
// rectangle and spiral take their shape from them.
TEST_F(ShapeToolsTest, GeometryOfEachFamilyAtBothViews)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.shape_poly_corners = 5;
    p.shape_star_pts = 5;
    p.shape_star_radius = 0.5;
    p.shape_rrect_radius = 0.25;
    p.spiralTurns = 3;
    p.spiralDivergence = 1;
    p.spiralInnerRadius = 0;
    for (const View& view : kViews) {
        SCOPED_TRACE(testing::Message() << "zoom " << view.zoom);
        SetView(view);
        // The view's shift is in inches, so it is turned into page units once here and added to
        // each absolute position. Widths, heights and radii need no shift.
        const double sx = view.shiftX * 96, sy = view.shiftY * 96;
        // The tolerance is one window pixel in inches' units, as the pointer lands on whole pixels.
        const double px = 1.0 / view.zoom + 1e-6;

        // The drag runs up and to the left, so the release is the top-left corner: left 1 × 96 =
        // 96, top 2 × 96 = 192, then 192 wide and 96 high. Sizes get twice the tolerance of
        // positions since both of their ends are rounded to a pixel.
        CZR_NuboObject* rect = DrawShape(kToolShapeRect, view, {3, 3}, {1, 2});
        ASSERT_TRUE(rect);
        EXPECT_NEAR(Box(rect).minX, 96 + sx, px);
        EXPECT_NEAR(Box(rect).minY, 192 + sy, px);
        EXPECT_NEAR(Box(rect).maxX - Box(rect).minX, 192, 2 * px);
        EXPECT_NEAR(Box(rect).maxY - Box(rect).minY, 96, 2 * px);
        EXPECT_TRUE(Selection().Contains(rect));
        // With Shift the longer side wins: 2 inches across and 1 inch down become 192 by 192,
        // where taking the shorter side would give 96 by 96.
        CZR_NuboObject* square = DrawShape(kToolShapeRect, view, {3, 3}, {1, 2}, true);
        ASSERT_TRUE(square);
        EXPECT_NEAR(Box(square).maxX - Box(square).minX, 192, 2 * px);
        EXPECT_NEAR(Box(square).maxY - Box(square).minY, 192, 2 * px);

        CZR_NuboObject* circle = DrawShape(kToolShapeCircle, view, {0.5, 0.5}, {2.5, 1.5}, true);
        ASSERT_TRUE(circle);
        EXPECT_NEAR(Box(circle).maxX - Box(circle).minX, 192, 2 * px);
        EXPECT_NEAR(Box(circle).maxY - Box(circle).minY, 192, 2 * px);

        CZR_NuboObject* triangle = DrawShape(kToolShapeTriangle, view, {1, 1}, {2, 2});
        ASSERT_TRUE(triangle);
        EXPECT_EQ(Anchors(triangle).size(), 4u); // three corners, the first repeated to close
        // The first anchor is the apex, halfway across the top of the dragged box: x is 1.5 × 96 =
        // 144 and y is 1 × 96 = 96.
        EXPECT_NEAR(Anchors(triangle)[0]->x, 144 + sx, px);
        EXPECT_NEAR(Anchors(triangle)[0]->y, 96 + sy, px);

        // For a polygon the press is the centre and the pointer sets the radius. Pressing at 4
        // inches and releasing 1 inch to the right puts the expected left and top at 4 - 1 = 3
        // inches.
        CZR_NuboObject* polygon = DrawShape(kToolShapePolygon, view, {4, 4}, {5, 4});
        ASSERT_TRUE(polygon);
        EXPECT_NEAR(Box(polygon).minX, 3 * 96 + sx, px);
        EXPECT_NEAR(Box(polygon).minY, 3 * 96 + sy, px);
        // Vertex 0 points at the pointer: the right-most corner, level with the box's middle row.
        const auto corners = Anchors(polygon);
        // Five corners plus the repeated first one. It has to be an ASSERT, since corners[0] is
        // read below.
        ASSERT_EQ(corners.size(), 6u);
        double right = -1e9;
        for (auto* c : corners)
            right = std::max(right, c->x);
        EXPECT_NEAR(corners[0]->x, right, 1e-6);

        CZR_NuboObject* star = DrawShape(kToolShapeStar, view, {4, 4}, {5, 4});
        ASSERT_TRUE(star);
        const auto points = Anchors(star);
        ASSERT_EQ(points.size(), 11u); // ten vertices, the first repeated
        // The centre is taken as the mean of the ten distinct vertices. The eleventh anchor is
        // left out because it would count vertex 0 twice and pull the mean towards it.
        double cx = 0, cy = 0;
        for (int i = 0; i < 10; ++i) {
            cx += points[i]->x / 10;
            cy += points[i]->y / 10;
        }
        const double outer = std::hypot(points[0]->x - cx, points[0]->y - cy);
        EXPECT_NEAR(outer, 96, 2 * px);
        // Vertices alternate between the outer and the inner radius, starting with an outer one.
        // With shape_star_radius at 0.5, even vertices lie about 96 units from the centre and odd
        // ones about 48, within one percent of the outer radius.
        for (int i = 0; i < 10; ++i) {
            const double r = std::hypot(points[i]->x - cx, points[i]->y - cy);
            EXPECT_NEAR(r, i % 2 ? outer / 2 : outer, 0.01 * outer) << "vertex " << i;
        }

        // The box is 0.3 inches wide, too narrow for two corner radii of 0.25. The horizontal
        // radius must therefore shrink to 0.15 inches (14.4 units), while the vertical one keeps
        // its 0.25 (24 units) because the box is 2 inches high.
        CZR_NuboObject* rounded = DrawShape(kToolShapeRectRounded, view, {1, 1}, {1.3, 3});
        ASSERT_TRUE(rounded);
        // The top-left arc: 0.15 in wide (half the width), 0.25 in high.
        bool top = false, side = false;
        const double left = Box(rounded).minX, upper = Box(rounded).minY;
        // The order of the anchors is not assumed: the loop looks for one where the arc meets the
        // top edge and one where it meets the left edge. Both are measured from the shape's own
        // box, so pixel rounding of the drag and the view's shift drop out.
        for (auto* a : Anchors(rounded)) {
            top = top || (std::fabs(a->x - (left + 0.15 * 96)) < 2 * px && std::fabs(a->y - upper) < 1e-6);
            side = side || (std::fabs(a->x - left) < 1e-6 && std::fabs(a->y - (upper + 24)) < 1e-6);
        }
        EXPECT_TRUE(top);
        EXPECT_TRUE(side);

        CZR_NuboObject* spiral = DrawShape(kToolShapeSpiral, view, {3, 3}, {4, 3});
        ASSERT_TRUE(spiral);
        int32_t fill = -1;
        // A spiral is an open line and so has no fill. The rectangle drawn earlier in this pass is
        // the counterpart that shows the same query reporting a fill.
        spiral->GetFillType(fill);
        EXPECT_EQ(fill, kFillNone);
        EXPECT_FALSE(spiral->OwnPathList().SubPathAt(0)->closed);
        rect->GetFillType(fill);
        EXPECT_EQ(fill, kFillColor);

        // A click adds nothing and records nothing, with any of the seven tools.
        const size_t pushed = host.pushed.size();
        for (int tool : {kToolShapeRect, kToolShapeCircle, kToolShapeTriangle, kToolShapeRectRounded,
                         kToolShapePolygon, kToolShapeStar, kToolShapeSpiral}) {
            const size_t layers = Layers();
            host.SelectTool(tool, false);
            Click(Win(2 + view.shiftX, 2 + view.shiftY));
            EXPECT_EQ(Layers(), layers) << "tool " << tool;
            // The pointer to the shape in progress must be cleared too; if it stayed set, a later
            // option change would have something to rebuild.
            EXPECT_EQ(ToolData().shapeUnderConstruction, nullptr);
        }
        EXPECT_EQ(host.pushed.size(), pushed);
    }
}

// Each drawn shape is named after what it is, so its row in the Layers list reads.
TEST_F(ShapeToolsTest, EachShapeIsNamedAfterItsTool)
{
    SetView(kViews[0]);
    const struct {
        int tool;
        std::u16string name;
    } cases[] = {
        {kToolShapeRect, u"<rectangle>"},  {kToolShapeCircle, u"<ellipse>"},
        {kToolShapeTriangle, u"<triangle>"}, {kToolShapeRectRounded, u"<rounded rectangle>"},
        {kToolShapePolygon, u"<polygon>"}, {kToolShapeStar, u"<star>"},
        {kToolShapeSpiral, u"<spiral>"},
    };
    for (const auto& c : cases) {
        CZR_NuboObject* shape = DrawShape(c.tool, kViews[0], {1, 1}, {2.5, 2});
        ASSERT_TRUE(shape) << "tool " << c.tool;
        // GetText() is checked for null because a std::u16string can't be built from a null
        // pointer. A shape without a name then fails the comparison and the test carries on.
        const char16_t* name = shape->GetName().GetText();
        EXPECT_EQ(std::u16string(name ? name : u""), c.name) << "tool " << c.tool;
    }
}

// Looks at the spiral while the button is still down, when it holds its raw points, and again
// after the release, when the curve fit has replaced them.
TEST_F(ShapeToolsTest, SpiralCandidatesAndInnerRadius)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.spiralTurns = 3;
    p.spiralDivergence = 1;
    p.spiralInnerRadius = 0;
    host.SelectTool(kToolShapeSpiral, false);
    auto* tool = static_cast<CZR_NuboToolUI_ShapeSpiral*>(canvas->GetToolObject(kToolShapeSpiral));
    headless->AdvanceClock(2000);
    // The press and move are sent by hand because Drag() also releases the button, and the raw
    // points would be gone before they could be counted.
    Move(Win(3, 3));
    headless->MouseDown(Screen(Win(3, 3)));
    Pump();
    Move(Win(5, 3));
    ASSERT_TRUE(tool->IsDragging());
    CZR_NuboObject* shape = tool->GetShape();
    // At a divergence of 1 there is one point per degree: 3 turns × 360 = 1080. Calling
    // BuildSpiral directly gives the same count, so a rebuild doesn't add to the points already
    // there.
    EXPECT_EQ(shape->OwnPathList().SubPathAt(0)->NodeCount(), 1080u);
    EXPECT_EQ(tool->BuildSpiral(*shape), 1080);
    // It leaves the centre towards the pointer.
    EXPECT_NEAR(shape->OwnPathList().SubPathAt(0)->FirstNode()->x, 3 * 96, 1e-6);
    // The inner radius is a length in inches and not a share of the drag: 0.5 gives 48 units,
    // while half of this 2-inch drag would be 96. The preference takes effect at the next
    // BuildSpiral, hence the explicit call before the first node is fetched and measured from the
    // centre at 3 × 96 = 288.
    p.spiralInnerRadius = 0.5;
    tool->BuildSpiral(*shape);
    const CZR_NuboPathNode* first = shape->OwnPathList().SubPathAt(0)->FirstNode();
    EXPECT_NEAR(std::hypot(first->x - 288, first->y - 288), 48, 0.5);
    headless->MouseUp(Screen(Win(5, 3)));
    Pump();
    // The curve fit leaves far fewer nodes.
    EXPECT_LT(LastLayer()->OwnPathList().SubPathAt(0)->NodeCount(), 200u);
}

// Keeps one drag open and rebuilds its spiral with extreme settings, to show that the work has a
// ceiling, that bad numbers give no points, and that nothing is printed on the way.
TEST_F(ShapeToolsTest, DivergentSpiralIsBoundedAndSilent)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.spiralInnerRadius = 0;
    host.SelectTool(kToolShapeSpiral, false);
    auto* tool = static_cast<CZR_NuboToolUI_ShapeSpiral*>(canvas->GetToolObject(kToolShapeSpiral));
    headless->AdvanceClock(2000);
    Move(Win(3, 3));
    headless->MouseDown(Screen(Win(3, 3)));
    Pump();
    Move(Win(5, 3));
    ASSERT_TRUE(tool->IsDragging());
    struct Case {
        double turns, divergence;
        long most;
    };
    // The last number is an upper limit, not an exact count. 1000 turns fit as 1000 × 360 =
    // 360000, but 1e9 turns would ask for 3.6e11 points and must stop at kMostSpiralPoints. NaN
    // and negative turns must yield none.
    const Case cases[] = {{3, 2.0, kMostSpiralPoints},         {3, 1e-12, kMostSpiralPoints},
                          {1000, 1.0, 360000},                  {1e9, 1.0, kMostSpiralPoints},
                          {std::nan(""), 1.0, 0},               {3, std::nan(""), 0},
                          {-3, 1.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.turns << " turns, divergence " << c.divergence);
        p.spiralTurns = c.turns;
        p.spiralDivergence = c.divergence;
        // Output is captured around each build by itself, so a stray print is reported with the
        // turns and divergence that caused it.
        testing::internal::CaptureStdout();
        const long tried = tool->BuildSpiral(*tool->GetShape());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_LE(tried, c.most);
    }
    // A spiral of no points is not added.
    p.spiralTurns = std::nan("");
    // The last case, with -3 turns, already left the shape without points, and the NaN set above
    // keeps it so if the release builds it again. The count is taken before the release, which is
    // the moment a layer would be added.
    const size_t layers = Layers();
    headless->MouseUp(Screen(Win(5, 3)));
    Pump();
    EXPECT_EQ(Layers(), layers);
}

// A finished shape stays tied to its tool, so a changed option reshapes it in place. Choosing
// another tool cuts that tie for good, even when the old tool is told about a change directly.
TEST_F(ShapeToolsTest, OptionsRebuildTheLastShapeOnlyWhileItsToolStays)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.shape_poly_corners = 5;
    CZR_NuboObject* polygon = nullptr;
    {
        host.SelectTool(kToolShapePolygon, false);
        Drag({Win(4, 4), Win(4.5, 4), Win(5, 4)});
        polygon = LastLayer();
    }
    ASSERT_EQ(Anchors(polygon).size(), 6u);
    const PathBox before = polygon->GetCurveBox();
    CZR_NuboToolUI* tool = canvas->GetToolObject(kToolShapePolygon);
    p.shape_poly_corners = 8;
    tool->OnOptionChanged();
    // Eight corners plus the repeated first one, up from 5 + 1 = 6. The same object is examined,
    // which shows that the layer was altered and not replaced.
    EXPECT_EQ(Anchors(polygon).size(), 9u);
    // Rebuilt where it was: an octagon of the same radius about the same centre.
    EXPECT_NEAR(polygon->GetCurveBox().maxX, before.maxX, 1.0);
    // The single entry comes from drawing the polygon; the rebuild adds no second one.
    EXPECT_EQ(host.pushed.size(), 1u);
    // After the switch a triangle is asked for. A rebuild would leave 3 + 1 = 4 anchors, so
    // finding 9 still there proves that the polygon was not touched.
    host.SelectTool(kToolArrow, false);
    p.shape_poly_corners = 3;
    tool->OnOptionChanged();
    EXPECT_EQ(Anchors(polygon).size(), 9u);
}

// The tool data keeps pointing at a shape after its drag has ended. If that shape is taken off the
// page, the next option change has to notice and clear the pointer instead of rebuilding an object
// the page no longer holds.
TEST_F(ShapeToolsTest, ShapesThatLeaveThePageAreForgotten)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    for (int tool : {kToolShapePolygon, kToolShapeStar, kToolShapeRectRounded, kToolShapeSpiral}) {
        SCOPED_TRACE(testing::Message() << "tool " << tool);
        host.SelectTool(tool, false);
        Drag({Win(3, 3), Win(3.5, 3.2), Win(4, 3.5)});
        CZR_NuboObject* shape = LastLayer();
        // This is the precondition of the test: the link must still exist after the release, or
        // the null check at the end would pass without proving anything.
        ASSERT_EQ(ToolData().shapeUnderConstruction, shape);
        // Deleted behind the tool's back (the layers panel, a cut, an undo).
        Selection().DeselectAll();
        Page().DeleteObject(shape, nullptr, nullptr);
        // The corner, point and radius options are all changed on each pass, so one loop body
        // serves the different tools. The spiral gets no new setting of its own; the call alone
        // must make it forget the shape.
        p.shape_poly_corners = 7;
        p.shape_star_pts = 9;
        p.shape_rrect_radius = 0.1;
        canvas->GetToolObject(tool)->OnOptionChanged();
        EXPECT_EQ(ToolData().shapeUnderConstruction, nullptr);
    }
}

// Covers the two ways a drag can end without a layer: the tool is changed while the button is
// down, or the option values leave no outline to add.
TEST_F(ShapeToolsTest, AbandonedDragsAndEmptyOutlinesAddNothing)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    // A drag cut short by a tool switch: the shape is freed, nothing added.
    host.SelectTool(kToolShapeStar, false);
    headless->AdvanceClock(2000);
    Move(Win(3, 3));
    headless->MouseDown(Screen(Win(3, 3)));
    Pump();
    Move(Win(4, 3));
    EXPECT_NE(ToolData().shapeUnderConstruction, nullptr);
    // Switching tools must end the drag completely: no shape in progress and the drag mode back at
    // 0. The button is still down at this point, so its release reaches the canvas with the arrow
    // tool chosen and must not add the star after all.
    host.SelectTool(kToolArrow, false);
    EXPECT_EQ(ToolData().shapeUnderConstruction, nullptr);
    EXPECT_EQ(canvas->GetDragMode(), 0);
    headless->MouseUp(Screen(Win(4, 3)));
    Pump();
    EXPECT_EQ(Layers(), 0u);
    // Counts of 0 or less (and absurd stored ones) give no layer and no undo entry, or a bounded one.
    struct Case {
        int tool;
        int32_t count;
        bool added;
    };
    // Zero and negative counts must add nothing, whereas a billion must still give a shape, only
    // with its corners capped.
    const Case cases[] = {{kToolShapePolygon, 0, false}, {kToolShapePolygon, -4, false},
                          {kToolShapeStar, 0, false},    {kToolShapeStar, -1, false},
                          {kToolShapePolygon, 1000000000, true}, {kToolShapeStar, 1000000000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " count " << c.count);
        // Both options get the same count, so the case table needs one column whichever tool is
        // being tried.
        p.shape_poly_corners = c.count;
        p.shape_star_pts = c.count;
        const size_t layers = Layers(), pushed = host.pushed.size();
        host.SelectTool(c.tool, false);
        Drag({Win(3, 3), Win(3.5, 3), Win(4, 3)});
        EXPECT_EQ(Layers(), layers + (c.added ? 1 : 0));
        EXPECT_EQ(host.pushed.size(), pushed + (c.added ? 1 : 0));
        if (c.added) {
            // The limit is written for the star, which has two vertices per point and repeats the
            // first one. A capped polygon has one vertex per corner and so stays well below it.
            EXPECT_LE(Anchors(LastLayer()).size(), static_cast<size_t>(2 * kMostShapeCorners + 1));
        }
    }
}

// The vertex lists go to shapely, which measures them as a program outside ours would.
TEST_F(ShapeToolsTest, ShapelyAgreesWithTheAreasAndValidity)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.shape_poly_corners = 7;
    p.shape_star_pts = 6;
    p.shape_star_radius = 0.4;
    p.shape_rrect_radius = 0.25;
    struct Case {
        const char* name;
        int tool;
        PointD a, b;
    };
    // The polygon and star are dragged from the centre with a radius of 1 inch, the ellipse and
    // rounded rectangle from corner to corner of a 2 by 1 inch box. The script takes the radius as
    // exactly 1, so changing the first two drags means changing r there as well.
    const Case cases[] = {{"polygon", kToolShapePolygon, {3, 3}, {4, 3}},
                          {"star", kToolShapeStar, {3, 3}, {4, 3}},
                          {"ellipse", kToolShapeCircle, {1, 1}, {3, 2}},
                          {"rounded", kToolShapeRectRounded, {1, 1}, {3, 2}}};
    std::ostringstream json;
    // Seventeen significant digits let a double survive the trip through text. The stream's
    // default of six would bring rounding errors about as large as the 1e-6 tolerance used for the
    // polygon and star.
    json.precision(17);
    json << "{";
    bool firstCase = true;
    for (const Case& c : cases) {
        host.SelectTool(c.tool, false);
        Drag({Win(c.a.x, c.a.y), Win((c.a.x + c.b.x) / 2, c.a.y), Win(c.b.x, c.b.y)});
        CZR_NuboObject* shape = LastLayer();
        ASSERT_TRUE(shape);
        // Flattened finely, in inches.
        std::unique_ptr<CZR_NuboSubPath> flat = shape->OwnPathList().SubPathAt(0)->FlattenCopy(0.05, 1.0);
        ASSERT_TRUE(flat);
        // The measured width and height are passed along so that the ellipse and rounded rectangle
        // are checked against the size they really got.
        const PathBox box = shape->GetCurveBox();
        json << (firstCase ? "" : ",") << '"' << c.name << "\": {\"w\": " << (box.maxX - box.minX) / 96
             << ", \"h\": " << (box.maxY - box.minY) / 96 << ", \"points\": [";
        firstCase = false;
        bool firstPoint = true;
        for (const auto& node : flat->Nodes()) {
            json << (firstPoint ? "" : ",") << '[' << node->x / 96 << ',' << node->y / 96 << ']';
            firstPoint = false;
        }
        json << "]}";
    }
    // These figures repeat the preferences set at the top of the test, and the script works out
    // the expected areas from them. Change both together.
    json << ", \"corners\": 7, \"points\": 6, \"ratio\": 0.4, \"radius\": 0.25}";
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "shapes.json", json.str());
    // The script exits with 2 when shapely can't be imported, 1 when a check fails and 0
    // otherwise, and writes the failures to the report before leaving. Expected areas in square
    // inches: polygon 0.5 × 7 × sin(2π/7) ≈ 2.736, star 6 × 0.4 × sin(π/6) = 1.2, ellipse about
    // 1.571 and rounded rectangle 2 - (4 - π) × 0.0625 ≈ 1.946. The last two allow 1e-3, as their
    // curves are flattened into short straight pieces.
    WriteFileText(folder / "check.py", R"(
import json, math, sys
try:
    from shapely.geometry import Polygon
except ImportError:
    sys.exit(2)
data = json.load(open(sys.argv[1]))
failures = []
def area(name):
    poly = Polygon(data[name]["points"])
    if not poly.is_valid:
        failures.append(name + " is not a valid outline")
    return poly.area
def near(name, got, want, rel):
    if abs(got - want) > rel * want:
        failures.append("%s: area %.6f, expected %.6f" % (name, got, want))
# The polygon and star are as wide as the drag's diameter of 2 inches along the pointer.
n = data["corners"]; r = 1.0
near("polygon", area("polygon"), 0.5 * n * r * r * math.sin(2 * math.pi / n), 1e-6)
k = data["points"]; q = data["ratio"]
near("star", area("star"), k * r * r * q * math.sin(math.pi / k), 1e-6)
e = data["ellipse"]
near("ellipse", area("ellipse"), math.pi * e["w"] * e["h"] / 4, 1e-3)
b = data["rounded"]; rr = data["radius"]
near("rounded", area("rounded"), b["w"] * b["h"] - (4 - math.pi) * rr * rr, 1e-3)
open(sys.argv[2], "w").write("\n".join(failures))
sys.exit(1 if failures else 0)
)");
    const int status =
        RunProgram({"/usr/bin/python3", (folder / "check.py").string(), (folder / "shapes.json").string(),
                    (folder / "report.txt").string()});
    // A negative status counts like a missing shapely: the test is skipped, not failed. Status 1
    // falls through to the check below, which prints the report.
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with shapely is not installed (python3-shapely)";
    EXPECT_EQ(status, 0) << ReadFileText(folder / "report.txt");
}

} // namespace

// A drag step moves the spiral's nodes to their new places instead of making them again: the
// spiral a long drag ends with is the one a drag straight to its last point makes, at even and
// widening turns, with and without an inner radius.
TEST_F(ShapeToolsTest, SpiralOfAWanderingDragIsTheSpiralOfItsLastPoint)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    // The preferences are shared with the rest of the program, so the values found here are kept
    // and put back after the loop.
    const double turns = p.spiralTurns, divergence = p.spiralDivergence, inner = p.spiralInnerRadius;
    struct Case {
        double divergence;
        double inner;
    };
    for (const Case c : {Case{1, 0}, Case{1, 0.3}, Case{1.5, 0}, Case{3, 0.2}}) {
        SCOPED_TRACE(testing::Message() << "divergence " << c.divergence << " inner " << c.inner);
        p.spiralTurns = 4;
        p.spiralDivergence = c.divergence;
        p.spiralInnerRadius = c.inner;
        host.SelectTool(kToolShapeSpiral, false);
        // The third point has the last one's radius in another direction.
        Drag({Win(4, 4), Win(6, 4), Win(5.5, 3.5), Win(4, 6), Win(5.5, 4.5)});
        CZR_NuboObject* wandering = LastLayer();
        Drag({Win(4, 4), Win(5.5, 4.5)});
        CZR_NuboObject* straight = LastLayer();
        // The two pointers must differ. Had the second drag added nothing, LastLayer() would
        // return the first spiral again and comparing it with itself would always succeed.
        ASSERT_TRUE(wandering && straight && wandering != straight);
        const CZR_NuboSubPath* a = wandering->OwnPathList().SubPathAt(0);
        const CZR_NuboSubPath* b = straight->OwnPathList().SubPathAt(0);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->NodeCount(), b->NodeCount());
        // Nodes are compared exactly, without a tolerance, because moving a node must come to the
        // same arithmetic as making it. The mismatches are counted so that a broken spiral gives
        // one failure and not one for each node.
        size_t differing = 0;
        for (size_t i = 0; i < a->NodeCount(); ++i)
            differing += a->NodeAt(i)->x != b->NodeAt(i)->x || a->NodeAt(i)->y != b->NodeAt(i)->y ||
                         a->NodeAt(i)->kind != b->NodeAt(i)->kind;
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(Box(wandering).minX, Box(straight).minX);
        EXPECT_EQ(Box(wandering).maxY, Box(straight).maxY);
    }
    p.spiralTurns = turns;
    p.spiralDivergence = divergence;
    p.spiralInnerRadius = inner;
}

// A dense spiral's drag preview is laid by the tool, not stroked by cairo: it must look as
// cairo's stroke of the same steps over the same page does.
TEST_F(ShapeToolsTest, DenseSpiralPreviewLooksAsCairoWouldStrokeIt)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    const double turns = p.spiralTurns, divergence = p.spiralDivergence, inner = p.spiralInnerRadius;
    // 80 turns at one point per degree make 80 × 360 = 28800 nodes, comfortably over the 20000
    // asserted below as the mark of a dense spiral.
    p.spiralTurns = 80;
    p.spiralDivergence = 1;
    p.spiralInnerRadius = 0;
    for (const View& view : kViews) {
        SCOPED_TRACE(testing::Message() << "zoom " << view.zoom);
        SetView(view);
        host.SelectTool(kToolShapeSpiral, false);
        const POINT centre = Win(3 + view.shiftX, 3 + view.shiftY);
        const POINT edge = Win(4.2 + view.shiftX, 3.3 + view.shiftY);
        headless->AdvanceClock(2000);
        Move(centre);
        headless->MouseDown(Screen(centre));
        Pump();
        Move(edge);
        // The button is still down, so this is the raw spiral of the preview, before the curve fit
        // of the release thins it out.
        CZR_NuboObject* shape = ToolData().shapeUnderConstruction;
        ASSERT_TRUE(shape);
        ASSERT_GT(shape->OwnPathList().SubPathAt(0)->NodeCount(), 20000u);

        // The drag shows it over the page.
        ImagePixels shown, under;
        // The composite surface holds the page with the preview on it and the object surface the
        // page without it. Comparing the two later shows whether the drag put anything on screen.
        const bool copied =
            canvas->GetCompositeSurface().CopyToImage(shown) && canvas->GetObjectSurface().CopyToImage(under);
        auto* tool = static_cast<CZR_NuboToolUI_ShapeSpiral*>(canvas->GetToolObject(kToolShapeSpiral));
        const int width = canvas->GetCompositeSurface().GetWidth(), height = canvas->GetCompositeSurface().GetHeight();
        ASSERT_TRUE(copied);
        // The tool's preview and cairo's stroke of the same steps, each on a white surface; at a
        // HiDPI screen's scale too, where the tool lays the outline in the surface's own pixels.
        for (int scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "device scale " << scale);
            CZR_NuboGraphicsContext laidSurface, strokedSurface;
            // The device scale is set before the surface is created. The width check further down
            // confirms that the image really has width × scale pixels, which the pixel indexing
            // relies on.
            laidSurface.SetDeviceScale(scale);
            strokedSurface.SetDeviceScale(scale);
            ASSERT_TRUE(laidSurface.CreateSurface(width, height, kSurfaceWindowOther));
            ASSERT_TRUE(strokedSurface.CreateSurface(width, height, kSurfaceWindowOther));
            for (CZR_NuboGraphicsContext* surface : {&laidSurface, &strokedSurface}) {
                surface->FillBackground(0xFFFFFF);
                surface->Save();
                // Both surfaces get the same background and view transform and differ in the
                // drawing call alone, so their images can be compared pixel by pixel. Save and
                // Restore keep the transform from outlasting the drawing.
                canvas->ApplyViewTransform(*surface);
                if (surface == &laidSurface)
                    tool->DrawDragShape(*surface, *shape);
                else
                    shape->Draw(*surface, 17, 0, shape->GetLayerColor());
                surface->Restore();
            }
            ImagePixels laid, stroked;
            ASSERT_TRUE(laidSurface.CopyToImage(laid) && strokedSurface.CopyToImage(stroked));
            ASSERT_EQ(laid.width, width * scale);
            // Within the spiral's square: the ink each adds to the white, the pixels where the two
            // differ by more than a quarter of the scale, and the pixels the drag changed on the page.
            const int radius = static_cast<int>(std::hypot(edge.x - centre.x, edge.y - centre.y)) + 3;
            long inkLaid = 0, inkStroked = 0, far = 0, inside = 0, changed = 0;
            // The square around the centre is clipped to the window in window pixels first and
            // multiplied by the scale afterwards, so the loops stay inside the image at either
            // scale.
            for (int y = std::max(0, centre.y - radius) * scale; y < std::min(height, centre.y + radius) * scale; ++y)
                for (int x = std::max(0, centre.x - radius) * scale; x < std::min(width, centre.x + radius) * scale;
                     ++x) {
                    // Four bytes per pixel, rows one after another. The three colour bytes are
                    // compared and the fourth is left out.
                    const size_t at = (static_cast<size_t>(y) * laid.width + x) * 4;
                    int worst = 0;
                    for (int k = 0; k < 3; ++k) {
                        inkLaid += 255 - laid.pixels[at + k];
                        inkStroked += 255 - stroked.pixels[at + k];
                        worst = std::max(worst, std::abs(laid.pixels[at + k] - stroked.pixels[at + k]));
                    }
                    far += worst > 64;
                    // The two window images exist at scale 1 only, so this offset fits them in
                    // that pass and no other.
                    if (scale == 1)
                        changed += std::memcmp(&shown.pixels[at], &under.pixels[at], 3) != 0;
                    ++inside;
                }
            // Guards the division below and also fails if cairo drew nothing, in which case there
            // would be no reference to compare with.
            ASSERT_GT(inkStroked, 0);
            // The two measures catch different errors. Total ink within 10 percent shows a preview
            // that is too light or too heavy overall; under 3 percent of strongly differing pixels
            // shows that the ink also lies in the right places.
            EXPECT_NEAR(static_cast<double>(inkLaid) / inkStroked, 1.0, 0.1);
            EXPECT_LT(static_cast<double>(far) / inside, 0.03);
            if (scale == 1) {
                EXPECT_GT(changed, inside / 4);
            }
        }
        // The drag must be finished before the next pass changes the view and presses again.
        headless->MouseUp(Screen(edge));
        Pump();
    }
    p.spiralTurns = turns;
    p.spiralDivergence = divergence;
    p.spiralInnerRadius = inner;
}

} // namespace unity_ShapeToolsTest
