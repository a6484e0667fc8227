#include "devices/net/NuboLocalNetworkCommandParser.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr char kMarker[] = "cmd:";
constexpr size_t kMarkerLength = 4;

} // namespace

void CZR_NuboLocalNetworkCommandParser::Reset()
{
    buffer.clear();
    buffer.shrink_to_fit();
    pending.clear();
    buffer.reserve(kInitialCapacity);
    start = 0;
    examined = 0;
    payloadOffset = 0;
    tokenEnd = 0;
    state = Idle;
    commandKind = 0;
    declaredLength = 0;
}

void CZR_NuboLocalNetworkCommandParser::Feed(const uint8_t* bytes, size_t length)
{
    if (!bytes || length == 0)
        return;
    buffer.insert(buffer.end(), bytes, bytes + length);
    while (Step()) {
    }
    Compact();
    // The handler may run a nested message loop that feeds more bytes: it is called only once the
    // read state is complete.
    std::vector<std::unique_ptr<CZR_NuboLocalNetworkCommand>> ready;
    ready.swap(pending);
    for (auto& command : ready)
        if (handler)
            handler(std::move(command), handlerContext);
}

void CZR_NuboLocalNetworkCommandParser::DropMessage()
{
    // The marker's first byte is passed over so the search finds the next message.
    start = std::min(start + 1, buffer.size());
    examined = start;
    state = Idle;
    commandKind = 0;
}

void CZR_NuboLocalNetworkCommandParser::Compact()
{
    if (start == buffer.size()) {
        buffer.clear();
        start = examined = payloadOffset = 0;
        return;
    }
    if (start < 64 * 1024 || start < buffer.size() / 2)
        return;
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(start));
    examined -= start;
    payloadOffset = payloadOffset >= start ? payloadOffset - start : 0;
    start = 0;
}

bool CZR_NuboLocalNetworkCommandParser::Step()
{
    const size_t size = buffer.size();
    switch (state) {
    case Idle:
    case Done: {
        // Look for the next marker; bytes before it belong to no message.
        const uint8_t* base = buffer.data();
        size_t at = start;
        while (at + kMarkerLength <= size && std::memcmp(base + at, kMarker, kMarkerLength) != 0)
            ++at;
        if (at + kMarkerLength > size) {
            // Keep a possible beginning of the marker for the next piece.
            size_t keep = 0;
            for (size_t k = std::min(kMarkerLength - 1, size - start); k > 0 && keep == 0; --k)
                if (std::memcmp(base + size - k, kMarker, k) == 0)
                    keep = k;
            start = size - keep;
            examined = start;
            return false;
        }
        start = at;
        examined = at + kMarkerLength;
        tokenEnd = 0;
        commandKind = 0;
        declaredLength = 0;
        state = Name;
        return true;
    }
    case Name:
    case Length:
        while (examined < size) {
            const char c = static_cast<char>(buffer[examined++]);
            if (c != ';') {
                if (tokenEnd >= kMaxField) {
                    DropMessage();
                    return true;
                }
                token[tokenEnd++] = c;
                continue;
            }
            token[tokenEnd] = 0;
            if (state == Name) {
                commandKind = std::strcmp(token, "cutjob") == 0 ? 1 : std::strcmp(token, "auth") == 0 ? 2 : 0;
                state = Length;
                tokenEnd = 0;
                continue;
            }
            // Leading blanks and a sign are accepted; reading stops at the first other character.
            const char* p = token;
            while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
                ++p;
            bool negative = false;
            if (*p == '+' || *p == '-')
                negative = *p++ == '-';
            int64_t value = 0;
            while (*p >= '0' && *p <= '9' && value <= kMaxPayload)
                value = value * 10 + (*p++ - '0');
            if ((negative && value > 0) || value > kMaxPayload) {
                DropMessage();
                return true;
            }
            declaredLength = static_cast<int32_t>(value);
            payloadOffset = examined;
            state = Payload;
            return true;
        }
        return false;
    case Payload: {
        if (size - payloadOffset < static_cast<size_t>(declaredLength))
            return false;
        std::unique_ptr<CZR_NuboLocalNetworkCommand> command;
        if (handler)
            command = BuildCommand(buffer.data() + payloadOffset, declaredLength);
        start = payloadOffset + static_cast<size_t>(declaredLength);
        examined = start;
        state = Done;
        if (command)
            pending.push_back(std::move(command));
        return true;
    }
    default:
        return false;
    }
}

std::unique_ptr<CZR_NuboLocalNetworkCommand> CZR_NuboLocalNetworkCommandParser::BuildCommand(const uint8_t* payload,
                                                                                           int32_t length) const
{
    std::unique_ptr<CZR_NuboLocalNetworkCommand> command;
    if (commandKind == CZR_NuboLocalNetworkCommand::kKindCutJob)
        command = std::make_unique<CZR_NuboLocalNetworkCommand_CutJob>();
    else if (commandKind == CZR_NuboLocalNetworkCommand::kKindAuth)
        command = std::make_unique<CZR_NuboLocalNetworkCommand_Auth>();
    if (command && !command->Parse(payload, length))
        command.reset();
    return command;
}
