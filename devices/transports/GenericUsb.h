#pragma once
// Vendor-class USB cutters, driven with bulk transfers on the device's first interface that has
// bulk endpoints.

#include "devices/base/GenericBase.h"
#include "platform/usb/UsbChannel.h"

class CZR_NuboDevice_GenericUsb : public CZR_NuboDevice_GenericBase {
public:
    explicit CZR_NuboDevice_GenericUsb(CZR_NuboCutter* ownerCutter);
    ~CZR_NuboDevice_GenericUsb() override;

    // The first USB device with these ids; the port's name keeps its device file.
    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    // Claims the interface and picks the bulk pipes (the last IN and OUT listed, unless the record
    // prefers others that are there). A device without bulk pipes opens, but cannot move data.
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;

    // Starts the USB library; false when it cannot be used.
    [[nodiscard]] bool LoadWinUsb();
    uint8_t GetOutPipe() const { return m_channel.GetOutEndpoint(); }
    uint8_t GetInPipe() const { return m_channel.GetInEndpoint(); }

private:
    bool m_libraryLoaded = false;
    nubo::usb::UsbChannel m_channel;
};

// The time-out of one USB or socket transfer from a record: multiplier × length + constant.
uint32_t TransferTimeout(int32_t multiplier, int32_t constant, int length);
