/*
 * Runs the cutter controls of a dialog pane: it binds them, fills them from the current model's
 * settings, reacts to the user and writes the choices back. The bits of firstMask decide which
 * controls take part, and AttachGeneralControls() has to run before SyncToolPresets() because it
 * fills the lists that the latter selects in. Ports are kept in one list per connection kind, and
 * m_currentPorts points at the list on screen. Bluetooth and network results arrive later, go into
 * the list of their own kind, and redraw the box when that list is the one shown. List entries are
 * translated to values by position through m_kinds, m_cutModes and m_shownPorts, so each of these
 * has to be rebuilt together with its box. StoreControlsToTool() ends the round trip by reading
 * the controls into the model.
 */
#include "cutui/NuboCutSettingsGeneralControls4.h"

#include "core/NuboProgress.h"
#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutui/NuboTestConnectionDialog.h"
#include "devices/base/NuboDevice.h"
#include "devices/finder/BluetoothDiscovery.h"
#include "devices/net/LocalNetworkServer.h"
#include "devices/transports/BluetoothDevice.h"
#include "devices/transports/SerialPortSearch.h"
#include "document/NuboDocument.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlCutPreviewData.h"
#include "core/WideStringBuffer.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/MessageBoxRequest.h"
#include "ui/framework/PleaseWaitDialog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr unsigned kTextAutoDetect = 555;
constexpr const char16_t* kTextDiscoveryUnavailable =
    u"(Network discovery is unavailable: the DNS-SD service libdns_sd.so.1 or avahi-daemon is missing)";
constexpr unsigned kTextPort = 1022;
constexpr unsigned kTextWysiwyg = 556;
constexpr unsigned kTextOriginPoint = 557;
constexpr unsigned kTextCenterPoint = 562;
constexpr unsigned kTextRewind = 563;
constexpr unsigned kTextAdvance = 564;
constexpr unsigned kTextDoNothing = 565;

// Ties a connection kind to its bit in the model's connection_kinds mask and to the text of its
// list entry.
struct KindRow {
    int32_t kind;
    uint32_t bit;
    const char16_t* text;
};
// The order the connection list shows the offered kinds in.
constexpr KindRow kKindRows[] = {
    {kConnectionBluetooth, CZR_NuboCutterSettings::kOffersBluetooth, u"Bluetooth"},
    {kConnectionBluetoothLE, CZR_NuboCutterSettings::kOffersBluetoothLe, u"Bluetooth LE"},
    {kConnectionLocalNetwork, CZR_NuboCutterSettings::kOffersLocalNetwork, u"Local Network"},
    {kConnectionAirPrint, CZR_NuboCutterSettings::kOffersAirPrint, u"Air Print"},
    {kConnectionParallel, CZR_NuboCutterSettings::kOffersParallel, u"Parallel (LPT)"},
    {kConnectionPrinter, CZR_NuboCutterSettings::kOffersPrinter, u"Printer"},
    {kConnectionSerial, CZR_NuboCutterSettings::kOffersSerial, u"Serial (COM)"},
    {kConnectionTcp, CZR_NuboCutterSettings::kOffersTcpIp, u"TCP/IP"},
    {kConnectionUsb, CZR_NuboCutterSettings::kOffersUsb, u"USB"},
};

// Leaves the control unattached when there is no owner or the owner has no window yet, so code
// that touches a control's window tests GetWindow() first.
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

// A box that was not bound reads as unchecked. Callers that must not turn a stored setting off by
// accident test GetWindow() before they store the result.
bool IsChecked(CZR_ControlCheckBox& box)
{
    return box.GetWindow() && box.IsChecked();
}

void SetChecked(CZR_ControlCheckBox& box, bool checked)
{
    if (HWND window = box.GetWindow())
        SendMessageW(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Takes the driver as a parameter because the constructor needs the cutter for its base class,
// before m_driver is set.
CZR_NuboCutter* CutterOf(CZR_NuboDevice* driver)
{
    return driver ? driver->cutter : nullptr;
}

} // namespace

// Without a driver there is no cutter, and the speed range, pressure range and preset filter stay
// as the base class left them.
CZR_NuboCutSettingsGeneralControls4::CZR_NuboCutSettingsGeneralControls4(CZR_Dialog* owner,
                                                                         CZR_NuboDocument* document,
                                                                         CZR_NuboDevice* driver)
    : CZR_NuboCutSettingsMaterialControls4(owner, document, CutterOf(driver)), m_driver(driver)
{
    if (CZR_NuboCutter* cutter = CutterOf(driver)) {
        // Both ends start at 1, so a speed range the cutter does not fill in is a single value
        // rather than an uninitialised one.
        int32_t low = 1, high = 1;
        cutter->GetSpeedRange(&low, &high);
        SetSpeedRange(low, high);
        cutter->GetPressureRange(&low, &high);
        SetPressureRange(low, high);
        if (CZR_NuboCutMaterialPresetManager* presets = cutter->GetMaterialPresets())
            presets->SetTypeFilter(CZR_NuboCutMaterialPresetManager::kFilterAll);
    }
}

CZR_NuboCutSettingsGeneralControls4::~CZR_NuboCutSettingsGeneralControls4()
{
    // Discovery outlives the pane: a late report must find nobody rather than a dead pane.
    nubo::devices::BluetoothDiscovery::Get().Detach(this);
    BluetoothDeviceList& le = BluetoothDeviceList::GetLE();
    // The LE list is shared and has one owner at a time. Another pane may have claimed it since,
    // and its callback must survive the end of this one.
    if (le.owner == this) {
        le.owner = nullptr;
        le.deviceFound = nullptr;
    }
    // The browses post to the pane's window; they end before the pane does.
    for (auto& browse : m_networkBrowse)
        browse.Stop();
}

// The kind is used directly as the index into m_ports. A kind outside the array gets the USB list,
// so callers always receive a real list. The result refers to the member itself, which is why its
// address can be compared with m_currentPorts to see whether that list is on screen.
CZR_DevicePortList& CZR_NuboCutSettingsGeneralControls4::PortListOf(int32_t kind)
{
    if (kind < 0 || kind >= static_cast<int32_t>(m_ports.size()))
        kind = kConnectionUsb;
    return m_ports[static_cast<size_t>(kind)];
}

// Needs the owner's window to exist, since Bind() does nothing without it. Lists with a fixed set
// of entries are filled here, while the port list waits for SyncToolPresets(), which knows the
// connection in use.
void CZR_NuboCutSettingsGeneralControls4::AttachGeneralControls()
{
    Bind(cutterGroup, m_owner, kCutterGroupItem);
    if (m_cutter && cutterGroup.GetWindow()) {
        WideStringBuffer name;
        m_cutter->GetBrandDisplayName(name);
        // A cutter without a display name shows its stored brand name; if that has no text either,
        // the caption becomes empty.
        if (name.IsEmpty())
            name.AssignString(m_cutter->brand_name);
        SetWindowTextW(cutterGroup.GetWindow(), name.GetText() ? name.GetText() : u"");
    }
    if (firstMask & kHasMaterialControls) {
        // Qualified: an owner pane's dialog operations share these names.
        CZR_NuboCutSettingsMaterialControls4::AttachControls();
        CZR_NuboCutSettingsMaterialControls4::InitControls();
        // Bound only along with the material controls, so the software speed bit has no effect on
        // its own.
        if (firstMask & kHasSoftwareSpeed)
            Bind(softwareSpeed, m_owner, kSoftwareSpeedItem);
    }
    if (firstMask & kHasModelList) {
        Bind(modelList, m_owner, kModelItem);
        Bind(settingsButton, m_owner, kSettingsItem);
        if (settingsButton.GetWindow())
            settingsButton.Enable((firstMask & kSettingsEnabled) != 0);
        if (m_cutter)
            m_cutter->FillModelCombo(&modelList);
    }
    if (firstMask & kHasConnectionList) {
        Bind(connectionList, m_owner, kConnectionItem);
        FillConnectionList();
    }
    if (firstMask & kHasPorts) {
        Bind(portList, m_owner, kPortItem);
        Bind(portCaption, m_owner, kPortCaptionItem);
        Bind(addressEdit, m_owner, kAddressItem);
        if (addressEdit.GetWindow()) {
            addressEdit.SetReturnAction(CZR_ControlEditBox::ReportToOwner);
            // Starts hidden because the port list occupies the same role; ShowConnectionKind()
            // swaps the two when TCP/IP is chosen.
            addressEdit.Show(false);
        }
        Bind(refreshButton, m_owner, kRefreshItem);
        if (refreshButton.GetWindow())
            refreshButton.SetIconId(243);
        Bind(testConnectionButton, m_owner, kTestConnectionItem);
    }
    Bind(testCutButton, m_owner, kTestCutItem);
    ShowControl(testCutButton, (firstMask & kShowsTestCut) != 0);
    if (firstMask & kHasCutMode) {
        Bind(cutModeList, m_owner, kCutModeItem);
        // Each entry added to the box is matched by one push to m_cutModes, in the same order. An
        // entry added without its push would shift the meaning of those after it.
        m_cutModes.clear();
        cutModeList.AddStringId(kTextWysiwyg);
        m_cutModes.push_back(CZR_NuboCutterSettings::CUTMODE_WYSIWYG);
        // For these two kinds only the wording of the second entry differs; it still stands for
        // CUTMODE_ORIGIN. Without a cutter the kind counts as 0 and the usual wording is used.
        const int32_t brand = m_cutter ? m_cutter->kind : 0;
        if (brand == 58 || brand == 59)
            cutModeList.AddString(u"Scrap");
        else
            cutModeList.AddStringId(kTextOriginPoint);
        m_cutModes.push_back(CZR_NuboCutterSettings::CUTMODE_ORIGIN);
        if (firstMask & kOffersCenterPoint) {
            cutModeList.AddStringId(kTextCenterPoint);
            m_cutModes.push_back(CZR_NuboCutterSettings::CUTMODE_CENTER);
        }
    }
    if (firstMask & kHasHolder)
        AttachHolderControls();
    if (firstMask & kHasQualityList)
        AttachQualityList();
    if (firstMask & kHasMultiCut)
        AttachMultiCutList();
    // When both bits are set, the edit box wins over the list. The overcut controls below follow
    // the same rule.
    if (firstMask & kHasBladeOffsetEdit)
        AttachBladeOffsetEdit();
    else if (firstMask & kHasBladeOffsetList)
        AttachBladeOffsetList();
    if (firstMask & kHasOvercutEdit)
        AttachOvercutEdit();
    else if (firstMask & kHasOvercutList)
        AttachOvercutList();
    if (firstMask & kHasEndAction) {
        Bind(endActionCaption, m_owner, kEndActionCaptionItem);
        Bind(endActionList, m_owner, kEndActionItem);
        Bind(advanceEdit, m_owner, kAdvanceItem);
        if (advanceEdit.GetWindow()) {
            advanceEdit.SetMode(CZR_ControlEditBox::kDecimal);
            advanceEdit.SetReturnAction(CZR_ControlEditBox::ReportToOwner);
        }
        // The position of an entry is the value kept in the model's aftercut: it is selected by
        // that number and stored back as that number. Changing the order here would change what
        // saved settings mean.
        endActionList.AddStringId(kTextRewind);
        endActionList.AddStringId(kTextAdvance);
        endActionList.AddStringId(kTextDoNothing);
        ShowControl(endActionCaption, true);
        ShowControl(endActionList, true);
        ShowControl(advanceEdit, true);
    }
    if (firstMask & kHasCutSelection)
        Bind(cutSelection, m_owner, kCutSelectionItem);
    if (firstMask & kHasMirror) {
        Bind(mirrorH, m_owner, kMirrorHItem);
        Bind(mirrorV, m_owner, kMirrorVItem);
    }
    if (firstMask & kHasSoftwareSpeed)
        ShowControl(softwareSpeed, true);
}

// Rebuilds the box and m_kinds together. A model that offers serial and USB while TCP/IP is in use
// gets Serial, TCP/IP, USB, so entry 1 stands for TCP/IP. Without a model both stay empty.
void CZR_NuboCutSettingsGeneralControls4::FillConnectionList()
{
    if (HWND list = connectionList.GetWindow())
        SendMessageW(list, CB_RESETCONTENT, 0, 0);
    m_kinds.clear();
    CZR_NuboCutterSettings* model = GetModel();
    if (!model)
        return;
    for (const KindRow& row : kKindRows) {
        // The kind in use stays a choice even when the model does not offer it (set by hand or
        // by an older settings file), so opening the dialog never changes the connection.
        if (!(model->connection_kinds & row.bit) && row.kind != model->connection_type)
            continue;
        connectionList.AddString(row.text);
        m_kinds.push_back(row.kind);
    }
}

// A kind that is not listed gives 0, the first entry, so the result alone does not tell whether
// the kind was found.
int CZR_NuboCutSettingsGeneralControls4::IndexOfConnectionKind(int32_t kind)
{
    const auto found = std::find(m_kinds.begin(), m_kinds.end(), kind);
    return found == m_kinds.end() ? 0 : static_cast<int>(found - m_kinds.begin());
}

// Switches between the typed address for TCP/IP and the port list for the other kinds, and makes
// the kind's list current. It does not fill the box; callers follow with FillPortList() once the
// ports are listed.
void CZR_NuboCutSettingsGeneralControls4::ShowConnectionKind(int32_t kind)
{
    const bool tcp = kind == kConnectionTcp;
    if (portCaption.GetWindow()) {
        if (tcp)
            SetWindowTextW(portCaption.GetWindow(), u"IP:");
        else
            portCaption.SetTextId(kTextPort);
    }
    ShowControl(addressEdit, tcp);
    ShowControl(portList, !tcp);
    m_currentPorts = &PortListOf(kind);
}

// Without force, a list that already has ports is reused, so switching back to a kind does not
// search again; an empty list is always searched. USB, serial, parallel and printer ports are
// complete on return, whereas Bluetooth and network searches go on adding ports afterwards.
void CZR_NuboCutSettingsGeneralControls4::RefreshPorts(int32_t kind, bool force)
{
    CZR_DevicePortList& list = PortListOf(kind);
    if (list.Count() > 0 && !force)
        return;
    // m_shownPorts may still point at records of this list. FillPortList() has to run after this
    // and before an entry is looked up again, as both callers see to.
    list.Clear();
    switch (kind) {
    case kConnectionUsb:
    case kConnectionSerial:
    case kConnectionParallel:
        (void)ListPortsOfKind(list, kind);
        break;
    case kConnectionPrinter:
        (void)ListPrinters(list);
        break;
    // Starts from an empty list; each device found is added by OnBluetoothDeviceFound(). The
    // callback captures this pane, so the destructor has to detach it.
    case kConnectionBluetooth:
        nubo::devices::BluetoothDiscovery::Get().Start(
            this, [this](const CZR_DevicePortInfo& port) { OnBluetoothDeviceFound(port); });
        break;
    case kConnectionBluetoothLE: {
        // The devices LE discovery has seen so far, then each one it reports later.
        BluetoothDeviceList& le = BluetoothDeviceList::GetLE();
        // Takes over the shared LE list, replacing the callback of a previous owner. The new
        // callback holds a pointer to this pane until the destructor clears it.
        le.owner = this;
        le.deviceFound = [this](const BluetoothDeviceList::Entry& entry) {
            CZR_DevicePortInfo port;
            BluetoothDeviceList::MakePortRecord(entry, kConnectionBluetoothLE, port);
            OnBluetoothLeDeviceFound(port);
        };
        for (const BluetoothDeviceList::Entry& entry : le.Entries()) {
            auto port = std::make_unique<CZR_DevicePortInfo>();
            BluetoothDeviceList::MakePortRecord(entry, kConnectionBluetoothLE, *port);
            list.Add(std::move(port));
        }
        break;
    }
    case kConnectionLocalNetwork:
    case kConnectionAirPrint:
        ListNetworkPorts(kind);
        break;
    default:
        // TCP/IP is typed in.
        break;
    }
}

namespace {

// Air Print has slot 1 and other kinds fall into slot 0. A caller that may hold a kind without a
// browse has to check it first, as NetworkDiscoveryUnavailable() does; otherwise USB would read
// the state of the local network.
size_t BrowseSlot(int32_t kind)
{
    return kind == kConnectionAirPrint ? 1 : 0;
}

// The browser's services as port records of the kind, so a saved choice is found among them.
void ListBrowserPorts(const CZR_LocalNetworkServer& browser, int32_t kind, CZR_DevicePortList& list)
{
    (void)ListServices(browser, list);
    for (size_t i = 0; i < list.Count(); ++i)
        list.Get(i)->kind = kind;
}

} // namespace

bool CZR_NuboCutSettingsGeneralControls4::NetworkDiscoveryUnavailable(int32_t kind) const
{
    return (kind == kConnectionLocalNetwork || kind == kConnectionAirPrint) && m_networkUnavailable[BrowseSlot(kind)];
}

// Works in two steps: it lists the services the browser already holds, then starts a timed browse
// whose end is reported to OnNetworkPortsBrowsed(). If browsing is unavailable the list stays
// empty and the flag makes FillPortList() show a note instead.
void CZR_NuboCutSettingsGeneralControls4::ListNetworkPorts(int32_t kind)
{
    const size_t slot = BrowseSlot(kind);
    const auto which = kind == kConnectionAirPrint ? nubo::devices::NetworkBrowser::AirPrint
                                                   : nubo::devices::NetworkBrowser::CutterServices;
    m_networkUnavailable[slot] = !nubo::devices::NetworkBrowsingAvailable();
    CZR_LocalNetworkServer* browser = m_networkUnavailable[slot] ? nullptr : nubo::devices::MakeNetworkBrowser(which);
    if (!browser) {
        m_networkUnavailable[slot] = true;
        return;
    }
    // What the browser knows now is listed at once; a browse on its own thread brings the rest,
    // so the dialog never waits on the network.
    ListBrowserPorts(*browser, kind, PortListOf(kind));
    HWND owner = m_owner ? m_owner->GetWindow() : nullptr;
    const int code = kind == kConnectionAirPrint ? kAirPrintBrowsedCode : kLocalNetworkBrowsedCode;
    // The end of the browse comes back as a WM_COMMAND of the port list, with a notification code
    // that tells the two network kinds apart, and OnCommand() passes it on. Without an owner
    // window nobody could receive it, so no browse starts.
    if (owner)
        m_networkBrowse[slot].Start(which, owner, WM_COMMAND, MAKEWPARAM(kPortItem, code), 0, networkBrowseTimeMs);
}

// Replaces the first listing with what the browser knows after the browse. If the user has moved
// to another kind meanwhile, the ports are only kept: m_currentPorts differs, the box stays as it
// is, and a later switch back finds the list already filled.
void CZR_NuboCutSettingsGeneralControls4::OnNetworkPortsBrowsed(int32_t kind)
{
    const size_t slot = BrowseSlot(kind);
    // The daemon that the library talks to may be missing even where the library is installed.
    m_networkUnavailable[slot] = !m_networkBrowse[slot].Ran();
    CZR_DevicePortList& list = PortListOf(kind);
    list.Clear();
    const auto which = kind == kConnectionAirPrint ? nubo::devices::NetworkBrowser::AirPrint
                                                   : nubo::devices::NetworkBrowser::CutterServices;
    if (CZR_LocalNetworkServer* browser = m_networkUnavailable[slot] ? nullptr : nubo::devices::MakeNetworkBrowser(which))
        ListBrowserPorts(*browser, kind, list);
    if (m_currentPorts == &list)
        FillPortList();
}

void CZR_NuboCutSettingsGeneralControls4::OnBluetoothLeDeviceFound(const CZR_DevicePortInfo& port)
{
    // The list gets its own copy, since the record passed in belongs to the caller. The box is
    // redrawn only when LE is the kind on screen.
    PortListOf(kConnectionBluetoothLE).Add(std::make_unique<CZR_DevicePortInfo>(port));
    if (m_currentPorts == &PortListOf(kConnectionBluetoothLE))
        FillPortList();
}

void CZR_NuboCutSettingsGeneralControls4::OnBluetoothDeviceFound(const CZR_DevicePortInfo& port)
{
    PortListOf(kConnectionBluetooth).Add(std::make_unique<CZR_DevicePortInfo>(port));
    if (m_currentPorts == &PortListOf(kConnectionBluetooth))
        FillPortList();
}

namespace {

// If either record has a path, only paths count: "/dev/ttyUSB0" with number 3 does not match a
// record with number 3 and no path. Numbers decide when both paths are empty, and a number of 0 or
// less matches nothing, not even itself.
bool SamePort(const CZR_DevicePortInfo& a, const CZR_DevicePortInfo& b)
{
    // By device path first: the numbers of listed devices can repeat.
    if (!a.path.IsEmpty() || !b.path.IsEmpty())
        return !a.path.IsEmpty() && !b.path.IsEmpty() && a.path.ToWString() == b.path.ToWString();
    return a.number > 0 && a.number == b.number;
}

} // namespace

// Entry 0 is "<Auto Detect>", so entry n stands for m_shownPorts[n - 1]. With two listed ports and
// a saved one that is missing, the saved port becomes entry 3 and is selected. The selection is
// taken from the model's port, not from what was highlighted, so a refill caused by a late
// discovery result returns to the stored choice.
void CZR_NuboCutSettingsGeneralControls4::FillPortList()
{
    if (!m_currentPorts)
        return;
    CZR_NuboCutterSettings* model = GetModel();
    const CZR_DevicePortInfo* current = model ? &model->GetCurrentPort() : nullptr;
    // A saved port the system does not list now (unplugged, or a line the enumeration does not
    // know) stays a choice, so opening the dialog and cutting never loses it.
    m_savedPort.reset();
    // A port saved for another connection kind is not carried into this list.
    if (current && current->HasPort() && current->kind == model->connection_type) {
        bool listed = false;
        for (size_t i = 0; i < m_currentPorts->Count() && !listed; ++i)
            listed = SamePort(*m_currentPorts->Get(i), *current);
        // A separate copy, so the shown entry does not depend on the model's record, which storing
        // a port replaces.
        if (!listed)
            m_savedPort = std::make_unique<CZR_DevicePortInfo>(*current);
    }
    if (HWND list = portList.GetWindow())
        SendMessageW(list, CB_RESETCONTENT, 0, 0);
    m_shownPorts.clear();
    portList.AddStringId(kTextAutoDetect);
    int selection = 0;
    for (size_t i = 0; i < m_currentPorts->Count(); ++i) {
        const CZR_DevicePortInfo* record = m_currentPorts->Get(i);
        portList.AddString(GetDisplayName(*record).c_str());
        m_shownPorts.push_back(record);
        // The first match wins, because a selection other than 0 stops the comparison. The added 1
        // skips the "<Auto Detect>" entry.
        if (selection == 0 && current && current->HasPort() && SamePort(*record, *current))
            selection = static_cast<int>(i) + 1;
    }
    if (m_savedPort) {
        portList.AddString(GetDisplayName(*m_savedPort).c_str());
        m_shownPorts.push_back(m_savedPort.get());
        selection = static_cast<int>(m_shownPorts.size());
    }
    // Past every port, so choosing it keeps "<Auto Detect>".
    CZR_NuboCutterSettings* shownModel = GetModel();
    // This entry has no record in m_shownPorts. After two ports it is entry 3, which lies beyond
    // the size of 2, so StorePortSelection() reads it as no port.
    if (shownModel && NetworkDiscoveryUnavailable(shownModel->connection_type))
        portList.AddString(kTextDiscoveryUnavailable);
    portList.SetSelection(selection);
}

// The new kind goes into the model first because FillPortList() compares the saved port with
// connection_type. The ports must then be listed before the box is filled from them.
void CZR_NuboCutSettingsGeneralControls4::OnConnectionSelected()
{
    const int selection = connectionList.GetSelection(nullptr);
    if (selection < 0 || selection >= static_cast<int>(m_kinds.size()))
        return;
    const int32_t kind = m_kinds[static_cast<size_t>(selection)];
    if (CZR_NuboCutterSettings* model = GetModel())
        model->connection_type = kind;
    ShowConnectionKind(kind);
    RefreshPorts(kind, false);
    FillPortList();
}

// Searches again even when ports are already known. It also makes the list of the model's kind
// current, which matters where there is no connection list and SyncToolPresets() has just shown
// the USB kind.
void CZR_NuboCutSettingsGeneralControls4::RefreshPortList()
{
    CZR_NuboCutterSettings* model = GetModel();
    const int32_t kind = model ? model->connection_type : kConnectionUsb;
    RefreshPorts(kind, true);
    m_currentPorts = &PortListOf(kind);
    FillPortList();
}

// Returns false when there is no model or the TCP/IP address is empty; in the second case the
// address stored before stays. For the other kinds the selection counts from 1, as entry 0 is
// "<Auto Detect>", and a selection outside the records means no port.
bool CZR_NuboCutSettingsGeneralControls4::StorePortSelection()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!model)
        return false;
    if (model->connection_type == kConnectionTcp) {
        WideStringBuffer address;
        addressEdit.GetText(address);
        if (address.IsEmpty())
            return false;
        CZR_DevicePortInfo record(kConnectionTcp);
        record.path.AssignString(address);
        model->SetCurrentPort(&record);
        return true;
    }
    const int selection = portList.GetSelection(nullptr);
    const CZR_DevicePortInfo* chosen = selection >= 1 && selection <= static_cast<int>(m_shownPorts.size())
                                           ? m_shownPorts[static_cast<size_t>(selection - 1)]
                                           : nullptr;
    // Serial and parallel ports can also be typed into the box, so the text may overrule the
    // selected entry.
    if (model->connection_type == kConnectionSerial || model->connection_type == kConnectionParallel)
        chosen = TypedPortOr(chosen, model->connection_type);
    // "<Auto Detect>" keeps no port: the finder searches again at the next cut.
    model->SetCurrentPort(chosen);
    return true;
}

namespace {

// Removes spaces, tabs and line ends from both ends and keeps those inside. Text made only of such
// characters becomes empty, which TypedPortOr() treats as nothing typed.
std::u16string Trimmed(std::u16string text)
{
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

} // namespace

// Empty text keeps the selected entry, the "<Auto Detect>" text gives null, and the exact text of
// a shown port gives that port. Anything else becomes a new record: "ttyUSB0" turns into
// "/dev/ttyUSB0", while a name that starts with a slash is taken as it is. The new record belongs
// to m_typedPort and the pointer holds only until the next typed port replaces it.
const CZR_DevicePortInfo* CZR_NuboCutSettingsGeneralControls4::TypedPortOr(const CZR_DevicePortInfo* chosen,
                                                                           int32_t kind)
{
    HWND box = portList.GetWindow();
    if (!box)
        return chosen;
    char16_t buffer[kTypedPortUnits] = {};
    GetWindowTextW(box, buffer, kTypedPortUnits);
    const std::u16string typed = Trimmed(buffer);
    // Typing selects the first entry the text begins, so the text, not the selection, says
    // what the user chose; an entry's own text (picked from the list) keeps that entry.
    if (typed.empty() || typed == WideStringBuffer(kTextAutoDetect).ToWString())
        return typed.empty() ? chosen : nullptr;
    for (const CZR_DevicePortInfo* shown : m_shownPorts)
        if (GetDisplayName(*shown) == typed)
            return shown;
    m_typedPort = std::make_unique<CZR_DevicePortInfo>(kind);
    // Outside the numbered ports, so the record counts as a chosen port and names its path.
    m_typedPort->number = kTypedPortNumber;
    // A bare name ("ttyUSB0", "cutter") is a device file of /dev.
    m_typedPort->path.Assign((typed.front() == u'/' ? typed : u"/dev/" + typed).c_str());
    return m_typedPort.get();
}

void CZR_NuboCutSettingsGeneralControls4::StoreModelSelection()
{
    // With fewer than two entries there is nothing to choose, and the model index is left alone.
    if (!modelList.GetWindow() || SendMessageW(modelList.GetWindow(), CB_GETCOUNT, 0, 0) < 2)
        return;
    const int selection = modelList.GetSelection(nullptr);
    if (selection >= 0)
        SetModelIndex(selection);
}

// Carries a change of model through the controls that depend on it. The index is set first so that
// the lists are refilled for the new model, and the connection is selected again because refilling
// its box dropped the selection.
void CZR_NuboCutSettingsGeneralControls4::OnModelSelected()
{
    const int selection = modelList.GetSelection(nullptr);
    if (selection < 0)
        return;
    SetModelIndex(selection);
    m_modelIndex = selection;
    FillConnectionList();
    FillToolList();
    if (CZR_NuboCutterSettings* model = GetModel()) {
        connectionList.SetSelection(IndexOfConnectionKind(model->connection_type));
        OnConnectionSelected();
    }
    if ((firstMask & kHasHolder) && m_cutter) {
        // The box is emptied first so the blades of the previous model do not stay beside the new
        // ones.
        if (HWND list = holderList.GetWindow())
            SendMessageW(list, CB_RESETCONTENT, 0, 0);
        m_cutter->FillBladeCombo(&holderList);
    }
    // Sets the new speed and pressure ranges before the tool values are loaded into the sliders
    // that use them.
    OnModelChanged();
    // The qualified call reloads the material part alone. This class's own version would also
    // reload the ports, cut mode and end action.
    CZR_NuboCutSettingsMaterialControls4::SyncToolPresets();
    OnMaterialChanged();
    OnCutModeSelected();
}

void CZR_NuboCutSettingsGeneralControls4::UpdateSpeedText()
{
    if (m_cutter && speedSlider.GetWindow())
        ShowSpeedText(speedText, SliderPosition(speedSlider));
}

// Fetches the ranges of the cutter again and fits the sliders to them. Without material controls
// only the stored ranges change, since there are no sliders to adjust.
void CZR_NuboCutSettingsGeneralControls4::OnModelChanged()
{
    if (!m_cutter)
        return;
    int32_t low = 1, high = 1;
    m_cutter->GetSpeedRange(&low, &high);
    SetSpeedRange(low, high);
    m_cutter->GetPressureRange(&low, &high);
    SetPressureRange(low, high);
    if (!(firstMask & kHasMaterialControls))
        return;
    ShowSpeedText(speedText, SliderPosition(speedSlider));
    if (m_cutter->capabilities2 & kHasUpSpeedSlider)
        ShowSpeedText(upSpeedText, SliderPosition(upSpeedSlider));
    if (HWND slider = pressureSlider.GetWindow()) {
        SendMessageW(slider, TBM_SETRANGE, TRUE,
                     MAKELPARAM(static_cast<WORD>(m_pressureLow), static_cast<WORD>(m_pressureHigh)));
        // A position above the new top is pulled down to it: 30 becomes 20 when the range now ends
        // at 20. The text is written from the same limited value, so slider and text agree.
        const int32_t position = std::min(SliderPosition(pressureSlider), m_pressureHigh);
        pressureSlider.SetPosition(position);
        ShowPressureText(position);
    }
    UpdateSpeedText();
}

// The sliders can be moved only while the software sets speed and force.
void CZR_NuboCutSettingsGeneralControls4::OnSoftwareSpeedToggled()
{
    const bool on = IsChecked(softwareSpeed);
    EnableSliders(on);
    if (CZR_NuboCutterSettings* model = GetModel())
        model->use_software_speedforce = on;
}

// The mode goes to the driver when there is one and otherwise straight into the model, then to the
// preview. No selection, or one beyond m_cutModes, changes nothing.
void CZR_NuboCutSettingsGeneralControls4::OnCutModeSelected()
{
    const int entry = cutModeList.GetSelection(nullptr);
    if (entry < 0 || entry >= static_cast<int>(m_cutModes.size()))
        return;
    const int32_t mode = m_cutModes[static_cast<size_t>(entry)];
    if (m_driver)
        m_driver->SetCutMode(mode);
    else if (CZR_NuboCutterSettings* model = GetModel())
        model->cutmode = static_cast<CZR_NuboCutterSettings::CUTMODE_TYPE>(mode);
    if (CZR_NuboControlCutPreviewData* data = GetPreviewData())
        data->SetCutMode(mode);
    OnToolValuesShown();
}

// Selects the mode as if the user had picked it. A mode this pane does not list is ignored.
void CZR_NuboCutSettingsGeneralControls4::SetCutMode(int32_t mode)
{
    const auto found = std::find(m_cutModes.begin(), m_cutModes.end(), mode);
    if (found == m_cutModes.end())
        return;
    cutModeList.SetSelection(static_cast<int>(found - m_cutModes.begin()));
    OnCutModeSelected();
    // OnCutModeSelected() hands the mode to the driver alone when there is one, so the model is
    // set here as well.
    if (CZR_NuboCutterSettings* model = GetModel())
        model->cutmode = static_cast<CZR_NuboCutterSettings::CUTMODE_TYPE>(mode);
}

// Selects the stored mode, or the first entry when the stored mode is not listed, and then applies
// that entry.
void CZR_NuboCutSettingsGeneralControls4::LoadCutMode()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!model)
        return;
    const auto found = std::find(m_cutModes.begin(), m_cutModes.end(), static_cast<int32_t>(model->cutmode));
    cutModeList.SetSelection(found == m_cutModes.end() ? 0 : static_cast<int>(found - m_cutModes.begin()));
    if ((firstMask & kCutModeToPreview) && GetPreviewData())
        GetPreviewData()->SetCutMode(model->cutmode);
    // Must come after the stored mode has been read for the list and the preview.
    // OnCutModeSelected() then applies the mode of the selected entry; without a driver that
    // writes it straight back into the model.
    model->cutmode = CZR_NuboCutterSettings::CUTMODE_WYSIWYG;
    OnCutModeSelected();
}

void CZR_NuboCutSettingsGeneralControls4::ResetCutMode()
{
    // Entry 0 is CUTMODE_WYSIWYG, which AttachGeneralControls() adds first.
    cutModeList.SetSelection(0);
    OnCutModeSelected();
}

// Translates the rate into a list position, so the entries have to run from 4800 at 0 to 115200 at
// 7. A rate not named here, such as 2400, shows as 9600 at position 1, as does a missing model;
// the stored rate is not changed.
int CZR_NuboCutSettingsGeneralControls4::SelectBaudRate()
{
    CZR_NuboCutterSettings* model = GetModel();
    const int32_t baud = model ? model->comm_params.baudRate : 9600;
    int entry = 1;
    switch (baud) {
    case 4800:
        entry = 0;
        break;
    case 14400:
        entry = 2;
        break;
    case 19200:
        entry = 3;
        break;
    case 28800:
        entry = 4;
        break;
    case 38400:
        entry = 5;
        break;
    case 57600:
        entry = 6;
        break;
    case 115200:
        entry = 7;
        break;
    default:
        break;
    }
    baudRateList.SetSelection(entry);
    return entry;
}

void CZR_NuboCutSettingsGeneralControls4::OnEndActionSelected()
{
    ShowControl(advanceEdit, endActionList.GetSelection(nullptr) == CZR_NuboCutterSettings::kAfterCutAdvance);
}

int CZR_NuboCutSettingsGeneralControls4::SetUnits(int unitCode)
{
    const int unit = CZR_NuboCutSettingsMaterialControls4::SetUnits(unitCode);
    if ((firstMask & kHasEndAction) && advanceEdit.GetWindow())
        advanceEdit.SetUnit(unit, false);
    return unit;
}

bool CZR_NuboCutSettingsGeneralControls4::OnScroll(HWND slider)
{
    return (firstMask & kHasMaterialControls) && CZR_NuboCutSettingsMaterialControls4::OnScroll(slider);
}

// True means the material controls took the value. The two boxes handled here still give false. An
// advance that cannot be read or is not finite is left as typed, while an address is stored as
// soon as it is reported.
bool CZR_NuboCutSettingsGeneralControls4::OnEditValue(int code, HWND window)
{
    if (CZR_NuboCutSettingsMaterialControls4::OnEditValue(code, window))
        return true;
    if (window && window == advanceEdit.GetWindow()) {
        double value = 0.0;
        if (advanceEdit.GetDouble(value) && std::isfinite(value))
            advanceEdit.SetDouble(value, 0, 3, true);
    } else if (window && window == addressEdit.GetWindow()) {
        StorePortSelection();
    }
    return false;
}

// The material controls see the command first. The lists handled here claim all their
// notifications but act only on a changed selection, so opening or closing one has no effect.
bool CZR_NuboCutSettingsGeneralControls4::OnCommand(int id, int code)
{
    if ((firstMask & kHasMaterialControls) && CZR_NuboCutSettingsMaterialControls4::OnCommand(id, code))
        return true;
    const bool selectionChanged = code == CBN_SELCHANGE;
    switch (id) {
    case kMirrorHItem:
        OnMirrorH();
        return true;
    case kCutSelectionItem:
        OnCutSelectionOnly();
        return true;
    case kRefreshItem:
        RefreshPortList();
        return true;
    case kModelItem:
        if (selectionChanged)
            OnModelSelected();
        return true;
    case kSoftwareSpeedItem:
        OnSoftwareSpeedToggled();
        return true;
    case kCutModeItem:
        if (selectionChanged)
            OnCutModeSelected();
        return true;
    case kTestConnectionItem:
        TestConnection();
        return true;
    case kSettingsItem:
        OnSettingsButton();
        return true;
    case kConnectionItem:
        if (selectionChanged)
            OnConnectionSelected();
        return true;
    case kEndActionItem:
        if (selectionChanged)
            OnEndActionSelected();
        return true;
    // The end of a network browse arrives under the port list's id too; the code tells it from a
    // choice by the user.
    case kPortItem:
        if (selectionChanged)
            OnPortSelected();
        else if (code == kLocalNetworkBrowsedCode)
            OnNetworkPortsBrowsed(kConnectionLocalNetwork);
        else if (code == kAirPrintBrowsedCode)
            OnNetworkPortsBrowsed(kConnectionAirPrint);
        return true;
    case kTestCutItem:
        OnTestCut();
        return true;
    case kMirrorVItem:
        OnMirrorV();
        return true;
    default:
        return false;
    }
}

// Loads the model into the controls. Units come first so the advance box has its unit before its
// amount is written; a pane without a document uses inches. Without a model nothing is touched.
void CZR_NuboCutSettingsGeneralControls4::SyncToolPresets()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!model)
        return;
    SetUnits(m_document ? m_document->GetUnits() : kDocumentUnitsInches);
    if (firstMask & kHasModelList)
        SelectCurrentModel();
    if (firstMask & kHasMaterialControls)
        CZR_NuboCutSettingsMaterialControls4::SyncToolPresets();
    // The address is read from the TCP/IP slot even when another connection is in use, so it is
    // already there when the user switches to TCP/IP.
    const CZR_DevicePortInfo& tcp = model->ports[CZR_NuboCutterSettings::PORT_TCPIP];
    if (firstMask & kHasConnectionList) {
        connectionList.SetSelection(IndexOfConnectionKind(model->connection_type));
        addressEdit.SetText(tcp.path.GetText() ? tcp.path.GetText() : u"", true);
        ShowConnectionKind(model->connection_type);
    } else {
        // Without a connection list, the port list is shown rather than the address box.
        // RefreshPortList() below then picks the ports of the model's own kind.
        ShowConnectionKind(kConnectionUsb);
    }
    if (firstMask & kHasPorts) {
        RefreshPortList();
        addressEdit.SetText(tcp.path.GetText() ? tcp.path.GetText() : u"", true);
    }
    if (firstMask & kHasCutMode)
        LoadCutMode();
    if (firstMask & kHasCutSelection)
        SetChecked(cutSelection, model->cut_sel);
    if (firstMask & kHasMirror) {
        SetChecked(mirrorH, model->cut_mirrorh);
        SetChecked(mirrorV, model->cut_mirrorv);
    }
    if (firstMask & kHasMaterialControls) {
        UpdateSpeedText();
        if (firstMask & kHasSoftwareSpeed) {
            SetChecked(softwareSpeed, model->use_software_speedforce);
            EnableSliders(model->use_software_speedforce);
        } else {
            // With no checkbox to turn it on, software control is switched on here; otherwise the
            // sliders would stay disabled with no way to enable them.
            model->use_software_speedforce = true;
            EnableSliders(true);
        }
    }
    if (firstMask & kHasEndAction) {
        endActionList.SetSelection(model->aftercut);
        if (advanceEdit.GetWindow())
            advanceEdit.SetDouble(model->aftercut_advance * unitFactor, 0, 2, true);
        ShowControl(advanceEdit, model->aftercut == CZR_NuboCutterSettings::kAfterCutAdvance);
    }
}

// Returns false only when the material controls refuse a value, and that happens before anything
// else here is stored. An empty TCP/IP address does not fail the call; the stored address simply
// stays. Lists without a selection leave their setting as it was.
bool CZR_NuboCutSettingsGeneralControls4::StoreControlsToTool()
{
    CZR_NuboCutterSettings* model = GetModel();
    if (!model)
        return true;
    if (firstMask & kHasMaterialControls) {
        if (!CZR_NuboCutSettingsMaterialControls4::StoreControlsToTool())
            return false;
        if ((firstMask & kHasSoftwareSpeed) && softwareSpeed.GetWindow())
            model->use_software_speedforce = IsChecked(softwareSpeed);
    }
    if (firstMask & kHasModelList)
        StoreModelSelection();
    if (firstMask & kHasCutMode) {
        const int entry = cutModeList.GetSelection(nullptr);
        if (entry >= 0 && entry < static_cast<int>(m_cutModes.size()))
            model->cutmode = static_cast<CZR_NuboCutterSettings::CUTMODE_TYPE>(m_cutModes[static_cast<size_t>(entry)]);
    }
    if ((firstMask & kHasCutSelection) && cutSelection.GetWindow())
        model->cut_sel = IsChecked(cutSelection);
    if ((firstMask & kHasMirror) && mirrorH.GetWindow()) {
        model->cut_mirrorh = IsChecked(mirrorH);
        model->cut_mirrorv = IsChecked(mirrorV);
    }
    // The connection kind has to be stored before the port, because StorePortSelection() uses it
    // to choose between the typed address and the port list.
    if (firstMask & kHasConnectionList) {
        const int selection = connectionList.GetSelection(nullptr);
        if (selection >= 0 && selection < static_cast<int>(m_kinds.size()))
            model->connection_type = m_kinds[static_cast<size_t>(selection)];
    }
    if (firstMask & kHasPorts)
        StorePortSelection();
    if (firstMask & kHasEndAction) {
        const int action = endActionList.GetSelection(nullptr);
        if (action >= 0)
            model->aftercut = action;
        double amount = 0.0;
        // An unreadable or non-finite amount keeps the stored advance, and the test of unitFactor
        // prevents a division by zero.
        if (advanceEdit.GetWindow() && advanceEdit.GetDouble(amount) && std::isfinite(amount) && unitFactor > 0.0)
            model->aftercut_advance = amount / unitFactor;
    } else {
        // A pane without the end action controls always stores rewind, replacing an action that
        // was set elsewhere.
        model->aftercut = CZR_NuboCutterSettings::kAfterCutRewind;
    }
    return true;
}

// True means that a test was run, not that it succeeded; the outcome is in lastTestResult. False
// means there was no driver or owner, the user cancelled, or the port was refused, and only a
// refusal sets lastTestResult.
bool CZR_NuboCutSettingsGeneralControls4::TestConnection()
{
    if (!m_driver || !m_owner)
        return false;
    CZR_NuboTestConnectionDialog question;
    if (question.RunModal(kTestConnectionTemplate, m_owner->GetWindow()) != IDOK)
        return false;
    // The model and port on screen are stored first so the test uses them rather than the ones
    // saved earlier. They stay stored after the test.
    if (firstMask & kHasModelList)
        StoreModelSelection();
    if (firstMask & kHasPorts)
        StorePortSelection();
    if (!ConfirmSerialPort(m_owner->GetWindow(), GetModel(), u"Test Connection", true)) {
        lastTestResult = kConnectionTestPortRefused;
        return false;
    }
    // Disabled while the test runs so that another click cannot start a second one.
    if (testConnectionButton.GetWindow())
        testConnectionButton.Enable(false);
    // Cleared so that a report left from an earlier test is not shown as the result of this one.
    m_driver->testReport.clear();
    lastTestResult = RunConnectionTest(m_owner->GetWindow(), m_driver, m_document, testConnectionTimeoutMs);
    if (testConnectionButton.GetWindow())
        testConnectionButton.Enable(true);
    // What was sent and what came of it, or why nothing was: a test that ends without a word
    // leaves the user guessing whether it ran at all.
    lastTestReport.clear();
    if (lastTestResult == kConnectionTestDone) {
        lastTestReport = m_driver->testReport;
    } else if (lastTestResult == kConnectionTestTimedOut) {
        const WideStringBuffer text(kTestTimedOutText);
        lastTestReport = text.GetText() ? text.GetText() : u"";
    }
    // The report is passed as an argument of "%s", so percent signs in it are not read as format
    // codes. Results other than done and timed out leave it empty and show no box here.
    if (!lastTestReport.empty())
        MessageBoxText(m_owner->GetWindow(), u"Test Connection", u"%s", lastTestReport.c_str());
    return true;
}
