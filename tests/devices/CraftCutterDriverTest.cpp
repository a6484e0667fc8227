// The Graphtec and Silhouette-family drivers: golden streams over a pseudo-terminal checked
// command by command against the GP-GL command summary (ETX ends each command; "\x,y", "Zx,y",
// "Mx,y", "Dx,y,...", "!n" 1 to 10, "FXn" 1 to 33, "FC0"/"FC18", "TB..", "BZa,..."; 20 units a
// millimetre), fake cutters that answer the status and mark queries, the chunked and Bluetooth
// writes, the jogs, tool changes and copies, and the makers by brand kind.

#include "core/TextConversion.h"
#include "cutjob/builders/NuboSilhouetteCommandBuilder.h"
#include "cutters/CutterDeviceMakers.h"
#include "cutters/brands/CutterBrands.h"
#include "devices/base/NuboLog.h"
#include "devices/drivers/DriverMakers.h"
#include "devices/drivers/NuboDeviceEcraft.h"
#include "devices/drivers/NuboDeviceGraphtec.h"
#include "devices/drivers/NuboDevicePazzles.h"
#include "devices/drivers/NuboDeviceSilhouette.h"
#include "devices/drivers/NuboDeviceSilhouetteCameo3.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <poll.h>
#include <random>
#include <regex>
#include <sstream>
#include <typeinfo>
#include <unistd.h>

namespace unity_CraftCutterDriverTest {

namespace {

// Closes a command on the wire. The helpers below build and split streams on this byte alone, and
// the fake cutters' replies end with it too.
constexpr char kEtx = '\x03';

// Each command followed by ETX.
std::string Commands(std::initializer_list<std::string> commands)
{
    std::string text;
    for (const std::string& command : commands)
        text += command + kEtx;
    return text;
}

// Two ETX bytes in a row give an empty piece, which is kept: "A", ETX, ETX, "B" splits into "A",
// "" and "B". A final ETX adds no empty piece, while bytes left after the last ETX are returned as
// a piece, so an unfinished command is still checked by the callers.
std::vector<std::string> SplitAtEtx(const std::string& stream)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : stream) {
        if (c == kEtx) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// Whether one command between two ETX bytes is in the GP-GL summary, with its values in range.
bool IsGpglCommand(const std::string& given)
{
    // ESC EOT, the initialise, stands before the first command of a job.
    const std::string command = given.rfind("\x1b\x04", 0) == 0 ? given.substr(2) : given;
    // The empty alternative is needed because the streams contain bare ETX bytes, which SplitAtEtx
    // turns into empty pieces. The patterns are static since compiling a regex is costly and this
    // runs for each command of a stream. regex_match must cover the whole piece, so trailing
    // bytes, or words such as "nan" in place of digits, fail it.
    static const std::regex plain(R"((|FC0|FC18|FM1|FN0|FJ|FH|H|L0|J[1-9]|TG[012]|TF3,1|FO\d+|&\d+,\d+,\d+|)"
                                  R"(\\\d+,\d+|Z\d+,\d+|M-?\d+,-?\d+|TB\d+(,-?\d+)*|BZ[01](,-?\d+){8},0))");
    // Coordinates come in pairs: "D1,2,3,4" matches and "D1,2,3" does not, so a run that lost one
    // number is caught.
    static const std::regex down(R"(D-?\d+,-?\d+(,-?\d+,-?\d+)*)");
    static const std::regex speed(R"(!(\d+),0)");
    static const std::regex force(R"(FX(\d+),0)");
    std::smatch match;
    // Speed and force are tried first because their numbers have limits that a pattern alone would
    // express badly. "!7,0" passes with 7 inside 1 to 10, while "!11,0" has the right form and is
    // still refused.
    if (std::regex_match(command, match, speed))
        return std::stoi(match[1]) >= 1 && std::stoi(match[1]) <= 10;
    if (std::regex_match(command, match, force))
        return std::stoi(match[1]) >= 1 && std::stoi(match[1]) <= 33;
    return std::regex_match(command, plain) || std::regex_match(command, down);
}

// The pen-down polylines of a craft stream: each starts at its move, then every D point; (first,
// second) pairs as written.
std::vector<std::vector<std::pair<long, long>>> Polylines(const std::string& stream)
{
    std::vector<std::vector<std::pair<long, long>>> lines;
    for (const std::string& command : SplitAtEtx(stream)) {
        // A move opens a new polyline even if no point follows it. A D command that comes before
        // any move has no start point and is left out.
        if (command.size() > 1 && command[0] == 'M' && command.find(',') != std::string::npos) {
            long a = 0, b = 0;
            char comma = 0;
            std::istringstream(command.substr(1)) >> a >> comma >> b;
            lines.push_back({{a, b}});
        } else if (!command.empty() && command[0] == 'D' && !lines.empty()) {
            std::istringstream in(command.substr(1));
            long a = 0, b = 0;
            char comma = 0;
            // Reads pairs until the text runs out. In "D1,2,3,4" the comma after 2 is swallowed at
            // the end of the first pass. After 4 there is no comma to read, so the stream goes
            // into its failed state and the loop condition ends the loop.
            while (in >> a >> comma >> b) {
                lines.back().emplace_back(a, b);
                in >> comma;
            }
        }
    }
    return lines;
}

// A finder whose transport is a Bluetooth one, recording its writes.
class BluetoothHandFinder : public CZR_NuboUsb_Base {
public:
    // The raw pointer is taken before the transport moves into the slot. The finder owns it from
    // then on, so the pointer is good only as long as the finder lives and the slot is not
    // refilled. Because it sits in the Bluetooth slot, a driver using this finder takes its
    // Bluetooth write path.
    RecordingTransport* Hold()
    {
        auto transport = std::make_unique<RecordingTransport>();
        auto* raw = transport.get();
        Store(SlotBluetooth, std::move(transport));
        return raw;
    }
    bool FindDevice(CZR_NuboCutter*) override { return HasTransport(); }
    bool Close() override { return true; }
};

class CraftDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.SetPath(PathOf(TestFolder() / "NUBO_Cameo.txt"));
        log.startFresh = 1;
        // Six models get the same settings, so that a test can pick an index for the brand's model
        // kind without setting up speed, force or units again. The index goes back to 0
        // afterwards.
        for (int i = 0; i < 6; ++i) {
            brand.current_model = i;
            MarkedModel& model = brand.Model();
            // 508 units an inch is 20 units a millimetre times 25.4, so lengths in inches turn
            // into whole steps: 1 inch is 508 and 4 inches are 2032.
            model.units_inchx = model.units_inchy = model.units_inch = 508;
            model.cutmode = CZR_NuboCutterSettings::CUTMODE_WYSIWYG;
            // Speed 7 and force 12 are different numbers on purpose: they show up as "!7,0" and
            // "FX12,0" in GP-GL and as "VS7" and "FS12" in HPGL, so a mix-up of the two would be
            // seen.
            model.tool.speed = 7;
            model.tool.pressure = 12;
            // Without an overcut a closed path ends exactly on its start point, which the corner
            // and point-count checks below depend on.
            model.tool.blade_overcut = 0;
            model.marks.show = false;
            model.comm_params.readInterval = 20;
            model.comm_params.readTotalConstant = 100;
        }
        brand.current_model = 0;
        // The mat is 12 inches each way. At 508 steps an inch that is 6096 steps, the number that
        // returns in "FO6096" and "Z6096,6096".
        job.document.SetMatSize(12000, 12000);
        job.document.SetOrientation(kMatHorizontal, false);
        // 1 to 4 inches across, 1 to 2 down: 508..2032 by 508..1016 steps.
        job.Add(MakeRect(96, 96, 384, 192));
    }

    // The current model on the pseudo-terminal, its job record filled.
    MarkedModel& OnPty(const PtyPair& pty)
    {
        // Works on the model that is current at the time of the call, so a test has to set
        // current_model first. The port gets both a number and the pseudo-terminal's path, which
        // makes it a saved port and spares the driver a device search.
        MarkedModel& model = brand.Model();
        model.connection_type = kConnectionSerial;
        model.ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model.ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
        job.Fill(model);
        return model;
    }

    // Hands the driver pointers to the fixture's own members, which outlive a driver made inside a
    // test body. The short reply limit keeps tests with a silent cutter quick; some tests set
    // another limit after this call.
    template <class Driver> void Attach(Driver& driver)
    {
        driver.cutter = &brand;
        driver.log = &log;
        driver.replyTimeLimitMs = 1200;
    }

    // A driver whose writes a recording transport takes, connected.
    template <class Driver> RecordingTransport* Record(Driver& driver)
    {
        // Setting opened by hand stands in for a real connection, so SendPaths and WriteBytes can
        // be called without Connect. All drivers recorded in one test share the fixture's single
        // finder, so a second call puts a new transport into it and the pointer from the first
        // must not be used again.
        Attach(driver);
        RecordingTransport* transport = finder.Hold(std::make_unique<RecordingTransport>());
        driver.finder = &finder;
        driver.opened = 1;
        return transport;
    }

    // Notes the pauses the drivers ask for in sleeps, so a test can look for a particular pause
    // afterwards.
    RecordingClock clock;
    ModelListBrand brand;
    JobFixture job;
    RecordingProgress progress;
    CZR_NuboLog log;
    HandFinder finder;
};

// The square's corners as the Silhouette drivers write them: y first.
const std::set<std::pair<long, long>> kCornersYFirst = {{508, 508}, {508, 2032}, {1016, 2032}, {1016, 508}};

} // namespace

TEST_F(CraftDriver, GraphtecHpglThroughHp2xx)
{
    // Declared outside the inner block, so the bytes remain after the driver and the
    // pseudo-terminal have been closed. The hp2xx half works from this copy.
    std::string bytes;
    {
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        MarkedModel& model = OnPty(pty);
        model.command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
        model.use_software_speedforce = true;
        CZR_NuboDeviceGraphtec driver;
        Attach(driver);
        ASSERT_TRUE(driver.CutJob(&model, &progress));
        EXPECT_EQ(driver.status, 0);
        bytes = pty.ReadUntilQuiet(200);
    }
    ASSERT_EQ(bytes.rfind("IN;LT;SP1;FC18;VS7;FS12;PA;PU", 0), 0u) << bytes;
    // Every point y first: the rectangle's long side runs along the second number.
    std::set<std::pair<long, long>> points;
    // Matches only pen moves that carry coordinates; the bare "PU" of the start sequence has none
    // and is passed over. Collecting into a set drops repeats, such as the start corner visited
    // again at the end, so exactly four corners must remain.
    const std::regex pen(R"(P[UD](-?\d+),(-?\d+);)");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pen); it != std::sregex_iterator(); ++it)
        points.emplace(std::stol((*it)[1]), std::stol((*it)[2]));
    EXPECT_EQ(points, kCornersYFirst);
    EXPECT_EQ(progress.texts, (std::vector<int32_t>{157, 160}));
    // One pause of exactly 1000 has to be among those asked for; other pauses and their order are
    // left open.
    EXPECT_NE(std::find(clock.sleeps.begin(), clock.sleeps.end(), 1000), clock.sleeps.end());

    // HPGL read back by hp2xx, the axes exchanged (hp2xx aborts on paths past some 100 bytes).
    if (RunProgram({"hp2xx", "-h"}) < 0)
        GTEST_SKIP() << "hp2xx is not installed";
    const std::filesystem::path plot = TestFolder() / "g.plt", read = TestFolder() / "g.gpt";
    WriteFileText(plot, bytes);
    ASSERT_EQ(0, RunProgram({"hp2xx", "-q", "-t", "-m", "gpt", "-f", read.string(), plot.string()}))
        << testing::PrintToString(bytes) << plot;
    // hp2xx writes millimetres at 40 plotter units each.
    double minA = 1e9, maxA = -1e9, minB = 1e9, maxB = -1e9;
    std::istringstream in(ReadFileText(read));
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' hold no points. Parsing them would give 0, 0 and
        // stretch the box to the origin.
        if (line.empty() || line[0] == '#')
            continue;
        double a = 0, b = 0;
        std::istringstream(line) >> a >> b;
        minA = std::min(minA, a * 40), maxA = std::max(maxA, a * 40);
        minB = std::min(minB, b * 40), maxB = std::max(maxB, b * 40);
    }
    // Compares extents and not positions, so it does not matter where hp2xx puts the origin. The
    // short side is 1016 - 508 = 508 and the long side 2032 - 508 = 1524. The 1.5 units leave room
    // for the rounding to printed millimetres and back.
    EXPECT_NEAR(maxA - minA, 508, 1.5);
    EXPECT_NEAR(maxB - minB, 1524, 1.5);
}

TEST_F(CraftDriver, SilhouetteFamilyGoldenStartsOverAPty)
{
    struct Case {
        const char* name;
        int model; // the brand's model index as the brand objects set it
        bool carrier;
        std::function<std::unique_ptr<CZR_NuboDeviceSilhouette>()> make;
        std::string start;
        int firstShift; // added to every first coordinate
    };
    // The part that all the golden starts end with. Force comes before speed here, with the values
    // 12 and 7 from the fixture.
    const std::string tail = Commands({"FX12,0", "!7,0", "L0"});
    // A job without marks starts with ESC EOT, the cutter's initialise.
    const std::string init = "\x1b\x04";
    // In this family ESC EOT is followed by its own ETX and so forms a separate command. The
    // Portrait rows instead put it straight before "FN0" in one piece, which is the case that
    // IsGpglCommand strips.
    const std::string craft = init + kEtx + Commands({"FC18", "TB99", "FM1", "TB50,0", "FO6096", "&100,100,100"});
    // The two Portrait rows have the same start sequence: the carrier sheet does not change the
    // setup, it only moves each first coordinate by 40. A corner written as 548 is thus checked as
    // 508. The CAMEO 3 row starts with a bare ETX in place of ESC EOT and has "J1" just before the
    // shared tail.
    const Case cases[] = {
        {"SD", 0, false, [] { return std::make_unique<CZR_NuboDeviceSilhouette>(); },
         craft + Commands({"\\29,29", "Z6065,5892"}) + tail, 0},
        {"CAMEO", 1, false, [] { return std::make_unique<CZR_NuboDeviceSilhouetteCameo>(); },
         craft + Commands({"\\0,0", "Z6096,6096"}) + tail, 0},
        {"Portrait", 2, false, [] { return std::make_unique<CZR_NuboDeviceSilhouettePortrait>(); },
         init + Commands({"FN0", "FC18", "TB50,0", "\\30,0", "Z6065,5892"}) + tail, 0},
        {"Portrait on a carrier sheet", 2, true, [] { return std::make_unique<CZR_NuboDeviceSilhouettePortrait>(); },
         init + Commands({"FN0", "FC18", "TB50,0", "\\30,0", "Z6065,5892"}) + tail, 40},
        // The job runs on the carrier sheet without changing what the user stored.
        {"CAMEO 3", 0, false, [] { return std::make_unique<CZR_NuboDeviceSilhouetteCameo3>(); },
         std::string(1, kEtx) + Commands({"TG2", "FN0", "FC18", "TB50,0", "\\0,0", "Z6096,6096", "J1"}) + tail, 0},
        {"Curio", 0, false, [] { return std::make_unique<CZR_NuboDeviceSilhouetteCurio>(); },
         craft + Commands({"\\29,29", "Z6065,5892"}) + tail, 0},
    };
    // Opens with an ETX because the last pen-down run is still unfinished when the closing
    // commands begin. The extra ETX at the end leaves an empty piece, which IsGpglCommand accepts.
    const std::string end = std::string(1, kEtx) + Commands({"&1,1,1", "TB50,0", "FO0", "H"}) + kEtx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        // Chosen before OnPty, which fills in whichever model is current.
        brand.current_model = c.model;
        MarkedModel& model = OnPty(pty);
        model.use_carrier_sheet = c.carrier;
        auto driver = c.make();
        Attach(*driver);
        ASSERT_TRUE(driver->CutJob(&model, &progress));
        EXPECT_EQ(driver->status, 0);
        const std::string bytes = pty.ReadUntilQuiet(200);
        ASSERT_EQ(bytes.substr(0, c.start.size()), c.start);
        // Keeps the subtraction on the next line from wrapping if the stream is shorter than the
        // expected ending.
        ASSERT_GE(bytes.size(), end.size());
        EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
        for (const std::string& command : SplitAtEtx(bytes))
            EXPECT_TRUE(IsGpglCommand(command)) << '"' << command << '"';
        // One closed polyline round the rectangle, within a unit of its corners.
        const auto lines = Polylines(bytes);
        ASSERT_EQ(lines.size(), 1u);
        // One move and four D points: the rectangle's corners with the first one repeated. A sixth
        // point would mean an overcut or a doubled corner.
        ASSERT_EQ(lines[0].size(), 5u);
        EXPECT_EQ(lines[0].front(), lines[0].back());
        std::set<std::pair<long, long>> corners;
        for (const auto& [a, b] : lines[0])
            corners.emplace(a - c.firstShift, b);
        EXPECT_EQ(corners, kCornersYFirst);
        // The CAMEO 3 row starts with the flag off and still cuts on a carrier sheet, so the
        // driver has to put the user's setting back, or leave it alone, before CutJob returns.
        EXPECT_EQ(model.use_carrier_sheet, c.carrier);
    }
}

TEST_F(CraftDriver, CopiesRunThroughTheColumnsAndBack)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    brand.current_model = 1;
    MarkedModel& model = OnPty(pty);
    // Three columns by two rows give six copies of one rectangle, hence six polylines below. They
    // run in a serpentine, so the head does not travel back across the whole width between rows.
    job.job.copiesOn = 1;
    job.job.columns = 3;
    job.job.rows = 2;
    job.job.spacingX = 0.5;
    job.job.spacingY = 0.5;
    CZR_NuboDeviceSilhouetteCameo driver;
    Attach(driver);
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    const auto lines = Polylines(pty.ReadUntilQuiet(200));
    ASSERT_EQ(lines.size(), 6u);
    std::vector<long> firsts, seconds;
    for (const auto& line : lines) {
        // Measured from the first copy's start, so only the layout counts and not where the job
        // sits on the mat.
        firsts.push_back(line[0].first - lines[0][0].first);
        seconds.push_back(line[0].second - lines[0][0].second);
    }
    // The sign of the step is dropped, because the test compares distances in the stream. A step
    // of zero would make the expected row all zeros and hide missing copies, so it is ruled out
    // first.
    const long stepX = driver.copyStepX < 0 ? -driver.copyStepX : driver.copyStepX;
    ASSERT_GT(stepX, 0);
    // Columns 1, 2, 3 along the second coordinate, then 3, 2, 1 one row further along the first.
    EXPECT_EQ(seconds, (std::vector<long>{0, stepX, 2 * stepX, 2 * stepX, stepX, 0}));
    // Copies 1 and 3 lie in one row and so do 4 and 6: with y written first, the first number
    // stays the same along a row and grows from one row to the next.
    EXPECT_EQ(firsts[0], firsts[2]);
    EXPECT_EQ(firsts[3], firsts[5]);
    EXPECT_GT(firsts[3], firsts[0]);
    EXPECT_EQ(progress.rangeMax, driver.BuiltCommandCount());
}

TEST_F(CraftDriver, Cameo3SendsBezierCurvesToolChangesOnceAndNoCarrierCommandInPrintAndCut)
{
    for (bool printAndCut : {false, true}) {
        SCOPED_TRACE(printAndCut);
        CZR_NuboDeviceSilhouetteCameo3 driver;
        RecordingTransport* transport = Record(driver);
        brand.Model().tool.auto_blade = true;
        brand.Model().use_carrier_sheet = false;
        driver.regMarkMode = printAndCut ? 1 : 0;
        // SendPaths is called directly here, without the CutJob steps, so the test fills in the
        // mat size itself.
        driver.matWidthSteps = driver.matHeightSteps = 6096;
        auto builder = std::make_unique<CZR_NuboSilhouetteCommandBuilder>();
        builder->Begin();
        builder->SetToolIndex(0);
        builder->Move(0, 0);
        builder->CutCurve(0, 0, 10, 20, 30, 40, 50, 60);
        // Starts where the curve before it ended, at (50, 60), so it can continue that run and is
        // sent with the flag 1 where the first curve has 0. Each pair is exchanged on the way out:
        // control point (10, 20) is written "20,10".
        builder->CutCurve(50, 60, 70, 80, 90, 100, 110, 120);
        builder->CutLine(110, 120, 200, 120);
        builder->CutCurve(200, 120, 210, 130, 220, 140, 230, 150);
        // Names the tool that is already in use and must send nothing. The change to index 1 sends
        // "J2", one above the index, and the return to index 0 sends "J1" again.
        builder->SetToolIndex(0);
        builder->SetToolIndex(1);
        builder->Move(500, 500);
        builder->CutLine(500, 500, 600, 500);
        builder->SetToolIndex(0);
        builder->EndPath(false);
        driver.builder = std::move(builder);
        ASSERT_TRUE(driver.SendPaths(&progress));
        const std::string& bytes = transport->bytes;
        const std::vector<std::string> commands = SplitAtEtx(bytes);
        for (const std::string& command : commands)
            EXPECT_TRUE(IsGpglCommand(command)) << '"' << command << '"';
        const auto count = [&](const std::string& wanted) {
            return std::count(commands.begin(), commands.end(), wanted);
        };
        EXPECT_EQ(count("BZ0,0,0,20,10,40,30,60,50,0"), 1);
        EXPECT_EQ(count("BZ1,60,50,80,70,100,90,120,110,0"), 1);
        // A line between them makes the next curve start a new run.
        EXPECT_EQ(count("BZ0,120,200,130,210,140,220,150,230,0"), 1);
        // One "J" per change of tool (index 0, 1, then 0 again), and the work area's "J1".
        EXPECT_EQ(count("J1"), 3);
        EXPECT_EQ(count("J2"), 1);
        EXPECT_EQ(count("TF3,1"), 1);
        // Compares two truth values, so both passes are covered by one line: without marks a "TG"
        // command must be in the stream, and in print and cut there must be none.
        EXPECT_EQ(bytes.find("TG") == std::string::npos, printAndCut);
    }
}

TEST_F(CraftDriver, WritesGoInChunksAndOverBluetoothInPiecesOf128)
{
    const std::string data(300, 'x');
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    {
        CZR_NuboDeviceSilhouetteCameo3 driver;
        Attach(driver);
        BluetoothHandFinder bluetooth;
        RecordingTransport* transport = bluetooth.Hold();
        driver.finder = &bluetooth;
        int written = 0;
        EXPECT_TRUE(driver.WriteBytes(bytes, 300, &written));
        // 300 bytes leave as 128 + 128 + 44. The sizes are checked one by one because the joined
        // bytes would look the same with any split.
        EXPECT_EQ(transport->sizes, (std::vector<int>{128, 128, 44}));
        EXPECT_EQ(written, 300);
        // The local finder is declared after the driver and is therefore destroyed first. Clearing
        // the pointer keeps the driver's destructor from reaching a finder that is already gone.
        driver.finder = nullptr;
    }
    {
        CZR_NuboDeviceSilhouette driver;
        RecordingTransport* transport = Record(driver);
        const std::string long700(700, 'y');
        int written = 0;
        EXPECT_TRUE(driver.WriteBytes(reinterpret_cast<const uint8_t*>(long700.data()), 700, &written));
        // Off Bluetooth the pieces are larger: 700 bytes go out as 300 + 300 + 100. The count in
        // written adds up over the pieces.
        EXPECT_EQ(transport->sizes, (std::vector<int>{300, 300, 100}));
        EXPECT_EQ(written, 700);
        // A cutter that takes nothing: six short writes are tolerated, the seventh fails the write
        // and the job ends with status 10 instead of reporting success.
        transport->sizes.clear();
        // From here on the transport accepts zero bytes of each write, and it stays that way for
        // the SendPaths call below.
        transport->take = 0;
        EXPECT_FALSE(driver.WriteBytes(reinterpret_cast<const uint8_t*>(long700.data()), 700, &written));
        EXPECT_EQ(transport->sizes.size(), 7u);
        auto builder = std::make_unique<CZR_NuboSilhouetteCommandBuilder>();
        builder->Begin();
        // Two hundred short paths make a stream of over 5,000 bytes, many pieces long, so the
        // failure happens in the middle of a real job and not only in a direct WriteBytes call.
        for (int i = 0; i < 200; ++i) {
            builder->Move(i, i);
            builder->CutLine(i, i, i + 100, i);
            builder->CutLine(i + 100, i, i + 100, i + 100);
            builder->CutLine(i + 100, i + 100, i, i);
        }
        driver.builder = std::move(builder);
        EXPECT_FALSE(driver.SendPaths(&progress));
        EXPECT_EQ(driver.status, CZR_NuboDevice::kStatusWriteFailed);
    }
}

TEST_F(CraftDriver, JogsAsThePadDrivesThem)
{
    CZR_NuboDeviceSilhouetteCameo3 cameo3;
    RecordingTransport* transport = Record(cameo3);
    CZR_NuboContinuousJog* jog = cameo3.GetContinuousJog();
    ASSERT_TRUE(jog);
    EXPECT_TRUE(jog->JogLeft());
    EXPECT_TRUE(jog->JogStop());
    // The length is given because the bytes include zeros, at which a plain C string would end.
    // The first three bytes are the jog to the left and the last three the stop.
    EXPECT_EQ(transport->bytes, std::string("\x1b\x00\x08\x1b\x00\x00", 6));
    // The jog and the stop together leave the count at 1.
    EXPECT_EQ(cameo3.jogCount, 1);
    // The next Record replaces the transport in the shared finder, so this driver, which lives
    // until the end of the test, is cut off from it first.
    cameo3.finder = nullptr;

    CZR_NuboDeviceSilhouette sd;
    transport = Record(sd);
    EXPECT_TRUE(sd.JogUp());
    // The literal is split after \x05 because a hex escape takes in as many hex digits as follow,
    // and the F of "FG" would become part of it.
    EXPECT_EQ(transport->bytes, std::string("\x1b\x00\x02\x1b\x05" "FG\x03", 8));
    // Three separate writes, for the jog, the two-byte query and "FG" with its ETX; together they
    // are the 8 bytes above.
    EXPECT_EQ(transport->sizes, (std::vector<int>{3, 2, 3}));
}

TEST_F(CraftDriver, GpglMarkSearchWaitsForTheCuttersAnswer)
{
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        bool cancel;
        bool found;
    };
    // In this protocol 8 is busy, 2 found, 1 not found and 0 done. The answer is the last result
    // seen before done: in the third row the 1 is followed by another busy and then a 2, so the
    // search counts as a success. The cancel row holds a found reply that must not win over the
    // cancelled job.
    const Case cases[] = {
        {"busy, found, done", {" 8\x03", " 2\x03", " 0\x03"}, false, true},
        {"busy, not found, done", {" 8\x03", " 1\x03", " 0\x03"}, false, false},
        {"still busy keeps polling", {" 8\x03", " 1\x03", " 8\x03", " 2\x03", " 0\x03"}, false, true},
        {"silence", {}, false, false},
        {"cancel", {" 8\x03", " 2\x03"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        MarkedModel& model = OnPty(pty);
        model.command_lang = CZR_NuboCutterSettings::kLanguageGpgl;
        model.marks.size = 20.0;
        model.marks.thickness = 0.5;
        // The bounds are in inches: 10 inches down are 5080 steps and 8 across are 4064. They are
        // sent with the height first, as "TB124,5080,4064".
        model.marks.bounds_right = 8.0;
        model.marks.bounds_bottom = 10.0;
        CZR_NuboDeviceGraphtec driver;
        Attach(driver);
        progress.SetCancelled(c.cancel);
        driver.SetProgress(&progress);
        driver.replyTimeLimitMs = 3000;
        // The connection is made before the fake cutter starts reading, so the replies go to the
        // mark search. Connect has to succeed in the cancel row as well.
        ASSERT_TRUE(driver.Connect(&job.document, &progress));
        FakeCraftCutter cutter(pty, c.replies);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(driver.SearchMarks(0), c.found);
        // Without an upper bound a search that polls a silent cutter forever would hang the run
        // rather than fail it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        const std::string sent = cutter.Stop();
        if (c.cancel)
            continue; // the transport refuses writes once the job is cancelled
        // A 20 mm mark is 400 steps (millimetres over 25.4), 0.5 mm lines 10.
        EXPECT_NE(sent.find(Commands({"TB51,400", "TB52,2", "TB53,10"})), std::string::npos) << sent;
        EXPECT_NE(sent.find(Commands({"TB124,5080,4064"})), std::string::npos) << sent;
        progress.SetCancelled(false);
    }
}

TEST_F(CraftDriver, SilhouetteMarkWaitNeedsAFullReply)
{
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        bool found;
    };
    // The codes differ from the GP-GL search above: here 0 means found and 1 not found. A reply
    // counts only with its leading blank and closing ETX, so the garbage row, which has no ETX at
    // all, must end like silence.
    const Case cases[] = {
        {"found", {" 0\x03"}, true},
        {"not found", {" 1\x03"}, false},
        {"\"0\" ETX alone is no mark", {"0\x03"}, false},
        {"garbage, then silence", {"\xff\xfe zz", "\x01\x02"}, false},
        {"silence", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        brand.current_model = 1;
        MarkedModel& model = OnPty(pty);
        // Left and top are 1 inch, so the frame is what lies between the bounds: 7 - 1 = 6 inches
        // are 3048 steps and 9 - 1 = 8 inches are 4064. "TB23" carries the width first, unlike
        // "TB124" in the GP-GL search.
        model.marks.bounds_left = 1.0;
        model.marks.bounds_top = 1.0;
        model.marks.bounds_right = 7.0;
        model.marks.bounds_bottom = 9.0;
        CZR_NuboDeviceSilhouetteCameo driver;
        Attach(driver);
        driver.replyTimeLimitMs = 600;
        ASSERT_TRUE(driver.Connect(&job.document, &progress));
        FakeCraftCutter cutter(pty, c.replies);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(driver.SearchMarks(1), c.found);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        const std::string sent = cutter.Stop();
        // The frame: 6 by 8 inches; bit 0 searches from where the head stands, without a move.
        EXPECT_EQ(sent.rfind(Commands({"FN0", "!10,0", "TB99", "TB51,400", "TB52,2"}), 0), 0u) << sent;
        EXPECT_NE(sent.find("TB23,3048,4064" + std::string(1, kEtx)), std::string::npos) << sent;
        // None of the setup commands contains the letter M, so finding one anywhere in the stream
        // would mean a pen move.
        EXPECT_EQ(sent.find('M'), std::string::npos);
        // The ready poll ends too.
        if (c.replies.empty()) {
            // Asked after the fake cutter has stopped, when no answer can come, so the poll has to
            // give up by its own time limit.
            EXPECT_FALSE(driver.WaitReady());
        }
    }
}

TEST_F(CraftDriver, ACurveTooShortForPointsEndsAtItsEndPoint)
{
    CZR_NuboDeviceSilhouette driver;
    RecordingTransport* transport = Record(driver);
    auto builder = std::make_unique<CZR_NuboSilhouetteCommandBuilder>();
    builder->Begin();
    builder->Move(0, 0);
    // With only 3 units between its ends, the curve is far shorter than one flattening step. The
    // whole curve must then come out as a single D command to its end point.
    builder->CutCurve(0, 0, 1, 2, 2, 2, 3, 0);
    builder->EndPath(false);
    driver.builder = std::move(builder);
    ASSERT_TRUE(driver.SendPaths(&progress));
    // y first: the end point (3, 0), not the second control point (2, 2).
    EXPECT_NE(transport->bytes.find(Commands({"M0,0", "D0,3"})), std::string::npos) << transport->bytes;
}

// A curve's points continue the pen-down run of the line before it, one ",y,x" each, however
// many there are (far more than one batch of a long curve), and the line after carries on.
TEST_F(CraftDriver, ALongCurveContinuesThePenDownRun)
{
    CZR_NuboDeviceSilhouette driver;
    RecordingTransport* transport = Record(driver);
    auto builder = std::make_unique<CZR_NuboSilhouetteCommandBuilder>();
    builder->Begin();
    builder->Move(0, 0);
    // Opens the pen-down run, so the D letter belongs to this line and the curve adds only numbers
    // to it.
    builder->CutLine(0, 0, 10, 0);
    builder->CutCurve(10, 0, 1500.7, 3000.2, 3000.9, -2900.4, 4500.5, 10.25);
    builder->CutLine(4500.5, 10.25, 4600, 20);
    builder->EndPath(false);
    // The expected text takes its points from the builder, so this test checks how the driver
    // writes the points and not how the curve is flattened. It is put together before the builder
    // moves into the driver.
    std::string run = "D0,10";
    size_t points = 0;
    for (const auto& command : builder->Commands())
        if (command->GetKind() == CZR_NuboSilhouetteCommand::kCutCurve)
            for (const auto& point : static_cast<const CZR_NuboSilhouetteCommandCutCurve&>(*command).points) {
                // The cast drops the fraction toward zero, and y goes first: a point at (1500.7,
                // 10.25) is written ",10,1500", and -0.9 becomes 0.
                run += "," + std::to_string(static_cast<int>(point->y)) + "," + std::to_string(static_cast<int>(point->x));
                points++;
            }
    run += ",20,4600";
    // Guards the test itself: if the flattening became much coarser, the run would no longer be
    // long enough to show what happens between batches.
    ASSERT_GT(points, 100u);
    driver.builder = std::move(builder);
    ASSERT_TRUE(driver.SendPaths(&progress));
    EXPECT_NE(transport->bytes.find(Commands({"M0,0"}) + run + "\x03"), std::string::npos) << transport->bytes;
}

TEST_F(CraftDriver, HostileCoordinatesEndInBoundedOutput)
{
    CZR_NuboDeviceSilhouetteCameo3 driver;
    RecordingTransport* transport = Record(driver);
    auto builder = std::make_unique<CZR_NuboSilhouetteCommandBuilder>();
    // A huge overcut on a closed path could otherwise ask for a cut of nearly endless length, on
    // top of the coordinates that are not numbers.
    builder->SetOvercutLength(1e300);
    builder->Begin();
    const double nan = std::nan("");
    builder->Move(nan, 1e300);
    builder->CutLine(nan, 1e300, -1e300, nan);
    builder->CutCurve(-1e300, nan, 1e300, 1e300, nan, nan, 5, 5);
    builder->EndPath(true);
    driver.builder = std::move(builder);
    EXPECT_TRUE(driver.SendPaths(&progress));
    EXPECT_LT(transport->bytes.size(), 100000u);
    // The GP-GL patterns accept digits only, so "nan", "inf" or an exponent in a coordinate would
    // fail here.
    for (const std::string& command : SplitAtEtx(transport->bytes))
        EXPECT_TRUE(IsGpglCommand(command)) << '"' << command << '"';
}

namespace {

// The bytes of a Cameo stream and the bits of every flattened point, folded into one number.
class StreamHash {
public:
    // FNV-1a over the bytes: each one is mixed in with xor and the result is multiplied modulo
    // 2^64. A changed, added or swapped byte therefore alters the value, and several calls in a
    // row act like one call over the joined data.
    void Bytes(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            m_hash = (m_hash ^ bytes[i]) * 0x100000001b3ull;
    }
    void Points(const CZR_NuboSilhouetteCommandBuilder& builder)
    {
        for (const auto& command : builder.Commands()) {
            if (command->GetKind() != CZR_NuboSilhouetteCommand::kCutCurve)
                continue;
            const auto& curve = static_cast<const CZR_NuboSilhouetteCommandCutCurve&>(*command);
            // The number of points goes in before the points, as a fixed 64-bit value. Without it,
            // a point moved from the end of one curve to the start of the next would leave the
            // hash as it was.
            const uint64_t count = curve.points.size();
            Bytes(&count, sizeof count);
            // Takes the raw memory of each point, so a difference in the last bit of a coordinate
            // counts even where the stream, which holds whole steps, would look the same. The
            // value also depends on the layout of the point type.
            for (const auto& point : curve.points)
                Bytes(point.get(), sizeof *point);
        }
    }
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 0xcbf29ce484222325ull;
};

// The benchmark's curves: some 30 units long, ten to a path.
void FeedBenchmarkCurves(CZR_NuboSilhouetteCommandBuilder& builder, int count)
{
    for (int i = 0; i < count; ++i) {
        // Lays the starts on a grid 1000 wide with 3 units between them, the row coming from the
        // integer division: curve 1234 starts at (702, 3). Curves are 30 units long but start only
        // 3 apart, so each one overlaps the next.
        const double x = (i % 1000) * 3.0;
        const double y = (i / 1000) * 3.0;
        if (i % 10 == 0)
            builder.Move(x, y);
        builder.CutCurve(x, y, x + 10, y + 5, x + 20, y + 5, x + 30, y);
        // The path closes after the tenth curve, so count should be a multiple of ten; otherwise
        // the last path would be left open.
        if (i % 10 == 9)
            builder.EndPath(false);
    }
}

// Curves of every kind the flattening meets: straight ones exactly a whole number of 12-unit steps
// long or 200 long (where the point count and the halving turn), tiny, degenerate, looped, long,
// far from the origin and not finite; in closed paths of three, so the overcut cuts some again.
void FeedVariedCurves(CZR_NuboSilhouetteCommandBuilder& builder)
{
    // The fixed seed belongs to the expected hash. The standard defines the output of this
    // generator, so the same numbers come up with each library, but a changed order of the draws
    // below changes the curves that follow.
    std::mt19937_64 random(20261229);
    // Keeps the top 53 bits and scales them by 2^-53, which gives an exact double from 0 up to but
    // not including 1. The standard distributions leave their method to the library, so they could
    // give other curves elsewhere.
    const auto unit = [&random] { return static_cast<double>(random() >> 11) * 0x1p-53; };
    std::vector<std::array<double, 8>> curves;
    for (int steps = 1; steps <= 17; ++steps) {
        for (int turn = 0; turn < 24; ++turn) {
            // Steps 1 to 16 give lengths from 12 to 192, and step 17 stands for the 200.
            const double length = steps == 17 ? 200.0 : 12.0 * steps;
            // 24 turns of 15 degrees go once round the circle. Two of every three are turned by a
            // further 1 or 2 thousandths, so that not all the lines lie on round angles.
            const double angle = turn * 0.2617993877991494 + (turn % 3) * 1e-3;
            const double x = turn * 97.25 - 700.0, y = steps * 13.5;
            const double dx = std::cos(angle) * length, dy = std::sin(angle) * length;
            // b is drawn between a and 1, so the control points lie on the line in order and the
            // curve never doubles back. Its length is then the distance between its ends.
            const double a = unit(), b = a + (1.0 - a) * unit();
            curves.push_back({x, y, x + a * dx, y + a * dy, x + b * dx, y + b * dy, x + dx, y + dy});
        }
    }
    // The sizes sit just below and above the two turning points, 11.9 and 12.1 round one step and
    // 199 and 201 round the halving length.
    const double scales[] = {0.05, 0.5, 5.0, 11.9, 12.1, 25.0, 80.0, 199.0, 201.0, 900.0, 2e4};
    // Far from the origin doubles get coarse: near -2.5e12 neighbouring values are about 0.0005
    // apart, so the smallest curves have only some hundred distinct positions on each axis.
    const double offsets[] = {0.0, -4321.5, 1e6, 1e9, -2.5e12};
    for (const double scale : scales) {
        for (const double offset : offsets) {
            for (int i = 0; i < 12; ++i) {
                std::array<double, 8> c{};
                for (double& value : c)
                    value = offset + (unit() - 0.5) * scale;
                // The first three of each dozen are given a special shape. All eight numbers are
                // drawn before that, so the random sequence runs on the same way whichever shape
                // is used.
                if (i == 0)
                    c = {c[0], c[1], c[0], c[1], c[0], c[1], c[0], c[1]}; // a single point
                else if (i == 1)
                    c = {c[0], c[1], c[0], c[1], c[6], c[7], c[6], c[7]}; // controls on the ends
                else if (i == 2)
                    c = {c[0], c[1], c[6], c[7], c[0], c[1], c[6], c[7]}; // controls crossed over
                curves.push_back(c);
            }
        }
    }
    // Arcs as designs hold them, short to many times the halving limit, a little off round.
    for (int i = 0; i < 400; ++i) {
        // The radius grows by 2 percent a step, from 8 to about 21,600 at the last arc, while the
        // sweep stays between 0.2 and 1.6 radians.
        const double radius = 8.0 * std::pow(1.02, i), sweep = 0.2 + 1.4 * unit(), turn = 6.2831853 * unit();
        // 4/3 times the tangent of a quarter of the sweep is the usual control distance for a
        // Bezier arc. The last factor, from 0.9 to 1.1, takes it a little off the true circle.
        const double k = 4.0 / 3.0 * std::tan(sweep / 4.0) * radius * (0.9 + 0.2 * unit());
        const double x = 1000.0 + 9000.0 * unit(), y = 1000.0 + 9000.0 * unit();
        // Gives a point in the arc's own frame: along the radius at the given angle, then across
        // it. With across at k or -k, the control points lie on the tangents at the two ends.
        const auto at = [&](double along, double across, double angle) {
            return std::array<double, 2>{x + std::cos(turn + angle) * along - std::sin(turn + angle) * across,
                                         y + std::sin(turn + angle) * along + std::cos(turn + angle) * across};
        };
        const auto p0 = at(radius, 0, 0), p1 = at(radius, k, 0), p2 = at(radius, -k, sweep), p3 = at(radius, 0, sweep);
        curves.push_back({p0[0], p0[1], p1[0], p1[1], p2[0], p2[1], p3[0], p3[1]});
    }
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    curves.push_back({0, 0, nan, 5, 10, 10, 20, 0});
    curves.push_back({0, 0, 5, 5, inf, 10, 20, 0});
    curves.push_back({-1e300, 1e300, 1e300, -1e300, 1e300, 1e300, -1e300, -1e300});
    for (size_t i = 0; i < curves.size(); ++i) {
        const std::array<double, 8>& c = curves[i];
        // A move comes only before the first of each three curves. The other two bring their own
        // start points, which usually lie elsewhere, so jumps inside a path are part of the mix.
        if (i % 3 == 0)
            builder.Move(c[0], c[1]);
        builder.CutCurve(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
        // Switches the flag from path to path: the path ending at curve 2 passes true, the one
        // ending at 5 passes false, and so on.
        if (i % 3 == 2)
            builder.EndPath(i % 2 == 0);
    }
}

uint64_t CameoStreamHash(CZR_NuboDeviceSilhouetteCameo& driver, RecordingTransport& transport,
                         std::unique_ptr<CZR_NuboSilhouetteCommandBuilder> builder)
{
    StreamHash hash;
    // The points have to be read first, since the next line gives the builder away. They are
    // hashed before the stream, and that order is part of the expected value.
    hash.Points(*builder);
    driver.builder = std::move(builder);
    // Runs without a progress object, which SendPaths has to accept.
    EXPECT_TRUE(driver.SendPaths(nullptr));
    hash.Bytes(transport.bytes.data(), transport.bytes.size());
    return hash.Value();
}

} // namespace

// What reaches the cutter for a mix of curves, to the byte, and every flattened point to the bit:
// the speed work on the builder and the stream must not move any of it.
TEST_F(CraftDriver, CurveStreamStaysByteForByte)
{
    CZR_NuboDeviceSilhouetteCameo driver;
    RecordingTransport* transport = Record(driver);
    auto builder = std::make_unique<CZR_NuboSilhouetteCommandBuilder>();
    builder->SetOvercutLength(37.0);
    builder->Begin();
    FeedBenchmarkCurves(*builder, 20000);
    FeedVariedCurves(*builder);
    const uint64_t hash = CameoStreamHash(driver, *transport, std::move(builder));
    // The failure message prints the hash it got in hex, in the form of the constant. The constant
    // depends on the feeding functions, the seed and the overcut as much as on the driver, so a
    // change to any of those alters it too.
    EXPECT_EQ(hash, 0x6ba728445b3da987ull) << std::hex << hash;
}

// The benchmark's whole million curves, by hand (NUBO_SILHOUETTE_HASH_FULL=1).
TEST_F(CraftDriver, CurveStreamOfTheBenchmarkByHand)
{
    // Only asks whether the variable exists, so any value switches the test on, even 0.
    if (!std::getenv("NUBO_SILHOUETTE_HASH_FULL"))
        GTEST_SKIP() << "set NUBO_SILHOUETTE_HASH_FULL=1 to stream the benchmark's million curves";
    CZR_NuboDeviceSilhouetteCameo driver;
    RecordingTransport* transport = Record(driver);
    auto builder = std::make_unique<CZR_NuboSilhouetteCommandBuilder>();
    builder->Begin();
    FeedBenchmarkCurves(*builder, 1000000);
    const uint64_t hash = CameoStreamHash(driver, *transport, std::move(builder));
    EXPECT_EQ(hash, 0x23dc37eb45eac236ull) << std::hex << hash;
}

// The pen moves map their whole steps with integers; they must land where the double form puts
// them, out to the ends of the device's range.
TEST(SilhouettePointMapping, WholeStepsMapAsTheDoubleFormDoes)
{
    // The using line brings both forms of MapPoint into reach of the test.
    struct Mapper : CZR_NuboDeviceSilhouette {
        using CZR_NuboDeviceSilhouette::MapPoint;
    };
    struct Offsets {
        bool marks;
        int markFirst, markSecond, extraX, extraY, copyX, copyY, originX, originY;
    };
    // The first row is the plain mapping and the next two are everyday offsets of both signs. The
    // last two put the ends of the 32-bit range into several offsets at once: the sum of two such
    // values already leaves 32 bits, so an integer form that added them in that width would
    // overflow.
    const Offsets settings[] = {
        {false, 0, 0, 0, 0, 0, 0, 0, 0},
        {true, 1270, -635, 0, 0, 5080, 0, -3, 17},
        {false, 0, 0, -40, 25, -5080, 10160, 300, -200},
        {true, INT32_MIN, INT32_MAX, 0, 0, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
        {false, 0, 0, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
    };
    // The values 5 short of each end can pass the limit or stay inside it, depending on small
    // offsets. A double holds each 32-bit integer exactly, so the two forms start from equal
    // input.
    const int32_t values[] = {0, 1, -1, 127, -4064, 40000, INT32_MAX, INT32_MIN, INT32_MAX - 5, INT32_MIN + 5};
    Mapper mapper;
    for (const Offsets& o : settings) {
        mapper.marksShown = o.marks;
        mapper.markOffsetFirst = o.markFirst;
        mapper.markOffsetSecond = o.markSecond;
        mapper.extraOffsetX = o.extraX;
        mapper.extraOffsetY = o.extraY;
        mapper.copyOffsetX = o.copyX;
        mapper.copyOffsetY = o.copyY;
        mapper.originX = o.originX;
        mapper.originY = o.originY;
        for (const int32_t x : values) {
            for (const int32_t y : values) {
                int32_t first = 0, second = 0, expectedFirst = 0, expectedSecond = 0;
                mapper.MapPoint(x, y, first, second);
                // The casts pick the overload that takes doubles, which serves as the reference
                // here; the call above, with the same values as integers, picks the other.
                mapper.MapPoint(static_cast<double>(x), static_cast<double>(y), expectedFirst, expectedSecond);
                EXPECT_EQ(first, expectedFirst) << x << ", " << y;
                EXPECT_EQ(second, expectedSecond) << x << ", " << y;
            }
        }
    }
}

TEST(CraftDriverMakers, EachBrandMakesItsOwnDriver)
{
    // Comes before the first CreateDevice, as the brands get their drivers through the installed
    // makers.
    InstallDriverMakers();
    struct Case {
        const char* brandClass;
        // A reference, because type_info objects cannot be copied; the ones typeid gives live
        // until the program ends.
        const std::type_info& driver;
    };
    const Case cases[] = {
        {"Graphtec", typeid(CZR_NuboDeviceGraphtec)},
        {"Silhouette", typeid(CZR_NuboDeviceSilhouette)},
        {"SilhouetteCameo", typeid(CZR_NuboDeviceSilhouetteCameo)},
        {"SilhouettePortrait", typeid(CZR_NuboDeviceSilhouettePortrait)},
        {"SilhouetteCameo3", typeid(CZR_NuboDeviceSilhouetteCameo3)},
        {"SilhouettePortrait2", typeid(CZR_NuboDeviceSilhouettePortrait2)},
        {"SilhouetteCurio", typeid(CZR_NuboDeviceSilhouetteCurio)},
        {"Xyron", typeid(CZR_NuboDeviceSilhouette)},
        {"Craftwell", typeid(CZR_NuboDeviceEcraft)},
        {"Pazzles", typeid(CZR_NuboDevicePazzles)},
        {"PazzlesVue", typeid(CZR_NuboDevicePazzlesVue)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brandClass);
        std::unique_ptr<CZR_NuboCutter> brand = CreateBrand(c.brandClass);
        ASSERT_TRUE(brand);
        // Declared after the brand and so destroyed before it, which matters because the driver
        // keeps a pointer to the brand in cutter.
        std::unique_ptr<CZR_NuboDevice> driver(brand->CreateDevice());
        ASSERT_TRUE(driver);
        // typeid of the dereferenced pointer gives the class of the object itself, so a driver
        // derived from the expected one fails. The Silhouette row would not pass with a Cameo
        // driver, although that one is derived from it.
        EXPECT_EQ(typeid(*driver), c.driver);
        EXPECT_EQ(driver->cutter, brand.get());
    }
}

} // namespace unity_CraftCutterDriverTest
