#pragma once
// The driver of the Zintra cutters: a DMPL dialect by default with an HP-GL form of every command,
// pen commands gathered into 64-byte writes, the material size on request, and print-and-cut jobs
// written with moves and cuts of their own letters while the cutter finds the marks itself.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceZintra : public CZR_NuboDeviceHpglBodies {
public:
    // EndCommands flags: go home; remember where the head stays; send nothing.
    static constexpr int32_t kEndHome = 1;
    static constexpr int32_t kEndRemember = 2;
    static constexpr int32_t kEndSilent = 0x400;
    static constexpr int32_t kCrossOffset = 500;

    CZR_NuboDeviceZintra();
    ~CZR_NuboDeviceZintra() override;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    void MoveHeadFromOrigin(int32_t x, int32_t y) override;
    bool SetMaterialSize(int32_t width, int32_t height) override;
    // The blade-to-sensor offset (device units): "$A," with x in millimetres negated, "$B," with y
    // in millimetres, "$$"; false when the cutter is not open or the text did not all leave.
    bool SetSensorOffset(int32_t x, int32_t y) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    void AdjustOriginForMarks() override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushA(true); }
    void FlushPen(bool force) override { FlushA(force); }
    bool SendPaths(CZR_NuboProgress* jobProgress) override;

    CZR_NuboUsb_Zintra zintraFinder;
    // 1: DMPL; 0: HP-GL.
    uint8_t dmplMode = 1;

private:
    static std::string PairCommand(double aMm, double bMm);
    std::string StartText();
};
