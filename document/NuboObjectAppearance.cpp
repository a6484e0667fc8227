// How an object is filled, stroked and cut, the outlines of the shadow styles, and copying
// appearance from one object to another.
//
// Setters of values that stand for a mixed selection (fill type 4, stroke type 3, cut/draw type
// 7, style 4) ignore them: the panels hand such summaries back unchanged.

#include "document/NuboObject.h"
#include "document/NuboObjectFields.h"

#include "core/DocumentUnits.h"
#include "core/Gradient.h"
#include "document/NuboObjectPattern.h"
#include "document/LineStyle.h"
#include "document/PenLibrary.h"
#include "document/services/EffectSettings.h"
#include "document/NuboObjectLivarot.h"
#include "document/NuboObjectShape.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "operations/clipper/ClipperBridge.h"
#include "operations/offset/NuboObjectUtilsOffset.h"

#include <cmath>

namespace {

constexpr double kSteppedShadowStep = 5.0;

using nubo_object_fields::Change;
using nubo_object_fields::ReportOne;

} // namespace

// ---- Predicates ----------------------------------------------------------------------------------

bool CZR_NuboObject::IsCuttable() const
{
    if (!m_visible || Extra().outlineReplacement || m_cutDrawType == kCutDrawPrintCutPrint)
        return false;
    for (const CZR_NuboSubPath* subPath : GetPathList(kOutlineDisplayed)->SubPaths())
        if (subPath->NodeCount() >= 2)
            return true;
    return false;
}

bool CZR_NuboObject::IsPrintable() const
{
    return m_visible && !Extra().outlineReplacement && m_cutDrawType != kCutDrawPrintCutCut &&
           m_cutDrawType != kCutDrawColorLayerKeyCut;
}

bool CZR_NuboObject::HasStroke() const
{
    return m_visible && !Extra().outlineReplacement && m_strokeType != kStrokeNone;
}
bool CZR_NuboObject::HasFill() const
{
    return m_visible && !Extra().outlineReplacement && m_fillType != kFillNone;
}

// ---- Fill ----------------------------------------------------------------------------------------

int32_t CZR_NuboObject::GetFillColor(COLORREF& out) const
{
    return ReportOne(out, m_fillColor);
}

void CZR_NuboObject::SetFillColor(COLORREF color)
{
    if (m_fillColor == color)
        return;
    SetModified();
    m_fillColor = color;
    if (Extra().latticeObject)
        Extra().latticeObject->SetFillColor(color);
}

int32_t CZR_NuboObject::GetFillType(int32_t& out) const
{
    return ReportOne(out, m_fillType);
}

void CZR_NuboObject::SetFillType(int32_t type)
{
    if (type == kFillMixed)
        return;
    if (m_fillType != type) {
        SetModified();
        m_fillType = type;
        if (Extra().latticeObject)
            Extra().latticeObject->SetFillType(type);
        if (Extra().lineFillObject)
            Extra().lineFillObject->SetFillType(type);
    }
    if (type == kFillNone) {
        m_gradient.reset();
        if (m_extras)
            m_extras->patternObject.reset();
    }
}

int32_t CZR_NuboObject::GetFillAlpha(double& out) const
{
    return ReportOne(out, m_fillAlpha);
}

bool CZR_NuboObject::SetFillAlpha(double alpha)
{
    const bool valid = alpha >= 0.0;
    if (!valid)
        alpha = 0.0;
    if (m_fillAlpha != alpha) {
        m_fillAlpha = alpha;
        SetModified();
    }
    return valid;
}

int32_t CZR_NuboObject::GetGradient(CZR_NuboGradient*& out) const
{
    out = m_gradient.get();
    return kResultOne;
}

bool CZR_NuboObject::SetGradient(const CZR_NuboGradient* gradient, const PathBox* box)
{
    if (!gradient) {
        m_gradient.reset();
        return false;
    }
    if (!m_gradient)
        m_gradient = std::make_unique<CZR_NuboGradient>();
    if (gradient != m_gradient.get())
        m_gradient->CopyFrom(*gradient);
    if (box)
        m_gradient->FitToBounds(box->minX, box->minY, box->maxX, box->maxY);
    SetModified();
    return true;
}

void CZR_NuboObject::SetGradientPoints(double x1, double y1, double x2, double y2)
{
    if (m_gradient)
        m_gradient->SetFromInches(x1, y1, x2, y2);
}

// A pattern fill is held by a pattern object of the object's own, made from a copy of the record.
bool CZR_NuboObject::SetFillPattern(const CZR_NuboFillPattern* pattern)
{
    if (Extra().latticeObject)
        Extra().latticeObject->SetFillPattern(pattern);
    if (!pattern) {
        if (m_extras)
            m_extras->patternObject.reset();
        return true;
    }
    // The record may be the one the current pattern object holds: copied before that one goes.
    auto object = std::make_unique<CZR_NuboObjectPattern>();
    object->SetPattern(*pattern, this);
    MutableExtra().patternObject = std::move(object);
    AddFont(pattern->designId, true);
    SetModified();
    return true;
}

int32_t CZR_NuboObject::GetFillPattern(CZR_NuboFillPattern*& out) const
{
    auto* object = static_cast<CZR_NuboObjectPattern*>(Extra().patternObject.get());
    out = object ? &object->GetRecord() : nullptr;
    return object ? kResultOne : kResultNothing;
}

CZR_NuboObject* CZR_NuboObject::GetPatternObject() const
{
    return Extra().patternObject.get();
}

// ---- Stroke --------------------------------------------------------------------------------------

int32_t CZR_NuboObject::GetStrokeColor(COLORREF& out) const
{
    out = (m_strokeType == kStrokePen && m_pen) ? m_pen->color : m_strokeColor;
    return kResultOne;
}

void CZR_NuboObject::SetStrokeColor(COLORREF color)
{
    if (m_strokeColor == color)
        return;
    SetModified();
    m_strokeColor = color;
    for (CZR_NuboObject* derived : {Extra().latticeObject.get(), Extra().rhinestoneObject.get(), Extra().lineFillObject.get()})
        if (derived)
            derived->SetStrokeColor(color);
}

int32_t CZR_NuboObject::GetStrokeType(int32_t& out) const
{
    return ReportOne(out, m_strokeType);
}

void CZR_NuboObject::SetStrokeType(int32_t type)
{
    if (type == kStrokeMixed || m_strokeType == type)
        return;
    SetModified();
    m_strokeType = type;
    for (CZR_NuboObject* derived : {Extra().latticeObject.get(), Extra().rhinestoneObject.get(), Extra().lineFillObject.get()})
        if (derived)
            derived->SetStrokeType(type);
    if (type == kStrokePen) {
        if (CZR_NuboPenLibrary* library = GetUserPenSet())
            SetPen(library->FindClosestPen(m_strokeColor));
    }
}

int32_t CZR_NuboObject::GetPen(CZR_NuboPen*& out) const
{
    out = m_pen.get();
    return kResultOne;
}

void CZR_NuboObject::SetPen(const CZR_NuboPen* pen)
{
    if (!pen) {
        m_pen.reset();
        return;
    }
    if (!m_pen)
        m_pen = std::make_unique<CZR_NuboPen>();
    if (m_pen->id != pen->id)
        SetModified();
    if (pen != m_pen.get()) {
        m_pen->color = pen->color;
        m_pen->name = pen->name;
        m_pen->setName = pen->setName;
        m_pen->id = pen->id;
        m_pen->setId = pen->setId;
    }
    m_strokeColor = m_pen->color;
    for (CZR_NuboObject* derived : {Extra().latticeObject.get(), Extra().rhinestoneObject.get(), Extra().lineFillObject.get()})
        if (derived)
            derived->SetPen(m_pen.get());
}

int32_t CZR_NuboObject::GetStrokeWidth(double& out) const
{
    return ReportOne(out, m_strokeWidth);
}

bool CZR_NuboObject::SetStrokeWidth(double width)
{
    if (!(width > 0.0))
        return false;
    if (m_strokeWidth != width) {
        m_strokeWidth = width;
        if (Extra().lineFillObject)
            Extra().lineFillObject->SetStrokeWidth(width);
        SetModified();
    }
    return true;
}

int32_t CZR_NuboObject::GetStrokeAlpha(double& out) const
{
    return ReportOne(out, m_strokeAlpha);
}

bool CZR_NuboObject::SetStrokeAlpha(double alpha)
{
    const bool valid = alpha >= 0.0;
    if (!valid)
        alpha = 0.0;
    if (m_strokeAlpha != alpha) {
        m_strokeAlpha = alpha;
        SetModified();
    }
    if (Extra().lineFillObject)
        Extra().lineFillObject->SetStrokeAlpha(alpha);
    return valid;
}

int32_t CZR_NuboObject::GetLineCap(int32_t& out) const
{
    return ReportOne(out, m_strokeCap);
}

void CZR_NuboObject::SetLineCap(int32_t cap)
{
    if (Change(m_strokeCap, cap))
        SetModified();
}

int32_t CZR_NuboObject::GetLineJoin(int32_t& out) const
{
    return ReportOne(out, m_strokeJoin);
}

void CZR_NuboObject::SetLineJoin(int32_t join)
{
    if (Change(m_strokeJoin, join))
        SetModified();
}

int32_t CZR_NuboObject::GetMiterLimit(double& out) const
{
    return ReportOne(out, m_strokeMiter);
}

bool CZR_NuboObject::SetMiterLimit(double limit)
{
    if (limit < 0.0)
        return false;
    if (m_strokeMiter != limit) {
        m_strokeMiter = limit;
        SetModified();
    }
    return true;
}

// ---- Cut type ------------------------------------------------------------------------------------

int32_t CZR_NuboObject::GetCutDrawType(int32_t& out) const
{
    return ReportOne(out, m_cutDrawType);
}

void CZR_NuboObject::SetCutDrawType(int32_t type)
{
    if (type == kCutDrawMixed)
        return;
    if (m_cutDrawType != type) {
        m_cutDrawType = type;
        CountObjectChange();
    }
    for (CZR_NuboObject* derived : {Extra().rhinestoneObject.get(), Extra().latticeObject.get(), Extra().lineFillObject.get()})
        if (derived)
            derived->SetCutDrawType(type);
}

// ---- Styles and shadows --------------------------------------------------------------------------

int32_t CZR_NuboObject::GetStyle(int32_t& out) const
{
    return ReportOne(out, m_style);
}

void CZR_NuboObject::SetStyle(int32_t style, bool rebuild)
{
    if (m_style == kStyleMixed)
        return;
    if (m_style != style) {
        m_style = style;
        SetModified();
    }
    if (!rebuild)
        return;
    switch (m_style) {
    case kStyleNormal:
        if (!Extra().shadowObject)
            return;
        if (m_extras)
            m_extras->shadowObject.reset();
        break;
    case kStyleShadow:
        BuildShadow();
        break;
    case kStyleBlackout:
        ApplyBlackout(false);
        break;
    case kStyleShadowBlackout:
        BuildShadow();
        ApplyBlackout(true);
        break;
    default:
        return;
    }
    const CZR_Matrix2D own = m_matrix;
    SetMatrix(own, 0);
}

void CZR_NuboObject::RebuildShadowOutline()
{
    if (m_extras)
        m_extras->shadowObject.reset();
    if (m_style == kStyleShadow) {
        BuildShadow();
    } else if (m_style == kStyleShadowBlackout) {
        BuildShadow();
        ApplyBlackout(true);
    }
    SetStyle(m_style, true);
}

int32_t CZR_NuboObject::GetShadowSize(double& out) const
{
    return ReportOne(out, m_shadowSize);
}

double CZR_NuboObject::GetShadowSizeUnits() const
{
    return m_shadowSize * kUnitsPerInch;
}

bool CZR_NuboObject::SetShadowSize(double inches)
{
    if (m_shadowSize == inches)
        return true;
    m_shadowSize = inches;
    SetModified();
    RebuildShadowOutline();
    return true;
}

int32_t CZR_NuboObject::GetShadowMiter(double& out) const
{
    return ReportOne(out, m_shadowMiter);
}

bool CZR_NuboObject::SetShadowMiter(double miter)
{
    if (miter < 0.0)
        return false;
    m_shadowMiter = miter;
    SetModified();
    RebuildShadowOutline();
    return true;
}

int32_t CZR_NuboObject::GetShadowType(int32_t& out) const
{
    return ReportOne(out, m_shadowType);
}

void CZR_NuboObject::SetShadowType(int32_t type, bool rebuild)
{
    if (m_shadowType != type) {
        m_shadowType = type;
        CountObjectChange();
    }
    if (!rebuild)
        return;
    if (m_extras)
        m_extras->shadowObject.reset();
    if (m_style == kStyleShadowBlackout)
        ApplyBlackout(true);
    SetStyle(m_style, true);
}

void CZR_NuboObject::BuildShadow()
{
    // An outline too long to offset in reasonable time gets no shadow (it keeps its style, so the
    // file saves it as it came).
    if (Extra().shadowObject || m_pathList.CountNodes() == 0 || !OutlineFitsEffects(m_pathList))
        return;
    CZR_NuboOffsetParams parameters;
    parameters.join = m_shadowType == kShadowStraight ? 0 : (m_shadowType == kShadowPointed ? 2 : 1);
    parameters.distance = GetShadowSizeUnits();
    parameters.miterLimit = m_shadowType == kShadowPointed ? m_shadowMiter : 8.0;
    parameters.tolerance = 0.1;
    parameters.refit = 1;
    parameters.skipHoles = 0;
    CZR_NuboObjectUtilsOffset offset;
    std::unique_ptr<CZR_NuboObject> shadow = offset.OffsetSingle(this, parameters);
    if (!shadow)
        return;
    shadow->m_owner = this;
    MutableExtra().shadowObject = std::move(shadow);
    MutableExtra().shadowDistance = parameters.distance;
    Extra().shadowObject->ApplyMatrix(GetParentMatrix(), kMatrixBookkeepingOnly);
}

void CZR_NuboObject::BuildSteppedShadow()
{
    if (Extra().shadowObject || m_pathList.CountNodes() == 0 || !OutlineFitsEffects(m_pathList))
        return;
    const int32_t join = m_shadowType == kShadowStraight ? 0 : (m_shadowType == kShadowPointed ? 2 : 1);
    const double limit = m_shadowSize / 100.0 * 1024.0;
    // Each step grows the outline by 5 units; a shadow wider than the largest mat is not asked for.
    constexpr int kMostSteps = 1000;
    int counter = 5;
    if (limit > 5.0 && std::isfinite(limit)) {
        CZR_NuboObject* source = this;
        for (int steps = 0; steps < kMostSteps; ++steps) {
            CZR_NuboObjectLivarot grower;
            grower.SetFromObject(source, CZR_NuboObjectLivarot::kModeBaseCoordinates);
            std::unique_ptr<Shape> grown = grower.Offset(kSteppedShadowStep, join);
            Path outline;
            grown->ToPath(&outline);
            auto next = std::make_unique<CZR_NuboObjectLivarot>();
            next->SetFromPath(outline);
            next->SetOwner(this);
            MutableExtra().shadowObject = std::move(next);
            source = Extra().shadowObject.get();
            counter += 5;
            if (!(counter < limit))
                break;
        }
    }
    if (Extra().shadowObject)
        Extra().shadowObject->CloseOutlines();
}

void CZR_NuboObject::ApplyBlackout(bool onShadow)
{
    if (onShadow) {
        BuildShadow();
        if (Extra().shadowObject)
            Extra().shadowObject->m_pathList.ClassifyNesting();
        return;
    }
    m_pathList.ClassifyNesting();
}

void CZR_NuboObject::ApplyStyle()
{
    if (m_style == kStyleNormal)
        return;
    if (Extra().shadowObject) {
        const int copyFlags = (m_style == kStyleBlackout || m_style == kStyleShadowBlackout)
                                  ? CZR_NuboPathList::kSkipHoles | CZR_NuboPathList::kBaseFromCurrent
                                  : CZR_NuboPathList::kBaseFromCurrent;
        m_pathList.Clear();
        m_pathList.AppendCopies(&Extra().shadowObject->m_pathList, copyFlags);
        if (m_extras)
            m_extras->shadowObject.reset();
    }
    m_style = kStyleNormal;
    SetModified();
}

// ---- Line style and dash -------------------------------------------------------------------------

CZR_NuboLineStyle* CZR_NuboObject::GetLineStyle() const
{
    return m_lineStyle;
}

bool CZR_NuboObject::HasDashPattern() const
{
    return m_lineStyle && m_lineStyle->lengths[0] != 0.0;
}

CZR_NuboObject* CZR_NuboObject::GetDash(bool handOver)
{
    if (!m_extras)
        return nullptr;
    if (handOver)
        return m_extras->dashObject.release();
    return m_extras->dashObject.get();
}

// ---- Copying appearance --------------------------------------------------------------------------

void CZR_NuboObject::CopyAppearance(CZR_NuboObject& target, uint32_t flags) const
{
    if (&target == this)
        return;
    const bool container = !m_children.empty();
    const CZR_NuboObject& first = container ? *m_children.front() : *this;

    if (flags & kCopyFill) {
        int32_t fillType = m_fillType;
        COLORREF fillColor = m_fillColor;
        CZR_NuboGradient* gradient = m_gradient.get();
        double fillAlpha = m_fillAlpha;
        if (container) {
            GetFillType(fillType);
            GetFillColor(fillColor);
            GetGradient(gradient);
            GetFillAlpha(fillAlpha);
        }
        target.SetFillType(fillType);
        target.SetFillColor(fillColor);
        target.SetGradient(gradient, nullptr);
        target.SetFillAlpha(fillAlpha);
    }
    if (flags & kCopyStroke) {
        int32_t strokeType = m_strokeType;
        COLORREF strokeColor = m_strokeColor;
        CZR_NuboPen* pen = m_pen.get();
        double width = m_strokeWidth;
        double alpha = m_strokeAlpha;
        int32_t cap = m_strokeCap;
        int32_t join = m_strokeJoin;
        double miter = m_strokeMiter;
        if (container) {
            GetStrokeType(strokeType);
            GetStrokeColor(strokeColor);
            GetPen(pen);
            GetStrokeWidth(width);
            GetStrokeAlpha(alpha);
            GetLineCap(cap);
            GetLineJoin(join);
            GetMiterLimit(miter);
        }
        target.SetStrokeType(strokeType);
        target.SetStrokeColor(strokeColor);
        target.SetPen(pen);
        target.SetStrokeWidth(width);
        target.SetStrokeAlpha(alpha);
        target.SetLineCap(cap);
        target.SetLineJoin(join);
        target.SetMiterLimit(miter);
    }
    if (flags & kCopyNames) {
        target.m_library = m_library;
        target.m_name = m_name;
    }
    if (flags & kCopyLayerAttributes) {
        target.SetVisible(m_visible);
        target.SetLocked(m_locked);
        target.SetLayerColor(m_layerColor);
        if (container)
            target.SetExpanded(m_expanded);
    }
    if (!container) {
        if (flags & kCopyShadow) {
            target.SetShadowSize(m_shadowSize);
            target.SetShadowType(m_shadowType, true);
        }
        if (flags & kCopyStyle)
            target.SetStyle(m_style, true);
    }
    bool weld = m_weld;
    int32_t cutDraw = m_cutDrawType;
    int32_t clip = m_clip;
    int32_t tool = m_tool;
    if (container) {
        GetWeld(weld);
        GetCutDrawType(cutDraw);
        GetClipMode(clip);
        GetTool(tool);
    }
    target.SetWeld(weld);
    target.SetCutDrawType(cutDraw);
    target.SetClipMode(clip);
    target.SetTool(tool);
    if (flags & kCopyStroke)
        target.SetLineStyle(first.m_lineStyle, false);
    if (flags & kCopyRhinestones)
        target.SetRhinestoneSettings(first.Extra().rhinestoneSettings.get(), true);
    if (flags & kCopyLattice)
        target.SetLatticeSettings(first.Extra().latticeSettings.get(), true);
    if (flags & kCopyLineFill)
        target.SetLineFillSettings(first.Extra().lineFillSettings.get(), true);
    if (flags & kCopyPierce)
        target.SetPierceSettings(first.Extra().pierceSettings.get(), true);
    if ((flags & kCopyFill) && first.Extra().patternObject) {
        CZR_NuboFillPattern* pattern = nullptr;
        first.GetFillPattern(pattern);
        target.SetFillPattern(pattern);
    }
    if ((flags & kCopyCutMaterial) && !container)
        target.SetCutMaterialPreset(GetCutMaterialPreset());
}

void CZR_NuboObject::CopyStyleTo(CZR_NuboObject& target) const
{
    if (&target == this)
        return;
    if (m_children.empty()) {
        target.SetFillType(m_fillType);
        target.SetFillColor(m_fillColor);
        target.SetStrokeType(m_strokeType);
        target.SetStrokeColor(m_strokeColor);
        target.SetGradient(m_gradient.get(), nullptr);
        target.SetStrokeWidth(m_strokeWidth);
        target.SetPen(m_pen.get());
        target.SetCutDrawType(m_cutDrawType);
        target.SetLineStyle(m_lineStyle, false);
        if (Extra().patternObject) {
            CZR_NuboFillPattern* pattern = nullptr;
            GetFillPattern(pattern);
            target.SetFillPattern(pattern);
        }
        return;
    }
    // A container hands on the summary of its children.
    int32_t fillType = kFillMixed;
    COLORREF fillColor = 0;
    CZR_NuboGradient* gradient = nullptr;
    double fillAlpha = 1.0;
    int32_t strokeType = kStrokeMixed;
    COLORREF strokeColor = 0;
    double width = 1.0;
    double strokeAlpha = 1.0;
    int32_t cap = 0;
    int32_t join = 0;
    double miter = 10.0;
    CZR_NuboPen* pen = nullptr;
    int32_t cutDraw = kCutDrawMixed;
    GetFillType(fillType);
    GetFillColor(fillColor);
    GetGradient(gradient);
    GetFillAlpha(fillAlpha);
    GetStrokeType(strokeType);
    GetStrokeColor(strokeColor);
    GetStrokeWidth(width);
    GetStrokeAlpha(strokeAlpha);
    GetLineCap(cap);
    GetLineJoin(join);
    GetMiterLimit(miter);
    GetPen(pen);
    GetCutDrawType(cutDraw);
    target.SetFillType(fillType);
    target.SetFillColor(fillColor);
    target.SetGradient(gradient, nullptr);
    target.SetFillAlpha(fillAlpha);
    target.SetStrokeType(strokeType);
    target.SetStrokeColor(strokeColor);
    target.SetStrokeWidth(width);
    target.SetStrokeAlpha(strokeAlpha);
    target.SetLineCap(cap);
    target.SetLineJoin(join);
    target.SetMiterLimit(miter);
    target.SetPen(pen);
    target.SetCutDrawType(cutDraw);
    const CZR_NuboObject& first = *m_children.front();
    target.SetLineStyle(first.m_lineStyle, false);
    if (first.Extra().patternObject) {
        CZR_NuboFillPattern* pattern = nullptr;
        first.GetFillPattern(pattern);
        target.SetFillPattern(pattern);
    }
}

void CZR_NuboObject::CopyEffectSettingsTo(CZR_NuboObject& holder) const
{
    const CZR_NuboObject& source = m_children.empty() ? *this : *m_children.front();
    holder.SetRhinestoneSettings(source.Extra().rhinestoneSettings.get(), true);
    holder.SetLatticeSettings(source.Extra().latticeSettings.get(), true);
}

void CZR_NuboObject::CopyToolTo(CZR_NuboObject& holder) const
{
    const CZR_NuboObject& source = m_children.empty() ? *this : *m_children.front();
    holder.SetTool(source.m_tool);
    holder.SetCutMaterialPreset(source.GetCutMaterialPreset());
}

void CZR_NuboObject::ApplyStyleRecord(const NuboStyleRecord& record, uint32_t flags)
{
    if (flags & 1) {
        SetFillType(record.fillType);
        SetFillColor(record.fillColor);
        if (m_fillType == kFillPattern && record.pattern)
            SetFillPattern(record.pattern);
        else if (m_fillType == kFillGradient && record.gradient)
            SetGradient(record.gradient, &m_curveBox);
    }
    if (flags & 2) {
        SetStrokeType(record.strokeType);
        SetStrokeColor(record.strokeColor);
        if (m_strokeType == kStrokePen && record.pen)
            SetPen(record.pen);
    }
}
