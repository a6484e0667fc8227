/*
 * Shows a page's object tree as a scrolling list of rows and turns mouse input into selection,
 * visibility, lock, colour, expansion and reordering. The base class flattens the tree into rows,
 * works out where a drop lands and limits how many thumbnails are kept; the derived class owns the
 * window, the surfaces and the mouse state. Rows hold plain pointers into the page's tree, so they
 * must be rebuilt after the tree changes and before they are read. Render rebuilds them each time
 * it draws, and the mouse code indexes the same rows. Changes go through the host, which also
 * supplies the page and stores the scroll row.
 */
#include "ui/controls/NuboControlLayers.h"

#include "core/WideStringBuffer.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/GdiFont.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/LayerListHost.h"
#include "ui/controls/ListRowPainter.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/WindowResourceBridge.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace {

constexpr int kIconSize = 16;
constexpr int kInitialBufferHeight = 1000;
constexpr int kFontSize = 10;
// The pointer must move more than this many pixels along either axis before a press becomes a
// drag.
constexpr int kDragThreshold = 5;
// The timer of the idle redraw of stale thumbnails.
constexpr UINT_PTR kThumbnailTimer = 0x4C54;
constexpr UINT kThumbnailDelayMs = 10;
constexpr int kLayerMenuResource = 373;

constexpr COLORREF kBackground = 0x323232; // RGB(50, 50, 50)
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

// Resource ids of the icon table, in the order of its slots.
constexpr unsigned kIconResources[] = {252, 253, 293, 294, 368, 370, 277, 280, 371, 281, 276, 372, 254};

ControlWindowClass g_layersClass;

void SetSource(cairo_t* cr, COLORREF colour)
{
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

// Only adds the segment to the current path; nothing shows until the caller strokes it.
void Line(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

bool IsLayerFolder(const CZR_NuboObject* object)
{
    return object->GetKind() == kObjectKindLayerFolder;
}

// The container and every container above it; selecting marks descendants, so a selected one on the
// path means the drop would land inside the selection.
bool IsInsideSelection(const CZR_NuboObject* container, const CZR_NuboSelection& selection)
{
    for (const CZR_NuboObject* step = container; step; step = step->GetParent())
        if (step->IsSelected() || selection.Contains(step))
            return true;
    return false;
}

} // namespace

// ---- The base ------------------------------------------------------------------------------------

CZR_NuboControlLayersUI::CZR_NuboControlLayersUI(LayerListHost* workspace) : m_workspaceBase(workspace) {}

CZR_NuboControlLayersUI::~CZR_NuboControlLayersUI() = default;

// These kinds can show their children as rows. DrawRow draws an expand icon for the same kinds, so
// a kind added here needs a case there too, or its toggle would react to clicks without being
// visible.
bool CZR_NuboControlLayersUI::IsListContainer(const CZR_NuboObject* object)
{
    if (!object)
        return false;
    switch (object->GetKind()) {
    case kObjectKindGroup:
    case kObjectKindLayerFolder:
    case 19:
    case 23:
    case 24:
        return true;
    default:
        return false;
    }
}

// Needs m_rowHeight, so Setup sets that first. DrawRow and OnMouseDown repeat the horizontal
// positions 4, 20 and 36 as plain numbers, and all of them have to change together.
void CZR_NuboControlLayersUI::LayoutColumns()
{
    m_contentX = kContentX;
    const int top = m_rowHeight / 2 - kIconSize / 2;
    m_eyeBox = RECT{4, top, 20, top + kIconSize};
    m_lockBox = RECT{20, top, 36, top + kIconSize};
}

void CZR_NuboControlLayersUI::RebuildRows(CZR_NuboPage* page)
{
    // The rows are emptied before the page is looked at, so without a page the list is empty
    // rather than left with pointers into an earlier tree.
    m_rows.clear();
    m_rowsDirty = false;
    CZR_NuboObject* root = page ? page->GetRoot() : nullptr;
    if (!root)
        return;
    // Depth first, children last to first, without recursion: trees can nest thousands deep.
    std::vector<LayerListRow> stack;
    for (const auto& child : root->GetChildren())
        stack.push_back(LayerListRow{child.get(), 0});
    // The stack gives back the child pushed last, which is what reverses the order. Root children
    // A, B, C, with B expanded and holding D and E, become the rows C, B, E, D, A.
    while (!stack.empty()) {
        const LayerListRow row = stack.back();
        stack.pop_back();
        // This counter runs on from its earlier value, so callers set it to zero before a rebuild.
        ++m_rowNumber;
        m_rows.push_back(row);
        if (IsListContainer(row.object) && row.object->IsExpanded())
            for (const auto& child : row.object->GetChildren())
                stack.push_back(LayerListRow{child.get(), row.level + 1});
    }
}

// Rebuilds the rows first if they were marked dirty, so a caller that gets an object back may use
// the same index on m_rows directly, as OnDoubleClick does. An index out of range gives null.
CZR_NuboObject* CZR_NuboControlLayersUI::GetRowObject(int index)
{
    if (m_rowsDirty) {
        m_rowNumber = 0;
        RebuildRows(m_workspaceBase ? m_workspaceBase->GetCurrentPage() : nullptr);
    }
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<size_t>(index)].object;
}

// Unlike GetRowObject this does not rebuild dirty rows; it reads the list as it stands and answers
// 0 for an index out of range.
int CZR_NuboControlLayersUI::GetRowLevel(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return 0;
    return m_rows[static_cast<size_t>(index)].level;
}

int CZR_NuboControlLayersUI::GetOverflowRows(int visibleHeight, bool rebuild)
{
    if (rebuild) {
        m_rowNumber = 0;
        RebuildRows(m_workspaceBase ? m_workspaceBase->GetCurrentPage() : nullptr);
        m_contentHeight = GetContentHeight();
    }
    // Multiplied in 64 bits, since the row height times a very long list could overflow an int.
    const long long total = static_cast<long long>(m_rowHeight) * GetRowCount();
    if (visibleHeight >= total)
        return 0;
    // Rounded up, so that a partly hidden row counts as one to scroll. Ten rows of 40 in a view of
    // 250 leave 150 over, and (150 + 39) / 40 gives 4.
    return static_cast<int>((total - visibleHeight + m_rowHeight - 1) / m_rowHeight);
}

int CZR_NuboControlLayersUI::GetScrollRow()
{
    return m_workspaceBase ? std::max(0, m_workspaceBase->GetLayersScrollRow()) : 0;
}

void CZR_NuboControlLayersUI::SetScrollRow(int row)
{
    if (m_workspaceBase)
        m_workspaceBase->SetLayersScrollRow(row);
}

void CZR_NuboControlLayersUI::SelectLayer(CZR_NuboObject* object)
{
    CZR_NuboPage* page = m_workspaceBase ? m_workspaceBase->GetCurrentPage() : nullptr;
    if (!page)
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    selection.DeselectAll();
    // A null, hidden or locked object leaves the selection empty; the host is told of the change
    // in that case as well.
    if (object && object->IsVisible() && !object->IsLocked())
        selection.Select(object, false, false);
    m_workspaceBase->OnSelectionChanged(true);
    m_workspaceBase->RedrawCanvas();
}

void CZR_NuboControlLayersUI::SelectRow(int index)
{
    SelectLayer(GetRowObject(index));
}

void CZR_NuboControlLayersUI::SelectRowUnlessSelected(int index)
{
    CZR_NuboPage* page = m_workspaceBase ? m_workspaceBase->GetCurrentPage() : nullptr;
    CZR_NuboObject* object = GetRowObject(index);
    if (!page)
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    // A row that is already part of the selection keeps the other selected objects; any other row,
    // or none, clears them first.
    if (!object || !selection.Contains(object))
        selection.DeselectAll();
    if (object && object->IsVisible() && !object->IsLocked())
        selection.Select(object, false, false);
    m_workspaceBase->OnSelectionChanged(false);
    m_workspaceBase->RedrawCanvas();
}

// Translates a gap between rows and a nesting level into the container that receives the selection
// and the sibling that lies just below the gap. Gap 0 is above the first row, and a gap equal to
// the row count is below the last. Because rows run from last child to first, the row below is the
// earlier child; a null reference means that no child of the container lies below the gap. The
// rows are read as they stand, without a rebuild.
bool CZR_NuboControlLayersUI::FindDropTarget(int gap, int level, CZR_NuboObject*& container,
                                             CZR_NuboObject*& reference)
{
    container = nullptr;
    reference = nullptr;
    CZR_NuboPage* page = m_workspaceBase ? m_workspaceBase->GetCurrentPage() : nullptr;
    const int count = GetRowCount();
    if (!page || !page->GetRoot() || gap < 0 || gap > count || level < 0 || count == 0)
        return false;
    CZR_NuboObject* below = gap < count ? m_rows[static_cast<size_t>(gap)].object : nullptr;
    CZR_NuboObject* above = gap > 0 ? m_rows[static_cast<size_t>(gap - 1)].object : nullptr;
    const int belowLevel = below ? m_rows[static_cast<size_t>(gap)].level : 0;
    const int aboveLevel = above ? m_rows[static_cast<size_t>(gap - 1)].level : 0;
    auto parentOf = [&](CZR_NuboObject* object) {
        // An object without a parent is treated as a child of the root, so the callers below get a
        // container in every case.
        CZR_NuboObject* parent = object->GetParent();
        return parent ? parent : static_cast<CZR_NuboObject*>(page->GetRoot());
    };
    auto lastChild = [](CZR_NuboObject* object) {
        return object->GetChildren().empty() ? nullptr : object->GetChildren().back().get();
    };
    // A container that is collapsed or empty has no child row beneath it, so a deeper drop right
    // below it can go inside. An expanded one with children has its own child as the next row, and
    // the level of that row decides instead.
    const bool aboveTakes = above && IsListContainer(above) && (!above->IsExpanded() || above->GetChildren().empty());
    if (below) {
        if (level == belowLevel) {
            container = parentOf(below);
            reference = below;
        } else if (level > belowLevel) {
            // At the very top there is no row above whose container could take a deeper drop.
            if (!above)
                return false;
            // Deeper than the row below: the deepest container on the path from the row above.
            if (aboveTakes) {
                container = above;
                // The last child is the container's top row, so the drop becomes its new top row.
                reference = lastChild(above);
            } else {
                container = parentOf(above);
            }
        } else {
            // A level shallower than the row below would cut through the container that holds that
            // row, so no parent fits.
            return false;
        }
    } else {
        // Below the last row.
        if (level > aboveLevel) {
            // With no row below and at least one row in the list, the row above exists here.
            if (!IsListContainer(above))
                return false;
            container = above;
            reference = lastChild(above);
        } else {
            // The container whose children stand at the level asked for, so the drop lands where
            // the indicator shows it.
            container = parentOf(above);
            // Starts from the container whose children stand at the last row's level and climbs
            // once for each level less. A last row at level 3 with level 1 asked for climbs twice;
            // the root ends the climb in any case.
            for (int depth = aboveLevel; depth > level && container != page->GetRoot(); --depth)
                container = parentOf(container);
        }
    }
    // Moving an object into itself or its own descendant would tie the tree into a loop.
    if (!container || IsInsideSelection(container, page->GetSelection()))
        return false;
    // An object that is about to move cannot mark the place. With children A, B, C, where B and C
    // are selected and C is the reference, the loop settles on A; if no earlier child stays, the
    // reference becomes null.
    if (reference && (reference->IsSelected() || page->GetSelection().Contains(reference))) {
        // The nearest earlier sibling that stays where it is.
        CZR_NuboObject* earlier = nullptr;
        for (const auto& child : container->GetChildren()) {
            if (child.get() == reference)
                break;
            if (!child->IsSelected() && !page->GetSelection().Contains(child.get()))
                earlier = child.get();
        }
        reference = earlier;
    }
    return true;
}

bool CZR_NuboControlLayersUI::DropSelection(int gap, int level)
{
    CZR_NuboObject* container = nullptr;
    CZR_NuboObject* reference = nullptr;
    if (!FindDropTarget(gap, level, container, reference)) {
        if (m_workspaceBase) {
            m_workspaceBase->RedrawCanvas();
            m_workspaceBase->UpdateLayersScrollRange();
        }
        // Even a refused drop ends in a refresh, because the drop indicator is still on the window
        // and has to be painted over.
        MarkRowsDirty();
        Refresh();
        return false;
    }
    // The host needs no check here: without one there is no page, and FindDropTarget has already
    // refused.
    m_workspaceBase->MoveSelectedLayers(container, reference);
    MarkRowsDirty();
    Refresh();
    return true;
}

void CZR_NuboControlLayersUI::DrawRowBackground(const RECT& rect, bool selected)
{
    // The positions 12 and 28 are the middles of the eye and lock boxes that LayoutColumns sets.
    DrawListRowBackground(m_back, rect, selected, ListRowStyle{m_contentX, 2.0, {12, 28}});
}

void CZR_NuboControlLayersUI::BeginThumbnailPass()
{
    // Each drawn object is stamped with the number of its pass, so an older stamp means the object
    // was out of view this time, and a higher one that it was seen more recently.
    ++m_thumbnailPass;
}

void CZR_NuboControlLayersUI::MarkThumbnailDrawn(CZR_NuboObject* object)
{
    m_thumbnails[object] = m_thumbnailPass;
}

bool CZR_NuboControlLayersUI::IsThumbnailRegistered(const CZR_NuboObject* object) const
{
    return m_thumbnails.count(const_cast<CZR_NuboObject*>(object)) != 0;
}

// Frees the thumbnails of objects that have been out of view longest, beyond the kKeptThumbnails
// most recent. Objects drawn in this pass are not candidates. It must run after the visible rows
// are drawn, or their stamps would still be old.
void CZR_NuboControlLayersUI::EndThumbnailPass(CZR_NuboPage* page)
{
    std::vector<std::pair<uint64_t, CZR_NuboObject*>> outOfView;
    for (const auto& [object, pass] : m_thumbnails)
        if (pass != m_thumbnailPass)
            outOfView.emplace_back(pass, object);
    // Most calls can stop here, before the cost of walking the whole page.
    if (outOfView.size() <= kKeptThumbnails)
        return;
    // The register may name objects deleted since they were drawn: only objects still on the page
    // are touched.
    std::unordered_set<const CZR_NuboObject*> alive;
    if (page && page->GetRoot()) {
        std::vector<const CZR_NuboObject*> stack{page->GetRoot()};
        while (!stack.empty()) {
            const CZR_NuboObject* object = stack.back();
            stack.pop_back();
            // Includes objects inside collapsed containers, which have no row but can still own a
            // thumbnail from earlier.
            alive.insert(object);
            for (const auto& child : object->GetChildren())
                stack.push_back(child.get());
        }
    }
    // The most recently drawn stay.
    std::sort(outOfView.begin(), outOfView.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = kKeptThumbnails; i < outOfView.size(); ++i) {
        CZR_NuboObject* object = outOfView[i].second;
        // Until the check against the live objects the pointer serves only as a key, since it may
        // point to a deleted object. The entry goes either way, so deleted objects do not pile up
        // in the register.
        m_thumbnails.erase(object);
        if (!alive.count(object))
            continue;
        // Shrinking the object's thumbnail surface frees it; the object redraws it at full size the
        // next time it is asked for.
        if (CZR_NuboGraphicsContext* thumbnail = object->GetLayerThumbnail())
            (void)thumbnail->CreateSurface(1, 1, kSurfaceArgb32);
    }
}

// ---- The list ------------------------------------------------------------------------------------

CZR_NuboControlLayers::CZR_NuboControlLayers(LayerListHost* workspace)
    : CZR_NuboControlLayersUI(workspace), m_workspace(workspace)
{
    m_overlayFlag = 0;
    m_contentHeight = 0;
    m_firstVisibleRow = 0;
    m_bufferWidth = kBufferWidth;
    m_bufferHeight = 0;
    g_layersClass.name = u"WNDCLASS_CONTROLNUBOLAYER";
    g_layersClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_layersClass);
}

CZR_NuboControlLayers::~CZR_NuboControlLayers()
{
    // The window may have been destroyed before this object, so it is checked before the timer is
    // stopped.
    if (m_thumbnailTimer && m_window && IsWindow(m_window))
        KillTimer(m_window, kThumbnailTimer);
    UnbindObject();
}

bool CZR_NuboControlLayers::OnAttached()
{
    return Setup();
}

bool CZR_NuboControlLayers::Setup()
{
    m_lastRowCount = 0;
    BindObject();
    // Windows sends double-click messages only to window classes with this style; otherwise the
    // second press would arrive as an ordinary one.
    if (m_window)
        SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    // The "Layer" menu is the Layers section's to show; the list only keeps the icons.
    m_rowHeight = kRowHeight;
    m_topMargin = 0;
    m_indent = kIndent;
    m_firstVisibleRow = 0;
    // The slot number picks the resource, so the order of kIconResources must match the icon slots
    // and the table must be at least as long as m_icons.
    for (size_t i = 0; i < m_icons.size(); ++i) {
        IconHandle& icon = m_icons[i].icon;
        icon.width = kIconSize;
        icon.height = kIconSize;
        if (!icon.icon)
            icon.icon = static_cast<HICON>(LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(kIconResources[i]),
                                                      IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    }
    m_bufferHeight = kInitialBufferHeight;
    // The list's pictures hold the screen's pixels (four a unit on a HiDPI screen), so its names,
    // icons and thumbnails are as sharp as the window system's own drawing.
    m_back.SetDeviceScale(WindowDeviceScale(m_window));
    // Both surfaces get the same scale, because the drop indicator is drawn on a copy of the
    // list's picture.
    m_overlay.SetDeviceScale(m_back.GetDeviceScale());
    (void)m_overlay.CreateSurface(m_bufferWidth, m_bufferHeight, kSurfaceWindow);
    (void)m_back.CreateSurface(m_bufferWidth, m_bufferHeight, kSurfaceWindow);
    GdiFont font;
    font.SetFaceName(u"Arial");
    font.SetSize(kFontSize);
    // The font is set after the surface is made; Render sets it again when it makes a new surface
    // for another scale or size.
    m_back.SetFont(font);
    LayoutColumns();
    return true;
}

// Without a window the size comes from m_detachedSize, so Render can lay out and draw the list
// unattached.
void CZR_NuboControlLayers::MeasureClient()
{
    if (m_window)
        ::GetClientRect(m_window, &m_clientRect);
    else
        m_clientRect = m_detachedSize;
}

int CZR_NuboControlLayers::GetFirstVisibleRow()
{
    m_firstVisibleRow = GetScrollRow();
    return m_firstVisibleRow;
}

void CZR_NuboControlLayers::GetViewRect(RECT& out)
{
    GetFirstVisibleRow();
    MeasureClient();
    out = m_clientRect;
}

bool CZR_NuboControlLayers::GetCursorPos(POINT& out) const
{
    out = POINT{0, 0};
    if (!m_window || !::GetCursorPos(&out))
        return false;
    return ScreenToClient(m_window, &out);
}

void CZR_NuboControlLayers::GetContentSize(int& width, int& height)
{
    width = 100;
    // The height is a number of rows and not of pixels, as the scroll position is also kept in
    // rows.
    height = GetRowCount();
}

void CZR_NuboControlLayers::ScrollTo(int x, int y)
{
    if (m_view)
        m_view->UpdateScrollBars(x, y);
    Refresh();
}

// Without a redraw nothing needs storing here, since the scroll row is read from the host at the
// next drawing.
void CZR_NuboControlLayers::OnScrolled(bool redraw)
{
    if (redraw)
        Refresh();
}

// Draws the visible rows into the back surface and leaves the window alone; Redraw does the
// copying. Rows are rebuilt here each time, so the picture matches the tree even if nobody marked
// the rows dirty.
void CZR_NuboControlLayers::Render()
{
    MeasureClient();
    // Moved to a screen of another scale: the pictures are made again at the new one.
    if (const int scale = WindowDeviceScale(m_window); scale != m_back.GetDeviceScale()) {
        m_back.SetDeviceScale(scale);
        m_overlay.SetDeviceScale(scale);
        if (m_back.GetCairo() && m_back.CreateSurface(m_bufferWidth, m_bufferHeight, kSurfaceWindow)) {
            GdiFont font;
            font.SetFaceName(u"Arial");
            font.SetSize(kFontSize);
            m_back.SetFont(font);
        }
    }
    if (!m_back.GetCairo()) {
        m_bufferHeight = std::max(m_bufferHeight, kInitialBufferHeight);
        if (!m_back.CreateSurface(m_bufferWidth, m_bufferHeight, kSurfaceWindow))
            return;
    }
    int first = GetFirstVisibleRow();
    CZR_NuboPage* page = m_workspace ? m_workspace->GetCurrentPage() : nullptr;
    m_rowNumber = 0;
    RebuildRows(page);
    const int height = std::max(0, static_cast<int>(m_clientRect.bottom - m_clientRect.top));
    // A partly visible row at the bottom counts as a whole one: a height of 250 with rows of 40
    // gives 6 + 1 = 7.
    const int visible = height / m_rowHeight + (height % m_rowHeight ? 1 : 0);
    const int count = GetRowCount();
    // The list can become shorter than the scroll position, for example after a folder is
    // collapsed. At row 12 with 10 rows left and 4 visible, the view steps back to row 8. The
    // host, the scroll bar and the cached row all get the new value, so that clicks hit the rows
    // that are drawn.
    if (first >= count && first > 0) {
        first = std::max(0, first - visible);
        SetScrollRow(first);
        if (m_view)
            m_view->SetScrollPosition(0, first);
        m_firstVisibleRow = first;
    }
    // The difference is negative when the first row lies past the end, so the result is held at
    // zero.
    const int shown = std::max(0, std::min(visible, count - first));
    m_contentHeight = m_rowHeight * count;
    // The buffer covers the whole list as it is shown, however few rows there are: a list taller
    // or wider than the buffer (a tall 4K window) would show unpainted parts below and beside it.
    const int needed = std::max(m_rowHeight * shown, height);
    const int wide = static_cast<int>(m_clientRect.right - m_clientRect.left);
    if (needed > m_bufferHeight || wide > m_bufferWidth) {
        // The surface only grows, so making the window smaller and larger again within the size
        // already reached does not create a new one.
        m_bufferHeight = std::max(needed, m_bufferHeight);
        m_bufferWidth = std::max(wide, m_bufferWidth);
        if (!m_back.CreateSurface(m_bufferWidth, m_bufferHeight, kSurfaceWindow))
            return;
        GdiFont font;
        font.SetFaceName(u"Arial");
        font.SetSize(kFontSize);
        m_back.SetFont(font);
    }
    // Clears what the previous drawing left, including rows below the end of a list that became
    // shorter.
    m_back.FillBackground(kBackground);
    if (page) {
        BeginThumbnailPass();
        RECT rect{0, 0, m_clientRect.right - m_clientRect.left, m_rowHeight};
        // Only rows in view are drawn, so a long list does not ask for the thumbnails of all its
        // objects.
        for (int i = first; i < first + shown; ++i) {
            DrawRow(m_rows[static_cast<size_t>(i)], rect);
            OffsetRect(&rect, 0, m_rowHeight);
        }
        EndThumbnailPass(page);
    }
    if (count != m_lastRowCount) {
        // Stored before the scroll bars are updated, so a drawing set off by that update finds the
        // count unchanged and does not ask again.
        m_lastRowCount = count;
        if (m_view)
            m_view->UpdateScrollBars(0, first);
    }
}

void CZR_NuboControlLayers::DrawRow(const LayerListRow& row, RECT rect)
{
    CZR_NuboObject* object = row.object;
    cairo_t* cr = m_back.GetCairo();
    // Stamped before the thumbnail is fetched, so that EndThumbnailPass does not free it at the
    // end of this same drawing.
    MarkThumbnailDrawn(object);
    rect.right = rect.left + (m_clientRect.right - m_clientRect.left);
    DrawRowBackground(rect, object->IsSelected());
    const int top = rect.top;
    const int level = row.level;
    const int iconTop = top + m_rowHeight / 2 - kIconSize / 2;
    m_back.Save();
    cairo_set_line_width(cr, 1.0);
    if (object->IsVisible())
        m_back.DrawIcon(m_icons[kIconEye].icon, 4, top + 8, kIconSize, kIconSize);
    if (object->IsLocked())
        m_back.DrawIcon(m_icons[kIconLock].icon, 20, top + 8, kIconSize, kIconSize);
    // Folders have no colour swatch, and OnMouseDown ignores a press in the colour column for
    // them.
    if (!IsLayerFolder(object)) {
        const RECT swatch{40, top + 4, 48, rect.bottom - 4};
        m_back.FillRect(swatch, object->GetLayerColor());
        m_back.StrokeRect(swatch, kBlack);
    }
    if (CZR_NuboGraphicsContext* thumbnail = RowThumbnail(object))
        thumbnail->PaintOnto(m_back, m_contentX + m_indent * level + 4, top + 3);
    // OnMouseDown works out the toggle's position from m_contentX plus 34 and the same indent; if
    // one moves, the other has to follow.
    const int toggleX = 90 + m_indent * level;
    const int kindX = 106 + m_indent * level;
    const bool expanded = object->IsExpanded();
    switch (object->GetKind()) {
    case kObjectKindGroup:
        m_back.DrawIcon(m_icons[expanded ? kIconExpandOpen : kIconExpandClosed].icon, toggleX, iconTop, kIconSize, kIconSize);
        m_back.DrawIcon(m_icons[expanded ? kIconGroupOpen : kIconGroupClosed].icon, kindX, iconTop, kIconSize, kIconSize);
        break;
    // Has an icon of its own but no toggle, since IsListContainer does not count this kind.
    case kObjectKindTextGroup:
        m_back.DrawIcon(m_icons[kIconText].icon, kindX, iconTop, kIconSize, kIconSize);
        break;
    case kObjectKindLayerFolder:
    case 19:
    case 23:
    case 24:
        m_back.DrawIcon(m_icons[expanded ? kIconExpandOpen : kIconExpandClosed].icon, toggleX, iconTop, kIconSize, kIconSize);
        m_back.DrawIcon(m_icons[expanded ? kIconFolderOpen : kIconFolderClosed].icon, kindX, iconTop, kIconSize, kIconSize);
        break;
    default:
        m_back.DrawIcon(m_icons[kIconOther].icon, kindX, iconTop, kIconSize, kIconSize);
        break;
    }
    m_back.Restore();
    m_back.Save();
    m_back.SetSourceColor(kBlack);
    if (const char16_t* name = object->GetName().GetText())
        m_back.DrawText(name, RECT{126 + m_indent * level, top, m_bufferWidth, rect.bottom - 12}, 0);
    m_back.Restore();
}

// Returns the old picture of a stale thumbnail at once and leaves the redrawing to a short timer,
// so a change to the page does not hold up the list. The timer's handler sets m_drawingThumbnails,
// which sends this method straight to the real drawing. An object with no earlier picture, or a
// list without a window, is drawn immediately.
CZR_NuboGraphicsContext* CZR_NuboControlLayers::RowThumbnail(CZR_NuboObject* object)
{
    if (m_window && !m_drawingThumbnails && object->IsThumbnailStale()) {
        if (CZR_NuboGraphicsContext* last = object->PeekLayerThumbnail()) {
            // A timer comes after every posted message: the keys typed meanwhile go first.
            if (!m_thumbnailTimer)
                m_thumbnailTimer = SetTimer(m_window, kThumbnailTimer, kThumbnailDelayMs, nullptr) != 0;
            // If the timer could not be started nothing would refresh the old picture later, so
            // the thumbnail is drawn now instead.
            if (m_thumbnailTimer)
                return last;
        }
    }
    return object->GetLayerThumbnail(m_back.GetDeviceScale());
}

// Draws the list anew and copies it straight to the window without waiting for a paint message.
// Render does not touch the overlay, so in overlay mode 1 the window gets whatever the overlay
// last held.
void CZR_NuboControlLayers::Redraw()
{
    MeasureClient();
    Render();
    if (!m_window)
        return;
    HDC dc = GetDC(m_window);
    if (!dc)
        return;
    const RECT source{0, 0, m_clientRect.right, m_clientRect.bottom};
    (m_overlayFlag == 1 ? m_overlay : m_back).StretchBlitToDC(source, dc, m_clientRect);
    ReleaseDC(m_window, dc);
}

void CZR_NuboControlLayers::Refresh()
{
    m_overlayFlag = 0;
    Redraw();
}

void CZR_NuboControlLayers::SetOverlayMode(int mode)
{
    m_overlayFlag = mode;
    Redraw();
}

bool CZR_NuboControlLayers::ChooseLayerColor(COLORREF current, COLORREF& chosen)
{
    return ChooseColorDialog(current, chosen, GetParentWindow());
}

bool CZR_NuboControlLayers::IsShiftDown() const
{
    // GetKeyState reports a pressed key in the top bit of a signed value, which makes it negative.
    return GetKeyState(VK_SHIFT) < 0;
}

void CZR_NuboControlLayers::ToggleRowFlag(CZR_NuboObject* object, bool lock)
{
    CZR_NuboPage* page = m_workspace->GetCurrentPage();
    if (lock) {
        object->SetLocked(!object->IsLocked());
        // Locking or hiding an object clears the whole selection, not just this object; unlocking
        // or showing it leaves the selection alone.
        if (object->IsLocked())
            page->GetSelection().DeselectAll();
    } else {
        object->SetVisible(!object->IsVisible());
        if (!object->IsVisible())
            page->GetSelection().DeselectAll();
    }
    // No undo step covers these: the main window marks the document modified instead.
    m_workspace->OnLayerAttributesChanged();
    Refresh();
    m_workspace->RedrawCanvas();
}

// Handles a press by column: eye, lock, colour, then the row itself. Only a press on the row's
// content outside the toggle arms a drag. A true result tells the window procedure that the
// message is dealt with.
bool CZR_NuboControlLayers::OnMouseDown(int x, int y)
{
    m_selectedOnPress = false;
    CZR_NuboPage* page = m_workspace ? m_workspace->GetCurrentPage() : nullptr;
    if (!page || !m_workspace->GetDocument())
        return false;
    CZR_NuboSelection& selection = page->GetSelection();
    const int first = GetFirstVisibleRow();
    // The row under the pointer counted from the top of the view, plus the scroll row: with rows
    // of 40 and 5 rows scrolled away, y = 130 gives 3 + 5 = 8.
    const int index = (y - m_topMargin) / m_rowHeight + first;
    m_rowNumber = 0;
    RebuildRows(page);
    // The test on y is needed besides the index, because integer division rounds towards zero and
    // a point just above the rows would otherwise count as the first one.
    if (y < m_topMargin || index < 0 || index >= GetRowCount()) {
        selection.DeselectAll();
        m_pressedObject = nullptr;
        Refresh();
        m_workspace->RedrawCanvas();
        m_workspace->OnSelectionChanged(true);
        return false;
    }
    // Copied, because the refreshes below rebuild m_rows and would leave a reference into it
    // dangling.
    const LayerListRow row = m_rows[static_cast<size_t>(index)];
    CZR_NuboObject* object = row.object;
    if (x >= 4 && x <= 20) {
        ToggleRowFlag(object, false);
        return true;
    }
    if (x > 20 && x <= 36) {
        ToggleRowFlag(object, true);
        return true;
    }
    if (x >= 44 && x <= 52) {
        if (IsLayerFolder(object))
            return true;
        COLORREF chosen = object->GetLayerColor();
        if (!ChooseLayerColor(object->GetLayerColor(), chosen))
            return true;
        // The colour goes to the object's layer object and not to the pressed object itself.
        if (CZR_NuboObject* layer = object->GetLayerObject())
            layer->SetLayerColor(chosen);
        m_workspace->OnLayerAttributesChanged();
        Refresh();
        m_workspace->RedrawCanvas();
        return true;
    }
    if (x < m_contentX) {
        Refresh();
        return false;
    }
    // An unselected row is selected at once, so a drag can carry it. A row that is already
    // selected is left as it is until the button comes up, so that a drag moves the whole
    // selection.
    if (!object->IsSelected()) {
        const bool shift = IsShiftDown();
        if (!shift)
            selection.DeselectAll();
        selection.Select(object, shift, true);
        m_workspace->OnSelectionChanged(true);
        m_workspace->RedrawCanvas();
        m_selectedOnPress = true;
    }
    const int toggleLeft = m_contentX + 32 + 2 + m_indent * row.level;
    if (IsListContainer(object) && x > toggleLeft && x < toggleLeft + 16) {
        object->SetExpanded(!object->IsExpanded());
        // The rows are rebuilt before the scroll range is updated, because opening or closing a
        // container changes their number.
        m_rowNumber = 0;
        RebuildRows(page);
        m_workspace->UpdateLayersScrollRange();
        Refresh();
        return true;
    }
    Refresh();
    m_pressedObject = object;
    m_pressX = x;
    m_pressY = y;
    // 0 is idle, 1 is pressed without having moved far enough, and 2 is dragging. A drop level of
    // -1 means that no drop position has been worked out yet.
    m_dragState = 1;
    m_dropLevel = -1;
    m_dropGap = 0;
    m_dropGapInView = 0;
    // With the mouse captured, moves and the release still arrive when the pointer leaves the
    // list.
    SetCapture();
    return true;
}

int CZR_NuboControlLayers::GetDropPosition(int x, int y, int& gapInView, int& level)
{
    int gap = y / m_rowHeight;
    // Past the middle of a row the gap below it is nearer: with rows of 40, y = 65 is 25 into the
    // second row and gives gap 2, while y = 55 gives gap 1.
    if (y % m_rowHeight > m_rowHeight / 2)
        ++gap;
    const int first = GetScrollRow();
    const int count = GetRowCount();
    const int absolute = std::clamp(gap + first, 0, count);
    gapInView = absolute - first;
    int minimum = 0;
    int span = 0;
    // The top gap allows only level 0. It also catches an empty list, so the next branch can read
    // the last row without a check.
    if (absolute == 0) {
        minimum = 0;
        span = 0;
    } else if (absolute == count) {
        const LayerListRow& last = m_rows[static_cast<size_t>(count - 1)];
        // Below the last row a drop may go to any level from 0 down to that row's own, and one
        // deeper if the row is a container.
        span = last.level + (IsListContainer(last.object) ? 1 : 0);
    } else {
        const LayerListRow& prev = m_rows[static_cast<size_t>(absolute - 1)];
        const LayerListRow& next = m_rows[static_cast<size_t>(absolute)];
        // Between two rows the level of the lower one is the least allowed. A row at level 3 above
        // one at level 1 allows 1 to 3; at equal levels only a collapsed or empty container above
        // allows one more.
        minimum = next.level;
        if (prev.level > next.level)
            span = prev.level - next.level;
        else if (IsListContainer(prev.object) && (prev.object->GetChildren().empty() || !prev.object->IsExpanded()))
            span = 1;
    }
    // The pointer's horizontal position asks for a level, and the clamp then holds it to what this
    // gap allows.
    level = std::max(0, (x - m_contentX - m_rowHeight) / m_indent);
    level = std::clamp(level, minimum, minimum + span);
    return absolute;
}

void CZR_NuboControlLayers::DrawDropIndicator()
{
    MeasureClient();
    if (!m_back.GetCairo())
        return;
    // The overlay must match the back surface in size and scale, which may have changed in Render
    // since the last drag.
    if (m_overlay.GetWidth() != m_back.GetWidth() || m_overlay.GetHeight() != m_back.GetHeight() ||
        m_overlay.GetSurfaceDeviceScale() != m_back.GetSurfaceDeviceScale())
        (void)m_overlay.CreateSurface(m_back.GetWidth(), m_back.GetHeight(), kSurfaceWindow);
    cairo_t* cr = m_overlay.GetCairo();
    if (!cr)
        return;
    // The line is drawn on a fresh copy, so each move erases the previous indicator without
    // rendering the rows again.
    m_back.CopyTo(nullptr, m_overlay, nullptr);
    const double lineY = static_cast<double>(m_dropGapInView) * m_rowHeight;
    const double lineX = static_cast<double>(m_indent + 16) * m_dropLevel + m_contentX + m_rowHeight;
    cairo_save(cr);
    cairo_set_line_width(cr, 2.0);
    SetSource(cr, kBlack);
    Line(cr, lineX, lineY, m_bufferWidth, lineY);
    cairo_stroke(cr);
    cairo_rectangle(cr, lineX, lineY - 2, 4, 4);
    if (m_dropLevel == 0) {
        cairo_fill(cr);
    } else {
        SetSource(cr, kWhite);
        // Keeps the square's path, so the stroke that follows can outline it in black. Level 0 is
        // marked by a solid black square instead.
        cairo_fill_preserve(cr);
        SetSource(cr, kBlack);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    if (m_window)
        m_overlay.BlitToWindow(m_window);
}

bool CZR_NuboControlLayers::OnMouseMove(int x, int y)
{
    if (m_dragState == 1) {
        // The move that crosses the threshold only changes the state; the position is first worked
        // out at the next move.
        if (std::abs(x - m_pressX) > kDragThreshold || std::abs(y - m_pressY) > kDragThreshold)
            m_dragState = 2;
    } else if (m_dragState == 2) {
        int gapInView = 0;
        int level = 0;
        m_dropGap = GetDropPosition(x, y, gapInView, level);
        m_dropGapInView = gapInView;
        m_dropLevel = level;
        DrawDropIndicator();
    }
    return false;
}

bool CZR_NuboControlLayers::OnMouseUp(int x, int y)
{
    ReleaseCapture();
    CZR_NuboPage* page = m_workspace ? m_workspace->GetCurrentPage() : nullptr;
    if (!page || !m_workspace->GetDocument()) {
        m_dragState = 0;
        return false;
    }
    if (m_dragState == 2) {
        // Set back before the drop, so moves that arrive while the host rearranges objects no
        // longer count as dragging.
        m_dragState = 0;
        // Released before any move past the threshold was measured: the drop is where it ends.
        if (m_dropLevel < 0) {
            int gapInView = 0;
            int level = 0;
            m_dropGap = GetDropPosition(x, y, gapInView, level);
            m_dropGapInView = gapInView;
            m_dropLevel = level;
        }
        DropSelection(m_dropGap, m_dropLevel);
        return false;
    }
    // A plain click on a row that is already selected narrows the selection to that row, which the
    // press held back in case a drag followed. With Shift, a row selected by this very press is
    // left alone, so it is not handed to Select twice.
    if (m_dragState == 1 && m_pressedObject && m_pressedObject->IsSelected()) {
        CZR_NuboSelection& selection = page->GetSelection();
        if (IsShiftDown()) {
            if (!m_selectedOnPress)
                selection.Select(m_pressedObject, true, true);
        } else {
            selection.DeselectAll();
            selection.Select(m_pressedObject, false, true);
        }
        m_workspace->OnSelectionChanged(true);
        m_workspace->RedrawCanvas();
        Refresh();
    }
    m_dragState = 0;
    return false;
}

bool CZR_NuboControlLayers::OnDoubleClick(int x, int y)
{
    MeasureClient();
    if (x < m_contentX || x >= m_clientRect.right || !m_workspace)
        return false;
    const int index = (y - m_topMargin) / m_rowHeight + GetFirstVisibleRow();
    // GetRowObject checks the index and rebuilds dirty rows, which makes the direct read of m_rows
    // below valid.
    if (y < m_topMargin || !GetRowObject(index))
        return false;
    const LayerListRow row = m_rows[static_cast<size_t>(index)];
    // Only a double click to the right of the thumbnail and the start of the toggle opens the
    // properties.
    if (x > m_contentX + m_indent * row.level + 32 + 14)
        m_workspace->ShowLayerProperties(row.object);
    return false;
}

LRESULT CZR_NuboControlLayers::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* list = dynamic_cast<CZR_NuboControlLayers*>(CZR_Control::FromWindow(hwnd));
    if (!list || list->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // These macros keep the sign, which matters while the mouse is captured: positions left of or
    // above the window are negative.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        // Copies the finished picture without rendering; changes reach the picture through Redraw.
        if (dc)
            list->m_back.StretchBlitToDC(paint.rcPaint, dc, paint.rcPaint);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        if (wParam != kThumbnailTimer)
            break;
        // A window timer repeats until it is stopped, and one redraw is enough.
        KillTimer(hwnd, kThumbnailTimer);
        list->m_thumbnailTimer = false;
        // While this is set, RowThumbnail draws stale thumbnails instead of starting the timer
        // again. Redraw is used rather than Refresh, so the overlay mode is kept.
        list->m_drawingThumbnails = true;
        list->Redraw();
        list->m_drawingThumbnails = false;
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
        if (list->OnMouseMove(x, y))
            return 0;
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (list->OnMouseDown(x, y))
            return 1;
        break;
    case WM_LBUTTONUP:
        SetFocus(hwnd);
        if (list->OnMouseUp(x, y))
            return 0;
        break;
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        if (list->OnDoubleClick(x, y))
            return 1;
        break;
    case WM_RBUTTONUP:
        SetFocus(hwnd);
        list->OnRightButtonUp(x, y);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
