// The SVG importer: clip paths and masks, which become clip groups; what a mask shows and erases.

#include "formats/svg/NuboObjectImporterSvg.h"
#include "formats/svg/NuboObjectImporterSvgShared.h"

using namespace zrsvgparser;
using namespace svgimport;

namespace {

std::unique_ptr<CZR_NuboObjectShape> RectangleOutline(double x, double y, double width, double height)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    CZR_NuboPathList& list = shape->OwnPathList();
    list.BeginSubPath(x, y, CZR_NuboPathList::kEndClose);
    if (CZR_NuboSubPath* outline = list.CurrentSubPath()) {
        outline->LineTo(x + width, y);
        outline->LineTo(x + width, y + height);
        outline->LineTo(x, y + height);
    }
    list.EndSubPath(CZR_NuboPathList::kEndClose);
    shape->SetFillType(kFillNone);
    shape->SetStrokeType(kStrokeNone);
    shape->SetName(WideStringBuffer(u"<MaskRegion>"));
    return shape;
}

// An outline in bounding-box units measures the box of what it clips.
void MapOntoBox(CZR_NuboObject& outline, const PathBox& box)
{
    const CZR_Matrix2D toBox(box.maxX - box.minX, 0.0, 0.0, box.maxY - box.minY, box.minX, box.minY);
    if (!toBox.IsFinite())
        return;
    outline.ApplyMatrix(toBox, kMatrixCommit);
    // The outline becomes its own base in document units: kept in the box's units under the box's
    // scale, a project file's digits would round it by the box's size.
    outline.Bake(kMatrixFreeze);
}

bool Contains(const PathBox& outer, const PathBox& inner)
{
    const double slack = 1e-9 * std::max(outer.maxX - outer.minX, outer.maxY - outer.minY);
    return inner.minX >= outer.minX - slack && inner.minY >= outer.minY - slack &&
           inner.maxX <= outer.maxX + slack && inner.maxY <= outer.maxY + slack;
}

} // namespace

// The clip path goes last, in the clipped element's user space; with bounding-box units its
// content measures the box of what it clips. A mask's outline and its region cut as well: the
// group keeps one outline, and each further one clips a group of the content inside it.
void CZR_NuboObjectImporterSvg::AddClipPath(CZR_NuboObject& group, ClipFrame& clip, const GroupFrame* frame)
{
    if (group.GetChildCount() == 0)
        return;
    PathBox box = clip.hasElementBox ? clip.elementBox : group.GetCurveBox();
    if (!clip.hasElementBox && frame && frame->hasHiddenBox)
        box.Merge(frame->hiddenBox);
    std::vector<std::unique_ptr<CZR_NuboObject>> outlines;
    for (MaskLayer& mask : clip.masks) {
        if (!mask.path)
            continue;
        if (mask.boundingBoxUnits)
            MapOntoBox(*mask.path, box);
        std::unique_ptr<CZR_NuboObject> region = std::move(mask.regionPath);
        if (mask.regionInBox) {
            const double* r = mask.region;
            const double width = box.maxX - box.minX;
            const double height = box.maxY - box.minY;
            region = RectangleOutline(box.minX + r[0] * width, box.minY + r[1] * height, r[2] * width, r[3] * height);
            // A region of no size lets nothing through.
            if (!(r[2] > 0.0) || !(r[3] > 0.0) || !(width > 0.0) || !(height > 0.0))
                region.reset();
        }
        const PathBox area = region ? region->GetCurveBox() : PathBox{};
        if (!region || !(area.maxX > area.minX) || !(area.maxY > area.minY) || !std::isfinite(area.minX) ||
            !std::isfinite(area.maxX) || !std::isfinite(area.minY) || !std::isfinite(area.maxY)) {
            ForgetObjectsWithin(&group);
            group.RemoveAllChildren(true);
            return;
        }
        // Most regions hold their mask's content whole and cut nothing.
        mask.path->UpdateBoundsFromChildren();
        const bool regionCuts = mask.path->GetChildCount() > 0 && !Contains(area, mask.path->GetCurveBox());
        outlines.push_back(std::move(mask.path));
        if (regionCuts)
            outlines.push_back(std::move(region));
    }
    clip.masks.clear();
    if (clip.path) {
        if (clip.boundingBoxUnits)
            MapOntoBox(*clip.path, box);
        outlines.push_back(std::move(clip.path));
    }
    if (outlines.empty())
        return;
    for (size_t i = 0; i + 1 < outlines.size(); ++i) {
        auto inner = std::make_unique<CZR_NuboObjectGroup>();
        inner->SetName(WideStringBuffer(u"<ClipPath>"));
        while (group.GetChildCount() > 0)
            inner->AddChild(group.RemoveChild(group.GetChild(0), false));
        inner->AddChild(std::move(outlines[i]));
        inner->SetClipMode(kClipModePath);
        inner->UpdateBoundsFromChildren();
        group.AddChild(std::move(inner));
    }
    group.AddChild(std::move(outlines.back()));
    group.SetClipMode(kClipModePath);
}

// A finished clip path or mask content: a mask's outline goes to the layer its content opened,
// with its region in user units moved as the outline was.
void CZR_NuboObjectImporterSvg::KeepOutline(std::unique_ptr<CZR_NuboObject> outline, bool mask,
                                            const CZR_Matrix2D* later)
{
    ClipFrame& clip = m_clips.back();
    if (!mask || clip.masks.empty() || clip.masks.back().path) {
        clip.path = std::move(outline);
        return;
    }
    MaskLayer& layer = clip.masks.back();
    layer.path = std::move(outline);
    if (!layer.regionInBox) {
        const double* r = layer.region;
        if (r[2] > 0.0 && r[3] > 0.0) {
            layer.regionPath = RectangleOutline(r[0], r[1], r[2], r[3]);
            if (later)
                layer.regionPath->ApplyMatrix(*later, kMatrixCommit);
        }
    }
}

bool CZR_NuboObjectImporterSvg::InMaskContent() const
{
    for (const GroupFrame& frame : m_groups[Mode()])
        if (frame.maskContent)
            return true;
    return false;
}

// Whether the innermost mask whose content is being drawn is of mask-type alpha.
bool CZR_NuboObjectImporterSvg::InAlphaMask() const
{
    const auto& groups = m_groups[Mode()];
    for (auto frame = groups.rbegin(); frame != groups.rend(); ++frame)
        if (frame->maskContent)
            return frame->maskAlpha;
    return false;
}

namespace {

// What mask content painted in this colour lets through where it lies over white (0 to 255)
// and where it lies over nothing.
struct MaskCover {
    double overWhite;
    double alone;
};

// A mask of mask-type alpha lets through as far as its content is opaque, whatever its colour.
MaskCover MaskCoverOf(COLORREF color, double alpha, bool byAlpha)
{
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    const double luminance =
        byAlpha ? 255.0
                : 0.2125 * double(color & 0xFF) + 0.7154 * double((color >> 8) & 0xFF) +
                      0.0721 * double((color >> 16) & 0xFF);
    return {luminance * alpha + 255.0 * (1.0 - alpha), luminance * alpha};
}

// Whether mask content painted in this colour lets enough through to show (a cut line has no
// shades).
bool ShowsInMask(COLORREF color, double alpha, bool byAlpha)
{
    return MaskCoverOf(color, alpha, byAlpha).alone >= kMaskShowsFrom * 255.0;
}

// Whether mask content painted in this colour hides what lies under it: even white under it
// would not show any more.
bool ErasesInMask(COLORREF color, double alpha, bool byAlpha)
{
    return MaskCoverOf(color, alpha, byAlpha).overWhite < kMaskShowsFrom * 255.0;
}

} // namespace

bool CZR_NuboObjectImporterSvg::HiddenByMask(const CZR_NuboObjectShape& shape, bool& erases) const
{
    erases = false;
    if (!InMaskContent())
        return false;
    // A mask shows its content as far as it is light: unfilled, dark or faint content hides,
    // anything lighter shows.
    int32_t fill = kFillNone;
    if (shape.GetFillType(fill) != kResultOne || fill == kFillNone)
        return true;
    if (fill != kFillColor)
        return false;
    COLORREF color = 0;
    if (shape.GetFillColor(color) != kResultOne)
        return false;
    double alpha = 1.0;
    (void)shape.GetFillAlpha(alpha);
    const bool byAlpha = InAlphaMask();
    if (ShowsInMask(color, alpha, byAlpha))
        return false;
    erases = !InClipPathContent() && ErasesInMask(color, alpha, byAlpha);
    return true;
}

void CZR_NuboObjectImporterSvg::EraseMaskContent(CZR_NuboObject& content)
{
    // The shapes in the order they are painted, those a clip group clips among them (its clip
    // path takes no part).
    std::vector<CZR_NuboObject*> painted;
    std::function<void(CZR_NuboObject&)> collect = [&](CZR_NuboObject& object) {
        if (object.GetKind() == kObjectKindShape) {
            painted.push_back(&object);
            return;
        }
        const CZR_NuboObject* clipPath = IsClipPathGroup(object) ? ClipPathOf(object) : nullptr;
        for (const auto& child : object.GetChildren())
            if (child.get() != clipPath)
                collect(*child);
    };
    collect(content);
    std::vector<const CZR_NuboObject*> known = m_maskErasers;
    std::sort(known.begin(), known.end());
    std::vector<bool> erasing(painted.size());
    std::vector<CZR_NuboObject*> erasers;
    for (size_t i = 0; i < painted.size(); ++i) {
        erasing[i] = std::binary_search(known.begin(), known.end(), painted[i]);
        if (erasing[i])
            erasers.push_back(painted[i]);
    }
    if (!erasers.empty()) {
        // At a size where the boolean's fixed precision is fine, as for outlines' bands.
        content.UpdateBoundsFromChildren();
        const PathBox box = content.GetCurveBox();
        const double scale = kMaskBandSize / std::max(box.maxX - box.minX, box.maxY - box.minY);
        const bool sized = std::isfinite(scale) && scale > 0.0;
        size_t budget = kMaxMaskErasures;
        size_t nodeBudget = kMaxMaskErasureNodes;
        size_t pairBudget = kMaxMaskErasurePairs;
        auto nodesOf = [](const CZR_NuboObject& object) {
            size_t nodes = 0;
            for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
                nodes += subPath->Nodes().size();
            return nodes;
        };
        for (size_t i = 0; i < painted.size() && sized && budget > 0; ++i) {
            if (!erasing[i])
                continue;
            const PathBox& cut = painted[i]->GetCurveBox();
            for (size_t j = 0; j < i && budget > 0 && pairBudget > 0; ++j, --pairBudget) {
                CZR_NuboObject* under = painted[j];
                const PathBox& area = under->GetCurveBox();
                if (erasing[j] || area.maxX < cut.minX || cut.maxX < area.minX || area.maxY < cut.minY ||
                    cut.maxY < area.minY)
                    continue;
                const size_t nodes = nodesOf(*under) + nodesOf(*painted[i]);
                if (nodes > nodeBudget) {
                    budget = 0;
                    break;
                }
                nodeBudget -= nodes;
                --budget;
                CZR_NuboObjectShape a, b;
                // Copies start from the outlines as they stand, whatever matrix their shapes hold.
                a.OwnPathList().AppendCopies(&under->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
                b.OwnPathList().AppendCopies(&painted[i]->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
                a.ApplyMatrix(CZR_Matrix2D(scale, 0.0, 0.0, scale, 0.0, 0.0), kMatrixCommit);
                b.ApplyMatrix(CZR_Matrix2D(scale, 0.0, 0.0, scale, 0.0, 0.0), kMatrixCommit);
                ClipperPathOptions options;
                options.refitCurves = 0;
                options.pathListFlags = kOutlineShadow;
                std::unique_ptr<CZR_NuboObjectShape> rest = BooleanOpObjects(&a, &b, kClipAMinusB, options);
                if (!rest)
                    continue;
                rest->ApplyMatrix(CZR_Matrix2D(1.0 / scale, 0.0, 0.0, 1.0 / scale, 0.0, 0.0), kMatrixCommit);
                CZR_NuboPathList& list = under->OwnPathList();
                list.Clear();
                list.AppendCopies(&rest->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
                under->SetMatrix(CZR_Matrix2D(), kMatrixCommit); // the outline stands as it is
                list.RecomputeAllBounds();
                under->SetBoundsFromPathList(list);
                if (list.SubPaths().empty())
                    erasers.push_back(under); // hidden whole: it goes with the erasers
            }
        }
    }
    // What hides shows nothing itself.
    std::sort(erasers.begin(), erasers.end());
    erasers.erase(std::unique(erasers.begin(), erasers.end()), erasers.end());
    // Deleted parent by parent, in one pass over each parent's children.
    std::vector<std::pair<CZR_NuboObject*, CZR_NuboObject*>> byParent;
    for (CZR_NuboObject* eraser : erasers) {
        if (m_regMarks == eraser)
            m_regMarks = nullptr;
        if (CZR_NuboObject* parent = eraser->GetParent())
            byParent.emplace_back(parent, eraser);
    }
    std::erase_if(m_maskErasers, [&](const CZR_NuboObject* object) {
        return std::binary_search(erasers.begin(), erasers.end(), object);
    });
    std::sort(byParent.begin(), byParent.end());
    for (size_t from = 0; from < byParent.size();) {
        size_t to = from;
        NuboObjectList doomed;
        while (to < byParent.size() && byParent[to].first == byParent[from].first)
            doomed.push_back(byParent[to++].second);
        byParent[from].first->DeleteChildren(doomed);
        from = to;
    }
    content.UpdateBoundsFromChildren();
    if (!InMaskContent())
        m_maskErasers.clear();
}

void CZR_NuboObjectImporterSvg::CutToClipPath(CZR_NuboObject& group)
{
    CZR_NuboObject* clipPath = ClipPathOf(group);
    if (!clipPath)
        return;
    // The layers of several outlines are clip groups inside this one: cut from the inside out.
    for (const auto& child : group.GetChildren())
        if (child.get() != clipPath && IsClipPathGroup(*child))
            CutToClipPath(*child);
    std::vector<CZR_NuboObject*> shapes, outline;
    std::function<void(CZR_NuboObject&, std::vector<CZR_NuboObject*>&)> collect =
        [&](CZR_NuboObject& object, std::vector<CZR_NuboObject*>& into) {
            if (object.GetKind() == kObjectKindShape) {
                into.push_back(&object);
                return;
            }
            for (const auto& child : object.GetChildren())
                collect(*child, into);
        };
    for (const auto& child : group.GetChildren())
        if (child.get() != clipPath)
            collect(*child, shapes);
    collect(*clipPath, outline);
    auto nodesOf = [](const CZR_NuboObject& object) {
        size_t nodes = 0;
        for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
            nodes += subPath->Nodes().size();
        return nodes;
    };
    // Past the budget the group stays a clip group: its clip path then widens the outline
    // instead of cutting it, as before, rather than holding the import up.
    size_t nodes = 0;
    for (const CZR_NuboObject* object : shapes)
        nodes += nodesOf(*object);
    for (const CZR_NuboObject* object : outline)
        nodes += nodesOf(*object);
    if (nodes > kMaxMaskErasureNodes / 4 || shapes.size() > kMaxMaskErasures ||
        outline.size() > kMaxMaskErasures || m_maskCuts + shapes.size() > kMaxMaskErasures)
        return;
    m_maskCuts += shapes.size();
    group.UpdateBoundsFromChildren();
    const PathBox box = group.GetCurveBox();
    // At a size where the boolean's fixed precision is fine, as for the erasures.
    const double scale = kMaskBandSize / std::max(box.maxX - box.minX, box.maxY - box.minY);
    if (!std::isfinite(scale) || !(scale > 0.0))
        return;
    const CZR_Matrix2D up(scale, 0.0, 0.0, scale, 0.0, 0.0);
    // The clip path is the union of its leaves, each filled even-odd.
    CZR_NuboObjectShape area;
    ClipperPathOptions options;
    options.refitCurves = 0;
    options.pathListFlags = kOutlineShadow;
    for (const CZR_NuboObject* part : outline) {
        CZR_NuboObjectShape piece;
        piece.OwnPathList().AppendCopies(&part->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
        piece.ApplyMatrix(up, kMatrixCommit);
        if (area.OwnPathList().SubPaths().empty()) {
            area.OwnPathList().AppendCopies(&piece.OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
            continue;
        }
        std::unique_ptr<CZR_NuboObjectShape> joined = BooleanOpObjects(&area, &piece, kClipUnion, options);
        if (!joined)
            return;
        area.OwnPathList().Clear();
        area.OwnPathList().AppendCopies(&joined->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
    }
    area.OwnPathList().RecomputeAllBounds();
    area.SetBoundsFromPathList(area.OwnPathList());
    std::vector<std::unique_ptr<CZR_NuboObjectShape>> cut;
    for (CZR_NuboObject* shape : shapes) {
        CZR_NuboObjectShape copy;
        copy.OwnPathList().AppendCopies(&shape->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
        copy.ApplyMatrix(up, kMatrixCommit);
        std::unique_ptr<CZR_NuboObjectShape> inside =
            area.OwnPathList().SubPaths().empty() ? std::make_unique<CZR_NuboObjectShape>()
                                                  : BooleanOpObjects(&copy, &area, kClipIntersection, options);
        if (!inside)
            return; // nothing changed yet: the group stays as it came
        inside->ApplyMatrix(CZR_Matrix2D(1.0 / scale, 0.0, 0.0, 1.0 / scale, 0.0, 0.0), kMatrixCommit);
        cut.push_back(std::move(inside));
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        CZR_NuboPathList& list = shapes[i]->OwnPathList();
        list.Clear();
        list.AppendCopies(&cut[i]->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
        shapes[i]->SetMatrix(CZR_Matrix2D(), kMatrixCommit); // the outline stands as it is
        list.RecomputeAllBounds();
        shapes[i]->SetBoundsFromPathList(list);
    }
    // An ordinary group now: what the clip path let through is all it holds.
    ForgetObjectsWithin(clipPath);
    group.DeleteChildren(NuboObjectList{clipPath});
    for (CZR_NuboObject* shape : shapes) {
        if (!shape->OwnPathList().SubPaths().empty())
            continue;
        std::erase(m_maskErasers, shape);
        if (m_regMarks == shape)
            m_regMarks = nullptr;
        if (CZR_NuboObject* parent = shape->GetParent())
            parent->DeleteChildren(NuboObjectList{shape});
    }
    group.SetClipMode(0);
    group.SetName(WideStringBuffer(u"<Group>"));
    group.UpdateBoundsFromChildren();
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectImporterSvg::MaskStrokeBand(CZR_NuboObjectShape& shape,
                                                                                  double lineWidth, bool& erases)
{
    erases = false;
    // A clip path's outlines take no part in it, in a mask's content too.
    if (!InMaskContent() || InClipPathContent() || !(lineWidth > 0.0) || !std::isfinite(lineWidth) ||
        m_maskBands >= kMaxMaskBands)
        return nullptr;
    int32_t stroke = kStrokeNone;
    if (shape.GetStrokeType(stroke) != kResultOne || stroke == kStrokeNone)
        return nullptr;
    COLORREF color = 0;
    double alpha = 1.0;
    (void)shape.GetStrokeColor(color);
    (void)shape.GetStrokeAlpha(alpha);
    // A gradient or pattern outline comes in white: it shows as a gradient or pattern fill does.
    const bool byAlpha = InAlphaMask();
    erases = !ShowsInMask(color, alpha, byAlpha);
    if (erases && !ErasesInMask(color, alpha, byAlpha))
        return nullptr;
    // The band is made in the element's user space, as SVG strokes it, but at a size where the
    // offset's fixed precision is fine whatever the units (content in bounding-box units is a
    // unit square across).
    CZR_NuboPathList& source = shape.OwnPathList();
    source.RecomputeAllBounds();
    const PathBox& box = source.OutlineBox();
    const double extent = std::max({box.maxX - box.minX, box.maxY - box.minY, lineWidth});
    const double scale = kMaskBandSize / extent;
    if (!std::isfinite(scale) || !(scale > 0.0) || !std::isfinite(scale * lineWidth))
        return nullptr;
    CZR_NuboObjectShape sized;
    sized.OwnPathList().AppendCopies(&source, CZR_NuboPathList::kBaseFromCurrent);
    sized.ApplyMatrix(CZR_Matrix2D(scale, 0.0, 0.0, scale, 0.0, 0.0), kMatrixCommit);
    int32_t join = 0;
    double miter = 4.0;
    (void)shape.GetLineJoin(join);
    (void)shape.GetMiterLimit(miter);
    ClipperPathOptions options;
    // The model's joins are miter, round, bevel.
    options.joinKind = join == 1 ? 1 : join == 2 ? 0 : 2;
    // Bands stay polygons: refitting each one of a mask of many would hold the import up.
    options.refitCurves = 0;
    options.tolerance = 0.1;
    options.offsetDistance = lineWidth * scale * 0.5;
    options.miterLimit = std::isfinite(miter) && miter >= 1.0 ? miter * 0.99 : 4.0;
    options.offsetMode = 2;
    options.pathListFlags = kOutlineShadow;
    ++m_maskBands;
    std::unique_ptr<CZR_NuboObjectShape> band = OffsetObject(&sized, options);
    if (!band || band->OwnPathList().SubPaths().empty())
        return nullptr;
    band->ApplyMatrix(CZR_Matrix2D(1.0 / scale, 0.0, 0.0, 1.0 / scale, 0.0, 0.0), kMatrixCommit);
    band->SetFillType(kFillColor);
    band->SetFillColor(color);
    band->SetFillAlpha(alpha);
    band->SetStrokeType(kStrokeNone);
    band->SetName(shape.GetName());
    return band;
}

bool CZR_NuboObjectImporterSvg::InClipPathContent() const
{
    for (const GroupFrame& frame : m_groups[Mode()])
        if (frame.clipContent && !frame.maskContent)
            return true;
    return false;
}

bool CZR_NuboObjectImporterSvg::InClipContent() const
{
    for (const GroupFrame& frame : m_groups[Mode()])
        if (frame.clipContent)
            return true;
    return false;
}

void CZR_NuboObjectImporterSvg::ClipToViewport(double x, double y, double width, double height)
{
    GroupFrame* frame = CurrentGroup();
    if (!frame || !(width > 0.0) || !(height > 0.0))
        return;
    frame->viewportClip = true;
    frame->viewport[0] = x;
    frame->viewport[1] = y;
    frame->viewport[2] = width;
    frame->viewport[3] = height;
}

// An element with a clip path becomes a clip group around it. The element's transform was sent
// just before: the clip group takes it, so that the clip path, given in the element's user space,
// moves with what it clips.
void CZR_NuboObjectImporterSvg::BeginClip(const char*)
{
    ClipFrame clip;
    // A clip path of a clip path's child is left out, as librsvg draws it: its own outline would
    // otherwise join the outline it was meant to cut.
    if (Mode() != 0 || InClipPathContent()) {
        clip.ignored = true;
        m_clips.push_back(std::move(clip));
        return;
    }
    // The outermost svg element is the document's layer, never a clip group: what it holds is
    // clipped as it closes.
    if (!m_root) {
        clip.root = true;
        m_clips.push_back(std::move(clip));
        return;
    }
    m_clips.push_back(std::move(clip));
    BeginGroup(1.0, "<ClipPath>", nullptr);
    GroupFrame* frame = CurrentGroup();
    frame->clip = true;
    // A use element sends its transform later, to its own group.
    if (m_transformPending && frame->matrixDepth > 0)
        --frame->matrixDepth;
    else
        m_clips.back().transformLater = true;
    m_transformPending = false;
}

void CZR_NuboObjectImporterSvg::EndClip()
{
    if (m_clips.empty())
        return;
    GroupFrame* frame = CurrentGroup();
    if (!m_clips.back().ignored && frame && frame->clip)
        EndGroup(1.0); // the group's close takes the clip frame
    else
        m_clips.pop_back();
}

void CZR_NuboObjectImporterSvg::BeginClipContent(const char* id)
{
    BeginOutlineContent(id, zrsvgparser::kElementClipPath);
}

void CZR_NuboObjectImporterSvg::BeginOutlineContent(const char* id, int32_t kind)
{
    const zrsvgparser::CZR_SvgDocument* document = m_parser ? m_parser->GetDocument() : nullptr;
    const zrsvgparser::CZR_SvgElement* element = document && id ? document->FindById(id) : nullptr;
    if (!element && document && id && document->GetForwardDocument())
        element = document->GetForwardDocument()->FindById(id);
    if (element && element->kind != kind)
        element = nullptr;
    const bool contentInBox = element && element->lengths[0].value == 1.0;
    if (!m_clips.empty() && kind == zrsvgparser::kElementMask && !m_clips.back().root && !m_clips.back().ignored) {
        MaskLayer layer;
        layer.boundingBoxUnits = contentInBox;
        if (element) {
            const zrsvgparser::CZR_SvgViewport& v = element->viewport;
            layer.regionInBox = element->lengths[1].value == 1.0;
            const CZR_SvgLength* sides[4] = {&v.x, &v.y, &v.width, &v.height};
            for (int i = 0; i < 4; ++i) {
                const int32_t axis = i % 2 == 0 ? kOrientationHorizontal : kOrientationVertical;
                const CZR_SvgLength& l = *sides[i];
                layer.region[i] = layer.regionInBox ? (l.unit == kUnitPercent ? l.value / 100.0 : l.value)
                                                    : LengthOnAxis(l, axis);
            }
        }
        m_clips.back().masks.push_back(std::move(layer));
    } else if (!m_clips.empty()) {
        m_clips.back().boundingBoxUnits = contentInBox;
    }
    // The clip path's own transform: its content is drawn inside it.
    BeginGroup(1.0, id ? id : "<clip>", nullptr);
    GroupFrame* frame = CurrentGroup();
    frame->clipContent = true;
    // What the clip path or mask holds is its own drawing, whatever shows where it is used.
    frame->shown = true;
    frame->maskContent = kind == zrsvgparser::kElementMask;
    frame->maskAlpha = frame->maskContent && element && element->lengths[2].value == 1.0;
    // The clip rule the clip path element gives its content, or one it inherits from where it
    // stands in the tree (not from the element it clips); nonzero without either.
    if (element) {
        m_paints.back().clipRule = 0;
        for (const zrsvgparser::CZR_SvgElement* e = element; e; e = e->parent)
            if (e->style.Has(kBitClipRule)) {
                m_paints.back().clipRule = e->style.Has(kBitClipRuleEvenOdd) ? 1 : 0;
                break;
            }
    }
    if (element) {
        const double* t = element->transform;
        Transform(t[0], t[1], t[2], t[3], t[4], t[5]);
    }
    m_transformPending = false;
}

void CZR_NuboObjectImporterSvg::EndClipContent()
{
    GroupFrame* frame = CurrentGroup();
    if (frame && frame->clipContent)
        EndGroup(1.0);
}
// A mask cuts what it masks to the outline of what it shows, as a clip path does: a cutter has
// no use for its shades.
void CZR_NuboObjectImporterSvg::BeginMask(const char* id)
{
    BeginClip(id);
    if (!m_clips.empty())
        m_clips.back().mask = true;
}

void CZR_NuboObjectImporterSvg::EndMask()
{
    EndClip();
}

void CZR_NuboObjectImporterSvg::BeginMaskContent(const char* id)
{
    BeginOutlineContent(id, zrsvgparser::kElementMask);
}

void CZR_NuboObjectImporterSvg::EndMaskContent()
{
    EndClipContent();
}
