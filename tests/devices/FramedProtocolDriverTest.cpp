// The framed protocols of the eCraft and Pazzles cutters: frame bytes, acknowledgements and the
// statuses they give, bounded waits for a cutter that stops answering.

#include "cutjob/builders/NuboEcraftCommandBuilder.h"
#include "cutters/models/CraftwellSettings.h"
#include "devices/drivers/NuboDeviceEcraft.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <deque>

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
