#include "devices/drivers/NuboDeviceSilhouetteCameo3.h"

#include "core/NuboProgress.h"
#include "cutjob/builders/NuboSilhouetteCommandBuilder.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"

#include <algorithm>

CZR_NuboDeviceSilhouetteCameo3::CZR_NuboDeviceSilhouetteCameo3()
{
    finder = &cameo3Finder;
}

CZR_NuboDeviceSilhouetteCameo3::~CZR_NuboDeviceSilhouetteCameo3()
{
    CZR_NuboDevice::Close();
    finder = nullptr;
}

CZR_NuboRegMarksBase* CZR_NuboDeviceSilhouetteCameo3::MarkObject()
{
    return cutter ? cutter->GetRegMarks() : nullptr;
}

bool CZR_NuboDeviceSilhouetteCameo3::PrepareCut()
{
    m_carrierForJob = true;
    segmentCount = 0;
    bezierCount = 0;
    m_autoBladeSent = false;
    return true;
}

void CZR_NuboDeviceSilhouetteCameo3::SetJobRange(CZR_NuboProgress* jobProgress, int32_t /*commandsBeforeFinish*/)
{
    if (jobProgress)
        jobProgress->SetRange(0, copyRows * copyColumns * BuiltCommandCount());
}

bool CZR_NuboDeviceSilhouetteCameo3::WriteBytes(const uint8_t* bytes, int length, int* written)
{
    if (!finder || !finder->HasBluetooth())
        return CZR_NuboDeviceSilhouette::WriteBytes(bytes, length, written);
    if (written)
        *written = 0;
    if (length <= 0)
        return length == 0;
    if (!bytes)
        return false;
    int position = 0;
    while (length - position > kBluetoothPiece - 1) {
        int took = 0;
        if (!finder->Write(bytes + position, kBluetoothPiece, &took) || took <= 0)
            return false;
        took = std::min(took, kBluetoothPiece);
        Sleep(10);
        position += took;
        if (written)
            *written += took;
    }
    if (position == length)
        return true;
    const int rest = length - position;
    int took = 0;
    const bool ok = finder->Write(bytes + position, rest, &took);
    if (written)
        *written += std::clamp(took, 0, rest);
    return ok && took == rest;
}

bool CZR_NuboDeviceSilhouetteCameo3::Jog(int code, bool count)
{
    const uint8_t move[3] = {0x1B, 0x00, static_cast<uint8_t>(code)};
    int written = 0;
    const bool ok = WriteBytes(move, 3, &written);
    if (count)
        ++jogCount;
    return ok;
}

void CZR_NuboDeviceSilhouetteCameo3::BuildInit()
{
    CZR_NuboCutterSettings* settings = GetSettings();
    downRunOpen = false;
    commandBuffer.assign(1, kEtx);
    if (!regMarkMode) {
        const bool carrier = m_carrierForJob || (settings && settings->use_carrier_sheet);
        AppendCommand(carrier ? "TG2" : "TG0");
        AppendCommand("FN0");
    }
    AppendToolHolder();
    AppendCommand("TB50,0");
    if (marksShown) {
        AppendCommand("\\0,0");
        AppendCommand("Z%d,%d", markSpanFirst, markSpanSecond);
    } else {
        AppendCommand("\\0,0");
        AppendCommand("Z%d,%d", matWidthSteps, matHeightSteps);
        AppendCommand("J1");
    }
    AppendCommand("FX%d,0", force);
    AppendCommand("!%d,0", speed);
    AppendCommand("L0");
}

void CZR_NuboDeviceSilhouetteCameo3::PenUpTo(int32_t x, int32_t y)
{
    EndDownRun();
    if (static_cast<int>(commandBuffer.size()) > writeChunk && (segmentCount > 0 || bezierCount > 0))
        SendBufferChecked();
    int32_t first = 0, second = 0;
    MapPoint(x, y, first, second);
    segmentCount = 0;
    bezierCount = 0;
    AppendCommand("L0");
    AppendCommand("M%d,%d", first, second);
}

void CZR_NuboDeviceSilhouetteCameo3::PenDownTo(int32_t x, int32_t y)
{
    CZR_NuboDeviceSilhouette::PenDownTo(x, y);
    bezierCount = 0;
}

void CZR_NuboDeviceSilhouetteCameo3::CurveTo(int32_t x0, int32_t y0, int32_t c1x, int32_t c1y, int32_t c2x,
                                             int32_t c2y, int32_t x3, int32_t y3)
{
    EndDownRun();
    int32_t p[8];
    MapPoint(x0, y0, p[0], p[1]);
    MapPoint(c1x, c1y, p[2], p[3]);
    MapPoint(c2x, c2y, p[4], p[5]);
    MapPoint(x3, y3, p[6], p[7]);
    AppendCommand(bezierCount <= 0 ? "BZ0,%d,%d,%d,%d,%d,%d,%d,%d,0" : "BZ1,%d,%d,%d,%d,%d,%d,%d,%d,0", p[0], p[1],
                  p[2], p[3], p[4], p[5], p[6], p[7]);
    ++bezierCount;
    segmentCount = 0;
}

void CZR_NuboDeviceSilhouetteCameo3::SendCurve(const CZR_NuboSilhouetteCommandCutCurve& curve)
{
    CurveTo(TruncateToDevice(curve.x0), TruncateToDevice(curve.y0), TruncateToDevice(curve.c1x),
            TruncateToDevice(curve.c1y), TruncateToDevice(curve.c2x), TruncateToDevice(curve.c2y),
            TruncateToDevice(curve.x3), TruncateToDevice(curve.y3));
}

bool CZR_NuboDeviceSilhouetteCameo3::SearchMarks(int flags)
{
    commandBuffer.clear();
    if (flags & 1) {
        for (const char* text : {"!10,0", "FJ", "FN0", "TB99", "TB52,2", "TB51,400", "TB53,10", "TB55,1"})
            AppendCommand("%s", text);
        Append("TB23," + FrameText());
        SendBuffer();
        return WaitMarkResult(0);
    }
    for (const char* text : {"TG1", "FN0", "TB50,0", "TB99"})
        AppendCommand("%s", text);
    SendBuffer();
    for (const char* text : {"TB52,2", "TB51,400", "TB53,10", "TB55,1"})
        AppendCommand("%s", text);
    SendBuffer();
    AppendCommand("TB123,%d,%d,%d,%d", markSpanFirst, markSpanSecond, markOffsetFirst - 100, markOffsetSecond - 100);
    SendBuffer();
    return WaitMarkResult(0);
}

CZR_NuboDeviceSilhouettePortrait2::CZR_NuboDeviceSilhouettePortrait2()
{
    finder = &portrait2Finder;
}

CZR_NuboDeviceSilhouettePortrait2::~CZR_NuboDeviceSilhouettePortrait2()
{
    CZR_NuboDevice::Close();
    finder = nullptr;
}

CZR_NuboDeviceSilhouetteCurio::CZR_NuboDeviceSilhouetteCurio()
{
    finder = &curioFinder;
}

CZR_NuboDeviceSilhouetteCurio::~CZR_NuboDeviceSilhouetteCurio()
{
    CZR_NuboDevice::Close();
    finder = nullptr;
}

CZR_NuboRegMarksBase* CZR_NuboDeviceSilhouetteCurio::MarkObject()
{
    return cutter ? cutter->GetRegMarks() : nullptr;
}
