#pragma once
// The General tab's own controls on top of the material controls: the cutter model, the
// connection kind and port, the connection test, the cut mode, software speed and pressure, the
// end action, cut selection only and mirroring. Values live in the settings of the brand's current
// model, reached through the cut's driver; the owner pane supplies the hooks left empty here.

#include "core/Event.h"
#include "cutters/CutterSettings.h"
#include "cutui/NuboCutSettingsMaterialControls4.h"
#include "devices/base/DevicePortList.h"
#include "devices/net/NetworkServiceBrowse.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CZR_NuboControlCutPreviewData;
class CZR_NuboCutJob;
class CZR_NuboDevice;

class CZR_NuboCutSettingsGeneralControls4 : public CZR_NuboCutSettingsMaterialControls4 {
public:
    static constexpr int kCutterGroupItem = 1815;
    static constexpr int kModelItem = 1378;
    static constexpr int kSettingsItem = 1742;
    static constexpr int kConnectionItem = 1792;
    static constexpr int kPortCaptionItem = 1884;
    static constexpr int kPortItem = 1811;
    static constexpr int kAddressItem = 1599;
    static constexpr int kRefreshItem = 1371;
    static constexpr int kTestConnectionItem = 1741;
    static constexpr int kTestCutItem = 1905;
    static constexpr int kCutModeItem = 1504;
    static constexpr int kSoftwareSpeedItem = 1384;
    static constexpr int kEndActionCaptionItem = 1816;
    static constexpr int kEndActionItem = 1809;
    static constexpr int kAdvanceItem = 1810;
    static constexpr int kCutSelectionItem = 1170;
    static constexpr int kMirrorHItem = 1169;
    static constexpr int kMirrorVItem = 2033;

    // First-mask bits of this group.
    static constexpr uint32_t kHasModelList = 0x1;
    static constexpr uint32_t kHasPorts = 0x2;
    static constexpr uint32_t kHasCutMode = 0x8;
    static constexpr uint32_t kHasMaterialControls = 0x40;
    static constexpr uint32_t kCutModeToPreview = 0x100;
    static constexpr uint32_t kHasSoftwareSpeed = 0x1000;
    static constexpr uint32_t kOffersCenterPoint = 0x8000;
    static constexpr uint32_t kHasEndAction = 0x10000;
    static constexpr uint32_t kHasCutSelection = 0x20000;
    static constexpr uint32_t kSettingsEnabled = 0x40000;
    static constexpr uint32_t kHasConnectionList = 0x80000;
    static constexpr uint32_t kShowsTestCut = 0x100000;
    static constexpr uint32_t kHasMirror = 0x10000000;

    // How long the connection test may keep the dialog waiting.
    static constexpr int kTestConnectionTimeoutMs = 15000;

    CZR_NuboCutSettingsGeneralControls4(CZR_Dialog* owner, CZR_NuboDocument* document, CZR_NuboDevice* driver);
    ~CZR_NuboCutSettingsGeneralControls4() override;

    bool OnCommand(int id, int code) override;
    bool OnEditValue(int code, HWND window) override;
    bool OnScroll(HWND slider) override;
    // The load of the whole pane.
    void SyncToolPresets() override;
    // The save of the whole pane.
    bool StoreControlsToTool() override;
    int SetUnits(int unitCode) override;

    virtual void AttachGeneralControls();
    virtual void LoadCutMode();
    virtual void OnMaterialChanged() {}
    virtual CZR_NuboControlCutPreviewData* GetPreviewData() = 0;
    virtual CZR_NuboCutJob* GetCutJob() = 0;
    virtual void OnModelSelected();
    virtual void OnSettingsButton() {}
    virtual void OnTestCut() {}
    // The baud rate list's entry for the model's baud rate.
    virtual int SelectBaudRate();
    virtual void OnCutModeSelected();
    virtual void SetCutMode(int32_t mode);
    virtual void ResetCutMode();
    virtual void OnPortSelected() {}
    virtual bool StorePortSelection();
    // The record of a device path typed into the serial or parallel port box, or chosen when the
    // box shows an entry's text (or nothing).
    const CZR_DevicePortInfo* TypedPortOr(const CZR_DevicePortInfo* chosen, int32_t kind);
    static constexpr int kTypedPortNumber = 100;
    static constexpr int kTypedPortUnits = 1024;
    // Asks first, then runs the driver's test under a wait window; false when nothing ran.
    virtual bool TestConnection();
    virtual void RefreshPortList();
    virtual void OnConnectionSelected();
    virtual int IndexOfConnectionKind(int32_t kind);
    virtual void FillConnectionList();
    virtual void SetModelIndex(int) {}
    virtual void SelectCurrentModel() {}
    virtual void StoreModelSelection();
    virtual void UpdateSpeedText();
    virtual void OnModelChanged();
    virtual void OnSoftwareSpeedToggled();
    virtual void OnEndActionSelected();
    virtual void OnCutSelectionOnly() {}
    virtual void OnMirrorH() {}
    virtual void OnMirrorV() {}

    void ShowConnectionKind(int32_t kind);
    // Enumerates the ports of a kind unless its list is filled already (or force).
    void RefreshPorts(int32_t kind, bool force);
    void FillPortList();
    CZR_DevicePortList& PortListOf(int32_t kind);
    // A device reported by Bluetooth discovery joins the Bluetooth list.
    void OnBluetoothDeviceFound(const CZR_DevicePortInfo& port);
    // The same for Bluetooth LE.
    void OnBluetoothLeDeviceFound(const CZR_DevicePortInfo& port);
    // A network browse has ended: its browser's services become the kind's list.
    void OnNetworkPortsBrowsed(int32_t kind);
    // The notification codes of the port list's command that a finished browse posts.
    static constexpr int kLocalNetworkBrowsedCode = 0x7E01;
    static constexpr int kAirPrintBrowsedCode = 0x7E02;
    // How long a browse collects answers; tests shorten it.
    uint32_t networkBrowseTimeMs = nubo::devices::NetworkServiceBrowse::kBrowseTimeMs;
    // Whether discovery of that kind (local network or AirPrint) could not run here.
    bool NetworkDiscoveryUnavailable(int32_t kind) const;
    CZR_NuboDevice* GetDriver() const { return m_driver; }

    TZR_Event<CZR_NuboCutterSettings::CUTMODE_TYPE> cutModeEvent;
    CZR_ControlGroupBox cutterGroup;
    CZR_ControlDropList modelList, connectionList, portList, cutModeList, endActionList;
    CZR_ControlStaticText portCaption, endActionCaption;
    CZR_ControlEditBox addressEdit;
    CZR_ControlEditBoxMeasure advanceEdit;
    CZR_ControlButton settingsButton, refreshButton, testConnectionButton, testCutButton;
    CZR_ControlCheckBox softwareSpeed, cutSelection, mirrorH, mirrorV;
    CZR_ControlDropList baudRateList;
    // How the last connection test ended: 0 none ran, 1 done, 2 cancelled, 3 timed out, 4 the
    // serial port was refused before the test (kConnectionTestPortRefused).
    int lastTestResult = 0;
    int testConnectionTimeoutMs = kTestConnectionTimeoutMs;
    // What the last connection test told the user (empty: nothing).
    std::u16string lastTestReport;
    static constexpr unsigned kTestTimedOutText = 62027;

protected:
    CZR_NuboDevice* m_driver;
    std::array<CZR_DevicePortList, 9> m_ports;
    CZR_DevicePortList* m_currentPorts = nullptr;
    std::vector<int32_t> m_kinds;
    std::vector<int32_t> m_cutModes;
    int m_modelIndex = 0;
    // The entries of the port list, after "<Auto Detect>", by record.
    std::vector<const CZR_DevicePortInfo*> m_shownPorts;
    // The saved port when the enumeration does not list it.
    std::unique_ptr<CZR_DevicePortInfo> m_savedPort;
    // A device path the user typed into the port box that no entry shows.
    std::unique_ptr<CZR_DevicePortInfo> m_typedPort;
    // The browses of the local network and of AirPrint printers, and whether each found that
    // discovery cannot run here.
    nubo::devices::NetworkServiceBrowse m_networkBrowse[2];
    bool m_networkUnavailable[2] = {false, false};

private:
    void ListNetworkPorts(int32_t kind);
};
