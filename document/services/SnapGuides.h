#pragma once
// The snap guides of a page: the alignment guides of the arrow tool and the page's two guide
// lists. The page owns one; the arrow tool refills the alignment guides from the page when a drag
// begins and asks for snaps while it drags, and the project files fill the guide lists.
//
// User-interface thread only; the snap settings are process-wide and set before a drag starts.

#include "core/Guideline.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObject;
class CZR_NuboGraphicsContext;

// What the arrow tool snaps to; the main window copies the preferences in ("snap_objc",
// "snap_objl", "snap_grid", "user_grid_hdistance", "user_grid_hsubdivisions").
struct NuboSnapSettings {
    bool centres = false; // also the centres of objects
    bool insideGroups = false; // the objects inside groups rather than the groups
    bool grid = false; // the grid before the objects
    double gridDistance = 1.0; // inches between major grid lines
    int32_t gridSubdivisions = 1;

    // The grid step in inches; 0 when the values give no usable step.
    double GetGridSpacing() const;
};
NuboSnapSettings& GetSnapSettings();

// Document units within which an edge snaps.
constexpr int32_t kSnapDistance = 10;

// Flags of Snap and SnapToGrid: which edges of the dragged rectangle may snap.
constexpr uint32_t kSnapLeft = 0x1;
constexpr uint32_t kSnapTop = 0x2;
constexpr uint32_t kSnapRight = 0x4;
constexpr uint32_t kSnapBottom = 0x8;
constexpr uint32_t kSnapExact = 0x100; // only exact matches

// One guide: a coordinate and its extent along the other axis, document units truncated toward
// zero.
struct CZR_NuboSnapGuideEntry {
    int32_t coordinate = 0;
    int32_t from = 0;
    int32_t to = 0;
    CZR_NuboObject* object = nullptr; // not owned
};

// The guides an edge snapped to, none when it did not.
struct CZR_NuboSnapResult {
    const CZR_NuboSnapGuideEntry* left = nullptr;
    const CZR_NuboSnapGuideEntry* centreX = nullptr;
    const CZR_NuboSnapGuideEntry* right = nullptr;
    const CZR_NuboSnapGuideEntry* top = nullptr;
    const CZR_NuboSnapGuideEntry* centreY = nullptr;
    const CZR_NuboSnapGuideEntry* bottom = nullptr;
};

// A rectangle in document units.
struct NuboSnapRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

class CZR_NuboSnapGuides {
public:
    CZR_NuboSnapGuides() = default;
    ~CZR_NuboSnapGuides() { ClearGuides(guides); }
    CZR_NuboSnapGuides(const CZR_NuboSnapGuides&) = delete;
    CZR_NuboSnapGuides& operator=(const CZR_NuboSnapGuides&) = delete;

    void Clear();
    // Every child of the object (the page root), selected ones left out.
    void AddChildrenOf(CZR_NuboObject* object);
    void AddObject(CZR_NuboObject* object, bool skipSelected);
    // The number of edges that snapped to a guide (or to the grid when that is on and snaps).
    int32_t Snap(const NuboSnapRect& rect, uint32_t flags, CZR_NuboSnapResult& result);
    // The number of axes (0 to 2) that snapped to the grid.
    int32_t SnapToGrid(const NuboSnapRect& rect, uint32_t flags, CZR_NuboSnapResult& result);
    // Draws a black line along each guide of the result, spanning the guide and the selection;
    // bounds grows to enclose them. The number of lines.
    int32_t DrawSnapLines(const NuboSnapRect& selection, const CZR_NuboSnapResult& result,
                          CZR_NuboGraphicsContext& context, NuboSnapRect& bounds);

    const std::vector<std::unique_ptr<CZR_NuboSnapGuideEntry>>& XGuides() const { return m_xGuides; }
    const std::vector<std::unique_ptr<CZR_NuboSnapGuideEntry>>& YGuides() const { return m_yGuides; }
    // The latest grid-snapped coordinates.
    int32_t GetGridX() const { return m_gridX.coordinate; }
    int32_t GetGridY() const { return m_gridY.coordinate; }

    GuidelineLists guides;

private:
    const CZR_NuboSnapGuideEntry* FindNearest(const std::vector<std::unique_ptr<CZR_NuboSnapGuideEntry>>& list,
                                              double value) const;

    std::vector<std::unique_ptr<CZR_NuboSnapGuideEntry>> m_xGuides;
    std::vector<std::unique_ptr<CZR_NuboSnapGuideEntry>> m_yGuides;
    CZR_NuboSnapGuideEntry m_gridX;
    CZR_NuboSnapGuideEntry m_gridY;
    double m_tolerance = kSnapDistance;
};
