#include "devices/drivers/NuboDeviceCalortrans.h"

#include "core/NuboProgress.h"
#include "cutjob/builders/NuboHpglCommands.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"

#include <climits>
#include <cmath>

namespace {

constexpr int kEndPauseMs = 2000;
constexpr int kTestCutPauseMs = 1000;
constexpr int32_t kChunk = 64;
const char* const kStart = ";:H A L0 ECN U ";

CZR_NuboDeviceHpglBodies::PenRule DmplRule()
{
    CZR_NuboDeviceHpglBodies::PenRule rule;
    rule.threshold = CZR_NuboDeviceCalortrans::kDmplPenDownThreshold;
    rule.pierceSendsAll = false;
    rule.upTakesExtent = false;
    rule.append = true;
    rule.forceDown = true;
    return rule;
}

} // namespace

CZR_NuboDeviceCalortrans::CZR_NuboDeviceCalortrans()
{
    finder = &calortransFinder;
    crossOffsetX = kCrossOffset;
    crossOffsetY = kCrossOffset;
}

CZR_NuboDeviceCalortrans::~CZR_NuboDeviceCalortrans()
{
    Close();
    finder = nullptr;
}

int32_t CZR_NuboDeviceCalortrans::PathCoordinate(double value)
{
    return TruncateToDevice(value + 0.5);
}

void CZR_NuboDeviceCalortrans::BeginCommands()
{
    lastX = lastY = 0;
    outBuffer = kStart;
    Flush();
    commandsBegun = 1;
}

void CZR_NuboDeviceCalortrans::EndCommands(int32_t flags)
{
    if (!commandsBegun)
        return;
    outBuffer = flags ? "U0,0 U F @ " : "U F @ ";
    Flush();
    Sleep(kEndPauseMs);
}

void CZR_NuboDeviceCalortrans::PenUp(int32_t x, int32_t y)
{
    WritePenUp(x, y, "U", " ", DmplRule());
}

void CZR_NuboDeviceCalortrans::PenDown(int32_t x, int32_t y)
{
    WritePenDown(x, y, "D", " ", DmplRule());
}

void CZR_NuboDeviceCalortrans::JogYPlus(int32_t stepIndex)
{
    JogBodyYPlus(stepIndex);
    Flush();
}

void CZR_NuboDeviceCalortrans::JogYMinus(int32_t stepIndex)
{
    JogBodyYMinus(stepIndex);
    Flush();
}

void CZR_NuboDeviceCalortrans::JogXPlus(int32_t stepIndex)
{
    JogBodyXPlus(stepIndex);
    Flush();
}

void CZR_NuboDeviceCalortrans::JogXMinus(int32_t stepIndex)
{
    JogBodyXMinus(stepIndex);
    Flush();
}

void CZR_NuboDeviceCalortrans::MoveHead(int32_t x, int32_t y)
{
    PenUp(x, y);
    Flush();
}

bool CZR_NuboDeviceCalortrans::TestCut(CZR_NuboDocument* testDocument)
{
    document = testDocument;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    m_writeFailed = false;
    if (!FindDevice() || !finder->Open(model->comm_params)) {
        status = kStatusNotFound;
        return false;
    }
    opened = 1;
    RememberTransports();
    for (const char* text : {";:H A L0 ECN U V10 ", "U0,500 ", "U0,0 ", "U F @ U "}) {
        outBuffer = text;
        Flush();
    }
    WaitForRemoteDone();
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

bool CZR_NuboDeviceCalortrans::DrawCalibrationCross()
{
    const int32_t cx = lastX + crossOffsetX, cy = lastY + crossOffsetY;
    CrossAround(cx, cy, cx, cy);
    Flush();
    return true;
}

bool CZR_NuboDeviceCalortrans::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    ResetMarkState(marks);
    int32_t dX = 0, dY = 0;
    if (!MarkDistances(marks, &dX, &dY))
        return false;
    if (PageTurned())
        SetOut("TB25,%d,%d;CT1;", dX, dY);
    else
        SetOut("TB25,%d,%d;CT1;", dY, dX);
    Flush();
    return true;
}

void CZR_NuboDeviceCalortrans::AdjustOriginForMarks()
{
    if (!regMarkMode)
        return;
    const CalibrationOffset& offset = GetCalibrationOffset();
    originX -= offset.calX.load();
    originY -= offset.calY.load();
}

bool CZR_NuboDeviceCalortrans::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    // The three brands of this driver keep one log file.
    DmplJobStyle style;
    style.logWord = u"PCut";
    style.chunk = kChunk;
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDeviceHpglBodies::RunDmplJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress,
                                          const DmplJobStyle& style)
{
    if (style.logWord)
        StartJobLog(style.logWord);
    m_writeFailed = false;
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    if (style.takeToolValues)
        TakeToolValues();
    if (progress)
        progress->SetTextById(kTextInitializing);
    if (!Initialize() || (!opened && !FindDevice())) {
        status = kStatusNotFound;
        return false;
    }
    if (!BuildJob(document, progress))
        return false;
    if (!opened) {
        if (!finder->Open(model->comm_params)) {
            if (style.logOpenFailure)
                LogLine("Open Device Failed");
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    if (style.remote)
        RememberTransports();
    if (style.chunk > 0)
        chunkSize = style.chunk;
    if (style.beforeStart)
        style.beforeStart();
    outBuffer = style.start;
    Flush();
    if (style.afterStart)
        style.afterStart();
    if (progress) {
        progress->SetTextById(kTextCutting);
        progress->SetCancelAllowed(true);
        progress->SetPauseAllowed(style.pauseAllowed);
    }
    SendPaths(progress);
    if (style.remote)
        WaitForRemoteDone();
    if (style.endPause)
        Sleep(kEndPauseMs);
    const bool sent = status == kStatusOk;
    Close();
    return sent;
}

bool CZR_NuboDeviceCalortrans::SendPaths(CZR_NuboProgress*)
{
    if (!SendGeometricCopies(&PathCoordinate, true, true))
        return status == kStatusOk;
    CZR_NuboCutterSettings* model = GetSettings();
    const int32_t afterCut = model ? model->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing) {
        outBuffer += " U F @ ";
    } else if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance) {
        const double advance = cutter ? cutter->DocToDeviceX(model->aftercut_advance * 96.0) : 0.0;
        AppendOut("U%d,%d U F @ ", TruncateToDevice(static_cast<double>(maxX) + advance), 0);
    } else {
        outBuffer += "U0,0 U F @ ";
    }
    Flush();
    return status == kStatusOk;
}

// ---- The shared bodies ---------------------------------------------------------------------------

bool CZR_NuboDeviceHpglBodies::SendGeometricCopies(int32_t (*pathCoordinate)(double), bool copies, bool honourCancel)
{
    if (status != kStatusWriteFailed)
        status = kStatusOk;
    sending = 1;
    if (remoteRequest) {
        for (const std::string& text : remoteRequest->commandTexts) {
            if (StopSending())
                break;
            outBuffer = text;
            Flush();
        }
        Sleep(kEndPauseMs);
        return false;
    }
    const CZR_NuboHpglCommandList* list = GetBuiltCommands();
    copyOffsetX = copyOffsetY = 0;
    const int32_t rows = copies ? copyRows : 1;
    const int32_t columns = copies ? copyColumns : 1;
    for (int32_t run = 0; run < rows && !m_writeFailed; ++run) {
        for (int32_t copy = 0; copy < columns && !m_writeFailed; ++copy) {
            if (list)
                WalkGeometricCommands(*list, pathCoordinate, honourCancel);
            Flush();
            copyOffsetY += copyStepY;
        }
        copyOffsetX += copyStepX;
        copyOffsetY -= copyStepY;
        copyStepY = -copyStepY;
    }
    copyOffsetX = copyOffsetY = 0;
    originX = originY = 0;
    return true;
}

void CZR_NuboDeviceHpglBodies::WalkGeometricCommands(const CZR_NuboHpglCommandList& list,
                                                     int32_t (*pathCoordinate)(double), bool honourCancel)
{
    auto stop = [&]() {
        if (m_writeFailed)
            return true;
        if (honourCancel && IsCancelled()) {
            status = kStatusCancelled;
            return true;
        }
        return false;
    };
    for (const auto& command : list.commands) {
        if (stop()) {
            Flush();
            return;
        }
        switch (command->GetKind()) {
        case CZR_NuboHpglCommand::kMove: {
            const auto& move = static_cast<const CZR_NuboHpglCommandMove&>(*command);
            PenUp(TruncateToDevice(move.x), TruncateToDevice(move.y));
            break;
        }
        case CZR_NuboHpglCommand::kCutPath: {
            const auto& path = static_cast<const CZR_NuboHpglCommandCutPath&>(*command);
            for (size_t i = 0; i < path.finishedPoints.size(); ++i) {
                if (i > 0 && stop())
                    break;
                const int32_t x = pathCoordinate(path.finishedPoints[i].x);
                const int32_t y = pathCoordinate(path.finishedPoints[i].y);
                if (i == 0)
                    PenUp(x, y);
                else
                    PenDown(x, y);
            }
            break;
        }
        case CZR_NuboHpglCommand::kCutLine: {
            const auto& line = static_cast<const CZR_NuboHpglCommandCutLine&>(*command);
            PenDown(TruncateToDevice(line.end.x), TruncateToDevice(line.end.y));
            break;
        }
        case CZR_NuboHpglCommand::kCutCurve: {
            const auto& curve = static_cast<const CZR_NuboHpglCommandCutCurve&>(*command);
            if (curve.flattenedPoints.empty())
                PenDown(TruncateToDevice(curve.points[3].x), TruncateToDevice(curve.points[3].y));
            for (const CutPathPoint& point : curve.flattenedPoints)
                PenDown(TruncateToDevice(point.x), TruncateToDevice(point.y));
            break;
        }
        case CZR_NuboHpglCommand::kCutLineStart:
            for (const CutPathPoint& point : static_cast<const CZR_NuboHpglCommandCutLineStart&>(*command).arcPoints)
                PenDown(TruncateToDevice(point.x), TruncateToDevice(point.y));
            break;
        case CZR_NuboHpglCommand::kCutLineContinue:
            for (const CutPathPoint& point : static_cast<const CZR_NuboHpglCommandCutLineContinue&>(*command).points)
                PenDown(TruncateToDevice(point.x), TruncateToDevice(point.y));
            break;
        default:
            break;
        }
        if (progress)
            progress->Advance(1);
    }
}
