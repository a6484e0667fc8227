#pragma once
// Arch and bulge: effects whose mapping rests on guide curves they build. The arch lays the
// selection's bottom edge along an ellipse and pushes higher points outward from it; the bulge
// bends the four sides of the selection's box into cubics and stretches the design between them.

#include "geometry/math/CubicBezier.h"
#include "operations/effects/NuboFx.h"

class CZR_NuboFxArch;
class CZR_NuboFxBulge;

class CZR_NuboFxArchSettings : public CZR_NuboFxSettings {
public:
    double width = 3.0; // inches
    double height = 2.0; // inches
    // Edited by the dialog, read by nothing here.
    double thirdLength = 0.0;
    int firstChoice = 0;
    int secondChoice = 0;
};

class CZR_NuboTranslateCurve_Arch : public CZR_NuboTranslateCurve {
public:
    explicit CZR_NuboTranslateCurve_Arch(CZR_NuboFxArch* effect) : m_effect(effect) {}
    // The middle of the box's bottom edge.
    void ComputeCenter() override;
    void MapPoint(double x, double y, double& outX, double& outY) override;

private:
    CZR_NuboFxArch* m_effect;
};

class CZR_NuboFxArch : public CZR_NuboFx {
public:
    enum Quarter { kUpperLeft = 0, kUpperRight = 1, kLowerRight = 2, kLowerLeft = 3 };

    ~CZR_NuboFxArch() override;
    bool Update() override;
    // The ellipse centred on the middle of the bounds, for the preview.
    void BuildGuide();
    // The framework's group plus the guide once after each Update, nothing filled.
    std::unique_ptr<CZR_NuboObjectGroup> MakeResultGroup() override;
    // One unnamed group of the results at the top of the page, centred where the sources were.
    bool ApplyToDocument(void* workingObject) override;
    void AfterApply(CZR_NuboPage* page) override;
    // The point `along` units along the ellipse from its top point (clockwise when positive),
    // pushed `offset` units inward (outward when negative); false, outputs untouched, when the
    // walk fails.
    bool ArchPoint(double along, double offset, double& outX, double& outY);
    // The four quarters from the settings' width and height.
    void BuildQuarters();
    const CZR_NuboPathList* Guide() const { return guide.get(); }

    CZR_NuboFxArchSettings settings;
    CZR_NuboTranslateCurve_Arch mapper{this};
    CZR_CubicBezier quarters[4];
    std::unique_ptr<CZR_NuboPathList> guide;
};

class CZR_NuboFxBulgeSettings : public CZR_NuboFxSettings {
public:
    // Clamps to [0, 100]; the right side follows when linked. Always true.
    bool SetLeftPercent(double value);

    double topAmount = 0.0; // inches, outward positive
    double topPosition = 0.0; // percent of the box width
    double bottomAmount = 0.0;
    double bottomPosition = 0.0;
    double leftAmount = 0.0;
    double leftPosition = 0.0; // percent of the box height
    double rightAmount = 0.0;
    double rightPosition = 0.0;
    int topBottomLink = 0; // 0 independent, 1 mirrored, 2 equal
    int leftRightLink = 0;
};

class CZR_NuboTranslateCurve_Bulge : public CZR_NuboTranslateCurve {
public:
    explicit CZR_NuboTranslateCurve_Bulge(CZR_NuboFxBulge* effect) : m_effect(effect) {}
    void MapPoint(double x, double y, double& outX, double& outY) override;

private:
    CZR_NuboFxBulge* m_effect;
};

class CZR_NuboFxBulge : public CZR_NuboFx {
public:
    ~CZR_NuboFxBulge() override;
    bool Update() override;
    // The four side curves and the guide made of them.
    void BuildFrame();
    // The framework's group plus an unfilled shape of the guide.
    std::unique_ptr<CZR_NuboObjectGroup> MakeResultGroup() override;
    // The mapping in document coordinates.
    void BulgePoint(double x, double y, double& outX, double& outY);
    const CZR_NuboPathList* Guide() const { return guide.get(); }

    CZR_NuboFxBulgeSettings settings;
    CZR_NuboTranslateCurve_Bulge mapper{this};
    CZR_CubicBezier top, bottom, right, left;
    double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
    double leftLimit = 0.0, topLimit = 0.0, rightLimit = 0.0, bottomLimit = 0.0;
    double halfHeight = 0.0, halfWidth = 0.0;
    double middleX = 0.0, middleY = 0.0;
    std::unique_ptr<CZR_NuboPathList> guide;
};
