#pragma once
// The one bridge between document geometry and the Clipper polygon library: every boolean
// operation and outline offset of the program goes through it. It flattens an object's outline
// (tolerance 0.4), scales it by 100 and rounds it half away from zero into 64-bit integer paths
// (closed polygons and open lines apart), calls Clipper with even-odd filling, and turns Clipper's
// paths back into a new CZR_NuboObjectShape (line nodes, coordinates divided by 100).
//
// Nothing here throws: a coordinate that is not finite or lies beyond Clipper's range, a
// flattening that would need too many points, an offset too large to compute, or an exception of
// Clipper's makes the routine fail (null, or false).

#include <clipper.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObject;
class CZR_NuboObjectShape;
class FillRuleWork;
class CZR_NuboPathList;
class CZR_NuboSubPath;

using ClipperPaths = ClipperLib::Paths;
using ClipperPath = ClipperLib::Path;
using NuboObjectList = std::vector<CZR_NuboObject*>;

// Operation codes of BooleanOpObjects and BooleanOpToShape (A the first object, B the second).
enum ClipperBooleanCode : int32_t {
    kClipUnion = 0,
    kClipIntersection = 1,
    kClipBMinusA = 2,
    kClipAMinusB = 3,
    kClipXor = 4,
    kClipBLinesMinusA = 5, // B's whole outline clipped as open lines
    kClipAMinusBToo = 6,
};

// Document units to Clipper integer units.
constexpr double kClipperScale = 100.0;
// The largest magnitude an integer coordinate may have (Clipper's own range).
constexpr double kClipperCoordinateLimit = 4.0e18;

// Effects (the shadow, line fill and lattice) are built from the outline flattened as above, one
// point every 0.4 units of a curve, and Clipper's simplification of a polygon takes time that
// grows with the square of its points. An outline with a closed part that would flatten into more
// points than kMaxEffectOutlinePoints (a curve over 160 inches long, or one thousands of inches
// across), or a whole that would flatten into more than kMaxEffectPoints, would keep the program
// busy for seconds to minutes building one, so it is given none.
constexpr double kMaxEffectOutlinePoints = 40000;
constexpr double kMaxEffectPoints = 1000000;
// Whether an effect may be built from the outline: each sub-path counted at most as many points
// as it flattens into (a curve by its control polygon, in current and in base coordinates).
bool OutlineFitsEffects(const CZR_NuboPathList& list);

// The options of every call into the bridge.
struct ClipperPathOptions {
    int32_t joinKind = 2; // offsets: 0 square, 1 round, other mitred corners
    int32_t lineEnds = 0; // offsets: the ends of open lines, 0 butt, 1 round, 2 square
    uint8_t closedAsLines = 0; // offsets: closed polygons widened on both sides, as a stroke is
    uint8_t skipHoles = 0; // leave sub-paths whose role is hole out of the conversion
    uint8_t refitCurves = 1; // refit a result shape as curves (tolerance 0.1) once it is built
    // The refit fits the closed result polygons' own vertices (Path::SimplifyPolygon) rather than
    // points laid every 0.1 units along them: far quicker on outlines of many vertices, every vertex
    // and the points sampled between them within a quarter of the tolerance, corners kept as nodes.
    // Results with open lines take the usual refit.
    uint8_t refitFromVertices = 0;
    // Offsets: a single convex polygon grown outward is offset vertex by vertex as Clipper does and
    // taken as it comes, without the union that Clipper runs to remove overlaps such a polygon's
    // offset cannot have: the same vertices, possibly starting at another one.
    uint8_t convexWithoutUnion = 0;
    double tolerance = 0.5; // carried for callers
    double miterLimit = 10.0; // offsets: Clipper's miter limit
    double offsetDistance = 1.0; // offsets: document units, positive outward
    uint8_t unionMarker = 0; // set by UnionObjectsToClipperPaths
    uint8_t flattenBase = 0; // flatten the nodes' base (untransformed) coordinates
    uint8_t splitClosed = 1; // 1: closed sub-paths become polygons; 0: everything an open line
    int32_t offsetMode = 0; // OffsetObject: 0 offset, 1 plus the source outline, 2 outward and inward
    uint8_t skipHidden = 0;
    uint8_t skipLocked = 0;
    uint8_t keepFirstSimplified = 0; // BooleanOpObjects keeps A's simplified polygons in firstKept
    uint8_t keepSecondSimplified = 0; // and B's in secondKept
    std::unique_ptr<ClipperPaths> firstKept;
    std::unique_ptr<ClipperPaths> secondKept;
    // With keepFirstSimplified, the object firstKept (and firstOpenKept, its lines) came from: a
    // later call with the same A, unchanged meanwhile, takes them instead of converting A again.
    const CZR_NuboObject* firstKeptOf = nullptr;
    ClipperPaths firstOpenKept;
    uint32_t pathListFlags = 0xFFFF; // which outline of an object is converted (GetPathList)
    // Unions: at most this many polygons are united in one sweep; more are split into two halves
    // across their longer extent, each united, and the halves' outlines united again.
    size_t unionSweepPolygons = 256;
    // BooleanOpObjects and ClipObjectToArea: 1 reads each object into strictly simple polygons
    // first (no polygon touches itself), as the editing operations hand their result on; 0 only
    // into the polygons of its even-odd area, for callers that need the area alone. The strict
    // reading takes time that grows with the square of a polygon's points (a vast curve flattened
    // into 100,000 points takes minutes); the area is the same either way.
    uint8_t strictlySimple = 1;
    // BooleanOpObjects and ClipObjectToArea, when given: the points converted and the points of
    // the result are taken from it (kClipperStepsPerPoint each); a call whose converted input
    // finds too few steps left runs no Clipper and fails, leaving it exhausted; spent work fails
    // every call at once.
    FillRuleWork* work = nullptr;
};

// The steps of a FillRuleWork one point taken into or out of Clipper costs: a whole budget of
// kDefaultSteps is 5 million points, about a second of Clipper.
constexpr uint64_t kClipperStepsPerPoint = 40;

// ---- Object level ----------------------------------------------------------------------------------
std::unique_ptr<CZR_NuboObjectShape> BooleanOpToShape(CZR_NuboObject* a, CZR_NuboObject* b, int32_t code, bool refit);
std::unique_ptr<CZR_NuboObjectShape> UnionToShape(const NuboObjectList& objects, bool refit);
// The boolean as an importer needs it, for the area alone: no strict reading, no refit, and the
// points taken from work when it is given. Null as BooleanOpObjects, and when work runs out.
std::unique_ptr<CZR_NuboObjectShape> AreaBooleanToShape(CZR_NuboObject* a, CZR_NuboObject* b, int32_t code,
                                                        FillRuleWork* work);
// A new shape, possibly without sub-paths; null for a null object, when neither object has any
// path, or on failure.
std::unique_ptr<CZR_NuboObjectShape> BooleanOpObjects(CZR_NuboObject* a, CZR_NuboObject* b, int32_t code,
                                                      ClipperPathOptions& options);
// The part of object's outline inside area's closed outlines (area's open lines are not area):
// closed polygons intersected, open lines cut at the area's edges. A new shape with object's
// appearance, possibly without sub-paths; null on failure.
std::unique_ptr<CZR_NuboObjectShape> ClipObjectToArea(CZR_NuboObject* object, CZR_NuboObject* area,
                                                      ClipperPathOptions& options);
// The objects united one at a time into the accumulated result; null for fewer than two.
std::unique_ptr<CZR_NuboObjectShape> UnionObjects(const NuboObjectList& objects, ClipperPathOptions& options);
// The union as integer paths (closed simplified and cleaned), with every object's fonts appended
// to fonts. False, outputs untouched, for an empty list or on failure.
bool UnionObjectsToClipperPaths(const NuboObjectList& objects, ClipperPathOptions& options, ClipperPaths& closed,
                                ClipperPaths& open, std::vector<uint32_t>& fonts);
std::unique_ptr<CZR_NuboObjectShape> OffsetObject(CZR_NuboObject* object, ClipperPathOptions& options);
std::unique_ptr<CZR_NuboObjectShape> OffsetClipperPaths(const ClipperPaths& closed, const ClipperPaths& open,
                                                        const std::vector<uint32_t>& fonts,
                                                        const ClipperPathOptions& options);
// Replaces the object's own outline by its simplified polygons and its open lines; false, nothing
// changed, on failure.
bool SimplifyObjectPaths(CZR_NuboObject* object, ClipperPathOptions& options);
// Appends the object's outline to the sets; false for a null object or a sub-path that cannot be
// converted (the sets may then hold part of the outline).
bool ObjectToClipperPaths(CZR_NuboObject* object, ClipperPaths& closed, ClipperPaths& open,
                          const ClipperPathOptions& options);
// path := the flattened, scaled, rounded sub-path, consecutive repeats dropped (with split closed,
// trailing points equal to the first too). False when it cannot be converted.
bool SubPathToClipperPath(const CZR_NuboSubPath& subPath, ClipperPath& path, const ClipperPathOptions& options);
// Appends the path to the shape as a sub-path of line nodes (closed when asked). The shape is
// finished (refit, matrix applied) once, by the routine that adds its last sub-path.
void ClipperPathToSubPath(const ClipperPath& path, CZR_NuboObjectShape& shape, const ClipperPathOptions& options,
                          bool closed);
std::unique_ptr<CZR_NuboObjectShape> ClipperPathsToShape(const ClipperPaths& closed, const ClipperPaths& open,
                                                         const ClipperPathOptions& options);
std::unique_ptr<CZR_NuboObjectShape> ClosedClipperPathsToShape(const ClipperPaths& closed,
                                                               const ClipperPathOptions& options);
void DeleteClipperPaths(std::unique_ptr<ClipperPaths>& paths);

// ---- Integer level: the Clipper calls themselves ----------------------------------------------------
// Clipper's SimplifyPolygons (strictly simple, even-odd) into out (replaced).
bool SimplifyClipperPolygons(const ClipperPaths& in, ClipperPaths& out);
// Clipper's CleanPolygons at distance 1.415 into out (replaced).
bool CleanClipperPolygons(const ClipperPaths& in, ClipperPaths& out);
// The Clipper run of one operation code on simplified polygons and open lines of A and B; the
// result's closed paths (outer contours before their holes) and open paths replace outClosed and
// outOpen. A code outside 0 to 6 gives two empty sets.
bool ClipperBooleanPaths(int32_t code, const ClipperPaths& aClosed, const ClipperPaths& aOpen,
                         const ClipperPaths& bClosed, const ClipperPaths& bOpen, ClipperPaths& outClosed,
                         ClipperPaths& outOpen);
// One fold step of the unions: subject accumulated polygons and lines plus the object's lines,
// clip the object's simplified polygons; the accumulated sets are replaced by the result (empty
// when there is no edge at all).
bool ClipperUnionStep(ClipperPaths& accumulatedClosed, ClipperPaths& accumulatedOpen, const ClipperPaths& objectClosed,
                      const ClipperPaths& objectOpen);
// Clipper's offset of the polygons (grown, or widened on both sides with closedAsLines) and lines
// (the options' ends) by delta integer units with the options' join and miter limit and arc
// tolerance 0.25; with tree the result is read from a PolyTree (outer contours before their
// holes). With the options' convexWithoutUnion, a single convex polygon (no dent, once round)
// without lines grown by delta > 0 gets the vertices of Clipper's result computed directly, in its
// cyclic order. out is replaced.
bool ClipperOffsetPaths(const ClipperPaths& closed, const ClipperPaths& open, const ClipperPathOptions& options,
                        double delta, bool tree, ClipperPaths& out);
