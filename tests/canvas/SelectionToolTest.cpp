// The selection tool on a real canvas, driven by pointer and key input: handle spans, clicks, the
// Shift rules, rubber bands, Space-moved bands, Alt-drag copies, Escape and the arrow keys.

#include "CanvasFixture.h"

#include "canvas/tools/NuboToolClasses.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"

#include <gtest/gtest.h>

#include <array>

namespace unity_SelectionToolTest {

namespace {

using namespace canvastest;

TEST(SelectionHandleTest, HandleSpansOfBothStyles)
{
    // 100 wide and 60 high, so the edge midpoints lie at x 150 and y 130. Handles are numbered
    // clockwise from the top left, corners even and midpoints odd. Basic handle 1 is centred on x
    // 150 and ends at the frame's top: 150 - 16 to 150 + 16 across, 100 - 32 to 100 down.
    const RECT frame{100, 100, 200, 160};
    struct Case {
        int style;
        int position;
        RECT span;
    };
    const Case cases[] = {
        // Basic: 32-pixel icons outside the frame, touching it.
        {0, 0, {68, 68, 100, 100}},
        {0, 1, {134, 68, 166, 100}},
        {0, 3, {200, 114, 232, 146}},
        {0, 4, {200, 160, 232, 192}},
        {0, 7, {68, 114, 100, 146}},
        // Advanced: 6-pixel squares centred on the corners and edge midpoints.
        {1, 0, {97, 97, 103, 103}},
        {1, 2, {197, 97, 203, 103}},
        {1, 5, {147, 157, 153, 163}},
        {1, 6, {97, 157, 103, 163}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " handle " << c.position);
        const RECT span =
            CZR_NuboToolUI_Arrow::GetHandleSpan(frame, CZR_NuboToolUI_Arrow::GetHandleMetrics(c.style), c.position);
        EXPECT_EQ(span.left, c.span.left);
        EXPECT_EQ(span.top, c.span.top);
        EXPECT_EQ(span.right, c.span.right);
        EXPECT_EQ(span.bottom, c.span.bottom);
    }
    struct Hit {
        int style, x, y, position;
        bool ring;
    };
    // A position of -1 means no handle. In the advanced style a margin around the square also hits
    // and sets ring: handle 3 spans x 197 to 203, so 209, 6 pixels out, is a ring hit and 215, 12
    // pixels out, a miss. The point (150, 110), 7 pixels below handle 1, misses too.
    const Hit hits[] = {
        {0, 80, 80, 0, false},  {0, 150, 150, -1, false}, {1, 100, 100, 0, false},
        {1, 92, 92, 0, true},   {1, 150, 92, 1, true},    {1, 150, 110, -1, false},
        {1, 209, 130, 3, true}, {1, 215, 130, -1, false}, {0, 220, 180, 4, false},
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE(testing::Message() << "style " << h.style << " at " << h.x << ", " << h.y);
        bool ring = false;
        EXPECT_EQ(CZR_NuboToolUI_Arrow::HitTestHandles(frame, h.style, h.x, h.y, ring), h.position);
        EXPECT_EQ(ring, h.ring);
    }
}

// Puts three one-inch squares on a 6 x 4 inch mat: a at (1, 1), b to its right at (3, 1) and c
// below a at (1, 2.5). Tests send input in pixels through Win and Screen and check positions in
// inches through TopLeft.
class SelectionToolTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        CZR_NuboPreferences& p = GetNuboPreferences();
        // The preferences outlive the test, so the values changed here or in a test body are kept
        // for TearDown. The order must match the fields of saved.
        saved = {p.grip_mode, p.snap_obj, p.snap_grid, p.snap_guide, p.keep_drag_objects_on_mat, p.arrow_key_increment};
        p.grip_mode = 0;
        p.snap_obj = p.snap_grid = p.snap_guide = false;
        p.keep_drag_objects_on_mat = false;
        WNDCLASSEXW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"SELECTIONTOOLPARENT";
        RegisterClassExW(&wc);
        parent = CreateWindowExW(0, u"SELECTIONTOOLPARENT", u"Canvas", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 700,
                                 nullptr, nullptr, nullptr, nullptr);
        host.document->SetOrientation(0, false);
        canvas = std::make_unique<CZR_NuboControlMat>(&host);
        host.canvas = canvas.get();
        canvasWindow = CreateCanvasWindow(parent, 600, 500);
        ASSERT_TRUE(canvas->AttachToDialogItem(1079, &parent, 0));
        canvas->SetZoom(1.0);
        canvas->SetMatSize(6, 4, kMatShownAsSet);
        canvas->SetMaterialSize(6, 4, kMatShownAsSet);
        host.SetScrollPosition(0, 0);
        a = AddRect(1, 1, 2, 2);
        b = AddRect(3, 1, 4, 2);
        c = AddRect(1, 2.5, 2, 3.5);
        canvas->Redraw(1);
    }

    void TearDown() override
    {
        // ShiftRules ends with Shift still down, and a failed ASSERT can leave other keys held.
        headless->SetKeyState(VK_SHIFT, false);
        headless->SetKeyState(VK_MENU, false);
        headless->SetKeyState(VK_SPACE, false);
        canvas.reset();
        CZR_NuboPreferences& p = GetNuboPreferences();
        p.grip_mode = saved.grip;
        p.snap_obj = saved.snapObj;
        p.snap_grid = saved.snapGrid;
        p.snap_guide = saved.snapGuide;
        p.keep_drag_objects_on_mat = saved.keepOnMat;
        p.arrow_key_increment = saved.arrow;
        UiTest::TearDown();
    }

    // Takes inches and stores 96 units to the inch. The owning pointer goes to AddObject, so the
    // raw one is taken before the move and does not own the object.
    CZR_NuboObject* AddRect(double left, double top, double right, double bottom)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left * 96, top * 96, right * 96, bottom * 96});
        CZR_NuboObject* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        EXPECT_TRUE(host.document->GetCurrentPage()->AddObject(object, 0, nullptr));
        return raw;
    }

    // Serves both axes, as the mat's corner sits 88 pixels into the window each way at zoom 1 and
    // scroll 0. Fractions are cut off: 3.8 inches gives 88 + 364 = 452.
    static int Win(double inches) { return 88 + static_cast<int>(inches * 96); }

    POINT Screen(int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(canvasWindow, &p);
        return p;
    }

    // Empties the queue and returns without waiting. It runs after each input step so that the
    // canvas has handled it before a key state changes or a result is checked.
    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Press at the first point, move through the others, release at the last.
    void Drag(std::initializer_list<POINT> points)
    {
        headless->AdvanceClock(2000);
        const POINT* first = points.begin();
        headless->MouseDown(Screen(first->x, first->y));
        Pump();
        // Starts at the first point again, so a list of one point makes a plain click with one
        // move on the spot. The list must not be empty, as its first point is read above.
        for (const POINT& p : points) {
            headless->MoveMouse(Screen(p.x, p.y));
            Pump();
        }
        const POINT& last = *(points.end() - 1);
        headless->MouseUp(Screen(last.x, last.y));
        Pump();
    }

    CZR_NuboSelection& Selection() { return host.document->GetCurrentPage()->GetSelection(); }

    // Bounds are read from a selection, so the object is selected alone for a moment and the
    // former selection is put back in its order. That needs a copy of the list, since DeselectAll
    // clears the selection.
    std::array<double, 2> TopLeft(CZR_NuboObject* object)
    {
        NuboSelectionRect r;
        CZR_NuboSelection& s = Selection();
        const std::vector<CZR_NuboObject*> kept(s.GetObjects().begin(), s.GetObjects().end());
        s.DeselectAll();
        s.Select(object, false);
        s.GetBounds(r, 0);
        s.DeselectAll();
        for (CZR_NuboObject* o : kept)
            s.Select(o, false);
        return {r.x0 / 96, r.y0 / 96};
    }

    size_t Layers() { return host.document->GetCurrentPage()->GetRoot()->GetChildren().size(); }

    struct {
        int32_t grip;
        bool snapObj, snapGrid, snapGuide, keepOnMat;
        double arrow;
    } saved{};
    RecordingCanvasHost host;
    std::unique_ptr<CZR_NuboControlMat> canvas;
    HWND parent = nullptr;
    HWND canvasWindow = nullptr;
    CZR_NuboObject *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(SelectionToolTest, ClickSelectsWithoutAnUndoEntry)
{
    Drag({{Win(1), Win(1.5)}});
    EXPECT_TRUE(Selection().Contains(a));
    EXPECT_EQ(Selection().Count(), 1u);
    EXPECT_TRUE(host.pushed.empty());
    // Actions may be made during the press, but none may outlive the click.
    EXPECT_EQ(host.actions.made, host.actions.deleted);
}

TEST_F(SelectionToolTest, ShiftRules)
{
    Drag({{Win(1), Win(1.5)}});
    // Shift-press on another object adds it.
    headless->SetKeyState(VK_SHIFT, true);
    Drag({{Win(3), Win(1.5)}});
    EXPECT_EQ(Selection().Count(), 2u);
    // Shift-press on a selected object keeps the selection and moves all of it.
    Drag({{Win(1), Win(1.5)}, {Win(1) + 20, Win(1.5)}, {Win(1) + 48, Win(1.5)}});
    EXPECT_EQ(Selection().Count(), 2u);
    // 48 pixels are half an inch: a goes from 1 to 1.5 and b from 3 to 3.5, though the pointer was
    // on a. Moves are measured from the press, so the first 20 pixels are not added on top.
    EXPECT_NEAR(TopLeft(a)[0], 1.5, 1e-6);
    EXPECT_NEAR(TopLeft(b)[0], 3.5, 1e-6);
    EXPECT_EQ(host.pushed.size(), 1u);
    // Shift on empty canvas still clears the selection before the band starts.
    Drag({{Win(5), Win(3.5)}});
    EXPECT_TRUE(Selection().IsEmpty());
}

TEST_F(SelectionToolTest, BandsSelectTheSameBothWaysAndAlwaysReplace)
{
    struct Case {
        POINT from, to;
        bool shift;
        std::vector<CZR_NuboObject*> expected;
    };
    // The third band ends 1.5 inches down and so cuts through a as well as b; c, starting at 2.5,
    // is out of reach. The fourth reaches 2.2 and holds all of a, but its right side at 3.5 still
    // cuts b.
    const Case cases[] = {
        // Wholly inside: a and c.
        {{Win(0.5), Win(0.5)}, {Win(2.5), Win(3.8)}, false, {a, c}},
        {{Win(2.5), Win(3.8)}, {Win(0.5), Win(0.5)}, false, {a, c}},
        // Touching only: with Shift a and b are taken though b is only half inside.
        {{Win(0.5), Win(0.5)}, {Win(3.5), Win(1.5)}, true, {a, b}},
        // Without Shift the half-covered b is not taken.
        {{Win(0.5), Win(0.5)}, {Win(3.5), Win(2.2)}, false, {a}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.from.x << "," << t.from.y << " -> " << t.to.x << "," << t.to.y);
        // Something else selected first: the band replaces it.
        Selection().DeselectAll();
        Selection().Select(c, false);
        headless->SetKeyState(VK_SHIFT, false);
        // Far apart in time, so two presses at one point are no double click.
        headless->AdvanceClock(2000);
        headless->MouseDown(Screen(t.from.x, t.from.y));
        Pump();
        headless->MoveMouse(Screen((t.from.x + t.to.x) / 2, (t.from.y + t.to.y) / 2));
        Pump();
        headless->MoveMouse(Screen(t.to.x, t.to.y));
        Pump();
        // Set after the last move: the Shift state at release decides whether touched objects are
        // taken, even for a band that was pressed without Shift.
        headless->SetKeyState(VK_SHIFT, t.shift);
        headless->MouseUp(Screen(t.to.x, t.to.y));
        Pump();
        headless->SetKeyState(VK_SHIFT, false);
        EXPECT_EQ(Selection().Count(), t.expected.size());
        for (CZR_NuboObject* o : t.expected)
            EXPECT_TRUE(Selection().Contains(o));
    }
    EXPECT_TRUE(host.pushed.empty());
}

TEST_F(SelectionToolTest, SpaceMovesTheBandWithoutResizingIt)
{
    headless->MouseDown(Screen(Win(2.5), Win(0.5)));
    Pump();
    headless->MoveMouse(Screen(Win(4.5), Win(2.5)));
    Pump();
    // Space held: the 2 x 2 inch band slides left over a.
    headless->SetKeyState(VK_SPACE, true);
    // The pointer goes 2 inches left, so the band moves from x 2.5 to 4.5 to x 0.5 to 2.5. That
    // holds a and leaves out b, while c lies below its lower side at 2.5. Resizing instead would
    // give a band of no width.
    headless->MoveMouse(Screen(Win(2.5), Win(2.5)));
    Pump();
    headless->SetKeyState(VK_SPACE, false);
    headless->MouseUp(Screen(Win(2.5), Win(2.5)));
    Pump();
    EXPECT_EQ(Selection().Count(), 1u);
    EXPECT_TRUE(Selection().Contains(a));
}

TEST_F(SelectionToolTest, AltAtTheDropPastesCopiesAsOneAction)
{
    Drag({{Win(1), Win(1.5)}});
    const size_t layers = Layers();
    headless->AdvanceClock(2000);
    // Inside the object, clear of the frame's handles.
    headless->MouseDown(Screen(Win(1.5), Win(1.5)));
    Pump();
    headless->MoveMouse(Screen(Win(1.5) + 30, Win(1.5)));
    Pump();
    headless->MoveMouse(Screen(Win(1.5) + 96, Win(1.5)));
    Pump();
    // Alt goes down after the last move, so the copy is decided at the drop; until then this is a
    // plain move.
    headless->SetKeyState(VK_MENU, true);
    headless->MouseUp(Screen(Win(1.5) + 96, Win(1.5)));
    Pump();
    headless->SetKeyState(VK_MENU, false);
    // The original is back where it was; a copy landed an inch to the right and is selected.
    EXPECT_NEAR(TopLeft(a)[0], 1, 1e-6);
    EXPECT_GT(Layers(), layers);
    EXPECT_FALSE(Selection().Contains(a));
    ASSERT_EQ(Selection().Count(), 1u);
    // 1 inch plus the 96 pixels of the drag. The ASSERT above keeps the index off an empty
    // selection.
    EXPECT_NEAR(TopLeft(Selection().GetObjects()[0])[0], 2, 1e-6);
    EXPECT_EQ(host.pushed.size(), 1u);
}

TEST_F(SelectionToolTest, AltAfterAnAdvancedTopLeftScaleDoesNotCopy)
{
    GetNuboPreferences().grip_mode = 1;
    canvas->SetHandleIconSet(1);
    Selection().Select(a, false);
    canvas->Redraw(0);
    const size_t layers = Layers();
    // The corner of a is the centre of handle 0, so this press scales instead of moving.
    headless->MouseDown(Screen(Win(1), Win(1)));
    Pump();
    headless->MoveMouse(Screen(Win(1) - 10, Win(1) - 10));
    Pump();
    headless->MoveMouse(Screen(Win(1) - 48, Win(1) - 48));
    Pump();
    headless->SetKeyState(VK_MENU, true);
    headless->MouseUp(Screen(Win(1) - 48, Win(1) - 48));
    Pump();
    headless->SetKeyState(VK_MENU, false);
    // Alt at release copies after a move, so the drop has to tell scaling from moving. The corner
    // went 48 pixels out, from 1 to 0.5 inches.
    EXPECT_EQ(Layers(), layers);
    EXPECT_NEAR(TopLeft(a)[0], 0.5, 1e-6);
}

TEST_F(SelectionToolTest, EscapePutsTheDragBackWithoutUndo)
{
    Drag({{Win(1), Win(1.5)}});
    headless->AdvanceClock(2000);
    headless->MouseDown(Screen(Win(1.5), Win(1.5)));
    Pump();
    headless->MoveMouse(Screen(Win(1.5) + 10, Win(1.5)));
    Pump();
    headless->MoveMouse(Screen(Win(1.5) + 96, Win(1.5) + 48));
    Pump();
    // The object follows the pointer during the drag, 96 pixels right and 48 down. Without this
    // check the test would also pass if nothing had moved.
    EXPECT_NEAR(TopLeft(a)[0], 2, 1e-6);
    EXPECT_NEAR(TopLeft(a)[1], 1.5, 1e-6);
    // Sent to the window directly, with the mouse button still held. The release that follows must
    // not drop the object again.
    SendMessageW(canvasWindow, WM_KEYDOWN, VK_ESCAPE, 1);
    Pump();
    headless->MouseUp(Screen(Win(1.5) + 96, Win(1.5) + 48));
    Pump();
    EXPECT_NEAR(TopLeft(a)[0], 1, 1e-6);
    EXPECT_NEAR(TopLeft(a)[1], 1, 1e-6);
    EXPECT_TRUE(host.pushed.empty());
}

TEST_F(SelectionToolTest, ArrowKeysNudgeByTheArrowIncrement)
{
    GetNuboPreferences().arrow_key_increment = 0.25;
    Drag({{Win(1), Win(1.5)}});
    auto* tool = canvas->GetToolObject(kToolArrow);
    // Called on the tool itself, with no key messages. One step right gives 1 + 0.25 and two down
    // give 1 + 0.5; each step is its own undo entry, three in all.
    tool->OnArrowRight();
    tool->OnArrowDown();
    tool->OnArrowDown();
    EXPECT_NEAR(TopLeft(a)[0], 1.25, 1e-6);
    EXPECT_NEAR(TopLeft(a)[1], 1.5, 1e-6);
    EXPECT_EQ(host.pushed.size(), 3u);
}

} // namespace

} // namespace unity_SelectionToolTest
