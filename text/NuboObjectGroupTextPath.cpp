// Text on a path: each glyph placed where its left edge falls along the guide.

#include "text/NuboObjectGroupTextPath.h"

#include "core/DocumentUnits.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectPath.h"
#include "document/NuboPage.h"
#include "text/NuboObjectGlyph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr uint32_t kTransformKeepsTextMatrix = 0x10;

CZR_NuboObjectGlyph* AsGlyph(CZR_NuboObject* object)
{
    return object && object->GetKind() == kObjectKindGlyph ? static_cast<CZR_NuboObjectGlyph*>(object) : nullptr;
}

void ShiftDocumentCaretX(const CZR_NuboObject& object, double dx)
{
    CZR_NuboPage* page = object.GetPage();
    CZR_NuboDocument* document = page ? page->GetDocument() : nullptr;
    if (!document || dx == 0.0 || !std::isfinite(dx))
        return;
    double x = 0.0;
    double y = 0.0;
    document->GetInsertionPoint(x, y);
    document->SetInsertionPoint(x + dx, y);
}

// Where the ink of a glyph starts from its pen position, inches.
double InkStart(const CZR_NuboObjectGlyph& glyph)
{
    const double em = glyph.em > 0.0 ? glyph.em : 1024.0;
    return glyph.emXMin / em * glyph.fontSize;
}

// How far below the top of its em frame the glyph's baseline lies, inches. The outline's own
// baseline, not the font's ascent: a font file's outline is hung from its descent, and where the
// ascender and descender do not add up to one em (most fonts) the ascent would lift the letters
// off the path.
double BaselineDrop(const CZR_NuboObjectGlyph& glyph)
{
    const double em = glyph.em > 0.0 ? glyph.em : 1024.0;
    const double drop = glyph.BaselineInOwnUnits() / em * glyph.fontSize;
    return std::isfinite(drop) ? drop : glyph.ascent;
}

} // namespace

CZR_NuboObjectGroupTextPath::CZR_NuboObjectGroupTextPath()
{
    m_textType = kTextTypePath;
}

CZR_NuboObjectGroupTextPath::~CZR_NuboObjectGroupTextPath()
{
    // The guide must not lay out a text that is gone.
    if (CZR_NuboObjectPath* path = GetPathObject(); path && path->GetOwnerText() == this)
        path->SetOwnerText(nullptr);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroupTextPath::CreateSameKind() const
{
    return CreateEmpty();
}

std::unique_ptr<CZR_NuboObjectGroupText> CZR_NuboObjectGroupTextPath::CreateEmpty() const
{
    return std::make_unique<CZR_NuboObjectGroupTextPath>();
}

CZR_NuboObjectPath* CZR_NuboObjectGroupTextPath::GetPathObject() const
{
    CZR_NuboObject* guide = GetGuidePath();
    return guide && guide->GetKind() == kObjectKindPath ? static_cast<CZR_NuboObjectPath*>(guide) : nullptr;
}

bool CZR_NuboObjectGroupTextPath::AttachToPath(CZR_NuboObjectPath* path)
{
    if (!path)
        return false;
    SetGuidePath(path);
    path->SetOwnerText(this);
    return true;
}

void CZR_NuboObjectGroupTextPath::Transform(const CZR_Matrix2D& matrix, uint32_t flags)
{
    const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
    for (auto& child : m_children)
        child->Transform(product, flags & ~kTransformKeepsTextMatrix);
    UpdateBoxesAfterChildren(0);
}

bool CZR_NuboObjectGroupTextPath::InsertGlyphRaw(std::unique_ptr<CZR_NuboObject> object)
{
    CZR_NuboObjectGlyph* glyph = AsGlyph(object.get());
    if (!glyph)
        return false;
    glyph->SetParent(this);
    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    double removed = 0.0;
    if (first != end)
        removed = TakeOutRange(first, end, nullptr, false).advances;
    m_caret = m_selectionEnd = first + 1;
    object.release();
    m_children.insert(m_children.begin() + first, std::unique_ptr<CZR_NuboObject>(glyph));
    glyph->SetPageRecursive(m_page);
    MoveFollowing(first + 1, glyph->advanceWidth - removed, 0.0, 0);
    if (first + 1 == GetGlyphCount() && removed == 0.0) {
        glyph->ApplyMatrix(m_matrix, kMatrixNoAncestors);
        UpdateBoxesAfterChildren(kMatrixNoAncestors);
    } else {
        ApplyMatrixToGlyphs();
    }
    ShiftDocumentCaretX(*this, glyph->advanceWidth);
    SetModified();
    return true;
}

bool CZR_NuboObjectGroupTextPath::InsertGlyph(std::unique_ptr<CZR_NuboObject> object, NuboUndoRecorder* undo)
{
    CZR_NuboObjectGlyph* glyph = AsGlyph(object.get());
    if (!glyph)
        return false;
    glyph->SetLayerColor(m_layerColor);
    if (!m_attaching)
        glyph->SetRhinestoneSettings(Extra().rhinestoneSettings.get(), false);
    glyph->SetStyle(m_style, false);
    glyph->SetLatticeSettings(Extra().latticeSettings.get(), false);
    glyph->SetCutDrawType(m_cutDrawType);
    glyph->SetWeld(m_weld);
    glyph->SetLineStyle(m_lineStyle, false);
    // Alignment offsets mean nothing along a path; cleared first so the glyph's own turn, kept by
    // the reset, centres without them.
    glyph->justX = glyph->justY = glyph->fitX = glyph->fitY = 0.0;
    glyph->ResetTransform();
    {
        CZR_Matrix2D matrix = glyph->GetMatrix();
        matrix.m[2][0] = 0.0;
        matrix.m[2][1] = 0.0;
        glyph->SetMatrix(matrix, kMatrixCommit | kMatrixBookkeepingOnly);
    }
    const double baseline = BaselineDrop(*glyph);
    glyph->SetParent(this);

    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    if (first != end) {
        TakeOutRange(first, end, undo, false);
        m_caret = m_selectionEnd = first;
    }
    const long index = std::clamp(m_caret, 0L, GetGlyphCount());
    const double before = AdvancesBefore(index);
    m_caret = m_selectionEnd = index + 1;

    const double inkStart = InkStart(*glyph);
    const double m = inkStart + before;
    PointD p;
    PointD q;
    const CZR_NuboObjectPath* path = GetPathObject();
    const bool placed = path && std::isfinite(m) &&
                        path->GetPointAtDistance(m * kUnitsPerInch + path->GetTextOffset(), p, q);
    if (placed) {
        ShiftGlyph(*glyph, p.x / kUnitsPerInch - inkStart, p.y / kUnitsPerInch - baseline);
        // atan2 keeps vertical segments and the direction of travel without a division.
        const double dx = q.x - p.x;
        const double dy = q.y - p.y;
        const double angle = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx) * kDegreesPerRadian;
        glyph->SetPathAngle(angle);
    } else {
        // Without a usable guide the glyph keeps its place on the straight run.
        ShiftGlyph(*glyph, before, -baseline);
    }
    object.release();
    m_children.insert(m_children.begin() + index, std::unique_ptr<CZR_NuboObject>(glyph));
    glyph->SetPageRecursive(m_page);
    SetModified();
    glyph->ApplyMatrix(m_matrix, kMatrixNoAncestors);
    if (index + 1 == GetGlyphCount() && GetGlyphCount() > 1) {
        m_anchorBox.Merge(glyph->GetAnchorBox());
        m_curveBox.Merge(glyph->GetCurveBox());
    } else {
        UpdateBoundsFromChildren();
    }
    ShiftDocumentCaretX(*this, m);
    UpdateParentBounds();
    return true;
}

long CZR_NuboObjectGroupTextPath::DeleteChars(int32_t direction, NuboUndoRecorder* undo)
{
    const long removed = CZR_NuboObjectGroupText::DeleteChars(direction, undo);
    Relayout();
    return removed;
}

void CZR_NuboObjectGroupTextPath::GetCaretRect(PointD& top, PointD& bottom) const
{
    GetCaretRectAlongRun(top, bottom);
}

double CZR_NuboObjectGroupTextPath::GetStartLength() const
{
    const CZR_NuboObjectPath* path = GetPathObject();
    return path ? path->GetTextOffset() : 0.0;
}

bool CZR_NuboObjectGroupTextPath::SetStartLength(double length)
{
    if (!(length >= 0.0) || !std::isfinite(length))
        return false;
    CZR_NuboObjectPath* path = GetPathObject();
    if (path && path->GetTextOffset() != length) {
        path->SetTextOffset(length);
        SetModified();
        Relayout();
    }
    return true;
}

void CZR_NuboObjectGroupTextPath::Relayout()
{
    const long caret = m_caret;
    const long selectionEnd = m_selectionEnd;
    NuboOwnedObjectList held;
    held.swap(m_children);
    m_caret = m_selectionEnd = 0;
    for (auto& child : held) {
        child->SetParent(nullptr);
        InsertGlyph(std::move(child), nullptr);
    }
    m_caret = caret;
    m_selectionEnd = selectionEnd;
    UpdateParentBounds();
}

void CZR_NuboObjectGroupTextPath::AttachPendingGlyphs()
{
    m_attaching = true;
    for (auto& glyph : m_pendingGlyphs) {
        if (!glyph)
            continue;
        glyph->SetParent(this);
        glyph->SetPageRecursive(m_page);
        m_children.push_back(std::move(glyph));
    }
    m_pendingGlyphs.clear();
    Relayout();
    m_attaching = false;
    for (auto& child : m_children) {
        auto* glyph = static_cast<CZR_NuboObjectGlyph*>(child.get());
        glyph->SetModified();
        glyph->SetRotateSkew(glyph->fontRotate, glyph->fontSkew);
    }
    ApplyMatrixToGlyphs();
    UpdateParentBounds();
}

// ---- Setters: the glyph-level change, then the run laid out again ---------------------------------------

namespace {

template <typename Change>
void ForEachInRange(CZR_NuboObjectGroupText& text, bool all, Change change)
{
    long first = 0;
    long end = text.GetGlyphCount();
    if (!all)
        text.GetSelectionRange(first, end);
    for (long i = first; i < end; ++i)
        if (CZR_NuboObjectGlyph* glyph = text.GlyphAtIndex(i))
            change(*glyph);
}

} // namespace

bool CZR_NuboObjectGroupTextPath::SetGlyphStyleCode(int32_t code, bool all)
{
    ForEachInRange(*this, all, [&](CZR_NuboObjectGlyph& glyph) {
        if (glyph.styleCode == code)
            return;
        glyph.previousStyleCode = glyph.styleCode;
        glyph.styleCode = code;
        glyph.SetFontSize(glyph.fontSize, true, 0);
    });
    Relayout();
    return true;
}

bool CZR_NuboObjectGroupTextPath::SetFont(const CZR_NuboFont& font, CZR_NuboLibraryFileContext* context, bool all)
{
    bool loaded = true;
    ForEachInRange(*this, all, [&](CZR_NuboObjectGlyph& glyph) {
        glyph.previousStyleCode = 0;
        loaded = glyph.SetFont(font, context) && loaded;
    });
    Relayout();
    return loaded;
}

bool CZR_NuboObjectGroupTextPath::SetFontSize(double size, uint32_t, bool all)
{
    ForEachInRange(*this, all, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetFontSize(size, false, 0); });
    Relayout();
    return true;
}

bool CZR_NuboObjectGroupTextPath::SetFontWidth(double factor, uint32_t, bool all)
{
    ForEachInRange(*this, all, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetFontWidth(factor, true); });
    Relayout();
    return true;
}

bool CZR_NuboObjectGroupTextPath::SetTracking(double factor, bool all)
{
    ForEachInRange(*this, all, [&](CZR_NuboObjectGlyph& glyph) {
        if (glyph.fontTracking == factor || !std::isfinite(factor))
            return;
        glyph.SetModified();
        glyph.advanceWidth = glyph.advanceWidth * factor / (glyph.fontTracking != 0.0 ? glyph.fontTracking : 1.0);
        glyph.fontTracking = factor;
    });
    Relayout();
    return true;
}

bool CZR_NuboObjectGroupTextPath::SetVOffset(double offset, bool all)
{
    ForEachInRange(*this, all, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetVOffset(offset); });
    Relayout();
    return true;
}

bool CZR_NuboObjectGroupTextPath::SetRotate(double angle, bool all)
{
    ForEachInRange(*this, all, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetRotate(angle); });
    Relayout();
    return true;
}

bool CZR_NuboObjectGroupTextPath::SetSkew(double angle, bool all)
{
    ForEachInRange(*this, all, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetSkew(angle); });
    Relayout();
    return true;
}
