// Graphics state, matrices, paths and painting. Screens, halftones, clipping and the path
// queries that nothing here renders are accepted and ignored. Paths are built in device space and
// handed to the client by the painting operators.
#include "postscript/PostscriptVM_GState.h"
#include "postscript/PostscriptVM_Operator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// ---- accepted and ignored ----

#define NUBO_PS_NOTHING(Suffix)                                                                                        \
    NUBO_PS_EXECUTE(Suffix)                                                                                            \
    {                                                                                                                  \
        (void)vm;                                                                                                      \
        return true;                                                                                                   \
    }
#define NUBO_PS_POP_ONE(Suffix)                                                                                        \
    NUBO_PS_EXECUTE(Suffix)                                                                                            \
    {                                                                                                                  \
        return PsPopAndDiscard(vm, 1);                                                                                 \
    }

NUBO_PS_NOTHING(SetScreen)
NUBO_PS_NOTHING(SetColorScreen)
NUBO_PS_NOTHING(CurrentColorScreen)
NUBO_PS_NOTHING(FlattenPath)
NUBO_PS_NOTHING(ReversePath)
NUBO_PS_NOTHING(PathForAll)
NUBO_PS_NOTHING(Halftone_SpotFunction)
NUBO_PS_POP_ONE(SetHalftone)
NUBO_PS_POP_ONE(UFill)
NUBO_PS_POP_ONE(UeoFill)

#undef NUBO_PS_NOTHING
#undef NUBO_PS_POP_ONE

NUBO_PS_EXECUTE(Halftone_HalftoneType)
{
    PsPushInt(vm, 1);
    return true;
}

NUBO_PS_EXECUTE(Halftone_Frequency)
{
    PsPushInt(vm, 1);
    return true;
}

NUBO_PS_EXECUTE(Halftone_Angle)
{
    PsPushInt(vm, 1);
    return true;
}


namespace {

using Matrix = double[6];

// Pops n operands read with GetReal (no kind test), the top one into values[n - 1].
// A missing operand is an underflow; what was popped is gone.
bool PopReals(CZR_PostscriptVM& vm, int n, double* values)
{
    for (int i = n - 1; i >= 0; --i) {
        PsObjectRef operand = PsPop(vm);
        if (!operand)
            return PsUnderflow(vm);
        values[i] = operand->GetReal();
    }
    return true;
}

// The same for operands that must be numbers: anything else is a type check.
bool PopNumbers(CZR_PostscriptVM& vm, int n, double* values)
{
    for (int i = n - 1; i >= 0; --i) {
        PsObjectRef operand;
        if (!PsPopOperand(vm, operand, PsIsNumberOperand))
            return false;
        values[i] = operand->GetReal();
    }
    return true;
}

bool IsMatrix(const CZR_PostscriptVM_Object& object)
{
    return object.Kind() == PsKindArray && object.Length() >= 6;
}

void ReadMatrix(const CZR_PostscriptVM_Object& object, Matrix m)
{
    const auto& array = static_cast<const CZR_PostscriptVM_Object_Array&>(object);
    for (int i = 0; i < 6; ++i) {
        const CZR_PostscriptVM_Object* element = array.ElementAt(i);
        m[i] = element ? element->GetReal() : 0.0;
    }
}

void WriteMatrix(CZR_PostscriptVM_Object& object, const Matrix m)
{
    auto& array = static_cast<CZR_PostscriptVM_Object_Array&>(object);
    for (int i = 0; i < 6; ++i)
        (void)array.SetElement(i, PsNew<CZR_PostscriptVM_Object_Real>(m[i]));
}

// Pops an operand that must be a matrix: an array of six or more elements.
bool PopMatrix(CZR_PostscriptVM& vm, PsObjectRef& matrix)
{
    if (!PsPopOperand(vm, matrix, PsIsArrayOperand))
        return false;
    if (matrix->Length() < 6)
        return PsRangeCheck(vm);
    return true;
}

// out := m1 x m2 (row vectors: a point is mapped by m1 first).
void Multiply(const Matrix m1, const Matrix m2, Matrix out)
{
    const double r[6] = {
        m1[0] * m2[0] + m1[1] * m2[2],         m1[0] * m2[1] + m1[1] * m2[3],
        m1[2] * m2[0] + m1[3] * m2[2],         m1[2] * m2[1] + m1[3] * m2[3],
        m1[4] * m2[0] + m1[5] * m2[2] + m2[4], m1[4] * m2[1] + m1[5] * m2[3] + m2[5],
    };
    std::copy(r, r + 6, out);
}

// Any matrix whose determinant is not zero is inverted, however small its scale.
bool Invert(const Matrix m, Matrix out)
{
    const double det = m[0] * m[3] - m[1] * m[2];
    if (det == 0 || !std::isfinite(det))
        return false;
    const double r[6] = {m[3] / det,  -m[1] / det, -m[2] / det, m[0] / det, (m[2] * m[5] - m[3] * m[4]) / det,
                         (m[1] * m[4] - m[0] * m[5]) / det};
    for (double v : r)
        if (!std::isfinite(v))
            return false;
    // + 0.0 writes a negative zero as zero.
    for (int i = 0; i < 6; ++i)
        out[i] = r[i] + 0.0;
    return true;
}

// A new CTM: the current point stays where it stands on the page, so it is taken into the new
// user space (a point that cannot be is kept as it was).
void SetCtm(CZR_PostscriptVM_GState& gs, const Matrix ctm)
{
    double x, y;
    gs.ToDevice(gs.currentX, gs.currentY, x, y);
    std::copy(ctm, ctm + 6, gs.ctm);
    Matrix inverse;
    if (!Invert(gs.ctm, inverse))
        return;
    const double ux = inverse[0] * x + inverse[2] * y + inverse[4];
    const double uy = inverse[1] * x + inverse[3] * y + inverse[5];
    if (std::isfinite(ux) && std::isfinite(uy))
        gs.currentX = ux, gs.currentY = uy;
}

void ConcatToCtm(CZR_PostscriptVM_GState& gs, const Matrix m)
{
    Matrix product;
    Multiply(m, gs.ctm, product);
    SetCtm(gs, product);
}

// The operators with an optional matrix on top: the CTM is updated (or the point mapped) when the
// top operand is a number; the matrix is filled (or used) when it is an array.
enum class MatrixForm { Translate, Scale, Rotate };

bool BuildMatrix(MatrixForm form, const double* operands, Matrix out)
{
    switch (form) {
    case MatrixForm::Translate: {
        const double m[6] = {1, 0, 0, 1, operands[0], operands[1]};
        std::copy(m, m + 6, out);
        return true;
    }
    case MatrixForm::Scale: {
        const double m[6] = {operands[0], 0, 0, operands[1], 0, 0};
        std::copy(m, m + 6, out);
        return true;
    }
    case MatrixForm::Rotate: {
        const double radians = operands[0] * std::numbers::pi / 180.0;
        const double s = std::sin(radians), k = std::cos(radians);
        const double m[6] = {k, s, -s, k, 0, 0};
        std::copy(m, m + 6, out);
        return true;
    }
    }
    return false;
}

bool ApplyMatrixOperator(CZR_PostscriptVM& vm, MatrixForm form, int count)
{
    PsObjectRef top = PsPop(vm);
    if (!top)
        return PsUnderflow(vm);
    double operands[2] = {0, 0};
    Matrix m;
    if (top->Kind() == PsKindArray) {
        if (top->Length() < 6)
            return PsRangeCheck(vm);
        if (!PopReals(vm, count, operands))
            return false;
        BuildMatrix(form, operands, m);
        WriteMatrix(*top, m);
        PsPush(vm, std::move(top));
        return true;
    }
    operands[count - 1] = top->GetReal();
    top = PsObjectRef();
    if (count > 1 && !PopReals(vm, count - 1, operands))
        return false;
    BuildMatrix(form, operands, m);
    ConcatToCtm(vm.CurrentGState(), m);
    return true;
}

enum class TransformForm { Point, Distance, InversePoint, InverseDistance };

bool ApplyTransform(CZR_PostscriptVM& vm, TransformForm form)
{
    PsObjectRef top = PsPop(vm);
    if (!top)
        return PsUnderflow(vm);
    Matrix m;
    double xy[2] = {0, 0};
    if (top->Kind() == PsKindArray) {
        if (top->Length() < 6)
            return PsRangeCheck(vm);
        ReadMatrix(*top, m);
        if (!PopReals(vm, 2, xy))
            return false;
    } else {
        xy[1] = top->GetReal();
        if (!PopReals(vm, 1, xy))
            return false;
        std::copy(vm.CurrentGState().ctm, vm.CurrentGState().ctm + 6, m);
    }
    if (form == TransformForm::InversePoint || form == TransformForm::InverseDistance) {
        Matrix inverse;
        if (!Invert(m, inverse))
            return PsRangeCheck(vm);
        std::copy(inverse, inverse + 6, m);
    }
    const bool distance = form == TransformForm::Distance || form == TransformForm::InverseDistance;
    const double x = m[0] * xy[0] + m[2] * xy[1] + (distance ? 0 : m[4]);
    const double y = m[1] * xy[0] + m[3] * xy[1] + (distance ? 0 : m[5]);
    PsPushReal(vm, x);
    PsPushReal(vm, y);
    return true;
}

// ---- path building ----

// Whether the current path may take this many more points: the current path and the paths of the
// saved states together stay within the run's limit.
bool PathRoom(CZR_PostscriptVM& vm, size_t points)
{
    const size_t held = vm.CurrentGState().path.PointCount() + vm.GStates().SavedPoints();
    if (held + points > vm.Limits().pathPoints)
        return vm.Fail(PsStatusLimitCheck);
    return vm.CountWork(points);
}

bool MoveToUser(CZR_PostscriptVM& vm, double x, double y)
{
    if (!PathRoom(vm, 1))
        return false;
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    gs.currentX = x;
    gs.currentY = y;
    gs.ToDevice(x, y, gs.startX, gs.startY);
    gs.path.MoveTo(gs.startX, gs.startY);
    return true;
}

bool LineToUser(CZR_PostscriptVM& vm, double x, double y)
{
    if (!PathRoom(vm, 1))
        return false;
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    gs.currentX = x;
    gs.currentY = y;
    double dx = 0, dy = 0;
    gs.ToDevice(x, y, dx, dy);
    (void)gs.path.Append(dx, dy, 0);
    return true;
}

// A cubic whose three points are in user space; the end becomes the current point.
bool CurveToUser(CZR_PostscriptVM& vm, const double* p)
{
    if (!PathRoom(vm, 3))
        return false;
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    gs.currentX = p[4];
    gs.currentY = p[5];
    if (!gs.path.CurrentSubPath())
        return true;
    for (int i = 0; i < 3; ++i) {
        double dx = 0, dy = 0;
        gs.ToDevice(p[2 * i], p[2 * i + 1], dx, dy);
        (void)gs.path.Append(dx, dy, i < 2 ? 1 : 0);
    }
    return true;
}

// A sub-path already closed is not closed again: its start point is not appended twice.
void ClosePathBody(CZR_PostscriptVM& vm)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    CZR_PostscriptVM_SubPath* subPath = gs.path.CurrentSubPath();
    if (!subPath || subPath->closed)
        return;
    (void)gs.path.Append(gs.startX, gs.startY, 0);
    subPath->closed = true;
}

// An arc of the circle (cx, cy, r) in user space from startDegrees sweeping sweepDegrees (negative:
// clockwise): a line from the current point to its start (a new sub-path when there is none),
// then cubic pieces of at most 90 degrees.
bool AppendArc(CZR_PostscriptVM& vm, double cx, double cy, double r, double startDegrees, double sweepDegrees)
{
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(startDegrees) ||
        !std::isfinite(sweepDegrees))
        return PsRangeCheck(vm);
    // More than a turn draws the same circle: at most one turn is built.
    if (std::fabs(sweepDegrees) > 360.0) {
        const double rest = std::fmod(sweepDegrees, 360.0);
        sweepDegrees = rest == 0 ? std::copysign(360.0, sweepDegrees) : rest;
    }
    const double a1 = startDegrees * std::numbers::pi / 180.0;
    const double sweep = sweepDegrees * std::numbers::pi / 180.0;
    const double sx = cx + r * std::cos(a1), sy = cy + r * std::sin(a1);
    if (vm.CurrentGState().path.CurrentSubPath()) {
        if (!LineToUser(vm, sx, sy))
            return false;
    } else if (!MoveToUser(vm, sx, sy)) {
        return false;
    }
    const int pieces = static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9));
    double t1 = a1;
    for (int i = 0; i < pieces; ++i) {
        const double step = sweep / pieces;
        const double t2 = a1 + sweep * (i + 1) / pieces;
        const double k = 4.0 / 3.0 * std::tan(step / 4.0);
        const double c1 = std::cos(t1), s1 = std::sin(t1), c2 = std::cos(t2), s2 = std::sin(t2);
        const double p[6] = {cx + r * (c1 - k * s1), cy + r * (s1 + k * c1), cx + r * (c2 + k * s2),
                             cy + r * (s2 - k * c2), cx + r * c2,           cy + r * s2};
        if (!CurveToUser(vm, p))
            return false;
        t1 = t2;
    }
    return true;
}

// arct and arcto: the arc of radius r tangent to the lines from the current point to (x1, y1) and
// from there to (x2, y2); the tangent points go to tangents.
bool AppendTangentArc(CZR_PostscriptVM& vm, const double* operands, double* tangents)
{
    const CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    const double x0 = gs.currentX, y0 = gs.currentY;
    const double x1 = operands[0], y1 = operands[1], x2 = operands[2], y2 = operands[3], r = operands[4];
    for (int i = 0; i < 5; ++i)
        if (!std::isfinite(operands[i]))
            return PsRangeCheck(vm);
    const double ux = x0 - x1, uy = y0 - y1, vx = x2 - x1, vy = y2 - y1;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    const double cross = ux * vy - uy * vx;
    tangents[0] = tangents[2] = x1;
    tangents[1] = tangents[3] = y1;
    // Points in a line (or on one another) leave no corner to round: a line to the corner point.
    if (lu == 0 || lv == 0 || std::fabs(cross) <= 1e-12 * lu * lv || r == 0) {
        return vm.CurrentGState().path.CurrentSubPath() ? LineToUser(vm, x1, y1) : MoveToUser(vm, x1, y1);
    }
    const double nux = ux / lu, nuy = uy / lu, nvx = vx / lv, nvy = vy / lv;
    const double cosAngle = std::clamp(nux * nvx + nuy * nvy, -1.0, 1.0);
    const double half = std::acos(cosAngle) / 2;
    const double distance = std::fabs(r) / std::tan(half);
    tangents[0] = x1 + nux * distance;
    tangents[1] = y1 + nuy * distance;
    tangents[2] = x1 + nvx * distance;
    tangents[3] = y1 + nvy * distance;
    double bx = nux + nvx, by = nuy + nvy;
    const double lb = std::hypot(bx, by);
    bx /= lb;
    by /= lb;
    const double centre = std::fabs(r) / std::sin(half);
    const double cx = x1 + bx * centre, cy = y1 + by * centre;
    const double a1 = std::atan2(tangents[1] - cy, tangents[0] - cx);
    double sweep = std::atan2(tangents[3] - cy, tangents[2] - cx) - a1;
    while (sweep > std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    while (sweep <= -std::numbers::pi)
        sweep += 2 * std::numbers::pi;
    return AppendArc(vm, cx, cy, std::fabs(r), a1 * 180.0 / std::numbers::pi, sweep * 180.0 / std::numbers::pi);
}

// ---- painting ----

void Report(CZR_PostscriptVM& vm, const double* color, CZR_PostscriptVM::PathCallback callback)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    color = PsPaintColor(vm, color);
    if (vm.m_onSetColor)
        vm.m_onSetColor(color[0], color[1], color[2], vm.m_client);
    vm.CountPaint();
    if (callback && !vm.Aborted())
        callback(&gs.path, vm.m_client);
}

bool PaintBody(CZR_PostscriptVM& vm, bool close, bool fill, bool stroke)
{
    if (close)
        ClosePathBody(vm);
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    if (fill)
        Report(vm, gs.aiFillColor, vm.m_onFill);
    if (stroke)
        Report(vm, gs.color, vm.m_onStroke);
    vm.CurrentGState().path.Clear();
    return true;
}

bool SetColorOf(CZR_PostscriptVM& vm, double* target, const double* rgb)
{
    (void)vm;
    std::copy(rgb, rgb + 3, target);
    return true;
}

// setgray, setrgbcolor, sethsbcolor and setcmykcolor also choose their device colour space.
bool SetDeviceColor(CZR_PostscriptVM& vm, const char* family, const double* rgb)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    gs.SetColorSpaceFamily(family);
    return SetColorOf(vm, gs.color, rgb);
}

// The Illustrator colour operators decide by the name they were registered under: the lower-case
// name sets the fill colour, the upper-case one the current (stroke) colour.
double* AiColorTarget(CZR_PostscriptVM& vm, const std::string& text, const char* fillName, const char* strokeName)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    if (text == fillName)
        return gs.aiFillColor;
    if (text == strokeName)
        return gs.color;
    return nullptr;
}

PsObjectRef NewProcedure()
{
    return PsNew<CZR_PostscriptVM_Object_Proc>();
}

// A procedure kept in the graphics state, or an empty one when none was set.
PsObjectRef KeptProcedure(const PsObjectRef& kept)
{
    return kept ? kept : NewProcedure();
}

PsObjectRef NewMatrix(const Matrix m)
{
    PsRef<CZR_PostscriptVM_Object_Array> array = PsNew<CZR_PostscriptVM_Object_Array>(6);
    WriteMatrix(*array, m);
    return array;
}

} // namespace

// ---- graphics-state stack ----

NUBO_PS_EXECUTE(GSave)
{
    if (vm.GStates().Depth() >= vm.Limits().graphicsStateDepth)
        return vm.Fail(PsStatusLimitCheck);
    if (!PathRoom(vm, vm.CurrentGState().path.PointCount()))
        return false;
    vm.GStates().Save();
    return true;
}

NUBO_PS_EXECUTE(GRestore)
{
    (void)vm.GStates().PopState();
    return true;
}

NUBO_PS_EXECUTE(GRestoreAll)
{
    while (vm.GStates().PopState()) {
    }
    return true;
}

NUBO_PS_EXECUTE(Save)
{
    if (vm.GStates().Depth() >= vm.Limits().graphicsStateDepth)
        return vm.Fail(PsStatusLimitCheck);
    if (!PathRoom(vm, vm.CurrentGState().path.PointCount()))
        return false;
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Save>());
    vm.GStates().Save();
    return true;
}

NUBO_PS_EXECUTE(Restore)
{
    PsObjectRef save;
    if (!PsPopOperand(vm, save, [](const CZR_PostscriptVM_Object& o) { return o.Kind() == PsKindSave; }))
        return false;
    (void)vm.GStates().PopState();
    return true;
}

NUBO_PS_EXECUTE(InitGraphics)
{
    vm.CurrentGState().Reset();
    return true;
}

// ---- line parameters ----

#define NUBO_PS_SET_REAL(Suffix, field)                                                                                \
    NUBO_PS_EXECUTE(Suffix)                                                                                            \
    {                                                                                                                  \
        double value = 0;                                                                                              \
        if (!PopNumbers(vm, 1, &value))                                                                                \
            return false;                                                                                              \
        vm.CurrentGState().field = value;                                                                              \
        return true;                                                                                                   \
    }
#define NUBO_PS_CURRENT_REAL(Suffix, field)                                                                            \
    NUBO_PS_EXECUTE(Suffix)                                                                                            \
    {                                                                                                                  \
        PsPushReal(vm, vm.CurrentGState().field);                                                                      \
        return true;                                                                                                   \
    }
#define NUBO_PS_SET_INT(Suffix, field)                                                                                 \
    NUBO_PS_EXECUTE(Suffix)                                                                                            \
    {                                                                                                                  \
        PsObjectRef operand;                                                                                           \
        if (!PsPopOperand(vm, operand, PsIsNumberOperand))                                                             \
            return false;                                                                                              \
        vm.CurrentGState().field = operand->GetInt();                                                                  \
        return true;                                                                                                   \
    }
#define NUBO_PS_CURRENT_INT(Suffix, field)                                                                             \
    NUBO_PS_EXECUTE(Suffix)                                                                                            \
    {                                                                                                                  \
        PsPushInt(vm, vm.CurrentGState().field);                                                                       \
        return true;                                                                                                   \
    }

NUBO_PS_SET_REAL(SetLineWidth, lineWidth)
NUBO_PS_CURRENT_REAL(CurrentLineWidth, lineWidth)
NUBO_PS_SET_REAL(SetMiterLimit, miterLimit)
NUBO_PS_CURRENT_REAL(CurrentMiterLimit, miterLimit)
NUBO_PS_SET_REAL(SetFlat, flatness)
NUBO_PS_CURRENT_REAL(CurrentFlat, flatness)
NUBO_PS_SET_INT(SetLineCap, lineCap)
NUBO_PS_CURRENT_INT(CurrentLineCap, lineCap)
NUBO_PS_SET_INT(SetLineJoin, lineJoin)
NUBO_PS_CURRENT_INT(CurrentLineJoin, lineJoin)

#undef NUBO_PS_SET_REAL
#undef NUBO_PS_CURRENT_REAL
#undef NUBO_PS_SET_INT
#undef NUBO_PS_CURRENT_INT

NUBO_PS_EXECUTE(SetDash)
{
    PsObjectRef offset, pattern;
    if (!PsPopOperand(vm, offset, PsIsNumberOperand))
        return false;
    if (!PsPopOperand(vm, pattern, PsIsArrayOperand))
        return false;
    // Kept for strokepath: a pattern of finite lengths, none negative and not all 0, that is not
    // too long; anything else strokes solid.
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    gs.dashes.clear();
    gs.dashOffset = 0.0;
    const auto& array = static_cast<const CZR_PostscriptVM_Object_Array&>(*pattern);
    if (array.Length() < 1 || static_cast<size_t>(array.Length()) > kPsMaxDashes)
        return true;
    double total = 0.0;
    std::vector<double> dashes;
    for (int32_t i = 0; i < array.Length(); ++i) {
        const CZR_PostscriptVM_Object* element = array.ElementAt(i);
        if (!element || !element->IsNumber())
            return true;
        const double length = element->GetReal();
        if (!std::isfinite(length) || length < 0.0)
            return true;
        dashes.push_back(length);
        total += length;
    }
    const double start = offset->GetReal();
    if (!(total > 0.0) || !std::isfinite(total) || !std::isfinite(start))
        return true;
    gs.dashes = std::move(dashes);
    gs.dashOffset = start;
    return true;
}

NUBO_PS_EXECUTE(CurrentDash)
{
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Array>(0));
    PsPushInt(vm, 0);
    return true;
}

NUBO_PS_EXECUTE(SetStrokeAdjust)
{
    PsObjectRef operand = PsPop(vm);
    if (!operand)
        return PsUnderflow(vm);
    vm.CurrentGState().strokeAdjust = operand->GetInt() != 0;
    return true;
}

NUBO_PS_EXECUTE(CurrentStrokeAdjust)
{
    PsPushBool(vm, vm.CurrentGState().strokeAdjust);
    return true;
}

// ---- colour ----

NUBO_PS_EXECUTE(SetGray)
{
    double gray = 0;
    if (!PopNumbers(vm, 1, &gray))
        return false;
    const double rgb[3] = {gray, gray, gray};
    return SetDeviceColor(vm, "DeviceGray", rgb);
}

NUBO_PS_EXECUTE(CurrentGray)
{
    const double* c = vm.CurrentGState().color;
    PsPushReal(vm, (c[0] + c[1] + c[2]) / 3.0);
    return true;
}

NUBO_PS_EXECUTE(SetRgbColor)
{
    double rgb[3];
    if (!PopNumbers(vm, 3, rgb))
        return false;
    return SetDeviceColor(vm, "DeviceRGB", rgb);
}

NUBO_PS_EXECUTE(CurrentRgbColor)
{
    for (double c : vm.CurrentGState().color)
        PsPushReal(vm, c);
    return true;
}

NUBO_PS_EXECUTE(SetHsbColor)
{
    double hsb[3], rgb[3];
    if (!PopNumbers(vm, 3, hsb))
        return false;
    PsHsbToRgb(hsb[0], hsb[1], hsb[2], rgb);
    return SetDeviceColor(vm, "DeviceRGB", rgb);
}

NUBO_PS_EXECUTE(CurrentHsbColor)
{
    double hsb[3];
    PsRgbToHsb(vm.CurrentGState().color, hsb);
    for (double v : hsb)
        PsPushReal(vm, v);
    return true;
}

NUBO_PS_EXECUTE(SetCmykColor)
{
    double cmyk[4], rgb[3];
    if (!PopNumbers(vm, 4, cmyk))
        return false;
    PsCmykToRgb(cmyk[0], cmyk[1], cmyk[2], cmyk[3], rgb);
    return SetDeviceColor(vm, "DeviceCMYK", rgb);
}

NUBO_PS_EXECUTE(CurrentCmykColor)
{
    double cmyk[4];
    PsRgbToCmyk(vm.CurrentGState().color, cmyk);
    for (double v : cmyk)
        PsPushReal(vm, v);
    return true;
}

NUBO_PS_EXECUTE(SetColorSpace)
{
    PsObjectRef space = PsPop(vm);
    if (!space)
        return PsUnderflow(vm);
    if (space->Kind() == PsKindArray)
        vm.CurrentGState().SetColorSpaceArray(static_cast<CZR_PostscriptVM_Object_Array&>(*space));
    else
        vm.CurrentGState().SetColorSpaceFamily(space->GetText());
    return true;
}

NUBO_PS_EXECUTE(CurrentColorSpace)
{
    PsPush(vm, vm.CurrentGState().ColorSpaceArray());
    return true;
}

NUBO_PS_EXECUTE(SetColor)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    int32_t n = gs.ComponentCount();
    std::string family = gs.colorSpace;
    if (gs.colorSpace == "Pattern") {
        // The pattern is kept for the fills that follow.
        PsObjectRef pattern = PsPop(vm);
        if (!pattern)
            return PsUnderflow(vm);
        // Only an uncoloured tiling pattern (paint type 2) comes with components of its own.
        const auto* dict = pattern->Kind() == PsKindDictionary
                               ? static_cast<const CZR_PostscriptVM_Object_Dict*>(pattern.get())
                               : nullptr;
        const CZR_PostscriptVM_Object* paintType = dict ? dict->Find("PaintType") : nullptr;
        const bool uncoloured = paintType && paintType->IsNumber() && paintType->GetReal() == 2;
        gs.pattern = std::move(pattern);
        if (!uncoloured)
            return true;
        // Its components are in the space under the pattern space.
        family = PsUnderlyingSpace(gs);
        n = family == "DeviceRGB" ? 3 : family == "DeviceCMYK" ? 4 : 1;
    }
    // A spot colour, a DeviceN colour or an index takes its own number of components, and shows
    // the colour its tint transform or lookup gives.
    const bool mapped = family == "Indexed" || family == "Separation" || family == "DeviceN";
    if (mapped)
        n = gs.colorSpace == "Pattern" ? 1 : std::max(1, PsColorSpaceComponents(gs.colorSpaceArray.get()));
    double components[32] = {};
    if (!PopReals(vm, n, components))
        return false;
    double rgb[3];
    if (family == "DeviceGray") {
        rgb[0] = rgb[1] = rgb[2] = components[0];
    } else if (family == "DeviceRGB") {
        std::copy(components, components + 3, rgb);
    } else if (family == "DeviceCMYK") {
        PsCmykToRgb(components[0], components[1], components[2], components[3], rgb);
    } else if (mapped && gs.colorSpace != "Pattern") {
        // A space it cannot evaluate keeps the colour; a procedure's failure ends the run.
        const PsObjectRef space = gs.colorSpaceArray;
        if (!PsMappedSpaceColor(vm, space.get(), components, n, rgb))
            return vm.m_status == PsStatusOk;
        return SetColorOf(vm, vm.CurrentGState().color, rgb);
    } else {
        return true;
    }
    return SetColorOf(vm, gs.color, rgb);
}

NUBO_PS_EXECUTE(CurrentColor)
{
    const CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    double values[4] = {gs.color[0], gs.color[1], gs.color[2], 0};
    int32_t n = gs.ComponentCount();
    if (gs.colorSpace == "DeviceCMYK")
        PsRgbToCmyk(gs.color, values);
    PsRef<CZR_PostscriptVM_Object_Array> array = PsNew<CZR_PostscriptVM_Object_Array>(n);
    for (int32_t i = 0; i < n && i < 4; ++i)
        (void)array->SetElement(i, PsNew<CZR_PostscriptVM_Object_Real>(values[i]));
    PsPush(vm, std::move(array));
    return true;
}

NUBO_PS_EXECUTE(CurrentScreen)
{
    PsPushInt(vm, 60);
    PsPushInt(vm, 0);
    PsPushNull(vm);
    return true;
}

// Transfer, black-generation and undercolour-removal procedures are only kept, so that a program
// reads back what it set and gsave/grestore bring them back with the rest of the state.
NUBO_PS_EXECUTE(SetTransfer)
{
    PsObjectRef proc;
    if (!PsPopOperand(vm, proc, PsIsProcedureOperand))
        return false;
    for (PsObjectRef& transfer : vm.CurrentGState().transfer)
        transfer = proc;
    return true;
}

NUBO_PS_EXECUTE(SetColorTransfer)
{
    // Grey is on top, red lowest; nothing changes unless all four are procedures.
    PsObjectRef procs[4];
    for (int i = 3; i >= 0; --i) {
        if (!PsPopOperand(vm, procs[i], PsIsProcedureOperand))
            return false;
    }
    std::copy(std::begin(procs), std::end(procs), std::begin(vm.CurrentGState().transfer));
    return true;
}

NUBO_PS_EXECUTE(CurrentTransfer)
{
    PsPush(vm, KeptProcedure(vm.CurrentGState().transfer[3]));
    return true;
}

NUBO_PS_EXECUTE(CurrentColorTransfer)
{
    for (const PsObjectRef& transfer : vm.CurrentGState().transfer)
        PsPush(vm, KeptProcedure(transfer));
    return true;
}

NUBO_PS_EXECUTE(SetBlackGeneration)
{
    PsObjectRef proc;
    if (!PsPopOperand(vm, proc, PsIsProcedureOperand))
        return false;
    vm.CurrentGState().blackGeneration = std::move(proc);
    return true;
}

NUBO_PS_EXECUTE(CurrentBlackGeneration)
{
    PsPush(vm, KeptProcedure(vm.CurrentGState().blackGeneration));
    return true;
}

NUBO_PS_EXECUTE(SetUnderColorRemoval)
{
    PsObjectRef proc;
    if (!PsPopOperand(vm, proc, PsIsProcedureOperand))
        return false;
    vm.CurrentGState().underColorRemoval = std::move(proc);
    return true;
}

NUBO_PS_EXECUTE(CurrentUnderColorRemoval)
{
    PsPush(vm, KeptProcedure(vm.CurrentGState().underColorRemoval));
    return true;
}

NUBO_PS_EXECUTE(SetOverprint)
{
    PsObjectRef flag;
    return PsPopOperand(vm, flag, PsIsBooleanOperand);
}

// ---- matrices ----

NUBO_PS_EXECUTE(Matrix)
{
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    PsPush(vm, NewMatrix(identity));
    return true;
}

NUBO_PS_EXECUTE(InitMatrix)
{
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    SetCtm(vm.CurrentGState(), identity);
    return true;
}

NUBO_PS_EXECUTE(IdentMatrix)
{
    PsObjectRef matrix;
    if (!PopMatrix(vm, matrix))
        return false;
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    WriteMatrix(*matrix, identity);
    PsPush(vm, std::move(matrix));
    return true;
}

NUBO_PS_EXECUTE(DefaultMatrix)
{
    PsObjectRef matrix;
    if (!PopMatrix(vm, matrix))
        return false;
    PsPush(vm, std::move(matrix));
    return true;
}

NUBO_PS_EXECUTE(CurrentMatrix)
{
    PsObjectRef matrix;
    if (!PopMatrix(vm, matrix))
        return false;
    WriteMatrix(*matrix, vm.CurrentGState().ctm);
    PsPush(vm, std::move(matrix));
    return true;
}

NUBO_PS_EXECUTE(SetMatrix)
{
    // Objects above the matrix are dropped until one is found; the work counts, so a long stack
    // stays bounded.
    PsObjectRef operand = PsPop(vm);
    if (!operand)
        return PsUnderflow(vm);
    while (operand && !IsMatrix(*operand)) {
        if (!vm.CountWork())
            return false;
        operand = PsPop(vm);
    }
    if (!operand)
        return PsTypeCheck(vm);
    Matrix m;
    ReadMatrix(*operand, m);
    SetCtm(vm.CurrentGState(), m);
    return true;
}

NUBO_PS_EXECUTE(Translate)
{
    return ApplyMatrixOperator(vm, MatrixForm::Translate, 2);
}

NUBO_PS_EXECUTE(Scale)
{
    return ApplyMatrixOperator(vm, MatrixForm::Scale, 2);
}

NUBO_PS_EXECUTE(Rotate)
{
    return ApplyMatrixOperator(vm, MatrixForm::Rotate, 1);
}

NUBO_PS_EXECUTE(Concat)
{
    PsObjectRef matrix;
    if (!PopMatrix(vm, matrix))
        return false;
    Matrix m;
    ReadMatrix(*matrix, m);
    ConcatToCtm(vm.CurrentGState(), m);
    return true;
}

NUBO_PS_EXECUTE(ConcatMatrix)
{
    PsObjectRef m3, m2, m1;
    if (!PopMatrix(vm, m3) || !PopMatrix(vm, m2) || !PopMatrix(vm, m1))
        return false;
    Matrix a, b, product;
    ReadMatrix(*m1, a);
    ReadMatrix(*m2, b);
    Multiply(a, b, product);
    WriteMatrix(*m3, product);
    PsPush(vm, std::move(m3));
    return true;
}

NUBO_PS_EXECUTE(InvertMatrix)
{
    PsObjectRef m2, m1;
    if (!PopMatrix(vm, m2) || !PopMatrix(vm, m1))
        return false;
    Matrix m, inverse;
    ReadMatrix(*m1, m);
    if (!Invert(m, inverse))
        return PsRangeCheck(vm);
    WriteMatrix(*m2, inverse);
    PsPush(vm, std::move(m2));
    return true;
}

NUBO_PS_EXECUTE(Transform)
{
    return ApplyTransform(vm, TransformForm::Point);
}

NUBO_PS_EXECUTE(DTransform)
{
    return ApplyTransform(vm, TransformForm::Distance);
}

NUBO_PS_EXECUTE(ITransform)
{
    return ApplyTransform(vm, TransformForm::InversePoint);
}

NUBO_PS_EXECUTE(IdTransform)
{
    return ApplyTransform(vm, TransformForm::InverseDistance);
}

// ---- path construction ----

NUBO_PS_EXECUTE(NewPath)
{
    vm.CurrentGState().path.Clear();
    return true;
}

// What copying one sub-path of a path costs beyond its points, in work units (about ten
// nanoseconds each): its own allocation, and the client's copy of a clip into its model.
constexpr uint64_t kWorkPerCopiedSubPath = 8;

// The clip is kept as a path for clippath and handed to the client, which clips what follows.
bool PsSetClip(CZR_PostscriptVM& vm, bool evenOdd)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    // The copy is charged for each sub-path it allocates as well as for its points: a clip of a
    // path that grows each time round a loop copies it whole each time.
    if (!vm.CountWork(gs.path.PointCount() + kWorkPerCopiedSubPath * gs.path.m_subPaths.size()))
        return false;
    const int32_t compound = gs.clipPath.m_compound;
    gs.clipPath.CopyFrom(gs.path);
    gs.clipPath.m_compound = compound;
    gs.clipPath.m_evenOdd = evenOdd;
    gs.clipOuterSerial = gs.clipped ? gs.clipSerial : 0;
    gs.clipSerial = ++vm.m_clipSerials;
    gs.clipped = true;
    if (vm.m_onClip)
        vm.m_onClip(&gs.clipPath, vm.m_client);
    return true;
}

NUBO_PS_EXECUTE(Clip)
{
    return PsSetClip(vm, false);
}

NUBO_PS_EXECUTE(EoClip)
{
    return PsSetClip(vm, true);
}

NUBO_PS_EXECUTE(InitClip)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    gs.clipPath.Clear();
    gs.clipped = false;
    gs.clipSerial = gs.clipOuterSerial = 0;
    return true;
}

NUBO_PS_EXECUTE(ClipPath)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    gs.path.Clear();
    if (!gs.clipped) {
        // The whole page, in default user space.
        double box[4];
        (void)vm.PageBox(box);
        if (!PathRoom(vm, 5))
            return false;
        gs.path.MoveTo(box[0], box[1]);
        (void)gs.path.Append(box[2], box[1], 0);
        (void)gs.path.Append(box[2], box[3], 0);
        (void)gs.path.Append(box[0], box[3], 0);
        (void)gs.path.Append(box[0], box[1], 0);
        gs.path.CurrentSubPath()->closed = true;
        gs.startX = box[0];
        gs.startY = box[1];
    } else {
        if (!PathRoom(vm, gs.clipPath.PointCount()) ||
            !vm.CountWork(kWorkPerCopiedSubPath * gs.clipPath.m_subPaths.size()))
            return false;
        const int32_t compound = gs.path.m_compound;
        gs.path.CopyFrom(gs.clipPath);
        gs.path.m_compound = compound;
        if (gs.path.m_subPaths.empty())
            return true;
        const CZR_PostscriptVM_SubPath& last = gs.path.m_subPaths.back();
        if (last.points.empty())
            return true;
        gs.startX = last.points.front().x;
        gs.startY = last.points.front().y;
    }
    // The current point is the path's last point, kept in user space as moveto keeps it.
    const CZR_PostscriptVM_PathPoint& end = gs.path.m_subPaths.back().points.back();
    double inverse[6];
    if (Invert(gs.ctm, inverse)) {
        gs.currentX = inverse[0] * end.x + inverse[2] * end.y + inverse[4];
        gs.currentY = inverse[1] * end.x + inverse[3] * end.y + inverse[5];
    }
    return true;
}

NUBO_PS_EXECUTE(MoveTo)
{
    double p[2];
    if (!PopReals(vm, 2, p))
        return false;
    return MoveToUser(vm, p[0], p[1]);
}

NUBO_PS_EXECUTE(RMoveTo)
{
    double d[2];
    if (!PopReals(vm, 2, d))
        return false;
    const CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    return MoveToUser(vm, gs.currentX + d[0], gs.currentY + d[1]);
}

NUBO_PS_EXECUTE(LineTo)
{
    double p[2];
    if (!PopReals(vm, 2, p))
        return false;
    return LineToUser(vm, p[0], p[1]);
}

NUBO_PS_EXECUTE(AiLineTo)
{
    double p[2];
    if (!PopReals(vm, 2, p))
        return false;
    return LineToUser(vm, p[0], p[1]);
}

NUBO_PS_EXECUTE(RLineTo)
{
    double d[2];
    if (!PopReals(vm, 2, d))
        return false;
    const CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    return LineToUser(vm, gs.currentX + d[0], gs.currentY + d[1]);
}

NUBO_PS_EXECUTE(CurveTo)
{
    double p[6];
    if (!PopReals(vm, 6, p))
        return false;
    return CurveToUser(vm, p);
}

NUBO_PS_EXECUTE(AiCurveTo)
{
    double p[6];
    if (!PopReals(vm, 6, p))
        return false;
    return CurveToUser(vm, p);
}

NUBO_PS_EXECUTE(RCurveTo)
{
    double p[6];
    if (!PopReals(vm, 6, p))
        return false;
    const CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    for (int i = 0; i < 3; ++i) {
        p[2 * i] += gs.currentX;
        p[2 * i + 1] += gs.currentY;
    }
    return CurveToUser(vm, p);
}

// "v" takes the current point as first control point; "y" the end point as second one.
NUBO_PS_EXECUTE(AiCurveInsert)
{
    double p[4];
    if (!PopReals(vm, 4, p))
        return false;
    if (!PathRoom(vm, 3))
        return false;
    const std::string text = GetText();
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    gs.currentX = p[2];
    gs.currentY = p[3];
    CZR_PostscriptVM_SubPath* subPath = gs.path.CurrentSubPath();
    if (!subPath)
        return true;
    double x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    gs.ToDevice(p[0], p[1], x2, y2);
    gs.ToDevice(p[2], p[3], x3, y3);
    if (text == "y" || text == "Y") {
        (void)gs.path.Append(x2, y2, 1);
        (void)gs.path.Append(x3, y3, 1);
    } else {
        const CZR_PostscriptVM_PathPoint last = subPath->points.back();
        (void)gs.path.Append(last.x, last.y, 1);
        (void)gs.path.Append(x2, y2, 1);
    }
    (void)gs.path.Append(x3, y3, 0);
    return true;
}

NUBO_PS_EXECUTE(ClosePath)
{
    ClosePathBody(vm);
    return true;
}

NUBO_PS_EXECUTE(AiClosePath)
{
    ClosePathBody(vm);
    return true;
}

NUBO_PS_EXECUTE(CurrentPoint)
{
    // Under a matrix that flattens user space no user point stands for the point on the page: an
    // error, as a printer gives, which files catch to leave out what they would draw there.
    Matrix inverse;
    if (!Invert(vm.CurrentGState().ctm, inverse))
        return PsRangeCheck(vm);
    PsPushReal(vm, vm.CurrentGState().currentX);
    PsPushReal(vm, vm.CurrentGState().currentY);
    return true;
}

// The current path's box in user space (the device box's corners mapped back); zeros without a path.
NUBO_PS_EXECUTE(PathBbox)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    double box[4] = {0, 0, 0, 0};
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const CZR_PostscriptVM_SubPath& subPath : gs.path.m_subPaths)
        for (const CZR_PostscriptVM_PathPoint& p : subPath.points) {
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    if (!vm.CountWork(gs.path.PointCount() + 1))
        return false;
    Matrix inverse;
    if (any && Invert(gs.ctm, inverse)) {
        const double corners[4][2] = {{minX, minY}, {maxX, minY}, {minX, maxY}, {maxX, maxY}};
        for (int i = 0; i < 4; ++i) {
            const double x = inverse[0] * corners[i][0] + inverse[2] * corners[i][1] + inverse[4];
            const double y = inverse[1] * corners[i][0] + inverse[3] * corners[i][1] + inverse[5];
            if (i == 0) {
                box[0] = box[2] = x;
                box[1] = box[3] = y;
            }
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    }
    for (double v : box)
        PsPushReal(vm, v);
    return true;
}

NUBO_PS_EXECUTE(Arc)
{
    double p[5];
    if (!PopReals(vm, 5, p))
        return false;
    // angle2 is raised by whole turns until it is at least angle1: equal angles, or angles a
    // whole number of turns apart in the wrong order, give no arc but the line to its start.
    double sweep = p[4] - p[3];
    if (sweep < 0 && std::isfinite(sweep)) {
        sweep = std::fmod(sweep, 360.0);
        if (sweep < 0)
            sweep += 360.0;
    }
    return AppendArc(vm, p[0], p[1], p[2], p[3], sweep);
}

NUBO_PS_EXECUTE(Arcn)
{
    double p[5];
    if (!PopReals(vm, 5, p))
        return false;
    // angle2 is lowered by whole turns until it is at most angle1, as arc does the other way.
    double sweep = p[4] - p[3];
    if (sweep > 0 && std::isfinite(sweep)) {
        sweep = std::fmod(sweep, 360.0);
        if (sweep > 0)
            sweep -= 360.0;
    }
    return AppendArc(vm, p[0], p[1], p[2], p[3], sweep);
}

NUBO_PS_EXECUTE(Arct)
{
    double p[5], tangents[4];
    if (!PopReals(vm, 5, p))
        return false;
    return AppendTangentArc(vm, p, tangents);
}

NUBO_PS_EXECUTE(ArcTo)
{
    double p[5], tangents[4];
    if (!PopReals(vm, 5, p))
        return false;
    if (!AppendTangentArc(vm, p, tangents))
        return false;
    for (double v : tangents)
        PsPushReal(vm, v);
    return true;
}

// ---- painting ----

NUBO_PS_EXECUTE(Stroke)
{
    Report(vm, vm.CurrentGState().color, vm.m_onStroke);
    vm.CurrentGState().path.Clear();
    return true;
}

// fill and eofill: the path is handed over with its rule.
bool FillByRule(CZR_PostscriptVM& vm, bool evenOdd)
{
    vm.CurrentGState().path.m_evenOdd = evenOdd;
    if (!PsFillWithPattern(vm))
        Report(vm, vm.CurrentGState().color, vm.m_onFill);
    vm.CurrentGState().path.Clear();
    return true;
}

NUBO_PS_EXECUTE(Fill)
{
    return FillByRule(vm, false);
}

NUBO_PS_EXECUTE(EoFill)
{
    return FillByRule(vm, true);
}

NUBO_PS_EXECUTE(InFill)
{
    PsObjectRef top = PsPop(vm);
    if (!top)
        return PsUnderflow(vm);
    if (top->IsNumber() && !PsPop(vm))
        return PsUnderflow(vm);
    PsPushBool(vm, false);
    return true;
}

NUBO_PS_EXECUTE(IneoFill)
{
    PsObjectRef top = PsPop(vm);
    if (!top)
        return PsUnderflow(vm);
    if (top->IsNumber() && !PsPop(vm))
        return PsUnderflow(vm);
    PsPushBool(vm, false);
    return true;
}

// ---- the Illustrator procedure set ----

NUBO_PS_EXECUTE(AiCompoundPathGroup)
{
    vm.CurrentGState().path.m_compound = 1;
    return true;
}

NUBO_PS_EXECUTE(AiCompoundPathUngroup)
{
    vm.CurrentGState().path.m_compound = 0;
    return true;
}

NUBO_PS_EXECUTE(AiPaintNoFillNoStroke)
{
    return PaintBody(vm, false, false, false);
}

NUBO_PS_EXECUTE(AiPaintClosePathNoFillNoStroke)
{
    return PaintBody(vm, true, false, false);
}

NUBO_PS_EXECUTE(AiPaintFill)
{
    return PaintBody(vm, false, true, false);
}

NUBO_PS_EXECUTE(AiPaintClosePathFill)
{
    return PaintBody(vm, true, true, false);
}

NUBO_PS_EXECUTE(AiPaintStroke)
{
    return PaintBody(vm, false, false, true);
}

NUBO_PS_EXECUTE(AiPaintClosePathStroke)
{
    return PaintBody(vm, true, false, true);
}

NUBO_PS_EXECUTE(AiPaintFillStroke)
{
    return PaintBody(vm, false, true, true);
}

NUBO_PS_EXECUTE(AiPaintClosePathFillStroke)
{
    return PaintBody(vm, true, true, true);
}

NUBO_PS_EXECUTE(AiSetCmykColor)
{
    double cmyk[4], rgb[3];
    if (!PopNumbers(vm, 4, cmyk))
        return false;
    PsCmykToRgb(cmyk[0], cmyk[1], cmyk[2], cmyk[3], rgb);
    if (double* target = AiColorTarget(vm, GetText(), "k", "K"))
        return SetColorOf(vm, target, rgb);
    return true;
}

NUBO_PS_EXECUTE(AiSetGray)
{
    double gray = 0;
    if (!PopNumbers(vm, 1, &gray))
        return false;
    const double rgb[3] = {gray, gray, gray};
    if (double* target = AiColorTarget(vm, GetText(), "g", "G"))
        return SetColorOf(vm, target, rgb);
    return true;
}

NUBO_PS_EXECUTE(AiSetRgbColor)
{
    double rgb[3];
    if (!PopNumbers(vm, 3, rgb))
        return false;
    if (double* target = AiColorTarget(vm, GetText(), "Xa", "XA"))
        return SetColorOf(vm, target, rgb);
    return true;
}

// ---- graphics states as values ----

namespace {

bool IsGState(const CZR_PostscriptVM_Object& object)
{
    return object.Kind() == PsKindGState;
}

// Whether a value holding a copy of the state may be made within the run's memory budget.
bool GStateRoom(CZR_PostscriptVM& vm, const CZR_PostscriptVM_GState& state)
{
    return vm.CountWork(1 + state.path.PointCount() / 64) &&
           vm.ReserveMemory(CZR_PostscriptVM_Object_GState::CostOf(state));
}

} // namespace

NUBO_PS_EXECUTE(GState)
{
    const CZR_PostscriptVM_GState& current = vm.CurrentGState();
    if (!GStateRoom(vm, current))
        return false;
    PsRef<CZR_PostscriptVM_Object_GState> value = PsNew<CZR_PostscriptVM_Object_GState>();
    value->Assign(current);
    PsPush(vm, std::move(value));
    return true;
}

NUBO_PS_EXECUTE(CurrentGState)
{
    // The operand stays where it is: it is read in place and only then filled.
    PsObjectRef target = PsPop(vm);
    if (!target)
        return PsUnderflow(vm);
    const bool isState = IsGState(*target);
    PsPush(vm, target);
    if (!isState)
        return vm.Fail(PsStatusTypeCheck);
    const CZR_PostscriptVM_GState& current = vm.CurrentGState();
    if (!GStateRoom(vm, current))
        return false;
    static_cast<CZR_PostscriptVM_Object_GState&>(*target).Assign(current);
    return true;
}

NUBO_PS_EXECUTE(SetGState)
{
    PsObjectRef source;
    if (!PsPopOperand(vm, source, IsGState))
        return false;
    const CZR_PostscriptVM_GState& state = static_cast<CZR_PostscriptVM_Object_GState&>(*source).State();
    // The state in effect takes the value's path: it counts against the run's path points as a
    // path built point by point would.
    if (state.path.PointCount() + vm.GStates().SavedPoints() > vm.Limits().pathPoints)
        return vm.Fail(PsStatusLimitCheck);
    if (!vm.CountWork(1 + state.path.PointCount() / 64))
        return false;
    vm.CurrentGState().CopyFrom(state);
    return true;
}

NUBO_PS_EXECUTE(CurrentHalftone)
{
    if (vm.m_halftones.m_current)
        PsPush(vm, PsObjectRef(vm.m_halftones.m_current));
    return true;
}
