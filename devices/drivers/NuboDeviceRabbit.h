#pragma once
// Five vinyl-cutter brands assembled mostly from bodies other brands wrote: Rabbit is the Katana
// driver, Ramtin the MasterDodizOdater driver with a language flag of its own, Refine the
// Calortrans driver with its own log; Redsail and Rheinstern start with "IN;PA;PU;" on the Liyu
// bodies and end their jobs with the after-cut move in one "PU...;PG;".

#include "devices/drivers/NuboDeviceCalortrans.h"
#include "devices/drivers/NuboDeviceIoline.h"
#include "devices/drivers/NuboDeviceLiyu.h"

class CZR_NuboDeviceRabbit : public CZR_NuboDeviceKatana {
public:
    CZR_NuboDeviceRabbit();
    ~CZR_NuboDeviceRabbit() override;

    CZR_NuboUsb_Orvane rabbitFinder;
};

class CZR_NuboDeviceRamtin : public CZR_NuboDeviceMasterDodizOdater {
public:
    CZR_NuboDeviceRamtin();
    ~CZR_NuboDeviceRamtin() override;

    void Flush() override { FlushOneWrite(0); }
    // One flag for every Ramtin driver, true until the first search says otherwise.
    bool DmplMode() const override;
    const char* HpglJobEnd() const override { return "PU0,0;!PG;"; }

    CZR_NuboUsb_Ramtin ramtinFinder;

protected:
    void TakeLanguage(bool dmpl) override;
};

class CZR_NuboDeviceRefine : public CZR_NuboDeviceCalortrans {
public:
    CZR_NuboDeviceRefine();
    ~CZR_NuboDeviceRefine() override;

    bool HookI() override { return true; }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;

    CZR_NuboUsb_Refine refineFinder;
};

class CZR_NuboDeviceRedsail : public CZR_NuboDeviceLiyu {
public:
    CZR_NuboDeviceRedsail();
    ~CZR_NuboDeviceRedsail() override;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;

    CZR_NuboUsb_Redsail redsailFinder;

protected:
    // The paths, then the after-cut move and the page end in one text.
    void SendPathsAndEnd();
};

class CZR_NuboDeviceRheinstern : public CZR_NuboDeviceRedsail {
public:
    CZR_NuboDeviceRheinstern();
    ~CZR_NuboDeviceRheinstern() override;

    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushOneWrite(0); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override;
    // The job goes out in HP-GL's plotter unit.
    int32_t LanguageStepsPerInch(const CZR_NuboCutterSettings&) const override { return kHpglStepsPerInch; }

    // 0: the HP-GL test texts; 1: the DMPL ones; others send no test.
    int32_t testDialect = 0;

    CZR_NuboUsb_Rheinstern rheinsternFinder;
};
