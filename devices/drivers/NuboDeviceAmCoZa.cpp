#include "devices/drivers/NuboDeviceAmCoZa.h"

#include "devices/drivers/NuboDeviceBrother.h"
#include "core/NuboProgress.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "geometry/path/CutCorrection.h"

#include <charconv>
#include <cstdlib>

namespace {

constexpr int kMarkWaitRounds = 50;
constexpr int kMarkWaitMs = 50;
constexpr int kTestCutPauseMs = 1000;
constexpr int32_t kCrossHalf = 200;

const char* const kHpglStart = "IN;PA;SP1;";

CZR_NuboDeviceHpglBodies::PenRule AmCoZaRule()
{
    CZR_NuboDeviceHpglBodies::PenRule rule;
    rule.threshold = CZR_NuboDeviceHpgl::kPenDownThreshold;
    rule.pierceSendsAll = true;
    rule.upTakesExtent = true;
    rule.append = true;
    rule.forceDown = false;
    return rule;
}

} // namespace

// ---- The shared bodies ---------------------------------------------------------------------------

bool CZR_NuboDeviceHpglBodies::PageTurned() const
{
    return document && document->GetOrientation() == kMatVertical;
}

void CZR_NuboDeviceHpglBodies::WritePenUp(int32_t x, int32_t y, const char* head, const char* tail, const PenRule& rule)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    if (rule.append)
        AppendPenText(head, sentX, sentY, tail);
    else
        SetPenText(head, sentX, sentY, tail);
    FlushPen(rule.forceUp);
    lastDownX = lastDownY = kNoPoint;
    penDownCount = 0;
    if (rule.upTakesExtent)
        TakeIntoExtent(sentX, sentY);
}

void CZR_NuboDeviceHpglBodies::WritePenDown(int32_t x, int32_t y, const char* head, const char* tail,
                                            const PenRule& rule)
{
    lastX = x;
    lastY = y;
    const int32_t sentX = SentX(x), sentY = SentY(y);
    const bool near = std::llabs(static_cast<int64_t>(lastDownX) - sentX) <= rule.threshold &&
                      std::llabs(static_cast<int64_t>(lastDownY) - sentY) <= rule.threshold;
    if (near && !(rule.pierceSendsAll && pierceMode))
        return;
    if (rule.append)
        AppendPenText(head, sentX, sentY, tail);
    else
        SetPenText(head, sentX, sentY, tail);
    FlushPen(rule.forceDown);
    ++penDownCount;
    lastDownX = sentX;
    lastDownY = sentY;
    TakeIntoExtent(sentX, sentY);
}

bool CZR_NuboDeviceHpglBodies::MarkDistances(CZR_NuboRegMarksBase* marks, int32_t* dX, int32_t* dY)
{
    auto* positioned = dynamic_cast<CZR_NuboRegMarks*>(marks);
    if (!positioned)
        return false;
    *dX = TruncateToDevice(positioned->expected[1].x - positioned->expected[0].x);
    *dY = TruncateToDevice(positioned->expected[3].y - positioned->expected[1].y);
    return true;
}

void CZR_NuboDeviceHpglBodies::ResetMarkState(CZR_NuboRegMarksBase* marks)
{
    ResetCutCorrection();
    if (auto* positioned = dynamic_cast<CZR_NuboRegMarks*>(marks)) {
        for (PointD& point : positioned->measured)
            point = PointD{};
    }
}

bool CZR_NuboDeviceHpglBodies::ReadRegMarksTB26(CZR_NuboRegMarksBase* marks)
{
    ResetMarkState(marks);
    int32_t dX = 0, dY = 0;
    if (!MarkDistances(marks, &dX, &dY))
        return false;
    if (PageTurned())
        SetOut("TB26,0,%d,%d;CT1;", dY, dX);
    else
        SetOut("TB26,0,%d,%d;CT1;", dX, dY);
    Flush();
    for (int round = 0; round < kMarkWaitRounds; ++round) {
        if (!Sleep(kMarkWaitMs))
            break;
    }
    return true;
}

void CZR_NuboDeviceHpglBodies::CrossAround(int32_t cx, int32_t cy, int32_t endX, int32_t endY)
{
    crossX = cx;
    crossY = cy;
    PenUp(cx - kCrossHalf, cy);
    PenDown(cx + kCrossHalf, cy);
    PenUp(cx, cy - kCrossHalf);
    PenDown(cx, cy + kCrossHalf);
    PenUp(endX, endY);
}

bool CZR_NuboDeviceHpglBodies::DrawCrossAtLastPosition()
{
    if (cutter)
        cutSpeed = cutter->SpeedStepToValue(300);
    CrossAround(lastX, lastY, lastX, lastY);
    Flush();
    Flush();
    return true;
}

int32_t CZR_NuboDeviceHpglBodies::PrinterChunkSize(int32_t plain) const
{
    if (finder && finder->GetSlot(CZR_NuboUsb_Base::SlotUsbPrinter))
        return 96;
    if (finder && finder->GetSlot(CZR_NuboUsb_Base::SlotPrinterRaw))
        return 480;
    return plain;
}

void CZR_NuboDeviceHpglBodies::MoveHeadByLaserOffset(int32_t x, int32_t y)
{
    CZR_NuboCutterSettings* model = GetSettings();
    PenUp(x + (model ? model->laser_offsetx : 0), y + (model ? model->laser_offsety : 0));
}

// ---- AM.CO.ZA ------------------------------------------------------------------------------------

CZR_NuboDeviceAmCoZa::CZR_NuboDeviceAmCoZa()
{
    finder = &amCoZaFinder;
    chunkSize = 32;
    pacingMs = 20;
}

CZR_NuboDeviceAmCoZa::~CZR_NuboDeviceAmCoZa()
{
    // The finder member goes before the bases, which would otherwise still reach it.
    Close();
    finder = nullptr;
}

int32_t CZR_NuboDeviceAmCoZa::Language() const
{
    CZR_NuboCutterSettings* model = GetSettings();
    return model ? model->command_lang : CZR_NuboCutterSettings::kLanguageCustom;
}

std::string CZR_NuboDeviceAmCoZa::DmplStart() const
{
    // The coordinates are counted in the model's steps; the cutter is told that unit.
    CZR_NuboCutterSettings* model = GetSettings();
    return std::string(";:H A L0 ") + DmplUnit(model ? model->units_inchx : kHpglStepsPerInch) + " U ";
}

int32_t CZR_NuboDeviceAmCoZa::LanguageStepsPerInch(const CZR_NuboCutterSettings& model) const
{
    return model.command_lang == CZR_NuboCutterSettings::kLanguageHpgl ? kHpglStepsPerInch : 0;
}

bool CZR_NuboDeviceAmCoZa::IsMarkModel() const
{
    return cutter && cutter->current_model >= kFirstMarkModel && cutter->current_model <= kLastMarkModel;
}

bool CZR_NuboDeviceAmCoZa::Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress)
{
    // The raw print queue takes the commands as one document per write while the pad is used.
    if (!opened) {
        if (CZR_NuboCutterSettings* model = GetSettings())
            model->comm_params.documentPerWrite = 1;
    }
    return CZR_NuboDeviceHpgl::Connect(jobDocument, jobProgress);
}

void CZR_NuboDeviceAmCoZa::PrepareJob()
{
    endText = "!PG;@;@";
    endText2 = "@ U";
}

void CZR_NuboDeviceAmCoZa::BeginCommands()
{
    lastX = lastY = 0;
    cutSpeed = 97;
    const int32_t language = Language();
    outBuffer = language == CZR_NuboCutterSettings::kLanguageHpgl   ? kHpglStart
                : language == CZR_NuboCutterSettings::kLanguageDmpl ? DmplStart()
                                                                    : std::string();
    FlushPen(true);
}

void CZR_NuboDeviceAmCoZa::EndCommands(int32_t flags)
{
    if (!finder || !finder->HasTransport())
        return;
    const bool home = flags != 0;
    const int32_t language = Language();
    if (language == CZR_NuboCutterSettings::kLanguageHpgl)
        outBuffer = home ? "U0,0;" + endText : endText;
    else if (language == CZR_NuboCutterSettings::kLanguageDmpl)
        outBuffer = home ? " U0,0 U F @ " : " U F @ ";
    FlushPen(true);
}

void CZR_NuboDeviceAmCoZa::AppendEnd()
{
    const int32_t language = Language();
    if (language == CZR_NuboCutterSettings::kLanguageHpgl)
        outBuffer += endText;
    else if (language == CZR_NuboCutterSettings::kLanguageDmpl)
        outBuffer += " U F @ ";
}

void CZR_NuboDeviceAmCoZa::PenUp(int32_t x, int32_t y)
{
    const int32_t language = Language();
    if (language == CZR_NuboCutterSettings::kLanguageHpgl)
        WritePenUp(x, y, "PU", ";", AmCoZaRule());
    else if (language == CZR_NuboCutterSettings::kLanguageDmpl)
        WritePenUp(x, y, " U", ";", AmCoZaRule());
}

void CZR_NuboDeviceAmCoZa::PenDown(int32_t x, int32_t y)
{
    const int32_t language = Language();
    if (language == CZR_NuboCutterSettings::kLanguageHpgl)
        WritePenDown(x, y, "PD", ";", AmCoZaRule());
    else if (language == CZR_NuboCutterSettings::kLanguageDmpl)
        WritePenDown(x, y, "D", ";", AmCoZaRule());
}

bool CZR_NuboDeviceAmCoZa::TestCut(CZR_NuboDocument* testDocument)
{
    PrepareJob();
    const int32_t language = Language();
    const bool hpgl = language == CZR_NuboCutterSettings::kLanguageHpgl;
    const bool dmpl = language == CZR_NuboCutterSettings::kLanguageDmpl;
    return TestCutWithTexts(testDocument, {
                                              hpgl   ? std::string(kHpglStart)
                                              : dmpl ? DmplStart()
                                                     : std::string(),
                                              hpgl   ? "PU0,500;"
                                              : dmpl ? "U0,500 "
                                                     : "",
                                              hpgl   ? "PU0,0;"
                                              : dmpl ? "U0,0 "
                                                     : "",
                                              hpgl   ? endText
                                              : dmpl ? "U F @ U "
                                                     : "",
                                          });
}

bool CZR_NuboDeviceHpglBodies::TestCutWithTexts(CZR_NuboDocument* testDocument,
                                                std::initializer_list<std::string> texts)
{
    document = testDocument;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    m_writeFailed = false;
    // The test cut keeps its own log, so a test does not replace the last job's.
    CZR_NuboLog testLog;
    (void)testLog.StartJobFile(u"NUBO_CutLog.txt");
    if (finder)
        finder->SetLog(&testLog);
    const bool found = FindDevice() && finder->Open(model->comm_params);
    if (found) {
        opened = 1;
        RememberTransports();
        for (const std::string& text : texts) {
            outBuffer = text;
            Flush();
        }
        WaitForRemoteDone();
        Sleep(kTestCutPauseMs);
        Close();
    } else {
        status = kStatusNotFound;
    }
    if (finder)
        finder->SetLog(log);
    return found;
}

bool CZR_NuboDeviceAmCoZa::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    StartJobLog(u"AmCoZa");
    m_writeFailed = false;
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    PrepareJob();
    TakeToolValues();
    if (progress)
        progress->SetTextById(kTextInitializing);

    CZR_NuboRegMarksBase* marks = model->GetRegMarks();
    if (outputFilePath) {
        if (!OpenOutputFile())
            return false;
        if (regMarkMode) {
            ReadRegMarks(marks);
            Flush();
        }
    }
    if (!BuildJob(document, progress))
        return false;
    model->comm_params.documentPerWrite = 0;
    if (!outputFile) {
        const bool open =
            opened ? finder->Reopen(model->comm_params) : (FindDevice() && finder->Open(model->comm_params));
        if (!open) {
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    RememberTransports();
    chunkSize = 32;
    pacingMs = 20;
    chunkSize = PrinterChunkSize(32);

    if (!outputFile && regMarkMode && marks && IsMarkModel() && (model->feature_flags & 1u))
        ReadRegMarks(marks);

    const int32_t language = Language();
    outBuffer = language == CZR_NuboCutterSettings::kLanguageHpgl   ? kHpglStart
                : language == CZR_NuboCutterSettings::kLanguageDmpl ? DmplStart()
                                                                    : std::string();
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

void CZR_NuboDeviceAmCoZa::AdjustOriginForMarks()
{
    if (regMarkMode && IsMarkModel())
        OriginFromMarkFrame(*this);
}
