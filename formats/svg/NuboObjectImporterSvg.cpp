#include "formats/svg/NuboObjectImporterSvg.h"
#include "formats/svg/NuboObjectImporterSvgShared.h"

#include "document/NuboClipGroup.h"
#include "document/NuboFillRule.h"

#include "core/FilePath.h"
#include "core/Gradient.h"
#include "core/WideStringBuffer.h"
#include "document/LineStyle.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgParser.h"
#include "imaging/Image.h"
#include "operations/clipper/ClipperBridge.h"
#include "platform/system/RegularFile.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <typeinfo>

using namespace zrsvgparser;

double SvgImportResolution = 96.0;

using namespace svgimport;

CZR_NuboObjectImporterSvg::CZR_NuboObjectImporterSvg()
{
    Reset();
}

CZR_NuboObjectImporterSvg::~CZR_NuboObjectImporterSvg() = default;

void CZR_NuboObjectImporterSvg::Reset()
{
    m_root.reset();
    for (int mode = 0; mode < 2; ++mode) {
        m_groups[mode].clear();
        m_elements[mode].clear();
    }
    m_modes.assign(1, 0);
    m_paints.assign(1, CZR_SvgPaintState{});
    m_matrices.clear();
    m_clips.clear();
    m_transformPending = false;
    m_resolutionX = m_resolutionY = SvgImportResolution;
    m_contentResolution = SvgImportResolution;
    m_viewBoxSeen = false;
    std::fill(m_rootViewBox, m_rootViewBox + 4, 0.0);
    m_regMarks = nullptr;
    m_closedPatternGroup.reset();
    m_patternsDrawing.clear();
    m_patternObjects = 0;
    m_maskErasers.clear();
    m_maskBands = 0;
    m_maskCuts = 0;
    for (CZR_SvgLength& length : m_viewport)
        length = CZR_SvgLength{};
}

// ---- Import -------------------------------------------------------------------------------------------

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterSvg::ImportFromParser(bool fromFile, FILE* file,
                                                                            const char* buffer, size_t length,
                                                                            uint32_t flags)
{
    m_flags = flags;
    m_textsLeftOut = 0;
    m_picturesLeftOut = 0;
    m_pictureReferencesLeftOut.clear();
    m_drewApart = false;
    m_drewWhileReading = false;
    const double saved = SvgImportResolution;
    if (flags & kImportUserUnits72)
        SvgImportResolution = 72.0;
    else if (flags & kImportUserUnits96)
        SvgImportResolution = 96.0;
    bool read = false;
    {
        // Declared before the parser: the document it reads may hand over elements until it goes.
        EarlyDrawing early(*this);
        // The reader's tree is dropped before the result is built: the walk is over, and a large
        // file's tree and objects need not be held at once.
        CZR_SvgParser parser;
        Prepare(parser);
        parser.SetDocumentFolder(m_documentFolder);
        if (m_drawThreads != 1) {
            parser.SetEarlyDrawer(&early);
            m_early = &early;
        }
        // Nothing is taken from the tree after the walk: its shapes go as they are drawn, and the
        // objects made of them reuse their memory.
        parser.SetReleaseWhileDrawing(true);
        read = fromFile ? parser.ReadFile(file) : parser.ReadMemory(buffer, length);
        m_readStatus = parser.GetReadStatus();
        if (parser.GetDocument())
            m_picturesLeftOut = parser.GetDocument()->GetPicturesLeftOut(&m_pictureReferencesLeftOut);
        // A document beyond the reader's limits is refused whole.
        if (m_readStatus == kSvgTooLarge)
            read = false;
        m_parser = nullptr;
        m_early = nullptr;
        m_paints.assign(1, CZR_SvgPaintState{});
    }
    std::unique_ptr<CZR_NuboObject> result = read ? Build(flags) : nullptr;
    SvgImportResolution = saved;
    // What the walk left open (a reading that stopped inside groups) is dropped with the parser.
    for (int mode = 0; mode < 2; ++mode) {
        m_elements[mode].clear();
        m_groups[mode].clear();
    }
    m_root.reset();
    m_regMarks = nullptr;
    m_maskErasers.clear();
    return result;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterSvg::Import(const FilePath& path, uint32_t flags)
{
    FILE* file = OpenRegularFile(path);
    if (!file)
        return nullptr;
    // Pictures the file names relatively lie beside it.
    const FilePath folder(path.GetFolder(false));
    m_documentFolder = folder.IsEmpty() ? std::string() : folder.GetNativePath();
    std::unique_ptr<CZR_NuboObject> result = ImportFromParser(true, file, nullptr, 0, flags);
    m_documentFolder.clear();
    if (result) {
        const std::u16string fileName = path.GetFileName(false);
        const WideStringBuffer name(fileName.c_str());
        result->SetName(name);
        result->SetLibrary(name);
    }
    return result;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterSvg::ImportMemory(const char* buffer, size_t length,
                                                                        uint32_t flags)
{
    if (!buffer)
        return nullptr;
    return ImportFromParser(false, nullptr, buffer, length, flags);
}

bool CZR_NuboObjectImporterSvg::Probe(const FilePath& path)
{
    FILE* file = OpenRegularFile(path);
    if (!file)
        return false;
    CZR_SvgParser parser;
    return parser.CheckFile(file);
}

void CZR_NuboObjectImporterSvg::Prepare(CZR_SvgParser& parser)
{
    Reset();
    m_parser = &parser;
    FillCallbacks(parser.Callbacks());
}

void CZR_NuboObjectImporterSvg::FillCallbacks(CZR_SvgDrawCallbacks& cb)
{
    using Self = CZR_NuboObjectImporterSvg;
    SetEmptySvgCallbacks(cb);
    cb.user = this;
    cb.BeginGroup = [](void* u, double opacity, const char* id, const CZR_SvgStyleProperties& style) {
        static_cast<Self*>(u)->BeginGroup(opacity, id, &style);
    };
    cb.EndGroup = [](void* u, double opacity) { static_cast<Self*>(u)->EndGroup(opacity); };
    cb.BeginElement = [](void* u, const char* id, const CZR_SvgStyleProperties& style) {
        static_cast<Self*>(u)->BeginElement(id, &style);
    };
    cb.EndElement = [](void* u) { static_cast<Self*>(u)->EndElement(); };
    cb.SetFillRule = [](void* u, int32_t rule) { static_cast<Self*>(u)->SetFillRule(rule); };
    cb.MoveTo = [](void* u, double x, double y) { static_cast<Self*>(u)->MoveTo(x, y); };
    cb.ExpectPoints = [](void* u, size_t points) { static_cast<Self*>(u)->ExpectPoints(points); };
    cb.LineTo = [](void* u, double x, double y) { static_cast<Self*>(u)->LineTo(x, y); };
    cb.CurveTo = [](void* u, double x1, double y1, double x2, double y2, double x, double y) {
        static_cast<Self*>(u)->CurveTo(x1, y1, x2, y2, x, y);
    };
    cb.QuadraticCurveTo = [](void* u, double x1, double y1, double x, double y) {
        static_cast<Self*>(u)->QuadraticCurveTo(x1, y1, x, y);
    };
    cb.ArcTo = [](void* u, double rx, double ry, double rotation, int32_t large, int32_t sweep, double x, double y) {
        static_cast<Self*>(u)->ArcTo(rx, ry, rotation, large, sweep, x, y);
    };
    cb.ClosePath = [](void* u) { static_cast<Self*>(u)->ClosePath(); };
    cb.SetColor = [](void* u, const CZR_SvgColor& color) { static_cast<Self*>(u)->SetColor(color); };
    cb.SetFillOpacity = [](void* u, double value) { static_cast<Self*>(u)->SetFillOpacity(value); };
    cb.SetFillPaint = [](void* u, const CZR_SvgPaint& paint) { static_cast<Self*>(u)->SetFillPaint(paint); };
    cb.SetDashArray = [](void* u, const double* values, int32_t count) {
        static_cast<Self*>(u)->SetDashArray(values, count);
    };
    cb.SetDashOffset = [](void* u, const CZR_SvgLength& offset) { static_cast<Self*>(u)->SetDashOffset(offset); };
    cb.SetLineCap = [](void* u, int32_t cap) { static_cast<Self*>(u)->SetLineCap(cap); };
    cb.SetLineJoin = [](void* u, int32_t join) { static_cast<Self*>(u)->SetLineJoin(join); };
    cb.SetMiterLimit = [](void* u, double limit) { static_cast<Self*>(u)->SetMiterLimit(limit); };
    cb.SetStrokeOpacity = [](void* u, double value) { static_cast<Self*>(u)->SetStrokeOpacity(value); };
    cb.SetStrokePaint = [](void* u, const CZR_SvgPaint& paint) { static_cast<Self*>(u)->SetStrokePaint(paint); };
    cb.SetStrokeWidth = [](void* u, const CZR_SvgLength& width) { static_cast<Self*>(u)->SetStrokeWidth(width); };
    cb.SetVisibility = [](void* u, int32_t visible) { static_cast<Self*>(u)->SetVisibility(visible); };
    cb.MeasureHidden = [](void* u) { static_cast<Self*>(u)->MeasureHidden(); };
    cb.Transform = [](void* u, double a, double b, double c, double d, double e, double f) {
        static_cast<Self*>(u)->Transform(a, b, c, d, e, f);
    };
    cb.ApplyViewBox = [](void* u, double x, double y, double w, double h, uint32_t aspect, const CZR_SvgLength& vx,
                         const CZR_SvgLength& vy, const CZR_SvgLength& vw, const CZR_SvgLength& vh) {
        static_cast<Self*>(u)->ApplyViewBox(x, y, w, h, aspect, vx, vy, vw, vh);
    };
    cb.SetViewportDimension = [](void* u, const CZR_SvgLength& w, const CZR_SvgLength& h) {
        static_cast<Self*>(u)->SetViewportDimension(w, h);
    };
    cb.DrawLine = [](void* u, const CZR_SvgLength& x1, const CZR_SvgLength& y1, const CZR_SvgLength& x2,
                     const CZR_SvgLength& y2) { static_cast<Self*>(u)->DrawLine(x1, y1, x2, y2); };
    cb.DrawEllipse = [](void* u, const CZR_SvgLength& cx, const CZR_SvgLength& cy, const CZR_SvgLength& rx,
                        const CZR_SvgLength& ry) { static_cast<Self*>(u)->DrawEllipse(cx, cy, rx, ry); };
    cb.DrawRect = [](void* u, const CZR_SvgLength& x, const CZR_SvgLength& y, const CZR_SvgLength& w,
                     const CZR_SvgLength& h, const CZR_SvgLength& rx,
                     const CZR_SvgLength& ry) { static_cast<Self*>(u)->DrawRect(x, y, w, h, rx, ry); };
    cb.DrawText = [](void* u, const CZR_SvgLength& x, const CZR_SvgLength& y, const char* text) {
        static_cast<Self*>(u)->DrawText(x, y, text);
    };
    cb.DrawImage = [](void* u, const uint8_t* pixels, int32_t pw, int32_t ph, const CZR_SvgLength& x,
                      const CZR_SvgLength& y, const CZR_SvgLength& w,
                      const CZR_SvgLength& h) { static_cast<Self*>(u)->DrawImage(pixels, pw, ph, x, y, w, h); };
    cb.ClipToViewport = [](void* u, double x, double y, double width, double height) {
        static_cast<Self*>(u)->ClipToViewport(x, y, width, height);
    };
    cb.BeginClip = [](void* u, const char* id) { static_cast<Self*>(u)->BeginClip(id); };
    cb.EndClip = [](void* u) { static_cast<Self*>(u)->EndClip(); };
    cb.BeginClipContent = [](void* u, const char* id) { static_cast<Self*>(u)->BeginClipContent(id); };
    cb.EndClipContent = [](void* u) { static_cast<Self*>(u)->EndClipContent(); };
    cb.BeginMask = [](void* u, const char* id) { static_cast<Self*>(u)->BeginMask(id); };
    cb.EndMask = [](void* u) { static_cast<Self*>(u)->EndMask(); };
    cb.BeginMaskContent = [](void* u, const char* id) { static_cast<Self*>(u)->BeginMaskContent(id); };
    cb.EndMaskContent = [](void* u) { static_cast<Self*>(u)->EndMaskContent(); };
    cb.DrawChildren = [](void* u, CZR_SvgElement& parent, bool releasing, int32_t& status) {
        return static_cast<Self*>(u)->DrawChildrenApart(parent, releasing, status);
    };
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterSvg::Build(uint32_t flags)
{
    if (!m_root)
        return nullptr;
    std::unique_ptr<CZR_NuboObject> result = std::move(m_root);
    if (result->GetChildCount() == 0)
        return nullptr;
    // Every object was brought up to date, with exact boxes, as it closed; the root's boxes are
    // made from its children's.
    result->UpdateBoundsFromChildren();
    // The move to the origin and the scale to document units go in one pass over the geometry:
    // the root layer folder holds no matrix, so taking its only child out first changes nothing.
    const PathBox box = result->GetCurveBox();
    const PathBox controls = result->GetAnchorBox();
    if (result->GetChildCount() == 1) {
        std::unique_ptr<CZR_NuboObject> child = result->RemoveChild(result->GetChild(0), false);
        child->SetName(result->GetName());
        result = std::move(child);
    }
    const double sx = kUnitsPerInch / m_resolutionX;
    const double sy = kUnitsPerInch / m_resolutionY;
    const bool toOrigin = !(flags & kImportKeepPosition);
    const double dx = toOrigin ? -box.minX : 0.0;
    const double dy = toOrigin ? -box.minY : 0.0;
    const CZR_Matrix2D place(sx, 0.0, 0.0, sy, dx * sx, dy * sy);
    if (!MapsFinitely(CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, dx, dy), controls) || !MapsFinitely(place, controls))
        return nullptr;
    if (!IsIdentity(place)) {
        // The file's top-level elements were drawn apart: they are placed apart too.
        CZR_NuboObject& placed = *result;
        if (m_drewApart && placed.GetChildCount() > 1 && typeid(placed) == typeid(CZR_NuboObjectGroupFolder) &&
            ThreadsFor(placed.GetChildCount()) > 1)
            ApplyMatrixApart(placed, place);
        else
            placed.ApplyMatrix(place, kMatrixCommit);
    }
    if (m_regMarks) {
        CZR_NuboObject* marks = m_regMarks;
        m_regMarks = nullptr;
        if (marks == result.get())
            return nullptr;
        if (IsWithin(marks, result.get()))
            marks->Detach();
    }
    return result;
}

// ---- Groups and elements ------------------------------------------------------------------------------

CZR_NuboObjectImporterSvg::GroupFrame* CZR_NuboObjectImporterSvg::CurrentGroup()
{
    auto& groups = m_groups[Mode()];
    return groups.empty() ? nullptr : &groups.back();
}

CZR_NuboObjectImporterSvg::ElementFrame* CZR_NuboObjectImporterSvg::CurrentElement()
{
    auto& elements = m_elements[Mode()];
    return elements.empty() ? nullptr : &elements.back();
}

void CZR_NuboObjectImporterSvg::ForgetObjectsWithin(const CZR_NuboObject* subtree)
{
    if (m_regMarks && IsWithin(m_regMarks, subtree))
        m_regMarks = nullptr;
    if (m_maskErasers.empty())
        return;
    // Most calls are for one shape: only the whole of a larger subtree is looked through.
    if (subtree && subtree->GetChildCount() == 0)
        std::erase(m_maskErasers, subtree);
    else
        std::erase_if(m_maskErasers, [&](const CZR_NuboObject* eraser) { return IsWithin(eraser, subtree); });
}

bool CZR_NuboObjectImporterSvg::PopMatrix(size_t depth, const PathBox& box, CZR_Matrix2D& matrix, bool& pushed)
{
    pushed = m_matrices.size() > depth;
    if (!pushed)
        return MapsFinitely(CZR_Matrix2D(), box);
    const MatrixEntry top = m_matrices.back();
    m_matrices.resize(depth);
    matrix = top.matrix;
    return top.usable && MapsFinitely(matrix, box);
}

void CZR_NuboObjectImporterSvg::BeginGroup(double, const char* id, const CZR_SvgStyleProperties* style)
{
    if (Mode() == 1)
        ++m_patternObjects;
    GroupFrame frame;
    if (!m_root) {
        m_root = std::make_unique<CZR_NuboObjectGroupFolder>();
        frame.group = m_root.get();
    } else {
        frame.owned = std::make_unique<CZR_NuboObjectGroup>();
        frame.group = frame.owned.get();
    }
    // The group is hidden as it closes, and only when nothing in it shows.
    const GroupFrame* parentFrame = CurrentGroup();
    frame.shown = style && style->Has(kBitVisibilityGiven) ? style->Has(kBitVisible)
                  : parentFrame                             ? parentFrame->shown
                                                            : !style || style->Has(kBitVisible);
    SetNameFromUtf8(*frame.group, id);
    frame.paintDepth = m_paints.size();
    m_paints.push_back(m_paints.back());
    m_paints.back().owner = frame.group;
    if (style && style->Has(kBitClipRule))
        m_paints.back().clipRule = style->Has(kBitClipRuleEvenOdd) ? 1 : 0;
    frame.matrixDepth = m_matrices.size();
    m_groups[Mode()].push_back(std::move(frame));
}

void CZR_NuboObjectImporterSvg::EndGroup(double)
{
    auto& groups = m_groups[Mode()];
    if (groups.empty())
        return;
    GroupFrame frame = std::move(groups.back());
    groups.pop_back();
    ClipFrame clip;
    if (frame.clip && !m_clips.empty()) {
        clip = std::move(m_clips.back());
        m_clips.pop_back();
    }
    m_paints.resize(std::max<size_t>(frame.paintDepth, 1));
    CZR_NuboObject* group = frame.group;
    // Children joined this group while it was open and apart from the tree: its boxes are made
    // from theirs once, here.
    group->UpdateBoundsFromChildren();
    // A hidden group whose children all came out hidden is hidden as a whole; one that holds a
    // child saying visible stays shown, its other children hidden one by one.
    if (!frame.shown && std::none_of(group->GetChildren().begin(), group->GetChildren().end(),
                                     [](const auto& child) { return child->IsVisible(); }))
        group->SetVisible(false);
    CZR_Matrix2D matrix;
    bool pushed = false;
    const bool usable = PopMatrix(frame.matrixDepth, group->GetAnchorBox(), matrix, pushed) && !frame.broken;
    if (!usable) {
        // Drawn nowhere: its numbers are not finite.
        ForgetObjectsWithin(group);
        if (group == m_root.get())
            m_root->RemoveAllChildren(true);
        return;
    }
    // What the group holds hidden still counts in the box of the group it stands in.
    GroupFrame* parentFrame = CurrentGroup();
    if (frame.hasHiddenBox && parentFrame && !frame.clipContent) {
        PathBox box = frame.hiddenBox;
        if (pushed && !IsIdentity(matrix)) {
            const double xs[2] = {box.minX, box.maxX}, ys[2] = {box.minY, box.maxY};
            bool first = true;
            for (double x : xs)
                for (double y : ys) {
                    double tx = 0.0, ty = 0.0;
                    matrix.Apply(x, y, tx, ty);
                    if (first)
                        box.Set(tx, ty);
                    else
                        box.Widen(tx, ty);
                    first = false;
                }
        }
        if (std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) && std::isfinite(box.maxY)) {
            if (parentFrame->hasHiddenBox)
                parentFrame->hiddenBox.Merge(box);
            else
                parentFrame->hiddenBox = box;
            parentFrame->hasHiddenBox = true;
        }
    }
    if (frame.clip) {
        AddClipPath(*group, clip, &frame);
        // In a mask's content an element's own mask cuts it as shapes; a clip path there stays
        // a clip group, as before.
        if (clip.mask && IsClipPathGroup(*group) && InMaskContent())
            CutToClipPath(*group);
    }
    // The outermost svg element's clip path is measured before its viewBox: in user units it is
    // brought into the content's units through the viewBox's inverse (a box in bounding-box
    // units is the content's own either way).
    bool rootClipUsable = group == m_root.get() && !m_clips.empty() && m_clips.back().root && m_clips.back().path;
    if (rootClipUsable && pushed && !IsIdentity(matrix) && !m_clips.back().boundingBoxUnits) {
        CZR_Matrix2D inverse = matrix;
        rootClipUsable = inverse.Invert() && inverse.IsFinite() &&
                         MapsFinitely(inverse, m_clips.back().path->GetAnchorBox());
        if (rootClipUsable)
            m_clips.back().path->ApplyMatrix(inverse, kMatrixCommit);
    }
    if (rootClipUsable && group->GetChildCount() > 0) {
        auto clipped = std::make_unique<CZR_NuboObjectGroup>();
        clipped->SetName(WideStringBuffer(u"<ClipPath>"));
        while (group->GetChildCount() > 0)
            clipped->AddChild(group->RemoveChild(group->GetChild(0), false));
        clipped->UpdateBoundsFromChildren();
        AddClipPath(*clipped, m_clips.back());
        group->AddChild(std::move(clipped));
        group->UpdateBoundsFromChildren();
    }
    if (frame.viewportClip && !frame.clip && !frame.clipContent && group->GetChildCount() > 0 &&
        !IsClipPathGroup(*group)) {
        // Only content that reaches outside its viewport needs the clip, its strokes included
        // (their widths are document units: brought back into the viewport's units).
        const double* r = frame.viewport;
        PathBox box = group->GetCurveBox();
        double toDocument = LineScale(nullptr);
        if (pushed)
            toDocument *= std::sqrt(std::fabs(matrix.A() * matrix.D() - matrix.B() * matrix.C()));
        const double reach = toDocument > 0.0 ? WidestStroke(*group) / 2.0 / toDocument : 0.0;
        if (std::isfinite(reach) && reach > 0.0) {
            box.minX -= reach;
            box.minY -= reach;
            box.maxX += reach;
            box.maxY += reach;
        }
        const double slack = 1e-9 * std::max(r[2], r[3]);
        if (box.minX < r[0] - slack || box.minY < r[1] - slack || box.maxX > r[0] + r[2] + slack ||
            box.maxY > r[1] + r[3] + slack) {
            auto frameShape = std::make_unique<CZR_NuboObjectShape>();
            CZR_NuboPathList& list = frameShape->OwnPathList();
            list.BeginSubPath(r[0], r[1], CZR_NuboPathList::kEndClose);
            if (CZR_NuboSubPath* outline = list.CurrentSubPath()) {
                outline->LineTo(r[0] + r[2], r[1]);
                outline->LineTo(r[0] + r[2], r[1] + r[3]);
                outline->LineTo(r[0], r[1] + r[3]);
            }
            list.EndSubPath(CZR_NuboPathList::kEndClose);
            frameShape->SetFillType(kFillNone);
            frameShape->SetStrokeType(kStrokeNone);
            frameShape->SetName(WideStringBuffer(u"<Viewport>"));
            if (group->AddChild(std::move(frameShape)))
                group->SetClipMode(kClipModePath);
        }
    }
    // Its children are up to date: only a matrix of its own moves them again.
    if (pushed && !IsIdentity(matrix))
        group->ApplyMatrix(matrix, kMatrixCommit);
    if (!frame.owned)
        return; // the root layer folder stays for Build
    if (frame.clipContent) {
        // An empty clip path is kept: it clips everything away.
        if (m_clips.empty() || m_clips.back().ignored) {
            if (frame.maskContent)
                EraseMaskContent(*frame.owned);
            return;
        }
        const GroupFrame* element = CurrentGroup();
        const CZR_Matrix2D* later = nullptr;
        if (m_clips.back().transformLater && element && m_matrices.size() > element->matrixDepth &&
            m_matrices.back().usable && !IsIdentity(m_matrices.back().matrix)) {
            later = &m_matrices.back().matrix;
            frame.owned->ApplyMatrix(*later, kMatrixCommit);
        }
        if (frame.maskContent)
            EraseMaskContent(*frame.owned);
        KeepOutline(std::move(frame.owned), frame.maskContent, later);
        return;
    }
    if (frame.clip && !IsClipPathGroup(*group)) {
        // Nothing clipped it after all (no clip path arrived): an ordinary group.
        group->SetName(WideStringBuffer(u"<Group>"));
    }
    CZR_NuboObject* parent = parentFrame ? parentFrame->group : nullptr;
    if (m_collapseGroups && parent && parent->GetKind() != kObjectKindClipChild && !IsClipPathGroup(*parent) &&
        !IsClipPathGroup(*group) && group->GetChildCount() == 1) {
        std::unique_ptr<CZR_NuboObject> child = group->RemoveChild(group->GetChild(0), false);
        child->SetName(group->GetName());
        // The child stands for the group: hidden when the group was (a shown child keeps what
        // its own children show).
        if (!group->IsVisible() && child->IsVisible())
            child->SetVisible(false);
        parent->AddChild(std::move(child));
        return;
    }
    if (group->GetChildCount() == 0)
        return;
    if (parent)
        parent->AddChild(std::move(frame.owned));
    else
        m_closedPatternGroup = std::move(frame.owned);
}

void CZR_NuboObjectImporterSvg::BeginElement(const char* id, const CZR_SvgStyleProperties* style)
{
    const int mode = Mode();
    if (m_groups[mode].empty())
        BeginGroup(1.0, mode == 1 ? id : "<svg>", nullptr);
    if (mode == 1)
        ++m_patternObjects;
    ElementFrame frame;
    frame.shape = std::make_unique<CZR_NuboObjectShape>();
    ApplyRole(id, *frame.shape);
    frame.shown = style && style->Has(kBitVisibilityGiven) ? style->Has(kBitVisible) : CurrentGroup()->shown;
    frame.shape->SetVisible(frame.shown);
    frame.paintDepth = m_paints.size();
    m_paints.push_back(m_paints.back());
    m_paints.back().owner = frame.shape.get();
    if (style && style->Has(kBitClipRule))
        m_paints.back().clipRule = style->Has(kBitClipRuleEvenOdd) ? 1 : 0;
    frame.matrixDepth = m_matrices.size();
    m_elements[mode].push_back(std::move(frame));
}

void CZR_NuboObjectImporterSvg::ApplyRole(const char* id, CZR_NuboObjectShape& shape)
{
    const std::string_view text(id ? id : "");
    // A new shape's name is empty already: most elements carry no id and cost no name.
    if (text.empty())
        return;
    SetNameFromUtf8(shape, id);
    // Every role is a suffix that starts with a dot.
    if (text.find('.') == std::string_view::npos)
        return;
    static constexpr std::string_view kRoles[] = {".SCORE", ".DRAW", ".P2CP", ".P2CC", ".PERF", ".REGMARKS"};
    for (size_t role = 0; role < std::size(kRoles); ++role) {
        const size_t at = text.find(kRoles[role]);
        if (at == std::string_view::npos)
            continue;
        if (kRoles[role] != ".REGMARKS")
            SetNameFromUtf8(shape, std::string(text.substr(0, at)).c_str());
        switch (role) {
        case 0: {
            static constexpr double kScore[2] = {4.0, 4.0};
            shape.SetLineStyle(ShareLineStyle(kScore, 2, false), false);
            break;
        }
        case 1:
            shape.SetCutDrawType(kCutDrawDraw);
            break;
        case 2:
            shape.SetCutDrawType(kCutDrawPrintCutPrint);
            break;
        case 3:
            shape.SetCutDrawType(kCutDrawPrintCutCut);
            break;
        case 4: {
            double lengths[2];
            ReadPerforation(text.substr(at + kRoles[role].size()), lengths);
            shape.SetLineStyle(ShareLineStyle(lengths, 2, false), false);
            break;
        }
        default:
            m_regMarks = &shape;
            break;
        }
        return;
    }
}

void CZR_NuboObjectImporterSvg::EndElement()
{
    auto& elements = m_elements[Mode()];
    if (elements.empty())
        return;
    ElementFrame frame = std::move(elements.back());
    elements.pop_back();
    const bool clipping = InClipContent();
    const int32_t rule = m_paints.empty() ? 0 : clipping ? m_paints.back().clipRule : m_paints.back().fillRule;
    m_paints.resize(std::max<size_t>(frame.paintDepth, 1));
    CZR_NuboObjectShape& shape = *frame.shape;
    CZR_NuboPathList& list = shape.OwnPathList();
    // The last sub-path ends as the ones before it did: joined when its ends meet.
    if (list.CurrentSubPath()) {
        if (!frame.segment)
            frame.loneMoves.push_back(list.CurrentSubPath());
        list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
    }
    // The dots replace the line before a mask or the nonzero fill looks at the outline.
    if (StrokeDotsAsOutlines(shape, frame.lineWidth, frame.loneMoves))
        frame.lineWidth = 0.0;
    if (frame.measureOnly) {
        // A hidden shape: only its box is kept, for the group's bounding box.
        CZR_Matrix2D matrix;
        bool pushed = false;
        list.RecomputeAllBounds();
        shape.SetBoundsFromPathList(list);
        const bool usable = PopMatrix(frame.matrixDepth, shape.GetAnchorBox(), matrix, pushed) && !frame.broken;
        GroupFrame* current = CurrentGroup();
        if (usable && current && IsDrawn(list)) {
            if (pushed && !IsIdentity(matrix))
                shape.ApplyMatrix(matrix, kMatrixCommit);
            const PathBox box = shape.GetCurveBox();
            if (current->hasHiddenBox)
                current->hiddenBox.Merge(box);
            else
                current->hiddenBox = box;
            current->hasHiddenBox = true;
        }
        ForgetObjectsWithin(frame.shape.get());
        return;
    }
    CloseFilledSubPaths(shape);
    bool erases = false;
    const bool drawn = IsDrawn(list) && (!HiddenByMask(shape, erases) || erases);
    bool bandErases = false;
    std::unique_ptr<CZR_NuboObjectShape> band =
        IsDrawn(list) ? MaskStrokeBand(shape, frame.lineWidth, bandErases) : nullptr;
    if (drawn && frame.lineWidth > 0.0) {
        const double width = frame.lineWidth * LineScale(&list);
        if (std::isfinite(width) && width > 0.0)
            shape.SetStrokeWidth(width);
    }
    CZR_Matrix2D matrix;
    bool pushed = false;
    const bool usable = PopMatrix(frame.matrixDepth, shape.GetAnchorBox(), matrix, pushed) && !frame.broken;
    GroupFrame* current = CurrentGroup();
    if (drawn && usable && (current || frame.wrapper)) {
        if (frame.patternContent && frame.wrapper) {
            list.RecomputeAllBounds();
            bool tiled = false;
            std::unique_ptr<CZR_NuboObject> fill =
                frame.patternElement ? TilePattern(std::move(frame.patternContent), *frame.patternElement, shape,
                                                   list.OutlineBox(), tiled)
                                     : nullptr;
            // Tiles lie in the element's user space, as its outline does.
            if (fill && tiled && pushed && !IsIdentity(matrix))
                fill->ApplyMatrix(matrix, kMatrixCommit);
            if (fill)
                frame.wrapper->AddChild(std::move(fill));
        }
        CZR_NuboGradient* gradient = nullptr;
        shape.GetGradient(gradient);
        if (gradient && frame.gradientInBox) {
            list.RecomputeAllBounds();
            const PathBox& box = list.OutlineBox();
            GradientMatrix toBox;
            toBox.m[0][0] = box.maxX - box.minX;
            toBox.m[1][1] = box.maxY - box.minY;
            toBox.m[2][0] = box.minX;
            toBox.m[2][1] = box.minY;
            if (std::isfinite(toBox.m[0][0] + toBox.m[1][1] + toBox.m[2][0] + toBox.m[2][1]))
                gradient->Transform(toBox, kGradientTransformCommit);
        }
        // The region is worked out before the element's own transform goes into the shape: that
        // transform is kept in the shape's matrix and applied from the base points, and outlines
        // made after it would stand where the base points do and move no more.
        int32_t fill = kFillNone;
        if (clipping || (shape.GetFillType(fill) == kResultOne && fill != kFillNone))
            FillNonZero(shape, rule, pushed ? &matrix : nullptr);
        if (pushed && (!IsIdentity(matrix) || gradient)) {
            shape.ApplyMatrix(matrix, kMatrixCommit);
        } else {
            // The boxes so far hold the curves' control points; a transform would make them
            // exact, and without one they are made exact here.
            list.RecomputeAllBounds();
            shape.SetBoundsFromPathList(list);
        }
        if (current && current->clip && current->group->GetChildCount() == 0 && !m_clips.empty() &&
            !m_clips.back().root && !m_clips.back().hasElementBox) {
            m_clips.back().elementBox = shape.GetCurveBox();
            m_clips.back().hasElementBox = true;
        }
        if (erases)
            m_maskErasers.push_back(frame.shape.get());
        if (frame.wrapper)
            frame.wrapper->InsertChild(std::move(frame.shape), 0);
        else
            current->group->AddChild(std::move(frame.shape));
    } else {
        ForgetObjectsWithin(frame.shape.get());
        frame.shape.reset();
        // A pattern fills nothing without its shape's outline (text, an empty path).
        if (frame.patternContent)
            ForgetObjectsWithin(frame.patternContent.get());
    }
    if (frame.wrapper) {
        if (!frame.shown)
            frame.wrapper->SetVisible(false);
        if (current)
            current->group->AddChild(std::move(frame.wrapper));
        else
            ForgetObjectsWithin(frame.wrapper.get());
    }
    // The outline is painted over the fill, so its band shows beside (or instead of) the shape.
    if (band && usable && current) {
        if (pushed && !IsIdentity(matrix))
            band->ApplyMatrix(matrix, kMatrixCommit);
        if (bandErases)
            m_maskErasers.push_back(band.get());
        band->SetVisible(frame.shown);
        current->group->AddChild(std::move(band));
    }
}

// ---- Appearance -----------------------------------------------------------------------------------------

void CZR_NuboObjectImporterSvg::SetVisibility(int32_t)
{
    m_transformPending = false;
}

void CZR_NuboObjectImporterSvg::MeasureHidden()
{
    if (ElementFrame* element = CurrentElement())
        element->measureOnly = true;
}

void CZR_NuboObjectImporterSvg::SetFillOpacity(double value)
{
    m_paints.back().fillOpacity = value;
}

void CZR_NuboObjectImporterSvg::SetFillPaint(const CZR_SvgPaint& paint)
{
    m_paints.back().fill = paint;
}

void CZR_NuboObjectImporterSvg::SetFillRule(int32_t rule)
{
    m_paints.back().fillRule = rule;
}

void CZR_NuboObjectImporterSvg::SetStrokeOpacity(double value)
{
    m_paints.back().strokeOpacity = value;
}

void CZR_NuboObjectImporterSvg::SetStrokePaint(const CZR_SvgPaint& paint)
{
    m_paints.back().stroke = paint;
}

void CZR_NuboObjectImporterSvg::SetStrokeWidth(const CZR_SvgLength& width)
{
    m_paints.back().strokeWidth = width;
}

void CZR_NuboObjectImporterSvg::SetDashArray(const double* values, int32_t count)
{
    std::vector<double>& dashes = m_paints.back().dashes;
    dashes.assign(values, values + std::max(count, 0));
}

void CZR_NuboObjectImporterSvg::SetDashOffset(const CZR_SvgLength& offset)
{
    m_paints.back().dashOffset = offset;
}

void CZR_NuboObjectImporterSvg::SetLineCap(int32_t cap)
{
    m_paints.back().lineCap = cap;
}

void CZR_NuboObjectImporterSvg::SetLineJoin(int32_t join)
{
    m_paints.back().lineJoin = join;
}

void CZR_NuboObjectImporterSvg::SetMiterLimit(double limit)
{
    // A limit below one is not a limit SVG accepts: the inherited one stays.
    if (std::isfinite(limit) && limit >= 1.0)
        m_paints.back().miterLimit = limit;
}

const CZR_NuboObjectImporterSvg::OpenTransformCache& CZR_NuboObjectImporterSvg::OpenTransforms() const
{
    // Every sub-path and every filled shape asks again under the same stack: the products are
    // kept with the stack and resolution they were made from, and made again only when they differ.
    const auto sameEntry = [](const MatrixEntry& a, const MatrixEntry& b) {
        return a.usable == b.usable && std::memcmp(a.matrix.m, b.matrix.m, sizeof a.matrix.m) == 0;
    };
    for (size_t slot = 0; slot < 2; ++slot) {
        const OpenTransformCache& kept = m_openTransforms[slot];
        if (kept.known && kept.resolutionX == m_resolutionX && kept.resolutionY == m_resolutionY &&
            std::equal(m_matrices.begin(), m_matrices.end(), kept.stack.begin(), kept.stack.end(), sameEntry)) {
            m_openTransformsOlder = 1 - slot;
            return kept;
        }
    }
    OpenTransformCache& cache = m_openTransforms[m_openTransformsOlder];
    m_openTransformsOlder = 1 - m_openTransformsOlder;
    // Points are row vectors: the innermost matrix (pushed last) applies first.
    CZR_Matrix2D product;
    bool allUsable = true;
    for (auto entry = m_matrices.rbegin(); entry != m_matrices.rend(); ++entry) {
        if (entry->usable)
            CZR_Matrix2D::Multiply(product, entry->matrix, product);
        else
            allUsable = false;
    }
    cache.usable = product;
    cache.allUsable = allUsable;
    CZR_Matrix2D::Multiply(product, CZR_Matrix2D(kUnitsPerInch / m_resolutionX, 0.0, 0.0,
                                                 kUnitsPerInch / m_resolutionY, 0.0, 0.0), product);
    cache.line = product;
    const double a = product.A(), b = product.B(), c = product.C(), d = product.D();
    const double e = product.E(), f = product.F();
    const double det = a * d - b * c;
    cache.lineInvertible = product.IsFinite() && std::isfinite(det) && std::abs(det) >= 1e-12;
    if (cache.lineInvertible) {
        cache.fromDocument =
            CZR_Matrix2D(d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det);
        cache.lineInvertible = cache.fromDocument.IsFinite();
    }
    cache.stack = m_matrices;
    cache.resolutionX = m_resolutionX;
    cache.resolutionY = m_resolutionY;
    cache.known = true;
    return cache;
}

CZR_Matrix2D CZR_NuboObjectImporterSvg::LineMatrix() const
{
    return OpenTransforms().line;
}

double CZR_NuboObjectImporterSvg::LineScale(const CZR_NuboPathList* list) const
{
    const CZR_Matrix2D m = LineMatrix();
    const double area = std::fabs(m.A() * m.D() - m.B() * m.C());
    const double byArea = std::sqrt(area);
    if (!std::isfinite(byArea) || byArea == 0.0)
        return 1.0;
    // Columns of equal length at right angles: every direction is scaled alike.
    const double xx = m.A() * m.A() + m.B() * m.B();
    const double yy = m.C() * m.C() + m.D() * m.D();
    const double xy = m.A() * m.C() + m.B() * m.D();
    if (!list || (std::fabs(xx - yy) <= 1e-9 * (xx + yy) && std::fabs(xy) <= 1e-9 * (xx + yy)))
        return byArea;
    // A band of width w along a direction d comes out w * area / |M d| wide; averaged over the
    // outline's segments (control polygons for curves) by their length on the page.
    double weighted = 0.0;
    double total = 0.0;
    for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
        const auto& nodes = subPath->Nodes();
        const size_t count = nodes.size();
        for (size_t i = 0; i + 1 < count + (subPath->closed ? 1 : 0); ++i) {
            const CZR_NuboPathNode& from = *nodes[i];
            const CZR_NuboPathNode& to = *nodes[(i + 1) % count];
            const double dx = to.x - from.x;
            const double dy = to.y - from.y;
            const double onPage = std::hypot(m.A() * dx + m.C() * dy, m.B() * dx + m.D() * dy);
            if (!std::isfinite(onPage) || onPage == 0.0)
                continue;
            weighted += area * std::hypot(dx, dy);
            total += onPage;
        }
    }
    const double scale = total > 0.0 ? weighted / total : byArea;
    return std::isfinite(scale) && scale > 0.0 ? scale : byArea;
}

// ---- Geometry -------------------------------------------------------------------------------------------

// SVG fills a sub-path left open as if it were closed, as PDF and PostScript do: a filled shape
// comes in closed (with "fill closed shapes only" an open one would show no fill), a shape that is
// only stroked keeps its open ends. A bare line has no area to fill and stays as it is.
void CZR_NuboObjectImporterSvg::CloseFilledSubPaths(CZR_NuboObjectShape& shape)
{
    int32_t fill = kFillNone;
    if (shape.GetFillType(fill) != kResultOne || fill == kFillNone)
        return;
    CZR_NuboPathList& list = shape.OwnPathList();
    bool changed = false;
    for (CZR_NuboSubPath* subPath : list.SubPaths()) {
        if (subPath->closed || subPath->NodeCount() < 3)
            continue;
        if (!subPath->CloseIfEndsMeet())
            (void)subPath->Close();
        changed = true;
    }
    if (changed)
        list.RecomputeAllBounds();
}

void CZR_NuboObjectImporterSvg::FillNonZero(CZR_NuboObjectShape& shape, int32_t rule, const CZR_Matrix2D* own)
{
    if (rule != 0)
        return;
    CZR_NuboPathList& list = shape.OwnPathList();
    // The outlines are worked out in document units (through the element's own transform and
    // those of the groups still open), where the tolerance and the engine's grid mean the same
    // whatever the file's units.
    const OpenTransformCache& open = OpenTransforms();
    if (!open.allUsable || !open.lineInvertible)
        return;
    CZR_Matrix2D toWork = open.line;
    CZR_Matrix2D fromWork = open.fromDocument;
    if (own && !IsIdentity(*own)) {
        CZR_Matrix2D::Multiply(*own, open.line, toWork);
        const double a = toWork.A(), b = toWork.B(), c = toWork.C(), d = toWork.D();
        const double e = toWork.E(), f = toWork.F();
        const double det = a * d - b * c;
        if (!toWork.IsFinite() || !std::isfinite(det) || std::abs(det) < 1e-12)
            return;
        fromWork = CZR_Matrix2D(d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det);
        if (!fromWork.IsFinite())
            return;
    }
    // The sub-paths that stay are left as they are; only outlines made anew come back through
    // the inverse. Their boxes were made exact before, so the list's come back exact.
    bool changed = false;
    if (list.SubPaths().empty() || !FillNonZeroAsEvenOdd(list, kNonZeroTolerance, toWork, fromWork, &changed) ||
        !changed)
        return;
    shape.SetBoundsFromPathList(list);
}

void CZR_NuboObjectImporterSvg::FinishSubPath()
{
    if (ElementFrame* element = CurrentElement()) {
        CZR_NuboPathList& list = element->shape->OwnPathList();
        if (list.CurrentSubPath())
            list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
    }
}

void CZR_NuboObjectImporterSvg::MoveTo(double x, double y)
{
    const size_t expected = m_expectedPoints;
    m_expectedPoints = 0;
    ApplyPaint();
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    if (!Finite(x, y)) {
        element->broken = true;
        return;
    }
    CZR_NuboPathList& list = element->shape->OwnPathList();
    if (list.CurrentSubPath() && !element->segment)
        element->loneMoves.push_back(list.CurrentSubPath());
    element->segment = false;
    list.BeginSubPath(x, y, CZR_NuboPathList::kEndCloseIfEndsMeet, expected);
}

void CZR_NuboObjectImporterSvg::ExpectPoints(size_t points)
{
    // For the sub-path the next MoveTo begins.
    m_expectedPoints = points;
}

void CZR_NuboObjectImporterSvg::LineTo(double x, double y)
{
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    element->segment = true;
    if (!Finite(x, y)) {
        element->broken = true;
        return;
    }
    element->shape->OwnPathList().LineTo(x, y);
}

void CZR_NuboObjectImporterSvg::CurveTo(double x1, double y1, double x2, double y2, double x, double y)
{
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    element->segment = true;
    if (!Finite(x1, y1) || !Finite(x2, y2) || !Finite(x, y)) {
        element->broken = true;
        return;
    }
    if (CZR_NuboSubPath* subPath = element->shape->OwnPathList().CurrentSubPath())
        subPath->CubicTo(x1, y1, x2, y2, x, y);
}

void CZR_NuboObjectImporterSvg::QuadraticCurveTo(double x1, double y1, double x, double y)
{
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    element->segment = true;
    if (!Finite(x1, y1) || !Finite(x, y)) {
        element->broken = true;
        return;
    }
    if (CZR_NuboSubPath* subPath = element->shape->OwnPathList().CurrentSubPath())
        subPath->QuadTo(x1, y1, x, y);
}

void CZR_NuboObjectImporterSvg::ArcTo(double rx, double ry, double rotation, int32_t largeArc, int32_t sweep, double x,
                                      double y)
{
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    element->segment = true;
    CZR_NuboSubPath* subPath = element->shape->OwnPathList().CurrentSubPath();
    if (!subPath || !subPath->LastNode())
        return;
    if (!Finite(rx, ry) || !Finite(x, y) || !std::isfinite(rotation)) {
        element->broken = true;
        return;
    }
    const double x0 = subPath->LastNode()->x;
    const double y0 = subPath->LastNode()->y;
    // SVG 1.1 F.6.2: an arc to its own start is left out, one without a radius is a line.
    if (x0 == x && y0 == y)
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0) {
        subPath->LineTo(x, y);
        return;
    }
    // The centre form of SVG 1.1 F.6.5.
    const double phi = std::fmod(rotation, 360.0) * kPi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx = (x0 - x) / 2.0;
    const double dy = (y0 - y) / 2.0;
    const double x1p = cosPhi * dx + sinPhi * dy;
    const double y1p = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double denominator = rx2 * y1p * y1p + ry2 * x1p * x1p;
    double factor = denominator > 0.0 ? (rx2 * ry2 - denominator) / denominator : 0.0;
    factor = std::sqrt(std::max(factor, 0.0)) * ((largeArc != 0) == (sweep != 0) ? -1.0 : 1.0);
    const double cxp = factor * rx * y1p / ry;
    const double cyp = -factor * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (x0 + x) / 2.0;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y0 + y) / 2.0;
    const double ux = (x1p - cxp) / rx;
    const double uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx;
    const double vy = (-y1p - cyp) / ry;
    const double theta = std::atan2(uy, ux);
    double sweepAngle = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (sweep == 0 && sweepAngle > 0.0)
        sweepAngle -= 2.0 * kPi;
    else if (sweep != 0 && sweepAngle < 0.0)
        sweepAngle += 2.0 * kPi;
    if (!std::isfinite(sweepAngle) || !Finite(cx, cy)) {
        element->broken = true;
        return;
    }
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweepAngle) / kArcSegmentAngle)));
    const double delta = sweepAngle / segments;
    const double handle = (8.0 / 3.0) * std::sin(delta / 4.0) * std::sin(delta / 4.0) / std::sin(delta / 2.0);
    // A point of the unit circle at angle t, on the arc's ellipse.
    auto map = [&](double ex, double ey, double& outX, double& outY) {
        outX = cx + cosPhi * rx * ex - sinPhi * ry * ey;
        outY = cy + sinPhi * rx * ex + cosPhi * ry * ey;
    };
    double angle = theta;
    for (int i = 0; i < segments; ++i) {
        const double next = angle + delta;
        const double c0 = std::cos(angle);
        const double s0 = std::sin(angle);
        const double c1 = std::cos(next);
        const double s1 = std::sin(next);
        double p1x, p1y, p2x, p2y, p3x, p3y;
        map(c0 - handle * s0, s0 + handle * c0, p1x, p1y);
        map(c1 + handle * s1, s1 - handle * c1, p2x, p2y);
        map(c1, s1, p3x, p3y);
        if (i == segments - 1) {
            p3x = x;
            p3y = y;
        }
        if (!Finite(p1x, p1y) || !Finite(p2x, p2y) || !Finite(p3x, p3y)) {
            element->broken = true;
            return;
        }
        subPath->CubicTo(p1x, p1y, p2x, p2y, p3x, p3y);
        angle = next;
    }
}

void CZR_NuboObjectImporterSvg::ClosePath()
{
    if (ElementFrame* element = CurrentElement()) {
        element->segment = true;
        CZR_NuboPathList& list = element->shape->OwnPathList();
        if (list.CurrentSubPath())
            list.EndSubPath(CZR_NuboPathList::kEndClose);
    }
}

void CZR_NuboObjectImporterSvg::DrawLine(const CZR_SvgLength& x1, const CZR_SvgLength& y1, const CZR_SvgLength& x2,
                                         const CZR_SvgLength& y2)
{
    ApplyPaint();
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    FinishSubPath();
    const double ax = LengthOnAxis(x1, kOrientationHorizontal), ay = LengthOnAxis(y1, kOrientationVertical);
    const double bx = LengthOnAxis(x2, kOrientationHorizontal), by = LengthOnAxis(y2, kOrientationVertical);
    if (!Finite(ax, ay) || !Finite(bx, by)) {
        element->broken = true;
        return;
    }
    CZR_NuboPathList& list = element->shape->OwnPathList();
    list.BeginSubPath(ax, ay, CZR_NuboPathList::kEndCloseIfEndsMeet);
    list.LineTo(bx, by);
}

namespace {

// The quarter arcs of an ellipse about (cx, cy) from angle index `from` (0 right, 1 down, 2 left,
// 3 up), each a cubic, appended to sub-path.
void AppendQuarterArc(CZR_NuboSubPath& subPath, double cx, double cy, double rx, double ry, int from)
{
    static constexpr double kHandle = 0.5522847498;
    static constexpr int kDirections[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    const int* p = kDirections[from];
    const int* q = kDirections[from + 1];
    const double x0 = cx + p[0] * rx, y0 = cy + p[1] * ry;
    const double x1 = cx + q[0] * rx, y1 = cy + q[1] * ry;
    subPath.CubicTo(x0 + q[0] * rx * kHandle, y0 + q[1] * ry * kHandle, x1 + p[0] * rx * kHandle,
                    y1 + p[1] * ry * kHandle, x1, y1);
}

} // namespace

void CZR_NuboObjectImporterSvg::DrawEllipse(const CZR_SvgLength& cx, const CZR_SvgLength& cy, const CZR_SvgLength& rx,
                                            const CZR_SvgLength& ry)
{
    ApplyPaint();
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    FinishSubPath();
    const double x = LengthOnAxis(cx, kOrientationHorizontal), y = LengthOnAxis(cy, kOrientationVertical);
    // A circle's radius is one length for both axes (its percentage is of the viewport's diagonal).
    const bool circle = rx.orientation == kOrientationOther;
    const double a = LengthOnAxis(rx, circle                                   ? kOrientationOther
                                      : rx.orientation == kOrientationVertical ? kOrientationVertical
                                                                               : kOrientationHorizontal);
    const double b = LengthOnAxis(ry, circle                                     ? kOrientationOther
                                      : ry.orientation == kOrientationHorizontal ? kOrientationHorizontal
                                                                                 : kOrientationVertical);
    // Without area the ellipse is not drawn at all (and gives no line to cut).
    if (!(a > 0.0) || !(b > 0.0))
        return;
    if (!Finite(x, y) || !Finite(a, b) || !Finite(x + a, y + b)) {
        element->broken = true;
        return;
    }
    // It starts at its rightmost point and runs down first, as SVG draws (and dashes) it.
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(x + a, y);
    for (int quarter = 0; quarter < 4; ++quarter)
        AppendQuarterArc(*subPath, x, y, a, b, quarter);
    subPath->Close();
    if (element->shape->OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
    else
        element->broken = true;
}

void CZR_NuboObjectImporterSvg::DrawCircle(const CZR_SvgLength& cx, const CZR_SvgLength& cy, const CZR_SvgLength& r)
{
    DrawEllipse(cx, cy, r, r);
}

void CZR_NuboObjectImporterSvg::DrawRect(const CZR_SvgLength& x, const CZR_SvgLength& y, const CZR_SvgLength& width,
                                         const CZR_SvgLength& height, const CZR_SvgLength& rx, const CZR_SvgLength& ry)
{
    ApplyPaint();
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    FinishSubPath();
    const double left = LengthOnAxis(x, kOrientationHorizontal), top = LengthOnAxis(y, kOrientationVertical);
    const double w = LengthOnAxis(width, kOrientationHorizontal);
    const double h = LengthOnAxis(height, kOrientationVertical);
    // A rectangle without area is not drawn at all (and gives no line to cut).
    if (!(w > 0.0) || !(h > 0.0))
        return;
    if (!Finite(left, top) || !Finite(left + w, top + h)) {
        element->broken = true;
        return;
    }
    // Corner radii beyond half the side are cut to it; a negative one counts as none.
    // A radius taken from the other one measures on that one's axis.
    double a = LengthOnAxis(rx, rx.orientation == kOrientationVertical ? kOrientationVertical : kOrientationHorizontal);
    double b =
        LengthOnAxis(ry, ry.orientation == kOrientationHorizontal ? kOrientationHorizontal : kOrientationVertical);
    a = std::isfinite(a) && a > 0.0 ? std::min(a, w / 2.0) : 0.0;
    b = std::isfinite(b) && b > 0.0 ? std::min(b, h / 2.0) : 0.0;
    if (a <= 0.0 || b <= 0.0) {
        const ShapeRect rect{left, top, left + w, top + h};
        if (!element->shape->OwnPathList().AddRectangle(rect))
            element->broken = true;
        return;
    }
    const double right = left + w, bottom = top + h;
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(left + a, top);
    subPath->LineTo(right - a, top);
    AppendQuarterArc(*subPath, right - a, top + b, a, b, 3);
    subPath->LineTo(right, bottom - b);
    AppendQuarterArc(*subPath, right - a, bottom - b, a, b, 0);
    subPath->LineTo(left + a, bottom);
    AppendQuarterArc(*subPath, left + a, bottom - b, a, b, 1);
    subPath->LineTo(left, top + b);
    AppendQuarterArc(*subPath, left + a, top + b, a, b, 2);
    subPath->Close();
    if (element->shape->OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
    else
        element->broken = true;
}

void CZR_NuboObjectImporterSvg::DrawText(const CZR_SvgLength&, const CZR_SvgLength&, const char* text)
{
    // Text becomes no object; what would show is counted so the user hears of it.
    if (!text)
        return;
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            ++m_textsLeftOut;
            return;
        }
}

void CZR_NuboObjectImporterSvg::DrawImage(const uint8_t* pixels, int32_t pixelWidth, int32_t pixelHeight,
                                          const CZR_SvgLength& x, const CZR_SvgLength& y, const CZR_SvgLength& width,
                                          const CZR_SvgLength& height)
{
    GroupFrame* group = CurrentGroup();
    if (!group || !pixels || pixelWidth <= 0 || pixelHeight <= 0)
        return;
    CZR_Image image;
    if (!image.Create(pixelWidth, pixelHeight, 32, pixels))
        return;
    auto object = std::make_unique<CZR_NuboObjectImage>();
    // Numbers of its own, and the picture kept as the object's image file: what draws at full
    // resolution (the picture export, print and cut) reads that file, as it does for a picture
    // imported on its own.
    object->TakeNewNumbers();
    constexpr uint32_t kKeepPictureFile = 0x1;
    // An image object that takes no picture is left out, as an image that does not load is.
    if (!object->SetImage(image, kKeepPictureFile))
        return;
    if (!m_matrices.empty()) {
        CZR_Matrix2D place(width.value / pixelWidth, 0.0, 0.0, height.value / pixelHeight, x.value, y.value);
        const CZR_Matrix2D full = CZR_NuboObject::MultiplyMatrix3x3(place, m_matrices.back().matrix);
        if (!m_matrices.back().usable || !MapsFinitely(full, object->GetAnchorBox()))
            return;
        object->ApplyMatrix(full, kMatrixCommit);
    }
    const auto& elements = m_elements[Mode()];
    object->SetVisible(elements.empty() ? group->shown : elements.back().shown);
    group->group->AddChild(std::move(object));
}
