#pragma once
// Five sign-cutter brands that speak HP-GL, DMPL or a mix. Morlin writes the Brother driver's DMPL
// texts through the HP-GL command walk and may write its job to a ".plt" file; FocusBinding and
// PlotterGeneric choose every text by the model's language; GerCutter starts in DMPL and moves in
// HP-GL; PowerCut chooses by a flag of its own.

#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceMorlin : public CZR_NuboDeviceBrother {
public:
    CZR_NuboDeviceMorlin();
    ~CZR_NuboDeviceMorlin() override;

    bool HookI() override { return true; }
    // The HP-GL family's builder and walk: the paths become pen moves, not FCM shapes.
    CZR_NuboCommandBuilderBase* CreateCommandBuilder() override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;

    CZR_NuboUsb_Morlin morlinFinder;

protected:
    void SendCutPath(const CZR_NuboHpglCommandCutPath& path) override;
};

// FocusBinding and PlotterGeneric: HP-GL or DMPL by the model.
class CZR_NuboDeviceFocusBinding : public CZR_NuboDeviceHpglBodies {
public:
    CZR_NuboDeviceFocusBinding();
    ~CZR_NuboDeviceFocusBinding() override;

    bool HookI() override { return true; }
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void AppendEnd() override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushWriteAll(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByCalibration(x, y); }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;

    // Whether the model speaks DMPL; a model of any other language speaks HP-GL, so that it is
    // sent a job rather than nothing.
    virtual bool Dmpl() const;

    CZR_NuboUsb_FocusBinding focusBindingFinder;
};

// The model's position in the brand chooses: the second model speaks DMPL.
class CZR_NuboDevicePlotterGeneric : public CZR_NuboDeviceFocusBinding {
public:
    CZR_NuboDevicePlotterGeneric();
    ~CZR_NuboDevicePlotterGeneric() override;

    bool Dmpl() const override;

    CZR_NuboUsb_PlotterGeneric plotterGenericFinder;
};

class CZR_NuboDeviceGerCutter : public CZR_NuboDeviceHpglBodies {
public:
    CZR_NuboDeviceGerCutter();
    ~CZR_NuboDeviceGerCutter() override;

    bool HookI() override { return true; }
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void AppendEnd() override { outBuffer += ";!PG;"; }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushWriteAll(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByCalibration(x, y); }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    // The cross, home, and a wait (bounded, cut short by a cancel) while the head travels there.
    bool DrawCalibrationCross() override;

    CZR_NuboUsb_Orvane gerCutterFinder;
};

class CZR_NuboDevicePowerCut : public CZR_NuboDeviceHpglBodies {
public:
    static constexpr int32_t kCrossOffset = 500;

    CZR_NuboDevicePowerCut();
    ~CZR_NuboDevicePowerCut() override;

    bool HookI() override { return true; }
    bool FindDevice() override;
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void AppendEnd() override { outBuffer += hpglMode ? "PU;PG;" : " U @;"; }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushA(true); }
    void FlushPen(bool force) override { FlushA(force); }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    void MoveHeadFromOrigin(int32_t x, int32_t y) override;

    // 1: HP-GL; 0: DMPL.
    uint8_t hpglMode = 1;
    uint8_t penIsUp = 0;

    CZR_NuboUsb_PowerCut powerCutFinder;
};
