#pragma once
// Path split: an outline cut at the two anchors selected with the node tool. The stretch between
// them becomes one new shape, the rest of the outline another; the caller puts them in place of
// the object.

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObject;
class CZR_NuboObjectShape;
class CZR_NuboPathNode;

class CZR_NuboPathSplitter {
public:
    static constexpr int32_t kSplitDone = 0;
    static constexpr int32_t kIncompleteCurve = 1; // "Only select 2 points on the path to split"
    static constexpr int32_t kTooManyPoints = 2; // "Only select 2 points on the path to split"
    static constexpr int32_t kNoObject = 3; // "Only select 2 points on the path to split"
    static constexpr int32_t kPieceTooSmall = 4; // "The path cannot be split"

    // Fills both pieces and answers kSplitDone, or answers a refusal with both pieces none.
    int32_t Split(CZR_NuboObject* object);

    // "<name> (Split 1)": the outline outside the selected stretch.
    std::unique_ptr<CZR_NuboObjectShape>& FirstPiece() { return m_first; }
    // "<name> (Split 2)": the selected stretch.
    std::unique_ptr<CZR_NuboObjectShape>& SecondPiece() { return m_second; }

private:
    std::unique_ptr<CZR_NuboObjectShape> m_first;
    std::unique_ptr<CZR_NuboObjectShape> m_second;
};

// Finishes the shape's sub-path under construction and starts a new one through the nodes
// (leading control nodes skipped; a control node with its next two nodes is a cubic segment, an
// incomplete one ends the walk). Nothing with fewer than two nodes. The new sub-path stays under
// construction for the caller to finish.
void AppendNodesAsSubPath(CZR_NuboObjectShape& shape, const std::vector<const CZR_NuboPathNode*>& nodes);
