// The straight text: its line layout, justification, caret and selection, and editing.

#include "text/NuboObjectGroupText.h"

#include "core/DocumentUnits.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectHiliteBox.h"
#include "document/NuboPage.h"
#include "document/services/UndoRecorder.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "text/NuboFontManager.h"
#include "text/NuboGlyphAttr.h"
#include "text/NuboObjectGlyph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// These compare with glyphId, which in this code holds the UTF-16 character code (GetText returns
// it as text), not an index into the font's glyph table.
constexpr uint16_t kNewline = 10;
constexpr uint16_t kSpace = 32;
// Glyph moves keep their result and leave the ancestors' boxes to the text, which updates them
// once after the whole pass.
constexpr uint32_t kFitSizeFlag = 2;

// A glyph's place moved by d. The layout moves glyphs by differences (a letter typed before
// them, then taken out again by undo), and sums of differences that cancel leave the rounding of
// each behind: a letter at the start of its line came back from an undone paste 2e-14 off 0.
// What cancels to within a few roundings of the numbers summed is the place they cancel to.
double MovedBy(double at, double d)
{
    // With at = 0.1 + 0.2 and d = -0.3 the sum is about 5.6e-17, far below 8 epsilons of 0.3
    // (about 5.3e-16), so the result is exactly 0. A real move of 0.001 is many orders above that
    // limit and is kept as summed.
    const double moved = at + d;
    constexpr double kRoundings = 8.0 * std::numeric_limits<double>::epsilon();
    return std::fabs(moved) <= kRoundings * std::max(std::fabs(at), std::fabs(d)) ? 0.0 : moved;
}

bool IsNewline(const CZR_NuboObjectGlyph& glyph)
{
    return glyph.glyphId == kNewline;
}

// Height the glyph claims in its line, in inches at its font size. The line functions below take
// the glyph with the largest extent as the one that sets the line's ascent, descent and leading.
double LineExtent(const CZR_NuboObjectGlyph& glyph)
{
    return glyph.ascent + glyph.descent + glyph.leading;
}

// Puts the alignment and fit offsets (outline units of the glyph, 96 per inch at size 1) into the
// glyph's shape matrix, where they move the outline and the highlight box but not the glyph's
// translation.
void SetOutlineOffsets(CZR_NuboObjectGlyph& glyph, double justX, double justY, double fitX, double fitY)
{
    // The glyph's four fields record what its shape matrix already contains, so only the
    // difference is added. The width factor and vertical offset that ResetTransform puts in the
    // same matrix therefore survive. Writing the fields without the matrix, or the reverse, would
    // shift the glyph by the wrong amount at the next alignment.
    const double dx = (justX + fitX) - (glyph.justX + glyph.fitX);
    const double dy = (justY + fitY) - (glyph.justY + glyph.fitY);
    glyph.justX = justX;
    glyph.justY = justY;
    glyph.fitX = fitX;
    glyph.fitY = fitY;
    // The fields are stored before this test because alignment and fit can trade places with the
    // same sum: the matrix then stays as it is, but the record must still change.
    if (dx == 0.0 && dy == 0.0)
        return;
    if (CZR_NuboObjectGroupText* text = AsText(glyph.GetParent()))
        text->NoteGlyphChanged(&glyph);
    const double perOwnUnit = glyph.em > 0.0 ? glyph.em / kUnitsPerInch : 1.0;
    CZR_Matrix2D pre = glyph.GetPreMatrixField();
    pre.m[2][0] = MovedBy(pre.m[2][0], dx * perOwnUnit);
    pre.m[2][1] = MovedBy(pre.m[2][1], dy * perOwnUnit);
    glyph.SetPreMatrix(pre);
}

} // namespace

// Moves a glyph by dx, dy in inches within the text's frame. With these two flags SetMatrix stores
// the matrix and returns before it shows the outline, so the letter, its highlight box and the
// ancestors' bounds stay behind until ApplyMatrixToGlyphs runs. A caller that shifts glyphs has to
// end with that call. A NaN or infinite distance is dropped here, since it would spoil the matrix
// for good.
void ShiftGlyph(CZR_NuboObjectGlyph& glyph, double dx, double dy)
{
    if ((dx == 0.0 && dy == 0.0) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    CZR_Matrix2D matrix = glyph.GetMatrix();
    matrix.m[2][0] = MovedBy(matrix.m[2][0], dx * kUnitsPerInch);
    matrix.m[2][1] = MovedBy(matrix.m[2][1], dy * kUnitsPerInch);
    glyph.SetMatrix(matrix, kMatrixCommit | kMatrixBookkeepingOnly);
    glyph.SetRotateCenter(0.0, 0.0);
    glyph.SetModified();
    if (CZR_NuboObjectGroupText* text = AsText(glyph.GetParent()))
        text->NoteGlyphChanged(&glyph);
}

// Gives null for null and for objects of another kind. The kind is compared first, so the
// dynamic_cast runs just for objects that call themselves text groups.
CZR_NuboObjectGroupText* AsText(CZR_NuboObject* object)
{
    return object && object->GetKind() == kObjectKindTextGroup ? dynamic_cast<CZR_NuboObjectGroupText*>(object)
                                                               : nullptr;
}

const CZR_NuboObjectGroupText* AsText(const CZR_NuboObject* object)
{
    return object && object->GetKind() == kObjectKindTextGroup
               ? dynamic_cast<const CZR_NuboObjectGroupText*>(object)
               : nullptr;
}

// The origin path exists from the start because SetOrigin uses it without a null test.
CZR_NuboObjectGroupText::CZR_NuboObjectGroupText() : m_originPath(std::make_unique<CZR_NuboSubPath>())
{
    m_kind = kObjectKindTextGroup;
}

CZR_NuboObjectGroupText::~CZR_NuboObjectGroupText()
{
    DeleteChildren();
}

// ---- Small helpers --------------------------------------------------------------------------------

CZR_NuboObjectGlyph* CZR_NuboObjectGroupText::GlyphAtIndex(long index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_children.size())
        return nullptr;
    // The unchecked cast here and in Glyphs relies on the children of a text being glyphs. A child
    // of another class would be read as a glyph.
    return static_cast<CZR_NuboObjectGlyph*>(m_children[static_cast<size_t>(index)].get());
}

std::vector<CZR_NuboObjectGlyph*> CZR_NuboObjectGroupText::Glyphs() const
{
    std::vector<CZR_NuboObjectGlyph*> glyphs;
    glyphs.reserve(m_children.size());
    for (const auto& child : m_children)
        glyphs.push_back(static_cast<CZR_NuboObjectGlyph*>(child.get()));
    return glyphs;
}

// Reads the glyph's own translation, in inches and in the text's frame. Justification and fit
// offsets live in the shape matrix and do not appear here, so the value is the place the glyph has
// before alignment.
double CZR_NuboObjectGroupText::GlyphXInches(const CZR_NuboObjectGlyph& glyph) const
{
    return glyph.GetMatrix().E() / kUnitsPerInch;
}

double CZR_NuboObjectGroupText::GlyphYInches(const CZR_NuboObjectGlyph& glyph) const
{
    return glyph.GetMatrix().F() / kUnitsPerInch;
}

// Newlines count with their advance here, unlike in GetMaxLineWidth. A negative index gives 0, and
// one past the end gives the sum over the whole text.
double CZR_NuboObjectGroupText::AdvancesBefore(long index) const
{
    double sum = 0.0;
    for (long i = 0; i < index && static_cast<size_t>(i) < m_children.size(); ++i)
        sum += GlyphAtIndex(i)->advanceWidth;
    return sum;
}

double CZR_NuboObjectGroupText::FontSizesBefore(long index) const
{
    double sum = 0.0;
    for (long i = 0; i < index && static_cast<size_t>(i) < m_children.size(); ++i)
        sum += GlyphAtIndex(i)->fontSize;
    return sum;
}

void CZR_NuboObjectGroupText::MoveFollowing(long index, double dx, double dy, int32_t line)
{
    if (dx == 0.0 && dy == 0.0)
        return;
    for (long i = std::max(index, 0L); static_cast<size_t>(i) < m_children.size(); ++i) {
        CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
        if (line != 0 && glyph->line != line)
            break;
        ShiftGlyph(*glyph, dx, dy);
    }
}

// The same glyph may be noted several times during one edit. ApplyMatrixToGlyphs compares the
// pointers with the present children and does not follow them, so an entry for a glyph that has
// since left the text matches no child.
void CZR_NuboObjectGroupText::NoteGlyphChanged(const CZR_NuboObject* glyph)
{
    if (m_tracking)
        m_changed.push_back(glyph);
}

// Shows the glyphs through the text's matrix after a layout change. Layout writes glyph matrices
// without showing them, so this is the step that brings outlines and highlight boxes up to date.
// The glyphs are told to leave the ancestors alone, and the boxes are updated once at the end
// instead of once per letter.
void CZR_NuboObjectGroupText::ApplyMatrixToGlyphs()
{
    // Compares the nine matrix values exactly. The smallest difference leads to the full pass
    // below.
    auto same = [](const CZR_Matrix2D& a, const CZR_Matrix2D& b) {
        return std::equal(&a.m[0][0], &a.m[0][0] + 9, &b.m[0][0]);
    };
    if (m_tracking && m_shownOnce && same(m_matrix, m_shownMatrix)) {
        // Only what the edit moved: the others already show through this matrix.
        std::sort(m_changed.begin(), m_changed.end());
        // Both unique, which drops adjacent repeats, and binary_search need the sorted order. A
        // glyph that was shifted and then realigned is listed twice but must be shown once.
        m_changed.erase(std::unique(m_changed.begin(), m_changed.end()), m_changed.end());
        for (auto& child : m_children)
            if (std::binary_search(m_changed.begin(), m_changed.end(), child.get()))
                child->ApplyMatrix(m_matrix, kMatrixNoAncestors);
        m_changed.clear();
    } else {
        for (auto& child : m_children)
            child->ApplyMatrix(m_matrix, kMatrixNoAncestors);
        m_changed.clear();
        // Remembering the matrix of a full pass is what lets the next tracked edit take the short
        // branch. Recording it without showing every child would leave the unlisted glyphs at
        // their old place.
        m_shownMatrix = m_matrix;
        m_shownOnce = true;
    }
    UpdateBoxesAfterChildren(0);
}

void CZR_NuboObjectGroupText::SetDefaultCaretRect(double x0, double y0, double x1, double y1)
{
    m_caretRect[0] = x0;
    m_caretRect[1] = y0;
    m_caretRect[2] = x1;
    m_caretRect[3] = y1;
}

// Hands the text's own look to a glyph. The settings are passed with build false, so asking for
// the stones themselves is left to the caller.
void CZR_NuboObjectGroupText::GiveAppearance(CZR_NuboObjectGlyph& glyph, bool withRhinestones) const
{
    glyph.SetLayerColor(m_layerColor);
    glyph.SetStyle(m_style, false);
    if (withRhinestones)
        glyph.SetRhinestoneSettings(Extra().rhinestoneSettings.get(), false);
    glyph.SetLatticeSettings(Extra().latticeSettings.get(), false);
    glyph.SetCutDrawType(m_cutDrawType);
    glyph.SetWeld(m_weld);
    glyph.SetLineStyle(m_lineStyle, false);
}

// The recorder receives the glyph as an lvalue and can move it into its undo item. Whatever it
// does not take is destroyed on return. The parent is cleared first, so a glyph kept for undo does
// not point back at a text it has left.
void CZR_NuboObjectGroupText::DisposeGlyph(std::unique_ptr<CZR_NuboObject> glyph, long index, NuboUndoRecorder* undo)
{
    if (!glyph)
        return;
    glyph->SetParent(nullptr);
    if (undo && undo->RecordDeleteGlyph(glyph, *this, index))
        return;
    glyph.reset();
}

// Removes the glyphs from first up to but not including end and returns their totals, which are
// gathered while they are still children. Both bounds are clamped: in a text of 5 glyphs, 3 to 9
// becomes 3 to 5 and removes two, while 7 to 9 becomes 5 to 5 and returns an untouched range.
CZR_NuboObjectGroupText::RemovedRange CZR_NuboObjectGroupText::TakeOutRange(long first, long end,
                                                                            NuboUndoRecorder* undo,
                                                                            bool moveFollowing)
{
    RemovedRange range;
    first = std::clamp(first, 0L, GetGlyphCount());
    end = std::clamp(end, first, GetGlyphCount());
    if (first == end)
        return range;
    range.firstLine = GlyphAtIndex(first)->line;
    range.firstX = GlyphXInches(*GlyphAtIndex(first));
    for (long i = first; i < end; ++i) {
        const CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
        range.lastLine = std::max(range.lastLine, glyph->line);
        if (IsNewline(*glyph))
            ++range.newlines;
        range.advances += glyph->advanceWidth;
        range.fontSizes += glyph->fontSize;
    }
    range.count = end - first;
    // Taken before the range leaves the children.
    const double removedHeight = range.newlines > 0 ? GetLinesHeight(range.firstLine + 1, range.lastLine) : 0.0;
    std::vector<std::unique_ptr<CZR_NuboObject>> taken;
    taken.reserve(static_cast<size_t>(range.count));
    // Moving the pointers out leaves empty slots until the erase on the next step. GlyphAtIndex
    // would return null for them, so nothing may walk the children in between.
    for (long i = first; i < end; ++i)
        taken.push_back(std::move(m_children[static_cast<size_t>(i)]));
    m_children.erase(m_children.begin() + first, m_children.begin() + end);
    // Undo items go in last first, so undoing puts the glyphs back from the first on.
    for (long i = range.count - 1; i >= 0; --i)
        DisposeGlyph(std::move(taken[static_cast<size_t>(i)]), first + i, undo);
    // The glyphs that now follow the range.
    if (!moveFollowing)
        return range;
    if (range.newlines > 0) {
        const int32_t joinedLine = range.firstLine + range.newlines;
        const CZR_NuboObjectGlyph* next = GlyphAtIndex(first);
        // Measured on the first glyph after the range, so that glyph lands where the range began
        // and the rest of its line keeps its spacing. Later lines keep their x and move just
        // vertically.
        const double dxJoined = next ? range.firstX - GlyphXInches(*next) : 0.0;
        for (long i = first; i < GetGlyphCount(); ++i) {
            CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
            // The line number is tested before it is lowered below. Swapping the two steps would
            // compare the new number with joinedLine.
            ShiftGlyph(*glyph, glyph->line == joinedLine ? dxJoined : 0.0, -removedHeight);
            glyph->line -= range.newlines;
        }
    } else {
        // Without a newline the rest of the same line closes the gap by the sum of the removed
        // advances, and the other lines stay where they are.
        MoveFollowing(first, -range.advances, 0.0, range.firstLine);
    }
    return range;
}

// ---- Object operations ----------------------------------------------------------------------------

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroupText::CreateSameKind() const
{
    return CreateEmpty();
}

std::unique_ptr<CZR_NuboObjectGroupText> CZR_NuboObjectGroupText::CreateEmpty() const
{
    return std::make_unique<CZR_NuboObjectGroupText>();
}

void CZR_NuboObjectGroupText::CopyTextSettingsTo(CZR_NuboObjectGroupText& copy) const
{
    copy.m_justify = m_justify;
    copy.m_lspace = m_lspace;
    copy.m_fitSettings = m_fitSettings;
}

// Clones the glyphs with their geometry and the full appearance mask, and takes the name along.
// Unlike Clone it does not copy the text's own appearance, id or text type.
std::unique_ptr<CZR_NuboObjectGroupText> CZR_NuboObjectGroupText::Duplicate(bool flag) const
{
    std::unique_ptr<CZR_NuboObjectGroupText> copy = CreateEmpty();
    copy->m_originX = m_originX;
    copy->m_originY = m_originY;
    copy->m_fontNameText = m_fontNameText;
    copy->SetName(m_name);
    copy->m_highlightShown = false;
    copy->m_matrix = m_matrix;
    // Kept, unlike the designed copy, which fell back to a left-justified text without spacing.
    CopyTextSettingsTo(*copy);
    for (const auto& child : m_children) {
        std::unique_ptr<CZR_NuboObject> glyph = child->Clone(kCloneGeometry, 0xFFFF);
        if (glyph)
            copy->InsertGlyphRaw(std::move(glyph));
    }
    if (flag)
        copy->m_matrix = m_matrix;
    copy->ApplyMatrixToGlyphs();
    return copy;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroupText::Clone(uint32_t flags, uint32_t appearanceFlags) const
{
    std::unique_ptr<CZR_NuboObjectGroupText> copy = CreateEmpty();
    if (flags & kCloneKeepId)
        copy->SetObjectId(m_objectId);
    copy->m_originX = m_originX;
    copy->m_originY = m_originY;
    copy->m_highlightShown = false;
    CopyAppearance(*copy, appearanceFlags);
    CopySizingTo(*copy);
    CopyTextSettingsTo(*copy);
    copy->m_fontNameText = m_fontNameText;
    copy->m_textType = m_textType;
    // The glyphs keep their places in the text's frame; the frame follows with the geometry flag.
    for (const auto& child : m_children) {
        // The geometry flag is added for the glyphs whatever the caller asked, because a glyph
        // cloned without it has neither outline nor matrices. The caller's own choice decides
        // below whether the text's matrix and boxes are copied.
        std::unique_ptr<CZR_NuboObject> glyph = child->Clone(flags | kCloneGeometry, appearanceFlags);
        if (!glyph)
            continue;
        glyph->SetParent(copy.get());
        glyph->SetPageRecursive(nullptr);
        copy->m_children.push_back(std::move(glyph));
    }
    copy->m_caret = copy->m_selectionEnd = 0;
    if (flags & kCloneGeometry) {
        copy->m_matrix = m_matrix;
        copy->m_curveBox = m_curveBox;
        copy->m_anchorBox = m_anchorBox;
    }
    copy->ApplyMatrixToGlyphs();
    return copy;
}

// A count below 1 or above the length means the whole text. With replace, codes outside 33 to 125
// become an underscore, which covers spaces, newlines, the tilde and all non-ASCII letters. The
// result passes through a zero-terminated string, so a glyph with code 0 would end it early.
void CZR_NuboObjectGroupText::GetText(WideStringBuffer& out, long count, bool replace) const
{
    const long total = GetGlyphCount();
    if (count < 1 || count > total)
        count = total;
    std::u16string text;
    text.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        char16_t code = GlyphAtIndex(i)->glyphId;
        if (replace && (code < 33 || code > 125))
            code = u'_';
        text.push_back(code);
    }
    out = WideStringBuffer(text.c_str());
}

// The name is the first eight characters with replacement on, so "Hello World" is named
// "Hello_Wo".
void CZR_NuboObjectGroupText::UpdateName()
{
    WideStringBuffer name;
    GetText(name, 8, true);
    m_name = name;
}

void CZR_NuboObjectGroupText::UpdateText()
{
    UpdateName();
}

void CZR_NuboObjectGroupText::SetFillColor(COLORREF color)
{
    if (color != m_fillColor) {
        SetModified();
        m_fillColor = color;
        if (Extra().shadowObject)
            Extra().shadowObject->SetFillColor(color);
    }
    // The letters are coloured even when the text already has this colour, since single letters
    // may have been given another one. SetStrokeColor works the same way.
    for (auto& child : m_children)
        child->SetFillColor(color);
}

void CZR_NuboObjectGroupText::SetStrokeColor(COLORREF color)
{
    if (color != m_strokeColor) {
        SetModified();
        m_strokeColor = color;
        if (Extra().shadowObject)
            Extra().shadowObject->SetStrokeColor(color);
    }
    for (auto& child : m_children)
        child->SetStrokeColor(color);
}

int32_t CZR_NuboObjectGroupText::GetStyle(int32_t& out) const
{
    out = m_style;
    return kResultOne;
}

int32_t CZR_NuboObjectGroupText::GetShadowType(int32_t& out) const
{
    out = m_shadowType;
    return kResultOne;
}

int32_t CZR_NuboObjectGroupText::GetWeld(bool& out) const
{
    out = m_weld;
    return kResultOne;
}

CZR_NuboLatticeSettings* CZR_NuboObjectGroupText::GetLatticeSettings() const
{
    return Extra().latticeSettings.get();
}

// Without kMatrixCommit this shows the glyphs through a matrix the text does not keep: m_matrix
// still holds the old one, and the next full pass of ApplyMatrixToGlyphs returns the letters to
// it.
void CZR_NuboObjectGroupText::SetMatrix(const CZR_Matrix2D& matrix, uint32_t flags)
{
    // As for any group: the glyphs are shown through the matrix, which the text keeps on commit.
    if (flags & kMatrixCommit)
        m_matrix = matrix;
    for (auto& child : m_children)
        child->ApplyMatrix(matrix, kMatrixNoAncestors);
    UpdateBoxesAfterChildren(flags);
}

void CZR_NuboObjectGroupText::Transform(const CZR_Matrix2D& matrix, uint32_t flags)
{
    CZR_NuboObjectGroup::Transform(matrix, flags);
}

void CZR_NuboObjectGroupText::Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor,
                                   COLORREF secondColor)
{
    // Drawn before the letters so that the selection lies behind them, and with the flags as they
    // came in. Flag 0x40 is then taken out and reaches the glyphs only when 0x100 is set, whether
    // or not the caller passed 0x40.
    DrawSelection(context, flags);
    flags &= ~uint32_t(0x40);
    const uint32_t glyphFlags = (flags & 0x100) ? (flags | 0x40) : flags;
    for (auto& child : m_children)
        child->Draw(context, glyphFlags, firstColor, secondColor);
}

bool CZR_NuboObjectGroupText::AddChild(std::unique_ptr<CZR_NuboObject> child)
{
    return InsertGlyph(std::move(child), nullptr);
}

NuboOwnedObjectList CZR_NuboObjectGroupText::RemoveAllChildren(bool deleteChildren)
{
    NuboOwnedObjectList out = CZR_NuboObject::RemoveAllChildren(deleteChildren);
    // Caret and selection are glyph indexes, so they have to return to 0 once there are no glyphs
    // to point at.
    m_caret = m_selectionEnd = 0;
    UpdateParentBounds();
    return out;
}

void CZR_NuboObjectGroupText::SaveMatrix()
{
    CZR_NuboObject::SaveMatrix();
    for (auto& child : m_children)
        child->SaveMatrix();
}

void CZR_NuboObjectGroupText::RestoreMatrix()
{
    CZR_NuboObject::RestoreMatrix();
    for (auto& child : m_children)
        child->RestoreMatrix();
}

void CZR_NuboObjectGroupText::SetSelected(bool selected, bool recurse)
{
    CZR_NuboObjectGroup::SetSelected(selected, recurse);
    if (!selected)
        m_caret = m_selectionEnd = 0;
}

bool CZR_NuboObjectGroupText::SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, bool build)
{
    CZR_NuboObject::SetRhinestoneSettings(settings, build);
    for (auto& child : m_children)
        child->SetRhinestoneSettings(settings, build);
    return true;
}

bool CZR_NuboObjectGroupText::SetLatticeSettings(const CZR_NuboLatticeSettings* settings, bool build)
{
    CZR_NuboObject::SetLatticeSettings(settings, build);
    for (auto& child : m_children)
        child->SetLatticeSettings(settings, build);
    return true;
}

// Changes a run by selecting it and calling SetFont on the selection, which is why caret and
// selection are saved first. If any run was replaced both end at 0, otherwise they return to their
// old values. The loop continues at end, so it relies on SetFont keeping the number of glyphs. A
// replaced run is not looked up again, so a table that swaps two faces works in one pass.
void CZR_NuboObjectGroupText::ReplaceFonts(const FontReplacementTable& table, uint32_t)
{
    // Each run of glyphs in a face the table names takes the face it maps to, found among the
    // available fonts; a face not available leaves the run as it is.
    if (table.empty() || !CurrentAvailableFonts)
        return;
    bool replaced = false;
    const long caret = m_caret;
    const long selectionEnd = m_selectionEnd;
    for (long i = 0; i < GetGlyphCount();) {
        const std::u16string face(GlyphAtIndex(i)->font.GetFaceName().GetText());
        const auto entry = table.find(face);
        long end = i + 1;
        while (end < GetGlyphCount() && std::u16string(GlyphAtIndex(end)->font.GetFaceName().GetText()) == face)
            ++end;
        if (entry != table.end())
            if (const CZR_NuboFont* font = FindFontOrCompatible(*CurrentAvailableFonts, entry->second.c_str())) {
                m_caret = i;
                m_selectionEnd = end;
                SetFont(*font, nullptr, false);
                replaced = true;
            }
        i = end;
    }
    m_caret = replaced ? 0 : caret;
    m_selectionEnd = replaced ? 0 : selectionEnd;
}

// ---- Layout -----------------------------------------------------------------------------------------

int32_t CZR_NuboObjectGroupText::GetJustify(int32_t& out) const
{
    // The result code is 0 here, while GetStyle, GetShadowType and GetWeld return kResultOne. The
    // value itself comes back through out.
    out = m_justify;
    return 0;
}

void CZR_NuboObjectGroupText::SetJustify(int32_t code)
{
    if (code == m_justify)
        return;
    SetModified();
    m_justify = code;
    AlignLines();
    ApplyMatrixToGlyphs();
}

// Width in inches of the widest line: the sum of the advances, with the last letter counted by its
// drawn width, as the space after it does not show. Advances of 0.6, 0.5 and 0.5 with a last
// letter 0.4 wide give 1.6 - 0.5 + 0.4 = 1.5. Newlines add nothing.
double CZR_NuboObjectGroupText::GetMaxLineWidth() const
{
    double widest = 0.0;
    int32_t current = 1;
    double width = 0.0;
    const CZR_NuboObjectGlyph* last = nullptr; // the line's last counted glyph other than its first
    auto close = [&]() {
        double closed = width;
        if (last)
            closed = closed - last->advanceWidth + last->GetWidth();
        widest = std::max(widest, closed);
    };
    for (const auto& child : m_children) {
        const auto* glyph = static_cast<const CZR_NuboObjectGlyph*>(child.get());
        if (glyph->line != current) {
            close();
            current = glyph->line;
            last = nullptr;
            if (!IsNewline(*glyph))
                width = glyph->advanceWidth;
            continue;
        }
        if (IsNewline(*glyph))
            continue;
        width += glyph->advanceWidth;
        last = glyph;
    }
    if (!m_children.empty())
        close();
    return widest;
}

// Adds the tallest extent of each line, without line spacing. The index i runs through the
// children once and does not go back, so line numbers must not decrease along the text. A missing
// line number ends the sum, and lastLine below firstLine gives 0.
double CZR_NuboObjectGroupText::GetLinesHeight(int32_t firstLine, int32_t lastLine) const
{
    double sum = 0.0;
    size_t i = 0;
    for (int32_t line = firstLine; line <= lastLine; ++line) {
        while (i < m_children.size() && static_cast<const CZR_NuboObjectGlyph*>(m_children[i].get())->line < line)
            ++i;
        if (i == m_children.size() || static_cast<const CZR_NuboObjectGlyph*>(m_children[i].get())->line != line)
            break;
        double largest = 0.0;
        while (i < m_children.size() && static_cast<const CZR_NuboObjectGlyph*>(m_children[i].get())->line == line) {
            largest = std::max(largest, LineExtent(*static_cast<const CZR_NuboObjectGlyph*>(m_children[i].get())));
            ++i;
        }
        sum += largest;
    }
    return sum;
}

double CZR_NuboObjectGroupText::GetLineHeight(int32_t line) const
{
    return GetLinesHeight(line, line);
}

// The baseline comes from the line's first glyph, and ascent, descent and leading from its
// tallest, the earlier one on a tie. Starting at -1 lets a glyph of extent 0 count too. When the
// line has no glyph the result is false and out is left as it was.
bool CZR_NuboObjectGroupText::GetLineMetrics(int32_t line, CZR_NuboTextLineMetrics& out) const
{
    bool found = false;
    double largest = -1.0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const auto* glyph = static_cast<const CZR_NuboObjectGlyph*>(m_children[i].get());
        if (glyph->line != line) {
            if (found)
                break;
            continue;
        }
        if (!found) {
            found = true;
            out.firstIndex = static_cast<long>(i);
            out.baseline = GlyphYInches(*glyph) + glyph->ascent;
        }
        if (LineExtent(*glyph) > largest) {
            largest = LineExtent(*glyph);
            out.ascent = glyph->ascent;
            out.descent = glyph->descent;
            out.leading = glyph->leading;
        }
    }
    return found;
}

// Finds the tallest glyph among the selected ones of the line and, separately, among the rest. A
// side without a glyph keeps the values the caller passed in, so these must be set beforehand.
void CZR_NuboObjectGroupText::GetLineExtremes(int32_t line, CZR_NuboTextExtremes& inside,
                                              CZR_NuboTextExtremes& outside) const
{
    long first = 0;
    long end = 0;
    GetSelectionRange(first, end);
    double bestInside = -1.0;
    double bestOutside = -1.0;
    for (long i = 0; i < GetGlyphCount(); ++i) {
        const CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
        if (glyph->line != line)
            continue;
        const bool in = i >= first && i < end;
        double& best = in ? bestInside : bestOutside;
        CZR_NuboTextExtremes& target = in ? inside : outside;
        if (LineExtent(*glyph) > best) {
            best = LineExtent(*glyph);
            target = {glyph->ascent, glyph->descent, glyph->leading};
        }
    }
}

void CZR_NuboObjectGroupText::LayoutLines(int32_t firstLine)
{
    if (firstLine <= 0 || m_children.empty())
        return;
    const double lsp = m_lspace * kUnitsPerInch;
    CZR_NuboTextLineMetrics metrics;
    const int32_t from = firstLine == 1 ? 1 : firstLine - 1;
    if (!GetLineMetrics(from, metrics))
        return;
    // Bottom of the line above plus the spacing, in document units. With a baseline at 0.8 inch,
    // descent 0.2, no leading and spacing 0.1 it stands for 1.1 inch. A next line whose tallest
    // ascent is 0.8 then gets its baseline at 1.9 inch.
    double d = (metrics.descent + metrics.leading) * kUnitsPerInch + metrics.baseline * kUnitsPerInch + lsp;
    int32_t line = firstLine == 1 ? 2 : firstLine;
    long index = metrics.firstIndex;
    for (;; ++line) {
        // Lines are in order: the next line's glyphs start after the previous line's.
        while (index < GetGlyphCount() && GlyphAtIndex(index)->line < line)
            ++index;
        if (index >= GetGlyphCount() || GlyphAtIndex(index)->line != line)
            break;
        CZR_NuboTextLineMetrics m;
        m.firstIndex = index;
        double largest = -1.0;
        long end = index;
        while (end < GetGlyphCount() && GlyphAtIndex(end)->line == line) {
            const CZR_NuboObjectGlyph* glyph = GlyphAtIndex(end);
            if (LineExtent(*glyph) > largest) {
                largest = LineExtent(*glyph);
                m.ascent = glyph->ascent;
                m.descent = glyph->descent;
                m.leading = glyph->leading;
            }
            ++end;
        }
        const double e = m.ascent * kUnitsPerInch + d;
        for (long i = index; i < end; ++i) {
            CZR_NuboObjectGlyph* glyph = GlyphAtIndex(i);
            // The glyph's y is the top of its frame, so its own ascent is taken off the common
            // baseline and small and large letters stand on one line. At a baseline of 1.9 inch an
            // ascent of 0.8 puts the top at 1.1, an ascent of 0.4 at 1.5. Subtracting the vertical
            // offset keeps a raised letter raised.
            const double dy = (e - glyph->GetMatrix().F()) / kUnitsPerInch - glyph->ascent - glyph->fontVOffset;
            ShiftGlyph(*glyph, 0.0, dy);
        }
        d = (m.descent + m.leading) * kUnitsPerInch + e + lsp;
        index = end;
    }
}

// Measures each line and passes it to AlignLine with a common target width. Left justification
// just takes all offsets back to 0. The target is measured before any line is changed, because the
// stretch mode of the fit alters the advances it is made of. The result is not visible until
// ApplyMatrixToGlyphs.
void CZR_NuboObjectGroupText::AlignLines()
{
    const std::vector<CZR_NuboObjectGlyph*> glyphs = Glyphs();
    if (m_justify == kJustifyLeft) {
        for (CZR_NuboObjectGlyph* glyph : glyphs)
            SetOutlineOffsets(*glyph, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    m_fitGlyphIndex = 0;
    m_fitGlyphEnd = 1;
    double target = GetMaxLineWidth();
    if (m_justify == kJustifyFit) {
        // The measured width replaces the stored fitWidth, so a width set by the caller does not
        // survive alignment in this mode.
        if (m_fitSettings.widthFromLongestLine == 1)
            m_fitSettings.fitWidth = target;
        target = m_fitSettings.fitWidth;
    }
    std::vector<CZR_NuboObjectGlyph*> line;
    int32_t current = 1;
    double width = 0.0;
    const CZR_NuboObjectGlyph* last = nullptr;
    // Measures a line in the same way as GetMaxLineWidth. The two have to agree, or the longest
    // line would not come out with a shift of 0.
    auto close = [&]() {
        double closed = width;
        if (last)
            closed = closed - last->advanceWidth + last->GetWidth();
        AlignLine(line, closed, target, m_justify);
    };
    for (CZR_NuboObjectGlyph* glyph : glyphs) {
        if (glyph->line != current) {
            close();
            line.clear();
            current = glyph->line;
            last = nullptr;
            line.push_back(glyph);
            // A newline starting a line leaves the width of the line before it.
            if (!IsNewline(*glyph))
                width = glyph->advanceWidth;
            continue;
        }
        line.push_back(glyph);
        if (IsNewline(*glyph))
            continue;
        width += glyph->advanceWidth;
        last = glyph;
    }
    if (!line.empty())
        close();
}

// Sets the shift of a whole line, then spreads it if the fit is asked for. With a line of 3 inches
// and a target of 5, centring shifts by 1 and right justification by 2. Old fit offsets are
// cleared in the same step, so FitLine starts from an even line.
void CZR_NuboObjectGroupText::AlignLine(const std::vector<CZR_NuboObjectGlyph*>& glyphs, double lineWidth,
                                        double targetWidth, int32_t code)
{
    double shift = 0.0;
    if (code == kJustifyCentre)
        shift = (targetWidth - lineWidth) * 0.5;
    else if (code == kJustifyRight)
        shift = targetWidth - lineWidth;
    if (!std::isfinite(shift))
        shift = 0.0;
    for (CZR_NuboObjectGlyph* glyph : glyphs) {
        const double size = glyph->fontSize > 0.0 ? glyph->fontSize : 1.0;
        // The offset is in the glyph's own units, which the object matrix enlarges by the font
        // size. One inch is 96 units at size 1 but 48 at size 2, so letters of mixed sizes still
        // move by the same distance on the page.
        SetOutlineOffsets(*glyph, shift * kUnitsPerInch / size, 0.0, 0.0, 0.0);
    }
    if (code == kJustifyFit)
        FitLine(glyphs, lineWidth, targetWidth);
}

// Modes 2 and 3 change the letters themselves; the others keep them and widen gaps. Mode 0 may
// widen letter gaps and spaces, since its factor of 3 lets the letters spread, while with factor 1
// just the spaces give way. A line of several words that already fills the target is left as it
// is.
void CZR_NuboObjectGroupText::FitLine(const std::vector<CZR_NuboObjectGlyph*>& glyphs, double lineWidth,
                                      double targetWidth)
{
    if (m_fitSettings.mode == 2) {
        FitLineByStretch(glyphs, lineWidth, targetWidth);
        return;
    }
    if (m_fitSettings.mode == 3) {
        FitLineBySize(glyphs, lineWidth, targetWidth);
        return;
    }
    int spaces = 0;
    int letters = 0;
    int words = 0;
    double spaceAdvance = 0.0;
    double allLetters = 0.0;
    double frontLetters = 0.0;
    double lastLetter = 0.0;
    bool inWord = false;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const CZR_NuboObjectGlyph* glyph = glyphs[i];
        if (IsNewline(*glyph))
            continue;
        if (glyph->glyphId == kSpace) {
            ++spaces;
            spaceAdvance = glyph->advanceWidth;
            inWord = false;
            continue;
        }
        ++letters;
        allLetters += glyph->advanceWidth;
        if (i + 1 == glyphs.size())
            lastLetter = glyph->advanceWidth;
        else
            frontLetters += glyph->advanceWidth;
        if (!inWord)
            ++words;
        inWord = true;
    }
    const double factor = m_fitSettings.mode == 0 ? 3.0 : 1.0;
    double letterGap = 0.0;
    double spaceGap = 0.0;
    const double slack = targetWidth - lineWidth;
    if (words <= 1) {
        // One word of one letter has no gap to widen: the line stays as it is.
        if (m_fitSettings.mode != 0 || letters < 2)
            return;
        // A word of n letters has n - 1 gaps: 4 letters and 0.6 inch of slack give 0.2 inch each.
        // A negative slack draws the letters together.
        letterGap = slack / (letters - 1);
    } else {
        if (slack <= 0.0 || letters < 2 || spaces < 1)
            return;
        const double widest = factor * frontLetters + lastLetter;
        const double spread = 5.0 * spaceAdvance * spaces;
        // Both gaps start at their widest and are then adjusted to the target. For "ab cd" in mode
        // 0, with letters 0.5 wide and a space of 0.25, widest is 5 and spread 1.25, so letterGap
        // is 1 and spaceGap is 1.
        letterGap = (widest - allLetters) / (letters - 1);
        spaceGap = spread / spaces - spaceAdvance;
        if (targetWidth > widest + spread) {
            // Beyond the widest setting the letters keep their gap and the spaces take all that
            // remains.
            spaceGap = (targetWidth - widest) / spaces - spaceAdvance;
        } else if (targetWidth < widest + spread) {
            // The surplus comes off the letter gaps first and off the spaces after that. In the
            // example above a target of 4.25 leaves an excess of 2, and letterGap drops to 1/3. A
            // target of 2.75 leaves 3.5: the letters give up all 3, and spaceGap falls to 0.5.
            double excess = widest + spread - targetWidth;
            if ((letters - 1) * letterGap >= excess) {
                letterGap -= excess / (letters - 1);
                excess = 0.0;
            } else {
                excess -= (letters - 1) * letterGap;
                letterGap = 0.0;
            }
            if (spaces * spaceGap >= excess)
                spaceGap -= excess / spaces;
            else
                spaceGap = 0.0;
        }
    }
    if (!std::isfinite(letterGap) || !std::isfinite(spaceGap))
        return;
    // Sum of the gaps so far, in inches. Each glyph is shifted by the gaps before it, so the first
    // one stays and the gap after the last has no effect.
    double total = 0.0;
    for (CZR_NuboObjectGlyph* glyph : glyphs) {
        if (IsNewline(*glyph))
            continue;
        const double size = glyph->fontSize > 0.0 ? glyph->fontSize : 1.0;
        SetOutlineOffsets(*glyph, glyph->justX, glyph->justY, total * kUnitsPerInch / size, 0.0);
        total += glyph->glyphId == kSpace ? spaceGap : letterGap;
    }
}

void CZR_NuboObjectGroupText::FitLineByStretch(const std::vector<CZR_NuboObjectGlyph*>& glyphs, double lineWidth,
                                               double targetWidth)
{
    const double r = targetWidth / lineWidth;
    // Dividing before the test does no harm in floating point: a zero width gives infinity or NaN,
    // which is refused here. The negated comparisons also catch NaN, which a plain "<= 0" would
    // let through.
    if (!(lineWidth > 0.0) || !std::isfinite(r) || !(r > 0.0))
        return; // a line without width has no ratio to stretch by
    // Advance gained by the letters so far. SetFontWidth scales a glyph about its left edge, so
    // each later glyph must be pushed on by that gain: with r = 1.5 and advances 0.4 and 0.6, the
    // second letter moves by 0.2 and the third by 0.5.
    double growth = 0.0;
    for (CZR_NuboObjectGlyph* glyph : glyphs) {
        glyph->SetFontWidth(r, true);
        if (growth != 0.0)
            ShiftGlyph(*glyph, growth, 0.0);
        if (glyph->fontTracking != r) {
            glyph->SetModified();
            const double before = glyph->advanceWidth;
            glyph->advanceWidth *= r / (glyph->fontTracking != 0.0 ? glyph->fontTracking : 1.0);
            glyph->fontTracking = r;
            growth += glyph->advanceWidth - before;
        }
    }
}

void CZR_NuboObjectGroupText::FitLineBySize(const std::vector<CZR_NuboObjectGlyph*>& glyphs, double lineWidth,
                                            double targetWidth)
{
    const double r = targetWidth / lineWidth;
    if (!(lineWidth > 0.0) || !std::isfinite(r) || !(r > 0.0))
        return;
    const long caret = m_caret;
    const long selectionEnd = m_selectionEnd;
    for (CZR_NuboObjectGlyph* glyph : glyphs) {
        m_caret = m_fitGlyphIndex;
        m_selectionEnd = m_fitGlyphEnd;
        // The size setter of the straight text, without alignment (flag 2), whatever the class.
        CZR_NuboObjectGroupText::SetFontSize(glyph->fontSize * r, kFitSizeFlag, false);
        ++m_fitGlyphIndex;
        ++m_fitGlyphEnd;
    }
    m_caret = caret;
    m_selectionEnd = selectionEnd;
}

// This is the live member, not a copy. A change made through the pointer is not followed by a new
// alignment, as it is in SetFitSettings.
CZR_NuboTextFitSettings* CZR_NuboObjectGroupText::GetFitSettings()
{
    return &m_fitSettings;
}

void CZR_NuboObjectGroupText::SetFitSettings(const CZR_NuboTextFitSettings& settings)
{
    if (settings.mode == m_fitSettings.mode && settings.widthFromLongestLine == m_fitSettings.widthFromLongestLine &&
        settings.third == m_fitSettings.third && settings.fitWidth == m_fitSettings.fitWidth)
        return;
    m_fitSettings = settings;
    // Under any other justification the settings are just stored, and AlignLines uses them once
    // the text is set to fit.
    if (m_justify == kJustifyFit) {
        SetModified();
        AlignLines();
        ApplyMatrixToGlyphs();
    }
}

bool CZR_NuboObjectGroupText::AcceptValue(double)
{
    return true;
}

double CZR_NuboObjectGroupText::ZeroQuery() const
{
    return 0.0;
}

void CZR_NuboObjectGroupText::NoOp() {}

// The first call starts the origin path and each later call adds a line to it, so the path
// collects the successive origins while m_originX and m_originY hold the latest.
void CZR_NuboObjectGroupText::SetOrigin(double x, double y)
{
    m_originX = x;
    m_originY = y;
    if (m_originPath->IsEmpty())
        m_originPath->MoveTo(x, y);
    else
        m_originPath->LineTo(x, y);
}

// The glyphs take the matrix through their own Transform, which leaves the ancestors' bounds
// alone, so the boxes are updated here afterwards. With keep the matrix replaces the text's own
// and is not multiplied onto it.
void CZR_NuboObjectGroupText::TransformGlyphs(const CZR_Matrix2D& matrix, bool keep)
{
    for (auto& child : m_children)
        child->Transform(matrix, 0);
    if (keep)
        m_matrix = matrix;
    UpdateBoxesAfterChildren(0);
}

// Spacing is in inches and is added between lines; NaN or infinity becomes 0. LayoutLines and
// AlignLines just write matrices, so ApplyMatrixToGlyphs has to come last.
bool CZR_NuboObjectGroupText::SetLineSpacing(double lspace)
{
    SetModified();
    m_lspace = std::isfinite(lspace) ? lspace : 0.0;
    LayoutLines(1);
    AlignLines();
    ApplyMatrixToGlyphs();
    return true;
}

// Straight text has no start length: the query gives 0, and SetStartLength reports success but
// drops its value.
double CZR_NuboObjectGroupText::GetStartLength() const
{
    return 0.0;
}

bool CZR_NuboObjectGroupText::SetStartLength(double)
{
    return true;
}

// Does nothing here. The setters above call LayoutLines and AlignLines themselves as needed.
void CZR_NuboObjectGroupText::Relayout() {}
