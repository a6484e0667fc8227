#include "devices/drivers/NuboDeviceHpglBodies.h"

#include "core/FilePath.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "geometry/path/CutCorrection.h"

#include <algorithm>
#include <cstdio>
#include <utility>

bool CZR_NuboDeviceHpglBodies::ReadMarkReply(std::string fields[5])
{
    int fieldIndex = 0;
    bool inField = false;
    std::string field;
    size_t total = 0;
    int emptyReads = 0;
    constexpr int kReadPiece = 64;
    while (true) {
        if (IsCancelled() || !finder)
            return false;
        uint8_t piece[kReadPiece];
        int got = 0;
        if (!finder->Read(piece, kReadPiece, &got) || got <= 0) {
            // A silent cutter ends the wait after a bounded time.
            if (++emptyReads >= kEmptyReadLimit)
                return false;
            Sleep(kEmptyReadPauseMs);
            continue;
        }
        emptyReads = 0;
        got = std::min(got, kReadPiece);
        total += static_cast<size_t>(got);
        if (total > kLongestReply)
            return false;
        for (int i = 0; i < got; ++i) {
            const char c = static_cast<char>(piece[i]);
            if (c == '@')
                return false;
            if (c == ';') {
                if (!inField)
                    return true;
                fields[fieldIndex++] = std::move(field);
                field.clear();
                inField = false;
                if (fieldIndex == 5)
                    return true;
                continue;
            }
            // Whatever arrives before a field's "!" stays in that field, so a field with noise
            // in front of it does not parse instead of passing for a clean one.
            if (c == '!')
                inField = true;
            field += c;
            if (field.size() > kLongestReplyField)
                return false;
        }
    }
}

bool CZR_NuboDeviceHpglBodies::SendSensorMarkSearch(const char* head, CZR_NuboRegMarksBase* marks)
{
    ResetCutCorrection();
    int32_t dX = 0, dY = 0;
    if (!MarkDistances(marks, &dX, &dY))
        return false;
    const bool turned = PageTurned();
    const int32_t p = turned ? dY : dX;
    const int32_t q = turned ? dX : dY;
    outBuffer = head;
    AppendOut("!2:%d,%d;!3:%d,%d;!4:%d,%d;", p, 0, 0, q, p, q);
    Flush();
    return true;
}

bool CZR_NuboDeviceHpglBodies::ReadSensorMarks(CZR_NuboRegMarksBase* marks)
{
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

void CZR_NuboDeviceHpglBodies::EndCommandsWithPageEnd(int32_t flags)
{
    if (!commandsBegun)
        return;
    commandsBegun = 0;
    if (!finder || !finder->HasTransport())
        return;
    outBuffer = flags ? "U0,0;!PG; " : "!PG; ";
    Flush();
}

bool CZR_NuboDeviceHpglBodies::DrawCheckCross()
{
    outBuffer += "CHECK;";
    Flush();
    return true;
}

bool CZR_NuboDeviceHpglBodies::SwitchLaserOfModels45(bool on)
{
    if (cutter && (cutter->current_model == 4 || cutter->current_model == 5)) {
        outBuffer += on ? "SLN;" : "SLF;";
        Flush();
    }
    return true;
}

void CZR_NuboDeviceHpglBodies::FlushBlocksAbove(bool force, size_t above)
{
    if (!force && outBuffer.size() <= above)
        return;
    FlushWriteAll();
}

// ---- Firmware --------------------------------------------------------------------------------------

namespace {

// How long a test cut leaves the cutter before it is closed.
constexpr int kTestCutPauseMs = 1000;

constexpr char kFirmwareMarker[] = "PGZINGA";
constexpr int kFirmwareAttempts = 100;
constexpr int kFirmwareShortBlocks = 100;
constexpr size_t kFirmwareBlock = 64;
constexpr int kFirmwareReadPauseMs = 20;
constexpr int kFirmwareBlockPauseMs = 10;
constexpr int kFirmwareReadPiece = 32;
// What a firmware reply keeps: enough for any of the cutter's messages.
constexpr size_t kFirmwareReplyKeep = 256;

} // namespace

bool CZR_NuboDeviceHpglBodies::SplitFirmware(const std::string& bytes, FirmwareImage& image)
{
    const size_t marker = bytes.find(kFirmwareMarker);
    if (marker == std::string::npos)
        return false;
    const size_t pair = bytes.find(";;", marker + sizeof kFirmwareMarker - 1);
    if (pair == std::string::npos)
        return false;
    size_t next = pair + 2;
    while (next < bytes.size() && bytes[next] == ';')
        ++next;
    // A pair at the very end, or anything but the body's "P" after it, is no firmware.
    if (next >= bytes.size() || bytes[next] != 'P')
        return false;
    image.headerStart = marker;
    image.header = bytes.substr(marker, pair + 1 - marker);
    image.bodyStart = next - 2;
    image.body = bytes.substr(next - 2);
    return true;
}

bool CZR_NuboDeviceHpglBodies::ReadFirmwareFile(const FilePath* file, FirmwareImage& image)
{
    if (!file || file->IsEmpty())
        return false;
    FILE* stream = file->OpenFile(u"rb");
    if (!stream)
        return false;
    std::string bytes;
    char piece[65536];
    size_t got = 0;
    bool tooLong = false;
    while ((got = std::fread(piece, 1, sizeof piece, stream)) > 0) {
        if (bytes.size() + got > kLongestFirmware) {
            tooLong = true;
            break;
        }
        bytes.append(piece, got);
    }
    const bool readError = std::ferror(stream) != 0;
    std::fclose(stream);
    if (tooLong || readError)
        return false;
    FirmwareImage split;
    if (!SplitFirmware(bytes, split))
        return false;
    split.path = file->GetNativePath();
    image = std::move(split);
    return true;
}

namespace {

// One read of a firmware reply into reply: a leading 0x11 0x60 and zero bytes are dropped, and
// only the last bytes are kept. True when the read brought a ";".
bool ReadFirmwareReply(CZR_NuboUsb_Base* finder, std::string& reply)
{
    uint8_t piece[kFirmwareReadPiece];
    int got = 0;
    if (!finder || !finder->Read(piece, kFirmwareReadPiece, &got) || got <= 0)
        return false;
    got = std::min(got, kFirmwareReadPiece);
    int from = got >= 2 && piece[0] == 0x11 && piece[1] == 0x60 ? 2 : 0;
    bool semicolon = false;
    for (int i = from; i < got; ++i) {
        if (piece[i] == 0)
            continue;
        semicolon = semicolon || piece[i] == ';';
        reply += static_cast<char>(piece[i]);
    }
    if (reply.size() > kFirmwareReplyKeep)
        reply.erase(0, reply.size() - kFirmwareReplyKeep);
    return semicolon;
}

} // namespace

bool CZR_NuboDeviceHpglBodies::SendFirmware(const FirmwareImage& image, const FirmwareHandshake& handshake,
                                            std::string& reply)
{
    if (!finder || image.header.empty() || image.body.empty())
        return false;
    auto writeAll = [this](const std::string& bytes, size_t from, size_t count, int* written) {
        *written = 0;
        (void)finder->Write(reinterpret_cast<const uint8_t*>(bytes.data() + from), static_cast<int>(count), written);
        *written = std::max(0, std::min(*written, static_cast<int>(count)));
    };
    bool ready = false;
    reply.clear();
    for (int attempt = 0; attempt < kFirmwareAttempts && !ready; ++attempt) {
        if (IsCancelled())
            return false;
        int written = 0;
        writeAll(image.header, 0, image.header.size(), &written);
        if (static_cast<size_t>(written) != image.header.size())
            continue;
        for (int read = 0; read < handshake.readyReads && !ready; ++read) {
            if (!Sleep(kFirmwareReadPauseMs))
                return false;
            ReadFirmwareReply(finder, reply);
            ready = reply.find("PGREADY") != std::string::npos;
        }
    }
    if (!ready)
        return false;
    reply.clear();
    size_t done = 0;
    int shortBlocks = 0;
    while (image.body.size() - done >= kFirmwareBlock) {
        if (IsCancelled())
            return false;
        int written = 0;
        writeAll(image.body, done, kFirmwareBlock, &written);
        done += static_cast<size_t>(written);
        if (static_cast<size_t>(written) < kFirmwareBlock && ++shortBlocks > kFirmwareShortBlocks)
            return false;
        Sleep(kFirmwareBlockPauseMs);
    }
    if (done < image.body.size()) {
        int written = 0;
        writeAll(image.body, done, image.body.size() - done, &written);
        Sleep(kFirmwareBlockPauseMs);
    }
    for (int read = 0; read < handshake.ackReads; ++read) {
        if (!Sleep(kFirmwareReadPauseMs))
            return false;
        const bool ended = ReadFirmwareReply(finder, reply);
        if (reply.find("PGOK") != std::string::npos)
            return true;
        if (ended && handshake.ackEndsAtSemicolon)
            break;
    }
    return false;
}

bool CZR_NuboDeviceHpglBodies::OpenForTestCut(CZR_NuboDocument* testDocument)
{
    document = testDocument;
    if (!cutter && testDocument)
        cutter = testDocument->GetActiveCutter();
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
    return true;
}

bool CZR_NuboDeviceHpglBodies::RunTestMoves(CZR_NuboDocument* testDocument, const std::function<void()>& start,
                                            std::initializer_list<const char*> moves)
{
    if (!OpenForTestCut(testDocument))
        return false;
    start();
    Flush();
    for (const char* text : moves) {
        outBuffer = text;
        Flush();
    }
    AppendEnd();
    Flush();
    WaitForRemoteDone();
    Sleep(kTestCutPauseMs);
    Close();
    return true;
}

const char* CZR_NuboDeviceHpglBodies::DmplUnit(int32_t stepsPerInch)
{
    switch (stepsPerInch) {
    case 1000:
        return "EC1";
    case 200:
        return "EC5";
    case 254:
        return "ECM";
    default:
        return "ECN";
    }
}
