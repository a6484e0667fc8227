/*
 * Builds the main window from its dialog template and keeps the parts in place as the window
 * changes size. The Create methods turn template placeholders into the properties panel and attach
 * controls to the remaining items. The first layout pass with both the quick bar and the status
 * bar present records where things start, and later passes work from those records and the panel's
 * width. Scrolling, keyboard focus and menu commands also arrive here; what these methods do not
 * handle themselves mostly goes to the CZR_NuboWorkspaceUI base class.
 */
#include "workspace/NuboWorkspaceDialog.h"

#include "canvas/NuboControlMatUI.h"
#include "canvas/NuboToolsUI.h"
#include "canvas/options/NuboFooterUI.h"
#include "platform/window/Dialog.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/ScrollBarControl.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlPageBar.h"
#include "ui/framework/Control.h"
#include "workspace/WorkspaceCanvasHost.h"
#include "workspace/NuboQuickbarUI.h"
#include "workspace/NuboStatusBarUI.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesParentView.h"
#include "workspace/panels/NuboPropertiesSectionUI4Document.h"
#include "workspace/panels/NuboPropertiesSectionUI4Text.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <algorithm>

namespace {

constexpr int kPageBarItem = 1106;
constexpr int kCanvasItem = 1079;
constexpr int kHorizontalScrollItem = 1689;
constexpr int kVerticalScrollItem = 1680;
constexpr int kPageButtonItem = 1131;
// These three are placeholders in the template. TakePlaceholder destroys them, and the side bar
// and the parent view are then created under the same ids.
constexpr int kSideBarItem = 1900;
constexpr int kPanelSplitItem = 1901;
constexpr int kParentViewItem = 1902;
// The narrowest the sections' area and the mat's side may become.
constexpr int kNarrowestView = 120;
// A section's scroll bar and the frame of its container beside the section.
constexpr int kSectionScrollRoom = 24;
constexpr int kNarrowestMat = 200;

// A bar's window keeps its distances to the window's edges: it grows with the width, and the
// bottom bar moves down with the height.
struct BarPlace {
    HWND window = nullptr;
    RECT start{};
};

} // namespace

// The tools panel, the options bar and the canvas take the host's pointer while they are being
// built, so the host has to be declared before them: members are built in the order of
// declaration, not in the order written here.
CZR_NuboWorkspaceDialog::CZR_NuboWorkspaceDialog()
    : m_canvasHost(std::make_unique<WorkspaceCanvasHost>(*this)),
      m_pageBar(std::make_unique<CZR_NuboControlPageBar>(this)),
      m_canvas(std::make_unique<CZR_NuboControlMat>(m_canvasHost.get())),
      m_pageButton(std::make_unique<CZR_Control>()),
      m_horizontal(std::make_unique<CZR_Control>()),
      m_vertical(std::make_unique<CZR_Control>()),
      m_toolsPanel(std::make_unique<CZR_NuboToolsPanel>(m_canvasHost.get())),
      m_optionsBar(std::make_unique<CZR_NuboFooterUI4>(m_canvasHost.get())),
      m_propSideBar(std::make_unique<CZR_NuboPropSideBarUI>(this)),
      m_propView(std::make_unique<CZR_NuboPropertiesParentView>(this)),
      m_propSplitBar(std::make_unique<CZR_NuboControlPropertiesSplitBar>(this)),
      m_properties(std::make_unique<CZR_NuboPropertiesUI4>(this))
{
}

CZR_NuboWorkspaceDialog::~CZR_NuboWorkspaceDialog()
{
    // The layout was given bare pointers to the controls, so it forgets them before any control
    // goes.
    m_layout.Clear();
    // Sections first (they leave the tabs), then the containers while their parent view lives.
    m_properties.reset();
    m_propSideBar.reset();
    m_propView.reset();
    m_propSplitBar.reset();
    m_optionsBar.reset();
    m_toolsPanel.reset();
}

void CZR_NuboWorkspaceDialog::CreateToolsPanel()
{
    // Has to run before the first full layout, which is when the tool column's starting place is
    // recorded.
    if (m_window)
        m_toolsPanel->CreatePanel(m_window);
}

void CZR_NuboWorkspaceDialog::CreateOptionsBar()
{
    if (m_window)
        m_optionsBar->Create(m_window);
}

namespace {

// The placeholder's rectangle in its dialog's client coordinates; the placeholder goes.
CZR_Rect TakePlaceholder(HWND dialog, int item)
{
    // Returned as it is when there is no dialog or no such item, so a missing placeholder gives a
    // default rectangle and not an error.
    CZR_Rect rect;
    HWND placeholder = dialog ? GetDlgItem(dialog, item) : nullptr;
    if (!placeholder)
        return rect;
    RECT screen{};
    ::GetWindowRect(placeholder, &screen);
    POINT corners[2] = {{screen.left, screen.top}, {screen.right, screen.bottom}};
    // With the client area's corner at 100, 50 on the screen, a placeholder from 300, 200 to 400,
    // 260 becomes 200, 150 to 300, 210.
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    rect = CZR_Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // Destroyed only after it has been measured, and before the caller creates a window under the
    // same id.
    DestroyWindow(placeholder);
    return rect;
}

} // namespace

void CZR_NuboWorkspaceDialog::CreatePropertiesPanel()
{
    if (!m_window)
        return;
    const CZR_Rect view = TakePlaceholder(m_window, kParentViewItem);
    const CZR_Rect bar = TakePlaceholder(m_window, kSideBarItem);
    m_propView->CreateIn(m_window, kParentViewItem, view);
    // The sections have to be attached before they are measured below; those without a window are
    // passed over.
    m_properties->AttachSections(m_propSideBar.get());
    m_properties->AttachTextSection(std::make_unique<CZR_NuboPropertiesSectionUI4Text>(this, m_properties.get()));
    // The panel starts wide enough for its widest section as its template lays it out (their
    // labels and boxes were cut at the panel's edge): the side bar, the split bar and the
    // section's scroll bar beside it.
    int widest = 0;
    for (int type = CZR_NuboPropSideBarUI::kFirstType; type <= CZR_NuboPropSideBarUI::kLastType; ++type)
        if (CZR_NuboPropertiesSectionUI4* section = m_properties->GetSection(type); section && section->GetWindow()) {
            RECT rect{};
            ::GetWindowRect(section->GetWindow(), &rect);
            widest = std::max<int>(widest, rect.right - rect.left);
        }
    // Only ever widens the panel here. A widest section of 300 asks for 324 plus the side bar and
    // the split bar.
    m_panelWidth = std::max(m_panelWidth, widest + kSideBarWidth + kPanelSplitWidth + kSectionScrollRoom);
    m_propSideBar->SetParentView(m_propView.get());
    m_propSideBar->CreateIn(m_window, kSideBarItem, bar);
    m_propSideBar->ResetLayoutLayersApart();
    m_propSideBar->UpdateDocumentTabIcon(m_document && m_document->GetProjectInfo().HasNotes());
}

void CZR_NuboWorkspaceDialog::CreatePropertiesSplitter()
{
    if (!m_window)
        return;
    const CZR_Rect split = TakePlaceholder(m_window, kPanelSplitItem);
    // Set before Create, so the bar has its thickness when its window is made.
    m_propSplitBar->thickness = kPanelSplitWidth;
    m_propSplitBar->Create(split, m_window);
}

void CZR_NuboWorkspaceDialog::WidenPropertiesPanel(int pixels)
{
    // A negative number narrows the panel. No limit is checked here because LayoutWindowParts
    // clamps the sum: in a client area 1000 wide, 400 widened by 500 ends at 800, leaving the mat
    // its 200.
    m_panelWidth += pixels;
    LayoutWindowParts();
}

void CZR_NuboWorkspaceDialog::CaptureWorkspaceLayout(CZR_NuboWorkspaceLayout& layout)
{
    CZR_NuboWorkspaceUI::CaptureWorkspaceLayout(layout);
    m_propSideBar->SaveLayout(layout);
}

void CZR_NuboWorkspaceDialog::ApplyWorkspaceLayout(CZR_NuboWorkspaceLayout* layout)
{
    CZR_NuboWorkspaceUI::ApplyWorkspaceLayout(layout);
    // The base class is called with a null layout too, but the side bar then stays as it is.
    if (layout)
        m_propSideBar->RestoreLayout(*layout);
}

void CZR_NuboWorkspaceDialog::RebuildMatSizeMenu()
{
    CZR_NuboWorkspaceUI::RebuildMatSizeMenu();
    // The cast relies on the kDocument slot holding the document section. Its presets are refilled
    // before the refresh, so that the refresh works with the new list.
    if (auto* document = static_cast<CZR_NuboPropertiesSectionUI4Document*>(
            m_properties ? m_properties->GetSection(CZR_NuboPropSideBarUI::kDocument) : nullptr)) {
        document->RefillMatPresets();
        document->Refresh();
    }
}

void CZR_NuboWorkspaceDialog::ShowBasicWorkspace()
{
    CZR_NuboWorkspaceUI::ShowBasicWorkspace();
    m_propSideBar->ResetLayout();
}

void CZR_NuboWorkspaceDialog::ShowAdvancedWorkspace()
{
    CZR_NuboWorkspaceUI::ShowAdvancedWorkspace();
    // The same arrangement CreatePropertiesPanel starts with; the basic workspace uses ResetLayout
    // instead.
    m_propSideBar->ResetLayoutLayersApart();
}

void CZR_NuboWorkspaceDialog::CreateWindowParts()
{
    m_pageBar->AttachToDialogItem(kPageBarItem, &m_window, 0);
    m_canvas->AttachToDialogItem(kCanvasItem, &m_window, 0);
    m_horizontal->AttachToDialogItem(kHorizontalScrollItem, &m_window, 0);
    m_vertical->AttachToDialogItem(kVerticalScrollItem, &m_window, 0);
    m_pageButton->AttachToDialogItem(kPageButtonItem, &m_window, 0);
    for (HWND bar : {m_horizontal->GetWindow(), m_vertical->GetWindow()}) {
        if (!bar)
            continue;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = 100;
        // With a range of 0 to 100 and a page of 96 the thumb nearly fills the bar and the
        // position can go from 0 to 5 (100 - 96 + 1).
        info.nPage = 96;
        info.nPos = 0;
        SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
    }
}

bool CZR_NuboWorkspaceDialog::OnActivate(bool activated)
{
    if (!m_window)
        return false;
    if (!activated) {
        HWND focus = ::GetFocus();
        // Only a control inside this window is remembered. If the focus is already elsewhere, null
        // is kept and the canvas gets the keyboard on return.
        m_focusWhenLeft = focus && IsChild(m_window, focus) ? focus : nullptr;
        return false;
    }
    GiveBackTheKeyboard();
    return true;
}

bool CZR_NuboWorkspaceDialog::OnFocus(bool gained)
{
    if (!gained || !m_window)
        return false;
    GiveBackTheKeyboard();
    return true;
}

namespace {

int TrackPosition(HWND bar)
{
    SCROLLINFO info{};
    // Asked from the bar itself, because the scroll message carries just 16 bits of the position.
    // A missing bar or a failed query gives 0.
    info.fMask = SIF_TRACKPOS;
    if (!bar || !SendMessageW(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info)))
        return 0;
    return info.nTrackPos;
}

} // namespace

bool CZR_NuboWorkspaceDialog::OnHScroll(WPARAM wParam, HWND control)
{
    // A null control means a window's own scroll bar and not one of these controls; that and
    // foreign bars go to the base class.
    if (!control || !m_horizontal || control != m_horizontal->GetWindow())
        return CZR_NuboWorkspaceUI::OnHScroll(wParam, control);
    ScrollByBar(true, LOWORD(wParam), TrackPosition(control));
    return true;
}

bool CZR_NuboWorkspaceDialog::OnVScroll(WPARAM wParam, HWND control)
{
    if (!control || !m_vertical || control != m_vertical->GetWindow())
        return CZR_NuboWorkspaceUI::OnVScroll(wParam, control);
    ScrollByBar(false, LOWORD(wParam), TrackPosition(control));
    return true;
}

void CZR_NuboWorkspaceDialog::GiveBackTheKeyboard()
{
    HWND back = m_focusWhenLeft;
    // Forgotten at once, so a remembered control is used for one return only.
    m_focusWhenLeft = nullptr;
    // The control may have been destroyed, moved out, hidden or disabled in the meantime, and then
    // the canvas takes its place.
    if (!back || !IsWindow(back) || !IsChild(m_window, back) || !IsWindowVisible(back) || !IsWindowEnabled(back))
        back = m_canvas ? m_canvas->GetWindowHandle() : nullptr;
    if (back && IsWindowVisible(back))
        ::SetFocus(back);
}

void CZR_NuboWorkspaceDialog::AdjustMenuItems()
{
    CZR_NuboWorkspaceUI::AdjustMenuItems();
    RemoveMenu(m_helpMenu.GetMenu(), 33294, MF_BYCOMMAND);
    RemoveMenu(m_cutterBarMenu.GetMenu(), 33405, MF_BYCOMMAND);
    RebuildCutterMenu();
    // Comes last, so the "Cut with" label is written after the menu has been rebuilt.
    ApplyActiveCutter();
}

void CZR_NuboWorkspaceDialog::RebuildPagesMenu()
{
    CZR_NuboWorkspaceUI::RebuildPagesMenu();
    if (m_pageBar)
        m_pageBar->Invalidate();
}

void CZR_NuboWorkspaceDialog::LayoutWindowParts()
{
    if (!m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    BarPlace s_quick;
    BarPlace s_status;
    if (!m_laidOut) {
        // Sizing that happens before both bars exist is ignored. Otherwise the starting places
        // would be recorded too early, and they are recorded just once.
        if (!m_quickbar || !m_statusBar || !m_quickbar->GetWindow() || !m_statusBar->GetWindow())
            return;
        m_laidOut = true;
        // Later passes measure from this size and not from the previous pass, so rounding and
        // clamping do not add up over many resizes.
        m_startClient = client;
        m_layout.Add(m_canvas.get(), false, false, true, true);
        m_layout.Add(m_horizontal.get(), false, true, true, false);
        m_layout.Add(m_vertical.get(), true, false, false, true);
        // The page tabs run under the mat and its scroll bar, so they follow the window's bottom.
        m_layout.Add(m_pageBar.get(), false, true, true, false);
        m_layout.Add(m_pageButton.get(), true, true, false, false);
        auto place = [this](HWND bar, BarPlace& out) {
            out.window = bar;
            ::GetWindowRect(bar, &out.start);
            POINT corners[2] = {{out.start.left, out.start.top}, {out.start.right, out.start.bottom}};
            ScreenToClient(m_window, &corners[0]);
            ScreenToClient(m_window, &corners[1]);
            out.start = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        };
        place(m_quickbar->GetWindow(), s_quick);
        place(m_statusBar->GetWindow(), s_status);
        m_quickStart = s_quick.start;
        m_statusStart = s_status.start;
        // The options strip and the tool column may be absent, but their starting places are taken
        // in this pass alone.
        if (HWND options = m_optionsBar->GetWindow()) {
            BarPlace s_options;
            place(options, s_options);
            m_optionsStart = s_options.start;
        }
        if (HWND tools = m_toolsPanel->GetWindow()) {
            BarPlace s_tools;
            place(tools, s_tools);
            m_toolsStart = s_tools.start;
        }
        // The panel stands beside the mat from its top down to the status bar.
        CZR_Rect mat;
        m_canvas->GetRectInParent(mat);
        m_panelTop = mat.top;
    }
    // If the window started at 1000 by 700 and is now 1200 by 800, dx is 200 and dy is 100.
    const int dx = client.right - m_startClient.right;
    const int dy = client.bottom - m_startClient.bottom;
    // The panel keeps its width within limits; the mat's side gives up what the panel takes.
    const int widest = std::max(kSideBarWidth + kPanelSplitWidth + kNarrowestView, int(client.right) - kNarrowestMat);
    // std::clamp needs its lower limit not to exceed the upper one, which the max above ensures:
    // at a width of 250 the mat's share would leave 50, so the panel's minimum is used for both.
    m_panelWidth = std::clamp(m_panelWidth, kSideBarWidth + kPanelSplitWidth + kNarrowestView, widest);
    // The mat's group sees a window narrower by the panel: with dx 200 and a panel of 300 it is
    // laid out for -100, so a mat that began by reaching 1000 ends at 900, where the panel starts.
    m_layout.Apply(dx - m_panelWidth, dy);
    const int panelLeft = client.right - m_panelWidth;
    const int panelBottom = m_statusStart.top + dy;
    // At least 1, for a window too low to leave the panel any room.
    const int panelHeight = std::max(1, panelBottom - m_panelTop);
    if (m_propSplitBar->GetWindow()) {
        m_propSplitBar->SetRect(CZR_Rect{panelLeft, m_panelTop, panelLeft + kPanelSplitWidth, panelBottom});
        // Dragging gets its limits from the same smallest widths as the clamp above, and they are
        // renewed here because the right one moves with the window.
        m_propSplitBar->leftLimit = kNarrowestMat;
        m_propSplitBar->rightLimit = client.right - kSideBarWidth - kNarrowestView;
    }
    const int barLeft = panelLeft + kPanelSplitWidth;
    if (m_propSideBar->GetWindow())
        MoveWindow(m_propSideBar->GetWindow(), barLeft, m_panelTop, kSideBarWidth, panelHeight, TRUE);
    if (m_propView->GetWindow())
        m_propView->SetRect(CZR_Rect{barLeft + kSideBarWidth, m_panelTop, int(client.right), panelBottom});
    if (HWND quick = m_quickbar ? m_quickbar->GetWindow() : nullptr)
        MoveWindow(quick, m_quickStart.left, m_quickStart.top, m_quickStart.right - m_quickStart.left + dx,
                   m_quickStart.bottom - m_quickStart.top, TRUE);
    // The options strip grows with the width; the tool bar keeps its column at the left.
    if (HWND options = m_optionsBar->GetWindow())
        MoveWindow(options, m_optionsStart.left, m_optionsStart.top,
                   m_optionsStart.right - m_optionsStart.left + dx, m_optionsStart.bottom - m_optionsStart.top, TRUE);
    // The tool column follows the window's height and never reaches under the status bar: in a
    // short window its lower buttons are cut off rather than laid over the zoom box.
    if (HWND tools = m_toolsPanel->GetWindow()) {
        const int statusTop = m_statusStart.top + dy;
        // If the column began with its bottom at 720 and the status bar at 690, a window 200 lower
        // gives 520 and 490, and the column ends at 490.
        const int toolsBottom = std::min<int>(m_toolsStart.bottom + dy, statusTop);
        MoveWindow(tools, m_toolsStart.left, m_toolsStart.top, m_toolsStart.right - m_toolsStart.left,
                   std::max<int>(0, toolsBottom - m_toolsStart.top), TRUE);
    }
    if (HWND status = m_statusBar ? m_statusBar->GetWindow() : nullptr)
        MoveWindow(status, m_statusStart.left, m_statusStart.top + dy, m_statusStart.right - m_statusStart.left + dx,
                   m_statusStart.bottom - m_statusStart.top, TRUE);
}

bool CZR_NuboWorkspaceDialog::OnSize(int clientWidth, int clientHeight)
{
    return CZR_NuboWorkspaceUI::OnSize(clientWidth, clientHeight);
}

bool CZR_NuboWorkspaceDialog::OnCommand(int id, const DialogMessage&)
{
    // The range follows the number of items in the menu: three items cover the first id and the
    // two after it, as list places 0 to 2. GetMenuItemCount gives -1 on failure, which leaves the
    // range empty. An id in the range counts as handled even if the list has no such entry.
    if (id >= kRecentCommandFirst && id < kRecentCommandFirst + GetMenuItemCount(GetRecentProjectsMenu().GetMenu())) {
        if (const FilePath* path = GetRecentProjects().GetAt(static_cast<size_t>(id - kRecentCommandFirst)))
            OpenPath(*path, 4);
        return true;
    }
    if (OnFontMenuCommand(id) || OnWorkspaceLayoutCommand(id)) {
        // After a font or layout command the canvas tools are reset; the commands further down do
        // not do this here.
        if (CZR_NuboControlMatUI* canvas = GetCanvas())
            canvas->ResetTools();
        return true;
    }
    if (OnCutterMenuCommand(id))
        return true;
    if (OnBaseCommand(id))
        return true;
    // The table is the last resort: an id that none of the handlers above took and that has no
    // entry gives false.
    const WorkspaceCommandEntry* entry = FindCommandEntry(GetDialogCommandTable(), id);
    return entry && Perform(*entry);
}
