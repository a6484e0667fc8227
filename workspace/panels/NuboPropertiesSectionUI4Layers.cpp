/*
 * Keeps the layer list in step with the page and gives the list a way to reach the workspace.
 * AttachControls, InitControls and OnInitDialog bind the controls, load the menu and note the
 * sizes that OnSize later measures from. The list calls back through the LayerListHost methods,
 * which hand selection, redraw and move requests to the workspace. The first visible row is kept
 * in one place, the scroll bar or m_detachedRow, and SetScrollPos and GetScrollPos hide which.
 * Whatever changes the list's height or rows must be followed by UpdateScrollRange, or the
 * position may lie past the last row.
 */
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"

#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Dialog.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceUI.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <algorithm>

namespace {

constexpr unsigned kMoveLayerLabel = 64100;
constexpr unsigned kDeleteLayerTip = 64106;
constexpr unsigned kAddFolderTip = 64101;
constexpr int kPageRows = 5;
// Passed to the base section, and the answer of GetContentHeight until there is a window to
// measure.
constexpr int kStartHeight = 100;
// In pixels. OnSize does not let the list get narrower than this, even when the container does.
constexpr int kMinListWidth = 120;

} // namespace

// The bases are built before the members, so the LayerListHost part already exists when the
// header, list and buttons take this. A null panel is accepted and gives the controller base a
// null workspace.
CZR_NuboPropertiesSectionUI4Layers::CZR_NuboPropertiesSectionUI4Layers(CZR_NuboPropertiesUI4* panel)
    : CZR_NuboPropertiesSectionUI4(panel, kStartHeight),
      CZR_NuboLayersUI(panel ? panel->GetWorkspace() : nullptr),
      m_header(this),
      m_list(this),
      m_deleteButton(this, 2),
      m_spareButton(this, 0),
      m_folderButton(this, 1)
{
}

CZR_NuboPropertiesSectionUI4Layers::~CZR_NuboPropertiesSectionUI4Layers()
{
    // The button only borrows the handle and outlives this body, so it lets go of the menu before
    // DestroyMenu makes the handle invalid.
    m_menuButton.menu = nullptr;
    if (m_menu)
        DestroyMenu(m_menu);
    m_menu = nullptr;
}

// ---- The section ---------------------------------------------------------------------------------

bool CZR_NuboPropertiesSectionUI4Layers::AttachControls()
{
    Bind(m_list, kListItem);
    Bind(m_scrollBar, kScrollItem);
    m_scrollBar.lineStep = 1;
    // Nothing can scroll until UpdateScrollRange has counted the rows that do not fit.
    m_scrollBar.SetRange(0);
    // The new position is not passed on: the refreshed list asks for it through
    // GetLayersScrollRow.
    m_scrollBar.positionEvent.Subscribe([this](long) { ScrollListToBar(); });
    Bind(m_header, kHeaderItem);
    Bind(m_deleteButton, kDeleteButton);
    Bind(m_spareButton, kSpareButton);
    Bind(m_folderButton, kAddFolderButton);
    Bind(m_menuButton, kMenuButtonItem);
    // BeforeMenu gets this back as a void pointer and must cast it to this same class. With
    // several bases, a cast to another base type could give a wrong address.
    m_menuButton.SetClickCallback(BeforeMenu, this);
    m_menuButton.commandEvent.Subscribe([this](unsigned long id) { OnMenuCommand(id); });
    if (m_tooltips.Create(m_window)) {
        if (HWND button = GetDlgItem(m_window, kDeleteButton))
            m_tooltips.AddTool(button, kDeleteLayerTip);
        if (HWND button = GetDlgItem(m_window, kAddFolderButton))
            m_tooltips.AddTool(button, kAddFolderTip);
    }
    return true;
}

bool CZR_NuboPropertiesSectionUI4Layers::InitControls()
{
    // A menu that is already loaded is kept, so a second call does not leak the first handle. The
    // preferred resource module is tried first, and the program's own module serves when that one
    // has no such menu.
    if (!m_menu)
        m_menu = LoadMenuW(PreferredResourceModule(), MAKEINTRESOURCEW(kLayersMenu));
    if (!m_menu)
        m_menu = LoadMenuW(ProgramResourceModule(), MAKEINTRESOURCEW(kLayersMenu));
    m_menuButton.menu = m_menu;
    m_menuButton.firstSubmenu = true;
    UpdateLayersMenu(m_menu);
    return true;
}

// Records the client and list sizes as the template created them. OnSize works out total offsets
// from these and not from the previous size, so repeated resizing adds up no error. The anchors
// are cleared first, so a second run does not add a control twice.
bool CZR_NuboPropertiesSectionUI4Layers::OnInitDialog()
{
    CZR_NuboPropertiesSectionUI4::OnInitDialog();
    ::GetClientRect(m_window, &m_createdClient);
    m_contentHeight = m_createdClient.bottom;
    m_anchors.Clear();
    // The four flags read as move right, move down, grow wider, grow taller. The list takes up the
    // spare room in both directions, the bar follows its right edge, and the buttons stay under
    // it.
    m_anchors.Add(&m_header, false, false, true, false);
    m_anchors.Add(&m_list, false, false, true, true);
    m_anchors.Add(&m_scrollBar, true, false, false, true);
    m_anchors.Add(&m_deleteButton, false, true, false, false);
    m_anchors.Add(&m_spareButton, false, true, false, false);
    m_anchors.Add(&m_folderButton, false, true, false, false);
    // The menu button stands in the bottom row with the other buttons.
    m_anchors.Add(&m_menuButton, true, true, false, false);
    if (HWND list = m_list.GetWindow()) {
        RECT rect{};
        ::GetClientRect(list, &rect);
        m_createdList = SIZE{rect.right, rect.bottom};
    }
    return true;
}

int CZR_NuboPropertiesSectionUI4Layers::GetContentHeight()
{
    if (!m_window)
        return kStartHeight;
    RECT rect{};
    ::GetWindowRect(m_window, &rect);
    return rect.bottom - rect.top;
}

// Takes the list out of the created client height and puts one row back. With a client 200 high
// and a list 150 high, that is 50 plus kRowHeight. Before OnInitDialog has recorded a size the
// answer is 0.
int CZR_NuboPropertiesSectionUI4Layers::GetMinimumHeight()
{
    if (m_createdClient.bottom <= 0)
        return 0;
    return static_cast<int>(m_createdClient.bottom - m_createdList.cy) + CZR_NuboControlLayersUI::kRowHeight;
}

bool CZR_NuboPropertiesSectionUI4Layers::OnSize(int clientWidth, int clientHeight)
{
    // The rows are drawn 400 pixels wide at most: a wider section keeps its left side.
    if (clientWidth > kMaxWidth && m_window) {
        RECT rect{};
        ::GetWindowRect(m_window, &rect);
        // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its
        // parent's client coordinates, so the corner is converted to keep the section where it
        // stands.
        POINT corner{rect.left, rect.top};
        HWND parent = ::GetParent(m_window);
        if (parent && parent != HWND_MESSAGE)
            ScreenToClient(parent, &corner);
        // The window's frame is added to the client limit: a window 504 wide with a client of 500
        // becomes 400 + 4 = 404 wide. Nothing is laid out in this pass, as the size message that
        // MoveWindow causes brings the narrower client.
        MoveWindow(m_window, corner.x, corner.y, kMaxWidth + (rect.right - rect.left - clientWidth), rect.bottom - rect.top,
                   TRUE);
        return true;
    }
    // A container smaller than the template shrinks the list too (keeping a row and the toggle
    // columns), so the buttons stay in view and the scroll range reaches the last row.
    const int dx = std::max(kMinListWidth - static_cast<int>(m_createdList.cx),
                            clientWidth - static_cast<int>(m_createdClient.right));
    // Take a list created 150 high in a client 200 high. A client of 30 would give -170 and a
    // negative list height, so dy stops at kRowHeight - 150 and one row remains.
    const int dy = std::max(CZR_NuboControlLayersUI::kRowHeight - static_cast<int>(m_createdList.cy),
                            clientHeight - static_cast<int>(m_createdClient.bottom));
    // The order matters from here on. The anchors give the list its new height, UpdateScrollRange
    // measures that height and pulls the position into range, and only then are the rows drawn.
    m_anchors.Apply(dx, dy);
    m_list.MarkRowsDirty();
    UpdateScrollRange();
    m_list.Refresh();
    if (m_scrollBar.GetWindow())
        InvalidateRect(m_scrollBar.GetWindow(), nullptr, TRUE);
    return true;
}

// Fills the parent's client area, with the width already held to kMaxWidth so that OnSize need not
// move the window again. A parent with an empty client area leaves the size alone, but the list is
// refreshed all the same.
void CZR_NuboPropertiesSectionUI4Layers::FitToContainer()
{
    HWND parent = m_window ? ::GetParent(m_window) : nullptr;
    if (parent && parent != HWND_MESSAGE) {
        RECT client{};
        ::GetClientRect(parent, &client);
        if (client.right > 0 && client.bottom > 0)
            MoveWindow(m_window, 0, 0, std::min<int>(client.right, kMaxWidth), client.bottom, TRUE);
    }
    RefreshList();
}

bool CZR_NuboPropertiesSectionUI4Layers::OnCommand(int id, const DialogMessage& message)
{
    if (OnButtonCommand(id))
        return true;
    return CZR_NuboPropertiesSectionUI4::OnCommand(id, message);
}

bool CZR_NuboPropertiesSectionUI4Layers::OnDrawItem(int id, DRAWITEMSTRUCT* item)
{
    switch (id) {
    case kDeleteButton: m_deleteButton.Paint(item); return true;
    case kSpareButton: m_spareButton.Paint(item); return true;
    case kAddFolderButton: m_folderButton.Paint(item); return true;
    case kMenuButtonItem: m_menuButton.Paint(item); return true;
    default: return CZR_NuboPropertiesSectionUI4::OnDrawItem(id, item);
    }
}

bool CZR_NuboPropertiesSectionUI4Layers::PreTranslateMessage(const DialogMessage& message)
{
    if (message.message == WM_MOUSEWHEEL &&
        (message.window == m_window || (m_list.GetWindow() && message.window == m_list.GetWindow()))) {
        // One row per wheel message, whatever the size of its turn.
        const int delta = static_cast<short>(HIWORD(message.wParam));
        if (delta != 0) {
            // Turning the wheel forward gives a positive delta and goes one row up. SetScrollPos
            // handles both ends, so -1 at the first row stays at 0. The message still goes on to
            // the base class below.
            SetScrollPos(GetScrollPos() + (delta > 0 ? -1 : 1));
            m_list.Refresh();
        }
    }
    return CZR_NuboPropertiesSectionUI4::PreTranslateMessage(message);
}

// Brings the menu items up to date just before the menu opens, since the selection may have
// changed since InitControls.
bool CZR_NuboPropertiesSectionUI4Layers::BeforeMenu(CZR_NuboMenuButton*, void* section)
{
    auto* self = static_cast<CZR_NuboPropertiesSectionUI4Layers*>(section);
    self->UpdateLayersMenu(self->m_menu);
    return false;
}

void CZR_NuboPropertiesSectionUI4Layers::OnMenuCommand(unsigned long id)
{
    if (id != 0)
        RunCommand(static_cast<int>(id));
}

// ---- Scrolling -----------------------------------------------------------------------------------

void CZR_NuboPropertiesSectionUI4Layers::UpdateScrollRange()
{
    RECT client{};
    if (m_list.GetWindow())
        ::GetClientRect(m_list.GetWindow(), &client);
    // The number of rows that do not fit is also the last row that may stand first: if 12 rows
    // exist and 8 fit, positions run from 0 to 4. Without a list window the height counts as 0.
    const int hidden = m_list.GetOverflowRows(client.bottom - client.top, true);
    if (m_scrollBar.GetWindow()) {
        m_scrollBar.SetRange(hidden);
        m_scrollBar.pageDivisor = kPageRows;
        if (m_scrollBar.GetPosition() > hidden)
            (void)m_scrollBar.SetPosition(hidden);
    } else {
        // std::clamp needs a lower limit no greater than the upper one, so hidden must not be
        // negative.
        m_detachedRow = std::clamp(m_detachedRow, 0, hidden);
    }
}

void CZR_NuboPropertiesSectionUI4Layers::ScrollListToBar()
{
    m_list.Refresh();
}

void CZR_NuboPropertiesSectionUI4Layers::SetScrollPos(int row)
{
    row = std::max(0, row);
    if (!m_scrollBar.GetWindow()) {
        // No upper limit is applied here; UpdateScrollRange brings the row back into range later.
        m_detachedRow = row;
        return;
    }
    // A row past the range stops at its end.
    if (!m_scrollBar.SetPosition(row)) {
        // With the bar at 3 in a range of 4, a request for 9 that SetPosition refuses becomes
        // ScrollBy(6), which ends at 4.
        const int before = m_scrollBar.GetPosition();
        m_scrollBar.ScrollBy(row - before);
    }
}

int CZR_NuboPropertiesSectionUI4Layers::GetScrollPos()
{
    return m_scrollBar.GetWindow() ? std::max(0, m_scrollBar.GetPosition()) : m_detachedRow;
}

void CZR_NuboPropertiesSectionUI4Layers::RefreshRows(bool top)
{
    if (top)
        SetScrollPos(0);
    m_list.MarkRowsDirty();
    RefreshList();
}

void CZR_NuboPropertiesSectionUI4Layers::ShowSelectedRow()
{
    CZR_NuboPage* page = CurrentPage();
    HWND list = m_list.GetWindow();
    if (!page || !list || page->GetSelection().IsEmpty())
        return;
    // Must come before the SetScrollPos calls below, so that they work against the current number
    // of rows.
    UpdateScrollRange();
    const std::vector<LayerListRow>& rows = m_list.GetRows();
    const CZR_NuboSelection& selection = page->GetSelection();
    int found = -1;
    // The search follows the order of the rows, so the topmost selected row wins, whichever object
    // was selected first. Rows without an object are passed over.
    for (size_t i = 0; i < rows.size() && found < 0; ++i)
        if (rows[i].object && selection.Contains(rows[i].object))
            found = static_cast<int>(i);
    if (found < 0)
        return;
    RECT client{};
    ::GetClientRect(list, &client);
    // Only whole rows count. The minimum of 1 serves a list shorter than a row: with 0, the sum
    // below would scroll one row past the one sought.
    const int visible = std::max(1, static_cast<int>(client.bottom - client.top) / CZR_NuboControlLayersUI::kRowHeight);
    const int first = GetScrollPos();
    // Scrolls no further than needed. With 4 visible rows starting at row 2, row 1 becomes the
    // first row, while row 9 gives 9 - 4 + 1 = 6 and stands last in rows 6 to 9. Row 4 is in view
    // already, so nothing is redrawn.
    if (found < first)
        SetScrollPos(found);
    else if (found >= first + visible)
        SetScrollPos(found - visible + 1);
    else
        return;
    m_list.Refresh();
}

// ---- LayerListHost -------------------------------------------------------------------------------

CZR_NuboDocument* CZR_NuboPropertiesSectionUI4Layers::GetDocument() const
{
    return m_workspace ? m_workspace->GetDocument() : nullptr;
}

CZR_NuboPage* CZR_NuboPropertiesSectionUI4Layers::GetCurrentPage()
{
    return CurrentPage();
}

void CZR_NuboPropertiesSectionUI4Layers::RedrawCanvas()
{
    if (m_workspace)
        m_workspace->RedrawCanvas(0);
}

void CZR_NuboPropertiesSectionUI4Layers::OnSelectionChanged(bool notify)
{
    CZR_NuboPage* page = CurrentPage();
    if (!m_workspace || !page)
        return;
    // A click that emptied the selection leaves the panel's tabs where the user put them.
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    // The preference is shared by the whole program, so it is switched off just for the call below
    // and then put back. An early return added between the two would leave it off.
    const bool autoTabs = prefs.auto_prop_tabs;
    if (page->GetSelection().IsEmpty())
        prefs.auto_prop_tabs = false;
    m_workspace->OnSelectionChanged(&page->GetSelection(), notify ? 1 : 0);
    prefs.auto_prop_tabs = autoTabs;
}

void CZR_NuboPropertiesSectionUI4Layers::OnLayerAttributesChanged()
{
    if (m_workspace)
        m_workspace->MarkDocumentModified();
}

void CZR_NuboPropertiesSectionUI4Layers::MoveSelectedLayers(CZR_NuboObject* container, CZR_NuboObject* reference)
{
    CZR_NuboPage* page = CurrentPage();
    if (!page || !container)
        return;
    // The recorder is opened before the move and closed after it, so that it spans the change.
    // Without a recorder the layers still move, but no undo step is stored.
    std::unique_ptr<NuboUndoRecorder> action = m_workspace->NewUndoAction(kMoveLayerLabel, 1);
    if (action)
        action->BeginAction(1);
    const bool moved = page->MoveSelectionInto(container, reference);
    // Ownership passes to the workspace only for a move that took place. Otherwise the unique_ptr
    // drops the recorder on return, and no empty step reaches the undo list.
    if (action && moved) {
        action->EndAction(1);
        m_workspace->PushUndoAction(std::move(action));
    }
    m_workspace->RedrawCanvas(0);
    m_workspace->OnSelectionChanged(&page->GetSelection(), 1);
    // With false the list keeps its scroll position, so the user does not lose sight of the drop.
    RefreshRows(false);
}
