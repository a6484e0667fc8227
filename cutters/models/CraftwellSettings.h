#pragma once
// The Craftwell eCraft keeps three options of its own: where the paper comes from, whether a job
// cuts or draws everything, and which firmware generation the machine runs.

#include "cutters/models/TableModelSettings.h"

class CZR_NuboCutterSettings_Craftwell : public TableModelSettings<CZR_NuboCutterSettings> {
public:
    static constexpr int32_t kPaperTray = 0;
    static constexpr int32_t kPaperRoll = 1;
    static constexpr int32_t kCutDrawNormal = 0;
    static constexpr int32_t kCutAll = 1;
    static constexpr int32_t kDrawAll = 2;
    static constexpr int32_t kFirmwareFirst = 0;
    static constexpr int32_t kFirmwareSecond = 1;

    explicit CZR_NuboCutterSettings_Craftwell(CZR_NuboCutter* owner, const char16_t* modelKey = nullptr)
        : TableModelSettings<CZR_NuboCutterSettings>(owner, modelKey, "Craftwell")
    {
    }

    void ResetDefaults(uint32_t mask) override;
    bool ReadRegistry(CZR_RegistryKey& key, const char16_t* key_name) override;
    void WriteRegistry(CZR_RegistryKey& key, const char16_t* key_name) override;

    int32_t paper_mode = kPaperTray;
    int32_t cut_draw_mode = kCutDrawNormal;
    int32_t firmware_generation = kFirmwareFirst;
};
