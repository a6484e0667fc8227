#pragma once
// The Calortrans driver: DMPL, every pen command written at once, a path walk that knows only the
// geometric commands. Its bodies are the toolkit of the DMPL brands; KingCut and PCut are this
// driver with their own finders.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceCalortrans : public CZR_NuboDeviceHpglBodies {
public:
    // A pen-down point within this many units of the last one is not written.
    static constexpr int32_t kDmplPenDownThreshold = 1;
    static constexpr int32_t kCrossOffset = 500;

    CZR_NuboDeviceCalortrans();
    ~CZR_NuboDeviceCalortrans() override;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushC(true); }
    void JogYPlus(int32_t stepIndex) override;
    void JogYMinus(int32_t stepIndex) override;
    void JogXPlus(int32_t stepIndex) override;
    void JogXMinus(int32_t stepIndex) override;
    void MoveHead(int32_t x, int32_t y) override;
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHead(x, y); }
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return true; }
    void AdjustOriginForMarks() override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;

    // A path point to device units: half a unit up, then toward zero (-0.7 gives 0, 2.5 gives 3).
    static int32_t PathCoordinate(double value);

    CZR_NuboUsb_Calortrans calortransFinder;
};
