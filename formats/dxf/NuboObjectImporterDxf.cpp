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
#include "operations/tree/NuboObjectUtilsPathSegmentJoin.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kArcPiece = std::numbers::pi / 16.0;

// Document units (1/96 inch) per drawing unit for the $INSUNITS values that name a length the
// program knows; 0 for the rest, which are taken one to one.
double UnitFactor(int32_t units)
{
    switch (units) {
    case 1:
        return 96.0;
    case 2:
        return 96.0 * 12.0;
    case 4:
        return 96.0 / 25.4;
    case 5:
        return 96.0 / 2.54;
    case 10:
        return 96.0 * 36.0;
    default:
        return 0.0;
    }
}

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
    if (nubo::system::ReadFileBytes(path.GetNativePath(), data, size) != 0 || !data)
        return nullptr;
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
    std::string ascii;
    if (!NormalizeDxfGroups(bytes, size, ascii))
        return nullptr;

    m_paths.clear();
    m_target = &m_paths;
    m_blocks.clear();
    m_inBlock = false;
    m_open = CZR_DxfPath();
    m_hasOpen = m_shapeCurrent = m_inPath = false;
    m_insertionUnits = 4;
    m_points = 0;

    CZR_DxfReader reader(MakeCallbacks(), this);
    reader.Read(ascii);
    if (m_inBlock)
        OnEndBlock();
    CommitOpen();

    const double unit = UnitFactor(m_insertionUnits);
    const double factor = unit > 0.0 ? unit : 1.0;
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    const WideStringBuffer wideName(name.c_str());
    folder->SetName(wideName);
    for (const CZR_DxfPath& path : m_paths)
        if (std::unique_ptr<CZR_NuboObject> shape = BuildShape(path, factor))
            folder->AddChild(std::move(shape));
    m_paths.clear();

    // Every LINE and ARC arrives as a piece of its own; the join rebuilds the drawing's outlines.
    if (folder->GetChildCount() > 0) {
        NuboObjectList children;
        for (size_t i = 0; i < folder->GetChildCount(); ++i)
            children.push_back(folder->GetChild(static_cast<long>(i)));
        CZR_NuboObjectUtilsPathSegmentJoin join;
        join.AddObjects(children, 0);
        join.JoinAll();
    }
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

bool CZR_NuboObjectImporterDxf::Reserve(size_t points)
{
    if (points > kMaxPoints - m_points)
        return false;
    m_points += points;
    return true;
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
}

void CZR_NuboObjectImporterDxf::OnEndBlock()
{
    CommitOpen();
    m_shapeCurrent = m_inPath = false;
    m_target = &m_paths;
    if (!m_inBlock)
        return;
    m_inBlock = false;
    // A block without geometry gets no entry; a block defined again replaces the earlier one.
    if (m_block.paths.empty())
        m_blocks.erase(m_blockName);
    else
        m_blocks[m_blockName] = std::move(m_block);
    m_block = Block();
}

void CZR_NuboObjectImporterDxf::OnInsert(const CZR_DxfInsert& insert)
{
    CommitOpen();
    m_shapeCurrent = m_inPath = false;
    // A block that inserts itself would copy itself without end.
    if (m_inBlock && insert.name == m_blockName)
        return;
    const auto found = m_blocks.find(insert.name);
    if (found == m_blocks.end())
        return;
    const Block& block = found->second;
    size_t blockPoints = 0;
    for (const CZR_DxfPath& path : block.paths)
        blockPoints += path.points.size() / 2;

    const double angle = insert.angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int row = 0; row < insert.rows; ++row)
        for (int column = 0; column < insert.columns; ++column) {
            if (!Reserve(blockPoints))
                return; // the copies stop where the budget ends
            const double offsetX = column * insert.columnSpacing, offsetY = row * insert.rowSpacing;
            for (const CZR_DxfPath& path : block.paths) {
                CZR_DxfPath copy = path;
                for (size_t i = 0; i + 1 < copy.points.size(); i += 2) {
                    const double x = (copy.points[i] - block.baseX) * insert.scaleX + offsetX;
                    const double y = (copy.points[i + 1] - block.baseY) * insert.scaleY + offsetY;
                    const double tx = insert.x + c * x - s * y;
                    copy.points[i] = insert.mirrorX ? -tx : tx;
                    copy.points[i + 1] = insert.y + s * x + c * y;
                }
                m_target->push_back(std::move(copy));
            }
        }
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
    for (int i = 0; i < 4; ++i) {
        DxfArcPiece(cx, cy, r, i * std::numbers::pi / 2.0, (i + 1) * std::numbers::pi / 2.0, out);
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
