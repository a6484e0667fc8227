// Editing a straight text: typing, raw insertion, deletion and the attribute setters.

#include "text/NuboObjectGroupText.h"

#include "core/DocumentUnits.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectHiliteBox.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathNode.h"
#include "text/NuboObjectGlyph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint16_t kNewline = 10;
constexpr uint32_t kNoAlignFlag = 2;

bool IsNewline(const CZR_NuboObjectGlyph& glyph)
{
    return glyph.glyphId == kNewline;
}

CZR_NuboDocument* DocumentOf(const CZR_NuboObject& object)
{
    CZR_NuboPage* page = object.GetPage();
    return page ? page->GetDocument() : nullptr;
}

void ShiftDocumentCaret(const CZR_NuboObject& object, double dx, double dy)
{
    if (CZR_NuboDocument* document = DocumentOf(object)) {
        double x = 0.0;
        double y = 0.0;
        document->GetInsertionPoint(x, y);
        document->SetInsertionPoint(x + dx, y + dy);
    }
}

CZR_NuboObjectGlyph* AsGlyph(CZR_NuboObject* object)
{
    return object && object->GetKind() == kObjectKindGlyph ? static_cast<CZR_NuboObjectGlyph*>(object) : nullptr;
}

} // namespace

// ---- Insertion ------------------------------------------------------------------------------------

bool CZR_NuboObjectGroupText::InsertGlyph(std::unique_ptr<CZR_NuboObject> object, NuboUndoRecorder* undo)
{
    CZR_NuboObjectGlyph* glyph = AsGlyph(object.get());
    if (!glyph)
        return false;
    GiveAppearance(*glyph, true);
    const double ascent = glyph->ascent;
    const bool newline = IsNewline(*glyph);
    glyph->SetParent(this);
    const ChangeTracking tracking(*this);
    NoteGlyphChanged(glyph);

    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    if (first != end) {
        TakeOutRange(first, end, undo);
        m_caret = m_selectionEnd = first;
    }
    const long index = std::clamp(m_caret, 0L, GetGlyphCount());

    // The line and the x where the glyph goes.
    const CZR_NuboObjectGlyph* before = GlyphAtIndex(index - 1);
    int32_t line = 1;
    if (before)
        line = before->line + (IsNewline(*before) ? 1 : 0);
    double offset = 0.0;
    if (before && !IsNewline(*before)) {
        for (long i = index - 1; i >= 0; --i) {
            const CZR_NuboObjectGlyph* previous = GlyphAtIndex(i);
            if (previous->line != line || IsNewline(*previous))
                break;
            offset += previous->advanceWidth;
        }
    }
    // The text's frame: where its first glyph's line starts and its first baseline lies, so that
    // a text whose glyphs carry a baked-in position still types in place.
    double frameX = 0.0;
    double baseline = 0.0;
    if (const CZR_NuboObjectGlyph* firstGlyph = GlyphAtIndex(0)) {
        frameX = GlyphXInches(*firstGlyph);
        baseline = GlyphYInches(*firstGlyph) + firstGlyph->ascent + firstGlyph->fontVOffset;
    }
    m_caret = m_selectionEnd = index + 1;

    ShiftGlyph(*glyph, frameX + offset - GlyphXInches(*glyph), baseline - ascent - GlyphYInches(*glyph));
    glyph->line = line;
    SetModified();
    object.release();
    m_children.insert(m_children.begin() + index, std::unique_ptr<CZR_NuboObject>(glyph));
    glyph->SetPageRecursive(m_page);

    // The glyphs after it.
    if (newline) {
        double height = 0.0;
        for (long i = index + 1; i < GetGlyphCount() && GlyphAtIndex(i)->line == line; ++i)
            height = std::max(height, GlyphAtIndex(i)->ascent + GlyphAtIndex(i)->descent + GlyphAtIndex(i)->leading);
        for (long i = index + 1; i < GetGlyphCount(); ++i) {
            CZR_NuboObjectGlyph* following = GlyphAtIndex(i);
            ShiftGlyph(*following, following->line == line ? -offset : 0.0, height);
            ++following->line;
        }
    } else {
        MoveFollowing(index + 1, glyph->advanceWidth, 0.0, line);
    }
    AlignLines();
    LayoutLines(1);
    ApplyMatrixToGlyphs();

    if (GetGlyphCount() == 1) {
        if (CZR_NuboDocument* document = DocumentOf(*this)) {
            double x = 0.0;
            double y = 0.0;
            document->GetInsertionPoint(x, y);
            m_caretRect[0] = m_caretRect[2] = x * kUnitsPerInch;
        }
    }
    if (newline) {
        const double h = glyph->ascent + glyph->descent + glyph->leading;
        const CZR_NuboObjectHiliteBox* box = glyph->GetHighlightBox();
        const double top = box && box->GetTopLeft() ? box->GetTopLeft()->y : glyph->GetCurveBox().minY;
        m_caretRect[1] = h * kUnitsPerInch + top;
        m_caretRect[3] = m_caretRect[1] + h * kUnitsPerInch;
    }
    glyph->UpdateParentBounds();
    return true;
}

bool CZR_NuboObjectGroupText::InsertGlyphRaw(std::unique_ptr<CZR_NuboObject> object)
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
        removed = TakeOutRange(first, end, nullptr).advances;
    m_caret = m_selectionEnd = first + 1;
    object.release();
    m_children.insert(m_children.begin() + first, std::unique_ptr<CZR_NuboObject>(glyph));
    glyph->SetPageRecursive(m_page);
    // Raw insertion is what undo replays after a deletion: the glyphs after it go back to where
    // they stood before it was taken out, across lines as typing moves them.
    const int32_t line = glyph->line;
    if (IsNewline(*glyph)) {
        double height = 0.0;
        // The line the newline ends now closes before the glyphs that followed on it.
        for (long i = first + 1; i < GetGlyphCount() && GlyphAtIndex(i)->line == line; ++i)
            height = std::max(height, GlyphAtIndex(i)->ascent + GlyphAtIndex(i)->descent + GlyphAtIndex(i)->leading);
        const CZR_NuboObjectGlyph* lineStart = nullptr;
        for (long i = first; i >= 0 && GlyphAtIndex(i)->line == line; --i)
            lineStart = GlyphAtIndex(i);
        const CZR_NuboObjectGlyph* next = GlyphAtIndex(first + 1);
        const double dx = lineStart && next ? GlyphXInches(*lineStart) - GlyphXInches(*next) : 0.0;
        for (long i = first + 1; i < GetGlyphCount(); ++i) {
            CZR_NuboObjectGlyph* following = GlyphAtIndex(i);
            ShiftGlyph(*following, following->line == line ? dx : 0.0, height);
            ++following->line;
        }
        LayoutLines(line + 1);
    } else {
        MoveFollowing(first + 1, glyph->advanceWidth - removed, 0.0, line);
    }
    if (first + 1 == GetGlyphCount() && removed == 0.0) {
        // Appended, as readers and copies fill a text: only the new glyph is shown anew, so
        // filling a text stays linear.
        glyph->ApplyMatrix(m_matrix, kMatrixNoAncestors);
        if (GetGlyphCount() == 1) {
            m_anchorBox = glyph->GetAnchorBox();
            m_curveBox = glyph->GetCurveBox();
        } else {
            m_anchorBox.Merge(glyph->GetAnchorBox());
            m_curveBox.Merge(glyph->GetCurveBox());
        }
    } else {
        ApplyMatrixToGlyphs();
    }
    ShiftDocumentCaret(*this, glyph->advanceWidth, 0.0);
    UpdateParentBounds();
    return true;
}

// ---- Deletion ---------------------------------------------------------------------------------------

void CZR_NuboObjectGroupText::CaretRectFromFirstGlyph()
{
    const CZR_NuboObjectGlyph* first = GlyphAtIndex(0);
    if (!first)
        return;
    PointD top;
    PointD bottom;
    GlyphEdge(*first, true, top, bottom);
    SetDefaultCaretRect(top.x, top.y, bottom.x, bottom.y);
}

long CZR_NuboObjectGroupText::DeleteChars(int32_t direction, NuboUndoRecorder* undo)
{
    if (m_children.empty())
        return 0;
    const ChangeTracking tracking(*this);
    CaretRectFromFirstGlyph();
    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    const CZR_NuboObjectGlyph* atFirst = GlyphAtIndex(first);
    const int32_t notedLine = atFirst ? atFirst->line : 0;
    SetModified();
    long removed = 0;
    if (first == end) {
        const bool backspace = (direction % 2) != 0;
        const long index = backspace ? m_caret - 1 : m_caret;
        if (index < 0 || index >= GetGlyphCount())
            return 0;
        const CZR_NuboObjectGlyph* glyph = GlyphAtIndex(index);
        const double advance = glyph->advanceWidth;
        TakeOutRange(index, index + 1, undo);
        LayoutLines(notedLine);
        AlignLines();
        ApplyMatrixToGlyphs();
        if (backspace) {
            ShiftDocumentCaret(*this, -advance, 0.0);
            m_caret = m_selectionEnd = std::max(m_caret - 1, 0L);
        }
        removed = 1;
    } else {
        double startX = 0.0;
        double startY = 0.0;
        CZR_NuboDocument* document = DocumentOf(*this);
        if (document)
            document->GetInsertionPoint(startX, startY);
        const RemovedRange range = TakeOutRange(first, end, undo);
        m_caret = m_selectionEnd = first;
        LayoutLines(notedLine);
        AlignLines();
        ApplyMatrixToGlyphs();
        if (document)
            document->SetInsertionPoint(startX - range.advances, startY);
        removed = range.count;
    }
    // A text with no letters left has no box: the last letter's would go on framing the page's
    // preview and bounds, unlike the same text read back from the project.
    if (m_children.empty())
        m_curveBox = m_anchorBox = PathBox();
    UpdateParentBounds();
    return removed;
}

// ---- Attribute setters ----------------------------------------------------------------------------

namespace {

// Runs change over the glyphs of [first, end); when the glyph's advance changed, the following
// glyphs of its line move by the change.
template <typename Change>
void ForRange(CZR_NuboObjectGroupText& text, long first, long end, bool moveLine, Change change)
{
    for (long i = first; i < end; ++i) {
        CZR_NuboObjectGlyph* glyph = text.GlyphAtIndex(i);
        if (!glyph)
            break;
        const double before = glyph->advanceWidth;
        change(*glyph);
        const double growth = glyph->advanceWidth - before;
        if (!moveLine || growth == 0.0 || !std::isfinite(growth))
            continue;
        for (long j = i + 1; j < text.GetGlyphCount(); ++j) {
            CZR_NuboObjectGlyph* following = text.GlyphAtIndex(j);
            if (following->line != glyph->line)
                break;
            ShiftGlyph(*following, growth, 0.0);
        }
    }
}

} // namespace

bool CZR_NuboObjectGroupText::SetGlyphStyleCode(int32_t code, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForRange(*this, first, end, true, [&](CZR_NuboObjectGlyph& glyph) {
        if (glyph.styleCode == code)
            return;
        glyph.previousStyleCode = glyph.styleCode;
        glyph.styleCode = code;
        glyph.SetFontSize(glyph.fontSize, true, 0);
    });
    const CZR_NuboObjectGlyph* start = GlyphAtIndex(first);
    LayoutLines(start ? start->line : 1);
    AlignLines();
    ApplyMatrixToGlyphs();
    return true;
}

bool CZR_NuboObjectGroupText::SetFont(const CZR_NuboFont& font, CZR_NuboLibraryFileContext* context, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    if (first >= GetGlyphCount())
        return true;
    const int32_t justify = m_justify;
    if (justify != kJustifyLeft) {
        SetJustify(kJustifyLeft);
        m_justify = justify;
    }
    // A glyph the font cannot give keeps no outline: the caller hears of it.
    bool loaded = true;
    ForRange(*this, first, end, true, [&](CZR_NuboObjectGlyph& glyph) {
        glyph.previousStyleCode = 0;
        loaded = glyph.SetFont(font, context) && loaded;
    });
    LayoutLines(GlyphAtIndex(first)->line);
    AlignLines();
    ApplyMatrixToGlyphs();
    return loaded;
}

bool CZR_NuboObjectGroupText::SetFontSize(double size, uint32_t flags, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForRange(*this, first, end, true, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetFontSize(size, false, 0); });
    const CZR_NuboObjectGlyph* start = GlyphAtIndex(first);
    LayoutLines(start ? start->line : 1);
    if (!(flags & kNoAlignFlag))
        AlignLines();
    ApplyMatrixToGlyphs();
    return true;
}

bool CZR_NuboObjectGroupText::SetFontWidth(double factor, uint32_t flags, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForRange(*this, first, end, true, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetFontWidth(factor, true); });
    if (!(flags & kNoAlignFlag))
        AlignLines();
    ApplyMatrixToGlyphs();
    return true;
}

namespace {

void TrackGlyph(CZR_NuboObjectGlyph& glyph, double factor)
{
    if (glyph.fontTracking == factor || !std::isfinite(factor))
        return;
    glyph.SetModified();
    const double old = glyph.fontTracking != 0.0 ? glyph.fontTracking : 1.0;
    glyph.advanceWidth = glyph.advanceWidth * factor / old;
    glyph.fontTracking = factor;
}

} // namespace

bool CZR_NuboObjectGroupText::SetTracking(double factor, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForRange(*this, first, end, true, [&](CZR_NuboObjectGlyph& glyph) { TrackGlyph(glyph, factor); });
    AlignLines();
    ApplyMatrixToGlyphs();
    return true;
}

bool CZR_NuboObjectGroupText::SetVOffset(double offset, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForRange(*this, first, end, false, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetVOffset(offset); });
    ApplyMatrixToGlyphs();
    return true;
}

bool CZR_NuboObjectGroupText::SetRotate(double angle, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForRange(*this, first, end, false, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetRotate(angle); });
    ApplyMatrixToGlyphs();
    return true;
}

bool CZR_NuboObjectGroupText::SetSkew(double angle, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForRange(*this, first, end, false, [&](CZR_NuboObjectGlyph& glyph) { glyph.SetSkew(angle); });
    ApplyMatrixToGlyphs();
    return true;
}

bool CZR_NuboObjectGroupText::SetRotateType(int32_t type, bool all)
{
    long first = 0;
    long end = GetGlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ForRange(*this, first, end, false, [&](CZR_NuboObjectGlyph& glyph) {
        if (glyph.rotateType != type)
            glyph.SetModified();
        glyph.rotateType = type;
        if (type == kRotateAngle)
            glyph.fontSkew = glyph.fontRotate;
        glyph.SetRotateSkew(glyph.fontRotate, glyph.fontSkew);
    });
    ApplyMatrixToGlyphs();
    return true;
}

void CZR_NuboObjectGroupText::ApplyGlyphSize(CZR_NuboObjectGlyph* glyph)
{
    if (m_children.empty() || !glyph || glyph->requestedFontSize == 1.0)
        return;
    const long caret = m_caret;
    const long selectionEnd = m_selectionEnd;
    m_caret = m_selectionEnd - 1;
    SetFontSize(glyph->requestedFontSize, 0, false);
    m_caret = caret;
    m_selectionEnd = selectionEnd;
}
