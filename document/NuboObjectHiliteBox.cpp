#include "document/NuboObjectHiliteBox.h"

#include "core/DocumentUnits.h"
#include "geometry/path/NuboSubPath.h"

namespace {

// Glyph outlines are in units of 1/1024 em and documents in 1/96 inch.
constexpr double kHiliteScalePerUnit = kUnitsPerInch / 1024.0;

} // namespace

CZR_NuboObjectHiliteBox::CZR_NuboObjectHiliteBox()
{
    m_kind = kObjectKindHighlightBox;
    m_scalePerUnit = kHiliteScalePerUnit;
}

CZR_NuboObjectHiliteBox::~CZR_NuboObjectHiliteBox() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectHiliteBox::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectHiliteBox>();
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectHiliteBox::Clone(uint32_t flags, uint32_t) const
{
    auto copy = std::make_unique<CZR_NuboObjectHiliteBox>();
    if (flags & kCloneKeepId)
        copy->SetObjectId(m_objectId);
    if (flags & kCloneGeometry) {
        copy->m_pathList.AppendCopies(&m_pathList, 0);
        copy->SetMatrix(m_matrix, kMatrixCommit);
    }
    copy->BindCorners();
    copy->m_anchorBox = m_anchorBox;
    copy->m_curveBox = m_curveBox;
    return copy;
}

void CZR_NuboObjectHiliteBox::BindCorners()
{
    const CZR_NuboPathList* outline = &m_pathList;
    if ((m_style == kStyleShadow || m_style == kStyleShadowBlackout) && Extra().shadowObject)
        outline = &Extra().shadowObject->OwnPathList();
    const bool skipHoles = m_style == kStyleBlackout || m_style == kStyleShadowBlackout;
    for (const CZR_NuboSubPath* subPath : outline->SubPaths()) {
        if (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        if (subPath->NodeCount() < 4)
            continue;
        m_topLeft = subPath->NodeAt(0);
        m_topRight = subPath->NodeAt(1);
        m_bottomRight = subPath->NodeAt(2);
        m_bottomLeft = subPath->NodeAt(3);
    }
}

bool CZR_NuboObjectHiliteBox::SetRect(double width, double height)
{
    // The old outline goes with everything derived from it, so the corners must go too.
    ClearDerived();
    m_topLeft = m_topRight = m_bottomLeft = m_bottomRight = nullptr;
    auto rectangle = std::make_unique<CZR_NuboSubPath>();
    if (!rectangle->MoveTo(0.0, 0.0) || !rectangle->LineTo(width, 0.0) || !rectangle->LineTo(width, height) ||
        !rectangle->LineTo(0.0, height))
        return false;
    rectangle->Close();
    CZR_NuboSubPath* added = rectangle.get();
    if (!m_pathList.AddSubPath(added))
        return false;
    rectangle.release();
    CopyBoundsFromPath();
    m_topLeft = added->NodeAt(0);
    m_topRight = added->NodeAt(1);
    m_bottomRight = added->NodeAt(2);
    m_bottomLeft = added->NodeAt(3);
    return true;
}
