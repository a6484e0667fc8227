#include "imaging/filters/PaletteQuantizer.h"

#include <algorithm>
#include <new>

struct ColorTreeNode {
    ColorTreeNode* parent = nullptr; // also the link of the free list
    ColorTreeNode** slot = nullptr;
    ColorTreeNode* children[8] = {};
    int childCount = 0;
    int level = 0;
    int prefix[3] = {0, 0, 0}; // each channel shifted right by level
    int64_t pixelCount = 0;
    int64_t sums[3] = {0, 0, 0};
    int leafCount = 0;
    // Sums and weights are 64 bits wide: a large picture's pixel count times 4 to the eighth
    // does not fit in 32.
    uint64_t weight = 0;
};

namespace {

constexpr int kMaxBlocks = 64;

// The child index of a node of level childLevel (prefix p) inside a node of level parentLevel.
int ChildIndex(const int p[3], int difference)
{
    const int shift = difference - 1;
    return ((p[0] >> shift) & 1) * 4 + ((p[1] >> shift) & 1) * 2 + ((p[2] >> shift) & 1);
}

bool Inside(const ColorTreeNode* outer, const ColorTreeNode* inner)
{
    const int d = outer->level - inner->level;
    return (inner->prefix[0] >> d) == outer->prefix[0] && (inner->prefix[1] >> d) == outer->prefix[1] &&
           (inner->prefix[2] >> d) == outer->prefix[2];
}

uint64_t LeafWeight(const ColorTreeNode* node)
{
    if (!node->parent)
        return 0;
    return uint64_t(node->pixelCount) << (2 * std::min(node->parent->level, 24));
}

} // namespace

CZR_PaletteQuantizer::CZR_PaletteQuantizer() = default;
CZR_PaletteQuantizer::~CZR_PaletteQuantizer() = default;

ColorTreeNode* CZR_PaletteQuantizer::NewNode()
{
    ColorTreeNode* node = nullptr;
    if (m_free) {
        node = m_free;
        m_free = m_free->parent;
    } else {
        if (m_blocks.empty() || m_blockUsed == m_blockSize) {
            if (m_blocks.size() >= size_t(kMaxBlocks))
                return nullptr;
            const size_t k = m_blocks.size();
            m_blockSize = size_t(1) << (6 + k / 2);
            m_blocks.emplace_back(new (std::nothrow) ColorTreeNode[m_blockSize]);
            if (!m_blocks.back()) {
                m_blocks.pop_back();
                return nullptr;
            }
            m_blockUsed = 0;
        }
        node = &m_blocks.back()[m_blockUsed++];
    }
    *node = ColorTreeNode{};
    return node;
}

void CZR_PaletteQuantizer::Release(ColorTreeNode* node)
{
    if (!node)
        return;
    node->parent = m_free;
    m_free = node;
}

void CZR_PaletteQuantizer::ReleaseTree(ColorTreeNode* node)
{
    if (!node)
        return;
    for (ColorTreeNode*& child : node->children) {
        ReleaseTree(child);
        child = nullptr;
    }
    Release(node);
}

void CZR_PaletteQuantizer::Place(ColorTreeNode* parent, ColorTreeNode** slot, ColorTreeNode* node)
{
    *slot = node;
    if (node) {
        node->parent = parent;
        node->slot = slot;
    }
}

int CZR_PaletteQuantizer::MergeTrees(ColorTreeNode* parent, ColorTreeNode** slot, ColorTreeNode* a, ColorTreeNode* b)
{
    if (!*slot && parent)
        ++parent->childCount;
    if (!a || !b) {
        ColorTreeNode* only = a ? a : b;
        Place(parent, slot, only);
        return only ? only->leafCount : 0;
    }
    for (int pass = 0; pass < 2; ++pass) {
        ColorTreeNode* outer = pass == 0 ? a : b;
        ColorTreeNode* inner = pass == 0 ? b : a;
        if (outer->level > inner->level && Inside(outer, inner)) {
            Place(parent, slot, outer);
            outer->pixelCount += inner->pixelCount;
            for (int c = 0; c < 3; ++c)
                outer->sums[c] += inner->sums[c];
            outer->weight = 0;
            const int index = ChildIndex(inner->prefix, outer->level - inner->level);
            ColorTreeNode* child = outer->children[index];
            if (child)
                outer->leafCount -= child->leafCount;
            outer->leafCount += MergeTrees(outer, &outer->children[index], child, inner);
            return outer->leafCount;
        }
    }
    ColorTreeNode* node = NewNode();
    if (!node) {
        // Out of nodes: the smaller tree is dropped rather than the whole result.
        Place(parent, slot, a);
        ReleaseTree(b);
        return a->leafCount;
    }
    Place(parent, slot, node);
    node->pixelCount = a->pixelCount + b->pixelCount;
    for (int c = 0; c < 3; ++c)
        node->sums[c] = a->sums[c] + b->sums[c];
    const bool same = a->level == b->level && a->prefix[0] == b->prefix[0] && a->prefix[1] == b->prefix[1] &&
                      a->prefix[2] == b->prefix[2];
    if (same) {
        node->level = a->level;
        std::copy(a->prefix, a->prefix + 3, node->prefix);
        if (a->childCount == 0 && b->childCount == 0) {
            node->leafCount = 1;
        } else {
            for (int i = 0; i < 8; ++i)
                if (a->children[i] || b->children[i])
                    node->leafCount += MergeTrees(node, &node->children[i], a->children[i], b->children[i]);
        }
        Release(a);
        Release(b);
        return node->leafCount;
    }
    int level = std::max(a->level, b->level);
    int pa[3], pb[3];
    for (int c = 0; c < 3; ++c) {
        pa[c] = a->prefix[c] >> (level - a->level);
        pb[c] = b->prefix[c] >> (level - b->level);
    }
    while (pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2]) {
        ++level;
        for (int c = 0; c < 3; ++c) {
            pa[c] >>= 1;
            pb[c] >>= 1;
        }
    }
    node->level = level;
    std::copy(pa, pa + 3, node->prefix);
    node->childCount = 2;
    node->leafCount = a->leafCount + b->leafCount;
    Place(node, &node->children[ChildIndex(a->prefix, level - a->level)], a);
    Place(node, &node->children[ChildIndex(b->prefix, level - b->level)], b);
    return node->leafCount;
}

ColorTreeNode* CZR_PaletteQuantizer::BuildTree(const ColorGrid& grid, int x0, int x1, int y0, int y1)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    if (dx <= 0 || dy <= 0)
        return nullptr;
    if (dx == 1 && dy == 1) {
        ColorTreeNode* leaf = NewNode();
        if (!leaf)
            return nullptr;
        const uint32_t colour = grid.At(x0, y0);
        for (int c = 0; c < 3; ++c) {
            leaf->prefix[c] = int(colour >> (8 * c) & 255);
            leaf->sums[c] = leaf->prefix[c];
        }
        leaf->pixelCount = 1;
        leaf->leafCount = 1;
        return leaf;
    }
    ColorTreeNode* first = nullptr;
    ColorTreeNode* second = nullptr;
    if (dx > dy) {
        first = BuildTree(grid, x0, x0 + dx / 2, y0, y1);
        second = BuildTree(grid, x0 + dx / 2, x1, y0, y1);
    } else {
        first = BuildTree(grid, x0, x1, y0, y0 + dy / 2);
        second = BuildTree(grid, x0, x1, y0 + dy / 2, y1);
    }
    ColorTreeNode* root = nullptr;
    MergeTrees(nullptr, &root, first, second);
    return root;
}

void CZR_PaletteQuantizer::Rebuild(ColorTreeNode* node)
{
    node->childCount = 0;
    node->leafCount = 0;
    node->weight = 0;
    for (ColorTreeNode* child : node->children) {
        if (!child)
            continue;
        ++node->childCount;
        node->leafCount += child->leafCount;
        if (node->weight == 0 || child->weight < node->weight)
            node->weight = child->weight;
    }
}

void CZR_PaletteQuantizer::Settle(ColorTreeNode** slot)
{
    ColorTreeNode* node = *slot;
    if (node->childCount == 0) {
        node->leafCount = 1;
        node->weight = LeafWeight(node);
        ++m_remaining;
        return;
    }
    if (node->childCount != 1)
        return;
    ColorTreeNode** childSlot = nullptr;
    for (ColorTreeNode*& child : node->children)
        if (child)
            childSlot = &child;
    ColorTreeNode* child = *childSlot;
    if (child->childCount == 0) {
        Release(child);
        *childSlot = nullptr;
        node->childCount = 0;
        node->leafCount = 1;
        node->weight = LeafWeight(node);
    } else {
        *childSlot = nullptr;
        Place(node->parent, slot, child);
        Release(node);
    }
}

void CZR_PaletteQuantizer::PruneNode(ColorTreeNode** slot, uint64_t threshold)
{
    ColorTreeNode* node = *slot;
    if (node->childCount == 0) {
        if (node->weight == 0)
            node->weight = LeafWeight(node);
        if (node->weight <= threshold) {
            Release(node);
            *slot = nullptr;
            --m_remaining;
        }
        return;
    }
    if (node->weight != 0 && node->weight > threshold)
        return;
    for (ColorTreeNode*& child : node->children)
        if (child)
            PruneNode(&child, threshold);
    Rebuild(node);
    Settle(slot);
}

void CZR_PaletteQuantizer::Reduce(ColorTreeNode** rootSlot, int paletteSize)
{
    if (!*rootSlot)
        return;
    m_remaining = int64_t((*rootSlot)->leafCount) - paletteSize;
    // Every pass after the first removes at least one leaf; the bound only guards against a
    // tree that stops shrinking.
    for (int64_t pass = 0; m_remaining > 0 && pass < int64_t(1) << 26; ++pass) {
        ColorTreeNode* root = *rootSlot;
        const uint64_t threshold = root->weight;
        const int64_t before = m_remaining;
        if (root->childCount == 0) {
            if (root->weight <= threshold) {
                Release(root);
                *rootSlot = nullptr;
                --m_remaining;
            }
            return;
        }
        for (ColorTreeNode*& child : root->children)
            if (child)
                PruneNode(&child, threshold);
        Rebuild(root);
        Settle(rootSlot);
        if (pass > 0 && m_remaining == before && (*rootSlot)->weight == threshold)
            break;
    }
}

void CZR_PaletteQuantizer::CollectPalette(const ColorTreeNode* node, PaletteEntry* palette, int capacity,
                                          int& count) const
{
    if (!node)
        return;
    if (node->childCount == 0) {
        if (count < capacity && node->pixelCount > 0) {
            palette[count].red = uint8_t(node->sums[0] / node->pixelCount);
            palette[count].green = uint8_t(node->sums[1] / node->pixelCount);
            palette[count].blue = uint8_t(node->sums[2] / node->pixelCount);
            palette[count].reserved = 0;
            ++count;
        }
        return;
    }
    for (const ColorTreeNode* child : node->children)
        CollectPalette(child, palette, capacity, count);
}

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
    ColorTreeNode* root = BuildTree(grid, 0, grid.width, 0, grid.height);
    if (root)
        root->slot = &root;
    Reduce(&root, paletteSize);
    if (!root)
        return nullptr;
    auto result = std::make_unique<QuantizeResult>();
    int count = 0;
    CollectPalette(root, result->palette, paletteSize, count);
    ReleaseTree(root);
    std::stable_sort(result->palette, result->palette + count, [](const PaletteEntry& a, const PaletteEntry& b) {
        return a.red + a.green + a.blue < b.red + b.green + b.blue;
    });
    result->width = grid.width;
    result->height = grid.height;
    result->paletteCount = count;
    result->indices.resize(grid.cells.size());
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const uint32_t c = grid.cells[i];
        result->indices[i] = NearestIndex(result->palette, paletteSize, uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
    }
    m_blocks.clear();
    m_free = nullptr;
    m_blockUsed = m_blockSize = 0;
    return result;
}

ColorGrid CZR_PaletteQuantizer::Blur(const ColorGrid& grid)
{
    static const int kWeights[5][5] = {
        {2, 4, 5, 4, 2}, {4, 9, 12, 9, 4}, {5, 12, 15, 12, 5}, {4, 9, 12, 9, 4}, {2, 4, 5, 4, 2}};
    ColorGrid out = grid;
    for (int y = 2; y < grid.height - 2; ++y)
        for (int x = 2; x < grid.width - 2; ++x) {
            int sums[3] = {0, 0, 0};
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j) {
                    const uint32_t c = grid.At(x + j - 2, y + i - 2);
                    for (int k = 0; k < 3; ++k)
                        sums[k] += kWeights[i][j] * int(c >> (8 * k) & 255);
                }
            out.cells[size_t(y) * grid.width + x] =
                uint32_t(sums[0] / 159) | uint32_t(sums[1] / 159) << 8 | uint32_t(sums[2] / 159) << 16;
        }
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
    grid.cells.resize(size_t(grid.width) * size_t(grid.height));
    for (int y = 0; y < grid.height; ++y) {
        const uint8_t* p = image.GetPixels() + size_t(area.top + y) * image.GetRowBytes() + size_t(area.left) * bytes;
        for (int x = 0; x < grid.width; ++x, p += bytes)
            grid.cells[size_t(y) * grid.width + x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    return BuildPalette(Blur(grid), paletteSize);
}
