// The HPGL- and DMPL-family drivers that share their slot bodies: the bytes a job puts on a serial
// line per brand and command language, the rules in which the bodies differ (pen-down filters,
// pierce mode, rounding, end texts, start texts), the mark searches, the write-all flush and the
// failures of a cutter that stops taking data.

#include "core/TextConversion.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboLog.h"
#include "devices/drivers/HpglFamilyDriverMakers.h"
#include "devices/drivers/NuboDeviceAmCoZa.h"
#include "devices/drivers/NuboDeviceAnaGraph.h"
#include "devices/drivers/NuboDeviceCalortrans.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A brand driver with the builder of made commands and its protected bodies in reach.
template <class Driver> class Made : public Driver {
public:
    CZR_NuboCommandBuilderBase* CreateCommandBuilder() override { return new MadeCommandsBuilder(script); }
    CZR_NuboHpglCommandList* GetBuiltCommands() override
    {
        auto* made = dynamic_cast<MadeCommandsBuilder*>(this->builder.get());
        return made ? &made->list : nullptr;
    }

    MadeCommandsBuilder::Script script;
};

// The fixture job: a square of 1000 units and a quarter arc cut into chords.
void SquareAndArc(CZR_NuboHpglCommandList& list)
{
    AddPath(list, {100, 100, 1100, 100, 1100, 1100, 100, 1100, 100, 100});
    AddPath(list, {2000, 100, 2293, 222, 2414, 515});
}

const char* const kHpglBody = "PU100,100;PD1100,100;PD1100,1100;PD100,1100;PD100,100;"
                              "PU2000,100;PD2293,222;PD2414,515;";
const char* const kDmplBody = "U100,100 D1100,100 D1100,1100 D100,1100 D100,100 "
                              "U2000,100 D2293,222 D2414,515 ";

// A brand whose X conversion of document units doubles the value.
class DoublingBrand : public ModelListBrand {
public:
    double DocToDeviceX(double value) override { return doubling ? 2.0 * value : ModelListBrand::DocToDeviceX(value); }
    bool doubling = false;
};

class HpglFamily : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.SetPath(PathOf(TestFolder() / "NUBO_Start.txt"));
        log.startFresh = 1;
    }

    // Points the brand's current model at the pseudo-terminal.
    MarkedModel& SerialModel(const PtyPair& pty, int position, int32_t language)
    {
        brand.current_model = position;
        MarkedModel& model = brand.Model();
        model.connection_type = kConnectionSerial;
        model.ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model.ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
        model.command_lang = language;
        job.document.SetOrientation(kMatHorizontal, false);
        job.Fill(model);
        return model;
    }

    // Gives the driver the test's brand and log and a finder holding a recording transport.
    template <class D> RecordingTransport* Record(D& driver)
    {
        driver.cutter = &brand;
        driver.log = &log;
        RecordingTransport* recorder = finder.Hold(std::make_unique<RecordingTransport>());
        driver.finder = &finder;
        return recorder;
    }

    RecordingClock clock;
    DoublingBrand brand;
    JobFixture job;
    RecordingProgress progress;
    CZR_NuboLog log;
    HandFinder finder;
};

} // namespace

// One job per brand and command language over a pseudo-terminal, byte for byte, with the name of
// the log file the job writes.
TEST_F(HpglFamily, JobsOverASerialLineByteForByte)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CZR_NuboDevice>()> make;
        int32_t language;
        std::string expected;
        const char* logName; // null: the driver keeps no log file of its own
    };
    auto made = [](auto* driver) {
        driver->script = SquareAndArc;
        return std::unique_ptr<CZR_NuboDevice>(driver);
    };
    const Case cases[] = {
        {"AM.CO.ZA HP-GL", [&] { return made(new Made<CZR_NuboDeviceAmCoZa>); }, 1,
         std::string("IN;PA;SP1;") + kHpglBody + "PU0,0;!PG;@;@", "NUBO_AmCoZa.txt"},
        {"AM.CO.ZA DMPL", [&] { return made(new Made<CZR_NuboDeviceAmCoZa>); }, 2,
         ";:H A L0 ECN U  U100,100;D1100,100;D1100,1100;D100,1100;D100,100; U2000,100;D2293,222;D2414,515;"
         " U0,0; U F @ ",
         "NUBO_AmCoZa.txt"},
        {"AM.CO.ZA other language", [&] { return made(new Made<CZR_NuboDeviceAmCoZa>); }, 0, "", "NUBO_AmCoZa.txt"},
        {"AnaGraph", [&] { return made(new Made<CZR_NuboDeviceAnaGraph>); }, 1,
         std::string("IN;PA;") + kHpglBody + "PU0,0;!PG;", nullptr},
        {"SignKey", [&] { return made(new Made<CZR_NuboDeviceSignKey>); }, 1,
         std::string("IN;PA;") + kHpglBody + "PU0,0;!PG;", nullptr},
        {"ASC365", [&] { return made(new Made<CZR_NuboDeviceAsc365>); }, 2,
         std::string(";:H A L0 ECN U ") + kDmplBody + "U0,0  U F @ ", nullptr},
        {"Calortrans", [&] { return made(new Made<CZR_NuboDeviceCalortrans>); }, 2,
         std::string(";:H A L0 ECN U ") + kDmplBody + "U0,0 U F @ ", "NUBO_PCut.txt"},
        {"KingCut", [&] { return made(new Made<CZR_NuboDeviceKingCut>); }, 2,
         std::string(";:H A L0 ECN U ") + kDmplBody + "U0,0 U F @ ", "NUBO_PCut.txt"},
        {"PCut", [&] { return made(new Made<CZR_NuboDevicePCut>); }, 2,
         std::string(";:H A L0 ECN U ") + kDmplBody + "U0,0 U F @ ", "NUBO_PCut.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        MarkedModel& model = SerialModel(pty, 0, c.language);
        log.SetPath(PathOf(TestFolder() / "NUBO_Start.txt"));
        std::unique_ptr<CZR_NuboDevice> driver = c.make();
        driver->cutter = &brand;
        driver->log = &log;
        ASSERT_TRUE(driver->CutJob(&model, &progress));
        EXPECT_EQ(driver->status, 0);
        EXPECT_EQ(pty.ReadUntilQuiet(200), c.expected);
        const std::string logFile = log.GetPath().GetNativePath();
        if (c.logName)
            EXPECT_EQ(fs::path(logFile).filename().string(), c.logName);
        else
            EXPECT_EQ(fs::path(logFile).filename().string(), "NUBO_Start.txt");
        EXPECT_EQ(progress.texts, (std::vector<int32_t>{157, 160}));
        progress.texts.clear();
    }
}

// The AM.CO.ZA job reaches a TCP cutter on this machine unchanged.
TEST_F(HpglFamily, AmCoZaJobOverTcp)
{
    MarkedModel& model = brand.Model();
    model.command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    const std::string expected = std::string("IN;PA;SP1;") + kHpglBody + "PU0,0;!PG;@;@";
    LocalTcpCutter tcp(expected.size(), "");
    ASSERT_NE(tcp.Port(), 0);
    model.connection_type = kConnectionTcp;
    model.ports[CZR_NuboCutterSettings::PORT_TCPIP].path.Assign(u"127.0.0.1");
    model.comm_params.networkPort = tcp.Port();
    Made<CZR_NuboDeviceAmCoZa> driver;
    driver.cutter = &brand;
    driver.script = SquareAndArc;
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    EXPECT_EQ(tcp.Received(), expected);
}
