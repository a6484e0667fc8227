#include "cutjob/NuboCutObjectSorter.h"

#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutters/Cutter.h"
#include "document/NuboObject.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

using Entry = CZR_NuboCutObjectSorterEntry;
using Compound = CZR_NuboCutObjectSorterEntryCompound;
using EntryList = CZR_NuboCutObjectSorterList;

namespace {

SorterBox BoxOf(const PathBox& box)
{
    return {box.minX, box.minY, box.maxX, box.maxY};
}

bool SubPathUsable(const CZR_NuboSubPath* subPath)
{
    if (!subPath || subPath->IsEmpty())
        return false;
    for (const auto& node : subPath->Nodes())
        if (!std::isfinite(node->x) || !std::isfinite(node->y))
            return false;
    return true;
}

// Moves every entry of list that pred picks (other than keep) to target, in list order; whether
// any moved.
template <class Pred> bool MoveEntries(EntryList& list, const Entry* keep, EntryList& target, Pred pred)
{
    bool moved = false;
    for (size_t i = 0; i < list.entries.size();) {
        Entry* candidate = list.entries[i].get();
        if (candidate != keep && pred(*candidate)) {
            std::unique_ptr<Entry> taken = std::move(list.entries[i]);
            list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(i));
            target.Append(std::move(taken));
            moved = true;
        } else {
            ++i;
        }
    }
    return moved;
}

} // namespace

void SorterBox::Union(const SorterBox& other)
{
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

SorterGap BoxGap(const SorterBox& a, const SorterBox& b)
{
    SorterGap result;
    const bool leftOf = a.right <= b.left;
    const bool rightOf = a.left >= b.right;
    if (leftOf || rightOf) {
        const double dx = leftOf ? a.right - b.left : a.left - b.right;
        result.dx = std::fabs(dx);
        if (a.bottom <= b.top || a.top >= b.bottom) {
            const double dy = a.bottom <= b.top ? a.bottom - b.top : a.top - b.bottom;
            result.dy = std::fabs(dy);
            result.gap = std::sqrt(dx * dx + dy * dy);
            return result;
        }
        const double dy1 = a.top - b.top;
        const double dy2 = a.bottom - b.bottom;
        const double g1 = std::sqrt(dx * dx + dy1 * dy1);
        const double g2 = std::sqrt(dx * dx + dy2 * dy2);
        result.gap = g1 < g2 ? g1 : g2;
        result.dy = std::fabs(g1 < g2 ? dy1 : dy2);
        return result;
    }
    const double dy = a.bottom <= b.top ? a.bottom - b.top : a.top - b.bottom;
    const double dx1 = a.left - b.left;
    const double dx2 = a.right - b.right;
    const double g1 = std::sqrt(dy * dy + dx1 * dx1);
    const double g2 = std::sqrt(dy * dy + dx2 * dx2);
    result.dy = std::fabs(dy);
    result.gap = g1 < g2 ? g1 : g2;
    result.dx = std::fabs(g1 < g2 ? dx1 : dx2);
    return result;
}

// ---- Lists -----------------------------------------------------------------------------------------

void EntryList::Append(std::unique_ptr<Entry> entry)
{
    entry->parent = this;
    entries.push_back(std::move(entry));
}

std::unique_ptr<Entry> EntryList::Remove(Entry* entry)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].get() == entry) {
            std::unique_ptr<Entry> taken = std::move(entries[i]);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            taken->parent = nullptr;
            return taken;
        }
    }
    return nullptr;
}

void EntryList::AddEntry(std::unique_ptr<Entry> entry, Entry* ownerEntry)
{
    if (!entry)
        return;
    for (auto& existing : entries) {
        if (existing.get() != entry.get() && existing->Nest(*entry)) {
            // Nest took the entry's ownership over through its parent link.
            entry.release();
            return;
        }
    }
    if (ownerEntry) {
        if (entries.empty())
            ownerEntry->box = entry->box;
        else
            ownerEntry->box.Union(entry->box);
    }
    Entry* added = entry.get();
    Append(std::move(entry));
    const bool moved =
        MoveEntries(*this, added, added->children, [added](Entry& other) { return added->Encloses(other); });
    if (moved && owner)
        owner->RecomputeBounds();
}

void EntryList::AddCompound(std::unique_ptr<Compound> compound)
{
    if (!compound)
        return;
    // One scan finds the first compound that holds the new one and, for when there is none, the
    // compounds the new one holds.
    std::vector<size_t> held;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& existing = *entries[i];
        if (!existing.compound || &existing == compound.get())
            continue;
        if (existing.box.Contains(compound->box)) {
            if (static_cast<Compound&>(existing).NestCompound(*compound)) {
                compound.release();
                return;
            }
        } else if (compound->box.Contains(existing.box)) {
            held.push_back(i);
        }
    }
    Compound* added = compound.get();
    if (!held.empty()) {
        std::vector<std::unique_ptr<Entry>> kept;
        kept.reserve(entries.size() - held.size() + 1);
        size_t next = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (next < held.size() && held[next] == i) {
                added->children.Append(std::move(entries[i]));
                ++next;
            } else {
                kept.push_back(std::move(entries[i]));
            }
        }
        entries = std::move(kept);
    }
    Append(std::move(compound));
    if (!held.empty() && owner)
        owner->RecomputeBounds();
}

// ---- Entries ---------------------------------------------------------------------------------------

bool Entry::Encloses(Entry& other)
{
    if (!subPath || !other.subPath || subPath == other.subPath)
        return false;
    return subPath->Encloses(*other.subPath);
}

// The entry offered is held by its caller (not in any list); when taken, ownership passes to this
// entry's subtree, and the caller gives its hold up.
bool Entry::Nest(Entry& entry)
{
    if (!Encloses(entry))
        return false;
    for (auto& child : children.entries)
        if (child->Nest(entry))
            return true;
    children.Append(std::unique_ptr<Entry>(&entry));
    AdoptEnclosed(entry);
    return true;
}

void Entry::AdoptEnclosed(Entry& entry)
{
    const bool moved =
        MoveEntries(children, &entry, entry.children, [&entry](Entry& other) { return entry.Encloses(other); });
    if (moved)
        RecomputeBounds();
}

void Entry::RecomputeBounds()
{
    if (children.entries.empty()) {
        box = {0.0, 0.0, 0.0, 0.0};
        return;
    }
    box = SorterBox{};
    for (const auto& child : children.entries)
        box.Union(child->box);
}

std::unique_ptr<Entry> Entry::Detach()
{
    if (!parent)
        return nullptr;
    return parent->Remove(this);
}

void Entry::Send(CZR_NuboCutter* context, CZR_NuboCommandBuilderBase* builder)
{
    if (!builder)
        return;
    if (type == kTypeImage) {
        builder->EngraveImage(image, context);
        return;
    }
    if (type == kTypeDraw)
        builder->CutActionDraw();
    else if (type == kTypeScore)
        builder->CutActionScore();
    else
        builder->CutActionCut();
    builder->SetToolIndex(toolIndex);
    for (auto& child : children.entries)
        child->Send(context, builder);
    if (subPath)
        subPath->EmitCutCommands(context, builder);
}

void Compound::Send(CZR_NuboCutter* context, CZR_NuboCommandBuilderBase* builder)
{
    for (auto& child : children.entries)
        child->Send(context, builder);
}

bool Compound::NestCompound(Compound& compound)
{
    if (!box.Contains(compound.box))
        return false;
    for (auto& child : children.entries)
        if (child->IsCompound() && static_cast<Compound&>(*child).NestCompound(compound))
            return true;
    children.Append(std::unique_ptr<Entry>(&compound));
    const bool moved = MoveEntries(children, &compound, compound.children, [&compound](Entry& other) {
        return other.IsCompound() && compound.box.Contains(other.box);
    });
    if (moved)
        RecomputeBounds();
    return true;
}

// ---- The sorter ------------------------------------------------------------------------------------

CZR_NuboCutObjectSorter::CZR_NuboCutObjectSorter(CZR_NuboDocument* document, CZR_NuboCutter* cutter)
    : m_cutter(cutter), m_document(document)
{
}

void CZR_NuboCutObjectSorter::Sort(int32_t mode, int32_t flags)
{
    cutList.Clear();
    drawList.Clear();
    scoreList.Clear();
    m_mode = std::clamp(mode, 0, 3);
    m_flags = flags;
    for (CZR_NuboObject* object : input)
        AddObject(object, flags);
    OrderList(drawList, 0);
    OrderList(scoreList, 0);
    OrderList(cutList, 0);
}

void CZR_NuboCutObjectSorter::AddObject(CZR_NuboObject* object, int32_t flags)
{
    if (!object)
        return;
    if (object->GetChildCount() > 0) {
        for (const auto& child : object->GetChildren())
            AddObject(child.get(), flags);
        return;
    }
    if (object->GetKind() == kObjectKindImage && (flags & kFlagImages)) {
        auto entry = std::make_unique<Entry>();
        entry->type = Entry::kTypeImage;
        entry->image = object;
        const auto& subPaths = object->OwnPathList().SubPaths();
        entry->subPath = subPaths.empty() ? nullptr : subPaths.front();
        entry->box = BoxOf(object->GetCurveBox());
        object->GetTool(entry->toolIndex);
        cutList.AddEntry(std::move(entry), nullptr);
        return;
    }
    int32_t cutDraw = kCutDrawCut;
    int32_t type = Entry::kTypeCut;
    CZR_NuboCutObjectSorterList* list = &cutList;
    if (object->GetCutDrawType(cutDraw) == 0) {
        if (cutDraw == kCutDrawDraw) {
            type = Entry::kTypeDraw;
            if (flags & kFlagDrawList)
                list = &drawList;
        } else if (cutDraw == kCutDrawScore) {
            type = Entry::kTypeScore;
            if (flags & kFlagScoreList)
                list = &scoreList;
        }
    }
    int32_t tool = 0;
    object->GetTool(tool);
    CZR_NuboPathListReference paths;
    object->AddCutPaths(paths);
    AddEntries(*object, paths, type, tool, *list);
}

void CZR_NuboCutObjectSorter::AddEntries(CZR_NuboObject&, CZR_NuboPathListReference& paths, int32_t type,
                                         int32_t toolIndex, CZR_NuboCutObjectSorterList& list)
{
    auto makeEntry = [type, toolIndex](CZR_NuboSubPath* subPath) {
        auto entry = std::make_unique<Entry>();
        entry->subPath = subPath;
        entry->box = BoxOf(subPath->outlineBox);
        entry->type = type;
        entry->toolIndex = toolIndex;
        return entry;
    };
    if (!(m_flags & kFlagCompound)) {
        for (CZR_NuboSubPath* subPath : paths.SubPaths())
            if (SubPathUsable(subPath))
                list.AddEntry(makeEntry(subPath), nullptr);
        return;
    }
    Entry holder;
    holder.type = type;
    holder.toolIndex = toolIndex;
    for (CZR_NuboSubPath* subPath : paths.SubPaths()) {
        if (!SubPathUsable(subPath))
            continue;
        std::unique_ptr<Entry> part = makeEntry(subPath);
        if (holder.Nest(*part)) {
            part.release();
            continue;
        }
        holder.children.AddEntry(std::move(part), &holder);
    }
    if (holder.children.entries.empty())
        return;
    auto compound = std::make_unique<Compound>();
    compound->type = type;
    compound->toolIndex = toolIndex;
    compound->box = holder.box;
    for (auto& part : holder.children.entries)
        compound->children.Append(std::move(part));
    holder.children.entries.clear();
    list.AddCompound(std::move(compound));
}

void CZR_NuboCutObjectSorter::ClearUsed(CZR_NuboCutObjectSorterList& list)
{
    for (auto& entry : list.entries) {
        entry->used = 0;
        ClearUsed(entry->children);
    }
}

void CZR_NuboCutObjectSorter::OrderList(CZR_NuboCutObjectSorterList& list, int32_t depth)
{
    if (depth == 0)
        ClearUsed(list);
    for (auto& entry : list.entries)
        OrderList(entry->children, depth + 1);
    WalkList(list);
    if (m_flags & kFlagCompound)
        std::stable_partition(list.entries.begin(), list.entries.end(),
                              [](const std::unique_ptr<Entry>& entry) { return entry->IsCompound(); });
    if (m_mode != 0) {
        // The children take one more walk of their own; their subtrees keep the order they have,
        // so deep nesting costs one walk per level, not one per path from the root.
        for (auto& entry : list.entries) {
            ClearUsed(entry->children);
            WalkList(entry->children);
            if (m_flags & kFlagCompound)
                std::stable_partition(entry->children.entries.begin(), entry->children.entries.end(),
                                      [](const std::unique_ptr<Entry>& child) { return child->IsCompound(); });
        }
    }
}

bool CZR_NuboCutObjectSorter::ReadsBefore(const SorterBox& a, const SorterBox& b, double band) const
{
    switch (m_mode) {
    case 0:
        return b.top - a.top >= band || (std::fabs(a.top - b.top) < band && a.left < b.left);
    case 1:
        return a.bottom - b.bottom >= band || (std::fabs(a.bottom - b.bottom) < band && a.right > b.right);
    case 2:
        return a.left < b.left;
    default:
        return a.right > b.right;
    }
}

CZR_NuboCutObjectSorterEntry* CZR_NuboCutObjectSorter::ReadingCandidate(const std::vector<Entry*>& entries,
                                                                        double band) const
{
    Entry* best = nullptr;
    for (Entry* x : entries)
        if (!x->used && (!best || ReadsBefore(x->box, best->box, band)))
            best = x;
    return best;
}

void CZR_NuboCutObjectSorter::WalkList(CZR_NuboCutObjectSorterList& list)
{
    const size_t count = list.entries.size();
    if (count < 2) {
        for (auto& entry : list.entries)
            entry->used = 1;
        return;
    }
    // The entries not placed yet, in list order: each step scans only these, once, for both the
    // closest entry and the next one in reading order.
    std::vector<Entry*> remaining;
    remaining.reserve(count);
    for (auto& entry : list.entries)
        remaining.push_back(entry.get());
    std::vector<Entry*> order;
    order.reserve(count);
    Entry* current = ReadingCandidate(remaining, list.band);
    auto place = [&](Entry* entry) {
        entry->used = 1;
        order.push_back(entry);
        remaining.erase(std::find(remaining.begin(), remaining.end(), entry));
        current = entry;
    };
    place(current);
    while (!remaining.empty()) {
        Entry* closest = nullptr;
        Entry* reading = nullptr;
        SorterGap closestGap;
        double best = 999999999999.0;
        for (Entry* candidate : remaining) {
            if (candidate->used)
                continue;
            const SorterGap gap = BoxGap(candidate->box, current->box);
            if (gap.gap < best) {
                best = gap.gap;
                closest = candidate;
                closestGap = gap;
            }
            if (!reading || ReadsBefore(candidate->box, reading->box, list.band))
                reading = candidate;
        }
        Entry* placed = nullptr;
        if (!closest)
            placed = reading;
        else if (!reading || closest == reading)
            placed = closest;
        else {
            const double readingGap = BoxGap(reading->box, current->box).gap;
            const bool nearOnAxis = m_mode < 2 ? closestGap.dy < verticalLimit : closestGap.dx < horizontalLimit;
            placed = readingGap > closestGap.gap && nearOnAxis ? closest : reading;
        }
        if (!placed)
            break;
        place(placed);
    }
    // Every entry is placed once; the list takes the placement order.
    std::unordered_map<const Entry*, size_t> slots;
    slots.reserve(count);
    for (size_t i = 0; i < count; ++i)
        slots.emplace(list.entries[i].get(), i);
    std::vector<std::unique_ptr<Entry>> reordered;
    reordered.reserve(count);
    for (Entry* entry : order)
        reordered.push_back(std::move(list.entries[slots[entry]]));
    for (auto& slot : list.entries)
        if (slot)
            reordered.push_back(std::move(slot));
    list.entries = std::move(reordered);
}

void CZR_NuboCutObjectSorter::SendEntries(CZR_NuboCutObjectSorterList& list, CZR_NuboCutter* context,
                                          CZR_NuboCommandBuilderBase* builder)
{
    for (auto& entry : list.entries)
        entry->Send(context, builder);
}

void CZR_NuboCutObjectSorter::SendAll(CZR_NuboCommandBuilderBase* builder)
{
    if (!drawList.entries.empty())
        SendEntries(drawList, m_cutter, builder);
    if (!scoreList.entries.empty())
        SendEntries(scoreList, m_cutter, builder);
    SendEntries(cutList, m_cutter, builder);
}
