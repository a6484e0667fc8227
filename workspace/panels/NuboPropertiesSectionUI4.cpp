#include "workspace/panels/NuboPropertiesSectionUI4.h"

#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlEditBox.h"
#include "workspace/NuboWorkspaceUI.h"
#include "workspace/panels/NuboPropertiesUI4.h"

CZR_NuboPropertiesSectionUI4::~CZR_NuboPropertiesSectionUI4()
{
    // The dialog base destroys the window afterwards.
    if (m_window && IsWindow(m_window))
        SendMessageW(m_window, kControlNotifyMessage, 0, 0);
}

bool CZR_NuboPropertiesSectionUI4::OnInitDialog()
{
    AttachControls();
    InitControls();
    m_contentHeight = GetContentHeight();
    return true;
}

bool CZR_NuboPropertiesSectionUI4::OnControlNotify(WPARAM codeOrWindow, HWND control)
{
    // The destructor's own notice carries no control.
    if (!control)
        return true;
    OnControlCommit(reinterpret_cast<HWND>(codeOrWindow), control);
    return true;
}

bool CZR_NuboPropertiesSectionUI4::OnControlCommit(HWND, HWND)
{
    return false;
}

void CZR_NuboPropertiesSectionUI4::SetFocusedControl(HWND window)
{
    if (window == m_focused)
        return;
    HWND previous = m_focused;
    m_focused = window;
    if (previous)
        OnControlCommit(window, previous);
}

CZR_NuboWorkspaceUI* CZR_NuboPropertiesSectionUI4::Workspace() const
{
    return m_panel ? m_panel->GetWorkspace() : nullptr;
}

CZR_NuboDocument* CZR_NuboPropertiesSectionUI4::Document() const
{
    CZR_NuboWorkspaceUI* workspace = Workspace();
    return workspace ? workspace->GetDocument() : nullptr;
}

CZR_NuboPage* CZR_NuboPropertiesSectionUI4::Page() const
{
    CZR_NuboDocument* document = Document();
    return document ? document->GetCurrentPage() : nullptr;
}

bool CZR_NuboPropertiesSectionUI4::Bind(CZR_Control& control, int item)
{
    return control.AttachToDialogItem(item, GetWindowPtr(), GetUserValue());
}

void CZR_NuboPropertiesSectionUI4::SetUpBox(CZR_ControlEditBox& box, int mode, double minimum, double maximum,
                                            double step)
{
    box.SetMode(mode);
    box.ownerDialog = this;
    box.SetReturnAction(&CZR_ControlEditBox::ReportToOwner);
    box.AddSpinArrows(minimum, maximum, step);
    box.changeEvent.Subscribe(this, &CZR_NuboPropertiesSectionUI4::OnBoxChanged);
}

void CZR_NuboPropertiesSectionUI4::OnBoxChanged(CZR_ControlEditBox* box)
{
    if (box)
        OnControlCommit(nullptr, box->GetWindow());
}

bool CZR_NuboPropertiesSectionUI4::EditSelection(unsigned label, const std::function<void(CZR_NuboSelection&)>& change)
{
    CZR_NuboWorkspaceUI* workspace = Workspace();
    CZR_NuboPage* page = Page();
    if (!workspace || !page)
        return false;
    CZR_NuboSelection& selection = page->GetSelection();
    std::unique_ptr<NuboUndoRecorder> action = workspace->NewUndoAction(label, 0);
    if (action)
        action->BeginAction(0);
    ResetObjectChangeCounter();
    selection.SaveTransforms();
    change(selection);
    const bool kept = GetObjectChangeCounter() != 0;
    if (kept && action) {
        selection.RecordTransformUndo(action.get());
        action->EndAction(0);
        workspace->PushUndoAction(std::move(action));
    }
    ResetObjectChangeCounter();
    return kept;
}

bool CZR_NuboPropertiesSectionUI4::EditAppearance(unsigned label, intptr_t kind,
                                                  const std::function<void(CZR_NuboSelection&)>& change)
{
    CZR_NuboWorkspaceUI* workspace = Workspace();
    CZR_NuboPage* page = Page();
    if (!workspace || !page)
        return false;
    CZR_NuboSelection& selection = page->GetSelection();
    std::unique_ptr<NuboUndoRecorder> action = workspace->NewUndoAction(label, 0);
    if (action) {
        selection.RecordSimpleAppearanceUndo(action.get(), kind);
        action->BeginAction(0);
    }
    ResetObjectChangeCounter();
    change(selection);
    const bool kept = GetObjectChangeCounter() != 0;
    if (kept && action) {
        action->EndAction(0);
        workspace->PushUndoAction(std::move(action));
    }
    ResetObjectChangeCounter();
    if (kept) {
        workspace->RedrawCanvas(0);
        workspace->RefreshLayersPanel(false);
    }
    return kept;
}
