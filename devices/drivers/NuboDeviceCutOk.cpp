#include "devices/drivers/NuboDeviceCutOk.h"

#include "core/NuboProgress.h"
#include "cutjob/builders/NuboHpglCommands.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/finder/NuboUsbBase.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSendPauseMs = 10;
constexpr int kEndPauseMs = 2000;
constexpr int kTestCutPauseMs = 1000;
const char* const kInit = "IN;LT;SP1;\r";

int32_t NotBelowZero(int32_t value)
{
    return std::max(value, 0);
}

} // namespace

CZR_NuboDeviceCutOk::CZR_NuboDeviceCutOk()
{
    finder = &cutOkFinder;
    crossOffsetX = kCrossOffset;
    crossOffsetY = kCrossOffset;
}

CZR_NuboDeviceCutOk::~CZR_NuboDeviceCutOk()
{
    Close();
    finder = nullptr;
}

CZR_NuboDeviceGazelle::CZR_NuboDeviceGazelle()
{
    finder = &gazelleFinder;
}

CZR_NuboDeviceGazelle::~CZR_NuboDeviceGazelle()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceCutOk::SendBuffered(bool force)
{
    if (sendBuffer.empty() || (!force && sendBuffer.size() < kBlockSize))
        return true;
    if (m_writeFailed) {
        sendBuffer.clear();
        return false;
    }
    Sleep(kSendPauseMs);
    size_t done = 0;
    int misses = 0;
    bool ok = true;
    while (done < sendBuffer.size()) {
        if (IsCancelled()) {
            ok = false;
            break;
        }
        const int wanted = static_cast<int>(sendBuffer.size() - done);
        int written = 0;
        if (finder)
            (void)finder->Write(reinterpret_cast<const uint8_t*>(sendBuffer.data() + done), wanted, &written);
        written = std::clamp(written, 0, wanted);
        if (written < wanted) {
            LogLine("Write: %d -> %d", wanted, written);
            LogLine("%s", sendBuffer.c_str() + done);
            if (++misses >= kWriteRetries) {
                FailWrite();
                ok = false;
                break;
            }
        } else {
            misses = 0;
        }
        done += static_cast<size_t>(written);
    }
    sendBuffer.clear();
    return ok;
}

void CZR_NuboDeviceCutOk::BeginCommands()
{
    lastX = lastY = 0;
    penDownCount = 0;
    sendBuffer = "IN;LT;SP1;";
    SendBuffered(false);
    SendBuffered(true);
}

void CZR_NuboDeviceCutOk::EndCommands(int32_t flags)
{
    sendBuffer += flags ? "PA;PU0,0;PG; " : "PG; ";
    SendBuffered(false);
    SendBuffered(true);
    Sleep(kEndPauseMs);
}

bool CZR_NuboDeviceCutOk::Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress)
{
    if (opened)
        return true;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    document = jobDocument;
    SetProgress(jobProgress);
    status = kStatusOk;
    m_writeFailed = false;
    if (!FindDevice() || !finder->Open(model->comm_params)) {
        status = kStatusNotFound;
        return false;
    }
    opened = 1;
    return true;
}

void CZR_NuboDeviceCutOk::PenUp(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = NotBelowZero(SentX(x)), sentY = NotBelowZero(SentY(y));
    SetPenText(penDownCount > 0 ? ";PU" : "PU", sentX, sentY, ";");
    sendBuffer += outBuffer;
    outBuffer.clear();
    SendBuffered(false);
    lastDownX = lastDownY = kNoPoint;
    penDownCount = 0;
}

void CZR_NuboDeviceCutOk::PenDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = NotBelowZero(SentX(x)), sentY = NotBelowZero(SentY(y));
    if (std::llabs(static_cast<int64_t>(lastDownX) - sentX) <= kPenDownThreshold &&
        std::llabs(static_cast<int64_t>(lastDownY) - sentY) <= kPenDownThreshold)
        return;
    // Consecutive points form one list; the next pen-up closes it.
    SetPenText(penDownCount > 0 ? "," : "PD", sentX, sentY, "");
    sendBuffer += outBuffer;
    outBuffer.clear();
    SendBuffered(false);
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
}

void CZR_NuboDeviceCutOk::JogYPlus(int32_t stepIndex)
{
    JogBodyYPlus(stepIndex);
    SendBuffered(true);
}

void CZR_NuboDeviceCutOk::JogYMinus(int32_t stepIndex)
{
    JogBodyYMinus(stepIndex);
    SendBuffered(true);
}

void CZR_NuboDeviceCutOk::JogXPlus(int32_t stepIndex)
{
    JogBodyXPlus(stepIndex);
    SendBuffered(true);
}

void CZR_NuboDeviceCutOk::JogXMinus(int32_t stepIndex)
{
    JogBodyXMinus(stepIndex);
    SendBuffered(true);
}

void CZR_NuboDeviceCutOk::MoveHead(int32_t x, int32_t y)
{
    PenUp(x, y);
    SendBuffered(true);
}

void CZR_NuboDeviceCutOk::MoveHeadFromOrigin(int32_t x, int32_t y)
{
    const CalibrationOffset& offset = GetCalibrationOffset();
    PenUp(x - offset.calX.load(), y + offset.calY.load());
    SendBuffered(true);
}

bool CZR_NuboDeviceCutOk::DrawCalibrationCross()
{
    CrossAround(lastX + crossOffsetX, lastY + crossOffsetY, lastX, lastY);
    SendBuffered(true);
    return true;
}

bool CZR_NuboDeviceCutOk::TestCut(CZR_NuboDocument* testDocument)
{
    document = testDocument;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    m_writeFailed = false;
    if (!opened) {
        if (!FindDevice() || !finder->Open(model->comm_params)) {
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    RememberTransports();
    for (const char* text : {kInit, "\n", "PA;PU0,500;", "PA;PU0,0;PG;"}) {
        sendBuffer += text;
        SendBuffered(false);
    }
    SendBuffered(true);
    WaitForRemoteDone();
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

bool CZR_NuboDeviceCutOk::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    Close();
    // Both brands of this driver keep one log file.
    StartJobLog(u"Gazelle");
    m_writeFailed = false;
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    if (progress)
        progress->SetTextById(kTextInitializing);
    if (!opened && !FindDevice()) {
        status = kStatusNotFound;
        return false;
    }
    if (!BuildJob(document, progress))
        return false;
    if (!opened) {
        if (!finder->Open(model->comm_params)) {
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    RememberTransports();
    if (progress)
        progress->SetTextById(kTextCutting);
    sendBuffer.clear();
    for (const char* text : {kInit, "\n", "PA;PU0,0;"}) {
        sendBuffer += text;
        SendBuffered(false);
    }
    SendPathsOnce();
    WaitForRemoteDone();
    const bool sent = status == kStatusOk;
    Close();
    return sent;
}

void CZR_NuboDeviceCutOk::SendPathsOnce()
{
    const CZR_NuboHpglCommandList* list = GetBuiltCommands();
    if (list) {
        for (const auto& command : list->commands) {
            if (StopSending())
                break;
            switch (command->GetKind()) {
            case CZR_NuboHpglCommand::kCutPath: {
                const auto& path = static_cast<const CZR_NuboHpglCommandCutPath&>(*command);
                for (size_t i = 0; i < path.finishedPoints.size(); ++i) {
                    const int32_t x = RoundToDevice(path.finishedPoints[i].x);
                    const int32_t y = RoundToDevice(path.finishedPoints[i].y);
                    if (i == 0)
                        PenUp(x, y);
                    else
                        PenDown(x, y);
                }
                break;
            }
            case CZR_NuboHpglCommand::kCutLineStart: {
                const auto& start = static_cast<const CZR_NuboHpglCommandCutLineStart&>(*command);
                if (start.arcPoints.empty())
                    break;
                PenUp(TruncateToDevice(start.start.x), TruncateToDevice(start.start.y));
                for (const CutPathPoint& point : start.arcPoints)
                    PenDown(TruncateToDevice(point.x), TruncateToDevice(point.y));
                break;
            }
            case CZR_NuboHpglCommand::kCutLineContinue:
                for (const CutPathPoint& point :
                     static_cast<const CZR_NuboHpglCommandCutLineContinue&>(*command).points)
                    PenDown(TruncateToDevice(point.x), TruncateToDevice(point.y));
                break;
            default:
                break;
            }
            if (progress)
                progress->Advance(1);
        }
    }
    originX = originY = 0;
    sendBuffer += ";PA;PU0,0;PG;";
    SendBuffered(false);
    SendBuffered(true);
    Sleep(kEndPauseMs);
}
