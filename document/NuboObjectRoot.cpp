/*
 * Forwards what is done to a page's tree to the layers in m_children, in list order, keeping no
 * lasting transform or state of its own. Transform hands its own matrix down together with the
 * incoming one, while ApplyMatrix passes the incoming matrix on as it is. The loops use each child
 * without a null check, so the list must hold no empty entries.
 */
#include "document/NuboObjectRoot.h"

CZR_NuboObjectRoot::CZR_NuboObjectRoot()
{
    m_kind = kObjectKindPageRoot;
    m_objectId = 0;
}

CZR_NuboObjectRoot::~CZR_NuboObjectRoot()
{
    // The base class destructor runs after this body and finds the child list already empty.
    for (auto& child : m_children) {
        child->SetParent(nullptr);
        child.reset();
    }
    m_children.clear();
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectRoot::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectRoot>();
}

bool CZR_NuboObjectRoot::IsContainer() const
{
    return true;
}

bool CZR_NuboObjectRoot::IsSelected() const
{
    return false;
}

// ---- Layers all at once --------------------------------------------------------------------------

void CZR_NuboObjectRoot::SetVisible(bool visible)
{
    // The argument goes to the layers alone; hiding the root leaves its own flag true.
    m_visible = true;
    for (auto& child : m_children)
        child->SetVisible(visible);
}

void CZR_NuboObjectRoot::ToggleVisible()
{
    m_visible = true;
    // Each layer flips by itself, so a mix of shown and hidden layers is not brought to one common
    // state.
    for (auto& child : m_children)
        child->ToggleVisible();
}

void CZR_NuboObjectRoot::SetLocked(bool locked)
{
    m_locked = false;
    for (auto& child : m_children)
        child->SetLocked(locked);
}

void CZR_NuboObjectRoot::ToggleLocked()
{
    m_locked = false;
    for (auto& child : m_children)
        child->ToggleLocked();
}

// ---- Transforms and drawing pass to the layers -------------------------------------------------------

void CZR_NuboObjectRoot::Transform(const CZR_Matrix2D& matrix, uint32_t flags)
{
    // Taken before m_matrix is reset below, so a matrix still held by the root reaches the layers
    // too.
    const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
    for (auto& child : m_children)
        child->Transform(product, flags);
    // Without this reset the next Transform would multiply the same matrix into the layers a
    // second time.
    m_matrix = CZR_Matrix2D();
    ResetSideMatrices();
}

void CZR_NuboObjectRoot::ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags)
{
    for (auto& child : m_children)
        child->ApplyMatrix(matrix, flags);
}

void CZR_NuboObjectRoot::Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor,
                              COLORREF secondColor)
{
    for (auto& child : m_children)
        child->Draw(context, flags, firstColor, secondColor);
}

// The root adds nothing of itself to the list; the same holds for the other collectors below.
void CZR_NuboObjectRoot::CollectCuttable(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectCuttable(out);
}

void CZR_NuboObjectRoot::CollectPrintable(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectPrintable(out);
}

void CZR_NuboObjectRoot::CollectStroked(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectStroked(out);
}

void CZR_NuboObjectRoot::CollectFilled(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectFilled(out);
}

void CZR_NuboObjectRoot::CollectImages(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectImages(out);
}

void CZR_NuboObjectRoot::CollectVisible(NuboObjectList& out, uint32_t flags)
{
    for (auto& child : m_children)
        child->CollectVisible(out, flags);
}

void CZR_NuboObjectRoot::CollectVisibleAll(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectVisibleAll(out);
}
