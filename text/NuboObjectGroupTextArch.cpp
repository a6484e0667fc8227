// Arched text: the run laid flat, then each glyph turned about the circle's centre.

#include "text/NuboObjectGroupTextArch.h"

#include "core/DocumentUnits.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectHiliteBox.h"
#include "document/NuboPage.h"
#include "text/NuboObjectGlyph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

CZR_NuboObjectGlyph* AsGlyph(CZR_NuboObject* object)
{
    return object && object->GetKind() == kObjectKindGlyph ? static_cast<CZR_NuboObjectGlyph*>(object) : nullptr;
}

void ShiftDocumentCaretY(const CZR_NuboObject& object, double dy)
{
    CZR_NuboPage* page = object.GetPage();
    CZR_NuboDocument* document = page ? page->GetDocument() : nullptr;
    if (!document || dy == 0.0)
        return;
    double x = 0.0;
    double y = 0.0;
    document->GetInsertionPoint(x, y);
    document->SetInsertionPoint(x, y + dy);
}

// Row-vector translation.
CZR_Matrix2D Shift(double x, double y)
{
    return CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, x, y);
}

CZR_Matrix2D Times(const CZR_Matrix2D& a, const CZR_Matrix2D& b)
{
    CZR_Matrix2D out;
    CZR_Matrix2D::Multiply(a, b, out);
    return out;
}

bool IsUsableRadius(double radius)
{
    return std::isfinite(radius) && radius > 0.0;
}

} // namespace

CZR_NuboObjectGroupTextArch::CZR_NuboObjectGroupTextArch(double radius, int32_t archType)
    : m_archRadius(IsUsableRadius(radius) ? radius : 3.0), m_archType(archType)
{
    m_justify = kJustifyCentre;
    m_archAngle = 0;
    m_textType = kTextTypeArched;
}

CZR_NuboObjectGroupTextArch::~CZR_NuboObjectGroupTextArch() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroupTextArch::CreateSameKind() const
{
    return CreateEmpty();
}

std::unique_ptr<CZR_NuboObjectGroupText> CZR_NuboObjectGroupTextArch::CreateEmpty() const
{
    return std::make_unique<CZR_NuboObjectGroupTextArch>(m_archRadius, m_archType);
}

void CZR_NuboObjectGroupTextArch::CopyAppearance(CZR_NuboObject& target, uint32_t flags) const
{
    if (auto* arch = dynamic_cast<CZR_NuboObjectGroupTextArch*>(&target)) {
        arch->m_archRadius = m_archRadius;
        arch->m_archAngle = m_archAngle;
    }
    CZR_NuboObjectGroupText::CopyAppearance(target, flags);
}

bool CZR_NuboObjectGroupTextArch::SetArchRadius(double radius)
{
    if (!IsUsableRadius(radius))
        return false;
    if (radius != m_archRadius) {
        SetModified();
        m_archRadius = radius;
    }
    return true;
}

int32_t CZR_NuboObjectGroupTextArch::NormaliseArchAngle(int32_t angle)
{
    if (angle > 359)
        return angle % 360;
    if (angle < -359) {
        // Computed in 64 bits: the negation of the smallest int32 does not fit.
        const int64_t magnitude = -static_cast<int64_t>(angle) - 360;
        return static_cast<int32_t>(-(magnitude % 360));
    }
    return angle;
}

bool CZR_NuboObjectGroupTextArch::SetArchAngle(int32_t angle, bool layOut)
{
    angle = NormaliseArchAngle(angle);
    if (angle == m_archAngle)
        return true;
    SetModified();
    m_archAngle = angle;
    if (layOut)
        LayoutGlyphs();
    return true;
}

void CZR_NuboObjectGroupTextArch::SetJustify(int32_t code)
{
    if (code == m_justify)
        return;
    SetModified();
    m_justify = code;
    LayoutGlyphs();
}

void CZR_NuboObjectGroupTextArch::LayoutGlyphs()
{
    if (m_archType == kArchOutside)
        LayoutArchNormal();
    else if (m_archType == kArchInside)
        LayoutArchReversed();
}

void CZR_NuboObjectGroupTextArch::LayoutArchNormal()
{
    LayoutArch(false);
}

void CZR_NuboObjectGroupTextArch::LayoutArchReversed()
{
    LayoutArch(true);
}

void CZR_NuboObjectGroupTextArch::AppendGlyphFlat(std::unique_ptr<CZR_NuboObjectGlyph> glyph)
{
    if (!glyph)
        return;
    const double advances = AdvancesBefore(GetGlyphCount());
    ShiftGlyph(*glyph, advances, -glyph->ascent);
    glyph->SetParent(this);
    glyph->SetPageRecursive(m_page);
    m_children.push_back(std::move(glyph));
}

void CZR_NuboObjectGroupTextArch::LayoutArch(bool reversed)
{
    if (m_children.empty())
        return;
    // 1. The flat run, shown in the text's own frame to measure it.
    NuboOwnedObjectList held;
    held.swap(m_children);
    for (auto& child : held) {
        std::unique_ptr<CZR_NuboObjectGlyph> glyph(static_cast<CZR_NuboObjectGlyph*>(child.release()));
        glyph->justX = glyph->justY = glyph->fitX = glyph->fitY = 0.0;
        glyph->ResetTransform();
        // The straight shape's own translation: the run starts at the text's origin.
        CZR_Matrix2D matrix = glyph->GetMatrix();
        matrix.m[2][0] = 0.0;
        matrix.m[2][1] = 0.0;
        glyph->SetMatrix(matrix, kMatrixCommit | kMatrixBookkeepingOnly);
        AppendGlyphFlat(std::move(glyph));
    }
    PathBox flat;
    bool first = true;
    for (auto& child : m_children) {
        child->ApplyMatrix(CZR_Matrix2D(), kMatrixNoAncestors);
        if (first)
            flat = child->GetCurveBox();
        else
            flat.Merge(child->GetCurveBox());
        first = false;
    }
    // 2.-5. Each glyph turned about the centre.
    const double r = m_archRadius * kUnitsPerInch;
    const double w = flat.maxX - flat.minX;
    for (auto& child : m_children) {
        auto* glyph = static_cast<CZR_NuboObjectGlyph*>(child.get());
        CZR_Matrix2D matrix = glyph->GetMatrix();
        const double x0 = matrix.m[2][0];
        // The middle of the ink from the glyph's origin: measured on the flat outline, since font
        // files give no right bearing; from the bearings for a glyph without ink.
        const PathBox& ink = glyph->GetCurveBox();
        double h = (ink.minX + ink.maxX) * 0.5 - x0;
        if (!(ink.maxX > ink.minX) || !std::isfinite(h)) {
            const double lb = std::fabs(glyph->leftBearing);
            const double rb = std::fabs(glyph->rightBearing);
            h = ((glyph->advanceWidth - lb - rb) * 0.5 + lb) * kUnitsPerInch;
        }
        const double ty = matrix.m[2][1];
        matrix.m[2][0] = 0.0;
        glyph->SetMatrix(matrix, kMatrixCommit | kMatrixBookkeepingOnly);
        // Centred and right-aligned runs are measured from the left edge of their ink, so that
        // a centred run's ink middle (a single glyph's included) stands at the top of the circle.
        double phi = -(x0 + h) / r - m_archAngle * kRadiansPerDegree;
        if (m_justify == kJustifyCentre)
            phi += (flat.minX + w * 0.5) / r;
        else if (m_justify == kJustifyRight)
            phi += (flat.minX + w) / r;
        double theta = reversed ? -phi : phi;
        if (!std::isfinite(theta))
            theta = 0.0; // a radius too small to measure: the glyph stays as laid flat
        glyph->rotationAngle = theta * kDegreesPerRadian;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        const double size = glyph->fontSize > 0.0 ? glyph->fontSize : 1.0;
        const double ownPerUnit = (glyph->em > 0.0 ? glyph->em : kUnitsPerInch) / kUnitsPerInch / size;
        const CZR_Matrix2D rotation(c, -s, s, c, 0.0, 0.0);
        CZR_Matrix2D path;
        if (!reversed) {
            const double a = h * ownPerUnit;
            const double b = (r - ty) * ownPerUnit;
            path = Times(Times(Shift(-a, -b), rotation), Shift(0.0, b));
        } else {
            const double a = -h * ownPerUnit;
            const double b = (ty + r) * ownPerUnit;
            path = Times(Times(Shift(a, b), rotation), Shift(0.0, -b));
        }
        if (!path.IsFinite())
            path = CZR_Matrix2D();
        glyph->SetGlyphMatrix(path);
    }
    // 6. Shown through the text's matrix; the ancestors' boxes follow.
    ApplyMatrixToGlyphs();
    UpdateParentBounds();
}

// ---- Editing ------------------------------------------------------------------------------------------

bool CZR_NuboObjectGroupTextArch::InsertGlyphRaw(std::unique_ptr<CZR_NuboObject> object)
{
    CZR_NuboObjectGlyph* glyph = AsGlyph(object.get());
    if (!glyph)
        return false;
    glyph->SetLayerColor(m_layerColor);
    glyph->SetParent(this);
    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    double removed = 0.0;
    if (first != end)
        removed = TakeOutRange(first, end, nullptr, false).advances;
    ShiftGlyph(*glyph, AdvancesBefore(first), -glyph->ascent);
    object.release();
    m_children.insert(m_children.begin() + first, std::unique_ptr<CZR_NuboObject>(glyph));
    glyph->SetPageRecursive(m_page);
    m_caret = m_selectionEnd = first + 1;
    MoveFollowing(first + 1, glyph->advanceWidth - removed, 0.0, 0);
    ApplyMatrixToGlyphs();
    ShiftDocumentCaretY(*this, glyph->fontSize);
    UpdateParentBounds();
    LayoutGlyphs();
    return true;
}

bool CZR_NuboObjectGroupTextArch::InsertGlyph(std::unique_ptr<CZR_NuboObject> object, NuboUndoRecorder* undo)
{
    CZR_NuboObjectGlyph* glyph = AsGlyph(object.get());
    if (!glyph)
        return false;
    GiveAppearance(*glyph, true);
    glyph->SetParent(this);
    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    double removed = 0.0;
    if (first != end)
        removed = TakeOutRange(first, end, undo, false).advances;
    m_caret = m_selectionEnd = first;
    const long index = std::clamp(m_caret, 0L, GetGlyphCount());
    ShiftGlyph(*glyph, AdvancesBefore(index), -glyph->ascent);
    object.release();
    m_children.insert(m_children.begin() + index, std::unique_ptr<CZR_NuboObject>(glyph));
    glyph->SetPageRecursive(m_page);
    SetModified();
    m_caret = m_selectionEnd = index + 1;
    MoveFollowing(index + 1, glyph->advanceWidth - removed, 0.0, 0);
    ApplyMatrixToGlyphs();
    ShiftDocumentCaretY(*this, glyph->fontSize);
    UpdateParentBounds();
    LayoutGlyphs();
    return true;
}

long CZR_NuboObjectGroupTextArch::DeleteChars(int32_t direction, NuboUndoRecorder* undo)
{
    if (m_children.empty())
        return 0;
    CaretRectFromFirstGlyph();
    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    const bool backspace = (direction % 2) != 0;
    if (first == end) {
        first = backspace ? m_caret - 1 : m_caret;
        end = first + 1;
        if (first < 0 || first >= GetGlyphCount())
            return 0;
    }
    // No lines here: the run is placed again below.
    const RemovedRange range = TakeOutRange(first, end, undo, false);
    MoveFollowing(first, 0.0, -range.fontSizes, 0);
    ApplyMatrixToGlyphs();
    ShiftDocumentCaretY(*this, -range.fontSizes);
    if (m_caret != m_selectionEnd)
        m_caret = m_selectionEnd = first;
    else if (backspace)
        m_caret = m_selectionEnd = std::max(m_caret - 1, 0L);
    SetModified();
    LayoutGlyphs();
    return range.count;
}

void CZR_NuboObjectGroupTextArch::GetCaretRect(PointD& top, PointD& bottom) const
{
    GetCaretRectAlongRun(top, bottom);
}

void CZR_NuboObjectGroupTextArch::Relayout()
{
    NuboOwnedObjectList held;
    held.swap(m_children);
    const long caret = m_caret;
    const long selectionEnd = m_selectionEnd;
    m_caret = m_selectionEnd = 0;
    for (auto& child : held) {
        auto* glyph = static_cast<CZR_NuboObjectGlyph*>(child.get());
        glyph->justX = glyph->justY = glyph->fitX = glyph->fitY = 0.0;
        glyph->ResetTransform();
        glyph->SetParent(nullptr);
        InsertGlyph(std::move(child), nullptr);
    }
    m_caret = caret;
    m_selectionEnd = selectionEnd;
    UpdateParentBounds();
}

// ---- Setters --------------------------------------------------------------------------------------

namespace {

template <typename Change>
void ForArchRange(CZR_NuboObjectGroupText& text, long first, long end, bool moveFollowing, Change change)
{
    for (long i = first; i < end; ++i) {
        CZR_NuboObjectGlyph* glyph = text.GlyphAtIndex(i);
        if (!glyph)
            break;
        const double before = glyph->advanceWidth;
        change(*glyph);
        const double growth = glyph->advanceWidth - before;
        if (!moveFollowing || growth == 0.0 || !std::isfinite(growth))
            continue;
        for (long j = i + 1; j < text.GetGlyphCount(); ++j)
            ShiftGlyph(*text.GlyphAtIndex(j), growth, 0.0);
    }
}

} // namespace

bool CZR_NuboObjectGroupTextArch::SetGlyphStyleCode(int32_t code, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForArchRange(*this, first, end, true, [&](CZR_NuboObjectGlyph& glyph) {
        if (glyph.styleCode == code)
            return;
        glyph.previousStyleCode = glyph.styleCode;
        glyph.styleCode = code;
        glyph.SetFontSize(glyph.fontSize, true, 0);
    });
    ApplyMatrixToGlyphs();
    LayoutGlyphs();
    return true;
}

bool CZR_NuboObjectGroupTextArch::SetFont(const CZR_NuboFont& font, CZR_NuboLibraryFileContext* context, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    if (first >= GetGlyphCount())
        return true;
    bool loaded = true;
    ForArchRange(*this, first, end, true, [&](CZR_NuboObjectGlyph& glyph) {
        glyph.previousStyleCode = 0;
        loaded = glyph.SetFont(font, context) && loaded;
    });
    ApplyMatrixToGlyphs();
    LayoutGlyphs();
    return loaded;
}

bool CZR_NuboObjectGroupTextArch::SetFontSize(double size, uint32_t, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForArchRange(*this, first, end, true, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetFontSize(size, false, 0); });
    ApplyMatrixToGlyphs();
    LayoutGlyphs();
    return true;
}

bool CZR_NuboObjectGroupTextArch::SetFontWidth(double factor, uint32_t, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForArchRange(*this, first, end, false, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetFontWidth(factor, true); });
    ApplyMatrixToGlyphs();
    LayoutGlyphs();
    return true;
}

bool CZR_NuboObjectGroupTextArch::SetTracking(double factor, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForArchRange(*this, first, end, true, [&](CZR_NuboObjectGlyph& glyph) {
        if (glyph.fontTracking == factor || !std::isfinite(factor))
            return;
        glyph.SetModified();
        glyph.advanceWidth = glyph.advanceWidth * factor / (glyph.fontTracking != 0.0 ? glyph.fontTracking : 1.0);
        glyph.fontTracking = factor;
    });
    ApplyMatrixToGlyphs();
    LayoutGlyphs();
    return true;
}

bool CZR_NuboObjectGroupTextArch::SetVOffset(double offset, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForArchRange(*this, first, end, false, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetVOffset(offset); });
    ApplyMatrixToGlyphs();
    LayoutGlyphs();
    return true;
}
