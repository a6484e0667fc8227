#pragma once
// The Tavix cutters take blade offset, overcut and cut quality as indexes into short fixed lists,
// which their drivers send as HP-GL texts ("TO0.250;", "AS1.4;"). The i-Vorn works the same way
// but is a model line of its own (not a Tavix subclass): it labels its lists in millimetres and
// sends no blade offset for the pen.

#include "cutters/models/TableModelSettings.h"

#include <span>

// The behaviour the Tavix line and the i-Vorn share.
class TavixModelSettings : public TableModelSettings<CZR_NuboCutterSettings_Hpgl> {
public:
    struct Quality {
        const char16_t* name;
        const char* command;
    };

    void ResetDefaults(uint32_t mask) override;

    double GetBladeOffsetMm(int32_t toolIndex) override;
    double BladeOffsetIndexToMm(int32_t index) override;
    double GetOvercutMm(int32_t toolIndex) override;
    double OvercutIndexToMm(int32_t index) override;
    int32_t GetOvercutSteps(int32_t toolIndex) override;
    bool HasOvercut(int32_t toolIndex) override;
    WideStringBuffer GetQualityName(int32_t toolIndex) override;
    WideStringBuffer QualityIndexToName(int32_t index) override;
    void FillBladeOffsetCombo(CZR_ControlDropList* list) override;
    void FillQualityCombo(CZR_ControlDropList* list) override;
    void FillOvercutCombo(CZR_ControlDropList* list) override;
    std::string GetQualityCommand(int32_t toolIndex) override;
    std::string GetBladeOffsetCommand(int32_t toolIndex) override;
    void CreateFactoryBladePresets() override;
    void CreateFactoryMaterialPresets() override;

    std::span<const Quality> GetQualities() const { return qualities; }

    // The i-Vorn's second origin pair ("org2x", "org2y"); absent values keep their defaults.
    bool WriteXmlExtraAttributes(CZR_XmlWriter& writer) override;
    bool ReadXmlExtraAttributes(const XmlElement& element) override;

protected:
    TavixModelSettings(CZR_NuboCutter* owner, const char16_t* modelKey, const char* className, bool iVorn);

    bool i_vorn;
    // The 21 Tavix subclasses reset every group whatever mask they are given.
    bool reset_everything;
    std::span<const Quality> qualities;
};

class CZR_NuboCutterSettings_Tavix : public TavixModelSettings {
public:
    explicit CZR_NuboCutterSettings_Tavix(CZR_NuboCutter* owner, const char16_t* modelKey = nullptr)
        : TavixModelSettings(owner, modelKey, "Tavix", false)
    {
    }

protected:
    CZR_NuboCutterSettings_Tavix(CZR_NuboCutter* owner, const char16_t* modelKey, const char* className)
        : TavixModelSettings(owner, modelKey, className, false)
    {
    }
};

class CZR_NuboCutterSettings_TavixIVorn : public TavixModelSettings {
public:
    explicit CZR_NuboCutterSettings_TavixIVorn(CZR_NuboCutter* owner, const char16_t* modelKey = nullptr)
        : TavixModelSettings(owner, modelKey, "TavixIVorn", true)
    {
    }
};

#define NUBO_TAVIX_MODELS(X)                                                                                           \
    X(TavixTk24, CZR_NuboCutterSettings_Tavix)                                                                         \
    X(TavixRindle, CZR_NuboCutterSettings_Tavix)                                                                       \
    X(TavixTorvik, CZR_NuboCutterSettings_Tavix)                                                                       \
    X(TavixVantor24, CZR_NuboCutterSettings_Tavix)                                                                     \
    X(TavixVantor24LX, CZR_NuboCutterSettings_Tavix)                                                                   \
    X(TavixVantorII24, CZR_NuboCutterSettings_Tavix)                                                                   \
    X(TavixVantorII24LX, CZR_NuboCutterSettings_Tavix)                                                                 \
    X(TavixVantorPro, CZR_NuboCutterSettings_Tavix)                                                                    \
    X(TavixVantorProII, CZR_NuboCutterSettings_Tavix)                                                                  \
    X(TavixJandorII, CZR_NuboCutterSettings_Tavix)                                                                     \
    X(TavixJandorIII, CZR_NuboCutterSettings_Tavix)                                                                    \
    X(TavixJandorIV, CZR_NuboCutterSettings_Tavix)                                                                     \
    X(TavixJandorV, CZR_NuboCutterSettings_Tavix)                                                                      \
    X(TavixJandorVLX, CZR_NuboCutterSettings_Tavix)                                                                    \
    X(TavixMerrowII, CZR_NuboCutterSettings_Tavix)                                                                     \
    X(TavixMerrowIII, CZR_NuboCutterSettings_Tavix)                                                                    \
    X(TavixMerrowIIIDX, CZR_NuboCutterSettings_Tavix)                                                                  \
    X(TavixMerrowIVLX, CZR_NuboCutterSettings_Tavix)                                                                   \
    X(TavixVx, CZR_NuboCutterSettings_Tavix)                                                                           \
    X(TavixVxII, CZR_NuboCutterSettings_Tavix)                                                                         \
    X(TavixSkiro, CZR_NuboCutterSettings_Tavix)

NUBO_TAVIX_MODELS(NUBO_DECLARE_TABLE_MODEL)
