// The drivers that find the mark frame with their own sensor (Saga ARMS, Orvane TORRIN3) against a
// fake sensor reading a printed frame turned half a degree, their failures, and the Summa job whose
// cutter loads the marks itself from an OPOS block.

#include "core/FilePath.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/drivers/NuboDeviceOrvane.h"
#include "devices/drivers/NuboDeviceSaga.h"
#include "devices/drivers/NuboDeviceSumma.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace unity_MarkFrameDriverTest {

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A printed frame of four L-shaped corner marks in the cutter's scan coordinates: corner A at
// (0, 0) before the frame is turned about its centre and shifted. The sensor answers each pass
// with the first point at which it enters a mark line, in whole units, y first.
struct PrintedFrame {
    double e = 8000, f = 10000, arm = 800, thickness = 20;
    double degrees = 0.5, shiftX = 25, shiftY = -15;
    bool missingCornerC = false;

    PointD Place(double x, double y) const
    {
        const double a = degrees * kPi / 180.0, cx = e / 2, cy = f / 2;
        const double dx = x - cx, dy = y - cy;
        return {cx + dx * std::cos(a) - dy * std::sin(a) + shiftX, cy + dx * std::sin(a) + dy * std::cos(a) + shiftY};
    }
    // The corners C, B, D, A where the centre lines of the arms meet.
    PointD Corner(int index) const
    {
        const PointD corners[4] = {Place(e, f), Place(0, f), Place(e, 0), Place(0, 0)};
        return corners[index];
    }

    // The first entry of the segment p-q into any arm, as a parameter along it.
    bool FirstHit(const PointD& p, const PointD& q, PointD& hit) const
    {
        struct Arm {
            double x0, y0, x1, y1; // unturned rectangle
        };
        const double h = thickness / 2;
        std::vector<Arm> arms;
        auto corner = [&](double x, double y, double sx, double sy) {
            arms.push_back({std::min(x - sx * h, x + sx * arm), y - h, std::max(x - sx * h, x + sx * arm), y + h});
            arms.push_back({x - h, std::min(y - sy * h, y + sy * arm), x + h, std::max(y - sy * h, y + sy * arm)});
        };
        corner(0, 0, 1, 1);
        corner(0, f, 1, -1);
        if (!missingCornerC)
            corner(e, f, -1, -1);
        corner(e, 0, -1, 1);
        // Into the unturned frame.
        const double a = -degrees * kPi / 180.0, cx = e / 2, cy = f / 2;
        auto unplace = [&](const PointD& point) {
            const double dx = point.x - shiftX - cx, dy = point.y - shiftY - cy;
            return PointD{cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a)};
        };
        const PointD u = unplace(p), v = unplace(q);
        double best = 2.0;
        for (const Arm& r : arms) {
            double t0 = 0.0, t1 = 1.0;
            const double d[2] = {v.x - u.x, v.y - u.y}, s[2] = {u.x, u.y}, lo[2] = {r.x0, r.y0}, hi[2] = {r.x1, r.y1};
            bool inside = true;
            for (int k = 0; k < 2 && inside; ++k) {
                if (d[k] == 0.0) {
                    inside = s[k] >= lo[k] && s[k] <= hi[k];
                    continue;
                }
                double ta = (lo[k] - s[k]) / d[k], tb = (hi[k] - s[k]) / d[k];
                if (ta > tb)
                    std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                inside = t0 <= t1;
            }
            if (inside)
                best = std::min(best, t0);
        }
        if (best > 1.0)
            return false;
        hit = {p.x + best * (q.x - p.x), p.y + best * (q.y - p.y)};
        return true;
    }
};

// The fake cutter: every "MK y1,x1,y2,x2,s;MS;" gets its reply queued.
class FakeSensor : public ReplyingTransport {
public:
    explicit FakeSensor(const PrintedFrame& frame) : m_frame(frame) {}

    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override
    {
        const bool ok = RecordingTransport::Write(data, length, written);
        m_pending.append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
        static const std::regex kPass(R"(MK(-?\d+),(-?\d+),(-?\d+),(-?\d+),(\d+);MS;)");
        std::smatch match;
        while (std::regex_search(m_pending, match, kPass)) {
            ++passes;
            const PointD from{std::stod(match[2]), std::stod(match[1])};
            const PointD to{std::stod(match[4]), std::stod(match[3])};
            PointD hit;
            if (!fixedReply.empty())
                chunks.push_back(fixedReply);
            else if (m_frame.FirstHit(from, to, hit))
                chunks.push_back("MROK" + std::to_string(std::lround(hit.y)) + "," +
                                 std::to_string(std::lround(hit.x)) + ";");
            else
                chunks.push_back("MRNG;");
            m_pending = match.suffix();
        }
        return ok;
    }

    std::string fixedReply;
    int passes = 0;

private:
    PrintedFrame m_frame;
    std::string m_pending;
};

// The frame drivers' fixture: a vertical page, marks whose nominal positions give the frame's
// size, the sensor offsets at zero.
class MarkFrame : public HpglDriverTest {
protected:
    void SetUp() override
    {
        HpglDriverTest::SetUp();
        job.document.SetOrientation(kMatVertical, false);
        marks.expected[0] = {0, 0};
        marks.expected[1] = {8000, 0};
        marks.expected[3] = {8000, 10000};
        marks.size = 800.0 / 1016.0 * 25.4;
        marks.thickness = 0.5;
        marks.sens = 23;
    }

    template <class D> FakeSensor* Attach(D& driver, const PrintedFrame& frame, int32_t model)
    {
        brand.current_model = model;
        driver.cutter = &brand;
        driver.document = &job.document;
        auto sensor = std::make_unique<FakeSensor>(frame);
        FakeSensor* raw = sensor.get();
        finder.Hold(std::move(sensor));
        driver.finder = &finder;
        return raw;
    }

    // The measured marks the drivers store on a vertical page: start minus each corner, the
    // corners C, B, D, A as marks 1 to 4.
    void ExpectCorners(const PrintedFrame& frame, double tolerance)
    {
        const PointD start = marks.expected[3];
        for (int i = 0; i < 4; ++i) {
            const PointD corner = frame.Corner(i);
            EXPECT_NEAR(marks.measured[i].x, start.x - corner.x, tolerance) << "mark " << i + 1;
            EXPECT_NEAR(marks.measured[i].y, start.y - corner.y, tolerance) << "mark " << i + 1;
        }
    }

    CZR_NuboRegMarks_AutoScanTorrin3 marks{&brand};
};

// Both scan forms find the four corners of a frame turned half a degree within one unit; the Saga
// passes send sensitivity 19, TORRIN3 the mark set's own.
TEST_F(MarkFrame, BothScansFindATurnedFrame)
{
    const PrintedFrame frame;
    {
        SCOPED_TRACE("Saga ARMS");
        Made<CZR_NuboDeviceSaga> saga;
        FakeSensor* sensor = Attach(saga, frame, CZR_NuboDeviceSaga::kSagaArms);
        EXPECT_TRUE(saga.ReadRegMarks(&marks));
        ExpectCorners(frame, 1.0);
        EXPECT_NE(sensor->bytes.find(",19;MS;"), std::string::npos);
        EXPECT_EQ(sensor->bytes.rfind("MK", 0), 0u);
        saga.finder = nullptr;
    }
    {
        SCOPED_TRACE("Orvane TORRIN3");
        Made<CZR_NuboDeviceOrvane> orvane;
        FakeSensor* sensor = Attach(orvane, frame, CZR_NuboDeviceOrvane::kTorrin3);
        EXPECT_TRUE(orvane.ReadRegMarks(&marks));
        ExpectCorners(frame, 1.0);
        EXPECT_NE(sensor->bytes.find(",23;MS;"), std::string::npos);
        EXPECT_EQ(orvane.missedMarkPoints, 0);
        // Each side: the points of both its corners.
        EXPECT_EQ(orvane.sidePointsTop.size(), 6u);
        EXPECT_EQ(orvane.sidePointsLeft.size(), 6u);
        orvane.finder = nullptr;
    }
}

// A turned page stores the corners C, B, D, A as marks 3, 1, 4, 2, turned back as (y, W - x).
TEST_F(MarkFrame, HorizontalPageStoresTheCornersTurned)
{
    job.document.SetOrientation(kMatHorizontal, false);
    double width = 0.0, height = 0.0;
    job.document.GetMaterialSize(width, height);
    const double w = brand.DocToDeviceX(width * 96.0);
    // The start point (W - P2.y, P2.x) in the frame's coordinates.
    const PointD start{w - marks.expected[1].y, marks.expected[1].x};
    PrintedFrame frame;
    frame.e = 10000; // P4.y - P2.y
    frame.f = 8000; // P2.x - P1.x
    Made<CZR_NuboDeviceSaga> saga;
    Attach(saga, frame, CZR_NuboDeviceSaga::kSagaArms);
    ASSERT_TRUE(saga.ReadRegMarks(&marks));
    const int target[4] = {2, 0, 3, 1};
    for (int i = 0; i < 4; ++i) {
        const PointD corner = frame.Corner(i);
        const PointD kept{start.x - corner.x, start.y - corner.y};
        EXPECT_NEAR(marks.measured[target[i]].x, kept.y, 1.0) << i;
        EXPECT_NEAR(marks.measured[target[i]].y, w - kept.x, 1.0) << i;
    }
    saga.finder = nullptr;
}

// The second round of the TORRIN3 scan: numpy's polyfit through the raw points of each side and the
// crossing of those lines give the stored corners.
TEST_F(MarkFrame, SecondRoundAgreesWithNumpy)
{
    if (!fs::exists("/usr/bin/python3") || std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-numpy is not installed";
    const PrintedFrame frame;
    Made<CZR_NuboDeviceOrvane> orvane;
    Attach(orvane, frame, CZR_NuboDeviceOrvane::kTorrin3);
    ASSERT_TRUE(orvane.ReadRegMarks(&marks));
    std::ostringstream script;
    script.precision(17);
    auto list = [&](const char* name, const std::vector<PointD>& points) {
        script << name << " = [";
        for (const PointD& p : points)
            script << "(" << p.x << "," << p.y << "),";
        script << "]\n";
    };
    list("top", orvane.sidePointsTop);
    list("bottom", orvane.sidePointsBottom);
    list("left", orvane.sidePointsLeft);
    list("right", orvane.sidePointsRight);
    script << "import numpy as np\n"
              "def across(side):\n"
              "    a = np.array(side); return np.polyfit(a[:,0], a[:,1], 1)\n"
              "def along(side):\n"
              "    a = np.array(side); return np.polyfit(a[:,1], a[:,0], 1)\n"
              "def meet(h, v):\n"
              "    (m, k), (n, j) = h, v\n"
              "    y = (m * j + k) / (1 - m * n); x = n * y + j\n"
              "    return x, y\n"
              "for h, v in ((bottom, right), (bottom, left), (top, right), (top, left)):\n"
              "    x, y = meet(across(h), along(v)); print('%.9f %.9f' % (x, y))\n";
    const fs::path folder = TestFolder();
    const fs::path file = folder / "frame_fit.py";
    WriteFileText(file, script.str());
    const std::string output = (folder / "frame_fit.txt").string();
    ASSERT_EQ(std::system(("/usr/bin/python3 " + file.string() + " > " + output).c_str()), 0);
    std::ifstream in(output);
    for (int i = 0; i < 4; ++i) {
        double x = 0.0, y = 0.0;
        ASSERT_TRUE(in >> x >> y) << i;
        EXPECT_NEAR(marks.measured[i].x, x, 1e-6) << i;
        EXPECT_NEAR(marks.measured[i].y, y, 1e-6) << i;
    }
    orvane.finder = nullptr;
}

// Scans that must fail, in bounded time, leaving the measured marks at (0, 0): a silent sensor, an
// endless reply that never ends with ";", replies without "MROK" or with too little after it, a number that is no number, a corner with no
// mark, readings that never move (sides without length) and a cancel.
TEST_F(MarkFrame, FailedScansLeaveNoMarks)
{
    struct Case {
        const char* name;
        std::string fixedReply; // empty: the printed frame answers
        bool silent;
        bool missingCorner;
        bool cancel;
        bool endless = false;
    };
    const Case cases[] = {
        {"silent sensor", "", true, false, false},
        {"endless reply without its end", "MROK123456789", false, false, false, true},
        {"no MROK", "MRNG12,34;", false, false, false},
        {"three characters after MROK", "MROK12;", false, false, false},
        {"not a number", "MROKab,cd;", false, false, false},
        {"corner C missing", "", false, true, false},
        {"readings that never move", "MROK5,5;", false, false, false},
        {"cancelled", "", false, false, true},
    };
    for (const Case& c : cases) {
        for (bool refined : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (refined ? " (TORRIN3)" : " (Saga ARMS)"));
            PrintedFrame frame;
            frame.missingCornerC = c.missingCorner;
            marks.measured[0] = {1, 1};
            Made<CZR_NuboDeviceSaga> saga;
            Made<CZR_NuboDeviceOrvane> orvane;
            CZR_NuboDeviceMarkFrameBodies& driver = refined ? static_cast<CZR_NuboDeviceMarkFrameBodies&>(orvane)
                                                            : static_cast<CZR_NuboDeviceMarkFrameBodies&>(saga);
            FakeSensor* sensor = refined ? Attach(orvane, frame, CZR_NuboDeviceOrvane::kTorrin3)
                                         : Attach(saga, frame, CZR_NuboDeviceSaga::kSagaArms);
            sensor->fixedReply = c.fixedReply;
            sensor->endless = c.endless;
            if (c.silent)
                sensor->fixedReply = "";
            progress.cancelRequested = c.cancel;
            driver.SetProgress(&progress);
            if (c.silent) {
                // Nothing ever comes back.
                struct Silent : FakeSensor {
                    using FakeSensor::FakeSensor;
                    [[nodiscard]] bool Read(uint8_t*, int, int* read) override
                    {
                        ++reads;
                        *read = 0;
                        return false;
                    }
                };
                finder.Hold(std::make_unique<Silent>(frame));
            }
            EXPECT_FALSE(driver.ReadRegMarks(&marks));
            for (const PointD& point : marks.measured) {
                EXPECT_EQ(point.x, 0.0);
                EXPECT_EQ(point.y, 0.0);
            }
            progress.cancelRequested = false;
            saga.finder = nullptr;
            orvane.finder = nullptr;
        }
    }
}

// The reply reader: "MROK" and two numbers, y first, blanks allowed; anything else fails.
TEST(MarkFrameReply, ParsesOnlyWellFormedReplies)
{
    struct Case {
        const char* reply;
        bool ok;
        int32_t y, x;
    };
    const Case cases[] = {
        {"MROK120,-40;", true, 120, -40}, {"xxMROK 7 , 9;", true, 7, 9}, {"MROK12,", false, 0, 0},
        {"MROK12;", false, 0, 0},        {"MROK99999999999,1;", false, 0, 0}, {"MRNG;", false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t y = 0, x = 0;
        EXPECT_EQ(CZR_NuboDeviceMarkFrameBodies::ParseSensorReply(c.reply, &y, &x), c.ok) << c.reply;
        if (c.ok) {
            EXPECT_EQ(y, c.y) << c.reply;
            EXPECT_EQ(x, c.x) << c.reply;
        }
    }
}

// A model of the Summa kind: its marks are the OPOS XY set, and it reads marks itself.
class SummaBrand : public ModelListBrand {
public:
    class Model : public CZR_NuboCutterSettings {
    public:
        explicit Model(CZR_NuboCutter* owner) : CZR_NuboCutterSettings(owner, u"SummaTest"), marks(owner) {}
        CZR_NuboRegMarksBase* GetRegMarks() override { return &marks; }
        CZR_NuboRegMarks_AutoScanSummaOposXY marks;
    };
    SummaBrand() : model(this)
    {
        model.ResetDefaults(CZR_NuboCutterSettings::kResetAll);
        model.feature_flags |= 1u;
    }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }
    Model model;
};

// A Summa print-and-cut job: the OPOS block (distances of the marks, size = mark size x 40) and the
// job start leave in one write before the paths; without marks the HP-GL job goes into a ".plt" file
// that hp2xx reads within the design's extent.
TEST_F(MarkFrame, SummaSendsItsOposBlockInOneWrite)
{
    SummaBrand summa;
    summa.model.command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
    auto& opos = summa.model.marks;
    opos.expected[0] = {0, 0};
    opos.expected[1] = {8000, 0};
    opos.expected[3] = {8000, 10000};
    opos.size = 5.0;
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(summa.model);
    Made<CZR_NuboDeviceSumma> driver;
    driver.script = SquareAndArc;
    RecordingTransport* recorder = Record(driver);
    driver.cutter = &summa;
    driver.SetRegMarkMode(true);
    ASSERT_TRUE(driver.CutJob(&summa.model, &progress));
    const std::string block = std::string("\x1b;@:SET SPECIAL_LOAD=OPOS_XY.SET MARKER_X_DIS=8000.") +
                              "SET MARKER_Y_DIS=10000.SET MARKER_X_SIZE=200.SET MARKER_Y_SIZE=200." +
                              "SET MARKER_X_N=2.LOAD_MARKERS.END.IN;PA;P0;";
    ASSERT_FALSE(recorder->sizes.empty());
    EXPECT_EQ(recorder->sizes[0], static_cast<int>(block.size()));
    EXPECT_EQ(recorder->bytes.substr(0, block.size()), block);
    EXPECT_NE(recorder->bytes.find("PU"), std::string::npos);

    // A vertical page exchanges the two distances.
    job.document.SetOrientation(kMatVertical, false);
    driver.document = &job.document;
    driver.outBuffer.clear();
    ASSERT_TRUE(driver.ReadRegMarks(&opos));
    EXPECT_NE(driver.outBuffer.find("X_DIS=10000.SET MARKER_Y_DIS=8000."), std::string::npos);
    driver.finder = nullptr;

    // To a file, no marks, no device.
    Made<CZR_NuboDeviceSumma> toFile;
    toFile.script = SquareAndArc;
    toFile.cutter = &summa;
    toFile.log = &log;
    const fs::path folder = TestFolder();
    const FilePath output = PathOf(folder / "summa");
    toFile.SetOutputFile(&output);
    ASSERT_TRUE(toFile.CutJob(&summa.model, &progress));
    std::ifstream plotFile(folder / "summa.plt", std::ios::binary);
    const std::string plot((std::istreambuf_iterator<char>(plotFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(plot.rfind("IN;PA;P0;", 0), 0u);
    ExpectPlotExtent(plot, 100, 100, 2414, 1100);
    EXPECT_EQ(progress.texts.back(), 816);
}

// DMPL on Summa: a second pen-up to the same point writes nothing; flex-cut is selected once.
TEST_F(MarkFrame, SummaDmplPenUpsAndFlexCut)
{
    Made<CZR_NuboDeviceSumma> driver;
    RecordingTransport* recorder = Record(driver);
    driver.hpglDialect = false;
    driver.PenUp(10, 20);
    driver.PenUp(10, 20);
    driver.SetActionFlexCut();
    driver.SetActionFlexCut();
    driver.PenDown(500, 20);
    driver.Flush();
    EXPECT_EQ(recorder->bytes, "U10,20 P6 D500,20 ");
    driver.hpglDialect = true;
    recorder->bytes.clear();
    driver.PenUp(10, 20);
    driver.PenUp(10, 20);
    EXPECT_EQ(recorder->bytes, "PU10,20;PU10,20;");
    driver.finder = nullptr;
}

// One job per Orvane family and the Saga models, byte for byte: start text, pen commands (a
// pen-down within one unit dropped on Orvane), the end by the after-cut setting.
TEST_F(MarkFrame, JobStreams)
{
    struct Case {
        const char* name;
        bool saga;
        int32_t model;
        std::string expected;
    };
    const std::string h = "PU100,100;PD1100,100;PD1100,1100;PD100,1100;PD100,100;PU2000,100;PD2293,222;PD2414,515;";
    const std::string d = "U100,100 D1100,100 D1100,1100 D100,1100 D100,100 U2000,100 D2293,222 D2414,515 ";
    const std::string a = "U100,100;D1100,100;D1100,1100;D100,1100;D100,100;U2000,100;D2293,222;D2414,515;";
    const Case cases[] = {
        {"Copam (H)", false, 0, "IN;PA;PU;" + h + "PU0,0;PG;"},
        {"Lazora I (D1)", false, 1, ";:H A L0 ECN U " + d + "U0,0 U F @ "},
        {"Lazora II (S)", false, 2, ";:H A L0 ECN U " + h + "PU0,0;!PG;"},
        {"Lazora III (D3)", false, 3, "IN;PA;" + d + "U0,0 U F @ "},
        {"MH (D)", false, 4, ";:H A L0 ECN U " + d + "U0,0 U F @ "},
        {"SC2 (A)", false, 7, "IN;PA;" + a + "U0,0;@;"},
        {"TC (T)", false, 9, ";:H A L0 ECN U " + h + "PU0,0;!PG;"},
        {"TORRIN3 (H)", false, 12, "IN;PA;PU;" + h + "PU0,0;PG;"},
        {"Saga", true, CZR_NuboDeviceSaga::kSaga, ";:H A L0 ECN U " + h + "PU0,0;!PG;"},
        {"Saga ARMS", true, CZR_NuboDeviceSaga::kSagaArms, "IN;" + h + "PU0,0;!PG;"},
    };
    // Room for every Orvane model position.
    ModelListBrand wide(16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wide.current_model = c.model;
        MarkedModel& model = wide.Model();
        model.aftercut = CZR_NuboCutterSettings::kAfterCutRewind;
        job.Fill(model);
        std::unique_ptr<CZR_NuboDeviceHpglBodies> driver;
        if (c.saga) {
            auto* saga = new Made<CZR_NuboDeviceSaga>;
            saga->script = SquareAndArc;
            driver.reset(saga);
        } else {
            auto* orvane = new Made<CZR_NuboDeviceOrvane>;
            orvane->script = SquareAndArc;
            driver.reset(orvane);
        }
        RecordingTransport* recorder = Record(*driver);
        driver->cutter = &wide;
        ASSERT_TRUE(driver->CutJob(&model, &progress));
        EXPECT_EQ(driver->status, 0);
        EXPECT_EQ(recorder->bytes, c.expected);
        driver->finder = nullptr;
    }
}

// Orvane's sending rules: Lazora III and SC2 gather pen commands into 1024-byte writes, the others
// write each at once in 64-byte pieces; TC remembers the head position on an end that asks for it
// and the next print-and-cut job starts from there; "TB25" carries the frame by the page's turn.
TEST_F(MarkFrame, OrvaneSendingRules)
{
    Made<CZR_NuboDeviceOrvane> driver;
    RecordingTransport* recorder = Record(driver);
    brand.current_model = CZR_NuboDeviceOrvane::kLazora3;
    driver.chunkSize = 1024;
    driver.bufferOutput = 1;
    for (int i = 0; i < 100; ++i)
        driver.PenUp(10000 + i, 10000);
    EXPECT_EQ(recorder->sizes, (std::vector<int>{1024}));
    driver.Flush();
    EXPECT_EQ(recorder->sizes.size(), 2u);
    EXPECT_EQ(recorder->bytes.size(), 100u * 13u); // "U10000,10000 "

    recorder->sizes.clear();
    brand.current_model = 0;
    driver.chunkSize = 64;
    driver.bufferOutput = 0;
    driver.PenUp(1, 2);
    EXPECT_EQ(recorder->sizes, (std::vector<int>{6})); // "PU1,2;"
    driver.PenDown(2, 3);
    driver.PenDown(3, 4); // one unit away: dropped
    driver.PenDown(5, 4);
    EXPECT_EQ(driver.penDownCount, 2);

    // TC: flag 2 writes nothing and remembers the position.
    brand.current_model = CZR_NuboDeviceOrvane::kTC;
    recorder->bytes.clear();
    driver.commandsBegun = 1;
    driver.lastX = 700;
    driver.lastY = 300;
    driver.EndCommands(2);
    EXPECT_EQ(recorder->bytes, "");
    EXPECT_EQ(driver.jogPositionX, 700);
    EXPECT_EQ(driver.jogPositionY, 300);

    // Lazora III: the cutter searches its marks.
    brand.current_model = CZR_NuboDeviceOrvane::kLazora3;
    CZR_NuboRegMarks marks(&brand);
    marks.expected[0] = {0, 0};
    marks.expected[1] = {8000, 0};
    marks.expected[3] = {8000, 10000};
    driver.document = &job.document;
    for (int32_t orientation : {kMatHorizontal, kMatVertical}) {
        job.document.SetOrientation(orientation, false);
        recorder->bytes.clear();
        EXPECT_TRUE(driver.ReadRegMarks(&marks));
        EXPECT_EQ(recorder->bytes, orientation == kMatVertical ? "TB25,8000,10000;CT1;" : "TB25,10000,8000;CT1;");
    }

    // A cutter that takes nothing: the flush gives up after its bounded retries, status 10.
    recorder->take = 0;
    recorder->sizes.clear();
    driver.PenUp(7, 7);
    EXPECT_EQ(driver.status, CZR_NuboDevice::kStatusWriteFailed);
    EXPECT_LE(recorder->sizes.size(), size_t(CZR_NuboDeviceHpgl::kWriteRetries) + 1);
    EXPECT_TRUE(driver.outBuffer.empty());
    recorder->take = -1;
    driver.finder = nullptr;
}

} // namespace

} // namespace unity_MarkFrameDriverTest
