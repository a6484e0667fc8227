#include "cutui/NuboCutSettings2Pane_General4.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/models/CraftwellSettings.h"
#include "cutters/models/KnkSettings.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "cutui/controllers/NuboSilhouetteDialogs.h"
#include "devices/base/NuboDevice.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlCutPreviewData.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kTextNormal = 1042;
// The eCraft's cut/draw modes ("Normal", "Cut All", "Draw All") and paper feeds (tray, front/roll).
constexpr unsigned kCutDrawTexts[] = {546, 547, 548};
constexpr unsigned kPaperTexts[] = {549, 550};
constexpr double kEcraftLongestOvercutMm = 100.0;
// The smallest cylinder a Zing Orbit turns, inches.
constexpr double kSmallestDiameter = 0.01;

bool Checked(CZR_ControlCheckBox& box)
{
    return box.GetWindow() && box.IsChecked();
}

void SetChecked(CZR_ControlCheckBox& box, bool checked)
{
    if (HWND window = box.GetWindow())
        SendMessageW(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ShowControl(CZR_Control& control, bool show)
{
    if (control.GetWindow())
        control.Show(show);
}

} // namespace

// ---- The plain pane --------------------------------------------------------------------------

CZR_NuboCutSettings2Pane_General4::CZR_NuboCutSettings2Pane_General4(CZR_NuboCutSettings2Dialog* owner)
    : CZR_NuboCutSettingsGeneralControls4(this, owner ? owner->GetDocument() : nullptr,
                                          owner ? owner->GetDriver() : nullptr),
      m_cutDialog(owner)
{
}

bool CZR_NuboCutSettings2Pane_General4::AttachControls()
{
    AttachGeneralControls();
    return true;
}

bool CZR_NuboCutSettings2Pane_General4::InitControls()
{
    return true;
}

void CZR_NuboCutSettings2Pane_General4::LoadValues()
{
    SyncToolPresets();
    if (CZR_NuboCutterSettings* model = GetModel(); model && GetPreviewData()) {
        GetPreviewData()->SetMirrorH(model->cut_mirrorh);
        GetPreviewData()->SetMirrorV(model->cut_mirrorv);
    }
    OnToolValuesShown();
}

bool CZR_NuboCutSettings2Pane_General4::SaveValues()
{
    return StoreControlsToTool();
}

bool CZR_NuboCutSettings2Pane_General4::OnCommand(int id, const DialogMessage& message)
{
    return CZR_NuboCutSettingsGeneralControls4::OnCommand(id, HIWORD(message.wParam));
}

bool CZR_NuboCutSettings2Pane_General4::OnHScroll(WPARAM, HWND control)
{
    return CZR_NuboCutSettingsGeneralControls4::OnScroll(control);
}

bool CZR_NuboCutSettings2Pane_General4::OnControlNotify(WPARAM codeOrWindow, HWND control)
{
    return OnValueChanged(static_cast<int>(codeOrWindow), control);
}

bool CZR_NuboCutSettings2Pane_General4::OnValueChanged(int code, HWND window)
{
    return OnEditValue(code, window);
}

void CZR_NuboCutSettings2Pane_General4::OnToolValuesShown()
{
    if (m_cutDialog && !loadingTool)
        m_cutDialog->RefreshPreview(1);
}

void CZR_NuboCutSettings2Pane_General4::OnMaterialChanged()
{
    if (m_cutDialog)
        m_cutDialog->OnModelChanged();
}

CZR_NuboControlCutPreviewData* CZR_NuboCutSettings2Pane_General4::GetPreviewData()
{
    return m_cutDialog ? &m_cutDialog->GetPreviewData() : nullptr;
}

CZR_NuboCutJob* CZR_NuboCutSettings2Pane_General4::GetCutJob()
{
    return m_cutDialog ? m_cutDialog->GetCutJob() : nullptr;
}

void CZR_NuboCutSettings2Pane_General4::OnSettingsButton()
{
    SaveValues();
    if (m_cutDialog)
        m_cutDialog->EndWithResult(kSettingsItem);
}

void CZR_NuboCutSettings2Pane_General4::OnTestCut()
{
    SaveValues();
    if (m_cutDialog)
        m_cutDialog->EndWithResult(kTestCutItem);
}

void CZR_NuboCutSettings2Pane_General4::SetModelIndex(int index)
{
    if (m_cutter)
        m_cutter->SetCurrentModelIndex(index);
}

void CZR_NuboCutSettings2Pane_General4::SelectCurrentModel()
{
    if (!m_cutter || !modelList.GetWindow())
        return;
    const LRESULT count = SendMessageW(modelList.GetWindow(), CB_GETCOUNT, 0, 0);
    const int index = m_cutter->current_model;
    modelList.SetSelection(index >= 0 && index < count ? index : 0);
    OnModelChanged();
}

void CZR_NuboCutSettings2Pane_General4::OnCutSelectionOnly()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!model)
        return;
    model->cut_sel = Checked(cutSelection);
    if (GetPreviewData())
        GetPreviewData()->SetSelectionOnly(model->cut_sel);
    if (m_cutDialog)
        m_cutDialog->RefreshPreview(0);
}

void CZR_NuboCutSettings2Pane_General4::OnMirrorH()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!model)
        return;
    model->cut_mirrorh = Checked(mirrorH);
    if (GetPreviewData()) {
        GetPreviewData()->SetMirrorH(model->cut_mirrorh);
        GetPreviewData()->SetMirrorV(model->cut_mirrorv);
    }
    if (m_cutDialog)
        m_cutDialog->RefreshPreview(0);
}

void CZR_NuboCutSettings2Pane_General4::OnMirrorV()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!model)
        return;
    model->cut_mirrorv = Checked(mirrorV);
    if (GetPreviewData()) {
        GetPreviewData()->SetMirrorH(model->cut_mirrorh);
        GetPreviewData()->SetMirrorV(model->cut_mirrorv);
    }
    if (m_cutDialog)
        m_cutDialog->RefreshPreview(0);
}

// ---- Craftwell eCraft -----------------------------------------------------------------------

namespace {

CZR_NuboCutterSettings_Craftwell* EcraftModel(CZR_NuboCutterSettings* model)
{
    return dynamic_cast<CZR_NuboCutterSettings_Craftwell*>(model);
}

} // namespace

bool CZR_NuboCutSettings2Pane_General4_Ecraft::AttachControls()
{
    CZR_NuboCutSettings2Pane_General4::AttachControls();
    HWND window = GetWindow();
    firmware.AttachToDialogItem(kFirmwareItem, &window, 0);
    cutDraw.AttachToDialogItem(kCutDrawItem, &window, 0);
    paperMode.AttachToDialogItem(kPaperModeItem, &window, 0);
    return true;
}

bool CZR_NuboCutSettings2Pane_General4_Ecraft::InitControls()
{
    firmware.AddString(u"1.x");
    firmware.AddString(u"2.x");
    for (unsigned text : kCutDrawTexts)
        cutDraw.AddStringId(text);
    cutDraw.SetSelection(0);
    for (unsigned text : kPaperTexts)
        paperMode.AddStringId(text);
    paperMode.SetSelection(0);
    // The eCraft cuts past the corner by up to 100 mm, further than the usual overcut arrows go.
    if (overcutEdit.GetWindow()) {
        overcutEdit.SetMode(CZR_ControlEditBox::kDecimal);
        overcutEdit.SetReturnAction(CZR_ControlEditBox::ReportToOwner);
        if (overcutEdit.GetSpinArrows())
            overcutEdit.SetRange(0.0, kEcraftLongestOvercutMm, 0.05);
        else
            overcutEdit.AddSpinArrows(0.0, kEcraftLongestOvercutMm, 0.05);
    }
    return true;
}

bool CZR_NuboCutSettings2Pane_General4_Ecraft::OnCommand(int id, const DialogMessage& message)
{
    if (CZR_NuboCutSettings2Pane_General4::OnCommand(id, message))
        return true;
    // Without the material group the general controls pass the pass count on to no one.
    if (id == kMultiCutItem && HIWORD(message.wParam) == CBN_SELCHANGE) {
        OnMultiCutChanged();
        return true;
    }
    if (id == kFirmwareItem && HIWORD(message.wParam) == CBN_SELCHANGE) {
        const int entry = firmware.GetSelection(nullptr);
        if (CZR_NuboCutterSettings_Craftwell* ecraft = EcraftModel(GetModel()); ecraft && entry >= 0)
            ecraft->firmware_generation = entry;
        return true;
    }
    return false;
}

void CZR_NuboCutSettings2Pane_General4_Ecraft::LoadValues()
{
    CZR_NuboCutSettings2Pane_General4::LoadValues();
    CZR_NuboCutterSettings_Craftwell* ecraft = EcraftModel(GetModel());
    if (!ecraft)
        return;
    firmware.SetSelection(ecraft->firmware_generation);
    cutDraw.SetSelection(ecraft->cut_draw_mode);
    paperMode.SetSelection(ecraft->paper_mode);
    if ((firstMask & kHasOvercutEdit) && overcutEdit.GetWindow())
        overcutEdit.SetDouble(ecraft->GetOvercutMm(0), 0, 2, true);
    // The eCraft has no material controls to load the tool, so its pass count is shown here.
    if ((firstMask & kHasMultiCut) && multiCutList.GetWindow())
        if (CZR_NuboCutterSettingsToolData* record = ecraft->GetTool(0))
            multiCutList.SetSelection(std::clamp(record->passes, 1, 10) - 1);
}

bool CZR_NuboCutSettings2Pane_General4_Ecraft::SaveValues()
{
    if (!StoreControlsToTool())
        return false;
    CZR_NuboCutterSettings_Craftwell* ecraft = EcraftModel(GetModel());
    if (!ecraft)
        return true;
    if (const int entry = cutDraw.GetSelection(nullptr); entry >= 0)
        ecraft->cut_draw_mode = entry;
    if (const int entry = paperMode.GetSelection(nullptr); entry >= 0)
        ecraft->paper_mode = entry;
    if (const int entry = firmware.GetSelection(nullptr); entry >= 0)
        ecraft->firmware_generation = entry;
    if (CZR_NuboCutterSettingsToolData* record = ecraft->GetTool(0); record && (firstMask & kHasMultiCut))
        if (const int entry = multiCutList.GetSelection(nullptr); entry >= 0)
            record->passes = entry + 1;
    double mm = 0.0;
    if ((firstMask & kHasOvercutEdit) && overcutEdit.GetDouble(mm) && std::isfinite(mm) &&
        std::fabs(mm) <= kEcraftLongestOvercutMm * 10.0)
        ecraft->SetOvercutMm(mm, 0);
    return true;
}

// ---- KNK Force -------------------------------------------------------------------------------

bool CZR_NuboCutSettings2Pane_General4_KnkForce::AttachControls()
{
    CZR_NuboCutSettings2Pane_General4::AttachControls();
    HWND window = GetWindow();
    replaceTool.AttachToDialogItem(kReplaceToolItem, &window, 0);
    return true;
}

void CZR_NuboCutSettings2Pane_General4_KnkForce::OnReplaceTool()
{
    if (m_cutDialog)
        m_cutDialog->EndWithResult(kReplaceToolItem);
}

// ---- KNK Zing Orbit --------------------------------------------------------------------------

namespace {

CZR_NuboCutterSettings_KnkOrbit* OrbitModel(CZR_NuboCutterSettings* model)
{
    return dynamic_cast<CZR_NuboCutterSettings_KnkOrbit*>(model);
}

} // namespace

bool CZR_NuboCutSettings2Pane_General4_KnkOrbit::AttachControls()
{
    CZR_NuboCutSettings2Pane_General4::AttachControls();
    HWND window = GetWindow();
    mode.AttachToDialogItem(kModeItem, &window, 0);
    diameterCaption.AttachToDialogItem(kDiameterCaptionItem, &window, 0);
    diameter.AttachToDialogItem(kDiameterItem, &window, 0);
    motor.AttachToDialogItem(kMotorItem, &window, 0);
    if (diameter.GetWindow()) {
        diameter.SetMode(CZR_ControlEditBox::kDecimal);
        diameter.SetReturnAction(CZR_ControlEditBox::ReportToOwner);
    }
    return true;
}

bool CZR_NuboCutSettings2Pane_General4_KnkOrbit::InitControls()
{
    mode.AddStringId(kTextNormal);
    mode.AddString(u"Orbit");
    mode.AddString(u"Cylinder");
    return true;
}

void CZR_NuboCutSettings2Pane_General4_KnkOrbit::OnModeSelected()
{
    const int entry = mode.GetSelection(nullptr);
    if (CZR_NuboCutterSettings_KnkOrbit* orbit = OrbitModel(GetModel()); orbit && entry >= 0)
        orbit->orbit_mode = entry;
    const bool round = entry > 0;
    ShowControl(diameterCaption, round);
    ShowControl(diameter, round);
    ShowControl(motor, round);
}

int CZR_NuboCutSettings2Pane_General4_KnkOrbit::SetUnits(int unitCode)
{
    const int unit = CZR_NuboCutSettings2Pane_General4::SetUnits(unitCode);
    if (diameter.GetWindow())
        diameter.SetUnit(unit, false);
    return unit;
}

bool CZR_NuboCutSettings2Pane_General4_KnkOrbit::OnCommand(int id, const DialogMessage& message)
{
    if (CZR_NuboCutSettings2Pane_General4::OnCommand(id, message))
        return true;
    if (id == kMotorItem) {
        if (CZR_NuboCutterSettings_KnkOrbit* orbit = OrbitModel(GetModel()))
            orbit->enable_motor = Checked(motor);
        return true;
    }
    if (id == kModeItem && HIWORD(message.wParam) == CBN_SELCHANGE) {
        OnModeSelected();
        return true;
    }
    return false;
}

bool CZR_NuboCutSettings2Pane_General4_KnkOrbit::OnValueChanged(int code, HWND window)
{
    const bool handled = CZR_NuboCutSettings2Pane_General4::OnValueChanged(code, window);
    CZR_NuboCutterSettings_KnkOrbit* orbit = OrbitModel(GetModel());
    if (!orbit || !window || window != diameter.GetWindow())
        return handled;
    double value = 0.0;
    if (!diameter.GetDouble(value) || !std::isfinite(value) || unitFactor <= 0.0)
        return handled;
    double inches = value / unitFactor;
    if (inches <= 0.0)
        inches = kSmallestDiameter;
    orbit->diameter = inches;
    diameter.SetDouble(inches * unitFactor, 0, 3, true);
    return handled;
}

void CZR_NuboCutSettings2Pane_General4_KnkOrbit::LoadValues()
{
    CZR_NuboCutSettings2Pane_General4::LoadValues();
    CZR_NuboCutterSettings_KnkOrbit* orbit = OrbitModel(GetModel());
    if (!orbit)
        return;
    mode.SetSelection(orbit->orbit_mode);
    OnModeSelected();
    diameter.SetDouble(orbit->diameter * unitFactor, 0, 3, true);
    SetChecked(motor, orbit->enable_motor);
}

bool CZR_NuboCutSettings2Pane_General4_KnkOrbit::SaveValues()
{
    if (!StoreControlsToTool())
        return false;
    CZR_NuboCutterSettings_KnkOrbit* orbit = OrbitModel(GetModel());
    if (!orbit || mode.GetSelection(nullptr) <= 0)
        return true;
    double value = 0.0;
    if (diameter.GetDouble(value) && std::isfinite(value)) {
        if (value <= 0.0 || unitFactor <= 0.0)
            return false;
        orbit->diameter = value / unitFactor;
    }
    orbit->enable_motor = Checked(motor);
    return true;
}

// ---- Silhouette ------------------------------------------------------------------------------

bool CZR_NuboCutSettings2Pane_General_Silhouette4::AttachControls()
{
    CZR_NuboCutSettings2Pane_General4::AttachControls();
    HWND window = GetWindow();
    cuttingMat.AttachToDialogItem(kCuttingMatItem, &window, 0);
    return true;
}

bool CZR_NuboCutSettings2Pane_General_Silhouette4::InitControls()
{
    ShowControl(cuttingMat, true);
    if (cuttingMat.GetWindow())
        cuttingMat.Enable(true);
    return true;
}

bool CZR_NuboCutSettings2Pane_General_Silhouette4::OnCommand(int id, const DialogMessage& message)
{
    if (CZR_NuboCutSettings2Pane_General4::OnCommand(id, message))
        return true;
    if (id == kCuttingMatItem) {
        if (CZR_NuboCutterSettings* model = GetModel())
            model->use_carrier_sheet = Checked(cuttingMat);
        return true;
    }
    return false;
}

void CZR_NuboCutSettings2Pane_General_Silhouette4::LoadValues()
{
    CZR_NuboCutSettings2Pane_General4::LoadValues();
    if (CZR_NuboCutterSettings* model = GetModel())
        SetChecked(cuttingMat, model->use_carrier_sheet);
}

bool CZR_NuboCutSettings2Pane_General_Silhouette4::SaveValues()
{
    if (!StoreControlsToTool())
        return false;
    if (CZR_NuboCutterSettings* model = GetModel(); model && cuttingMat.GetWindow())
        model->use_carrier_sheet = Checked(cuttingMat);
    return true;
}

void CZR_NuboCutSettings2Pane_General_Silhouette4::OnTestCut()
{
    CZR_NuboDevice* driver = GetDriver();
    if (!driver || !SaveValues())
        return;
    ++testCutsRun;
    CZR_NuboWorkspaceUI* workspace = m_cutDialog ? m_cutDialog->GetWorkspace() : nullptr;
    CZR_NuboDocument* document = m_cutDialog ? m_cutDialog->GetDocument() : nullptr;
    // The driver takes the tool's speed and pressure, just stored, as it connects.
    if (!driver->Connect(document, nullptr)) {
        if (workspace)
            workspace->ShowCutterNotFound(CZR_NuboSilhouettePrint2CutDialog::kSilhouetteBrand, GetWindow());
        return;
    }
    CZR_NuboSilhouetteTestCutDialog dialog(workspace, driver);
    dialog.RunModal(CZR_NuboSilhouetteTestCutDialog::kTemplateId, GetWindow(),
                    CZR_NuboSilhouetteTestCutDialog::kHelpId);
    driver->Close();
}
