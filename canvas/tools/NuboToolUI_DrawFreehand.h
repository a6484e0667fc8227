#pragma once
// The freehand tool: the pointer's track while the button is held becomes a smooth open path
// with the default stroke and no fill. The brush and eraser tools build on its stroke handling:
// the stroke object lives from press to release (or Escape, which finishes like a release).

#include "canvas/NuboToolUI.h"

#include <memory>

class CZR_NuboObjectShapeFreehand;

class CZR_NuboToolUI_DrawFreehand : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_DrawFreehand(CZR_NuboControlMatUI* canvas);
    ~CZR_NuboToolUI_DrawFreehand() override;

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnEscapeKey() override;

    // One drag step to the window point.
    virtual void TrackDrag(int x, int y);
    // Builds the object from the stroke and hands it over; the stroke is let go in every case.
    virtual void FinishDrag();

    const CZR_NuboObjectShapeFreehand* GetStroke() const { return m_stroke.get(); }

protected:
    // The stroke object a press starts (position in inches).
    virtual std::unique_ptr<CZR_NuboObjectShapeFreehand> MakeStroke();
    // After the first point went in.
    virtual void OnStrokeStarted(double x, double y)
    {
        (void)x;
        (void)y;
    }
    // A move with no stroke running; the answer is OnPointerMove's.
    virtual bool Hover(int x, int y)
    {
        (void)x;
        (void)y;
        return true;
    }
    // Just before FinishDrag at a release or Escape.
    virtual void BeforeFinish() {}
    // The stroke object goes; the canvas's word forgets it.
    void DropStroke();
    // Redraws the canvas and shows the pointer in the status bar; what every finish ends with.
    void EndStrokeView();

    std::unique_ptr<CZR_NuboObjectShapeFreehand> m_stroke;
};
