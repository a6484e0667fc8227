/*
 * Collects a whole cut job while the driver writes it and sends it only when SendCutSession is
 * called. Open finds the service named by the port record and connects, Write adds to the job,
 * SendCutSession delivers it and Close drops what is left. The local-network transport keeps the
 * job in a session file through writer, whereas the AirPrint transport keeps it in buffer and
 * sends it through its own socket. A successful Write therefore means that the bytes were stored,
 * not that the cutter has them.
 */
#include "devices/transports/GenericLocalNetwork.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "core/XmlWriter.h"
#include "cutters/Cutter.h"
#include "devices/base/NuboLocalNetworkCommand.h"
#include "devices/net/LocalNetworkServer.h"
#include "devices/transports/TCPSocket.h"

#include <algorithm>
#include <string>

namespace {

// Sends "cmd:<name>;<length>;" and the payload; true when the payload went.
bool SendMessage(CZR_LocalNetworkServer& browser, const char* name, const uint8_t* payload, size_t length)
{
    // The length tells the receiver where the payload ends. A cut job of 1200 bytes starts with
    // "cmd:cutjob;1200;" and the raw bytes follow at once. With length 0 the head alone is the
    // message.
    const std::string head = std::string("cmd:") + name + ";" + std::to_string(length) + ";";
    if (browser.SendText(head.c_str()) <= 0)
        return false;
    return length == 0 || browser.Send(payload, length) > 0;
}

} // namespace

// ---- Local network ------------------------------------------------------------------------------

CZR_NuboDevice_GenericLocalNetwork::CZR_NuboDevice_GenericLocalNetwork(CZR_NuboCutter* ownerCutter)
    : CZR_NuboDevice_GenericBase(ownerCutter)
{
}

// The finder closes its transport (and with it the connection) before it deletes it.
CZR_NuboDevice_GenericLocalNetwork::~CZR_NuboDevice_GenericLocalNetwork() = default;

bool CZR_NuboDevice_GenericLocalNetwork::FindDevice(int, int, const char16_t*)
{
    return true;
}

CZR_LocalNetworkServer* CZR_NuboDevice_GenericLocalNetwork::GetBrowser()
{
    // Starting comes before getting, so a browser is there even when nothing has searched the
    // network yet.
    StartCutterBrowser();
    return GetCutterBrowser();
}

void CZR_NuboDevice_GenericLocalNetwork::FindPortService(CZR_LocalNetworkServer& browser,
                                                         CZR_LocalNetworkService& service) const
{
    const std::u16string name = port.path.GetText() ? port.path.GetText() : u"";
    // A service saved earlier is found by its name even before the browser has seen it again.
    if (!browser.FindService(name, service)) {
        // The object is reset so that nothing from the failed lookup remains, then gets the least
        // needed to connect: the name and the local DNS-SD domain.
        service = CZR_LocalNetworkService();
        service.name = name;
        service.detail = u"local.";
    }
    // Set after the lookup in both cases, because the pass comes from the settings and not from
    // the network. An empty pass makes Open skip pairing.
    service.passText = settings.passText.GetText() ? settings.passText.GetText() : u"";
}

bool CZR_NuboDevice_GenericLocalNetwork::GetSessionPath(FilePath& path)
{
    // The name is fixed, so Open and SendCutSession can each ask for the path and reach the same
    // file.
    return path.SetInTempFolder(u"cutsession.xml", true);
}

bool CZR_NuboDevice_GenericLocalNetwork::Open(const CZR_DeviceCommSettings& commSettings)
{
    SetCommSettings(commSettings);
    // Ends any job still being written before a new one starts; until the new file is open, Write
    // refuses data.
    writer.reset();
    CZR_LocalNetworkServer* browser = GetBrowser();
    if (!browser)
        return false;
    // The browser holds the connection, not this object, so one left from earlier has to go before
    // the next is made.
    if (browser->HasConnection())
        browser->Disconnect();
    CZR_LocalNetworkService service;
    FindPortService(*browser, service);
    if (service.name.empty() || !browser->ConnectService(service))
        return false;
    if (!service.passText.empty()) {
        CZR_NuboLocalNetworkCommand_Auth auth;
        if (!auth.MakeDigest(service.passText.c_str(), 0)) {
            browser->Disconnect();
            return false;
        }
        // Code and digest travel as one payload, joined without a separator. From here on each
        // failure disconnects again, so a failed Open leaves no connection behind.
        const std::string payload = auth.codeText + auth.digestText;
        if (!SendMessage(*browser, "auth", reinterpret_cast<const uint8_t*>(payload.data()), payload.size())) {
            browser->Disconnect();
            return false;
        }
    }
    FilePath path;
    auto made = std::make_unique<CZR_XmlWriter>();
    XmlWriterOptions options;
    options.relativePaths = false;
    options.standardDeclaration = false;
    options.header = true;
    if (!GetSessionPath(path) || !made->Open(path, options, true)) {
        browser->Disconnect();
        return false;
    }
    // The writer is taken over only once its file is open, so a non-null writer means that a
    // session has been started.
    writer = std::move(made);
    writer->WriteNarrow("<nubo_cut_session>\n");
    // The cutter element precedes all data lines, and without an owner it is left out.
    if (owner)
        owner->WriteCutterElement(*writer);
    return true;
}

bool CZR_NuboDevice_GenericLocalNetwork::Write(const uint8_t* data, int length, int* written)
{
    if (written)
        *written = 0;
    if (!writer || !data || length < 0)
        return false;
    // Base64 has no quotes or angle brackets, so any byte can stand in the attribute without
    // escaping. The three bytes "IN;" become c="SU47". Each call makes its own line, which keeps
    // the driver's split into writes.
    writer->WriteNarrow("<data c=\"");
    writer->WriteBase64(data, static_cast<uint32_t>(length));
    writer->WriteNarrow("\" />\n");
    if (written)
        *written = length;
    return true;
}

bool CZR_NuboDevice_GenericLocalNetwork::Read(uint8_t*, int, int* read)
{
    if (read)
        *read = 0;
    return false;
}

bool CZR_NuboDevice_GenericLocalNetwork::SendCutSession()
{
    if (writer) {
        writer->WriteNarrow("</nubo_cut_session>");
        // The file must be closed before it is read back below, or its last part could be missing.
        // The result is kept first because the reset destroys the writer; after that, Write fails
        // until the next Open.
        const bool closed = writer->Close();
        writer.reset();
        if (!closed)
            return false;
    }
    CZR_LocalNetworkServer* browser = GetBrowser();
    if (!browser)
        return false;
    FilePath path;
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes;
    // The tests run in this order because the path must be known before the file is read; an empty
    // file is not sent.
    if (!GetSessionPath(path) || !(bytes = path.ReadAllBytes(size)) || size == 0)
        return false;
    return SendMessage(*browser, "cutjob", bytes.get(), size);
}

bool CZR_NuboDevice_GenericLocalNetwork::Close()
{
    writer.reset();
    // Asks for the existing browser rather than calling GetBrowser, so closing does not start one.
    CZR_LocalNetworkServer* browser = GetCutterBrowser();
    if (!browser)
        return false;
    if (browser->HasConnection())
        browser->Disconnect();
    return true;
}

// ---- AirPrint -----------------------------------------------------------------------------------

CZR_NuboDevice_GenericAirPrint::CZR_NuboDevice_GenericAirPrint(CZR_NuboCutter* ownerCutter)
    : CZR_NuboDevice_GenericLocalNetwork(ownerCutter)
{
}

// Defined here because destroying the socket needs the full CZR_TCPSocket type, which the header
// only declares.
CZR_NuboDevice_GenericAirPrint::~CZR_NuboDevice_GenericAirPrint()
{
    socket.reset();
}

CZR_LocalNetworkServer* CZR_NuboDevice_GenericAirPrint::GetBrowser()
{
    StartAirPrintBrowser();
    return GetAirPrintBrowser();
}

bool CZR_NuboDevice_GenericAirPrint::Open(const CZR_DeviceCommSettings& commSettings)
{
    SetCommSettings(commSettings);
    // The previous job is dropped, so its bytes cannot go out in front of the new one.
    buffer.clear();
    CZR_LocalNetworkServer* browser = GetBrowser();
    if (!browser)
        return false;
    if (browser->HasConnection())
        browser->Disconnect();
    CZR_LocalNetworkService service;
    FindPortService(*browser, service);
    ServiceAddress address;
    if (service.name.empty() || !browser->ResolveService(service, address))
        return false;
    socket = std::make_unique<CZR_TCPSocket>();
    socket->SetHost(Utf8ToUtf16(address.host).c_str());
    // One socket object is reused with 9100, 9101 and 9202 in that order, and the first that
    // connects is kept.
    for (uint16_t printPort : kPorts) {
        socket->SetPort(printPort);
        if (socket->Connect(cancel))
            return true;
    }
    // SendCutSession takes a non-null socket as a connected one, so a socket that reached no port
    // must not remain.
    socket.reset();
    return false;
}

bool CZR_NuboDevice_GenericAirPrint::Write(const uint8_t* data, int length, int* written)
{
    if (written)
        *written = 0;
    if (!data || length < 0)
        return false;
    buffer.insert(buffer.end(), data, data + length);
    if (written)
        *written = length;
    return true;
}

bool CZR_NuboDevice_GenericAirPrint::SendPiece(const uint8_t* data, size_t length)
{
    size_t sent = 0;
    // A piece sent only in part counts as failed. The time-out applies to each piece, not to the
    // whole job, and the caller must have checked that socket exists.
    return socket->Send(data, length, sent, kSendTimeoutMs, cancel) && sent == length;
}

bool CZR_NuboDevice_GenericAirPrint::SendCutSession()
{
    if (socket) {
        // A job of 150 bytes goes out as 64, 64 and 22. When a piece fails, those before it have
        // already gone; the buffer is kept, so another call starts from the first byte again.
        for (size_t at = 0; at < buffer.size(); at += kPieceSize) {
            if (!SendPiece(buffer.data() + at, std::min(kPieceSize, buffer.size() - at)))
                return false;
        }
        return true;
    }
    // Without a socket the job goes through the browser's connection in one call. An empty job
    // fails here, while with a socket it succeeds without sending anything.
    CZR_LocalNetworkServer* browser = GetAirPrintBrowser();
    return browser && !buffer.empty() && browser->Send(buffer.data(), buffer.size()) > 0;
}

bool CZR_NuboDevice_GenericAirPrint::Close()
{
    if (socket) {
        socket->Close();
        socket.reset();
    }
    // Unsent data is discarded, so SendCutSession has to be called before Close.
    buffer.clear();
    CZR_LocalNetworkServer* browser = GetAirPrintBrowser();
    if (!browser)
        return false;
    if (browser->HasConnection())
        browser->Disconnect();
    return true;
}
