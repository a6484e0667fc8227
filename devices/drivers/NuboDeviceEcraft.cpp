/*
 * Drives a cutter by question and answer. CutJob finds the cutter, has BuildJob turn the cut pass
 * into builder commands, opens the port, checks the firmware and sends the opening frames;
 * SendPaths then replays the commands as frames in steps. Send carries these frames: it writes
 * one, waits for both acknowledgements and leaves the cutter's reported status in ackStatus. The
 * outcome of a job is kept in status, and a cancel counts as a finished job. CutJob and TestCut
 * both open the port and call RememberTransports before their first frame.
 */
#include "devices/drivers/NuboDeviceEcraft.h"

#include "core/NuboProgress.h"
#include "cutjob/NuboCutJob.h"
#include "cutjob/NuboCutObjectSorter.h"
#include "cutjob/NuboOutputObjects.h"
#include "cutjob/builders/NuboEcraftCommandBuilder.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/models/CraftwellSettings.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"

#include <cstdio>

namespace {

// Ready-made frames in the layout EcraftFrameText gives. Here the command 07 is followed by three
// zero bytes rather than whole 32-bit values, so that function could not build it; the checksum is
// 07 + 0 = 07.
const char* const kFirmwareFrame = "FE FE FE 68 07 00 00 00 07 16";
const char* const kFrame0A = "FE FE FE 68 0A 0A 16";
const char* const kFrame0C = "FE FE FE 68 0C 0C 16";
const char* const kFrame0E = "FE FE FE 68 0E 0E 16";

// Command bytes with the tool bit clear. SendPaths ORs in kPen to get the same motion with the
// pen: kLine 0x01 becomes 0x11, kArc 0x03 becomes 0x13.
constexpr uint8_t kMove = 0x00;
constexpr uint8_t kLine = 0x01;
constexpr uint8_t kArcFlagged = 0x02;
constexpr uint8_t kArc = 0x03;
constexpr uint8_t kPen = 0x10;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// For command 01 and the value -1 the bytes FF FF FF FF follow the command; their sum with it is
// 3FD, so the frame ends in FD 16. An empty value list gives the command and its checksum only.
std::string EcraftFrameText(uint8_t command, std::initializer_list<int32_t> values)
{
    char piece[16];
    std::snprintf(piece, sizeof piece, "%02X", command);
    std::string text = "FE FE FE 68 ";
    text += piece;
    unsigned sum = command;
    for (int32_t value : values) {
        // Shifting an unsigned copy gives the two's complement bytes of a negative value without
        // depending on how signed shifts behave.
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            const unsigned byte = (bits >> shift) & 0xFF;
            std::snprintf(piece, sizeof piece, " %02X", byte);
            text += piece;
            sum += byte;
        }
    }
    // Only the low byte of the sum is kept; the four leading bytes FE FE FE 68 and the closing 16
    // are not part of it.
    std::snprintf(piece, sizeof piece, " %02X 16", sum & 0xFF);
    return text + piece;
}

std::vector<uint8_t> EcraftTextToBytes(const std::string& text)
{
    std::string digits;
    for (char c : text) {
        if (c != ' ')
            digits += c;
    }
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int high = HexValue(digits[i]);
        const int low = HexValue(digits[i + 1]);
        // A character that is no hexadecimal digit counts as 0, so the number of bytes depends on
        // the length alone: G7 gives 07.
        bytes.push_back(static_cast<uint8_t>((high < 0 ? 0 : high) * 16 + (low < 0 ? 0 : low)));
    }
    return bytes;
}

int32_t EcraftSteps(double value)
{
    // One inch is 96 units: 96 * 2.54 / 96 * 10 gives 25.4 mm, times 31.64 is 803.656, cut to 803.
    return TruncateToDevice(value * 2.54 / 96.0 * 10.0 * 31.64);
}

CZR_NuboDeviceEcraft::CZR_NuboDeviceEcraft()
{
    finder = &ecraftFinder;
}

CZR_NuboDeviceEcraft::~CZR_NuboDeviceEcraft()
{
    CZR_NuboDevice::Close();
    // ecraftFinder is a member and is destroyed before the base class, so the base must not find a
    // pointer to it.
    finder = nullptr;
}

bool CZR_NuboDeviceEcraft::Close()
{
    CZR_NuboDevice::Close();
    if (finder)
        finder->Close();
    return true;
}

bool CZR_NuboDeviceEcraft::FindDevice()
{
    return finder && finder->FindDevice(cutter);
}

int32_t CZR_NuboDeviceEcraft::CutDrawMode() const
{
    auto* craftwell = dynamic_cast<CZR_NuboCutterSettings_Craftwell*>(GetSettings());
    return craftwell ? craftwell->cut_draw_mode : CZR_NuboCutterSettings_Craftwell::kCutDrawNormal;
}

int32_t CZR_NuboDeviceEcraft::Baud() const
{
    auto* craftwell = dynamic_cast<CZR_NuboCutterSettings_Craftwell*>(GetSettings());
    return craftwell && craftwell->firmware_generation == CZR_NuboCutterSettings_Craftwell::kFirmwareSecond ? 115200
                                                                                                         : 9600;
}

// Writes the rate into the settings themselves, so it has to run before finder->Open is given
// their comm_params.
void CZR_NuboDeviceEcraft::ApplyConnectionParams()
{
    if (CZR_NuboCutterSettings* settings = GetSettings())
        settings->comm_params.baudRate = Baud();
}

bool CZR_NuboDeviceEcraft::Connect(CZR_NuboDocument* page, CZR_NuboProgress* jobProgress)
{
    if (opened)
        return true;
    if (!cutter)
        return false;
    document = page;
    SetProgress(jobProgress);
    status = kStatusOk;
    TakeToolValues();
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings || !FindDevice() || !finder->Open(settings->comm_params)) {
        status = kStatusNotFound;
        return false;
    }
    opened = 1;
    return true;
}

// The write's return value decides, not the number of bytes written, which is only logged. Over
// the network the characters of the text go out unconverted and unpaced, and ReadAck and ReadAck2
// succeed at once.
bool CZR_NuboDeviceEcraft::Send(const std::string& frameText)
{
    const int pace = networkTransport ? 0 : kPaceMs;
    const auto now = std::chrono::steady_clock::now();
    LogLine("%f sec\n", std::chrono::duration<double>(now - m_lastSend).count());
    m_lastSend = now;
    LogLine("Send: %s", frameText.c_str());
    // Cleared first, so that after a failed write or a missing answer the callers don't take an
    // earlier frame's status for this one's.
    ackStatus = 0;
    std::vector<uint8_t> bytes;
    if (networkTransport)
        bytes.assign(frameText.begin(), frameText.end());
    else
        bytes = EcraftTextToBytes(frameText);
    int written = 0;
    const bool wrote = finder && finder->Write(bytes.data(), static_cast<int>(bytes.size()), &written);
    LogLine("Write: %d -> %d", static_cast<int>(bytes.size()), written);
    if (!wrote)
        return false;
    Sleep(pace);
    if (!ReadAck())
        return false;
    Sleep(pace);
    if (!ReadAck2())
        return false;
    Sleep(pace);
    return true;
}

bool CZR_NuboDeviceEcraft::ReadAck()
{
    return ReadAcknowledgement(false);
}

bool CZR_NuboDeviceEcraft::ReadAck2()
{
    return ReadAcknowledgement(true);
}

// Collects eight bytes over up to five reads, as an answer may arrive in parts: 3 bytes, then 5,
// fill the buffer. Fewer than eight after that, or a cancel before they are in, is a failure. Only
// the second acknowledgement has its status byte judged.
bool CZR_NuboDeviceEcraft::ReadAcknowledgement(bool second)
{
    if (networkTransport)
        return true;
    uint8_t buffer[8] = {};
    int held = 0;
    for (int attempt = 0; attempt < 5 && held < 8 && !IsCancelled(); ++attempt) {
        int read = 0;
        (void)(finder && finder->Read(buffer + held, 8 - held, &read));
        read = std::clamp(read, 0, 8 - held);
        LogLine(second ? "ReadAck2: %d -> %d" : "ReadAck: %d -> %d", held, read);
        held += read;
        std::string line;
        char piece[8];
        for (int i = 0; i < held; ++i) {
            std::snprintf(piece, sizeof piece, "%02X ", buffer[i]);
            line += piece;
        }
        LogLine("%s", line.c_str());
    }
    if (held < 8)
        return false;
    if (!second)
        return true;
    // The high half of the sixth byte is the status. 0x23 gives 0x20 and a failure; 0x05 gives
    // 0x00 and 0x50 gives 0x50, both accepted.
    ackStatus = buffer[5] & 0xF0;
    return ackStatus < 0x10 || ackStatus > 0x40;
}

void CZR_NuboDeviceEcraft::SetTimeouts()
{
    CZR_DeviceCommSettings timeouts;
    timeouts.readTotalConstant = 1000;
    timeouts.writeTotalConstant = 1000;
    timeouts.readInterval = 500;
    if (finder)
        (void)finder->Cp210Control(timeouts);
}

// Writes its frame itself instead of using Send, with 500 ms pauses in place of kPaceMs. A status
// of 0x10 to 0x40 in the second answer fails the check too.
bool CZR_NuboDeviceEcraft::CheckFirmware()
{
    if (networkTransport)
        return true;
    const std::vector<uint8_t> bytes = EcraftTextToBytes(kFirmwareFrame);
    int written = 0;
    if (!finder || !finder->Write(bytes.data(), static_cast<int>(bytes.size()), &written))
        return false;
    Sleep(500);
    if (!ReadAck())
        return false;
    Sleep(500);
    return ReadAck2();
}

// Turns the objects of the cut pass into commands in the builder, which SendPaths reads later. A
// builder of another type or a missing cutter fails; a missing cut pass leaves the object lists
// empty.
bool CZR_NuboDeviceEcraft::BuildJob()
{
    if (!builder)
        builder = std::make_unique<CZR_NuboEcraftCommandBuilder>();
    auto* ecraft = dynamic_cast<CZR_NuboEcraftCommandBuilder*>(builder.get());
    if (!ecraft || !cutter)
        return false;
    CZR_NuboCutterSettingsToolData* tool = GetSettings() ? GetSettings()->GetTool(0) : nullptr;
    const double overcut = tool ? tool->blade_overcut : 0.0;
    ecraft->Begin();
    ecraft->SetOvercut({overcut > 0.0, overcut});

    NuboObjectList all;
    if (cutPass)
        cutPass->CollectObjects(all);
    NuboObjectList draw;
    NuboObjectList cut;
    for (CZR_NuboObject* object : all) {
        if (IsCancelled()) {
            status = kStatusCancelled;
            break;
        }
        (object && CutDrawTypeOf(*object) == kCutDrawDraw ? draw : cut).push_back(object);
    }
    const bool turned = document && document->GetOrientation() != kMatHorizontal;
    const auto sendList = [&](const NuboObjectList& objects) {
        CZR_NuboCutObjectSorter sorter(document, cutter);
        sorter.input = objects;
        sorter.Sort(turned ? 0 : 2, 3);
        sorter.SendAll(ecraft);
    };
    switch (CutDrawMode()) {
    case CZR_NuboCutterSettings_Craftwell::kCutAll:
        ecraft->CutActionCut();
        sendList(all);
        break;
    case CZR_NuboCutterSettings_Craftwell::kDrawAll:
        ecraft->CutActionDraw();
        sendList(all);
        break;
    default:
        // All drawing goes before all cutting; the two action calls are the marks at which
        // SendPaths changes the tool.
        ecraft->CutActionDraw();
        sendList(draw);
        ecraft->CutActionCut();
        sendList(cut);
        break;
    }
    if (progress)
        progress->SetRange(0, ecraft->GetCommandCount());
    return true;
}

bool CZR_NuboDeviceEcraft::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    StartJobLog(u"Ecraft");
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    if (!opened && !FindDevice()) {
        status = kStatusNotFound;
        return false;
    }
    if (progress)
        progress->SetTextById(kTextInitializing);
    if (!BuildJob())
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!opened) {
        ApplyConnectionParams();
        if (!model || !finder->Open(model->comm_params)) {
            status = kStatusNotFound;
            return false;
        }
        opened = 1;
    }
    RememberTransports();
    if (progress)
        progress->SetTextById(196);
    if (!CheckFirmware()) {
        finder->Close();
        opened = 0;
        status = kStatusFirmwareCheckFailed;
        return false;
    }
    if (progress)
        progress->SetTextById(381);
    SetTimeouts();
    Send(EcraftFrameText(kMove, {0, 0}));
    auto* craftwell = dynamic_cast<CZR_NuboCutterSettings_Craftwell*>(model);
    paperModeTray = !craftwell || craftwell->paper_mode == CZR_NuboCutterSettings_Craftwell::kPaperTray;
    const double matHeight = document ? document->GetMatHeight() / 1000.0 : 0.0;
    const double unitsPerInch = model ? model->units_inchx : 96.0;
    // A refusal ends the job, a missing answer doesn't: that leaves ackStatus at 0, outside the
    // range. A status of 0x20 gives 14 + 2 - 1 = 15.
    if (paperModeTray && !Send(kFrame0E) && ackStatus >= 0x10 && ackStatus <= 0x40) {
        status = kStatusPaperFirst + (ackStatus >> 4) - 1;
        return false;
    }
    Send(kFrame0A);
    Send(EcraftFrameText(kLine, {0, 0}));
    Send(EcraftFrameText(kMove, {32, 0}));
    Send(kFrame0A);
    // For a mat 12 inches high and 96 units an inch: 11.65 * 96 = 1118.4 units, which is 9362
    // steps.
    Send(EcraftFrameText(kMove, {EcraftSteps((matHeight - 1.0 + 0.65) * unitsPerInch), 0}));
    Send(kFrame0C);
    Sleep(500);
    if (progress) {
        progress->SetCancelAllowed(true);
        progress->SetPauseAllowed(true);
        progress->SetTextById(kTextCutting);
    }
    SendPaths(progress);
    WaitForRemoteDone();
    finder->Close();
    opened = 0;
    return status == kStatusOk || status == kStatusCancelled;
}

bool CZR_NuboDeviceEcraft::SendPaths(CZR_NuboProgress* jobProgress)
{
    // A remote request brings frame texts already made, so the builder isn't used and the answers
    // aren't judged.
    if (remoteRequest) {
        SetTimeouts();
        for (const std::string& text : remoteRequest->commandTexts) {
            if (IsCancelled())
                break;
            Send(text);
        }
        Sleep(2000);
        return status == kStatusOk;
    }
    const int32_t mode = CutDrawMode();
    // Both the draw-all and the normal mode start with the pen; in the normal mode the drawn
    // objects come first.
    uint8_t tool = mode == CZR_NuboCutterSettings_Craftwell::kCutAll ? 0 : kPen;
    auto* ecraft = dynamic_cast<CZR_NuboEcraftCommandBuilder*>(builder.get());
    int unanswered = 0;
    // Three frames in a row without an answer: the cutter is gone, and each would wait its reads out.
    const auto send = [&](const std::string& frame) {
        // A refusal is still an answer: Send returns false, but the status in ackStatus shows that
        // the cutter is there, so the count starts again.
        if (Send(frame) || (ackStatus >= 0x10 && ackStatus <= 0x40)) {
            unanswered = 0;
            return true;
        }
        return ++unanswered < kUnansweredFramesLimit;
    };
    const CZR_NuboEcraftCommand* previous = nullptr;
    bool going = true;
    if (ecraft) {
        for (const auto& owned : ecraft->Commands()) {
            if (!going)
                break;
            const CZR_NuboEcraftCommand& command = *owned;
            if (IsCancelled()) {
                status = kStatusCancelled;
                break;
            }
            if (jobProgress && jobProgress->pauseRequested) {
                jobProgress->pauseChanged = true;
                jobProgress->PauseAcknowledged();
                while (jobProgress->pauseRequested && !IsCancelled())
                    Sleep(1000);
                if (IsCancelled()) {
                    status = kStatusCancelled;
                    break;
                }
                jobProgress->pauseChanged = true;
                jobProgress->PauseAcknowledged();
            }
            // A cut starts with the tool put down at the previous move's point.
            const auto downAtMove = [&] {
                // Only straight after a move: a cut that follows a cut goes on from where that one
                // ended.
                if (previous && previous->GetKind() == CZR_NuboEcraftCommand::kMove) {
                    const auto& move = static_cast<const CZR_NuboEcraftCommandMove&>(*previous);
                    going = going && send(EcraftFrameText(tool | kLine, {EcraftSteps(move.x), EcraftSteps(move.y)}));
                }
            };
            switch (command.GetKind()) {
            case CZR_NuboEcraftCommand::kMove: {
                const auto& move = static_cast<const CZR_NuboEcraftCommandMove&>(command);
                going = send(EcraftFrameText(tool | kMove, {EcraftSteps(move.x), EcraftSteps(move.y)}));
                break;
            }
            case CZR_NuboEcraftCommand::kCutLine: {
                const auto& line = static_cast<const CZR_NuboEcraftCommandCutLine&>(command);
                downAtMove();
                going = going && send(EcraftFrameText(tool | kLine, {EcraftSteps(line.x), EcraftSteps(line.y)}));
                break;
            }
            case CZR_NuboEcraftCommand::kCutCurve: {
                const auto& curve = static_cast<const CZR_NuboEcraftCommandCutCurve&>(command);
                if (curve.flattenedPoints.empty())
                    break;
                downAtMove();
                for (const auto& point : curve.flattenedPoints) {
                    if (!going)
                        break;
                    going = send(EcraftFrameText(tool | kLine, {EcraftSteps(point->x), EcraftSteps(point->y)}));
                }
                break;
            }
            case CZR_NuboEcraftCommand::kCutArc: {
                const auto& arc = static_cast<const CZR_NuboEcraftCommandCutArc&>(command);
                downAtMove();
                // Four values, the end and then the centre, make this frame 23 bytes long against
                // 15 for a line.
                going = going && send(EcraftFrameText(tool | (arc.clockwise ? kArcFlagged : kArc),
                                                      {EcraftSteps(arc.end.x), EcraftSteps(arc.end.y),
                                                       EcraftSteps(arc.centre.x), EcraftSteps(arc.centre.y)}));
                break;
            }
            case CZR_NuboEcraftCommand::kCutActionDraw:
                if (mode == CZR_NuboCutterSettings_Craftwell::kCutDrawNormal)
                    tool = kPen;
                break;
            case CZR_NuboEcraftCommand::kCutActionCut:
                if (mode == CZR_NuboCutterSettings_Craftwell::kCutDrawNormal)
                    tool = 0;
                break;
            default:
                break;
            }
            previous = &command;
            if (jobProgress)
                jobProgress->Advance(1);
        }
    }
    if (!going && status == kStatusOk) {
        LogLine("The cutter stopped answering");
        status = kStatusWriteFailed;
    }
    // Sent after a cancel or a silent cutter too; its own answer doesn't change the result.
    Send(EcraftFrameText(kMove, {15, 94}));
    return status == kStatusOk;
}

// Opens the port, sends two frames and closes it again. Returns true once the port was open: the
// answers don't enter the result.
bool CZR_NuboDeviceEcraft::TestCut(CZR_NuboDocument* page)
{
    document = page;
    if (!cutter && page)
        cutter = page->GetActiveCutter();
    if (!cutter)
        return false;
    CZR_NuboCutterSettings* settings = GetSettings();
    if (!settings || !FindDevice()) {
        status = kStatusNotFound;
        return false;
    }
    ApplyConnectionParams();
    if (!finder->Open(settings->comm_params)) {
        status = kStatusNotFound;
        return false;
    }
    RememberTransports();
    Send(kFrame0A);
    // 9327 is already in steps: at 31.64 a millimetre about 295 mm.
    Send(EcraftFrameText(kMove, {9327, 0}));
    WaitForRemoteDone();
    Sleep(1000);
    Close();
    return true;
}
