// The two built-in window layouts and the layouts the user saved.

#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>

#include "dialogs/preferences/NuboPreferences.h"
#include "dialogs/preferences/NuboWorkspaceDialogs.h"
#include "document/NuboDocument.h"
#include "platform/window/Menu.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowHelpers.h"

namespace {

constexpr UINT kBasicWorkspaceItem = 32896;
constexpr UINT kAdvancedWorkspaceItem = 32897;
// current_workspace of saved layout n is this plus n.
constexpr int kSavedWorkspaceFirst = 100;

} // namespace

void CZR_NuboWorkspaceUI::ChooseWorkspace(int id)
{
    if (id == 32896)
        ShowBasicWorkspace();
    else if (id == 32897)
        ShowAdvancedWorkspace();
    else
        return;
    if (GetNuboPreferences().auto_scale_mat_to_fit_window)
        FitToWindow();
}

void CZR_NuboWorkspaceUI::ShowBasicWorkspace()
{
    ArrangeBuiltInWorkspace(0);
}

void CZR_NuboWorkspaceUI::ShowAdvancedWorkspace()
{
    ArrangeBuiltInWorkspace(1);
}

void CZR_NuboWorkspaceUI::ArrangeBuiltInWorkspace(int kind)
{
    GetNuboPreferences().current_workspace = kind;
    UpdateWorkspaceChecks();
    RECT area{};
    if (!GetMonitorWorkArea(area, m_window))
        return;
    if (m_document) {
        m_document->SetUnits(0);
        m_document->SetOrientation(1, false);
        m_document->UpdateCutArea();
    }
    // There is no library window beside the main window here, so the main window takes the whole
    // work area: on a small laptop screen every tool and the Layers panel stay in reach. The work
    // area leaves room for the desktop's frame, so the title bar and the frame stay on the screen.
    if (m_window)
        MoveWindow(m_window, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    UpdateRulerUnitChecks();
    ApplyMatOrientation();
}

void CZR_NuboWorkspaceUI::UpdateWorkspaceChecks()
{
    HMENU menu = m_workspaceMenu.GetMenu();
    if (!menu)
        return;
    const int current = GetNuboPreferences().current_workspace;
    auto check = [menu](UINT id, bool on) { CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(kBasicWorkspaceItem, current == 0);
    check(kAdvancedWorkspaceItem, current == 1);
    for (int n = 0; n < m_workspaceMenuSize; ++n)
        check(static_cast<UINT>(kWorkspaceCommandFirst + n), current == kSavedWorkspaceFirst + n);
}

void CZR_NuboWorkspaceUI::ApplyWorkspaceLayout(CZR_NuboWorkspaceLayout* layout)
{
    UpdateWorkspaceChecks();
    if (!layout || !m_window)
        return;
    // A layout saved on a larger screen is brought onto this one, so the status bar at the window's
    // bottom is never off the screen; a rectangle that fits stays where it was saved.
    int x = layout->mainx, y = layout->mainy, width = layout->mainw, height = layout->mainh;
    RECT area{};
    if (GetMonitorWorkArea(area, m_window)) {
        width = std::min<int>(width, area.right - area.left);
        height = std::min<int>(height, area.bottom - area.top);
        x = std::clamp<int>(x, area.left, area.right - width);
        y = std::clamp<int>(y, area.top, area.bottom - height);
    }
    MoveWindow(m_window, x, y, width, height, TRUE);
    if (layout->mainmax)
        ShowWindow(m_window, SW_MAXIMIZE);
}

void CZR_NuboWorkspaceUI::CaptureWorkspaceLayout(CZR_NuboWorkspaceLayout& layout)
{
    if (m_document) {
        layout.matUnits = m_document->GetUnits();
        layout.matOrientation = m_document->GetOrientation();
        layout.matWU = m_document->GetMatWidth() / 10;
        layout.matHU = m_document->GetMatHeight() / 10;
    }
    if (m_window) {
        RECT rect{};
        GetWindowRect(m_window, &rect);
        layout.mainx = rect.left;
        layout.mainy = rect.top;
        layout.mainw = rect.right - rect.left;
        layout.mainh = rect.bottom - rect.top;
        layout.mainmax = IsZoomed(m_window) != FALSE;
    }
}

void CZR_NuboWorkspaceUI::SaveWorkspace()
{
    auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
    CZR_NuboSaveWorkspaceDialog dialog(GetNuboPreferences(), layout.get());
    if (dialog.RunModal(kSaveWorkspaceTemplate, m_window, 2111) != IDOK)
        return;
    CaptureWorkspaceLayout(*layout);
    layout->modified = true;
    GetNuboPreferences().AddOrReplaceWorkspace(layout);
    RebuildWorkspaceMenu();
}

void CZR_NuboWorkspaceUI::ManageWorkspaces()
{
    RunManageWorkspaces(this, GetNuboPreferences());
}
