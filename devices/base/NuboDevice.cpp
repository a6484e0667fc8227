#include "devices/base/NuboDevice.h"

#include "core/WideStringBuffer.h"

#include "core/FilePath.h"
#include "core/NuboProgress.h"
#include "cutjob/NuboCutJob.h"
#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutjob/builders/NuboCommandBuilderFactory.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/DriverClock.h"
#include "devices/base/GenericBase.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"
#include "devices/transports/GenericLocalNetwork.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <limits>

CalibrationOffset& GetCalibrationOffset()
{
    static CalibrationOffset offset;
    return offset;
}

int32_t RoundToDevice(double value)
{
    return TruncateToDevice(std::round(value));
}

CZR_NuboDevice::CZR_NuboDevice() = default;

CZR_NuboDevice::~CZR_NuboDevice()
{
    // The base teardown only: a subclass's own Close has run in its destructor already.
    CZR_NuboDevice::Close();
}

CZR_NuboCommandBuilderBase* CZR_NuboDevice::CreateCommandBuilder()
{
    return MakeCommandBuilderFor(GetSettings()).release();
}

CZR_NuboCutterSettings* CZR_NuboDevice::GetSettings() const
{
    return cutter ? cutter->GetCurrentSettings() : nullptr;
}

bool CZR_NuboDevice::IsCancelled() const
{
    return progress && progress->IsCancelled();
}

bool CZR_NuboDevice::Sleep(int milliseconds) const
{
    return GetDriverClock().Sleep(milliseconds, progress ? &progress->cancelRequested : nullptr);
}

void CZR_NuboDevice::LogLine(const char* format, ...) const
{
    if (!log)
        return;
    va_list arguments;
    va_start(arguments, format);
    log->PrintfV(format, arguments);
    va_end(arguments);
}

void CZR_NuboDevice::StartJobLog(const char16_t* brandWord)
{
    if (!log)
        return;
    (void)log->StartJobFile(DriverLogFileName(brandWord).c_str());
    if (finder)
        finder->SetLog(log);
}

bool CZR_NuboDevice::SetCutMode(int32_t mode)
{
    if (CZR_NuboCutterSettings* settings = GetSettings())
        settings->cutmode = static_cast<CZR_NuboCutterSettings::CUTMODE_TYPE>(mode);
    return true;
}

bool CZR_NuboDevice::Close()
{
    builder.reset();
    Disconnect();
    sending = 0;
    opened = 0;
    outputFilePath.reset();
    isLocalNetwork = 0;
    auxObject.reset();
    remoteRequest.reset();
    return true;
}

bool CZR_NuboDevice::SetUserFlag()
{
    userFlag = 1;
    return true;
}

bool CZR_NuboDevice::ClearUserFlag()
{
    userFlag = 0;
    return true;
}

bool CZR_NuboDevice::IsLocalNetwork()
{
    CZR_NuboCutterSettings* settings = GetSettings();
    isLocalNetwork = settings && settings->connection_type == kConnectionLocalNetwork ? 1 : 0;
    return isLocalNetwork != 0;
}

bool CZR_NuboDevice::WaitForRemoteDone()
{
    auto* transport = dynamic_cast<CZR_NuboDevice_GenericLocalNetwork*>(networkTransport);
    return transport && transport->SendCutSession();
}

bool CZR_NuboDevice::Disconnect()
{
    if (finder)
        finder->Close();
    networkTransport = nullptr;
    rawPrinterTransport = nullptr;
    opened = 0;
    return true;
}

void CZR_NuboDevice::SetProgress(CZR_NuboProgress* newProgress)
{
    progress = newProgress;
    if (finder)
        finder->SetCancelFlag(progress ? &progress->cancelRequested : nullptr);
}

void CZR_NuboDevice::TakeJobRecord(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    sending = 0;
    CZR_NuboPage* page = settings ? settings->job_page : nullptr;
    document = page ? page->GetDocument() : nullptr;
    cutPass = settings ? settings->job_color_groups : nullptr;
    cutJob = settings ? settings->job_pass_data : nullptr;
    SetProgress(jobProgress);
    status = kStatusOk;
    // A cut before any preset was chosen still goes out with the model's speed and force.
    if (settings)
        settings->TakeDefaultSpeedAndForce();
    // A model saved with an earlier version's default count of steps would be cut scaled by the
    // ratio (1.6 % small at 1000): the job is built in the unit the cutter reads. A count the user
    // set as a calibration is left alone.
    if (settings) {
        const int32_t fixed = LanguageStepsPerInch(*settings);
        const auto earlierDefault = [](int32_t steps) { return steps == 1000 || steps == 800; };
        if (fixed > 0 && earlierDefault(settings->units_inchx) && earlierDefault(settings->units_inchy))
            settings->SetStepsPerInch(fixed);
    }
}

bool CZR_NuboDevice::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    TakeJobRecord(settings, jobProgress);
    remoteRequest.reset();
    if (!document || !cutPass) {
        status = kStatusIncompleteJob;
        return false;
    }
    // The job keeps the cutter the driver was made for: the cutter list belongs to the
    // user-interface thread and may change while the job runs.
    return cutter != nullptr;
}

bool CZR_NuboDevice::CutRemoteJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    TakeJobRecord(settings, jobProgress);
    // The driver owns the request from here on; the record no longer points at it.
    remoteRequest.reset(settings ? settings->job_remote_session : nullptr);
    if (settings)
        settings->job_remote_session = nullptr;
    if (!finder || !document || !remoteRequest) {
        status = kStatusIncompleteJob;
        return false;
    }
    if (!remoteRequest->cutter)
        return false;
    cutter = remoteRequest->cutter;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    if (progress)
        progress->SetTextById(kTextInitializing);
    if (!opened) {
        if (!FindDevice()) {
            status = kStatusNotFound;
            return false;
        }
        ApplyConnectionParams();
        if (!finder->Open(model->comm_params)) {
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
        RememberTransports();
    }
    if (progress) {
        progress->SetTextById(kTextCutting);
        progress->SetCancelAllowed(true);
    }
    SendPaths(progress);
    Close();
    return status == kStatusOk;
}

void CZR_NuboDevice::SetOutputFile(const FilePath* path)
{
    if (!path) {
        outputFilePath.reset();
        return;
    }
    if (!outputFilePath)
        outputFilePath = std::make_unique<FilePath>();
    outputFilePath->Assign(*path);
}

bool CZR_NuboDevice::OpenOutputFile()
{
    CloseOutputFile();
    if (!outputFilePath)
        return false;
    FilePath plotFile(*outputFilePath);
    plotFile.SetExtension(u".plt");
    const std::string native = plotFile.GetNativePath();
    outputFile = native.empty() ? nullptr : std::fopen(native.c_str(), "wb");
    if (!outputFile) {
        LogLine("Could not open the output file %s", native.c_str());
        status = kStatusFileFailed;
        return false;
    }
    return true;
}

void CZR_NuboDevice::CloseOutputFile()
{
    if (outputFile) {
        std::fclose(outputFile);
        outputFile = nullptr;
    }
}

bool CZR_NuboDevice::TestConnection(CZR_NuboDocument*)
{
    SetTestReport(kTestNotOffered);
    return false;
}

void CZR_NuboDevice::SetTestReport(unsigned textId)
{
    // The drivers also run where no string table is loaded (a cut from the command line, the
    // tests): the words are never lost for that.
    static const struct {
        unsigned id;
        const char16_t* text;
    } kFallbacks[] = {
        {kTestMoveSent,
         u"A move of a quarter inch and back, with the tool up, was sent to the cutter. If its head did not move, check the cable, the port and that the power is turned on."},
        {kTestStatusAnswered,
         u"The cutter answered the status query: the connection works."},
        {kTestNotOpened,
         u"The cutter could not be opened on its connection. Check the cable, the port and that the power is turned on."},
        {kTestNotWritten,
         u"The connection was opened, but the test could not be written to it. Check the cable and the port."},
        {kTestNoAnswer,
         u"The status query was sent, but the cutter did not answer within three seconds. Check the cable, the port's settings and that the power is turned on."},
        {kTestNotOffered,
         u"Nothing was sent: the commands of this cutter offer no test that leaves the material untouched. Use a test cut to check the connection."},
    };
    const WideStringBuffer text(textId);
    testReport = text.GetText() ? text.GetText() : u"";
    for (const auto& fallback : kFallbacks)
        if (testReport.empty() && fallback.id == textId)
            testReport = fallback.text;
}

void CZR_NuboDevice::GetPosition(double* x, double* y)
{
    CZR_NuboCutterSettings* settings = GetSettings();
    double deviceX = positionX;
    double deviceY = positionY;
    if (settings) {
        if (positionRelative) {
            deviceX -= settings->laser_offsetx;
            deviceY -= settings->laser_offsety;
        }
        deviceX -= settings->origin_offset_x;
        deviceY -= settings->origin_offset_y;
    }
    if (x)
        *x = (cutter ? cutter->DeviceToDocX(deviceX) : deviceX) / 96.0;
    if (y)
        *y = (cutter ? cutter->DeviceToDocY(deviceY) : deviceY) / 96.0;
}

void CZR_NuboDevice::GetLimitsA(int32_t* a, int32_t* b)
{
    if (a)
        *a = 0;
    if (b)
        *b = 0;
}

void CZR_NuboDevice::GetLimitsB(int32_t* a, int32_t* b)
{
    GetLimitsA(a, b);
}

void CZR_NuboDevice::GetJobBounds(double out[4])
{
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    if (builder) {
        const CommandBuilderBounds* bounds = builder->GetBounds();
        if (bounds) {
            left = bounds->minX;
            top = bounds->minY;
            right = bounds->maxX;
            bottom = bounds->maxY;
        }
    }
    if (cutPass) {
        CutRect box;
        bool have = false;
        if (cutJob) {
            have = cutJob->GetBounds(box);
        } else {
            have = cutPass->GetBounds(box);
        }
        if (have) {
            if (cutPass->isTilePass && cutJob) {
                CutIntRect area;
                cutJob->GetTilesBounds(area);
                box.left = std::max(box.left, static_cast<double>(area.left));
                box.top = std::max(box.top, static_cast<double>(area.top));
                box.right = std::min(box.right, static_cast<double>(area.right));
                box.bottom = std::min(box.bottom, static_cast<double>(area.bottom));
            }
            if (cutter) {
                left = cutter->DocToDeviceX(box.left);
                right = cutter->DocToDeviceX(box.right);
                top = cutter->DocToDeviceY(box.top);
                bottom = cutter->DocToDeviceY(box.bottom);
            } else {
                left = box.left;
                top = box.top;
                right = box.right;
                bottom = box.bottom;
            }
        }
    }
    out[0] = left;
    out[1] = top;
    out[2] = right;
    out[3] = bottom;
}

namespace {

// The corner of the job that lands on the cutter's origin, by origin corner code and whether the
// job is turned; `truncate` marks the one corner whose placement truncates instead of rounding.
bool OriginCorner(int32_t code, bool turned, const double bounds[4], double& x, double& y, bool& truncate)
{
    const double left = bounds[0], top = bounds[1], right = bounds[2], bottom = bounds[3];
    truncate = false;
    switch (code) {
    case 0:
        x = left;
        y = turned ? top : bottom;
        return true;
    case 1:
        x = turned ? right : left;
        y = top;
        return true;
    case 2:
        x = turned ? left : right;
        y = bottom;
        return true;
    case 3:
        x = right;
        y = turned ? bottom : top;
        truncate = turned;
        return true;
    default:
        x = left;
        y = top;
        return false;
    }
}

} // namespace

void CZR_NuboDevice::ComputeOrigin()
{
    minX = maxX = minY = maxY = 0;
    m_extentPoints = 0;
    originX = originY = 0;
    const bool turned = document && document->GetOrientation() == kMatVertical;
    CZR_NuboCutterSettings* settings = GetSettings();
    double bounds[4];
    GetJobBounds(bounds);

    if (!regMarkMode && settings && cutter) {
        if (settings->cutmode == CZR_NuboCutterSettings::CUTMODE_ORIGIN) {
            if (cutPass) {
                double x = 0.0, y = 0.0;
                bool truncate = false;
                if (OriginCorner(cutter->GetOriginCorner(), turned, bounds, x, y, truncate))
                    cutter->OrientPoint(&x, &y);
                originX = truncate ? -TruncateToDevice(x) : -RoundToDevice(x);
                originY = truncate ? -TruncateToDevice(y) : -RoundToDevice(y);
            } else {
                originX = -RoundToDevice(bounds[0]);
                originY = -RoundToDevice(bounds[1]);
            }
            // The blade trails its holder by the offset, so the job moves on by twice that.
            // option_b marks the models that place the blade themselves.
            if (!settings->option_b) {
                const int32_t shift = TruncateToDevice(2.0 * bladeOffset);
                originX += shift;
                originY += shift;
            }
        } else if (settings->cutmode == CZR_NuboCutterSettings::CUTMODE_CENTER) {
            double x0 = bounds[0], y0 = bounds[1], x1 = bounds[2], y1 = bounds[3];
            cutter->OrientPoint(&x0, &y0);
            cutter->OrientPoint(&x1, &y1);
            const double width = std::fabs(x1 - x0);
            const double height = std::fabs(y1 - y0);
            const int32_t code = cutter->GetOriginCorner();
            double x = 0.0, y = 0.0;
            bool truncate = false;
            if (OriginCorner(code, turned, bounds, x, y, truncate)) {
                if (code == 0 && turned) {
                    // The turned first corner is converted with its axes exchanged.
                    double ex = bounds[1], ey = bounds[0];
                    cutter->OrientPoint(&ex, &ey);
                    x = ex;
                    y = ey;
                } else {
                    cutter->OrientPoint(&x, &y);
                }
            }
            if (code == 3) {
                originX = RoundToDevice(-static_cast<double>(RoundToDevice(x)) - width / 2.0);
                originY = RoundToDevice(-static_cast<double>(RoundToDevice(y)) - height / 2.0);
            } else {
                originX = RoundToDevice(-x - width / 2.0);
                originY = RoundToDevice(-y - height / 2.0);
            }
        }
    }
    if (regMarkMode)
        AdjustOriginForMarks();
    SetupCopies();
    if (settings) {
        originX += settings->origin_offset_x;
        originY += settings->origin_offset_y;
    }
}

void CZR_NuboDevice::SetupCopies()
{
    copyOffsetX = copyOffsetY = 0;
    copyStepX = copyStepY = 0;
    copyColumns = copyRows = 1;
    // Columns and rows left from an earlier dialog count only while copies are switched on.
    if (!cutJob || !cutter || !cutJob->copiesOn)
        return;
    // A column is one copy of a run: the step along the axis the runs walk takes the column
    // spacing, the step from one run to the next the row spacing.
    const bool columnsAlongY = CopyColumnsRunAlongY();
    const double spacingX = cutter->DocToDeviceX((columnsAlongY ? cutJob->spacingY : cutJob->spacingX) * 96.0);
    const double spacingY = cutter->DocToDeviceY((columnsAlongY ? cutJob->spacingX : cutJob->spacingY) * 96.0);
    if (cutJob->columns <= 1 && cutJob->rows <= 1)
        return;
    double bounds[4];
    GetJobBounds(bounds);
    double x0 = bounds[0], y0 = bounds[1], x1 = bounds[2], y1 = bounds[3];
    cutter->OrientPoint(&x0, &y0);
    cutter->OrientPoint(&x1, &y1);
    copyStepX = TruncateToDevice(std::fabs(x1 - x0) + spacingX);
    copyStepY = TruncateToDevice(std::fabs(y1 - y0) + spacingY);
    copyColumns = std::max(1, cutJob->columns);
    copyRows = std::max(1, cutJob->rows);
    if (progress)
        progress->SetRange(0, BuiltCommandCount() * copyRows * copyColumns);
}

void CZR_NuboDevice::FinishCommands()
{
    CZR_NuboCutterSettings* settings = GetSettings();
    if (builder && settings && (settings->cut_mirrorh || settings->cut_mirrorv))
        builder->MirrorAboutBounds(settings->cut_mirrorh, settings->cut_mirrorv);
}

int32_t CZR_NuboDevice::BuiltCommandCount() const
{
    return builder ? builder->GetCommandCount() : 0;
}

void CZR_NuboDevice::TakeIntoExtent(int32_t x, int32_t y)
{
    if (m_extentPoints++ == 0) {
        minX = maxX = x;
        minY = maxY = y;
        return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

void CZR_NuboDevice::TakeToolValues()
{
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings)
        return;
    CZR_NuboCutterSettingsToolData* tool = settings->GetTool(0);
    if (!tool)
        return;
    moveSpeed = tool->move_speed;
    cutSpeed = tool->speed;
    cutPressure = tool->pressure;
}

void CZR_NuboDevice::RememberTransports()
{
    if (!finder)
        return;
    networkTransport = finder->GetNetworkTransport();
    rawPrinterTransport = finder->GetSlot(CZR_NuboUsb_Base::SlotPrinterRaw);
}
