/*
 * Holds the drivers of five cutter brands, which mostly differ in the finder they point to and the
 * command texts they send. Ramtin adds a language switch shared by the whole process, while Refine
 * and Rheinstern describe their jobs in a DmplJobStyle and leave the run to RunDmplJob. Redsail
 * writes its own begin and end texts and closes a job according to the after-cut setting. Text
 * gathers in outBuffer until Flush sends it.
 */
#include "devices/drivers/NuboDeviceRabbit.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/finder/NuboUsbBase.h"

#include <atomic>

namespace {

constexpr int kEndPauseMs = 2000;

// One value for all Ramtin drivers, whichever object sets it. It is atomic so that threads can
// read and change it without a lock.
std::atomic<bool> g_ramtinDmplMode{true};

} // namespace

// ---- Rabbit --------------------------------------------------------------------------------------

CZR_NuboDeviceRabbit::CZR_NuboDeviceRabbit()
{
    finder = &rabbitFinder;
}

CZR_NuboDeviceRabbit::~CZR_NuboDeviceRabbit()
{
    Close();
    // Cleared because the finder is a member, destroyed before the base destructor runs; the other
    // destructors here do the same.
    finder = nullptr;
}

// ---- Ramtin --------------------------------------------------------------------------------------

CZR_NuboDeviceRamtin::CZR_NuboDeviceRamtin()
{
    finder = &ramtinFinder;
}

CZR_NuboDeviceRamtin::~CZR_NuboDeviceRamtin()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceRamtin::DmplMode() const
{
    return g_ramtinDmplMode.load();
}

// Takes effect for every existing and future Ramtin driver, not just this object.
void CZR_NuboDeviceRamtin::TakeLanguage(bool dmpl)
{
    g_ramtinDmplMode.store(dmpl);
}

// ---- Refine --------------------------------------------------------------------------------------

CZR_NuboDeviceRefine::CZR_NuboDeviceRefine()
{
    finder = &refineFinder;
}

CZR_NuboDeviceRefine::~CZR_NuboDeviceRefine()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceRefine::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.logWord = u"Refine";
    style.chunk = 64;
    return RunDmplJob(settings, jobProgress, style);
}

// ---- Redsail -------------------------------------------------------------------------------------

CZR_NuboDeviceRedsail::CZR_NuboDeviceRedsail()
{
    finder = &redsailFinder;
}

CZR_NuboDeviceRedsail::~CZR_NuboDeviceRedsail()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceRedsail::BeginCommands()
{
    lastX = lastY = 0;
    outBuffer = "IN;PA;PU;";
    Flush();
    commandsBegun = 1;
}

// Bit 1 sends the head home and wins over bit 2, so flags of 3 act like 1. Bit 2 alone leaves the
// head in place and keeps its position as the jog position. The jog position is zeroed even when
// no commands were begun.
void CZR_NuboDeviceRedsail::EndCommands(int32_t flags)
{
    jogPositionX = jogPositionY = 0;
    if (!commandsBegun)
        return;
    if (flags & 1) {
        outBuffer += "PU0,0;PG;";
    } else {
        if (flags & 2) {
            jogPositionX = lastX;
            jogPositionY = lastY;
        }
        outBuffer += "PG;";
    }
    Flush();
    Sleep(kEndPauseMs);
}

bool CZR_NuboDeviceRedsail::TestCut(CZR_NuboDocument* testDocument)
{
    return TestCutWithTexts(testDocument, {"IN;PA;PU;", "PU0,500;", "PU0,0;PG;"});
}

bool CZR_NuboDeviceRedsail::DrawCalibrationCross()
{
    const int32_t cx = lastX + crossOffsetX, cy = lastY + crossOffsetY;
    CrossAround(cx, cy, cx, cy);
    Flush();
    return true;
}

void CZR_NuboDeviceRedsail::SendPathsAndEnd()
{
    // With registration marks the origin is taken relative to where the head was jogged.
    if (regMarkMode) {
        originX -= jogPositionX;
        originY -= jogPositionY;
    }
    // If the copies fail, no closing text is sent and the caller learns of it through status.
    if (!SendGeometricCopies(&PathCoordinate, true, true))
        return;
    CZR_NuboCutterSettings* model = GetSettings();
    // Without settings the head rewinds. Rewind ends with PU0,0;PG; while an advance of 3000 ends
    // with PU3000,0;PG; and "nothing" sends no move.
    const int32_t afterCut = model ? model->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing)
        outBuffer += ";PG;";
    else
        AppendOut("PU%d,%d;PG;", afterCut == CZR_NuboCutterSettings::kAfterCutAdvance ? AdvanceX() : 0, 0);
    Flush();
}

bool CZR_NuboDeviceRedsail::SendPaths(CZR_NuboProgress*)
{
    SendPathsAndEnd();
    return status == kStatusOk;
}

// ---- Rheinstern ----------------------------------------------------------------------------------

CZR_NuboDeviceRheinstern::CZR_NuboDeviceRheinstern()
{
    finder = &rheinsternFinder;
}

CZR_NuboDeviceRheinstern::~CZR_NuboDeviceRheinstern()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceRheinstern::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.logOpenFailure = false;
    style.pauseAllowed = true;
    style.start = "IN;PA;PU;";
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDeviceRheinstern::TestCut(CZR_NuboDocument* testDocument)
{
    // The two known dialects have their own texts; any other value runs the test with an empty
    // list.
    if (testDialect == 0)
        return TestCutWithTexts(testDocument, {";:H A L0 ECN U ", "PU0,500;", "PU0,0;", "!PG;"});
    if (testDialect == 1)
        return TestCutWithTexts(testDocument, {";:H A L0 ECN U V10 ", "U0,500 ", "U0,0 ", "U F @ U "});
    return TestCutWithTexts(testDocument, {});
}

bool CZR_NuboDeviceRheinstern::SendPaths(CZR_NuboProgress*)
{
    SendPathsAndEnd();
    return true;
}

void CZR_NuboDeviceRheinstern::PenUp(int32_t x, int32_t y)
{
    // The last position keeps the job's coordinates, while the text carries the converted ones
    // from SentX and SentY.
    lastX = x;
    lastY = y;
    AppendPenText("PU", SentX(x), SentY(y), ";");
    penDownCount = 0;
    Flush();
}

void CZR_NuboDeviceRheinstern::PenDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    AppendPenText("PD", sentX, sentY, ";");
    ++penDownCount;
    // The extent is built from the coordinates as sent, not from the job's own, and only pen-down
    // points widen it here.
    TakeIntoExtent(sentX, sentY);
    Flush();
}

void CZR_NuboDeviceRheinstern::MoveHeadFromOrigin(int32_t x, int32_t y)
{
    const CalibrationOffset& offset = GetCalibrationOffset();
    // Goes through PenUp, so the move is sent at once and the last position includes the
    // calibration offset.
    PenUp(x + offset.calX.load(), y + offset.calY.load());
}
