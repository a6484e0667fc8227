#pragma once
// What a sub-path's cut output talks to. The path model sits below the cut job and the cutter
// catalogue, so it declares the two sides it needs: the command sink that receives the cut
// commands (every cutter command builder is one) and the point mapping that turns a document
// point into the cutter's coordinates (every cutter brand is one).

#include <cstdint>

class CutCommandSink {
public:
    virtual ~CutCommandSink() = default;

    // The paths between the two are holes, not cut by the drivers that honour the bracket.
    virtual void BeginBlackout() {}
    virtual void EndBlackout() {}
    // The paths between the two are pierced point by point.
    virtual void BeginPierce() {}
    virtual void EndPierce() {}
    // The number of passes of the following path.
    virtual void MultiCutPass(int32_t /*passes*/) {}
    // Marks the last point taken into the open path as the start of a pass; false when there is
    // no such point.
    virtual bool MarkPassStart(int32_t /*pass*/) { return false; }
    // Tool up, to a point; starts a path. Coordinates are the cutter's.
    virtual void Move(double /*x*/, double /*y*/) {}
    virtual void CutLine(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/) {}
    // Start, two control points, end.
    virtual void CutCurve(double /*x0*/, double /*y0*/, double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/,
                          double /*x3*/, double /*y3*/)
    {
    }
    virtual void EndPath(bool /*closed*/) {}

    // The tool of the following paths.
    virtual int32_t GetPathToolIndex() const { return 0; }
    // The material preset's own pass count, when the preset carries one (its passes flag, 0x80).
    virtual bool GetPresetPassCount(int32_t& /*passes*/) const { return false; }
};

class CutPointMapping {
public:
    // A document point in the cutter's coordinates: corrected by the measured registration
    // marks, then oriented for the machine.
    virtual void MapCutPoint(double x, double y, double& outX, double& outY) = 0;
    // The pass count of the tool slot of the current settings; false when there is no such tool.
    virtual bool GetToolPassCount(int32_t toolIndex, int32_t& passes) = 0;

protected:
    ~CutPointMapping() = default;
};
