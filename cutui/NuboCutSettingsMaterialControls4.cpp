/*
 * Connects the material controls of a cut dialog to the tool records and presets of the cutter's
 * current model. AttachControls binds the dialog items and has to come first, because loading and
 * storing do nothing before it. InitControls then sets ranges and fills lists, and SyncToolPresets
 * mends the preset pointers and loads the current tool. User input arrives through OnCommand,
 * OnScroll and OnEditValue, and a value that departs from the chosen material preset generally
 * moves the selection to the custom one. Two capability masks decide which controls take part,
 * while loadingTool and applyingPreset mark updates made by code.
 */
#include "cutui/NuboCutSettingsMaterialControls4.h"

#include "core/AppFolders.h"
#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/NuboCutAddBladePreset4Dialog.h"
#include "cutui/NuboCutAddPreset4Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/Dialog.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The same caption control carries either text: ShowDepthCaptions picks the first for a single
// pass and the second when a separate end depth is shown beside it.
constexpr unsigned kTextCuttingDepth = 1008;
constexpr unsigned kTextStartDepth = 1009;
// The arrows of the offset boxes, millimetres.
constexpr double kLongestOffsetMm = 5.0;
// From 0 to 5 mm the arrows need 100 steps of 0.05 mm. Typed text has its own, much wider limit of
// 1000 mm in OnEditValue and StoreControlsToTool.
constexpr double kOffsetStepMm = 0.05;
// "Off", "2 times" ... "5 times", then "6" ... "10": entry i means i + 1 passes.
constexpr unsigned kMultiCutTexts[] = {558, 551, 552, 553, 554, 1105, 1106, 1107, 1108, 1109};

// A null owner, or a dialog without a window yet, leaves the control unbound. ShowControl and
// EnableControl then pass over it, so attaching too early shows up as controls that do not react
// rather than as an error.
void Bind(CZR_Control& control, CZR_Dialog* owner, int id)
{
    HWND window = owner ? owner->GetWindow() : nullptr;
    if (window)
        control.AttachToDialogItem(id, &window, 0);
}

// Skips an unbound control, so callers can name all controls of a group without first asking which
// of them this dialog or this cutter has.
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

// The masks are copies of the cutter's capabilities. The Attach methods and FillToolList alter
// firstMask for this pane without touching the cutter, and InitControls goes back to the cutter
// for the unaltered bits.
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

// Asks the cutter at each call instead of keeping a pointer, so after a switch of model the next
// handler works on the new settings. The result is null without a cutter, and callers have to test
// it.
CZR_NuboCutterSettings* CZR_NuboCutSettingsMaterialControls4::GetModel() const
{
    return m_cutter ? m_cutter->GetCurrentSettings() : nullptr;
}

// While a pass is set, its own two records stand in for the model's: index 1 gives the second, and
// any other index, such as 0 or 3, gives the first. Without a pass the index goes to the model.
// Writes through the returned pointer therefore land in the pass or in the model, depending on
// m_pass.
CZR_NuboCutterSettingsToolData* CZR_NuboCutSettingsMaterialControls4::GetToolRecord(int32_t toolIndex)
{
    if (m_pass)
        return &m_pass->GetToolData(toolIndex == 1 ? 1 : 0);
    CZR_NuboCutterSettings* model = GetModel();
    return model ? model->GetTool(toolIndex) : nullptr;
}

// A high end below the low end is raised to it, so 10 and 3 are stored as 10 to 10. The sliders
// receive the range in InitControls, so a change made later shows only once that runs again.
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

// Binds the items but neither fills nor shows them. The holder, offset, overcut, multi-cut and
// quality controls have Attach methods of their own, so a pane can take on just the ones it
// offers.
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
    // Optional controls are bound only if secondMask offers them. The others stay without a
    // window, which is what makes the later show and enable calls harmless for them.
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
    if (secondMask & kHasPlungeLiftLists) {
        Bind(plungeSpeedList, m_owner, kPlungeSpeedItem);
        Bind(liftSpeedList, m_owner, kLiftSpeedItem);
    }
    if (secondMask & kHasCutSpeedList)
        Bind(cutSpeedList, m_owner, kCutSpeedItem);
    if (secondMask & kHasUpSpeedList)
        Bind(upSpeedList, m_owner, kUpSpeedListItem);
    if (addPreset.GetWindow())
        addPreset.SetIconId(393);
    if (deletePreset.GetWindow())
        deletePreset.SetIconId(394);
    // Opens LoadToolIntoControls, SyncToolPresets and StoreControlsToTool, which return at once
    // while this is false. Without that gate an early store would read controls that are not bound
    // yet.
    attached = true;
    return true;
}

// Run this after AttachControls and after the ranges are set. Slider visibility follows the
// cutter's own capabilities, while the filling of the lists follows the pane's secondMask, so a
// bit changed in the pane's masks does not alter which sliders show.
bool CZR_NuboCutSettingsMaterialControls4::InitControls()
{
    const uint32_t brandFirst = m_cutter ? m_cutter->capabilities : 0;
    const uint32_t brandSecond = m_cutter ? m_cutter->capabilities2 : 0;
    // TBM_SETRANGE takes both ends in one LPARAM, the minimum in the low word and the maximum in
    // the high word, so each end has to fit in 16 bits. A range of 1 to 30 travels as 0x001E0001.
    if (HWND slider = speedSlider.GetWindow())
        SendMessageW(slider, TBM_SETRANGE, TRUE,
                     MAKELPARAM(static_cast<WORD>(m_speedLow), static_cast<WORD>(m_speedHigh)));
    // The up speed shares the cutting speed's range because both go through the same
    // SpeedValueToStep and SpeedStepToValue scale.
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
    // The entries come from the model and are later selected by position, as value minus one, so
    // the lists must be filled before a tool is loaded into them.
    if (CZR_NuboCutterSettings* model = GetModel(); model && (secondMask & kHasDepthLists)) {
        model->FillDepthStartCombo(&startDepthList);
        model->FillDepthEndCombo(&endDepthList);
    }
    if (CZR_NuboCutterSettings* model = GetModel()) {
        if (secondMask & kHasPlungeLiftLists) {
            model->FillPlungeSpeedCombo(&plungeSpeedList);
            model->FillLiftSpeedCombo(&liftSpeedList);
        }
        if (secondMask & kHasCutSpeedList)
            model->FillSpeedCombo(&cutSpeedList);
        if (secondMask & kHasUpSpeedList)
            model->FillMoveSpeedCombo(&upSpeedList);
    }
    FillToolList();
    return true;
}

// The kSeveralTools bit is set or cleared afresh each time, so a switch from a model with two
// tools to one with a single tool also hides the list. No model counts as a single tool.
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
    // With oneToolOnly the list still names the tool but cannot be used to switch to another.
    EnableControl(toolList, !oneToolOnly);
}

// Gives 0 for a slider without a window, which a caller cannot tell from a real position 0.
int32_t CZR_NuboCutSettingsMaterialControls4::SliderPosition(CZR_ControlSlider& slider)
{
    HWND window = slider.GetWindow();
    return window ? static_cast<int32_t>(SendMessageW(window, TBM_GETPOS, 0, 0)) : 0;
}

// Expects the slider position, not the stored speed: the cutter turns a step into its own wording.
// Callers that hold a record's value convert it with SpeedValueToStep first.
void CZR_NuboCutSettingsMaterialControls4::ShowSpeedText(CZR_ControlStaticText& text, int32_t position)
{
    if (!m_cutter || !text.GetWindow())
        return;
    WideStringBuffer shown;
    m_cutter->GetSpeedText(position, shown);
    // A buffer without text becomes an empty string, so the label is cleared instead of keeping
    // the previous speed.
    SetWindowTextW(text.GetWindow(), shown.GetText() ? shown.GetText() : u"");
}

// Pressure has no step conversion: the record's value, the slider position and this argument are
// the same number, unlike the speeds.
void CZR_NuboCutSettingsMaterialControls4::ShowPressureText(int32_t position)
{
    if (!m_cutter || !pressureText.GetWindow())
        return;
    WideStringBuffer shown;
    m_cutter->GetPressureText(position, shown);
    SetWindowTextW(pressureText.GetWindow(), shown.GetText() ? shown.GetText() : u"");
}

// Positions in this list serve as indexes into the preset manager, so the list has to be refilled
// whenever presets are added or removed, and a selection made before the refill is no longer
// valid.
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

// Each known code sets the factor and returns the code plus one, so code 1 sets 25.4 and returns
// 2. An unknown code returns 1 and leaves the factor as it was.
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

// With one pass there is a single depth, so the start list takes the cutting depth caption and the
// end pair is hidden. With 2 or more passes both are shown. Nothing is stored here, so a hidden
// end depth keeps its value and reappears when the passes go up again.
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

// Reads the values back from the model, so the boxes show what was stored and not what was typed.
// OnEditValue uses this to replace a text it rejects. The list forms of the offsets are set
// elsewhere.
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

// The order matters. The tool is settled first, then its values are shown, then the holder is
// selected, and the material preset is applied last, so what the preset sets has the final word
// over the controls.
void CZR_NuboCutSettingsMaterialControls4::LoadToolIntoControls()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!attached || !model)
        return;
    // While this is true, OnHolderChanged neither marks the settings as changed nor switches the
    // material preset to suit the holder. The code down to the reset has no early return, and
    // adding one would leave the flag stuck.
    loadingTool = true;
    // The list has priority over the model: a selected entry becomes the current tool, and no
    // selection keeps the model's own. The record has to be fetched after this, or the previous
    // tool's values would be shown.
    const int selected = toolList.GetSelection(nullptr);
    if (selected >= 0)
        model->SetCurrentTool(selected);
    CZR_NuboCutterSettingsToolData* record = GetToolRecord(model->current_tool);
    FillMaterialPresetList();
    if (record && m_cutter) {
        if (firstMask & kHasSpeedSlider) {
            // Records hold speeds as values, sliders run in the brand's steps. Text and slider use
            // the one converted position, so they cannot disagree.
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
    if (record) {
        // The edit form wins if both bits are set, and the list form counts only without it.
        // Applying a preset and storing the controls follow the same precedence.
        if (!(firstMask & kHasBladeOffsetEdit) && (firstMask & kHasBladeOffsetList))
            bladeOffsetList.SetSelection(record->blade_offset_index);
        if (!(firstMask & kHasOvercutEdit) && (firstMask & kHasOvercutList))
            overcutList.SetSelection(record->blade_overcut_index);
    }
    if ((firstMask & kHasHolder) && record && holderList.GetWindow()) {
        CZR_NuboBladePresetManager* blades = model->GetBladePresets();
        if (blades) {
            int32_t index = blades->IndexOf(record->GetBladePreset());
            // A holder this manager does not list is replaced by the one it reports as current
            // after the reset to -1, and index is overwritten with that holder's position for the
            // list selection below.
            if (index < 0) {
                blades->SetCurrentByIndex(-1);
                record->SetBladePreset(blades->GetCurrent(&index));
            }
            holderList.SetSelection(index);
            // Selecting a combo box entry from code sends no CBN_SELCHANGE, so the handler is
            // called directly. It reads the holder from the list, which is why the selection has
            // to be set first.
            OnHolderChanged();
        }
    }
    if (record) {
        // Entry i stands for i + 1 passes, so 3 passes select entry 2. The clamp keeps odd stored
        // values inside the ten entries: 0 shows the first entry and 25 the last.
        if (firstMask & kHasMultiCut)
            multiCutList.SetSelection(std::clamp(record->passes, 1, 10) - 1);
        if (secondMask & kHasDepthLists) {
            // Depths are stored counting from one and lists count from zero, so depth 4 selects
            // entry 3. The plunge, lift, cut and up speed lists below use the same shift.
            startDepthList.SetSelection(record->depth_start - 1);
            endDepthList.SetSelection(record->depth_end - 1);
            ShowDepthCaptions(record->passes);
        }
        if (firstMask & kHasQualityList)
            qualityList.SetSelection(record->quality_index);
        if (secondMask & kHasPlungeLiftLists) {
            plungeSpeedList.SetSelection(record->plunge_speed - 1);
            liftSpeedList.SetSelection(record->lift_speed - 1);
        }
        if (secondMask & kHasCutSpeedList)
            cutSpeedList.SetSelection(record->speed - 1);
        if (secondMask & kHasUpSpeedList)
            upSpeedList.SetSelection(record->move_speed - 1);
    }
    CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets();
    if (record && presets && m_cutter->GetCurrentMaterialPreset()) {
        int32_t index = presets->IndexOf(record->GetMaterialPreset());
        // A preset that this manager does not list gives way to the custom one. Manager, record
        // and list are all moved together, because ApplySelectedMaterialPreset starts from the
        // list's selection and writes to the record.
        if (index < 0) {
            CZR_NuboCutMaterialPreset* custom = presets->GetCustom(&index);
            presets->SetCurrentByIndex(index);
            record->SetMaterialPreset(custom);
        }
        presetList.SetSelection(index);
        // ApplySelectedMaterialPreset clears this on each of its exits, so it does not outlast the
        // call that follows.
        firstLoad = true;
        ApplySelectedMaterialPreset();
    }
    OnToolValuesShown();
    loadingTool = false;
}

// Checks each tool's preset pointers against that tool's own managers before anything is shown,
// because a record may refer to a preset that is gone or belongs elsewhere. Only then is the
// current tool loaded. A model that reports 0 tools is handled as if it had one.
void CZR_NuboCutSettingsMaterialControls4::SyncToolPresets()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!attached || !model)
        return;
    const int32_t count = std::max(1, model->tool_count);
    for (int32_t i = 0; i < count; ++i) {
        // With oneToolOnly the records of the other tools stay untouched, presets included.
        if (oneToolOnly && i != toolToShow)
            continue;
        CZR_NuboCutterSettingsToolData* record = GetToolRecord(i);
        if (!record)
            continue;
        CZR_NuboCutMaterialPresetManager* presets = model->GetOwnMaterialPresets(i);
        if (presets) {
            CZR_NuboCutMaterialPreset* preset = record->GetMaterialPreset();
            // A record without a preset takes the manager's current one, so that the type checks
            // below have something to judge.
            if (!preset) {
                preset = presets->GetCurrent(nullptr);
                record->SetMaterialPreset(preset);
            }
            // A pane limited to drawing replaces a cut preset with the first standard draw preset,
            // or with the custom preset retyped to draw if there is none. The reverse case does no
            // search: a draw preset gives way to the custom one, retyped to cut. A preset that
            // already has the right type is kept.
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
            // Leaves record and manager with the same preset: either the record's choice becomes
            // the manager's current one or, if the manager does not list it, the record takes over
            // the current one.
            if (presets->IndexOf(preset) < 0)
                record->SetMaterialPreset(presets->GetCurrent(nullptr));
            else
                presets->SetCurrent(preset);
        }
        // The holder gets the same treatment, except that the record's pointer becomes null when
        // even the manager's current holder is not in its list. LoadToolIntoControls then finds a
        // replacement for the tool being shown.
        if (CZR_NuboBladePresetManager* blades = model->GetOwnBladePresets(i)) {
            if (blades->IndexOf(record->GetBladePreset()) >= 0) {
                blades->SetCurrent(record->GetBladePreset());
            } else {
                CZR_NuboBladePreset* current = blades->GetCurrent(nullptr);
                record->SetBladePreset(blades->IndexOf(current) >= 0 ? current : nullptr);
            }
        }
    }
    // The list must be moved before the load, because LoadToolIntoControls makes the list's entry
    // the model's current tool. A selection left from earlier would switch the model to the wrong
    // tool.
    toolToShow = model->current_tool;
    toolList.SetSelection(toolToShow);
    LoadToolIntoControls();
}

// Works in two directions. An ordinary preset overwrites the tool's values and the controls. The
// custom entry instead takes a copy of the tool's values, so choosing it leaves the tool as it is.
void CZR_NuboCutSettingsMaterialControls4::ApplySelectedMaterialPreset()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboCutMaterialPresetManager* presets = model ? model->GetMaterialPresets() : nullptr;
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    if (!presets || !record) {
        firstLoad = false;
        return;
    }
    // The custom entry divides the list: standard presets come before it and the user's after it.
    // With custom at position 4, entry 3 is a standard preset and entry 5 the first user preset,
    // and only from 5 on is the delete button shown.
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
    // While this is set, OnHolderChanged does not retype the material and OnBladeChoiceChanged
    // does not move the selection to the custom preset, although both can run from the code below.
    // There is no return before the reset, and a new one would need to clear the flag.
    applyingPreset = true;
    presets->SetCurrent(preset);
    ShowControl(deletePreset, selection > customIndex);
    using P = CZR_NuboCutMaterialPreset;
    // The sliders, offsets, quality and pass count move only when the pane has the control and the
    // preset's flags name the value. What a preset does not name keeps the tool's present setting.
    if ((firstMask & kHasSpeedSlider) && (preset->flags & P::kFlagSpeed))
        ShowPresetSpeed(preset);
    if ((secondMask & kHasUpSpeedSlider) && (preset->flags & P::kFlagMoveSpeed))
        ShowPresetUpSpeed(preset);
    if ((firstMask & kHasPressureSlider) && (preset->flags & P::kFlagPressure))
        ShowPresetPressure(preset);
    if (preset->flags & (P::kFlagOffset | P::kFlagOvercut))
        ShowOffsetsInEdits();
    if (!(firstMask & kHasBladeOffsetEdit) && (firstMask & kHasBladeOffsetList) &&
        (preset->flags & P::kFlagOffsetIndex)) {
        bladeOffsetList.SetSelection(preset->offsetIndex);
        // This can select another holder that matches the offset. The holder block further down
        // runs later, so the holder the preset calls for still prevails.
        OnBladeOffsetListChanged();
    }
    if (!(firstMask & kHasOvercutEdit) && (firstMask & kHasOvercutList) && (preset->flags & P::kFlagOvercutIndex))
        overcutList.SetSelection(preset->overcutIndex);
    if (secondMask & kHasDepthLists) {
        startDepthList.SetSelection(preset->startDepth - 1);
        endDepthList.SetSelection(preset->endDepth - 1);
    }
    if (secondMask & kHasPlungeLiftLists) {
        plungeSpeedList.SetSelection(preset->plungeSpeed - 1);
        liftSpeedList.SetSelection(preset->liftSpeed - 1);
    }
    if (secondMask & kHasCutSpeedList)
        cutSpeedList.SetSelection(preset->speed - 1);
    if (secondMask & kHasUpSpeedList)
        upSpeedList.SetSelection(preset->moveSpeed - 1);
    CZR_NuboBladePresetManager* blades = model->GetBladePresets();
    if ((firstMask & kHasHolder) && blades && holderList.GetWindow()) {
        // The type is read before any holder is selected, so that a missing holder is replaced by
        // one of the same kind, a pen by a pen and a blade by a blade.
        CZR_NuboBladePreset* current = blades->GetCurrent(nullptr);
        const int32_t currentType = current ? current->type : CZR_NuboBladePreset::kTypeCut;
        if (preset->flags & P::kFlagHolder) {
            int32_t index = -1;
            // The holder a preset names is found by its name, as the list shows it.
            CZR_NuboBladePreset* named = preset->holderStandard
                                             ? blades->FindByName(preset->holder.GetText(), &index)
                                             : blades->FindByNameNoCase(preset->holder.GetText(), &index);
            // A user holder is looked up without regard to case first and exactly as a second try.
            // A standard holder gets just the exact search above.
            if (!named && !preset->holderStandard)
                named = blades->FindByName(preset->holder.GetText(), &index);
            // A name that is not found, or that belongs to a holder this manager does not list,
            // falls back to the custom holder of the current kind.
            if (!named || blades->IndexOf(named) < 0)
                index = CustomHolderIndex(currentType);
            else
                index = blades->IndexOf(named);
            SelectHolder(index);
        } else if (preset->type == P::kTypeDraw) {
            // A draw preset that names no holder keeps the current one. Selecting it again still
            // has a purpose, since it runs OnHolderChanged and brings the dependent controls up to
            // date.
            int32_t index = -1;
            if (blades->GetCurrent(&index))
                SelectHolder(index);
        } else {
            // A cut preset that names no holder is matched by value. The tool's offsets, already
            // updated from the preset, go into a temporary holder, and one with the same values is
            // sought. If the pane has no offset control, flags stay 0 and the search is skipped.
            // Without a match the custom cut holder is taken if the model lists user holders and
            // the current one is no pen, otherwise the first entry.
            CZR_NuboBladePreset probe;
            probe.flags = 0;
            StoreToolOffsetsInPreset(&probe);
            int32_t index = -1;
            if (probe.flags && blades->FindSameValues(&probe, &index))
                SelectHolder(index);
            else if (model->list_user_blade_presets && currentType != CZR_NuboBladePreset::kTypeDraw)
                SelectHolder(CustomHolderIndex(CZR_NuboBladePreset::kTypeCut));
            else
                SelectHolder(0);
        }
    }
    if (firstMask & kHasMultiCut) {
        if (preset->flags & P::kFlagPasses) {
            multiCutList.SetSelection(std::clamp(preset->passes, 1, 10) - 1);
            ShowDepthCaptions(preset->passes);
        }
    }
    if ((firstMask & kHasQualityList) && (preset->flags & P::kFlagQuality))
        qualityList.SetSelection(preset->qualityIndex);
    applyingPreset = false;
    firstLoad = false;
    OnToolValuesShown();
}

// The common step for a value that departs from the chosen preset. It points the manager, the list
// and the tool's record at the custom preset and returns it for the caller to write the changed
// field. The other fields are not refreshed here; StoreControlsToTool copies the whole record into
// it on saving.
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

// The text is updated before any of the checks, so it follows the thumb even when nothing is
// stored. A preset being applied, or a value equal to the preset's own, ends the handler there,
// and the preset stays selected.
void CZR_NuboCutSettingsMaterialControls4::OnSpeedSlider()
{
    if (!m_cutter)
        return;
    const int32_t position = SliderPosition(speedSlider);
    // The comparison and the record need the cutter's speed value. Comparing the raw slider step
    // with preset->speed would report false changes wherever a brand's steps and values differ.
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

// The same sequence as OnSpeedSlider, applied to move_speed and the preset's moveSpeed, but
// without the final OnToolValuesShown call.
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

// Writes to the tool's record as well as to the controls. The record takes the preset's exact
// value even if it lies between two slider steps, and the slider is not read back here, so nothing
// is lost to the conversion.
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

// Needs no cutter for the value itself, since pressure is not converted; without one,
// ShowPressureText simply shows nothing.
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

// Sets the mask bit itself, which turns on the holder branches in loading, applying and storing.
// The add and delete buttons start hidden because OnHolderChanged decides about them for each
// holder. The list is filled here, so this has to run before a tool is loaded.
void CZR_NuboCutSettingsMaterialControls4::AttachHolderControls()
{
    firstMask |= kHasHolder;
    Bind(holderList, m_owner, kHolderItem);
    Bind(holderKindList, m_owner, kHolderKindItem);
    Bind(penChangePrompt, m_owner, kPenChangePromptItem);
    Bind(addBladePreset, m_owner, kAddBladePresetItem);
    Bind(deleteBladePreset, m_owner, kDeleteBladePresetItem);
    if (addBladePreset.GetWindow())
        addBladePreset.SetIconId(393);
    if (deleteBladePreset.GetWindow())
        deleteBladePreset.SetIconId(394);
    ShowControl(addBladePreset, false);
    ShowControl(deleteBladePreset, false);
    ShowControl(holderKindList, true);
    if (m_cutter)
        m_cutter->FillBladeCombo(&holderList);
}

// Takes the holder from the list selection, so code that wants a certain holder goes through
// SelectHolder. The holder's values go to the tool first, then the kind list, the offset controls
// and the material preset are brought into line with it.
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
    // During a load the holder comes from the saved record, so selecting it is no change by the
    // user.
    if (!loadingTool)
        changed = true;
    // Has to precede the calls below: ShowHolderKind reads the record's kind fields, and the
    // offset boxes are refilled from the tool's stored values.
    record->ApplyBladePreset(preset);
    record->SetBladePreset(preset);
    using B = CZR_NuboBladePreset;
    using P = CZR_NuboCutMaterialPreset;
    const bool draw = preset->type == B::kTypeDraw;
    ShowHolderKind(preset, record);
    ShowControl(penChangePrompt, draw);
    if (draw && penChangePrompt.GetWindow())
        SendMessageW(penChangePrompt.GetWindow(), BM_SETCHECK, record->split_pen_colors ? BST_CHECKED : BST_UNCHECKED,
                     0);
    // A pen holder draws, so the material follows it to a draw preset (and a blade back to cut).
    CZR_NuboCutMaterialPreset* material = m_cutter ? m_cutter->GetCurrentMaterialPreset() : nullptr;
    // The comparison is true when exactly one side is a pen, that is a cut preset under a pen or a
    // draw preset under a blade. It is held back while a preset is applied or a tool is loaded,
    // since the material is then the given side and must not be replaced.
    if (material && (material->type == P::kTypeDraw) != draw && !applyingPreset && !loadingTool)
        material = SwitchToCustomMaterialPreset(draw ? P::kTypeDraw : P::kTypeCut);
    if (firstMask & kHasBladeOffsetEdit) {
        if (preset->flags & B::kFlagOffset) {
            ShowOffsetsInEdits();
            // A holder offset that differs from the preset's means the preset no longer describes
            // the tool. With 10 in the preset and 12 in the holder, the custom preset is selected
            // and takes 12. The material is then fetched again, so the overcut check below
            // compares with the custom preset and not the one just left.
            if (material && (material->flags & P::kFlagOffset) && material->offset != preset->offset) {
                if (CZR_NuboCutMaterialPreset* custom = SelectCustomMaterialPreset())
                    custom->offset = preset->offset;
                material = m_cutter->GetCurrentMaterialPreset();
            }
        }
        // The offset controls are hidden for a pen. The button for adding a holder needs both a
        // blade and a model that lists user holders.
        ShowBladeOffsetEdit(!draw);
        ShowControl(addBladePreset, !draw && model->list_user_blade_presets);
    } else if (firstMask & kHasBladeOffsetList) {
        if (preset->flags & B::kFlagOffsetIndex) {
            bladeOffsetList.SetSelection(preset->offsetIndex);
            // The list form compares indexes instead of distances. It also retypes the custom
            // preset to cut, as the offset list belongs to blades.
            if (material && (material->flags & P::kFlagOffsetIndex) && material->offsetIndex != preset->offsetIndex) {
                if (CZR_NuboCutMaterialPreset* custom = SwitchToCustomMaterialPreset(P::kTypeCut))
                    custom->offsetIndex = preset->offsetIndex;
                material = m_cutter->GetCurrentMaterialPreset();
            }
        }
        ShowControl(bladeOffsetCaption, !draw);
        ShowControl(bladeOffsetList, !draw);
        ShowControl(addBladePreset, !draw && model->list_user_blade_presets);
    }
    if (firstMask & kHasOvercutEdit) {
        if (preset->flags & B::kFlagOvercut) {
            ShowOffsetsInEdits();
            if (material && (material->flags & P::kFlagOvercut) && material->overcut != preset->overcut) {
                if (CZR_NuboCutMaterialPreset* custom = SelectCustomMaterialPreset())
                    custom->overcut = preset->overcut;
            }
        }
    } else if ((firstMask & kHasOvercutList) && (preset->flags & B::kFlagOvercutIndex)) {
        overcutList.SetSelection(preset->overcutIndex);
        if (material && (material->flags & P::kFlagOvercutIndex) && material->overcutIndex != preset->overcutIndex) {
            if (CZR_NuboCutMaterialPreset* custom = SelectCustomMaterialPreset())
                custom->overcutIndex = preset->overcutIndex;
        }
    }
    // Standard holders cannot be deleted, so the button shows for the others alone.
    ShowControl(deleteBladePreset, !preset->standard);
    OnToolValuesShown();
}

// Setting the bit here makes the edit form take precedence over the list form throughout the pane,
// even for a cutter whose capabilities name the list.
void CZR_NuboCutSettingsMaterialControls4::AttachBladeOffsetEdit()
{
    firstMask |= kHasBladeOffsetEdit;
    Bind(bladeOffsetCaption, m_owner, kBladeOffsetCaptionItem);
    Bind(bladeOffsetEdit, m_owner, kBladeOffsetItem);
    if (bladeOffsetEdit.GetWindow()) {
        bladeOffsetEdit.SetMode(CZR_ControlEditBox::kSignedDecimal);
        bladeOffsetEdit.SetUnit(2, false);
        bladeOffsetEdit.SetReturnAction(CZR_ControlEditBox::ReportToOwner);
        bladeOffsetEdit.AddSpinArrows(0.0, kLongestOffsetMm, kOffsetStepMm);
        // A change reported by the box goes through OnEditValue and so meets the same checks as
        // one that the dialog passes on. The lambda keeps this, so the pane has to stay alive as
        // long as the box can report.
        bladeOffsetEdit.changeEvent.Subscribe(
            [this](CZR_ControlEditBox*) { OnEditValue(0, bladeOffsetEdit.GetWindow()); });
    }
    ShowBladeOffsetEdit(true);
}

// Sets up the overcut box just like the offset box. The caption is shown separately, because
// ShowOvercutEdit covers the box alone.
void CZR_NuboCutSettingsMaterialControls4::AttachOvercutEdit()
{
    firstMask |= kHasOvercutEdit;
    Bind(overcutCaption, m_owner, kOvercutCaptionItem);
    Bind(overcutEdit, m_owner, kOvercutItem);
    if (overcutEdit.GetWindow()) {
        overcutEdit.SetMode(CZR_ControlEditBox::kSignedDecimal);
        overcutEdit.SetUnit(2, false);
        overcutEdit.SetReturnAction(CZR_ControlEditBox::ReportToOwner);
        overcutEdit.AddSpinArrows(0.0, kLongestOffsetMm, kOffsetStepMm);
        overcutEdit.changeEvent.Subscribe([this](CZR_ControlEditBox*) { OnEditValue(0, overcutEdit.GetWindow()); });
    }
    ShowControl(overcutCaption, true);
    ShowOvercutEdit(true);
}

// True means the window was one of the two boxes, even if its text was turned down. False leaves
// the message to someone else.
bool CZR_NuboCutSettingsMaterialControls4::OnEditValue(int, HWND window)
{
    CZR_NuboCutterSettings* model = GetModel();
    // An unbound box has a null window too, so a null argument would match it in the comparisons
    // below and be taken for an edit.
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
        // Puts the stored value back over the rejected text. The limit is inclusive: 1000 mm is
        // accepted in either direction and 1000.5 is not.
        ShowOffsetsInEdits();
        return true;
    }
    const int32_t tool = model->current_tool;
    // The stored value is compared before and after the write, not the typed text. Entering the
    // value already held, or one that the model stores as the same amount, leaves the material
    // preset selected and nothing marked as changed.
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
    // Shows the value as the model kept it, which may differ from the text that was typed.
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
    // Emptying the list first keeps a second attach from adding the ten entries twice, which would
    // break the rule that a position plus one is the pass count.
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
    // Stored before the preset is looked at, because the tool cuts with this number whether or not
    // the preset names a pass count.
    record->passes = passes;
    CZR_NuboCutMaterialPreset* preset = m_cutter ? m_cutter->GetCurrentMaterialPreset() : nullptr;
    // A preset without the pass flag says nothing about passes, so a new count does not conflict
    // with it and the preset stays selected.
    if (preset && (preset->flags & CZR_NuboCutMaterialPreset::kFlagPasses)) {
        if (preset->passes == passes)
            return;
        changed = true;
        if (CZR_NuboCutMaterialPreset* custom = SelectCustomMaterialPreset())
            custom->passes = passes;
    }
    ShowDepthCaptions(passes);
}

// The counterpart of LoadToolIntoControls. A control without a selection leaves its field as it
// was, so -1 is not written into a record. With nothing attached or no model there is nothing to
// store, which counts as success.
bool CZR_NuboCutSettingsMaterialControls4::StoreControlsToTool()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!attached || !model)
        return true;
    const int selectedTool = toolList.GetSelection(nullptr);
    // The tool shown in the list is the one being edited; the model's current tool serves if the
    // list has no selection.
    const int32_t tool = selectedTool >= 0 ? selectedTool : model->current_tool;
    CZR_NuboCutterSettingsToolData* record = GetToolRecord(tool);
    CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets();
    if (record && presets) {
        const int selection = presetList.GetSelection(nullptr);
        if (selection >= 0)
            presets->SetCurrentByIndex(selection);
        int32_t customIndex = -1;
        CZR_NuboCutMaterialPreset* custom = presets->GetCustom(&customIndex);
        // The custom preset is refreshed from the record before the pass branch below applies the
        // chosen preset. When the custom entry is the chosen one, the other order would write its
        // older values back over the tool's.
        if (selection == customIndex && custom)
            record->StoreToMaterialPreset(custom, true);
        // A pass has its own preset and its own records, apart from the model's, so the choice
        // must be set and applied there as well.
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
        // The same limits as in OnEditValue. All tests stand before the write, so a text that
        // cannot be used leaves the stored offset alone instead of writing 0.
        if ((firstMask & kHasBladeOffsetEdit) && bladeOffsetEdit.GetWindow() && bladeOffsetEdit.GetDouble(mm) &&
            std::isfinite(mm) && std::fabs(mm) <= 1000.0)
            model->SetBladeOffsetMm(mm, tool);
        if ((firstMask & kHasOvercutEdit) && overcutEdit.GetWindow() && overcutEdit.GetDouble(mm) &&
            std::isfinite(mm) && std::fabs(mm) <= 1000.0)
            model->SetOvercutMm(mm, tool);
        if (!(firstMask & kHasBladeOffsetEdit) && (firstMask & kHasBladeOffsetList) &&
            bladeOffsetList.GetSelection(nullptr) >= 0)
            record->blade_offset_index = bladeOffsetList.GetSelection(nullptr);
        if (!(firstMask & kHasOvercutEdit) && (firstMask & kHasOvercutList) && overcutList.GetSelection(nullptr) >= 0)
            record->blade_overcut_index = overcutList.GetSelection(nullptr);
        CZR_NuboBladePresetManager* blades = model->GetBladePresets();
        if ((firstMask & kHasHolder) && blades && holderList.GetWindow()) {
            if (CZR_NuboBladePreset* holder = blades->GetAt(holderList.GetSelection(nullptr))) {
                blades->SetCurrent(holder);
                record->auto_blade = (holder->flags & CZR_NuboBladePreset::kFlagAutoBlade) != 0;
                // The meaning of a position depends on the holder. For a pen, entry 1 means draw
                // and cut; for a blade, entry 0 is the prompt, 1 plain cutting and 2 cut and draw.
                // The mapping must match the order in which ShowHolderKind adds the texts.
                const int kind = holderKindList.GetSelection(nullptr);
                if (holder->type == CZR_NuboBladePreset::kTypeDraw) {
                    record->blade_prompt = false;
                    record->holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
                    if (kind >= 0)
                        record->force_cutdraw = kind == 1;
                } else if (kind >= 0) {
                    record->holder_type = kind == 0 ? CZR_NuboCutterSettingsToolData::kHolderOther
                                                    : CZR_NuboCutterSettingsToolData::kHolderBlade;
                    record->blade_prompt = kind == 0;
                    record->force_cutdraw = kind == 2;
                }
            }
        }
        if ((firstMask & kHasQualityList) && qualityList.GetSelection(nullptr) >= 0)
            record->quality_index = qualityList.GetSelection(nullptr);
        // Reverses the shift made on loading: entry 3 is stored as 4, and a list without a window
        // or a selection leaves the field unchanged.
        const auto storeEntry = [](CZR_ControlDropList& list, int32_t& field) {
            if (list.GetWindow() && list.GetSelection(nullptr) >= 0)
                field = list.GetSelection(nullptr) + 1;
        };
        if (secondMask & kHasPlungeLiftLists) {
            storeEntry(plungeSpeedList, record->plunge_speed);
            storeEntry(liftSpeedList, record->lift_speed);
        }
        if (secondMask & kHasCutSpeedList)
            storeEntry(cutSpeedList, record->speed);
        if (secondMask & kHasUpSpeedList)
            storeEntry(upSpeedList, record->move_speed);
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
    // Only entries behind the custom one belong to the user. Standard presets, the custom preset
    // itself and an empty selection all end here with nothing removed.
    if (selection <= customIndex)
        return false;
    // The tools must not keep pointing at the preset about to go.
    CZR_NuboCutMaterialPreset* doomed = presets->GetAt(selection);
    // Uses the model's own records through GetTool, for all tools, as any of them may share the
    // preset and not just the current one.
    for (int32_t i = 0; i < std::max(1, model->tool_count); ++i)
        if (CZR_NuboCutterSettingsToolData* record = model->GetTool(i);
            record && record->GetMaterialPreset() == doomed)
            record->SetMaterialPreset(nullptr);
    // RemoveUserAt counts the user's presets alone. With custom at position 4, list entry 6 is the
    // user's second preset, and 6 - 4 - 1 gives its index 1.
    if (!presets->RemoveUserAt(selection - customIndex - 1, CZR_NuboCutMaterialPresetManager::kSetModified))
        return false;
    // The presets are written to disk at once and do not wait for the pane to be saved. If that
    // fails the user is told, but the preset stays removed in memory.
    ReportPresetSaveFailure(m_owner ? m_owner->GetWindow() : nullptr,
                            model->SaveMaterialPresets(CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Presets]));
    // The list is refilled before the selection is set, because the removal shifts the entries
    // behind the deleted one.
    FillMaterialPresetList();
    SelectCustomMaterialPreset();
    ShowControl(deletePreset, false);
    changed = true;
    return true;
}

// Builds a preset from the tool's present values and hands it to the dialog for adding. Returns
// the dialog's result, where 1 means a preset was added, or 0 if there is no record or no owner to
// show the dialog over.
int CZR_NuboCutSettingsMaterialControls4::AddMaterialPresetFromControls()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    if (!record || !m_owner)
        return 0;
    // The preset is copied from the record further down, so values still sitting in the controls
    // have to reach the record first.
    StoreControlsToTool();
    auto preset = std::make_unique<CZR_NuboCutMaterialPreset>();
    preset->standard = false;
    using P = CZR_NuboCutMaterialPreset;
    if (CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets())
        if (CZR_NuboCutMaterialPreset* selected = presets->GetAt(presetList.GetSelection(nullptr))) {
            preset->name.Assign(selected->name.GetText() ? selected->name.GetText() : u"");
            preset->type = selected->type;
        }
    // What the controls offer is what the new preset carries.
    uint32_t offered = 0;
    if ((firstMask & kHasSpeedSlider) || (secondMask & kHasCutSpeedList))
        offered |= P::kFlagSpeed;
    if (firstMask & kHasPressureSlider)
        offered |= P::kFlagPressure;
    if (firstMask & kHasHolder)
        offered |= P::kFlagHolder;
    if (firstMask & kHasBladeOffsetEdit)
        offered |= P::kFlagOffset;
    else if (firstMask & kHasBladeOffsetList)
        offered |= P::kFlagOffsetIndex;
    if (firstMask & kHasOvercutEdit)
        offered |= P::kFlagOvercut;
    else if (firstMask & kHasOvercutList)
        offered |= P::kFlagOvercutIndex;
    if (firstMask & kHasMultiCut)
        offered |= P::kFlagPasses;
    if (firstMask & kHasQualityList)
        offered |= P::kFlagQuality;
    if (secondMask & kHasDepthLists)
        offered |= P::kFlagStartDepth | P::kFlagEndDepth;
    if (secondMask & kHasPlungeLiftLists)
        offered |= P::kFlagPlungeSpeed | P::kFlagLiftSpeed;
    if (secondMask & (kHasUpSpeedSlider | kHasUpSpeedList))
        offered |= P::kFlagMoveSpeed;
    preset->flags = offered;
    record->StoreToMaterialPreset(preset.get(), false);
    // The holder flag is taken away and returned only for a holder that can be named. For a custom
    // holder, flags therefore lacks the bit while availableFlags keeps it, which tells what the
    // pane offers apart from what this preset carries.
    preset->flags &= ~P::kFlagHolder;
    CZR_NuboBladePresetManager* blades = model->GetBladePresets();
    if (CZR_NuboBladePreset* holder =
            (offered & P::kFlagHolder) && blades ? blades->GetAt(holderList.GetSelection(nullptr)) : nullptr) {
        // The holder decides the type, so a preset made with a pen selected becomes a draw preset
        // even if it began as a copy of a cut one.
        preset->type = holder->type;
        // The custom holders have no name to find again.
        if (holder != &blades->customCut && holder != &blades->customDraw) {
            preset->holder.Assign(holder->name.GetText() ? holder->name.GetText() : u"");
            preset->holderStandard = holder->standard;
            preset->flags |= P::kFlagHolder;
        }
    }
    preset->availableFlags = offered;
    // Ownership passes to the dialog here, so preset must not be used afterwards.
    const int added = RunAddMaterialPresetDialog(m_owner->GetWindow(), m_document, model, std::move(preset));
    if (added == 1) {
        changed = true;
        FillMaterialPresetList();
        if (CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets()) {
            // The new entry can shift positions, so the index is asked from the manager after the
            // refill and not carried over from before.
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
    // An unbound slider has a null window, so without this test a null argument would match one of
    // them and run its handler.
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

// Returns true for every id listed here, including notifications that need no action, and false
// for the rest so that the caller can deal with them.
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
            // Marked here and not in ApplySelectedMaterialPreset, because that method also runs
            // during a load, when the user has changed nothing.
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
        // The list already stands on the new tool, and LoadToolIntoControls makes that entry the
        // model's current tool before showing its values.
        if (selectionChanged)
            LoadToolIntoControls();
        return true;
    case kReplaceToolItem:
        OnReplaceTool();
        return true;
    case kDeleteBladePresetItem:
        DeleteBladePreset();
        return true;
    case kAddBladePresetItem:
        AddBladePresetFromControls();
        return true;
    case kPenChangePromptItem:
        OnPenChangePromptClicked();
        return true;
    case kHolderKindItem:
    case kBladeOffsetListItem:
    case kOvercutListItem:
    case kQualityItem:
    case kStartDepthItem:
    case kEndDepthItem:
    case kCutSpeedItem:
    case kUpSpeedListItem:
    case kPlungeSpeedItem:
    case kLiftSpeedItem:
        // Combo boxes also report opening, closing and focus. These end here, so the handlers
        // below run for a new selection alone.
        if (!selectionChanged)
            return true;
        switch (id) {
        case kHolderKindItem:
            OnHolderKindChanged();
            break;
        case kBladeOffsetListItem:
            OnBladeOffsetListChanged();
            break;
        case kOvercutListItem:
            OnOvercutListChanged();
            break;
        case kQualityItem:
            OnQualityChanged();
            break;
        case kStartDepthItem:
            OnStartDepthChanged();
            break;
        case kEndDepthItem:
            OnEndDepthChanged();
            break;
        case kCutSpeedItem:
            OnCutSpeedChanged();
            break;
        case kUpSpeedListItem:
            OnUpSpeedChanged();
            break;
        case kPlungeSpeedItem:
            OnPlungeSpeedChanged();
            break;
        // Within the outer group only the lift speed list is left for this branch. An id added to
        // the outer cases needs a case here too, or it would be treated as a lift speed change.
        default:
            OnLiftSpeedChanged();
            break;
        }
        return true;
    default:
        return false;
    }
}

// ---- Holders, holder kinds and the list forms of the offsets ----------------------------------

namespace {

// Blade holders use the first three texts and pens the last two. ShowHolderKind adds them in this
// order, and the handlers go by position, so reordering them changes what a choice stores.
constexpr unsigned kTextBladeOrPenPrompt = 996;
constexpr unsigned kTextCutCutLines = 997;
constexpr unsigned kTextCutCutAndDraw = 998;
constexpr unsigned kTextDrawDrawLines = 999;
constexpr unsigned kTextDrawDrawAndCut = 1001;

void EmptyList(CZR_ControlDropList& list)
{
    if (HWND window = list.GetWindow())
        SendMessageW(window, CB_RESETCONTENT, 0, 0);
}

// Offsets typed in millimetres as whole device steps, rounded half away from zero; false for a
// text that is no usable number.
bool TypedSteps(CZR_ControlEditBoxMeasure& edit, CZR_NuboCutterSettings* model, int32_t& steps)
{
    // On failure steps is left as it was, so the caller has to look at the result before using it.
    // The size limit comes before the conversion to whole steps. On a model with 40 steps to the
    // millimetre, 0.32 mm gives 12.8 and is stored as 13.
    double mm = 0.0;
    if (!edit.GetWindow() || !edit.GetDouble(mm) || !std::isfinite(mm) || std::fabs(mm) > 1000.0)
        return false;
    steps = static_cast<int32_t>(std::lround(model->ToDeviceX(mm, CZR_NuboCutterSettings::kUnitMm)));
    return true;
}

} // namespace

// Cut and draw share one custom preset, so its type is set after each switch and may replace the
// other kind. The delete button goes away because the custom entry cannot be deleted.
CZR_NuboCutMaterialPreset* CZR_NuboCutSettingsMaterialControls4::SwitchToCustomMaterialPreset(int32_t type)
{
    CZR_NuboCutMaterialPreset* custom = SelectCustomMaterialPreset();
    if (custom)
        custom->type = type;
    ShowControl(deletePreset, false);
    return custom;
}

// Gives -1 without a preset manager, which SelectHolder ignores. A pen for which the manager has
// no default is treated like a blade: the custom cut entry if the model lists user holders,
// otherwise the first entry.
int32_t CZR_NuboCutSettingsMaterialControls4::CustomHolderIndex(int32_t type)
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboBladePresetManager* blades = model ? model->GetBladePresets() : nullptr;
    if (!blades)
        return -1;
    // The list holds one custom entry, the cut one; a pen falls back to the model's own pen.
    if (type == CZR_NuboBladePreset::kTypeDraw) {
        int32_t index = -1;
        blades->GetDefaultDrawPreset(&index);
        if (index >= 0)
            return index;
    }
    return model->list_user_blade_presets ? blades->IndexOf(&blades->customCut) : 0;
}

// Used when code picks the holder: selecting from code raises no notification, so the handler is
// called here. A negative index keeps the present holder, which lets callers pass a failed lookup
// straight on.
void CZR_NuboCutSettingsMaterialControls4::SelectHolder(int32_t listIndex)
{
    if (listIndex < 0)
        return;
    holderList.SetSelection(listIndex);
    OnHolderChanged();
}

// Besides filling the list, this writes the record's kind fields so that they agree with the
// holder. A record last used with a pen is thus turned into a blade record as soon as a blade is
// shown.
void CZR_NuboCutSettingsMaterialControls4::ShowHolderKind(CZR_NuboBladePreset* preset,
                                                          CZR_NuboCutterSettingsToolData* record)
{
    if (!preset || !record)
        return;
    EmptyList(holderKindList);
    if (preset->type == CZR_NuboBladePreset::kTypeDraw) {
        holderKindList.AddStringId(kTextDrawDrawLines);
        holderKindList.AddStringId(kTextDrawDrawAndCut);
        record->blade_prompt = false;
        record->holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
        holderKindList.SetSelection(record->force_cutdraw ? 1 : 0);
        return;
    }
    holderKindList.AddStringId(kTextBladeOrPenPrompt);
    holderKindList.AddStringId(kTextCutCutLines);
    holderKindList.AddStringId(kTextCutCutAndDraw);
    // Either mark is enough to mean prompting, the holder type or blade_prompt, and both are then
    // set alike. Cut and draw is cleared because it cannot be combined with the prompt.
    if (record->holder_type == CZR_NuboCutterSettingsToolData::kHolderOther || record->blade_prompt) {
        record->holder_type = CZR_NuboCutterSettingsToolData::kHolderOther;
        record->force_cutdraw = false;
        record->blade_prompt = true;
        holderKindList.SetSelection(0);
    } else {
        // Any other type ends up here, kHolderPen included, so a blade does not keep the pen type.
        // Entry 1 is plain cutting and entry 2 cut and draw.
        record->holder_type = CZR_NuboCutterSettingsToolData::kHolderBlade;
        record->blade_prompt = false;
        holderKindList.SetSelection(record->force_cutdraw ? 2 : 1);
    }
}

// Refreshes the kind list and the visibility for the selected holder. Unlike OnHolderChanged it
// does not apply the holder's values, so the tool keeps its own offsets.
void CZR_NuboCutSettingsMaterialControls4::UpdateHolderKindControls()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboBladePresetManager* blades = model ? model->GetBladePresets() : nullptr;
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    CZR_NuboBladePreset* preset = blades ? blades->GetAt(holderList.GetSelection(nullptr)) : nullptr;
    if (!preset || !record)
        return;
    blades->SetCurrent(preset);
    ShowHolderKind(preset, record);
    const bool draw = preset->type == CZR_NuboBladePreset::kTypeDraw;
    CZR_NuboCutMaterialPreset* material = m_cutter ? m_cutter->GetCurrentMaterialPreset() : nullptr;
    if (material && (material->type == CZR_NuboCutMaterialPreset::kTypeDraw) != draw)
        SwitchToCustomMaterialPreset(draw ? CZR_NuboCutMaterialPreset::kTypeDraw : CZR_NuboCutMaterialPreset::kTypeCut);
    // Each of the two values has one active form: the edit box if its bit is set, otherwise the
    // list. The branches below rely on at most one of each pair being true.
    const bool offsetEdit = (firstMask & kHasBladeOffsetEdit) != 0;
    const bool offsetList = !offsetEdit && (firstMask & kHasBladeOffsetList) != 0;
    const bool overcutEditForm = (firstMask & kHasOvercutEdit) != 0;
    const bool overcutListForm = !overcutEditForm && (firstMask & kHasOvercutList) != 0;
    if (draw) {
        if (offsetEdit)
            ShowBladeOffsetEdit(false);
        if (overcutEditForm || overcutListForm) {
            ShowControl(overcutCaption, false);
            ShowOvercutEdit(false);
            ShowControl(overcutList, false);
        }
        ShowControl(addBladePreset, false);
        return;
    }
    if (offsetEdit) {
        ShowBladeOffsetEdit(true);
    } else if (offsetList) {
        ShowControl(bladeOffsetCaption, true);
        ShowControl(bladeOffsetList, true);
    }
    if (overcutEditForm) {
        ShowControl(overcutCaption, true);
        ShowOvercutEdit(true);
    } else if (overcutListForm) {
        ShowControl(overcutCaption, true);
        ShowControl(overcutList, true);
    }
    ShowControl(addBladePreset, offsetEdit || overcutEditForm);
}

// Stores the choice at once, with the same mapping from position to fields as StoreControlsToTool.
// The two must be changed together, or saving would undo what was picked here.
void CZR_NuboCutSettingsMaterialControls4::OnHolderKindChanged()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboBladePresetManager* blades = model ? model->GetBladePresets() : nullptr;
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    CZR_NuboBladePreset* preset = blades ? blades->GetAt(holderList.GetSelection(nullptr)) : nullptr;
    const int entry = holderKindList.GetSelection(nullptr);
    if (!preset || !record || entry < 0)
        return;
    blades->SetCurrent(preset);
    changed = true;
    if (preset->type == CZR_NuboBladePreset::kTypeDraw) {
        record->holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
        record->blade_prompt = false;
        record->force_cutdraw = entry == 1;
        ShowControl(penChangePrompt, true);
        // Shown for a pen in either case, but locked when the pane is restricted to one tool.
        EnableControl(penChangePrompt, !oneToolOnly);
    } else {
        record->holder_type =
            entry == 0 ? CZR_NuboCutterSettingsToolData::kHolderOther : CZR_NuboCutterSettingsToolData::kHolderBlade;
        record->blade_prompt = entry == 0;
        record->force_cutdraw = entry == 2;
        ShowControl(penChangePrompt, false);
    }
    OnToolValuesShown();
}

// A missing check box counts as unchecked. The state is returned even if there is no record to
// store it in, so the result does not say whether anything was saved.
bool CZR_NuboCutSettingsMaterialControls4::OnPenChangePromptClicked()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    const bool on = penChangePrompt.GetWindow() && penChangePrompt.IsChecked();
    if (record) {
        record->split_pen_colors = on;
        changed = true;
    }
    return on;
}

// Adds its flags to those already in the preset. A caller that wants the offsets alone clears
// flags first, as the search in ApplySelectedMaterialPreset does.
void CZR_NuboCutSettingsMaterialControls4::StoreToolOffsetsInPreset(CZR_NuboBladePreset* preset)
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    if (!preset || !record)
        return;
    using B = CZR_NuboBladePreset;
    if (firstMask & kHasBladeOffsetEdit) {
        // The record keeps this value as a double. Converting one outside the int32 range is
        // undefined, and the clamp to 1e9 stays below the limit of about 2.1e9.
        preset->offset = static_cast<int32_t>(std::clamp(record->blade_offset, -1.0e9, 1.0e9));
        preset->flags |= B::kFlagOffset;
    } else if (firstMask & kHasBladeOffsetList) {
        preset->offsetIndex = record->blade_offset_index;
        preset->flags |= B::kFlagOffsetIndex;
    }
    if (firstMask & kHasOvercutEdit) {
        preset->overcut = static_cast<int32_t>(std::clamp(record->blade_overcut, -1.0e9, 1.0e9));
        preset->flags |= B::kFlagOvercut;
    } else if (firstMask & kHasOvercutList) {
        preset->overcutIndex = record->blade_overcut_index;
        preset->flags |= B::kFlagOvercutIndex;
    }
}

void CZR_NuboCutSettingsMaterialControls4::ShowBladeOffsetEdit(bool show)
{
    ShowControl(bladeOffsetCaption, show);
    ShowControl(bladeOffsetEdit, show);
}

// Leaves the caption to the caller, unlike ShowBladeOffsetEdit, which switches caption and box
// together.
void CZR_NuboCutSettingsMaterialControls4::ShowOvercutEdit(bool show)
{
    ShowControl(overcutEdit, show);
}

// Sets no mask bit, unlike the edit form. The list takes part in loading and storing only if
// firstMask already holds kHasBladeOffsetList and the edit form is not in use.
void CZR_NuboCutSettingsMaterialControls4::AttachBladeOffsetList()
{
    Bind(bladeOffsetCaption, m_owner, kBladeOffsetCaptionItem);
    Bind(bladeOffsetList, m_owner, kBladeOffsetListItem);
    ShowControl(bladeOffsetCaption, true);
    ShowControl(bladeOffsetList, true);
    if (CZR_NuboCutterSettings* model = GetModel())
        model->FillBladeOffsetCombo(&bladeOffsetList);
}

void CZR_NuboCutSettingsMaterialControls4::AttachOvercutList()
{
    Bind(overcutCaption, m_owner, kOvercutCaptionItem);
    Bind(overcutList, m_owner, kOvercutListItem);
    ShowControl(overcutCaption, true);
    ShowControl(overcutList, true);
    if (CZR_NuboCutterSettings* model = GetModel())
        model->FillOvercutCombo(&overcutList);
}

// Like the other list forms this depends on a bit already in firstMask, here kHasQualityList;
// attaching alone shows the list but does not make loading or storing use it.
void CZR_NuboCutSettingsMaterialControls4::AttachQualityList()
{
    Bind(qualityCaption, m_owner, kQualityCaptionItem);
    Bind(qualityList, m_owner, kQualityItem);
    ShowControl(qualityCaption, true);
    ShowControl(qualityList, true);
    if (CZR_NuboCutterSettings* model = GetModel())
        model->FillQualityCombo(&qualityList);
}

void CZR_NuboCutSettingsMaterialControls4::OnBladeOffsetListChanged()
{
    using B = CZR_NuboBladePreset;
    using P = CZR_NuboCutMaterialPreset;
    // The offset and overcut lists share one routine. The braces name, in the order BladeChoice
    // expects, the holder's field with its distance and index flags, the record's field, and the
    // material preset's field with its flag.
    OnBladeChoiceChanged(bladeOffsetList, {&B::offsetIndex, B::kFlagOffset, B::kFlagOffsetIndex,
                                           &CZR_NuboCutterSettingsToolData::blade_offset_index, &P::offsetIndex,
                                           P::kFlagOffsetIndex});
}

void CZR_NuboCutSettingsMaterialControls4::OnOvercutListChanged()
{
    using B = CZR_NuboBladePreset;
    using P = CZR_NuboCutMaterialPreset;
    OnBladeChoiceChanged(overcutList, {&B::overcutIndex, B::kFlagOvercut, B::kFlagOvercutIndex,
                                       &CZR_NuboCutterSettingsToolData::blade_overcut_index, &P::overcutIndex,
                                       P::kFlagOvercutIndex});
}

// Looks for a holder equal to the current one except for the newly chosen entry. If one exists it
// is selected, so the holder list follows the offset; otherwise the custom cut holder takes the
// choice.
void CZR_NuboCutSettingsMaterialControls4::OnBladeChoiceChanged(CZR_ControlDropList& list, const BladeChoice& choice)
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboBladePresetManager* blades = model ? model->GetBladePresets() : nullptr;
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    const int entry = list.GetSelection(nullptr);
    if (!blades || !record || entry < 0)
        return;
    using B = CZR_NuboBladePreset;
    CZR_NuboBladePreset* current = blades->GetCurrent(nullptr);
    // A copy is changed for the search, so the current holder keeps its own values.
    CZR_NuboBladePreset probe;
    if (current)
        probe.Assign(*current);
    probe.*choice.bladeIndex = entry;
    // The distance flag is exchanged for the index flag, so the search goes by list entry and not
    // by a distance left over from the copied holder.
    probe.flags = (probe.flags & ~choice.bladeValueFlag) | choice.bladeIndexFlag;
    record->*choice.recordIndex = entry;
    int32_t index = -1;
    if (CZR_NuboBladePreset* same = blades->FindSameValues(&probe, &index)) {
        blades->SetCurrent(same);
        SelectHolder(index);
    } else {
        // The offset and overcut lists show only for blades, so the custom holder taking the choice
        // is the cut one.
        blades->customCut.*choice.bladeIndex = entry;
        blades->customCut.flags = (blades->customCut.flags & ~choice.bladeValueFlag) | choice.bladeIndexFlag;
        // Without a custom entry in the holder list the tool keeps the choice as it stands.
        if (model->list_user_blade_presets) {
            blades->SetCurrent(&blades->customCut);
            SelectHolder(CustomHolderIndex(B::kTypeCut));
        }
    }
    using P = CZR_NuboCutMaterialPreset;
    // Fetched after the holder was selected, because OnHolderChanged may already have moved to the
    // custom preset and given it this entry. The indexes are then equal and the block below has
    // nothing to do.
    CZR_NuboCutMaterialPreset* material = m_cutter ? m_cutter->GetCurrentMaterialPreset() : nullptr;
    if (material && (material->flags & choice.materialIndexFlag) && material->*choice.materialIndex != entry &&
        !applyingPreset) {
        changed = true;
        if (CZR_NuboCutMaterialPreset* custom = SwitchToCustomMaterialPreset(P::kTypeCut))
            custom->*choice.materialIndex = entry;
    }
}

void CZR_NuboCutSettingsMaterialControls4::OnQualityChanged()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboCutterSettingsToolData* record = model ? GetToolRecord(model->current_tool) : nullptr;
    const int entry = qualityList.GetSelection(nullptr);
    if (!record || entry < 0)
        return;
    // The tool takes the choice in any case. The material preset is left only if it names a
    // quality and that one differs.
    record->quality_index = entry;
    using P = CZR_NuboCutMaterialPreset;
    CZR_NuboCutMaterialPreset* material = m_cutter ? m_cutter->GetCurrentMaterialPreset() : nullptr;
    if (!material || !(material->flags & P::kFlagQuality) || material->qualityIndex == entry)
        return;
    changed = true;
    // Passing the preset's own type keeps a draw preset drawing and a cut preset cutting, where
    // the offset lists force the type to cut.
    if (CZR_NuboCutMaterialPreset* custom = SwitchToCustomMaterialPreset(material->type))
        custom->qualityIndex = entry;
}

// Serves the four speed lists and the two depth lists, with member pointers naming the field in
// the record and in the preset. It returns without writing anything while a preset is being
// applied or if the current preset already has the value.
void CZR_NuboCutSettingsMaterialControls4::OnSpeedListChanged(CZR_ControlDropList& list,
                                                              int32_t CZR_NuboCutterSettingsToolData::*field,
                                                              int32_t CZR_NuboCutMaterialPreset::*presetField)
{
    CZR_NuboCutterSettings* model = GetModel();
    const int entry = list.GetSelection(nullptr);
    if (!model || entry < 0 || applyingPreset)
        return;
    // Depths are counts; only the speeds go through the brand's speed steps.
    const bool depth = &list == &startDepthList || &list == &endDepthList;
    // Entry 4 means depth 5 in a depth list. In a speed list it means whatever speed the cutter
    // assigns to its step 5.
    const int32_t value = depth || !m_cutter ? entry + 1 : m_cutter->SpeedStepToValue(entry + 1);
    CZR_NuboCutMaterialPreset* material = m_cutter ? m_cutter->GetCurrentMaterialPreset() : nullptr;
    if (material && material->*presetField == value)
        return;
    SelectCustomMaterialPreset();
    // GetToolRecord would hand out the pass's record while a pass is set, so the model's own
    // record is reached through GetTool.
    if (CZR_NuboCutterSettingsToolData* own = model->GetTool(model->current_tool))
        own->*field = value;
    // A pass being prompted for cuts with its own records, so they take the value as well.
    if (m_pass)
        if (CZR_NuboCutterSettingsToolData* record = GetToolRecord(model->current_tool))
            record->*field = value;
}

void CZR_NuboCutSettingsMaterialControls4::OnStartDepthChanged()
{
    OnSpeedListChanged(startDepthList, &CZR_NuboCutterSettingsToolData::depth_start,
                       &CZR_NuboCutMaterialPreset::startDepth);
}

void CZR_NuboCutSettingsMaterialControls4::OnEndDepthChanged()
{
    OnSpeedListChanged(endDepthList, &CZR_NuboCutterSettingsToolData::depth_end, &CZR_NuboCutMaterialPreset::endDepth);
}

void CZR_NuboCutSettingsMaterialControls4::OnCutSpeedChanged()
{
    OnSpeedListChanged(cutSpeedList, &CZR_NuboCutterSettingsToolData::speed, &CZR_NuboCutMaterialPreset::speed);
}

void CZR_NuboCutSettingsMaterialControls4::OnUpSpeedChanged()
{
    OnSpeedListChanged(upSpeedList, &CZR_NuboCutterSettingsToolData::move_speed,
                       &CZR_NuboCutMaterialPreset::moveSpeed);
}

void CZR_NuboCutSettingsMaterialControls4::OnPlungeSpeedChanged()
{
    OnSpeedListChanged(plungeSpeedList, &CZR_NuboCutterSettingsToolData::plunge_speed,
                       &CZR_NuboCutMaterialPreset::plungeSpeed);
}

void CZR_NuboCutSettingsMaterialControls4::OnLiftSpeedChanged()
{
    OnSpeedListChanged(liftSpeedList, &CZR_NuboCutterSettingsToolData::lift_speed,
                       &CZR_NuboCutMaterialPreset::liftSpeed);
}

// Reads the offsets from the controls and not from the record, so text that has not been stored
// yet is included. Returns the dialog's result, or 0 if there is no manager or owner.
int CZR_NuboCutSettingsMaterialControls4::AddBladePresetFromControls()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboBladePresetManager* blades = model ? model->GetBladePresets() : nullptr;
    if (!blades || !m_owner)
        return 0;
    using B = CZR_NuboBladePreset;
    auto preset = std::make_unique<B>();
    preset->standard = false;
    if (CZR_NuboBladePreset* selected = blades->GetAt(holderList.GetSelection(nullptr))) {
        preset->name.Assign(selected->name.GetText() ? selected->name.GetText() : u"");
        preset->type = selected->type;
    }
    int32_t steps = 0;
    if (firstMask & kHasBladeOffsetEdit) {
        // A text that is no usable number leaves the flag off, so the new holder makes no
        // statement about its offset instead of claiming 0.
        if (TypedSteps(bladeOffsetEdit, model, steps)) {
            preset->offset = steps;
            preset->flags |= B::kFlagOffset;
        }
    } else if ((firstMask & kHasBladeOffsetList) && bladeOffsetList.GetSelection(nullptr) >= 0) {
        preset->offsetIndex = bladeOffsetList.GetSelection(nullptr);
        preset->flags |= B::kFlagOffsetIndex;
    }
    if ((firstMask & kHasOvercutEdit) && TypedSteps(overcutEdit, model, steps)) {
        preset->overcut = steps;
        preset->flags |= B::kFlagOvercut;
    }
    const int added = RunAddBladePresetDialog(m_owner->GetWindow(), m_document, model, std::move(preset));
    if (added != 1)
        return added;
    // Refilling the list drops its selection and may shift positions, so the holder is selected
    // again below from the manager's current index.
    if (m_cutter)
        m_cutter->FillBladeCombo(&holderList);
    blades->SetModified(true);
    blades->GetManager()->SetModified(true);
    changed = true;
    ReportPresetSaveFailure(m_owner->GetWindow(),
                            model->SaveBladePresets(CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Presets]));
    int32_t index = -1;
    if (blades->GetCurrent(&index))
        SelectHolder(index);
    return added;
}

// Returns false, with nothing changed, if no entry is selected or the entry is not one of the
// user's holders. Only the user's presets are searched, which keeps the standard and custom
// holders out of reach.
bool CZR_NuboCutSettingsMaterialControls4::DeleteBladePreset()
{
    CZR_NuboCutterSettings* model = GetModel();
    CZR_NuboBladePresetManager* blades = model ? model->GetBladePresets() : nullptr;
    if (!blades)
        return false;
    WideStringBuffer shown;
    if (holderList.GetSelection(&shown) < 0)
        return false;
    // The entry's own text says which preset goes: list positions and the manager's indexes need
    // not agree once a custom entry is left out.
    CZR_NuboBladePreset* doomed = nullptr;
    for (const auto& user : blades->GetManager()->userPresets) {
        if (model->BladePresetEntryText(*user).Equals(shown.GetText() ? shown.GetText() : u"", true)) {
            doomed = user.get();
            break;
        }
    }
    if (!doomed)
        return false;
    // The holder belongs to the list it is about to leave, so records that point to it are cleared
    // first and do not keep a pointer to a removed preset.
    for (int32_t i = 0; i < std::max(1, model->tool_count); ++i)
        if (CZR_NuboCutterSettingsToolData* record = model->GetTool(i); record && record->GetBladePreset() == doomed)
            record->SetBladePreset(nullptr);
    // A pass has two records of its own. The loop above reaches the model's through GetTool, so
    // these need a round through GetToolRecord.
    if (m_pass) {
        for (int32_t i = 0; i < 2; ++i)
            if (CZR_NuboCutterSettingsToolData* record = GetToolRecord(i); record && record->GetBladePreset() == doomed)
                record->SetBladePreset(nullptr);
    }
    if (!blades->RemoveUser(doomed))
        return false;
    blades->SetModified(true);
    blades->GetManager()->SetModified(true);
    ReportPresetSaveFailure(m_owner ? m_owner->GetWindow() : nullptr,
                            model->SaveBladePresets(CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Presets]));
    if (m_cutter)
        m_cutter->FillBladeCombo(&holderList);
    changed = true;
    // The current tool may have just lost its holder. Selecting the custom cut holder, or the
    // first entry on models without one, gives it a valid one again and refreshes the controls
    // that depend on it.
    SelectHolder(CustomHolderIndex(CZR_NuboBladePreset::kTypeCut));
    ShowControl(deleteBladePreset, false);
    return true;
}
