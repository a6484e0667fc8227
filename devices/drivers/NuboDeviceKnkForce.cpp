/*
 * Drives a cutter that takes commands ended by semicolons and answers questions in the same style.
 * Commands gather in outBuffer and WriteOut sends them in 64-byte blocks, while Query sends a
 * question and collects the reply for the mark, head position and camera methods. CutJob finds the
 * device, builds the job, opens the connection, sends the paths and closes again; with camera
 * marks the build waits until the marks are measured. SendCommands turns the built list into tool,
 * depth and pen commands, and PenUp and PenDown add the shared origins and copy offsets and
 * subtract the head offset. The camera picture itself is fetched over HTTP.
 */
#include "devices/drivers/NuboDeviceKnkForce.h"

#include "core/NuboProgress.h"
#include "core/SystemInfo.h"
#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutjob/builders/NuboHpglCommands.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "geometry/path/CutCorrection.h"
#include "imaging/codecs/ImageJpg.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr size_t kBlock = 64;
constexpr int kBlockPauseMs = 20;
constexpr int kLastBlockPauseMs = 10;
constexpr int kJogPauseMs = 50;
constexpr int kTestCutPauseMs = 1000;
constexpr int kEndOfJobPauseMs = 2000;
constexpr int kReadPiece = 32;
constexpr int kReadPauseMs = 10;
// A progress answer comes at once or not at all.
constexpr int kProgressEmptyReads = 50;
constexpr int32_t kSpeedWhenUnset = 25;
// Flag of EndCommands: take the head position as the origin first.
constexpr int32_t kEndTakesHeadPosition = 0x200;
// The two answers that end a mark search; WaitMarkStatus goes on asking after any other number.
constexpr int kFoundMark = 4;
constexpr int kMissingMark = 5;

// The number after the first "=" of a reply, blanks skipped.
template <class T> bool ValueAfterEquals(const std::string& reply, T& value)
{
    // "cx= 120" gives 120. Text behind the number is ignored, and without "=" or a number the
    // value stays as it was.
    size_t at = reply.find('=');
    if (at == std::string::npos)
        return false;
    ++at;
    while (at < reply.size() && reply[at] == ' ')
        ++at;
    const char* begin = reply.data() + at;
    const auto [next, error] = std::from_chars(begin, reply.data() + reply.size(), value);
    return error == std::errc() && next != begin;
}

} // namespace

CZR_NuboDeviceKnkForce::CZR_NuboDeviceKnkForce()
{
    // The base class works through the finder pointer, which here points at a member of this
    // object.
    finder = &knkForceFinder;
    opened = 0;
}

CZR_NuboDeviceKnkForce::~CZR_NuboDeviceKnkForce()
{
    // Closing has to happen here, while knkForceFinder still exists: members are destroyed before
    // the base destructor runs, and the cleared pointer keeps the base from reaching a dead one.
    Close();
    finder = nullptr;
}

// ---- Writing and reading --------------------------------------------------------------------------

void CZR_NuboDeviceKnkForce::WriteOut(bool force)
{
    // Without force, fewer than 64 bytes wait for more. Once a block is full even an unforced call
    // sends everything, the incomplete tail included.
    if (outBuffer.empty() || (!force && outBuffer.size() < kBlock))
        return;
    if (outputFile) {
        WriteToFile();
        return;
    }
    // Whole blocks with a pause after each, then the rest with a shorter one. Short writes are
    // logged and offered again from where the cutter stopped, a bounded number of times.
    const size_t whole = outBuffer.size() / kBlock * kBlock;
    if (whole > 0) {
        // WritePieces works on outBuffer, so the tail is set aside to give it whole blocks only.
        // Of 150 pending bytes, 128 leave as two blocks with 20 ms pauses, then the other 22
        // follow with 10 ms.
        std::string rest = outBuffer.substr(whole);
        outBuffer.resize(whole);
        WritePieces(kBlock, kBlockPauseMs);
        outBuffer += rest;
    }
    if (!outBuffer.empty() && !m_writeFailed && !IsCancelled()) {
        WritePieces(kBlock, 0);
        Sleep(kLastBlockPauseMs);
    }
    // Whatever a failure or a cancel left unsent is dropped, so that half a command cannot end up
    // in front of the next one.
    outBuffer.clear();
}

// Collects the reply up to its semicolon, which is not stored. With afterEquals a semicolon counts
// only once an "=" has arrived, so a leftover "ok;" ahead of "mark_x=12;" does not end the reply
// early. False on a cancel, on too many empty reads in a row, on an overlong reply or without a
// finder.
bool CZR_NuboDeviceKnkForce::Query(const char* text, std::string& reply, bool afterEquals, int emptyReadLimit)
{
    outBuffer += text;
    Flush();
    reply.clear();
    int emptyReads = 0;
    while (finder) {
        if (IsCancelled())
            return false;
        uint8_t piece[kReadPiece];
        int got = 0;
        if (!finder->Read(piece, kReadPiece, &got) || got <= 0) {
            // Only consecutive empty reads count, as any byte received sets the count back to
            // zero. A slow cutter is therefore not given up while it still talks.
            if (++emptyReads >= emptyReadLimit)
                return false;
            Sleep(kReadPauseMs);
            continue;
        }
        emptyReads = 0;
        // Keeps the loop below inside piece even if the reported count is larger than the buffer.
        got = std::min(got, kReadPiece);
        for (int i = 0; i < got; ++i) {
            const char c = static_cast<char>(piece[i]);
            // The rest of the read after the ";" is not part of the reply.
            if (c == ';' && (!afterEquals || reply.find('=') != std::string::npos))
                return true;
            reply += c;
        }
        // Bounds a reply that goes on without the awaited semicolon.
        if (reply.size() > kLongestQueryReply)
            return false;
    }
    return false;
}

// ---- Commands -------------------------------------------------------------------------------------

void CZR_NuboDeviceKnkForce::BeginCommands()
{
    // Nothing is sent here. The stored origin goes back to zero, so a later rewind in FinishJob
    // returns to 0,0 unless ReadHeadPosition stores another one.
    commandsBegun = 1;
    lastX = lastY = 0;
    if (CZR_NuboCutterSettings* model = GetSettings())
        model->origin_offset_x = model->origin_offset_y = 0;
}

void CZR_NuboDeviceKnkForce::EndCommands(int32_t flags)
{
    if (!commandsBegun)
        return;
    commandsBegun = 0;
    // The position has to be read before the head is sent home, or the origin taken would be that
    // of the home position.
    if (flags & kEndTakesHeadPosition)
        ReadHeadPosition();
    if (flags & 1) {
        // Written directly and not through PenUp, so no origin or head offset is added and the
        // head goes to the machine's own 0,0.
        outBuffer += "U 0,0;";
        Flush();
    }
}

void CZR_NuboDeviceKnkForce::PrepareJob()
{
    outBuffer += "LED 255, 255, 255;";
    Flush();
}

void CZR_NuboDeviceKnkForce::FinishCommands()
{
    // The vertical flag is passed first. Without a builder, or with neither flag set, the commands
    // stay as they were built.
    CZR_NuboCutterSettings* settings = GetSettings();
    if (builder && settings && (settings->cut_mirrorh || settings->cut_mirrorv))
        builder->MirrorAboutBounds(settings->cut_mirrorv, settings->cut_mirrorh);
}

void CZR_NuboDeviceKnkForce::PenUp(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    // The sum is made in double, so large offsets cannot overflow an int32_t. With x 1000, a
    // machine origin of 200, an origin of -50 and a head offset of 30 the cutter gets 1120.
    const int32_t sentX =
        TruncateToDevice(static_cast<double>(x) + machineOriginX + copyOffsetX + originX - headOffsetX);
    const int32_t sentY =
        TruncateToDevice(static_cast<double>(y) + machineOriginY + copyOffsetY + originY - headOffsetY);
    // The position actually sent, offsets included; FinishJob takes it as the next origin after an
    // advance.
    positionX = sentX;
    positionY = sentY;
    AppendPenText("U ", sentX, sentY, ";");
    WriteOut(true);
    lastDownX = lastDownY = kNoPoint;
    penDownCount = 0;
    TakeIntoExtent(sentX, sentY);
}

void CZR_NuboDeviceKnkForce::PenDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX =
        TruncateToDevice(static_cast<double>(x) + machineOriginX + copyOffsetX + originX - headOffsetX);
    const int32_t sentY =
        TruncateToDevice(static_cast<double>(y) + machineOriginY + copyOffsetY + originY - headOffsetY);
    // A point near the last written one on both axes is dropped unless piercing. Only lastX and
    // lastY have moved by then, so small steps add up against the last written point until one of
    // them is sent.
    if (!pierceMode && std::llabs(static_cast<int64_t>(sentX) - lastDownX) <= kPenDownThreshold &&
        std::llabs(static_cast<int64_t>(sentY) - lastDownY) < kPenDownThreshold + 1)
        return;
    positionX = sentX;
    positionY = sentY;
    AppendPenText("D ", sentX, sentY, ";");
    WriteOut(false);
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
    TakeIntoExtent(sentX, sentY);
}

// The Y jogs change the first coordinate and the X jogs the second. They start from lastX and
// lastY, which hold the point before offsets, so PenUp adds the offsets once and repeated jogs add
// up.
void CZR_NuboDeviceKnkForce::JogYPlus(int32_t stepIndex)
{
    BeginOnce();
    PenUp(lastX + GetJogStep(stepIndex), lastY);
    Sleep(kJogPauseMs);
}

void CZR_NuboDeviceKnkForce::JogYMinus(int32_t stepIndex)
{
    BeginOnce();
    PenUp(lastX - GetJogStep(stepIndex), lastY);
    Sleep(kJogPauseMs);
}

void CZR_NuboDeviceKnkForce::JogXPlus(int32_t stepIndex)
{
    BeginOnce();
    PenUp(lastX, lastY + GetJogStep(stepIndex));
    Sleep(kJogPauseMs);
}

void CZR_NuboDeviceKnkForce::JogXMinus(int32_t stepIndex)
{
    BeginOnce();
    PenUp(lastX, lastY - GetJogStep(stepIndex));
    Sleep(kJogPauseMs);
}

void CZR_NuboDeviceKnkForce::MoveHead(int32_t x, int32_t y)
{
    BeginOnce();
    PenUp(x, y);
}

void CZR_NuboDeviceKnkForce::MoveHeadFromOrigin(int32_t x, int32_t y)
{
    BeginOnce();
    // Shifts the target by the factory distance of the camera, which ReadRegMarks also takes as
    // its reference.
    PenUp(x + kCameraFactoryX, y + kCameraFactoryY);
}

void CZR_NuboDeviceKnkForce::MoveCameraTo(int32_t x, int32_t y)
{
    BeginOnce();
    // The numbers go out as given; unlike in MoveHead, no origin is added and lastX and lastY do
    // not change.
    AppendOut("EYE_AT %d,%d;", x, y);
    Flush();
}

void CZR_NuboDeviceKnkForce::SelectToolHead(int32_t tool)
{
    AppendOut("tool=%d;", tool);
    Flush();
}

bool CZR_NuboDeviceKnkForce::MoveUpTo(int32_t x, int32_t y)
{
    // 0,0 means a plain lift on the spot, not a move to the origin.
    if (x == 0 && y == 0)
        outBuffer += "UP;";
    else
        AppendOut("U %d,%d;", x, y);
    Flush();
    return status == kStatusOk;
}

bool CZR_NuboDeviceKnkForce::LowerToSurface()
{
    // Without settings the last known surface height is used.
    if (CZR_NuboCutterSettings* model = GetSettings())
        surfaceHeight = model->tool_surfaceh;
    // ps is the value SendToolString fills with the plunge speed, so the descent to the surface
    // runs at 20 whatever the tool says.
    AppendOut("ps=20;DP %d;", surfaceHeight);
    Flush();
    return status == kStatusOk;
}

void CZR_NuboDeviceKnkForce::SendToolString(int32_t tool)
{
    // No tool chosen yet (-1) is no slot.
    CZR_NuboCutterSettings* model = GetSettings();
    CZR_NuboCutterSettingsToolData* data = model && tool >= 0 ? model->GetTool(tool) : nullptr;
    if (!data)
        return;
    // A move or cutting speed of 0 counts as unset and is sent as 25. The plunge and lift speeds
    // are sent as stored, zero included.
    AppendOut("tool=%d; us=%d; ds=%d; ps=%d; ls=%d;", tool, data->move_speed ? data->move_speed : kSpeedWhenUnset,
              data->speed ? data->speed : kSpeedWhenUnset, data->plunge_speed, data->lift_speed);
    Flush();
}

void CZR_NuboDeviceKnkForce::SendPassDepth(int32_t tool, int32_t pass, int32_t passes)
{
    // No tool chosen yet (-1) is no slot.
    CZR_NuboCutterSettings* model = GetSettings();
    CZR_NuboCutterSettingsToolData* data = model && tool >= 0 ? model->GetTool(tool) : nullptr;
    if (!data)
        return;
    surfaceHeight = model->tool_surfaceh;
    const double first = data->depth_start, last = data->depth_end;
    // Passes count from 1 and are spread evenly from the first depth to the last: three passes
    // from 10 to 40 give 10, 25 and 40, to which the surface height is added. A single pass takes
    // the first depth, which also avoids dividing by zero.
    const double depth =
        passes < 2 ? first : first + static_cast<double>(pass - 1) / static_cast<double>(passes - 1) * (last - first);
    AppendOut("dp=%d;", TruncateToDevice(depth + surfaceHeight));
    Flush();
}

void CZR_NuboDeviceKnkForce::FinishJob()
{
    CZR_NuboCutterSettings* model = GetSettings();
    // Without settings the head rewinds.
    const int32_t afterCut = model ? model->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing) {
        outBuffer += " UP;";
        Flush();
    } else if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance) {
        // maxY was gathered from sent coordinates, which already hold the machine origin. Clearing
        // it keeps PenUp from adding it a second time.
        machineOriginX = machineOriginY = 0;
        const double advance = cutter ? cutter->DocToDeviceY(model->aftercut_advance * 96.0) : 0.0;
        PenUp(0, TruncateToDevice(advance + maxY));
        // The next job starts where this one stopped.
        machineOriginX = positionX;
        machineOriginY = positionY;
        model->origin_offset_x = positionX;
        model->origin_offset_y = positionY;
    } else {
        // Back to the stored origin, or to 0,0 without settings.
        PenUp(model ? model->origin_offset_x : 0, model ? model->origin_offset_y : 0);
    }
    AppendEnd();
    Flush();
}

// ---- The job ----------------------------------------------------------------------------------------

bool CZR_NuboDeviceKnkForce::SendPaths(CZR_NuboProgress*)
{
    sending = 1;
    // A remote request brings its command texts ready-made, so the built list, the copies and
    // FinishJob are all left out.
    if (remoteRequest) {
        for (const std::string& text : remoteRequest->commandTexts) {
            if (StopSending())
                break;
            outBuffer += text;
            Flush();
        }
        Sleep(kEndOfJobPauseMs);
        return status == kStatusOk;
    }
    const CZR_NuboHpglCommandList* list = GetBuiltCommands();
    copyOffsetX = copyOffsetY = 0;
    // Copies go along the first coordinate, every other row backwards.
    for (int32_t row = 0; row < copyRows && !StopSending(); ++row) {
        for (int32_t column = 0; column < copyColumns && !StopSending(); ++column) {
            // Without a built list no path is sent, but the closing moves of FinishJob still
            // follow.
            if (list)
                SendCommands(*list);
            Flush();
            copyOffsetX += copyStepX;
        }
        copyOffsetY += copyStepY;
        // The loop has gone one step too far, so it is taken back before the direction turns.
        // Three columns 500 apart run 0, 500, 1000, and the next row runs 1000, 500, 0, which
        // saves the long way back.
        copyOffsetX -= copyStepX;
        copyStepX = -copyStepX;
    }
    // PenUp adds both offsets, so they are cleared before FinishJob; otherwise the closing move
    // would be shifted by the last copy.
    copyOffsetX = copyOffsetY = 0;
    originX = originY = 0;
    FinishJob();
    Sleep(kEndOfJobPauseMs);
    return status == kStatusOk;
}

void CZR_NuboDeviceKnkForce::SendCommands(const CZR_NuboHpglCommandList& list)
{
    CZR_NuboCutterSettings* model = GetSettings();
    // Until a tool command arrives the tool is -1, and SendPassDepth then sends nothing.
    int32_t tool = -1;
    int32_t passes = 1;
    bool blackout = false;
    int32_t pairSpeed = cutSpeed, pairPressure = cutPressure;
    int32_t usedSpeed = pairSpeed, usedPressure = pairPressure;
    pierceMode = 0;
    auto down = [this](double x, double y) { PenDown(TruncateToDevice(x), TruncateToDevice(y)); };
    for (const auto& command : list.commands) {
        if (StopSending())
            return;
        switch (command->GetKind()) {
        case CZR_NuboHpglCommand::kCutPath: {
            const auto& path = static_cast<const CZR_NuboHpglCommandCutPath&>(*command);
            if (blackout || path.finishedPoints.empty())
                break;
            if (pairSpeed != usedSpeed || pairPressure != usedPressure) {
                Flush();
                usedSpeed = pairSpeed;
                usedPressure = pairPressure;
            }
            const CutPathPoint& first = path.finishedPoints.front();
            // The previous path may have ended on a deeper pass, so each path starts at the depth
            // of pass 1. A pass marker on its first point then replaces that depth.
            SendPassDepth(tool, 1, passes);
            if (first.markerFlags & CutPathPoint::kFlagPassStart)
                SendPassDepth(tool, first.markerValue, passes);
            const int32_t firstX = RoundToDevice(first.x), firstY = RoundToDevice(first.y);
            PenUp(firstX, firstY);
            // In pierce mode the pen is lowered at each point and lifted before the next, so the
            // path becomes a row of separate holes.
            if (pierceMode)
                PenDown(firstX, firstY);
            if (laserMode)
                LaserOn(0);
            for (size_t i = 1; i < path.finishedPoints.size(); ++i) {
                if (StopSending())
                    return;
                const CutPathPoint& point = path.finishedPoints[i];
                // The new depth has to be sent before the move to this point, since it applies to
                // the cut leading there.
                if (point.markerFlags & CutPathPoint::kFlagPassStart)
                    SendPassDepth(tool, point.markerValue, passes);
                const int32_t x = RoundToDevice(point.x), y = RoundToDevice(point.y);
                if (pierceMode)
                    PenUp(x, y);
                PenDown(x, y);
            }
            if (laserMode) {
                penDownCount = 0;
                LaserOff(0);
            }
            break;
        }
        case CZR_NuboHpglCommand::kCutLine: {
            const auto& line = static_cast<const CZR_NuboHpglCommandCutLine&>(*command);
            down(line.end.x, line.end.y);
            break;
        }
        case CZR_NuboHpglCommand::kCutCurve: {
            const auto& curve = static_cast<const CZR_NuboHpglCommandCutCurve&>(*command);
            // A curve that was not flattened is replaced by a straight cut to its end point,
            // points[3].
            if (curve.flattenedPoints.empty())
                down(curve.points[3].x, curve.points[3].y);
            for (const CutPathPoint& point : curve.flattenedPoints)
                down(point.x, point.y);
            break;
        }
        case CZR_NuboHpglCommand::kCutLineStart: {
            const auto& swivel = static_cast<const CZR_NuboHpglCommandCutLineStart&>(*command);
            // Travels to the start with the pen up, then cuts along the arc points.
            PenUp(TruncateToDevice(swivel.start.x), TruncateToDevice(swivel.start.y));
            for (const CutPathPoint& point : swivel.arcPoints)
                down(point.x, point.y);
            break;
        }
        case CZR_NuboHpglCommand::kCutLineContinue:
            for (const CutPathPoint& point : static_cast<const CZR_NuboHpglCommandCutLineContinue&>(*command).points)
                down(point.x, point.y);
            break;
        case CZR_NuboHpglCommand::kCutActionDraw:
        case CZR_NuboHpglCommand::kCutActionCut:
            pairSpeed = cutSpeed;
            pairPressure = cutPressure;
            break;
        case CZR_NuboHpglCommand::kCutActionScore:
            pairSpeed = cutSpeed;
            pairPressure = scorePressure;
            break;
        case CZR_NuboHpglCommand::kCutBeginBlackout:
            // A blackout takes effect only in laser mode. It suppresses whole paths; single lines,
            // curves and swivel arcs are still written.
            if (laserMode)
                blackout = true;
            break;
        case CZR_NuboHpglCommand::kCutEndBlackout:
            blackout = false;
            break;
        case CZR_NuboHpglCommand::kCutBeginPierce:
            pierceMode = 1;
            break;
        case CZR_NuboHpglCommand::kCutEndPierce:
            pierceMode = 0;
            break;
        case CZR_NuboHpglCommand::kToolIndex: {
            const int32_t next = static_cast<const CZR_NuboHpglCommandToolIndex&>(*command).value;
            // A repeated index sends nothing, so the tool string goes out only on a real change.
            if (next != tool) {
                SendToolString(next);
                tool = next;
                // Tool 1 sits beside the reference head. Its offset is subtracted in PenUp and
                // PenDown: with an offset of 120 a point at 1000 is sent as 880. Any other tool
                // sets the offset back to 0.
                headOffsetX = next == 1 && model ? model->rtool_offsetx : 0;
                headOffsetY = next == 1 && model ? model->rtool_offsety : 0;
            }
            break;
        }
        case CZR_NuboHpglCommand::kMultiCutPass:
            // Nothing is sent yet; the count spreads the depths from the next SendPassDepth on.
            passes = static_cast<const CZR_NuboHpglCommandMultiCutPass&>(*command).value;
            break;
        default:
            break;
        }
        // Commands that wrote nothing, such as paths in a blackout, count as well, so the progress
        // follows the length of the list.
        if (progress)
            progress->Advance(1);
    }
}

bool CZR_NuboDeviceKnkForce::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    StartJobLog(u"KNKForce");
    // A failure left from an earlier job would make WriteOut drop the tail of each text in this
    // one.
    m_writeFailed = false;
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    TakeToolValues();
    surfaceHeight = model->tool_surfaceh;
    if (progress)
        progress->SetTextById(kTextInitializing);
    if (!opened && !FindDevice()) {
        status = kStatusNotFound;
        return false;
    }
    CZR_NuboRegMarksBase* marks = model->GetRegMarks();
    // The camera layout is built once the marks are measured.
    const bool cameraMarks = regMarkMode && marks && marks->layout == kRegLayoutThreeTopAlt;
    if (!cameraMarks && !BuildJob(document, progress))
        return false;
    // A connection that is already open is used as it is; the job closes it at the end all the
    // same.
    if (!opened) {
        if (!finder->Open(model->comm_params)) {
            LogLine("Open Device Failed");
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
        networkTransport = finder->GetNetworkTransport();
    }
    BrandHook();
    if (progress) {
        progress->SetTextById(kTextCutting);
        progress->SetCancelAllowed(true);
    }
    if (cameraMarks) {
        // The search works in machine coordinates, so no earlier origin may shift it.
        machineOriginX = machineOriginY = 0;
        if (!ReadRegMarks(marks)) {
            // A more precise status set during the search is kept.
            if (status == kStatusOk)
                status = kStatusMarksNotFound;
            Close();
            return false;
        }
        if (!BuildJob(document, progress)) {
            Close();
            return false;
        }
    }
    machineOriginX = machineOriginY = 0;
    outBuffer += "LED 255,255,255;";
    Flush();
    SendPaths(progress);
    WaitForRemoteDone();
    // The result is taken before Close, so closing cannot change it.
    const bool sent = status == kStatusOk;
    Close();
    return sent;
}

bool CZR_NuboDeviceKnkForce::TestCut(CZR_NuboDocument* testDocument)
{
    if (!OpenForTestCut(testDocument))
        return false;
    outBuffer += "UP;M 2032,0; U 0,0;";
    Flush();
    // The moves have to be finished before the connection closes, hence the wait and the extra
    // second.
    WaitForRemoteDone();
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

// ---- Marks and the head position ------------------------------------------------------------------

int CZR_NuboDeviceKnkForce::WaitMarkStatus(int32_t* x, int32_t* y)
{
    // The cutter answers "searching" until it found the mark or gave up; a silent cutter, a cancel
    // or a search that never ends stops the wait.
    for (int query = 0; query < kMarkStatusQueries; ++query) {
        // A cutter that does not answer at all ends the search at once with -1. A reply without a
        // number only uses up one query and is asked for again.
        std::string reply;
        if (!Query("mark_status;", reply, false, kEmptyReadLimit))
            return -1;
        int state = 0;
        if (!ValueAfterEquals(reply, state))
            continue;
        // A found mark counts only together with its position, so whoever gets kFoundMark can rely
        // on x and y being set.
        if (state == kFoundMark)
            return ReadMarkPosition(x, y) ? kFoundMark : -1;
        if (state == kMissingMark)
            return kMissingMark;
    }
    return -1;
}

bool CZR_NuboDeviceKnkForce::ReadMarkPosition(int32_t* x, int32_t* y)
{
    std::string reply;
    double value = 0.0;
    // The number parser also accepts "inf" and "nan", which no coordinate can take, so they are
    // refused here.
    if (!Query("mark_x;", reply, true, kEmptyReadLimit) || !ValueAfterEquals(reply, value) || !std::isfinite(value))
        return false;
    *x = TruncateToDevice(value);
    if (!Query("mark_y;", reply, true, kEmptyReadLimit) || !ValueAfterEquals(reply, value) || !std::isfinite(value))
        return false;
    *y = TruncateToDevice(value);
    return true;
}

bool CZR_NuboDeviceKnkForce::DetectMark(double x, double y, int32_t size, int32_t index, double matX, double matY,
                                        double* outX, double* outY)
{
    // The search counts from the far corner of the mat, so the expected point is subtracted from
    // the mat size and the answer is turned back the same way: on a mat of 12192 a mark at 1000 is
    // sent as 11192, and an answer of 11190 means 1002.
    AppendOut("DETECT %d,%d,%d,%d;", TruncateToDevice(matX - x), TruncateToDevice(matY - y), size, index);
    Flush();
    int32_t foundX = 0, foundY = 0;
    if (WaitMarkStatus(&foundX, &foundY) != kFoundMark)
        return false;
    *outX = TruncateToDevice(matX - foundX);
    *outY = TruncateToDevice(matY - foundY);
    return true;
}

bool CZR_NuboDeviceKnkForce::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    // A correction from an earlier job must not survive a search that fails.
    ResetCutCorrection();
    auto* positioned = dynamic_cast<CZR_NuboRegMarks*>(marks);
    CZR_NuboCutterSettings* model = GetSettings();
    if (!positioned || !model || !document)
        return false;
    const PointD p1 = positioned->expected[0], p2 = positioned->expected[1], p4 = positioned->expected[3];
    // The dialog placed the fourth mark by the camera picture; the others follow it.
    const double dx = positioned->measured[3].x - p4.x, dy = positioned->measured[3].y - p4.y;
    double width = 0.0, height = 0.0;
    document->GetMatSize(width, height);
    const double matX = model->ToDeviceX(width, CZR_NuboCutterSettings::kUnitInch);
    const double matY = model->ToDeviceY(height, CZR_NuboCutterSettings::kUnitInch);
    // The size is in millimetres and becomes 1016 units to the inch: 10 mm gives 400.
    const int32_t size = TruncateToDevice(positioned->size / 25.4 * 1016.0);
    PointD m1, m2, m4;
    // The fourth mark comes first, because its place is the one known from the picture. The first
    // mark that is not found ends the search.
    if (!DetectMark(p4.x + dx, p4.y + dy, size, 1, matX, matY, &m4.x, &m4.y) ||
        !DetectMark(p2.x + dx, p2.y + dy, size, 0, matX, matY, &m2.x, &m2.y) ||
        !DetectMark(p1.x + dx, p1.y + dy, size, 3, matX, matY, &m1.x, &m1.y)) {
        status = kStatusMarksNotFound;
        return false;
    }
    // The third mark is never searched but completes the parallelogram: with m1 at 100,100, m2 at
    // 6100,120 and m4 at 6080,4120 it lands at 80,4100.
    const PointD m3{m4.x - (m2.x - m1.x), m4.y - (m2.y - m1.y)};
    // The user's calibration of the camera against where it left the factory.
    const double shiftX = model->laser_offsetx - kCameraFactoryX, shiftY = model->laser_offsety - kCameraFactoryY;
    const PointD found[4] = {m1, m2, m3, m4};
    // The same shift goes onto all four marks, so it moves the job without turning or stretching
    // it.
    for (int i = 0; i < 4; ++i)
        positioned->measured[i] = {found[i].x + shiftX, found[i].y + shiftY};
    positioned->ComputeCorrection(*document);
    return true;
}

void CZR_NuboDeviceKnkForce::ReadHeadPosition()
{
    CZR_NuboCutterSettings* model = GetSettings();
    std::string reply;
    int32_t value = 0;
    // The reply has to begin with the name asked for, so a late answer to another question is not
    // taken as a position. The two axes are independent: one that fails keeps its old origin.
    if (Query("cx;", reply, true, kEmptyReadLimit) && reply.rfind("cx=", 0) == 0 && ValueAfterEquals(reply, value)) {
        machineOriginX = value;
        if (model)
            model->origin_offset_x = value;
    }
    if (Query("cy;", reply, true, kEmptyReadLimit) && reply.rfind("cy=", 0) == 0 && ValueAfterEquals(reply, value)) {
        machineOriginY = value;
        if (model)
            model->origin_offset_y = value;
    }
}

// ---- Camera -----------------------------------------------------------------------------------------

void CZR_NuboDeviceKnkForce::StartCameraCapture()
{
    outBuffer += "eye_size=130;EYE;";
    Flush();
}

float CZR_NuboDeviceKnkForce::GetCameraProgress()
{
    std::string reply;
    if (!Query("eye_progress;", reply, true, kProgressEmptyReads))
        return 0.0f;
    // Reading starts at the name, so text in front of it cannot be mistaken for the value. A
    // missing or unusable answer gives 0, which CaptureCameraPicture takes as not finished yet.
    const size_t at = reply.find("eye_progress=");
    float value = 0.0f;
    if (at == std::string::npos || !ValueAfterEquals(reply.substr(at), value) || !std::isfinite(value))
        return 0.0f;
    return value;
}

bool CZR_NuboDeviceKnkForce::CaptureCameraPicture()
{
    if (!Sleep(kCameraPollMs))
        return false;
    StartCameraCapture();
    float last = 0.0f;
    // Ends at 100 percent, after kCameraPolls questions or when a pause is broken off. The last
    // progress decides the result, so only a complete picture counts as success.
    for (int poll = 0; poll < kCameraPolls; ++poll) {
        last = GetCameraProgress();
        if (last >= 100.0f)
            break;
        if (!Sleep(kCameraPollMs))
            break;
    }
    return last >= 100.0f;
}

std::string CZR_NuboDeviceKnkForce::CameraAddress(const std::string& address)
{
    // Only a host name, an IPv4 address or a bracketed IPv6 address, and an optional port: nothing
    // of the stored text can become a path, a query, a login or another scheme.
    size_t at = 0;
    std::string host;
    if (!address.empty() && address[0] == '[') {
        // The brackets stay part of the host, since the colons inside would otherwise look like
        // the start of a port. Empty brackets are refused.
        const size_t close = address.find(']');
        if (close == std::string::npos || close == 1)
            return {};
        for (size_t i = 1; i < close; ++i) {
            const char c = address[i];
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return {};
        }
        host = address.substr(0, close + 1);
        at = close + 1;
    } else {
        // Stops at the first character a host name cannot hold; what follows must be a port.
        // "cutter:8080" splits into host and port, while "cutter/x" stops at the slash and gives
        // an empty result.
        while (at < address.size() &&
               (std::isalnum(static_cast<unsigned char>(address[at])) || address[at] == '.' || address[at] == '-'))
            ++at;
        host = address.substr(0, at);
        if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
            return {};
    }
    std::string port;
    if (at < address.size()) {
        if (address[at] != ':')
            return {};
        port = address.substr(at + 1);
        int value = 0;
        const auto [next, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The number has to fill the whole port text, so "80a" is refused, as are a bare colon, 0
        // and 70000.
        if (port.empty() || port.size() > 5 || error != std::errc() || next != port.data() + port.size() || value < 1 ||
            value > 65535)
            return {};
    }
    return "http://" + host + (port.empty() ? "" : ":" + port) + "/eye_capture.jpg";
}

std::unique_ptr<CZR_Image> CZR_NuboDeviceKnkForce::GetCameraImage()
{
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return nullptr;
    // Only fetches the picture; CaptureCameraPicture has to have succeeded before, or the cutter
    // has no new one to give.
    const std::string url = CameraAddress(model->ports[CZR_NuboCutterSettings::PORT_TCPIP].path.ToUtf8String());
    if (url.empty()) {
        LogLine("The camera address is not a host name");
        return nullptr;
    }
    HttpRequest request;
    request.SetUrl(std::u16string(url.begin(), url.end()).c_str());
    request.SetTimeoutMs(cameraTimeoutMs);
    // The configured limit can lower the size allowed for the download but never raise it above
    // kLongestCameraPicture.
    request.SetMaxBytes(std::min(cameraMaxBytes, kLongestCameraPicture));
    if (!request.Get() || !request.GetData())
        return nullptr;
    auto picture = std::make_unique<CZR_ImageJpg>();
    // Data that is not a readable JPEG gives null, the same as a failed download, so callers check
    // one result only.
    if (!picture->DecodeMemory(request.GetData(), request.GetSize()))
        return nullptr;
    return picture;
}
