#pragma once
// The Craftwell eCraft driver. Every command is a frame: FE FE FE 68, a command byte, little-endian
// 32-bit coordinates, a checksum and 16, answered by two 8-byte acknowledgements whose second
// carries the cutter's status. The frames are composed as hexadecimal text (the log shows it, the
// local-network peer takes it as it stands) and turned into bytes for the serial bridge.

#include "devices/base/NuboDevice.h"
#include "devices/finder/NuboUsbBrands.h"

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

// "FE FE FE 68 cc v0 v1 v2 v3 ... ss 16": the command and each value as four byte pairs, least
// significant first (negative values in two's complement), then the checksum.
std::string EcraftFrameText(uint8_t command, std::initializer_list<int32_t> values);
// The bytes of a frame text: blanks dropped, each pair of hexadecimal digits one byte.
std::vector<uint8_t> EcraftTextToBytes(const std::string& text);
// A coordinate in eCraft steps (31.64 a millimetre) of a length of 1/96 inch, truncated.
int32_t EcraftSteps(double value);

class CZR_NuboDeviceEcraft : public CZR_NuboDevice {
public:
    static constexpr int32_t kStatusCancelled = 6;
    static constexpr int32_t kStatusFirmwareCheckFailed = 13;
    // The paper check's status nibbles 0x10 to 0x40 give 14 to 17.
    static constexpr int32_t kStatusPaperFirst = 14;
    // Frames in a row without acknowledgement before the job gives up.
    static constexpr int kUnansweredFramesLimit = 3;
    static constexpr int kPaceMs = 50;

    CZR_NuboDeviceEcraft();
    ~CZR_NuboDeviceEcraft() override;

    bool Close() override;
    bool FindDevice() override;
    bool Connect(CZR_NuboDocument* page, CZR_NuboProgress* jobProgress) override;
    void ApplyConnectionParams() override;
    bool TestCut(CZR_NuboDocument* page) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;

    // Writes one frame and reads its two acknowledgements; false when either is missing or the
    // second reports a failure.
    bool Send(const std::string& frameText);
    bool ReadAck();
    bool ReadAck2();
    void SetTimeouts();
    bool CheckFirmware();
    bool BuildJob();

    CZR_NuboUsb_Ecraft ecraftFinder;
    bool paperModeTray = false;
    int32_t ackStatus = 0;

private:
    bool ReadAcknowledgement(bool second);
    int32_t CutDrawMode() const;
    int32_t Baud() const;

    std::chrono::steady_clock::time_point m_lastSend = std::chrono::steady_clock::now();
};
