#pragma once
// "Tavix Test Cut": the material controls of the current model in a dialog of their own, with
// "Test Cut" to try the shown values on the machine, "Save" to keep them and "Cancel" to put back
// what the model held when the dialog was built (a snapshot of the model's tools).

#include "cutui/NuboCutSettingsMaterialControls4.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"

class CZR_NuboCutter;
class CZR_NuboCutterSettings;
class CZR_NuboDevice;
class CZR_NuboWorkspaceUI;

class CZR_NuboCutterTestCutDialog : public CZR_NuboCutSettingsMaterialControls4, public CZR_Dialog {
public:
    static constexpr int kTestCutItem = 1907;
    static constexpr int kSetDefaultsItem = 1908;

    CZR_NuboCutterTestCutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboCutter* cutter, CZR_NuboDevice* device);
    ~CZR_NuboCutterTestCutDialog() override;

    // Both bases bind and fill through these.
    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    // The shown values into the model's tool; false when the controls cannot give them.
    virtual bool StoreValues();
    virtual HWND GetMessageParent() { return nullptr; }
    virtual void EndWithResult(int result);

    CZR_NuboCutterSettings* GetSettings() const { return m_settings; }

private:
    void RunTestCut();

    CZR_ControlButton m_setDefaults;
    CZR_NuboCutterSettings* m_settings;
    CZR_NuboDevice* m_device;
    CZR_NuboWorkspaceUI* m_workspace;
};
