// The glyph's transforms: size, width, offset, rotation and skew, the matrices they live in, and
// the highlight box that follows every one of them.
//
// A glyph's outline is kept in its own units (96 per em, the top of the em frame at y = 0) and is
// shown through four matrices, applied in this order: the shape matrix (width factor and vertical
// offset after ResetTransform), the path matrix (the angle of the path under text on a path), the
// rotation matrix (the user's rotation and skew) and the object matrix (size and placement). In
// the object model these are the pre, glyph, mid and object matrices.

#include "text/NuboObjectGlyph.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "document/NuboObjectHiliteBox.h"
#include "document/NuboObjectRhinestone.h"
#include "document/NuboObjectShape.h"
#include "document/services/EffectSettings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr COLORREF kHighlight = RGB(181, 213, 255);
constexpr COLORREF kHighlightOnLight = RGB(50, 137, 255);
constexpr uint32_t kHighlightDrawFlags = 42;

CZR_Matrix2D Product(const CZR_Matrix2D& a, const CZR_Matrix2D& b)
{
    CZR_Matrix2D out;
    CZR_Matrix2D::Multiply(a, b, out);
    return out;
}

// Rotation of the x axis by a and of the y axis by b (degrees, counter-clockwise on screen) about
// (cx, cy).
CZR_Matrix2D RotationAbout(double a, double b, double cx, double cy)
{
    const double angleA = -a * kRadiansPerDegree;
    const double angleB = -b * kRadiansPerDegree;
    const CZR_Matrix2D rotation(std::cos(angleA), -std::sin(angleB), std::sin(angleA), std::cos(angleB), 0.0, 0.0);
    return Product(Product(CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, -cx, -cy), rotation),
                   CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, cx, cy));
}

bool IsUsableFactor(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

// ---- The matrices --------------------------------------------------------------------------------

CZR_Matrix2D CZR_NuboObjectGlyph::OwnMatrices() const
{
    return Product(Product(Extra().preMatrix, Extra().glyphMatrix), Extra().midMatrix);
}

void CZR_NuboObjectGlyph::GetPreMatrix(CZR_Matrix2D& out) const
{
    out = Product(Extra().preMatrix, Extra().glyphMatrix);
}

void CZR_NuboObjectGlyph::MoveHighlight(const CZR_Matrix2D& objectMatrix)
{
    m_highlight->SetMatrix(Product(Product(OwnMatrices(), objectMatrix), Extra().postMatrix), kMatrixCommit);
}

void CZR_NuboObjectGlyph::ShowThrough(const CZR_Matrix2D& objectMatrix, uint32_t flags)
{
    const CZR_Matrix2D full = Product(Product(OwnMatrices(), objectMatrix), Extra().postMatrix);
    m_pathList.Transform(full);
    if (Extra().shadowObject)
        Extra().shadowObject->OwnPathList().Transform(full);
    CopyBoxesFromStyleOutline();
    if (!(flags & kMatrixNoAncestors))
        UpdateAncestorBounds();
    MoveHighlight(objectMatrix);
    KeepShadowDistance();
}

// The shadow distance shrinks as the glyph grows; a shadow carried along by a scale would widen
// with it and differ from the one the glyph is given when it is read back, so it is grown again.
void CZR_NuboObjectGlyph::KeepShadowDistance()
{
    if (!m_extras || !m_extras->shadowObject || (m_style != kStyleShadow && m_style != kStyleShadowBlackout))
        return;
    if (std::fabs(m_extras->shadowDistance - GetShadowSizeUnits()) > 1e-9)
        RebuildShadowOutline();
}

void CZR_NuboObjectGlyph::ResetUnitScale()
{
    m_scalePerUnit = em > 0.0 ? kUnitsPerInch / em : 1.0;
}

void CZR_NuboObjectGlyph::ScaleToUnits()
{
    ResetUnitScale();
    if (m_scalePerUnit != 1.0 || !m_matrix.IsIdentity() || !OwnMatrices().IsIdentity() ||
        !Extra().postMatrix.IsIdentity()) {
        Scale(m_scalePerUnit, m_scalePerUnit, 0);
        return;
    }
    // At 96 units per em with no transform the outline already shows as read: only the boxes
    // and the anchor need what a scale would give them.
    CopyBoxesFromStyleOutline();
    UpdateAncestorBounds();
    m_highlight->SetMatrix(CZR_Matrix2D(), kMatrixCommit | kMatrixBookkeepingOnly);
    SetRotateCenter(0.0, 0.0);
}

void CZR_NuboObjectGlyph::ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags)
{
    const CZR_Matrix2D product = Product(m_matrix, matrix);
    // The base keeps the object matrix, the change count and the gradient, and shows the outline
    // through the object matrix alone: enough while the glyph's own matrices are the identity.
    CZR_NuboObject::ApplyMatrix(matrix, flags | kMatrixNoAncestors);
    if (!OwnMatrices().IsIdentity() || !Extra().postMatrix.IsIdentity()) {
        ShowThrough(product, flags);
        return;
    }
    if (!(flags & kMatrixNoAncestors))
        UpdateAncestorBounds();
    MoveHighlight(product);
    KeepShadowDistance();
}

void CZR_NuboObjectGlyph::SetMatrix(const CZR_Matrix2D& matrix, uint32_t flags)
{
    if (flags & kMatrixCommit)
        m_matrix = matrix;
    if (flags & kMatrixBookkeepingOnly)
        return;
    ShowThrough(matrix, flags);
}

void CZR_NuboObjectGlyph::Transform(const CZR_Matrix2D& matrix, uint32_t flags)
{
    CZR_NuboObject::Transform(matrix, flags);
    if (flags & kMatrixFreeze) {
        m_highlight->Transform(matrix, flags);
        return;
    }
    if (flags & kMatrixBookkeepingOnly)
        MoveHighlight(m_matrix);
    else
        ShowThrough(m_matrix, kMatrixNoAncestors);
}

// The glyph's own edits must survive the next transform, so they always keep their result.
void CZR_NuboObjectGlyph::Move(double dx, double dy, uint32_t flags)
{
    CZR_NuboObject::Move(dx, dy, flags | kMatrixCommit);
    SetRotateCenter(0.0, 0.0);
}

void CZR_NuboObjectGlyph::Scale(double sx, double sy, uint32_t flags)
{
    CZR_NuboObject::Scale(sx, sy, flags | kMatrixCommit);
    SetRotateCenter(0.0, 0.0);
}

void CZR_NuboObjectGlyph::RotateAbout(double degreesA, double degreesB, uint32_t)
{
    SetRotateSkew(degreesA, degreesB);
}

void CZR_NuboObjectGlyph::Freeze()
{
    // The outline as shown, carried into the page by the ancestors' matrices, becomes the base.
    const CZR_Matrix2D full = Product(Product(Product(OwnMatrices(), m_matrix), Extra().postMatrix), GetParentMatrix());
    m_pathList.Transform(full);
    if (Extra().shadowObject)
        Extra().shadowObject->OwnPathList().Transform(full);
    CZR_NuboObject::Freeze();
    CopyBoxesFromStyleOutline();
    m_highlight->SetMatrix(full, 0);
    m_highlight->Freeze();
}

void CZR_NuboObjectGlyph::SetRotateCenter(double x, double y)
{
    CZR_NuboObject::SetRotateCenter(x, y);
    m_highlight->SetRotateCenter(x, y);
}

// ---- Size, width, offset -------------------------------------------------------------------------

double CZR_NuboObjectGlyph::BaselineInOwnUnits() const
{
    const double size = IsUsableFactor(fontSize) ? fontSize : 1.0;
    // Font files are read with the em frame's top at 0 and then shifted up by the descent; system
    // fonts are shifted down by the ascent. Only when ascent + descent is one em do the two agree.
    const bool system = outlineHang >= 0 ? outlineHang == 1 : font.GetKind() == kFontKindSystem;
    if (system)
        return em * ascent / size;
    return em - em * descent / size;
}

bool CZR_NuboObjectGlyph::SetFontSize(double size, bool force, uint32_t flags)
{
    if (!IsUsableFactor(size))
        return false;
    if (!force && size == fontSize)
        return true;
    SetModified();
    if ((flags & 2) || !IsUsableFactor(fontSize))
        fontSize = 1.0;
    const double r = size / fontSize;
    fontSize = size;
    descent *= r;
    leading *= r;
    ascent *= r;
    advanceWidth *= r;

    // The start of the baseline keeps its place on the page: the translation is whatever the
    // scale moved it by, taken back.
    double bx = 0.0;
    double by = 0.0;
    OwnMatrices().Apply(0.0, BaselineInOwnUnits(), bx, by);
    const CZR_Matrix2D scale(r, 0.0, 0.0, r, 0.0, 0.0);
    const CZR_Matrix2D scaled = Product(scale, m_matrix);
    double oldX = 0.0;
    double oldY = 0.0;
    double newX = 0.0;
    double newY = 0.0;
    m_matrix.Apply(bx, by, oldX, oldY);
    scaled.Apply(bx, by, newX, newY);
    m_matrix = Product(scaled, CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, oldX - newX, oldY - newY));
    transformGlypho = Product(scale, transformGlypho);
    ShowThrough(m_matrix, 0);
    return true;
}

bool CZR_NuboObjectGlyph::SetFontWidth(double width, bool transform)
{
    if (!IsUsableFactor(width))
        return false;
    if (width == fontWidth)
        return true;
    SetModified();
    const double r = width / (IsUsableFactor(fontWidth) ? fontWidth : 1.0);
    fontWidth = width;
    if (!transform || glyphType < 0 || glyphType > 3)
        return true;
    Move(0.0, 0.0, 0);
    const double x = GetLeft();
    Move(-x, 0.0, 0);
    Scale(r, 1.0, 0);
    Move(x, 0.0, 0);
    return true;
}

void CZR_NuboObjectGlyph::SetVOffset(double offset)
{
    if (offset == fontVOffset || !std::isfinite(offset))
        return;
    SetModified();
    const double difference = offset - fontVOffset;
    if (glyphType == 1)
        Move(difference, 0.0, 0);
    else
        Move(0.0, -difference, 0);
    fontVOffset = offset;
}

// ---- Rotation and skew ---------------------------------------------------------------------------

bool CZR_NuboObjectGlyph::SetRotate(double degrees)
{
    return TurnTo(degrees, false);
}

bool CZR_NuboObjectGlyph::SetSkew(double degrees)
{
    return TurnTo(degrees, true);
}

bool CZR_NuboObjectGlyph::TurnTo(double degrees, bool skewOnly)
{
    if (!std::isfinite(degrees))
        return false;
    if (fontRotate == degrees && fontSkew == degrees)
        return true;
    SetModified();
    double anchorX = m_rotateCenterX;
    if (skewOnly) {
        fontSkew = degrees;
    } else {
        fontRotate = degrees;
        if (rotateType != kRotateSkew)
            fontSkew = degrees;
        anchorX -= justX / kUnitsPerInch;
    }
    SetRotateCenter(anchorX, m_rotateCenterY);
    SetRotateSkew(fontRotate, fontSkew);
    return true;
}

bool CZR_NuboObjectGlyph::SetPathAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return false;
    if (degrees != rotationAngle) {
        SetModified();
        rotationAngle = degrees;
    }
    SetRotateCenter(0.0, ascent);
    SetPathRotateSkew(degrees, degrees);
    return true;
}

void CZR_NuboObjectGlyph::SetRotateSkew(double degreesA, double degreesB)
{
    MutableExtra().midMatrix = TurnAboutOwnCentre(degreesA, degreesB, glyphType == 2, justX);
    ShowThrough(m_matrix, 0);
}

void CZR_NuboObjectGlyph::SetPathRotateSkew(double degreesA, double degreesB)
{
    MutableExtra().glyphMatrix = TurnAboutOwnCentre(degreesA, degreesB, glyphType == 2 || glyphType == 3, 0.0);
    ShowThrough(m_matrix, 0);
}

// About the middle of the outline as loaded, or about the start of the baseline.
CZR_Matrix2D CZR_NuboObjectGlyph::TurnAboutOwnCentre(double degreesA, double degreesB, bool aboutBaseline,
                                                     double shiftX) const
{
    if (aboutBaseline)
        return RotationAbout(degreesA, degreesB, shiftX + emXMin, BaselineInOwnUnits());
    return RotationAbout(degreesA, degreesB, shiftX + (emXMin + emXMax) / 2.0, (emYMin + emYMax) / 2.0);
}

void CZR_NuboObjectGlyph::ResetTransform()
{
    m_matrix = transformGlypho;
    // The glyph's own turn and slant are a setting of the glyph, not of its place: a run laid out
    // again (on a path, along an arch) keeps them, as a file read back does. Only the path's turn
    // goes.
    MutableExtra().midMatrix = fontRotate != 0.0 || fontSkew != 0.0
                                   ? TurnAboutOwnCentre(fontRotate, fontSkew, glyphType == 2, justX)
                                   : CZR_Matrix2D();
    MutableExtra().glyphMatrix = CZR_Matrix2D();
    const double size = IsUsableFactor(fontSize) ? fontSize : 1.0;
    MutableExtra().preMatrix = CZR_Matrix2D(fontWidth, 0.0, 0.0, 1.0, 0.0, -(em * fontVOffset / size));
    ShowThrough(m_matrix, 0);
}

// ---- Queries and companions ----------------------------------------------------------------------

int32_t CZR_NuboObjectGlyph::HitSide(double x, double y) const
{
    const CZR_NuboObjectHiliteBox& box = *m_highlight;
    if (!box.GetTopLeft() || !box.GetTopRight() || !box.GetBottomRight() || !box.GetBottomLeft())
        return 0;
    const std::vector<PointD> corners{{box.GetTopLeft()->x, box.GetTopLeft()->y},
                                      {box.GetTopRight()->x, box.GetTopRight()->y},
                                      {box.GetBottomRight()->x, box.GetBottomRight()->y},
                                      {box.GetBottomLeft()->x, box.GetBottomLeft()->y}};
    if (!PointInPolygon(corners, x, y))
        return 0;
    const PathBox& extent = box.GetCurveBox();
    const double middleX = (extent.minX + extent.maxX) / 2.0;
    const double middleY = (extent.minY + extent.maxY) / 2.0;
    if (glyphType == 1)
        return y < middleY ? -1 : 1;
    int32_t side = x < middleX ? -1 : 1;
    if (glyphType == 2 || glyphType == 3) {
        double angle = std::fmod(rotationAngle, 360.0);
        if (angle < 0.0)
            angle += 360.0;
        if (angle > 90.0 && angle < 270.0)
            side = -side;
    }
    return side;
}

double CZR_NuboObjectGlyph::GetShadowSizeUnits() const
{
    // The letter's scale is measured on its own outline: the shown box of a shadowed letter is its
    // shadow's, and it still holds the old shadow while a new one is being grown, so measured there
    // a rebuilt shadow would come out narrower than the one the letter gets when it is read back.
    auto growth = [](double now, double atLoad) { return atLoad != 0.0 ? now / atLoad : 1.0; };
    const PathBox& own = m_pathList.OutlineBox();
    const double sx = growth(own.maxX - own.minX, loadBox.maxX - loadBox.minX);
    const double sy = growth(own.maxY - own.minY, loadBox.maxY - loadBox.minY);
    const double larger = std::max(sx, sy);
    return m_shadowSize * kUnitsPerInch / (larger > 0.0 && std::isfinite(larger) ? larger : 1.0);
}

bool CZR_NuboObjectGlyph::RebuildRhinestones()
{
    const CZR_NuboRhinestoneSettings* settings = Extra().rhinestoneSettings.get();
    CZR_NuboRhinestoneSettings inherited;
    if (!settings && m_parent && m_parent->GetRhinestoneSettings()) {
        inherited.CopyFrom(*m_parent->GetRhinestoneSettings());
        settings = &inherited;
    }
    if (!settings)
        return false;
    if (m_extras)
        m_extras->rhinestoneObject.reset();
    auto stones = std::make_unique<CZR_NuboObjectRhinestone>();
    if (!stones->SetFromSource(this, settings))
        return false;
    MutableExtra().rhinestoneObject = std::move(stones);
    return true;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGlyph::ConvertToShape(uint32_t) const
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    CZR_NuboPathList& outline = shape->OwnPathList();
    outline.AppendCopies(&m_pathList, 0);
    outline.Transform(OwnMatrices());
    outline.StoreBasePoints();
    shape->SetMatrix(Product(m_matrix, Extra().postMatrix), kMatrixCommit);
    CopyAppearance(*shape, 0xFFFFFFFFu);
    return shape;
}

void CZR_NuboObjectGlyph::DrawHighlight(CZR_NuboGraphicsContext& context)
{
    const bool light = GetRValue(m_fillColor) > 170 && GetGValue(m_fillColor) > 170 && GetBValue(m_fillColor) > 170;
    const COLORREF colour = light ? kHighlightOnLight : kHighlight;
    m_highlight->Draw(context, kHighlightDrawFlags, colour, colour);
}
