/*
 * Holds one fill and stroke appearance for the whole program and stamps it onto objects on
 * request. The style owns its pattern, gradient and pen; the two setters store copies, so the
 * style does not depend on how long their sources live. Applying always sets the plain values, and
 * adds a pattern, gradient or pen only when the current type asks for it and one is held. The
 * registry of object lists at the end is separate state that shares nothing with the style.
 */
#include "document/NuboDefaultStyle.h"

#include "core/Gradient.h"
#include "document/NuboFillPattern.h"
#include "document/PenLibrary.h"

namespace {

// Entries are held by pointer, so the address CreateObjectListEntry returns stays valid while the
// vector grows.
std::vector<std::unique_ptr<NuboObjectListEntry>>& Registry()
{
    static std::vector<std::unique_ptr<NuboObjectListEntry>> registry;
    return registry;
}

} // namespace

CZR_NuboDefaultStyle::CZR_NuboDefaultStyle()
{
    // Needed because the gradient has no default in the class: Reset is what creates it.
    Reset();
}

CZR_NuboDefaultStyle::~CZR_NuboDefaultStyle() = default;

CZR_NuboDefaultStyle& CZR_NuboDefaultStyle::Get()
{
    static CZR_NuboDefaultStyle style;
    return style;
}

void CZR_NuboDefaultStyle::Reset()
{
    fillType = kFillColor;
    fillColor = 0;
    fillAlpha = 1.0;
    pattern.reset();
    gradient = std::make_unique<CZR_NuboGradient>();
    // Cleared first, so that exactly two stops remain: black at 0 and white at 1.
    gradient->ClearStops();
    gradient->SetStop(0x000000, 0.0f, 1.0f);
    gradient->SetStop(0xFFFFFF, 1.0f, 1.0f);
    strokeType = kStrokeColor;
    strokeColor = 0;
    strokeAlpha = 1.0;
    pen.reset();
    strokeWidth = 1.0;
    lineCap = 0;
    lineJoin = 0;
    miterLimit = 10.0;
}

void CZR_NuboDefaultStyle::ApplyFill(CZR_NuboObject& object) const
{
    object.SetFillColor(fillColor);
    object.SetFillType(fillType);
    object.SetFillAlpha(fillAlpha);
    if (fillType == kFillPattern && pattern)
        object.SetFillPattern(pattern.get());
    if (fillType == kFillGradient && gradient)
        object.SetGradient(gradient.get(), &object.GetCurveBox());
}

void CZR_NuboDefaultStyle::ApplyStroke(CZR_NuboObject& object) const
{
    object.SetStrokeColor(strokeColor);
    object.SetStrokeType(strokeType);
    object.SetStrokeAlpha(strokeAlpha);
    object.SetStrokeWidth(strokeWidth);
    object.SetLineCap(lineCap);
    object.SetLineJoin(lineJoin);
    object.SetMiterLimit(miterLimit);
    if (strokeType == kStrokePen && pen)
        object.SetPen(pen.get());
}

// The old pattern goes even when the new one is refused. The fill type is not touched.
void CZR_NuboDefaultStyle::SetPattern(const CZR_NuboFillPattern* source)
{
    pattern.reset();
    if (!source || source->temporaryFile.IsEmpty() || !source->temporaryFile.Exists())
        return;
    pattern = std::make_unique<CZR_NuboFillPattern>();
    pattern->CopyFrom(*source);
}

void CZR_NuboDefaultStyle::SetPen(const CZR_NuboPen* source)
{
    pen.reset();
    if (!source)
        return;
    pen = std::make_unique<CZR_NuboPen>();
    pen->color = source->color;
    pen->name = source->name;
    pen->setName = source->setName;
    pen->id = source->id;
    pen->setId = source->setId;
}

// The caller has to give its entry a nonzero flag before another can be created.
NuboObjectListEntry* CreateObjectListEntry()
{
    for (const auto& entry : Registry())
        if (entry->flag == 0)
            return nullptr;
    Registry().push_back(std::make_unique<NuboObjectListEntry>());
    return Registry().back().get();
}

void ClearObjectListRegistry()
{
    for (auto& entry : Registry())
        entry->objects.clear();
    Registry().clear();
}
