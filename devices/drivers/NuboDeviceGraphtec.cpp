/*
 * Turns a cut pass into one of three command languages and sends it to the cutter. The CraftCutter
 * half gathers text in commandBuffer, sends it with SendBuffer and polls for answers within a
 * ReplyWait; the Graphtec half builds on it. FindDevice settles the language, so it has to come
 * before code that asks CurrentLanguage. CutJob takes the geometry, builds the commands, opens the
 * port and lets SendJob write start, path and end; the pen writers put y before x.
 */
#include "devices/drivers/NuboDeviceGraphtec.h"

#include "core/NuboProgress.h"
#include "cutjob/NuboCutJob.h"
#include "cutjob/NuboCutObjectSorter.h"
#include "cutjob/builders/NuboGraphtecCommandBuilder.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "devices/base/NuboLog.h"
#include "document/NuboDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// Formats into a small buffer first and makes a second pass only for 256 characters or more. An
// encoding error gives an empty string.
std::string FormatV(const char* format, va_list arguments)
{
    char small[256];
    va_list copy;
    // The first vsnprintf uses up the list it gets, so it works on a copy and the original stays
    // fit for the second pass.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0)
        return {};
    if (static_cast<size_t>(length) < sizeof small)
        return std::string(small, static_cast<size_t>(length));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Inches to steps of 1/508 inch, truncated.
int Steps(double inches)
{
    // A quarter inch is 127 steps, and 20 steps make a millimetre.
    return TruncateToDevice(inches * 508.0);
}

} // namespace

// ---- The shared operations

void CZR_NuboDeviceCraftCutter::AppendCommand(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    commandBuffer += FormatV(format, arguments);
    va_end(arguments);
    // The ETX is what sets this apart from AppendText, which leaves the command open for more text
    // or another ending.
    commandBuffer += kEtx;
}

void CZR_NuboDeviceCraftCutter::AppendText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    commandBuffer += FormatV(format, arguments);
    va_end(arguments);
}

// An empty buffer counts as sent. The buffer is cleared after a failed write as well, so the text
// is not repeated and the result is the one sign of the loss.
bool CZR_NuboDeviceCraftCutter::SendBuffer()
{
    int written = 0;
    const bool ok = commandBuffer.empty() ||
                    WriteBytes(reinterpret_cast<const uint8_t*>(commandBuffer.data()),
                               static_cast<int>(commandBuffer.size()), &written);
    commandBuffer.clear();
    return ok;
}

bool CZR_NuboDeviceCraftCutter::OpenPort(const CZR_DeviceCommSettings& commSettings)
{
    opened = finder && finder->Open(commSettings) ? 1 : 0;
    return opened != 0;
}

bool CZR_NuboDeviceCraftCutter::ClosePort()
{
    if (finder)
        finder->Close();
    opened = 0;
    return true;
}

bool CZR_NuboDeviceCraftCutter::WriteBytes(const uint8_t* bytes, int length, int* written)
{
    // Set before the finder is asked, so a caller without a finder still reads 0.
    if (written)
        *written = 0;
    return finder && finder->Write(bytes, length, written);
}

bool CZR_NuboDeviceCraftCutter::ReadBytes(uint8_t* buffer, int maximum, int* read)
{
    if (read)
        *read = 0;
    return finder && finder->Read(buffer, maximum, read);
}

// With speed 10 and force 5 the cutter gets !10,0 then FX5,0 then FH, each as a write of its own
// ended by ETX. A closed port is not opened here.
bool CZR_NuboDeviceCraftCutter::TestTool()
{
    if (!opened)
        return false;
    RememberTransports();
    for (const std::string& text : {"!" + std::to_string(speed) + ",0", "FX" + std::to_string(force) + ",0",
                                    std::string("FH")}) {
        const std::string command = text + kEtx;
        int written = 0;
        (void)WriteBytes(reinterpret_cast<const uint8_t*>(command.data()), static_cast<int>(command.size()), &written);
    }
    WaitForRemoteDone();
    return false;
}

// Writes three pieces: the direction code, the status query that WaitReady uses as well, and FG
// with ETX.
bool CZR_NuboDeviceCraftCutter::Jog(int code, bool count)
{
    const uint8_t move[3] = {0x1B, 0x00, static_cast<uint8_t>(code)};
    const uint8_t query[2] = {0x1B, 0x05};
    const uint8_t go[3] = {'F', 'G', 0x03};
    int written = 0;
    bool ok = WriteBytes(move, 3, &written);
    // The write stands left of && so that it goes out even when an earlier one failed; the other
    // way round it would be skipped.
    ok = WriteBytes(query, 2, &written) && ok;
    ok = WriteBytes(go, 3, &written) && ok;
    if (count)
        ++jogCount;
    return ok;
}

bool CZR_NuboDeviceCraftCutter::JogLeft()
{
    Jog(kJogLeft, true);
    return true;
}

bool CZR_NuboDeviceCraftCutter::JogRight()
{
    Jog(kJogRight, true);
    return true;
}

bool CZR_NuboDeviceCraftCutter::JogUp()
{
    Jog(kJogUp, true);
    return true;
}

bool CZR_NuboDeviceCraftCutter::JogDown()
{
    Jog(kJogDown, true);
    return true;
}

bool CZR_NuboDeviceCraftCutter::JogStop()
{
    Jog(kJogStop, false);
    return true;
}

CZR_NuboDeviceCraftCutter::ReplyWait::ReplyWait(const CZR_NuboDeviceCraftCutter& device)
    : m_device(device), m_start(std::chrono::steady_clock::now())
{
}

// Two limits hold: the sum of the pauses asked for, which ends the loop even if Sleep comes back
// early, and the clock, which also counts time spent in reads. With a limit of 1000 and pauses of
// 300 at most four are granted, the sum then being 1200. False means stop, by cancel, by time or
// by Sleep's own result.
bool CZR_NuboDeviceCraftCutter::ReplyWait::Pause(int milliseconds)
{
    if (m_device.IsCancelled())
        return false;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
    if (m_paused >= m_device.replyTimeLimitMs || elapsed >= m_device.replyTimeLimitMs)
        return false;
    m_paused += milliseconds;
    return m_device.Sleep(milliseconds);
}

// Asks at least once, then again after each pause until a reply holds the character 0. Any other
// reply, or an empty one, means not yet.
bool CZR_NuboDeviceCraftCutter::WaitReady()
{
    ReplyWait wait(*this);
    const uint8_t query[2] = {0x1B, 0x05};
    do {
        int written = 0;
        if (!WriteBytes(query, 2, &written))
            return false;
        uint8_t reply[2] = {0, 0};
        int read = 0;
        // A failed read that still brought bytes is judged by those bytes.
        if (!ReadBytes(reply, 2, &read) && read <= 0)
            return false;
        for (int i = 0; i < read && i < 2; ++i) {
            if (reply[i] == '0')
                return true;
        }
    } while (wait.Pause(readyPollMs));
    return false;
}

bool CZR_NuboDeviceCraftCutter::TestConnection(CZR_NuboDocument* testDocument)
{
    document = testDocument;
    status = kStatusOk;
    CZR_NuboCutterSettings* settings = GetSettings();
    // A port that was open before the test stays open after it, and one opened here is closed
    // again.
    const bool wasOpen = opened != 0;
    if (!wasOpen && (!settings || !FindDevice() || !OpenPort(settings->comm_params))) {
        status = kStatusNotFound;
        SetTestReport(kTestNotOpened);
        return false;
    }
    const uint8_t query[2] = {0x1B, 0x05};
    int written = 0;
    bool answered = false;
    if (!WriteBytes(query, 2, &written)) {
        SetTestReport(kTestNotWritten);
    } else {
        // A short wait of its own: a job's wait for the cutter may last minutes.
        const int jobLimit = replyTimeLimitMs;
        // ReplyWait reads the limit at each pause, so changing the field here is enough; it must
        // be put back before returning, or later jobs would wait no longer than a test.
        replyTimeLimitMs = testReplyLimitMs;
        answered = WaitReady();
        replyTimeLimitMs = jobLimit;
        SetTestReport(answered ? kTestStatusAnswered : kTestNoAnswer);
    }
    if (!wasOpen)
        ClosePort();
    return answered;
}

bool CZR_NuboDeviceCraftCutter::Close()
{
    CZR_NuboDevice::Close();
    ClosePort();
    return true;
}

// Without a document the earlier sizes stay.
void CZR_NuboDeviceCraftCutter::TakeMatSize()
{
    if (!document)
        return;
    // Whole thousandths of an inch plus the remainder over 1000, as inches.
    const int32_t first = document->GetMatWidth();
    const int32_t second = document->GetMatHeight();
    // A mat width of 8500 is 8 + 0.5 inches, 4318 steps.
    matWidthSteps = Steps(first / 1000 + (first % 1000) / 1000.0);
    matHeightSteps = Steps(second / 1000 + (second % 1000) / 1000.0);
}

CZR_NuboCutterSettingsToolData* CZR_NuboDeviceCraftCutter::FirstTool() const
{
    CZR_NuboCutterSettings* settings = GetSettings();
    return settings ? settings->GetTool(0) : nullptr;
}

// Anything but a pen holder, a missing document or tool included, is sent as FC18.
void CZR_NuboDeviceCraftCutter::AppendToolHolder()
{
    CZR_NuboCutterSettingsToolData* tool = FirstTool();
    const bool pen = document && tool && tool->holder_type == CZR_NuboCutterSettingsToolData::kHolderPen;
    AppendCommand(pen ? "FC0" : "FC18");
}

void CZR_NuboDeviceCraftCutter::TakeSpeedAndForce()
{
    // Without a tool, speed and force keep their earlier values.
    if (CZR_NuboCutterSettingsToolData* tool = FirstTool()) {
        speed = tool->speed;
        force = tool->pressure;
    }
}

// ---- Graphtec

CZR_NuboDeviceGraphtec::CZR_NuboDeviceGraphtec()
{
    finder = &graphtecFinder;
}

CZR_NuboDeviceGraphtec::~CZR_NuboDeviceGraphtec()
{
    // The finder member goes before the bases, which would otherwise still reach it.
    CZR_NuboDevice::Close();
    finder = nullptr;
}

// HPGL in the settings wins; gpglMode counts only after that, and holds what the last FindDevice
// found.
CZR_NuboDeviceGraphtec::Language CZR_NuboDeviceGraphtec::CurrentLanguage() const
{
    CZR_NuboCutterSettings* settings = GetSettings();
    if (settings && settings->command_lang == CZR_NuboCutterSettings::kLanguageHpgl)
        return kHpgl;
    return gpglMode ? kGpgl : kCraft;
}

bool CZR_NuboDeviceGraphtec::FindDevice()
{
    // Cleared first, so a search that fails doesn't leave GPGL over from an earlier cutter.
    gpglMode = false;
    const bool found = finder && finder->FindDevice(cutter);
    CZR_NuboCutterSettings* settings = GetSettings();
    if (found && settings)
        gpglMode = settings->command_lang == CZR_NuboCutterSettings::kLanguageGpgl;
    return found;
}

// Works out the mat and the area between the marks in steps. The marks object is required even for
// a job that doesn't show marks; without it the status becomes kStatusIncompleteJob.
bool CZR_NuboDeviceGraphtec::TakeGeometry(bool withShow)
{
    CZR_NuboCutterSettings* settings = GetSettings();
    CZR_NuboRegMarksBase* marks = settings ? settings->GetRegMarks() : nullptr;
    if (!marks) {
        status = kStatusIncompleteJob;
        return false;
    }
    TakeMatSize();
    const double first = matWidthSteps / 508.0;
    const double second = matHeightSteps / 508.0;
    marksLeftSteps = Steps(marks->margin_l);
    if (document && document->GetOrientation() == kMatVertical)
        marksLeftSteps -= 4;
    marksTopSteps = Steps(marks->margin_t);
    // Never under 127 steps, a quarter inch, even when the margins eat up the mat. For 12 inches
    // with margins of 0.5 on both sides it is 11 * 508 = 5588.
    markAreaHeight = std::max(127, Steps(second - marks->margin_l - marks->margin_r));
    markAreaWidth = std::max(127, Steps(first - marks->margin_t - marks->margin_b));
    if (withShow)
        marksShown = marks->show;
    return true;
}

bool CZR_NuboDeviceGraphtec::Connect(CZR_NuboDocument* page, CZR_NuboProgress* jobProgress)
{
    if (opened)
        return true;
    document = page;
    SetProgress(jobProgress);
    status = kStatusOk;
    if (!TakeGeometry(false))
        return false;
    TakeSpeedAndForce();
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings || !FindDevice() || !OpenPort(settings->comm_params)) {
        status = kStatusNotFound;
        return false;
    }
    opened = 1;
    return true;
}

bool CZR_NuboDeviceGraphtec::TestConnection(CZR_NuboDocument* testDocument)
{
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings || !FindDevice()) {
        status = kStatusNotFound;
        SetTestReport(kTestNotOpened);
        return false;
    }
    // Finding the cutter tells which language it speaks.
    const Language language = CurrentLanguage();
    // Craft is tested by the status query. For the other two a short move is written, and true
    // then means that the write succeeded, not that the cutter answered.
    if (language == kCraft)
        return CZR_NuboDeviceCraftCutter::TestConnection(testDocument);
    document = testDocument;
    status = kStatusOk;
    if (!OpenPort(settings->comm_params)) {
        status = kStatusNotFound;
        SetTestReport(kTestNotOpened);
        return false;
    }
    // A quarter inch along the first axis and back, in the steps of 1/508 inch the jobs use.
    constexpr int kQuarterInch = 127;
    commandBuffer.clear();
    if (language == kHpgl) {
        AppendText("PU%d,0;PU0,0;", kQuarterInch);
    } else {
        AppendCommand("M0,%d", kQuarterInch);
        AppendCommand("M0,0");
    }
    const bool sent = SendBuffer();
    SetTestReport(sent ? kTestMoveSent : kTestNotWritten);
    ClosePort();
    return sent;
}

bool CZR_NuboDeviceGraphtec::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    StartJobLog(u"Graphtec");
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    if (!TakeGeometry(true))
        return false;
    TakeSpeedAndForce();
    if (progress)
        progress->SetTextById(kTextInitializing);
    Initialize();
    if (!opened && !FindDevice()) {
        status = kStatusNotFound;
        return false;
    }
    // Built while the port may still be closed, so a job that can't be built doesn't open it.
    if (!BuildJob(progress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!opened && (!model || !OpenPort(model->comm_params))) {
        LogLine("Open Device Failed");
        status = kStatusNotFound;
        return false;
    }
    if (progress) {
        progress->SetTextById(kTextCutting);
        // SendJob looks at neither a cancel nor a pause, so both are switched off for the time of
        // sending.
        progress->SetCancelAllowed(false);
        progress->SetPauseAllowed(false);
    }
    Sleep(1000);
    SendJob(progress);
    ClosePort();
    return status == kStatusOk || status == kStatusCancelled;
}

bool CZR_NuboDeviceGraphtec::BuildJob(CZR_NuboProgress* jobProgress)
{
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings || !cutter) {
        status = kStatusIncompleteJob;
        return false;
    }
    if (!builder)
        builder = std::make_unique<CZR_NuboGraphtecCommandBuilder>();
    builder->Begin();
    {
        CZR_NuboCutObjectSorter sorter(document, cutter);
        if (cutPass)
            cutPass->CollectObjects(sorter.input);
        const bool horizontal = !document || document->GetOrientation() == kMatHorizontal;
        sorter.Sort(horizontal ? 2 : 0, 3);
        sorter.SendAll(builder.get());
    }
    FinishCommands();
    // The origin is worked out anew for each job, because SendJob sets it back to 0 at its end.
    ComputeOrigin();
    if (jobProgress)
        jobProgress->SetRange(0, BuiltCommandCount());
    return true;
}

// Writes the whole job into the buffer or to the cutter, as the language has it, and returns true
// in any case; whether the last write went out is told by status.
bool CZR_NuboDeviceGraphtec::SendJob(CZR_NuboProgress* jobProgress)
{
    auto* graphtec = dynamic_cast<CZR_NuboGraphtecCommandBuilder*>(builder.get());
    BuildInit();
    if (graphtec) {
        for (const auto& command : graphtec->Commands()) {
            switch (command->GetKind()) {
            case CZR_NuboGraphtecCommand::kMove: {
                const auto& move = static_cast<const CZR_NuboGraphtecCommandMove&>(*command);
                PenUpTo(TruncateToDevice(move.x), TruncateToDevice(move.y));
                break;
            }
            case CZR_NuboGraphtecCommand::kCutLine: {
                const auto& line = static_cast<const CZR_NuboGraphtecCommandCutLine&>(*command);
                PenDownTo(TruncateToDevice(line.x2), TruncateToDevice(line.y2));
                break;
            }
            case CZR_NuboGraphtecCommand::kCutCurve: {
                const auto& curve = static_cast<const CZR_NuboGraphtecCommandCutCurve&>(*command);
                for (const auto& point : curve.flattenedPoints)
                    PenDownTo(TruncateToDevice(point->x), TruncateToDevice(point->y));
                // A curve too short for points of its own still ends where it ends.
                if (curve.flattenedPoints.empty())
                    PenDownTo(TruncateToDevice(curve.x3), TruncateToDevice(curve.y3));
                break;
            }
            default:
                break;
            }
            if (jobProgress)
                jobProgress->Advance(1);
        }
    }
    // Cleared after the last point; BuildEnd uses the extent, which already holds the origin.
    copyOffsetX = copyOffsetY = originX = originY = 0;
    BuildEnd();
    if (!SendBuffer() && status == kStatusOk)
        status = kStatusWriteFailed;
    Sleep(500);
    return true;
}

void CZR_NuboDeviceGraphtec::PenUpTo(int32_t x, int32_t y)
{
    // Added as doubles, so the sum of two large int32 values can't overflow on the way.
    const int32_t px = TruncateToDevice(static_cast<double>(x) + originX);
    const int32_t py = TruncateToDevice(static_cast<double>(y) + originY);
    TakeIntoExtent(px, py);
    m_pointsSinceMove = 0;
    switch (CurrentLanguage()) {
    case kHpgl:
        // HPGL goes out command by command, while the other two languages collect the path for one
        // write at the end.
        AppendText("PU%d,%d;", py, px);
        SendBuffer();
        break;
    case kGpgl:
        AppendCommand("M%d,%d", py, px);
        break;
    case kCraft:
        EndDownRun();
        AppendCommand("L0");
        AppendCommand("M%d,%d", py, px);
        break;
    }
}

void CZR_NuboDeviceGraphtec::PenDownTo(int32_t x, int32_t y)
{
    const int32_t px = TruncateToDevice(static_cast<double>(x) + originX);
    const int32_t py = TruncateToDevice(static_cast<double>(y) + originY);
    TakeIntoExtent(px, py);
    switch (CurrentLanguage()) {
    case kHpgl:
        AppendText("PD%d,%d;", py, px);
        SendBuffer();
        break;
    case kGpgl:
        AppendCommand("D%d,%d", py, px);
        break;
    case kCraft:
        // Craft joins points into one command: with no origin the points 10,20 and 30,40 become
        // D20,10,40,30. The run has no ETX yet; it is ended at the next pen-up or in BuildEnd.
        AppendText(m_pointsSinceMove == 0 || !downRunOpen ? "D%d,%d" : ",%d,%d", py, px);
        downRunOpen = true;
        break;
    }
    ++m_pointsSinceMove;
}

// Speed and force depend on use_software_speedforce in HPGL and GPGL, while Craft sends them
// regardless. HPGL and Craft also name the tool holder, GPGL doesn't.
void CZR_NuboDeviceGraphtec::BuildInit()
{
    CZR_NuboCutterSettings* settings = GetSettings();
    CZR_NuboCutterSettingsToolData* tool = FirstTool();
    const bool pen = document && tool && tool->holder_type == CZR_NuboCutterSettingsToolData::kHolderPen;
    const bool softSpeed = settings && settings->use_software_speedforce;
    switch (CurrentLanguage()) {
    case kHpgl:
        Append("IN;LT;SP1;");
        SendBuffer();
        Append(pen ? "FC0;" : "FC18;");
        SendBuffer();
        if (softSpeed) {
            AppendText("VS%d;FS%d;PA;", speed, force);
            SendBuffer();
        }
        break;
    case kGpgl:
        if (softSpeed) {
            // Speed is sent times ten here: 30 becomes TC1,300.
            AppendCommand("TC1,%d", speed * 10);
            AppendCommand("TC29,%d", 0);
            AppendCommand("TC3,%d", force);
        }
        Append("&100,100,100,^0,0,\\0,0,");
        SendBuffer();
        break;
    case kCraft: {
        downRunOpen = false;
        // Assigning drops whatever was left in the buffer and starts the job with an ETX.
        commandBuffer.assign(1, kEtx);
        AppendCommand(pen ? "FC0" : "FC18");
        AppendCommand("TB99");
        AppendCommand("FM1");
        AppendCommand("TB50,0");
        AppendCommand("FO%d", matWidthSteps);
        AppendCommand("&100,100,100");
        // The size sent with Z is the mark area when marks are shown, the whole mat for a model
        // position other than 0, and a reduced area otherwise.
        if (marksShown) {
            AppendCommand("\\0,0");
            AppendCommand("Z%d,%d", markAreaWidth, markAreaHeight);
        } else if (cutter && cutter->current_model != 0) {
            AppendCommand("\\0,0");
            AppendCommand("Z%d,%d", matWidthSteps, matHeightSteps);
        } else {
            AppendCommand("\\29,29");
            // For a mat of 6096 by 6096 steps this is 6065 wide and min(6065, 5892) = 5892 high.
            AppendCommand("Z%d,%d", matWidthSteps - 31,
                          std::min(matHeightSteps - 31, TruncateToDevice(matHeightSteps - 203.2)));
        }
        AppendCommand("FX%d,0", force);
        AppendCommand("!%d,0", speed);
        AppendCommand("L0");
        break;
    }
    }
}

void CZR_NuboDeviceGraphtec::BuildEnd()
{
    CZR_NuboCutterSettings* settings = GetSettings();
    switch (CurrentLanguage()) {
    // HPGL gets no end command, so the after-cut setting has no effect there.
    case kHpgl:
        break;
    case kGpgl:
        Append("\x1b.C10:L0");
        commandBuffer += kEtx;
        if (settings && settings->aftercut == CZR_NuboCutterSettings::kAfterCutRewind) {
            AppendCommand("M0,0");
        } else if (settings && settings->aftercut == CZR_NuboCutterSettings::kAfterCutAdvance) {
            // The pen writers send y first: the feed runs along the largest y written.
            const double advance = cutter ? cutter->DocToDeviceY(settings->aftercut_advance * 96.0) : 0.0;
            // With maxY at 2000 and an advance of 508 steps this is M2508,0.
            AppendCommand("M%d,0", TruncateToDevice(maxY + advance));
        }
        break;
    case kCraft:
        // Its first ETX ends an open pen-down run.
        downRunOpen = false;
        commandBuffer += kEtx;
        AppendCommand("&1,1,1");
        AppendCommand("TB50,0");
        // Feed back to the start, then home: two commands, each ended by its ETX.
        AppendCommand("FO0");
        AppendCommand("H");
        commandBuffer += kEtx;
        break;
    }
}

// Sends size, thickness and distances of the marks in steps and lets the cutter look for them.
// HPGL returns true without waiting for a result, GPGL waits for one, and Craft sends nothing and
// returns true.
bool CZR_NuboDeviceGraphtec::SearchMarks(int /*flags*/)
{
    commandBuffer.clear();
    CZR_NuboCutterSettings* settings = GetSettings();
    CZR_NuboRegMarksBase* marks = settings ? settings->GetRegMarks() : nullptr;
    if (!marks)
        return false;
    const double ppi = 508.0;
    // Millimetres over 25.4 are inches; a 20 mm mark is 400 steps, as the cutter's own searches use.
    const int size = TruncateToDevice(marks->size / 25.4 * ppi);
    const int thick = TruncateToDevice(marks->thickness / 25.4 * ppi);
    const int height = TruncateToDevice((marks->bounds_bottom - marks->bounds_top) * ppi);
    const int width = TruncateToDevice((marks->bounds_right - marks->bounds_left) * ppi);
    const Language language = CurrentLanguage();
    if (language == kCraft)
        return true;
    const bool hpgl = language == kHpgl;
    const auto command = [&](const std::string& text) {
        Append(text);
        if (hpgl)
            Append(";");
        else
            commandBuffer += kEtx;
    };
    if (!hpgl)
        Append("\x1b.C10:");
    command("TB99");
    command("TB57,1,1");
    command("TB59,0,0");
    command("TB50,0");
    command("TB51," + std::to_string(size));
    command("TB52,2");
    command("TB53," + std::to_string(thick));
    command("TB54,0,0");
    command("TB55,1");
    command((hpgl ? "TB24," : "TB124,") + std::to_string(height) + "," + std::to_string(width));
    command("TB99");
    SendBuffer();
    return hpgl ? true : WaitMarkResult(0);
}

// The marks passed in are not used; SearchMarks takes those of the settings.
bool CZR_NuboDeviceGraphtec::ReadRegMarks(CZR_NuboRegMarksBase* /*marks*/)
{
    return SearchMarks(0);
}

// Alternates two queries until the search is over. A reply with an 8 to query A shows it running,
// a later one with a 0 shows it ended, and a 2 in a reply to query B before that end sets the
// result. For instance A: 8, B: 2, A: 0 returns true; without the 2 it returns false.
bool CZR_NuboDeviceGraphtec::WaitMarkResult(int /*which*/)
{
    static const uint8_t kQueryA[5] = {0x1B, '.', 'C', '1', ':'};
    static const uint8_t kQueryB[6] = {0x1B, '.', 'C', '1', '1', ':'};
    ReplyWait wait(*this);
    bool phase = true;
    bool inReply = false;
    bool sawBusy = false;
    bool result = false;
    int zeros = 0, twos = 0, eights = 0;
    for (;;) {
        // A reply that came in part is read on before the next query is sent.
        if (!inReply) {
            int written = 0;
            bool ok = false;
            // Once the result is set query B has nothing to add, so only query A is sent from then
            // on.
            if (result || phase) {
                phase = true;
                ok = WriteBytes(kQueryA, 5, &written);
            } else {
                ok = WriteBytes(kQueryB, 6, &written);
            }
            if (!ok)
                return false;
        }
        if (!wait.Pause(300))
            return false;
        uint8_t reply[16];
        int read = 0;
        if (!ReadBytes(reply, 16, &read) && read <= 0)
            return false;
        for (int i = 0; i < read && i < 16; ++i) {
            const uint8_t byte = reply[i];
            // A space opens a reply and wipes digits counted before it; an ETX without such a
            // start is passed over.
            if (byte == ' ') {
                inReply = true;
                zeros = twos = eights = 0;
            } else if (byte == '0') {
                ++zeros;
            } else if (byte == '2') {
                ++twos;
            } else if (byte == '8') {
                ++eights;
            } else if (byte == 0x03 && inReply) {
                if (phase) {
                    // A 0 before any 8 is not taken as the end, since the search may not have
                    // begun.
                    if (sawBusy && zeros > 0)
                        return result;
                    if (eights > 0)
                        sawBusy = true;
                } else if (twos > 0) {
                    result = true;
                }
                inReply = false;
                zeros = twos = eights = 0;
                phase = !phase;
                break;
            }
        }
    }
}

// Places the job by its bounds and then shifts it by the mark margin. Without marks or cutter the
// shift is left out.
void CZR_NuboDeviceGraphtec::AdjustOriginForMarks()
{
    double bounds[4];
    GetJobBounds(bounds);
    originX = -TruncateToDevice(bounds[2]);
    originY = document && document->GetOrientation() == kMatVertical ? -TruncateToDevice(bounds[3])
                                                                       : -TruncateToDevice(bounds[1]);
    CZR_NuboCutterSettings* settings = GetSettings();
    CZR_NuboRegMarksBase* marks = settings ? settings->GetRegMarks() : nullptr;
    if (!marks || !cutter)
        return;
    // A margin of 0.5 inch is 48 document units; CorrectPoint turns it into the x and y added
    // below.
    const double m = marks->margin * 96.0;
    double x = 0.0, y = 0.0;
    cutter->CorrectPoint(m, m, &x, &y);
    originX = TruncateToDevice(static_cast<double>(originX) + x);
    originY = TruncateToDevice(static_cast<double>(originY) + y);
}
