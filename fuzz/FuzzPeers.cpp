// What other machines send: a cutter's replies read by its driver over a serial line, the
// companion app's messages parsed by the local-network service, and the update feed the updater
// downloads.

#include "core/UpdateFeed.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/base/DriverClock.h"
#include "devices/base/GenericBase.h"
#include "devices/base/NuboLocalNetworkCommand.h"
#include "devices/drivers/NuboDeviceEcraft.h"
#include "devices/drivers/NuboDeviceGraphtec.h"
#include "devices/drivers/NuboDeviceKnk.h"
#include "devices/drivers/NuboDeviceKnkForce.h"
#include "devices/drivers/NuboDevicePazzles.h"
#include "devices/drivers/NuboDevicePeldra.h"
#include "devices/drivers/NuboDeviceSaga.h"
#include "devices/finder/NuboUsbBase.h"
#include "devices/net/LocalNetworkServer.h"
#include "devices/net/NuboLocalNetworkCommandParser.h"
#include "document/NuboDocument.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstring>

namespace {

// ---- The cutters' replies ---------------------------------------------------------------------

// The drivers' pauses between reads take no time here: a reply is judged by its bytes alone.
class NoPauseClock : public CZR_DriverClock {
public:
    bool Sleep(int, const std::atomic<bool>* cancel) override { return !(cancel && cancel->load()); }
};

// A serial line that hands out the reply in pieces of one size; once it is all read, the line
// either stays silent (reads that bring nothing) or fails.
class ReplyLine : public CZR_NuboDevice_GenericBase {
public:
    ReplyLine(const uint8_t* data, size_t size, int piece, bool failAtEnd)
        : CZR_NuboDevice_GenericBase(nullptr), m_data(data), m_size(size), m_piece(piece), m_failAtEnd(failAtEnd)
    {
    }
    bool FindDevice(int, int, const char16_t*) override { return true; }
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings&) override { return true; }
    bool Close() override { return true; }
    [[nodiscard]] bool Write(const uint8_t*, int length, int* written) override
    {
        if (written)
            *written = length;
        return true;
    }
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override
    {
        *read = 0;
        if (m_at >= m_size)
            return !m_failAtEnd;
        const size_t n = std::min({static_cast<size_t>(std::max(length, 0)), static_cast<size_t>(m_piece), m_size - m_at});
        std::memcpy(buffer, m_data + m_at, n);
        m_at += n;
        *read = static_cast<int>(n);
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    int m_piece;
    bool m_failAtEnd;
};

class LineFinder : public CZR_NuboUsb_Base {
public:
    explicit LineFinder(std::unique_ptr<ReplyLine> line) { Store(SlotSerial, std::move(line)); }
    bool FindDevice(CZR_NuboCutter*) override { return HasTransport(); }
};

// A brand of one plain model, as a driver sees its cutter.
class OneModelBrand : public CZR_NuboCutter {
public:
    OneModelBrand() : m_model(this, u"FuzzModel") { m_model.ResetDefaults(CZR_NuboCutterSettings::kResetAll); }
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &m_model; }

private:
    CZR_NuboCutterSettings m_model;
};

template <class Driver> void Attach(Driver& driver, OneModelBrand& brand, CZR_NuboDocument& document, LineFinder& finder)
{
    driver.cutter = &brand;
    driver.document = &document;
    driver.finder = &finder;
}

// The first byte picks the reply's reader, the second the size of the pieces the line hands out
// (1 to 64) and what the line does once the reply is read; the rest is the reply.
void SerialReply(const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    const int reader = data[0];
    const int piece = (data[1] & 63) + 1;
    const bool failAtEnd = (data[1] & 64) != 0;
    NoPauseClock clock;
    CZR_DriverClock* previous = SetDriverClock(&clock);
    {
        OneModelBrand brand;
        CZR_NuboDocument document;
        document.AddPage(true);
        CZR_NuboRegMarks marks(&brand);
        LineFinder finder(std::make_unique<ReplyLine>(data + 2, size - 2, piece, failAtEnd));
        switch (reader % 7) {
        case 0: { // the five-field mark reply of the sensor cutters
            CZR_NuboDevicePeldra driver;
            Attach(driver, brand, document, finder);
            (void)driver.ReadRegMarksResult(&marks);
            driver.finder = nullptr;
            break;
        }
        case 1: { // the edge readings of a mark frame scan
            CZR_NuboDeviceSaga driver;
            Attach(driver, brand, document, finder);
            (void)driver.ScanMarkFrame(&marks);
            driver.finder = nullptr;
            break;
        }
        case 2: { // the camera cutter's mark state and position queries
            CZR_NuboDeviceKnkForce driver;
            Attach(driver, brand, document, finder);
            (void)driver.ReadRegMarks(&marks);
            driver.finder = nullptr;
            break;
        }
        case 3: { // the calibration the cutter keeps
            CZR_NuboDeviceKnkOrbit driver;
            Attach(driver, brand, document, finder);
            int32_t horizontal = 0, vertical = 0;
            (void)driver.ReadLaserOffset(horizontal, vertical);
            driver.finder = nullptr;
            break;
        }
        case 4: { // the acknowledgements of a framed protocol
            CZR_NuboDeviceEcraft driver;
            Attach(driver, brand, document, finder);
            if (driver.ReadAck())
                (void)driver.ReadAck2();
            driver.finder = nullptr;
            break;
        }
        case 5: { // the ready poll of the craft cutters
            CZR_NuboDeviceGraphtec driver;
            Attach(driver, brand, document, finder);
            (void)driver.WaitReady();
            driver.finder = nullptr;
            break;
        }
        default: { // the one-byte reply of the framed craft cutter
            CZR_NuboDevicePazzles driver;
            Attach(driver, brand, document, finder);
            (void)driver.WaitReply();
            driver.finder = nullptr;
            break;
        }
        }
    }
    SetDriverClock(previous);
}

// ---- The companion app's messages ---------------------------------------------------------------

// The pass the user set for pairing; the window checks every pairing against it.
constexpr char16_t kServerPass[] = u"fuzz-pass";

// The window's server, which keeps the codes it accepted and the failed pairings of each peer.
CZR_LocalNetworkServerBonjour& PairingServer()
{
    static CZR_LocalNetworkServerBonjour server;
    return server;
}

void TakeCommand(std::unique_ptr<CZR_NuboLocalNetworkCommand> command, void*)
{
    if (command && command->kind == CZR_NuboLocalNetworkCommand::kKindAuth) {
        auto* auth = static_cast<CZR_NuboLocalNetworkCommand_Auth*>(command.get());
        if (auth->pairingDone == 0)
            (void)PairingServer().TakePairing("127.0.0.1", auth->codeText, auth->Verify(kServerPass));
    }
}

// The first byte is the size of the pieces the connection delivers (1 to 256), the rest what the
// peer sent.
void NetworkMessages(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const size_t piece = static_cast<size_t>(data[0]) + 1;
    CZR_NuboLocalNetworkCommandParser parser;
    parser.handler = &TakeCommand;
    for (size_t at = 1; at < size; at += piece)
        parser.Feed(data + at, std::min(piece, size - at));
}

// ---- The update feed ------------------------------------------------------------------------------

void UpdateFeed(const uint8_t* data, size_t size)
{
    UpdateFeedItem newest;
    if (ReadUpdateFeed(data, size, newest))
        (void)CompareVersions(newest.version, "4.58");
}

} // namespace

extern const FuzzEntry kPeerFuzzEntries[] = {
    {"serial", SerialReply}, {"network", NetworkMessages}, {"updatefeed", UpdateFeed}};
extern const size_t kPeerFuzzEntryCount = std::size(kPeerFuzzEntries);
