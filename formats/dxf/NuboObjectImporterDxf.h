#pragma once
// Imports AutoCAD drawing files as cut paths. DXF, ASCII or binary, is read by dxflib through
// CZR_DxfReader, whose drawing events build one open or closed outline per LINE, ARC, CIRCLE,
// ELLIPSE, polyline, SPLINE, SOLID and TRACE and per boundary loop of a HATCH; blocks are kept as
// templates and placed by their inserts (base point, insertion point, scale, rotation, rows and
// columns) once the whole file is read, so a block may be defined after its inserts and inside
// other blocks; what they would make is counted first, and a drawing whose copies would pass
// kMaxPoints is refused (DescribeRefusal says how many outlines it would make, as it says why any
// other file was refused). Loose pieces whose ends meet within the drawing's own precision are
// joined, and an outline that ends where it began is closed; the
// drawing is brought to document units by its $INSUNITS (millimetres when absent), and y is turned
// to point down. Every shape has no fill and a black stroke. A 3DFACE comes in as its outline
// seen from above, a DIMENSION as the block that draws it, where the drawing has it. Layers, colours, line types and hatch
// patterns are not imported, nor are text, points, leaders and images: those are counted by kind
// (GetLeftOut), so the user can be told. DWG files are not supported.

#include "formats/common/NuboObjectImporter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct CZR_DxfBlock;
struct CZR_DxfHeader;
struct CZR_DxfInsert;

// One outline of the drawing in drawing units: a start point, then line (one point) and cubic
// (three points) segments.
struct CZR_DxfPath {
    std::vector<double> points; // x, y pairs
    std::vector<uint8_t> segments; // 1 line, 3 cubic: the points each takes
    bool closed = false;
};

class CZR_NuboObjectImporterDxf : public CZR_NuboObjectImporter {
public:
    // Copies that inserts may make in all, counted in points; a drawing of nested blocks that
    // would multiply beyond it is refused before anything is copied.
    static constexpr size_t kMaxPoints = 1'000'000;

    CZR_NuboObjectImporterDxf();
    ~CZR_NuboObjectImporterDxf() override;

    // The drawing's folder (kind 16) named after the file, or its only object, so named; null when
    // the file cannot be read or is not DXF, and for every ".dwg".
    std::unique_ptr<CZR_NuboObject> Import(const FilePath& path, uint32_t flags) override;
    // Null: no DWG reader is available here.
    virtual std::unique_ptr<CZR_NuboObject> ImportDwg(const FilePath& path, uint32_t flags);
    // The same for DXF bytes in memory; name names the result.
    std::unique_ptr<CZR_NuboObject> ImportBytes(const uint8_t* bytes, size_t size, const std::u16string& name);

    // The drawing events.
    virtual void OnHeader(const CZR_DxfHeader& header);
    virtual void OnBeginBlock(const CZR_DxfBlock& block);
    virtual void OnEndBlock();
    virtual void OnInsert(const CZR_DxfInsert& insert);
    virtual void OnBeginPath();
    virtual void OnEndPath(bool closed);
    virtual void OnMoveTo(double x, double y);
    virtual void OnLineTo(double x, double y);
    virtual void OnCubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
    virtual void OnCircle(double cx, double cy, double r);
    void OnArc(double cx, double cy, double r, double start, double end, bool clockwise, bool endPath);
    void AddArcPiece(double a0, double a1, double cx, double cy, double r);

    int32_t GetInsertionUnits() const { return m_insertionUnits; }
    // What the last import left out, by entity kind: the kinds that draw nothing a cutter cuts.
    const std::map<std::string, int>& GetLeftOut() const { return m_leftOut; }
    // The same for the user: "3 TEXT, 1 IMAGE" (kinds in alphabetical order), empty for none.
    std::u16string DescribeLeftOut() const;
    // How many outlines the last drawing refused would have made with its inserts placed (0 when
    // it was not refused for that), and the same told to the user.
    double GetRefusedOutlines() const { return m_refusedOutlines; }
    // Why the last import gave null, for the user (empty when it did not, and for DWG).
    std::u16string DescribeRefusal() const;

private:
    struct Block;
    struct Placed {
        size_t before; // the number of the container's outlines drawn before it
        std::unique_ptr<CZR_DxfInsert> insert;
        Block* block = nullptr; // the block it places, once the file is read
        bool kept = false; // placed (a copy that would close a circle or nest too deep is not)
    };
    struct Block {
        std::vector<CZR_DxfPath> paths;
        std::vector<Placed> inserts;
        double baseX = 0.0;
        double baseY = 0.0;
        // One copy with its inserts placed (counted as doubles: nesting multiplies them far
        // beyond any integer), and how deep its inserts nest.
        double outlines = 0.0;
        double points = 0.0;
        int height = 0;
        int state = 0; // for the count: 0 not counted, 1 being counted, 2 counted
    };
    std::u16string DescribeBlockRefusal() const;
    // Moves the outline under construction into the current container.
    void CommitOpen();
    // Places every insert, its blocks' own inserts included, into the drawing's outlines; false,
    // placing nothing, when they would make more than kMaxPoints.
    bool ResolveInserts();
    bool CountInserts(Block& drawing);
    void Expand(const Block& block, const double matrix[6], int depth, std::vector<CZR_DxfPath>& out);
    // Joins open outlines whose ends meet into one, in drawing units.
    void JoinOutlines();

    std::vector<CZR_DxfPath> m_paths; // the drawing's own outlines
    std::vector<Placed> m_inserts; // the drawing's own inserts
    std::vector<CZR_DxfPath>* m_target = &m_paths; // where new outlines go
    std::vector<Placed>* m_targetInserts = &m_inserts;
    std::map<std::string, Block> m_blocks;
    bool m_inBlock = false;
    std::string m_blockName;
    Block m_block; // the block under definition
    CZR_DxfPath m_open; // the outline under construction
    bool m_hasOpen = false; // m_open has its start point
    bool m_shapeCurrent = false; // drawing events extend the outline under construction
    bool m_inPath = false;
    int32_t m_insertionUnits = 4;
    double m_refusedOutlines = 0.0;
    std::u16string m_refusal;
    std::map<std::string, int> m_leftOut;
};
