#include "imaging/filters/PaletteQuantizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <queue>
#include <system_error>
#include <thread>

namespace {

// Runs work(from, to) over [0, count) in contiguous pieces on up to the machine's cores; the last
// piece runs on the calling thread, and if no thread can be started the caller does it all.
template <typename Work> void InPieces(size_t count, size_t smallest, Work work)
{
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t pieces = std::clamp<size_t>(count / std::max<size_t>(smallest, 1), 1, std::min<size_t>(cores, 16));
    std::vector<std::thread> threads;
    size_t from = 0;
    for (size_t i = 0; i + 1 < pieces; ++i) {
        const size_t to = count * (i + 1) / pieces;
        try {
            threads.emplace_back(work, from, to);
        } catch (const std::system_error&) {
            break;
        }
        from = to;
    }
    work(from, count);
    for (std::thread& thread : threads)
        thread.join();
}

// The colour tree: one leaf per distinct colour and an inner node wherever colours part, at the
// level of their highest differing bit (level L holds the colours whose channels agree above bit
// L). It is pruned from the lightest leaves up: a leaf weighs its pixels times 4 to the level of
// its parent. Each round takes every leaf of the least weight; a node left without children
// becomes a leaf itself, one left with a single leaf takes that leaf's place, and one left with a
// single inner node hands its place to it. A leaf made in a round weighs at least four times the
// round's weight, so the order inside a round never matters.
//
// Colour leaves are the distinct colours themselves, kept in arrays; only the inner nodes are
// records. A picture has far more colours than inner nodes, so the tree stays small.
constexpr uint32_t kNone = UINT32_MAX;
constexpr uint32_t kColourLeaf = 0x80000000u; // a child reference to a distinct colour

struct InnerNode {
    uint32_t parent = kNone;
    uint32_t children[8] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    uint32_t key = 0; // the interleaved key of a colour inside the node
    uint32_t pixels = 0;
    uint8_t level = 0;
    uint8_t childCount = 0;
    bool leaf = false;
    bool gone = false;
    uint32_t stamp = 0; // the pruning round that last touched it
};

struct Candidate {
    uint64_t weight;
    uint32_t ref;
    bool operator>(const Candidate& other) const { return weight > other.weight; }
};

// The bits of red, green and blue interleaved from the top bit down, red first: sorting by the
// key sorts colours as the tree orders its children (ChildIndex).
uint32_t InterleavedKey(uint32_t colour)
{
    // Bit i of a byte spread to bit 3i.
    static const auto kSpread = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t value = 0; value < 256; ++value)
            for (int bit = 0; bit < 8; ++bit)
                table[value] |= ((value >> bit) & 1) << (3 * bit);
        return table;
    }();
    return kSpread[colour & 255] << 2 | kSpread[colour >> 8 & 255] << 1 | kSpread[colour >> 16 & 255];
}

uint32_t KeyColour(uint32_t key)
{
    uint32_t colour = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const uint32_t group = key >> (3 * bit);
        colour |= ((group >> 2) & 1) << bit | ((group >> 1) & 1) << (8 + bit) | (group & 1) << (16 + bit);
    }
    return colour;
}

// Sorts by weight, keeping the order of equal weights (a stable radix sort, eleven bits a pass):
// colours listed in key order stay so within a weight, and a round walks the tree left to right.
// The values are sorted on the bits from `low` up to the heaviest value's top bit; the spare
// buffer is left uninitialised, as every pass writes all of it.
template <typename Item, typename Weight> void RadixSort(std::vector<Item>& items, Weight weightOf, int low)
{
    uint64_t heaviest = 0;
    for (const Item& item : items)
        heaviest = std::max(heaviest, weightOf(item));
    std::unique_ptr<Item[]> spare(new Item[items.size()]);
    Item* from = items.data();
    Item* to = spare.get();
    std::vector<size_t> counts(2049);
    for (int shift = low; shift < int(std::bit_width(heaviest)); shift += 11) {
        std::fill(counts.begin(), counts.end(), 0);
        for (size_t i = 0; i < items.size(); ++i)
            ++counts[((weightOf(from[i]) >> shift) & 2047) + 1];
        for (size_t i = 0; i < 2048; ++i)
            counts[i + 1] += counts[i];
        for (size_t i = 0; i < items.size(); ++i)
            to[counts[(weightOf(from[i]) >> shift) & 2047]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data())
        std::copy(from, from + items.size(), items.data());
}

// Counts each distinct key's pixels: its place among the keys is the number of keys present
// before it. Built twice, so processors with a population-count instruction use it.
__attribute__((target_clones("popcnt", "default"))) void CountKeys(const std::vector<uint32_t>& cells,
                                                                   const std::vector<uint64_t>& present,
                                                                   const std::vector<uint32_t>& before,
                                                                   std::vector<uint32_t>& counts)
{
    for (uint32_t cell : cells) {
        const uint32_t key = InterleavedKey(cell);
        const uint64_t below = (uint64_t(1) << (key & 63)) - 1;
        ++counts[before[key >> 6] + uint32_t(std::popcount(present[key >> 6] & below))];
    }
}

class ColorTree {
public:
    // Fills the tree from the grid's colours; false when the grid is empty.
    bool Build(const ColorGrid& grid);
    // False when the pruning took the whole tree (a root left as the only leaf with leaves still
    // to remove, which a palette of at least one colour never asks for).
    bool Reduce(int paletteSize);
    // The leaves' average colours, in the tree's child order, at most capacity of them.
    int Collect(PaletteEntry* palette, int capacity) const;

private:
    int ChildSlot(uint32_t parent, uint32_t ref) const
    {
        const int shift = 3 * (m_inner[parent].level - 1);
        return int((KeyOf(ref) >> shift) & 7);
    }
    uint32_t KeyOf(uint32_t ref) const { return ref & kColourLeaf ? m_keys[ref & ~kColourLeaf] : m_inner[ref].key; }
    uint32_t& ParentOf(uint32_t ref)
    {
        return ref & kColourLeaf ? m_colourParent[ref & ~kColourLeaf] : m_inner[ref].parent;
    }
    int LevelOf(uint32_t ref) const { return ref & kColourLeaf ? 0 : m_inner[ref].level; }
    bool IsLeaf(uint32_t ref) const { return (ref & kColourLeaf) || m_inner[ref].leaf; }
    bool IsAlive(uint32_t ref) const
    {
        if (ref & kColourLeaf)
            return m_colourParent[ref & ~kColourLeaf] != kNone;
        return m_inner[ref].leaf && !m_inner[ref].gone;
    }
    uint64_t WeightOf(uint32_t ref) const
    {
        const uint32_t parent = ref & kColourLeaf ? m_colourParent[ref & ~kColourLeaf] : m_inner[ref].parent;
        if (parent == kNone)
            return 0;
        const uint64_t pixels = ref & kColourLeaf ? m_counts[ref & ~kColourLeaf] : m_inner[ref].pixels;
        return pixels << (2 * m_inner[parent].level);
    }
    void Attach(uint32_t parent, uint32_t child);
    void Remove(uint32_t ref);
    void MakeLeaf(uint32_t node);
    void CollectFrom(uint32_t ref, PaletteEntry* palette, int capacity, int& count) const;

    std::vector<uint32_t> m_keys; // the distinct colours' keys, ascending
    std::vector<uint32_t> m_counts; // pixels of each distinct colour
    std::vector<uint32_t> m_colourParent; // kNone once pruned (or for a lone root colour)
    std::vector<InnerNode> m_inner;
    uint32_t m_root = kNone;
    int64_t m_leaves = 0;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> m_queue;
};

void ColorTree::Attach(uint32_t parent, uint32_t child)
{
    InnerNode& node = m_inner[parent];
    node.children[ChildSlot(parent, child)] = child;
    ++node.childCount;
    node.pixels += child & kColourLeaf ? m_counts[child & ~kColourLeaf] : m_inner[child].pixels;
    ParentOf(child) = parent;
}

bool ColorTree::Build(const ColorGrid& grid)
{
    const size_t count = grid.cells.size();
    if (count == 0)
        return false;
    // The distinct keys come out of a bit set over every key (2 MB), already sorted, and a key's
    // place among them is the number of set bits before it: no sort of the cells is needed.
    constexpr size_t kKeyWords = (size_t(1) << 24) / 64;
    std::vector<uint64_t> present(kKeyWords);
    for (uint32_t cell : grid.cells) {
        const uint32_t key = InterleavedKey(cell);
        present[key >> 6] |= uint64_t(1) << (key & 63);
    }
    std::vector<uint32_t> before(kKeyWords);
    size_t distinct = 0;
    for (size_t word = 0; word < kKeyWords; ++word) {
        before[word] = uint32_t(distinct);
        distinct += size_t(std::popcount(present[word]));
    }
    m_keys.reserve(distinct);
    for (size_t word = 0; word < kKeyWords; ++word)
        for (uint64_t bits = present[word]; bits; bits &= bits - 1)
            m_keys.push_back(uint32_t(word << 6) | uint32_t(std::countr_zero(bits)));
    m_counts.assign(distinct, 0);
    CountKeys(grid.cells, present, before, m_counts);
    std::vector<uint64_t>().swap(present);
    std::vector<uint32_t>().swap(before);
    // Sorted by key, the colours arrive in the tree's own order: the right-hand path of the tree
    // waits on a stack until a colour parts from it.
    m_colourParent.assign(distinct, kNone);
    m_inner.reserve(distinct - 1);
    std::vector<uint32_t> path;
    for (size_t i = 0; i < distinct; ++i) {
        const uint32_t key = m_keys[i];
        const uint32_t leaf = kColourLeaf | uint32_t(i);
        if (i > 0) {
            const uint8_t level = uint8_t((std::bit_width(key ^ m_keys[i - 1]) + 2) / 3);
            uint32_t finished = kNone;
            while (!path.empty() && LevelOf(path.back()) < level) {
                const uint32_t top = path.back();
                path.pop_back();
                if (finished != kNone)
                    Attach(top, finished);
                finished = top;
            }
            if (path.empty() || m_inner[path.back()].level > level) {
                InnerNode fork;
                fork.key = key;
                fork.level = level;
                m_inner.push_back(fork);
                path.push_back(uint32_t(m_inner.size() - 1));
            }
            Attach(path.back(), finished);
        }
        path.push_back(leaf);
    }
    uint32_t finished = kNone;
    while (!path.empty()) {
        const uint32_t top = path.back();
        path.pop_back();
        if (finished != kNone)
            Attach(top, finished);
        finished = top;
    }
    m_root = finished;
    m_leaves = int64_t(distinct);
    return true;
}

void ColorTree::Remove(uint32_t ref)
{
    uint32_t& parent = ParentOf(ref);
    if (parent != kNone) {
        InnerNode& node = m_inner[parent];
        node.children[ChildSlot(parent, ref)] = kNone;
        --node.childCount;
    }
    parent = kNone;
    if (!(ref & kColourLeaf))
        m_inner[ref].gone = true;
}

void ColorTree::MakeLeaf(uint32_t node)
{
    m_inner[node].leaf = true;
    m_queue.push(Candidate{WeightOf(node), node});
}

bool ColorTree::Reduce(int paletteSize)
{
    int64_t remaining = m_leaves - paletteSize;
    if (remaining <= 0)
        return true;
    // The colours' weights never change, so they are sorted once; only the nodes that become
    // leaves on the way go through the queue.
    // Usually a colour's weight and index fit one 64-bit word together (weight above, index
    // below), which halves the memory the sort walks; the largest pictures keep the pairs.
    const size_t colourCount = m_keys.size();
    const int indexBits = std::max(1, int(std::bit_width(colourCount)));
    const uint64_t indexMask = (uint64_t(1) << indexBits) - 1;
    uint64_t heaviest = 0;
    for (uint32_t i = 0; i < uint32_t(colourCount); ++i)
        heaviest = std::max(heaviest, WeightOf(kColourLeaf | i));
    const bool packed = std::bit_width(heaviest) + indexBits <= 64;
    std::vector<uint64_t> packedColours;
    std::vector<Candidate> colours;
    if (packed) {
        packedColours.resize(colourCount);
        for (uint32_t i = 0; i < uint32_t(colourCount); ++i)
            packedColours[i] = WeightOf(kColourLeaf | i) << indexBits | i;
        RadixSort(
            packedColours, [](uint64_t value) { return value; }, indexBits);
    } else {
        colours.resize(colourCount);
        for (uint32_t i = 0; i < uint32_t(colourCount); ++i)
            colours[i] = Candidate{WeightOf(kColourLeaf | i), kColourLeaf | i};
        RadixSort(
            colours, [](const Candidate& candidate) { return candidate.weight; }, 0);
    }
    const auto refAt = [&](size_t i) {
        return packed ? kColourLeaf | uint32_t(packedColours[i] & indexMask) : colours[i].ref;
    };
    const auto weightAt = [&](size_t i) { return packed ? packedColours[i] >> indexBits : colours[i].weight; };
    size_t next = 0;
    std::vector<uint32_t> touched[9];
    uint32_t stamp = 0;
    // The bound only guards against a tree that stops shrinking; every round removes a leaf.
    for (int64_t round = 0; remaining > 0 && round < int64_t(1) << 26; ++round) {
        if (IsLeaf(m_root))
            return false;
        while (!m_queue.empty() && !IsAlive(m_queue.top().ref))
            m_queue.pop();
        while (next < colourCount && !IsAlive(refAt(next)))
            ++next;
        if (m_queue.empty() && next == colourCount)
            break;
        uint64_t weight = m_queue.empty() ? UINT64_MAX : m_queue.top().weight;
        if (next < colourCount)
            weight = std::min(weight, weightAt(next));
        ++stamp;
        const auto take = [&](uint32_t ref) {
            if (!IsAlive(ref))
                return;
            const uint32_t parent = ParentOf(ref);
            if (m_inner[parent].stamp != stamp) {
                m_inner[parent].stamp = stamp;
                touched[m_inner[parent].level].push_back(parent);
            }
            Remove(ref);
            --remaining;
        };
        for (; next < colourCount && weightAt(next) == weight; ++next) {
            // The colours of a round lie all over the tree: their parents are fetched ahead.
            if (next + 16 < colourCount)
                __builtin_prefetch(&m_colourParent[refAt(next + 16) & ~kColourLeaf]);
            if (next + 8 < colourCount) {
                const uint32_t ahead = m_colourParent[refAt(next + 8) & ~kColourLeaf];
                if (ahead != kNone)
                    __builtin_prefetch(&m_inner[ahead]);
            }
            take(refAt(next));
        }
        while (!m_queue.empty() && m_queue.top().weight == weight) {
            const uint32_t ref = m_queue.top().ref;
            m_queue.pop();
            take(ref);
        }
        // Children settle before their parents: a parent's level is always above its children's.
        for (std::vector<uint32_t>& level : touched) {
            for (uint32_t node : level) {
                InnerNode& settled = m_inner[node];
                if (settled.childCount == 0) {
                    MakeLeaf(node);
                    ++remaining;
                } else if (settled.childCount == 1) {
                    uint32_t only = kNone;
                    for (uint32_t child : settled.children)
                        if (child != kNone)
                            only = child;
                    if (IsLeaf(only)) {
                        Remove(only);
                        MakeLeaf(node);
                    } else {
                        const uint32_t parent = settled.parent;
                        if (parent == kNone)
                            m_root = only;
                        else
                            m_inner[parent].children[ChildSlot(parent, node)] = only;
                        ParentOf(only) = parent;
                        settled.children[ChildSlot(node, only)] = kNone;
                        settled.childCount = 0;
                        settled.parent = kNone;
                        settled.gone = true;
                    }
                }
            }
            level.clear();
        }
    }
    return true;
}

void ColorTree::CollectFrom(uint32_t ref, PaletteEntry* palette, int capacity, int& count) const
{
    if (!IsLeaf(ref)) {
        for (uint32_t child : m_inner[ref].children)
            if (child != kNone)
                CollectFrom(child, palette, capacity, count);
        return;
    }
    if (count >= capacity)
        return;
    uint32_t colour = 0;
    if (ref & kColourLeaf) {
        colour = KeyColour(m_keys[ref & ~kColourLeaf]);
    } else {
        // The average of every colour the node ever held: they share the node's key prefix, so
        // they stand together in the sorted keys.
        const InnerNode& node = m_inner[ref];
        const int shift = 3 * node.level;
        const uint32_t first = shift >= 32 ? 0 : node.key >> shift << shift;
        const uint64_t last = uint64_t(first) + (uint64_t(1) << shift);
        const auto from = std::lower_bound(m_keys.begin(), m_keys.end(), first);
        const auto to =
            std::lower_bound(from, m_keys.end(), last, [](uint32_t key, uint64_t bound) { return key < bound; });
        int64_t sums[3] = {0, 0, 0};
        int64_t pixels = 0;
        for (auto it = from; it != to; ++it) {
            const uint32_t c = KeyColour(*it);
            const int64_t n = m_counts[size_t(it - m_keys.begin())];
            for (int k = 0; k < 3; ++k)
                sums[k] += int64_t(c >> (8 * k) & 255) * n;
            pixels += n;
        }
        if (pixels <= 0)
            return;
        colour = uint32_t(sums[0] / pixels) | uint32_t(sums[1] / pixels) << 8 | uint32_t(sums[2] / pixels) << 16;
    }
    palette[count].red = uint8_t(colour);
    palette[count].green = uint8_t(colour >> 8);
    palette[count].blue = uint8_t(colour >> 16);
    palette[count].reserved = 0;
    ++count;
}

int ColorTree::Collect(PaletteEntry* palette, int capacity) const
{
    int count = 0;
    if (m_root != kNone)
        CollectFrom(m_root, palette, capacity, count);
    return count;
}

} // namespace

int NearestIndex(const PaletteEntry* palette, int count, uint8_t red, uint8_t green, uint8_t blue)
{
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        const int dr = palette[i].red - red;
        const int dg = palette[i].green - green;
        const int db = palette[i].blue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::unique_ptr<QuantizeResult> CZR_PaletteQuantizer::BuildPalette(const ColorGrid& grid, int paletteSize)
{
    paletteSize = std::clamp(paletteSize, 1, 256);
    ColorTree tree;
    if (!tree.Build(grid) || !tree.Reduce(paletteSize))
        return nullptr;
    auto result = std::make_unique<QuantizeResult>();
    const int count = tree.Collect(result->palette, paletteSize);
    std::stable_sort(result->palette, result->palette + count, [](const PaletteEntry& a, const PaletteEntry& b) {
        return a.red + a.green + a.blue < b.red + b.green + b.blue;
    });
    result->width = grid.width;
    result->height = grid.height;
    result->paletteCount = count;
    result->indices.resize(grid.cells.size());
    // Neighbouring pixels often share a colour: the last answer is kept.
    const PaletteEntry* palette = result->palette;
    uint8_t* indices = result->indices.data();
    // Only the colours found take part: the zeroed entries past them would be a black no pixel has.
    InPieces(grid.cells.size(), size_t(1) << 16, [&grid, palette, indices, count](size_t from, size_t to) {
        uint32_t previous = 0;
        int32_t previousIndex = -1;
        for (size_t i = from; i < to; ++i) {
            const uint32_t c = grid.cells[i];
            if (previousIndex < 0 || c != previous) {
                previous = c;
                previousIndex = NearestIndex(palette, count, uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
            }
            indices[i] = uint8_t(previousIndex);
        }
    });
    return result;
}

namespace {

// Eight 16-bit lanes: the weighted sums of eight neighbouring cells at once.
typedef uint16_t Lanes16 __attribute__((vector_size(16)));
typedef uint8_t Lanes8 __attribute__((vector_size(8)));

Lanes16 LoadLanes(const uint8_t* cells)
{
    Lanes8 bytes;
    std::memcpy(&bytes, cells, sizeof bytes);
    return __builtin_convertvector(bytes, Lanes16);
}

// The 5 x 5 Gaussian over channel planes into the grid's cells at least 2 from every edge; the
// edge cells keep what the grid holds. A weighted sum is at most 159 x 255, which 16 bits hold
// exactly.
void BlurPlanes(const std::vector<uint8_t> (&planes)[3], ColorGrid& out)
{
    static const uint16_t kWeights[5][5] = {
        {2, 4, 5, 4, 2}, {4, 9, 12, 9, 4}, {5, 12, 15, 12, 5}, {4, 9, 12, 9, 4}, {2, 4, 5, 4, 2}};
    const int width = out.width;
    const int height = out.height;
    if (width < 5 || height < 5)
        return;
    const int inner = width - 4;
    const int whole = inner / 8 * 8;
    // Each row reads only the planes: pieces of rows blur side by side.
    InPieces(size_t(height - 4), 64, [&](size_t first, size_t last) {
        std::vector<uint16_t> sums[3];
        for (auto& sum : sums)
            sum.resize(size_t(inner));
        for (int y = 2 + int(first); y < 2 + int(last); ++y) {
            for (int k = 0; k < 3; ++k) {
                uint16_t* sum = sums[k].data();
                const uint8_t* rows[5];
                for (int i = 0; i < 5; ++i)
                    rows[i] = planes[k].data() + size_t(y + i - 2) * size_t(width);
                for (int x = 0; x < whole; x += 8) {
                    Lanes16 total = {};
                    for (int i = 0; i < 5; ++i)
                        for (int j = 0; j < 5; ++j)
                            total += kWeights[i][j] * LoadLanes(rows[i] + x + j);
                    std::memcpy(sum + x, &total, sizeof total);
                }
                for (int x = whole; x < inner; ++x) {
                    unsigned total = 0;
                    for (int i = 0; i < 5; ++i)
                        for (int j = 0; j < 5; ++j)
                            total += kWeights[i][j] * rows[i][x + j];
                    sum[x] = uint16_t(total);
                }
            }
            uint32_t* target = out.cells.data() + size_t(y) * size_t(width) + 2;
            for (int x = 0; x < inner; ++x)
                target[x] = uint32_t(sums[0][size_t(x)] / 159) | uint32_t(sums[1][size_t(x)] / 159) << 8 |
                            uint32_t(sums[2][size_t(x)] / 159) << 16;
        }
    });
}

} // namespace

ColorGrid CZR_PaletteQuantizer::Blur(const ColorGrid& grid)
{
    ColorGrid out = grid;
    std::vector<uint8_t> planes[3];
    for (int k = 0; k < 3; ++k) {
        planes[k].resize(grid.cells.size());
        for (size_t i = 0; i < grid.cells.size(); ++i)
            planes[k][i] = uint8_t(grid.cells[i] >> (8 * k));
    }
    BlurPlanes(planes, out);
    return out;
}

std::unique_ptr<QuantizeResult> CZR_PaletteQuantizer::Quantize(const CZR_Image& image, const PixelRect* rect,
                                                               int paletteSize)
{
    const int bytes = image.GetBytesPerPixel();
    if ((bytes != 3 && bytes != 4) || !image.GetPixels())
        return nullptr;
    PixelRect area{0, 0, image.GetWidth(), image.GetHeight()};
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > image.GetWidth() || rect->bottom > image.GetHeight())
            return nullptr;
        area = *rect;
    }
    if (area.Width() <= 0 || area.Height() <= 0)
        return nullptr;
    ColorGrid grid;
    grid.width = area.Width();
    grid.height = area.Height();
    const size_t cells = size_t(grid.width) * size_t(grid.height);
    grid.cells.resize(cells);
    std::vector<uint8_t> planes[3];
    for (auto& plane : planes)
        plane.resize(cells);
    for (int y = 0; y < grid.height; ++y) {
        const uint8_t* p = image.GetPixels() + size_t(area.top + y) * image.GetRowBytes() + size_t(area.left) * bytes;
        const size_t row = size_t(y) * size_t(grid.width);
        for (int x = 0; x < grid.width; ++x, p += bytes) {
            grid.cells[row + size_t(x)] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            for (int k = 0; k < 3; ++k)
                planes[k][row + size_t(x)] = p[k];
        }
    }
    BlurPlanes(planes, grid);
    for (auto& plane : planes)
        std::vector<uint8_t>().swap(plane);
    return BuildPalette(grid, paletteSize);
}
