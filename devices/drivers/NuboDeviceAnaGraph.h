#pragma once
// Three small drivers that write every pen command at once: AnaGraph and SignKey speak HP-GL, the
// ASC365 DMPL. They share one write routine.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceAnaGraph : public CZR_NuboDeviceHpglBodies {
public:
    CZR_NuboDeviceAnaGraph();
    ~CZR_NuboDeviceAnaGraph() override;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushWriteAll(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByCalibration(x, y); }
    void TerminateAndFlush() override { TerminateWithEndText(); }
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    int32_t LanguageStepsPerInch(const CZR_NuboCutterSettings&) const override { return kHpglStepsPerInch; }

    CZR_NuboUsb_AnaGraph anaGraphFinder;
};

// The SignKey cutters take every AnaGraph body; only the finder is the brand's.
class CZR_NuboDeviceSignKey : public CZR_NuboDeviceAnaGraph {
public:
    CZR_NuboDeviceSignKey();
    ~CZR_NuboDeviceSignKey() override;

    CZR_NuboUsb_SignKey signKeyFinder;
};

class CZR_NuboDeviceAsc365 : public CZR_NuboDeviceHpglBodies {
public:
    CZR_NuboDeviceAsc365();
    ~CZR_NuboDeviceAsc365() override;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void AppendEnd() override { outBuffer += " U F @ "; }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushWriteAll(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByCalibration(x, y); }
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;

    CZR_NuboUsb_Asc365 asc365Finder;
};
