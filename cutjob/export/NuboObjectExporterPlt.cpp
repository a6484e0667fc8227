#include "cutjob/export/NuboObjectExporterPlt.h"

#include "core/DocumentUnits.h"
#include "core/FilePath.h"
#include "cutjob/NuboOutputObjects.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// No curve is cut into more moves than this, whatever its length.
constexpr long long kMaxCurveMoves = 1000000;

// Truncation toward zero that stays in the range an int holds.
long long Truncated(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483648LL;
    return static_cast<long long>(value);
}

// Away from zero by a few units in the last place of a plotter coordinate.
double Nudged(double value)
{
    return value + (value >= 0 ? 1e-9 : -1e-9) * std::max(1.0, std::fabs(value));
}

void AppendInt(std::string& out, long long value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void AppendMove(std::string& out, const char* command, long long x, long long y)
{
    out += command;
    AppendInt(out, x);
    out += ',';
    AppendInt(out, y);
    out += ';';
}

} // namespace

void CZR_NuboObjectExporterPlt::Map(long long& x, long long& y) const
{
    switch (m_used.unitOrOrigin) {
    case 1:
        x = m_pageWidth - x;
        break;
    case 2:
        y = m_pageHeight - y;
        break;
    case 3:
        x = m_pageWidth - x;
        y = m_pageHeight - y;
        break;
    default:
        break;
    }
}

void CZR_NuboObjectExporterPlt::PenUp(long long x, long long y, std::string& out)
{
    Map(x, y);
    AppendMove(out, "PU", x, y);
}

void CZR_NuboObjectExporterPlt::PenDown(long long x, long long y, std::string& out)
{
    Map(x, y);
    AppendMove(out, "PD", x, y);
}

void CZR_NuboObjectExporterPlt::DrawCubic(double x1, double y1, double x2, double y2, double x3, double y3,
                                          std::string& out)
{
    const double x0 = static_cast<double>(m_lastX);
    const double y0 = static_cast<double>(m_lastY);
    CZR_CubicBezier curve(PointD{x0, y0}, PointD{x1, y1}, PointD{x2, y2}, PointD{x3, y3});
    const double length = curve.Length();
    double step = 40.0;
    if (m_used.curveResolution == 1)
        step = 30.0;
    else if (m_used.curveResolution == 2)
        step = 10.0;
    long long n = std::isfinite(length) ? static_cast<long long>(std::min(length / step, double(kMaxCurveMoves))) : 3;
    n = std::max(3LL, n);
    const double dt = 1.0 / static_cast<double>(n);
    double t = 0.0;
    for (long long i = 0; i < n; ++i) {
        t = std::min(1.0, t + dt);
        const double u = 1.0 - t;
        const double a = u * u * u;
        const double b = 3.0 * t * u * u;
        const double c = 3.0 * t * t * u;
        const double d = t * t * t;
        // The sum of the four terms falls a rounding error short of a whole number it stands on
        // (a straight line at y = 100 gives 99.99999...); that error is not truncated away.
        long long x = i + 1 == n ? Truncated(x3) : Truncated(Nudged(a * x0 + b * x1 + c * x2 + d * x3));
        long long y = i + 1 == n ? Truncated(y3) : Truncated(Nudged(a * y0 + b * y1 + c * y2 + d * y3));
        Map(x, y);
        AppendMove(out, "PD", x, y);
    }
    m_lastX = Truncated(x3);
    m_lastY = Truncated(y3);
}

bool CZR_NuboObjectExporterPlt::WriteObject(CZR_NuboObject* object, std::string& out)
{
    if (!object || !object->IsVisible())
        return false;
    if (object->GetKind() == kObjectKindImage)
        return true;
    if (object->GetChildCount() > 0) {
        for (const auto& child : object->GetChildren())
            WriteObject(child.get(), out);
        return true;
    }
    const CZR_NuboPathList* list = object->GetPathList(kOutlineDisplayed);
    if (!list)
        return true;
    const double k = m_used.plotterUnitsPerInch / kUnitsPerInch;
    int32_t style = kStyleNormal;
    object->GetStyle(style);
    const bool skipHoles = style == kStyleBlackout || style == kStyleShadowBlackout;
    for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
        if (subPath->IsEmpty() || (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole))
            continue;
        const auto& nodes = subPath->Nodes();
        size_t i = 0;
        while (i < nodes.size() && nodes[i]->IsControl())
            ++i;
        if (i >= nodes.size())
            continue;
        const long long firstX = Truncated(nodes[i]->x * k);
        const long long firstY = Truncated(nodes[i]->y * k);
        PenUp(firstX, firstY, out);
        m_lastX = firstX;
        m_lastY = firstY;
        for (++i; i < nodes.size();) {
            const CZR_NuboPathNode& node = *nodes[i];
            if (node.IsControl()) {
                if (nodes.size() - i < 3)
                    break;
                DrawCubic(node.x * k, node.y * k, nodes[i + 1]->x * k, nodes[i + 1]->y * k, nodes[i + 2]->x * k,
                          nodes[i + 2]->y * k, out);
                i += 3;
            } else {
                m_lastX = Truncated(node.x * k);
                m_lastY = Truncated(node.y * k);
                PenDown(m_lastX, m_lastY, out);
                ++i;
            }
        }
        if (subPath->closed && (m_lastX != firstX || m_lastY != firstY)) {
            PenDown(firstX, firstY, out);
            m_lastX = firstX;
            m_lastY = firstY;
        }
    }
    return true;
}

bool CZR_NuboObjectExporterPlt::BuildText(CZR_NuboDocument* document, CZR_NuboPage* page,
                                          const CZR_NuboExportOptions& options, std::string& out)
{
    m_document = document;
    m_page = page;
    m_used = options;
    m_options = &m_used;
    out.clear();
    if (!document || !page)
        return false;
    CZR_NuboOutputObjects output;
    NuboObjectList objects;
    PrepareExportObjects(*document, page, output, objects);

    double width = document->GetMatWidth() / 1000.0;
    double height = document->GetMatHeight() / 1000.0;
    if (document->GetOrientation() == kMatVertical)
        std::swap(width, height);
    m_used.pageWidth = width;
    m_used.pageHeight = height;
    m_pageWidth = Truncated(m_used.plotterUnitsPerInch * width);
    m_pageHeight = Truncated(m_used.plotterUnitsPerInch * height);

    out += "IN;VS";
    AppendInt(out, m_used.penVelocity);
    out += ",1;PW";
    char text[64];
    const double penWidth = std::isfinite(m_used.penWidth) ? m_used.penWidth : 0.0;
    const auto result = std::to_chars(text, text + sizeof text, penWidth, std::chars_format::fixed, 3);
    out.append(text, result.ec == std::errc() ? result.ptr : text);
    out += ",1;P0;";
    for (CZR_NuboObject* object : objects)
        WriteObject(object, out);
    out += "PU0,0;!PG;";
    return true;
}

bool CZR_NuboObjectExporterPlt::Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                                       const CZR_NuboExportOptions& options)
{
    std::string text;
    if (path.IsEmpty() || !BuildText(document, page, options, text))
        return false;
    return path.WriteAllBytes(text.data(), text.size());
}
