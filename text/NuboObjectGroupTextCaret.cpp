// The caret and the selection of a text: keyboard and mouse, the caret line and the highlight.

#include "text/NuboObjectGroupText.h"

#include "core/DocumentUnits.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectHiliteBox.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathNode.h"
#include "text/NuboGlyphAttr.h"
#include "text/NuboObjectGlyph.h"

#include <algorithm>

namespace {

constexpr uint16_t kNewline = 10;
constexpr double kHalfSizeUnits = kUnitsPerInch / 2.0;

void ShiftDocumentCaretX(const CZR_NuboObject& object, double dx)
{
    CZR_NuboPage* page = object.GetPage();
    CZR_NuboDocument* document = page ? page->GetDocument() : nullptr;
    if (!document || dx == 0.0)
        return;
    double x = 0.0;
    double y = 0.0;
    document->GetInsertionPoint(x, y);
    document->SetInsertionPoint(x + dx, y);
}

PointD Corner(const CZR_NuboPathNode* node)
{
    return node ? PointD{node->x, node->y} : PointD{0.0, 0.0};
}

// The left edge of a glyph of a box without corners: its curve box.
double LeftEdge(const CZR_NuboObjectGlyph& glyph)
{
    const CZR_NuboObjectHiliteBox* box = glyph.GetHighlightBox();
    return box ? box->GetCurveBox().minX : glyph.GetCurveBox().minX;
}

} // namespace

void CZR_NuboObjectGroupText::GetSelectionRange(long& first, long& end) const
{
    const long count = GetGlyphCount();
    const long a = std::clamp(m_caret, 0L, count);
    const long b = std::clamp(m_selectionEnd, 0L, count);
    first = std::min(a, b);
    end = std::max(a, b);
}

void CZR_NuboObjectGroupText::SetCaret(long index)
{
    m_caret = m_selectionEnd = std::clamp(index, 0L, GetGlyphCount());
}

long CZR_NuboObjectGroupText::SelectAll()
{
    m_highlightShown = true;
    m_caret = 0;
    m_selectionEnd = GetGlyphCount();
    return m_selectionEnd;
}

CZR_NuboObjectGlyph* CZR_NuboObjectGroupText::GlyphAt(double x, double y) const
{
    for (long i = 0; i < GetGlyphCount(); ++i) {
        CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
        if (glyph->HitSide(x, y) != 0)
            return glyph;
    }
    return nullptr;
}

CZR_NuboObjectGlyph* CZR_NuboObjectGroupText::ProbeAt(double x, double y) const
{
    return GlyphAt(x, y);
}

CZR_NuboObjectGlyph* CZR_NuboObjectGroupText::PlaceCaretAt(double x, double y)
{
    m_highlightShown = true;
    for (long i = 0; i < GetGlyphCount(); ++i) {
        CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
        const int32_t side = glyph->HitSide(x, y);
        if (side == 0)
            continue;
        m_caret = m_selectionEnd = side < 0 ? i : i + 1;
        return glyph;
    }
    return nullptr;
}

CZR_NuboObjectGlyph* CZR_NuboObjectGroupText::ExtendSelectionTo(double x, double y)
{
    for (long i = 0; i < GetGlyphCount(); ++i) {
        CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
        const int32_t side = glyph->HitSide(x, y);
        if (side == 0)
            continue;
        m_selectionEnd = side < 0 ? i : i + 1;
        return glyph;
    }
    return nullptr;
}

void CZR_NuboObjectGroupText::MoveCaretHorizontally(int32_t step)
{
    m_caret = std::clamp(m_caret, 0L, GetGlyphCount());
    double distance = 0.0;
    if (step > 0) {
        if (m_caret < GetGlyphCount()) {
            distance = GlyphAtIndex(m_caret)->advanceWidth;
            ++m_caret;
        }
    } else if (m_caret >= 1) {
        distance = -GlyphAtIndex(m_caret - 1)->advanceWidth;
        --m_caret;
    }
    m_selectionEnd = m_caret;
    ShiftDocumentCaretX(*this, distance);
}

void CZR_NuboObjectGroupText::MoveCaretUp(bool toStart)
{
    const long count = GetGlyphCount();
    if (toStart || count == 0 || GlyphAtIndex(count - 1)->line <= 1) {
        m_caret = m_selectionEnd = 0;
        return;
    }
    long caret = std::clamp(m_caret, 0L, count);
    if (caret == count)
        --caret;
    const CZR_NuboObjectGlyph* reference = GlyphAtIndex(caret);
    if (reference->line >= 2) {
        const int32_t target = reference->line - 1;
        const double left = LeftEdge(*reference);
        for (long i = caret; i >= 1; --i) {
            const CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
            if (glyph->line == target && !(LeftEdge(*glyph) > left)) {
                m_caret = m_selectionEnd = i;
                return;
            }
        }
    }
    m_caret = m_selectionEnd = 0;
}

void CZR_NuboObjectGroupText::MoveCaretDown(bool toEnd)
{
    const long count = GetGlyphCount();
    if (toEnd || count == 0 || GlyphAtIndex(count - 1)->line <= 1) {
        m_caret = m_selectionEnd = count;
        return;
    }
    long caret = std::clamp(m_caret, 0L, count);
    const CZR_NuboObjectGlyph* reference = GlyphAtIndex(caret == count ? count - 1 : caret);
    const int32_t target = reference->line + 1;
    const double left = LeftEdge(*reference);
    for (long i = caret; i < count; ++i) {
        const CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
        if (glyph->line == target && !(LeftEdge(*glyph) < left)) {
            m_caret = m_selectionEnd = i;
            return;
        }
    }
    m_caret = m_selectionEnd = count;
}

int32_t CZR_NuboObjectGroupText::GetSelectedGlyphs(CZR_NuboGlyphAttr& record)
{
    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    if (first == end) {
        if (CZR_NuboObjectGlyph* glyph = GlyphAtIndex(std::max(m_caret - 1, 0L)))
            record.glyphs.push_back(glyph);
    } else {
        for (long i = first; i < end; ++i)
            record.glyphs.push_back(GlyphAtIndex(i));
    }
    const int32_t summary = record.CollectFromGlyphs();
    if (!record.glyphs.empty()) {
        record.lineSpacing = m_lspace;
        record.justification = m_justify;
    }
    return summary;
}

void CZR_NuboObjectGroupText::DrawSelection(CZR_NuboGraphicsContext& context, uint32_t)
{
    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    if (!m_highlightShown || first == end)
        return;
    for (long i = first; i < end; ++i)
        GlyphAtIndex(i)->DrawHighlight(context);
}

void CZR_NuboObjectGroupText::GlyphEdge(const CZR_NuboObjectGlyph& glyph, bool leading, PointD& top, PointD& bottom)
{
    const CZR_NuboObjectHiliteBox* box = glyph.GetHighlightBox();
    if (!box || !box->GetTopLeft()) {
        const PathBox& extent = glyph.GetCurveBox();
        const double x = leading ? extent.minX : extent.maxX;
        top = {x, extent.minY};
        bottom = {x, extent.maxY};
        return;
    }
    if (glyph.glyphType == 1) {
        // The top (or bottom) edge, re-centred to the glyph's size.
        PointD a = leading ? Corner(box->GetTopLeft()) : Corner(box->GetBottomLeft());
        PointD b = leading ? Corner(box->GetTopRight()) : Corner(box->GetBottomRight());
        const double x0 = (a.x + b.x) / 2.0 - glyph.fontSize * kHalfSizeUnits;
        top = {x0, a.y};
        bottom = {x0 + glyph.fontSize * kUnitsPerInch, b.y};
        return;
    }
    if (leading) {
        top = Corner(box->GetTopLeft());
        bottom = Corner(box->GetBottomLeft());
    } else {
        top = Corner(box->GetTopRight());
        bottom = Corner(box->GetBottomRight());
    }
}

void CZR_NuboObjectGroupText::GetCaretRect(PointD& top, PointD& bottom) const
{
    const long count = GetGlyphCount();
    const long caret = std::clamp(m_caret, 0L, count);
    if (count == 0) {
        top = {m_caretRect[0], m_caretRect[1]};
        bottom = {m_caretRect[2], m_caretRect[3]};
        return;
    }
    if (caret == 0) {
        GlyphEdge(*GlyphAtIndex(0), true, top, bottom);
        return;
    }
    const CZR_NuboObjectGlyph* before = GlyphAtIndex(caret - 1);
    if (before->glyphId == kNewline) {
        if (const CZR_NuboObjectGlyph* at = GlyphAtIndex(caret)) {
            GlyphEdge(*at, true, top, bottom);
        } else {
            top = {m_caretRect[0], m_caretRect[1]};
            bottom = {m_caretRect[2], m_caretRect[3]};
        }
        return;
    }
    GlyphEdge(*before, false, top, bottom);
}

void CZR_NuboObjectGroupText::GetCaretRectAlongRun(PointD& top, PointD& bottom) const
{
    const long count = GetGlyphCount();
    if (count == 0)
        return;
    const long caret = std::clamp(m_caret, 0L, count);
    if (caret < count)
        GlyphEdge(*GlyphAtIndex(caret), true, top, bottom);
    else
        GlyphEdge(*GlyphAtIndex(count - 1), false, top, bottom);
}
