#include "devices/drivers/NuboDeviceBlackCatHpgl.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "geometry/path/CutCorrection.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr int kTestCutPauseMs = 1000;
constexpr int32_t kLynx = 1;
constexpr int32_t kCougarPlus = 2;
constexpr int32_t kCougarPro = 3;

} // namespace

CZR_NuboDeviceBlackCatHpgl::CZR_NuboDeviceBlackCatHpgl()
{
    finder = &blackCatFinder;
    crossOffsetX = kCrossOffset;
    crossOffsetY = kCrossOffset;
    opened = 0;
}

CZR_NuboDeviceBlackCatHpgl::~CZR_NuboDeviceBlackCatHpgl()
{
    Close();
    finder = nullptr;
}

int32_t CZR_NuboDeviceBlackCatHpgl::Model() const
{
    return cutter ? cutter->current_model : 0;
}

std::string CZR_NuboDeviceBlackCatHpgl::StartText() const
{
    const int32_t model = Model();
    return model == kCougarPlus || model == kCougarPro ? "CO;:H A L0 ECN U " : ";:H A L0 ECN U PA;";
}

bool CZR_NuboDeviceBlackCatHpgl::Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress)
{
    if (opened)
        return true;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    document = jobDocument;
    sending = 0;
    SetProgress(jobProgress);
    status = kStatusOk;
    m_writeFailed = false;
    TakeToolValues();
    if (!FindDevice() || !finder->Open(model->comm_params)) {
        status = kStatusNotFound;
        return false;
    }
    opened = 1;
    return true;
}

void CZR_NuboDeviceBlackCatHpgl::BeginCommands()
{
    commandsBegun = 1;
    lastX = lastY = 0;
    outBuffer = StartText();
    if (document) {
        cutSpeed = Model() == kLynx ? 8 : 97;
        AppendOut("P1;US%d;", cutSpeed);
    }
    Flush();
}

void CZR_NuboDeviceBlackCatHpgl::EndCommands(int32_t flags)
{
    EndCommandsWithPageEnd(flags);
}

void CZR_NuboDeviceBlackCatHpgl::PenUp(int32_t x, int32_t y)
{
    PenRule rule;
    rule.upTakesExtent = false;
    WritePenUp(x, y, "U", ";", rule);
}

void CZR_NuboDeviceBlackCatHpgl::PenDown(int32_t x, int32_t y)
{
    PenRule rule;
    rule.pierceSendsAll = false;
    WritePenDown(x, y, "D", ";", rule);
}

bool CZR_NuboDeviceBlackCatHpgl::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    return SendSensorMarkSearch(Model() == kCougarPro ? "CO TB;SN1,1;!1:0,0;" : ":TB;SN1,1;!1:0,0;", marks);
}

bool CZR_NuboDeviceBlackCatHpgl::ReadRegMarksResult(CZR_NuboRegMarksBase* marks)
{
    outBuffer = Model() == kCougarPro ? "CO OZ;" : ":OZ;";
    Flush();
    return ReadSensorMarks(marks);
}

void CZR_NuboDeviceBlackCatHpgl::ComputeOrigin()
{
    CZR_NuboDeviceHpglBodies::ComputeOrigin();
    CZR_NuboCutterSettings* model = GetSettings();
    if (Model() == kCougarPro && regMarkMode && model) {
        originX += model->laser_offsety;
        originY -= model->laser_offsetx;
    }
}

bool CZR_NuboDeviceBlackCatHpgl::DrawCalibrationCross()
{
    const int32_t heldX = lastX, heldY = lastY;
    CrossAround(lastX + crossOffsetX, lastY + crossOffsetY, heldX, heldY);
    outBuffer = "U0,0;!PG;";
    Flush();
    WaitForTravelHome(crossX, crossY, 4000.0);
    outBuffer = StartText();
    Flush();
    return true;
}

bool CZR_NuboDeviceBlackCatHpgl::TestCut(CZR_NuboDocument* testDocument)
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
    networkTransport = finder->GetNetworkTransport();
    for (const std::string& text :
         {StartText(), std::string("PU0,500;"), std::string("PU0,0;"), std::string(" !PG;")}) {
        outBuffer = text;
        Flush();
    }
    WaitForRemoteDone();
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

bool CZR_NuboDeviceBlackCatHpgl::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    return RunPlainJob(settings, jobProgress, true, [this]() {
        std::string start = StartText();
        CZR_NuboCutterSettings* model = GetSettings();
        if (model && model->use_software_speedforce) {
            SetOut("P1;US%d;VS%d;!FS%d;", cutSpeed, cutSpeed, cutPressure);
            start += outBuffer;
        }
        return start;
    });
}
