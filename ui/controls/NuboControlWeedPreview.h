#pragma once
// The weeding dialog's preview: the design and its weed box fitted into the control over the light
// grid. A press picks up the weed line under it (if any) and shows a guide line; the release places
// a line of the dialog's line tool there. A line picked up and released where the box takes no
// line is put back where it was. User-interface thread only.

#include "core/GraphicsContext.h"
#include "operations/preview/NuboShapePreview.h"
#include "ui/framework/Control.h"

#include <cstdint>

class CZR_NuboObjectWeedBox;

// What the preview asks of the weeding dialog.
class WeedPreviewHost {
public:
    // 0 to 3 horizontal lines, 4 to 7 vertical ones, of the styles 0, 1, 3, 2.
    virtual int GetLineMode() = 0;

protected:
    ~WeedPreviewHost() = default;
};

class CZR_NuboControlWeedPreview : public CZR_Control {
public:
    enum State { kIdle = 0, kPlacing = 1, kOverHorizontal = 3, kOverVertical = 4 };

    explicit CZR_NuboControlWeedPreview(WeedPreviewHost* host);
    ~CZR_NuboControlWeedPreview() override;

    bool OnAttached() override;
    // Lays out, draws anew and shows.
    virtual void Refresh();
    virtual void Blit();
    // The design's objects and the weed box (either may be none).
    virtual bool SetObjects(const NuboObjectList* objects, CZR_NuboObjectWeedBox* weedBox, int unused = 0);
    virtual void DrawGrid();
    virtual void DrawObjects();
    void GetObjectsSize(double& width, double& height);

    bool OnLButtonDown(int x, int y);
    bool OnMouseMove(int x, int y);
    bool OnLButtonUp(int x, int y);
    void ClientToInches(int x, int y, double& outX, double& outY) const;
    // The style a line mode places.
    static int32_t StyleOfMode(int mode);

    int GetState() const { return m_state; }
    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();
    void DrawAll();

    int32_t m_state = kIdle;
    CZR_NuboGraphicsContext m_surface;
    int32_t m_width = 0;
    int32_t m_height = 0;
    RECT m_viewport{};
    CZR_NuboShapePreview m_renderer;
    CZR_NuboObjectWeedBox* m_weedBox = nullptr;
    const NuboObjectList* m_objects = nullptr;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    CursorRecord m_cursorWE;
    CursorRecord m_cursorNS;
    WeedPreviewHost* m_host = nullptr;
    // The line the press picked up, to put back when the release places none.
    bool m_picked = false;
    bool m_pickedHorizontal = false;
    int32_t m_pickedStyle = 0;
    double m_pickedX = 0.0;
    double m_pickedY = 0.0;
};
