// The HPGL- and DMPL-family drivers that share their slot bodies: the bytes a job puts on a serial
// line per brand and command language, the rules in which the bodies differ (pen-down filters,
// pierce mode, rounding, end texts, start texts), the mark searches, the write-all flush and the
// failures of a cutter that stops taking data.

#include "core/TextConversion.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboLog.h"
#include "devices/drivers/HpglFamilyDriverMakers.h"
#include "devices/drivers/NuboDeviceAmCoZa.h"
#include "devices/drivers/NuboDeviceAnaGraph.h"
#include "devices/drivers/NuboDeviceBlackCatHpgl.h"
#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/drivers/NuboDeviceCalortrans.h"
#include "devices/drivers/NuboDeviceCutOk.h"
#include "devices/drivers/NuboDeviceZintra.h"
#include "devices/drivers/NuboDeviceGoldcut.h"
#include "devices/drivers/NuboDeviceIoline.h"
#include "cutjob/export/NuboObjectExporterFcm.h"
#include "formats/fcm/NuboObjectImporterFcm.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <deque>
#include <fstream>
#include <memory>
#include <regex>

namespace unity_HpglFamilyDriverTest {

namespace fs = std::filesystem;

namespace {

const char* const kHpglBody = "PU100,100;PD1100,100;PD1100,1100;PD100,1100;PD100,100;"
                              "PU2000,100;PD2293,222;PD2414,515;";
const char* const kDmplBody = "U100,100 D1100,100 D1100,1100 D100,1100 D100,100 "
                              "U2000,100 D2293,222 D2414,515 ";

using HpglFamily = HpglDriverTest;

const std::string kCutOkStream = "IN;LT;SP1;\r\nPA;PU0,0;PU100,100;PD1100,100,1100,1100,100,1100,100,100;"
                                 "PU2000,100;PD2293,222,2414,515;PA;PU0,0;PG;";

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
        bool hpgl = false; // read back by an outside HP-GL reader
    };
    auto made = [](auto* driver) {
        driver->script = SquareAndArc;
        return std::unique_ptr<CZR_NuboDevice>(driver);
    };
    const Case cases[] = {
        {"AM.CO.ZA HP-GL", [&] { return made(new Made<CZR_NuboDeviceAmCoZa>); }, 1,
         std::string("IN;PA;SP1;") + kHpglBody + "PU0,0;!PG;@;@", "NUBO_AmCoZa.txt", true},
        {"AM.CO.ZA DMPL", [&] { return made(new Made<CZR_NuboDeviceAmCoZa>); }, 2,
         ";:H A L0 ECN U  U100,100;D1100,100;D1100,1100;D100,1100;D100,100; U2000,100;D2293,222;D2414,515;"
         " U0,0; U F @ ",
         "NUBO_AmCoZa.txt"},
        {"AM.CO.ZA other language", [&] { return made(new Made<CZR_NuboDeviceAmCoZa>); }, 0, "", "NUBO_AmCoZa.txt"},
        {"AnaGraph", [&] { return made(new Made<CZR_NuboDeviceAnaGraph>); }, 1,
         std::string("IN;PA;") + kHpglBody + "PU0,0;!PG;", nullptr, true},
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
        {"Goldcut", [&] { return made(new Made<CZR_NuboDeviceGoldcut>); }, 2,
         std::string(";:H A L0 ECN U ") + kDmplBody + "U0,0 U F @ ", "NUBO_Orvane.txt"},
        {"PixMax", [&] { return made(new Made<CZR_NuboDevicePixMax>); }, 2,
         std::string(";:H A L0 ECN U ") + kDmplBody + "U0,0 U F @ ", "NUBO_Orvane.txt"},
        {"PazzlesMighty", [&] { return made(new Made<CZR_NuboDevicePazzlesMighty>); }, 2,
         std::string(";:H A L0 ECN U ") + kDmplBody + "U0,0 U F @ ", nullptr},
        {"Ioline", [&] { return made(new Made<CZR_NuboDeviceIoline>); }, 2,
         std::string(";:H A L0 ECN U ") + kDmplBody + "U0,0 U F @ ", "NUBO_Ioline.txt"},
        {"Katana", [&] { return made(new Made<CZR_NuboDeviceKatana>); }, 2,
         ";:H A L0 ECN U U100,100 D1100,100,1100,1100,100,1100,100,100 U2000,100 D2293,222,2414,515 U0,0  U F @ ",
         nullptr},
        {"Zintra DMPL", [&] { return made(new Made<CZR_NuboDeviceZintra>); }, 2,
         ";:H A L0 ECN U; U100,100;D1100,100;D1100,1100;D100,1100;D100,100;U2000,100;D2293,222;D2414,515;U0,0 @",
         "NUBO_Zintra.txt"},
        {"Zintra HP-GL",
         [&] {
             auto* driver = new Made<CZR_NuboDeviceZintra>;
             driver->dmplMode = 0;
             return made(driver);
         },
         1, std::string("IN;PA;PU;") + kHpglBody + "PU0,0;PG;", "NUBO_Zintra.txt", true},
        {"Black Cat", [&] { return made(new Made<CZR_NuboDeviceBlackCatHpgl>); }, 2,
         ";:H A L0 ECN U PA;U100,100;D1100,100;D1100,1100;D100,1100;D100,100;U2000,100;D2293,222;D2414,515;"
         "U0,0;!PG;",
         nullptr},
        {"CutOK", [&] { return made(new Made<CZR_NuboDeviceCutOk>); }, 1, kCutOkStream, "NUBO_Gazelle.txt", true},
        {"Gazelle", [&] { return made(new Made<CZR_NuboDeviceGazelle>); }, 1, kCutOkStream, "NUBO_Gazelle.txt", true},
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
        const std::string received = pty.ReadUntilQuiet(200);
        EXPECT_EQ(received, c.expected);
        if (c.hpgl)
            ExpectPlotExtent(received, 100, 100, 2414, 1100);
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

// The pen-down filters: 2 units in the HP-GL bodies, 1 in the DMPL group; pierce mode lets every
// point through in the AM.CO.ZA and AnaGraph bodies only.
TEST_F(HpglFamily, PenDownFiltersAndPierceMode)
{
    struct Case {
        const char* name;
        std::function<CZR_NuboDeviceHpgl*()> make;
        bool twoUnitsSent; // a point 2 units from the last one in x and y
        bool pierceSendsAll;
    };
    std::vector<std::unique_ptr<CZR_NuboDeviceHpgl>> keep;
    const Case cases[] = {
        {"AM.CO.ZA", [] { return new Made<CZR_NuboDeviceAmCoZa>; }, false, true},
        {"AnaGraph", [] { return new Made<CZR_NuboDeviceAnaGraph>; }, false, true},
        {"ASC365", [] { return new Made<CZR_NuboDeviceAsc365>; }, false, false},
        {"Calortrans", [] { return new Made<CZR_NuboDeviceCalortrans>; }, true, false},
    };
    brand.Model().command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool pierce : {false, true}) {
            std::unique_ptr<CZR_NuboDeviceHpgl> driver(c.make());
            RecordingTransport* recorder = Record(*driver);
            driver->pierceMode = pierce ? 1 : 0;
            driver->PenUp(0, 0);
            driver->PenDown(10, 10);
            driver->PenDown(12, 12); // 2 units away
            driver->PenDown(14, 14); // 4 units from the first, 2 from the second
            driver->PenDown(15, 15); // 1 unit away
            driver->Flush();
            int expected = 2; // the first pen-down and the 4-unit step
            if (pierce && c.pierceSendsAll)
                expected = 4;
            else if (c.twoUnitsSent)
                expected = 3;
            EXPECT_EQ(driver->penDownCount, expected) << (pierce ? "pierce" : "plain") << " " << recorder->bytes;
            driver->finder = nullptr;
        }
    }
}

// The rules in which the end and start texts of the bodies differ.
TEST_F(HpglFamily, EndAndStartTexts)
{
    {
        SCOPED_TRACE("ASC365 end texts");
        Made<CZR_NuboDeviceAsc365> driver;
        RecordingTransport* recorder = Record(driver);
        driver.EndCommands(1);
        EXPECT_EQ(recorder->bytes, "U0,0 UF @ ");
        recorder->bytes.clear();
        driver.EndCommands(0);
        EXPECT_EQ(recorder->bytes, " UF @ ");
        driver.AppendEnd();
        EXPECT_EQ(driver.outBuffer, " U F @ ");
        driver.finder = nullptr;
    }
    {
        SCOPED_TRACE("Calortrans end before and after begin");
        Made<CZR_NuboDeviceCalortrans> driver;
        RecordingTransport* recorder = Record(driver);
        driver.EndCommands(1);
        EXPECT_EQ(recorder->bytes, "");
        driver.BeginCommands();
        EXPECT_EQ(recorder->bytes, ";:H A L0 ECN U ");
        recorder->bytes.clear();
        driver.EndCommands(1);
        driver.EndCommands(0);
        EXPECT_EQ(recorder->bytes, "U0,0 U F @ U F @ ");
        driver.finder = nullptr;
    }
    {
        SCOPED_TRACE("AM.CO.ZA without a cutter found");
        Made<CZR_NuboDeviceAmCoZa> driver;
        HandFinder empty;
        driver.cutter = &brand;
        driver.finder = &empty;
        brand.Model().command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
        driver.PrepareJob();
        driver.EndCommands(1);
        EXPECT_EQ(driver.outBuffer, "");
        RecordingTransport* recorder = Record(driver);
        driver.EndCommands(1);
        driver.EndCommands(0);
        EXPECT_EQ(recorder->bytes, "U0,0;!PG;@;@!PG;@;@");
        driver.finder = nullptr;
    }
}

// With the software speed on, the AnaGraph job starts with the tool's speed and pressure.
TEST_F(HpglFamily, AnaGraphStartTextCarriesSpeedAndPressure)
{
    for (bool software : {false, true}) {
        SCOPED_TRACE(software ? "software speed" : "plain");
        MarkedModel& model = brand.Model();
        model.use_software_speedforce = software;
        model.tool.speed = 10;
        model.tool.pressure = 80;
        job.document.SetOrientation(kMatHorizontal, false);
        job.Fill(model);
        Made<CZR_NuboDeviceAnaGraph> driver;
        RecordingTransport* recorder = Record(driver);
        driver.script = SquareAndArc;
        ASSERT_TRUE(driver.CutJob(&model, &progress));
        const std::string start = software ? "IN;PA;US10;VS10;!FS80;" : "IN;PA;";
        EXPECT_EQ(recorder->bytes.substr(0, start.size() + 2), start + "PU");
        driver.finder = nullptr;
    }
}

// The DMPL group rounds path points half a unit up and truncates; the "advance" after-cut move
// goes past the job by the cutter's X conversion of the distance.
TEST_F(HpglFamily, CalortransRoundingAndAdvance)
{
    struct Round {
        double value;
        int32_t sent;
    };
    for (const Round& r : {Round{-0.7, 0}, Round{2.5, 3}, Round{-1.6, -1}, Round{7.49, 7}})
        EXPECT_EQ(CZR_NuboDeviceCalortrans::PathCoordinate(r.value), r.sent) << r.value;

    MarkedModel& model = brand.Model();
    model.aftercut = CZR_NuboCutterSettings::kAfterCutAdvance;
    model.aftercut_advance = 1.0;
    brand.doubling = true;
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    Made<CZR_NuboDeviceCalortrans> driver;
    RecordingTransport* recorder = Record(driver);
    driver.script = [](CZR_NuboHpglCommandList& list) { AddPath(list, {-0.7, 2.5, 1000.2, 2.5}); };
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    brand.doubling = false;
    EXPECT_EQ(recorder->bytes, ";:H A L0 ECN U U0,3 D1000,3 U1192,0 U F @ ");
    driver.finder = nullptr;
}

// The write-all flush sends 130 bytes as 64, 64 and 2 with one 10 ms pause; a cutter that takes
// nothing more fails the job with status 10 after a bounded number of tries.
TEST_F(HpglFamily, WriteAllFlush)
{
    Made<CZR_NuboDeviceAnaGraph> driver;
    RecordingTransport* recorder = Record(driver);
    driver.outBuffer = std::string(130, 'x');
    driver.Flush();
    EXPECT_EQ(recorder->sizes, (std::vector<int>{64, 64, 2}));
    EXPECT_EQ(clock.sleeps, (std::vector<int>{10}));
    EXPECT_TRUE(driver.outBuffer.empty());

    recorder->sizes.clear();
    recorder->take = 0;
    driver.outBuffer = std::string(130, 'y');
    driver.Flush();
    EXPECT_EQ(driver.status, CZR_NuboDevice::kStatusWriteFailed);
    EXPECT_EQ(recorder->sizes.size(), static_cast<size_t>(CZR_NuboDeviceHpgl::kWriteRetries));
    EXPECT_TRUE(driver.outBuffer.empty());
    driver.finder = nullptr;
}

// A cutter that goes away mid-job fails the job; a cancel stops the writes.
TEST_F(HpglFamily, CutterGoneOrCancelledMidJob)
{
    MarkedModel& model = brand.Model();
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    {
        Made<CZR_NuboDeviceAsc365> driver;
        RecordingTransport* recorder = Record(driver);
        recorder->take = 0;
        driver.script = SquareAndArc;
        EXPECT_FALSE(driver.CutJob(&model, &progress));
        EXPECT_EQ(driver.status, CZR_NuboDevice::kStatusWriteFailed);
        EXPECT_LE(recorder->sizes.size(), static_cast<size_t>(CZR_NuboDeviceHpgl::kWriteRetries));
        driver.finder = nullptr;
    }
    job.Fill(model);
    {
        Made<CZR_NuboDeviceCalortrans> driver;
        RecordingTransport* recorder = Record(driver);
        recorder->cancelAfterFirstWrite = &progress.cancelRequested;
        driver.script = SquareAndArc;
        EXPECT_FALSE(driver.CutJob(&model, &progress));
        EXPECT_EQ(driver.status, 6);
        EXPECT_EQ(recorder->bytes, ";:H A L0 ECN U ");
        driver.finder = nullptr;
    }
}

// The mark searches send the expected distances, Y first on a turned page for "TB26" and X first
// there for "TB25", and reset what was measured before.
TEST_F(HpglFamily, MarkSearches)
{
    CZR_NuboRegMarks marks(&brand);
    marks.expected[0] = {100, 200};
    marks.expected[1] = {1100.9, 200};
    marks.expected[3] = {1100, 3200.5};
    struct Case {
        int orientation;
        const char* tb26;
        const char* tb25;
    };
    for (const Case& c : {Case{kMatHorizontal, "TB26,0,1000,3000;CT1;", "TB25,3000,1000;CT1;"},
                          Case{kMatVertical, "TB26,0,3000,1000;CT1;", "TB25,1000,3000;CT1;"}}) {
        job.document.SetOrientation(c.orientation, false);
        marks.measured[2] = {5, 5};
        Made<CZR_NuboDeviceAmCoZa> amCoZa;
        RecordingTransport* recorder = Record(amCoZa);
        amCoZa.document = &job.document;
        clock.sleeps.clear();
        EXPECT_TRUE(amCoZa.ReadRegMarks(&marks));
        EXPECT_EQ(recorder->bytes, c.tb26);
        EXPECT_EQ(marks.measured[2].x, 0.0);
        EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 50), 50);
        amCoZa.finder = nullptr;

        Made<CZR_NuboDeviceCalortrans> calortrans;
        recorder = Record(calortrans);
        calortrans.document = &job.document;
        EXPECT_TRUE(calortrans.ReadRegMarks(&marks));
        EXPECT_EQ(recorder->bytes, c.tb25);
        calortrans.finder = nullptr;
    }
}

// The crosses: around the last position (AM.CO.ZA) or 500 units from it (DMPL group); the ASC365
// waits for the head to travel home, never dividing by a speed of 0 and never without bound.
TEST_F(HpglFamily, CalibrationCrosses)
{
    brand.Model().command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
    {
        Made<CZR_NuboDeviceAmCoZa> driver;
        RecordingTransport* recorder = Record(driver);
        driver.lastX = 1000;
        driver.lastY = 2000;
        EXPECT_TRUE(driver.DrawCalibrationCross());
        EXPECT_EQ(recorder->bytes, "PU800,2000;PD1200,2000;PU1000,1800;PD1000,2200;PU1000,2000;");
        driver.finder = nullptr;
    }
    {
        Made<CZR_NuboDeviceCalortrans> driver;
        RecordingTransport* recorder = Record(driver);
        EXPECT_TRUE(driver.DrawCalibrationCross());
        EXPECT_EQ(recorder->bytes, "U300,500 D700,500 U500,300 D500,700 U500,500 ");
        driver.finder = nullptr;
    }
    for (int32_t speed : {0, -5, 1}) {
        Made<CZR_NuboDeviceAsc365> driver;
        Record(driver);
        driver.cutSpeed = speed;
        driver.lastX = 100000000;
        driver.lastY = 100000000;
        clock.sleeps.clear();
        EXPECT_TRUE(driver.DrawCalibrationCross());
        ASSERT_FALSE(clock.sleeps.empty());
        for (int pause : clock.sleeps) {
            EXPECT_GE(pause, 0);
            EXPECT_LE(pause, 60000);
        }
        driver.finder = nullptr;
    }
}

// The calibration move of the AnaGraph family goes to x + calX, y - calY; the DMPL group's origin
// for print-and-cut jobs takes the offset off.
TEST_F(HpglFamily, CalibrationOffset)
{
    GetCalibrationOffset().calX = 30;
    GetCalibrationOffset().calY = 40;
    Made<CZR_NuboDeviceAnaGraph> anaGraph;
    RecordingTransport* recorder = Record(anaGraph);
    anaGraph.MoveHeadFromOrigin(100, 100);
    EXPECT_EQ(recorder->bytes, "PU130,60;");
    anaGraph.finder = nullptr;

    Made<CZR_NuboDeviceCalortrans> calortrans;
    calortrans.originX = 1000;
    calortrans.originY = 1000;
    calortrans.AdjustOriginForMarks();
    EXPECT_EQ(calortrans.originX, 1000);
    calortrans.regMarkMode = 1;
    calortrans.AdjustOriginForMarks();
    EXPECT_EQ(calortrans.originX, 970);
    EXPECT_EQ(calortrans.originY, 960);
    GetCalibrationOffset().calX = 0;
    GetCalibrationOffset().calY = 0;
}

// Every maker makes its brand's driver with the brand as its cutter, found by the brand's kind;
// installing hands every kind over once.
TEST(HpglFamilyMakers, EveryBrandKindMakesItsDriver)
{
    size_t count = 0;
    const HpglFamilyDriverEntry* entries = GetHpglFamilyDriverMakers(&count);
    ASSERT_EQ(count, 18u);
    ModelListBrand brand;
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(entries[i].brandClass);
        std::unique_ptr<CZR_NuboDevice> driver(entries[i].make(brand));
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->cutter, &brand);
        EXPECT_EQ(FindHpglFamilyDriverMaker(entries[i].kind), entries[i].make);
    }
    std::unique_ptr<CZR_NuboDevice> gazelle(FindHpglFamilyDriverMaker(12)(brand));
    EXPECT_NE(dynamic_cast<CZR_NuboDeviceGazelle*>(gazelle.get()), nullptr);
    EXPECT_EQ(FindHpglFamilyDriverMaker(0), nullptr);

    static std::vector<int32_t> installed;
    installed.clear();
    InstallHpglFamilyDriverMakers([](int32_t kind, HpglFamilyDriverMaker make) {
        if (make)
            installed.push_back(kind);
    });
    EXPECT_EQ(installed.size(), count);
}

// A Katana path of three points: "U" to the first, "D" with the second and "," with the third,
// each written at once; the next pen-up closes the list with a blank.
TEST_F(HpglFamily, KatanaKeepsPenDownPointsInOneList)
{
    Made<CZR_NuboDeviceKatana> driver;
    RecordingTransport* recorder = Record(driver);
    driver.PenUp(10, 20);
    driver.PenDown(30, 40);
    driver.PenDown(50, 60);
    driver.PenUp(0, 0);
    EXPECT_EQ(recorder->bytes, "U10,20 D30,40,50,60 U0,0 ");
    EXPECT_EQ(recorder->sizes, (std::vector<int>{7, 6, 6, 6}));
    driver.finder = nullptr;
}

// The Goldcut path writer visits the copies in a serpentine: (0, 0), (0, sy), (sx, sy), (sx, 0).
TEST_F(HpglFamily, GoldcutCopiesInSerpentineOrder)
{
    Made<CZR_NuboDeviceGoldcut> driver;
    RecordingTransport* recorder = Record(driver);
    driver.script = [](CZR_NuboHpglCommandList& list) { AddPath(list, {0, 0, 10, 0}); };
    driver.builder.reset(driver.CreateCommandBuilder());
    driver.builder->Begin();
    driver.copyRows = 2;
    driver.copyColumns = 2;
    driver.copyStepX = 1000;
    driver.copyStepY = 500;
    brand.Model().aftercut = CZR_NuboCutterSettings::kAfterCutNothing;
    EXPECT_TRUE(driver.SendPaths(nullptr));
    EXPECT_EQ(recorder->bytes, "U0,0 D10,0 U0,500 D10,500 U1000,500 D1010,500 U1000,0 D1010,0  U F @ ");
    driver.finder = nullptr;
}

// The CutOK writers: negative values go out as 0 and are compared after that; pen-down points
// form one "PD" list; 95 bytes wait until more come or a write is forced.
TEST_F(HpglFamily, CutOkBuffersItsListsInBlocks)
{
    Made<CZR_NuboDeviceCutOk> driver;
    RecordingTransport* recorder = Record(driver);
    driver.PenUp(-5, 10);
    driver.PenDown(-1, 11); // 0,11 after the clamp: within 2 of nothing yet, sent
    driver.PenDown(-9, 12); // 0,12: within 2 of 0,11, dropped
    driver.PenDown(30, 40);
    driver.PenUp(0, 0);
    EXPECT_EQ(recorder->bytes, "");
    EXPECT_EQ(driver.sendBuffer, "PU0,10;PD0,11,30,40;PU0,0;");
    driver.sendBuffer = std::string(95, 'x');
    EXPECT_TRUE(driver.SendBuffered(false));
    EXPECT_EQ(recorder->bytes, "");
    driver.sendBuffer += "y";
    EXPECT_TRUE(driver.SendBuffered(false));
    EXPECT_EQ(recorder->sizes, (std::vector<int>{96}));

    // A cutter that takes nothing fails the job after a bounded number of tries.
    recorder->take = 0;
    driver.sendBuffer = "PU1,1;";
    EXPECT_FALSE(driver.SendBuffered(true));
    EXPECT_EQ(driver.status, CZR_NuboDevice::kStatusWriteFailed);
    EXPECT_TRUE(driver.sendBuffer.empty());
    driver.finder = nullptr;
}

// Zintra: the material size in millimetres with a decimal point under any locale; end flags 0x400
// (nothing) and 2 (the head position moves the next print-and-cut job).
TEST_F(HpglFamily, ZintraMaterialSizeAndEndFlags)
{
    Made<CZR_NuboDeviceZintra> driver;
    RecordingTransport* recorder = Record(driver);
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_TRUE(driver.SetMaterialSize(12192, 1016));
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(recorder->bytes, "$A,304.80;$B,25.40;$$");
    if (!german)
        std::cout << "no German locale here; the size was written under C only\n";

    recorder->bytes.clear();
    driver.EndCommands(CZR_NuboDeviceZintra::kEndHome);
    EXPECT_EQ(recorder->bytes, "");
    driver.BeginCommands();
    EXPECT_EQ(recorder->bytes, ";:H A L0 ECN U;");
    recorder->bytes.clear();
    driver.EndCommands(CZR_NuboDeviceZintra::kEndSilent | CZR_NuboDeviceZintra::kEndHome);
    EXPECT_EQ(recorder->bytes, "");
    driver.lastX = 700;
    driver.lastY = 300;
    driver.EndCommands(CZR_NuboDeviceZintra::kEndRemember);
    EXPECT_EQ(recorder->bytes, " @");
    EXPECT_EQ(driver.jogPositionX, 700);
    EXPECT_EQ(driver.jogPositionY, 300);

    // Print-and-cut moves and cuts use their own letters; the remembered position moves the job.
    recorder->bytes.clear();
    driver.regMarkMode = 1;
    driver.script = [](CZR_NuboHpglCommandList& list) { AddPath(list, {1000, 1000, 2000, 1000}); };
    driver.builder.reset(driver.CreateCommandBuilder());
    driver.builder->Begin();
    EXPECT_TRUE(driver.SendPaths(nullptr));
    EXPECT_EQ(recorder->bytes, "M300,700 K1300,700 U0,0 @");

    // Pen commands gather into 64-byte writes; a pen-down one unit away is dropped, two are sent.
    driver.regMarkMode = 0;
    recorder->sizes.clear();
    for (int i = 0; i < 20; ++i)
        driver.PenUp(1000 + i, 1000);
    // Once 64 bytes are pending they leave as a 64-byte piece and the rest.
    EXPECT_EQ(recorder->sizes, (std::vector<int>{64, 2, 64, 2, 64, 2}));
    driver.PenDown(0, 0);
    driver.PenDown(1, 1);
    driver.PenDown(2, 1);
    EXPECT_EQ(driver.penDownCount, 2);
    driver.finder = nullptr;
}

// The Black Cat mark exchange: the search sends the expected distances; the reply of four
// positions and "!OK" fills the measured marks by the table of the page's turn, whether it comes
// whole (here from a fake cutter on a pseudo-terminal) or split across reads.
TEST_F(HpglFamily, BlackCatMarkReplyFillsTheMarks)
{
    const std::string reply = "!1:10,20;!2:30,40;!3:50,60;!4:70,80;!OK;";
    CZR_NuboRegMarks marks(&brand);
    marks.expected[0] = {0, 0};
    marks.expected[1] = {4000, 0};
    marks.expected[3] = {4000, 6000};
    job.document.SetOrientation(kMatHorizontal, false);
    double width = 0.0, height = 0.0;
    job.document.GetMaterialSize(width, height);
    const double x0 = brand.DocToDeviceX(height * 96.0);
    const double y0 = brand.DocToDeviceY(width * 96.0);

    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    MarkedModel& model = SerialModel(pty, 0, 2);
    Made<CZR_NuboDeviceBlackCatHpgl> driver;
    driver.cutter = &brand;
    ASSERT_TRUE(driver.Connect(&job.document, &progress));
    EXPECT_TRUE(driver.ReadRegMarks(&marks));
    const std::string search = ":TB;SN1,1;!1:0,0;!2:4000,0;!3:0,6000;!4:4000,6000;";
    EXPECT_EQ(pty.Read(search.size(), 2000), search);
    pty.Write(reply);
    EXPECT_TRUE(driver.ReadRegMarksResult(&marks));
    EXPECT_EQ(pty.Read(4, 2000), ":OZ;");
    const PointD plain[4] = {
        {std::trunc(y0 - 30), 40}, {std::trunc(y0 - 10), 20}, {std::trunc(y0 - 50), 60}, {std::trunc(y0 - 70), 80}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(marks.measured[i].x, plain[i].x) << i;
        EXPECT_EQ(marks.measured[i].y, plain[i].y) << i;
    }
    driver.Close();
    (void)model;

    // Split across reads, on a turned page.
    job.document.SetOrientation(kMatVertical, false);
    Made<CZR_NuboDeviceBlackCatHpgl> split;
    auto transport = std::make_unique<ReplyingTransport>();
    transport->chunks = {"!1:10,", "20;!2:30,40;!3:5", "0,60;!4:70,80;!O", "K;"};
    finder.Hold(std::move(transport));
    split.cutter = &brand;
    split.finder = &finder;
    split.document = &job.document;
    EXPECT_TRUE(split.ReadRegMarksResult(&marks));
    const PointD turned[4] = {{std::trunc(x0 - 60), std::trunc(y0 - 50)},
                              {std::trunc(x0 - 40), std::trunc(y0 - 30)},
                              {std::trunc(x0 - 80), std::trunc(y0 - 70)},
                              {std::trunc(x0 - 20), std::trunc(y0 - 10)}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(marks.measured[i].x, turned[i].x) << i;
        EXPECT_EQ(marks.measured[i].y, turned[i].y) << i;
    }
    split.finder = nullptr;
}

constexpr char kBinaryReply[] = "!1:1\x01\xff\0,2;!2:30,40;!3:50,60;!4:70,80;!OK;";

// Replies that must fail, each in bounded time: "@" at once, another fifth field, a silent cutter,
// an endless stream without ";", over-long and binary fields, a cancel while waiting.
TEST_F(HpglFamily, BlackCatHostileReplies)
{
    struct Case {
        const char* name;
        std::deque<std::string> chunks;
        bool endless;
        bool cancel;
    };
    const Case cases[] = {
        {"at sign first", {"@!1:10,20;"}, false, false},
        {"another fifth field", {"!1:10,20;!2:30,40;!3:50,60;!4:70,80;!NO;"}, false, false},
        {"silent", {}, false, false},
        {"endless field", {"!1:", "9999999999"}, true, false},
        {"endless fields", {"!1:1,1;"}, true, false},
        {"over-long number", {"!1:10,2000000000000000000000;!2:30,40;!3:50,60;!4:70,80;!OK;"}, false, false},
        {"binary field", {std::string(kBinaryReply, sizeof kBinaryReply - 1)}, false, false},
        {"cancelled", {}, false, true},
    };
    job.document.SetOrientation(kMatHorizontal, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboRegMarks marks(&brand);
        marks.measured[0] = {1, 1};
        Made<CZR_NuboDeviceBlackCatHpgl> driver;
        auto transport = std::make_unique<ReplyingTransport>();
        transport->chunks = c.chunks;
        transport->endless = c.endless;
        ReplyingTransport* raw = transport.get();
        finder.Hold(std::move(transport));
        driver.cutter = &brand;
        driver.finder = &finder;
        driver.document = &job.document;
        progress.cancelRequested = c.cancel;
        driver.SetProgress(&progress);
        EXPECT_FALSE(driver.ReadRegMarksResult(&marks));
        EXPECT_LE(raw->reads, CZR_NuboDeviceBlackCatHpgl::kEmptyReadLimit + 64);
        if (std::string(c.name) == "at sign first") {
            EXPECT_EQ(marks.measured[0].x, 1.0);
        }
        progress.cancelRequested = false;
        driver.finder = nullptr;
    }
}

// Black Cat: the start text by model, the end text once per begin, a jog first begins.
TEST_F(HpglFamily, BlackCatTexts)
{
    Made<CZR_NuboDeviceBlackCatHpgl> driver;
    RecordingTransport* recorder = Record(driver);
    brand.current_model = 3;
    driver.JogXPlus(2);
    EXPECT_EQ(recorder->bytes, "CO;:H A L0 ECN U U50,0;");
    recorder->bytes.clear();
    driver.EndCommands(1);
    driver.EndCommands(1);
    EXPECT_EQ(recorder->bytes, "U0,0;!PG; ");
    brand.current_model = 1;
    driver.document = &job.document;
    recorder->bytes.clear();
    driver.BeginCommands();
    EXPECT_EQ(recorder->bytes, ";:H A L0 ECN U PA;P1;US8;");
    brand.current_model = 0;
    driver.finder = nullptr;
}

// Brother: one FCM file per pass in the output's folder, whatever the pass is called.
TEST(BrotherFcmRoute, FileNamePerPassStaysInTheFolder)
{
    struct Case {
        const char16_t* output;
        const char16_t* pass;
        const char16_t* file;
    };
    const Case cases[] = {
        {u"/work/out/card", u"Red", u"cardRed.fcm"},
        {u"/work/out/card", u"../x", u"card___x.fcm"},
        {u"/work/out/card.plt", u"a\nb/c\\d", u"card.plta_b_c_d.fcm"},
        {u"/work/out/card", u"", u"card.fcm"},
    };
    for (const Case& c : cases) {
        const FilePath path = CZR_NuboDeviceBrother::FcmFilePath(FilePath(c.output), c.pass);
        EXPECT_EQ(path.GetFolder(false), u"/work/out") << Utf16ToUtf8(c.pass);
        EXPECT_EQ(path.GetFileName(false), c.file) << Utf16ToUtf8(c.pass);
    }
}

// The path points of a pass become a sub-path: leading control points are skipped, a control
// point starts a cubic of three points, and one that lacks them ends the path.
TEST(BrotherFcmRoute, SubPathFromPathPoints)
{
    {
        CZR_NuboSubPath subPath;
        EXPECT_TRUE(CZR_NuboDeviceBrother::FillSubPath(
            subPath, {{0, 0, true}, {1, 1, true}, {10, 10, false}, {20, 10, false}}, false, 100, 0));
        ASSERT_EQ(subPath.NodeCount(), 2u);
        EXPECT_EQ(subPath.NodeAt(0)->x, 110);
        EXPECT_EQ(subPath.NodeAt(1)->x, 120);
    }
    {
        CZR_NuboSubPath subPath;
        EXPECT_TRUE(
            CZR_NuboDeviceBrother::FillSubPath(subPath, {{0, 0, false}, {5, 5, true}, {6, 6, false}}, false, 0, 0));
        EXPECT_EQ(subPath.NodeCount(), 1u);
    }
    {
        CZR_NuboSubPath subPath;
        EXPECT_TRUE(CZR_NuboDeviceBrother::FillSubPath(
            subPath, {{0, 0, false}, {1, 0, true}, {2, 0, true}, {3, 0, false}, {3, 3, false}}, true, 0, 0));
        ASSERT_GE(subPath.NodeCount(), 4u);
        EXPECT_TRUE(subPath.NodeAt(1)->IsControl());
    }
    CZR_NuboSubPath empty;
    EXPECT_FALSE(CZR_NuboDeviceBrother::FillSubPath(empty, {{1, 1, true}}, false, 0, 0));
}

// A Brother job without an output file fails with a log line and sends nothing; with one it looks
// for no cutter and sends nothing either (the FCM export is not part of the program yet).
TEST_F(HpglFamily, BrotherJobsSendNothingToTheDevice)
{
    MarkedModel& model = brand.Model();
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    Made<CZR_NuboDeviceBrother> driver;
    RecordingTransport* recorder = Record(driver);
    driver.script = SquareAndArc;
    EXPECT_FALSE(driver.CutJob(&model, &progress));
    EXPECT_EQ(driver.status, CZR_NuboDevice::kStatusIncompleteJob);
    EXPECT_NE(ReadFileText(log.GetPath().GetNativePath()).find("No output file for the FCM passes"), std::string::npos);
    EXPECT_EQ(fs::path(log.GetPath().GetNativePath()).filename().string(), "NUBO_Tenneth.txt");

    job.Fill(model);
    const fs::path folder = TestFolder();
    FilePath output = PathOf(folder / "card");
    driver.SetOutputFile(&output);
    // The passes go to FCM files on the card; the device itself still receives nothing.
    EXPECT_TRUE(driver.CutJob(&model, &progress));
    EXPECT_EQ(recorder->bytes, "");
    EXPECT_FALSE(fs::is_empty(folder));
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(".fcm", entry.path().extension().string()) << entry.path();
    driver.finder = nullptr;
}

// The Brother texts: start, end with and without home, pen commands.
TEST_F(HpglFamily, BrotherTexts)
{
    Made<CZR_NuboDeviceBrother> driver;
    RecordingTransport* recorder = Record(driver);
    driver.BeginCommands();
    driver.PenUp(10, 20);
    driver.PenDown(30, 40);
    EXPECT_EQ(recorder->bytes, ";:H A L0 ECN U;U10,20;"); // a pen-down waits for a whole piece
    driver.Flush();
    driver.EndCommands(1);
    driver.EndCommands(0);
    EXPECT_EQ(recorder->bytes, ";:H A L0 ECN U;U10,20;D30,40; U0,0 U @; U @;");
    driver.finder = nullptr;
}

namespace {

// What the FCM exporter was handed: the file and, per shape, its cut type and its nodes.
struct FcmExport {
    struct Shape {
        int32_t cutDraw = -1;
        bool closed = false;
        std::vector<FcmPathPoint> nodes;
    };
    int calls = 0;
    FilePath path;
    std::vector<Shape> shapes;
    bool write = true;
};

// An FCM exporter that records the group and, when asked, writes a file so the route can be
// followed to the disk.
class RecordingFcmExporter : public CZR_NuboObjectExporterFcm {
public:
    explicit RecordingFcmExporter(FcmExport& record) : m_record(record) {}
    bool ExportObject(CZR_NuboObject* object, const FilePath& path, const CZR_NuboExportOptions&) override
    {
        ++m_record.calls;
        m_record.path = path;
        for (const auto& child : object->GetChildren()) {
            FcmExport::Shape shape;
            child->GetCutDrawType(shape.cutDraw);
            for (const CZR_NuboSubPath* subPath : child->OwnPathList().SubPaths()) {
                shape.closed = subPath->closed != 0;
                for (const auto& node : subPath->Nodes())
                    shape.nodes.push_back({node->x, node->y, node->IsControl()});
            }
            m_record.shapes.push_back(std::move(shape));
        }
        if (!m_record.write)
            return false;
        std::ofstream(path.GetNativePath()) << "FCM";
        return true;
    }

private:
    FcmExport& m_record;
};

class ExportingBrother : public CZR_NuboDeviceBrother {
public:
    std::unique_ptr<CZR_NuboObjectExporterFcm> MakeFcmExporter() override
    {
        return std::make_unique<RecordingFcmExporter>(record);
    }
    FcmExport record;
};

class BrotherFiles : public HpglFamily {
protected:
    // A file-mode job for the pass name into the test folder's "card", with a cutter at hand that
    // must receive nothing.
    bool Cut(CZR_NuboDeviceBrother& driver, const char16_t* passName)
    {
        MarkedModel& model = brand.Model();
        model.marks.show = false;
        job.document.SetOrientation(kMatHorizontal, false);
        job.pass->name.Assign(passName);
        job.Fill(model);
        recorder = Record(driver);
        output = PathOf(folder / "card");
        driver.SetOutputFile(&output);
        const bool done = driver.CutJob(&model, &progress);
        driver.finder = nullptr;
        return done;
    }

    // The anchors of the fixture's square and circle in device units, moved by (dx, dy).
    static std::vector<FcmPathPoint> Moved(std::vector<FcmPathPoint> points, double dx, double dy)
    {
        for (FcmPathPoint& point : points) {
            point.x += dx;
            point.y += dy;
        }
        return points;
    }
    static std::vector<FcmPathPoint> Square(double dx, double dy)
    {
        return Moved({{1016, 1016}, {3048, 1016}, {3048, 3048}, {1016, 3048}, {1016, 1016}}, dx, dy);
    }
    static std::vector<FcmPathPoint> CircleAnchors()
    {
        return {{4064, 2032}, {5080, 1016}, {6096, 2032}, {5080, 3048}, {4064, 2032}};
    }

    void AddSquareAndDrawnCircle()
    {
        job.Add(MakeRect(96, 96, 288, 288));
        auto circle = MakeCircle(480, 192, 96);
        circle->SetCutDrawType(kCutDrawDraw);
        job.Add(std::move(circle));
    }

    fs::path folder = TestFolder();
    FilePath output;
    RecordingTransport* recorder = nullptr;
};

void ExpectNodes(const std::vector<FcmPathPoint>& got, const std::vector<FcmPathPoint>& want, bool anchorsOnly)
{
    std::vector<FcmPathPoint> anchors;
    for (const FcmPathPoint& point : got)
        if (!anchorsOnly || !point.control)
            anchors.push_back(point);
    ASSERT_EQ(anchors.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(anchors[i].x, want[i].x, 1e-6) << i;
        EXPECT_NEAR(anchors[i].y, want[i].y, 1e-6) << i;
        EXPECT_FALSE(anchors[i].control) << i;
    }
}

} // namespace

// A pass becomes one closed shape per path, exact: the square's four lines, the circle's four
// cubics with their control points, in device units; a drawn object's shape is marked for the pen.
// The file is the output name plus the pass name, and nothing reaches the cutter.
TEST_F(BrotherFiles, PassBecomesShapesInOneFilePerPass)
{
    AddSquareAndDrawnCircle();
    ExportingBrother driver;
    ASSERT_TRUE(Cut(driver, u"Red"));
    EXPECT_EQ(driver.status, 0);
    EXPECT_EQ(recorder->bytes, "");
    EXPECT_EQ(driver.record.calls, 1);
    EXPECT_EQ(driver.record.path.GetFolder(false), Utf8ToUtf16(folder.string()));
    EXPECT_EQ(driver.record.path.GetFileName(false), u"cardRed.fcm");
    EXPECT_TRUE(fs::exists(folder / "cardRed.fcm"));

    ASSERT_EQ(driver.record.shapes.size(), 2u);
    for (const FcmExport::Shape& shape : driver.record.shapes) {
        EXPECT_TRUE(shape.closed);
        if (shape.cutDraw == kCutDrawCut) {
            ExpectNodes(shape.nodes, Square(0, 0), false);
        } else {
            EXPECT_EQ(shape.cutDraw, kCutDrawDraw);
            ASSERT_EQ(shape.nodes.size(), 13u);
            ExpectNodes(shape.nodes, CircleAnchors(), true);
            for (size_t i = 1; i < shape.nodes.size(); ++i)
                EXPECT_EQ(shape.nodes[i].control, i % 3 != 0) << i;
        }
    }
}

// Copies and the origin move the shapes: two copies side by side, each offset by the model's
// origin, the second by the job's height plus the spacing.
TEST_F(BrotherFiles, CopiesAndOriginOffsetTheShapes)
{
    job.Add(MakeRect(96, 96, 288, 288));
    job.job.columns = 2;
    job.job.copiesOn = 1;
    brand.Model().origin_offset_x = 50;
    brand.Model().origin_offset_y = 7;
    ExportingBrother driver;
    ASSERT_TRUE(Cut(driver, u"Red"));
    ASSERT_EQ(driver.record.shapes.size(), 2u);
    // 2032 units of square and 0.1 in of spacing, truncated.
    ExpectNodes(driver.record.shapes[0].nodes, Square(50, 7), false);
    ExpectNodes(driver.record.shapes[1].nodes, Square(50, 7 + 2133), false);
}

// Whatever the pass is called, its file lands in the output's folder.
TEST_F(BrotherFiles, PassNameCannotLeaveTheFolder)
{
    job.Add(MakeRect(96, 96, 288, 288));
    ExportingBrother driver;
    ASSERT_TRUE(Cut(driver, u"../x"));
    EXPECT_TRUE(fs::exists(folder / "card___x.fcm"));
    EXPECT_FALSE(fs::exists(folder.parent_path() / "x.fcm"));
}

// Until the FCM exporter writes files, a file-mode job fails with its status and a log line,
// leaves no file and sends nothing, after its shapes were built.
TEST_F(BrotherFiles, JobFailsWhileTheExporterCannotWrite)
{
    job.Add(MakeRect(96, 96, 288, 288));
    ExportingBrother driver;
    driver.record.write = false;
    EXPECT_FALSE(Cut(driver, u"Red"));
    EXPECT_EQ(driver.status, CZR_NuboDevice::kStatusFileFailed);
    EXPECT_EQ(recorder->bytes, "");
    ASSERT_TRUE(driver.fcmGroup);
    EXPECT_EQ(driver.fcmGroup->GetChildCount(), 1u);
    EXPECT_FALSE(fs::exists(folder / "cardRed.fcm"));
    EXPECT_NE(ReadFileText(log.GetPath().GetNativePath()).find("FCM export failed"), std::string::npos);
}

// The real exporter writes the pass as an FCM file that reads back as the pass's outlines.
TEST_F(BrotherFiles, JobCarriesAnFcmFileOfItsOutlines)
{
    job.Add(MakeRect(96, 96, 288, 288));
    CZR_NuboDeviceBrother driver;
    ASSERT_TRUE(Cut(driver, u"Red"));
    EXPECT_EQ(recorder->bytes, "");
    ASSERT_TRUE(fs::exists(folder / "cardRed.fcm"));
    ASSERT_TRUE(driver.fcmGroup);
    CZR_NuboObjectImporterFcm importer;
    std::unique_ptr<CZR_NuboObject> back = importer.Import(PathOf(folder / "cardRed.fcm"), 0);
    ASSERT_TRUE(back);
    ASSERT_EQ(1u, back->GetChildCount()) << "the whole pass is one piece";
    const double tolerance = 0.01 / 25.4 * 96;
    const PathBox& want = driver.fcmGroup->GetCurveBox();
    const PathBox& got = back->GetCurveBox();
    EXPECT_NEAR(want.minX, got.minX, tolerance);
    EXPECT_NEAR(want.minY, got.minY, tolerance);
    EXPECT_NEAR(want.maxX, got.maxX, tolerance);
    EXPECT_NEAR(want.maxY, got.maxY, tolerance);
    EXPECT_GT(want.maxX - want.minX, 1.0);
}

// A job cancelled while its shapes are collected writes no file.
TEST_F(BrotherFiles, CancelledJobWritesNoFile)
{
    job.Add(MakeRect(96, 96, 288, 288));
    progress.SetCancelled(true);
    ExportingBrother driver;
    EXPECT_FALSE(Cut(driver, u"Red"));
    EXPECT_EQ(driver.record.calls, 0);
    EXPECT_FALSE(fs::exists(folder / "cardRed.fcm"));
    EXPECT_NE(ReadFileText(log.GetPath().GetNativePath()).find("Cancelled, no FCM file written"), std::string::npos);
}

} // namespace unity_HpglFamilyDriverTest
