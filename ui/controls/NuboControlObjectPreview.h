#pragma once
// Small drawn previews of document objects inside dialogs: the objects fitted into the control with
// a margin of 5 % of its width on every side, over a light 16-pixel grid.
//
// CZR_NuboControlObjectPreview shows a list of objects outlined, filled or with node markers (the
// open-file, PDF import, puzzle and simplify dialogs) and is the base of the tiling dialog's and the
// cut dialog's tile previews. CZR_NuboControlObjectPathPreview shows the path-detail dialog's objects
// with their nodes and draws one item of that dialog's list in red over them.
//
// Both draw into an off-screen surface when their data change; a paint only copies the surface. The
// object lists belong to the dialogs and must outlive every redraw. User-interface thread only.

#include "core/GraphicsContext.h"
#include "operations/preview/NuboShapePreview.h"
#include "ui/framework/Control.h"

#include <cstdint>

// The fit rectangle of a w x h client: a margin of trunc(5 % of w) on all four sides, at least one
// pixel wide and high (a very flat preview would otherwise turn it upside down).
RECT ObjectPreviewFitRect(int width, int height);
// The light grid of the previews: lines every 16 pixels across and down, one stroke.
void DrawObjectPreviewGrid(CZR_NuboGraphicsContext& surface, int width, int height);
// Inches of a list of objects: 1 x 1 without any; one object's own size; else the extent of their
// outline boxes.
void GetObjectListSize(const NuboObjectList* objects, double& width, double& height);
// Inches: 0, 0 without objects; else the smallest left and top of their positions.
void GetObjectListOrigin(const NuboObjectList* objects, double& x, double& y);

class CZR_NuboControlObjectPreview : public CZR_Control {
public:
    // Mode bits of SetObjects.
    static constexpr int32_t kModeNodes = 1;
    static constexpr int32_t kModeFills = 2;

    CZR_NuboControlObjectPreview();
    ~CZR_NuboControlObjectPreview() override;

    bool OnAttached() override;
    // Only stores whether mouse input is taken; the window stays enabled. True.
    bool Enable(bool enable) override;
    using CZR_Control::Create;
    // A child window of "WNDCLASS_NUBO_OBJECT_PREVIEW" (CreateEn: of its "_EN" twin) at the rectangle.
    virtual bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect);
    virtual bool CreateEn(CZR_Dialog* parent, int id, const CZR_Rect& rect);
    virtual void ResetSurface();
    virtual void Blit();
    // Client pixels; true when handled. The plain preview takes no input.
    virtual bool OnLButtonDown(int x, int y);
    virtual bool OnLButtonUp(int x, int y);
    virtual bool OnMouseMove(int x, int y, WPARAM keys);
    // Collects the visible leaves of the list (none: an empty preview) and draws them with the mode.
    virtual bool SetObjects(const NuboObjectList* objects, int32_t mode);
    virtual void Clear();
    // Lays the preview out again at its client size; the plain preview has nothing to do.
    virtual void Relayout() {}
    virtual bool HasSurface();
    // Redraws the stored objects into the surface without copying it to the window.
    virtual void Refresh();
    virtual void ResizeSurface(int width, int height);
    virtual void Present();
    virtual void DrawGrid();
    virtual void DrawObjects(int32_t mode);
    virtual void DrawOverlay() {}
    virtual void GetObjectsSize(double& width, double& height);
    virtual void GetObjectsOrigin(double& x, double& y);

    // The draw flags of a mode.
    static uint32_t DrawFlags(int32_t mode);

    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }
    CZR_NuboShapePreview& GetRenderer() { return m_renderer; }
    bool IsInputEnabled() const { return m_inputEnabled != 0; }
    int32_t GetMode() const { return m_mode; }
    const NuboObjectList* GetObjects() const { return m_objects; }

    // Client pixels to document inches through the last drawing's fit.
    void ClientToInches(int x, int y, double& outX, double& outY) const;

protected:
    // The window procedure of the family: paint copies, presses and moves reach the handlers.
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Adopts a changed client size (a new surface); true when it changed.
    bool AdoptClientSize();
    // White, grid and objects into the surface.
    void DrawAll();

    CZR_NuboGraphicsContext m_surface;
    int32_t m_width = 0;
    int32_t m_height = 0;
    RECT m_viewport{};
    CZR_NuboShapePreview m_renderer;
    const NuboObjectList* m_objects = nullptr;
    int32_t m_mode = 0;
    int32_t m_inputEnabled = 1;
};

class CZR_NuboControlObjectPathPreview : public CZR_Control {
public:
    CZR_NuboControlObjectPathPreview();
    ~CZR_NuboControlObjectPathPreview() override;

    bool OnAttached() override;
    virtual void Blit();
    virtual bool OnLButtonDown(int, int) { return false; }
    // The visible leaves of the list (none: nothing drawn), laid out and shown.
    virtual bool SetObject(const NuboObjectList* objects, int unused1 = 0, int unused2 = 0);
    virtual void DrawGrid();
    virtual void DrawObjects(int32_t mode);
    // Client size adopted (a smaller client keeps the larger surfaces), then white, grid, objects.
    void Layout();
    void LayoutAndBlit();
    // Draws the item in red over the cached drawing and shows it; no item changes nothing.
    void DrawHighlight(PreviewOverlayPainter* item);

    const CZR_NuboGraphicsContext& GetView() const { return m_view; }
    const CZR_NuboGraphicsContext& GetCache() const { return m_cache; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CZR_NuboGraphicsContext m_view;
    CZR_NuboGraphicsContext m_cache;
    int32_t m_width = 0;
    int32_t m_height = 0;
    RECT m_viewport{};
    CZR_NuboShapePreview m_renderer;
    const NuboObjectList* m_objects = nullptr;
};
