/*
 * Drives the Pazzles cutters by turning built HPGL commands into binary packets of little-endian
 * words. CutJob finds the device, lets PrepareCommands build the command list and the origin,
 * opens the finder, sends preamble, force and speed, and hands over to SendPaths. That method
 * walks the list, sends moves at once and collects cut points in m_points, which FlushPoints cuts
 * into packets. The order on the wire matters: points still pending must go out before the next
 * move, and the end command comes last, before WaitReply polls for the cutter's answer. Failures
 * and cancels travel through the shared status field rather than through most return values.
 */
#include "devices/drivers/NuboDevicePazzles.h"

#include "core/NuboProgress.h"
#include "cutjob/NuboCutJob.h"
#include "cutjob/NuboCutObjectSorter.h"
#include "cutjob/builders/NuboHpglCommandBuilder.h"
#include "cutjob/builders/NuboHpglCommands.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "document/NuboDocument.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// Exactly 16 characters. SendPreamble passes that count as a literal, so the terminating zero
// stays off the wire and the two must change together.
const char kPreamble[] = "IN;PZINSPV1.0;BJ";

// Low byte first, and only the low 16 bits survive: 500 (0x01F4) goes out as F4 01, -1 as FF FF.
// Range is not checked here; for the built job JobFitsWords looks beforehand.
void PutWord(std::vector<uint8_t>& bytes, int32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// A command header: the code in the high byte, the argument word count in the low byte (its bits
// 8 and 9 in the code's bits 0 and 1).
void PutHeader(std::vector<uint8_t>& bytes, uint8_t code, int32_t words)
{
    // The count goes first because the header is itself a little-endian word: code 0x18 with 64
    // words becomes 40 18.
    bytes.push_back(static_cast<uint8_t>(words & 0xFF));
    bytes.push_back(static_cast<uint8_t>(code | ((words >> 8) & 0x3)));
}

// The range of a signed 16-bit word, tested on doubles so that a huge value is rejected before any
// conversion to an integer.
bool FitsWord(double value)
{
    return value >= -32768.0 && value <= 32767.0;
}

// Used for moves and finished cut paths. JobFitsWords adds the same 0.5 before its test, so a
// change here has to be made there too.
int32_t Rounded(double value)
{
    return TruncateToDevice(value + 0.5);
}

} // namespace

CZR_NuboDevicePazzles::CZR_NuboDevicePazzles() : CZR_NuboDevicePazzles(false) {}

// The flag picks which of the two member finders the base class works through, and later switches
// on the Vue's pipes, marks and origin rule.
CZR_NuboDevicePazzles::CZR_NuboDevicePazzles(bool vue) : m_vue(vue)
{
    if (vue)
        finder = &vueFinder;
    else
        finder = &pazzlesFinder;
    m_points.reserve(5000);
}

CZR_NuboDevicePazzles::~CZR_NuboDevicePazzles()
{
    CZR_NuboDevice::Close();
    // The finder is a member of this object and is destroyed before the base destructor runs, so
    // the base must not be left holding a pointer to it.
    finder = nullptr;
}

bool CZR_NuboDevicePazzles::Close()
{
    CZR_NuboDevice::Close();
    if (finder)
        finder->Close();
    return true;
}

// Null when there is no builder yet or it is of another type; JobFitsWords then has nothing to
// object to and SendPaths sends no paths.
const CZR_NuboHpglCommandList* CZR_NuboDevicePazzles::BuiltCommands()
{
    auto* hpgl = dynamic_cast<CZR_NuboHpglCommandBuilder*>(builder.get());
    return hpgl ? &hpgl->CommandList() : nullptr;
}

bool CZR_NuboDevicePazzles::FindDevice()
{
    return finder && finder->FindDevice(cutter);
}

// A single attempt whose result most callers drop. Point data goes through WriteRaw instead, which
// resumes after partial writes and records a failure in status.
bool CZR_NuboDevicePazzles::WriteFramed(const std::vector<uint8_t>& bytes)
{
    int written = 0;
    return finder && finder->Write(bytes.data(), static_cast<int>(bytes.size()), &written);
}

void CZR_NuboDevicePazzles::SendPreamble()
{
    int written = 0;
    if (finder)
        (void)finder->Write(reinterpret_cast<const uint8_t*>(kPreamble), 16, &written);
    Sleep(200);
}

void CZR_NuboDevicePazzles::SendSpeed(int32_t value)
{
    // The argument's high byte is always 0: a value past 255 goes as the fastest the byte holds,
    // not as its low byte (300 would otherwise crawl at 44).
    std::vector<uint8_t> bytes = {0x01, 0x20, static_cast<uint8_t>(std::clamp(value, 0, 255)), 0x00};
    WriteFramed(bytes);
    Sleep(200);
}

void CZR_NuboDevicePazzles::SendForce(int32_t value)
{
    // The header is spelled out by hand: one argument word, code 0x28. The value is held to
    // 0..255, so 300 goes as 255 and a negative force as 0.
    std::vector<uint8_t> bytes = {0x01, 0x28, static_cast<uint8_t>(std::clamp(value, 0, 255)), 0x00};
    WriteFramed(bytes);
    Sleep(200);
}

// Takes job coordinates and adds the origin and copy offset itself, so callers must not add them.
// With all offsets zero, SendMove(500, 0) writes 02 10 F4 01 00 00. It bypasses m_points, which is
// why callers flush pending points first.
void CZR_NuboDevicePazzles::SendMove(int32_t x, int32_t y)
{
    std::vector<uint8_t> bytes;
    PutHeader(bytes, 0x10, 2);
    PutWord(bytes, x + originX + copyOffsetX);
    PutWord(bytes, y + originY + copyOffsetY);
    WriteFramed(bytes);
    if (progress)
        progress->Advance(1);
    Sleep(200);
}

void CZR_NuboDevicePazzles::SendEnd()
{
    // A header with no arguments: word count 0, code 0x38.
    WriteFramed({0x00, 0x38});
}

// Bare bytes without a header. WaitReply calls this when the job is cancelled during a pause,
// after the pause byte has already gone out.
bool CZR_NuboDevicePazzles::SendAbort()
{
    WriteFramed({0x18});
    WriteFramed({0x18});
    Sleep(500);
    return true;
}

void CZR_NuboDevicePazzles::AddPoint(int32_t x, int32_t y)
{
    int32_t px = x + originX + copyOffsetX;
    int32_t py = y + originY + copyOffsetY;
    // Clamping comes after the offsets because the limit applies to the final position. On the
    // Vue, x = -30 with an origin of 20 gives -10 and is stored as 0; the base version changes
    // nothing.
    ClampPoint(px, py);
    // Every point adds exactly two words, x then y, so the size of m_points stays even and
    // FlushPoints can count points as words / 2.
    m_points.push_back(px);
    m_points.push_back(py);
}

// Advances by what the finder reports as taken, so a partial write resumes at the first byte not
// yet accepted. A zero length succeeds at once. A full point packet of 64 words is 128 bytes and
// fits one block.
bool CZR_NuboDevicePazzles::WriteRaw(const uint8_t* data, int length, int* counter)
{
    int position = 0;
    int empty = 0;
    while (position < length) {
        if (IsCancelled())
            return false;
        const int block = std::min(kRawBlock, length - position);
        int written = 0;
        (void)(finder && finder->Write(data + position, block, &written));
        // Keeps a count outside 0..block from moving the position backwards or past the data.
        written = std::clamp(written, 0, block);
        position += written;
        if (counter)
            *counter += written;
        Sleep(100);
        if (written == 0) {
            Sleep(10);
            // Only consecutive empty blocks count, since any progress resets the counter. Ten of
            // them mean about 1.1 seconds of sleeping (10 x 110 ms) before giving up.
            if (++empty >= kEmptyBlocksLimit) {
                // An earlier failure keeps its own status; the write error is recorded only over a
                // good one.
                if (status == kStatusOk)
                    status = kStatusWriteFailed;
                return false;
            }
        } else {
            empty = 0;
        }
    }
    return true;
}

// Unforced, points are held back until more than 32 words wait, so 16 points stay and the 17th
// sends them all. Forced, everything goes; with nothing pending only the two short sleeps remain.
void CZR_NuboDevicePazzles::FlushPoints(bool force)
{
    const int32_t words = WordCount();
    if (words <= 32 && !force)
        return;
    size_t next = 0;
    while (next < m_points.size()) {
        if (m_vue && IsCancelled())
            break;
        // 150 pending words leave as packets of 64, 64 and 22. As 64 is even, an x is never parted
        // from its y.
        const int32_t n = std::min<int32_t>(kMaxPacketWords, static_cast<int32_t>(m_points.size() - next));
        std::vector<uint8_t> header;
        PutHeader(header, 0x18, n);
        // The header travels as a write of its own, and its word count must match the data that
        // follows.
        WriteFramed(header);
        Sleep(50);
        std::vector<uint8_t> data;
        data.reserve(static_cast<size_t>(n) * 2);
        for (int32_t i = 0; i < n; ++i)
            PutWord(data, m_points[next + static_cast<size_t>(i)]);
        int counter = 0;
        const bool wrote = WriteRaw(data.data(), static_cast<int>(data.size()), &counter);
        next += static_cast<size_t>(n);
        if (progress)
            progress->Advance(n / 2);
        if (n == kMaxPacketWords) {
            Sleep(10);
            Sleep(10);
        }
        if (!wrote)
            break;
    }
    Sleep(10);
    Sleep(10);
    // Also reached after a failed or cancelled write: the unsent points are dropped and cannot
    // leak into a later packet.
    m_points.clear();
}

// Polls for one byte, about every 100 ms, and handles cancel and pause between the reads. What the
// byte holds is not looked at; its arrival is the answer.
bool CZR_NuboDevicePazzles::WaitReply()
{
    // Over a network transport no reply is read, and the wait counts as answered.
    if (networkTransport)
        return true;
    const auto start = std::chrono::steady_clock::now();
    long long waited = 0;
    for (;;) {
        // Cancel and pause are served only while SendPaths has set sending and a progress object
        // exists. TestCut clears the progress, so its wait ends by a reply or the time limit.
        if (progress && sending) {
            if (progress->IsCancelled()) {
                status = kStatusCancelled;
                WriteFramed({0x16});
                Sleep(500);
                WriteFramed({0x18});
                WriteFramed({0x18});
                Sleep(500);
                sending = 0;
                return false;
            }
            if (progress->pauseRequested) {
                // The same byte goes out when the pause starts and again when it ends, so each
                // pause must send it exactly twice unless a cancel intervenes.
                WriteFramed({0x16});
                progress->pauseChanged = true;
                progress->PauseAcknowledged();
                // Leaving this loop may mean resume or cancel, hence the second cancel test below
                // before the cutter is told to go on.
                while (progress->pauseRequested && !progress->IsCancelled())
                    Sleep(1000);
                if (progress->IsCancelled()) {
                    SendAbort();
                    status = kStatusCancelled;
                    sending = 0;
                    return false;
                }
                progress->pauseChanged = true;
                progress->PauseAcknowledged();
                WriteFramed({0x16});
            }
        }
        uint8_t byte = 0;
        int read = 0;
        const bool ok = finder && finder->Read(&byte, 1, &read);
        if (read > 0)
            return true;
        // A failed read with a finder present is not final: polling goes on until the time limit.
        // Only a missing finder ends the wait here.
        if (!ok && !finder)
            return false;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // The first sum counts just the sleeps, the second also the time spent inside reads. The
        // default limit of 1,800,000 ms equals 18,000 rounds of 100 ms.
        if (waited >= replyTimeLimitMs || elapsed >= replyTimeLimitMs) {
            LogLine("No reply from the cutter");
            return false;
        }
        // A transport whose reads return at once would otherwise spin.
        Sleep(100);
        waited += 100;
    }
}

// Fills the builder and derives the origin without writing to the cutter. The compensation
// parameters are stored before the builder begins, and the bounds are read only after all objects
// have been sent into it.
bool CZR_NuboDevicePazzles::PrepareCommands(CZR_NuboProgress* jobProgress)
{
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings || !cutter)
        return false;
    // The builder is kept between jobs; Begin below starts it afresh for each one.
    if (!builder)
        builder = std::make_unique<CZR_NuboHpglCommandBuilder>();
    CZR_NuboCutterSettingsToolData* tool = settings->GetTool(0);
    if (tool && tool->holder_type != CZR_NuboCutterSettingsToolData::kHolderOther) {
        HpglCompensationParameters parameters = GetHpglCompensationParameters();
        const bool blade = tool->holder_type == CZR_NuboCutterSettingsToolData::kHolderBlade;
        // Offset compensation needs both a blade holder and a positive offset. For a holder that
        // is not a blade, both corrections are switched off explicitly, so settings from an
        // earlier tool do not linger.
        parameters.tools[0].offsetOn = blade && tool->blade_offset > 0.0;
        parameters.tools[0].overcutOn = blade && settings->HasOvercut(0);
        parameters.tools[0].bladeOffset = tool->blade_offset;
        parameters.tools[0].overcutLength = settings->GetOvercutSteps(0);
        SetHpglCompensationParameters(parameters);
    }
    builder->Begin();
    {
        CZR_NuboCutObjectSorter sorter(document, cutter);
        if (cutPass)
            cutPass->CollectObjects(sorter.input);
        const bool horizontal = !document || document->GetOrientation() == kMatHorizontal;
        sorter.Sort(horizontal ? 2 : 0, 3);
        sorter.SendAll(builder.get());
    }
    // Reset first, because the origin is shifted only in origin mode without registration marks;
    // with marks the job must stay where the marks put it.
    originX = originY = 0;
    if (settings->cutmode == CZR_NuboCutterSettings::CUTMODE_ORIGIN && !regMarkMode) {
        const CommandBuilderBounds* bounds = builder->GetBounds();
        if (bounds) {
            // The Vue starts one blade offset in from zero: with an offset of 10 and minX 120.7
            // the origin is 10 - 120 = -110, which puts the left edge near 10. The other model
            // moves the edge itself to about zero.
            if (m_vue) {
                const double offset = GetHpglCompensationParameters().tools[0].bladeOffset;
                originX = TruncateToDevice(offset - std::trunc(bounds->minX));
                originY = TruncateToDevice(offset - std::trunc(bounds->minY));
            } else {
                originX = -TruncateToDevice(bounds->minX);
                originY = -TruncateToDevice(bounds->minY);
            }
        }
    }
    if (jobProgress)
        jobProgress->SetRange(0, builder->GetCommandCount());
    return true;
}

// Goes through the list the way SendPaths does, before anything of it is sent, so a job that is
// too large is refused whole instead of being cut in part. A new command kind that sends points
// needs a case in both methods.
bool CZR_NuboDevicePazzles::JobFitsWords()
{
    const CZR_NuboHpglCommandList* list = BuiltCommands();
    if (!list)
        return true;
    const auto fits = [&](double x, double y) {
        // The origin counts too: x = 32760.2 fits by itself, but with an originX of 10 it becomes
        // 32770 and is refused.
        return FitsWord(std::trunc(x) + originX) && FitsWord(std::trunc(y) + originY);
    };
    for (const auto& command : list->commands) {
        switch (command->GetKind()) {
        case CZR_NuboHpglCommand::kMove: {
            const auto& move = static_cast<const CZR_NuboHpglCommandMove&>(*command);
            // The extra 0.5 matches Rounded, which SendPaths applies to moves and cut paths;
            // lines, curves and arcs are truncated there and so are tested without it.
            if (!fits(move.x + 0.5, move.y + 0.5))
                return false;
            break;
        }
        case CZR_NuboHpglCommand::kCutPath:
            for (const CutPathPoint& point : static_cast<const CZR_NuboHpglCommandCutPath&>(*command).finishedPoints)
                if (!fits(point.x + 0.5, point.y + 0.5))
                    return false;
            break;
        case CZR_NuboHpglCommand::kCutLine: {
            const auto& line = static_cast<const CZR_NuboHpglCommandCutLine&>(*command);
            if (!fits(line.end.x, line.end.y))
                return false;
            break;
        }
        case CZR_NuboHpglCommand::kCutCurve: {
            const auto& curve = static_cast<const CZR_NuboHpglCommandCutCurve&>(*command);
            for (const CutPathPoint& point : curve.flattenedPoints)
                if (!fits(point.x, point.y))
                    return false;
            // The curve's end is tested even when flattened points exist, although SendPaths sends
            // it only when there are none.
            if (!fits(curve.points[3].x, curve.points[3].y))
                return false;
            break;
        }
        case CZR_NuboHpglCommand::kCutLineStart:
            for (const CutPathPoint& point : static_cast<const CZR_NuboHpglCommandCutLineStart&>(*command).arcPoints)
                if (!fits(point.x, point.y))
                    return false;
            break;
        case CZR_NuboHpglCommand::kCutLineContinue:
            for (const CutPathPoint& point : static_cast<const CZR_NuboHpglCommandCutLineContinue&>(*command).points)
                if (!fits(point.x, point.y))
                    return false;
            break;
        default:
            break;
        }
    }
    return true;
}

bool CZR_NuboDevicePazzles::SendPaths(CZR_NuboProgress* jobProgress)
{
    sending = 1;
    // A remote request brings ready-made command texts. They go out unchanged, and the built list,
    // the end command and the reply wait are all skipped.
    if (remoteRequest) {
        for (const std::string& text : remoteRequest->commandTexts) {
            if (IsCancelled())
                break;
            int written = 0;
            (void)(finder && finder->Write(reinterpret_cast<const uint8_t*>(text.data()),
                                           static_cast<int>(text.size()), &written));
        }
        Sleep(2000);
        return status == kStatusOk;
    }
    // A coordinate past a 16-bit word would wrap round to the other side of the mat.
    if (!JobFitsWords()) {
        LogLine("The job does not fit the cutter's coordinates");
        status = kStatusIncompleteJob;
        sending = 0;
        return false;
    }
    bool movedBefore = false;
    if (const CZR_NuboHpglCommandList* list = BuiltCommands()) {
        for (const auto& command : list->commands) {
            if (status == kStatusWriteFailed || IsCancelled())
                break;
            switch (command->GetKind()) {
            case CZR_NuboHpglCommand::kMove: {
                const auto& move = static_cast<const CZR_NuboHpglCommandMove&>(*command);
                // Points still waiting belong to the line before this move. Left in m_points they
                // would go out after it and be cut from the new position.
                if (movedBefore)
                    FlushPoints(true);
                SendMove(Rounded(move.x), Rounded(move.y));
                movedBefore = true;
                break;
            }
            case CZR_NuboHpglCommand::kCutPath: {
                // The first point becomes the move and the rest become cut points, so a path of
                // one point only moves the head.
                const auto& points = static_cast<const CZR_NuboHpglCommandCutPath&>(*command).finishedPoints;
                if (points.empty())
                    break;
                FlushPoints(true);
                SendMove(Rounded(points[0].x), Rounded(points[0].y));
                movedBefore = true;
                for (size_t i = 1; i < points.size(); ++i)
                    AddPoint(Rounded(points[i].x), Rounded(points[i].y));
                FlushPoints(true);
                break;
            }
            case CZR_NuboHpglCommand::kCutLine: {
                const auto& line = static_cast<const CZR_NuboHpglCommandCutLine&>(*command);
                AddPoint(TruncateToDevice(line.end.x), TruncateToDevice(line.end.y));
                // Unforced, so that short lines share a packet instead of each paying for a header
                // and its pauses.
                FlushPoints(false);
                break;
            }
            case CZR_NuboHpglCommand::kCutCurve: {
                const auto& curve = static_cast<const CZR_NuboHpglCommandCutCurve&>(*command);
                for (const CutPathPoint& point : curve.flattenedPoints)
                    AddPoint(TruncateToDevice(point.x), TruncateToDevice(point.y));
                // A curve without flattened points is cut as a straight line to its end point.
                if (curve.flattenedPoints.empty())
                    AddPoint(TruncateToDevice(curve.points[3].x), TruncateToDevice(curve.points[3].y));
                FlushPoints(false);
                break;
            }
            // Arc points are only queued here; a later line, curve, move or the closing flush
            // sends them.
            case CZR_NuboHpglCommand::kCutLineStart:
                for (const CutPathPoint& point : static_cast<const CZR_NuboHpglCommandCutLineStart&>(*command).arcPoints)
                    AddPoint(TruncateToDevice(point.x), TruncateToDevice(point.y));
                break;
            case CZR_NuboHpglCommand::kCutLineContinue:
                for (const CutPathPoint& point : static_cast<const CZR_NuboHpglCommandCutLineContinue&>(*command).points)
                    AddPoint(TruncateToDevice(point.x), TruncateToDevice(point.y));
                break;
            default:
                break;
            }
        }
    }
    // Points already queued carry the origin from AddPoint and are not affected. The reset is for
    // the closing move, which would otherwise return to the job's origin instead of the cutter's.
    originX = originY = 0;
    FlushPoints(true);
    SendMove(0, 0);
    SendEnd();
    if (jobProgress)
        jobProgress->SetTextById(kTextCutting);
    if (status == kStatusWriteFailed)
        return false;
    // The cutter is expected to answer twice, and the second wait makes sense only after the first
    // reply. A cancel that broke the loop above is told to the cutter in this first wait.
    if (WaitReply())
        WaitSecondReply();
    return true;
}

// Builds the job before opening the connection, so a job that cannot be prepared never reaches the
// cutter. The return value comes from status, and a cancelled job counts as handled.
bool CZR_NuboDevicePazzles::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    Close();
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboRegMarksBase* marks = cutter->GetRegMarks();
    // The Vue is refused without a registration mark object, even if its marks would not be shown.
    if (m_vue && !marks) {
        status = kStatusIncompleteJob;
        return false;
    }
    m_points.clear();
    TakeToolValues();
    if (progress)
        progress->SetTextById(kTextInitializing);
    if (!FindDevice()) {
        status = kStatusNotFound;
        return false;
    }
    if (!PrepareCommands(progress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!opened) {
        if (m_vue && model) {
            // Has to precede Open, which is handed these parameters.
            model->comm_params.preferredOutPipe = kVueOutPipe;
            model->comm_params.preferredInPipe = kVueInPipe;
        }
        if (!model || !finder->Open(model->comm_params)) {
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    networkTransport = finder->GetNetworkTransport();
    SendPreamble();
    SendForce(cutPressure);
    SendSpeed(cutSpeed);
    if (m_vue && marks && marks->show && document) {
        // The cast holds because only the Vue class passes true to the protected constructor that
        // sets m_vue.
        auto* vue = static_cast<CZR_NuboDevicePazzlesVue*>(this);
        // Thousandths to whole units, then times 96 to document pixels: a mat width of 12000 gives
        // 12.0 and 1152 pixels.
        double width = document->GetMatWidth() / 1000.0;
        double height = document->GetMatHeight() / 1000.0;
        if (document->GetOrientation() == kMatVertical)
            std::swap(width, height);
        double mx = 0.0, my = 0.0;
        cutter->CorrectPoint(width * 96.0, height * 96.0, &mx, &my);
        vue->SendMarkPoint(TruncateToDevice(mx), TruncateToDevice(my));
        if (marks->mark_style != 8) {
            // The one printed mark's own position (document pixels: the Vue is aimed at it by hand),
            // which sits off the frame's corner whenever the layout puts it elsewhere.
            const auto* placed = dynamic_cast<const CZR_NuboRegMarks*>(marks);
            const PointD first = placed ? placed->expected[kMarkTopLeft] : PointD{};
            double ax = 0.0, ay = 0.0;
            // The x position is measured from the opposite edge: with a width of 1152 pixels and a
            // mark at 100, 1052 is passed on.
            cutter->CorrectPoint(width * 96.0 - first.x, first.y, &ax, &ay);
            vue->SendMarkPoint2(TruncateToDevice(ax), TruncateToDevice(ay));
        }
    }
    if (progress) {
        progress->SetTextById(404);
        progress->SetCancelAllowed(true);
        progress->SetPauseAllowed(true);
    }
    SendPaths(progress);
    WaitForRemoteDone();
    Close();
    return status == kStatusOk || status == kStatusCancelled;
}

bool CZR_NuboDevicePazzles::TestCut(CZR_NuboDocument* page)
{
    document = page;
    // Without a progress object the test can be neither paused nor cancelled from WaitReply.
    SetProgress(nullptr);
    if (!cutter && page)
        cutter = page->GetActiveCutter();
    if (!cutter)
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model || !FindDevice()) {
        status = kStatusNotFound;
        return false;
    }
    if (m_vue) {
        model->comm_params.preferredOutPipe = kVueOutPipe;
        model->comm_params.preferredInPipe = kVueInPipe;
    }
    if (!finder->Open(model->comm_params)) {
        status = kStatusNotFound;
        return false;
    }
    networkTransport = finder->GetNetworkTransport();
    m_points.clear();
    SendPreamble();
    SendForce(1);
    SendSpeed(4);
    SendMove(500, 0);
    // Nothing is queued in this method, so the forced flushes add only their short sleeps between
    // the two moves.
    FlushPoints(true);
    SendMove(0, 0);
    FlushPoints(true);
    SendEnd();
    if (WaitReply())
        WaitSecondReply();
    WaitForRemoteDone();
    Close();
    return true;
}

// Mark positions are written as given. Unlike SendMove, neither this nor SendMarkPoint2 adds an
// origin or copy offset, so callers pass finished device coordinates.
void CZR_NuboDevicePazzlesVue::SendMarkPoint(int32_t x, int32_t y)
{
    std::vector<uint8_t> bytes;
    PutHeader(bytes, 0x78, 2);
    PutWord(bytes, x);
    PutWord(bytes, y);
    WriteFramed(bytes);
}

void CZR_NuboDevicePazzlesVue::SendMarkPoint2(int32_t x, int32_t y)
{
    std::vector<uint8_t> bytes;
    PutHeader(bytes, 0x88, 3);
    PutWord(bytes, x & 2);
    PutWord(bytes, x);
    PutWord(bytes, y);
    WriteFramed(bytes);
}
