#include "devices/drivers/NuboDeviceIoline.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/finder/NuboUsbBase.h"

#include <cstdlib>

namespace {

constexpr int kTestCutPauseMs = 1000;
const char* const kStart = ";:H A L0 ECN U ";

} // namespace

// ---- Ioline --------------------------------------------------------------------------------------

CZR_NuboDeviceIoline::CZR_NuboDeviceIoline()
{
    finder = &iolineFinder;
}

CZR_NuboDeviceIoline::~CZR_NuboDeviceIoline()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceIoline::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    return RunGoldcutJob(settings, jobProgress, u"Ioline");
}

void CZR_NuboDeviceIoline::AdjustOriginForMarks()
{
    const CalibrationOffset& offset = GetCalibrationOffset();
    originX -= offset.calX.load();
    originY -= offset.calY.load();
}

// ---- KingCut -------------------------------------------------------------------------------------

CZR_NuboDeviceKingCut::CZR_NuboDeviceKingCut()
{
    finder = &kingCutFinder;
}

CZR_NuboDeviceKingCut::~CZR_NuboDeviceKingCut()
{
    Close();
    finder = nullptr;
}

// ---- Katana --------------------------------------------------------------------------------------

CZR_NuboDeviceKatana::CZR_NuboDeviceKatana()
{
    finder = &katanaFinder;
}

CZR_NuboDeviceKatana::~CZR_NuboDeviceKatana()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceKatana::BeginCommands()
{
    lastX = lastY = 0;
    cutSpeed = 97;
    SetOut(";:H A L0 ECN U P1;US%d;", 97);
    Flush();
}

void CZR_NuboDeviceKatana::EndCommands(int32_t flags)
{
    if (!finder || !finder->HasTransport())
        return;
    outBuffer = flags ? "U0,0 UF @ " : " UF @ ";
    Flush();
}

void CZR_NuboDeviceKatana::PenUp(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    SetPenText(penDownCount > 0 ? " U" : "U", sentX, sentY, " ");
    Flush();
    TakeIntoExtent(sentX, sentY);
    lastDownX = lastDownY = kNoPoint;
    penDownCount = 0;
}

void CZR_NuboDeviceKatana::PenDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    if (std::llabs(static_cast<int64_t>(lastDownX) - sentX) <= kPenDownThreshold &&
        std::llabs(static_cast<int64_t>(lastDownY) - sentY) <= kPenDownThreshold)
        return;
    // Pen-down points after the first continue one list.
    SetPenText(penDownCount > 0 ? "," : "D", sentX, sentY, "");
    Flush();
    TakeIntoExtent(sentX, sentY);
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
}

bool CZR_NuboDeviceKatana::TestCut(CZR_NuboDocument* testDocument)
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
    for (const char* text : {kStart, "U0,500 ", "U0,0 ", "U F @ "}) {
        outBuffer = text;
        Flush();
    }
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

bool CZR_NuboDeviceKatana::DrawCalibrationCross()
{
    CrossAround(lastX, lastY, lastX, lastY);
    Flush();
    outBuffer = "U0,0;!PG;";
    Flush();
    WaitForTravelHome(crossX, crossY, 2000.0);
    outBuffer = kStart;
    Flush();
    return true;
}

bool CZR_NuboDeviceKatana::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    return RunPlainJob(settings, jobProgress, false, [this]() {
        CZR_NuboCutterSettings* model = GetSettings();
        if (model && model->use_software_speedforce) {
            SetOut(";:H A L0 ECN U P1;US%d;VS%d;!FS%d;", cutSpeed, cutSpeed, cutPressure);
            return outBuffer;
        }
        return std::string(kStart);
    });
}
