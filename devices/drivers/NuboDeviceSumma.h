#pragma once
// The Summa driver: HP-GL or DMPL by the model's command language. For print-and-cut the cutter
// finds the marks itself: the job begins with an OPOS block telling its optical positioning
// system where the marks lie and how large they are.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceSumma : public CZR_NuboDeviceHpglBodies {
public:
    CZR_NuboDeviceSumma();
    ~CZR_NuboDeviceSumma() override;

    bool FindDevice() override { return finder && finder->FindDevice(cutter); }
    bool HookI() override { return true; }
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    // The OPOS block into the buffer, not yet sent: the job start follows it in the same write.
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return true; }
    bool TestCut(CZR_NuboDocument* testDocument) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    // The OPOS block leaves with the job start in one write; everything else in paced pieces.
    void Flush() override;
    void FlushPen(bool force) override { FlushA(force); }
    void AppendEnd() override;
    void SetActionFlexCut() override;
    bool DrawCalibrationCross() override { return DrawCrossAtLastPosition(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByLaserOffset(x, y); }
    void AdjustOriginForMarks() override;
    int32_t LanguageStepsPerInch(const CZR_NuboCutterSettings& model) const override;
    // The Summa cutters take 64-byte pieces on every transport, printer ports included.
    int32_t PlotFileJobChunkSize() const override { return kPieceSize; }
    static constexpr int32_t kPieceSize = 64;

    // The model asks for DMPL (language 2); anything else is HP-GL.
    bool ModelSpeaksDmpl() const;
    std::string DmplUnitText() const;

    CZR_NuboUsb_Summa summaFinder;
    bool hpglDialect = true;
    int32_t lastUpX = kNoPoint;
    int32_t lastUpY = kNoPoint;
    bool lastWasPenUp = false;
};
