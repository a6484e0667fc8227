#pragma once
// A real canvas (its own tools) in a headless window over a recording host that also adds shapes
// to the page the way the main window does, at either of two views: zoom 1 unscrolled, and zoom 2
// scrolled to (300, 200). Pointer input goes through the window; points are given in inches.

#include "RecordingCanvasHost.h"

#include "tests/ui/UiTestSupport.h"

#include "canvas/tools/NuboToolClasses.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/MessageLoop.h"
#include "project/undo/NuboUndo.h"

#include <cmath>

namespace canvastest {

// The main window's AddObjectToPage as far as the tools rely on it: a new layer, selected, and
// one pushed action per shape.
class ShapeHost : public RecordingCanvasHost {
public:
    bool AddObjectToPage(std::unique_ptr<CZR_NuboObject> object, uint32_t, double, double) override
    {
        CZR_NuboPage* page = document->GetCurrentPage();
        if (!page || !object)
            return false;
        auto action = NewUndoAction(598, 2);
        action->BeginAction(0);
        CZR_NuboObject* added = object.get();
        if (!page->AddObject(object, kAddWithLayerColor, nullptr))
            return false;
        page->GetSelection().DeselectAll();
        page->GetSelection().Select(added, false, false);
        action->EndAction(0);
        PushUndoAction(std::move(action));
        ++shapesAdded;
        return true;
    }
    int shapesAdded = 0;

    // With a manager the steps are the real file-backed ones, pushed onto it, so a test can undo.
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned id, int flags) override
    {
        if (!undoManager)
            return RecordingCanvasHost::NewUndoAction(id, flags);
        return std::make_unique<CZR_UndoAction_Nubo>(document.get(), WideStringBuffer(u"step"),
                                                     undoManager->GetFolder(), 0);
    }
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override
    {
        auto* real = dynamic_cast<CZR_UndoAction_Nubo*>(action.get());
        if (!undoManager || !real)
            return RecordingCanvasHost::PushUndoAction(std::move(action));
        action.release();
        pushed.push_back(nullptr);
        undoManager->Push(std::unique_ptr<CZR_UndoAction_Nubo>(real));
    }
    CZR_UndoManager_Nubo* undoManager = nullptr;
};

// An undo history that reports a chosen state.
class StateHistory : public NuboUndoHistory {
public:
    int32_t GetUndoState() const override { return state; }
    int32_t state = 0;
};

struct View {
    double zoom;
    int scrollX;
    int scrollY;
    // Added to every point of a case so that it lies in the window at this view (inches).
    double shiftX;
    double shiftY;
};
inline const View kViews[] = {{1.0, 0, 0, 0.0, 0.0}, {2.0, 300, 200, 1.5, 1.0}};

class DrawingToolsTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        CZR_NuboPreferences& p = GetNuboPreferences();
        saved = p.shape_poly_corners;
        savedStar = p.shape_star_pts;
        savedRatio = p.shape_star_radius;
        savedRadius = p.shape_rrect_radius;
        savedSpiral[0] = p.spiralTurns;
        savedSpiral[1] = p.spiralDivergence;
        savedSpiral[2] = p.spiralInnerRadius;
        WNDCLASSEXW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"DRAWINGTOOLSPARENT";
        RegisterClassExW(&wc);
        parent = CreateWindowExW(0, u"DRAWINGTOOLSPARENT", u"Canvas", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1300,
                                 1100, nullptr, nullptr, nullptr, nullptr);
        host.document->SetOrientation(0, false);
        canvas = std::make_unique<CZR_NuboControlMat>(&host);
        host.canvas = canvas.get();
        canvasWindow = CreateCanvasWindow(parent, 1150, 950);
        ASSERT_TRUE(canvasWindow);
        ASSERT_TRUE(canvas->AttachToDialogItem(1079, &parent, 0));
        SetView(kViews[0]);
    }

    void TearDown() override
    {
        for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU})
            headless->SetKeyState(key, false);
        canvas.reset();
        CZR_NuboPreferences& p = GetNuboPreferences();
        p.shape_poly_corners = saved;
        p.shape_star_pts = savedStar;
        p.shape_star_radius = savedRatio;
        p.shape_rrect_radius = savedRadius;
        p.spiralTurns = savedSpiral[0];
        p.spiralDivergence = savedSpiral[1];
        p.spiralInnerRadius = savedSpiral[2];
        UiTest::TearDown();
    }

    void SetView(const View& view)
    {
        canvas->SetZoom(view.zoom);
        canvas->SetMatSize(12, 12, kMatShownAsSet);
        canvas->SetMaterialSize(12, 12, kMatShownAsSet);
        host.SetScrollPosition(view.scrollX, view.scrollY);
        canvas->Redraw(1);
    }

    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // The window point of a document point (inches), rounded to the pixel.
    POINT Win(double x, double y)
    {
        double wx = 0, wy = 0;
        canvas->DocumentToWindow(x, y, wx, wy);
        return POINT{static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy))};
    }

    POINT Screen(POINT client)
    {
        ClientToScreen(canvasWindow, &client);
        return client;
    }

    void Move(POINT p)
    {
        headless->MoveMouse(Screen(p));
        Pump();
    }

    // Moves to the first point, presses, moves through the others, releases at the last.
    void Drag(std::initializer_list<POINT> points)
    {
        headless->AdvanceClock(2000);
        const POINT first = *points.begin();
        Move(first);
        headless->MouseDown(Screen(first));
        Pump();
        for (const POINT& p : points)
            Move(p);
        const POINT last = *(points.end() - 1);
        headless->MouseUp(Screen(last));
        Pump();
    }

    void Click(POINT p) { Drag({p}); }

    CZR_NuboPage& Page() { return *host.document->GetCurrentPage(); }
    CZR_NuboSelection& Selection() { return Page().GetSelection(); }
    size_t Layers() { return Page().GetRoot()->GetChildren().size(); }
    CZR_NuboObject* Layer(size_t i) { return Page().GetRoot()->GetChildren()[i].get(); }
    CZR_NuboObject* LastLayer() { return Layers() ? Layer(Layers() - 1) : nullptr; }
    CZR_NuboToolData& ToolData() { return host.document->GetToolData(); }
    void ClearPage()
    {
        Selection().DeselectAll();
        while (Layers())
            Page().DeleteObject(LastLayer(), nullptr, nullptr);
        canvas->Redraw(1);
    }

    // A plain open path through the points (inches).
    CZR_NuboObject* AddPath(std::initializer_list<PointD> points, bool closed = false)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        auto sub = std::make_unique<CZR_NuboSubPath>();
        bool first = true;
        for (const PointD& p : points) {
            if (first)
                sub->MoveTo(p.x * 96, p.y * 96);
            else
                sub->LineTo(p.x * 96, p.y * 96);
            first = false;
        }
        if (closed)
            sub->Close();
        sub->RecomputeBounds();
        shape->OwnPathList().AddSubPath(sub.release());
        shape->OwnPathList().UpdateBounds();
        CZR_NuboObject* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        EXPECT_TRUE(Page().AddObject(object, 0, nullptr));
        canvas->Redraw(1);
        return raw;
    }

    static std::vector<CZR_NuboPathNode*> Anchors(CZR_NuboObject* object)
    {
        std::vector<CZR_NuboPathNode*> out;
        for (CZR_NuboSubPath* sub : object->OwnPathList().SubPaths())
            for (const auto& node : sub->Nodes())
                if (node->IsAnchor())
                    out.push_back(node.get());
        return out;
    }

    ShapeHost host;
    std::unique_ptr<CZR_NuboControlMat> canvas;
    HWND parent = nullptr;
    HWND canvasWindow = nullptr;
    int32_t saved = 0, savedStar = 0;
    double savedRatio = 0, savedRadius = 0;
    double savedSpiral[3] = {};
};

} // namespace canvastest
