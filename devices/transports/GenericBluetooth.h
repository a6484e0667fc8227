#pragma once
// The Bluetooth and Bluetooth LE connection kinds. Both speak through a Bluetooth serial link; the
// LE kind first looks in the list of discovered LE devices and writes in 20-byte pieces.

#include "devices/transports/BluetoothDevice.h"
#include "devices/base/GenericBase.h"

#include <memory>

class CZR_NuboDevice_GenericBluetooth : public CZR_NuboDevice_GenericBase {
public:
    explicit CZR_NuboDevice_GenericBluetooth(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}
    ~CZR_NuboDevice_GenericBluetooth() override;

    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    void SetLog(CZR_NuboLog* newLog) override;
    void SetCancelFlag(const CZR_DeviceCancelFlag* flag) override;

    bool FindByText(CZR_NuboCutter* ownerCutter, const char16_t* text);
    CZR_BluetoothDevice* GetChannel() const { return m_channel.get(); }

private:
    std::unique_ptr<CZR_BluetoothDevice> m_channel;
};

class CZR_NuboDevice_GenericBluetoothLE : public CZR_NuboDevice_GenericBase {
public:
    static constexpr int kPieceSize = 20;
    static constexpr uint32_t kPiecePauseMs = 20;
    // Further tries of a piece the link would not take, each after the pause.
    static constexpr int kPieceRetries = 3;

    explicit CZR_NuboDevice_GenericBluetoothLE(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}
    ~CZR_NuboDevice_GenericBluetoothLE() override;

    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    // 20-byte pieces with a 20 ms pause after each full piece; false when a piece cannot be sent.
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    void SetCancelFlag(const CZR_DeviceCancelFlag* flag) override;

    bool FindByText(CZR_NuboCutter* ownerCutter, const char16_t* text);
    CZR_BluetoothDevice* GetChannel() const { return m_channel.get(); }

private:
    std::unique_ptr<CZR_BluetoothDevice> m_channel;
};
