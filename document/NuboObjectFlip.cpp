// Turning imported y-up drawings into the document's y-down orientation.

#include "document/NuboObject.h"

#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"

// Moves the nodes of this object and of everything below it and gives each object its boxes, from
// its own path or from its children once they are done; no ancestor is touched on the way, so a
// group of many children costs one pass over them instead of one per child.
void CZR_NuboObject::MoveAndFlipNodes(double left, double top, double bottom, bool flip)
{
    for (auto& child : m_children)
        child->MoveAndFlipNodes(left, top, bottom, flip);
    for (CZR_NuboSubPath* subPath : m_pathList.SubPaths()) {
        for (const auto& node : subPath->Nodes()) {
            const double y = flip ? bottom - (node->y - top) : node->y - top;
            node->SetBoth(node->x - left, y);
        }
    }
    m_pathList.RecomputeAllBounds();
    if (m_children.empty()) {
        m_anchorBox = m_pathList.ControlBox();
        m_curveBox = m_pathList.OutlineBox();
    } else {
        UpdateBoundsFromChildren();
    }
}

void CZR_NuboObject::MoveAndFlip(double left, double right, double top, double bottom, bool flip)
{
    (void)right;
    MoveAndFlipNodes(left, top, bottom, flip);
    UpdateParentBounds();
}
