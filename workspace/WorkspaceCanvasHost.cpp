#include "workspace/WorkspaceCanvasHost.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Appearance.h"
#include "workspace/panels/NuboPropertiesSectionUI4PosSize.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include "canvas/NuboControlMatUI.h"
#include "canvas/options/NuboFooterUI.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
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

void WorkspaceCanvasHost::ShowToolStatus()
{
    if (CZR_NuboDocument* document = m_workspace.GetDocument())
        m_workspace.ShowToolName(document->GetToolData().toolCode);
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

bool WorkspaceCanvasHost::AddObjectToPage(std::unique_ptr<CZR_NuboObject> object, uint32_t flags, double x, double y)
{
    return m_workspace.AddObjectToPage(std::move(object), flags, x, y);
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
    m_workspace.SetScrollRange(maxX, maxY);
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
    m_workspace.UpdateCanvasExtent();
}

void WorkspaceCanvasHost::OnCommand(int id)
{
    m_workspace.OnCommand(id, DialogMessage{m_workspace.GetWindow(), WM_COMMAND, static_cast<WPARAM>(id), 0});
}

bool WorkspaceCanvasHost::SelectTool(int tool, bool fit)
{
    return m_workspace.SelectTool(tool, fit);
}

void WorkspaceCanvasHost::OnSelectionChanged(CZR_NuboSelection* selection, int flag)
{
    m_workspace.OnSelectionChanged(selection, flag);
}

void WorkspaceCanvasHost::LeavePreviewMode(bool destroyWindow)
{
    m_workspace.EndPreviewMode(destroyWindow);
}

CZR_NuboPropertiesSectionUI4Appearance* WorkspaceCanvasHost::AppearanceSection()
{
    CZR_NuboPropertiesUI4* panel = m_workspace.GetPropertiesPanel();
    return panel ? dynamic_cast<CZR_NuboPropertiesSectionUI4Appearance*>(
                       panel->GetSection(CZR_NuboPropSideBarUI::kAppearance))
                 : nullptr;
}

void WorkspaceCanvasHost::ShowFillOfSource(CZR_NuboObject* source, double x, double y, int flags,
                                           NuboUndoRecorder* action)
{
    if (CZR_NuboPropertiesSectionUI4Appearance* section = AppearanceSection())
        section->ShowOrApplyFill(source, action, flags);
    else
        NuboCanvasHost::ShowFillOfSource(source, x, y, flags, action);
}

void WorkspaceCanvasHost::ShowStrokeOfSource(CZR_NuboObject* source, int flags, NuboUndoRecorder* action)
{
    if (CZR_NuboPropertiesSectionUI4Appearance* section = AppearanceSection())
        section->ShowOrApplyStroke(source, action, flags);
    else
        NuboCanvasHost::ShowStrokeOfSource(source, flags, action);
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
    m_workspace.UpdateMatSizeChecks(menu);
}

void WorkspaceCanvasHost::UpdateMaterialSizeChecks(HMENU menu)
{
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

CZR_NuboControlMatUI* WorkspaceCanvasHost::GetCanvas()
{
    return m_workspace.GetCanvas();
}

CZR_NuboFooterUI* WorkspaceCanvasHost::GetOptionsBar()
{
    return m_workspace.GetOptionsBar();
}

void WorkspaceCanvasHost::ZoomAt(double zoom, double x, double y)
{
    // The document keeps a zoom only strictly inside (0.01, 100); any other leaves the view as it is.
    CZR_NuboDocument* document = m_workspace.GetDocument();
    const double kept = zoom > 0.01 && zoom < 100.0 ? zoom : document ? document->GetMatZoom() : 1.0;
    m_workspace.ZoomAt(kept, x, y);
}

void WorkspaceCanvasHost::ShowZoom(double zoom)
{
    if (CZR_NuboStatusBarUI* bar = m_workspace.GetStatusBar())
        bar->SetZoomText(zoom);
}

void WorkspaceCanvasHost::RedrawCanvas(int flags)
{
    m_workspace.RedrawCanvas(flags);
}

void WorkspaceCanvasHost::RefreshLayersPanel(bool top)
{
    m_workspace.RefreshLayersPanel(top);
}

void WorkspaceCanvasHost::ConvertNodesToCorner()
{
    m_workspace.ConvertNodesToCorner();
}

void WorkspaceCanvasHost::ConvertNodesToCusp()
{
    m_workspace.ConvertNodesToCusp();
}

void WorkspaceCanvasHost::ConvertNodesToSmooth()
{
    m_workspace.ConvertNodesToSmooth();
}

void WorkspaceCanvasHost::ConvertNodesToSymmetric()
{
    m_workspace.ConvertNodesToSymmetric();
}

bool WorkspaceCanvasHost::InsertTextCharacter(int character, int tool)
{
    return m_workspace.AddGlyph(character, tool);
}

bool WorkspaceCanvasHost::DeleteTextCharacters(int backward)
{
    return m_workspace.DeleteTextAtCursor(backward != 0);
}

void WorkspaceCanvasHost::SetCurrentTextAttributes(const CZR_NuboGlyphAttr& attributes)
{
    m_workspace.SetCurrentTextAttributes(attributes);
}

void WorkspaceCanvasHost::TakeTextAttributesFromGlyphs(const CZR_NuboGlyphAttr& attributes)
{
    m_workspace.TakeTextAttributesFromGlyphs(attributes);
}

void WorkspaceCanvasHost::UpdatePosSizeSection()
{
    if (CZR_NuboPropertiesUI4* panel = m_workspace.GetPropertiesPanel())
        if (CZR_NuboPropertiesSectionUI4PosSize* section = panel->GetPosSize())
            section->UpdateFromSelection();
}
