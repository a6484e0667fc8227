/*
 * Lists Bluetooth serial links and opens RFCOMM connections. ListSerialLinks joins two sources,
 * the ttys the kernel reports through an ioctl and the devices BlueZ reports over D-Bus, using the
 * address text as the key. Both sides therefore produce upper-case addresses. A source that cannot
 * be reached contributes an empty list instead of an error. A link without a path is meant for
 * ConnectRfcomm, which takes its address and channel and hands back a descriptor the caller must
 * close.
 */
#include "platform/bluetooth/BluetoothPorts.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nubo::bluetooth {

namespace {

constexpr const char* kSerialPortProfile = "00001101-0000-1000-8000-00805f9b34fb";
// Most serial-port modules answer on this channel; used when BlueZ gives none.
constexpr int kDefaultChannel = 1;
constexpr int kBusTimeoutMs = 2000;
// Sizes the request buffer and also bounds the loop that reads it, so the two stay in step.
constexpr int kMostTtys = 64;

struct KnownDevice {
    std::string name;
    bool paired = false;
    bool serialProfile = false;
};

bool ParseAddress(const std::string& text, bdaddr_t& address)
{
    // This check guarantees 17 characters with hex digits in the right places, which is why the
    // from_chars results below go unchecked.
    if (!IsAddress(text))
        return false;
    // bdaddr_t keeps the bytes in reverse order of the text.
    for (int i = 0; i < 6; ++i) {
        unsigned int value = 0;
        // Each byte takes three characters with its colon. For "00:11:22:33:44:55", i = 1 starts
        // at offset 3, reads "11" and stores 0x11 in b[4].
        const char* first = text.data() + i * 3;
        std::from_chars(first, first + 2, value, 16);
        address.b[5 - i] = static_cast<uint8_t>(value);
    }
    return true;
}

std::string FormatAddress(const bdaddr_t& address)
{
    // Seventeen characters and the terminating null.
    char text[18];
    std::snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", address.b[5], address.b[4], address.b[3],
                  address.b[2], address.b[1], address.b[0]);
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Leaves address empty when the device has no "Address" string; KnownDevices then drops the
// device.
void ReadDeviceProperties(GVariantIter* properties, std::string& address, KnownDevice& device)
{
    const char* key = nullptr;
    GVariant* value = nullptr;
    std::string alias;
    // The key is borrowed from the container, but each value is a new reference, so every pass
    // must reach the unref at the bottom. The type tests come before the getters because GVariant
    // getters require the matching type.
    while (g_variant_iter_next(properties, "{&sv}", &key, &value)) {
        if (std::strcmp(key, "Address") == 0 && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
            address = Upper(g_variant_get_string(value, nullptr));
        } else if (std::strcmp(key, "Name") == 0 && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
            device.name = g_variant_get_string(value, nullptr);
        } else if (std::strcmp(key, "Alias") == 0 && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
            alias = g_variant_get_string(value, nullptr);
        } else if (std::strcmp(key, "Paired") == 0 && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
            device.paired = g_variant_get_boolean(value);
        } else if (std::strcmp(key, "UUIDs") == 0 && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
            gsize count = 0;
            const gchar** uuids = g_variant_get_strv(value, &count);
            for (gsize i = 0; i < count; ++i) {
                if (g_ascii_strcasecmp(uuids[i], kSerialPortProfile) == 0)
                    device.serialProfile = true;
            }
            // g_variant_get_strv allocates just the array; the strings belong to value, so they
            // must not be freed one by one.
            g_free(uuids);
        }
        g_variant_unref(value);
    }
    // Decided after the loop, since "Alias" may arrive before or after "Name".
    if (device.name.empty())
        device.name = alias;
}

// Devices BlueZ knows, by upper-case address. Empty without a system bus or BlueZ.
std::map<std::string, KnownDevice> KnownDevices()
{
    std::map<std::string, KnownDevice> devices;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return devices;
    }
    // Giving the expected reply type makes GDBus fail the call on any other shape, so the
    // unpacking below can rely on the format.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.bluez", "/", "org.freedesktop.DBus.ObjectManager",
                                                  "GetManagedObjects", nullptr, G_VARIANT_TYPE("(a{oa{sa{sv}}})"),
                                                  G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        g_object_unref(bus);
        return devices;
    }
    GVariantIter* objects = nullptr;
    g_variant_get(reply, "(a{oa{sa{sv}}})", &objects);
    const char* objectPath = nullptr;
    GVariantIter* interfaces = nullptr;
    // g_variant_iter_next does not free the iterators it hands out, so interfaces and properties
    // are each freed at the end of their pass, whichever interface was found.
    while (g_variant_iter_next(objects, "{&oa{sa{sv}}}", &objectPath, &interfaces)) {
        const char* interfaceName = nullptr;
        GVariantIter* properties = nullptr;
        while (g_variant_iter_next(interfaces, "{&sa{sv}}", &interfaceName, &properties)) {
            if (std::strcmp(interfaceName, "org.bluez.Device1") == 0) {
                std::string address;
                KnownDevice device;
                ReadDeviceProperties(properties, address, device);
                // Should two objects carry the same address, the later one replaces the earlier.
                if (!address.empty())
                    devices[address] = device;
            }
            g_variant_iter_free(properties);
        }
        g_variant_iter_free(interfaces);
    }
    g_variant_iter_free(objects);
    g_variant_unref(reply);
    g_object_unref(bus);
    return devices;
}

// RFCOMM ttys the kernel has bound, with the remote address and channel of each.
std::vector<SerialLink> BoundTtys()
{
    std::vector<SerialLink> links;
    // This socket is never connected; it merely gives the ioctl a descriptor to work on.
    int probe = ::socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    if (probe < 0)
        return links;
    // The request ends in a variable-length array, so the block holds the header plus 64 entries.
    // dev_num tells the kernel how many fit and comes back as the number filled in.
    const size_t size = sizeof(rfcomm_dev_list_req) + kMostTtys * sizeof(rfcomm_dev_info);
    auto storage = std::make_unique<uint8_t[]>(size);
    std::memset(storage.get(), 0, size);
    auto* list = reinterpret_cast<rfcomm_dev_list_req*>(storage.get());
    list->dev_num = kMostTtys;
    if (::ioctl(probe, RFCOMMGETDEVLIST, list) == 0) {
        for (int i = 0; i < list->dev_num && i < kMostTtys; ++i) {
            const rfcomm_dev_info& info = list->dev_info[i];
            SerialLink link;
            link.path = "/dev/rfcomm" + std::to_string(info.id);
            link.address = FormatAddress(info.dst);
            link.channel = info.channel;
            links.push_back(std::move(link));
        }
    }
    ::close(probe);
    // Shorter paths first gives numeric order, as the prefix is the same: "/dev/rfcomm2" (12
    // characters) precedes "/dev/rfcomm10" (13), which plain text order would reverse.
    std::sort(links.begin(), links.end(), [](const SerialLink& a, const SerialLink& b) {
        return a.path.size() != b.path.size() ? a.path.size() < b.path.size() : a.path < b.path;
    });
    return links;
}

} // namespace

bool IsAddress(const std::string& text)
{
    if (text.size() != 17)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Positions 2, 5, 8, 11 and 14 are the colons. Digits of either case pass, so this accepts
        // addresses that would not match the upper-case keys used here.
        if (i % 3 == 2) {
            if (text[i] != ':')
                return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

std::vector<SerialLink> ListSerialLinks()
{
    std::vector<SerialLink> links = BoundTtys();
    std::map<std::string, KnownDevice> known = KnownDevices();
    for (SerialLink& link : links) {
        if (auto found = known.find(link.address); found != known.end())
            link.name = found->second.name;
    }
    for (const auto& [address, device] : known) {
        if (!device.paired || !device.serialProfile)
            continue;
        // A non-empty path marks a bound tty; such a device is already listed and would otherwise
        // appear twice.
        bool bound = std::any_of(links.begin(), links.end(),
                                 [&](const SerialLink& link) { return link.address == address && !link.path.empty(); });
        if (bound)
            continue;
        SerialLink link;
        link.address = address;
        link.channel = kDefaultChannel;
        link.name = device.name;
        links.push_back(std::move(link));
    }
    return links;
}

int ConnectRfcomm(const std::string& address, int channel, uint32_t timeoutMs, const io::CancelFlag* cancel, int& error)
{
    error = 0;
    sockaddr_rc target{};
    target.rc_family = AF_BLUETOOTH;
    // Rejected before a socket exists, so this exit has nothing to close.
    if (!ParseAddress(address, target.rc_bdaddr) || channel < 1 || channel > 30) {
        error = EINVAL;
        return -1;
    }
    target.rc_channel = static_cast<uint8_t>(channel);
    // Non-blocking, so that connect returns at once and the wait below can honour the timeout and
    // the cancel flag.
    int fd = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN) {
            // Saved before close, which may overwrite errno.
            error = errno;
            ::close(fd);
            return -1;
        }
        io::IoStatus status = io::WaitWritable(fd, timeoutMs, cancel, error);
        int socketError = 0;
        socklen_t length = sizeof(socketError);
        // Becoming writable tells that the attempt has ended, not that it succeeded; SO_ERROR
        // holds the outcome.
        if (status == io::IoStatus::Ok)
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &length);
        if (status != io::IoStatus::Ok || socketError != 0) {
            // The socket's own error comes first, then whatever WaitWritable reported, then a code
            // derived from the status. A refused connection gives Ok with ECONNREFUSED here, and a
            // failure never leaves error at 0.
            if (socketError)
                error = socketError;
            else if (error == 0)
                error = status == io::IoStatus::Cancelled ? ECANCELED : ETIMEDOUT;
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

} // namespace nubo::bluetooth
