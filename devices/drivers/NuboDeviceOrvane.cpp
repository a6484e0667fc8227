#include "devices/drivers/NuboDeviceOrvane.h"

#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/finder/NuboUsbBase.h"
#include "geometry/path/CutCorrection.h"

#include <cstdlib>

namespace {

const char* const kDmplStart = ";:H A L0 ECN U ";
constexpr int kEndPauseMs = 2000;
constexpr int32_t kJobChunk = 64;
constexpr int kJobPacingMs = 10;
constexpr int32_t kBufferedChunk = 1024;
// Pen-down points within one unit of the last one are dropped.
constexpr int32_t kOrvanePenThreshold = 1;

// A path point half a unit up, then toward zero.
int32_t HalfUp(double value)
{
    return TruncateToDevice(value + 0.5);
}

struct FamilyTexts {
    const char* penUp;
    const char* penUpTail;
    const char* penDown;
    const char* penDownTail;
    const char* jobStart;
};

const FamilyTexts& TextsOf(CZR_NuboDeviceOrvane::Family family)
{
    static const FamilyTexts kTexts[] = {
        {"PU", ";", "PD", ";", "IN;PA;PU;"}, // H
        {"U", " ", "D", " ", kDmplStart}, // D1
        {"PU", ";", "PD", ";", kDmplStart}, // S
        {"U", " ", "D", " ", "IN;PA;"}, // D3
        {"U", " ", "D", " ", kDmplStart}, // D
        {"U", ";", "D", ";", "IN;PA;"}, // A
        {"PU", ";", "PD", ";", kDmplStart}, // T
    };
    return kTexts[family];
}

} // namespace

CZR_NuboDeviceOrvane::CZR_NuboDeviceOrvane()
{
    finder = &orvaneFinder;
    crossOffsetX = kCrossOffset;
    crossOffsetY = kCrossOffset;
    refinedScan = true;
    fixedSensitivity = -1;
}

CZR_NuboDeviceOrvane::~CZR_NuboDeviceOrvane()
{
    Close();
    finder = nullptr;
}

int32_t CZR_NuboDeviceOrvane::Model() const
{
    return cutter ? cutter->current_model : -1;
}

bool CZR_NuboDeviceOrvane::IsTorrin3() const
{
    return Model() == kTorrin3 || Model() == kTorrin3SE;
}

CZR_NuboDeviceOrvane::Family CZR_NuboDeviceOrvane::GetFamily() const
{
    static constexpr Family kByModel[] = {kFamilyH, kFamilyD1, kFamilyS, kFamilyD3, kFamilyD,
                                          kFamilyD, kFamilyS,  kFamilyA, kFamilyH,  kFamilyT,
                                          kFamilyH, kFamilyH,  kFamilyH, kFamilyH,  kFamilyS};
    const int32_t model = Model();
    return model >= 0 && model < static_cast<int32_t>(std::size(kByModel)) ? kByModel[model] : kFamilyD;
}

void CZR_NuboDeviceOrvane::FlushChunks(bool force)
{
    const size_t chunk = static_cast<size_t>(std::max(chunkSize, 1));
    if (outBuffer.empty() || (!force && outBuffer.size() < chunk))
        return;
    if (outputFile) {
        WriteToFile();
        return;
    }
    if (force) {
        WritePieces(chunk, pacingMs);
        if (m_writeFailed)
            outBuffer.clear();
        return;
    }
    // Only whole chunks leave; the rest waits for the next pen command.
    const size_t whole = outBuffer.size() / chunk * chunk;
    std::string rest = outBuffer.substr(whole);
    outBuffer.resize(whole);
    WritePieces(chunk, pacingMs);
    outBuffer += rest;
}

void CZR_NuboDeviceOrvane::BeginCommands()
{
    lastX = lastY = 0;
    switch (GetFamily()) {
    case kFamilyH:
        outBuffer = "IN;PA;PU;";
        Flush();
        break;
    case kFamilyD1:
        outBuffer = kDmplStart;
        Flush();
        outBuffer = "U0,0 ";
        Flush();
        for (int i = 0; i < 10; ++i) {
            outBuffer = "U0,100 ";
            Flush();
        }
        outBuffer = "U0,0 ";
        Flush();
        break;
    case kFamilyT:
        break;
    default:
        outBuffer = kDmplStart;
        Flush();
        break;
    }
    commandsBegun = 1;
}

void CZR_NuboDeviceOrvane::EndCommands(int32_t flags)
{
    jogPositionX = jogPositionY = 0;
    if (!commandsBegun)
        return;
    const Family family = GetFamily();
    const bool home = flags & 1;
    const bool remember = !home && (flags & 2);
    if (remember && (family == kFamilyH || family == kFamilyS || family == kFamilyA || family == kFamilyT)) {
        jogPositionX = lastX;
        jogPositionY = lastY;
    }
    switch (family) {
    case kFamilyH:
        outBuffer += home ? "PU0,0;PG;" : "PG;";
        break;
    case kFamilyS:
        outBuffer = home ? "U0,0;!PG; " : remember ? "!PG;" : "!PG; ";
        break;
    case kFamilyA:
        outBuffer = home ? "U0,0;@; " : remember ? "@;" : "@; ";
        break;
    case kFamilyT:
        if (home)
            MoveT(0, 0);
        return;
    default:
        outBuffer = home ? "U0,0 U F @ " : "U F @ ";
        break;
    }
    Flush();
    Sleep(kEndPauseMs);
}

void CZR_NuboDeviceOrvane::PenUp(int32_t x, int32_t y)
{
    const FamilyTexts& texts = TextsOf(GetFamily());
    lastX = x;
    lastY = y;
    AppendPenText(texts.penUp, SentX(x), SentY(y), texts.penUpTail);
    lastDownX = lastDownY = kNoPoint;
    penDownCount = 0;
    FlushChunks(!bufferOutput);
}

void CZR_NuboDeviceOrvane::PenDown(int32_t x, int32_t y)
{
    const FamilyTexts& texts = TextsOf(GetFamily());
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    if (std::llabs(static_cast<int64_t>(lastDownX) - sentX) <= kOrvanePenThreshold &&
        std::llabs(static_cast<int64_t>(lastDownY) - sentY) <= kOrvanePenThreshold)
        return;
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
    TakeIntoExtent(sentX, sentY);
    AppendPenText(texts.penDown, sentX, sentY, texts.penDownTail);
    FlushChunks(!bufferOutput);
}

void CZR_NuboDeviceOrvane::MoveT(int32_t x, int32_t y)
{
    outBuffer = kDmplStart;
    Flush();
    PenUp(x - lastX, y - lastY);
    outBuffer = "!PG;";
    Flush();
    lastX = x;
    lastY = y;
}

void CZR_NuboDeviceOrvane::JogTo(int32_t x, int32_t y)
{
    if (GetFamily() == kFamilyT)
        MoveT(x, y);
    else
        PenUp(x, y);
    Flush();
}

void CZR_NuboDeviceOrvane::MoveHead(int32_t x, int32_t y)
{
    PenUp(x, y);
    Flush();
}

bool CZR_NuboDeviceOrvane::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    chunkSize = kJobChunk;
    pacingMs = kJobPacingMs;
    bufferOutput = 0;
    const int32_t model = Model();
    DmplJobStyle style;
    style.logWord = u"Orvane";
    style.start = TextsOf(GetFamily()).jobStart;
    style.beforeStart = [this, model]() {
        if (regMarkMode && model == kLazora3) {
            if (CZR_NuboCutterSettings* current = GetSettings())
                ReadRegMarks(current->GetRegMarks());
        }
        if (model == kLazora3 || model == kSC2) {
            chunkSize = kBufferedChunk;
            bufferOutput = 1;
            if (model == kSC2)
                pacingMs = 0;
        }
    };
    return RunDmplJob(settings, jobProgress, style);
}

bool CZR_NuboDeviceOrvane::SendPaths(CZR_NuboProgress*)
{
    if (regMarkMode) {
        originX -= jogPositionX;
        originY -= jogPositionY;
    }
    if (!SendGeometricCopies(&HalfUp, true, true))
        return status == kStatusOk;
    if (status != kStatusOk) {
        Flush();
        return false;
    }
    CZR_NuboCutterSettings* model = GetSettings();
    const int32_t afterCut = model ? model->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    const Family family = GetFamily();
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing) {
        outBuffer += family == kFamilyH                         ? ";PG;"
                     : family == kFamilyS || family == kFamilyT ? "!PG;"
                     : family == kFamilyA                       ? "@;"
                                                                : " U F @ ";
    } else {
        int32_t x = 0;
        if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance && model && cutter)
            x = TruncateToDevice(maxX + cutter->DocToDeviceY(model->aftercut_advance * 96.0));
        switch (family) {
        case kFamilyH:
            AppendOut("PU%d,%d;PG;", x, 0);
            break;
        case kFamilyS:
        case kFamilyT:
            PenUp(x, 0);
            outBuffer += "!PG;";
            break;
        case kFamilyA:
            PenUp(x, 0);
            outBuffer += "@;";
            break;
        default:
            AppendOut("U%d,%d U F @ ", x, 0);
            break;
        }
    }
    Flush();
    return status == kStatusOk;
}

bool CZR_NuboDeviceOrvane::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    if (IsTorrin3())
        return ScanMarkFrame(marks);
    ResetCutCorrection();
    if (CZR_NuboCutterSettings* model = GetSettings())
        model->head_offset_x = model->head_offset_y = 0;
    int32_t dX = 0, dY = 0;
    if (!marks || !MarkDistances(marks, &dX, &dY))
        return false;
    // The frame's width and height as the cutter sees the mat.
    const bool turned = PageTurned();
    SetOut("TB25,%d,%d;CT1;", turned ? dX : dY, turned ? dY : dX);
    Flush();
    return true;
}

bool CZR_NuboDeviceOrvane::TestCut(CZR_NuboDocument* testDocument)
{
    switch (GetFamily()) {
    case kFamilyH:
        return TestCutWithTexts(testDocument, {"IN;PA;PU;", "PU0,500;", "PU0,0;PG;"});
    case kFamilyD1:
        return TestCutWithTexts(testDocument, {kDmplStart, "U0,500 ", "U0,0 ", "U F @ U "});
    case kFamilyS:
        return TestCutWithTexts(testDocument, {kDmplStart, "PU0,500;", "PU0,0;", " !PG;"});
    case kFamilyA:
        return TestCutWithTexts(testDocument, {"IN;PA;", "U0,500;", "U0,0;", "@;"});
    case kFamilyT:
        return TestCutWithTexts(testDocument, {kDmplStart, " PU0,500;", " PU0,0;", " !PG;"});
    default:
        return TestCutWithTexts(testDocument, {";:H A L0 ECN U V10 ", "U0,500 ", "U0,0 ", "U F @ U "});
    }
}

void CZR_NuboDeviceOrvane::AdjustOriginForMarks()
{
    if (!regMarkMode)
        return;
    CZR_NuboCutterSettings* model = GetSettings();
    CZR_NuboRegMarksBase* marks = model ? model->GetRegMarks() : nullptr;
    if (Model() == kLazora3) {
        if (marks)
            OriginFromMarkFrame(*this);
        return;
    }
    if (!IsTorrin3()) {
        OriginBackByCalibration();
        return;
    }
    if (marks) {
        OriginFromMarkFrame(*this);
        if (auto* positioned = dynamic_cast<CZR_NuboRegMarks*>(marks)) {
            const PointD& second = positioned->expected[1];
            const PointD& secondMeasured = positioned->measured[1];
            const PointD& fourth = positioned->expected[3];
            const PointD& fourthMeasured = positioned->measured[3];
            if (PageTurned()) {
                originX -= TruncateToDevice(fourth.y - fourthMeasured.y);
                originY -= TruncateToDevice(fourth.x - fourthMeasured.x);
            } else {
                originX -= TruncateToDevice(second.x - secondMeasured.x);
                originY -= TruncateToDevice(second.y - secondMeasured.y);
            }
        }
    }
    if (model) {
        originX -= model->laser_offsety;
        originY -= model->laser_offsetx;
    }
}
