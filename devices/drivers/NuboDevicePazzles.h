#pragma once
// The Pazzles drivers (Inspiration and Vue): a binary protocol of little-endian 16-bit words. An
// ASCII preamble, framed commands for force, speed and moves, packets of points of at most 64
// words, an end command, and the one-byte replies the cutter sends when the job is done. The Vue
// adds two registration-mark commands and keeps points off negative coordinates.

#include "devices/base/NuboDevice.h"
#include "devices/finder/NuboUsbBrands.h"

#include <string>

struct CZR_NuboHpglCommandList;
#include <vector>

class CZR_NuboDevicePazzles : public CZR_NuboDevice {
public:
    static constexpr int32_t kStatusCancelled = 6;
    // The bulk pipes of the Vue's USB interface.
    static constexpr int32_t kVueOutPipe = 0x02;
    static constexpr int32_t kVueInPipe = 0x82;
    static constexpr int kMaxPacketWords = 64;
    static constexpr int kRawBlock = 128;
    // Blocks in a row that take nothing before a write gives up.
    static constexpr int kEmptyBlocksLimit = 10;

    CZR_NuboDevicePazzles();
    ~CZR_NuboDevicePazzles() override;

    bool Close() override;
    bool FindDevice() override;
    bool HookI() override { return true; }
    bool Connect(CZR_NuboDocument* /*page*/, CZR_NuboProgress* /*progress*/) override { return true; }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* page) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;

    void SendPreamble();
    void SendSpeed(int32_t value);
    void SendForce(int32_t value);
    void SendMove(int32_t x, int32_t y);
    void SendEnd();
    bool SendAbort();
    void AddPoint(int32_t x, int32_t y);
    // Writes in blocks of at most 128 bytes; false when the cutter stopped taking data or the job
    // was cancelled.
    bool WriteRaw(const uint8_t* data, int length, int* counter);
    void FlushPoints(bool force);
    // One byte from the cutter; false on cancel (after telling the cutter to stop) or when none
    // came within the reply time limit.
    bool WaitReply();
    bool WaitSecondReply() { return WaitReply(); }
    bool PrepareCommands(CZR_NuboProgress* jobProgress);

    // Whether every point and move of the built job fits a 16-bit word (with the job's origin).
    bool JobFitsWords();

    int32_t WordCount() const { return static_cast<int32_t>(m_points.size()); }

    // How long a reply may take: the cutter answers when the job has been cut.
    int replyTimeLimitMs = 30 * 60 * 1000;

protected:
    explicit CZR_NuboDevicePazzles(bool vue);

    // The built commands (those of the HPGL builder), or null.
    virtual const CZR_NuboHpglCommandList* BuiltCommands();

    // Writes the bytes through the finder, noting a cutter that took nothing.
    bool WriteFramed(const std::vector<uint8_t>& bytes);
    virtual void ClampPoint(int32_t& /*x*/, int32_t& /*y*/) const {}

    CZR_NuboUsb_Pazzles pazzlesFinder;
    CZR_NuboUsb_PazzlesVue vueFinder;
    bool m_vue = false;
    std::vector<int32_t> m_points; // pending x, y words
    bool m_cancelledInReply = false;
};

class CZR_NuboDevicePazzlesVue : public CZR_NuboDevicePazzles {
public:
    CZR_NuboDevicePazzlesVue() : CZR_NuboDevicePazzles(true) {}

    void SendMarkPoint(int32_t x, int32_t y);
    void SendMarkPoint2(int32_t x, int32_t y);

protected:
    void ClampPoint(int32_t& x, int32_t& y) const override
    {
        if (x < 0)
            x = 0;
        if (y < 0)
            y = 0;
    }
};
