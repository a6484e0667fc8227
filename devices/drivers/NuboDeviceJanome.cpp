#include "devices/drivers/NuboDeviceJanome.h"

#include "core/AppFolders.h"
#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kTestCutPauseMs = 1000;
constexpr int32_t kCrossHalf = 100;
// The speed the begin text asks for, in millimetres per second.
constexpr int32_t kBeginSpeed = 500;
const char* const kStart = ";:H A L0 ECN U ";

// A decimal number between blanks, nothing else.
bool ParseNumber(const std::string& text, int32_t* value)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    auto [stop, error] = std::from_chars(first, last, *value);
    return error == std::errc() && stop == last;
}

} // namespace

CZR_NuboDeviceJanome::CZR_NuboDeviceJanome()
{
    finder = &janomeFinder;
    opened = 0;
    chunkSize = 32;
}

CZR_NuboDeviceJanome::~CZR_NuboDeviceJanome()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceJanome::FindDevice()
{
    lastX = lastY = 0;
    // Faster than 19 the formula's base turns negative, whose fractional powers are not numbers:
    // such speeds pace as the base 1 does, steadily.
    paceBase = (19.0 - cutSpeed) / 9.0;
    if (cutSpeed > 19)
        paceBase = 1.0;
    paceExponent = 0.0;
    if (!finder || !finder->FindDevice(cutter))
        return false;
    bleConnection = finder->HasBluetoothLE() ? 1 : 0;
    return true;
}

bool CZR_NuboDeviceJanome::ParseBleSettings(const std::string& text, int32_t* piece, int32_t* spacing)
{
    const size_t first = text.find(';');
    if (first == std::string::npos)
        return false;
    const size_t second = text.find(';', first + 1);
    const std::string pieceText = text.substr(0, first);
    const std::string spacingText =
        text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    int32_t p = 0, s = 0;
    if (!ParseNumber(pieceText, &p) || !ParseNumber(spacingText, &s))
        return false;
    if (p < 1 || p > kLargestPiece || s < 0 || s > kLongestBleSpacingMs)
        return false;
    *piece = p;
    *spacing = s;
    return true;
}

void CZR_NuboDeviceJanome::LoadBleSettings()
{
    bleConnection = finder && finder->HasBluetoothLE() ? 1 : 0;
    if (!bleConnection)
        return;
    const FilePath& folder = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs];
    if (folder.IsEmpty())
        return;
    FilePath file;
    file.JoinFolder(u"BLE.txt", folder);
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    // A missing or unreadable file keeps the pacing as it is.
    if (nubo::system::ReadFileBytes(file.GetNativePath(), data, size) != 0 || !data)
        return;
    const std::string text(reinterpret_cast<const char*>(data.get()), std::min<size_t>(size, 64));
    int32_t piece = 0, spacing = 0;
    if (ParseBleSettings(text, &piece, &spacing)) {
        pace3 = piece;
        pace2 = spacing;
    }
}

void CZR_NuboDeviceJanome::FlushPaced(bool force, bool final)
{
    if (!bleConnection) {
        if (force || outBuffer.size() >= static_cast<size_t>(std::max(chunkSize, 1)))
            FlushOneWrite(0);
        return;
    }
    // Whole pieces with the spacing after each; a cancel or a cutter that stopped taking data
    // ends the flush, keeping what was not sent.
    const size_t piece = static_cast<size_t>(std::max(pace3, 1));
    const size_t whole = outBuffer.size() / piece * piece;
    std::string rest = outBuffer.substr(whole);
    outBuffer.resize(whole);
    const bool sent = WritePieces(piece, pace2);
    outBuffer += rest;
    if (sent && final && !outBuffer.empty())
        WritePieces(outBuffer.size(), 0);
    pace2 = static_cast<int32_t>(std::pow(paceBase, paceExponent) + pace1);
    paceExponent += 0.01;
    if (pace2 > kLongestSpacingMs)
        paceExponent = 0.0;
}

void CZR_NuboDeviceJanome::WritePaced(bool up, int32_t x, int32_t y, int32_t sign)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    if (up) {
        FlushPaced(true, false);
        AppendPenText("U", sign * sentX, sentY, ";");
        FlushPaced(true, false);
        lastDownX = lastDownY = kNoPoint;
        penDownCount = 0;
        return;
    }
    if (std::llabs(static_cast<int64_t>(lastDownX) - sentX) <= kPenDownThreshold &&
        std::llabs(static_cast<int64_t>(lastDownY) - sentY) <= kPenDownThreshold)
        return;
    AppendPenText(penDownCount == 0 ? "D" : ",", sign * sentX, sentY, " ");
    FlushPaced(false, false);
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
    TakeIntoExtent(sentX, sentY);
}

void CZR_NuboDeviceJanome::PenUp(int32_t x, int32_t y)
{
    WritePaced(true, x, y, -1);
}

void CZR_NuboDeviceJanome::PenDown(int32_t x, int32_t y)
{
    WritePaced(false, x, y, -1);
}

void CZR_NuboDeviceJanome::BeginCommands()
{
    commandsBegun = 1;
    lastX = lastY = 0;
    const int32_t speed = cutter ? cutter->SpeedValueToStep(kBeginSpeed) : kBeginSpeed;
    outBuffer = ";:H A L0 ECN U P1;";
    FlushPaced(true, false);
    SetOut("US%d;VS%d;", speed, speed);
    FlushPaced(true, false);
}

void CZR_NuboDeviceJanome::EndCommands(int32_t flags)
{
    if (!commandsBegun)
        return;
    commandsBegun = 0;
    if (!finder || !finder->HasTransport())
        return;
    outBuffer = (flags & 1) ? "U0,0;!PG; " : "!PG; ";
    FlushPaced(true, false);
}

void CZR_NuboDeviceJanome::BeginForJog()
{
    if (!commandsBegun)
        BeginCommands();
}

void CZR_NuboDeviceJanome::JogYPlus(int32_t stepIndex)
{
    BeginForJog();
    JogBodyYMinus(stepIndex);
}

void CZR_NuboDeviceJanome::JogYMinus(int32_t stepIndex)
{
    BeginForJog();
    JogBodyYPlus(stepIndex);
}

void CZR_NuboDeviceJanome::JogXPlus(int32_t stepIndex)
{
    BeginForJog();
    JogBodyXMinus(stepIndex);
}

void CZR_NuboDeviceJanome::JogXMinus(int32_t stepIndex)
{
    BeginForJog();
    JogBodyXPlus(stepIndex);
}

void CZR_NuboDeviceJanome::MoveHeadFromOrigin(int32_t x, int32_t y)
{
    const CalibrationOffset& offset = GetCalibrationOffset();
    PenUp(x + offset.calX.load(), y + offset.calY.load());
}

bool CZR_NuboDeviceJanome::TestCut(CZR_NuboDocument* testDocument)
{
    document = testDocument;
    m_writeFailed = false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    if (!FindDevice() || !finder->Open(model->comm_params)) {
        status = kStatusNotFound;
        return false;
    }
    opened = 1;
    LoadBleSettings();
    networkTransport = finder->GetNetworkTransport();
    outBuffer = kStart;
    FlushPaced(true, false);
    outBuffer += "PU0,500;";
    FlushPaced(true, false);
    outBuffer += "PU0,0;";
    FlushPaced(true, false);
    outBuffer += " !PG;";
    FlushPaced(true, true);
    WaitForRemoteDone();
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

bool CZR_NuboDeviceJanome::DrawCalibrationCross()
{
    const int32_t cx = lastX, cy = lastY;
    crossX = cx;
    crossY = cy;
    PenUp(cx - kCrossHalf, cy);
    PenDown(cx + kCrossHalf, cy);
    PenUp(cx, cy - kCrossHalf);
    PenDown(cx, cy + kCrossHalf);
    PenUp(cx, cy);
    FlushPaced(true, false);
    return true;
}

bool CZR_NuboDeviceJanome::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    ResetMarkState(marks);
    int32_t dX = 0, dY = 0;
    if (!MarkDistances(marks, &dX, &dY))
        return false;
    if (PageTurned())
        std::swap(dX, dY);
    outBuffer = ":TB;SN1,1;!1:0,0;";
    AppendOut("!2:%d,%d;!3:%d,%d;!4:%d,%d;", dX, 0, 0, dY, dX, dY);
    FlushPaced(true, false);
    return true;
}

bool CZR_NuboDeviceJanome::ReadRegMarksResult(CZR_NuboRegMarksBase* marks)
{
    outBuffer = ":OZ;";
    FlushPaced(true, false);
    // The reply ends on a cancel and after a bounded silence, whatever the cutter does. The
    // cutter measures on the material as it lies in the machine, so the material's sides are
    // taken as stored, whichever way the page is turned (as the other sensor cutters do).
    return ReadSensorMarks(marks);
}

bool CZR_NuboDeviceJanome::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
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
    if (!BuildJob(document, progress))
        return false;
    if (!opened) {
        if (!finder->Open(model->comm_params)) {
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    LoadBleSettings();
    networkTransport = finder->GetNetworkTransport();
    if (model->use_software_speedforce)
        SetOut(";:H A L0 ECN U P1;US%d;VS%d;!FS%d;", cutSpeed, cutSpeed, cutPressure);
    else
        outBuffer = kStart;
    FlushPaced(true, false);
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

void CZR_NuboDeviceJanome::FinishJob()
{
    CZR_NuboDeviceHpglBodies::FinishJob();
    FlushPaced(true, true);
}
