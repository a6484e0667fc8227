#pragma once
// The mark designs. CZR_NuboRegMarks is the printed cross-hair set that the user or the cutter's
// sensor finds; it keeps where each mark is expected and where it was measured (cutter units).
// The automatic-scan designs make marks the sensors recognise; the brand designs follow each
// brand's own printed marks.

#include "cutters/regmarks/NuboRegMarksBase.h"

// Corner indexes of the expected and measured positions.
constexpr int kMarkTopLeft = 0;
constexpr int kMarkTopRight = 1;
constexpr int kMarkBottomLeft = 2;
constexpr int kMarkBottomRight = 3;

class CZR_NuboRegMarks : public CZR_NuboRegMarksBase {
public:
    explicit CZR_NuboRegMarks(CZR_NuboCutter* owner);
    ~CZR_NuboRegMarks() override;

    void ResetDefaults() override;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
    bool ComputeCorrection(CZR_NuboDocument& document) override;
    bool ReadXml(const XmlElement& element) override;
    // The mark element: "show", "margin", "size", "thick".
    virtual bool WriteXml(const char* elementName, CZR_XmlWriter& writer);
    // A cross-hair at (x, y) inches in the current colour.
    virtual void DrawTarget(CZR_NuboGraphicsContext& context, double x, double y);

    // The correction from the marks with the given units per inch.
    bool ComputeStandardCorrection(double unitsX, double unitsY);
    bool ComputeAbsoluteCorrection(double unitsX, double unitsY);

    PointD expected[4] = {};
    PointD measured[4] = {};
};

class CZR_NuboRegMarksPeldra : public CZR_NuboRegMarks {
public:
    using CZR_NuboRegMarks::CZR_NuboRegMarks;
};

class CZR_NuboRegMarksGazelle : public CZR_NuboRegMarks {
public:
    using CZR_NuboRegMarks::CZR_NuboRegMarks;
};

// --- Automatic scan -------------------------------------------------------------------------------

class CZR_NuboRegMarks_AutoScan : public CZR_NuboRegMarks {
public:
    explicit CZR_NuboRegMarks_AutoScan(CZR_NuboCutter* owner);
    void ResetDefaults() override;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
    bool ComputeCorrection(CZR_NuboDocument& document) override;
    bool SetMargin(double inches) override;
    bool SetSize(double mm) override;
    bool SetThickness(double mm) override;
};

class CZR_NuboRegMarks_Kovari : public CZR_NuboRegMarks_AutoScan {
public:
    using CZR_NuboRegMarks_AutoScan::CZR_NuboRegMarks_AutoScan;
};

// The designs whose thickness is fixed at its default and whose reset keeps the default margin.
class RegMarksFixedThickness : public CZR_NuboRegMarks_AutoScan {
public:
    using CZR_NuboRegMarks_AutoScan::CZR_NuboRegMarks_AutoScan;
    void ResetDefaults() override;
    bool SetThickness(double mm) override;
    void LoadFromRegistry(const char16_t* prefix, CZR_RegistryKey& key) override;
};

class CZR_NuboRegMarks_AutoScanTenneth : public RegMarksFixedThickness {
public:
    using RegMarksFixedThickness::RegMarksFixedThickness;
};

class CZR_NuboRegMarks_AutoScanLazora3 : public RegMarksFixedThickness {
public:
    using RegMarksFixedThickness::RegMarksFixedThickness;
};

class CZR_NuboRegMarks_AutoScanKnkForce : public CZR_NuboRegMarks_AutoScan {
public:
    using CZR_NuboRegMarks_AutoScan::CZR_NuboRegMarks_AutoScan;
    void ResetDefaults() override;
    void LoadFromRegistry(const char16_t* prefix, CZR_RegistryKey& key) override;
};

class CZR_NuboRegMarks_AutoScanMutoh : public RegMarksFixedThickness {
public:
    using RegMarksFixedThickness::RegMarksFixedThickness;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
};

class CZR_NuboRegMarks_AutoScanSumma : public RegMarksFixedThickness {
public:
    using RegMarksFixedThickness::RegMarksFixedThickness;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
    void DrawPreview(CZR_NuboGraphicsContext& context) override;
    void DrawOutlines(CZR_NuboGraphicsContext& context) override;
};

class CZR_NuboRegMarks_AutoScanSummaOposXY : public CZR_NuboRegMarks_AutoScanSumma {
public:
    explicit CZR_NuboRegMarks_AutoScanSummaOposXY(CZR_NuboCutter* owner);
    ~CZR_NuboRegMarks_AutoScanSummaOposXY() override;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
    void DrawPreview(CZR_NuboGraphicsContext& context) override;
    void DrawOutlines(CZR_NuboGraphicsContext& context) override;

    double bar_inset = 10.0; // mm
    double bar_offset = 5.0; // mm
    std::unique_ptr<CZR_NuboObjectShape> bar;
};

class CZR_NuboRegMarks_AutoScanTorrin3 : public RegMarksFixedThickness {
public:
    using RegMarksFixedThickness::RegMarksFixedThickness;
    bool ComputeCorrection(CZR_NuboDocument& document) override;
};

class CZR_NuboRegMarks_AutoScanTavix : public CZR_NuboRegMarks_AutoScan {
public:
    using CZR_NuboRegMarks_AutoScan::CZR_NuboRegMarks_AutoScan;
    void ResetDefaults() override;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
    bool SetMargin(double inches) override;
    bool SetSize(double mm) override;
    bool SetThickness(double mm) override;

protected:
    // The cross corner is on the right (Tavix) or the left (i-Vorn).
    bool BuildTavix(CZR_NuboDocument& document, CZR_NuboPage& page, bool crossOnLeft);
};

class CZR_NuboRegMarks_AutoScanTavixIVorn : public CZR_NuboRegMarks_AutoScanTavix {
public:
    using CZR_NuboRegMarks_AutoScanTavix::CZR_NuboRegMarks_AutoScanTavix;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
};

class CZR_NuboRegMarks_KnkOrbit : public CZR_NuboRegMarks_AutoScan {
public:
    explicit CZR_NuboRegMarks_KnkOrbit(CZR_NuboCutter* owner);
    bool ComputeCorrection(CZR_NuboDocument& document) override;
};

class CZR_NuboRegMarks_AutoScanPazzles : public CZR_NuboRegMarks {
public:
    explicit CZR_NuboRegMarks_AutoScanPazzles(CZR_NuboCutter* owner);
    void ResetDefaults() override;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
    bool ComputeCorrection(CZR_NuboDocument& document) override;
    bool SetMargin(double inches) override;
    bool SetSize(double mm) override;
    bool SetThickness(double mm) override;
};

// --- Brand designs --------------------------------------------------------------------------------

class CZR_NuboRegMarks_Graphtec : public CZR_NuboRegMarks {
public:
    explicit CZR_NuboRegMarks_Graphtec(CZR_NuboCutter* owner);
    void ResetDefaults() override;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
    bool ComputeCorrection(CZR_NuboDocument& document) override;
    bool SetMargin(double inches) override;
    bool SetSize(double mm) override;
    bool SetThickness(double mm) override;
};

class CZR_NuboRegMarksKnkForce : public CZR_NuboRegMarks {
public:
    explicit CZR_NuboRegMarksKnkForce(CZR_NuboCutter* owner);
    void ResetDefaults() override;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
};

class CZR_NuboRegMarksRoland : public CZR_NuboRegMarksBase {
public:
    explicit CZR_NuboRegMarksRoland(CZR_NuboCutter* owner);
    ~CZR_NuboRegMarksRoland() override;
    void ResetDefaults() override;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
    void DrawPreview(CZR_NuboGraphicsContext& context) override;
    void DrawOutlines(CZR_NuboGraphicsContext& context) override;
    bool SetSize(double mm) override;
    bool SetThickness(double mm) override;
    bool ReadXml(const XmlElement& element) override;
    virtual bool WriteSilhouetteXml(CZR_XmlWriter& writer);
};

class CZR_NuboRegMarksSilhouette : public CZR_NuboRegMarksRoland {
public:
    explicit CZR_NuboRegMarksSilhouette(CZR_NuboCutter* owner);
    ~CZR_NuboRegMarksSilhouette() override;
    void ResetDefaults() override;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
};

class CZR_NuboRegMarksSkyCut : public CZR_NuboRegMarks {
public:
    explicit CZR_NuboRegMarksSkyCut(CZR_NuboCutter* owner);
    void ResetDefaults() override;
    bool Build(CZR_NuboDocument& document, CZR_NuboPage& page) override;
    void DrawPreview(CZR_NuboGraphicsContext& context) override;
    void DrawOutlines(CZR_NuboGraphicsContext& context) override;
    bool SetSize(double mm) override;
    bool SetThickness(double mm) override;
    bool ReadXml(const XmlElement& element) override;
    virtual bool WriteSilhouetteXml(CZR_XmlWriter& writer);

    bool silhouette_style = false;
};
