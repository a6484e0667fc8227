#pragma once
// A rhinestone template (kind 11): equal round stones placed along the outline of a source shape,
// or in rows filling its inside. Its own outline is one small circle per stone, what the cutter
// cuts; on screen each stone also shows the chosen stone's picture tinted with the fill colour.
// Lengths of the settings are millimetres; placement works in document units.

#include "document/NuboObjectShape.h"
#include "document/services/EffectSettings.h"
#include "operations/clipper/ClipperBridge.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The square of side 2r around one placed stone (document units).
struct RhinestoneBox {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

class CZR_NuboObjectRhinestone : public CZR_NuboObjectShape {
public:
    // A layout needing more stones than this (or that many walking steps along an outline) is
    // refused rather than built.
    static constexpr size_t kMaxStones = 500000;
    static constexpr double kMaxWalkSteps = 5.0e7;

    CZR_NuboObjectRhinestone();
    ~CZR_NuboObjectRhinestone() override;

    std::unique_ptr<CZR_NuboObject> Clone(uint32_t flags, uint32_t appearanceFlags) const override;
    // On a rhinestone object: it becomes a single stone of these settings at its position.
    bool SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, bool build) override;
    CZR_NuboRhinestoneSettings* GetRhinestoneSettings() const override;
    // On a rhinestone object: a single stone as wide as the object is now.
    bool RebuildRhinestones() override;
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor) override;

    // Scales both axes by whichever factor differs more from 1.
    virtual void UniformResize(double sx, double sy);

    // Places stones on the source's outline. False, the object left empty, for a missing source
    // or settings, a source without sub-paths, a stone size or spacing that is not a positive
    // finite number, or a layout beyond kMaxStones.
    bool SetFromSource(CZR_NuboObject* source, const CZR_NuboRhinestoneSettings* settings);
    // Places the stones again from the working outline; false when the layout is refused.
    bool PlaceStones();
    void ClearStones();
    // Adds the stone centred on (x, y) unless it overlaps a placed stone.
    bool AddStone(double x, double y);
    bool StoneOverlaps(const RhinestoneBox& box) const;
    // The rows of stones filling the working outline; false when the layout is refused.
    bool FillWithStones();
    void BuildStones();
    void AddStoneOutline(const RhinestoneBox& box);
    // The pieces of the open scan line at y from toX + overhang to fromX - overhang (document units)
    // inside the polygons (Clipper units, even-odd), as Clipper returns them; false when Clipper
    // fails.
    static bool ClipScanLine(const ClipperPaths& polygons, double y, double fromX, double toX, ClipperPaths& pieces);
    // Blends the colour into every part of the artwork that is not pure white.
    static void TintArtwork(CZR_NuboObject& artwork, COLORREF color);

    const std::vector<RhinestoneBox>& GetStones() const { return m_stones; }
    double GetStoneRadius() const;
    CZR_NuboObject* GetSource() const { return m_source; }
    CZR_NuboObject* GetArtwork() const { return m_artwork.get(); }
    CZR_NuboObject* GetWorkingOutline() const { return m_workingOutline.get(); }
    double GetArtworkOffsetX() const { return m_artworkOffsetX; }
    double GetArtworkOffsetY() const { return m_artworkOffsetY; }

private:
    // Whether the settings describe stones that can be placed.
    bool SettingsUsable() const;
    int64_t CellKey(double x, double y) const;

    std::vector<RhinestoneBox> m_stones;
    double m_minimumDistance = 0.0; // two stones closer than this overlap: the stone diameter
    std::unique_ptr<CZR_NuboRhinestoneSettings> m_settings;
    double m_artworkOffsetX = 0.0; // inches
    double m_artworkOffsetY = 0.0;
    std::unique_ptr<CZR_NuboObject> m_workingOutline;
    std::unique_ptr<CZR_NuboObject> m_artwork;
    CZR_NuboObject* m_source = nullptr;
    // The placed stones by grid cell, so the overlap test looks at neighbours only.
    double m_cellSize = 0.0;
    std::unordered_map<int64_t, std::vector<uint32_t>> m_grid;
    bool m_refused = false; // a placement went past kMaxStones
};

// Scales the object by whichever of the factors differs more from 1 (the uniform resize of the
// rhinestone and pierce objects).
void ApplyUniformResize(CZR_NuboObject& object, double sx, double sy);

// The stroke of a derived outline in the cut view, by the cut/draw type: red for cut, the pen's
// trace and blue for draw, green otherwise; hairlines stay one screen pixel at the canvas zoom.
void SetCutViewStroke(CZR_NuboGraphicsContext& context, int32_t cutDrawType, uint32_t flags, COLORREF penColor);
