/*
 * Sorts a list of drawing objects into groups by fill, or by stroke, with images in one group and
 * colour-layer keys held aside. AddObject classifies one object and FindOrAdd finds or makes its
 * group; Rebuild runs the whole list and appends the held keys only afterwards, so they also reach
 * groups made late. The groups are owned here, the objects are not. Switching between fill and
 * stroke regroups the kept list, which ends the life of group pointers handed out earlier.
 */
#include "cutjob/NuboCutByColor.h"

#include <algorithm>

using Groups = CZR_NuboCutByColor::CUT_COLOR_GROUPS;
using Group = CZR_NuboCutByColor::CUT_COLOR_GROUP;

// A linear search in which the kind decides what must match: colours by value, patterns and
// gradients by address, the group without colour by kind alone. fromStroke is not compared, so a
// group keeps the value it was made with.
Group& Groups::FindOrAdd(int32_t kind, int32_t colour, const void* key, int32_t fromStroke)
{
    for (auto& group : m_groups) {
        if (group->kind != kind)
            continue;
        if (kind == kGroupColour && group->colour != colour)
            continue;
        if (kind == kGroupPattern && group->pattern != key)
            continue;
        if (kind == kGroupGradient && group->gradient != key)
            continue;
        return *group;
    }
    auto group = std::make_unique<Group>();
    group->kind = kind;
    group->fromStroke = fromStroke;
    if (kind == kGroupColour)
        group->colour = colour;
    else if (kind == kGroupPattern)
        group->pattern = static_cast<const CZR_NuboFillPattern*>(key);
    else if (kind == kGroupGradient)
        group->gradient = static_cast<const CZR_NuboGradient*>(key);
    m_groups.push_back(std::move(group));
    // Groups are held by pointer, so this reference stays good when the vector grows.
    return *m_groups.back();
}

bool Groups::AddObject(CZR_NuboObject* object, bool byStroke)
{
    if (!object)
        return false;
    // Images are tested first, so an image never becomes a key, whatever its cut type.
    if (object->GetKind() == kObjectKindImage) {
        if (!m_images) {
            auto group = std::make_unique<Group>();
            group->kind = kGroupImages;
            group->isImageGroup = 1;
            m_images = group.get();
            m_groups.push_back(std::move(group));
        }
        m_images->objects.push_back(object);
        return true;
    }
    int32_t type = kCutDrawCut;
    object->GetCutDrawType(type);
    // A key is in no group until Rebuild appends it.
    if (type == kCutDrawColorLayerKeyCut) {
        m_keys.push_back(object);
        return true;
    }
    int32_t strokeType = kStrokeNone;
    object->GetStrokeType(strokeType);
    COLORREF strokeColour = 0;
    object->GetStrokeColor(strokeColour);
    if (byStroke) {
        if (strokeType == kStrokeNone) {
            FindOrAdd(kGroupNoColour, 0, nullptr, 0).objects.push_back(object);
            return true;
        }
        if (strokeType != kStrokeColor && strokeType != kStrokePen)
            return false;
        FindOrAdd(kGroupColour, static_cast<int32_t>(strokeColour), nullptr, 1).objects.push_back(object);
        return true;
    }
    int32_t fillType = kFillNone;
    object->GetFillType(fillType);
    switch (fillType) {
    case kFillColor: {
        COLORREF fill = 0;
        object->GetFillColor(fill);
        FindOrAdd(kGroupColour, static_cast<int32_t>(fill), nullptr, 0).objects.push_back(object);
        return true;
    }
    case kFillPattern: {
        CZR_NuboFillPattern* pattern = nullptr;
        object->GetFillPattern(pattern);
        FindOrAdd(kGroupPattern, 0, pattern, 0).objects.push_back(object);
        return true;
    }
    case kFillGradient: {
        CZR_NuboGradient* gradient = nullptr;
        object->GetGradient(gradient);
        FindOrAdd(kGroupGradient, 0, gradient, 0).objects.push_back(object);
        return true;
    }
    case kFillNone:
        // An unfilled object falls back to its outline: one with a red stroke (0x0000FF) joins the
        // group of the shapes filled with that red.
        if (strokeType != kStrokeNone)
            FindOrAdd(kGroupColour, static_cast<int32_t>(strokeColour), nullptr, 0).objects.push_back(object);
        else
            FindOrAdd(kGroupNoColour, 0, nullptr, 0).objects.push_back(object);
        return true;
    default:
        return false;
    }
}

bool Groups::Rebuild(const NuboObjectList& list)
{
    if (&list != &m_source)
        m_source = list;
    for (CZR_NuboObject* object : m_source)
        if (object)
            AddObject(object, m_byStroke != 0);
    // Two keys and three groups leave the same two pointers at the end of each group.
    for (CZR_NuboObject* key : m_keys)
        for (auto& group : m_groups)
            group->objects.push_back(key);
    return true;
}

bool Groups::SetByStroke(bool byStroke)
{
    if ((m_byStroke != 0) == byStroke)
        return false;
    m_byStroke = byStroke ? 1 : 0;
    Clear();
    Rebuild(m_source);
    return true;
}

void Groups::Clear()
{
    m_groups.clear();
    m_keys.clear();
    // m_images points into m_groups, so it has to go with them, or the next image would be added
    // to a destroyed group.
    m_images = nullptr;
}

void Groups::CollectCheckedObjects(NuboObjectList& out) const
{
    // Appends without emptying out; a key comes once for each checked group that holds it.
    for (const auto& group : m_groups)
        if (group->checked)
            out.insert(out.end(), group->objects.begin(), group->objects.end());
}

void Groups::CopyGroups(std::vector<Group*>& out) const
{
    out.clear();
    for (const auto& group : m_groups)
        out.push_back(group.get());
}

bool Groups::MoveGroup(int32_t from, int32_t to)
{
    const auto count = static_cast<int32_t>(m_groups.size());
    if (from < 0 || from >= count)
        return false;
    if (to == from)
        return true;
    to = std::clamp(to, 0, count);
    std::unique_ptr<Group> moving = std::move(m_groups[static_cast<size_t>(from)]);
    m_groups.erase(m_groups.begin() + from);
    // Erasing shifts the later groups down by one. With A B C D, moving 0 to 2 leaves B C D, to
    // becomes 1, and the result is B A C D. A target of 4 becomes 3, the end.
    if (to > from)
        --to;
    m_groups.insert(m_groups.begin() + to, std::move(moving));
    return true;
}

void Groups::RemoveKeyObjectsAfterFirst()
{
    for (size_t i = 1; i < m_groups.size(); ++i)
        std::erase_if(m_groups[i]->objects, [this](CZR_NuboObject* object) {
            return std::find(m_keys.begin(), m_keys.end(), object) != m_keys.end();
        });
}
