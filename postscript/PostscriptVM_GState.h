#pragma once
// The graphics state of the interpreter: the CTM, the current point, line parameters, colours
// and the current path, which is kept in device space (points already mapped by the CTM), the form
// in which the painting operators hand it to the client. The stack keeps the states that gsave and
// save pushed; the state in effect is the top one, or the base state when nothing is saved. A state
// also travels as an interpreter value (gstate, currentgstate, setgstate).

#include "postscript/PostscriptVM_Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CZR_PostscriptVM_PathPoint {
    double x = 0;
    double y = 0;
    // 1 for a Bezier control point, 0 for a point on the path; a cubic is control, control, end.
    int32_t control = 0;
};

struct CZR_PostscriptVM_SubPath {
    std::vector<CZR_PostscriptVM_PathPoint> points;
    bool closed = false;
};

class CZR_PostscriptVM_Path {
public:
    CZR_PostscriptVM_Path();

    // The sub-path that line and curve operations extend, or null until the next MoveTo.
    CZR_PostscriptVM_SubPath* CurrentSubPath();
    void MoveTo(double x, double y);
    // Appends to the current sub-path; false (nothing added) when there is none.
    bool Append(double x, double y, int32_t control);
    // All sub-paths go and a new serial is taken; the compound counter stays.
    void Clear();
    // A copy of the source's sub-paths and serial; this path keeps its own compound counter.
    void CopyFrom(const CZR_PostscriptVM_Path& source);
    size_t PointCount() const { return m_pointCount; }

    std::vector<CZR_PostscriptVM_SubPath> m_subPaths;
    // 0 outside an Illustrator compound path, 1 when one begins; the importer raises it per paint.
    int32_t m_compound = 0;
    int32_t m_serial = 0;
    // The rule of the fill or clip the path is handed over for: even-odd (eofill, eoclip) or, as
    // by default, nonzero winding.
    bool m_evenOdd = false;

private:
    bool m_hasCurrent = false;
    size_t m_pointCount = 0;
};

// The longest dash pattern kept; a longer one strokes solid.
inline constexpr size_t kPsMaxDashes = 16;

struct CZR_PostscriptVM_GState {
    CZR_PostscriptVM_GState() = default;
    // A full copy, except that the copy starts outside any compound path.
    CZR_PostscriptVM_GState(const CZR_PostscriptVM_GState& other);
    CZR_PostscriptVM_GState& operator=(const CZR_PostscriptVM_GState&) = delete;

    // Every field and the path of other; this state keeps its own compound counter.
    void CopyFrom(const CZR_PostscriptVM_GState& other);
    // Every field but the path to its initial value; the transfer, black-generation and
    // undercolour-removal procedures stay, as initgraphics leaves them.
    void Reset();
    // Chooses a colour space by its family alone (a colour operator or a family name).
    void SetColorSpaceFamily(const std::string& family);
    // Chooses the colour space from an array: the family is its first element.
    void SetColorSpaceArray(const CZR_PostscriptVM_Object_Array& space);
    // The colour space as currentcolorspace reports it: a new array.
    PsRef<CZR_PostscriptVM_Object_Array> ColorSpaceArray() const;
    // User space to device space: x' = a x + c y + e, y' = b x + d y + f.
    void ToDevice(double x, double y, double& outX, double& outY) const;
    int32_t ComponentCount() const;

    double ctm[6] = {1, 0, 0, 1, 0, 0};
    double currentX = 0, currentY = 0; // user space
    double startX = 0, startY = 0; // device space, set by moveto
    double lineWidth = 1.0;
    double color[3] = {0, 0, 0};
    double aiFillColor[3] = {0, 0, 0};
    int32_t lineCap = 0;
    int32_t lineJoin = 0;
    double miterLimit = 10.0;
    // The dash pattern of setdash in user space, empty for solid lines (at most kPsMaxDashes).
    std::vector<double> dashes;
    double dashOffset = 0.0;
    bool strokeAdjust = false;
    double flatness = 1.0;
    // The colour space's family, which decides how the colour operators read their operands.
    std::string colorSpace = "DeviceGray";
    // The whole colour space array setcolorspace was given (its own copy of the cells, so that a
    // later change to the program's array cannot make it disagree with the family), or none when
    // the space was chosen by a family name or a colour operator: it then reads as [/family].
    PsObjectRef colorSpaceArray;
    // Procedures that are stored and reported back, never run. The transfer procedures are kept
    // for red, green, blue and grey in that order; none set reads as an empty procedure.
    PsObjectRef transfer[4];
    PsObjectRef blackGeneration;
    PsObjectRef underColorRemoval;
    CZR_PostscriptVM_Path path;
    // The path of the last clip or eoclip (device space), what clippath gives back; without one
    // the clip is the whole page. Nested clips keep the innermost path, not their intersection.
    CZR_PostscriptVM_Path clipPath;
    bool clipped = false;
    // Which clip is in effect (0 none), and the clip it was set inside: a run numbers its clips,
    // so a reader of the paints can nest what each one clips.
    int64_t clipSerial = 0;
    int64_t clipOuterSerial = 0;
    // The font setfont chose (a font dictionary), or none.
    PsObjectRef font;
    // The pattern setpattern (or setcolor in a Pattern space) chose, as makepattern made it.
    PsObjectRef pattern;
};

// A graphics state as a value on the stacks (kind 12). What its path holds is charged to the
// memory budget of the run that made it.
class CZR_PostscriptVM_Object_GState : public CZR_PostscriptVM_Object {
public:
    CZR_PostscriptVM_Object_GState();
    ~CZR_PostscriptVM_Object_GState() override;

    // A new state holding a full copy of this one.
    PsObjectRef Duplicate() override;
    PsObjectRef Clone() override { return Duplicate(); }
    // Copies this state into target, which must be a graphics state too (else none); the target.
    PsObjectRef CopyInto(CZR_PostscriptVM_Object* target) override;
    void ReleaseContents() override;

    const CZR_PostscriptVM_GState& State() const { return m_state; }
    // Takes a full copy of state (this value keeps its compound counter).
    void Assign(const CZR_PostscriptVM_GState& state);
    // The bytes a value holding state costs.
    static size_t CostOf(const CZR_PostscriptVM_GState& state);

private:
    void Recharge();

    CZR_PostscriptVM_GState m_state;
    std::shared_ptr<PsHeapAccount> m_account;
    size_t m_charged = 0;
};

class CZR_PostscriptVM_GStateStack {
public:
    CZR_PostscriptVM_GState& CurrentGState() { return m_saved.empty() ? m_base : *m_saved.back(); }
    // Pushes a copy of the state in effect.
    void Save();
    // Removes the top saved state; false when nothing is saved.
    bool PopState();
    void ReleaseAll();
    size_t Depth() const { return m_saved.size(); }
    // Points held by the paths of the saved states (the state in effect not included).
    size_t SavedPoints() const { return m_savedPoints; }

private:
    CZR_PostscriptVM_GState m_base;
    std::vector<std::unique_ptr<CZR_PostscriptVM_GState>> m_saved;
    size_t m_savedPoints = 0;
};

// Colour conversions of the colour operators.
void PsHsbToRgb(double hue, double saturation, double brightness, double rgb[3]);
void PsRgbToHsb(const double rgb[3], double hsb[3]);
void PsRgbToCmyk(const double rgb[3], double cmyk[4]);
void PsCmykToRgb(double c, double m, double y, double k, double rgb[3]);
