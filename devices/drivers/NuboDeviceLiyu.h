#pragma once
// Four drivers of smaller brands. Liyu writes plain "PU"/"PD" with a reduced path walk; its job
// and pen writers serve Redsail, SignMax and VicSign too. MasterDodizOdater writes HP-GL or DMPL
// by the model's language and never sends a negative coordinate. Mutoh writes HP-GL, may write
// its job to a ".plt" file, and has its cutter find the marks from two escape-framed commands.
// Kovari is the Janome driver without the mirrored X axis.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/drivers/NuboDeviceJanome.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceLiyu : public CZR_NuboDeviceHpglBodies {
public:
    // A pen-down point within this many units of the last one (in x and in y) is not written.
    static constexpr int32_t kPenDownThreshold = 1;
    static constexpr int32_t kCrossOffset = 500;

    CZR_NuboDeviceLiyu();
    ~CZR_NuboDeviceLiyu() override;

    bool HookI() override { return true; }
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushOneWrite(10); }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    void AdjustOriginForMarks() override { OriginBackByCalibration(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { PenUp(x, y); }

    // A path point to device units: half a unit up, then toward zero (-1.7 gives -1).
    static int32_t PathCoordinate(double value);

    CZR_NuboUsb_Orvane liyuFinder;

protected:
    // The move after the last copy by the model's after-cut action, or none for "nothing".
    void AfterCutMove();
    // The x of the "advance" move: past the largest x sent by the model's advance length.
    int32_t AdvanceX();
};

class CZR_NuboDeviceMasterDodizOdater : public CZR_NuboDeviceHpglBodies {
public:
    static constexpr int32_t kCrossOffset = 500;

    CZR_NuboDeviceMasterDodizOdater();
    ~CZR_NuboDeviceMasterDodizOdater() override;

    bool HookI() override { return true; }
    bool FindDevice() override;
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushOneWrite(20); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override;
    bool DrawCalibrationCross() override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    void AdjustOriginForMarks() override { OriginBackByCalibration(); }

    // Whether the brand's cutters speak DMPL, as the last search for one found; one flag for
    // every driver of the brand.
    virtual bool DmplMode() const;
    // The end of a job in HP-GL.
    virtual const char* HpglJobEnd() const { return "PU0,0;PG;"; }

    CZR_NuboUsb_MasterDodizOdater masterFinder;

protected:
    // Sets the brand's DMPL flag from the model's language.
    virtual void TakeLanguage(bool dmpl);
    void WritePen(int32_t x, int32_t y, const char* dmplHead, const char* hpglHead, const char* hpglTail);
};

class CZR_NuboDeviceMutoh : public CZR_NuboDeviceHpglBodies {
public:
    CZR_NuboDeviceMutoh();
    ~CZR_NuboDeviceMutoh() override;

    bool HookI() override { return true; }
    bool Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress) override;
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushB(true); }
    void FlushPen(bool force) override { FlushB(force); }
    void AppendEnd() override { outBuffer += " PU;PG;"; }
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    // The cutter applies the marks itself.
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return true; }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override { return DrawCrossAtLastPosition(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByLaserOffset(x, y); }
    void AdjustOriginForMarks() override;

    CZR_NuboUsb_Mutoh mutohFinder;
};

// The Janome bodies with X as it is.
class CZR_NuboDeviceKovari : public CZR_NuboDeviceJanome {
public:
    CZR_NuboDeviceKovari();
    ~CZR_NuboDeviceKovari() override;

    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void JogYPlus(int32_t stepIndex) override;
    void JogYMinus(int32_t stepIndex) override;
    void JogXPlus(int32_t stepIndex) override;
    void JogXMinus(int32_t stepIndex) override;
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByCalibration(x, y); }

    CZR_NuboUsb_Kovari kovariFinder;
};
