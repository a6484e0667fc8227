/*
 * Writes jobs as short pen commands, U for up and D for down, gathered in outBuffer and sent by
 * Flush. The CutJob methods fill in a DmplJobStyle and leave the run to RunDmplJob; the SendPaths
 * methods walk the path and then add the end command that the after-cut setting asks for.
 * PazzlesMighty flushes at each pen command. Two bodies of the shared base class, FlushOneWrite
 * and DrawCrossByModelPosition, are defined here as well.
 */
#include "devices/drivers/NuboDeviceGoldcut.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"

namespace {

constexpr int kFlushPauseMs = 10;
constexpr int kTestCutPauseMs = 1000;
constexpr int32_t kPixMaxChunk = 64;
const char* const kStart = ";:H A L0 ECN U ";

// A path point half a unit up, then toward zero.
int32_t HalfUp(double value)
{
    // 2.4 gives 2 and 2.5 gives 3, but -2.7 becomes -2.2 and so -2: below zero this isn't rounding
    // to the nearest.
    return TruncateToDevice(value + 0.5);
}

int32_t Nearest(double value)
{
    return RoundToDevice(value);
}

CZR_NuboDeviceHpglBodies::PenRule GoldcutRule()
{
    CZR_NuboDeviceHpglBodies::PenRule rule;
    rule.threshold = CZR_NuboDeviceCalortrans::kDmplPenDownThreshold;
    rule.append = true;
    return rule;
}

} // namespace

// ---- Goldcut -------------------------------------------------------------------------------------

CZR_NuboDeviceGoldcut::CZR_NuboDeviceGoldcut()
{
    finder = &goldcutFinder;
}

CZR_NuboDeviceGoldcut::~CZR_NuboDeviceGoldcut()
{
    Close();
    // The finder is a member that dies before the base class, so its address must not stay behind;
    // Close still needs it and goes first.
    finder = nullptr;
}

void CZR_NuboDeviceGoldcut::PenUp(int32_t x, int32_t y)
{
    WritePenUp(x, y, "U", " ", GoldcutRule());
    penIsUp = 1;
}

void CZR_NuboDeviceGoldcut::PenDown(int32_t x, int32_t y)
{
    const int32_t before = penDownCount;
    WritePenDown(x, y, "D", " ", GoldcutRule());
    // Only a call that changed penDownCount puts the pen down; otherwise penIsUp stays as it was.
    if (penDownCount != before)
        penIsUp = 0;
}

void CZR_NuboDeviceHpglBodies::FlushOneWrite(int pauseMs)
{
    if (outBuffer.empty())
        return;
    if (outputFile) {
        WriteToFile();
        return;
    }
    // One write of everything; what a short write left is offered again a bounded number of times.
    WritePieces(outBuffer.size(), 0);
    if (pauseMs > 0)
        Sleep(pauseMs);
    // Emptied whatever came of the write, so what could not be sent is dropped rather than put
    // before the next command.
    outBuffer.clear();
}

void CZR_NuboDeviceGoldcut::Flush()
{
    FlushOneWrite(kFlushPauseMs);
}

bool CZR_NuboDeviceGoldcut::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    return RunGoldcutJob(settings, jobProgress, u"Orvane");
}

bool CZR_NuboDeviceGoldcut::RunGoldcutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress,
                                          const char16_t* logWord)
{
    DmplJobStyle style;
    style.logWord = logWord;
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDeviceGoldcut::SendPaths(CZR_NuboProgress*)
{
    penIsUp = 0;
    // With registration marks the origin is moved back by the jog position before the path is
    // written.
    if (regMarkMode) {
        originX -= jogPositionX;
        originY -= jogPositionY;
    }
    // A walk that stops sends no end command; the result then tells whether status was left at OK.
    if (!SendGeometricCopies(&Nearest, true, true))
        return status == kStatusOk;
    CZR_NuboCutterSettings* model = GetSettings();
    const int32_t afterCut = model ? model->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing) {
        outBuffer += " U F @ ";
    } else {
        int32_t x = 0;
        // With maxX at 4000 and an advance that converts to 1000 the end command moves to U5000,0.
        // The setting is in inches, made document units by the factor 96.
        if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance && cutter)
            x = TruncateToDevice(maxX + cutter->DocToDeviceY(model->aftercut_advance * 96.0));
        AppendOut("U%d,%d U F @ ", x, 0);
    }
    Flush();
    return status == kStatusOk;
}

// ---- PazzlesMighty -------------------------------------------------------------------------------

CZR_NuboDevicePazzlesMighty::CZR_NuboDevicePazzlesMighty()
{
    finder = &mightyFinder;
}

CZR_NuboDevicePazzlesMighty::~CZR_NuboDevicePazzlesMighty()
{
    Close();
    finder = nullptr;
}

// lastX and lastY keep the point as it was given, while the command carries what SentX and SentY
// make of it.
void CZR_NuboDevicePazzlesMighty::PenUp(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    // The last pen-down point stays: this cutter is sent every point anyway.
    AppendPenText("U", SentX(x), SentY(y), " ");
    penIsUp = 1;
    penDownCount = 0;
    Flush();
}

void CZR_NuboDevicePazzlesMighty::PenDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    AppendPenText("D", sentX, sentY, " ");
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
    penIsUp = 0;
    TakeIntoExtent(sentX, sentY);
    Flush();
}

void CZR_NuboDevicePazzlesMighty::Flush()
{
    // Everything in one write, no pause; a short write is offered again and a cancel stops it.
    FlushOneWrite(0);
}

bool CZR_NuboDevicePazzlesMighty::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.remote = false;
    style.logOpenFailure = false;
    style.pauseAllowed = true;
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDevicePazzlesMighty::TestCut(CZR_NuboDocument* testDocument)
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
    const char* const hpgl[] = {kStart, "PU0,500;", "PU0,0;", "!PG;"};
    const char* const dmpl[] = {";:H A L0 ECN U V10 ", "U0,500 ", "U0,0 ", "U F @ U "};
    // Both arrays must keep the same number of entries: with different lengths the conditional
    // would yield pointers and the loop would not compile.
    for (const char* text : dmplMode ? dmpl : hpgl) {
        outBuffer = text;
        Flush();
    }
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

bool CZR_NuboDevicePazzlesMighty::SendPaths(CZR_NuboProgress*)
{
    penIsUp = 0;
    if (regMarkMode) {
        originX -= jogPositionX;
        originY -= jogPositionY;
    }
    // One pass, no copies; the flush still stops at a cancel.
    if (!SendGeometricCopies(&HalfUp, false, false))
        return status == kStatusOk;
    CZR_NuboCutterSettings* model = GetSettings();
    // An advance setting is handled like a rewind: both go back to 0,0.
    if (model && model->aftercut == CZR_NuboCutterSettings::kAfterCutNothing)
        outBuffer += " U F @ ";
    else
        outBuffer += "U0,0 U F @ ";
    Flush();
    return status == kStatusOk;
}

// ---- PCut and PixMax -----------------------------------------------------------------------------

CZR_NuboDevicePCut::CZR_NuboDevicePCut()
{
    finder = &pCutFinder;
}

CZR_NuboDevicePCut::~CZR_NuboDevicePCut()
{
    Close();
    finder = nullptr;
}

CZR_NuboDevicePixMax::CZR_NuboDevicePixMax()
{
    finder = &pixMaxFinder;
}

CZR_NuboDevicePixMax::~CZR_NuboDevicePixMax()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDevicePixMax::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.logWord = u"Orvane";
    style.chunk = kPixMaxChunk;
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDevicePixMax::DrawCalibrationCross()
{
    return DrawCrossByModelPosition();
}

// The centre is the last point plus the offsets: from 100,200 with offsets 10,-10 it is 110,190.
// Positions 2, 6, 7, 9 and 14 give CrossAround the old point as the second pair; other positions,
// and no cutter at all, give it the centre again.
bool CZR_NuboDeviceHpglBodies::DrawCrossByModelPosition()
{
    const int32_t cx = lastX + crossOffsetX, cy = lastY + crossOffsetY;
    const int32_t heldX = lastX, heldY = lastY;
    const int32_t position = cutter ? cutter->current_model : -1;
    switch (position) {
    case 2:
    case 6:
    case 7:
    case 14:
        CrossAround(cx, cy, heldX, heldY);
        Flush();
        break;
    case 9:
        // Assigned, not appended: text still pending in outBuffer is replaced. Position 9 has its
        // cross between a start and an end command, each flushed on its own.
        outBuffer = kStart;
        Flush();
        CrossAround(cx, cy, heldX, heldY);
        Flush();
        outBuffer = "!PG;";
        Flush();
        break;
    default:
        CrossAround(cx, cy, cx, cy);
        Flush();
        break;
    }
    return true;
}
