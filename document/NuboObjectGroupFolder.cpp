#include "document/NuboObjectGroupFolder.h"

#include "document/NuboObjectGroup.h"

CZR_NuboObjectGroupFolder::CZR_NuboObjectGroupFolder()
{
    m_kind = kObjectKindLayerFolder;
}

CZR_NuboObjectGroupFolder::~CZR_NuboObjectGroupFolder()
{
    DeleteChildren();
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroupFolder::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectGroupFolder>();
}

// A folder keeps no matrix, so none is copied.
std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroupFolder::Clone(uint32_t flags, uint32_t appearanceFlags) const
{
    return CloneContainer(flags, appearanceFlags);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroupFolder::ConvertToGroup()
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    while (!m_children.empty()) {
        std::unique_ptr<CZR_NuboObject> child = RemoveChild(m_children.front().get(), false);
        if (!child)
            break;
        group->AddChild(std::move(child));
    }
    return group;
}

// ---- Everything passes to the children unchanged ---------------------------------------------------

void CZR_NuboObjectGroupFolder::CollectCuttable(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectCuttable(out);
}

void CZR_NuboObjectGroupFolder::CollectPrintable(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectPrintable(out);
}

void CZR_NuboObjectGroupFolder::CollectStroked(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectStroked(out);
}

void CZR_NuboObjectGroupFolder::CollectFilled(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectFilled(out);
}

void CZR_NuboObjectGroupFolder::CollectImages(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectImages(out);
}

void CZR_NuboObjectGroupFolder::CollectVisible(NuboObjectList& out, uint32_t flags)
{
    for (auto& child : m_children)
        child->CollectVisible(out, flags);
}

void CZR_NuboObjectGroupFolder::CollectVisibleAll(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectVisibleAll(out);
}

void CZR_NuboObjectGroupFolder::Transform(const CZR_Matrix2D& matrix, uint32_t flags)
{
    for (auto& child : m_children)
        child->Transform(matrix, flags);
    m_matrix = CZR_Matrix2D();
    ResetSideMatrices();
}

void CZR_NuboObjectGroupFolder::SetMatrix(const CZR_Matrix2D& matrix, uint32_t)
{
    for (auto& child : m_children)
        child->ApplyMatrix(matrix, kMatrixNoAncestors);
    UpdateBoxesAfterChildren(0);
}

void CZR_NuboObjectGroupFolder::ApplyPerspective(const CZR_Matrix2D& projective, uint32_t flags)
{
    for (auto& child : m_children)
        child->ApplyPerspective(projective, flags);
}

void CZR_NuboObjectGroupFolder::ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags)
{
    for (auto& child : m_children)
        child->ApplyMatrix(matrix, flags | kMatrixNoAncestors);
    UpdateBoxesAfterChildren(flags);
}

void CZR_NuboObjectGroupFolder::FlipHorizontal(bool aboutLine, double x)
{
    if (!m_children.empty())
        CZR_NuboObjectGroup_Base::FlipHorizontal(aboutLine, x);
}

void CZR_NuboObjectGroupFolder::FlipVertical(bool aboutLine, double y)
{
    if (!m_children.empty())
        CZR_NuboObjectGroup_Base::FlipVertical(aboutLine, y);
}

void CZR_NuboObjectGroupFolder::Move(double dx, double dy, uint32_t flags)
{
    if (!m_children.empty())
        CZR_NuboObjectGroup_Base::Move(dx, dy, flags);
}

void CZR_NuboObjectGroupFolder::MoveFull(double dx, double dy, uint32_t flags)
{
    if (!m_children.empty())
        CZR_NuboObjectGroup_Base::MoveFull(dx, dy, flags);
}

void CZR_NuboObjectGroupFolder::RotateAbout(double degreesA, double degreesB, uint32_t flags)
{
    if (!m_children.empty())
        CZR_NuboObjectGroup_Base::RotateAbout(degreesA, degreesB, flags);
}

void CZR_NuboObjectGroupFolder::Scale(double sx, double sy, uint32_t flags)
{
    if (!m_children.empty())
        CZR_NuboObjectGroup_Base::Scale(sx, sy, flags);
}

void CZR_NuboObjectGroupFolder::ScaleFull(double sx, double sy, uint32_t flags)
{
    if (!m_children.empty())
        CZR_NuboObjectGroup_Base::ScaleFull(sx, sy, flags);
}

bool CZR_NuboObjectGroupFolder::SetPosition(double left, double top)
{
    return m_children.empty() || CZR_NuboObjectGroup_Base::SetPosition(left, top);
}

bool CZR_NuboObjectGroupFolder::SetSize(double width, double height)
{
    return m_children.empty() || CZR_NuboObjectGroup_Base::SetSize(width, height);
}

void CZR_NuboObjectGroupFolder::SetWeld(bool weld)
{
    if (!m_children.empty())
        CZR_NuboObjectGroup_Base::SetWeld(weld);
}

void CZR_NuboObjectGroupFolder::SaveMatrix()
{
    for (auto& child : m_children)
        child->SaveMatrix();
}

void CZR_NuboObjectGroupFolder::RestoreMatrix()
{
    for (auto& child : m_children)
        child->RestoreMatrix();
}

void CZR_NuboObjectGroupFolder::Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor,
                                     COLORREF secondColor)
{
    for (auto& child : m_children)
        child->Draw(context, flags, firstColor, secondColor);
}

bool CZR_NuboObjectGroupFolder::HitTestOutline(double x, double y, uint32_t flags)
{
    for (auto& child : m_children)
        if (child->HitTestOutline(x, y, flags))
            return true;
    return false;
}

bool CZR_NuboObjectGroupFolder::ReadRecord(CZR_BitReader& reader, uint32_t flags)
{
    return ReadContainerRecord(reader, flags);
}
