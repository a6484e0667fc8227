#include "formats/dxf/DxfReader.h"

#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2.0;
constexpr int kSplineSamplesPerSpan = 30;

bool Finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

void DxfArcPiece(double cx, double cy, double r, double a0, double a1, double out[6])
{
    // Handles of length 4/3·tan(sweep/4)·r meet the circle exactly at the piece's middle; for a
    // quarter turn that is the familiar 0.5522847498·r.
    const double j = (a1 - a0) / 2.0;
    const double k = 4.0 / 3.0 * std::tan(j / 2.0);
    const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    out[0] = cx + r * (c0 - k * s0);
    out[1] = cy + r * (s0 + k * c0);
    out[2] = cx + r * (c1 + k * s1);
    out[3] = cy + r * (s1 - k * c1);
    out[4] = cx + r * c1;
    out[5] = cy + r * s1;
}

void CZR_DxfReader::Read(const std::string& ascii)
{
    std::istringstream stream(ascii);
    DL_Dxf dxf;
    (void)dxf.in(stream, this); // a file cut short keeps what was read before the break
    Flush();
}

bool CZR_DxfReader::MirroredOcs()
{
    const DL_Extrusion* extrusion = getExtrusion();
    if (!extrusion)
        return false;
    const double* direction = extrusion->getDirection();
    return direction && direction[2] < 0.0;
}

void CZR_DxfReader::setVariableInt(const std::string& key, int value, int)
{
    if (key == "$INSUNITS" && m_callbacks.header) {
        CZR_DxfHeader header;
        header.insertionUnits = value;
        m_callbacks.header(header, m_user);
    }
}

void CZR_DxfReader::addBlock(const DL_BlockData& data)
{
    Flush();
    CZR_DxfBlock block;
    block.name = data.name;
    if (Finite({data.bpx, data.bpy})) {
        block.baseX = data.bpx;
        block.baseY = data.bpy;
    }
    if (m_callbacks.beginBlock)
        m_callbacks.beginBlock(block, m_user);
}

void CZR_DxfReader::endBlock()
{
    Flush();
    if (m_callbacks.endBlock)
        m_callbacks.endBlock(m_user);
}

void CZR_DxfReader::endSection()
{
    Flush();
}

void CZR_DxfReader::addLine(const DL_LineData& data)
{
    Flush();
    if (!Finite({data.x1, data.y1, data.x2, data.y2}))
        return;
    if (m_callbacks.moveTo)
        m_callbacks.moveTo(data.x1, data.y1, m_user);
    if (m_callbacks.lineTo)
        m_callbacks.lineTo(data.x2, data.y2, m_user);
}

void CZR_DxfReader::addArc(const DL_ArcData& data)
{
    Flush();
    if (!Finite({data.cx, data.cy, data.radius, data.angle1, data.angle2}) || !m_callbacks.arc)
        return;
    const double toRadians = std::numbers::pi / 180.0;
    double start = data.angle1 * toRadians;
    double end = data.angle2 * toRadians;
    if (end == 0.0)
        end = 2.0 * std::numbers::pi;
    if (MirroredOcs()) // the mirror turns a counter-clockwise arc into a clockwise one
        m_callbacks.arc(-data.cx, data.cy, data.radius, std::numbers::pi - start, std::numbers::pi - end, false, true,
                        m_user);
    else
        m_callbacks.arc(data.cx, data.cy, data.radius, start, end, true, true, m_user);
}

void CZR_DxfReader::addCircle(const DL_CircleData& data)
{
    Flush();
    if (!Finite({data.cx, data.cy, data.radius}) || !m_callbacks.circle)
        return;
    m_callbacks.circle(MirroredOcs() ? -data.cx : data.cx, data.cy, data.radius, m_user);
}

void CZR_DxfReader::addPolyline(const DL_PolylineData& data)
{
    Flush();
    m_inPolyline = true;
    m_polylineSequence = false;
    m_polylineEntityEnded = false;
    m_polylineFlags = data.flags;
    m_polylineMirrored = MirroredOcs();
    m_vertices.clear();
}

void CZR_DxfReader::addVertex(const DL_VertexData& data)
{
    if (!m_inPolyline)
        return;
    const double sign = m_polylineMirrored ? -1.0 : 1.0;
    m_vertices.push_back(Vertex{sign * data.x, data.y, sign * data.bulge});
}

void CZR_DxfReader::endEntity()
{
    if (m_inPolyline && !m_polylineEntityEnded) {
        m_polylineEntityEnded = true;
        // An LWPOLYLINE brings its vertices within the entity; a POLYLINE brings them as VERTEX
        // entities that end with SEQEND.
        if (m_vertices.empty())
            m_polylineSequence = true;
        else
            Flush();
    } else if (m_inSpline) {
        Flush();
    }
}

void CZR_DxfReader::endSequence()
{
    Flush();
}

void CZR_DxfReader::addSpline(const DL_SplineData& data)
{
    Flush();
    m_inSpline = true;
    m_splineDegree = data.degree;
    m_splineFlags = data.flags;
    m_knots.clear();
    m_controlPoints.clear();
}

void CZR_DxfReader::addControlPoint(const DL_ControlPointData& data)
{
    if (m_inSpline) {
        m_controlPoints.push_back(data.x);
        m_controlPoints.push_back(data.y);
    }
}

void CZR_DxfReader::addKnot(const DL_KnotData& data)
{
    if (m_inSpline)
        m_knots.push_back(data.k);
}

void CZR_DxfReader::addInsert(const DL_InsertData& data)
{
    Flush();
    if (!m_callbacks.insert ||
        !Finite({data.ipx, data.ipy, data.sx, data.sy, data.angle, data.colSp, data.rowSp}))
        return;
    CZR_DxfInsert insert;
    insert.name = data.name;
    insert.x = data.ipx;
    insert.y = data.ipy;
    insert.scaleX = data.sx;
    insert.scaleY = data.sy;
    insert.angleDegrees = data.angle;
    insert.columns = std::max(1, data.cols);
    insert.rows = std::max(1, data.rows);
    insert.columnSpacing = data.colSp;
    insert.rowSpacing = data.rowSp;
    insert.mirrorX = MirroredOcs();
    m_callbacks.insert(insert, m_user);
}

void CZR_DxfReader::Flush()
{
    if (m_inPolyline) {
        m_inPolyline = false;
        EmitPolyline();
        m_vertices.clear();
    }
    if (m_inSpline) {
        m_inSpline = false;
        EmitSpline();
        m_knots.clear();
        m_controlPoints.clear();
    }
}

void CZR_DxfReader::EmitBulge(const Vertex& from, const Vertex& to)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double chord = std::hypot(dx, dy);
    if (chord == 0.0)
        return; // coincident vertices define no circle: the segment has no length
    // The bulge is tan(sweep/4); its sign gives the direction (positive: counter-clockwise).
    const double sweep = 4.0 * std::atan(from.bulge);
    const double radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
    const double offset = chord / (2.0 * std::tan(sweep / 2.0)); // centre from the chord's middle, to the left
    const double cx = (from.x + to.x) / 2.0 - dy / chord * offset;
    const double cy = (from.y + to.y) / 2.0 + dx / chord * offset;
    if (!Finite({radius, cx, cy}))
        return;
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kQuarterTurn - 1e-9)));
    const double a0 = std::atan2(from.y - cy, from.x - cx);
    double out[6];
    for (int i = 0; i < pieces; ++i) {
        const double p0 = a0 + sweep * i / pieces;
        const double p1 = a0 + sweep * (i + 1) / pieces;
        DxfArcPiece(cx, cy, radius, p0, p1, out);
        if (i + 1 == pieces) { // end exactly on the vertex
            out[4] = to.x;
            out[5] = to.y;
        }
        if (m_callbacks.cubicTo)
            m_callbacks.cubicTo(out[0], out[1], out[2], out[3], out[4], out[5], m_user);
    }
}

void CZR_DxfReader::EmitPolyline()
{
    // Polygon and polyface meshes are surfaces, not outlines.
    if (m_vertices.empty() || (m_polylineFlags & (16 | 64)))
        return;
    for (const Vertex& v : m_vertices)
        if (!Finite({v.x, v.y, v.bulge}))
            return;
    if (m_callbacks.beginPath)
        m_callbacks.beginPath(m_user);
    if (m_callbacks.moveTo)
        m_callbacks.moveTo(m_vertices[0].x, m_vertices[0].y, m_user);
    for (size_t i = 1; i < m_vertices.size(); ++i) {
        if (m_vertices[i - 1].bulge != 0.0)
            EmitBulge(m_vertices[i - 1], m_vertices[i]);
        else if (m_callbacks.lineTo)
            m_callbacks.lineTo(m_vertices[i].x, m_vertices[i].y, m_user);
    }
    const bool closed = (m_polylineFlags & 1) != 0;
    if (closed && m_vertices.size() > 1 && m_vertices.back().bulge != 0.0)
        EmitBulge(m_vertices.back(), m_vertices.front());
    if (m_callbacks.endPath)
        m_callbacks.endPath(closed, m_user);
}

void CZR_DxfReader::EmitSpline()
{
    const unsigned p = m_splineDegree;
    if (p < 1 || p > kMaxSplineDegree || m_knots.empty())
        return;
    for (double v : m_knots)
        if (!std::isfinite(v))
            return;
    for (double v : m_controlPoints)
        if (!std::isfinite(v))
            return;
    for (size_t i = 1; i < m_knots.size(); ++i)
        if (m_knots[i] < m_knots[i - 1])
            return;
    // Only the spans whose p + 1 control points the entity has are drawn.
    const size_t controls = m_controlPoints.size() / 2;
    if (m_knots.size() < p + 2)
        return;
    const size_t n = std::min(controls, m_knots.size() - p - 1);
    if (n < p + 1)
        return;

    const double* t = m_knots.data();
    const double* P = m_controlPoints.data();
    double dx[kMaxSplineDegree + 1], dy[kMaxSplineDegree + 1];
    auto evaluate = [&](size_t k, double u, double& x, double& y) {
        for (size_t j = 0; j <= p; ++j) {
            dx[j] = P[2 * (j + k - p)];
            dy[j] = P[2 * (j + k - p) + 1];
        }
        for (size_t r = 1; r <= p; ++r)
            for (size_t j = p; j >= r; --j) {
                const double denominator = t[j + 1 + k - r] - t[j + k - p];
                const double alpha = denominator > 0.0 ? (u - t[j + k - p]) / denominator : 0.0;
                dx[j] = (1.0 - alpha) * dx[j - 1] + alpha * dx[j];
                dy[j] = (1.0 - alpha) * dy[j - 1] + alpha * dy[j];
            }
        x = dx[p];
        y = dy[p];
    };

    if (m_callbacks.beginPath)
        m_callbacks.beginPath(m_user);
    size_t lastSpan = 0;
    bool any = false;
    for (size_t k = p; k < n; ++k) {
        if (!(t[k + 1] > t[k]))
            continue;
        for (int s = 0; s < kSplineSamplesPerSpan; ++s) {
            const double u = t[k] + (t[k + 1] - t[k]) * s / kSplineSamplesPerSpan;
            double x, y;
            evaluate(k, u, x, y);
            if (m_callbacks.lineTo)
                m_callbacks.lineTo(x, y, m_user);
        }
        lastSpan = k;
        any = true;
    }
    if (any) { // the curve's own end point
        double x, y;
        evaluate(lastSpan, t[lastSpan + 1], x, y);
        if (m_callbacks.lineTo)
            m_callbacks.lineTo(x, y, m_user);
    }
    if (m_callbacks.endPath)
        m_callbacks.endPath((m_splineFlags & 1) != 0, m_user);
}
