#include "devices/drivers/NuboDeviceSilverBullet.h"

#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/finder/NuboUsbBase.h"

namespace {

constexpr double kCrossWaitMs = 4000.0;
// A cut pass whose flags hold this value sends no speed of its own.
constexpr int32_t kPassKeepsSpeed = 2;

CZR_NuboDeviceHpglBodies::PenRule SilverBulletRule()
{
    CZR_NuboDeviceHpglBodies::PenRule rule;
    rule.pierceSendsAll = true;
    rule.upTakesExtent = true;
    rule.append = false;
    return rule;
}

} // namespace

CZR_NuboDeviceSilverBullet::CZR_NuboDeviceSilverBullet()
{
    finder = &silverBulletFinder;
}

CZR_NuboDeviceSilverBullet::~CZR_NuboDeviceSilverBullet()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceSilverBullet::IsPlatinumPro() const
{
    return cutter && cutter->current_model == kPlatinumPro;
}

const char* CZR_NuboDeviceSilverBullet::StartText() const
{
    return IsPlatinumPro() ? "IN;PA;" : ";:H A L0 ECN U PA;";
}

void CZR_NuboDeviceSilverBullet::BeginCommands()
{
    lastX = lastY = 0;
    const int32_t speed = cutter ? cutter->SpeedValueToStep(kTravelSpeed) : kTravelSpeed;
    outBuffer = StartText();
    AppendOut("US%d;", speed);
    moveSpeed = cutSpeed = speed;
    Flush();
}

void CZR_NuboDeviceSilverBullet::EndCommands(int32_t flags)
{
    if (!finder || !finder->HasTransport())
        return;
    if (flags & 1)
        outBuffer = IsPlatinumPro() ? "SP1;U0,0;!PG;" : "U0,0;!PG; ";
    else
        outBuffer = "!PG; ";
    Flush();
}

void CZR_NuboDeviceSilverBullet::PenUp(int32_t x, int32_t y)
{
    WritePenUp(x, y, "U", ";", SilverBulletRule());
}

void CZR_NuboDeviceSilverBullet::PenDown(int32_t x, int32_t y)
{
    WritePenDown(x, y, "D", ";", SilverBulletRule());
}

void CZR_NuboDeviceSilverBullet::SelectTool(int32_t tool)
{
    CZR_NuboCutterSettings* model = GetSettings();
    CZR_NuboCutterSettingsToolData* data = model && IsPlatinumPro() ? model->GetTool(tool) : nullptr;
    if (!data)
        return;
    // The knife leaves the material before the holder changes.
    if (penDownCount > 0)
        AppendPenText("U", lastDownX, lastDownY, ";");
    currentTool = tool + 1;
    AppendOut("SP%d;", tool + 1);
    if (model->use_software_speedforce)
        AppendOut("US%d;VS%d;!FS%d;", data->move_speed, data->speed, data->pressure);
    Flush();
}

void CZR_NuboDeviceSilverBullet::SetToolParams(int32_t speedA, int32_t speedB, int32_t pressure)
{
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model || !model->use_software_speedforce)
        return;
    AppendOut("US%d;VS%d;!FS%d;", speedA, speedB, pressure);
    Flush();
}

void CZR_NuboDeviceSilverBullet::FinishJob()
{
    if (IsPlatinumPro() && currentTool != 1)
        SelectTool(0);
    CZR_NuboDeviceHpglBodies::FinishJob();
}

void CZR_NuboDeviceSilverBullet::TerminateAndFlush()
{
    outBuffer += ";";
    Flush();
}

void CZR_NuboDeviceSilverBullet::MoveHeadFromOrigin(int32_t x, int32_t y)
{
    const CalibrationOffset& offset = GetCalibrationOffset();
    const int32_t calX = offset.calX.load(), calY = offset.calY.load();
    if (IsPlatinumPro())
        PenUp(x - calX, y - calY);
    else
        PenUp(x + calX, y - calY);
}

bool CZR_NuboDeviceSilverBullet::DrawCalibrationCross()
{
    const int32_t speed = cutter ? cutter->SpeedValueToStep(kTravelSpeed) : kTravelSpeed;
    moveSpeed = cutSpeed = speed;
    CrossAround(lastX, lastY, lastX, lastY);
    Flush();
    outBuffer = "U0,0;!PG;";
    Flush();
    // Bounded, and cut short by a cancel, whatever the speed says.
    WaitForTravelHome(crossX, crossY, kCrossWaitMs);
    outBuffer = StartText();
    Flush();
    return true;
}

bool CZR_NuboDeviceSilverBullet::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    StartJobLog(u"SilverBullet");
    return RunPlainJob(settings, jobProgress, true, [this]() {
        outBuffer = StartText();
        CZR_NuboCutterSettings* model = GetSettings();
        const bool passKeepsSpeed = cutPass && cutPass->flags == kPassKeepsSpeed;
        if (!IsPlatinumPro() && model && model->use_software_speedforce && !passKeepsSpeed)
            AppendOut("US%d;VS%d;!FS%d;", moveSpeed, cutSpeed, cutPressure);
        return outBuffer;
    });
}

bool CZR_NuboDeviceSilverBullet::TestCut(CZR_NuboDocument* testDocument)
{
    StartJobLog(u"SilverBullet");
    return TestCutWithTexts(testDocument, {StartText(), "PU0,500;", "PU0,0;", " !PG;"});
}
