#pragma once
// The support report's sections ("NUBO_SysInfo.txt"): the machine, memory, hosts, screen and
// volumes; the current cutter and mat; FTDI devices; serial ports; printers and USB printer
// devices. Each writer appends to the open file and never stops the report; what cannot be read
// leaves its line out or writes its fallback text. Where the system's files are read from can be
// moved (tests give a fixture tree).

#include <cstdio>
#include <string>

#include "platform/window/WindowTypes.h"

class CZR_NuboDocument;

struct SystemReportSources {
    std::string osRelease = "/etc/os-release";
    std::string memInfo = "/proc/meminfo";
    std::string hosts = "/etc/hosts";
    std::string mounts = "/proc/self/mounts";
    std::string usbDevices = "/sys/bus/usb/devices";
    std::string ttyClass = "/sys/class/tty";
    std::string usbPrinterFolder = "/dev/usb";
    // The FTDI library, loaded when the report is written.
    std::string ftdiLibrary = "libftdi1.so.2";
};

class CZR_NuboSystemInfoReport {
public:
    explicit CZR_NuboSystemInfoReport(SystemReportSources sources = {}) : m_sources(std::move(sources)) {}

    void WriteSystem(FILE* file, HWND window);
    void WriteData(CZR_NuboDocument* document, FILE* file);
    void WriteFtdi(FILE* file);
    void WriteCom(FILE* file);
    void WriteUsbPrint(FILE* file);

private:
    SystemReportSources m_sources;
};
