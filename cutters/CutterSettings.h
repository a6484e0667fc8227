#pragma once
// Everything the program knows and remembers about one cutter model: connection, device
// resolution, tools with blade offset, overcut, speed and pressure, cut options, drag-knife
// compensation, origin and laser-pointer offsets, blade and material presets, registration marks
// and the record of the cut job about to run.
//
// The base class is a complete model that speaks a plain command language through USB with one
// tool; a model class overrides the reset (always), the factory presets (usually) and whichever
// accessors its hardware needs. The brand (CZR_NuboCutter) owns its models' settings objects.

#include "core/WideStringBuffer.h"
#include "cutters/BladePresetManager.h"
#include "cutters/CutMaterialPresetManager.h"
#include "cutters/DeviceCommSettings.h"
#include "cutters/DevicePortInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZR_ControlDropList;
class CZR_NuboCutJob;
class CZR_NuboCutPass;
class CZR_NuboCutter;
class CZR_NuboLocalNetworkCommand_CutJob;
class CZR_NuboPage;
class CZR_NuboRegMarksBase;
class CZR_NuboCutterSettings;
class CZR_RegistryKey;
class CZR_XmlWriter;
class FilePath;
class XmlElement;

// One tool slot of a cutter model.
class CZR_NuboCutterSettingsToolData {
public:
    static constexpr int32_t kHolderBlade = 0;
    static constexpr int32_t kHolderPen = 1;
    static constexpr int32_t kHolderOther = 2;

    explicit CZR_NuboCutterSettingsToolData(CZR_NuboCutterSettings* owner) : settings(owner) {}
    CZR_NuboCutterSettingsToolData(const CZR_NuboCutterSettingsToolData&) = delete;
    CZR_NuboCutterSettingsToolData& operator=(const CZR_NuboCutterSettingsToolData&) = delete;
    virtual ~CZR_NuboCutterSettingsToolData() = default;

    // Every field except the owner.
    virtual void CopyFrom(const CZR_NuboCutterSettingsToolData& other);
    virtual void ApplyBladePreset(const CZR_NuboBladePreset* preset);
    virtual void ApplyMaterialPreset(const CZR_NuboCutMaterialPreset* preset);
    virtual void StoreToBladePreset(CZR_NuboBladePreset* preset) const;
    // Each value the preset flags, or every value when `all` is set.
    virtual void StoreToMaterialPreset(CZR_NuboCutMaterialPreset* preset, bool all) const;
    virtual CZR_NuboCutMaterialPreset* GetMaterialPreset() const { return material_preset; }
    virtual void SetMaterialPreset(CZR_NuboCutMaterialPreset* preset) { material_preset = preset; }
    virtual CZR_NuboBladePreset* GetBladePreset() const { return blade_preset; }
    virtual void SetBladePreset(CZR_NuboBladePreset* preset) { blade_preset = preset; }

    int32_t holder_type = kHolderBlade;
    bool force_cutdraw = false;
    bool blade_prompt = false; // ask for the blade or pen before cutting
    bool split_pen_colors = true;
    bool auto_blade = false; // also the i-Vorn's origin switch
    double blade_offset = 0.0; // device units
    double blade_overcut = 0.0; // device units
    int32_t speed = 0;
    int32_t pressure = 0;
    int32_t quality_index = 0;
    int32_t blade_offset_index = 0;
    int32_t blade_overcut_index = 0;
    int32_t passes = 1;
    int32_t depth_start = 0;
    int32_t depth_end = 0;
    int32_t move_speed = 0;
    int32_t plunge_speed = 0;
    int32_t lift_speed = 0;
    CZR_NuboCutterSettings* settings; // the owner
    CZR_NuboCutMaterialPreset* material_preset = nullptr; // not owned
    CZR_NuboBladePreset* blade_preset = nullptr; // not owned
};

class CZR_NuboCutterSettings {
public:
    enum CUTMODE_TYPE : int32_t { CUTMODE_WYSIWYG = 0, CUTMODE_ORIGIN = 1, CUTMODE_CENTER = 2 };

    // After-cut actions.
    static constexpr int32_t kAfterCutRewind = 0;
    static constexpr int32_t kAfterCutAdvance = 1;
    static constexpr int32_t kAfterCutNothing = 2;
    // Command languages.
    static constexpr int32_t kLanguageCustom = 0;
    static constexpr int32_t kLanguageHpgl = 1;
    static constexpr int32_t kLanguageDmpl = 2;
    static constexpr int32_t kLanguageGpgl = 3;
    // Curve resolutions and communication speeds.
    static constexpr int32_t kResolutionLow = 0;
    static constexpr int32_t kResolutionNormal = 1;
    static constexpr int32_t kResolutionHigh = 2;
    static constexpr int32_t kSpeedSlow = 0;
    static constexpr int32_t kSpeedMedium = 1;
    static constexpr int32_t kSpeedFast = 2;
    // Units of the conversions: inches, millimetres; any other value means device units.
    static constexpr int32_t kUnitInch = 0;
    static constexpr int32_t kUnitMm = 1;
    static constexpr int32_t kUnitDevice = 2;
    // Bits of connection_kinds.
    static constexpr uint32_t kOffersUsb = 0x1;
    static constexpr uint32_t kOffersSerial = 0x2;
    static constexpr uint32_t kOffersParallel = 0x4;
    static constexpr uint32_t kOffersBluetooth = 0x8;
    static constexpr uint32_t kOffersLocalNetwork = 0x10;
    static constexpr uint32_t kOffersTcpIp = 0x20;
    static constexpr uint32_t kOffersPrinter = 0x40;
    static constexpr uint32_t kOffersAirPrint = 0x80;
    static constexpr uint32_t kOffersBluetoothLe = 0x100;
    // The mask that resets every group.
    static constexpr uint32_t kResetAll = 0xfffff;
    // FillMaterialCombo: lead with "< Default >".
    static constexpr uint32_t kListDefaultEntry = 0x1;

    // The port records, in the order they are kept, stored and written.
    enum PortSlot : int32_t {
        PORT_USB = 0,
        PORT_SERIAL,
        PORT_PARALLEL,
        PORT_PRINTER,
        PORT_BLUETOOTH,
        PORT_BLUETOOTH_LE,
        PORT_LOCAL_NETWORK,
        PORT_AIRPRINT,
        PORT_TCPIP,
        PORT_SLOT_COUNT
    };
    struct PortSlotInfo {
        int32_t kind;
        uint32_t offerBit;
        const char* element; // the block element of the settings file
    };
    static const PortSlotInfo kPortSlots[PORT_SLOT_COUNT];

    // A snapshot of the tools, taken and rolled back by the test-cut dialog and the cut-settings
    // panes. Models with more state derive their own.
    class SAVE_STATE {
    public:
        SAVE_STATE() = default;
        SAVE_STATE(const SAVE_STATE&) = delete;
        SAVE_STATE& operator=(const SAVE_STATE&) = delete;
        virtual ~SAVE_STATE() = default;
        virtual bool Capture(CZR_NuboCutterSettings* settings);
        virtual bool Restore(CZR_NuboCutterSettings* settings);

        std::vector<std::unique_ptr<CZR_NuboCutterSettingsToolData>> tools;
    };

    CZR_NuboCutterSettings(CZR_NuboCutter* owner, const char16_t* modelKey);
    CZR_NuboCutterSettings(const CZR_NuboCutterSettings&) = delete;
    CZR_NuboCutterSettings& operator=(const CZR_NuboCutterSettings&) = delete;
    virtual ~CZR_NuboCutterSettings();

    // --- Defaults
    virtual void ResetDefaults(uint32_t mask);

    // --- Storage: the brand settings file and the settings store
    virtual bool ReadXml(const XmlElement& element);
    virtual bool ReadRegistry(CZR_RegistryKey& key, const char16_t* key_name);
    virtual bool WriteXml(CZR_XmlWriter& writer);
    virtual void WriteRegistry(CZR_RegistryKey& key, const char16_t* key_name);
    virtual void WriteToolRegistry(CZR_RegistryKey& key, const char16_t* key_name);
    virtual void ReadToolRegistry(CZR_RegistryKey& key, const char16_t* key_name);
    virtual void SetPresetFileNames(const char16_t* key);
    virtual void SetModelKey(const char16_t* key);

    // --- Registration marks: 0 none, 1 printed marks aligned by hand, 2 found by the sensor
    virtual int32_t GetRegMarksMode() { return 0; }
    virtual CZR_NuboRegMarksBase* GetRegMarks() { return nullptr; }

    // --- Units
    virtual double ToDeviceX(double value, int32_t unit);
    virtual double ToDeviceY(double value, int32_t unit);
    virtual double FromDeviceX(double value, int32_t unit);
    virtual double FromDeviceY(double value, int32_t unit);
    virtual double GetBladeOffsetMm(int32_t toolIndex);
    virtual double BladeOffsetIndexToMm(int32_t) { return 0.0; }
    virtual void SetBladeOffsetMm(double mm, int32_t toolIndex);
    virtual double GetOvercutMm(int32_t toolIndex);
    virtual double OvercutIndexToMm(int32_t) { return 0.0; }
    virtual void SetOvercutMm(double mm, int32_t toolIndex);
    virtual int32_t GetOvercutSteps(int32_t toolIndex);
    virtual bool HasOvercut(int32_t toolIndex);
    virtual void GetOriginOffset(double* x, double* y, int32_t unit);
    // Rounded half away from zero.
    virtual bool SetOriginOffset(double x, double y, int32_t unit);
    virtual void SetP2cRegmarks(int32_t value) { p2c_regmarks = value; }
    virtual WideStringBuffer GetQualityName(int32_t toolIndex);
    virtual WideStringBuffer QualityIndexToName(int32_t index);
    virtual void SetStepsPerInch(int32_t steps);

    // --- Connection and tools
    // Copies kind, number and texts into the record of the connection in use; null clears it.
    virtual void SetCurrentPort(const CZR_DevicePortInfo* port);
    virtual bool SetCurrentTool(int32_t index);
    virtual CZR_NuboCutterSettingsToolData* GetTool(int32_t index);
    virtual CZR_NuboBladePresetManager* GetOwnBladePresets(int32_t toolIndex);
    virtual CZR_NuboBladePresetManager* GetBladePresets() { return blade_presets; }
    virtual CZR_NuboBladePreset* GetCurrentBladePreset(int32_t* listIndex);
    virtual CZR_NuboCutMaterialPresetManager* GetMaterialPresets() { return material_presets; }
    virtual CZR_NuboCutMaterialPresetManager* GetOwnMaterialPresets(int32_t toolIndex);
    // Gives every tool that no preset has given a speed or a pressure the model's own (its custom
    // material preset's), so a first cut never goes out at speed or force zero.
    void TakeDefaultSpeedAndForce();

    // --- Drop lists of the cut dialogs
    virtual void FillCommandLanguageCombo(CZR_ControlDropList*) {}
    virtual void SelectCommandLanguage(CZR_ControlDropList*) {}
    virtual void ReadCommandLanguage(CZR_ControlDropList*) {}
    virtual void FillStepSizeCombo(CZR_ControlDropList*) {}
    virtual void SelectStepSize(CZR_ControlDropList*) {}
    virtual void ReadStepSize(CZR_ControlDropList*) {}
    virtual void ClearCombo(CZR_ControlDropList* list);
    virtual void FillMaterialCombo(CZR_ControlDropList* list, uint32_t flags);
    virtual void FillBladeCombo(CZR_ControlDropList* list);
    virtual void FillBladeOffsetCombo(CZR_ControlDropList*) {}
    virtual void FillQualityCombo(CZR_ControlDropList*) {}
    virtual void FillOvercutCombo(CZR_ControlDropList*) {}
    virtual void FillToolCombo(CZR_ControlDropList*) {}
    virtual void FillDepthStartCombo(CZR_ControlDropList*) {}
    virtual void FillDepthEndCombo(CZR_ControlDropList*) {}
    virtual void FillLiftSpeedCombo(CZR_ControlDropList*) {}
    virtual void FillPlungeSpeedCombo(CZR_ControlDropList*) {}
    virtual void FillSpeedCombo(CZR_ControlDropList*) {}
    virtual void FillMoveSpeedCombo(CZR_ControlDropList*) {}
    // The text a blade preset is listed with.
    WideStringBuffer BladePresetEntryText(const CZR_NuboBladePreset& preset);

    // --- Presets
    virtual void CreateFactoryBladePresets();
    [[nodiscard]] virtual bool LoadBladePresets(const FilePath& folder);
    [[nodiscard]] virtual bool SaveBladePresets(const FilePath& folder);
    virtual void CreateFactoryMaterialPresets();
    [[nodiscard]] virtual bool LoadMaterialPresets(const FilePath& folder);
    [[nodiscard]] virtual bool SaveMaterialPresets(const FilePath& folder);

    // --- The model element of the brand settings file
    virtual bool WriteXmlExtraAttributes(CZR_XmlWriter&) { return true; }
    virtual bool WriteXmlTools(CZR_XmlWriter& writer);
    virtual bool WriteXmlConnection(CZR_XmlWriter& writer);
    virtual bool WriteXmlRegMarks(CZR_XmlWriter& writer);
    virtual bool ReadXmlExtraAttributes(const XmlElement&) { return true; }
    virtual bool ReadXmlSettings(const XmlElement& element);
    virtual bool ReadXmlTool(const XmlElement& element);
    virtual bool ReadXmlConnection(const XmlElement& element);
    virtual bool ReadXmlRegMarks(const XmlElement& element);
    virtual bool ReadXmlPort(const XmlElement& element, CZR_DevicePortInfo& port);
    // The short settings element of a cut job.
    virtual bool WriteJobSettings(CZR_XmlWriter& writer);

    // --- Snapshot of the tools
    virtual std::unique_ptr<SAVE_STATE> NewSaveState();
    virtual void SaveState();
    virtual void RestoreState();
    virtual void DiscardState();

    // --- Values for the drivers
    virtual std::string GetQualityCommand(int32_t) { return {}; }
    virtual std::string GetBladeOffsetCommand(int32_t) { return {}; }
    virtual int32_t GetCurveStep();
    virtual int32_t GetCommPause();
    virtual int32_t GetCommBlock();

    // The record of the connection kind in use (the usb record for an unknown kind).
    CZR_DevicePortInfo& GetCurrentPort();

    // Bits of feature_flags that give a model's defaults for the controller dialogs' three
    // switches below (a reset takes them from there; the user's stored values then hold).
    static constexpr uint32_t kFeatureBladeToPointer = 0x2000;
    static constexpr uint32_t kFeatureKeepAlive = 0x8000;
    static constexpr uint32_t kFeatureToolOnRight = 0x10000;
    static constexpr int32_t kToolSideLeft = 0;
    static constexpr int32_t kToolSideRight = 1;

    // The three switches below as the model's feature bits give them (the cut-options reset).
    void ResetControllerSwitches();

    uint32_t feature_flags = 0;
    int32_t model_variant = 0;
    // The print-and-cut wizard keeps the connection alive while its session is open.
    bool keep_alive = false;
    // Set origin first moves the blade onto the spot the pointer shows.
    bool blade_to_pointer = false;
    // The side of the head that holds the tool (kToolSideLeft, kToolSideRight): the replace-tool
    // dialog selects it and shows its pictures.
    int32_t tool_side = kToolSideLeft;
    std::unique_ptr<SAVE_STATE> saved_state;
    CUTMODE_TYPE cutmode = CUTMODE_WYSIWYG;
    int32_t command_lang = kLanguageCustom;
    int32_t aftercut = kAfterCutRewind;
    double aftercut_advance = 1.0;
    int32_t laser_offsetx_factory = 0;
    int32_t laser_offsety_factory = 0;
    int32_t laser_offsetx = 0;
    int32_t laser_offsety = 0;
    int32_t compensation_bladewidth = 28; // 0 to 40
    int32_t compensation_minangle = 33; // degrees
    int32_t origin_offset_x = 0; // device units, -5000 to 5000
    int32_t origin_offset_y = 0;
    // The i-Vorn's second origin, device units: taken off the job origin while the first tool's
    // origin switch (its auto_blade byte) is on.
    int32_t second_origin_offset_x = 0;
    int32_t second_origin_offset_y = 0;
    int32_t rtool_offsetx = 0;
    int32_t rtool_offsety = 0;
    int32_t tool_surfaceh = 300;
    int32_t overcut_mode = 0;
    bool use_software_speedforce = false;
    int32_t units_inch = 1016;
    int32_t units_inchx = 1016;
    int32_t units_inchy = 1016;
    int32_t head_offset_x = 0;
    int32_t head_offset_y = 0;
    uint32_t connection_kinds = kOffersUsb;
    WideStringBuffer model_key;
    int32_t p2c_regmarks = 1;
    int32_t scoring_pressurev = 5;
    int32_t preview_speedv = 5;
    int32_t move_speedv = 5;
    bool use_move_speed = false;
    int32_t jog_step_fine = 2;
    int32_t jog_step_small = 10;
    int32_t jog_normal = 50;
    int32_t jog_fast = 300;
    int32_t jog_step_large = 1016;
    int32_t jog_reserved = 8;
    int32_t tool_count = 1;
    int32_t current_tool = 0;
    bool show_blade_values = true;
    bool option_a = false;
    int32_t curve_resolution = kResolutionNormal;
    int32_t comm_speed = kSpeedFast;
    bool cut_sel = false;
    bool cut_mirrorh = false;
    bool cut_mirrorv = false;
    bool use_simple_speed_force = false;
    int32_t auto_scan_regmarks = 0;
    // The automatic print-and-cut: bit 1 searches without the waiting dialog, bit 2 cuts right after
    // a successful scan, bit 4 keeps the found marks from the mark set.
    int32_t AutoScanFlags = 0;
    // The mark sensor's offset from the blade, device units (the Silhouette offset editor's).
    int32_t sensor_offsetx = 0;
    int32_t sensor_offsety = 0;
    bool list_user_blade_presets = true;
    bool option_b = false;
    bool use_carrier_sheet = true;
    bool option_c = false;
    bool option_d = false;
    bool option_e = false;
    int32_t connection_type = kConnectionUsb;
    std::array<CZR_DevicePortInfo, PORT_SLOT_COUNT> ports;
    CZR_DeviceCommSettings comm_params;
    CZR_NuboCutterSettingsToolData tool;
    CZR_NuboCutter* cutter; // the brand that owns this model
    // The cut job about to run, written by the cut flow and copied by the driver when its job
    // starts: the page, the pass to cut, the cut job it belongs to, and for a cut a companion
    // application asked for, its request (the driver takes that over and deletes it).
    CZR_NuboPage* job_page = nullptr;
    CZR_NuboCutPass* job_color_groups = nullptr;
    CZR_NuboCutJob* job_pass_data = nullptr;
    int32_t job_pass_index = 0;
    int32_t job_pass_count = 0;
    CZR_NuboLocalNetworkCommand_CutJob* job_remote_session = nullptr;
    CZR_NuboBladePresetManager own_blade_presets;
    CZR_NuboBladePresetManager* blade_presets; // the manager in use, not owned
    WideStringBuffer blade_file_name;
    WideStringBuffer material_file_name;
    CZR_NuboCutMaterialPresetManager own_material_presets;
    CZR_NuboCutMaterialPresetManager* material_presets; // the manager in use, not owned

    // Makes the named preset current in the tool's own manager and points the tool at it; with
    // `standard` the name is one of the standard presets (exact), otherwise a user preset (any
    // case). A name that is not found selects the custom preset.
    void SelectToolMaterialPreset(int32_t toolIndex, const char16_t* name, bool standard);
    void SelectToolBladePreset(int32_t toolIndex, const char16_t* name, bool standard);

private:
    // Which preset each tool used before the presets were read again.
    struct RememberedPreset {
        CZR_NuboCutterSettingsToolData* holder = nullptr; // a tool, or a snapshot's copy of one
        int32_t toolIndex = 0;
        bool live = true;
        WideStringBuffer name;
        bool standard = true;
    };
    // Takes the tools' (and a snapshot's) preset pointers away, remembering their names.
    std::vector<RememberedPreset> TakeToolPresets(bool material);
    void RefindToolPresets(const std::vector<RememberedPreset>& remembered, bool material);
};
