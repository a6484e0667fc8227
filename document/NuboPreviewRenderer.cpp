// Fitting a set of objects into a small picture.

#include "document/NuboPreviewRenderer.h"

#include "core/GraphicsContext.h"

#include <algorithm>
#include <cairo.h>

namespace {

// Kinds that only hold other objects: the collector opens them and never lists them, so the
// drawing loop meets leaves only.
bool IsDrawableGroupKind(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindLayerFolder || kind == kObjectKindPageRoot ||
           kind == kObjectKindClipChild || kind == 23 || kind == 24;
}

} // namespace

void CZR_NuboPreviewRenderer::CollectDrawableObjects(const NuboObjectList& objects, bool includeHidden)
{
    // An explicit stack: a deep tree must not exhaust the call stack.
    std::vector<CZR_NuboObject*> pending(objects.rbegin(), objects.rend());
    // Both pushes run in reverse, so the pops give the original order. A list A, G(B, C), D comes
    // out as A, B, C, D, and later objects are still drawn over earlier ones.
    while (!pending.empty()) {
        CZR_NuboObject* object = pending.back();
        pending.pop_back();
        // A hidden group is dropped here with its whole subtree, before its children are looked
        // at.
        if (!object || (!includeHidden && !object->IsVisible()))
            continue;
        if (IsDrawableGroupKind(object->GetKind())) {
            const auto& children = object->GetChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(it->get());
            continue;
        }
        // Nothing clears the list first, so a second call adds to what the first one collected.
        m_objects.push_back(object);
    }
}

bool CZR_NuboPreviewRenderer::DrawObjects(CZR_NuboGraphicsContext& context, double left, double top, double right,
                                          double bottom, uint32_t flags)
{
    cairo_t* cr = context.GetCairo();
    if (!cr || m_objects.empty())
        return false;
    PathBox box;
    bool any = false;
    for (const CZR_NuboObject* object : m_objects) {
        const PathBox& own = object->GetCurveBox();
        // The first box is copied, not merged, so the initial box cannot stretch the union.
        if (!any) {
            box = own;
            any = true;
        } else {
            box.Merge(own);
        }
    }
    double width = box.maxX - box.minX;
    double height = box.maxY - box.minY;
    if (width <= 0.0)
        width = 1.0;
    if (height <= 0.0)
        height = 1.0;
    const double areaWidth = right - left;
    const double areaHeight = bottom - top;
    m_scale = std::min(areaWidth / width, areaHeight / height);
    // The negated test also stops a scale that is not a number, before it divides below.
    if (!(m_scale > 0.0))
        return false;
    // device = scale × (document + translation), centred in the rectangle.
    m_translateX = (left + (areaWidth - width * m_scale) / 2.0) / m_scale - box.minX;
    // Example: a box 2 wide and 1 high in a 100 by 100 area gets scale 50. It fills 50 of the
    // height, so 25 stays free above and below.
    m_translateY = (top + (areaHeight - height * m_scale) / 2.0) / m_scale - box.minY;
    const double savedScale = context.GetScale();
    context.Save();
    cairo_scale(cr, m_scale, m_scale);
    // The scale is set before the translation, so the translation counts in document units.
    cairo_translate(cr, m_translateX, m_translateY);
    cairo_set_line_width(cr, 1.0 / m_scale);
    context.SetScale(m_scale);
    for (CZR_NuboObject* object : m_objects)
        object->Draw(context, flags, 0, 0);
    context.SetScale(savedScale);
    context.Restore();
    return true;
}
