// The layer form of versions 2 and 3 (nubo2_data): pages of layers whose objects take the layer's
// attributes, layer folders whose members come from their own layers, and groups that name their
// members by id. Only read; every version writes the nested form or no objects at all.

#include "project/NuboZorp.h"

#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectRhinestone.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/services/EffectSettings.h"
#include "project/NuboZorpAttributes.h"

#include <memory>
#include <vector>

using namespace zorp;

namespace {

// Layer folders deeper than this are not read: a hostile file cannot exhaust the stack.
constexpr int32_t kMostFolderNesting = 256;

// Whether ancestor is object itself or one of its ancestors.
bool IsSelfOrAncestor(const CZR_NuboObject* ancestor, const CZR_NuboObject* object)
{
    // The walk starts at object itself and follows GetParent, so a null object gives false.
    // AttachToWaitingGroup asks this before a group takes a member: an ancestor hung below its own
    // descendant would close the tree into a ring, and a walk like this one would not end.
    for (const CZR_NuboObject* at = object; at; at = at->GetParent())
        if (at == ancestor)
            return true;
    return false;
}

} // namespace

// ---- The layers list and a layer's properties ---------------------------------------------------------

void CZR_NuboZorp::ReadLayerProperties(CZR_NuboLayerProperties& properties, const XmlValue& element)
{
    ReadText(element, "name", properties.name);
    ReadUInt(element, "color", properties.color);
    XmlValue value;
    // Layers are always read unselected, whatever the file says.
    if (GetAttribute(element, "selected", value))
        properties.selected = 0;
    // One flag serves the three reads below. It is used only where ReadBool returns true, so an
    // absent attribute leaves the property as it was and never picks up the value of the one
    // before.
    bool flag = false;
    if (ReadBool(element, "visible", flag))
        properties.visible = flag ? 1 : 0;
    if (ReadBool(element, "locked", flag))
        properties.locked = flag ? 1 : 0;
    if (ReadBool(element, "expanded", flag))
        properties.expanded = flag ? 1 : 0;
}

bool CZR_NuboZorp::ReadLayersElement(CZR_NuboPage& page, const XmlValue& element)
{
    // current names the current layer; it has no effect on what is read.
    CZR_NuboObjectRoot* root = page.GetRoot();
    // A page without a root has nowhere to put layers; that counts as read, not as a failure.
    if (!root)
        return true;
    return ReadFolderLayers(*root, element);
}

// Works for the page root and for the container of a layer folder, and so forms a recursion with
// ReadLayerFolder, which counts the depth. The results of both readers are not looked at: true
// comes back even when objects were left out, and such losses show only through NotePartlyRead.
bool CZR_NuboZorp::ReadFolderLayers(CZR_NuboObject& parent, const XmlValue& element)
{
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"layer", true))
            ReadLayer(parent, child);
        else if (name.Equals(u"layer_folder", true))
            ReadLayerFolder(parent, child);
    });
    return true;
}

bool CZR_NuboZorp::ReadLayer(CZR_NuboObject& parent, const XmlValue& element)
{
    // The properties are complete before the objects are read, because ReadLayerObjects stamps
    // them on each one. The layer gets no node of its own in the tree: its objects go straight
    // under parent.
    CZR_NuboLayerProperties properties;
    ReadLayerProperties(properties, element);
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"objects", true))
            ReadLayerObjects(parent, child, properties);
    });
    return true;
}

// Takes over the object and finds its place. In version 2 a group read earlier may have named the
// object's id and wait for it in m_context.groupMembers; in version 3 that list is not asked and
// parent gets the object at once.
void CZR_NuboZorp::PlaceLayerObject(CZR_NuboObject& parent, std::unique_ptr<CZR_NuboObject> object)
{
    // A group may only take an object that is neither itself nor one of its ancestors; a folder
    // whose first child went to a group stays on the page.
    if (m_version == 2 && AttachToWaitingGroup(object) && !object)
        return;
    parent.AddChild(std::move(object));
}

// Tells whether a waiting group took something. The pointer comes in by reference and may be
// emptied, so PlaceLayerObject tests both the result and the pointer: true with the pointer still
// set means that only a folder's first child went.
bool CZR_NuboZorp::AttachToWaitingGroup(std::unique_ptr<CZR_NuboObject>& object)
{
    if (!object)
        return false;
    // Drops the waiting entry of an id when the group that waits is the object itself or lies
    // below it. Say an object with id 5 holds a group whose list names 5: the entry for 5 is
    // erased, the loss is noted, and the object stays where the file put it. This has to run
    // before AttachToGroupById looks the id up.
    auto refuse = [&](int32_t id, const CZR_NuboObject* taken) {
        auto waiting = m_context.groupMembers.find(id);
        if (waiting != m_context.groupMembers.end() && IsSelfOrAncestor(taken, waiting->second)) {
            m_context.groupMembers.erase(waiting);
            NotePartlyRead();
        }
    };
    refuse(object->GetObjectId(), object.get());
    // A waiting group can also take the first child of a folder, so that child needs the same
    // check under its own id.
    if (object->GetKind() == kObjectKindLayerFolder && object->GetChildCount() > 0) {
        const CZR_NuboObject* first = object->GetChild(0);
        refuse(first->GetObjectId(), first);
    }
    return m_context.AttachToGroupById(object);
}

bool CZR_NuboZorp::ReadLayerObjects(CZR_NuboObject& parent, const XmlValue& element,
                                    const CZR_NuboLayerProperties& properties)
{
    bool allRead = true;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        std::unique_ptr<CZR_NuboObject> object;
        // The element name alone picks the class. A name that no branch knows becomes a plain
        // CZR_NuboObject instead of being skipped, so its attributes and outlines can still be
        // read.
        if (name.Equals(u"shape", true) || name.Equals(u"shape_svg", true))
            object = std::make_unique<CZR_NuboObjectShape>();
        else if (name.Equals(u"shape_rhinestone", true))
            object = std::make_unique<CZR_NuboObjectRhinestone>();
        else if (name.Equals(u"image", true))
            object = std::make_unique<CZR_NuboObjectImage>();
        else if (name.Equals(u"group_text", true) || name.Equals(u"group_text_vert", true) ||
                 name.Equals(u"group_text_path", true))
            object = CreateTextObject(name);
        else if (name.Equals(u"group_path", true))
            object = nullptr; // a text on a path stands in a layer folder, never in a layer
        else
            object = std::make_unique<CZR_NuboObject>();
        // What cannot be read is left out; the objects after it are still read.
        if (!object || !ReadObject(*object, child)) {
            allRead = false;
            NotePartlyRead();
            return;
        }
        // The layer's values go on after ReadObject, which reads the element's own attributes; set
        // earlier, they could be overwritten. The layer's expanded flag is not passed on.
        object->SetName(properties.name);
        object->SetLayerColor(properties.color);
        object->SetVisible(properties.visible != 0);
        object->SetLocked(properties.locked != 0);
        PlaceLayerObject(parent, std::move(object));
    });
    return allRead;
}

// Builds one container from the objects element and fills it from the layers element that follows.
// A layers element met before any objects has no container and is skipped. At the depth limit the
// folder is left out with a note, and true lets the reading go on with its siblings.
bool CZR_NuboZorp::ReadLayerFolder(CZR_NuboObject& parent, const XmlValue& element)
{
    if (m_nesting >= kMostFolderNesting) {
        NotePartlyRead();
        return true;
    }
    ++m_nesting;
    CZR_NuboLayerProperties properties;
    ReadLayerProperties(properties, element);
    std::vector<int32_t> memberIds;
    std::unique_ptr<CZR_NuboObject> container;
    double startLength = 0.0;
    bool placed = false;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"objects", true)) {
            // The waiting list holds plain pointers to groups. They have to go before the
            // assignment below destroys the old container, or a later object with a listed id
            // would be handed to a group that no longer exists.
            if (container && !placed) {
                // The groups of a discarded container no longer wait for members.
                m_context.ForgetGroupsWithin(container.get());
                NotePartlyRead();
            }
            container = ReadLayerFolderObjects(memberIds, child, startLength);
            placed = false;
        } else if (name.Equals(u"layers", true) && container && !placed) {
            CZR_NuboObject* held = container.get();
            if (m_version == 2) {
                held->SetName(properties.name);
                ReadFolderLayers(*held, child);
            } else {
                ReadFolderLayers(*held, child);
                held->SetName(properties.name);
            }
            held->SetLayerColor(properties.color);
            held->SetLocked(properties.locked != 0);
            held->SetVisible(properties.visible != 0);
            held->SetExpanded(properties.expanded != 0);
            // The start length was read with the objects element, but the text can be placed only
            // now, when the layers have delivered the members. Everything that uses held comes
            // before the move below, which gives the container away.
            if (held->GetKind() == kObjectKindTextOnPath)
                PlaceTextOnPath(*held, startLength);
            PlaceLayerObject(parent, std::move(container));
            placed = true;
        }
    });
    // A container that no layers element followed is destroyed at the return, so its groups must
    // leave the waiting list first.
    if (container && !placed)
        m_context.ForgetGroupsWithin(container.get());
    --m_nesting;
    return true;
}

// In version 2 the container is a new folder that takes all groups, group paths and shapes of the
// element. In version 3 the container is the first group or group path itself, and only there does
// startLength get a value. The result is never null.
std::unique_ptr<CZR_NuboObject> CZR_NuboZorp::ReadLayerFolderObjects(std::vector<int32_t>& memberIds,
                                                                     const XmlValue& element, double& startLength)
{
    if (m_version == 2) {
        auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
        ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
            if (name.Equals(u"group", true)) {
                folder->AddChild(ReadGroupByIds(memberIds, child));
            } else if (name.Equals(u"group_path", true)) {
                double ignored = 0.0;
                if (std::unique_ptr<CZR_NuboObject> groupPath = ReadGroupPathByIds(memberIds, child, ignored))
                    folder->AddChild(std::move(groupPath));
                else
                    NotePartlyRead();
            } else if (name.Equals(u"shape", true) || name.Equals(u"shape_svg", true)) {
                auto shape = std::make_unique<CZR_NuboObjectShape>();
                ReadObject(*shape, child);
                folder->AddChild(std::move(shape));
            }
        });
        return folder;
    }
    std::unique_ptr<CZR_NuboObject> found;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        // The first group that could be made wins; what follows it in the element is not looked
        // at.
        if (found)
            return;
        if (name.Equals(u"group", true)) {
            found = ReadGroupByIds(memberIds, child);
        } else if (name.Equals(u"group_path", true)) {
            found = ReadGroupPathByIds(memberIds, child, startLength);
            if (!found)
                NotePartlyRead();
        }
    });
    // Without a usable group an empty folder stands in, so that the layers that follow still have
    // a parent.
    if (!found)
        found = std::make_unique<CZR_NuboObjectGroupFolder>();
    return found;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboZorp::ReadGroupByIds(std::vector<int32_t>& memberIds, const XmlValue& element)
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    if (m_version == 2) {
        // The group's id has to be known before its members are read, since the loop below
        // compares each member id with it.
        int32_t id = 0;
        if (ReadInt(element, "id", id))
            group->SetObjectId(id);
    }
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"transform", true)) {
            ReadTransform(*group, child);
            return;
        }
        const bool member = name.Equals(u"obj", true) || (m_version == 2 && name.Equals(u"obj_group", true));
        int32_t id = 0;
        if (!member || !ReadInt(child, "id", id))
            return;
        // The id is listed before the version check because ReadGroups works from this list in
        // either version.
        memberIds.push_back(id);
        if (m_version != 2)
            return; // the members of version 3 come from the folder's layers
        // A group never waits for itself.
        if (id == group->GetObjectId()) {
            NotePartlyRead();
            return;
        }
        // A later group that names the same id replaces the earlier one: if two groups both list
        // 7, object 7 goes to the second. The plain pointer survives moves of the owning
        // unique_ptr, but not the group's destruction.
        m_context.groupMembers[id] = group.get();
    });
    return group;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboZorp::ReadGroupPathByIds(std::vector<int32_t>& memberIds,
                                                                 const XmlValue& element, double& startLength)
{
    std::unique_ptr<CZR_NuboObject> groupPath = CreateGroupPathObject();
    if (!groupPath)
        return nullptr;
    double length = 0.0;
    if (ReadFiniteDouble(element, "start_length", length) == ReadResult::Refused)
        NotePartlyRead();
    startLength = length;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        int32_t id = 0;
        if (name.Equals(u"transform", true))
            ReadTransform(*groupPath, child);
        else if ((name.Equals(u"obj", true) || name.Equals(u"obj_group", true)) && ReadInt(child, "id", id))
            memberIds.push_back(id);
    });
    return groupPath;
}

// Gathers members that are already on the page into new groups under the root. An id not found is
// skipped here; in version 2 it stays on the waiting list, where an object read later can still
// claim it.
bool CZR_NuboZorp::ReadGroups(CZR_NuboPage& page, const XmlValue& element)
{
    CZR_NuboObjectRoot* root = page.GetRoot();
    if (!root)
        return true;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (!name.Equals(u"group", true))
            return;
        std::vector<int32_t> memberIds;
        std::unique_ptr<CZR_NuboObject> group = ReadGroupByIds(memberIds, child);
        for (int32_t id : memberIds) {
            // FindById searches below the root, so the root itself is never taken.
            CZR_NuboObject* member = root->FindById(id);
            if (!member)
                continue;
            if (std::unique_ptr<CZR_NuboObject> taken = member->Detach()) {
                // Taken here, it waits for nothing more.
                auto waiting = m_context.groupMembers.find(id);
                // In version 2 ReadGroupByIds has just entered this id as waiting. Left there, it
                // would pull a second object with the same id into the group.
                if (waiting != m_context.groupMembers.end() && waiting->second == group.get())
                    m_context.groupMembers.erase(waiting);
                group->AddChild(std::move(taken));
            }
        }
        // Added only after the member loop: until then the group is outside the tree, so FindById
        // cannot return it or a member it already took, even when an id is listed twice. From here
        // on a later group can name this one.
        root->AddChild(std::move(group));
    });
    return true;
}

// ---- The object readers of the layer form --------------------------------------------------------------

bool CZR_NuboZorp::ReadObjectLayerForm(CZR_NuboObject& object, const XmlValue& element)
{
    if (m_nesting >= kMostFolderNesting) {
        NotePartlyRead();
        return false;
    }
    // The switch sets result instead of returning, so that each path reaches the decrement below
    // and the depth stays balanced.
    ++m_nesting;
    bool result = false;
    switch (object.GetKind()) {
    case kObjectKindGroup:
        result = ReadGroupLayerForm(object, element);
        break;
    case kObjectKindShape:
        result = ReadShape(object, element);
        break;
    case kObjectKindGlyph:
        result = ReadGlyph(object, element);
        break;
    case kObjectKindTextGroup:
        result = ReadGroupText(object, element);
        break;
    case kObjectKindImage:
        result = ReadImage(object, element);
        break;
    default:
        result = ReadObjectElementLayerForm(object, element);
        break;
    }
    --m_nesting;
    return result;
}

bool CZR_NuboZorp::ReadObjectElementLayerForm(CZR_NuboObject& object, const XmlValue& element)
{
    ReadObjectAttributes(object, element);
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"outlines", true)) {
            ReadPathList(object, child);
        } else if (name.Equals(u"transform", true)) {
            ReadTransform(object, child);
        } else if (name.Equals(u"rhinestone", true) || name.Equals(u"lattice", true) ||
                   name.Equals(u"pattern_fill", true) || (m_version == 3 && name.Equals(u"gradient_fill", true))) {
            ReadDecorationChild(object, name, child);
        } else if (name.Equals(u"object", true) || name.Equals(u"object_group", true)) {
            std::unique_ptr<CZR_NuboObject> made;
            if (name.Equals(u"object", true))
                made = std::make_unique<CZR_NuboObjectShape>();
            else
                made = std::make_unique<CZR_NuboObjectGroup>();
            ReadObject(*made, child);
            object.AddChild(std::move(made));
        }
    });
    // The attributes and the transform may have come before the outlines. Matrix and style are
    // therefore set again once all children are read, the style now with true where the attribute
    // run passed false.
    object.SetMatrix(object.GetMatrix(), 0);
    int32_t style = kStyleNormal;
    object.GetStyle(style);
    object.SetStyle(style, true);
    if (m_version == 2)
        if (const CZR_NuboRhinestoneSettings* own = object.GetRhinestoneSettings()) {
            CZR_NuboRhinestoneSettings copy = *own;
            object.SetRhinestoneSettings(&copy, true);
        }
    return true;
}

bool CZR_NuboZorp::ReadGroupLayerForm(CZR_NuboObject& group, const XmlValue& element)
{
    if (auto* members = dynamic_cast<CZR_NuboObjectGroup*>(&group))
        members->GetMemberIds().clear();
    ReadObjectAttributes(group, element);
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"transform", true)) {
            ReadTransform(group, child);
            return;
        }
        if (name.Equals(u"obj", true) || name.Equals(u"obj_group", true)) {
            ReadGroupMemberId(group, child);
            return;
        }
        std::unique_ptr<CZR_NuboObject> made;
        if (name.Equals(u"shape", true) || (m_version == 3 && name.Equals(u"object", true)))
            made = std::make_unique<CZR_NuboObjectShape>();
        else if (name.Equals(u"group", true) || (m_version == 3 && name.Equals(u"object_group", true)))
            made = std::make_unique<CZR_NuboObjectGroup>();
        if (!made)
            return;
        ReadObject(*made, child);
        group.AddChild(std::move(made));
    });
    if (m_version == 2) {
        // Version 2 rebuilds rhinestones and lattices of the direct children only; the version 3
        // branch below covers the whole subtree.
        for (const auto& child : group.GetChildren()) {
            child->RebuildRhinestones();
            child->RebuildLattice();
        }
    } else if (!RebuildEffectsAsRead(group)) {
        NoteEffectsUnbuilt();
    }
    return true;
}
