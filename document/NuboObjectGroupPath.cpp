/*
 * Keeps a text and the object it runs along as a pair of children, and keeps the text laid out
 * along that object's guide. Cloning and reattaching follow the same path: obtain the guide, give
 * it the start offset, link it with the text, then lay the glyphs out last, since the layout
 * depends on both. Matrix work ends with the group's own matrix at identity because its effect has
 * been handed to the children. Drawing treats the two children differently through their flag
 * words.
 */
#include "document/NuboObjectGroupPath.h"

#include "document/NuboObjectPath.h"
#include "text/NuboTextServices.h"

namespace {

// Drawing flags of the followed object: its outline is drawn plainly (flag 1) and not as the
// selected outline (flag 2).
constexpr uint32_t kDrawPlainOutline = 0x1;
constexpr uint32_t kDrawSelectedOutline = 0x2;
constexpr uint32_t kResetTextMatrix = 0x4;
// Shares the value 0x4 with kResetTextMatrix, but this one is tested in the flags of Draw and the
// other in those of Transform.
constexpr uint32_t kDrawEnabled = 0x4;
constexpr uint32_t kDrawHiddenToo = 0x10000;

// The comparison is exact, without a tolerance: a matrix off by a rounding error counts as a
// change.
bool IsIdentityMatrix(const CZR_Matrix2D& matrix)
{
    static const CZR_Matrix2D identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (matrix.m[row][column] != identity.m[row][column])
                return false;
    return true;
}

} // namespace

CZR_NuboObjectGroupPath::CZR_NuboObjectGroupPath()
{
    m_kind = kObjectKindTextOnPath;
}

CZR_NuboObjectGroupPath::~CZR_NuboObjectGroupPath() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroupPath::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectGroupPath>();
}

CZR_NuboObject* CZR_NuboObjectGroupPath::GetText() const
{
    if (m_children.size() != 2)
        return nullptr;
    for (const auto& child : m_children)
        if (child->GetKind() == kObjectKindTextGroup)
            return child.get();
    return nullptr;
}

CZR_NuboObject* CZR_NuboObjectGroupPath::GetPathObject() const
{
    if (m_children.size() != 2)
        return nullptr;
    // With two text children GetPathObject finds nothing, and with none GetText finds nothing, so
    // asking for both succeeds just for one text beside one other object.
    for (const auto& child : m_children)
        if (child->GetKind() != kObjectKindTextGroup)
            return child.get();
    return nullptr;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroupPath::Clone(uint32_t flags, uint32_t) const
{
    CZR_NuboObject* text = nullptr;
    CZR_NuboObject* path = nullptr;
    GetTextOnPathParts(text, path);
    if (!text || !path)
        return nullptr;
    auto copy = std::make_unique<CZR_NuboObjectGroupPath>();
    if (flags & kCloneKeepId)
        copy->SetObjectId(m_objectId);
    copy->SetName(m_name);
    copy->SetLibrary(m_library);
    copy->SetShadowSize(m_shadowSize);
    std::unique_ptr<CZR_NuboObject> textCopy = text->Clone(kCloneGeometry, 0xFFFF);
    std::unique_ptr<CZR_NuboObject> pathCopy = path->Clone(kCloneGeometry, 0xFFFF);
    if (!textCopy || !pathCopy)
        return nullptr;
    // Read from the source's guide, because the copy gets a newly made guide; a source without one
    // gives 0.
    double offset = 0.0;
    if (const auto* guide = dynamic_cast<const CZR_NuboObjectPath*>(path->GetOutlineReplacement()))
        offset = guide->GetTextOffset();
    // Plain pointers are taken before the moves below empty the unique_ptrs; ownership passes to
    // the copy while the objects stay at their addresses.
    CZR_NuboObject* textHeld = textCopy.get();
    CZR_NuboObject* pathHeld = pathCopy.get();
    copy->AddChild(std::move(pathCopy));
    copy->AddChild(std::move(textCopy));
    if (pathHeld->MakeOutlineReplacement(true) && pathHeld->GetOutlineReplacement()) {
        auto* guide = static_cast<CZR_NuboObjectPath*>(pathHeld->GetOutlineReplacement());
        guide->SetTextOffset(offset);
        NuboTextServices::AttachToPath(*textHeld, *guide);
        NuboTextServices::LayoutGlyphs(*textHeld);
    }
    copy->SetPermanentGroup(m_permGroup);
    copy->m_style = m_style;
    copy->m_weld = m_weld;
    if (flags & kCloneGeometry)
        copy->m_matrix = m_matrix;
    // Comes after the layout, so the box is taken from the glyphs in their final places.
    copy->UpdateBoundsFromChildren();
    return copy;
}

bool CZR_NuboObjectGroupPath::ReattachTextToPath(double offset)
{
    CZR_NuboObject* text = GetText();
    CZR_NuboObject* other = GetPathObject();
    if (!text || !other)
        return false;
    if (!other->MakeOutlineReplacement(false) || !other->GetOutlineReplacement())
        return false;
    auto* guide = static_cast<CZR_NuboObjectPath*>(other->GetOutlineReplacement());
    if (!NuboTextServices::AttachToPath(*text, *guide))
        return false;
    // A negative offset becomes 0: -3.5 starts the text at 0, while 2.5 is kept.
    guide->SetTextOffset(offset >= 0.0 ? offset : 0.0);
    NuboTextServices::LayoutGlyphs(*text);
    return true;
}

void CZR_NuboObjectGroupPath::PushDownMatrixLeaf()
{
    for (auto& child : m_children) {
        child->SetMatrix(MultiplyMatrix3x3(child->GetMatrix(), m_matrix), kMatrixCommit | kMatrixBookkeepingOnly);
        child->PushDownMatrixLeaf();
    }
    // The children now carry this matrix, so keeping it here would apply it twice.
    m_matrix = CZR_Matrix2D();
    PushDownMatrixDone();
}

void CZR_NuboObjectGroupPath::Transform(const CZR_Matrix2D& matrix, uint32_t flags)
{
    // Looks at the argument alone: passing down a matrix the group already had does not by itself
    // mark a change.
    if (!IsIdentityMatrix(matrix))
        SetModified();
    const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
    // Two passes put the followed object before the text, whatever their order in the list.
    for (auto& child : m_children) {
        if (child->GetKind() != kObjectKindTextGroup)
            child->Transform(product, flags);
    }
    for (auto& child : m_children) {
        if (child->GetKind() != kObjectKindTextGroup)
            continue;
        if (flags & kResetTextMatrix)
            child->SetMatrix(CZR_Matrix2D(), kMatrixCommit | kMatrixBookkeepingOnly);
        else
            child->Transform(product, flags);
    }
    m_matrix = CZR_Matrix2D();
    ResetSideMatrices();
}

void CZR_NuboObjectGroupPath::Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor,
                                   COLORREF secondColor)
{
    if (!(flags & kDrawEnabled) || !(m_visible || (flags & kDrawHiddenToo)) || m_children.empty())
        return;
    for (auto& child : m_children) {
        // With flags 0x6 the text is drawn with 0x6 and the followed object with 0x5: bit 2
        // cleared, bit 1 set.
        if (child->GetKind() == kObjectKindTextGroup)
            child->Draw(context, flags, firstColor, secondColor);
        else
            child->Draw(context, (flags & ~kDrawSelectedOutline) | kDrawPlainOutline, firstColor, secondColor);
    }
}
