// Painting beyond plain paths: shfill, shading and tiling patterns (makepattern, setpattern), the
// rectangle operators rectfill, rectstroke and rectclip, strokepath, and the pictures of image,
// colorimage and imagemask as the client receives them.
#include "postscript/PostscriptVM_GState.h"
#include "postscript/PostscriptVM_Operator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Functions inside stitching functions nest at most this deep.
constexpr int kMaxFunctionDepth = 8;
// Curved functions are sampled this many times along the shading.
constexpr int kSamples = 32;

bool IsArrayKind(const CZR_PostscriptVM_Object* object)
{
    return object && (object->Kind() == PsKindArray || object->Kind() == PsKindPackedArray);
}

CZR_PostscriptVM_Object_Dict* AsDict(CZR_PostscriptVM_Object* object)
{
    return object && object->Kind() == PsKindDictionary ? static_cast<CZR_PostscriptVM_Object_Dict*>(object) : nullptr;
}

// The numbers of an array; false when it is none or holds something else.
bool NumbersOf(CZR_PostscriptVM_Object* object, std::vector<double>& out)
{
    out.clear();
    if (!IsArrayKind(object))
        return false;
    auto* array = static_cast<CZR_PostscriptVM_Object_Array*>(object);
    for (int32_t i = 0; i < array->Length(); ++i) {
        CZR_PostscriptVM_Object* element = array->ElementAt(i);
        if (!element || !element->IsNumber() || !std::isfinite(element->GetReal()))
            return false;
        out.push_back(element->GetReal());
    }
    return true;
}

bool NumbersAt(CZR_PostscriptVM_Object_Dict& dict, const char* key, std::vector<double>& out)
{
    return NumbersOf(dict.Find(key), out);
}

double NumberAt(CZR_PostscriptVM_Object_Dict& dict, const char* key, double fallback)
{
    CZR_PostscriptVM_Object* value = dict.Find(key);
    return value && value->IsNumber() && std::isfinite(value->GetReal()) ? value->GetReal() : fallback;
}

// a b c d e f matrices of the row-vector form; first then second.
void Concatenate(const double* first, const double* second, double* out)
{
    double r[6];
    r[0] = first[0] * second[0] + first[1] * second[2];
    r[1] = first[0] * second[1] + first[1] * second[3];
    r[2] = first[2] * second[0] + first[3] * second[2];
    r[3] = first[2] * second[1] + first[3] * second[3];
    r[4] = first[4] * second[0] + first[5] * second[2] + second[4];
    r[5] = first[4] * second[1] + first[5] * second[3] + second[5];
    std::copy(r, r + 6, out);
}

// ---- functions ----

// A function dictionary evaluated at t: exponential (2), stitching (3) and one-input sampled (0)
// functions; false for the others and for dictionaries that do not read.
bool Evaluate(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* object, double t, std::vector<double>& out, int depth)
{
    out.clear();
    CZR_PostscriptVM_Object_Dict* dict = AsDict(object);
    if (!dict || depth > kMaxFunctionDepth || !vm.CountWork())
        return false;
    std::vector<double> domain;
    if (!NumbersAt(*dict, "Domain", domain) || domain.size() < 2)
        domain = {0.0, 1.0};
    const double x = std::clamp(t, std::min(domain[0], domain[1]), std::max(domain[0], domain[1]));
    std::vector<double> range;
    const bool hasRange = NumbersAt(*dict, "Range", range);
    const int type = static_cast<int>(NumberAt(*dict, "FunctionType", -1));
    if (type == 2) {
        std::vector<double> c0, c1;
        if (!NumbersAt(*dict, "C0", c0))
            c0 = {0.0};
        if (!NumbersAt(*dict, "C1", c1))
            c1 = {1.0};
        const double n = NumberAt(*dict, "N", 1.0);
        const double power = std::pow(x, n);
        for (size_t i = 0; i < std::min(c0.size(), c1.size()); ++i)
            out.push_back(c0[i] + power * (c1[i] - c0[i]));
    } else if (type == 3) {
        CZR_PostscriptVM_Object* functions = dict->Find("Functions");
        if (!IsArrayKind(functions))
            return false;
        auto* list = static_cast<CZR_PostscriptVM_Object_Array*>(functions);
        const int32_t k = list->Length();
        std::vector<double> bounds, encode;
        (void)NumbersAt(*dict, "Bounds", bounds);
        (void)NumbersAt(*dict, "Encode", encode);
        if (k <= 0 || bounds.size() != size_t(k - 1) || encode.size() != size_t(2 * k))
            return false;
        bounds.insert(bounds.begin(), domain[0]);
        bounds.push_back(domain[1]);
        int32_t i = 0;
        while (i < k - 1 && x >= bounds[size_t(i) + 1])
            ++i;
        const double low = bounds[size_t(i)], high = bounds[size_t(i) + 1];
        const double e0 = encode[2 * size_t(i)], e1 = encode[2 * size_t(i) + 1];
        const double inner = high != low ? e0 + (x - low) * (e1 - e0) / (high - low) : e0;
        return Evaluate(vm, list->ElementAt(i), inner, out, depth + 1);
    } else if (type == 0) {
        std::vector<double> size, encode, decode;
        CZR_PostscriptVM_Object* source = dict->Find("DataSource");
        const int bits = static_cast<int>(NumberAt(*dict, "BitsPerSample", 8));
        if (!NumbersAt(*dict, "Size", size) || size.size() != 1 || !(size[0] >= 1) || size[0] > 1e6 || !hasRange ||
            range.size() < 2 || !source || source->Kind() != PsKindString ||
            (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16))
            return false;
        const size_t count = static_cast<size_t>(size[0]);
        const size_t outputs = range.size() / 2;
        if (!NumbersAt(*dict, "Encode", encode) || encode.size() < 2)
            encode = {0.0, double(count - 1)};
        if (!NumbersAt(*dict, "Decode", decode) || decode.size() < 2 * outputs)
            decode = range;
        const std::string data = PsStringBytes(*static_cast<CZR_PostscriptVM_Object_String*>(source));
        const uint32_t maxValue = bits == 16 ? 65535u : (1u << bits) - 1u;
        auto sample = [&](size_t index, size_t output) -> double {
            const uint64_t bit = (uint64_t(index) * outputs + output) * uint64_t(bits);
            uint32_t value = 0;
            for (int b = 0; b < bits; ++b) {
                const uint64_t at = bit + uint64_t(b);
                const int32_t byte = at / 8 < data.size() ? uint8_t(data[at / 8]) : 0;
                value = value << 1 | ((byte >> (7 - at % 8)) & 1);
            }
            return decode[2 * output] + value * (decode[2 * output + 1] - decode[2 * output]) / maxValue;
        };
        const double span = domain[1] != domain[0] ? domain[1] - domain[0] : 1.0;
        const double e =
            std::clamp(encode[0] + (x - domain[0]) * (encode[1] - encode[0]) / span, 0.0, double(count - 1));
        const size_t below = static_cast<size_t>(std::floor(e));
        const size_t above = std::min(below + 1, count - 1);
        const double f = e - double(below);
        for (size_t o = 0; o < outputs; ++o)
            out.push_back(sample(below, o) * (1.0 - f) + sample(above, o) * f);
    } else {
        return false;
    }
    if (hasRange)
        for (size_t i = 0; i < out.size() && 2 * i + 1 < range.size(); ++i)
            out[i] = std::clamp(out[i], range[2 * i], range[2 * i + 1]);
    return !out.empty();
}

// Whether straight pieces between the function's breakpoints draw it exactly; the breakpoints
// (in its input) are appended.
bool PiecewiseLinear(CZR_PostscriptVM_Object* object, std::vector<double>& breakpoints, int depth)
{
    CZR_PostscriptVM_Object_Dict* dict = AsDict(object);
    if (!dict || depth > kMaxFunctionDepth)
        return false;
    const int type = static_cast<int>(NumberAt(*dict, "FunctionType", -1));
    if (type == 2)
        return NumberAt(*dict, "N", 1.0) == 1.0;
    if (type != 3)
        return false;
    std::vector<double> bounds, domain;
    if (NumbersAt(*dict, "Bounds", bounds))
        breakpoints.insert(breakpoints.end(), bounds.begin(), bounds.end());
    CZR_PostscriptVM_Object* functions = dict->Find("Functions");
    if (!IsArrayKind(functions))
        return false;
    auto* list = static_cast<CZR_PostscriptVM_Object_Array*>(functions);
    std::vector<double> ignored;
    for (int32_t i = 0; i < list->Length(); ++i)
        if (!PiecewiseLinear(list->ElementAt(i), ignored, depth + 1))
            return false;
    return true;
}

// The colour of the components in the shading's colour space.
void ComponentsToRgb(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* space, const std::string& family,
                     const std::vector<double>& c, double* rgb)
{
    // A function may give fewer components than its space has: the missing ones are 0.
    auto at = [&c](size_t i) { return i < c.size() ? c[i] : 0.0; };
    if ((family == "Separation" || family == "DeviceN") && space) {
        // The tint transform says what the colorants look like, as on any other device.
        double in[32] = {};
        const int32_t n = std::clamp<int32_t>(PsColorSpaceComponents(space), 1, 32);
        for (int32_t i = 0; i < n; ++i)
            in[i] = std::clamp(at(size_t(i)), 0.0, 1.0);
        if (PsMappedSpaceColor(vm, space, in, n, rgb)) {
            for (int i = 0; i < 3; ++i)
                rgb[i] = std::isfinite(rgb[i]) ? std::clamp(rgb[i], 0.0, 1.0) : 0.0;
            return;
        }
    }
    if (family == "DeviceCMYK" || (family != "DeviceRGB" && family != "DeviceGray" && c.size() == 4)) {
        PsCmykToRgb(at(0), at(1), at(2), at(3), rgb);
    } else if (family == "DeviceRGB" || (family != "DeviceGray" && c.size() >= 3)) {
        for (int i = 0; i < 3; ++i)
            rgb[i] = i < int(c.size()) ? c[size_t(i)] : 0.0;
    } else if (family == "Separation" || family == "DeviceN") {
        // A tint is the amount of its colorant: full tint inks darkest.
        rgb[0] = rgb[1] = rgb[2] = c.empty() ? 0.5 : 1.0 - c[0];
    } else {
        rgb[0] = rgb[1] = rgb[2] = c.empty() ? 0.0 : c[0];
    }
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(rgb[i], 0.0, 1.0);
}

std::string FamilyOf(CZR_PostscriptVM_Object* space)
{
    if (!space)
        return "DeviceGray";
    if (IsArrayKind(space)) {
        auto* array = static_cast<CZR_PostscriptVM_Object_Array*>(space);
        CZR_PostscriptVM_Object* first = array->Length() > 0 ? array->ElementAt(0) : nullptr;
        return first ? std::string(first->TextView()) : std::string();
    }
    return std::string(space->TextView());
}

// The shading's colours at t of its domain: one function, or one per component.
bool ColorAt(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* function, CZR_PostscriptVM_Object* space,
             const std::string& family, double t, double* rgb)
{
    std::vector<double> components, part;
    if (IsArrayKind(function) && !AsDict(function)) {
        auto* list = static_cast<CZR_PostscriptVM_Object_Array*>(function);
        for (int32_t i = 0; i < list->Length() && i < 32; ++i) {
            if (!Evaluate(vm, list->ElementAt(i), t, part, 0))
                return false;
            components.insert(components.end(), part.begin(), part.end());
        }
    } else if (!Evaluate(vm, function, t, components, 0)) {
        return false;
    }
    if (components.empty())
        return false;
    ComponentsToRgb(vm, space, family, components, rgb);
    return true;
}

// Reads a shading dictionary; false when it is none or has no type.
bool ReadShading(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object_Dict& dict, CZR_PostscriptVM_Shading& shading,
                 std::vector<double>& bbox)
{
    shading.type = static_cast<int32_t>(NumberAt(dict, "ShadingType", 0));
    if (shading.type <= 0)
        return false;
    // Held: a tint transform run for a colour may redefine the dictionary's entries.
    const PsObjectRef space = PsObjectRef::Share(dict.Find("ColorSpace"));
    const std::string family = FamilyOf(space.get());
    if (!NumbersAt(dict, "BBox", bbox) || bbox.size() != 4)
        bbox.clear();
    std::vector<double> values;
    if (NumbersAt(dict, "Background", values) && !values.empty())
        ComponentsToRgb(vm, space.get(), family, values, shading.representative);
    const PsObjectRef heldFunction = PsObjectRef::Share(dict.Find("Function"));
    CZR_PostscriptVM_Object* function = heldFunction.get();
    std::vector<double> domain;
    if (!NumbersAt(dict, "Domain", domain) || domain.size() != 2)
        domain = {0.0, 1.0};
    if (shading.type != 2 && shading.type != 3) {
        // Meshes carry their colours in their data, function-based shadings take a point: the
        // middle of the domain stands for them.
        double rgb[3];
        if (function && ColorAt(vm, function, space.get(), family, (domain[0] + domain[1]) / 2.0, rgb))
            std::copy(rgb, rgb + 3, shading.representative);
        return true;
    }
    if (!NumbersAt(dict, "Coords", values) || values.size() != (shading.type == 2 ? 4u : 6u))
        return false;
    std::copy(values.begin(), values.end(), shading.coords);
    CZR_PostscriptVM_Object* extend = dict.Find("Extend");
    if (IsArrayKind(extend)) {
        auto* array = static_cast<CZR_PostscriptVM_Object_Array*>(extend);
        for (int32_t i = 0; i < 2 && i < array->Length(); ++i)
            shading.extend[i] = array->ElementAt(i) && array->ElementAt(i)->Kind() == PsKindBoolean &&
                                array->ElementAt(i)->GetInt() != 0;
    }
    if (!function)
        return true;
    std::vector<double> at = {domain[0], domain[1]};
    bool linear = true;
    if (IsArrayKind(function) && !AsDict(function)) {
        auto* list = static_cast<CZR_PostscriptVM_Object_Array*>(function);
        for (int32_t i = 0; i < list->Length(); ++i)
            linear = PiecewiseLinear(list->ElementAt(i), at, 0) && linear;
    } else {
        linear = PiecewiseLinear(function, at, 0);
    }
    if (!linear)
        for (int i = 1; i < kSamples; ++i)
            at.push_back(domain[0] + (domain[1] - domain[0]) * i / kSamples);
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    const double low = std::min(domain[0], domain[1]), high = std::max(domain[0], domain[1]);
    const double span = domain[1] - domain[0];
    for (double t : at) {
        CZR_PostscriptVM_Shading::Stop stop;
        if (t < low || t > high || !ColorAt(vm, function, space.get(), family, t, stop.rgb))
            continue;
        stop.offset = span != 0.0 ? (t - domain[0]) / span : 0.0;
        shading.stops.push_back(stop);
    }
    std::sort(shading.stops.begin(), shading.stops.end(),
              [](const auto& a, const auto& b) { return a.offset < b.offset; });
    if (!shading.stops.empty())
        std::copy(shading.stops[shading.stops.size() / 2].rgb, shading.stops[shading.stops.size() / 2].rgb + 3,
                  shading.representative);
    return true;
}

// A closed rectangle of user space into the path through the CTM.
void AddRectangle(CZR_PostscriptVM_GState& gs, CZR_PostscriptVM_Path& path, double x, double y, double w, double h)
{
    const double corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    double dx, dy;
    gs.ToDevice(corners[0][0], corners[0][1], dx, dy);
    path.MoveTo(dx, dy);
    for (int i = 1; i < 4; ++i) {
        gs.ToDevice(corners[i][0], corners[i][1], dx, dy);
        (void)path.Append(dx, dy, 0);
    }
    gs.ToDevice(corners[0][0], corners[0][1], dx, dy);
    (void)path.Append(dx, dy, 0);
    if (CZR_PostscriptVM_SubPath* current = path.CurrentSubPath())
        current->closed = true;
}


void Deliver(CZR_PostscriptVM& vm, const CZR_PostscriptVM_Path& area, const CZR_PostscriptVM_Shading& shading)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    if (vm.m_onShading)
        vm.m_onShading(&area, gs.clipped ? &gs.clipPath : nullptr, shading, vm.m_client);
}

// Rectangles of rectfill, rectstroke and rectclip: four numbers, an array of numbers in fours, or
// an encoded number string. The operand that was popped for them is consumed either way.
bool PopRectangles(CZR_PostscriptVM& vm, std::vector<double>& out)
{
    out.clear();
    PsObjectRef top = PsPop(vm);
    if (!top)
        return PsUnderflow(vm);
    if (top->IsNumber()) {
        double v[4];
        v[3] = top->GetReal();
        for (int i = 2; i >= 0; --i) {
            PsObjectRef next = PsPop(vm);
            if (!next)
                return PsUnderflow(vm);
            if (!next->IsNumber())
                return PsTypeCheck(vm);
            v[i] = next->GetReal();
        }
        out.assign(v, v + 4);
        return true;
    }
    if (IsArrayKind(top.get())) {
        if (!NumbersOf(top.get(), out))
            return PsTypeCheck(vm);
    } else if (top->Kind() == PsKindString) {
        // An encoded number string: 149, the representation, a two-byte count, then the numbers.
        const std::string bytes = PsStringBytes(*static_cast<CZR_PostscriptVM_Object_String*>(top.get()));
        auto byteAt = [&](int64_t i) { return int(uint8_t(bytes[size_t(i)])); };
        if (bytes.size() < 4 || byteAt(0) != 149)
            return PsTypeCheck(vm);
        const int r = byteAt(1);
        const bool lowFirst = r >= 128;
        const int kind = r & 127;
        const int32_t count = lowFirst ? byteAt(2) | byteAt(3) << 8 : byteAt(2) << 8 | byteAt(3);
        const int size = kind < 32 ? 4 : kind < 48 ? 2 : 4;
        if (kind > 49 || 4 + int64_t(count) * size > int64_t(bytes.size()))
            return PsRangeCheck(vm);
        for (int32_t n = 0; n < count; ++n) {
            uint32_t raw = 0;
            for (int b = 0; b < size; ++b) {
                const int64_t at = 4 + int64_t(n) * size + (lowFirst ? size - 1 - b : b);
                raw = raw << 8 | uint32_t(byteAt(at));
            }
            double value;
            if (kind < 32) {
                value = double(int32_t(raw)) / std::ldexp(1.0, kind);
            } else if (kind < 48) {
                value = double(int16_t(uint16_t(raw))) / std::ldexp(1.0, kind - 32);
            } else {
                float real;
                static_assert(sizeof real == 4);
                std::memcpy(&real, &raw, 4);
                value = real;
            }
            out.push_back(value);
        }
    } else {
        return PsTypeCheck(vm);
    }
    out.resize(out.size() / 4 * 4);
    return vm.CountWork(out.size() / 4 + 1);
}

// Builds the rectangles as the current path (the path in effect is kept aside), runs paint,
// and puts the kept path back.
bool WithRectanglePath(CZR_PostscriptVM& vm, const std::vector<double>& r, bool (*paint)(CZR_PostscriptVM& vm))
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    if (gs.path.PointCount() + r.size() / 4 * 5 > vm.Limits().pathPoints)
        return vm.Fail(PsStatusLimitCheck);
    CZR_PostscriptVM_Path kept;
    kept.CopyFrom(gs.path);
    const int32_t compound = gs.path.m_compound;
    gs.path.Clear();
    for (size_t i = 0; i + 3 < r.size(); i += 4)
        AddRectangle(gs, gs.path, r[i], r[i + 1], r[i + 2], r[i + 3]);
    const bool ok = paint(vm);
    CZR_PostscriptVM_GState& after = vm.CurrentGState();
    after.path.CopyFrom(kept);
    after.path.m_compound = compound;
    return ok;
}

bool FillPath(CZR_PostscriptVM& vm)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    if (!PsFillWithPattern(vm)) {
        const double* color = PsPaintColor(vm, gs.color);
        if (vm.m_onSetColor)
            vm.m_onSetColor(color[0], color[1], color[2], vm.m_client);
        vm.CountPaint();
        if (vm.m_onFill && !vm.Aborted())
            vm.m_onFill(&gs.path, vm.m_client);
    }
    vm.CurrentGState().path.Clear();
    return true;
}

bool StrokePath(CZR_PostscriptVM& vm)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    const double* color = PsPaintColor(vm, gs.color);
    if (vm.m_onSetColor)
        vm.m_onSetColor(color[0], color[1], color[2], vm.m_client);
    vm.CountPaint();
    if (vm.m_onStroke && !vm.Aborted())
        vm.m_onStroke(&gs.path, vm.m_client);
    vm.CurrentGState().path.Clear();
    return true;
}

// Cells one tiling paints at most, and tilings that run inside one another's cells.
constexpr size_t kMaxTileCells = 4096;
constexpr int32_t kMaxTilingDepth = 4;
// Positions within this share of a step of a grid line are taken as on it.
constexpr double kTileRounding = 1e-3;

// The box of the path's points (control points included) in device space; false when empty.
bool DeviceBox(const CZR_PostscriptVM_Path& path, double* box)
{
    bool any = false;
    for (const CZR_PostscriptVM_SubPath& subPath : path.m_subPaths)
        for (const CZR_PostscriptVM_PathPoint& p : subPath.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            if (!any) {
                box[0] = box[2] = p.x;
                box[1] = box[3] = p.y;
                any = true;
            }
            box[0] = std::min(box[0], p.x), box[2] = std::max(box[2], p.x);
            box[1] = std::min(box[1], p.y), box[3] = std::max(box[3], p.y);
        }
    return any;
}

// Paints a tiling pattern's cell over the box of the current path, as the PDF importer repeats a
// pattern's cell: the cells lie on the grid of the steps in pattern space (the pattern's matrix
// under the CTM of makepattern), the first at or before the box's corner, each painted by the
// pattern's PaintProc with the pattern on the operand stack (the caller clips them to the path).
void PaintTiles(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object_Dict& pattern)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    PsObjectRef procedure = PsObjectRef::Share(pattern.Find("PaintProc"));
    std::vector<double> place;
    double box[4];
    if (!procedure || !PsIsProcedureOperand(*procedure) || vm.m_tilingDepth >= kMaxTilingDepth ||
        !NumbersOf(pattern.Find("Implementation"), place) || place.size() != 6 || !DeviceBox(gs.path, box))
        return;
    const double xStep = std::fabs(NumberAt(pattern, "XStep", 0.0));
    const double yStep = std::fabs(NumberAt(pattern, "YStep", 0.0));
    const double det = place[0] * place[3] - place[1] * place[2];
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return;
    const double inverse[6] = {place[3] / det,
                               -place[1] / det,
                               -place[2] / det,
                               place[0] / det,
                               (place[2] * place[5] - place[3] * place[4]) / det,
                               (place[1] * place[4] - place[0] * place[5]) / det};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    const double corners[4][2] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
    for (const auto& corner : corners) {
        const double u = inverse[0] * corner[0] + inverse[2] * corner[1] + inverse[4];
        const double v = inverse[1] * corner[0] + inverse[3] * corner[1] + inverse[5];
        x0 = std::min(x0, u), x1 = std::max(x1, u);
        y0 = std::min(y0, v), y1 = std::max(y1, v);
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    // The grid starts at the line at or before the area's edge, a line within a rounding past it
    // counting as on it: a writer's matrix a little off one (eps2write's 0.99998) puts the edge a
    // hair past a grid line, which would otherwise paint a row of cells beyond it.
    std::vector<double> cellBox;
    if (!NumbersOf(pattern.Find("BBox"), cellBox) || cellBox.size() != 4)
        cellBox = {0.0, 0.0, xStep, yStep};
    const double cellLeft = std::min(cellBox[0], cellBox[2]);
    const double cellBottom = std::min(cellBox[1], cellBox[3]);
    auto onGrid = [](double v, double step) {
        const double cells = std::floor(v / step + kTileRounding);
        return step > 0.0 && std::isfinite(cells) && std::fabs(cells) < 1e12 ? cells * step : v;
    };
    x0 = onGrid(x0, xStep);
    y0 = onGrid(y0, yStep);
    // A cell whose near edge stands this close to the area's far edge paints nothing of it.
    const double xEnd = x1 - xStep * kTileRounding - cellLeft;
    const double yEnd = y1 - yStep * kTileRounding - cellBottom;
    const bool uncoloured = NumberAt(pattern, "PaintType", 1) == 2;
    const bool wasUncoloured = vm.m_uncoloured;
    double wasRgb[3];
    std::copy(vm.m_uncolouredRgb, vm.m_uncolouredRgb + 3, wasRgb);
    if (uncoloured && !wasUncoloured) {
        // The cell's own colour operators change nothing: it paints in setcolor's colour.
        vm.m_uncoloured = true;
        std::copy(gs.color, gs.color + 3, vm.m_uncolouredRgb);
    }
    ++vm.m_tilingDepth;
    // The path being filled is kept aside while the cells paint, then cleared by the fill.
    size_t cells = 0;
    bool stop = false;
    for (double y = y0; !stop;) {
        for (double x = x0; !stop;) {
            if (cells >= kMaxTileCells || !vm.CountWork(16)) {
                stop = true;
                break;
            }
            ++cells;
            const size_t depth = vm.GStates().Depth();
            vm.GStates().Save();
            CZR_PostscriptVM_GState& cell = vm.CurrentGState();
            const double shift[6] = {1, 0, 0, 1, x, y};
            Concatenate(shift, place.data(), cell.ctm);
            cell.path.Clear();
            cell.SetColorSpaceFamily("DeviceGray");
            cell.pattern = nullptr;
            PsPush(vm, PsObjectRef::Share(&pattern));
            const bool ran = procedure->Execute(vm);
            // Whatever the procedure saved is given back, and a procedure that restored past its
            // cell ends the tiling.
            while (vm.GStates().Depth() > depth && vm.GStates().PopState()) {}
            if (!ran || vm.GStates().Depth() < depth || vm.Aborted()) {
                stop = true;
                break;
            }
            const double next = x + xStep;
            if (!(xStep > 0.0) || next <= x || next >= xEnd)
                break;
            x = next;
        }
        const double next = y + yStep;
        if (!(yStep > 0.0) || next <= y || next >= yEnd)
            break;
        y = next;
    }
    --vm.m_tilingDepth;
    vm.m_uncoloured = wasUncoloured;
    std::copy(wasRgb, wasRgb + 3, vm.m_uncolouredRgb);
}

} // namespace

const double* PsPaintColor(CZR_PostscriptVM& vm, const double* color)
{
    return vm.m_uncoloured ? vm.m_uncolouredRgb : color;
}

std::string PsUnderlyingSpace(const CZR_PostscriptVM_GState& gs)
{
    if (IsArrayKind(gs.colorSpaceArray.get())) {
        auto* array = static_cast<CZR_PostscriptVM_Object_Array*>(gs.colorSpaceArray.get());
        if (array->Length() > 1)
            return FamilyOf(array->ElementAt(1));
    }
    return "DeviceGray";
}

std::string PsStringBytes(const CZR_PostscriptVM_Object_String& string)
{
    std::string bytes;
    const int32_t length = string.Length();
    bytes.reserve(size_t(std::max(length, 0)));
    for (int32_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<char>(string.CharAt(i)));
    return bytes;
}

bool PsFillWithPattern(CZR_PostscriptVM& vm)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    CZR_PostscriptVM_Object_Dict* pattern = AsDict(gs.pattern.get());
    if (gs.colorSpace != "Pattern" || !pattern)
        return false;
    const double type = NumberAt(*pattern, "PatternType", 0);
    if (type == 1) {
        PsObjectRef keep = gs.pattern;
        // The cells show only inside the path: it clips them while they paint, as in a viewer.
        const size_t depth = vm.GStates().Depth();
        vm.GStates().Save();
        if (PsSetClip(vm, vm.CurrentGState().path.m_evenOdd))
            PaintTiles(vm, *pattern);
        while (vm.GStates().Depth() > depth && vm.GStates().PopState()) {}
        return true;
    }
    if (type != 2)
        return false;
    // Tint transforms run while the shading is read: they may set another pattern or save the
    // graphics state, so nothing is kept by address across the reading.
    const PsObjectRef keepPattern = gs.pattern;
    const PsObjectRef keepShading = PsObjectRef::Share(pattern->Find("Shading"));
    CZR_PostscriptVM_Object_Dict* dict = AsDict(keepShading.get());
    CZR_PostscriptVM_Shading shading;
    std::vector<double> bbox;
    std::vector<double> place;
    // Painted with a shading it cannot read, the area takes nothing.
    if (!dict || !ReadShading(vm, *dict, shading, bbox))
        return true;
    if (NumbersOf(pattern->Find("Implementation"), place) && place.size() == 6)
        std::copy(place.begin(), place.end(), shading.toDevice);
    Deliver(vm, vm.CurrentGState().path, shading);
    return true;
}

NUBO_PS_EXECUTE(ShFill)
{
    PsObjectRef operand = PsPop(vm);
    if (!operand)
        return PsUnderflow(vm);
    // Anything but a shading dictionary paints nothing and goes.
    if (operand->Kind() != PsKindDictionary)
        return true;
    CZR_PostscriptVM_Shading shading;
    std::vector<double> bbox;
    if (!ReadShading(vm, static_cast<CZR_PostscriptVM_Object_Dict&>(*operand), shading, bbox))
        return true;
    // Taken after the reading, whose tint transforms may save graphics states.
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    std::copy(gs.ctm, gs.ctm + 6, shading.toDevice);
    // shfill paints the shading's box, or the whole page, within the clip.
    CZR_PostscriptVM_Path area;
    if (bbox.size() == 4) {
        AddRectangle(gs, area, bbox[0], bbox[1], bbox[2] - bbox[0], bbox[3] - bbox[1]);
    } else {
        double page[4];
        (void)vm.PageBox(page);
        CZR_PostscriptVM_GState pageSpace;
        AddRectangle(pageSpace, area, page[0], page[1], page[2] - page[0], page[3] - page[1]);
    }
    Deliver(vm, area, shading);
    return true;
}

NUBO_PS_EXECUTE(MakePattern)
{
    PsObjectRef matrix, prototype;
    if (!PsPopOperand(vm, matrix, PsIsArrayOperand) || !PsPopOperand(vm, prototype, PsIsDictionaryOperand))
        return false;
    std::vector<double> m;
    if (!NumbersOf(matrix.get(), m) || m.size() != 6)
        return PsTypeCheck(vm);
    auto pattern = PsNew<CZR_PostscriptVM_Object_Dict>();
    if (!prototype->CopyInto(pattern.get()))
        return PsTypeCheck(vm);
    // The pattern's space is fixed now: its matrix under the CTM in effect.
    double place[6];
    Concatenate(m.data(), vm.CurrentGState().ctm, place);
    auto implementation = PsNew<CZR_PostscriptVM_Object_Array>(6);
    for (int i = 0; i < 6; ++i)
        (void)implementation->SetElement(i, PsNew<CZR_PostscriptVM_Object_Real>(place[i]));
    (void)pattern->Put("Implementation", std::move(implementation));
    PsPush(vm, std::move(pattern));
    return true;
}

NUBO_PS_EXECUTE(SetPattern)
{
    PsObjectRef pattern;
    if (!PsPopOperand(vm, pattern, PsIsDictionaryOperand))
        return false;
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    CZR_PostscriptVM_Object_Dict* dict = AsDict(pattern.get());
    if (dict && NumberAt(*dict, "PatternType", 0) == 1 && NumberAt(*dict, "PaintType", 1) == 2) {
        // An uncoloured pattern takes its colour's components in the space in effect, which
        // becomes the space under the pattern space.
        const std::string family = gs.colorSpace == "Pattern" ? PsUnderlyingSpace(gs) : gs.colorSpace;
        const int n = family == "DeviceRGB" ? 3 : family == "DeviceCMYK" ? 4 : 1;
        double c[4] = {0, 0, 0, 0};
        for (int i = n - 1; i >= 0; --i) {
            PsObjectRef operand = PsPop(vm);
            if (!operand)
                return PsUnderflow(vm);
            c[i] = operand->IsNumber() ? operand->GetReal() : 0.0;
        }
        if (family == "DeviceRGB")
            std::copy(c, c + 3, gs.color);
        else if (family == "DeviceCMYK")
            PsCmykToRgb(c[0], c[1], c[2], c[3], gs.color);
        else
            gs.color[0] = gs.color[1] = gs.color[2] = c[0];
        auto space = PsNew<CZR_PostscriptVM_Object_Array>(2);
        (void)space->SetElement(0, PsNew<CZR_PostscriptVM_Object_Name>("Pattern", 0));
        (void)space->SetElement(1, PsNew<CZR_PostscriptVM_Object_Name>(family, 0));
        gs.SetColorSpaceArray(*space);
    } else {
        gs.SetColorSpaceFamily("Pattern");
    }
    gs.pattern = std::move(pattern);
    return true;
}

// Work counted for each point of a path that strokepath outlines.
constexpr uint64_t kStrokePathWorkPerPoint = 64;

// The path becomes the outline of its stroke, as the client draws it with the line parameters of
// the graphics state. Without a client that outlines strokes, or when the stroke cannot be
// outlined, the path stays as it is.
NUBO_PS_EXECUTE(StrokePath)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    if (!vm.m_strokeOutline || gs.path.m_subPaths.empty())
        return true;
    // Outlining costs about as much for each point of the path as dozens of executed objects
    // do: so counted, a program that strokes a growing path over and over meets the work limit as
    // soon as a loop of plain operators would, instead of keeping the import busy for seconds.
    if (!vm.CountWork(kStrokePathWorkPerPoint * gs.path.PointCount()))
        return false;
    CZR_PostscriptVM_StrokeStyle style;
    style.width = gs.lineWidth;
    style.cap = gs.lineCap;
    style.join = gs.lineJoin;
    style.miterLimit = gs.miterLimit;
    style.dashes = gs.dashes;
    style.dashOffset = gs.dashOffset;
    std::copy(gs.ctm, gs.ctm + 6, style.ctm);
    CZR_PostscriptVM_Path outline;
    // What the outline costs grows faster than its points (a long path that crosses itself
    // often): the client counts it, and a stroke that would take more than the run has left
    // ends the run here instead of keeping it busy.
    uint64_t work = vm.WorkLeft();
    const bool outlined = vm.m_strokeOutline(gs.path, style, outline, work, vm.m_client);
    if (!vm.CountWork(work))
        return false;
    if (!outlined)
        return true;
    // The outline takes the path's place in the limit on the points held.
    const size_t held = vm.GStates().SavedPoints() + outline.PointCount();
    if (held > vm.Limits().pathPoints || !vm.CountWork(outline.PointCount()))
        return vm.Fail(PsStatusLimitCheck);
    const int32_t compound = gs.path.m_compound;
    gs.path.Clear();
    for (const CZR_PostscriptVM_SubPath& subPath : outline.m_subPaths) {
        if (subPath.points.empty())
            continue;
        gs.path.MoveTo(subPath.points.front().x, subPath.points.front().y);
        for (size_t i = 1; i < subPath.points.size(); ++i)
            (void)gs.path.Append(subPath.points[i].x, subPath.points[i].y, subPath.points[i].control);
        if (CZR_PostscriptVM_SubPath* current = gs.path.CurrentSubPath())
            current->closed = subPath.closed;
    }
    gs.path.m_compound = compound;
    // The current point is the outline's last point, in user space.
    if (!gs.path.m_subPaths.empty()) {
        const CZR_PostscriptVM_SubPath& last = gs.path.m_subPaths.back();
        gs.startX = last.points.front().x;
        gs.startY = last.points.front().y;
        const double* m = gs.ctm;
        const double det = m[0] * m[3] - m[1] * m[2];
        if (std::isfinite(det) && det != 0.0) {
            const double dx = last.points.back().x - m[4], dy = last.points.back().y - m[5];
            gs.currentX = (m[3] * dx - m[2] * dy) / det;
            gs.currentY = (m[0] * dy - m[1] * dx) / det;
        }
    }
    return true;
}

NUBO_PS_EXECUTE(RectFill)
{
    std::vector<double> r;
    if (!PopRectangles(vm, r))
        return false;
    return WithRectanglePath(vm, r, FillPath);
}

NUBO_PS_EXECUTE(RectStroke)
{
    // An optional matrix above the rectangles changes only the pen's shape, which is not drawn.
    PsObjectRef top = PsPop(vm);
    if (!top)
        return PsUnderflow(vm);
    std::vector<double> numbers;
    const bool matrix =
        IsArrayKind(top.get()) && NumbersOf(top.get(), numbers) && numbers.size() == 6 && vm.m_operandStack.Count() > 0;
    if (!matrix)
        PsPush(vm, std::move(top));
    std::vector<double> r;
    if (!PopRectangles(vm, r))
        return false;
    return WithRectanglePath(vm, r, StrokePath);
}

NUBO_PS_EXECUTE(RectClip)
{
    std::vector<double> r;
    if (!PopRectangles(vm, r))
        return false;
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    if (r.size() / 4 * 5 > vm.Limits().pathPoints)
        return vm.Fail(PsStatusLimitCheck);
    // The rectangles become the clip, as clip makes it, and the current path is cleared.
    gs.path.Clear();
    for (size_t i = 0; i + 3 < r.size(); i += 4)
        AddRectangle(gs, gs.path, r[i], r[i + 1], r[i + 2], r[i + 3]);
    // Rectangles a rectclip sets clip by the nonzero rule.
    const bool set = PsSetClip(vm, false);
    vm.CurrentGState().path.Clear();
    return set;
}

void PsDeliverPicture(CZR_PostscriptVM& vm, const PsPictureSamples& samples)
{
    const int64_t w = samples.width, h = samples.height, bits = samples.bits, n = samples.components;
    if (!vm.m_onPicture || w <= 0 || h <= 0 || w > (1 << 16) || h > (1 << 16) ||
        uint64_t(w) * uint64_t(h) > (16u << 20) || (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) ||
        (n != 1 && n != 3 && n != 4) || samples.planes.empty() || samples.matrix.size() != 6)
        return;
    for (const std::string& plane : samples.planes)
        if (plane.empty())
            return;
    const bool planar = samples.planes.size() > 1;
    if (planar && int64_t(samples.planes.size()) != n)
        return;
    // Image space to user space is the image matrix inverted; user space to device the CTM.
    const double* m = samples.matrix.data();
    const double det = m[0] * m[3] - m[1] * m[2];
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return;
    const double inverse[6] = {m[3] / det,
                               -m[1] / det,
                               -m[2] / det,
                               m[0] / det,
                               (m[2] * m[5] - m[3] * m[4]) / det,
                               (m[1] * m[4] - m[0] * m[5]) / det};
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    CZR_PostscriptVM_Picture picture;
    Concatenate(inverse, gs.ctm, picture.toDevice);
    for (double v : picture.toDevice)
        if (!std::isfinite(v))
            return;
    if (!vm.CountWork(uint64_t(w) * uint64_t(h) / 256 + 1))
        return;
    picture.width = int32_t(w);
    picture.height = int32_t(h);
    picture.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    const uint32_t maxValue = bits == 16 ? 65535u : (1u << bits) - 1u;
    const int64_t perRow = planar ? 1 : n;
    const uint64_t rowBytes = (uint64_t(w) * uint64_t(perRow) * uint64_t(bits) + 7) / 8;
    // Sample c of pixel x in row y, from 0 to 1 through Decode; false past the data's end.
    auto sample = [&](int64_t x, int64_t y, int64_t c, double& out) {
        const std::string& plane = samples.planes[planar ? size_t(c) : 0];
        const uint64_t index = uint64_t(x) * uint64_t(perRow) + uint64_t(planar ? 0 : c);
        const uint64_t bit = uint64_t(y) * rowBytes * 8 + index * uint64_t(bits);
        if ((bit + uint64_t(bits) + 7) / 8 > plane.size())
            return false;
        uint32_t value;
        if (bits == 16) {
            value = uint32_t(uint8_t(plane[bit / 8])) << 8 | uint8_t(plane[bit / 8 + 1]);
        } else if (bits == 8) {
            value = uint8_t(plane[bit / 8]);
        } else {
            const uint32_t byte = uint8_t(plane[bit / 8]);
            value = (byte >> (8 - bit % 8 - uint64_t(bits))) & maxValue;
        }
        const double d0 = 2 * size_t(c) + 1 < samples.decode.size() ? samples.decode[2 * size_t(c)] : 0.0;
        const double d1 = 2 * size_t(c) + 1 < samples.decode.size() ? samples.decode[2 * size_t(c) + 1] : 1.0;
        out = d0 + value * (d1 - d0) / maxValue;
        return true;
    };
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            uint8_t* pixel = &picture.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            double c[4] = {0, 0, 0, 0};
            bool present = true;
            for (int64_t k = 0; k < (samples.mask ? 1 : n) && present; ++k)
                present = sample(x, y, k, c[k]);
            if (!present)
                continue; // past the end of the data nothing is painted
            double rgb[3];
            if (samples.mask) {
                // With the default decoding a 0 sample paints the current colour.
                if (c[0] >= 0.5)
                    continue;
                const double* color = PsPaintColor(vm, gs.color);
                std::copy(color, color + 3, rgb);
            } else if (n == 1) {
                rgb[0] = rgb[1] = rgb[2] = c[0];
            } else if (n == 3) {
                std::copy(c, c + 3, rgb);
            } else {
                PsCmykToRgb(c[0], c[1], c[2], c[3], rgb);
            }
            for (int i = 0; i < 3; ++i)
                pixel[i] = uint8_t(std::lround(std::clamp(rgb[i], 0.0, 1.0) * 255.0));
            pixel[3] = 255;
        }
    }
    vm.m_onPicture(picture, vm.m_client);
}
