#include "operations/simplify/NuboShapeSet.h"

#include "document/NuboObjectLivarot.h"
#include "document/services/UndoRecorder.h"
#include "operations/simplify/NuboSimplifiedCopy.h"

CZR_NuboShapeSet::CZR_NuboShapeSet() = default;

CZR_NuboShapeSet::~CZR_NuboShapeSet() = default;

void CZR_NuboShapeSet::Clear()
{
    m_pairs.clear();
    m_copies.clear();
}

void CZR_NuboShapeSet::CollectLeaves(CZR_NuboObject* object)
{
    // An explicit stack keeps the walk safe on a deep tree; children are visited in order.
    std::vector<CZR_NuboObject*> pending{object};
    while (!pending.empty()) {
        CZR_NuboObject* next = pending.back();
        pending.pop_back();
        if (!next)
            continue;
        const auto& children = next->GetChildren();
        if (children.empty()) {
            if (next->GetKind() != kObjectKindPath)
                m_leaves.push_back(next);
            continue;
        }
        // The guide path of a text laid on a path is left alone.
        CZR_NuboObject* text = nullptr;
        CZR_NuboObject* other = nullptr;
        next->GetTextOnPathParts(text, other);
        if (text) {
            pending.push_back(text);
            continue;
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(it->get());
    }
}

int32_t CZR_NuboShapeSet::Build(const NuboObjectList& objects, NuboUndoRecorder* undoAction, double tolerance)
{
    m_leaves.clear();
    Clear();
    if (undoAction)
        undoAction->BeginAction(1);
    for (CZR_NuboObject* object : objects)
        CollectLeaves(object);
    for (CZR_NuboObject* leaf : m_leaves) {
        std::unique_ptr<CZR_NuboObjectLivarot> copy = MakeSimplifiedCopy(leaf, tolerance);
        if (!copy)
            continue;
        copy->AddFonts(leaf->GetFonts());
        m_copies.push_back(copy.get());
        m_pairs.push_back({leaf, std::move(copy)});
    }
    for (Pair& pair : m_pairs) {
        CZR_NuboPathList& outline = pair.leaf->OwnPathList();
        outline.Clear();
        outline.AppendCopies(&pair.copy->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
        CZR_NuboObject* layer = pair.leaf->GetLayerObject();
        layer->ApplyMatrix(CZR_Matrix2D(), 0);
    }
    return undoAction ? undoAction->EndAction(1) : 0;
}
