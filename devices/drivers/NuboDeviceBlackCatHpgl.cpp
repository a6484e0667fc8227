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
    if (!commandsBegun)
        return;
    commandsBegun = 0;
    if (!finder || !finder->HasTransport())
        return;
    outBuffer = flags ? "U0,0;!PG; " : "!PG; ";
    Flush();
}

void CZR_NuboDeviceBlackCatHpgl::JogYPlus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyYPlus(stepIndex);
}

void CZR_NuboDeviceBlackCatHpgl::JogYMinus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyYMinus(stepIndex);
}

void CZR_NuboDeviceBlackCatHpgl::JogXPlus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyXPlus(stepIndex);
}

void CZR_NuboDeviceBlackCatHpgl::JogXMinus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyXMinus(stepIndex);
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
    ResetCutCorrection();
    int32_t dX = 0, dY = 0;
    if (!MarkDistances(marks, &dX, &dY))
        return false;
    const bool turned = PageTurned();
    const int32_t p = turned ? dY : dX;
    const int32_t q = turned ? dX : dY;
    outBuffer = Model() == kCougarPro ? "CO TB;SN1,1;!1:0,0;" : ":TB;SN1,1;!1:0,0;";
    AppendOut("!2:%d,%d;!3:%d,%d;!4:%d,%d;", p, 0, 0, q, p, q);
    Flush();
    return true;
}

bool CZR_NuboDeviceBlackCatHpgl::ReadRegMarksResult(CZR_NuboRegMarksBase* marks)
{
    outBuffer = Model() == kCougarPro ? "CO OZ;" : ":OZ;";
    Flush();
    std::string fields[5];
    if (!ReadMarkReply(fields) || fields[4] != "!OK")
        return false;
    auto* positioned = dynamic_cast<CZR_NuboRegMarks*>(marks);
    if (!positioned || !cutter || !document)
        return false;
    double first = 0.0, second = 0.0;
    document->GetMaterialSize(first, second);
    // The material as stored, whichever way the page lies.
    if (document->GetOrientation() == kMatVertical)
        std::swap(first, second);
    const double x0 = cutter->DocToDeviceX(second * 96.0);
    const double y0 = cutter->DocToDeviceY(first * 96.0);
    const bool turned = PageTurned();
    // Field n of the reply fills measured mark turnedTarget[n] or plainTarget[n] (0-based).
    static constexpr int turnedTarget[4] = {3, 1, 0, 2};
    static constexpr int plainTarget[4] = {1, 0, 2, 3};
    for (int n = 0; n < 4; ++n) {
        int32_t a = 0, b = 0;
        const std::string text = fields[n] + ";";
        if (!ParseMarkReply(text.c_str(), &a, &b))
            return false;
        if (turned)
            positioned->measured[turnedTarget[n]] = {static_cast<double>(TruncateToDevice(x0 - b)),
                                                     static_cast<double>(TruncateToDevice(y0 - a))};
        else
            positioned->measured[plainTarget[n]] = {static_cast<double>(TruncateToDevice(y0 - a)),
                                                    static_cast<double>(b)};
    }
    return true;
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
