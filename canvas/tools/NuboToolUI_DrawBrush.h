#pragma once
// The brush tool: paints with a round or square tip of the options bar's width and, at release,
// adds the painted area as one filled outline. Its tip outline follows the pointer at all times,
// drawn over a saved piece of the composite that is put back before each move. The eraser tool
// shares all of this with its own width and shape.

#include "canvas/tools/NuboToolUI_DrawFreehand.h"

#include "geometry/math/Point.h"
#include "platform/window/WindowTypes.h"

class CZR_NuboToolUI_DrawBrush : public CZR_NuboToolUI_DrawFreehand {
public:
    explicit CZR_NuboToolUI_DrawBrush(CZR_NuboControlMatUI* canvas);
    ~CZR_NuboToolUI_DrawBrush() override;

    void TrackDrag(int x, int y) override;
    void FinishDrag() override;

    // The area saved before the tip outline was drawn (inches); empty while nothing is saved.
    double outlineBox[4] = {};

    // The tip width (inches) and shape the tool paints with now.
    virtual double GetTipWidth() const;
    virtual int GetTipShape() const;

protected:
    std::unique_ptr<CZR_NuboObjectShapeFreehand> MakeStroke() override;
    void OnStrokeStarted(double x, double y) override;
    bool Hover(int x, int y) override;
    void BeforeFinish() override;

    // Paints the stamps laid since the last step onto the composite.
    virtual void PaintNewStamps();
    // Line width of the tip outline in document units.
    virtual double OutlineLineWidth() const;

    // The tip outline cursor: put the saved piece back, save the piece at P, draw the outline.
    void RestoreOutlineArea();
    void SaveOutlineArea(double x, double y);
    void DrawTipOutline(double x, double y);
    // Copies what the cursor steps touched to the window.
    void FlushDirty();
    // After a drag step from last (document units) to (x, y) inches: the new stamps and the
    // cursor's areas go to the window.
    void FlushStep(const PointD& last, double x, double y);

    RECT m_dirty{};
};
