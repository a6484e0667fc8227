#pragma once
// The Orvane driver: fifteen models over three dialects of the plotter language, chosen by model
// position. Lazora III has the cutter search its marks ("TB25"); the TORRIN3 models find the mark
// frame with their own sensor through the frame scan shared with the Saga.

#include "devices/drivers/NuboDeviceSaga.h"

class CZR_NuboDeviceOrvane : public CZR_NuboDeviceMarkFrameBodies {
public:
    // The command families: full HP-GL, DMPL with a long start, DMPL start with HP-GL moves, HP-GL
    // start with DMPL moves, DMPL, short HP-GL with "@;", and DMPL wrapped around each move.
    enum Family { kFamilyH, kFamilyD1, kFamilyS, kFamilyD3, kFamilyD, kFamilyA, kFamilyT };
    static constexpr int32_t kLazora3 = 3;
    static constexpr int32_t kSC2 = 7;
    static constexpr int32_t kTC = 9;
    static constexpr int32_t kTorrin3 = 12;
    static constexpr int32_t kTorrin3SE = 13;
    static constexpr int32_t kCrossOffset = 500;

    CZR_NuboDeviceOrvane();
    ~CZR_NuboDeviceOrvane() override;

    bool FindDevice() override { return finder && finder->FindDevice(cutter); }
    bool HookI() override { return true; }
    void BeginCommands() override;
    // Flag 1: back to the origin; flag 2: remember the head position for the next print-and-cut job.
    void EndCommands(int32_t flags) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return true; }
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override { return DrawCrossByModelPosition(); }
    void AdjustOriginForMarks() override;
    void JogYPlus(int32_t stepIndex) override { JogTo(lastX, lastY + GetJogStep(stepIndex)); }
    void JogYMinus(int32_t stepIndex) override { JogTo(lastX, lastY - GetJogStep(stepIndex)); }
    void JogXPlus(int32_t stepIndex) override { JogTo(lastX + GetJogStep(stepIndex), lastY); }
    void JogXMinus(int32_t stepIndex) override { JogTo(lastX - GetJogStep(stepIndex), lastY); }
    void MoveHead(int32_t x, int32_t y) override;
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { JogTo(x, y); }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushChunks(true); }
    void FlushPen(bool force) override { FlushChunks(force); }

    Family GetFamily() const;
    // Whole chunks through the finder, pacing after each; when forced the rest too, else the rest
    // waits. A cancel stops before a write; a cutter that takes nothing fails the job (status 10).
    void FlushChunks(bool force);
    // The TC move: its DMPL preamble, a relative pen-up, the end text.
    void MoveT(int32_t x, int32_t y);

    CZR_NuboUsb_Orvane orvaneFinder;

private:
    int32_t Model() const;
    bool IsTorrin3() const;
    void JogTo(int32_t x, int32_t y);
};
