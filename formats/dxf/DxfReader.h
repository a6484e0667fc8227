#pragma once
// The dxflib callback object of the DXF importer: it turns the entities dxflib reports into a
// small set of drawing events (begin path, move to, line to, cubic to, arc, circle, end path,
// block and insert events, header) and calls the table's plain functions with them, the user data
// as the last argument; an empty entry is skipped. Only outline geometry is reported: lines,
// polylines with their bulge arcs, arcs, circles, splines, blocks and inserts. Points of entities
// drawn in an object coordinate system whose extrusion is (0, 0, -1) are mirrored into world
// coordinates; an entity holding a number that is not finite is left out.
//
// Used only by the DXF importer (this header includes dxflib's).

#include <dxflib/dl_creationadapter.h>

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

    CZR_DxfReader(const CZR_DxfReaderCallbacks& callbacks, void* user) : m_callbacks(callbacks), m_user(user) {}

    // Reads a checked ASCII group stream (NormalizeDxfGroups) and reports it.
    void Read(const std::string& ascii);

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
    void addKnot(const DL_KnotData& data) override;
    void addInsert(const DL_InsertData& data) override;
    void endEntity() override;
    void endSequence() override;
    void endSection() override;

private:
    struct Vertex {
        double x, y, bulge;
    };
    // Whether the current entity's extrusion turns its x axis around.
    bool MirroredOcs();
    // Reports the polyline or spline gathered so far, if any.
    void Flush();
    void EmitPolyline();
    void EmitSpline();
    void EmitBulge(const Vertex& from, const Vertex& to);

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
    std::vector<double> m_knots;
    std::vector<double> m_controlPoints; // x, y pairs
};

// The cubic Bézier segment that stands for the arc of a circle from angle a0 to a1 (radians, a
// piece of at most a quarter turn): out holds the two control points and the end point.
void DxfArcPiece(double cx, double cy, double r, double a0, double a1, double out[6]);
