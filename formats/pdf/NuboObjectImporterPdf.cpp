// The PDF importer: the receiving side of the page interpreter's callbacks.

#include "formats/pdf/NuboObjectImporterPdf.h"

#include "core/FilePath.h"
#include "core/Gradient.h"
#include "core/WideStringBuffer.h"
#include "document/NuboClipGroup.h"
#include "document/NuboDeferredBounds.h"
#include "document/NuboFillRule.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "formats/common/OffPageTrim.h"
#include "formats/common/ShadedArea.h"
#include "formats/pdf/PdfPaint.h"
#include "formats/pdf/PdfParser.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/math/Point.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/Image.h"
#include "operations/clipper/ClipperBridge.h"

#include <algorithm>
#include <unordered_set>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Self = CZR_NuboObjectImporterPdf;

constexpr double kUnitsPerPoint = 96.0 / 72.0;
// How far an outline refitted to curves may lie from the region a nonzero fill covers, in points.
constexpr double kFillRuleTolerance = 0.01;
// Pattern cells within this share of a step of a grid line are taken as on it.
constexpr double kTileRounding = 1e-3;
// The picture of an image is kept as the object's own file.
constexpr uint32_t kKeepPictureFile = 0x1;

uint32_t PackTruncated(double r, double g, double b)
{
    auto channel = [](double v) -> uint32_t {
        if (!(v > 0.0))
            return 0;
        return static_cast<uint32_t>(std::min(255.0, std::trunc(v * 255.0))) & 0xFF;
    };
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

WideStringBuffer Wide(const char16_t* text)
{
    return WideStringBuffer(text);
}

// PDF fills (and clips to) a sub-path left open as if it were closed; a stroke leaves it open.
void CloseOpenSubPaths(CZR_NuboPathList& list)
{
    bool changed = false;
    for (CZR_NuboSubPath* subPath : list.SubPaths()) {
        if (!subPath->closed) {
            (void)subPath->Close();
            changed = true;
        }
    }
    if (changed)
        list.RecomputeAllBounds();
}

// How far past a box something may reach and still count as within it (points).
constexpr double kBoxSlack = 0.01;

bool IsClipGroup(CZR_NuboObject* object)
{
    int32_t mode = 0;
    return object && object->GetClipMode(mode) == kResultOne && mode == 1;
}

// The mask shape of a clip group: the child of its mask folder.
CZR_NuboObject* MaskOf(CZR_NuboObject& clipGroup)
{
    for (const auto& child : clipGroup.GetChildren())
        if (dynamic_cast<CZR_NuboObjectGroupFolder*>(child.get()))
            return child->GetChildCount() > 0 ? child->GetChild(0) : nullptr;
    return nullptr;
}

// What is painted inside a clip goes in front of the clip's mask, which stays the group's last child.
bool AddToClipGroup(CZR_NuboObjectGroup& group, std::unique_ptr<CZR_NuboObject> object)
{
    const long count = static_cast<long>(group.GetChildCount());
    return group.InsertChild(std::move(object), count > 0 ? count - 1 : 0);
}

} // namespace

CZR_NuboPdfGraphicsState::CZR_NuboPdfGraphicsState() : gradient(std::make_unique<CZR_NuboGradient>()) {}

CZR_NuboPdfGraphicsState::~CZR_NuboPdfGraphicsState() = default;

CZR_NuboObjectImporterPdf::CZR_NuboObjectImporterPdf() = default;

CZR_NuboObjectImporterPdf::~CZR_NuboObjectImporterPdf() = default;

void CZR_NuboObjectImporterPdf::Prepare(CZR_PDFParser& parser)
{
    CZR_PDFParserCallbacks& cb = parser.callbacks;
    cb.userData = this;
    cb.PageBox = [](const double* box, void* u) { static_cast<Self*>(u)->SetPageBox(box); };
    cb.MoveTo = [](double x, double y, void* u) { static_cast<Self*>(u)->MoveTo(x, y); };
    cb.LineTo = [](double x, double y, void* u) { static_cast<Self*>(u)->LineTo(x, y); };
    cb.CurveTo = [](double x1, double y1, double x2, double y2, double x3, double y3, void* u) {
        static_cast<Self*>(u)->CurveTo(x1, y1, x2, y2, x3, y3);
    };
    cb.Rectangle = [](double x, double y, double w, double h, void* u) { static_cast<Self*>(u)->Rectangle(x, y, w, h); };
    cb.ClosePath = [](void* u) { static_cast<Self*>(u)->ClosePath(); };
    cb.Stroke = [](void* u) { static_cast<Self*>(u)->Stroke(); };
    cb.Clip = [](int32_t evenOdd, void* u) { static_cast<Self*>(u)->Clip(evenOdd); };
    cb.Fill = [](int32_t evenOdd, void* u) { static_cast<Self*>(u)->Fill(evenOdd); };
    cb.EndPath = [](void* u) { static_cast<Self*>(u)->EndPath(); };
    cb.FillStroke = [](int32_t evenOdd, void* u) { static_cast<Self*>(u)->FillStroke(evenOdd); };
    cb.CloseFillStroke = [](int32_t evenOdd, void* u) { static_cast<Self*>(u)->FillStroke(evenOdd); };
    // Line widths from the page are not taken over.
    cb.LineWidth = nullptr;
    cb.StrokeColor = [](double r, double g, double b, void* u) { static_cast<Self*>(u)->SetStrokeRgb(r, g, b); };
    cb.FillColor = [](double r, double g, double b, void* u) { static_cast<Self*>(u)->SetFillRgb(r, g, b); };
    cb.ConcatMatrix = [](double a, double b, double c, double d, double e, double f, void* u) {
        static_cast<Self*>(u)->ConcatMatrix(a, b, c, d, e, f);
    };
    cb.SaveState = [](void* u) { static_cast<Self*>(u)->SaveState(); };
    cb.RestoreState = [](void* u) { static_cast<Self*>(u)->RestoreState(); };
    cb.Shading = [](const CZR_PDFParser_Gradient* g, void* u) { static_cast<Self*>(u)->ApplyShading(g); };
    cb.Pattern = [](CZR_PDFParser_Pattern* p, void* u) { static_cast<Self*>(u)->SetPattern(p); };
    cb.Image = [](const CZR_PDFParser_Image* i, void* u) { static_cast<Self*>(u)->PlaceImage(i); };
    cb.FormBox = [](double x, double y, double w, double h, void* u) {
        static_cast<Self*>(u)->ClipToFormBox(x, y, w, h);
    };
    cb.SoftMask = [](int32_t kind, void* u) { static_cast<Self*>(u)->BeginSoftMask(kind); };
    cb.SoftMaskEnd = [](void* u) { static_cast<Self*>(u)->EndSoftMask(); };
    cb.WorkSpent = [](void* u) { return static_cast<Self*>(u)->m_fillWork.Exhausted(); };
}

void CZR_NuboObjectImporterPdf::Begin()
{
    m_fillWork = FillRuleWork();
    m_unitScale = 1.0;
    m_shape = nullptr;
    m_pendingShape.reset();
    m_clipGroups.clear();
    m_shaded.clear();
    m_states.clear();
    m_states.push_back(std::make_unique<CZR_NuboPdfGraphicsState>());
    m_state = m_states.back().get();
    m_result = std::make_unique<CZR_NuboObjectGroup>();
    m_patterns.clear();
    m_pictures.clear();
    m_formClips.clear();
    m_hiddenClips.clear();
    m_softMask.reset();
    m_clipAreaMasks.clear();
    m_clipArea.reset();
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterPdf::ImportPage(const FilePath& path, int32_t pageIndex,
                                                                      int32_t)
{
    Begin();
    bool interpreted = false;
    {
        // Every object painted into a clip would unite the boxes of all the page's objects so far
        // again: the boxes above what is painted are measured once, when the page is read.
        NuboDeferredAncestorBounds boxesOnce;
        CZR_PDFParser parser;
        Prepare(parser);
        interpreted = parser.ParsePage(path, pageIndex);
        m_needsPassword = parser.NeedsPassword();
        m_passedOperatorLimit = parser.PassedOperatorLimit();
    }
    m_passedWorkLimit = m_fillWork.Exhausted();
    // A page whose fills would take longer than the budget allows is refused as one that runs
    // too many operators is.
    std::unique_ptr<CZR_NuboObject> result = Finish(interpreted && !m_fillWork.Exhausted());
    if (result) {
        const std::u16string fileName = path.GetFileName(false);
        const WideStringBuffer name(fileName.c_str());
        result->SetName(name);
        result->SetLibrary(name);
    }
    return result;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterPdf::ImportPageOfMemory(const char* bytes, size_t length,
                                                                              int32_t pageIndex)
{
    Begin();
    bool interpreted = false;
    {
        // Every object painted into a clip would unite the boxes of all the page's objects so far
        // again: the boxes above what is painted are measured once, when the page is read.
        NuboDeferredAncestorBounds boxesOnce;
        CZR_PDFParser parser;
        Prepare(parser);
        interpreted = parser.ParsePageOfMemory(bytes, length, pageIndex);
        m_needsPassword = parser.NeedsPassword();
        m_passedOperatorLimit = parser.PassedOperatorLimit();
    }
    m_passedWorkLimit = m_fillWork.Exhausted();
    return Finish(interpreted && !m_fillWork.Exhausted());
}

std::u16string CZR_NuboObjectImporterPdf::DescribeRefusal() const
{
    if (m_passedOperatorLimit)
        return u"The page holds more than 5,000,000 drawing operators, more than one import reads; nothing was imported.";
    if (m_passedWorkLimit)
        return u"The page's fills, clips and masks need more work than one import does; nothing was imported.";
    return {};
}

int32_t CZR_NuboObjectImporterPdf::GetPageCount(const FilePath& path)
{
    CZR_PDFParser parser;
    parser.callbacks.userData = this;
    const int32_t count = parser.GetPageCount(path);
    m_needsPassword = parser.NeedsPassword();
    return count;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterPdf::Finish(bool interpreted)
{
    // A path never painted draws nothing; a soft mask's group left open is no part of the page.
    if (m_softMask) {
        m_result = std::move(m_softMask->page);
        m_softMask.reset();
    }
    m_shape = nullptr;
    m_pendingShape.reset();
    // The states point into the group and at the patterns; neither outlives this import for them.
    m_states.clear();
    m_states.push_back(std::make_unique<CZR_NuboPdfGraphicsState>());
    m_state = m_states.back().get();
    m_patterns.clear();
    m_pictures.clear();
    std::unique_ptr<CZR_NuboObjectGroup> group = std::move(m_result);
    std::vector<CZR_NuboObjectGroup*> clipGroups = std::move(m_clipGroups);
    m_clipGroups.clear();
    if (!interpreted || !group)
        return nullptr;
    // What a soft mask hides goes first, so nothing of it moves out of its clip.
    if (!m_hiddenClips.empty()) {
        RemoveHiddenClips(*group);
        clipGroups.erase(std::remove_if(clipGroups.begin(), clipGroups.end(),
                                        [this](const CZR_NuboObjectGroup* g) { return m_hiddenClips.count(g) > 0; }),
                         clipGroups.end());
        m_hiddenClips.clear();
    }
    // Before the group is placed: what moves out of a group takes the group's transform along.
    {
        // Looked up for every child: sets, so that a page of many clips stays linear.
        const std::unordered_set<const CZR_NuboObject*> clips(clipGroups.begin(), clipGroups.end());
        const std::unordered_set<const CZR_NuboObject*> shaded(m_shaded.begin(), m_shaded.end());
        DissolveSelfClipped(*group, clips, shaded);
    }
    {
        std::unordered_set<const CZR_NuboObject*> known(clipGroups.begin(), clipGroups.end());
        RemoveUnpaintedClips(*group, known);
        DissolveFormClipsThatCutNothing(*group, known);
        m_formClips.clear();
        clipGroups.erase(std::remove_if(clipGroups.begin(), clipGroups.end(),
                                        [&known](const CZR_NuboObjectGroup* g) { return !known.count(g); }),
                         clipGroups.end());
    }
    m_shaded.clear();
    CZR_NuboObjectGroup* pageClip = ClipToPage(*group);
    {
        const double* p = m_pageBox;
        PathBox page;
        page.minX = p[0];
        page.minY = p[1];
        page.maxX = p[2];
        page.maxY = p[3];
        if (!(p[2] - p[0] > 0.0) || !(p[3] - p[1] > 0.0)) {
            constexpr double kAnywhere = std::numeric_limits<double>::max();
            page.minX = page.minY = -kAnywhere;
            page.maxX = page.maxY = kAnywhere;
        }
        std::unordered_set<const CZR_NuboObject*> removed;
        TrimWork work;
        TrimToPage(*group, page, kBoxSlack, work, removed);
        clipGroups.erase(std::remove_if(clipGroups.begin(), clipGroups.end(),
                                        [&removed](const CZR_NuboObjectGroup* g) { return removed.count(g) > 0; }),
                         clipGroups.end());
        if (removed.count(pageClip))
            pageClip = nullptr;
    }
    if (group->GetChildCount() > 0) {
        group->UpdateBounds();
        const PathBox box = group->GetCurveBox();
        if (!std::isfinite(box.minX) || !std::isfinite(box.maxX) || !std::isfinite(box.minY) ||
            !std::isfinite(box.maxY))
            return nullptr;
        // PDF points to document units, the box's top-left corner to the origin and the y axis
        // turned to point down, in one pass.
        const CZR_Matrix2D place(kUnitsPerPoint, 0.0, 0.0, -kUnitsPerPoint, -box.minX * kUnitsPerPoint,
                                 box.maxY * kUnitsPerPoint);
        group->ApplyMatrix(place, kMatrixCommit);
        group->UpdateBounds();
    }
    // A clip mask that covers the whole artwork clips nothing: the group keeps its content only.
    const PathBox whole = group->GetCurveBox();
    for (long i = 0; i < static_cast<long>(group->GetChildCount()); ++i) {
        CZR_NuboObject* child = group->GetChild(i);
        // The page's clip, once what reached past the page is cut to it, stays as the page's edge.
        if (!IsClipGroup(child) || child->GetChildCount() == 0 || child == pageClip)
            continue;
        CZR_NuboObject* mask = child->GetChild(static_cast<long>(child->GetChildCount() - 1));
        const PathBox& box = mask->GetCurveBox();
        if (std::fabs(box.minX - whole.minX) < 1.0 && std::fabs(box.minY - whole.minY) < 1.0 &&
            std::fabs(box.maxX - whole.maxX) < 1.0 && std::fabs(box.maxY - whole.maxY) < 1.0) {
            child->SetClipMode(0);
            (void)child->RemoveChild(mask, true);
        }
    }
    // Clip groups that hold nothing (or only their mask) go; painted shapes and images stay.
    for (long i = static_cast<long>(group->GetChildCount()) - 1; i >= 0; --i) {
        CZR_NuboObject* child = group->GetChild(i);
        if (std::find(clipGroups.begin(), clipGroups.end(), child) == clipGroups.end())
            continue;
        const size_t keep = IsClipGroup(child) ? 1 : 0;
        if (child->GetChildCount() <= keep)
            (void)group->RemoveChild(child, true);
    }
    group->UpdateBounds();
    return group;
}

// ---- Points and paths ---------------------------------------------------------------------------------------------------

bool CZR_NuboObjectImporterPdf::Map(double x, double y, double& outX, double& outY) const
{
    const double* m = m_state->matrix;
    x *= m_unitScale;
    y *= m_unitScale;
    outX = x * m[0] + y * m[3] + m[6];
    outY = x * m[1] + y * m[4] + m[7];
    return std::isfinite(outX) && std::isfinite(outY);
}

CZR_NuboObjectShape* CZR_NuboObjectImporterPdf::EnsureShape()
{
    if (!m_shape && m_result) {
        m_pendingShape = std::make_unique<CZR_NuboObjectShape>();
        m_shape = m_pendingShape.get();
    }
    return m_shape;
}

void CZR_NuboObjectImporterPdf::FinishSubPath()
{
    if (!m_shape)
        return;
    CZR_NuboPathList& list = m_shape->OwnPathList();
    if (list.CurrentSubPath())
        list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
}

// A PDF viewer shows only what lies on the page: artwork that reaches past the page's edge (cairo,
// for one, writes a slice of a larger drawing so) goes into a clip group whose clip path is the
// page. Artwork within the page is left as it is.
CZR_NuboObjectGroup* CZR_NuboObjectImporterPdf::ClipToPage(CZR_NuboObjectGroup& group)
{
    const double* p = m_pageBox;
    if (group.GetChildCount() == 0 || !(p[2] - p[0] > 0.0) || !(p[3] - p[1] > 0.0))
        return nullptr;
    group.UpdateBounds();
    const PathBox box = group.GetCurveBox();
    if (!(box.minX < p[0] - kBoxSlack || box.minY < p[1] - kBoxSlack || box.maxX > p[2] + kBoxSlack ||
          box.maxY > p[3] + kBoxSlack))
        return nullptr;
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    std::unique_ptr<CZR_NuboObjectShape> page =
        PolygonShapeOf({{p[0], p[1]}, {p[2], p[1]}, {p[2], p[3]}, {p[0], p[3]}}, identity);
    if (!page)
        return nullptr;
    auto clip = std::make_unique<CZR_NuboObjectGroup>();
    while (group.GetChildCount() > 0) {
        std::unique_ptr<CZR_NuboObject> child = group.RemoveChild(group.GetChild(0), false);
        if (!child || !clip->AddChild(std::move(child)))
            return nullptr;
    }
    page->SetFillType(kFillNone);
    page->SetStrokeType(kStrokeNone);
    if (!clip->AddChild(std::move(page)))
        return nullptr;
    clip->SetClipMode(kClipModePath);
    CZR_NuboObjectGroup* made = clip.get();
    return group.AddChild(std::move(clip)) ? made : nullptr;
}

void CZR_NuboObjectImporterPdf::SetPageBox(const double* box)
{
    if (!box)
        return;
    m_pageBox[0] = std::min(box[0], box[2]);
    m_pageBox[1] = std::min(box[1], box[3]);
    m_pageBox[2] = std::max(box[0], box[2]);
    m_pageBox[3] = std::max(box[1], box[3]);
}

void CZR_NuboObjectImporterPdf::MoveTo(double x, double y)
{
    double px, py;
    if (!Map(x, y, px, py) || !EnsureShape())
        return;
    FinishSubPath();
    m_shape->OwnPathList().BeginSubPath(px, py, CZR_NuboPathList::kEndCloseIfEndsMeet);
}

void CZR_NuboObjectImporterPdf::LineTo(double x, double y)
{
    double px, py;
    // A line before any move-to or rectangle has nowhere to start.
    if (!m_shape || !Map(x, y, px, py))
        return;
    CZR_NuboPathList& list = m_shape->OwnPathList();
    CZR_NuboSubPath* subPath = list.CurrentSubPath();
    if (!subPath)
        list.BeginSubPath(px, py, CZR_NuboPathList::kEndCloseIfEndsMeet);
    else if (subPath->NodeCount() > 0)
        list.LineTo(px, py);
}

void CZR_NuboObjectImporterPdf::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    double p[6];
    if (!m_shape || !Map(x1, y1, p[0], p[1]) || !Map(x2, y2, p[2], p[3]) || !Map(x3, y3, p[4], p[5]))
        return;
    if (CZR_NuboSubPath* subPath = m_shape->OwnPathList().CurrentSubPath())
        subPath->CubicTo(p[0], p[1], p[2], p[3], p[4], p[5]);
}

void CZR_NuboObjectImporterPdf::Rectangle(double x, double y, double width, double height)
{
    // The four corners each mapped, so a rotated or skewed rectangle keeps its shape.
    double p[8];
    if (!Map(x, y, p[0], p[1]) || !Map(x + width, y, p[2], p[3]) || !Map(x + width, y + height, p[4], p[5]) ||
        !Map(x, y + height, p[6], p[7]) || !EnsureShape())
        return;
    FinishSubPath();
    CZR_NuboPathList& list = m_shape->OwnPathList();
    list.BeginSubPath(p[0], p[1], CZR_NuboPathList::kEndClose);
    for (int i = 2; i < 8; i += 2)
        list.LineTo(p[i], p[i + 1]);
    list.EndSubPath(CZR_NuboPathList::kEndClose);
}

void CZR_NuboObjectImporterPdf::ClosePath()
{
    if (!m_shape)
        return;
    CZR_NuboPathList& list = m_shape->OwnPathList();
    if (list.CurrentSubPath())
        list.EndSubPath(CZR_NuboPathList::kEndClose);
}

CZR_NuboObjectShape* CZR_NuboObjectImporterPdf::FinishPath(bool filled)
{
    if (!m_shape || !m_pendingShape || !m_result)
        return nullptr;
    FinishSubPath();
    // The path that becomes a clip mask is an area as much as a filled one.
    if (filled || m_state->clipMaskFolder)
        CloseOpenSubPaths(m_shape->OwnPathList());
    CZR_NuboObjectShape* shape = m_shape;
    m_shape = nullptr;
    std::unique_ptr<CZR_NuboObject> owned = std::move(m_pendingShape);
    owned->UpdateBounds();
    bool added = false;
    if (m_state->clipMaskFolder) {
        added = m_state->clipMaskFolder->AddChild(std::move(owned));
        m_state->clipMaskFolder = nullptr;
    } else if (m_state->clipGroup) {
        added = AddToClipGroup(*m_state->clipGroup, std::move(owned));
    } else {
        added = m_result->AddChild(std::move(owned));
    }
    return added ? shape : nullptr;
}

void CZR_NuboObjectImporterPdf::EndPath()
{
    if (!m_shape)
        return;
    // A path ended without paint draws nothing; only one a clip was just set with (W n) becomes
    // that clip's mask.
    if (!m_state->clipMaskFolder) {
        m_shape = nullptr;
        m_pendingShape.reset();
        return;
    }
    (void)FinishPath(false);
}

CZR_NuboPdfGraphicsState* CZR_NuboObjectImporterPdf::GetGraphicsState()
{
    return m_state;
}

// ---- Paint ---------------------------------------------------------------------------------------------------------------

void CZR_NuboObjectImporterPdf::ApplyFill(CZR_NuboObjectShape& shape)
{
    switch (m_state->fillKind) {
    case kPdfFillSolid:
        shape.SetFillColor(m_state->fillColor);
        shape.SetFillType(kFillColor);
        break;
    case kPdfFillGradient:
        if (shape.SetGradient(m_state->gradient.get(), nullptr))
            shape.SetFillType(kFillGradient);
        break;
    default:
        shape.SetFillType(kFillNone);
        break;
    }
}

void CZR_NuboObjectImporterPdf::ApplyStroke(CZR_NuboObjectShape& shape, bool withWidth)
{
    if (m_state->strokeKind == 1) {
        shape.SetStrokeColor(m_state->strokeColor);
        shape.SetStrokeType(kStrokeColor);
        if (withWidth)
            (void)shape.SetStrokeWidth(m_state->strokeWidth);
    } else {
        shape.SetStrokeType(kStrokeNone);
    }
}

void CZR_NuboObjectImporterPdf::Stroke()
{
    CZR_NuboObjectShape* shape = FinishPath(false);
    if (!shape)
        return;
    shape->SetFillType(kFillNone);
    ApplyStroke(*shape, true);
}

void CZR_NuboObjectImporterPdf::Fill(int32_t evenOdd)
{
    if (!m_shape)
        return;
    // f covers what the nonzero winding rule covers; the model fills even-odd, so the outline
    // becomes that region's.
    if (!evenOdd && FillNonZeroAsEvenOdd(m_shape->OwnPathList(), kFillRuleTolerance, nullptr, &m_fillWork))
        m_shape->UpdateBounds();
    if (m_state->fillKind == kPdfFillPattern) {
        TilePattern();
        return;
    }
    CZR_NuboObjectShape* shape = FinishPath(true);
    if (!shape)
        return;
    ApplyFill(*shape);
    shape->SetStrokeType(kStrokeNone);
}

void CZR_NuboObjectImporterPdf::FillStroke(int32_t)
{
    if (!m_shape)
        return;
    if (m_state->fillKind == kPdfFillPattern) {
        // The pattern takes the path; the outline is stroked over its cells, as B paints it.
        FinishSubPath();
        std::unique_ptr<CZR_NuboObject> outline = m_pendingShape ? m_pendingShape->Clone(kCloneGeometry, 0) : nullptr;
        TilePattern();
        if (auto* copy = dynamic_cast<CZR_NuboObjectShape*>(outline.get())) {
            (void)outline.release();
            m_pendingShape.reset(copy);
            m_shape = copy;
            Stroke();
        }
        return;
    }
    CZR_NuboObjectShape* shape = FinishPath(true);
    if (!shape)
        return;
    ApplyFill(*shape);
    ApplyStroke(*shape, false);
}

void CZR_NuboObjectImporterPdf::TilePattern()
{
    CZR_PDFParser_Pattern* pattern = m_state->pattern;
    // Without a pattern the path goes on and the next paint takes it.
    if (!pattern)
        return;
    FinishSubPath();
    m_shape = nullptr;
    std::unique_ptr<CZR_NuboObjectShape> shape = std::move(m_pendingShape);
    if (!shape)
        return;
    if (pattern->patternType == 2 && pattern->shading) {
        // The path is the area the shading paints; it is closed as a fill paints it.
        CloseOpenSubPaths(shape->OwnPathList());
        shape->UpdateBounds();
        PaintShading(*pattern->shading, pattern->matrix, std::move(shape));
        return;
    }
    shape->UpdateBounds();
    const PathBox box = shape->OwnPathList().ControlBox();
    if (pattern->content.empty() || pattern->patternType != 1 || m_fillWork.Exhausted())
        return;
    // Pattern space maps through the pattern's matrix to the page's default space (where the
    // importer's points are), not to the user space in effect where the shape is filled: the
    // cells lie on the grid of their steps there.
    const double* place = pattern->matrix;
    double x0 = box.minX, y0 = box.minY, x1 = box.maxX, y1 = box.maxY;
    // The inverse is taken here rather than by CZR_Matrix2D, which refuses the small scales
    // writers give patterns drawn in units of a hundredth of a point or less (Inkscape's 0.0075):
    // only a matrix flat for its own size has none.
    const double det = place[0] * place[3] - place[1] * place[2];
    const double size = (std::fabs(place[0]) + std::fabs(place[1])) * (std::fabs(place[2]) + std::fabs(place[3]));
    if (!std::isfinite(det) || !(std::fabs(det) > 1e-9 * size))
        return;
    const double inv[6] = {place[3] / det,
                           -place[1] / det,
                           -place[2] / det,
                           place[0] / det,
                           (place[2] * place[5] - place[3] * place[4]) / det,
                           (place[1] * place[4] - place[0] * place[5]) / det};
    const double corners[4][2] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY},
                                  {box.minX, box.maxY}};
    x0 = y0 = INFINITY;
    x1 = y1 = -INFINITY;
    for (const auto& corner : corners) {
        const double ux = corner[0] * inv[0] + corner[1] * inv[2] + inv[4];
        const double uy = corner[0] * inv[1] + corner[1] * inv[3] + inv[5];
        x0 = std::min(x0, ux);
        x1 = std::max(x1, ux);
        y0 = std::min(y0, uy);
        y1 = std::max(y1, uy);
    }
    // The grid starts at the line at or before the area's edge, a line within a rounding past it
    // counting as on it: a writer's matrix a little off one (Ghostscript's 0.99998) puts the edge a
    // hair past a grid line, which would otherwise start a row of cells early (clipped away, but in
    // the box); and it stops before a cell whose box begins within that rounding of the far edge.
    const double* b = pattern->bbox;
    const double cellLeft = b[2] != b[0] ? std::min(b[0], b[2]) : 0.0;
    const double cellBottom = b[3] != b[1] ? std::min(b[1], b[3]) : 0.0;
    auto onGrid = [](double v, double step) {
        const double cells = std::floor(v / step + kTileRounding);
        return step > 0.0 && std::isfinite(cells) && std::fabs(cells) < 1e12 ? cells * step : v;
    };
    x0 = onGrid(x0, pattern->xStep);
    y0 = onGrid(y0, pattern->yStep);
    // Tiling stops before a cell whose near edge stands within the rounding of the far edge.
    x1 -= std::max(0.0, pattern->xStep) * kTileRounding + cellLeft;
    y1 -= std::max(0.0, pattern->yStep) * kTileRounding + cellBottom;
    // The cells fill the path only: they are clipped to it, as W n would clip them (a clip that
    // cuts nothing of them goes again at the end). The path is in the rule's region already.
    SaveState();
    m_pendingShape = std::move(shape);
    m_shape = m_pendingShape.get();
    Clip(1);
    CZR_NuboObjectGroup* cellClip = m_state->clipGroup;
    EndPath();
    if (cellClip)
        m_formClips.insert(cellClip);
    // The cells paint with colours of their own; the pattern does not fill them again.
    SaveState();
    double* m = m_state->matrix;
    m[0] = place[0], m[1] = place[1], m[2] = 0.0;
    m[3] = place[2], m[4] = place[3], m[5] = 0.0;
    m[6] = place[4], m[7] = place[5], m[8] = 1.0;
    m_state->fillKind = kPdfFillSolid;
    m_state->pattern = nullptr;
    (void)pattern->Tile(x0, y0, x1, y1);
    RestoreState();
    RestoreState();
}

void CZR_NuboObjectImporterPdf::Clip(int32_t evenOdd)
{
    if (!m_result)
        return;
    // W clips to what the nonzero rule covers, as f fills it.
    if (m_shape && !evenOdd && FillNonZeroAsEvenOdd(m_shape->OwnPathList(), kFillRuleTolerance, nullptr, &m_fillWork))
        m_shape->UpdateBounds();
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    group->SetName(Wide(u"<clipped>"));
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    folder->SetName(Wide(u"<ClipMask>"));
    if (m_shape) {
        m_shape->SetFillColor(0xFFFFFF);
        m_shape->SetFillType(kFillColor);
        m_shape->SetStrokeType(kStrokeNone);
    }
    CZR_NuboObjectGroupFolder* rawFolder = folder.get();
    CZR_NuboObjectGroup* rawGroup = group.get();
    (void)group->AddChild(std::move(folder));
    group->SetClipMode(1);
    // A clip within a clip joins the outer clip's content in paint order.
    const bool added = m_state->clipGroup ? AddToClipGroup(*m_state->clipGroup, std::move(group))
                                          : m_result->AddChild(std::move(group));
    if (!added)
        return;
    m_clipGroups.push_back(rawGroup);
    m_state->clipGroup = rawGroup;
    m_state->clipMaskFolder = rawFolder;
}

// ---- Colours, matrices and states ---------------------------------------------------------------------------------------

void CZR_NuboObjectImporterPdf::SetStrokeRgb(double r, double g, double b)
{
    m_state->strokeColor = PackTruncated(r, g, b);
    m_state->strokeKind = 1;
}

void CZR_NuboObjectImporterPdf::SetFillRgb(double r, double g, double b)
{
    m_state->fillColor = PackTruncated(r, g, b);
    m_state->fillKind = kPdfFillSolid;
}

void CZR_NuboObjectImporterPdf::SetPattern(CZR_PDFParser_Pattern* pattern)
{
    if (!pattern)
        return;
    m_patterns.emplace_back(pattern);
    m_state->fillKind = kPdfFillPattern;
    m_state->pattern = pattern;
}

void CZR_NuboObjectImporterPdf::ConcatMatrix(double a, double b, double c, double d, double e, double f)
{
    const double n[9] = {a, b, 0, c, d, 0, e, f, 1};
    const double* m = m_state->matrix;
    double out[9];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[row * 3 + col] = n[row * 3] * m[col] + n[row * 3 + 1] * m[3 + col] + n[row * 3 + 2] * m[6 + col];
    // A matrix that makes points infinite is not taken.
    for (double v : out)
        if (!std::isfinite(v))
            return;
    std::copy(out, out + 9, m_state->matrix);
}

void CZR_NuboObjectImporterPdf::SaveState()
{
    auto state = std::make_unique<CZR_NuboPdfGraphicsState>();
    std::copy(m_state->matrix, m_state->matrix + 9, state->matrix);
    state->fillColor = m_state->fillColor;
    state->strokeColor = m_state->strokeColor;
    state->strokeWidth = m_state->strokeWidth;
    state->pattern = m_state->pattern;
    state->clipGroup = m_state->clipGroup;
    state->clipMaskFolder = m_state->clipMaskFolder;
    state->softMaskClip = m_state->softMaskClip;
    state->clipBeforeSoftMask = m_state->clipBeforeSoftMask;
    state->fillKind = m_state->fillKind;
    state->strokeKind = m_state->strokeKind;
    m_states.push_back(std::move(state));
    m_state = m_states.back().get();
}

void CZR_NuboObjectImporterPdf::RestoreState()
{
    // The initial state stays: a restore without its save changes nothing.
    if (m_states.size() < 2)
        return;
    m_states.pop_back();
    m_state = m_states.back().get();
}

void CZR_NuboObjectImporterPdf::ApplyShading(const CZR_PDFParser_Gradient* gradient)
{
    if (!gradient || !m_result)
        return;
    CZR_NuboGradient& target = *m_state->gradient;
    target.ClearStops();
    if (gradient->shadingType == 2) {
        target.type = kGradientLinear;
        target.SetLinear(gradient->axial[0], gradient->axial[1], gradient->axial[2], gradient->axial[3]);
    } else if (gradient->shadingType == 3) {
        target.type = kGradientRadial;
        target.SetRadial(gradient->radial[0], gradient->radial[1], gradient->radial[2], gradient->radial[3],
                         gradient->radial[4], gradient->radial[5]);
    }
    for (const CZR_PDFParser_GradientStop& stop : gradient->stops)
        (void)target.SetStop(stop.color, static_cast<float>(stop.offset), 1.0f);
    // sh paints the shading in the current space over the clip (or its own box, or the page).
    const double* m = m_state->matrix;
    const double toPage[6] = {m[0], m[1], m[3], m[4], m[6], m[7]};
    PaintShading(*gradient, toPage, nullptr);
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectImporterPdf::ClipArea()
{
    std::vector<const CZR_NuboObject*> masks;
    for (CZR_NuboObject* group = m_state->clipGroup; group && IsClipGroup(group); group = group->GetParent())
        if (CZR_NuboObject* mask = MaskOf(*group))
            masks.push_back(mask);
    if (masks.empty())
        return nullptr;
    if (masks != m_clipAreaMasks || !m_clipArea) {
        m_clipAreaMasks.clear();
        auto area = std::make_unique<CZR_NuboObjectShape>();
        (void)area->OwnPathList().AppendCopies(&masks.front()->OwnPathList(), 0);
        area->UpdateBounds();
        for (size_t i = 1; i < masks.size() && area; ++i)
            area = AreaBooleanToShape(area.get(), const_cast<CZR_NuboObject*>(masks[i]), kClipIntersection,
                                      &m_fillWork);
        if (!area)
            return std::make_unique<CZR_NuboObjectShape>();
        // What is painted past the page shows nowhere, and a clip that reaches far past it (a vast
        // curve) flattens into points by its whole length at every shading painted under it.
        const double* p = m_pageBox;
        const PathBox box = area->OwnPathList().ControlBox();
        if (p[2] - p[0] > 0.0 && p[3] - p[1] > 0.0 &&
            (box.minX < p[0] - kBoxSlack || box.minY < p[1] - kBoxSlack || box.maxX > p[2] + kBoxSlack ||
             box.maxY > p[3] + kBoxSlack)) {
            const double identity[6] = {1, 0, 0, 1, 0, 0};
            std::unique_ptr<CZR_NuboObjectShape> page =
                PolygonShapeOf({{p[0], p[1]}, {p[2], p[1]}, {p[2], p[3]}, {p[0], p[3]}}, identity);
            area = page ? AreaBooleanToShape(area.get(), page.get(), kClipIntersection, &m_fillWork) : nullptr;
            if (!area)
                return std::make_unique<CZR_NuboObjectShape>();
            area->UpdateBounds();
        }
        m_clipArea = std::move(area);
        m_clipAreaMasks = std::move(masks);
    }
    auto copy = std::make_unique<CZR_NuboObjectShape>();
    (void)copy->OwnPathList().AppendCopies(&m_clipArea->OwnPathList(), 0);
    copy->UpdateBounds();
    return copy;
}

void CZR_NuboObjectImporterPdf::PaintShading(const CZR_PDFParser_Gradient& shading, const double* toPage,
                                             std::unique_ptr<CZR_NuboObjectShape> area)
{
    // A page past its work is refused: nothing more is worth painting.
    if (!m_result || !toPage || m_fillWork.Exhausted())
        return;
    ShadingFillSpec spec;
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(toPage[i]))
            return;
        spec.toPage[i] = toPage[i];
    }
    spec.type = shading.shadingType;
    if (spec.type == 2)
        std::copy(shading.axial, shading.axial + 4, spec.coords);
    else
        std::copy(shading.radial, shading.radial + 6, spec.coords);
    spec.extend[0] = shading.extend[0];
    spec.extend[1] = shading.extend[1];
    for (const CZR_PDFParser_GradientStop& stop : shading.stops)
        spec.stops.push_back({static_cast<float>(std::clamp(stop.offset, 0.0, 1.0)), stop.color, 1.0f});
    spec.representative = shading.RepresentativeColor();

    const bool painted = area != nullptr;
    std::unique_ptr<CZR_NuboObjectShape> clip = ClipArea();
    const double* b = shading.bbox;
    const std::vector<PointD> box = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
    if (!area) {
        if (clip) {
            area = std::move(clip);
        } else if (shading.hasBBox) {
            area = PolygonShapeOf(box, toPage);
        } else {
            const double identity[6] = {1, 0, 0, 1, 0, 0};
            const double* p = m_pageBox;
            area = PolygonShapeOf({{p[0], p[1]}, {p[2], p[1]}, {p[2], p[3]}, {p[0], p[3]}}, identity);
        }
    } else if (clip) {
        // A pattern fill under a clip paints the path within the clip.
        area = AreaBooleanToShape(area.get(), clip.get(), kClipIntersection, &m_fillWork);
    }
    // A function-based or mesh shading paints its own area only.
    if (area && shading.extent.size() >= 6) {
        std::vector<PointD> outline;
        for (size_t i = 0; i + 1 < shading.extent.size(); i += 2)
            outline.push_back({shading.extent[i], shading.extent[i + 1]});
        if (std::unique_ptr<CZR_NuboObjectShape> own = PolygonShapeOf(outline, toPage))
            area = AreaBooleanToShape(area.get(), own.get(), kClipIntersection, &m_fillWork);
    }
    if (painted && shading.hasBBox && area) {
        std::unique_ptr<CZR_NuboObjectShape> limit = PolygonShapeOf(box, toPage);
        area = AreaBooleanToShape(area.get(), limit.get(), kClipIntersection, &m_fillWork);
    }
    // An end that is not extended leaves the area beyond it unpainted.
    area = LimitToPaintedRegion(std::move(area), spec, &m_fillWork);
    if (!area || area->OwnPathList().Count() == 0)
        return;
    GiveShadingFill(*area, spec);
    area->UpdateBounds();
    const CZR_NuboObject* shape = area.get();
    // Within a clip it takes its place among the clip's content, so the order of painting stays.
    const bool added =
        m_state->clipGroup ? m_state->clipGroup->AddChild(std::move(area)) : m_result->AddChild(std::move(area));
    if (added)
        m_shaded.push_back(shape);
}

void CZR_NuboObjectImporterPdf::RemoveUnpaintedClips(CZR_NuboObject& parent,
                                                     std::unordered_set<const CZR_NuboObject*>& clipGroups)
{
    for (long i = static_cast<long>(parent.GetChildCount()) - 1; i >= 0; --i) {
        CZR_NuboObject* child = parent.GetChild(i);
        if (!clipGroups.count(child))
            continue;
        RemoveUnpaintedClips(*child, clipGroups);
        const bool painted = std::any_of(child->GetChildren().begin(), child->GetChildren().end(), [](const auto& each) {
            return dynamic_cast<CZR_NuboObjectGroupFolder*>(each.get()) == nullptr;
        });
        if (painted)
            continue;
        // Its mask would still give the page its box (a clip of the whole sheet, far off the page).
        clipGroups.erase(child);
        (void)parent.RemoveChild(child, true);
    }
}

namespace {

// The box of a mask that is a rectangle along the axes (one sub-path of four corners, closed or
// not); false for any other outline.
bool AxisRectangle(const CZR_NuboObject& mask, PathBox& box)
{
    const auto& subPaths = mask.OwnPathList().SubPaths();
    if (mask.GetChildCount() != 0 || subPaths.size() != 1)
        return false;
    const NodeVector& nodes = subPaths.front()->Nodes();
    if (nodes.size() < 4 || nodes.size() > 5)
        return false;
    box.Set(nodes.front()->x, nodes.front()->y);
    for (const auto& node : nodes) {
        if (node->IsControl())
            return false;
        box.Widen(node->x, node->y);
    }
    constexpr double kSame = 1e-6;
    for (const auto& node : nodes) {
        const bool onX = std::fabs(node->x - box.minX) <= kSame || std::fabs(node->x - box.maxX) <= kSame;
        const bool onY = std::fabs(node->y - box.minY) <= kSame || std::fabs(node->y - box.maxY) <= kSame;
        if (!onX || !onY)
            return false;
    }
    return box.maxX - box.minX > kSame && box.maxY - box.minY > kSame;
}

// Where an object can show: a clip group only within its mask.
PathBox VisibleBox(CZR_NuboObject& object)
{
    // Its own box only: measuring the boxes above it again for every object asked about went
    // over all the siblings each time.
    object.UpdateBoundsFromChildren();
    PathBox box = object.GetCurveBox();
    if (IsClipGroup(&object)) {
        if (CZR_NuboObject* mask = MaskOf(object)) {
            const PathBox& clip = mask->GetCurveBox();
            box.minX = std::max(box.minX, clip.minX);
            box.minY = std::max(box.minY, clip.minY);
            box.maxX = std::min(box.maxX, clip.maxX);
            box.maxY = std::min(box.maxY, clip.maxY);
        }
    }
    return box;
}

} // namespace

void CZR_NuboObjectImporterPdf::ClipToFormBox(double x, double y, double width, double height)
{
    // A path under construction when the form is drawn stays its caller's, unclipped.
    if (m_shape || !m_result)
        return;
    Rectangle(x, y, width, height);
    Clip(0);
    CZR_NuboObjectGroup* group = m_state->clipGroup;
    EndPath();
    if (group)
        m_formClips.insert(group);
}

void CZR_NuboObjectImporterPdf::DissolveFormClipsThatCutNothing(CZR_NuboObject& parent,
                                                                std::unordered_set<const CZR_NuboObject*>& clipGroups)
{
    constexpr double kRounding = 0.01; // points
    // Which clips go is decided first; their contents then take their places in one pass over the
    // parent's children, and the boxes are measured once. Taken out one by one, each removal united
    // the boxes of every sibling again: a form placed many thousand times took minutes.
    std::vector<char> dissolved(parent.GetChildCount(), 0);
    bool any = false;
    for (long i = static_cast<long>(parent.GetChildCount()) - 1; i >= 0; --i) {
        CZR_NuboObject* child = parent.GetChild(i);
        if (!clipGroups.count(child))
            continue;
        DissolveFormClipsThatCutNothing(*child, clipGroups);
        CZR_NuboObject* mask = MaskOf(*child);
        PathBox box;
        if (!m_formClips.count(child) || !mask || !AxisRectangle(*mask, box))
            continue;
        bool within = true;
        for (const auto& each : child->GetChildren()) {
            if (dynamic_cast<CZR_NuboObjectGroupFolder*>(each.get()))
                continue;
            const PathBox shown = VisibleBox(*each);
            within = within && shown.minX >= box.minX - kRounding && shown.minY >= box.minY - kRounding &&
                     shown.maxX <= box.maxX + kRounding && shown.maxY <= box.maxY + kRounding;
        }
        // The form's box cuts nothing of what it drew: its content takes the clip's place.
        if (!within)
            continue;
        dissolved[static_cast<size_t>(i)] = 1;
        any = true;
    }
    if (!any)
        return;
    // The content leaves its clip with the clip's own transform in its geometry, as a removal
    // gives it; what lies above the parent stays above it. With a transform above the parent the
    // contents are moved as before, one by one.
    const bool plainAbove = parent.GetChildCount() > 0 && parent.GetChild(0)->GetParentMatrix().IsIdentity();
    // Each content taken out of its clip would measure its clip and every sibling again: the
    // boxes above are measured once, when all have moved.
    NuboDeferredAncestorBounds boxesOnce;
    if (!plainAbove) {
        for (long i = static_cast<long>(parent.GetChildCount()) - 1; i >= 0; --i) {
            if (!dissolved[static_cast<size_t>(i)])
                continue;
            CZR_NuboObject* child = parent.GetChild(i);
            std::vector<CZR_NuboObject*> content;
            for (const auto& each : child->GetChildren())
                if (!dynamic_cast<CZR_NuboObjectGroupFolder*>(each.get()))
                    content.push_back(each.get());
            long at = i;
            for (CZR_NuboObject* each : content) {
                std::unique_ptr<CZR_NuboObject> moved = child->RemoveChild(each, false);
                if (moved && parent.InsertChild(std::move(moved), at))
                    ++at;
            }
            clipGroups.erase(child);
            (void)parent.RemoveChild(child, true);
        }
        return;
    }
    NuboOwnedObjectList children = parent.ReleaseChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        std::unique_ptr<CZR_NuboObject>& child = children[i];
        if (!dissolved[i]) {
            (void)parent.AddChild(std::move(child));
            continue;
        }
        std::vector<CZR_NuboObject*> content;
        for (const auto& each : child->GetChildren())
            if (!dynamic_cast<CZR_NuboObjectGroupFolder*>(each.get()))
                content.push_back(each.get());
        for (CZR_NuboObject* each : content)
            if (std::unique_ptr<CZR_NuboObject> moved = child->RemoveChild(each, false))
                (void)parent.AddChild(std::move(moved));
        clipGroups.erase(child.get());
        child.reset();
    }
}

void CZR_NuboObjectImporterPdf::DissolveSelfClipped(CZR_NuboObject& parent,
                                                    const std::unordered_set<const CZR_NuboObject*>& clipGroups,
                                                    const std::unordered_set<const CZR_NuboObject*>& shaded)
{
    for (long i = 0; i < static_cast<long>(parent.GetChildCount()); ++i) {
        CZR_NuboObject* child = parent.GetChild(i);
        if (!clipGroups.count(child))
            continue;
        DissolveSelfClipped(*child, clipGroups, shaded);
        std::vector<CZR_NuboObject*> content;
        bool onlyShaded = true;
        for (const auto& each : child->GetChildren()) {
            if (dynamic_cast<CZR_NuboObjectGroupFolder*>(each.get()))
                continue;
            content.push_back(each.get());
            onlyShaded = onlyShaded && shaded.count(each.get()) > 0;
        }
        if (content.empty() || !onlyShaded)
            continue;
        long at = i;
        for (CZR_NuboObject* each : content) {
            std::unique_ptr<CZR_NuboObject> moved = child->RemoveChild(each, false);
            if (moved && parent.InsertChild(std::move(moved), at))
                ++at;
        }
        (void)parent.RemoveChild(child, true);
        i = at - 1;
    }
}

bool CZR_NuboObjectImporterPdf::VisiblePixels(const CZR_Matrix2D& toPage, int width, int height, int bitsPerPixel,
                                              PixelRect& keep, double* square) const
{
    if (bitsPerPixel < 8 || bitsPerPixel % 8 != 0)
        return false;
    // What shows lies on the page.
    const double* p = m_pageBox;
    if (!(p[2] - p[0] > 0.0) || !(p[3] - p[1] > 0.0))
        return false;
    PathBox visible;
    visible.minX = p[0];
    visible.minY = p[1];
    visible.maxX = p[2];
    visible.maxY = p[3];
    // The visible box in the unit square the picture fills, then in pixels (rows from the top).
    CZR_Matrix2D toUnit = toPage;
    if (!toUnit.Invert())
        return false;
    double u0 = std::numeric_limits<double>::max(), v0 = u0, u1 = -u0, v1 = -u0;
    for (const PointD& corner : {PointD{visible.minX, visible.minY}, PointD{visible.maxX, visible.minY},
                                 PointD{visible.maxX, visible.maxY}, PointD{visible.minX, visible.maxY}}) {
        const double u = corner.x * toUnit.m[0][0] + corner.y * toUnit.m[1][0] + toUnit.m[2][0];
        const double v = corner.x * toUnit.m[0][1] + corner.y * toUnit.m[1][1] + toUnit.m[2][1];
        if (!std::isfinite(u) || !std::isfinite(v))
            return false;
        u0 = std::min(u0, u);
        u1 = std::max(u1, u);
        v0 = std::min(v0, v);
        v1 = std::max(v1, v);
    }
    u0 = std::clamp(u0, 0.0, 1.0);
    u1 = std::clamp(u1, 0.0, 1.0);
    v0 = std::clamp(v0, 0.0, 1.0);
    v1 = std::clamp(v1, 0.0, 1.0);
    keep.left = std::clamp(static_cast<int>(std::floor(u0 * width)), 0, width);
    keep.right = std::clamp(static_cast<int>(std::ceil(u1 * width)), keep.left, width);
    keep.top = std::clamp(static_cast<int>(std::floor((1.0 - v1) * height)), 0, height);
    keep.bottom = std::clamp(static_cast<int>(std::ceil((1.0 - v0) * height)), keep.top, height);
    if (u0 >= u1 || v0 >= v1)
        keep = {};
    // Whole pixels only run past the page by less than one of them.
    if (keep.left == 0 && keep.top == 0 && keep.right == width && keep.bottom == height)
        return false;
    square[0] = u0;
    square[1] = v0;
    square[2] = u1;
    square[3] = v1;
    return true;
}

void CZR_NuboObjectImporterPdf::PlaceImage(const CZR_PDFParser_Image* image)
{
    if (!image || !image->raster || !m_result)
        return;
    // In a soft mask's group a picture shows its place: the unit square it fills.
    if (m_softMask) {
        if (m_shape)
            return;
        Rectangle(0.0, 0.0, 1.0, 1.0);
        const uint32_t fill = m_state->fillColor;
        const int32_t kind = m_state->fillKind;
        m_state->fillColor = 0xFFFFFF;
        m_state->fillKind = kPdfFillSolid;
        Fill(1);
        m_state->fillColor = fill;
        m_state->fillKind = kind;
        return;
    }
    CZR_Image& decoded = *image->raster;
    const int width = decoded.GetWidth();
    const int height = decoded.GetHeight();
    if (width <= 0 || height <= 0)
        return;
    // A picture placed far larger than the area that shows (the page, narrowed by the clips) keeps
    // the pixels that show: its box would otherwise reach past everything that is seen.
    const double* m = m_state->matrix;
    CZR_Matrix2D current(m[0], m[1], m[3], m[4], m[6], m[7]);
    CZR_Image cropped;
    PixelRect keep;
    double square[4] = {};
    if (VisiblePixels(current, width, height, decoded.GetBitsPerPixel(), keep, square)) {
        if (keep.Width() <= 0 || keep.Height() <= 0)
            return;
        // The pixels kept go onto the part of the unit square that lies on the page: a pixel of a
        // coarse picture would otherwise still reach far past it. They move by less than a pixel.
        const CZR_Matrix2D part(square[2] - square[0], 0.0, 0.0, square[3] - square[1], square[0], square[1]);
        current = CZR_NuboObject::MultiplyMatrix3x3(part, current);
    } else {
        keep = {0, 0, width, height};
    }
    // An image mask paints the fill colour where it is opaque.
    CZR_Image painted;
    const bool placedBefore =
        image->source && m_pictures.count({image->source, image->imageMask ? m_state->fillColor : 0u}) > 0;
    if (image->imageMask && decoded.GetBitsPerPixel() == 32 && !placedBefore) {
        if (!painted.Create(width, height, 32, decoded.GetPixels()))
            return;
        painted.SetDpi(72, 72);
        const uint32_t color = m_state->fillColor;
        uint8_t* pixel = painted.GetPixels();
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i, pixel += 4) {
            pixel[0] = uint8_t(color & 0xFF);
            pixel[1] = uint8_t((color >> 8) & 0xFF);
            pixel[2] = uint8_t((color >> 16) & 0xFF);
        }
    }
    // A picture placed again (the same image object, a mask in the same colour) shares the file
    // the first placement stored: storing means encoding and writing it.
    const std::pair<const void*, uint32_t> key{image->source, image->imageMask ? m_state->fillColor : 0u};
    const bool whole = keep.left == 0 && keep.top == 0 && keep.right == width && keep.bottom == height;
    std::unique_ptr<CZR_NuboObject> object;
    const auto stored = image->source && whole ? m_pictures.find(key) : m_pictures.end();
    if (stored != m_pictures.end()) {
        object = stored->second->Clone(kCloneGeometry, kCopyStroke | kCopyFill | kCopyNames | kCopyStyle);
        if (!object)
            return;
    } else {
        CZR_Image* raster = painted.GetPixels() ? &painted : &decoded;
        if (!whole) {
            // Rows are whole pixels of at least one byte here (VisiblePixels asks for that).
            const size_t pixelBytes = size_t(raster->GetBytesPerPixel());
            const size_t rowBytes = size_t(raster->GetRowBytes());
            if (!cropped.Create(keep.Width(), keep.Height(), raster->GetBitsPerPixel()))
                return;
            for (int row = 0; row < keep.Height(); ++row)
                std::memcpy(cropped.GetPixels() + size_t(row) * size_t(keep.Width()) * pixelBytes,
                            raster->GetPixels() + size_t(keep.top + row) * rowBytes + size_t(keep.left) * pixelBytes,
                            size_t(keep.Width()) * pixelBytes);
            cropped.SetHasAlpha(raster->HasAlpha());
            cropped.SetDpi(raster->GetDpiX(), raster->GetDpiY());
            raster = &cropped;
        }
        auto picture = std::make_unique<CZR_NuboObjectImage>();
        picture->TakeNewNumbers();
        if (!picture->SetImage(*raster, kKeepPictureFile))
            return;
        picture->UpdateBounds();
        if (image->source && whole)
            m_pictures[key] = picture->Clone(kCloneGeometry, kCopyStroke | kCopyFill | kCopyNames | kCopyStyle);
        object = std::move(picture);
    }
    object->UpdateBounds();
    const PathBox natural = object->GetAnchorBox();
    const double naturalWidth = natural.maxX - natural.minX;
    const double naturalHeight = natural.maxY - natural.minY;
    if (!(naturalWidth > 0.0) || !(naturalHeight > 0.0))
        return;
    // The picture onto the unit square, first row at the top, then into place by the current
    // matrix: PDF's image placement.
    const CZR_Matrix2D unit(1.0 / naturalWidth, 0.0, 0.0, -1.0 / naturalHeight, -natural.minX / naturalWidth,
                            1.0 + natural.minY / naturalHeight);
    const CZR_Matrix2D full = CZR_NuboObject::MultiplyMatrix3x3(unit, current);
    if (!full.IsFinite())
        return;
    object->ApplyMatrix(full, kMatrixCommit);
    if (m_state->clipGroup)
        (void)AddToClipGroup(*m_state->clipGroup, std::move(object));
    else
        (void)m_result->AddChild(std::move(object));
}

// ---- Soft masks ----------------------------------------------------------------------------------------------------------

namespace {

std::unique_ptr<CZR_NuboObjectShape> CopyOfOutline(CZR_NuboObject& object)
{
    auto copy = std::make_unique<CZR_NuboObjectShape>();
    (void)copy->OwnPathList().AppendCopies(&object.OwnPathList(), 0);
    copy->UpdateBounds();
    return copy;
}

// Whether a painted shape shows through a mask: in a luminosity mask any colour but black (a
// gradient with a stop that is not black), in an alpha mask any fill. 0 paints nothing, 1
// shows, -1 hides what lay under it.
int MaskPaint(const CZR_NuboObject& shape, bool luminosity)
{
    int32_t type = kFillNone;
    (void)shape.GetFillType(type);
    if (type == kFillNone)
        return 0;
    if (!luminosity)
        return 1;
    if (type == kFillGradient) {
        CZR_NuboGradient* gradient = nullptr;
        if (shape.GetGradient(gradient) != kResultOne || !gradient)
            return 1;
        for (size_t i = 0; i < gradient->GetStopCount(); ++i)
            if (const CZR_NuboGradientStop* stop = gradient->GetStop(i); stop && (stop->color & 0xFFFFFF) != 0)
                return 1;
        return -1;
    }
    COLORREF color = 0;
    if (type == kFillColor && shape.GetFillColor(color) == kResultOne)
        return (color & 0xFFFFFF) != 0 ? 1 : -1;
    return 1;
}

// A mask's outline is made of at most this many of its group's shapes (each is one boolean
// operation); what the group paints beyond them is left out of it.
constexpr size_t kMaxMaskShapes = 2000;

// What a mask's group shows, in the order it painted: each shape (within the clips it was
// painted under) adds its area or takes it away.
void AddMaskArea(CZR_NuboObject& parent, bool luminosity, CZR_NuboObject* clip,
                 std::unique_ptr<CZR_NuboObjectShape>& area, size_t& budget, FillRuleWork& work)
{
    for (long i = 0; i < static_cast<long>(parent.GetChildCount()) && budget > 0; ++i) {
        CZR_NuboObject* child = parent.GetChild(i);
        if (dynamic_cast<CZR_NuboObjectGroupFolder*>(child))
            continue;
        if (IsClipGroup(child)) {
            CZR_NuboObject* mask = MaskOf(*child);
            if (!mask)
                continue;
            std::unique_ptr<CZR_NuboObjectShape> inner =
                clip ? AreaBooleanToShape(mask, clip, kClipIntersection, &work) : CopyOfOutline(*mask);
            if (inner && inner->OwnPathList().Count() > 0)
                AddMaskArea(*child, luminosity, inner.get(), area, budget, work);
            continue;
        }
        if (child->GetChildCount() > 0) {
            AddMaskArea(*child, luminosity, clip, area, budget, work);
            continue;
        }
        const int paint = MaskPaint(*child, luminosity);
        if (paint == 0 || (paint < 0 && !area))
            continue;
        --budget;
        std::unique_ptr<CZR_NuboObjectShape> piece =
            clip ? AreaBooleanToShape(child, clip, kClipIntersection, &work) : CopyOfOutline(*child);
        if (!piece || piece->OwnPathList().Count() == 0)
            continue;
        if (!area)
            area = std::move(piece);
        else
            area = AreaBooleanToShape(area.get(), piece.get(), paint > 0 ? kClipUnion : kClipAMinusB, &work);
    }
}

} // namespace

void CZR_NuboObjectImporterPdf::BeginSoftMask(int32_t kind)
{
    if (!m_result || m_softMask)
        return;
    if (kind == 0) {
        // The clip the mask set ends; clips set after it within its level stay as they are.
        if (m_state->softMaskClip && m_state->clipGroup == m_state->softMaskClip)
            m_state->clipGroup = m_state->clipBeforeSoftMask;
        m_state->softMaskClip = nullptr;
        m_state->clipBeforeSoftMask = nullptr;
        return;
    }
    auto group = std::make_unique<SoftMaskGroup>();
    group->luminosity = kind == 1;
    group->page = std::move(m_result);
    group->pendingShape = std::move(m_pendingShape);
    group->shape = m_shape;
    group->clipGroups = m_clipGroups.size();
    group->shaded = m_shaded.size();
    m_shape = nullptr;
    m_result = std::make_unique<CZR_NuboObjectGroup>();
    SaveState();
    group->states = m_states.size();
    m_softMask = std::move(group);
    // The group draws from the initial state, in the space the mask was set in.
    m_state->clipGroup = nullptr;
    m_state->clipMaskFolder = nullptr;
    m_state->softMaskClip = nullptr;
    m_state->clipBeforeSoftMask = nullptr;
    m_state->pattern = nullptr;
    m_state->fillColor = m_state->strokeColor = 0;
    m_state->fillKind = kPdfFillSolid;
    m_state->strokeKind = 1;
}

void CZR_NuboObjectImporterPdf::EndSoftMask()
{
    if (!m_softMask)
        return;
    std::unique_ptr<SoftMaskGroup> group = std::move(m_softMask);
    while (m_states.size() > group->states)
        RestoreState();
    RestoreState();
    std::unique_ptr<CZR_NuboObjectGroup> drawn = std::move(m_result);
    m_result = std::move(group->page);
    m_pendingShape = std::move(group->pendingShape);
    m_shape = group->shape;
    // Nothing of the group's own tree stays known.
    m_clipGroups.resize(std::min(m_clipGroups.size(), group->clipGroups));
    m_shaded.resize(std::min(m_shaded.size(), group->shaded));
    std::vector<CZR_NuboObject*> pending = {drawn.get()};
    while (!pending.empty()) {
        CZR_NuboObject* object = pending.back();
        pending.pop_back();
        m_formClips.erase(object);
        for (const auto& child : object->GetChildren())
            pending.push_back(child.get());
    }
    std::unique_ptr<CZR_NuboObjectShape> area;
    size_t budget = kMaxMaskShapes;
    AddMaskArea(*drawn, group->luminosity, nullptr, area, budget, m_fillWork);
    drawn.reset();
    m_clipAreaMasks.clear();
    m_clipArea.reset();
    // A mask set while another holds replaces it.
    if (m_state->softMaskClip && m_state->clipGroup == m_state->softMaskClip)
        m_state->clipGroup = m_state->clipBeforeSoftMask;
    CZR_NuboObjectGroup* before = m_state->clipGroup;
    // The path under construction stays the page's.
    std::unique_ptr<CZR_NuboObjectShape> waiting = std::move(m_pendingShape);
    CZR_NuboObjectShape* waitingShape = m_shape;
    const bool showsNothing = !area || area->OwnPathList().Count() == 0;
    if (!showsNothing) {
        area->UpdateBounds();
        m_pendingShape = std::move(area);
        m_shape = m_pendingShape.get();
    } else {
        m_shape = nullptr;
    }
    // The outline made by the booleans is an even-odd region already.
    Clip(1);
    if (m_shape)
        EndPath();
    m_state->clipMaskFolder = nullptr;
    m_pendingShape = std::move(waiting);
    m_shape = waitingShape;
    if (m_state->clipGroup == before)
        return;
    m_state->softMaskClip = m_state->clipGroup;
    m_state->clipBeforeSoftMask = before;
    if (showsNothing)
        m_hiddenClips.insert(m_state->clipGroup);
}

void CZR_NuboObjectImporterPdf::RemoveHiddenClips(CZR_NuboObject& parent)
{
    for (long i = static_cast<long>(parent.GetChildCount()) - 1; i >= 0; --i) {
        CZR_NuboObject* child = parent.GetChild(i);
        if (m_hiddenClips.count(child))
            (void)parent.RemoveChild(child, true);
        else if (child->GetChildCount() > 0)
            RemoveHiddenClips(*child);
    }
}
