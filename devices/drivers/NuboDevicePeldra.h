#pragma once
// The driver of the Peldra cutters: HPGL pen moves inside the brand's job preamble, a speed and
// force command, and a print-and-cut mark search by the cutter's own sensor that answers with the
// measured positions in a reply of five fields. The KNK drivers build on it.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDevicePeldra : public CZR_NuboDeviceHpglBodies {
public:
    // The brand kind whose second model carries the mark sensor off the blade.
    static constexpr int32_t kPeldraKind = 21;

    CZR_NuboDevicePeldra();
    ~CZR_NuboDevicePeldra() override;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override { EndCommandsWithPageEnd(flags); }
    bool HookI() override { return true; }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    bool ReadRegMarksResult(CZR_NuboRegMarksBase* marks) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    void TerminateAndFlush() override;
    void ComputeOrigin() override;
    void JogYPlus(int32_t stepIndex) override { JogBegunYPlus(stepIndex); }
    void JogYMinus(int32_t stepIndex) override { JogBegunYMinus(stepIndex); }
    void JogXPlus(int32_t stepIndex) override { JogBegunXPlus(stepIndex); }
    void JogXMinus(int32_t stepIndex) override { JogBegunXMinus(stepIndex); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByCalibration(x, y); }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    // Everything pending in pieces of 64 bytes, each followed by 10 ms.
    void Flush() override;

    // The job preamble in place of what is pending.
    virtual void StartCommandText();
    // The model's mode command after the preamble; none here.
    virtual void AppendModeCommand() {}
    // The speed and force from the program.
    virtual void AppendToolCommand();

    CZR_NuboUsb_Peldra peldraFinder;
};
