#pragma once
// The controls through which a cut dialog sets how one cutter model's tool treats the material:
// the tool, the material preset, the holder, speed, pressure, blade offset, overcut, quality and
// multi-cut. The group owns no window: it binds its control objects to items of its owner's
// template by id and is mixed into every dialog that shows them. Values always go to a tool
// record of the brand's current model, or to the records of an attached cut pass.

#include "platform/window/WindowTypes.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"

#include <cstdint>

class CZR_Dialog;
class CZR_NuboBladePreset;
class CZR_NuboCutMaterialPreset;
class CZR_NuboCutPass;
class CZR_NuboCutter;
class CZR_NuboCutterSettings;
class CZR_NuboCutterSettingsToolData;
class CZR_NuboDocument;

class CZR_NuboCutSettingsMaterialControls4 {
public:
    // Control ids of the owner's template.
    static constexpr int kToolCaptionItem = 2143;
    static constexpr int kToolItem = 1807;
    static constexpr int kPresetItem = 1361;
    static constexpr int kAddPresetItem = 1370;
    static constexpr int kDeletePresetItem = 1138;
    static constexpr int kSpeedCaptionItem = 1376;
    static constexpr int kSpeedItem = 1364;
    static constexpr int kSpeedTextItem = 1437;
    static constexpr int kPressureCaptionItem = 1377;
    static constexpr int kPressureItem = 1365;
    static constexpr int kPressureTextItem = 1438;
    static constexpr int kUpSpeedCaptionItem = 2265;
    static constexpr int kUpSpeedItem = 1805;
    static constexpr int kUpSpeedTextItem = 2266;
    static constexpr int kStartDepthCaptionItem = 2199;
    static constexpr int kEndDepthCaptionItem = 2200;
    static constexpr int kStartDepthItem = 2193;
    static constexpr int kEndDepthItem = 2194;
    static constexpr int kHolderItem = 1360;
    static constexpr int kHolderKindItem = 1362;
    static constexpr int kPenChangePromptItem = 2221;
    static constexpr int kAddBladePresetItem = 1372;
    static constexpr int kDeleteBladePresetItem = 1139;
    static constexpr int kBladeOffsetListItem = 1366;
    static constexpr int kOvercutListItem = 1367;
    static constexpr int kQualityCaptionItem = 2009;
    static constexpr int kQualityItem = 1368;
    static constexpr int kPlungeSpeedItem = 2198;
    static constexpr int kLiftSpeedItem = 2197;
    static constexpr int kCutSpeedItem = 2195;
    static constexpr int kUpSpeedListItem = 2196;
    static constexpr int kBladeOffsetCaptionItem = 1381;
    static constexpr int kBladeOffsetItem = 1843;
    static constexpr int kOvercutCaptionItem = 2008;
    static constexpr int kOvercutItem = 1380;
    static constexpr int kMultiCutCaptionItem = 1417;
    static constexpr int kMultiCutItem = 1363;
    static constexpr int kReplaceToolItem = 2201;

    // Bits of the first capability mask read here.
    static constexpr uint32_t kHasHolder = 0x10;
    static constexpr uint32_t kHasMultiCut = 0x20;
    static constexpr uint32_t kHasBladeOffsetEdit = 0x400;
    static constexpr uint32_t kHasOvercutEdit = 0x800;
    static constexpr uint32_t kHasQualityList = 0x400000;
    static constexpr uint32_t kHasBladeOffsetList = 0x800000;
    static constexpr uint32_t kHasOvercutList = 0x1000000;
    static constexpr uint32_t kHasSpeedSlider = 0x2000000;
    static constexpr uint32_t kHasPressureSlider = 0x4000000;
    static constexpr uint32_t kSeveralTools = 0x40000000;
    // Bits of the second mask.
    static constexpr uint32_t kHasDepthLists = 0x1;
    static constexpr uint32_t kHasPlungeLiftLists = 0x2;
    static constexpr uint32_t kHasUpSpeedList = 0x4;
    static constexpr uint32_t kHasCutSpeedList = 0x8;
    static constexpr uint32_t kHasUpSpeedSlider = 0x20;

    CZR_NuboCutSettingsMaterialControls4(CZR_Dialog* owner, CZR_NuboDocument* document, CZR_NuboCutter* cutter);
    CZR_NuboCutSettingsMaterialControls4(const CZR_NuboCutSettingsMaterialControls4&) = delete;
    CZR_NuboCutSettingsMaterialControls4& operator=(const CZR_NuboCutSettingsMaterialControls4&) = delete;
    virtual ~CZR_NuboCutSettingsMaterialControls4();

    virtual bool AttachControls();
    virtual bool InitControls();
    // True when the id is one of these controls; lists act on a selection change only.
    virtual bool OnCommand(int id, int code);
    // A committed value of the blade offset or overcut edit.
    virtual bool OnEditValue(int code, HWND window);
    virtual bool OnScroll(HWND slider);
    virtual bool DeleteMaterialPreset();
    // Builds a preset from the controls and asks for its name; 1 when one was added.
    virtual int AddMaterialPresetFromControls();
    virtual void OnToolValuesShown() {}
    virtual void SyncToolPresets();
    virtual bool StoreControlsToTool();
    virtual void ApplySelectedMaterialPreset();
    virtual void OnSpeedSlider();
    virtual void OnUpSpeedSlider();
    virtual void OnPressureSlider();
    virtual void ShowPresetValues(const CZR_NuboCutMaterialPreset* preset);
    virtual void ShowPresetSpeed(const CZR_NuboCutMaterialPreset* preset);
    virtual void ShowPresetUpSpeed(const CZR_NuboCutMaterialPreset* preset);
    virtual void ShowPresetPressure(const CZR_NuboCutMaterialPreset* preset);
    virtual CZR_NuboCutMaterialPreset* SelectCustomMaterialPreset();
    virtual void FillMaterialPresetList();
    virtual void EnableSliders(bool enable);
    virtual void FillToolList();
    virtual void LoadToolIntoControls();
    virtual void AttachHolderControls();
    virtual void OnHolderChanged();
    // The holder kind list and the pen change check box for the holder chosen, called by owners.
    virtual void UpdateHolderKindControls();
    virtual void OnHolderKindChanged();
    // The check box's state, now the record's.
    virtual bool OnPenChangePromptClicked();
    // The current tool's offsets, in the forms the brand shows, into a blade preset.
    virtual void StoreToolOffsetsInPreset(CZR_NuboBladePreset* preset);
    // Builds a blade preset from the controls and asks for its name; 1 when one was added.
    virtual int AddBladePresetFromControls();
    virtual bool DeleteBladePreset();
    virtual void AttachBladeOffsetEdit();
    virtual void ShowBladeOffsetEdit(bool show);
    virtual void OnBladeOffsetListChanged();
    virtual void AttachBladeOffsetList();
    virtual void AttachOvercutList();
    virtual void AttachOvercutEdit();
    virtual void ShowOvercutEdit(bool show);
    virtual void OnOvercutListChanged();
    virtual void AttachQualityList();
    virtual void OnQualityChanged();
    virtual void AttachMultiCutList();
    virtual void OnMultiCutChanged();
    // 0 inches (factor 1, gives 1), 1 millimetres (25.4, 2), 2 centimetres (2.54, 3); any other
    // code keeps the factor and gives 1.
    virtual int SetUnits(int unitCode);
    virtual void OnReplaceTool() {}
    virtual void OnStartDepthChanged();
    virtual void OnEndDepthChanged();
    virtual void OnCutSpeedChanged();
    virtual void OnUpSpeedChanged();
    virtual void OnPlungeSpeedChanged();
    virtual void OnLiftSpeedChanged();

    // The record a tool index edits: an attached pass's second record for tool 1 and its first
    // for any other index, else the model's own.
    CZR_NuboCutterSettingsToolData* GetToolRecord(int32_t toolIndex);
    CZR_NuboCutterSettings* GetModel() const;
    CZR_NuboCutter* GetCutter() const { return m_cutter; }
    void SetSpeedRange(int32_t low, int32_t high);
    void SetPressureRange(int32_t low, int32_t high);
    void AttachCutPass(CZR_NuboCutPass* pass) { m_pass = pass; }

    uint32_t firstMask = 0;
    uint32_t secondMask = 0;
    double unitFactor = 1.0;
    int32_t toolToShow = 0;
    bool applyingPreset = false;
    bool attached = false;
    bool firstLoad = false;
    bool loadingTool = false;
    bool oneToolOnly = false;
    bool forceDrawPresets = false;
    bool forceCutPresets = false;
    bool changed = false;

    CZR_ControlStaticText toolCaption, speedCaption, speedText, pressureCaption, pressureText, upSpeedCaption,
        upSpeedText, startDepthCaption, endDepthCaption, bladeOffsetCaption, overcutCaption, multiCutCaption,
        qualityCaption;
    CZR_ControlDropList toolList, presetList, holderList, multiCutList, startDepthList, endDepthList, holderKindList,
        bladeOffsetList, overcutList, qualityList, plungeSpeedList, liftSpeedList, cutSpeedList, upSpeedList;
    CZR_ControlButton addPreset, deletePreset, addBladePreset, deleteBladePreset;
    CZR_ControlCheckBox penChangePrompt;
    CZR_ControlSlider speedSlider, pressureSlider, upSpeedSlider;
    CZR_ControlEditBoxMeasure bladeOffsetEdit, overcutEdit;

protected:
    // Where a blade offset or overcut choice goes: the blade preset's index and flags, the tool
    // record's index, the material preset's index and flag.
    struct BladeChoice {
        int32_t CZR_NuboBladePreset::*bladeIndex;
        uint32_t bladeValueFlag;
        uint32_t bladeIndexFlag;
        int32_t CZR_NuboCutterSettingsToolData::*recordIndex;
        int32_t CZR_NuboCutMaterialPreset::*materialIndex;
        uint32_t materialIndexFlag;
    };
    void OnBladeChoiceChanged(CZR_ControlDropList& list, const BladeChoice& choice);
    // The depth captions for a pass count: one pass reads "Cutting depth:" and hides the end depth.
    void ShowDepthCaptions(int32_t passes);
    int32_t SliderPosition(CZR_ControlSlider& slider);
    void ShowSpeedText(CZR_ControlStaticText& text, int32_t position);
    void ShowPressureText(int32_t position);
    void ShowOffsetsInEdits();
    // Moves the material selection to the custom preset of a type, hiding the delete button.
    CZR_NuboCutMaterialPreset* SwitchToCustomMaterialPreset(int32_t type);
    // Fills the holder kind list for a blade preset's type and picks the record's entry.
    void ShowHolderKind(CZR_NuboBladePreset* preset, CZR_NuboCutterSettingsToolData* record);
    // Selects a blade preset of the model in the holder list and runs the holder change.
    void SelectHolder(int32_t listIndex);
    // The list index of the custom holder entry of a type (the draw one follows the cut one).
    int32_t CustomHolderIndex(int32_t type);
    // The value of one of the list-form speeds and depths, and whether the preset's differs.
    void OnSpeedListChanged(CZR_ControlDropList& list, int32_t CZR_NuboCutterSettingsToolData::*field,
                            int32_t CZR_NuboCutMaterialPreset::*presetField);

    CZR_Dialog* m_owner;
    CZR_NuboDocument* m_document;
    CZR_NuboCutter* m_cutter;
    CZR_NuboCutPass* m_pass = nullptr;
    int32_t m_speedLow = 1, m_speedHigh = 1, m_pressureLow = 1, m_pressureHigh = 1;
};
