#include "devices/drivers/NuboDeviceRoland.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "devices/base/NuboLog.h"
#include "document/NuboDocument.h"

#include <cstdlib>

namespace {

constexpr char kEscape = 0x1B;
constexpr char kEndOfText = 0x03;
constexpr int kTestCutPauseMs = 1000;

} // namespace

CZR_NuboDeviceRoland::CZR_NuboDeviceRoland()
{
    finder = &rolandFinder;
}

CZR_NuboDeviceRoland::~CZR_NuboDeviceRoland()
{
    // The finder member goes before the bases, which would otherwise still reach it.
    CZR_NuboDeviceHpglGeneric::Close();
    finder = nullptr;
}

bool CZR_NuboDeviceRoland::ModelSwapsAxes() const
{
    return cutter && cutter->current_model == kSwappedModel;
}

void CZR_NuboDeviceRoland::BeginCommands()
{
    swapAxes = ModelSwapsAxes() ? 1 : 0;
    lastX = lastY = 0;
    outBuffer = "IN;PA;";
    Flush();
}

void CZR_NuboDeviceRoland::EndCommands(int32_t) {}

void CZR_NuboDeviceRoland::PenUp(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    if (swapAxes)
        SetPenText("PU", sentY, sentX, ";");
    else
        SetPenText("PU", sentX, sentY, ";");
    Flush();
    TakeIntoExtent(sentX, sentY);
    lastDownX = lastDownY = kNoPoint;
    penDownCount = 0;
}

void CZR_NuboDeviceRoland::PenDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    if (std::abs(static_cast<int64_t>(lastDownX) - sentX) <= kPenDownThreshold &&
        std::abs(static_cast<int64_t>(lastDownY) - sentY) <= kPenDownThreshold)
        return;
    if (swapAxes)
        SetPenText("PD", sentY, sentX, ";");
    else
        SetPenText("PD", sentX, sentY, ";");
    Flush();
    TakeIntoExtent(sentX, sentY);
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
}

void CZR_NuboDeviceRoland::Flush()
{
    if (outBuffer.empty())
        return;
    if (outputFile) {
        WriteToFile();
        return;
    }
    // Pieces back to back and one pause per flush; short writes are retried a bounded number of
    // times, so a cutter that takes nothing ends the job instead of losing commands unseen.
    WritePieces(kPieceSize, 0);
    Sleep(kFlushPauseMs);
}

bool CZR_NuboDeviceRoland::CloseConnection()
{
    return finder ? finder->Close() : true;
}

std::string CZR_NuboDeviceRoland::MakeEnvelope()
{
    std::string envelope;
    envelope += kEscape;
    envelope += "E";
    envelope += kEscape;
    envelope += "%-12345X@PJL";
    CZR_NuboCutterSettings* settings = GetSettings();
    CZR_NuboRegMarksBase* marks = settings ? settings->GetRegMarks() : nullptr;
    if (marks && marks->show) {
        const double uix = settings->units_inchx;
        const double uiy = settings->units_inchy;
        const double half = marks->size / 25.4 * 0.5;
        const int32_t markX = TruncateToDevice(uix * half);
        const int32_t markY = TruncateToDevice(uiy * half);
        const int32_t width = TruncateToDevice(uix * (marks->bounds_right - marks->bounds_left - 2.0 * half));
        const int32_t height = TruncateToDevice(uiy * (marks->bounds_bottom - marks->bounds_top - 2.0 * half));
        const bool turned = document && document->GetOrientation() == kMatVertical;
        char line[160];
        std::snprintf(line, sizeof line, " DO CROPMARK %d,%d,%d,%d,%d\n@PJL", markX, markY, turned ? width : height,
                      turned ? height : width, 3);
        envelope += line;
    }
    envelope += " ENTER LANGUAGE = CAMMGL3\n";
    envelope += kEndOfText;
    envelope += ";";
    return envelope;
}

bool CZR_NuboDeviceRoland::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    StartJobLog(u"Roland");
    m_writeFailed = false;
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    TakeToolValues();
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    if (!model->GetRegMarks()) {
        status = kStatusIncompleteJob;
        return false;
    }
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
    RememberTransports();

    outBuffer = MakeEnvelope();
    Flush();
    Sleep(kEnvelopePauseMs);

    swapAxes = ModelSwapsAxes() ? 1 : 0;
    if (model->use_software_speedforce) {
        if (swapAxes)
            SetOut("IN;VS%d.%d;PA;", cutSpeed / 10, std::abs(cutSpeed % 10));
        else
            SetOut("IN;US%d;VS%d;PA;", cutSpeed, cutSpeed);
    } else {
        outBuffer = "IN;PA;";
    }
    Flush();

    if (progress) {
        progress->SetTextById(kTextCutting);
        progress->SetCancelAllowed(true);
    }
    SendPaths(progress);
    WaitForRemoteDone();
    const bool sent = status == kStatusOk;
    Close();
    return sent;
}

bool CZR_NuboDeviceRoland::TestCut(CZR_NuboDocument* testDocument)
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
    const bool swapped = ModelSwapsAxes();
    outBuffer = "IN;PA;";
    Flush();
    SetOut("PU%d,%d;", swapped ? 0 : 2000, swapped ? 2000 : 0);
    Flush();
    outBuffer = "PU0,0;";
    Flush();
    outBuffer = "!PG0;";
    Flush();
    WaitForRemoteDone();
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

void CZR_NuboDeviceRoland::AdjustOriginForMarks()
{
    CZR_NuboCutterSettings* model = GetSettings();
    CZR_NuboRegMarksBase* marks = model ? model->GetRegMarks() : nullptr;
    if (!marks || !cutter)
        return;
    const bool turned = document && document->GetOrientation() == kMatVertical;
    double x = model->units_inchx * (turned ? marks->bounds_left : marks->bounds_right);
    double y = model->units_inchy * marks->bounds_bottom;
    cutter->OrientPoint(&x, &y);
    originX = TruncateToDevice(-x);
    originY = TruncateToDevice(-y);
}
