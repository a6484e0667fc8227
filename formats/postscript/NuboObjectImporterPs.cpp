#include "formats/postscript/NuboObjectImporterPs.h"

#include "formats/postscript/PostscriptGlyphWidths.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "platform/system/FileSystem.h"
#include "postscript/PostscriptVM.h"
#include "postscript/PostscriptVM_GState.h"

#include <cmath>
#include <cstdio>

namespace {

using Self = CZR_NuboObjectImporterPs;

constexpr double kUnitsPerPoint = 96.0 / 72.0;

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
    std::unique_ptr<CZR_NuboObject> result = ImportStream(file, flags);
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
    bool ran = false;
    {
        CZR_PostscriptVM vm;
        if (m_limits)
            vm.SetLimits(*m_limits);
        vm.m_client = this;
        vm.m_onSetColor = [](double r, double g, double b, void* client) { static_cast<Self*>(client)->OnSetColor(r, g, b); };
        vm.m_onStroke = [](CZR_PostscriptVM_Path* path, void* client) { static_cast<Self*>(client)->OnStroke(path); };
        vm.m_onFill = [](CZR_PostscriptVM_Path* path, void* client) { static_cast<Self*>(client)->OnFill(path); };
        vm.m_onClip = [](CZR_PostscriptVM_Path* path, void* client) { static_cast<Self*>(client)->OnClip(path); };
        vm.m_onEndCompound = [](void* client) { static_cast<Self*>(client)->OnEndCompound(); };
        // Text draws nothing here, but it moves the current point as far as its glyphs advance.
        PostscriptGlyphWidths widths;
        m_glyphWidths = &widths;
        vm.m_glyphWidth = [](const char* font, int32_t code, void* client) {
            return static_cast<Self*>(client)->m_glyphWidths->Width(font, code);
        };
        ran = file && vm.Run(file);
        m_glyphWidths = nullptr;
    }
    (void)ran;
    m_currentShape = nullptr;
    m_compoundShape = nullptr;
    std::unique_ptr<CZR_NuboObjectGroup> group = std::move(m_group);
    // A run that painted nothing imports nothing, however it ended; a run stopped by an error keeps
    // what it painted before.
    if (!group || group->GetChildCount() == 0)
        return nullptr;
    group->UpdateBounds();
    const PathBox box = group->GetCurveBox();
    if (!std::isfinite(box.minX) || !std::isfinite(box.maxX) || !std::isfinite(box.minY) || !std::isfinite(box.maxY))
        return nullptr;
    // The box's left edge goes to x 0 and the y axis turns over within the box.
    group->MoveAndFlip(box.minX, box.maxX, box.minY, box.maxY, true);
    group->UpdateBounds();
    return group;
}

void CZR_NuboObjectImporterPs::OnSetColor(double red, double green, double blue)
{
    m_paintColor = ToByte(red) | ToByte(green) << 8 | ToByte(blue) << 16;
}

CZR_NuboObjectShape* CZR_NuboObjectImporterPs::PaintPath(CZR_PostscriptVM_Path* path, bool filled)
{
    if (!path || !m_group)
        return nullptr;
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
    const double s = m_unitScale;
    for (const CZR_PostscriptVM_SubPath& subPath : path->m_subPaths) {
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
    // A new shape joins the group; a compound shape that is already there takes the sub-paths.
    if (owned) {
        shape->SetFillType(kFillNone);
        shape->SetStrokeType(kStrokeNone);
        if (list.Count() == 0 || !m_group->AddChild(std::move(owned))) {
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

void CZR_NuboObjectImporterPs::OnFill(CZR_PostscriptVM_Path* path)
{
    if (CZR_NuboObjectShape* shape = PaintPath(path, true)) {
        shape->SetFillType(kFillColor);
        shape->SetFillColor(m_paintColor);
    }
}

void CZR_NuboObjectImporterPs::OnClip(CZR_PostscriptVM_Path*) {}

void CZR_NuboObjectImporterPs::OnEndCompound()
{
    m_compoundShape = nullptr;
}
