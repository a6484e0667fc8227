#include "devices/drivers/NuboDeviceMorlin.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"

namespace {

constexpr int32_t kTextSaving = 816;
constexpr int kPacingMs = 20;
constexpr int32_t kPlainChunk = 64;
const char* const kDmplStart = ";:H A L0 ECN U ";

CZR_NuboDeviceHpglBodies::PenRule ReplacingRule(bool pierceSendsAll, bool takesExtent)
{
    CZR_NuboDeviceHpglBodies::PenRule rule;
    rule.pierceSendsAll = pierceSendsAll;
    rule.upTakesExtent = takesExtent;
    rule.append = false;
    return rule;
}

} // namespace

// ---- The job that may go to a file ---------------------------------------------------------------

int32_t CZR_NuboDeviceHpglBodies::PlotFileJobChunkSize() const
{
    return PrinterChunkSize(kPlainChunk);
}

bool CZR_NuboDeviceHpglBodies::RunPlotFileJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress,
                                              const char16_t* logWord, const char* start)
{
    StartJobLog(logWord);
    m_writeFailed = false;
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    PrepareJob();
    TakeToolValues();
    if (progress)
        progress->SetTextById(kTextInitializing);
    if (outputFilePath) {
        // The job goes into the file; no cutter is looked for.
        if (!OpenOutputFile())
            return false;
    } else if (!opened && !FindDevice()) {
        status = kStatusNotFound;
        return false;
    }
    if (!BuildJob(document, progress))
        return false;
    if (!outputFile) {
        model->comm_params.documentPerWrite = 0;
        const bool open = opened ? finder->Reopen(model->comm_params) : finder->Open(model->comm_params);
        if (!open) {
            LogLine("Open Device Failed");
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
        RememberTransports();
    }
    chunkSize = PlotFileJobChunkSize();
    pacingMs = kPacingMs;
    CZR_NuboRegMarksBase* marks = model->GetRegMarks();
    if (regMarkMode && marks && (model->feature_flags & 1u))
        ReadRegMarks(marks);
    outBuffer += start;
    Flush();
    if (progress) {
        if (outputFile) {
            progress->SetTextById(kTextSaving);
        } else {
            progress->SetTextById(kTextCutting);
            progress->SetCancelAllowed(true);
        }
    }
    SendPaths(progress);
    WaitForRemoteDone();
    const bool sent = status == kStatusOk;
    Close();
    return sent;
}

// ---- Morlin --------------------------------------------------------------------------------------

CZR_NuboDeviceMorlin::CZR_NuboDeviceMorlin()
{
    finder = &morlinFinder;
}

CZR_NuboDeviceMorlin::~CZR_NuboDeviceMorlin()
{
    Close();
    finder = nullptr;
}

CZR_NuboCommandBuilderBase* CZR_NuboDeviceMorlin::CreateCommandBuilder()
{
    return CZR_NuboDeviceHpgl::CreateCommandBuilder();
}

bool CZR_NuboDeviceMorlin::SendPaths(CZR_NuboProgress* jobProgress)
{
    return CZR_NuboDeviceHpgl::SendPaths(jobProgress);
}

void CZR_NuboDeviceMorlin::SendCutPath(const CZR_NuboHpglCommandCutPath& path)
{
    CZR_NuboDeviceHpgl::SendCutPath(path);
}

bool CZR_NuboDeviceMorlin::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    return RunPlotFileJob(settings, jobProgress, u"Tenneth", ";:H A L0 ECN U;");
}

// ---- FocusBinding and PlotterGeneric -------------------------------------------------------------

CZR_NuboDeviceFocusBinding::CZR_NuboDeviceFocusBinding()
{
    finder = &focusBindingFinder;
}

CZR_NuboDeviceFocusBinding::~CZR_NuboDeviceFocusBinding()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceFocusBinding::Dmpl() const
{
    CZR_NuboCutterSettings* model = GetSettings();
    return model && model->command_lang == CZR_NuboCutterSettings::kLanguageDmpl;
}

void CZR_NuboDeviceFocusBinding::BeginCommands()
{
    lastX = lastY = 0;
    cutSpeed = 97;
    outBuffer = Dmpl() ? kDmplStart : "IN;PA;PU;";
    Flush();
}

void CZR_NuboDeviceFocusBinding::EndCommands(int32_t flags)
{
    if (!finder || !finder->HasTransport())
        return;
    if (Dmpl())
        outBuffer = flags ? " U0,0 U F @ " : " U F @ ";
    else
        outBuffer = flags ? "U0,0;!PG; " : "!PG; ";
    Flush();
}

void CZR_NuboDeviceFocusBinding::AppendEnd()
{
    outBuffer += Dmpl() ? " U F @ " : "!PG;";
}

void CZR_NuboDeviceFocusBinding::PenUp(int32_t x, int32_t y)
{
    if (Dmpl())
        WritePenUp(x, y, " U", "", ReplacingRule(true, true));
    else
        WritePenUp(x, y, "PU", ";", ReplacingRule(true, true));
}

void CZR_NuboDeviceFocusBinding::PenDown(int32_t x, int32_t y)
{
    // In DMPL the points after the first continue one draw command.
    if (Dmpl())
        WritePenDown(x, y, penDownCount == 0 ? " D" : " ,", "", ReplacingRule(true, true));
    else
        WritePenDown(x, y, "PD", ";", ReplacingRule(true, true));
}

bool CZR_NuboDeviceFocusBinding::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    return RunPlainJob(settings, jobProgress, true, [this]() {
        CZR_NuboCutterSettings* model = GetSettings();
        const bool software = model && model->use_software_speedforce;
        if (Dmpl()) {
            if (software)
                SetOut(";:H A L0 ECN U P1;US%d;VS%d;!FS%d;", cutSpeed, cutSpeed, cutPressure);
            else
                outBuffer = kDmplStart;
        } else if (software) {
            SetOut("IN;PA;US%d;VS%d;!FS%d;", cutSpeed, cutSpeed, cutPressure);
        } else {
            outBuffer = "IN;PA;";
        }
        return outBuffer;
    });
}

bool CZR_NuboDeviceFocusBinding::TestCut(CZR_NuboDocument* testDocument)
{
    document = testDocument;
    if (Dmpl())
        return TestCutWithTexts(testDocument, {kDmplStart, "U0,500 ", "U0,0 ", "U F @ U "});
    return TestCutWithTexts(testDocument, {"IN;PA;", "PU0,500;", "PU0,0;", "PG;"});
}

bool CZR_NuboDeviceFocusBinding::DrawCalibrationCross()
{
    if (cutter)
        cutSpeed = cutter->SpeedValueToStep(300);
    CrossAround(lastX, lastY, lastX, lastY);
    Flush();
    outBuffer = Dmpl() ? " U0,0 U F @ " : "PU0,0;PG;";
    Flush();
    return true;
}

CZR_NuboDevicePlotterGeneric::CZR_NuboDevicePlotterGeneric()
{
    finder = &plotterGenericFinder;
}

CZR_NuboDevicePlotterGeneric::~CZR_NuboDevicePlotterGeneric()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDevicePlotterGeneric::Dmpl() const
{
    return cutter && cutter->current_model == 1;
}

// ---- GerCutter -----------------------------------------------------------------------------------

CZR_NuboDeviceGerCutter::CZR_NuboDeviceGerCutter()
{
    finder = &gerCutterFinder;
}

CZR_NuboDeviceGerCutter::~CZR_NuboDeviceGerCutter()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceGerCutter::BeginCommands()
{
    lastX = lastY = 0;
    cutSpeed = 97;
    outBuffer = kDmplStart;
    Flush();
}

void CZR_NuboDeviceGerCutter::EndCommands(int32_t flags)
{
    if (!finder || !finder->HasTransport())
        return;
    outBuffer += flags ? "PU0,0;!PG;" : "!PG;";
    Flush();
}

void CZR_NuboDeviceGerCutter::PenUp(int32_t x, int32_t y)
{
    WritePenUp(x, y, "PU", ";", ReplacingRule(false, false));
}

void CZR_NuboDeviceGerCutter::PenDown(int32_t x, int32_t y)
{
    WritePenDown(x, y, "PD", ";", ReplacingRule(false, false));
}

bool CZR_NuboDeviceGerCutter::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    return RunPlainJob(settings, jobProgress, false, []() { return std::string(kDmplStart); });
}

bool CZR_NuboDeviceGerCutter::TestCut(CZR_NuboDocument* testDocument)
{
    return TestCutWithTexts(testDocument, {kDmplStart, "PU0,500;", "PU0,0;!PG;"});
}

bool CZR_NuboDeviceGerCutter::DrawCalibrationCross()
{
    CrossAround(lastX, lastY, lastX, lastY);
    Flush();
    outBuffer = "PU0,0;!PG;";
    Flush();
    WaitForTravelHome(crossX, crossY, 2000.0);
    Flush();
    return true;
}

// ---- PowerCut ------------------------------------------------------------------------------------

CZR_NuboDevicePowerCut::CZR_NuboDevicePowerCut()
{
    finder = &powerCutFinder;
    crossOffsetX = kCrossOffset;
    crossOffsetY = kCrossOffset;
    chunkSize = kPlainChunk;
    pacingMs = kPacingMs;
}

CZR_NuboDevicePowerCut::~CZR_NuboDevicePowerCut()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDevicePowerCut::FindDevice()
{
    penDownCount = 0;
    return finder && finder->FindDevice(cutter);
}

void CZR_NuboDevicePowerCut::BeginCommands()
{
    lastX = lastY = 0;
    cutSpeed = 97;
    outBuffer = hpglMode ? "IN;PA;PU;" : ";:H A L0 ECN U;";
    Flush();
    commandsBegun = 1;
}

void CZR_NuboDevicePowerCut::EndCommands(int32_t flags)
{
    jogPositionX = jogPositionY = 0;
    if (!commandsBegun)
        return;
    if (flags & 1) {
        outBuffer += hpglMode ? "PU0,0;PG;" : "U0,0;@;";
    } else {
        if (flags & 2) {
            jogPositionX = lastX;
            jogPositionY = lastY;
        }
        outBuffer += hpglMode ? "PG;" : "@;";
    }
    Flush();
    Sleep(2000);
}

void CZR_NuboDevicePowerCut::PenUp(int32_t x, int32_t y)
{
    PenRule rule;
    rule.append = true;
    rule.upTakesExtent = true;
    WritePenUp(x, y, hpglMode ? "PU" : "U", ";", rule);
    penIsUp = 1;
}

void CZR_NuboDevicePowerCut::PenDown(int32_t x, int32_t y)
{
    PenRule rule;
    rule.append = true;
    rule.pierceSendsAll = true;
    rule.forceDown = false;
    const int32_t before = penDownCount;
    WritePenDown(x, y, hpglMode ? "PD" : "D", ";", rule);
    if (penDownCount != before)
        penIsUp = 0;
}

bool CZR_NuboDevicePowerCut::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    DmplJobStyle style;
    style.logWord = u"PowerCut";
    style.chunk = kPlainChunk;
    style.start = hpglMode ? "IN;PA;PU;" : ";:H A L0 ECN U;";
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDevicePowerCut::TestCut(CZR_NuboDocument* testDocument)
{
    if (hpglMode)
        return TestCutWithTexts(testDocument, {"IN;PA;PU;", "PU0,500;", "PU0,0;PG;"});
    return TestCutWithTexts(testDocument, {";:H A L0 ECN U", "U0,500;", "U0,0;@;"});
}

bool CZR_NuboDevicePowerCut::DrawCalibrationCross()
{
    CrossAround(lastX + crossOffsetX, lastY + crossOffsetY, lastX, lastY);
    Flush();
    return true;
}

void CZR_NuboDevicePowerCut::MoveHeadFromOrigin(int32_t x, int32_t y)
{
    const CalibrationOffset& offset = GetCalibrationOffset();
    PenUp(x - offset.calX.load(), y - offset.calY.load());
}
