/*
 * Builds a two-level tree: group nodes sorted by preset name, each with one child node per object.
 * AddObject picks the group, making it through InsertByName if needed, and holds back colour-layer
 * keys, which Build adds to the groups once all other objects are placed. Each child carries its
 * own copy of the preset, so ApplyPreset on a group has to walk down to the children.
 */
#include "cutjob/NuboCutByMaterialPreset.h"

#include <algorithm>
#include <cwctype>
#include <string>

using Node = CZR_NuboCutByMaterialPreset::CUT_MATERIAL_PRESET_NODE;
using PresetGroups = CZR_NuboCutByMaterialPreset::CUT_MATERIAL_PRESET_GROUPS;

namespace {

// Case-insensitive order of two preset names.
int CompareNames(const std::u16string& a, const std::u16string& b)
{
    const size_t count = std::min(a.size(), b.size());
    for (size_t i = 0; i < count; ++i) {
        const auto ca = std::towlower(static_cast<wint_t>(a[i]));
        const auto cb = std::towlower(static_cast<wint_t>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // When one name begins the other, the shorter comes first: "Vinyl" before "Vinyl Matte".
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

void Node::ApplyPreset(const CZR_NuboCutMaterialPreset* from)
{
    // Null clears just the name; the other preset values stay as they were.
    if (from)
        preset = *from;
    else
        preset.name = WideStringBuffer();
    for (auto& child : children)
        child->ApplyPreset(from);
}

Node& PresetGroups::InsertByName(std::unique_ptr<Node> node)
{
    const std::u16string name = node->preset.name.ToWString();
    auto at = m_groups.begin();
    // Passing over equal names puts a new node behind those of the same name. Empty names sort to
    // the front.
    while (at != m_groups.end() && CompareNames((*at)->preset.name.ToWString(), name) <= 0)
        ++at;
    return **m_groups.insert(at, std::move(node));
}

void PresetGroups::AddChild(Node& group, CZR_NuboObject* object, const CZR_NuboCutMaterialPreset& preset)
{
    auto child = std::make_unique<Node>();
    child->object = object;
    child->parent = &group;
    child->preset = preset;
    group.children.push_back(std::move(child));
}

bool PresetGroups::AddObject(CZR_NuboObject* object)
{
    if (!object)
        return false;
    if (object->GetKind() == kObjectKindImage) {
        if (!m_images) {
            auto node = std::make_unique<Node>();
            node->isImageNode = 1;
            m_images = &InsertByName(std::move(node));
        }
        AddChild(*m_images, object, m_images->preset);
        return true;
    }
    int32_t type = kCutDrawCut;
    object->GetCutDrawType(type);
    if (type == kCutDrawColorLayerKeyCut) {
        m_keys.push_back(object);
        return true;
    }
    const CZR_NuboCutMaterialPreset* own = object->GetCutMaterialPreset();
    if (!own) {
        if (!m_default)
            m_default = &InsertByName(std::make_unique<Node>());
        AddChild(*m_default, object, m_default->preset);
        return true;
    }
    Node* group = nullptr;
    for (auto& candidate : m_groups) {
        // The image and default nodes are left out because they start with an empty name that an
        // object's own preset could match. Names are compared exactly here, though sorted without
        // regard to case, so "Vinyl" and "vinyl" are two groups.
        if (candidate.get() != m_images && candidate.get() != m_default &&
            candidate->preset.name.ToWString() == own->name.ToWString()) {
            group = candidate.get();
            break;
        }
    }
    if (!group) {
        auto node = std::make_unique<Node>();
        node->preset = *own;
        group = &InsertByName(std::move(node));
    }
    AddChild(*group, object, *own);
    return true;
}

void PresetGroups::Build(const NuboObjectList& list)
{
    for (CZR_NuboObject* object : list)
        if (object)
            AddObject(object);
    for (CZR_NuboObject* key : m_keys)
        for (auto& group : m_groups)
            AddChild(*group, key, group->preset);
}

void PresetGroups::Clear()
{
    m_groups.clear();
    m_keys.clear();
    // Both pointers refer to nodes in m_groups, and AddObject makes a new node only when they are
    // null.
    m_images = nullptr;
    m_default = nullptr;
}
