#include "devices/drivers/NuboDeviceZintra.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "geometry/path/CutCorrection.h"

#include <cstdio>
#include <locale.h>

namespace {

constexpr int kEndPauseMs = 2000;
constexpr int kTestCutPauseMs = 1000;
// Registration marks the cutter scans for itself.
constexpr int32_t kSelfScanMarks = 2;

int32_t Nearest(double value)
{
    return RoundToDevice(value);
}

CZR_NuboDeviceHpglBodies::PenRule ZintraRule()
{
    CZR_NuboDeviceHpglBodies::PenRule rule;
    rule.threshold = 1;
    rule.append = true;
    rule.forceDown = false;
    rule.forceUp = false;
    return rule;
}

} // namespace

CZR_NuboDeviceZintra::CZR_NuboDeviceZintra()
{
    finder = &zintraFinder;
    crossOffsetX = kCrossOffset;
    crossOffsetY = kCrossOffset;
    chunkSize = 64;
    pacingMs = 20;
}

std::string CZR_NuboDeviceZintra::StartText()
{
    if (!dmplMode)
        return "IN;PA;";
    // The coordinates are counted in the model's steps; the cutter is told that unit.
    CZR_NuboCutterSettings* model = GetSettings();
    return std::string(";:H A L0 ") + DmplUnit(model ? model->units_inchx : 1016) + " ";
}

CZR_NuboDeviceZintra::~CZR_NuboDeviceZintra()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceZintra::BeginCommands()
{
    lastX = lastY = 0;
    outBuffer = StartText();
    outBuffer += dmplMode ? "U;" : "PU;";
    Flush();
    commandsBegun = 1;
}

void CZR_NuboDeviceZintra::EndCommands(int32_t flags)
{
    jogPositionX = jogPositionY = 0;
    if (!commandsBegun || (flags & kEndSilent))
        return;
    if (flags & kEndHome) {
        outBuffer += dmplMode ? "U0,0 @" : "PU0,0;PG;";
    } else {
        if (flags & kEndRemember) {
            jogPositionX = lastX;
            jogPositionY = lastY;
        }
        outBuffer += dmplMode ? " @" : "PG;";
    }
    Flush();
    Sleep(kEndPauseMs);
}

void CZR_NuboDeviceZintra::PenUp(int32_t x, int32_t y)
{
    const PenRule rule = ZintraRule();
    if (regMarkMode)
        WritePenUp(x, y, "M", " ", rule);
    else
        WritePenUp(x, y, dmplMode ? "U" : "PU", ";", rule);
}

void CZR_NuboDeviceZintra::PenDown(int32_t x, int32_t y)
{
    const PenRule rule = ZintraRule();
    if (regMarkMode)
        WritePenDown(x, y, "K", " ", rule);
    else
        WritePenDown(x, y, dmplMode ? "D" : "PD", ";", rule);
}

bool CZR_NuboDeviceZintra::TestCut(CZR_NuboDocument* testDocument)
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
    const std::string start = StartText();
    const char* const dmpl[] = {start.c_str(), "U0,500;", "U0,0;", " @;"};
    const char* const hpgl[] = {"IN;PA;", "PU0,500;", "PU0,0;", "PG;"};
    for (const char* text : dmplMode ? dmpl : hpgl) {
        outBuffer = text;
        Flush();
    }
    WaitForRemoteDone();
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

bool CZR_NuboDeviceZintra::DrawCalibrationCross()
{
    CrossAround(lastX + crossOffsetX, lastY + crossOffsetY, lastX, lastY);
    Flush();
    return true;
}

void CZR_NuboDeviceZintra::MoveHeadFromOrigin(int32_t x, int32_t y)
{
    const CalibrationOffset& offset = GetCalibrationOffset();
    PenUp(x - offset.calX.load(), y - offset.calY.load());
}

// "$A,a;$B,b;$$" with both values in millimetres to two decimals; the cutter reads a decimal
// point whatever the user's locale says.
std::string CZR_NuboDeviceZintra::PairCommand(double aMm, double bMm)
{
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    locale_t previous = c ? uselocale(c) : static_cast<locale_t>(0);
    char text[96];
    std::snprintf(text, sizeof text, "$A,%0.2f;$B,%0.2f;$$", aMm, bMm);
    if (c) {
        uselocale(previous);
        freelocale(c);
    }
    return text;
}

bool CZR_NuboDeviceZintra::SetMaterialSize(int32_t width, int32_t height)
{
    CZR_NuboCutterSettings* model = GetSettings();
    const double uix = model && model->units_inchx > 0 ? model->units_inchx : 1016.0;
    const double uiy = model && model->units_inchy > 0 ? model->units_inchy : 1016.0;
    outBuffer = PairCommand(width / uix * 25.4, height / uiy * 25.4);
    Flush();
    return true;
}

bool CZR_NuboDeviceZintra::SetSensorOffset(int32_t x, int32_t y)
{
    if (!finder || !finder->HasTransport())
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    const double uix = model && model->units_inchx > 0 ? model->units_inchx : 1016.0;
    const double uiy = model && model->units_inchy > 0 ? model->units_inchy : 1016.0;
    outBuffer = PairCommand(-x / uix * 25.4, y / uiy * 25.4);
    m_writeFailed = false;
    return FlushA(true) && !m_writeFailed;
}

bool CZR_NuboDeviceZintra::ReadRegMarks(CZR_NuboRegMarksBase*)
{
    // The cutter finds the marks itself during the job.
    ResetCutCorrection();
    return true;
}

void CZR_NuboDeviceZintra::AdjustOriginForMarks()
{
    if (regMarkMode && cutter && (cutter->current_model == 1 || cutter->current_model == 2))
        OriginFromMarkFrame(*this);
}

bool CZR_NuboDeviceZintra::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.logWord = u"Zintra";
    style.start = StartText() + (dmplMode ? "U; " : "PU;");
    style.afterStart = [this]() {
        CZR_NuboCutterSettings* model = GetSettings();
        CZR_NuboRegMarksBase* marks = model ? model->GetRegMarks() : nullptr;
        if (!regMarkMode || !marks || model->GetRegMarksMode() != kSelfScanMarks)
            return;
        const int32_t a = TruncateToDevice((marks->bounds_bottom - marks->bounds_top) * 800.0);
        const int32_t b = TruncateToDevice((marks->bounds_right - marks->bounds_left) * 800.0);
        const bool turned = document && document->GetOrientation() == kMatVertical;
        AppendOut("U U0,0, D0,0,0,80 I%d,%d GP; ", turned ? a : b, turned ? b : a);
        Flush();
    };
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDeviceZintra::SendPaths(CZR_NuboProgress*)
{
    if (regMarkMode && !remoteRequest) {
        originX -= jogPositionX;
        originY -= jogPositionY;
    }
    if (!SendGeometricCopies(&Nearest, true, true))
        return status == kStatusOk;
    CZR_NuboCutterSettings* model = GetSettings();
    const int32_t afterCut = model ? model->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing) {
        outBuffer += dmplMode ? " @" : ";PG;";
    } else {
        int32_t x = 0;
        if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance)
            x = TruncateToDevice(maxX + model->aftercut_advance * model->units_inchy);
        AppendOut(dmplMode ? "U%d,%d @" : "PU%d,%d;PG;", x, 0);
    }
    Flush();
    return status == kStatusOk;
}
