#include "workspace/NuboSystemInfoReport.h"

#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "cutters/Cutter.h"
#include "cutters/CutterCatalogue.h"
#include "document/NuboDocument.h"
#include "platform/print/CupsPrinters.h"
#include "platform/system/SharedLibrary.h"
#include "platform/system/VolumeSpace.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The first line of a small text file, without its line end; empty when it cannot be read.
std::string FirstLine(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

unsigned long HexValue(const std::string& text)
{
    try {
        return std::stoul(text, nullptr, 16);
    } catch (...) {
        return 0;
    }
}

// Narrow text for the report: the ANSI code page of the report's readers.
std::string Ansi(const std::string& utf8)
{
    return Utf16ToAnsi(Utf8ToUtf16(utf8));
}

// "MemTotal:  16307528 kB" and the like, in kB.
std::map<std::string, uint64_t> ReadMemInfo(const std::string& path)
{
    std::map<std::string, uint64_t> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::istringstream rest(line.substr(colon + 1));
        uint64_t value = 0;
        if (rest >> value)
            values[line.substr(0, colon)] = value;
    }
    return values;
}

} // namespace

void CZR_NuboSystemInfoReport::WriteSystem(FILE* file, HWND window)
{
    if (!file)
        return;
    const StartupSystemInfo info = ReadStartupSystemInfo();
    std::string name = info.systemName;
    {
        std::ifstream in(m_sources.osRelease);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("PRETTY_NAME=", 0) == 0) {
                name = line.substr(12);
                if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                    name = name.substr(1, name.size() - 2);
            }
    }
    std::fprintf(file, "\n[SYSTEM]\n");
    std::fprintf(file, "System: %s; %d;%d\n", Ansi(name).c_str(), info.majorVersion, info.minorVersion);
    std::fprintf(file, sizeof(void*) == 8 ? "OS64\n" : "OS32\n");
    std::fprintf(file, "HW: %f Ghz\n", info.processorGhz);
#if defined(__x86_64__)
    std::fprintf(file, "CPU: %d\n", 9);
#elif defined(__aarch64__)
    std::fprintf(file, "CPU: %d\n", 12);
#else
    std::fprintf(file, "CPU: %d\n", 0);
#endif
    std::fprintf(file, "Processors: %d\n", static_cast<int>(std::thread::hardware_concurrency()));

    // Sizes in whole megabytes as free -m gives them.
    std::map<std::string, uint64_t> memory = ReadMemInfo(m_sources.memInfo);
    const uint64_t total = memory["MemTotal"];
    const uint64_t available = memory.count("MemAvailable") ? memory["MemAvailable"] : memory["MemFree"];
    const uint64_t swapTotal = memory["SwapTotal"];
    const uint64_t swapFree = memory["SwapFree"];
    std::fprintf(file, "\n[MEMORY]\n");
    std::fprintf(file, "Physical Total: %d MB\n", static_cast<int>(total >> 10));
    std::fprintf(file, "Physical Avail: %d MB\n", static_cast<int>(available >> 10));
    std::fprintf(file, "Virtual Total: %d MB\n", static_cast<int>(memory["VmallocTotal"] >> 10));
    std::fprintf(file, "Virtual Avail: %d MB\n",
                 static_cast<int>((memory["VmallocTotal"] - std::min(memory["VmallocUsed"], memory["VmallocTotal"])) >> 10));
    std::fprintf(file, "Page Total: %d MB\n", static_cast<int>((total + swapTotal) >> 10));
    std::fprintf(file, "Page Avail: %d MB\n", static_cast<int>((available + swapFree) >> 10));
    std::fprintf(file, "Load: %d\n", total ? static_cast<int>(100 - std::min(available, total) * 100 / total) : 0);

    std::fprintf(file, "\n[HOST]\n");
    {
        std::ifstream in(m_sources.hosts);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '#')
                continue;
            std::fprintf(file, "%s\n", line.substr(0, 255).c_str());
        }
    }

    std::fprintf(file, "\n[SCREEN]\n");
    std::fprintf(file, "Screen Count: %d, (%d, %d)\n", GetSystemMetrics(SM_CMONITORS), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                 GetSystemMetrics(SM_CYVIRTUALSCREEN));
    RECT work{};
    if (window && GetWindowRect(window, &work))
        std::fprintf(file, "Screen: (%d, %d), (%d, %d)\n", 0, 0, GetSystemMetrics(SM_CXSCREEN),
                     GetSystemMetrics(SM_CYSCREEN));

    // The mounted local file systems stand for the drive letters.
    std::fprintf(file, "\n[DRIVE]\n");
    std::vector<std::pair<std::string, std::string>> volumes;
    {
        std::ifstream in(m_sources.mounts);
        std::string device, mountPoint;
        std::string rest;
        while (in >> device >> mountPoint && std::getline(in, rest))
            if (device.rfind("/dev/", 0) == 0)
                volumes.emplace_back(mountPoint, device);
    }
    std::fprintf(file, "Total volumes: %d\n", static_cast<int>(volumes.size()));
    for (size_t i = 0; i < volumes.size(); ++i) {
        uint64_t freeBytes = 0, totalBytes = 0;
        (void)nubo::system::GetVolumeSpace(volumes[i].first, freeBytes, totalBytes);
        std::fprintf(file, "%d: %s; (%f, %f), %s\n", static_cast<int>(i), volumes[i].first.c_str(),
                     double(freeBytes) / (1024.0 * 1024.0), double(totalBytes) / (1024.0 * 1024.0),
                     volumes[i].second.c_str());
    }
}

void CZR_NuboSystemInfoReport::WriteData(CZR_NuboDocument* document, FILE* file)
{
    if (!file)
        return;
    std::fprintf(file, "\n[DATA]\n");
    CZR_NuboCutterCatalogue* list = CZR_NuboCutterCatalogue::FindGroup(0);
    CZR_NuboCutter* cutter = list ? list->current : nullptr;
    if (!cutter) {
        std::fprintf(file, "CUTTER: NA\n");
        return;
    }
    WideStringBuffer model;
    cutter->GetCurrentModelName(model);
    std::fprintf(file, "CUTTER: %s, %s\n", Ansi(cutter->brand_name.ToUtf8String()).c_str(),
                 Ansi(model.ToUtf8String()).c_str());
    if (document)
        std::fprintf(file, "MAT: %f x %f, %s\n", document->GetMatHeight() / 1000.0, document->GetMatWidth() / 1000.0,
                     document->GetOrientation() == kMatVertical ? "V" : "H");
}

void CZR_NuboSystemInfoReport::WriteFtdi(FILE* file)
{
    if (!file)
        return;
    std::fprintf(file, "\n[FTDI]\n");
    void* library = nubo::system::OpenSharedLibrary(m_sources.ftdiLibrary.c_str());
    if (!library) {
        std::fprintf(file, "FTDI Dll not found\n");
        return;
    }
    struct Version {
        int major, minor, micro;
        const char* text;
        const char* snapshot;
    };
    using VersionCall = Version (*)();
    if (auto call = reinterpret_cast<VersionCall>(nubo::system::FindSharedLibrarySymbol(library, "ftdi_get_library_version"))) {
        const Version version = call();
        const int packed = (version.major << 16) | (version.minor << 8) | version.micro;
        std::fprintf(file, "Lib Version: %x, %d\n", packed, packed);
    }
    nubo::system::CloseSharedLibrary(library);
    // The devices as the USB bus lists them; only the cutters' chip (0403:6001) counts.
    int found = 0;
    int index = 0;
    std::error_code error;
    std::vector<fs::path> devices;
    for (fs::directory_iterator it(m_sources.usbDevices, error), end; !error && it != end; it.increment(error))
        devices.push_back(it->path());
    std::sort(devices.begin(), devices.end());
    for (const fs::path& device : devices) {
        const std::string vendor = FirstLine(device / "idVendor");
        const std::string product = FirstLine(device / "idProduct");
        if (vendor.empty())
            continue;
        const int at = index++;
        if (HexValue(vendor) != 0x0403 || HexValue(product) != 0x6001)
            continue;
        ++found;
        std::fprintf(file, "Device: %d\n", at);
        std::fprintf(file, "\tDescription: %s\n", Ansi(FirstLine(device / "product")).c_str());
        std::fprintf(file, "\tSerial: %s\n", Ansi(FirstLine(device / "serial")).c_str());
        std::fprintf(file, "\tFlags: %d\n", 0);
        std::fprintf(file, "\tType: %d\n", 0);
        std::fprintf(file, "\tID: %x\n", static_cast<unsigned>((HexValue(vendor) << 16) | HexValue(product)));
        std::fprintf(file, "\tLocID: %d\n",
                     std::atoi(FirstLine(device / "busnum").c_str()) * 16 + std::atoi(FirstLine(device / "devnum").c_str()));
    }
    std::fprintf(file, "Devices Found: %d\n", found);
}

void CZR_NuboSystemInfoReport::WriteCom(FILE* file)
{
    if (!file)
        return;
    std::fprintf(file, "\n[COM]\n");
    std::error_code error;
    fs::directory_iterator it(m_sources.ttyClass, error);
    if (error) {
        std::fprintf(file, "no ports\n");
        return;
    }
    std::vector<fs::path> ports;
    for (fs::directory_iterator end; !error && it != end; it.increment(error))
        ports.push_back(it->path());
    std::sort(ports.begin(), ports.end());
    for (const fs::path& port : ports) {
        // Only ports with a device behind them, named by a serial kind and a number.
        std::error_code linkError;
        if (!fs::exists(port / "device", linkError))
            continue;
        const std::string name = port.filename().string();
        size_t digits = name.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
            --digits;
        if (digits == name.size() || digits < 3)
            continue;
        const int number = std::atoi(name.c_str() + digits);
        std::fprintf(file, "Port %d: %s\n", number, ("/dev/" + name).c_str());
        const fs::path device = fs::canonical(port / "device", linkError);
        if (!linkError)
            std::fprintf(file, "Device id: %d: %s\n", number, device.string().c_str());
        else
            std::fprintf(file, "Device id: %d: unknown\n", number);
        std::string description;
        if (!linkError)
            for (fs::path up = device; !up.empty() && up != up.root_path() && description.empty(); up = up.parent_path())
                description = FirstLine(up / "product");
        if (!description.empty())
            std::fprintf(file, "Device %d: %s\n", number, Ansi(description).c_str());
        else
            std::fprintf(file, "Device %d: unamed\n", number);
    }
}

void CZR_NuboSystemInfoReport::WriteUsbPrint(FILE* file)
{
    if (!file)
        return;
    std::fprintf(file, "\n[USBPRINT]\n");
    std::vector<std::string> printers;
    if (nubo::print::ListPrinters(printers))
        for (const std::string& printer : printers)
            std::fprintf(file, "%s ; %s\n", Ansi(printer).c_str(), "cups");
    std::fprintf(file, "----------------------\n");
    std::error_code error;
    std::vector<std::string> devices;
    for (fs::directory_iterator it(m_sources.usbPrinterFolder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind("lp", 0) == 0)
            devices.push_back(it->path().string());
    if (error || devices.empty()) {
        std::fprintf(file, "no ports\n");
        return;
    }
    std::sort(devices.begin(), devices.end());
    for (const std::string& device : devices)
        std::fprintf(file, "%s\n", device.c_str());
}
