#pragma once
// Three small drivers in the Orvane pattern: a start text, a reduced path walk with the brand's
// own end of job, a short test. Secabo chooses DMPL or HP-GL texts by model on the Calortrans
// bodies; Seiki starts in DMPL and moves in HP-GL; Vinyl Express writes plain HP-GL at once.

#include "devices/drivers/NuboDeviceCalortrans.h"
#include "devices/drivers/NuboDeviceRabbit.h"

class CZR_NuboDeviceSecabo : public CZR_NuboDeviceCalortrans {
public:
    static constexpr int32_t kCIII = 0;
    static constexpr int32_t kCIV = 1;

    CZR_NuboDeviceSecabo();
    ~CZR_NuboDeviceSecabo() override;

    bool HookI() override { return true; }
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;

    CZR_NuboUsb_Secabo secaboFinder;

private:
    int32_t Model() const;
};

class CZR_NuboDeviceSeiki : public CZR_NuboDeviceRheinstern {
public:
    CZR_NuboDeviceSeiki();
    ~CZR_NuboDeviceSeiki() override;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override { CZR_NuboDeviceLiyu::EndCommands(flags); }
    bool DrawCalibrationCross() override { return CZR_NuboDeviceLiyu::DrawCalibrationCross(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { PenUp(x, y); }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;

    CZR_NuboUsb_Seiki seikiFinder;
};

class CZR_NuboDeviceVinylExpress : public CZR_NuboDeviceHpglBodies {
public:
    static constexpr int32_t kLynx = 0;

    CZR_NuboDeviceVinylExpress();
    ~CZR_NuboDeviceVinylExpress() override;

    bool HookI() override { return true; }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    // One write of everything; what the transport did not take is offered again a bounded number
    // of times, and a cutter that takes nothing more fails the job (status 10).
    void Flush() override { FlushOneWrite(10); }
    void AppendEnd() override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;

    CZR_NuboUsb_VinylExpress vinylExpressFinder;

private:
    bool IsLynx() const;
};
