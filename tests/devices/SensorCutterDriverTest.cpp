// The cutters that measure their marks themselves on the Peldra job (Peldra, KNK, KNK Zing Orbit)
// and the SkyCut: the bytes a job puts on a serial line, the five-field mark reply whole, split or
// failing, the paced flush, the texts by model, the rotary conversion, the calibration sync, and
// the firmware files both the Orbit and the SkyCut load and send.

#include "cutters/models/KnkSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/drivers/NuboDeviceKnk.h"
#include "devices/drivers/NuboDeviceKnkForce.h"
#include "devices/drivers/NuboDevicePeldra.h"
#include "devices/drivers/NuboDeviceSkyCut.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace unity_SensorCutterDriverTest {

namespace {

namespace fs = std::filesystem;

using SensorCutters = HpglDriverTest;

const std::string kShortBody = "U100,100;D1100,100;D1100,1100;D100,1100;D100,100;"
                               "U2000,100;D2293,222;D2414,515;";
const std::string kPlainBody = "PU100,100;PD1100,100;PD1100,1100;PD100,1100;PD100,100;"
                               "PU2000,100;PD2293,222;PD2414,515;";

// A brand whose one model is a KNK Zing Orbit.
class OrbitBrand : public ModelListBrand {
public:
    OrbitBrand() : orbit(this) { orbit.ResetDefaults(CZR_NuboCutterSettings::kResetAll); }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &orbit; }

    CZR_NuboCutterSettings_KnkOrbit orbit;
};

// Marks 4000 units apart across and 6000 along.
void PlaceMarks(CZR_NuboRegMarks& marks)
{
    marks.expected[0] = {0, 0};
    marks.expected[1] = {4000, 0};
    marks.expected[3] = {4000, 6000};
}

} // namespace

// One job per driver and model over a pseudo-terminal, byte for byte; the XL's is plain HP-GL.
TEST_F(SensorCutters, JobsOverASerialLineByteForByte)
{
    struct Case {
        const char* name;
        std::function<CZR_NuboDevice*()> make;
        int model;
        bool softValues;
        std::string expected;
        const char* logName; // null: no log file of its own
    };
    auto made = [](auto* driver) {
        driver->script = SquareAndArc;
        return static_cast<CZR_NuboDevice*>(driver);
    };
    const Case cases[] = {
        {"Peldra", [&] { return made(new Made<CZR_NuboDevicePeldra>); }, 0, true,
         ";:H A L0 ECN U PA;P1;US5;VS5;!FS7;" + kShortBody + "U0,0;!PG;", nullptr},
        {"Peldra without the program's values", [&] { return made(new Made<CZR_NuboDevicePeldra>); }, 0, false,
         ";:H A L0 ECN U PA;" + kShortBody + "U0,0;!PG;", nullptr},
        {"KNK XL", [&] { return made(new Made<CZR_NuboDeviceKnk>); }, 3, true, "IN;PA;" + kPlainBody + "PU0,0;@;",
         nullptr},
        {"KNK Zing", [&] { return made(new Made<CZR_NuboDeviceKnk>); }, 4, true,
         "ZG;PN1;PA;SLF;P1;US5;VS5;!FS7;" + kShortBody + "U0,0; !PG;", nullptr},
        {"KNK Zing Orbit", [&] { return made(new Made<CZR_NuboDeviceKnkOrbit>); }, 0, true,
         "MODE1;MEN0;US5;VS5;FS7;" + kShortBody + "U0,0;@;", nullptr},
        {"SkyCut", [&] { return made(new Made<CZR_NuboDeviceSkyCut>); }, 0, true,
         "IN;US9;VS5;!FS7;" + kShortBody + "U0,0;@;", "NUBO_SkyCut.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        MarkedModel& model = SerialModel(pty, c.model, 1);
        model.use_software_speedforce = c.softValues;
        model.GetTool(0)->speed = 5;
        model.GetTool(0)->pressure = 7;
        model.GetTool(0)->move_speed = 9;
        log.SetPath(PathOf(TestFolder() / "NUBO_Start.txt"));
        std::unique_ptr<CZR_NuboDevice> driver(c.make());
        driver->cutter = &brand;
        driver->log = &log;
        ASSERT_TRUE(driver->CutJob(&model, &progress));
        EXPECT_EQ(driver->status, 0);
        const std::string received = pty.ReadUntilQuiet(200);
        EXPECT_EQ(received, c.expected);
        if (c.model == CZR_NuboDeviceKnk::kXl)
            ExpectPlotExtent(received, 100, 100, 2414, 1100);
        EXPECT_EQ(fs::path(log.GetPath().GetNativePath()).filename().string(),
                  c.logName ? c.logName : "NUBO_Start.txt");
        EXPECT_EQ(progress.texts, (std::vector<int32_t>{157, 160}));
        progress.texts.clear();
    }
}

// The Peldra mark exchange on a fake cutter: the search sends the distances; a reply whose "!OK;"
// is followed by a line end in the same read still fills the marks (the reply ends at the fifth
// field's ";").
TEST_F(SensorCutters, PeldraMarkReplyOverASerialLine)
{
    CZR_NuboRegMarks marks(&brand);
    PlaceMarks(marks);
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    MarkedModel& model = SerialModel(pty, 0, 1);
    double width = 0.0, height = 0.0;
    job.document.GetMaterialSize(width, height);
    const double w = brand.DocToDeviceY(width * 96.0);
    Made<CZR_NuboDevicePeldra> driver;
    driver.cutter = &brand;
    ASSERT_TRUE(driver.Connect(&job.document, &progress));
    EXPECT_TRUE(driver.ReadRegMarks(&marks));
    const std::string search = ":TB;SN1,1;!1:0,0;!2:4000,0;!3:0,6000;!4:4000,6000;";
    EXPECT_EQ(pty.Read(search.size(), 2000), search);
    pty.Write("!1:10,20;!2:30,40;!3:50,60;!4:70,80;!OK;\r\n");
    EXPECT_TRUE(driver.ReadRegMarksResult(&marks));
    EXPECT_EQ(pty.Read(4, 2000), ":OZ;");
    const PointD expected[4] = {
        {std::trunc(w - 30), 40}, {std::trunc(w - 10), 20}, {std::trunc(w - 50), 60}, {std::trunc(w - 70), 80}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(marks.measured[i].x, expected[i].x) << i;
        EXPECT_EQ(marks.measured[i].y, expected[i].y) << i;
    }
    driver.Close();
    (void)model;
}

// Replies in pieces: joined across reads on a turned page; an "@" anywhere fails at once.
TEST_F(SensorCutters, PeldraMarkReplyInPieces)
{
    struct Case {
        const char* name;
        std::deque<std::string> chunks;
        bool result;
    };
    const Case cases[] = {
        {"split", {"!1:10,", "20;!2:30,40;!3:5", "0,60;!4:70,80;!O", "K;"}, true},
        {"at sign first", {"@!1:10,20;"}, false},
        {"at sign after a field", {"!1:10,20;", "@"}, false},
        // Text before a field's "!" belongs to that field, which then does not parse.
        {"noise before a field", {"!1:10,20;x!2:30,40;!3:50,60;!4:70,80;!OK;"}, false},
        {"line end before the last field", {"!1:10,20;!2:30,40;!3:50,60;!4:70,80;\r\n!OK;"}, false},
    };
    job.document.SetOrientation(kMatVertical, false);
    double first = 0.0, second = 0.0;
    job.document.GetMaterialSize(first, second);
    std::swap(first, second);
    const double h = brand.DocToDeviceX(second * 96.0), w = brand.DocToDeviceY(first * 96.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboRegMarks marks(&brand);
        Made<CZR_NuboDevicePeldra> driver;
        auto transport = std::make_unique<ReplyingTransport>();
        transport->chunks = c.chunks;
        ReplyingTransport* raw = transport.get();
        finder.Hold(std::move(transport));
        driver.cutter = &brand;
        driver.finder = &finder;
        driver.document = &job.document;
        EXPECT_EQ(driver.ReadRegMarksResult(&marks), c.result);
        EXPECT_EQ(raw->bytes, ":OZ;");
        if (c.result) {
            // Field 1 is mark 4, field 2 mark 2, field 3 mark 1, field 4 mark 3.
            EXPECT_EQ(marks.measured[3].x, std::trunc(h - 20));
            EXPECT_EQ(marks.measured[3].y, std::trunc(w - 10));
            EXPECT_EQ(marks.measured[0].x, std::trunc(h - 60));
            EXPECT_EQ(marks.measured[2].y, std::trunc(w - 70));
        } else {
            EXPECT_EQ(marks.measured[0].x, 0.0);
        }
        driver.finder = nullptr;
    }
}

// The Peldra flush writes 64-byte pieces with 10 ms after each; the Peldra and KNK crosses wait
// for the head within the bound whatever the speed, and then start again.
TEST_F(SensorCutters, PeldraPacedFlushAndCrossWait)
{
    Made<CZR_NuboDevicePeldra> peldra;
    RecordingTransport* recorder = Record(peldra);
    peldra.outBuffer = std::string(150, 'x');
    peldra.Flush();
    EXPECT_EQ(recorder->sizes, (std::vector<int>{64, 64, 22}));
    EXPECT_EQ(clock.sleeps, (std::vector<int>{10, 10, 10}));
    EXPECT_TRUE(peldra.outBuffer.empty());
    peldra.finder = nullptr;

    Made<CZR_NuboDeviceKnk> knk;
    for (CZR_NuboDevicePeldra* driver :
         {static_cast<CZR_NuboDevicePeldra*>(&peldra), static_cast<CZR_NuboDevicePeldra*>(&knk)}) {
        for (int32_t speed : {0, 1, 10}) {
            SCOPED_TRACE(speed);
            recorder = Record(*driver);
            clock.sleeps.clear();
            driver->cutSpeed = speed;
            driver->lastX = 1000000;
            driver->lastY = 0;
            EXPECT_TRUE(driver->DrawCalibrationCross());
            ASSERT_FALSE(clock.sleeps.empty());
            const int longest = *std::max_element(clock.sleeps.begin(), clock.sleeps.end());
            EXPECT_LE(longest, 60000);
            EXPECT_GE(longest, 2000);
            EXPECT_NE(recorder->bytes.find("D1000200,0;"), std::string::npos);
            EXPECT_EQ(recorder->bytes.rfind(";:H A L0 ECN U PA;"), recorder->bytes.size() - (driver == &knk ? 30 : 18));
            driver->finder = nullptr;
        }
    }
}

// The KNK texts by model: the Zing's speed and laser, the XL's plain pen commands and end.
TEST_F(SensorCutters, KnkTextsByModel)
{
    struct Case {
        int model;
        std::function<void(CZR_NuboDeviceKnk&)> act;
        std::string expected;
    };
    const Case cases[] = {
        {4, [](CZR_NuboDeviceKnk& d) { d.BeginCommands(); }, "ZG;PN1;PA;SLF;P1;US11;VS11;SLN;"},
        {4,
         [](CZR_NuboDeviceKnk& d) {
             d.commandsBegun = 1;
             d.EndCommands(0);
         },
         "SLF; !PG;"},
        {5, [](CZR_NuboDeviceKnk& d) { d.BeginCommands(); }, "ZG;PN1;PA;SLF;P1;US17;VS17;SLN;"},
        {3, [](CZR_NuboDeviceKnk& d) { d.BeginCommands(); }, "IN;PA;P1;US500;VS500;"},
        {3,
         [](CZR_NuboDeviceKnk& d) {
             d.commandsBegun = 1;
             d.EndCommands(1);
             d.EndCommands(1);
         },
         "PU0,0;@;"},
        {3, [](CZR_NuboDeviceKnk& d) { d.PenDown(10, 20); }, "PD10,20;"},
        {2, [](CZR_NuboDeviceKnk& d) { d.StartCommandText(), d.Flush(); }, "MX;PN1;PA;SLF;"},
        {4, [](CZR_NuboDeviceKnk& d) { d.LaserOn(0), d.LaserOff(0); }, "SLN;SLF;"},
        {3, [](CZR_NuboDeviceKnk& d) { d.LaserOn(0); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Made<CZR_NuboDeviceKnk> driver;
        RecordingTransport* recorder = Record(driver);
        brand.current_model = c.model;
        driver.document = &job.document;
        c.act(driver);
        EXPECT_EQ(recorder->bytes, c.expected);
        driver.finder = nullptr;
    }
    brand.current_model = 0;
}

// The Orbit turns the first coordinate into an angle on a cylinder of the model's diameter and
// keeps the second within reach in its Orbit mode; its mode text follows the settings.
TEST_F(SensorCutters, OrbitRotaryCoordinates)
{
    struct Case {
        int32_t mode;
        double diameter;
        std::string expected;
    };
    const Case cases[] = {
        {CZR_NuboCutterSettings_KnkOrbit::kOrbitE, 2.0, "U1941,900;"},
        {CZR_NuboCutterSettings_KnkOrbit::kOrbitCylinder, 2.0, "U1941,1200;"},
        {CZR_NuboCutterSettings_KnkOrbit::kOrbitNormal, 2.0, "U1016,1200;"},
        // A cylinder of no size turns nothing.
        {CZR_NuboCutterSettings_KnkOrbit::kOrbitE, 0.0, "U1016,900;"},
        {CZR_NuboCutterSettings_KnkOrbit::kOrbitCylinder, std::nan(""), "U1016,1200;"},
    };
    OrbitBrand orbitBrand;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Made<CZR_NuboDeviceKnkOrbit> driver;
        RecordingTransport* recorder = Record(driver);
        driver.cutter = &orbitBrand;
        orbitBrand.orbit.orbit_mode = c.mode;
        orbitBrand.orbit.diameter = c.diameter;
        driver.PenUp(1016, 1200);
        EXPECT_EQ(recorder->bytes, c.expected);
        driver.finder = nullptr;
    }
    Made<CZR_NuboDeviceKnkOrbit> driver;
    driver.cutter = &orbitBrand;
    orbitBrand.orbit.orbit_mode = CZR_NuboCutterSettings_KnkOrbit::kOrbitCylinder;
    orbitBrand.orbit.enable_motor = true;
    driver.AppendModeCommand();
    EXPECT_EQ(driver.outBuffer, "MODE2;MEN1;");
    driver.outBuffer.clear();
    orbitBrand.orbit.orbit_mode = CZR_NuboCutterSettings_KnkOrbit::kOrbitNormal;
    orbitBrand.orbit.enable_motor = false;
    driver.AppendModeCommand();
    EXPECT_EQ(driver.outBuffer, "MODE1;MEN0;");
}

// The Orbit asks the cutter for its stored calibration and sends the model's only when it
// differs; a reply without the answer fails the check.
TEST_F(SensorCutters, OrbitCalibrationSync)
{
    struct Case {
        std::deque<std::string> chunks;
        bool result;
        std::string sent;
    };
    const Case cases[] = {
        {{"RCMD=20,", "225,-1638;"}, true, "CMD:20;"},
        {{"RCMD=20, 100 ,-5;"}, true, "CMD:20;CMD:21,225,-1638;"},
        {{"RCMD=21,225,-1638;"}, false, "CMD:20;"},
        {{}, false, "CMD:20;"},
    };
    OrbitBrand orbitBrand;
    orbitBrand.orbit.zo_cal = true;
    orbitBrand.orbit.zo_calx = -1638;
    orbitBrand.orbit.zo_caly = 225;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        Made<CZR_NuboDeviceKnkOrbit> driver;
        auto transport = std::make_unique<ReplyingTransport>();
        transport->chunks = c.chunks;
        ReplyingTransport* raw = transport.get();
        finder.Hold(std::move(transport));
        driver.cutter = &orbitBrand;
        driver.finder = &finder;
        EXPECT_EQ(driver.CheckDevice(), c.result);
        EXPECT_EQ(raw->bytes, c.sent);
        EXPECT_LE(raw->reads, 10);
        driver.finder = nullptr;
    }
}

// The mark searches the Orbit and the SkyCut send, and the SkyCut's page end written twice in
// print-and-cut.
TEST_F(SensorCutters, MarkSearchesAndPageEnds)
{
    CZR_NuboRegMarks marks(&brand);
    PlaceMarks(marks);
    job.document.SetOrientation(kMatHorizontal, false);
    {
        Made<CZR_NuboDeviceKnkOrbit> driver;
        RecordingTransport* recorder = Record(driver);
        driver.document = &job.document;
        EXPECT_TRUE(driver.ReadRegMarks(&marks));
        EXPECT_TRUE(driver.ReadRegMarksResult(&marks));
        EXPECT_EQ(recorder->bytes, "MARKA0,0;MARKB4000,0;MARKC4000,6000;MARKD0,6000;CT1;");
        driver.finder = nullptr;
    }
    for (bool printAndCut : {false, true}) {
        SCOPED_TRACE(printAndCut);
        Made<CZR_NuboDeviceSkyCut> driver;
        RecordingTransport* recorder = Record(driver);
        driver.document = &job.document;
        driver.SetRegMarkMode(printAndCut);
        driver.BeginCommands();
        EXPECT_TRUE(driver.ReadRegMarks(&marks));
        driver.EndCommands(0);
        EXPECT_EQ(recorder->bytes, printAndCut ? "IN;TB25,4000,6000;CT1;@;@;" : "IN;TB25,4000,6000;CT1;@;");
        EXPECT_EQ(driver.markDistanceX, 4000);
        driver.finder = nullptr;
    }
}

// The Orbit's rotary offset and the SkyCut's measured-mark offset are the model's head offset:
// every point either sends carries it, and a mark search clears it before the next point.
TEST_F(SensorCutters, TheHeadOffsetMovesEveryPointUntilAMarkSearch)
{
    CZR_NuboRegMarks marks(&brand);
    PlaceMarks(marks);
    OrbitBrand orbitBrand;
    orbitBrand.orbit.orbit_mode = CZR_NuboCutterSettings_KnkOrbit::kOrbitNormal;
    struct Case {
        const char* name;
        std::function<CZR_NuboDeviceHpglBodies*()> make;
        CZR_NuboCutter* cutter;
        CZR_NuboCutterSettings* model;
        std::string withOffset;
        std::string afterSearch;
    };
    const Case cases[] = {
        {"Orbit", [] { return new CZR_NuboDeviceKnkOrbit; }, &orbitBrand, &orbitBrand.orbit,
         "U1046,1160;D2046,1160;U30,-40;", "U1016,1200;"},
        {"SkyCut", [] { return new CZR_NuboDeviceSkyCut; }, &brand, &brand.Model(), "U1046,1160;D2046,1160;U30,-40;",
         "U1016,1200;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZR_NuboDeviceHpglBodies> driver(c.make());
        RecordingTransport* recorder = Record(*driver);
        driver->cutter = c.cutter;
        driver->document = &job.document;
        c.model->head_offset_x = 30;
        c.model->head_offset_y = -40;
        driver->PenUp(1016, 1200);
        driver->PenDown(2016, 1200);
        driver->PenUp(0, 0);
        EXPECT_EQ(recorder->bytes, c.withOffset);
        EXPECT_TRUE(driver->ReadRegMarks(&marks));
        EXPECT_EQ(c.model->head_offset_x, 0);
        EXPECT_EQ(c.model->head_offset_y, 0);
        recorder->bytes.clear();
        driver->PenUp(1016, 1200);
        EXPECT_EQ(recorder->bytes, c.afterSearch);
        driver->finder = nullptr;
    }
}

// A cutter that takes nothing more: each flush gives up after the bounded retries and fails the
// job with status 10; a cancel stops it before it writes.
TEST_F(SensorCutters, FlushesThatMakeNoProgressFail)
{
    struct Case {
        const char* name;
        std::function<CZR_NuboDeviceHpglBodies*()> make;
    };
    const Case cases[] = {
        {"Peldra", [] { return new CZR_NuboDevicePeldra; }},
        {"Orbit", [] { return new CZR_NuboDeviceKnkOrbit; }},
        {"SkyCut", [] { return new CZR_NuboDeviceSkyCut; }},
        {"KNK Force", [] { return new CZR_NuboDeviceKnkForce; }},
    };
    for (bool cancel : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (cancel ? " cancelled" : ""));
            std::unique_ptr<CZR_NuboDeviceHpglBodies> driver(c.make());
            RecordingTransport* recorder = Record(*driver);
            recorder->take = 0;
            progress.cancelRequested = cancel;
            driver->SetProgress(&progress);
            driver->outBuffer = std::string(150, 'x');
            driver->Flush();
            EXPECT_EQ(driver->status, cancel ? 0 : CZR_NuboDevice::kStatusWriteFailed);
            EXPECT_EQ(recorder->sizes.size(), cancel ? 0u : size_t(CZR_NuboDeviceHpgl::kWriteRetries));
            EXPECT_TRUE(driver->StopSending());
            progress.cancelRequested = false;
            driver->finder = nullptr;
        }
    }
}

// A made firmware file splits into its header and body; malformed files are refused before
// anything is sent.
TEST(CutterFirmware, FilesSplitOrAreRefused)
{
    using Bodies = CZR_NuboDeviceHpglBodies;
    const std::string body = ";;P" + std::string(150, 'b');
    const std::string made = "xxPGZxPGZINGA head;er;x;;" + body;
    Bodies::FirmwareImage image;
    ASSERT_TRUE(Bodies::SplitFirmware(made, image));
    EXPECT_EQ(image.header, "PGZINGA head;er;x;");
    EXPECT_EQ(image.headerStart, 6u);
    EXPECT_EQ(image.body, body);
    EXPECT_EQ(image.bodyStart, made.size() - body.size());

    const char* const malformed[] = {"", "abc;;Pxx", "PGZINGA h;;", "PGZINGA h;;;;", "PGZINGA h;;X", "PGZINGA h;P"};
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        Bodies::FirmwareImage refused;
        EXPECT_FALSE(Bodies::SplitFirmware(text, refused));
    }

    const fs::path folder = TestFolder();
    WriteFileText(folder / "made.bin", made);
    const FilePath madePath = PathOf(folder / "made.bin");
    CZR_NuboDeviceSkyCut skyCut;
    EXPECT_TRUE(skyCut.LoadFirmware(&madePath));
    EXPECT_EQ(skyCut.firmware.body, body);
    // Missing, over-long and malformed files leave what was loaded.
    std::string huge(Bodies::kLongestFirmware + 1, 'x');
    huge.replace(0, made.size(), made);
    WriteFileText(folder / "huge.bin", huge);
    WriteFileText(folder / "bad.bin", "PGZINGA h;;");
    CZR_NuboDeviceKnkOrbit orbit;
    for (const fs::path& refused : {folder / "missing.bin", folder / "huge.bin", folder / "bad.bin"}) {
        SCOPED_TRACE(refused.string());
        const FilePath path = PathOf(refused);
        EXPECT_FALSE(orbit.LoadFirmware(&path));
        EXPECT_FALSE(skyCut.LoadFirmware(&path));
        EXPECT_EQ(skyCut.firmware.body, body);
    }
    EXPECT_FALSE(orbit.LoadFirmware(nullptr));
    EXPECT_FALSE(orbit.UploadFirmware());
}

// Both cutters take the upload against a fake cutter that answers "PGREADY" and "PGOK": the
// header, then the body in 64-byte blocks; without the answers the upload fails in bounded time.
TEST_F(SensorCutters, FirmwareUploadHandshake)
{
    const std::string body = ";;P" + std::string(150, 'b');
    const std::string header = "PGZINGA head;";
    struct Case {
        const char* name;
        std::deque<std::string> chunks;
        bool result;
    };
    const Case cases[] = {
        {"answered", {std::string("\x11\x60PG\0READY", 10), "PGOK;"}, true},
        {"never ready", {}, false},
        {"no acknowledgement", {"PGREADY"}, false},
        {"another answer", {"PGREADY", "PGERR;", "PGOK;"}, false},
    };
    for (bool orbit : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(orbit ? "Orbit " : "SkyCut ") + c.name);
            std::unique_ptr<CZR_NuboDeviceHpglBodies> driver;
            CZR_NuboDeviceHpglBodies::FirmwareImage* image = nullptr;
            if (orbit) {
                auto* made = new CZR_NuboDeviceKnkOrbit;
                image = &made->firmware;
                driver.reset(made);
            } else {
                auto* made = new CZR_NuboDeviceSkyCut;
                image = &made->firmware;
                driver.reset(made);
            }
            ASSERT_TRUE(CZR_NuboDeviceHpglBodies::SplitFirmware("x" + header + body, *image));
            auto transport = std::make_unique<ReplyingTransport>();
            transport->chunks = c.chunks;
            ReplyingTransport* raw = transport.get();
            finder.Hold(std::move(transport));
            driver->finder = &finder;
            // The Orbit waits for "PGOK" to the end; the SkyCut stops at the first reply.
            const bool expected = c.result || (orbit && std::string(c.name) == "another answer");
            EXPECT_EQ(driver->UploadFirmware(), expected);
            if (c.chunks.empty()) {
                EXPECT_EQ(raw->sizes.size(), 100u);
                EXPECT_LE(raw->reads, 1000);
            } else {
                EXPECT_EQ(raw->bytes, header + body);
                EXPECT_EQ(raw->sizes, (std::vector<int>{static_cast<int>(header.size()), 64, 64, 25}));
            }
            driver->finder = nullptr;
        }
    }
}

} // namespace unity_SensorCutterDriverTest
