/*
 * Turns a document into the cutter's command text and sends it, and also searches for printed
 * marks and makes test cuts. CutJob builds the commands into builder before it opens the port;
 * SendPaths then replays them for every copy between BuildInit and BuildEnd. Points pass through
 * MapPoint, which swaps the axes, and gather as text in commandBuffer. The flags downRunOpen and
 * segmentCount describe the end of that buffer, so code that clears or extends it has to keep them
 * in step. The CAMEO and Portrait classes replace the mark search and the start text.
 */
#include "devices/drivers/NuboDeviceSilhouette.h"

#include "core/NuboProgress.h"
#include "cutjob/NuboCutJob.h"
#include "cutjob/NuboCutObjectSorter.h"
#include "cutjob/builders/NuboSilhouetteCommandBuilder.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "document/NuboDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A lead, eleven characters at most for each number and the comma between them.
constexpr size_t kPairText = 24;

// Writes the pair at out (room for kPairText characters); returns the end of what it wrote.
char* WritePair(char* out, char lead, int32_t first, int32_t second)
{
    *out++ = lead;
    // Eleven characters hold the longest value, -2147483648, so the conversion cannot run out of
    // room and its error code needs no check.
    out = std::to_chars(out, out + 11, first).ptr;
    *out++ = ',';
    return std::to_chars(out, out + 11, second).ptr;
}

// Every pen move of a job lands here, a million times for a large design: the pair is written
// straight onto the buffer instead of through a formatted temporary string.
void AppendPair(std::string& buffer, char lead, int32_t first, int32_t second)
{
    char text[kPairText];
    buffer.append(text, static_cast<size_t>(WritePair(text, lead, first, second) - text));
}

int Steps(double inches)
{
    // 508 steps to the inch make one step 0.05 mm; 0.25 inch gives 127.
    return TruncateToDevice(inches * 508.0);
}

} // namespace

CZR_NuboDeviceSilhouette::CZR_NuboDeviceSilhouette()
{
    finder = &silhouetteFinder;
}

CZR_NuboDeviceSilhouette::~CZR_NuboDeviceSilhouette()
{
    // The finder member goes before the bases, which would otherwise still reach it.
    CZR_NuboDevice::Close();
    finder = nullptr;
}

CZR_NuboRegMarksBase* CZR_NuboDeviceSilhouette::MarkObject()
{
    CZR_NuboCutterSettings* settings = GetSettings();
    return settings ? settings->GetRegMarks() : nullptr;
}

bool CZR_NuboDeviceSilhouette::FindDevice()
{
    return finder && finder->FindDevice(cutter);
}

bool CZR_NuboDeviceSilhouette::TakeMarkFrame(CZR_NuboRegMarksBase& marks)
{
    // Comes first because the horizontal branch reads matHeightSteps.
    TakeMatSize();
    // "First" is the axis written first in a command. It follows the page's y on a vertical mat
    // and the page's x on a horizontal one.
    if (document && document->GetOrientation() == kMatVertical) {
        markOffsetSecond = Steps(marks.bounds_left);
        markOffsetFirst = Steps(marks.bounds_top);
        markSpanSecond = Steps(marks.bounds_right - marks.bounds_left);
        markSpanFirst = Steps(marks.bounds_bottom - marks.bounds_top);
    } else {
        // On a horizontal mat the second axis runs against the page's y, so the offset is measured
        // from the far edge. With 6096 steps of height and a bottom at 11.5 inches it is 6096 -
        // 5842 = 254.
        markOffsetSecond = TruncateToDevice(matHeightSteps - marks.bounds_bottom * 508.0);
        markOffsetFirst = Steps(marks.bounds_left);
        markSpanSecond = Steps(marks.bounds_bottom - marks.bounds_top);
        markSpanFirst = Steps(marks.bounds_right - marks.bounds_left);
    }
    // A quarter inch is the least span in either direction. A frame 0.1 inch wide gives 50 steps
    // and is raised to 127; empty or reversed bounds are raised as well.
    markSpanSecond = std::max(markSpanSecond, 127);
    markSpanFirst = std::max(markSpanFirst, 127);
    return true;
}

void CZR_NuboDeviceSilhouette::MapPoint(double x, double y, int32_t& first, int32_t& second) const
{
    double mx = x;
    double my = y;
    // With marks, points count from the corner of the mark frame, matching the "\0,0" that
    // BuildInit sends, and the extra offsets do not apply.
    if (marksShown) {
        my -= markOffsetFirst;
        mx -= markOffsetSecond;
    } else {
        my += extraOffsetY;
        mx += extraOffsetX;
    }
    // The page's y becomes the first number and x the second. The fraction is cut off before copy
    // and origin offsets are added, so 10.7 with a copy offset of 100 gives 110.
    first = TruncateToDevice(std::trunc(my) + copyOffsetY + originY);
    second = TruncateToDevice(std::trunc(mx) + copyOffsetX + originX);
}

bool CZR_NuboDeviceSilhouette::Connect(CZR_NuboDocument* page, CZR_NuboProgress* jobProgress)
{
    // An open port makes this a no-op: the new page and progress are not taken over.
    if (opened)
        return true;
    document = page;
    SetProgress(jobProgress);
    status = kStatusOk;
    CZR_NuboRegMarksBase* marks = MarkObject();
    if (!marks) {
        status = kStatusIncompleteJob;
        return false;
    }
    // Needs document to be set already, since the orientation decides the axes.
    TakeMarkFrame(*marks);
    TakeSpeedAndForce();
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings || !FindDevice() || !OpenPort(settings->comm_params)) {
        status = kStatusNotFound;
        return false;
    }
    // The port stays open on success, and CutJob and TestCut then skip their own opening.
    opened = 1;
    return true;
}

bool CZR_NuboDeviceSilhouette::PrepareCut()
{
    // A step for subclasses. CutJob stops when it returns false and sets no status for it, so an
    // override has to leave its own.
    return true;
}

bool CZR_NuboDeviceSilhouette::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    if (LogWord())
        StartJobLog(LogWord());
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    if (!PrepareCut())
        return false;
    CZR_NuboRegMarksBase* marks = MarkObject();
    if (!marks) {
        status = kStatusIncompleteJob;
        return false;
    }
    TakeMarkFrame(*marks);
    // Decides for the whole job how MapPoint counts and which start text BuildInit writes, so it
    // is set before anything is sent.
    marksShown = marks->show;
    TakeSpeedAndForce();
    if (progress)
        progress->SetTextById(kTextInitializing);
    Initialize();
    if (!opened && !FindDevice()) {
        if (LogsFindFailure())
            LogLine("Find Device Failed");
        status = kStatusNotFound;
        return false;
    }
    builder.reset();
    // Built before the port is opened, so a job that cannot be built does not open it.
    if (!BuildJob(progress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!opened) {
        if (!model || !OpenPort(model->comm_params)) {
            if (LogWord())
                LogLine("Open Device Failed");
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    RememberTransports();
    if (progress) {
        progress->SetTextById(kTextCutting);
        // Cancel stays off through the pause below; SendPaths allows it again.
        progress->SetCancelAllowed(false);
        progress->SetPauseAllowed(false);
    }
    Sleep(1000);
    // The result is not read here. status carries it, so the wait and the close also follow a
    // failed send.
    SendPaths(progress);
    WaitForRemoteDone();
    ClosePort();
    // A cancelled job counts as handled; status tells the caller the difference.
    return status == kStatusOk || status == kStatusCancelled;
}

void CZR_NuboDeviceSilhouette::SetJobRange(CZR_NuboProgress* jobProgress, int32_t commandsBeforeFinish)
{
    if (jobProgress)
        jobProgress->SetRange(0, commandsBeforeFinish);
}

bool CZR_NuboDeviceSilhouette::BuildJob(CZR_NuboProgress* jobProgress)
{
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings || !cutter) {
        status = kStatusIncompleteJob;
        return false;
    }
    auto made = std::make_unique<CZR_NuboSilhouetteCommandBuilder>();
    CZR_NuboSilhouetteCommandBuilder* silhouette = made.get();
    // builder owns the object from here on; the plain pointer is valid as long as builder keeps
    // it.
    builder = std::move(made);
    if (CZR_NuboCutterSettingsToolData* tool = FirstTool())
        silhouette->SetOvercutLength(std::trunc(tool->blade_overcut));
    silhouette->Begin();
    {
        CZR_NuboCutObjectSorter sorter(document, cutter);
        if (cutPass)
            cutPass->CollectObjects(sorter.input);
        const bool horizontal = !document || document->GetOrientation() == kMatHorizontal;
        sorter.Sort(horizontal ? 2 : 0, 3);
        sorter.SendAll(silhouette);
    }
    // Counted before FinishCommands, so whatever that adds stays out of the progress range.
    const int32_t count = silhouette->GetCommandCount();
    FinishCommands();
    ComputeOrigin();
    SetJobRange(jobProgress, count);
    return true;
}

void CZR_NuboDeviceSilhouette::SendBufferChecked()
{
    // PenUpTo has no result to return, so a failure is kept in writeFailed, which SendPaths looks
    // at after each command.
    if (!SendBuffer())
        writeFailed = true;
}

void CZR_NuboDeviceSilhouette::PenUpTo(int32_t x, int32_t y)
{
    EndDownRun();
    // The buffer goes out at a pen-up, after the run was ended, so a send does not break off in
    // the middle of a run. It waits for more than writeChunk characters and more than two pen-down
    // points since the last move.
    if (static_cast<int>(commandBuffer.size()) > writeChunk && segmentCount > 2)
        SendBufferChecked();
    int32_t first = 0, second = 0;
    MapPoint(x, y, first, second);
    // Makes the next pen-down start with "D". Without offsets, a move to x 200, y 100 becomes "L0"
    // and "M100,200", each followed by ETX.
    segmentCount = 0;
    // Once a move: appended as it stands, not through the formatter.
    commandBuffer += "L0";
    commandBuffer += kEtx;
    AppendPair(commandBuffer, 'M', first, second);
    commandBuffer += kEtx;
}

void CZR_NuboDeviceSilhouette::PenDownTo(int32_t x, int32_t y)
{
    int32_t first = 0, second = 0;
    MapPoint(x, y, first, second);
    // The first point after a move writes "D100,200", the following ones ",110,210", so a whole
    // run is a single command. It stays open until an ETX ends it.
    AppendPair(commandBuffer, segmentCount < 1 || !downRunOpen ? 'D' : ',', first, second);
    downRunOpen = true;
    ++segmentCount;
}

void CZR_NuboDeviceSilhouette::SendCurve(const CZR_NuboSilhouetteCommandCutCurve& curve)
{
    // A curve too short for points of its own still ends where it ends.
    if (curve.points.empty()) {
        PenDownTo(TruncateToDevice(curve.x3), TruncateToDevice(curve.y3));
        return;
    }
    // Each point is the pen-down move PenDownTo writes; the curve's points are gathered here and
    // go onto the buffer together rather than one by one.
    char text[32 * kPairText];
    char* end = text;
    for (const auto& point : curve.points) {
        int32_t first = 0, second = 0;
        MapPoint(TruncateToDevice(point->x), TruncateToDevice(point->y), first, second);
        // The same choice of lead as in PenDownTo. The two must stay alike, because lines and
        // curves share one run.
        end = WritePair(end, segmentCount < 1 || !downRunOpen ? 'D' : ',', first, second);
        downRunOpen = true;
        ++segmentCount;
        // The array holds 768 characters. It is emptied once fewer than 24 are left, so the next
        // pair always fits.
        if (end > text + sizeof text - kPairText) {
            commandBuffer.append(text, static_cast<size_t>(end - text));
            end = text;
        }
    }
    commandBuffer.append(text, static_cast<size_t>(end - text));
}

bool CZR_NuboDeviceSilhouette::SendPaths(CZR_NuboProgress* jobProgress)
{
    if (jobProgress)
        jobProgress->SetCancelAllowed(true);
    writeFailed = false;
    // A remote job brings finished texts: no start, copies or end are added here. A cancel stops
    // the gathering, and what was gathered is still sent.
    if (remoteRequest) {
        for (const auto& text : remoteRequest->commandTexts) {
            if (IsCancelled())
                break;
            Append(text);
        }
        SendBufferChecked();
        Sleep(2000);
        // Replaces only an OK status, so an earlier cause is not overwritten.
        if (writeFailed && status == kStatusOk)
            status = kStatusWriteFailed;
        return status == kStatusOk;
    }
    BuildInit();
    copyOffsetX = copyOffsetY = 0;
    auto* silhouette = dynamic_cast<CZR_NuboSilhouetteCommandBuilder*>(builder.get());
    for (int32_t row = 0; row < copyRows; ++row) {
        for (int32_t column = 0; column < copyColumns; ++column) {
            // ChangeTool skips a tool equal to m_lastTool. No tool index is -1, so the first tool
            // chosen in each copy is sent again.
            m_lastTool = -1;
            if (silhouette) {
                for (const auto& command : silhouette->Commands()) {
                    if (IsCancelled()) {
                        status = kStatusCancelled;
                        // Text still waiting is dropped rather than sent. The method returns true
                        // because a cancel is not a failure; status holds it.
                        commandBuffer.clear();
                        downRunOpen = false;
                        Sleep(500);
                        return true;
                    }
                    switch (command->GetKind()) {
                    case CZR_NuboSilhouetteCommand::kMove: {
                        const auto& move = static_cast<const CZR_NuboSilhouetteCommandMove&>(*command);
                        PenUpTo(TruncateToDevice(move.x), TruncateToDevice(move.y));
                        break;
                    }
                    case CZR_NuboSilhouetteCommand::kCutLine: {
                        const auto& line = static_cast<const CZR_NuboSilhouetteCommandCutLine&>(*command);
                        PenDownTo(TruncateToDevice(line.x1), TruncateToDevice(line.y1));
                        break;
                    }
                    case CZR_NuboSilhouetteCommand::kCutCurve:
                        SendCurve(static_cast<const CZR_NuboSilhouetteCommandCutCurve&>(*command));
                        break;
                    case CZR_NuboSilhouetteCommand::kToolIndex:
                        SendToolIndex(static_cast<const CZR_NuboSilhouetteCommandToolIndex&>(*command).toolIndex);
                        break;
                    default:
                        break;
                    }
                    if (writeFailed) {
                        // The cutter stopped taking data: nothing more would arrive either.
                        status = kStatusWriteFailed;
                        commandBuffer.clear();
                        downRunOpen = false;
                        return false;
                    }
                    if (jobProgress)
                        jobProgress->Advance(1);
                }
            }
            copyOffsetX += copyStepX;
        }
        copyOffsetY += copyStepY;
        // Takes back the step beyond the last column and turns around, so the next row runs the
        // other way. Three columns 100 apart are cut at 0, 100, 200 and then at 200, 100, 0.
        copyOffsetX -= copyStepX;
        copyStepX = -copyStepX;
    }
    copyOffsetX = copyOffsetY = originX = originY = 0;
    BuildEnd();
    SendBufferChecked();
    if (writeFailed) {
        status = kStatusWriteFailed;
        return false;
    }
    Sleep(500);
    return true;
}

bool CZR_NuboDeviceSilhouette::WriteBytes(const uint8_t* bytes, int length, int* written)
{
    if (written)
        *written = 0;
    // Nothing to send is a success, a negative length a failure.
    if (length <= 0)
        return length == 0;
    if (!finder || !bytes)
        return false;
    // A writeChunk of 0 would keep the loop below from ever advancing.
    const int chunk = std::max(1, writeChunk);
    int position = 0;
    int shortWrites = 0;
    while (length - position >= chunk) {
        int took = 0;
        const bool ok = finder->Write(bytes + position, chunk, &took);
        // A count outside the offered range would move position past the data or backwards.
        took = std::clamp(took, 0, chunk);
        if (!ok || took < chunk) {
            // After a short write the loop goes on from the first byte not taken. The short writes
            // are counted over the whole call, and a full write between them does not reset the
            // count.
            if (++shortWrites > kToleratedShortWrites)
                return false;
        }
        Sleep(20);
        position += took;
        if (written)
            *written += took;
    }
    if (position == length)
        return true;
    // The rest, shorter than a chunk, gets one attempt and must be taken whole. With chunk 400 and
    // length 1000 it is 200 bytes; had the first write taken only 100, it would be 100.
    int took = 0;
    const int rest = length - position;
    const bool ok = finder->Write(bytes + position, rest, &took);
    if (written)
        *written += std::clamp(took, 0, rest);
    return ok && took == rest;
}

// ESC EOT: the craft cutters' initialise.
const char* const CZR_NuboDeviceSilhouette::kInitialise = "\x1b\x04";

void CZR_NuboDeviceSilhouette::AppendSmallWorkArea(const char* corner)
{
    AppendCommand("%s", corner);
    // Keeps the area inside the mat. A mat of 6096 by 6096 steps gives "Z6065,5892".
    AppendCommand("Z%d,%d", matWidthSteps - 31,
                  std::min(matHeightSteps - 31, TruncateToDevice(matHeightSteps - 203.2)));
}

void CZR_NuboDeviceSilhouette::AppendCraftStart()
{
    // The assignment below discards the old text, and any open run with it.
    downRunOpen = false;
    // ESC EOT first: the cutter drops whatever an earlier, broken-off job left in its buffer and
    // starts from its power-on state. Not after a mark search: that would forget the marks found.
    commandBuffer.assign(marksShown ? "" : kInitialise);
    commandBuffer += kEtx;
    AppendToolHolder();
    AppendCommand("TB99");
    AppendCommand("FM1");
    AppendCommand("TB50,0");
    AppendCommand("FO%d", matWidthSteps);
    AppendCommand("&100,100,100");
}

void CZR_NuboDeviceSilhouette::BuildInit()
{
    AppendCraftStart();
    const int32_t model = cutter ? cutter->current_model : 0;
    // With marks the work area is the mark frame and its zero the frame's corner. Without them
    // models 0 and 2 get a smaller area and the others the whole mat; a missing cutter counts as
    // model 0.
    if (marksShown) {
        AppendCommand("\\0,0");
        AppendCommand("Z%d,%d", markSpanFirst, markSpanSecond);
    } else if (model == 0) {
        AppendSmallWorkArea("\\29,29");
    } else if (model == 2) {
        AppendSmallWorkArea("\\30,30");
    } else {
        AppendCommand("\\0,0");
        AppendCommand("Z%d,%d", matWidthSteps, matHeightSteps);
    }
    // Sends the members as they stand, so speed and force have to be set beforehand, as CutJob and
    // TestCut do.
    AppendCommand("FX%d,0", force);
    AppendCommand("!%d,0", speed);
    AppendCommand("L0");
}

void CZR_NuboDeviceSilhouette::BuildEnd()
{
    // Its first ETX ends an open pen-down run.
    downRunOpen = false;
    commandBuffer += kEtx;
    AppendCommand("&1,1,1");
    AppendCommand("TB50,0");
    // Feed back to the start, then home: two commands, each ended by its ETX.
    AppendCommand("FO0");
    AppendCommand("H");
    commandBuffer += kEtx;
}

bool CZR_NuboDeviceSilhouette::TestCut(CZR_NuboDocument* page)
{
    document = page;
    if (!cutter && page)
        cutter = page->GetActiveCutter();
    if (!cutter)
        return false;
    if (LogWord())
        StartJobLog(LogWord());
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!opened) {
        if (!settings || !FindDevice() || !OpenPort(settings->comm_params)) {
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    RememberTransports();
    TakeMatSize();
    if (document && document->GetOrientation() == kMatVertical)
        markOffsetSecond -= 4;
    // The test ignores the tool's own values. They remain in the members until a later job takes
    // its own.
    speed = 10;
    force = 1;
    // Must precede BuildInit: points then count from the mat, and the start text includes the
    // initialise.
    marksShown = false;
    BuildInit();
    // Travels out and back with the pen up, then puts it down on the spot at 0,0.
    PenUpTo(500, 0);
    PenUpTo(0, 0);
    PenDownTo(0, 0);
    BuildEnd();
    SendBufferChecked();
    WaitForRemoteDone();
    Sleep(1000);
    Close();
    return true;
}

std::string CZR_NuboDeviceSilhouette::FrameText() const
{
    // Ends with its own ETX, which is why callers add it through Append and not AppendCommand.
    return std::to_string(markSpanFirst) + "," + std::to_string(markSpanSecond) + kEtx;
}

bool CZR_NuboDeviceSilhouette::SearchMarks(int flags)
{
    commandBuffer.clear();
    AppendCommand("!10,0");
    AppendCommand("FJ");
    AppendCommand("FN0");
    AppendCommand("TB99");
    AppendCommand("TB55,1");
    // Bit 1 means the head already stands where the search should start. Otherwise it moves 100
    // steps, 5 mm, in from the frame's corner on both axes.
    if ((flags & 1) == 0)
        AppendCommand("M%d,%d", markOffsetFirst + 100, markOffsetSecond + 100);
    Append("TB23," + FrameText());
    SendBuffer();
    return WaitMarkResult(0);
}

// Polls with ESC ENQ until a reply starts with a space, then reads on to its ETX. A '0' in that
// reply means the marks were found: " 0,0" with ETX gives true, " 1" with ETX gives false. A "0"
// with ETX but no space is a plain status answer, so the count is cleared and polling goes on.
bool CZR_NuboDeviceSilhouette::WaitMarkResult(int /*which*/)
{
    ReplyWait wait(*this);
    bool inReply = false;
    int zeros = 0;
    const uint8_t query[2] = {0x1B, 0x05};
    for (;;) {
        // Once the reply has begun no further query is sent, so a new status answer cannot mix
        // with it.
        if (!inReply) {
            int written = 0;
            if (!WriteBytes(query, 2, &written))
                return false;
        }
        // Ends the loop for a cutter that keeps answering without ever giving a mark result.
        if (!wait.Pause(200))
            return false;
        uint8_t reply[32];
        int read = 0;
        // A failed read that still brought bytes is judged like any other.
        if (!ReadBytes(reply, 32, &read) && read <= 0)
            return false;
        for (int i = 0; i < read && i < 32; ++i) {
            if (reply[i] == ' ') {
                inReply = true;
            } else if (reply[i] == '0') {
                ++zeros;
            } else if (reply[i] == 0x03) {
                if (inReply)
                    return zeros > 0 && read >= 3;
                zeros = 0;
            }
        }
    }
}

bool CZR_NuboDeviceSilhouette::QueryReady()
{
    const uint8_t query[2] = {0x1B, 0x05};
    int written = 0;
    if (!WriteBytes(query, 2, &written))
        return false;
    uint8_t reply[32];
    int read = 0;
    (void)ReadBytes(reply, 32, &read);
    // Only exactly '0' and ETX count as ready. A read that brings nothing leaves the count at 0
    // and so gives false.
    return read == 2 && reply[0] == '0' && reply[1] == 0x03;
}

void CZR_NuboDeviceSilhouette::SelectTool(int tool)
{
    AppendToolHolder();
    CZR_NuboCutterSettings* settings = GetSettings();
    // A tool without data keeps the previous speed and force, which are sent again.
    if (CZR_NuboCutterSettingsToolData* data = settings ? settings->GetTool(tool) : nullptr) {
        speed = data->speed;
        force = data->pressure;
    }
    AppendCommand("FX%d,0", force);
    AppendCommand("!%d,0", speed);
}

void CZR_NuboDeviceSilhouette::ChangeTool(int32_t tool, bool autoBlade)
{
    if (tool == m_lastTool)
        return;
    // An open pen-down run has to end before "J", or the tool command would land inside its list
    // of points.
    EndDownRun();
    // Tools count from 0 here and from 1 in the command: tool 0 is sent as "J1".
    AppendCommand("J%d", tool + 1);
    SelectTool(tool);
    CZR_NuboCutterSettings* settings = GetSettings();
    CZR_NuboCutterSettingsToolData* data = settings ? settings->GetTool(tool) : nullptr;
    const bool pen = data && data->holder_type == CZR_NuboCutterSettingsToolData::kHolderPen;
    AppendCommand(pen ? "FC0" : "FC18");
    if (autoBlade && !pen && tool == 0 && !m_autoBladeSent) {
        CZR_NuboCutterSettingsToolData* first = FirstTool();
        if (first && first->auto_blade)
            AppendCommand("TF3,1");
        // Set even when the first tool has no automatic blade, so the question is asked once and
        // not at each return to tool 0.
        m_autoBladeSent = true;
    }
    m_lastTool = tool;
}

// ---- CAMEO

bool CZR_NuboDeviceSilhouetteCameo::TestTool()
{
    if (!opened)
        return false;
    RememberTransports();
    commandBuffer.clear();
    AppendToolHolder();
    AppendCommand("!%d,0", speed);
    AppendCommand("FX%d,0", force);
    AppendCommand("FJ");
    AppendCommand("TB50,0");
    AppendCommand("L0");
    AppendCommand("M%d,%d", 0, 0);
    // The three texts form one command, "D100,100,200,0,0,0", ended by the ETX below: a triangle
    // that closes at 0,0.
    AppendText("D%d,%d", 100, 100);
    AppendText(",%d,%d", 200, 0);
    AppendText(",%d,%d", 0, 0);
    commandBuffer += kEtx;
    AppendCommand("H");
    AppendCommand("FJ");
    SendBuffer();
    WaitForRemoteDone();
    return false;
}

std::string CZR_NuboDeviceSilhouetteCameo::SearchSequence() const
{
    std::string sequence;
    for (const char* text : {"TB99", "TB51,400", "TB52,2", "TB53,10", "TB54,0,0", "TB55,1"}) {
        sequence += text;
        sequence += kEtx;
    }
    return sequence;
}

bool CZR_NuboDeviceSilhouetteCameo::SearchMarks(int flags)
{
    commandBuffer.clear();
    // Bit 1 allows a single search from where the head stands, with no move and no retry.
    if (flags & 1) {
        AppendCommand("FN0");
        AppendCommand("!10,0");
        Append(SearchSequence());
        Append("TB23," + FrameText());
        SendBuffer();
        return WaitMarkResult(0);
    }
    // Starting points relative to the mark offset, in steps, in the order they are tried.
    static const int kOffsets[7][2] = {{100, 100}, {100, 150}, {100, 200}, {150, 150},
                                       {150, 200}, {100, 50},  {100, 0}};
    bool found = false;
    for (int attempt = 0; attempt < 7; ++attempt) {
        // Bit 2 permits the six retries; without it only the first point is tried. A cancel is
        // noticed before a retry, not before the first attempt.
        if (attempt > 0 && ((flags & 2) == 0 || IsCancelled()))
            return false;
        if (attempt < 4)
            (void)QueryReady();
        commandBuffer.clear();
        AppendCommand("FN0");
        if (attempt == 0)
            AppendCommand("!10,0");
        Append(SearchSequence());
        AppendCommand("M%d,%d", markOffsetFirst + kOffsets[attempt][0], markOffsetSecond + kOffsets[attempt][1]);
        Append("TB23," + FrameText());
        Sleep(100);
        SendBuffer();
        found = WaitMarkResult(0);
        if (found)
            return true;
    }
    return found;
}

// ---- Portrait

void CZR_NuboDeviceSilhouettePortrait::BuildInit()
{
    CZR_NuboCutterSettings* settings = GetSettings();
    extraOffsetX = 0;
    // 40 steps are 2 mm. MapPoint adds them to the first axis, and only when no marks are used, so
    // they must be set before the first pen move.
    extraOffsetY = settings && settings->use_carrier_sheet ? 40 : 0;
    downRunOpen = false;
    // Clears the buffer and, as in AppendCraftStart, leaves the initialise out after a mark search
    // so that the marks found are kept.
    commandBuffer.assign(marksShown ? "" : kInitialise);
    AppendCommand("FN0");
    AppendToolHolder();
    AppendCommand("TB50,0");
    if (marksShown) {
        AppendCommand("\\0,0");
        AppendCommand("Z%d,%d", markSpanFirst, markSpanSecond);
    } else {
        AppendSmallWorkArea("\\30,0");
    }
    AppendCommand("FX%d,0", force);
    AppendCommand("!%d,0", speed);
    AppendCommand("L0");
}
