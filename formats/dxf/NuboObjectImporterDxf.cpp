#include "formats/dxf/NuboObjectImporterDxf.h"

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "formats/dxf/DxfGroupStream.h"
#include "formats/dxf/DxfReader.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr double kArcPiece = std::numbers::pi / 16.0;

bool IsDwg(const FilePath& path)
{
    std::u16string extension = path.GetExtension();
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return extension == u"dwg";
}

using Self = CZR_NuboObjectImporterDxf;

CZR_DxfReaderCallbacks MakeCallbacks()
{
    CZR_DxfReaderCallbacks c;
    c.header = [](const CZR_DxfHeader& h, void* u) { static_cast<Self*>(u)->OnHeader(h); };
    c.beginBlock = [](const CZR_DxfBlock& b, void* u) { static_cast<Self*>(u)->OnBeginBlock(b); };
    c.endBlock = [](void* u) { static_cast<Self*>(u)->OnEndBlock(); };
    c.insert = [](const CZR_DxfInsert& i, void* u) { static_cast<Self*>(u)->OnInsert(i); };
    c.moveTo = [](double x, double y, void* u) { static_cast<Self*>(u)->OnMoveTo(x, y); };
    c.lineTo = [](double x, double y, void* u) { static_cast<Self*>(u)->OnLineTo(x, y); };
    c.cubicTo = [](double x1, double y1, double x2, double y2, double x3, double y3, void* u) {
        static_cast<Self*>(u)->OnCubicTo(x1, y1, x2, y2, x3, y3);
    };
    c.arc = [](double cx, double cy, double r, double s, double e, bool ccw, bool endPath, void* u) {
        static_cast<Self*>(u)->OnArc(cx, cy, r, s, e, !ccw, endPath);
    };
    c.circle = [](double cx, double cy, double r, void* u) { static_cast<Self*>(u)->OnCircle(cx, cy, r); };
    c.beginPath = [](void* u) { static_cast<Self*>(u)->OnBeginPath(); };
    c.endPath = [](bool closed, void* u) { static_cast<Self*>(u)->OnEndPath(closed); };
    return c;
}

std::u16string Wide(const std::string& text)
{
    std::u16string out;
    for (char c : text)
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

std::u16string DescribeGroupRefusal(const DxfRefusal& why)
{
    switch (why.cause) {
    case DxfRefusal::NotGroups:
        return u"The file is not a DXF drawing: line " + Wide(std::to_string(why.line)) +
               u" holds no group code; nothing was imported.";
    case DxfRefusal::Count:
        return u"The drawing announces " + Wide(std::to_string(why.count)) + u" values (group code " +
               Wide(std::to_string(why.code)) + u") where the file cannot hold them; nothing was imported.";
    case DxfRefusal::NoSection:
    default:
        return u"The file holds no section of a DXF drawing; nothing was imported.";
    }
}

std::unique_ptr<CZR_NuboObject> BuildShape(const CZR_DxfPath& path, double factor)
{
    if (path.points.size() < 2)
        return nullptr;
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->SetFillType(0);
    shape->SetStrokeColor(0);
    CZR_NuboPathList& list = shape->OwnPathList();
    // The drawing's y axis points up, the document's down.
    const double* p = path.points.data();
    if (!list.BeginSubPath(factor * p[0], -factor * p[1], 0))
        return nullptr;
    size_t at = 2;
    for (uint8_t segment : path.segments) {
        if (segment == 1) {
            list.LineTo(factor * p[at], -factor * p[at + 1]);
        } else if (CZR_NuboSubPath* sub = list.CurrentSubPath()) {
            sub->CubicTo(factor * p[at], -factor * p[at + 1], factor * p[at + 2], -factor * p[at + 3],
                         factor * p[at + 4], -factor * p[at + 5]);
        }
        at += 2 * segment;
    }
    list.EndSubPath(path.closed ? CZR_NuboPathList::kEndClose : 0);
    shape->UpdateBounds();
    return shape;
}

} // namespace

CZR_NuboObjectImporterDxf::CZR_NuboObjectImporterDxf() = default;
CZR_NuboObjectImporterDxf::~CZR_NuboObjectImporterDxf() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterDxf::Import(const FilePath& path, uint32_t flags)
{
    if (IsDwg(path))
        return ImportDwg(path, flags);
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    m_refusal.clear();
    m_refusedOutlines = 0.0;
    if (nubo::system::ReadFileBytes(path.GetNativePath(), data, size) != 0 || !data) {
        m_refusal = u"The file could not be read; nothing was imported.";
        return nullptr;
    }
    return ImportBytes(data.get(), size, path.GetFileName(false));
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterDxf::ImportDwg(const FilePath&, uint32_t)
{
    // DWG is a closed format; the only free reader of it (libredwg, or libdxfrw's DWG part) is not
    // available on this platform, so such a file is not supported.
    return nullptr;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterDxf::ImportBytes(const uint8_t* bytes, size_t size,
                                                                       const std::u16string& name)
{
    m_leftOut.clear();
    m_refusal.clear();
    m_refusedOutlines = 0.0;
    std::vector<DxfGroup> groups;
    DxfRefusal why;
    if (!ReadDxfGroups(bytes, size, groups, &CZR_DxfReader::IsImportedKind, &why)) {
        m_refusal = DescribeGroupRefusal(why);
        return nullptr;
    }

    m_paths.clear();
    m_inserts.clear();
    m_target = &m_paths;
    m_targetInserts = &m_inserts;
    m_blocks.clear();
    m_inBlock = false;
    m_open = CZR_DxfPath();
    m_hasOpen = m_shapeCurrent = m_inPath = false;
    m_insertionUnits = 4;

    CZR_DxfReader reader(MakeCallbacks(), this);
    reader.Read(groups);
    m_leftOut = reader.GetLeftOut();
    groups.clear();
    groups.shrink_to_fit();
    if (m_inBlock)
        OnEndBlock();
    CommitOpen();
    if (!ResolveInserts()) {
        m_paths.clear();
        m_blocks.clear();
        m_refusal = DescribeBlockRefusal();
        return nullptr;
    }
    // Every LINE and ARC arrives as a piece of its own; the join rebuilds the drawing's outlines.
    JoinOutlines();

    const double unit = DxfUnitFactor(m_insertionUnits);
    const double factor = unit > 0.0 ? unit : 1.0;
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    const WideStringBuffer wideName(name.c_str());
    folder->SetName(wideName);
    for (const CZR_DxfPath& path : m_paths)
        if (std::unique_ptr<CZR_NuboObject> shape = BuildShape(path, factor))
            folder->AddChild(std::move(shape));
    m_paths.clear();
    folder->UpdateBoundsFromChildren();
    if (folder->GetChildCount() == 1) {
        std::unique_ptr<CZR_NuboObject> only = folder->GetChild(0)->Detach();
        if (only) {
            only->SetName(wideName);
            return only;
        }
    }
    return folder;
}

void CZR_NuboObjectImporterDxf::CommitOpen()
{
    if (m_hasOpen)
        m_target->push_back(std::move(m_open));
    m_open = CZR_DxfPath();
    m_hasOpen = false;
}

void CZR_NuboObjectImporterDxf::OnHeader(const CZR_DxfHeader& header)
{
    m_insertionUnits = header.insertionUnits;
}

void CZR_NuboObjectImporterDxf::OnBeginBlock(const CZR_DxfBlock& block)
{
    if (m_inBlock)
        OnEndBlock();
    CommitOpen();
    m_shapeCurrent = m_inPath = false;
    m_inBlock = true;
    m_blockName = block.name;
    m_block = Block();
    m_block.baseX = block.baseX;
    m_block.baseY = block.baseY;
    m_target = &m_block.paths;
    m_targetInserts = &m_block.inserts;
}

void CZR_NuboObjectImporterDxf::OnEndBlock()
{
    CommitOpen();
    m_shapeCurrent = m_inPath = false;
    m_target = &m_paths;
    m_targetInserts = &m_inserts;
    if (!m_inBlock)
        return;
    m_inBlock = false;
    // A block without geometry gets no entry; a block defined again replaces the earlier one.
    if (m_block.paths.empty() && m_block.inserts.empty())
        m_blocks.erase(m_blockName);
    else
        m_blocks[m_blockName] = std::move(m_block);
    m_block = Block();
}

void CZR_NuboObjectImporterDxf::OnInsert(const CZR_DxfInsert& insert)
{
    CommitOpen();
    m_shapeCurrent = m_inPath = false;
    // The block may still be to come: inserts are placed once the whole file is read.
    m_targetInserts->push_back(Placed{m_target->size(), std::make_unique<CZR_DxfInsert>(insert)});
}

namespace {

// Blocks nested deeper than this are left out (real drawings nest a few levels).
constexpr int kMaxNesting = 64;

// m = a · b for the affine maps (a b c d e f): x' = a x + c y + e, y' = b x + d y + f.
void Compose(const double a[6], const double b[6], double m[6])
{
    m[0] = a[0] * b[0] + a[2] * b[1];
    m[1] = a[1] * b[0] + a[3] * b[1];
    m[2] = a[0] * b[2] + a[2] * b[3];
    m[3] = a[1] * b[2] + a[3] * b[3];
    m[4] = a[0] * b[4] + a[2] * b[5] + a[4];
    m[5] = a[1] * b[4] + a[3] * b[5] + a[5];
}

} // namespace

bool CZR_NuboObjectImporterDxf::CountInserts(Block& drawing)
{
    // Depth first from the drawing, without recursion (a file may chain many thousands of blocks):
    // an insert of a block still being counted would copy that block into itself without end and
    // is left out; so is one of a block nested too deep, or of one that draws nothing. Each block
    // is counted once, so what the inserts would make is known before anything is copied.
    for (auto& [name, block] : m_blocks) {
        block.state = 0;
        for (Placed& placed : block.inserts) {
            const auto found = m_blocks.find(placed.insert->name);
            placed.block = found == m_blocks.end() ? nullptr : &found->second;
        }
    }
    for (Placed& placed : drawing.inserts) {
        const auto found = m_blocks.find(placed.insert->name);
        placed.block = found == m_blocks.end() ? nullptr : &found->second;
    }
    struct Frame {
        Block* block;
        size_t next;
    };
    std::vector<Frame> stack{{&drawing, 0}};
    drawing.state = 1;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        Block& block = *frame.block;
        if (frame.next < block.inserts.size()) {
            Block* inner = block.inserts[frame.next].block;
            if (inner && inner->state == 0) {
                inner->state = 1;
                stack.push_back({inner, 0}); // frame is not used after this
                continue;
            }
            ++frame.next;
            continue;
        }
        double outlines = static_cast<double>(block.paths.size());
        double points = 0.0;
        for (const CZR_DxfPath& path : block.paths)
            points += static_cast<double>(path.points.size() / 2);
        int height = 0;
        for (Placed& placed : block.inserts) {
            const Block* inner = placed.block;
            placed.kept = inner && inner->state == 2 && inner->height < kMaxNesting && inner->outlines > 0.0;
            if (!placed.kept)
                continue;
            const double copies = static_cast<double>(placed.insert->rows) * placed.insert->columns;
            outlines += copies * inner->outlines;
            points += copies * inner->points;
            height = std::max(height, inner->height + 1);
        }
        block.outlines = outlines;
        block.points = points;
        block.height = height;
        block.state = 2;
        stack.pop_back();
        if (!stack.empty())
            ++stack.back().next;
    }
    double ownPoints = 0.0;
    for (const CZR_DxfPath& path : drawing.paths)
        ownPoints += static_cast<double>(path.points.size() / 2);
    // Every outline holds a point at least: the copies are bounded in number as in points.
    const double copiedOutlines = drawing.outlines - static_cast<double>(drawing.paths.size());
    if (drawing.points - ownPoints > static_cast<double>(kMaxPoints) ||
        copiedOutlines > static_cast<double>(kMaxPoints)) {
        m_refusedOutlines = drawing.outlines;
        return false;
    }
    return true;
}

void CZR_NuboObjectImporterDxf::Expand(const Block& block, const double matrix[6], int depth,
                                       std::vector<CZR_DxfPath>& out)
{
    size_t next = 0; // the next insert to place
    for (size_t i = 0; i <= block.paths.size(); ++i) {
        for (; next < block.inserts.size() && block.inserts[next].before <= i; ++next) {
            const Placed& placed = block.inserts[next];
            if (!placed.kept)
                continue;
            const CZR_DxfInsert& insert = *placed.insert;
            const Block& inner = *placed.block;
            const double angle = insert.angleDegrees * std::numbers::pi / 180.0;
            const double c = std::cos(angle), s = std::sin(angle);
            for (int row = 0; row < insert.rows; ++row)
                for (int column = 0; column < insert.columns; ++column) {
                    // Mirror · move to the insertion point · turn · step to the cell · scale ·
                    // move the base point to the origin.
                    const double ox = column * insert.columnSpacing, oy = row * insert.rowSpacing;
                    const double sx = insert.scaleX, sy = insert.scaleY;
                    const double baseX = insert.ownCoordinates ? 0.0 : inner.baseX;
                    const double baseY = insert.ownCoordinates ? 0.0 : inner.baseY;
                    const double bx = -baseX * sx + ox, by = -baseY * sy + oy;
                    double local[6] = {
                        c * sx, s * sx, -s * sy, c * sy, insert.x + c * bx - s * by, insert.y + s * bx + c * by};
                    if (insert.mirrorX)
                        for (int k = 0; k < 6; k += 2)
                            local[k] = -local[k];
                    double combined[6];
                    Compose(matrix, local, combined);
                    Expand(inner, combined, depth + 1, out);
                }
        }
        if (i == block.paths.size())
            break;
        const CZR_DxfPath& path = block.paths[i];
        if (depth == 0) {
            out.push_back(path);
            continue;
        }
        CZR_DxfPath copy = path;
        for (size_t k = 0; k + 1 < copy.points.size(); k += 2) {
            const double x = copy.points[k], y = copy.points[k + 1];
            copy.points[k] = matrix[0] * x + matrix[2] * y + matrix[4];
            copy.points[k + 1] = matrix[1] * x + matrix[3] * y + matrix[5];
        }
        out.push_back(std::move(copy));
    }
}

bool CZR_NuboObjectImporterDxf::ResolveInserts()
{
    if (m_inserts.empty())
        return true;
    Block drawing;
    drawing.paths = std::move(m_paths);
    drawing.inserts = std::move(m_inserts);
    m_paths.clear();
    m_inserts.clear();
    if (!CountInserts(drawing))
        return false;
    std::vector<CZR_DxfPath> out;
    out.reserve(static_cast<size_t>(drawing.outlines));
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    Expand(drawing, identity, 0, out);
    m_paths = std::move(out);
    return true;
}

namespace {

void AppendPath(CZR_DxfPath& chain, const CZR_DxfPath& piece, bool reversed)
{
    // The chain's end stays where it is; the piece's first point, which meets it, is dropped.
    const size_t count = piece.points.size() / 2;
    if (!reversed) {
        chain.points.insert(chain.points.end(), piece.points.begin() + 2, piece.points.end());
        chain.segments.insert(chain.segments.end(), piece.segments.begin(), piece.segments.end());
        return;
    }
    for (size_t i = count - 1; i-- > 0;) {
        chain.points.push_back(piece.points[2 * i]);
        chain.points.push_back(piece.points[2 * i + 1]);
    }
    chain.segments.insert(chain.segments.end(), piece.segments.rbegin(), piece.segments.rend());
}

} // namespace

void CZR_NuboObjectImporterDxf::JoinOutlines()
{
    // Ends join only where they meet within the precision the drawing's numbers carry: a
    // millionth of the typical end's distance from the origin (a micrometre in a drawing a metre
    // wide in millimetres), so that a few pieces far out do not widen the reach of the many near
    // it; far out, where the numbers' own digits run out, the reach grows with the distance.
    std::vector<uint32_t> open; // the open outlines, by index
    for (size_t i = 0; i < m_paths.size(); ++i) {
        CZR_DxfPath& path = m_paths[i];
        const size_t n = path.points.size();
        if (path.closed || n < 4 ||
            !std::isfinite(path.points[0] + path.points[1] + path.points[n - 2] + path.points[n - 1]))
            continue;
        open.push_back(static_cast<uint32_t>(i));
    }
    if (open.empty() || open.size() > (1u << 30))
        return;
    const size_t ends = open.size() * 2;
    std::vector<double> endXY(2 * ends);
    std::vector<double> sizes(ends);
    for (size_t e = 0; e < ends; ++e) {
        const CZR_DxfPath& p = m_paths[open[e / 2]];
        const size_t at = e % 2 ? p.points.size() - 2 : 0;
        endXY[2 * e] = p.points[at];
        endXY[2 * e + 1] = p.points[at + 1];
        sizes[e] = std::max(std::fabs(p.points[at]), std::fabs(p.points[at + 1]));
    }
    std::vector<double> sorted = sizes;
    std::nth_element(sorted.begin(), sorted.begin() + ends / 2, sorted.end());
    const double typical = std::max(1.0, sorted[ends / 2]);
    // Ends lie in size classes, each a doubling beyond twice the typical size; class k reaches
    // epsOf(k) and is hashed on cells of 64 times that (most searches look into a single cell).
    auto classOf = [typical](double size) {
        return size < 2.0 * typical ? 0 : std::min(2000, static_cast<int>(std::floor(std::log2(size / typical))));
    };
    auto epsOf = [typical](int k) { return std::max(1e-6 * typical, std::ldexp(1e-12 * typical, k + 1)); };
    std::vector<int> endClass(ends);
    for (size_t e = 0; e < ends; ++e)
        endClass[e] = classOf(sizes[e]);

    // An outline whose own ends meet closes on itself (a lone line of no length does not).
    for (size_t o = 0; o < open.size(); ++o) {
        CZR_DxfPath& p = m_paths[open[o]];
        const double eps = epsOf(std::max(endClass[2 * o], endClass[2 * o + 1]));
        if ((p.segments.size() > 1 || (!p.segments.empty() && p.segments[0] == 3)) &&
            std::fabs(endXY[4 * o] - endXY[4 * o + 2]) <= eps && std::fabs(endXY[4 * o + 1] - endXY[4 * o + 3]) <= eps)
            p.closed = true;
    }
    if (open.size() < 2)
        return;

    // Every open outline's start (end 2i) and end (2i + 1), by size class and grid cell: a hash
    // table of chains.
    size_t tableSize = 1;
    while (tableSize < 2 * ends)
        tableSize *= 2;
    auto bucket = [&epsOf, tableSize](int k, double x, double y) {
        const double cell = 64.0 * epsOf(k);
        const auto cx = static_cast<uint64_t>(static_cast<int64_t>(std::floor(x / cell)));
        const auto cy = static_cast<uint64_t>(static_cast<int64_t>(std::floor(y / cell)));
        uint64_t h = cx * 0x9E3779B97F4A7C15ull ^ (cy * 0xC2B2AE3D27D4EB4Full) ^ (static_cast<uint64_t>(k) << 40);
        h ^= h >> 29;
        return static_cast<size_t>(h & (tableSize - 1));
    };
    constexpr uint32_t kNone = ~0u;
    std::vector<uint32_t> head(tableSize, kNone), next(ends, kNone);
    std::vector<uint8_t> used(open.size(), 0);
    for (size_t o = 0; o < open.size(); ++o)
        used[o] = m_paths[open[o]].closed;
    for (size_t e = ends; e-- > 0;) {
        const size_t b = bucket(endClass[e], endXY[2 * e], endXY[2 * e + 1]);
        next[e] = head[b];
        head[b] = static_cast<uint32_t>(e);
    }
    // An unused end that meets (x, y), of size class k, or kNone.
    auto find = [&](double x, double y, int k) -> uint32_t {
        for (int j = std::max(0, k - 1); j <= k + 1; ++j) {
            const double eps = epsOf(std::max(j, k));
            size_t seen[4];
            int count = 0;
            for (int c = 0; c < 4; ++c) {
                const size_t b = bucket(j, c & 1 ? x + eps : x - eps, c & 2 ? y + eps : y - eps);
                if (std::find(seen, seen + count, b) != seen + count)
                    continue;
                seen[count++] = b;
                for (uint32_t e = head[b]; e != kNone; e = next[e])
                    if (!used[e / 2] && endClass[e] == j && std::fabs(endXY[2 * e] - x) <= eps &&
                        std::fabs(endXY[2 * e + 1] - y) <= eps)
                        return e;
            }
        }
        return kNone;
    };

    std::vector<CZR_DxfPath> joined;
    joined.reserve(m_paths.size());
    std::vector<std::pair<uint32_t, bool>> forward, backward; // pieces after and before the first, turned or not
    size_t nextOpen = 0;
    for (size_t i = 0; i < m_paths.size(); ++i) {
        if (nextOpen >= open.size() || open[nextOpen] != i) {
            joined.push_back(std::move(m_paths[i]));
            continue;
        }
        const uint32_t self = static_cast<uint32_t>(nextOpen++);
        if (used[self]) {
            if (m_paths[i].closed) // closed on itself
                joined.push_back(std::move(m_paths[i]));
            continue;
        }
        used[self] = 1;
        forward.clear();
        backward.clear();
        // Forward from the outline's end: each piece continues from the far end of the last.
        double x = endXY[4 * self + 2], y = endXY[4 * self + 3];
        int k = endClass[2 * self + 1];
        for (uint32_t e; (e = find(x, y, k)) != kNone;) {
            used[e / 2] = 1;
            const bool reversed = e % 2 == 1;
            forward.emplace_back(e / 2, reversed);
            const uint32_t far = e ^ 1u;
            x = endXY[2 * far];
            y = endXY[2 * far + 1];
            k = endClass[far];
        }
        const double tailX = x, tailY = y;
        const int tailClass = k;
        // Backward from its start.
        x = endXY[4 * self];
        y = endXY[4 * self + 1];
        k = endClass[2 * self];
        for (uint32_t e; (e = find(x, y, k)) != kNone;) {
            used[e / 2] = 1;
            backward.emplace_back(e / 2, e % 2 == 0); // met at its start: it runs backward
            const uint32_t far = e ^ 1u;
            x = endXY[2 * far];
            y = endXY[2 * far + 1];
            k = endClass[far];
        }
        if (forward.empty() && backward.empty()) {
            joined.push_back(std::move(m_paths[i]));
            continue;
        }
        CZR_DxfPath chain;
        if (backward.empty()) {
            chain = std::move(m_paths[i]);
        } else {
            const CZR_DxfPath& first = m_paths[open[backward.back().first]];
            const bool turned = backward.back().second;
            const size_t at = turned ? first.points.size() - 2 : 0;
            chain.points = {first.points[at], first.points[at + 1]};
            for (size_t k = backward.size(); k-- > 0;)
                AppendPath(chain, m_paths[open[backward[k].first]], backward[k].second);
            AppendPath(chain, m_paths[i], false);
        }
        for (const auto& [piece, reversed] : forward)
            AppendPath(chain, m_paths[open[piece]], reversed);
        const double eps = epsOf(std::max(k, tailClass));
        if (std::fabs(x - tailX) <= eps && std::fabs(y - tailY) <= eps)
            chain.closed = true;
        joined.push_back(std::move(chain));
    }
    m_paths = std::move(joined);
}

void CZR_NuboObjectImporterDxf::OnBeginPath()
{
    CommitOpen();
    m_inPath = true;
    m_shapeCurrent = true;
}

void CZR_NuboObjectImporterDxf::OnEndPath(bool closed)
{
    if (m_shapeCurrent && m_hasOpen) {
        m_open.closed = closed;
        CommitOpen();
    }
    m_shapeCurrent = false;
    m_inPath = false;
}

void CZR_NuboObjectImporterDxf::OnMoveTo(double x, double y)
{
    CommitOpen();
    m_shapeCurrent = true;
    m_open.points = {x, y};
    m_hasOpen = true;
}

void CZR_NuboObjectImporterDxf::OnLineTo(double x, double y)
{
    if (!m_shapeCurrent)
        return;
    if (!m_hasOpen) {
        m_open.points = {x, y};
        m_hasOpen = true;
    } else {
        m_open.points.push_back(x);
        m_open.points.push_back(y);
        m_open.segments.push_back(1);
    }
    if (!m_inPath) { // a LINE is a shape of its own
        CommitOpen();
        m_shapeCurrent = false;
    }
}

void CZR_NuboObjectImporterDxf::OnCubicTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (!m_shapeCurrent || !m_hasOpen)
        return;
    m_open.points.insert(m_open.points.end(), {x1, y1, x2, y2, x3, y3});
    m_open.segments.push_back(3);
}

void CZR_NuboObjectImporterDxf::OnCircle(double cx, double cy, double r)
{
    CommitOpen();
    m_shapeCurrent = false;
    if (!(r > 0.0))
        return;
    CZR_DxfPath circle;
    circle.points = {cx + r, cy};
    double out[6];
    // A quarter-turn cubic strays from its circle by 0.027 % of the radius, and a piece of half
    // the turn by a 64th of that: a large circle takes as many pieces as keep it within a hundredth
    // of a millimetre.
    const double unit = DxfUnitFactor(m_insertionUnits);
    const double millimetresPerUnit = (unit > 0.0 ? unit : 1.0) * 25.4 / 96.0;
    const double tolerance = 0.01 / millimetresPerUnit;
    int pieces = 4;
    while (pieces < 64 && r * 2.7e-4 * std::pow(4.0 / pieces, 6) > tolerance)
        pieces += 4;
    for (int i = 0; i < pieces; ++i) {
        DxfArcPiece(cx, cy, r, i * 2.0 * std::numbers::pi / pieces, (i + 1) * 2.0 * std::numbers::pi / pieces, out);
        circle.points.insert(circle.points.end(), out, out + 6);
        circle.segments.push_back(3);
    }
    circle.points[circle.points.size() - 2] = cx + r; // end exactly where it began
    circle.points.back() = cy;
    circle.closed = true;
    m_open = std::move(circle);
    m_hasOpen = true;
    CommitOpen();
}

void CZR_NuboObjectImporterDxf::OnArc(double cx, double cy, double r, double start, double end, bool clockwise,
                                      bool endPath)
{
    if (end == 0.0 && !clockwise)
        end = 2.0 * std::numbers::pi;
    double sweep;
    if (clockwise)
        sweep = start >= end ? start - end : 2.0 * std::numbers::pi - end + start;
    else
        sweep = end >= start ? end - start : 2.0 * std::numbers::pi - start + end;
    // An angle far outside one turn would take very many pieces; such an arc draws one full turn.
    sweep = std::min(sweep, 2.0 * std::numbers::pi);
    while (sweep > 1e-5) {
        const double piece = std::min(sweep, kArcPiece);
        const double next = clockwise ? start - piece : start + piece;
        AddArcPiece(start, next, cx, cy, r);
        sweep -= piece;
        start = next;
    }
    if (endPath && m_shapeCurrent) {
        CommitOpen();
        m_shapeCurrent = false;
    }
}

void CZR_NuboObjectImporterDxf::AddArcPiece(double a0, double a1, double cx, double cy, double r)
{
    if (!m_shapeCurrent) {
        CommitOpen();
        m_shapeCurrent = true;
        m_open.points = {cx + r * std::cos(a0), cy + r * std::sin(a0)};
        m_hasOpen = true;
    } else if (!m_hasOpen) {
        return;
    }
    double out[6];
    DxfArcPiece(cx, cy, r, a0, a1, out);
    m_open.points.insert(m_open.points.end(), out, out + 6);
    m_open.segments.push_back(3);
}

std::u16string CZR_NuboObjectImporterDxf::DescribeLeftOut() const
{
    // A file may name any number of made-up kinds: the message stays short.
    constexpr size_t kKindsNamed = 8;
    constexpr size_t kLongestName = 32;
    std::u16string text;
    size_t named = 0;
    for (const auto& [kind, count] : m_leftOut) {
        if (named == kKindsNamed) {
            text += u", and ";
            for (char c : std::to_string(m_leftOut.size() - named))
                text += static_cast<char16_t>(c);
            text += u" other kinds";
            break;
        }
        if (!text.empty())
            text += u", ";
        for (char c : std::to_string(count) + " " + kind.substr(0, kLongestName))
            text += static_cast<char16_t>(static_cast<unsigned char>(c));
        ++named;
    }
    return text;
}

std::u16string CZR_NuboObjectImporterDxf::DescribeRefusal() const
{
    return m_refusal;
}

std::u16string CZR_NuboObjectImporterDxf::DescribeBlockRefusal() const
{
    if (!(m_refusedOutlines > 0.0))
        return {};
    // Counts past what an integer holds are given to three figures.
    char count[32];
    if (m_refusedOutlines < 1e18)
        std::snprintf(count, sizeof count, "%.0f", m_refusedOutlines);
    else
        std::snprintf(count, sizeof count, "%.3g", std::min(m_refusedOutlines, std::numeric_limits<double>::max()));
    std::u16string text = u"The drawing's blocks would make ";
    for (const char* c = count; *c; ++c)
        text += static_cast<char16_t>(*c);
    text += u" outlines when placed, more than can be imported; nothing was imported.";
    return text;
}
