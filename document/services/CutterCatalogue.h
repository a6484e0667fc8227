#pragma once
// What documents need of the cutter catalogue, which lives above the document model: the active
// cutter (the first of the user's cutters that is not switched off), its margins, the
// registration-mark set of its current model, and the material preset comparison that
// CZR_NuboApplicationDocument::ReplaceMaterialPreset uses. The catalogue gives each document its
// access (CZR_NuboDocument::SetCutterCatalogueAccess); a document without one has no active
// cutter, no margins and no registration marks, and no preset refers to another.

class CZR_NuboCutMaterialPreset;
class CZR_NuboCutter;
class CZR_NuboRegMarksBase;

class NuboCutterCatalogueAccess {
public:
    virtual ~NuboCutterCatalogueAccess() = default;
    // The current cutter of the user's own group (key 0); none when it has none.
    virtual CZR_NuboCutter* GetActiveCutter() = 0;
    // The cutter's margins in inches; false when the cutter has none to give.
    virtual bool GetMargins(CZR_NuboCutter& cutter, double& left, double& right, double& top, double& bottom) = 0;
    // The registration-mark set of the cutter's current model settings, or none.
    virtual CZR_NuboRegMarksBase* GetRegMarks(CZR_NuboCutter& cutter) = 0;
    // Whether held refers to preset (the material preset's own reference test).
    virtual bool PresetRefersTo(const CZR_NuboCutMaterialPreset& held, const CZR_NuboCutMaterialPreset& preset) = 0;
    // held takes source's values.
    virtual void TakePresetValues(CZR_NuboCutMaterialPreset& held, const CZR_NuboCutMaterialPreset& source) = 0;
};
