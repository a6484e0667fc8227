#include "platform/window/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

bool IsOpenableAddress(std::u16string_view address)
{
    for (char16_t c : address)
        if (c < 0x20 || c == 0x7F)
            return false;
    return StartsWithNoCase(address, u"http://") || StartsWithNoCase(address, u"https://") ||
           StartsWithNoCase(address, u"file://");
}

bool OpenAddressWithDesktop(std::u16string_view address, std::function<void(int status)> ended)
{
    if (!IsOpenableAddress(address))
        return false;
    std::string program = "xdg-open";
    std::string argument = ToUtf8(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // The handler is left to run: some stay until the browser they started closes, and the
    // program must not stop for them. A thread of its own collects it when it ends, so no
    // finished handler stays behind as a zombie.
    try {
        std::thread([child, ended = std::move(ended)] {
            int status = 0;
            pid_t done = -1;
            while ((done = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
            }
            if (ended)
                ended(done == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the handler still runs; only its exit is not collected.
    }
    return true;
}
