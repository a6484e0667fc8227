#include "devices/base/NuboDeviceHpgl.h"

#include "core/DecimalText.h"
#include "core/NuboProgress.h"
#include "cutjob/NuboCutJob.h"
#include "cutjob/NuboCutObjectSorter.h"
#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutjob/builders/NuboHpglCommandBuilder.h"
#include "cutjob/builders/NuboHpglCommands.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

std::string FormatText(const char* format, va_list arguments)
{
    return FormatLogLine(format, arguments);
}

// Reads one number field of a mark reply: spaces dropped, at most 31 characters kept, an
// optional sign and at least one digit, within the int range.
bool ReadReplyField(const char* begin, const char* end, int32_t& value)
{
    std::string field;
    for (const char* c = begin; c < end && field.size() < 31; ++c) {
        if (*c != ' ')
            field += *c;
    }
    size_t start = (!field.empty() && (field[0] == '-' || field[0] == '+')) ? 1 : 0;
    if (field.size() <= start)
        return false;
    for (size_t i = start; i < field.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(field[i])))
            return false;
    }
    errno = 0;
    char* stop = nullptr;
    const long long number = std::strtoll(field.c_str(), &stop, 10);
    if (errno != 0 || number < INT32_MIN || number > INT32_MAX)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

// The longest pen text; a longer tail is cut there.
constexpr size_t kPenTextSize = 48;
// The longest head kept, and the room a pen text is made in (the number writer's slack included:
// head, one number, the comma and the second number's room).
constexpr size_t kPenHeadSize = 16;
constexpr size_t kPenTextRoom = 64;

// Head, x, ",", y and tail into text (kPenTextRoom bytes); returns the length. Every pen command
// of a job comes through here, so the base writers get it inlined with their literal head and tail.
inline size_t PenText(char* text, const char* head, int32_t x, int32_t y, const char* tail)
{
    char* end = text;
    for (const char* c = head; *c && end < text + kPenHeadSize; ++c)
        *end++ = *c;
    end = DecimalText::PutDecimal(end, x);
    *end++ = ',';
    end = DecimalText::PutDecimal(end, y);
    for (const char* c = tail; *c && end < text + kPenTextSize; ++c)
        *end++ = *c;
    return static_cast<size_t>(end - text);
}

} // namespace

CZR_NuboDeviceHpgl::~CZR_NuboDeviceHpgl()
{
    outBuffer.clear();
    CloseOutputFile();
}

CZR_NuboCommandBuilderBase* CZR_NuboDeviceHpgl::CreateCommandBuilder()
{
    return new CZR_NuboHpglCommandBuilder;
}

const CZR_NuboHpglCommandList* CZR_NuboDeviceHpgl::GetBuiltCommands()
{
    const auto* hpgl = dynamic_cast<const CZR_NuboHpglCommandBuilder*>(builder.get());
    return hpgl ? &hpgl->CommandList() : nullptr;
}

bool CZR_NuboDeviceHpgl::Close()
{
    CZR_NuboDevice::Close();
    CloseOutputFile();
    outputFilePath.reset();
    if (finder)
        finder->Close();
    return true;
}

bool CZR_NuboDeviceHpgl::FindDevice()
{
    penDownCount = 0;
    currentTool = -1;
    return finder && finder->FindDevice(cutter);
}

bool CZR_NuboDeviceHpgl::Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress)
{
    if (opened)
        return true;
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings)
        return false;
    document = jobDocument;
    sending = 0;
    SetProgress(jobProgress);
    status = kStatusOk;
    m_writeFailed = false;
    TakeToolValues();
    opened = 0;
    if (FindDevice() && finder->Open(settings->comm_params)) {
        PrepareJob();
        opened = 1;
        return true;
    }
    status = kStatusNotFound;
    return false;
}

bool CZR_NuboDeviceHpgl::TestConnection(CZR_NuboDocument* testDocument)
{
    CZR_NuboCutterSettings* settings = GetSettings();
    document = testDocument;
    status = kStatusOk;
    m_writeFailed = false;
    if (!settings || !FindDevice() || !finder->Open(settings->comm_params)) {
        status = kStatusNotFound;
        SetTestReport(kTestNotOpened);
        return false;
    }
    opened = 1;
    BeginCommands();
    // Far enough to be seen, short enough to stay on any material.
    const int32_t step = RoundToDevice(GetUnitsPerInch() / 4.0);
    PenUp(step, 0);
    Flush();
    PenUp(0, 0);
    Flush();
    const bool answered = status == kStatusOk && !m_writeFailed;
    SetTestReport(answered ? kTestMoveSent : kTestNotWritten);
    Close();
    opened = 0;
    return answered;
}

void CZR_NuboDeviceHpgl::SetCompensation()
{
    CZR_NuboCutterSettings* settings = GetSettings();
    HpglCompensationParameters parameters = GetHpglCompensationParameters();
    const int32_t toolCount = settings->tool_count > 1 ? 2 : 1;
    for (int32_t index = 0; index < toolCount; ++index) {
        CZR_NuboCutterSettingsToolData* tool = settings->GetTool(index);
        if (!tool)
            continue;
        HpglToolCompensation& set = parameters.tools[index];
        set.bladeOffset = tool->blade_offset;
        set.overcutLength = settings->GetOvercutSteps(index);
        set.overcutOn = settings->HasOvercut(index);
        if (index == 0)
            bladeOffset = tool->blade_offset;
        int32_t holder = tool->blade_prompt ? CZR_NuboCutterSettingsToolData::kHolderOther : tool->holder_type;
        if (holder == CZR_NuboCutterSettingsToolData::kHolderOther && cutPass)
            holder = cutPass->kind == CZR_NuboCutPass::kKindDraw ? CZR_NuboCutterSettingsToolData::kHolderPen
                                                                 : CZR_NuboCutterSettingsToolData::kHolderBlade;
        if (holder == CZR_NuboCutterSettingsToolData::kHolderBlade) {
            set.offsetOn = tool->blade_offset > 0.0;
            set.overcutOn = set.overcutLength > 0.0;
        } else if (holder == CZR_NuboCutterSettingsToolData::kHolderPen) {
            set.offsetOn = false;
            set.overcutOn = false;
        }
    }
    if (laserMode)
        parameters.tools[0].offsetOn = false;
    parameters.overcutMode = settings->overcut_mode;
    parameters.flatteningStep = settings->GetCurveStep();
    SetHpglCompensationParameters(parameters);
}

bool CZR_NuboDeviceHpgl::BuildJob(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress)
{
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings || !cutter) {
        status = kStatusIncompleteJob;
        return false;
    }
    if (!builder)
        builder.reset(CreateCommandBuilder());
    if (!builder) {
        LogLine("No command builder for this cutter");
        status = kStatusIncompleteJob;
        return false;
    }
    SetCompensation();
    builder->Begin();

    CZR_NuboCutObjectSorter sorter(jobDocument, cutter);
    if (cutPass)
        cutPass->CollectObjects(sorter.input);
    const bool turned = jobDocument && jobDocument->GetOrientation() != kMatHorizontal;
    int32_t mode = 1;
    switch (cutter->GetOriginCorner()) {
    case 0:
        mode = turned ? 0 : 2;
        break;
    case 2:
        mode = turned ? 1 : 2;
        break;
    case 3:
        mode = turned ? 1 : 3;
        break;
    default:
        mode = 1;
        break;
    }
    sorter.Sort(mode, settings->tool_count < 2 ? 3 : 35);
    sorter.SendAll(builder.get());

    FinishCommands();
    ComputeOrigin();
    if (jobProgress)
        jobProgress->SetRange(0, BuiltCommandCount() * copyRows * copyColumns);
    return true;
}

void CZR_NuboDeviceHpgl::SetOut(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    outBuffer = FormatText(format, arguments);
    va_end(arguments);
}

void CZR_NuboDeviceHpgl::AppendOut(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    outBuffer += FormatText(format, arguments);
    va_end(arguments);
}

void CZR_NuboDeviceHpgl::SetPenText(const char* head, int32_t x, int32_t y, const char* tail)
{
    char text[kPenTextRoom];
    outBuffer.assign(text, PenText(text, head, x, y, tail));
}

void CZR_NuboDeviceHpgl::AppendPenText(const char* head, int32_t x, int32_t y, const char* tail)
{
    char text[kPenTextRoom];
    outBuffer.append(text, PenText(text, head, x, y, tail));
}

void CZR_NuboDeviceHpgl::PenUp(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    char text[kPenTextRoom];
    outBuffer.assign(text, PenText(text, "U", sentX, sentY, " "));
    Flush();
    TakeIntoExtent(sentX, sentY);
    lastDownX = lastDownY = kNoPoint;
    penDownCount = 0;
}

void CZR_NuboDeviceHpgl::PenDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    if (std::abs(static_cast<int64_t>(lastDownX) - sentX) <= kPenDownThreshold &&
        std::abs(static_cast<int64_t>(lastDownY) - sentY) <= kPenDownThreshold)
        return;
    char text[kPenTextRoom];
    outBuffer.assign(text, PenText(text, "D", sentX, sentY, " "));
    Flush();
    TakeIntoExtent(sentX, sentY);
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
}

void CZR_NuboDeviceHpgl::FinishJob()
{
    CZR_NuboCutterSettings* settings = GetSettings();
    const int32_t afterCut = settings ? settings->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing) {
        // Stay where the last cut ended; a job that never put the pen down has nowhere to stay.
        if (lastDownX != kNoPoint && lastDownY != kNoPoint)
            PenUp(lastDownX, lastDownY);
    } else if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance) {
        PenUp(TruncateToDevice(maxX + settings->aftercut_advance * settings->units_inchx), 0);
    } else {
        PenUp(0, 0);
    }
    AppendEnd();
    Flush();
}

bool CZR_NuboDeviceHpgl::ParseMarkReply(const char* text, int32_t* a, int32_t* b)
{
    if (!text || std::strlen(text) < 4 || text[0] != '!' || text[2] != ':')
        return false;
    const char* first = text + 3;
    const char* comma = std::strchr(first, ',');
    if (!comma)
        return false;
    const char* second = comma + 1;
    const char* end = std::strchr(second, ';');
    if (!end)
        return false;
    int32_t x = 0, y = 0;
    if (!ReadReplyField(first, comma, x) || !ReadReplyField(second, end, y))
        return false;
    if (a)
        *a = x;
    if (b)
        *b = y;
    return true;
}

int32_t CZR_NuboDeviceHpgl::GetJogStep(int32_t index)
{
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings)
        return 1;
    switch (index) {
    case 0:
        return settings->jog_step_fine;
    case 1:
        return settings->jog_step_small;
    case 2:
        return settings->jog_normal;
    case 3:
        return settings->jog_fast;
    case 4:
        return settings->jog_step_large;
    default:
        return 1;
    }
}

bool CZR_NuboDeviceHpgl::SendPaths(CZR_NuboProgress* jobProgress)
{
    sending = 1;
    if (remoteRequest) {
        for (const std::string& text : remoteRequest->commandTexts) {
            if (StopSending())
                break;
            outBuffer = text;
            Flush();
        }
        Sleep(kEndOfJobPauseMs);
        return status == kStatusOk;
    }
    const CZR_NuboHpglCommandList* list = GetBuiltCommands();
    copyOffsetX = copyOffsetY = 0;
    for (int32_t run = 0; run < copyRows && !StopSending(); ++run) {
        for (int32_t copy = 0; copy < copyColumns && !StopSending(); ++copy) {
            if (list)
                SendCopy(*list);
            Flush();
            copyOffsetY += copyStepY;
        }
        copyOffsetX += copyStepX;
        copyOffsetY -= copyStepY;
        copyStepY = -copyStepY;
    }
    copyOffsetX = copyOffsetY = 0;
    originX = originY = 0;
    FinishJob();
    Sleep(kEndOfJobPauseMs);
    (void)jobProgress;
    return status == kStatusOk;
}

void CZR_NuboDeviceHpgl::SendCopy(const CZR_NuboHpglCommandList& list)
{
    m_skipPaths = false;
    pierceMode = 0;
    m_lastTool = -1;
    for (int32_t& value : m_sentValues)
        value = 0;
    for (int32_t& value : m_currentValues)
        value = 0;
    for (const auto& command : list.commands) {
        if (StopSending())
            return;
        switch (command->GetKind()) {
        case CZR_NuboHpglCommand::kCutPath:
            SendCutPath(static_cast<const CZR_NuboHpglCommandCutPath&>(*command));
            break;
        case CZR_NuboHpglCommand::kCutLine: {
            const auto& line = static_cast<const CZR_NuboHpglCommandCutLine&>(*command);
            PenDown(RoundToDevice(line.end.x), RoundToDevice(line.end.y));
            break;
        }
        case CZR_NuboHpglCommand::kCutCurve: {
            const auto& curve = static_cast<const CZR_NuboHpglCommandCutCurve&>(*command);
            if (curve.flattenedPoints.empty()) {
                PenDown(RoundToDevice(curve.points[3].x), RoundToDevice(curve.points[3].y));
            } else {
                for (const CutPathPoint& point : curve.flattenedPoints)
                    PenDown(RoundToDevice(point.x), RoundToDevice(point.y));
            }
            break;
        }
        case CZR_NuboHpglCommand::kCutLineStart: {
            const auto& swivel = static_cast<const CZR_NuboHpglCommandCutLineStart&>(*command);
            PenUp(RoundToDevice(swivel.start.x), RoundToDevice(swivel.start.y));
            for (const CutPathPoint& point : swivel.arcPoints)
                PenDown(RoundToDevice(point.x), RoundToDevice(point.y));
            break;
        }
        case CZR_NuboHpglCommand::kCutLineContinue:
            for (const CutPathPoint& point : static_cast<const CZR_NuboHpglCommandCutLineContinue&>(*command).points)
                PenDown(RoundToDevice(point.x), RoundToDevice(point.y));
            break;
        case CZR_NuboHpglCommand::kCutActionDraw:
        case CZR_NuboHpglCommand::kCutActionCut:
            m_currentValues[0] = cutSpeed;
            m_currentValues[1] = cutPressure;
            m_currentValues[2] = moveSpeed;
            if (command->GetKind() == CZR_NuboHpglCommand::kCutActionDraw)
                SetActionDraw();
            else
                SetActionCut();
            break;
        case CZR_NuboHpglCommand::kCutActionScore:
            m_currentValues[0] = cutSpeed;
            m_currentValues[1] = scorePressure;
            m_currentValues[2] = moveSpeed;
            SetActionScore();
            break;
        case CZR_NuboHpglCommand::kCutActionFlexCut:
            SetActionFlexCut();
            break;
        case CZR_NuboHpglCommand::kCutBeginBlackout:
            if (laserMode)
                m_skipPaths = true;
            break;
        case CZR_NuboHpglCommand::kCutEndBlackout:
            m_skipPaths = false;
            break;
        case CZR_NuboHpglCommand::kCutBeginPierce:
            pierceMode = 1;
            break;
        case CZR_NuboHpglCommand::kCutEndPierce:
            pierceMode = 0;
            break;
        case CZR_NuboHpglCommand::kToolIndex: {
            const int32_t tool = static_cast<const CZR_NuboHpglCommandToolIndex&>(*command).value;
            if (tool != m_lastTool) {
                SelectTool(tool);
                m_lastTool = tool;
            }
            break;
        }
        default:
            break;
        }
        if (progress)
            progress->Advance(1);
    }
}

void CZR_NuboDeviceHpgl::SendChangedToolValues()
{
    if (m_currentValues[0] != m_sentValues[0] || m_currentValues[1] != m_sentValues[1] ||
        m_currentValues[2] != m_sentValues[2]) {
        SetToolParams(m_currentValues[0], m_currentValues[0], m_currentValues[1]);
        Flush();
        for (int i = 0; i < 3; ++i)
            m_sentValues[i] = m_currentValues[i];
    }
}

void CZR_NuboDeviceHpgl::SendCutPath(const CZR_NuboHpglCommandCutPath& path)
{
    if (m_skipPaths || path.finishedPoints.empty())
        return;
    SendChangedToolValues();
    const CutPathPoint& first = path.finishedPoints.front();
    const int32_t firstX = RoundToDevice(first.x), firstY = RoundToDevice(first.y);
    PenUp(firstX, firstY);
    if (pierceMode)
        PenDown(firstX, firstY);
    if (laserMode)
        LaserOn(0);
    for (size_t i = 1; i < path.finishedPoints.size(); ++i) {
        if (StopSending())
            return;
        const int32_t x = RoundToDevice(path.finishedPoints[i].x), y = RoundToDevice(path.finishedPoints[i].y);
        if (pierceMode)
            PenUp(x, y);
        PenDown(x, y);
    }
    if (laserMode) {
        penDownCount = 0;
        LaserOff(0);
    }
}

void CZR_NuboDeviceHpgl::FailWrite()
{
    if (!m_writeFailed)
        LogLine("Could not communicate to the cutter.");
    m_writeFailed = true;
    status = kStatusWriteFailed;
}

bool CZR_NuboDeviceHpgl::WriteToFile()
{
    if (!outBuffer.empty() && std::fwrite(outBuffer.data(), 1, outBuffer.size(), outputFile) != outBuffer.size()) {
        LogLine("Could not write to the output file");
        outBuffer.clear();
        m_writeFailed = true;
        status = kStatusFileFailed;
        return false;
    }
    outBuffer.clear();
    return true;
}

bool CZR_NuboDeviceHpgl::WritePieces(size_t piece, int pauseMs)
{
    if (m_writeFailed)
        return false;
    size_t done = 0;
    int misses = 0;
    bool ok = true;
    while (done < outBuffer.size()) {
        if (IsCancelled()) {
            ok = false;
            break;
        }
        const int wanted = static_cast<int>(std::min(piece, outBuffer.size() - done));
        int written = 0;
        // A refused write counts by what it reports as written, like a short one.
        if (finder)
            (void)finder->Write(reinterpret_cast<const uint8_t*>(outBuffer.data() + done), wanted, &written);
        written = std::max(0, std::min(written, wanted));
        done += static_cast<size_t>(written);
        if (written < wanted) {
            LogLine("Write Err: %d -> %d", wanted, written);
            if (++misses >= kWriteRetries) {
                FailWrite();
                ok = false;
                break;
            }
        } else {
            misses = 0;
        }
        if (pauseMs > 0)
            Sleep(pauseMs);
    }
    if (done == outBuffer.size())
        outBuffer.clear();
    else
        outBuffer.erase(0, done);
    return ok;
}

bool CZR_NuboDeviceHpgl::FlushA(bool force)
{
    if (!force && outBuffer.size() < static_cast<size_t>(std::max(chunkSize, 1)))
        return true;
    if (outputFile)
        return WriteToFile();
    return WritePieces(static_cast<size_t>(std::max(chunkSize, 1)), pacingMs);
}

bool CZR_NuboDeviceHpgl::FlushB(bool force)
{
    if (!force && outBuffer.size() < static_cast<size_t>(std::max(chunkSize, 1)))
        return true;
    if (outputFile)
        return WriteToFile();
    if (!outBuffer.empty())
        LogLine("%s", outBuffer.c_str());
    return WritePieces(static_cast<size_t>(std::max(chunkSize, 1)), pacingMs);
}

bool CZR_NuboDeviceHpgl::FlushC(bool force)
{
    const size_t chunk = static_cast<size_t>(std::max(chunkSize, 1));
    if (outBuffer.empty() || (!force && outBuffer.size() < chunk))
        return true;
    if (force)
        return WritePieces(chunk, 10);
    // Only whole chunks leave; the rest waits for the next flush.
    const size_t whole = outBuffer.size() / chunk * chunk;
    std::string rest = outBuffer.substr(whole);
    outBuffer.resize(whole);
    const bool ok = WritePieces(chunk, 10);
    outBuffer += rest;
    return ok;
}

bool CZR_NuboDeviceHpglGeneric::FindDevice()
{
    return finder && finder->FindDevice(cutter);
}

bool CZR_NuboDeviceHpglGeneric::Close()
{
    CZR_NuboDevice::Close();
    CloseOutputFile();
    outputFilePath.reset();
    if (finder)
        finder->Close();
    CloseConnection();
    return true;
}

bool CZR_NuboDeviceHpglGeneric::CloseConnection()
{
    opened = 0;
    return finder ? finder->Close() : true;
}
