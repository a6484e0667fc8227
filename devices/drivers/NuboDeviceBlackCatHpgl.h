#pragma once
// The driver of the Black Cat cutters: DMPL-style pen moves inside a hybrid preamble, and on the
// print-and-cut models a mark search by the cutter's own sensor, which answers with the measured
// positions in a reply of five fields.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

#include <string>

class CZR_NuboDeviceBlackCatHpgl : public CZR_NuboDeviceHpglBodies {
public:
    static constexpr int32_t kCrossOffset = 500;

    CZR_NuboDeviceBlackCatHpgl();
    ~CZR_NuboDeviceBlackCatHpgl() override;

    bool FindDevice() override { return finder && finder->FindDevice(cutter); }
    bool Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress) override;
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void JogYPlus(int32_t stepIndex) override { JogBegunYPlus(stepIndex); }
    void JogYMinus(int32_t stepIndex) override { JogBegunYMinus(stepIndex); }
    void JogXPlus(int32_t stepIndex) override { JogBegunXPlus(stepIndex); }
    void JogXMinus(int32_t stepIndex) override { JogBegunXMinus(stepIndex); }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushWriteAll(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByCalibration(x, y); }
    void TerminateAndFlush() override { TerminateWithEndText(); }
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    bool ReadRegMarksResult(CZR_NuboRegMarksBase* marks) override;
    void ComputeOrigin() override;
    bool DrawCalibrationCross() override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;

    // The model's start text: "CO" first on the Cougar Plus and Pro.
    std::string StartText() const;

    CZR_NuboUsb_BlackCat blackCatFinder;

private:
    int32_t Model() const;
};
