/*
 * Drives the Peldra cutters with HPGL text that is gathered in outBuffer and sent by Flush. CutJob
 * builds the job, opens the finder, sends the preamble with the optional tool command and then
 * runs the paths. Several methods assign outBuffer instead of appending to it, so pending text has
 * to be flushed before they are called. The mark search works in two steps, a start command and a
 * later request for the result.
 */
#include "devices/drivers/NuboDevicePeldra.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"

namespace {

constexpr size_t kFlushPiece = 64;
constexpr int kFlushPauseMs = 10;
constexpr int kTestCutPauseMs = 1000;
constexpr double kCrossTravelExtraMs = 2000.0;
// The speed the preamble asks for, in millimetres per second.
constexpr int32_t kPreambleSpeedMm = 500;

} // namespace

CZR_NuboDevicePeldra::CZR_NuboDevicePeldra()
{
    finder = &peldraFinder;
    opened = 0;
}

CZR_NuboDevicePeldra::~CZR_NuboDevicePeldra()
{
    Close();
    // The finder is a member here and is gone by the time the base destructor runs.
    finder = nullptr;
}

void CZR_NuboDevicePeldra::StartCommandText()
{
    outBuffer = ";:H A L0 ECN U PA;";
}

void CZR_NuboDevicePeldra::AppendToolCommand()
{
    AppendOut("P1;US%d;VS%d;!FS%d;", cutSpeed, cutSpeed, cutPressure);
}

void CZR_NuboDevicePeldra::BeginCommands()
{
    commandsBegun = 1;
    lastX = lastY = 0;
    StartCommandText();
    if (document) {
        // Overwrites cutSpeed with the preamble speed, converted to the cutter's own step where a
        // cutter is known; without one the plain 500 is sent.
        cutSpeed = cutter ? cutter->SpeedValueToStep(kPreambleSpeedMm) : kPreambleSpeedMm;
        AppendOut("P1;US%d;", cutSpeed);
    }
    Flush();
}

void CZR_NuboDevicePeldra::Flush()
{
    if (outBuffer.empty())
        return;
    // When the output goes to a file, WriteToFile takes over and nothing is written to the device.
    if (outputFile) {
        WriteToFile();
        return;
    }
    // Short writes are offered again a bounded number of times, then the job fails (status 10).
    WritePieces(kFlushPiece, kFlushPauseMs);
    outBuffer.clear();
}

void CZR_NuboDevicePeldra::PenUp(int32_t x, int32_t y)
{
    PenRule rule;
    rule.upTakesExtent = true;
    WritePenUp(x, y, "U", ";", rule);
}

void CZR_NuboDevicePeldra::PenDown(int32_t x, int32_t y)
{
    PenRule rule;
    rule.pierceSendsAll = true;
    WritePenDown(x, y, "D", ";", rule);
}

void CZR_NuboDevicePeldra::TerminateAndFlush()
{
    // Replaces whatever was pending, so the text left in the buffer is discarded, not sent.
    outBuffer = ";";
    Flush();
}

bool CZR_NuboDevicePeldra::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    m_writeFailed = false;
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    TakeToolValues();
    if (progress)
        progress->SetTextById(kTextInitializing);
    if (!opened && !FindDevice()) {
        status = kStatusNotFound;
        return false;
    }
    // Comes before Open, so a job that cannot be built does not open a connection.
    if (!BuildJob(document, progress))
        return false;
    if (!opened) {
        if (!finder->Open(model->comm_params)) {
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    networkTransport = finder->GetNetworkTransport();
    StartCommandText();
    AppendModeCommand();
    // Without this setting no speed or force is sent here, and the cutter's own values are left
    // alone.
    if (model->use_software_speedforce)
        AppendToolCommand();
    Flush();
    (void)CheckDevice();
    if (progress) {
        progress->SetTextById(kTextCutting);
        progress->SetCancelAllowed(true);
    }
    const bool sent = SendPaths(progress);
    WaitForRemoteDone();
    Close();
    return sent;
}

bool CZR_NuboDevicePeldra::TestCut(CZR_NuboDocument* testDocument)
{
    if (!OpenForTestCut(testDocument))
        return false;
    StartCommandText();
    Flush();
    for (const char* text : {"PU0,500;", "PU0,0;", " !PG;"}) {
        outBuffer = text;
        Flush();
    }
    WaitForRemoteDone();
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

// Draws around the last pen position, sends the head home and waits for that travel before the
// preamble is sent again.
bool CZR_NuboDevicePeldra::DrawCalibrationCross()
{
    CrossAround(lastX, lastY, lastX, lastY);
    outBuffer = "U0,0;!PG;";
    Flush();
    // Bounded, never divides by zero, and a cancel cuts it short.
    WaitForTravelHome(crossX, crossY, kCrossTravelExtraMs);
    StartCommandText();
    Flush();
    return true;
}

void CZR_NuboDevicePeldra::ComputeOrigin()
{
    CZR_NuboDeviceHpglBodies::ComputeOrigin();
    CZR_NuboCutterSettings* model = GetSettings();
    // The second Peldra model reads the marks with a sensor beside the blade (note the crossed axes).
    if (cutter && cutter->kind == kPeldraKind && cutter->current_model == 1 && regMarkMode && model) {
        // Added on top of the origin the base has just computed, so the base call must stay first.
        // Offsets of x = 30 and y = 5 change originX by +5 and originY by -30.
        originX += model->laser_offsety;
        originY -= model->laser_offsetx;
    }
}

bool CZR_NuboDevicePeldra::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    return SendSensorMarkSearch(":TB;SN1,1;!1:0,0;", marks);
}

// Asks for the measured positions and then reads them, so the search from ReadRegMarks must have
// been started before.
bool CZR_NuboDevicePeldra::ReadRegMarksResult(CZR_NuboRegMarksBase* marks)
{
    outBuffer = ":OZ;";
    Flush();
    return ReadSensorMarks(marks);
}
