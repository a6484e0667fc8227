#pragma once
// The circular jog pad of the calibration, registration-mark, test-cut and tool dialogs: four
// arrows move the cutter head and, where the dialog enables it, the centre button reports the
// head's position. The HPGL pad sends one jog move per press, with a step chosen by Ctrl and
// Shift; the Silhouette pad runs a continuous move while an arrow is held. The pad is always
// 160 x 160 pixels. User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/Control.h"

#include <cstdint>
#include <memory>

class CZR_Dialog;
class CZR_ImagePng;
class CZR_NuboDevice;
class CZR_NuboDeviceHpgl;
typedef struct _cairo_surface cairo_surface_t;

class CZR_NuboControlBladeMover : public CZR_Control {
public:
    CZR_NuboControlBladeMover();
    ~CZR_NuboControlBladeMover() override;

    bool OnAttached() override;
    virtual bool Paint();
    virtual void SetEnabled(bool enable);
    virtual bool OnLButtonDown(int, int) { return false; }
    virtual bool OnLButtonDblClk(int, int) { return false; }
    virtual bool OnLButtonUp(int, int) { return false; }
    virtual bool ReservedTwo(int, int) { return false; }
    // modifiers: 8 Ctrl, 4 Shift, as the dialogs pass them from their hot keys.
    virtual bool OnKeyDown(int, int) { return false; }
    virtual bool OnKeyUp(int, int) { return false; }
    virtual bool IsCtrlDown();
    virtual bool ReservedA() { return false; }
    virtual bool ReservedB() { return false; }
    virtual bool IsShiftDown();
    virtual void Redraw();
    virtual void Layout() {}
    // Mouse capture or focus went elsewhere.
    virtual void OnLostInput() {}

    bool IsPadEnabled() const { return enabled; }

protected:
    CZR_NuboGraphicsContext context;
    int viewWidth = 0, viewHeight = 0, contentWidth = 0, contentHeight = 0;
    int originX = 0, originY = 0;
    bool enabled = true;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// What both pads share: the pictures, the pressed part, the mode and the callbacks.
class NuboBladeMoverPad : public CZR_NuboControlBladeMover {
public:
    enum Part { kNone = 0, kUp = 1, kDown = 2, kRight = 3, kLeft = 4, kCentre = 5 };
    using PositionCallback = void (*)(int* x, int* y, void* user);
    using ArrowCallback = void (*)(int direction, int one, void* user);
    static constexpr int kPadSize = 160;

    NuboBladeMoverPad(CZR_Dialog* owner, CZR_NuboDevice* driver);
    ~NuboBladeMoverPad() override;

    bool Paint() override;
    void Redraw() override;
    void Layout() override;
    bool ReservedTwo(int, int) override { return true; }
    virtual bool LoadImages();

    void SetMode(int newMode);
    int GetMode() const { return mode; }
    int GetPressedPart() const { return pressed; }
    void SetPositionCallback(PositionCallback callback, void* user)
    {
        positionCallback = callback;
        positionUser = user;
    }
    // The part whose picture is opaque at (x, y): centre, then left, up, right, down.
    int HitTest(int x, int y) const;
    // The pad's picture as shown (for the owner's tests and snapshots).
    CZR_NuboGraphicsContext& GetPadBitmap() { return padBitmap; }

protected:
    // Step index from the modifier flags: Ctrl and Shift 0, Ctrl 1, none 2, Shift 3.
    static int StepIndex(bool ctrl, bool shift);
    bool HandleEnterEscape(int key);
    void CallPosition();
    void PressPart(int part);
    int ArrowOfKey(int key) const;

    CZR_NuboGraphicsContext padBitmap;
    CZR_NuboDevice* device = nullptr;
    std::unique_ptr<CZR_ImagePng> images[9];
    cairo_surface_t* surfaces[9] = {};
    int pressed = kNone;
    int mode = 0;
    PositionCallback positionCallback = nullptr;
    void* positionUser = nullptr;
    CZR_Dialog* dialog = nullptr;
    int padSize = kPadSize;
};

class CZR_NuboControlBladeMoverHpgl : public NuboBladeMoverPad {
public:
    CZR_NuboControlBladeMoverHpgl(CZR_Dialog* owner, CZR_NuboDeviceHpgl* driver);

    bool OnLButtonDown(int x, int y) override;
    bool OnLButtonUp(int x, int y) override;
    bool OnKeyDown(int key, int modifiers) override;
    bool OnKeyUp(int key, int modifiers) override;
    void NotifyPosition();
    void SetArrowCallback(ArrowCallback callback, void* user)
    {
        arrowCallback = callback;
        arrowUser = user;
    }

private:
    void Arrow(int part, int stepIndex);

    ArrowCallback arrowCallback = nullptr;
    void* arrowUser = nullptr;
};

// A continuous move always ends: an arrow press captures the mouse, and the move stops on the
// release wherever it happens, when capture or focus is lost, when the pad is disabled and when
// it is destroyed.
class CZR_NuboControlBladeMoverSilhouette : public NuboBladeMoverPad {
public:
    CZR_NuboControlBladeMoverSilhouette(CZR_Dialog* owner, CZR_NuboDevice* driver);
    ~CZR_NuboControlBladeMoverSilhouette() override;

    bool OnLButtonDown(int x, int y) override;
    bool OnLButtonUp(int x, int y) override;
    bool OnKeyDown(int key, int modifiers) override;
    bool OnKeyUp(int key, int modifiers) override;
    void SetEnabled(bool enable) override;
    void OnLostInput() override;

private:
    void Start(int part);
    void Stop();
    bool m_moving = false;
};
