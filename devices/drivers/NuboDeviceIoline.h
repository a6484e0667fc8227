#pragma once
// The Ioline, Katana and KingCut drivers. Ioline writes with the Goldcut pen writers and path walk
// inside the Calortrans frame; KingCut is the Calortrans driver with its own finder; Katana has a
// DMPL command set of its own that keeps consecutive pen-down points in one list.

#include "devices/drivers/NuboDeviceGoldcut.h"

class CZR_NuboDeviceIoline : public CZR_NuboDeviceGoldcut {
public:
    CZR_NuboDeviceIoline();
    ~CZR_NuboDeviceIoline() override;

    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    // Print-and-cut jobs start from the origin moved back by the calibration offset.
    void AdjustOriginForMarks() override;

    CZR_NuboUsb_Ioline iolineFinder;
};

class CZR_NuboDeviceKatana : public CZR_NuboDeviceHpglBodies {
public:
    CZR_NuboDeviceKatana();
    ~CZR_NuboDeviceKatana() override;

    bool HookI() override { return true; }
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushWriteAll(); }
    void AppendEnd() override { outBuffer += " U F @ "; }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByCalibration(x, y); }
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;

    CZR_NuboUsb_BlackCat katanaFinder;
};

class CZR_NuboDeviceKingCut : public CZR_NuboDeviceCalortrans {
public:
    CZR_NuboDeviceKingCut();
    ~CZR_NuboDeviceKingCut() override;

    bool HookI() override { return true; }

    CZR_NuboUsb_KingCut kingCutFinder;
};
