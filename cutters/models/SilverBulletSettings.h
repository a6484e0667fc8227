#pragma once
// The Silver Bullet, the Silver Bullet Platinum Pro (a second tool) and the SkyCut (two tools and
// a cylinder mode).

#include "cutters/models/HpglSettings.h"
#include "cutters/models/TwoToolSettings.h"

#include <memory>

class CZR_NuboRegMarksPeldra;
class CZR_NuboRegMarks_AutoScan;
class CZR_NuboRegMarksSkyCut;

// The printed and the automatic marks both models keep; only the printed ones are handed out.
struct SilverBulletMarks {
    explicit SilverBulletMarks(CZR_NuboCutter* owner);
    ~SilverBulletMarks();

    std::unique_ptr<CZR_NuboRegMarksPeldra> regmarks;
    std::unique_ptr<CZR_NuboRegMarks_AutoScan> auto_regmarks;
};

class CZR_NuboCutterSettings_SilverBullet : public CZR_NuboCutterSettings_Hpgl {
public:
    explicit CZR_NuboCutterSettings_SilverBullet(CZR_NuboCutter* owner, const char16_t* = nullptr);
    ~CZR_NuboCutterSettings_SilverBullet() override;

    void ResetDefaults(uint32_t mask) override;
    int32_t GetRegMarksMode() override { return 1; }
    CZR_NuboRegMarksBase* GetRegMarks() override;
    void CreateFactoryBladePresets() override;
    void CreateFactoryMaterialPresets() override;

    SilverBulletMarks marks;
};

class CZR_NuboCutterSettings_SilverBulletPlatinumPro : public TwoToolSettings<CZR_NuboCutterSettings_Hpgl> {
public:
    explicit CZR_NuboCutterSettings_SilverBulletPlatinumPro(CZR_NuboCutter* owner, const char16_t* = nullptr);
    ~CZR_NuboCutterSettings_SilverBulletPlatinumPro() override;

    void ResetDefaults(uint32_t mask) override;
    int32_t GetRegMarksMode() override { return 1; }
    CZR_NuboRegMarksBase* GetRegMarks() override;
    void FillToolCombo(CZR_ControlDropList* list) override;
    void CreateFactoryBladePresets() override;
    void CreateFactoryMaterialPresets() override;

    SilverBulletMarks marks;
};

class CZR_NuboCutterSettings_SkyCut : public TwoToolSettings<CZR_NuboCutterSettings_Hpgl> {
public:
    explicit CZR_NuboCutterSettings_SkyCut(CZR_NuboCutter* owner, const char16_t* = nullptr);
    ~CZR_NuboCutterSettings_SkyCut() override;

    void ResetDefaults(uint32_t mask) override;
    int32_t GetRegMarksMode() override { return 2; }
    CZR_NuboRegMarksBase* GetRegMarks() override;
    void FillToolCombo(CZR_ControlDropList* list) override;
    void CreateFactoryBladePresets() override;
    void CreateFactoryMaterialPresets() override;
    bool WriteXmlExtraAttributes(CZR_XmlWriter& writer) override;
    bool ReadXmlExtraAttributes(const XmlElement& element) override;

    std::unique_ptr<CZR_NuboRegMarksSkyCut> regmarks;
    bool cylinder_mode = false;
    bool enable_motor = false;
    int32_t zo_calx = -1638;
    int32_t zo_caly = 225;
    int32_t zo_calxa = 0;
    int32_t zo_calya = 0;
    int32_t zo_calx_default = -1638;
    int32_t zo_caly_default = 225;
    bool zo_cal = false;
};
