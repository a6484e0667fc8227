// The object's lifecycle: program-wide counters, construction, destruction, change counting,
// copies, the font list, the outline choice and the operations whose base answer is a constant.

#include "document/NuboObject.h"
#include "document/NuboDeferredBounds.h"

#include "core/Gradient.h"
#include "core/GraphicsContext.h"
#include "document/PenLibrary.h"
#include "document/services/EffectSettings.h"

#include <algorithm>

namespace {

int32_t g_nextObjectId = 1;
uint32_t g_changeCounter = 0;
// Null on each thread until SetThreadObjectCounters is called there; ids and changes then come
// from that thread's counters instead of the two globals above.
thread_local NuboThreadObjectCounters* t_counters = nullptr;
COLORREF g_defaultObjectColor = 0x888888;
// In inches, like the value SetDefaultShadowSize takes.
double g_defaultShadowSize = 0.05;
bool g_defaultKeepAspectRatio = false;

} // namespace

// A thread with counters of its own sees only the changes counted there, not the program-wide
// total.
uint32_t GetObjectChangeCounter()
{
    return t_counters ? t_counters->changes : g_changeCounter;
}
void CountObjectChange()
{
    // The conditional yields the chosen counter itself, not a copy, so the increment lands in it.
    // The type is unsigned: past its maximum it wraps to 0.
    ++(t_counters ? t_counters->changes : g_changeCounter);
}
void ResetObjectChangeCounter()
{
    (t_counters ? t_counters->changes : g_changeCounter) = 0;
}
void RestoreObjectChangeCounter(uint32_t counted)
{
    (t_counters ? t_counters->changes : g_changeCounter) = counted;
}
int32_t PeekNextObjectId()
{
    return g_nextObjectId;
}
void RaiseNextObjectId(int32_t atLeast)
{
    // With the next id at 10, a request for 7 leaves it at 10 and one for 25 raises it to 25.
    g_nextObjectId = std::max(g_nextObjectId, atLeast);
}
// The pointer is borrowed: the counters must outlive their use on this thread. Handing the
// returned value back in later restores the earlier state, which lets such scopes nest.
NuboThreadObjectCounters* SetThreadObjectCounters(NuboThreadObjectCounters* counters)
{
    NuboThreadObjectCounters* before = t_counters;
    t_counters = counters;
    return before;
}
// Draws on the program-wide counter even while thread counters are set, unlike the constructor.
// With the next id at 10, a count of 4 returns 10, reserves 10 to 13 and leaves 14 as the next; a
// count of 0 reserves nothing.
int32_t TakeObjectIds(int32_t count)
{
    const int32_t first = g_nextObjectId;
    g_nextObjectId += count;
    return first;
}
COLORREF GetDefaultObjectColor()
{
    return g_defaultObjectColor;
}
// Reaches only objects constructed afterwards, as the constructor copies the default into both the
// fill and the stroke colour.
void SetDefaultObjectColor(COLORREF color)
{
    g_defaultObjectColor = color;
}
double GetDefaultShadowSize()
{
    return g_defaultShadowSize;
}
void SetDefaultShadowSize(double inches)
{
    g_defaultShadowSize = inches;
}
bool GetDefaultKeepAspectRatio()
{
    return g_defaultKeepAspectRatio;
}
void SetDefaultKeepAspectRatio(bool keep)
{
    g_defaultKeepAspectRatio = keep;
}

// ---- Path list notifications ---------------------------------------------------------------------

void CZR_NuboObject::PathOwnerLink::SetBoundsFromPath()
{
    // The link only forwards. The call is virtual, so a subclass that overrides CopyBoundsFromPath
    // is the one told about the path list's change.
    m_object->CopyBoundsFromPath();
}
void CZR_NuboObject::PathOwnerLink::RefreshTextOnPath()
{
    m_object->UpdateTextOnPath();
}
int CZR_NuboObject::PathOwnerLink::GetStrokeColor(uint32_t& colour)
{
    return m_object->GetStrokeColor(colour);
}

// ---- Lifecycle -----------------------------------------------------------------------------------

CZR_NuboObject::Extras::Extras() = default;
// Defined here and not in the header, where the settings and graphics context classes are only
// forward declared: destroying the unique_ptr members needs the complete types.
CZR_NuboObject::Extras::~Extras() = default;

// One constant instance shared by all objects without extras, built on first use. Reads through
// Extra() therefore need no allocation and no null test.
const CZR_NuboObject::Extras& CZR_NuboObject::DefaultExtras()
{
    static const Extras defaults;
    return defaults;
}

// Without extras these matrices already read as identity, so none are allocated. The saved and
// frame matrices are left alone.
void CZR_NuboObject::ResetSideMatrices()
{
    if (!m_extras)
        return;
    m_extras->preMatrix = m_extras->midMatrix = m_extras->glyphMatrix = m_extras->postMatrix = CZR_Matrix2D();
}

// The defaults are copied in, so changing them later does not affect this object. The id comes
// from the thread's counters when set, otherwise from the program-wide one. The kind stays
// kObjectKindNone until a subclass constructor sets it.
CZR_NuboObject::CZR_NuboObject()
    : m_shadowSize(g_defaultShadowSize),
      m_fillColor(g_defaultObjectColor),
      m_strokeColor(g_defaultObjectColor),
      m_objectId(t_counters ? t_counters->ids++ : g_nextObjectId++),
      m_keepAspectRatio(g_defaultKeepAspectRatio)
{
}

// Subclass parts are already gone, so the virtual ClearDerived called here runs the version of
// this class. The teardown order matters: derived objects go first, while this object's members
// still exist, then the children, and the path list loses its owner last.
CZR_NuboObject::~CZR_NuboObject()
{
    ForgetDeferredBounds(this);
    ForgetIndexedObject(this);
    // The derived objects may still point back here while they go.
    ClearDerived();
    m_kind = kObjectKindNone;
    if (m_extras) {
        // ClearDerived leaves the replacements and the dash object in place, so they are released
        // separately.
        m_extras->replacements.clear();
        m_extras->dashObject.reset();
    }
    // Children lose their parent pointer before they are destroyed, so none of them can reach this
    // half-destroyed object through it.
    for (auto& child : m_children)
        if (child)
            child->m_parent = nullptr;
    m_children.clear();
    // The members declared after the path list are destroyed before it. Without an owner it cannot
    // call back into an object that has already lost them.
    m_pathList.SetOwner(nullptr);
}

// Goes further than the derived outlines: the object's own outline, fonts, pen, gradient, selected
// state and matrix are reset as well. Children, dash object, replacements and thumbnail survive.
void CZR_NuboObject::ClearDerived()
{
    if (m_extras)
        m_extras->fonts.clear();
    m_pathList.Clear();
    if (m_extras) {
        Extras& extra = *m_extras;
        extra.shadowObject.reset();
        extra.outlineReplacement.reset();
        extra.rhinestoneObject.reset();
        extra.rhinestoneSettings.reset();
        extra.latticeObject.reset();
        extra.latticeSettings.reset();
        extra.lineFillObject.reset();
        extra.lineFillSettings.reset();
        extra.pierceObject.reset();
        extra.pierceSettings.reset();
        extra.patternObject.reset();
    }
    m_pen.reset();
    m_gradient.reset();
    m_selected = false;
    m_matrix = CZR_Matrix2D();
    m_clipChild = nullptr;
}

// The first argument is ignored here; only clear decides.
void CZR_NuboObject::ClearDerivedIf(int32_t, bool clear)
{
    if (clear)
        ClearDerived();
}

// Matrix, children and appearance stay. The shadow goes because it was grown from the outline just
// removed; the other derived objects are kept.
void CZR_NuboObject::ClearGeometry()
{
    m_pathList.Clear();
    m_anchorBox = {};
    m_curveBox = {};
    if (m_extras)
        m_extras->shadowObject.reset();
}

// Marks the thumbnails of this object and all its ancestors stale. For a shape in a group in a
// layer under the page root, one call adds 4 to the change counter, so the counter tells whether
// something changed, not how many edits were made.
void CZR_NuboObject::SetModified()
{
    // An outline derived from its owner (a shadow, a dash) and held outside the tree is built
    // again from it: drawing it again is no edit of the document.
    if (m_owner && !m_parent)
        return;
    // Iterative, so a deep tree cannot exhaust the stack; each level counts once.
    for (CZR_NuboObject* object = this; object; object = object->m_parent) {
        CountObjectChange();
        // Only read when it is set already: threads changing the members of one container (an
        // import placing its layers) share that container's flag.
        if (!object->m_thumbnailStale)
            object->m_thumbnailStale = true;
    }
}

// ---- Copies --------------------------------------------------------------------------------------

std::unique_ptr<CZR_NuboObject> CZR_NuboObject::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObject>();
}

void CZR_NuboObject::CopyKindData(const CZR_NuboObject&, int32_t) {}

// The copy keeps the fresh id from its construction unless kCloneKeepId is given. Fonts and sizing
// options are copied whatever the flags say; the outline, matrix and boxes depend on
// kCloneGeometry. Gives null when CreateSameKind does.
std::unique_ptr<CZR_NuboObject> CZR_NuboObject::Clone(uint32_t flags, uint32_t appearanceFlags) const
{
    std::unique_ptr<CZR_NuboObject> copy = CreateSameKind();
    if (!copy)
        return nullptr;
    if (flags & kCloneKeepId)
        copy->m_objectId = m_objectId;
    if (flags & kCloneGeometry)
        copy->m_pathList.AppendCopies(&m_pathList, 0);
    CopyFontsTo(*copy);
    if (flags & kCloneGeometry) {
        copy->m_matrix = m_matrix;
        copy->m_anchorBox = m_anchorBox;
        copy->m_curveBox = m_curveBox;
        // A separate copy, so the argument passed to SetMatrix does not refer to the very member
        // it is asked to commit into.
        const CZR_Matrix2D own = copy->m_matrix;
        copy->SetMatrix(own, kMatrixCommit);
    }
    CopyAppearance(*copy, appearanceFlags);
    CopySizingTo(*copy);
    return copy;
}

// A lighter copy than Clone: kind data, fonts, and the types and colours of fill and stroke, with
// the matrix on request. It does not copy the path list itself and the copy always has a new id.
// The virtual setters let a subclass react to each value.
std::unique_ptr<CZR_NuboObject> CZR_NuboObject::CloneBasic(bool withMatrix) const
{
    std::unique_ptr<CZR_NuboObject> copy = CreateSameKind();
    if (!copy)
        return nullptr;
    copy->CopyKindData(*this, 0);
    if (withMatrix)
        copy->SetMatrix(m_matrix, kMatrixCommit);
    CopyFontsTo(*copy);
    copy->SetFillType(m_fillType);
    copy->SetFillColor(m_fillColor);
    copy->SetStrokeType(m_strokeType);
    copy->SetStrokeColor(m_strokeColor);
    return copy;
}

// ---- Fonts ---------------------------------------------------------------------------------------

void CZR_NuboObject::ReplaceFonts(const FontReplacementTable& table, uint32_t flags)
{
    // The table maps face names, while an object's own list holds resource ids, so the base has
    // nothing to replace and only passes the call down.
    for (auto& child : m_children)
        child->ReplaceFonts(table, flags);
}

// Stops at the first object found with a font, looking at this one before its descendants.
bool CZR_NuboObject::HasFonts() const
{
    if (!Extra().fonts.empty())
        return true;
    return std::any_of(m_children.begin(), m_children.end(), [](const auto& child) { return child->HasFonts(); });
}

// The flag decides between adding and replacing. Starting from 3 and 5, adding 7 with
// skipIfPresent gives 3, 5, 7; without it the old entries are dropped and only 7 remains. Id 0 is
// ignored.
void CZR_NuboObject::AddFont(uint32_t resourceId, bool skipIfPresent)
{
    if (resourceId == 0)
        return;
    if (skipIfPresent) {
        if (std::find(Extra().fonts.begin(), Extra().fonts.end(), resourceId) != Extra().fonts.end())
            return;
    } else if (m_extras) {
        m_extras->fonts.clear();
    }
    MutableExtra().fonts.push_back(resourceId);
}

void CZR_NuboObject::RemoveFont(uint32_t resourceId)
{
    if (!m_extras)
        return;
    std::vector<uint32_t>& fonts = m_extras->fonts;
    // Only the first match is removed; an unknown id changes nothing.
    auto it = std::find(fonts.begin(), fonts.end(), resourceId);
    if (it != fonts.end())
        fonts.erase(it);
}

// Appends to out without clearing it, the children's fonts before the object's own. An id used by
// several objects appears several times.
void CZR_NuboObject::CollectFonts(std::vector<uint32_t>& out, bool recurse) const
{
    if (recurse)
        for (const auto& child : m_children)
            child->CollectFonts(out, true);
    out.insert(out.end(), Extra().fonts.begin(), Extra().fonts.end());
}

void CZR_NuboObject::CollectGlyphFonts(CZR_NuboFontManager* fonts, bool recurse)
{
    if (recurse)
        for (auto& child : m_children)
            child->CollectGlyphFonts(fonts, true);
}

// Merging 3 and 9 into 5, 3 leaves 3, 5, 9 and returns 3. The first test avoids allocating extras
// just to report an empty list.
long CZR_NuboObject::AddFonts(const std::vector<uint32_t>& ids)
{
    if (ids.empty() && !m_extras)
        return 0;
    std::vector<uint32_t>& fonts = MutableExtra().fonts;
    fonts.insert(fonts.end(), ids.begin(), ids.end());
    std::sort(fonts.begin(), fonts.end());
    fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
    return static_cast<long>(fonts.size());
}

// ---- Outline choice and counts -------------------------------------------------------------------

const CZR_NuboPathList* CZR_NuboObject::GetPathList(uint32_t flags) const
{
    // The order of these tests is the precedence: with both a lattice and a line fill present,
    // kOutlineDisplayed picks the lattice. A flag whose object is missing falls through to the
    // next test, down to the object's own list, so the result is never null.
    if ((flags & kOutlineRhinestone) && Extra().rhinestoneObject)
        return &Extra().rhinestoneObject->m_pathList;
    if ((flags & kOutlineLattice) && Extra().latticeObject)
        return &Extra().latticeObject->m_pathList;
    if ((flags & kOutlineLineFill) && Extra().lineFillObject)
        return &Extra().lineFillObject->m_pathList;
    if ((flags & kOutlinePierce) && Extra().pierceObject)
        return &Extra().pierceObject->m_pathList;
    // A shadow object can exist while the style does not show it, hence the extra test of the
    // style.
    if ((flags & kOutlineShadow) && Extra().shadowObject && (m_style == kStyleShadow || m_style == kStyleShadowBlackout))
        return &Extra().shadowObject->m_pathList;
    return &m_pathList;
}

CZR_NuboPathList* CZR_NuboObject::GetPathList(uint32_t flags)
{
    // Shares the selection above with the const version. Casting the const away is valid because
    // this overload is only called on a non-const object.
    return const_cast<CZR_NuboPathList*>(static_cast<const CZR_NuboObject*>(this)->GetPathList(flags));
}

const CZR_NuboPathList* CZR_NuboObject::GetStylePathList() const
{
    return GetPathList(kOutlineShadow);
}
CZR_NuboPathList* CZR_NuboObject::GetStylePathList()
{
    return GetPathList(kOutlineShadow);
}

// Counts the outline on display: with a lattice present, its sub-paths are counted in place of the
// object's own. The call on each child is virtual and recurses through the whole subtree.
long CZR_NuboObject::CountSubPaths(bool withChildren) const
{
    long count = static_cast<long>(GetPathList(kOutlineDisplayed)->Count());
    if (withChildren)
        for (const auto& child : m_children)
            count += child->CountSubPaths(true);
    return count;
}

long CZR_NuboObject::CountNodes(bool withChildren) const
{
    long count = static_cast<long>(GetPathList(kOutlineDisplayed)->CountNodes());
    if (withChildren)
        for (const auto& child : m_children)
            count += child->CountNodes(true);
    return count;
}

long CZR_NuboObject::CountAnchors(bool withChildren) const
{
    long count = static_cast<long>(GetPathList(kOutlineDisplayed)->CountAnchors());
    if (withChildren)
        for (const auto& child : m_children)
            count += child->CountAnchors(true);
    return count;
}

// Looks at the shadow or the own outline only, so unlike CountNodes it ignores rhinestones,
// lattice, line fill and pierce, and also the children.
long CZR_NuboObject::CountDisplayNodes() const
{
    return static_cast<long>(GetStylePathList()->CountNodes());
}
long CZR_NuboObject::CountDisplayAnchors() const
{
    return static_cast<long>(GetStylePathList()->CountAnchors());
}

bool CZR_NuboObject::HasSingleSubPath() const
{
    return GetPathList(kOutlineDisplayed)->Count() == 1;
}

// Works on the style outline, which is the shadow's while a shadow style shows one, whereas
// CloseSubPaths works on the object's own list.
long CZR_NuboObject::CloseOutlines()
{
    return GetStylePathList()->CloseAllIfEndsMeet();
}

void CZR_NuboObject::ReverseSubPaths()
{
    // An empty outline returns before SetModified, so reversing nothing is not counted as a
    // change.
    if (m_pathList.Count() == 0)
        return;
    for (CZR_NuboSubPath* subPath : m_pathList.SubPaths())
        subPath->Reverse();
    SetModified();
    // The shadow's outline starts where the outline does: grown from the reversed one, as it is
    // when the object is read back, it may come out with other nodes.
    RegrowShadow();
}

// Only replaces a shadow that already exists and is shown; it never creates the first one.
void CZR_NuboObject::RegrowShadow()
{
    if (m_extras && m_extras->shadowObject && (m_style == kStyleShadow || m_style == kStyleShadowBlackout))
        RebuildShadowOutline();
}

// Sub-paths that are already closed or have no nodes are skipped. When none needed closing, no
// change is counted, so a second call has no effect.
void CZR_NuboObject::CloseSubPaths()
{
    bool closed = false;
    for (CZR_NuboSubPath* subPath : m_pathList.SubPaths()) {
        if (!subPath->closed && subPath->NodeCount() > 0) {
            subPath->Close();
            closed = true;
        }
    }
    if (closed) {
        m_pathList.UpdateBounds();
        SetModified();
        // The shadow drawn is grown from the outline: the one grown from the open outline would
        // stay on the page and in the project's picture until the object is read back.
        RegrowShadow();
    }
}

void CZR_NuboObject::RemoveHoles()
{
    m_pathList.RemoveHoles();
}

// ---- Kind predicates -----------------------------------------------------------------------------

bool CZR_NuboObject::IsContainer() const
{
    return false;
}

bool CZR_NuboObject::IsOutlineKind() const
{
    return m_kind != kObjectKindRhinestone && m_kind != kObjectKindImage && m_kind != kObjectKindPierce;
}

// Decided by kind alone, independently of IsContainer. Text groups and the page root are not
// included.
bool CZR_NuboObject::IsGroupKind() const
{
    return m_kind == kObjectKindGroup || m_kind == kObjectKindLayerFolder || m_kind == kObjectKindClipChild ||
           m_kind == 23 || m_kind == 24;
}

bool CZR_NuboObject::HasCutOutline() const
{
    return true;
}
bool CZR_NuboObject::IsHitTestable() const
{
    return true;
}
int32_t CZR_NuboObject::HitTestHandle(double, double)
{
    return 0;
}

// ---- Operations with a constant answer in the base -------------------------------------------------

int32_t CZR_NuboObject::ReservedOperationA()
{
    return 1;
}
void CZR_NuboObject::ReservedOperationB() {}
bool CZR_NuboObject::ReservedOperationC()
{
    return true;
}
void CZR_NuboObject::ReservedOperationD() {}
void CZR_NuboObject::ReservedOperationE() {}
void CZR_NuboObject::ReservedOperationF() {}
void CZR_NuboObject::ReservedOperationG() {}
void CZR_NuboObject::ReservedOperationH() {}
void CZR_NuboObject::ReservedOperationI() {}
void CZR_NuboObject::ReservedOperationJ() {}
void CZR_NuboObject::ReservedOperationK() {}
bool CZR_NuboObject::ConvertStonesA()
{
    return false;
}
bool CZR_NuboObject::ConvertStonesB()
{
    return false;
}
void CZR_NuboObject::UpdateText() {}
void CZR_NuboObject::SetTag(int32_t tag)
{
    // Stored without SetModified, so a new tag does not count as a change of the document.
    m_tag = tag;
}
void CZR_NuboObject::ResetUnitScale()
{
    m_scalePerUnit = 1.0;
}
void CZR_NuboObject::SetRecordScaleX(double x)
{
    m_recordScaleUnitsX = x;
}
void CZR_NuboObject::SetRecordScaleY(double y)
{
    m_recordScaleUnitsY = y;
}
void CZR_NuboObject::OnPointMapped(double, double) {}
void CZR_NuboObject::PushDownMatrixDone() {}
void CZR_NuboObject::PushDownMatrixLeaf() {}
void CZR_NuboObject::DrawImage(CZR_NuboGraphicsContext&, uint32_t) {}
void CZR_NuboObject::DrawFillImage(CZR_NuboGraphicsContext&, uint32_t) {}
void CZR_NuboObject::GetFrameBounds(ObjectFrameBox& out) const
{
    // Without extras this gives the default box, which is all zeros.
    out = Extra().frameBox;
}
void CZR_NuboObject::ComputeFrameBounds(double, double) {}
void CZR_NuboObject::DrawFrame(CZR_NuboGraphicsContext&, uint32_t) {}
void CZR_NuboObject::ComputeChildFrameBounds(const CZR_Matrix2D&) {}
std::unique_ptr<CZR_NuboObject> CZR_NuboObject::CollectOutlines(uint32_t) const
{
    return nullptr;
}

// No object ever holds a cut material preset: the readers hand one over and it is not kept.
CZR_NuboCutMaterialPreset* CZR_NuboObject::GetCutMaterialPreset() const
{
    return nullptr;
}
bool CZR_NuboObject::SetCutMaterialPreset(const CZR_NuboCutMaterialPreset*)
{
    // The preset is dropped, yet the answer is true: callers cannot take the result as a sign that
    // it was stored.
    return true;
}

bool CZR_NuboObject::SetLayerPreset(const CZR_NuboCutMaterialPreset*)
{
    return true;
}

void CZR_NuboObject::ReplaceCutMaterialPreset(const CZR_NuboCutMaterialPreset* from,
                                              const CZR_NuboCutMaterialPreset* to)
{
    // Not virtual, so the same walk runs at every level; the two presets are only handed on.
    for (auto& child : m_children)
        child->ReplaceCutMaterialPreset(from, to);
}
