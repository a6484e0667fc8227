#include "devices/drivers/NuboDeviceAnaGraph.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr size_t kWriteAllPiece = 64;
constexpr int kWriteAllPauseMs = 10;
constexpr int kTestCutPauseMs = 1000;
// The speed that stands in for an unknown one, so a wait never divides by zero.
constexpr double kSlowestSpeed = 1.0;

CZR_NuboDeviceHpglBodies::PenRule SinglePenRule(bool pierceSendsAll)
{
    CZR_NuboDeviceHpglBodies::PenRule rule;
    rule.threshold = CZR_NuboDeviceHpgl::kPenDownThreshold;
    rule.pierceSendsAll = pierceSendsAll;
    rule.upTakesExtent = true;
    rule.append = false;
    rule.forceDown = true;
    return rule;
}

// The common frame of the test cuts: find and open, the texts one by one, a pause, close.
bool RunTestTexts(CZR_NuboDeviceHpglBodies& driver, std::initializer_list<const char*> texts, bool remote)
{
    CZR_NuboCutterSettings* model = driver.GetSettings();
    if (!model)
        return false;
    if (!driver.FindDevice() || !driver.finder->Open(model->comm_params)) {
        driver.status = CZR_NuboDevice::kStatusNotFound;
        return false;
    }
    driver.opened = 1;
    if (remote)
        driver.networkTransport = driver.finder->GetNetworkTransport();
    for (const char* text : texts) {
        driver.outBuffer = text;
        driver.Flush();
    }
    if (remote)
        driver.WaitForRemoteDone();
    driver.Sleep(kTestCutPauseMs);
    driver.Close();
    return true;
}

} // namespace

// ---- The shared bodies ---------------------------------------------------------------------------

void CZR_NuboDeviceHpglBodies::FlushWriteAll()
{
    if (outBuffer.empty())
        return;
    if (outputFile) {
        WriteToFile();
        return;
    }
    // Short writes are offered again a bounded number of times; a cutter that takes nothing more
    // fails the job instead of losing the commands unseen.
    WritePieces(kWriteAllPiece, 0);
    Sleep(kWriteAllPauseMs);
    if (m_writeFailed)
        outBuffer.clear();
}

void CZR_NuboDeviceHpglBodies::MoveHeadByCalibration(int32_t x, int32_t y)
{
    const CalibrationOffset& offset = GetCalibrationOffset();
    PenUp(x + offset.calX.load(), y - offset.calY.load());
}

void CZR_NuboDeviceHpglBodies::WaitForTravelHome(int32_t cx, int32_t cy, double extraMs)
{
    // The job holds the cutter's speed step; the brand turns it back into millimetres per second.
    WaitForTravel(cx, cy, cutter ? cutter->SpeedStepToValue(cutSpeed) : 0.0, 1.0, extraMs);
}

void CZR_NuboDeviceHpglBodies::WaitForTravel(int32_t cx, int32_t cy, double mmPerSecond, double slowdown,
                                             double extraMs)
{
    CZR_NuboCutterSettings* model = GetSettings();
    const double unitsPerInch = model && model->units_inchx > 0 ? model->units_inchx : 1016.0;
    const double distanceMm = std::hypot(static_cast<double>(cx), static_cast<double>(cy)) / unitsPerInch * 25.4;
    double speed = mmPerSecond;
    if (!(speed >= kSlowestSpeed))
        speed = kSlowestSpeed;
    const double wait = std::min(distanceMm * slowdown / (speed / 1000.0) + extraMs, kLongestTravelWaitMs);
    Sleep(static_cast<int>(wait));
}

// ---- AnaGraph and SignKey ------------------------------------------------------------------------

CZR_NuboDeviceAnaGraph::CZR_NuboDeviceAnaGraph()
{
    finder = &anaGraphFinder;
}

CZR_NuboDeviceAnaGraph::~CZR_NuboDeviceAnaGraph()
{
    Close();
    finder = nullptr;
}

CZR_NuboDeviceSignKey::CZR_NuboDeviceSignKey()
{
    finder = &signKeyFinder;
}

CZR_NuboDeviceSignKey::~CZR_NuboDeviceSignKey()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceAnaGraph::BeginCommands()
{
    lastX = lastY = 0;
    cutSpeed = 97;
    outBuffer = "IN;PA;PU;";
    Flush();
}

void CZR_NuboDeviceAnaGraph::EndCommands(int32_t flags)
{
    if (!finder || !finder->HasTransport())
        return;
    outBuffer = flags ? "U0,0;!PG; " : "!PG; ";
    Flush();
}

void CZR_NuboDeviceAnaGraph::PenUp(int32_t x, int32_t y)
{
    WritePenUp(x, y, "PU", ";", SinglePenRule(true));
}

void CZR_NuboDeviceAnaGraph::PenDown(int32_t x, int32_t y)
{
    WritePenDown(x, y, "PD", ";", SinglePenRule(true));
}

bool CZR_NuboDeviceAnaGraph::TestCut(CZR_NuboDocument* testDocument)
{
    document = testDocument;
    m_writeFailed = false;
    CZR_NuboLog testLog;
    (void)testLog.StartJobFile(u"NUBO_CutLog.txt");
    if (finder)
        finder->SetLog(&testLog);
    const bool done = RunTestTexts(*this, {"IN;PA;", "PU0,500;", "PU0,0;", "PG;"}, true);
    if (finder)
        finder->SetLog(log);
    return done;
}

bool CZR_NuboDeviceAnaGraph::DrawCalibrationCross()
{
    if (cutter)
        cutSpeed = cutter->SpeedStepToValue(300);
    CrossAround(lastX, lastY, lastX, lastY);
    Flush();
    outBuffer = "PU0,0;PG;";
    Flush();
    return true;
}

// The job of the small drivers: no log file and no output file.
bool CZR_NuboDeviceHpglBodies::RunPlainJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress, bool remote,
                                           const std::function<std::string()>& start)
{
    CZR_NuboDeviceHpglBodies& driver = *this;
    m_writeFailed = false;
    if (!driver.CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboCutterSettings* model = driver.GetSettings();
    if (!model)
        return false;
    TakeToolValues();
    if (driver.progress)
        driver.progress->SetTextById(CZR_NuboDevice::kTextInitializing);
    if (!driver.opened && !driver.FindDevice()) {
        driver.status = CZR_NuboDevice::kStatusNotFound;
        return false;
    }
    if (!driver.BuildJob(driver.document, driver.progress))
        return false;
    if (!driver.opened) {
        if (!driver.finder->Open(model->comm_params)) {
            driver.status = CZR_NuboDevice::kStatusNotFound;
            return false;
        }
        driver.opened = 1;
    }
    if (remote)
        driver.networkTransport = driver.finder->GetNetworkTransport();
    driver.outBuffer = start();
    driver.Flush();
    if (driver.progress) {
        driver.progress->SetTextById(CZR_NuboDevice::kTextCutting);
        driver.progress->SetCancelAllowed(true);
    }
    driver.SendPaths(driver.progress);
    if (remote)
        driver.WaitForRemoteDone();
    const bool sent = driver.status == CZR_NuboDevice::kStatusOk;
    driver.Close();
    return sent;
}

bool CZR_NuboDeviceAnaGraph::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    m_writeFailed = false;
    return RunPlainJob(settings, jobProgress, true, [this]() {
        CZR_NuboCutterSettings* model = GetSettings();
        if (model && model->use_software_speedforce) {
            SetOut("IN;PA;US%d;VS%d;!FS%d;", cutSpeed, cutSpeed, cutPressure);
            return outBuffer;
        }
        return std::string("IN;PA;");
    });
}

// ---- ASC365 --------------------------------------------------------------------------------------

CZR_NuboDeviceAsc365::CZR_NuboDeviceAsc365()
{
    finder = &asc365Finder;
}

CZR_NuboDeviceAsc365::~CZR_NuboDeviceAsc365()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceAsc365::BeginCommands()
{
    lastX = lastY = 0;
    cutSpeed = 97;
    outBuffer = ";:H A L0 ECN U ";
    Flush();
}

void CZR_NuboDeviceAsc365::EndCommands(int32_t flags)
{
    if (!finder || !finder->HasTransport())
        return;
    outBuffer += flags ? "U0,0 UF @ " : " UF @ ";
    Flush();
}

void CZR_NuboDeviceAsc365::PenUp(int32_t x, int32_t y)
{
    WritePenUp(x, y, "U", " ", SinglePenRule(false));
}

void CZR_NuboDeviceAsc365::PenDown(int32_t x, int32_t y)
{
    WritePenDown(x, y, "D", " ", SinglePenRule(false));
}

bool CZR_NuboDeviceAsc365::TestCut(CZR_NuboDocument* testDocument)
{
    document = testDocument;
    m_writeFailed = false;
    return RunTestTexts(*this, {";:H A L0 ECN U ", "U0,500 ", "U0,0 U F @"}, false);
}

bool CZR_NuboDeviceAsc365::DrawCalibrationCross()
{
    CrossAround(lastX, lastY, lastX, lastY);
    Flush();
    outBuffer = " U F @ ";
    Flush();
    WaitForTravelHome(crossX, crossY, 2000.0);
    Flush();
    return true;
}

bool CZR_NuboDeviceAsc365::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    m_writeFailed = false;
    return RunPlainJob(settings, jobProgress, false, []() { return std::string(";:H A L0 ECN U "); });
}
