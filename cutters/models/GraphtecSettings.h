#pragma once
// The Graphtec cutters: the user chooses the step size and the command language (GP-GL or HP-GL)
// in the cutter settings, and both are stored next to the model's other values.

#include "cutters/models/TableModelSettings.h"

class CZR_NuboCutterSettings_Graphtec : public TableModelSettings<CZR_NuboCutterSettings> {
public:
    explicit CZR_NuboCutterSettings_Graphtec(CZR_NuboCutter* owner, const char16_t* modelKey = nullptr)
        : TableModelSettings<CZR_NuboCutterSettings>(owner, modelKey, "Graphtec")
    {
    }

    bool ReadRegistry(CZR_RegistryKey& key, const char16_t* key_name) override;
    void WriteRegistry(CZR_RegistryKey& key, const char16_t* key_name) override;
    void FillCommandLanguageCombo(CZR_ControlDropList* list) override;
    void SelectCommandLanguage(CZR_ControlDropList* list) override;
    // 0 when the selection set the language; otherwise the selection minus 1, nothing changed.
    int32_t ReadCommandLanguageEntry(CZR_ControlDropList* list);
    void ReadCommandLanguage(CZR_ControlDropList* list) override { ReadCommandLanguageEntry(list); }
    void FillStepSizeCombo(CZR_ControlDropList* list) override;
    void SelectStepSize(CZR_ControlDropList* list) override;
    void ReadStepSize(CZR_ControlDropList* list) override;
};
