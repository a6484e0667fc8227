#pragma once
// The base of every cutter brand: one object per brand that owns the settings objects of its
// models, knows which model is current, makes the driver for it, converts coordinates between the
// document (1/96 inch) and the machine (device steps), corrects points by the measured
// registration marks and stores the brand settings file. Most operations forward to the current
// model's settings; a brand overrides the identity operations, the model selection and the value
// ranges.

#include "core/WideStringBuffer.h"
#include "geometry/path/CutCommandSink.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_ControlDropList;
class CZR_NuboBladePreset;
class CZR_NuboBladePresetManager;
class CZR_NuboCutMaterialPreset;
class CZR_NuboCutMaterialPresetManager;
class CZR_NuboCutterSettings;
class CZR_NuboDevice;
class CZR_NuboRegMarksBase;
class CZR_XmlWriter;
class FilePath;
class XmlElement;

class CZR_NuboCutter : public CutPointMapping {
public:
    CZR_NuboCutter() = default;
    CZR_NuboCutter(const CZR_NuboCutter&) = delete;
    CZR_NuboCutter& operator=(const CZR_NuboCutter&) = delete;
    virtual ~CZR_NuboCutter() = default;

    // 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    virtual int32_t GetOriginCorner() = 0;
    virtual int32_t GetBrandId() { return 0; }
    // How the material passes the head, fixed by the brand (the i-Vorn model aside): 3 roll and
    // sheet plotters, 1 mat cutters fed from the front (Craftwell, Pazzles), 2 Janome, 0 mat cutters
    // that pull the mat in under the rollers and brands not listed.
    virtual int32_t GetFeedKind();
    // The first model registered under that name (exact) becomes current; an unknown name leaves
    // the current model. Always true.
    virtual bool SelectModel(const char16_t* name);
    virtual void SetCurrentModelIndex(int32_t index) { current_model = index; }
    // The driver for the current model, owned by the caller; null when the brand cannot make one.
    virtual CZR_NuboDevice* CreateDevice() = 0;
    virtual CZR_NuboCutterSettings* GetCurrentSettings() = 0;
    // The first model whose key is `key` (exact), or null.
    virtual CZR_NuboCutterSettings* FindModel(const char16_t* key);
    virtual CZR_NuboRegMarksBase* GetRegMarks();

    // --- Presets of the current model; -1 or null when it has no manager or nothing matches
    virtual CZR_NuboCutMaterialPresetManager* GetMaterialPresets();
    virtual CZR_NuboCutMaterialPreset* GetCurrentMaterialPreset();
    virtual CZR_NuboCutMaterialPreset* GetMaterialPresetAt(int32_t listIndex);
    virtual int32_t FindMaterialPresetIndex(const CZR_NuboCutMaterialPreset* query);
    virtual int32_t FindMaterialPresetMatch(const CZR_NuboCutMaterialPreset* query);
    virtual CZR_NuboCutMaterialPreset* GetCustomMaterialPreset();
    virtual CZR_NuboBladePresetManager* GetBladePresets();
    virtual int32_t FindBladePresetIndex(const char16_t* name, bool exact);
    virtual CZR_NuboBladePreset* GetBladePresetAt(int32_t listIndex);
    virtual CZR_NuboBladePreset* GetCurrentBladePreset();

    // --- Names and drop lists
    virtual void GetBrandDisplayName(WideStringBuffer&) {}
    // Empty when the current model index is outside the list.
    virtual void GetCurrentModelName(WideStringBuffer& name);
    // Brand and current model as the user's list of cutters shows them ("Roland GX-24"); a model
    // name that already begins with the brand's name stands alone, a brand without a model alone.
    void GetBrandAndModelName(WideStringBuffer& name);
    virtual void FillModelCombo(CZR_ControlDropList* list);
    virtual void FillMaterialCombo(CZR_ControlDropList* list, uint32_t flags);
    virtual void FillBladeCombo(CZR_ControlDropList* list);
    virtual void FillToolCombo(CZR_ControlDropList* list);

    // --- Speed and pressure as the brand shows them
    virtual void GetSpeedRange(int32_t* minimum, int32_t* maximum);
    virtual void GetPressureRange(int32_t* minimum, int32_t* maximum);
    virtual int32_t SpeedStepToValue(int32_t value) { return value; }
    virtual int32_t SpeedValueToStep(int32_t value) { return value; }
    virtual void GetSpeedText(int32_t value, WideStringBuffer& text);
    virtual void GetPressureText(int32_t value, WideStringBuffer& text);

    // --- Coordinates
    virtual double DeviceToDocX(double value);
    virtual double DeviceToDocY(double value);
    virtual double DocToDeviceX(double value);
    virtual double DocToDeviceY(double value);
    // A document point to device steps, through the measured registration (CutCorrection).
    virtual void CorrectPoint(double x, double y, double* outX, double* outY);
    // Turns a device point for the machine when the cut is rotated.
    virtual void OrientPoint(double* x, double* y);
    // The two above in turn: how a sub-path's cut output reaches the machine.
    void MapCutPoint(double x, double y, double& outX, double& outY) override;
    // The passes of that tool of the current model; false without a current model or tool.
    bool GetToolPassCount(int32_t toolIndex, int32_t& passes) override;

    // --- Presets and the brand settings file
    // Both report true whatever the models report.
    virtual bool LoadPresets(const FilePath& folder, bool allModels);
    virtual bool SavePresets(const FilePath& folder, bool allModels);
    [[nodiscard]] virtual bool WritePreferences();
    [[nodiscard]] virtual bool ReadPreferences();
    virtual bool ReadModels(const XmlElement& element);
    // The cutter element of a cut job file.
    virtual bool WriteCutterElement(CZR_XmlWriter& writer);
    // Registers a model (not owned) and resets it with every mask bit.
    virtual void AddModel(CZR_NuboCutterSettings* settings);

    // The brand settings file: the settings folder, the brand name made safe, ".dat".
    FilePath GetPreferencesPath() const;

    int32_t kind = 0;
    int32_t current_model = 0;
    uint32_t capabilities = 0;
    uint32_t capabilities2 = 0;
    bool prefs_loaded = false;
    double brand_values[4] = {0.0, 0.0, 0.0, 0.0};
    WideStringBuffer brand_name;
    WideStringBuffer brand_key;
    std::vector<CZR_NuboCutterSettings*> models; // not owned: the brand class holds them
    std::vector<std::unique_ptr<WideStringBuffer>> model_names;
};
