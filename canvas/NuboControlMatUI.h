#pragma once
// The canvas: the control in the middle of the main window that shows the current page on the
// cutting mat and hands every pointer and key message to the current tool. It owns one object of
// each tool class, the tool stack that decides which one is current, the drag state, its drawing
// surfaces, cursors, handle icons and context menus, and the view geometry (zoom, scroll, where the
// mat lies, window pixels to inches and back). It reaches the main window only through its host.
// User-interface thread only.

#include "canvas/NuboMatDragState.h"
#include "canvas/NuboToolUI.h"
#include "core/GraphicsContext.h"
#include "ui/controls/Menu.h"
#include "ui/framework/Control.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboObject;
class CZR_NuboOutputObjects;
class CZR_NuboPage;
class CZR_NuboPathNode;
class NuboCanvasHost;
class CZR_NuboToolUI_Distort;
class CZR_NuboToolUI_Crop;

// What a brand mat drawing hands to DrawMatBody: the four rectangles it computes (window pixels
// before scrolling) and the drawing's colours and label.
struct CZR_NuboMatStyle {
    RECT bandAcross{};
    RECT bandAlong{};
    RECT mat{};
    RECT material{};
    COLORREF background = 0;
    COLORREF matColor = 0;
    COLORREF materialColor = 0;
    COLORREF markerColor = 0;
    COLORREF gridMinor = 0;
    COLORREF gridMajor = 0;
    COLORREF tickColor = 0;
    COLORREF tickColor2 = 0;
    COLORREF labelColor = 0;
    COLORREF numberColor = 0;
    std::u16string label;
};

// Flags of SetMatSize, SetMaterialSize, SetMatOrientation and OnUnitsChanged.
inline constexpr int kMatShownAsSet = 1;
inline constexpr int kMatRotated = 2;
inline constexpr int kMatRedrawNow = 4;

inline constexpr int kCursorKindCount = 36;
inline constexpr int kHandleIconCount = 19;

class CZR_NuboControlMatUI : public CZR_Control {
public:
    explicit CZR_NuboControlMatUI(NuboCanvasHost* host);
    ~CZR_NuboControlMatUI() override;

    // ---- CZR_Control
    bool OnAttached() override;
    // Content width and height with the margins on both sides.
    void GetContentSize(int& width, int& height) override;

    NuboCanvasHost* GetHost() const { return m_host; }
    // The host's document; null without one.
    CZR_NuboDocument* GetDocument() const;
    // The document's current page; null without one.
    CZR_NuboPage* GetCurrentPage() const;

    // ---- Window and messages
    virtual HWND GetWindowHandle() { return m_window; }
    virtual void ReloadHandleIcons();
    virtual void SendCommand(int id);
    virtual bool OnLButtonDown(int x, int y, int keys);
    virtual bool OnLButtonUp(int x, int y, int keys);
    virtual bool OnMouseMove(int x, int y, int keys);
    virtual bool OnRButtonDown(int x, int y, int keys);
    virtual bool OnRButtonUp(int x, int y, int keys);
    virtual bool OnLButtonDblClk(int x, int y, int keys);
    // Gestures: nothing in this system produces them; they reach the current tool all the same.
    virtual bool OnTapGesture(int x, int y, int keys);
    virtual bool OnSecondaryTapGesture(int x, int y, int keys);
    virtual bool OnPressGesture(int x, int y, int keys);
    virtual bool OnDragGesture(int x, int y, int keys);
    virtual bool OnReleaseGesture(int x, int y, int keys);
    virtual bool OnZoomGesture(int x, int y, double value, int keys);
    virtual bool OnZoomGestureEnd(int x, int y, double value, int keys);
    virtual bool OnMagnifyGesture(int x, int y, double value, int keys);
    virtual bool OnMagnifyGestureEnd(int x, int y, double value, int keys);
    virtual bool OnRotateGestureStart(int x, int y, double value, int keys);
    virtual bool OnRotateGestureStartEnd(int x, int y, double value, int keys);
    virtual bool OnRotateGesture(int x, int y, double value, int keys);
    virtual bool OnRotateGestureEnd(int x, int y, double value, int keys);
    virtual void BeginZoomGesture(int x, int y, double factor, int keys);
    virtual bool OnSize();
    virtual void OnModifierKeys(int flags);
    virtual void OnKeyDown(const MSG& message);
    virtual void OnKeyRelease();
    virtual void OnChar(const MSG& message);
    virtual void OnVirtualKey(int virtualKey);
    virtual void OnArrowLeft();
    virtual void OnArrowRight();
    virtual void OnArrowUp();
    virtual void OnArrowDown();
    virtual void OnDeleteKey();
    virtual void OnBackspaceKey();
    virtual void OnExecuteKey();
    virtual void OnEnterKey();
    virtual void OnEscapeKey();
    virtual bool OnSpaceKey();

    // ---- View (window pixels, inches, document pixels of 1/96 inch)
    virtual void OnScrolled();
    virtual void SetRulersVisible(bool visible, bool invalidate);
    virtual void ZoomAt(double zoom, double x, double y);
    virtual void SetZoom(double zoom);
    // left, top, right, bottom in document pixels.
    virtual void ZoomToRect(const RECT& rect);
    virtual void SetMatSize(double width, double height, int flags);
    virtual void SetMaterialSize(double width, double height, int flags);
    virtual void SetMatOrientation(int flags);
    virtual void OnUnitsChanged(int unit, int flags);
    virtual int GetMarginX() { return m_marginX; }
    virtual int GetMarginY() { return m_marginY; }
    virtual int GetRulerThickness() { return m_rulerThickness; }
    virtual bool IsDocumentPointVisible(double x, double y);
    virtual void GetPlacementCentre(double& x, double& y);
    virtual void GetPlacementCorner(double& x, double& y);
    virtual void GetViewCentre(double& x, double& y);
    virtual void GetCursorDocumentPosition(double& x, double& y);
    virtual RECT LayoutForMatSize(int wholeWidth, int wholeHeight);
    virtual RECT GetUnzoomedContentRect(double width, double height);
    virtual RECT GetContentRect() { return m_contentRect; }
    virtual void GetScrollExtent(int& x, int& y);
    virtual int GetOriginX() { return m_originX; }
    virtual int GetOriginY() { return m_originY; }
    virtual bool ScreenToDocument(int screenX, int screenY, double& x, double& y);
    virtual double ComputeFitZoom();
    virtual void GetRectInParentWindow(RECT& out);
    virtual double GetUnitFactor();
    virtual void WindowToDocument(double x, double y, double& outX, double& outY);
    // left, top, right, bottom in inches.
    virtual RECT DocumentRectToWindow(double left, double top, double right, double bottom);
    virtual void DocumentToWindow(double x, double y, double& outX, double& outY);
    virtual RECT PixelRectToWindow(const RECT& documentPixels);
    // The pointer in window pixels: where the pointer message being handled happened, else where
    // the pointer is now.
    virtual void GetCursorPosition(int& x, int& y);
    // The selection's bounds in window pixels; false without a current page.
    virtual bool GetSelectionWindowRect(RECT& out);

    // ---- Tools
    virtual void SetCursorKind(int kind, bool force);
    virtual void SetTool(int tool, bool resetStack);
    // CommitPending on the tool remembered by BeginZoomGesture and on the current tool.
    virtual void ResetTools();
    virtual void PopTemporaryTool();
    // A tool pushed while a modifier was held goes when the canvas finds that modifier up: the
    // release may have gone to a dialog or another window while it had the keyboard.
    void DropToolOfReleasedModifiers();
    virtual bool PushHandTool();
    virtual bool PushArrowTool();
    virtual bool PushNodeTool();
    virtual bool PushZoomOutTool();
    virtual bool PushZoomTool();
    virtual bool IsShiftDown();
    virtual bool IsControlDown();
    virtual bool IsAltDown();
    virtual bool IsSpaceDown();
    // 4 Shift, 8 Ctrl, 0x1004 Alt, from the key state now.
    virtual int GetModifierFlags();
    CZR_NuboToolUI* GetToolObject(int tool) const;
    CZR_NuboToolUI* GetCurrentTool() const { return m_currentTool; }
    int GetCurrentToolNumber() const { return m_currentToolNumber; }
    const std::vector<int>& GetToolStack() const { return m_toolStack; }
    int GetCursorKind() const { return m_cursorKind; }
    int GetKeyboardMode() const { return m_keyboardMode; }
    void SetKeyboardMode(int mode) { m_keyboardMode = mode; }
    int GetModifierFlagsSeen() const { return m_modifierFlags; }
    void GetHotSpotOffset(int& x, int& y) const
    {
        x = m_hotSpotX;
        y = m_hotSpotY;
    }

    // ---- Selection and menus
    virtual void SelectAll();
    virtual void DeselectAll();
    virtual void ShowMatMenu(int screenX, int screenY, int keys);
    virtual void ShowSelectionMenu(int screenX, int screenY, int keys);
    CZR_Menu& GetMatMenu() { return m_matMenu; }
    CZR_Menu& GetObjectMenu() { return m_objectMenu; }

    // ---- Drags
    // Drops an action still pending, begins the given one (the change counter reset first), keeps
    // the window's device context, captures the mouse.
    void BeginDrag(int mode, std::unique_ptr<NuboUndoRecorder> action, double x, double y);
    CZR_NuboMatDragState& GetDragState() { return m_dragState; }
    int GetDragMode() const { return m_dragMode; }
    void SetDragMode(int mode) { m_dragMode = mode; }
    virtual void CaptureMouse();
    virtual void ReleaseMouse();

    // ---- Caret, overlays, handle icons
    virtual void SetCaretBlinking(bool on);
    virtual void SetCaretBounds(double x1, double y1, double x2, double y2);
    bool IsCaretOn() const { return m_caretOn; }
    RECT GetCaretBox() const { return m_caretBox; }
    virtual void AddOverlayObject(CZR_NuboObject* object, int list);
    virtual void ClearOverlayObjects(bool deleteObjects);
    size_t GetOverlayCount(int list) const;
    void SetHandleIconSet(int set);
    int GetHandleSet() const { return m_handleSet; }
    HICON GetHandleIcon(int position) const;

    // ---- Words the tools keep in the canvas (none owned by it)
    // The stroke the freehand, brush, eraser and lasso tools build while they drag.
    CZR_NuboObject* strokeObject = nullptr;
    CZR_NuboPathNode* penHoverNode = nullptr;
    CZR_NuboPathNode* nodeHoverNode = nullptr;
    bool nodeHoverSegment = false;
    CZR_NuboObject* penHoverObject = nullptr;
    // The object the selection or distortion tool last highlighted under the pointer.
    CZR_NuboObject* hoverObject = nullptr;

    // ---- Transform drags of the selection (positions and growths in inches)
    virtual void DeleteSelectedNodes();
    virtual void MoveSelectedNodes(double dx, double dy);
    // Bits as ScaleDragBy; 1024 keeps the centre.
    virtual void ScaleByFactor(double fx, double fy, bool keep, int bits);
    // Flags: 1 horizontal, 2 vertical, 1024 along multiples of 45 degrees.
    virtual void MoveDragTo(double x, double y, int flags);
    // Handle bits: 1 top-left, 2 top, 4 top-right, 8 left, 16 right, 32 bottom-left, 64 bottom,
    // 128 bottom-right; 1024 about the centre.
    virtual void ScaleDragBy(double growLeft, double growTop, double growRight, double growBottom, bool keep, int bits);
    // Code 1 rotate, 2 skew horizontally, 4 skew vertically, by the window vector's angle.
    virtual void RotateDragTo(double vx, double vy, int code);
    virtual void RotateByAngle(double degrees);
    double GetLastRotation() const { return m_lastRotation; }

    // ---- Output preview
    bool IsOutputPreviewOn() const { return m_previewMode; }
    uint32_t GetOutputPreviewFlags() const { return m_previewFlags; }
    // The flags the next redraw of the preview uses (the preview options change them).
    void SetOutputPreviewFlags(uint32_t flags) { m_previewFlags = flags; }
    // Leaves the preview without choosing a tool and forgets its two sets; the page shows again
    // at the next redraw.
    void LeaveOutputPreview();

    // ---- Drawing: composing the layers and copying them to the window
    // Flag 1 redraws the mat layer first; flag 2 leaves the selection frame out.
    virtual void Redraw(int flags);
    // Objects and overlays again over the kept mat layer, then to the window.
    virtual void Repaint();
    // Filter 1 selected objects only, 2 unselected only, else all; 0x100 adds the node markers
    // while the node tool is current; 0x100000 and 0x1000000 pass on to the objects.
    virtual void DrawObjectLayer(CZR_NuboGraphicsContext& surface, int filter);
    virtual void DrawPageObjects(CZR_NuboPage* page, CZR_NuboGraphicsContext& surface, int filter);
    virtual void DrawObjectTree(CZR_NuboObject* object, CZR_NuboGraphicsContext& surface, int filter);
    // Draws the listed objects of one overlay list (0, 1 or 2) into the surface.
    virtual void DrawOverlayObjects(int list, CZR_NuboGraphicsContext& surface);
    virtual void DrawSelectionOverlay(CZR_NuboGraphicsContext& surface);
    virtual void DrawDistortOverlay(CZR_NuboGraphicsContext& surface);
    // The crop frame (rectangle in inches) over the dimmed rest of the window.
    virtual void DrawCropOverlay(CZR_NuboGraphicsContext& surface, double left, double top, double right,
                                 double bottom);
    virtual void DrawRulers();
    // Puts the rulers with the pointer marks into the composite; with flush they are copied.
    virtual void DrawRulerOverlay(bool flush);
    // Shows what will be cut instead of the page until a tool is chosen; false without a document.
    virtual bool ShowOutputPreview(CZR_NuboOutputObjects* cutSet, CZR_NuboOutputObjects* printSet, uint32_t flags);
    virtual void DrawPreviewObject(CZR_NuboObject* object, CZR_NuboGraphicsContext& surface, int options,
                                   int drawFlags);
    virtual void DrawPrintMarginBox(CZR_NuboGraphicsContext& surface);
    // Where a basic handle icon (32 x 32) of position 0-7 sits outside the frame (window pixels).
    static bool GetBasicHandleRect(int position, double left, double top, double right, double bottom, RECT& out);
    // The mat of the current cutter's brand, then the rulers; dark grey without a document.
    virtual void DrawMatLayer(CZR_NuboGraphicsContext& surface);
    // The mat layer for a pan: copied out of a kept, larger rendering while everything it depends on
    // but the scroll is unchanged, else drawn afresh. The copy equals DrawMatLayer's picture.
    virtual void DrawMatLayerForPan();
    // ---- The brand mat drawings (labels are the brand's own; see DrawMatLayer)
    virtual void DrawMatDefault(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatBlackCat(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatBrother(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatEcraft(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatPeldra(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatGazelle(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatKovari(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatMyDigiDi(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatPazzles(CZR_NuboGraphicsContext& surface, const char16_t* label);
    virtual void DrawMatSilhouette(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatSilverBullet(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatOrvane(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatTavixIVorn(CZR_NuboGraphicsContext& surface);
    virtual void DrawMatGeneric(CZR_NuboGraphicsContext& surface, const char16_t* label);
    // Background, mat, material, label, grid, circles, cut area, ticks and numbers; leaves one save
    // open (translated by the scroll) that the caller restores after its own artwork.
    virtual void DrawMatBody(CZR_NuboMatStyle& style, CZR_NuboGraphicsContext& surface);
    virtual void DrawMatGrid(const RECT& material, COLORREF minor, COLORREF major, CZR_NuboGraphicsContext& surface);
    virtual void DrawMatCakeCircles(const RECT& material, COLORREF minor, COLORREF major,
                                    CZR_NuboGraphicsContext& surface);
    virtual void DrawMatEdgeNumbers(const CZR_NuboMatStyle& style, const RECT& bandAlong, COLORREF color, double ppi,
                                    CZR_NuboGraphicsContext& surface);
    virtual void DrawMatEdgeTicks(const CZR_NuboMatStyle& style, const RECT& bandAlong, COLORREF color, double ppi,
                                  CZR_NuboGraphicsContext& surface);
    virtual void DrawMatLabels(const char16_t* label, const RECT& rect, COLORREF color, double ppi,
                               CZR_NuboGraphicsContext& surface);
    virtual void UpdateTextCaret();
    virtual void BeginTextCaret();
    // Draws or erases the caret on the window; answers the caret flag after the toggle.
    virtual bool OnCaretTimer();
    // The registration marks shown over the page when a mark set is active.
    void SetRegMarksShown(bool shown) { m_regMarksShown = shown; }
    // Objects wholly outside the window are skipped when on (the picture is the same).
    void SetCullToView(bool on) { m_cullToView = on; }
    // When on, an object drawing repaints only around the objects that changed since the last one
    // (the picture is the same); off, every object drawing is whole.
    void SetPartialRedraw(bool on)
    {
        m_partialRedraw = on;
        m_kept.valid = false;
    }
    // How many drawings of the window's object layer were made partly and whole (tests read them).
    int GetPartialRedrawCount() const { return m_partialRedraws; }
    int GetWholeRedrawCount() const { return m_wholeRedraws; }
    virtual void ApplyViewTransform(CZR_NuboGraphicsContext& surface);
    virtual void ResizeCompositeSurface(int width, int height);
    virtual void Flush();
    virtual void FlushRulers();
    // null: the whole client area.
    virtual void FlushToDragDC(const RECT* rect);
    virtual void PaintCompositeForTool();
    virtual void RepaintIfAttached();
    virtual void InvalidateWindow();

    // ---- View values (tests and the drawing read them)
    double GetZoom() const { return m_zoom; }
    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }
    int GetWholeWidth() const { return m_wholeWidth; }
    int GetWholeHeight() const { return m_wholeHeight; }
    void GetDisplayedMatSize(double& width, double& height) const
    {
        width = m_matShownWidth;
        height = m_matShownHeight;
    }
    void GetDisplayedMaterialSize(double& width, double& height) const
    {
        width = m_materialShownWidth;
        height = m_materialShownHeight;
    }
    int GetRimX() const { return m_rimX; }
    int GetBorderX() const { return m_borderX; }
    bool AreRulersVisible() const { return m_rulersVisible; }
    int GetClientWidth() const { return m_clientWidth; }
    int GetClientHeight() const { return m_clientHeight; }
    CZR_NuboGraphicsContext& GetCompositeSurface() { return m_compositeSurface; }
    CZR_NuboGraphicsContext& GetMatSurface() { return m_matSurface; }
    CZR_NuboGraphicsContext& GetObjectSurface() { return m_objectSurface; }
    // Where the brush and eraser keep the piece of the composite under their tip outline.
    CZR_NuboGraphicsContext& GetToolSurface() { return m_toolSurface; }
    CZR_NuboGraphicsContext& GetHorizontalRulerSurface() { return m_horizontalRulerSurface; }
    CZR_NuboGraphicsContext& GetVerticalRulerSurface() { return m_verticalRulerSurface; }

    // The window procedure of "WNDCLASS_CONTROLNUBOPAGE".
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Registers the window class once per process; true when it exists.
    static bool RegisterWindowClass();

protected:
    bool PushTool(int tool);
    int GetCoveredToolId() const;
    void ClearToolStack();
    // Makes the seven surfaces the client size again (the rulers as strips).
    void ResizeSurfaces();
    void LoadCursors();
    void LoadHandleIcons(int count);
    void DestroyHandleIcons();
    void LoadMenus();
    // Orientation flags from the document: 2 when its mat is turned, else 1.
    int GetDocumentOrientationFlags() const;
    void StoreOrigin();
    void SetScrollClamped(int x, int y);
    // With the node tool in use, the selection's node marks over the objects, kept in the tool
    // surface and shown in the composite; nothing with any other tool.
    void ComposeNodeMarks();
    // Paints the live selection over the kept object layer and copies only what changed.
    void RedrawDragStep(uint32_t drawFlags, const RECT& before, const RECT* snapLines);
    void ShowDragReadout();
    bool IsOutsideView(const CZR_NuboObject& object) const;
    // The selection's bounds in window pixels grown by 8; empty when there is no sane selection.
    RECT SelectionDirtyRect();
    // Angle snapping of rotate and skew with Shift: toward 0 in steps of "angle_constrain".
    double ConstrainAngle(double angle);
    // Everything the mat layer's picture depends on apart from the scroll.
    std::vector<double> MatPanKey();
    // The objects, overlays, marks and node markers of DrawObjectLayer, drawn over what the surface holds.
    void DrawObjectsOver(CZR_NuboGraphicsContext& surface, int filter);
    // The object layer for a pan, like DrawMatLayerForPan: copied out of a kept rendering over the
    // kept mat while ObjectPanKey is unchanged; false where only a full object drawing will do.
    bool DrawObjectLayerForPan();
    // What the object layer's picture depends on beyond the mat's key, into key; false where no kept
    // rendering may be used.
    bool ObjectPanKey(std::vector<double>& key);
    // One page object as the object layer draws it: its drawing flags, then the object itself.
    void DrawLeafObject(CZR_NuboObject* object, CZR_NuboGraphicsContext& surface, int filter);
    // ---- The kept object layer (NuboControlMatKeptLayer.cpp)
    // What the object layer would draw now, leaf by leaf, into m_keptScratch, and the view it
    // depends on into m_keptViewScratch; false where something drawn is not described well enough
    // for a partial repaint.
    bool DescribeObjectLayer();
    // Repaints the kept object layer around what changed since it was drawn and copies it into the
    // object surface; false where only a whole drawing will do.
    bool DrawObjectLayerPartly();
    // After a whole drawing of the object surface: keeps it and its description for the next one.
    void KeepObjectLayer(bool described);

    bool m_caretOn = false;
    CZR_NuboGraphicsContext m_matSurface;
    CZR_NuboGraphicsContext m_objectSurface;
    CZR_NuboGraphicsContext m_compositeSurface;
    CZR_NuboGraphicsContext m_previewSurface;
    CZR_NuboGraphicsContext m_toolSurface;
    CZR_NuboGraphicsContext m_horizontalRulerSurface;
    CZR_NuboGraphicsContext m_verticalRulerSurface;
    // The kept mat rendering pans copy from: drawn at scroll (m_matPanX, m_matPanY), a margin larger
    // than the window on every side; valid only while MatPanKey still answers m_matPanKey.
    CZR_NuboGraphicsContext m_matPanCache;
    std::vector<double> m_matPanKey;
    int m_matPanX = 0, m_matPanY = 0;
    bool m_matPanValid = false;
    // The kept object rendering, at the kept mat's position and size; any other object drawing
    // makes it invalid, so it serves only runs of pans.
    CZR_NuboGraphicsContext m_objectPanCache;
    std::vector<double> m_objectPanKey;
    // The key being built, kept so a pan reuses its storage.
    std::vector<double> m_objectPanScratch;
    bool m_objectPanValid = false;
    // One drawn leaf of the kept object layer: the object, everything that decides its pixels, and
    // the window rectangle its pixels stay within.
    struct KeptLeaf {
        const CZR_NuboObject* object = nullptr;
        uint64_t key = 0;
        RECT box{};
    };
    // The object layer as last drawn whole or in part, the mat under it, and what it showed.
    struct KeptObjectLayer {
        CZR_NuboGraphicsContext surface;
        CZR_NuboGraphicsContext mat;
        std::vector<double> view;
        std::vector<KeptLeaf> leaves;
        bool valid = false;
    };
    KeptObjectLayer m_kept;
    std::vector<KeptLeaf> m_keptScratch;
    std::vector<double> m_keptViewScratch;
    bool m_partialRedraw = true;
    int m_partialRedraws = 0;
    int m_wholeRedraws = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    double m_matWidth = 0, m_matHeight = 0;
    double m_matShownWidth = 0, m_matShownHeight = 0;
    double m_materialWidth = 0, m_materialHeight = 0;
    double m_materialShownWidth = 0, m_materialShownHeight = 0;
    RECT m_contentRect{};
    int m_originX = 0, m_originY = 0;
    int m_originInParentX = 0, m_originInParentY = 0;
    RECT m_horizontalRulerRect{};
    RECT m_verticalRulerRect{};
    int m_wholeWidth = 0, m_wholeHeight = 0;
    NuboCanvasHost* m_host = nullptr;
    bool m_orientationAsSet = false;
    int m_marginX = 36, m_marginY = 36;
    int m_rimX = 0, m_rimY = 0;
    int m_borderX = 0, m_borderY = 0;
    int m_matSpacing = 0;
    int m_fixedMatSpacing = 6;
    int m_rulerThickness = 20;
    double m_zoom = 1.0;
    bool m_rulersVisible = true;
    int m_hotSpotX = 0, m_hotSpotY = 0;
    // While a pointer message is handled, the place it happened (window pixels): what
    // GetCursorPosition answers then.
    std::optional<POINT> m_pointerMessagePoint;
    double m_caretPoints[4] = {};
    RECT m_caretBox{};
    std::array<HCURSOR, kCursorKindCount> m_cursors{};
    std::vector<int> m_toolStack;
    std::array<HICON, kHandleIconCount> m_handleIcons{};
    std::array<int, 8> m_handleIconSet{};
    CZR_Menu m_matMenu, m_objectMenu, m_emptyMenu, m_matOrientationMenu, m_matSizeMenu, m_materialSizeMenu,
        m_rulerUnitsMenu, m_pathMenu;
    bool m_previewMode = false;
    bool m_regMarksShown = false;
    bool m_cullToView = true;
    double m_lastRotation = 0;
    RECT m_dragDirty{};
    bool m_caretShown = false;
    RECT m_caretWindowBox{};
    CZR_NuboOutputObjects* m_previewCutSet = nullptr;
    CZR_NuboOutputObjects* m_previewPrintSet = nullptr;
    uint32_t m_previewFlags = 0;
    int m_handleSet = 0;
    std::array<std::vector<CZR_NuboObject*>, 3> m_overlays;
    int m_dragMode = 0;
    int m_clientWidth = 0, m_clientHeight = 0;
    // Device pixels per unit of the layers (the window's scale when they were last made).
    int m_deviceScale = 1;
    CZR_NuboToolUI* m_rememberedTool = nullptr;
    CZR_NuboToolUI* m_currentTool = nullptr;
    // Indexed by tool number; null for the numbers that name no tool.
    std::array<std::unique_ptr<CZR_NuboToolUI>, kToolLast + 1> m_tools;
    CZR_NuboMatDragState m_dragState;
    int m_modifierFlags = 0;
    // A drag of the view with the middle button: where it began and the scroll position then.
    bool m_middlePan = false;
    POINT m_middlePanFrom{};
    int m_middlePanScrollX = 0;
    int m_middlePanScrollY = 0;
    // The modifiers whose press pushed the temporary tool on the stack now (0: none did).
    int m_toolPushedByModifiers = 0;
    int m_currentToolNumber = 0;
    int m_cursorKind = 0;
    int m_keyboardMode = 0;
};

// The object the main window builds; it adds nothing.
class CZR_NuboControlMat : public CZR_NuboControlMatUI {
public:
    explicit CZR_NuboControlMat(NuboCanvasHost* host) : CZR_NuboControlMatUI(host) {}
};
