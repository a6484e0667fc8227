#pragma once
// The network transports that send a whole job in one go. The local-network transport sends a cut
// job to another copy of the program (or the companion app) found with DNS-SD: every write becomes
// one line of the cut-session file "cutsession.xml", and when the driver says the job is complete
// the file goes out as one "cmd:cutjob" message, after pairing when the port holds a pass. The
// AirPrint transport collects the job in memory and sends it over raw TCP to a printer adapter.

#include "devices/base/GenericBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CZR_LocalNetworkServer;
class CZR_LocalNetworkService;
class CZR_TCPSocket;
class CZR_XmlWriter;
class FilePath;

class CZR_NuboDevice_GenericLocalNetwork : public CZR_NuboDevice_GenericBase {
public:
    explicit CZR_NuboDevice_GenericLocalNetwork(CZR_NuboCutter* ownerCutter);
    ~CZR_NuboDevice_GenericLocalNetwork() override;

    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    // Connects to the port's service (pairing first when the settings carry a pass) and starts the
    // session file with the owner's cutter element.
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    // One data line holding the bytes in base64; written = length.
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    // Finishes the session file and sends it as one cut-job message.
    virtual bool SendCutSession();

    // Where the session file is kept.
    static bool GetSessionPath(FilePath& path);

protected:
    // The browser this transport's services come from (made when missing).
    virtual CZR_LocalNetworkServer* GetBrowser();
    // The service the port names, with the pass of the settings.
    void FindPortService(CZR_LocalNetworkServer& browser, CZR_LocalNetworkService& service) const;

    std::unique_ptr<CZR_XmlWriter> writer;
};

class CZR_NuboDevice_GenericAirPrint : public CZR_NuboDevice_GenericLocalNetwork {
public:
    // The raw printing ports tried in turn.
    static constexpr uint16_t kPorts[] = {9100, 9101, 9202};
    static constexpr size_t kPieceSize = 64;
    static constexpr uint32_t kSendTimeoutMs = 30000;

    explicit CZR_NuboDevice_GenericAirPrint(CZR_NuboCutter* ownerCutter);
    ~CZR_NuboDevice_GenericAirPrint() override;

    // Resolves the port's service and connects to the first raw printing port that answers.
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    // Appends to the job; written = length.
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    // The job in pieces of at most 64 bytes; false at the first piece that cannot be sent.
    bool SendCutSession() override;

    std::vector<uint8_t> buffer;

protected:
    CZR_LocalNetworkServer* GetBrowser() override;
    virtual bool SendPiece(const uint8_t* data, size_t length);

    std::unique_ptr<CZR_TCPSocket> socket;
};
