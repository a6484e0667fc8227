// Clip groups: reading the clip path of a group and clipping a drawing to it.

#include "document/NuboClipGroup.h"

#include "core/GraphicsContext.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboSubPath.h"

#include <cairo.h>
#include <string_view>

namespace {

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
    return mode == kClipModePath && object.GetChildCount() > 0 && object.GetKind() != kObjectKindPageRoot;
}

CZR_NuboObject* ClipPathOf(const CZR_NuboObject& object)
{
    if (!IsClipPathGroup(object))
        return nullptr;
    return object.GetChildren().back().get();
}

bool BeginClipGroup(CZR_NuboGraphicsContext& context, const CZR_NuboObject& group)
{
    const CZR_NuboObject* path = ClipPathOf(group);
    cairo_t* cr = context.GetCairo();
    if (!path || !cr)
        return false;
    cairo_new_path(cr);
    AppendOutlineToPath(context, *path);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // A clip path without an outline clips everything away, as in the files it comes from.
    context.Clip(false);
    return true;
}

std::unique_ptr<CZR_NuboObjectShape> OutlineAsShape(const CZR_NuboObject& object)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    AppendCopiesOfLeaves(object, *shape);
    if (shape->OwnPathList().Count() == 0)
        return nullptr;
    return shape;
}

bool PutClipPathLast(CZR_NuboObject& group)
{
    if (!IsClipPathGroup(group) || group.GetChildCount() < 2)
        return false;
    CZR_NuboObject* first = group.GetChild(0);
    const CZR_NuboObject* last = group.GetChild(static_cast<long>(group.GetChildCount() - 1));
    auto isMaskFolder = [](const CZR_NuboObject* object) {
        const char16_t* name = object ? object->GetName().GetText() : nullptr;
        return object && object->GetKind() == kObjectKindLayerFolder && name &&
               std::u16string_view(name) == u"<ClipMask>";
    };
    if (!isMaskFolder(first) || isMaskFolder(last))
        return false;
    first->BringToFront();
    return group.GetChildren().back().get() == first;
}
