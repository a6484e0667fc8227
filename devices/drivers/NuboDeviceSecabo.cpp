/*
 * Writes pen moves, start texts and end-of-job texts for three cutter families as DMPL or HP-GL.
 * Each CutJob fills a DmplJobStyle and hands it to RunDmplJob, while the SendPaths bodies here run
 * SendGeometricCopies and then add the closing text and flush. The texts meet in outBuffer: an
 * assignment starts it afresh, "+=" adds to what is waiting. The Secabo driver asks Model() in
 * almost every step, so start, pen moves and end have to agree on the dialect chosen for a model.
 */
#include "devices/drivers/NuboDeviceSecabo.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/finder/NuboUsbBase.h"

namespace {

constexpr int kEndPauseMs = 2000;
const char* const kDmplStart = ";:H A L0 ECN U ";

} // namespace

// ---- Secabo --------------------------------------------------------------------------------------

CZR_NuboDeviceSecabo::CZR_NuboDeviceSecabo()
{
    // The finder is a member of this object, so the base's pointer is good only while the object
    // lives.
    finder = &secaboFinder;
}

CZR_NuboDeviceSecabo::~CZR_NuboDeviceSecabo()
{
    // Closes while the finder member still exists. Members are destroyed before the base classes,
    // so the pointer is cleared for the base destructors that follow.
    Close();
    finder = nullptr;
}

int32_t CZR_NuboDeviceSecabo::Model() const
{
    // Without a cutter the -1 equals neither model constant, so callers take their last branch.
    return cutter ? cutter->current_model : -1;
}

void CZR_NuboDeviceSecabo::BeginCommands()
{
    lastX = lastY = 0;
    // Set before the model check, so a model that gets no start text still counts as begun.
    commandsBegun = 1;
    const int32_t model = Model();
    if (model != kCIV && model != kCIII)
        return;
    outBuffer = model == kCIV ? "IN;PA;PU;" : kDmplStart;
    Flush();
}

void CZR_NuboDeviceSecabo::EndCommands(int32_t flags)
{
    // Cleared ahead of the early return, so the jog position is forgotten even when no end text
    // goes out.
    jogPositionX = jogPositionY = 0;
    const int32_t model = Model();
    if (!commandsBegun || (model != kCIV && model != kCIII))
        return;
    // Bit 1 sends the head home and wins over bit 2. With flags 2 the last position becomes the
    // new jog position; with 3, 1 or 0 it stays 0,0.
    if (!(flags & 1) && (flags & 2)) {
        jogPositionX = lastX;
        jogPositionY = lastY;
    }
    if (model == kCIV)
        outBuffer += (flags & 1) ? "PU0,0;PG;" : "PG;";
    else
        outBuffer = (flags & 1) ? "U0,0;!PG; " : (flags & 2) ? "!PG;" : "!PG; ";
    Flush();
    Sleep(kEndPauseMs);
}

void CZR_NuboDeviceSecabo::PenUp(int32_t x, int32_t y)
{
    PenRule rule;
    rule.threshold = kDmplPenDownThreshold;
    rule.append = true;
    // Verb and terminator go together: "PU" with ";" on kCIV, "U" with ";" on kCIII, "U" with a
    // space on the rest. PenDown has to keep the same pairs.
    const int32_t model = Model();
    if (model == kCIV)
        WritePenUp(x, y, "PU", ";", rule);
    else if (model == kCIII)
        WritePenUp(x, y, "U", ";", rule);
    else
        WritePenUp(x, y, "U", " ", rule);
}

void CZR_NuboDeviceSecabo::PenDown(int32_t x, int32_t y)
{
    PenRule rule;
    rule.threshold = kDmplPenDownThreshold;
    rule.append = true;
    const int32_t model = Model();
    if (model == kCIV)
        WritePenDown(x, y, "PD", ";", rule);
    else if (model == kCIII)
        WritePenDown(x, y, "D", ";", rule);
    else
        WritePenDown(x, y, "D", " ", rule);
}

bool CZR_NuboDeviceSecabo::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.logWord = u"Secabo";
    style.chunk = 64;
    // The same start texts as in BeginCommands, except that here a model other than kCIV and kCIII
    // gets the DMPL start too.
    style.start = Model() == kCIV ? "IN;PA;PU;" : kDmplStart;
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDeviceSecabo::SendPaths(CZR_NuboProgress*)
{
    if (regMarkMode) {
        // Takes the jog position out of the origin before the copies are sent. The change is not
        // undone here, so a second call would shift again.
        originX -= jogPositionX;
        originY -= jogPositionY;
    }
    // A walk that fails skips the end text. The result then comes from status, so a walk that
    // stopped without setting an error still reports success.
    if (!SendGeometricCopies(&PathCoordinate, true, true))
        return status == kStatusOk;
    CZR_NuboCutterSettings* settings = GetSettings();
    // Without settings the job ends as a rewind.
    const int32_t afterCut = settings ? settings->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    int32_t x = 0;
    // For a rewind x stays 0 and the last move goes to 0,0. For an advance it lies beyond maxX by
    // the advance in device units.
    if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance && settings && cutter)
        x = TruncateToDevice(maxX + cutter->DocToDeviceY(settings->aftercut_advance * 96.0));
    const bool nothing = afterCut == CZR_NuboCutterSettings::kAfterCutNothing;
    const int32_t model = Model();
    // With x = 1200 the end is "PU1200,0;PG;" on kCIV, a PenUp to 1200,0 and "!PG;" on kCIII, and
    // "U1200,0 U F @ " on the rest. When nothing is to follow the cut, the move is left out.
    if (model == kCIV) {
        if (nothing)
            outBuffer += ";PG;";
        else
            AppendOut("PU%d,%d;PG;", x, 0);
    } else if (model == kCIII) {
        if (!nothing)
            PenUp(x, 0);
        outBuffer += "!PG;";
    } else if (nothing) {
        outBuffer += " U F @ ";
    } else {
        AppendOut("U%d,%d U F @ ", x, 0);
    }
    Flush();
    return status == kStatusOk;
}

bool CZR_NuboDeviceSecabo::TestCut(CZR_NuboDocument* testDocument)
{
    const int32_t model = Model();
    if (model == kCIV)
        return TestCutWithTexts(testDocument, {"IN;PA;PU;", "PU0,500;", "PU0,0;PG;"});
    if (model == kCIII)
        return TestCutWithTexts(testDocument, {kDmplStart, "PU0,500;", "PU0,0;", " !PG;"});
    return TestCutWithTexts(testDocument, {});
}

// ---- Seiki ---------------------------------------------------------------------------------------

CZR_NuboDeviceSeiki::CZR_NuboDeviceSeiki()
{
    finder = &seikiFinder;
}

CZR_NuboDeviceSeiki::~CZR_NuboDeviceSeiki()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceSeiki::BeginCommands()
{
    // No model is asked here, unlike in the Secabo driver: every Seiki gets the DMPL start.
    lastX = lastY = 0;
    outBuffer = kDmplStart;
    Flush();
    commandsBegun = 1;
}

bool CZR_NuboDeviceSeiki::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.remote = false;
    style.logOpenFailure = false;
    style.pauseAllowed = true;
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDeviceSeiki::SendPaths(CZR_NuboProgress*)
{
    // A cancel stops the job between commands; the end still goes out.
    if (regMarkMode) {
        originX -= jogPositionX;
        originY -= jogPositionY;
    }
    // The result is dropped and the method returns true, so a caller learns of a failed walk from
    // status, not from the return value.
    SendGeometricCopies(&PathCoordinate, true, true);
    CZR_NuboCutterSettings* settings = GetSettings();
    const int32_t afterCut = settings ? settings->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing) {
        // A missing cutter is treated like model 0 and gets ";PG;", whose leading semicolon ends a
        // command still open.
        outBuffer += cutter && cutter->current_model != 0 ? " U F @ " : ";PG;";
    } else {
        // Every choice but the advance goes back to 0,0.
        PenUp(afterCut == CZR_NuboCutterSettings::kAfterCutAdvance ? AdvanceX() : 0, 0);
        outBuffer += "!PG;";
    }
    Flush();
    return true;
}

bool CZR_NuboDeviceSeiki::TestCut(CZR_NuboDocument* testDocument)
{
    return TestCutWithTexts(testDocument, {kDmplStart, "PU0,500;", "PU0,0;", " !PG;"});
}

// ---- Vinyl Express -------------------------------------------------------------------------------

CZR_NuboDeviceVinylExpress::CZR_NuboDeviceVinylExpress()
{
    finder = &vinylExpressFinder;
    opened = 0;
}

CZR_NuboDeviceVinylExpress::~CZR_NuboDeviceVinylExpress()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceVinylExpress::PenUp(int32_t x, int32_t y)
{
    PenRule rule;
    rule.append = true;
    rule.upTakesExtent = true;
    WritePenUp(x, y, "PU", ";", rule);
}

void CZR_NuboDeviceVinylExpress::PenDown(int32_t x, int32_t y)
{
    PenRule rule;
    rule.append = true;
    rule.pierceSendsAll = true;
    WritePenDown(x, y, "PD", ";", rule);
}

bool CZR_NuboDeviceVinylExpress::IsLynx() const
{
    return cutter && cutter->current_model == kLynx;
}

void CZR_NuboDeviceVinylExpress::AppendEnd()
{
    // Only appends; the text leaves with the next flush.
    outBuffer += IsLynx() ? "PG;" : "!PG;";
}

bool CZR_NuboDeviceVinylExpress::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.logWord = u"VinylExpress";
    style.pauseAllowed = true;
    style.endPause = false;
    style.start = "IN;PA;";
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDeviceVinylExpress::TestCut(CZR_NuboDocument* testDocument)
{
    // The Lynx gets its whole test as one text, the others get theirs as four.
    if (IsLynx())
        return TestCutWithTexts(testDocument, {"IN;VS10;PA;PU0,500;PU500,500;PU0,0;PG;"});
    return TestCutWithTexts(testDocument, {"IN;PA;", "PU0,2500;", "PU0,0;", " !PG;"});
}
