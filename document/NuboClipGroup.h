#pragma once
// The one form of a clipping group: a group whose clip mode is 1 (clip path) and whose last child
// is the clip path. Every other child is shown only inside the clip path's outline (the outline of
// every leaf below it, filled even-odd); the clip path itself is not drawn. Drawing, exporting and
// cutting all read a clip group through these helpers.

#include <memory>
#include <vector>

class CZR_NuboGraphicsContext;
class CZR_NuboObject;
class CZR_NuboObjectShape;

// The clip mode of a group that clips by its last child.
constexpr int32_t kClipModePath = 1;

// True for a group of clip mode 1 with at least one child.
bool IsClipPathGroup(const CZR_NuboObject& object);
// The clip path (last child) of a clip group, or null for anything else.
CZR_NuboObject* ClipPathOf(const CZR_NuboObject& object);
// Appends the outline of every leaf of object (its displayed path list) to the context's path.
void AppendOutlineToPath(CZR_NuboGraphicsContext& context, const CZR_NuboObject& object);
// Draws a clip group's other children inside its clip path: Begin, draw them, End (or let the
// object go). A clip path of one leaf clips the context; one of several leaves (a clip path is the
// union of its leaves, each filled even-odd) collects the drawing and masks it with their union.
class ClipGroupDrawing {
public:
    ClipGroupDrawing() = default;
    ~ClipGroupDrawing() { End(); }
    ClipGroupDrawing(const ClipGroupDrawing&) = delete;
    ClipGroupDrawing& operator=(const ClipGroupDrawing&) = delete;

    // False, with nothing begun, when the group is not a clip group or the context has no cairo state.
    bool Begin(CZR_NuboGraphicsContext& context, const CZR_NuboObject& group);
    void End();

private:
    CZR_NuboGraphicsContext* m_context = nullptr;
    struct _cairo_pattern* m_mask = nullptr;
};
// One shape holding the outline of every leaf of object (copies of their displayed sub-paths, open
// ones closed); null when object has no sub-path.
std::unique_ptr<CZR_NuboObjectShape> OutlineAsShape(const CZR_NuboObject& object);
// The same, one shape per visible leaf that has an outline: the pieces whose union a clip path is.
std::vector<std::unique_ptr<CZR_NuboObjectShape>> ClipPathPieces(const CZR_NuboObject& object);
// Files written before the clip path went last hold a clip group whose first child is the clip
// mask folder: that folder is moved to the end. True when something moved.
bool PutClipPathLast(CZR_NuboObject& group);
