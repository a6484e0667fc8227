#pragma once
// The dxflib callback object of the DXF importer: it turns the entities dxflib reports into a
// small set of drawing events (begin path, move to, line to, cubic to, arc, circle, end path,
// block and insert events, header) and calls the table's plain functions with them, the user data
// as the last argument; an empty entry is skipped. Only outline geometry is reported: lines,
// polylines (LWPOLYLINE, and 2D and 3D POLYLINE) with their bulge arcs, arcs, circles, ellipses,
// splines (as cubic Béziers within 0.01 mm, weights honoured, fit points interpolated), the
// outlines of SOLIDs, TRACEs and 3DFACEs, the boundary loops of HATCHes, blocks and inserts, and
// DIMENSIONs as the blocks that draw them; what else the drawing holds is counted by kind. Points of
// entities drawn in an object coordinate system whose extrusion is (0, 0, -1) are mirrored into
// world coordinates; an entity holding a number that is not finite is left out.
//
// Used only by the DXF importer (this header includes dxflib's).

#include <dxflib/dl_creationadapter.h>

#include "formats/dxf/DxfGroupStream.h"

#include <map>
#include <string>
#include <vector>

struct CZR_DxfHeader {
    int insertionUnits = 4;
};

struct CZR_DxfBlock {
    std::string name;
    double baseX = 0.0;
    double baseY = 0.0;
};

struct CZR_DxfInsert {
    std::string name;
    double x = 0.0;
    double y = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double angleDegrees = 0.0;
    int columns = 1;
    int rows = 1;
    double columnSpacing = 0.0;
    double rowSpacing = 0.0;
    bool mirrorX = false; // the insert lies in a mirrored object coordinate system
    // The block's coordinates are the drawing's (a dimension's block): its base point is not
    // moved to the insertion point.
    bool ownCoordinates = false;
};

struct CZR_DxfReaderCallbacks {
    void (*header)(const CZR_DxfHeader& header, void* user) = nullptr;
    void (*beginBlock)(const CZR_DxfBlock& block, void* user) = nullptr;
    void (*endBlock)(void* user) = nullptr;
    void (*insert)(const CZR_DxfInsert& insert, void* user) = nullptr;
    void (*moveTo)(double x, double y, void* user) = nullptr;
    void (*lineTo)(double x, double y, void* user) = nullptr;
    void (*cubicTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* user) = nullptr;
    void (*arc)(double cx, double cy, double r, double start, double end, bool counterClockwise, bool endPath,
                void* user) = nullptr;
    void (*circle)(double cx, double cy, double r, void* user) = nullptr;
    void (*beginPath)(void* user) = nullptr;
    void (*endPath)(bool closed, void* user) = nullptr;
};

class CZR_DxfReader : public DL_CreationAdapter {
public:
    // The highest spline degree drawn; real drawings stay far below it, and evaluation costs grow
    // with its square.
    static constexpr unsigned kMaxSplineDegree = 25;
    // The most fit points a spline given by them alone is interpolated through (the solve costs
    // grow with their square).
    static constexpr size_t kMaxFitPoints = 2000;
    static constexpr double kMaxSplineWork = 3e8;

    CZR_DxfReader(const CZR_DxfReaderCallbacks& callbacks, void* user) : m_callbacks(callbacks), m_user(user) {}

    // Reads a checked group stream (ReadDxfGroups) and reports it.
    void Read(const std::vector<DxfGroup>& groups);

    void setVariableInt(const std::string& key, int value, int code) override;
    void addBlock(const DL_BlockData& data) override;
    void endBlock() override;
    void addLine(const DL_LineData& data) override;
    void addArc(const DL_ArcData& data) override;
    void addCircle(const DL_CircleData& data) override;
    void addPolyline(const DL_PolylineData& data) override;
    void addVertex(const DL_VertexData& data) override;
    void addSpline(const DL_SplineData& data) override;
    void addControlPoint(const DL_ControlPointData& data) override;
    void addFitPoint(const DL_FitPointData& data) override;
    void addKnot(const DL_KnotData& data) override;
    void addEllipse(const DL_EllipseData& data) override;
    void addSolid(const DL_SolidData& data) override;
    void addTrace(const DL_TraceData& data) override;
    void add3dFace(const DL_3dFaceData& data) override;
    void addHatch(const DL_HatchData& data) override;
    void addHatchLoop(const DL_HatchLoopData& data) override;
    void addHatchEdge(const DL_HatchEdgeData& data) override;
    void addInsert(const DL_InsertData& data) override;
    void endEntity() override;
    void endSequence() override;
    void endSection() override;

    // The entities of kinds that draw nothing a cutter cuts (text, points, pictures, leaders and
    // the like), counted by kind name as the file spells it; kinds that never draw (VIEWPORT,
    // ATTDEF) are not counted.
    const std::map<std::string, int>& GetLeftOut() const { return m_leftOut; }
    // Whether entities of this kind come in (so are not counted as left out): the groups of any
    // other kind past its first need not be kept (ReadDxfGroups).
    static bool IsImportedKind(const std::string& type);

private:
    // A DIMENSION comes in as the anonymous block that draws it, placed where the drawing has it.
    void ReadDimension(const DxfGroup* groups, size_t count);

    // LINE, ARC, CIRCLE and LWPOLYLINE, the bulk of most drawings, are read here rather than by
    // dxflib, which parses every number through a string stream; false for other entities.
    bool ReadCommonEntity(const std::string& type, const DxfGroup* groups, size_t count);

    struct Vertex {
        double x, y, bulge;
    };
    // Whether the current entity's extrusion turns its x axis around.
    bool MirroredOcs();
    // Reports the polyline or spline gathered so far, if any.
    void Flush();
    void EmitPolyline();
    void EmitSpline() { EmitSplineCurve(true); }
    // The gathered spline as Béziers: as a path of its own, or continuing a hatch boundary loop.
    void EmitSplineCurve(bool ownPath);
    // Continues the hatch boundary loop under way at (x, y), or begins it there.
    void HatchLoopPoint(double x, double y);
    // A spline given only by fit points gets the cubic control points and knots that CAD
    // programs (and ezdxf) give it: global interpolation over chord-length parameters, its end
    // derivatives along the given tangents or ones estimated from five points, as long as the
    // whole chord. False when the points define no curve.
    bool SplineFromFitPoints();
    // One span of a spline as a Bézier of the given degree in homogeneous coordinates (x·w, y·w,
    // w triples): drawn exactly when it is a cubic or below, else by cubics within the tolerance.
    void EmitBezier(const double* homogeneous, unsigned degree, int depth);
    void EmitBulge(const Vertex& from, const Vertex& to);
    // An elliptic arc from parameter start over sweep (radians), as cubics; the path is already
    // begun at its start point.
    void EmitEllipse(double cx, double cy, double mx, double my, double nx, double ny, double start, double sweep);
    void EndHatchLoop();

    CZR_DxfReaderCallbacks m_callbacks;
    void* m_user;

    bool m_inPolyline = false;
    bool m_polylineSequence = false; // a POLYLINE, whose vertices end with SEQEND
    bool m_polylineEntityEnded = false;
    bool m_polylineMirrored = false;
    int m_polylineFlags = 0;
    std::vector<Vertex> m_vertices;

    bool m_inSpline = false;
    unsigned m_splineDegree = 0;
    int m_splineFlags = 0;
    double m_splineTangents[4] = {0, 0, 0, 0}; // start x, y, end x, y; zero when not given
    std::vector<double> m_knots;
    std::vector<double> m_controlPoints; // x, y, weight triples
    std::vector<double> m_fitPoints; // x, y pairs

    bool m_inHatch = false;
    bool m_hatchMirrored = false;
    bool m_inHatchLoop = false;
    bool m_hatchLoopStarted = false;
    // The end of what was last drawn of a hatch's boundary.
    double m_penX = 0.0, m_penY = 0.0;

    // How far a curve drawn by cubics may stray, in drawing units: 0.01 mm once $INSUNITS names
    // the unit.
    double m_tolerance = 0.01;
    // Arithmetic spent on splines so far; past kMaxSplineWork spans are no longer halved and
    // further spans are left out, so that no file keeps the reader busy for long.
    double m_splineWork = 0.0;
    std::map<std::string, int> m_leftOut;
};

// Document units (1/96 inch) per drawing unit for the $INSUNITS values that name a length the
// program knows; 0 for the rest, which are taken one to one.
double DxfUnitFactor(int units);

// The counter-clockwise sweep from angle start to angle end, in the unit of turn (360 or 2π),
// within [0, turn]: angles of several turns or below zero are reduced, equal angles sweep nothing,
// and angles a whole number of turns apart sweep one whole turn.
double DxfSweep(double start, double end, double turn);

// The cubic Bézier segment that stands for the arc of a circle from angle a0 to a1 (radians, a
// piece of at most a quarter turn): out holds the two control points and the end point.
void DxfArcPiece(double cx, double cy, double r, double a0, double a1, double out[6]);
