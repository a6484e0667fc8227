#include "cutui/NuboCutterTestCutDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboDevice.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

CZR_NuboCutterTestCutDialog::CZR_NuboCutterTestCutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboCutter* cutter,
                                                         CZR_NuboDevice* device)
    : CZR_NuboCutSettingsMaterialControls4(this, workspace ? workspace->GetDocument() : nullptr, cutter),
      m_settings(cutter ? cutter->GetCurrentSettings() : nullptr), m_device(device), m_workspace(workspace)
{
    if (cutter) {
        int32_t low = 1, high = 1;
        cutter->GetSpeedRange(&low, &high);
        SetSpeedRange(low, high);
        cutter->GetPressureRange(&low, &high);
        SetPressureRange(low, high);
    }
    if (m_settings)
        m_settings->SaveState();
}

CZR_NuboCutterTestCutDialog::~CZR_NuboCutterTestCutDialog()
{
    if (m_settings)
        m_settings->DiscardState();
}

bool CZR_NuboCutterTestCutDialog::AttachControls()
{
    HWND* window = GetWindowPtr();
    if (*window)
        m_setDefaults.AttachToDialogItem(kSetDefaultsItem, window, 0);
    return CZR_NuboCutSettingsMaterialControls4::AttachControls();
}

bool CZR_NuboCutterTestCutDialog::InitControls()
{
    return CZR_NuboCutSettingsMaterialControls4::InitControls();
}

bool CZR_NuboCutterTestCutDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    if (firstMask & kHasHolder)
        AttachHolderControls();
    if (firstMask & kHasQualityList)
        AttachQualityList();
    if (firstMask & kHasMultiCut)
        AttachMultiCutList();
    if (firstMask & kHasBladeOffsetEdit)
        AttachBladeOffsetEdit();
    if (firstMask & kHasBladeOffsetList)
        AttachBladeOffsetList();
    if (firstMask & kHasOvercutEdit)
        AttachOvercutEdit();
    if (firstMask & kHasOvercutList)
        AttachOvercutList();
    SyncToolPresets();
    return true;
}

bool CZR_NuboCutterTestCutDialog::StoreValues()
{
    return StoreControlsToTool();
}

void CZR_NuboCutterTestCutDialog::EndWithResult(int result)
{
    End(result);
}

void CZR_NuboCutterTestCutDialog::RunTestCut()
{
    if (!StoreValues() || !m_device)
        return;
    // The driver's test pattern with the values now in the tool.
    m_device->status = CZR_NuboDevice::kStatusOk;
    if (m_device->TestCut2(m_workspace ? m_workspace->GetDocument() : nullptr))
        return;
    // A cutter that cannot be reached is said, as a failed cut says it; the dialog stays.
    if (m_workspace && m_device->status != CZR_NuboDevice::kStatusOk)
        m_workspace->ReportCutResult(GetCutter() ? GetCutter()->kind : 0, m_device->status, GetWindow());
}

bool CZR_NuboCutterTestCutDialog::OnCommand(int id, int code)
{
    if (CZR_NuboCutSettingsMaterialControls4::OnCommand(id, code))
        return true;
    switch (id) {
    case IDOK:
        if (StoreValues())
            EndWithResult(IDOK);
        return true;
    case IDCANCEL:
        if (m_settings)
            m_settings->RestoreState();
        EndWithResult(IDCANCEL);
        return true;
    case kTestCutItem:
        RunTestCut();
        return true;
    case kSetDefaultsItem:
        return true;
    default:
        return false;
    }
}

bool CZR_NuboCutterTestCutDialog::OnCommand(int id, const DialogMessage& message)
{
    return OnCommand(id, static_cast<int>(HIWORD(message.wParam)));
}

bool CZR_NuboCutterTestCutDialog::OnHScroll(WPARAM, HWND control)
{
    return OnScroll(control);
}
