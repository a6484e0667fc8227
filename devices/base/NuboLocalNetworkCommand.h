#pragma once
// A command that a companion application sent over the local network. A cut-job command names the
// cutter to use and carries ready-made command texts, which the driver sends in place of a job it
// builds itself; the driver owns the command from the moment its remote job starts. An auth
// command pairs the connection it came on: a code and the digest of that code with the server's
// pass text.

#include <cstdint>
#include <string>
#include <vector>

class CZR_NuboCutter;
class XmlElement;

class CZR_NuboLocalNetworkCommand {
public:
    static constexpr int32_t kKindCutJob = 1;
    static constexpr int32_t kKindAuth = 2;

    explicit CZR_NuboLocalNetworkCommand(int32_t commandKind) : kind(commandKind) {}
    CZR_NuboLocalNetworkCommand(const CZR_NuboLocalNetworkCommand&) = delete;
    CZR_NuboLocalNetworkCommand& operator=(const CZR_NuboLocalNetworkCommand&) = delete;
    virtual ~CZR_NuboLocalNetworkCommand() = default;

    // Reads the command's payload; the base understands none.
    virtual bool Parse(const uint8_t* payload, int32_t length);

    int32_t kind;
};

class CZR_NuboLocalNetworkCommand_Auth : public CZR_NuboLocalNetworkCommand {
public:
    static constexpr int32_t kMinPayload = 10;
    // A code and a 64-digit digest need far less; anything longer is not a pairing.
    static constexpr int32_t kMaxPayload = 256;
    // The text the digest is made of stays below this many bytes.
    static constexpr size_t kMaxDigestText = 127;

    CZR_NuboLocalNetworkCommand_Auth() : CZR_NuboLocalNetworkCommand(kKindAuth) {}

    // Bytes 0 to 3 are the code, the rest the digest text (each up to its first zero byte).
    bool Parse(const uint8_t* payload, int32_t length) override;
    // codeText and digestText for the code (0: a random code from 1000 to 9999) and the pass
    // text; false when the pass makes the digested text too long.
    bool MakeDigest(const char16_t* passText, uint32_t code);
    // Whether the received digest is that of the received code (four digits, not 0000) and the
    // pass text. The comparison takes the same time wherever the texts differ.
    bool Verify(const char16_t* passText) const;

    // The text that is digested: the code, the second number and the pass, without separators.
    static std::string DigestText(uint32_t code, const std::string& passUtf8);
    // The second number of the pairing, made from the code; the peers use the same rule.
    static uint32_t SecondNumber(uint32_t code) { return (code * 7919u + 104729u) % 100000u; }

    std::string codeText;
    std::string digestText;
    int32_t pairingDone = 0;
};

class CZR_NuboLocalNetworkCommand_CutJob : public CZR_NuboLocalNetworkCommand {
public:
    CZR_NuboLocalNetworkCommand_CutJob() : CZR_NuboLocalNetworkCommand(kKindCutJob) {}

    // Reads the cut session: an XML document (no network, DTD or entities) whose root holds
    // nubo_cut_session elements with the cutter and the command texts. False when it is not XML.
    bool Parse(const uint8_t* payload, int32_t length) override;
    bool ReadSession(const XmlElement& element);
    // Looks the company up among every brand of the catalogue, by brand key and then by name;
    // false (cutter null) when none is found.
    bool ReadCutter(const XmlElement& element);
    // One command text from base64; text that is not base64 adds nothing. True.
    bool ReadData(const XmlElement& element);
    bool ReadSettings(const XmlElement& element);

    CZR_NuboCutter* cutter = nullptr; // not owned; null when the session names no known cutter
    // The model the session names; the catalogue is left as it is until the job may run.
    std::u16string model;
    std::vector<std::string> commandTexts; // sent as they stand, one flush each
};
