#pragma once
// The layer list of the Layers section: one row per layer of the current page and, under each
// expanded container, one row per child, nested to any depth. A row shows the eye and lock toggles,
// the layer colour, the object's thumbnail, an expand toggle for containers, the kind icon and the
// name. The list selects (Shift adds or toggles), shows, hides, locks and recolours layers, expands
// containers, and moves the selection by dragging rows to a gap between rows at a nesting level.
//
// The list owns no document data: it rebuilds its rows from the current page at every render and
// changes the document only through the objects, the page's selection and the main window
// (LayerListHost). User-interface thread only.

#include "core/GraphicsContext.h"
#include "platform/window/IconHandle.h"
#include "ui/framework/ControlScrollView.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CZR_NuboObject;
class CZR_NuboPage;
class LayerListHost;

// One row: the object and its nesting level (0 for a layer).
struct LayerListRow {
    CZR_NuboObject* object = nullptr;
    int32_t level = 0;
};

// The layer logic and buffers; the window comes from CZR_NuboControlLayers.
class CZR_NuboControlLayersUI {
public:
    static constexpr int kRowHeight = 32;
    static constexpr int kIndent = 16;
    static constexpr int kContentX = 56;
    static constexpr int kBufferWidth = 400;
    // Thumbnails of rows out of view kept after a render; the rest are freed.
    static constexpr size_t kKeptThumbnails = 10;

    explicit CZR_NuboControlLayersUI(LayerListHost* workspace);
    virtual ~CZR_NuboControlLayersUI();
    CZR_NuboControlLayersUI(const CZR_NuboControlLayersUI&) = delete;
    CZR_NuboControlLayersUI& operator=(const CZR_NuboControlLayersUI&) = delete;

    void MarkRowsDirty() { m_rowsDirty = true; }
    virtual bool Setup() = 0;
    virtual void Redraw() = 0;
    // Mouse handling in client pixels; true when handled.
    virtual bool OnMouseDown(int x, int y) = 0;
    virtual bool OnMouseUp(int x, int y) = 0;
    virtual bool OnMouseMove(int x, int y) = 0;
    virtual bool OnDoubleClick(int x, int y) = 0;
    virtual bool OnRightButtonUp(int, int) { return false; }

    // Selects the row's object alone (visible and unlocked objects only) and tells the main window.
    void SelectRow(int index);
    void SelectLayer(CZR_NuboObject* object);
    void SelectRowUnlessSelected(int index);
    // Moves the selection to the gap (0 above the first row, row count below the last) at the
    // nesting level; false when no container fits there (nothing moves). The main window redraws.
    bool DropSelection(int gap, int level);
    // The container and the child after which a drop at the gap and level lands; false when none.
    bool FindDropTarget(int gap, int level, CZR_NuboObject*& container, CZR_NuboObject*& reference);

    virtual int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetContentHeight() const { return GetRowCount() * m_rowHeight; }
    // The object of a row (rows rebuilt first when marked); null outside the rows.
    CZR_NuboObject* GetRowObject(int index);
    int GetRowLevel(int index) const;
    // With rebuild the rows are read from the current page first. The rows that do not fit in the
    // visible height, rounded up (the range of the section's scroll bar).
    virtual int GetOverflowRows(int visibleHeight, bool rebuild);
    virtual void Refresh() = 0;
    virtual int GetFirstVisibleRow() = 0;
    virtual int GetScrollRow();
    virtual void SetScrollRow(int row);
    void RebuildRows(CZR_NuboPage* page);
    void DrawRowBackground(const RECT& rect, bool selected);
    // Fixes content x and the eye and lock boxes.
    void LayoutColumns();
    virtual void Render() = 0;
    virtual void SetOverlayMode(int mode) = 0;

    // The thumbnail register: which objects the last renders drew, newest pass last.
    void BeginThumbnailPass();
    void MarkThumbnailDrawn(CZR_NuboObject* object);
    // Frees the thumbnails of all but the newest kKeptThumbnails objects not drawn by this pass;
    // objects no longer on the page are forgotten without being touched.
    void EndThumbnailPass(CZR_NuboPage* page);
    size_t GetThumbnailRegisterSize() const { return m_thumbnails.size(); }
    bool IsThumbnailRegistered(const CZR_NuboObject* object) const;

    const std::vector<LayerListRow>& GetRows() const { return m_rows; }
    CZR_NuboGraphicsContext& GetBackBuffer() { return m_back; }
    CZR_NuboGraphicsContext& GetOverlayBuffer() { return m_overlay; }
    int GetBufferHeight() const { return m_bufferHeight; }
    int GetOverlayFlag() const { return m_overlayFlag; }
    int GetDragState() const { return m_dragState; }

    // Whether an object of the kind lists its children (groups, layer folders and the other
    // container kinds; never texts).
    static bool IsListContainer(const CZR_NuboObject* object);

protected:
    struct IconRecord {
        IconHandle icon;
    };
    // Icon table slots.
    enum IconSlot {
        kIconEye, kIconLock, kIconExpandClosed, kIconExpandOpen, kIconGroupClosed, kIconGroupOpen,
        kIconFolderClosed, kIconFolderOpen, kIconText, kIconOther, kIconSpare276, kIconSpare372, kIconSpare254,
        kIconCount
    };

    LayerListHost* m_workspaceBase = nullptr;
    CZR_NuboGraphicsContext m_back;
    CZR_NuboGraphicsContext m_overlay;
    int32_t m_bufferHeight = 0;
    int32_t m_bufferWidth = kBufferWidth;
    int32_t m_contentHeight = 0;
    RECT m_eyeBox{4, 8, 20, 24};
    RECT m_lockBox{20, 8, 36, 24};
    RECT m_clientRect{};
    int32_t m_firstVisibleRow = 0;
    int32_t m_indent = kIndent;
    int32_t m_contentX = kContentX;
    int32_t m_rowHeight = kRowHeight;
    int32_t m_topMargin = 0;
    int32_t m_rowNumber = 0;
    std::array<IconRecord, kIconCount> m_icons;
    std::vector<LayerListRow> m_rows;
    int32_t m_lastRowCount = 0;
    int32_t m_overlayFlag = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    int32_t m_dragState = 0;
    bool m_rowsDirty = true;
    uint64_t m_thumbnailPass = 0;
    // Object to the pass that last drew it.
    std::unordered_map<CZR_NuboObject*, uint64_t> m_thumbnails;
};

class CZR_NuboControlLayers : public CZR_NuboControlLayersUI, public CZR_ControlScrollViewContent {
public:
    explicit CZR_NuboControlLayers(LayerListHost* workspace);
    ~CZR_NuboControlLayers() override;

    bool OnAttached() override;
    bool Setup() override;
    void Redraw() override;
    void Refresh() override;
    void SetOverlayMode(int mode) override;
    void Render() override;

    bool OnMouseDown(int x, int y) override;
    bool OnMouseUp(int x, int y) override;
    bool OnMouseMove(int x, int y) override;
    bool OnDoubleClick(int x, int y) override;

    int GetFirstVisibleRow() override;
    void GetViewRect(RECT& out);
    bool GetCursorPos(POINT& out) const;

    // As content of a scroll view: (100, row count), in rows.
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void OnScrolled(bool redraw) override;

    // The absolute gap nearest y and the level x asks for, clamped to what the gap allows.
    int GetDropPosition(int x, int y, int& gapInView, int& level);

    int GetDropLevel() const { return m_dropLevel; }
    int GetDropGap() const { return m_dropGap; }
    CZR_NuboObject* GetPressedObject() const { return m_pressedObject; }
    // Width and height the list renders for when it has no window.
    void SetDetachedSize(int width, int height) { m_detachedSize = RECT{0, 0, width, height}; }

protected:
    // The colour chooser, preset with current; false when cancelled.
    virtual bool ChooseLayerColor(COLORREF current, COLORREF& chosen);
    // True while either Shift key is down.
    virtual bool IsShiftDown() const;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void MeasureClient();
    void DrawRow(const LayerListRow& row, RECT rect);
    void DrawDropIndicator();
    void ToggleRowFlag(CZR_NuboObject* object, bool lock);

    // The thumbnail shown in an object's row: one that went stale is drawn again once the list
    // is idle (typing into a long text would draw the whole text at every key), the last one
    // standing in meanwhile.
    CZR_NuboGraphicsContext* RowThumbnail(CZR_NuboObject* object);

    bool m_thumbnailTimer = false; // the idle redraw of stale thumbnails is due
    bool m_drawingThumbnails = false; // the list is drawn for it
    int32_t m_dropLevel = -1;
    int32_t m_dropGap = 0;
    int32_t m_dropGapInView = 0;
    CZR_NuboObject* m_pressedObject = nullptr;
    LayerListHost* m_workspace = nullptr;
    bool m_selectedOnPress = false;
    RECT m_detachedSize{0, 0, 300, 400};
};
