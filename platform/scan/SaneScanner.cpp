#include "platform/scan/SaneScanner.h"

#include <sane/sane.h>

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace nubo::scan {

namespace {

void* EndAtOnce(void*)
{
    pthread_exit(nullptr);
}

// A backend's reader thread that ends as it is cancelled can be cut off while the C library loads
// what unwinds a thread, the first time a thread of the process unwinds: the program's loader lock
// then stays taken, and the library closed at the scanner's release (or any later one) waits for
// it for ever. One thread ended here first, the library has that already loaded and never takes
// the lock for it again.
void LoadThreadUnwinding()
{
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, EndAtOnce, nullptr) == 0)
            pthread_join(thread, nullptr);
    });
}

} // namespace

bool Init()
{
    LoadThreadUnwinding();
    SANE_Int version = 0;
    return sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

void Exit()
{
    sane_exit();
}

bool ListDevices(std::vector<std::string>& names)
{
    names.clear();
    const SANE_Device** devices = nullptr;
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices)
        return false;
    for (int i = 0; devices[i]; ++i) {
        if (devices[i]->name)
            names.emplace_back(devices[i]->name);
    }
    return !names.empty();
}

namespace {

// Closes the handle however the read ends.
struct OpenScanner {
    SANE_Handle handle = nullptr;
    ~OpenScanner()
    {
        if (handle) {
            sane_cancel(handle);
            sane_close(handle);
        }
    }
};

} // namespace

bool ReadFrame(const std::string& device, const std::atomic<bool>* cancel, Frame& out, std::string& detail,
               size_t maxBytes)
{
    OpenScanner scanner;
    if (sane_open(device.c_str(), &scanner.handle) != SANE_STATUS_GOOD) {
        scanner.handle = nullptr;
        detail = "the scanner cannot be opened";
        return false;
    }
    if (sane_start(scanner.handle) != SANE_STATUS_GOOD) {
        detail = "the scanner does not start";
        return false;
    }
    SANE_Parameters parameters{};
    if (sane_get_parameters(scanner.handle, &parameters) != SANE_STATUS_GOOD) {
        detail = "the frame has no parameters";
        return false;
    }
    const bool grey = parameters.format == SANE_FRAME_GRAY;
    const bool colour = parameters.format == SANE_FRAME_RGB;
    const int channels = grey ? 1 : 3;
    if ((!grey && !colour) || parameters.depth != 8 || parameters.pixels_per_line <= 0 || parameters.lines <= 0 ||
        parameters.bytes_per_line != parameters.pixels_per_line * channels) {
        detail = "the frame is of a kind not taken (one pass of 8-bit grey or colour)";
        return false;
    }
    const size_t expected = size_t(parameters.bytes_per_line) * size_t(parameters.lines);
    if (expected > maxBytes || size_t(parameters.pixels_per_line) * size_t(parameters.lines) * 3 > maxBytes) {
        detail = "the frame is too large";
        return false;
    }
    std::vector<uint8_t> raw(expected);
    size_t got = 0;
    while (got < expected) {
        if (cancel && cancel->load()) {
            detail = "cancelled";
            return false;
        }
        SANE_Int length = 0;
        const size_t room = std::min<size_t>(expected - got, 1 << 16);
        const SANE_Status status = sane_read(scanner.handle, raw.data() + got, SANE_Int(room), &length);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD || length < 0) {
            detail = sane_strstatus(status);
            return false;
        }
        got += size_t(length);
    }
    if (got < expected) {
        detail = "the frame ended early";
        return false;
    }
    out.width = parameters.pixels_per_line;
    out.height = parameters.lines;
    if (colour) {
        out.rgb = std::move(raw);
    } else {
        out.rgb.resize(expected * 3);
        for (size_t i = 0; i < expected; ++i)
            std::memset(out.rgb.data() + i * 3, raw[i], 3);
    }
    return true;
}

} // namespace nubo::scan
