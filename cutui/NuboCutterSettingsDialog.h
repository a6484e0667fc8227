#pragma once
// "Cutter Settings": the machine values of the current model of one cutter brand (resolution
// calibration, registration marks, serial speed, command language, blade values, jog distances,
// a few sliders and the firmware update). One class serves every model; the model's capability
// mask decides which controls of the template take part. Values are read when the dialog opens
// and written into the model's settings and its mark set on "Save"; the mark values, the
// sensitivity and "Set Defaults" act at once. Nothing is written to the settings store here.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <cstdint>
#include <vector>

class CZR_NuboCutUI;
class CZR_NuboCutter;
class CZR_NuboCutterSettings;
class CZR_NuboRegMarksBase;
class CZR_NuboWorkspaceUI;

class CZR_NuboCutterSettingsDialog : public CZR_Dialog {
public:
    // Capability bits of the model.
    static constexpr uint32_t kHasResolution = 0x1;
    static constexpr uint32_t kHasBaudRate = 0x2;
    static constexpr uint32_t kHasMarks = 0x4 | 0x8;
    static constexpr uint32_t kHasLanguage = 0x10;
    static constexpr uint32_t kHasBladeOffset = 0x40;
    static constexpr uint32_t kHasOvercut = 0x80;
    static constexpr uint32_t kHasBladeOrigin = 0x100;
    static constexpr uint32_t kHasCurveResolution = 0x200;
    static constexpr uint32_t kHasCommSpeed = 0x400;
    static constexpr uint32_t kHasScoringPressure = 0x1000;
    static constexpr uint32_t kHasPreviewSpeed = 0x2000;
    static constexpr uint32_t kHasSimpleSpeedForce = 0x4000;
    static constexpr uint32_t kHasJogDistances = 0x8000;
    static constexpr uint32_t kHasMoveSpeed = 0x10000;
    static constexpr uint32_t kHasSegmentMarks = 0x80000;
    static constexpr uint32_t kHasStepSize = 0x200000;
    static constexpr uint32_t kHasToolOffsets = 0x400000;
    static constexpr uint32_t kHasFirmwareUpdate = 0x1000000;
    static constexpr uint32_t kHasSensitivity = 0x2000000;
    // The groups "Set Defaults" resets.
    static constexpr uint32_t kDefaultsMask = 0x3486B;

    // Template items.
    static constexpr int kUnitsItem = 1765;
    static constexpr int kResolutionXItem = 1766;
    static constexpr int kResolutionYItem = 1767;
    static constexpr int kSetDefaultsItem = 1768;
    static constexpr int kMarkSizeItem = 1769;
    static constexpr int kMarkThicknessItem = 1770;
    static constexpr int kMarkOffsetItem = 1771;
    static constexpr int kBaudCaptionItem = 1783;
    static constexpr int kBaudItem = 1784;
    static constexpr int kLanguageItem = 1786;
    static constexpr int kLanguageCaptionItem = 1787;
    static constexpr int kScoringPressureItem = 1805;
    static constexpr int kStepSizeItem = 1807;
    static constexpr int kOvercutItem = 1818;
    static constexpr int kBladeOffsetCaptionItem = 1819;
    static constexpr int kCurveResolutionItem = 1823;
    static constexpr int kCommSpeedItem = 1824;
    static constexpr int kMarkTypeItem = 1825;
    static constexpr int kBladeOriginYItem = 1826;
    static constexpr int kBladeOffsetItem = 1844;
    static constexpr int kPreviewSpeedItem = 1847;
    static constexpr int kScoringPressureTextItem = 1848;
    static constexpr int kPreviewSpeedTextItem = 1849;
    static constexpr int kSimpleSpeedForceItem = 1850;
    static constexpr int kJogNormalItem = 1880;
    static constexpr int kJogFastItem = 1881;
    static constexpr int kMoveSpeedItem = 1887;
    static constexpr int kUseMoveSpeedItem = 1888;
    static constexpr int kMoveSpeedTextItem = 1889;
    static constexpr int kSegmentMarksItem = 1909;
    static constexpr int kSharedX1599Item = 1599; // segment X step, blade origin X or tool X offset
    static constexpr int kSegmentYItem = 1600;
    static constexpr int kToolOffsetYItem = 2017;
    static constexpr int kMarkOffsetCaptionItem = 2025;
    static constexpr int kMarkSizeCaptionItem = 2026;
    static constexpr int kMarkThicknessCaptionItem = 2027;
    static constexpr int kStepSizeCaptionItem = 2028;
    static constexpr int kJogNormalCaptionItem = 2029;
    static constexpr int kJogFastCaptionItem = 2030;
    static constexpr int kJogGroupItem = 2031;
    static constexpr int kOvercutCaptionItem = 2032;
    static constexpr int kSurfaceHeightItem = 2104;
    static constexpr int kSensitivityItem = 2105;
    static constexpr int kToolOffsetXCaptionItem = 2203;
    static constexpr int kToolOffsetYCaptionItem = 2204;
    static constexpr int kSurfaceHeightCaptionItem = 2213;
    static constexpr int kCurveResolutionCaptionItem = 2277;
    static constexpr int kUpdateFirmwareItem = 2278;
    static constexpr int kSensitivityCaptionItem = 2289;
    static constexpr int kOvercutCheckItem = 1169;

    // Units of the resolution boxes.
    static constexpr int kUnitsInch = 0;
    static constexpr int kUnitsMm = 1;
    static constexpr int kUnitsDevice = 2;

    // Limits the dialog enforces.
    static constexpr int32_t kLowestResolution = 10;
    static constexpr int32_t kHighestResolution = 3000;
    static constexpr int32_t kHighestSurface = 670;
    static constexpr double kBladeOriginLimitMm = 40.0;
    static constexpr int32_t kSensitivityLimit = 24;

    // The list of the baud rates offered, in list order.
    static constexpr int32_t kBaudRates[] = {4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

    CZR_NuboCutterSettingsDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboCutter* cutter, uint32_t mask);
    ~CZR_NuboCutterSettingsDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    virtual void LoadValues();
    // False keeps the dialog open (a refused value has been reported).
    virtual bool SaveValues();
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnNotify(int id, NMHDR* header) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    // A mark box, the sensitivity box or a resolution box changed or lost the focus.
    virtual void OnValueChanged(HWND box);
    virtual HWND GetMessageParent() { return nullptr; }
    virtual void EndWithResult(int result);
    virtual void OnEditChanged(CZR_ControlEditBox* box);
    virtual void OnUnitsChanged();
    virtual void OnMarkTypeChanged();
    // Both axes convert with the model's device units per inch (its step size).
    virtual double ToDeviceUnits(double value, int units);
    virtual double FromDeviceUnits(double value, int units);

    void SetDefaults();
    void UpdateFirmware();
    void OnSegmentMarksClicked();
    void FillMarkTypeList();
    // Names the cutter in the caption, or says that none is chosen.
    void ShowCutterName();
    // Fields of the template that this model has no value for are hidden with their labels, so
    // the form shows only the cutter's own values.
    void HideFieldsWithoutValues();
    // Hides the group boxes left with no visible control inside.
    void HideEmptyGroups(HWND window);
    // The mark type entry of a layout code; the first entry when the code has none.
    int ListIndexOfLayout(int32_t layout) const;
    void UpdateScoringPressureText();
    void UpdatePreviewSpeedText();
    void UpdateMoveSpeedText();

    void SetController(CZR_NuboCutUI* controller) { m_controller = controller; }
    CZR_NuboCutter* GetCutter() const { return m_cutter; }
    uint32_t GetMask() const { return m_mask; }
    int GetUnitsIndex() const { return m_units; }

    // The mark type entries: the layout bit that offers each, its text and its layout code (-1:
    // choosing it keeps the model's layout).
    struct MarkType {
        uint32_t bit;
        const char16_t* text;
        int32_t layout;
    };
    static const MarkType kMarkTypes[14];

private:
    CZR_NuboRegMarksBase* Marks() const;
    bool Has(uint32_t bits) const { return (m_mask & bits) != 0; }
    void ShowResolution(int32_t x, int32_t y);
    void ShowMarkValues(CZR_NuboRegMarksBase* marks);
    // Offers a mark box's value to the mark set; false (reported, box reset) when refused.
    bool OfferMarkValue(CZR_ControlEditBoxMeasure& box, CZR_NuboRegMarksBase* marks);
    void ShowSliderText(CZR_ControlSlider& slider, CZR_ControlStaticText& text, bool pressure);
    int32_t SliderValue(CZR_ControlSlider& slider);
    void Refuse(unsigned captionId, unsigned textId);

    CZR_NuboWorkspaceUI* m_workspace;
    CZR_NuboCutUI* m_controller = nullptr;
    CZR_NuboCutter* m_cutter;
    CZR_NuboCutterSettings* m_model;
    uint32_t m_mask;
    int m_units = kUnitsInch;
    std::vector<int32_t> m_markLayouts;

    CZR_ControlDropList m_unitsList, m_baudList, m_markTypeList, m_languageList, m_curveList, m_commSpeedList,
        m_stepSizeList;
    CZR_ControlEditBox m_resolutionX, m_resolutionY, m_segmentX, m_segmentY, m_jogNormal, m_jogFast, m_sensitivity,
        m_toolOffsetX, m_toolOffsetY, m_surfaceHeight;
    CZR_ControlEditBoxMeasure m_markOffset, m_markSize, m_markThickness, m_bladeOffset, m_overcut, m_originX,
        m_originY;
    CZR_ControlSlider m_scoringPressure, m_previewSpeed, m_moveSpeed;
    CZR_ControlStaticText m_scoringPressureText, m_previewSpeedText, m_moveSpeedText, m_baudCaption, m_languageCaption,
        m_stepSizeCaption, m_bladeOffsetCaption, m_overcutCaption, m_markOffsetCaption, m_markSizeCaption,
        m_markThicknessCaption, m_toolOffsetXCaption, m_toolOffsetYCaption, m_surfaceHeightCaption;
    CZR_ControlCheckBox m_useMoveSpeed, m_simpleSpeedForce, m_segmentMarks;
    CZR_ControlButton m_setDefaults, m_updateFirmware;
};
