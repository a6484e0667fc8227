/*
 * Each driver derives from the Calortrans one, owns a USB finder as a member and overrides the
 * steps in which its cutter differs. Goldcut and PazzlesMighty route jogs to bodies the base
 * already has and head moves to their own PenUp, so a change to that pen command reaches the head
 * moves as well. What a class does not override runs as the base has it.
 */
#pragma once
// The Goldcut, PazzlesMighty, PCut and PixMax drivers: DMPL on the Calortrans bodies. Goldcut and
// PazzlesMighty write their own pen commands, flush and path walk; PixMax has its own job and
// cross; PCut is the Calortrans driver with its own finder.

#include "devices/drivers/NuboDeviceCalortrans.h"

class CZR_NuboDeviceGoldcut : public CZR_NuboDeviceCalortrans {
public:
    CZR_NuboDeviceGoldcut();
    ~CZR_NuboDeviceGoldcut() override;

    bool HookI() override { return true; }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    // Returns false at once and leaves the marks as they are; the same goes for the result reader.
    bool ReadRegMarks(CZR_NuboRegMarksBase*) override { return false; }
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return false; }
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    void AdjustOriginForMarks() override { CZR_NuboDeviceCalortrans::AdjustOriginForMarks(); }
    void JogYPlus(int32_t stepIndex) override { JogBodyYPlus(stepIndex); }
    void JogYMinus(int32_t stepIndex) override { JogBodyYMinus(stepIndex); }
    void JogXPlus(int32_t stepIndex) override { JogBodyXPlus(stepIndex); }
    void JogXMinus(int32_t stepIndex) override { JogBodyXMinus(stepIndex); }
    // Both head moves are a plain pen-up to the given point, with no difference between them here.
    void MoveHead(int32_t x, int32_t y) override { PenUp(x, y); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { PenUp(x, y); }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override;

    CZR_NuboUsb_Goldcut goldcutFinder;
    // 1 after PenUp; PenDown sets 0 only when a point was counted, and SendPaths starts from 0.
    uint8_t penIsUp = 0;

protected:
    // The walk and end move of the Goldcut path writer with the given log word for its job.
    bool RunGoldcutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress, const char16_t* logWord);
};

// Unlike Goldcut it has its own test cut and writes each pen command to the cutter at once.
class CZR_NuboDevicePazzlesMighty : public CZR_NuboDeviceCalortrans {
public:
    CZR_NuboDevicePazzlesMighty();
    ~CZR_NuboDevicePazzlesMighty() override;

    bool HookI() override { return true; }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase*) override { return false; }
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return false; }
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    void JogYPlus(int32_t stepIndex) override { JogBodyYPlus(stepIndex); }
    void JogYMinus(int32_t stepIndex) override { JogBodyYMinus(stepIndex); }
    void JogXPlus(int32_t stepIndex) override { JogBodyXPlus(stepIndex); }
    void JogXMinus(int32_t stepIndex) override { JogBodyXMinus(stepIndex); }
    void MoveHead(int32_t x, int32_t y) override { PenUp(x, y); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { PenUp(x, y); }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override;

    CZR_NuboUsb_PazzlesMighty mightyFinder;
    uint8_t penIsUp = 0;
    // Chooses TestCut's text: non-zero sends the DMPL commands, 0 the HPGL ones. The job methods
    // of this class don't look at it.
    uint8_t dmplMode = 1;
};

// Keeps the base's mark readers, which the other three classes replace with ones that return
// false.
class CZR_NuboDevicePCut : public CZR_NuboDeviceCalortrans {
public:
    CZR_NuboDevicePCut();
    ~CZR_NuboDevicePCut() override;

    bool HookI() override { return true; }

    CZR_NuboUsb_PCut pCutFinder;
};

// Inherits jogs, pen commands and flush, where Goldcut and PazzlesMighty bring their own.
class CZR_NuboDevicePixMax : public CZR_NuboDeviceCalortrans {
public:
    CZR_NuboDevicePixMax();
    ~CZR_NuboDevicePixMax() override;

    bool HookI() override { return true; }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase*) override { return false; }
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return false; }
    bool DrawCalibrationCross() override;

    CZR_NuboUsb_PixMax pixMaxFinder;
};
