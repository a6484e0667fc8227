#pragma once
// The extrusion: every outline is swept along a direction, or towards a vanishing point, and the
// result is the outline of everything the sweep covers. The faces between each short piece of
// the outline and its swept copy, with the outline itself, are rendered into a bitmap, traced
// back into curves and read from the traced SVG file; several objects are then united.

#include "operations/effects/NuboFx.h"

#include <functional>

class FilePath;

// Reads a traced SVG file (96 user units per inch, kept in place) into an object; installed by
// the SVG import, which sits above this library. Without it no object can be extruded.
using ExtrudeSvgReader = std::function<std::unique_ptr<CZR_NuboObject>(const FilePath& path)>;
void SetExtrudeSvgReader(ExtrudeSvgReader reader);

struct CZR_NuboExtrudeParams {
    double x = 0.0; // inches per unit of depth, or the vanishing point from the box's middle
    double y = 0.0;
    double thirdValue = 0.0;
    FxBox box; // inches
    double depth = 0.0;
    bool perspective = false;
    bool subtractSources = false;
};

class CZR_NuboTranslateCurve_Extrude : public CZR_NuboTranslateCurve {
public:
    // Render surfaces above this many pixels are refused.
    static constexpr double kMaxPixels = 64.0 * 1024 * 1024;

    ~CZR_NuboTranslateCurve_Extrude() override;
    // Walks the object's outline into faces (the output) and base rings; false for null.
    bool Prepare(CZR_NuboObject* object) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void CubicTo(double x1, double y1, double x2, double y2, double x, double y) override;
    void End() override;
    void EmitMoveTo(double x, double y) override;
    void EmitLineTo(double x, double y) override;
    void EmitCubicTo(double x1, double y1, double x2, double y2, double x, double y) override;
    // Faces in black, the base rings in red, one pixel per unit with a 50-pixel margin; false
    // when nothing was walked, the surface would be too large, or the file cannot be written.
    bool RenderToPng(const FilePath& path);

    const CZR_NuboPathList* Faces() const { return m_faces.get(); }

    CZR_NuboPathList baseRings;
    CZR_NuboSubPath* ring = nullptr; // owned while under construction
    double depth = 20.0;
    double targetX = 0.0, targetY = 0.0;
    bool perspective = false;
    double previousX = 0.0, previousY = 0.0;
    int rasterX = 0, rasterY = 0;

private:
    void FinishRing();
    void Widen(double x, double y);
    std::unique_ptr<CZR_NuboPathList> m_faces;
};

class CZR_NuboFxExtrudeMaker {
public:
    virtual ~CZR_NuboFxExtrudeMaker() = default;
    // The extrusion of the objects: one shape or group, or null when none could be extruded.
    std::unique_ptr<CZR_NuboObject> Make(const std::vector<CZR_NuboObject*>& objects,
                                         const CZR_NuboExtrudeParams& params);
    // Appends the traced extrusion of each leaf of the object; false when the object (a leaf)
    // cannot be extruded.
    bool ExtrudeObject(CZR_NuboObject* object, const CZR_NuboExtrudeParams& params,
                       std::vector<std::unique_ptr<CZR_NuboObject>>& results);
};
