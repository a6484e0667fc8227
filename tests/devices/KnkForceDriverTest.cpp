// The KNK Force driver: the pass depths and tool texts a job sends, the pen texts and the block
// flush, the camera mark search against scripted replies (found, missing, silent, endless,
// cancelled), the capture poll, and the camera picture fetched from a local HTTP server.

#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/drivers/NuboDeviceKnkForce.h"
#include "imaging/Image.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>

namespace unity_KnkForceDriverTest {

namespace {

namespace fs = std::filesystem;

using KnkForce = HpglDriverTest;

// A pass above zero marks the point as the start of that pass; zero gives a plain point.
CutPathPoint PassPoint(double x, double y, int32_t pass)
{
    CutPathPoint point;
    point.x = x;
    point.y = y;
    if (pass > 0) {
        point.markerFlags = CutPathPoint::kFlagPassStart;
        point.markerValue = pass;
    }
    return point;
}

// A path cut in passes: each pass starts on a flagged point.
void AddPassPath(CZR_NuboHpglCommandList& list, int32_t passes)
{
    // The tool comes first, then the number of passes, then the path. Each pass runs over the same
    // two points, from 100,100 to 1100,100, so the expected texts differ between passes only in
    // depth and in how the first point is reached.
    list.commands.push_back(std::make_unique<CZR_NuboHpglCommandToolIndex>(0));
    list.commands.push_back(std::make_unique<CZR_NuboHpglCommandMultiCutPass>(passes));
    auto path = std::make_unique<CZR_NuboHpglCommandCutPath>();
    for (int32_t pass = 1; pass <= passes; ++pass) {
        path->finishedPoints.push_back(PassPoint(100, 100, pass));
        path->finishedPoints.push_back(PassPoint(1100, 100, 0));
    }
    list.commands.push_back(std::move(path));
}

// Returns the matches in order and without overlap, as copies that do not depend on the text.
std::vector<std::string> AllOf(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// A python3 server on 127.0.0.1: "files" serves a folder, "silent" accepts and never answers.
class LocalHttpServer {
public:
    LocalHttpServer(const std::string& mode, const fs::path& folder)
    {
        // Both modes may share a folder: the script they write is the same, while the port file
        // and the log carry the mode in their names.
        const fs::path script = folder / "serve.py";
        // The port is written to a .part file and then renamed, so the waiting test can never read
        // half a number. The silent mode keeps each accepted socket in a list, since Python would
        // close a dropped one and the client would see an end instead of silence.
        WriteFileText(script, "import functools, http.server, os, socket, sys\n"
                              "mode, folder, portfile = sys.argv[1:4]\n"
                              "def tell(port):\n"
                              "    open(portfile + '.part', 'w').write(str(port))\n"
                              "    os.rename(portfile + '.part', portfile)\n"
                              "if mode == 'silent':\n"
                              "    s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(8)\n"
                              "    tell(s.getsockname()[1]); held = []\n"
                              "    while True: held.append(s.accept()[0])\n"
                              "class Quiet(http.server.SimpleHTTPRequestHandler):\n"
                              "    def log_message(self, *a): pass\n"
                              "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),\n"
                              "    functools.partial(Quiet, directory=folder))\n"
                              "tell(server.server_address[1]); server.serve_forever()\n");
        const fs::path portFile = folder / (mode + ".port");
        // A port file left by an earlier run would end the wait at once and hand out a dead port.
        fs::remove(portFile);
        m_pid = Spawn({"/usr/bin/python3", script.string(), mode, folder.string(), portFile.string()},
                      (folder / (mode + ".log")).string());
        // If the server does not start or does not report in time, port stays empty, and the test
        // asserts on that.
        if (m_pid > 0 && WaitForFileSize(portFile, 1, 10000))
            port = ReadFileText(portFile);
    }
    ~LocalHttpServer()
    {
        if (m_pid > 0)
            WaitFor(m_pid, 0);
    }
    // A copy would hold the same pid, and both destructors would act on it.
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string port;

private:
    pid_t m_pid = -1;
};

} // namespace

// One pass sends the first depth over the surface; three passes step from the first depth to the
// last; a tool without speeds sends 25 for both. Line ends are truncated, path points rounded.
TEST_F(KnkForce, PassDepthsAndToolTexts)
{
    struct Case {
        const char* name;
        MadeCommandsBuilder::Script script;
        std::string expected;
    };
    // Both speeds are zero in the tool below, so us and ds fall back to 25; ps is the plunge speed
    // 3 and ls the lift speed 4.
    const std::string head = "tool=0; us=25; ds=25; ps=3; ls=4;";
    // Depths count from the surface at 300, with a start of 10 and an end of 40. One pass stays at
    // 310. Three passes step by (40 - 10) / 2 = 15, which gives 310, 325 and 340. Between passes
    // the tool goes back to 100,100 with D, without being lifted. The last case chooses no tool
    // and so expects no head text.
    const Case cases[] = {
        {"one pass", [](CZR_NuboHpglCommandList& l) { AddPassPath(l, 1); },
         head + "dp=310;dp=310;U 100,100;D 1100,100;U 0,0;"},
        {"three passes", [](CZR_NuboHpglCommandList& l) { AddPassPath(l, 3); },
         head + "dp=310;dp=310;U 100,100;D 1100,100;dp=325;D 100,100;D 1100,100;dp=340;D 100,100;D 1100,100;"
                "U 0,0;"},
        {"truncated and rounded",
         [](CZR_NuboHpglCommandList& l) {
             // The same coordinates go in twice, once as a line and once as a path. The line end
             // is cut towards zero, so 10.9 and -10.9 become 10 and -10; the path point is rounded
             // to 11 and -11.
             auto line = std::make_unique<CZR_NuboHpglCommandCutLine>();
             line->end = PassPoint(10.9, -10.9, 0);
             l.commands.push_back(std::move(line));
             AddPath(l, {10.9, -10.9});
         },
         "D 10,-10;U 11,-11;U 0,0;"},
    };
    MarkedModel& model = brand.Model();
    CZR_NuboCutterSettingsToolData* tool = model.GetTool(0);
    tool->speed = tool->move_speed = 0;
    tool->plunge_speed = 3;
    tool->lift_speed = 4;
    tool->depth_start = 10;
    tool->depth_end = 40;
    model.tool_surfaceh = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Made<CZR_NuboDeviceKnkForce> driver;
        RecordingTransport* recorder = Record(driver);
        driver.script = c.script;
        // SendPaths works on the driver's builder, so this test, which does not go through CutJob,
        // has to create it and call Begin first.
        driver.builder.reset(driver.CreateCommandBuilder());
        driver.builder->Begin();
        EXPECT_TRUE(driver.SendPaths(&progress));
        EXPECT_EQ(recorder->bytes, c.expected);
        // The finder belongs to the fixture and is used again by the next case, so the driver lets
        // go of it before it is destroyed.
        driver.finder = nullptr;
    }
}

// A whole job: the lights, then the paths (no tool chosen: no tool text, no depth) and the rewind,
// with its own log; a camera print-and-cut job whose marks are not found sends nothing and ends
// with status 28.
TEST_F(KnkForce, JobAndFailedCameraMarks)
{
    // The same job runs twice, and only the mark layout and the print-and-cut mode differ. Without
    // print and cut the marks play no part, so the job succeeds with status 0.
    for (bool printAndCut : {false, true}) {
        SCOPED_TRACE(printAndCut);
        MarkedModel& model = brand.Model();
        job.Fill(model);
        model.marks.layout = printAndCut ? kRegLayoutThreeTopAlt : kRegLayoutFour;
        Made<CZR_NuboDeviceKnkForce> driver;
        driver.script = SquareAndArc;
        RecordingTransport* recorder = Record(driver);
        driver.SetRegMarkMode(printAndCut);
        EXPECT_EQ(driver.CutJob(&model, &progress), !printAndCut);
        EXPECT_EQ(fs::path(log.GetPath().GetNativePath()).filename().string(), "NUBO_KNKForce.txt");
        if (printAndCut) {
            EXPECT_EQ(driver.status, CZR_NuboDeviceKnkForce::kStatusMarksNotFound);
            // Not even the LED text may go out: the mark search has to fail before the job's first
            // byte.
            EXPECT_EQ(recorder->bytes, "");
        } else {
            EXPECT_EQ(driver.status, 0);
            // The square is closed by a return to 100,100. The arc becomes two straight cuts that
            // meet at its middle, 2293,222, and the final U 0,0 is the rewind.
            EXPECT_EQ(recorder->bytes, "LED 255,255,255;U 100,100;D 1100,100;D 1100,1100;D 100,1100;D 100,100;"
                                       "U 2000,100;D 2293,222;D 2414,515;U 0,0;");
        }
        driver.finder = nullptr;
    }
}

// The pen filter, the block flush (64 bytes leave at once, fewer wait for a forced flush) and the
// short texts of the tool and camera operations.
TEST_F(KnkForce, PenTextsAndBlocks)
{
    struct Case {
        const char* name;
        std::function<void(CZR_NuboDeviceKnkForce&)> act;
        std::string expected;
    };
    // From 0,0 the point 2,2 is too near to be sent, while 0,3 is far enough. The text "D 1,1;"
    // has 6 bytes, so 57 bytes already waiting make 63 and stay in the buffer, while 58 make 64
    // and leave without a Flush. A lifted move to 0,0 is sent as UP instead of coordinates, and a
    // jog of 2 comes out as 50 units.
    const Case cases[] = {
        {"near pen-down dropped", [](CZR_NuboDeviceKnkForce& d) { d.PenDown(0, 0), d.PenDown(2, 2), d.Flush(); },
         "D 0,0;"},
        {"three away sent", [](CZR_NuboDeviceKnkForce& d) { d.PenDown(0, 0), d.PenDown(0, 3), d.Flush(); },
         "D 0,0;D 0,3;"},
        {"63 bytes wait", [](CZR_NuboDeviceKnkForce& d) { d.outBuffer = std::string(57, 'x'), d.PenDown(1, 1); }, ""},
        {"64 bytes leave", [](CZR_NuboDeviceKnkForce& d) { d.outBuffer = std::string(58, 'x'), d.PenDown(1, 1); },
         std::string(58, 'x') + "D 1,1;"},
        {"up to the corner", [](CZR_NuboDeviceKnkForce& d) { d.MoveUpTo(0, 0), d.MoveUpTo(0, 5); }, "UP;U 0,5;"},
        {"surface", [](CZR_NuboDeviceKnkForce& d) { d.LowerToSurface(); }, "ps=20;DP 300;"},
        {"head and camera", [](CZR_NuboDeviceKnkForce& d) { d.SelectToolHead(1), d.MoveCameraTo(5, 6); },
         "tool=1;EYE_AT 5,6;"},
        {"jog along the first coordinate", [](CZR_NuboDeviceKnkForce& d) { d.JogYPlus(2); }, "U 50,0;"},
        {"head from the origin", [](CZR_NuboDeviceKnkForce& d) { d.MoveHeadFromOrigin(0, 0); }, "U 850,228;"},
    };
    // Gives the surface case its depth: DP 300.
    brand.Model().tool_surfaceh = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Made<CZR_NuboDeviceKnkForce> driver;
        RecordingTransport* recorder = Record(driver);
        // Runs on a fresh driver each time, since the pen filter remembers the last point and the
        // buffer may still hold text from the case before.
        c.act(driver);
        EXPECT_EQ(recorder->bytes, c.expected);
        driver.finder = nullptr;
    }
}

// The camera mark search: three DETECTs from the mark the dialog placed; a searching status is
// asked again, a missing mark, a silent or endlessly searching cutter and a cancel fail it with
// status 28, each in bounded time.
TEST_F(KnkForce, DetectMarks)
{
    struct Case {
        const char* name;
        // The replies in the order the driver reads them. With no replies and endless off, the
        // cutter is silent.
        std::deque<std::string> chunks;
        bool endless;
        bool cancel;
        bool result;
    };
    // Status 2 means still searching and is asked again, 4 means found and is followed by x and y,
    // 5 means missing. In the found case the fraction of 100.7 is dropped, and the xx after
    // mark_x=500; must not spoil the reply that follows.
    const Case cases[] = {
        {"found",
         {"mark_status=2;", "mark_status=4;", "mark_x=100.7;", "mark_y=200;", "mark_status=4;", "mark_x=300;",
          "mark_y=400;", "mark_status=4;", "mark_x=500;xx", "mark_y=600;"},
         false,
         false,
         true},
        {"missing", {"mark_status=2;", "mark_status=5;"}, false, false, false},
        {"silent", {}, false, false, false},
        {"searching for ever", {"mark_status=2;"}, true, false, false},
        {"garbage", {"\x01\xff;"}, true, false, false},
        {"cancelled", {"mark_status=2;"}, true, true, false},
    };
    MarkedModel& model = brand.Model();
    // The calibration is what these offsets add to the default head position 850,228: 860 - 850 =
    // 10 and 238 - 228 = 10.
    model.laser_offsetx = 860;
    model.laser_offsety = 238;
    double width = 0.0, height = 0.0;
    job.document.GetMatSize(width, height);
    // Positions sent to the camera and read from it count from the far corner of the mat, so each
    // expected value below is taken from matX or matY.
    const int32_t matX = static_cast<int32_t>(model.ToDeviceX(width, CZR_NuboCutterSettings::kUnitInch));
    const int32_t matY = static_cast<int32_t>(model.ToDeviceY(height, CZR_NuboCutterSettings::kUnitInch));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboRegMarks marks(&brand);
        // Mark 3 is the one already placed, at 4010,6020 instead of 4000,6000. That shift of 10,20
        // is carried over to the other marks: mark 1 is looked for at 4010,20 and mark 0 at 10,20.
        // Mark 2 is not searched for and gets no expected place.
        marks.expected[0] = {0, 0};
        marks.expected[1] = {4000, 0};
        marks.expected[3] = {4000, 6000};
        marks.measured[3] = {4010, 6020};
        // Appears as 800 in each DETECT, at 40 device units to one unit of size.
        marks.size = 20.0;
        Made<CZR_NuboDeviceKnkForce> driver;
        auto transport = std::make_unique<ReplyingTransport>();
        transport->chunks = c.chunks;
        transport->endless = c.endless;
        // The finder takes ownership of the transport; this pointer is kept to look at the bytes
        // and the read count afterwards.
        ReplyingTransport* raw = transport.get();
        finder.Hold(std::move(transport));
        driver.cutter = &brand;
        driver.finder = &finder;
        driver.document = &job.document;
        progress.cancelRequested = c.cancel;
        driver.SetProgress(&progress);
        EXPECT_EQ(driver.ReadRegMarks(&marks), c.result);
        // Bounds the work by reads instead of by time: an endless search stops at the limit of
        // status queries, a silent cutter at the limit of empty reads.
        EXPECT_LE(raw->reads, CZR_NuboDeviceKnkForce::kMarkStatusQueries + CZR_NuboDeviceKnkForce::kEmptyReadLimit);
        const std::string first =
            "DETECT " + std::to_string(matX - 4010) + "," + std::to_string(matY - 6020) + ",800,1;";
        // A cancelled search sends nothing more.
        if (!c.cancel)
            EXPECT_EQ(raw->bytes.rfind(first, 0), 0u) << raw->bytes;
        else
            EXPECT_EQ(raw->bytes, "");
        if (c.result) {
            // The order matters: the placed mark 3 first, then 1, then 0. Each DETECT is matched
            // whole up to its semicolon, so a changed position or last value fails the comparison.
            EXPECT_EQ(AllOf(raw->bytes, std::regex("DETECT [^;]*;")),
                      (std::vector<std::string>{
                          first, "DETECT " + std::to_string(matX - 4010) + "," + std::to_string(matY - 20) + ",800,0;",
                          "DETECT " + std::to_string(matX - 10) + "," + std::to_string(matY - 20) + ",800,3;"}));
            // Found positions from the far corner, then the camera calibration (10, 10).
            EXPECT_EQ(marks.measured[3].x, matX - 100 + 10);
            EXPECT_EQ(marks.measured[3].y, matY - 200 + 10);
            EXPECT_EQ(marks.measured[1].x, matX - 300 + 10);
            EXPECT_EQ(marks.measured[0].y, matY - 600 + 10);
            // Mark 2 completes the parallelogram of the three found marks: 3 minus the step from 0
            // to 1. In x that is matX - 100 - 200, and with the calibration of 10 it ends at matX
            // - 290.
            EXPECT_EQ(marks.measured[2].x, (matX - 100) - ((matX - 300) - (matX - 500)) + 10);
        } else {
            EXPECT_EQ(driver.status, CZR_NuboDeviceKnkForce::kStatusMarksNotFound);
            // The first mark that fails ends the search, so the other two are not asked for; after
            // a cancel not even the first is.
            EXPECT_EQ(AllOf(raw->bytes, std::regex("DETECT")).size(), c.cancel ? 0u : 1u);
        }
        progress.cancelRequested = false;
        driver.finder = nullptr;
    }
}

// The capture poll ends once the progress reaches 100, or after 31 polls without it.
TEST_F(KnkForce, CapturePoll)
{
    struct Case {
        std::deque<std::string> chunks;
        bool result;
        size_t polls;
    };
    // In the first case 60.5 is not enough and the third reply, 100, ends the poll. In the last,
    // nan and a reply about another value do not count as progress, so the poll runs to its limit
    // just as it does with no reply at all.
    const Case cases[] = {
        {{"eye_progress=20;", "eye_progress=60.5;", "eye_progress=100;"}, true, 3},
        {{}, false, 31},
        {{"eye_progress=nan;", "eye_size=1;"}, false, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.polls);
        Made<CZR_NuboDeviceKnkForce> driver;
        auto transport = std::make_unique<ReplyingTransport>();
        transport->chunks = c.chunks;
        ReplyingTransport* raw = transport.get();
        finder.Hold(std::move(transport));
        driver.cutter = &brand;
        driver.finder = &finder;
        EXPECT_EQ(driver.CaptureCameraPicture(), c.result);
        // The picture size and the capture command must come before the first progress query.
        EXPECT_EQ(raw->bytes.rfind("eye_size=130;EYE;", 0), 0u);
        EXPECT_EQ(AllOf(raw->bytes, std::regex("eye_progress;")).size(), c.polls);
        driver.finder = nullptr;
    }
}

// Only a host and a port make the camera's address.
TEST(KnkForceCamera, AddressIsOnlyHostAndPort)
{
    // The address is placed straight into a URL, so whatever could change its meaning is refused
    // with an empty result: a path, a user name, a scheme or a query. The port must lie between 1
    // and 65535, which is why 0 and 65536 fail, and an IPv6 address needs its brackets with
    // something inside.
    const std::pair<const char*, const char*> cases[] = {
        {"192.168.1.20", "http://192.168.1.20/eye_capture.jpg"},
        {"knk-force.local:8080", "http://knk-force.local:8080/eye_capture.jpg"},
        {"[fe80::1]:80", "http://[fe80::1]:80/eye_capture.jpg"},
        {"", ""},
        {"host/other.jpg", ""},
        {"user@host", ""},
        {"host:0", ""},
        {"host:65536", ""},
        {"host:80/x", ""},
        {"http://host", ""},
        {"host?x=1", ""},
        {"-host", ""},
        {"[]", ""},
    };
    for (const auto& [address, url] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(CZR_NuboDeviceKnkForce::CameraAddress(address), url);
    }
}

// The camera picture from a local HTTP server decodes to the pixels ImageMagick reads back; an
// empty body, a body that is no JPEG, one past the size bound and a server that never answers
// give no picture, in bounded time.
TEST_F(KnkForce, CameraPictureOverHttp)
{
    const fs::path folder = TestFolder() / "camera";
    fs::create_directories(folder);
    const fs::path made = folder / "made.jpg";
    // The first call makes the JPEG, and the second decodes that same JPEG to raw RGB bytes.
    // Comparing with the decoded file and not with the gradient keeps the loss of JPEG compression
    // out of the result.
    if (RunProgram({"convert", "-size", "32x24", "gradient:red-blue", "-quality", "90", made.string()}) != 0 ||
        RunProgram({"convert", made.string(), "-depth", "8", "rgb:" + (folder / "made.rgb").string()}) != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string jpeg = ReadFileText(made);
    const std::string pixels = ReadFileText(folder / "made.rgb");
    // 32 x 24 pixels of three bytes make 2304; the comparison at the end walks over exactly this
    // many.
    ASSERT_EQ(pixels.size(), 32u * 24u * 3u);

    LocalHttpServer files("files", folder);
    LocalHttpServer silent("silent", folder);
    ASSERT_FALSE(files.port.empty());
    ASSERT_FALSE(silent.port.empty());
    struct Case {
        const char* name;
        std::string body; // what the server holds; null for the silent server
        bool silentServer;
        uint64_t bound;
        bool picture;
    };
    // The case past the bound sends the same JPEG as the first one, so only the limit of 64 bytes
    // can be the reason that no picture comes back.
    const Case cases[] = {
        {"JPEG", jpeg, false, CZR_NuboDeviceKnkForce::kLongestCameraPicture, true},
        {"empty", "", false, CZR_NuboDeviceKnkForce::kLongestCameraPicture, false},
        {"not a JPEG", "<html>no picture</html>", false, CZR_NuboDeviceKnkForce::kLongestCameraPicture, false},
        {"past the bound", jpeg, false, 64, false},
        {"silent", "", true, CZR_NuboDeviceKnkForce::kLongestCameraPicture, false},
    };
    MarkedModel& model = brand.Model();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file server reads the folder anew for each request, so replacing this file is enough
        // to change its answer.
        WriteFileText(folder / "eye_capture.jpg", c.body);
        const std::string address = "127.0.0.1:" + (c.silentServer ? silent.port : files.port);
        (void)model.ports[CZR_NuboCutterSettings::PORT_TCPIP].path.AssignUtf8(address.c_str());
        CZR_NuboDeviceKnkForce driver;
        driver.cutter = &brand;
        // Kept short for the silent server, whose case can end only by this timeout. The 10
        // seconds allowed below leave room for a slow machine.
        driver.cameraTimeoutMs = 1500;
        driver.cameraMaxBytes = c.bound;
        const auto started = std::chrono::steady_clock::now();
        std::unique_ptr<CZR_Image> picture = driver.GetCameraImage();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        // An assertion and not an expectation, because the lines after the check read from the
        // picture.
        ASSERT_EQ(picture != nullptr, c.picture);
        if (!picture)
            continue;
        ASSERT_EQ(picture->GetWidth(), 32);
        ASSERT_EQ(picture->GetHeight(), 24);
        ASSERT_EQ(picture->GetBitsPerPixel(), 24);
        int worst = 0;
        // Compares the buffers byte by byte without a row stride. This fits because a row has 32 x
        // 3 = 96 bytes, a multiple of four, so alignment to four bytes adds no padding. The file's
        // bytes go through uint8_t since char may be signed, and 200 would then count as -56.
        for (size_t i = 0; i < pixels.size(); ++i)
            worst = std::max(worst, std::abs(int(picture->GetPixels()[i]) - int(static_cast<uint8_t>(pixels[i]))));
        // Two JPEG decoders may round differently, so a small difference in a colour value is
        // accepted.
        EXPECT_LE(worst, 2);
    }
}

} // namespace unity_KnkForceDriverTest
