#pragma once
// The KNK Force (two tool heads, a depth-controlled blade and a camera, reached over TCP/IP) and
// the KNK Zing Orbit (which can also cut on a turning cylinder). The other KNK models are table
// models (ModelClasses.h).

#include "cutters/models/TableModelSettings.h"
#include "cutters/models/TwoToolSettings.h"

#include <memory>
#include <string>
#include <string_view>

class CZR_NuboRegMarksKnkForce;
class CZR_NuboRegMarks_AutoScanKnkForce;
class CZR_NuboRegMarks_KnkOrbit;

class CZR_NuboCutterSettings_KnkForce : public TwoToolSettings<CZR_NuboCutterSettings_Hpgl> {
public:
    // Depth lists run from 1 to this less the tool's surface height.
    static constexpr int32_t kDepthLimit = 670;
    static constexpr int32_t kToolSpeeds = 40;

    class SAVE_STATE_KNKFORCE : public SAVE_STATE {};

    explicit CZR_NuboCutterSettings_KnkForce(CZR_NuboCutter* owner, const char16_t* modelKey = nullptr);
    ~CZR_NuboCutterSettings_KnkForce() override;

    void ResetDefaults(uint32_t mask) override;
    int32_t GetRegMarksMode() override;
    CZR_NuboRegMarksBase* GetRegMarks() override;
    void FillToolCombo(CZR_ControlDropList* list) override;
    void FillDepthStartCombo(CZR_ControlDropList* list) override;
    void FillDepthEndCombo(CZR_ControlDropList* list) override;
    void FillLiftSpeedCombo(CZR_ControlDropList* list) override;
    void FillPlungeSpeedCombo(CZR_ControlDropList* list) override;
    void FillSpeedCombo(CZR_ControlDropList* list) override;
    void FillMoveSpeedCombo(CZR_ControlDropList* list) override;
    void CreateFactoryBladePresets() override;
    void CreateFactoryMaterialPresets() override;
    void WriteToolRegistry(CZR_RegistryKey& key, const char16_t* key_name) override;
    bool ReadRegistry(CZR_RegistryKey& key, const char16_t* key_name) override;
    bool ReadXmlSettings(const XmlElement& element) override;
    std::unique_ptr<SAVE_STATE> NewSaveState() override;

    std::unique_ptr<CZR_NuboRegMarksKnkForce> regmarks;
    std::unique_ptr<CZR_NuboRegMarks_AutoScanKnkForce> auto_regmarks;

private:
    void FillDepthList(CZR_ControlDropList* list);
    void FillSpeedList(CZR_ControlDropList* list);
};

class CZR_NuboCutterSettings_KnkOrbit : public CZR_NuboCutterSettings_Hpgl {
public:
    static constexpr int32_t kOrbitNormal = 0;
    static constexpr int32_t kOrbitE = 1;
    static constexpr int32_t kOrbitCylinder = 2;

    explicit CZR_NuboCutterSettings_KnkOrbit(CZR_NuboCutter* owner, const char16_t* modelKey = nullptr);
    ~CZR_NuboCutterSettings_KnkOrbit() override;

    void ResetDefaults(uint32_t mask) override;
    int32_t GetRegMarksMode() override { return 2; }
    CZR_NuboRegMarksBase* GetRegMarks() override;
    void CreateFactoryBladePresets() override;
    void CreateFactoryMaterialPresets() override;
    bool WriteXmlExtraAttributes(CZR_XmlWriter& writer) override;
    bool ReadXmlExtraAttributes(const XmlElement& element) override;

    std::unique_ptr<CZR_NuboRegMarks_KnkOrbit> regmarks;
    int32_t orbit_mode = kOrbitNormal;
    double diameter = 1.0;
    bool enable_motor = false;
    int32_t zo_calx = -1638;
    int32_t zo_caly = 225;
    int32_t zo_calxa = 0;
    int32_t zo_calya = 0;
    int32_t zo_calx_default = -1638;
    int32_t zo_caly_default = 225;
    bool zo_cal = false;
};

// Pieces the KNK, Silver Bullet and SkyCut settings share.
namespace two_tool_models {
// "Blade" (offset 12 and overcut 40 as values, cut, the default) and "Pen" (0, 0, draw).
void AddBladeAndPen(CZR_NuboBladePresetManager& manager);
// The calibrated cylinder offsets of the Orbit and the SkyCut as attributes of the settings
// element, and back; absent attributes leave their fields.
struct CylinderCalibration {
    bool* cal;
    int32_t* x;
    int32_t* y;
    int32_t* xa;
    int32_t* ya;
};
void WriteCalibration(CZR_XmlWriter& writer, const CylinderCalibration& calibration);
void ReadCalibration(const XmlElement& element, const CylinderCalibration& calibration);
void ReadBoolAttribute(const XmlElement& element, const char* name, bool& field);
// Reset pieces of the two-tool models: a tool's indexes (always), its holder (bit 0x400) and its
// passes (bit 0x1000); and the cut options bit 0x1000 rewinds.
void ResetToolGroups(CZR_NuboCutterSettingsToolData& tool, uint32_t mask);
void ResetCutOptions(CZR_NuboCutterSettings& settings);
// The reset row of a model with a class of its own (ModelResetTable.cpp).
void ApplyOwnResetRow(CZR_NuboCutterSettings& settings, const char* className, uint32_t mask);
// The name of a per-model value: the model key, the stem, the tool's suffix ("" or "1") and the rest.
std::u16string ToolValueName(const char16_t* modelKey, std::u16string_view stem, std::u16string_view toolSuffix,
                             std::u16string_view rest = u"");
} // namespace two_tool_models
