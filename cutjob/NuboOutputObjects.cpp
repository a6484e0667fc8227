/*
 * Turns the objects of one or more pages into the list that is output. The AddSource methods
 * gather raw pointers into m_sources, with clipped copies already in place of objects under a clip
 * path. Prepare then welds, crops and rebuilds line styles in that order, each step working on the
 * results of the one before, and asks each usable source which object stands for it. GetObjects
 * and GetObjectsWithImages filter that answer, so they are called after Prepare. The shapes made
 * on the way are owned by the member vectors, and the pointers handed out last only until the next
 * Clear or Prepare.
 */
#include "cutjob/NuboOutputObjects.h"

#include "core/DocumentUnits.h"
#include "document/NuboClipGroup.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/clipper/ClipperBridge.h"
#include "operations/clusters/NuboOverlapClusterList.h"
#include "operations/crop/NuboObjectUtilsCrop.h"
#include "document/NuboObjectShape.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

bool PathListFinite(const CZR_NuboPathList* list)
{
    // A missing list counts as finite, so an object without a displayed outline is not rejected
    // for it.
    if (!list)
        return true;
    for (const CZR_NuboSubPath* subPath : list->SubPaths())
        for (const auto& node : subPath->Nodes())
            if (!std::isfinite(node->x) || !std::isfinite(node->y))
                return false;
    return true;
}

// Puts collected in front of list; when list held objects already, consecutive repeats go.
void InsertAtFront(NuboObjectList& list, const NuboObjectList& collected)
{
    // Objects added later come first: [B, C] with [A, B] collected becomes [A, B, B, C] and then
    // [A, B, C]. Only neighbouring repeats go, so the order of the rest is untouched.
    const bool hadObjects = !list.empty();
    list.insert(list.begin(), collected.begin(), collected.end());
    if (hadObjects)
        list.erase(std::unique(list.begin(), list.end()), list.end());
}

bool IsClipGroup(const CZR_NuboObject& object)
{
    // Starts at 0, which is not a clip mode, so the answer is false unless GetClipMode reports 1
    // or 2.
    int32_t clip = 0;
    object.GetClipMode(clip);
    return clip == 1 || clip == 2;
}

} // namespace

bool HasNonFiniteNode(const CZR_NuboObject& object)
{
    // Both the object's own path and its displayed outline are tested, since either may hold a bad
    // coordinate. One bad node anywhere below a group condemns the whole group.
    if (!PathListFinite(&object.OwnPathList()) || !PathListFinite(object.GetPathList(kOutlineDisplayed)))
        return true;
    return std::any_of(object.GetChildren().begin(), object.GetChildren().end(),
                       [](const auto& child) { return HasNonFiniteNode(*child); });
}

int32_t CutDrawTypeOf(const CZR_NuboObject& object)
{
    // The plain cut type stands when GetCutDrawType writes nothing.
    int32_t type = kCutDrawCut;
    object.GetCutDrawType(type);
    return type;
}

// Stops at the first sub-path found in the object or its descendants. CropStep uses it to tell an
// empty crop result from one that still has something to cut.
bool HasAnySubPath(const CZR_NuboObject& object)
{
    if (object.OwnPathList().Count() > 0)
        return true;
    return std::any_of(object.GetChildren().begin(), object.GetChildren().end(),
                       [](const auto& child) { return HasAnySubPath(*child); });
}

CZR_NuboOutputObjects::~CZR_NuboOutputObjects()
{
    Clear();
}

void CZR_NuboOutputObjects::Clear()
{
    // The sources may be gone already (the page closes before the cut interface forgets it), so
    // their links are left for the next preparation to reset.
    m_weldResults.clear();
    m_cropResults.clear();
    m_lineStyleCopies.clear();
    m_takenReplacements.clear();
    // The sources can point into m_clipResults, so these pointers are dropped before the shapes
    // they refer to are destroyed.
    m_sources.clear();
    m_clipResults.clear();
    // Clip failures arise while sources are added, not in Prepare, so this count is reset together
    // with the sources and survives repeated preparations.
    m_clipFailures = 0;
    m_output.clear();
    m_outputSources.clear();
    m_images.clear();
}

CZR_NuboObject* CZR_NuboOutputObjects::SourceOf(const CZR_NuboObject* output) const
{
    if (!output)
        return nullptr;
    // m_output and m_outputSources run in parallel, index for index. For an object that was
    // clipped, the source returned is the clipped copy from m_clipResults, as that is what
    // m_sources holds.
    for (size_t i = 0; i < m_output.size() && i < m_outputSources.size(); ++i)
        if (m_output[i] == output)
            return m_outputSources[i];
    return nullptr;
}

void CZR_NuboOutputObjects::AddSourceObjects(CZR_NuboPage* page)
{
    if (!page || !page->GetRoot())
        return;
    NuboObjectList collected;
    page->GetRoot()->CollectCuttable(collected);
    // Clipping comes before the insertion, so the later steps see the clipped copy as an ordinary
    // source.
    ClipCollected(collected);
    InsertAtFront(m_sources, collected);
}

namespace {

// Tells three cases apart: a shape to clip with, no shape but made true (nothing remains visible),
// and made false (the union failed and the object can't be clipped).
struct ClipAreaShape {
    std::unique_ptr<CZR_NuboObjectShape> shape; // null for a clip path without an outline
    bool made = true; // false when the union of its pieces failed
};

ClipAreaShape ClipArea(const CZR_NuboObject& path)
{
    ClipAreaShape area;
    std::vector<std::unique_ptr<CZR_NuboObjectShape>> pieces = ClipPathPieces(path);
    // A single piece is used as it is; only two or more need a union, and only that union can set
    // made to false. Without pieces the shape stays null and made stays true.
    if (pieces.size() == 1) {
        area.shape = std::move(pieces.front());
    } else if (pieces.size() > 1) {
        NuboObjectList list;
        for (const auto& piece : pieces)
            list.push_back(piece.get());
        ClipperPathOptions options;
        options.refitCurves = 0;
        area.shape = UnionObjects(list, options);
        area.made = area.shape != nullptr;
    }
    return area;
}

} // namespace

void CZR_NuboOutputObjects::ClipCollected(NuboObjectList& collected)
{
    // Keyed by clip path and local to this call, so ten objects under one clip path cost one
    // union.
    std::unordered_map<const CZR_NuboObject*, ClipAreaShape> areas;
    NuboObjectList kept;
    kept.reserve(collected.size());
    for (CZR_NuboObject* object : collected) {
        std::unique_ptr<CZR_NuboObject> clipped;
        bool failed = false;
        // Walks from the innermost parent outwards. Each clip path found cuts the result of the
        // previous one, so nested clips leave only what lies inside all of them.
        for (const CZR_NuboObject* above = object->GetParent(); above && !failed; above = above->GetParent()) {
            CZR_NuboObject* path = ClipPathOf(*above);
            if (!path)
                continue;
            CZR_NuboObject* subject = clipped ? clipped.get() : object;
            // The clip path is the union of its pieces, made once for all the objects it clips.
            auto known = areas.find(path);
            if (known == areas.end())
                known = areas.emplace(path, ClipArea(*path)).first;
            if (!known->second.made) {
                failed = true;
                break;
            }
            CZR_NuboObjectShape* area = known->second.shape.get();
            if (!area) {
                // A clip path without an outline leaves nothing to cut.
                clipped = std::make_unique<CZR_NuboObjectShape>();
                break;
            }
            ClipperPathOptions options;
            options.refitCurves = 1;
            std::unique_ptr<CZR_NuboObjectShape> piece = ClipObjectToArea(subject, area, options);
            if (!piece) {
                failed = true;
                break;
            }
            clipped = std::move(piece);
        }
        if (failed) {
            // Cutting the whole outline would cut what the file hides: the object is left out and counted.
            ++m_clipFailures;
            continue;
        }
        // No clip path above the object: the original itself stays in the list, not a copy.
        if (!clipped) {
            kept.push_back(object);
            continue;
        }
        if (clipped->OwnPathList().Count() == 0)
            continue;
        // The clipped shape is new, so the look, names, layer, material and selection are carried
        // over from the original; the filters of GetObjects read the selection from the output
        // object.
        object->CopyAppearance(*clipped, kCopyStroke | kCopyFill | kCopyNames | kCopyLayerAttributes | kCopyCutMaterial);
        clipped->SetSelected(object->IsSelected(), false);
        // The raw pointer is taken before the move empties clipped. It stays valid when
        // m_clipResults grows, because the vector moves the owners and not the shapes.
        kept.push_back(clipped.get());
        m_clipResults.push_back(std::move(clipped));
    }
    collected.swap(kept);
}

void CZR_NuboOutputObjects::AddSourceGroups(CZR_NuboPage* page)
{
    if (!page || !page->GetRoot())
        return;
    NuboObjectList collected;
    page->GetRoot()->CollectPrintable(collected);
    InsertAtFront(m_sources, collected);
}

void CZR_NuboOutputObjects::AddSourceObjectsAndImages(CZR_NuboPage* page)
{
    if (!page || !page->GetRoot())
        return;
    AddSourceObjects(page);
    NuboObjectList images;
    page->GetRoot()->CollectImages(images);
    // Hidden images and collected objects of another kind are dropped here.
    std::erase_if(images,
                  [](CZR_NuboObject* image) { return !image->IsVisible() || image->GetKind() != kObjectKindImage; });
    InsertAtFront(m_images, images);
}

int32_t CZR_NuboOutputObjects::Prepare(const CZR_NuboOutputOptions& options)
{
    // Starts from the clip failures, so with one of those and two objects with bad coordinates the
    // count is already 3 before cropping adds its own.
    m_leftOut = m_clipFailures;
    // Parallel to m_sources. Bad sources are marked rather than erased, so the indices used by
    // WeldStep and the output loop stay aligned.
    std::vector<uint8_t> usable(m_sources.size(), 1);
    for (size_t i = 0; i < m_sources.size(); ++i) {
        CZR_NuboObject* source = m_sources[i];
        // Links from an earlier preparation point at shapes that the steps below destroy, so they
        // are cut before any of those vectors is cleared.
        source->SetWeldResult(nullptr);
        source->SetOffMediaReplacement(nullptr);
        source->ClearOffMedia();
        source->SetReplacement(nullptr, nullptr);
        // A coordinate that is not a number would reach the cutter as garbage.
        if (HasNonFiniteNode(*source)) {
            usable[i] = 0;
            ++m_leftOut;
        }
    }
    m_output.clear();
    m_outputSources.clear();
    // Stored before the steps run, because WeldStep reads the simplify setting from m_options.
    m_options = options;
    m_restore.clear();

    if (options.weld) {
        WeldStep(usable);
    } else {
        // Without the weld step a flagged object is cut as it is rather than not at all.
        m_weldResults.clear();
        for (CZR_NuboObject* source : m_sources) {
            bool weld = false;
            source->GetWeld(weld);
            if (weld) {
                // The flag is lowered only for this preparation; m_restore remembers whom to give
                // it back to.
                source->SetWeld(false);
                m_restore.push_back(source);
            }
        }
    }
    if (options.cropToArea)
        CropStep(options.left, options.right, options.top, options.bottom);
    else
        m_cropResults.clear();
    if (options.lineStyles)
        LineStyleStep();

    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (!usable[i])
            continue;
        CZR_NuboObject* source = m_sources[i];
        CZR_NuboObject* answer = source->GetWeldedObject(0x10, nullptr);
        // A source with no answer is left out of the output without being added to m_leftOut.
        if (!answer)
            continue;
        // A dash handed over by the object is kept here until the next preparation.
        if (answer != source && answer->GetKind() == kObjectKindDash)
            m_takenReplacements.emplace_back(answer);
        m_output.push_back(answer);
        m_outputSources.push_back(source);
    }

    // Must follow the loop above, since GetWeldedObject has to see the lowered flags. Afterwards
    // the document's objects carry their weld flag again.
    for (CZR_NuboObject* object : m_restore)
        object->SetWeld(true);
    m_restore.clear();
    return m_leftOut;
}

void CZR_NuboOutputObjects::WeldStep(const std::vector<uint8_t>& usable)
{
    m_weldResults.clear();
    NuboObjectList flagged;
    // Remembers the position of each flagged source, as the clusters needn't list their members in
    // source order.
    std::unordered_map<const CZR_NuboObject*, size_t> order;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        bool weld = false;
        m_sources[i]->GetWeld(weld);
        if (weld && usable[i]) {
            order.emplace(m_sources[i], i);
            flagged.push_back(m_sources[i]);
        }
    }
    if (flagged.empty())
        return;
    CZR_NuboOverlapClusterList clusters;
    clusters.Build(flagged);
    for (auto& cluster : clusters.clusters) {
        NuboObjectList& members = cluster->objects;
        if (members.empty())
            continue;
        // Source order decides which member stands for the group.
        std::stable_sort(members.begin(), members.end(),
                         [&order](const CZR_NuboObject* a, const CZR_NuboObject* b) { return order[a] < order[b]; });
        std::unique_ptr<CZR_NuboObject> shape;
        if (members.size() >= 2)
            shape = UnionToShape(members, m_options.simplify != 0);
        // A cluster of one skips the union and leaves shape null, so it takes the same way out as
        // a failed or empty union.
        if (shape && shape->OwnPathList().Count() > 0) {
            // The result must not count as waiting for a weld itself. The members keep their own
            // flags here, unlike in the fallback below.
            shape->SetWeld(false);
            members.front()->SetWeldResult(shape.get());
            m_weldResults.push_back(std::move(shape));
            continue;
        }
        // A single object, or a group whose union gave nothing: each member is output as it is
        // rather than vanishing from the cut.
        for (CZR_NuboObject* member : members) {
            member->SetWeld(false);
            m_restore.push_back(member);
        }
    }
}

void CZR_NuboOutputObjects::CropStep(double left, double right, double top, double bottom)
{
    m_cropResults.clear();
    NuboObjectList crossing;
    // Sources and weld results are both tested, because a weld can reach over the edge of the
    // area; those that need cropping gather in crossing.
    for (CZR_NuboObject* source : m_sources) {
        source->SetOffMediaReplacement(nullptr);
        source->TestOffMedia(left, right, top, bottom, crossing);
    }
    for (auto& result : m_weldResults) {
        result->SetOffMediaReplacement(nullptr);
        result->TestOffMedia(left, right, top, bottom, crossing);
    }
    CZR_NuboObjectUtilsCrop crop;
    for (CZR_NuboObject* object : crossing) {
        // The limits are in inches, as TestOffMedia takes them, while Crop wants document units
        // and the order left, top, right, bottom.
        std::unique_ptr<CZR_NuboObject> piece = crop.Crop(object, 0, left * kUnitsPerInch, top * kUnitsPerInch,
                                                          right * kUnitsPerInch, bottom * kUnitsPerInch);
        if (!piece) {
            // Not an empty result but a failure: the object is not output, and the caller hears of it.
            ++m_leftOut;
            continue;
        }
        // Wholly outside: nothing stands for the object.
        if (!HasAnySubPath(*piece))
            continue;
        object->SetOffMediaReplacement(piece.get());
        m_cropResults.push_back(std::move(piece));
    }
}

void CZR_NuboOutputObjects::LineStyleStep()
{
    m_lineStyleCopies.clear();
    m_takenReplacements.clear();
    // The lambda receives itself as a parameter so that it can recurse. Only objects without
    // children have their dash rebuilt, which reaches the parts inside grouped results.
    auto rebuild = [this](CZR_NuboObject& object, auto& self) -> void {
        if (object.GetChildCount() > 0) {
            for (const auto& child : object.GetChildren())
                self(*child, self);
            return;
        }
        object.RebuildDash(&m_lineStyleCopies);
    };
    // A weld result that is off the media is passed over; where cropping left a piece of it, that
    // piece is handled in the next loop.
    for (auto& result : m_weldResults)
        if (!result->IsOffMedia())
            rebuild(*result, rebuild);
    for (auto& result : m_cropResults)
        rebuild(*result, rebuild);
    for (CZR_NuboObject* source : m_sources)
        source->RebuildDash(&m_lineStyleCopies);
}

void CZR_NuboOutputObjects::GetObjects(NuboObjectList& out, uint32_t filter) const
{
    for (CZR_NuboObject* object : m_output) {
        if (!object->IsVisible())
            continue;
        if ((filter & kOutputSelectedOnly) && !object->IsSelected())
            continue;
        // Clip groups skip the image and cut type filters below, but visibility and selection
        // still apply to them.
        if (IsClipGroup(*object)) {
            out.push_back(object);
            continue;
        }
        if ((filter & kOutputSkipImages) && object->GetKind() == kObjectKindImage)
            continue;
        const int32_t type = CutDrawTypeOf(*object);
        if ((filter & kOutputSkipPrintCutCut) && type == kCutDrawPrintCutCut)
            continue;
        if ((filter & kOutputSkipPrintCutPrint) && type == kCutDrawPrintCutPrint)
            continue;
        out.push_back(object);
    }
}

void CZR_NuboOutputObjects::GetObjectsWithImages(NuboObjectList& out) const
{
    // Images follow the output objects, in m_images order. Visibility is tested again here because
    // it may have changed since they were collected.
    for (CZR_NuboObject* object : m_output)
        if (object->IsVisible() && CutDrawTypeOf(*object) != kCutDrawPrintCutPrint)
            out.push_back(object);
    for (CZR_NuboObject* image : m_images)
        if (image->IsVisible())
            out.push_back(image);
}

// The pointers placed in objects refer to page objects or to shapes owned by output, so output
// must stay alive and unchanged while they are used.
void PrepareExportObjects(CZR_NuboDocument& document, CZR_NuboPage* page, CZR_NuboOutputObjects& output,
                          NuboObjectList& objects)
{
    CZR_NuboOutputOptions prepare;
    document.GetCutArea(prepare.left, prepare.right, prepare.top, prepare.bottom);
    // On a vertical mat the axes change places: left 1, right 12, top 2, bottom 24 becomes left 2,
    // right 24, top 1, bottom 12.
    if (document.GetOrientation() == kMatVertical) {
        std::swap(prepare.left, prepare.top);
        std::swap(prepare.right, prepare.bottom);
    }
    prepare.simplifyThreshold = 0.1;
    prepare.simplify = 1;
    prepare.weld = 1;
    prepare.cropToArea = 1;
    prepare.lineStyles = 1;
    // Adding sources accumulates, so without this a reused output would still hold the objects of
    // an earlier export.
    output.Clear();
    output.AddSourceObjects(page);
    output.Prepare(prepare);
    objects.clear();
    // With a filter of 0 only invisible objects are held back.
    output.GetObjects(objects, 0);
}
