#pragma once
// The shape effects whose mapping is a formula of the point alone: 3D rotation, perspective,
// barrel distortion, spherical map, random edge, title crawl, tuna can and wave. Bounds-based
// formulas use the effect's bounds; a point whose formula is undefined stays where it is.

#include "operations/effects/NuboFx.h"

// ---- Settings --------------------------------------------------------------------------------

class CZR_NuboFx3dRotateSettings : public CZR_NuboFxSettings {
public:
    // Bring the angle into [-360, 360] and store it; always true.
    bool SetAngleY(double value);
    bool SetAngleZ(double value);

    double angleX = 0.0;
    double angleY = 0.0;
    double angleZ = 0.0;
    double perspective = 0.0; // percent
};

class CZR_NuboFxPerspectiveSettings : public CZR_NuboFxSettings {
public:
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

class CZR_NuboFxBarrelDistortionSettings : public CZR_NuboFxSettings {
public:
    int strength = 10;
};

class CZR_NuboFxSphericalMapSettings : public CZR_NuboFxSettings {
public:
    int strength = 1;
};

class CZR_NuboFxRandomEdgeSettings : public CZR_NuboFxSettings {
public:
    double amount = 10.0;
};

class CZR_NuboFxTitleCrawlSettings : public CZR_NuboFxSettings {
public:
    double angle = -45.0;
    double depth = 3.0; // inches
};

class CZR_NuboFxTunaCanSettings : public CZR_NuboFxSettings {
public:
    double tilt = -10.0;
    double diameter = 3.0; // inches
};

class CZR_NuboFxWaveSettings : public CZR_NuboFxSettings {
public:
    double frequency = 0.1; // cycles per inch
    double amplitude = 0.2; // inches
};

// ---- Mappers -----------------------------------------------------------------------------------

class CZR_NuboTranslateCurve_3dRotate : public CZR_NuboTranslateCurve {
public:
    void MapPoint(double x, double y, double& outX, double& outY) override;
    double angleX = 0.0, angleY = 0.0, angleZ = 0.0, perspective = 0.0;
};

class CZR_NuboTranslateCurve_Perspective : public CZR_NuboTranslateCurve {
public:
    void MapPoint(double x, double y, double& outX, double& outY) override;
    double a = 0.0, b = 0.0, c = 0.0;
};

// The barrel and spherical formulas: strength in percent, whole-unit results when asked.
void BarrelMap(double x, double y, double left, double top, double width, double height, int strength, bool wholeUnits,
               double& outX, double& outY);

class CZR_NuboTranslateCurve_BarrelDistortion : public CZR_NuboTranslateCurve {
public:
    explicit CZR_NuboTranslateCurve_BarrelDistortion(const CZR_NuboFxBarrelDistortionSettings* settings)
        : m_settings(settings)
    {
    }
    void MapPoint(double x, double y, double& outX, double& outY) override;

private:
    const CZR_NuboFxBarrelDistortionSettings* m_settings;
};

class CZR_NuboTranslateCurve_SphericalMap : public CZR_NuboTranslateCurve {
public:
    explicit CZR_NuboTranslateCurve_SphericalMap(const CZR_NuboFxSphericalMapSettings* settings) : m_settings(settings)
    {
    }
    void MapPoint(double x, double y, double& outX, double& outY) override;

private:
    const CZR_NuboFxSphericalMapSettings* m_settings;
};

class CZR_NuboTranslateCurve_Random : public CZR_NuboTranslateCurve {
public:
    void MapPoint(double x, double y, double& outX, double& outY) override;
    double amount = 10.0;
};

class CZR_NuboTranslateCurve_StarWars : public CZR_NuboTranslateCurve {
public:
    void MapPoint(double x, double y, double& outX, double& outY) override;
    double angle = -45.0, depth = 3.0;
};

class CZR_NuboTranslateCurve_TunaCan : public CZR_NuboTranslateCurve {
public:
    explicit CZR_NuboTranslateCurve_TunaCan(const CZR_NuboFxTunaCanSettings* settings) : m_settings(settings) {}
    void MapPoint(double x, double y, double& outX, double& outY) override;

private:
    const CZR_NuboFxTunaCanSettings* m_settings;
};

class CZR_NuboTranslateCurve_Wave : public CZR_NuboTranslateCurve {
public:
    void ComputeCenter() override;
    void MapPoint(double x, double y, double& outX, double& outY) override;
    double frequency = 0.1, amplitude = 0.2;
};

// ---- Effects -----------------------------------------------------------------------------------

class CZR_NuboFx3dRotate : public CZR_NuboFx {
public:
    bool Update() override;
    CZR_NuboFx3dRotateSettings settings;
    CZR_NuboTranslateCurve_3dRotate mapper;
};

class CZR_NuboFxPerspective : public CZR_NuboFx {
public:
    bool Update() override;
    CZR_NuboFxPerspectiveSettings settings;
    CZR_NuboTranslateCurve_Perspective mapper;
};

class CZR_NuboFxBarrelDistortion : public CZR_NuboFx {
public:
    bool Update() override;
    std::unique_ptr<CZR_NuboObjectGroup> MakeResultGroup() override;
    bool ApplyToDocument(void* workingObject) override;
    CZR_NuboFxBarrelDistortionSettings settings;
    CZR_NuboTranslateCurve_BarrelDistortion mapper{&settings};
};

class CZR_NuboFxSphericalMap : public CZR_NuboFx {
public:
    bool Update() override;
    CZR_NuboFxSphericalMapSettings settings;
    CZR_NuboTranslateCurve_SphericalMap mapper{&settings};
};

class CZR_NuboFxRandomEdge : public CZR_NuboFx {
public:
    bool Update() override;
    // Unites the applied shape's closed outlines, removing the crossings the offsets made.
    void PostProcessShape(CZR_NuboObjectShape* shape) override;
    CZR_NuboFxRandomEdgeSettings settings;
    CZR_NuboTranslateCurve_Random mapper;
};

class CZR_NuboFxTitleCrawl : public CZR_NuboFx {
public:
    bool Update() override;
    CZR_NuboFxTitleCrawlSettings settings;
    CZR_NuboTranslateCurve_StarWars mapper;
};

class CZR_NuboFxTunaCan : public CZR_NuboFx {
public:
    ~CZR_NuboFxTunaCan() override;
    // Maps the sources, then builds and maps the can's outline guide (rims and silhouette).
    bool Update() override;
    // The framework's group plus, once after each Update, an unfilled shape of the guide.
    std::unique_ptr<CZR_NuboObjectGroup> MakeResultGroup() override;
    const CZR_NuboPathList* Guide() const { return guide.get(); }

    CZR_NuboFxTunaCanSettings settings;
    CZR_NuboTranslateCurve_TunaCan mapper{&settings};
    std::unique_ptr<CZR_NuboPathList> guide;
};

class CZR_NuboFxWave : public CZR_NuboFx {
public:
    bool Update() override;
    CZR_NuboFxWaveSettings settings;
    CZR_NuboTranslateCurve_Wave mapper;
};
