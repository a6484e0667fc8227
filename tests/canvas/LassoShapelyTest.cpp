// The lasso's selection checked from outside: a recorded track over a grid of squares selects, with
// and without Shift, what python3-shapely's Polygon of the same track contains and intersects.
// Answers that moving the outline by two document units would change are left out: there the
// simplified outline may fall on either side.

#include "RecordingCanvasHost.h"

#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectShapeFreehand.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace unity_LassoShapelyTest {

namespace {

// A wobbly closed loop in inches, as a hand would draw it: 400 points around (3, 3).
std::vector<std::pair<double, double>> RecordedTrack()
{
    // The radius stays between 2 - 0.68 = 1.32 and 2 + 0.68 = 2.68 inches, so the loop goes round
    // (3, 3) once and never crosses itself. The last point is at 399/400 of a turn and the first
    // isn't repeated, so the track itself is left open.
    std::vector<std::pair<double, double>> track;
    for (int i = 0; i < 400; ++i) {
        const double t = i * 2 * M_PI / 400;
        const double r = 2.0 + 0.45 * std::sin(3 * t) + 0.2 * std::cos(7 * t + 0.5) + 0.03 * std::sin(41 * t);
        track.emplace_back(3 + r * std::cos(t), 3 + 0.8 * r * std::sin(t));
    }
    return track;
}

TEST(CanvasLassoShapelyTest, SelectionEqualsShapelyContainsAndIntersects)
{
    if (RunProgram({"/usr/bin/python3", "-c", "import shapely"}) != 0)
        GTEST_SKIP() << "python3-shapely is not installed";
    CZR_NuboDocument document;
    document.AddPage(true);
    CZR_NuboPage* page = document.GetCurrentPage();
    ASSERT_TRUE(page);
    // The order of insertion ties everything together: squares[i], line i of boxes.txt and row i
    // of the answer mean the same square.
    std::vector<CZR_NuboObject*> squares;
    std::ostringstream boxes;
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 20; ++column) {
            // Squares 0.17 inches wide with gaps of 0.12. Column 10 starts at 0.3 + 2.9 = 3.2
            // inches, which times 96 is 307.2 document units.
            const double left = 0.3 + column * 0.29, top = 0.3 + row * 0.29;
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            shape->OwnPathList().AddRectangle(ShapeRect{left * 96, top * 96, (left + 0.17) * 96, (top + 0.17) * 96});
            // The plain pointer is taken before the move below leaves shape null; the address
            // stays the same.
            squares.push_back(shape.get());
            std::unique_ptr<CZR_NuboObject> object = std::move(shape);
            ASSERT_TRUE(page->AddObject(object, 0, nullptr));
            boxes << left * 96 << ' ' << top * 96 << ' ' << (left + 0.17) * 96 << ' ' << (top + 0.17) * 96 << '\n';
        }
    CZR_NuboObjectShapeFreehandLasso lasso;
    std::ostringstream track;
    for (const auto& [x, y] : RecordedTrack()) {
        // The lasso takes inches, while the script gets document units, as in boxes.txt.
        lasso.AddPoint(x, y);
        track << x * 96 << ' ' << y * 96 << '\n';
    }
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "track.txt", track.str());
    WriteFileText(folder / "boxes.txt", boxes.str());
    ASSERT_EQ(RunProgram({"/usr/bin/python3", NUBO_CANVAS_TEST_SCRIPTS "/lasso_shapely.py", (folder / "track.txt").string(),
                          (folder / "boxes.txt").string(), (folder / "answer.txt").string()}),
              0);
    std::istringstream answer(ReadFileText(folder / "answer.txt"));

    std::unique_ptr<CZR_NuboObjectShape> outline = lasso.BuildShape();
    ASSERT_TRUE(outline);
    // A reference into outline, which has to live until the last hit test.
    CZR_NuboSubPath& path = *outline->OwnPathList().SubPaths().front();
    CZR_NuboSelection& selection = page->GetSelection();
    selection.DeselectAll();
    CZR_NuboObject::HitTestLassoChildren(page->GetRoot(), path, 0, &selection);
    // Copied out because the same selection object is cleared and filled again for the Shift case.
    std::vector<bool> inside(squares.size());
    for (size_t i = 0; i < squares.size(); ++i)
        inside[i] = selection.Contains(squares[i]);
    // With Shift: inside, then crossing (as the lasso tool asks).
    selection.DeselectAll();
    CZR_NuboObject::HitTestLassoChildren(page->GetRoot(), path, 0, &selection);
    // Adds to what the call before it selected, so there must be no DeselectAll between the two.
    CZR_NuboObject::HitTestLassoChildren(page->GetRoot(), path, 0x100, &selection);
    int compared = 0, held = 0, touched = 0;
    for (size_t i = 0; i < squares.size(); ++i) {
        int contains = 0, intersects = 0, sureContains = 0, sureIntersects = 0;
        // The row is read even for a square that isn't compared, which keeps the answer in step
        // with i.
        ASSERT_TRUE(answer >> contains >> intersects >> sureContains >> sureIntersects);
        if (sureContains) {
            ++compared;
            held += contains;
            EXPECT_EQ(inside[i], contains != 0) << "square " << i;
        }
        if (sureIntersects) {
            touched += intersects;
            EXPECT_EQ(selection.Contains(squares[i]), intersects != 0) << "square " << i << " with Shift";
        }
    }
    // Guards against an empty success: were most of the 400 squares marked unsure, the loop would
    // compare next to nothing. The last check needs squares that cross the outline without lying
    // inside.
    EXPECT_GT(compared, 350);
    EXPECT_GT(held, 50);
    EXPECT_GT(touched, held);
}

} // namespace

} // namespace unity_LassoShapelyTest
