#include "document/NuboObjectGroup.h"
#include "document/NuboClipGroup.h"

#include "core/BitReader.h"
#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "core/SlotPool.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFrameUnset = 99999999.0;
constexpr uint32_t kThumbnailDrawFlags = 0x21007;
constexpr uint32_t kDrawEnabled = 0x4;
constexpr uint32_t kDrawHiddenToo = 0x10000;

CZR_Matrix2D Translation(double dx, double dy)
{
    return CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, dx, dy);
}

// Moves every child of from to the end of to, in order, each taking its place on the page along.
void MoveChildren(CZR_NuboObject& from, CZR_NuboObject& to)
{
    while (from.GetChildCount() > 0) {
        std::unique_ptr<CZR_NuboObject> child = from.RemoveChild(from.GetChild(0), false);
        if (!child)
            break;
        to.AddChild(std::move(child));
    }
}

} // namespace

static_assert(sizeof(CZR_NuboObjectGroup) <= nubo::kGroupSlotBytes);

void* CZR_NuboObjectGroup::operator new(std::size_t size)
{
    return nubo::TakeGroupRecord(size);
}

void CZR_NuboObjectGroup::operator delete(void* pointer, std::size_t size) noexcept
{
    nubo::GiveGroupRecord(pointer, size);
}

CZR_NuboObjectGroup::CZR_NuboObjectGroup()
{
    m_kind = kObjectKindGroup;
}

CZR_NuboObjectGroup::~CZR_NuboObjectGroup()
{
    DeleteChildren();
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroup::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectGroup>();
}

// ---- Copies ------------------------------------------------------------------------------------------

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroup::Clone(uint32_t flags, uint32_t appearanceFlags) const
{
    std::unique_ptr<CZR_NuboObject> copy = CloneContainer(flags, appearanceFlags);
    if (copy && (flags & kCloneGeometry)) {
        // The children's copies show their own transforms only; the group's goes on top again so
        // the copy looks like its source.
        copy->SetMatrix(m_matrix, kMatrixCommit | kMatrixNoAncestors);
        copy->UpdateBoundsFromChildren();
    }
    return copy;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroup::CloneBasic(bool withMatrix) const
{
    std::unique_ptr<CZR_NuboObject> copy = CreateSameKind();
    if (!copy)
        return nullptr;
    copy->SetName(m_name);
    copy->SetLibrary(m_library);
    for (const auto& child : m_children)
        if (std::unique_ptr<CZR_NuboObject> childCopy = child->CloneBasic(withMatrix))
            copy->AddChild(std::move(childCopy));
    copy->SetClipMode(m_clip);
    if (withMatrix)
        copy->SetMatrix(m_matrix, kMatrixCommit | kMatrixNoAncestors);
    return copy;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroup::ConvertToShape(uint32_t flags) const
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    group->SetName(m_name);
    for (const auto& child : m_children)
        if (std::unique_ptr<CZR_NuboObject> shape = child->ConvertToShape(flags))
            group->AddChild(std::move(shape));
    return group;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroup::CollectOutlines(uint32_t flags) const
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    group->SetName(m_name);
    for (const auto& child : m_children)
        if (std::unique_ptr<CZR_NuboObject> outlines = child->CollectOutlines(flags))
            group->AddChild(std::move(outlines));
    return group;
}

// ---- Collections ----------------------------------------------------------------------------------------

void CZR_NuboObjectGroup::CollectCuttable(NuboObjectList& out)
{
    if (m_clipChild)
        return;
    // The clip path is no cut of its own: it shapes what the other children cut.
    const CZR_NuboObject* path = ClipPathOf(*this);
    for (auto& child : m_children)
        if (child.get() != path)
            child->CollectCuttable(out);
}

void CZR_NuboObjectGroup::CollectPrintable(NuboObjectList& out)
{
    // A clipped group prints as a whole.
    if (m_clip == 1 || m_clip == 2 || m_clipChild) {
        out.push_back(this);
        return;
    }
    for (auto& child : m_children)
        child->CollectPrintable(out);
}

void CZR_NuboObjectGroup::CollectStroked(NuboObjectList& out)
{
    if (m_clipChild)
        return;
    for (auto& child : m_children)
        child->CollectStroked(out);
}

void CZR_NuboObjectGroup::CollectFilled(NuboObjectList& out)
{
    if (m_clipChild)
        return;
    for (auto& child : m_children)
        child->CollectFilled(out);
}

void CZR_NuboObjectGroup::CollectImages(NuboObjectList& out)
{
    if (m_clipChild)
        return;
    for (auto& child : m_children)
        child->CollectImages(out);
}

void CZR_NuboObjectGroup::CollectVisible(NuboObjectList& out, uint32_t flags)
{
    if (m_clipChild)
        return;
    for (auto& child : m_children)
        child->CollectVisible(out, flags);
}

void CZR_NuboObjectGroup::CollectVisibleAll(NuboObjectList& out)
{
    for (auto& child : m_children)
        child->CollectVisibleAll(out);
}

// ---- Transforms -------------------------------------------------------------------------------------------

void CZR_NuboObjectGroup::ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags)
{
    const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
    if (flags & kMatrixCommit) {
        m_matrix = product;
        flags &= ~kMatrixCommit;
    }
    // The members are given the group's whole matrix, which is no change of theirs when the group
    // itself is not moved (a move by nothing, a refresh): an edit must not count one then.
    const uint32_t counted = GetObjectChangeCounter();
    for (auto& child : m_children)
        child->ApplyMatrix(product, flags | kMatrixNoAncestors);
    if (matrix.IsIdentity())
        RestoreObjectChangeCounter(counted);
    UpdateBoxesAfterChildren(flags);
}

void CZR_NuboObjectGroup::Transform(const CZR_Matrix2D& matrix, uint32_t flags)
{
    const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
    // With no members to carry it, the matrix is the group's only place on the page (an emptied
    // text types its next letter there), so the group keeps it.
    if (m_children.empty()) {
        m_matrix = product;
        return;
    }
    for (auto& child : m_children)
        child->Transform(product, flags);
    m_matrix = CZR_Matrix2D();
    ResetSideMatrices();
}

void CZR_NuboObjectGroup::SetMatrix(const CZR_Matrix2D& matrix, uint32_t flags)
{
    for (auto& child : m_children)
        child->ApplyMatrix(matrix, kMatrixNoAncestors);
    if (flags & kMatrixCommit)
        m_matrix = matrix;
    UpdateBoxesAfterChildren(flags);
}

void CZR_NuboObjectGroup::RotateAbout(double degreesA, double degreesB, uint32_t flags)
{
    // One turn more or less than a full one is taken back, once.
    auto reduce = [](double degrees) {
        if (degrees >= 360.0)
            return degrees - 360.0;
        if (degrees <= -360.0)
            return degrees + 360.0;
        return degrees;
    };
    CZR_NuboObject::RotateAbout(reduce(degreesA), reduce(degreesB), flags);
}

void CZR_NuboObjectGroup::ApplyPerspective(const CZR_Matrix2D& projective, uint32_t flags)
{
    for (auto& child : m_children)
        child->ApplyPerspective(projective, flags);
    PushDownMatrixDone();
}

bool CZR_NuboObjectGroup::TestOffMedia(double left, double right, double top, double bottom, NuboObjectList& out)
{
    bool any = false;
    for (auto& child : m_children)
        any = child->TestOffMedia(left, right, top, bottom, out) || any;
    return any;
}

void CZR_NuboObjectGroup::ApplyOwnMatrixToChildren(uint32_t flags)
{
    const CZR_Matrix2D own = m_matrix;
    for (auto& child : m_children)
        child->ApplyMatrix(own, flags & 0xFF);
    PushDownMatrixDone();
}

void CZR_NuboObjectGroup::PassRecordScaleToChildren()
{
    for (auto& child : m_children) {
        child->SetRecordScaleX(m_recordScaleUnitsX);
        child->SetRecordScaleY(m_recordScaleUnitsY);
    }
}

bool CZR_NuboObjectGroup::ReservedGroupQueryA(int32_t, int32_t)
{
    return true;
}
bool CZR_NuboObjectGroup::ReservedGroupQueryB(int32_t)
{
    return true;
}
bool CZR_NuboObjectGroup::ReservedGroupQueryC()
{
    return true;
}

// ---- Tree ---------------------------------------------------------------------------------------------------

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroup::ConvertToFolder()
{
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    MoveChildren(*this, *folder);
    return folder;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroup::DetachKeepingPlace(CZR_NuboObject* child)
{
    const long index = IndexOfChild(child);
    if (index < 0)
        return nullptr;
    const CZR_Matrix2D inherited = child->GetParentMatrix();
    std::unique_ptr<CZR_NuboObject> taken = std::move(m_children[static_cast<size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    if (taken.get() == m_clipChild)
        m_clipChild = nullptr;
    // Committed, so the child stays where it was shown also after its next transform.
    taken->ApplyMatrix(inherited, kMatrixCommit);
    taken->SetParent(nullptr);
    // The layer holding the group recomputes its outline and bounds without the child.
    CZR_NuboObject* layer = GetLayerObject();
    if (layer && layer->GetKind() != kObjectKindPageRoot)
        layer->ApplyMatrix(CZR_Matrix2D(), 0);
    return taken;
}

// ---- Drawing ------------------------------------------------------------------------------------------------

void CZR_NuboObjectGroup::Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor,
                               COLORREF secondColor)
{
    if (!(flags & kDrawEnabled) || !(m_visible || (flags & kDrawHiddenToo)) || m_children.empty())
        return;
    if (CZR_NuboObject* path = ClipPathOf(*this)) {
        ClipGroupDrawing clip;
        if (clip.Begin(context, *this))
            for (auto& child : m_children)
                if (child.get() != path)
                    child->Draw(context, flags, firstColor, secondColor);
        return;
    }
    bool clipped = false;
    for (auto& child : m_children) {
        if (child->GetKind() != kObjectKindClipChild) {
            child->Draw(context, flags, firstColor, secondColor);
            continue;
        }
        if (clipped)
            context.Restore();
        // The clip child leaves its outline as the current path; what follows is drawn inside it.
        child->Draw(context, flags, firstColor, secondColor);
        context.Clip(false);
        clipped = context.GetCairo() != nullptr;
    }
    if (clipped)
        context.Restore();
}

bool CZR_NuboObjectGroup::FitInto(CZR_NuboGraphicsContext& context, const RECT& rect, double& scale)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return false;
    double width = 0.0;
    double height = 0.0;
    GetSize(width, height);
    width = (width == 0.0 ? 1.0 : std::fabs(width)) * kUnitsPerInch;
    height = (height == 0.0 ? 1.0 : std::fabs(height)) * kUnitsPerInch;
    const double rectWidth = rect.right - rect.left;
    const double rectHeight = rect.bottom - rect.top;
    scale = std::min(rectWidth / width, rectHeight / height);
    if (!(scale > 0.0) || !std::isfinite(scale))
        return false;
    const double centreX = (m_curveBox.minX + m_curveBox.maxX) / 2.0;
    const double centreY = (m_curveBox.minY + m_curveBox.maxY) / 2.0;
    context.Save();
    cairo_translate(cr, rect.left + rectWidth / 2.0, rect.top + rectHeight / 2.0);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -centreX, -centreY);
    context.SetScale(scale);
    return true;
}

void CZR_NuboObjectGroup::DrawFitted(CZR_NuboGraphicsContext& context, const RECT& rect, uint32_t flags,
                                     COLORREF firstColor, COLORREF secondColor)
{
    double scale = 1.0;
    if (!(flags & kDrawEnabled) || !FitInto(context, rect, scale))
        return;
    cairo_set_line_width(context.GetCairo(), 1.0 / scale);
    if (ClipPathOf(*this)) {
        Draw(context, flags, firstColor, secondColor);
    } else {
        for (auto& child : m_children)
            child->Draw(context, flags, firstColor, secondColor);
    }
    context.Restore();
}

void CZR_NuboObjectGroup::DrawThumbnail(CZR_NuboGraphicsContext& context, const RECT& rect, COLORREF firstColor,
                                        COLORREF secondColor, uint32_t)
{
    double scale = 1.0;
    if (!FitInto(context, rect, scale))
        return;
    for (auto& child : m_children)
        child->Draw(context, kThumbnailDrawFlags, firstColor, secondColor);
    context.Restore();
}

// ---- Frame box ---------------------------------------------------------------------------------------------

void CZR_NuboObjectGroup::ResetFrameBox()
{
    ObjectFrameBox& frameBox = MutableExtra().frameBox;
    frameBox.minX = frameBox.minY = kFrameUnset;
    frameBox.maxX = frameBox.maxY = -kFrameUnset;
}

void CZR_NuboObjectGroup::CollectFrameFromChildren(const CZR_Matrix2D& frame)
{
    for (auto& child : m_children) {
        child->ComputeChildFrameBounds(frame);
        ObjectFrameBox box;
        child->GetFrameBounds(box);
        ObjectFrameBox& frameBox = MutableExtra().frameBox;
        frameBox.minX = std::min(frameBox.minX, box.minX);
        frameBox.minY = std::min(frameBox.minY, box.minY);
        frameBox.maxX = std::max(frameBox.maxX, box.maxX);
        frameBox.maxY = std::max(frameBox.maxY, box.maxY);
    }
}

// The two values place the frame: a translation in document units applied last.
void CZR_NuboObjectGroup::ComputeFrameBounds(double a, double b)
{
    ResetFrameBox();
    MutableExtra().frameMatrix = MultiplyMatrix3x3(MultiplyMatrix3x3(m_matrix, GetParentMatrix()), Translation(a, b));
    CollectFrameFromChildren(Extra().frameMatrix);
}

void CZR_NuboObjectGroup::ComputeChildFrameBounds(const CZR_Matrix2D& matrix)
{
    ResetFrameBox();
    CollectFrameFromChildren(MultiplyMatrix3x3(m_matrix, matrix));
}

void CZR_NuboObjectGroup::DrawFrame(CZR_NuboGraphicsContext&, uint32_t)
{
    for (auto& child : m_children)
        child->ComputeChildFrameBounds(Extra().frameMatrix);
}

// ---- Queries over the children --------------------------------------------------------------------------------

bool CZR_NuboObjectGroup::HitTestOutline(double x, double y, uint32_t flags)
{
    for (auto& child : m_children)
        if (child->HitTestOutline(x, y, flags))
            return true;
    return false;
}

long CZR_NuboObjectGroup::CountDisplayAnchors() const
{
    long count = 0;
    for (const auto& child : m_children)
        count += child->CountDisplayAnchors();
    return count;
}

bool CZR_NuboObjectGroup::GetVisualBounds(PathBox& box)
{
    bool any = false;
    for (auto& child : m_children)
        any = child->GetVisualBounds(box) || any;
    return any;
}

bool CZR_NuboObjectGroup::ExportSvg(CZR_SvgDocument*, SvgExportItemList*, uint32_t)
{
    return true;
}

bool CZR_NuboObjectGroup::ReadRecord(CZR_BitReader& reader, uint32_t flags)
{
    return ReadContainerRecord(reader, flags);
}

// The earlier form has no appearance and no matrix; its u32 after key 2 counts the child records,
// which are all shapes.
bool CZR_NuboObjectGroup::ReadRecordV1(CZR_BitReader& reader, uint32_t flags)
{
    const RecordNesting depth;
    if (depth.TooDeep() || !ChildCountFits(reader, 1))
        return false;
    // The count sits inside the part the object reads for itself: it is taken first, then that
    // part is read again from its start.
    const uint32_t start = reader.GetPosition();
    const uint32_t key1 = reader.ReadUInt32();
    WideStringBuffer ignored;
    reader.ReadStringLen16(ignored);
    reader.ReadUInt32();
    const uint32_t count = reader.ReadUInt32() ^ RecordChildCountMask(key1, flags);
    if (!reader.Seek(start) || !CZR_NuboObject::ReadRecordV1(reader, flags))
        return false;
    if (!ChildCountFits(reader, count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t before = reader.GetPosition();
        auto child = std::make_unique<CZR_NuboObjectShape>();
        if (!child->ReadRecordV1(reader, flags) || reader.GetPosition() == before)
            return false;
        AddChild(std::move(child));
    }
    Scale(m_recordScaleUnitsX, m_recordScaleUnitsX, 0);
    return true;
}

// ---- Grouping ---------------------------------------------------------------------------------------------------

std::unique_ptr<CZR_NuboObjectGroup> GroupObjects(const NuboObjectList& objects)
{
    if (objects.empty() || !objects.back())
        return nullptr;
    const COLORREF layerColor = objects.back()->GetLayerColor();
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        CZR_NuboObject* object = *it;
        // An object outside any tree belongs to whoever made it; it is left where it is.
        if (!object || !object->GetParent())
            continue;
        if (std::unique_ptr<CZR_NuboObject> taken = object->Detach())
            group->AddChild(std::move(taken));
    }
    group->SetName(WideStringBuffer(u"<group>"));
    group->SetLayerColor(layerColor);
    return group;
}
