#pragma once
// The export options dialog's picture preview: the dialog renders the export into a graphics
// context of its own and hands it over; the preview shows it at its size, or shrunk to fit, centred
// over a grey grid. Redrawing the background fires the redraw event so the owner can show the
// picture again. The preview keeps no picture. User-interface thread only.

#include "core/Event.h"
#include "core/GraphicsContext.h"
#include "ui/framework/Control.h"

class CZR_NuboControlPreview : public CZR_Control {
public:
    CZR_NuboControlPreview();
    ~CZR_NuboControlPreview() override;

    bool OnAttached() override;
    // Input off leaves the window enabled; true.
    bool Enable(bool enable) override;
    using CZR_Control::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int value) override;
    virtual void ResetSurface();
    virtual void Blit();
    virtual bool ShowImage(const CZR_NuboGraphicsContext& source, int unused);
    virtual void Clear();
    virtual bool HasSurface();
    virtual void Refresh();
    virtual void ResizeSurface(int width, int height);
    virtual void Present();
    virtual void DrawGrid();

    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }
    bool IsInputEnabled() const { return m_inputEnabled; }

    TZR_Event<CZR_NuboControlPreview*> redrawEvent;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // A changed client size makes the surface anew.
    void Layout();
    void PaintBackground();

    CZR_NuboGraphicsContext m_surface;
    int m_width = 0;
    int m_height = 0;
    int m_viewport[4] = {0, 0, 0, 0};
    bool m_inputEnabled = true;
};
