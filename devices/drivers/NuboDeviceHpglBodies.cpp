#include "devices/drivers/NuboDeviceHpglBodies.h"

#include "devices/finder/NuboUsbBase.h"

#include <algorithm>
#include <utility>

bool CZR_NuboDeviceHpglBodies::ReadMarkReply(std::string fields[5])
{
    int fieldIndex = 0;
    bool inField = false;
    std::string field;
    size_t total = 0;
    int emptyReads = 0;
    constexpr int kReadPiece = 64;
    while (true) {
        if (IsCancelled() || !finder)
            return false;
        uint8_t piece[kReadPiece];
        int got = 0;
        if (!finder->Read(piece, kReadPiece, &got) || got <= 0) {
            // A silent cutter ends the wait after a bounded time.
            if (++emptyReads >= kEmptyReadLimit)
                return false;
            Sleep(kEmptyReadPauseMs);
            continue;
        }
        emptyReads = 0;
        got = std::min(got, kReadPiece);
        total += static_cast<size_t>(got);
        if (total > kLongestReply)
            return false;
        for (int i = 0; i < got; ++i) {
            const char c = static_cast<char>(piece[i]);
            if (c == '@')
                return false;
            if (c == '!') {
                inField = true;
                field = "!";
            } else if (c == ';') {
                if (!inField)
                    return true;
                fields[fieldIndex++] = std::move(field);
                field.clear();
                inField = false;
                if (fieldIndex == 5)
                    return true;
            } else if (inField) {
                field += c;
                if (field.size() > kLongestReplyField)
                    return false;
            }
        }
    }
}
