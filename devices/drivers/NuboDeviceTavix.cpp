#include "devices/drivers/NuboDeviceTavix.h"

#include "core/NuboProgress.h"
#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "geometry/path/CutCorrection.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTestCutPauseMs = 1000;
constexpr int kChunkPauseMs = 10;
constexpr int32_t kTextSaving = 816;
// Everything in one piece unless an AirPrint transport asks for small ones.
constexpr int32_t kLargeChunk = 65536;
constexpr int32_t kAirPrintChunk = 32;
const char* const kBegin = "IN;PA;SP0;";
const char* const kCrossHairs = "PU86,200;PD314,200;PU200,86;PD200,314;";
const char* const kSquare = "PD0,400;PD400,400;PD400,0;PD0,0;";

} // namespace

// ---- The commands both share ---------------------------------------------------------------------

template <class Base> void TavixCommands<Base>::BeginCommands()
{
    this->commandsBegun = 1;
    this->lastX = this->lastY = 0;
    this->outBuffer = m_iVorn ? std::string(StatusRequest()) + kBegin : std::string(kBegin);
    Flush();
    this->SetOut("VS%d;", 15);
    Flush();
}

template <class Base> void TavixCommands<Base>::EndCommands(int32_t flags)
{
    if (!this->commandsBegun)
        return;
    this->commandsBegun = 0;
    if (!this->finder || !this->finder->HasTransport())
        return;
    this->outBuffer = flags ? "PU0,0;NR;" : "NR;";
    Flush();
}

template <class Base> void TavixCommands<Base>::PenUp(int32_t x, int32_t y)
{
    this->AppendPenText("PU", this->SentX(x), this->SentY(y), ";");
    this->lastX = x;
    this->lastY = y;
    this->penDownCount = 0;
    FlushBody(!this->bufferOutput);
}

template <class Base> void TavixCommands<Base>::PenDown(int32_t x, int32_t y)
{
    // Every point goes out: the cutter smooths what it is given.
    const int32_t sentX = this->SentX(x), sentY = this->SentY(y);
    this->AppendPenText("PD", sentX, sentY, ";");
    this->lastX = x;
    this->lastY = y;
    this->lastDownX = sentX;
    this->lastDownY = sentY;
    ++this->penDownCount;
    this->TakeIntoExtent(sentX, sentY);
    FlushBody(!this->bufferOutput);
}

template <class Base> void TavixCommands<Base>::FlushBody(bool force)
{
    if (this->outBuffer.empty())
        return;
    if (this->outputFile) {
        this->WriteToFile();
        return;
    }
    // Whole chunks leave with a pause after each; the rest waits unless forced. A cancel stops
    // before the next write and keeps the unsent text.
    this->FlushC(force);
}

template <class Base> std::string TavixCommands<Base>::ToolCommands()
{
    CZR_NuboCutterSettings* model = this->GetSettings();
    if (!model)
        return {};
    return model->GetQualityCommand(0) + model->GetBladeOffsetCommand(0);
}

template <class Base>
bool TavixCommands<Base>::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    this->StartJobLog(m_iVorn ? u"TavixiVorn" : u"Tavix");
    this->m_writeFailed = false;
    if (!this->CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboCutterSettings* model = this->GetSettings();
    if (!model)
        return false;
    this->TakeToolValues();
    if (this->progress)
        this->progress->SetTextById(CZR_NuboDevice::kTextInitializing);

    CZR_NuboRegMarksBase* marks = model->GetRegMarks();
    if (this->outputFilePath) {
        if (!this->OpenOutputFile())
            return false;
        if (this->regMarkMode && marks) {
            ReadRegMarks(marks);
            Flush();
        }
    } else if (!this->opened && !this->FindDevice()) {
        this->status = CZR_NuboDevice::kStatusNotFound;
        return false;
    }

    // The cutter applies the tool offset itself, from the tool-offset command.
    if (CZR_NuboCutterSettingsToolData* tool = model->GetTool(0))
        tool->blade_offset = 0.0;
    if (!this->BuildJob(this->document, this->progress))
        return false;
    if (!this->outputFile && !this->opened) {
        if (!this->finder->Open(model->comm_params)) {
            this->LogLine("Open Device Failed");
            this->status = CZR_NuboDevice::kStatusNotFound;
            return false;
        }
        this->opened = 1;
    }
    this->networkTransport = this->finder->GetNetworkTransport();
    this->chunkSize = this->finder->GetSlot(CZR_NuboUsb_Base::SlotAirPrint) ? kAirPrintChunk : kLargeChunk;

    // Print-and-cut: the mark commands that ReadRegMarks queued go first.
    if (this->regMarkMode)
        Flush();
    else if (this->outputFile || !m_iVorn)
        this->outBuffer.clear();
    else
        this->outBuffer = StatusRequest();
    this->outBuffer += kBegin;
    const bool toolValues = !(m_iVorn && this->outputFile);
    if (toolValues && model->use_software_speedforce)
        this->AppendOut("VS%d;FS%d;", this->cutSpeed * 3, this->cutPressure * 5);
    if (toolValues)
        this->outBuffer += ToolCommands();
    this->outBuffer += "AB;";
    Flush();

    if (this->progress) {
        if (this->outputFile) {
            this->progress->SetTextById(kTextSaving);
        } else {
            this->progress->SetTextById(CZR_NuboDevice::kTextCutting);
            this->progress->SetCancelAllowed(true);
        }
    }
    this->SendPaths(this->progress);
    this->WaitForRemoteDone();
    const bool sent = this->status == CZR_NuboDevice::kStatusOk;
    this->Close();
    return sent;
}

template <class Base> bool TavixCommands<Base>::OpenForTest(CZR_NuboDocument* testDocument)
{
    this->document = testDocument;
    this->m_writeFailed = false;
    CZR_NuboCutterSettings* model = this->GetSettings();
    if (!model)
        return false;
    if (!this->FindDevice() || !this->finder->Open(model->comm_params)) {
        this->status = CZR_NuboDevice::kStatusNotFound;
        return false;
    }
    this->opened = 1;
    this->networkTransport = this->finder->GetNetworkTransport();
    return true;
}

template <class Base> bool TavixCommands<Base>::TestCut(CZR_NuboDocument* testDocument)
{
    if (!m_iVorn)
        this->StartJobLog(u"Tavix");
    if (!OpenForTest(testDocument))
        return false;
    this->outBuffer = m_iVorn ? std::string(StatusRequest()) + "IN;VS21;PA;PU0,500;PU500,500;PG;"
                              : std::string("IN;VS10;PA;PU0,500;PU500,500;PU0,0;PG;");
    Flush();
    this->WaitForRemoteDone();
    this->Sleep(kTestCutPauseMs);
    this->Close();
    return true;
}

template <class Base> bool TavixCommands<Base>::TestCut2(CZR_NuboDocument* testDocument)
{
    if (!OpenForTest(testDocument))
        return false;
    this->TakeToolValues();
    CZR_NuboCutterSettings* model = this->GetSettings();
    this->outBuffer = m_iVorn ? StatusRequest() : "";
    this->outBuffer += kBegin;
    this->outBuffer += ToolCommands();
    this->AppendOut("VS%d;FS%d;", this->cutSpeed * 3, this->cutPressure * 5);
    // The i-Vorn cuts the pattern once per pass; the Tavix once.
    const int32_t passes = m_iVorn ? (model ? model->tool.passes : 1) : 1;
    for (int32_t pass = 0; pass < passes; ++pass)
        this->outBuffer += kCrossHairs;
    this->outBuffer += "PU0,0;";
    for (int32_t pass = 0; pass < passes; ++pass)
        this->outBuffer += kSquare;
    this->outBuffer += "PU;PG;";
    Flush();
    this->WaitForRemoteDone();
    this->Sleep(kTestCutPauseMs);
    this->Close();
    return true;
}

template <class Base> bool TavixCommands<Base>::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    auto* positioned = dynamic_cast<CZR_NuboRegMarks*>(marks);
    if (!positioned)
        return false;
    if (m_iVorn) {
        this->outBuffer = StatusRequest();
    } else if (this->document && this->document->GetCurrentPage()) {
        positioned->Build(*this->document, *this->document->GetCurrentPage());
    }
    ResetCutCorrection();
    const bool turned = this->document && this->document->GetOrientation() == kMatVertical;
    const PointD* p = positioned->expected;
    const int32_t x = TruncateToDevice(turned ? p[3].y - p[1].y : p[1].x - p[0].x);
    const int32_t y = TruncateToDevice(turned ? p[1].x - p[0].x : p[3].y - p[1].y);
    CZR_NuboCutterSettings* model = this->GetSettings();
    const double unitsPerInch = model ? model->units_inchx : 1016.0;
    const int32_t size = TruncateToDevice(unitsPerInch * positioned->size / 25.4);
    if (positioned->second_origin && this->cutter) {
        const double u = this->cutter->DocToDeviceX(positioned->second_origin_x / 25.4 * 96.0);
        const double v = this->cutter->DocToDeviceY(positioned->second_origin_y / 25.4 * 96.0);
        this->AppendOut("\x1b.D2;%d;%d;%d;%d:", x, y, TruncateToDevice(v), TruncateToDevice(u));
    }
    const double ox = this->cutter ? this->cutter->DocToDeviceX(0.0) : 0.0;
    const double oy = this->cutter ? this->cutter->DocToDeviceY(0.0) : 0.0;
    this->AppendOut("\x1b.D4;%d;%d;%d:", TruncateToDevice(ox), TruncateToDevice(oy), size);
    this->AppendOut("\x1b.D1;%d;%d:", x, y);
    return true;
}

template class TavixCommands<CZR_NuboDeviceHpglGeneric>;
template class TavixCommands<CZR_NuboDeviceHpgl>;

// ---- Tavix ---------------------------------------------------------------------------------------

CZR_NuboDeviceTavix::CZR_NuboDeviceTavix()
{
    finder = &tavixFinder;
    opened = 0;
    chunkSize = 32;
    bufferOutput = 1;
}

CZR_NuboDeviceTavix::~CZR_NuboDeviceTavix()
{
    // The finder member goes before the bases, which would otherwise still reach it.
    CZR_NuboDeviceHpglGeneric::Close();
    finder = nullptr;
}

void CZR_NuboDeviceTavix::JogYPlus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyYMinus(stepIndex);
    Flush();
}

void CZR_NuboDeviceTavix::JogYMinus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyYPlus(stepIndex);
    Flush();
}

void CZR_NuboDeviceTavix::JogXPlus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyXMinus(stepIndex);
    Flush();
}

void CZR_NuboDeviceTavix::JogXMinus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyXPlus(stepIndex);
    Flush();
}

// The after-cut move both drivers make for "advance".
static int32_t AdvancePast(CZR_NuboDevice& driver)
{
    CZR_NuboCutterSettings* model = driver.GetSettings();
    const double advance = model && driver.cutter ? driver.cutter->DocToDeviceY(model->aftercut_advance * 96.0) : 0.0;
    return TruncateToDevice(static_cast<double>(driver.maxX) + advance);
}

void CZR_NuboDeviceTavix::FinishJob()
{
    CZR_NuboCutterSettings* model = GetSettings();
    const int32_t afterCut = model ? model->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing) {
        outBuffer += "PU;";
        penDownCount = 0;
        Flush();
    } else if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance) {
        PenUp(AdvancePast(*this), 0);
    } else {
        PenUp(0, 0);
    }
    AppendEnd();
    Flush();
}

void CZR_NuboDeviceTavix::AdjustOriginForMarks()
{
    CZR_NuboCutterSettings* model = GetSettings();
    CZR_NuboRegMarksBase* marks = model ? model->GetRegMarks() : nullptr;
    if (!model || !regMarkMode || !builder)
        return;
    const CommandBuilderBounds* bounds = builder->GetBounds();
    if (bounds) {
        originX = -RoundToDevice(bounds->minX);
        originY = -RoundToDevice(bounds->minY);
    }
    if (!marks || !cutter)
        return;
    const double m = 96.0 * (marks->size / 25.4 + marks->margin);
    originX += TruncateToDevice(cutter->DocToDeviceX(m));
    originY += TruncateToDevice(cutter->DocToDeviceY(m));
}

// ---- i-Vorn --------------------------------------------------------------------------------------

CZR_NuboDeviceTavixIVorn::CZR_NuboDeviceTavixIVorn()
{
    m_iVorn = true;
    finder = &iVornFinder;
    opened = 0;
    chunkSize = 64;
    bufferOutput = 1;
}

CZR_NuboDeviceTavixIVorn::~CZR_NuboDeviceTavixIVorn()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceTavixIVorn::JogYPlus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyYMinus(stepIndex);
}

void CZR_NuboDeviceTavixIVorn::JogYMinus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyYPlus(stepIndex);
}

void CZR_NuboDeviceTavixIVorn::JogXPlus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyXMinus(stepIndex);
}

void CZR_NuboDeviceTavixIVorn::JogXMinus(int32_t stepIndex)
{
    if (!commandsBegun)
        BeginCommands();
    JogBodyXPlus(stepIndex);
}

void CZR_NuboDeviceTavixIVorn::FinishJob()
{
    CZR_NuboCutterSettings* model = GetSettings();
    const int32_t afterCut = model ? model->aftercut : CZR_NuboCutterSettings::kAfterCutRewind;
    if (afterCut == CZR_NuboCutterSettings::kAfterCutNothing) {
        // A job that never put the pen down has no last point to stay at.
        if (lastDownX != kNoPoint && lastDownY != kNoPoint)
            PenUp(lastDownX - originX - copyOffsetX, lastDownY - originY - copyOffsetY);
    } else if (afterCut == CZR_NuboCutterSettings::kAfterCutAdvance) {
        PenUp(AdvancePast(*this), 0);
    }
    AppendEnd();
    Flush();
}

void CZR_NuboDeviceTavixIVorn::AdjustOriginForMarks()
{
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return;
    CZR_NuboRegMarksBase* marks = cutter ? cutter->GetRegMarks() : nullptr;
    if (regMarkMode && marks) {
        // The cutter's axes run across the sheet's, so the two values change places.
        const double u = cutter->DocToDeviceX(marks->ref_x * 96.0);
        const double v = cutter->DocToDeviceY(marks->ref_y * 96.0);
        originX = -TruncateToDevice(v);
        originY = -TruncateToDevice(u);
    }
    const CZR_NuboCutterSettingsToolData* first = model->GetTool(0);
    if (first && first->auto_blade) {
        originX -= model->second_origin_offset_x;
        originY -= model->second_origin_offset_y;
    }
}
