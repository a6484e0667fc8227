#include "devices/drivers/NuboDeviceSkyCut.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/models/SilverBulletSettings.h"
#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "geometry/path/CutCorrection.h"

#include <cstdlib>

namespace {

constexpr int32_t kChunk = 64;
constexpr int32_t kTextSaving = 816;
// The end flag that only flushes.
constexpr int32_t kEndFlushOnly = 0x400;

} // namespace

CZR_NuboDeviceSkyCut::CZR_NuboDeviceSkyCut()
{
    finder = &skyCutFinder;
    opened = 0;
    chunkSize = kChunk;
}

CZR_NuboDeviceSkyCut::~CZR_NuboDeviceSkyCut()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceSkyCut::BeginCommands()
{
    commandsBegun = 1;
    lastX = lastY = 0;
    StartInit();
    Flush();
}

void CZR_NuboDeviceSkyCut::EndCommands(int32_t flags)
{
    if (!commandsBegun)
        return;
    commandsBegun = 0;
    if (!finder || !finder->HasTransport())
        return;
    if (flags & 1) {
        outBuffer += "U0,0;";
        AppendEnd();
    } else if (!(flags & kEndFlushOnly)) {
        AppendEnd();
    }
    Flush();
}

void CZR_NuboDeviceSkyCut::AppendEnd()
{
    outBuffer += "@;";
    // A print-and-cut page ends twice.
    if (regMarkMode)
        outBuffer += "@;";
}

void CZR_NuboDeviceSkyCut::SelectPen(int32_t pen)
{
    AppendOut("P%d;", pen);
    Flush();
}

void CZR_NuboDeviceSkyCut::AppendModeCommands()
{
    auto* model = dynamic_cast<CZR_NuboCutterSettings_SkyCut*>(GetSettings());
    outBuffer += model && model->cylinder_mode ? "MODE2;" : "MODE1;";
    outBuffer += model && model->enable_motor ? "MEN1;" : "MEN0;";
}

void CZR_NuboDeviceSkyCut::AppendToolValues()
{
    AppendOut("US%d;VS%d;!FS%d;", moveSpeed, cutSpeed, cutPressure);
}

void CZR_NuboDeviceSkyCut::SelectTool(int32_t tool)
{
    CZR_NuboCutterSettings* model = GetSettings();
    CZR_NuboCutterSettingsToolData* data = model ? model->GetTool(tool) : nullptr;
    if (!data)
        return;
    if (model->use_software_speedforce)
        AppendOut("P%d;US%d;VS%d;!FS%d;", tool, data->move_speed, data->speed, data->pressure);
    else
        AppendOut("P%d;", tool);
    Flush();
}

void CZR_NuboDeviceSkyCut::OffsetPoint(int32_t x, int32_t y, int32_t* outX, int32_t* outY) const
{
    CZR_NuboCutterSettings* model = GetSettings();
    // The measured-mark offset is the model's head offset pair, which every mark search clears.
    const int64_t markX = model ? model->head_offset_x : 0;
    const int64_t markY = model ? model->head_offset_y : 0;
    *outX = TruncateToDevice(static_cast<double>(static_cast<int64_t>(SentX(x)) + markX));
    *outY = TruncateToDevice(static_cast<double>(static_cast<int64_t>(SentY(y)) + markY));
}

void CZR_NuboDeviceSkyCut::PenUp(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    int32_t sentX = 0, sentY = 0;
    OffsetPoint(x, y, &sentX, &sentY);
    AppendPenText("U", sentX, sentY, ";");
    Flush();
    lastDownX = lastDownY = kNoPoint;
    penDownCount = 0;
    TakeIntoExtent(sentX, sentY);
}

void CZR_NuboDeviceSkyCut::PenDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    int32_t sentX = 0, sentY = 0;
    OffsetPoint(x, y, &sentX, &sentY);
    if (!pierceMode && std::llabs(static_cast<int64_t>(sentX) - lastDownX) <= kPenDownThreshold &&
        std::llabs(static_cast<int64_t>(sentY) - lastDownY) <= kPenDownThreshold)
        return;
    AppendPenText("D", sentX, sentY, ";");
    FlushBuffer(false);
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
    TakeIntoExtent(sentX, sentY);
}

void CZR_NuboDeviceSkyCut::FinishJob()
{
    CZR_NuboCutterSettings* model = GetSettings();
    const int32_t afterCut = model ? model->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing) {
        // Stay where the last cut ended; a job that never put the pen down stays where it is.
        if (lastDownX != kNoPoint && lastDownY != kNoPoint)
            PenUp(lastDownX, lastDownY);
    } else if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance) {
        const double advance = cutter ? cutter->DocToDeviceX(model->aftercut_advance * 96.0) : 0.0;
        PenUp(TruncateToDevice(maxX + advance), 0);
    } else {
        PenUp(regMarkMode && outputFile ? markDistanceX : 0, 0);
    }
    AppendEnd();
    Flush();
}

void CZR_NuboDeviceSkyCut::AdjustOriginForMarks()
{
    OriginFromMarkFrame(*this);
}

bool CZR_NuboDeviceSkyCut::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    if (CZR_NuboCutterSettings* model = GetSettings())
        model->head_offset_x = model->head_offset_y = 0;
    ResetCutCorrection();
    int32_t dX = 0, dY = 0;
    if (!MarkDistances(marks, &dX, &dY))
        return false;
    const bool turned = PageTurned();
    const int32_t first = turned ? dY : dX;
    const int32_t second = turned ? dX : dY;
    markDistanceX = first;
    AppendOut("TB25,%d,%d;CT1;", first, second);
    Flush();
    return true;
}

bool CZR_NuboDeviceSkyCut::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    StartJobLog(u"SkyCut");
    m_writeFailed = false;
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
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
    if (!outputFile && !opened) {
        if (!finder->Open(model->comm_params)) {
            LogLine("Open Device Failed");
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    networkTransport = finder->GetNetworkTransport();
    StartInit();
    CZR_NuboRegMarksBase* marks = model->GetRegMarks();
    if (regMarkMode && marks)
        ReadRegMarks(marks);
    if (model->use_software_speedforce)
        AppendToolValues();
    Flush();
    (void)CheckDevice();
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

bool CZR_NuboDeviceSkyCut::TestCut(CZR_NuboDocument* testDocument)
{
    return RunTestMoves(testDocument, [this] { StartInit(); }, {"US8;", "U0,500;", "U0,0;@;"});
}

bool CZR_NuboDeviceSkyCut::UploadFirmware()
{
    FirmwareHandshake handshake;
    handshake.readyReads = 10;
    handshake.ackReads = 10;
    handshake.ackEndsAtSemicolon = true;
    return SendFirmware(firmware, handshake, replyText);
}
