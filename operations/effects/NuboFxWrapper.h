#pragma once
// The wrapper: bends a flat design onto the flat pattern of a cup's wall. A cone frustum
// develops into a ring sector around the cone's tip, a cylinder into a rectangle; the effect also
// builds that outline to cut.

#include "operations/effects/NuboFx.h"

class CZR_NuboFxWrapper;

class CZR_NuboFxWrapperSettings : public CZR_NuboFxSettings {
public:
    // Fills the derived fields from the diameters and the side length; false (fields untouched)
    // when the side is shorter than the difference of the radii or a value is not finite.
    bool ComputeCone();

    double topDiameter = 2.25; // inches
    double bottomDiameter = 1.5; // inches
    double sideLength = 2.25; // inches, slanted
    bool includeOutline = true;
    double xOffset = 0.0; // inches
    double yOffset = 0.0;
    double xScale = 1.0;
    double yScale = 1.0;
    bool secondFlag = true;
    // Derived by ComputeCone.
    double frustumHeight = 0.0;
    double tipHeight = 0.0;
    double sectorAngle = 0.0; // degrees; 0 for a cylinder
    double outerRadius = 0.0; // inches
    double innerRadius = 0.0;
};

class CZR_NuboTranslateCurve_Wrapper : public CZR_NuboTranslateCurve {
public:
    explicit CZR_NuboTranslateCurve_Wrapper(CZR_NuboFxWrapper* effect) : m_effect(effect) {}
    void MapPoint(double x, double y, double& outX, double& outY) override;

private:
    CZR_NuboFxWrapper* m_effect;
};

class CZR_NuboFxWrapper : public CZR_NuboFx {
public:
    ~CZR_NuboFxWrapper() override;
    // Maps the design and builds the outline; with an impossible cone nothing results.
    bool Update() override;
    void BuildOutline();
    // The framework's group plus the outline, moved so that the outline is centred on the bounds.
    std::unique_ptr<CZR_NuboObjectGroup> MakeResultGroup() override;
    // One group "<wrapper>" at the top of the page, with the outline when asked.
    bool ApplyToDocument(void* workingObject) override;
    void AfterApply(CZR_NuboPage* page) override;
    const CZR_NuboPathList* Outline() const { return outline.get(); }

    CZR_NuboFxWrapperSettings settings;
    CZR_NuboTranslateCurve_Wrapper mapper{this};
    std::unique_ptr<CZR_NuboPathList> outline;
};
