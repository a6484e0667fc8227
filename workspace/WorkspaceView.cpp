// The main window's view: zoom steps, the view switches of the View menu, the mat orientation,
// material size and ruler units, and the snap check marks.

#include "workspace/NuboWorkspaceUI.h"

#include "canvas/NuboControlMatUI.h"
#include "cutui/NuboCustomSizeDialogs.h"
#include "dialogs/preferences/NuboOptionsDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboStatusBarUI.h"

#include <algorithm>

namespace {

constexpr double kZoomStep = 0.1;
constexpr double kSmallestStepZoom = 0.1;
// Zoom Selection leaves half an inch around the selection (document units).
constexpr double kSelectionZoomMargin = 48.0;
constexpr unsigned kRotateObjectsCaption = 971;
constexpr unsigned kRotateObjectsText = 972;
constexpr unsigned kPreferencesTemplate = 859;

void Check(HMENU menu, UINT id, bool checked)
{
    if (menu)
        CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

// ---- Zoom ---------------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::ZoomAt(double factor, double x, double y)
{
    // A factor outside the accepted range keeps the stored one, and the canvas is zoomed at it.
    if (!Zoom(factor, x, y)) {
        const double stored = m_document ? m_document->GetMatZoom() : 1.0;
        Zoom(stored, x, y);
        return false;
    }
    return true;
}

void CZR_NuboWorkspaceUI::ZoomStep(double step)
{
    CZR_NuboControlMatUI* canvas = GetCanvas();
    if (!m_document || !canvas)
        return;
    double zoom = step == 0 ? 1.0 : m_document->GetMatZoom() + step;
    if (step < 0)
        zoom = std::max(zoom, kSmallestStepZoom);
    double x = 0;
    double y = 0;
    canvas->GetPlacementCentre(x, y);
    ZoomAt(zoom, x, y);
}

void CZR_NuboWorkspaceUI::ZoomIn()
{
    ZoomStep(kZoomStep);
}

void CZR_NuboWorkspaceUI::ZoomOut()
{
    ZoomStep(-kZoomStep);
}

void CZR_NuboWorkspaceUI::ActualSize()
{
    ZoomStep(0);
}

void CZR_NuboWorkspaceUI::ZoomSelection()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    NuboSelectionRect box;
    page->GetSelection().GetBounds(box, 0);
    CZR_NuboControlMatUI* canvas = GetCanvas();
    if (box.x1 - box.x0 <= 0 || box.y1 - box.y0 <= 0 || !canvas) {
        FitToWindow();
        return;
    }
    RECT rect{};
    rect.left = static_cast<LONG>(box.x0 - kSelectionZoomMargin);
    rect.top = static_cast<LONG>(box.y0 - kSelectionZoomMargin);
    rect.right = static_cast<LONG>(box.x1 + kSelectionZoomMargin);
    rect.bottom = static_cast<LONG>(box.y1 + kSelectionZoomMargin);
    canvas->ZoomToRect(rect);
    if (m_statusBar)
        m_statusBar->SetZoomText(m_document->GetMatZoom());
}

// ---- View switches ------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ToggleOutlinesOnly()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.outlines_only = !prefs.outlines_only;
    RedrawCanvas(1);
    Check(m_viewMenu.GetMenu(), 32981, prefs.outlines_only);
}

void CZR_NuboWorkspaceUI::ToggleRulers()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.show_rulers = !prefs.show_rulers;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->SetRulersVisible(prefs.show_rulers, true);
    Check(m_viewMenu.GetMenu(), 32872, prefs.show_rulers);
}

void CZR_NuboWorkspaceUI::ToggleMatCakeCircles()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.show_mat_cake_circles = !prefs.show_mat_cake_circles;
    RedrawCanvas(1);
    Check(m_viewMenu.GetMenu(), 33150, prefs.show_mat_cake_circles);
}

void CZR_NuboWorkspaceUI::ToggleGrid()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.show_grid = !prefs.show_grid;
    Check(m_viewMenu.GetMenu(), 33124, prefs.show_grid);
    RedrawCanvas(1);
}

void CZR_NuboWorkspaceUI::UpdateSnapMenu()
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    HMENU menu = m_snapMenu.GetMenu();
    if (!menu)
        return;
    Check(menu, 33456, prefs.snap_grid);
    Check(menu, 33453, prefs.snap_obj);
    Check(menu, 33454, prefs.snap_objc);
    Check(menu, 33455, prefs.snap_objl);
    const UINT state = MF_BYCOMMAND | (prefs.snap_obj ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, 33454, state);
    EnableMenuItem(menu, 33455, state);
}

// ---- Mat, material and units ------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ChooseMatOrientation(int id)
{
    if (!m_document || (id != 33195 && id != 33196))
        return;
    const int32_t orientation = id == 33195 ? 0 : 1;
    CZR_NuboPage* page = m_document->GetCurrentPage();
    const bool objects = page && page->GetRoot() && page->GetRoot()->GetChildCount() > 0;
    if (orientation != m_document->GetOrientation() && objects) {
        int32_t answer = IDNO;
        auto request = std::make_unique<MessageBoxRequest>(m_window, MB_YESNO | MB_ICONEXCLAMATION | MB_SETFOREGROUND,
                                                           nullptr, &answer);
        MessageBoxWithRequest(std::move(request), kRotateObjectsCaption, kRotateObjectsText);
        OnRotateObjectsAnswer(answer, orientation);
        return;
    }
    m_document->SetOrientation(orientation, false);
    m_document->UpdateCutArea();
    ApplyMatOrientation();
}

void CZR_NuboWorkspaceUI::OnRotateObjectsAnswer(int button, int orientation)
{
    if (!m_document || button == IDCANCEL)
        return;
    m_document->SetOrientation(orientation, button == IDYES);
    m_document->UpdateCutArea();
    if (button == IDYES)
        ++m_editsSinceSave;
    ApplyMatOrientation();
}

void CZR_NuboWorkspaceUI::ApplyMatOrientation()
{
    if (!m_document)
        return;
    Check(m_menuBar, 33195, m_document->GetOrientation() == 0);
    Check(m_menuBar, 33196, m_document->GetOrientation() == 1);
    if (CZR_NuboControlMatUI* canvas = GetCanvas()) {
        canvas->SetMaterialSize(m_document->GetMaterialWidth() / 1000.0, m_document->GetMaterialHeight() / 1000.0,
                                CanvasOrientationFlags(*m_document));
        canvas->SetMatOrientation(CanvasOrientationFlags(*m_document) | 4);
    }
    SetCanvasMatSize(m_document->GetMatWidth() / 1000.0, m_document->GetMatHeight() / 1000.0, 1);
}

bool CZR_NuboWorkspaceUI::SetMaterialSizeWithinMat(int32_t width, int32_t height)
{
    if (!m_document)
        return false;
    width = std::min(width, m_document->GetMatWidth());
    height = std::min(height, m_document->GetMatHeight());
    if (width < 1000 || height < 1000)
        return false;
    m_document->SetMaterialSize(width, height);
    UpdateMaterialSizeChecks();
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->SetMaterialSize(width / 1000.0, height / 1000.0, CanvasOrientationFlags(*m_document) | 4);
    RedrawCanvas(1);
    return true;
}

void CZR_NuboWorkspaceUI::ChooseRulerUnits(int id)
{
    if (!m_document)
        return;
    const int32_t units = id == 33244 ? 0 : id == 33245 ? 2 : id == 33246 ? 1 : -1;
    if (units < 0)
        return;
    m_document->SetUnits(units);
    UpdateRulerUnitChecks();
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->OnUnitsChanged(units, 0);
    RedrawCanvas(1);
}

// ---- Custom sizes ---------------------------------------------------------------------------------------------------------

namespace {

// The main window as the mat size dialog sees it.
class WorkspaceMatSizeHost : public CZR_NuboMatSizeHost {
public:
    explicit WorkspaceMatSizeHost(CZR_NuboWorkspaceUI& workspace) : m_workspace(workspace) {}
    CZR_NuboDocument* GetMatDocument() override { return m_workspace.GetDocument(); }
    void ApplyMatSize(int32_t across, int32_t along) override { m_workspace.SetMatSize(across, along); }
    void RebuildMatSizeMenu() override { m_workspace.RebuildMatSizeMenu(); }
    int32_t GetLargestAcross() override { return GetLargestMatWidth(); }
    int32_t GetLargestAlong() override { return GetLargestMatHeight(); }

private:
    CZR_NuboWorkspaceUI& m_workspace;
};

} // namespace

int CZR_NuboWorkspaceUI::ShowCustomMatSizeDialog()
{
    WorkspaceMatSizeHost host(*this);
    CZR_NuboCustomMatSizeDialog dialog(host);
    return dialog.RunModal(kCustomMatSizeTemplate, m_window, 2151);
}

int CZR_NuboWorkspaceUI::ShowCustomMaterialSizeDialog()
{
    if (!m_document)
        return IDCANCEL;
    int32_t width = m_document->GetMaterialWidth();
    int32_t height = m_document->GetMaterialHeight();
    CZR_NuboCustomMaterialSizeDialog dialog(width, height);
    const int result = dialog.RunModal(kCustomMaterialSizeTemplate, m_window, 2158);
    if (result == IDOK)
        SetMaterialSizeWithinMat(width, height);
    return result;
}

// ---- Preferences ----------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::ShowPreferences(int page)
{
    // The dialog shows sizes in the document's units (GetDocumentUnit) and applies its changes
    // through ApplyPreferences itself.
    CZR_NuboOptionsDialog dialog(this, GetNuboPreferences(), page);
    return dialog.RunModal(kPreferencesTemplate, m_window, 2109) == IDOK;
}
