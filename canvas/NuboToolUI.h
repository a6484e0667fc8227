#pragma once
// The interface of every interactive canvas tool. The canvas owns one object of each tool class,
// keeps one of them current and turns its window's messages into calls of that tool. Pointer
// operations take window pixels and the mouse message's key flags (1 left, 2 right, 4 Shift,
// 8 Ctrl, 0x10 middle) and answer true when the tool consumed the event. The base does nothing.
// User-interface thread only.

#include <cstdint>

class CZR_NuboControlMatUI;
struct MSG;

// The number that names a tool to the canvas, the tool bar, the main window and the document.
// 5, 12 and 24 name no tool.
enum NuboToolId : int {
    kToolArrow = 0,
    kToolArrowNode = 1,
    kToolText = 2,
    kToolTextVert = 3,
    kToolTextPath = 4,
    kToolNone5 = 5,
    kToolZoom = 6,
    kToolZoomOut = 7,
    kToolHand = 8,
    kToolDraw = 9,
    kToolDistort = 10,
    kToolCut = 11,
    kToolNone12 = 12,
    kToolEyeDropper = 13,
    kToolDrawFreehand = 14,
    kToolSelectLasso = 15,
    kToolDrawBrush = 16,
    kToolErase = 17,
    kToolGradient = 18,
    kToolRuler = 19,
    kToolCrop = 20,
    kToolShapeRect = 21,
    kToolShapeCircle = 22,
    kToolShapeStar = 23,
    kToolNone24 = 24,
    kToolShapeTriangle = 25,
    kToolShapeRectRounded = 26,
    kToolShapePolygon = 27,
    kToolStencilBridge = 28,
    kToolTextArch = 29,
    kToolShapeSpiral = 30,
    kToolLast = 30,
};

// Modifier flags of OnModifierKeys: Alt carries the Shift bit too.
inline constexpr int kModifierShift = 4;
inline constexpr int kModifierControl = 8;
inline constexpr int kModifierAlt = 0x1004;

class CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI(CZR_NuboControlMatUI* canvas) : m_canvas(canvas) {}
    CZR_NuboToolUI(const CZR_NuboToolUI&) = delete;
    CZR_NuboToolUI& operator=(const CZR_NuboToolUI&) = delete;

    virtual void CommitPending() {}
    virtual void OnOptionChanged() {}
    virtual void OnCompositeReady() {}
    virtual bool OnPointerDown(int x, int y, int keys);
    virtual bool OnPointerUp(int x, int y, int keys);
    virtual bool OnPointerMove(int x, int y, int keys);
    virtual bool OnDoubleClick(int x, int y, int keys);
    virtual bool OnTap(int x, int y, int keys);
    virtual bool OnSecondaryTap(int x, int y, int keys);
    virtual bool OnPress(int x, int y, int keys);
    virtual bool OnDrag(int x, int y, int keys);
    virtual bool OnRelease(int x, int y, int keys);
    virtual bool OnZoomGesture(int x, int y, double value, int keys);
    virtual bool OnZoomGestureEnd(int x, int y, double value, int keys);
    virtual bool OnMagnifyGesture(int x, int y, double value, int keys);
    virtual bool OnMagnifyGestureEnd(int x, int y, double value, int keys);
    virtual bool OnRotateGestureStart(int x, int y, double value, int keys);
    virtual bool OnRotateGestureStartEnd(int x, int y, double value, int keys);
    virtual bool OnRotateGesture(int x, int y, double value, int keys);
    virtual bool OnRotateGestureEnd(int x, int y, double value, int keys);
    virtual void OnModifierKeys(int flags) { (void)flags; }
    virtual bool OnChar(const MSG& message);
    virtual void OnExecuteKey() {}
    virtual void OnEnterKey() {}
    virtual void OnEscapeKey() {}
    virtual void OnDeleteKey() {}
    virtual void OnBackspaceKey() { OnDeleteKey(); }
    virtual void OnArrowLeft() {}
    virtual void OnArrowRight() {}
    virtual void OnArrowUp() {}
    virtual void OnArrowDown() {}
    // Selects the current page's visible, unlocked layers, repaints and tells the main window.
    virtual void SelectAll();
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual void Deactivate() {}
    virtual void LeaveTemporary() { m_state = 0; }
    virtual void OnUndo() {}
    virtual void Retain() { ++m_useCount; }
    // One use fewer; the last one calls Deactivate. Never below 0.
    virtual void Release();
    virtual ~CZR_NuboToolUI() = default;

    CZR_NuboControlMatUI* GetCanvas() const { return m_canvas; }
    int GetUseCount() const { return m_useCount; }
    int GetState() const { return m_state; }

protected:
    int m_state = 0;
    CZR_NuboControlMatUI* m_canvas = nullptr;
    int m_useCount = 0;
};
