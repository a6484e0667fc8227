// The freehand, brush, eraser, distortion, crop, knife, stencil bridge, eyedropper and gradient
// tools driven through the canvas window at zoom 1 unscrolled and at zoom 2 scrolled to
// (300, 200): what each leaves in the page and how many undo steps it pushes.

#include "DrawingToolsFixture.h"

#include "core/Gradient.h"
#include "core/GraphicsContext.h"
#include "document/NuboObjectShapeFreehand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace unity_EditingToolsTest {

namespace {

using namespace canvastest;

// Degrees in one radian, 180 divided by pi. Angles in degrees are divided by it before a sine or
// cosine, and results of atan2 are multiplied by it.
constexpr double kDegrees = 57.29577951308232;

// Saves the stored tool settings around each test and provides presses, rectangles and area
// measurements for the test bodies. The settings live in one shared object, so a value left behind
// would reach later tests.
class EditingToolsTest : public DrawingToolsTest {
protected:
    void SetUp() override
    {
        DrawingToolsTest::SetUp();
        const CZR_NuboPreferences& p = GetNuboPreferences();
        // The three lists are read back by position in TearDown. A setting added here needs its
        // matching index there.
        savedPrefs = {p.freehand_smooth, p.brush_thick, p.erase_thick, p.stencil_width};
        savedInts = {p.brush_shape, p.erase_shape, p.dropper_sample};
        savedBools = {p.erase_keep_closed, p.crop_selection, p.stencil_neg};
    }

    void TearDown() override
    {
        // The settings are put back before the base class tears down. This also runs after a
        // failed ASSERT, so a test body may change the settings and return early.
        CZR_NuboPreferences& p = GetNuboPreferences();
        p.freehand_smooth = savedPrefs[0];
        p.brush_thick = savedPrefs[1];
        p.erase_thick = savedPrefs[2];
        p.stencil_width = savedPrefs[3];
        p.brush_shape = savedInts[0];
        p.erase_shape = savedInts[1];
        p.dropper_sample = savedInts[2];
        p.erase_keep_closed = savedBools[0];
        p.crop_selection = savedBools[1];
        p.stencil_neg = savedBools[2];
        DrawingToolsTest::TearDown();
    }

    // Runs the body at each view on an empty page.
    void AtEachView(const std::function<void(const View&)>& body)
    {
        for (const View& view : kViews) {
            SCOPED_TRACE(testing::Message() << "zoom " << view.zoom);
            // The arrow tool is selected first, so the previous tool lets go of its work while the
            // objects still exist; the page is emptied after that.
            host.SelectTool(kToolArrow, false);
            ClearPage();
            SetView(view);
            // A failed ASSERT inside the body returns from the body alone, so the other view still
            // runs. Shift is released afterwards in case the body left it down.
            body(view);
            headless->SetKeyState(VK_SHIFT, false);
        }
    }

    // Adds the view's shift to plain inches and converts to a window point, which is rounded to
    // whole pixels. Tolerances in the tests allow for that rounding.
    POINT At(const View& v, double x, double y) { return Win(x + v.shiftX, y + v.shiftY); }

    // The clock moves on by 2000 first, so that successive presses are well apart in time. The
    // drag stays open until Release, which lets a test look at the tool in between.
    void Press(POINT p)
    {
        headless->AdvanceClock(2000);
        Move(p);
        headless->MouseDown(Screen(p));
        Pump();
    }

    void Release(POINT p)
    {
        headless->MouseUp(Screen(p));
        Pump();
    }

    // A closed filled rectangle (inches, already shifted for the view).
    CZR_NuboObject* AddRect(const View& v, double l, double t, double r, double b)
    {
        // Takes corners without the shift and adds it here. The blue fill matters to tests that
        // compare colours, which set another one where they need a difference.
        l += v.shiftX, r += v.shiftX, t += v.shiftY, b += v.shiftY;
        CZR_NuboObject* object = AddPath({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}, true);
        object->SetFillType(kFillColor);
        object->SetFillColor(RGB(0, 0, 255));
        return object;
    }

    // The leaf objects of the page, depth first.
    std::vector<CZR_NuboObject*> Leaves()
    {
        // A layer without children is itself a leaf, so a plain shape on the page is listed too.
        // The pointers are borrowed from the page and should be fetched again after an edit.
        std::vector<CZR_NuboObject*> out;
        std::function<void(CZR_NuboObject*)> walk = [&](CZR_NuboObject* o) {
            if (o->GetChildCount() == 0) {
                out.push_back(o);
                return;
            }
            for (const auto& c : o->GetChildren())
                walk(c.get());
        };
        for (const auto& layer : Page().GetRoot()->GetChildren())
            walk(layer.get());
        return out;
    }

    // The area (square inches) the object's closed outlines cover, even-odd, by sampling.
    static double CoveredArea(CZR_NuboObject* object)
    {
        // Each outline is flattened to a polygon first, as the point test works on straight edges.
        // A subpath that yields no flat copy is left out.
        std::vector<std::vector<PointD>> rings;
        for (CZR_NuboSubPath* sub : object->OwnPathList().SubPaths()) {
            auto flat = sub->FlattenCopy(0.5, 1.0);
            if (!flat)
                continue;
            std::vector<PointD> ring;
            for (const auto& n : flat->Nodes())
                ring.push_back({n->x, n->y});
            rings.push_back(std::move(ring));
        }
        const PathBox box = object->GetCurveBox();
        // Lays 300 by 300 sample points over the bounding box. For a 2 inch square each stands for
        // 0.64 by 0.64 units; all 90,000 inside give 36,864 square units, or 4 square inches.
        const int steps = 300;
        const double dx = (box.maxX - box.minX) / steps, dy = (box.maxY - box.minY) / steps;
        long inside = 0;
        for (int i = 0; i < steps; ++i)
            for (int j = 0; j < steps; ++j) {
                // Samples sit in the middle of their cells, so none lies on the box's own edge. A
                // point in an outline and also in its hole is in two rings, and 2 % 2 leaves it
                // uncounted.
                const double x = box.minX + (i + 0.5) * dx, y = box.minY + (j + 0.5) * dy;
                int crossings = 0;
                for (const auto& ring : rings)
                    crossings += CZR_NuboObject::PointInPolygon(ring, x, y) ? 1 : 0;
                inside += crossings % 2;
            }
        return inside * dx * dy / (96.0 * 96.0);
    }

    double TotalArea()
    {
        // Adds up the leaves one by one, so overlapping objects would count twice. The tests that
        // use it keep their shapes apart.
        double area = 0;
        for (CZR_NuboObject* o : Leaves())
            area += CoveredArea(o);
        return area;
    }

    // The drag's current point after the pointer went from a to b with Shift held (inches).
    PointD ShiftedEnd(const View& v, PointD a, double degrees, double length)
    {
        // Shift goes down after the press, so it bends the drag and does not change what the press
        // does.
        const POINT from = At(v, a.x, a.y);
        Press(from);
        headless->SetKeyState(VK_SHIFT, true);
        Move(At(v, a.x + length * std::cos(degrees / kDegrees), a.y + length * std::sin(degrees / kDegrees)));
        // The offset is copied out before Escape, because ending the drag may change the state
        // this reference points to. What Escape does depends on the tool: the knife cuts with it,
        // so callers start where the line meets nothing.
        const CZR_NuboMatDragState& drag = canvas->GetDragState();
        const PointD end{drag.currentX - drag.startX, drag.currentY - drag.startY};
        headless->SetKeyState(VK_SHIFT, false);
        canvas->OnEscapeKey();
        Release(from);
        return end;
    }

    // Counts the undo steps handed to the host so far. Tests take it before and after an action
    // and compare the difference.
    size_t Pushed() const { return host.pushed.size(); }

    std::vector<double> savedPrefs;
    std::vector<int32_t> savedInts;
    std::vector<bool> savedBools;
};

// ---- Freehand and brush ----------------------------------------------------------------------------------------------

TEST_F(EditingToolsTest, FreehandFitsStraightDragsClicksAndEscapes)
{
    GetNuboPreferences().freehand_smooth = 20.0;
    AtEachView([&](const View& v) {
        host.SelectTool(kToolDrawFreehand, false);
        Drag({At(v, 1, 1), At(v, 1.5, 1), At(v, 2, 1), At(v, 2.5, 1), At(v, 3, 1)});
        ASSERT_EQ(Layers(), 1u);
        CZR_NuboObject* line = LastLayer();
        ASSERT_EQ(line->OwnPathList().Count(), 1u);
        const auto& nodes = line->OwnPathList().SubPaths().front()->Nodes();
        ASSERT_EQ(nodes.size(), 4u); // one cubic: anchor, two controls, anchor
        // The control nodes are checked as well as the anchors, so a curve that bulges between two
        // level ends would fail.
        for (const auto& n : nodes)
            EXPECT_NEAR(n->y, nodes.front()->y, 1e-6);
        // One window pixel is 1 / zoom document units, so the tolerance is 1 unit at zoom 1 and
        // half a unit at zoom 2.
        EXPECT_NEAR(nodes.front()->x, (1 + v.shiftX) * 96, 1.0 / v.zoom);
        EXPECT_NEAR(nodes.back()->x, (3 + v.shiftX) * 96, 1.0 / v.zoom);
        int32_t fill = -1;
        line->GetFillType(fill);
        EXPECT_EQ(fill, kFillNone);
        // The canvas must hold no stroke in progress once the object is on the page.
        EXPECT_EQ(canvas->strokeObject, nullptr);

        Click(At(v, 4, 4));
        ASSERT_EQ(Layers(), 2u);
        // A click without movement still leaves an object: a path with a single anchor.
        EXPECT_EQ(Anchors(LastLayer()).size(), 1u);

        // Escape finishes the stroke drawn so far.
        Press(At(v, 1, 3));
        Move(At(v, 2, 3.5));
        Move(At(v, 3, 3));
        canvas->OnEscapeKey();
        EXPECT_EQ(canvas->GetDragMode(), 0);
        EXPECT_EQ(Layers(), 3u);
        // Escape has already put the stroke on the page. The button comes up afterwards and must
        // not add it a second time.
        Release(At(v, 3, 3));
        EXPECT_EQ(Layers(), 3u);
    });
}

TEST_F(EditingToolsTest, FreehandSmoothingBelowZeroFitsExactly)
{
    const View& v = kViews[0];
    SetView(v);
    host.SelectTool(kToolDrawFreehand, false);
    std::vector<POINT> wave;
    // Twenty-five points of a sine wave, from x = 1 to x = 3.4 inches. The bends give a loose and
    // an exact fit something to differ on.
    for (int i = 0; i <= 24; ++i)
        wave.push_back(At(v, 1 + i * 0.1, 2 + 0.3 * std::sin(i * 0.7)));
    // Draws the same wave again and counts the anchors of the newest layer. Earlier drawings can
    // stay on the page, as each new one becomes the last layer.
    auto draw = [&] {
        Drag({wave[0],  wave[1],  wave[2],  wave[3],  wave[4],  wave[5],  wave[6],  wave[7],  wave[8],
              wave[9],  wave[10], wave[11], wave[12], wave[13], wave[14], wave[15], wave[16], wave[17],
              wave[18], wave[19], wave[20], wave[21], wave[22], wave[23], wave[24]});
        return Anchors(LastLayer()).size();
    };
    GetNuboPreferences().freehand_smooth = 20.0;
    const size_t smooth = draw();
    GetNuboPreferences().freehand_smooth = -5.0;
    const size_t exact = draw();
    GetNuboPreferences().freehand_smooth = 0.0;
    // A negative setting must act like 0. Both follow the points closely and so need more anchors
    // than the fit at 20.
    EXPECT_EQ(draw(), exact);
    EXPECT_GT(exact, smooth);
}

TEST_F(EditingToolsTest, BrushPaintsDiscsSquaresAndStrokes)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.brush_thick = 0.5;
    AtEachView([&](const View& v) {
        host.SelectTool(kToolDrawBrush, false);
        struct Tip {
            int shape;
            double area;
        };
        double x = 1;
        // The tips are 0.5 inches wide. A disc covers pi * 0.25 * 0.25, about 0.196 square inches,
        // and the other two tips 0.5 * 0.5 = 0.25. Clicks are an inch apart, so the marks do not
        // touch.
        for (const Tip& tip : {Tip{0, std::numbers::pi * 0.0625}, Tip{1, 0.25}, Tip{2, 0.25}}) {
            SCOPED_TRACE(tip.shape);
            p.brush_shape = tip.shape;
            Click(At(v, x, 1));
            CZR_NuboObject* dot = LastLayer();
            ASSERT_TRUE(dot);
            const PathBox box = dot->GetCurveBox();
            EXPECT_NEAR((box.minX + box.maxX) / 2, (x + v.shiftX) * 96, 1.0 / v.zoom);
            // Half an inch is 48 units at 96 to the inch, whatever the zoom.
            EXPECT_NEAR(box.maxX - box.minX, 48, 0.5);
            // The allowance is 1 percent plus a fixed 0.002 square inches, because both the traced
            // outline and the sampling are approximate.
            EXPECT_NEAR(CoveredArea(dot), tip.area, 0.01 * tip.area + 0.002);
            int32_t fill = -1;
            dot->GetFillType(fill);
            EXPECT_NE(fill, kFillNone);
            x += 1;
        }
        // A round-tipped stroke 2 in long covers its band and two half discs.
        p.brush_shape = 0;
        Drag({At(v, 1, 3), At(v, 1.5, 3), At(v, 2, 3), At(v, 2.5, 3), At(v, 3, 3)});
        // The band is 2 * 0.5 = 1 square inch, and the two half discs at its ends make one disc of
        // about 0.196, so 1.196 in all.
        const double expected = 2 * 0.5 + std::numbers::pi * 0.0625;
        // The traced outline runs a little inside the painted pixels' edge.
        EXPECT_NEAR(CoveredArea(LastLayer()), expected, 0.02 * expected);
        // Three dots and one stroke: each press adds a single layer, however long its track is.
        EXPECT_EQ(Layers(), 4u);
        EXPECT_EQ(canvas->strokeObject, nullptr);
    });
}

TEST_F(EditingToolsTest, BrushCursorFollowsThePointerWithoutChangingThePage)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.brush_thick = 0.25;
    p.brush_shape = 0;
    const View& v = kViews[0];
    SetView(v);
    host.SelectTool(kToolDrawBrush, false);
    Move(At(v, 2, 2));
    auto* brush = static_cast<CZR_NuboToolUI_DrawBrush*>(canvas->GetToolObject(kToolDrawBrush));
    // The saved area reaches 0.2875 in on each side of the pointer.
    EXPECT_NEAR(brush->outlineBox[2] - brush->outlineBox[0], 2 * 0.2875, 1e-9);
    Move(At(v, 3, 3));
    EXPECT_NEAR((brush->outlineBox[0] + brush->outlineBox[2]) / 2, 3, 0.01);
    // Moving without the button pressed must leave no object behind.
    EXPECT_EQ(Layers(), 0u);
}

// ---- Eraser ----------------------------------------------------------------------------------------------------------

TEST_F(EditingToolsTest, EraserCutsHolesAndSplitsShapes)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.erase_thick = 0.5;
    p.erase_shape = 0;
    p.erase_keep_closed = true;
    AtEachView([&](const View& v) {
        AddRect(v, 1, 1, 3, 3);
        host.SelectTool(kToolErase, false);
        const size_t before = Pushed();
        Click(At(v, 2, 2));
        EXPECT_EQ(Pushed(), before + 1);
        // A 0.5 inch disc taken out of the 2 by 2 square leaves 4 - 0.196, about 3.804 square
        // inches. The hole counts as uncovered through the even-odd rule.
        EXPECT_NEAR(TotalArea(), 4 - std::numbers::pi * 0.0625, 0.02);

        ClearPage();
        AddRect(v, 1, 1, 3, 3);
        // The track starts and ends outside the square, so the band goes right through and parts
        // it. Ending inside would leave a slot and a single piece.
        Drag({At(v, 0.5, 2), At(v, 1.5, 2), At(v, 2.5, 2), At(v, 3.5, 2)});
        EXPECT_EQ(Pushed(), before + 2);
        size_t pieces = 0;
        // Outlines are counted over all leaves, so the result is 2 whether the halves are two
        // objects or two outlines of one object.
        for (CZR_NuboObject* o : Leaves())
            pieces += o->OwnPathList().Count();
        EXPECT_EQ(pieces, 2u);
        // The band is 0.5 high and crosses a width of 2, which takes 1 square inch from 4.
        EXPECT_NEAR(TotalArea(), 4 - 2 * 0.5, 0.03);

        // Keep closed off erases alike: the page's erase takes area away in both forms.
        const double closedArea = TotalArea();
        ClearPage();
        AddRect(v, 1, 1, 3, 3);
        // The setting is switched off for this one drag and on again right after it, since the
        // next view starts with the value left here.
        p.erase_keep_closed = false;
        Drag({At(v, 0.5, 2), At(v, 1.5, 2), At(v, 2.5, 2), At(v, 3.5, 2)});
        p.erase_keep_closed = true;
        // Such a tight tolerance works because both pages are measured by the same sampling: equal
        // outlines give equal sums.
        EXPECT_NEAR(TotalArea(), closedArea, 1e-9);

        // A small object wholly under the eraser goes.
        ClearPage();
        // The square is 0.1 inches wide, so its corners lie about 0.07 from the click, well inside
        // the 0.25 inch radius of the eraser.
        AddRect(v, 1, 1, 1.1, 1.1);
        Click(At(v, 1.05, 1.05));
        EXPECT_EQ(Layers(), 0u);
    });
}

TEST_F(EditingToolsTest, EraserLeavesLockedLayersAndEmptyMatAlone)
{
    GetNuboPreferences().erase_thick = 0.25;
    AtEachView([&](const View& v) {
        CZR_NuboObject* locked = AddRect(v, 1, 1, 3, 3);
        locked->SetLocked(true);
        canvas->Redraw(1);
        host.SelectTool(kToolErase, false);
        const size_t before = Pushed();
        Drag({At(v, 0.5, 2), At(v, 2, 2), At(v, 3.5, 2)});
        // Erasing where there is nothing must not record a step either, so one comparison covers
        // both the locked square and the empty spot.
        Click(At(v, 6, 6));
        EXPECT_EQ(Pushed(), before);
        ASSERT_EQ(Layers(), 1u);
        // The same pointer as before: the locked object was not swapped for an equal copy.
        EXPECT_EQ(Layer(0), locked);
        EXPECT_NEAR(CoveredArea(locked), 4, 0.02);
    });
}

// ---- Distortion ------------------------------------------------------------------------------------------------------

class DistortTest : public EditingToolsTest {
protected:
    CZR_NuboToolUI_Distort& Tool()
    {
        // The cast relies on the canvas keeping an object of this class for kToolDistort; nothing
        // is checked at run time.
        return *static_cast<CZR_NuboToolUI_Distort*>(canvas->GetToolObject(kToolDistort));
    }

    // The selected artwork's anchors (inches, the view's shift taken off).
    std::vector<PointD> Corners(const View& v)
    {
        // Goes through the selection rather than a pointer saved before the drag, so it finds the
        // artwork the selection holds now.
        std::vector<PointD> out;
        for (CZR_NuboObject* o : Selection().GetObjects())
            for (CZR_NuboPathNode* n : Anchors(o))
                out.push_back({n->x / 96 - v.shiftX, n->y / 96 - v.shiftY});
        return out;
    }

    // Looks for a point near p anywhere in the list. The tests need not know in which order the
    // anchors come after an edit.
    static bool Has(const std::vector<PointD>& points, PointD p, double tolerance)
    {
        for (const PointD& q : points)
            if (std::fabs(q.x - p.x) <= tolerance && std::fabs(q.y - p.y) <= tolerance)
                return true;
        return false;
    }

    // Reads corner i from the flat x, y array and takes the view's shift off. Expected values can
    // then be written as plain inches.
    void ExpectCorner(int i, const View& v, double x, double y, double tolerance)
    {
        EXPECT_NEAR(Tool().corners[2 * i] - v.shiftX, x, tolerance) << "corner " << i;
        EXPECT_NEAR(Tool().corners[2 * i + 1] - v.shiftY, y, tolerance) << "corner " << i;
    }

    // The rectangle is selected before the tool is switched on, so the envelope starts around it,
    // from (1, 1) to (3, 2).
    void Start(const View& v)
    {
        CZR_NuboObject* rect = AddRect(v, 1, 1, 3, 2);
        Selection().Select(rect, false);
        host.SelectTool(kToolDistort, false);
    }
};

TEST_F(DistortTest, CornersFollowTheDragAndTheArtworkFollowsTheCorners)
{
    AtEachView([&](const View& v) {
        Start(v);
        // One window pixel in inches, about 0.0104 at zoom 1 and half that at zoom 2. The tiny
        // extra keeps a difference of exactly one pixel from failing through rounding.
        const double px = 1.0 / (96 * v.zoom) + 1e-9;
        // Fixes the numbering the other tests depend on: 0 is top left, 1 top right, 2 bottom
        // right and 3 bottom left, so it runs clockwise on the page.
        ExpectCorner(0, v, 1, 1, 1e-9);
        ExpectCorner(1, v, 3, 1, 1e-9);
        ExpectCorner(2, v, 3, 2, 1e-9);
        ExpectCorner(3, v, 1, 2, 1e-9);
        Drag({At(v, 3, 2), At(v, 3.5, 2.5), At(v, 4, 3)});
        const std::vector<PointD> after = Corners(v);
        EXPECT_TRUE(Has(after, {4, 3}, 2 * px));
        // The three corners that were not dragged get a far tighter tolerance, as no pointer
        // position and hence no pixel rounding is involved in them.
        EXPECT_TRUE(Has(after, {1, 1}, 1e-6));
        EXPECT_TRUE(Has(after, {3, 1}, 1e-6));
        EXPECT_TRUE(Has(after, {1, 2}, 1e-6));
        for (const PointD& p : after)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        host.SelectTool(kToolArrow, false);
    });
}

TEST_F(DistortTest, CornersStopOnTheConvexBoundary)
{
    AtEachView([&](const View& v) {
        const double px = 2.0 / (96 * v.zoom) + 1e-9;
        Start(v);
        // Across the diagonal P3-P1: stopped on it.
        Drag({At(v, 1, 1), At(v, 2, 2), At(v, 3, 3)});
        // The diagonal from (1, 2) to (3, 1) is the line x + 2y = 5. The drag runs along y = x, so
        // they meet at 3x = 5, which is 5/3 for both coordinates.
        ExpectCorner(0, v, 5.0 / 3, 5.0 / 3, px);
        host.SelectTool(kToolArrow, false);
        ClearPage();
        Start(v);
        // Beyond the line of edge P2-P1: stopped on it.
        Drag({At(v, 1, 1), At(v, 2.5, 0.75), At(v, 4, 0.5)});
        // The edge line is x = 3. From (1, 1) towards (4, 0.5) the drag rises by 1/6 inch for each
        // inch across, so after 2 inches y is 1 - 1/3.
        ExpectCorner(0, v, 3, 1 - 1.0 / 3, px);
        // A corner stopped exactly on the boundary may or may not count as convex after rounding,
        // so lying within the tolerance of x = 3 is accepted too.
        EXPECT_TRUE(CZR_NuboToolUI_Distort::IsConvex(Tool().corners) ||
                    std::fabs(Tool().corners[0] - Tool().corners[2]) < px);
        host.SelectTool(kToolArrow, false);
    });
}

TEST_F(DistortTest, HandlesAreEightPixelsAtEveryZoom)
{
    AtEachView([&](const View& v) {
        Start(v);
        const POINT corner = At(v, 1, 1);
        // The offsets are added after the conversion to window points, so they are pixels at
        // either zoom. An 8 pixel handle reaches 4 each way: 3 is on it (drag mode 2), 6 is off
        // it.
        Press(POINT{corner.x - 3, corner.y - 3});
        EXPECT_EQ(canvas->GetDragMode(), 2);
        canvas->OnEscapeKey();
        Release(POINT{corner.x - 3, corner.y - 3});
        Press(POINT{corner.x - 6, corner.y - 6});
        EXPECT_EQ(canvas->GetDragMode(), 1); // empty mat: a rubber band
        Release(POINT{corner.x - 6, corner.y - 6});
        host.SelectTool(kToolArrow, false);
    });
}

TEST_F(DistortTest, OneEditIsOneUndoStep)
{
    AtEachView([&](const View& v) {
        Start(v);
        const size_t before = Pushed();
        Drag({At(v, 3, 2), At(v, 3.2, 2.2)});
        Drag({At(v, 1, 1), At(v, 0.8, 0.9)});
        // A press inside the envelope, away from its corners, drags as well. It belongs to the
        // same edit as the two corner drags before it.
        Drag({At(v, 2, 1.5), At(v, 2.5, 1.5)});
        EXPECT_EQ(Pushed(), before);
        EXPECT_TRUE(Tool().IsEditing());
        // Leaving the tool is what records the edit. Until then three drags have pushed nothing
        // and the tool still reports that it is editing.
        host.SelectTool(kToolArrow, false);
        EXPECT_EQ(Pushed(), before + 1);
        EXPECT_FALSE(Tool().IsEditing());
    });
}

TEST_F(DistortTest, ShiftPressAddsAnObjectAndResetsTheEnvelope)
{
    AtEachView([&](const View& v) {
        // Added before Start, which selects its own rectangle. The other object is therefore on
        // the page but not selected when Shift is pressed.
        CZR_NuboObject* other = AddRect(v, 4, 3, 5, 4);
        Start(v);
        headless->SetKeyState(VK_SHIFT, true);
        Click(At(v, 4.5, 3.5));
        headless->SetKeyState(VK_SHIFT, false);
        EXPECT_TRUE(Selection().Contains(other));
        EXPECT_EQ(Selection().GetObjects().size(), 2u);
        // The envelope now spans both objects, from the first one's corner at (1, 1) to the second
        // one's at (5, 4).
        ExpectCorner(0, v, 1, 1, 1e-9);
        ExpectCorner(2, v, 5, 4, 1e-9);
        host.SelectTool(kToolArrow, false);
    });
}

TEST_F(DistortTest, RubberBandsSelectWhatTheyHoldOrWithShiftTouch)
{
    AtEachView([&](const View& v) {
        CZR_NuboObject* inside = AddRect(v, 1, 1, 2, 2);
        CZR_NuboObject* touched = AddRect(v, 3, 1, 4, 2);
        host.SelectTool(kToolDistort, false);
        for (bool shift : {false, true}) {
            headless->SetKeyState(VK_SHIFT, shift);
            // The band ends at x = 3.5, halfway through the second rectangle. The first lies
            // wholly inside it, so it is selected in both passes, while the second depends on
            // Shift.
            Drag({At(v, 0.5, 0.5), At(v, 2, 2), At(v, 3.5, 2.5)});
            headless->SetKeyState(VK_SHIFT, false);
            EXPECT_TRUE(Selection().Contains(inside));
            EXPECT_EQ(Selection().Contains(touched), shift);
        }
        // The envelope is around what the band selected.
        ExpectCorner(0, v, 1, 1, 1e-9);
        // The last pass had Shift down and took both rectangles, hence the far corner at (4, 2).
        ExpectCorner(2, v, 4, 2, 1e-9);
        host.SelectTool(kToolArrow, false);
    });
}

TEST_F(DistortTest, FlatSelectionsGetNoEnvelope)
{
    const View& v = kViews[0];
    SetView(v);
    // A level line has no height, so a mapping from its box would divide by zero.
    CZR_NuboObject* line = AddPath({{1, 1}, {3, 1}});
    Selection().Select(line, false);
    host.SelectTool(kToolDistort, false);
    EXPECT_FALSE(Tool().HasEnvelope());
    Drag({At(v, 1, 1), At(v, 2, 2)});
    // The drag may have left the selection empty. In that case the line itself is checked;
    // otherwise the selected object is.
    for (CZR_NuboPathNode* n : Anchors(Selection().IsEmpty() ? line : Selection().GetObjects().front()))
        EXPECT_TRUE(std::isfinite(n->x) && std::isfinite(n->y));
    host.SelectTool(kToolArrow, false);
}

// ---- Crop --------------------------------------------------------------------------------------------------------------

TEST_F(EditingToolsTest, CropDrawsAdjustsAndCrops)
{
    GetNuboPreferences().crop_selection = false;
    AtEachView([&](const View& v) {
        auto& crop = *static_cast<CZR_NuboToolUI_Crop*>(canvas->GetToolObject(kToolCrop));
        CZR_NuboObject* half = AddRect(v, 2, 2, 4, 4);
        AddRect(v, 6, 6, 7, 7);
        host.SelectTool(kToolCrop, false);
        // A click without movement makes no rectangle, and Enter then has nothing to crop: both
        // shapes stay.
        Click(At(v, 1, 1));
        EXPECT_FALSE(crop.HasRectangle());
        canvas->OnEnterKey();
        EXPECT_EQ(Layers(), 2u);

        Drag({At(v, 1, 1), At(v, 2, 2), At(v, 3, 3)});
        ASSERT_TRUE(crop.HasRectangle());
        const double px = 1.0 / (96 * v.zoom) + 1e-9;
        // The rectangle is stored as left, top, right and bottom in inches, with the view's shift
        // included.
        EXPECT_NEAR(crop.GetRectangle()[0] - v.shiftX, 1, px);
        EXPECT_NEAR(crop.GetRectangle()[3] - v.shiftY, 3, px);
        // The left-middle handle dragged past the right edge: the edges swap.
        Drag({At(v, 1, 2), At(v, 3.5, 2), At(v, 3.5, 2)});
        // The left edge was taken from 1 past the right edge at 3, to 3.5. The stored values are
        // put in order again, so the old right edge becomes the left one.
        EXPECT_NEAR(crop.GetRectangle()[0] - v.shiftX, 3, 2 * px);
        EXPECT_NEAR(crop.GetRectangle()[2] - v.shiftX, 3.5, 2 * px);
        // Back, so the rectangle is (1, 1)-(3, 3) again, then crop.
        Drag({At(v, 3.5, 2), At(v, 1, 2)});
        EXPECT_NEAR(crop.GetRectangle()[0] - v.shiftX, 1, 2 * px);
        EXPECT_NEAR(crop.GetRectangle()[2] - v.shiftX, 3, 2 * px);
        const size_t before = Pushed();
        canvas->OnEnterKey();
        EXPECT_FALSE(crop.HasRectangle());
        EXPECT_EQ(Pushed(), before + 1);
        // The square from 6 to 7 lies outside the crop and goes. Of the other, the part from (2,
        // 2) to (3, 3) stays, which is 1 square inch.
        ASSERT_EQ(Leaves().size(), 1u);
        (void)half;
        EXPECT_NEAR(TotalArea(), 1.0, 0.02);

        // Escape while drawing ends the drag and leaves no rectangle.
        Press(At(v, 1, 1));
        Move(At(v, 2, 2));
        canvas->OnEscapeKey();
        EXPECT_EQ(canvas->GetDragMode(), 0);
        EXPECT_FALSE(crop.HasRectangle());
        // The release arrives after Escape has ended the drag and must not make a rectangle from
        // the old start point.
        Release(At(v, 2, 2));
        EXPECT_FALSE(crop.HasRectangle());
    });
}

// A full redraw shows the crop rectangle again while the crop tool holds one, and no longer once
// another tool is on or the rectangle is gone.
TEST_F(EditingToolsTest, TheCropRectangleOutlivesAFullRedraw)
{
    const View& v = kViews[0];
    ClearPage();
    SetView(v);
    // Reads one pixel from the canvas's composite. A failed copy or a point outside gives
    // 0xffffffff, which no real pixel can equal, because three bytes are packed into the low 24
    // bits.
    auto pixel = [&](POINT p) -> uint32_t {
        ImagePixels image;
        if (!canvas->GetCompositeSurface().ToImage(image) || p.x < 0 || p.y < 0 || p.x >= image.width ||
            p.y >= image.height)
            return 0xffffffffu;
        // Four bytes to a pixel and rows without padding. The row is widened to size_t before the
        // multiplication, so the offset is not computed in a narrower type.
        const uint8_t* at = image.pixels.get() + (static_cast<size_t>(p.y) * image.width + p.x) * 4;
        return (uint32_t(at[0]) << 16) | (uint32_t(at[1]) << 8) | at[2];
    };
    const POINT outside = At(v, 4, 4); // shaded while the rectangle shows
    host.SelectTool(kToolCrop, false);
    canvas->Redraw(1);
    // Sampled with the crop tool on but before a rectangle exists. The later differences therefore
    // come from the rectangle's shading and not from the change of tool.
    const uint32_t plain = pixel(outside);
    auto& crop = *static_cast<CZR_NuboToolUI_Crop*>(canvas->GetToolObject(kToolCrop));
    Drag({At(v, 1, 1), At(v, 2, 2), At(v, 3, 3)});
    ASSERT_TRUE(crop.HasRectangle());
    const uint32_t shaded = pixel(outside);
    ASSERT_NE(shaded, plain);
    // Both flag values of Redraw are tried, since either must bring the shading back.
    for (int flags : {0, 1}) {
        canvas->Redraw(flags);
        EXPECT_EQ(pixel(outside), shaded) << "redraw " << flags;
    }
    canvas->Repaint();
    EXPECT_EQ(pixel(outside), shaded) << "repaint";
    host.SelectTool(kToolArrow, false);
    canvas->Redraw(1);
    EXPECT_EQ(pixel(outside), plain) << "another tool shows no crop rectangle";
    host.SelectTool(kToolCrop, false);
    // No drag is running here, and Escape then drops the finished rectangle. The redraw that
    // follows must show the plain page.
    canvas->OnEscapeKey();
    EXPECT_FALSE(crop.HasRectangle());
    canvas->Redraw(1);
    EXPECT_EQ(pixel(outside), plain);
}

// ---- Knife and stencil bridge -------------------------------------------------------------------------------------

TEST_F(EditingToolsTest, KnifeSplitsWhatTheLineCrosses)
{
    AtEachView([&](const View& v) {
        AddRect(v, 1, 1, 2, 2);
        AddRect(v, 3, 1, 4, 2);
        CZR_NuboObject* away = AddRect(v, 1, 4, 2, 5);
        Selection().Select(away, false); // the selection plays no part
        host.SelectTool(kToolCut, false);
        const size_t before = Pushed();
        // The line at y = 1.5 passes through the first two squares from side to side. The third,
        // between y = 4 and y = 5, is not touched though it is the selected one.
        Drag({At(v, 0.5, 1.5), At(v, 2.5, 1.5), At(v, 4.5, 1.5)});
        EXPECT_EQ(Pushed(), before + 1);
        EXPECT_EQ(Leaves().size(), 5u); // two pieces each, and the one away
        EXPECT_TRUE(Page().GetRoot()->GetChildren().back().get() == away ||
                    std::any_of(Leaves().begin(), Leaves().end(), [&](CZR_NuboObject* o) { return o == away; }));

        struct Snap {
            double degrees, expected;
        };
        // The angle is truncated to whole degrees: exactly 22 stays, 23 turns.
        for (const Snap& s : {Snap{22, 0}, Snap{23, 45}, Snap{-23, -45}}) {
            double x = 1 + 2 * std::cos(s.degrees / kDegrees), y = 1 + 2 * std::sin(s.degrees / kDegrees);
            // Called directly with exact numbers, because window points cannot hold an angle of
            // exactly 22 degrees. The end point is passed by reference and changed in place.
            CZR_NuboToolUI_Ruler::SnapToEighths(1, 1, x, y);
            EXPECT_NEAR(std::atan2(y - 1, x - 1) * kDegrees, s.expected, 1e-9) << s.degrees;
        }
        // Through the pointer, a whole pixel from those edges.
        for (const Snap& s : {Snap{21.5, 0}, Snap{23.8, 45}, Snap{-23.8, -45}}) {
            const PointD d = ShiftedEnd(v, {4.5, 3.5}, s.degrees, 1);
            EXPECT_NEAR(std::atan2(d.y, d.x) * kDegrees, s.expected, 1e-6) << s.degrees;
        }
        // Escape cuts with this tool, so the three snapped lines were really carried out. They
        // start at (4.5, 3.5), away from the shapes, and must push nothing.
        EXPECT_EQ(Pushed(), before + 1);

        // Escape ends the line by cutting, as a release does.
        Press(At(v, 0.5, 4.2));
        Move(At(v, 1.5, 4.2));
        Move(At(v, 2.5, 4.2));
        canvas->OnEscapeKey();
        EXPECT_EQ(canvas->GetDragMode(), 0);
        Release(At(v, 2.5, 4.2));
        EXPECT_EQ(Pushed(), before + 2);
        // The line at y = 4.2 splits the third square, which takes the leaves from 5 to 6.
        EXPECT_EQ(Leaves().size(), 6u);
    });
}

TEST_F(EditingToolsTest, StencilBridgeCutsABandOrNothing)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.stencil_width = 0.1;
    p.stencil_neg = true;
    AtEachView([&](const View& v) {
        host.SelectTool(kToolStencilBridge, false);
        struct Snap {
            double degrees, expected;
        };
        // The limit lies elsewhere than in the knife test: 30 degrees turns to 45 and 20 falls
        // back to 0, with the same result mirrored for negative angles.
        for (const Snap& s : {Snap{30, 45}, Snap{20, 0}, Snap{-30, -45}}) {
            const PointD d = ShiftedEnd(v, {4.5, 3.5}, s.degrees, 1);
            EXPECT_NEAR(std::atan2(d.y, d.x) * kDegrees, s.expected, 1e-6) << s.degrees;
        }
        // A letter-like ring: a line inside its box across its left bar bridges it.
        CZR_NuboObject* ring = AddRect(v, 1, 1, 3, 3);
        {
            auto hole = std::make_unique<CZR_NuboSubPath>();
            const double l = (1.5 + v.shiftX) * 96, t = (1.5 + v.shiftY) * 96, r = (2.5 + v.shiftX) * 96,
                         b = (2.5 + v.shiftY) * 96;
            // The hole runs down the left side first, against the direction of AddRect's outline.
            // It is 1 inch square, so the ring covers 4 - 1 = 3 square inches.
            hole->MoveTo(l, t);
            hole->LineTo(l, b);
            hole->LineTo(r, b);
            hole->LineTo(r, t);
            hole->LineTo(l, t);
            hole->Close();
            hole->RecomputeBounds();
            ring->OwnPathList().AddSubPath(hole.release());
            ring->OwnPathList().UpdateBounds();
            canvas->Redraw(1);
        }
        const double area = TotalArea();
        EXPECT_NEAR(area, 3.0, 0.02);
        const size_t before = Pushed();
        // Escape abandons the line.
        Press(At(v, 1.1, 2));
        Move(At(v, 1.4, 2));
        // Unlike the knife, this tool throws the line away on Escape, so neither the step count
        // nor the area may change.
        canvas->OnEscapeKey();
        Release(At(v, 1.4, 2));
        EXPECT_EQ(Pushed(), before);
        EXPECT_NEAR(TotalArea(), area, 1e-9);
        // No width: nothing.
        p.stencil_width = 0;
        Drag({At(v, 1.1, 2), At(v, 1.4, 2)});
        EXPECT_EQ(Pushed(), before);
        // Set back before the real bridge, and also for the second view, which uses the same
        // setting.
        p.stencil_width = 0.1;
        Drag({At(v, 1.1, 2), At(v, 1.25, 2), At(v, 1.4, 2)});
        EXPECT_EQ(Pushed(), before + 1);
        // The line's own length times the width, 0.3 by 0.1, is already 0.03 square inches, so
        // losing more than 0.02 shows that a band was cut.
        EXPECT_LT(TotalArea(), area - 0.02);
    });
}

// ---- Eyedropper and gradient ---------------------------------------------------------------------------------------

TEST_F(EditingToolsTest, EyedropperCopiesWhatTheOptionAsksFromVisibleUnlockedObjects)
{
    GetNuboPreferences().dropper_sample = 1; // "f"
    AtEachView([&](const View& v) {
        CZR_NuboObject* target = AddRect(v, 1, 1, 2, 2);
        target->SetFillColor(RGB(0, 200, 0));
        target->SetStrokeColor(RGB(0, 0, 0));
        CZR_NuboObject* source = AddRect(v, 4, 1, 5, 2);
        source->SetFillColor(RGB(0, 0, 255));
        source->SetStrokeColor(RGB(255, 0, 0));
        Selection().Select(target, false);
        host.SelectTool(kToolEyeDropper, false);
        const size_t before = Pushed();

        for (int blocked = 0; blocked < 2; ++blocked) {
            // The first pass has the source locked but visible, the second unlocked but hidden.
            // Either one alone must keep the colour from being picked.
            source->SetLocked(blocked == 0);
            source->SetVisible(blocked != 0 ? false : true);
            Click(At(v, 4.5, 1.5));
            COLORREF fill = 0;
            target->GetFillColor(fill);
            EXPECT_EQ(fill, RGB(0, 200, 0));
            EXPECT_EQ(Pushed(), before);
        }
        source->SetLocked(false);
        source->SetVisible(true);
        Click(At(v, 4.5, 1.5));
        COLORREF fill = 0, stroke = 0;
        target->GetFillColor(fill);
        target->GetStrokeColor(stroke);
        EXPECT_EQ(fill, RGB(0, 0, 255));
        // With this option value the fill is copied and the stroke is not: the source's stroke is
        // red, while the target's stays black.
        EXPECT_EQ(stroke, RGB(0, 0, 0));
        EXPECT_EQ(Pushed(), before + 1);
        // The same again changes nothing and records nothing.
        Click(At(v, 4.5, 1.5));
        EXPECT_EQ(Pushed(), before + 1);
    });
}

TEST_F(EditingToolsTest, GradientDragSetsTheDirectionAsOneStep)
{
    AtEachView([&](const View& v) {
        CZR_NuboObject* target = AddRect(v, 1, 1, 3, 2);
        CZR_NuboGradient gradient;
        // The starting line, (0, 0) to (10, 10), is far from the drag in both views, so the checks
        // below cannot pass on old values.
        gradient.SetLinear(0, 0, 10, 10);
        ASSERT_TRUE(target->SetGradient(&gradient, nullptr));
        target->SetFillType(kFillGradient);
        CZR_NuboObject* plain = AddRect(v, 4, 1, 5, 2);
        Selection().Select(target, false);
        // A second selected object without a gradient fill. The drag over this mixed selection
        // must still count as a single step.
        Selection().Select(plain, false);
        host.SelectTool(kToolGradient, false);
        const size_t before = Pushed();
        Drag({At(v, 1, 1), At(v, 2, 1), At(v, 3, 1)});
        CZR_NuboGradient* set = nullptr;
        target->GetGradient(set);
        ASSERT_TRUE(set);
        const double px = 1.0 / v.zoom + 1e-9;
        // The applied line is in document units: 1 inch is 96 and 3 inches are 288, each with the
        // view's shift added.
        EXPECT_NEAR(set->applied.start.x, 96 + v.shiftX * 96, px);
        EXPECT_NEAR(set->applied.start.y, 96 + v.shiftY * 96, px);
        EXPECT_NEAR(set->applied.end.x, 288 + v.shiftX * 96, px);
        EXPECT_NEAR(set->applied.end.y, 96 + v.shiftY * 96, px);
        EXPECT_EQ(Pushed(), before + 1);

        // Escape applies the line drawn so far.
        Press(At(v, 1, 2));
        Move(At(v, 2, 2));
        canvas->OnEscapeKey();
        EXPECT_EQ(canvas->GetDragMode(), 0);
        Release(At(v, 2, 2));
        // Fetched again rather than reusing the earlier pointer, as setting a new direction may
        // replace the gradient object.
        target->GetGradient(set);
        EXPECT_NEAR(set->applied.end.y, 192 + v.shiftY * 96, px);
        EXPECT_EQ(Pushed(), before + 2);
    });
}

// ---- Undo ------------------------------------------------------------------------------------------------------------

// Each tool's step, undone through the real file-backed history, gives the page back.
TEST_F(EditingToolsTest, UndoPutsThePageBack)
{
    CZR_UndoManager_Nubo manager(host.document.get());
    manager.Clear();
    // The host holds a plain pointer to a local object, so it has to be cleared at the end of the
    // test, before the manager goes out of scope.
    host.undoManager = &manager;
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.erase_thick = 0.25;
    p.stencil_width = 0.1;
    p.dropper_sample = 0;
    p.crop_selection = false;
    // Turns the page into a flat list of numbers, each leaf's fill colour followed by its anchors.
    // Two lists are equal when the leaves, their order, colours and anchor positions are the same,
    // with no tolerance.
    auto signature = [&] {
        std::vector<double> out;
        for (CZR_NuboObject* o : Leaves()) {
            COLORREF fill = 0;
            o->GetFillColor(fill);
            out.push_back(fill);
            for (CZR_NuboPathNode* n : Anchors(o)) {
                out.push_back(n->x);
                out.push_back(n->y);
            }
        }
        return out;
    };
    struct Case {
        const char* name;
        std::function<void(const View&)> edit;
    };
    // Each edit must push exactly one step and change the fill or the anchors, since the loop
    // below checks both.
    const Case cases[] = {
        {"erase",
         [&](const View& v) {
             host.SelectTool(kToolErase, false);
             Drag({At(v, 0.5, 2), At(v, 2, 2), At(v, 3.5, 2)});
         }},
        {"distort",
         [&](const View& v) {
             Selection().Select(Layer(0), false);
             host.SelectTool(kToolDistort, false);
             Drag({At(v, 3, 3), At(v, 3.5, 3.5)});
             Drag({At(v, 1, 1), At(v, 1.2, 1.1)});
             // The distortion is recorded when the tool is left, so the switch belongs to the
             // edit. Without it no step would have been pushed yet.
             host.SelectTool(kToolArrow, false);
         }},
        {"knife",
         [&](const View& v) {
             host.SelectTool(kToolCut, false);
             Drag({At(v, 0.5, 1.5), At(v, 5.5, 1.5)});
         }},
        {"crop",
         [&](const View& v) {
             host.SelectTool(kToolCrop, false);
             // The rectangle from (2, 0.5) to (4.5, 2.5) cuts into both shapes, so undo has to
             // restore two altered objects from one step.
             Drag({At(v, 2, 0.5), At(v, 3, 1), At(v, 4.5, 2.5)});
             canvas->OnEnterKey();
         }},
        {"stencil bridge",
         [&](const View& v) {
             host.SelectTool(kToolStencilBridge, false);
             // The line starts inside the large square and ends below its bottom edge at y = 3, so
             // it crosses that edge.
             Drag({At(v, 2, 1.5), At(v, 2, 2.5), At(v, 2, 3.5)});
         }},
        {"eyedropper",
         [&](const View& v) {
             Selection().Select(Layer(0), false);
             host.SelectTool(kToolEyeDropper, false);
             // Picks the red of the small rectangle for the selected blue one. That changes a fill
             // and no anchor, which is why the signature includes colours.
             Click(At(v, 4.5, 1.5));
         }},
    };
    for (const View& v : kViews) {
        SCOPED_TRACE(testing::Message() << "zoom " << v.zoom);
        SetView(v);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            host.SelectTool(kToolArrow, false);
            ClearPage();
            AddRect(v, 1, 1, 3, 3);
            AddRect(v, 4, 1, 5, 2)->SetFillColor(RGB(255, 0, 0));
            const std::vector<double> before = signature();
            const size_t steps = Pushed();
            c.edit(v);
            EXPECT_EQ(Pushed(), steps + 1);
            EXPECT_NE(signature(), before);
            // The canvas must not go on holding a hovered object while the undo puts the page's
            // objects back.
            canvas->hoverObject = nullptr;
            ASSERT_TRUE(manager.UndoOne());
            EXPECT_EQ(signature(), before);
        }
    }
    host.SelectTool(kToolArrow, false);
    ClearPage();
    // Ends the host's use of the local manager, after the page has been emptied.
    host.undoManager = nullptr;
}

// ---- Hostile input ---------------------------------------------------------------------------------------------------
// Absurd stored widths, flat and huge selections, very long strokes and collapsed envelopes:
// nothing may crash, hang or put a coordinate that is not a number into the page.

class EditingToolsHostileTest : public EditingToolsTest {
protected:
    // Checks the control nodes along with the anchors, then the object's box. A failed ASSERT
    // returns from this helper and not from the calling test.
    void ExpectFinitePage()
    {
        for (CZR_NuboObject* o : Leaves()) {
            for (CZR_NuboSubPath* sub : o->OwnPathList().SubPaths())
                for (const auto& n : sub->Nodes())
                    ASSERT_TRUE(std::isfinite(n->x) && std::isfinite(n->y));
            const PathBox box = o->GetCurveBox();
            ASSERT_TRUE(std::isfinite(box.minX) && std::isfinite(box.maxY));
        }
    }
};

TEST_F(EditingToolsHostileTest, AbsurdStoredWidths)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    const View& v = kViews[0];
    SetView(v);
    // Zero, a negative, a huge and a not-a-number width are each used for the brush, the eraser
    // and the bridge, on a page rebuilt for the purpose.
    for (double width : {0.0, -1.0, 1e9, std::nan("")}) {
        SCOPED_TRACE(width);
        ClearPage();
        AddRect(v, 1, 1, 3, 3);
        p.brush_thick = p.erase_thick = p.stencil_width = width;
        host.SelectTool(kToolDrawBrush, false);
        Move(At(v, 4, 4));
        Click(At(v, 4, 4));
        Drag({At(v, 4, 5), At(v, 5, 5)});
        host.SelectTool(kToolErase, false);
        Move(At(v, 2, 2));
        Click(At(v, 2, 2));
        Drag({At(v, 0.5, 2), At(v, 3.5, 2)});
        // Counted after the brush and eraser strokes, which may push steps of their own, so the
        // comparison covers the bridge alone.
        const size_t steps = Pushed();
        host.SelectTool(kToolStencilBridge, false);
        Drag({At(v, 1.5, 1.5), At(v, 2.5, 2.5)});
        // Written as a negation so that not-a-number is included: every comparison with it is
        // false, so !(width > 0) is true for it as for 0 and -1.
        if (!(width > 0)) {
            EXPECT_EQ(Pushed(), steps); // a bridge of no width records nothing
        ExpectFinitePage();
        }
    }
    // Above the options bar's bound a tip is 10 inches wide.
    p.brush_thick = 1e9;
    p.brush_shape = 1;
    ClearPage();
    host.SelectTool(kToolDrawBrush, false);
    Click(At(v, 6, 6));
    ASSERT_EQ(Layers(), 1u);
    const PathBox box = LastLayer()->GetCurveBox();
    // Ten inches are 960 units at 96 to the inch, so a stored width of 1e9 is cut down before it
    // is used.
    EXPECT_NEAR(box.maxX - box.minX, 960, 1);
    host.SelectTool(kToolArrow, false);
}

TEST_F(EditingToolsHostileTest, FlatTinyAndHugeSelections)
{
    const View& v = kViews[0];
    SetView(v);
    std::vector<PointD> many;
    // A wave of 100,000 points between x = 1 and x = 4, swinging half an inch either side of y =
    // 4.
    for (int i = 0; i < 100000; ++i)
        many.push_back({1 + 3.0 * i / 100000, 4 + 0.5 * std::sin(i * 0.01)});
    // Builds the page and selects everything. It is run again before each group of tools, because
    // the edits before it have changed or removed the shapes.
    auto fill = [&] {
        ClearPage();
        AddPath({{1, 1}, {1, 1}}); // a single point
        AddPath({{2, 1}, {2, 1}, {2, 1}}, true); // a closed path of no extent
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        auto sub = std::make_unique<CZR_NuboSubPath>();
        sub->MoveTo(many[0].x * 96, many[0].y * 96);
        for (size_t i = 1; i < many.size(); ++i)
            sub->LineTo(many[i].x * 96, many[i].y * 96);
        sub->RecomputeBounds();
        shape->OwnPathList().AddSubPath(sub.release());
        shape->OwnPathList().UpdateBounds();
        // The pointer is moved to one of the base type first, as AddObject takes a reference to
        // exactly that type of owner.
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        EXPECT_TRUE(Page().AddObject(object, 0, nullptr));
        canvas->Redraw(1);
        Page().SelectAll(true);
    };
    fill();
    host.SelectTool(kToolDistort, false);
    // The selection spans about (1, 1) to (4, 4.5), so this drag starts at its bottom right
    // corner. The next one starts on the left edge, between two corners.
    Drag({At(v, 4, 4.5), At(v, 4.5, 5)});
    Drag({At(v, 1, 3.5), At(v, 1.2, 3.6)});
    host.SelectTool(kToolArrow, false);
    ExpectFinitePage();

    fill();
    host.SelectTool(kToolCut, false);
    // The line at x = 2.5 goes through the wave. The two shapes without extent lie at x = 1 and x
    // = 2, off to its left.
    Drag({At(v, 2.5, 0.5), At(v, 2.5, 5.5)});
    ExpectFinitePage();

    fill();
    host.SelectTool(kToolCrop, false);
    Drag({At(v, 0.5, 0.5), At(v, 2.5, 5.5)});
    canvas->OnEnterKey();
    ExpectFinitePage();

    fill();
    host.SelectTool(kToolGradient, false);
    // Start and end are the same point, which gives the gradient a direction of zero length.
    Drag({At(v, 1, 1), At(v, 1, 1)});
    host.SelectTool(kToolEyeDropper, false);
    Click(At(v, 1, 1));
    ExpectFinitePage();
    host.SelectTool(kToolArrow, false);
}

TEST_F(EditingToolsHostileTest, CornersDraggedOntoEachOther)
{
    const View& v = kViews[0];
    SetView(v);
    CZR_NuboObject* rect = AddRect(v, 1, 1, 3, 2);
    Selection().Select(rect, false);
    host.SelectTool(kToolDistort, false);
    auto& tool = *static_cast<CZR_NuboToolUI_Distort*>(canvas->GetToolObject(kToolDistort));
    // Each corner onto its neighbour and onto the opposite corner.
    Drag({At(v, 3, 2), At(v, 3, 1.5), At(v, 3, 1)});
    Drag({At(v, 1, 1), At(v, 2, 1.5), At(v, tool.corners[4], tool.corners[5])});
    Drag({At(v, tool.corners[6], tool.corners[7]), At(v, tool.corners[2], tool.corners[3])});
    // Compares all six pairs exactly. Corners may end up very close together, but two in one place
    // would collapse the envelope.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE(tool.corners[2 * a] == tool.corners[2 * b] &&
                         tool.corners[2 * a + 1] == tool.corners[2 * b + 1])
                << a << " on " << b;
    for (double c : tool.corners)
        EXPECT_TRUE(std::isfinite(c));
    host.SelectTool(kToolArrow, false);
    ExpectFinitePage();
}

TEST_F(EditingToolsHostileTest, VeryLongStrokes)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.brush_thick = 0.05;
    p.erase_thick = 0.05;
    const View& v = kViews[0];
    SetView(v);
    AddRect(v, 1, 1, 5, 5);
    for (int tool : {kToolDrawFreehand, kToolDrawBrush, kToolErase}) {
        SCOPED_TRACE(tool);
        host.SelectTool(tool, false);
        // The brush and the eraser are reached through the freehand class as well, which they must
        // derive from for this cast to hold.
        auto* stroke = static_cast<CZR_NuboToolUI_DrawFreehand*>(canvas->GetToolObject(tool));
        const POINT start = At(v, 1.5, 1.5);
        Press(start);
        // 100,000 steps back and forth over a small patch, straight into the tool.
        for (int i = 0; i < 100000; ++i)
            stroke->TrackDrag(start.x + (i / 50) % 2 * 50 + i % 50 * ((i / 50) % 2 ? -1 : 1),
                              start.y + (i / 1000) % 40);
        ASSERT_TRUE(stroke->GetStroke());
        // Every tracked point has to be kept, even those on the same spot as an earlier one. More
        // are allowed, since the press may add its own.
        EXPECT_GE(stroke->GetStroke()->GetPoints().size(), 100000u);
        // The whole stroke is turned into page content here, so this is the step that would hang
        // if the work grew too fast with the number of points.
        Release(start);
        EXPECT_EQ(canvas->strokeObject, nullptr);
        ExpectFinitePage();
    }
    host.SelectTool(kToolArrow, false);
}

} // namespace

} // namespace unity_EditingToolsTest
