#pragma once
// The cut preview of the cut dialogs: the cutter's artwork around the white cutting area of the
// mat (or the roll), the objects the current settings cut (copies, mirroring and the move to the
// cutter's origin corner included), rulers, feed arrows, drag panning and the dialogs' zoom. In
// the origin view it shows the head's start position, and a left click reports the mat position.
// It draws into an off-screen surface when its data change and copies it on WM_PAINT.
// User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/ControlScrollView.h"
#include "core/Event.h"
#include "geometry/math/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboControlCutPreviewData;
class CZR_NuboControlCutPreview_Cutter;
class CZR_NuboCutter;
class CZR_NuboDocument;
class CZR_NuboObject;

class CZR_NuboControlCutPreview : public CZR_ControlScrollViewContent {
public:
    static constexpr int kPreviewItem = 1492;
    static constexpr int kHorizontalBarItem = 1500;
    static constexpr int kVerticalBarItem = 1501;
    static constexpr double kZoomStep = 0.1;
    static constexpr double kZoomFloor = 0.1;

    explicit CZR_NuboControlCutPreview(CZR_NuboDocument* document);
    ~CZR_NuboControlCutPreview() override;

    bool OnAttached() override;
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void OnScrolled(bool repaint) override;
    void OnScrollPositionChanged() override;

    virtual void Layout();
    virtual bool Paint();
    virtual bool OnLButtonDown(int x, int y, WPARAM keys);
    virtual bool OnLButtonUp(int x, int y, WPARAM keys);
    virtual bool OnMouseMove(int x, int y, WPARAM keys);
    virtual bool OnRButtonUp(int x, int y, WPARAM keys);
    virtual void SetMode(int newMode) { mode = newMode; }
    virtual int GetMode() { return mode; }
    virtual void SetData(CZR_NuboControlCutPreviewData* newData, bool redraw);
    // Picks the renderer of the cutter's family (the cutter given with SetCutter, else the
    // document's active one). The renderer held stays when the family is the same; another family
    // replaces it and starts the feed arrows afresh.
    virtual void CreateMatRenderer();
    virtual int GetRemaining(int index);
    virtual void DrawRulers(CZR_NuboGraphicsContext& context, const RECT& rect);
    virtual void DrawMatOverlay(CZR_NuboGraphicsContext&, const RECT&) {}
    virtual void DrawFeedMarksFar(CZR_NuboGraphicsContext& context);
    virtual void DrawFeedMarksNear(CZR_NuboGraphicsContext& context);
    virtual void ComputeMatRect(double sideA, double sideB, CZR_Rect& out);
    virtual void FillMatArea(CZR_NuboGraphicsContext& context);
    virtual void DrawObjectList(CZR_NuboGraphicsContext& context, const std::vector<CZR_NuboObject*>& objects);
    virtual void DrawRendererForeground(CZR_NuboGraphicsContext& context);
    virtual void CreateSurface(int width, int height);
    virtual void Draw(int flags);
    virtual void Present() { (void)Paint(); }
    virtual void OnMatSizeChanged(double, double) {}
    virtual uint32_t GetObjectDrawFlags() { return 0x5807; }

    // Window pixel to mat inches (turned back in orientation 0).
    void WindowToMat(int x, int y, double& px, double& py);
    double ComputeZoom(int kind, int& scrollX, int& scrollY);
    // Bit 2 recreates the surface at the client size, bit 4 lays out and fits the mat, bit 8 draws
    // without painting.
    void UpdateSize(int flags);

    // What the dialogs' zoom buttons do.
    void ZoomIn();
    void ZoomOut();
    void FitToMat();
    void FitToDesign();

    // The cutter shown; none means the document's active cutter. Not owned.
    void SetCutter(CZR_NuboCutter* shown) { m_cutter = shown; }
    CZR_NuboCutter* GetCutter() const;
    CZR_NuboControlCutPreview_Cutter* GetRenderer() const { return renderer.get(); }
    CZR_NuboGraphicsContext& GetGraphicsContext() { return gc; }
    // The mat sides the control works with (inches): the document's second and first stored side,
    // or the job's material size while copies are on.
    void GetSides(double& sideA, double& sideB);

    TZR_Event<CZR_Point<double>> clickEvent;
    uint32_t feedMarks = 0;
    CZR_NuboControlCutPreviewData* data = nullptr;
    CZR_NuboGraphicsContext gc;
    int mode = 0;
    bool userPanned = false;
    int counterA = 1;
    int counterB = 1;
    int originCorner = 3;
    double matOffsetY = 3.0;
    double matOffsetX = 3.5;
    int marginX = 20;
    int marginY = 20;
    int rulerSize = 16;
    int originX = 20;
    int originY = 20;
    double matWidthIn = 0.0;
    double matHeightIn = 0.0;
    double zoom = 1.0;
    CZR_Rect matRect;
    CZR_Rect contentRect;
    std::unique_ptr<CZR_NuboControlCutPreview_Cutter> renderer;
    int dragState = 0;
    int lastMouseX = 0;
    int lastMouseY = 0;
    CZR_NuboDocument* document = nullptr;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    int Orientation() const;
    int BrandOfCutter() const;
    void ApplyMatFit(bool scroll);
    void ApplyArtworkFit();
    int CutModeOfData();
    void DrawObjectsAndCopies(CZR_NuboGraphicsContext& context, uint32_t flags, bool haveBox, double x0, double y0,
                              double x1, double y1);
    void DrawOriginMarker(CZR_NuboGraphicsContext& context, int cutMode);
    void DrawFeedMarks(CZR_NuboGraphicsContext& context, bool far);

    CZR_NuboCutter* m_cutter = nullptr;
    int m_pressX = 0;
    int m_pressY = 0;
};

// The scroll view the dialogs put around the preview.
class CZR_NuboControlCutPreviewScrollView : public CZR_ControlScrollView {};
