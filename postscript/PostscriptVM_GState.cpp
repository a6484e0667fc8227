/*
 * Builds paths in device space, keeps the drawing state around them, and copies that state for the
 * save stack and for graphics states held as interpreter values. All these copies go through one
 * CopyFrom, so a field left out there falls back to its default in a saved state. A value prices
 * its state again after each change and settles the difference with its memory account, while the
 * stack keeps a running total of the points held below the state in effect. The colour conversions
 * at the end share nothing with the state.
 */
#include "postscript/PostscriptVM_GState.h"

#include <algorithm>
#include <cmath>

namespace {

// Every cleared path and every new state takes the next serial.
int32_t NextSerial()
{
    static int32_t counter = 0;
    return ++counter;
}

} // namespace

// ---- Path ----

CZR_PostscriptVM_Path::CZR_PostscriptVM_Path() : m_serial(NextSerial()) {}

CZR_PostscriptVM_SubPath* CZR_PostscriptVM_Path::CurrentSubPath()
{
    return m_hasCurrent && !m_subPaths.empty() ? &m_subPaths.back() : nullptr;
}

void CZR_PostscriptVM_Path::MoveTo(double x, double y)
{
    // A moveto right after a moveto replaces it: a lone point is no sub-path of its own.
    if (m_hasCurrent && !m_subPaths.empty() && m_subPaths.back().points.size() == 1 && !m_subPaths.back().closed) {
        // m_pointCount stays as it is, since one point takes the place of another: on an empty
        // path, moves to (1, 1) and then (5, 5) leave one sub-path and a count of 1.
        m_subPaths.back().points.back() = {x, y, 0};
        return;
    }
    m_subPaths.emplace_back();
    m_subPaths.back().points.push_back({x, y, 0});
    m_hasCurrent = true;
    ++m_pointCount;
}

bool CZR_PostscriptVM_Path::Append(double x, double y, int32_t control)
{
    CZR_PostscriptVM_SubPath* subPath = CurrentSubPath();
    if (!subPath)
        return false;
    subPath->points.push_back({x, y, control});
    ++m_pointCount;
    return true;
}

void CZR_PostscriptVM_Path::Clear()
{
    m_subPaths.clear();
    m_hasCurrent = false;
    m_pointCount = 0;
    // MoveTo and Append leave the serial alone and CopyFrom carries it over, so paths with equal
    // serials share an origin but may hold different points.
    m_serial = NextSerial();
    m_evenOdd = false;
}

void CZR_PostscriptVM_Path::CopyFrom(const CZR_PostscriptVM_Path& source)
{
    m_subPaths = source.m_subPaths;
    m_hasCurrent = source.m_hasCurrent;
    m_pointCount = source.m_pointCount;
    m_serial = source.m_serial;
    m_evenOdd = source.m_evenOdd;
}

// ---- Graphics state ----

CZR_PostscriptVM_GState::CZR_PostscriptVM_GState(const CZR_PostscriptVM_GState& other)
{
    CopyFrom(other);
}

void CZR_PostscriptVM_GState::CopyFrom(const CZR_PostscriptVM_GState& other)
{
    // CopyInto can be asked to copy a value into itself, and std::copy does not allow a
    // destination that starts inside its source range.
    if (&other == this)
        return;
    std::copy(other.ctm, other.ctm + 6, ctm);
    currentX = other.currentX;
    currentY = other.currentY;
    startX = other.startX;
    startY = other.startY;
    lineWidth = other.lineWidth;
    std::copy(other.color, other.color + 3, color);
    std::copy(other.aiFillColor, other.aiFillColor + 3, aiFillColor);
    lineCap = other.lineCap;
    lineJoin = other.lineJoin;
    miterLimit = other.miterLimit;
    dashes = other.dashes;
    dashOffset = other.dashOffset;
    strokeAdjust = other.strokeAdjust;
    flatness = other.flatness;
    colorSpace = other.colorSpace;
    colorSpaceArray = other.colorSpaceArray;
    std::copy(std::begin(other.transfer), std::end(other.transfer), std::begin(transfer));
    blackGeneration = other.blackGeneration;
    underColorRemoval = other.underColorRemoval;
    path.CopyFrom(other.path);
    clipPath.CopyFrom(other.clipPath);
    clipped = other.clipped;
    clipSerial = other.clipSerial;
    clipOuterSerial = other.clipOuterSerial;
    font = other.font;
    pattern = other.pattern;
}

void CZR_PostscriptVM_GState::Reset()
{
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    std::copy(identity, identity + 6, ctm);
    currentX = currentY = startX = startY = 0;
    lineWidth = 1.0;
    std::fill(color, color + 3, 0.0);
    std::fill(aiFillColor, aiFillColor + 3, 0.0);
    lineCap = lineJoin = 0;
    miterLimit = 10.0;
    dashes.clear();
    dashOffset = 0.0;
    strokeAdjust = false;
    flatness = 1.0;
    // This also drops a stored colour space array, which would otherwise go on describing the old
    // space.
    SetColorSpaceFamily("DeviceGray");
    clipPath.Clear();
    clipped = false;
    clipSerial = clipOuterSerial = 0;
    font = nullptr;
    pattern = nullptr;
}

void CZR_PostscriptVM_GState::ToDevice(double x, double y, double& outX, double& outY) const
{
    // With ctm {2, 0, 0, 3, 10, 20} the point (4, 5) maps to (2*4 + 10, 3*5 + 20) = (18, 35). The
    // inputs are taken by value, so outX and outY may be the caller's own x and y.
    outX = ctm[0] * x + ctm[2] * y + ctm[4];
    outY = ctm[1] * x + ctm[3] * y + ctm[5];
}

void CZR_PostscriptVM_GState::SetColorSpaceFamily(const std::string& family)
{
    colorSpace = family;
    colorSpaceArray = nullptr;
}

void CZR_PostscriptVM_GState::SetColorSpaceArray(const CZR_PostscriptVM_Object_Array& space)
{
    const CZR_PostscriptVM_Object* first = space.ElementAt(0);
    colorSpace = first ? first->GetText() : std::string();
    // The copy is finished before it replaces colorSpaceArray, so space may be the very array
    // stored here.
    PsRef<CZR_PostscriptVM_Object_Array> copy = PsNew<CZR_PostscriptVM_Object_Array>(space.Length());
    for (int32_t i = 0; i < space.Length(); ++i) {
        if (CZR_PostscriptVM_Object* element = space.ElementAt(i))
            (void)copy->SetElement(i, element->Duplicate());
    }
    colorSpaceArray = std::move(copy);
}

PsRef<CZR_PostscriptVM_Object_Array> CZR_PostscriptVM_GState::ColorSpaceArray() const
{
    if (!colorSpaceArray) {
        PsRef<CZR_PostscriptVM_Object_Array> space = PsNew<CZR_PostscriptVM_Object_Array>(1);
        (void)space->SetElement(0, PsNew<CZR_PostscriptVM_Object_Name>(colorSpace, 0));
        return space;
    }
    // The cast is unchecked: whatever sets the public colorSpaceArray field must store an array or
    // null.
    const auto& stored = static_cast<const CZR_PostscriptVM_Object_Array&>(*colorSpaceArray);
    PsRef<CZR_PostscriptVM_Object_Array> space = PsNew<CZR_PostscriptVM_Object_Array>(stored.Length());
    for (int32_t i = 0; i < stored.Length(); ++i) {
        if (CZR_PostscriptVM_Object* element = stored.ElementAt(i))
            (void)space->SetElement(i, element->Duplicate());
    }
    return space;
}

int32_t CZR_PostscriptVM_GState::ComponentCount() const
{
    static const struct {
        const char* family;
        int32_t count;
    } kCounts[] = {{"DeviceGray", 1}, {"DeviceRGB", 3},  {"DeviceCMYK", 4},  {"CIEBasedABC", 3},
                   {"CIEBasedA", 1},  {"Pattern", 1},    {"Indexed", 3},     {"Separation", 3},
                   {"CIEBasedDEF", 3}, {"CIEBasedDEFG", 4}, {"DeviceN", 3}};
    for (const auto& entry : kCounts)
        if (colorSpace == entry.family)
            return entry.count;
    // Names are compared exactly, so an unlisted family, or the empty one left by a null first
    // element, counts as one component.
    return 1;
}

// ---- Graphics state as a value ----

CZR_PostscriptVM_Object_GState::CZR_PostscriptVM_Object_GState()
    : CZR_PostscriptVM_Object(PsKindGState), m_account(PsHeap::CurrentAccount())
{
    Recharge();
}

CZR_PostscriptVM_Object_GState::~CZR_PostscriptVM_Object_GState()
{
    // m_charged holds the whole amount still outstanding, so one refund settles it. The shared
    // pointer keeps the account alive even when the heap is gone.
    if (m_account)
        m_account->Refund(m_charged);
}

size_t CZR_PostscriptVM_Object_GState::CostOf(const CZR_PostscriptVM_GState& state)
{
    // A path of 10 points in 2 sub-paths with an empty clip path adds 10 point sizes and 2
    // sub-path sizes to the object and its family name.
    return sizeof(CZR_PostscriptVM_Object_GState) + state.colorSpace.size() +
           (state.path.PointCount() + state.clipPath.PointCount()) * sizeof(CZR_PostscriptVM_PathPoint) +
           (state.path.m_subPaths.size() + state.clipPath.m_subPaths.size()) * sizeof(CZR_PostscriptVM_SubPath);
}

void CZR_PostscriptVM_Object_GState::Recharge()
{
    if (!m_account)
        return;
    const size_t now = CostOf(m_state);
    // The sizes are unsigned, so the direction is chosen before subtracting: growing from 500 to
    // 800 bytes charges 300, shrinking back refunds 300.
    if (now > m_charged)
        m_account->Charge(now - m_charged);
    else
        m_account->Refund(m_charged - now);
    m_charged = now;
}

void CZR_PostscriptVM_Object_GState::Assign(const CZR_PostscriptVM_GState& state)
{
    m_state.CopyFrom(state);
    Recharge();
}

PsObjectRef CZR_PostscriptVM_Object_GState::Duplicate()
{
    // The new value is charged to the account of the heap current now, which need not be the one
    // this value uses.
    PsRef<CZR_PostscriptVM_Object_GState> copy = PsNew<CZR_PostscriptVM_Object_GState>();
    copy->Assign(m_state);
    return copy;
}

PsObjectRef CZR_PostscriptVM_Object_GState::CopyInto(CZR_PostscriptVM_Object* target)
{
    if (!target || target->Kind() != PsKindGState)
        return nullptr;
    auto& state = static_cast<CZR_PostscriptVM_Object_GState&>(*target);
    state.Assign(m_state);
    return PsObjectRef::Share(target);
}

// Drops every object reference in the state, so that values which reach each other through it can
// be freed; PsHeap::BreakCycles depends on this. The closing Recharge gives back the cost of the
// cleared points.
void CZR_PostscriptVM_Object_GState::ReleaseContents()
{
    m_state.path.Clear();
    m_state.clipPath.Clear();
    m_state.font = nullptr;
    m_state.pattern = nullptr;
    m_state.colorSpaceArray = nullptr;
    for (PsObjectRef& procedure : m_state.transfer)
        procedure = nullptr;
    m_state.blackGeneration = nullptr;
    m_state.underColorRemoval = nullptr;
    Recharge();
}

// ---- Stack ----

void CZR_PostscriptVM_GStateStack::Save()
{
    CZR_PostscriptVM_GState& current = CurrentGState();
    // The clip path is copied with each save too, so it counts towards the same limit.
    m_savedPoints += current.path.PointCount() + current.clipPath.PointCount();
    // Each saved state is allocated on its own, so the reference current stays valid when the
    // vector grows.
    m_saved.push_back(std::make_unique<CZR_PostscriptVM_GState>(current));
}

bool CZR_PostscriptVM_GStateStack::PopState()
{
    if (m_saved.empty())
        return false;
    m_saved.pop_back();
    const CZR_PostscriptVM_GState& now = CurrentGState();
    // The state uncovered here is the one whose points Save added. A base of 5 points is saved
    // (total 5), grows to 8 and is saved again (13); two pops give 5, then 0. The min keeps the
    // unsigned total from wrapping.
    m_savedPoints -= std::min(m_savedPoints, now.path.PointCount() + now.clipPath.PointCount());
    return true;
}

void CZR_PostscriptVM_GStateStack::ReleaseAll()
{
    m_saved.clear();
    m_savedPoints = 0;
    // Reset leaves the path and the procedures alone, hence the separate clearing below.
    m_base.Reset();
    for (PsObjectRef& procedure : m_base.transfer)
        procedure = nullptr;
    m_base.blackGeneration = nullptr;
    m_base.underColorRemoval = nullptr;
    m_base.path.Clear();
    m_base.path.m_compound = 0;
    m_base.clipPath.Clear();
}

// ---- Colours ----

void PsHsbToRgb(double hue, double saturation, double brightness, double rgb[3])
{
    const double v = brightness;
    if (saturation == 0) {
        rgb[0] = rgb[1] = rgb[2] = v;
        return;
    }
    double h = hue * 360.0;
    if (h == 360.0)
        h = 0;
    h /= 60.0;
    if (!std::isfinite(h))
        h = 0;
    const double whole = std::floor(h);
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. A finite hue outside 0 to 1 uses the last row.
    const int i = whole >= 0 && whole < 6 ? static_cast<int>(whole) : 5;
    const double f = h - whole;
    const double s = saturation;
    const double p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
    // Hue 0.25 at full saturation and brightness gives h = 1.5, so i = 1, f = 0.5 and the row {q,
    // v, p} = {0.5, 1, 0}.
    const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    std::copy(table[i], table[i] + 3, rgb);
}

void PsRgbToHsb(const double rgb[3], double hsb[3])
{
    const double max = std::max({rgb[0], rgb[1], rgb[2]});
    const double min = std::min({rgb[0], rgb[1], rgb[2]});
    // Written while rgb is still to be read, so the two arrays must not overlap.
    hsb[2] = max;
    hsb[1] = max != 0 ? (max - min) / max : 0;
    // A grey has no hue, and leaving here keeps d from being zero below.
    if (max == min) {
        hsb[0] = 0;
        return;
    }
    const double d = max - min;
    double h = 0;
    if (rgb[0] == max)
        h = (rgb[1] - rgb[2]) / d;
    else if (rgb[1] == max)
        h = (rgb[2] - rgb[0]) / d + 2;
    else
        h = (rgb[0] - rgb[1]) / d + 4;
    h *= 60;
    // Reds that lean to blue come out negative: (1, 0, 0.5) gives -30, which becomes 330 and a hue
    // of about 0.917.
    if (h < 0)
        h += 360;
    hsb[0] = h / 360;
}

void PsRgbToCmyk(const double rgb[3], double cmyk[4])
{
    if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) {
        cmyk[0] = cmyk[1] = cmyk[2] = 0;
        cmyk[3] = 1;
        return;
    }
    if (rgb[0] == 1 && rgb[1] == 1 && rgb[2] == 1) {
        cmyk[0] = cmyk[1] = cmyk[2] = cmyk[3] = 0;
        return;
    }
    const double c = 1 - rgb[0], m = 1 - rgb[1], y = 1 - rgb[2];
    // The ink common to all three moves into black: (0.5, 0.25, 0) has c, m, y of 0.5, 0.75, 1, so
    // k = 0.5 and the result is (0, 0.5, 1, 0.5).
    const double k = std::min({c, m, y});
    const double rest = 1 - k;
    // Components too small to change 1 - x make k exactly 1 without being zero, so rest still
    // needs its test.
    cmyk[0] = rest != 0 ? (c - k) / rest : 0;
    cmyk[1] = rest != 0 ? (m - k) / rest : 0;
    cmyk[2] = rest != 0 ? (y - k) / rest : 0;
    cmyk[3] = k;
}

void PsCmykToRgb(double c, double m, double y, double k, double rgb[3])
{
    // Undoes PsRgbToCmyk: (0, 0.5, 1, 0.5) returns (0.5, 0.25, 0). With k = 1 the result is black
    // whatever the other inks.
    rgb[0] = 1 - ((1 - k) * c + k);
    rgb[1] = 1 - ((1 - k) * m + k);
    rgb[2] = 1 - ((1 - k) * y + k);
}
