#pragma once
// The drivers of the later Silhouette cutters: CAMEO 3 and Portrait 2 (tool changes, curves sent
// as Bezier commands, smaller pieces over Bluetooth, their own start and mark search) and the
// Curio (tool changes on the first models' start and search).

#include "devices/drivers/NuboDeviceSilhouette.h"

class CZR_NuboDeviceSilhouetteCameo3 : public CZR_NuboDeviceSilhouette {
public:
    static constexpr int kBluetoothPiece = 128;

    CZR_NuboDeviceSilhouetteCameo3();
    ~CZR_NuboDeviceSilhouetteCameo3() override;

    // Over Bluetooth in pieces of 128 bytes, 10 ms apart; otherwise the chunked write.
    bool WriteBytes(const uint8_t* bytes, int length, int* written) override;
    bool SearchMarks(int flags) override;
    void BuildInit() override;
    void PenUpTo(int32_t x, int32_t y) override;
    void PenDownTo(int32_t x, int32_t y) override;
    void CurveTo(int32_t x0, int32_t y0, int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x3, int32_t y3);

    CZR_NuboUsb_SilhouetteCameo3 cameo3Finder;
    int bezierCount = 0;

protected:
    // One packet: 0x1B 0x00 and the code.
    bool Jog(int code, bool count) override;
    CZR_NuboRegMarksBase* MarkObject() override;
    const char16_t* LogWord() const override { return u"Cameo3"; }
    bool LogsFindFailure() const override { return true; }
    bool PrepareCut() override;
    void SendCurve(const CZR_NuboSilhouetteCommandCutCurve& curve) override;
    void SendToolIndex(int32_t tool) override { ChangeTool(tool, true); }
    void SetJobRange(CZR_NuboProgress* jobProgress, int32_t commandsBeforeFinish) override;

    // A job runs on the carrier sheet; the user's stored option stays as it is.
    bool m_carrierForJob = false;
};

class CZR_NuboDeviceSilhouettePortrait2 : public CZR_NuboDeviceSilhouetteCameo3 {
public:
    CZR_NuboDeviceSilhouettePortrait2();
    ~CZR_NuboDeviceSilhouettePortrait2() override;

    CZR_NuboUsb_SilhouettePortrait2 portrait2Finder;
};

class CZR_NuboDeviceSilhouetteCurio : public CZR_NuboDeviceSilhouette {
public:
    CZR_NuboDeviceSilhouetteCurio();
    ~CZR_NuboDeviceSilhouetteCurio() override;

    CZR_NuboUsb_SilhouetteCurio curioFinder;

protected:
    CZR_NuboRegMarksBase* MarkObject() override;
    const char16_t* LogWord() const override { return nullptr; }
    void SendToolIndex(int32_t tool) override { ChangeTool(tool, false); }
};
