// The brand drivers built on the shared HPGL bodies: the bytes a job puts on a serial line per
// brand and model, the files of the brands that can write one, the texts in which the brands
// differ, the Janome pacing over Bluetooth LE and its mark exchange with hostile cutters, the
// Silver Bullet tools and cross, and every brand of the catalogue making its own driver.

#include "core/AppFolders.h"
#include "cutters/brands/BrandTable.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "cutters/brands/CutterBrands.h"
#include "devices/drivers/DriverMakers.h"
#include "devices/drivers/NuboDeviceJanome.h"
#include "devices/drivers/NuboDeviceLiyu.h"
#include "devices/drivers/NuboDeviceMorlin.h"
#include "devices/drivers/NuboDeviceRabbit.h"
#include "devices/drivers/NuboDeviceSecabo.h"
#include "devices/drivers/NuboDeviceSignMax.h"
#include "devices/drivers/NuboDeviceSilverBullet.h"
#include "devices/drivers/NuboDeviceSumma.h"
#include "devices/drivers/NuboDeviceTavix.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <cxxabi.h>
#include <filesystem>
#include <functional>
#include <memory>

namespace unity_BrandDriverTest {

namespace fs = std::filesystem;

namespace {

const std::string kHpglBody = "PU100,100;PD1100,100;PD1100,1100;PD100,1100;PD100,100;"
                              "PU2000,100;PD2293,222;PD2414,515;";
const std::string kDmplBody = "U100,100 D1100,100 D1100,1100 D100,1100 D100,100 "
                              "U2000,100 D2293,222 D2414,515 ";
const std::string kShortBody = "U100,100;D1100,100;D1100,1100;D100,1100;D100,100;"
                               "U2000,100;D2293,222;D2414,515;";

// A finder whose transport counts as Bluetooth LE when asked, and that can hold it in a printer
// slot instead.
class SlotFinder : public HandFinder {
public:
    bool HasBluetoothLE() const override { return ble; }
    void HoldIn(Slot slot) { Store(slot, std::make_unique<RecordingTransport>()); }
    bool ble = false;
};

using BrandDrivers = HpglDriverTest;

std::string Demangled(const std::type_info& type)
{
    int failed = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &failed);
    std::string text = failed == 0 && name ? name : type.name();
    std::free(name);
    return text;
}

} // namespace

// One job per brand and model kind over a pseudo-terminal, byte for byte, with the log file the
// job writes.
TEST_F(BrandDrivers, JobsOverASerialLineByteForByte)
{
    struct Case {
        const char* name;
        std::function<CZR_NuboDevice*()> make;
        int position;
        int32_t language;
        std::string expected;
        const char* logName; // null: the driver keeps no log file of its own
    };
    auto made = [](auto* driver) {
        driver->script = SquareAndArc;
        return static_cast<CZR_NuboDevice*>(driver);
    };
    const int32_t hpgl = CZR_NuboCutterSettings::kLanguageHpgl, dmpl = CZR_NuboCutterSettings::kLanguageDmpl;
    const std::string focusDmpl = ";:H A L0 ECN U  U100,100 D1100,100 ,1100,1100 ,100,1100 ,100,100"
                                  " U2000,100 D2293,222 ,2414,515 U0,0 U F @ ";
    const Case cases[] = {
        {"Tavix", [&] { return made(new Made<CZR_NuboDeviceTavix>); }, 0, hpgl,
         "IN;PA;SP0;AB;" + kHpglBody + "PU0,0;PG;", "NUBO_Tavix.txt"},
        {"i-Vorn", [&] { return made(new Made<CZR_NuboDeviceTavixIVorn>); }, 0, hpgl,
         "\x1b.R99:IN;PA;SP0;AB;" + kHpglBody + "PG;", "NUBO_TavixiVorn.txt"},
        {"Janome", [&] { return made(new Made<CZR_NuboDeviceJanome>); }, 0, dmpl,
         ";:H A L0 ECN U U-100,100;D-1100,100 ,-1100,1100 ,-100,1100 ,-100,100 U-2000,100;D-2293,222 ,-2414,515 "
         "U0,0;!PG;",
         nullptr},
        {"Kovari", [&] { return made(new Made<CZR_NuboDeviceKovari>); }, 0, dmpl,
         ";:H A L0 ECN U U100,100;D1100,100 ,1100,1100 ,100,1100 ,100,100 U2000,100;D2293,222 ,2414,515 "
         "U0,0;!PG;",
         nullptr},
        {"Liyu", [&] { return made(new Made<CZR_NuboDeviceLiyu>); }, 0, hpgl,
         "IN;PA;PU;" + kHpglBody + "PU0,0;!PG;", "NUBO_Orvane.txt"},
        {"VicSign", [&] { return made(new Made<CZR_NuboDeviceVicSign>); }, 0, hpgl,
         "IN;PA;PU;" + kHpglBody + "PU0,0;!PG;", "NUBO_Orvane.txt"},
        {"Redsail", [&] { return made(new Made<CZR_NuboDeviceRedsail>); }, 0, hpgl,
         "IN;PA;PU;" + kHpglBody + "PU0,0;PG;", "NUBO_Orvane.txt"},
        {"SignMax", [&] { return made(new Made<CZR_NuboDeviceSignMax>); }, 0, hpgl,
         "IN;PA;PU;" + kHpglBody + "PU0,0;PG;", "NUBO_Orvane.txt"},
        {"Rheinstern", [&] { return made(new Made<CZR_NuboDeviceRheinstern>); }, 0, hpgl,
         "IN;PA;PU;" + kHpglBody + "PU0,0;PG;", nullptr},
        {"MasterDodizOdater DMPL", [&] { return made(new Made<CZR_NuboDeviceMasterDodizOdater>); }, 0, dmpl,
         ";:H A L0 ECN U V10 " + kDmplBody + "U0,0 U F @ ", nullptr},
        {"MasterDodizOdater HP-GL", [&] { return made(new Made<CZR_NuboDeviceMasterDodizOdater>); }, 0, hpgl,
         "IN;PA;" + kHpglBody + "PU0,0;PG;", nullptr},
        {"Ramtin DMPL", [&] { return made(new Made<CZR_NuboDeviceRamtin>); }, 0, dmpl,
         ";:H A L0 ECN U V10 " + kDmplBody + "U0,0 U F @ ", nullptr},
        {"Ramtin HP-GL", [&] { return made(new Made<CZR_NuboDeviceRamtin>); }, 0, hpgl,
         "IN;PA;" + kHpglBody + "PU0,0;!PG;", nullptr},
        {"Mutoh", [&] { return made(new Made<CZR_NuboDeviceMutoh>); }, 0, hpgl,
         "IN;PA;SP0;" + kHpglBody + "PU0,0; PU;PG;", "NUBO_Mutoh.txt"},
        {"Morlin", [&] { return made(new Made<CZR_NuboDeviceMorlin>); }, 0, dmpl,
         ";:H A L0 ECN U;" + kShortBody + "U0,0; U @;", "NUBO_Tenneth.txt"},
        {"Tenneth", [&] { return made(new Made<CZR_NuboDeviceTenneth>); }, 0, dmpl,
         ";:H A L0 ECN U;" + kShortBody + "U0,0; U @;", "NUBO_Tenneth.txt"},
        {"FocusBinding HP-GL", [&] { return made(new Made<CZR_NuboDeviceFocusBinding>); }, 0, hpgl,
         "IN;PA;" + kHpglBody + "PU0,0;!PG;", nullptr},
        {"FocusBinding DMPL", [&] { return made(new Made<CZR_NuboDeviceFocusBinding>); }, 0, dmpl, focusDmpl, nullptr},
        {"FocusBinding other language", [&] { return made(new Made<CZR_NuboDeviceFocusBinding>); }, 0, 0,
         "IN;PA;" + kHpglBody + "PU0,0;!PG;", nullptr},
        {"PlotterGeneric position 0", [&] { return made(new Made<CZR_NuboDevicePlotterGeneric>); }, 0, dmpl,
         "IN;PA;" + kHpglBody + "PU0,0;!PG;", nullptr},
        {"PlotterGeneric position 1", [&] { return made(new Made<CZR_NuboDevicePlotterGeneric>); }, 1, hpgl,
         focusDmpl, nullptr},
        {"GerCutter", [&] { return made(new Made<CZR_NuboDeviceGerCutter>); }, 0, hpgl,
         ";:H A L0 ECN U " + kHpglBody + "PU0,0;;!PG;", nullptr},
        {"PowerCut", [&] { return made(new Made<CZR_NuboDevicePowerCut>); }, 0, hpgl,
         "IN;PA;PU;" + kHpglBody + "PU0,0;PU;PG;", "NUBO_PowerCut.txt"},
        {"Rabbit", [&] { return made(new Made<CZR_NuboDeviceRabbit>); }, 0, dmpl,
         ";:H A L0 ECN U U100,100 D1100,100,1100,1100,100,1100,100,100 U2000,100 D2293,222,2414,515 U0,0  U F @ ",
         nullptr},
        {"Refine", [&] { return made(new Made<CZR_NuboDeviceRefine>); }, 0, dmpl,
         ";:H A L0 ECN U " + kDmplBody + "U0,0 U F @ ", "NUBO_Refine.txt"},
        {"Secabo CIII", [&] { return made(new Made<CZR_NuboDeviceSecabo>); }, 0, dmpl,
         ";:H A L0 ECN U " + kShortBody + "U0,0;!PG;", "NUBO_Secabo.txt"},
        {"Secabo CIV", [&] { return made(new Made<CZR_NuboDeviceSecabo>); }, 1, hpgl,
         "IN;PA;PU;" + kHpglBody + "PU0,0;PG;", "NUBO_Secabo.txt"},
        {"Seiki", [&] { return made(new Made<CZR_NuboDeviceSeiki>); }, 0, hpgl,
         ";:H A L0 ECN U " + kHpglBody + "PU0,0;!PG;", nullptr},
        {"Vinyl Express Lynx", [&] { return made(new Made<CZR_NuboDeviceVinylExpress>); }, 0, hpgl,
         "IN;PA;" + kHpglBody + "PU0,0;PG;", "NUBO_VinylExpress.txt"},
        {"Vinyl Express Q", [&] { return made(new Made<CZR_NuboDeviceVinylExpress>); }, 1, hpgl,
         "IN;PA;" + kHpglBody + "PU0,0;!PG;", "NUBO_VinylExpress.txt"},
        {"Silver Bullet", [&] { return made(new Made<CZR_NuboDeviceSilverBullet>); }, 0, hpgl,
         ";:H A L0 ECN U PA;" + kShortBody + "U0,0;!PG;", "NUBO_SilverBullet.txt"},
        {"Platinum Pro", [&] { return made(new Made<CZR_NuboDeviceSilverBullet>); }, 1, hpgl,
         "IN;PA;" + kShortBody + "U2414,515;SP1;U0,0;!PG;", "NUBO_SilverBullet.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        MarkedModel& model = SerialModel(pty, c.position, c.language);
        log.SetPath(PathOf(TestFolder() / "NUBO_Start.txt"));
        std::unique_ptr<CZR_NuboDevice> driver(c.make());
        driver->cutter = &brand;
        driver->log = &log;
        ASSERT_TRUE(driver->CutJob(&model, &progress));
        EXPECT_EQ(driver->status, 0);
        EXPECT_EQ(pty.ReadUntilQuiet(200), c.expected);
        EXPECT_EQ(fs::path(log.GetPath().GetNativePath()).filename().string(),
                  c.logName ? c.logName : "NUBO_Start.txt");
        progress.texts.clear();
    }
}

// A Tavix job reaches a TCP cutter on this machine unchanged.
TEST_F(BrandDrivers, TavixJobOverTcp)
{
    MarkedModel& model = brand.Model();
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    const std::string expected = "IN;PA;SP0;AB;" + kHpglBody + "PU0,0;PG;";
    LocalTcpCutter tcp(expected.size(), "");
    ASSERT_NE(tcp.Port(), 0);
    model.connection_type = kConnectionTcp;
    model.ports[CZR_NuboCutterSettings::PORT_TCPIP].path.Assign(u"127.0.0.1");
    model.comm_params.networkPort = tcp.Port();
    Made<CZR_NuboDeviceTavix> driver;
    driver.cutter = &brand;
    driver.script = SquareAndArc;
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    EXPECT_EQ(tcp.Received(), expected);
}

// A Tenneth print-and-cut job starts from the mark frame's corner only on the model whose marks
// are scanned (TENETH-A); TENETH-L keeps the origin the job was given.
TEST_F(BrandDrivers, TennethOriginFromTheMarksOnlyForScannedMarks)
{
    std::unique_ptr<CZR_NuboCutter> tenneth = CreateBrand("Tenneth");
    ASSERT_TRUE(tenneth);
    job.document.SetOrientation(kMatHorizontal, false);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        tenneth->SetCurrentModelIndex(index);
        CZR_NuboRegMarksBase* marks = tenneth->GetCurrentSettings()->GetRegMarks();
        ASSERT_NE(marks, nullptr);
        marks->bounds_top = 1.0;
        CZR_NuboDeviceTenneth driver;
        driver.cutter = tenneth.get();
        driver.document = &job.document;
        driver.regMarkMode = 1;
        driver.originX = driver.originY = 77;
        driver.AdjustOriginForMarks();
        if (index == 0) {
            EXPECT_EQ(driver.originY, 77);
        } else {
            EXPECT_EQ(driver.originY, -TruncateToDevice(tenneth->DocToDeviceY(96.0)));
        }
    }
}

// The Tavix start text carries the scaled speed and force; in print-and-cut the mark commands
// that the mark search queued go before it. An i-Vorn file job leaves out the speed and opens
// with the begin text at once.
TEST_F(BrandDrivers, TavixStartTexts)
{
    MarkedModel& model = brand.Model();
    model.use_software_speedforce = true;
    model.tool.speed = 10;
    model.tool.pressure = 20;
    CZR_NuboRegMarks marks(&brand);
    marks.size = 10.0;
    marks.expected[0] = {1000, 1000};
    marks.expected[1] = {9000, 1000};
    marks.expected[3] = {9000, 7000};
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    {
        Made<CZR_NuboDeviceTavix> driver;
        RecordingTransport* recorder = Record(driver);
        driver.script = SquareAndArc;
        ASSERT_TRUE(driver.CutJob(&model, &progress));
        EXPECT_EQ(recorder->bytes.rfind("IN;PA;SP0;VS30;FS100;AB;PU", 0), 0u) << recorder->bytes;
        driver.finder = nullptr;
    }
    {
        Made<CZR_NuboDeviceTavix> driver;
        RecordingTransport* recorder = Record(driver);
        driver.script = SquareAndArc;
        driver.SetRegMarkMode(true);
        ASSERT_TRUE(driver.ReadRegMarks(&marks));
        ASSERT_TRUE(driver.CutJob(&model, &progress));
        // The mark size is 10 mm of 1016 units per inch; the marks lie 8000 by 6000 apart.
        EXPECT_EQ(recorder->bytes.rfind("\x1b.D4;0;0;400:\x1b.D1;8000;6000:IN;PA;SP0;", 0), 0u) << recorder->bytes;
        driver.finder = nullptr;
    }
    {
        Made<CZR_NuboDeviceTavixIVorn> driver;
        Record(driver);
        driver.script = SquareAndArc;
        const fs::path folder = TestFolder();
        FilePath output = PathOf(folder / "ivorn.job");
        driver.SetOutputFile(&output);
        ASSERT_TRUE(driver.CutJob(&model, &progress));
        const std::string plot = ReadFileText(folder / "ivorn.plt");
        EXPECT_EQ(plot.rfind("IN;PA;SP0;AB;PU", 0), 0u) << plot;
        driver.finder = nullptr;
    }
}

// The i-Vorn's mark commands, byte for byte: the second origin goes first when the mark set has
// one (its distances across, then along), then the mark size and the mark spacing.
TEST_F(BrandDrivers, IVornMarkCommandsByteForByte)
{
    CZR_NuboRegMarks marks(&brand);
    marks.size = 10.0;
    marks.expected[0] = {1000, 1000};
    marks.expected[1] = {9000, 1000};
    marks.expected[3] = {9000, 7000};
    job.document.SetOrientation(kMatHorizontal, false);
    const struct {
        bool secondOrigin;
        const char* expected;
    } cases[] = {
        {false, "\x1b.R99:\x1b.D4;0;0;400:\x1b.D1;8000;6000:"},
        // 25.4 mm and 50.8 mm are 1016 and 2032 units.
        {true, "\x1b.R99:\x1b.D2;8000;6000;2032;1016:\x1b.D4;0;0;400:\x1b.D1;8000;6000:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondOrigin);
        marks.second_origin = c.secondOrigin;
        marks.second_origin_x = 25.4;
        marks.second_origin_y = 50.8;
        Made<CZR_NuboDeviceTavixIVorn> driver;
        RecordingTransport* recorder = Record(driver);
        driver.document = &job.document;
        ASSERT_TRUE(driver.ReadRegMarks(&marks));
        driver.Flush();
        EXPECT_EQ(recorder->bytes, c.expected);
        driver.finder = nullptr;
    }
}

// The i-Vorn's print-and-cut origin is the mark set's reference point with the axes exchanged;
// while the first tool's origin switch is on, the model's second origin pair comes off it, also
// outside print-and-cut.
TEST_F(BrandDrivers, IVornOriginFromTheMarksAndTheSecondOrigin)
{
    MarkedModel& model = brand.Model();
    model.marks.ref_x = 0.5; // 508 units
    model.marks.ref_y = 1.0; // 1016 units
    model.second_origin_offset_x = 100;
    model.second_origin_offset_y = 50;
    const struct {
        bool regMarks;
        bool originSwitch;
        int32_t x, y;
    } cases[] = {
        {true, false, -1016, -508},
        {true, true, -1116, -558},
        {false, false, 77, 77},
        {false, true, -23, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.regMarks << c.originSwitch);
        model.tool.auto_blade = c.originSwitch;
        Made<CZR_NuboDeviceTavixIVorn> driver;
        driver.cutter = &brand;
        driver.regMarkMode = c.regMarks ? 1 : 0;
        driver.originX = driver.originY = 77;
        driver.AdjustOriginForMarks();
        EXPECT_EQ(driver.originX, c.x);
        EXPECT_EQ(driver.originY, c.y);
    }
}

// A whole i-Vorn print-and-cut job, byte for byte: the mark commands the search queued, the begin
// text, and the design moved so that the marks' cross is the cutter's origin.
TEST_F(BrandDrivers, IVornPrintAndCutJobByteForByte)
{
    MarkedModel& model = brand.Model();
    model.marks.ref_x = 0.5; // 508 units across, 1016 along
    model.marks.ref_y = 1.0;
    CZR_NuboRegMarks marks(&brand);
    marks.size = 10.0;
    marks.expected[0] = {1000, 1000};
    marks.expected[1] = {9000, 1000};
    marks.expected[3] = {9000, 7000};
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    Made<CZR_NuboDeviceTavixIVorn> driver;
    RecordingTransport* recorder = Record(driver);
    driver.script = SquareAndArc;
    driver.SetRegMarkMode(true);
    ASSERT_TRUE(driver.ReadRegMarks(&marks));
    ASSERT_TRUE(driver.CutJob(&model, &progress));
    const std::string body = "PU-916,-408;PD84,-408;PD84,592;PD-916,592;PD-916,-408;"
                             "PU984,-408;PD1277,-286;PD1398,7;";
    EXPECT_EQ(recorder->bytes, "\x1b.R99:\x1b.D4;0;0;400:\x1b.D1;8000;6000:IN;PA;SP0;AB;" + body + "PG;");
    driver.finder = nullptr;
}

// The brands that can write their job to a ".plt" file look for no cutter, and an outside
// HP-GL reader finds the fixture's extent in what they wrote.
TEST_F(BrandDrivers, PlotFilesReadBackInAnOutsideReader)
{
    struct Case {
        const char* name;
        std::function<CZR_NuboDevice*()> make;
    };
    auto made = [](auto* driver) {
        driver->script = SquareAndArc;
        return static_cast<CZR_NuboDevice*>(driver);
    };
    const Case cases[] = {
        {"Tavix", [&] { return made(new Made<CZR_NuboDeviceTavix>); }},
        {"i-Vorn", [&] { return made(new Made<CZR_NuboDeviceTavixIVorn>); }},
        {"Mutoh", [&] { return made(new Made<CZR_NuboDeviceMutoh>); }},
    };
    MarkedModel& model = brand.Model();
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    const fs::path folder = TestFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZR_NuboDevice> driver(c.make());
        HandFinder none;
        driver->cutter = &brand;
        driver->finder = &none;
        fs::remove(folder / "brand.plt");
        FilePath output = PathOf(folder / "brand.job");
        driver->SetOutputFile(&output);
        ASSERT_TRUE(driver->CutJob(&model, &progress));
        driver->finder = nullptr;
        const std::string plot = ReadFileText(folder / "brand.plt");
        ASSERT_NE(plot.find("PD2414,515;"), std::string::npos) << plot;
        ExpectPlotExtent(plot, 100, 100, 2414, 1100);
    }
}

// The pen writers' rules: coordinates each brand never sends negative, points it rounds, and
// the X axis that Janome mirrors and Kovari does not.
TEST_F(BrandDrivers, PenWriterRules)
{
    brand.Model().command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
    {
        Made<CZR_NuboDeviceMasterDodizOdater> driver;
        RecordingTransport* recorder = Record(driver);
        driver.FindDevice();
        driver.PenUp(-5, 10);
        driver.PenDown(3, 4);
        driver.PenDown(3, 4);
        EXPECT_EQ(recorder->bytes, "PU0,10;PD3,4;PD3,4;");
        driver.finder = nullptr;
    }
    {
        Made<CZR_NuboDeviceRamtin> driver;
        RecordingTransport* recorder = Record(driver);
        brand.Model().command_lang = CZR_NuboCutterSettings::kLanguageDmpl;
        driver.FindDevice();
        driver.PenUp(-7, -1);
        driver.PenDown(-3, 4);
        EXPECT_EQ(recorder->bytes, "U0,0 D0,4 ");
        brand.Model().command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
        driver.finder = nullptr;
    }
    {
        EXPECT_EQ(CZR_NuboDeviceLiyu::PathCoordinate(-1.7), -1);
        EXPECT_EQ(CZR_NuboDeviceLiyu::PathCoordinate(2.4), 2);
        Made<CZR_NuboDeviceLiyu> driver;
        RecordingTransport* recorder = Record(driver);
        driver.PenUp(0, 0);
        driver.PenDown(10, 10);
        driver.PenDown(11, 11); // one unit away: dropped
        driver.PenDown(11, 12); // two in y: sent
        EXPECT_EQ(recorder->bytes, "PU0,0;PD10,10;PD11,12;");
        driver.finder = nullptr;
    }
    for (bool kovari : {false, true}) {
        SCOPED_TRACE(kovari ? "Kovari" : "Janome");
        std::unique_ptr<CZR_NuboDeviceJanome> driver(kovari ? new CZR_NuboDeviceKovari : new CZR_NuboDeviceJanome);
        RecordingTransport* recorder = Record(*driver);
        driver->PenUp(100, 50);
        driver->PenDown(200, 50);
        driver->PenDown(300, 60);
        driver->Flush();
        EXPECT_EQ(recorder->bytes, kovari ? "U100,50;D200,50 ,300,60 " : "U-100,50;D-200,50 ,-300,60 ");
        driver->finder = nullptr;
    }
}

// The end texts in which the brands differ.
TEST_F(BrandDrivers, EndTexts)
{
    {
        SCOPED_TRACE("PowerCut flag 2 keeps the position");
        Made<CZR_NuboDevicePowerCut> driver;
        RecordingTransport* recorder = Record(driver);
        driver.BeginCommands();
        driver.PenUp(300, 400);
        recorder->bytes.clear();
        driver.EndCommands(2);
        EXPECT_EQ(recorder->bytes, "PG;");
        EXPECT_EQ(driver.jogPositionX, 300);
        EXPECT_EQ(driver.jogPositionY, 400);
        driver.finder = nullptr;
    }
    for (bool rheinstern : {false, true}) {
        SCOPED_TRACE(rheinstern ? "Rheinstern nothing after the cut" : "Redsail nothing after the cut");
        MarkedModel& model = brand.Model();
        model.aftercut = CZR_NuboCutterSettings::kAfterCutNothing;
        job.document.SetOrientation(kMatHorizontal, false);
        job.Fill(model);
        std::unique_ptr<CZR_NuboDeviceRedsail> driver;
        if (rheinstern)
            driver = std::make_unique<Made<CZR_NuboDeviceRheinstern>>();
        else
            driver = std::make_unique<Made<CZR_NuboDeviceRedsail>>();
        RecordingTransport* recorder = Record(*driver);
        ASSERT_TRUE(driver->CutJob(&model, &progress));
        EXPECT_EQ(recorder->bytes, "IN;PA;PU;;PG;");
        model.aftercut = CZR_NuboCutterSettings::kAfterCutRewind;
        driver->finder = nullptr;
    }
}

// Mutoh's cutter finds the marks from two escape-framed commands: the mark size (10 mm is 400
// units) and the distances along the feed and across.
TEST_F(BrandDrivers, MutohMarkCommands)
{
    CZR_NuboRegMarks marks(&brand);
    marks.size = 10.0;
    marks.expected[0] = {1000, 1000};
    marks.expected[1] = {9000, 1000};
    marks.expected[3] = {9000, 7000};
    Made<CZR_NuboDeviceMutoh> driver;
    RecordingTransport* recorder = Record(driver);
    ASSERT_TRUE(driver.ReadRegMarks(&marks));
    EXPECT_EQ(recorder->bytes, "\x1b" "D4;0;0;400:\x1b" "D1;8000;6000:");
    EXPECT_TRUE(driver.ReadRegMarksResult(&marks));
    driver.finder = nullptr;
}

// Morlin writes in pieces of 480 bytes through a print queue and of 96 through a USB printer;
// Summa, which runs the same job, keeps its 64-byte pieces on both.
TEST_F(BrandDrivers, MorlinPiecesFollowThePrinterPort)
{
    struct Case {
        bool summa;
        CZR_NuboUsb_Base::Slot slot;
        int32_t chunk;
    };
    for (const Case& c :
         {Case{false, CZR_NuboUsb_Base::SlotPrinterRaw, 480}, Case{false, CZR_NuboUsb_Base::SlotUsbPrinter, 96},
          Case{true, CZR_NuboUsb_Base::SlotPrinterRaw, 64}, Case{true, CZR_NuboUsb_Base::SlotUsbPrinter, 64}}) {
        SCOPED_TRACE(std::string(c.summa ? "Summa " : "Morlin ") + std::to_string(c.chunk));
        MarkedModel& model = brand.Model();
        job.document.SetOrientation(kMatHorizontal, false);
        job.Fill(model);
        std::unique_ptr<CZR_NuboDeviceHpglBodies> driver;
        if (c.summa) {
            auto* summa = new Made<CZR_NuboDeviceSumma>;
            summa->script = SquareAndArc;
            driver.reset(summa);
        } else {
            auto* morlin = new Made<CZR_NuboDeviceMorlin>;
            morlin->script = SquareAndArc;
            driver.reset(morlin);
        }
        SlotFinder printer;
        printer.HoldIn(c.slot);
        driver->cutter = &brand;
        driver->finder = &printer;
        ASSERT_TRUE(driver->CutJob(&model, &progress));
        EXPECT_EQ(driver->chunkSize, c.chunk);
        driver->finder = nullptr;
    }
}

// The Platinum Pro begins with its speed for 300 mm/s in one write; changing tools after a cut
// lifts the knife at the last point first. The Silver Bullet has one holder and sends nothing.
TEST_F(BrandDrivers, SilverBulletToolsAndBegin)
{
    brand.ladderSpeed = true;
    for (int position : {1, 0}) {
        SCOPED_TRACE(position);
        brand.current_model = position;
        Made<CZR_NuboDeviceSilverBullet> driver;
        RecordingTransport* recorder = Record(driver);
        driver.BeginCommands();
        EXPECT_EQ(recorder->sizes.size(), 1u);
        EXPECT_EQ(recorder->bytes, position == 1 ? "IN;PA;US67;" : ";:H A L0 ECN U PA;US67;");
        recorder->bytes.clear();
        driver.PenUp(10, 10);
        driver.PenDown(500, 10);
        recorder->bytes.clear();
        driver.SelectTool(2);
        EXPECT_EQ(recorder->bytes, position == 1 ? "U500,10;SP3;" : "");
        driver.finder = nullptr;
    }
    brand.current_model = 0;
    brand.ladderSpeed = false;
}

// The Silver Bullet cross waits while the head travels home at the cross speed: from (3000, 4000)
// 125 mm at 300 mm/s, plus 4 s.
TEST_F(BrandDrivers, SilverBulletCrossWaitsForTheHead)
{
    brand.ladderSpeed = true;
    Made<CZR_NuboDeviceSilverBullet> driver;
    Record(driver);
    driver.lastX = 3000;
    driver.lastY = 4000;
    clock.sleeps.clear();
    ASSERT_TRUE(driver.DrawCalibrationCross());
    EXPECT_NE(std::find(clock.sleeps.begin(), clock.sleeps.end(), 4416), clock.sleeps.end());
    brand.ladderSpeed = false;
    driver.finder = nullptr;
}

// Vinyl Express: the Lynx test cut is one write, the other models' four; a transport that takes
// half of each write loses no byte.
TEST_F(BrandDrivers, VinylExpressTestsAndShortWrites)
{
    for (int position : {0, 1}) {
        brand.current_model = position;
        Made<CZR_NuboDeviceVinylExpress> driver;
        RecordingTransport* recorder = Record(driver);
        ASSERT_TRUE(driver.TestCut(&job.document));
        EXPECT_EQ(recorder->sizes.size(), position == 0 ? 1u : 4u);
        driver.finder = nullptr;
    }
    brand.current_model = 0;
    Made<CZR_NuboDeviceVinylExpress> driver;
    RecordingTransport* recorder = Record(driver);
    recorder->take = 3;
    driver.PenUp(100, 200);
    driver.PenDown(3000, 4000);
    EXPECT_EQ(recorder->bytes, "PU100,200;PD3000,4000;");
    EXPECT_EQ(driver.status, 0);
    driver.finder = nullptr;
}

namespace {

class JanomePacing : public HpglDriverTest {
protected:
    void SetUp() override
    {
        HpglDriverTest::SetUp();
        m_prefs = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs];
        CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs] = PathOf(TestFolder());
        fs::remove(TestFolder() / "BLE.txt");
    }
    void TearDown() override { CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs] = m_prefs; }

    // A Janome driver on a Bluetooth LE transport that records, paced from the cut speed.
    RecordingTransport* Connect(CZR_NuboDeviceJanome& driver, int32_t speed)
    {
        driver.cutter = &brand;
        ble.ble = true;
        RecordingTransport* recorder = ble.Hold(std::make_unique<RecordingTransport>());
        driver.finder = &ble;
        driver.cutSpeed = speed;
        EXPECT_TRUE(driver.FindDevice());
        driver.LoadBleSettings();
        return recorder;
    }

    SlotFinder ble;
    FilePath m_prefs;
};

} // namespace

// "BLE.txt" of "40;30;" sends 40-byte pieces 30 ms apart; then the spacing grows per flush and
// restarts once it passes 50 ms. Files that do not hold two sound numbers keep the defaults.
TEST_F(JanomePacing, SettingsFileSetsPiecesAndSpacing)
{
    WriteFileText(TestFolder() / "BLE.txt", "40;30;");
    CZR_NuboDeviceJanome driver;
    RecordingTransport* recorder = Connect(driver, 1);
    EXPECT_EQ(driver.pace3, 40);
    EXPECT_EQ(driver.pace2, 30);
    driver.outBuffer = std::string(100, 'x');
    clock.sleeps.clear();
    driver.FlushPaced(true, true);
    EXPECT_EQ(recorder->sizes, (std::vector<int>{40, 40, 20}));
    EXPECT_EQ(clock.sleeps, (std::vector<int>{30, 30}));
    // The base (19 - 1) / 9 = 2 to the growing power, plus the floor of 20.
    EXPECT_EQ(driver.pace2, 21);
    int previous = driver.pace2;
    bool restarted = false;
    for (int flush = 0; flush < 600 && !restarted; ++flush) {
        driver.FlushPaced(true, false);
        if (previous <= CZR_NuboDeviceJanome::kLongestSpacingMs) {
            EXPECT_GE(driver.pace2, previous);
        }
        restarted = previous > 50 && driver.pace2 == 21;
        previous = driver.pace2;
    }
    EXPECT_TRUE(restarted);
    driver.finder = nullptr;

    for (const char* text : {"0;0;", "-5;x;", "99999999999999999999;10;", "40 30", "600;10;", "40;5000;"}) {
        SCOPED_TRACE(text);
        WriteFileText(TestFolder() / "BLE.txt", text);
        CZR_NuboDeviceJanome other;
        Connect(other, 1);
        EXPECT_EQ(other.pace3, 20);
        EXPECT_EQ(other.pace2, 20);
        other.finder = nullptr;
    }
}

// A cut speed above 19 paces steadily with finite spacings.
TEST_F(JanomePacing, FastSpeedsPaceSteadily)
{
    CZR_NuboDeviceJanome driver;
    Connect(driver, 25);
    for (int flush = 0; flush < 50; ++flush) {
        driver.FlushPaced(true, false);
        EXPECT_TRUE(std::isfinite(driver.paceBase));
        EXPECT_EQ(driver.pace2, 21);
    }
    driver.finder = nullptr;
}

// Silent, garbage-spewing and endless cutters end the mark exchange of Janome and Kovari in
// bounded time with false, the marks untouched; a sound reply fills them.
TEST_F(BrandDrivers, JanomeMarkExchange)
{
    struct Case {
        const char* name;
        std::deque<std::string> chunks;
        bool endless;
        bool result;
    };
    const Case cases[] = {
        {"silent", {}, false, false},
        {"garbage", {"xyzzy"}, true, false},
        {"endless fields", {"!1:5,5;"}, true, false},
        {"at sign", {"!1:5,5;@"}, false, false},
        {"sound", {"!1:10,20;!2:30,40;!3:50,60;!4:70,80;!OK;"}, false, true},
    };
    job.document.SetOrientation(kMatHorizontal, false);
    for (bool kovari : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kovari ? "Kovari " : "Janome ") + c.name);
            std::unique_ptr<CZR_NuboDeviceJanome> driver(kovari ? new CZR_NuboDeviceKovari : new CZR_NuboDeviceJanome);
            driver->cutter = &brand;
            driver->document = &job.document;
            auto transport = std::make_unique<ReplyingTransport>();
            transport->chunks = c.chunks;
            transport->endless = c.endless;
            ReplyingTransport* replying = transport.get();
            finder.Hold(std::move(transport));
            driver->finder = &finder;
            CZR_NuboRegMarks marks(&brand);
            for (PointD& point : marks.measured)
                point = PointD{-1, -1};
            EXPECT_EQ(driver->ReadRegMarksResult(&marks), c.result);
            EXPECT_EQ(replying->bytes, ":OZ;");
            if (!c.result)
                EXPECT_EQ(marks.measured[0].x, -1);
            else
                EXPECT_NE(marks.measured[0].x, -1);
            driver->finder = nullptr;
        }
    }
}

// On a turned page the cutter still measures on the material as it lies in the machine: the
// marks come from the material's stored sides, as for the other sensor cutters.
TEST_F(BrandDrivers, JanomeMarksOnATurnedPageUseTheStoredMaterial)
{
    ASSERT_TRUE(job.document.SetMatSize(12000, 24000));
    job.document.SetOrientation(kMatVertical, false);
    const double x0 = brand.DocToDeviceX(24.0 * 96.0), y0 = brand.DocToDeviceY(12.0 * 96.0);
    CZR_NuboDeviceJanome driver;
    driver.cutter = &brand;
    driver.document = &job.document;
    auto transport = std::make_unique<ReplyingTransport>();
    transport->chunks = {"!1:10,20;!2:30,40;!3:50,60;!4:70,80;!OK;"};
    finder.Hold(std::move(transport));
    driver.finder = &finder;
    CZR_NuboRegMarks marks(&brand);
    ASSERT_TRUE(driver.ReadRegMarksResult(&marks));
    const PointD turned[4] = {{std::trunc(x0 - 60), std::trunc(y0 - 50)},
                              {std::trunc(x0 - 40), std::trunc(y0 - 30)},
                              {std::trunc(x0 - 80), std::trunc(y0 - 70)},
                              {std::trunc(x0 - 20), std::trunc(y0 - 10)}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(marks.measured[i].x, turned[i].x) << i;
        EXPECT_EQ(marks.measured[i].y, turned[i].y) << i;
    }
    driver.finder = nullptr;
}

// Every brand of the catalogue makes, through its brand, the driver class its row names.
TEST(BrandDriverMakers, EveryBrandMakesTheDriverItsRowNames)
{
    InstallDriverMakers();
    size_t made = 0;
    for (const brand_tables::BrandRow& row : brand_tables::BrandRows()) {
        SCOPED_TRACE(row.className);
        // The brands that are not made from their row alone (the plug-in brand) are made elsewhere.
        std::unique_ptr<CZR_NuboCutter> brand = CreateBrand(row.className);
        if (!brand)
            continue;
        std::unique_ptr<CZR_NuboDevice> device(brand->CreateDevice());
        if (!device)
            continue;
        ++made;
        EXPECT_EQ(Demangled(typeid(*device)), row.driverClass);
        EXPECT_EQ(device->cutter, brand.get());
    }
    // The print-and-cut brands that measure their marks themselves come later.
    EXPECT_GE(made, 54u);
}

} // namespace unity_BrandDriverTest
