// The main window's side of the layers panel: the Layer menu's commands reach the Layers section,
// the panel is refreshed after edits elsewhere, the Hints section is found for the tools, and "Layer Properties" and the panel's delete
// button run here.

#include "workspace/NuboWorkspaceUI.h"

#include "canvas/NuboControlMatUI.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "workspace/dialogs/NuboLayerPropertiesDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Hints.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"
#include "workspace/panels/NuboPropertiesUI4.h"

namespace {

// The Windows virtual-key code VK_DELETE, handed to the canvas by DeleteCurrentLayer as though the
// key had been pressed.
constexpr int kDeleteKey = 46;

} // namespace

// Gives null while there is no properties panel, so each caller has to test the result before
// using it.
CZR_NuboPropertiesSectionUI4Layers* CZR_NuboWorkspaceUI::GetLayersSection()
{
    CZR_NuboPropertiesUI4* panel = GetPropertiesPanel();
    return panel ? panel->GetLayers() : nullptr;
}

CZR_NuboPropertiesSectionUI4Hints* CZR_NuboWorkspaceUI::GetHintsSection()
{
    CZR_NuboPropertiesUI4* panel = GetPropertiesPanel();
    return panel ? panel->GetHints() : nullptr;
}

void CZR_NuboWorkspaceUI::ShowHintsPage(int page)
{
    if (CZR_NuboPropertiesSectionUI4Hints* hints = GetHintsSection())
        hints->ShowPage(page);
}

// The id goes on unchanged, and without a Layers section the command is dropped silently.
void CZR_NuboWorkspaceUI::ForwardToLayersSection(int id)
{
    if (CZR_NuboPropertiesSectionUI4Layers* layers = GetLayersSection())
        layers->OnLayerCommand(id);
}

void CZR_NuboWorkspaceUI::RefreshLayersPanel(bool top)
{
    if (CZR_NuboPropertiesSectionUI4Layers* layers = GetLayersSection())
        layers->RefreshRows(top);
}

void CZR_NuboWorkspaceUI::ShowLayerPropertiesDialog(CZR_NuboObject* layer)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    // A null layer stands for the selection, which must then hold at least one object; a given
    // layer opens the dialog even when nothing is selected.
    if (!page || (!layer && page->GetSelection().CountObjects(nullptr) < 1))
        return;
    CZR_NuboLayerPropertiesDialog dialog(this, layer);
    dialog.RunModal(CZR_NuboLayerPropertiesDialog::kTemplate, m_window);
}

void CZR_NuboWorkspaceUI::DeleteSelectionFromLayers()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    DeleteSelection();
    // The handler, the canvas and the layer rows come after the deletion, so that they read the
    // page as it is left.
    OnSelectionChanged(&page->GetSelection(), 1);
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

// Unlike DeleteSelectionFromLayers, this leaves the choice of what to delete to the canvas's key
// handling and refreshes nothing itself; without a canvas it does nothing.
void CZR_NuboWorkspaceUI::DeleteCurrentLayer()
{
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->OnVirtualKey(kDeleteKey);
}
