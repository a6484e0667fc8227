#include "devices/drivers/NuboDeviceSumma.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/finder/NuboUsbBase.h"
#include "geometry/path/CutCorrection.h"

#include <cstdlib>

namespace {

constexpr int32_t kSummaChunk = 64;
constexpr int kSummaPacingMs = 20;
// Mark sizes go to the cutter in its own units, 40 to the millimetre.
constexpr double kUnitsPerMm = 40.0;

} // namespace

CZR_NuboDeviceSumma::CZR_NuboDeviceSumma()
{
    finder = &summaFinder;
    opened = 0;
    chunkSize = kSummaChunk;
    pacingMs = kSummaPacingMs;
}

CZR_NuboDeviceSumma::~CZR_NuboDeviceSumma()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceSumma::ModelSpeaksDmpl() const
{
    CZR_NuboCutterSettings* model = GetSettings();
    return model && model->command_lang == CZR_NuboCutterSettings::kLanguageDmpl;
}

int32_t CZR_NuboDeviceSumma::LanguageStepsPerInch(const CZR_NuboCutterSettings& model) const
{
    // DM/PL declares the unit of the model's steps; HP-GL cannot, so its jobs are built in the
    // plotter unit whatever count was stored.
    return model.command_lang == CZR_NuboCutterSettings::kLanguageHpgl ? kHpglStepsPerInch : 0;
}

std::string CZR_NuboDeviceSumma::DmplUnitText() const
{
    // The coordinates are counted in the model's steps; the cutter is told that unit.
    CZR_NuboCutterSettings* model = GetSettings();
    return DmplUnit(model ? model->units_inchx : 1016);
}

void CZR_NuboDeviceSumma::Flush()
{
    if (!outBuffer.empty() && outBuffer.front() == '\x1b' && !outputFile) {
        WritePieces(outBuffer.size(), pacingMs);
        return;
    }
    FlushA(true);
}

void CZR_NuboDeviceSumma::BeginCommands()
{
    lastX = lastY = 0;
    outBuffer = ModelSpeaksDmpl() ? ";:" + DmplUnitText() + " A U " : "IN;PA;";
    Flush();
}

void CZR_NuboDeviceSumma::EndCommands(int32_t flags)
{
    if (!finder || !finder->HasTransport())
        return;
    const bool dmpl = ModelSpeaksDmpl();
    if (flags & 1)
        outBuffer = dmpl ? " U0,0 U @;" : " PU0,0;PG;";
    else
        outBuffer = dmpl ? " U e @" : " PG;";
    Flush();
}

void CZR_NuboDeviceSumma::AppendEnd()
{
    outBuffer += hpglDialect ? " PG;" : "U @ ";
}

void CZR_NuboDeviceSumma::SetActionFlexCut()
{
    if (toolAction == 4)
        return;
    toolAction = 4;
    outBuffer += hpglDialect ? "P6;" : "P6 ";
}

void CZR_NuboDeviceSumma::PenUp(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    if (hpglDialect)
        AppendPenText("PU", sentX, sentY, ";");
    else if (!(lastWasPenUp && lastUpX == sentX && lastUpY == sentY))
        AppendPenText("U", sentX, sentY, " ");
    lastWasPenUp = true;
    lastUpX = sentX;
    lastUpY = sentY;
    lastDownX = lastDownY = kNoPoint;
    TakeIntoExtent(sentX, sentY);
    FlushA(true);
}

void CZR_NuboDeviceSumma::PenDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    const bool near = std::llabs(static_cast<int64_t>(lastDownX) - sentX) <= kPenDownThreshold &&
                      std::llabs(static_cast<int64_t>(lastDownY) - sentY) <= kPenDownThreshold;
    if (near && !pierceMode)
        return;
    AppendPenText(hpglDialect ? "PD" : "D", sentX, sentY, hpglDialect ? ";" : " ");
    FlushA(false);
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
    lastUpX = lastUpY = kNoPoint;
    lastWasPenUp = false;
    TakeIntoExtent(sentX, sentY);
}

bool CZR_NuboDeviceSumma::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    if (CZR_NuboCutterSettings* model = GetSettings())
        model->head_offset_x = model->head_offset_y = 0;
    ResetCutCorrection();
    int32_t dX = 0, dY = 0;
    if (!marks || !MarkDistances(marks, &dX, &dY))
        return false;
    const bool turned = PageTurned();
    const int32_t xDistance = turned ? dY : dX;
    const int32_t yDistance = turned ? dX : dY;
    const int32_t size = TruncateToDevice(marks->size * kUnitsPerMm + 0.5);
    outBuffer = "\x1b;@:";
    outBuffer += marks->layout == kRegLayoutOposXY ? "SET SPECIAL_LOAD=OPOS_XY." : "SET SPECIAL_LOAD=OPOS.";
    AppendOut("SET MARKER_X_DIS=%d.SET MARKER_Y_DIS=%d.SET MARKER_X_SIZE=%d.SET MARKER_Y_SIZE=%d."
              "SET MARKER_X_N=2.LOAD_MARKERS.END.",
              xDistance, yDistance, size, size);
    return true;
}

bool CZR_NuboDeviceSumma::TestCut(CZR_NuboDocument* testDocument)
{
    if (ModelSpeaksDmpl())
        return TestCutWithTexts(testDocument, {";:" + DmplUnitText() + " A U0,100 D0,101 U0,0 U e "});
    return TestCutWithTexts(testDocument, {"IN;PA;SP0;", "PU0,100;", "PD0,101;", "PU0,0;", " PG;"});
}

bool CZR_NuboDeviceSumma::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    hpglDialect = !settings || settings->command_lang == CZR_NuboCutterSettings::kLanguageHpgl;
    lastWasPenUp = false;
    lastUpX = lastUpY = kNoPoint;
    return RunPlotFileJob(settings, jobProgress, u"Summa", (hpglDialect ? std::string("IN;PA;P0;") : ";: " + DmplUnitText() + " A P0 ").c_str());
}

void CZR_NuboDeviceSumma::AdjustOriginForMarks()
{
    OriginFromMarkFrame(*this);
}
