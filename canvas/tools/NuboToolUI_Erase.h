#pragma once
// The eraser tool: the wiped track shows the bare mat while the button is held; at release the
// track becomes one outline that the page subtracts from every visible, unlocked object it
// meets, as one "Erase" edit. Keep closed (the options bar) is handed to the page's erase.

#include "canvas/tools/NuboToolUI_DrawBrush.h"

class CZR_NuboToolUI_Erase : public CZR_NuboToolUI_DrawBrush {
public:
    explicit CZR_NuboToolUI_Erase(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_DrawBrush(canvas) {}
    ~CZR_NuboToolUI_Erase() override;

    void TrackDrag(int x, int y) override;
    void FinishDrag() override;
    double GetTipWidth() const override;
    int GetTipShape() const override;

protected:
    std::unique_ptr<CZR_NuboObjectShapeFreehand> MakeStroke() override;
    void PaintNewStamps() override;
    double OutlineLineWidth() const override;
};
