#pragma once
// The driver of the AM.CO.ZA cutters. Each model speaks HP-GL or DMPL; the models with a mark
// sensor are asked to find the registration marks before the job.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceAmCoZa : public CZR_NuboDeviceHpglBodies {
public:
    // The models with automatic mark reading.
    static constexpr int32_t kFirstMarkModel = 16;
    static constexpr int32_t kLastMarkModel = 19;

    CZR_NuboDeviceAmCoZa();
    ~CZR_NuboDeviceAmCoZa() override;

    bool Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress) override;
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void AppendEnd() override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushPen(true); }
    void FlushPen(bool force) override { FlushA(force); }
    void PrepareJob() override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    void AdjustOriginForMarks() override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override { return ReadRegMarksTB26(marks); }
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return true; }
    bool DrawCalibrationCross() override { return DrawCrossAtLastPosition(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByLaserOffset(x, y); }
    bool HookI() override { return true; }
    int32_t LanguageStepsPerInch(const CZR_NuboCutterSettings& model) const override;

    // The model's command language: 1 HP-GL, 2 DMPL, anything else sends no texts.
    int32_t Language() const;
    bool IsMarkModel() const;
    // The DMPL start, with the unit of the model's steps.
    std::string DmplStart() const;

    CZR_NuboUsb_AmCoZa amCoZaFinder;
    std::string endText;
    // Kept as the cutters expect it; no command sends it.
    std::string endText2;
};
