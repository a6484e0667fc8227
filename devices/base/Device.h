#pragma once
// The byte channel to a cutter. Every transport (serial and parallel ports, USB, the print system,
// bridge chips, Bluetooth, TCP) derives from it; drivers reach it only through their device finder.
// Channels report failure by a false result and never throw. Every read and write is bounded in
// time and ends early when the job's cancel flag is set.

#include "cutters/DeviceCommSettings.h"
#include "cutters/DevicePortInfo.h"

#include <atomic>
#include <cstdint>
#include <string>

class CZR_NuboLog;

// The flag the cut progress sets from the user-interface thread when the user cancels.
using CZR_DeviceCancelFlag = std::atomic<bool>;

class CZR_Device {
public:
    CZR_Device() = default;
    CZR_Device(const CZR_Device&) = delete;
    CZR_Device& operator=(const CZR_Device&) = delete;
    virtual ~CZR_Device();

    virtual bool FindDevice(int vendorId, int productId, const char16_t* text) = 0;
    [[nodiscard]] virtual bool Open(const CZR_DeviceCommSettings& commSettings) = 0;
    // Copies the record; true.
    virtual bool SetCommSettings(const CZR_DeviceCommSettings& commSettings);
    virtual bool Close() = 0;
    virtual bool IsReady();
    // One write of the whole buffer (chunking and pacing are the driver's). written gets the count.
    [[nodiscard]] virtual bool Write(const uint8_t* data, int length, int* written) = 0;
    [[nodiscard]] virtual bool Read(uint8_t* buffer, int length, int* read) = 0;
    virtual void SetLog(CZR_NuboLog* newLog);
    // Copies kind, number, path and name; null empties the record and keeps the kind.
    virtual void SetPort(const CZR_DevicePortInfo* record);
    // The cancel flag the channel's waits watch (null: none).
    virtual void SetCancelFlag(const CZR_DeviceCancelFlag* flag);

    // An empty text is false; else true when every character is a digit (or ':' when allowed).
    static bool IsDigitsW(const char16_t* text, bool allowColon);
    static bool IsDigits(const char* text, bool allowColon);
    // The text with only the ASCII capitals lowered.
    static std::u16string ToLowerW(const char16_t* text);

    const CZR_DevicePortInfo& GetPort() const { return port; }
    const CZR_DeviceCommSettings& GetSettings() const { return settings; }
    CZR_NuboLog* GetLog() const { return log; }

    CZR_DevicePortInfo port;
    CZR_NuboLog* log = nullptr;
    CZR_DeviceCommSettings settings;

protected:
    // A log line when there is a log.
    void LogLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const CZR_DeviceCancelFlag* cancel = nullptr;
};
