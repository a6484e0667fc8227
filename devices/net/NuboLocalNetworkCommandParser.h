#pragma once
// Turns the bytes a local-network peer sends into commands. A message is "cmd:", a name, ';', a
// decimal length, ';' and that many payload bytes. The connection is a byte stream: messages may
// arrive split at any byte or several in one piece, and parse the same either way. A name or length
// field over 31 characters, a negative length or one above the cap drops the message; the parser
// then looks for the next "cmd:".

#include "devices/base/NuboLocalNetworkCommand.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboLocalNetworkCommandParser {
public:
    // The handler owns each command it is given.
    using Handler = void (*)(std::unique_ptr<CZR_NuboLocalNetworkCommand> command, void* context);

    static constexpr int32_t kInitialCapacity = 1024;
    static constexpr int32_t kMaxField = 31;
    // The largest payload a peer may announce; a cut session of a big design stays well below.
    static constexpr int64_t kMaxPayload = 64ll << 20;

    enum State : int32_t { Idle = 0, Name = 1, Length = 2, Payload = 3, Done = 4 };

    // A new peer: everything received before is dropped.
    void Reset();
    // One received piece; completes (and hands on) every message it finishes.
    void Feed(const uint8_t* bytes, size_t length);
    // The command of the current message's kind, when it accepts the payload.
    std::unique_ptr<CZR_NuboLocalNetworkCommand> BuildCommand(const uint8_t* payload, int32_t length) const;

    Handler handler = nullptr;
    void* handlerContext = nullptr;

    // Read state, visible to tests.
    int32_t state = Idle;
    int32_t commandKind = 0;
    int32_t declaredLength = 0;
    size_t Buffered() const { return buffer.size() - start; }

private:
    // Examines the buffered bytes from `examined` on; false when more bytes are needed.
    bool Step();
    void DropMessage();
    // Frees the bytes before `start` once they are many.
    void Compact();

    std::vector<uint8_t> buffer;
    size_t start = 0; // first byte of the current message (or of unexamined bytes when idle)
    size_t examined = 0; // next byte to examine
    size_t payloadOffset = 0;
    char token[kMaxField + 1] = {};
    std::vector<std::unique_ptr<CZR_NuboLocalNetworkCommand>> pending;
    int32_t tokenEnd = 0;
};
