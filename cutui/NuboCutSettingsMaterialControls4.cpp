#include "cutui/NuboCutSettingsMaterialControls4.h"

#include "core/AppFolders.h"
#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/NuboCutAddPreset4Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/Dialog.h"

#include <algorithm>

namespace {

constexpr unsigned kTextCuttingDepth = 1008;
constexpr unsigned kTextStartDepth = 1009;
// "Off", "2 times" ... "5 times", then "6" ... "10": entry i means i + 1 passes.
constexpr unsigned kMultiCutTexts[] = {558, 551, 552, 553, 554, 1105, 1106, 1107, 1108, 1109};

void Bind(CZR_Control& control, CZR_Dialog* owner, int id)
{
    HWND window = owner ? owner->GetWindow() : nullptr;
    if (window)
        control.AttachToDialogItem(id, &window, 0);
}

void ShowControl(CZR_Control& control, bool show)
{
    if (control.GetWindow())
        control.Show(show);
}

void EnableControl(CZR_Control& control, bool enable)
{
    if (control.GetWindow())
        control.Enable(enable);
}

} // namespace

CZR_NuboCutSettingsMaterialControls4::CZR_NuboCutSettingsMaterialControls4(CZR_Dialog* owner,
                                                                           CZR_NuboDocument* document,
                                                                           CZR_NuboCutter* cutter)
    : m_owner(owner), m_document(document), m_cutter(cutter)
{
    if (cutter) {
        firstMask = cutter->capabilities;
        secondMask = cutter->capabilities2;
    }
}

CZR_NuboCutSettingsMaterialControls4::~CZR_NuboCutSettingsMaterialControls4() = default;

CZR_NuboCutterSettings* CZR_NuboCutSettingsMaterialControls4::GetModel() const
{
    return m_cutter ? m_cutter->GetCurrentSettings() : nullptr;
}

CZR_NuboCutterSettingsToolData* CZR_NuboCutSettingsMaterialControls4::GetToolRecord(int32_t toolIndex)
{
    if (m_pass)
        return &m_pass->GetToolData(toolIndex == 1 ? 1 : 0);
    CZR_NuboCutterSettings* model = GetModel();
    return model ? model->GetTool(toolIndex) : nullptr;
}

void CZR_NuboCutSettingsMaterialControls4::SetSpeedRange(int32_t low, int32_t high)
{
    m_speedLow = low;
    m_speedHigh = std::max(low, high);
}

void CZR_NuboCutSettingsMaterialControls4::SetPressureRange(int32_t low, int32_t high)
{
    m_pressureLow = low;
    m_pressureHigh = std::max(low, high);
}

bool CZR_NuboCutSettingsMaterialControls4::AttachControls()
{
    Bind(toolCaption, m_owner, kToolCaptionItem);
    Bind(toolList, m_owner, kToolItem);
    Bind(presetList, m_owner, kPresetItem);
    Bind(speedCaption, m_owner, kSpeedCaptionItem);
    Bind(pressureCaption, m_owner, kPressureCaptionItem);
    Bind(speedSlider, m_owner, kSpeedItem);
    Bind(pressureSlider, m_owner, kPressureItem);
    Bind(speedText, m_owner, kSpeedTextItem);
    Bind(pressureText, m_owner, kPressureTextItem);
    if (secondMask & kHasUpSpeedSlider) {
        Bind(upSpeedCaption, m_owner, kUpSpeedCaptionItem);
        Bind(upSpeedSlider, m_owner, kUpSpeedItem);
        Bind(upSpeedText, m_owner, kUpSpeedTextItem);
    }
    Bind(addPreset, m_owner, kAddPresetItem);
    Bind(deletePreset, m_owner, kDeletePresetItem);
    if (secondMask & kHasDepthLists) {
        Bind(startDepthCaption, m_owner, kStartDepthCaptionItem);
        Bind(endDepthCaption, m_owner, kEndDepthCaptionItem);
        Bind(startDepthList, m_owner, kStartDepthItem);
        Bind(endDepthList, m_owner, kEndDepthItem);
    }
    if (addPreset.GetWindow())
        addPreset.SetIconId(393);
    if (deletePreset.GetWindow())
        deletePreset.SetIconId(394);
    attached = true;
    return true;
}

bool CZR_NuboCutSettingsMaterialControls4::InitControls()
{
    const uint32_t brandFirst = m_cutter ? m_cutter->capabilities : 0;
    const uint32_t brandSecond = m_cutter ? m_cutter->capabilities2 : 0;
    if (HWND slider = speedSlider.GetWindow())
        SendMessageW(slider, TBM_SETRANGE, TRUE,
                     MAKELPARAM(static_cast<WORD>(m_speedLow), static_cast<WORD>(m_speedHigh)));
    if (HWND slider = upSpeedSlider.GetWindow())
        SendMessageW(slider, TBM_SETRANGE, TRUE,
                     MAKELPARAM(static_cast<WORD>(m_speedLow), static_cast<WORD>(m_speedHigh)));
    if (HWND slider = pressureSlider.GetWindow())
        SendMessageW(slider, TBM_SETRANGE, TRUE,
                     MAKELPARAM(static_cast<WORD>(m_pressureLow), static_cast<WORD>(m_pressureHigh)));
    const bool speed = (brandFirst & kHasSpeedSlider) != 0;
    const bool pressure = (brandFirst & kHasPressureSlider) != 0;
    const bool upSpeed = (brandSecond & kHasUpSpeedSlider) != 0;
    ShowControl(speedCaption, speed);
    ShowControl(speedSlider, speed);
    ShowControl(speedText, speed);
    ShowControl(upSpeedCaption, upSpeed);
    ShowControl(upSpeedSlider, upSpeed);
    ShowControl(upSpeedText, upSpeed);
    ShowControl(pressureCaption, pressure);
    ShowControl(pressureSlider, pressure);
    ShowControl(pressureText, pressure);
    if (CZR_NuboCutterSettings* model = GetModel(); model && (secondMask & kHasDepthLists)) {
        model->FillDepthStartCombo(&startDepthList);
        model->FillDepthEndCombo(&endDepthList);
    }
    FillToolList();
    return true;
}

void CZR_NuboCutSettingsMaterialControls4::FillToolList()
{
    CZR_NuboCutterSettings* model = GetModel();
    const bool several = model && model->tool_count > 1;
    if (several)
        firstMask |= kSeveralTools;
    else
        firstMask &= ~kSeveralTools;
    if (model)
        model->FillToolCombo(&toolList);
    ShowControl(toolCaption, several);
    ShowControl(toolList, several);
    EnableControl(toolList, !oneToolOnly);
}

int32_t CZR_NuboCutSettingsMaterialControls4::SliderPosition(CZR_ControlSlider& slider)
{
    HWND window = slider.GetWindow();
    return window ? static_cast<int32_t>(SendMessageW(window, TBM_GETPOS, 0, 0)) : 0;
}

void CZR_NuboCutSettingsMaterialControls4::ShowSpeedText(CZR_ControlStaticText& text, int32_t position)
{
    if (!m_cutter || !text.GetWindow())
        return;
    WideStringBuffer shown;
    m_cutter->GetSpeedText(position, shown);
    SetWindowTextW(text.GetWindow(), shown.GetText() ? shown.GetText() : u"");
}

void CZR_NuboCutSettingsMaterialControls4::ShowPressureText(int32_t position)
{
    if (!m_cutter || !pressureText.GetWindow())
        return;
    WideStringBuffer shown;
    m_cutter->GetPressureText(position, shown);
    SetWindowTextW(pressureText.GetWindow(), shown.GetText() ? shown.GetText() : u"");
}

void CZR_NuboCutSettingsMaterialControls4::FillMaterialPresetList()
{
    if (CZR_NuboCutterSettings* model = GetModel())
        model->FillMaterialCombo(&presetList, 0);
}

void CZR_NuboCutSettingsMaterialControls4::EnableSliders(bool enable)
{
    EnableControl(speedSlider, enable);
    EnableControl(pressureSlider, enable);
    if (secondMask & kHasUpSpeedSlider)
        EnableControl(upSpeedSlider, enable);
}

int CZR_NuboCutSettingsMaterialControls4::SetUnits(int unitCode)
{
    switch (unitCode) {
    case 0:
        unitFactor = 1.0;
        return 1;
    case 1:
        unitFactor = 25.4;
        return 2;
    case 2:
        unitFactor = 2.54;
        return 3;
    default:
        return 1;
    }
}

void CZR_NuboCutSettingsMaterialControls4::ShowDepthCaptions(int32_t passes)
{
    if (!(secondMask & kHasDepthLists))
        return;
    const bool single = passes <= 1;
    if (startDepthCaption.GetWindow())
        startDepthCaption.SetTextId(single ? kTextCuttingDepth : kTextStartDepth);
    ShowControl(endDepthCaption, !single);
    ShowControl(endDepthList, !single);
}

void CZR_NuboCutSettingsMaterialControls4::ShowOffsetsInEdits()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!model)
        return;
    const int32_t tool = model->current_tool;
    if ((firstMask & kHasBladeOffsetEdit) && bladeOffsetEdit.GetWindow())
        bladeOffsetEdit.SetDouble(model->GetBladeOffsetMm(tool), 0, 2, true);
    if ((firstMask & kHasOvercutEdit) && overcutEdit.GetWindow())
        overcutEdit.SetDouble(model->GetOvercutMm(tool), 0, 2, true);
}

void CZR_NuboCutSettingsMaterialControls4::LoadToolIntoControls()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!attached || !model)
        return;
    loadingTool = true;
    const int selected = toolList.GetSelection(nullptr);
    if (selected >= 0)
        model->SetCurrentTool(selected);
    CZR_NuboCutterSettingsToolData* record = GetToolRecord(model->current_tool);
    FillMaterialPresetList();
    if (record && m_cutter) {
        if (firstMask & kHasSpeedSlider) {
            const int32_t position = m_cutter->SpeedValueToStep(record->speed);
            ShowSpeedText(speedText, position);
            speedSlider.SetPosition(position);
        }
        if (secondMask & kHasUpSpeedSlider) {
            const int32_t position = m_cutter->SpeedValueToStep(record->move_speed);
            ShowSpeedText(upSpeedText, position);
            upSpeedSlider.SetPosition(position);
        }
        if (firstMask & kHasPressureSlider) {
            ShowPressureText(record->pressure);
            pressureSlider.SetPosition(record->pressure);
        }
    }
    ShowOffsetsInEdits();
    if ((firstMask & kHasHolder) && record && holderList.GetWindow()) {
        CZR_NuboBladePresetManager* blades = model->GetBladePresets();
        if (blades) {
            int32_t index = blades->IndexOf(record->GetBladePreset());
            if (index < 0) {
                blades->SetCurrentByIndex(-1);
                record->SetBladePreset(blades->GetCurrent(&index));
            }
            holderList.SetSelection(index);
            OnHolderChanged();
        }
    }
    if (record) {
        if (firstMask & kHasMultiCut)
            multiCutList.SetSelection(std::clamp(record->passes, 1, 10) - 1);
        if (secondMask & kHasDepthLists) {
            startDepthList.SetSelection(record->depth_start - 1);
            endDepthList.SetSelection(record->depth_end - 1);
            ShowDepthCaptions(record->passes);
        }
    }
    CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets();
    if (record && presets && m_cutter->GetCurrentMaterialPreset()) {
        int32_t index = presets->IndexOf(record->GetMaterialPreset());
        if (index < 0) {
            CZR_NuboCutMaterialPreset* custom = presets->GetCustom(&index);
            presets->SetCurrentByIndex(index);
            record->SetMaterialPreset(custom);
        }
        presetList.SetSelection(index);
        firstLoad = true;
        ApplySelectedMaterialPreset();
    }
    OnToolValuesShown();
    loadingTool = false;
}

void CZR_NuboCutSettingsMaterialControls4::SyncToolPresets()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!attached || !model)
        return;
    const int32_t count = std::max(1, model->tool_count);
    for (int32_t i = 0; i < count; ++i) {
        if (oneToolOnly && i != toolToShow)
            continue;
        CZR_NuboCutterSettingsToolData* record = GetToolRecord(i);
        if (!record)
            continue;
        CZR_NuboCutMaterialPresetManager* presets = model->GetOwnMaterialPresets(i);
        if (presets) {
            CZR_NuboCutMaterialPreset* preset = record->GetMaterialPreset();
            if (!preset) {
                preset = presets->GetCurrent(nullptr);
                record->SetMaterialPreset(preset);
            }
            if (forceDrawPresets && preset && preset->type != CZR_NuboCutMaterialPreset::kTypeDraw) {
                int32_t index = -1;
                preset = presets->GetFirstStandardDraw(&index);
                if (!preset) {
                    preset = presets->GetCustom(nullptr);
                    if (preset)
                        preset->type = CZR_NuboCutMaterialPreset::kTypeDraw;
                }
                record->SetMaterialPreset(preset);
            } else if (forceCutPresets && preset && preset->type == CZR_NuboCutMaterialPreset::kTypeDraw) {
                preset = presets->GetCustom(nullptr);
                if (preset)
                    preset->type = CZR_NuboCutMaterialPreset::kTypeCut;
                record->SetMaterialPreset(preset);
            }
            if (presets->IndexOf(preset) < 0)
                record->SetMaterialPreset(presets->GetCurrent(nullptr));
            else
                presets->SetCurrent(preset);
        }
        if (CZR_NuboBladePresetManager* blades = model->GetOwnBladePresets(i)) {
            if (blades->IndexOf(record->GetBladePreset()) >= 0) {
                blades->SetCurrent(record->GetBladePreset());
            } else {
                CZR_NuboBladePreset* current = blades->GetCurrent(nullptr);
                record->SetBladePreset(blades->IndexOf(current) >= 0 ? current : nullptr);
            }
        }
    }
    toolToShow = model->current_tool;
    toolList.SetSelection(toolToShow);
    LoadToolIntoControls();
}

void CZR_NuboCutSettingsMaterialControls4::ApplySelectedMaterialPreset()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboCutMaterialPresetManager* presets = model ? model->GetMaterialPresets() : nullptr;
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    if (!presets || !record) {
        firstLoad = false;
        return;
    }
    int32_t customIndex = -1;
    presets->GetCustom(&customIndex);
    const int selection = presetList.GetSelection(nullptr);
    CZR_NuboCutMaterialPreset* preset = presets->GetAt(selection);
    if (selection == customIndex) {
        record->SetMaterialPreset(preset);
        if (preset) {
            record->StoreToMaterialPreset(preset, false);
            applyingPreset = true;
            presets->SetCurrent(preset);
            applyingPreset = false;
            ShowDepthCaptions(preset->passes);
        }
        ShowControl(deletePreset, false);
        firstLoad = false;
        return;
    }
    if (!preset) {
        firstLoad = false;
        return;
    }
    record->ApplyMaterialPreset(preset);
    record->SetMaterialPreset(preset);
    applyingPreset = true;
    presets->SetCurrent(preset);
    ShowControl(deletePreset, selection > customIndex);
    using P = CZR_NuboCutMaterialPreset;
    if ((firstMask & kHasSpeedSlider) && (preset->flags & P::kFlagSpeed))
        ShowPresetSpeed(preset);
    if ((secondMask & kHasUpSpeedSlider) && (preset->flags & P::kFlagMoveSpeed))
        ShowPresetUpSpeed(preset);
    if ((firstMask & kHasPressureSlider) && (preset->flags & P::kFlagPressure))
        ShowPresetPressure(preset);
    if (preset->flags & P::kFlagOffset)
        ShowOffsetsInEdits();
    if (secondMask & kHasDepthLists) {
        startDepthList.SetSelection(preset->startDepth - 1);
        endDepthList.SetSelection(preset->endDepth - 1);
    }
    if (firstMask & kHasMultiCut) {
        if (preset->flags & P::kFlagPasses) {
            multiCutList.SetSelection(std::clamp(preset->passes, 1, 10) - 1);
            ShowDepthCaptions(preset->passes);
        }
    }
    applyingPreset = false;
    firstLoad = false;
    OnToolValuesShown();
}

CZR_NuboCutMaterialPreset* CZR_NuboCutSettingsMaterialControls4::SelectCustomMaterialPreset()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboCutMaterialPresetManager* presets = model ? model->GetMaterialPresets() : nullptr;
    if (!presets)
        return nullptr;
    int32_t customIndex = -1;
    CZR_NuboCutMaterialPreset* custom = presets->GetCustom(&customIndex);
    presets->SetCurrentByIndex(customIndex);
    presetList.SetSelection(customIndex);
    if (CZR_NuboCutterSettingsToolData* record = GetToolRecord(model->current_tool))
        record->SetMaterialPreset(custom);
    return custom;
}

void CZR_NuboCutSettingsMaterialControls4::OnSpeedSlider()
{
    if (!m_cutter)
        return;
    const int32_t position = SliderPosition(speedSlider);
    const int32_t value = m_cutter->SpeedStepToValue(position);
    ShowSpeedText(speedText, position);
    if (applyingPreset)
        return;
    CZR_NuboCutMaterialPreset* preset = m_cutter->GetCurrentMaterialPreset();
    if (preset && value == preset->speed)
        return;
    changed = true;
    CZR_NuboCutterSettings* model = GetModel();
    if (CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr)
        record->speed = value;
    if (CZR_NuboCutMaterialPreset* custom = SelectCustomMaterialPreset())
        custom->speed = value;
    OnToolValuesShown();
}

void CZR_NuboCutSettingsMaterialControls4::OnUpSpeedSlider()
{
    if (!m_cutter)
        return;
    const int32_t position = SliderPosition(upSpeedSlider);
    const int32_t value = m_cutter->SpeedStepToValue(position);
    ShowSpeedText(upSpeedText, position);
    if (applyingPreset)
        return;
    CZR_NuboCutMaterialPreset* preset = m_cutter->GetCurrentMaterialPreset();
    if (preset && value == preset->moveSpeed)
        return;
    changed = true;
    CZR_NuboCutterSettings* model = GetModel();
    if (CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr)
        record->move_speed = value;
    if (CZR_NuboCutMaterialPreset* custom = SelectCustomMaterialPreset())
        custom->moveSpeed = value;
}

void CZR_NuboCutSettingsMaterialControls4::OnPressureSlider()
{
    if (!m_cutter)
        return;
    const int32_t value = SliderPosition(pressureSlider);
    ShowPressureText(value);
    if (applyingPreset)
        return;
    CZR_NuboCutMaterialPreset* preset = m_cutter->GetCurrentMaterialPreset();
    if (preset && value == preset->pressure)
        return;
    changed = true;
    CZR_NuboCutterSettings* model = GetModel();
    if (CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr)
        record->pressure = value;
    if (CZR_NuboCutMaterialPreset* custom = SelectCustomMaterialPreset())
        custom->pressure = value;
    OnToolValuesShown();
}

void CZR_NuboCutSettingsMaterialControls4::ShowPresetSpeed(const CZR_NuboCutMaterialPreset* preset)
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!preset || !model || !m_cutter)
        return;
    if (CZR_NuboCutterSettingsToolData* record = GetToolRecord(model->current_tool))
        record->speed = preset->speed;
    const int32_t position = m_cutter->SpeedValueToStep(preset->speed);
    ShowSpeedText(speedText, position);
    speedSlider.SetPosition(position);
}

void CZR_NuboCutSettingsMaterialControls4::ShowPresetUpSpeed(const CZR_NuboCutMaterialPreset* preset)
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!preset || !model || !m_cutter)
        return;
    if (CZR_NuboCutterSettingsToolData* record = GetToolRecord(model->current_tool))
        record->move_speed = preset->moveSpeed;
    const int32_t position = m_cutter->SpeedValueToStep(preset->moveSpeed);
    ShowSpeedText(upSpeedText, position);
    upSpeedSlider.SetPosition(position);
}

void CZR_NuboCutSettingsMaterialControls4::ShowPresetPressure(const CZR_NuboCutMaterialPreset* preset)
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!preset || !model)
        return;
    if (CZR_NuboCutterSettingsToolData* record = GetToolRecord(model->current_tool))
        record->pressure = preset->pressure;
    ShowPressureText(preset->pressure);
    pressureSlider.SetPosition(preset->pressure);
}

void CZR_NuboCutSettingsMaterialControls4::ShowPresetValues(const CZR_NuboCutMaterialPreset* preset)
{
    if (!preset)
        return;
    ShowPresetSpeed(preset);
    if (secondMask & kHasUpSpeedSlider)
        ShowPresetUpSpeed(preset);
    ShowPresetPressure(preset);
}

void CZR_NuboCutSettingsMaterialControls4::AttachHolderControls()
{
    firstMask |= kHasHolder;
    Bind(holderList, m_owner, kHolderItem);
    if (m_cutter)
        m_cutter->FillBladeCombo(&holderList);
}

void CZR_NuboCutSettingsMaterialControls4::OnHolderChanged()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboBladePresetManager* blades = model ? model->GetBladePresets() : nullptr;
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    if (!blades || !record)
        return;
    CZR_NuboBladePreset* preset = blades->GetAt(holderList.GetSelection(nullptr));
    if (!preset)
        return;
    blades->SetCurrent(preset);
    if (!loadingTool)
        changed = true;
    record->ApplyBladePreset(preset);
    record->SetBladePreset(preset);
    ShowOffsetsInEdits();
}

void CZR_NuboCutSettingsMaterialControls4::AttachBladeOffsetEdit()
{
    firstMask |= kHasBladeOffsetEdit;
    Bind(bladeOffsetCaption, m_owner, kBladeOffsetCaptionItem);
    Bind(bladeOffsetEdit, m_owner, kBladeOffsetItem);
    if (bladeOffsetEdit.GetWindow()) {
        bladeOffsetEdit.SetMode(CZR_ControlEditBox::kSignedDecimal);
        bladeOffsetEdit.SetUnit(2, false);
        bladeOffsetEdit.SetReturnAction(CZR_ControlEditBox::ReportToOwner);
    }
}

void CZR_NuboCutSettingsMaterialControls4::AttachOvercutEdit()
{
    firstMask |= kHasOvercutEdit;
    Bind(overcutCaption, m_owner, kOvercutCaptionItem);
    Bind(overcutEdit, m_owner, kOvercutItem);
    if (overcutEdit.GetWindow()) {
        overcutEdit.SetMode(CZR_ControlEditBox::kSignedDecimal);
        overcutEdit.SetUnit(2, false);
        overcutEdit.SetReturnAction(CZR_ControlEditBox::ReportToOwner);
    }
}

bool CZR_NuboCutSettingsMaterialControls4::OnEditValue(int, HWND window)
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!model || !window)
        return false;
    const bool offset = window == bladeOffsetEdit.GetWindow();
    const bool overcut = window == overcutEdit.GetWindow();
    if (!offset && !overcut)
        return false;
    CZR_ControlEditBoxMeasure& edit = offset ? bladeOffsetEdit : overcutEdit;
    double mm = 0.0;
    // A text that is no number, or no finite one, leaves the stored offset as it was.
    if (!edit.GetDouble(mm) || !std::isfinite(mm) || std::fabs(mm) > 1000.0) {
        ShowOffsetsInEdits();
        return true;
    }
    const int32_t tool = model->current_tool;
    const double before = offset ? model->GetBladeOffsetMm(tool) : model->GetOvercutMm(tool);
    if (offset)
        model->SetBladeOffsetMm(mm, tool);
    else
        model->SetOvercutMm(mm, tool);
    const double after = offset ? model->GetBladeOffsetMm(tool) : model->GetOvercutMm(tool);
    if (after != before) {
        changed = true;
        SelectCustomMaterialPreset();
    }
    edit.SetDouble(after, 0, 2, true);
    return true;
}

void CZR_NuboCutSettingsMaterialControls4::AttachMultiCutList()
{
    firstMask |= kHasMultiCut;
    Bind(multiCutCaption, m_owner, kMultiCutCaptionItem);
    Bind(multiCutList, m_owner, kMultiCutItem);
    ShowControl(multiCutCaption, true);
    ShowControl(multiCutList, true);
    if (HWND list = multiCutList.GetWindow())
        SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (unsigned text : kMultiCutTexts)
        multiCutList.AddStringId(text);
}

void CZR_NuboCutSettingsMaterialControls4::OnMultiCutChanged()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    const int entry = multiCutList.GetSelection(nullptr);
    if (!record || entry < 0)
        return;
    const int32_t passes = entry + 1;
    record->passes = passes;
    CZR_NuboCutMaterialPreset* preset = m_cutter ? m_cutter->GetCurrentMaterialPreset() : nullptr;
    if (preset && (preset->flags & CZR_NuboCutMaterialPreset::kFlagPasses)) {
        if (preset->passes == passes)
            return;
        changed = true;
        if (CZR_NuboCutMaterialPreset* custom = SelectCustomMaterialPreset())
            custom->passes = passes;
    }
    ShowDepthCaptions(passes);
}

bool CZR_NuboCutSettingsMaterialControls4::StoreControlsToTool()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!attached || !model)
        return true;
    const int selectedTool = toolList.GetSelection(nullptr);
    const int32_t tool = selectedTool >= 0 ? selectedTool : model->current_tool;
    CZR_NuboCutterSettingsToolData* record = GetToolRecord(tool);
    CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets();
    if (record && presets) {
        const int selection = presetList.GetSelection(nullptr);
        if (selection >= 0)
            presets->SetCurrentByIndex(selection);
        int32_t customIndex = -1;
        CZR_NuboCutMaterialPreset* custom = presets->GetCustom(&customIndex);
        if (selection == customIndex && custom)
            record->StoreToMaterialPreset(custom, true);
        if (m_pass) {
            CZR_NuboCutMaterialPreset* chosen = presets->GetAt(selection);
            if (chosen) {
                m_pass->SetMaterialPreset(chosen);
                record->SetMaterialPreset(chosen);
                record->ApplyMaterialPreset(chosen);
            }
        }
    }
    if (record) {
        double mm = 0.0;
        if ((firstMask & kHasBladeOffsetEdit) && bladeOffsetEdit.GetWindow() && bladeOffsetEdit.GetDouble(mm) &&
            std::isfinite(mm) && std::fabs(mm) <= 1000.0)
            model->SetBladeOffsetMm(mm, tool);
        if ((firstMask & kHasOvercutEdit) && overcutEdit.GetWindow() && overcutEdit.GetDouble(mm) &&
            std::isfinite(mm) && std::fabs(mm) <= 1000.0)
            model->SetOvercutMm(mm, tool);
        if ((firstMask & kHasMultiCut) && multiCutList.GetWindow()) {
            const int entry = multiCutList.GetSelection(nullptr);
            if (entry >= 0)
                record->passes = entry + 1;
        }
        if (secondMask & kHasDepthLists) {
            const int start = startDepthList.GetSelection(nullptr);
            const int end = endDepthList.GetSelection(nullptr);
            if (start >= 0)
                record->depth_start = start + 1;
            if (end >= 0)
                record->depth_end = end + 1;
        }
    }
    return true;
}

bool CZR_NuboCutSettingsMaterialControls4::DeleteMaterialPreset()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboCutMaterialPresetManager* presets = model ? model->GetMaterialPresets() : nullptr;
    if (!presets)
        return false;
    int32_t customIndex = -1;
    presets->GetCustom(&customIndex);
    const int selection = presetList.GetSelection(nullptr);
    if (selection <= customIndex)
        return false;
    // The tools must not keep pointing at the preset about to go.
    CZR_NuboCutMaterialPreset* doomed = presets->GetAt(selection);
    for (int32_t i = 0; i < std::max(1, model->tool_count); ++i)
        if (CZR_NuboCutterSettingsToolData* record = model->GetTool(i);
            record && record->GetMaterialPreset() == doomed)
            record->SetMaterialPreset(nullptr);
    if (!presets->RemoveUserAt(selection - customIndex - 1, CZR_NuboCutMaterialPresetManager::kSetModified))
        return false;
    ReportPresetSaveFailure(m_owner ? m_owner->GetWindow() : nullptr,
                            model->SaveMaterialPresets(CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Presets]));
    FillMaterialPresetList();
    SelectCustomMaterialPreset();
    ShowControl(deletePreset, false);
    changed = true;
    return true;
}

int CZR_NuboCutSettingsMaterialControls4::AddMaterialPresetFromControls()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    if (!record || !m_owner)
        return 0;
    StoreControlsToTool();
    auto preset = std::make_unique<CZR_NuboCutMaterialPreset>();
    record->StoreToMaterialPreset(preset.get(), true);
    preset->standard = false;
    preset->availableFlags = preset->flags;
    const int added = RunAddMaterialPresetDialog(m_owner->GetWindow(), m_document, model, std::move(preset));
    if (added == 1) {
        changed = true;
        FillMaterialPresetList();
        if (CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets()) {
            int32_t index = -1;
            presets->GetCurrent(&index);
            presetList.SetSelection(index);
            ApplySelectedMaterialPreset();
        }
    }
    return added;
}

bool CZR_NuboCutSettingsMaterialControls4::OnScroll(HWND slider)
{
    if (!slider)
        return false;
    if (slider == speedSlider.GetWindow())
        OnSpeedSlider();
    else if (slider == pressureSlider.GetWindow())
        OnPressureSlider();
    else if (slider == upSpeedSlider.GetWindow())
        OnUpSpeedSlider();
    else
        return false;
    return true;
}

bool CZR_NuboCutSettingsMaterialControls4::OnCommand(int id, int code)
{
    const bool selectionChanged = code == CBN_SELCHANGE;
    switch (id) {
    case kDeletePresetItem:
        DeleteMaterialPreset();
        return true;
    case kHolderItem:
        if (selectionChanged)
            OnHolderChanged();
        return true;
    case kPresetItem:
        if (selectionChanged) {
            changed = true;
            ApplySelectedMaterialPreset();
        }
        return true;
    case kMultiCutItem:
        if (selectionChanged)
            OnMultiCutChanged();
        return true;
    case kSpeedItem:
        OnSpeedSlider();
        return true;
    case kPressureItem:
        OnPressureSlider();
        return true;
    case kUpSpeedItem:
        OnUpSpeedSlider();
        return true;
    case kAddPresetItem:
        AddMaterialPresetFromControls();
        return true;
    case kToolItem:
        if (selectionChanged)
            LoadToolIntoControls();
        return true;
    case kReplaceToolItem:
        OnReplaceTool();
        return true;
    default:
        return false;
    }
}
