#pragma once
// The Silver Bullet cutters: short-form HP-GL moves written at once, a DMPL preamble on the
// Silver Bullet and several tool holders on the Platinum Pro; the calibration cross waits while
// the head travels home.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceSilverBullet : public CZR_NuboDeviceHpglBodies {
public:
    static constexpr int32_t kPlatinumPro = 1;
    // The speed of the begin text and the cross, in millimetres per second.
    static constexpr int32_t kTravelSpeed = 300;

    CZR_NuboDeviceSilverBullet();
    ~CZR_NuboDeviceSilverBullet() override;

    bool HookI() override { return true; }
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    void MoveHeadFromOrigin(int32_t x, int32_t y) override;
    void SetToolParams(int32_t speedA, int32_t speedB, int32_t pressure) override;
    void SelectTool(int32_t tool) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    // 64-byte pieces and one pause; short writes are offered again a bounded number of times.
    void Flush() override { FlushWriteAll(); }
    void FinishJob() override;
    void TerminateAndFlush() override;

    // "IN;PA;" on the Platinum Pro, the DMPL preamble and "PA;" otherwise.
    const char* StartText() const;

    CZR_NuboUsb_SilverBullet silverBulletFinder;

private:
    bool IsPlatinumPro() const;
};
