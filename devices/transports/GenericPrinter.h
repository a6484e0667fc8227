#pragma once
// The two printer transports: a USB printer-class cutter through its device file (/dev/usb/lpN,
// or the device itself over USB when no printer driver holds it), and raw jobs through a print
// queue of the print system.

#include "devices/base/GenericBase.h"
#include "platform/print/CupsPrinters.h"
#include "platform/serial/SerialPort.h"
#include "platform/usb/UsbChannel.h"

#include <string>

class CZR_NuboDevice_GenericPrinter : public CZR_NuboDevice_GenericBase {
public:
    explicit CZR_NuboDevice_GenericPrinter(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}
    ~CZR_NuboDevice_GenericPrinter() override;

    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    // The first USB device of the vendor (and the product, when productId is above 0) with a
    // printer interface. The port's name keeps the device file to open.
    bool FindPrinterDevice(int vendorId, int productId);
    // Opens the device file; unless flow has bit 0x20, a terminal also gets speed and flow bits.
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;

    // The product text of the device the search found.
    const std::string& GetDeviceProperty() const { return m_deviceProperty; }

private:
    bool IsOpen() const { return m_file.IsOpen() || m_usb.IsOpen(); }

    nubo::serial::SerialPort m_file;
    nubo::usb::UsbChannel m_usb;
    std::string m_deviceProperty;
};

class CZR_NuboDevice_GenericPrinterRaw : public CZR_NuboDevice_GenericBase {
public:
    static constexpr const char* kDocumentName = "NUBO";

    explicit CZR_NuboDevice_GenericPrinterRaw(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}
    ~CZR_NuboDevice_GenericPrinterRaw() override;

    // Print queues are chosen by name, never by USB ids: always not found.
    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    // Opens the queue named by the port's name and, unless each write is to be its own document,
    // starts the raw document "NUBO".
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    // Switching from one document per write to one document for the connection starts that
    // document now.
    bool SetCommSettings(const CZR_DeviceCommSettings& commSettings) override;
    // Ends the document (the job prints) and closes the queue; false when the print system
    // refused the job.
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    // A print queue gives nothing back.
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;

    bool HasDocument() const { return m_connection.HasJob(); }

private:
    [[nodiscard]] bool StartDocument();

    nubo::print::PrinterConnection m_connection;
};
