#include "text/NuboObjectGlyph.h"

#include "core/DocumentUnits.h"
#include "document/NuboFillRule.h"
#include "document/NuboObjectHiliteBox.h"
#include "text/NuboFontManager.h"

#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace {

// Outlines beyond this many points are not a character of any real font.
constexpr int kMaxOutlinePoints = 65535;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kCarriageReturn = 13;
constexpr uint16_t kSpace = 32;

// How far a glyph's outline may move where overlapping parts are joined, as a fraction of the em.
constexpr double kGlyphFillTolerance = 0.0005;

CZR_NuboObjectGlyph* GlyphOf(void* user)
{
    return static_cast<CZR_NuboObjectGlyph*>(user);
}

int DecomposeMoveTo(const FT_Vector* to, void* user)
{
    GlyphOf(user)->OutlineMoveTo(to->x, to->y);
    return 0;
}
int DecomposeLineTo(const FT_Vector* to, void* user)
{
    GlyphOf(user)->OutlineLineTo(to->x, to->y);
    return 0;
}
int DecomposeConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    GlyphOf(user)->OutlineConicTo(control->x, control->y, to->x, to->y);
    return 0;
}
int DecomposeCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    GlyphOf(user)->OutlineCubicTo(control1->x, control1->y, control2->x, control2->y, to->x, to->y);
    return 0;
}

bool OutlineIsSane(const FT_Outline& outline)
{
    if (outline.n_points < 0 || outline.n_contours < 0 || outline.n_points > kMaxOutlinePoints)
        return false;
    if (outline.n_points == 0)
        return true;
    return FT_Outline_Check(const_cast<FT_Outline*>(&outline)) == 0;
}

// Where the start of the baseline lies on the page.
void BaselineOnPage(const CZR_Matrix2D& own, const CZR_Matrix2D& object, double baseline, double& x, double& y)
{
    double ox = 0.0;
    double oy = 0.0;
    own.Apply(0.0, baseline, ox, oy);
    object.Apply(ox, oy, x, y);
}

} // namespace

CZR_NuboObjectGlyph::CZR_NuboObjectGlyph() : m_highlight(std::make_unique<CZR_NuboObjectHiliteBox>())
{
    m_kind = kObjectKindGlyph;
}

CZR_NuboObjectGlyph::~CZR_NuboObjectGlyph() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGlyph::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectGlyph>();
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGlyph::Clone(uint32_t flags, uint32_t appearanceFlags) const
{
    std::unique_ptr<CZR_NuboObject> base = CZR_NuboObject::Clone(flags, appearanceFlags);
    auto* copy = dynamic_cast<CZR_NuboObjectGlyph*>(base.get());
    if (!copy)
        return nullptr;
    copy->font = font;
    copy->ascent = ascent;
    copy->descent = descent;
    copy->leading = leading;
    copy->leftBearing = leftBearing;
    copy->rightBearing = rightBearing;
    copy->advanceWidth = advanceWidth;
    copy->loadBox = loadBox;
    copy->fontSize = fontSize;
    copy->fontTracking = fontTracking;
    copy->fontVOffset = fontVOffset;
    copy->fontRotate = fontRotate;
    copy->fontSkew = fontSkew;
    copy->fontWidth = fontWidth;
    copy->glyphId = glyphId;
    copy->line = line;
    copy->unitsPerEm = unitsPerEm;
    copy->fontScale = fontScale;
    copy->emUnits = emUnits;
    copy->glyphType = glyphType;
    copy->styleCode = styleCode;
    copy->previousStyleCode = previousStyleCode;
    copy->summary = summary;
    copy->em = em;
    copy->emXMin = emXMin;
    copy->emXMax = emXMax;
    copy->emYMin = emYMin;
    copy->emYMax = emYMax;
    copy->gdiFactor = gdiFactor;
    copy->singleLine = singleLine;
    copy->justX = justX;
    copy->justY = justY;
    copy->fitX = fitX;
    copy->fitY = fitY;
    copy->requestedFontSize = requestedFontSize;
    copy->rotateType = rotateType;
    copy->character.AssignString(character);
    copy->fontName.AssignString(fontName);
    copy->m_name = m_name;
    copy->rotationAngle = rotationAngle;
    copy->transformGlypho = transformGlypho;
    copy->outlineHang = outlineHang;
    copy->m_scalePerUnit = m_scalePerUnit;
    std::unique_ptr<CZR_NuboObject> box = m_highlight->Clone(flags, appearanceFlags);
    if (auto* hilite = dynamic_cast<CZR_NuboObjectHiliteBox*>(box.get())) {
        box.release();
        copy->m_highlight.reset(hilite);
    }
    copy->SetRotateCenter(m_rotateCenterX, m_rotateCenterY);
    if (flags & kCloneGeometry) {
        copy->MutableExtra().preMatrix = Extra().preMatrix;
        copy->MutableExtra().glyphMatrix = Extra().glyphMatrix;
        copy->MutableExtra().midMatrix = Extra().midMatrix;
        copy->MutableExtra().postMatrix = Extra().postMatrix;
        copy->SetMatrix(m_matrix, kMatrixCommit);
    }
    return base;
}

void CZR_NuboObjectGlyph::SetFillType(int32_t type)
{
    // Single-line glyphs are open strokes: a fill would only close them.
    CZR_NuboObject::SetFillType(singleLine ? kFillNone : type);
}

void CZR_NuboObjectGlyph::CollectGlyphFonts(CZR_NuboFontManager* fonts, bool)
{
    if (fonts)
        (void)fonts->AddProjectFont(&font);
}

void CZR_NuboObjectGlyph::ClearOutline()
{
    ClearGeometry();
    summary = NuboOutlineSummary{};
}

// ---- The outline walk ---------------------------------------------------------------------------
// Font units in, document units out: x' = x * scale, y' = (EM - y) * scale for font files (the
// y axis points down); system fonts take the GDI form, y' = -y * scale, and are shifted by their
// ascent afterwards.

void CZR_NuboObjectGlyph::OutlineMoveTo(double x, double y)
{
    m_penX = x * fontScale;
    m_penY = (emUnits - y) * fontScale;
    m_pathList.BeginSubPath(m_penX, m_penY, CZR_NuboPathList::kEndCloseIfEndsMeet);
    summary.moveX += x;
    summary.moveY += y;
    ++summary.count;
}

void CZR_NuboObjectGlyph::OutlineLineTo(double x, double y)
{
    const double px = x * fontScale;
    const double py = (emUnits - y) * fontScale;
    if (m_pathList.LineTo(px, py)) {
        m_penX = px;
        m_penY = py;
    }
    summary.lineX += x;
    summary.lineY += y;
    ++summary.count;
}

void CZR_NuboObjectGlyph::OutlineConicTo(double cx, double cy, double x, double y)
{
    CZR_NuboSubPath* current = m_pathList.CurrentSubPath();
    double p0x = 0.0;
    double p0y = 0.0;
    if (current && current->LastNode()) {
        p0x = current->LastNode()->x;
        p0y = current->LastNode()->y;
    }
    const double qx = cx * fontScale;
    const double qy = (emUnits - cy) * fontScale;
    const double ex = x * fontScale;
    const double ey = (emUnits - y) * fontScale;
    const double c1x = p0x + 2.0 / 3.0 * (qx - p0x);
    const double c1y = p0y + 2.0 / 3.0 * (qy - p0y);
    const double c2x = c1x + 1.0 / 3.0 * (ex - p0x);
    const double c2y = c1y + 1.0 / 3.0 * (ey - p0y);
    if (current && current->CubicTo(c1x, c1y, c2x, c2y, ex, ey)) {
        m_penX = ex;
        m_penY = ey;
    }
    summary.curveX += x;
    summary.curveY += y;
    ++summary.count;
}

void CZR_NuboObjectGlyph::OutlineCubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    CZR_NuboSubPath* current = m_pathList.CurrentSubPath();
    const double ex = x * fontScale;
    const double ey = (emUnits - y) * fontScale;
    if (current && current->CubicTo(c1x * fontScale, (emUnits - c1y) * fontScale, c2x * fontScale,
                                    (emUnits - c2y) * fontScale, ex, ey)) {
        m_penX = ex;
        m_penY = ey;
    }
    summary.curveX += x;
    summary.curveY += y;
    ++summary.count;
}

// FreeType's own contour walk, except that a contour is not closed back to its start by a line:
// single-line strokes stay open.
bool CZR_NuboObjectGlyph::WalkSingleLine(const void* data)
{
    const FT_Outline& outline = *static_cast<const FT_Outline*>(data);
    int first = 0;
    for (int n = 0; n < outline.n_contours; ++n) {
        const int last = outline.contours[n];
        if (last < first || last >= outline.n_points)
            return false;
        const FT_Vector* points = outline.points;
        const char* tags = outline.tags;
        int limit = last;
        FT_Vector start = points[first];
        int index = first;
        int tag = FT_CURVE_TAG(tags[first]);
        if (tag == FT_CURVE_TAG_CUBIC)
            return false;
        if (tag == FT_CURVE_TAG_CONIC) {
            if (FT_CURVE_TAG(tags[last]) == FT_CURVE_TAG_ON) {
                start = points[last];
                --limit;
            } else {
                start.x = (start.x + points[last].x) / 2;
                start.y = (start.y + points[last].y) / 2;
            }
            --index;
        }
        OutlineMoveTo(start.x, start.y);
        bool closed = false;
        while (index < limit && !closed) {
            ++index;
            tag = FT_CURVE_TAG(tags[index]);
            if (tag == FT_CURVE_TAG_ON) {
                OutlineLineTo(points[index].x, points[index].y);
            } else if (tag == FT_CURVE_TAG_CONIC) {
                FT_Vector control = points[index];
                for (;;) {
                    if (index >= limit) {
                        OutlineConicTo(control.x, control.y, start.x, start.y);
                        closed = true;
                        break;
                    }
                    ++index;
                    const FT_Vector point = points[index];
                    tag = FT_CURVE_TAG(tags[index]);
                    if (tag == FT_CURVE_TAG_ON) {
                        OutlineConicTo(control.x, control.y, point.x, point.y);
                        break;
                    }
                    if (tag != FT_CURVE_TAG_CONIC)
                        return false;
                    OutlineConicTo(control.x, control.y, (control.x + point.x) / 2, (control.y + point.y) / 2);
                    control = point;
                }
            } else {
                if (index + 1 > limit || FT_CURVE_TAG(tags[index + 1]) != FT_CURVE_TAG_CUBIC)
                    return false;
                const FT_Vector c1 = points[index];
                const FT_Vector c2 = points[index + 1];
                index += 2;
                if (index <= limit) {
                    OutlineCubicTo(c1.x, c1.y, c2.x, c2.y, points[index].x, points[index].y);
                } else {
                    OutlineCubicTo(c1.x, c1.y, c2.x, c2.y, start.x, start.y);
                    closed = true;
                }
            }
        }
        first = last + 1;
    }
    return true;
}

bool CZR_NuboObjectGlyph::LoadOutline(uint16_t code, CZR_NuboLibraryFileContext* context)
{
    FT_Face face = font.GetFace(context);
    if (!face || face->units_per_EM == 0)
        return false;
    const bool system = font.GetKind() == kFontKindSystem;
    unitsPerEm = face->units_per_EM;
    fontScale = em / unitsPerEm;
    // System fonts keep GDI's origin (the baseline at 0) and are shifted by their ascent later.
    emUnits = system ? 0.0 : static_cast<double>(unitsPerEm);
    gdiFactor = system ? font.GetSize() / 1024.0 : 0.0;
    (void)FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(std::max(1, font.GetSize())),
                             static_cast<FT_UInt>(std::max(1, font.GetSize())));
    const FT_UInt index = face->charmap ? FT_Get_Char_Index(face, code) : 0;
    if (code == kLineFeed && !system) {
        // No glyph of its own: the advance of the glyph the face loaded last.
        advanceWidth = face->glyph ? face->glyph->metrics.horiAdvance * fontScale : 0.0;
        return true;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 || !face->glyph)
        return false;
    FT_GlyphSlot slot = face->glyph;
    const bool hasOutline = !(system && (code == kSpace || code == kLineFeed || code == kCarriageReturn));
    if (hasOutline && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (!OutlineIsSane(slot->outline))
            return false;
        bool walked = false;
        if (singleLine) {
            walked = WalkSingleLine(&slot->outline);
        } else {
            FT_Outline_Funcs funcs{};
            funcs.move_to = DecomposeMoveTo;
            funcs.line_to = DecomposeLineTo;
            funcs.conic_to = DecomposeConicTo;
            funcs.cubic_to = DecomposeCubicTo;
            walked = FT_Outline_Decompose(&slot->outline, &funcs, this) == 0;
        }
        if (!walked)
            return false;
        m_pathList.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
        if (singleLine) {
            CZR_NuboObject::SetFillType(kFillNone);
        } else {
            // A font fills its outlines by the nonzero rule, and glyphs built of parts that
            // overlap (a cedilla under a c, a ring over an A) would have a hole where the parts
            // meet once the model fills them even-odd and Weld or Union keep it: the glyph takes
            // the outline of the region the font fills. Where nothing crosses it stays as it is.
            (void)FillNonZeroAsEvenOdd(m_pathList, em * kGlyphFillTolerance);
        }
    }
    advanceWidth = slot->metrics.horiAdvance * fontScale;
    leftBearing = slot->metrics.horiBearingX * fontScale;
    // GDI's C width: what is left of the advance after the bearing and the black box.
    rightBearing =
        system ? (slot->metrics.horiAdvance - slot->metrics.horiBearingX - slot->metrics.width) * fontScale : 0.0;
    return true;
}

bool CZR_NuboObjectGlyph::LoadCharacter(uint16_t code, CZR_NuboLibraryFileContext* context)
{
    if (!LoadOutline(code, context))
        return false;
    glyphId = code;
    CZR_NuboFontMetrics metrics;
    (void)font.GetMetrics(metrics, context);
    ascent = metrics.ascent;
    descent = std::fabs(metrics.descent);
    leading = metrics.leading;
    fontName.AssignString(font.GetFaceName());
    const char16_t text[2] = {static_cast<char16_t>(code), 0};
    character.Assign(text);
    m_name.AssignString(fontName);

    // The top of the em frame at y = 0: font files are read with it there and lie one descent
    // too low, system fonts are read about their baseline.
    const bool system = font.GetKind() == kFontKindSystem;
    m_pathList.Translate(0.0, system ? ascent : -descent);
    outlineHang = system ? 1 : 0;
    m_pathList.UpdateBounds();
    if (m_pathList.Count() == 0) {
        emXMin = 0.0;
        emXMax = advanceWidth;
        emYMin = 0.0;
        emYMax = ascent;
    } else {
        const PathBox& box = m_pathList.OutlineBox();
        emXMin = box.minX;
        emXMax = box.maxX;
        emYMin = box.minY;
        emYMax = box.maxY;
    }
    return true;
}

bool CZR_NuboObjectGlyph::LoadGlyph(const CZR_NuboGlyphRequest& request)
{
    if (!request.font)
        return false;
    singleLine = request.font->IsSingleLine() ? 1 : 0;
    ClearOutline();
    glyphType = request.glyphType;
    (void)font.CopyWithSize(*request.font, static_cast<int32_t>(em));
    // The face comes from the request's font, which keeps the cache item in use.
    (void)request.font->GetFace(request.context);
    if (font.libraryValue != 0)
        MutableExtra().fonts.assign(1, font.libraryValue);
    if (!LoadCharacter(request.character, request.context)) {
        ClearOutline();
        return false;
    }
    (void)m_highlight->SetRect(advanceWidth, ascent + descent);
    ScaleToUnits();
    loadBox = m_pathList.Count() ? m_pathList.OutlineBox() : PathBox{};

    ascent /= em;
    descent /= em;
    leading /= em;
    leftBearing /= em;
    rightBearing /= em;
    advanceWidth /= em;
    if (glyphType == 1)
        advanceWidth = 1.0;
    transformGlypho = m_matrix;
    fontSize = 1.0;
    fontTracking = 1.0;
    fontWidth = 1.0;
    fontVOffset = 0.0;
    fontRotate = 0.0;
    fontSkew = 0.0;
    rotateType = request.rotateType;
    if (request.styleCode != styleCode) {
        previousStyleCode = styleCode;
        styleCode = request.styleCode;
        (void)SetFontSize(1.0, true, 3);
        previousStyleCode = styleCode;
    }
    SetVOffset(request.verticalOffset);
    if (request.tracking != fontTracking && std::isfinite(request.tracking) && fontTracking != 0.0) {
        SetModified();
        advanceWidth *= request.tracking / fontTracking;
        fontTracking = request.tracking;
    }
    (void)SetFontWidth(request.fontWidth, true);
    (void)SetRotate(request.rotation);
    (void)SetSkew(request.skew);
    requestedFontSize = request.fontSize;
    return true;
}

bool CZR_NuboObjectGlyph::SetFont(const CZR_NuboFont& newFont, CZR_NuboLibraryFileContext* context)
{
    if (newFont != font || newFont.bold != font.bold || newFont.italic != font.italic)
        SetModified();
    singleLine = newFont.IsSingleLine() ? 1 : 0;
    int32_t fill = kFillNone;
    GetFillType(fill);
    if (singleLine)
        CZR_NuboObject::SetFillType(kFillNone);
    else if (fill == kFillNone)
        CZR_NuboObject::SetFillType(kFillColor);

    const bool hadOutline = ascent != 0.0 || descent != 0.0;
    double oldX = 0.0;
    double oldY = 0.0;
    BaselineOnPage(OwnMatrices(), m_matrix, BaselineInOwnUnits(), oldX, oldY);
    ClearOutline();
    (void)font.CopyWithSize(newFont, static_cast<int32_t>(em));
    CZR_NuboFont source(newFont);
    (void)source.GetFace(context);
    if (font.libraryValue != 0)
        MutableExtra().fonts.assign(1, font.libraryValue);
    if (!LoadCharacter(glyphId, context)) {
        ClearOutline();
        return false;
    }
    (void)m_highlight->SetRect(advanceWidth, em);

    // The load box at the unit scale alone; then the glyph goes back under its own matrix.
    const CZR_Matrix2D saved = m_matrix;
    m_matrix = CZR_Matrix2D();
    ScaleToUnits();
    loadBox = m_pathList.Count() ? m_pathList.OutlineBox() : PathBox{};
    m_matrix = saved;

    const double size = std::isfinite(fontSize) && fontSize > 0.0 ? fontSize : 1.0;
    ascent = ascent / em * size;
    descent = descent / em * size;
    leading = leading / em * size;
    leftBearing = leftBearing / em * size;
    rightBearing = rightBearing / em * size;
    advanceWidth = advanceWidth / em * size;
    // The new outline's baseline starts where the old one's did; the two fonts need not agree on
    // where in the em frame their baselines lie.
    if (hadOutline) {
        double newX = 0.0;
        double newY = 0.0;
        BaselineOnPage(OwnMatrices(), m_matrix, BaselineInOwnUnits(), newX, newY);
        CZR_Matrix2D shifted;
        CZR_Matrix2D::Multiply(m_matrix, CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, oldX - newX, oldY - newY), shifted);
        m_matrix = shifted;
    }
    SetMatrix(m_matrix, kMatrixCommit);
    if (glyphType == 1)
        advanceWidth = size;
    advanceWidth *= fontTracking;
    ApplyStyle();
    return true;
}

bool CZR_NuboObjectGlyph::OutlineEquals(const CZR_NuboObjectGlyph* other) const
{
    return other && other->summary == summary;
}
