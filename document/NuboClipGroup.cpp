// Clip groups: reading the clip path of a group and clipping a drawing to it.

#include "document/NuboClipGroup.h"

#include "core/GraphicsContext.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboSubPath.h"

#include <cairo.h>
#include <string_view>
#include <vector>

namespace {

// Walks down to the objects without children and adds copies of their sub-paths to the one shape,
// leaving the originals as they are.
void AppendCopiesOfLeaves(const CZR_NuboObject& object, CZR_NuboObjectShape& shape)
{
    if (object.GetChildCount() == 0) {
        const CZR_NuboPathList* list = object.GetStylePathList();
        if (!list || !object.IsVisible())
            return;
        // A clip path's open sub-path clips as if closed.
        for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
            std::unique_ptr<CZR_NuboSubPath> copy = subPath->Copy(0);
            if (!copy || copy->NodeCount() < 2)
                continue;
            if (!copy->closed)
                copy->Close();
            // The shape owns the copy only when the call succeeds; otherwise the copy is deleted
            // at the end of this round.
            if (shape.OwnPathList().AddSubPath(copy.get()))
                copy.release();
        }
        return;
    }
    for (const auto& child : object.GetChildren())
        AppendCopiesOfLeaves(*child, shape);
}

} // namespace

bool IsClipPathGroup(const CZR_NuboObject& object)
{
    int32_t mode = 0;
    object.GetClipMode(mode);
    // The child count check is what lets ClipPathOf take the last child without looking again.
    return mode == kClipModePath && object.GetChildCount() > 0 && object.GetKind() != kObjectKindPageRoot;
}

CZR_NuboObject* ClipPathOf(const CZR_NuboObject& object)
{
    if (!IsClipPathGroup(object))
        return nullptr;
    return object.GetChildren().back().get();
}

namespace {

// Gathers the visible objects without children that have an outline, in child order. A hidden
// object ends the walk for everything below it. The pointers are borrowed, so the tree must not
// change while they are used.
void CollectLeaves(const CZR_NuboObject& object, std::vector<const CZR_NuboObject*>& out)
{
    if (!object.IsVisible())
        return;
    if (object.GetChildCount() == 0) {
        const CZR_NuboPathList* list = object.GetStylePathList();
        if (list && list->Count() > 0)
            out.push_back(&object);
        return;
    }
    for (const auto& child : object.GetChildren())
        CollectLeaves(*child, out);
}

} // namespace

// On true, whatever is drawn in the context until End is clipped to the group's last child. On
// false the context is left as it was and End has nothing to do. The context is kept by pointer
// and must live until End.
bool ClipGroupDrawing::Begin(CZR_NuboGraphicsContext& context, const CZR_NuboObject& group)
{
    // One object holds one clip at a time, so a clip still open is finished first; nested groups
    // need an object each.
    End();
    const CZR_NuboObject* path = ClipPathOf(group);
    cairo_t* cr = context.GetCairo();
    if (!path || !cr)
        return false;
    std::vector<const CZR_NuboObject*> leaves;
    CollectLeaves(*path, leaves);
    m_context = &context;
    context.Save();
    cairo_new_path(cr);
    if (leaves.size() <= 1) {
        // A clip path without an outline clips everything away, as in the files it comes from.
        if (!leaves.empty())
            AppendOutlineToPath(context, *leaves.front());
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        return true;
    }
    // Several leaves are filled one by one into an alpha mask, so that their areas add up. In a
    // single even-odd path, a spot covered by two leaves would be crossed twice and become a hole.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const CZR_NuboObject* leaf : leaves) {
        cairo_new_path(cr);
        AppendOutlineToPath(context, *leaf);
        cairo_fill(cr);
    }
    m_mask = cairo_pop_group(cr);
    // Catches the drawing that follows in a group of its own, which End paints through the mask.
    cairo_push_group(cr);
    return true;
}

void ClipGroupDrawing::End()
{
    if (!m_context)
        return;
    cairo_t* cr = m_context->GetCairo();
    if (m_mask && cr) {
        // The drawing has to be popped before it can be painted through the mask, and both come
        // before Restore, which ends the state saved in Begin.
        cairo_pop_group_to_source(cr);
        cairo_mask(cr, m_mask);
    }
    if (m_mask)
        cairo_pattern_destroy(m_mask);
    m_mask = nullptr;
    m_context->Restore();
    // Makes a second End do nothing.
    m_context = nullptr;
}

std::unique_ptr<CZR_NuboObjectShape> OutlineAsShape(const CZR_NuboObject& object)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    AppendCopiesOfLeaves(object, *shape);
    if (shape->OwnPathList().Count() == 0)
        return nullptr;
    return shape;
}

// Unlike OutlineAsShape on the whole object, this keeps each leaf apart as its own shape. A leaf
// whose sub-paths all have fewer than two nodes gives no piece, so there may be fewer pieces than
// leaves.
std::vector<std::unique_ptr<CZR_NuboObjectShape>> ClipPathPieces(const CZR_NuboObject& object)
{
    std::vector<const CZR_NuboObject*> leaves;
    CollectLeaves(object, leaves);
    std::vector<std::unique_ptr<CZR_NuboObjectShape>> pieces;
    for (const CZR_NuboObject* leaf : leaves)
        if (std::unique_ptr<CZR_NuboObjectShape> piece = OutlineAsShape(*leaf))
            pieces.push_back(std::move(piece));
    return pieces;
}

// ClipPathOf takes the last child, so a mask folder standing first is moved to the end. Nothing
// moves when the last child is such a folder too.
bool PutClipPathLast(CZR_NuboObject& group)
{
    if (!IsClipPathGroup(group) || group.GetChildCount() < 2)
        return false;
    CZR_NuboObject* first = group.GetChild(0);
    const CZR_NuboObject* last = group.GetChild(static_cast<long>(group.GetChildCount() - 1));
    auto isMaskFolder = [](const CZR_NuboObject* object) {
        // The null check on the name must come before the string view, which can't be made from
        // null. The comparison is exact, letter case included.
        const char16_t* name = object ? object->GetName().GetText() : nullptr;
        return object && object->GetKind() == kObjectKindLayerFolder && name &&
               std::u16string_view(name) == u"<ClipMask>";
    };
    if (!isMaskFolder(first) || isMaskFolder(last))
        return false;
    first->BringToFront();
    // Looks at the list again after the move, so true means the folder really is the last child
    // now.
    return group.GetChildren().back().get() == first;
}
