/*
 * Writes the command text for two families of cutters into outBuffer and flushes it over the
 * connection held by the finder. In the first class the model number picks the dialect for the
 * opening, the pen words, the laser switching and the ending. The second class sends its points
 * through AxisPoint, which adds the offsets and turns the first coordinate into an angle.
 * BeginCommands starts a command stream and sets commandsBegun, and EndCommands does nothing
 * unless that flag is set. The second class also compares the laser offset stored in the cutter
 * with the settings before a job.
 */
#include "devices/drivers/NuboDeviceKnk.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/models/KnkSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "geometry/path/CutCorrection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kBeginSpeedMm = 500;
constexpr int32_t kCrossSpeedMm = 300;
constexpr double kCrossSlowdown = 1.2;
constexpr double kCrossExtraMs = 4000.0;
constexpr int kCalibrationReads = 10;
constexpr int kCalibrationReadPauseMs = 20;
constexpr int kCalibrationReadPiece = 32;

// Skips blanks, then reads a decimal integer ended by stop; false when there is none.
bool ReadCalibrationValue(const std::string& text, size_t& at, char stop, int32_t& value)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    // from_chars takes a leading minus but neither a plus nor blanks, so the blanks are skipped
    // beforehand. A number too large for int32_t counts as an error and leaves value as it was.
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || next == begin)
        return false;
    at = static_cast<size_t>(next - text.data());
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at >= text.size() || text[at] != stop)
        return false;
    // Stepping past the stop lets the next call carry on with the following value: "12, -7;" read
    // with ',' and then ';' gives 12 and -7.
    ++at;
    return true;
}

} // namespace

// ---- KNK ------------------------------------------------------------------------------------------

int32_t CZR_NuboDeviceKnk::Model() const
{
    // Without a cutter the model is 0, which takes the default dialect and is neither the XL nor a
    // Zing.
    return cutter ? cutter->current_model : 0;
}

int32_t CZR_NuboDeviceKnk::BeginSpeed() const
{
    if (Model() == kZing)
        return 11;
    if (Model() == kZingAir)
        return 17;
    // The two Zing speeds above are step values already and skip this conversion. Without a cutter
    // the 500 is sent as it is.
    return cutter ? cutter->SpeedValueToStep(kBeginSpeedMm) : kBeginSpeedMm;
}

// The text replaces whatever is pending in outBuffer, so a caller with unsent output has to flush
// first, as DrawCalibrationCross does.
void CZR_NuboDeviceKnk::StartCommandText()
{
    switch (Model()) {
    case 2:
        outBuffer = "MX;PN1;PA;SLF;";
        break;
    case kXl:
        outBuffer = "IN;PA;";
        break;
    case kZing:
    case kZingAir:
        outBuffer = "ZG;PN1;PA;SLF;";
        break;
    default:
        outBuffer = ";:H A L0 ECN U PA;";
        break;
    }
}

void CZR_NuboDeviceKnk::AppendToolCommand()
{
    if (Model() != kXl)
        CZR_NuboDevicePeldra::AppendToolCommand();
}

void CZR_NuboDeviceKnk::AppendEnd()
{
    outBuffer += Model() == kXl ? "@;" : " !PG;";
}

void CZR_NuboDeviceKnk::BeginCommands()
{
    commandsBegun = 1;
    lastX = lastY = 0;
    StartCommandText();
    // Without a document only the opening text leaves and cutSpeed keeps its earlier value. With
    // one, the Zing Air gets "P1;US17;VS17;SLN;" after its opening.
    if (document) {
        cutSpeed = BeginSpeed();
        AppendOut("P1;US%d;VS%d;", cutSpeed, cutSpeed);
        if (IsZing())
            outBuffer += "SLN;";
    }
    Flush();
}

void CZR_NuboDeviceKnk::EndCommands(int32_t flags)
{
    if (!commandsBegun)
        return;
    // The flag drops before the transport is looked at, so the stream counts as ended even when
    // the connection is gone and nothing can be sent.
    commandsBegun = 0;
    if (!finder || !finder->HasTransport())
        return;
    if (IsZing())
        outBuffer = "SLF;";
    // With flag 1 the head goes home before the end text: a Zing gets "SLF;U0,0; !PG;", the XL
    // "PU0,0;@;".
    if (flags & 1)
        outBuffer += Model() == kXl ? "PU0,0;" : "U0,0;";
    AppendEnd();
    Flush();
}

void CZR_NuboDeviceKnk::PenUp(int32_t x, int32_t y)
{
    PenRule rule;
    rule.upTakesExtent = true;
    WritePenUp(x, y, Model() == kXl ? "PU" : "U", ";", rule);
}

void CZR_NuboDeviceKnk::PenDown(int32_t x, int32_t y)
{
    PenRule rule;
    rule.pierceSendsAll = true;
    WritePenDown(x, y, Model() == kXl ? "PD" : "D", ";", rule);
}

bool CZR_NuboDeviceKnk::LaserOn(int32_t)
{
    if (IsZing()) {
        outBuffer = "SLN;";
        Flush();
    }
    // Models without the laser commands send nothing and still report success, so callers need not
    // ask for the model first.
    return true;
}

bool CZR_NuboDeviceKnk::LaserOff(int32_t)
{
    if (IsZing()) {
        outBuffer = "SLF;";
        Flush();
    }
    return true;
}

bool CZR_NuboDeviceKnk::TestCut(CZR_NuboDocument* testDocument)
{
    // The opening text is passed as a callback, so it is built for the current model when
    // RunTestMoves asks for it.
    return RunTestMoves(testDocument, [this] { StartCommandText(); }, {"US14;", "PU0,500;", "PU0,0;"});
}

bool CZR_NuboDeviceKnk::DrawCalibrationCross()
{
    CrossAround(lastX, lastY, lastX, lastY);
    // The cross has to leave now, because the next line replaces outBuffer.
    Flush();
    outBuffer = Model() == kXl ? "PU0,0;" : "U0,0;";
    AppendEnd();
    Flush();
    // The head travels home at the cutter's speed for 300 mm/s; bounded, cut short by a cancel.
    const double speed = cutter ? cutter->SpeedStepToValue(cutter->SpeedValueToStep(kCrossSpeedMm)) : 0.0;
    WaitForTravel(crossX, crossY, speed, kCrossSlowdown, kCrossExtraMs);
    // The end text sent above closed the stream, so the opening and the speeds are sent again for
    // the commands that follow. The position is not reset here as it is in BeginCommands.
    StartCommandText();
    if (Model() != kXl) {
        const int32_t speedValue = BeginSpeed();
        AppendOut("US%d;VS%d;", speedValue, speedValue);
    }
    if (IsZing())
        outBuffer += "SLN;";
    Flush();
    return true;
}

// ---- KNK Zing Orbit -------------------------------------------------------------------------------

namespace {

CZR_NuboCutterSettings_KnkOrbit* OrbitModel(CZR_NuboCutterSettings* settings)
{
    // Gives null both for null settings and for settings of another cutter, so callers test the
    // result before using it.
    return dynamic_cast<CZR_NuboCutterSettings_KnkOrbit*>(settings);
}

} // namespace

void CZR_NuboDeviceKnkOrbit::BeginCommands()
{
    commandsBegun = 1;
    lastX = lastY = 0;
    // StartCommandText is empty for this cutter, so pending text stays and the speeds are added
    // behind it.
    StartCommandText();
    if (document) {
        cutSpeed = cutter ? cutter->SpeedValueToStep(kBeginSpeedMm) : kBeginSpeedMm;
        AppendOut("US%d;VS%d;", cutSpeed, cutSpeed);
    }
    Flush();
}

void CZR_NuboDeviceKnkOrbit::EndCommands(int32_t flags)
{
    if (!commandsBegun)
        return;
    commandsBegun = 0;
    if (!finder || !finder->HasTransport())
        return;
    if (flags & 1)
        outBuffer += "U0,0;";
    AppendEnd();
    Flush();
}

void CZR_NuboDeviceKnkOrbit::AppendModeCommand()
{
    CZR_NuboCutterSettings_KnkOrbit* model = OrbitModel(GetSettings());
    // Only the cylinder mode is sent as MODE2. The Orbit mode, the normal mode and foreign
    // settings all give MODE1; what sets the Orbit mode apart are the coordinates computed by
    // AxisPoint.
    const bool cylinder = model && model->orbit_mode == CZR_NuboCutterSettings_KnkOrbit::kOrbitCylinder;
    outBuffer += cylinder ? "MODE2;" : "MODE1;";
    outBuffer += model && model->enable_motor ? "MEN1;" : "MEN0;";
}

void CZR_NuboDeviceKnkOrbit::AppendToolCommand()
{
    AppendOut("US%d;VS%d;FS%d;", cutSpeed, cutSpeed, cutPressure);
}

void CZR_NuboDeviceKnkOrbit::SetToolParams(int32_t speedA, int32_t speedB, int32_t pressure)
{
    CZR_NuboCutterSettings* model = GetSettings();
    // Unless the settings hand speed and force to the software, the values are left alone and
    // nothing is sent.
    if (!model || !model->use_software_speedforce)
        return;
    AppendOut("US%d;VS%d;FS%d;", speedA, speedB, pressure);
    Flush();
}

bool CZR_NuboDeviceKnkOrbit::ResetDevice()
{
    outBuffer += "RESET1;";
    Flush();
    // AxisPoint adds the head offset to each point, so an offset kept over the reset would shift
    // everything cut afterwards.
    if (CZR_NuboCutterSettings* model = GetSettings())
        model->head_offset_x = model->head_offset_y = 0;
    return true;
}

bool CZR_NuboDeviceKnkOrbit::TestCut(CZR_NuboDocument* testDocument)
{
    return RunTestMoves(testDocument, [this] { StartCommandText(); }, {"US14;", "U0,500;", "U0,0;@;"});
}

void CZR_NuboDeviceKnkOrbit::AxisPoint(int32_t x, int32_t y, int32_t* outX, int32_t* outY) const
{
    CZR_NuboCutterSettings* settings = GetSettings();
    // The rotary offset pair is the model's head offset: one pair, cleared by a reset or a mark search.
    const int64_t offsetX = settings ? settings->head_offset_x : 0;
    const int64_t offsetY = settings ? settings->head_offset_y : 0;
    // The sum is made in 64 bits, since four int32_t values added together could overflow.
    double axisX = static_cast<double>(static_cast<int64_t>(x) + copyOffsetX + originX + offsetX);
    double axisY = static_cast<double>(static_cast<int64_t>(y) + copyOffsetY + originY + offsetY);
    const CZR_NuboCutterSettings_KnkOrbit* model = OrbitModel(settings);
    const int32_t mode = model ? model->orbit_mode : CZR_NuboCutterSettings_KnkOrbit::kOrbitNormal;
    // Half the diameter in device units: a diameter of 3 gives 1524. A first coordinate of 1524 is
    // then an arc of one radian, or about 1941.69 axis units, and a full turn comes to 12200.
    const double radius = model ? model->diameter * 0.5 * 1016.0 : 0.0;
    // A cylinder of no size turns nothing: the point stays flat rather than running off to the
    // end of the axis.
    if (mode != CZR_NuboCutterSettings_KnkOrbit::kOrbitNormal && std::isfinite(radius) && radius > 0.0)
        axisX = axisX / radius * kAxisUnitsPerRadian;
    if (mode == CZR_NuboCutterSettings_KnkOrbit::kOrbitE)
        axisY = std::clamp(axisY, static_cast<double>(-kOrbitReach), static_cast<double>(kOrbitReach));
    *outX = TruncateToDevice(axisX);
    *outY = TruncateToDevice(axisY);
}

void CZR_NuboDeviceKnkOrbit::PenUp(int32_t x, int32_t y)
{
    // lastX and lastY keep the point as the caller gave it, while the skip test in PenDown and the
    // extent work on the converted axis values.
    lastX = x;
    lastY = y;
    int32_t axisX = 0, axisY = 0;
    AxisPoint(x, y, &axisX, &axisY);
    AppendPenText("U", axisX, axisY, ";");
    // A pen-up leaves at once together with what is pending; pen-downs gather until more than 64
    // bytes are waiting.
    WriteOut(true);
    // Forgets the last lowered point, so the next PenDown is compared with kNoPoint and not with a
    // point of the previous path.
    lastDownX = lastDownY = kNoPoint;
    penDownCount = 0;
    TakeIntoExtent(axisX, axisY);
}

void CZR_NuboDeviceKnkOrbit::PenDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    int32_t axisX = 0, axisY = 0;
    AxisPoint(x, y, &axisX, &axisY);
    // Points close to the last written one on both axes are skipped, except when piercing.
    // lastDownX and lastDownY do not move on a skip, so tiny steps add up until one is written.
    // The 64-bit differences cannot overflow.
    if (!pierceMode && std::llabs(static_cast<int64_t>(axisX) - lastDownX) <= kPenDownThreshold &&
        std::llabs(static_cast<int64_t>(axisY) - lastDownY) < kPenDownThreshold + 1)
        return;
    AppendPenText("D", axisX, axisY, ";");
    WriteOut(false);
    ++penDownCount;
    lastDownX = axisX;
    lastDownY = axisY;
    TakeIntoExtent(axisX, axisY);
}

void CZR_NuboDeviceKnkOrbit::ComputeOrigin()
{
    // Origin and extent start from zero each time. Without a cutter or settings they stay so, and
    // the copies are still set up at the end.
    minX = maxX = minY = maxY = 0;
    m_extentPoints = 0;
    originX = originY = 0;
    CZR_NuboCutterSettings* settings = GetSettings();
    CZR_NuboCutterSettings_KnkOrbit* model = OrbitModel(settings);
    if (cutter && settings) {
        double bounds[4];
        GetJobBounds(bounds);
        double x0 = bounds[0], y0 = bounds[1], x1 = bounds[2], y1 = bounds[3];
        cutter->OrientPoint(&x0, &y0);
        cutter->OrientPoint(&x1, &y1);
        // The corners may change sides when oriented, hence the absolute differences.
        const double width = std::fabs(x1 - x0);
        const double height = std::fabs(y1 - y0);
        const bool turned = document && document->GetOrientation() == kMatVertical;
        double cornerX = x1;
        double cornerY = turned ? y1 : y0;
        if (model && model->orbit_mode == CZR_NuboCutterSettings_KnkOrbit::kOrbitE) {
            // The middle of the job lands on the rotary origin.
            cutter->OrientPoint(&cornerX, &cornerY);
            originX = RoundToDevice(-cornerX - width / 2.0);
            originY = RoundToDevice(-cornerY - height / 2.0);
        } else if (!regMarkMode && settings->cutmode == CZR_NuboCutterSettings::CUTMODE_ORIGIN) {
            originX = -RoundToDevice(cornerX);
            originY = -RoundToDevice(cornerY);
        } else if (!regMarkMode && settings->cutmode == CZR_NuboCutterSettings::CUTMODE_CENTER) {
            originX = RoundToDevice(-static_cast<double>(RoundToDevice(cornerX)) - width / 2.0);
            originY = RoundToDevice(-static_cast<double>(RoundToDevice(cornerY)) - height / 2.0);
        }
    }
    SetupCopies();
}

bool CZR_NuboDeviceKnkOrbit::ReadRegMarks(CZR_NuboRegMarksBase* marks)
{
    if (CZR_NuboCutterSettings* model = GetSettings())
        model->head_offset_x = model->head_offset_y = 0;
    ResetCutCorrection();
    int32_t dX = 0, dY = 0;
    if (!MarkDistances(marks, &dX, &dY))
        return false;
    const bool turned = PageTurned();
    // On a turned page the two distances change places: dX 4000 and dY 6000 send B at 6000,0, C at
    // 6000,4000 and D at 0,4000. Success means only that the search was sent; ReadRegMarksResult
    // reads no answer either.
    const int32_t w = turned ? dY : dX;
    const int32_t h = turned ? dX : dY;
    outBuffer = "MARKA0,0;";
    AppendOut("MARKB%d,%d;MARKC%d,%d;MARKD%d,%d;CT1;", w, 0, w, h, 0, h);
    Flush();
    return true;
}

bool CZR_NuboDeviceKnkOrbit::ReadLaserOffset(int32_t& horizontal, int32_t& vertical)
{
    outBuffer = "CMD:20;";
    Flush();
    std::string reply;
    // The answer may come in several pieces, so up to ten reads are made with a pause before each.
    // A failed or empty read uses up one of them.
    for (int read = 0; read < kCalibrationReads; ++read) {
        if (!Sleep(kCalibrationReadPauseMs) || !finder)
            return false;
        uint8_t piece[kCalibrationReadPiece];
        int got = 0;
        if (!finder->Read(piece, kCalibrationReadPiece, &got) || got <= 0)
            continue;
        got = std::min(got, kCalibrationReadPiece);
        reply.append(reinterpret_cast<const char*>(piece), static_cast<size_t>(got));
        // Only the bytes just added are searched, as a semicolon in an earlier piece would have
        // ended the loop.
        if (reply.find(';', reply.size() - static_cast<size_t>(got)) != std::string::npos)
            break;
    }
    const size_t found = reply.find("RCMD=20,");
    if (found == std::string::npos)
        return false;
    // 8 is the length of "RCMD=20,". Text before it is ignored.
    size_t at = found + 8;
    int32_t cutterY = 0, cutterX = 0;
    // The cutter names the vertical value first. The results are set only after both numbers were
    // read, so a broken reply leaves the caller's values untouched.
    if (!ReadCalibrationValue(reply, at, ',', cutterY) || !ReadCalibrationValue(reply, at, ';', cutterX))
        return false;
    horizontal = cutterX;
    vertical = cutterY;
    return true;
}

void CZR_NuboDeviceKnkOrbit::SendCommandText(const std::string& text)
{
    // Pending text is replaced, not added to.
    outBuffer = text;
    Flush();
}

bool CZR_NuboDeviceKnkOrbit::CheckDevice()
{
    CZR_NuboCutterSettings_KnkOrbit* model = OrbitModel(GetSettings());
    // Without calibration in the settings there is nothing to compare and the check succeeds.
    // Otherwise a silent cutter gives false, which PrepareJob ignores, so the job goes on.
    if (!model || !model->zo_cal)
        return true;
    int32_t cutterX = 0, cutterY = 0;
    if (!ReadLaserOffset(cutterX, cutterY))
        return false;
    // The stored values are written only when one of them differs, again with the vertical one
    // first.
    if (cutterY != model->zo_caly || cutterX != model->zo_calx) {
        SetOut("CMD:21,%d,%d;", model->zo_caly, model->zo_calx);
        Flush();
    }
    return true;
}

bool CZR_NuboDeviceKnkOrbit::UploadFirmware()
{
    // Sends the image that LoadFirmware read, so that has to come first. The cutter's answer is
    // collected in replyText.
    FirmwareHandshake handshake;
    handshake.readyReads = 1;
    handshake.ackReads = 200;
    handshake.ackEndsAtSemicolon = false;
    return SendFirmware(firmware, handshake, replyText);
}
