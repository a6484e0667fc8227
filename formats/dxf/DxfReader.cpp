#include "formats/dxf/DxfReader.h"

#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <numbers>
#include <sstream>
#include <string_view>
#include <unordered_set>

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2.0;
// A spline span that a cubic does not follow closely enough is halved, at most this often.
constexpr int kMaxSplineSplits = 10;
constexpr double kToleranceMillimetres = 0.01;

bool Finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

double DxfSweep(double start, double end, double turn)
{
    if (start == end || !std::isfinite(start) || !std::isfinite(end) || !(turn > 0.0))
        return 0.0;
    const double close = 1e-12 * turn;
    auto reduce = [turn](double v) {
        v = std::fmod(v, turn);
        return v < 0.0 ? v + turn : v;
    };
    const double s = reduce(start);
    double e = reduce(end);
    if (std::fabs(s - e) <= close || std::fabs(std::fabs(s - e) - turn) <= close)
        return turn; // whole turns apart
    if (e < s)
        e += turn;
    return e - s;
}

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

namespace {

// A number as dxflib reads it (a comma taken for the decimal point), in any locale.
double Number(const std::string& text)
{
    char buffer[64];
    size_t length = 0;
    for (char c : text) {
        if (length + 1 >= sizeof buffer)
            break;
        buffer[length++] = c == ',' ? '.' : c;
    }
    const char* begin = buffer;
    const char* end = buffer + length;
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0.0;
    if (std::from_chars(begin, end, value).ec != std::errc())
        return 0.0;
    return value;
}

int Integer(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin < end && *begin == '+')
        ++begin;
    int value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc())
        return 0;
    return value;
}

} // namespace

void CZR_DxfReader::Read(const std::vector<DxfGroup>& groups)
{
    DL_Dxf dxf;
    // dxflib reads its groups from a stream (its entity handlers look at the group it read last,
    // not at the one handed to processDXFGroup): the groups between two entities read here go to
    // it as one piece of ASCII text.
    std::string pending;
    auto passOn = [&] {
        if (pending.empty())
            return;
        std::istringstream stream(pending);
        try {
            while (dxf.readDxfGroups(stream, this)) {}
        } catch (const std::exception&) {
            // dxflib throws on some malformed values (a substring past the end of a value too
            // short for it): what it had not finished is left out and counted, and the rest of
            // the drawing still comes in.
            ++m_leftOut["damaged entities"];
        }
        pending.clear();
    };
    std::string section;
    for (size_t i = 0; i < groups.size();) {
        const DxfGroup& group = groups[i];
        if (group.code == 0) {
            if (group.value == "SECTION")
                section = i + 1 < groups.size() && groups[i + 1].code == 2 ? groups[i + 1].value : std::string();
            else if (group.value == "ENDSEC")
                section.clear();
            else if (section == "ENTITIES" || section == "BLOCKS") {
                size_t end = i + 1;
                while (end < groups.size() && groups[end].code != 0)
                    ++end;
                if (!IsImportedKind(group.value)) {
                    // Only counted: dxflib need not read it (a drawing of a million points
                    // would keep it busy for nothing).
                    ++m_leftOut[group.value];
                    i = end;
                    continue;
                }
                if (end < groups.size() && group.value == "DIMENSION") {
                    if (!pending.empty()) {
                        pending += "0\nNUBOVANT_READ_ELSEWHERE\n";
                        passOn();
                    }
                    Flush();
                    ReadDimension(groups.data() + i + 1, end - i - 1);
                    i = end;
                    continue;
                }
                if (end < groups.size() && (group.value == "LINE" || group.value == "ARC" || group.value == "CIRCLE" ||
                                            group.value == "LWPOLYLINE")) {
                    // dxflib finishes the entity before this one when it sees one of a kind it
                    // does not know.
                    if (!pending.empty()) {
                        pending += "0\nNUBOVANT_READ_ELSEWHERE\n";
                        passOn();
                    }
                    (void)ReadCommonEntity(group.value, groups.data() + i + 1, end - i - 1);
                    i = end;
                    continue;
                }
            }
        }
        pending += std::to_string(group.code);
        pending += '\n';
        pending += group.value;
        pending += '\n';
        ++i;
    }
    passOn();
    Flush(); // a file cut short keeps what was read before the break
}

bool CZR_DxfReader::IsImportedKind(const std::string& type)
{
    // Asked for every entity of the file, twice: a look-up, not a walk through the names.
    static const std::unordered_set<std::string_view> kImported = {
        "LINE",
        "ARC",
        "CIRCLE",
        "LWPOLYLINE",
        "POLYLINE",
        "VERTEX",
        "SEQEND",
        "SPLINE",
        "ELLIPSE",
        "SOLID",
        "TRACE",
        "HATCH",
        "INSERT",
        "3DFACE",
        "BLOCK",
        "ENDBLK",
        "DIMENSION",
        // Drawn nowhere: a view of the drawing, and the template an inserted block's attributes
        // are filled from.
        "VIEWPORT",
        "ATTDEF",
        // dxflib's marker for an entity read here instead.
        "NUBOVANT_READ_ELSEWHERE",
    };
    return type.empty() || kImported.count(type) != 0;
}

void CZR_DxfReader::ReadDimension(const DxfGroup* groups, size_t count)
{
    // The block lies in world coordinates already, whatever base point it names; only the
    // insertion point for copies of the dimension (group 12, in the entity's own coordinate
    // system) moves it, as AutoCAD and ezdxf place it.
    CZR_DxfInsert insert;
    insert.ownCoordinates = true;
    double extrusionZ = 1.0;
    for (size_t i = 0; i < count; ++i) {
        if (groups[i].code == 2)
            insert.name = groups[i].value;
        else if (groups[i].code == 12)
            insert.x = Number(groups[i].value);
        else if (groups[i].code == 22)
            insert.y = Number(groups[i].value);
        else if (groups[i].code == 230)
            extrusionZ = Number(groups[i].value);
    }
    if (extrusionZ < 0.0)
        insert.x = -insert.x;
    if (!std::isfinite(insert.x) || !std::isfinite(insert.y))
        insert.x = insert.y = 0.0;
    if (insert.name.empty() || !m_callbacks.insert)
        return;
    m_callbacks.insert(insert, m_user);
}

bool CZR_DxfReader::ReadCommonEntity(const std::string& type, const DxfGroup* groups, size_t count)
{
    double extrusion[3] = {0.0, 0.0, 1.0};
    double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int flags = 0;
    std::vector<Vertex>* vertices = nullptr;
    const bool lw = type == "LWPOLYLINE";
    std::vector<Vertex> lwVertices;
    if (lw) {
        lwVertices.reserve(count / 3);
        vertices = &lwVertices;
    }
    for (size_t i = 0; i < count; ++i) {
        const int code = groups[i].code;
        if (code >= 210 && code <= 230 && code % 10 == 0) {
            extrusion[(code - 210) / 10] = Number(groups[i].value);
        } else if (lw) {
            if (code == 10)
                lwVertices.push_back(Vertex{Number(groups[i].value), 0.0, 0.0});
            else if (code == 20 && !lwVertices.empty())
                lwVertices.back().y = Number(groups[i].value);
            else if (code == 42 && !lwVertices.empty())
                lwVertices.back().bulge = Number(groups[i].value);
            else if (code == 70)
                flags = Integer(groups[i].value);
        } else {
            // LINE: 10, 20, 11, 21; ARC and CIRCLE: 10, 20, 40, 50, 51
            switch (code) {
            case 10:
                v[0] = Number(groups[i].value);
                break;
            case 20:
                v[1] = Number(groups[i].value);
                break;
            case 11:
                v[2] = Number(groups[i].value);
                break;
            case 21:
                v[3] = Number(groups[i].value);
                break;
            case 40:
                v[4] = Number(groups[i].value);
                break;
            case 50:
                v[5] = Number(groups[i].value);
                break;
            case 51:
                v[6] = Number(groups[i].value);
                break;
            default:
                break;
            }
        }
    }
    setExtrusion(extrusion[0], extrusion[1], extrusion[2], 0.0);
    if (type == "LINE") {
        addLine(DL_LineData(v[0], v[1], 0.0, v[2], v[3], 0.0));
    } else if (type == "ARC") {
        addArc(DL_ArcData(v[0], v[1], 0.0, v[4], v[5], v[6]));
    } else if (type == "CIRCLE") {
        addCircle(DL_CircleData(v[0], v[1], 0.0, v[4]));
    } else if (vertices) {
        addPolyline(DL_PolylineData(static_cast<int>(vertices->size()), 0, 0, flags));
        for (const Vertex& vertex : *vertices)
            addVertex(DL_VertexData(vertex.x, vertex.y, 0.0, vertex.bulge));
        endEntity();
    }
    setExtrusion(0.0, 0.0, 1.0, 0.0);
    return true;
}

bool CZR_DxfReader::MirroredOcs()
{
    const DL_Extrusion* extrusion = getExtrusion();
    if (!extrusion)
        return false;
    const double* direction = extrusion->getDirection();
    return direction && direction[2] < 0.0;
}

double DxfUnitFactor(int units)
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

void CZR_DxfReader::setVariableInt(const std::string& key, int value, int)
{
    if (key == "$INSUNITS") {
        const double factor = DxfUnitFactor(value);
        m_tolerance = kToleranceMillimetres * 96.0 / 25.4 / (factor > 0.0 ? factor : 1.0);
    }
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
    // dxflib reports the end of a section before every entity as well, a POLYLINE's VERTEX
    // entities included: what was gathered is reported when its entity ends, or by the next
    // entity, block or the end of the file.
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
    // An arc without a radius is a point: nothing to cut.
    if (!Finite({data.cx, data.cy, data.radius, data.angle1, data.angle2}) || !(data.radius > 0.0) ||
        !m_callbacks.arc)
        return;
    const double toRadians = std::numbers::pi / 180.0;
    // Angles may lie anywhere, several turns out or below zero: the arc runs counter-clockwise
    // from the start angle over the sweep they define within one turn. Equal angles give nothing,
    // except an arc from 0 to 0, which has always been read as the whole circle.
    double sweep =
        data.angle1 == data.angle2 ? (data.angle2 == 0.0 ? 360.0 : 0.0) : DxfSweep(data.angle1, data.angle2, 360.0);
    if (!(sweep > 0.0))
        return;
    const double startDegrees = std::fmod(data.angle1, 360.0) + (std::fmod(data.angle1, 360.0) < 0.0 ? 360.0 : 0.0);
    const double start = startDegrees * toRadians;
    const double end = (startDegrees + sweep) * toRadians;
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
    } else if (m_inSpline || m_inHatch) {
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
    m_splineTangents[0] = data.tangentStartX;
    m_splineTangents[1] = data.tangentStartY;
    m_splineTangents[2] = data.tangentEndX;
    m_splineTangents[3] = data.tangentEndY;
    for (double& v : m_splineTangents)
        if (!std::isfinite(v))
            v = 0.0;
    m_knots.clear();
    m_controlPoints.clear();
    m_fitPoints.clear();
}

void CZR_DxfReader::addControlPoint(const DL_ControlPointData& data)
{
    if (m_inSpline) {
        m_controlPoints.push_back(data.x);
        m_controlPoints.push_back(data.y);
        m_controlPoints.push_back(data.w);
    }
}

void CZR_DxfReader::addFitPoint(const DL_FitPointData& data)
{
    if (m_inSpline) {
        m_fitPoints.push_back(data.x);
        m_fitPoints.push_back(data.y);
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
    if (!m_callbacks.insert || !Finite({data.ipx, data.ipy, data.sx, data.sy, data.angle, data.colSp, data.rowSp}))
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
        m_fitPoints.clear();
    }
    if (m_inHatch) {
        EndHatchLoop();
        m_inHatch = false;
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

bool CZR_DxfReader::SplineFromFitPoints()
{
    const size_t count = m_fitPoints.size() / 2;
    if (count < 2 || count > kMaxFitPoints)
        return false;
    for (double v : m_fitPoints)
        if (!std::isfinite(v))
            return false;
    const double* F = m_fitPoints.data();
    auto fx = [&](size_t i) { return F[2 * i]; };
    auto fy = [&](size_t i) { return F[2 * i + 1]; };
    if (count == 2) { // a straight piece
        m_splineDegree = 1;
        m_knots = {0, 0, 1, 1};
        m_controlPoints = {fx(0), fy(0), 1.0, fx(1), fy(1), 1.0};
        return true;
    }
    // Chord-length parameters in [0, 1].
    std::vector<double> t(count, 0.0);
    double total = 0.0;
    for (size_t i = 1; i < count; ++i) {
        total += std::hypot(fx(i) - fx(i - 1), fy(i) - fy(i - 1));
        t[i] = total;
    }
    if (!(total > 0.0) || !std::isfinite(total))
        return false;
    for (size_t i = 1; i < count; ++i)
        t[i] /= total;
    t[count - 1] = 1.0;
    for (size_t i = 1; i < count; ++i)
        if (!(t[i] > t[i - 1]))
            return false; // coincident fit points give no parameter

    // End derivatives: the given tangents, else five-point estimates, scaled to the chord.
    double start[2] = {m_splineTangents[0], m_splineTangents[1]};
    double end[2] = {m_splineTangents[2], m_splineTangents[3]};
    const bool given = (start[0] != 0.0 || start[1] != 0.0) && (end[0] != 0.0 || end[1] != 0.0);
    if (!given) {
        // q[k + 1] is the step from point k to point k + 1, extended by two steps at each end.
        const size_t n = count;
        std::vector<double> q(2 * (n + 3));
        auto Q = [&](long k) -> double* { return &q[2 * static_cast<size_t>(k + 1)]; };
        for (size_t k = 1; k < n; ++k) {
            Q(k)[0] = fx(k) - fx(k - 1);
            Q(k)[1] = fy(k) - fy(k - 1);
        }
        for (int c = 0; c < 2; ++c) {
            Q(0)[c] = 2.0 * Q(1)[c] - Q(2)[c];
            Q(n)[c] = 2.0 * Q(n - 1)[c] - Q(n - 2)[c];
            Q(n + 1)[c] = 2.0 * Q(n)[c] - Q(n - 1)[c];
            Q(-1)[c] = 2.0 * Q(0)[c] - Q(1)[c];
        }
        auto cross = [](const double* a, const double* b) { return std::fabs(a[0] * b[1] - a[1] * b[0]); };
        auto tangent = [&](long k, double out[2]) {
            const double v1 = cross(Q(k - 1), Q(k)), v2 = cross(Q(k + 1), Q(k + 2));
            const double alpha = v1 + v2 > 0.0 ? v1 / (v1 + v2) : 0.5;
            for (int c = 0; c < 2; ++c)
                out[c] = (1.0 - alpha) * Q(k)[c] + alpha * Q(k + 1)[c];
        };
        tangent(0, start);
        tangent(static_cast<long>(n) - 1, end);
    }
    for (double* v : {start, end}) {
        const double length = std::hypot(v[0], v[1]);
        if (!(length > 0.0))
            return false;
        v[0] *= total / length;
        v[1] *= total / length;
    }

    // Cubic, "natural" knots for the two extra control points: 0 0 0 0, t[1] .. t[n-1], 1 1 1 1.
    constexpr unsigned p = 3;
    const size_t controls = count + 2;
    std::vector<double> knots(4, 0.0);
    knots.insert(knots.end(), t.begin() + 1, t.end() - 1);
    knots.insert(knots.end(), 4, 1.0);
    // The basis functions at u: their values for the controls span - 3 .. span.
    auto basis = [&](double u, double out[4]) -> size_t {
        size_t span = p;
        while (span + 1 < controls && u >= knots[span + 1])
            ++span;
        double left[4], right[4];
        out[0] = 1.0;
        for (unsigned j = 1; j <= p; ++j) {
            left[j] = u - knots[span + 1 - j];
            right[j] = knots[span + j] - u;
            double saved = 0.0;
            for (unsigned r = 0; r < j; ++r) {
                const double denominator = right[r + 1] + left[j - r];
                const double temp = denominator != 0.0 ? out[r] / denominator : 0.0;
                out[r] = saved + right[r + 1] * temp;
                saved = left[j - r] * temp;
            }
            out[j] = saved;
        }
        return span;
    };
    // Rows: the curve at each fit point, with the two derivative rows after the first and before
    // the last: P1 - P0 = start · knot[4] / 3 and Pn+2 - Pn+1 = end · (1 - knot[n+2]) / 3.
    const size_t N = controls;
    std::vector<double> A(N * N, 0.0), B(2 * N, 0.0);
    size_t row = 0;
    auto fitRow = [&](size_t i) {
        double values[4];
        const size_t span = basis(t[i], values);
        for (unsigned j = 0; j <= p; ++j)
            A[row * N + span - p + j] = values[j];
        B[2 * row] = fx(i);
        B[2 * row + 1] = fy(i);
        ++row;
    };
    fitRow(0);
    A[row * N] = -1.0;
    A[row * N + 1] = 1.0;
    B[2 * row] = start[0] * knots[p + 1] / p;
    B[2 * row + 1] = start[1] * knots[p + 1] / p;
    ++row;
    for (size_t i = 1; i + 1 < count; ++i)
        fitRow(i);
    A[row * N + N - 2] = -1.0;
    A[row * N + N - 1] = 1.0;
    B[2 * row] = end[0] * (1.0 - knots[knots.size() - p - 2]) / p;
    B[2 * row + 1] = end[1] * (1.0 - knots[knots.size() - p - 2]) / p;
    ++row;
    fitRow(count - 1);
    // The system is banded: elimination with partial pivoting stays within a few rows and columns.
    constexpr size_t kBand = 8;
    for (size_t k = 0; k < N; ++k) {
        const size_t last = std::min(N, k + kBand);
        size_t pivot = k;
        for (size_t i = k + 1; i < last; ++i)
            if (std::fabs(A[i * N + k]) > std::fabs(A[pivot * N + k]))
                pivot = i;
        if (!(std::fabs(A[pivot * N + k]) > 1e-300))
            return false;
        if (pivot != k) {
            for (size_t j = 0; j < N; ++j)
                std::swap(A[k * N + j], A[pivot * N + j]);
            std::swap(B[2 * k], B[2 * pivot]);
            std::swap(B[2 * k + 1], B[2 * pivot + 1]);
        }
        const size_t lastColumn = std::min(N, k + 2 * kBand);
        for (size_t i = k + 1; i < last; ++i) {
            const double factor = A[i * N + k] / A[k * N + k];
            if (factor == 0.0)
                continue;
            for (size_t j = k; j < lastColumn; ++j)
                A[i * N + j] -= factor * A[k * N + j];
            B[2 * i] -= factor * B[2 * k];
            B[2 * i + 1] -= factor * B[2 * k + 1];
        }
    }
    m_controlPoints.assign(3 * N, 1.0);
    for (size_t k = N; k-- > 0;) {
        double x = B[2 * k], y = B[2 * k + 1];
        for (size_t j = k + 1; j < std::min(N, k + 2 * kBand); ++j) {
            x -= A[k * N + j] * m_controlPoints[3 * j];
            y -= A[k * N + j] * m_controlPoints[3 * j + 1];
        }
        m_controlPoints[3 * k] = x / A[k * N + k];
        m_controlPoints[3 * k + 1] = y / A[k * N + k];
        if (!Finite({m_controlPoints[3 * k], m_controlPoints[3 * k + 1]}))
            return false;
    }
    m_knots = std::move(knots);
    m_splineDegree = p;
    return true;
}

void CZR_DxfReader::EmitSplineCurve(bool ownPath)
{
    // Control points, when the entity has them, define the curve; fit points alone are
    // interpolated.
    if (m_controlPoints.empty() && !SplineFromFitPoints())
        return;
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
    // Weights that are missing or not positive make no rational curve: such a spline is drawn
    // with weight 1 throughout.
    const size_t controls = m_controlPoints.size() / 3;
    bool weighted = true;
    for (size_t i = 0; i < controls; ++i)
        weighted = weighted && m_controlPoints[3 * i + 2] > 0.0;
    // Only the spans whose p + 1 control points the entity has are drawn.
    if (m_knots.size() < p + 2)
        return;
    const size_t n = std::min(controls, m_knots.size() - p - 1);
    if (n < p + 1)
        return;

    const double* t = m_knots.data();
    std::vector<double> H(3 * controls);
    for (size_t i = 0; i < controls; ++i) {
        const double w = weighted ? m_controlPoints[3 * i + 2] : 1.0;
        H[3 * i] = m_controlPoints[3 * i] * w;
        H[3 * i + 1] = m_controlPoints[3 * i + 1] * w;
        H[3 * i + 2] = w;
    }
    // The Bézier points of span k are the blossom of the span at its own ends: point i takes the
    // span's start p - i times and its end i times.
    double d[3 * (kMaxSplineDegree + 1)];
    double bezier[3 * (kMaxSplineDegree + 1)];
    auto blossom = [&](size_t k, unsigned ends, double* out) {
        for (size_t j = 0; j <= p; ++j)
            for (int c = 0; c < 3; ++c)
                d[3 * j + c] = H[3 * (j + k - p) + c];
        for (size_t r = 1; r <= p; ++r) {
            const double u = r <= ends ? t[k + 1] : t[k];
            for (size_t j = p; j >= r; --j) {
                const double denominator = t[j + 1 + k - r] - t[j + k - p];
                const double alpha = denominator > 0.0 ? (u - t[j + k - p]) / denominator : 0.0;
                for (int c = 0; c < 3; ++c)
                    d[3 * j + c] = (1.0 - alpha) * d[3 * (j - 1) + c] + alpha * d[3 * j + c];
            }
        }
        for (int c = 0; c < 3; ++c)
            out[c] = d[3 * p + c];
    };

    if (ownPath && m_callbacks.beginPath)
        m_callbacks.beginPath(m_user);
    bool started = false;
    for (size_t k = p; k < n; ++k) {
        if (!(t[k + 1] > t[k]))
            continue;
        m_splineWork += 3.0 * (p + 1) * p * p;
        if (m_splineWork > kMaxSplineWork)
            break;
        for (unsigned i = 0; i <= p; ++i)
            blossom(k, i, bezier + 3 * i);
        if (!(bezier[2] > 0.0) || !(bezier[3 * p + 2] > 0.0))
            continue;
        if (!started) {
            if (!ownPath)
                HatchLoopPoint(bezier[0] / bezier[2], bezier[1] / bezier[2]);
            else if (m_callbacks.moveTo)
                m_callbacks.moveTo(bezier[0] / bezier[2], bezier[1] / bezier[2], m_user);
        }
        started = true;
        EmitBezier(bezier, p, 0);
    }
    if (ownPath && m_callbacks.endPath)
        m_callbacks.endPath((m_splineFlags & 1) != 0, m_user);
}

namespace {

// The point of a rational Bézier (homogeneous points) at t, by de Casteljau.
void RationalPoint(const double* h, unsigned degree, double t, double& x, double& y)
{
    double work[3 * (CZR_DxfReader::kMaxSplineDegree + 1)];
    std::memcpy(work, h, sizeof(double) * 3 * (degree + 1));
    for (unsigned r = 1; r <= degree; ++r)
        for (unsigned j = 0; j + r <= degree; ++j)
            for (int c = 0; c < 3; ++c)
                work[3 * j + c] = (1.0 - t) * work[3 * j + c] + t * work[3 * (j + 1) + c];
    x = work[0] / work[2];
    y = work[1] / work[2];
}

} // namespace

void CZR_DxfReader::EmitBezier(const double* h, unsigned p, int depth)
{
    auto X = [&](unsigned i) { return h[3 * i] / h[3 * i + 2]; };
    auto Y = [&](unsigned i) { return h[3 * i + 1] / h[3 * i + 2]; };
    bool polynomial = true;
    for (unsigned i = 1; i <= p; ++i)
        polynomial = polynomial && std::fabs(h[3 * i + 2] - h[2]) <= 1e-12 * std::fabs(h[2]);
    // Where a curve ends, for the boundary loops of a hatch.
    m_penX = X(p);
    m_penY = Y(p);
    if (polynomial && p == 1) {
        if (m_callbacks.lineTo)
            m_callbacks.lineTo(X(1), Y(1), m_user);
        return;
    }
    if (polynomial && p == 2) { // raised to a cubic without change
        if (m_callbacks.cubicTo)
            m_callbacks.cubicTo(X(0) + 2.0 / 3.0 * (X(1) - X(0)), Y(0) + 2.0 / 3.0 * (Y(1) - Y(0)),
                                X(2) + 2.0 / 3.0 * (X(1) - X(2)), Y(2) + 2.0 / 3.0 * (Y(1) - Y(2)), X(2), Y(2), m_user);
        return;
    }
    if (polynomial && p == 3) {
        if (m_callbacks.cubicTo)
            m_callbacks.cubicTo(X(1), Y(1), X(2), Y(2), X(3), Y(3), m_user);
        return;
    }
    // The cubic with the curve's ends and end tangents; where it strays, each half is fitted.
    const double w0 = h[2], w1 = h[5], wq = h[3 * (p - 1) + 2], wp = h[3 * p + 2];
    const double x1 = X(0) + p * (w1 / w0) * (X(1) - X(0)) / 3.0;
    const double y1 = Y(0) + p * (w1 / w0) * (Y(1) - Y(0)) / 3.0;
    const double x2 = X(p) - p * (wq / wp) * (X(p) - X(p - 1)) / 3.0;
    const double y2 = Y(p) - p * (wq / wp) * (Y(p) - Y(p - 1)) / 3.0;
    bool close = true;
    m_splineWork += 16.0 * 3.0 * (p + 1) * (p + 1);
    if (depth < kMaxSplineSplits && m_splineWork <= kMaxSplineWork) {
        for (int i = 1; i < 16 && close; ++i) {
            const double s = i / 16.0, u = 1.0 - s;
            double cx, cy;
            RationalPoint(h, p, s, cx, cy);
            const double bx = u * u * u * X(0) + 3 * u * u * s * x1 + 3 * u * s * s * x2 + s * s * s * X(p);
            const double by = u * u * u * Y(0) + 3 * u * u * s * y1 + 3 * u * s * s * y2 + s * s * s * Y(p);
            close = std::hypot(bx - cx, by - cy) <= m_tolerance;
        }
    }
    if (close || !Finite({x1, y1, x2, y2})) {
        if (m_callbacks.cubicTo)
            m_callbacks.cubicTo(x1, y1, x2, y2, X(p), Y(p), m_user);
        return;
    }
    // Halve by de Casteljau: the left half's points are the first of each level, the right
    // half's the last.
    double work[3 * (kMaxSplineDegree + 1)], left[3 * (kMaxSplineDegree + 1)], right[3 * (kMaxSplineDegree + 1)];
    std::memcpy(work, h, sizeof(double) * 3 * (p + 1));
    for (int c = 0; c < 3; ++c) {
        left[c] = work[c];
        right[3 * p + c] = work[3 * p + c];
    }
    for (unsigned r = 1; r <= p; ++r) {
        for (unsigned j = 0; j + r <= p; ++j)
            for (int c = 0; c < 3; ++c)
                work[3 * j + c] = 0.5 * (work[3 * j + c] + work[3 * (j + 1) + c]);
        for (int c = 0; c < 3; ++c) {
            left[3 * r + c] = work[c];
            right[3 * (p - r) + c] = work[3 * (p - r) + c];
        }
    }
    EmitBezier(left, p, depth + 1);
    EmitBezier(right, p, depth + 1);
}

void CZR_DxfReader::EmitEllipse(double cx, double cy, double mx, double my, double nx, double ny, double start,
                                double sweep)
{
    // A quarter-turn cubic strays by 0.027 % of the longer axis, a piece of half the turn by a 64th
    // of that: a large ellipse takes as many pieces as keep it within the flattening tolerance.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kQuarterTurn - 1e-9)));
    const double axis = std::max(std::hypot(mx, my), std::hypot(nx, ny));
    while (pieces < 256 && axis * 2.7e-4 * std::pow(std::fabs(sweep) / pieces / kQuarterTurn, 6) > m_tolerance)
        pieces *= 2;
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    for (int i = 0; i < pieces; ++i) {
        const double a0 = start + step * i, a1 = start + step * (i + 1);
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        const double x0 = cx + c0 * mx + s0 * nx, y0 = cy + c0 * my + s0 * ny;
        const double x3 = cx + c1 * mx + s1 * nx, y3 = cy + c1 * my + s1 * ny;
        const double dx0 = -s0 * mx + c0 * nx, dy0 = -s0 * my + c0 * ny;
        const double dx1 = -s1 * mx + c1 * nx, dy1 = -s1 * my + c1 * ny;
        if (m_callbacks.cubicTo)
            m_callbacks.cubicTo(x0 + k * dx0, y0 + k * dy0, x3 - k * dx1, y3 - k * dy1, x3, y3, m_user);
        m_penX = x3;
        m_penY = y3;
    }
}

void CZR_DxfReader::addEllipse(const DL_EllipseData& data)
{
    Flush();
    if (!Finite({data.cx, data.cy, data.mx, data.my, data.ratio, data.angle1, data.angle2}) || !(data.ratio > 0.0) ||
        (data.mx == 0.0 && data.my == 0.0))
        return;
    // Centre and axis are world coordinates; an upside-down extrusion turns the minor axis, so
    // the parameter runs clockwise.
    const double side = MirroredOcs() ? -1.0 : 1.0;
    const double nx = -side * data.ratio * data.my, ny = side * data.ratio * data.mx;
    const double sweep = DxfSweep(data.angle1, data.angle2, 2.0 * std::numbers::pi);
    if (!(sweep > 0.0))
        return;
    const double c = std::cos(data.angle1), s = std::sin(data.angle1);
    if (m_callbacks.beginPath)
        m_callbacks.beginPath(m_user);
    if (m_callbacks.moveTo)
        m_callbacks.moveTo(data.cx + c * data.mx + s * nx, data.cy + c * data.my + s * ny, m_user);
    EmitEllipse(data.cx, data.cy, data.mx, data.my, nx, ny, data.angle1, sweep);
    if (m_callbacks.endPath)
        m_callbacks.endPath(sweep >= 2.0 * std::numbers::pi, m_user);
}

void CZR_DxfReader::addSolid(const DL_SolidData& data)
{
    addTrace(data);
}

void CZR_DxfReader::addTrace(const DL_TraceData& data)
{
    Flush();
    for (int i = 0; i < 4; ++i)
        if (!Finite({data.x[i], data.y[i]}))
            return;
    // The corners run 1, 2, 4, 3 around the outline; a third corner equal to the fourth makes a
    // triangle.
    const double sign = MirroredOcs() ? -1.0 : 1.0;
    const int order[4] = {0, 1, 3, 2};
    const bool triangle = data.x[2] == data.x[3] && data.y[2] == data.y[3];
    if (m_callbacks.beginPath)
        m_callbacks.beginPath(m_user);
    if (m_callbacks.moveTo)
        m_callbacks.moveTo(sign * data.x[0], data.y[0], m_user);
    for (int i = 1; i < 4; ++i) {
        if (triangle && order[i] == 3)
            continue;
        if (m_callbacks.lineTo)
            m_callbacks.lineTo(sign * data.x[order[i]], data.y[order[i]], m_user);
    }
    if (m_callbacks.endPath)
        m_callbacks.endPath(true, m_user);
}

void CZR_DxfReader::add3dFace(const DL_3dFaceData& data)
{
    Flush();
    for (int i = 0; i < 4; ++i)
        if (!Finite({data.x[i], data.y[i]}))
            return;
    // World coordinates, corners in order around the face; the cutter gets its outline seen from
    // above. A fourth corner equal to the third makes a triangle.
    const bool triangle = data.x[2] == data.x[3] && data.y[2] == data.y[3];
    if (m_callbacks.beginPath)
        m_callbacks.beginPath(m_user);
    if (m_callbacks.moveTo)
        m_callbacks.moveTo(data.x[0], data.y[0], m_user);
    for (int i = 1; i < (triangle ? 3 : 4); ++i)
        if (m_callbacks.lineTo)
            m_callbacks.lineTo(data.x[i], data.y[i], m_user);
    if (m_callbacks.endPath)
        m_callbacks.endPath(true, m_user);
}

void CZR_DxfReader::addHatch(const DL_HatchData&)
{
    Flush();
    m_inHatch = true;
    m_hatchMirrored = MirroredOcs();
    m_inHatchLoop = m_hatchLoopStarted = false;
}

void CZR_DxfReader::EndHatchLoop()
{
    if (m_inHatchLoop && m_hatchLoopStarted && m_callbacks.endPath)
        m_callbacks.endPath(true, m_user);
    m_inHatchLoop = m_hatchLoopStarted = false;
}

void CZR_DxfReader::addHatchLoop(const DL_HatchLoopData&)
{
    if (!m_inHatch)
        return;
    EndHatchLoop();
    m_inHatchLoop = true;
}

void CZR_DxfReader::addHatchEdge(const DL_HatchEdgeData& edge)
{
    if (!m_inHatch || !m_inHatchLoop)
        return;
    const double sign = m_hatchMirrored ? -1.0 : 1.0;
    auto startAt = [&](double x, double y) { HatchLoopPoint(sign * x, y); };
    switch (edge.type) {
    case 1:
        if (!Finite({edge.x1, edge.y1, edge.x2, edge.y2}))
            return;
        startAt(edge.x1, edge.y1);
        if (m_callbacks.lineTo)
            m_callbacks.lineTo(sign * edge.x2, edge.y2, m_user);
        m_penX = sign * edge.x2;
        m_penY = edge.y2;
        break;
    case 2:
    case 3: {
        if (!Finite({edge.cx, edge.cy, edge.angle1, edge.angle2}))
            return;
        double mx, my, ratio;
        if (edge.type == 2) {
            if (!Finite({edge.radius}) || !(edge.radius > 0.0))
                return;
            mx = edge.radius, my = 0.0, ratio = 1.0;
        } else {
            if (!Finite({edge.mx, edge.my, edge.ratio}) || !(edge.ratio > 0.0))
                return;
            mx = edge.mx, my = edge.my, ratio = edge.ratio;
        }
        // A clockwise edge keeps its angles counter-clockwise in the file, mirrored.
        double a0 = edge.angle1, a1 = edge.angle2;
        if (!edge.ccw) {
            a0 = -a0;
            a1 = -a1;
        }
        if (edge.type == 3) {
            // An ellipse edge gives angles, not parameters: the parameter of the point seen at
            // angle a from the centre, whole turns kept.
            auto parameter = [ratio](double a) {
                return a - std::atan2(std::sin(a), std::cos(a)) + std::atan2(std::sin(a) / ratio, std::cos(a));
            };
            a0 = parameter(a0);
            a1 = parameter(a1);
        }
        const double sweep = DxfSweep(edge.ccw ? a0 : a1, edge.ccw ? a1 : a0, 2.0 * std::numbers::pi);
        const double nx = -ratio * my, ny = ratio * mx;
        const double cx = sign * edge.cx;
        const double mxs = sign * mx, nxs = sign * nx;
        const double c = std::cos(a0), s = std::sin(a0);
        startAt(edge.cx + (c * mx + s * nx), edge.cy + c * my + s * ny);
        EmitEllipse(cx, edge.cy, mxs, my, nxs, ny, a0, edge.ccw ? sweep : -sweep);
        break;
    }
    case 0: { // a polyline loop: x, y and bulge per vertex, closed
        std::vector<Vertex> vertices;
        for (const std::vector<double>& v : edge.vertices) {
            if (v.size() < 2 || !Finite({v[0], v[1]}))
                return;
            const double bulge = v.size() > 2 && std::isfinite(v[2]) ? v[2] : 0.0;
            vertices.push_back(Vertex{sign * v[0], v[1], sign * bulge});
        }
        if (vertices.empty())
            return;
        startAt(sign * vertices[0].x, vertices[0].y);
        for (size_t i = 0; i < vertices.size(); ++i) {
            const Vertex& from = vertices[i];
            const Vertex& to = vertices[(i + 1) % vertices.size()];
            if (i + 1 == vertices.size() && from.bulge == 0.0)
                break; // the loop's end closes it
            if (from.bulge != 0.0)
                EmitBulge(from, to);
            else if (m_callbacks.lineTo)
                m_callbacks.lineTo(to.x, to.y, m_user);
        }
        break;
    }
    case 4: { // a spline, by control points or by fit points alone
        if (edge.degree < 1 || edge.degree > kMaxSplineDegree)
            return;
        m_splineDegree = edge.degree;
        m_splineFlags = 0;
        for (double& v : m_splineTangents)
            v = 0.0; // the edge's tangents are not reliably read
        m_knots = edge.knots;
        m_controlPoints.clear();
        m_fitPoints.clear();
        for (size_t i = 0; i < edge.controlPoints.size(); ++i) {
            const std::vector<double>& point = edge.controlPoints[i];
            if (point.size() < 2)
                return;
            const double w = edge.rational && i < edge.weights.size() ? edge.weights[i] : 1.0;
            m_controlPoints.insert(m_controlPoints.end(), {sign * point[0], point[1], w});
        }
        for (const std::vector<double>& point : edge.fitPoints) {
            if (point.size() < 2)
                return;
            m_fitPoints.insert(m_fitPoints.end(), {sign * point[0], point[1]});
        }
        EmitSplineCurve(false);
        m_knots.clear();
        m_controlPoints.clear();
        m_fitPoints.clear();
        break;
    }
    default:
        break;
    }
}

void CZR_DxfReader::HatchLoopPoint(double x, double y)
{
    // An edge that does not start where the one before it ended begins another loop of the
    // boundary (a path of edges may hold several), instead of a line across to it.
    if (m_hatchLoopStarted && !(std::hypot(x - m_penX, y - m_penY) <= m_tolerance)) {
        if (m_callbacks.endPath)
            m_callbacks.endPath(true, m_user);
        m_hatchLoopStarted = false;
    }
    m_penX = x;
    m_penY = y;
    if (!m_hatchLoopStarted) {
        if (m_callbacks.beginPath)
            m_callbacks.beginPath(m_user);
        if (m_callbacks.moveTo)
            m_callbacks.moveTo(x, y, m_user);
        m_hatchLoopStarted = true;
    } else if (m_callbacks.lineTo) {
        m_callbacks.lineTo(x, y, m_user);
    }
}
