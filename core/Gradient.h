#pragma once
// A linear or radial colour gradient with its stops, the geometry that places it over an object
// and the matrix that the object's committed transforms have applied to it; and the user's named
// gradient presets, kept one gradient per ".grad" file.
//
// The geometry is kept three times: initial (in the object's coordinates, before any transform),
// applied (after the committed transforms) and display (the applied one under the transform in
// progress, which is what gets drawn).

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboGraphicsContext;

struct GradientPoint {
    double x = 0.0;
    double y = 0.0;
};

// Start and end; for a radial gradient the radii are the distances of radius1 from the start and
// of radius2 from the end.
struct GradientGeometry {
    GradientPoint start;
    GradientPoint end;
    GradientPoint radius1;
    GradientPoint radius2;
};

// The three sets together: what a transform of the owner moves, besides the matrix.
struct GradientGeometries {
    GradientGeometry applied;
    GradientGeometry display;
    GradientGeometry initial;
};

// 3 × 3, row by row, rows (a, b, 0), (c, d, 0), (e, f, 1): (x, y) becomes (a·x + c·y + e, b·x + d·y + f).
// The same layout as the geometry kernel's matrix. A × B applies A first.
struct GradientMatrix {
    double m[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};

    static GradientMatrix Multiply(const GradientMatrix& a, const GradientMatrix& b);
    GradientPoint Apply(const GradientPoint& p) const;
};

struct CZR_NuboGradientStop {
    float offset = 0.0f; // 0 to 1
    COLORREF color = 0; // 0x00BBGGRR
    float opacity = 1.0f; // 0 to 1
};

constexpr int32_t kGradientLinear = 0;
constexpr int32_t kGradientRadial = 1;
// Transform flag: commit the transform into the applied geometry and the matrix.
constexpr uint32_t kGradientTransformCommit = 4;

class CZR_NuboGradient {
public:
    // Identity matrices, all points (0, 0), linear, black at 0 and white at 1 (both opaque), a new id.
    explicit CZR_NuboGradient(bool builtIn = false);
    CZR_NuboGradient(const CZR_NuboGradient&) = delete;
    CZR_NuboGradient& operator=(const CZR_NuboGradient&) = delete;
    virtual ~CZR_NuboGradient();

    void ClearStops();
    // Copies everything but the reset matrix, the id included.
    void CopyFrom(const CZR_NuboGradient& other);
    bool Equals(const CZR_NuboGradient& other) const;

    // Stops stay sorted by offset; equal offsets keep their order of insertion.
    size_t GetStopCount() const { return m_stops.size(); }
    CZR_NuboGradientStop* GetStop(size_t index) const
    {
        return index < m_stops.size() ? m_stops[index].get() : nullptr;
    }
    // The stop at exactly that offset takes the colour and opacity; otherwise a new stop is added.
    CZR_NuboGradientStop* SetStop(COLORREF color, float offset, float opacity);
    // All stops at once, as ClearStops and SetStop for each in order would leave them, sorted once.
    void ReplaceStops(std::vector<CZR_NuboGradientStop> stops);
    // A new opaque stop with the colour the neighbouring stops give at the offset.
    CZR_NuboGradientStop* InsertStop(float offset);
    // Never leaves fewer than two stops. Returns the stop before the removed one (the new first
    // stop when the first was removed); the first stop when nothing was removed.
    CZR_NuboGradientStop* RemoveStop(CZR_NuboGradientStop* stop);
    void Reverse();

    // Geometry setters: the initial, applied and display sets together.
    void SetLinear(double x1, double y1, double x2, double y2);
    void SetRadial(double cx0, double cy0, double r0, double cx1, double cy1, double r1);
    // Coordinates in inches (96 document units each); the matrix becomes identity.
    void SetFromInches(double x1, double y1, double x2, double y2);
    // Back to the initial geometry under the reset matrix.
    void ResetTransform();
    // Without kGradientTransformCommit only the display geometry moves (a preview).
    void Transform(const GradientMatrix& t, uint32_t flags);
    // The display geometry becomes the applied and initial one. The matrix keeps only what a
    // circle cannot show by its points, its linear part (a squash, turn or slant), and the initial
    // points are those that part takes to the display ones, so the gradient draws as it did; a
    // matrix that folds the plane flat becomes the identity.
    void Rebase();
    // Linear: a horizontal line through the middle from the left to the right edge. Radial: centred,
    // inner radius 0, outer radius reaching the right edge.
    void FitToBounds(double left, double top, double right, double bottom);
    void FitToRect(const RECT& rect);
    // Paints the gradient fitted to the rectangle (previews); the gradient stays as it was.
    void FillRect(CZR_NuboGraphicsContext& context, const RECT& rect);

    // Reads a gradient file; false when it is missing, not well formed or has no root element
    // (the stops then stay).
    [[nodiscard]] bool Load(const FilePath& path);
    // With a path, the path becomes the gradient's file first; without, its own file is written.
    [[nodiscard]] bool Save(const FilePath* path);

    GradientMatrix matrix;
    // The owner stores the gradient's matrix here when it saves its own; ResetTransform returns to it.
    GradientMatrix resetMatrix;
    // Stored beside the reset matrix when the owner saves its matrix: the geometries as they were
    // then, which the owner's transform undo gives back (a bake in between rewrites the initial set).
    GradientGeometries resetGeometries;
    GradientGeometries GetGeometries() const { return {applied, display, initial}; }
    void SetGeometries(const GradientGeometries& geometries)
    {
        applied = geometries.applied;
        display = geometries.display;
        initial = geometries.initial;
    }
    // Kept and stored with the gradient by the project files.
    GradientMatrix savedMatrix;
    int32_t type = kGradientLinear;
    GradientGeometry applied;
    GradientGeometry display;
    GradientGeometry initial;
    WideStringBuffer name;
    int32_t id = 0;
    bool builtIn = false;
    FilePath filePath;

private:
    void SortStops();
    // The initial geometry in the box, with its halves as FitToBounds and FitToRect compute them.
    void PlaceInBox(double left, double top, double right, double bottom, int32_t halfWidth, int32_t halfHeight);

    std::vector<std::unique_ptr<CZR_NuboGradientStop>> m_stops;
};

// One list of named gradients. The program uses the list of key 0.
class GradientPresetList {
public:
    // Appends the built-in "BW Linear" (made current) and "BW Radial".
    void AddDefaults();
    // Clears the current gradient and the list, then AddDefaults.
    void Reset();
    bool RemoveById(int32_t id);
    // False when a gradient that is not built-in has the name (letter case ignored).
    bool IsNameFree(const char16_t* name) const;
    // Appends every ".grad" file of the folder that loads, in listing order; true.
    bool LoadFolder(const FilePath& folder);

    std::vector<std::unique_ptr<CZR_NuboGradient>> gradients;
    CZR_NuboGradient* current = nullptr; // one of gradients, or none
    int32_t key = 0;
};

// A new empty list of key 0, or none when one exists already.
GradientPresetList* CreateGradientPresetList();
GradientPresetList* FindGradientPresetList();
