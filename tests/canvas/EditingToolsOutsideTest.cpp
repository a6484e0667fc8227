// The editing tools checked from outside: the distortion's nodes against OpenCV's perspective
// transform of the same corners, and the areas the eraser, brush, stencil bridge and crop leave
// against python3-shapely and python3-pyclipper on the same input, at both views.

#include "DrawingToolsFixture.h"

#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace unity_EditingToolsOutsideTest {

namespace {

using namespace canvastest;

// The macro must be a string literal, since it is joined to the file name at compile time. The
// script is run with a mode, perspective or areas, then an input file and an output file.
const char* const kScript = NUBO_CANVAS_TEST_SCRIPTS "/editing_outside.py";

// Helpers that let the same inch coordinates be drawn at each view, and that turn the result into
// plain numbers the Python script can be compared with.
class EditingToolsOutsideTest : public DrawingToolsTest {
protected:
    // Takes inches without the view's shift and adds it before the conversion to a window point,
    // so the test bodies can use the same numbers at both views.
    POINT At(const View& v, double x, double y) { return Win(x + v.shiftX, y + v.shiftY); }

    // Where the canvas puts a window point, with the view's shift taken off (inches).
    PointD Back(const View& v, POINT p)
    {
        // A POINT holds whole pixels, so 1.7 inches, 163.2 units at 96 to the inch, cannot come
        // through a drag unchanged. Asking the canvas gives the place the tool really saw, and
        // that is what the script must be given.
        double x = 0, y = 0;
        canvas->WindowToDocument(p.x, p.y, x, y);
        return {x - v.shiftX, y - v.shiftY};
    }

    CZR_NuboObject* AddRect(const View& v, double l, double t, double r, double b)
    {
        // The corners are given without the view's shift, which is added here. The path then runs
        // left to right along the top and back along the bottom, and repeats its first point at
        // the end.
        l += v.shiftX, r += v.shiftX, t += v.shiftY, b += v.shiftY;
        CZR_NuboObject* object = AddPath({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}, true);
        object->SetFillType(kFillColor);
        return object;
    }

    // The area (square inches, even-odd) of every closed outline of the page, from the outlines
    // flattened finely: the sum of the rings' signed areas, holes counted against their outline.
    double PageArea()
    {
        double area = 0;
        std::function<void(CZR_NuboObject*)> walk = [&](CZR_NuboObject* o) {
            // An object with children adds nothing of its own: its children are measured and the
            // walk returns. Just the leaves have their outlines summed.
            for (const auto& child : o->GetChildren())
                walk(child.get());
            if (o->GetChildCount() > 0)
                return;
            std::vector<double> rings;
            for (CZR_NuboSubPath* sub : o->OwnPathList().SubPaths()) {
                auto flat = sub->FlattenCopy(0.05, 1.0);
                if (!flat)
                    continue;
                const auto& n = flat->Nodes();
                // The shoelace sum, which is twice the signed area. A 96 by 96 square gives 9216 +
                // 9216 = 18432, so 9216 after halving, or one square inch. The modulo joins the
                // last node to the first; a repeated closing point adds zero.
                double twice = 0;
                for (size_t i = 0; i < n.size(); ++i) {
                    const auto& a = n[i];
                    const auto& b = n[(i + 1) % n.size()];
                    twice += a->x * b->y - b->x * a->y;
                }
                rings.push_back(twice / 2);
            }
            // The outermost ring sets the sense; rings of the other sense are holes.
            double largest = 0;
            // Compared by size without sign, because the outer ring may run either way round. An
            // object with no rings leaves this at 0 and adds nothing.
            for (double r : rings)
                if (std::fabs(r) > std::fabs(largest))
                    largest = r;
            // The product is positive when both rings run the same way. With an outer ring of
            // 36864 and a hole of -9216 the object counts 27648, or 3 square inches. A hole must
            // therefore run against its outline to be taken off.
            for (double r : rings)
                area += (r * largest >= 0 ? 1 : -1) * std::fabs(r);
        };
        for (const auto& layer : Page().GetRoot()->GetChildren())
            walk(layer.get());
        return area / (96.0 * 96.0);
    }

    // Puts a space before each number, including the first, so the result can be appended straight
    // to the fixed words of a script line.
    static std::string Join(const std::vector<PointD>& points)
    {
        std::ostringstream out;
        out.precision(12);
        for (const PointD& p : points)
            out << ' ' << p.x << ' ' << p.y;
        return out.str();
    }

    // Tries the import in a separate interpreter; an exit code other than 0 counts as missing. The
    // callers then skip the test rather than fail it.
    static bool HavePython(const char* modules)
    {
        return RunProgram({"/usr/bin/python3", "-c", std::string("import ") + modules}) == 0;
    }
};

TEST_F(EditingToolsOutsideTest, DistortionNodesEqualOpenCvPerspectiveTransform)
{
    if (!HavePython("cv2, numpy"))
        GTEST_SKIP() << "python3-opencv is not installed";
    for (const View& v : kViews) {
        SCOPED_TRACE(testing::Message() << "zoom " << v.zoom);
        SetView(v);
        host.SelectTool(kToolArrow, false);
        ClearPage();
        // A wavy closed outline filling the rectangle (1, 1)-(3, 2).
        std::vector<PointD> outline;
        // Sixty points, 6 degrees apart. The cosine of 5t varies the horizontal reach between 0.7
        // and 1: point 0 lies at (3, 1.5) and point 30 at (1.3, 1.5), before the shift.
        for (int i = 0; i < 60; ++i) {
            const double t = i * 2 * std::numbers::pi / 60;
            outline.push_back(
                {2 + std::cos(t) * (0.85 + 0.15 * std::cos(5 * t)) + v.shiftX, 1.5 + 0.5 * std::sin(t) + v.shiftY});
        }
        // The two-point path just puts an object on the page; its outline is replaced below.
        // Bounds are then refreshed from the inside out, subpath, path list and object, because
        // each is computed by its own call.
        CZR_NuboObject* shape = AddPath({outline[0], outline[1]}, true);
        {
            auto sub = std::make_unique<CZR_NuboSubPath>();
            sub->MoveTo(outline[0].x * 96, outline[0].y * 96);
            for (size_t i = 1; i < outline.size(); ++i)
                sub->LineTo(outline[i].x * 96, outline[i].y * 96);
            sub->Close();
            sub->RecomputeBounds();
            shape->OwnPathList().Clear();
            shape->OwnPathList().AddSubPath(sub.release());
            shape->OwnPathList().UpdateBounds();
            shape->UpdateBounds();
            canvas->Redraw(1);
        }
        // Selected before the tool is switched on, as the envelope is laid around the selection.
        Selection().Select(shape, false);
        host.SelectTool(kToolDistort, false);
        auto& tool = *static_cast<CZR_NuboToolUI_Distort*>(canvas->GetToolObject(kToolDistort));
        ASSERT_TRUE(tool.HasEnvelope());
        std::vector<PointD> rectangle;
        // The corners are a flat array of x, y pairs in inches, so corner 2 is at indexes 4 and 5.
        // The starting rectangle is read from the tool, not assumed from the outline's formula.
        for (int i = 0; i < 4; ++i)
            rectangle.push_back({tool.corners[2 * i], tool.corners[2 * i + 1]});
        std::vector<PointD> before;
        // Taken before any drag. The later comparison goes by index, so it also requires the edit
        // to keep the number and order of the anchors.
        for (CZR_NuboPathNode* n : Anchors(shape))
            before.push_back({n->x / 96, n->y / 96});
        // Copies of the corners as they were. Corner 0 can still be gripped at its old place for
        // the second drag, because the first one moves corner 2.
        const PointD p2 = rectangle[2], p0 = rectangle[0];
        Drag({Win(p2.x, p2.y), Win(p2.x + 0.4, p2.y + 0.3), Win(p2.x + 0.7, p2.y + 0.6)});
        Drag({Win(p0.x, p0.y), Win(p0.x + 0.2, p0.y - 0.3)});
        std::vector<PointD> envelope;
        // The corners are read back instead of computed from the drags, since the pointer moves in
        // whole pixels. OpenCV thus gets the same four corners the tool used.
        for (int i = 0; i < 4; ++i)
            envelope.push_back({tool.corners[2 * i], tool.corners[2 * i + 1]});
        ASSERT_EQ(Selection().GetObjects().size(), 1u);
        std::vector<PointD> after;
        // The distorted artwork is looked up through the selection, not through the pointer from
        // before the edit.
        for (CZR_NuboPathNode* n : Anchors(Selection().GetObjects().front()))
            after.push_back({n->x / 96, n->y / 96});
        ASSERT_EQ(after.size(), before.size());

        const std::filesystem::path folder = TestFolder();
        // The script's input has the four starting corners on the first line, the four dragged
        // corners on the second, then one original anchor to a line.
        std::ostringstream in;
        in.precision(15);
        in << Join(rectangle) << '\n' << Join(envelope) << '\n';
        for (const PointD& p : before)
            in << p.x << ' ' << p.y << '\n';
        WriteFileText(folder / "points.txt", in.str());
        ASSERT_EQ(RunProgram({"/usr/bin/python3", kScript, "perspective", (folder / "points.txt").string(),
                              (folder / "mapped.txt").string()}),
                  0);
        std::istringstream mapped(ReadFileText(folder / "mapped.txt"));
        // Results are read in the order the anchors were written. The ASSERT stops at the first
        // missing or unreadable number, so a short output file cannot pass.
        for (const PointD& p : after) {
            double x = 0, y = 0;
            ASSERT_TRUE(mapped >> x >> y);
            EXPECT_NEAR(p.x, x, 1e-6);
            EXPECT_NEAR(p.y, y, 1e-6);
        }
        // Leaves the distortion tool so that its edit is finished before the next view clears the
        // page.
        host.SelectTool(kToolArrow, false);
    }
}

TEST_F(EditingToolsOutsideTest, AreasEqualShapelyAndPyclipper)
{
    if (!HavePython("shapely, pyclipper"))
        GTEST_SKIP() << "python3-shapely or python3-pyclipper is not installed";
    CZR_NuboPreferences& p = GetNuboPreferences();
    const double savedBrush = p.brush_thick, savedErase = p.erase_thick, savedBridge = p.stencil_width;
    const int32_t savedShapes[2] = {p.brush_shape, p.erase_shape};
    const bool savedCrop = p.crop_selection, savedNeg = p.stencil_neg, savedClosed = p.erase_keep_closed;
    // These widths are repeated as plain text in the script lines below (0.5 and 0.2). Change one
    // and the other must follow, or the two sides compute different shapes.
    p.brush_thick = p.erase_thick = 0.5;
    p.brush_shape = p.erase_shape = 0;
    p.stencil_width = 0.2;
    p.stencil_neg = true;
    p.crop_selection = false;
    p.erase_keep_closed = true;
    struct Case {
        const char* name;
        // Makes the edit and answers the script's line for it.
        std::function<std::string(const View&)> run;
    };
    const Case cases[] = {
        {"erase",
         [&](const View& v) {
             // The script line gives the rectangle without the view's shift. That fits the track
             // points, from which Back removes the shift too.
             AddRect(v, 1, 1, 3, 3);
             host.SelectTool(kToolErase, false);
             const std::vector<POINT> track{At(v, 0.5, 1.7), At(v, 1.5, 2.1), At(v, 2.5, 1.8), At(v, 3.5, 2.2)};
             Drag({track[0], track[1], track[2], track[3]});
             std::vector<PointD> points;
             // All four points are sent, as the eraser follows a bent track and each of its
             // corners affects the area.
             for (POINT t : track)
                 points.push_back(Back(v, t));
             return "erase 1 1 3 3 0.5" + Join(points);
         }},
        {"brush",
         [&](const View& v) {
             host.SelectTool(kToolDrawBrush, false);
             const std::vector<POINT> track{At(v, 1, 1), At(v, 2, 1.5), At(v, 3, 1), At(v, 3.5, 2)};
             Drag({track[0], track[1], track[2], track[3]});
             std::vector<PointD> points;
             for (POINT t : track)
                 points.push_back(Back(v, t));
             return "brush 0.5" + Join(points);
         }},
        {"bridge",
         [&](const View& v) {
             AddRect(v, 1, 1, 3, 3);
             host.SelectTool(kToolStencilBridge, false);
             const POINT a = At(v, 1.5, 1.5), b = At(v, 2.5, 2.5);
             Drag({a, At(v, 2, 2), b});
             // Two ends are enough here: the middle point of the drag lies on the straight line
             // between them.
             return "bridge 1 1 3 3 0.2" + Join({Back(v, a), Back(v, b)});
         }},
        {"crop",
         [&](const View& v) {
             AddRect(v, 2, 2, 4, 4);
             host.SelectTool(kToolCrop, false);
             const POINT a = At(v, 1, 1), b = At(v, 3, 3);
             Drag({a, At(v, 2, 2), b});
             // The drag just sets the crop rectangle; Enter carries out the crop. Without it the
             // page would be measured uncropped. Here the overlap of the two squares, (2, 2) to
             // (3, 3), is what remains.
             canvas->OnEnterKey();
             const PointD pa = Back(v, a), pb = Back(v, b);
             return "crop 2 2 4 4" + Join({pa, pb});
         }},
    };
    for (const View& v : kViews) {
        SCOPED_TRACE(testing::Message() << "zoom " << v.zoom);
        SetView(v);
        std::ostringstream lines;
        std::vector<double> areas;
        // The script line and the measured area are added in the same pass, so line i of the file
        // and areas[i] belong to the same case. The order of the cases must stay the same for
        // both.
        for (const Case& c : cases) {
            host.SelectTool(kToolArrow, false);
            ClearPage();
            lines << c.run(v) << '\n';
            areas.push_back(PageArea());
        }
        const std::filesystem::path folder = TestFolder();
        WriteFileText(folder / "cases.txt", lines.str());
        ASSERT_EQ(RunProgram({"/usr/bin/python3", kScript, "areas", (folder / "cases.txt").string(),
                              (folder / "areas.txt").string()}),
                  0);
        // One run of the script answers all the cases of a view, with the areas in the order of
        // the lines.
        std::istringstream expected(ReadFileText(folder / "areas.txt"));
        for (size_t i = 0; i < areas.size(); ++i) {
            double area = 0;
            ASSERT_TRUE(expected >> area);
            // The tolerance is relative, half a percent of the expected area: the crop's 1 square
            // inch may be off by 0.005. It leaves room for outlines that approximate curves.
            EXPECT_NEAR(areas[i], area, 0.005 * area) << cases[i].name;
        }
    }
    host.SelectTool(kToolArrow, false);
    p.brush_thick = savedBrush;
    p.erase_thick = savedErase;
    p.stencil_width = savedBridge;
    p.brush_shape = savedShapes[0];
    p.erase_shape = savedShapes[1];
    p.crop_selection = savedCrop;
    p.stencil_neg = savedNeg;
    p.erase_keep_closed = savedClosed;
}

} // namespace

} // namespace unity_EditingToolsOutsideTest
