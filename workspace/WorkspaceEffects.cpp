// The Effects menu and the Appearance items of the object context menu: each effect, image filter
// and object operation opens its dialog over the current page or its selection (the dialog
// previews and records its own step); Remove Effects takes every effect off the selection as one
// step.

#include "workspace/NuboWorkspaceUI.h"

#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathList.h"
#include "operations/clipper/ClipperBridge.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "ui/framework/MessageBoxRequest.h"

#include <iterator>

namespace {

// The effect kinds of the menu's items.
constexpr int k3dRotateEffect = 1;
constexpr int kArchEffect = 2;
constexpr int kBarrelEffect = 3;
constexpr int kBulgeEffect = 5;
constexpr int kPerspectiveEffect = 8;
constexpr int kRandomEdgeEffect = 10;
constexpr int kSphericalMapEffect = 11;
constexpr int kTitleCrawlEffect = 12;
constexpr int kCannedEffect = 13;
constexpr int kWaveEffect = 14;
constexpr int kWrapperEffect = 15;

constexpr int kBlackWhiteFilter = 1;
constexpr int kBrightnessFilter = 2;
constexpr int kGrayscaleFilter = 3;
constexpr int kHalftoneFilter = 4;

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kOutlineTooLongText = 62903;

constexpr LONG_PTR kEffectContext = 2982;
constexpr LONG_PTR kImageFilterContext = 2215;

// Every kind of effect part, on the objects and their children.
constexpr uint32_t kAllEffects = 0xffff;

} // namespace

unsigned EffectDialogTemplate(int kind)
{
    // Kinds 4, 6, 7 and 9 have no dialog.
    static constexpr unsigned kTemplates[] = {0, 817, 819, 861, 0, 820, 0, 0, 805, 0, 806, 811, 807, 808, 809, 810};
    return kind > 0 && kind < static_cast<int>(std::size(kTemplates)) ? kTemplates[kind] : 0;
}

unsigned ImageFilterDialogTemplate(int kind)
{
    static constexpr unsigned kTemplates[] = {0, 891, 897, 896, 895};
    return kind > 0 && kind < static_cast<int>(std::size(kTemplates)) ? kTemplates[kind] : 0;
}

int CZR_NuboWorkspaceUI::RunEffectDialog(std::unique_ptr<CZR_Dialog> dialog, int kind)
{
    const unsigned templateId = EffectDialogTemplate(kind);
    return templateId ? RunDialogTemplate(std::move(dialog), templateId, kEffectContext) : 0;
}

int CZR_NuboWorkspaceUI::RunImageFilterDialog(std::unique_ptr<CZR_Dialog> dialog, int kind)
{
    const unsigned templateId = ImageFilterDialogTemplate(kind);
    return templateId ? RunDialogTemplate(std::move(dialog), templateId, kImageFilterContext) : 0;
}

// ---- Effects ----------------------------------------------------------------------------------------------------------

namespace {

void LaunchEffect(CZR_NuboWorkspaceUI& window, int kind)
{
    if (window.HasCurrentPage())
        window.RunEffectDialog(window.NewEffectDialog(kind), kind);
}

void LaunchImageFilter(CZR_NuboWorkspaceUI& window, int kind)
{
    if (window.HasCurrentPage())
        window.RunImageFilterDialog(window.NewImageFilterDialog(kind), kind);
}

} // namespace

void CZR_NuboWorkspaceUI::Show3dRotate()
{
    LaunchEffect(*this, k3dRotateEffect);
}

void CZR_NuboWorkspaceUI::ShowArch()
{
    LaunchEffect(*this, kArchEffect);
}

void CZR_NuboWorkspaceUI::ShowBarrelDistortion()
{
    LaunchEffect(*this, kBarrelEffect);
}

void CZR_NuboWorkspaceUI::ShowBulge()
{
    LaunchEffect(*this, kBulgeEffect);
}

void CZR_NuboWorkspaceUI::ShowPerspective()
{
    LaunchEffect(*this, kPerspectiveEffect);
}

void CZR_NuboWorkspaceUI::ShowRandomEdge()
{
    LaunchEffect(*this, kRandomEdgeEffect);
}

void CZR_NuboWorkspaceUI::ShowSphericalMap()
{
    LaunchEffect(*this, kSphericalMapEffect);
}

void CZR_NuboWorkspaceUI::ShowTitleCrawl()
{
    LaunchEffect(*this, kTitleCrawlEffect);
}

void CZR_NuboWorkspaceUI::ShowCanned()
{
    LaunchEffect(*this, kCannedEffect);
}

void CZR_NuboWorkspaceUI::ShowWave()
{
    LaunchEffect(*this, kWaveEffect);
}

void CZR_NuboWorkspaceUI::ShowWrapper()
{
    LaunchEffect(*this, kWrapperEffect);
}

void CZR_NuboWorkspaceUI::ShowBlackWhiteFilter()
{
    LaunchImageFilter(*this, kBlackWhiteFilter);
}

void CZR_NuboWorkspaceUI::ShowGrayscaleFilter()
{
    LaunchImageFilter(*this, kGrayscaleFilter);
}

void CZR_NuboWorkspaceUI::ShowHalftoneFilter()
{
    LaunchImageFilter(*this, kHalftoneFilter);
}

void CZR_NuboWorkspaceUI::ShowBrightnessFilter()
{
    LaunchImageFilter(*this, kBrightnessFilter);
}

// ---- Object operations of the menu -----------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::SelectionFitsEffects()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return true;
    // Groups hand their effects down to their members, so each member's outline is what is built from.
    std::vector<const CZR_NuboObject*> pending(page->GetSelection().GetObjects().begin(),
                                               page->GetSelection().GetObjects().end());
    while (!pending.empty()) {
        const CZR_NuboObject* next = pending.back();
        pending.pop_back();
        for (const auto& child : next->GetChildren())
            pending.push_back(child.get());
        const CZR_NuboPathList* outline = next->GetPathList(0);
        if ((outline && !OutlineFitsEffects(*outline)) || !OutlineFitsEffects(next->OwnPathList())) {
            MessageBoxError(m_window, kErrorCaption, kOutlineTooLongText);
            return false;
        }
    }
    return true;
}

void CZR_NuboWorkspaceUI::ShowLatticeDialog()
{
    // The command handler offers Lattice and Rhinestones only over a selection; so do they.
    if (GetSelectionSize() > 0 && SelectionFitsEffects())
        LaunchDialog(&CZR_NuboWorkspaceUI::NewLatticeDialog, &CZR_NuboWorkspaceUI::RunLatticeDialog);
}

void CZR_NuboWorkspaceUI::ShowRhinestoneDialog()
{
    if (GetSelectionSize() > 0)
        LaunchDialog(&CZR_NuboWorkspaceUI::NewRhinestoneDialog, &CZR_NuboWorkspaceUI::RunRhinestoneDialog);
}

void CZR_NuboWorkspaceUI::ShowShadowLayerDialog()
{
    LaunchDialog(&CZR_NuboWorkspaceUI::NewShadowLayerDialog, &CZR_NuboWorkspaceUI::RunShadowLayerDialog);
}

void CZR_NuboWorkspaceUI::ShowLineFillDialog()
{
    if (SelectionFitsEffects())
        LaunchDialog(&CZR_NuboWorkspaceUI::NewLineFillDialog, &CZR_NuboWorkspaceUI::RunLineFillDialog);
}

void CZR_NuboWorkspaceUI::ShowPierceDialog()
{
    LaunchDialog(&CZR_NuboWorkspaceUI::NewPierceDialog, &CZR_NuboWorkspaceUI::RunPierceDialog);
}

void CZR_NuboWorkspaceUI::ShowKnockoutDialog()
{
    // The dialog tells front from back by the drawing order.
    if (CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr)
        page->NumberObjects();
    LaunchDialog(&CZR_NuboWorkspaceUI::NewKnockoutDialog, &CZR_NuboWorkspaceUI::RunKnockoutDialog);
}

void CZR_NuboWorkspaceUI::ShowObjectOnPathDialog()
{
    if (CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr)
        page->NumberObjects();
    LaunchDialog(&CZR_NuboWorkspaceUI::NewObjectOnPathDialog, &CZR_NuboWorkspaceUI::RunObjectOnPathDialog);
}

void CZR_NuboWorkspaceUI::ShowTilingDialog()
{
    // OK and Export put the tiles on the page, which the project keeps: the save question asks.
    if (HasCurrentPage() && RunTilingDialog(NewTilingDialog()) == IDOK) {
        ++m_editsSinceSave;
        ResetObjectChangeCounter();
    }
}

void CZR_NuboWorkspaceUI::ShowPuzzleGenerator()
{
    constexpr unsigned kPuzzleTemplate = 812;
    constexpr LONG_PTR kPuzzleContext = 2983;
    RunDialogTemplate(NewPuzzleGeneratorDialog(), kPuzzleTemplate, kPuzzleContext);
}

// ---- Remove Effects -----------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::RemoveEffects()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page || page->GetSelection().IsEmpty())
        return;
    ResetObjectChangeCounter();
    // The step's label is the literal "FX", as the effect dialogs name theirs. The step keeps the
    // whole page: the effect parts it takes away (rhinestones, lattices, shadows) are objects of
    // their own that an appearance record would not bring back.
    auto action = std::make_unique<CZR_UndoAction_Nubo>(m_document.get(), WideStringBuffer(u"FX"),
                                                       EnsureUndoManager()->GetFolder(), 0);
    CZR_NuboSelection& selection = page->GetSelection();
    action->BeginAction(CZR_UndoAction_Nubo::kPageSnapshot);
    for (CZR_NuboObject* object : selection.GetObjects())
        object->RemoveEffects(kAllEffects);
    if (FinishEditStep(std::move(action), CZR_UndoAction_Nubo::kPageSnapshot)) {
        RedrawCanvas(0);
        RefreshLayersPanel(false);
        UpdateSelectionMenus();
    }
}
