// Transforms, matrices and bounding boxes of an object.
//
// The outline is kept as base points and a matrix: every edit multiplies onto the matrix and
// recomputes the current points from the base points, so repeated edits never accumulate rounding
// in the geometry. Freezing makes the current points the new base.

#include "document/NuboObject.h"
#include "document/NuboDeferredBounds.h"

#include "core/DocumentUnits.h"
#include "core/FilePath.h"
#include "core/Gradient.h"
#include "platform/system/FileSystem.h"
#include "platform/system/SystemFolders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Pi / 180: RotateAbout takes degrees, while std::cos and std::sin take radians.
constexpr double kRadiansPerDegree = 0.017453292519943295;

// The offsets are in document units, so callers holding inches multiply by kUnitsPerInch first.
CZR_Matrix2D Translation(double tx, double ty)
{
    return CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, tx, ty);
}

GradientMatrix ToGradientMatrix(const CZR_Matrix2D& matrix)
{
    GradientMatrix out;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.m[row][column] = matrix.m[row][column];
    return out;
}

// The union of the children's boxes, empty boxes skipped; empty when every child's box is empty.
void UniteChildBoxes(const NuboOwnedObjectList& children, PathBox& anchor, PathBox& curve)
{
    // The two boxes are tracked apart because a child may have an empty box of one kind and a real
    // one of the other. The first real box is assigned rather than merged, so the starting value
    // of the union takes no part in the result.
    bool anyAnchor = false;
    bool anyCurve = false;
    PathBox anchorUnion;
    PathBox curveUnion;
    for (const auto& child : children) {
        const PathBox& a = child->GetAnchorBox();
        if (!a.IsZero()) {
            if (anyAnchor)
                anchorUnion.Merge(a);
            else
                anchorUnion = a;
            anyAnchor = true;
        }
        const PathBox& c = child->GetCurveBox();
        if (!c.IsZero()) {
            if (anyCurve)
                curveUnion.Merge(c);
            else
                curveUnion = c;
            anyCurve = true;
        }
    }
    anchor = anchorUnion;
    curve = curveUnion;
}

// "a/b/../c" style components are refused rather than resolved: the dump must stay where it is
// written, and a path that needs resolving is not one the debugging code ever makes.
bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    // The slash test keeps a sibling with the same prefix out: with the folder "/tmp/p",
    // "/tmp/p/a" passes, "/tmp/pq/a" fails at the slash, and "/tmp/p/" fails the length test
    // because it names nothing inside.
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/')
        return false;
    size_t start = folder.size() + 1;
    // The bound is inclusive so that a trailing slash is caught: in "/tmp/p/a/" the second round
    // starts at the end of the text, finds an empty component and refuses the path.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        // No component below the private folder, the file itself included, may be a link.
        if (nubo::system::IsSymlink(path.substr(0, end)))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

// ---- Matrix helpers ------------------------------------------------------------------------------

CZR_Matrix2D CZR_NuboObject::MultiplyMatrix3x3(const CZR_Matrix2D& a, const CZR_Matrix2D& b)
{
    CZR_Matrix2D out;
    CZR_Matrix2D::Multiply(a, b, out);
    return out;
}

// Multiplies from the parent outwards and leaves the object's own matrix out. For an item in a
// group on a page the result is group * page; without a parent it is the identity.
CZR_Matrix2D CZR_NuboObject::GetParentMatrix() const
{
    CZR_Matrix2D product;
    for (const CZR_NuboObject* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        product = MultiplyMatrix3x3(product, ancestor->m_matrix);
    return product;
}

// Runs the other way round from GetParentMatrix and includes the object itself: for the same item
// the incoming matrix becomes matrix * page * group * item. The parent links only lead upwards, so
// the chain is collected first and walked backwards.
void CZR_NuboObject::AccumulateMatrixTopDown(const CZR_NuboObject* object, CZR_Matrix2D& matrix)
{
    std::vector<const CZR_NuboObject*> chain;
    for (const CZR_NuboObject* step = object; step; step = step->m_parent)
        chain.push_back(step);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        matrix = MultiplyMatrix3x3(matrix, (*it)->m_matrix);
}

void CZR_NuboObject::GetPreMatrix(CZR_Matrix2D& out) const
{
    out = Extra().preMatrix;
}

void CZR_NuboObject::SetChangeMarkRecursive(int32_t mark)
{
    m_changeMark = mark;
    for (auto& child : m_children)
        child->SetChangeMarkRecursive(mark);
}

// The boxes follow the outline of the current style, which need not be m_pathList. Ancestors are
// not told, so a caller whose boxes may have changed has to update them itself.
void CZR_NuboObject::CopyBoxesFromStyleOutline()
{
    const CZR_NuboPathList* list = GetStylePathList();
    m_anchorBox = list->ControlBox();
    m_curveBox = list->OutlineBox();
}

// ---- Applying matrices ---------------------------------------------------------------------------

void CZR_NuboObject::ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags)
{
    // An identity only recomputes, which is how Refresh can use this method without marking the
    // object as modified.
    if (!matrix.IsIdentity())
        SetModified();
    // The new matrix goes on the right, so it acts after everything already applied; RotateAbout
    // depends on the same order.
    const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
    // Without kMatrixCommit the points show the product while m_matrix keeps its value, so the
    // next call starts from the last committed state. A drag can thus pass its total offset each
    // time: 1 inch and then 3 inches shows 3, not 4.
    if (flags & kMatrixCommit)
        m_matrix = product;
    m_pathList.Transform(product);
    if (Extra().shadowObject)
        Extra().shadowObject->m_pathList.Transform(product);
    // Has to come after both outlines are transformed, since the box is read from whichever one
    // the style uses.
    CopyBoxesFromStyleOutline();
    if (!(flags & kMatrixNoAncestors))
        UpdateAncestorBounds();
    // The gradient gets the new step alone, not the product with m_matrix, together with the flags
    // so that it can treat the step as the outline does.
    if (m_gradient)
        m_gradient->Transform(ToGradientMatrix(matrix), flags);
}

// Like ApplyMatrix, but the points also pass through the side matrices held in the extras. The
// gradient is not touched, and the ancestors' boxes are updated whether or not kMatrixNoAncestors
// is set.
void CZR_NuboObject::ApplyMatrixFull(const CZR_Matrix2D& matrix, uint32_t flags)
{
    if (!matrix.IsIdentity())
        SetModified();
    const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
    CZR_Matrix2D pre;
    GetPreMatrix(pre);
    // The factors act from left to right: pre, mid, the object's own product, then post. Only the
    // product is ever stored in m_matrix; storing the full one would apply the side matrices again
    // on the next call.
    const CZR_Matrix2D full =
        MultiplyMatrix3x3(MultiplyMatrix3x3(MultiplyMatrix3x3(pre, Extra().midMatrix), product), Extra().postMatrix);
    if (flags & kMatrixCommit)
        m_matrix = product;
    // The commit above has already happened, so the matrix can move on while the points and boxes
    // stay as they are.
    if (flags & kMatrixBookkeepingOnly)
        return;
    m_pathList.Transform(full);
    if (Extra().shadowObject)
        Extra().shadowObject->m_pathList.Transform(full);
    CopyBoxesFromStyleOutline();
    UpdateAncestorBounds();
}

// Works in one of two ways. With kMatrixFreeze the points as shown become the base and the
// matrices are cleared, and the argument decides nothing but the modified mark. Otherwise the
// argument is multiplied onto m_matrix, which is stored without needing kMatrixCommit, and the
// boxes are left for the caller to update.
void CZR_NuboObject::Transform(const CZR_Matrix2D& matrix, uint32_t flags)
{
    if (!matrix.IsIdentity())
        SetModified();
    if (flags & kMatrixFreeze) {
        if (!(flags & kMatrixBookkeepingOnly)) {
            // Storing the points and clearing the matrix belong together. A base x of 10 under a
            // scale of 2 shows 20; once 20 is the base, a matrix still holding the 2 would show 40
            // at the next refresh.
            m_pathList.StoreBasePoints();
            if (Extra().shadowObject)
                Extra().shadowObject->m_pathList.StoreBasePoints();
        }
        m_matrix = CZR_Matrix2D();
        ResetSideMatrices();
        // A shadow is grown from the outline at its size in the object's own units, and the
        // matrices then carry it along: frozen as shown, a scaled object's shadow would keep
        // the scaled width, while the same object read back (a saved project, an undo
        // snapshot) grows it from the frozen outline at the full size. It is grown again here.
        // The frozen outline already lies where it is shown, while the containers being frozen
        // still hold the matrices they give up after their members: the new shadow lies on the
        // frozen outline as it is, not carried by those matrices once more.
        if (!(flags & kMatrixBookkeepingOnly) && m_extras && m_extras->shadowObject &&
            (m_style == kStyleShadow || m_style == kStyleShadowBlackout)) {
            // From here on the object may have no shadow, as BuildShadow need not leave one; the
            // pointer is therefore tested again before use.
            m_extras->shadowObject.reset();
            BuildShadow();
            if (m_extras->shadowObject)
                m_extras->shadowObject->ApplyMatrix(CZR_Matrix2D(), kMatrixNoAncestors);
            if (m_style == kStyleShadowBlackout)
                ApplyBlackout(true);
            // The boxes are those of the shadow shown, which is the new one now.
            CopyBoxesFromStyleOutline();
            UpdateAncestorBounds();
        }
    } else {
        const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
        if (!(flags & kMatrixBookkeepingOnly)) {
            m_pathList.Transform(product);
            if (Extra().shadowObject)
                Extra().shadowObject->m_pathList.Transform(product);
        }
        m_matrix = product;
    }
    if (m_gradient)
        m_gradient->Rebase();
}

// Replaces where ApplyMatrix multiplies: the points are computed from the given matrix alone,
// whatever m_matrix held. Without kMatrixCommit that is a display change only. The modified mark
// is left to the caller.
void CZR_NuboObject::SetMatrix(const CZR_Matrix2D& matrix, uint32_t flags)
{
    if (flags & kMatrixCommit)
        m_matrix = matrix;
    if (flags & kMatrixBookkeepingOnly)
        return;
    m_pathList.Transform(matrix);
    // The shadow keeps a matrix of its own, which is combined with the given one here but not
    // changed, as no commit flag is passed. Repeated calls therefore do not add up.
    if (Extra().shadowObject)
        Extra().shadowObject->ApplyMatrix(matrix, 0);
    SetBoundsFromPathList(*GetStylePathList());
}

// The identity leaves the modified mark alone, so with kMatrixFreeze in the flags this freezes the
// object without counting as an edit by itself.
void CZR_NuboObject::Bake(uint32_t flags)
{
    Transform(CZR_Matrix2D(), flags);
}

// An object without a parent, or directly below the page root, is baked itself; for a deeper one
// the parent is asked for the layer.
void CZR_NuboObject::BakeLayer(uint32_t flags)
{
    CZR_NuboObject* layer = this;
    if (m_parent && m_parent->m_kind != kObjectKindPageRoot)
        layer = m_parent->GetLayerObject();
    layer->Bake(flags);
}

// Recomputes the points from the base points and the present matrix, then the boxes. Useful after
// either the base points or the matrix were changed without the other following.
void CZR_NuboObject::Refresh(uint32_t flags)
{
    ApplyMatrix(CZR_Matrix2D(), flags);
}

void CZR_NuboObject::RefreshLayer()
{
    if (CZR_NuboObject* layer = GetContainingLayer())
        layer->ApplyMatrix(CZR_Matrix2D(), 0);
}

// Offsets are in inches and are converted here, because the matrices work in document units.
void CZR_NuboObject::Move(double dx, double dy, uint32_t flags)
{
    if (dx != 0.0 || dy != 0.0)
        SetModified();
    ApplyMatrix(Translation(dx * kUnitsPerInch, dy * kUnitsPerInch), flags);
}

void CZR_NuboObject::MoveFull(double dx, double dy, uint32_t flags)
{
    if (dx != 0.0 || dy != 0.0)
        SetModified();
    ApplyMatrixFull(Translation(dx * kUnitsPerInch, dy * kUnitsPerInch), flags);
}

// The scaling is about the document origin, so it moves the object as well: a left edge at 2
// inches scaled by 2 ends at 4. Callers that want the object to stay in place set the position
// afterwards, as Flip does.
void CZR_NuboObject::Scale(double sx, double sy, uint32_t flags)
{
    if (sx != 1.0 || sy != 1.0)
        SetModified();
    ApplyMatrix(CZR_Matrix2D(sx, 0.0, 0.0, sy, 0.0, 0.0), flags);
}

void CZR_NuboObject::ScaleFull(double sx, double sy, uint32_t flags)
{
    if (sx != 1.0 || sy != 1.0)
        SetModified();
    ApplyMatrixFull(CZR_Matrix2D(sx, 0.0, 0.0, sy, 0.0, 0.0), flags);
}

// Equal angles give a plain rotation, different ones a skew. With 30 and 0 the four factors are
// 0.866, 0, 0.5 and 1, so only the terms of the first angle differ from the identity. The centre
// is the stored one, kept in inches.
void CZR_NuboObject::RotateAbout(double degreesA, double degreesB, uint32_t flags)
{
    if (degreesA != 0.0 || degreesB != 0.0)
        SetModified();
    const double cx = m_rotateCenterX * kUnitsPerInch;
    const double cy = m_rotateCenterY * kUnitsPerInch;
    const double a = degreesA * kRadiansPerDegree;
    const double b = degreesB * kRadiansPerDegree;
    const CZR_Matrix2D rotation(std::cos(a), -std::sin(b), std::sin(a), std::cos(b), 0.0, 0.0);
    // Moves the centre to the origin, turns, and moves it back. Turning without the two shifts
    // would swing the object around the document origin.
    const CZR_Matrix2D about =
        MultiplyMatrix3x3(MultiplyMatrix3x3(Translation(-cx, -cy), rotation), Translation(cx, cy));
    ApplyMatrix(about, flags);
}

// Both turn about the stored rotation centre, which the caller (a canvas tool, a drawing pass)
// sets first: a turn about a chosen point must not be moved back onto the box centre.
bool CZR_NuboObject::Rotate(double degrees)
{
    // A skewing object takes the angle on one side only. The ancestors are held back in both cases
    // because UpdateBounds follows: it first unites the children's boxes if there are any, and
    // only then is the object's box ready for its ancestors.
    if (m_rotateType == kRotateSkew)
        RotateAbout(degrees, 0.0, kMatrixCommit | kMatrixNoAncestors);
    else
        RotateAbout(degrees, degrees, kMatrixCommit | kMatrixNoAncestors);
    UpdateBounds();
    return true;
}

bool CZR_NuboObject::RotateSkew(double degreesA, double degreesB)
{
    RotateAbout(degreesA, degreesB, kMatrixCommit | kMatrixNoAncestors);
    UpdateBounds();
    return true;
}

void CZR_NuboObject::SetRotateCenter(double x, double y)
{
    m_rotateCenterX = x;
    m_rotateCenterY = y;
}

int32_t CZR_NuboObject::GetRotateCenter(double& x, double& y) const
{
    x = m_rotateCenterX;
    y = m_rotateCenterY;
    return kResultOne;
}

// The projection is not recorded in m_matrix. With kMatrixStoreBase its result becomes the base,
// which later matrix edits then start from. It works on the outline of the current style alone.
void CZR_NuboObject::ApplyPerspective(const CZR_Matrix2D& projective, uint32_t flags)
{
    SetModified();
    CZR_NuboPathList* list = GetStylePathList();
    list->TransformProjective(projective);
    if (flags & kMatrixStoreBase)
        list->StoreBasePoints();
    m_anchorBox = list->ControlBox();
    m_curveBox = list->OutlineBox();
    UpdateAncestorBounds();
}

// Makes the points as shown the new base throughout the tree and clears every matrix that produced
// them. Unlike Transform with kMatrixFreeze it neither grows the shadow again nor rebases the
// gradient.
void CZR_NuboObject::Freeze()
{
    m_pathList.StoreBasePoints();
    if (Extra().shadowObject)
        Extra().shadowObject->m_pathList.StoreBasePoints();
    for (auto& child : m_children)
        child->Freeze();
    m_matrix = CZR_Matrix2D();
    ResetSideMatrices();
}

void CZR_NuboObject::FreezeTree(const CZR_Matrix2D& matrix, uint32_t flags)
{
    const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
    // Bit 1 wins over the others: it stores the displayed outline alone. Without it, bit 2 stores
    // the object's own outline and bit 4 the shadow's, so 6 stores both and 7 acts as 1. With 0 no
    // points are stored and only the matrices are cleared.
    if (flags & 1) {
        GetPathList(kOutlineDisplayed)->StoreBasePoints();
    } else {
        if (flags & 2)
            m_pathList.StoreBasePoints();
        if ((flags & 4) && Extra().shadowObject)
            Extra().shadowObject->m_pathList.StoreBasePoints();
    }
    for (auto& child : m_children)
        child->FreezeTree(product, flags);
    m_matrix = CZR_Matrix2D();
    ResetSideMatrices();
}

void CZR_NuboObject::PushDownMatrix()
{
    // Only the number of children is tested, so an empty container is handled as a leaf too.
    if (m_children.empty()) {
        PushDownMatrixLeaf();
        return;
    }
    for (auto& child : m_children) {
        child->ApplyMatrix(m_matrix, kMatrixBookkeepingOnly);
        child->PushDownMatrix();
    }
    m_matrix = CZR_Matrix2D();
    PushDownMatrixDone();
}

// Moves a group's or folder's matrix into its members, leaving the container itself with the
// identity. Other kinds keep their matrix.
void CZR_NuboObject::PushDownMatrixToChildren()
{
    if (m_kind != kObjectKindGroup && m_kind != kObjectKindLayerFolder)
        return;
    for (auto& child : m_children)
        child->ApplyMatrixChain(m_matrix);
    // Cleared only after the loop: the children receive m_matrix by reference and would otherwise
    // be handed the identity.
    m_matrix = CZR_Matrix2D();
}

// Nested containers multiply the matrix on its way down and give up their own. For a leaf L in
// group G inside the group H being emptied, G passes on G * H, the leaf commits L * G * H, and
// both groups end with the identity. The ancestors' boxes are not updated on the way.
void CZR_NuboObject::ApplyMatrixChain(const CZR_Matrix2D& matrix)
{
    if (m_kind == kObjectKindGroup || m_kind == kObjectKindLayerFolder) {
        const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
        for (auto& child : m_children)
            child->ApplyMatrixChain(product);
        m_matrix = CZR_Matrix2D();
        return;
    }
    ApplyMatrix(matrix, kMatrixCommit | kMatrixNoAncestors);
}

void CZR_NuboObject::ApplyMatrixOf(const CZR_NuboObject& other, bool recurse)
{
    for (const CZR_NuboObject* step = &other; step; step = recurse ? step->m_parent : nullptr)
        ApplyMatrix(step->m_matrix, kMatrixBookkeepingOnly);
}

// Covers the whole tree, while RestoreMatrix puts back one object. The gradient's matrix and
// geometries are saved alongside, so outline and fill can return to the same moment.
void CZR_NuboObject::SaveMatrix()
{
    MutableExtra().savedMatrix = m_matrix;
    for (auto& child : m_children)
        child->SaveMatrix();
    if (m_gradient) {
        m_gradient->resetMatrix = m_gradient->matrix;
        m_gradient->resetGeometries = m_gradient->GetGeometries();
    }
}

void CZR_NuboObject::RestoreMatrix()
{
    const CZR_Matrix2D saved = Extra().savedMatrix;
    // The saved matrix is set, not multiplied, so whatever was committed since SaveMatrix drops
    // out without computing an inverse.
    SetMatrix(saved, kMatrixCommit | kMatrixNoAncestors);
    UpdateBounds();
    if (m_gradient)
        m_gradient->ResetTransform();
}

// Every node is mapped from its base coordinates through m_matrix and reported to OnPointMapped.
// The bounds are recomputed once per sub-path, after its last node; null entries are skipped.
void CZR_NuboObject::TransformPoints(const std::vector<CZR_NuboSubPath*>& lists)
{
    for (CZR_NuboSubPath* list : lists) {
        if (!list)
            continue;
        for (const auto& node : list->Nodes()) {
            double x = 0.0;
            double y = 0.0;
            m_matrix.Apply(node->baseX, node->baseY, x, y);
            node->SetBoth(x, y);
            OnPointMapped(x, y);
        }
        list->RecomputeBounds();
    }
}

void CZR_NuboObject::RelocateNodes(bool flip, double dx, double dy, double height)
{
    for (auto& child : m_children)
        child->RelocateNodes(flip, dx, dy, height);
    m_pathList.MoveBaseAndFlip(flip, dx, dy, height);
}

// ---- Position and size ---------------------------------------------------------------------------

void CZR_NuboObject::GetPosition(double& left, double& top) const
{
    left = m_curveBox.minX / kUnitsPerInch;
    top = m_curveBox.minY / kUnitsPerInch;
}

// Relative to the top left corner of the parent's box, not to the parent's matrix. Without a
// parent it equals GetPosition.
void CZR_NuboObject::GetPositionInParent(double& left, double& top) const
{
    GetPosition(left, top);
    if (m_parent) {
        double parentLeft = 0.0;
        double parentTop = 0.0;
        m_parent->GetPosition(parentLeft, parentTop);
        left -= parentLeft;
        top -= parentTop;
    }
}

double CZR_NuboObject::GetLeft() const
{
    return m_curveBox.minX / kUnitsPerInch;
}
double CZR_NuboObject::GetTop() const
{
    return m_curveBox.minY / kUnitsPerInch;
}
double CZR_NuboObject::GetWidth() const
{
    return (m_curveBox.maxX - m_curveBox.minX) / kUnitsPerInch;
}
double CZR_NuboObject::GetHeight() const
{
    return (m_curveBox.maxY - m_curveBox.minY) / kUnitsPerInch;
}

void CZR_NuboObject::GetCenter(double& x, double& y) const
{
    x = (m_curveBox.minX + m_curveBox.maxX) / 2.0 / kUnitsPerInch;
    y = (m_curveBox.minY + m_curveBox.maxY) / 2.0 / kUnitsPerInch;
}

void CZR_NuboObject::GetSize(double& width, double& height) const
{
    width = GetWidth();
    height = GetHeight();
}

// Turns the target into an offset: with the left edge at 1 inch and 3 asked for, the object moves
// by 2.
bool CZR_NuboObject::SetPosition(double left, double top)
{
    double currentLeft = 0.0;
    double currentTop = 0.0;
    GetPosition(currentLeft, currentTop);
    Move(left - currentLeft, top - currentTop, kMatrixCommit | kMatrixNoAncestors);
    UpdateBounds();
    return true;
}

void CZR_NuboObject::SetLeft(double left)
{
    SetPosition(left, GetTop());
}
void CZR_NuboObject::SetTop(double top)
{
    SetPosition(GetLeft(), top);
}
// The unchanged height is passed on exactly as read; SetSize compares with the current size to
// learn which side the caller meant, and so needs the same value.
void CZR_NuboObject::SetWidth(double width)
{
    SetSize(width, GetHeight());
}
void CZR_NuboObject::SetHeight(double height)
{
    SetSize(GetWidth(), height);
}

// A negative size mirrors that axis, and a zero leaves it as it is. The sign is taken off before
// the ratio is worked out, so that the comparison with the current size also holds for a mirroring
// call.
bool CZR_NuboObject::SetSize(double width, double height)
{
    const double currentWidth = GetWidth();
    const double currentHeight = GetHeight();
    const bool mirrorX = width < 0.0;
    const bool mirrorY = height < 0.0;
    width = std::fabs(width);
    height = std::fabs(height);
    // The width leads unless it is unchanged. For a 4 by 2 box, width 8 gives height 2 / 4 * 8 =
    // 4, and height 3 alone gives width 4 / 2 * 3 = 6. If both change, as in 8 by 3, the height
    // asked for gives way and the result is 8 by 4. A zero on either side skips this and avoids
    // the division.
    if (width != 0.0 && height != 0.0 && currentWidth != 0.0 && currentHeight != 0.0 && GetKeepAspectRatio()) {
        if (width == currentWidth)
            width = currentWidth / currentHeight * height;
        else
            height = currentHeight / currentWidth * width;
    }
    // A flat object, such as a horizontal line of height 0, cannot be scaled to a height; factor 1
    // leaves that axis alone instead of dividing by zero.
    double sx = (width == 0.0 || currentWidth == 0.0) ? 1.0 : width / currentWidth;
    double sy = (height == 0.0 || currentHeight == 0.0) ? 1.0 : height / currentHeight;
    if (mirrorX)
        sx = -sx;
    if (mirrorY)
        sy = -sy;
    Scale(sx, sy, kMatrixCommit | kMatrixNoAncestors);
    UpdateBounds();
    return true;
}

int32_t CZR_NuboObject::GetRotateType() const
{
    return m_rotateType;
}
void CZR_NuboObject::SetRotateType(int32_t type)
{
    m_rotateType = type;
}
bool CZR_NuboObject::GetKeepAspectRatio() const
{
    return m_keepAspectRatio;
}
void CZR_NuboObject::SetKeepAspectRatio(bool keep)
{
    m_keepAspectRatio = keep;
}

// True for a container whose members are, at every depth, only containers without content. An
// object that is not a container counts as content even if its box is empty.
bool CZR_NuboObject::HoldsNothing() const
{
    if (!IsContainer())
        return false;
    for (const auto& child : m_children)
        if (!child->HoldsNothing())
            return false;
    return true;
}

// Mirrors in place (a negative size), or about a line, then puts the object back where it
// belongs: the scaling itself is about the document origin.
static void Flip(CZR_NuboObject& object, bool horizontal, bool aboutLine, double line)
{
    if (object.HoldsNothing())
        return;
    // Read before the scaling, which carries the box across the origin: a box from 1 to 3 lands at
    // -3 to -1, and SetPosition below brings its left edge back to 1.
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    object.GetPosition(left, top);
    object.GetSize(width, height);
    if (horizontal) {
        // The right edge becomes the new left edge. With left 1, width 2 and the line at 5, the
        // box from 1 to 3 is reflected to 7 to 9, and 2 * 5 - (1 + 2) = 7.
        if (aboutLine)
            left = 2.0 * line - (left + width);
        object.SetSize(-width, height);
    } else {
        if (aboutLine)
            top = 2.0 * line - (top + height);
        object.SetSize(width, -height);
    }
    object.SetPosition(left, top);
    object.SetModified();
}

void CZR_NuboObject::FlipHorizontal(bool aboutLine, double x)
{
    Flip(*this, true, aboutLine, x);
}
void CZR_NuboObject::FlipVertical(bool aboutLine, double y)
{
    Flip(*this, false, aboutLine, y);
}

// ---- Bounds --------------------------------------------------------------------------------------

bool CZR_NuboObject::GetVisualBounds(PathBox&)
{
    // No visual bounds at this level, and the box is left untouched; GetBoundsInches turns the
    // false into an empty box.
    return false;
}

bool CZR_NuboObject::GetBoundsInches(PathBox& box)
{
    // The box starts inside out, so that the first real extent merged into it replaces all four
    // sides.
    box.minX = box.minY = 9999999.0;
    box.maxX = box.maxY = -9999999.0;
    if (!GetVisualBounds(box)) {
        // Clears the inside-out start values, so that a caller ignoring the result does not see
        // them as a huge box.
        box = {};
        return false;
    }
    box.minX /= kUnitsPerInch;
    box.minY /= kUnitsPerInch;
    box.maxX /= kUnitsPerInch;
    box.maxY /= kUnitsPerInch;
    return true;
}

bool CZR_NuboObject::GetObjectsBounds(const NuboObjectList& objects, PathBox& box)
{
    PathBox unionBox;
    bool any = false;
    for (const CZR_NuboObject* object : objects) {
        // Null entries are allowed and skipped, as are objects with an empty box.
        if (!object || object->m_curveBox.IsZero())
            continue;
        if (any)
            unionBox.Merge(object->m_curveBox);
        else
            unionBox = object->m_curveBox;
        any = true;
    }
    // Only real extents count: a list of empty boxes has no bounds, like an empty list.
    if (!any) {
        box = {};
        return false;
    }
    box.minX = unionBox.minX / kUnitsPerInch;
    box.minY = unionBox.minY / kUnitsPerInch;
    box.maxX = unionBox.maxX / kUnitsPerInch;
    box.maxY = unionBox.maxY / kUnitsPerInch;
    return true;
}

// Works from the bottom up: children that have children are refreshed first, since this object's
// box is built from theirs. The boxes of childless children are taken as they stand.
void CZR_NuboObject::RefreshBounds(bool recomputePaths)
{
    for (auto& child : m_children)
        if (!child->m_children.empty())
            child->RefreshBounds(recomputePaths);
    if (!m_children.empty()) {
        bool anyAnchor = false;
        bool anyCurve = false;
        PathBox anchor;
        PathBox curve;
        // Every child's box takes part here, empty ones included.
        for (const auto& child : m_children) {
            // The first child supplies the starting box, so one flag would serve for both boxes.
            // Empty boxes merge too, which is where the result can differ from UniteChildBoxes.
            if (!anyAnchor) {
                anchor = child->m_anchorBox;
                curve = child->m_curveBox;
                anyAnchor = anyCurve = true;
            } else {
                anchor.Merge(child->m_anchorBox);
                curve.Merge(child->m_curveBox);
            }
        }
        m_anchorBox = anchor;
        m_curveBox = curve;
        return;
    }
    // Applies when the object called on has no children itself. The path lists get new bounds,
    // while m_anchorBox and m_curveBox keep their values.
    if (recomputePaths) {
        CZR_NuboPathList* displayed = GetPathList(kOutlineDisplayed);
        displayed->RecomputeAllBounds();
        if (displayed != &m_pathList)
            m_pathList.RecomputeAllBounds();
    }
}

// Reads the object's own outline whatever the style. If there are children, UpdateBounds then
// replaces both boxes with the union of theirs.
void CZR_NuboObject::CopyBoundsFromPath()
{
    m_anchorBox = m_pathList.ControlBox();
    m_curveBox = m_pathList.OutlineBox();
    UpdateBounds();
}

void CZR_NuboObject::SetBoundsFromPathList(const CZR_NuboPathList& list)
{
    m_anchorBox = list.ControlBox();
    m_curveBox = list.OutlineBox();
    UpdateAncestorBounds();
}

void CZR_NuboObject::RecomputeBoundsChain()
{
    m_pathList.RecomputeAllBounds();
    if (Extra().shadowObject)
        Extra().shadowObject->RecomputeBoundsChain();
    else
        UpdateAncestorBounds();
}

// The order matters: the ancestors unite this object's box, which must be complete by then.
void CZR_NuboObject::UpdateBounds()
{
    UpdateBoundsFromChildren();
    UpdateParentBounds();
}

void CZR_NuboObject::UpdateBoundsFromChildren()
{
    // A childless object keeps the boxes taken from its outline; uniting no children would empty
    // them.
    if (m_children.empty())
        return;
    UniteChildBoxes(m_children, m_anchorBox, m_curveBox);
}

void CZR_NuboObject::UpdateParentBounds()
{
    // While a deferring scope is open the parent is only noted down. Otherwise each change walks
    // up to the root and unites all the children at every level, which adds up when many siblings
    // change in turn.
    if (DeferAncestorBoundsOf(m_parent))
        return;
    for (CZR_NuboObject* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        UniteChildBoxes(ancestor->m_children, ancestor->m_anchorBox, ancestor->m_curveBox);
}

namespace {

struct DeferredAncestorBounds {
    // Counts the open NuboDeferredAncestorBounds objects, which may be nested.
    int scopes = 0;
    // The parents whose children's boxes changed; an object that goes is taken out.
    std::unordered_set<CZR_NuboObject*> parents;
};

DeferredAncestorBounds& Deferred()
{
    static DeferredAncestorBounds deferred;
    return deferred;
}

// Every marked parent and its ancestors, each once, deepest first, so a box is whole before its
// parent unites it.
void UniteDeferredBounds(DeferredAncestorBounds& deferred)
{
    // The climb stops at an object already seen, because its ancestors were added along with it.
    // Many marked parents on one page therefore add the page once.
    std::unordered_set<CZR_NuboObject*> seen;
    std::vector<std::pair<size_t, CZR_NuboObject*>> order;
    for (CZR_NuboObject* parent : deferred.parents)
        for (CZR_NuboObject* object = parent; object && seen.insert(object).second; object = object->GetParent())
            order.emplace_back(0, object);
    deferred.parents.clear();
    // Depth is the number of ancestors. A page at 0, a layer at 1 and a group at 2 are united as
    // group, layer, page.
    for (auto& [depth, object] : order)
        for (const CZR_NuboObject* up = object->GetParent(); up; up = up->GetParent())
            ++depth;
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // UpdateBounds would be wrong here: it would go on to the ancestors for each entry, which this
    // ordered pass already covers.
    for (const auto& entry : order)
        entry.second->UpdateBoundsFromChildren();
}

} // namespace

// True tells the caller to leave the ancestors alone for now. That holds for a null parent too,
// where there is nothing to note.
bool DeferAncestorBoundsOf(CZR_NuboObject* parent)
{
    DeferredAncestorBounds& deferred = Deferred();
    if (deferred.scopes == 0)
        return false;
    if (parent)
        deferred.parents.insert(parent);
    return true;
}

// Has to be called before a marked object is destroyed, as the set holds plain pointers that are
// followed when the outermost scope ends. With no scope open nothing is being marked.
void ForgetDeferredBounds(CZR_NuboObject* object)
{
    DeferredAncestorBounds& deferred = Deferred();
    if (deferred.scopes > 0)
        deferred.parents.erase(object);
}

NuboDeferredAncestorBounds::NuboDeferredAncestorBounds()
{
    ++Deferred().scopes;
}

NuboDeferredAncestorBounds::~NuboDeferredAncestorBounds()
{
    // Only the outermost scope does the work; an inner one just lowers the count and leaves the
    // marked parents to it.
    DeferredAncestorBounds& deferred = Deferred();
    if (deferred.scopes == 1)
        UniteDeferredBounds(deferred);
    --deferred.scopes;
}

void CZR_NuboObject::UpdateAncestorBounds()
{
    UpdateParentBounds();
}

// ---- Debugging -----------------------------------------------------------------------------------

bool CZR_NuboObject::DumpMatrix(const FilePath& path) const
{
    // The dump is written only below the private temporary folder; without that folder, or with a
    // target elsewhere, nothing is written.
    std::string folder;
    if (nubo::system::PrivateTempFolder(folder) != 0)
        return false;
    const std::string target = path.GetNativePath();
    if (!IsInsideFolder(target, folder))
        return false;
    // The nine values are read as one run, row by row, which relies on the rows of m lying next to
    // each other.
    const double* m = &m_matrix.m[0][0];
    char text[256];
    const int length =
        std::snprintf(text, sizeof text, "Matrix: %.2f, %.2f, %.2f\n\t%.2f, %.2f, %.2f\n\t%.2f, %.2f, %.2f\n", m[0],
                      m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    // std::snprintf returns the length the whole text needs, even when it was cut off. A value
    // such as 1e300 prints over 300 digits with %.2f, exceeds the 256 bytes and gives false
    // instead of a shortened dump.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text)
        return false;
    // Written to a new name and renamed, so a reader never sees half a file.
    return nubo::system::WriteFileAtomically(target, text, static_cast<size_t>(length)) == 0;
}
