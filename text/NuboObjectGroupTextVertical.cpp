// Vertical text: one column, each glyph centred on the axis and one font size below the last.

#include "text/NuboObjectGroupTextVertical.h"

#include "core/DocumentUnits.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "text/NuboObjectGlyph.h"

#include <algorithm>
#include <cmath>

namespace {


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

// The glyph's width in its text's frame (the text's matrix taken out): the ink box of the glyph
// shown through its own matrices alone.
double FrameWidth(CZR_NuboObjectGlyph& glyph)
{
    glyph.ApplyMatrix(CZR_Matrix2D(), kMatrixNoAncestors);
    return glyph.GetWidth();
}

void FrameSize(CZR_NuboObjectGlyph& glyph, double& width, double& height)
{
    glyph.ApplyMatrix(CZR_Matrix2D(), kMatrixNoAncestors);
    glyph.GetSize(width, height);
}

} // namespace

CZR_NuboObjectGroupTextVertical::CZR_NuboObjectGroupTextVertical()
{
    m_textType = kTextTypeVertical;
}

CZR_NuboObjectGroupTextVertical::~CZR_NuboObjectGroupTextVertical() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroupTextVertical::CreateSameKind() const
{
    return CreateEmpty();
}

std::unique_ptr<CZR_NuboObjectGroupText> CZR_NuboObjectGroupTextVertical::CreateEmpty() const
{
    return std::make_unique<CZR_NuboObjectGroupTextVertical>();
}

void CZR_NuboObjectGroupTextVertical::MoveDown(long index, double dy)
{
    if (dy == 0.0 || !std::isfinite(dy))
        return;
    for (long i = std::max(index, 0L); i < GetGlyphCount(); ++i)
        ShiftGlyph(*GlyphAtIndex(i), 0.0, dy);
}

bool CZR_NuboObjectGroupTextVertical::InsertGlyph(std::unique_ptr<CZR_NuboObject> object, NuboUndoRecorder* undo)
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
    if (first != end) {
        removed = TakeOutRange(first, end, undo, false).fontSizes;
        m_caret = m_selectionEnd = first;
    }
    const long index = std::clamp(m_caret, 0L, GetGlyphCount());
    const double y = FontSizesBefore(index);
    m_caret = m_selectionEnd = index + 1;
    // The middle of the ink, not of the advance, goes on the axis.
    const double width = FrameWidth(*glyph);
    const double inkLeft = glyph->GetCurveBox().minX / kUnitsPerInch;
    ShiftGlyph(*glyph, -width * 0.5 - inkLeft, y - glyph->GetMatrix().F() / kUnitsPerInch);
    object.release();
    m_children.insert(m_children.begin() + index, std::unique_ptr<CZR_NuboObject>(glyph));
    glyph->SetPageRecursive(m_page);
    SetModified();
    MoveDown(index + 1, glyph->fontSize - removed);
    ApplyMatrixToGlyphs();
    ShiftDocumentCaretY(*this, glyph->fontSize);
    UpdateParentBounds();
    return true;
}

bool CZR_NuboObjectGroupTextVertical::InsertGlyphRaw(std::unique_ptr<CZR_NuboObject> object)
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
        removed = TakeOutRange(first, end, nullptr, false).fontSizes;
    object.release();
    m_children.insert(m_children.begin() + first, std::unique_ptr<CZR_NuboObject>(glyph));
    glyph->SetPageRecursive(m_page);
    m_caret = m_selectionEnd = first + 1;
    MoveDown(first + 1, glyph->fontSize - removed);
    if (first + 1 == GetGlyphCount() && removed == 0.0) {
        glyph->ApplyMatrix(m_matrix, kMatrixNoAncestors);
        UpdateBoxesAfterChildren(kMatrixNoAncestors);
    } else {
        ApplyMatrixToGlyphs();
    }
    ShiftDocumentCaretY(*this, glyph->fontSize);
    UpdateParentBounds();
    return true;
}

long CZR_NuboObjectGroupTextVertical::DeleteChars(int32_t direction, NuboUndoRecorder* undo)
{
    if (m_children.empty())
        return 0;
    CaretRectFromFirstGlyph();
    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    const bool backspace = (direction % 2) != 0;
    const bool hadSelection = first != end;
    if (!hadSelection) {
        first = backspace ? m_caret - 1 : m_caret;
        end = first + 1;
        if (first < 0 || first >= GetGlyphCount())
            return 0;
    }
    const RemovedRange range = TakeOutRange(first, end, undo, false);
    MoveDown(first, -range.fontSizes);
    ApplyMatrixToGlyphs();
    ShiftDocumentCaretY(*this, -range.fontSizes);
    if (hadSelection)
        m_caret = m_selectionEnd = first;
    else if (backspace)
        m_caret = m_selectionEnd = std::max(m_caret - 1, 0L);
    SetModified();
    UpdateParentBounds();
    return range.count;
}

void CZR_NuboObjectGroupTextVertical::GetCaretRect(PointD& top, PointD& bottom) const
{
    if (m_children.empty()) {
        top = {m_caretRect[0], m_caretRect[1]};
        bottom = {m_caretRect[2], m_caretRect[3]};
        return;
    }
    GetCaretRectAlongRun(top, bottom);
}

bool CZR_NuboObjectGroupTextVertical::SetFont(const CZR_NuboFont& font, CZR_NuboLibraryFileContext* context, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    bool loaded = true;
    for (long i = first; i < end; ++i) {
        CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
        const double before = glyph->advanceWidth;
        loaded = glyph->SetFont(font, context) && loaded;
        const double growth = glyph->advanceWidth - before;
        if (growth != 0.0 && std::isfinite(growth))
            for (long j = i + 1; j < GetGlyphCount(); ++j)
                ShiftGlyph(*GlyphAtIndex(j), growth, 0.0);
    }
    ApplyMatrixToGlyphs();
    return loaded;
}

namespace {

// Rebuilds one glyph by change, keeping its ink centred on the axis and its top in place; the
// glyphs below move by its height growth.
template <typename Change>
void Resize(CZR_NuboObjectGroupTextVertical& text, long index, Change change)
{
    CZR_NuboObjectGlyph* glyph = text.GlyphAtIndex(index);
    double w0 = 0.0;
    double h0 = 0.0;
    FrameSize(*glyph, w0, h0);
    const PathBox before = glyph->GetCurveBox();
    change(*glyph);
    double w1 = 0.0;
    double h1 = 0.0;
    FrameSize(*glyph, w1, h1);
    const PathBox after = glyph->GetCurveBox();
    const double dx = ((before.minX + before.maxX) - (after.minX + after.maxX)) / 2.0 / kUnitsPerInch;
    const double dy = (before.minY - after.minY) / kUnitsPerInch;
    ShiftGlyph(*glyph, dx, dy);
    for (long j = index + 1; j < text.GetGlyphCount(); ++j)
        ShiftGlyph(*text.GlyphAtIndex(j), 0.0, h1 - h0);
}

} // namespace

bool CZR_NuboObjectGroupTextVertical::SetFontSize(double size, uint32_t, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    for (long i = first; i < end; ++i)
        Resize(*this, i, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetFontSize(size, false, 0); });
    ApplyMatrixToGlyphs();
    return true;
}

bool CZR_NuboObjectGroupTextVertical::SetGlyphStyleCode(int32_t code, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    for (long i = first; i < end; ++i) {
        if (GlyphAtIndex(i)->styleCode == code)
            continue;
        Resize(*this, i, [&](CZR_NuboObjectGlyph& glyph) {
            glyph.previousStyleCode = glyph.styleCode;
            glyph.styleCode = code;
            glyph.SetFontSize(glyph.fontSize, true, 0);
        });
    }
    ApplyMatrixToGlyphs();
    return true;
}

bool CZR_NuboObjectGroupTextVertical::SetFontWidth(double factor, uint32_t, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    for (long i = first; i < end; ++i)
        GlyphAtIndex(i)->SetFontWidth(factor, true);
    ApplyMatrixToGlyphs();
    return true;
}

bool CZR_NuboObjectGroupTextVertical::SetTracking(double factor, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    for (long i = first; i < end; ++i) {
        CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
        if (glyph->fontTracking == factor || !std::isfinite(factor))
            continue;
        glyph->SetModified();
        const double before = glyph->advanceWidth;
        glyph->advanceWidth = before * factor / (glyph->fontTracking != 0.0 ? glyph->fontTracking : 1.0);
        glyph->fontTracking = factor;
        MoveDown(i + 1, glyph->advanceWidth - before);
    }
    ApplyMatrixToGlyphs();
    return true;
}
