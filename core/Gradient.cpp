#include "core/Gradient.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"

#include <algorithm>
#include <cmath>

namespace {

// Every constructed gradient takes the next number; the first gets 1.
int32_t g_gradientCounter = 0;

std::vector<std::unique_ptr<GradientPresetList>> g_presetLists;

// Offsets and opacities from files: anything but a number in 0..1 would upset the sorting or cairo.
float UnitValue(double value, float fallback)
{
    if (std::isnan(value))
        return fallback;
    return float(std::clamp(value, 0.0, 1.0));
}

// The integer part of a coordinate, for the halving in FitToBounds; what is no number or out of
// range counts as 0 or the nearest limit.
int32_t IntegerPart(double value)
{
    if (std::isnan(value))
        return 0;
    return int32_t(std::clamp(std::trunc(value), double(INT32_MIN), double(INT32_MAX)));
}

void SetAll(GradientGeometry& initial, GradientGeometry& applied, GradientGeometry& display,
            const GradientGeometry& value)
{
    initial = value;
    applied = value;
    display = value;
}

GradientGeometry Mapped(const GradientGeometry& g, const GradientMatrix& m)
{
    return GradientGeometry{m.Apply(g.start), m.Apply(g.end), m.Apply(g.radius1), m.Apply(g.radius2)};
}

bool SamePoint(const GradientPoint& a, const GradientPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

bool NameIs(const XmlValue& value, const char16_t* name)
{
    WideStringBuffer actual;
    return value.GetName(actual) && actual.Equals(name, true);
}

} // namespace

GradientMatrix GradientMatrix::Multiply(const GradientMatrix& a, const GradientMatrix& b)
{
    GradientMatrix out;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.m[row][column] =
                a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] + a.m[row][2] * b.m[2][column];
    return out;
}

GradientPoint GradientMatrix::Apply(const GradientPoint& p) const
{
    return GradientPoint{m[0][0] * p.x + m[1][0] * p.y + m[2][0], m[0][1] * p.x + m[1][1] * p.y + m[2][1]};
}

CZR_NuboGradient::CZR_NuboGradient(bool isBuiltIn) : id(++g_gradientCounter), builtIn(isBuiltIn)
{
    SetStop(0x000000, 0.0f, 1.0f);
    SetStop(0xFFFFFF, 1.0f, 1.0f);
}

CZR_NuboGradient::~CZR_NuboGradient() = default;

void CZR_NuboGradient::ClearStops()
{
    m_stops.clear();
}

void CZR_NuboGradient::SortStops()
{
    std::stable_sort(m_stops.begin(), m_stops.end(),
                     [](const auto& a, const auto& b) { return a->offset < b->offset; });
}

void CZR_NuboGradient::CopyFrom(const CZR_NuboGradient& other)
{
    if (&other == this)
        return;
    ClearStops();
    type = other.type;
    applied = other.applied;
    display = other.display;
    initial = other.initial;
    id = other.id;
    name = other.name;
    filePath = other.filePath;
    builtIn = other.builtIn;
    matrix = other.matrix;
    savedMatrix = other.savedMatrix;
    std::vector<CZR_NuboGradientStop> stops;
    stops.reserve(other.m_stops.size());
    for (const auto& stop : other.m_stops)
        stops.push_back(*stop);
    ReplaceStops(std::move(stops));
}

bool CZR_NuboGradient::Equals(const CZR_NuboGradient& other) const
{
    if (m_stops.size() != other.m_stops.size() || type != other.type ||
        !SamePoint(initial.start, other.initial.start) || !SamePoint(initial.end, other.initial.end))
        return false;
    if (type == kGradientRadial &&
        (!SamePoint(initial.radius1, other.initial.radius1) || !SamePoint(initial.radius2, other.initial.radius2)))
        return false;
    for (size_t i = 0; i < m_stops.size(); ++i) {
        const CZR_NuboGradientStop& a = *m_stops[i];
        const CZR_NuboGradientStop& b = *other.m_stops[i];
        if (a.offset != b.offset || a.color != b.color || a.opacity != b.opacity)
            return false;
    }
    return true;
}

CZR_NuboGradientStop* CZR_NuboGradient::SetStop(COLORREF color, float offset, float opacity)
{
    if (std::isnan(offset))
        offset = 0.0f;
    // The list is kept sorted, so the stop of an equal offset (the first of them) and the place
    // of a new one are found by halving: many stops in a row cost no rescans and no re-sorts.
    const auto at = std::lower_bound(m_stops.begin(), m_stops.end(), offset,
                                     [](const auto& stop, float value) { return stop->offset < value; });
    if (at != m_stops.end() && (*at)->offset == offset) {
        (*at)->color = color;
        (*at)->opacity = opacity;
        return at->get();
    }
    return m_stops.insert(at, std::make_unique<CZR_NuboGradientStop>(CZR_NuboGradientStop{offset, color, opacity}))
        ->get();
}

void CZR_NuboGradient::ReplaceStops(std::vector<CZR_NuboGradientStop> stops)
{
    for (CZR_NuboGradientStop& stop : stops)
        if (std::isnan(stop.offset))
            stop.offset = 0.0f;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const CZR_NuboGradientStop& a, const CZR_NuboGradientStop& b) { return a.offset < b.offset; });
    m_stops.clear();
    m_stops.reserve(stops.size());
    for (const CZR_NuboGradientStop& stop : stops) {
        // As SetStop one by one: a later stop of an equal offset recolours the earlier one.
        if (!m_stops.empty() && m_stops.back()->offset == stop.offset) {
            m_stops.back()->color = stop.color;
            m_stops.back()->opacity = stop.opacity;
        } else {
            m_stops.push_back(std::make_unique<CZR_NuboGradientStop>(stop));
        }
    }
}

CZR_NuboGradientStop* CZR_NuboGradient::InsertStop(float offset)
{
    if (std::isnan(offset))
        return nullptr;
    COLORREF color = 0;
    if (!m_stops.empty()) {
        if (offset <= m_stops.front()->offset) {
            color = m_stops.front()->color;
        } else if (offset >= m_stops.back()->offset) {
            color = m_stops.back()->color;
        } else {
            size_t next = 0;
            while (m_stops[next]->offset < offset)
                ++next;
            const CZR_NuboGradientStop& n = *m_stops[next];
            const CZR_NuboGradientStop& p = *m_stops[next - 1];
            color = p.color;
            if (n.color != p.color) {
                const float f = (offset - p.offset) / (n.offset - p.offset);
                auto channel = [f](COLORREF from, COLORREF to, int shift) {
                    const int a = int((from >> shift) & 0xFF);
                    const int b = int((to >> shift) & 0xFF);
                    return COLORREF(a + int(float(b - a) * f)) << shift;
                };
                color = channel(p.color, n.color, 0) | channel(p.color, n.color, 8) | channel(p.color, n.color, 16);
            }
        }
    }
    m_stops.push_back(std::make_unique<CZR_NuboGradientStop>(CZR_NuboGradientStop{offset, color, 1.0f}));
    CZR_NuboGradientStop* added = m_stops.back().get();
    SortStops();
    return added;
}

CZR_NuboGradientStop* CZR_NuboGradient::RemoveStop(CZR_NuboGradientStop* stop)
{
    CZR_NuboGradientStop* first = m_stops.empty() ? nullptr : m_stops.front().get();
    if (m_stops.size() <= 2)
        return first;
    for (size_t i = 0; i < m_stops.size(); ++i) {
        if (m_stops[i].get() != stop)
            continue;
        m_stops.erase(m_stops.begin() + std::ptrdiff_t(i));
        return i == 0 ? m_stops.front().get() : m_stops[i - 1].get();
    }
    return first;
}

void CZR_NuboGradient::Reverse()
{
    std::reverse(m_stops.begin(), m_stops.end());
    for (const auto& stop : m_stops)
        stop->offset = 1.0f - stop->offset;
}

void CZR_NuboGradient::SetLinear(double x1, double y1, double x2, double y2)
{
    for (GradientGeometry* g : {&initial, &applied, &display}) {
        g->start = GradientPoint{x1, y1};
        g->end = GradientPoint{x2, y2};
    }
}

void CZR_NuboGradient::SetRadial(double cx0, double cy0, double r0, double cx1, double cy1, double r1)
{
    SetAll(initial, applied, display, GradientGeometry{{cx0, cy0}, {cx1, cy1}, {cx0 + r0, cy0}, {cx1 + r1, cy1}});
}

void CZR_NuboGradient::SetFromInches(double x1, double y1, double x2, double y2)
{
    const GradientPoint first{x1 * kUnitsPerInch, y1 * kUnitsPerInch};
    const GradientPoint second{x2 * kUnitsPerInch, y2 * kUnitsPerInch};
    for (GradientGeometry* g : {&initial, &applied, &display}) {
        if (type == kGradientLinear) {
            g->start = first;
            g->end = second;
        } else {
            g->start = first;
            g->end = first;
            g->radius1 = first;
            g->radius2 = second;
        }
    }
    matrix = GradientMatrix();
}

void CZR_NuboGradient::ResetTransform()
{
    matrix = resetMatrix;
    applied = Mapped(initial, matrix);
    display = applied;
}

void CZR_NuboGradient::Transform(const GradientMatrix& t, uint32_t flags)
{
    const bool commit = (flags & kGradientTransformCommit) != 0;
    if (commit)
        matrix = GradientMatrix::Multiply(matrix, t);
    display = Mapped(applied, t);
    if (commit)
        applied = display;
}

void CZR_NuboGradient::Rebase()
{
    applied = display;
    initial = display;
    const double a = matrix.m[0][0], b = matrix.m[0][1], c = matrix.m[1][0], d = matrix.m[1][1];
    const double determinant = a * d - b * c;
    const double largest = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
    matrix = GradientMatrix();
    if (!std::isfinite(determinant) || !(std::fabs(determinant) > 1e-9 * largest * largest))
        return;
    GradientMatrix inverse;
    inverse.m[0][0] = d / determinant;
    inverse.m[0][1] = -b / determinant;
    inverse.m[1][0] = -c / determinant;
    inverse.m[1][1] = a / determinant;
    const GradientGeometry back = Mapped(display, inverse);
    for (const GradientPoint& p : {back.start, back.end, back.radius1, back.radius2})
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
    initial = back;
    matrix.m[0][0] = a;
    matrix.m[0][1] = b;
    matrix.m[1][0] = c;
    matrix.m[1][1] = d;
}

void CZR_NuboGradient::FitToBounds(double left, double top, double right, double bottom)
{
    PlaceInBox(left, top, right, bottom, IntegerPart(right - left) >> 1, IntegerPart(bottom - top) >> 1);
}

void CZR_NuboGradient::FitToRect(const RECT& rect)
{
    PlaceInBox(rect.left, rect.top, rect.right, rect.bottom, int32_t((int64_t(rect.right) - rect.left) >> 1),
               int32_t((int64_t(rect.bottom) - rect.top) >> 1));
}

void CZR_NuboGradient::PlaceInBox(double left, double top, double right, double, int32_t halfWidth, int32_t halfHeight)
{
    if (type == kGradientRadial) {
        const GradientPoint centre{left + halfWidth, top + halfHeight};
        initial.start = centre;
        initial.end = centre;
        initial.radius1 = centre;
        initial.radius2 = GradientPoint{right, centre.y};
    } else {
        initial.start = GradientPoint{left, top + halfHeight};
        initial.end = GradientPoint{right, top + halfHeight};
    }
    applied = initial;
    display = applied;
    matrix = GradientMatrix();
}

void CZR_NuboGradient::FillRect(CZR_NuboGraphicsContext& context, const RECT& rect)
{
    // The painting needs the gradient fitted to the rectangle; everything is put back afterwards,
    // the saved matrix included, so a preview never changes what the project files store.
    const GradientGeometry keptInitial = initial, keptApplied = applied, keptDisplay = display;
    const GradientMatrix keptMatrix = matrix;
    FitToRect(rect);
    context.AddRect(rect);
    context.FillGradient(*this, false, 1.0);
    initial = keptInitial;
    applied = keptApplied;
    display = keptDisplay;
    matrix = keptMatrix;
}

bool CZR_NuboGradient::Save(const FilePath* path)
{
    if (path)
        filePath = *path;
    XmlWriterOptions options;
    options.header = true;
    CZR_XmlWriter writer;
    if (!writer.Open(filePath, options, true))
        return false;
    writer.WriteNarrow("<gradient name=\"");
    writer.WriteEscapedString(name);
    writer.WriteNarrow("\" type=\"");
    writer.WriteNarrow(type == kGradientLinear ? "linear" : type == kGradientRadial ? "radial" : "");
    writer.WriteNarrow("\" >\n");
    for (const auto& stop : m_stops) {
        writer.WriteNarrow("<stop offset=\"").WriteFloat(stop->offset);
        writer.WriteNarrow("\" color=\"").WriteULong(stop->color);
        writer.WriteNarrow("\" opacity=\"").WriteFloat(stop->opacity);
        writer.WriteNarrow("\" />\n");
    }
    writer.WriteNarrow("</gradient>\n");
    return writer.Close();
}

bool CZR_NuboGradient::Load(const FilePath& path)
{
    CZR_XmlReader reader;
    XmlValue root;
    if (!reader.OpenFile(path) || !reader.GetRoot(root))
        return false;
    // The stops are gathered and sorted once: inserted one by one into the sorted list, a file of
    // many stops out of order would take time growing with the square of their number.
    std::vector<CZR_NuboGradientStop> read;
    XmlChildList gradients;
    gradients.Attach(root.node);
    for (int32_t i = 0; i < gradients.count; ++i) {
        XmlValue gradientValue;
        if (!gradients.GetChild(i, gradientValue) || !NameIs(gradientValue, u"gradient"))
            continue;
        const XmlElement gradient(gradientValue);
        XmlValue attribute;
        if (gradient.GetAttribute("name", attribute))
            name.Assign(attribute.GetWString().c_str());
        XmlValue typeValue;
        if (gradient.GetAttribute("type", typeValue)) {
            const std::u16string text = typeValue.GetWString();
            if (WideCompareNoCase(text.c_str(), u"linear") == 0)
                type = kGradientLinear;
            else if (WideCompareNoCase(text.c_str(), u"radial") == 0)
                type = kGradientRadial;
        }
        XmlChildList stops;
        stops.Attach(gradientValue.node);
        for (int32_t s = 0; s < stops.count; ++s) {
            XmlValue stopValue;
            if (!stops.GetChild(s, stopValue) || !NameIs(stopValue, u"stop"))
                continue;
            const XmlElement stop(stopValue);
            XmlValue offset, color, opacity;
            stop.GetAttribute("offset", offset);
            stop.GetAttribute("color", color);
            stop.GetAttribute("opacity", opacity);
            read.push_back(CZR_NuboGradientStop{UnitValue(offset.GetDouble(0.0), 0.0f), color.GetUInt(),
                                                UnitValue(opacity.GetDouble(1.0), 0.0f)});
        }
    }
    ReplaceStops(std::move(read));
    filePath = path;
    return true;
}

// --- Presets

void GradientPresetList::AddDefaults()
{
    auto linear = std::make_unique<CZR_NuboGradient>(true);
    linear->name.Assign(u"BW Linear");
    current = linear.get();
    gradients.push_back(std::move(linear));
    auto radial = std::make_unique<CZR_NuboGradient>(true);
    radial->name.Assign(u"BW Radial");
    radial->type = kGradientRadial;
    gradients.push_back(std::move(radial));
}

void GradientPresetList::Reset()
{
    current = nullptr;
    gradients.clear();
    AddDefaults();
}

bool GradientPresetList::RemoveById(int32_t id)
{
    for (auto it = gradients.begin(); it != gradients.end(); ++it) {
        if ((*it)->id != id)
            continue;
        if (current == it->get())
            current = nullptr;
        gradients.erase(it);
        return true;
    }
    return false;
}

bool GradientPresetList::IsNameFree(const char16_t* name) const
{
    if (!name)
        return true;
    for (const auto& gradient : gradients) {
        if (!gradient->builtIn && gradient->name.GetText() && WideCompareNoCase(gradient->name.GetText(), name) == 0)
            return false;
    }
    return true;
}

bool GradientPresetList::LoadFolder(const FilePath& folder)
{
    FilePathList entries;
    // A missing or unreadable folder simply adds no gradients.
    (void)folder.ListFolder(entries);
    // Directory listings come in no particular order here; by name the presets keep their place.
    entries.SortByName();
    for (size_t i = 0; i < entries.Count(); ++i) {
        const FilePath& entry = *entries.Get(i);
        if (WideCompareNoCase(entry.GetExtension().c_str(), u"grad") != 0 || entry.IsFolder())
            continue;
        auto gradient = std::make_unique<CZR_NuboGradient>(false);
        if (gradient->Load(entry))
            gradients.push_back(std::move(gradient));
    }
    return true;
}

GradientPresetList* CreateGradientPresetList()
{
    if (FindGradientPresetList())
        return nullptr;
    g_presetLists.push_back(std::make_unique<GradientPresetList>());
    return g_presetLists.back().get();
}

GradientPresetList* FindGradientPresetList()
{
    for (const auto& list : g_presetLists) {
        if (list->key == 0)
            return list.get();
    }
    return nullptr;
}
