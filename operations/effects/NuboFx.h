#pragma once
// Shape effects: every point of the selected outlines goes through a mapping. An effect collects
// the leaves of a selection with their outlines, has its point mapper rebuild each outline point
// by point, and either hands the results over as a preview group or puts them in place of the
// sources. The mapper halves lines and curves until the mapped pieces are short, so a bending
// mapping gives smooth outlines.

#include "geometry/path/NuboPathList.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CZR_NuboObject;
class CZR_NuboObjectGroup;
class CZR_NuboObjectShape;
class CZR_NuboPage;
class CZR_NuboSelection;
class CZR_NuboSubPath;

// Flag of CZR_NuboFx::AddObjects: map a flattened copy of each outline rather than the outline.
constexpr int kFxFlatten = 1;

class CZR_NuboFxSettings {
public:
    virtual ~CZR_NuboFxSettings() = default;
};

struct CZR_NuboFxSourceRecord {
    CZR_NuboPathList* source = nullptr; // the flattened copy when there is one, else the object's own
    std::unique_ptr<CZR_NuboPathList> flattenedCopy;
    std::unique_ptr<CZR_NuboPathList> result;

    CZR_NuboFxSourceRecord();
    ~CZR_NuboFxSourceRecord();
};

// A box in inches: x1, y1 the minimum corner.
struct FxBox {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

class CZR_NuboTranslateCurve {
public:
    // Deeper halving than this emits the piece as it is: a mapping that jumps (or a coordinate
    // that is not a number) cannot make the walk recurse for ever. A line is cut into at most
    // 2^20 pieces, a curve into at most 2^16.
    static constexpr int kMaxHalvingDepth = 20;
    static constexpr int kMaxCurveDepth = 16;

    CZR_NuboTranslateCurve() = default;
    virtual ~CZR_NuboTranslateCurve() = default;
    CZR_NuboTranslateCurve(const CZR_NuboTranslateCurve&) = delete;
    CZR_NuboTranslateCurve& operator=(const CZR_NuboTranslateCurve&) = delete;

    // A new shape holding the object's mapped outline, the centre always the box's middle; null
    // for a null object.
    virtual std::unique_ptr<CZR_NuboObjectShape> MapObject(CZR_NuboObject* object, const FxBox& box);
    // A new path list without owner; null for a null list.
    virtual std::unique_ptr<CZR_NuboPathList> MapPathList(const CZR_NuboPathList* list, const FxBox& box);
    virtual bool Prepare(CZR_NuboObject* object);
    // The mapping itself; the identity here.
    virtual void MapPoint(double x, double y, double& outX, double& outY);
    virtual bool MapSubPath(const CZR_NuboSubPath* subPath);
    virtual void MoveTo(double x, double y);
    virtual void LineTo(double x, double y);
    virtual void CubicTo(double x1, double y1, double x2, double y2, double x, double y);
    virtual void ComputeCenter();
    virtual void Begin();
    virtual void End();
    virtual void EmitMoveTo(double x, double y);
    virtual void EmitLineTo(double x, double y);
    virtual void EmitCubicTo(double x1, double y1, double x2, double y2, double x, double y);

    // MapPoint, except that a point whose image is not finite stays where it is.
    void MapPointSafe(double x, double y, double& outX, double& outY);

    double startX = 0.0, startY = 0.0;
    double currentX = 0.0, currentY = 0.0;
    double currentMappedX = 0.0, currentMappedY = 0.0;
    double step = 2.0;
    bool subdivideCurves = true;
    double extentMinX = 99999999.0, extentMaxX = -99999999.0, extentMinY = 99999999.0, extentMaxY = -99999999.0;
    CZR_NuboSubPath* face = nullptr; // the extrusion's face under construction
    CZR_NuboPathList* output = nullptr;
    FxBox box;
    double centerX = 0.0, centerY = 0.0;

protected:
    void CubicToBase(double x1, double y1, double x2, double y2, double x, double y, int depth);
    // The box in document units.
    double BoxLeft() const;
    double BoxTop() const;
    double BoxWidth() const;
    double BoxHeight() const;

private:
    void Walk(const CZR_NuboPathList& list);
    int m_lineDepth = 0;
};

class CZR_NuboFx {
public:
    CZR_NuboFx() = default;
    virtual ~CZR_NuboFx();
    CZR_NuboFx(const CZR_NuboFx&) = delete;
    CZR_NuboFx& operator=(const CZR_NuboFx&) = delete;

    virtual bool AddObjects(const CZR_NuboSelection& selection, int flags);
    // Whether anything added gave the effect an object to work on.
    bool HasSources() const { return !m_sources.empty(); }
    virtual bool Update();
    virtual bool RefitResults();
    virtual std::unique_ptr<CZR_NuboObjectGroup> MakeResultGroup();
    virtual bool ApplyToDocument(void* workingObject);
    virtual void RemoveEmptyParents(CZR_NuboObject* container);
    virtual void PostProcessShape(CZR_NuboObjectShape* shape);
    virtual void AfterApply(CZR_NuboPage* page);

    void AddObject(CZR_NuboObject* object, int flags);
    void ClearResults();
    void ClearSources();

    // The records in the order their objects were added.
    const std::vector<std::pair<CZR_NuboObject*, std::unique_ptr<CZR_NuboFxSourceRecord>>>& Sources() const
    {
        return m_sources;
    }
    const FxBox& Bounds() const { return m_bounds; }

protected:
    // Maps every record's source into its result with the mapper.
    void MapSources(CZR_NuboTranslateCurve& mapper);
    // Moves the group so that the middle of its outline lands on the middle of the bounds.
    void Recenter(CZR_NuboObject& group) const;
    // A new shape holding copies of the record's result (empty without one).
    static std::unique_ptr<CZR_NuboObjectShape> ShapeOfResult(const CZR_NuboFxSourceRecord& record);
    // Replaces every source by a shape of its result inside one new named group put at the top
    // of the first source's page, re-centred when asked; name may be null. Sources are deleted,
    // and the containers they leave empty too when asked. An unfilled shape of the guide, when
    // given, joins the group before it is re-centred.
    bool ApplyAsTopGroup(const char* name, bool recenter, bool removeEmptyParents,
                         const CZR_NuboPathList* guide = nullptr);
    // Appends an unfilled shape holding a copy of the guide to the group.
    static void AddGuideShape(CZR_NuboObjectGroup& group, const CZR_NuboPathList& guide);

    // After the sources were replaced: no record refers to a source object any more.
    void ForgetSources();

    std::vector<std::pair<CZR_NuboObject*, std::unique_ptr<CZR_NuboFxSourceRecord>>> m_sources;
    FxBox m_bounds;
};
