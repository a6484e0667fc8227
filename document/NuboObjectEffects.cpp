// Objects derived from an object's outline: the dash of its line style, the effect objects built
// from its settings (rhinestones, lattice, line fill, pierce), the outline replacement, plain-shape
// conversion and what stands for the object in an output pass.

#include "document/NuboObject.h"

#include "core/DocumentUnits.h"
#include "document/LineStyle.h"
#include "document/services/EffectSettings.h"

#include "document/NuboObjectCanvas.h"
#include "document/NuboObjectDash.h"
#include "document/NuboObjectPath.h"
#include "document/NuboObjectRhinestone.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the objects that stand in for a source object, keeps them in its extras and chooses among
// them for output. Each effect is a pair, a copy of its settings and the object built from them:
// the setters store the settings and may build, and the Rebuild methods build again from what was
// stored. Setting one effect removes the others through RemoveEffects. Extras are created on
// demand by MutableExtra, so code that only drops something tests m_extras first. TestOffMedia
// sets m_offMedia, which RebuildDash and GetWeldedObject read afterwards. A line style counts as
// dashed when its first length is not zero, the test made here.
bool FirstLengthSet(const CZR_NuboLineStyle* style)
{
    return style && style->lengths[0] != 0.0;
}

// A new dash object rendering the source's line style, or none.
std::unique_ptr<CZR_NuboObject> MakeDashFor(CZR_NuboObject& source)
{
    auto dash = std::make_unique<CZR_NuboObjectDash>();
    // The dash is discarded when the source yields nothing, so callers test for null and do not
    // store an empty object.
    if (!dash->SetFromObject(&source))
        return nullptr;
    return dash;
}

// A new rhinestone object placed on the source's outline, or none when nothing can be placed.
std::unique_ptr<CZR_NuboObject> MakeRhinestonesFor(CZR_NuboObject& source, const CZR_NuboRhinestoneSettings& settings)
{
    auto stones = std::make_unique<CZR_NuboObjectRhinestone>();
    if (!stones->SetFromSource(&source, &settings))
        return nullptr;
    return stones;
}

// The common part of the effect setters: nothing while an outline replacement stands in; none
// drops the effect; otherwise the other effects go (removeFlags), a copy of the settings is kept
// and, with build, the derived object is built by builder (none when it cannot be).
template <class Settings, class Builder>
bool ApplyEffectSettings(CZR_NuboObject& object, bool replaced, std::unique_ptr<Settings>& field,
                         std::unique_ptr<CZR_NuboObject>& derived, const Settings* settings, bool build,
                         uint32_t removeFlags, const Builder& builder)
{
    // Doing nothing still reports success; the settings passed in are not kept in that case.
    if (replaced)
        return true;
    if (!settings) {
        derived.reset();
        field.reset();
        return true;
    }
    // This runs before the copy is made, so settings must not point at a block that these flags
    // remove from the same object. The extras object itself stays in place and only its members
    // are reset, so the field and derived references remain valid.
    object.RemoveEffects(removeFlags);
    auto copy = std::make_unique<Settings>();
    copy->CopyFrom(*settings);
    field = std::move(copy);
    if (!build)
        return true;
    // The previous object is destroyed before the builder runs, so the builder does not find it on
    // the source.
    derived.reset();
    derived = builder(*field);
    return true;
}

} // namespace

// ---- Dash ----------------------------------------------------------------------------------------

void CZR_NuboObject::SetLineStyle(CZR_NuboLineStyle* style, bool build)
{
    if (style != m_lineStyle) {
        // The pointer is stored before any dash is built, since the dash is made from the object
        // and not from the style argument. The object does not own the style.
        m_lineStyle = style;
        SetModified();
    }
    if (!style)
        return;
    // A style without dashes needs no derived object, so an earlier one is dropped even when build
    // is false.
    if (!FirstLengthSet(style)) {
        if (m_extras)
            m_extras->dashObject.reset();
        return;
    }
    if (build) {
        std::unique_ptr<CZR_NuboObject> dash = MakeDashFor(*this);
        // Without extras and without a dash there is nothing to store or to clear, and the test
        // avoids creating extras only to hold a null.
        if (dash || m_extras)
            MutableExtra().dashObject = std::move(dash);
    }
}

bool CZR_NuboObject::RebuildDash(NuboOwnedObjectList* list)
{
    // A welded or off-media object gets no dash of its own, and falls through to the code below
    // that drops the one it had.
    if (!m_weld && !m_offMedia && FirstLengthSet(m_lineStyle)) {
        std::unique_ptr<CZR_NuboObject> dash = MakeDashFor(*this);
        if (list) {
            // The list receives a separately built dash that it owns; the one kept in the extras
            // is not shared with it.
            if (std::unique_ptr<CZR_NuboObject> second = MakeDashFor(*this))
                list->push_back(std::move(second));
        }
        if (dash) {
            MutableExtra().dashObject = std::move(dash);
            return true;
        }
    }
    if (m_extras)
        m_extras->dashObject.reset();
    return false;
}

// ---- Plain shape and outline replacement ---------------------------------------------------------

std::unique_ptr<CZR_NuboObject> CZR_NuboObject::ConvertToShape(uint32_t flags) const
{
    std::unique_ptr<CZR_NuboObject> shape;
    if (flags & 1)
        shape = std::make_unique<CZR_NuboObjectCanvas>();
    else
        shape = std::make_unique<CZR_NuboObjectShape>();
    // Only the outline is carried over, as copies of the displayed sub-paths, so the new shape can
    // be edited without touching this object. Fill, stroke and effects are not transferred here.
    shape->m_pathList.AppendCopies(GetPathList(kOutlineDisplayed), CZR_NuboPathList::kBaseFromCurrent);
    return shape;
}

bool CZR_NuboObject::MakeOutlineReplacement(bool replace)
{
    // An outline made of several sub-paths, or of none, cannot be followed by a single path
    // object.
    if (!HasSingleSubPath())
        return false;
    // An existing replacement is kept unless replace is set, and that counts as success. Otherwise
    // it is dropped before the new path follows this object.
    if (Extra().outlineReplacement) {
        if (!replace)
            return true;
        if (m_extras)
            m_extras->outlineReplacement.reset();
    }
    auto path = std::make_unique<CZR_NuboObjectPath>();
    const bool followed = path->FollowObject(this);
    // Stored even when FollowObject fails. After a false result the object may therefore still
    // have a replacement, which keeps the effect setters from doing anything.
    MutableExtra().outlineReplacement = std::move(path);
    return followed;
}

void CZR_NuboObject::UpdateTextOnPath()
{
    // Works from either child of a text-on-path pair, since both are looked up through the parent.
    // Any other number of children is ignored.
    if (!m_parent || m_parent->m_kind != kObjectKindTextOnPath || m_parent->m_children.size() != 2)
        return;
    CZR_NuboObject* first = m_parent->m_children[0].get();
    CZR_NuboObject* second = m_parent->m_children[1].get();
    // The two children may come in either order. If neither is a text group, the second is taken
    // as text and fails the kind test below; if both are, the source fails it.
    CZR_NuboObject* text = first->m_kind == kObjectKindTextGroup ? first : second;
    CZR_NuboObject* source = text == first ? second : first;
    if (text->m_kind != kObjectKindTextGroup || source->m_kind == kObjectKindTextGroup || !text->m_guidePath)
        return;
    // The kind test is what makes the static_cast valid; a guide of another kind is left
    // unchanged.
    if (text->m_guidePath->m_kind == kObjectKindPath)
        static_cast<CZR_NuboObjectPath*>(text->m_guidePath)->FollowObject(source);
}

// ---- Effect settings -----------------------------------------------------------------------------

bool CZR_NuboObject::HasRhinestones() const
{
    // The built object counts, not the settings: settings stored without building do not make this
    // true. Containers answer for their whole subtree.
    if (Extra().rhinestoneObject)
        return true;
    return std::any_of(m_children.begin(), m_children.end(), [](const auto& c) { return c->HasRhinestones(); });
}

bool CZR_NuboObject::HasEffects() const
{
    if (Extra().rhinestoneObject || Extra().latticeObject || Extra().lineFillObject || Extra().pierceObject)
        return true;
    return std::any_of(m_children.begin(), m_children.end(), [](const auto& c) { return c->HasEffects(); });
}

// The bits are 1 for rhinestones, 2 for lattice, 4 for line fill and 8 for pierce, so 0xffff takes
// all four and 0xfffe keeps the rhinestones. Children are handled before the test for extras,
// because a container without extras can still have children with effects.
void CZR_NuboObject::RemoveEffects(uint32_t flags)
{
    for (auto& child : m_children)
        child->RemoveEffects(flags);
    auto drop = [this](std::unique_ptr<CZR_NuboObject>& object, auto& settings) {
        // The object is marked as modified only when something visible goes away; removing
        // settings that had no built object does not mark it.
        if (object)
            SetModified();
        object.reset();
        settings.reset();
    };
    if (!m_extras)
        return;
    Extras& extra = *m_extras;
    if (flags & 1)
        drop(extra.rhinestoneObject, extra.rhinestoneSettings);
    if (flags & 2)
        drop(extra.latticeObject, extra.latticeSettings);
    if (flags & 4)
        drop(extra.lineFillObject, extra.lineFillSettings);
    if (flags & 8)
        drop(extra.pierceObject, extra.pierceSettings);
}

bool CZR_NuboObject::SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, bool build)
{
    auto builder = [this](const CZR_NuboRhinestoneSettings& kept) { return MakeRhinestonesFor(*this, kept); };
    // Nothing to drop on an object that never had effects.
    if (!settings && !m_extras)
        return true;
    // The mask 0xfffe spares the rhinestones that are about to be replaced. Without build the
    // previous stones stay until RebuildRhinestones runs.
    ApplyEffectSettings(*this, Extra().outlineReplacement != nullptr, MutableExtra().rhinestoneSettings, MutableExtra().rhinestoneObject, settings,
                        build, 0xfffe, builder);
    // False in one case only: settings were given, building was requested, no outline replacement
    // stood in the way, and still no stones exist. The lattice, line fill and pierce setters
    // return true even when their builder yields nothing.
    return !(settings && build && !Extra().outlineReplacement && !Extra().rhinestoneObject);
}

// The object keeps ownership. The pointer is null without settings and ends with the next call
// that replaces or removes them.
CZR_NuboRhinestoneSettings* CZR_NuboObject::GetRhinestoneSettings() const
{
    return Extra().rhinestoneSettings.get();
}

bool CZR_NuboObject::RebuildRhinestones()
{
    if (!Extra().rhinestoneSettings)
        return false;
    if (m_extras)
        m_extras->rhinestoneObject.reset();
    // If no stone can be placed, the member ends up null while the settings stay, so a later
    // rebuild can succeed once the outline has changed.
    MutableExtra().rhinestoneObject = MakeRhinestonesFor(*this, *Extra().rhinestoneSettings);
    return Extra().rhinestoneObject != nullptr;
}

bool CZR_NuboObject::SetLatticeSettings(const CZR_NuboLatticeSettings* settings, bool build)
{
    auto builder = [this](const CZR_NuboLatticeSettings& kept) {
        std::unique_ptr<CZR_NuboObject> built = kept.BuildLattice(*this);
        // The link back to the source is set on the lattice after it is built; RebuildLattice has
        // to set it again for each new one.
        if (built)
            built->m_owner = this;
        return built;
    };
    // Nothing to drop on an object that never had effects.
    if (!settings && !m_extras)
        return true;
    return ApplyEffectSettings(*this, Extra().outlineReplacement != nullptr, MutableExtra().latticeSettings, MutableExtra().latticeObject, settings,
                               build, 0xffff, builder);
}

CZR_NuboLatticeSettings* CZR_NuboObject::GetLatticeSettings() const
{
    return Extra().latticeSettings.get();
}

bool CZR_NuboObject::RebuildLattice()
{
    if (!Extra().latticeSettings)
        return false;
    if (Extra().latticeObject) {
        // A mark of 1 is answered by moving the existing lattice to the object's position, which
        // saves a full build, and the mark goes back to 0. Any other nonzero mark discards the
        // lattice so that it is built anew below. With a mark of 0 the lattice is kept as it is.
        if (m_changeMark == 1) {
            double left = 0.0;
            double top = 0.0;
            GetPosition(left, top);
            Extra().latticeObject->SetPosition(left, top);
            m_changeMark = 0;
        } else if (m_changeMark != 0) {
            if (m_extras)
                m_extras->latticeObject.reset();
        }
    }
    if (!Extra().latticeObject) {
        MutableExtra().latticeObject = Extra().latticeSettings->BuildLattice(*this);
        if (Extra().latticeObject)
            Extra().latticeObject->m_owner = this;
    }
    return Extra().latticeObject != nullptr;
}

bool CZR_NuboObject::SetLineFillSettings(const CZR_NuboLineFillSettings* settings, bool build)
{
    auto builder = [this](const CZR_NuboLineFillSettings& kept) {
        std::unique_ptr<CZR_NuboObject> built = kept.BuildFill(*this);
        return built;
    };
    // Nothing to drop on an object that never had effects.
    if (!settings && !m_extras)
        return true;
    return ApplyEffectSettings(*this, Extra().outlineReplacement != nullptr, MutableExtra().lineFillSettings, MutableExtra().lineFillObject, settings,
                               build, 0xffff, builder);
}

CZR_NuboLineFillSettings* CZR_NuboObject::GetLineFillSettings() const
{
    return Extra().lineFillSettings.get();
}

bool CZR_NuboObject::RebuildLineFill()
{
    if (!Extra().lineFillSettings)
        return false;
    // Built anew on each call, whatever m_changeMark says, unlike the lattice.
    if (m_extras)
        m_extras->lineFillObject.reset();
    MutableExtra().lineFillObject = Extra().lineFillSettings->BuildFill(*this);
    return Extra().lineFillObject != nullptr;
}

bool CZR_NuboObject::SetPierceSettings(const CZR_NuboPierceSettings* settings, bool build)
{
    auto builder = [this](const CZR_NuboPierceSettings& kept) {
        std::unique_ptr<CZR_NuboObject> built = kept.BuildPierce(*this);
        if (built)
            built->m_owner = this;
        return built;
    };
    // Nothing to drop on an object that never had effects.
    if (!settings && !m_extras)
        return true;
    return ApplyEffectSettings(*this, Extra().outlineReplacement != nullptr, MutableExtra().pierceSettings, MutableExtra().pierceObject, settings,
                               build, 0xffff, builder);
}

CZR_NuboPierceSettings* CZR_NuboObject::GetPierceSettings() const
{
    return Extra().pierceSettings.get();
}

bool CZR_NuboObject::RebuildPierce()
{
    if (!Extra().pierceSettings)
        return false;
    if (m_extras)
        m_extras->pierceObject.reset();
    MutableExtra().pierceObject = Extra().pierceSettings->BuildPierce(*this);
    // The builder may yield nothing, so the link to the source is set only on an object that
    // exists.
    if (Extra().pierceObject)
        Extra().pierceObject->m_owner = this;
    return Extra().pierceObject != nullptr;
}

void CZR_NuboObject::RebuildEffects()
{
    // A container passes the call on and does not rebuild effects of its own. For a childless
    // object the order follows the setters, and a method without stored settings returns at once.
    if (!m_children.empty()) {
        for (auto& child : m_children)
            child->RebuildEffects();
        return;
    }
    if (Extra().rhinestoneSettings || m_kind == kObjectKindRhinestone)
        RebuildRhinestones();
    RebuildLattice();
    RebuildLineFill();
    RebuildPierce();
}

// ---- Output --------------------------------------------------------------------------------------

bool CZR_NuboObject::TestOffMedia(double left, double right, double top, double bottom, NuboObjectList& out)
{
    // A welded object leaves here with m_offMedia and m_hullBox as they were, so an earlier result
    // stays in place.
    if (m_weld)
        return false;
    // The extent of the convex hull of the nodes is the extent of the nodes themselves. It starts
    // from the first node, so an outline at negative coordinates gets its true box; an outline
    // with a non-finite node has no extent.
    long count = 0;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    for (const CZR_NuboSubPath* subPath : m_pathList.SubPaths()) {
        for (const auto& node : subPath->Nodes()) {
            if (!std::isfinite(node->x) || !std::isfinite(node->y)) {
                m_offMedia = false;
                return false;
            }
            // Truncation goes toward zero, so a node less than one unit past the edge still counts
            // as inside: with a right limit of 100 units, 100.7 becomes 100 and passes, while
            // 101.2 becomes 101 and does not.
            const double x = std::trunc(node->x);
            const double y = std::trunc(node->y);
            if (count == 0) {
                minX = maxX = x;
                minY = maxY = y;
            }
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
            ++count;
        }
    }
    // A single node spans nothing that could be output, so it is never reported as off the media.
    // The earlier hull box is kept.
    if (count < 2) {
        m_offMedia = false;
        return false;
    }
    m_hullBox = {minX, maxX, minY, maxY};
    // The limits come in inches and the nodes are in document units, hence the factor. The
    // comparisons are strict, so an outline that just touches an edge is still on the media.
    m_offMedia = minY < kUnitsPerInch * top || maxY > kUnitsPerInch * bottom || minX < kUnitsPerInch * left ||
                 maxX > kUnitsPerInch * right;
    // The list receives a plain pointer and does not own the object.
    if (m_offMedia)
        out.push_back(this);
    return m_offMedia;
}

void CZR_NuboObject::SetReplacement(std::unique_ptr<CZR_NuboObject> object, const void* key)
{
    // A null key clears the replacements for all keys, and an object passed along with it is
    // destroyed on return.
    if (!key) {
        if (m_extras)
            m_extras->replacements.clear();
        return;
    }
    // Keys are compared as addresses and not followed here. A null object removes the entry, so
    // the map holds no null values for GetWeldedObject to trip over.
    if (object)
        MutableExtra().replacements[key] = std::move(object);
    else if (m_extras)
        m_extras->replacements.erase(key);
}

CZR_NuboObject* CZR_NuboObject::GetWeldedObject(uint32_t flags, const void* key, const void* fallbackKey)
{
    const bool handOver = (flags & 0x10) != 0;
    auto withSelection = [this](CZR_NuboObject* object) {
        if (object)
            object->m_selected = m_selected;
        return object;
    };
    if (key) {
        // A replacement stored for a key wins over everything below, including the off-media and
        // weld states. The fallback key is tried only when the first has no entry.
        auto it = Extra().replacements.find(key);
        if (it == Extra().replacements.end() && fallbackKey)
            it = Extra().replacements.find(fallbackKey);
        if (it != Extra().replacements.end())
            return withSelection(it->second.get());
    }
    if (m_offMedia && Extra().offMediaReplacement) {
        if (CZR_NuboObject* dash = Extra().offMediaReplacement->GetDash(handOver))
            return withSelection(dash);
        return withSelection(Extra().offMediaReplacement);
    }
    // An object that is both welded and off the media skips this branch: the off-media state
    // decides for it. The weld result may itself have an off-media replacement, which is
    // preferred, and in both cases a dash goes before the plain object.
    if (!m_offMedia && m_weld) {
        if (Extra().weldResult) {
            if (CZR_NuboObject* replacement = Extra().weldResult->Extra().offMediaReplacement) {
                if (CZR_NuboObject* dash = replacement->GetDash(handOver))
                    return withSelection(dash);
                return withSelection(replacement);
            }
            if (CZR_NuboObject* dash = Extra().weldResult->GetDash(handOver))
                return withSelection(dash);
            return withSelection(Extra().weldResult);
        }
        // Returned as it is, without copying the selection, since it was not made to mirror this
        // object alone.
        if (Extra().weldRepresentative)
            return Extra().weldRepresentative;
    }
    if (Extra().dashObject)
        return withSelection(GetDash(handOver));
    if (m_weld || m_offMedia)
        return nullptr;
    // The two filters apply only when the object would stand for itself; a dash or replacement has
    // already been returned. Flag 4 leaves out the print part and flag 2 the cut part, so with
    // flags 4 a kCutDrawPrintCutCut object is returned and a kCutDrawPrintCutPrint object is not.
    if ((flags & 4) && m_cutDrawType == kCutDrawPrintCutPrint)
        return nullptr;
    if ((flags & 2) && m_cutDrawType == kCutDrawPrintCutCut)
        return nullptr;
    return this;
}
