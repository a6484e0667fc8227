#include "cutjob/NuboCutObjectSorter.h"

#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutters/Cutter.h"
#include "document/NuboObject.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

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

bool BoxFinite(const SorterBox& box)
{
    return std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right) && std::isfinite(box.bottom);
}

// The side of a grid cell for boxes spread over extent: about one box to a cell, never less than
// the boxes' mean size (so a box lies in a few cells).
double CellSideFor(const SorterBox& extent, double meanSide, size_t count)
{
    const double width = std::max(extent.right - extent.left, 1e-9);
    const double height = std::max(extent.bottom - extent.top, 1e-9);
    double side = std::sqrt(width * height / static_cast<double>(std::max<size_t>(count, 1)));
    side = std::max({side, meanSide, 1e-6, std::max(width, height) / 4096.0});
    return side;
}

// Boxes in a uniform grid of square cells over an extent, each box in every cell it touches; a box
// that would touch many cells, lies outside the extent or is not finite is kept aside in a list
// every search reads whole.
class BoxGrid {
public:
    static constexpr int64_t kMaxCellsPerBox = 64;

    // At most about maxCells cells: the side grows when the extent would need more.
    void Reset(double side, const SorterBox& extent, size_t maxCells)
    {
        m_cells.clear();
        m_large.clear();
        m_side = side;
        m_minX = m_minY = 0;
        m_maxX = m_maxY = -1;
        if (!BoxFinite(extent) || extent.right < extent.left || extent.bottom < extent.top || !(side > 0.0))
            return;
        for (int attempt = 0; attempt < 64; ++attempt) {
            const double fx0 = std::floor(extent.left / m_side), fy0 = std::floor(extent.top / m_side);
            const double fx1 = std::floor(extent.right / m_side), fy1 = std::floor(extent.bottom / m_side);
            const double cells = (fx1 - fx0 + 1.0) * (fy1 - fy0 + 1.0);
            if (std::fabs(fx0) < 1e12 && std::fabs(fy0) < 1e12 && std::fabs(fx1) < 1e12 && std::fabs(fy1) < 1e12 &&
                cells <= static_cast<double>(std::max<size_t>(maxCells, 1))) {
                m_minX = static_cast<int64_t>(fx0), m_minY = static_cast<int64_t>(fy0);
                m_maxX = static_cast<int64_t>(fx1), m_maxY = static_cast<int64_t>(fy1);
                m_columns = m_maxX - m_minX + 1;
                m_cells.resize(static_cast<size_t>(m_columns * (m_maxY - m_minY + 1)));
                return;
            }
            m_side *= 2.0;
        }
    }

    void Insert(uint32_t id, const SorterBox& box)
    {
        int64_t x0, y0, x1, y1;
        if (!CellRange(box, x0, y0, x1, y1) || x0 < m_minX || y0 < m_minY || x1 > m_maxX || y1 > m_maxY ||
            (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerBox) {
            m_large.push_back(id);
            return;
        }
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x)
                m_cells[Index(x, y)].push_back(id);
    }

    // The cells the box touches, in grid coordinates that may lie outside the grid; false when it
    // is not finite or beyond any grid's coordinates.
    bool CellRange(const SorterBox& box, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const
    {
        if (!BoxFinite(box) || box.right < box.left || box.bottom < box.top)
            return false;
        const double limit = 1e12;
        const double fx0 = std::floor(box.left / m_side), fy0 = std::floor(box.top / m_side);
        const double fx1 = std::floor(box.right / m_side), fy1 = std::floor(box.bottom / m_side);
        if (std::fabs(fx0) > limit || std::fabs(fy0) > limit || std::fabs(fx1) > limit || std::fabs(fy1) > limit)
            return false;
        x0 = static_cast<int64_t>(fx0), y0 = static_cast<int64_t>(fy0);
        x1 = static_cast<int64_t>(fx1), y1 = static_cast<int64_t>(fy1);
        return true;
    }

    std::vector<uint32_t>* Cell(int64_t x, int64_t y)
    {
        if (x < m_minX || x > m_maxX || y < m_minY || y > m_maxY)
            return nullptr;
        return &m_cells[Index(x, y)];
    }

    double Side() const { return m_side; }
    std::vector<uint32_t>& Large() { return m_large; }
    int64_t MinX() const { return m_minX; }
    int64_t MinY() const { return m_minY; }
    int64_t MaxX() const { return m_maxX; }
    int64_t MaxY() const { return m_maxY; }

private:
    size_t Index(int64_t x, int64_t y) const { return static_cast<size_t>((y - m_minY) * m_columns + (x - m_minX)); }

    std::vector<std::vector<uint32_t>> m_cells;
    std::vector<uint32_t> m_large;
    double m_side = 1.0;
    int64_t m_columns = 0;
    int64_t m_minX = 0, m_minY = 0, m_maxX = -1, m_maxY = -1;
};

// The entries of a walk not placed yet, by list position, for the reading rule's search: the
// smallest of two keys of each subtree, so a search skips a subtree none of whose entries can read
// before the one it compares with. The reading rule in keys: x reads before r when
// r.p - x.p >= band, or |x.p - r.p| < band and x.q < r.q (rows); when x.q < r.q (columns).
class ReadingTree {
public:
    ReadingTree(std::vector<double> p, std::vector<double> q, bool rows, double band)
        : m_rows(rows), m_band(band), m_p(std::move(p)), m_q(std::move(q))
    {
        m_size = 1;
        while (m_size < m_p.size())
            m_size <<= 1;
        const double inf = std::numeric_limits<double>::infinity();
        m_minP.assign(2 * m_size, inf);
        m_minQ.assign(2 * m_size, inf);
        for (size_t i = 0; i < m_p.size(); ++i)
            m_minP[m_size + i] = m_p[i], m_minQ[m_size + i] = m_q[i];
        for (size_t n = m_size - 1; n >= 1; --n)
            Pull(n);
    }

    void Remove(size_t i)
    {
        size_t n = m_size + i;
        m_minP[n] = m_minQ[n] = std::numeric_limits<double>::infinity();
        for (n >>= 1; n >= 1; n >>= 1)
            Pull(n);
    }

    bool Alive(size_t i) const { return m_minQ[m_size + i] != std::numeric_limits<double>::infinity(); }

    // The first entry still there after position after (SIZE_MAX: from the start) that pred takes,
    // with prune telling of a subtree by its smallest keys whether pred can take any of it.
    template <class Prune, class Pred> size_t First(size_t after, Prune prune, Pred pred) const
    {
        const size_t from = after == SIZE_MAX ? 0 : after + 1;
        return Descend(1, 0, m_size, from, prune, pred);
    }

    // Whether the subtree may hold an entry reading before the one with keys (p, q).
    bool MayReadBefore(size_t node, double p, double q) const
    {
        const double minP = m_minP[node], minQ = m_minQ[node];
        if (minQ == std::numeric_limits<double>::infinity())
            return false;
        if (!m_rows)
            return minQ < q;
        return p - minP >= m_band || (minP - p < m_band && minQ < q);
    }

private:
    void Pull(size_t n)
    {
        m_minP[n] = std::min(m_minP[2 * n], m_minP[2 * n + 1]);
        m_minQ[n] = std::min(m_minQ[2 * n], m_minQ[2 * n + 1]);
    }

    template <class Prune, class Pred>
    size_t Descend(size_t node, size_t low, size_t high, size_t from, Prune& prune, Pred& pred) const
    {
        if (high <= from || low >= m_p.size() || !prune(node))
            return SIZE_MAX;
        if (high - low == 1)
            return pred(low) ? low : SIZE_MAX;
        const size_t mid = (low + high) / 2;
        const size_t left = Descend(2 * node, low, mid, from, prune, pred);
        if (left != SIZE_MAX)
            return left;
        return Descend(2 * node + 1, mid, high, from, prune, pred);
    }

    bool m_rows;
    double m_band;
    std::vector<double> m_p, m_q;
    size_t m_size = 1;
    std::vector<double> m_minP, m_minQ;
};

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

// The compounds of a top list, each in the grid cells its box touches (for the compounds holding
// a box: they hold its corner) and in the cell of its top left corner (for the compounds a box
// holds), with its place in the list.
struct EntryList::CompoundIndex {
    BoxGrid cover;
    BoxGrid corners;
    std::vector<Compound*> items;
    std::vector<uint8_t> alive;
    size_t aliveCount = 0;
    size_t builtFor = 0;
    SorterBox room; // where the grids have cells
    size_t outside = 0; // compounds added beyond the room
    // What the list looked like when the index last followed it.
    size_t listSize = 0;
    const Entry* listBack = nullptr;

    void Add(Compound* compound)
    {
        const uint32_t id = static_cast<uint32_t>(items.size());
        items.push_back(compound);
        alive.push_back(1);
        ++aliveCount;
        if (!room.Contains(compound->box))
            ++outside;
        cover.Insert(id, compound->box);
        SorterBox corner{compound->box.left, compound->box.top, compound->box.left, compound->box.top};
        corners.Insert(id, corner);
    }
};

EntryList::~CZR_NuboCutObjectSorterList() = default;

void EntryList::Clear()
{
    entries.clear();
    m_compoundIndex.reset();
}

void EntryList::AddCompound(std::unique_ptr<Compound> compound)
{
    if (!compound)
        return;
    // A short list costs less scanned; so does a box that is not a number.
    if (entries.size() < indexedFrom || !BoxFinite(compound->box)) {
        m_compoundIndex.reset();
        AddCompoundPlain(std::move(compound));
        return;
    }
    CompoundIndex* index = m_compoundIndex.get();
    const bool follows = index && index->listSize == entries.size() &&
                         index->listBack == (entries.empty() ? nullptr : entries.back().get());
    if (!follows || index->aliveCount > 2 * index->builtFor ||
        index->outside > 64 + index->aliveCount / 4) {
        m_compoundIndex = std::make_shared<CompoundIndex>();
        index = m_compoundIndex.get();
        SorterBox extent;
        double sides = 0.0;
        size_t compounds = 0;
        for (const auto& entry : entries)
            if (entry->compound && BoxFinite(entry->box)) {
                extent.Union(entry->box);
                sides += std::max(0.0, entry->box.right - entry->box.left) +
                         std::max(0.0, entry->box.bottom - entry->box.top);
                ++compounds;
            }
        const double side = CellSideFor(extent, compounds ? sides / (2.0 * static_cast<double>(compounds)) : 1.0,
                                        compounds);
        // Room around the compounds so far for those still to come; a compound beyond it is read
        // by every search until the index is built again.
        const double width = extent.right - extent.left, height = extent.bottom - extent.top;
        const SorterBox room{extent.left - width, extent.top - height, extent.right + width, extent.bottom + height};
        index->room = room;
        index->cover.Reset(side, room, 8 * compounds + 64);
        index->corners.Reset(side, room, 8 * compounds + 64);
        for (const auto& entry : entries)
            if (entry->compound)
                index->Add(static_cast<Compound*>(entry.get()));
        index->builtFor = std::max<size_t>(index->aliveCount, 64);
    }

    // The first compound in list order that holds the new one takes it in, as the plain scan does.
    const SorterBox& box = compound->box;
    Compound* holder = nullptr;
    uint32_t holderId = UINT32_MAX;
    auto consider = [&](uint32_t id) {
        if (!index->alive[id] || id >= holderId)
            return;
        if (index->items[id]->box.Contains(box))
            holder = index->items[id], holderId = id;
    };
    for (uint32_t id : index->cover.Large())
        consider(id);
    int64_t x0, y0, x1, y1;
    SorterBox corner{box.left, box.top, box.left, box.top};
    if (index->cover.CellRange(corner, x0, y0, x1, y1))
        if (const std::vector<uint32_t>* cell = index->cover.Cell(x0, y0))
            for (uint32_t id : *cell)
                consider(id);
    if (holder) {
        const SorterBox before = holder->box;
        if (holder->NestCompound(*compound)) {
            compound.release();
            // A holder whose box changed is found in other cells now.
            if (before.left != holder->box.left || before.top != holder->box.top ||
                before.right != holder->box.right || before.bottom != holder->box.bottom)
                m_compoundIndex.reset();
            return;
        }
    }

    // The compounds the new one holds: their top left corners lie in its box.
    std::vector<uint32_t> held;
    auto take = [&](uint32_t id) {
        if (index->alive[id] && box.Contains(index->items[id]->box))
            held.push_back(id);
    };
    for (uint32_t id : index->corners.Large())
        take(id);
    if (index->corners.CellRange(box, x0, y0, x1, y1) &&
        static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) <= static_cast<double>(index->aliveCount)) {
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x)
                if (const std::vector<uint32_t>* cell = index->corners.Cell(x, y))
                    for (uint32_t id : *cell)
                        take(id);
    } else {
        held.clear();
        for (uint32_t id = 0; id < index->items.size(); ++id)
            take(id);
    }
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());

    Compound* added = compound.get();
    if (!held.empty()) {
        for (uint32_t id : held)
            index->alive[id] = 0;
        index->aliveCount -= held.size();
        // The held compounds go under the new one in list order; the list keeps the rest.
        std::vector<std::unique_ptr<Entry>> kept;
        kept.reserve(entries.size() - held.size() + 1);
        std::unordered_set<const Entry*> moving;
        moving.reserve(held.size());
        for (uint32_t id : held)
            moving.insert(index->items[id]);
        for (auto& entry : entries) {
            if (entry->compound && moving.count(entry.get())) {
                added->children.Append(std::move(entry));
            } else {
                kept.push_back(std::move(entry));
            }
        }
        entries = std::move(kept);
    }
    Append(std::move(compound));
    index->Add(added);
    index->listSize = entries.size();
    index->listBack = entries.back().get();
    if (!held.empty() && owner)
        owner->RecomputeBounds();
}

void EntryList::AddCompoundPlain(std::unique_ptr<Compound> compound)
{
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
    bool finite = true;
    for (const auto& entry : list.entries)
        finite = finite && BoxFinite(entry->box) && !entry->used;
    // A short list costs less scanned whole than indexed; a box that is not a number (or an entry
    // placed already) compares as the plain scan compares it.
    if (count < indexedWalkFrom || !finite || !std::isfinite(list.band)) {
        WalkListPlain(list);
        return;
    }
    WalkListIndexed(list);
}

// The same walk as the plain scan, step for step, with both searches indexed: the nearest entry by
// a grid of the boxes searched ring by ring outward until no farther cell can hold a nearer box
// (the gap between two boxes is never less than their distance), and the next entry in reading
// order by the chain the plain scan follows through the list (each entry that reads before the one
// it holds replaces it), kept from step to step and mended only from where a placed entry left it.
void CZR_NuboCutObjectSorter::WalkListIndexed(CZR_NuboCutObjectSorterList& list)
{
    const size_t count = list.entries.size();
    std::vector<Entry*> entries(count);
    std::vector<SorterBox> boxes(count);
    SorterBox extent;
    double sides = 0.0;
    for (size_t i = 0; i < count; ++i) {
        entries[i] = list.entries[i].get();
        boxes[i] = entries[i]->box;
        extent.Union(boxes[i]);
        sides += std::max(0.0, boxes[i].right - boxes[i].left) + std::max(0.0, boxes[i].bottom - boxes[i].top);
    }
    BoxGrid grid;
    grid.Reset(CellSideFor(extent, sides / (2.0 * static_cast<double>(count)), count), extent, 2 * count + 16);
    for (size_t i = 0; i < count; ++i)
        grid.Insert(static_cast<uint32_t>(i), boxes[i]);

    const bool rows = m_mode < 2;
    std::vector<double> keyP(count), keyQ(count);
    for (size_t i = 0; i < count; ++i) {
        const SorterBox& b = boxes[i];
        keyP[i] = m_mode == 0 ? b.top : m_mode == 1 ? -b.bottom : 0.0;
        keyQ[i] = m_mode == 0 || m_mode == 2 ? b.left : -b.right;
    }
    ReadingTree tree(keyP, keyQ, rows, list.band);
    const double band = list.band;

    // The reading chain: chain[0] the first entry left, each next one the first after it that
    // reads before it; its last is the plain scan's reading candidate.
    std::vector<size_t> chain;
    std::vector<int32_t> inChain(count, -1);
    auto extend = [&]() {
        if (chain.empty()) {
            constexpr double inf = std::numeric_limits<double>::infinity();
            const size_t first = tree.First(
                SIZE_MAX, [&](size_t node) { return tree.MayReadBefore(node, inf, inf); },
                [&](size_t i) { return tree.Alive(i); });
            if (first == SIZE_MAX)
                return;
            inChain[first] = 0;
            chain.push_back(first);
        }
        for (;;) {
            const size_t last = chain.back();
            const double lp = keyP[last], lq = keyQ[last];
            const size_t next = tree.First(
                last, [&](size_t node) { return tree.MayReadBefore(node, lp, lq); },
                [&](size_t i) { return tree.Alive(i) && ReadsBefore(boxes[i], boxes[last], band); });
            if (next == SIZE_MAX)
                return;
            inChain[next] = static_cast<int32_t>(chain.size());
            chain.push_back(next);
        }
    };

    std::vector<uint8_t> placedFlag(count, 0);
    std::vector<uint32_t> seen(count, 0);
    uint32_t stamp = 0;
    size_t left = count;
    // The entries left, for a search that would read more empty cells than there are entries.
    std::vector<uint32_t> alive(count);
    for (size_t i = 0; i < count; ++i)
        alive[i] = static_cast<uint32_t>(i);
    size_t deadInAlive = 0;

    // The plain scan's closest entry: the smallest gap below its starting bound, the first in
    // list order among equal gaps.
    auto nearest = [&](size_t current, SorterGap& closestGap) -> size_t {
        size_t best = SIZE_MAX;
        double bestGap = 999999999999.0;
        ++stamp;
        auto consider = [&](uint32_t i) {
            if (placedFlag[i] || seen[i] == stamp)
                return;
            seen[i] = stamp;
            const SorterGap gap = BoxGap(boxes[i], boxes[current]);
            if (gap.gap < bestGap || (gap.gap == bestGap && best != SIZE_MAX && i < best)) {
                bestGap = gap.gap;
                best = i;
                closestGap = gap;
            }
        };
        std::vector<uint32_t>& large = grid.Large();
        for (size_t k = 0; k < large.size();) {
            if (placedFlag[large[k]]) {
                large[k] = large.back();
                large.pop_back();
                continue;
            }
            consider(large[k++]);
        }
        int64_t x0, y0, x1, y1;
        if (!grid.CellRange(boxes[current], x0, y0, x1, y1)) {
            for (uint32_t i : alive)
                consider(i);
            return best;
        }
        const double side = grid.Side();
        size_t cellsRead = 0;
        for (int64_t ring = 0;; ++ring) {
            const int64_t rx0 = x0 - ring, ry0 = y0 - ring, rx1 = x1 + ring, ry1 = y1 + ring;
            auto readCell = [&](int64_t x, int64_t y) {
                ++cellsRead;
                std::vector<uint32_t>* cell = grid.Cell(x, y);
                if (!cell)
                    return;
                for (size_t k = 0; k < cell->size();) {
                    const uint32_t i = (*cell)[k];
                    if (placedFlag[i]) {
                        (*cell)[k] = cell->back();
                        cell->pop_back();
                        continue;
                    }
                    consider(i);
                    ++k;
                }
            };
            const int64_t cx0 = std::max(rx0, grid.MinX()), cx1 = std::min(rx1, grid.MaxX());
            const int64_t cy0 = std::max(ry0, grid.MinY()), cy1 = std::min(ry1, grid.MaxY());
            if (ring == 0) {
                for (int64_t y = cy0; y <= cy1; ++y)
                    for (int64_t x = cx0; x <= cx1; ++x)
                        readCell(x, y);
            } else {
                if (ry0 >= grid.MinY())
                    for (int64_t x = cx0; x <= cx1; ++x)
                        readCell(x, ry0);
                if (ry1 <= grid.MaxY() && ry1 != ry0)
                    for (int64_t x = cx0; x <= cx1; ++x)
                        readCell(x, ry1);
                const int64_t iy0 = std::max(ry0 + 1, grid.MinY()), iy1 = std::min(ry1 - 1, grid.MaxY());
                if (rx0 >= grid.MinX())
                    for (int64_t y = iy0; y <= iy1; ++y)
                        readCell(rx0, y);
                if (rx1 <= grid.MaxX() && rx1 != rx0)
                    for (int64_t y = iy0; y <= iy1; ++y)
                        readCell(rx1, y);
            }
            // Every box not read yet lies at least ring whole cells away; a gap equal to the best
            // could still come first in list order, so the search goes on while they may tie.
            if (best != SIZE_MAX && static_cast<double>(ring) * side * (1.0 - 1e-9) > bestGap * (1.0 + 1e-9))
                break;
            if (rx0 <= grid.MinX() && ry0 <= grid.MinY() && rx1 >= grid.MaxX() && ry1 >= grid.MaxY())
                break;
            if (cellsRead > 2 * left + 64) {
                if (deadInAlive * 2 > alive.size()) {
                    std::erase_if(alive, [&](uint32_t i) { return placedFlag[i] != 0; });
                    deadInAlive = 0;
                }
                for (uint32_t i : alive)
                    consider(i);
                break;
            }
        }
        return best;
    };

    std::vector<Entry*> order;
    order.reserve(count);
    auto place = [&](size_t i) {
        entries[i]->used = 1;
        placedFlag[i] = 1;
        order.push_back(entries[i]);
        tree.Remove(i);
        --left;
        ++deadInAlive;
        if (inChain[i] >= 0) {
            const size_t from = static_cast<size_t>(inChain[i]);
            for (size_t k = from; k < chain.size(); ++k)
                inChain[chain[k]] = -1;
            chain.resize(from);
            extend();
        }
    };
    extend();
    size_t current = chain.back();
    place(current);
    while (left > 0) {
        SorterGap closestGap;
        const size_t closest = nearest(current, closestGap);
        const size_t reading = chain.empty() ? SIZE_MAX : chain.back();
        size_t placed = SIZE_MAX;
        if (closest == SIZE_MAX)
            placed = reading;
        else if (reading == SIZE_MAX || closest == reading)
            placed = closest;
        else {
            const double readingGap = BoxGap(boxes[reading], boxes[current]).gap;
            const bool nearOnAxis = m_mode < 2 ? closestGap.dy < verticalLimit : closestGap.dx < horizontalLimit;
            placed = readingGap > closestGap.gap && nearOnAxis ? closest : reading;
        }
        if (placed == SIZE_MAX)
            break;
        place(placed);
        current = placed;
    }
    TakeOrder(list, order);
}

void CZR_NuboCutObjectSorter::WalkListPlain(CZR_NuboCutObjectSorterList& list)
{
    const size_t count = list.entries.size();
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
    TakeOrder(list, order);
}

// The list takes the placement order; entries not placed (none, as the walk places every entry)
// keep theirs after them.
void CZR_NuboCutObjectSorter::TakeOrder(CZR_NuboCutObjectSorterList& list, const std::vector<Entry*>& order)
{
    const size_t count = list.entries.size();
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
