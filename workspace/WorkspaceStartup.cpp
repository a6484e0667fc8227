// The closing steps of the window's initialisation, and the reload and refresh built from them.

#include "workspace/NuboWorkspaceUI.h"

#include "text/NuboFontManager.h"
#include "text/NuboGlyphAttr.h"

#include "devices/base/NuboLog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

namespace {

constexpr int kFirstSavedLayout = 100;

} // namespace

bool CZR_NuboWorkspaceUI::RestoreRememberedMat()
{
    const CZR_NuboPreferences& prefs = GetNuboPreferences();
    if (!m_document || !prefs.remember_last_mat_size)
        return false;
    m_document->SetOrientation(prefs.last_mat_orientation ? kMatHorizontal : kMatVertical, false);
    m_document->UpdateCutArea();
    if (prefs.last_mat_units >= 0 && prefs.last_mat_units <= 2)
        m_document->SetUnits(prefs.last_mat_units);
    return true;
}

void CZR_NuboWorkspaceUI::ApplyCurrentWorkspace(bool restoreMat)
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    const int chosen = prefs.current_workspace;
    if (chosen >= kFirstSavedLayout)
        if (CZR_NuboWorkspaceLayout* layout = prefs.GetWorkspace(chosen - kFirstSavedLayout)) {
            ApplyWorkspaceLayout(layout);
            return;
        }
    if (chosen == 0)
        ShowBasicWorkspace();
    else
        ShowAdvancedWorkspace();
    if (restoreMat && prefs.main_window_maximized && m_window)
        ShowWindow(m_window, SW_MAXIMIZE);
    if (restoreMat && RestoreRememberedMat()) {
        // The layout ticked its own units; the remembered ones replace them.
        UpdateRulerUnitChecks();
        ApplyMatOrientation();
        UpdatePropertySections();
    }
}

int CZR_NuboWorkspaceUI::SelectDefaultFont()
{
    // The current text font starts as the system's default; the text tools take it from the
    // installed list when it is there.
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    CZR_NuboFontManager* fonts = holder ? holder->GetFontManager() : nullptr;
    // A default that is not installed ("Arial") is drawn in its stand-in, which then is the font
    // the text section names and new text carries.
    const int index = fonts ? fonts->IndexOfFontOrStandIn(&CurrentGlyphAttr().font, 0) : -1;
    if (m_log)
        m_log->Printf("Default font: %d", index);
    // Only the font of the text typed next: a text the start recovered, selected as it was when
    // the run ended, keeps the font and the look it was saved with.
    if (index >= 0 && fonts)
        SetGlyphFont(fonts->GetFont(index, 0));
    return index;
}

bool CZR_NuboWorkspaceUI::FinishInit()
{
    InitMenusAndItems();
    LoadRecentProjects();
    LoadFontMenu();
    ResetDocument(1);
    CheckRecovery();
    ApplyCurrentWorkspace(true);
    UpdateSnapMenu();
    UpdateMaterialSizeChecks();
    if (GetNuboPreferences().auto_scale_mat_to_fit_window)
        FitToWindow();
    SelectDefaultFont();
    ShowDocumentInPanels();
    LogStage("Init Done");
    m_log.reset();
    GetNuboPreferences().first_run = false;
    return true;
}

bool CZR_NuboWorkspaceUI::ReloadData()
{
    InitPaths(nullptr);
    LoadLibraries(nullptr);
    InitMenusAndItems();
    SetupRemoteCut(GetNuboPreferences().autostart_server);
    return true;
}

bool CZR_NuboWorkspaceUI::RefreshWorkspace()
{
    RedrawCanvas(1);
    // The library window would show the design library's tree here; the design library is not
    // part of this program.
    ApplyActiveCutter();
    UpdatePropertySections();
    ApplyCurrentWorkspace(false);
    return true;
}
