#include "devices/drivers/NuboDeviceLiyu.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboLog.h"
#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "geometry/path/CutCorrection.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>

namespace {

constexpr int kEndPauseMs = 2000;
constexpr int kTestCutPauseMs = 1000;
const char* const kDmplStart = ";:H A L0 ECN U ";
const char* const kDmplJobStart = ";:H A L0 ECN U V10 ";

// One flag for every MasterDodizOdater driver of the program: its cutters speak DMPL. True until
// the first search says otherwise.
std::atomic<bool> g_mvcDmplMode{true};

} // namespace

// ---- Shared ---------------------------------------------------------------------------------------

void CZR_NuboDeviceHpglBodies::OriginBackByCalibration()
{
    if (!regMarkMode)
        return;
    const CalibrationOffset& offset = GetCalibrationOffset();
    originX -= offset.calX.load();
    originY -= offset.calY.load();
}

// ---- Liyu ----------------------------------------------------------------------------------------

CZR_NuboDeviceLiyu::CZR_NuboDeviceLiyu()
{
    finder = &liyuFinder;
    crossOffsetX = kCrossOffset;
    crossOffsetY = kCrossOffset;
}

CZR_NuboDeviceLiyu::~CZR_NuboDeviceLiyu()
{
    Close();
    finder = nullptr;
}

int32_t CZR_NuboDeviceLiyu::PathCoordinate(double value)
{
    return TruncateToDevice(value + 0.5);
}

void CZR_NuboDeviceLiyu::BeginCommands()
{
    lastX = lastY = 0;
    outBuffer = "IN;PA; ";
    Flush();
    commandsBegun = 1;
}

void CZR_NuboDeviceLiyu::EndCommands(int32_t flags)
{
    jogPositionX = jogPositionY = 0;
    if (!commandsBegun)
        return;
    if (flags & 1) {
        outBuffer = "U0,0;!PG; ";
    } else if (flags & 2) {
        jogPositionX = lastX;
        jogPositionY = lastY;
        outBuffer = "!PG;";
    } else {
        outBuffer = "!PG; ";
    }
    Flush();
    Sleep(kEndPauseMs);
}

void CZR_NuboDeviceLiyu::PenUp(int32_t x, int32_t y)
{
    PenRule rule;
    rule.append = true;
    WritePenUp(x, y, "PU", ";", rule);
}

void CZR_NuboDeviceLiyu::PenDown(int32_t x, int32_t y)
{
    PenRule rule;
    rule.threshold = kPenDownThreshold;
    rule.append = true;
    WritePenDown(x, y, "PD", ";", rule);
}

bool CZR_NuboDeviceLiyu::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.logWord = u"Orvane";
    style.start = "IN;PA;PU;";
    return RunDmplJob(settings, jobProgress, style);
}

int32_t CZR_NuboDeviceLiyu::AdvanceX()
{
    CZR_NuboCutterSettings* model = GetSettings();
    const double advance = model && cutter ? cutter->DocToDeviceY(model->aftercut_advance * 96.0) : 0.0;
    return TruncateToDevice(static_cast<double>(maxX) + advance);
}

void CZR_NuboDeviceLiyu::AfterCutMove()
{
    CZR_NuboCutterSettings* model = GetSettings();
    const int32_t afterCut = model ? model->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutRewind)
        PenUp(0, 0);
    else if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance)
        PenUp(AdvanceX(), 0);
}

bool CZR_NuboDeviceLiyu::SendPaths(CZR_NuboProgress*)
{
    if (regMarkMode) {
        originX -= jogPositionX;
        originY -= jogPositionY;
    }
    if (!SendGeometricCopies(&PathCoordinate, true, true))
        return status == kStatusOk;
    AfterCutMove();
    outBuffer += "!PG;";
    Flush();
    return status == kStatusOk;
}

bool CZR_NuboDeviceLiyu::TestCut(CZR_NuboDocument* testDocument)
{
    return TestCutWithTexts(testDocument, {"IN;PA;", "PU0,500;", "PU0,0;", " !PG;"});
}

bool CZR_NuboDeviceLiyu::DrawCalibrationCross()
{
    CrossAround(lastX + crossOffsetX, lastY + crossOffsetY, lastX, lastY);
    Flush();
    return true;
}

// ---- MasterDodizOdater ---------------------------------------------------------------------------

CZR_NuboDeviceMasterDodizOdater::CZR_NuboDeviceMasterDodizOdater()
{
    finder = &masterFinder;
    crossOffsetX = kCrossOffset;
    crossOffsetY = kCrossOffset;
}

CZR_NuboDeviceMasterDodizOdater::~CZR_NuboDeviceMasterDodizOdater()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceMasterDodizOdater::DmplMode() const
{
    return g_mvcDmplMode.load();
}

void CZR_NuboDeviceMasterDodizOdater::TakeLanguage(bool dmpl)
{
    g_mvcDmplMode.store(dmpl);
}

bool CZR_NuboDeviceMasterDodizOdater::FindDevice()
{
    if (CZR_NuboCutterSettings* model = cutter ? GetSettings() : nullptr)
        TakeLanguage(model->command_lang == CZR_NuboCutterSettings::kLanguageDmpl);
    penDownCount = 0;
    return finder && finder->FindDevice(cutter);
}

void CZR_NuboDeviceMasterDodizOdater::WritePen(int32_t x, int32_t y, const char* dmplHead, const char* hpglHead,
                                               const char* hpglTail)
{
    // The cutter takes no negative coordinate.
    x = std::max(x, 0);
    y = std::max(y, 0);
    lastX = x;
    lastY = y;
    if (DmplMode())
        AppendPenText(dmplHead, SentX(x), SentY(y), " ");
    else
        AppendPenText(hpglHead, SentX(x), SentY(y), hpglTail);
    Flush();
}

void CZR_NuboDeviceMasterDodizOdater::PenUp(int32_t x, int32_t y)
{
    WritePen(x, y, "U", "PU", ";");
    penDownCount = 0;
}

void CZR_NuboDeviceMasterDodizOdater::PenDown(int32_t x, int32_t y)
{
    WritePen(x, y, "D", "PD", ";");
    ++penDownCount;
}

void CZR_NuboDeviceMasterDodizOdater::BeginCommands()
{
    lastX = lastY = 0;
    outBuffer = DmplMode() ? kDmplStart : "IN;PA;";
    Flush();
    commandsBegun = 1;
}

void CZR_NuboDeviceMasterDodizOdater::EndCommands(int32_t flags)
{
    jogPositionX = jogPositionY = 0;
    if (!commandsBegun)
        return;
    if (flags & 1) {
        PenUp(-lastX, -lastY);
        lastX = lastY = 0;
    } else if (flags & 2) {
        jogPositionX = lastX;
        jogPositionY = lastY;
    }
}

void CZR_NuboDeviceMasterDodizOdater::MoveHeadFromOrigin(int32_t x, int32_t y)
{
    PenUp(x - lastX, y - lastY);
    lastX = x;
    lastY = y;
}

bool CZR_NuboDeviceMasterDodizOdater::DrawCalibrationCross()
{
    // The head stays at the centre of the cross.
    const int32_t cx = lastX + crossOffsetX, cy = lastY + crossOffsetY;
    CrossAround(cx, cy, cx, cy);
    return true;
}

bool CZR_NuboDeviceMasterDodizOdater::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.remote = false;
    style.logOpenFailure = false;
    style.pauseAllowed = true;
    // The language is known once the cutter was looked for.
    style.start.clear();
    style.afterStart = [this]() {
        outBuffer = DmplMode() ? kDmplJobStart : "IN;PA;";
        Flush();
    };
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDeviceMasterDodizOdater::SendPaths(CZR_NuboProgress*)
{
    if (regMarkMode) {
        originX -= jogPositionX;
        originY -= jogPositionY;
    }
    // A cancel stops the job between commands (status 6); the end still goes out.
    SendGeometricCopies(&CZR_NuboDeviceLiyu::PathCoordinate, true, true);
    outBuffer += DmplMode() ? "U0,0 U F @ " : HpglJobEnd();
    Flush();
    return true;
}

bool CZR_NuboDeviceMasterDodizOdater::TestCut(CZR_NuboDocument* testDocument)
{
    document = testDocument;
    // The search for the cutter settles the language; the texts follow the model's.
    if (CZR_NuboCutterSettings* model = GetSettings())
        TakeLanguage(model->command_lang == CZR_NuboCutterSettings::kLanguageDmpl);
    if (DmplMode())
        return TestCutWithTexts(testDocument, {kDmplJobStart, "U0,500 ", "U0,0 ", "U0,0 U F @ "});
    return TestCutWithTexts(testDocument, {"IN;PA;", "PU0,500;", "PU0,0;!PG;"});
}

// ---- Mutoh ---------------------------------------------------------------------------------------

CZR_NuboDeviceMutoh::CZR_NuboDeviceMutoh()
{
    finder = &mutohFinder;
    chunkSize = 64;
    pacingMs = 20;
}

CZR_NuboDeviceMutoh::~CZR_NuboDeviceMutoh()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceMutoh::Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress)
{
    if (!opened) {
        if (CZR_NuboCutterSettings* model = GetSettings())
            model->comm_params.documentPerWrite = 1;
    }
    return CZR_NuboDeviceHpgl::Connect(jobDocument, jobProgress);
}

void CZR_NuboDeviceMutoh::BeginCommands()
{
    lastX = lastY = 0;
    outBuffer = "IN;PA;";
    cutSpeed = 97;
    Flush();
}

void CZR_NuboDeviceMutoh::EndCommands(int32_t flags)
{
    if (!finder || !finder->HasTransport())
        return;
    outBuffer = (flags & 1) ? " PU0,0;PG;" : " PU;PG;";
    Flush();
}

void CZR_NuboDeviceMutoh::PenUp(int32_t x, int32_t y)
{
    PenRule rule;
    rule.append = true;
    rule.upTakesExtent = true;
    WritePenUp(x, y, "PU", ";", rule);
}

void CZR_NuboDeviceMutoh::PenDown(int32_t x, int32_t y)
{
    PenRule rule;
    rule.append = true;
    rule.pierceSendsAll = true;
    rule.forceDown = false;
    WritePenDown(x, y, "PD", ";", rule);
}

bool CZR_NuboDeviceMutoh::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    ResetMarkState(marks);
    int32_t dX = 0, dY = 0;
    if (!MarkDistances(marks, &dX, &dY))
        return false;
    // e and f as the cutter counts them: f along the material's feed.
    const bool vertical = PageTurned();
    const int32_t e = vertical ? dX : dY;
    const int32_t f = vertical ? dY : dX;
    const int32_t size = TruncateToDevice(marks->size / 25.4 * 1016.0 + 0.5);
    SetOut("\x1b" "D4;%d;%d;%d:" "\x1b" "D1;%d;%d:", 0, 0, size, f, e);
    Flush();
    return true;
}

bool CZR_NuboDeviceMutoh::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    return RunPlotFileJob(settings, jobProgress, u"Mutoh", "IN;PA;SP0;");
}

bool CZR_NuboDeviceMutoh::TestCut(CZR_NuboDocument* testDocument)
{
    return TestCutWithTexts(testDocument, {"IN;PA;SP0;", "PU0,500;", "PU0,0;", "PG;"});
}

void CZR_NuboDeviceMutoh::AdjustOriginForMarks()
{
    OriginFromMarkFrame(*this);
}

// ---- Kovari --------------------------------------------------------------------------------------

CZR_NuboDeviceKovari::CZR_NuboDeviceKovari()
{
    finder = &kovariFinder;
    chunkSize = 32;
}

CZR_NuboDeviceKovari::~CZR_NuboDeviceKovari()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceKovari::PenUp(int32_t x, int32_t y)
{
    WritePaced(true, x, y, 1);
}

void CZR_NuboDeviceKovari::PenDown(int32_t x, int32_t y)
{
    WritePaced(false, x, y, 1);
}

void CZR_NuboDeviceKovari::JogYPlus(int32_t stepIndex)
{
    BeginForJog();
    JogBodyYPlus(stepIndex);
}

void CZR_NuboDeviceKovari::JogYMinus(int32_t stepIndex)
{
    BeginForJog();
    JogBodyYMinus(stepIndex);
}

void CZR_NuboDeviceKovari::JogXPlus(int32_t stepIndex)
{
    BeginForJog();
    JogBodyXPlus(stepIndex);
}

void CZR_NuboDeviceKovari::JogXMinus(int32_t stepIndex)
{
    BeginForJog();
    JogBodyXMinus(stepIndex);
}
