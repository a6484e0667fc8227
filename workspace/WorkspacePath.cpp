// The Path menu and its neighbours: the five boolean operations, Break Apart and Merge, Object to
// Path, Reverse, Split, Close, Join and Unjoin, Stroke to Path, Simplify and Path Offset, and the
// node types of the object context menu. Each edit is one undo step holding a snapshot of the page.

#include "workspace/NuboWorkspaceUI.h"

#include "canvas/NuboControlMatUI.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "operations/boolean/NuboObjectUtilsBoolOp.h"
#include "operations/knockout/NuboObjectUtilsMerge.h"
#include "operations/split/NuboPathSplitter.h"
#include "operations/stroke/NuboObjectUtilsStrokePath.h"
#include "operations/tree/NuboObjectUtilsBreakApart.h"
#include "operations/tree/NuboObjectUtilsPath.h"
#include "operations/tree/NuboObjectUtilsPathSegmentJoin.h"
#include "geometry/path/NuboPathNode.h"
#include "ui/framework/MessageBoxRequest.h"

namespace {

// Runs the path commands on the current page's selection. Most of them hand RunEditStep a label
// and a lambda; the lambda moves the selected objects into a utility object, runs one operation on
// it and, in some commands, selects what came out. Resetting the object change counter inside the
// lambda is how a command says that nothing was made and no undo step is wanted. SplitPath records
// its undo action by hand instead, because it may have to give up halfway. After the edit the
// commands refresh only what they can have altered: canvas, layers panel, menus or property
// sections.
constexpr unsigned kErrorCaption = 133;
constexpr unsigned kSelectTwoPointsText = 483;
constexpr unsigned kCannotSplitText = 484;
constexpr unsigned kBreakApartLabel = 584;
constexpr unsigned kMergeLabel = 585;
constexpr unsigned kUnionLabel = 590;
constexpr unsigned kIntersectionLabel = 591;
constexpr unsigned kExcludeLabel = 592;
constexpr unsigned kFrontMinusBackLabel = 593;
constexpr unsigned kBackMinusFrontLabel = 594;
constexpr unsigned kReversePathLabel = 595;
constexpr unsigned kSplitPathLabel = 596;
constexpr unsigned kClosePathLabel = 597;
constexpr unsigned kObjectToPathLabel = 750;
constexpr unsigned kCornerLabel = 752;
constexpr unsigned kCuspLabel = 753;
constexpr unsigned kSmoothLabel = 754;
constexpr unsigned kSymmetricLabel = 755;
constexpr unsigned kJoinPathsLabel = 880;
constexpr unsigned kStrokeToPathLabel = 64200;

constexpr uint32_t kBakeForPaths = 2;

enum BooleanKind { kUnion, kIntersection, kExclude, kFrontMinusBack, kBackMinusFront };

// The selected objects become the utility's inputs, in selection order, locked and hidden ones
// included; the selection is cleared.
void TakeSelection(CZR_NuboObjectUtilsBase& utility, CZR_NuboSelection& selection)
{
    // The list is copied out before DeselectAll, which would otherwise leave nothing to hand over.
    // Callers that still need the selection, for instance to bake its transforms, must do so
    // before calling this.
    const NuboObjectList objects = selection.GetObjects();
    selection.DeselectAll();
    for (CZR_NuboObject* object : objects)
        utility.AddObject(object, 0);
}

// A container kind that goes when its last child leaves.
bool IsEmptiedContainerKind(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindLayerFolder || kind == kObjectKindClipChild || kind == 23 ||
           kind == 24;
}

// Whether the object or anything below it has a sub-path.
bool HasOutline(const CZR_NuboObject& object)
{
    // Checks the object's own paths first, then goes depth first and stops at the first outline
    // found. Null child slots are skipped, and a group whose whole subtree holds no sub-path
    // answers false, just as an object without children or paths does.
    if (object.OwnPathList().Count() > 0)
        return true;
    for (const auto& child : object.GetChildren())
        if (child && HasOutline(*child))
            return true;
    return false;
}

} // namespace

// Refitting is added only when the preference asks for it; replacing the inputs is always
// included. A caller that wants to inspect the result before the inputs go must mask that bit out,
// as RunBoolean does: with autoSimplify false its flags come to 0, with true only the refit
// request remains.
uint32_t BooleanCommandFlags(bool autoSimplify)
{
    return CZR_NuboObjectUtilsBoolOp::kReplaceInputs | (autoSimplify ? CZR_NuboObjectUtilsBoolOp::kRefit : 0);
}

// ---- Booleans ---------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::RunBoolean(unsigned label, int kind)
{
    CZR_NuboObject* result = nullptr;
    const int editsBefore = m_editsSinceSave;
    // The lambda captures result by reference and kind by value; result is filled and used while
    // the step runs, and the code after the step reads the selection instead.
    const bool pushed = RunEditStep({label, 1, true, false, true, true}, [&result, kind](CZR_NuboPage& page) {
        page.NumberObjects();
        CZR_NuboObjectUtilsBoolOp operation;
        TakeSelection(operation, page.GetSelection());
        // The result comes back first: one without any outline (two shapes that do not meet)
        // must not take the inputs' place.
        const uint32_t flags = BooleanCommandFlags(GetNuboPreferences().auto_simplify) &
                               ~CZR_NuboObjectUtilsBoolOp::kReplaceInputs;
        std::unique_ptr<CZR_NuboObject> made;
        // Union, intersection, exclude and front minus back are matched by name; kBackMinusFront
        // has no case of its own and arrives through default, so a new kind needs its own case or
        // it will run as back minus front.
        switch (kind) {
        case kUnion:
            made = operation.Union(flags);
            break;
        case kIntersection:
            made = operation.Intersection(flags);
            break;
        case kExclude:
            made = operation.Exclude(flags);
            break;
        case kFrontMinusBack:
            made = operation.FrontMinusBack(flags);
            break;
        default:
            made = operation.BackMinusFront(flags);
            break;
        }
        // Ownership of the result passes to the utility only here. If the operation gave null or
        // an object without outlines, made keeps it, the inputs are not replaced, and the rejected
        // object is destroyed when the lambda ends.
        if (made && HasOutline(*made))
            operation.ReplaceInputs(std::move(made));
        // The utility is asked for the placed object because made has been moved from by now and
        // can no longer be used.
        result = operation.GetPlaced();
        // A result placed inside a container is shown through the containers' matrices, as it is
        // once read back.
        if (CZR_NuboObject* layer = result ? result->GetContainingLayer() : nullptr)
            layer->Refresh(0);
        // TakeSelection emptied the selection, so the new object has to be selected explicitly or
        // the menus updated below would see nothing selected.
        if (result)
            page.GetSelection().Select(result, false);
        else
            ResetObjectChangeCounter(); // nothing was made: no step
    });
    if (!pushed)
        return;
    // Document and page are used without a null check: this relies on a pushed step having had a
    // page to work on.
    CZR_NuboSelection& selection = m_document->GetCurrentPage()->GetSelection();
    UpdateObjectMenus(true, &selection);
    UpdatePathMenus(true, &selection);
    RedrawCanvas(0);
    // The history counts a step it keeps as an edit and then shows the page in the layers and
    // properties panels; only a step it found to change nothing leaves them to be refreshed here.
    if (m_editsSinceSave == editsBefore) {
        RefreshLayersPanel(false);
        UpdatePropertySections();
    }
}

void CZR_NuboWorkspaceUI::Union()
{
    RunBoolean(kUnionLabel, kUnion);
}

void CZR_NuboWorkspaceUI::Intersection()
{
    RunBoolean(kIntersectionLabel, kIntersection);
}

void CZR_NuboWorkspaceUI::Exclude()
{
    RunBoolean(kExcludeLabel, kExclude);
}

void CZR_NuboWorkspaceUI::FrontMinusBack()
{
    RunBoolean(kFrontMinusBackLabel, kFrontMinusBack);
}

void CZR_NuboWorkspaceUI::BackMinusFront()
{
    RunBoolean(kBackMinusFrontLabel, kBackMinusFront);
}

// ---- Break Apart, Merge, Object to Path --------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::BreakApart()
{
    const bool ran = RunEditStep({kBreakApartLabel, 1, true, false}, [](CZR_NuboPage& page) {
        page.NumberObjects();
        // Baking works through the selection, so it has to come before TakeSelection empties it.
        page.GetSelection().BakeLayerTransforms(kBakeForPaths);
        CZR_NuboObjectUtilsBreakApart operation;
        TakeSelection(operation, page.GetSelection());
        operation.BreakApart();
    });
    (void)ran;
    // The page is looked up again because the refresh below runs whether or not a step was pushed,
    // including when there is no document or page at all.
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    UpdateObjectMenus(true, &page->GetSelection());
    UpdatePathMenus(true, &page->GetSelection());
    RedrawCanvas(0);
    RefreshLayersPanel(false);
    UpdatePropertySections();
}

void CZR_NuboWorkspaceUI::Merge()
{
    RunEditStep({kMergeLabel, 1, true, false}, [](CZR_NuboPage& page) {
        page.NumberObjects();
        CZR_NuboObjectUtilsMerge operation;
        TakeSelection(operation, page.GetSelection());
        // Unlike RunBoolean, the replace flag is passed straight in: the merge puts its result in
        // the inputs' place itself, with no outline check in between.
        operation.Merge(CZR_NuboObjectUtilsBoolOp::kReplaceInputs);
        // When nothing was placed, no object is selected here and the selection stays as
        // TakeSelection left it.
        if (CZR_NuboObject* merged = operation.GetPlaced())
            page.GetSelection().Select(merged, false);
    });
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    UpdateObjectMenus(true, &page->GetSelection());
    UpdatePathMenus(true, &page->GetSelection());
    RedrawCanvas(0);
    RefreshLayersPanel(false);
    UpdatePropertySections();
}

void CZR_NuboWorkspaceUI::ConvertToPath()
{
    const bool pushed = RunEditStep({kObjectToPathLabel, 1, true, false}, [](CZR_NuboPage& page) {
        CZR_NuboObjectUtilsPath operation;
        TakeSelection(operation, page.GetSelection());
        // A refusal resets the counter so that no step is recorded, and returns before any result
        // is read.
        if (!operation.ConvertToPaths()) {
            ResetObjectChangeCounter();
            return;
        }
        // One selection can give several results, so each is selected in turn; entries may be null
        // and are passed over.
        for (CZR_NuboObject* converted : operation.Results())
            if (converted)
                page.GetSelection().Select(converted, false);
    });
    if (!pushed)
        return;
    RedrawCanvas(0);
    OnSelectionChanged(&m_document->GetCurrentPage()->GetSelection(), 1);
}

// ---- Reverse, Close, Join, Unjoin, Stroke --------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ReversePath()
{
    // The direction does not show: nothing is repainted.
    RunEditStep({kReversePathLabel, 1, true, false}, [](CZR_NuboPage& page) {
        // The objects are changed in place, without a utility object, so the selection survives
        // the command. With nothing selected the loop does no work.
        for (CZR_NuboObject* object : page.GetSelection().GetObjects())
            object->ReverseSubPaths();
    });
}

void CZR_NuboWorkspaceUI::ClosePath()
{
    // Leaves before the step and also before the repaint and panel refresh, neither of which has
    // anything to show without a page.
    if (!HasCurrentPage())
        return;
    RunEditStep({kClosePathLabel, 1, true, false}, [](CZR_NuboPage& page) {
        for (CZR_NuboObject* object : page.GetSelection().GetObjects())
            object->CloseSubPaths();
    });
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

void CZR_NuboWorkspaceUI::JoinPaths()
{
    if (!HasCurrentPage())
        return;
    RunEditStep({kJoinPathsLabel, 1, true, false}, [](CZR_NuboPage& page) {
        page.NumberObjects();
        // The order matters: transforms are baked while the objects are still selected, then the
        // utility takes them and the selection is empty.
        page.GetSelection().BakeLayerTransforms(kBakeForPaths);
        CZR_NuboObjectUtilsPathSegmentJoin operation;
        TakeSelection(operation, page.GetSelection());
        operation.JoinAll();
    });
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

void CZR_NuboWorkspaceUI::UnjoinPaths()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page || page->GetSelection().IsEmpty())
        return;
    // An empty selection has already returned, so the tools are reset only when there are objects
    // to work on. Without a canvas the reset is skipped and the command goes on.
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ResetTools();
    page->NumberObjects();
    page->GetSelection().BakeLayerTransforms(kBakeForPaths);
    CZR_NuboObjectUtilsPathSegmentUnjoin operation;
    TakeSelection(operation, page->GetSelection());
    NuboObjectList leaves;
    operation.CollectLeafObjects(leaves, 0);
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

void CZR_NuboWorkspaceUI::StrokeToPath()
{
    if (!HasCurrentPage())
        return;
    RunEditStep({kStrokeToPathLabel, 1, true, false}, [](CZR_NuboPage& page) {
        page.NumberObjects();
        // Must precede TakeSelection for the same reason as in JoinPaths: afterwards the selection
        // has no objects left to bake.
        page.GetSelection().BakeLayerTransforms(kBakeForPaths);
        CZR_NuboObjectUtilsStrokePath operation;
        TakeSelection(operation, page.GetSelection());
        operation.StrokeAll();
    });
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

// ---- Split Path ----------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::SplitPath()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    // Tools are reset before the selection is examined, so this happens even when the selection
    // turns out to be empty.
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ResetTools();
    CZR_NuboSelection& selection = page->GetSelection();
    if (selection.IsEmpty())
        return;
    ResetObjectChangeCounter();
    // The action may be null, in which case the split still goes ahead without an undo step. It is
    // begun before anything on the page changes and pushed only at the very end, so an early
    // return simply destroys it.
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(kSplitPathLabel, 0);
    if (action)
        action->BeginAction(1);
    // Every object splits before the page changes: a refusal leaves the page as it was.
    const NuboObjectList objects = selection.GetObjects();
    // Owns the new halves until they go onto the page, two per object in selection order: three
    // selected objects give six pieces. If the third object is refused, the four pieces already
    // made are destroyed on return.
    std::vector<std::unique_ptr<CZR_NuboObject>> pieces;
    for (CZR_NuboObject* object : objects) {
        CZR_NuboPathSplitter splitter;
        const int32_t code = splitter.Split(object);
        // Success needs the done code and both pieces. Only kPieceTooSmall gets the cannot-split
        // text; any other outcome, even a done code with a piece missing, asks for two points.
        if (code != CZR_NuboPathSplitter::kSplitDone || !splitter.FirstPiece() || !splitter.SecondPiece()) {
            MessageBoxError(m_window, kErrorCaption,
                            code == CZR_NuboPathSplitter::kPieceTooSmall ? kCannotSplitText : kSelectTwoPointsText);
            ResetObjectChangeCounter();
            return;
        }
        pieces.push_back(std::move(splitter.FirstPiece()));
        pieces.push_back(std::move(splitter.SecondPiece()));
    }
    // Done before the originals are detached, so that the selection does not go on referring to
    // objects about to be destroyed.
    selection.DeselectAll();
    for (CZR_NuboObject* object : objects) {
        CZR_NuboObject* parent = object->GetParent();
        // A path that carries text is removed together with its text object: the parent takes the
        // object's place, and the container to check for emptiness becomes the one above it.
        if (parent && parent->GetKind() == kObjectKindTextOnPath) {
            object = parent;
            parent = object->GetParent();
        }
        // The returned pointer owns the original, which is therefore destroyed at the end of this
        // pass. The child count below is right only after the detach. With both paths of a
        // two-path group selected, the first pass leaves one child and the group stays; the second
        // leaves none and the group is deleted.
        std::unique_ptr<CZR_NuboObject> detached = object->Detach();
        if (parent && IsEmptiedContainerKind(parent->GetKind()) && parent->GetChildCount() == 0)
            page->DeleteObject(parent, nullptr, nullptr);
    }
    // Each piece is moved onto the page, leaving null pointers in the vector. The halves are added
    // to the page itself, not to the container the original came from.
    for (std::unique_ptr<CZR_NuboObject>& piece : pieces)
        AddObjectToPage(std::move(piece), 0x80, 0, 0);
    // The action is closed only after the last piece is added, so that it covers both the removals
    // and the additions, and is then handed over to the history.
    if (action) {
        action->EndAction(1);
        PushUndoAction(std::move(action));
    }
    ResetObjectChangeCounter();
}

// ---- Node types --------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ConvertSelectedNodes(unsigned label, int32_t type)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    // Without selected nodes nothing can change: no step, and the layers are left as they are.
    if (!page || page->GetSelection().GetNodeSelection().Count() == 0)
        return;
    RunEditStep({label, 1, true, false, false}, [type](CZR_NuboPage& page) {
        page.GetSelection().BakeLayerTransforms(kBakeForPaths);
        // Clears whatever the baking counted, so that the count deciding on a step starts with the
        // node change itself.
        ResetObjectChangeCounter();
        // Zero means no node took the new type; the counter is reset again and no step is kept.
        // The selection is not handed to a utility here, since the node selection belongs to it
        // and is needed for this call.
        if (page.GetSelection().GetNodeSelection().ApplyNodeType(type) == 0)
            ResetObjectChangeCounter();
    });
    RedrawCanvas(0);
    RefreshLayersPanel(false);
}

// This and the next three commands differ only in the pair they pass on. Label and node type must
// match, since the label names the undo step while the type does the work.
void CZR_NuboWorkspaceUI::ConvertNodesToCorner()
{
    ConvertSelectedNodes(kCornerLabel, CZR_NuboPathNode::kCorner);
}

void CZR_NuboWorkspaceUI::ConvertNodesToCusp()
{
    ConvertSelectedNodes(kCuspLabel, CZR_NuboPathNode::kCusp);
}

void CZR_NuboWorkspaceUI::ConvertNodesToSmooth()
{
    ConvertSelectedNodes(kSmoothLabel, CZR_NuboPathNode::kSmooth);
}

void CZR_NuboWorkspaceUI::ConvertNodesToSymmetric()
{
    ConvertSelectedNodes(kSymmetricLabel, CZR_NuboPathNode::kSymmetric);
}

// ---- Dialogs -------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ShowSimplifyDialog()
{
    // No edit happens here: the launcher gets two member functions, one to create the dialog and
    // one to run it, and they must belong to the same dialog.
    LaunchDialog(&CZR_NuboWorkspaceUI::NewSimplifyDialog, &CZR_NuboWorkspaceUI::RunSimplifyDialog);
}

void CZR_NuboWorkspaceUI::ShowPathOffsetDialog()
{
    LaunchDialog(&CZR_NuboWorkspaceUI::NewPathOffsetDialog, &CZR_NuboWorkspaceUI::RunPathOffsetDialog);
}
