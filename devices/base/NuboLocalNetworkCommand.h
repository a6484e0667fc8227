#pragma once
// A command that a companion application sent over the local network. A cut-job command names the
// cutter to use and carries ready-made command texts, which the driver sends in place of a job it
// builds itself; the driver owns the command from the moment its remote job starts.

#include <cstdint>
#include <string>
#include <vector>

class CZR_NuboCutter;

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

class CZR_NuboLocalNetworkCommand_CutJob : public CZR_NuboLocalNetworkCommand {
public:
    CZR_NuboLocalNetworkCommand_CutJob() : CZR_NuboLocalNetworkCommand(kKindCutJob) {}

    // Stub: the local-network command protocol reads the cut session here; until it does, no
    // payload is understood.
    bool Parse(const uint8_t* payload, int32_t length) override;

    CZR_NuboCutter* cutter = nullptr; // not owned; null when the session names no known cutter
    std::vector<std::string> commandTexts; // sent as they stand, one flush each
};
