/*
 * Walks the input objects, going down through containers to their leaves, and offsets each leaf's
 * path by half its stroke width to get the band the stroke covers. The leaf is then taken out of
 * its parent, and a new folder holding the leaf and the band goes in at the same index. The leaf's
 * stroke is switched off only once a band exists and a parent is known.
 */
#include "operations/stroke/NuboObjectUtilsStrokePath.h"

#include "document/NuboObject.h"
#include "document/NuboObjectDash.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "operations/clipper/ClipperBridge.h"
#include "operations/tree/TreeEditSupport.h"

namespace {

bool IsContainer(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindLayerFolder || kind == kObjectKindClipChild || kind == 23 ||
           kind == 24;
}

} // namespace

int CZR_NuboObjectUtilsStrokePath::StrokeAll()
{
    // The loop runs over a copy, so a change to m_inputs during the edits cannot upset it.
    const NuboObjectList inputs = m_inputs;
    for (CZR_NuboObject* object : inputs)
        StrokeObject(object);
    return 0;
}

bool CZR_NuboObjectUtilsStrokePath::StrokeObject(CZR_NuboObject* object)
{
    if (!object || object->GetKind() == kObjectKindTextGroup)
        return false;
    if (IsContainer(object->GetKind())) {
        // The children are listed first because stroking one detaches it and inserts a folder into
        // this same container, which would disturb a loop over GetChildren().
        NuboObjectList children;
        for (const auto& child : object->GetChildren())
            children.push_back(child.get());
        for (CZR_NuboObject* child : children)
            StrokeObject(child);
        return true;
    }
    CZR_NuboObject* parent = object->GetParent();
    double width = 0.0;
    double miter = 0.0;
    object->GetStrokeWidth(width);
    object->GetMiterLimit(miter);
    ClipperPathOptions options;
    options.joinKind = 2;
    options.skipHoles = 0;
    options.refitCurves = 1;
    options.tolerance = 0.1;
    // A stroke 4 wide reaches 2 to either side of its path.
    options.offsetDistance = width * 0.5;
    options.miterLimit = miter * 0.99;
    options.offsetMode = 2;
    options.pathListFlags = kOutlineShadow;
    CZR_NuboObject* source = object;
    std::unique_ptr<CZR_NuboObjectDash> dash;
    if (object->HasDashPattern()) {
        // The dash pieces are straight runs already; refitting would round their ends.
        options.refitCurves = 0;
        // Declared outside this block because source may point into it until the offset is done.
        dash = std::make_unique<CZR_NuboObjectDash>();
        if (dash->SetFromObject(object))
            source = dash.get();
    }
    std::unique_ptr<CZR_NuboObjectShape> band = OffsetObject(source, options);
    // Without a parent there is no place for the folder: the object stays as it was.
    if (!band || !parent)
        return true;
    COLORREF colour = 0;
    object->GetStrokeColor(colour);
    band->SetFillColor(colour);
    band->SetStrokeType(kStrokeNone);
    object->SetStrokeType(kStrokeNone);
    band->SetName(object->GetName());
    nubo_tree::AppendNameSuffix(*band, u" (stroke)");
    band->SetLineStyle(nullptr, false);
    // The index must be read before Detach, after which the object is no longer among the parent's
    // children.
    const long index = parent->IndexOfChild(object);
    std::unique_ptr<CZR_NuboObject> detached = object->Detach();
    if (!detached)
        return true;
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    folder->AddChild(std::move(detached));
    folder->AddChild(std::move(band));
    parent->InsertChild(std::move(folder), index);
    return true;
}
