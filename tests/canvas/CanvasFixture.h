#pragma once
// A canvas attached to a window of the headless window system, with a recording host behind it.

#include "RecordingCanvasHost.h"

#include "tests/ui/UiTestSupport.h"

#include "platform/window/MessageLoop.h"

namespace canvastest {

inline int g_parentWheels = 0;

inline LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEWHEEL)
        ++g_parentWheels;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class CanvasTest : public uitest::UiTest {
protected:
    static constexpr int kClientWidth = 600;
    static constexpr int kClientHeight = 500;

    void SetUp() override
    {
        UiTest::SetUp();
        g_parentWheels = 0;
        WNDCLASSEXW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = u"CANVASTESTPARENT";
        RegisterClassExW(&wc);
        parent = CreateWindowExW(0, u"CANVASTESTPARENT", u"Canvas", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 700,
                                 nullptr, nullptr, nullptr, nullptr);
        // The mat as set (landscape); the tests that turn it say so.
        host.document->SetOrientation(0, false);
        canvas = std::make_unique<RecordingCanvas>(&host, tools);
        host.canvas = canvas.get();
        canvasWindow = CreateCanvasWindow(parent, kClientWidth, kClientHeight);
        ASSERT_TRUE(canvasWindow);
        ASSERT_TRUE(canvas->AttachToDialogItem(1079, &parent, 0));
        host.SelectTool(kToolArrow, false);
        tools.calls.clear();
    }

    void TearDown() override
    {
        canvas.reset();
        UiTest::TearDown();
    }

    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // The mat laid out as the main window does: size and material, zoom, scroll 0.
    void Layout(double width, double height, int flags, double zoom = 1.0)
    {
        canvas->SetZoom(zoom);
        canvas->SetMatSize(width, height, flags);
        canvas->SetMaterialSize(width, height, flags);
        host.SetScrollPosition(0, 0);
    }

    RecordingCanvasHost host;
    ToolLog tools;
    std::unique_ptr<RecordingCanvas> canvas;
    HWND parent = nullptr;
    HWND canvasWindow = nullptr;
};

} // namespace canvastest
