// The Roland driver end to end: the bytes a job puts on a serial line, a TCP connection, a print
// queue and a ".plt" file; the job's failures and their status; the placement of the job (origin
// and copies); the pen writers, the flush and its failures; mark replies.

#include "core/TextConversion.h"
#include "cutters/brands/CutterBrands.h"
#include "devices/base/NuboLog.h"
#include "devices/drivers/DriverMakers.h"
#include "devices/drivers/HpglFamilyDriverMakers.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"
#include "devices/drivers/NuboDeviceSumma.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <regex>
#include <set>

namespace unity_RolandDriverTest {

namespace fs = std::filesystem;

namespace {

// Checks a cutter driver by the exact bytes it sends, the status it leaves and the text it logs.
// The fixture wires a driver to a brand, a job and a log; a test fills the model's record, calls
// an entry point such as CutJob, and compares what came out. Output is caught by a recording
// transport, a pseudo-terminal, a local TCP listener, a print queue or a plot file. Model settings
// and the job record must be in place before the call, and a driver keeps its state between calls,
// so later steps in a test build on earlier ones.
const std::string kEnvelopeStart = "\x1b"
                                   "E"
                                   "\x1b"
                                   "%-12345X@PJL";
// The crop mark command, when marks are shown, goes between the two halves, so the expected bytes
// are start, optional command, end. In the first half the escape stands in a literal of its own
// because E is a hexadecimal digit and would otherwise be read as part of \x1b.
const std::string kEnvelopeEnd = " ENTER LANGUAGE = CAMMGL3\n\x03;";

// The Roland driver with the flush bodies of the HPGL base in reach.
class FlushingRoland : public TestRoland {
public:
    // A false argument lets a body hold back a short remainder, true asks it to send that as well;
    // FlushBodies pins down which body keeps what.
    bool A(bool force) { return FlushA(force); }
    bool B(bool force) { return FlushB(force); }
    bool C(bool force) { return FlushC(force); }
};

class RolandDriver : public ::testing::Test {
protected:
    // Runs before each test, so log, brand and driver start new each time. The finder is left
    // alone here: tests that go through a real port rely on the model's connection settings, and
    // the others call UseRecorder.
    void SetUp() override
    {
        driver.cutter = &brand;
        log.SetPath(PathOf(TestFolder() / "NUBO_Roland.txt"));
        log.startFresh = 1;
        driver.log = &log;
    }

    // Sends through a finder holding a recording transport.
    RecordingTransport* UseRecorder()
    {
        // The finder owns the transport; the raw pointer kept here is only for looking at what was
        // written. Calling this again in a loop gives the next case a recorder with no bytes in
        // it.
        transport = finder.Hold(std::make_unique<RecordingTransport>());
        driver.finder = &finder;
        return transport;
    }

    // The driver's log file (the job re-points the log at NUBO_Roland.txt in the log folder).
    std::string LogText() const { return ReadFileText(log.GetPath().GetNativePath()); }

    // Gives the driver a fixed path of three points in device steps in place of one built from the
    // page. The first point becomes the PU and the other two the PDs of StandardBody.
    void ScriptOnePath()
    {
        driver.script = [](CZR_NuboHpglCommandList& list) { AddPath(list, {100, 200, 1100, 200, 1100, 1200}); };
    }

    // Collects the driver's pauses in the order they are asked for, so their lengths can be
    // compared exactly. It keeps collecting over all jobs of one test, and a test that compares
    // the whole list must clear it between cases.
    RecordingClock clock;
    ModelListBrand brand;
    JobFixture job;
    FlushingRoland driver;
    RecordingProgress progress;
    CZR_NuboLog log;
    HandFinder finder;
    RecordingTransport* transport = nullptr;
};

// What ScriptOnePath must look like on the wire with the default after-cut setting. With the axes
// exchanged each pair is written second coordinate first, so 1100,200 becomes 200,1100.
std::string StandardBody(bool swapped)
{
    return swapped ? "PU200,100;PD200,1100;PD1200,1100;PU0,0;!PG;" : "PU100,200;PD1100,200;PD1100,1200;PU0,0;!PG;";
}

} // namespace

// One job over a pseudo-terminal, byte for byte, for the envelope's variants.
TEST_F(RolandDriver, JobOverASerialLineByteForByte)
{
    // The numbers of a crop mark command follow from the frame: 4 by 7 inches is 4064 by 7112
    // steps, less half a mark at both ends. For a 20 mm mark that gives 7112 - 800 = 6312 and 4064
    // - 800 = 3264; for 10 mm it gives 6712 and 3664. A horizontal mat writes the longer side of
    // this frame first, a vertical one last.
    struct Case {
        const char* name;
        int position;
        bool marks;
        double size; // mm
        int orientation;
        bool softwareSpeed;
        int speed;
        const char* cropmark;
        const char* speedLine;
    };
    // Frame 1..5 by 2..9 inches; half a 20 mm mark is 0.3937 inch, 400 steps.
    const Case cases[] = {
        {"no marks", 0, false, 20.0, kMatHorizontal, false, 30, "", "IN;PA;"},
        {"marks, horizontal", 0, true, 20.0, kMatHorizontal, false, 30, " DO CROPMARK 400,400,6312,3264,3\n@PJL",
         "IN;PA;"},
        {"marks, vertical", 1, true, 20.0, kMatVertical, true, 30, " DO CROPMARK 400,400,3264,6312,3\n@PJL",
         "IN;US30;VS30;PA;"},
        {"small marks", 2, true, 10.0, kMatHorizontal, true, 7, " DO CROPMARK 200,200,6712,3664,3\n@PJL",
         "IN;US7;VS7;PA;"},
        {"axes exchanged", 4, false, 20.0, kMatHorizontal, true, 25, "", "IN;VS2.5;PA;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        // The position decides the dialect. Position 4 exchanges the axes and writes the speed in
        // tenths without a US command, so 25 becomes VS2.5, while positions 1 and 2 write the same
        // whole number in US and VS.
        brand.current_model = c.position;
        MarkedModel& model = brand.Model();
        model.connection_type = kConnectionSerial;
        model.ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model.ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
        model.marks.show = c.marks;
        model.marks.size = c.size;
        model.marks.bounds_left = 1.0;
        model.marks.bounds_top = 2.0;
        model.marks.bounds_right = 5.0;
        model.marks.bounds_bottom = 9.0;
        // With software speed off, the speed of 30 must leave no trace: the body then opens with a
        // bare IN;PA;.
        model.use_software_speedforce = c.softwareSpeed;
        model.tool.speed = c.speed;
        job.document.SetOrientation(c.orientation, false);
        job.Fill(model);
        ScriptOnePath();

        ASSERT_TRUE(driver.CutJob(&model, &progress));
        EXPECT_EQ(driver.status, 0);
        const std::string expected =
            kEnvelopeStart + c.cropmark + kEnvelopeEnd + c.speedLine + StandardBody(c.position == 4);
        EXPECT_EQ(pty.ReadUntilQuiet(200), expected);
        EXPECT_EQ(progress.texts, (std::vector<int32_t>{157, 160}));
        EXPECT_TRUE(progress.cancelAllowed);
        // The texts pile up over the jobs, so without this the second case would compare four
        // entries with two.
        progress.texts.clear();
    }
    // The envelope is followed by a 100 ms pause, every flush by 20 ms, the job by 2 seconds.
    EXPECT_EQ(clock.sleeps[0], 20);
    // Indexes 0 and 1 belong to the first job of the loop: the flush that sends the envelope
    // pauses first, then comes the wait after the envelope.
    EXPECT_EQ(clock.sleeps[1], 100);
    EXPECT_NE(std::find(clock.sleeps.begin(), clock.sleeps.end(), 2000), clock.sleeps.end());
}

// A page cut through the Roland driver with the HPGL command builder it makes itself: the square
// arrives on the serial line as one pen-up move to a corner and pen-down moves round all four
// (with a blade, the builder's offset arcs and overcut are there too).
TEST_F(RolandDriver, PageThroughTheRealBuilderOverASerialLine)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    // Page units are 1/96 inch, so 96 and 288 are 1 and 3 inches, or 1016 and 3048 steps.
    job.Add(MakeRect(96, 96, 288, 288));
    MarkedModel& model = brand.Model();
    model.connection_type = kConnectionSerial;
    model.ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    model.ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
    model.marks.show = false;
    // A pen: no blade offset and no overcut, so the points are the square's own.
    model.tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);

    // A driver of the plain class with neither finder nor builder assigned, so both the search for
    // the port and the building of commands are the driver's own work.
    CZR_NuboDeviceRoland roland;
    roland.cutter = &brand;
    roland.log = &log;
    ASSERT_TRUE(roland.CutJob(&model, &progress));
    EXPECT_EQ(roland.status, 0);
    const std::string bytes = pty.ReadUntilQuiet(200);
    // Only the text from the start of the body is searched for pen moves. Finding IN;PA; in one
    // piece also shows that no speed command was written between the two.
    const size_t body = bytes.find("IN;PA;");
    ASSERT_NE(body, std::string::npos) << bytes;

    std::vector<std::pair<int, int>> downs;
    std::vector<std::pair<int, int>> ups;
    const std::string text = bytes.substr(body);
    const std::regex pen(R"(P([UD])(-?[0-9]+),(-?[0-9]+);)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pen); it != std::sregex_iterator(); ++it)
        ((*it)[1] == "U" ? ups : downs).emplace_back(std::stoi((*it)[2]), std::stoi((*it)[3]));
    // The pen-up list also takes in the move that ends the job, so only a lower limit is set and
    // only its first entry is used below.
    ASSERT_GE(ups.size(), 1u);
    // Three corners plus the return to the start make four pen-downs. Start corner and direction
    // are left open: the last pen-down must equal the first pen-up, and the four pen-downs must be
    // four different corners, so none is skipped or cut twice.
    ASSERT_EQ(downs.size(), 4u) << text;
    // 1..3 inches at 1016 steps an inch: the start is a corner and the path closes on it.
    const std::set<std::pair<int, int>> corners = {{1016, 1016}, {3048, 1016}, {3048, 3048}, {1016, 3048}};
    EXPECT_TRUE(corners.count(ups.front())) << text;
    EXPECT_EQ(downs.back(), ups.front());
    const std::set<std::pair<int, int>> visited(downs.begin(), downs.end());
    EXPECT_EQ(visited, corners);
    EXPECT_NE(text.find("!PG;"), std::string::npos);
}

// The same job reaches a TCP cutter, and (as root) a print queue, unchanged.
TEST_F(RolandDriver, SameJobOverTcpAndThroughAPrintQueue)
{
    MarkedModel& model = brand.Model();
    model.marks.show = true;
    model.marks.bounds_right = 4.0;
    model.marks.bounds_bottom = 6.0;
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    ScriptOnePath();
    // With 4 and 6 inches as right and bottom edges, the command holds 6 x 1016 - 800 = 5296 and 4
    // x 1016 - 800 = 3264. The string is made before the listener because its length is one of the
    // listener's arguments.
    const std::string expected =
        kEnvelopeStart + " DO CROPMARK 400,400,5296,3264,3\n@PJL" + kEnvelopeEnd + "IN;PA;" + StandardBody(false);

    LocalTcpCutter tcp(expected.size(), "");
    ASSERT_NE(tcp.Port(), 0);
    model.connection_type = kConnectionTcp;
    model.ports[CZR_NuboCutterSettings::PORT_TCPIP].path.Assign(u"127.0.0.1");
    // The port is known only once the listener exists, so it goes into the model after that and
    // before the job.
    model.comm_params.networkPort = tcp.Port();
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    EXPECT_EQ(tcp.Received(), expected);

    // The TCP checks above have run by now. Skipping here leaves the test reported as skipped, yet
    // a failure in the TCP leg would still have counted.
    if (geteuid() != 0)
        GTEST_SKIP() << "the print-queue leg needs a private CUPS scheduler, which needs root here";
    PrivateScheduler scheduler;
    if (!scheduler.Ready())
        GTEST_SKIP() << "the print-queue leg not run: " << scheduler.SkipReason();
    // Bytes left from an earlier job would satisfy the wait for the file size too soon, so the
    // capture is removed before anything is printed.
    fs::remove(scheduler.Capture());
    job.Fill(model);
    model.connection_type = kConnectionPrinter;
    model.ports[CZR_NuboCutterSettings::PORT_PRINTER].number = 1;
    model.ports[CZR_NuboCutterSettings::PORT_PRINTER].name.Assign(Utf8ToUtf16(PrivateScheduler::kQueue).c_str());
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    // The print system handles the job on its own after CutJob returns, so the captured file has
    // to be waited for before its bytes are compared.
    ASSERT_TRUE(WaitForFileSize(scheduler.Capture(), expected.size(), 15000));
    EXPECT_EQ(ReadFileText(scheduler.Capture()), expected);
}

// A job into a ".plt" file looks for no cutter; the HPGL inside reads back in hp2xx with the
// extent of the commands (a square and a circle on the page).
TEST_F(RolandDriver, PlotFileJobReadsBackInAnOutsideReader)
{
    const fs::path folder = TestFolder();
    // The device tree points at a folder that does not exist. A search would come back empty and
    // log its message, so the missing message below shows that no search was made.
    ScopedDeviceTree tree((folder / "no-devices").string(), (folder / "dev").string());
    job.Add(MakeRect(96, 96, 288, 288));
    job.Add(MakeCircle(480, 192, 96));
    MarkedModel& model = brand.Model();
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    // The name is given with .txt, but the job is read back from job.plt: the driver puts its own
    // extension in place of the one it is given.
    FilePath output = PathOf(folder / "job.txt");
    driver.SetOutputFile(&output);
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    EXPECT_EQ(driver.status, 0);
    EXPECT_EQ(LogText().find("no printer devices found"), std::string::npos);
    const std::string plot = ReadFileText(folder / "job.plt");
    // A reverse search limited to position 0 is a starts-with test: the envelope has to be the
    // very first thing in the file.
    ASSERT_EQ(plot.rfind(kEnvelopeStart, 0), 0u);
    const size_t hpglStart = plot.find(kEnvelopeEnd);
    ASSERT_NE(hpglStart, std::string::npos);
    // The reader gets only what follows the envelope, as that part alone is HPGL.
    WriteFileText(folder / "inner.plt", plot.substr(hpglStart + kEnvelopeEnd.size()));

    const std::string report = (folder / "hp2xx.txt").string();
    pid_t reader = Spawn(
        {"/usr/bin/hp2xx", "-m", "svg", "-f", (folder / "out.svg").string(), (folder / "inner.plt").string()}, report);
    if (reader <= 0)
        GTEST_SKIP() << "hp2xx is not installed";
    ASSERT_TRUE(WaitFor(reader, 20000)) << ReadFileText(report);
    std::smatch range;
    const std::string text = ReadFileText(report);
    // The four groups are lowest x, lowest y, highest x and highest y. The circle has its centre
    // at 480,192 with radius 96, so its right edge is (480 + 96) / 96 = 6 inches, or 6096 steps.
    // One step of tolerance allows for rounding of the points on its outline.
    ASSERT_TRUE(std::regex_search(
        text, range,
        std::regex(R"(Coordinate range: \((-?[0-9.]+), (-?[0-9.]+)\) \.\.\. \((-?[0-9.]+), (-?[0-9.]+)\))")))
        << text;
    // The square spans 1..3 inches, the circle 4..6 by 1..3: 1016 steps an inch.
    EXPECT_NEAR(std::stod(range[1]), 1016, 1.0);
    EXPECT_NEAR(std::stod(range[2]), 1016, 1.0);
    EXPECT_NEAR(std::stod(range[3]), 6096, 1.0);
    EXPECT_NEAR(std::stod(range[4]), 3048, 1.0);
    EXPECT_TRUE(fs::exists(folder / "out.svg"));
}

// Takes one driver through its failures in turn. Status 1 stands for a record or settings that
// cannot be used, 19 for no device to cut on, and 12 for an output file that does not open.
TEST_F(RolandDriver, FailuresAndTheirStatus)
{
    const fs::path folder = TestFolder();
    ScopedDeviceTree tree(FixtureSysfsRoot(), (folder / "dev").string());
    MarkedModel& model = brand.Model();

    // No pass in the record.
    job.Fill(model);
    // Cleared after Fill, because Fill puts the pass in. The next Fill restores it, which is how
    // the later steps get past this check.
    model.job_color_groups = nullptr;
    EXPECT_FALSE(driver.CutJob(&model, &progress));
    EXPECT_EQ(driver.status, 1);

    // No registration-mark settings for the model.
    job.Fill(model);
    model.withMarks = false;
    EXPECT_FALSE(driver.CutJob(&model, &progress));
    EXPECT_EQ(driver.status, 1);
    model.withMarks = true;

    // No Roland on the (stand-in) bus.
    job.Fill(model);
    EXPECT_FALSE(driver.CutJob(&model, &progress));
    EXPECT_EQ(driver.status, 19);
    EXPECT_NE(LogText().find("no printer devices found"), std::string::npos);
    // Both a fruitless search and a port that will not open end in status 19; only the log tells
    // them apart. This makes sure the second message is not there before the step that should
    // cause it.
    EXPECT_EQ(LogText().find("Open Device Failed"), std::string::npos);

    // A saved port that does not open.
    model.connection_type = kConnectionSerial;
    model.ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 3;
    model.ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16((folder / "nothing").string()).c_str());
    job.Fill(model);
    EXPECT_FALSE(driver.CutJob(&model, &progress));
    EXPECT_EQ(driver.status, 19);
    EXPECT_NE(LogText().find("Open Device Failed"), std::string::npos);
    EXPECT_EQ(log.GetPath().GetFileName(false), u"NUBO_Roland.txt");

    // An output file that cannot be opened.
    job.Fill(model);
    FilePath unwritable = PathOf(folder / "missing-folder" / "job.plt");
    // The serial port from the step before is still set and still cannot be opened. Getting 12 and
    // not 19 therefore shows that the output file is dealt with and the device is not tried.
    driver.SetOutputFile(&unwritable);
    EXPECT_FALSE(driver.CutJob(&model, &progress));
    EXPECT_EQ(driver.status, 12);
    EXPECT_NE(LogText().find("missing-folder/job.plt"), std::string::npos);
}

TEST_F(RolandDriver, OriginByCornerTurnCutModeAndShift)
{
    // Bounds in device units: left 1058.33, top 529.17, right 3185.58, bottom 2645.83.
    job.Add(MakeRect(100, 50, 301, 250));
    struct Case {
        int cutMode;
        int corner;
        bool turned;
        bool shiftOff;
        bool flip;
        int x;
        int y;
    };
    // Unturned, corners 0 to 3 take left-bottom, left-top, right-bottom and right-top, and an
    // unknown corner counts as 1. The edge is negated and rounded, then the origin offset and a
    // shift of 20 are added: for mode 1, corner 0, x is -1058 + 7 + 20 = -1031 and y is -2646 - 3
    // + 20 = -2629. With the shift off they are -1051 and -2649. Mode 0 uses the offset alone.
    const Case cases[] = {
        {0, 0, false, false, false, 7, -3},        {1, 0, false, false, false, -1031, -2629},
        {1, 0, true, false, false, -1031, -512},   {1, 1, false, false, false, -1031, -512},
        {1, 1, true, false, false, -3159, -512},   {1, 2, false, false, false, -3159, -2629},
        {1, 2, true, false, false, -1031, -2629},  {1, 3, false, false, false, -3159, -512},
        {1, 3, true, false, false, -3158, -2628}, // truncated, not rounded
        {1, 7, false, false, false, -1031, -512},  {1, 0, false, true, false, -1051, -2649},
        {1, 0, false, false, true, -11107, -2629}, {2, 0, false, false, false, -2115, -3707},
        {2, 3, false, false, false, -4243, -1590},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.cutMode << " corner " << c.corner << " turned " << c.turned
                                        << " shift off " << c.shiftOff << " flip " << c.flip);
        MarkedModel& model = brand.Model();
        model.cutmode = static_cast<CZR_NuboCutterSettings::CUTMODE_TYPE>(c.cutMode);
        model.option_b = c.shiftOff;
        model.origin_offset_x = 7;
        model.origin_offset_y = -3;
        brand.originCorner = c.corner;
        brand.flip = c.flip;
        job.document.SetOrientation(c.turned ? kMatVertical : kMatHorizontal, false);
        // ComputeOrigin is called without a job around it, so the document, pass, job and blade
        // offset it works from are set by hand.
        driver.document = &job.document;
        driver.cutPass = job.pass;
        driver.cutJob = &job.job;
        driver.bladeOffset = 10.4;
        driver.ComputeOrigin();
        EXPECT_EQ(driver.originX, c.x);
        EXPECT_EQ(driver.originY, c.y);
    }
}

TEST_F(RolandDriver, CopiesWalkTheCommandsInASerpentine)
{
    job.Add(MakeRect(100, 50, 301, 250));
    job.job.columns = 2;
    job.job.copiesOn = 1;
    job.job.rows = 3;
    job.job.spacingX = job.job.spacingY = 0.1;
    UseRecorder();
    MarkedModel& model = brand.Model();
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    // A path of a single point gives one PU for each copy, which leaves the output as a plain list
    // of where the copies start.
    driver.script = [](CZR_NuboHpglCommandList& list) { AddPath(list, {10, 20}); };
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    // Steps: 2127.25 + 101.6 across, 2116.67 + 101.6 down.
    EXPECT_EQ(transport->bytes.substr(transport->bytes.find("IN;PA;") + 6),
              "PU10,20;PU10,2238;PU2238,2238;PU2238,20;PU4466,20;PU4466,2238;PU0,0;!PG;");
    // Two columns by three rows make six copies, and progress moves on by one for each of them.
    EXPECT_EQ(progress.rangeMin, 0);
    EXPECT_EQ(progress.rangeMax, 6);
    EXPECT_EQ(progress.advanced, 6);
}

// The copies of a run go down in Y, so their step takes the column spacing; the runs step by the
// row spacing.
TEST_F(RolandDriver, CopiesStepTheirColumnsByTheColumnSpacing)
{
    job.Add(MakeRect(100, 50, 301, 250));
    job.job.columns = 2;
    job.job.copiesOn = 1;
    job.job.rows = 2;
    // The two spacings differ on purpose, as equal ones could not show which axis takes which. The
    // step is cut to whole steps before it is used: 2116.67 + 304.8 = 2421.47 gives 2421, and 20 +
    // 2421 = 2441.
    job.job.spacingX = 0.3;
    job.job.spacingY = 0.1;
    UseRecorder();
    MarkedModel& model = brand.Model();
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    driver.script = [](CZR_NuboHpglCommandList& list) { AddPath(list, {10, 20}); };
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    // Steps: 2127.25 + 101.6 from run to run, 2116.67 + 304.8 from column to column.
    EXPECT_EQ(transport->bytes.substr(transport->bytes.find("IN;PA;") + 6),
              "PU10,20;PU10,2441;PU2238,2441;PU2238,20;PU0,0;!PG;");
}

// The command walk of the HPGL base, as the Roland pen writers write it.
TEST_F(RolandDriver, CommandWalk)
{
    struct Case {
        const char* name;
        MadeCommandsBuilder::Script script;
        bool laser;
        std::string expected;
    };
    const Case cases[] = {
        {"one point writes only a pen-up",
         [](CZR_NuboHpglCommandList& l) {
             AddPath(l, {5, 6});
         },
         false, "PU5,6;"},
        {"pen-downs 2 apart are dropped, 3 apart written",
         [](CZR_NuboHpglCommandList& l) {
             // The distance is taken from the last point written, not the last point seen. After
             // 10,10 the point 12,12 is 2 away and dropped; 13,10 is 3 away from 10,10 and kept,
             // though it is within 2 of the dropped point on both axes.
             AddPath(l, {0, 0, 10, 10, 12, 12, 13, 10});
         },
         false, "PU0,0;PD10,10;PD13,10;"},
        {"pierce puts the pen down at every point",
         [](CZR_NuboHpglCommandList& l) {
             // Between begin and end pierce each point gets its own PU and PD at the same place,
             // so no line is drawn from 0,0 to 50,0. The path after the end command is cut
             // normally again.
             AddPlain<CZR_NuboHpglCommandCutBeginPierce>(l);
             AddPath(l, {0, 0, 50, 0});
             AddPlain<CZR_NuboHpglCommandCutEndPierce>(l);
             AddPath(l, {60, 0, 70, 0});
         },
         false, "PU0,0;PD0,0;PU50,0;PD50,0;PU60,0;PD70,0;"},
        {"blackout skips paths only for a laser",
         [](CZR_NuboHpglCommandList& l) {
             // The same commands give different output by mode: with a laser the enclosed path
             // vanishes completely, its pen-up included, and without one the markers have no
             // effect.
             AddPlain<CZR_NuboHpglCommandCutBeginBlackout>(l);
             AddPath(l, {0, 0, 50, 0});
             AddPlain<CZR_NuboHpglCommandCutEndBlackout>(l);
             AddPath(l, {60, 0, 70, 0});
         },
         true, "PU60,0;PD70,0;"},
        {"blackout without a laser cuts everything",
         [](CZR_NuboHpglCommandList& l) {
             AddPlain<CZR_NuboHpglCommandCutBeginBlackout>(l);
             AddPath(l, {0, 0, 50, 0});
             AddPlain<CZR_NuboHpglCommandCutEndBlackout>(l);
         },
         false, "PU0,0;PD50,0;"},
        {"coordinates round half away from zero",
         [](CZR_NuboHpglCommandList& l) {
             // Negative halves move outward too: -0.5 becomes -1 and -10.5 becomes -11, while
             // 10.49 stays at 10.
             AddPath(l, {0.5, -0.5, 10.49, -10.5});
         },
         false, "PU1,-1;PD10,-11;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseRecorder();
        driver.builder = std::make_unique<MadeCommandsBuilder>(c.script);
        driver.builder->Begin();
        // Set in every case, the false ones too, because one driver serves the whole loop and
        // would carry laser mode into the next case.
        driver.SetLaserMode(c.laser);
        ASSERT_TRUE(driver.SendPaths(nullptr));
        EXPECT_EQ(transport->bytes, c.expected + "PU0,0;!PG;");
    }
}

// Rewinding goes to 0,0. Advancing adds the advance to the x of the last point: 500 + 1.0 x 1016 =
// 1516, with y unchanged. Doing nothing stays at the last point, and a setting that is not known,
// such as 9, acts as rewind.
TEST_F(RolandDriver, FinishJobByAfterCutSetting)
{
    struct Case {
        int afterCut;
        std::initializer_list<double> path;
        const char* tail;
    };
    const Case cases[] = {
        {CZR_NuboCutterSettings::kAfterCutRewind, {100, 0, 500, 0}, "PU0,0;!PG;"},
        {CZR_NuboCutterSettings::kAfterCutAdvance, {100, 0, 500, 0}, "PU1516,0;!PG;"},
        {CZR_NuboCutterSettings::kAfterCutNothing, {100, 0, 500, 0}, "PU500,0;!PG;"},
        // Nowhere to stay after a job that never put the pen down: no move at all.
        {CZR_NuboCutterSettings::kAfterCutNothing, {100, 0}, "PU100,0;!PG;"},
        {9, {100, 0, 500, 0}, "PU0,0;!PG;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterCut);
        UseRecorder();
        brand.Model().aftercut = c.afterCut;
        brand.Model().aftercut_advance = 1.0;
        std::vector<double> points(c.path);
        driver.builder = std::make_unique<MadeCommandsBuilder>([points](CZR_NuboHpglCommandList& l) {
            auto path = std::make_unique<CZR_NuboHpglCommandCutPath>();
            for (size_t i = 0; i + 1 < points.size(); i += 2)
                path->finishedPoints.push_back(CutPathPoint{points[i], points[i + 1], 0, 0});
            l.commands.push_back(std::move(path));
        });
        driver.builder->Begin();
        ASSERT_TRUE(driver.SendPaths(nullptr));
        const std::string& bytes = transport->bytes;
        ASSERT_GE(bytes.size(), std::string(c.tail).size());
        EXPECT_EQ(bytes.substr(bytes.size() - std::string(c.tail).size()), c.tail);
        EXPECT_EQ(bytes.find("-999999"), std::string::npos);
    }
}

TEST_F(RolandDriver, RemoteRequestSendsItsTextsAndBuildsNothing)
{
    UseRecorder();
    MarkedModel& model = brand.Model();
    job.Fill(model);
    auto request = std::make_unique<CZR_NuboLocalNetworkCommand_CutJob>();
    request->cutter = &brand;
    request->commandTexts = {"IN;", "PU0,0;PD100,100;", "!PG;"};
    model.job_remote_session = request.release();
    ASSERT_TRUE(driver.CutRemoteJob(&model, &progress));
    // The texts go out in order and exactly as given, with no envelope before them and no closing
    // move added.
    EXPECT_EQ(transport->bytes, "IN;PU0,0;PD100,100;!PG;");
    EXPECT_EQ(driver.builder, nullptr);
    EXPECT_EQ(model.job_remote_session, nullptr); // the driver took it over and deleted it
    EXPECT_EQ(driver.remoteRequest, nullptr);

    // A request that names no cutter fails.
    auto orphan = std::make_unique<CZR_NuboLocalNetworkCommand_CutJob>();
    model.job_remote_session = orphan.release();
    EXPECT_FALSE(driver.CutRemoteJob(&model, &progress));
    model.job_remote_session = nullptr;
    // A model that carries no request at all is refused as well, and the status is the one for an
    // unusable record.
    EXPECT_FALSE(driver.CutRemoteJob(&model, &progress));
    EXPECT_EQ(driver.status, 1);
}

TEST_F(RolandDriver, SecondJobOnAnOpenDriverDoesNotSearch)
{
    class CountingFinder : public HandFinder {
    public:
        // Counts and then hands on to the base, so the search itself behaves as it would without
        // the counter.
        bool FindDevice(CZR_NuboCutter* cutter) override
        {
            ++searches;
            return HandFinder::FindDevice(cutter);
        }
        int searches = 0;
    } counting;
    RecordingTransport* recorder = counting.Hold(std::make_unique<RecordingTransport>());
    driver.finder = &counting;
    MarkedModel& model = brand.Model();
    // Connecting beforehand makes the one search. CutJob then finds the driver open and sends
    // through the same transport, which is why the count stays at 1.
    ASSERT_TRUE(driver.Connect(&job.document, &progress));
    EXPECT_EQ(counting.searches, 1);
    job.Fill(model);
    ScriptOnePath();
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    EXPECT_EQ(counting.searches, 1);
    EXPECT_NE(recorder->bytes.find("PD1100,1200;"), std::string::npos);
    driver.finder = nullptr; // the counting finder goes before the driver
}

TEST_F(RolandDriver, JogSlotsAndSessionStrings)
{
    UseRecorder();
    MarkedModel& model = brand.Model();
    model.jog_normal = 50;
    model.jog_fast = 300;
    struct Case {
        void (CZR_NuboDeviceRoland::*jog)(int32_t);
        int step;
        const char* sent;
    };
    // The Y slots move along X and the X slots along Y.
    const Case cases[] = {
        {&CZR_NuboDeviceRoland::JogYPlus, 2, "PU950,1000;"},  {&CZR_NuboDeviceRoland::JogYMinus, 2, "PU1050,1000;"},
        {&CZR_NuboDeviceRoland::JogXPlus, 3, "PU1000,1300;"}, {&CZR_NuboDeviceRoland::JogXMinus, 3, "PU1000,700;"},
        {&CZR_NuboDeviceRoland::JogXMinus, 9, "PU1000,999;"},
    };
    for (const Case& c : cases) {
        transport->bytes.clear();
        // A jog is worked out from the last position and sent as an absolute move, so the position
        // is put back before each case to keep the expected numbers independent of each other.
        driver.lastX = driver.lastY = 1000;
        (driver.*c.jog)(c.step);
        EXPECT_EQ(transport->bytes, c.sent);
    }
    transport->bytes.clear();
    driver.EndCommands(0);
    driver.EndCommands(1);
    EXPECT_EQ(transport->bytes, "");
    driver.BeginCommands();
    EXPECT_EQ(transport->bytes, "IN;PA;");
}

TEST_F(RolandDriver, FlushPiecesPacingAndCancel)
{
    RecordingTransport* recorder = UseRecorder();
    driver.outBuffer = std::string(130, 'A');
    driver.Flush();
    // The buffer leaves in pieces of at most 64 bytes, 130 = 64 + 64 + 2. The pause comes once for
    // the whole flush, not after each piece.
    EXPECT_EQ(recorder->sizes, (std::vector<int>{64, 64, 2}));
    EXPECT_EQ(clock.sleeps, (std::vector<int>{20}));
    EXPECT_EQ(driver.outBuffer, "");

    // A cancel before the write leaves the buffer unsent.
    recorder->sizes.clear();
    driver.SetProgress(&progress);
    progress.SetCancelled(true);
    driver.outBuffer = "PU1,1;";
    driver.Flush();
    EXPECT_TRUE(recorder->sizes.empty());
    EXPECT_EQ(driver.outBuffer, "PU1,1;");

    // A cancel between pieces stops after the piece under way.
    progress.SetCancelled(false);
    // The recorder raises the progress object's cancel flag itself once it has taken a piece. The
    // first 64 bytes are therefore gone from the buffer and the other 36 stay in it.
    recorder->cancelAfterFirstWrite = &progress.cancelRequested;
    driver.outBuffer = std::string(100, 'B');
    driver.Flush();
    EXPECT_EQ(recorder->sizes, (std::vector<int>{64}));
    EXPECT_EQ(driver.outBuffer, std::string(36, 'B'));
}

// Every flush body gives a cutter that takes nothing up in bounded time, logs it and fails the job.
TEST_F(RolandDriver, DeviceTakingNothingFailsEveryFlushBody)
{
    struct Case {
        const char* name;
        std::function<void(FlushingRoland&)> flush;
    };
    const Case cases[] = {
        {"Roland", [](FlushingRoland& d) { d.Flush(); }},
        {"A", [](FlushingRoland& d) { d.A(true); }},
        {"B", [](FlushingRoland& d) { d.B(true); }},
        {"C", [](FlushingRoland& d) { d.C(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A driver that has given up stays that way, so each flush body gets one of its own; the
        // fixture's driver is kept unused for the whole job at the end.
        FlushingRoland fresh;
        fresh.cutter = &brand;
        fresh.log = &log;
        HandFinder holder;
        RecordingTransport* recorder = holder.Hold(std::make_unique<RecordingTransport>());
        recorder->take = 0;
        fresh.finder = &holder;
        fresh.outBuffer = std::string(70, 'x');
        c.flush(fresh);
        // The same piece is offered 20 times without a byte being taken, then the flush gives up.
        // All 70 bytes remain in the buffer, as only accepted bytes are removed.
        EXPECT_EQ(recorder->sizes.size(), 20u);
        EXPECT_EQ(fresh.status, 10);
        EXPECT_TRUE(fresh.StopSending());
        EXPECT_EQ(fresh.outBuffer.size(), 70u);
        // Once given up, nothing more is tried.
        c.flush(fresh);
        EXPECT_EQ(recorder->sizes.size(), 20u);
        // The holder is declared after the driver and so is destroyed first; clearing the pointer
        // keeps the driver from holding on to a finder that is gone.
        fresh.finder = nullptr;
    }
    EXPECT_NE(LogText().find("Write Err: 64 -> 0"), std::string::npos);
    EXPECT_NE(LogText().find("Could not communicate to the cutter."), std::string::npos);

    // The same for a whole job: false, status 10.
    RecordingTransport* recorder = UseRecorder();
    recorder->take = 0;
    MarkedModel& model = brand.Model();
    job.Fill(model);
    ScriptOnePath();
    ASSERT_TRUE(driver.Connect(&job.document, &progress));
    EXPECT_FALSE(driver.CutJob(&model, &progress));
    EXPECT_EQ(driver.status, 10);
    EXPECT_LE(recorder->sizes.size(), 20u);
}

TEST_F(RolandDriver, SerialLineWhoseFarEndClosed)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    MarkedModel& model = brand.Model();
    model.connection_type = kConnectionSerial;
    model.ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    model.ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
    ASSERT_TRUE(driver.Connect(&job.document, &progress));
    // The line has to be opened before its far end closes. That way the job fails while writing,
    // with status 10, and not while opening, which would give 19.
    pty.CloseMaster();
    job.Fill(model);
    ScriptOnePath();
    EXPECT_FALSE(driver.CutJob(&model, &progress));
    EXPECT_EQ(driver.status, 10);
    EXPECT_NE(LogText().find("Write Err"), std::string::npos);
}

// A reply is accepted only as !1: followed by two numbers, a comma between them and a semicolon
// after them. Spaces around the numbers are allowed and text after the semicolon is ignored.
// Numbers must fit 32 bits: -2147483648 passes, 2147483648 does not.
TEST_F(RolandDriver, MarkReplies)
{
    struct Case {
        std::string reply;
        bool ok;
        int a;
        int b;
    };
    const Case cases[] = {
        {"!1:1234, 5678;", true, 1234, 5678},
        {"!1: -12 ,  34 ;rest", true, -12, 34},
        {"1:1234,5678;", false, 0, 0},
        {"!12:1234,5678;", false, 0, 0},
        {"", false, 0, 0},
        {"!1:", false, 0, 0},
        {"!1:,;", false, 0, 0},
        {"!1:a,b;", false, 0, 0},
        {"!1:12,34", false, 0, 0},
        {"!1:1234567890123456789012345678901234567890,1;", false, 0, 0},
        {"!1:2147483648,1;", false, 0, 0},
        {"!1:-2147483648,2147483647;", true, INT_MIN, INT_MAX},
        {std::string("!1:\xff\x00\x01,\x80;", 10), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        int32_t a = 0, b = 0;
        EXPECT_EQ(driver.ParseMarkReply(c.reply.c_str(), &a, &b), c.ok);
        // A refused reply must leave both outputs as they were. For !1:12,34 two good numbers have
        // been given, yet a and b stay 0 because the semicolon is missing.
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
    EXPECT_FALSE(driver.ParseMarkReply(nullptr, nullptr, nullptr));
}

// A cutter that answers garbage: the reply read through the finder does not parse, and nothing
// waits beyond the read time-out.
TEST_F(RolandDriver, CutterAnsweringGarbage)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    MarkedModel& model = brand.Model();
    model.connection_type = kConnectionSerial;
    model.ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    model.ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
    // Set before Connect, so that the line is opened with the short time-out and the reads below
    // end soon.
    model.comm_params.readTotalConstant = 100;
    ASSERT_TRUE(driver.Connect(&job.document, &progress));
    // The length is given because the text begins with a zero byte and would otherwise count as
    // empty.
    pty.Write(std::string("\x00\xff!!::;;\x1b garbage", 17));
    uint8_t reply[32] = {};
    int got = 0;
    (void)driver.finder->Read(reply, 31, &got);
    ASSERT_GE(got, 0);
    // At most 31 of the 32 bytes are read, which leaves room for the terminator that the parser
    // needs.
    reply[std::min(got, 31)] = 0;
    int32_t a = 0, b = 0;
    EXPECT_FALSE(driver.ParseMarkReply(reinterpret_cast<const char*>(reply), &a, &b));
    (void)driver.finder->Read(reply, 31, &got); // nothing more: ends at the time-out
    EXPECT_EQ(got, 0);
    driver.Close();
}

// The test cut sends its short text without an envelope, travelling along X, or along Y where the
// axes are exchanged. It opens the device and closes it again by itself, so opened is 0
// afterwards.
TEST_F(RolandDriver, TestCutTexts)
{
    struct Case {
        int position;
        const char* sent;
    };
    const Case cases[] = {
        {0, "IN;PA;PU2000,0;PU0,0;!PG0;"},
        {4, "IN;PA;PU0,2000;PU0,0;!PG0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        RecordingTransport* recorder = UseRecorder();
        brand.current_model = c.position;
        ASSERT_TRUE(driver.TestCut(&job.document));
        EXPECT_EQ(recorder->bytes, c.sent);
        EXPECT_EQ(driver.opened, 0);
    }
    // Nothing to cut on: status 19.
    HandFinder empty;
    driver.finder = &empty;
    EXPECT_FALSE(driver.TestCut(&job.document));
    EXPECT_EQ(driver.status, 19);
    driver.finder = nullptr;
}

TEST(DriverClock, CancelCutsAPauseShort)
{
    std::atomic<bool> cancel{true};
    // The flag is already set, so the call must return false at once and not after a minute. This
    // test does not use the fixture, so there is no recording clock and a real pause would be
    // felt.
    EXPECT_FALSE(GetDriverClock().Sleep(60000, &cancel));
    EXPECT_TRUE(GetDriverClock().Sleep(0, nullptr));
}

// The three flush bodies of the HPGL base on a cutter that takes everything.
TEST_F(RolandDriver, FlushBodies)
{
    struct Case {
        const char* name;
        std::function<bool(FlushingRoland&)> flush;
        size_t buffered;
        std::vector<int> writes;
        std::vector<int> pauses;
        size_t left;
    };
    const Case cases[] = {
        {"A unforced, under a chunk", [](FlushingRoland& d) { return d.A(false); }, 20, {}, {}, 20},
        {"A unforced, over a chunk", [](FlushingRoland& d) { return d.A(false); }, 70, {32, 32, 6}, {15, 15, 15}, 0},
        {"A forced", [](FlushingRoland& d) { return d.A(true); }, 20, {20}, {15}, 0},
        {"B forced", [](FlushingRoland& d) { return d.B(true); }, 40, {32, 8}, {15, 15}, 0},
        {"C unforced keeps the part chunk", [](FlushingRoland& d) { return d.C(false); }, 70, {32, 32}, {10, 10}, 6},
        {"C forced", [](FlushingRoland& d) { return d.C(true); }, 70, {32, 32, 6}, {10, 10, 10}, 0},
        {"C empty", [](FlushingRoland& d) { return d.C(true); }, 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTransport* recorder = UseRecorder();
        // The clock is shared by all cases, and the pauses are compared as a whole list.
        clock.sleeps.clear();
        driver.chunkSize = 32;
        driver.pacingMs = 15;
        driver.outBuffer = std::string(c.buffered, 'q');
        EXPECT_TRUE(c.flush(driver));
        EXPECT_EQ(recorder->sizes, c.writes);
        EXPECT_EQ(clock.sleeps, c.pauses);
        EXPECT_EQ(driver.outBuffer.size(), c.left);
    }
    // B puts the pending text into the log before it leaves.
    driver.outBuffer = "PU5,5;PD9,9;";
    EXPECT_TRUE(driver.B(true));
    EXPECT_NE(LogText().find("PU5,5;PD9,9;"), std::string::npos);

    // With an output file open, A writes the whole buffer there and nothing to the cutter.
    RecordingTransport* recorder = UseRecorder();
    const fs::path folder = TestFolder();
    FilePath output = PathOf(folder / "bodies.txt");
    driver.SetOutputFile(&output);
    ASSERT_TRUE(driver.OpenOutputFile());
    driver.outBuffer = std::string(70, 'f');
    EXPECT_TRUE(driver.A(true));
    // Closed before the file is read back, so that everything written has reached it. As with a
    // whole job, the .txt in the given name has become .plt.
    driver.CloseOutputFile();
    EXPECT_TRUE(recorder->sizes.empty());
    EXPECT_EQ(ReadFileText(folder / "bodies.plt"), std::string(70, 'f'));
}

TEST_F(RolandDriver, PositionAndOriginFromMarks)
{
    MarkedModel& model = brand.Model();
    model.origin_offset_x = 7;
    model.origin_offset_y = -3;
    model.laser_offsetx = 100;
    model.laser_offsety = 200;
    // 107 is the origin offset 7 plus the laser offset 100, and 197 is -3 plus 200. An absolute
    // position loses only the origin offset, 1123 - 7 = 1116 steps; a relative one loses the laser
    // offset too, which leaves 1016 steps, or exactly 1 inch.
    driver.positionX = 1016 + 107;
    driver.positionY = 2032 + 197;
    double x = 0, y = 0;
    driver.GetPosition(&x, &y);
    EXPECT_DOUBLE_EQ(x, 1116.0 / 1016.0);
    EXPECT_DOUBLE_EQ(y, 2232.0 / 1016.0);
    driver.positionRelative = 1;
    driver.GetPosition(&x, &y);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 2.0);

    // Print and cut: the origin comes from the marks frame, then the origin offset.
    model.marks.bounds_left = 1.0;
    model.marks.bounds_right = 5.0;
    model.marks.bounds_bottom = 9.0;
    driver.document = &job.document;
    driver.SetRegMarkMode(true);
    for (int orientation : {kMatHorizontal, kMatVertical}) {
        job.document.SetOrientation(orientation, false);
        driver.ComputeOrigin();
        // A vertical mat measures from the left edge of the frame, 1 inch or 1016 steps, and a
        // horizontal one from the right edge, 5 inches or 5080. In y both use the bottom edge, 9
        // inches or 9144 steps.
        EXPECT_EQ(driver.originX, (orientation == kMatVertical ? -1016 : -5080) + 7);
        EXPECT_EQ(driver.originY, -9144 - 3);
    }
}

// A cancel on the way stops the job at the next write; the job still ends normally (status 0) and
// sends nothing more, its end included.
TEST_F(RolandDriver, CancelDuringAJob)
{
    RecordingTransport* recorder = UseRecorder();
    MarkedModel& model = brand.Model();
    job.Fill(model);
    ScriptOnePath();
    ASSERT_TRUE(driver.Connect(&job.document, &progress));
    // The flag goes up as soon as the first piece is taken. A cancelled job still returns true,
    // unlike a device that stops taking data, which makes CutJob return false with status 10.
    recorder->cancelAfterFirstWrite = &progress.cancelRequested;
    EXPECT_TRUE(driver.CutJob(&model, &progress));
    EXPECT_EQ(driver.status, 0);
    EXPECT_EQ(recorder->sizes.size(), 1u); // the envelope's first piece
    EXPECT_EQ(recorder->bytes.find("PU"), std::string::npos);
}

// Every brand of the catalogue whose driver the program has gets it from the makers start-up
// installs; a brand whose driver is not there gets none.
TEST(DriverMakers, BrandsMakeTheirDrivers)
{
    // Has to come before the first CreateDevice, since a brand gets its driver from the makers
    // installed here.
    InstallDriverMakers();
    size_t count = 0;
    const HpglFamilyDriverEntry* entries = GetHpglFamilyDriverMakers(&count);
    ASSERT_GE(count, 18u);
    for (size_t i = 0; i < count; ++i) {
        const std::string brandClass = entries[i].brandClass;
        SCOPED_TRACE(brandClass);
        // The table holds full class names while CreateBrand takes the part after the prefix, so
        // the prefix is skipped by its length.
        std::unique_ptr<CZR_NuboCutter> brand = CreateBrand(brandClass.substr(strlen("CZR_NuboCutter_")).c_str());
        ASSERT_TRUE(brand);
        // The caller owns the new driver. The driver points back at its brand, and being declared
        // later it is destroyed before the brand.
        std::unique_ptr<CZR_NuboDevice> device(brand->CreateDevice());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->cutter, brand.get());
    }
    std::unique_ptr<CZR_NuboCutter> roland = CreateBrand("Roland");
    ASSERT_TRUE(roland);
    std::unique_ptr<CZR_NuboDevice> device(roland->CreateDevice());
    EXPECT_NE(dynamic_cast<CZR_NuboDeviceRoland*>(device.get()), nullptr);

    // The drivers that find or load the marks themselves.
    for (const char* name : {"Saga", "Orvane", "Summa"}) {
        std::unique_ptr<CZR_NuboCutter> brand = CreateBrand(name);
        ASSERT_TRUE(brand) << name;
        std::unique_ptr<CZR_NuboDevice> made(brand->CreateDevice());
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->cutter, brand.get());
        if (std::string(name) == "Summa") {
            EXPECT_NE(dynamic_cast<CZR_NuboDeviceSumma*>(made.get()), nullptr);
        }
    }

    // A kind no maker was installed for makes nothing.
    std::unique_ptr<CZR_NuboCutter> unknown = CreateBrand("Summa");
    ASSERT_TRUE(unknown);
    // The same brand gave a driver a moment ago, so the changed kind alone is what makes
    // CreateDevice return null.
    unknown->kind = 9999;
    EXPECT_EQ(unknown->CreateDevice(), nullptr);
}

} // namespace unity_RolandDriverTest
