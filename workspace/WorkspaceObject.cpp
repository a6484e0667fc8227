// The Object menu and its sub-menus: the transform dialogs, Flip and Auto Fit, Paste (Auto Fill),
// the arrange, align and distribute commands, Group and Ungroup, hiding and locking, the clip
// groups and Send Layer to Page. Each edit is one undo step that Edit > Undo names; hiding and
// locking are not steps.

#include "workspace/NuboWorkspaceUI.h"

#include "canvas/NuboControlMatUI.h"
#include "core/UndoManager.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboClipboard.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "operations/tree/UngroupObjects.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

namespace {

// A step on more layers than this is kept as snapshots of the page: past a few dozen layers they
// cost little more than the layers themselves, and a page's one snapshot reads back faster than
// its layers one by one.
constexpr size_t kMostLayersOfAStep = 32;

constexpr unsigned kGroupLabel = 579;
constexpr unsigned kUngroupLabel = 580;
constexpr unsigned kFlipHorizontalLabel = 581;
constexpr unsigned kFlipVerticalLabel = 582;
constexpr unsigned kAutoFitLabel = 583;
constexpr unsigned kSendToFrontLabel = 586;
constexpr unsigned kSendForwardLabel = 587;
constexpr unsigned kSendBackwardLabel = 588;
constexpr unsigned kSendToBackLabel = 589;
constexpr unsigned kAutoFillLabel = 751;
constexpr unsigned kTextToPathLabel = 756;
constexpr unsigned kMoveObjectLabel = 771;

constexpr UINT kUngroupItem = 32886;
constexpr UINT kAlignToPageItem = 33546;
constexpr UINT kAlignToSelectionItem = 33547;
constexpr UINT kDistributeItems[] = {33502, 33503, 33542};

// Auto Fit keeps this much of the cut area free on every side (inches).
constexpr double kAutoFitInset = 0.0625;
// Paste (Auto Fill) leaves this gap between the copies and around them (inches).
constexpr double kAutoFillGap = 0.1;

// The selection's bounds in inches.
NuboSelectionRect BoundsInInches(const CZR_NuboSelection& selection, uint32_t flags)
{
    NuboSelectionRect rect;
    selection.GetBounds(rect, flags);
    return {rect.x0 / 96.0, rect.y0 / 96.0, rect.x1 / 96.0, rect.y1 / 96.0};
}

// The cut area (left, right, top, bottom) with its sides exchanged for a vertical mat.
void CutAreaOf(const CZR_NuboDocument& document, double& left, double& right, double& top, double& bottom)
{
    document.GetCutArea(left, right, top, bottom);
    if (document.GetOrientation() == 1) {
        std::swap(left, top);
        std::swap(right, bottom);
    }
}

} // namespace

// ---- The edit-command pattern ----------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::FinishEditStep(std::unique_ptr<NuboUndoRecorder> action, uint32_t endFlags,
                                         bool undoUnchanged)
{
    const bool changed = GetObjectChangeCounter() != 0;
    ResetObjectChangeCounter();
    // Getting ready may have touched the page (layer matrices baked into the outlines, the
    // selection handed to the command) before the command found nothing to do: the page goes
    // back to its snapshot, as it was, selection included, since no step will undo it. A step
    // recorded as layers is written first, then undone the same way.
    if (!changed && action && ((endFlags & 1) || undoUnchanged))
        if (auto* undoable = dynamic_cast<CZR_UndoAction*>(action.get())) {
            if (!(endFlags & 1))
                action->EndAction(endFlags);
            undoable->Undo();
        }
    ResetObjectChangeCounter();
    if (!changed || !action)
        return false;
    action->EndAction(endFlags);
    PushUndoAction(std::move(action));
    return true;
}

bool CZR_NuboWorkspaceUI::RunEditStep(const EditStep& step, const std::function<void(CZR_NuboPage&)>& edit)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page || (step.needSelection && page->GetSelection().IsEmpty()))
        return false;
    if (step.finishTool)
        if (CZR_NuboControlMatUI* canvas = GetCanvas())
            canvas->ResetTools();
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(step.label, 0);
    NuboLayerStep layers;
    bool asLayers = step.asLayers && action && page->PrepareLayerStep(layers, kMostLayersOfAStep);
    if (asLayers && !page->RecordLayersBefore(*action, layers)) {
        // A layer that could not be kept: the step is recorded as snapshots of the page instead.
        action = NewUndoAction(step.label, 0);
        asLayers = false;
    }
    const uint32_t flags = asLayers ? 0 : step.beginFlags;
    if (action)
        action->BeginAction(flags);
    CZR_NuboSelection& selection = page->GetSelection();
    // Flip, align and distribute of members of a group fold the group's matrix into all its
    // members first: the group is recorded too, so that undo gives back its tree as it was.
    NuboObjectList holders;
    if (step.transforms) {
        selection.SaveTransforms();
        holders = selection.LayersAboveSelection();
        for (CZR_NuboObject* layer : holders)
            layer->SaveMatrix();
    }
    edit(*page);
    if (step.transforms && GetObjectChangeCounter() != 0) {
        if (holders.empty()) {
            selection.RecordTransformUndo(action.get());
        } else if (action) {
            // A member goes with its group's record, which holds its whole tree: a record of its
            // own would be applied with the group's matrix of the other state.
            auto held = [&holders](const CZR_NuboObject* object) {
                for (const CZR_NuboObject* above = object->GetParent(); above; above = above->GetParent())
                    if (std::find(holders.begin(), holders.end(), above) != holders.end())
                        return true;
                return false;
            };
            for (CZR_NuboObject* object : selection.GetObjects())
                if (!held(object))
                    action->RecordEditTransform(*object);
            for (CZR_NuboObject* layer : holders)
                action->RecordEditTransform(*layer);
        }
    }
    // Recorded even when nothing changed, so that the step can be undone to the layers as they were.
    if (asLayers)
        page->RecordLayersAfter(*action, layers);
    return FinishEditStep(std::move(action), flags, asLayers);
}

// ---- Transform dialogs ---------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::LaunchDialog(std::unique_ptr<CZR_Dialog> (CZR_NuboWorkspaceUI::*factory)(),
                                       int (CZR_NuboWorkspaceUI::*runner)(std::unique_ptr<CZR_Dialog>), bool needPage)
{
    if (needPage && !HasCurrentPage())
        return;
    (this->*runner)((this->*factory)());
}

// The transform dialogs finish the tool's edit before they take the selection.
void CZR_NuboWorkspaceUI::ShowMoveDialog()
{
    if (CZR_NuboControlMatUI* canvas = HasCurrentPage() ? GetCanvas() : nullptr)
        canvas->ResetTools();
    LaunchDialog(&CZR_NuboWorkspaceUI::NewMoveDialog, &CZR_NuboWorkspaceUI::RunMoveDialog);
}

void CZR_NuboWorkspaceUI::ShowRotateDialog()
{
    if (CZR_NuboControlMatUI* canvas = HasCurrentPage() ? GetCanvas() : nullptr)
        canvas->ResetTools();
    LaunchDialog(&CZR_NuboWorkspaceUI::NewRotateDialog, &CZR_NuboWorkspaceUI::RunRotateDialog);
}

void CZR_NuboWorkspaceUI::ShowScaleDialog()
{
    if (CZR_NuboControlMatUI* canvas = HasCurrentPage() ? GetCanvas() : nullptr)
        canvas->ResetTools();
    LaunchDialog(&CZR_NuboWorkspaceUI::NewScaleDialog, &CZR_NuboWorkspaceUI::RunScaleDialog);
}

void CZR_NuboWorkspaceUI::ShowDuplicateDialog()
{
    if (CZR_NuboControlMatUI* canvas = HasCurrentPage() ? GetCanvas() : nullptr)
        canvas->ResetTools();
    LaunchDialog(&CZR_NuboWorkspaceUI::NewDuplicateDialog, &CZR_NuboWorkspaceUI::RunDuplicateDialog);
}

void CZR_NuboWorkspaceUI::ShowRotatedDuplicateDialog()
{
    if (CZR_NuboControlMatUI* canvas = HasCurrentPage() ? GetCanvas() : nullptr)
        canvas->ResetTools();
    LaunchDialog(&CZR_NuboWorkspaceUI::NewRotatedDuplicateDialog, &CZR_NuboWorkspaceUI::RunRotatedDuplicateDialog);
}

// ---- Flip and Auto Fit -----------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::FlipHorizontal()
{
    // Redrawn only when something moved.
    if (RunEditStep({kFlipHorizontalLabel, 0, false, true}, [](CZR_NuboPage& page) {
            CZR_NuboSelection& selection = page.GetSelection();
            const NuboSelectionRect box = BoundsInInches(selection, 0);
            selection.FlipHorizontally((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
            for (CZR_NuboObject* object : selection.GetObjects())
                object->UpdateBounds();
        })) {
        RedrawCanvas(0);
        RefreshLayersPanel(false);
    }
}

void CZR_NuboWorkspaceUI::FlipVertical()
{
    if (RunEditStep({kFlipVerticalLabel, 0, false, true}, [](CZR_NuboPage& page) {
            CZR_NuboSelection& selection = page.GetSelection();
            const NuboSelectionRect box = BoundsInInches(selection, 0);
            selection.FlipVertically((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
            for (CZR_NuboObject* object : selection.GetObjects())
                object->UpdateBounds();
        })) {
        RedrawCanvas(0);
        RefreshLayersPanel(false);
    }
}

void CZR_NuboWorkspaceUI::AutoFit()
{
    if (!m_document)
        return;
    const CZR_NuboDocument& document = *m_document;
    if (RunEditStep({kAutoFitLabel, 0, false, true}, [&document](CZR_NuboPage& page) {
            double materialWidth = 0, materialHeight = 0, matWidth = 0, matHeight = 0;
            document.GetMaterialSize(materialWidth, materialHeight);
            document.GetMatSize(matWidth, matHeight);
            double left = 0, right = 0, top = 0, bottom = 0;
            document.GetCutArea(left, right, top, bottom);
            left += kAutoFitInset;
            right -= kAutoFitInset;
            top += kAutoFitInset;
            bottom -= kAutoFitInset;
            if (document.GetOrientation() == 1) {
                std::swap(left, top);
                std::swap(right, bottom);
            }
            // A material smaller than the mat takes its difference off the right and the bottom.
            if (right - left > materialWidth)
                right -= matWidth - materialWidth;
            const double shortBottom = bottom - top > materialHeight ? bottom - (matHeight - materialHeight) : bottom;
            if (document.GetOrientation() == 0)
                top = bottom - (shortBottom - top); // the material lies at the mat's bottom
            else
                bottom = shortBottom;
            CZR_NuboSelection& selection = page.GetSelection();
            if (right <= left || bottom <= top)
                return;
            selection.SetSize(right - left, bottom - top, false);
            selection.MoveTo(left, top);
            for (CZR_NuboObject* object : selection.GetObjects())
                object->UpdateBounds();
        })) {
        RedrawCanvas(0);
        RefreshLayersPanel(false);
    }
}

void CZR_NuboWorkspaceUI::PasteAutoFill()
{
    if (!m_document || !HasClipboardObjects())
        return;
    NuboFillArea area;
    GetObjectClipboard().GetSize(area.width, area.height);
    CutAreaOf(*m_document, area.x0, area.x1, area.y0, area.y1);
    area.gap = kAutoFillGap;
    const NuboObjectList objects = GetObjectClipboard().GetObjectList();
    CZR_NuboClipboard& clipboard = GetObjectClipboard();
    const bool pushed = RunEditStep({kAutoFillLabel, 1, true, false, false}, [&](CZR_NuboPage& page) {
        page.GetSelection().DeselectAll();
        clipboard.FillWithCopies(objects, &page, area);
    });
    RedrawCanvas(0);
    RefreshLayersPanel(false);
    if (pushed)
        UpdateSelectionMenus();
}

// ---- Arrange ------------------------------------------------------------------------------------------------------------

namespace {

// The order of the lists holding the selected objects, to tell whether an arrange moved anything.
std::vector<std::vector<const CZR_NuboObject*>> SiblingOrders(const CZR_NuboSelection& selection)
{
    std::vector<const CZR_NuboObject*> parents;
    std::vector<std::vector<const CZR_NuboObject*>> orders;
    for (const CZR_NuboObject* object : selection.GetObjects()) {
        const CZR_NuboObject* parent = object ? object->GetParent() : nullptr;
        if (!parent || std::find(parents.begin(), parents.end(), parent) != parents.end())
            continue;
        parents.push_back(parent);
        auto& order = orders.emplace_back();
        for (const auto& child : parent->GetChildren())
            order.push_back(child.get());
    }
    return orders;
}

} // namespace

void CZR_NuboWorkspaceUI::ArrangeSelection(unsigned label, const std::function<void(CZR_NuboPage&)>& arrange)
{
    RunEditStep({label, 1, true, false}, [&arrange](CZR_NuboPage& page) {
        const auto before = SiblingOrders(page.GetSelection());
        arrange(page);
        // Objects already where the command puts them (two at the front, brought to the front one
        // after the other) end in the order they had: that is no step.
        if (SiblingOrders(page.GetSelection()) == before)
            ResetObjectChangeCounter();
    });
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

void CZR_NuboWorkspaceUI::ArrangeSelection(unsigned label, void (CZR_NuboObject::*arrange)())
{
    ArrangeSelection(label, [arrange](CZR_NuboPage& page) {
        // A copy: the moves do not touch the list, but the order of the list is the user's.
        const NuboObjectList objects = page.GetSelection().GetObjects();
        for (CZR_NuboObject* object : objects)
            (object->*arrange)();
    });
}

void CZR_NuboWorkspaceUI::BringToFront()
{
    ArrangeSelection(kSendToFrontLabel, &CZR_NuboObject::BringToFront);
}

void CZR_NuboWorkspaceUI::BringForward()
{
    ArrangeSelection(kSendForwardLabel, [](CZR_NuboPage& page) { page.BringSelectionForward(); });
}

void CZR_NuboWorkspaceUI::SendBackward()
{
    ArrangeSelection(kSendBackwardLabel, &CZR_NuboObject::SendBackward);
}

void CZR_NuboWorkspaceUI::SendToBack()
{
    ArrangeSelection(kSendToBackLabel, &CZR_NuboObject::SendToBack);
}

// ---- Align and distribute ----------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::SetAlignToPage()
{
    GetNuboPreferences().alignMode = 1;
    UpdateAlignModeChecks();
    UpdatePropertySections();
}

void CZR_NuboWorkspaceUI::SetAlignToSelection()
{
    GetNuboPreferences().alignMode = 0;
    UpdateAlignModeChecks();
    UpdatePropertySections();
}

void CZR_NuboWorkspaceUI::AlignSelection(void (CZR_NuboSelection::*align)(const NuboSelectionRect&), bool both)
{
    // The menu always aligns to the selection's box; the page reference belongs to the position
    // section's buttons.
    if (RunEditStep({kMoveObjectLabel, 0, false, true}, [align, both](CZR_NuboPage& page) {
            CZR_NuboSelection& selection = page.GetSelection();
            const NuboSelectionRect reference = BoundsInInches(selection, 0);
            (selection.*align)(reference);
            if (both)
                selection.CenterVertically(reference);
        })) {
        RedrawCanvas(0);
        RefreshLayersPanel(false);
    }
}

void CZR_NuboWorkspaceUI::AlignLeft()
{
    AlignSelection(&CZR_NuboSelection::AlignLeft, false);
}

void CZR_NuboWorkspaceUI::AlignRight()
{
    AlignSelection(&CZR_NuboSelection::AlignRight, false);
}

void CZR_NuboWorkspaceUI::AlignTop()
{
    AlignSelection(&CZR_NuboSelection::AlignTop, false);
}

void CZR_NuboWorkspaceUI::AlignBottom()
{
    AlignSelection(&CZR_NuboSelection::AlignBottom, false);
}

void CZR_NuboWorkspaceUI::AlignCenters()
{
    AlignSelection(&CZR_NuboSelection::CenterHorizontally, true);
}

void CZR_NuboWorkspaceUI::AlignHorizontalCenter()
{
    AlignSelection(&CZR_NuboSelection::CenterHorizontally, false);
}

void CZR_NuboWorkspaceUI::AlignVerticalCenter()
{
    AlignSelection(&CZR_NuboSelection::CenterVertically, false);
}

void CZR_NuboWorkspaceUI::SetDistributeToPage()
{
    GetNuboPreferences().distributeMode = 0;
    UpdateDistributeModeChecks();
}

void CZR_NuboWorkspaceUI::SetDistributeToSelection()
{
    GetNuboPreferences().distributeMode = 1;
    UpdateDistributeModeChecks();
}

void CZR_NuboWorkspaceUI::SetDistributeToSelectionBelow()
{
    GetNuboPreferences().distributeMode = 2;
    UpdateDistributeModeChecks();
}

void CZR_NuboWorkspaceUI::DistributeSelection(void (CZR_NuboSelection::*distribute)(const NuboSelectionRect&,
                                                                                    uint32_t))
{
    if (!m_document)
        return;
    const CZR_NuboDocument& document = *m_document;
    const int32_t mode = GetNuboPreferences().distributeMode;
    if (RunEditStep({kMoveObjectLabel, 0, false, true}, [&document, mode, distribute](CZR_NuboPage& page) {
            CZR_NuboSelection& selection = page.GetSelection();
            NuboSelectionRect reference;
            uint32_t flags = 0;
            if (mode == 1) {
                reference = BoundsInInches(selection, 0);
            } else if (mode == 2) {
                // The bottom-most object stays; the others spread over its box.
                selection.SortByDrawingOrder();
                reference = BoundsInInches(selection, CZR_NuboSelection::kFirstOnly);
                flags = CZR_NuboSelection::kSkipFirst;
            } else {
                double width = 0, height = 0;
                document.GetMatSize(width, height);
                reference = {0, 0, width, height};
            }
            (selection.*distribute)(reference, flags);
        })) {
        RedrawCanvas(0);
        RefreshLayersPanel(false);
    }
}

void CZR_NuboWorkspaceUI::DistributeLeft()
{
    DistributeSelection(&CZR_NuboSelection::DistributeLeftEdges);
}

void CZR_NuboWorkspaceUI::DistributeRight()
{
    DistributeSelection(&CZR_NuboSelection::DistributeRightEdges);
}

void CZR_NuboWorkspaceUI::DistributeCenterHorizontally()
{
    DistributeSelection(&CZR_NuboSelection::DistributeHorizontalCentres);
}

void CZR_NuboWorkspaceUI::DistributeSpaceHorizontally()
{
    DistributeSelection(&CZR_NuboSelection::DistributeHorizontalSpacing);
}

void CZR_NuboWorkspaceUI::DistributeTop()
{
    DistributeSelection(&CZR_NuboSelection::DistributeTopEdges);
}

void CZR_NuboWorkspaceUI::DistributeBottom()
{
    DistributeSelection(&CZR_NuboSelection::DistributeBottomEdges);
}

void CZR_NuboWorkspaceUI::DistributeCenterVertically()
{
    DistributeSelection(&CZR_NuboSelection::DistributeVerticalCentres);
}

void CZR_NuboWorkspaceUI::DistributeSpaceVertically()
{
    DistributeSelection(&CZR_NuboSelection::DistributeVerticalSpacing);
}

// ---- Groups and clip groups ---------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::Group()
{
    bool grouped = false;
    RunEditStep({kGroupLabel, 1, true, false, true, true},
                [&grouped](CZR_NuboPage& page) { grouped = page.GroupSelection(); });
    if (!HasCurrentPage())
        return;
    EnableMenuItem(m_menuBar, kUngroupItem, MF_BYCOMMAND | (grouped ? MF_ENABLED : MF_GRAYED));
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

void CZR_NuboWorkspaceUI::Ungroup()
{
    RunEditStep({kUngroupLabel, 1, true, false}, [](CZR_NuboPage& page) { page.UngroupSelection(); });
    if (!HasCurrentPage())
        return;
    EnableMenuItem(m_menuBar, kUngroupItem, MF_BYCOMMAND | MF_GRAYED);
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

void CZR_NuboWorkspaceUI::ReleaseClip()
{
    RunEditStep({kGroupLabel, 1, false, false}, [](CZR_NuboPage& page) {
        CZR_NuboSelection& selection = page.GetSelection();
        page.NumberObjects();
        selection.SortByDrawingOrder();
        const NuboObjectList objects = selection.GetObjects();
        if (!ReleaseClipGroups(objects))
            ResetObjectChangeCounter();
    });
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

namespace {

// Make Clip Path and Make Clip Mask: the selection (back to front) becomes one clip group, which
// is selected; false when none was made.
void MakeClipGroup(CZR_NuboPage& page, CZR_NuboObject* (*make)(const NuboObjectList&))
{
    CZR_NuboSelection& selection = page.GetSelection();
    page.NumberObjects();
    selection.SortByDrawingOrder();
    const NuboObjectList objects = selection.GetObjects();
    selection.DeselectAll();
    if (CZR_NuboObject* group = make(objects))
        selection.Select(group, false);
    else
        ResetObjectChangeCounter();
}

} // namespace

void CZR_NuboWorkspaceUI::MakeClipPath()
{
    RunEditStep({kGroupLabel, 1, true, false}, [](CZR_NuboPage& page) { MakeClipGroup(page, &MakeClipPathGroup); });
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

void CZR_NuboWorkspaceUI::MakeClipMask()
{
    RunEditStep({kGroupLabel, 1, true, false}, [](CZR_NuboPage& page) { MakeClipGroup(page, &MakeClipMaskGroup); });
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

void CZR_NuboWorkspaceUI::TextToPath()
{
    RunEditStep({kTextToPathLabel, 1, true, false}, [](CZR_NuboPage& page) {
        if (!page.TextToPathSelection())
            ResetObjectChangeCounter();
        page.GetSelection().DeselectAll();
    });
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

// ---- Hide and lock ------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::SetVisibilityOrLock(bool lock, bool value, bool all)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page || (!all && page->GetSelection().IsEmpty()))
        return;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ResetTools();
    ResetObjectChangeCounter();
    CZR_NuboSelection& selection = page->GetSelection();
    NuboObjectList objects;
    if (all) {
        if (page->GetRoot())
            objects.push_back(page->GetRoot());
    } else {
        objects = selection.GetObjects();
    }
    for (CZR_NuboObject* object : objects) {
        if (lock)
            object->SetLocked(value);
        else
            object->SetVisible(value);
    }
    // Not a step, but the project changed: the save question must still ask.
    if (GetObjectChangeCounter() != 0)
        ++m_editsSinceSave;
    ResetObjectChangeCounter();
    if (!all) {
        selection.DeselectAll();
        UpdateObjectMenus(true, &selection);
        UpdatePathMenus(true, &selection);
    }
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

void CZR_NuboWorkspaceUI::HideSelection()
{
    SetVisibilityOrLock(false, false, false);
}

void CZR_NuboWorkspaceUI::HideAll()
{
    SetVisibilityOrLock(false, false, true);
}

void CZR_NuboWorkspaceUI::ShowAll()
{
    SetVisibilityOrLock(false, true, true);
}

void CZR_NuboWorkspaceUI::LockSelection()
{
    SetVisibilityOrLock(true, true, false);
}

void CZR_NuboWorkspaceUI::LockAll()
{
    SetVisibilityOrLock(true, true, true);
}

void CZR_NuboWorkspaceUI::UnlockAll()
{
    SetVisibilityOrLock(true, false, true);
}

// ---- Send Layer to Page ----------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ShowSendLayerDialog()
{
    if (!m_document || m_document->GetPageCount() <= 1)
        return;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ResetTools();
    constexpr unsigned kSendLayerTemplate = 303;
    constexpr LONG_PTR kSendLayerContext = 2114;
    RunDialogTemplate(NewSendLayerDialog(), kSendLayerTemplate, kSendLayerContext);
}
