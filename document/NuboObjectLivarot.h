#pragma once
// A shape whose outline is another object's outline passed through the livarot path and polygon
// library: normalised (self-intersections and overlaps resolved), simplified into fewer, smoother
// curves, or offset for the stepped shadow. A temporary object: callers build it, take its
// outline and delete it, or keep it as a shadow object.

#include "document/NuboObjectShape.h"

#include <cstdint>
#include <memory>

class Path;
class Shape;

class CZR_NuboObjectLivarot : public CZR_NuboObjectShape {
public:
    static constexpr uint32_t kModeBaseCoordinates = 1; // read the nodes' untransformed points
    static constexpr uint32_t kModeDisplayedOutline = 2; // read the displayed outline

    CZR_NuboObjectLivarot();
    ~CZR_NuboObjectLivarot() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;

    // Builds the outline as the normalised outline of source; false (outline unchanged) for no
    // source or when no normalised shape could be made.
    bool SetFromObject(CZR_NuboObject* source, uint32_t mode);
    // Appends a simplified copy of every sub-path of source's outline (holes left out for the
    // blackout styles); a tolerance of 0 or less (or not a number) counts as 0.01. True.
    bool Simplify(double tolerance, CZR_NuboObject* source);
    // The outline left in the working path by SetFromObject, offset by distance with the join
    // style (0, 1 or 2; anything else counts as 0), as a new shape the caller owns. Never fails:
    // an outline that cannot be offset gives an empty shape.
    std::unique_ptr<Shape> Offset(double distance, int32_t join);
    // Appends one sub-path to the working path (made when there is none) as move, line, cubic and
    // close commands; false (nothing appended) for a sub-path with a coordinate that is not finite.
    bool AppendSubPath(const CZR_NuboSubPath& subPath);
    // One sub-path from a command path; cubics flat within 0.01 become lines.
    static std::unique_ptr<CZR_NuboSubPath> PathToSubPath(const Path& path);
    // Appends the sub-paths of a command path to the own path list.
    void SetFromPath(const Path& path);

    void SetUseBaseCoordinates(bool use) { m_useBase = use ? 1 : 0; }
    bool UsesBaseCoordinates() const { return m_useBase != 0; }
    const Path* GetWorkingPath() const { return m_path.get(); }

private:
    // The outline read from source as mode selects.
    const CZR_NuboPathList* SourceOutline(CZR_NuboObject& source) const;
    // A new empty working path, the old one released.
    Path& NewWorkingPath();
    std::unique_ptr<Shape> BuildNormalisedShape(CZR_NuboObject& source, double tolerance);

    std::unique_ptr<Path> m_path;
    std::unique_ptr<Shape> m_normalised;
    uint8_t m_useBase = 0;
    uint32_t m_mode = 0;
};
