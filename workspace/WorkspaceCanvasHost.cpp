#include "workspace/WorkspaceCanvasHost.h"

#include "canvas/NuboControlMatUI.h"
#include "document/NuboDocument.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Dialog.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/ScrollBarControl.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboStatusBarUI.h"
#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>

namespace {

constexpr int kHorizontalScrollItem = 1689;
constexpr int kVerticalScrollItem = 1680;

void SetBarRange(HWND dialog, int item, int maximum)
{
    HWND bar = dialog ? GetDlgItem(dialog, item) : nullptr;
    if (!bar)
        return;
    SCROLLINFO info{};
    info.fMask = SIF_RANGE;
    info.nMin = 0;
    info.nMax = std::max(maximum, 0);
    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
}

void CheckOnly(HMENU menu, int first, int last, int checked)
{
    if (!menu)
        return;
    for (int id = first; id <= last; ++id)
        CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (id == checked ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

CZR_NuboDocument* WorkspaceCanvasHost::GetDocument()
{
    return m_workspace.GetDocument();
}

void WorkspaceCanvasHost::SetStatusText(const char16_t* text)
{
    m_workspace.SetStatusText(text ? text : u"");
}

void WorkspaceCanvasHost::SetStatusTextAt(int field, const char16_t* text)
{
    if (field == 0) {
        SetStatusText(text);
        return;
    }
    if (CZR_NuboStatusBarUI* bar = m_workspace.GetStatusBar())
        bar->SetText(text ? text : u"", field);
}

bool WorkspaceCanvasHost::DeleteSelection()
{
    return m_workspace.DeleteSelection();
}

CZR_Printer* WorkspaceCanvasHost::GetPrinter()
{
    return &m_workspace.GetPrinter();
}

void WorkspaceCanvasHost::ShowCursorPosition(double x, double y)
{
    m_workspace.ShowCursorPosition(x, y);
}

void WorkspaceCanvasHost::ZoomIn()
{
    m_workspace.ZoomIn();
}

void WorkspaceCanvasHost::ZoomOut()
{
    m_workspace.ZoomOut();
}

void WorkspaceCanvasHost::SetScrollRange(int maxX, int maxY)
{
    SetBarRange(m_workspace.GetWindow(), kHorizontalScrollItem, maxX);
    SetBarRange(m_workspace.GetWindow(), kVerticalScrollItem, maxY);
}

void WorkspaceCanvasHost::SetScrollPosition(int x, int y)
{
    m_workspace.SetScrollPosition(x, y);
}

void WorkspaceCanvasHost::GetScrollPosition(int& x, int& y)
{
    m_workspace.GetScrollPosition(x, y);
}

void WorkspaceCanvasHost::UpdateCanvasExtent()
{
    int x = 0;
    int y = 0;
    if (CZR_NuboControlMatUI* canvas = m_workspace.GetCanvas())
        canvas->GetScrollExtent(x, y);
    SetScrollRange(x, y);
}

void WorkspaceCanvasHost::OnCommand(int id)
{
    m_workspace.OnCommand(id, DialogMessage{m_workspace.GetWindow(), WM_COMMAND, static_cast<WPARAM>(id), 0});
}

bool WorkspaceCanvasHost::SelectTool(int tool, bool fit)
{
    return m_workspace.SelectTool(tool, fit);
}

// Stub: the properties panel and the options bar of the main window follow the selection; nothing
// is refreshed until they exist.
void WorkspaceCanvasHost::OnSelectionChanged(CZR_NuboSelection*, int)
{
    m_workspace.UpdateSelectionMenus();
}

void WorkspaceCanvasHost::LeavePreviewMode(bool destroyWindow)
{
    m_workspace.EndPreviewMode(destroyWindow);
}

std::unique_ptr<NuboUndoRecorder> WorkspaceCanvasHost::NewUndoAction(unsigned nameStringId, int flags)
{
    return m_workspace.NewUndoAction(nameStringId, flags);
}

void WorkspaceCanvasHost::PushUndoAction(std::unique_ptr<NuboUndoRecorder> action)
{
    m_workspace.PushUndoAction(std::move(action));
}

void WorkspaceCanvasHost::UpdateMatSizeChecks(HMENU menu)
{
    CZR_NuboDocument* document = GetDocument();
    if (!menu || !document)
        return;
    const int checked = FindMatSizeCommand(document->GetMatWidth(), document->GetMatHeight());
    for (int id : {32796, 32797, 33199, 33444, 33445, 33200})
        CheckMenuItem(menu, static_cast<UINT>(id),
                      MF_BYCOMMAND | (id == checked || (checked == 0 && id == 33200) ? MF_CHECKED : MF_UNCHECKED));
}

void WorkspaceCanvasHost::UpdateMaterialSizeChecks(HMENU menu)
{
    if (menu) // the window's own material menu is not on its menu bar
        m_workspace.UpdateMaterialSizeChecks(menu);
}

void WorkspaceCanvasHost::UpdateRulerUnitChecks(HMENU menu)
{
    CZR_NuboDocument* document = GetDocument();
    const int unit = document ? document->GetUnits() : 0;
    CheckOnly(menu, 33244, 33246, unit == 2 ? 33245 : unit == 1 ? 33246 : 33244);
}

void WorkspaceCanvasHost::UpdatePathMenuItems(HMENU menu)
{
    m_workspace.UpdatePathMenuItems(menu);
}
