/*
 * Wires a live canvas to both bars through one host, so a tool or zoom request made by any of them
 * reaches the others and is also recorded for a test to check. The fixture owns the canvas and the
 * bars, while the host holds plain pointers to them that are set during SetUp and cleared before
 * the objects go. SetUp saves the shared preferences, creates the windows, attaches the canvas and
 * only then creates the bars. Tests act through AddRect, Drag and Selection, and TearDown puts the
 * preferences back.
 */
#pragma once
// A real canvas with the tool bar and the tool options bar beside it, under a headless top-level
// window laid out like the main window (item 1898 the bar's column, 1899 the options strip, 1079
// the canvas). The host behaves as the main window does for the bars: SelectTool shows the tool's
// button and section, ZoomAt keeps zooms inside (0.01, 100) and refreshes the zoom readout.

#include "RecordingCanvasHost.h"

#include "tests/ui/UiTestSupport.h"

#include "canvas/NuboToolsUI.h"
#include "canvas/options/NuboFooterActionSections.h"
#include "canvas/options/NuboFooterSettingSections.h"
#include "canvas/options/NuboFooterUI.h"
#include "canvas/tools/NuboToolClasses.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/MessageLoop.h"

#include <memory>
#include <string>
#include <vector>

namespace barstest {

class BarsHost : public canvastest::RecordingCanvasHost {
public:
    CZR_NuboControlMatUI* GetCanvas() override { return canvas; }
    CZR_NuboFooterUI* GetOptionsBar() override { return optionsBar; }
    bool SelectTool(int tool, bool fit) override
    {
        if (toolBar)
            toolBar->SetCurrentTool(tool);
        RecordingCanvasHost::SelectTool(tool, fit);
        // Indexed by tool number, with -1 for a tool that has no section. Tool 4 maps to section
        // 27, while tool 3 maps to -1 and leaves the section shown before in place.
        static const int kSections[31] = {1, 2,  3,  -1, 27, -1, 4,  -1, 6,  5,  12, 11, -1, 13, 7,  14,
                                          8, 9,  10, 15, 25, 16, 18, 19, 22, 21, 17, 20, 24, 26, 23};
        // The range test must come before the lookup, since the table ends at index 30.
        if (optionsBar && tool >= 0 && tool <= 30 && kSections[tool] >= 0)
            optionsBar->ShowSection(kSections[tool]);
        return true;
    }
    // The request is recorded before the limits are tested, so zoomCalls also holds refused zooms.
    // Both limits are exclusive: a request for 100 leaves the document's zoom alone, and the
    // canvas is then zoomed with the value read back from the document, not with 100.
    void ZoomAt(double zoom, double x, double y) override
    {
        zoomCalls.push_back({zoom, x, y});
        if (zoom > 0.01 && zoom < 100)
            document->SetMatZoom(zoom);
        if (canvas)
            canvas->ZoomAt(document->GetMatZoom(), x, y);
        if (optionsBar && optionsBar->GetZoomSection())
            optionsBar->GetZoomSection()->UpdateZoomReadout();
    }
    void ShowZoom(double zoom) override { shownZooms.push_back(zoom); }
    void RedrawCanvas(int) override { ++redraws; }
    void RefreshLayersPanel(bool) override { ++layerRefreshes; }
    void ConvertNodesToCorner() override { conversions.push_back(1); }
    void ConvertNodesToCusp() override { conversions.push_back(0); }
    void ConvertNodesToSmooth() override { conversions.push_back(2); }
    void ConvertNodesToSymmetric() override { conversions.push_back(3); }

    struct ZoomCall {
        double zoom, x, y;
    };
    // Not owned, and null outside the span between SetUp and TearDown, which is why the overrides
    // test it before use.
    CZR_NuboToolsUI* toolBar = nullptr;
    CZR_NuboFooterUI* optionsBar = nullptr;
    std::vector<ZoomCall> zoomCalls;
    std::vector<double> shownZooms;
    int redraws = 0;
    int layerRefreshes = 0;
    // One code for each conversion call, in call order: 0 cusp, 1 corner, 2 smooth, 3 symmetric.
    std::vector<int> conversions;
};

class BarsTest : public uitest::UiTest {
protected:
    // The bars' placeholders fit around this corner: the strip is 50 high and ends 10 pixels above
    // the canvas, and the column is 39 wide and ends one pixel to its left.
    static constexpr int kCanvasLeft = 40;
    static constexpr int kCanvasTop = 60;

    void SetUp() override
    {
        UiTest::SetUp();
        CZR_NuboPreferences& p = GetNuboPreferences();
        // Filled by position, so the order must match the fields of Saved. A further preference
        // needs an entry here, a field there and a line in TearDown.
        saved = Saved{p.grip_mode,        p.freehand_smooth,    p.brush_thick,       p.erase_shape,
                      p.erase_thick,      p.erase_keep_closed,  p.dropper_sample,    p.crop_selection,
                      p.stencil_width,    p.stencil_neg,        p.shape_poly_corners, p.shape_rrect_radius,
                      p.shape_star_pts,   p.shape_star_radius,  p.spiralTurns,       p.spiralDivergence,
                      p.spiralInnerRadius, p.spiralClockwise,   p.snap_obj,          p.snap_grid,
                      p.snap_guide};
        // Comes after the snapshot, or the user's snap settings would be lost. With snapping off,
        // dragged points are not pulled to objects, grid or guides.
        p.snap_obj = p.snap_grid = p.snap_guide = false;
        WNDCLASSEXW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BARSTESTPARENT";
        RegisterClassExW(&wc);
        parent = CreateWindowExW(0, u"BARSTESTPARENT", u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 760,
                                 nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument carries its item number.
        CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 800, kCanvasTop - 10, parent,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(1899)), nullptr, nullptr);
        CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, kCanvasTop, 39, 530, parent,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(1898)), nullptr, nullptr);
        host.document->SetOrientation(0, false);
        canvas = std::make_unique<CZR_NuboControlMat>(&host);
        host.canvas = canvas.get();
        CZR_NuboControlMatUI::RegisterWindowClass();
        canvasWindow = CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOPAGE", u"", WS_CHILD | WS_VISIBLE, kCanvasLeft,
                                       kCanvasTop, 600, 500, parent,
                                       reinterpret_cast<HMENU>(static_cast<uintptr_t>(1079)), nullptr, nullptr);
        // A failed assertion ends SetUp early and the test body is skipped, but TearDown still
        // runs, so it has to cope with bars that were never made.
        ASSERT_TRUE(canvas->AttachToDialogItem(1079, &parent, 0));
        toolBar = std::make_unique<CZR_NuboToolsPanel>(&host);
        optionsBar = std::make_unique<CZR_NuboFooterUI4>(&host);
        // Set before the bars' windows are created, so a call to the host during creation already
        // finds them.
        host.toolBar = toolBar.get();
        host.optionsBar = optionsBar.get();
        ASSERT_TRUE(toolBar->CreatePanel(parent));
        ASSERT_TRUE(optionsBar->Create(parent));
        canvas->SetZoom(1.0);
        canvas->SetMatSize(12, 12, kMatShownAsSet);
        canvas->SetMaterialSize(12, 12, kMatShownAsSet);
        host.SetScrollPosition(0, 0);
        // Needs both bars in place, so that the arrow's button and section are showing when the
        // test starts.
        host.SelectTool(kToolArrow, false);
        Pump();
    }

    void TearDown() override
    {
        for (int key : {VK_SHIFT, VK_MENU, VK_SPACE, VK_CONTROL, VK_LBUTTON})
            headless->SetKeyState(key, false);
        // Cleared before the bars are destroyed, so a late call to the host skips them instead of
        // reaching a dying object.
        host.toolBar = nullptr;
        host.optionsBar = nullptr;
        optionsBar.reset();
        toolBar.reset();
        host.canvas = nullptr;
        canvas.reset();
        CZR_NuboPreferences& p = GetNuboPreferences();
        p.grip_mode = saved.grip;
        p.freehand_smooth = saved.smooth;
        p.brush_thick = saved.brush;
        p.erase_shape = saved.eraseShape;
        p.erase_thick = saved.erase;
        p.erase_keep_closed = saved.keepClosed;
        p.dropper_sample = saved.dropper;
        p.crop_selection = saved.crop;
        p.stencil_width = saved.stencil;
        p.stencil_neg = saved.stencilNeg;
        p.shape_poly_corners = saved.corners;
        p.shape_rrect_radius = saved.rrect;
        p.shape_star_pts = saved.starPoints;
        p.shape_star_radius = saved.starRadius;
        p.spiralTurns = saved.turns;
        p.spiralDivergence = saved.divergence;
        p.spiralInnerRadius = saved.inner;
        p.spiralClockwise = saved.clockwise;
        p.snap_obj = saved.snapObj;
        p.snap_grid = saved.snapGrid;
        p.snap_guide = saved.snapGuide;
        UiTest::TearDown();
    }

    // Handles what is queued and returns when the queue is empty, without waiting for more.
    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Takes inches and stores 96 units to the inch, so 1 to 2 becomes 96 to 192. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    CZR_NuboObject* AddRect(double left, double top, double right, double bottom)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left * 96, top * 96, right * 96, bottom * 96});
        CZR_NuboObject* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        EXPECT_TRUE(host.document->GetCurrentPage()->AddObject(object, 0, nullptr));
        return raw;
    }

    // The canvas's window pixel of a document inch at its zoom and scroll.
    POINT Win(double x, double y)
    {
        double wx = 0, wy = 0;
        canvas->DocumentToWindow(x, y, wx, wy);
        // Rounds to the nearest pixel, where a plain cast would turn 135.999 into 135.
        return POINT{static_cast<LONG>(std::lround(wx)), static_cast<LONG>(std::lround(wy))};
    }

    POINT Screen(HWND window, POINT client)
    {
        ClientToScreen(window, &client);
        return client;
    }

    // Press at the first canvas point, move through the others, release at the last.
    void Drag(std::initializer_list<POINT> points)
    {
        // Moves the clock on so that this press does not pair with an earlier one as a double
        // click. The list must hold at least one point. Drag({a, b}) presses at a, moves to a,
        // moves to b and releases at b, with the messages handled after each step.
        headless->AdvanceClock(2000);
        const POINT* first = points.begin();
        headless->MouseDown(Screen(canvasWindow, *first));
        Pump();
        for (const POINT& p : points) {
            headless->MoveMouse(Screen(canvasWindow, p));
            Pump();
        }
        headless->MouseUp(Screen(canvasWindow, *(points.end() - 1)));
        Pump();
    }

    // Looked up on each call, so it follows a change of the current page.
    CZR_NuboSelection& Selection() { return host.document->GetCurrentPage()->GetSelection(); }

    // Declared before the canvas and the bars so that it is destroyed after them, as they are
    // constructed with its address.
    BarsHost host;
    struct Saved {
        int grip;
        double smooth, brush;
        int eraseShape;
        double erase;
        bool keepClosed;
        int dropper;
        bool crop;
        double stencil;
        bool stencilNeg;
        int corners;
        double rrect;
        int starPoints;
        double starRadius, turns, divergence, inner;
        bool clockwise, snapObj, snapGrid, snapGuide;
    } saved{};
    std::unique_ptr<CZR_NuboControlMatUI> canvas;
    std::unique_ptr<CZR_NuboToolsPanel> toolBar;
    std::unique_ptr<CZR_NuboFooterUI4> optionsBar;
    HWND parent = nullptr;
    HWND canvasWindow = nullptr;
};

} // namespace barstest
