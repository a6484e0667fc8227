#include "cutui/NuboCutterSettingsDialog.h"

#include "core/WideStringBuffer.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "cutui/NuboCutUI.h"
#include "cutui/controllers/NuboHpglFirmwareUpdateDialog.h"
#include "workspace/NuboWorkspaceUI.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/Control.h"
#include "ui/framework/MessageBoxRequest.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <utility>

namespace {

constexpr unsigned kCaptionInvalidInput = 180;
constexpr unsigned kCaptionError = 133;
constexpr unsigned kTextBadX = 476;
constexpr unsigned kTextBadY = 477;
constexpr unsigned kTextBadOriginX = 486;
constexpr unsigned kTextBadOriginY = 487;
constexpr unsigned kTextBadMarkOffset = 506;
constexpr unsigned kTextBadMarkSize = 507;
constexpr unsigned kTextBadMarkThickness = 508;
constexpr unsigned kTextNotAvailable = 227;
constexpr unsigned kTextLow = 210;
constexpr unsigned kTextNormal = 203;
constexpr unsigned kTextHigh = 208;
constexpr unsigned kTextSlow = 679;
constexpr unsigned kTextFast = 678;
constexpr unsigned kTextBadJogNormal = 65550;
constexpr unsigned kTextBadJogFast = 65551;
constexpr unsigned kTextBadToolOffsetX = 65552;
constexpr unsigned kTextBadToolOffsetY = 65553;
constexpr unsigned kTextBadBladeOffset = 65554;
constexpr unsigned kTextBadOvercut = 65555;

// Measurement box units.
constexpr int kMeasureMm = 2;
constexpr int kMeasureCm = 3;
constexpr double kMarkArrowStep = 0.05;

void BindItem(CZR_Control& control, CZR_Dialog& owner, int id)
{
    HWND* window = owner.GetWindowPtr();
    if (*window)
        control.AttachToDialogItem(id, window, 0);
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

void SetChecked(CZR_ControlCheckBox& box, bool checked)
{
    if (HWND window = box.GetWindow())
        SendMessageW(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool IsChecked(CZR_ControlCheckBox& box)
{
    HWND window = box.GetWindow();
    return window && SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The box's number; false for an empty box or text that is no number.
bool ReadNumber(CZR_ControlEditBox& box, double& value)
{
    return box.GetWindow() && box.GetDouble(value) && std::isfinite(value);
}

// A whole number within the int range; false otherwise.
bool ReadWhole(CZR_ControlEditBox& box, int32_t& value)
{
    double number = 0.0;
    if (!ReadNumber(box, number) || number != std::floor(number) || number < INT32_MIN || number > INT32_MAX)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

// Rounded half away from zero, held inside the int range.
int32_t RoundToInt(double value)
{
    if (!(value > -2.0e9))
        return INT32_MIN;
    if (!(value < 2.0e9))
        return INT32_MAX;
    return static_cast<int32_t>(std::lround(value));
}

int32_t TruncateToInt(double value)
{
    if (!(value > -2.0e9))
        return INT32_MIN;
    if (!(value < 2.0e9))
        return INT32_MAX;
    return static_cast<int32_t>(std::trunc(value));
}

} // namespace

const CZR_NuboCutterSettingsDialog::MarkType CZR_NuboCutterSettingsDialog::kMarkTypes[14] = {
    {0x1, u"2 (TL,BR)", kRegLayoutTwo},
    {0x400, u"2 (TL,TR)", 9},
    {0x800, u"2 (BL,BR)", kRegLayoutEdge},
    {0x2, u"3 (TL,TR,BR)", kRegLayoutThreeTop},
    {0x4, u"3 (TL,BL,BR)", kRegLayoutThreeBottom},
    {0x200, u"3 (TL,BL,TR)", -1},
    {0x8, u"4 (TL,TR,BL,BR)", kRegLayoutFour},
    {0x2000, u"4 (OPOS XY)", kRegLayoutOposXY},
    {0x10, u"1 (TL)", kRegLayoutOneTopLeft},
    {0x20, u"1 (TR)", kRegLayoutOneTopRight},
    {0x40, u"1 (BL)", kRegLayoutOneBottomLeft},
    {0x80, u"1 (BR)", kRegLayoutOneBottomRight},
    {0x100, u"Paper Edge", kRegLayoutPaper},
    {0x1000, u"3 Auto PNC (TL,TR,BR)", kRegLayoutThreeTopAlt},
};

CZR_NuboCutterSettingsDialog::CZR_NuboCutterSettingsDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboCutter* cutter,
                                                           uint32_t mask)
    : m_workspace(workspace), m_cutter(cutter), m_model(cutter ? cutter->GetCurrentSettings() : nullptr), m_mask(mask)
{
}

CZR_NuboCutterSettingsDialog::~CZR_NuboCutterSettingsDialog()
{
    m_markOffset.changeEvent.ClearHandlers();
    m_markSize.changeEvent.ClearHandlers();
    m_markThickness.changeEvent.ClearHandlers();
    m_sensitivity.changeEvent.ClearHandlers();
}

CZR_NuboRegMarksBase* CZR_NuboCutterSettingsDialog::Marks() const
{
    return m_cutter ? m_cutter->GetRegMarks() : nullptr;
}

double CZR_NuboCutterSettingsDialog::ToDeviceUnits(double value, int units)
{
    const double perInch = m_model ? m_model->units_inch : 1016.0;
    if (units == kUnitsInch)
        return value * perInch;
    if (units == kUnitsMm)
        return value / 25.4 * perInch;
    return value;
}

double CZR_NuboCutterSettingsDialog::FromDeviceUnits(double value, int units)
{
    const double perInch = m_model && m_model->units_inch != 0 ? m_model->units_inch : 1016.0;
    if (units == kUnitsInch)
        return value / perInch;
    if (units == kUnitsMm)
        return value / perInch * 25.4;
    return value;
}

// ---- Building ---------------------------------------------------------------------------------------

bool CZR_NuboCutterSettingsDialog::AttachControls()
{
    BindItem(m_setDefaults, *this, kSetDefaultsItem);
    BindItem(m_markTypeList, *this, kMarkTypeItem);
    if (Has(kHasResolution)) {
        BindItem(m_unitsList, *this, kUnitsItem);
        BindItem(m_resolutionX, *this, kResolutionXItem);
        BindItem(m_resolutionY, *this, kResolutionYItem);
    }
    if (Has(kHasBaudRate)) {
        BindItem(m_baudCaption, *this, kBaudCaptionItem);
        BindItem(m_baudList, *this, kBaudItem);
    }
    if (Has(kHasMarks)) {
        BindItem(m_markOffset, *this, kMarkOffsetItem);
        BindItem(m_markSize, *this, kMarkSizeItem);
        BindItem(m_markThickness, *this, kMarkThicknessItem);
        BindItem(m_markOffsetCaption, *this, kMarkOffsetCaptionItem);
        BindItem(m_markSizeCaption, *this, kMarkSizeCaptionItem);
        BindItem(m_markThicknessCaption, *this, kMarkThicknessCaptionItem);
        m_markOffset.SetUnit(kMeasureCm, false);
        m_markSize.SetUnit(kMeasureCm, false);
        m_markThickness.SetUnit(kMeasureMm, false);
    }
    if (Has(kHasLanguage)) {
        BindItem(m_languageCaption, *this, kLanguageCaptionItem);
        BindItem(m_languageList, *this, kLanguageItem);
    }
    if (Has(kHasBladeOffset)) {
        BindItem(m_bladeOffsetCaption, *this, kBladeOffsetCaptionItem);
        BindItem(m_bladeOffset, *this, kBladeOffsetItem);
        m_bladeOffset.SetUnit(kMeasureMm, false);
    }
    if (Has(kHasOvercut)) {
        BindItem(m_overcutCaption, *this, kOvercutCaptionItem);
        BindItem(m_overcut, *this, kOvercutItem);
        m_overcut.SetUnit(kMeasureMm, false);
    }
    if (Has(kHasBladeOrigin)) {
        BindItem(m_originX, *this, kSharedX1599Item);
        BindItem(m_originY, *this, kBladeOriginYItem);
        m_originX.SetUnit(kMeasureMm, false);
        m_originY.SetUnit(kMeasureMm, false);
    }
    if (Has(kHasCurveResolution))
        BindItem(m_curveList, *this, kCurveResolutionItem);
    if (Has(kHasCommSpeed))
        BindItem(m_commSpeedList, *this, kCommSpeedItem);
    if (Has(kHasScoringPressure)) {
        BindItem(m_scoringPressure, *this, kScoringPressureItem);
        BindItem(m_scoringPressureText, *this, kScoringPressureTextItem);
    }
    if (Has(kHasPreviewSpeed)) {
        BindItem(m_previewSpeed, *this, kPreviewSpeedItem);
        BindItem(m_previewSpeedText, *this, kPreviewSpeedTextItem);
    }
    if (Has(kHasSimpleSpeedForce))
        BindItem(m_simpleSpeedForce, *this, kSimpleSpeedForceItem);
    if (Has(kHasJogDistances)) {
        BindItem(m_jogNormal, *this, kJogNormalItem);
        BindItem(m_jogFast, *this, kJogFastItem);
    }
    if (Has(kHasMoveSpeed)) {
        BindItem(m_useMoveSpeed, *this, kUseMoveSpeedItem);
        BindItem(m_moveSpeed, *this, kMoveSpeedItem);
        BindItem(m_moveSpeedText, *this, kMoveSpeedTextItem);
    }
    if (Has(kHasSegmentMarks)) {
        BindItem(m_segmentMarks, *this, kSegmentMarksItem);
        BindItem(m_segmentX, *this, kSharedX1599Item);
        BindItem(m_segmentY, *this, kSegmentYItem);
    }
    if (Has(kHasStepSize)) {
        BindItem(m_stepSizeCaption, *this, kStepSizeCaptionItem);
        BindItem(m_stepSizeList, *this, kStepSizeItem);
    }
    if (Has(kHasToolOffsets)) {
        BindItem(m_toolOffsetXCaption, *this, kToolOffsetXCaptionItem);
        BindItem(m_toolOffsetX, *this, kSharedX1599Item);
        BindItem(m_toolOffsetYCaption, *this, kToolOffsetYCaptionItem);
        BindItem(m_toolOffsetY, *this, kToolOffsetYItem);
        BindItem(m_surfaceHeightCaption, *this, kSurfaceHeightCaptionItem);
        BindItem(m_surfaceHeight, *this, kSurfaceHeightItem);
    }
    if (Has(kHasFirmwareUpdate))
        BindItem(m_updateFirmware, *this, kUpdateFirmwareItem);
    if (Has(kHasSensitivity))
        BindItem(m_sensitivity, *this, kSensitivityItem);
    return true;
}

void CZR_NuboCutterSettingsDialog::FillMarkTypeList()
{
    m_markLayouts.clear();
    const uint32_t offered = m_model ? static_cast<uint32_t>(m_model->model_variant) : 0;
    for (const MarkType& type : kMarkTypes) {
        if (!(offered & type.bit))
            continue;
        m_markTypeList.AddString(type.text);
        m_markLayouts.push_back(type.layout);
    }
}

int CZR_NuboCutterSettingsDialog::ListIndexOfLayout(int32_t layout) const
{
    for (size_t i = 0; i < m_markLayouts.size(); ++i)
        if (m_markLayouts[i] == layout)
            return static_cast<int>(i);
    return 0;
}

bool CZR_NuboCutterSettingsDialog::InitControls()
{
    if (Has(kHasResolution)) {
        m_unitsList.AddString(u"inch");
        m_unitsList.AddString(u"mm");
        m_unitsList.AddString(u"HP-GL");
        m_unitsList.SetSelection(m_units);
        m_resolutionX.SetMode(CZR_ControlEditBox::kDecimal);
        m_resolutionY.SetMode(CZR_ControlEditBox::kDecimal);
    }
    CZR_NuboRegMarksBase* marks = Marks();
    if (Has(kHasMarks)) {
        FillMarkTypeList();
        for (CZR_ControlEditBoxMeasure* box : {&m_markOffset, &m_markSize, &m_markThickness})
            box->SetMode(CZR_ControlEditBox::kDecimal);
        if (marks) {
            m_markOffset.AddSpinArrows(marks->margin_min * 2.54, marks->margin_max * 2.54, kMarkArrowStep);
            m_markSize.AddSpinArrows(marks->size_min / 10.0, marks->size_max / 10.0, kMarkArrowStep);
            m_markThickness.AddSpinArrows(marks->thickness_min, marks->thickness_max, kMarkArrowStep);
            for (CZR_ControlEditBoxMeasure* box : {&m_markOffset, &m_markSize, &m_markThickness})
                box->changeEvent.Subscribe([this](CZR_ControlEditBox* changed) { OnEditChanged(changed); });
        }
    } else {
        m_markLayouts.clear();
        m_markTypeList.AddStringId(kTextNotAvailable);
        m_markTypeList.SetSelection(0);
    }
    if (Has(kHasSegmentMarks)) {
        m_segmentX.SetMode(CZR_ControlEditBox::kDecimal);
        m_segmentY.SetMode(CZR_ControlEditBox::kDecimal);
    }
    if (Has(kHasSensitivity)) {
        m_sensitivity.SetMode(CZR_ControlEditBox::kSigned);
        m_sensitivity.AddSpinArrows(-kSensitivityLimit, kSensitivityLimit, 1);
        m_sensitivity.changeEvent.Subscribe([this](CZR_ControlEditBox* changed) { OnEditChanged(changed); });
    }
    if (Has(kHasBaudRate)) {
        for (int32_t rate : kBaudRates) {
            WideStringBuffer text;
            (void)text.Format(u"%d", rate);
            m_baudList.AddString(text.GetText());
        }
        ShowControl(m_baudCaption, true);
        ShowControl(m_baudList, true);
    }
    if (Has(kHasLanguage) && m_model) {
        m_model->FillCommandLanguageCombo(&m_languageList);
        ShowControl(m_languageCaption, true);
        ShowControl(m_languageList, true);
    }
    if (Has(kHasStepSize) && m_model) {
        m_model->FillStepSizeCombo(&m_stepSizeList);
        ShowControl(m_stepSizeCaption, true);
        ShowControl(m_stepSizeList, true);
    }
    if (Has(kHasBladeOffset)) {
        m_bladeOffset.SetMode(CZR_ControlEditBox::kDecimal);
        ShowControl(m_bladeOffsetCaption, true);
        ShowControl(m_bladeOffset, true);
    }
    if (Has(kHasOvercut)) {
        m_overcut.SetMode(CZR_ControlEditBox::kDecimal);
        ShowControl(m_overcutCaption, true);
        ShowControl(m_overcut, true);
    }
    if (Has(kHasBladeOrigin)) {
        m_originX.SetMode(CZR_ControlEditBox::kSignedDecimal);
        m_originY.SetMode(CZR_ControlEditBox::kSignedDecimal);
    }
    if (Has(kHasJogDistances)) {
        m_jogNormal.SetMode(CZR_ControlEditBox::kDecimal);
        m_jogFast.SetMode(CZR_ControlEditBox::kDecimal);
    }
    if (Has(kHasCurveResolution)) {
        m_curveList.AddStringId(kTextLow);
        m_curveList.AddStringId(kTextNormal);
        m_curveList.AddStringId(kTextHigh);
    }
    if (Has(kHasCommSpeed)) {
        m_commSpeedList.AddStringId(kTextSlow);
        m_commSpeedList.AddStringId(kTextNormal);
        m_commSpeedList.AddStringId(kTextFast);
    }
    if (m_cutter && Has(kHasScoringPressure | kHasPreviewSpeed | kHasMoveSpeed)) {
        // The sliders offer the brand's full range, whatever the simplified values would narrow it to.
        const bool simple = m_model && m_model->use_simple_speed_force;
        if (m_model)
            m_model->use_simple_speed_force = false;
        int32_t low = 1, high = 10;
        m_cutter->GetPressureRange(&low, &high);
        if (HWND slider = m_scoringPressure.GetWindow())
            SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high)));
        low = 1;
        high = 10;
        m_cutter->GetSpeedRange(&low, &high);
        for (CZR_ControlSlider* slider : {&m_previewSpeed, &m_moveSpeed})
            if (HWND window = slider->GetWindow())
                SendMessageW(window, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high)));
        if (m_model)
            m_model->use_simple_speed_force = simple;
    }
    if (Has(kHasFirmwareUpdate))
        ShowControl(m_updateFirmware, true);
    if (Has(kHasToolOffsets)) {
        for (CZR_Control* control : std::initializer_list<CZR_Control*>{
                 &m_toolOffsetXCaption, &m_toolOffsetX, &m_toolOffsetYCaption, &m_toolOffsetY, &m_surfaceHeightCaption,
                 &m_surfaceHeight})
            ShowControl(*control, true);
        m_toolOffsetX.SetMode(CZR_ControlEditBox::kSignedDecimal);
        m_toolOffsetY.SetMode(CZR_ControlEditBox::kSignedDecimal);
        m_surfaceHeight.SetMode(CZR_ControlEditBox::kUnsigned);
    }
    return true;
}

bool CZR_NuboCutterSettingsDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    m_units = kUnitsInch;
    LoadValues();
    // A model that offers no mark layout still says so rather than showing an empty list.
    if (HWND list = m_markTypeList.GetWindow(); list && SendMessageW(list, CB_GETCOUNT, 0, 0) <= 0) {
        m_markTypeList.AddStringId(kTextNotAvailable);
        m_markTypeList.SetSelection(0);
    }
    HideFieldsWithoutValues();
    ShowCutterName();
    return true;
}

void CZR_NuboCutterSettingsDialog::ShowCutterName()
{
    HWND window = GetWindow();
    if (!window)
        return;
    char16_t caption[256] = {};
    GetWindowTextW(window, caption, 255);
    std::u16string text = caption;
    if (m_cutter && m_model) {
        // The caption stays the form's own (windows are found by it); the first frame of the
        // form carries the cutter's name.
        WideStringBuffer name;
        m_cutter->GetBrandAndModelName(name);
        if (name.IsEmpty())
            return;
        for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
            if ((style & 0xF) != BS_GROUPBOX || !(style & WS_VISIBLE))
                continue;
            char16_t frame[128] = {};
            GetWindowTextW(child, frame, 127);
            SetWindowTextW(child, (name.ToWString() + u": " + frame).c_str());
            return;
        }
        return;
    } else {
        text += u" - no cutter is chosen";
        // Nothing to show or save: only Cancel stays.
        for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (GetDlgCtrlID(child) != IDCANCEL)
                ShowWindow(child, SW_HIDE);
    }
    SetWindowTextW(window, text.c_str());
}

namespace {

bool IsLabel(HWND window)
{
    char16_t name[32] = {};
    GetClassNameW(window, name, 31);
    std::u16string text = name;
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return text == u"STATIC";
}

} // namespace

void CZR_NuboCutterSettingsDialog::HideFieldsWithoutValues()
{
    HWND window = GetWindow();
    if (!window || !m_model)
        return;
    // The value fields of the templates; a field no control object took has no value here.
    static constexpr int kFields[] = {
        kUnitsItem,       kResolutionXItem,     kResolutionYItem,     kBaudItem,          kLanguageItem,
        kScoringPressureItem, kStepSizeItem,    kOvercutItem,         kCurveResolutionItem, kCommSpeedItem,
        kBladeOriginYItem, kBladeOffsetItem,    kPreviewSpeedItem,    kSimpleSpeedForceItem, kJogNormalItem,
        kJogFastItem,     kMoveSpeedItem,       kUseMoveSpeedItem,    kSegmentMarksItem,  kSegmentYItem,
        kToolOffsetYItem, kSurfaceHeightItem,   kSensitivityItem,     kSharedX1599Item,   kMarkOffsetItem,
        kMarkSizeItem,    kMarkThicknessItem,   kOvercutCheckItem,
    };
    // Each field's label and value text, by id where the template gives one.
    static constexpr std::pair<int, int> kCompanions[] = {
        {kScoringPressureItem, kScoringPressureTextItem}, {kPreviewSpeedItem, kPreviewSpeedTextItem},
        {kMoveSpeedItem, kMoveSpeedTextItem},             {kCurveResolutionItem, kCurveResolutionCaptionItem},
        {kSensitivityItem, kSensitivityCaptionItem},      {kJogNormalItem, kJogNormalCaptionItem},
        {kJogFastItem, kJogFastCaptionItem},              {kJogNormalItem, kJogGroupItem},
        {kMarkOffsetItem, kMarkOffsetCaptionItem},        {kMarkSizeItem, kMarkSizeCaptionItem},
        {kMarkThicknessItem, kMarkThicknessCaptionItem},
    };
    const CZR_Control* controls[] = {
        &m_unitsList,     &m_resolutionX,     &m_resolutionY,   &m_baudList,        &m_markOffset,
        &m_markSize,      &m_markThickness,   &m_languageList,  &m_bladeOffset,     &m_overcut,
        &m_originX,       &m_originY,         &m_curveList,     &m_commSpeedList,   &m_scoringPressure,
        &m_previewSpeed,  &m_simpleSpeedForce, &m_jogNormal,    &m_jogFast,         &m_useMoveSpeed,
        &m_moveSpeed,     &m_segmentMarks,    &m_segmentX,      &m_segmentY,        &m_stepSizeList,
        &m_toolOffsetX,   &m_toolOffsetY,     &m_surfaceHeight, &m_sensitivity,     &m_markTypeList,
    };
    std::vector<HWND> bound;
    for (const CZR_Control* control : controls)
        if (HWND handle = const_cast<CZR_Control*>(control)->GetWindow())
            bound.push_back(handle);
    const auto isBound = [&](HWND field) { return std::find(bound.begin(), bound.end(), field) != bound.end(); };
    for (int id : kFields) {
        HWND field = GetDlgItem(window, id);
        if (!field || isBound(field))
            continue;
        ShowWindow(field, SW_HIDE);
        for (const auto& [owner, companion] : kCompanions)
            if (owner == id)
                if (HWND other = GetDlgItem(window, companion))
                    ShowWindow(other, SW_HIDE);
        // A label without an id sits to the left of its field on the same line, with no other
        // field between them (the label of a field further left on the line is that field's).
        RECT fieldRect;
        GetWindowRect(field, &fieldRect);
        HWND nearest = nullptr;
        LONG nearestRight = INT_MIN;
        for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (GetDlgCtrlID(child) != -1 && GetDlgCtrlID(child) != 0xFFFF)
                continue;
            if (!IsLabel(child))
                continue;
            RECT r;
            GetWindowRect(child, &r);
            const LONG middle = (r.top + r.bottom) / 2;
            if (middle < fieldRect.top || middle > fieldRect.bottom || r.right > fieldRect.left + 2)
                continue;
            if (r.right > nearestRight) {
                nearestRight = r.right;
                nearest = child;
            }
        }
        if (nearest) {
            RECT labelRect;
            GetWindowRect(nearest, &labelRect);
            bool between = false;
            for (int other : kFields) {
                HWND otherField = GetDlgItem(window, other);
                RECT r;
                if (!otherField || otherField == field || !GetWindowRect(otherField, &r))
                    continue;
                const LONG middle = (r.top + r.bottom) / 2;
                between = between || (middle >= fieldRect.top && middle <= fieldRect.bottom &&
                                      r.left >= labelRect.right - 2 && r.right <= fieldRect.left + 2);
            }
            if (!between)
                ShowWindow(nearest, SW_HIDE);
        }
    }
    HideEmptyGroups(window);
}

void CZR_NuboCutterSettingsDialog::HideEmptyGroups(HWND window)
{
    // A group whose fields all went (the Blade group of a cutter without a blade offset) goes too.
    // The dialog is not shown yet: the controls' own visible style counts.
    for (HWND group = ::GetWindow(window, GW_CHILD); group; group = ::GetWindow(group, GW_HWNDNEXT)) {
        char16_t name[16] = {};
        GetClassNameW(group, name, 15);
        const LONG style = GetWindowLongW(group, GWL_STYLE);
        if (std::u16string(name) != u"Button" && std::u16string(name) != u"BUTTON")
            continue;
        if ((style & BS_TYPEMASK) != BS_GROUPBOX || !(style & WS_VISIBLE))
            continue;
        RECT area;
        GetWindowRect(group, &area);
        bool holds = false;
        for (HWND child = ::GetWindow(window, GW_CHILD); child && !holds; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (child == group || !(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE))
                continue;
            if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX && child != group) {
                GetClassNameW(child, name, 15);
                if (std::u16string(name) == u"Button" || std::u16string(name) == u"BUTTON")
                    continue;
            }
            RECT r;
            GetWindowRect(child, &r);
            const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            holds = centre.x > area.left && centre.x < area.right && centre.y > area.top && centre.y < area.bottom;
        }
        if (!holds)
            ShowWindow(group, SW_HIDE);
    }
}

// ---- Values -----------------------------------------------------------------------------------------

void CZR_NuboCutterSettingsDialog::ShowResolution(int32_t x, int32_t y)
{
    const std::pair<CZR_ControlEditBox*, int32_t> boxes[] = {{&m_resolutionX, x}, {&m_resolutionY, y}};
    for (const auto& [box, value] : boxes) {
        if (m_units == kUnitsDevice)
            box->SetInteger(RoundToInt(FromDeviceUnits(value, m_units)), true);
        else
            box->SetDouble(FromDeviceUnits(value, m_units), 0, 3, true);
    }
}

void CZR_NuboCutterSettingsDialog::ShowMarkValues(CZR_NuboRegMarksBase* marks)
{
    if (!marks)
        return;
    m_markOffset.SetDouble(marks->margin * 2.54, 0, 2, true);
    m_markSize.SetDouble(marks->size / 10.0, 0, 2, true);
    m_markThickness.SetDouble(marks->thickness, 0, 2, true);
}

int32_t CZR_NuboCutterSettingsDialog::SliderValue(CZR_ControlSlider& slider)
{
    HWND window = slider.GetWindow();
    return window ? static_cast<int32_t>(SendMessageW(window, TBM_GETPOS, 0, 0)) : 0;
}

void CZR_NuboCutterSettingsDialog::ShowSliderText(CZR_ControlSlider& slider, CZR_ControlStaticText& text,
                                                  bool pressure)
{
    if (!m_cutter || !text.GetWindow())
        return;
    WideStringBuffer shown;
    if (pressure)
        m_cutter->GetPressureText(SliderValue(slider), shown);
    else
        m_cutter->GetSpeedText(SliderValue(slider), shown);
    SetWindowTextW(text.GetWindow(), shown.GetText() ? shown.GetText() : u"");
}

void CZR_NuboCutterSettingsDialog::UpdateScoringPressureText()
{
    ShowSliderText(m_scoringPressure, m_scoringPressureText, true);
}

void CZR_NuboCutterSettingsDialog::UpdatePreviewSpeedText()
{
    ShowSliderText(m_previewSpeed, m_previewSpeedText, false);
}

void CZR_NuboCutterSettingsDialog::UpdateMoveSpeedText()
{
    ShowSliderText(m_moveSpeed, m_moveSpeedText, false);
}

void CZR_NuboCutterSettingsDialog::LoadValues()
{
    if (!m_model)
        return;
    CZR_NuboCutterSettings& model = *m_model;
    if (Has(kHasStepSize))
        model.SelectStepSize(&m_stepSizeList);
    if (Has(kHasResolution)) {
        m_unitsList.SetSelection(m_units);
        ShowResolution(model.units_inchx, model.units_inchy);
    }
    if (Has(kHasToolOffsets)) {
        m_toolOffsetX.SetDouble(FromDeviceUnits(model.rtool_offsetx, kUnitsInch), 0, 4, true);
        m_toolOffsetY.SetDouble(FromDeviceUnits(model.rtool_offsety, kUnitsInch), 0, 4, true);
        m_surfaceHeight.SetInteger(model.tool_surfaceh, true);
    }
    CZR_NuboRegMarksBase* marks = Marks();
    if (Has(kHasMarks)) {
        if (marks) {
            m_markTypeList.SetSelection(ListIndexOfLayout(model.p2c_regmarks));
            ShowMarkValues(marks);
        } else {
            // Without a mark set there is nothing to choose: only "N/A", and no mark values.
            SendMessageW(m_markTypeList.GetWindow(), CB_RESETCONTENT, 0, 0);
            m_markLayouts.clear();
            m_markTypeList.AddStringId(kTextNotAvailable);
            m_markTypeList.SetSelection(0);
            for (CZR_Control* control : std::initializer_list<CZR_Control*>{
                     &m_markOffset, &m_markSize, &m_markThickness, &m_markOffsetCaption, &m_markSizeCaption,
                     &m_markThicknessCaption})
                ShowControl(*control, false);
        }
    }
    if (Has(kHasSegmentMarks)) {
        if (marks) {
            SetChecked(m_segmentMarks, marks->seg_marks);
            m_segmentX.SetDouble(marks->seg_x, 0, 2, true);
            m_segmentY.SetDouble(marks->seg_y, 0, 2, true);
            EnableControl(m_segmentX, marks->seg_marks);
            EnableControl(m_segmentY, marks->seg_marks);
        } else {
            m_segmentX.SetText(u"", true);
            m_segmentY.SetText(u"", true);
            EnableControl(m_segmentX, false);
            EnableControl(m_segmentY, false);
            EnableControl(m_segmentMarks, false);
        }
    }
    if (Has(kHasSensitivity) && marks)
        m_sensitivity.SetInteger(marks->sens, true);
    if (Has(kHasBaudRate)) {
        int item = 1;
        for (int i = 0; i < static_cast<int>(std::size(kBaudRates)); ++i)
            if (kBaudRates[i] == model.comm_params.baudRate)
                item = i;
        m_baudList.SetSelection(item);
    }
    if (Has(kHasLanguage))
        model.SelectCommandLanguage(&m_languageList);
    if (Has(kHasBladeOffset))
        m_bladeOffset.SetDouble(model.GetBladeOffsetMm(0), 0, 2, true);
    if (Has(kHasOvercut))
        m_overcut.SetDouble(model.GetOvercutMm(0), 0, 2, true);
    if (Has(kHasJogDistances)) {
        m_jogNormal.SetDouble(FromDeviceUnits(model.jog_normal, kUnitsInch), 0, 2, true);
        m_jogFast.SetDouble(FromDeviceUnits(model.jog_fast, kUnitsInch), 0, 2, true);
    }
    if (Has(kHasBladeOrigin)) {
        double x = 0.0, y = 0.0;
        model.GetOriginOffset(&x, &y, CZR_NuboCutterSettings::kUnitMm);
        m_originX.SetDouble(x, 0, 2, true);
        m_originY.SetDouble(y, 0, 2, true);
    }
    if (Has(kHasCurveResolution))
        m_curveList.SetSelection(model.curve_resolution);
    if (Has(kHasCommSpeed))
        m_commSpeedList.SetSelection(model.comm_speed);
    if (Has(kHasScoringPressure)) {
        m_scoringPressure.SetPosition(model.scoring_pressurev);
        UpdateScoringPressureText();
    }
    if (Has(kHasPreviewSpeed)) {
        m_previewSpeed.SetPosition(model.preview_speedv);
        UpdatePreviewSpeedText();
    }
    if (Has(kHasMoveSpeed)) {
        SetChecked(m_useMoveSpeed, model.use_move_speed);
        m_moveSpeed.SetPosition(model.move_speedv);
        EnableControl(m_moveSpeed, model.use_move_speed);
        UpdateMoveSpeedText();
    }
    if (Has(kHasSimpleSpeedForce))
        SetChecked(m_simpleSpeedForce, model.use_simple_speed_force);
}

void CZR_NuboCutterSettingsDialog::Refuse(unsigned captionId, unsigned textId)
{
    MessageBoxError(GetMessageParent(), captionId, textId);
}

bool CZR_NuboCutterSettingsDialog::OfferMarkValue(CZR_ControlEditBoxMeasure& box, CZR_NuboRegMarksBase* marks)
{
    if (!marks || !box.GetWindow())
        return true;
    double value = 0.0;
    const bool number = ReadNumber(box, value);
    if (&box == &m_markSize) {
        if (number && marks->SetSize(value * 10.0))
            return true;
        MessageBoxError(GetMessageParent(), kCaptionInvalidInput, kTextBadMarkSize, marks->size_min / 10.0,
                        marks->size_max / 10.0);
        box.SetDouble(marks->size / 10.0, 0, 2, true);
        return false;
    }
    if (&box == &m_markOffset) {
        if (number && marks->SetMargin(value / 2.54))
            return true;
        MessageBoxError(GetMessageParent(), kCaptionInvalidInput, kTextBadMarkOffset, marks->margin_min * 2.54,
                        marks->margin_max * 2.54);
        box.SetDouble(marks->margin * 2.54, 0, 2, true);
        return false;
    }
    if (number && marks->SetThickness(value))
        return true;
    MessageBoxError(GetMessageParent(), kCaptionInvalidInput, kTextBadMarkThickness, marks->thickness_min,
                    marks->thickness_max);
    box.SetDouble(marks->thickness, 0, 2, true);
    return false;
}

void CZR_NuboCutterSettingsDialog::OnValueChanged(HWND window)
{
    if (!window)
        return;
    CZR_NuboRegMarksBase* marks = Marks();
    for (CZR_ControlEditBoxMeasure* box : {&m_markSize, &m_markOffset, &m_markThickness}) {
        if (box->GetWindow() != window)
            continue;
        double value = 0.0;
        // An empty box is left alone until "Save" reads it.
        if (!ReadNumber(*box, value))
            return;
        if (OfferMarkValue(*box, marks))
            box->SetDouble(value, 0, 2, true);
        return;
    }
    if (m_sensitivity.GetWindow() == window && marks) {
        int32_t value = 0;
        if (ReadWhole(m_sensitivity, value)) {
            if (value >= -kSensitivityLimit && value <= kSensitivityLimit)
                marks->sens = value;
            m_sensitivity.SetInteger(value, true);
        }
    }
}

void CZR_NuboCutterSettingsDialog::OnEditChanged(CZR_ControlEditBox* box)
{
    if (box)
        OnValueChanged(box->GetWindow());
}

bool CZR_NuboCutterSettingsDialog::OnControlNotify(WPARAM, HWND control)
{
    OnValueChanged(control);
    return false;
}

void CZR_NuboCutterSettingsDialog::OnUnitsChanged()
{
    const int next = m_unitsList.GetSelection(nullptr);
    if (next < kUnitsInch || next > kUnitsDevice)
        return;
    double x = 0.0, y = 0.0;
    const bool haveX = ReadNumber(m_resolutionX, x);
    const bool haveY = haveX && ReadNumber(m_resolutionY, y);
    if (!haveX || !haveY) {
        // A box without a number has no value to convert: say which, and stay in the old units.
        Refuse(kCaptionInvalidInput, haveX ? kTextBadY : kTextBadX);
        m_unitsList.SetSelection(m_units);
        return;
    }
    // Resolutions are whole device units: rounding here keeps a value steady however often the
    // units are switched.
    const double deviceX = RoundToInt(ToDeviceUnits(x, m_units));
    const double deviceY = RoundToInt(ToDeviceUnits(y, m_units));
    m_units = next;
    const std::pair<CZR_ControlEditBox*, double> boxes[] = {{&m_resolutionX, deviceX}, {&m_resolutionY, deviceY}};
    for (const auto& [box, value] : boxes) {
        if (m_units == kUnitsDevice)
            box->SetInteger(RoundToInt(value), true);
        else
            box->SetDouble(FromDeviceUnits(value, m_units), 0, 3, true);
    }
}

void CZR_NuboCutterSettingsDialog::OnMarkTypeChanged()
{
    const int entry = m_markTypeList.GetSelection(nullptr);
    if (m_model && entry >= 0 && entry < static_cast<int>(m_markLayouts.size()) && m_markLayouts[entry] >= 0)
        m_model->SetP2cRegmarks(m_markLayouts[entry]);
    ShowMarkValues(Marks());
}

void CZR_NuboCutterSettingsDialog::OnSegmentMarksClicked()
{
    const bool on = IsChecked(m_segmentMarks);
    EnableControl(m_segmentX, on);
    EnableControl(m_segmentY, on);
}

void CZR_NuboCutterSettingsDialog::SetDefaults()
{
    if (m_model)
        m_model->ResetDefaults(kDefaultsMask);
    if (CZR_NuboRegMarksBase* marks = Marks())
        marks->ResetDefaults();
    m_units = kUnitsInch;
    LoadValues();
}

// The upload goes through the cut flow's driver, for the main window's document.
void CZR_NuboCutterSettingsDialog::UpdateFirmware()
{
    CZR_NuboDevice* device = m_controller ? m_controller->GetDriver() : nullptr;
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    CZR_NuboHpglFirmwareUpdateDialog dialog(m_workspace, m_cutter, device, document);
    dialog.RunModal(CZR_NuboHpglFirmwareUpdateDialog::kTemplateId, GetWindow());
}

bool CZR_NuboCutterSettingsDialog::SaveValues()
{
    if (!m_model)
        return false;
    CZR_NuboCutterSettings& model = *m_model;
    // 1. The resolution converts with the step size in force when the dialog read it.
    const int32_t oldPerInch = model.units_inch;
    int32_t newPerInch = oldPerInch;
    if (Has(kHasStepSize)) {
        const int32_t keepX = model.units_inchx, keepY = model.units_inchy;
        model.ReadStepSize(&m_stepSizeList);
        newPerInch = model.units_inch;
        model.units_inch = oldPerInch;
        model.units_inchx = keepX;
        model.units_inchy = keepY;
    }
    // 2.
    if (Has(kHasResolution) && m_resolutionX.GetWindow() && m_resolutionY.GetWindow()) {
        int32_t values[2] = {0, 0};
        CZR_ControlEditBox* boxes[2] = {&m_resolutionX, &m_resolutionY};
        const unsigned messages[2] = {kTextBadX, kTextBadY};
        for (int axis = 0; axis < 2; ++axis) {
            double typed = 0.0;
            bool valid = ReadNumber(*boxes[axis], typed);
            if (valid) {
                double device = RoundToInt(ToDeviceUnits(typed, m_units));
                if (Has(kHasStepSize) && oldPerInch != 0)
                    device = RoundToInt(device * newPerInch / oldPerInch);
                valid = device >= kLowestResolution && device <= kHighestResolution;
                values[axis] = valid ? static_cast<int32_t>(device) : 0;
            }
            if (!valid) {
                Refuse(kCaptionInvalidInput, messages[axis]);
                return false;
            }
        }
        model.units_inchx = values[0];
        model.units_inchy = values[1];
    }
    // 3.
    if (Has(kHasToolOffsets) && m_toolOffsetX.GetWindow() && m_toolOffsetY.GetWindow()) {
        double x = 0.0, y = 0.0;
        if (!ReadNumber(m_toolOffsetX, x)) {
            Refuse(kCaptionInvalidInput, kTextBadToolOffsetX);
            return false;
        }
        if (!ReadNumber(m_toolOffsetY, y)) {
            Refuse(kCaptionInvalidInput, kTextBadToolOffsetY);
            return false;
        }
        model.rtool_offsetx = RoundToInt(ToDeviceUnits(x, kUnitsInch));
        model.rtool_offsety = RoundToInt(ToDeviceUnits(y, kUnitsInch));
        double height = 0.0;
        int32_t surface = 1;
        if (ReadNumber(m_surfaceHeight, height))
            surface = height < 1.0 ? 1 : height > kHighestSurface ? kHighestSurface : TruncateToInt(height);
        model.tool_surfaceh = surface;
    }
    // 4.
    model.units_inch = newPerInch;
    // 5.
    CZR_NuboRegMarksBase* marks = Marks();
    if (Has(kHasMarks) && marks) {
        const int entry = m_markTypeList.GetSelection(nullptr);
        if (entry >= 0 && entry < static_cast<int>(m_markLayouts.size()) && m_markLayouts[entry] >= 0)
            model.SetP2cRegmarks(m_markLayouts[entry]);
        // The layout may have brought another mark set.
        marks = Marks();
        for (CZR_ControlEditBoxMeasure* box : {&m_markOffset, &m_markSize, &m_markThickness}) {
            double value = 0.0;
            if (ReadNumber(*box, value) && value <= 0.0)
                continue;
            if (!OfferMarkValue(*box, marks))
                return false;
        }
    }
    // 6.
    if (Has(kHasSegmentMarks) && marks) {
        marks->seg_marks = IsChecked(m_segmentMarks);
        if (marks->seg_marks) {
            double step = 0.0;
            if (ReadNumber(m_segmentX, step) && step >= 0.0)
                marks->seg_x = step;
            if (ReadNumber(m_segmentY, step) && step >= 0.0)
                marks->seg_y = step;
        }
    }
    // 7.
    if (Has(kHasSensitivity) && marks) {
        int32_t value = 0;
        if (ReadWhole(m_sensitivity, value) && value >= -kSensitivityLimit && value <= kSensitivityLimit)
            marks->sens = value;
    }
    // 8.
    if (Has(kHasBaudRate)) {
        const int item = m_baudList.GetSelection(nullptr);
        if (item >= 0 && item < static_cast<int>(std::size(kBaudRates)))
            model.comm_params.baudRate = kBaudRates[item];
    }
    // 9.
    if (Has(kHasLanguage))
        model.ReadCommandLanguage(&m_languageList);
    // 10.
    if (Has(kHasBladeOffset) && m_bladeOffset.GetWindow()) {
        double mm = 0.0;
        if (!ReadNumber(m_bladeOffset, mm)) {
            Refuse(kCaptionInvalidInput, kTextBadBladeOffset);
            return false;
        }
        model.SetBladeOffsetMm(mm, 0);
    }
    if (Has(kHasOvercut) && m_overcut.GetWindow()) {
        double mm = 0.0;
        if (!ReadNumber(m_overcut, mm)) {
            Refuse(kCaptionInvalidInput, kTextBadOvercut);
            return false;
        }
        model.SetOvercutMm(mm, 0);
    }
    // 11.
    if (Has(kHasBladeOrigin) && m_originX.GetWindow() && m_originY.GetWindow()) {
        double x = 0.0, y = 0.0;
        double currentX = 0.0, currentY = 0.0;
        model.GetOriginOffset(&currentX, &currentY, CZR_NuboCutterSettings::kUnitMm);
        const std::tuple<CZR_ControlEditBoxMeasure*, double*, double, unsigned> axes[] = {
            {&m_originX, &x, currentX, kTextBadOriginX}, {&m_originY, &y, currentY, kTextBadOriginY}};
        for (const auto& [box, value, current, message] : axes) {
            if (ReadNumber(*box, *value) && *value >= -kBladeOriginLimitMm && *value <= kBladeOriginLimitMm)
                continue;
            MessageBoxError(GetMessageParent(), kCaptionError, message, -static_cast<int>(kBladeOriginLimitMm),
                            static_cast<int>(kBladeOriginLimitMm));
            box->SetDouble(current, 0, 2, true);
            return false;
        }
        model.SetOriginOffset(x, y, CZR_NuboCutterSettings::kUnitMm);
    }
    // 12.
    if (Has(kHasJogDistances) && m_jogNormal.GetWindow() && m_jogFast.GetWindow()) {
        double normal = 0.0, fast = 0.0;
        if (!ReadNumber(m_jogNormal, normal)) {
            Refuse(kCaptionInvalidInput, kTextBadJogNormal);
            return false;
        }
        if (!ReadNumber(m_jogFast, fast)) {
            Refuse(kCaptionInvalidInput, kTextBadJogFast);
            return false;
        }
        model.jog_normal = TruncateToInt(ToDeviceUnits(normal, kUnitsInch));
        model.jog_fast = TruncateToInt(ToDeviceUnits(fast, kUnitsInch));
    }
    // 13.
    if (Has(kHasCurveResolution)) {
        const int item = m_curveList.GetSelection(nullptr);
        if (item >= 0)
            model.curve_resolution = item;
    }
    if (Has(kHasCommSpeed)) {
        const int item = m_commSpeedList.GetSelection(nullptr);
        if (item >= 0)
            model.comm_speed = item;
    }
    // 14.
    if (Has(kHasScoringPressure))
        model.scoring_pressurev = SliderValue(m_scoringPressure);
    if (Has(kHasPreviewSpeed))
        model.preview_speedv = SliderValue(m_previewSpeed);
    if (Has(kHasMoveSpeed)) {
        model.move_speedv = SliderValue(m_moveSpeed);
        model.use_move_speed = IsChecked(m_useMoveSpeed);
    }
    // 15.
    if (Has(kHasSimpleSpeedForce))
        model.use_simple_speed_force = IsChecked(m_simpleSpeedForce);
    return true;
}

// ---- Commands ---------------------------------------------------------------------------------------

void CZR_NuboCutterSettingsDialog::EndWithResult(int result)
{
    End(result);
}

bool CZR_NuboCutterSettingsDialog::OnCommand(int id, const DialogMessage& message)
{
    const int code = HIWORD(message.wParam);
    switch (id) {
    case IDOK:
        if (SaveValues())
            EndWithResult(IDOK);
        return true;
    case IDCANCEL:
        EndWithResult(IDCANCEL);
        return true;
    case kUnitsItem:
        if (code == CBN_SELCHANGE)
            OnUnitsChanged();
        return true;
    case kSetDefaultsItem:
        SetDefaults();
        return true;
    case kScoringPressureItem:
        UpdateScoringPressureText();
        return true;
    case kPreviewSpeedItem:
        UpdatePreviewSpeedText();
        return true;
    case kMoveSpeedItem:
        UpdateMoveSpeedText();
        return true;
    case kMarkTypeItem:
        if (code == CBN_SELCHANGE)
            OnMarkTypeChanged();
        return true;
    case kUseMoveSpeedItem:
        EnableControl(m_moveSpeed, IsChecked(m_useMoveSpeed));
        return true;
    case kSegmentMarksItem:
        OnSegmentMarksClicked();
        return true;
    case kUpdateFirmwareItem:
        UpdateFirmware();
        return true;
    case kOvercutCheckItem:
    case kSimpleSpeedForceItem:
        return true;
    default:
        return false;
    }
}

bool CZR_NuboCutterSettingsDialog::OnHScroll(WPARAM, HWND control)
{
    if (!control)
        return false;
    if (control == m_scoringPressure.GetWindow())
        UpdateScoringPressureText();
    else if (control == m_previewSpeed.GetWindow())
        UpdatePreviewSpeedText();
    else if (control == m_moveSpeed.GetWindow())
        UpdateMoveSpeedText();
    else
        return false;
    return true;
}

bool CZR_NuboCutterSettingsDialog::OnNotify(int id, NMHDR*)
{
    switch (id) {
    case kScoringPressureItem:
        UpdateScoringPressureText();
        return true;
    case kPreviewSpeedItem:
        UpdatePreviewSpeedText();
        return true;
    case kMoveSpeedItem:
        UpdateMoveSpeedText();
        return true;
    default:
        return false;
    }
}
