#include "operations/offset/NuboObjectUtilsOffset.h"

#include "document/NuboDeferredBounds.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "geometry/math/Matrix2D.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr COLORREF kShadowGrey = 0x888888;

ClipperPathOptions OptionsFrom(const CZR_NuboOffsetParams& params)
{
    ClipperPathOptions options;
    options.joinKind = params.join;
    options.offsetDistance = params.distance;
    options.miterLimit = params.miterLimit;
    options.tolerance = params.tolerance;
    options.refitCurves = params.refit;
    options.skipHoles = params.skipHoles;
    return options;
}

void DropImages(NuboObjectList& objects)
{
    std::erase_if(objects, [](const CZR_NuboObject* object) { return object->GetKind() == kObjectKindImage; });
}

} // namespace

CZR_NuboObjectUtilsOffset::CZR_NuboObjectUtilsOffset() = default;

CZR_NuboObjectUtilsOffset::~CZR_NuboObjectUtilsOffset()
{
    ClearResults();
}

void CZR_NuboObjectUtilsOffset::ClearResults()
{
    m_entries.clear();
}

bool CZR_NuboObjectUtilsOffset::OffsetEach(const CZR_NuboOffsetParams& params)
{
    ClipperPathOptions options = OptionsFrom(params);
    options.pathListFlags = kOutlineShadow;
    // The offset outlines of a selection are thousands of vertices: the refit fits the vertices
    // themselves instead of points laid every 0.1 units along them.
    options.refitFromVertices = 1;
    // Circles, rhinestones and labels are single convex outlines: Clipper's union after growing
    // one is most of its work and finds nothing to remove.
    options.convexWithoutUnion = 1;
    if (m_changed) {
        NuboObjectList leaves;
        CollectLeafObjects(leaves, 0);
        DropImages(leaves);
        ClearResults();
        ClipperPathOptions extraction;
        extraction.pathListFlags = kOutlineShadow;
        // Where each outline's entry is, so that thousands of leaves do not each search them all.
        std::unordered_map<const CZR_NuboPathList*, size_t> entryOf;
        for (CZR_NuboObject* leaf : leaves) {
            auto entry = std::make_unique<CZR_NuboOffsetEntry>();
            entry->object = leaf;
            entry->source = leaf->GetPathList(kOutlineShadow);
            // An outline that cannot be converted is left out, so it is never replaced.
            if (!ObjectToClipperPaths(leaf, entry->closed, entry->open, extraction))
                continue;
            const auto same = entryOf.find(entry->source);
            if (same != entryOf.end()) {
                m_entries[same->second] = std::move(entry);
            } else {
                entryOf.emplace(entry->source, m_entries.size());
                m_entries.push_back(std::move(entry));
            }
        }
        m_changed = false;
    }
    for (auto& entry : m_entries) {
        if (!entry->offsetMade || entry->offsetJoin != options.joinKind ||
            entry->offsetDistance != options.offsetDistance || entry->offsetMiterLimit != options.miterLimit) {
            entry->offsetMade = ClipperOffsetPaths(entry->closed, entry->open, options,
                                                   options.offsetDistance * kClipperScale, true, entry->offset);
            entry->offsetJoin = options.joinKind;
            entry->offsetDistance = options.offsetDistance;
            entry->offsetMiterLimit = options.miterLimit;
        }
        std::unique_ptr<CZR_NuboObjectShape> shape;
        if (entry->offsetMade) {
            shape = ClosedClipperPathsToShape(entry->offset, options);
            shape->AddFonts(m_fonts);
        }
        if (shape) {
            shape->SetFillType(kFillNone);
            shape->SetStrokeColor(0);
        }
        entry->result = std::move(shape);
    }
    return true;
}

void CZR_NuboObjectUtilsOffset::ApplyResults()
{
    std::vector<std::pair<CZR_NuboObject*, std::unique_ptr<CZR_NuboObject>>> texts;
    std::unordered_map<const CZR_NuboObject*, size_t> textIndex;
    // Thousands of siblings replaced one after another: their parents' boxes are united once, at
    // the end, not again after each of them.
    auto deferredBounds = std::make_unique<NuboDeferredAncestorBounds>();
    for (auto& entry : m_entries) {
        CZR_NuboObject* object = entry->object;
        if (!object || !entry->result)
            continue;
        CZR_NuboObject* parent = object->GetParent();
        if (object->GetKind() == kObjectKindGlyph && parent && parent->GetKind() == kObjectKindTextGroup) {
            auto [slot, added] = textIndex.try_emplace(parent, texts.size());
            if (added) {
                auto group = std::make_unique<CZR_NuboObjectGroup>();
                parent->CopyAppearance(*group, kCopyNames | kCopyLayerAttributes);
                texts.emplace_back(parent, std::move(group));
            }
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            shape->OwnPathList().TakeSubPathsOf(entry->result->OwnPathList(), 0);
            entry->result.reset();
            object->CopyAppearance(*shape, 0xFFFF);
            texts[slot->second].second->AddChild(std::move(shape));
            continue;
        }
        // The offset was made from the shown outline: the new outline is taken as it stands and
        // the object's transform is folded into it, so a later transform does not apply twice.
        // An outline shown with its shadow was offset shadow and all: the result becomes the
        // object's own outline, which is what is saved and cut, and the shadow it already holds
        // goes, or it would be rebuilt from the new outline on the next read and grow again.
        CZR_NuboPathList* target = entry->source;
        if (target != &object->OwnPathList()) {
            object->SetStyle(kStyleNormal, true);
            target = &object->OwnPathList();
        }
        target->Clear();
        target->TakeSubPathsOf(entry->result->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
        entry->result.reset();
        object->Transform(CZR_Matrix2D(), kMatrixFreeze);
        object->SetBoundsFromPathList(*object->GetStylePathList());
    }
    deferredBounds.reset();
    if (texts.empty())
        return;
    // The glyphs go with their text: their entries must not be applied again. They are dropped
    // before the texts are deleted, while their parents can still be told.
    std::unordered_set<const CZR_NuboObject*> replacedTexts;
    std::vector<std::unique_ptr<CZR_NuboObject>> replaced;
    for (auto& [text, group] : texts) {
        CZR_NuboObject* parent = text->GetParent();
        if (!parent)
            continue;
        std::unique_ptr<CZR_NuboObject> old = parent->ReplaceChild(text, group);
        if (!old)
            continue;
        replacedTexts.insert(text);
        replaced.push_back(std::move(old));
    }
    std::erase_if(m_entries, [&](const auto& entry) {
        return entry->object && replacedTexts.count(entry->object->GetParent()) != 0;
    });
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectUtilsOffset::OffsetUnion(const CZR_NuboOffsetParams& params)
{
    ClipperPathOptions options = OptionsFrom(params);
    options.skipLocked = params.skipLocked;
    options.skipHidden = params.skipHidden;
    options.pathListFlags = 0xFFFF;
    if (m_changed) {
        const uint32_t filter = (params.skipLocked ? kSkipLocked : 0) | (params.skipHidden ? kSkipHidden : 0);
        NuboObjectList leaves;
        CollectLeafObjects(leaves, filter);
        DropImages(leaves);
        m_closed.clear();
        m_open.clear();
        m_fonts.clear();
        m_unionFailed = !leaves.empty() && !UnionObjectsToClipperPaths(leaves, options, m_closed, m_open, m_fonts);
        m_changed = false;
    }
    if (m_unionFailed)
        return nullptr;
    std::unique_ptr<CZR_NuboObjectShape> shape = OffsetClipperPaths(m_closed, m_open, m_fonts, options);
    if (shape) {
        shape->SetFillType(kFillColor);
        shape->SetFillColor(kShadowGrey);
        shape->SetStrokeType(kStrokeColor);
        shape->SetStrokeColor(kShadowGrey);
    }
    return shape;
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectUtilsOffset::OffsetSingle(CZR_NuboObject* object,
                                                                             const CZR_NuboOffsetParams& params)
{
    if (!object)
        return nullptr;
    AddObject(object, 0);
    ClipperPathOptions options = OptionsFrom(params);
    options.flattenBase = 1;
    options.pathListFlags = 0xFFFF;
    return OffsetObject(object, options);
}
