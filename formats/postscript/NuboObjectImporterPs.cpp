#include "formats/postscript/NuboObjectImporterPs.h"

#include "formats/postscript/PostscriptGlyphWidths.h"
#include "formats/postscript/PostscriptStrokeOutline.h"

#include "core/FilePath.h"
#include "document/NuboClipGroup.h"
#include "document/NuboDeferredBounds.h"
#include "document/NuboFillRule.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "formats/common/OffPageTrim.h"
#include "imaging/Image.h"
#include "operations/clipper/ClipperBridge.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "platform/system/FileSystem.h"
#include "postscript/PostscriptVM.h"
#include "postscript/PostscriptVM_GState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace {

using Self = CZR_NuboObjectImporterPs;

constexpr double kUnitsPerPoint = 96.0 / 72.0;
// How far an outline refitted to curves may lie from the region a nonzero fill covers: a
// hundredth of a point, in document units.
constexpr double kFillRuleTolerance = 0.01 * 96.0 / 72.0;
// Clip groups nest at most this deep.
constexpr int32_t kMaxClipNesting = 64;

uint32_t ToByte(double component)
{
    // Truncated toward zero and clamped: 0.999 gives 254, negative and NaN give 0.
    if (!(component > 0.0))
        return 0;
    const double value = std::trunc(component * 255.0);
    return value >= 255.0 ? 255u : static_cast<uint32_t>(value);
}

bool IsFinitePoint(const CZR_PostscriptVM_PathPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A sub-path with a coordinate that is not finite is left out whole.
bool IsFinite(const CZR_PostscriptVM_SubPath& subPath)
{
    for (const CZR_PostscriptVM_PathPoint& p : subPath.points)
        if (!IsFinitePoint(p) || std::fabs(p.x) * kUnitsPerPoint > 1e15 || std::fabs(p.y) * kUnitsPerPoint > 1e15)
            return false;
    return true;
}

// The sub-paths of the interpreter's path, scaled, into the list; with filled, every sub-path ends
// closed as a fill paints it.
void AppendPath(CZR_NuboPathList& list, const CZR_PostscriptVM_Path& path, double s, bool filled)
{
    for (const CZR_PostscriptVM_SubPath& subPath : path.m_subPaths) {
        if (subPath.points.empty() || !IsFinite(subPath))
            continue;
        if (list.CurrentSubPath())
            list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
        list.BeginSubPath(subPath.points[0].x * s, subPath.points[0].y * s, CZR_NuboPathList::kEndCloseIfEndsMeet);
        const auto& points = subPath.points;
        for (size_t i = 1; i < points.size();) {
            if (points[i].control == 0) {
                list.LineTo(points[i].x * s, points[i].y * s);
                ++i;
                continue;
            }
            if (i + 2 >= points.size())
                break; // a cubic cut short: the rest of the sub-path is dropped
            if (CZR_NuboSubPath* current = list.CurrentSubPath())
                current->CubicTo(points[i].x * s, points[i].y * s, points[i + 1].x * s, points[i + 1].y * s,
                                 points[i + 2].x * s, points[i + 2].y * s);
            i += 3;
        }
        // PostScript fills a sub-path left open as if it were closed; a stroke leaves it open.
        // Ends that meet are joined as they stand; others get the closing line.
        CZR_NuboSubPath* ended = list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
        if (filled && ended && !ended->closed)
            (void)ended->Close();
    }
}

// a b c d e f matrices of the row-vector form; first then second.
void Concatenate(const double* first, const double* second, double* out)
{
    double r[6];
    r[0] = first[0] * second[0] + first[1] * second[2];
    r[1] = first[0] * second[1] + first[1] * second[3];
    r[2] = first[2] * second[0] + first[3] * second[2];
    r[3] = first[2] * second[1] + first[3] * second[3];
    r[4] = first[4] * second[0] + first[5] * second[2] + second[4];
    r[5] = first[4] * second[1] + first[5] * second[3] + second[5];
    std::copy(r, r + 6, out);
}

COLORREF RoundedColor(const double* rgb)
{
    auto channel = [](double v) {
        return uint32_t(std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0) * 255.0));
    };
    return channel(rgb[0]) | channel(rgb[1]) << 8 | channel(rgb[2]) << 16;
}

// Content of a clip goes in front of the clip path, which stays the group's last child.
bool AddToClipGroup(CZR_NuboObjectGroup& group, std::unique_ptr<CZR_NuboObject> object)
{
    const long count = static_cast<long>(group.GetChildCount());
    return group.InsertChild(std::move(object), count > 0 ? count - 1 : 0);
}

// How far past a clip or the file's bounding box artwork may reach and still count as inside it:
// writers round their boxes by up to a point, and outlines touch or just overshoot them.
constexpr double kBoxRounding = 1.0 * kUnitsPerPoint;

bool IsEmptyBox(const PathBox& box)
{
    return !(box.maxX >= box.minX && box.maxY >= box.minY);
}

PathBox Intersection(const PathBox& a, const PathBox& b)
{
    PathBox r;
    r.minX = std::max(a.minX, b.minX), r.maxX = std::min(a.maxX, b.maxX);
    r.minY = std::max(a.minY, b.minY), r.maxY = std::min(a.maxY, b.maxY);
    return r;
}

bool ReachesPast(const PathBox& object, const PathBox& box)
{
    return object.minX < box.minX - kBoxRounding || object.maxX > box.maxX + kBoxRounding ||
           object.minY < box.minY - kBoxRounding || object.maxY > box.maxY + kBoxRounding;
}

// Where an object can show: a clip group shows only within its clip path.
PathBox VisibleBox(const CZR_NuboObject& object)
{
    PathBox box = object.GetCurveBox();
    if (const CZR_NuboObject* clip = ClipPathOf(object))
        box = Intersection(box, clip->GetCurveBox());
    return box;
}

// The box of an outline of one sub-path that runs round the four corners of its box along its
// edges, as rectclip and re make it; false for any other clip path.
bool IsRectangle(const CZR_NuboObject& clip, PathBox& box)
{
    if (clip.GetChildCount() != 0 || clip.OwnPathList().SubPaths().size() != 1)
        return false;
    const NodeVector& nodes = clip.OwnPathList().SubPaths().front()->Nodes();
    if (nodes.size() < 4 || nodes.size() > 5)
        return false;
    box.Set(nodes.front()->x, nodes.front()->y);
    for (const auto& node : nodes) {
        if (node->IsControl())
            return false;
        box.Widen(node->x, node->y);
    }
    constexpr double kSame = 1e-6;
    auto same = [](double a, double b) { return std::fabs(a - b) <= kSame; };
    if (box.maxX - box.minX <= kSame || box.maxY - box.minY <= kSame)
        return false;
    int corners = 0; // one bit per corner met
    for (size_t i = 0; i < nodes.size(); ++i) {
        const CZR_NuboPathNode& a = *nodes[i];
        const CZR_NuboPathNode& b = *nodes[(i + 1) % nodes.size()];
        const bool right = same(a.x, box.maxX), top = same(a.y, box.maxY);
        if (!(right || same(a.x, box.minX)) || !(top || same(a.y, box.minY)))
            return false;
        if (!same(a.x, b.x) && !same(a.y, b.y))
            return false; // a diagonal
        corners |= 1 << (int(right) * 2 + int(top));
    }
    return corners == 0xF;
}

// A clip group that cuts nothing away: its clip is a rectangle that its content lies within, up to
// rounding.
bool CutsNothing(const CZR_NuboObject& object)
{
    const CZR_NuboObject* clip = ClipPathOf(object);
    PathBox clipBox;
    if (!clip || !IsRectangle(*clip, clipBox))
        return false;
    for (size_t k = 0; k + 1 < object.GetChildCount(); ++k)
        if (ReachesPast(VisibleBox(*object.GetChild(static_cast<long>(k))), clipBox))
            return false;
    return true;
}

// Clip groups among the group's children that cut nothing give their content to the group in
// their place, and so do such clip groups that this brings up: a writer's clip to its own page
// (cairo clips to its box, and each picture to its place) leaves plain shapes. The children are
// rebuilt in one pass, so that deep chains of clips and long lists of children stay linear.
void DissolveClipsThatCutNothing(CZR_NuboObjectGroup& group)
{
    NuboOwnedObjectList children = group.ReleaseChildren();
    std::vector<std::unique_ptr<CZR_NuboObject>> todo; // next at the back
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        todo.push_back(std::move(*it));
    children.clear();
    while (!todo.empty()) {
        std::unique_ptr<CZR_NuboObject> object = std::move(todo.back());
        todo.pop_back();
        if (!CutsNothing(*object)) {
            (void)group.AddChild(std::move(object));
            continue;
        }
        NuboOwnedObjectList content = object->ReleaseChildren();
        content.pop_back(); // the clip path
        for (auto it = content.rbegin(); it != content.rend(); ++it)
            todo.push_back(std::move(*it));
    }
}

std::unique_ptr<CZR_NuboObjectGroup> NewClipGroup()
{
    auto clipGroup = std::make_unique<CZR_NuboObjectGroup>();
    clipGroup->SetName(WideStringBuffer(u"<ClipPath>"));
    clipGroup->SetClipMode(kClipModePath);
    return clipGroup;
}

// Runs of the group's children that reach past box by more than rounding go into clip groups of
// the box, as a reader that crops to the file's box shows them; the rest stay as they are.
void ClipToBox(CZR_NuboObjectGroup& group, const PathBox& box)
{
    bool any = false;
    for (const auto& child : group.GetChildren())
        any = any || ReachesPast(VisibleBox(*child), box);
    if (!any)
        return;
    std::unique_ptr<CZR_NuboObjectGroup> run;
    auto endRun = [&]() {
        if (!run)
            return;
        auto mask = std::make_unique<CZR_NuboObjectShape>();
        CZR_NuboPathList& list = mask->OwnPathList();
        list.BeginSubPath(box.minX, box.minY, CZR_NuboPathList::kEndCloseIfEndsMeet);
        list.LineTo(box.maxX, box.minY);
        list.LineTo(box.maxX, box.maxY);
        list.LineTo(box.minX, box.maxY);
        list.LineTo(box.minX, box.minY);
        (void)list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
        mask->SetFillType(kFillNone);
        mask->SetStrokeType(kStrokeNone);
        mask->UpdateBounds();
        (void)run->AddChild(std::move(mask));
        (void)group.AddChild(std::move(run));
        run.reset();
    };
    NuboOwnedObjectList children = group.ReleaseChildren();
    for (auto& child : children) {
        if (ReachesPast(VisibleBox(*child), box)) {
            if (!run)
                run = NewClipGroup();
            (void)run->AddChild(std::move(child));
            continue;
        }
        endRun();
        (void)group.AddChild(std::move(child));
    }
    endRun();
}

} // namespace

CZR_NuboObjectImporterPs::CZR_NuboObjectImporterPs() = default;

CZR_NuboObjectImporterPs::~CZR_NuboObjectImporterPs() = default;

void CZR_NuboObjectImporterPs::SetRunLimits(const CZR_PostscriptVM_Limits& limits)
{
    m_limits = std::make_unique<CZR_PostscriptVM_Limits>(limits);
}

bool CZR_NuboObjectImporterPs::Probe(const FilePath&)
{
    return true;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterPs::Import(const FilePath& path, uint32_t flags)
{
    m_flags = flags;
    if (path.IsEmpty())
        return nullptr;
    // Regular files only: a pipe or a device could keep the run waiting for ever.
    FILE* file = nubo::system::OpenRegularFileStream(path.GetNativePath());
    if (!file)
        return nullptr;
    // A file named as PostScript is read without a header too; an Illustrator file without one is
    // left to the PDF importer.
    std::u16string extension = path.GetExtension();
    for (char16_t& c : extension)
        c = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    m_readWithoutHeader = extension == u"ps" || extension == u"eps" || extension == u"epsf" || extension == u"epsi";
    std::unique_ptr<CZR_NuboObject> result = ImportStream(file, flags);
    m_readWithoutHeader = false;
    fclose(file);
    return result;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterPs::ImportStream(FILE* file, uint32_t flags)
{
    m_flags = flags;
    m_unitScale = kUnitsPerPoint;
    m_paintColor = 0;
    m_currentShape = nullptr;
    m_compoundShape = nullptr;
    m_group = std::make_unique<CZR_NuboObjectGroup>();
    m_shaded.clear();
    m_pictures.clear();
    m_picturesPerParent.clear();
    m_page = m_lastLeftOutPage = -1;
    m_pagesLeftOut = 0;
    m_endedAtALimit = false;
    bool ran = false;
    PathBox pageBox;
    {
        CZR_PostscriptVM vm;
        // Each paint changes a shape's box; the boxes of the groups above it are united once, at
        // the end of the run, instead of over all their children after every paint.
        NuboDeferredAncestorBounds deferBounds;
        if (m_limits)
            vm.SetLimits(*m_limits);
        vm.m_client = this;
        vm.m_readWithoutHeader = m_readWithoutHeader;
        m_vm = &vm;
        m_clipGroups.clear();
        m_clipDepths.clear();
        m_clipOrder.clear();
        vm.m_onSetColor = [](double r, double g, double b, void* client) { static_cast<Self*>(client)->OnSetColor(r, g, b); };
        vm.m_onStroke = [](CZR_PostscriptVM_Path* path, void* client) { static_cast<Self*>(client)->OnStroke(path); };
        vm.m_onFill = [](CZR_PostscriptVM_Path* path, void* client) { static_cast<Self*>(client)->OnFill(path); };
        vm.m_onClip = [](CZR_PostscriptVM_Path* path, void* client) { static_cast<Self*>(client)->OnClip(path); };
        vm.m_onEndCompound = [](void* client) { static_cast<Self*>(client)->OnEndCompound(); };
        vm.m_onShading = [](const CZR_PostscriptVM_Path* area, const CZR_PostscriptVM_Path* clip,
                            const CZR_PostscriptVM_Shading& shading,
                            void* client) { static_cast<Self*>(client)->OnShading(area, clip, shading); };
        vm.m_onPicture = [](const CZR_PostscriptVM_Picture& picture, void* client) {
            static_cast<Self*>(client)->OnPicture(picture);
        };
        vm.m_strokeOutline = [](const CZR_PostscriptVM_Path& path, const CZR_PostscriptVM_StrokeStyle& style,
                                CZR_PostscriptVM_Path& outline, uint64_t& work,
                                void*) { return OutlinePostscriptStroke(path, style, outline, work); };
        // Text draws nothing here, but it moves the current point as far as its glyphs advance.
        PostscriptGlyphWidths widths;
        m_glyphWidths = &widths;
        vm.m_glyphWidth = [](const char* font, int32_t code, void* client) {
            return static_cast<Self*>(client)->m_glyphWidths->Width(font, code);
        };
        ran = file && vm.Run(file);
        m_endedAtALimit = vm.Aborted();
        // The page, in the units of the run: the file's own box, what a reader that crops to it
        // shows, else the page a file without one is drawn on; nothing outside it shows.
        double b[4];
        (void)vm.PageBox(b);
        pageBox.minX = b[0] * m_unitScale, pageBox.minY = b[1] * m_unitScale;
        pageBox.maxX = b[2] * m_unitScale, pageBox.maxY = b[3] * m_unitScale;
        m_glyphWidths = nullptr;
        m_vm = nullptr;
    }
    RemoveEmptyClipGroups();
    if (m_group) {
        NuboDeferredAncestorBounds deferBounds;
        TrimWork work;
        (void)TrimClipPathsToContent(*m_group, 0, work);
    }
    (void)ran;
    m_currentShape = nullptr;
    m_compoundShape = nullptr;
    std::unique_ptr<CZR_NuboObjectGroup> group = std::move(m_group);
    // A run that painted nothing imports nothing, however it ended; a run stopped by an error keeps
    // what it painted before.
    if (!group || (group->GetChildCount() == 0 && m_pictures.empty())) {
        m_shaded.clear();
        m_pictures.clear();
        return nullptr;
    }
    PathBox box;
    bool boxed = false;
    if (group->GetChildCount() > 0) {
        group->UpdateBounds();
        box = group->GetCurveBox();
        boxed = true;
    }
    // Pictures count in the artwork's box by their corners.
    for (const PendingPicture& picture : m_pictures) {
        const PathBox natural = picture.object->GetAnchorBox();
        const double corners[4][2] = {{natural.minX, natural.minY},
                                      {natural.maxX, natural.minY},
                                      {natural.maxX, natural.maxY},
                                      {natural.minX, natural.maxY}};
        for (const auto& corner : corners) {
            const double* m = picture.toUnits;
            const double x = m[0] * corner[0] + m[2] * corner[1] + m[4];
            const double y = m[1] * corner[0] + m[3] * corner[1] + m[5];
            if (!boxed) {
                box.minX = box.maxX = x;
                box.minY = box.maxY = y;
                boxed = true;
            }
            box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
        }
    }
    if (!std::isfinite(box.minX) || !std::isfinite(box.maxX) || !std::isfinite(box.minY) || !std::isfinite(box.maxY)) {
        m_shaded.clear();
        m_pictures.clear();
        return nullptr;
    }
    // Artwork that reaches past the file's box by more than its rounding is cropped to it below;
    // the box then bounds the artwork on that side.
    if (ReachesPast(box, pageBox)) {
        const PathBox within = Intersection(box, pageBox);
        if (!IsEmptyBox(within)) {
            if (box.minX < pageBox.minX - kBoxRounding)
                box.minX = within.minX;
            if (box.maxX > pageBox.maxX + kBoxRounding)
                box.maxX = within.maxX;
            if (box.minY < pageBox.minY - kBoxRounding)
                box.minY = within.minY;
            if (box.maxY > pageBox.maxY + kBoxRounding)
                box.maxY = within.maxY;
        }
    }
    // The box's left edge goes to x 0 and the y axis turns over within the box.
    group->MoveAndFlip(box.minX, box.maxX, box.minY, box.maxY, true);
    PlacePending(*group, box.minX, box.minY, box.maxY);
    group->UpdateBounds();
    DissolveClipsThatCutNothing(*group);
    // The page turned as the artwork was.
    PathBox turned;
    turned.minX = pageBox.minX - box.minX, turned.maxX = pageBox.maxX - box.minX;
    turned.minY = box.maxY + box.minY - pageBox.maxY, turned.maxY = box.maxY + box.minY - pageBox.minY;
    ClipToBox(*group, turned);
    // What reaches past the box is then cut to it, so that the artwork's box is what shows.
    std::unordered_set<const CZR_NuboObject*> removed;
    TrimWork work;
    TrimToPage(*group, turned, kBoxRounding, work, removed);
    group->UpdateBounds();
    return group;
}

void CZR_NuboObjectImporterPs::OnSetColor(double red, double green, double blue)
{
    m_paintColor = ToByte(red) | ToByte(green) << 8 | ToByte(blue) << 16;
}

bool CZR_NuboObjectImporterPs::OnImportedPage()
{
    if (!m_vm)
        return true;
    const int32_t page = m_vm->m_pagesShown;
    if (m_page < 0)
        m_page = page;
    if (page == m_page)
        return true;
    if (page != m_lastLeftOutPage) {
        m_lastLeftOutPage = page;
        ++m_pagesLeftOut;
    }
    return false;
}

CZR_NuboObjectShape* CZR_NuboObjectImporterPs::PaintPath(CZR_PostscriptVM_Path* path, bool filled)
{
    if (!path || !m_group)
        return nullptr;
    // Pages after the one that comes in would lie over it: their paths are dropped (and counted).
    if (!path->m_subPaths.empty() && !OnImportedPage()) {
        m_currentShape = nullptr;
        path->Clear();
        return nullptr;
    }
    if (path->m_subPaths.empty()) {
        m_currentShape = nullptr;
        return nullptr;
    }
    if (path->m_compound < 2)
        m_compoundShape = nullptr;
    std::unique_ptr<CZR_NuboObjectShape> owned;
    CZR_NuboObjectShape* shape = m_compoundShape;
    if (!shape) {
        owned = std::make_unique<CZR_NuboObjectShape>();
        shape = owned.get();
    }
    m_currentShape = shape;
    if (path->m_compound >= 1)
        m_compoundShape = shape;
    CZR_NuboPathList& list = shape->OwnPathList();
    AppendPath(list, *path, m_unitScale, filled);
    // A new shape joins the group, or the clip group of the clip in effect; a compound shape that
    // is already there takes the sub-paths.
    if (owned) {
        shape->SetFillType(kFillNone);
        shape->SetStrokeType(kStrokeNone);
        CZR_NuboObjectGroup* clip = CurrentClipGroup();
        const bool added = list.Count() > 0 && (clip ? AddToClipGroup(*clip, std::move(owned))
                                                      : m_group->AddChild(std::move(owned)));
        if (!added) {
            // Nothing drawable (every sub-path empty or not finite): no shape.
            if (m_compoundShape == shape)
                m_compoundShape = nullptr;
            m_currentShape = nullptr;
            path->Clear();
            if (path->m_compound > 0)
                ++path->m_compound;
            return nullptr;
        }
    }
    path->Clear();
    if (path->m_compound > 0)
        ++path->m_compound;
    return shape;
}

void CZR_NuboObjectImporterPs::OnStroke(CZR_PostscriptVM_Path* path)
{
    if (CZR_NuboObjectShape* shape = PaintPath(path, false)) {
        shape->SetStrokeType(kStrokeColor);
        shape->SetStrokeColor(m_paintColor);
    }
}

// The conversion of a nonzero fill or clip and the area booleans of shadings work on the run's
// budget, as the stroke outline does: a file that clips or fills a growing path again and again,
// or shades under a clip whose curves reach far past the page (flattened into points without end),
// ends at the run's work limit (keeping what it painted before), not minutes later.
namespace {
constexpr uint64_t kFillStepsPerWork = 2;
} // namespace

FillRuleWork CZR_NuboObjectImporterPs::RunWork() const
{
    return FillRuleWork((m_vm ? m_vm->WorkLeft() : FillRuleWork::kDefaultSteps / kFillStepsPerWork) * kFillStepsPerWork);
}

void CZR_NuboObjectImporterPs::ChargeRunWork(const FillRuleWork& work)
{
    if (!m_vm)
        return;
    const uint64_t left = m_vm->WorkLeft();
    const uint64_t taken = (left * kFillStepsPerWork - std::min(work.Left(), left * kFillStepsPerWork)) / kFillStepsPerWork;
    (void)m_vm->CountWork(work.Exhausted() ? left + 1 : taken + 1);
}

bool CZR_NuboObjectImporterPs::FillNonZeroInRun(CZR_NuboPathList& list)
{
    FillRuleWork work = RunWork();
    const bool converted = FillNonZeroAsEvenOdd(list, kFillRuleTolerance, nullptr, &work);
    ChargeRunWork(work);
    return converted;
}

void CZR_NuboObjectImporterPs::OnFill(CZR_PostscriptVM_Path* path)
{
    // fill covers what the nonzero winding rule covers; the model fills even-odd, so the outline
    // becomes that region's (a compound path of Illustrator's keeps the sub-paths it is given).
    const bool nonZero = path && !path->m_evenOdd && path->m_compound == 0;
    if (CZR_NuboObjectShape* shape = PaintPath(path, true)) {
        if (nonZero && FillNonZeroInRun(shape->OwnPathList()))
            shape->UpdateBounds();
        shape->SetFillType(kFillColor);
        shape->SetFillColor(m_paintColor);
    }
}

CZR_NuboObjectGroup* CZR_NuboObjectImporterPs::CurrentClipGroup() const
{
    if (!m_vm)
        return nullptr;
    const CZR_PostscriptVM_GState& gs = m_vm->CurrentGState();
    if (!gs.clipped)
        return nullptr;
    auto it = m_clipGroups.find(gs.clipSerial);
    return it == m_clipGroups.end() ? nullptr : it->second;
}

// A clip inside a clip is a clip group among the outer one's content: the two outlines intersect.
void CZR_NuboObjectImporterPs::OnClip(CZR_PostscriptVM_Path* path)
{
    if (!path || !m_group || !m_vm || (m_page >= 0 && m_vm->m_pagesShown != m_page))
        return;
    const CZR_PostscriptVM_GState& gs = m_vm->CurrentGState();
    auto outer = m_clipGroups.find(gs.clipOuterSerial);
    const auto outerDepth = m_clipDepths.find(gs.clipOuterSerial);
    const int32_t depth = outerDepth == m_clipDepths.end() ? 1 : outerDepth->second + 1;
    if (depth > kMaxClipNesting && outer != m_clipGroups.end()) {
        // Clips set inside one another without end (clip after clip, never restored) would nest
        // groups as deep as the file goes on: past the limit, what they clip stays in the
        // innermost group so far, clipped by the clips outside it.
        m_clipGroups[gs.clipSerial] = outer->second;
        m_clipDepths[gs.clipSerial] = outerDepth->second;
        m_compoundShape = nullptr;
        return;
    }
    auto mask = std::make_unique<CZR_NuboObjectShape>();
    AppendPath(mask->OwnPathList(), *path, m_unitScale, true);
    if (!path->m_evenOdd)
        (void)FillNonZeroInRun(mask->OwnPathList());
    mask->SetFillType(kFillNone);
    mask->SetStrokeType(kStrokeNone);
    std::unique_ptr<CZR_NuboObjectGroup> group = NewClipGroup();
    if (!group->AddChild(std::move(mask)))
        return;
    CZR_NuboObjectGroup* raw = group.get();
    const bool added = outer != m_clipGroups.end() ? AddToClipGroup(*outer->second, std::move(group))
                                                   : m_group->AddChild(std::move(group));
    if (!added)
        return;
    m_clipGroups[gs.clipSerial] = raw;
    m_clipDepths[gs.clipSerial] = depth;
    m_clipOrder.push_back(gs.clipSerial);
    // A compound path does not run on into a clip.
    m_compoundShape = nullptr;
}

void CZR_NuboObjectImporterPs::RemoveEmptyClipGroups()
{
    // Innermost first: a clip group that held only an empty clip group is empty in its turn.
    for (auto it = m_clipOrder.rbegin(); it != m_clipOrder.rend(); ++it) {
        auto found = m_clipGroups.find(*it);
        if (found == m_clipGroups.end())
            continue;
        CZR_NuboObjectGroup* group = found->second;
        if (group->GetChildCount() <= 1 && PendingPicturesIn(group) == 0 && group->GetParent())
            (void)group->GetParent()->RemoveChild(group, true);
    }
    m_clipGroups.clear();
    m_clipDepths.clear();
    m_clipOrder.clear();
}

bool CZR_NuboObjectImporterPs::TrimClipPathsToContent(CZR_NuboObject& object, int32_t depth, TrimWork& work)
{
    auto* asGroup = dynamic_cast<CZR_NuboObjectGroup*>(&object);
    bool pictures = asGroup && PendingPicturesIn(asGroup) > 0;
    // Clip groups nest only so deep; anything deeper is left as it stands.
    if (depth > 2 * kMaxClipNesting)
        return true;
    for (const auto& child : object.GetChildren())
        pictures = TrimClipPathsToContent(*child, depth + 1, work) || pictures;
    CZR_NuboObject* clip = ClipPathOf(object);
    if (pictures || !clip || object.GetChildCount() < 2 || !dynamic_cast<CZR_NuboObjectShape*>(clip))
        return pictures;
    PathBox content;
    bool any = false;
    for (size_t k = 0; k + 1 < object.GetChildCount(); ++k) {
        const PathBox box = VisibleBox(*object.GetChild(static_cast<long>(k)));
        if (IsEmptyBox(box) || (box.minX == 0 && box.maxX == 0 && box.minY == 0 && box.maxY == 0))
            continue;
        if (any)
            content.Merge(box);
        else
            content = box;
        any = true;
    }
    if (!any)
        return false;
    // A line stroked along an axis has no width of its own here: the clip keeps a little round it.
    if (content.maxX - content.minX < 2 * kBoxRounding) {
        const double middle = (content.minX + content.maxX) / 2;
        content.minX = middle - kBoxRounding, content.maxX = middle + kBoxRounding;
    }
    if (content.maxY - content.minY < 2 * kBoxRounding) {
        const double middle = (content.minY + content.maxY) / 2;
        content.minY = middle - kBoxRounding, content.maxY = middle + kBoxRounding;
    }
    if (!ReachesPast(clip->GetCurveBox(), content))
        return false;
    if (!TakeCutWork(*clip, work))
        return false;
    auto area = std::make_unique<CZR_NuboObjectShape>();
    CZR_NuboPathList& list = area->OwnPathList();
    list.BeginSubPath(content.minX, content.minY, CZR_NuboPathList::kEndClose);
    list.LineTo(content.maxX, content.minY);
    list.LineTo(content.maxX, content.maxY);
    list.LineTo(content.minX, content.maxY);
    (void)list.EndSubPath(CZR_NuboPathList::kEndClose);
    area->UpdateBounds();
    ClipperPathOptions options;
    options.refitCurves = 0;
    options.strictlySimple = 0; // a clip path is an area alone
    std::unique_ptr<CZR_NuboObjectShape> cut = ClipObjectToArea(clip, area.get(), options);
    // A clip that lets nothing of its content through keeps its path: the content shows nowhere.
    if (!cut || cut->OwnPathList().Count() == 0)
        return false;
    cut->UpdateBounds();
    (void)object.RemoveChild(clip, true);
    (void)object.AddChild(std::move(cut));
    return false;
}

void CZR_NuboObjectImporterPs::OnEndCompound()
{
    m_compoundShape = nullptr;
}

void CZR_NuboObjectImporterPs::OnShading(const CZR_PostscriptVM_Path* area, const CZR_PostscriptVM_Path* clip,
                                         const CZR_PostscriptVM_Shading& shading)
{
    if (!area || !m_group || !OnImportedPage())
        return;
    ShadingFillSpec spec;
    spec.type = shading.type;
    std::copy(shading.coords, shading.coords + 6, spec.coords);
    spec.extend[0] = shading.extend[0];
    spec.extend[1] = shading.extend[1];
    for (int i = 0; i < 6; ++i)
        spec.toPage[i] = shading.toDevice[i] * m_unitScale;
    for (double v : spec.toPage)
        if (!std::isfinite(v))
            return;
    for (const CZR_PostscriptVM_Shading::Stop& stop : shading.stops)
        spec.stops.push_back({static_cast<float>(std::clamp(stop.offset, 0.0, 1.0)), RoundedColor(stop.rgb), 1.0f});
    spec.representative = RoundedColor(shading.representative);
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    AppendPath(shape->OwnPathList(), *area, m_unitScale, true);
    shape->UpdateBounds();
    FillRuleWork work = RunWork();
    if (clip && !clip->m_subPaths.empty()) {
        CZR_NuboObjectShape within;
        AppendPath(within.OwnPathList(), *clip, m_unitScale, true);
        within.UpdateBounds();
        shape = AreaBooleanToShape(shape.get(), &within, kClipIntersection, &work);
    }
    if (shape)
        shape = LimitToPaintedRegion(std::move(shape), spec, &work);
    ChargeRunWork(work);
    if (!shape || shape->OwnPathList().Count() == 0)
        return;
    GiveShadingFill(*shape, spec);
    shape->UpdateBounds();
    CZR_NuboObjectShape* raw = shape.get();
    if (m_group->AddChild(std::move(shape)))
        m_shaded.push_back({raw, std::move(spec)});
}

void CZR_NuboObjectImporterPs::OnPicture(const CZR_PostscriptVM_Picture& picture)
{
    if (!m_group || picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4 || !OnImportedPage())
        return;
    bool opaque = true;
    for (size_t i = 3; i < picture.rgba.size() && opaque; i += 4)
        opaque = picture.rgba[i] == 255;
    CZR_Image raster;
    if (!raster.Create(picture.width, picture.height, opaque ? 24 : 32))
        return;
    uint8_t* out = raster.GetPixels();
    const size_t pixels = size_t(picture.width) * size_t(picture.height);
    for (size_t i = 0; i < pixels; ++i) {
        const int bytes = opaque ? 3 : 4;
        std::copy(&picture.rgba[4 * i], &picture.rgba[4 * i] + bytes, out + bytes * i);
    }
    raster.SetDpi(72, 72);
    auto object = std::make_unique<CZR_NuboObjectImage>();
    object->TakeNewNumbers();
    // The picture is kept as the object's own file.
    if (!object->SetImage(raster, 0x1))
        return;
    object->UpdateBounds();
    const PathBox natural = object->GetAnchorBox();
    const double nw = natural.maxX - natural.minX, nh = natural.maxY - natural.minY;
    if (!(nw > 0.0) || !(nh > 0.0))
        return;
    // The natural box onto image space (its first row where the data's first row is), then the
    // picture's placement and the units of the run.
    const double toImage[6] = {picture.width / nw,
                               0.0,
                               0.0,
                               picture.height / nh,
                               -natural.minX * picture.width / nw,
                               -natural.minY * picture.height / nh};
    // A picture is clipped as the paths beside it are: it goes in front of the clip path.
    PendingPicture pending;
    pending.parent = CurrentClipGroup();
    const long before = pending.parent ? static_cast<long>(pending.parent->GetChildCount()) - 1
                                       : static_cast<long>(m_group->GetChildCount());
    pending.index = std::max(0L, before) + PendingPicturesIn(pending.parent);
    Concatenate(toImage, picture.toDevice, pending.toUnits);
    for (double& v : pending.toUnits)
        v *= m_unitScale;
    for (double v : pending.toUnits)
        if (!std::isfinite(v))
            return;
    pending.object = std::move(object);
    ++m_picturesPerParent[pending.parent];
    m_pictures.push_back(std::move(pending));
}

void CZR_NuboObjectImporterPs::PlacePending(CZR_NuboObjectGroup& group, double left, double top, double bottom)
{
    // The same turn MoveAndFlip gave the nodes: x - left, bottom - (y - top).
    const double turn[6] = {1.0, 0.0, 0.0, -1.0, -left, bottom + top};
    for (ShadedShape& shaded : m_shaded) {
        Concatenate(shaded.spec.toPage, turn, shaded.spec.toPage);
        GiveShadingFill(*shaded.shape, shaded.spec);
    }
    m_shaded.clear();
    for (PendingPicture& picture : m_pictures) {
        double full[6];
        Concatenate(picture.toUnits, turn, full);
        const CZR_Matrix2D place(full[0], full[1], full[2], full[3], full[4], full[5]);
        if (!place.IsFinite())
            continue;
        picture.object->ApplyMatrix(place, kMatrixCommit);
        picture.object->UpdateBounds();
        CZR_NuboObjectGroup& parent = picture.parent ? *picture.parent : group;
        const long count = static_cast<long>(parent.GetChildCount());
        const long at = std::min(picture.index, picture.parent ? std::max(0L, count - 1) : count);
        (void)parent.InsertChild(std::move(picture.object), at);
    }
    m_pictures.clear();
    m_picturesPerParent.clear();
}

long CZR_NuboObjectImporterPs::PendingPicturesIn(const CZR_NuboObjectGroup* parent) const
{
    auto it = m_picturesPerParent.find(parent);
    return it == m_picturesPerParent.end() ? 0 : it->second;
}
