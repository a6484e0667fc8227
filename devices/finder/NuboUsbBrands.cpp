#include "devices/finder/NuboUsbBrands.h"

#include "devices/base/NuboLog.h"
#include "devices/transports/GenericBridgeChips.h"
#include "devices/transports/GenericComIO.h"

#include <vector>

namespace {

constexpr int kFtdiVendor = 0x0403;
constexpr int kFtdiProduct = 0x6001;
constexpr int kStVendor = 0x0483;
constexpr int kTavixVendor = 0x0F0B;
constexpr int kGraphtecVendor = 0x0B4D;

// The searches of one FindDevice call: the finder, the cutter and the two values of the cutter's
// current model that steer the order.
class Search {
public:
    Search(CZR_NuboUsb_Base& finder, CZR_NuboCutter* cutter, int position, int kind)
        : f(finder), c(cutter), position(position), kind(kind)
    {
    }

    bool Serial(int vendorId, int productId) { return f.FindSerialBridge(c, vendorId, productId, u""); }
    bool Ftdi232() { return f.FindFtdi(c, kFtdiVendor, kFtdiProduct, u""); }
    bool Serial232() { return Serial(kFtdiVendor, kFtdiProduct); }
    bool Cdc() { return f.FindCdc(c); }
    bool Ch341() { return f.FindCh341Serial(c); }
    bool Printer(int vendorId, int productId) { return f.FindUsbPrinter(c, vendorId, productId, u""); }
    bool Printers(const std::vector<UsbIds>& ids, bool withLog) { return f.FindPrinterIds(c, ids, withLog); }
    bool Bt(const char16_t* text) { return f.FindBluetooth(c, text); }
    bool BtLE(const char16_t* text) { return f.FindBluetoothLE(c, text); }
    bool Lan() { return f.FindLocalNetwork(c); }
    bool AirPrint() { return f.FindAirPrint(); }
    bool Known1() { return f.FindKnownUsbPrinter(c); }
    bool Known2() { return f.FindKnownUsbPrinter2(c); }
    bool Raw(int vendorId, int productId) { return f.FindPrinterRaw(c, vendorId, productId); }

    bool Usb() const { return kind == kConnectionUsb; }
    bool SerialKind() const { return kind == kConnectionSerial; }
    bool BluetoothKind() const { return kind == kConnectionBluetooth; }
    bool Network() const { return kind == kConnectionLocalNetwork; }

    // Logs the failure line (when there is one) and answers false.
    bool Fail(const char* line = "No devices found")
    {
        if (line && f.log)
            f.log->Printf("%s", line);
        return false;
    }

    CZR_NuboUsb_Base& f;
    CZR_NuboCutter* c;
    int position;
    int kind;
};

// The common frame of a search: the finder keeps the cutter; without one nothing is found; the
// saved port comes first.
struct Frame {
    Frame(CZR_NuboUsb_Base& finder, CZR_NuboCutter* cutter, int position, int kind)
        : search(finder, cutter, position, kind)
    {
        finder.owner = cutter;
        if (!cutter)
            state = kNoCutter;
        else if (finder.MakeTransportForPort(cutter))
            state = kFound;
    }
    enum { kSearch, kFound, kNoCutter } state = kSearch;
    Search search;
};

// A brand FindDevice: the frame, then the brand's searches (body), stopping at the first success.
template <class Body>
bool RunSearch(CZR_NuboUsb_Base& finder, CZR_NuboCutter* cutter, int position, int kind, Body body)
{
    Frame frame(finder, cutter, position, kind);
    if (frame.state == Frame::kNoCutter)
        return false;
    if (frame.state == Frame::kFound)
        return true;
    return body(frame.search);
}

// The body may hold commas of its own, so it comes as the variable part.
#define NUBO_FIND(cls, ...)                                                                                            \
    bool cls::FindDevice(CZR_NuboCutter* cutter)                                                                       \
    {                                                                                                                  \
        return RunSearch(*this, cutter, ModelIndexOf(cutter),                                                          \
                         ConnectionKindOf(cutter), [&](Search & s) -> bool __VA_ARGS__);                               \
    }

// The printer lists several brands share, by model position.
std::vector<UsbIds> PrinterListA(int position)
{
    std::vector<UsbIds> ids;
    if (position == 10 || position == 11)
        ids.push_back({kStVendor, 0x5750});
    if (position == 14)
        ids.insert(ids.end(), {{kTavixVendor, 0x002F}, {kTavixVendor, 0x0030}});
    ids.insert(ids.end(), {{0x7447, 0x5419}, {kStVendor, 0x5750}, {0x043D, 0x01A4}, {0x1A86, 0x7523}});
    return ids;
}

std::vector<UsbIds> PrinterListB(int position)
{
    std::vector<UsbIds> ids{{0x1A86, 0x7523}};
    if (position == 10 || position == 11)
        ids.push_back({kStVendor, 0x5750});
    if (position == 14)
        ids.insert(ids.end(), {{kTavixVendor, 0x002F}, {kTavixVendor, 0x0030}});
    ids.insert(ids.end(), {{0x7447, 0x5419}, {0x043D, 0x01A4}});
    return ids;
}

std::vector<UsbIds> PrinterListC(int position)
{
    std::vector<UsbIds> ids{{kStVendor, 0x5448}};
    if (position == 14)
        ids.insert(ids.end(), {{kTavixVendor, 0x002F}, {kTavixVendor, 0x0030}});
    ids.insert(ids.end(), {{0x7447, 0x5419}, {0x043D, 0x01A4}});
    return ids;
}

std::vector<UsbIds> PrinterListD(int position)
{
    std::vector<UsbIds> ids;
    if (position == 7)
        ids.push_back({kStVendor, 0x5740});
    if (position >= 10 && position <= 13)
        ids.push_back({kStVendor, 0x5750});
    if (position == 14)
        ids.insert(ids.end(), {{kTavixVendor, 0x002F}, {kTavixVendor, 0x0030}});
    ids.insert(ids.end(), {{0x7447, 0x5419}, {0x043D, 0x01A4}});
    return ids;
}

const std::vector<UsbIds> kPrinterListE = {
    {kGraphtecVendor, 0x1112}, {kGraphtecVendor, 0x1111}, {kGraphtecVendor, 0x1113}, {kGraphtecVendor, 0x111E},
    {kGraphtecVendor, 0x1128}, {0x067B, 0x2305},          {0x03F0, 0x3817}};

// The Tavix products asked first, by model position.
std::vector<int> TavixProducts(int position)
{
    switch (position) {
    case 0:
        return {0x801A};
    case 1:
        return {0x800A, 0x0032};
    case 2:
        return {0x8011, 0x0011, 0x0031};
    case 3:
    case 5:
        return {0x8013, 0x0013};
    case 4:
        return {0x8011, 0x0011};
    case 6:
        return {0x801B, 0x001B};
    case 7:
    case 9:
        return {0x801C, 0x001C, 0x801E, 0x001E};
    case 8:
        return {0x801D, 0x001D};
    case 10:
        return {0x8014, 0x0014};
    case 11:
        return {0x8002, 0x0002};
    case 12:
        return {0x8007, 0x0007};
    case 13:
        return {0x800B, 0x000B};
    case 14:
        return {0x801F, 0x000B};
    case 15:
        return {0x8020, 0x000B};
    case 16:
        return {0x800C, 0x000C};
    case 17:
        return {0x8015, 0x0015};
    case 18:
        return {0x8022, 0x0022};
    case 19:
        return {0x8021, 0x0021};
    case 20:
    case 21:
        return {0x800E, 0x000E};
    case 22:
        return {0x8009, 0x0009};
    case 24:
        return {0x8003, 0x0003};
    case 25:
        return {0x8004, 0x0004};
    default:
        return {};
    }
}

std::vector<UsbIds> TavixPrinterList(int position)
{
    std::vector<UsbIds> ids;
    for (int product : TavixProducts(position))
        ids.push_back({kTavixVendor, product});
    if (position == 16 || position == 17)
        ids.push_back({0x04B8, 0x0007});
    ids.insert(ids.end(), {{kTavixVendor, 0x8003}, {kTavixVendor, 0x0003}});
    return ids;
}

std::vector<UsbIds> GraphtecPrinterList(int position)
{
    std::vector<int> first;
    switch (position) {
    case 0:
    case 1:
        first = {0x110A};
        break;
    case 2:
        first = {0x111A};
        break;
    case 3:
        first = {0x1110};
        break;
    case 4:
        first = {0x1115, 0x1114};
        break;
    case 5:
        first = {0x1122, 0x1130};
        break;
    case 6:
        first = {0x1119, 0x1126, 0x1101, 0x110F};
        break;
    default:
        break;
    }
    std::vector<UsbIds> ids;
    for (int product : first)
        ids.push_back({kGraphtecVendor, product});
    // Any Graphtec printer-class device before the rest of the list.
    ids.push_back({kGraphtecVendor, 0});
    for (int product :
         {0x110A, 0x111A, 0x1110, 0x110D, 0x1114, 0x1126, 0x1122, 0x1115, 0x1130, 0x1119, 0x1101, 0x1112, 0x1113}) {
        ids.push_back({kGraphtecVendor, product});
    }
    ids.push_back({kTavixVendor, 0x8013});
    for (int product : {0x1118, 0x110F, 0x1109, 0x111C, 0x111D, 0x1121})
        ids.push_back({kGraphtecVendor, product});
    return ids;
}

// The model-position part of the USB searches of the Goldcut, Secabo and Orvane finders, then the
// three searches every position ends with.
bool SerialBridgesTail(Search& s)
{
    return s.Serial232() || s.Ftdi232() || s.Ch341();
}

// A saved USB port reopened as a serial port.
bool ReopenAsSerial(CZR_NuboUsb_Base& finder, const CZR_DevicePortInfo& record)
{
    return finder.MakeSerial(record);
}

} // namespace

NUBO_FIND(CZR_NuboUsb_AmCoZa, {
    if (s.Serial232() || s.Raw(kStVendor, 0x5448) || s.Cdc() || s.Ftdi232() || s.Ch341())
        return true;
    return s.Network() && s.Lan();
})

NUBO_FIND(CZR_NuboUsb_AnaGraph, {
    if (s.Serial232() || s.Printers(PrinterListA(s.position), false) || s.Cdc() || s.Ftdi232() || s.Ch341())
        return true;
    return s.Network() && s.Lan();
})

NUBO_FIND(CZR_NuboUsb_Asc365, {
    if (s.Usb())
        return s.Printers(PrinterListB(s.position), false) || s.Serial232() || s.Ftdi232() || s.Cdc() || s.Ch341();
    if (s.SerialKind())
        return s.Serial232();
    return s.Network() && s.Lan();
})

NUBO_FIND(CZR_NuboUsb_BlackCat, {
    if (s.Usb())
        return s.Serial232() || s.Ftdi232() || s.Ch341();
    if (s.BluetoothKind())
        return s.Bt(u"serial over bluetooth");
    return s.Network() && s.Lan();
})

NUBO_FIND(CZR_NuboUsb_Calortrans, {
    bool found = false;
    if (s.Usb())
        found = s.Serial232() || s.Ftdi232() || s.Ch341();
    else if (s.SerialKind())
        found = (s.position == 7 && s.Serial(kStVendor, 0x5740)) || s.Serial232();
    else if (s.Network())
        found = s.Lan();
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_CutOk, { return (s.Network() && s.Lan()) || s.Printer(0x4348, 0x5584); })

NUBO_FIND(CZR_NuboUsb_Ecraft, {
    if (s.Usb())
        return s.f.FindCp210x(s.c, 0x10C4, 0xEA60, u"");
    return s.Network() && s.Lan();
})

NUBO_FIND(CZR_NuboUsb_Morlin, {
    if (s.Serial232() || s.Printers(PrinterListC(s.position), false) || s.Cdc() || s.Ftdi232() || s.Ch341())
        return true;
    return s.Network() && s.Lan();
})

NUBO_FIND(CZR_NuboUsb_FocusBinding, {
    if (s.Serial232() || s.Known1() || s.Cdc() || s.Ftdi232() || s.Ch341())
        return true;
    return s.Network() && s.Lan();
})

bool CZR_NuboUsb_Peldra::FindDevice(CZR_NuboCutter* cutter)
{
    Close();
    if (log)
        log->Printf("FindDevice");
    owner = cutter;
    if (!cutter) {
        if (log)
            log->Printf("No Cutter");
        return false;
    }
    if (MakeTransportForPort(cutter))
        return true;
    Search s(*this, cutter, ModelIndexOf(cutter), ConnectionKindOf(cutter));
    bool found = false;
    switch (s.kind) {
    case kConnectionUsb:
        found = s.f.FindCh375(cutter, 0x4348, 0x5537, u"") || s.Serial232() || s.Ftdi232();
        break;
    case kConnectionBluetooth:
        found = s.Bt(u"serial over bluetooth");
        break;
    case kConnectionLocalNetwork:
        found = s.Lan();
        break;
    case kConnectionTcp: {
        // No address is built in: the search goes to the host the user saved for the model.
        CZR_DeviceModelConnection connection;
        if (GetCutterModelConnection(cutter, connection))
            found = FindTcp(cutter, connection.port.path.GetText(), 80);
        break;
    }
    case kConnectionBluetoothLE:
        found = s.BtLE(u"CUTTER BLE");
        break;
    default:
        break;
    }
    if (found)
        return true;
    if (log) {
        log->Printf("No Cutter Found");
        log->RequestDatedSwitch();
        log->Printf("End");
    }
    return false;
}

NUBO_FIND(CZR_NuboUsb_Tavix, {
    if (s.Network() && s.Lan())
        return true;
    return s.Printers(TavixPrinterList(s.position), true) || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_TavixIVorn, {
    if (s.Network() && s.Lan())
        return true;
    if (s.kind == kConnectionAirPrint && s.AirPrint())
        return true;
    return s.Printers({{kTavixVendor, 0x8019}, {kTavixVendor, 0x8101}}, false);
})

NUBO_FIND(CZR_NuboUsb_Goldcut, {
    bool found = false;
    if (s.Usb()) {
        switch (s.position) {
        case 0:
        case 1:
        case 2:
        case 5:
        case 6:
            found = s.Serial232();
            break;
        case 4:
            found = s.Known1() || s.Serial232() || s.Ftdi232();
            break;
        case 9:
            found = s.Cdc();
            break;
        case 10:
        case 11:
        case 14:
            found = s.Known1();
            break;
        default:
            break;
        }
        found = found || SerialBridgesTail(s);
    } else if (s.SerialKind()) {
        found = s.Serial232();
    } else if (s.Network()) {
        found = s.Lan();
    }
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_Graphtec, {
    if (s.Network() && s.Lan())
        return true;
    return s.Printers(GraphtecPrinterList(s.position), true) || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_Zintra, {
    bool found = false;
    if (s.Usb())
        found = s.Ftdi232() || s.Serial(kStVendor, 0x5740);
    else if (s.SerialKind())
        found = s.Serial232() || s.Serial(kStVendor, 0x5740);
    else if (s.BluetoothKind())
        found = s.Bt(u"");
    else if (s.Network())
        found = s.Lan();
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_KingCut, {
    bool found = false;
    if (s.Usb())
        found = s.Serial232() || s.Ftdi232() || s.Ch341();
    else if (s.SerialKind())
        found = (s.position == 7 && s.Serial(kStVendor, 0x5740)) || s.Serial232();
    else if (s.Network())
        found = s.Lan();
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_KnkForce, { return s.Ftdi232(); })

NUBO_FIND(CZR_NuboUsb_MasterDodizOdater, {
    if (s.Network() && s.Lan())
        return true;
    return s.Serial(0x1CBE, 0x0002) || s.Serial232();
})

NUBO_FIND(CZR_NuboUsb_Pazzles, {
    if (s.Usb())
        return s.Ftdi232();
    return s.Network() && s.Lan();
})

NUBO_FIND(CZR_NuboUsb_PazzlesMighty, {
    if (s.Usb())
        return s.Ftdi232() || s.Ch341();
    if (s.SerialKind())
        return s.Ftdi232();
    return s.Network() && s.Lan();
})

NUBO_FIND(CZR_NuboUsb_PazzlesVue, {
    if (s.Usb())
        return s.f.FindWinUsb(s.c, 0x04D8, 0xF59A, u"");
    return s.Network() && s.Lan();
})

NUBO_FIND(CZR_NuboUsb_PixMax, {
    bool found = false;
    if (s.Usb())
        found = s.Serial232() || s.Printer(0x7447, 0x5419) || s.Ftdi232();
    else if (s.SerialKind())
        found = s.Serial232();
    else if (s.Network())
        found = s.Lan();
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_PowerCut, {
    bool found = false;
    if (s.Usb())
        found = s.position == 2 && s.Printer(kStVendor, 0x5750);
    else if (s.BluetoothKind())
        found = s.Bt(u"");
    else if (s.Network())
        found = s.Lan();
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_Ramtin, { return (s.Network() && s.Lan()) || s.Serial232(); })

NUBO_FIND(CZR_NuboUsb_Redsail, {
    bool found = false;
    if (s.Usb())
        found = s.Serial232() || s.Ftdi232() || s.Ch341();
    else if (s.SerialKind())
        found = s.Serial232();
    else if (s.Network())
        found = s.Lan();
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_Refine, {
    bool found = false;
    if (s.Usb())
        found = s.Known2() || s.Serial232() || s.Ftdi232() || s.Ch341();
    else if (s.SerialKind())
        found = (s.position == 7 && s.Serial(kStVendor, 0x5740)) || s.Serial232();
    else if (s.Network())
        found = s.Lan();
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_Rheinstern, { return s.Serial232(); })

NUBO_FIND(CZR_NuboUsb_Roland, {
    if (s.Network() && s.Lan())
        return true;
    const std::vector<UsbIds> printers = {{0x0B75, 0x017D}, {0x0B75, 0x015E}, {0x0B75, 0x015F}, {0x0B75, 0x0160},
                                          {0x0B75, 0x0172}, {0x0B75, 0x0173}, {0x0B75, 0x0174}, {0x0B75, 0x0302},
                                          {0x0B75, 0x0319}, {0x0B75, 0x0405}, {0x1A86, 0x7584}, {0x067B, 0x2305}};
    return s.Printers(printers, true) || s.Fail("no printer devices found");
})

bool CZR_NuboUsb_Saga::FindDevice(CZR_NuboCutter* cutter)
{
    if (log)
        log->Printf("FindDevice");
    owner = cutter;
    if (!cutter) {
        if (log)
            log->Printf("No Cutter");
        return false;
    }
    if (MakeTransportForPort(cutter))
        return true;
    Search s(*this, cutter, ModelIndexOf(cutter), ConnectionKindOf(cutter));
    if ((s.Network() && s.Lan()) || s.Serial(0x4348, 0x5537) || s.Printer(kStVendor, 0x5750))
        return true;
    if (log) {
        log->Printf("Trying FTDI..");
        log->Printf("Could not find device");
    }
    return false;
}

NUBO_FIND(CZR_NuboUsb_Secabo, {
    bool found = false;
    if (s.Usb()) {
        switch (s.position) {
        case 0:
        case 1:
        case 2:
        case 5:
        case 6:
            found = s.Serial232();
            break;
        case 4:
            found = s.Known2() || s.Serial232() || s.Ftdi232();
            break;
        case 7:
            found = s.Known2() || s.Serial(kStVendor, 0x5740);
            break;
        case 9:
            found = s.Cdc();
            break;
        case 10:
        case 11:
        case 14:
            found = s.Known2();
            break;
        default:
            break;
        }
        found = found || SerialBridgesTail(s);
    } else if (s.SerialKind()) {
        found = (s.position == 7 && s.Serial(kStVendor, 0x5740)) || s.Serial232();
    } else if (s.Network()) {
        found = s.Lan();
    }
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_Seiki, {
    if (s.Network() && s.Lan())
        return true;
    return s.Printer(0x043D, 0x01A4) || s.Printer(0x7447, 0x5419) || s.Serial232() || s.Printer(0x1A86, 0x7523);
})

bool CZR_NuboUsb_Silhouette::FindDevice(CZR_NuboCutter* cutter)
{
    return RunSearch(*this, cutter, ModelIndexOf(cutter), ConnectionKindOf(cutter), [&](Search& s) {
        if (s.Network() && s.Lan())
            return true;
        if (s.position == 0 && s.Printers({{kGraphtecVendor, 0x111C}, {kGraphtecVendor, 0x111D}}, false))
            return true;
        if (s.position == 1) {
            if (s.Printers({{kGraphtecVendor, 0x1121}}, false)) {
                matchedVariant = 1;
                return true;
            }
            if (s.Printers({{kGraphtecVendor, 0x112B}}, false)) {
                matchedVariant = 2;
                return true;
            }
        }
        if (s.position == 2 && s.Printers({{kGraphtecVendor, 0x1123}}, false))
            return true;
        const std::vector<UsbIds> rest = {{kGraphtecVendor, 0x111C},
                                          {kGraphtecVendor, 0x111D},
                                          {kGraphtecVendor, 0x110A},
                                          {kGraphtecVendor, 0x111A},
                                          {kGraphtecVendor, 0x1118}};
        return s.Printers(rest, false) || s.Fail();
    });
}

NUBO_FIND(CZR_NuboUsb_SilhouetteCameo3, {
    if (s.Network() && s.Lan())
        return true;
    if (s.BluetoothKind() && (s.Bt(u"CAMEO3") || s.Bt(u"serial over bluetooth")))
        return true;
    return s.Printer(kGraphtecVendor, 0x112F);
})

NUBO_FIND(CZR_NuboUsb_SilhouetteCurio, {
    if (s.Network() && s.Lan())
        return true;
    return s.Printers({{kGraphtecVendor, 0x112C}, {kGraphtecVendor, 0x112F}}, false);
})

NUBO_FIND(CZR_NuboUsb_SilhouettePortrait2, {
    if (s.Network() && s.Lan())
        return true;
    if (s.BluetoothKind() && (s.Bt(u"PORTRAIT") || s.Bt(u"serial over bluetooth")))
        return true;
    return s.Printer(kGraphtecVendor, 0x1132);
})

NUBO_FIND(CZR_NuboUsb_SilverBullet, {
    bool found = false;
    if (s.Usb())
        found =
            (s.position == 1 && (s.Printer(kStVendor, 0x5750) || s.Serial(kStVendor, 0x5740))) || SerialBridgesTail(s);
    else if (s.BluetoothKind())
        found = s.Bt(u"serial over bluetooth");
    else if (s.Network())
        found = s.Lan();
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_SkyCut, { return s.Ftdi232() || s.Printer(kStVendor, 0x5750); })

NUBO_FIND(CZR_NuboUsb_Summa, {
    if (s.Usb())
        return s.f.FindSummaUsb(s.c, 0, 0, u"") || s.Printer(0x03F0, 0x3817) || s.Printer(0x099F, 0x0100) ||
               s.f.FindWinUsb(s.c, 0x099F, 0x0100, u"");
    return s.Network() && s.Lan();
})

NUBO_FIND(CZR_NuboUsb_Orvane, {
    bool found = false;
    if (s.Usb()) {
        switch (s.position) {
        case 0:
        case 1:
        case 2:
        case 5:
        case 6:
            found = s.Serial232();
            break;
        case 3:
            found = s.Serial(kStVendor, 0x5740);
            break;
        case 4:
            found = s.Printers(PrinterListD(s.position), false) || s.Serial232() || s.Ftdi232();
            break;
        case 7:
            found = s.Printers(PrinterListD(s.position), false) || s.Serial(kStVendor, 0x5740);
            break;
        case 9:
            found = s.Cdc();
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            found = s.Printers(PrinterListD(s.position), false);
            break;
        default:
            break;
        }
        found = found || SerialBridgesTail(s);
    } else if (s.SerialKind()) {
        found = (s.position == 7 && s.Serial(kStVendor, 0x5740)) || s.Serial232();
    } else if (s.Network()) {
        found = s.Lan();
    }
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_VicSign, {
    bool found = false;
    if (s.Usb() || s.SerialKind())
        found = s.Serial232();
    else if (s.Network())
        found = s.Lan();
    return found || s.Fail();
})

NUBO_FIND(CZR_NuboUsb_VinylExpress, {
    if (s.Network() && s.Lan())
        return true;
    return s.Printers(kPrinterListE, false) || s.Serial232() || s.Ftdi232() || s.Fail();
})

// Saved USB ports of these brands are serial ports.
#define NUBO_FIND_USB_AS_SERIAL(cls)                                                                                   \
    bool cls::FindUsb(const CZR_DevicePortInfo& record)                                                                \
    {                                                                                                                  \
        return ReopenAsSerial(*this, record);                                                                          \
    }

NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_AmCoZa)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_AnaGraph)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Asc365)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_BlackCat)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Calortrans)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Morlin)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_FocusBinding)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Peldra)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Tavix)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_TavixIVorn)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Goldcut)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Graphtec)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Zintra)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_KingCut)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_MasterDodizOdater)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Pazzles)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_PazzlesMighty)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_PazzlesVue)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_PixMax)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Ramtin)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Redsail)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Refine)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Rheinstern)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Roland)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Secabo)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Seiki)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_SilverBullet)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Summa)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_Orvane)
NUBO_FIND_USB_AS_SERIAL(CZR_NuboUsb_VicSign)

bool CZR_NuboUsb_Ecraft::FindUsb(const CZR_DevicePortInfo& record)
{
    Store(SlotCp210x, std::make_unique<CZR_NuboDevice_GenericSiliconLabsCP210>(owner))->SetPort(&record);
    return true;
}
