/*
 * Implements the behaviour shared by objects that hold other objects: a setter is passed down to
 * the children, and a query is folded from their answers into nothing, one common value or mixed.
 * Edits that make children rebuild their look are followed by ReapplyOwnMatrix, so that the
 * group's matrix reaches the new outlines without counting as another edit. Reading a record goes
 * recursively from ReadContainerRecord through ReadChildRecords to the children's own ReadRecord,
 * bounded by a per-thread depth counter and by checks of the child count against the data left.
 * After the children are read, their matrices are adjusted so that the container's transform does
 * not act twice. The group owns its children and clears their parent link before destroying them.
 */
#include "document/NuboObjectGroup_Base.h"
#include "document/NuboFillPattern.h"
#include "document/NuboObjectImage.h"

#include "core/BitReader.h"
#include "core/Gradient.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "document/PenLibrary.h"

#include <algorithm>

namespace {

// Nesting of the record reader on this thread (records of groups hold records).
thread_local int g_recordDepth = 0;

// The summarising rule over the children (see the header).
template <class T, class Ask> int32_t FoldChildren(const NuboOwnedObjectList& children, T& out, T preset, Ask ask)
{
    // An empty group has nothing to report, and out keeps the value the caller put in.
    if (children.empty())
        return kResultNothing;
    // The first child writes straight into out, and later children never do; after a disagreement
    // out therefore still holds the first child's value.
    const int32_t first = ask(*children.front(), out);
    if (first == kResultMixed)
        return kResultMixed;
    // Taken even when the first child answered nothing: a later child that does report is compared
    // with whatever out held then.
    const T reference = out;
    // Starts at the preset and is not reset between children. A child that answers nothing without
    // writing leaves the preset, or the previous child's value, to be compared.
    T local = preset;
    bool reported = first == kResultOne;
    for (size_t i = 1; i < children.size(); ++i) {
        const int32_t answer = ask(*children[i], local);
        if (answer == kResultMixed)
            return kResultMixed;
        // Widths 2, 2 and 3, all reported, agree at the second child and end as mixed at the
        // third.
        reported = reported || answer == kResultOne;
        // Until some child has reported a value there is nothing to disagree with.
        if (reported && !(local == reference))
            return kResultMixed;
    }
    return reported ? kResultOne : kResultNothing;
}

// The rule of the queries that hand out records: none first; a further child that reports a
// record while none was found yet, or disagrees, makes the answer mixed.
template <class T, class Ask, class Differ>
int32_t FoldRecords(const NuboOwnedObjectList& children, T*& out, bool missingAfterNoneDiffers, Ask ask, Differ differ)
{
    // Cleared first, so the caller gets null and not a stale pointer when the group is empty or no
    // child has a record.
    out = nullptr;
    if (children.empty())
        return kResultNothing;
    if (ask(*children.front(), out) == kResultMixed)
        return kResultMixed;
    for (size_t i = 1; i < children.size(); ++i) {
        T* record = nullptr;
        if (ask(*children[i], record) == kResultMixed)
            return kResultMixed;
        // A child without a record disagrees with one found earlier. If none was found so far,
        // missingAfterNoneDiffers decides: true gives mixed at once, false goes on to the next
        // child.
        if (!record) {
            if (out || missingAfterNoneDiffers)
                return kResultMixed;
            continue;
        }
        // Reached when the children before this one had no record. The answer is mixed, yet out
        // points to the record found, so a caller must look at the result and not just at the
        // pointer.
        if (!out) {
            out = record;
            return kResultMixed;
        }
        // Children sharing one record agree without a comparison of its contents.
        if (out != record && differ(*out, *record))
            return kResultMixed;
    }
    // Also the answer when no child had a record and that was allowed, so out can be null here and
    // needs a test before use.
    return kResultOne;
}

template <class Call> void ForEachChild(const NuboOwnedObjectList& children, Call call)
{
    for (const auto& child : children)
        call(*child);
}

// Passes a setter that can refuse to every child; false when any child refused.
template <class Call> bool AllChildren(const NuboOwnedObjectList& children, Call call)
{
    bool all = true;
    // The call stands before the && so that a refusal does not keep later children from being set:
    // with refuse, accept, accept, three calls are made and the result is false. An empty group
    // gives true.
    for (const auto& child : children)
        all = call(*child) && all;
    return all;
}

} // namespace

CZR_NuboObjectGroup_Base::~CZR_NuboObjectGroup_Base()
{
    // Done here and not left to the list's own destruction, which would destroy the children with
    // their parent link still set.
    DeleteChildren();
}

void CZR_NuboObjectGroup_Base::DeleteChildren()
{
    for (auto& child : m_children) {
        // The link is cleared before the child is destroyed, so its destructor cannot reach back
        // into a group that is being emptied.
        child->SetParent(nullptr);
        child.reset();
    }
    m_children.clear();
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectGroup_Base::CloneContainer(uint32_t flags, uint32_t appearanceFlags) const
{
    // The virtual call picks the class of the copy, which lets derived containers share this code.
    std::unique_ptr<CZR_NuboObject> copy = CreateSameKind();
    if (!copy)
        return nullptr;
    if (flags & kCloneKeepId)
        copy->SetObjectId(m_objectId);
    // Two separate flag words are at work: flags governs the id, appearanceFlags governs names and
    // layer attributes. Both go on unchanged to the children.
    if (appearanceFlags & kCopyNames) {
        copy->SetName(m_name);
        copy->SetLibrary(m_library);
    }
    if (appearanceFlags & kCopyLayerAttributes) {
        copy->SetVisible(m_visible);
        copy->SetLocked(m_locked);
        copy->SetExpanded(m_expanded);
        copy->SetLayerColor(m_layerColor);
    }
    // A child whose Clone gives null is left out, so the copy can hold fewer children than the
    // source. The order of the others is kept.
    for (const auto& child : m_children)
        if (std::unique_ptr<CZR_NuboObject> childCopy = child->Clone(flags, appearanceFlags))
            copy->AddChild(std::move(childCopy));
    // A copy of a clip group clips as its source does, and sizes and turns as it does.
    copy->SetClipMode(m_clip);
    CopySizingTo(*copy);
    return copy;
}

void CZR_NuboObjectGroup_Base::ReapplyOwnMatrix()
{
    // The members drawn again through the matrix the group has: no edit of theirs, whatever the
    // edit before it counted.
    const uint32_t counted = GetObjectChangeCounter();
    // A copy is needed because SetMatrix takes a reference: m_matrix itself would be both the
    // argument and the member being set.
    const CZR_Matrix2D own = m_matrix;
    SetMatrix(own, 0);
    PushDownMatrixDone();
    // Must come last, since the calls above may raise the counter.
    RestoreObjectChangeCounter(counted);
}

void CZR_NuboObjectGroup_Base::AddFont(uint32_t resourceId, bool skipIfPresent)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.AddFont(resourceId, skipIfPresent); });
}

bool CZR_NuboObjectGroup_Base::IsContainer() const
{
    return true;
}

void CZR_NuboObjectGroup_Base::ReverseSubPaths()
{
    ForEachChild(m_children, [](CZR_NuboObject& c) { c.ReverseSubPaths(); });
}

void CZR_NuboObjectGroup_Base::CloseSubPaths()
{
    ForEachChild(m_children, [](CZR_NuboObject& c) { c.CloseSubPaths(); });
}

// ---- Fill and stroke -------------------------------------------------------------------------------

int32_t CZR_NuboObjectGroup_Base::GetFillColor(COLORREF& out) const
{
    // The preset is the value later children are compared with when they leave theirs unset; every
    // query of this kind passes the preset of its own property.
    return FoldChildren(m_children, out, kGroupPresetFillColor,
                        [](const CZR_NuboObject& c, COLORREF& v) { return c.GetFillColor(v); });
}

void CZR_NuboObjectGroup_Base::SetFillColor(COLORREF color)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetFillColor(color); });
}

int32_t CZR_NuboObjectGroup_Base::GetFillType(int32_t& out) const
{
    return FoldChildren(m_children, out, kGroupPresetFillType,
                        [](const CZR_NuboObject& c, int32_t& v) { return c.GetFillType(v); });
}

void CZR_NuboObjectGroup_Base::SetFillType(int32_t type)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetFillType(type); });
}

int32_t CZR_NuboObjectGroup_Base::GetStrokeColor(COLORREF& out) const
{
    return FoldChildren(m_children, out, kGroupPresetStrokeColor,
                        [](const CZR_NuboObject& c, COLORREF& v) { return c.GetStrokeColor(v); });
}

void CZR_NuboObjectGroup_Base::SetStrokeColor(COLORREF color)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetStrokeColor(color); });
}

int32_t CZR_NuboObjectGroup_Base::GetStrokeType(int32_t& out) const
{
    return FoldChildren(m_children, out, kGroupPresetStrokeType,
                        [](const CZR_NuboObject& c, int32_t& v) { return c.GetStrokeType(v); });
}

void CZR_NuboObjectGroup_Base::SetStrokeType(int32_t type)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetStrokeType(type); });
}

int32_t CZR_NuboObjectGroup_Base::GetGradient(CZR_NuboGradient*& out) const
{
    // Gradients are compared by content, so equal gradients held as separate records agree.
    // Passing true means that two children without a gradient already give mixed.
    return FoldRecords(
        m_children, out, true, [](const CZR_NuboObject& c, CZR_NuboGradient*& g) { return c.GetGradient(g); },
        [](const CZR_NuboGradient& a, const CZR_NuboGradient& b) { return !a.Equals(b); });
}

bool CZR_NuboObjectGroup_Base::SetGradient(const CZR_NuboGradient* gradient, const PathBox* box)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetGradient(gradient, box); });
    // The children's answers are dropped: true says that the gradient was passed on, not that each
    // child took it. Setters built on AllChildren do report a refusal.
    return true;
}

void CZR_NuboObjectGroup_Base::SetGradientPoints(double x1, double y1, double x2, double y2)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetGradientPoints(x1, y1, x2, y2); });
}

int32_t CZR_NuboObjectGroup_Base::GetPen(CZR_NuboPen*& out) const
{
    // Pens agree when their ids do, whatever else they hold. Passing false lets a group where no
    // child has a pen answer one value with a null pen.
    return FoldRecords(
        m_children, out, false, [](const CZR_NuboObject& c, CZR_NuboPen*& p) { return c.GetPen(p); },
        [](const CZR_NuboPen& a, const CZR_NuboPen& b) { return a.id != b.id; });
}

void CZR_NuboObjectGroup_Base::SetPen(const CZR_NuboPen* pen)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetPen(pen); });
}

int32_t CZR_NuboObjectGroup_Base::GetStrokeWidth(double& out) const
{
    return FoldChildren(m_children, out, kGroupPresetStrokeWidth,
                        [](const CZR_NuboObject& c, double& v) { return c.GetStrokeWidth(v); });
}

bool CZR_NuboObjectGroup_Base::SetStrokeWidth(double width)
{
    return AllChildren(m_children, [&](CZR_NuboObject& c) { return c.SetStrokeWidth(width); });
}

int32_t CZR_NuboObjectGroup_Base::GetFillAlpha(double& out) const
{
    return FoldChildren(m_children, out, kGroupPresetAlpha,
                        [](const CZR_NuboObject& c, double& v) { return c.GetFillAlpha(v); });
}

bool CZR_NuboObjectGroup_Base::SetFillAlpha(double alpha)
{
    return AllChildren(m_children, [&](CZR_NuboObject& c) { return c.SetFillAlpha(alpha); });
}

int32_t CZR_NuboObjectGroup_Base::GetStrokeAlpha(double& out) const
{
    return FoldChildren(m_children, out, kGroupPresetAlpha,
                        [](const CZR_NuboObject& c, double& v) { return c.GetStrokeAlpha(v); });
}

bool CZR_NuboObjectGroup_Base::SetStrokeAlpha(double alpha)
{
    return AllChildren(m_children, [&](CZR_NuboObject& c) { return c.SetStrokeAlpha(alpha); });
}

int32_t CZR_NuboObjectGroup_Base::GetLineCap(int32_t& out) const
{
    return FoldChildren(m_children, out, kGroupPresetLineCap,
                        [](const CZR_NuboObject& c, int32_t& v) { return c.GetLineCap(v); });
}

void CZR_NuboObjectGroup_Base::SetLineCap(int32_t cap)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetLineCap(cap); });
}

int32_t CZR_NuboObjectGroup_Base::GetLineJoin(int32_t& out) const
{
    return FoldChildren(m_children, out, kGroupPresetLineJoin,
                        [](const CZR_NuboObject& c, int32_t& v) { return c.GetLineJoin(v); });
}

void CZR_NuboObjectGroup_Base::SetLineJoin(int32_t join)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetLineJoin(join); });
}

int32_t CZR_NuboObjectGroup_Base::GetMiterLimit(double& out) const
{
    return FoldChildren(m_children, out, kGroupPresetMiterLimit,
                        [](const CZR_NuboObject& c, double& v) { return c.GetMiterLimit(v); });
}

bool CZR_NuboObjectGroup_Base::SetMiterLimit(double limit)
{
    return AllChildren(m_children, [&](CZR_NuboObject& c) { return c.SetMiterLimit(limit); });
}

int32_t CZR_NuboObjectGroup_Base::GetCutDrawType(int32_t& out) const
{
    return FoldChildren(m_children, out, kGroupPresetCutDrawType,
                        [](const CZR_NuboObject& c, int32_t& v) { return c.GetCutDrawType(v); });
}

void CZR_NuboObjectGroup_Base::SetCutDrawType(int32_t type)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetCutDrawType(type); });
}

// ---- Style and shadow -------------------------------------------------------------------------------

void CZR_NuboObjectGroup_Base::SetStyle(int32_t style, bool rebuild)
{
    CZR_NuboObject* text = nullptr;
    CZR_NuboObject* other = nullptr;
    // Both pointers start as null, so a group that is no text on a path takes the else branch.
    // Where there is a text, it alone gets the style and the object it follows keeps its own.
    GetTextOnPathParts(text, other);
    if (text)
        text->SetStyle(style, rebuild);
    else
        ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetStyle(style, rebuild); });
    // Comes after the children have changed, because it is their new outlines that need the
    // group's matrix.
    ReapplyOwnMatrix();
}

int32_t CZR_NuboObjectGroup_Base::GetStyle(int32_t& out) const
{
    return FoldChildren(m_children, out, kGroupPresetStyle,
                        [](const CZR_NuboObject& c, int32_t& v) { return c.GetStyle(v); });
}

bool CZR_NuboObjectGroup_Base::SetShadowSize(double inches)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetShadowSize(inches); });
    ReapplyOwnMatrix();
    return true;
}

int32_t CZR_NuboObjectGroup_Base::GetShadowSize(double& out) const
{
    return FoldChildren(m_children, out, kGroupPresetShadowSize,
                        [](const CZR_NuboObject& c, double& v) { return c.GetShadowSize(v); });
}

int32_t CZR_NuboObjectGroup_Base::GetShadowMiter(double& out) const
{
    return FoldChildren(m_children, out, kGroupPresetShadowMiter,
                        [](const CZR_NuboObject& c, double& v) { return c.GetShadowMiter(v); });
}

bool CZR_NuboObjectGroup_Base::SetShadowMiter(double miter)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetShadowMiter(miter); });
    ReapplyOwnMatrix();
    return true;
}

int32_t CZR_NuboObjectGroup_Base::GetShadowType(int32_t& out) const
{
    return FoldChildren(m_children, out, kGroupPresetShadowType,
                        [](const CZR_NuboObject& c, int32_t& v) { return c.GetShadowType(v); });
}

void CZR_NuboObjectGroup_Base::SetShadowType(int32_t type, bool rebuild)
{
    CZR_NuboObject* text = nullptr;
    CZR_NuboObject* other = nullptr;
    GetTextOnPathParts(text, other);
    // Same choice as in SetStyle: with a text on a path, the followed object gets no shadow type
    // from here.
    if (text)
        text->SetShadowType(type, rebuild);
    else
        ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetShadowType(type, rebuild); });
    ReapplyOwnMatrix();
}

void CZR_NuboObjectGroup_Base::RemoveHoles()
{
    ForEachChild(m_children, [](CZR_NuboObject& c) { c.RemoveHoles(); });
}

// ---- Layer attributes kept by the container too -------------------------------------------------------

int32_t CZR_NuboObjectGroup_Base::GetWeld(bool& out) const
{
    // Answers from the children, not from the flag that SetWeld stores on the group, so children
    // changed one by one show up as mixed.
    return FoldChildren(m_children, out, kGroupPresetWeld,
                        [](const CZR_NuboObject& c, bool& v) { return c.GetWeld(v); });
}

void CZR_NuboObjectGroup_Base::SetWeld(bool weld)
{
    // The base call stores the flag on the group itself; the loop then gives it to the children,
    // which GetWeld reads.
    CZR_NuboObject::SetWeld(weld);
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetWeld(weld); });
}

int32_t CZR_NuboObjectGroup_Base::GetTool(int32_t& out) const
{
    return FoldChildren(m_children, out, kGroupPresetTool,
                        [](const CZR_NuboObject& c, int32_t& v) { return c.GetTool(v); });
}

void CZR_NuboObjectGroup_Base::SetTool(int32_t tool)
{
    CZR_NuboObject::SetTool(tool);
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetTool(tool); });
}

// ---- Line style and effects -----------------------------------------------------------------------------

void CZR_NuboObjectGroup_Base::SetLineStyle(CZR_NuboLineStyle* style, bool build)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetLineStyle(style, build); });
    ReapplyOwnMatrix();
}

bool CZR_NuboObjectGroup_Base::RebuildDash(NuboOwnedObjectList* list)
{
    bool any = false;
    // The call stands before the || so that each child is rebuilt, even after one has already
    // answered true.
    ForEachChild(m_children, [&](CZR_NuboObject& c) { any = c.RebuildDash(list) || any; });
    return any;
}

bool CZR_NuboObjectGroup_Base::HasRhinestones() const
{
    // May stop at the first hit, as this is a question and changes nothing, unlike RebuildDash.
    for (const auto& child : m_children)
        if (child->HasRhinestones())
            return true;
    return false;
}

bool CZR_NuboObjectGroup_Base::SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, bool build)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetRhinestoneSettings(settings, build); });
    return true;
}

bool CZR_NuboObjectGroup_Base::RebuildRhinestones()
{
    ForEachChild(m_children, [](CZR_NuboObject& c) { c.RebuildRhinestones(); });
    return true;
}

bool CZR_NuboObjectGroup_Base::SetLatticeSettings(const CZR_NuboLatticeSettings* settings, bool build)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetLatticeSettings(settings, build); });
    return true;
}

CZR_NuboLatticeSettings* CZR_NuboObjectGroup_Base::GetLatticeSettings() const
{
    // A group has no settings of its own to hand out: SetLatticeSettings passes them to the
    // children. Null here does not mean that no child has any.
    return nullptr;
}

bool CZR_NuboObjectGroup_Base::RebuildLattice()
{
    ForEachChild(m_children, [](CZR_NuboObject& c) { c.RebuildLattice(); });
    return true;
}

bool CZR_NuboObjectGroup_Base::SetLineFillSettings(const CZR_NuboLineFillSettings* settings, bool build)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetLineFillSettings(settings, build); });
    return true;
}

CZR_NuboLineFillSettings* CZR_NuboObjectGroup_Base::GetLineFillSettings() const
{
    return nullptr;
}

bool CZR_NuboObjectGroup_Base::RebuildLineFill()
{
    ForEachChild(m_children, [](CZR_NuboObject& c) { c.RebuildLineFill(); });
    return true;
}

bool CZR_NuboObjectGroup_Base::SetPierceSettings(const CZR_NuboPierceSettings* settings, bool build)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetPierceSettings(settings, build); });
    return true;
}

CZR_NuboPierceSettings* CZR_NuboObjectGroup_Base::GetPierceSettings() const
{
    return nullptr;
}

bool CZR_NuboObjectGroup_Base::RebuildPierce()
{
    ForEachChild(m_children, [](CZR_NuboObject& c) { c.RebuildPierce(); });
    return true;
}

bool CZR_NuboObjectGroup_Base::SetFillPattern(const CZR_NuboFillPattern* pattern)
{
    ForEachChild(m_children, [&](CZR_NuboObject& c) { c.SetFillPattern(pattern); });
    return true;
}

int32_t CZR_NuboObjectGroup_Base::GetFillPattern(CZR_NuboFillPattern*& out) const
{
    // Follows the rule for pens, so a group without patterns gives one value and null, but the
    // contents are compared through Differs and not by id.
    return FoldRecords(
        m_children, out, false, [](const CZR_NuboObject& c, CZR_NuboFillPattern*& p) { return c.GetFillPattern(p); },
        [](const CZR_NuboFillPattern& a, const CZR_NuboFillPattern& b) { return a.Differs(b); });
}

// ---- Object records -------------------------------------------------------------------------------------------

bool CZR_NuboObjectGroup_Base::ChildCountFits(const CZR_BitReader& reader, uint32_t count)
{
    // The larger of the two lengths is the limit, so the check refuses a count just when neither
    // length could hold it.
    const uint64_t end = std::max(reader.GetTotalLength(), reader.GetValidLength());
    const uint64_t position = reader.GetPosition();
    // The values are unsigned: without this test a position past the end would wrap to a huge
    // remainder and let any count through.
    const uint64_t left = end > position ? end - position : 0;
    // Multiplied in 64 bits, since a damaged count near four billion would wrap in 32 bits and
    // could look small enough.
    return uint64_t(count) * kMinChildRecordBytes <= left;
}

void CZR_NuboObjectGroup_Base::UpdateBoxesAfterChildren(uint32_t flags)
{
    // The own box comes first because the ancestors' boxes are built on it.
    UpdateBoundsFromChildren();
    if (!(flags & kMatrixNoAncestors))
        UpdateAncestorBounds();
}

CZR_NuboObjectGroup_Base::RecordNesting::RecordNesting()
{
    // Counts the record now being read as well. The destructor takes it back on every way out, so
    // an early return in the reader cannot leave the depth too high for later reads on this
    // thread.
    ++g_recordDepth;
}
CZR_NuboObjectGroup_Base::RecordNesting::~RecordNesting()
{
    --g_recordDepth;
}
bool CZR_NuboObjectGroup_Base::RecordNesting::TooDeep() const
{
    // Exactly kMaxRecordDepth nested records pass; the next one is refused, which bounds the
    // recursion.
    return g_recordDepth > kMaxRecordDepth;
}

bool CZR_NuboObjectGroup_Base::ReadChildRecords(CZR_BitReader& reader, uint32_t flags, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        // Taken before the kind byte, so the check after ReadRecord covers that byte too.
        const uint32_t before = reader.GetPosition();
        std::unique_ptr<CZR_NuboObject> child;
        switch (reader.ReadByte()) {
        case kObjectKindGroup:
            child = std::make_unique<CZR_NuboObjectGroup>();
            break;
        case kObjectKindImage:
            child = std::make_unique<CZR_NuboObjectImage>();
            break;
        case kObjectKindLayerFolder:
            child = std::make_unique<CZR_NuboObjectGroupFolder>();
            break;
        // Any kind without a case of its own is read as a shape.
        default:
            child = std::make_unique<CZR_NuboObjectShape>();
            break;
        }
        // A record that consumed nothing is refused as well; otherwise a large count could go on
        // building objects without getting through the data.
        if (!child->ReadRecord(reader, flags) || reader.GetPosition() == before)
            return false;
        // Joined to the group after it was read in full. When a later record fails, the children
        // added so far stay, and the caller learns of the failure from the result.
        AddChild(std::move(child));
    }
    return true;
}

bool CZR_NuboObjectGroup_Base::ReadContainerRecord(CZR_BitReader& reader, uint32_t flags)
{
    // Has to live until the function returns, so that the depth covers the children read below.
    const RecordNesting depth;
    if (depth.TooDeep())
        return false;
    // The container must itself have room for the smallest record before its fields are read.
    if (!ChildCountFits(reader, 1))
        return false;
    // The two keys lie on either side of the name and must be read in this order. Both are needed
    // by ReadRecordPath, and key1 also unmasks the child count.
    const uint32_t key1 = reader.ReadUInt32();
    reader.ReadStringLen16(m_name);
    const uint32_t key2 = reader.ReadUInt32();
    reader.ReadByte(); // the kind: the reader of the parent chose the class already
    const uint8_t cutDraw = reader.ReadByte();
    // Mixed is an answer of queries over several children, not a state one object can have, so a
    // record holding it or anything above is refused.
    if (cutDraw >= kCutDrawMixed)
        return false;
    m_cutDrawType = cutDraw;
    if (!ReadRecordAppearance(reader) || !ReadRecordMatrix(reader))
        return false;
    // Stored masked: the exclusive or with the same mask, made from key1 and flags, gives the
    // count back. It has to be read here, before the path data that separates it from the
    // children.
    const uint32_t count = reader.ReadUInt32() ^ RecordChildCountMask(key1, flags);
    if (!ReadRecordPath(reader, flags, key1, key2))
        return false;
    // A count the rest of the data cannot hold is damage, not a reason to build that many objects.
    if (!ChildCountFits(reader, count))
        return false;
    // A failure here or above leaves the object partly filled, with its name and perhaps some
    // children set, so a caller should discard it.
    if (!ReadChildRecords(reader, flags, count))
        return false;
    KeepStoredPlaceOfChildren();
    return true;
}

// A record stores the children's outlines as they were shown, the container's transform already
// in them. Each child takes the inverse into its own matrix, so the container's matrix, passed
// down again, shows them where they were stored, and later edits do not apply it twice.
void CZR_NuboObjectGroup_Base::KeepStoredPlaceOfChildren()
{
    // Folders are left out because they keep no transform of their own that could act twice.
    if (m_kind == kObjectKindLayerFolder || m_children.empty())
        return;
    const CZR_Matrix2D identity;
    bool isIdentity = true;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            isIdentity = isIdentity && m_matrix.m[row][column] == identity.m[row][column];
    if (isIdentity)
        return;
    CZR_Matrix2D inverse = m_matrix;
    // A matrix that flattens the plane cannot be undone. It is dropped for the identity, which
    // leaves the children as stored.
    if (!inverse.Invert()) {
        m_matrix = identity;
        return;
    }
    // For a container matrix that moves by 10, a child stored at x = 30 takes a move of -10;
    // passing the container's matrix down then brings it from 20 back to 30.
    for (auto& child : m_children)
        child->ApplyMatrix(inverse, kMatrixCommit | kMatrixNoAncestors);
    // The identity adds nothing to the group's matrix; the call serves to pass that matrix down.
    // Ancestors are skipped because ReadChildRecords adds an object to its parent after its record
    // is read.
    ApplyMatrix(identity, kMatrixNoAncestors);
    UpdateBoundsFromChildren();
}

// ---- Counting through folders -----------------------------------------------------------------------------

long CountThroughFolders(const CZR_NuboObject* container, CZR_NuboObject** last)
{
    // Cleared before the null test, so the caller gets a defined pointer even for a null
    // container.
    if (last)
        *last = nullptr;
    if (!container)
        return 0;
    long count = 0;
    // Folders are opened with an explicit stack so a deeply nested tree cannot exhaust the stack.
    std::vector<const CZR_NuboObject*> folders{container};
    bool top = true;
    while (!folders.empty()) {
        const CZR_NuboObject* folder = folders.back();
        // Taken off before its children are looked at, since those may push folders of their own.
        folders.pop_back();
        for (const auto& child : folder->GetChildren()) {
            // A folder is not counted itself, only what it holds: a container with A, a folder of
            // B and C, and D gives 4.
            if (child->GetKind() == kObjectKindLayerFolder) {
                folders.push_back(child.get());
                continue;
            }
            ++count;
            // Only direct children of the container qualify: for A followed by a folder of B and C
            // the count is 3 and last is A. With nothing but folders at the top, last stays null.
            if (top && last)
                *last = child.get();
        }
        // The container was the first entry taken, so whatever comes off the stack from now on is
        // a nested folder.
        top = false;
    }
    return count;
}
