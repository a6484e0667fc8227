// Pages: construction, layer colours, and the page-level editing operations.

#include "document/NuboPage.h"

#include "document/NuboDocument.h"
#include "document/NuboObjectCanvas.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupPath.h"
#include "document/NuboObjectPath.h"
#include "document/NuboObjectRoot.h"
#include "document/services/UndoRecorder.h"
#include "operations/boolean/NuboObjectUtilsBoolOp.h"
#include "operations/tree/UngroupObjects.h"
#include "text/NuboTextServices.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr COLORREF kLayerColors[kLayerColorCount] = {
    RGB(221, 0, 0),     RGB(0, 221, 0),     RGB(0, 0, 221),     RGB(221, 0, 221),   RGB(0, 221, 221),
    RGB(221, 221, 0),   RGB(255, 150, 112), RGB(180, 217, 140), RGB(110, 150, 207), RGB(143, 110, 176),
    RGB(237, 133, 181), RGB(233, 85, 65),   RGB(126, 190, 51),  RGB(0, 93, 73),     RGB(225, 0, 122),
    RGB(185, 163, 136), RGB(76, 43, 17)};

bool g_guidesShownByDefault = true;

// The order number the eraser and the brush stroke take, so the boolean operations treat them as
// the front object.
constexpr int32_t kFrontOrderNumber = 9999999;

// The layer of the object's parent, or the parent itself when the parent's parent is none or the
// root: the object that recomputes or bakes for an edit below it.
CZR_NuboObject* LayerAbove(CZR_NuboObject* parent)
{
    if (!parent)
        return nullptr;
    CZR_NuboObject* grandparent = parent->GetParent();
    if (!grandparent || grandparent->GetKind() == kObjectKindPageRoot)
        return parent;
    CZR_NuboObject* layer = grandparent->GetLayerObject();
    return layer ? layer : parent;
}

bool IsAncestorOf(const CZR_NuboObject* ancestor, const CZR_NuboObject* object)
{
    for (const CZR_NuboObject* step = object ? object->GetParent() : nullptr; step; step = step->GetParent())
        if (step == ancestor)
            return true;
    return false;
}

// The first sub-path of the object's own outline, or none.
CZR_NuboSubPath* FirstSubPath(CZR_NuboObject& object)
{
    return object.OwnPathList().SubPathAt(0);
}

} // namespace

COLORREF GetLayerColor(int32_t index)
{
    const int32_t at = ((index % kLayerColorCount) + kLayerColorCount) % kLayerColorCount;
    return kLayerColors[at];
}

bool GetGuidesShownByDefault()
{
    return g_guidesShownByDefault;
}
void SetGuidesShownByDefault(bool shown)
{
    g_guidesShownByDefault = shown;
}

// ---- Construction and state ------------------------------------------------------------------------------

CZR_NuboPage::CZR_NuboPage(CZR_NuboDocument* document) : m_document(document), m_guidesShown(g_guidesShownByDefault)
{
    m_selection.Init(this);
    if (m_document)
        m_pageNumber = m_document->TakeNextPageNumber();
    CreateRoot();
    if (m_document)
        m_document->AdvancePageNameNumber();
    m_snapGuides = std::make_unique<CZR_NuboSnapGuides>();
}

CZR_NuboPage::~CZR_NuboPage()
{
    // The selection refers into the tree: let go of it while the objects still exist.
    m_selection.DeselectAll();
    m_root.reset();
    m_canvas.reset();
    if (!m_extraObjects.empty())
        CountObjectChange();
    m_extraObjects.clear();
    m_ownedExtra.reset();
    m_snapGuides.reset();
}

void CZR_NuboPage::CreateRoot()
{
    m_selection.DeselectAll();
    m_root.reset();
    m_root = std::make_unique<CZR_NuboObjectRoot>();
    m_root->SetPageRecursive(this);
    m_firstValue = 0;
    m_rootMade = 1;
    m_extraObjects.clear();
    CountObjectChange();
    m_registrationMode = kRegistrationNone;
    std::fill(std::begin(m_registrationRect), std::end(m_registrationRect), 0.0);
    const int32_t nameNumber = m_document ? m_document->GetNextPageNameNumber() : 1;
    m_name.Format(u"Page %d", nameNumber);
    m_color = m_document ? m_document->TakeNextPageColor() : GetPageColor(0);
}

void CZR_NuboPage::SetName(const WideStringBuffer& name)
{
    const char16_t* wanted = name.GetText() ? name.GetText() : u"";
    if (m_name.Equals(wanted, true))
        return;
    m_name.Assign(wanted);
    CountObjectChange();
}

bool CZR_NuboPage::IsEmpty() const
{
    return !m_root || m_root->GetChildCount() == 0;
}

void CZR_NuboPage::NumberObjects()
{
    if (!m_root)
        return;
    int32_t number = 1;
    // Pre-order with an explicit stack, so a deep tree cannot exhaust the call stack.
    std::vector<CZR_NuboObject*> stack{m_root.get()};
    while (!stack.empty()) {
        CZR_NuboObject* object = stack.back();
        stack.pop_back();
        object->SetOrderNumber(number++);
        const auto& children = object->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(it->get());
    }
}

COLORREF CZR_NuboPage::NextLayerColor()
{
    const COLORREF color = GetLayerColor(m_layerColorIndex);
    m_layerColorIndex = (m_layerColorIndex + 1) % kLayerColorCount;
    return color;
}

CZR_NuboObject* CZR_NuboPage::FindObjectById(int32_t id) const
{
    if (!m_root)
        return nullptr;
    if (m_root->GetObjectId() == id)
        return m_root.get();
    return m_root->FindById(id);
}

CZR_NuboObject* CZR_NuboPage::GetSelectedText() const
{
    CZR_NuboObject* only = nullptr;
    if (m_selection.CountObjects(&only) != 1 || !only)
        return nullptr;
    if (only->GetKind() == kObjectKindTextGroup)
        return only;
    if (only->GetKind() == kObjectKindTextOnPath)
        return GetTextOfTextOnPathGroup(only);
    return nullptr;
}

void CZR_NuboPage::CollectFonts(std::vector<uint32_t>& list) const
{
    if (m_root)
        m_root->CollectFonts(list, true);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

bool CZR_NuboPage::ContainsClipMode2(CZR_NuboObject* object) const
{
    if (!object)
        return false;
    for (const auto& child : object->GetChildren())
        if (ContainsClipMode2(child.get()))
            return true;
    int32_t mode = 0;
    return object->GetClipMode(mode) == kResultOne && mode == 2;
}

void CZR_NuboPage::SetCanvas(std::unique_ptr<CZR_NuboObjectCanvas> canvas)
{
    m_canvas = std::move(canvas);
}

NuboLayerPlace CZR_NuboPage::PlaceOf(const CZR_NuboObject& object) const
{
    NuboLayerPlace place;
    const CZR_NuboPage* page = object.GetPage() ? object.GetPage() : this;
    place.pageNumber = page->GetPageNumber();
    if (m_document)
        m_document->GetInsertionPoint(place.insertionX, place.insertionY);
    if (CZR_NuboObject* parent = object.GetParent()) {
        place.hasParent = true;
        place.parentId = parent->GetObjectId();
        place.index = parent->FindChildIndex(&object);
    }
    return place;
}

void CZR_NuboPage::SelectIfSelectable(CZR_NuboObject* object)
{
    if (object && object->IsVisible() && !object->IsLocked() && !object->IsSelected() && !m_selection.Contains(object))
        m_selection.Select(object, false, false);
}

// ---- Adding ----------------------------------------------------------------------------------------------------

bool CZR_NuboPage::AddObject(std::unique_ptr<CZR_NuboObject>& object, uint32_t flags, NuboUndoRecorder* undoAction)
{
    if (!object || !m_root)
        return false;
    if (object->GetKind() == kObjectKindGlyph)
        return AddGlyph(object, flags, undoAction);
    object->SetPageRecursive(this);
    if (flags & kAddWithLayerColor)
        object->SetLayerColor(NextLayerColor());
    CZR_NuboObject* added = object.get();
    m_root->AddChild(std::move(object));
    if (undoAction)
        undoAction->RecordAddLayer(*added, PlaceOf(*added));
    return true;
}

bool CZR_NuboPage::AddGlyph(std::unique_ptr<CZR_NuboObject>& glyph, uint32_t flags, NuboUndoRecorder* undoAction)
{
    CZR_NuboObject* target = GetSelectedText();
    bool isNew = false;
    CZR_NuboObject* path = nullptr;
    const int32_t layout = target ? NuboTextServices::GetTextLayout(*target) : NuboTextServices::GetGlyphLayout(*glyph);
    if (!target) {
        CZR_NuboObject* only = nullptr;
        if (m_selection.CountObjects(&only) == 1 && only && only->HasSingleSubPath())
            path = only;
        const CurrentTextOptions& options = GetCurrentTextOptions();
        std::unique_ptr<CZR_NuboObject> made;
        switch (layout) {
        case kTextLayoutHorizontal:
            made = NuboTextServices::CreateText(layout, options.archRadius, options.archDirection);
            if (made)
                NuboTextServices::SetJustification(*made, options.justification);
            break;
        case kTextLayoutVertical:
        case kTextLayoutArched:
            made = NuboTextServices::CreateText(layout, options.archRadius, options.archDirection);
            break;
        case kTextLayoutOnPath:
            if (!path || !path->MakeOutlineReplacement(false) || !path->GetOutlineReplacement())
                return false;
            made = NuboTextServices::CreateText(layout, options.archRadius, options.archDirection);
            if (made && !NuboTextServices::AttachToPath(*made, *path->GetOutlineReplacement()))
                made.reset();
            break;
        default:
            break;
        }
        if (!made)
            return false;
        made->SetPageRecursive(this);
        if (flags & kAddWithLayerColor)
            made->SetLayerColor(NextLayerColor());
        target = made.get();
        m_root->AddChild(std::move(made));
        if (layout != kTextLayoutOnPath && m_document) {
            double x = 0.0;
            double y = 0.0;
            m_document->GetInsertionPoint(x, y);
            target->SetPosition(x, y);
        }
        m_selection.DeselectAll();
        m_selection.Select(target, false, false);
        isNew = true;
    }
    CZR_NuboObject* added = glyph.get();
    if (!NuboTextServices::AddGlyph(*target, glyph, undoAction)) {
        if (isNew) {
            // The new text takes nothing: it goes again, the page as it was.
            m_selection.DeselectAll();
            m_root->RemoveChild(target, true);
        }
        return false;
    }
    // A letter is marked as selecting its text marks the text's members: the first letter of a
    // text just selected, and a letter typed into a selected text, so that the text read back
    // (by redo, or recovered after a crash) and selected again is the same.
    added->SetSelected(target->IsSelected(), true);
    // A letter typed into a text is recorded while the text still has the name it had before:
    // the text is named after its letters next, and undo gives the old name back.
    if (undoAction && !isNew)
        undoAction->RecordAddGlyph(*added);
    target->UpdateText();
    NuboTextServices::ApplyNewGlyphSize(*target, added);
    if (isNew && layout == kTextLayoutOnPath && path) {
        // The text and the shape it follows go together into a text-on-path group, in the
        // shape's place; the text stays selected through its group.
        CZR_NuboObject* holder = path->GetParent();
        if (holder) {
            m_selection.DeselectAll();
            // Undo takes the group out and puts the shape back where it stood: the shape leaves
            // its place (a copy of it is what undo restores), the group comes in.
            if (undoAction) {
                std::unique_ptr<CZR_NuboObject> before = path->Clone(kCloneGeometry, 0xFFFF);
                const NuboLayerPlace shapePlace = PlaceOf(*path);
                if (before)
                    (void)undoAction->RecordDeleteLayer(before, shapePlace);
            }
            const long place = holder->IndexOfChild(path);
            auto pair = std::make_unique<CZR_NuboObjectGroupPath>();
            std::unique_ptr<CZR_NuboObject> shape = holder->RemoveChild(path, false);
            std::unique_ptr<CZR_NuboObject> text = m_root->RemoveChild(target, false);
            pair->SetLayerColor(target->GetLayerColor());
            pair->AddChild(std::move(shape));
            pair->AddChild(std::move(text));
            CZR_NuboObject* made = pair.get();
            holder->InsertChild(std::move(pair), place);
            SelectIfSelectable(made);
            // The layer made is the group, not the text inside it.
            if (undoAction)
                undoAction->RecordAddLayer(*made, PlaceOf(*made));
            return true;
        }
    } else if (!isNew && layout == kTextLayoutOnPath) {
        LayOutTextOnPath(*target);
    }
    if (undoAction && isNew)
        undoAction->RecordAddLayer(*target, PlaceOf(*target));
    return true;
}

bool CZR_NuboPage::InsertBefore(std::unique_ptr<CZR_NuboObject>& newObject, CZR_NuboObject* reference)
{
    if (!newObject || !reference || !reference->GetParent())
        return false;
    CZR_NuboObject* parent = reference->GetParent();
    const long index = std::max(parent->FindChildIndex(reference) - 1, 0L);
    return parent->InsertChild(std::move(newObject), index);
}

bool CZR_NuboPage::DuplicateObject(CZR_NuboObject* object, NuboUndoRecorder* undoAction)
{
    if (!object) {
        const NuboObjectList selected = m_selection.GetObjects();
        for (CZR_NuboObject* each : selected)
            DuplicateObject(each, undoAction);
        return true;
    }
    CZR_NuboObject* parent = object->GetParent();
    if (!parent)
        return false;
    std::unique_ptr<CZR_NuboObject> clone = object->Clone(kCloneGeometry, 0xFFFF);
    if (!clone)
        return false;
    CZR_NuboObject* added = clone.get();
    parent->AddChild(std::move(clone));
    // A copy of a layer is a layer of its own: only a copy inside a layer makes that layer
    // recompute, not the whole page.
    if (parent->GetKind() == kObjectKindPageRoot)
        added->Refresh(0);
    else if (CZR_NuboObject* layer = LayerAbove(parent))
        layer->Refresh(0);
    added->RebuildEffects();
    if (undoAction)
        undoAction->RecordAddLayer(*added, PlaceOf(*added));
    return true;
}

// ---- Deleting --------------------------------------------------------------------------------------------

bool CZR_NuboPage::DeleteObject(CZR_NuboObject* object, CZR_NuboFontManager* fontManager, NuboUndoRecorder* undoAction)
{
    if (!object)
        return false;
    if (object->GetParent() && object->GetParent()->GetKind() == kObjectKindTextOnPath)
        object = object->GetParent();
    CZR_NuboObject* parent = object->GetParent();
    // An object outside the tree belongs to its caller, not to the page.
    if (!parent)
        return false;
    const NuboLayerPlace place = PlaceOf(*object);
    if (fontManager)
        NuboTextServices::ReleaseObjectFonts(*fontManager, *object);
    m_selection.Forget(object);
    std::unique_ptr<CZR_NuboObject> taken = object->Detach();
    // The object is recorded before the container it emptied: undo puts back the newest first, so
    // the container is there again when the object goes back into it.
    // A recorder that cannot keep the object leaves it here, and it goes as it would without undo.
    if (undoAction)
        (void)undoAction->RecordDeleteLayer(taken, place);
    taken.reset();
    if (parent->IsGroupKind() && parent->GetChildCount() == 0)
        DeleteObject(parent, fontManager, undoAction);
    return true;
}

bool CZR_NuboPage::DeleteSelection(CZR_NuboFontManager* fontManager, NuboUndoRecorder* undoAction)
{
    // What goes: each selected object, a text on a path as its whole group, none that lies inside
    // another that goes (deleting the outer one takes it along).
    NuboObjectList targets;
    std::unordered_set<const CZR_NuboObject*> chosen;
    for (CZR_NuboObject* object : m_selection.GetObjects()) {
        CZR_NuboObject* target = object;
        if (target->GetParent() && target->GetParent()->GetKind() == kObjectKindTextOnPath)
            target = target->GetParent();
        if (chosen.insert(target).second)
            targets.push_back(target);
    }
    m_selection.DeselectAll();
    long deleted = 0;
    for (CZR_NuboObject* target : targets) {
        bool inside = false;
        for (const CZR_NuboObject* step = target->GetParent(); step && !inside; step = step->GetParent())
            inside = chosen.count(step) != 0;
        if (!inside && DeleteObject(target, fontManager, undoAction))
            ++deleted;
    }
    if (deleted > 0)
        CountObjectChange();
    return true;
}

long CZR_NuboPage::DeleteEmptyContainers(CZR_NuboObject* object, uint32_t flags, NuboUndoRecorder* undoAction)
{
    if (!object)
        return 0;
    if (object->GetChildCount() == 0) {
        const int32_t kind = object->GetKind();
        const bool matches = (kind == kObjectKindGroup && (flags & kDeleteEmptyGroups)) ||
                             (kind == kObjectKindTextGroup && (flags & kDeleteEmptyTexts)) ||
                             (kind == kObjectKindLayerFolder && (flags & kDeleteEmptyFolders));
        if (!matches)
            return 0;
        m_selection.Deselect(object);
        return DeleteObject(object, nullptr, undoAction) ? 1 : 0;
    }
    NuboObjectList children;
    for (const auto& child : object->GetChildren())
        children.push_back(child.get());
    long count = 0;
    for (CZR_NuboObject* child : children)
        count += DeleteEmptyContainers(child, flags, undoAction);
    return count;
}

// ---- Moving, grouping and selecting ---------------------------------------------------------------------

bool CZR_NuboPage::MoveSelectionInto(CZR_NuboObject* target, CZR_NuboObject* after)
{
    if (!target)
        return false;
    CZR_NuboObject* parent = target->GetParent();
    if (!parent || parent->GetKind() == kObjectKindPageRoot)
        target->Bake(0);
    else
        parent->GetLayerObject()->Bake(0);
    const NuboObjectList selected = m_selection.GetObjects();
    m_selection.DeselectAll();
    NuboOwnedObjectList moving;
    for (CZR_NuboObject* object : selected) {
        // An object cannot go into itself or into something inside it.
        if (object == target || IsAncestorOf(object, target))
            continue;
        if (std::unique_ptr<CZR_NuboObject> taken = object->Detach())
            moving.push_back(std::move(taken));
    }
    const long index = after ? target->FindChildIndex(after) + 1 : 0;
    for (auto& object : moving)
        target->InsertChild(std::move(object), index);
    if (m_root)
        m_root->DeleteEmptyContainers(true);
    return true;
}

bool CZR_NuboPage::GroupSelection()
{
    const NuboObjectList selected = m_selection.GetObjects();
    if (selected.empty() || !m_root)
        return false;
    m_selection.DeselectAll();
    std::unique_ptr<CZR_NuboObject> group = GroupObjects(selected);
    if (!group)
        return false;
    CZR_NuboObject* made = group.get();
    if (!AddObject(group, 0, nullptr))
        return false;
    SelectIfSelectable(made);
    return true;
}

bool CZR_NuboPage::PrepareLayerStep(NuboLayerStep& step, size_t mostLayers) const
{
    step = NuboLayerStep{};
    if (!m_root || m_selection.IsEmpty())
        return false;
    std::unordered_set<const CZR_NuboObject*> seen;
    for (CZR_NuboObject* object : m_selection.GetObjects()) {
        CZR_NuboObject* layer = object;
        while (layer && layer->GetParent() != m_root.get())
            layer = layer->GetParent();
        if (!layer)
            return false;
        if (seen.insert(layer).second && seen.size() > mostLayers)
            return false;
    }
    for (const auto& child : m_root->GetChildren()) {
        step.before.push_back(child->GetObjectId());
        if (seen.count(child.get()))
            step.layers.push_back(child.get());
    }
    std::sort(step.before.begin(), step.before.end());
    return true;
}

bool CZR_NuboPage::RecordLayersBefore(NuboUndoRecorder& action, NuboLayerStep& step) const
{
    bool ok = true;
    for (auto it = step.layers.rbegin(); it != step.layers.rend(); ++it) {
        ok = action.RecordLayerBefore(**it, PlaceOf(**it)) && ok;
        step.recorded.push_back((*it)->GetObjectId());
    }
    std::sort(step.recorded.begin(), step.recorded.end());
    // The step may take these apart: only their ids are of use from here on.
    step.layers.clear();
    return ok;
}

void CZR_NuboPage::RecordLayersAfter(NuboUndoRecorder& action, const NuboLayerStep& step)
{
    if (!m_root)
        return;
    for (const auto& child : m_root->GetChildren()) {
        const int32_t id = child->GetObjectId();
        if (std::binary_search(step.recorded.begin(), step.recorded.end(), id) ||
            !std::binary_search(step.before.begin(), step.before.end(), id))
            action.RecordAddLayer(*child, PlaceOf(*child));
    }
}

bool CZR_NuboPage::UngroupSelection()
{
    // Containers' transforms go down to the leaves first, so the children handed to an outer
    // container keep their place instead of taking its transform a second time.
    m_selection.BakeLayerTransforms(0);
    const NuboObjectList selected = m_selection.GetObjects();
    m_selection.DeselectAll();
    return UngroupObjects(selected);
}

bool CZR_NuboPage::BringSelectionForward()
{
    for (CZR_NuboObject* object : m_selection.GetObjects())
        object->BringForward();
    return true;
}

void CZR_NuboPage::SelectAll(bool select)
{
    m_selection.DeselectAll();
    if (!select || !m_root)
        return;
    const auto& layers = m_root->GetChildren();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        SelectIfSelectable(it->get());
}

long CZR_NuboPage::SelectAlongLine(CZR_NuboSelection& selection, double x1, double y1, double x2, double y2)
{
    long count = 0;
    if (!selection.IsEmpty()) {
        const NuboObjectList objects = selection.GetObjects();
        selection.DeselectAll();
        for (CZR_NuboObject* object : objects)
            count += CZR_NuboObject::HitTestSegmentChildren(object, x1, y1, x2, y2, &selection);
    } else if (m_root) {
        count = CZR_NuboObject::HitTestSegmentChildren(m_root.get(), x1, y1, x2, y2, &selection);
    }
    return count;
}

bool CZR_NuboPage::DeleteTextChars(bool backspace, NuboUndoRecorder* undoAction)
{
    CZR_NuboObject* text = GetSelectedText();
    if (!text)
        return false;
    // The text's own rule: 1 takes the glyph before the caret, 2 the one after it.
    if (NuboTextServices::DeleteChars(*text, backspace ? 1 : 2, undoAction) > 0)
        CountObjectChange();
    return true;
}

bool CZR_NuboPage::TextToPathSelection()
{
    const NuboObjectList texts = m_selection.GetSelectedTexts();
    if (texts.empty())
        return false;
    const NuboObjectList selected = m_selection.GetObjects();
    m_selection.DeselectAll();
    const long converted = NuboTextServices::ConvertToPaths(texts);
    if (converted > 0) {
        CountObjectChange();
        return true;
    }
    // Nothing was converted: the texts are where they were, and so is the selection.
    for (CZR_NuboObject* object : selected)
        m_selection.Select(object, false, true);
    return false;
}

// ---- Erasing ---------------------------------------------------------------------------------------------

CZR_NuboObject* CZR_NuboPage::FindTouchedObject(CZR_NuboObject* shape, CZR_NuboObject* object)
{
    if (!shape || !object)
        return nullptr;
    if (object->IsGroupKind()) {
        const auto& children = object->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (!shape->BoxesOverlap(**it))
                continue;
            if (CZR_NuboObject* found = FindTouchedObject(shape, it->get()))
                return found;
        }
        return nullptr;
    }
    if (!object->IsVisible() || object->IsLocked())
        return nullptr;
    CZR_NuboSubPath* lasso = FirstSubPath(*shape);
    if ((lasso && object->HitTestLasso(*lasso, false)) || object->ContainsObject(*shape))
        return object;
    return nullptr;
}

int32_t CZR_NuboPage::MergeStroke(CZR_NuboObject* stroke)
{
    m_selection.DeselectAll();
    if (!stroke || !m_root)
        return 0;
    const PathBox& strokeBox = stroke->GetCurveBox();
    for (const auto& layer : m_root->GetChildren()) {
        if (layer.get() == stroke || !layer->IsVisible() || layer->IsLocked())
            continue;
        const PathBox& box = layer->GetCurveBox();
        if (box.maxX < strokeBox.minX || strokeBox.maxX < box.minX || box.maxY < strokeBox.minY ||
            strokeBox.maxY < box.minY)
            continue;
        CZR_NuboObject* target = FindTouchedObject(stroke, layer.get());
        if (!target)
            continue;
        target->Bake(0);
        stroke->SetOrderNumber(kFrontOrderNumber);
        CZR_NuboObjectUtilsBoolOp operation;
        operation.AddObject(target, 0);
        operation.AddObject(stroke, 0);
        // Keep the target's name, refit, and put the union in the target's place.
        operation.Union(0x27);
        return operation.GetPlaced() ? 1 : 0;
    }
    return 0;
}

void CZR_NuboPage::CollectEraseInputs(CZR_NuboObjectUtilsBoolOp& operation, CZR_NuboObject* object,
                                      const CZR_NuboObject& eraser)
{
    if (!object)
        return;
    if (object->IsGroupKind()) {
        for (const auto& child : object->GetChildren())
            if (eraser.BoxesOverlap(*child))
                CollectEraseInputs(operation, child.get(), eraser);
        return;
    }
    if (object->IsVisible() && !object->IsLocked())
        operation.AddObject(object, 0);
}

long CZR_NuboPage::EraseWith(CZR_NuboObject* eraser, bool flag, NuboUndoRecorder* undoAction)
{
    if (!eraser || !m_root)
        return 0;
    m_selection.DeselectAll();
    CZR_NuboSubPath* probe = FirstSubPath(*eraser);
    NuboObjectList layers;
    if (probe) {
        for (const auto& layer : m_root->GetChildren()) {
            if (layer.get() != eraser && layer->IsVisible() && !layer->IsLocked() && layer->OverlapsSubPath(*probe)) {
                layer->Bake(0);
                layers.push_back(layer.get());
            }
        }
    }
    eraser->SetOrderNumber(kFrontOrderNumber);
    CZR_NuboObjectUtilsBoolOp operation;
    operation.AddObject(eraser, 0);
    for (CZR_NuboObject* layer : layers)
        CollectEraseInputs(operation, layer, *eraser);
    // Both forms erase alike: an eraser removes area, so the objects it cuts are never taken as
    // lines (flag 8), whichever form asks.
    const uint32_t options = (flag ? 7u : 15u) & ~CZR_NuboObjectUtilsBoolOp::kCutAsLines;
    operation.SubtractFrontFromEach(options);
    if (layers.empty())
        return 0;
    NuboObjectList remaining;
    for (const auto& layer : m_root->GetChildren())
        remaining.push_back(layer.get());
    for (CZR_NuboObject* layer : remaining)
        DeleteEmptyContainers(layer, 0xFFFF, undoAction);
    return static_cast<long>(layers.size());
}
