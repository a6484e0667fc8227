#pragma once
// The driver of the Roland vinyl cutters: the HPGL base's command walk in Roland's dialect, each
// job wrapped in a PJL envelope that switches the cutter to that dialect and may announce the
// registration marks. One model takes its axes the other way round.

#include "devices/base/NuboDeviceHpgl.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceRoland : public CZR_NuboDeviceHpglGeneric {
public:
    // The model position whose cutter exchanges X and Y.
    static constexpr int32_t kSwappedModel = 4;
    static constexpr size_t kPieceSize = 64;
    static constexpr int kFlushPauseMs = 20;
    static constexpr int kEnvelopePauseMs = 100;

    CZR_NuboDeviceRoland();
    ~CZR_NuboDeviceRoland() override;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    void AdjustOriginForMarks() override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override;
    bool CloseConnection() override;
    // Roland's jog slots run the shared bodies turned a quarter: its Y slots move along X.
    void JogYPlus(int32_t stepIndex) override { JogBodyXMinus(stepIndex); }
    void JogYMinus(int32_t stepIndex) override { JogBodyXPlus(stepIndex); }
    void JogXPlus(int32_t stepIndex) override { JogBodyYPlus(stepIndex); }
    void JogXMinus(int32_t stepIndex) override { JogBodyYMinus(stepIndex); }

    // The PJL envelope of a job: reset, the mark announcement when marks are on, the dialect.
    std::string MakeEnvelope();

    CZR_NuboUsb_Roland rolandFinder;
    uint8_t swapAxes = 0;

private:
    bool ModelSwapsAxes() const;
};
