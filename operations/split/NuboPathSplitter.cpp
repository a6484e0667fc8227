/*
 * Cuts an outline in one pass over its nodes, steered by a phase that starts before the first
 * selected anchor, moves inside the stretch there and goes past it at the second. Nodes outside
 * the stretch gather in a pending list that AppendNodesAsSubPath turns into sub-paths of the first
 * piece, while those inside are drawn straight into the second. For an open line A B C D E with B
 * and D selected, the first piece holds A-B and D-E and the second B-C-D.
 */
#include "operations/split/NuboPathSplitter.h"

#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/tree/TreeEditSupport.h"

namespace {

using NodeList = std::vector<const CZR_NuboPathNode*>;

bool SamePlace(const CZR_NuboPathNode* a, const CZR_NuboPathNode* b)
{
    return a->x == b->x && a->y == b->y;
}

void FinishCurrent(CZR_NuboObjectShape& shape)
{
    shape.OwnPathList().EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
}

// Draws an anchor into the shape's sub-path under construction, starting one when there is none.
void DrawAnchor(CZR_NuboObjectShape& shape, const CZR_NuboPathNode* node)
{
    CZR_NuboPathList& list = shape.OwnPathList();
    if (list.CurrentSubPath())
        list.LineTo(node->x, node->y);
    else
        list.BeginSubPath(node->x, node->y, CZR_NuboPathList::kEndCloseIfEndsMeet);
}

} // namespace

void AppendNodesAsSubPath(CZR_NuboObjectShape& shape, const NodeList& nodes)
{
    size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsControl())
        ++i;
    // i never exceeds the size, so the unsigned subtraction cannot wrap; an empty or all-control
    // list leaves 0 and adds nothing.
    if (nodes.size() - i < 2)
        return;
    CZR_NuboPathList& list = shape.OwnPathList();
    FinishCurrent(shape);
    list.BeginSubPath(nodes[i]->x, nodes[i]->y, CZR_NuboPathList::kEndCloseIfEndsMeet);
    for (++i; i < nodes.size(); ++i) {
        const CZR_NuboPathNode* node = nodes[i];
        if (node->IsAnchor()) {
            list.LineTo(node->x, node->y);
            continue;
        }
        if (i + 2 >= nodes.size())
            break;
        list.CurrentSubPath()->CubicTo(node->x, node->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x,
                                       nodes[i + 2]->y);
        // The loop's own step adds the third: for A c1 c2 B the cubic at i = 1 reads up to index
        // 3, i becomes 3 and the walk goes on at 4.
        i += 2;
    }
}

int32_t CZR_NuboPathSplitter::Split(CZR_NuboObject* object)
{
    // Reset first, so that the early returns below leave both pieces empty, even after an earlier
    // successful call.
    m_first.reset();
    m_second.reset();
    if (!object)
        return kNoObject;
    auto first = std::make_unique<CZR_NuboObjectShape>();
    auto second = std::make_unique<CZR_NuboObjectShape>();
    // The phase runs over the whole outline: two split points in all, whatever sub-paths hold them.
    enum Phase { kBefore, kInside, kAfter } phase = kBefore;
    NodeList splits; // the split points met so far
    // A split point at the place of one met before (a closed sub-path's first and closing node)
    // counts as that one.
    auto isNewSplit = [&splits](const CZR_NuboPathNode* node) {
        if (!node->IsAnchor() || !node->selected)
            return false;
        // In a closed outline A B C A with A and C selected, the closing A matches the first and
        // is not a third split: the second piece is A-B-C, the first C-A.
        for (const CZR_NuboPathNode* seen : splits)
            if (SamePlace(seen, node))
                return false;
        return true;
    };
    for (const CZR_NuboSubPath* subPath : object->GetPathList(kOutlineDisplayed)->SubPaths()) {
        const auto& owned = subPath->Nodes();
        if (owned.size() < 2)
            continue;
        NodeList nodes;
        for (const auto& node : owned)
            nodes.push_back(node.get());
        NodeList pending;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const CZR_NuboPathNode* node = nodes[i];
            if (phase == kBefore) {
                pending.push_back(node);
                if (!isNewSplit(node))
                    continue;
                splits.push_back(node);
                FinishCurrent(*second);
                second->OwnPathList().BeginSubPath(node->x, node->y, CZR_NuboPathList::kEndCloseIfEndsMeet);
                // The split anchor ends this part and also starts the second piece. When it is the
                // sub-path's first node, pending holds one node and nothing is added.
                AppendNodesAsSubPath(*first, pending);
                pending.clear();
                phase = kInside;
                continue;
            }
            // From here on a curve is taken as a whole segment, so the split test looks at its
            // last node.
            const CZR_NuboPathNode* end = node;
            if (node->IsControl()) {
                if (i + 2 >= nodes.size())
                    return kIncompleteCurve;
                end = nodes[i + 2];
            }
            if (phase == kInside) {
                if (node->IsControl()) {
                    // There is none when the stretch carries over into a new sub-path that opens
                    // with a control node; a curve needs a point to start from.
                    if (!second->OwnPathList().CurrentSubPath())
                        return kIncompleteCurve;
                    second->OwnPathList().CurrentSubPath()->CubicTo(node->x, node->y, nodes[i + 1]->x,
                                                                    nodes[i + 1]->y, end->x, end->y);
                } else {
                    DrawAnchor(*second, node);
                }
                if (isNewSplit(end)) {
                    splits.push_back(end);
                    pending.push_back(end);
                    phase = kAfter;
                }
            } else {
                if (isNewSplit(end))
                    return kTooManyPoints;
                pending.push_back(node);
                if (node->IsControl()) {
                    pending.push_back(nodes[i + 1]);
                    pending.push_back(end);
                }
            }
            if (node->IsControl())
                i += 2;
        }
        // Covers sub-paths without a split as well as the remainder after the second one; a split
        // on the last node leaves a single node, which makes no line.
        if (pending.size() >= 2)
            AppendNodesAsSubPath(*first, pending);
        // The stretch never runs on from one sub-path into the next.
        if (phase == kInside)
            FinishCurrent(*second);
    }
    FinishCurrent(*first);
    FinishCurrent(*second);
    // Catches a missing selection, where the second piece stays empty, and splits at both ends of
    // a single open line, where the first does.
    if (first->CountNodes(false) < 2 || second->CountNodes(false) < 2)
        return kPieceTooSmall;
    const std::pair<CZR_NuboObjectShape*, const char16_t*> pieces[] = {{first.get(), u" (Split 1)"},
                                                                        {second.get(), u" (Split 2)"}};
    for (const auto& [piece, suffix] : pieces) {
        object->CopyAppearance(*piece, kCopyStroke | kCopyFill);
        piece->SetName(object->GetName());
        nubo_tree::AppendNameSuffix(*piece, suffix);
        piece->AddFonts(object->GetFonts());
    }
    m_first = std::move(first);
    m_second = std::move(second);
    return kSplitDone;
}
