#pragma once
// The CutOK and Gazelle (Boss Kut) drivers: plain HP-GL (0.025 mm units), written from a
// buffer of their own in blocks of at least 96 bytes, with consecutive pen-down points in one "PD"
// list. The two differ only in their finders.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceCutOk : public CZR_NuboDeviceHpglBodies {
public:
    // Pending text below this size waits for more unless forced.
    static constexpr size_t kBlockSize = 96;
    static constexpr int32_t kCrossOffset = 1000;

    CZR_NuboDeviceCutOk();
    ~CZR_NuboDeviceCutOk() override;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    bool Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    void JogYPlus(int32_t stepIndex) override;
    void JogYMinus(int32_t stepIndex) override;
    void JogXPlus(int32_t stepIndex) override;
    void JogXMinus(int32_t stepIndex) override;
    void MoveHead(int32_t x, int32_t y) override;
    void MoveHeadFromOrigin(int32_t x, int32_t y) override;
    double GetUnitsPerInch() override { return kHpglStepsPerInch; }
    int32_t LanguageStepsPerInch(const CZR_NuboCutterSettings&) const override { return kHpglStepsPerInch; }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;

    // Writes sendBuffer once it holds a block, or now when forced; short writes are offered again
    // a bounded number of times and a cancel stops the writes. False when the text did not leave.
    bool SendBuffered(bool force);

    std::string sendBuffer;
    CZR_NuboUsb_CutOk cutOkFinder;

private:
    void SendPathsOnce();
};

class CZR_NuboDeviceGazelle : public CZR_NuboDeviceCutOk {
public:
    CZR_NuboDeviceGazelle();
    ~CZR_NuboDeviceGazelle() override;

    CZR_NuboUsb_Gazelle gazelleFinder;
};
