#pragma once
// The lasso tool: a free outline drawn around objects selects those inside it on release (with
// Shift, those it touches too). Escape finishes the outline as a release would.

#include "canvas/NuboToolUI.h"

#include <memory>

class CZR_NuboObjectShapeFreehandLasso;

class CZR_NuboToolUI_SelectLasso : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_SelectLasso(CZR_NuboControlMatUI* canvas);
    ~CZR_NuboToolUI_SelectLasso() override;

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnEscapeKey() override;

    // Adds the window point to the outline and draws the new piece.
    void TrackDrag(int x, int y);
    // Selects by the outline and lets the outline go.
    void FinishDrag();

private:
    // The outline being drawn; the canvas's stroke-object word points at it meanwhile.
    std::unique_ptr<CZR_NuboObjectShapeFreehandLasso> m_stroke;
};
