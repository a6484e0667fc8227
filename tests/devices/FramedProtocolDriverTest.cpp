// The framed protocols of the eCraft and Pazzles cutters: frame bytes, acknowledgements and the
// statuses they give, bounded waits for a cutter that stops answering.

#include "cutjob/builders/NuboEcraftCommandBuilder.h"
#include "cutters/models/CraftwellSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/drivers/NuboDeviceEcraft.h"
#include "devices/drivers/NuboDevicePazzles.h"
#include "platform/usb/UsbChannel.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <deque>

namespace unity_FramedProtocolDriverTest {

namespace {

// A transport that answers each read with the next scripted piece (nothing once they run out).
class ScriptedTransport : public RecordingTransport {
public:
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override
    {
        ++reads;
        *read = 0;
        if (replies.empty())
            return true;
        std::string& next = replies.front();
        const int count = std::min<int>(length, static_cast<int>(next.size()));
        std::memcpy(buffer, next.data(), static_cast<size_t>(count));
        *read = count;
        next.erase(0, static_cast<size_t>(count));
        if (next.empty())
            replies.pop_front();
        return true;
    }
    std::deque<std::string> replies;
    int reads = 0;
};

class ScriptFinder : public CZR_NuboUsb_Base {
public:
    ScriptedTransport* Hold()
    {
        auto transport = std::make_unique<ScriptedTransport>();
        auto* raw = transport.get();
        Store(SlotSerial, std::move(transport));
        return raw;
    }
    bool FindDevice(CZR_NuboCutter*) override { return HasTransport(); }
    bool Close() override { return true; }
};

// A brand whose models are eCraft models (96 units an inch, X the other way round is the brand's
// own business and not needed here).
class CraftwellBrand : public ModelListBrand {
public:
    CraftwellBrand() : ModelListBrand(0)
    {
        model.ResetDefaults(CZR_NuboCutterSettings::kResetAll);
        model.units_inchx = model.units_inchy = model.units_inch = 96;
    }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }
    CZR_NuboCutterSettings_Craftwell model{this, u"CraftwellEcraft"};
};

std::string Ack(uint8_t status)
{
    std::string ack(8, '\0');
    ack[5] = static_cast<char>(status);
    return ack;
}

std::string Bytes(const std::string& text)
{
    const std::vector<uint8_t> bytes = EcraftTextToBytes(text);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(FramedProtocols, EcraftFrames)
{
    struct Case {
        uint8_t command;
        std::vector<int32_t> values;
        const char* text;
    };
    const Case cases[] = {
        {0x00, {9327, 0}, "FE FE FE 68 00 6F 24 00 00 00 00 00 00 93 16"},
        {0x00, {15, 94}, "FE FE FE 68 00 0F 00 00 00 5E 00 00 00 6D 16"},
        {0x01, {0, 0}, "FE FE FE 68 01 00 00 00 00 00 00 00 00 01 16"},
        {0x00, {-1, 0}, "FE FE FE 68 00 FF FF FF FF 00 00 00 00 FC 16"},
        // A sum of 0x1A3 keeps its last two digits.
        {0x00, {0xFF, 0xA4}, "FE FE FE 68 00 FF 00 00 00 A4 00 00 00 A3 16"},
        {0x0A, {}, "FE FE FE 68 0A 0A 16"},
    };
    for (const Case& c : cases) {
        std::string text;
        switch (c.values.size()) {
        case 0:
            text = EcraftFrameText(c.command, {});
            break;
        default:
            text = EcraftFrameText(c.command, {c.values[0], c.values[1]});
            break;
        }
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(EcraftTextToBytes("FE FE FE 68 0A 0A 16"), (std::vector<uint8_t>{0xFE, 0xFE, 0xFE, 0x68, 0x0A, 0x0A, 0x16}));
    // 31.64 steps a millimetre of a 1/96-inch length: one inch is 803 steps.
    EXPECT_EQ(EcraftSteps(96.0), 803);
    EXPECT_EQ(EcraftSteps(-96.0), -803);
    EXPECT_EQ(EcraftSteps(std::nan("")), 0);
}

class EcraftDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver.cutter = &brand;
        transport = finder.Hold();
        driver.finder = &finder;
        job.document.SetMatSize(12000, 12000);
        job.Fill(brand.model);
    }
    void TearDown() override { driver.finder = nullptr; }

    RecordingClock clock;
    CraftwellBrand brand;
    JobFixture job;
    RecordingProgress progress;
    ScriptFinder finder;
    ScriptedTransport* transport = nullptr;
    CZR_NuboDeviceEcraft driver;
};

TEST_F(EcraftDriver, SecondAcknowledgementCarriesTheStatus)
{
    struct Case {
        uint8_t byte5;
        bool ok;
    };
    for (const Case c : {Case{0x25, false}, Case{0x55, true}, Case{0x10, false}, Case{0x45, false}, Case{0x00, true}}) {
        SCOPED_TRACE(c.byte5);
        transport->replies = {Ack(0), Ack(c.byte5)};
        EXPECT_EQ(driver.Send("FE FE FE 68 0A 0A 16"), c.ok);
        EXPECT_EQ(driver.ackStatus, c.byte5 & 0xF0);
    }
    // An acknowledgement in pieces is collected; one that never completes fails after five reads.
    transport->replies = {std::string(3, '\0'), std::string(5, '\0'), Ack(0x55)};
    EXPECT_TRUE(driver.Send("FE FE FE 68 0A 0A 16"));
    transport->reads = 0;
    transport->replies = {std::string(3, '\0')};
    EXPECT_FALSE(driver.Send("FE FE FE 68 0A 0A 16"));
    EXPECT_EQ(transport->reads, 5);
}

TEST_F(EcraftDriver, OverTheNetworkTheTextGoesAndNothingIsRead)
{
    driver.networkTransport = transport;
    transport->bytes.clear();
    EXPECT_TRUE(driver.Send("FE FE FE 68 0A 0A 16"));
    EXPECT_EQ(transport->bytes, "FE FE FE 68 0A 0A 16");
    EXPECT_EQ(transport->reads, 0);
    EXPECT_TRUE(std::find(clock.sleeps.begin(), clock.sleeps.end(), 50) == clock.sleeps.end());
    driver.networkTransport = nullptr;
}

TEST_F(EcraftDriver, JobStatusesFromTheFirmwareAndPaperChecks)
{
    struct Case {
        const char* name;
        std::deque<std::string> replies;
        int32_t status;
    };
    const std::string ok = Ack(0) + Ack(0x55);
    const Case cases[] = {
        {"no firmware answer", {}, 13},
        {"bad firmware answer", {Ack(0) + Ack(0x20)}, 13},
        {"paper 0x10", {ok, ok, Ack(0) + Ack(0x10)}, 14},
        {"paper 0x20", {ok, ok, Ack(0) + Ack(0x25)}, 15},
        {"paper 0x30", {ok, ok, Ack(0) + Ack(0x30)}, 16},
        {"paper 0x40", {ok, ok, Ack(0) + Ack(0x4F)}, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport->replies = c.replies;
        transport->bytes.clear();
        EXPECT_FALSE(driver.CutJob(&brand.model, &progress));
        EXPECT_EQ(driver.status, c.status);
        EXPECT_EQ(transport->bytes.substr(0, 10), Bytes("FE FE FE 68 07 00 00 00 07 16"));
        driver.opened = 0;
        job.Fill(brand.model);
    }
}

TEST_F(EcraftDriver, ACutterThatStopsAnsweringEndsTheJobWithStatus10)
{
    job.Add(MakeRect(96, 96, 192, 192));
    job.Add(MakeRect(288, 96, 384, 192));
    const std::string ok = Ack(0) + Ack(0x55);
    // Firmware, first move, paper, the set-up's six frames answer; then silence.
    transport->replies.assign(9, ok);
    EXPECT_FALSE(driver.CutJob(&brand.model, &progress));
    EXPECT_EQ(driver.status, CZR_NuboDevice::kStatusWriteFailed);
    // The set-up, three unanswered path frames and the closing move: not one frame per command.
    const std::string frames = transport->bytes;
    const std::string closing = Bytes(EcraftFrameText(0x00, {15, 94}));
    EXPECT_EQ(frames.substr(frames.size() - closing.size()), closing);
    EXPECT_LT(transport->sizes.size(), 16u);
}

namespace {

template <class Base> class TestPazzles : public Base {
public:
    const CZR_NuboHpglCommandList* BuiltCommands() override { return &list; }
    void Path(std::initializer_list<std::pair<double, double>> points)
    {
        auto path = std::make_unique<CZR_NuboHpglCommandCutPath>();
        for (const auto& [x, y] : points)
            path->finishedPoints.push_back({x, y, 0, 0});
        list.commands.push_back(std::move(path));
    }
    CZR_NuboHpglCommandList list;
};

std::string Hex(const std::string& bytes)
{
    std::string text;
    char piece[4];
    for (unsigned char c : bytes) {
        std::snprintf(piece, sizeof piece, "%02X ", c);
        text += piece;
    }
    return text;
}

class PazzlesDriver : public ::testing::Test {
protected:
    template <class Driver> ScriptedTransport* Attach(Driver& driver)
    {
        driver.cutter = &brand;
        driver.finder = &finder;
        driver.opened = 1;
        driver.replyTimeLimitMs = 300;
        driver.SetProgress(&progress);
        transport->bytes.clear();
        transport->sizes.clear();
        return transport;
    }
    void SetUp() override { transport = finder.Hold(); }

    RecordingClock clock;
    ModelListBrand brand;
    RecordingProgress progress;
    ScriptFinder finder;
    ScriptedTransport* transport = nullptr;
};

} // namespace

TEST_F(PazzlesDriver, PointPacketsAndTheEndOfAJob)
{
    TestPazzles<CZR_NuboDevicePazzles> driver;
    Attach(driver);
    std::vector<std::pair<double, double>> points;
    driver.list.commands.push_back(std::make_unique<CZR_NuboHpglCommandMove>(10, 20));
    auto path = std::make_unique<CZR_NuboHpglCommandCutPath>();
    for (int i = 0; i < 40; ++i)
        path->finishedPoints.push_back({100.0 + i, 200.0, 0, 0});
    driver.list.commands.push_back(std::move(path));
    transport->replies = {"\x01", "\x02"};
    EXPECT_TRUE(driver.SendPaths(&progress));
    EXPECT_EQ(driver.status, 0);
    // The first move alone, then the path: a move to its first point and 39 points (78 words) in a
    // packet of 64 words and one of 14; the closing move and the end.
    std::string expected = Hex(std::string("\x02\x10\x0a\x00\x14\x00", 6)) + Hex(std::string("\x02\x10\x64\x00\xc8\x00", 6));
    expected += Hex(std::string("\x40\x18", 2));
    std::string words;
    for (int i = 1; i < 40; ++i)
        words += std::string{static_cast<char>(100 + i), 0, static_cast<char>(200), 0};
    expected += Hex(words.substr(0, 128)) + Hex(std::string("\x0e\x18", 2)) + Hex(words.substr(128));
    expected += Hex(std::string("\x02\x10\x00\x00\x00\x00", 6)) + Hex(std::string("\x00\x38", 2));
    EXPECT_EQ(Hex(transport->bytes), expected);
    EXPECT_EQ(transport->reads, 2);
}

TEST_F(PazzlesDriver, ProtocolTable)
{
    // x = -5 goes as FB FF; the Vue keeps points off negative coordinates (moves are not clamped).
    {
        TestPazzles<CZR_NuboDevicePazzles> pazzles;
        Attach(pazzles);
        pazzles.AddPoint(-5, 7);
        pazzles.FlushPoints(true);
        EXPECT_EQ(Hex(transport->bytes), "02 18 FB FF 07 00 ");
    }
    {
        TestPazzles<CZR_NuboDevicePazzlesVue> vue;
        Attach(vue);
        vue.AddPoint(-5, 7);
        vue.FlushPoints(true);
        EXPECT_EQ(Hex(transport->bytes), "02 18 00 00 07 00 ");
        transport->bytes.clear();
        vue.SendMarkPoint2(6, 1);
        vue.SendMarkPoint2(5, 1);
        EXPECT_EQ(Hex(transport->bytes), "03 88 02 00 06 00 01 00 03 88 00 00 05 00 01 00 ");
    }
    // Sixteen points (32 words) stay buffered; the seventeenth flushes them.
    {
        TestPazzles<CZR_NuboDevicePazzles> pazzles;
        Attach(pazzles);
        for (int i = 0; i < 16; ++i) {
            pazzles.AddPoint(i, i);
            pazzles.FlushPoints(false);
        }
        EXPECT_TRUE(transport->bytes.empty());
        pazzles.AddPoint(16, 16);
        pazzles.FlushPoints(false);
        EXPECT_EQ(Hex(transport->bytes.substr(0, 2)), "22 18 ");
        EXPECT_EQ(pazzles.WordCount(), 0);
    }
    // Speed and force past a byte go as the largest the byte holds.
    {
        TestPazzles<CZR_NuboDevicePazzles> pazzles;
        Attach(pazzles);
        pazzles.SendSpeed(300);
        pazzles.SendForce(12);
        EXPECT_EQ(Hex(transport->bytes), "01 20 FF 00 01 28 0C 00 ");
    }
}

TEST_F(PazzlesDriver, RepliesCancelAndCoordinatesOutOfRange)
{
    // A cancel while waiting for the reply tells the cutter to pause and to abort.
    {
        TestPazzles<CZR_NuboDevicePazzles> pazzles;
        Attach(pazzles);
        pazzles.sending = 1;
        progress.SetCancelled(true);
        EXPECT_FALSE(pazzles.WaitReply());
        EXPECT_EQ(Hex(transport->bytes), "16 18 18 ");
        EXPECT_EQ(pazzles.status, 6);
        progress.SetCancelled(false);
    }
    // Silence ends the wait after the time limit.
    {
        TestPazzles<CZR_NuboDevicePazzles> pazzles;
        Attach(pazzles);
        pazzles.sending = 1;
        EXPECT_FALSE(pazzles.WaitReply());
        EXPECT_LE(transport->reads, 5);
    }
    // A point past a 16-bit word fails the job before anything is sent.
    {
        TestPazzles<CZR_NuboDevicePazzles> pazzles;
        Attach(pazzles);
        pazzles.Path({{0, 0}, {40000, 0}});
        EXPECT_FALSE(pazzles.SendPaths(&progress));
        EXPECT_TRUE(transport->bytes.empty());
        EXPECT_EQ(pazzles.status, CZR_NuboDevice::kStatusIncompleteJob);
    }
    // A cutter that takes nothing: the point packet gives up, status 10.
    {
        TestPazzles<CZR_NuboDevicePazzles> pazzles;
        Attach(pazzles);
        transport->take = 0;
        pazzles.Path({{0, 0}, {10, 0}, {10, 10}});
        EXPECT_FALSE(pazzles.SendPaths(&progress));
        EXPECT_EQ(pazzles.status, CZR_NuboDevice::kStatusWriteFailed);
        EXPECT_LE(transport->sizes.size(), 20u);
    }
}

TEST_F(PazzlesDriver, TheVueAsksForItsOwnBulkPipes)
{
    JobFixture job;
    job.Fill(brand.Model());
    TestPazzles<CZR_NuboDevicePazzlesVue> vue;
    Attach(vue);
    vue.opened = 0;
    transport->replies = {"\x01", "\x01"};
    EXPECT_TRUE(vue.CutJob(&brand.Model(), &progress));
    EXPECT_EQ(brand.Model().comm_params.preferredOutPipe, 0x02);
    EXPECT_EQ(brand.Model().comm_params.preferredInPipe, 0x82);
    EXPECT_EQ(transport->bytes.substr(0, 16), "IN;PZINSPV1.0;BJ");
    const uint8_t endpoints[] = {0x01, 0x81, 0x02, 0x82, 0x03, 0x83};
    const nubo::usb::BulkEndpoints chosen = nubo::usb::ChooseBulkEndpoints(endpoints, 6, 0x02, 0x82);
    EXPECT_EQ(chosen.out, 0x02);
    EXPECT_EQ(chosen.in, 0x82);
}

// With its marks on, the Vue sends the mat's far corner and then where the one printed mark is,
// mirrored across the mat: the mark's own position, not the corner of the frame around the design.
TEST_F(PazzlesDriver, TheVueSendsThePrintedMarkWhereItWasPlaced)
{
    class VueMarksBrand : public ModelListBrand {
    public:
        CZR_NuboRegMarksBase* GetRegMarks() override { return &marks; }
        CZR_NuboRegMarks_AutoScanPazzles marks{this};
    };
    VueMarksBrand vueBrand;
    vueBrand.marks.show = true;
    vueBrand.marks.bounds_left = 1.0;
    vueBrand.marks.bounds_top = 1.0;
    vueBrand.marks.expected[kMarkTopLeft] = {192.0, 288.0}; // 2 and 3 inches
    JobFixture job;
    job.document.SetMatSize(12000, 12000);
    job.Fill(vueBrand.Model());
    TestPazzles<CZR_NuboDevicePazzlesVue> vue;
    Attach(vue);
    vue.cutter = &vueBrand;
    transport->replies = {"\x01", "\x01"};
    EXPECT_TRUE(vue.CutJob(&vueBrand.Model(), &progress));
    const std::string sent = Hex(transport->bytes);
    // 12 inches square: (12, 12) inches, then (12 - 2, 3) inches, at 1016 units an inch.
    EXPECT_NE(sent.find("02 78 A0 2F A0 2F 03 88 00 00 B0 27 E8 0B "), std::string::npos) << sent;
}

} // namespace unity_FramedProtocolDriverTest
