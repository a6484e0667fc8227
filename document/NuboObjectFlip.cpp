// Turning imported y-up drawings into the document's y-down orientation.

#include "document/NuboObject.h"

#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"

void CZR_NuboObject::MoveAndFlip(double left, double right, double top, double bottom, bool flip)
{
    for (auto& child : m_children)
        child->MoveAndFlip(left, right, top, bottom, flip);
    for (CZR_NuboSubPath* subPath : m_pathList.SubPaths()) {
        for (const auto& node : subPath->Nodes()) {
            const double y = flip ? bottom - (node->y - top) : node->y - top;
            node->SetBoth(node->x - left, y);
        }
    }
    m_pathList.RecomputeAllBounds();
    if (m_children.empty())
        CopyBoundsFromPath();
}
